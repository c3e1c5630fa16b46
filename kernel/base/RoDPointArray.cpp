// Growable point array and its point-set operations.
#include "base/RoDPointArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numeric>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/RoSyncUI.h"
#include "base/roGeoRecord.h"

namespace RoDPointArray_detail {

constexpr double kPi = 3.141592653589793;

inline bool Same(const DPoint& a, const DPoint& b, int tolerant) {
  if (!tolerant) return a.x == b.x && a.y == b.y;
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

inline double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Working memory that runs out is reported as the class library's memory exception.
template <class T>
void Resize(std::vector<T>& v, size_t n) {
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

// Reorders the points (and the optional ids) into the given index order.
void Permute(DPoint* points, int* ids, const std::vector<int>& order) {
  const size_t n = order.size();
  std::vector<DPoint> tmp;
  Resize(tmp, n);
  for (size_t i = 0; i < n; ++i) tmp[i] = points[order[i]];
  std::copy(tmp.begin(), tmp.end(), points);
  if (ids) {
    std::vector<int> ti;
    Resize(ti, n);
    for (size_t i = 0; i < n; ++i) ti[i] = ids[order[i]];
    std::copy(ti.begin(), ti.end(), ids);
  }
}

// Sorts the points by their keys. NaN keys go last, so the comparison stays a
// strict weak order; equal keys keep their order.
void SortByKeys(DPoint* points, int count, const std::vector<double>& keys, bool descending) {
  std::vector<int> order;
  Resize(order, static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const double ka = keys[a], kb = keys[b];
    if (std::isnan(ka)) return false;
    if (std::isnan(kb)) return true;
    return descending ? ka > kb : ka < kb;
  });
  Permute(points, nullptr, order);
}

void GrowRect(DRect* r, const DPoint& p) {
  if (r->maxX < r->minX) {
    *r = DRect{p.x, p.y, p.x, p.y};
    return;
  }
  r->minX = std::min(r->minX, p.x);
  r->minY = std::min(r->minY, p.y);
  r->maxX = std::max(r->maxX, p.x);
  r->maxY = std::max(r->maxY, p.y);
}

bool Cancelled(CRoSyncUI* sync) { return sync != nullptr && sync->IsAbort() != 0; }

// Exact search over every order, depth first in index order; an order
// replaces the best only when shorter by more than the tolerance. Branches
// that cannot get that much shorter are cut, which changes no result.
class ExactTour {
 public:
  ExactTour(const DPoint* points, int n, bool closed, CRoSyncUI* sync)
      : m_pts(points), m_n(n), m_closed(closed), m_sync(sync), m_t(roCalErrDistGet()) {
    m_used.assign(n, 0);
    m_cur.reserve(n);
  }

  // Returns the best order (empty when none was completed) and whether cancelled.
  bool Run(std::vector<int>& best) {
    if (m_closed) {
      // The tour starts at the first point; the top level chooses the second.
      m_used[0] = 1;
      m_cur.push_back(0);
      int candidate = 0;
      for (int i = 1; i < m_n; ++i, ++candidate) {
        if (candidate % 10 == 0 && Cancelled(m_sync)) {
          m_cancelled = true;
          break;
        }
        Step(i, 0.0);
      }
    } else {
      for (int i = 0; i < m_n; ++i) {
        if (i % 10 == 0 && Cancelled(m_sync)) {
          m_cancelled = true;
          break;
        }
        m_used[i] = 1;
        m_cur.push_back(i);
        Extend(0.0);
        m_cur.pop_back();
        m_used[i] = 0;
      }
    }
    best = m_best;
    return m_cancelled;
  }

 private:
  void Step(int i, double len) {
    const double l = len + Dist(m_pts[m_cur.back()], m_pts[i]);
    m_used[i] = 1;
    m_cur.push_back(i);
    Extend(l);
    m_cur.pop_back();
    m_used[i] = 0;
  }

  void Extend(double len) {
    if (!m_best.empty() && !(len < m_bestLen - m_t)) return;
    if (static_cast<int>(m_cur.size()) == m_n) {
      const double total = m_closed ? len + Dist(m_pts[m_cur.back()], m_pts[m_cur.front()]) : len;
      if (m_best.empty() || total < m_bestLen - m_t) {
        m_best = m_cur;
        m_bestLen = total;
      }
      return;
    }
    for (int i = 0; i < m_n; ++i)
      if (!m_used[i]) Step(i, len);
  }

  const DPoint* m_pts;
  int m_n;
  bool m_closed;
  CRoSyncUI* m_sync;
  double m_t;
  bool m_cancelled = false;
  std::vector<char> m_used;
  std::vector<int> m_cur;
  std::vector<int> m_best;
  double m_bestLen = 0.0;
};

// Local search over a closed tour: 2-opt exchanges, then moves of runs of 1
// to 3 points, until neither improves by more than the tolerance.
class LocalSearch {
 public:
  LocalSearch(const DPoint* points, int n, CRoSyncUI* sync)
      : m_pts(points), m_n(n), m_sync(sync), m_t(roCalErrDistGet()) {}

  bool Run(std::vector<int>& tour) {
    NearestNeighbourTour(tour);
    int base = 0;
    // Every accepted move shortens the tour; the cap only guards against
    // rounding that could otherwise cycle.
    const long long maxMoves = 1000000;
    for (long long moves = 0; moves < maxMoves; ++moves) {
      int pos = -1;
      if (TwoOptPass(tour, base, pos) || RunMovePass(tour, base, pos)) {
        base = (pos + 1) % m_n;
        continue;
      }
      break;
    }
    return m_cancelled;
  }

 private:
  double D(int a, int b) const { return Dist(m_pts[a], m_pts[b]); }
  int At(const std::vector<int>& t, long long p) const { return t[static_cast<size_t>(p % m_n)]; }

  void NearestNeighbourTour(std::vector<int>& tour) {
    std::vector<char> used(m_n, 0);
    tour.assign(1, 0);
    used[0] = 1;
    for (int k = 1; k < m_n; ++k) {
      const int cur = tour.back();
      int best = -1;
      double bestD = 0.0;
      for (int i = 0; i < m_n; ++i) {
        if (used[i]) continue;
        const double d = D(cur, i);
        if (best < 0 || d < bestD - m_t) {
          best = i;
          bestD = d;
        }
      }
      used[best] = 1;
      tour.push_back(best);
    }
  }

  bool CheckCancel(long long step) {
    if (m_cancelled) return true;
    if (step % 50 == 0 && Cancelled(m_sync)) m_cancelled = true;
    return m_cancelled;
  }

  // Reverses the positions first..last (cyclic, first <= last).
  void Reverse(std::vector<int>& t, long long first, long long last) {
    while (first < last) {
      std::swap(t[static_cast<size_t>(first % m_n)], t[static_cast<size_t>(last % m_n)]);
      ++first;
      --last;
    }
  }

  bool TwoOptPass(std::vector<int>& t, int base, int& pos) {
    const long long n = m_n;
    for (long long i = base; i < base + n; ++i) {
      if (CheckCancel(i - base)) return false;
      const int a = At(t, i), b = At(t, i + 1);
      for (long long j = i + 2; j < i + n - 1; ++j) {
        const int c = At(t, j), d = At(t, j + 1);
        const double delta = (D(a, c) + D(b, d)) - (D(a, b) + D(c, d));
        if (delta < -m_t) {
          Reverse(t, i + 1, j);
          pos = static_cast<int>(i % n);
          return true;
        }
      }
    }
    return false;
  }

  bool RunMovePass(std::vector<int>& t, int base, int& pos) {
    const long long n = m_n;
    for (long long i = base; i < base + n; ++i) {
      if (CheckCancel(i - base)) return false;
      for (long long s = i + 1; s <= i + 3; ++s) {
        const int ti = At(t, i), first = At(t, i + 1), last = At(t, s), after = At(t, s + 1);
        for (long long j = s + 1; j < i + n - 1; ++j) {
          const int tj = At(t, j), tj1 = At(t, j + 1);
          const double old = D(ti, first) + D(last, after) + D(tj, tj1);
          const double reversed = D(ti, after) + D(tj, last) + D(first, tj1);
          bool apply = false;
          bool rev = false;
          if (reversed - old < -m_t) {
            apply = rev = true;
          } else if (s > i + 1) {
            const double inOrder = D(ti, after) + D(tj, first) + D(last, tj1);
            if (inOrder - old < -m_t) apply = true;
          }
          if (apply) {
            MoveRun(t, i, s, j, rev);
            pos = static_cast<int>(i % n);
            return true;
          }
        }
      }
    }
    return false;
  }

  // Moves the run at positions i+1..s between positions j and j+1.
  void MoveRun(std::vector<int>& t, long long i, long long s, long long j, bool reversed) {
    std::vector<int> seq;
    seq.reserve(m_n);
    seq.push_back(At(t, i));
    for (long long p = s + 1; p <= j; ++p) seq.push_back(At(t, p));
    if (reversed)
      for (long long p = s; p >= i + 1; --p) seq.push_back(At(t, p));
    else
      for (long long p = i + 1; p <= s; ++p) seq.push_back(At(t, p));
    for (long long p = j + 1; p < i + m_n; ++p) seq.push_back(At(t, p));
    for (long long k = 0; k < m_n; ++k) t[static_cast<size_t>((i + k) % m_n)] = seq[static_cast<size_t>(k)];
  }

  const DPoint* m_pts;
  int m_n;
  CRoSyncUI* m_sync;
  double m_t;
  bool m_cancelled = false;
};

}  // namespace RoDPointArray_detail

CDPointArray::CDPointArray() {}

CDPointArray::CDPointArray(const CDPointArray& other) : CObject() { m_arPoint.Copy(other.m_arPoint); }

CDPointArray::CDPointArray(const DPoint* points, int count) {
  if (count <= 0) return;
  if (points == nullptr) AfxThrowInvalidArgException();
  m_arPoint.SetSize(count);
  std::copy(points, points + count, m_arPoint.GetData());
}

CDPointArray::~CDPointArray() {}

CDPointArray& CDPointArray::operator=(const CDPointArray& other) {
  m_arPoint.Copy(other.m_arPoint);
  return *this;
}

void CDPointArray::Copy(const CDPointArray& other) { m_arPoint.Copy(other.m_arPoint); }
void CDPointArray::SetSize(INT_PTR size, INT_PTR growBy) { m_arPoint.SetSize(size, growBy); }
void CDPointArray::RemoveAll() { m_arPoint.RemoveAll(); }

INT_PTR CDPointArray::Append(const CDPointArray& other) {
  if (&other == this) {
    const CDPointArray copy(other);
    return m_arPoint.Append(copy.m_arPoint);
  }
  return m_arPoint.Append(other.m_arPoint);
}

INT_PTR CDPointArray::Append(const DPoint* points, int count) {
  if (count < 1 || points == nullptr) return -1;
  const INT_PTR first = m_arPoint.GetSize();
  const DPoint* own = m_arPoint.GetData();
  if (own != nullptr && points >= own && points < own + first) {
    const CDPointArray copy(points, count);  // points of this array: kept apart from the growth
    return Append(copy.m_arPoint.GetData(), count);
  }
  // Grown once: point by point, a long run is copied again at every growth.
  m_arPoint.SetSize(first + count);
  DPoint* to = m_arPoint.GetData() + first;
  for (int i = 0; i < count; ++i) to[i] = points[i];
  return first;
}

void CDPointArray::Prll(const DPoint* offset) {
  PrllArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), offset);
}

