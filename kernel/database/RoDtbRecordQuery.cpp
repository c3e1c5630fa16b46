// Geometric questions asked of one element record whatever its kind: tips
// and their directions, middle point, length, distances, sides and feet of
// perpendiculars, comparison and reversal.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "database/RoDtbRecordObj.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"

namespace RoDtbRecordQuery_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kClockwise = 0x1;
constexpr uint16_t kWhole = 0x2;

DPoint Unit(double degrees) { return DPoint{std::cos(degrees * kPi / 180.0), std::sin(degrees * kPi / 180.0)}; }

// The geometry of a record as one tagged value.
struct Geom {
  int etype = 0;
  DPoint point{};
  CDtLine line;
  CDtArc arc;
  CDtEllipse ellipse;
  CDtPolyLine poly;
};

Geom Read(const CRoDtbRecord& r) {
  Geom g;
  g.etype = r.GetEtype();
  switch (g.etype) {
    case DTB_ETYPE_POINT: r.GetDtPoint(&g.point); break;
    case DTB_ETYPE_LINE: r.GetDtLine(&g.line); break;
    case DTB_ETYPE_ARC: r.GetDtArc(&g.arc); break;
    case DTB_ETYPE_ELLIPSE: r.GetDtEllipse(&g.ellipse); break;
    case DTB_ETYPE_POLYLINE: r.GetDtPolyLine(&g.poly, nullptr); break;
    default: break;
  }
  return g;
}

bool LineLike(int etype) {
  return etype == DTB_ETYPE_LINE || etype == DTB_ETYPE_ARC || etype == DTB_ETYPE_ELLIPSE ||
         etype == DTB_ETYPE_POLYLINE;
}

// The ellipse made whole when its sweep nearly is (normalised comparison).
void WholeWhenNearly(CDtEllipse* e) {
  if ((e->flags & kWhole) == 0) {
    const double w = e->radius2 < roCalErrDistGet() ? 1e-6 : std::asin(1e-6 / e->radius2) * 180.0 / kPi;
    double s = e->start, t = e->end;
    if ((e->flags & kClockwise) != 0) std::swap(s, t);
    roCalArcAngle360(&s, &t);
    if (t - s <= 360.0 - w) return;
  }
  e->flags |= kWhole;
  e->start = 0.0;
  e->end = 360.0;
}

void SwapEnds(DtLine* seg) {
  if (seg != nullptr) std::swap(seg->start, seg->end);
}

}  // namespace RoDtbRecordQuery_detail

using namespace RoDtbRecordQuery_detail;

