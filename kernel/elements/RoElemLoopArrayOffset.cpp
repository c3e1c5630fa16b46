// Area offset: a contour offset again and again into nested rings, each
// pinched-off piece followed on its own.
#include <cmath>
#include <utility>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/DtArc.h"

namespace RoElemLoopArrayOffset_detail {

constexpr int kUnlimitedLevels = 2147483647;

int DirOf(const CRoElemArray& c) { return c.GetDir(); }

}  // namespace RoElemLoopArrayOffset_detail

int CRoElemLoopArray::OffsetOnce(const CRoElemArray& source, CRoElemArray* work, CRoElemArray* out,
                                 CRoElemLoopArray* more, double distance, int side, int flags) {
  *work = source;
  CRoElemArray::OffsetInit(work, distance, side);
  out->SetSize(0);
  more->RemoveAll();
  return out->Offset(*work, distance, side, flags, more) > 0 ? 1 : 0;
}

int CRoElemLoopArray::Offset(const CRoElemArray& source, int count, double distance, int side, DWORD flags) {
  RemoveAll();
  if (count <= 0 || side == 0) {
    count = RoElemLoopArrayOffset_detail::kUnlimitedLevels;
    distance = std::fabs(distance);
    side = RoElemLoopArrayOffset_detail::DirOf(source);
    // Without a level limit a distance within the tolerance never shrinks
    // the rings.
    if (!ZEROGR(distance)) return 0;
  }
  return Offset(source, -1, 0, count, distance, side, flags);
}

int CRoElemLoopArray::Offset(const CRoElemArray& source, int parent, int level, int count, double distance,
                             int side, DWORD flags) {
  using namespace RoElemLoopArrayOffset_detail;
  const CRoElemArray* s = &source;
  // The ring in the set that s stands for (null for the caller's contour).
  CRoElemArray* sInSet = parent >= 0 ? m_arLoop.GetAt(parent) : nullptr;
  const int dir0 = source.IsClose() ? DirOf(source) : 0;
  const int chainFlags = (flags & kAreaOffsetArcCorners) ? (CRoElemArray::kOffsetArcCorners |
                                                            CRoElemArray::kOffsetNoSideCheck)
                                                         : static_cast<int>(flags & kAreaOffsetExtend);
  const bool unlimited = count == kUnlimitedLevels;
  while (level < count) {
    if (GetCount() >= kMaxOffsetRings) break;
    CRoElemArray w;
    CRoElemArray* r = new CRoElemArray;
    CRoElemLoopArray more;
    double used = distance;
    if (!OffsetOnce(*s, &w, r, &more, distance, side, chainFlags)) {
      used = (distance + distance) / 3;
      if (!(flags & kAreaOffsetRetry) ||
          !OffsetOnce(*s, &w, r, &more, used, side, chainFlags & ~CRoElemArray::kOffsetNoSideCheck)) {
        delete r;
        break;
      }
    }
    r->m_nDir = r->CheckDir(0);
    if (dir0 != 0 && r->m_nDir != dir0) {
      delete r;
      break;
    }
    // An open single element offset on and on: a segment never ends, an arc
    // only while it stays inside the source arc's circle.
    if (unlimited && level > 0 && !r->IsClose() && !s->IsClose() && s->GetCount() == 1 && w.GetCount() == 1) {
      CRoElem re, se;
      DPoint start{0, 0};
      bool goOn = false;
      if (r->GetElem(0, &re) && re.IsArc() && s->GetElem(0, &se) && se.IsArc() && re.GetTipPoint(&start, nullptr)) {
        const CDtArc circle(static_cast<const DtArc*>(se));
        goOn = circle.IsInSide(&start) != 0;
      }
      if (!goOn) {
        delete r;
        break;
      }
    }
    // The loops of r, and of every further loop of a pinched-off offset.
    CRoElemLoopArray pieces;
    pieces.SelfCrossDivide(*r, &w, used, 0);
    for (int i = 0; i < more.GetCount(); ++i) {
      CRoElemLoopArray split;
      split.SelfCrossDivide(*more.GetDt(i), &w, used, 0);
      for (int j = 0; j < split.GetCount(); ++j) {
        CRoElemArray* p = split.m_arLoop.GetAt(j);
        split.m_arLoop.SetAt(j, nullptr);
        if (p != nullptr) pieces.Add(p);
      }
    }
    const int n = pieces.GetCount();
    if (sInSet != nullptr) sInSet->m_nHoleCount = n;
    if (n <= 1) {
      DPoint t{0, 0};
      if (r->IsClose() && r->GetCount() < 4 && r->GetTipPoint(&t, nullptr)) {
        double near = -1;
        if (w.FindNearElem(&t, 0, &near) < 0) near = -1;
        if (ZEROGR(std::fabs(used) - near)) {
          delete r;
          break;
        }
      }
      r->m_nOutline = parent;
      r->m_nSource = level;
      r->m_nHoleCount = 0;
      parent = Add(r);
      s = r;
      sInSet = r;
      ++level;
      continue;
    }
    // The offset pinched off: every piece is followed on its own.
    delete r;
    if (flags & kAreaOffsetSortArea) {
      const double sign = (flags & kAreaOffsetSortDown) ? -1.0 : 1.0;
      CArray<double, double> area;
      area.SetSize(pieces.GetCount());
      for (int i = 0; i < pieces.GetCount(); ++i) {
        AreaMoments m{};
        const CRoElemArray* p = pieces.m_arLoop.GetAt(i);
        if (p != nullptr) p->AnalizeLoop(&m);
        area[i] = m.area;
      }
      for (int i = 0; i < pieces.GetCount(); ++i)
        for (int j = i + 1; j < pieces.GetCount(); ++j)
          if ((area[i] - area[j]) * sign > 0) {
            pieces.Swap(i, j);
            std::swap(area[i], area[j]);
          }
    }
    const int reverse = (flags & kAreaOffsetReverse) ? 1 : 0;
    const int sDir = DirOf(*s);
    for (int i = 0; i < pieces.GetCount(); ++i) {
      CRoElemArray* p = pieces.m_arLoop.GetAt(i);
      pieces.m_arLoop.SetAt(i, nullptr);
      if (p == nullptr) continue;
      if (reverse) {
        CRoElemArray turned;
        if (CRoElemArray::Turn(*p, &turned)) {
          turned.SetClose(p->IsClose());
          *p = turned;
        }
        p->m_nDir = p->CheckDir(0);
      }
      p->m_nOutline = parent;
      p->m_nSource = level;
      p->m_nHoleCount = 0;
      const int differs = DirOf(*p) != sDir ? 1 : 0;
      if (differs == reverse && GetCount() < kMaxOffsetRings) {
        const int at = Add(p);
        Offset(*p, at, level + 1, count, distance, reverse ? -side : side, flags);
      } else {
        if (sInSet != nullptr) --sInSet->m_nHoleCount;
        delete p;
      }
    }
    break;
  }
  return GetCount();
}
