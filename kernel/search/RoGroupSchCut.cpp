// CRoGroupSch: the cut selection. What crosses the boundary of a rectangle,
// polygon or circle is divided at its crossing points and the pieces on the
// kept side enter the selection as records linked to their source; nodes
// enter as copies with their cut children inside. The drawing is not
// changed. Each element is cut against the shape taken into the units of
// its own layer (shape x scale of the call's layer / scale of its layer).
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"
#include "search/RoGroupSch.h"

namespace RoGroupSchCut_detail {

constexpr double GckPi = 3.14159265358979323846;
constexpr DWORD GckCondWhole = 0x400000;
constexpr const char* GckUnknownDim = "BaseModule::Dimension::UnKnown";

double GcTol() { return roCalErrDistGet(); }
double GcDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool GcSame(const DPoint& a, const DPoint& b) { return GcDist(a, b) < GcTol(); }
double GcNorm360(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Points closer than the error distance to an earlier one are dropped.
void GcMerge(std::vector<DPoint>* v) {
  std::vector<DPoint> out;
  for (const DPoint& p : *v)
    if (std::none_of(out.begin(), out.end(), [&](const DPoint& q) { return GcSame(p, q); })) out.push_back(p);
  *v = out;
}

bool GcOnSegment(const DtLine& l, const DPoint& p) { return roCalOnlinCore(&l.start, &l.end, &p) == 0; }

// ---- Shapes as boundaries

// The edges of a closed shape given by points (rectangle or polygon).
std::vector<DtLine> GcEdges(const std::vector<DPoint>& pts) {
  std::vector<DtLine> e;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const DtLine l{pts[i], pts[(i + 1) % n]};
    if (!GcSame(l.start, l.end)) e.push_back(l);
  }
  return e;
}

std::vector<DPoint> GcRectPoints(const DRect& r) {
  return {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
}

std::vector<DPoint> GcPolyPoints(const DtPolyLine& p) {
  std::vector<DPoint> v(p.points, p.points + p.count);
  if (v.size() > 1 && GcSame(v.front(), v.back())) v.pop_back();
  return v;
}

// The angle of a point on an arc, and on an ellipse its parameter.
double GcAngleOn(const DtArc& a, const DPoint& p) { return atan2d(p.y - a.center.y, p.x - a.center.x); }
double GcParamOn(const DtEllipse& e, const DPoint& p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = cosd(e.rotation), s = sind(e.rotation);
  return atan2d((-dx * s + dy * c) / e.radius2, (dx * c + dy * s) / e.radius1);
}

// How far an angle lies from the start in the curve's turning direction.
double GcTurn(double start, double angle, bool cw) { return cw ? GcNorm360(start - angle) : GcNorm360(angle - start); }
double GcSweep(double start, double end, bool cw, bool full) {
  if (full) return 360.0;
  const double w = GcTurn(start, end, cw);
  return w <= 0 ? 360.0 : w;
}

// Where a curve from start to end is cut at the given positions: the positions ordered in the turning
// direction, between the ends; a full curve runs from the first cut round to it again.
std::vector<double> GcCutPositions(std::vector<double> cuts, double start, double end, bool cw, bool full) {
  const double origin = full ? cuts.front() : start;
  std::sort(cuts.begin(), cuts.end(),
            [&](double x, double y) { return GcTurn(origin, x, cw) < GcTurn(origin, y, cw); });
  std::vector<double> at;
  if (!full) at.push_back(start);
  at.insert(at.end(), cuts.begin(), cuts.end());
  at.push_back(full ? cuts.front() : end);
  return at;
}

bool GcArcFull(const DtArc& a) { return (a.flags & DTARC_FULL) || CDtArc(a).IsCircle(1); }
bool GcEllipseFull(const DtEllipse& e) {
  if (e.flags & DTARC_FULL) return true;
  const double r = std::max(e.radius1, e.radius2);
  const double tolAngle = r < GcTol() ? 1e-6 : std::asin(std::min(1.0, GcTol() / r)) * 180.0 / GckPi;
  double w = std::fabs(e.end - e.start);
  return w > 360.0 - tolAngle;
}

// 1 when the angle lies inside the arc's range, away from its ends.
bool GcInside(double start, double end, bool cw, bool full, double angle, double tolAngle) {
  if (full) return true;
  const double u = GcTurn(start, angle, cw);
  return u > tolAngle && u < GcSweep(start, end, cw, false) - tolAngle;
}

// Crossings of a segment with the curves of a record; tangents give none,
// points at the element's own ends are not counted.
void GcSegmentCross(const DtLine& edge, const DtbRecord* rec, std::vector<DPoint>* out) {
  switch (rec->etype) {
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;
      DPoint x;
      if (roCalIns2l(&edge, &l, &x) == 0 && !GcSame(x, l.start) && !GcSame(x, l.end)) out->push_back(x);
      break;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      DPoint pts[2];
      const int n = roCalCrossLC(&edge, &a, pts);
      if (n != 2) break;
      const bool full = GcArcFull(a);
      const double tolAngle = a.radius > 0 ? GcTol() / a.radius * 180.0 / GckPi : 0;
      for (const DPoint& p : pts)
        if (GcOnSegment(edge, p) && GcInside(a.start, a.end, a.flags & DTARC_CW, full, GcAngleOn(a, p), tolAngle))
          out->push_back(p);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      DPoint pts[2];
      int n = 0;
      if (!roCalInsleExt(&edge, &e, pts, &n) || n != 2) break;
      const bool full = GcEllipseFull(e);
      const double r = std::max(e.radius1, e.radius2);
      const double tolAngle = r > 0 ? GcTol() / r * 180.0 / GckPi : 0;
      for (const DPoint& p : pts)
        if (GcOnSegment(edge, p) && GcInside(e.start, e.end, e.flags & DTARC_CW, full, GcParamOn(e, p), tolAngle))
          out->push_back(p);
      break;
    }
    default: break;
  }
}

// Which side of the line a point lies on: -1, 0 (on it) or 1.
int GcSide(const DtLine& l, const DPoint& p) {
  const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  const double len = std::hypot(dx, dy);
  const double c = (dx * (p.y - l.start.y) - dy * (p.x - l.start.x)) / (len > 0 ? len : 1);
  return c > GcTol() ? 1 : c < -GcTol() ? -1 : 0;
}

// Crossings of an edge with a polyline: a crossing at a vertex counts only
// where the polyline passes the edge's line there.
void GcPolyEdgeCross(const DtLine& edge, const DtPolyLine& pl, std::vector<DPoint>* out) {
  const bool closed = (pl.flags & DTPOLY_CLOSED) != 0;
  const int n = pl.count;
  const int segs = closed ? n : n - 1;
  for (int k = 0; k < segs; ++k) {
    const DtLine s{pl.points[k], pl.points[(k + 1) % n]};
    DPoint x;
    if (roCalIns2l(&edge, &s, &x) != 0) continue;
    int v = -1;
    if (GcSame(x, s.start))
      v = k;
    else if (GcSame(x, s.end))
      v = (k + 1) % n;
    if (v < 0) {
      out->push_back(x);
      continue;
    }
    if (!closed && (v == 0 || v == n - 1)) continue;
    int before = 0, after = 0;
    for (int i = 1; i < n && before == 0; ++i) {
      const int j = v - i;
      if (j < 0 && !closed) break;
      before = GcSide(edge, pl.points[(j + n) % n]);
    }
    for (int i = 1; i < n && after == 0; ++i) {
      const int j = v + i;
      if (j >= n && !closed) break;
      after = GcSide(edge, pl.points[j % n]);
    }
    if (before != 0 && after != 0 && before != after) out->push_back(pl.points[v]);
  }
}

bool GcRectInside(const DRect& r, const DPoint& p) { return CDtRect::PointMap(&r, p.x, p.y) == 0; }
// Strictly inside: a point on the polygon's border is not.
bool GcPolyInside(const DtPolyLine& pl, const DPoint& p) {
  for (int i = 0; i < pl.count; ++i) {
    const DtLine e{pl.points[i], pl.points[(i + 1) % pl.count]};
    DPoint foot{};
    double d = 0;
    roCalPerlnCore(&e.start, &e.end, &p, &foot, &d);
    if (GcOnSegment(e, foot) && GcDist(foot, p) < GcTol()) return false;
  }
  CDtPolyLine c;
  c.SetDt(pl.points, pl.count, 1);
  return c.IsInSide(&p) == 1;
}
bool GcCircleInside(const DtCircle& c, const DPoint& p) { return GcDist(p, c.center) <= c.radius + GcTol(); }

// The tools of one cut: the crossing points and the inside test.
struct GcShape {
  int kind;  // 0 rectangle, 1 polygon, 2 circle
  const void* data;
  int Cross(const DtbRecord* rec, CDPointArray* out) const {
    switch (kind) {
      case 0: return CRoGroupSch::GetCrossPointRect(static_cast<const DRect*>(data), rec, out);
      case 1: return CRoGroupSch::GetCrossPointPolygon(static_cast<const DtPolyLine*>(data), rec, out);
      default: return CRoGroupSch::GetCrossPointCircle(static_cast<const DtCircle*>(data), rec, out);
    }
  }
  bool In(const DPoint& p) const {
    switch (kind) {
      case 0: return GcRectInside(*static_cast<const DRect*>(data), p);
      case 1: return GcPolyInside(*static_cast<const DtPolyLine*>(data), p);
      default: return GcCircleInside(*static_cast<const DtCircle*>(data), p);
    }
  }
};

// The shape of the call taken into the units of a layer whose scale is s,
// the call's layer having scale c. Non-uniform scales turn a circle into an
// ellipse; its radius then follows the smaller ratio, as the search does.
struct GcScaledShape {
  DRect rect{};
  std::vector<DPoint> pts;
  DtPolyLine poly{};
  DtCircle circle{};
  GcShape shape{};
  GcScaledShape(int kind, const void* data, DPoint c, DPoint s) {
    const DPoint k{c.x / s.x, c.y / s.y};
    shape.kind = kind;
    if (kind == 0) {
      const DRect& r = *static_cast<const DRect*>(data);
      rect = DRect{r.minX * k.x, r.minY * k.y, r.maxX * k.x, r.maxY * k.y};
      shape.data = &rect;
    } else if (kind == 1) {
      const DtPolyLine& p = *static_cast<const DtPolyLine*>(data);
      for (int i = 0; i < p.count; ++i) pts.push_back(DPoint{p.points[i].x * k.x, p.points[i].y * k.y});
      poly = DtPolyLine{p.count, pts.data(), uint16_t(p.flags | DTPOLY_CLOSED)};
      shape.data = &poly;
    } else {
      const DtCircle& cc = *static_cast<const DtCircle*>(data);
      circle = DtCircle{DPoint{cc.center.x * k.x, cc.center.y * k.y}, cc.radius * std::min(k.x, k.y)};
      shape.data = &circle;
    }
  }
};

DPoint GcLayerScale(CRoFig* fig, int layer) {
  CRoLayerCtrl* lc = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (lc == nullptr) return DPoint{1, 1};
  if (layer == -1) layer = lc->GetActive();
  if (layer < 0 || layer == 0xFFFF) return DPoint{1, 1};
  const DPoint s = lc->GetScale(layer);
  return DPoint{s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

DPoint GcRecordScale(CRoFig* fig, const CRoDtbRecord& rec) {
  if (rec.IsNoLayScale()) return DPoint{1, 1};
  return GcLayerScale(fig, rec.GetLayNo());
}

// ---- Pieces

// Writes a kept piece with the source's tips where it keeps the source's ends.
int GcWritePiece(CRoDtbRecord& piece, const DPoint& s, const DPoint& e, const CRoDtbRecord& src, const DPoint& srcS,
                 const DPoint& srcE, int tips, int tipe, CRoWorkDtb* target) {
  piece.SetTips(GcSame(s, srcS) ? tips : 0);
  piece.SetTipe(GcSame(e, srcE) ? tipe : 0);
  const int dtb = src.GetDtb() != nullptr ? src.GetDtb()->GetDtbNo() : -1;
  return target->Write(piece, dtb, int(src.GetElemNo()), 0);
}

// The position of a point along a polyline: segment index plus fraction.
double GcPolyParam(const std::vector<DPoint>& v, const DPoint& p) {
  double best = 1e300, param = 0;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const DPoint a = v[i], b = v[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double d = std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
    if (d < best - GcTol() * 1e-3) {
      best = d;
      param = double(i) + t;
    }
  }
  return param;
}

DPoint GcPolyAt(const std::vector<DPoint>& v, double s) {
  const size_t i = std::min(size_t(std::floor(s)), v.size() - 2);
  const double t = s - double(i);
  return DPoint{v[i].x + t * (v[i + 1].x - v[i].x), v[i].y + t * (v[i + 1].y - v[i].y)};
}

// The vertices of an open polyline between two positions.
std::vector<DPoint> GcPolyPiece(const std::vector<DPoint>& v, double a, double b) {
  std::vector<DPoint> out{GcPolyAt(v, a)};
  for (size_t i = 0; i < v.size(); ++i)
    if (double(i) > a && double(i) < b && !GcSame(v[i], out.back())) out.push_back(v[i]);
  const DPoint e = GcPolyAt(v, b);
  if (!GcSame(e, out.back()) || out.size() == 1) out.push_back(e);
  return out;
}

}  // namespace RoGroupSchCut_detail

using namespace RoGroupSchCut_detail;

// ---------------------------------------------------------------------------
// Crossing points

int CRoGroupSch::GetCrossPointRect(const DRect* pRect, const DtbRecord* pRec, CDPointArray* pOut) {
  if (pRect == nullptr || pRec == nullptr || pOut == nullptr) return 0;
  std::vector<DPoint> v;
  const std::vector<DtLine> edges = GcEdges(GcRectPoints(*pRect));
  if (pRec->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine pl = roDtbRecPolyLine(pRec);
    if (pl.count < 2 || pl.points == nullptr) return 0;
    DRect b = pRec->kind.poly.bounds;
    b = DRect{b.minX - GcTol(), b.minY - GcTol(), b.maxX + GcTol(), b.maxY + GcTol()};
    for (const DtLine& e : edges) {
      if (CDtRect::PointMap(&b, e.start.x, e.start.y) & CDtRect::PointMap(&b, e.end.x, e.end.y)) continue;
      GcPolyEdgeCross(e, pl, &v);
    }
  } else {
    for (const DtLine& e : edges) GcSegmentCross(e, pRec, &v);
  }
  GcMerge(&v);
  for (const DPoint& p : v) pOut->Add(p);
  return int(v.size());
}

namespace RoGroupSchCut_detail {

// The record's own start and end (none for closed curves).
void GcDropEnds(const DtbRecord* rec, std::vector<DPoint>* v) {
  CRoDtbRecord r(*rec);
  DPoint s{}, e{};
  if (!r.GetTipPoint(&s, &e)) return;
  if (rec->etype == DTB_ETYPE_POLYLINE && (rec->kind.poly.poly.flags & DTPOLY_CLOSED)) return;
  if (rec->etype == DTB_ETYPE_ARC) {
    const DtArc a = rec->kind.arc.arc;
    if (GcArcFull(a)) return;
  }
  if (rec->etype == DTB_ETYPE_ELLIPSE) {
    const DtEllipse e = rec->kind.ellipse.ellipse;
    if (GcEllipseFull(e)) return;
  }
  v->erase(std::remove_if(v->begin(), v->end(), [&](const DPoint& p) { return GcSame(p, s) || GcSame(p, e); }),
           v->end());
}

}  // namespace RoGroupSchCut_detail

int CRoGroupSch::GetCrossPointPolygon(const DtPolyLine* pPoly, const DtbRecord* pRec, CDPointArray* pOut) {
  if (pPoly == nullptr || pRec == nullptr || pOut == nullptr) return 0;
  std::vector<DPoint> v;
  const std::vector<DtLine> edges = GcEdges(GcPolyPoints(*pPoly));
  if (pRec->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine pl = roDtbRecPolyLine(pRec);
    if (pl.count < 2 || pl.points == nullptr) return 0;
    for (const DtLine& e : edges) GcPolyEdgeCross(e, pl, &v);
  } else {
    for (const DtLine& e : edges) GcSegmentCross(e, pRec, &v);
  }
  GcMerge(&v);
  GcDropEnds(pRec, &v);
  for (const DPoint& p : v) pOut->Add(p);
  return int(v.size());
}

int CRoGroupSch::GetCrossPointCircle(const DtCircle* pCircle, const DtbRecord* pRec, CDPointArray* pOut) {
  if (pCircle == nullptr || pRec == nullptr || pOut == nullptr) return 0;
  const DtArc c{pCircle->center, pCircle->radius, 0, 360, DTARC_FULL};
  std::vector<DPoint> v;
  auto segment = [&](const DtLine& l) {
    DPoint pts[2];
    if (roCalCrossLC(&l, &c, pts) != 2) return;
    for (const DPoint& p : pts)
      if (GcOnSegment(l, p)) v.push_back(p);
  };
  switch (pRec->etype) {
    case DTB_ETYPE_LINE: {
      const DtLine l = pRec->kind.line.line;
      segment(l);
      break;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      DPoint pts[2];
      int n = 0;
      if (roCalIns2c(&c, &a, pts, &n) && n == 2) {
        const double tolAngle = a.radius > 0 ? GcTol() / a.radius * 180.0 / GckPi : 0;
        for (const DPoint& p : pts)
          if (GcInside(a.start, a.end, a.flags & DTARC_CW, GcArcFull(a), GcAngleOn(a, p), tolAngle)) v.push_back(p);
      }
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = pRec->kind.ellipse.ellipse;
      DPoint pts[4];
      int n = 0;
      if (roCalInsce(&c, &e, pts, &n) && n >= 2) {
        const double r = std::max(e.radius1, e.radius2);
        const double tolAngle = r > 0 ? GcTol() / r * 180.0 / GckPi : 0;
        for (int i = 0; i < n && i < 4; ++i)
          if (GcInside(e.start, e.end, e.flags & DTARC_CW, GcEllipseFull(e), GcParamOn(e, pts[i]), tolAngle))
            v.push_back(pts[i]);
      }
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(pRec);
      if (pl.count < 2 || pl.points == nullptr) return 0;
      const int segs = (pl.flags & DTPOLY_CLOSED) ? pl.count : pl.count - 1;
      for (int k = 0; k < segs; ++k) segment(DtLine{pl.points[k], pl.points[(k + 1) % pl.count]});
      break;
    }
    default: break;
  }
  GcMerge(&v);
  GcDropEnds(pRec, &v);
  for (const DPoint& p : v) pOut->Add(p);
  return int(v.size());
}

// ---------------------------------------------------------------------------
// Cutting one element

int CRoGroupSch::CutElemWrite(const DRect* pRect, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside) {
  return CutElemWriteAny(0, pRect, rec, pTarget, bOutside);
}
int CRoGroupSch::CutElemWrite(const DtPolyLine* pPoly, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside) {
  return CutElemWriteAny(1, pPoly, rec, pTarget, bOutside);
}
int CRoGroupSch::CutElemWrite(const DtCircle* pCircle, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside) {
  return CutElemWriteAny(2, pCircle, rec, pTarget, bOutside);
}

int CRoGroupSch::CutElemWriteAny(int kind, const void* data, const CRoDtbRecord& rec, CRoWorkDtb* pTarget,
                                 int bOutside) {
  if (data == nullptr || pTarget == nullptr) return 0;
  const GcShape shape{kind, data};
  const int srcDtb = rec.GetDtb() != nullptr ? rec.GetDtb()->GetDtbNo() : -1;
  auto whole = [&]() {
    CRoDtbRecord copy(rec);
    return pTarget->Write(copy, srcDtb, int(rec.GetElemNo()), 0) >= 1 ? 1 : 0;
  };
  CDPointArray found;
  if (shape.Cross(rec.GetDtbRecordPtr(), &found) == 0) return whole();
  std::vector<DPoint> pts;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) pts.push_back(found.GetAt(i));
  const int tips = rec.GetTips(), tipe = rec.GetTipe();
  DPoint srcS{}, srcE{};
  rec.GetTipPoint(&srcS, &srcE);
  const bool keepIn = bOutside == 0;
  auto keep = [&](const DPoint& test) { return shape.In(test) == keepIn; };
  auto put = [&](CRoDtbRecord& piece, const DPoint& s, const DPoint& e, const DPoint& test) {
    if (!keep(test)) return;
    GcWritePiece(piece, s, e, rec, srcS, srcE, tips, tipe, pTarget);
  };
  switch (rec.GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      rec.GetDtLine(&l);
      const DPoint d{l.end.x - l.start.x, l.end.y - l.start.y};
      std::sort(pts.begin(), pts.end(), [&](const DPoint& a, const DPoint& b) {
        return (a.x - l.start.x) * d.x + (a.y - l.start.y) * d.y < (b.x - l.start.x) * d.x + (b.y - l.start.y) * d.y;
      });
      std::vector<DPoint> at{l.start};
      at.insert(at.end(), pts.begin(), pts.end());
      at.push_back(l.end);
      for (size_t i = 0; i + 1 < at.size(); ++i) {
        CRoDtbRecord piece(rec);
        const DtLine p{at[i], at[i + 1]};
        piece.SetDtLine(&p);
        put(piece, p.start, p.end, DPoint{(p.start.x + p.end.x) / 2, (p.start.y + p.end.y) / 2});
      }
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      rec.GetDtArc(&a);
      if (a.flags & DTARC_AREA) return whole();
      const bool cw = (a.flags & DTARC_CW) != 0, full = GcArcFull(a);
      std::vector<double> ang;
      for (const DPoint& p : pts) ang.push_back(GcAngleOn(a, p));
      const std::vector<double> at = GcCutPositions(ang, a.start, a.end, cw, full);
      for (size_t i = 0; i + 1 < at.size(); ++i) {
        DtArc p = a;
        p.flags &= uint16_t(~DTARC_FULL);
        p.start = at[i];
        p.end = at[i + 1];
        const double mid = cw ? at[i] - GcSweep(at[i], at[i + 1], true, false) / 2
                              : at[i] + GcSweep(at[i], at[i + 1], false, false) / 2;
        CRoDtbRecord piece(rec);
        piece.SetDtArc(&p);
        const CDtArc c(p);
        put(piece, c.GetPoint(p.start), c.GetPoint(p.end), c.GetPoint(mid));
      }
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      rec.GetDtEllipse(&e);
      if (e.flags & DTARC_AREA) return whole();
      const bool cw = (e.flags & DTARC_CW) != 0, full = GcEllipseFull(e);
      std::vector<double> par;
      for (const DPoint& p : pts) par.push_back(GcParamOn(e, p));
      const std::vector<double> at = GcCutPositions(par, e.start, e.end, cw, full);
      for (size_t i = 0; i + 1 < at.size(); ++i) {
        DtEllipse p = e;
        p.flags &= uint16_t(~DTARC_FULL);
        p.start = at[i];
        p.end = at[i + 1];
        const double w = GcSweep(at[i], at[i + 1], cw, false);
        if (!cw && p.end <= p.start) p.end += 360.0;
        if (cw && p.end >= p.start) p.end -= 360.0;
        DPoint s{}, t{}, m{};
        roCalElpCdEx(&p, p.start, &s);
        roCalElpCdEx(&p, p.end, &t);
        roCalElpCdEx(&p, cw ? p.start - w / 2 : p.start + w / 2, &m);
        CRoDtbRecord piece(rec);
        piece.SetDtEllipse(&p);
        put(piece, s, t, m);
      }
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl{};
      rec.GetDtPolyLine(&pl, nullptr);
      if (pl.flags & DTPOLY_AREA) return whole();
      std::vector<DPoint> v(pl.points, pl.points + pl.count);
      if (pl.flags & DTPOLY_CLOSED) {
        // Opened at the first crossing point: from there round to it again.
        if (!GcSame(v.front(), v.back())) v.push_back(v.front());
        const DPoint p0 = pts.front();
        const double s0 = GcPolyParam(v, p0);
        std::vector<DPoint> ring = GcPolyPiece(v, s0, double(v.size() - 1));
        const std::vector<DPoint> rest = GcPolyPiece(v, 0, s0);
        // Opened at the first vertex the loop already runs round whole.
        if (s0 > 1e-12) ring.insert(ring.end(), rest.begin() + 1, rest.end());
        if (ring.size() < 2) return 0;
        v = ring;
        pts.erase(pts.begin());
      }
      std::vector<double> at{0};
      for (const DPoint& p : pts) at.push_back(GcPolyParam(v, p));
      std::sort(at.begin() + 1, at.end());
      at.push_back(double(v.size() - 1));
      for (size_t i = 0; i + 1 < at.size(); ++i) {
        if (at[i + 1] - at[i] <= 0) continue;
        const std::vector<DPoint> q = GcPolyPiece(v, at[i], at[i + 1]);
        if (q.size() < 2) continue;
        CRoDtbRecord piece(rec);
        DtPolyLine p{int(q.size()), const_cast<DPoint*>(q.data()), uint16_t(pl.flags & ~DTPOLY_CLOSED)};
        piece.SetDtPolyLine(&p);
        put(piece, q.front(), q.back(), DPoint{(q[0].x + q[1].x) / 2, (q[0].y + q[1].y) / 2});
      }
      return 1;
    }
    default: return whole();
  }
}

