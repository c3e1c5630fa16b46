// Element chain: perimeter, area, centroid, second moments and product of
// inertia of the region a closed chain bounds, in one walk. Straight edges
// add the triangle they form with the origin; arcs are cut into pieces that
// add their chord's triangle and, signed by the inside test, the circular
// segment between chord and arc; ellipses are taken as fine chord polygons.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace RoElemArrayAnalysis_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

void Zero(AreaMoments* m) { *m = AreaMoments{0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The triangle of the origin and the edge; the edge's length when counted.
void AddEdge(AreaMoments* m, const DPoint& p0, const DPoint& p1, bool countLength) {
  const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  if (countLength) m->length += std::hypot(x1 - x0, y1 - y0);
  const double a = (x1 * y0 - x0 * y1) / 2;
  m->area += a;
  m->momentX += (y0 + y1) * a / 3;
  m->momentY += (x0 + x1) * a / 3;
  m->inertiaX += (y0 * y0 + y0 * y1 + y1 * y1) * a / 6;
  m->inertiaY += (x0 * x0 + x0 * x1 + x1 * x1) * a / 6;
  m->product += (x0 * y0 + x1 * y1 + (x0 * y1 + x1 * y0) / 2) * a / 6;
}

// The circular segment between a piece's chord and its arc: area, centroid
// and moments about the drawing axes.
struct Segment {
  double area;
  DPoint centroid;
  double xx, yy, xy;
};

// from and to: the piece's angles in degrees, either order.
Segment SegmentOf(const DPoint& c, double r, double from, double to) {
  const double lo = from < to ? from : to;
  const double halfDeg = std::fabs(to - from) / 2;
  const double al = halfDeg * kRad;
  const double s = std::sin(al), co = std::cos(al);
  const double w2 = 2 * al - std::sin(2 * al);  // 2 (alpha - s c)
  const double w = w2 / 2;
  const double beta = (lo + halfDeg) * kRad;
  Segment g{};
  g.area = r * r * w;
  const double k = ZEROANGLE(halfDeg, r) || w2 == 0 ? 0.0 : 4 * r * s * s * s / (3 * w2);
  g.centroid = DPoint{c.x + k * std::cos(beta), c.y + k * std::sin(beta)};
  double iu = 0, iv = 0;
  if (w != 0) {
    const double r4 = r * r * r * r;
    const double s3 = s * s * s;
    iu = r4 * ((2 * s3 * co / w + 1) * w2 / 8 - (8.0 / 9.0) * s3 * s3 / w2);
    iv = r4 * (w2 / 8 - s3 * w2 * co / (12 * w));
  }
  const double cb = std::cos(beta), sb = std::sin(beta);
  const double gx = g.centroid.x, gy = g.centroid.y;
  g.xx = iu * cb * cb + iv * sb * sb + g.area * gx * gx;
  g.yy = iu * sb * sb + iv * cb * cb + g.area * gy * gy;
  g.xy = (iu - iv) * sb * cb + g.area * gx * gy;
  return g;
}

// The centre of what the elements cover, without filling the chain's cache.
DPoint ExtentCentre(const CRoElemArray& chain) {
  DRect box{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  CRoElem e;
  bool any = false;
  for (int i = 0; i < chain.GetCount(); ++i)
    if (chain.GetElem(i, &e) && e.GetMaxRect(&box)) any = true;
  if (!any || box.minX > box.maxX || box.minY > box.maxY) return DPoint{0, 0};
  return DPoint{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
}

struct Walk {
  // The chain whose inside signs the arcs' segments.
  const CRoElemArray* chain;
  AreaMoments poly;
  AreaMoments seg;

  void Arc(const DtArc& arc) {
    const DPoint c = arc.center;
    const double r = arc.radius;
    double a0 = 0, a1 = 0;
    roCalArcAngleCCW(&arc, &a0, &a1);
    const double span = std::fabs(a1 - a0);
    poly.length += 2 * r * kPi * span / 360;
    // The piece: half a degree, smaller where the segment's centroid would
    // lie a unit or more off the circle (very large radii).
    double d = span < 0.5 ? span / 2 : 0.5;
    const double tolAngle = EPD(r);
    for (;;) {
      const Segment g = SegmentOf(c, r, a0, a0 + d);
      const double off = std::fabs(r - std::hypot(g.centroid.x - c.x, g.centroid.y - c.y));
      if (!(off >= 1.0)) break;
      d /= 2;
      if (std::fabs(d) < tolAngle) {
        d = span / 4;
        break;
      }
    }
    if (std::fabs(d) < roCalErrDistGet()) return;
    const bool cw = (arc.flags & DTARC_CW) != 0;
    const double step = cw ? -d : d;
    if (ZEROANGLE(step, r)) return;
    const double far = cw ? a0 : a1;
    const double sliver = r >= 1e-8 ? std::asin(1e-8 / r) / kRad : 1e-8;
    double f = cw ? a1 : a0;
    double sign = 0;
    for (bool last = false; !last;) {
      double n = f + step;
      if (cw ? n <= far : n >= far) {
        n = far;
        last = true;
      }
      if (std::fabs(n - f) < sliver) break;
      const DPoint pf{c.x + r * std::cos(f * kRad), c.y + r * std::sin(f * kRad)};
      const DPoint pn{c.x + r * std::cos(n * kRad), c.y + r * std::sin(n * kRad)};
      AddEdge(&poly, pf, pn, false);
      const Segment g = SegmentOf(c, r, f, n);
      if (sign == 0) sign = chain->IsInSide(&g.centroid) ? 1.0 : -1.0;
      seg.area += sign * g.area;
      seg.momentX += sign * g.area * g.centroid.y;
      seg.momentY += sign * g.area * g.centroid.x;
      seg.inertiaX += sign * g.yy;
      seg.inertiaY += sign * g.xx;
      seg.product += sign * g.xy;
      f = n;
    }
  }

  void Ellipse(const DtEllipse& el) {
    double a0 = 0, a1 = 0;
    roCalElpArcAngleCCW(&el, &a0, &a1);
    const double span = a1 - a0;
    const double r1 = el.radius1;
    int n = static_cast<int>(100 * span);
    double step = n > 0 ? span / n : 0;
    if (n > 0 && ZEROANGLE(step, r1)) {
      n = static_cast<int>(span);
      step = n > 0 ? span / n : 0;
      if (n <= 0 || ZEROANGLE(step, r1)) {
        n = 4;
        step = std::fabs(span) / 4;
      }
    }
    if (n <= 0) return;  // a span below a hundredth of a degree
    const bool cw = (el.flags & DTARC_CW) != 0;
    const double start = cw ? a1 : a0;
    if (cw) step = -step;
    DPoint prev{0, 0};
    roCalElpCdEx(&el, start, &prev);
    for (int i = 1; i <= n; ++i) {
      DPoint p{0, 0};
      roCalElpCdEx(&el, start + i * step, &p);
      AddEdge(&poly, prev, p, true);
      prev = p;
    }
  }
};

}  // namespace RoElemArrayAnalysis_detail

void CRoElemArray::AnalizeLoop(AreaMoments* m) const {
  using namespace RoElemArrayAnalysis_detail;
  // The inside test trusts the closed flag: a chain whose ends meet but that
  // was never marked closed is taken as closed, so that its arcs' segments
  // are signed by the region they bound.
  CRoElemArray marked;
  const CRoElemArray* signs = this;
  if (!IsClose()) {
    marked = *this;
    if (marked.CheckClose(0)) signs = &marked;
  }
  Walk w{signs, {}, {}};
  Zero(&w.poly);
  Zero(&w.seg);
  CRoElem e;
  DtLine edge{};
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &e)) continue;
    switch (e.GetType()) {
      case ROELEM_LINE: {
        const DtLine l = e.m_Line;
        AddEdge(&w.poly, l.start, l.end, true);
        break;
      }
      case ROELEM_ARC: w.Arc(e.m_Arc.GetDt()); break;
      case ROELEM_RECT:
        for (int k = 0; k < 4 && e.m_Rect.GetDtLine(k, &edge); ++k) AddEdge(&w.poly, edge.start, edge.end, true);
        break;
      case ROELEM_ELLIPSE: w.Ellipse(e.m_Ellipse.GetDt()); break;
      case ROELEM_POLYLINE:
        // A closed polyline yields its closing edge last.
        for (int k = 0; k <= e.m_PolyLine.GetCount() && e.m_PolyLine.GetDtLine(k, &edge); ++k)
          AddEdge(&w.poly, edge.start, edge.end, true);
        break;
      default: break;  // a point
    }
  }
  // The polygon part counts positive whichever way the chain runs.
  if (w.poly.area < 0) {
    w.poly.area = -w.poly.area;
    w.poly.momentX = -w.poly.momentX;
    w.poly.momentY = -w.poly.momentY;
    w.poly.inertiaX = -w.poly.inertiaX;
    w.poly.inertiaY = -w.poly.inertiaY;
    w.poly.product = -w.poly.product;
  }
  m->length += w.poly.length + w.seg.length;
  m->area = w.poly.area + w.seg.area;
  m->momentX = w.poly.momentX + w.seg.momentX;
  m->momentY = w.poly.momentY + w.seg.momentY;
  m->inertiaX = w.poly.inertiaX + w.seg.inertiaX;
  m->inertiaY = w.poly.inertiaY + w.seg.inertiaY;
  m->product = w.poly.product + w.seg.product;
}

int CRoElemArray::Analize(double* length, double* area, DPoint* centroid, DPoint* moment, double* product) const {
  AreaMoments m;
  RoElemArrayAnalysis_detail::Zero(&m);
  AnalizeLoop(&m);
  if (length) *length = m.length;
  if (area) *area = m.area;
  if (centroid) {
    // A region thinner than the tolerance on average has no centroid of its
    // own: the centre of what the chain covers stands in for it.
    if (std::fabs(m.area) <= roCalErrDistGet() * m.length)
      *centroid = RoElemArrayAnalysis_detail::ExtentCentre(*this);
    else
      *centroid = DPoint{m.momentY / m.area, m.momentX / m.area};
  }
  if (moment) *moment = DPoint{m.inertiaX, m.inertiaY};
  if (product) *product = m.product;
  return 1;
}