int CRoDtbRecord::SetTipPoint(const DPoint* pStart, const DPoint* pEnd) {
  Geom g = Read(*this);
  switch (g.etype) {
    case DTB_ETYPE_LINE:
      g.line.SetTipPoint(pStart, pEnd);
      SetDtLine(&g.line);
      return 1;
    case DTB_ETYPE_ARC:
      g.arc.SetTipPoint(pStart, pEnd);
      SetDtArc(&g.arc);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      g.ellipse.SetTipPoint(pStart, pEnd);
      SetDtEllipse(&g.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE:
      if (g.poly.SetTipPoint(pStart, pEnd) != 0) SetDtPolyLine(g.poly);
      return 1;
    default:
      return 0;
  }
}

int CRoDtbRecord::GetTipVector(DVector* pStart, DVector* pEnd) const {
  Geom g = Read(*this);
  DPoint s{}, e{};
  switch (g.etype) {
    case DTB_ETYPE_LINE:
      s = e = DPoint{g.line.end.x - g.line.start.x, g.line.end.y - g.line.start.y};
      break;
    case DTB_ETYPE_ARC: {
      const double turn = (g.arc.flags & kClockwise) != 0 ? -90.0 : 90.0;
      s = Unit(g.arc.start + turn);
      e = Unit(g.arc.end + turn);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      double a = 0;
      DPoint at{};
      g.ellipse.GetTangentVector(g.ellipse.start, &at, &a);
      s = Unit(a);
      g.ellipse.GetTangentVector(g.ellipse.end, &at, &a);
      e = Unit(a);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const int n = g.poly.GetCount();
      DPoint p0{}, p1{};
      g.poly.GetPoint(0, &p0);
      if (n >= 2) g.poly.GetPoint(1, &p1);
      else p1 = p0;
      s = DPoint{p1.x - p0.x, p1.y - p0.y};
      const int segments = g.poly.IsClose() ? n : n - 1;
      DtLine last{};
      if (segments >= 1 && g.poly.GetDtLine(segments - 1, &last) != 0)
        e = DPoint{last.end.x - last.start.x, last.end.y - last.start.y};
      break;
    }
    default:
      return 0;
  }
  if (pStart != nullptr) *pStart = DVector{s.x, s.y};
  if (pEnd != nullptr) *pEnd = DVector{e.x, e.y};
  return 1;
}

int CRoDtbRecord::GetMiddlePoint(DPoint* pOut) const {
  Geom g = Read(*this);
  DPoint m{};
  switch (g.etype) {
    case DTB_ETYPE_LINE: m = g.line.GetMiddlePoint(); break;
    case DTB_ETYPE_ARC: g.arc.GetMiddlePoint(&m); break;
    case DTB_ETYPE_ELLIPSE: g.ellipse.GetMiddlePoint(&m); break;
    default: return 0;
  }
  if (pOut != nullptr) *pOut = m;
  return 1;
}

int CRoDtbRecord::IsOnLine(const DPoint* p, int nMode) const {
  if (p == nullptr) return 0;
  Geom g = Read(*this);
  switch (g.etype) {
    case DTB_ETYPE_LINE: return g.line.IsOnLine(p, nMode);
    case DTB_ETYPE_ARC: return g.arc.IsOnLine(p, nMode);
    case DTB_ETYPE_ELLIPSE: return g.ellipse.IsOnLine(p, nMode);
    case DTB_ETYPE_POLYLINE: return g.poly.IsOnLine(p);
    default: return 0;
  }
}

int CRoDtbRecord::Perln(const DPoint* p, DPoint* pFoot, double* pDistance) const {
  if (p == nullptr) return -1;
  Geom g = Read(*this);
  switch (g.etype) {
    case DTB_ETYPE_LINE: {
      DPoint foot{};
      double d = 0;
      const int r = roCalPerlnCore(&g.line.start, &g.line.end, p, &foot, &d);
      if (pFoot != nullptr) *pFoot = foot;
      if (pDistance != nullptr) *pDistance = d;
      return r;
    }
    case DTB_ETYPE_ARC: return g.arc.Perln(p, pFoot, pDistance);
    case DTB_ETYPE_ELLIPSE: return g.ellipse.Perln(p, pFoot, pDistance);
    case DTB_ETYPE_POLYLINE: return g.poly.Perln(p, pFoot, pDistance);
    default: return -1;
  }
}

int CRoDtbRecord::Perln(const CRoDtbRecord& from, DPoint* pFoot, double* pDistance) const {
  DPoint p{};
  if (from.GetEtype() != DTB_ETYPE_POINT || from.GetDtPoint(&p) == 0) return -1;
  return Perln(&p, pFoot, pDistance);
}

int CRoDtbRecord::Position(const DPoint* p) const {
  if (p == nullptr) return 0;
  Geom g = Read(*this);
  auto byLine = [p](const DtLine& l) {
    int side = 0;
    roCalPoslnCore(&l.start, &l.end, p, &side);
    return side;
  };
  switch (g.etype) {
    case DTB_ETYPE_LINE: return byLine(g.line);
    case DTB_ETYPE_ARC: return g.arc.Position(p);
    case DTB_ETYPE_ELLIPSE: {
      CDtEllipse whole = g.ellipse;
      whole.flags |= kWhole;
      if (roCalOnelp(&whole, p) != 0) return 0;
      const int side = g.ellipse.IsInSide(p) != 0 ? -1 : 1;
      return (g.ellipse.flags & kClockwise) != 0 ? -side : side;
    }
    case DTB_ETYPE_POLYLINE: {
      const int i = g.poly.FindNearLine(p, 0, nullptr, nullptr);
      DtLine nearest{};
      if (i < 0 || g.poly.GetDtLine(i, &nearest) == 0) return 0;
      return byLine(nearest);
    }
    default:
      return 0;
  }
}

double CRoDtbRecord::GetLength() const {
  Geom g = Read(*this);
  switch (g.etype) {
    case DTB_ETYPE_POINT: return 0.0;
    case DTB_ETYPE_LINE: return std::hypot(g.line.end.x - g.line.start.x, g.line.end.y - g.line.start.y);
    case DTB_ETYPE_ARC: {
      double s = 0, e = 0;
      roCalArcAngleCCW(&g.arc, &s, &e);
      return (e - s) * g.arc.radius * 2.0 * kPi / 360.0;
    }
    case DTB_ETYPE_ELLIPSE: return g.ellipse.GetLength();
    case DTB_ETYPE_POLYLINE: return g.poly.GetLength();
    default: return -1.0;
  }
}

double CRoDtbRecord::GetDistance(const DPoint* p, DtLine* pSegment) const {
  if (p == nullptr) return -1.0;
  Geom g = Read(*this);
  double d = -1.0;
  switch (g.etype) {
    case DTB_ETYPE_POINT:
      if (pSegment != nullptr) *pSegment = DtLine{g.point, *p};
      return std::hypot(p->x - g.point.x, p->y - g.point.y);
    case DTB_ETYPE_LINE: roMesDistPL(p, &g.line, &d, pSegment); return d;
    case DTB_ETYPE_ARC: roMesDistPC(p, &g.arc, &d, pSegment); return d;
    case DTB_ETYPE_ELLIPSE: roMesDistEP(&g.ellipse, p, &d, pSegment); return d;
    case DTB_ETYPE_POLYLINE: return g.poly.GetDistance(p, pSegment);
    default: return -1.0;
  }
}

double CRoDtbRecord::GetDistance(const CRoDtbRecord& other, DtLine* pSegment) const {
  Geom a = Read(*this);
  Geom b = Read(other);
  const bool aOk = a.etype == DTB_ETYPE_POINT || LineLike(a.etype);
  const bool bOk = b.etype == DTB_ETYPE_POINT || LineLike(b.etype);
  if (!aOk || !bOk) return -1.0;
  // This record's table row by the other's kind; "swap" rows measure from
  // the other side and turn the segment round.
  if (a.etype == DTB_ETYPE_POLYLINE || b.etype == DTB_ETYPE_POLYLINE) {
    const bool thisPoly = a.etype == DTB_ETYPE_POLYLINE;
    const Geom& poly = thisPoly ? a : b;
    const Geom& with = thisPoly ? b : a;
    double d = -1.0;
    switch (with.etype) {
      case DTB_ETYPE_POINT: d = poly.poly.GetDistance(&with.point, pSegment); break;
      case DTB_ETYPE_LINE: d = poly.poly.GetDistance(&with.line, pSegment); break;
      case DTB_ETYPE_ARC: d = poly.poly.GetDistance(&with.arc, pSegment); break;
      case DTB_ETYPE_ELLIPSE: d = poly.poly.GetDistance(&with.ellipse, pSegment); break;
      case DTB_ETYPE_POLYLINE: d = poly.poly.GetDistance(with.poly, pSegment); break;
      default: break;
    }
    // The polyline row of this record keeps the polyline first; the column
    // of the other gives the other first, so the segment is turned round
    // when this record is the polyline and the other is not.
    if (thisPoly && b.etype != DTB_ETYPE_POLYLINE) SwapEnds(pSegment);
    return d;
  }
  double d = -1.0;
  const int ka = a.etype, kb = b.etype;
  auto swapped = [&](auto call) {
    call();
    SwapEnds(pSegment);
    return d;
  };
  if (ka == DTB_ETYPE_POINT && kb == DTB_ETYPE_POINT) {
    if (pSegment != nullptr) *pSegment = DtLine{a.point, b.point};
    return std::hypot(b.point.x - a.point.x, b.point.y - a.point.y);
  }
  if (ka == DTB_ETYPE_POINT && kb == DTB_ETYPE_LINE) return roMesDistPL(&a.point, &b.line, &d, pSegment), d;
  if (ka == DTB_ETYPE_POINT && kb == DTB_ETYPE_ARC) return roMesDistPC(&a.point, &b.arc, &d, pSegment), d;
  if (ka == DTB_ETYPE_POINT && kb == DTB_ETYPE_ELLIPSE)
    return swapped([&] { roMesDistEP(&b.ellipse, &a.point, &d, pSegment); });
  if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_POINT)
    return swapped([&] { roMesDistPL(&b.point, &a.line, &d, pSegment); });
  if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_LINE) return roMesDistLL(&a.line, &b.line, &d, pSegment), d;
  if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_ARC) return roMesDistLC(&a.line, &b.arc, &d, pSegment), d;
  if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_ELLIPSE)
    return swapped([&] { roMesDistEL(&b.ellipse, &a.line, &d, pSegment); });
  if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_POINT)
    return swapped([&] { roMesDistPC(&b.point, &a.arc, &d, pSegment); });
  if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_LINE)
    return swapped([&] { roMesDistLC(&b.line, &a.arc, &d, pSegment); });
  if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_ARC) return roMesDistCC(&a.arc, &b.arc, &d, pSegment), d;
  if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_ELLIPSE)
    return swapped([&] { roMesDistEC(&b.ellipse, &a.arc, &d, pSegment); });
  if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_POINT) return roMesDistEP(&a.ellipse, &b.point, &d, pSegment), d;
  if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_LINE) return roMesDistEL(&a.ellipse, &b.line, &d, pSegment), d;
  if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_ARC) return roMesDistEC(&a.ellipse, &b.arc, &d, pSegment), d;
  if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_ELLIPSE)
    return roMesDistEE(&a.ellipse, &b.ellipse, &d, pSegment), d;
  return -1.0;
}

