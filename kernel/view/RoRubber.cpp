// CRoRubber: construction, binding, the set-up of each kind, the additions
// to a set-up, the spline settings and the accessors.
#include "view/RoRubber.h"

#include <cmath>

#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CRoRubber, CRoDtbObject)

namespace {

constexpr uint32_t kEndCaps = 0xE00;
constexpr uint32_t kStartCaps = 0xE000;

// An end cap without a start cap is set at both ends.
uint32_t CapRule(uint32_t base) {
  if ((base & kEndCaps) && !(base & kStartCaps)) base |= (base & kEndCaps) << 4;
  return base;
}

// Corner-or-centre normalisation of a rectangle's base word.
uint32_t NormaliseBType(uint32_t t, double fx, double fy) {
  const double tol = roCalErrDistGet();
  if ((t & 0xFF) == 0) {
    if (std::fabs(fx) < tol && (t & 0xF0000) == 0x20000) t = (t & ~0xF0000u) | 0x10000;
    if ((t & 0xF0000) == 0) t |= 0x10000;
    if (std::fabs(fy) < tol && (t & 0xF00000) == 0x200000) t = (t & ~0xF00000u) | 0x100000;
    if ((t & 0xF00000) == 0) t |= 0x100000;
  } else if ((t & 0xFF) == 1) {
    t = (t & ~0xDD0000u) | 0x220000;
  }
  return t;
}

}  // namespace

CRoRubber::CRoRubber() {
  Reset(0);
  m_attr = LinAttr{};
}

CRoRubber::~CRoRubber() { Reset(1); }

void CRoRubber::SetFig(CRoFig* pFig) { CRoDtbObject::SetFig(pFig); }

int CRoRubber::FigClose(CRoFig* pFig) {
  if (m_pFig != pFig) return 0;
  Reset(1);
  if (m_pFig == pFig) {
    m_pFig = nullptr;
    m_pDtb = nullptr;
  }
  return 1;
}

void CRoRubber::Reset(int bErase) {
  if (bErase) {
    Disp(1);
  } else {
    m_aPass.RemoveAll();
    m_aWeight.clear();
    m_aKnot.clear();
  }
  SetFig(nullptr);
  m_nViewNo = -1;
  m_nLayNo = -1;
  m_aMulti.clear();
  m_poly.SetCount(0);
  m_nDispType = 0;
  m_param = KindParam{};
  m_prevPoint = DPoint{kNone, kNone};
  m_nArcSide = 0;
  m_nLastDispType = -1;
  ClearDisp();
  m_uFixInfo = 0;
  m_dSchDist = 0;
  m_dFixAngle = m_dFixLength = m_dCurAngle = m_dCurLength = 0;
  m_dCurValue[0] = kNone;
  m_dCurValue[1] = m_dCurValue[2] = m_dCurValue[3] = 0;
  m_aGraduate.clear();
  m_aOps.clear();
  m_bDispEnable = 1;
}

void CRoRubber::ClearDisp() {
  m_nDispCount = 0;
  for (DtElement& e : m_aDisp) {
    e = DtElement{};
    e.kind = -1;
  }
}

void CRoRubber::BeginSetup(CRoFig* pFig, int lineKind) {
  if (lineKind)
    Erase();
  else
    Reset(1);
  SetFig(pFig);
  if (pFig != nullptr) {
    CRoDtbCtrl* set = pFig->GetDtbCtrl();
    if (set != nullptr) SetDtb(set->GetPtr(set->GetActiveDtbNo()));
  }
}

// ---- Lines ----

void CRoRubber::SetLine(CRoFig* pFig, const DPoint* Point, int Mode, double Angle, double Length, double Width,
                        int Base) {
  SetLineEx(pFig, Point, Mode, 0.0, Angle, Length, Width, 0.0, int(CapRule(uint32_t(Base))));
}

void CRoRubber::SetLine(CRoFig* pFig, const DPoint* Point, int Mode, double Angle, double Length, double Width,
                        double gap, int Base) {
  SetLineEx(pFig, Point, Mode, 0.0, Angle, Length, Width, gap, Base);
}

void CRoRubber::SetLineEx(CRoFig* pFig, const DPoint* Point, int Mode, double BaseAngle, double Angle, double Length,
                          double Width, int Base) {
  SetLineEx(pFig, Point, Mode, BaseAngle, Angle, Length, Width, 0.0, Base);
}

