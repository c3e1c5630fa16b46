// Crossings and distances of one element with segments, arcs, elliptic arcs,
// infinite lines and other elements. Rectangles are taken side by side
// (bottom, right, top, left), polylines segment by segment.
#include <algorithm>
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "geometry/StLine.h"

namespace RoElemCross_detail {

// The distance of an element that has nothing to measure (a polyline of
// fewer than two points): the connecting segment is then left alone.
constexpr double kNoDistance = 1.7e308;

// Points written into a caller's buffer of known room; points beyond it are
// dropped, never written.
struct Sink {
  DPoint* out;
  int room;
  int n = 0;
  void Put(const DPoint& p) {
    if (n < room) out[n++] = p;
  }
  void Put(const DPoint* p, int k) {
    for (int i = 0; i < k; ++i) Put(p[i]);
  }
  bool Full() const { return n >= room; }
};

int SideCount(const CRoElem& e) { return e.IsRect() ? 4 : e.IsPolyLine() ? e.m_PolyLine.GetCount() : 0; }

// Segment i of a rectangle or polyline element; false past the last.
bool Side(const CRoElem& e, int i, DtLine* l) {
  if (e.IsRect()) return i < 4 && e.m_Rect.GetDtLine(i, l) != 0;
  return e.m_PolyLine.GetDtLine(i, l) != 0;
}

// A point already among the first n of pts (within the tolerance).
bool Seen(const DPoint* pts, int n, const DPoint& p) {
  for (int i = 0; i < n; ++i)
    if (CDtPoint::Compare(&pts[i], &p)) return true;
  return false;
}

double Min(double best, double d, const DtLine& seg, DtLine* bestSeg) {
  if (d >= 0 && (best < 0 || d < best)) {
    *bestSeg = seg;
    return d;
  }
  return best;
}

// The smallest distance over the sides of a rectangle or polyline element,
// measured by f(side, &segment); -1 when none measures.
template <class F>
double MinOverSides(const CRoElem& e, DtLine* seg, F f) {
  double d = -1;
  DtLine side{};
  for (int i = 0; Side(e, i, &side); ++i) {
    DtLine si{};
    d = Min(d, f(side, &si), si, seg);
  }
  return d;
}

}  // namespace RoElemCross_detail

using RoElemCross_detail::kNoDistance;
using RoElemCross_detail::MinOverSides;
using RoElemCross_detail::Side;
using RoElemCross_detail::SideCount;
using RoElemCross_detail::Sink;

// ---------------------------------------------------------------------------
// Crossings on both elements

