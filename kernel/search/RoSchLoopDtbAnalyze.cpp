// Summing up the traced loop (closed or not, direction, extent, length,
// area) and telling whether a point or a record lies inside it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalTangent.h"
#include "database/RoDtbCtrl.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArcLine.h"
#include "geometry/StLine.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchLoopDtbUtil.h"

using namespace schloop_util;
namespace RoSchLoopDtbAnalyze_detail {}
using namespace RoSchLoopDtbAnalyze_detail;

namespace RoSchLoopDtbAnalyze_detail {

constexpr double kRayAngle = 3.0;

struct ChainContext {
  CRoElemArray* chain;
  int last;
};

int ChainFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<ChainContext*>(lData);
  CRoElem e;
  ElemAttr attr{};
  if (pRec->GetElem(&e, &attr)) ctx->chain->AddElem(e, 0);
  return static_cast<int>(pRec->GetElemNo()) >= ctx->last ? -100 : 0;
}

// The tangents at the start and end of a piece, or of each polyline segment.
void Tangents(const CRoDtbRecord& rec, std::vector<StLine>* out) {
  StLine s{}, e{};
  if (rec.IsPolyLineType()) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    const int segs = pl.GetCount() - 1 + (pl.IsClose() ? 1 : 0);
    for (int i = 0; i < segs; ++i) {
      DtLine seg{};
      if (!pl.GetDtLine(i, &seg) || SlSame(seg.start, seg.end)) continue;
      const double a = SlAngle(seg.start, seg.end);
      out->push_back(StLine{seg.start, a});
      out->push_back(StLine{seg.end, a});
    }
    return;
  }
  if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    StLine t[2];
    CRoSchLoopDtb::ArcToTangent(CDtArc(a), t);
    if (roCalArcIsCircle(&a)) t[1].angle = t[0].angle + (a.flags & DTARC_CW ? -360.0 : 360.0);
    // A turn of more than half a circle is passed on in steps.
    const double sweep = t[1].angle - t[0].angle;
    const int steps = static_cast<int>(std::ceil(std::fabs(sweep) / 90.0));
    for (int i = 0; i <= steps; ++i) out->push_back(StLine{t[0].point, t[0].angle + sweep * i / std::max(steps, 1)});
    return;
  }
  if (rec.IsEllipseType()) {
    DtEllipse el{};
    rec.GetDtEllipse(&el);
    const CDtEllipse ell(el);
    double s0 = el.start, s1 = el.end;
    if ((el.flags & DTARC_FULL) != 0) s1 = s0 + ((el.flags & DTARC_CW) != 0 ? -360.0 : 360.0);
    double sweep = s1 - s0;
    if ((el.flags & DTARC_FULL) == 0) {
      if ((el.flags & DTARC_CW) == 0 && sweep < 0) sweep += 360.0;
      if ((el.flags & DTARC_CW) != 0 && sweep > 0) sweep -= 360.0;
    }
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 30.0)));
    for (int i = 0; i <= steps; ++i) {
      DPoint p{};
      double dir = 0;
      // The direction follows the walk: reversed already for a clockwise piece.
      ell.GetTangentVector(s0 + sweep * i / steps, &p, &dir);
      out->push_back(StLine{p, dir});
    }
    return;
  }
  if (rec.GetTipTangentLine(&s, &e)) {
    out->push_back(s);
    out->push_back(e);
  }
}

}  // namespace RoSchLoopDtbAnalyze_detail

