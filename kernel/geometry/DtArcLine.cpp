// Arc-line chain: vertices, elements, closing and comparison.
#include "geometry/DtArcLine.h"

#include <cmath>
#include <cstring>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CDtArcLine, CObject)

double CDtArcLine::m_dMiniInsArcLen = 0.01;
double CDtArcLine::m_dMiniInsArcAngle = 0.3;

CDtArcLine::CDtArcLine() : m_nClose(0), m_pOffsetBase(nullptr), m_dOffsetDist(0.0) {}

CDtArcLine::CDtArcLine(const CDtArcLine& src) : CObject(), m_nClose(src.m_nClose), m_pOffsetBase(nullptr), m_dOffsetDist(0.0) {
  m_aData.Copy(src.m_aData);
}

CDtArcLine::~CDtArcLine() = default;

void CDtArcLine::Serialize(CArchive& /*ar*/) {}
void CDtArcLine::AssertValid() const {}
void CDtArcLine::Dump(CDumpContext& /*dc*/) const {}

CDtArcLine& CDtArcLine::operator=(const CDtArcLine& src) {
  SetDt(src);
  return *this;
}

void CDtArcLine::SetDt(const CDtArcLine& src) {
  if (this == &src) return;
  m_aData.Copy(src.m_aData);
  m_nClose = src.m_nClose;
}

void CDtArcLine::SetMiniInsArcData(double length, double angle) {
  m_dMiniInsArcLen = length;
  m_dMiniInsArcAngle = angle;
}

void CDtArcLine::GetMiniInsArcData(double* length, double* angle) {
  *length = m_dMiniInsArcLen;
  *angle = m_dMiniInsArcAngle;
}

int CDtArcLine::CalArcPPA(const DPoint* from, const DPoint* to, double h, DtArc* arc) {
  const double t = roCalErrDistGet();
  if (!(std::fabs(h) >= t)) return 0;  // straight (also NaN)
  const double L = std::hypot(to->x - from->x, to->y - from->y);
  if (!(L >= t) || !std::isfinite(L)) return 0;
  const double th = std::atan2(to->y - from->y, to->x - from->x);
  if (std::fabs(L - 2 * std::fabs(h)) < t) {
    h = h >= 0 ? L / 2 : -L / 2;
  } else if (2 * std::fabs(h) < L) {
    return 0;
  }
  const double d = std::sqrt(std::fabs(h * h - (L / 2) * (L / 2)));
  const double phi = h >= 0 ? th - M_PI / 2 : th + M_PI / 2;
  const DPoint c{d * std::cos(phi) + (from->x + to->x) * 0.5, d * std::sin(phi) + (from->y + to->y) * 0.5};
  // A radius beyond the representable range leaves no usable centre.
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return 0;
  double s = atan2d(from->y - c.y, from->x - c.x);
  double e = atan2d(to->y - c.y, to->x - c.x);
  DtArc a;
  a.center = c;
  if (h >= 0) {
    a.flags = DTARC_CW;
    a.radius = h;
    roCalArcAngle360(&e, &s);
  } else {
    a.flags = 0;
    a.radius = -h;
    roCalArcAngle360(&s, &e);
  }
  a.start = s;
  a.end = e;
  *arc = a;
  return 1;
}

// ---- vertices

void CDtArcLine::SetCount(int n) {
  if (n < 0) AfxThrowInvalidArgException();
  const int old = GetCount();
  m_aData.SetSize(n);
  for (int i = old; i < n; ++i) m_aData[i] = ArcLine{{0, 0}, 0};
}

void CDtArcLine::GetDt(int i, ArcLine* out) const { *out = m_aData.GetAt(i); }

void CDtArcLine::SetDt(int i, const ArcLine* v) {
  if (i < 0) AfxThrowInvalidArgException();
  const ArcLine copy = *v;
  if (i >= GetCount()) SetCount(i + 1);
  m_aData[i] = copy;
}

