// A fixed loop against drawing elements: points and elements inside it, the
// places where an element crosses it, points ordered along an element, and
// collecting the drawing's elements inside a loop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalEllipse.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "database/RoElemMask.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtbUtil.h"
#include "search/RoSchNearIndex.h"

namespace RoSchLoopInside_detail {

constexpr int kInside = -100;
constexpr int kCrossing = -200;

bool Same(const DPoint& a, const DPoint& b) { return schloop_util::SlSame(a, b); }

// The loop's attribute: false when it holds nothing (open); its rectangle.
bool Attr(const CRoDtbRecord& node, bool* has, DRect* rect) {
  unsigned long flags = 0;
  *has = CRoSchLoop::GetNodeInfoEx(&node, nullptr, &flags, rect, nullptr, nullptr) != 0;
  return !*has || (flags & CRoSchLoop::kNodeClosed) != 0;
}

struct InsideContext {
  const CRoDtbRecord* node;
  const CRoDtbRecord* elem;
  bool tips;
  DPoint s, e;
};

int Decide(const CRoDtbRecord& node, const DPoint& p) {
  return CRoSchLoop::CheckLoopInSide(node, &p) ? kInside : kCrossing;
}

struct CrossContext {
  const CRoDtbRecord* elem;
  CDPointArray* out;
  bool havePrev;
  CRoDtbRecord prev;
  DPoint prevEnd;
  // The first piece, when the element meets it at its start.
  bool firstSeen;
  bool firstAtStart;
  CRoDtbRecord first;
  DPoint firstStart;
};

// Removes the last occurrence of p from the points.
void RemoveLast(CDPointArray* pts, const DPoint& p) {
  for (INT_PTR i = pts->GetSize() - 1; i >= 0; --i) {
    if (Same(pts->GetAt(i), p)) {
      pts->RemoveAt(i);
      return;
    }
  }
}

// A junction of two pieces at x on the element: counted once when the element
// passes through the boundary there, not at all when it only touches it.
void Junction(CrossContext* ctx, const CRoDtbRecord& arriving, const CRoDtbRecord& leaving, const DPoint& x,
              CDPointArray* leavingPts) {
  const int at = CDPointArray::FindArray(*leavingPts, static_cast<int>(leavingPts->GetSize()), &x);
  if (at < 0) return;
  leavingPts->RemoveAt(at);
  // The element's check answers 1 when both pieces lie on one side of it.
  if (ctx->elem->CheckCross(arriving, &x, leaving, &x) == 1) RemoveLast(ctx->out, x);
}

struct InsideSchContext {
  CRoWorkDtb* out;
  const CRoDtbRecord* node;
  int mode;
  CRoElemMask* mask;
  int* targets;
  int targetCount;
  bool hasRect;
  DRect rect;
  bool stopped;
};

}  // namespace RoSchLoopInside_detail

using namespace RoSchLoopInside_detail;

const std::unordered_set<uint64_t>*& schloop_util::InsideSkip() {
  thread_local const std::unordered_set<uint64_t>* skip = nullptr;
  return skip;
}

int CRoSchLoop::GetElemMidPoint(const CRoDtbRecord& rec, DPoint* p) {
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    *p = CDtLine(l).GetMiddlePoint();
    return 1;
  }
  if (rec.IsArcType() || rec.IsEllipseType()) return rec.GetMiddlePoint(p) ? 1 : 0;
  if (rec.IsPolyLineType()) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    if (pl.GetCount() > 2) return pl.GetPoint(1, p) ? 1 : 0;
    if (pl.GetCount() == 1) {
      if (pl.IsClose()) return pl.GetPoint(0, p) ? 1 : 0;
      *p = DPoint{0, 0};
      return 1;
    }
  }
  return 0;
}

int CRoSchLoop::CheckLoopInSide(const CRoDtbRecord& node, const DPoint* p) {
  if (p == nullptr) return 0;
  bool has = false;
  DRect rect{};
  if (!Attr(node, &has, &rect)) return 0;
  if (has && roCalRectCheckPoint(&rect, p) == 1) return 0;
  return CRoSchLoopDtb::IsInSidePieces(p, [&node](int (*visit)(DWORD, CRoDtbRecord*, LONG_PTR), LONG_PTR data) {
    node.LoopChildLink(0x400, visit, data);
  });
}

int CRoSchLoop::InSideRecFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<InsideContext*>(lData);
  const std::vector<DPoint> c = schloop_util::SlCrossings(*ctx->elem, *pRec);
  if (c.size() > 1) return kCrossing;
  if (c.empty() || !ctx->tips) return 0;
  const DPoint x = c[0];
  const CRoDtbRecord& node = *ctx->node;
  auto byOther = [&](const DPoint& other) -> int {
    if (!Same(ctx->s, ctx->e)) return Decide(node, other);
    DPoint m{};
    return GetElemMidPoint(*ctx->elem, &m) ? Decide(node, m) : kCrossing;
  };
  if (Same(x, ctx->s)) return byOther(ctx->e);
  if (Same(x, ctx->e)) return byOther(ctx->s);
  DPoint ps{}, pe{};
  if (!pRec->GetTipPoint(&ps, &pe)) {
    DPoint m{};
    return GetElemMidPoint(*ctx->elem, &m) ? Decide(node, m) : kCrossing;
  }
  const bool either = CheckLoopInSide(node, &ctx->s) || CheckLoopInSide(node, &ctx->e);
  if (Same(x, pe)) return either ? kInside : 0;
  if (!Same(x, ps)) return kCrossing;
  return either ? kInside : kCrossing;
}

