// The distance servers: the shortest connection between two elements or
// points (CCadsvMesDistLine) and its length (CCadsvMesDist).
#include <cmath>

#include "base/roCalBase.h"

#include "command/RoCadsvMes.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadsvMesDistLine, CCadsvMesBase)
IMPLEMENT_DYNCREATE(CCadsvMesDist, CCadsvMesDistLine)

namespace {

constexpr int kDistColor = 0x10003;

CRoDtbRecord PointRecord(const DPoint& p, int nLayer) {
  CRoDtbRecord r;
  r.SetDtPoint(&p);
  r.SetLayNo(nLayer);
  return r;
}

// The foot of the perpendicular from p on the infinite line through l.
DPoint FootOnLine(const DtLine& l, const DPoint& p) {
  const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return l.start;
  const double t = ((p.x - l.start.x) * dx + (p.y - l.start.y) * dy) / len2;
  return DPoint{l.start.x + t * dx, l.start.y + t * dy};
}

// Whether the projection of p falls inside l.
bool ProjectsOnto(const DtLine& l, const DPoint& p) {
  const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return false;
  const double t = ((p.x - l.start.x) * dx + (p.y - l.start.y) * dy) / len2;
  return t >= 0 && t <= 1;
}

DPoint OnArcToward(const DtArc& a, const DPoint& p) {
  const double d = std::hypot(p.x - a.center.x, p.y - a.center.y);
  if (d == 0) return a.center;
  return DPoint{a.center.x + (p.x - a.center.x) * a.radius / d, a.center.y + (p.y - a.center.y) * a.radius / d};
}

}  // namespace

// ---- Set-up and end

int CCadsvMesDistLine::Initialize(long lArg) {
  if (!CCadsvMesBase::Initialize(lArg)) return 0;
  if (m_param.Record1 != nullptr && m_param.Record1->GetEtype() != 0) m_elem1 = *m_param.Record1;
  return 1;
}

int CCadsvMesDistLine::OnRun() {
  // The launcher's highlight colour bit goes to this server's work store.
  const CCadCommand* launcher = GetCadLauncher();
  const CRoWorkDtb* theirs = launcher != nullptr ? launcher->GetOwnWorkDtb() : nullptr;
  if (theirs != nullptr && (theirs->GetColorNo() & 0x40000)) GetWorkDtb()->SetColorNo(GetWorkDtb()->GetColorNo() | 0x40000);
  return StartRun(0, 1);
}

bool CCadsvMesDistLine::InWorkStore(const CRoDtbRecord& rec) {
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  const int dtb = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&sp);
  return rec.GetElemNo() != 0 && GetWorkDtb()->FindBaseLinkToElemNo(dtb, static_cast<int>(rec.GetElemNo())) > 0;
}

int CCadsvMesDistLine::Reset() { return CCadsvMesBase::Reset(); }

int CCadsvMesDistLine::Terminate() {
  if (m_param.Record1 != nullptr) *m_param.Record1 = m_elem1;
  if (m_param.Record2 != nullptr) *m_param.Record2 = m_elem2;
  const int result = CCadsvMesBase::Terminate();
  if (CRoCommand* launcher = GetCommandClient()) launcher->Resume(0);
  return result;
}

int CCadsvMesDistLine::Resume(DWORD dwLevel) {
  const int level = CCadsvMesBase::Resume(dwLevel);
  if (dwLevel > 1) GetRubber()->Disp(0);
  return level;
}

int CCadsvMesDistLine::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadsvMesBase::InitOperation(nIndex);
  CCadsvMesBase::InitOperation(nIndex);
  return nIndex == 0 ? InitOperationElem1() : InitOperationElem2();
}

int CCadsvMesDistLine::InitOperationElem1() {
  const bool given = m_param.Record1 != nullptr && m_param.Record1->GetEtype() != 0;
  if (!given) m_elem1 = CRoDtbRecord();
  m_elem2 = CRoDtbRecord();
  GetRubber()->Reset(1);
  GetWorkDtb()->Erase(-1);
  return TakeElem1FromLauncher();
}

int CCadsvMesDistLine::TakeElem1FromLauncher() {
  if (m_elem1.GetEtype() == 0) {
    SetOperation(static_cast<int>(m_param.OpFlags | 3), 0, 0);
    Prompt(18117);
    return 0;
  }
  if (m_elem1.GetElemNo() != 0) {
    // Taken as a click on it: highlighted as an element of the active record store.
    CRoDtbRecord copy = m_elem1;
    CRoFig* fig = GetCadFig();
    const int dtb = fig != nullptr ? fig->GetDtbCtrl()->GetActiveDtbNo() : GetInputDtbNo();
    if (GetWorkDtb()->Write(copy, dtb, static_cast<int>(m_elem1.GetElemNo()), 0) <= 0) {
      SetOperation(static_cast<int>(m_param.OpFlags | 3), 0, 0);
      Prompt(18117);
      return 0;
    }
  } else if (m_elem1.IsPointType()) {
    DPoint p{};
    m_elem1.GetDtPoint(&p);
    GetInputDtb()->Add(&p, m_elem1.GetLayNo(), 0);
  }
  CCadsvMesBase::InitOperation(1);
  return InitOperationElem2();
}

