// Arc-line chain: binding, reversing, joining, measuring, end points and
// transforms.
#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

namespace DtArcLineBind_detail {

constexpr double kTwoPi = 6.283185307179586;

double Sweep(const DtArc& a) {
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  roCalArcAngle360(&s, &e);
  return e - s;
}
DPoint PointAt(const DtArc& a, double angle) {
  const DPoint c = a.center;
  return DPoint{c.x + a.radius * cosd(angle), c.y + a.radius * sind(angle)};
}
bool Coincide(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}
double SignedRadius(const DtArc& a) { return (a.flags & DTARC_CW) ? a.radius : -a.radius; }

// One element during binding. An arc keeps its whole (possibly merged) arc;
// a merged arc of more than a half circle is emitted as two halves.
struct Piece {
  DPoint from;
  DPoint to;
  bool isArc;
  DtArc arc;
  double param;
  bool hasMid;
  DPoint mid;
};

Piece LinePiece(const DPoint& u, const DPoint& w) { return Piece{u, w, false, DtArc{}, 0.0, false, DPoint{0, 0}}; }

// An arc piece from u to w on the merged arc m (its direction decides the
// sign); over a half circle the middle point is kept and w moves onto m's end.
Piece ArcPiece(const DPoint& u, const DPoint& w, const DtArc& m) {
  Piece p{u, w, true, m, SignedRadius(m), false, DPoint{0, 0}};
  const double sw = Sweep(m);
  if (sw > 180 && !roCalArcAngleIsSame(180, sw, m.radius)) {
    double s = 0, e = 0;
    roCalArcAngleCCW(&m, &s, &e);
    p.hasMid = true;
    p.mid = PointAt(m, s + (e - s) / 2);
    p.to = PointAt(m, m.end);
  }
  return p;
}

bool OnPiece(const Piece& p, const DPoint& q) {
  if (p.isArc) return roCalOnArc(&p.arc, &q) != 0;
  return roCalOnlinCore(&p.from, &p.to, &q) == 0;
}

enum MergeResult { kNoMerge, kMerged, kReturned };

// Rules at the vertex between a (u -> v) and b (v -> w).
MergeResult Merge(const Piece& a, const Piece& b, int mode, Piece* out) {
  const double t = roCalErrDistGet();
  const int same = mode == 0 ? 1 : 0;
  const DPoint u = a.from, w = b.to;
  const bool exactReturn = std::fabs(w.x - u.x) < t && ZERO(w.y - u.y);
  if (!a.isArc && !b.isArc) {
    // The segment test takes the longer line as its base, whichever comes first.
    CDtLine la(DtLine{a.from, a.to});
    const DtLine lb{b.from, b.to};
    if (!la.Bind(&lb, same)) return kNoMerge;
    const double dot = (a.to.x - a.from.x) * (b.to.x - b.from.x) + (a.to.y - a.from.y) * (b.to.y - b.from.y);
    if (dot < 0 && exactReturn) return kReturned;
    *out = LinePiece(u, w);
    return kMerged;
  }
  if (a.isArc && b.isArc) {
    DtArc m{};
    const int st = roBindArc(same, &a.arc, &b.arc, t, &m);
    if (!(st == 0 || (!same && st == 3))) return kNoMerge;
    const bool opposite = ((a.arc.flags ^ b.arc.flags) & DTARC_CW) != 0;
    if (!opposite) {
      // Never bind beyond one full turn: the union would drop the overlap.
      const double total = Sweep(a.arc) + Sweep(b.arc);
      if (total > 360 + EPD(a.arc.radius)) return kNoMerge;
      if (ZEROANGLE(360 - total, a.arc.radius)) {
        m = a.arc;
        m.flags = static_cast<uint16_t>(m.flags & ~DTARC_FULL);
        const double st0 = a.arc.start;
        m.end = (m.flags & DTARC_CW) ? st0 - 360 : st0 + 360;
      }
      *out = ArcPiece(u, w, m);
      return kMerged;
    }
    if (exactReturn) return kReturned;
    DtArc r = b.arc;  // b's circle and direction by default
    if (roCalOnArc(&b.arc, &u)) {
      r = b.arc;
    } else if (roCalOnArc(&a.arc, &w)) {
      r = a.arc;
    }
    CDtArc ra(r);
    ra.SetTipPoint(&u, &w);
    *out = ArcPiece(u, w, ra);
    return kMerged;
  }
  if (!a.isArc && b.isArc) {
    const DPoint mid{(a.from.x + a.to.x) * 0.5, (a.from.y + a.to.y) * 0.5};
    const DPoint c = b.arc.center;
    const double r = b.arc.radius;
    if (!(ZERO(CDtPoint::GetDistance(&mid, &c) - r) && ZERO(CDtPoint::GetDistance(&u, &c) - r))) return kNoMerge;
    CDtArc ext(b.arc);
    ext.SetTipPoint(&u, nullptr);
    *out = ArcPiece(u, w, ext);
    return kMerged;
  }
  const DPoint mid{(b.from.x + b.to.x) * 0.5, (b.from.y + b.to.y) * 0.5};
  const DPoint c = a.arc.center;
  const double r = a.arc.radius;
  if (!(ZERO(CDtPoint::GetDistance(&mid, &c) - r) && ZERO(CDtPoint::GetDistance(&w, &c) - r))) return kNoMerge;
  CDtArc ext(a.arc);
  ext.SetTipPoint(nullptr, &w);
  *out = ArcPiece(u, PointAt(ext, ext.end), ext);
  return kMerged;
}

}  // namespace DtArcLineBind_detail

