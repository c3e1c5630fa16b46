// The measurement servers' shared part, the angle and the length servers.
#include "command/RoCadsvMes.h"

#include <cmath>

#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "geometry/DtRect.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "database/RoElemMask.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

IMPLEMENT_DYNAMIC(CCadsvMesBase, CCadCommandServer)
IMPLEMENT_DYNCREATE(CCadsvMesAngle, CCadsvMesBase)
IMPLEMENT_DYNCREATE(CCadsvMesLength, CCadsvMesBase)

namespace {

constexpr double kMesPi = 3.14159265358979323846;
// The rubber colour of measures (a system colour).
constexpr int kMesColor = 0x10003;

// Direction from one point to another, degrees in [0, 360].
double AngleOf(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }

}  // namespace

// ---- Shared part

int CCadsvMesBase::Initialize(long lArg) {
  if (!CCadCommandServer::Initialize(lArg)) return 0;
  const CadsvMesParam* param = brask::LookupTokenAs<CadsvMesParam>(lArg, kTokenKindMesParam);
  if (param == nullptr || param->Result == nullptr) return 0;
  m_param = *param;
  return 1;
}

int CCadsvMesBase::StartRun(DWORD dwEtypes, int bNoChar) {
  CRoCommand* launcher = GetCommandClient();
  if (launcher == nullptr) return 0;
  launcher->Sleep(1);
  if (!launcher->IsSleeping(2)) launcher->Sleep(2);
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  if (dwEtypes != 0) mask.SetEtype(dwEtypes, 0);
  if (bNoChar) mask.SetEtypeOFF(DTB_ETYPE_CHAR, 0);
  mask.SetNodeSymOFF(0);
  mask.SetNodePicOFF(0);
  mask.SetNodeFigOFF(0);
  GetNavi()->SetElemMask(mask);
  InitOperation(0);
  return 1;
}

int CCadsvMesBase::Sleep(DWORD dwLevel) {
  if (dwLevel > 1) GetRubber()->Erase();
  return CCadCommandServer::Sleep(dwLevel);
}

int CCadsvMesBase::Terminate() {
  GetRubber()->Reset(1);
  return CCadCommandServer::Terminate();
}

int CCadsvMesBase::ExitAndSend(ServerEvent event) {
  CCadCommand* launcher = GetCadLauncher();
  DoExit();
  return launcher != nullptr ? launcher->OnServerEvent(event, 0) : 0;
}

void CCadsvMesBase::Prompt(UINT nID) { SetStatusString(CRoLocalResource::ToString(MerrowDLL, nID)); }

DPoint CCadsvMesBase::LayerScale(int nLayer, int bFigure) const {
  CRoFig* fig = GetCadFig();
  DPoint s{1, 1};
  if (fig == nullptr) return s;
  if (CRoLayerCtrl* layers = fig->GetLayerCtrl()) s = layers->GetScale(nLayer);
  if (bFigure) {
    const double f = fig->GetFigInt()->GetFigScale();
    s.x *= f;
    s.y *= f;
  }
  return s;
}

int CCadsvMesBase::CommandLayer() const {
  CRoFig* fig = GetCadFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : 0;
}

int CCadsvMesBase::ReadClicked(CRoDtbRecord* pRec) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return 0;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  const DWORD elem = sp.elem1.dwElemNo;
  if (elem == 0) return 0;
  const int dtb = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&sp);
  return fig->GetDtbCtrl()->Read(dtb, elem, pRec) >= 0 ? 1 : 0;
}

DPoint CCadsvMesBase::PickPoint(int nLayer) const {
  return const_cast<CCadsvMesBase*>(this)->GetInputCoord()->GetPoint(CRoInputCoord::POINT_CURSOR, nLayer, -2);
}

// ---- Angle

int CCadsvMesAngle::OnRun() { return StartRun(DTB_ETYPE_LINE | DTB_ETYPE_ARC, 0); }

int CCadsvMesAngle::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadsvMesBase::InitOperation(nIndex);
  CCadsvMesBase::InitOperation(nIndex);
  if (nIndex == 0) {
    GetRubber()->Reset(1);
    SetOperation(static_cast<int>(m_param.OpFlags | 3), 0, 0);
    Prompt(18115);
  } else {
    GetRubber()->Reset(1);
    SetOperation(0x31, 0, 0);
    Prompt(18116);
    GetRubber()->SetLine(GetCadFig(), &m_line.start, 0, 0, 0, 0, 0);
  }
  return nIndex;
}

int CCadsvMesAngle::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputElement: return OnCadEventInputElement();
    case eventInputCoord: return GetOpIndex() == 0 ? OnCadEventInputCoordStartPoint() : OnCadEventInputCoordEndPoint();
    case eventOperationBack:
      if (GetOpIndex() == 1) return OnCadEventOperationBackInputCoord2();
      return CCadsvMesBase::OnCadEvent(event, lValue);
    default: return CCadsvMesBase::OnCadEvent(event, lValue);
  }
}

// The base shows the rubber band once: a second showing would take it off
// the redrawn view, and the next erasing would put it back for good.
void CCadsvMesAngle::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) { CCadsvMesBase::OnDraw(pWnd, pDC, order); }