int CRoElem::GetCrossPoint(const DtLine* l, DPoint* out, int* info) const {
  const DtLine seg = *l;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetCrossPoint(&seg, out, info) ? 1 : 0;
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      return CDtLine::GetCrossPointLA(&seg, &a, &out[0], &out[1], info);
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      return CDtLine::GetCrossPointLE(&seg, &e, &out[0], &out[1], info);
    }
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      Sink sink{out, kCrossSegment};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && !sink.Full(); ++i) {
        DPoint p{0, 0};
        if (roCalIns2l(&side, &seg, &p) == 0) sink.Put(p);
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPoint(const DtArc* a, DPoint* out, int* info) const {
  DtArc arc = *a;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetCrossPoint(&arc, &out[0], &out[1], info);
    case ROELEM_ARC: return m_Arc.GetCrossPoint(&arc, out, info);
    case ROELEM_ELLIPSE: return m_Ellipse.GetCrossPoint(&arc, out, info);
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      const int stopAt = IsRect() ? kCrossCurve : 4;
      Sink sink{out, kCrossCurve};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && sink.n < stopAt; ++i) {
        DPoint pts[2]{};
        int n = 0;
        roCalInslc(&side, &arc, pts, &n);
        sink.Put(pts, std::min(n, 2));
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPoint(const DtEllipse* e, DPoint* out, int* info) const {
  DtEllipse ell = *e;
  switch (m_nType) {
    case ROELEM_LINE: return CDtLine::GetCrossPointLE(&m_Line, &ell, &out[0], &out[1], info);
    case ROELEM_ARC: return m_Arc.GetCrossPoint(&ell, out, info);
    case ROELEM_ELLIPSE: return m_Ellipse.GetCrossPoint(&ell, out, info);
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      const int stopAt = IsRect() ? kCrossCurve : 4;
      Sink sink{out, kCrossCurve};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && sink.n < stopAt; ++i) {
        DPoint pts[2]{};
        int n = CDtLine::GetCrossPointLE(&side, &ell, &pts[0], &pts[1], nullptr);
        sink.Put(pts, std::min(n, 2));
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPoint(const StLine* l, DPoint* out) const {
  const CStLine line(l);
  switch (m_nType) {
    case ROELEM_LINE: return line.GetCrossPoint(&m_Line, out);
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      return line.GetCrossPoint(&a, &out[0], &out[1]);
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      return line.GetCrossPoint(&e, &out[0], &out[1]);
    }
    case ROELEM_POLYLINE: {
      DtLine side{};
      for (int i = 0; Side(*this, i, &side); ++i)
        if (line.GetCrossPoint(&side, out)) return 1;
      return 0;
    }
    case ROELEM_RECT: {
      // Each border point once: a corner met on two sides counts once.
      Sink sink{out, kCrossSegment};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side); ++i) {
        DPoint p{0, 0};
        if (line.GetCrossPoint(&side, &p) && !RoElemCross_detail::Seen(out, sink.n, p)) sink.Put(p);
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPoint(const CRoElem& other, DPoint* out, int* info, int capacity) const {
  Sink sink{out, capacity};
  DPoint scratch[kCrossCurve]{};
  switch (other.m_nType) {
    case ROELEM_LINE: sink.Put(scratch, GetCrossPoint(&other.m_Line, scratch, info)); break;
    case ROELEM_ARC: {
      DtArc a = other.m_Arc.GetDt();
      sink.Put(scratch, GetCrossPoint(&a, scratch, info));
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = other.m_Ellipse.GetDt();
      sink.Put(scratch, GetCrossPoint(&e, scratch, info));
      break;
    }
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      // A rectangle's sides each add what they find; a polyline's segments
      // add until four points are held.
      const int stopAt = other.IsRect() ? capacity : std::min(capacity, 4);
      DtLine side{};
      for (int i = 0; Side(other, i, &side) && sink.n < stopAt; ++i) {
        const int n = GetCrossPoint(&side, scratch);
        for (int k = 0; k < n && sink.n < stopAt; ++k) sink.Put(scratch[k]);
      }
      break;
    }
    default: break;
  }
  return sink.n;
}

int CRoElem::GetCrossPoint(const CRoElem& other, CDPointArray* out) const {
  out->RemoveAll();
  if (IsPolyLine()) {
    switch (other.m_nType) {
      case ROELEM_LINE: m_PolyLine.GetCrossPoint(&other.m_Line, out); break;
      case ROELEM_ARC: {
        DtArc a = other.m_Arc.GetDt();
        m_PolyLine.GetCrossPoint(&a, out);
        break;
      }
      case ROELEM_ELLIPSE: {
        DtEllipse e = other.m_Ellipse.GetDt();
        m_PolyLine.GetCrossPoint(&e, out);
        break;
      }
      case ROELEM_POLYLINE: m_PolyLine.GetCrossPoint(other.m_PolyLine, out); break;
      case ROELEM_RECT: {
        CDPointArray part;
        DtLine side{};
        for (int i = 0; Side(other, i, &side); ++i) {
          m_PolyLine.GetCrossPoint(&side, &part);
          out->Append(part);
        }
        break;
      }
      default: break;
    }
    return static_cast<int>(out->GetSize());
  }
  DPoint scratch[kCrossCurve]{};
  switch (other.m_nType) {
    case ROELEM_LINE: out->Append(scratch, GetCrossPoint(&other.m_Line, scratch)); break;
    case ROELEM_ARC: {
      DtArc a = other.m_Arc.GetDt();
      out->Append(scratch, GetCrossPoint(&a, scratch));
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = other.m_Ellipse.GetDt();
      out->Append(scratch, GetCrossPoint(&e, scratch));
      break;
    }
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      DtLine side{};
      for (int i = 0; Side(other, i, &side); ++i) out->Append(scratch, GetCrossPoint(&side, scratch));
      break;
    }
    default: break;
  }
  return static_cast<int>(out->GetSize());
}

// ---------------------------------------------------------------------------
// Crossings of carriers

int CRoElem::GetCrossPointEx(const DtLine* l, DPoint* out) const {
  const DtLine seg = *l;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetCrossPointEx(&seg, out);
    case ROELEM_ARC: return m_Arc.GetCrossPointEx(&seg, out);
    case ROELEM_ELLIPSE: return m_Ellipse.GetCrossPointEx(&seg, out);
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      Sink sink{out, kCrossSegment};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && !sink.Full(); ++i) {
        DPoint p{0, 0};
        if (CDtLine(side).GetCrossPointEx(&seg, &p)) sink.Put(p);
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPointEx(const DtArc* a, DPoint* out) const {
  DtArc arc = *a;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetCrossPointEx(&arc, &out[0], &out[1]);
    case ROELEM_ARC: {
      DtArc me = m_Arc.GetDt();
      DPoint pts[2]{};
      const int n = std::min(roCalCross2Circle(&me, &arc, pts), 2);
      for (int i = 0; i < n; ++i) out[i] = pts[i];
      return n;
    }
    case ROELEM_ELLIPSE: return m_Ellipse.GetCrossPointEx(&arc, out);
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      const int stopAt = IsRect() ? kCrossCurve : 4;
      Sink sink{out, kCrossCurve};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && sink.n < stopAt; ++i) {
        DPoint pts[2]{};
        sink.Put(pts, std::min(roCalCrossLC(&side, &arc, pts), 2));
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPointEx(const DtEllipse* e, DPoint* out) const {
  DtEllipse ell = *e;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetCrossPointEx(&ell, &out[0], &out[1]);
    case ROELEM_ARC: return m_Arc.GetCrossPointEx(&ell, out);
    case ROELEM_ELLIPSE: return m_Ellipse.GetCrossPointEx(&ell, out);
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      const int stopAt = IsRect() ? kCrossCurve : 4;
      Sink sink{out, kCrossCurve};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side) && sink.n < stopAt; ++i) {
        DPoint pts[2]{};
        sink.Put(pts, std::min(CDtLine(side).GetCrossPointEx(&ell, &pts[0], &pts[1]), 2));
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPointEx(const StLine* l, DPoint* out) const {
  const CStLine line(l);
  switch (m_nType) {
    case ROELEM_LINE: return line.GetCrossPointEx(&m_Line, out);
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      return line.GetCrossPointEx(&a, &out[0], &out[1]);
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      return line.GetCrossPointEx(&e, &out[0], &out[1]);
    }
    case ROELEM_POLYLINE: {
      DtLine side{};
      for (int i = 0; Side(*this, i, &side); ++i)
        if (line.GetCrossPointEx(&side, out)) return 1;
      return 0;
    }
    case ROELEM_RECT: {
      // The carriers of the four sides; a corner met twice counts once.
      Sink sink{out, kCrossSegment};
      DtLine side{};
      for (int i = 0; Side(*this, i, &side); ++i) {
        DPoint p{0, 0};
        if (line.GetCrossPointEx(&side, &p) && !RoElemCross_detail::Seen(out, sink.n, p)) sink.Put(p);
      }
      return sink.n;
    }
    default: return 0;
  }
}

int CRoElem::GetCrossPointEx(const CRoElem& other, DPoint* out, int capacity) const {
  Sink sink{out, capacity};
  DPoint scratch[kCrossCurve]{};
  switch (other.m_nType) {
    case ROELEM_LINE: sink.Put(scratch, GetCrossPointEx(&other.m_Line, scratch)); break;
    case ROELEM_ARC: {
      DtArc a = other.m_Arc.GetDt();
      sink.Put(scratch, GetCrossPointEx(&a, scratch));
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = other.m_Ellipse.GetDt();
      sink.Put(scratch, GetCrossPointEx(&e, scratch));
      break;
    }
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      const int stopAt = other.IsRect() ? capacity : std::min(capacity, 4);
      DtLine side{};
      for (int i = 0; Side(other, i, &side) && sink.n < stopAt; ++i) {
        const int n = GetCrossPointEx(&side, scratch);
        for (int k = 0; k < n && sink.n < stopAt; ++k) sink.Put(scratch[k]);
      }
      break;
    }
    default: break;
  }
  return sink.n;
}

int CRoElem::GetCrossPointEx(const CRoElem& other, CDPointArray* out) const {
  out->RemoveAll();
  DPoint scratch[kCrossCurve]{};
  switch (other.m_nType) {
    case ROELEM_LINE: out->Append(scratch, GetCrossPointEx(&other.m_Line, scratch)); break;
    case ROELEM_ARC: {
      DtArc a = other.m_Arc.GetDt();
      out->Append(scratch, GetCrossPointEx(&a, scratch));
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = other.m_Ellipse.GetDt();
      out->Append(scratch, GetCrossPointEx(&e, scratch));
      break;
    }
    case ROELEM_RECT:
    case ROELEM_POLYLINE: {
      DtLine side{};
      for (int i = 0; Side(other, i, &side); ++i) out->Append(scratch, GetCrossPointEx(&side, scratch));
      break;
    }
    default: break;
  }
  return static_cast<int>(out->GetSize());
}

// ---------------------------------------------------------------------------
// Distances

double CRoElem::GetDistance(const DPoint* p, DtLine* nearest) const {
  double d = -1;
  DtLine seg{};
  switch (m_nType) {
    case ROELEM_POINT:
      d = CDtPoint::GetDistance(&m_Point, p);
      seg = DtLine{m_Point, *p};
      break;
    case ROELEM_LINE: roMesDistPL(p, &m_Line, &d, &seg); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      roMesDistPC(p, &a, &d, &seg);
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      roMesDistEP(&e, p, &d, &seg);
      break;
    }
    case ROELEM_POLYLINE: d = m_PolyLine.GetDistance(p, &seg); break;
    case ROELEM_RECT:
      d = MinOverSides(*this, &seg, [p](const DtLine& side, DtLine* si) {
        double di = -1;
        roMesDistPL(p, &side, &di, si);
        return di;
      });
      break;
    default: return -1;
  }
  if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
  return d;
}

double CRoElem::GetDistance(const DtLine* l, DtLine* nearest) const {
  const DtLine line = *l;
  double d = -1;
  DtLine seg{};
  switch (m_nType) {
    case ROELEM_POINT: roMesDistPL(&m_Point, &line, &d, &seg); break;
    case ROELEM_LINE: roMesDistLL(&m_Line, &line, &d, &seg); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      roMesDistLC(&line, &a, &d, &seg);
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      roMesDistEL(&e, &line, &d, &seg);
      break;
    }
    case ROELEM_POLYLINE: d = m_PolyLine.GetDistance(&line, &seg); break;
    case ROELEM_RECT:
      d = MinOverSides(*this, &seg, [&line](const DtLine& side, DtLine* si) {
        double di = -1;
        roMesDistLL(&side, &line, &di, si);
        return di;
      });
      break;
    default: return -1;
  }
  if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
  return d;
}

double CRoElem::GetDistance(const DtArc* a, DtLine* nearest) const {
  const DtArc arc = *a;
  double d = -1;
  DtLine seg{};
  switch (m_nType) {
    case ROELEM_POINT: roMesDistPC(&m_Point, &arc, &d, &seg); break;
    case ROELEM_LINE: roMesDistLC(&m_Line, &arc, &d, &seg); break;
    case ROELEM_ARC: {
      DtArc me = m_Arc.GetDt();
      roMesDistCC(&me, &arc, &d, &seg);
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      roMesDistEC(&e, &arc, &d, &seg);
      break;
    }
    case ROELEM_POLYLINE: d = m_PolyLine.GetDistance(&arc, &seg); break;
    case ROELEM_RECT:
      d = MinOverSides(*this, &seg, [&arc](const DtLine& side, DtLine* si) {
        double di = -1;
        roMesDistLC(&side, &arc, &di, si);
        return di;
      });
      break;
    default: return -1;
  }
  if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
  return d;
}

double CRoElem::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  const DtEllipse ell = *e;
  double d = -1;
  DtLine seg{};
  switch (m_nType) {
    case ROELEM_POINT: roMesDistEP(&ell, &m_Point, &d, &seg); break;
    case ROELEM_LINE: roMesDistEL(&ell, &m_Line, &d, &seg); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      roMesDistEC(&ell, &a, &d, &seg);
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse me = m_Ellipse.GetDt();
      roMesDistEE(&me, &ell, &d, &seg);
      break;
    }
    case ROELEM_POLYLINE: d = m_PolyLine.GetDistance(&ell, &seg); break;
    case ROELEM_RECT:
      d = MinOverSides(*this, &seg, [&ell](const DtLine& side, DtLine* si) {
        double di = -1;
        roMesDistEL(&ell, &side, &di, si);
        return di;
      });
      break;
    default: return -1;
  }
  if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
  return d;
}