// ---------------------------------------------------------------------------
// The node visitors

namespace RoGroupSchCut_detail {

// Sets the running search's mode and distance for one distance test and
// puts them back afterwards.
class GcTestMode {
 public:
  explicit GcTestMode(DWORD mode) : m_saved(CRoSch::Running()) {
    CRoSch::Running().mode = mode;
    CRoSch::Running().dist = DPoint{1e-6, 1e-6};
  }
  ~GcTestMode() { CRoSch::Running() = m_saved; }
  GcTestMode(const GcTestMode&) = delete;
  GcTestMode& operator=(const GcTestMode&) = delete;

 private:
  CRoSch::Statics m_saved;
};

// The search's test of one record against the check shape (in search
// coordinates) at the record's layer scale: 0 inside, 1 outside, 2 crossing.
int GcClassify(CRoGroupSch::CutCtx* c, const CRoDtbRecord& rec) {
  DPoint s = GcRecordScale(c->self->GetFig(), rec);
  double d = 0;
  int r = 16;
  GcTestMode mode(SCHMODE_INSIDE | SCHMODE_CROSS);
  void* shape = const_cast<void*>(c->check);
  const DtbRecord* p = rec.GetDtbRecordPtr();
  if (c->kind == 0) {
    r = CRoSch::RectDistCheck(shape, p, &s, &d, c->sch);
  } else if (c->kind == 1) {
    const int saved = c->sch->IsPolygonAreaCheck();
    c->sch->SetPolygonAreaCheck(1);
    r = CRoSch::PolyLineDistCheck(shape, p, &s, &d, c->sch);
    c->sch->SetPolygonAreaCheck(saved);
  } else {
    DtArc arc{static_cast<const DtCircle*>(c->check)->center, static_cast<const DtCircle*>(c->check)->radius, 0, 360,
              DTARC_FULL};
    r = CRoSch::CirDistCheck(&arc, p, &s, &d, c->sch);
  }
  if (r != 0) return 1;
  return d == 0 ? 0 : 2;
}

// Keeps the search's mode word and puts it back when the scope ends.
class GcKeepMode {
 public:
  explicit GcKeepMode(CRoSch* s) : m_sch(s), m_mode(s->GetMode()) {}
  ~GcKeepMode() { m_sch->SetMode(m_mode); }
  GcKeepMode(const GcKeepMode&) = delete;
  GcKeepMode& operator=(const GcKeepMode&) = delete;

