// Element chain: removing the turned-back parts that joining and offsetting
// leave where a contour folds back over itself.
#include <cmath>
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

// The chain as a list of elements, cut and spliced while marks are resolved.
class Work {
 public:
  std::vector<Piece> v;

  bool Marked(int i) const { return (v[static_cast<size_t>(i)].param & kTurned) != 0; }
  int Size() const { return static_cast<int>(v.size()); }
  int Marks() const {
    int n = 0;
    for (int i = 0; i < Size(); ++i) n += Marked(i) ? 1 : 0;
    return n;
  }
  int NextMark(int from) const {
    for (int i = from < 0 ? 0 : from; i < Size(); ++i)
      if (Marked(i)) return i;
    return -1;
  }
  CRoElem& E(int i) { return v[static_cast<size_t>(i)].e; }

  // The first element from start that e crosses: its index with the points;
  // -1 when stop is set and a marked element comes first; -2 when none.
  int Cross(const CRoElem& e, int start, bool stop, CDPointArray* pts) const {
    for (int i = start < 0 ? 0 : start; i < Size(); ++i) {
      if (e.GetCrossPoint(v[static_cast<size_t>(i)].e, pts) > 0) return i;
      if (stop && Marked(i)) return -1;
    }
    return -2;
  }

  // The crossings in order from element j's end backwards.
  void OrderFromEnd(int j, CDPointArray* pts) {
    const CRoElem& e = E(j);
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
    if (from < 0) from = 0;
    if (to > Size()) to = Size();
    if (to > from) v.erase(v.begin() + from, v.begin() + to);
  }

  // j ends at x, k starts at x, the elements between go (j < k).
  void Cut(int j, int k, const DPoint& x) {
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
  }

  // Over the end of a closed chain (k < j): j ends and k starts at x, the
  // elements after j and before k go.
  void WrapCut(int j, int k, const DPoint& x) {
    E(j).SetTipPoint(nullptr, &x);
    E(k).SetTipPoint(&x, nullptr);
    Erase(j + 1, Size());
    Erase(0, k);
  }

  // One forward pass; true when a mark was resolved.
  bool ForwardPass(bool stop, bool closed) {
    CDPointArray pts;
    for (int t = NextMark(0); t >= 0;) {
      bool cut = false;
      for (int j = t - 1; j >= 0 && !cut; --j) {
        if (Marked(j)) break;
        int k = Cross(E(j), t + 1, stop, &pts);
        if (k >= 0 && j == 0) {
          DPoint s{0, 0}, e{0, 0};
          E(0).GetTipPoint(&s, &e);
          if (CDtPoint::Compare(&pts[0], &s)) continue;
        }
        if (k == -2 && closed) {
          const int w = Cross(E(j), 0, stop, &pts);
          if (w >= 0 && w < j - 1) {
            OrderFromEnd(j, &pts);
            WrapCut(j, w, pts[0]);
            return true;
          }
          continue;
        }
        if (k >= 0) {
          OrderFromEnd(j, &pts);
          Cut(j, k, pts[0]);
          return true;
        }
      }
      t = NextMark(t + 1);
    }
    return false;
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
      if (GetElem(i, &e, &p)) w.v.push_back(Piece{e, p});
  }
  if (w.Marks() == 0) return 1;
  const int closedFlag = m_nClose;
  const bool closed = closedFlag != 0;
  auto store = [&]() {
    CRoElemArray out;
    for (const Piece& piece : w.v) out.AddElem(piece.e, piece.param);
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
      w.v.back() = Piece{CRoElem(&joined), w.v.back().param | RoElemArrayTurnDelete_detail::kTurned};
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
          const int k = w.Cross(w.E(j), t + 1, true, &pts);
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
