// Nesting of a set of loops: which loop is the outline of which hole.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemLoopArray.h"
#include "elements/RoLoopCrossInfo.h"
#include "geometry/DtPolyLine.h"

namespace RoElemLoopArrayNest_detail {

// The point a loop is tested at: its start when it is closed, else the
// middle of its first element (the first point of a closed polyline).
bool SamplePoint(const CRoElemArray& loop, DPoint* p) {
  DPoint s{0, 0};
  if (loop.IsClose() && loop.GetTipPoint(&s, nullptr)) {
    *p = s;
    return true;
  }
  CRoElem first;
  if (!loop.GetElem(0, &first)) return false;
  if (first.GetMiddlePoint(p)) return true;
  if (first.IsRect() && !first.m_Rect.IsEmpty()) {
    *p = DPoint{first.m_Rect.minX, first.m_Rect.minY};  // its first corner
    return true;
  }
  return first.IsPolyLine() && first.m_PolyLine.IsClose() && first.m_PolyLine.GetPoint(0, p);
}

// Closed loops by their y-range: sorted by minimum y with a tree of the
// maximum y over that order, so that the loops whose range holds a height
// are listed in time proportional to their number.
class YRangeIndex {
 public:
  void Build(std::vector<int> ids, std::vector<DRect> rects) {
    m_ids.clear();
    m_min.clear();
    std::vector<size_t> order(ids.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].minY < rects[b].minY; });
    std::vector<double> maxY;
    for (size_t k : order) {
      m_ids.push_back(ids[k]);
      m_min.push_back(rects[k].minY);
      maxY.push_back(rects[k].maxY);
    }
    m_size = 1;
    while (m_size < m_ids.size()) m_size *= 2;
    m_tree.assign(2 * m_size, -1.7e308);
    for (size_t k = 0; k < maxY.size(); ++k) m_tree[m_size + k] = maxY[k];
    for (size_t k = m_size - 1; k >= 1; --k) m_tree[k] = std::max(m_tree[2 * k], m_tree[2 * k + 1]);
  }
  // Ids of loops with minimum y at most hi and maximum y at least lo.
  void Query(double lo, double hi, std::vector<int>* out) const {
    const size_t end = static_cast<size_t>(std::upper_bound(m_min.begin(), m_min.end(), hi) - m_min.begin());
    if (end > 0) Visit(1, 0, m_size, end, lo, out);
  }

 private:
  void Visit(size_t node, size_t from, size_t to, size_t end, double lo, std::vector<int>* out) const {
    if (from >= end || m_tree[node] < lo) return;
    if (to - from == 1) {
      out->push_back(m_ids[from]);
      return;
    }
    const size_t mid = (from + to) / 2;
    Visit(2 * node, from, mid, end, lo, out);
    Visit(2 * node + 1, mid, to, end, lo, out);
  }
  std::vector<int> m_ids;
  std::vector<double> m_min;
  std::vector<double> m_tree;
  size_t m_size = 1;
};

// Loops that only touch (a shared edge or corner) meet without crossing;
// the element test against the other loop counts such a touch as a crossing.
// They overlap when a middle of one of a's elements, or the middle between
// two successive meeting points, lies strictly inside b (and inside a).
bool InteriorsOverlap(const CRoElemArray& a, const CRoElemArray& b, const CDPointArray& meets) {
  CRoElem e;
  DPoint m{0, 0};
  for (int k = 0; k < a.GetCount(); ++k)
    if (a.GetElem(k, &e) && e.GetMiddlePoint(&m) && b.IsInSide(&m, 0)) return true;
  const INT_PTR n = meets.GetSize();
  for (INT_PTR k = 0; k + 1 < n || (n > 2 && k + 1 == n); ++k) {
    const DPoint& p = meets[k];
    const DPoint& q = meets[(k + 1) % n];
    m = DPoint{(p.x + q.x) / 2, (p.y + q.y) / 2};
    if (b.IsInSide(&m, 0) && a.IsInSide(&m, 0)) return true;
  }
  return false;
}