 private:
  CRoSch* m_sch;
  DWORD m_mode;
};

struct GcAreaClass {
  CRoGroupSch::CutCtx* ctx;
  int inside;
  int outside;
  int other;
};

}  // namespace RoGroupSchCut_detail

namespace {

int GcClassifyChild(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  auto* a = reinterpret_cast<GcAreaClass*>(lCtx);
  if (pRec->IsNodeType()) return pRec->LoopChildLink(dwFlags, GcClassifyChild, lCtx) < 0 ? -1 : 0;
  if (pRec->GetEtype() > 0x3F) return 0;
  const int c = GcClassify(a->ctx, *pRec);
  (c == 0 ? a->inside : c == 1 ? a->outside : a->other)++;
  return 0;
}

// The relation of a node's elements to the check shape: 0, 1 or 2.
int GcClassifyNode(CRoGroupSch::CutCtx* c, const CRoDtbRecord& node) {
  GcAreaClass a{c, 0, 0, 0};
  node.LoopChildLink(0, GcClassifyChild, reinterpret_cast<LONG_PTR>(&a));
  if (a.other == 0 && a.outside == 0) return 0;
  if (a.other == 0 && a.inside == 0) return 1;
  return 2;
}

// A dimension node against the check rectangle: by its bounding rectangle in
// search coordinates; a node without extent by its children.
int GcClassifyNodeByBounds(CRoGroupSch::CutCtx* c, const CRoDtbRecord& node) {
  CRoDtbRecord measured(node);
  DRect b{1, 1, -1, -1};
  if (!measured.GetMaxRect(&b, 0, 1, nullptr, nullptr)) return GcClassifyNode(c, node);
  const DRect& r = *static_cast<const DRect*>(c->check);
  if (b.minX >= r.minX && b.maxX <= r.maxX && b.minY >= r.minY && b.maxY <= r.maxY) return 0;
  return roCalRectOutSide(&b, &r) ? 1 : 2;
}

}  // namespace

