// Element chain: length and bounding rectangle with their caches, the sense
// of travel, the one-circle test, the element under a point, shortening,
// binding of neighbouring elements and reversal.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtRect.h"

namespace RoElemArrayMeasure_detail {

constexpr DRect kEmpty{1.7e308, 1.7e308, -1.7e308, -1.7e308};

// The walk of the turning angle along a contour.
struct DirWalk {
  double heading = 0;
  double sum = 0;
  int firstSense = 0;
  double lastR = 0;    // radius of the last curve passed, 0 after a segment
  bool lastCCW = true;  // its sense
  bool strict = false;
  bool failed = false;

  void Sense(int s) {
    if (s == 0) return;
    if (firstSense == 0)
      firstSense = s;
    else if (strict && s != firstSense)
      failed = true;
  }

  // A segment in the given direction; short ones are ignored by the caller.
  void Segment(double dir) {
    double d = roCaAngleSub(heading, dir);
    if (ZEROANGLE(180 - std::fabs(d), lastR)) d = lastR > 0 ? (lastCCW ? -180 : 180) : 0;
    sum += d;
    heading = dir;
    Sense(ZEROANGLE(d, lastR) ? 0 : (d > 0 ? 1 : -1));
    lastR = 0;
  }

  // The turn into a curve starting along startTangent (no opening).
  void TurnInto(double startTangent, double r, bool ccw) {
    double d = roCaAngleSub(heading, startTangent);
    if (ZEROANGLE(180 - std::fabs(d), r)) {
      if (lastR <= 0 || lastCCW == ccw)
        d = ccw ? -180 : 180;
      else if (lastCCW)
        d = r <= lastR ? 180 : -180;
      else
        d = r > lastR ? 180 : -180;
    }
    sum += d;
    Sense(ZEROANGLE(d, r) ? 0 : (d > 0 ? 1 : -1));
  }

  void Curve(double open, double endTangent, double r, bool ccw) {
    sum += ccw ? open : -open;
    Sense(ZEROANGLE(open, r) ? 0 : (ccw ? 1 : -1));
    heading = endTangent;
    lastR = r;
    lastCCW = ccw;
  }
};

bool ShortSeg(const DPoint& a, const DPoint& b) { return ZERO(b.x - a.x) && ZERO(b.y - a.y); }

double SegDir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

// Open angle and tangents at the tips of an arc or an elliptic arc.
struct CurveInfo {
  double open, startTangent, endTangent, r;
  bool ccw;
};

CurveInfo InfoOf(const CRoElem& e) {
  CurveInfo c{};
  if (e.IsArc()) {
    double a = 0, b = 0;
    e.m_Arc.GetAngleCCW(&a, &b);
    c.open = b - a;
    c.ccw = !e.m_Arc.IsCW();
    c.startTangent = c.ccw ? e.m_Arc.start + 90 : e.m_Arc.start - 90;
    c.endTangent = c.ccw ? e.m_Arc.end + 90 : e.m_Arc.end - 90;
    c.r = e.m_Arc.radius;
  } else {
    const CDtEllipse& el = e.m_Ellipse;
    double a = el.IsCW() ? el.end : el.start, b = el.IsCW() ? el.start : el.end;
    roCalArcAngle360(&a, &b);
    c.open = (el.flags & DTARC_FULL) ? 360 : b - a;
    c.ccw = !el.IsCW();
    DPoint p{0, 0};
    el.GetTangentVector(el.start, &p, &c.startTangent);
    el.GetTangentVector(el.end, &p, &c.endTangent);
    c.r = el.radius1;
  }
  return c;
}

}  // namespace RoElemArrayMeasure_detail

using RoElemArrayMeasure_detail::DirWalk;

// ---------------------------------------------------------------------------
// Length and rectangle

double CRoElemArray::GetLength() const {
  if (m_dLength > 0) return m_dLength;
  double sum = 0;
  CRoElem e;
  for (int i = 0; i < GetCount(); ++i)
    if (GetElem(i, &e)) sum += e.GetLength();
  m_dLength = sum;
  return sum;
}