void CDPointArray::PrllArray(DPoint* points, int count, const DPoint* offset) {
  const DPoint o = *offset;
  for (int i = 0; i < count; ++i) {
    points[i].x += o.x;
    points[i].y += o.y;
  }
}

void CDPointArray::Rote(const DPoint* center, double angle) {
  RoteArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), center, angle);
}

void CDPointArray::RoteArray(DPoint* points, int count, const DPoint* center, double angle) {
  const DPoint c = *center;
  const double rad = angle * RoDPointArray_detail::kPi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  for (int i = 0; i < count; ++i) {
    const double x = points[i].x - c.x, y = points[i].y - c.y;
    points[i].x = c.x + x * cs - y * sn;
    points[i].y = c.y + x * sn + y * cs;
  }
}

void CDPointArray::Zoom(const DPoint* scale, const DPoint* center) {
  ZoomArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), scale, center);
}

void CDPointArray::ZoomArray(DPoint* points, int count, const DPoint* scale, const DPoint* center) {
  const DPoint s = *scale;
  const DPoint c = center ? *center : DPoint{0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    points[i].x = (points[i].x - c.x) * s.x + c.x;
    points[i].y = (points[i].y - c.y) * s.y + c.y;
  }
}

int CDPointArray::Find(const DPoint* p, int start, int tolerant) const {
  if (start < 0) start = 0;
  const int n = static_cast<int>(m_arPoint.GetSize());
  if (start >= n) return -1;
  const int found = FindArray(m_arPoint.GetData() + start, n - start, p, tolerant);
  return found < 0 ? -1 : start + found;
}