double CRoElem::GetDistance(const CDtPolyLine& poly, DtLine* nearest) const {
  double d = -1;
  DtLine seg{};
  switch (m_nType) {
    case ROELEM_POINT: d = poly.GetDistance(&m_Point, &seg); break;
    case ROELEM_LINE: d = poly.GetDistance(&m_Line, &seg); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc.GetDt();
      d = poly.GetDistance(&a, &seg);
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse.GetDt();
      d = poly.GetDistance(&e, &seg);
      break;
    }
    case ROELEM_POLYLINE: d = m_PolyLine.GetDistance(poly, &seg); break;
    case ROELEM_RECT:
      d = MinOverSides(*this, &seg, [&poly](const DtLine& side, DtLine* si) { return poly.GetDistance(&side, si); });
      break;
    default: return -1;
  }
  if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
  return d;
}

double CRoElem::GetDistance(const CRoElem& other, DtLine* nearest) const {
  switch (other.m_nType) {
    case ROELEM_POINT: return GetDistance(&other.m_Point, nearest);
    case ROELEM_LINE: return GetDistance(&other.m_Line, nearest);
    case ROELEM_ARC: {
      DtArc a = other.m_Arc.GetDt();
      return GetDistance(&a, nearest);
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = other.m_Ellipse.GetDt();
      return GetDistance(&e, nearest);
    }
    case ROELEM_POLYLINE: return GetDistance(other.m_PolyLine, nearest);
    case ROELEM_RECT: {
      if (IsEmpty()) return -1;
      DtLine seg{};
      const double d =
          MinOverSides(other, &seg, [this](const DtLine& side, DtLine* si) { return GetDistance(&side, si); });
      if (nearest && d >= 0 && d < kNoDistance) *nearest = seg;
      return d;
    }
    default: return -1;
  }
}
