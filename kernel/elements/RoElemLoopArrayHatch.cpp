// Hatching lines: parallel lines at a pitch cut by a set of loops into the
// segments that lie inside the area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "elements/RoElemLoopArray.h"
#include "elements/RoLoopCrossInfo.h"

int CRoElemLoopArray::Hatching(const DPoint* base, double pitch, double angle, HATCHPROC proc, long data) const {
  const double t = roCalErrDistGet();
  const DPoint b = *base;
  CRoElemLoopArray copy(*this);
  copy.Rote(&b, -angle);
  DRect r{};
  if (!copy.GetMaxRect(&r)) return 1;
  // A pitch within the tolerance never reaches the end; one that asks for
  // more lines than the cap would run without bound.
  if (!(std::fabs(pitch) > t) || !std::isfinite(pitch)) return 0;
  if ((r.maxY - r.minY) / std::fabs(pitch) > kMaxHatchLines) return 0;

  const bool up = ZEROGR(pitch) != 0;
  const double step = std::fabs(pitch);
  const double y0 = up ? b.y + std::trunc((r.minY - b.y + 1e-10) / step) * step
                       : b.y + std::trunc((r.maxY - b.y + 1e-10) / step) * step;

  // Sweep: loops enter the lines in the order of their near edge and leave
  // past their far one, so each line crosses only the loops its height meets.
  struct Span {
    int loop;
    double lo, hi;
  };
  std::vector<Span> spans;
  for (int k = 0; k < copy.GetCount(); ++k) {
    const CRoElemArray* l = copy.m_arLoop.GetAt(k);
    DRect lr{};
    if (l != nullptr && l->GetMaxRect(&lr)) spans.push_back(Span{k, lr.minY - t, lr.maxY + t});
  }
  std::stable_sort(spans.begin(), spans.end(), [up](const Span& a, const Span& c) { return up ? a.lo < c.lo : a.hi > c.hi; });
  size_t next = 0;
  std::vector<Span> active;  // by loop index

  CLoopCrossInfoList list;
  CDPointArray points;
  for (long long k = 0;; ++k) {
    const double y = up ? y0 + static_cast<double>(k) * step : y0 - static_cast<double>(k) * step;
    if (up ? !(y < r.maxY) : !(y - r.minY > -t)) break;
    // Loops whose range now holds the line join; those past it leave.
    for (; next < spans.size() && (up ? spans[next].lo <= y : spans[next].hi >= y); ++next) {
      const auto at = std::lower_bound(active.begin(), active.end(), spans[next].loop,
                                       [](const Span& s, int loop) { return s.loop < loop; });
      active.insert(at, spans[next]);
    }
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y, up](const Span& s) { return up ? s.hi < y : s.lo > y; }),
                 active.end());

    list.RemoveAll();
    const StLine line{{b.x, y}, 0.0};
    for (const Span& s : active) {
      if (copy.m_arLoop.GetAt(s.loop)->GetCrossPoint(&line, &points) < 2) continue;
      for (INT_PTR i = 0; i < points.GetSize(); ++i) list.Add(LoopCrossInfo{points[i], 0.0, s.loop});
    }
    const INT_PTR count = list.GetSize();
    if (count == 0 || count % 2 != 0) continue;
    CRoLoopCrossInfoArray::SortCrossInfoX(&list);
    for (INT_PTR i = 0; i + 1 < count; i += 2) {
      const LoopCrossInfo& a = list[i];
      const LoopCrossInfo& c = list[i + 1];
      if (std::fabs(a.point.x - c.point.x) < t && std::fabs(a.point.y - c.point.y) < t) continue;
      DtLine seg{a.point, c.point};
      roRoteDtLine(&b, angle, &seg);
      if (proc(&seg, a.loopNo, c.loopNo, data) < 0) return 0;
    }
  }
  return 1;
}

int CRoElemLoopArray::Hatching(const DPoint* base, double pitch, double angle, CRoElemArray* chain) const {
  return Hatching(base, pitch, angle, &CRoElemLoopArray::HatchingFunc, reinterpret_cast<long>(chain));
}

int CRoElemLoopArray::HatchingFunc(const DtLine* segment, int startLoop, int endLoop, long data) {
  // The high half keeps clear of the chain's mark bits 30 and 31.
  if (startLoop < 0 || startLoop > 0xFFFF || endLoop < 0 || endLoop > 0x3FFF) return -1;
  auto* chain = reinterpret_cast<CRoElemArray*>(data);
  const LONG param = static_cast<LONG>((static_cast<unsigned long>(endLoop) << 16) |
                                       (static_cast<unsigned long>(startLoop) & 0xFFFFu));
  chain->AddDt(segment, param);
  return 0;
}