void CRoRubber::SetLineEx(CRoFig* pFig, const DPoint* Point, int Mode, double BaseAngle, double Angle, double Length,
                          double Width, double gap, int Base) {
  BeginSetup(pFig, 1);
  m_nDispType = TYPE_LINE;
  m_param = KindParam{};
  LineParam& l = m_param.line;
  l.Mode = Mode;
  l.Base = uint32_t(Base) & ~0x20000u;
  if (Point) l.start = *Point;
  l.BaseAngle = BaseAngle;
  l.Angle = Angle;
  l.Length = Length;
  l.Width = Width;
  l.gap = gap;
  if (Mode != 6 && !(Mode & 0x8000)) m_dSchDist = 0;
}

void CRoRubber::SetLineEx(CRoFig* pFig, const DtLine* Line, int Mode, double BaseAngle, double Angle, double Length,
                          double Width, double gap, int Base) {
  BeginSetup(pFig, 1);
  m_nDispType = TYPE_LINE;
  m_param = KindParam{};
  LineParam& l = m_param.line;
  l.Mode = Mode;
  l.Base = uint32_t(Base) | 0x20000u;
  if (Line) {
    l.start = Line->start;
    l.end = Line->end;
  }
  l.BaseAngle = BaseAngle;
  l.Angle = Angle;
  l.Length = Length;
  l.Width = Width;
  l.gap = gap;
  if (Mode != 6) m_dSchDist = 0;
}

void CRoRubber::SetStLine(CRoFig* pFig, const StLine* Line, int bInfinity, int bCross, int Mode, double Angle) {
  BeginSetup(pFig, 1);
  m_nDispType = TYPE_STLINE;
  m_param = KindParam{};
  StLineParam& s = m_param.stLine;
  s.Mode = Mode;
  s.flags = (bInfinity ? 0x40000u : 0u) | (bCross ? 0x80000u : 0u);
  if (Line) s.line = *Line;
  s.Angle = Angle;
  if (Mode != 6) m_dSchDist = 0;
}

void CRoRubber::SetLineL(CRoFig* pFig, const DPoint* Point, double firstAngle, double secondAngle, double firstLength,
                         double secondLength, int hideFirst) {
  BeginSetup(pFig, 1);
  m_nDispType = TYPE_LINEL;
  m_param = KindParam{};
  LineLParam& l = m_param.lineL;
  l.flags = hideFirst ? 0x40000u : 0u;
  if (Point) l.start = *Point;
  l.firstAngle = firstAngle;
  l.firstLength = firstLength;
  l.secondAngle = secondAngle;
  l.secondLength = secondLength;
  m_dSchDist = 0;
}

// ---- Rectangles ----

void CRoRubber::SetRect(CRoFig* pFig, const DPoint* pPoint, double Angle, double FactX, double FactY, int BType) {
  SetRectArc(pFig, pPoint, Angle, FactX, FactY, 0.0, BType);
  m_nDispType = TYPE_RECT;
}

void CRoRubber::SetRectArc(CRoFig* pFig, const DPoint* pPoint, double Angle, double FactX, double FactY, double dR,
                           int BType) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_RECTARC;
  RectParam& r = m_param.rect;
  r.BType = NormaliseBType(uint32_t(BType), FactX, FactY);
  if (pPoint) r.base = *pPoint;
  r.Angle = Angle;
  r.FactX = FactX;
  r.FactY = FactY;
  r.dR = dR;
}

// ---- Arcs and ellipses ----

void CRoRubber::SetArc(CRoFig* pFig, const DtArc* pArc, int Mode, double Width, int Base) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ARC;
  ArcParam& a = m_param.arc;
  a.Base = CapRule(uint32_t(Base));
  a.Mode = Mode;
  if (pArc) a.arc = *pArc;
  a.Width = Width;
}

void CRoRubber::SetArc2p(CRoFig* pFig, const DPoint* pPoint, double dR, double As, double Ae, double Width, int Base) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ARC2P;
  Arc2pParam& a = m_param.arc2p;
  a.Base = CapRule(uint32_t(Base));
  if (pPoint) a.point = *pPoint;
  a.dR = dR;
  a.As = As;
  a.Ae = Ae;
  a.Width = Width;
}

void CRoRubber::SetArc3p(CRoFig* pFig, const DPoint* pPoint1, const DPoint* pPoint2, double Length, double Width,
                         int Base) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ARC3P;
  Arc3pParam& a = m_param.arc3p;
  a.Base = CapRule(uint32_t(Base));
  if (pPoint1) a.first = *pPoint1;
  if (pPoint2) a.second = *pPoint2;
  a.Length = Length;
  a.Width = Width;
}

