// Element chain: removing the turned-back parts that joining and offsetting
// leave where a contour folds back over itself.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace RoElemArrayTurnDelete_detail {

struct Piece {
  CRoElem e;
  LONG param;
};

constexpr LONG kTurned = static_cast<LONG>(CRoElemArray::kMarkTurnedBack);

// An axis-parallel box; an unbounded one stands for an element whose extent
// is not worked out here (it is always searched).
struct Box {
  double x0, y0, x1, y1;
  bool Meets(const Box& b) const { return !(x1 < b.x0 || b.x1 < x0 || y1 < b.y0 || b.y1 < y0); }
  void Join(const Box& b) {
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Box kNoBox{kInf, kInf, -kInf, -kInf};
constexpr Box kAnyBox{-kInf, -kInf, kInf, kInf};

// A box that holds every point where the element can cross another one,
// grown by the margin.
Box BoxOf(const CRoElem& e, double margin) {
  Box b = kAnyBox;
  if (e.IsLine()) {
    const DtLine& l = e.m_Line;
    b = Box{std::min(l.start.x, l.end.x), std::min(l.start.y, l.end.y), std::max(l.start.x, l.end.x),
            std::max(l.start.y, l.end.y)};
  } else if (e.IsPoint()) {
    b = Box{e.m_Point.x, e.m_Point.y, e.m_Point.x, e.m_Point.y};
  } else if (e.IsArc()) {
    const DPoint c = e.m_Arc.center;
    const double r = std::fabs(e.m_Arc.radius);
    b = Box{c.x - r, c.y - r, c.x + r, c.y + r};
  } else {
    return kAnyBox;
  }
  if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1)) return kAnyBox;
  const double m = margin + 1e-12 * std::max({std::fabs(b.x0), std::fabs(b.y0), std::fabs(b.x1), std::fabs(b.y1)});
  return Box{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
}

// The chain as a list of elements, cut and spliced while marks are resolved.
// Crossing searches run over an index of the elements' boxes and marks that
// is built again after the chain changed.
class Work {
 public:
  std::vector<std::unique_ptr<Piece>> v;  // cuts move pointers, not elements

  bool Marked(int i) const { return (v[static_cast<size_t>(i)]->param & kTurned) != 0; }
  int Size() const { return static_cast<int>(v.size()); }
  // Marks change only when slots go or the list is changed as a whole.
  int Marks() const {
    if (m_marks < 0) {
      m_marks = 0;
      for (int i = 0; i < Size(); ++i) m_marks += Marked(i) ? 1 : 0;
    }
    return m_marks;
  }
  int NextMark(int from) const {
    for (int i = from < 0 ? 0 : from; i < Size(); ++i)
      if (Marked(i)) return i;
    return -1;
  }
  // Element access for change; the index is built again before the next search.
  CRoElem& E(int i) {
    m_dirty = true;
    return v[static_cast<size_t>(i)]->e;
  }
  const CRoElem& C(int i) const { return v[static_cast<size_t>(i)]->e; }
  std::vector<std::unique_ptr<Piece>>& Pieces() {
    m_dirty = true;
    m_marks = -1;
    return v;
  }

  // The first element from start that e crosses: its index with the points;
  // -1 when stop is set and a marked element comes first; -2 when none.
  int Cross(const CRoElem& e, int start, bool stop, CDPointArray* pts) {
    // Crossings mostly lie close by: the first slots are tried one by one,
    // the index serves the long searches.
    constexpr int kNear = 8;
    if (start < 0) start = 0;
    for (const int near = std::min(Size(), start + kNear); start < near; ++start) {
      if (e.GetCrossPoint(C(start), pts) > 0) return start;
      if (stop && Marked(start)) return -1;
    }
    if (start >= Size()) return -2;
    Index();
    const int mark = m_nextMark[static_cast<size_t>(start)];
    const int last = stop && mark >= 0 ? mark : Size() - 1;
    const Box q = BoxOf(e, m_margin);
    for (int i = FirstMeeting(1, 0, m_leaves - 1, start, last, q); i >= 0;
         i = i < last ? FirstMeeting(1, 0, m_leaves - 1, i + 1, last, q) : -1) {
      if (e.GetCrossPoint(C(i), pts) > 0) return i;
    }
    return stop && mark >= 0 ? -1 : -2;
  }