int CRoSchLoop::CheckLoopInSide(const CRoDtbRecord& node, const CRoDtbRecord& elem) {
  bool has = false;
  DRect rect{};
  if (!Attr(node, &has, &rect)) return 0;
  if (has && elem.CheckRect(&rect) == 1) return 0;
  InsideContext ctx{&node, &elem, false, {}, {}};
  ctx.tips = elem.GetTipPoint(&ctx.s, &ctx.e) != 0;
  const int r = node.LoopChildLink(0x600, InSideRecFunc, reinterpret_cast<LONG_PTR>(&ctx));
  if (r == kCrossing) return 2;
  if (r == kInside) return 1;
  DPoint p{};
  if (ctx.tips) {
    p = ctx.s;
  } else if (elem.IsPointType()) {
    elem.GetDtPoint(&p);
  } else if (!GetElemMidPoint(elem, &p)) {
    return 0;
  }
  return CheckLoopInSide(node, &p);
}

int CRoSchLoop::GetCrossPointFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<CrossContext*>(lData);
  const bool firstPiece = !ctx->firstSeen;
  ctx->firstSeen = true;
  std::vector<DPoint> c = schloop_util::SlCrossings(*ctx->elem, *pRec);
  DPoint es{}, ee{}, ps{}, pe{};
  const bool elemTips = ctx->elem->GetTipPoint(&es, &ee) != 0;
  const bool pieceTips = pRec->GetTipPoint(&ps, &pe) != 0;
  if (c.empty() || (c.size() == 1 && !elemTips && !pieceTips)) {
    ctx->havePrev = false;
    return 0;
  }
  CDPointArray pts;
  for (const DPoint& q : c) {
    if (elemTips && (Same(q, es) || Same(q, ee))) continue;
    pts.Add(q);
  }
  if (ctx->havePrev && pieceTips && Same(ctx->prevEnd, ps)) Junction(ctx, ctx->prev, *pRec, ps, &pts);
  if (firstPiece && pieceTips && CDPointArray::FindArray(pts, static_cast<int>(pts.GetSize()), &ps) >= 0) {
    ctx->firstAtStart = true;
    ctx->first = *pRec;
    ctx->firstStart = ps;
  }
  ctx->out->Append(pts);
  ctx->havePrev = pieceTips && ctx->elem->IsOnLine(&pe, 0);
  if (ctx->havePrev) {
    ctx->prev = *pRec;
    ctx->prevEnd = pe;
  }
  return 0;
}

int CRoSchLoop::GetCrossPoint(const CRoDtbRecord& node, const CRoDtbRecord& elem, CDPointArray* pts) {
  if (pts == nullptr) return 0;
  pts->RemoveAll();
  CrossContext ctx{&elem, pts, false, CRoDtbRecord(), DPoint{0, 0}, false, false, CRoDtbRecord(), DPoint{0, 0}};
  node.LoopChildLink(0x400, GetCrossPointFunc, reinterpret_cast<LONG_PTR>(&ctx));
  // The junction of the last piece with the first, at the loop's start.
  if (ctx.havePrev && ctx.firstAtStart && Same(ctx.prevEnd, ctx.firstStart)) {
    CDPointArray start;
    start.Add(ctx.firstStart);
    RemoveLast(pts, ctx.firstStart);
    Junction(&ctx, ctx.prev, ctx.first, ctx.firstStart, &start);
  }
  return static_cast<int>(pts->GetSize());
}

int CRoSchLoop::SortCrossPointArray(const CRoDtbRecord& elem, CDPointArray* pts) {
  if (pts == nullptr) return 0;
  const int n = static_cast<int>(pts->GetSize());
  if (elem.IsLineType()) {
    DtLine l{};
    elem.GetDtLine(&l);
    return CDPointArray::SortArray(*pts, n, schloop_util::SlAngle(l.start, l.end)), 1;
  }
  if (elem.IsArcType()) {
    DtArc a{};
    elem.GetDtArc(&a);
    return CDPointArray::SortArray(*pts, n, &a.center, a.start, (a.flags & DTARC_CW) != 0 ? 1 : 0), 1;
  }
  if (elem.IsEllipseType()) {
    DtEllipse e{};
    elem.GetDtEllipse(&e);
    DPoint s{};
    CDtEllipse(e).GetPoint(e.start, &s);
    return CDPointArray::SortArray(*pts, n, &e.center, schloop_util::SlAngle(e.center, s), 0), 1;
  }
  if (elem.IsPolyLineType()) {
    CDtPolyLine pl;
    elem.GetDtPolyLine(&pl);
    std::vector<SortByPolyLineInfo> work(static_cast<size_t>(n) + 1);
    return SortByPolyLine(pl, pts, work.data());
  }
  return 0;
}

