// Building an angular dimension from two legs, a vertex and a draw point, and
// classifying one that exists.
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

namespace {

bool SamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// The side of p to the directed line; 2 when the line has no direction.

double LineAngle(const DtLine& l) { return atan2d(l.end.y - l.start.y, l.end.x - l.start.x); }

bool ZeroLength(const DtLine& l) { return SamePoint(l.start, l.end); }

// Brings an arc's angles into counter-clockwise order and back into its own sense.

bool SameDirection(double a, double b) {
  const double t = roCalErrDistGet();
  const double d = std::fabs(a - b);
  return d < t || ZERO(360.0 - d);
}

}  // namespace

// Public forms -------------------------------------------------------------------

int CRoDimArc::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& vertex, const DPoint& draw,
                             const DPoint* pScale) {
  m_draw = draw;
  m_vertex = vertex;
  if (m_pCircle == nullptr && SamePoint(draw, vertex)) return 0;
  if (pScale != nullptr) SetScale(*pScale);
  m_elem1 = dimarc::PointElem(p1);
  m_elem2 = dimarc::PointElem(p2);
  return MakeDimension();
}

int CRoDimArc::MakeDimension(const DPoint& p1, const DtLine& l2, const DPoint& vertex, const DPoint& draw,
                             const DPoint* pScale) {
  m_draw = draw;
  m_vertex = vertex;
  if (m_pCircle == nullptr && SamePoint(draw, vertex)) return 0;
  if (pScale != nullptr) SetScale(*pScale);
  // A leg of no length has no side: it is refused like a vertex off the leg.
  if (dimarc::SideOf(l2.start, l2.end, vertex) != 0) return 0;
  m_elem1 = dimarc::PointElem(p1);
  m_elem2 = dimarc::LineElem(l2);
  return MakeDimension();
}

int CRoDimArc::MakeDimension(const DtLine& l1, const DPoint& p2, const DPoint& vertex, const DPoint& draw,
                             const DPoint* pScale) {
  m_draw = draw;
  m_vertex = vertex;
  if (SamePoint(draw, vertex)) return 0;
  if (pScale != nullptr) SetScale(*pScale);
  if (dimarc::SideOf(l1.start, l1.end, vertex) != 0) return 0;
  m_elem1 = dimarc::LineElem(l1);
  m_elem2 = dimarc::PointElem(p2);
  return MakeDimension();
}

int CRoDimArc::CheckTwoLines(const DtLine& l1, const DtLine& l2) {
  if (ZeroLength(l1) || ZeroLength(l2)) return 0;
  DPoint x{};
  CDtLine c1(l1);
  if (c1.GetCrossPoint(&l2, &x)) {
    m_vertex = x;
    return 1;
  }
  if (c1.Position(&l2) != 0) return 0;
  const double a1 = LineAngle(l1), a2 = LineAngle(l2);
  if (!(std::fabs(180.0 - std::fabs(a1 - a2)) < roCalErrDistGet())) return 0;
  const double d1 = atan2d(l1.end.y - m_vertex.y, l1.end.x - m_vertex.x);
  const double d2 = atan2d(l2.end.y - m_vertex.y, l2.end.x - m_vertex.x);
  return SameDirection(d1, a1) && SameDirection(d2, a2) ? 1 : 0;
}

int CRoDimArc::MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& draw, const DPoint* pScale) {
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  if (!CheckTwoLines(l1, l2)) return 0;
  if (m_pCircle == nullptr && SamePoint(draw, m_vertex)) return 0;
  m_elem1 = dimarc::LineElem(l1);
  m_elem2 = dimarc::LineElem(l2);
  return MakeDimension();
}

int CRoDimArc::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& vertex, const DPoint& draw,
                             const DPoint* pScale) {
  const bool l1 = e1.kind == ROELEM_LINE, l2 = e2.kind == ROELEM_LINE;
  if ((e1.kind != ROELEM_POINT && !l1) || (e2.kind != ROELEM_POINT && !l2)) return 0;
  if (!l1 && !l2) return MakeDimension(roElementBody<DPoint>(e1), roElementBody<DPoint>(e2), vertex, draw, pScale);
  if (!l1) return MakeDimension(roElementBody<DPoint>(e1), roElementBody<DtLine>(e2), vertex, draw, pScale);
  if (!l2) return MakeDimension(roElementBody<DtLine>(e1), roElementBody<DPoint>(e2), vertex, draw, pScale);
  m_vertex = vertex;
  return MakeDimension(roElementBody<DtLine>(e1), roElementBody<DtLine>(e2), draw, pScale);
}