int CRoElemArray::GetMaxRect(DRect* rect) const {
  if (RectValid()) {
    *rect = m_rcMax;
    return 1;
  }
  CDtRect box(RoElemArrayMeasure_detail::kEmpty);
  CRoElem e;
  bool any = false;
  for (int i = 0; i < GetCount(); ++i)
    if (GetElem(i, &e) && e.GetMaxRect(&box)) any = true;
  if (!any || box.minX > box.maxX) return 0;
  m_rcMax = box;
  *rect = box;
  return 1;
}

void CRoElemArray::ResetInfo(unsigned long what) {
  if (what & 3) {
    CDtRect box(RoElemArrayMeasure_detail::kEmpty);
    double sum = 0;
    CRoElem e;
    for (int i = 0; i < GetCount(); ++i) {
      if (!GetElem(i, &e)) continue;
      e.GetMaxRect(&box);
      sum += e.GetLength();
    }
    if (what & 1) m_rcMax = box;
    if (what & 2) m_dLength = sum;
  }
  if (what & 4) m_nDir = CheckDir(0);
}

// ---------------------------------------------------------------------------
// Direction

int CRoElemArray::CheckDir(int strict) const {
  using namespace RoElemArrayMeasure_detail;
  DirWalk w;
  w.strict = strict != 0;
  bool started = false;
  CRoElem first;
  DPoint firstStart{0, 0}, lastEnd{0, 0};
  CRoElem e;
  for (int i = 0; i < GetCount() && !w.failed; ++i) {
    if (!GetElem(i, &e)) continue;
    // A rectangle runs round its corners counter-clockwise, as its sides are
    // walked everywhere else (areas, crossings).
    if (e.IsRect() && !e.m_Rect.IsEmpty()) e.SetDt(CDtPolyLine(static_cast<const DRect*>(&e.m_Rect)));
    if (e.IsPoint() || e.IsRect()) continue;
    if (e.IsArc() && e.m_Arc.radius < roCalErrDistGet()) continue;
    if (e.IsPolyLine() && e.m_PolyLine.GetCount() < 2) continue;
    DPoint s{0, 0}, t{0, 0};
    if (e.IsPolyLine()) {
      const DPoint* p = e.m_PolyLine.GetPointArray();
      s = p[0];
      t = e.m_PolyLine.IsClose() ? p[0] : p[e.m_PolyLine.GetCount() - 1];
    } else {
      e.GetTipPoint(&s, &t);
    }
    if (e.IsLine()) {
      if (!started) {
        w.heading = SegDir(s, t);
      } else if (!ShortSeg(s, t)) {
        w.Segment(SegDir(s, t));
      }
    } else if (e.IsPolyLine()) {
      DtLine seg{};
      for (int k = 0; e.m_PolyLine.GetDtLine(k, &seg); ++k) {
        if (!started && k == 0) {
          w.heading = SegDir(seg.start, seg.end);
          continue;
        }
        if (!ShortSeg(seg.start, seg.end)) w.Segment(SegDir(seg.start, seg.end));
      }
    } else {
      const CurveInfo c = InfoOf(e);
      if (started) w.TurnInto(c.startTangent, c.r, c.ccw);
      w.Curve(c.open, c.endTangent, c.r, c.ccw);
    }
    if (!started) {
      first = e;
      firstStart = s;
      started = true;
    }
    lastEnd = t;
  }
  if (!started) return 0;
  if (!w.failed) {
    if (!IsClose() && !ShortSeg(lastEnd, firstStart)) w.Segment(SegDir(lastEnd, firstStart));
    if (first.IsLine()) {
      w.Segment(SegDir(first.m_Line.start, first.m_Line.end));
    } else if (first.IsPolyLine()) {
      DtLine seg{};
      first.m_PolyLine.GetDtLine(0, &seg);
      w.Segment(SegDir(seg.start, seg.end));
    } else {
      const CurveInfo c = InfoOf(first);
      w.TurnInto(c.startTangent, c.r, c.ccw);
    }
  }
  if (w.failed) return 0;
  if (std::fabs(w.sum) < roCalErrDistGet()) return 0;
  return w.sum > 0 ? -1 : 1;
}