int CRoGroupSch::CheckInsedeAreaProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  return GcClassifyChild(dwFlags, pRec, lCtx);
}

int CRoGroupSch::CheckInsideAreaCirProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  return GcClassifyChild(dwFlags, pRec, lCtx);
}

int CRoGroupSch::AddElemCutFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  return CutVisit(dwFlags, pRec, reinterpret_cast<CutCtx*>(lCtx));
}
int CRoGroupSch::AddElemCutFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  return CutVisit(dwFlags, pRec, reinterpret_cast<CutCtx*>(lCtx));
}
int CRoGroupSch::AddElemCutFunc3(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  return CutVisit(dwFlags, pRec, reinterpret_cast<CutCtx*>(lCtx));
}

int CRoGroupSch::CutVisit(DWORD dwFlags, CRoDtbRecord* pRec, CutCtx* ctx) {
  if (pRec == nullptr || ctx == nullptr) return -1;
  CRoDtbRecord rec(*pRec);
  int whole = ctx->whole, strip = ctx->strip;
  if (strip) rec.ClearExAttr();
  const bool keepWhole = (rec.GetCondition() & GckCondWhole) != 0 && !strip;
  const bool dim = rec.IsNodeTypeDim() != 0;
  if (!whole && rec.IsNodeType()) {
    if (dim && (pRec->GetCondition() & DTB_COND_PROCEDURE) && ctx->check != nullptr) {
      const int c = ctx->kind == 0 ? GcClassifyNodeByBounds(ctx, *pRec) : GcClassifyNode(ctx, *pRec);
      if (c == (ctx->outside ? 0 : 1)) return 0;
      if (c == (ctx->outside ? 1 : 0))
        whole = 1;
      else
        strip = 1;
    }
  }
  // A marked element is still tested against the check shape; only its cut is skipped.
  const int tested = !whole;
  if (keepWhole) whole = 1;
  if (strip) {
    if (rec.GetCondition() & DTB_COND_NODISP) return 0;
    rec.ClearExAttr();
    rec.SetCondition(0);
    if (dim) rec.SetDtNode(GckUnknownDim);
  }
  CRoDtbCtrl* ctrl = ctx->self->GetDtbCtrl();
  const int srcDtb = pRec->GetDtb() != nullptr ? pRec->GetDtb()->GetDtbNo() : -1;
  if (!rec.IsNodeType()) {
    const bool shape = rec.GetEtype() <= 0x3F;
    if (shape && tested && ctx->check != nullptr && GcClassify(ctx, rec) == (ctx->outside ? 0 : 1)) return 0;
    if (shape && !whole) {
      const GcScaledShape cut(ctx->kind, ctx->cut, GcLayerScale(ctx->self->GetFig(), ctx->layer),
                              GcRecordScale(ctx->self->GetFig(), rec));
      if (!ctx->self->CutElemWriteAny(ctx->kind, cut.shape.data, rec, ctx->target, ctx->outside)) ctx->ok = 0;
      return 0;
    }
    if (ctx->target->Write(rec, srcDtb, int(pRec->GetElemNo()), 0) < 1) ctx->ok = 0;
    return 0;
  }
  const int at = ctx->target->Write(rec, srcDtb, int(pRec->GetElemNo()), 0);
  if (at < 1) {
    ctx->ok = 0;
    return 0;
  }
  CutCtx inner = *ctx;
  inner.whole = whole;
  inner.strip = strip;
  const int target = ctx->target->GetDtbNo();
  if (ctrl == nullptr || ctrl->NodeBegin(target, DWORD(at)) <= 0) return 0;
  pRec->LoopChildLink(dwFlags, AddElemCutFunc, reinterpret_cast<LONG_PTR>(&inner));
  pRec->LoopAttrLink(dwFlags, AddElemCutFunc, reinterpret_cast<LONG_PTR>(&inner));
  ctrl->NodeEnd(target, -1);
  if (!inner.ok) ctx->ok = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// The cut selections

int CRoGroupSch::CutHits(CRoSch* pSch, int kind, const void* cut, const void* check, int nLayNo) {
  if (GetCount() != 0) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  const int outside = (pSch->GetMode() & SCHMODE_OUTSIDE) != 0 ? 1 : 0;
  CutCtx ctx{this, pSch, nLayNo, kind, cut, check, 0, 0, m_pSel, outside, 1};
  const DPoint callScale = GcLayerScale(GetFig(), nLayNo);
  for (int i = 0; i < pSch->GetSchElemCount(); ++i) {
    SchElem hit{};
    if (!pSch->GetSchElem(i, &hit) || hit.pDtb == nullptr) continue;
    CRoDtbRecord rec(DTB_LOOP_FULL);
    const int dtb = hit.pDtb->GetDtbNo();
    if (ctrl->Read(dtb, hit.dwElemNo, &rec) < 0) continue;
    if (rec.IsNodeType()) {
      AddElemCutFunc(0, &rec, reinterpret_cast<LONG_PTR>(&ctx));
      continue;
    }
    const int cls = int(hit.dDist);
    if ((rec.GetCondition() & GckCondWhole) || cls == 0 || cls == 1 || rec.GetEtype() > 0x3F) {
      m_pSel->Write(rec, dtb, int(hit.dwElemNo), 0);
      continue;
    }
    const GcScaledShape own(kind, cut, callScale, GcRecordScale(GetFig(), rec));
    CutElemWriteAny(kind, own.shape.data, rec, m_pSel, outside);
  }
  return 1;
}

int CRoGroupSch::SchRectCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DRect* pRect, int) {
  if (pSch == nullptr || pRect == nullptr || !Prepare(pFig, 1, 1)) return 0;
  const double tol = GcTol();
  DRect r{std::min(pRect->minX, pRect->maxX), std::min(pRect->minY, pRect->maxY), std::max(pRect->minX, pRect->maxX),
          std::max(pRect->minY, pRect->maxY)};
  if (r.maxX - r.minX < 1e-6 || r.maxY - r.minY < 1e-6) return 0;
  const DPoint s = GcLayerScale(GetFig(), nLayNo);
  const DRect scaled{r.minX * s.x, r.minY * s.y, r.maxX * s.x, r.maxY * s.y};
  const DRect check{scaled.minX + tol, scaled.minY + tol, scaled.maxX - tol, scaled.maxY - tol};
  const DRect search{r.minX + tol, r.minY + tol, r.maxX - tol, r.maxY - tol};
  {
    GcKeepMode keep(pSch);
    pSch->SetMode(pSch->GetMode() | SCHMODE_CROSS);
    SchRectElem(pSch, pFig, nLayNo, &search, 0, 0);
  }
  return CutHits(pSch, 0, &r, &check, nLayNo);
}