int CRoSchLoopDtb::Analyze(int* direction, unsigned long* flags, DRect* rect, double* length, double* area) const {
  auto* self = const_cast<CRoSchLoopDtb*>(this);
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  const int n = ctrl != nullptr && m_pTemp != nullptr ? GetCount() : 0;
  if (area != nullptr) {
    CRoElemArray chain;
    ChainContext ctx{&chain, n};
    int r = n > 0 ? ctrl->LoopRead(m_pTemp->GetDtbNo(), 0x500, ChainFunc, reinterpret_cast<LONG_PTR>(&ctx), 1) : -1;
    if (r < -99) r = 0;
    if (r >= 0) {
      AreaMoments m{};
      chain.AnalizeLoop(&m);
      *area = m.area;
    }
  }
  *length = 0;
  *rect = DRect{1, 1, -1, -1};
  DPoint firstStart{}, lastEnd{};
  bool haveFirst = false, haveLast = false;
  std::vector<StLine> tangents;
  for (int i = 1; i <= n; ++i) {
    CRoDtbRecord rec;
    const int r = self->Read(i, &rec, nullptr, nullptr, nullptr, nullptr);
    if (r < 0 || (r & 1) != 0) continue;
    DPoint s{}, e{};
    if (rec.IsPointType()) {
      rec.GetDtPoint(&s);
      roComPmnx(rect, &s);
      e = s;
    } else if (rec.IsLineType()) {
      DtLine l{};
      rec.GetDtLine(&l);
      roComPmnx(rect, &l.start);
      roComPmnx(rect, &l.end);
      *length += SlDist(l.start, l.end);
      s = l.start;
      e = l.end;
    } else if (rec.IsArcType()) {
      DtArc a{};
      rec.GetDtArc(&a);
      DtArc ccw = a;
      if (roCalArcIsCircle(&a)) {
        ccw.start = 0;
        ccw.end = 360;
        ccw.flags = 0;
      } else {
        roCalArcAngleCCW(&a, &ccw.start, &ccw.end);
        ccw.flags &= static_cast<uint16_t>(~DTARC_CW);
      }
      roComAmnx(rect, &ccw);
      *length += CDtArc(a).GetLength();
      const CDtArc arc(a);
      s = arc.GetPoint(a.start);
      e = arc.GetPoint(roCalArcIsCircle(&a) ? a.start : a.end);
    } else if (rec.IsEllipseType()) {
      DtEllipse el{};
      rec.GetDtEllipse(&el);
      const CDtEllipse ell(el);
      DRect box{1, 1, -1, -1};
      if ((el.flags & DTARC_FULL) != 0) {
        ell.GetMaxRect(&box);
      } else {
        DPoint lo{}, hi{}, cand[8]{};
        roCalElpMinMaxEx(&el, &lo, &hi, cand);
        box = DRect{lo.x, lo.y, hi.x, hi.y};
      }
      const DPoint lo{box.minX, box.minY}, hi{box.maxX, box.maxY};
      roComPmnx(rect, &lo);
      roComPmnx(rect, &hi);
      *length += ell.GetLength();
      if (!ell.GetTipPoint(&s, &e)) ell.GetPoint(el.start, &s), e = s;
    } else if (rec.IsPolyLineType()) {
      CDtPolyLine pl;
      rec.GetDtPolyLine(&pl);
      for (int k = 0; k < pl.GetCount(); ++k) {
        DPoint q{};
        pl.GetPoint(k, &q);
        roComPmnx(rect, &q);
      }
      *length += pl.GetLength();
      pl.GetPoint(0, &s);
      pl.GetPoint(pl.IsClose() ? 0 : pl.GetCount() - 1, &e);
    } else {
      continue;
    }
    if (!haveFirst) firstStart = s, haveFirst = true;
    lastEnd = e;
    haveLast = true;
    Tangents(rec, &tangents);
  }
  const bool closed = haveFirst && haveLast && std::fabs(firstStart.x - lastEnd.x) < m_errDist &&
                      std::fabs(firstStart.y - lastEnd.y) < m_errDist;
  *flags = closed ? 0x40000 : 0;
  CDtArcLine::_OffsetAngleInc turn{0, 0};
  if (!tangents.empty()) {
    turn.angle = tangents.front().angle;
    for (const StLine& t : tangents) CDtArcLine::OffsetAngleInc(&turn, &t);
    if (closed) CDtArcLine::OffsetAngleInc(&turn, &tangents.front());
  }
  *direction = std::fabs(turn.total) < roCalErrDistGet() ? 0 : (turn.total > 0 ? -1 : 1);
  return 1;
}

// ---------------------------------------------------------------------------
// Inside tests