int CDPointArray::FindArray(const DPoint* points, int count, const DPoint* p, int tolerant) {
  for (int i = 0; i < count; ++i)
    if (RoDPointArray_detail::Same(points[i], *p, tolerant)) return i;
  return -1;
}

int CDPointArray::FindNear(const DPoint* p, int start, double* distance) const {
  if (start < 0) start = 0;
  const int n = static_cast<int>(m_arPoint.GetSize());
  if (start >= n) {
    if (distance) *distance = 0.0;
    return -1;
  }
  const int found = FindNearArray(m_arPoint.GetData() + start, n - start, p, distance);
  return found < 0 ? -1 : start + found;
}

int CDPointArray::FindNearArray(const DPoint* points, int count, const DPoint* p, double* distance) {
  int best = -1;
  double bestD = 0.0;
  for (int i = 0; i < count; ++i) {
    const double d = RoDPointArray_detail::Dist(points[i], *p);
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  if (distance) *distance = best < 0 ? 0.0 : bestD;
  return best;
}

int CDPointArray::RemoveSame(const DPoint* p, int tolerant) {
  const DPoint target = *p;  // p may point into this array
  const int n = static_cast<int>(m_arPoint.GetSize());
  DPoint* data = m_arPoint.GetData();
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (!RoDPointArray_detail::Same(data[i], target, tolerant)) data[kept++] = data[i];
  if (kept == n) return 0;
  m_arPoint.SetSize(kept);
  return 1;
}

void CDPointArray::RemoveSameAll(int tolerant) {
  const int n = static_cast<int>(m_arPoint.GetSize());
  if (n < 2) return;
  // Each point is compared with every earlier point of the array as it was.
  std::vector<DPoint> orig;
  RoDPointArray_detail::Resize(orig, static_cast<size_t>(n));
  std::copy(m_arPoint.GetData(), m_arPoint.GetData() + n, orig.begin());
  DPoint* data = m_arPoint.GetData();
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    bool dup = false;
    for (int j = 0; j < i && !dup; ++j) dup = RoDPointArray_detail::Same(orig[j], orig[i], tolerant);
    if (!dup) data[kept++] = orig[i];
  }
  if (kept != n) m_arPoint.SetSize(kept);
}