int CCadsvMesDistLine::InitOperationElem2() {
  const bool given = m_param.Record1 != nullptr && m_param.Record1->GetEtype() != 0;
  SetOperation(given ? static_cast<int>((m_param.OpFlags & 0x20) | 0x53) : 0x53, 0, 0);
  Prompt(18118);
  return 1;
}

// ---- Events

int CCadsvMesDistLine::OnCadEvent(CadEvent event, long lValue) {
  const int state = GetOpIndex();
  switch (event) {
    case eventInputElement: return state == 0 ? OnCadEventInputElementElem1() : OnCadEventInputElementElem2();
    case eventInputCoord: return state == 0 ? OnCadEventInputCoordElem1() : OnCadEventInputCoordElem2();
    case eventOperationBack:
      GetNavi()->Reset();
      return state == 0 ? OnCadEventOperationBackElem1() : OnCadEventOperationBackElem2();
    case eventOperationFixed:
      if (state == 1) {
        GetNavi()->Reset();
        return OnCadEventOperationFixedElem2();
      }
      return CCadsvMesBase::OnCadEvent(event, lValue);
    default: return CCadsvMesBase::OnCadEvent(event, lValue);
  }
}

int CCadsvMesDistLine::OnCadEventOperationBackElem1() {
  ExitAndSend(eventOperationBack);
  return 1;
}

int CCadsvMesDistLine::OnCadEventOperationBackElem2() {
  const bool given = m_param.Record1 != nullptr && m_param.Record1->GetEtype() != 0;
  if (given && (m_param.OpFlags & 0x10)) return SendServerEvent(eventOperationBack, 0), 1;
  m_elem1 = CRoDtbRecord();
  InitOperation(0);
  return 1;
}

int CCadsvMesDistLine::OnCadEventOperationFixedElem2() {
  const DtLine zero{{0, 0}, {0, 0}};
  *static_cast<DtLine*>(m_param.Result) = zero;
  SendServerEvent(eventOperationFixed, 0);
  return 1;
}

int CCadsvMesDistLine::OnCadEventInputCoordElem1() {
  const int layer = CommandLayer();
  const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2);
  m_elem1 = PointRecord(p, layer);
  GetInputDtb()->Add(&p, layer, 0);
  InitOperation(1);
  return 1;
}

int CCadsvMesDistLine::OnCadEventInputElementElem1() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  m_elem1 = rec;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  const int dtb = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&sp);
  if (GetWorkDtb()->Write(rec, dtb, static_cast<int>(rec.GetElemNo()), 0) > 0) {
    InitOperation(1);
  } else {
    m_elem1 = CRoDtbRecord();
    InitOperation(0);
  }
  return 1;
}

int CCadsvMesDistLine::OnCadEventInputCoordElem2() {
  const int layer = CommandLayer();
  const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2);
  m_elem2 = PointRecord(p, layer);
  GetInputDtb()->Add(&p, layer, 0);
  DtLine line{};
  const DPoint pick = PickPoint(layer);
  // State 0 asks for element 1 again, unless the launcher gave it.
  if (Measure(m_elem2, &pick, &line) < 0) return InitOperation(0), 1;
  SetResultLine(line);
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesDistLine::OnCadEventInputElementElem2() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  if (InWorkStore(rec)) return InitOperation(0), 1;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  const int dtb = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&sp);
  CRoDtbRecord copy = rec;
  if (GetWorkDtb()->Write(copy, dtb, static_cast<int>(rec.GetElemNo()), 0) <= 0) return 1;
  m_elem2 = rec;
  DtLine line{};
  const DPoint pick = PickPoint(rec.GetLayNo());
  if (Measure(m_elem2, &pick, &line) < 0) return InitOperation(0), 1;
  SetResultLine(line);
  return ExitAndSend(eventOperationFixed);
}

