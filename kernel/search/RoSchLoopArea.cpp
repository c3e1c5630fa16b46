// The area and outline searches of the loop search: the area around a click
// (through the area search in a window that grows around the click), the
// outlines of groups of targets, the automatic trace of the area searches and
// closing an open right-angled trace into a rectangle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/RoSyncUI.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchLoopDtbUtil.h"
#include "view/RoViewCtrl.h"

namespace RoSchLoopArea_detail {

constexpr unsigned long kFixedOutline = 0x80000;

// The direction in which an element leaves its start and arrives at its end.
bool TipDirections(const CRoDtbRecord& rec, double* start, double* end) {
  StLine s{}, e{};
  if (rec.GetTipTangentLine(&s, &e) <= 0) return false;
  *start = s.angle;
  *end = e.angle;
  return true;
}

bool Perpendicular(double a, double b) { return ZEROANGLE(90 - std::fabs(roCaAngleSub(a, b)), 0) != 0; }

}  // namespace RoSchLoopArea_detail

int CRoSchLoop::AreaSch(CRoFig* pFig, int dtbNo, int layNo, const DPoint* pt) {
  using namespace RoSchLoopArea_detail;
  SetFig(pFig);
  if (m_pSch == nullptr || pFig == nullptr || pt == nullptr) return -1;
  m_pSch->SetFig(pFig);
  if (m_area.SetTarget(pFig, layNo) == 0) return -1;
  // The targets pass the drawing's draw mask and the search's element mask,
  // the filter that the target copy applies without a mask of its own. Only
  // the targets near the click are copied: the window grows until the ray
  // and the walk stay inside it, which gives the boundary of a full copy.
  return m_area.AreaSchAround(pFig, dtbNo, layNo, nullptr, 1, pt, 0);
}

namespace RoSchLoopArea_detail {

struct ChildLinks {
  CRoWorkDtb* fixed;
  std::vector<std::pair<int, int>> links;
};

int CollectChildLink(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<ChildLinks*>(lData);
  int d = -1, a = 0;
  if (ctx->fixed->GetBaseLink(static_cast<int>(pRec->GetElemNo()), nullptr, &d, &a, nullptr) > 0 && a >= 1)
    ctx->links.emplace_back(d, a);
  return 0;
}

}  // namespace RoSchLoopArea_detail

int CRoSchLoop::AreaSch2(CRoFig* pFig, int dtbNo, int layNo, const DPoint* pt, int kind) {
  using namespace RoSchLoopArea_detail;
  const int r = AreaSch(GetFig() != nullptr ? GetFig() : pFig, dtbNo, layNo, pt);
  if (r != 2) return r;
  int address = -1;
  const int f = OperationFixed2(1, 0, kind | static_cast<int>(kFixedOutline), &address);
  if (f < 0) return f;
  const bool equal = f == 5 || f == 6;
  if (equal && address < 0) return 2;
  CRoDtbRecord node;
  if (equal && address > 0) {
    node.SetElemNo(static_cast<DWORD>(address - 1));
    if (GetNodeFixedLoop(-1, &node) == 0) return 2;
  } else if (GetNodeFixedLoop(GetCountFixedLoop() - 1, &node) == 0) {
    return 2;
  }
  CRoElemMask mask = m_pSch->GetElemMask();
  mask &= m_pSch->GetDrawMask();
  CRoWorkDtb islands;
  const unsigned long condition = GetCondition();
  SetCondition(condition & ~0x8000UL);
  const int islandNo = pFig != nullptr ? islands.Open(pFig, 4, 0x10002, 0x200) : -1;
  // The area's own boundary pieces are not islands: the island search passes
  // over their records instead of testing each against the whole boundary.
  ChildLinks children{&m_fixedDtb, {}};
  node.LoopChildLink(0, CollectChildLink, reinterpret_cast<LONG_PTR>(&children));
  std::unordered_set<uint64_t> boundary;
  for (const auto& [d, a] : children.links) boundary.insert(schloop_util::RecordKey(d, static_cast<DWORD>(a)));
  const std::unordered_set<uint64_t>* outer = schloop_util::InsideSkip();
  schloop_util::InsideSkip() = &boundary;
  const int inside = islandNo >= 0 ? LoopInsideSch(&islands, node, 0, dtbNo, &mask) : 0;
  schloop_util::InsideSkip() = outer;
  if (inside != 0) OutLineSch(islands.GetFig(), islandNo, layNo, kind, 0);
  if (f == 5 && address >= 0) {
    // A second click into a fixed area removes it; its islands were toggled
    // by their own fixes above.
    CRoDtbRecord again;
    again.SetElemNo(static_cast<DWORD>(address > 0 ? address - 1 : 0));
    if (GetNodeFixedLoop(-1, &again) != 0 && static_cast<int>(again.GetElemNo()) == address && GetDtbCtrl() != nullptr)
      GetDtbCtrl()->Delete(again);
    if (CRoViewCtrl* views = pFig != nullptr ? pFig->GetViewCtrl() : nullptr) views->Redraw(-2, 0, 1);
  }
  SetCondition(condition);
  islands.Close();
  return 2;
}