void CRoDtbRecord::Turn() {
  Geom g = Read(*this);
  switch (g.etype) {
    case DTB_ETYPE_LINE:
      std::swap(g.line.start, g.line.end);
      SetDtLine(&g.line);
      break;
    case DTB_ETYPE_ARC:
      g.arc.flags ^= kClockwise;
      std::swap(g.arc.start, g.arc.end);
      SetDtArc(&g.arc);
      break;
    case DTB_ETYPE_ELLIPSE:
      g.ellipse.flags ^= kClockwise;
      std::swap(g.ellipse.start, g.ellipse.end);
      SetDtEllipse(&g.ellipse);
      break;
    case DTB_ETYPE_POLYLINE:
      g.poly.Turn();
      SetDtPolyLine(g.poly);
      break;
    default:
      break;
  }
}

int CRoDtbRecord::ValueCmp(const CRoDtbRecord& other, int bAllowReverse, int bNormalize) const {
  Geom a = Read(*this);
  if (other.GetEtype() != a.etype) return 0;
  Geom b = Read(other);
  switch (a.etype) {
    case DTB_ETYPE_POINT:
      return CDtPoint(a.point) == b.point ? 1 : 0;
    case DTB_ETYPE_LINE:
      if (a.line == b.line) return 1;
      if (bAllowReverse == 0) return 0;
      b.line.Turn();
      return a.line == b.line ? 1 : 0;
    case DTB_ETYPE_ARC: {
      if (bNormalize != 0) {
        for (CDtArc* c : {&a.arc, &b.arc})
          if (c->IsCircle(1)) {
            c->flags |= kWhole;
            c->start = 0.0;
            c->end = 360.0;
          }
      }
      if (a.arc == b.arc) return 1;
      if (bAllowReverse == 0) return 0;
      b.arc.flags ^= kClockwise;
      std::swap(b.arc.start, b.arc.end);
      return a.arc == b.arc ? 1 : 0;
    }
    case DTB_ETYPE_ELLIPSE:
      if (bNormalize != 0) {
        WholeWhenNearly(&a.ellipse);
        WholeWhenNearly(&b.ellipse);
      }
      return a.ellipse == b.ellipse ? 1 : 0;
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine& pa = a.poly;
      CDtPolyLine& pb = b.poly;
      if (pa.IsClose() != pb.IsClose()) {
        if (bNormalize == 0) return 0;
        CDtPolyLine& open = pa.IsClose() ? pb : pa;
        CDtPolyLine& closed = pa.IsClose() ? pa : pb;
        DPoint s{}, e{};
        if (open.GetCount() < 1) return 0;
        open.GetPoint(0, &s);
        open.GetPoint(open.GetCount() - 1, &e);
        if (!ZERO(s.x - e.x) || !ZERO(s.y - e.y)) return 0;
        if (closed.SetTipPoint(&s, nullptr) == 0) return 0;
      } else if (pa.IsClose()) {
        DPoint s{};
        if (pa.GetCount() < 1) return pb.GetCount() == 0 ? 1 : 0;
        pa.GetPoint(0, &s);
        if (pa.SetTipPoint(&s, nullptr) == 0 || pb.SetTipPoint(&s, nullptr) == 0) return 0;
      }
      if (pa.GetCount() != pb.GetCount()) return 0;
      if (pa.GetCount() == 0) return 1;
      auto same = [&]() {
        for (int i = 0; i < pa.GetCount(); ++i) {
          DPoint p{}, q{};
          pa.GetPoint(i, &p);
          pb.GetPoint(i, &q);
          if (!(CDtPoint(p) == q)) return false;
        }
        return true;
      };
      if (same()) return 1;
      if (bAllowReverse == 0) return 0;
      pb.Turn();
      return same() ? 1 : 0;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Tangents and crossings

int CRoDtbRecord::GetTipTangentLine(StLine* pStart, StLine* pEnd) const {
  Geom g = Read(*this);
  StLine s{}, e{};
  switch (g.etype) {
    case DTB_ETYPE_LINE: {
      const double a = std::atan2(g.line.end.y - g.line.start.y, g.line.end.x - g.line.start.x) * 180.0 / kPi;
      s = StLine{g.line.start, a};
      e = StLine{g.line.end, a};
      break;
    }
    case DTB_ETYPE_ARC:
      g.arc.GetTangentLine(g.arc.start, &s);
      g.arc.GetTangentLine(g.arc.end, &e);
      break;
    case DTB_ETYPE_ELLIPSE:
      g.ellipse.GetTangentVector(g.ellipse.start, &s.point, &s.angle);
      g.ellipse.GetTangentVector(g.ellipse.end, &e.point, &e.angle);
      break;
    case DTB_ETYPE_POLYLINE: {
      const int n = g.poly.GetCount();
      const int segments = g.poly.IsClose() ? n : n - 1;
      DtLine first{}, last{};
      if (segments < 1 || g.poly.GetDtLine(0, &first) == 0 || g.poly.GetDtLine(segments - 1, &last) == 0) return 0;
      s = StLine{first.start, std::atan2(first.end.y - first.start.y, first.end.x - first.start.x) * 180.0 / kPi};
      e = StLine{last.end, std::atan2(last.end.y - last.start.y, last.end.x - last.start.x) * 180.0 / kPi};
      break;
    }
    default:
      return 0;
  }
  if (pStart != nullptr) *pStart = s;
  if (pEnd != nullptr) *pEnd = e;
  return 1;
}

int CRoDtbRecord::GetTangentPoint(const DPoint* pFrom, DPoint* pAt) const {
  if (pFrom == nullptr) return 0;
  Geom g = Read(*this);
  if (g.etype == DTB_ETYPE_ARC) {
    DPoint out[2]{};
    if (roCalTangentLinePA(pFrom, &g.arc, out) <= 0) return 0;
    if (pAt != nullptr) *pAt = out[0];
    return 1;
  }
  if (g.etype == DTB_ETYPE_ELLIPSE) {
    DPoint at{};
    const int r = g.ellipse.GetTangentLine(pFrom, &at);
    if (pAt != nullptr) *pAt = at;
    return r;
  }
  return 0;
}

int CRoDtbRecord::GetTangentLine(const DPoint* pAt, StLine* pLine) const {
  if (pAt == nullptr) return 0;
  Geom g = Read(*this);
  StLine t{};
  switch (g.etype) {
    case DTB_ETYPE_LINE:
      t = StLine{*pAt, std::atan2(g.line.end.y - g.line.start.y, g.line.end.x - g.line.start.x) * 180.0 / kPi};
      break;
    case DTB_ETYPE_ARC:
      g.arc.GetTangentLine(std::atan2(pAt->y - g.arc.center.y, pAt->x - g.arc.center.x) * 180.0 / kPi, &t);
      break;
    case DTB_ETYPE_ELLIPSE:
      g.ellipse.GetTangentVector(g.ellipse.GetAngle(pAt), &t.point, &t.angle);
      break;
    case DTB_ETYPE_POLYLINE:
      return 1;
    default:
      return 0;
  }
  if (pLine != nullptr) *pLine = t;
  return 1;
}

int CRoDtbRecord::GetCrossPoint(const StLine* pLine, CDPointArray* pPoints) const {
  if (pLine == nullptr || pPoints == nullptr) return -1;
  pPoints->SetSize(4);
  Geom g = Read(*this);
  const CStLine st(pLine);
  DPoint* out = *pPoints;
  int n = 0;
  switch (g.etype) {
    case DTB_ETYPE_LINE: n = st.GetCrossPoint(&g.line, &out[0]); break;
    case DTB_ETYPE_ARC: n = st.GetCrossPoint(&g.arc, &out[0], &out[1]); break;
    case DTB_ETYPE_ELLIPSE: n = st.GetCrossPoint(&g.ellipse, &out[0], &out[1]); break;
    case DTB_ETYPE_POLYLINE: n = g.poly.GetCrossPoint(&pLine->point, pLine->angle, pPoints); break;
    default: return -1;
  }
  if (n < 0) n = 0;
  pPoints->SetSize(n);
  return n;
}

namespace RoDtbRecordQuery_detail {

DRect Bounds(const Geom& g, const CRoDtbRecord& r) {
  DRect b{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  switch (g.etype) {
    case DTB_ETYPE_LINE: roComLmnx(&b, &g.line); break;
    case DTB_ETYPE_ARC: roComAmnx(&b, &g.arc); break;
    case DTB_ETYPE_ELLIPSE: g.ellipse.GetMaxRect(&b); break;
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine pl;
      r.GetDtPolyLine(&pl, &b);
      break;
    }
    default: break;
  }
  return b;
}

}  // namespace RoDtbRecordQuery_detail

int CRoDtbRecord::GetCrossPoint(const CRoDtbRecord& other, CDPointArray* pPoints, int* pKinds) const {
  if (pPoints == nullptr) return -1;
  pPoints->SetSize(4);
  Geom a = Read(*this);
  if (!LineLike(a.etype)) return -1;
  Geom b = Read(other);
  if (!LineLike(b.etype)) {
    pPoints->SetSize(0);
    return 0;
  }
  int scratch[4] = {};
  int* kinds = pKinds == reinterpret_cast<int*>(-1) ? scratch : pKinds;
  int n = 0;
  if (a.etype != DTB_ETYPE_POLYLINE && b.etype != DTB_ETYPE_POLYLINE) {
    DPoint* out = *pPoints;
    const int ka = a.etype, kb = b.etype;
    if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_LINE) n = a.line.GetCrossPoint(&b.line, &out[0], kinds);
    else if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_ARC) n = a.line.GetCrossPoint(&b.arc, &out[0], &out[1], kinds);
    else if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_LINE) n = b.line.GetCrossPoint(&a.arc, &out[0], &out[1], kinds);
    else if (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_ELLIPSE)
      n = CDtLine::GetCrossPointLE(&a.line, &b.ellipse, &out[0], &out[1], kinds);
    else if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_LINE)
      n = CDtLine::GetCrossPointLE(&b.line, &a.ellipse, &out[0], &out[1], kinds);
    else if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_ARC) n = a.arc.GetCrossPoint(&b.arc, out, kinds);
    else if (ka == DTB_ETYPE_ARC && kb == DTB_ETYPE_ELLIPSE) n = a.arc.GetCrossPoint(&b.ellipse, out, kinds);
    else if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_ARC) n = a.ellipse.GetCrossPoint(&b.arc, out, kinds);
    else if (ka == DTB_ETYPE_ELLIPSE && kb == DTB_ETYPE_ELLIPSE) n = a.ellipse.GetCrossPoint(&b.ellipse, out, kinds);
  } else {
    const bool thisPoly = a.etype == DTB_ETYPE_POLYLINE;
    const Geom& poly = thisPoly ? a : b;
    const Geom& with = thisPoly ? b : a;
    DRect pb = Bounds(poly, thisPoly ? *this : other);
    const double tol = roCalErrDistGet();
    pb.minX -= tol;
    pb.minY -= tol;
    pb.maxX += tol;
    pb.maxY += tol;
    const DRect wb = Bounds(with, thisPoly ? other : *this);
    if (roCalRectOutSide(&pb, &wb) != 0) {
      pPoints->SetSize(0);
      return 0;
    }
    CDtPolyLine pl = poly.poly;
    const DtPolyLine& view = pl.GetDtPolyLine();
    int capacity = 0;
    switch (with.etype) {
      case DTB_ETYPE_LINE: capacity = pl.GetCount(); break;
      case DTB_ETYPE_ARC:
      case DTB_ETYPE_ELLIPSE: capacity = 2 * pl.GetCount(); break;
      default: capacity = 2 * std::max(pl.GetCount(), with.poly.GetCount()); break;
    }
    if (capacity < 1) capacity = 1;
    pPoints->SetSize(capacity);
    DPoint* out = *pPoints;
    switch (with.etype) {
      case DTB_ETYPE_LINE: n = roCalCrossPolyLineL(&view, &with.line, out, capacity); break;
      case DTB_ETYPE_ARC: n = roCalCrossPolyLineA(&view, &with.arc, out, capacity); break;
      case DTB_ETYPE_ELLIPSE: n = roCalCrossPolyLineE(&view, &with.ellipse, out, capacity); break;
      default: {
        if (a.poly == b.poly) {
          n = 0;
          break;
        }
        CDtPolyLine other2 = with.poly;
        const DtPolyLine& view2 = other2.GetDtPolyLine();
        CDtPolyLine mine = a.poly;
        const DtPolyLine& mineView = mine.GetDtPolyLine();
        n = roCalCrossPolyLineP(&mineView, thisPoly ? &view2 : &view, out, capacity);
        break;
      }
    }
  }
  if (n < 0) n = 0;
  pPoints->SetSize(n);
  return n;
}