void CDtArcLine::AddDt(const ArcLine* v) {
  const ArcLine copy = *v;  // v may point into the array
  m_aData.Add(copy);
}

void CDtArcLine::AddDt(const CDtArcLine& other) {
  if (&other == this) AfxThrowInvalidArgException();
  m_aData.Append(other.m_aData);
}

void CDtArcLine::AddDt(const CDtPolyLine& poly) {
  const int n = poly.GetCount();
  DPoint p{0, 0};
  for (int i = 0; i < n; ++i) {
    if (!poly.GetPoint(i, &p)) continue;
    AddPoint(&p, 0.0);
  }
  if (n > 0 && poly.IsClose() && poly.GetPoint(0, &p)) AddPoint(&p, 0.0);
}

void CDtArcLine::InsertDt(int i, const ArcLine* v) {
  const ArcLine copy = *v;
  if (i >= 0 && i <= GetCount() - 1) {
    m_aData.InsertAt(i, copy);
  } else {
    m_aData.Add(copy);
  }
}

void CDtArcLine::DelDt(int i) {
  if (i < 0 || i >= GetCount()) AfxThrowInvalidArgException();
  m_aData.RemoveAt(i);
}

void CDtArcLine::Remove(int i, int k) {
  if (i < 0) {
    m_aData.RemoveAll();
    return;
  }
  if (k < 0 || i + k > GetCount()) AfxThrowInvalidArgException();
  if (k > 0) m_aData.RemoveAt(i, k);
}

void CDtArcLine::GetPoint(int i, DPoint* p, double* parameter) const {
  const ArcLine& v = m_aData.GetAt(i);
  *p = v.point;
  if (parameter) *parameter = v.param;
}

void CDtArcLine::SetPoint(int i, const DPoint* p, double parameter) {
  m_aData.SetAt(i, ArcLine{*p, parameter});
}

void CDtArcLine::AddPoint(const DPoint* p, double parameter) { m_aData.Add(ArcLine{*p, parameter}); }

void CDtArcLine::InsertPoint(int i, const DPoint* p, double parameter) {
  const ArcLine v{*p, parameter};
  InsertDt(i, &v);
}

// ---- elements

int CDtArcLine::GetDt(int i, ArcLine* from, ArcLine* to) const {
  const int n = GetCount();
  if (i < 0 || i >= n) return 0;
  if (i <= n - 2) {
    *from = m_aData[i];
    *to = m_aData[i + 1];
    int code = ELEM_EXIST;
    if (i == 0) code |= ELEM_FIRST;
    if (!m_nClose && i == n - 2) code |= ELEM_LAST;
    return code;
  }
  if (!m_nClose) return 0;
  *from = m_aData[n - 1];
  *to = m_aData[0];
  int code = ELEM_EXIST | ELEM_LAST;
  if (n == 1) code |= ELEM_FIRST;
  return code;
}

int CDtArcLine::GetDt(int i, CDtLineArc* elem) const {
  ArcLine a, b;
  const int code = GetDt(i, &a, &b);
  if (!code) return 0;
  DtArc arc;
  if (CalArcPPA(&a.point, &b.point, b.param, &arc)) {
    *elem = arc;
  } else {
    *elem = DtLine{a.point, b.point};
  }
  return code;
}

int CDtArcLine::GetDt(int* i, CDtLineArc* elem) const {
  DtArc arc;
  int k = *i;
  const int code = GetDtArc(&k, &arc);
  if (code) {
    *elem = arc;
    *i = k;
    return code;
  }
  ArcLine a, b;
  const int c2 = GetDt(*i, &a, &b);
  if (!c2) return 0;
  *elem = DtLine{a.point, b.point};
  return c2;
}

int CDtArcLine::GetDtArc(int i, DtArc* arc) const {
  ArcLine a, b;
  const int code = GetDt(i, &a, &b);
  if (!code) return 0;
  if (!CalArcPPA(&a.point, &b.point, b.param, arc)) return 0;
  return code;
}