namespace RoSchLoopArea_detail {

// The start of an outline on the leftmost target that the vertical line
// through its least x does not cross: the lower end of a line (its end when
// both are as high) or of a polyline that is one vertical segment once bound;
// the middle of the left side of any other element's bounds. False for any
// other polyline.
bool LowestWithoutCrossing(CRoDtbRecord& rec, CDPointArray* pts) {
  DtLine l{};
  if (rec.IsLineType() && rec.GetDtLine(&l)) {
    pts->Add(l.start.y < l.end.y ? l.start : l.end);
    return true;
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine poly;
    if (!rec.GetDtPolyLine(&poly, nullptr)) return false;
    poly.Bind(0);
    if (poly.GetCount() != 2 || !poly.GetDtLine(0, &l) || std::fabs(l.start.x - l.end.x) > roCalErrDistGet())
      return false;
    pts->Add(l.start.y < l.end.y ? l.start : l.end);
    return true;
  }
  DRect box{1, 1, -1, -1};
  const CRoArrangeParam neutral;
  if (rec.GetMaxRect(&box, 0, 0, nullptr, &neutral) <= 0 || box.maxX < box.minX) return false;
  pts->Add(DPoint{box.minX, (box.minY + box.maxY) / 2});
  return true;
}

}  // namespace RoSchLoopArea_detail