void CRoRubber::SetArcTan(CRoFig* pFig, const DPoint* pStart, double TanAng, double Length, double Width, int Base) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ARCTAN;
  ArcTanParam& a = m_param.arcTan;
  a.Base = CapRule(uint32_t(Base));
  if (pStart) a.start = *pStart;
  a.TanAng = TanAng;
  a.Length = Length;
  a.Width = Width;
}

void CRoRubber::SetEllipse(CRoFig* pFig, const DtEllipse* pEllipse, int Mode) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ELLIPSE;
  m_param.ellipse.Mode = Mode;
  if (pEllipse) m_param.ellipse.ellipse = *pEllipse;
}

void CRoRubber::SetEllipse2p(CRoFig* pFig, const DtEllipse* pEllipse, const DPoint* pPoint, int Mode) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_ELLIPSE2P;
  m_param.ellipse2p.Mode = Mode;
  if (pPoint) m_param.ellipse2p.point = *pPoint;
  if (pEllipse) m_param.ellipse2p.ellipse = *pEllipse;
}

// ---- Other kinds ----

void CRoRubber::SetBalloon(CRoFig* pFig, const DPoint* Point, double radius, int Mode, double Angle, double Length) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_BALLOON;
  BalloonParam& b = m_param.balloon;
  b.Mode = Mode;
  if (Point) b.start = *Point;
  b.radius = radius;
  b.Angle = Angle;
  b.Length = Length;
  if (Mode != 6) m_dSchDist = 0;
}

void CRoRubber::SetSpline(CRoFig* pFig, const DPoint* first, const DPoint* second, unsigned long attribute,
                          double step) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_SPLINE;
  m_param.spline = SplineParam{};
  m_param.spline.step = step;
  m_param.spline.attribute = uint32_t(attribute);
  m_aPass.RemoveAll();
  m_aWeight.clear();
  m_aKnot.clear();
  if (first) m_aPass.Add(*first);
  if (second) m_aPass.Add(*second);
}

void CRoRubber::SetPolyline(CRoFig* pFig, const DPoint* first, unsigned long attribute) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_POLYLINE;
  m_param.poly.attribute = uint32_t(attribute);
  m_aPass.RemoveAll();
  if (first) m_aPass.Add(*first);
}

void CRoRubber::SetMultiLine(CRoFig* pFig, const DPoint* pCenter, int bCenterPass) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_MULTILINE;
  MultiLineParam& m = m_param.multi;
  m.hasCenter = pCenter ? 1 : 0;
  m.center = pCenter ? *pCenter : DPoint{0, 0};
  m.bCenterPass = bCenterPass;
}

void CRoRubber::SetMultiArc(CRoFig* pFig) {
  BeginSetup(pFig, 0);
  m_nDispType = TYPE_MULTIARC;
}

// ---- Additions ----

void CRoRubber::AddSplinePass(const DPoint* p, unsigned long* attribute, double* step) {
  if (attribute) m_param.spline.attribute = uint32_t(*attribute);
  if (step) m_param.spline.step = *step;
  if (p) m_aPass.Add(*p);
}

void CRoRubber::AddPolylinePoint(const DPoint* p, unsigned long* attribute) {
  if (attribute) m_param.poly.attribute = uint32_t(*attribute);
  if (p) m_aPass.Add(*p);
}

int CRoRubber::AddLine(const DPoint* Point, int Mode, double Angle, double Length) {
  MultiData d{};
  d.line.Mode = Mode;
  if (Point) d.line.start = *Point;
  d.line.angle = Angle;
  d.line.Length = Length;
  const MultiLineParam& m = m_param.multi;
  if (m.hasCenter && Point) {
    // A point off the centre in both coordinates takes its direction from the centre.
    const double tol = roCalErrDistGet();
    const double dx = Point->x - m.center.x, dy = Point->y - m.center.y;
    if (std::fabs(dx) >= tol && std::fabs(dy) >= tol) d.line.angle = atan2d(dy, dx);
  }
  m_aMulti.push_back(d);
  return int(m_aMulti.size()) - 1;
}

int CRoRubber::AddArc(const DtArc* arc, int mode) {
  MultiData d{};
  d.arc.mode = mode;
  if (arc) d.arc.arc = *arc;
  m_aMulti.push_back(d);
  return int(m_aMulti.size()) - 1;
}

