#include "OcxView.h"

#include "OcxMainFrame.h"
#include "ViewerDoc.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(COcxView, CViewerEXEView)

namespace {
constexpr int kHitClient = 1;
constexpr int kHitBorder = 18;
}  // namespace

COcxView::COcxView() = default;

COcxView::~COcxView() = default;

CViewerDoc* COcxView::GetDocument() const { return dynamic_cast<CViewerDoc*>(m_pDocument); }

BOOL COcxView::OnPreparePrinting() { return FALSE; }

void COcxView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CRoCommandManager* manager = roGetCommandManager();
  CViewerDoc* doc = GetDocument();
  if (doc != nullptr && bActivate) {
    auto* frame = dynamic_cast<COcxMainFrame*>(GetParentFrame() ? GetParentFrame()->m_pParentFrame : nullptr);
    if (frame != nullptr && manager->GetActiveFrame(0) != frame) frame->MakeActive(FALSE);
    CRoFig* fig = doc->GetFig();
    CRoFigManager* figs = roGetFigManager();
    if (fig != nullptr && (figs->GetActive() != fig || manager->GetCurrentDocument() != doc)) {
      manager->OnPreChangeDocument(doc);
      figs->SetActive(fig);
      manager->OnChangedDocument(doc);
    }
    if (CRoViewCtrl* views = fig ? fig->GetViewCtrl() : nullptr; views != nullptr && GetViewNo() >= 0)
      views->SetActive(views->GetView(GetViewNo()));
  }
  manager->OnActivateView(bActivate, pActivateView, pDeactiveView);
}

int COcxView::OnNcHitTest(int nHit) const {
  if (nHit != kHitClient) return nHit;
  CViewerDoc* doc = GetDocument();
  CRoFig* fig = doc ? doc->GetFig() : nullptr;
  return fig != nullptr && roGetFigManager()->GetActive() != fig ? kHitBorder : nHit;
}