void CDtArcLine::Bind(int mode) {
  using namespace DtArcLineBind_detail;
  int n = GetCount();
  if (n < 2) return;
  // A closed chain first looks at vertex 0 between the closing element and element 0.
  if (m_nClose && mode != 0) {
    CDtLineArc ea, eb;
    GetDt(n - 1, &ea);
    GetDt(0, &eb);
    const double t = roCalErrDistGet();
    bool lose = false;
    if (ea.IsLine() && eb.IsLine()) {
      CDtLine la(ea.m_Line);
      lose = la.Bind(&eb.m_Line, 0) != 0;
    } else if (ea.IsArc() && eb.IsArc()) {
      DtArc m{};
      const int st = roBindArc(0, &ea.m_Arc, &eb.m_Arc, t, &m);
      lose = (st == 0 || st == 3) && ((ea.m_Arc.flags ^ eb.m_Arc.flags) & DTARC_CW) != 0;
    }
    if (lose) {
      const DPoint u = m_aData[n - 1].point;
      const DPoint w = m_aData[1].point;
      if (n > 2 && std::fabs(w.x - u.x) < t && ZERO(w.y - u.y)) {
        // Element 0 returns exactly to where the closing element began: the
        // spike's tip (vertex 0) and its duplicate (vertex 1) both go.
        m_aData.RemoveAt(0, 2);
      } else if (eb.IsOnLine(&u, 0)) {
        const ArcLine moved = m_aData[n - 1];
        m_aData.RemoveAt(n - 1);
        m_aData[0] = moved;
      } else {
        m_aData.RemoveAt(0);
        if (ea.IsArc() && GetCount() > 0) {
          const DPoint w = m_aData[0].point;
          if (ea.IsOnLine(&w, 0)) m_aData[0].param = -m_aData[0].param;
        }
      }
      n = GetCount();
      if (n < 2) return;
    }
  }
  const int elemCount = m_nClose ? n : n - 1;
  std::vector<Piece> pieces;
  pieces.reserve(static_cast<size_t>(elemCount));
  for (int i = 0; i < elemCount; ++i) {
    ArcLine a, b;
    GetDt(i, &a, &b);
    DtArc arc;
    if (CalArcPPA(&a.point, &b.point, b.param, &arc))
      pieces.push_back(Piece{a.point, b.point, true, arc, b.param, false, DPoint{0, 0}});
    else
      pieces.push_back(LinePiece(a.point, b.point));
  }
  std::vector<Piece> out;
  bool haveAcc = true;
  Piece acc = pieces[0];
  bool closingReturned = false;
  for (int i = 1; i < elemCount; ++i) {
    const Piece& b = pieces[static_cast<size_t>(i)];
    if (!haveAcc) {
      acc = b;
      haveAcc = true;
      continue;
    }
    Piece merged{};
    MergeResult r = Merge(acc, b, mode, &merged);
    // Two half circles closing a two-vertex loop stay as they are.
    if (r == kMerged && m_nClose && n == 2 && merged.isArc && ZEROANGLE(360 - Sweep(merged.arc), merged.arc.radius))
      r = kNoMerge;
    if (r == kMerged) {
      acc = merged;
    } else if (r == kReturned) {
      haveAcc = false;
      if (m_nClose && i == elemCount - 1) closingReturned = true;
    } else {
      out.push_back(acc);
      acc = b;
    }
  }
  if (haveAcc) out.push_back(acc);

  CArray<ArcLine, const ArcLine&> result;
  if (!m_nClose) {
    result.Add(ArcLine{pieces[0].from, m_aData[0].param});
    for (const Piece& p : out) {
      if (p.hasMid) result.Add(ArcLine{p.mid, p.param});
      result.Add(ArcLine{p.to, p.param});
    }
  } else if (out.empty()) {
    // Everything ran back onto itself: nothing is left.
  } else if (closingReturned) {
    // The closing element returned exactly: vertex 0 goes, the first
    // remaining end vertex keeps its own parameter. The last remaining piece
    // ends where vertex 0 was; its end vertex stays.
    const Piece& f = out[0];
    result.Add(ArcLine{f.to, f.param});
    for (size_t k = 1; k < out.size(); ++k) {
      const Piece& p = out[k];
      if (p.hasMid) result.Add(ArcLine{p.mid, p.param});
      result.Add(ArcLine{p.to, p.param});
    }
    if (f.hasMid) result.Add(ArcLine{f.mid, f.param});
  } else {
    const Piece& lastPiece = out.back();
    result.Add(ArcLine{lastPiece.to, lastPiece.param});
    for (size_t k = 0; k < out.size(); ++k) {
      const Piece& p = out[k];
      if (p.hasMid) result.Add(ArcLine{p.mid, p.param});
      if (k + 1 < out.size()) result.Add(ArcLine{p.to, p.param});
    }
  }
  m_aData.Copy(result);
}