int CRoGroupSch::SchPolygonCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DtPolyLine* pPoly, int) {
  if (pSch == nullptr || pPoly == nullptr || pPoly->points == nullptr || !Prepare(pFig, 1, 1)) return 0;
  if (!(pPoly->flags & DTPOLY_CLOSED) || pPoly->count < 3) return 0;
  CDPointArray self;
  if (CDtPolyLine::GetSelfCrossPoint(pPoly->points, pPoly->count, 1, &self) != 0) return 0;
  // The search polygon: shrunk by the error distance in the units of the search.
  const DPoint s = GcLayerScale(GetFig(), nLayNo);
  CDtPolyLine scaled;
  std::vector<DPoint> pts;
  for (int i = 0; i < pPoly->count; ++i) pts.push_back(DPoint{pPoly->points[i].x * s.x, pPoly->points[i].y * s.y});
  scaled.SetDt(pts.data(), int(pts.size()), 1);
  const DtPolyLine plain{int(pts.size()), pts.data(), DTPOLY_CLOSED};
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    area += pts[i].x * pts[(i + 1) % pts.size()].y - pts[(i + 1) % pts.size()].x * pts[i].y;
  CDtPolyLine checkPoly;
  checkPoly.SetDt(&plain);
  checkPoly.Offset(GcTol(), area > 0 ? -1 : 1);
  std::vector<DPoint> checkPts;
  for (int i = 0; i < checkPoly.GetCount(); ++i) {
    DPoint p{};
    checkPoly.GetPoint(i, &p);
    checkPts.push_back(p);
  }
  const DtPolyLine check{int(checkPts.size()), checkPts.data(), DTPOLY_CLOSED};
  std::vector<DPoint> searchPts;
  for (const DPoint& p : checkPts) searchPts.push_back(DPoint{p.x / s.x, p.y / s.y});
  const DtPolyLine search{int(searchPts.size()), searchPts.data(), DTPOLY_CLOSED};
  {
    GcKeepMode keep(pSch);
    pSch->SetMode(pSch->GetMode() | SCHMODE_CROSS);
    SchPolygonElem(pSch, pFig, nLayNo, &search, 0, 0);
  }
  return CutHits(pSch, 1, pPoly, &check, nLayNo);
}

