// Spiral path inside a closed contour: built from the outside inwards on a
// reversed copy of the contour, offset turn by turn by the pitch, reversed
// at the end and closed by one round of the contour itself.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/roRingErase.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace RoElemArraySpiral_detail {

struct Item {
  CRoElem e;
  LONG param;
};

double LineAngle(const DtLine& l) { return atan2d(l.end.y - l.start.y, l.end.x - l.start.x); }

DPoint StartOf(const CRoElem& e) {
  DPoint s{0, 0}, en{0, 0};
  e.GetTipPoint(&s, &en);
  return s;
}
DPoint EndOf(const CRoElem& e) {
  DPoint s{0, 0}, en{0, 0};
  e.GetTipPoint(&s, &en);
  return en;
}

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint(a) == b; }

// Orders join candidates by the last element: along a line against its
// direction, round an arc from its end against its travel.
void OrderByLast(const CRoElem& last, DPoint* pts, int n) {
  if (n < 2) return;
  if (last.IsLine()) {
    CDPointArray::SortArray(pts, n, LineAngle(last.m_Line) - 180);
  } else if (last.IsArc()) {
    const DtArc a = last.m_Arc;
    const DPoint c = a.center;
    CDPointArray::SortArray(pts, n, &c, a.end, (a.flags & DTARC_CW) ? 0 : 1);
  }
}

class Spiraller {
 public:
  Spiraller(const CRoElemArray& contour, double pitch) : m_contour(contour), m_pitch(pitch) {}
  int Run(std::vector<Item>* path);

 private:
  bool FirstElement();
  // Joins the offset of work element i onto the path; false when the
  // element left the work contour.
  bool Step(int& i);
  bool FindJoin(const CRoElem& cur, int& i, DPoint* P);
  bool Inside(const DPoint& p) const { return m_inside.IsInSide(&p) != 0; }
  bool StaysInside(const DtArc& a) const {
    const CDtArc arc(a);
    double s = 0, e = 0;
    arc.GetAngleCCW(&s, &e);
    for (int k = 0; k <= 8; ++k) {
      const DPoint p = arc.GetPoint(s + (e - s) * k / 8);
      if (!m_inside.IsInSide(&p, 1) && !(m_inside.GetDistance(&p) < roCalErrDistGet())) return false;
    }
    return true;
  }
  void RestoreLast() {
    if (m_path->empty()) {
      m_last.Empty();
      return;
    }
    m_last = m_path->back().e;
    m_lastEnd = EndOf(m_last);
  }
  void InnermostEnd();
  void CutLastTurn();
  void ConnectToContour();

  const CRoElemArray& m_contour;
  double m_pitch;
  CRoElemArray m_inside;  // the contour marked closed, for inside tests
  std::vector<Item> m_work;
  std::vector<Item> m_contourItems;
  std::vector<Item>* m_path = nullptr;
  CRoElem m_last;
  DPoint m_lastEnd{0, 0};
  int m_dir = 0;
  int m_passes = 0;
  int m_firstCross = -1;
};