void CDtArcLine::BindArc() {
  using namespace DtArcLineBind_detail;
  const int n = GetCount();
  const int elemCount = m_nClose ? n : n - 1;
  if (elemCount < 1) return;
  CDtArcLine rebuilt;
  int i = 0;
  while (i < elemCount) {
    CDtLineArc e;
    GetDt(i, &e);
    if (e.IsLine()) {
      CDtLine l(e.m_Line);
      if (rebuilt.AddDtLine(l, 1, 0, 1, 0.0) < 1) return;
      ++i;
      continue;
    }
    CDtArc acc(e.m_Arc);
    int j = i + 1;
    if (!roCalArcAngleIsSame(180, Sweep(acc), acc.radius)) {
      while (j < elemCount) {
        CDtLineArc nx;
        GetDt(j, &nx);
        if (!nx.IsArc()) break;
        const DtArc b = nx.m_Arc;
        CDtArc merged(acc);
        if (!merged.Bind2(&b, 0.0)) break;
        const double total = Sweep(acc) + Sweep(b);
        acc = merged;
        ++j;
        if (roCalArcAngleIsSame(180, total, acc.radius)) break;
        if (total > 180) {
          CDtArc half(acc);
          const double st = acc.start;
          const double cut = (acc.flags & DTARC_CW) ? st - 180 : st + 180;
          half.end = cut;
          if (rebuilt.AddDtArc(half, 1, 0, 1, 0.0) < 1) return;
          acc.start = cut;
        }
      }
    }
    if (rebuilt.AddDtArc(acc, 1, 0, 1, 0.0) < 1) return;
    i = j;
  }
  rebuilt.CheckClose();
  m_aData.Copy(rebuilt.m_aData);
  m_nClose = rebuilt.m_nClose;
}

