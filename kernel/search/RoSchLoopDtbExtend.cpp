// Moving an end of an element to a point, cutting source polylines and
// ordering points along a polyline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "geometry/StLine.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchLoopDtbUtil.h"

using namespace schloop_util;
namespace RoSchLoopDtbExtend_detail {}
using namespace RoSchLoopDtbExtend_detail;

namespace RoSchLoopDtbExtend_detail {

// A closed polyline restarted at p (on it) and opened there: p is both its
// start and its end.
CDtPolyLine OpenAt(const CDtPolyLine& closed, const DPoint& p) {
  CDtPolyLine out(closed);
  out.SetTipPoint(&p, nullptr);
  DPoint s{}, last{};
  out.GetPoint(0, &s);
  out.GetPoint(out.GetCount() - 1, &last);
  out.SetClose(0);
  // Restarting may already have closed the ring with the point itself.
  if (s.x != last.x || s.y != last.y) out.AddPoint(&s);
  return out;
}

CDtPolyLine Reversed(const CDtPolyLine& p) {
  CDtPolyLine out(p);
  out.Turn();
  return out;
}

int ExtendLine(const CRoSchLoopDtb& self, const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec) {
  DtLine l{};
  rec->GetDtLine(&l);
  const DPoint s = l.start, e = l.end;
  const double dx = e.x - s.x, dy = e.y - s.y, sq = dx * dx + dy * dy;
  DPoint f = s;
  if (sq > 1e-8) {
    const double t = ((pt->x - s.x) * dx + (pt->y - s.y) * dy) / sq;
    f = DPoint{s.x + t * dx, s.y + t * dy};
  }
  if (roCalOnlinCore(&s, &e, &f) != 0 && (self.GetCondition() & SCHLOOP_EXTEND) == 0) return -2;
  if (dir != nullptr) {
    DtLine out{};
    if (!roDfdrLine(&l, &out, &f, dir)) return -1;
    rec->SetDtLine(&out);
    return 0;
  }
  if (self.IsZERO(f.x - s.x) && self.IsZERO(f.y - s.y)) return -2;
  if (std::fabs(roCaAngleSub(SlAngle(s, f), SlAngle(s, e))) > 90.0) return -2;
  l.end = f;
  rec->SetDtLine(&l);
  return 0;
}

// Whether a closed curve with radii r1, r2 turned by rot degrees, walked
// counterclockwise from f at parameter t, leaves f towards dir.
bool LeavesTowards(double t, double r1, double r2, double rot, const DPoint& f, const DPoint& dir) {
  const double x = -r1 * sind(t), y = r2 * cosd(t);
  const double tx = x * cosd(rot) - y * sind(rot), ty = x * sind(rot) + y * cosd(rot);
  return tx * (dir.x - f.x) + ty * (dir.y - f.y) >= 0;
}

int ExtendArc(const CRoSchLoopDtb& self, const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec) {
  DtArc a{};
  rec->GetDtArc(&a);
  const double at = SlAngle(a.center, *pt);
  const DPoint f = CDtArc(a).GetPoint(at);
  const bool extend = (self.GetCondition() & SCHLOOP_EXTEND) != 0;
  const bool full = (a.flags & DTARC_FULL) != 0;
  if (!extend && !full && !roCalOnArc(&a, &f)) return -2;
  if (dir != nullptr) {
    DtArc out{};
    if (full) {
      // Round from f the way that leaves towards dir.
      out = a;
      const bool cw = !LeavesTowards(at, 1, 1, 0, f, *dir);
      out.flags = static_cast<uint16_t>(cw ? out.flags | DTARC_CW : out.flags & ~DTARC_CW);
      out.start = at;
      out.end = at + (cw ? -360.0 : 360.0);
    } else if (!roDfdrArc(&a, &out, &f, dir)) {
      return -1;
    }
    rec->SetDtArc(&out);
    return 0;
  }
  const bool first = self.GetStartPointFlag() == 0 && SameRecord(*rec, self.GetFirstRecord());
  if (first) {
    if (roCalArcIsCircle(&a)) {
      a.flags |= DTARC_FULL;
      a.start = at;
      a.end = at + 360.0;
      rec->SetDtArc(&a);
    }
    return 0;
  }
  if (full) {
    a.start = a.end = at;
    roCalArcAngle360(&a.start, &a.end);
    if (ZEROANGLE(a.end - a.start, a.radius)) a.end = a.start + 360.0;
    a.flags &= static_cast<uint16_t>(~DTARC_FULL);
    rec->SetDtArc(&a);
    return 0;
  }
  DPoint s{};
  CDtArc(a).GetTipPoint(&s, nullptr);
  if (SlSame(s, f)) {
    if (!extend) return -2;
    a.start = at;
    a.end = at + ((a.flags & DTARC_CW) != 0 ? -360.0 : 360.0);
    rec->SetDtArc(&a);
    return 0;
  }
  CDtArc arc(a);
  arc.SetTipPoint(nullptr, &f);
  rec->SetDtArc(&arc);
  return 0;
}

int ExtendEllipse(const CRoSchLoopDtb& self, const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec) {
  DtEllipse e{};
  rec->GetDtEllipse(&e);
  CDtEllipse ell(e);
  DPoint f{};
  double d = 0;
  {
    CDtEllipse whole(e);
    whole.flags |= DTARC_FULL;
    whole.Perln(pt, &f, &d);
  }
  const bool extend = (self.GetCondition() & SCHLOOP_EXTEND) != 0;
  const bool full = (e.flags & DTARC_FULL) != 0;
  if (!extend && !full && !ell.IsOnLine(&f)) return -2;
  double t = 0;
  roCalElpDeg(&e, &f, &t);
  if (dir != nullptr) {
    DtEllipse out{};
    if (full) {
      out = e;
      const bool cw = !LeavesTowards(t, e.radius1, e.radius2, e.rotation, f, *dir);
      out.flags = static_cast<uint16_t>(cw ? out.flags | DTARC_CW : out.flags & ~DTARC_CW);
      out.start = t;
      out.end = t + (cw ? -360.0 : 360.0);
    } else if (!roDfdrEllipse(&e, &out, &f, dir)) {
      return -1;
    }
    rec->SetDtEllipse(&out);
    return 0;
  }
  const bool first = self.GetStartPointFlag() == 0 && SameRecord(*rec, self.GetFirstRecord());
  if (first) {
    if (full) {
      e.start = t;
      e.end = t + 360.0;
      rec->SetDtEllipse(&e);
    }
    return 0;
  }
  if (full) {
    e.start = t;
    e.end = t + 360.0;
    e.flags &= static_cast<uint16_t>(~DTARC_FULL);
    rec->SetDtEllipse(&e);
    return 0;
  }
  DPoint s{};
  ell.GetTipPoint(&s, nullptr);
  if (SlSame(s, f)) {
    if (!extend) return -2;
    e.start = t;
    e.end = t + ((e.flags & DTARC_CW) != 0 ? -360.0 : 360.0);
    rec->SetDtEllipse(&e);
    return 0;
  }
  e.end = t;
  rec->SetDtEllipse(&e);
  return 0;
}

int ExtendPolyLine(const CRoSchLoopDtb& self, const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec) {
  CDtPolyLine pl;
  rec->GetDtPolyLine(&pl);
  if (pl.GetCount() < 2) return -2;
  DPoint end{};
  if (self.GetStartPointFlag() == 0 && SameRecord(*rec, self.GetFirstRecord()) && !pl.IsClose() &&
      pl.GetTipPoint(nullptr, &end) && SlSame(end, self.GetFirstPoint())) {
    pl.DelPoint(pl.GetCount() - 1);
    pl.SetClose(1);
  }
  DPoint f{};
  double d = 0;
  pl.Perln(pt, &f, &d);
  if (dir != nullptr) {
    CDtPolyLine forward, backward;
    if (pl.IsClose()) {
      forward = OpenAt(pl, f);
      backward = Reversed(forward);
    } else {
      CDtPolyLine before, after;
      if (!pl.Divide(&f, &before, &after)) return -1;
      forward = after;
      backward = Reversed(before);
    }
    const bool fw = forward.GetCount() >= 2 && !forward.IsZeroLength();
    const bool bw = backward.GetCount() >= 2 && !backward.IsZeroLength();
    if (!fw && !bw) return -1;
    // The side taken is the piece that passes nearer to the direction point.
    const double df = fw ? forward.GetDistance(dir) : 1e300;
    const double db = bw ? backward.GetDistance(dir) : 1e300;
    rec->SetDtPolyLine(df <= db ? forward : backward);
    return 0;
  }
  if (pl.IsClose()) {
    CDtPolyLine opened = OpenAt(pl, f);
    rec->SetDtPolyLine(opened);
    return 0;
  }
  DPoint s{}, e{};
  pl.GetTipPoint(&s, &e);
  if (SlSame(f, s) || SlSame(f, e)) {
    if (SlSame(f, s)) pl.Turn();
    rec->SetDtPolyLine(pl);
    return 0;
  }
  const int n = pl.GetCount();
  DtLine last{};
  pl.GetDtLine(n - 2, &last);
  DPoint foot{};
  CDtLine(last).Perln(pt, &foot, nullptr);
  pl.SetPoint(n - 1, &foot);
  rec->SetDtPolyLine(pl);
  return 0;
}

// Distance of p along the polyline, 0 when it is not on it.
double AlongPoly(const CDtPolyLine& poly, const DPoint& p) {
  CDPointArray one;
  one.Add(p);
  _tagSortInfo info{};
  return CRoSchLoopDtb::SortByPolyLine(poly, &one, &info) ? info.distance : 0.0;
}

}  // namespace RoSchLoopDtbExtend_detail