int CRoSchLoop::SortByPolyLine(const CDtPolyLine& poly, CDPointArray* pts, SortByPolyLineInfo* work) {
  if (pts == nullptr || work == nullptr) return 1;
  std::vector<_tagSortInfo> info(static_cast<size_t>(pts->GetSize()) + 1);
  CRoSchLoopDtb::SortByPolyLine(poly, pts, info.data());
  return 1;
}

int CRoSchLoop::LoopInsideSchFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<InsideSchContext*>(lData);
  const int layer = pRec->GetLayNo();
  // The table is indexed by layer number + 1 and holds targetCount entries.
  if (ctx->targets != nullptr && layer != 0xFFFF && (layer + 1 >= ctx->targetCount || !ctx->targets[layer + 1]))
    return 0;
  if (pRec->GetLevel() > 0 && (pRec->GetCondition() & 0x100000) != 0) return 0;
  if (ctx->mask != nullptr && !ctx->mask->Test(pRec->GetDtbRecordPtr())) return 0;
  if (pRec->IsNodeType()) return pRec->LoopChildLink(dwFlags, LoopInsideSchFunc, lData) < 0 && ctx->stopped ? -1 : 0;
  if ((pRec->GetEtype() & 0x3F) == 0) return 0;
  if (ctx->hasRect && pRec->CheckRect(&ctx->rect) == 1) return 0;
  if (const auto* skip = schloop_util::InsideSkip();
      skip != nullptr && skip->count(schloop_util::RecordKey(schloop_util::DtbNoOf(*pRec), pRec->GetElemNo())) != 0)
    return 0;
  if (ctx->mode == 2) {
    ctx->stopped = true;
    return -1;
  }
  const int in = CheckLoopInSide(*ctx->node, *pRec);
  if (in == 0 || (in == 2 && ctx->mode == 0)) return 0;
  if (ctx->out != nullptr) ctx->out->Write(*pRec, schloop_util::DtbNoOf(*pRec), static_cast<int>(pRec->GetElemNo()), 0);
  return 0;
}

int CRoSchLoop::LoopInsideSch(CRoWorkDtb* pOut, const CRoDtbRecord& node, int mode, int dtbNo, CRoElemMask* pMask) {
  CRoFig* fig = node.GetFig();
  if (fig == nullptr) return 0;
  CRoDtbCtrl* ctrl = fig->GetDtbCtrl();
  if (ctrl == nullptr) return 0;
  InsideSchContext ctx{pOut, &node, mode, pMask, nullptr, 0, false, DRect{1, 1, -1, -1}, false};
  const int layer = GetLoopNodeLayNo(node);
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  if (layer != 0xFFFF && layers != nullptr) {
    const DPoint scale = layers->GetScale(layer);
    layers->TargetTableReset(ctx.targets, 2, &scale, 0);
    ctx.targetCount = ctx.targets != nullptr ? ctx.targets[-1] : 0;
  }
  ctx.hasRect = GetNodeInfoEx(&node, nullptr, nullptr, &ctx.rect, nullptr, nullptr) != 0;
  DtbLayerScales scales;
  CRoSchNearIndex::LayerScales(fig, &scales);
  if (dtbNo >= 0) {
    ctrl->LoopRead(dtbNo, 0x500, LoopInsideSchFunc, reinterpret_cast<LONG_PTR>(&ctx), 1);
  } else if (ctx.hasRect && ctx.rect.minX <= ctx.rect.maxX && ctx.rect.minY <= ctx.rect.maxY && scales.empty()) {
    // A record off the loop's box is passed over: the stores' spatial
    // indexes give those that may reach it (widened by the tolerance the box
    // test allows), store by store as the whole walk takes them.
    const double m = 64 * std::max(roCalErrDistGet(), fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetErrorDist() : 0.0);
    const DRect box{ctx.rect.minX - m, ctx.rect.minY - m, ctx.rect.maxX + m, ctx.rect.maxY + m};
    std::vector<int> stores;
    ctrl->DtbLoop(0, [](CRoDtb* p, LONG_PTR l) {
      reinterpret_cast<std::vector<int>*>(l)->push_back(p->GetDtbNo());
      return 0;
    }, reinterpret_cast<LONG_PTR>(&stores));
    std::vector<DWORD> near;
    for (int no : stores) {
      CRoDtb* dtb = ctrl->GetPtr(no);
      if (dtb == nullptr) continue;
      CRoSchNearIndex::TopRecordsNear(dtb, box, scales, &near);
      if (ctrl->LoopRead(no, 0x500, near, LoopInsideSchFunc, reinterpret_cast<LONG_PTR>(&ctx)) < 0) break;
    }
  } else {
    ctrl->DtbLoopRead(0, 0x500, LoopInsideSchFunc, reinterpret_cast<LONG_PTR>(&ctx));
  }
  CRoLayerCtrl::TargetTableDestroy(ctx.targets);
  return 1;
}