int CRoDimArc::ReferenceOrder(int nMode, const DtLine& line) {
  const double a = LineAngle(line);
  const double t = roCalErrDistGet();
  if (nMode == 1 && (std::fabs(a) < t || std::fabs(180.0 - a) < t || ZERO(360.0 - a))) return 0;
  if (nMode == 2 && (std::fabs(90.0 - a) < t || std::fabs(270.0 - a) < t)) return 0;
  int s1 = dimarc::SideOf(line.start, line.end, m_draw);
  if (s1 == 2) return 0;
  if (s1 == 0) s1 = 1;
  const DPoint r2 = nMode == 1 ? DPoint{m_vertex.x + 100, m_vertex.y} : DPoint{m_vertex.x, m_vertex.y + 100};
  int s2 = dimarc::SideOf(m_vertex, r2, m_draw);
  if (s2 == 0) s2 = -1;
  const bool opposite = s1 != s2;
  bool lineFirst;
  if (nMode == 1)
    lineFirst = (opposite && a >= 180.0) || (!opposite && a < 180.0);
  else
    lineFirst = (opposite && (a <= 90.0 || a >= 270.0)) || (!opposite && a > 90.0 && a < 270.0);
  if (lineFirst) {
    m_elem1 = dimarc::LineElem(line);
    m_elem2 = dimarc::PointElem(m_vertex);
  } else {
    m_elem1 = dimarc::PointElem(m_vertex);
    m_elem2 = dimarc::LineElem(line);
  }
  return 1;
}

int CRoDimArc::MakeDimension(int nMode, const DtLine& line, const DPoint& draw, const DPoint* pScale) {
  if (nMode != 1 && nMode != 2) return 0;
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  m_elem1 = dimarc::LineElem(line);
  m_dwRef = (m_dwRef & ~3UL) | static_cast<unsigned long>(nMode);
  if (m_pCircle == nullptr && SamePoint(draw, m_vertex)) return 0;
  if (ZeroLength(line)) return 0;
  if (!ReferenceOrder(nMode, line)) return 0;
  return MakeDimension();
}

// Common construction ------------------------------------------------------------

namespace {

double PointAngle(const DtElement& e, const DPoint& v) {
  const DPoint p = roElementBody<DPoint>(e);
  return atan2d(p.y - v.y, p.x - v.x);
}

}  // namespace

