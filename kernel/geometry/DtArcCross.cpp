// Arc crossings with segments, arcs and ellipses; distances to every kind.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtPolyLine.h"

namespace DtArcCross_detail {

DtArc Full(DtArc a) {
  a.flags = static_cast<uint16_t>(a.flags | DTARC_FULL);
  return a;
}

DtEllipse Full(DtEllipse e) {
  e.flags = static_cast<uint16_t>(e.flags | DTARC_FULL);
  return e;
}

}  // namespace DtArcCross_detail

int CDtArc::GetCrossPoint(const DtArc* other, DPoint* pts, int* fl) const {
  using DtArcCross_detail::Full;
  DtArc a = GetDt(), b = *other;
  DPoint found[2]{};
  int n = 0;
  if (!fl) {
    roCalIns2c(&a, &b, found, &n);
  } else {
    const DtArc fa = Full(a), fb = Full(b);
    roCalIns2c(&fa, &fb, found, &n);
  }
  if (n > 2) n = 2;
  for (int i = 0; i < n; ++i) {
    pts[i] = found[i];
    if (fl) fl[i] = (roCalOnArc(&a, &found[i]) && roCalOnArc(&b, &found[i])) ? 1 : 0;
  }
  return n;
}

int CDtArc::GetCrossPoint(const DtEllipse* e, DPoint* pts, int* fl) const {
  using DtArcCross_detail::Full;
  DtArc a = GetDt();
  DtEllipse el = *e;
  DPoint found[4]{};
  int n = 0;
  int ok = 0;
  if (!fl) {
    ok = roCalInsce(&a, &el, found, &n);
  } else {
    const DtArc fa = Full(a);
    const DtEllipse fe = Full(el);
    ok = roCalInsce(&fa, &fe, found, &n);
  }
  if (!ok || n < 0) return 0;
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) {
    pts[i] = found[i];
    if (fl) fl[i] = (roCalOnArc(&a, &found[i]) && roCalOnelp(&el, &found[i])) ? 1 : 0;
  }
  return n;
}

int CDtArc::GetCrossPointEx(const DtLine* l, DPoint* pts) const {
  const DPoint c = center, s = l->start, e = l->end;
  DPoint p1{0, 0}, p2{0, 0};
  int n = 0;
  if (roCalCrossLCCore(&s, &e, &c, radius, &p1, &p2, &n) != 0) return 0;
  if (n > 0) pts[0] = p1;
  if (n > 1) pts[1] = p2;
  return n > 2 ? 2 : n;
}

int CDtArc::GetCrossPointEx(const DtArc* a, DPoint* pts) const {
  DtArc me = GetDt(), o = *a;
  DPoint found[2]{};
  const int n = roCalCross2Circle(&me, &o, found);
  for (int i = 0; i < n && i < 2; ++i) pts[i] = found[i];
  return n > 2 ? 2 : n;
}

int CDtArc::GetCrossPointEx(const DtEllipse* e, DPoint* pts) const {
  using DtArcCross_detail::Full;
  const DtArc fa = Full(GetDt());
  const DtEllipse fe = Full(*e);
  DPoint found[4]{};
  int n = 0;
  if (!roCalInsce(&fa, &fe, found, &n) || n < 0) return 0;
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) pts[i] = found[i];
  return n;
}

double CDtArc::GetDistance(const DtArc* other, DtLine* nearest) const {
  DtArc a = GetDt(), b = *other;
  double d = 0;
  roMesDistCC(&a, &b, &d, nearest);
  return d;
}

double CDtArc::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  DtArc a = GetDt();
  DtEllipse el = *e;
  double d = 0;
  roMesDistEC(&el, &a, &d, nearest);
  return d;
}

double CDtArc::GetDistance(const CDtPolyLine& poly, DtLine* nearest) const {
  DtArc a = GetDt();
  double best = -1;
  DtLine bestSeg{};
  DtLine seg{};
  for (int i = 0; poly.GetDtLine(i, &seg); ++i) {
    double d = 0;
    DtLine m{};
    roMesDistLC(&seg, &a, &d, &m);
    if (best < 0 || d < best) {
      best = d;
      bestSeg = m;
    }
  }
  if (best >= 0 && nearest) *nearest = bestSeg;
  return best;
}