int CCadsvMesAngle::ElementAngle(const CRoDtbRecord& rec, const DPoint& pick, int nView, double* pAngle, int* pKind) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return 0;
  CRoUserProperty* user = roGetUserProperty();
  const int dots = user != nullptr ? user->GetSerchLimitDot() : 4;
  const double tol = nView >= 0 ? fig->GetViewCtrl()->Translate(nView, dots, 0) : 0;
  const DPoint scale = LayerScale(rec.GetLayNo(), 0);
  double angle = 0;
  int kind = 0;
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    // The end nearer to the pick is taken on the part of the line the view
    // shows: a line running off screen has its far end out of sight.
    DRect shown{};
    if (nView >= 0 && fig->GetViewCtrl()->GetArea(nView, nullptr, &shown, nullptr, 0) && scale.x != 0 &&
        scale.y != 0) {
      const CDtRect area(DRect{shown.minX / scale.x, shown.minY / scale.y, shown.maxX / scale.x, shown.maxY / scale.y});
      DtLine clipped{};
      if (area.Clip(&l, &clipped)) l = clipped;
    }
    const double d1 = std::hypot(pick.x - l.start.x, pick.y - l.start.y);
    const double d2 = std::hypot(pick.x - l.end.x, pick.y - l.end.y);
    angle = d1 <= d2 ? AngleOf(l.start, l.end) : AngleOf(l.end, l.start);
    kind = 4;
  } else if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    double s = a.start, e = a.end;
    roCalArcAngleCCW(&a, &s, &e);
    const DPoint ps{a.center.x + a.radius * std::cos(s * kMesPi / 180),
                    a.center.y + a.radius * std::sin(s * kMesPi / 180)};
    const DPoint pe{a.center.x + a.radius * std::cos(e * kMesPi / 180),
                    a.center.y + a.radius * std::sin(e * kMesPi / 180)};
    const double bx = tol / (scale.x != 0 ? scale.x : 1), by = tol / (scale.y != 0 ? scale.y : 1);
    auto inBox = [&](const DPoint& p) { return std::fabs(pick.x - p.x) <= bx && std::fabs(pick.y - p.y) <= by; };
    // The counter-clockwise pair begins at the end of a clockwise arc: the
    // kinds name the record's own start and end.
    const int cw = (a.flags & DTARC_CW) != 0;
    if (inBox(ps)) {
      angle = s, kind = cw ? 2 : 1;
    } else if (inBox(pe)) {
      angle = e, kind = cw ? 1 : 2;
    } else {
      const int sc = m_param.ScaleMode != 0;
      const double ss = sc ? CDtLine::ScaleAngle(s, scale, 0) : s;
      double ee = sc ? CDtLine::ScaleAngle(e, scale, 0) : e;
      ee = roCalTurnInto(ee, ss, ss + 360);
      // Scaled ends that meet belong to a whole circle, not to an arc of no sweep.
      if (ee <= ss && e - s > 180) ee += 360;
      angle = ee - ss, kind = 3;
      // An arc whose angles are no numbers has no sweep to give.
      if (!std::isfinite(angle)) return 0;
      *pAngle = angle;
      *pKind = kind;
      return 1;
    }
  } else if (rec.IsPointType() && GetOpIndex() == 1) {
    DPoint p{};
    rec.GetDtPoint(&p);
    angle = AngleOf(m_line.start, p);
    kind = 5;
  } else {
    return 0;
  }
  if (m_param.ScaleMode != 0) angle = CDtLine::ScaleAngle(angle, scale, 0);
  if (!std::isfinite(angle)) return 0;
  *pAngle = angle;
  *pKind = kind;
  return 1;
}

int CCadsvMesAngle::OnCadEventInputElement() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  if (rec.IsPointType() && GetOpIndex() == 0) {
    rec.GetDtPoint(&m_line.start);
    return 1;
  }
  double angle = 0;
  int kind = 0;
  const DPoint pick = PickPoint(rec.GetLayNo());
  if (!ElementAngle(rec, pick, GetInputCoord()->GetViewNo(), &angle, &kind)) return 1;
  WriteDouble(angle);
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesAngle::OnCadEventInputCoordStartPoint() {
  m_line.start = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, CommandLayer(), -2);
  InitOperation(1);
  return 1;
}

int CCadsvMesAngle::OnCadEventInputCoordEndPoint() {
  CDtLine line(&m_line.start, &m_line.start);
  line.end = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, CommandLayer(), -2);
  if (m_param.ScaleMode == 1 || m_param.ScaleMode == 2) line *= LayerScale(CommandLayer(), 0);
  WriteDouble(AngleOf(line.start, line.end));
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesAngle::OnCadEventOperationBackInputCoord2() {
  InitOperation(0);
  return 1;
}

int CCadsvMesAngle::OnCadEventOperationFixed() { return CCadsvMesBase::OnCadEventOperationFixed(); }

int CCadsvMesAngle::OnCadEventOperationCancel() {
  ExitAndSend(eventOperationCancel);
  return 1;
}