int CRoSchLoop::OutLineSch(CRoFig* pFig, int dtbNo, int layNo, int kind, int rectFallback, CRoSyncUI* pProgress) {
  using namespace RoSchLoopArea_detail;
  m_area.Reset();
  if (m_pSch == nullptr || pFig == nullptr) return -1;
  m_pSch->SetFig(pFig);
  if (m_area.SetTarget(pFig, layNo) == 0) return -1;
  int result = -5, fixed = 0;
  MaxRectInfo all{}, info{};
  CRoSchArea::EmptyMaxRectInfo(&all);
  CRoWorkDtb* store = m_area.GetSchDtb();
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  // A stopped search takes back the loops it fixed; equal loops it takes
  // away are removed only once it has ended.
  std::unordered_set<DWORD> before;
  std::vector<int> takenAway;
  if (pProgress != nullptr) {
    for (int i = 0, n = GetCountFixedLoop(); i < n; ++i) {
      CRoDtbRecord node;
      if (GetNodeFixedLoop(i, &node) != 0) before.insert(node.GetElemNo());
    }
  }
  const auto stopped = [&] {
    CRoDtbCtrl* ctrl = GetDtbCtrl();
    for (int i = GetCountFixedLoop() - 1; i >= 0 && ctrl != nullptr; --i) {
      CRoDtbRecord node;
      if (GetNodeFixedLoop(i, &node) != 0 && before.count(node.GetElemNo()) == 0) ctrl->Delete(node);
    }
    m_loopDtb.Reset();
    m_area.Reset();
    m_fixedDtb.Draw(-1);
    pProgress->HideProgress();
    return kStoppedSearch;
  };
  int targets = 0;
  bool first = true;
  for (int pass = 0; pass < 1 << 20; ++pass) {
    if (pProgress != nullptr && pProgress->IsAbort() != 0) return stopped();
    if (first) {
      m_area.CopyTarget(pFig, dtbNo, layNo, &info, nullptr, 0);
      all = info;
      first = false;
      targets = store->GetCount();
      if (pProgress != nullptr) pProgress->ShowProgress(nullptr, targets);
    } else {
      // The remaining targets: the extent of what is left in the search store.
      CRoSchArea::EmptyMaxRectInfo(&info);
      for (int i = 1; i <= store->GetRecordCount(); ++i) {
        CRoDtbRecord rec;
        const int rr = store->Read(i, &rec, nullptr, nullptr, nullptr, nullptr);
        if (rr < 0 || (rr & 1) != 0) continue;
        DRect box{1, 1, -1, -1};
        const CRoArrangeParam neutral;
        if (rec.GetMaxRect(&box, 0, 0, nullptr, &neutral) > 0 && box.maxX >= box.minX)
          CRoSchArea::CopySchDtbMaxRectInfo(&info, &box, i);
      }
    }
    if (info.maxRect.maxX < info.maxRect.minX) break;
    CRoDtbRecord left;
    const int lr = store->Read(info.leftRecNo, &left, nullptr, nullptr, nullptr, nullptr);
    if (lr < 0 || (lr & 1) != 0) return -5;
    // The start: the lowest point of the leftmost target at the least x, a
    // little to its left.
    CDPointArray pts;
    const StLine vertical{{info.maxRect.minX, 0}, 90};
    left.GetCrossPoint(&vertical, &pts);
    if (pts.GetSize() == 0 && !LowestWithoutCrossing(left, &pts)) return -5;
    DPoint low = pts[0];
    for (int i = 1; i < pts.GetSize(); ++i)
      if (pts[i].y < low.y) low = pts[i];
    const DPoint start{low.x - 2e-6, low.y};
    const int r = m_area.AreaSch(layNo, &start, 1);
    // A cancel is retried only in the first pass.
    if (r == 3) {
      if (pass > 0) return -5;
      continue;
    }
    if (r == -5) {
      store->Delete(info.leftRecNo);
      continue;
    }
    if (r < 0) return r;
    if (r == 2 || r == 0) {
      // The targets inside the outline and those it was traced from are done.
      if (store->GetDtbTemp() == nullptr) return -5;
      if (DeleteCurLoopInside(1, store->GetDtbTemp()->GetDtbNo(), nullptr, pProgress,
                              targets - store->GetCount()) == kStoppedSearch)
        return stopped();
      for (int i = 1; i <= m_loopDtb.GetRecordCount(); ++i) {
        DWORD local = 0;
        int d = -1, a = 0, m = 0;
        if (m_loopDtb.GetBaseLink(i, &local, &d, &a, &m) <= 0 || a < 1) continue;
        const int slot = store->FindBaseLinkToElemNo(d, a);
        if (slot >= 1) store->Delete(slot);
      }
      if (pProgress == nullptr) {
        OperationFixed2(1, 1, kind | static_cast<int>(kFixedOutline), nullptr);
      } else {
        int address = -1;
        if (OperationFixed2(1, 1, kind | static_cast<int>(kFixedOutline), &address) == 5 && address >= 0)
          takenAway.push_back(address);
      }
      ++fixed;
      result = 2;
      if (r == 0) break;
    }
  }
  (void)set;
  for (const int address : takenAway) {
    // Found by the address before it, as a second click finds it.
    CRoDtbRecord node;
    node.SetElemNo(static_cast<DWORD>(address > 0 ? address - 1 : 0));
    if (GetNodeFixedLoop(-1, &node) != 0 && static_cast<int>(node.GetElemNo()) == address && GetDtbCtrl() != nullptr)
      GetDtbCtrl()->Delete(node);
  }
  if (pProgress != nullptr) pProgress->HideProgress();
  if (rectFallback != 0 && fixed == 0 && all.maxRect.maxX >= all.maxRect.minX) {
    const DRect& b = all.maxRect;
    const DPoint corners[5] = {
        {b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}, {b.minX, b.minY}};
    m_loopDtb.Reset();
    for (int i = 0; i < 4; ++i) {
      CRoDtbRecord line;
      const DtLine l{corners[i], corners[i + 1]};
      line.SetDtLine(&l);
      line.SetLayNo(layNo < 0 ? 0xFFFF : layNo);
      DPoint at{(corners[i].x + corners[i + 1].x) / 2, (corners[i].y + corners[i + 1].y) / 2};
      m_loopDtb.ElemAdd(&at, &line, i == 0 ? 1 : 0);
    }
    OperationFixed2(1, 1, kind, nullptr);
    result = 0;
  }
  m_area.Reset();
  return fixed > 0 ? 2 : result;
}