int CRoElemArray::IsCircle() const {
  if (GetCount() != 1) return 0;
  CRoElem e;
  if (!GetElem(0, &e)) return 0;
  if (e.IsArc()) return e.m_Arc.IsCircle(1) ? 1 : 0;
  if (e.IsEllipse()) {
    const CDtEllipse& el = e.m_Ellipse;
    if (el.flags & DTARC_FULL) return 1;
    double a = el.IsCW() ? el.end : el.start, b = el.IsCW() ? el.start : el.end;
    roCalArcAngle360(&a, &b);
    const double r2 = el.radius2;
    const double tol = r2 < roCalErrDistGet() ? 1e-6 : asind(std::fmin(1.0, 1e-6 / r2));
    return b - a > 360 - tol ? 1 : 0;
  }
  return 0;
}

int CRoElemArray::GetOnLineElem(const DPoint* p, CRoElem* elem, int start) const {
  if (RectValid()) {
    const double t = roCalErrDistGet();
    if (p->x < m_rcMax.minX - t || p->x > m_rcMax.maxX + t || p->y < m_rcMax.minY - t || p->y > m_rcMax.maxY + t)
      return -1;
  }
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    if (!GetElem(i, &e) || !e.IsOnLine(p, 0)) continue;
    if (elem) *elem = e;
    return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Shortening

int CRoElemArray::Shorten(double length) {
  const double t = roCalErrDistGet();
  if (!(std::fabs(length) >= t)) {
    Remove(-1, 0);
    return 1;
  }
  CRoElem e;
  LONG param = 0;
  if (length > 0) {
    double rest = length;
    for (int i = 0; i < GetCount(); ++i) {
      if (!GetElem(i, &e, &param)) continue;
      const double len = e.GetLength();
      if (rest - len >= t) {
        rest -= len;
        continue;
      }
      const int next = e.IsPolyLine() ? i + static_cast<int>(m_arElem[i].first.slotCount) : i + 1;
      if (ZERO(len - rest)) {
        if (next < GetCount()) Remove(next, GetCount() - next);
      } else {
        Remove(i, GetCount() - i);
        e.SetLength(rest, 0);
        AddElem(e, param);
      }
      m_dLength = length;
      return 1;
    }
    return 0;
  }
  double rest = -length;
  // Heads of the elements, walked from the last.
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (!GetElem(i, &e, &param)) continue;
    const double len = e.GetLength();
    if (rest - len >= t) {
      rest -= len;
      continue;
    }
    Remove(i, GetCount() - i);
    if (!ZERO(len - rest)) {
      e.SetLength(len - rest, 0);
      AddElem(e, param);
    }
    if (m_dLength > 0) m_dLength += length;
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Binding

namespace RoElemArrayMeasure_detail {

// Two curves of one carrier joined while running opposite ways, the first
// ending where the second starts: the overlap is cancelled.
template <class Curve>
void CancelOpposite(const Curve& f, const Curve& s, Curve* joined) {
  DPoint f0{0, 0}, f1{0, 0}, s0{0, 0}, s1{0, 0};
  f.GetTipPoint(&f0, &f1);
  s.GetTipPoint(&s0, &s1);
  if (f.IsCW() == s.IsCW() || !CDtPoint::Compare(&f1, &s0)) return;
  if (f.IsOnLine(&s1)) {
    *joined = f;
    joined->SetTipPoint(nullptr, &s1);
  }
  if (s.IsOnLine(&f0)) {
    *joined = s;
    joined->SetTipPoint(&f0, nullptr);
  }
}

// Joins b onto a when they continue each other; true when joined.
bool PairJoin(CRoElem* a, const CRoElem& b, int mode) {
  if (a->GetType() != b.GetType()) return false;
  const int inverted = mode == 0 ? 1 : 0;
  if (a->IsLine()) {
    const DtLine la = a->m_Line, lb = b.m_Line;
    if (CDtPoint::Compare(&la.end, &lb.start)) {
      const CDtLine whole(DtLine{la.start, lb.end});
      if (!whole.IsOnLine(&la.end, mode)) return false;
      a->m_Line = whole;
      return true;
    }
    return a->m_Line.Bind(&lb, inverted) != 0;
  }
  if (a->IsArc()) {
    const DtArc first = a->m_Arc.GetDt(), second = b.m_Arc.GetDt();
    DtArc out = first;
    if (roBindArc(inverted, &second, &first, roCalErrDistGet(), &out) != 0) return false;
    CDtArc joined(out);
    CancelOpposite(CDtArc(first), CDtArc(second), &joined);
    a->m_Arc = joined;
    return true;
  }
  if (a->IsEllipse()) {
    const CDtEllipse f(a->m_Ellipse), s(b.m_Ellipse);
    CDtEllipse joined(f);
    const DtEllipse sr = s.GetDt();
    if (!joined.Bind(&sr, inverted)) return false;
    CancelOpposite(f, s, &joined);
    a->m_Ellipse = joined;
    return true;
  }
  return false;
}

}  // namespace RoElemArrayMeasure_detail

int CRoElemArray::Bind(int mode) {
  using RoElemArrayMeasure_detail::PairJoin;
  if (GetCount() < 2) return 0;
  CRoElemArray out;
  int joins = 0;
  CRoElem pending, e;
  LONG pendingParam = 0, param = 0;
  bool have = false;
  auto store = [&]() {
    if (pending.IsPolyLine()) pending.m_PolyLine.Bind(mode);
    out.AddElem(pending, pendingParam);
  };
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &e, &param)) continue;
    if (!have) {
      pending = e;
      pendingParam = param;
      have = true;
      continue;
    }
    if (!pending.IsPolyLine() && PairJoin(&pending, e, mode)) {
      ++joins;
      continue;
    }
    store();
    pending = e;
    pendingParam = param;
  }
  if (!have) return 0;
  if (IsClose() && out.GetCount() > 0 && !pending.IsPolyLine()) {
    CRoElem head;
    LONG headParam = 0;
    int hi = 0;
    while (hi < out.GetCount() && (!out.GetElem(hi, &head, &headParam) || head.GetType() <= ROELEM_POINT)) ++hi;
    if (hi < out.GetCount() && !head.IsPolyLine() && PairJoin(&pending, head, mode)) {
      ++joins;
      out.SetElem(hi, pending, headParam);
      have = false;
    }
  }
  if (have) store();
  if (joins == 0) return 0;
  m_arElem.Copy(out.m_arElem);
  m_arType.Copy(out.m_arType);
  m_arParam.Copy(out.m_arParam);
  return joins;
}

// ---------------------------------------------------------------------------
// Reversal

int CRoElemArray::Turn(const CRoElemArray& src, CRoElemArray* dst) {
  CRoElemArray out;
  CRoElem e;
  LONG param = 0;
  for (int i = src.GetCount() - 1; i >= 0; --i) {
    if (!src.GetElem(i, &e, &param)) continue;
    e.Turn();
    if (out.AddElem(e, param) < 0) return 0;
  }
  out.m_nClose = src.m_nClose;
  out.m_rcMax = src.m_rcMax;
  out.m_dLength = src.m_dLength;
  out.m_nOutline = src.m_nOutline;
  out.m_nHoleCount = src.m_nHoleCount;
  out.m_nSource = src.m_nSource;
  out.m_nDir = -src.m_nDir;
  *dst = out;
  return 1;
}

void CRoElemArray::Turn() { Turn(*this, this); }