int CDPointArray::GetMaxRect(DRect* rect) const {
  const DPoint* data = m_arPoint.GetData();
  if (data == nullptr) return 0;
  const int n = static_cast<int>(m_arPoint.GetSize());
  for (int i = 0; i < n; ++i) RoDPointArray_detail::GrowRect(rect, data[i]);
  return 1;
}

void CDPointArray::MinMaxArray(const DPoint* points, int count, DRect* rect) {
  *rect = DRect{1.0, 1.0, -1.0, -1.0};
  for (int i = 0; i < count; ++i) RoDPointArray_detail::GrowRect(rect, points[i]);
}

void CDPointArray::Turn() {
  DPoint* data = m_arPoint.GetData();
  if (data) std::reverse(data, data + m_arPoint.GetSize());
}

void CDPointArray::Turn(const CDPointArray& source, CDPointArray& target) {
  if (&source == &target) {
    target.Turn();
    return;
  }
  target.m_arPoint.RemoveAll();
  const INT_PTR n = source.m_arPoint.GetSize();
  if (n == 0) return;
  target.m_arPoint.SetSize(n);
  std::reverse_copy(source.m_arPoint.GetData(), source.m_arPoint.GetData() + n, target.m_arPoint.GetData());
}

int CDPointArray::Sort(double angle) {
  return SortArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), angle);
}