int CRoSchLoop::AreaGo() {
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr) return -2;
  auto endsAtFirst = [&]() {
    const CRoDtbRecord* c = m_loopDtb.RefCurRecord();
    DPoint s{}, e{};
    if (c == nullptr || c->GetTipPoint(&s, &e) <= 0) return false;
    const DPoint f = m_loopDtb.GetFirstPoint();
    return std::fabs(e.x - f.x) < GetErrDist() && std::fabs(e.y - f.y) < GetErrDist();
  };
  CRoDtbRecord found;
  // Closed only when nothing goes on from the first point; a branch or a
  // crossed element there leaves the trace open.
  if (endsAtFirst()) return LoopElemFindEx(*cur, &found) == 0 ? 2 : 0;
  int link = 1;
  for (;;) {
    CRoDtbRecord* now = m_loopDtb.RefCurRecord();
    if (now == nullptr) return 0;
    // No single continuation (none, a branch or a crossed element): the
    // trace stops there.
    if (LoopElemFindEx(*now, &found) != 1) return 0;
    DPoint s{}, e{};
    found.GetTipPoint(&s, &e);
    const int r = m_loopDtb.ElemAdd(&e, &found, link);
    link = 0;
    if (r != 0) return r;
    if (endsAtFirst()) {
      CRoDtbRecord* last = m_loopDtb.RefCurRecord();
      if (last == nullptr) return 2;
      LoopSchElem(*last);
      if (LoopSchElemCheckCrossRec(*last) == 0) return 2;
    }
  }
}

int CRoSchLoop::JointCloseRect() {
  using namespace RoSchLoopArea_detail;
  const int n = m_loopDtb.GetDtbTemp() != nullptr ? m_loopDtb.GetRecordCount() : 0;
  std::vector<CRoDtbRecord> recs;
  for (int i = 1; i <= n; ++i) {
    CRoDtbRecord rec;
    const int r = m_loopDtb.Read(i, &rec, nullptr, nullptr, nullptr, nullptr);
    if (r < 0 || (r & 1) != 0) continue;
    recs.push_back(rec);
  }
  double s0 = 0, e0 = 0, s1 = 0, e1 = 0;
  bool ok = false;
  if (recs.size() == 3 && recs[0].IsLineType() && recs[1].IsArcType() && recs[2].IsLineType()) {
    double as = 0, ae = 0;
    DtArc arc{};
    // The arc turns from the first line's way to the last one's by a quarter
    // turn its own way round (not three quarters the other way).
    ok = TipDirections(recs[0], &s0, &e0) && TipDirections(recs[2], &s1, &e1) && TipDirections(recs[1], &as, &ae) &&
         recs[1].GetDtArc(&arc) && Perpendicular(e0, s1) && ZEROANGLE(roCaAngleSub(e0, as), 0) &&
         ZEROANGLE(roCaAngleSub(s1, ae), 0) &&
         ZEROANGLE(roCaAngleSub(as, ae) - ((arc.flags & DTARC_CW) ? -90.0 : 90.0), 0);
  } else if (recs.size() == 2 && recs[0].IsLineType() && recs[1].IsLineType()) {
    ok = TipDirections(recs[0], &s0, &e0) && TipDirections(recs[1], &s1, &e1) && Perpendicular(e0, s1);
  } else if (recs.size() == 1 && recs[0].IsArcType()) {
    ok = TipDirections(recs[0], &s0, &e1) && Perpendicular(s0, e1);
  }
  if (!ok) return 0;
  DPoint first{}, last{};
  if (!m_loopDtb.GetLoopCurTipPoint(&first, &last)) return 0;
  // The corner: through the loop's end along the first element's direction,
  // and through its start along the last element's direction.
  const CStLine a(&last, s0), b(&first, e1);
  DPoint x{};
  if (!a.GetCrossPoint(&b, &x)) return 0;
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr) return 0;
  cur->SetTip(0, 0);
  m_loopDtb.SetCurRecord(nullptr, 1);
  for (const DtLine& l : {DtLine{last, x}, DtLine{x, first}}) {
    CRoDtbRecord side;
    side.SetDtLine(&l);
    side.SetLayNo(cur->GetLayNo());
    side.SetLineStyle(1);
    m_loopDtb.SetCurRecord(&side, 1);
    if (CRoDtbRecord* now = m_loopDtb.RefCurRecord()) {
      now->SetLineStyle(1);
      m_loopDtb.SetCurRecord(nullptr, 1);
    }
  }
  return 1;
}
