#include "ViewerEXEView.h"

#include "ViewerEXEDoc.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"

CViewerEXEDoc* CViewerEXEView::GetDocument() const { return dynamic_cast<CViewerEXEDoc*>(m_pDocument); }

CRoFig* CViewerEXEView::GetFig() const {
  CViewerEXEDoc* doc = GetDocument();
  return doc ? doc->GetFig() : nullptr;
}

void CViewerEXEView::OnInitialUpdate() {
  // The drawing is fitted at its first drawing, when the window has its size.
  m_bFitted = false;
  Redraw();
}

void CViewerEXEView::OnDraw(HDC hDC) {
  RECT rc{};
  if (hDC == nullptr || !::GetClientRect(m_hWnd, &rc)) return;
  CRoCommandManager* manager = roGetCommandManager();
  CDC dc(hDC);
  manager->OnBeginDrawing(this, &dc);
  DrawFigure(hDC, rc);
  // The overlays of synchronised views, applications and running commands.
  manager->OnDraw(this, &dc, 1);
  manager->OnEndDrawing(this, &dc);
}

void CViewerEXEView::DrawFigure(HDC hDC, const RECT& rc) {
  // Seam: the view control's draw loop (CRoViewCtrl: the view added to the
  // figure's view control, fitted at the first update, then DrawBegin ...
  // DrawEnd) is not built yet; the window shows the white background only.
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(hDC, &rc, white);
  ::DeleteObject(white);
  m_bFitted = true;
}