bool Spiraller::FirstElement() {
  while (!m_work.empty()) {
    CRoElem cur = m_work[0].e;
    if (!cur.IsArc()) {
      if (!cur.Offset(m_pitch, m_dir)) {
        m_work.erase(m_work.begin());
        continue;
      }
    } else {
      const DtArc A = cur.m_Arc;
      CDtArc B(A);
      bool found = false;
      const bool offsetOk = B.Offset(m_pitch, m_dir) != 0;
      if (offsetOk) {
        B.flags = static_cast<uint16_t>(B.flags | DTARC_FULL);
        const CRoElem circle(static_cast<const DtArc*>(&B));
        for (size_t j = 0; j < m_work.size() && !found; ++j) {
          CDPointArray pts;
          circle.GetCrossPoint(m_work[j].e, &pts);
          for (INT_PTR k = 0; k < pts.GetSize(); ++k) {
            const DPoint p = pts[k];
            if (!m_work[j].e.IsOnLine(&p, 0)) continue;
            DtArc first = A;
            first.radius = B.radius;
            CDtArc f(first);
            f.SetTipPoint(&p, nullptr);
            cur.SetDt(static_cast<const DtArc*>(&f));
            m_firstCross = static_cast<int>(j);
            found = true;
            break;
          }
        }
      }
      if (!found) {
        StLine t1{}, t2{};
        CDtArc(A).GetTipTangentLine(&t1, &t2);
        const double mv = t2.angle - m_dir * 90.0;
        const DPoint s{t1.point.x + m_pitch * cosd(mv), t1.point.y + m_pitch * sind(mv)};
        const DPoint e{t2.point.x + m_pitch * cosd(mv), t2.point.y + m_pitch * sind(mv)};
        double a = (A.flags & DTARC_CW) ? A.end : A.start;
        double b = (A.flags & DTARC_CW) ? A.start : A.end;
        roCalArcAngle360(&a, &b);
        DtArc out{};
        if (ZEROANGLE(b - a - 180, A.radius)) {
          const DPoint c{(s.x + e.x) / 2, (s.y + e.y) / 2};
          out.center = c;
          out.radius = std::hypot(s.x - e.x, s.y - e.y) / 2;
          out.start = atan2d(s.y - c.y, s.x - c.x);
          out.end = atan2d(e.y - c.y, e.x - c.x);
          out.flags = static_cast<uint16_t>(A.flags & DTARC_CW);
        } else {
          double r = 0, st = 0, en = 0, cx = 0, cy = 0;
          int cw = 0;
          if (roCalArcVecCore(&r, &st, &en, &cw, e.x, e.y, t2.angle + 180, s.x, s.y, &cx, &cy) != 0) {
            // No arc joins the moved ends (they nearly meet, or the chord
            // runs along the end tangent): the element is passed over like
            // one whose offset fails.
            m_work.erase(m_work.begin());
            continue;
          }
          out.center = DPoint{cx, cy};
          out.radius = r;
          out.start = en;
          out.end = st;
          out.flags = cw ? 0 : DTARC_CW;
        }
        // The moved arc runs past the contour near one of its ends; the
        // arc offset in place stays inside.
        if (!StaysInside(out)) {
          if (!offsetOk) {
            m_work.erase(m_work.begin());
            continue;
          }
          out = A;
          out.radius = B.radius;
        }
        cur.SetDt(static_cast<const DtArc*>(&out));
      }
    }
    m_path->push_back(Item{cur, m_work[0].param});
    m_work[0].e = cur;
    m_last = cur;
    m_lastEnd = EndOf(cur);
    return true;
  }
  return false;
}