  // The crossings in order from element j's end backwards.
  void OrderFromEnd(int j, CDPointArray* pts) const {
    const CRoElem& e = C(j);
    DPoint* p = *pts;
    const int n = static_cast<int>(pts->GetSize());
    if (n < 2) return;
    if (e.IsArc()) {
      const DPoint c = e.m_Arc.center;
      CDPointArray::SortArray(p, n, &c, e.m_Arc.end, e.m_Arc.IsCW() ? 0 : 1);
      return;
    }
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    CDPointArray::SortArray(p, n, atan2d(t.y - s.y, t.x - s.x) + 180);
  }

  void Erase(int from, int to) {  // [from, to)
    m_dirty = true;
    if (from < 0) from = 0;
    if (to > Size()) to = Size();
    if (to <= from) return;
    if (m_marks >= 0)
      for (int i = from; i < to; ++i) m_marks -= Marked(i) ? 1 : 0;
    v.erase(v.begin() + from, v.begin() + to);
  }

  // j ends at x, k starts at x, the elements between go (j < k). The slot
  // the cut ends before: j, or j - 1 when element j went with the rest.
  int Cut(int j, int k, const DPoint& x) {
    DPoint s{0, 0}, t{0, 0};
    int jj = j, kk = k;
    E(j).GetTipPoint(&s, &t);
    if (CDtPoint::Compare(&s, &x))
      jj = j - 1;
    else
      E(j).SetTipPoint(nullptr, &x);
    E(k).GetTipPoint(&s, &t);
    if (CDtPoint::Compare(&t, &x))
      kk = k + 1;
    else
      E(k).SetTipPoint(&x, nullptr);
    Erase(jj + 1, kk);
    return jj;
  }

  // Over the end of a closed chain (k < j): j ends and k starts at x, the
  // elements after j and before k go.
  void WrapCut(int j, int k, const DPoint& x) {
    E(j).SetTipPoint(nullptr, &x);
    E(k).SetTipPoint(&x, nullptr);
    Erase(j + 1, Size());
    Erase(0, k);
  }

  // One forward pass; true when a mark was resolved. After a cut the next
  // mark is sought from where the cut ends; a wrapping cut, which may take
  // marks from the start away, ends the pass.
  bool ForwardPass(bool stop, bool closed) {
    CDPointArray pts;
    bool changed = false;
    for (int t = NextMark(0), budget = Size() + 1; t >= 0 && budget-- > 0;) {
      bool cut = false;
      int next = t + 1;
      for (int j = t - 1; j >= 0 && !cut; --j) {
        if (Marked(j)) break;
        int k = Cross(C(j), t + 1, stop, &pts);
        if (k >= 0 && j == 0) {
          DPoint s{0, 0}, e{0, 0};
          C(0).GetTipPoint(&s, &e);
          if (CDtPoint::Compare(&pts[0], &s)) continue;
        }
        if (k == -2 && closed) {
          const int w = Cross(C(j), 0, stop, &pts);
          if (w >= 0 && w < j - 1) {
            OrderFromEnd(j, &pts);
            WrapCut(j, w, pts[0]);
            return true;
          }
          continue;
        }
        if (k >= 0) {
          OrderFromEnd(j, &pts);
          next = std::max(Cut(j, k, pts[0]), 0);
          cut = changed = true;
        }
      }
      t = next < Size() ? NextMark(next) : -1;
    }
    return changed;
  }

