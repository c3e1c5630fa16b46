#include "ViewerEXEView.h"

#include "ViewerEXEDoc.h"
#include "command/RoCommandManager.h"
#include "command/RoViewInput.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "gdi/wingdi.h"

CViewerEXEDoc* CViewerEXEView::GetDocument() const { return dynamic_cast<CViewerEXEDoc*>(m_pDocument); }

CRoFig* CViewerEXEView::GetFig() const {
  CViewerEXEDoc* doc = GetDocument();
  return doc ? doc->GetFig() : nullptr;
}

int CViewerEXEView::AttachToViewCtrl() {
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  if (vc == nullptr || m_hWnd == nullptr) return 0;
  const int pos = vc->Add(nullptr, -1);
  CRoView* view = pos >= 0 ? vc->GetAt(pos) : nullptr;
  if (view == nullptr) return 0;
  m_nViewNo = view->GetNo();
  vc->SetWindow(m_nViewNo, m_hWnd);
  // A drawing's first window is its active view until another is activated.
  if (vc->GetView(vc->GetActive()) == nullptr) vc->SetActive(m_nViewNo);
  return 1;
}

void CViewerEXEView::DetachFromViewCtrl() {
  StopDrawing();
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  if (vc != nullptr && m_nViewNo >= 0) vc->Remove(vc->GetView(m_nViewNo));
  m_nViewNo = -1;
}

void CViewerEXEView::OnInitialUpdate() {
  // The drawing is fitted at its first drawing, when the window has its size.
  m_bFitted = false;
  Redraw();
}

void CViewerEXEView::OnSize(int cx, int cy) {
  if (m_hWnd == nullptr || cx <= 0 || cy <= 0) return;
  brask::ResizeWindowSurface(m_hWnd, cx, cy);
  m_bDirty = true;
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  if (vc != nullptr && m_nViewNo >= 0) {
    // The view's device area follows the window; its off-screen image is made anew.
    const RECT rc{0, 0, cx, cy};
    vc->SetArea(m_nViewNo, &rc, nullptr, nullptr, 0);
    vc->ResetImage(m_nViewNo);
    roGetCommandManager()->OnNotifyUIControl(7, 8, static_cast<long>((m_nViewNo << 16) | (fig->GetNo() & 0xFFFF)));
  }
  roGetCommandManager()->OnSize(this, 0, cx, cy);
}

void CViewerEXEView::OnDraw(HDC hDC) {
  RECT rc{};
  if (hDC == nullptr || !::GetClientRect(m_hWnd, &rc)) return;
  CRoCommandManager* manager = roGetCommandManager();
  CDC dc(hDC);
  manager->OnBeginDrawing(this, &dc);
  if (!DrawFigure(hDC, &dc)) {
    // No drawing to show: the window colour.
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(hDC, &rc, white);
    ::DeleteObject(white);
  }
  // The overlays of synchronised views, applications and running commands.
  manager->OnDraw(this, &dc, 1);
  manager->OnEndDrawing(this, &dc);
}

int CViewerEXEView::DrawFigure(HDC hDC, CDC* pDC) {
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  if (vc == nullptr || m_nViewNo < 0 || !IsWindowEnabled()) return 0;
  FitOnce(vc);
  if (IsDrawInBackground()) {
    if (!ShowImage(hDC, vc)) return 0;
  } else {
    // Drawn into the view's off-screen image, which the end of the pass shows.
    if (!vc->DrawBegin(m_nViewNo, hDC, CRoView::kDrawOffScreen)) return 0;
    vc->DrawBack(0x10000);
    vc->DrawGrid(0x10005, 0x10009);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  roGetCommandManager()->OnDraw(this, pDC, 0);
  return 1;
}

void CViewerEXEView::OnBeginPrinting(CDC* pDC, CPrintInfo*) { roGetCommandManager()->OnBeginPrinting(this, pDC); }

void CViewerEXEView::OnPrint(CDC* pDC, CPrintInfo*) {
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
  if (vc == nullptr || m_nViewNo < 0 || hDC == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  if (vc->DrawBegin(m_nViewNo, hDC, CRoViewCtrl::MODE_PRINT)) {
    vc->DrawGrid(0x10005, 0x10009);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->DrawEnd();
  }
  manager->OnPrint(this, pDC, 0);
  if (vc->DrawBegin(m_nViewNo, hDC, CRoViewCtrl::MODE_PRINT)) {
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  manager->OnPrint(this, pDC, 1);
}

void CViewerEXEView::OnEndPrinting(CDC* pDC, CPrintInfo*) { roGetCommandManager()->OnEndPrinting(this, pDC); }

void CViewerEXEView::FitOnce(CRoViewCtrl* pViewCtrl) {
  if (m_bFitted || pViewCtrl == nullptr) return;
  // Fitted: the drawing's extent widened by 1 % on each side.
  pViewCtrl->ResetArea(m_nViewNo, nullptr, 1);
  pViewCtrl->ResetImage(m_nViewNo);
  m_bFitted = true;
}

int CViewerEXEView::OnSetCursor(UINT nHitTest, UINT message) {
  CRoFig* fig = GetFig();
  const BOOL active = fig != nullptr && roGetFigManager()->GetActive() == fig;
  return CRoViewInput::OnSetCursor(this, nHitTest, message, active);
}

void CViewerEXEView::OnContextMenu(CPoint ptScreen) { CRoViewInput::OnContextMenu(this, ptScreen); }

int CViewerEXEView::OnKeyPress(UINT nVirtKey, LPCWSTR pText, int nLength, UINT nRepCnt, UINT nFlags) {
  return CRoViewInput::OnKeyPress(this, nVirtKey, pText, nLength, nRepCnt, nFlags);
}
