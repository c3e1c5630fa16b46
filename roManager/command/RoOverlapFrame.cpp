#include "RoOverlapFrame.h"

CRoOverlapFrame* CRoOverlapFrame::m_pThis = nullptr;

namespace {

CFrameWnd* MainFrame() { return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()); }

void Refresh(CFrameWnd* frame) {
  frame->RecalcLayout(TRUE);
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

}  // namespace

int CRoOverlapFrame::DoCreate() {
  CFrameWnd* frame = MainFrame();
  if (m_pThis || !frame) return 0;
  m_placement = WINDOWPLACEMENT{};
  m_placement.length = sizeof(WINDOWPLACEMENT);
  ::GetWindowPlacement(frame->m_hWnd, &m_placement);
  if (!::IsZoomed(frame->m_hWnd) && !::IsIconic(frame->m_hWnd)) ::GetWindowRect(frame->m_hWnd, &m_placement.rcNormalPosition);
  m_pViewBefore = frame->GetActiveView();
  if (!m_pViewBefore && frame->GetActiveFrame()) m_pViewBefore = frame->GetActiveFrame()->GetActiveView();
  m_pThis = this;
  if (!OnCreateOverlap(frame)) {
    m_pThis = nullptr;
    return 0;
  }
  Refresh(frame);
  return 1;
}

int CRoOverlapFrame::DoExit() {
  CFrameWnd* frame = MainFrame();
  return frame ? OverlapCloseProc(frame) : 1;
}

int CRoOverlapFrame::OverlapCloseProc(CFrameWnd* pFrame) {
  CRoOverlapFrame* overlap = m_pThis;
  if (!overlap) return 1;
  overlap->OnCloseOverlap(pFrame);
  if (overlap->m_bRestorePlacement && overlap->m_placement.length != 0)
    ::SetWindowPlacement(pFrame->m_hWnd, &overlap->m_placement);
  if (CView* view = overlap->m_pViewBefore) {
    if (view->m_pParentFrame == pFrame) {
      pFrame->SetActiveView(view);
    } else {
      pFrame->SetActiveView(nullptr);
      if (CFrameWnd* child = pFrame->GetActiveFrame()) {
        child->SetActiveView(nullptr);
        child->SetActiveView(view);
      }
    }
  }
  if (overlap->m_bDeleteOnClose) delete overlap;
  m_pThis = nullptr;
  Refresh(pFrame);
  return 0;
}