 private:
  bool m_dirty = true;
  mutable int m_marks = -1;
  int m_leaves = 0;
  double m_margin = 0;
  std::vector<Box> m_tree;     // node 1 holds all, node k its halves 2k and 2k + 1
  std::vector<int> m_nextMark;  // per slot: the first marked slot at or after it, -1 when none

  void Index() {
    if (!m_dirty) return;
    m_dirty = false;
    // Crossings are found within the tolerance of both elements.
    m_margin = 4 * roCalErrDistGet();
    const int n = Size();
    m_leaves = 1;
    while (m_leaves < n) m_leaves *= 2;
    m_tree.assign(static_cast<size_t>(2 * m_leaves), kNoBox);
    for (int i = 0; i < n; ++i) m_tree[static_cast<size_t>(m_leaves + i)] = BoxOf(C(i), 0);
    for (int k = m_leaves - 1; k >= 1; --k) {
      Box b = m_tree[static_cast<size_t>(2 * k)];
      b.Join(m_tree[static_cast<size_t>(2 * k + 1)]);
      m_tree[static_cast<size_t>(k)] = b;
    }
    m_nextMark.assign(static_cast<size_t>(n), -1);
    for (int i = n - 1, next = -1; i >= 0; --i) {
      if (Marked(i)) next = i;
      m_nextMark[static_cast<size_t>(i)] = next;
    }
  }

  // The first slot in [from, last] under node k (covering [lo, hi]) whose
  // box meets q; -1 when none.
  int FirstMeeting(int k, int lo, int hi, int from, int last, const Box& q) const {
    if (hi < from || lo > last || !m_tree[static_cast<size_t>(k)].Meets(q)) return -1;
    if (lo == hi) return lo;
    const int mid = lo + (hi - lo) / 2;
    const int left = FirstMeeting(2 * k, lo, mid, from, last, q);
    return left >= 0 ? left : FirstMeeting(2 * k + 1, mid + 1, hi, from, last, q);
  }
};

}  // namespace RoElemArrayTurnDelete_detail