namespace DtArcLine_detail {

// Counter-clockwise sweep of an arc in degrees.
double Sweep(const DtArc& a) {
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  roCalArcAngle360(&s, &e);
  return e - s;
}

}  // namespace DtArcLine_detail

int CDtArcLine::GetDtArc(int* i, DtArc* arc) const {
  DtArc R;
  int code = GetDtArc(*i, &R);
  if (!code) return 0;
  double T = DtArcLine_detail::Sweep(R);
  const int limit = GetCount() + 1;  // an element index never exceeds the count
  for (int guard = 0; guard < limit; ++guard) {
    DtArc next;
    const int c2 = GetDtArc(*i + 1, &next);
    if (!c2) break;
    ++*i;
    T += DtArcLine_detail::Sweep(next);
    const double eps = EPD(R.radius);
    const bool full = std::fabs(360 - T) < eps;
    if (!full && !(T <= 360)) {
      --*i;
      break;
    }
    // Arcs of one circle running the same way join; a chain that runs back
    // over its circle is not merged, as the joined arc would end elsewhere.
    DtArc merged{};
    if (roBindArc(1, &R, &next, roCalErrDistGet(), &merged) != 0) {
      --*i;
      break;
    }
    R = merged;
    if (full) {
      // The end angle follows the closing element: its lower counter-clockwise angle plus a turn.
      double lo = 0, hi = 0;
      roCalArcAngleCCW(&next, &lo, &hi);
      R.flags = static_cast<uint16_t>(R.flags | DTARC_FULL);
      R.end = lo + 360;
      break;
    }
    code |= c2;
  }
  *arc = R;
  return code;
}

int CDtArcLine::GetDtLine(int i, DtLine* line) const {
  ArcLine a, b;
  const int code = GetDt(i, &a, &b);
  if (!code) return 0;
  *line = DtLine{a.point, b.point};
  return code;
}

// ---- closing

