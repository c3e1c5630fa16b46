// The keyboard and wheel view commands, the view lookup under the cursor, the
// area-change notification and the overview pane's stepping commands.
#include <cstdint>

#include "view/CadViewCommands.h"

#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigExtent.h"
#include "figure/RoFigManager.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadKeyDraw, CRoCommand)
IMPLEMENT_DYNCREATE(CCadKeyDrawOrg, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadKeyDrawFit, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadKeyDrawZoomIn, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadDraw, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadDrawOrg, CCadKeyDrawOrg)
IMPLEMENT_DYNCREATE(CCadDrawFit, CCadKeyDrawFit)
IMPLEMENT_DYNCREATE(CCadKeyDrawZoomOut, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadMouseDrawZoomIn, CCadKeyDrawZoomIn)
IMPLEMENT_DYNCREATE(CCadMouseDrawZoomIn2, CCadMouseDrawZoomIn)
IMPLEMENT_DYNCREATE(CCadMouseDrawZoomSpot, CCadMouseDrawZoomIn)
IMPLEMENT_DYNCREATE(CCadMouseDrawZoomOut, CCadKeyDrawZoomOut)
IMPLEMENT_DYNCREATE(CCadMouseDrawZoomOut2, CCadMouseDrawZoomOut)
IMPLEMENT_DYNAMIC(CCadDrawMoveStep, CCadKeyDraw)
IMPLEMENT_DYNCREATE(CCadDrawMoveUp, CCadDrawMoveStep)
IMPLEMENT_DYNCREATE(CCadDrawMoveDown, CCadDrawMoveStep)
IMPLEMENT_DYNCREATE(CCadDrawMoveLeft, CCadDrawMoveStep)
IMPLEMENT_DYNCREATE(CCadDrawMoveRight, CCadDrawMoveStep)
IMPLEMENT_DYNCREATE(CCmdOverviewNext, CRoCommand)
IMPLEMENT_DYNCREATE(CCmdOverviewBack, CRoCommand)

namespace {

constexpr double kDefaultZoom = 1.3;
constexpr double kFineZoomShare = 0.3;
constexpr double kFitMargin = 0.02;
constexpr double kDefaultStep = 0.25, kMaxStep = 2.0;

double UserZoom() {
  CRoUserProperty* user = roGetUserProperty();
  return user != nullptr ? user->GetZoomAve() : kDefaultZoom;
}

// A finer step of the user's zoom ratio, for Ctrl with the wheel.
double FineZoom(double current) {
  CRoUserProperty* user = roGetUserProperty();
  return user != nullptr ? 1.0 + (user->GetZoomAve() - 1.0) * kFineZoomShare : current;
}

void RepaintNow(CRoViewCtrl* pViews, int nView) { pViews->Redraw(nView, 1, 0); }

// Zooms the view by f centred on the drawing point under the cursor, keeps
// that point under the cursor or moves the cursor onto it, repaints and
// tells the panes.
void ZoomAtCursor(CRoViewCtrl* pViews, int nView, const POINT* pCursor, double f) {
  const HWND hWnd = pViews->GetWindow(nView);
  POINT c = pCursor != nullptr ? *pCursor : POINT{0, 0};
  ::ScreenToClient(hWnd, &c);
  DPoint p{};
  if (!pViews->Translate(nView, &c, &p) || !pViews->Zoom(nView, f, &p)) return;
  POINT q{0, 0};
  pViews->Translate(nView, &p, &q);
  CRoUserProperty* user = roGetUserProperty();
  if (user != nullptr && user->IsZoomNoMoveToCenter()) {
    pViews->Scroll(nView, int(q.x - c.x), int(c.y - q.y));
    pViews->Translate(nView, &p, &q);
  }
  if (hWnd != nullptr && ::ClientToScreen(hWnd, &q) && ::WindowFromPoint(q) == hWnd) ::SetCursorPos(q.x, q.y);
  RepaintNow(pViews, nView);
  roNotifyViewArea(nView | kViewAreaNamed, pViews->GetFig());
}

// The extent of the store's top-level records that pass the drawing's display
// mask (its node kinds and names too), with layer scales; false when it has none.
bool StoreExtent(CRoFig* pFig, int nStore, DRect* pRect) {
  DRect rect{1.0, 1.0, -1.0, -1.0};
  if (roFitExtent(pFig, nStore, &rect) != 1) return false;
  *pRect = rect;
  return true;
}

}  // namespace

// ---- Lookup and notification

bool roFindViewAtCursor(CadViewAt* pAt, POINT* pScreen) {
  POINT cursor{0, 0};
  if (!::GetCursorPos(&cursor)) return false;
  if (pScreen != nullptr) *pScreen = cursor;
  const HWND hWnd = ::WindowFromPoint(cursor);
  CRoFigManager* manager = roPeekFigManager();
  CRoFig* fig = hWnd != nullptr && manager != nullptr ? manager->GetFig(hWnd) : nullptr;
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  const int no = views != nullptr ? views->GetNo(hWnd) : -1;
  if (no < 0) return false;
  *pAt = CadViewAt{fig, views, no, hWnd};
  return true;
}

long roViewAreaValue(int nHigh, const CRoFig* pFig) {
  const uint32_t value = (uint32_t(nHigh) & 0xFFFFu) << 16 | (uint32_t(pFig != nullptr ? pFig->GetNo() : 0) & 0xFFFFu);
  return long(int32_t(value));
}

void roNotifyViewArea(int nHigh, const CRoFig* pFig) {
  roGetCommandManager()->OnNotifyUIControl(7, 8, roViewAreaValue(nHigh, pFig));
}