bool Spiraller::FindJoin(const CRoElem& cur, int& i, DPoint* P) {
  const DPoint S = StartOf(cur);
  if (Same(S, m_lastEnd)) {
    *P = S;
    return true;
  }
  DPoint pts[4]{};
  int n = 0;
  if (cur.IsLine() && m_last.IsLine()) {
    const DtLine c = cur.m_Line, l = m_last.m_Line;
    DPoint x{0, 0};
    if (roCalIns2lCore(&l.start, &l.end, &c.start, &c.end, &x) &&
        CStLine(&l.start, LineAngle(l)).PosFB(&x) >= 0 && CStLine(&c.end, LineAngle(c)).PosFB(&x) <= 0 &&
        Inside(x))
      pts[n++] = x;
  } else if (cur.IsLine() && m_last.IsArc()) {
    const DtLine c = cur.m_Line;
    const DtArc l = m_last.m_Arc;
    n = CStLine(&c.start, LineAngle(c)).GetCrossPoint(&l, &pts[0], &pts[1]);
  } else if (cur.IsArc() && m_last.IsLine()) {
    const DtLine l = m_last.m_Line;
    const DtArc c = cur.m_Arc;
    const CStLine line(&l.start, LineAngle(l));
    DPoint q[2]{};
    const int m = line.GetCrossPoint(&c, &q[0], &q[1]);
    for (int k = 0; k < m; ++k)
      if (line.PosFB(&q[k]) >= 0 && Inside(q[k])) pts[n++] = q[k];
  } else if (cur.IsArc() && m_last.IsArc()) {
    const DtArc c = cur.m_Arc, l = m_last.m_Arc;
    DPoint q[2]{};
    const int m = roCalCross2Circle(&c, &l, q);
    for (int k = 0; k < m; ++k)
      if (roCalOnArc(&l, &q[k])) pts[n++] = q[k];
  }
  if (n > 0) {
    OrderByLast(m_last, pts, n);
    *P = pts[0];
    return true;
  }
  // Search the path backwards for an element that the current one, drawn
  // back from its start, meets while turning inwards.
  CRoElem Q = cur;
  if (Q.IsLine()) {
    const double len = Q.GetLength();
    const bool own = ZEROGR(len - m_pitch) && i == 0 && m_path->size() <= m_work.size();
    Q.SetLength(len + (own ? len : 2 * m_pitch), 1);
  }
  const int limit = static_cast<int>(m_work.size()) - 1;
  for (int j = static_cast<int>(m_path->size()) - 1, seen = 0; j >= 0 && seen < limit; --j, ++seen) {
    CDPointArray found;
    if ((*m_path)[j].e.GetCrossPoint(Q, &found) <= 0) continue;
    Q.Sort(found);
    if (found.GetSize() == 0) continue;
    const DPoint f = found[0];
    const double a = (*m_path)[j].e.GetTangentAngle(&f), b = Q.GetTangentAngle(&f);
    if (roCaAngleSub(a, b) * m_dir > 0) continue;
    const int m = static_cast<int>(m_path->size()) - 1 - j;
    m_path->resize(static_cast<size_t>(j + 1));
    i = roRingEraseBefore(&m_work, i, m);
    m_last = (*m_path)[j].e;
    m_lastEnd = EndOf(m_last);
    OrderByLast(m_last, static_cast<DPoint*>(found), static_cast<int>(found.GetSize()));
    *P = found[0];
    return true;
  }
  return false;
}

bool Spiraller::Step(int& i) {
  CRoElem cur = m_work[static_cast<size_t>(i)].e;
  const LONG param = m_work[static_cast<size_t>(i)].param;
  // A dropped element leaves the last element as the join moved it; the next
  // accepted element writes it back.
  auto drop = [&]() {
    m_work.erase(m_work.begin() + i);
    return false;
  };
  if (!cur.Offset(m_pitch, m_dir) || (cur.IsArc() && ZERO(cur.m_Arc.radius))) return drop();
  const CRoElem offset = cur;
  const DPoint E = EndOf(cur);
  const DPoint oldStart = StartOf(cur);
  DPoint P{0, 0};
  if (m_last.IsEmpty() || !FindJoin(cur, i, &P)) return drop();
  m_last.SetTipPoint(nullptr, &P);
  cur.SetTipPoint(&P, nullptr);
  if (m_last.IsZero()) {
    m_path->pop_back();
    RestoreLast();
  }
  // A start drawn back must not cross the path already laid.
  if (!offset.IsOnLine(&P, 0)) {
    CRoElem piece;
    if (cur.IsArc()) {
      piece = cur;
      piece.SetTipPoint(&P, &oldStart);
    } else {
      const DtLine l{P, oldStart};
      piece.SetDt(&l);
    }
    const int limit = m_contour.GetCount() + 1;
    for (int j = static_cast<int>(m_path->size()) - 2, seen = 0; j >= 0 && seen < limit; --j, ++seen) {
      CDPointArray x;
      if ((*m_path)[j].e.GetCrossPoint(piece, &x) > 0) return drop();
    }
  }
  // An element that ends on the outer side of the path turns outwards.
  if (!m_last.IsEmpty()) {
    StLine t{};
    StLine ts{};
    m_last.GetTipTangentLine(&ts, &t);
    const CStLine tan(&t);
    if (tan.Position(&E) * m_dir < 0) {
      DPoint mid{0, 0};
      const bool arcInside = cur.IsArc() && cur.GetMiddlePoint(&mid) && tan.Position(&mid) == m_dir;
      if (!arcInside) return drop();
    }
  }
  // Accepted.
  const int count = static_cast<int>(m_work.size());
  if (!m_last.IsEmpty() && !m_path->empty()) {
    m_path->back().e = m_last;
    m_work[static_cast<size_t>(i == 0 ? count - 1 : i - 1)].e = m_last;
  }
  m_path->push_back(Item{cur, param});
  m_work[static_cast<size_t>(i)].e = cur;
  m_last = cur;
  m_lastEnd = E;
  ++i;
  return true;
}