void CDtArcLine::Turn() {
  const int n = GetCount();
  if (n < 2) return;
  CArray<ArcLine, const ArcLine&> old;
  old.Copy(m_aData);
  if (!m_nClose) {
    for (int k = 0; k < n; ++k) {
      ArcLine v = old[n - 1 - k];
      v.param = (k == 0) ? 0.0 : -old[n - k].param;
      m_aData[k] = v;
    }
  } else {
    m_aData[0].param = -old[1].param;
    for (int k = 1; k < n; ++k) {
      ArcLine v = old[n - k];
      v.param = (k == 1) ? -old[0].param : -old[n - k + 1].param;
      m_aData[k] = v;
    }
  }
}

int CDtArcLine::Append(const CDtArcLine& other) {
  if (&other == this) AfxThrowInvalidArgException();
  if (m_nClose || other.m_nClose) return 0;
  const int n = GetCount();
  const int m = other.GetCount();
  if (m == 0) return 1;
  int from = 0;
  if (n > 0) {
    const CDtPoint lastPoint(m_aData[n - 1].point);
    if (lastPoint == other.m_aData[0].point) from = 1;
  }
  for (int k = from; k < m; ++k) m_aData.Add(other.m_aData[k]);
  return 1;
}

void CDtArcLine::Insert(int index, const CDtArcLine& other) {
  if (index < 0) AfxThrowInvalidArgException();
  const int m = other.GetCount();
  if (m == 0) return;
  CArray<ArcLine, const ArcLine&> copy;
  copy.Copy(other.m_aData);  // other may be this chain
  if (index >= GetCount()) {
    m_aData.Append(copy);
    return;
  }
  m_aData.InsertAt(index, &copy);
}

double CDtArcLine::GetLength() const {
  double len = 0.0;
  const int elemCount = m_nClose ? GetCount() : GetCount() - 1;
  for (int i = 0; i < elemCount; ++i) {
    CDtLineArc e;
    if (GetDt(i, &e)) len += e.GetLength();
  }
  return len;
}

int CDtArcLine::GetMaxRect(DRect* rect, int start) const {
  if (start < 0) start = 0;
  if (start >= GetCount()) return 0;
  int added = 0;
  CDtLineArc e;
  for (int i = start; GetDt(i, &e); ++i) {
    if (e.IsArc()) {
      const DtArc a = e.m_Arc;
      roComAmnx(rect, &a);
    } else {
      roComPmnx(rect, &e.m_Line.start);
      roComPmnx(rect, &e.m_Line.end);
    }
    added = 1;
  }
  return added;
}

int CDtArcLine::GetOnLineElem(const DPoint* p, CDtLineArc* elem, int start) const {
  if (start < 0) start = 0;
  CDtLineArc e;
  for (int i = start; GetDt(i, &e); ++i) {
    if (e.IsOnLine(p, 0)) {
      if (elem) *elem = e;
      return i;
    }
  }
  return -1;
}

int CDtArcLine::IsOnLine(const DPoint* p) const {
  CDtLineArc scratch;
  return GetOnLineElem(p, &scratch, 0) >= 0 ? 1 : 0;
}