namespace DtArcLine_detail {

bool Coincide(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

}  // namespace DtArcLine_detail

void CDtArcLine::SetClose(int close, double parameter) {
  const int n = GetCount();
  if (close == m_nClose || n < 2) return;
  m_nClose = close;
  if (close) {
    if (DtArcLine_detail::Coincide(m_aData[n - 1].point, m_aData[0].point)) {
      m_aData[0].param = m_aData[n - 1].param;
      m_aData.RemoveAt(n - 1);
    } else {
      m_aData[0].param = parameter;
    }
  } else {
    const ArcLine first = m_aData[0];
    m_aData.Add(first);
    m_aData[0].param = 0.0;
  }
}

int CDtArcLine::CheckClose() {
  if (m_nClose) return 1;
  const int n = GetCount();
  if (n < 3) return 0;
  if (!DtArcLine_detail::Coincide(m_aData[n - 1].point, m_aData[0].point)) return 0;
  m_aData[0].param = m_aData[n - 1].param;
  m_aData.RemoveAt(n - 1);
  m_nClose = 1;
  return 1;
}

void CDtArcLine::Normalize() {
  if (GetCount() < 2) return;
  for (int i = 0; i + 1 < GetCount(); ++i) {
    while (i + 1 < GetCount() && DtArcLine_detail::Coincide(m_aData[i + 1].point, m_aData[i].point))
      m_aData.RemoveAt(i + 1);
  }
  const int n = GetCount();
  if (m_nClose && n >= 2 && DtArcLine_detail::Coincide(m_aData[n - 1].point, m_aData[0].point)) {
    m_aData[0].param = m_aData[n - 1].param;
    m_aData.RemoveAt(n - 1);
  }
}

// ---- operators

int CDtArcLine::operator==(const CDtArcLine& other) const {
  const int n = GetCount();
  if (n != other.GetCount() || m_nClose != other.m_nClose) return 0;
  if (n == 0) return 1;
  return std::memcmp(m_aData.GetData(), other.m_aData.GetData(), sizeof(ArcLine) * static_cast<size_t>(n)) == 0;
}

CDtArcLine& CDtArcLine::operator+=(const DPoint& d) {
  const DPoint v = d;
  for (int i = 0; i < GetCount(); ++i) {
    m_aData[i].point.x += v.x;
    m_aData[i].point.y += v.y;
  }
  return *this;
}

CDtArcLine& CDtArcLine::operator-=(const DPoint& d) {
  const DPoint v = d;
  for (int i = 0; i < GetCount(); ++i) {
    m_aData[i].point.x -= v.x;
    m_aData[i].point.y -= v.y;
  }
  return *this;
}

CDtArcLine& CDtArcLine::operator*=(double f) {
  for (int i = 0; i < GetCount(); ++i) {
    m_aData[i].point.x *= f;
    m_aData[i].point.y *= f;
    m_aData[i].param *= f;
  }
  return *this;
}

CDtArcLine& CDtArcLine::operator/=(double f) {
  for (int i = 0; i < GetCount(); ++i) {
    m_aData[i].point.x /= f;
    m_aData[i].point.y /= f;
    m_aData[i].param /= f;
  }
  return *this;
}

// ---- turn index list and element crossings

CArray<int, int>& CDtArcLine::GetTurnArcArray() {
  static CArray<int, int> list;
  return list;
}

int CDtArcLine::TurnArcPointAdd(const DPoint* p) {
  const int index = GetCount();
  AddPoint(p, 0.0);
  GetTurnArcArray().Add(index);
  return 1;
}

int CDtArcLine::GetCrossPointElem(int i, const DtLine* line, DPoint* points) const {
  ArcLine a, b;
  if (!GetDt(i, &a, &b)) return 0;
  DtArc arc;
  if (CalArcPPA(&a.point, &b.point, b.param, &arc)) {
    int n = 0;
    roCalInslc(line, &arc, points, &n);
    return n;
  }
  DPoint x{0, 0};
  if (!roCalIns2lCore(&a.point, &b.point, &line->start, &line->end, &x)) return 0;
  if (roCalOnlinCore(&a.point, &b.point, &x) != 0) return 0;
  if (roCalOnlinCore(&line->start, &line->end, &x) != 0) return 0;
  points[0] = x;
  return 1;
}

int CDtArcLine::GetCrossPointElem(int i, const DtArc* given, DPoint* points) const {
  ArcLine a, b;
  if (!GetDt(i, &a, &b)) return 0;
  DtArc arc;
  if (!CalArcPPA(&a.point, &b.point, b.param, &arc)) {
    const DtLine l{a.point, b.point};
    int n = 0;
    roCalInslc(&l, given, points, &n);
    return n;
  }
  int n = 0;
  roCalIns2c(&arc, given, points, &n);
  if (n > 0) return n;
  // Touching ends.
  if (roCalOnArc(given, &b.point)) points[n++] = b.point;
  DPoint gs{0, 0}, ge{0, 0};
  const int hasTips = CDtArc(*given).GetTipPoint(&gs, &ge);
  if (hasTips && roCalOnArc(&arc, &gs) && n < 2) points[n++] = gs;
  if (n > 0) return n;
  if (hasTips) {
    if (CDtPoint::Compare(&a.point, &ge)) points[n++] = a.point;
    if (CDtPoint::Compare(&b.point, &gs) && n < 2) points[n++] = b.point;
  }
  return n;
}

void CDtArcLine::SortCrossPoint(const CDtArcLine& chain, int i, DPoint* points, int count) {
  if (count < 2 || points == nullptr) return;
  CDtLineArc e;
  if (!chain.GetDt(i, &e)) return;
  if (e.IsArc()) {
    const DtArc a = e.m_Arc;
    const DPoint c = a.center;
    CDPointArray::SortArray(points, count, &c, a.start, (a.flags & DTARC_CW) ? 1 : 0);
  } else {
    const DtLine l = e.m_Line;
    CDPointArray::SortArray(points, count, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  }
}
