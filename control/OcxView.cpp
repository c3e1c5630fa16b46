#include "OcxView.h"

#include <cfenv>

#include "OcxMainFrame.h"
#include "ViewerDoc.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(COcxView, CViewerEXEView)

namespace {
constexpr int kHitClient = 1;
constexpr int kHitBorder = 18;
// The drawing's second pass after the overlays of the first.
constexpr unsigned int kDrawSecondPass = 0x8000000;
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

COcxView::Target COcxView::ClassifyTarget(HDC hDC) const {
  const int type = ::GetObjectType(hDC);
  if (type == OBJ_ENHMETADC) return kEnhMetafile;
  const int technology = ::GetDeviceCaps(hDC, TECHNOLOGY);
  if (technology == DT_RASPRINTER || technology == DT_PLOTTER) return kPrinter;
  if (technology == DT_METAFILE || type == OBJ_METADC) return kMetafile;
  if (type == OBJ_MEMDC) return kMemory;
  return kScreen;
}

int COcxView::DrawFigure(HDC hDC, CDC* pDC) {
  // A drawing pass starts from the default floating-point state.
  std::fesetenv(FE_DFL_ENV);
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (vc == nullptr || GetViewNo() < 0 || !IsWindowEnabled()) return 0;
  FitOnce(vc);
  CRoCommandManager* manager = roGetCommandManager();

  // The store this window's record-store tab shows is drawn as the active one.
  CRoDtbCtrl* stores = fig->GetDtbCtrl();
  const int active = stores != nullptr ? stores->GetActiveDtbNo() : -1;
  int tab = -1;
  if (CRoApp* panes = manager->GetApp("CRoPellis"); panes != nullptr && stores != nullptr) {
    tab = panes->GetTabDtbNo(GetParentFrame(), fig);
    if (tab >= 0 && tab != active && stores->GetPtr(tab) != nullptr) {
      panes->SelectTabDtbNo(GetParentFrame(), fig, tab, 0);
      stores->SetActiveDtbNo(tab);
    } else {
      tab = -1;
    }
  }

  const Target target = ClassifyTarget(hDC);
  const bool paper = target == kPrinter || target == kMetafile || target == kEnhMetafile;
  const int textLimit = CRoView::GetTextDrawLimit();
  if (target == kMetafile || target == kEnhMetafile || target == kMemory) CRoView::SetTextDrawLimit(0);
  CRoFigInt* header = fig->GetFigInt();
  ColorInfo colours{};
  if (paper && header != nullptr) {
    // Paper and metafiles: the background's colour is white.
    header->GetColorInfo(&colours);
    ColorInfo white = colours;
    if (white.systemPen[0].color <= 255) white.palette[white.systemPen[0].color] = 0x00FFFFFF;
    header->SetColorInfo(&white);
    fig->UpdateViewGdi(0xFFFFFFFF);
  }

  const int view = GetViewNo();
  const unsigned int mode = target == kScreen ? CRoView::kDrawOffScreen : 0;
  auto pass = [&](unsigned int first) {
    if (!vc->DrawBegin(view, hDC, first)) return false;
    if (!paper) vc->DrawBack(0x10000);
    vc->DrawGrid(0x10005, 0x10009);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    manager->OnDraw(this, pDC, 0);
    if (vc->DrawBegin(view, hDC, kDrawSecondPass)) {
      vc->Draw(-1, -1, -1);
      vc->DrawEnd();
    }
    return true;
  };
  int drawn = pass(mode) ? 1 : 0;
  if (!drawn && mode != 0) {
    // No image to draw into: the drawing goes straight onto the device.
    vc->ResetImage(view);
    drawn = pass(0) ? 1 : 0;
  }

  if (paper && header != nullptr) {
    header->SetColorInfo(&colours);
    fig->UpdateViewGdi(0xFFFFFFFF);
  }
  CRoView::SetTextDrawLimit(textLimit);
  if (tab >= 0) stores->SetActiveDtbNo(active);
  return drawn;
}

int COcxView::OnNcHitTest(int nHit) const {
  if (nHit != kHitClient) return nHit;
  CViewerDoc* doc = GetDocument();
  CRoFig* fig = doc ? doc->GetFig() : nullptr;
  return fig != nullptr && roGetFigManager()->GetActive() != fig ? kHitBorder : nHit;
}