int CRoDtbRecord::GetCrossPoint(const CRoDtbRecord& other, CDPointArray* pPoints, CWordArray& kinds) const {
  kinds.RemoveAll();
  std::vector<int> scratch(size_t(4) + 2 * size_t(std::max(GetPolyLineCount(), other.GetPolyLineCount()) + 2));
  const int n = GetCrossPoint(other, pPoints, scratch.data());
  if (n < 1) return n;
  const bool poly = GetEtype() == DTB_ETYPE_POLYLINE || other.GetEtype() == DTB_ETYPE_POLYLINE;
  for (int i = 0; i < n; ++i) kinds.Add(poly ? WORD(1) : WORD(scratch[size_t(i)] & 0xFFFF));
  return n;
}

int CRoDtbRecord::CheckCrossSub(const CRoDtbRecord& a, const CStLine& onA, const CRoDtbRecord& b, const CStLine& onB) {
  Geom ga = Read(a), gb = Read(b);
  auto centre = [](const Geom& g) { return g.etype == DTB_ETYPE_ARC ? g.arc.center : g.ellipse.center; };
  const bool bCurve = gb.etype == DTB_ETYPE_ARC || gb.etype == DTB_ETYPE_ELLIPSE;
  if (ga.etype == DTB_ETYPE_LINE && bCurve) {
    const DPoint c = centre(gb);
    return onA.Position(&c);
  }
  if (ga.etype == DTB_ETYPE_ARC && gb.etype == DTB_ETYPE_LINE) return -onB.Position(&ga.arc.center);
  if (ga.etype == DTB_ETYPE_ARC && gb.etype == DTB_ETYPE_ARC) {
    if (CDtPoint(ga.arc.center) == gb.arc.center) return 0;
    const int sb = onA.Position(&gb.arc.center);
    const int sa = onA.Position(&ga.arc.center);
    if (sa != sb) return sb;
    return gb.arc.radius > ga.arc.radius ? -sb : sb;
  }
  return 0;
}

