// The radius and diameter servers (CCadsvMesRad, CCadsvMesDia).
#include <cmath>

#include "base/roCalBase.h"

#include "command/RoCadsvMes.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "view/RoRubber.h"

IMPLEMENT_DYNCREATE(CCadsvMesRad, CCadsvMesBase)
IMPLEMENT_DYNCREATE(CCadsvMesDia, CCadsvMesRad)

namespace {

constexpr double kRadPi = 3.14159265358979323846;
constexpr int kRadColor = 0x10003;

// An angle of [0, 360) taken to the nearest multiple of 90 degrees, in 0-360.
double Quadrant(double angle) {
  return roCalTurnInto(std::trunc((angle + 45) / 90) * 90, 0.0, 360.0, true);
}

DPoint OnArc(const DtArc& a, double deg) {
  return DPoint{a.center.x + a.radius * std::cos(deg * kRadPi / 180),
                a.center.y + a.radius * std::sin(deg * kRadPi / 180)};
}

// The point of an ellipse at parameter angle t (degrees).
DPoint OnEllipse(const DtEllipse& e, double t) {
  const double c = std::cos(t * kRadPi / 180), s = std::sin(t * kRadPi / 180);
  const double r = e.rotation * kRadPi / 180;
  const double x = e.radius1 * c, y = e.radius2 * s;
  return DPoint{e.center.x + x * std::cos(r) - y * std::sin(r), e.center.y + x * std::sin(r) + y * std::cos(r)};
}

// The parameter angle (degrees, [0, 360)) of a point of the ellipse's plane.
double EllipseParam(const DtEllipse& e, const DPoint& p) {
  const double r = -e.rotation * kRadPi / 180;
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double x = dx * std::cos(r) - dy * std::sin(r), y = dx * std::sin(r) + dy * std::cos(r);
  return atan2d(e.radius2 != 0 ? y / e.radius2 : 0, e.radius1 != 0 ? x / e.radius1 : 0);
}

}  // namespace

int CCadsvMesRad::FirstTwoInputPoints(DPoint* pEnds) {
  CRoInputDtb* input = GetInputDtb();
  int found = 0;
  for (int slot = 1; slot <= input->GetCount() && found < 2; ++slot) {
    CRoDtbRecord rec;
    const int r = input->Read(slot, &rec, nullptr, nullptr, nullptr, nullptr);
    if (r < 0 || (r & 1)) continue;
    if (!rec.IsPointType()) return 0;
    rec.GetDtPoint(&pEnds[found++]);
  }
  return found == 2 ? 1 : 0;
}

int CCadsvMesRad::OnRun() { return StartRun(DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE, 0); }

int CCadsvMesRad::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadsvMesBase::InitOperation(nIndex);
  CCadsvMesBase::InitOperation(nIndex);
  if (nIndex == 0) {
    SetOperation(static_cast<int>(m_param.OpFlags | 3), 0, 0);
    Prompt(18120);
    GetRubber()->Reset(1);
    GetInputDtb()->Erase(-1);
  } else {
    SetOperation(0x71, 0, 0);
    Prompt(18121);
  }
  return nIndex;
}

int CCadsvMesRad::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputElement: return OnCadEventInputElement();
    case eventInputCoord: return GetOpIndex() == 0 ? OnCadEventInputCoordStartPoint() : OnCadEventInputCoordEndPoint();
    case eventOperationCancel:
      GetNavi()->Reset();
      ExitAndSend(eventOperationCancel);
      return 1;
    default: return CCadsvMesBase::OnCadEvent(event, lValue);
  }
}