// ---- Keyboard commands

int CCadKeyDraw::OnRun() { return RunAtCursor(true); }

int CCadKeyDraw::RunAtCursor(bool bFallback) {
  CadViewAt at;
  POINT cursor{0, 0};
  if (!roFindViewAtCursor(&at, &cursor)) {
    CRoFig* fig = bFallback ? roGetFigActive() : nullptr;
    at.pViews = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    at.nView = at.pViews != nullptr ? at.pViews->GetActive() : -1;
    if (at.nView < 0 || at.pViews->GetView(at.nView) == nullptr) return 0;
  }
  DrawView(at.pViews, at.nView, &cursor);
  return 0;
}

void CCadKeyDraw::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT*) { RepaintNow(pViewCtrl, nViewNo); }

void CCadKeyDrawOrg::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT*) {
  DRect home{};
  if (!pViewCtrl->GetArea(nViewNo, nullptr, nullptr, &home, 0)) return;
  pViewCtrl->SetArea(nViewNo, nullptr, &home, nullptr, 0);
  RepaintNow(pViewCtrl, nViewNo);
  pViewCtrl->SetAreaSpot(nViewNo, nullptr);
  roNotifyViewArea(nViewNo | kViewAreaNamed, pViewCtrl->GetFig());
}

void CCadKeyDrawFit::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT*) {
  CRoFig* fig = pViewCtrl->GetFig();
  DRect r{};
  if (fig == nullptr || !StoreExtent(fig, fig->GetDtbCtrl()->GetActiveDtbNo(), &r)) return;
  const double mx = (r.maxX - r.minX) * kFitMargin, my = (r.maxY - r.minY) * kFitMargin;
  const DRect area{r.minX - mx, r.minY - my, r.maxX + mx, r.maxY + my};
  if (!pViewCtrl->SetArea(nViewNo, nullptr, &area, nullptr, 0)) return;
  RepaintNow(pViewCtrl, nViewNo);
  pViewCtrl->SetAreaSpot(nViewNo, nullptr);
  roNotifyViewArea(nViewNo | kViewAreaNamed, fig);
}

CCadKeyDrawZoomIn::CCadKeyDrawZoomIn() : m_dZoom(UserZoom()) {}

void CCadKeyDrawZoomIn::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) {
  ZoomAtCursor(pViewCtrl, nViewNo, pCursor, m_dZoom);
}

CCadKeyDrawZoomOut::CCadKeyDrawZoomOut() : m_dZoom(UserZoom()) {}

void CCadKeyDrawZoomOut::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) {
  ZoomAtCursor(pViewCtrl, nViewNo, pCursor, 1.0 / m_dZoom);
}

// ---- Wheel and spot

int CCadMouseDrawZoomIn::OnRun() { return RunAtCursor(false); }
int CCadMouseDrawZoomOut::OnRun() { return RunAtCursor(false); }

int CCadMouseDrawZoomIn2::OnRun() {
  m_dZoom = FineZoom(m_dZoom);
  return CCadMouseDrawZoomIn::OnRun();
}

int CCadMouseDrawZoomOut2::OnRun() {
  m_dZoom = FineZoom(m_dZoom);
  return CCadMouseDrawZoomOut::OnRun();
}

bool CCadMouseDrawZoomSpot::FindViewAtCursor(CadViewAt* pAt, POINT* pScreen) {
  return roFindViewAtCursor(pAt, pScreen);
}

int CCadMouseDrawZoomSpot::OnRun() {
  CadViewAt at;
  POINT cursor{0, 0};
  if (!FindViewAtCursor(&at, &cursor)) return 0;
  CRoView* view = at.pViews->GetView(at.nView);
  if (view == nullptr) return 0;
  DRect spot{};
  if (!view->GetAreaSpot(&spot)) {
    DRect shown{};
    view->GetArea(nullptr, &shown, nullptr, 0);
    view->SetAreaSpot(&shown);
    DrawView(at.pViews, at.nView, &cursor);
    return 0;
  }
  at.pViews->SetArea(at.nView, nullptr, &spot, nullptr, 0);
  RepaintNow(at.pViews, at.nView);
  view->SetAreaSpot(nullptr);
  roNotifyViewArea(at.nView, at.pFig);
  return 0;
}

// ---- Steps

double CCadDrawMoveStep::StepRatio() {
  const CRoUserProperty* user = roGetUserProperty();
  const double ratio = user != nullptr ? user->GetMoveAve() : kDefaultStep;
  return ratio > 0.0 && ratio <= kMaxStep ? ratio : kDefaultStep;
}

void CCadDrawMoveStep::DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT*) {
  DRect a{};
  if (!pViewCtrl->GetArea(nViewNo, nullptr, &a, nullptr, 0)) return;
  const double r = StepRatio();
  const double dx = m_nDx * r * (a.maxX - a.minX), dy = m_nDy * r * (a.maxY - a.minY);
  const DRect moved{a.minX + dx, a.minY + dy, a.maxX + dx, a.maxY + dy};
  if (!pViewCtrl->SetArea(nViewNo, nullptr, &moved, nullptr, 0)) return;
  RepaintNow(pViewCtrl, nViewNo);
  roNotifyViewArea(nViewNo | kViewAreaNamed, pViewCtrl->GetFig());
}

// ---- Overview pane

int CCmdOverviewNext::OnRun() {
  roGetCommandManager()->OnNotifyUIControl(7, 201, 0);
  return 0;
}

int CCmdOverviewBack::OnRun() {
  roGetCommandManager()->OnNotifyUIControl(7, 202, 0);
  return 0;
}