int CRoDtbRecord::CheckCross(const CRoDtbRecord& first, const DPoint* pFirst, const CRoDtbRecord& second,
                             const DPoint* pSecond) const {
  DPoint p1{}, p2{};
  if (pFirst != nullptr) {
    p1 = *pFirst;
  } else if (first.GetTipPoint(nullptr, &p1) == 0) {
    return -1;
  }
  if (pSecond != nullptr) {
    p2 = *pSecond;
  } else if (second.GetTipPoint(&p2, nullptr) == 0) {
    return -1;
  }
  StLine t1{}, t2{}, dummy{};
  first.GetTipTangentLine(&dummy, &t1);
  second.GetTipTangentLine(&t2, &dummy);
  StLine c1{}, c2{};
  GetTangentLine(&p1, &c1);
  if (CDtPoint(p1) == p2)
    c2 = c1;
  else
    GetTangentLine(&p2, &c2);
  const CStLine sc1(&c1), sc2(&c2), st1(&t1), st2(&t2);
  int s1 = 0, s2 = 0;
  if (!sc1.IsParallel(t1.angle, 0)) {
    const double d = roCaAngleSub(c1.angle, t1.angle);
    s1 = d > 0 ? 1 : -1;
  } else {
    s1 = CheckCrossSub(*this, sc1, first, st1);
  }
  if (!sc2.IsParallel(t2.angle, 0)) {
    const double d = roCaAngleSub(c2.angle, t2.angle);
    s2 = d < 0 ? 1 : -1;
  } else {
    s2 = CheckCrossSub(*this, sc2, second, st2);
  }
  return s1 * s2;
}