void Spiraller::InnermostEnd() {
  if (m_path->empty()) return;
  if (m_path->size() >= 2 && m_work.size() == 1) {
    CRoElem L = m_path->back().e;
    const DPoint S = StartOf(L);
    CDPointArray x;
    (*m_path)[m_path->size() - 2].e.GetCrossPoint(L, &x);
    x.RemoveSame(&S, 1);
    if (x.GetSize() == 1) {
      const DPoint X = x[0];
      const DtArc circle{X, m_pitch, 0, 360, 0};
      CDPointArray meet;
      L.GetCrossPoint(CRoElem(&circle), &meet);
      if (meet.GetSize() > 0) {
        CDPointArray::SortArray(static_cast<DPoint*>(meet), static_cast<int>(meet.GetSize()),
                                atan2d(S.y - X.y, S.x - X.x) - 180);
        const DPoint end = meet[0];
        L.SetTipPoint(nullptr, &end);
        m_path->back().e = L;
        return;
      }
    }
  }
  m_path->pop_back();
}

void Spiraller::CutLastTurn() {
  const int C = static_cast<int>(m_contourItems.size());
  if (C <= 1) return;
  const int size = static_cast<int>(m_path->size());
  const int from = std::max(0, size - C);
  for (int k = from + 2; k < size; ++k) {
    for (int j = from; j <= k - 2; ++j) {
      DPoint pts[CRoElem::kCrossElement]{};
      if ((*m_path)[k].e.GetCrossPoint((*m_path)[j].e, pts) > 0) {
        m_path->resize(static_cast<size_t>(k));
        return;
      }
    }
  }
}