int CDPointArray::SortArray(DPoint* points, int count, double angle) {
  if (points == nullptr || count < 2) return 0;
  const double rad = angle * (-RoDPointArray_detail::kPi / 180.0);
  const double cs = std::cos(rad), sn = std::sin(rad);
  std::vector<double> keys;
  RoDPointArray_detail::Resize(keys, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) keys[i] = points[i].x * cs - points[i].y * sn;
  RoDPointArray_detail::SortByKeys(points, count, keys, false);
  return 1;
}

int CDPointArray::Sort(const DPoint* center, double startAngle, int reverse) {
  return SortArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), center, startAngle, reverse);
}

int CDPointArray::SortArray(DPoint* points, int count, const DPoint* center, double startAngle, int reverse) {
  if (points == nullptr || count < 2 || !std::isfinite(startAngle)) return 0;
  double s = startAngle;
  if (s < 0.0) s += std::ceil(-s / 360.0) * 360.0;
  if (s > 360.0) s -= std::ceil((s - 360.0) / 360.0) * 360.0;
  const DPoint c = *center;
  const double t = roCalErrDistGet();
  std::vector<double> keys;
  RoDPointArray_detail::Resize(keys, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double dx = points[i].x - c.x, dy = points[i].y - c.y;
    double key = (std::fabs(dx) < t && std::fabs(dy) < t) ? s : atan2d(dy, dx);
    roCalAngleCorrect(s, s + 360.0, 0.0, &key);
    if (reverse) {
      if (ZEROANGLE(key - s, 0.0)) key = s + 360.0;
    } else {
      if (ZEROANGLE(key - (s + 360.0), 0.0)) key = s;
    }
    keys[i] = key;
  }
  RoDPointArray_detail::SortByKeys(points, count, keys, reverse != 0);
  return 1;
}

int CDPointArray::Sort(const DtPolyLine* poly, int forward) {
  return SortArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), poly, forward);
}

int CDPointArray::SortArray(DPoint* points, int count, const DtPolyLine* poly, int forward) {
  if (points == nullptr || count < 2 || poly == nullptr) return 0;
  const DPoint* verts = poly->points;
  const int nv = poly->count;
  if (verts == nullptr || nv < 2) return 0;
  const bool closed = (poly->flags & DTPOLY_CLOSED) != 0;
  const int segs = closed ? nv : nv - 1;
  double total = 0.0;
  for (int k = 0; k < segs; ++k) total += RoDPointArray_detail::Dist(verts[k], verts[(k + 1) % nv]);
  std::vector<double> keys;
  RoDPointArray_detail::Resize(keys, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    double pos = total;
    double before = 0.0;
    for (int k = 0; k < segs; ++k) {
      const DPoint& a = verts[k];
      const DPoint& b = verts[(k + 1) % nv];
      if (roCalOnlinCore(&a, &b, &points[i]) == 0) {
        pos = before + RoDPointArray_detail::Dist(a, points[i]);
        break;
      }
      before += RoDPointArray_detail::Dist(a, b);
    }
    keys[i] = forward ? pos : -pos;
  }
  RoDPointArray_detail::SortByKeys(points, count, keys, false);
  return 1;
}

int CDPointArray::Sort(const DPoint* start, int flags) {
  return SortArray(m_arPoint.GetData(), static_cast<int>(m_arPoint.GetSize()), start, flags);
}