int CRoGroupSch::SchCircleCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DtCircle* pCircle, int) {
  if (pSch == nullptr || pCircle == nullptr || !Prepare(pFig, 1, 1)) return 0;
  const DPoint s = GcLayerScale(GetFig(), nLayNo);
  const DtCircle search{pCircle->center, pCircle->radius - GcTol()};
  const DtCircle check{DPoint{pCircle->center.x * s.x, pCircle->center.y * s.y}, search.radius * std::min(s.x, s.y)};
  {
    GcKeepMode keep(pSch);
    pSch->SetMode(pSch->GetMode() | SCHMODE_CROSS);
    SchCircleElem(pSch, pFig, nLayNo, &search, 0, 0);
  }
  return CutHits(pSch, 2, pCircle, &check, nLayNo);
}

// ---------------------------------------------------------------------------
// One element whole, with its enclosing nodes

int CRoGroupSch::AddElemCutNodeWrite(int nDtbNo, DWORD dwElemNo) {
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  CRoDtbRecord rec(DTB_LOOP_FULL);
  if (ctrl == nullptr || ctrl->Read(nDtbNo, dwElemNo, &rec) < 0) return -1;
  const DWORD father = rec.GetLinkFather();
  if (father == 0) return 0;
  const int there = m_pSel->FindBaseLinkToElemNo(nDtbNo, int(father));
  if (there > 0) return there;
  const int grand = AddElemCutNodeWrite(nDtbNo, father);
  if (grand < 0) return grand;
  // The enclosing node enters as a copy linked to its source, so that what
  // is written later can nest inside it.
  CRoDtbRecord node(DTB_LOOP_FULL);
  if (ctrl->Read(nDtbNo, father, &node) < 0) return -1;
  const int target = m_pSel->GetDtbNo();
  const int opened = grand > 0 ? ctrl->NodeBegin(target, DWORD(grand)) : 0;
  const int at = m_pSel->Write(node, nDtbNo, int(father), 1);
  if (opened > 0) ctrl->NodeEnd(target, -1);
  return at >= 1 ? at : -1;
}

int CRoGroupSch::AddElemCut(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle) {
  if (m_pSel == nullptr || !Prepare(pFig, 0, 1)) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  if (ctrl == nullptr) return 0;
  if (m_pSel->FindBaseLinkToElemNo(nDtbNo, int(dwElemNo)) > 0) {
    if (bToggle) {
      DeleteLinksTo(nDtbNo, dwElemNo);
      m_pSel->Pack();
    }
    return 1;
  }
  CRoDtbRecord rec(DTB_LOOP_FULL);
  if (ctrl->Read(nDtbNo, dwElemNo, &rec) < 0) return 0;
  const int father = AddElemCutNodeWrite(nDtbNo, dwElemNo);
  const int target = m_pSel->GetDtbNo();
  const int opened = father > 0 ? ctrl->NodeBegin(target, DWORD(father)) : 0;
  CutCtx ctx{this, nullptr, 0xFFFF, 0, nullptr, nullptr, 1, 0, m_pSel, 0, 1};
  AddElemCutFunc(0, &rec, reinterpret_cast<LONG_PTR>(&ctx));
  if (opened > 0) ctrl->NodeEnd(target, -1);
  return ctx.ok;
}
