// The two-point view commands of the display menu: zoom in and out by a
// rectangle, and moving the view from a base point to a target point.
#include "view/CadDrawZoomRect.h"

#include <algorithm>

#include "base/roCalBase.h"
#include "command/RoInputCoord.h"
#include "figure/RoFig.h"
#include "view/CadViewCommands.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNAMIC(CCadDrawTwoPoints, CCadViewCommand)
IMPLEMENT_DYNCREATE(CCadDrawZoomInRect, CCadDrawTwoPoints)
IMPLEMENT_DYNCREATE(CCadDrawZoomOutRect, CCadDrawZoomInRect)
IMPLEMENT_DYNCREATE(CCadDrawMove, CCadDrawTwoPoints)

namespace {

constexpr const char* kRefusedRect = "幅と高さのある範囲を指定して下さい。";
constexpr const char* kRefusedMove = "基準点と異なる位置を指定して下さい。";

DRect RectOf(const DPoint& a, const DPoint& b) {
  return DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Shows the area in the view, repaints it and tells the panes; false when the view refuses it.
bool ShowArea(CRoViewCtrl* pViews, int nView, const DRect& area) {
  if (!pViews->SetArea(nView, nullptr, &area, nullptr, 0)) return false;
  pViews->Redraw(nView, 1, 0);
  roNotifyViewArea(nView | kViewAreaNamed, pViews->GetFig());
  return true;
}

}  // namespace

// ---- Two points

int CCadDrawTwoPoints::OnRun() {
  InitOperation(0);
  return 1;
}

int CCadDrawTwoPoints::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0) {
    AskFirst();
  } else if (index == 1) {
    AskSecond();
  }
  return index;
}

void CCadDrawTwoPoints::TermOperation() {
  if (GetOpIndex() == 0) GetRubber()->Reset(1);
  CCadCommand::TermOperation();
}

int CCadDrawTwoPoints::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord: {
      const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1);
      if (GetOpIndex() == 0) {
        m_first = p;
        InitOperation(1);
        break;
      }
      if (GetOpIndex() != 1) break;
      CRoFig* fig = GetCadFig();
      CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
      const int view = views != nullptr ? views->GetActive() : -1;
      if (view < 0 || views->GetView(view) == nullptr) {
        DoExit();
        break;
      }
      // The rubber band goes before the view changes under it.
      TermOperation();
      if (LPCSTR refused = Apply(views, view, m_first, p)) {
        InitOperation(1);
        SetStatusString(refused);
        break;
      }
      DoExit();
      break;
    }
    default: StepCadEvent(event, lValue); break;
  }
  return 1;
}

// ---- Zoom by a rectangle

void CCadDrawZoomInRect::AskFirst() { AskFirstCorner("範囲の対角点１を指定して下さい。"); }

void CCadDrawZoomInRect::AskSecond() { AskSecondCorner(m_first, "範囲の対角点２を指定して下さい。"); }

LPCSTR CCadDrawZoomInRect::Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) {
  const DRect r = RectOf(first, second);
  return ZERO(r.maxX - r.minX) || ZERO(r.maxY - r.minY) || !ShowArea(pViews, nView, r) ? kRefusedRect : nullptr;
}

DRect CCadDrawZoomOutRect::AreaAround(const DRect& shown, const DRect& rect) {
  const double w = shown.maxX - shown.minX, h = shown.maxY - shown.minY;
  // The view keeps its proportions: the whole of it goes into the rectangle.
  const double k = std::min((rect.maxX - rect.minX) / w, (rect.maxY - rect.minY) / h);
  const double nw = w / k, nh = h / k;
  // The rectangle's centre keeps its place in the window and shows the old centre.
  const double fx = ((rect.minX + rect.maxX) / 2 - shown.minX) / w;
  const double fy = ((rect.minY + rect.maxY) / 2 - shown.minY) / h;
  const double cx = (shown.minX + shown.maxX) / 2, cy = (shown.minY + shown.maxY) / 2;
  const double left = cx - fx * nw, bottom = cy - fy * nh;
  return DRect{left, bottom, left + nw, bottom + nh};
}

LPCSTR CCadDrawZoomOutRect::Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) {
  const DRect r = RectOf(first, second);
  DRect shown{};
  const bool ok = !ZERO(r.maxX - r.minX) && !ZERO(r.maxY - r.minY) &&
                  pViews->GetArea(nView, nullptr, &shown, nullptr, 0) && shown.maxX > shown.minX &&
                  shown.maxY > shown.minY && ShowArea(pViews, nView, AreaAround(shown, r));
  return ok ? nullptr : kRefusedRect;
}

// ---- Move by two points

void CCadDrawMove::AskFirst() {
  Reset();
  SetOperation(0x601, 0, 0);
  SetStatusString("移動の基準点を指定して下さい。");
}

void CCadDrawMove::AskSecond() {
  SetOperation(0x651, 0, 0);
  SetStatusString("移動先の点を指定して下さい。");
  GetRubber()->SetLine(GetCadFig(), &m_first, 0, 0.0, 0.0, 0.0, 1);
  GetRubber()->SetDtbNo(-1);
}

LPCSTR CCadDrawMove::Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) {
  // The point picked first comes to lie where the second one is shown now.
  const double dx = first.x - second.x, dy = first.y - second.y;
  DRect shown{};
  if ((ZERO(dx) && ZERO(dy)) || !pViews->GetArea(nView, nullptr, &shown, nullptr, 0)) return kRefusedMove;
  const DRect moved{shown.minX + dx, shown.minY + dy, shown.maxX + dx, shown.maxY + dy};
  return ShowArea(pViews, nView, moved) ? nullptr : kRefusedMove;
}
