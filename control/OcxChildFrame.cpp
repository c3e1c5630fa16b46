#include "OcxChildFrame.h"

#include "OcxMainFrame.h"
#include "OcxView.h"
#include "ViewerDoc.h"

IMPLEMENT_DYNAMIC(COcxChildFrame, CChildFrame)

namespace {
// A drawing fills the control until the user restores one.
int g_bLastClosedMaximized = 1;
COcxChildFrame* g_pPseudoMaximized = nullptr;

constexpr int kFrameBorder = 5;
}  // namespace

int COcxChildFrame::GetLastClosedMaximized() { return g_bLastClosedMaximized; }
void COcxChildFrame::SetLastClosedMaximized(int bMaximized) { g_bLastClosedMaximized = bMaximized ? 1 : 0; }

COcxChildFrame* COcxMainFrame::GetPseudoMaximizedChild() { return g_pPseudoMaximized; }
void COcxMainFrame::SetPseudoMaximizedChild(COcxChildFrame* pChild) { g_pPseudoMaximized = pChild; }

COcxChildFrame::COcxChildFrame(COcxMainFrame* pMainFrame) : CChildFrame(pMainFrame), m_pOcxMainFrame(pMainFrame) {}

COcxChildFrame::~COcxChildFrame() {
  if (g_pPseudoMaximized == this) g_pPseudoMaximized = nullptr;
}

std::unique_ptr<CViewerEXEView> COcxChildFrame::NewView() { return std::make_unique<COcxView>(); }

int COcxChildFrame::PseudoMaximize(BOOL bMaximize) {
  COcxMainFrame* main = m_pOcxMainFrame;
  if (bMaximize) {
    RECT area = main->GetMdiClientRect();
    if (main->IsFrameIconic() || area.right <= area.left || area.bottom <= area.top) return 0;
    if (!m_bPseudoMaximized) m_rcRestore = main->GetChildRect(this);
    // The frame's border lies outside the area, one more pixel at the right and bottom.
    area.left -= kFrameBorder + 1;
    area.top -= kFrameBorder + main->GetCaptionHeight(this);
    area.right += kFrameBorder + 1;
    area.bottom += kFrameBorder + 1;
    main->MoveChild(this, area);
    g_pPseudoMaximized = this;
    m_bPseudoMaximized = 1;
    RecalcLayout();
    return 1;
  }
  if (!IsWindowVisible()) return 0;
  if (m_rcRestore.right > m_rcRestore.left && m_rcRestore.bottom > m_rcRestore.top) main->MoveChild(this, m_rcRestore);
  m_bPseudoMaximized = 0;
  if (g_pPseudoMaximized == this) g_pPseudoMaximized = nullptr;
  return 1;
}

void COcxChildFrame::ActivateFrame(int nCmdShow) {
  (void)nCmdShow;
  if (m_bMaximizeOnActivate) {
    m_bMaximizeOnActivate = 0;
    PseudoMaximize(TRUE);
  }
}

void COcxChildFrame::InitialUpdateFrame() { ActivateFrame(-1); }

BOOL COcxChildFrame::CanClose() {
  CViewerEXEView* view = GetView();
  auto* doc = view ? dynamic_cast<CViewerDoc*>(view->GetDocument()) : nullptr;
  // The document goes with its last window.
  return doc == nullptr || doc->GetViewCount() > 1 || doc->IsClosing() || (doc->CanFreeFig() && doc->SaveModified());
}

void COcxChildFrame::OnClose() {
  if (IsWindowVisible()) SetLastClosedMaximized(m_bPseudoMaximized);
  if (m_bPseudoMaximized) m_pOcxMainFrame->m_bMaximizeNextActivated = 1;
  if (g_pPseudoMaximized == this) g_pPseudoMaximized = nullptr;
  m_pOcxMainFrame->ForgetGroupMember(this);
  COcxMainFrame* main = m_pOcxMainFrame;
  CChildFrame::OnClose();  // deletes this frame
  // The last maximised window gone, its buttons leave the menu bar.
  if (!main->m_bClosing) main->RefreshMenuBar();
}

void COcxChildFrame::OnSize(UINT nType, int cx, int cy) {
  (void)cx, (void)cy;
  if (nType == SIZE_MINIMIZED) m_bPseudoMaximized = 0;
  RecalcLayout();
}

BOOL COcxChildFrame::OnSysCommand(UINT nID) {
  COcxMainFrame* main = m_pOcxMainFrame;
  switch (nID & 0xFFF0) {
    case SC_MAXIMIZE:
      for (int i = 0; i < main->GetChildCount(); ++i)
        if (COcxChildFrame* child = main->GetOcxChild(i)) child->PseudoMaximize(TRUE);
      main->RefreshMenuBar();
      return TRUE;
    case SC_RESTORE:
      if (!m_bPseudoMaximized) return FALSE;
      for (int i = 0; i < main->GetChildCount(); ++i)
        if (COcxChildFrame* child = main->GetOcxChild(i)) child->PseudoMaximize(FALSE);
      main->RefreshMenuBar();
      return TRUE;
    case SC_MINIMIZE:
      if (m_bPseudoMaximized) PseudoMaximize(FALSE);
      return FALSE;
    default:
      return FALSE;
  }
}