int CCadsvMesRad::RadiusLine(const CRoDtbRecord& rec, const DPoint& pick, DtLine* pLine) const {
  CDtLine line;
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    line = l;
  } else if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    DPoint foot{};
    double dist = 0;
    if (rec.Perln(&pick, &foot, &dist) < 0) foot = pick;
    const double q = Quadrant(atan2d(foot.y - a.center.y, foot.x - a.center.x));
    line = m_bDiameter ? CDtLine(OnArc(a, q + 180).x, OnArc(a, q + 180).y, OnArc(a, q).x, OnArc(a, q).y)
                       : CDtLine(&a.center, &a.center);
    if (!m_bDiameter) line.end = OnArc(a, q);
  } else if (rec.IsEllipseType()) {
    DtEllipse e{};
    rec.GetDtEllipse(&e);
    DPoint foot{};
    double dist = 0;
    if (rec.Perln(&pick, &foot, &dist) < 0) foot = pick;
    const double q = Quadrant(EllipseParam(e, foot));
    const DPoint tip = OnEllipse(e, q);
    line = m_bDiameter ? CDtLine(&tip, &tip) : CDtLine(&e.center, &tip);
    if (m_bDiameter) line.start = OnEllipse(e, q + 180);
  } else {
    return 0;
  }
  // Radius and diameter take the figure scale in mode 1 and the layer scale alone in mode 2.
  if (m_param.ScaleMode == 1 || m_param.ScaleMode == 2) line *= LayerScale(rec.GetLayNo(), m_param.ScaleMode == 1);
  *pLine = line.GetDt();
  return line.GetLength() != 0 ? 1 : 0;
}

int CCadsvMesRad::OnCadEventInputElement() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  if (rec.IsPointType()) {
    DPoint p{};
    rec.GetDtPoint(&p);
    GetInputDtb()->Add(&p, rec.GetLayNo(), 0);
    InitOperation(1);
    return 1;
  }
  DtLine line{};
  if (!RadiusLine(rec, PickPoint(rec.GetLayNo()), &line)) {
    InitOperation(0);
    return 1;
  }
  WriteDouble(CDtLine(line).GetLength());
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesRad::OnCadEventInputCoordStartPoint() {
  const int layer = CommandLayer();
  const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2);
  GetInputDtb()->Add(&p, layer, 0);
  InitOperation(1);
  return 1;
}

int CCadsvMesRad::OnCadEventInputCoordEndPoint() {
  const int layer = CommandLayer();
  const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2);
  GetInputDtb()->Add(&p, layer, 0);
  DPoint ends[2] = {};
  if (!FirstTwoInputPoints(ends)) {
    InitOperation(0);
    return 1;
  }
  CDtLine line(&ends[0], &ends[1]);
  if (m_param.ScaleMode == 1 || m_param.ScaleMode == 2) line *= LayerScale(layer, m_param.ScaleMode == 1);
  const double value = line.GetLength();
  if (value == 0) {
    InitOperation(0);
    return 1;
  }
  WriteDouble(value);
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesRad::OnCadEventOperationBack() {
  if (GetOpIndex() == 1) {
    InitOperation(0);
    return 1;
  }
  ExitAndSend(eventOperationBack);
  return 1;
}

// The base shows the rubber band once: a second showing would take it off
// the redrawn view, and the next erasing would put it back for good.
void CCadsvMesRad::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) { CCadsvMesBase::OnDraw(pWnd, pDC, order); }

int CCadsvMesRad::OnCadEventMouseMove(int nView, DPoint point) {
  if (GetOpIndex() != 0) return CCadsvMesBase::OnCadEventMouseMove(nView, point);
  GetRubber()->Erase();
  CRoDtbRecord rec;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  if (sp.nKind != SCHPOINT_ELEM || !ReadClicked(&rec) || !(rec.IsArcType() || rec.IsEllipseType())) return 1;
  DtLine line{};
  // The rubber shows the line in drawing units.
  const int mode = m_param.ScaleMode;
  m_param.ScaleMode = 0;
  const int ok = RadiusLine(rec, PickPoint(rec.GetLayNo()), &line);
  m_param.ScaleMode = mode;
  if (ok) {
    GetRubber()->Reset(1);
    GetRubber()->SetLine(GetCadFig(), &line.start, kRadColor, 0, 0, 0, 0);
    GetRubber()->Disp(GetCadFig(), nView, rec.GetLayNo(), &line.end);
  }
  return 1;
}

int CCadsvMesRad::OnCadEventChangedFigure() {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedFigure();
}

int CCadsvMesRad::OnCadEventChangedLayer(int nLayer) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedLayer(nLayer);
}

int CCadsvMesRad::OnCadEventCloseFigure(CRoFig* pFig) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventCloseFigure(pFig);
}