void Spiraller::ConnectToContour() {
  CRoElem O = m_path->back().e;
  const int C = static_cast<int>(m_contourItems.size());
  int k = -1;
  DPoint P{0, 0};
  if (O.IsLine() || m_firstCross >= 0) {
    const DPoint oe = EndOf(O);
    for (int c = 0; c < C && k < 0; ++c) {
      const CRoElem& ce = m_contourItems[static_cast<size_t>(c)].e;
      DPoint raw[CRoElem::kCrossElement]{};
      int info[CRoElem::kCrossElement]{};
      const int n = O.GetCrossPoint(ce, raw, info, CRoElem::kCrossElement);
      std::vector<DPoint> kept;
      for (int q = 0; q < n; ++q)
        if (ce.IsOnLine(&raw[q], 0)) kept.push_back(raw[q]);
      if (kept.empty()) continue;
      k = c;
      P = kept[0];
      if (kept.size() > 1 && CDtPoint::GetDistance(&kept[1], &oe) < CDtPoint::GetDistance(&kept[0], &oe))
        P = kept[1];
    }
    if (k >= 0) {
      O.SetTipPoint(nullptr, &P);
      m_path->back().e = O;
    }
  }
  if (k < 0) {
    // No contour element met (or the outermost element is an arc that the
    // first circle did not place): join from its end to the first element.
    k = 0;
    const CRoElem& c0 = m_contourItems[0].e;
    const DPoint oe = EndOf(O);
    if (c0.IsOnLine(&oe, 0)) {
      P = oe;
    } else {
      StLine ts{}, t{};
      O.GetTipTangentLine(&ts, &t);
      DPoint x[CRoElem::kCrossElement]{};
      const int n = c0.GetCrossPoint(&t, x);
      P = StartOf(c0);
      if (n > 0) {
        P = x[0];
        for (int q = 1; q < n; ++q)
          if (CDtPoint::GetDistance(&x[q], &oe) < CDtPoint::GetDistance(&P, &oe)) P = x[q];
      }
      const DtLine link{oe, P};
      CRoElem l;
      l.SetDt(&link);
      m_path->push_back(Item{l, 0});
    }
  }
  // Once round the contour from P back to P.
  const CRoElem& ck = m_contourItems[static_cast<size_t>(k)].e;
  if (!Same(EndOf(ck), P)) {
    CRoElem piece = ck;
    piece.SetTipPoint(&P, nullptr);
    m_path->push_back(Item{piece, 0});
  }
  for (int c = k + 1; c < C; ++c) m_path->push_back(Item{m_contourItems[static_cast<size_t>(c)].e, 0});
  for (int c = 0; c < k; ++c) m_path->push_back(Item{m_contourItems[static_cast<size_t>(c)].e, 0});
  if (!Same(StartOf(ck), P)) {
    CRoElem piece = ck;
    piece.SetTipPoint(nullptr, &P);
    m_path->push_back(Item{piece, 0});
  }
}

int Spiraller::Run(std::vector<Item>* path) {
  m_path = path;
  if (!(m_pitch > roCalErrDistGet()) || !std::isfinite(m_pitch)) return 0;
  CRoElemArray rev;
  if (!CRoElemArray::Turn(m_contour, &rev)) return 0;
  m_dir = rev.CheckDir(1);
  if (m_dir == 0) return 0;
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < rev.GetCount(); ++i)
    if (rev.GetElem(i, &e, &param)) m_work.push_back(Item{e, param});
  for (int i = 0; i < m_contour.GetCount(); ++i)
    if (m_contour.GetElem(i, &e, &param)) m_contourItems.push_back(Item{e, param});
  if (m_contourItems.empty()) return 0;
  m_inside = m_contour;
  m_inside.SetClose(1);
  m_inside.ResetInfo();

  // Every pass moves the turns one pitch inwards: more passes than the
  // contour's extent holds pitches cannot add a turn.
  DRect box{0, 0, 0, 0};
  m_inside.GetMaxRect(&box);
  const double extent = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
  const double maxPasses = extent / m_pitch + 2;

  if (FirstElement()) {
    int i = 1;
    while (m_work.size() > 1 && m_passes <= maxPasses) {
      if (i >= static_cast<int>(m_work.size())) {
        ++m_passes;
        i = 0;
        continue;
      }
      Step(i);
    }
  }
  InnermostEnd();
  CutLastTurn();
  // Reverse: from the innermost point outwards.
  std::reverse(path->begin(), path->end());
  for (Item& it : *path) it.e.Turn();
  if (!path->empty()) ConnectToContour();
  return (m_passes >= 1 && path->size() >= 2) ? 1 : 0;
}

}  // namespace RoElemArraySpiral_detail

int CRoElemArray::Spiral(const CRoElemArray& contour, double pitch) {
  using RoElemArraySpiral_detail::Item;
  std::vector<Item> path;
  RoElemArraySpiral_detail::Spiraller spiral(contour, pitch);
  const int result = spiral.Run(&path);
  // The path is built apart and appended, so elements this chain already
  // holds take no part in the construction.
  for (const Item& it : path) AddElem(it.e, it.param);
  return result;
}