int CRoDimArc::MakeDimension() {
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  const DimInfo info = *pInfo;
  DPoint scale = *GetScale();
  if (!(scale.x > 0.0)) scale.x = 1.0;
  if (!(scale.y > 0.0)) scale.y = 1.0;
  const double t = roCalErrDistGet();
  const bool circle = m_pCircle != nullptr && std::fabs(*m_pCircle) >= t && *m_pCircle > 0.0;
  DtArc A{};
  A.center = m_vertex;
  A.radius = circle ? *m_pCircle : std::hypot(m_draw.x - m_vertex.x, m_draw.y - m_vertex.y);
  // Legs: a point's direction from the vertex, a line's own; a reference replaces the point.
  bool refStart = false, refEnd = false;
  if (m_elem1.kind == ROELEM_POINT) {
    A.start = PointAngle(m_elem1, m_vertex);
    if (m_dwRef & 1) {
      A.start = 0.0;
      refStart = true;
    } else if (m_dwRef & 2) {
      A.start = 270.0;
      refStart = true;
    }
  } else {
    A.start = ElemAngle(m_elem1);
  }
  if (m_elem2.kind == ROELEM_POINT) {
    A.end = PointAngle(m_elem2, m_vertex);
    if (m_dwRef & 1) {
      A.end = 180.0;
      refEnd = true;
    } else if (m_dwRef & 2) {
      A.end = 90.0;
      refEnd = true;
    }
  } else {
    A.end = ElemAngle(m_elem2);
  }
  if (m_bCW) A.flags = 1;
  const DtArc legs = A;  // before normalising: the reference angle as given
  dimarc::NormaliseArc(&A);
  double g = GetInteriorAngle(A);
  if ((m_dwRef & 3) != 0 && (std::fabs(g - 180.0) < t || g > 180.0) && (refStart || refEnd)) {
    // The reference flips to its other direction, so that the angle
    // measured against it is the one below 180.
    A = legs;
    double& ra = refStart ? A.start : A.end;
    if (m_dwRef & 1)
      ra = ZERO(ra) ? 180.0 : 0.0;
    else
      ra = ZERO(ra - 90.0) ? 270.0 : 90.0;
    dimarc::NormaliseArc(&A);
    g = GetInteriorAngle(A);
  }
  const double sigma = m_bCW ? -1.0 : 1.0;
  if (circle) {
    const double m = A.start + sigma * g / 2;
    m_draw = DPoint{m_vertex.x + A.radius * cosd(m), m_vertex.y + A.radius * sind(m)};
  }
  // State: which side of the vertex the arc is drawn on.
  int state = 0;
  const double p = atan2d(m_draw.y - m_vertex.y, m_draw.x - m_vertex.x);
  double cs = 0, ce = 0;
  if (roCalArcAngleCCW(&A, &cs, &ce) == 0) {
    cs = 0;
    ce = 360;
  }
  if (roCalChkdegrCore(cs, ce, p, A.radius) != 0) {
    if (g > 180.0 || std::fabs(g - 180.0) < t) {
      state = 2;
    } else {
      CDtArc turned(A);
      turned.start += 180.0;
      turned.end += 180.0;
      if (turned.IsBetweenAngle(p)) {
        state = 1;
      } else {
        DPoint q1{}, q2{};
        CDtArc(A).GetTipPoint(&q1, &q2);
        const double c = atan2d(q2.y - q1.y, q2.x - q1.x);
        const DPoint far{m_vertex.x + A.radius * cosd(c), m_vertex.y + A.radius * sind(c)};
        state = dimarc::SideOf(m_vertex, far, m_draw) == -1 ? 3 : 2;
      }
    }
  }
  if (state == 1 || state == 3) {
    A.start += 180.0;
    A.end += 180.0;
    dimarc::NormaliseArc(&A);
  }
  if (!MakeExtLines(A, info, scale)) return 0;
  // Text on the middle of the arc.
  auto* text = new CRoDimText(m_pFig);
  text->SetParent(this);
  const CString str = text->MakeDimString(g, nullptr, nullptr);
  const double m = A.start + sigma * g * 0.5;
  const DPoint T{A.center.x + A.radius * cosd(m), A.center.y + A.radius * sind(m)};
  text->SetText(T, 1, 0, m - 90.0, str.GetString(), DIMATTR_TEXT);
  text->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  AddEntTail(text, 1);
  // The dimension arc with its arrows.
  auto* arc = new CRoDimTipArrow(m_pFig);
  arc->SetParent(this);
  arc->SetModifiedFlag(1, 0);
  arc->SetArc(&A, DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  arc->SetModifiedFlag(1, 0);
  arc->SetTip(info.LineAttr.startTip, info.LineAttr.endTip);
  arc->RefDtbRecord()->ConditionON(0x23500000);
  AddEntTail(arc, 1);
  SetNarrowFlag(&scale);
  UpdateTextPosition();
  FreeCircle();
  return 1;
}

int CRoDimArc::MakeExtLineOf(const DtElement& e, unsigned long dwSide, const DtArc& arc, const DimInfo& info,
                             const DPoint& scale, CRoDimEntity** ppOut) {
  auto* ext = new CRoDimExtLine(m_pFig);
  ext->SetParent(this);
  ext->SetDimAttr(ext->GetDimAttr() | dwSide);
  ext->SetModifiedFlag(1, 0);
  int r;
  if (e.kind == ROELEM_LINE)
    r = ext->MakeExtLine(roElementBody<DtLine>(e), arc, info.ELOffset, info.ELExtension, &scale);
  else
    r = ext->MakeExtLine(roElementBody<DPoint>(e), arc, info.ELOffset, info.ELExtension, &scale);
  if (!r) {
    delete ext;
    return 0;
  }
  *ppOut = ext;
  return 1;
}

int CRoDimArc::MakeExtLines(const DtArc& arc, const DimInfo& info, const DPoint& scale) {
  CRoDimEntity* p = nullptr;
  if (!MakeExtLineOf(m_elem1, DIMATTR_SIDE1, arc, info, scale, &p)) return 0;
  AddEntTail(p, 1);
  if (!MakeExtLineOf(m_elem2, DIMATTR_SIDE2, arc, info, scale, &p)) return 0;
  AddEntTail(p, 1);
  return 1;
}

// Queries ------------------------------------------------------------------------

int CRoDimArc::GetForm() const {
  CRoDimEntity* part = FirstWith(DIMATTR_DIMLINE);
  if (part == nullptr) return -1;
  DtArc B{};
  if (part->RefDtbRecord()->IsArcType()) part->GetArc(&B);
  DtArc R = B;
  R.start = m_elem1.kind == ROELEM_LINE ? ElemAngle(m_elem1) : PointAngle(m_elem1, m_vertex);
  R.end = m_elem2.kind == ROELEM_LINE ? ElemAngle(m_elem2) : PointAngle(m_elem2, m_vertex);
  dimarc::NormaliseArc(&R);
  const double g = GetInteriorAngle(B);
  const double p = atan2d(m_draw.y - m_vertex.y, m_draw.x - m_vertex.x);
  const double t = roCalErrDistGet();
  int state = 0;
  const CDtArc cb(B);
  if (!cb.IsBetweenAngle(p)) {
    if (g < 180.0 - t) {
      CDtArc turned(B);
      turned.start += 180.0;
      turned.end += 180.0;
      if (turned.IsBetweenAngle(p)) {
        state = 1;
      } else {
        DPoint q1{}, q2{};
        cb.GetTipPoint(&q1, &q2);
        const double c = atan2d(q2.y - q1.y, q2.x - q1.x);
        const DPoint far{m_vertex.x + B.radius * cosd(c), m_vertex.y + B.radius * sind(c)};
        state = dimarc::SideOf(m_vertex, far, m_draw) == -1 ? 3 : 2;
      }
    } else {
      state = 2;
    }
  }
  CDtArc cr(R);
  if (CDtArc(B) != cr) {
    roRoteDtArc(&R.center, 180.0, &cr);
    if (CDtArc(B) == cr && state % 2 == 0) ++state;
  }
  return state;
}

int CRoDimArc::CheckPointPosition(const DtElement& e, int* pPos) const {
  CRoDimEntity* part = FirstWith(DIMATTR_DIMLINE);
  if (part == nullptr) return 0;
  DtArc B{};
  if (part->RefDtbRecord()->IsArcType()) part->GetArc(&B);
  double d;
  if (e.kind == ROELEM_POINT) {
    const DPoint p = roElementBody<DPoint>(e);
    d = atan2d(p.y - B.center.y, p.x - B.center.x);
  } else if (e.kind == ROELEM_LINE) {
    d = LineAngle(roElementBody<DtLine>(e));
  } else {
    return 0;
  }
  const DtLine probe{B.center, {B.center.x + 2 * B.radius * cosd(d), B.center.y + 2 * B.radius * sind(d)}};
  DPoint t1{}, t2{};
  CDtArc(B).GetTipPoint(&t1, &t2);
  DPoint x[2]{};
  int n = 0;
  roCalInslc(&probe, &B, x, &n);
  int pos;
  int r = 0;
  if (n < 1) {
    const double f1 = std::hypot(probe.end.x - t1.x, probe.end.y - t1.y);
    const double f2 = std::hypot(probe.end.x - t2.x, probe.end.y - t2.y);
    pos = f2 < f1 ? 6 : 0;
  } else {
    r = 1;
    if (SamePoint(x[0], t1)) {
      pos = 1;
    } else if (SamePoint(x[0], t2)) {
      pos = 5;
    } else {
      const double d1 = std::hypot(x[0].x - t1.x, x[0].y - t1.y);
      const double d2 = std::hypot(x[0].x - t2.x, x[0].y - t2.y);
      pos = std::fabs(d1 - d2) < roCalErrDistGet() ? 3 : (d1 > d2 ? 4 : 2);
    }
  }
  if (pPos != nullptr) *pPos = pos;
  return r;
}

int CRoDimArc::CheckPointPosition(const DPoint& p, int* pPos) const {
  return CheckPointPosition(dimarc::PointElem(p), pPos);
}

int CRoDimArc::CheckPointPosition(const DtLine& l, int* pPos) const {
  return CheckPointPosition(dimarc::LineElem(l), pPos);
}