// ---- Spline settings ----

unsigned long CRoRubber::SetSplineAttr(unsigned long attribute) {
  const unsigned long old = m_param.spline.attribute;
  if (int32_t(uint32_t(attribute)) >= 0) m_param.spline.attribute = uint32_t(attribute);
  return old;
}

void CRoRubber::SetSplineType(int type) { m_param.spline.type = type; }

int CRoRubber::SetSplineMoveIndex(int index) {
  const int old = m_param.spline.moveIndex;
  if (index >= 0) m_param.spline.moveIndex = index;
  return old;
}

int CRoRubber::SetNurbsOrder(int order) {
  const int old = m_param.spline.order;
  m_param.spline.order = order;
  return old;
}

int CRoRubber::SetNurbsWeightArray(int n, double* const w) {
  m_aWeight.clear();
  if (n > 0 && w) m_aWeight.assign(w, w + n);
  return 1;
}

int CRoRubber::SetNurbsKnotsArray(int n, double* const k) {
  m_aKnot.clear();
  if (n > 0 && k) m_aKnot.assign(k, k + n);
  return 1;
}

int CRoRubber::SetWeightAndKnot(int, int i, double weight, double knot) {
  const long long k = (long long)m_param.spline.order + i;
  if (k >= 0 && k < (long long)m_aKnot.size()) m_aKnot[size_t(k)] = knot;
  if (i >= 0 && i < int(m_aWeight.size())) m_aWeight[size_t(i)] = weight;
  return 0;
}

int CRoRubber::SetTangent(DPoint* start, DPoint* end) {
  if (start) m_param.spline.startTangent = *start;
  if (end) m_param.spline.endTangent = *end;
  return 1;
}

int CRoRubber::GetTangent(DPoint* start, DPoint* end) {
  if (start) *start = m_param.spline.startTangent;
  if (end) *end = m_param.spline.endTangent;
  return 1;
}

// ---- Accessors ----

int CRoRubber::IsSemiAutoAngle() const {
  switch (m_nDispType) {
    case TYPE_LINE:
    case TYPE_BALLOON:
    case TYPE_STLINE: {
      const int mode = m_nDispType == TYPE_LINE      ? m_param.line.Mode
                       : m_nDispType == TYPE_BALLOON ? m_param.balloon.Mode
                                                     : m_param.stLine.Mode;
      return mode == 6 || (mode & 0x8000) ? 1 : 0;
    }
    case TYPE_RECT:
    case TYPE_RECTARC: return (m_param.rect.BType & 0x8000) ? 1 : 0;
    case TYPE_ARC: return (m_param.arc.Mode & 0xFFF) == 0 && (m_param.arc.Mode & 0x8000) ? 1 : 0;
    case TYPE_ELLIPSE: {
      const int m = m_param.ellipse.Mode;
      return ((m & 0xFFF) == 0 || (m & 0xFFF) == 1) && (m & 0x8000) ? 1 : 0;
    }
    default: return 0;
  }
}

unsigned long CRoRubber::GetFixInfo(double* angle) const {
  if (angle) *angle = m_dFixAngle;
  return m_uFixInfo;
}

unsigned long CRoRubber::GetCurInfo(double* length, double* angle) const {
  if (length) *length = m_dFixLength;
  if (angle) *angle = m_dCurAngle;
  return m_uFixInfo;
}

int CRoRubber::DispEnable(int on) {
  const int old = m_bDispEnable;
  m_bDispEnable = on;
  return old;
}

double CRoRubber::GetWidth() {
  switch (m_nDispType) {
    case TYPE_LINE: return m_param.line.Width;
    case TYPE_ARC: return m_param.arc.Width;
    case TYPE_ARC2P: return m_param.arc2p.Width;
    case TYPE_ARC3P: return m_param.arc3p.Width;
    case TYPE_ARCTAN: return m_param.arcTan.Width;
    default: return 0;
  }
}

int CRoRubber::GetBase() {
  switch (m_nDispType) {
    case TYPE_LINE: return int(m_param.line.Base);
    case TYPE_ARC: return int(m_param.arc.Base);
    case TYPE_ARC2P: return int(m_param.arc2p.Base);
    case TYPE_ARC3P: return int(m_param.arc3p.Base);
    case TYPE_ARCTAN: return int(m_param.arcTan.Base);
    default: return 1;
  }
}