int CCadsvMesAngle::OnCadEventMouseMove(int nView, DPoint point) {
  CRoDtbRecord rec;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  if (sp.nKind == SCHPOINT_ELEM && ReadClicked(&rec) && rec.IsArcType()) {
    double angle = 0;
    int kind = 0;
    GetRubber()->Erase();
    if (ElementAngle(rec, PickPoint(rec.GetLayNo()), nView, &angle, &kind)) {
      WriteDouble(angle);
      DtArc a{};
      rec.GetDtArc(&a);
      GetRubber()->Reset(1);
      if (kind == 3) {
        GetRubber()->SetArc(GetCadFig(), &a, kMesColor, 0, 0);
      } else {
        GetRubber()->SetLine(GetCadFig(), &a.center, kMesColor, 0, 0, 0, 0);
      }
      DPoint at = kind == 3 ? a.center
                            : DPoint{a.center.x + a.radius * std::cos((kind == 1 ? a.start : a.end) * kMesPi / 180),
                                     a.center.y + a.radius * std::sin((kind == 1 ? a.start : a.end) * kMesPi / 180)};
      GetRubber()->Disp(GetCadFig(), nView, rec.GetLayNo(), &at);
    }
    return 1;
  }
  return CCadsvMesBase::OnCadEventMouseMove(nView, point);
}

int CCadsvMesAngle::OnCadEventChangedFigure() {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedFigure();
}

int CCadsvMesAngle::OnCadEventChangedLayer(int nLayer) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedLayer(nLayer);
}

int CCadsvMesAngle::OnCadEventCloseFigure(CRoFig* pFig) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventCloseFigure(pFig);
}

// ---- Length

int CCadsvMesLength::OnRun() { return StartRun(0, 1); }

int CCadsvMesLength::Terminate() {
  const int result = CCadsvMesBase::Terminate();
  if (CRoCommand* launcher = GetCommandClient()) launcher->Resume(0);
  return result;
}

int CCadsvMesLength::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadsvMesBase::InitOperation(nIndex);
  CCadsvMesBase::InitOperation(nIndex);
  GetRubber()->Reset(1);
  if (nIndex == 0) {
    SetOperation(static_cast<int>(m_param.OpFlags | 3), 0, 0);
    Prompt(18120);
  } else {
    SetOperation(0x51, 0, 0);
    Prompt(18121);
    GetRubber()->SetLine(GetCadFig(), &m_line.start, 0, 0, 0, 0, 0);
  }
  return nIndex;
}

int CCadsvMesLength::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputElement: return OnCadEventInputElement();
    case eventInputCoord: return GetOpIndex() == 0 ? OnCadEventInputCoordStartPoint() : OnCadEventInputCoordEndPoint();
    case eventOperationBack:
      GetNavi()->Reset();
      return GetOpIndex() == 0 ? OnCadEventOperationBackElem1() : OnCadEventOperationBackInputCoord2();
    case eventOperationCancel:
      GetNavi()->Reset();
      ExitAndSend(eventOperationCancel);
      return 1;
    default: return CCadsvMesBase::OnCadEvent(event, lValue);
  }
}

int CCadsvMesLength::OnCadEventInputElement() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  if (rec.IsPointType()) {
    rec.GetDtPoint(&m_line.start);
    InitOperation(1);
    return 1;
  }
  const DPoint origin{0, 0};
  const DPoint scale = LayerScale(rec.GetLayNo(), m_param.ScaleMode == 2);
  if (m_param.ScaleMode != 0) rec.MoveZoom(&origin, &scale, 0);
  const double length = rec.GetLength();
  if (length < 0) return 1;
  WriteDouble(length);
  if (m_param.Record1 != nullptr) *m_param.Record1 = rec;
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesLength::OnCadEventInputCoordStartPoint() {
  m_line.start = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, CommandLayer(), -2);
  InitOperation(1);
  return 1;
}

int CCadsvMesLength::OnCadEventInputCoordEndPoint() {
  CDtLine line(&m_line.start, &m_line.start);
  line.end = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, CommandLayer(), -2);
  if (m_param.ScaleMode != 0) line *= LayerScale(CommandLayer(), m_param.ScaleMode == 2);
  WriteDouble(line.GetLength());
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesLength::OnCadEventOperationBackElem1() {
  ExitAndSend(eventOperationBack);
  return 1;
}

int CCadsvMesLength::OnCadEventOperationBackInputCoord2() {
  InitOperation(0);
  return 1;
}

int CCadsvMesLength::OnCadEventMouseMove(int nView, DPoint point) {
  if (GetOpIndex() == 1) {
    DPoint at = GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, CommandLayer(), -2);
    GetRubber()->Disp(GetCadFig(), nView, CommandLayer(), &at);
    return 1;
  }
  return CCadsvMesBase::OnCadEventMouseMove(nView, point);
}

int CCadsvMesLength::OnCadEventChangedFigure() {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedFigure();
}

int CCadsvMesLength::OnCadEventChangedLayer(int nLayer) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedLayer(nLayer);
}

int CCadsvMesLength::OnCadEventCloseFigure(CRoFig* pFig) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventCloseFigure(pFig);
}