int CDPointArray::SortArray(DPoint* points, int count, const DPoint* start, int flags) {
  if (points == nullptr || count < 2) return 0;
  const double t = roCalErrDistGet();
  DPoint ref = *start;
  for (int i = 0; i < count; ++i) {
    int choice = i;
    double dc = RoDPointArray_detail::Dist(ref, points[i]);
    for (int j = i + 1; j < count; ++j) {
      const double dj = RoDPointArray_detail::Dist(ref, points[j]);
      bool wins = false;
      if (dc - dj >= t) {
        wins = true;
      } else if (std::fabs(dj - dc) < t) {
        const double cx = points[j].x - ref.x, cy = points[j].y - ref.y;
        const double hx = points[choice].x - ref.x, hy = points[choice].y - ref.y;
        if (flags & 1) {
          if (std::fabs(cx - hx) < t)
            wins = (flags & 4) ? cy <= hy : cy >= hy;
          else
            wins = std::fabs(cx) <= std::fabs(hx);
        } else {
          if (std::fabs(cy - hy) < t)
            wins = (flags & 2) ? cx <= hx : cx >= hx;
          else
            wins = std::fabs(cy) <= std::fabs(hy);
        }
      }
      if (wins) {
        choice = j;
        dc = dj;
      }
    }
    std::swap(points[i], points[choice]);
    ref = points[i];
  }
  return 1;
}

int CDPointArray::SortPath(DPoint* points, int count, int* ids) {
  if (points == nullptr || count < 2) return 1;
  const double t = roCalErrDistGet();
  const double b = t / 10.0;
  std::vector<char> placed;
  RoDPointArray_detail::Resize(placed, static_cast<size_t>(count));
  std::vector<int> order;
  order.reserve(static_cast<size_t>(count));
  int cur = 0;
  placed[0] = 1;
  order.push_back(0);
  for (int k = 1; k < count; ++k) {
    const DPoint& c = points[cur];
    int best = -1;
    double bestR = 0.0;
    for (int i = 0; i < count; ++i) {
      if (placed[i]) continue;
      const DPoint& p = points[i];
      double r = RoDPointArray_detail::Dist(c, p);
      if (std::fabs(p.x - c.x) < t) r += p.y < c.y ? b : b / 2.0;
      if (std::fabs(p.y - c.y) < t) r -= p.x >= c.x ? b : b / 2.0;
      if (best < 0 || r < bestR) {
        best = i;
        bestR = r;
      }
    }
    placed[best] = 1;
    order.push_back(best);
    cur = best;
  }
  RoDPointArray_detail::Permute(points, ids, order);
  return 1;
}

int CDPointArray::SortArrayLocalSearch(DPoint* points, int count, int mode, CRoSyncUI* sync) {
  if (points == nullptr || count < 2) return 1;
  std::vector<int> order;
  bool cancelled = false;
  if (count <= 10) {
    RoDPointArray_detail::ExactTour search(points, count, mode != 2, sync);
    cancelled = search.Run(order);
    if (!order.empty()) RoDPointArray_detail::Permute(points, nullptr, order);
    return cancelled ? 0 : 1;
  }
  std::srand(14);
  RoDPointArray_detail::LocalSearch search(points, count, sync);
  cancelled = search.Run(order);
  const int n = count;
  int first = 0;
  if (mode == 1) {
    const DPoint origin = points[0];
    for (int k = 0; k < n; ++k) {
      if (RoDPointArray_detail::Same(points[order[k]], origin, 1)) {
        first = k;
        break;
      }
    }
  } else if (mode == 2) {
    int cut = n - 1;  // the closing edge from the last to the first counts first
    double longest = RoDPointArray_detail::Dist(points[order[n - 1]], points[order[0]]);
    for (int k = 0; k + 1 < n; ++k) {
      const double d = RoDPointArray_detail::Dist(points[order[k]], points[order[k + 1]]);
      if (d > longest) {
        longest = d;
        cut = k;
      }
    }
    first = (cut + 1) % n;
  }
  std::rotate(order.begin(), order.begin() + first, order.end());
  RoDPointArray_detail::Permute(points, nullptr, order);
  return cancelled ? 0 : 1;
}

void CDPointArray::Serialize(CArchive&) {}