double CCadsvMesDistLine::Measure(const CRoDtbRecord& to, const DPoint* pPick, DtLine* pLine) const {
  DtLine seg{};
  const double d = m_elem1.GetDistance(to, &seg);
  if (d < 0) return -1;
  *pLine = seg;
  if (d == 0 || pPick == nullptr) return d;
  if (m_elem1.IsLineType() && to.IsLineType()) {
    DtLine a{}, b{};
    m_elem1.GetDtLine(&a);
    to.GetDtLine(&b);
    const double cross = (a.end.x - a.start.x) * (b.end.y - b.start.y) - (a.end.y - a.start.y) * (b.end.x - b.start.x);
    const bool parallel = std::fabs(cross) <= 1e-9 * CDtLine(a).GetLength() * CDtLine(b).GetLength();
    const bool overlapAll =
        ProjectsOnto(b, a.start) && ProjectsOnto(b, a.end) && ProjectsOnto(a, b.start) && ProjectsOnto(a, b.end);
    if (parallel && !overlapAll) {
      // The connection keeps its direction and length; its end moves to the
      // pick's foot on element 2.
      const DPoint onB = FootOnLine(b, *pPick);
      const DPoint shift{onB.x - seg.end.x, onB.y - seg.end.y};
      *pLine = DtLine{{seg.start.x + shift.x, seg.start.y + shift.y}, onB};
    }
  } else if (m_elem1.IsArcType() && to.IsArcType()) {
    DtArc a{}, b{};
    m_elem1.GetDtArc(&a);
    to.GetDtArc(&b);
    if (ZERO(a.center.x - b.center.x) && ZERO(a.center.y - b.center.y))
      *pLine = DtLine{OnArcToward(a, *pPick), OnArcToward(b, *pPick)};
  }
  return d;
}

int CCadsvMesDistLine::SetResultLine(const DtLine& line) {
  CDtLine scaled(line);
  if (m_param.ScaleMode != 0) scaled *= LayerScale(CommandLayer(), m_param.ScaleMode == 2);
  *static_cast<DtLine*>(m_param.Result) = scaled.GetDt();
  return 1;
}

// The base shows the connection line once: a second showing would take it off
// the redrawn view, and the next erasing would put it back for good.
void CCadsvMesDistLine::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadsvMesBase::OnDraw(pWnd, pDC, order);
}

int CCadsvMesDistLine::OnCadEventMouseMove(int nView, DPoint point) {
  (void)point;
  GetRubber()->Erase();
  if (GetOpIndex() != 1 || m_elem1.GetEtype() == 0) return 1;
  CRoDtbRecord over;
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  if (!(sp.nKind == SCHPOINT_ELEM && ReadClicked(&over))) {
    const int layer = CommandLayer();
    over = PointRecord(GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2), layer);
  }
  DtLine line{};
  if (Measure(over, nullptr, &line) > 0) {
    GetRubber()->Reset(1);
    GetRubber()->SetLine(GetCadFig(), &line.start, kDistColor, 0, 0, 0, 0);
    GetRubber()->Disp(GetCadFig(), nView, over.GetLayNo(), &line.end);
  }
  return 1;
}

int CCadsvMesDistLine::OnCadEventChangedFigure() {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedFigure();
}

int CCadsvMesDistLine::OnCadEventChangedLayer(int nLayer) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventChangedLayer(nLayer);
}

int CCadsvMesDistLine::OnCadEventCloseFigure(CRoFig* pFig) {
  InitOperation(0);
  return CCadsvMesBase::OnCadEventCloseFigure(pFig);
}

// ---- Length of the connection

int CCadsvMesDist::Initialize(long lArg) { return CCadsvMesDistLine::Initialize(lArg); }

int CCadsvMesDist::InitOperationElem2() {
  SetOperation(0x73, 0, 0);
  Prompt(18119);
  return 1;
}

int CCadsvMesDist::OnCadEventOperationFixedElem2() {
  CRoDtbRecord rec;
  if (GetWorkDtb()->Read(1, &rec, nullptr, nullptr, nullptr, nullptr) <= 0) rec = m_elem1;
  const DPoint origin{0, 0};
  const DPoint scale = LayerScale(rec.GetLayNo(), m_param.ScaleMode == 2);
  if (m_param.ScaleMode != 0) rec.MoveZoom(&origin, &scale, 0);
  const double length = rec.GetLength();
  if (!(length > 0)) return 1;
  WriteDouble(length);
  return ExitAndSend(eventOperationFixed);
}

int CCadsvMesDist::OnCadEventInputElementElem2() {
  CRoDtbRecord rec;
  if (!ReadClicked(&rec)) return 1;
  if (InWorkStore(rec)) return OnCadEventOperationFixedElem2();
  return CCadsvMesDistLine::OnCadEventInputElementElem2();
}

int CCadsvMesDist::SetResultLine(const DtLine& line) {
  CDtLine scaled(line);
  if (m_param.ScaleMode != 0) scaled *= LayerScale(CommandLayer(), m_param.ScaleMode == 2);
  WriteDouble(scaled.GetLength());
  return 1;
}