int CRoSchLoopDtb::ExtendPointToElem(const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec) {
  if (pt == nullptr || rec == nullptr) return -5;
  if (rec->IsLineType()) return ExtendLine(*this, pt, dir, rec);
  if (rec->IsArcType()) return ExtendArc(*this, pt, dir, rec);
  if (rec->IsEllipseType()) return ExtendEllipse(*this, pt, dir, rec);
  if (rec->IsPolyLineType()) return ExtendPolyLine(*this, pt, dir, rec);
  return -5;
}

int CRoSchLoopDtb::DfdrPolyLine(const CDtPolyLine& src, CDtPolyLine* out, const DPoint* a, const DPoint* b) const {
  if (out == nullptr || a == nullptr || b == nullptr || src.GetCount() < 2) return 0;
  DtLine seg{};
  double d = 0;
  if (src.FindNearLine(b, 0, &d, &seg) < 0) return 0;
  const DPoint r = seg.end;
  if (src.IsClose()) {
    *out = OpenAt(src, *a);
    const double along = AlongPoly(*out, r);
    if (out->GetLength() - along < along) out->Turn();
    return 1;
  }
  DPoint s{}, e{};
  src.GetTipPoint(&s, &e);
  if (SlSame(*a, s)) {
    *out = src;
    return 1;
  }
  if (SlSame(*a, e)) {
    *out = Reversed(src);
    return 1;
  }
  const double dr = AlongPoly(src, r), da = AlongPoly(src, *a);
  CDtPolyLine before, after;
  if (!src.Divide(a, &before, &after)) return 0;
  if (da <= dr) {
    *out = after;
  } else if (before.GetCount() < 2 && after.GetCount() > 1) {
    *out = after;
  } else {
    *out = Reversed(before);
  }
  return 1;
}