namespace RoSchLoopDtbAnalyze_detail {

struct RayContext {
  CStLine ray;
  CDPointArray* points;
  int pending;
  // The loop's first piece starting on the ray: what its start needs once
  // the walk knows how the last piece arrived there.
  bool firstSeen;
  bool startOnRay;
  DPoint start;
  double startTurn;
  // The line's direction, and a distance from it beyond which a straight
  // piece whose ends both lie on one side meets it nowhere (far above the
  // tolerance of the crossing test); 0 while not set.
  double cosA = 0, sinA = 0, clear = 0;
};

double Turn(const RayContext& ctx, double direction) { return roCaAngleSub(ctx.ray.angle, direction); }

bool AlongRay(double d, double len) { return ZEROANGLE(d, len) || ZEROANGLE(std::fabs(d) - 180.0, len); }

// One event of a piece with the ray: a crossing at its start, inside, or at its end.
void StartEvent(RayContext* ctx, const DPoint& x, double dir, double len, bool firstPiece) {
  const double d = Turn(*ctx, dir);
  if (firstPiece) {
    ctx->startOnRay = true;
    ctx->start = x;
    ctx->startTurn = AlongRay(d, len) ? 0.0 : d;
    return;
  }
  if (ctx->pending == 0 || AlongRay(d, len)) return;
  if (d * ctx->pending <= 0) ctx->points->Add(x);
}

void EndEvent(RayContext* ctx, double dir, double len) {
  const double d = Turn(*ctx, dir);
  if (AlongRay(d, len)) return;
  ctx->pending = d < 0 ? 1 : -1;
}

// A straight piece: one crossing at most.
void SegmentEvents(RayContext* ctx, const DtLine& seg, bool firstPiece) {
  DPoint x{};
  // A piece of no length: its length is 0 exactly when both differences are.
  if (seg.end.x - seg.start.x == 0 && seg.end.y - seg.start.y == 0) return;
  if (ctx->clear > 0) {
    // Both ends well to one side: no crossing, as the full test would find.
    const DPoint& o = ctx->ray.point;
    const double v1 = ctx->cosA * (seg.start.y - o.y) - ctx->sinA * (seg.start.x - o.x);
    const double v2 = ctx->cosA * (seg.end.y - o.y) - ctx->sinA * (seg.end.x - o.x);
    if ((v1 > ctx->clear && v2 > ctx->clear) || (v1 < -ctx->clear && v2 < -ctx->clear)) {
      ctx->pending = 0;
      return;
    }
  }
  if (!ctx->ray.GetCrossPoint(&seg, &x)) {
    if (ctx->ray.Position(&seg.start) != 0 || ctx->ray.Position(&seg.end) != 0) ctx->pending = 0;
    return;
  }
  const double len = SlDist(seg.start, seg.end);
  const double dir = SlAngle(seg.start, seg.end);
  if (SlSame(x, seg.start)) {
    StartEvent(ctx, x, dir, len, firstPiece);
  } else if (SlSame(x, seg.end)) {
    EndEvent(ctx, dir, len);
  } else {
    ctx->pending = 0;
    ctx->points->Add(x);
  }
}

// A curved piece: its crossings in running order, with the tangents at the tips.
void CurveEvents(RayContext* ctx, const CRoDtbRecord& rec, bool firstPiece) {
  CDPointArray pts;
  if (rec.GetCrossPoint(&ctx->ray, &pts) < 1) {
    ctx->pending = 0;
    return;
  }
  DPoint s{}, e{};
  const bool tips = rec.GetTipPoint(&s, &e) != 0;
  StLine ts{}, te{};
  rec.GetTipTangentLine(&ts, &te);
  double len = 1.0;
  DtArc arc{};
  DtEllipse ell{};
  if (rec.GetDtArc(&arc)) len = arc.radius;
  if (rec.GetDtEllipse(&ell)) len = ell.radius1;
  std::vector<DPoint> inner;
  bool atStart = false, atEnd = false;
  for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
    if (tips && SlSame(pts[i], s)) {
      atStart = true;
    } else if (tips && SlSame(pts[i], e)) {
      atEnd = true;
    } else {
      inner.push_back(pts[i]);
    }
  }
  if (atStart) StartEvent(ctx, s, ts.angle, len, firstPiece);
  if (!inner.empty()) ctx->pending = 0;
  for (const DPoint& x : inner) ctx->points->Add(x);
  if (atEnd) EndEvent(ctx, te.angle, len);
}

}  // namespace RoSchLoopDtbAnalyze_detail

int CRoSchLoopDtb::GetCrossIsInSideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<RayContext*>(lData);
  const bool first = !ctx->firstSeen;
  if (pRec->IsLineType()) {
    ctx->firstSeen = true;
    DtLine l{};
    pRec->GetDtLine(&l);
    SegmentEvents(ctx, l, first);
  } else if (pRec->IsPolyLineType()) {
    ctx->firstSeen = true;
    CDtPolyLine pl;
    pRec->GetDtPolyLine(&pl);
    const int segs = pl.GetCount() - 1 + (pl.IsClose() ? 1 : 0);
    for (int i = 0; i < segs; ++i) {
      DtLine seg{};
      if (pl.GetDtLine(i, &seg)) SegmentEvents(ctx, seg, first && i == 0);
    }
  } else if (pRec->IsArcType() || pRec->IsEllipseType()) {
    ctx->firstSeen = true;
    CurveEvents(ctx, *pRec, first);
  }
  return 0;
}