int CRoElemArray::TurnDelete(int clearUnresolved) {
  using RoElemArrayTurnDelete_detail::Piece;
  using RoElemArrayTurnDelete_detail::Work;
  // Nothing marked: nothing to copy out and work on.
  if (GetElemCount(static_cast<LONG>(kMarkTurnedBack), 0) == 0) return 1;
  Work w;
  {
    CRoElem e;
    LONG p = 0;
    for (int i = 0; i < GetCount(); ++i)
      if (GetElem(i, &e, &p)) w.Pieces().push_back(std::make_unique<Piece>(Piece{e, p}));
  }
  if (w.Marks() == 0) return 1;
  const int closedFlag = m_nClose;
  const bool closed = closedFlag != 0;
  auto store = [&]() {
    CRoElemArray out;
    for (const auto& piece : w.v) out.AddElem(piece->e, piece->param);
    m_arElem.Copy(out.m_arElem);
    m_arType.Copy(out.m_arType);
    m_arParam.Copy(out.m_arParam);
    m_nClose = closedFlag;
  };
  CDPointArray pts;
  // Pairs of marks whose connectors cross each other.
  if (closed && w.Marks() >= 2) {
    int t0 = w.NextMark(0);
    int tl = -1;
    for (int i = w.Size() - 1; i >= 0 && tl < 0; --i)
      if (w.Marked(i)) tl = i;
    if (tl == w.Size() - 1 && t0 == 1 && w.E(t0).GetCrossPoint(w.E(tl), &pts) > 0) {
      DPoint s{0, 0}, e{0, 0}, s0{0, 0}, e0{0, 0};
      w.E(tl).GetTipPoint(&s, &e);
      w.E(t0).GetTipPoint(&s0, &e0);
      const DtLine joined{s, e0};
      *w.Pieces().back() = Piece{CRoElem(&joined), w.v.back()->param | RoElemArrayTurnDelete_detail::kTurned};
      w.Erase(0, 2);
      t0 = w.NextMark(0);
    }
    while (t0 >= 0 && w.Marks() > 1) {
      const int t1 = w.NextMark(t0 + 1);
      if (t1 < 0) break;
      if (w.E(t0).GetCrossPoint(w.E(t1), &pts) > 0) {
        const DPoint x = pts[0];
        w.E(t1).SetTipPoint(&x, nullptr);
        w.Erase(t0, t1);
        continue;  // the joined connector now sits at t0
      }
      t0 = t1;
    }
  }
  // Passes over the marks. A resolved mark normally takes elements away; the
  // passes are bounded all the same, so that a cut that removes nothing
  // cannot repeat for ever.
  auto done = [&]() { return w.Marks() < 1; };
  const int bound = w.Size() + 1;
  for (int guard = 0; guard < bound && !done() && w.ForwardPass(true, closed); ++guard) {
  }
  if (closed) {
    bool changed = true;
    for (int guard = 0; guard < bound && !done() && changed; ++guard) {
      changed = false;
      for (int t = w.NextMark(0); t >= 0 && !changed; t = w.NextMark(t + 1)) {
        for (int j = (t == w.Size() - 1 ? t - 1 : w.Size() - 1); j >= 0 && !changed; --j) {
          if (w.Marked(j)) break;
          const int k = w.Cross(w.C(j), t + 1, true, &pts);
          if (k < 0 || k == j + 1 || k == j - 1 || k == j) continue;
          w.OrderFromEnd(j, &pts);
          if (k < j)
            w.WrapCut(j, k, pts[0]);
          else
            w.Cut(j, k, pts[0]);
          changed = true;
        }
      }
    }
  }
  for (int guard = 0; guard < bound && !done() && w.ForwardPass(false, closed); ++guard) {
  }
  // Arcs beside a mark.
  for (int t = w.NextMark(0); t >= 0 && !done(); t = w.NextMark(t + 1)) {
    if (t < 1 || t + 1 >= w.Size()) continue;
    const CRoElem before = w.E(t - 1), after = w.E(t + 1);
    CDPointArray ex;
    auto nearest = [&](const CRoElem& on, const DPoint& to, DPoint* x) {
      bool any = false;
      double best = 0;
      for (INT_PTR i = 0; i < ex.GetSize(); ++i) {
        const DPoint q = ex[i];
        if (!on.IsOnLine(&q, 0)) continue;
        const double d = std::hypot(q.x - to.x, q.y - to.y);
        if (!any || d < best) {
          best = d;
          *x = q;
          any = true;
        }
      }
      return any;
    };
    if (before.IsArc() && !after.IsArc()) {
      for (int j = t - 2; j >= 0; --j) {
        if (w.Marked(j)) break;
        w.E(j).GetCrossPointEx(after, &ex);
        DPoint s{0, 0}, e{0, 0}, x{0, 0};
        w.E(j).GetTipPoint(&s, &e);
        if (!nearest(w.E(j), e, &x)) continue;
        w.E(j).SetTipPoint(nullptr, &x);
        w.E(t + 1).SetTipPoint(&x, nullptr);
        w.Erase(j + 1, t + 1);
        t = j;
        break;
      }
    } else if (after.IsArc() && !before.IsArc()) {
      for (int k = t + 2; k < w.Size(); ++k) {
        if (w.Marked(k)) break;
        w.E(k).GetCrossPointEx(before, &ex);
        DPoint s{0, 0}, e{0, 0}, x{0, 0};
        before.GetTipPoint(&s, &e);
        if (!nearest(w.E(k), e, &x)) continue;
        w.E(t - 1).SetTipPoint(nullptr, &x);
        w.E(k).SetTipPoint(&x, nullptr);
        w.Erase(t, k);
        t = t - 1;
        break;
      }
    }
  }
  store();
  if (!closed && w.Marks() > 0) {
    if (!clearUnresolved) {
      return 0;
    }
    Remove(-1, 1);
    return 1;
  }
  return 1;
}