// Loops that touch at the sample point: the one inside the other has the
// middles of all its elements inside it or on its boundary. A loop that only
// shares the sampled corner with the other has an element outside it.
// Polylines and rectangles are taken side by side.
bool MiddlesInside(const CRoElemArray& loop, const CRoElemArray& outline) {
  CRoElem e;
  DPoint m{0, 0};
  DtLine side{};
  for (int k = 0; k < loop.GetCount(); ++k) {
    if (!loop.GetElem(k, &e)) continue;
    if (e.IsRect() && !e.m_Rect.IsEmpty()) e.SetDt(CDtPolyLine(static_cast<const DRect*>(&e.m_Rect)));
    if (e.IsPolyLine()) {
      for (int j = 0; e.m_PolyLine.GetDtLine(j, &side); ++j) {
        m = CDtLine(side).GetMiddlePoint();
        if (!outline.IsInSide(&m, 1)) return false;
      }
    } else if (e.GetMiddlePoint(&m) && !outline.IsInSide(&m, 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace RoElemLoopArrayNest_detail

// The loop offset to its own inside (the side of its direction).
int CRoElemLoopArray::InwardOffset(const CRoElemArray& loop, double distance, CRoElemArray* out) {
  return out->Offset(loop, distance, loop.CheckDir(0), 0) == 1 ? 1 : 0;
}

// Closed loops by height for the nesting test, and its scratch lists.
struct CRoElemLoopArray::NestSearch {
  double t = roCalErrDistGet();
  RoElemLoopArrayNest_detail::YRangeIndex index;
  std::vector<int> always;       // loops without extent, always tested
  std::vector<DRect> rectOf;     // each loop's rectangle; empty for the others
  std::vector<char> gone;        // loops removed for their direction
  std::vector<int> candidates;
  CLoopCrossInfoList list;
  CDPointArray points;
};

// Gathers in search.list the crossings of the line at 3 degrees through p
// with the loops that may be the outline of loop i.
void CRoElemLoopArray::CollectOutlineCrossings(NestSearch& search, int i, const DPoint& p) const {
  search.list.RemoveAll();
  search.candidates.clear();
  search.index.Query(p.y - search.t, p.y + search.t, &search.candidates);
  search.candidates.insert(search.candidates.end(), search.always.begin(), search.always.end());
  // Loop order, so that coincident crossings keep the order of the loops.
  std::sort(search.candidates.begin(), search.candidates.end());
  const StLine line{p, 3.0};
  const double slope = std::tan(3.0 * M_PI / 180.0);
  for (int j : search.candidates) {
    if (j == i || search.gone[j]) continue;
    // The line passes wide of the loop's box (the crossing would find the
    // same from the box): skip it without building the crossing.
    const DRect& b = search.rectOf[j];
    if (b.minX <= b.maxX) {
      const double m = 4 * search.t;
      const double yl = p.y + (b.minX - m - p.x) * slope, yr = p.y + (b.maxX + m - p.x) * slope;
      if (yl > b.maxY + m || yr < b.minY - m) continue;
    }
    if (m_arLoop.GetAt(j)->GetCrossPoint(&line, &search.points) < 2) continue;
    for (INT_PTR k = 0; k < search.points.GetSize(); ++k) search.list.Add(LoopCrossInfo{search.points[k], 0.0, j});
  }
}

int CRoElemLoopArray::FindOutline(NestSearch& search, int i, CRoElemArray& loop, const DPoint& p) const {
  using namespace RoElemLoopArrayNest_detail;
  CollectOutlineCrossings(search, i, p);
  const int count = static_cast<int>(search.list.GetSize());
  if (count == 0 || count % 2 != 0) return -1;
  // A loop already taken as a hole of loop i (crossing or coincident loops
  // find each other) cannot be its outline too.
  auto holeOfThis = [&](int c) { return c < i && m_arLoop.GetAt(c)->m_nOutline == i; };
  CRoLoopCrossInfoArray::SortCrossInfoX(&search.list);
  int m = 0;
  bool touch = false;
  for (; m < count; ++m) {
    const LoopCrossInfo& rec = search.list[m];
    if (std::fabs(p.x - rec.point.x) < search.t) {
      touch = true;
      const CRoElemArray* other = m_arLoop.GetAt(rec.loopNo);
      if (other->m_nDir == loop.m_nDir && loop.m_nDir < 0) {
        if (m % 2 != 0) ++m;
      } else if (m % 2 == 0) {
        ++m;
      }
      break;
    }
    if (loop.GetOnLineElem(&rec.point) >= 0) touch = true;
    if (p.x < rec.point.x) break;
  }
  if (m % 2 != 0) {
    for (int k = m; k < count; ++k) {
      const int c = search.list[k].loopNo;
      const CRoElemArray* outline = m_arLoop.GetAt(c);
      if (holeOfThis(c)) continue;
      if (!loop.IsClose()) return c;
      if (!outline->IsInSide(&p, 1)) continue;
      if (!touch) return c;
      CRoElemArray inner;
      DPoint q{0, 0};
      if (InwardOffset(loop, 2 * search.t, &inner) && SamplePoint(inner, &q) && outline->IsInSide(&q, 1) &&
          MiddlesInside(loop, *outline))
        return c;
    }
    return -1;
  }
  if (m >= count - 1) return -1;
  const int c = search.list[m].loopNo;
  const CRoElemArray* outline = m_arLoop.GetAt(c);
  search.points.RemoveAll();  // the chain crossing adds to what the array holds
  if (!holeOfThis(c) && loop.GetCrossPoint(*outline, &search.points) > 0 && InteriorsOverlap(loop, *outline, search.points)) {
    if (!outline->IsClose()) return c;
    CRoElem e;
    bool inside = loop.GetElem(0, &e) && outline->CheckInseideArea(e, 0) != 0;
    const int mid = loop.GetCount() / 2;
    if (inside && mid != 0 && mid < loop.GetCount() && loop.m_arType.GetAt(mid) != 7)
      inside = loop.GetElem(mid, &e) && outline->CheckInseideArea(e, 0) != 0;
    if (inside) return c;
  }
  if (m > 0 && search.list[m - 1].loopNo != c && !holeOfThis(search.list[m - 1].loopNo)) {
    const int b = search.list[m - 1].loopNo;
    search.points.RemoveAll();
    if (loop.GetCrossPoint(*m_arLoop.GetAt(b), &search.points) > 0) return b;
  }
  return -1;
}

void CRoElemLoopArray::CheckPosition(int mode) {
  const int n = GetCount();

  // Closed loops that can be outlines, by y-range; loops without extent are
  // always tested. Filling the rectangle caches here makes the y filter
  // apply to every loop.
  NestSearch search;
  std::vector<int> ids;
  std::vector<DRect> rects;
  search.rectOf.assign(static_cast<size_t>(n), DRect{0, 0, -1, -1});
  for (int j = 0; j < n; ++j) {
    const CRoElemArray* l = m_arLoop.GetAt(j);
    if (l == nullptr || !l->IsClose()) continue;
    DRect r{};
    if (l->GetMaxRect(&r)) {
      ids.push_back(j);
      rects.push_back(r);
      search.rectOf[j] = r;
    } else {
      search.always.push_back(j);
    }
  }
  search.index.Build(ids, rects);
  search.gone.assign(static_cast<size_t>(n), 0);
  std::vector<char>& gone = search.gone;

  // A loop's direction against its place: counter-clockwise loops are
  // outlines, clockwise ones holes, undecided ones keep what they had.
  auto fits = [](const CRoElemArray& loop, int outline, int before) {
    if (loop.m_nDir < 0) return outline < 0;
    if (loop.m_nDir > 0) return outline >= 0;
    return outline == before;
  };

  for (int i = 0; i < n; ++i) {
    CRoElemArray* loop = m_arLoop.GetAt(i);
    if (loop == nullptr || loop->GetCount() == 0) continue;
    const int before = loop->m_nOutline;
    loop->m_nOutline = -1;
    loop->m_nHoleCount = 0;
    DPoint p{0, 0};
    if (RoElemLoopArrayNest_detail::SamplePoint(*loop, &p)) loop->m_nOutline = FindOutline(search, i, *loop, p);
    if (mode != 0 && !fits(*loop, loop->m_nOutline, before)) gone[i] = 1;
  }

  // Removed loops leave the set at once; the outline indices of the rest
  // follow the renumbering. A loop whose outline went is held against its
  // direction again as an outline.
  if (mode != 0) {
    for (;;) {
      CArray<char, char> marks;
      marks.SetSize(GetCount());
      bool any = false;
      for (int i = 0; i < GetCount(); ++i) {
        marks[i] = gone[i];
        any = any || gone[i];
      }
      if (!any) break;
      RemoveMarked(marks);
      gone.assign(static_cast<size_t>(GetCount()), 0);
      for (int i = 0; i < GetCount(); ++i) {
        CRoElemArray* l = m_arLoop.GetAt(i);
        if (l == nullptr || l->m_nOutline != kOutlineGone) continue;
        l->m_nOutline = -1;
        if (l->m_nDir > 0) gone[i] = 1;
      }
    }
  }

  SortOrder();

  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || l->m_nOutline < 0) continue;
    if (l->m_nOutline >= GetCount()) {
      if (mode == 0) {
        l->m_nOutline = -1;
      } else {
        Remove(i);
        --i;
      }
      continue;
    }
    if (CRoElemArray* o = m_arLoop.GetAt(l->m_nOutline)) ++o->m_nHoleCount;
  }
}

void CRoElemLoopArray::SortOrder() {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    const int p = l->m_nOutline;
    if (p < 0) continue;
    if (p >= n) {
      l->m_nOutline = -1;
      continue;
    }
    if (i >= p) continue;
    // The outline comes after its hole: the two change places.
    m_arLoop.SetAt(i, m_arLoop.GetAt(p));
    m_arLoop.SetAt(p, l);
    for (int k = i + 1; k < n; ++k) {
      CRoElemArray* o = m_arLoop.GetAt(k);
      if (k != p && o != nullptr && o->m_nOutline == p) o->m_nOutline = i;
    }
    l->m_nOutline = i;
  }
}