int CRoSchLoopDtb::IsInSidePieces(const DPoint* p, const PieceWalk& walk) {
  if (p == nullptr) return 0;
  CDPointArray points;
  RayContext ctx{CStLine(p, kRayAngle), &points, 0, false, false, DPoint{0, 0}, 0.0};
  ctx.cosA = cosd(kRayAngle);
  ctx.sinA = sind(kRayAngle);
  ctx.clear = std::max(1e-3, 1000 * roCalErrDistGet());
  walk(GetCrossIsInSideFunc, reinterpret_cast<LONG_PTR>(&ctx));
  // The crossing at the loop's start: the last piece arrived there, so it
  // counts once when the boundary passes through the ray.
  if (ctx.startOnRay && ctx.pending != 0 && ctx.startTurn != 0.0 && ctx.startTurn * ctx.pending <= 0)
    points.Add(ctx.start);
  if (points.GetSize() == 0) return 0;
  CDPointArray::SortArray(points, static_cast<int>(points.GetSize()), kRayAngle);
  int count = 0;
  for (INT_PTR i = 0; i < points.GetSize() && !(points[i].x > p->x); ++i) ++count;
  return count % 2 == 1 ? 1 : 0;
}

int CRoSchLoopDtb::IsInSide(const DPoint* p) const {
  if (p == nullptr || m_pTemp == nullptr || GetDtbCtrl() == nullptr) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  const int no = m_pTemp->GetDtbNo();
  return IsInSidePieces(p, [ctrl, no](int (*visit)(DWORD, CRoDtbRecord*, LONG_PTR), LONG_PTR data) {
    ctrl->LoopRead(no, 0x400, visit, data, 1);
  });
}

namespace RoSchLoopDtbAnalyze_detail {

struct RecContext {
  const CRoDtbRecord* rec;
  CDPointArray* points;
};

bool ClosedCircle(const CRoDtbRecord& rec) {
  if (!rec.IsArcType()) return false;
  DtArc a{};
  rec.GetDtArc(&a);
  if ((a.flags & DTARC_FULL) != 0) return true;
  const double limit = a.radius < roCalErrDistGet() ? 360.0 - 1e-6 : 360.0 - std::asin(1e-6 / a.radius) * 180.0 / M_PI;
  return CDtArc(a).GetOpenAngle() >= limit;
}

}  // namespace RoSchLoopDtbAnalyze_detail

int CRoSchLoopDtb::GetCrossRecIsInSideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<RecContext*>(lData);
  CWordArray kinds;
  const int found = ctx->rec->GetCrossPoint(*pRec, ctx->points, kinds);
  int n = 0;
  for (int i = 0; i < found && i < ctx->points->GetSize(); ++i)
    if (i >= kinds.GetSize() || kinds[i] != 0) ctx->points->SetAt(n++, ctx->points->GetAt(i));
  if (n < 1) return 0;
  if (n == 1 && ClosedCircle(*ctx->rec)) {
    DPoint s{}, e{};
    if (!pRec->GetTipPoint(&s, &e)) return -100;
    const DPoint x = ctx->points->GetAt(0);
    return SlSame(x, s) || SlSame(x, e) ? -100 : 0;
  }
  return -100;
}

int CRoSchLoopDtb::IsInSide(const CRoDtbRecord& rec, int crossValue) const {
  if (m_pTemp == nullptr || GetDtbCtrl() == nullptr) return 0;
  CDPointArray points;
  RecContext ctx{&rec, &points};
  const int r =
      GetDtbCtrl()->LoopRead(m_pTemp->GetDtbNo(), 0x400, GetCrossRecIsInSideFunc, reinterpret_cast<LONG_PTR>(&ctx), 1);
  if (r == -100) return crossValue != 0 ? 1 : 0;
  if (r < 0) return 0;
  DPoint p{};
  if (rec.GetTipPoint(&p, nullptr)) return IsInSide(&p);
  if (rec.IsArcType() || rec.IsEllipseType()) {
    if (!rec.GetMiddlePoint(&p)) return 0;
    return IsInSide(&p);
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    if (pl.GetCount() < 1) return 0;
    pl.GetPoint(0, &p);
    return IsInSide(&p);
  }
  return 0;
}