int CRoSchLoopDtb::SortByPolyLine(const CDtPolyLine& poly, CDPointArray* pts, _tagSortInfo* info) {
  if (pts == nullptr || info == nullptr) return 0;
  std::vector<DPoint> left;
  for (INT_PTR i = 0; i < pts->GetSize(); ++i) left.push_back(pts->GetAt(i));
  int k = 0;
  double run = 0;
  const int segs = poly.GetCount() - 1 + (poly.IsClose() ? 1 : 0);
  for (int i = 0; i < segs && !left.empty(); ++i) {
    DtLine seg{};
    if (!poly.GetDtLine(i, &seg)) continue;
    const CDtLine line(seg);
    for (auto it = left.begin(); it != left.end();) {
      if (line.IsOnLine(&*it, 0)) {
        info[k++] = _tagSortInfo{*it, run + SlDist(seg.start, *it)};
        it = left.erase(it);
      } else {
        ++it;
      }
    }
    run += SlDist(seg.start, seg.end);
  }
  std::stable_sort(info, info + k,
                   [](const _tagSortInfo& a, const _tagSortInfo& b) { return a.distance < b.distance; });
  for (int i = 0; i < k; ++i) pts->SetAt(i, info[i].point);
  return k > 0 ? 1 : 0;
}

int CRoSchLoopDtb::LoopElemCheckExtendEnable(const DPoint* pt, CDtPolyLine* poly, CDtLine* line, CDPointArray* pts) {
  if (poly == nullptr || line == nullptr || pts == nullptr || poly->GetCount() < 2) return 0;
  pts->RemoveAll();
  if (pt != nullptr && SlDist(line->end, *pt) < SlDist(line->start, *pt)) line->Turn();
  const int n = poly->GetCount();
  DtLine last{};
  poly->GetDtLine(n - 2, &last);
  DPoint end = last.end;
  bool haveX = false;
  DPoint x{};
  if ((poly->GetCondition() & 0x4) == 0 && roCalIns2lCore(&last.start, &last.end, &line->start, &line->end, &x) != 2 &&
      !SlSame(x, end) && !SlSame(x, line->start) && CStLine(&last.start, SlAngle(last.start, last.end)).PosFB(&x) > 0 &&
      SlDist(last.start, x) > SlDist(last.start, end))
    haveX = true;
  CDPointArray cross;
  poly->GetCrossPoint(&line->start, SlAngle(line->start, line->end), &cross);
  const CStLine ray(&line->start, SlAngle(line->start, line->end));
  std::vector<DPoint> ahead;
  for (INT_PTR i = 0; i < cross.GetSize(); ++i) {
    const DPoint q = cross[i];
    if (SlSame(q, line->start) || ray.PosFB(&q) < 0) continue;
    ahead.push_back(q);
  }
  std::sort(ahead.begin(), ahead.end(),
            [&](const DPoint& a, const DPoint& b) { return SlDist(line->start, a) < SlDist(line->start, b); });
  if (!haveX && ahead.empty()) return 0;
  DPoint j{};
  if (!haveX) {
    j = ahead.front();
    poly->SetPoint(n - 1, &j);
  } else if (!ahead.empty() && SlDist(line->start, ahead.front()) < SlDist(line->start, x)) {
    j = ahead.front();
    poly->SetPoint(n - 1, &j);
  } else {
    j = x;
    poly->SetPoint(n - 1, &j);
  }
  pts->Add(j);
  return static_cast<int>(pts->GetSize());
}