int CDtArcLine::IsCircle() const {
  const int n = GetCount();
  const double t = roCalErrDistGet();
  if (n == 0) return 0;
  if (m_nClose && n == 2) {
    const double h0 = m_aData[0].param, h1 = m_aData[1].param;
    const DPoint a = m_aData[0].point, b = m_aData[1].point;
    if (std::fabs(h0 - h1) < t && std::fabs(2 * std::fabs(h0) - CDtPoint::GetDistance(&a, &b)) < t) return 1;
  }
  CDtLineArc e0;
  if (!GetDt(0, &e0) || !e0.IsArc()) return 0;
  const int elemCount = m_nClose ? n : n - 1;
  if (elemCount == 1 && !CDtArc(e0.m_Arc).IsCircle(1)) return 0;
  if (!m_nClose) {
    DPoint s{0, 0}, e{0, 0};
    if (!GetTipPoint(&s, &e)) return 0;
    if (CDtPoint(s) != e) return 0;
  }
  const DtArc a0 = e0.m_Arc;
  for (int i = 1; i < elemCount; ++i) {
    CDtLineArc ei;
    if (!GetDt(i, &ei) || !ei.IsArc()) return 0;
    const DtArc ai = ei.m_Arc;
    if (!(std::fabs(ai.radius - a0.radius) < t)) return 0;
    if (((ai.flags ^ a0.flags) & DTARC_CW) != 0) return 0;
    if (!(std::fabs(ai.center.x - a0.center.x) < t) || !ZERO(ai.center.y - a0.center.y)) return 0;
  }
  return 1;
}

int CDtArcLine::DelMiniData(double minLength, double maxRadius) {
  int collapsed = 0;
  int i = 0;
  // Each pass either keeps an element, straightens it once or removes a vertex.
  const int guardMax = 3 * GetCount() + 4;
  for (int guard = 0; guard < guardMax && i < GetCount() && GetCount() >= 2; ++guard) {
    CDtLineArc e;
    if (!GetDt(i, &e)) break;
    const int n = GetCount();
    const int endIndex = (i + 1 < n) ? i + 1 : 0;
    const double len = e.GetLength();
    // Only an element of length at most minLength collapses; no length is at
    // most a minLength that is not a number.
    if (!(len <= minLength)) {
      if (e.IsArc() && maxRadius > 0 && e.m_Arc.radius <= maxRadius) {
        m_aData[endIndex].param = 0.0;
        continue;
      }
      ++i;
      continue;
    }
    DPoint mid{0, 0};
    e.GetMiddlePoint(&mid);
    m_aData[i].point = mid;
    m_aData.RemoveAt(endIndex);
    ++collapsed;
    if (endIndex == 0) break;  // the closing element: the chain now begins after it
  }
  return collapsed;
}

int CDtArcLine::FindLengthElem(int /*flags*/, int index, const CDtLineArc& elem, long data) {
  struct Record {
    double length;
    int index;
  };
  Record* rec = reinterpret_cast<Record*>(data);
  if (elem.GetLength() > rec->length) {
    rec->index = index;
    return -100;
  }
  return 0;
}

// ---- end points and transforms

int CDtArcLine::GetTipPoint(DPoint* start, DPoint* end) const {
  const int n = GetCount();
  if (m_nClose || n < 1) return 0;
  if (start) *start = m_aData[0].point;
  if (end) *end = m_aData[n - 1].point;
  return 1;
}

int CDtArcLine::GetTipTangentLine(StLine* atStart, StLine* atEnd) const {
  DPoint s{0, 0}, e{0, 0};
  const int have = GetTipPoint(&s, &e);
  const int n = GetCount();
  if (atStart) {
    if (have) atStart->point = s;
    atStart->angle = GetTangentAngle(0, 0);
  }
  if (atEnd) {
    if (have) atEnd->point = e;
    atEnd->angle = GetTangentAngle(n - 2, 1);
  }
  return 1;
}

int CDtArcLine::SetTipPointClosed(const DPoint* p) {
  const int n = GetCount();
  if (n < 2) return 0;
  const DPoint q = *p;
  if (DtArcLineBind_detail::Coincide(q, m_aData[0].point)) {
    if (m_nClose) {
      m_nClose = 0;
      const ArcLine first = m_aData[0];
      m_aData.Add(first);
      m_aData[0].param = 0.0;
    }
    return 1;
  }
  CDtLineArc elem;
  const int k = GetOnLineElem(&q, &elem, 0);
  if (k < 0) return 0;
  CArray<ArcLine, const ArcLine&> res;
  res.Add(ArcLine{q, 0.0});
  const int endIndex = (k + 1 < n) ? k + 1 : 0;
  const CDtPoint qp(q);
  int first;
  bool split = false;
  if (qp == m_aData[k].point) {
    first = k + 1;
  } else if (qp == m_aData[endIndex].point) {
    first = endIndex + 1;
  } else {
    first = k + 1;
    split = true;
  }
  // One whole turn starting after the vertex at p (or inside element k).
  for (int c = 0; c < n; ++c) res.Add(m_aData[(first + c) % n]);
  // Split inside element k: the chain ends at p again on element k's circle.
  if (split) res.Add(ArcLine{q, m_aData[endIndex].param});
  m_aData.Copy(res);
  m_nClose = 0;
  return 1;
}

int CDtArcLine::SetTipPoint(const DPoint* newStart, const DPoint* newEnd) {
  int result = 1;
  if (newStart) {
    if (m_nClose) {
      result = SetTipPointClosed(newStart);
    } else {
      CDtLineArc e;
      while (GetCount() >= 2 && GetDt(0, &e) && !e.IsOnLine(newStart, 0)) m_aData.RemoveAt(0);
      if (GetCount() >= 2) {
        if (DtArcLineBind_detail::Coincide(*newStart, m_aData[1].point)) {
          m_aData.RemoveAt(0);
        } else {
          m_aData[0].point = *newStart;
          m_aData[0].param = 0.0;
        }
      } else {
        result = 0;
      }
    }
  }
  if (newEnd) {
    if (m_nClose) {
      result = SetTipPointClosed(newEnd);
    } else {
      CDtLineArc e;
      while (GetCount() >= 2 && GetDt(GetCount() - 2, &e) && !e.IsOnLine(newEnd, 0))
        m_aData.RemoveAt(GetCount() - 1);
      const int n = GetCount();
      if (n >= 2) {
        if (DtArcLineBind_detail::Coincide(*newEnd, m_aData[n - 2].point)) {
          m_aData.RemoveAt(n - 1);
        } else {
          m_aData[n - 1].point = *newEnd;
        }
      } else {
        result = 0;
      }
    }
  }
  Normalize();
  return (result == 1 && GetCount() > 2) ? 1 : 0;
}

void CDtArcLine::Prll(const DPoint* offset) { *this += *offset; }

void CDtArcLine::Rote(const DPoint* centre, double angle) {
  const DPoint c = *centre;
  const double ca = cosd(angle), sa = sind(angle);
  for (int i = 0; i < GetCount(); ++i) {
    const DPoint p = m_aData[i].point;
    m_aData[i].point = DPoint{c.x + (p.x - c.x) * ca - (p.y - c.y) * sa, c.y + (p.x - c.x) * sa + (p.y - c.y) * ca};
  }
}

void CDtArcLine::Zoom(const DPoint* factor, const DPoint* base) {
  const DPoint f = *factor;
  for (int i = 0; i < GetCount(); ++i) {
    const DPoint p = m_aData[i].point;
    if (base)
      m_aData[i].point = DPoint{base->x + (p.x - base->x) * f.x, base->y + (p.y - base->y) * f.y};
    else
      m_aData[i].point = DPoint{p.x * f.x, p.y * f.y};
    m_aData[i].param *= f.x;
  }
}

void CDtArcLine::Mirr(const StLine* axis) {
  const DPoint a = axis->point;
  const double ux = cosd(axis->angle), uy = sind(axis->angle);
  for (int i = 0; i < GetCount(); ++i) {
    const DPoint p = m_aData[i].point;
    const double dx = p.x - a.x, dy = p.y - a.y;
    const double along = dx * ux + dy * uy;
    const DPoint foot{a.x + along * ux, a.y + along * uy};
    m_aData[i].point = DPoint{2 * foot.x - p.x, 2 * foot.y - p.y};
    m_aData[i].param = -m_aData[i].param;
  }
}
