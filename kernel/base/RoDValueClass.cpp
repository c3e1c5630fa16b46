// Value classes over points, sizes, vectors and rectangles.
#include "base/RoDValueClass.h"

#include <cmath>

#include "afx/afxarchive.h"
#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

namespace RoDValueClass_detail {

inline bool Near(double a, double b) { return std::fabs(a - b) < roCalErrDistGet(); }

void SerializePair(CArchive& ar, double& a, double& b) {
  if (ar.IsStoring())
    ar << a << b;
  else
    ar >> a >> b;
}

}  // namespace RoDValueClass_detail

// CDSize

CDSize::CDSize() : DSize{0.0, 0.0} {}
CDSize::CDSize(double cx_, double cy_) : DSize{cx_, cy_} {}
CDSize::CDSize(const CDSize& other) : CObject(), DSize(other) {}
CDSize::~CDSize() {}

CDSize& CDSize::operator=(const CDSize& other) {
  cx = other.cx;
  cy = other.cy;
  return *this;
}

void CDSize::SetSize(double cx_, double cy_) {
  cx = cx_;
  cy = cy_;
}

void CDSize::SetSize(const CDSize& other) { *this = other; }

int CDSize::operator==(const CDSize& other) const {
  return (RoDValueClass_detail::Near(cx, other.cx) && RoDValueClass_detail::Near(cy, other.cy)) ? 1 : 0;
}

CDSize CDSize::operator*(const double& f) const { return CDSize(cx * f, cy * f); }
CDSize CDSize::operator/(const double& f) const { return CDSize(cx / f, cy / f); }

void CDSize::Serialize(CArchive& ar) { RoDValueClass_detail::SerializePair(ar, cx, cy); }
void CDSize::AssertValid() const {}
void CDSize::Dump(CDumpContext&) const {}

// CDPoint

CDPoint::CDPoint() : DPoint{0.0, 0.0} {}
CDPoint::CDPoint(double x_, double y_) : DPoint{x_, y_} {}
CDPoint::CDPoint(const DPoint& p) : DPoint(p) {}
CDPoint::CDPoint(const DPoint* p) : DPoint(*p) {}
CDPoint::CDPoint(const CDPoint& other) : CObject(), DPoint(other) {}
CDPoint::~CDPoint() {}

CDPoint& CDPoint::operator=(const DPoint& p) {
  x = p.x;
  y = p.y;
  return *this;
}

CDPoint& CDPoint::operator=(const CDPoint& other) {
  x = other.x;
  y = other.y;
  return *this;
}

CDPoint& CDPoint::operator=(const CDSize& size) {
  x = size.cx;
  y = size.cy;
  return *this;
}

int CDPoint::operator==(const DPoint& p) const {
  return (RoDValueClass_detail::Near(x, p.x) && RoDValueClass_detail::Near(y, p.y)) ? 1 : 0;
}

int CDPoint::operator!=(const DPoint& p) const { return *this == p ? 0 : 1; }

CDPoint& CDPoint::operator+=(const DPoint& p) {
  x += p.x;
  y += p.y;
  return *this;
}

CDPoint& CDPoint::operator-=(const DPoint& p) {
  x -= p.x;
  y -= p.y;
  return *this;
}

CDPoint& CDPoint::operator*=(double f) {
  x *= f;
  y *= f;
  return *this;
}

CDPoint& CDPoint::operator/=(double f) {
  x /= f;
  y /= f;
  return *this;
}

CDSize CDPoint::operator-(const DPoint& p) const { return CDSize(std::fabs(x - p.x), std::fabs(y - p.y)); }

void CDPoint::Serialize(CArchive& ar) { RoDValueClass_detail::SerializePair(ar, x, y); }
void CDPoint::AssertValid() const {}
void CDPoint::Dump(CDumpContext&) const {}

// CDVector

namespace RoDValueClass_detail {
constexpr double kPi = 3.141592653589793;
}

CDVector::CDVector() : DVector{0.0, 0.0} {}
CDVector::CDVector(const CDVector& other) : CObject(), DVector(other) {}
CDVector::CDVector(const DVector* v) : DVector(*v) {}
CDVector::CDVector(const DtLine* line) : DVector{line->end.x - line->start.x, line->end.y - line->start.y} {}

CDVector::CDVector(double angle, double length) {
  const double rad = angle * RoDValueClass_detail::kPi / 180.0;
  x = std::cos(rad) * length;
  y = std::sin(rad) * length;
}

CDVector::CDVector(const StLine* line, double length) : CDVector(line->angle, length) {}
CDVector::~CDVector() {}

CDVector& CDVector::operator=(const CDVector& other) {
  x = other.x;
  y = other.y;
  return *this;
}

int CDVector::operator==(const CDVector& other) const {
  return (RoDValueClass_detail::Near(x, other.x) && RoDValueClass_detail::Near(y, other.y)) ? 1 : 0;
}

int CDVector::operator!=(const CDVector& other) const { return *this == other ? 0 : 1; }

CDVector& CDVector::operator+=(const CDVector& other) {
  x += other.x;
  y += other.y;
  return *this;
}

CDVector& CDVector::operator-=(const CDVector& other) {
  x -= other.x;
  y -= other.y;
  return *this;
}

CDVector& CDVector::operator*=(double f) {
  x *= f;
  y *= f;
  return *this;
}

CDVector& CDVector::operator/=(double f) {
  x /= f;
  y /= f;
  return *this;
}

CDVector& CDVector::operator*=(const DPoint* f) {
  x *= f->x;
  y *= f->y;
  return *this;
}

CDVector& CDVector::operator/=(const DPoint* f) {
  x /= f->x;
  y /= f->y;
  return *this;
}

double CDVector::GetLength() const { return std::hypot(x, y); }
double CDVector::GetAngle() const { return atan2d(y, x); }

int CDVector::IsParallel(const DVector* v) const {
  return std::fabs(y * v->x - v->y * x) < roCalErrDistGet() ? 1 : 0;
}

int CDVector::CmpDir(const DVector* v) const { return CmpDir(this, v); }

int CDVector::CmpDir(const DVector* a, const DVector* b) {
  const double t = roCalErrDistGet();
  if (!(std::fabs(b->x * a->y - b->y * a->x) < t)) return 0;
  auto sameSign = [t](double ca, double cb) {
    if (std::fabs(ca) < t) return std::fabs(cb) < t;
    if (std::fabs(cb) < t) return false;
    return ca > 0.0 ? cb >= 0.0 : cb <= 0.0;
  };
  if (!sameSign(a->x, b->x)) return 0;
  return sameSign(a->y, b->y) ? 1 : 0;
}

void CDVector::Serialize(CArchive& ar) { RoDValueClass_detail::SerializePair(ar, x, y); }
void CDVector::AssertValid() const {}
void CDVector::Dump(CDumpContext&) const {}

// CDRect

CDRect::CDRect() : top(0.0), bottom(0.0), left(0.0), right(0.0), m_rect{0.0, 0.0, 0.0, 0.0} {}

CDRect::CDRect(const CDRect& other)
    : CObject(), top(other.top), bottom(other.bottom), left(other.left), right(other.right),
      m_rect{0.0, 0.0, 0.0, 0.0} {}

CDRect::CDRect(double top_, double bottom_, double left_, double right_)
    : top(top_), bottom(bottom_), left(left_), right(right_), m_rect{0.0, 0.0, 0.0, 0.0} {}

CDRect::CDRect(const DRect* r)
    : top(r->maxY), bottom(r->minY), left(r->minX), right(r->maxX), m_rect{0.0, 0.0, 0.0, 0.0} {}

CDRect::CDRect(const CDPoint& pt, const CDSize& size) : m_rect{0.0, 0.0, 0.0, 0.0} { SetRect(pt, size); }

CDRect::CDRect(const CDPoint& a, const CDPoint& b)
    : CDRect(static_cast<const DPoint&>(a), static_cast<const DPoint&>(b)) {}

CDRect::CDRect(const DPoint& a, const DPoint& b)
    : top(a.y > b.y ? a.y : b.y), bottom(a.y > b.y ? b.y : a.y), left(a.x < b.x ? a.x : b.x),
      right(a.x < b.x ? b.x : a.x), m_rect{0.0, 0.0, 0.0, 0.0} {}

CDRect::~CDRect() {}

CDRect& CDRect::operator=(const CDRect& other) {
  top = other.top;
  bottom = other.bottom;
  left = other.left;
  right = other.right;
  return *this;
}

int CDRect::operator==(const CDRect& other) const {
  using RoDValueClass_detail::Near;
  return (Near(top, other.top) && Near(bottom, other.bottom) && Near(left, other.left) && Near(right, other.right))
             ? 1
             : 0;
}

void CDRect::SetRect(double top_, double bottom_, double left_, double right_) {
  top = top_;
  bottom = bottom_;
  left = left_;
  right = right_;
}

void CDRect::SetRect(const CDPoint& pt, const CDSize& size) {
  bottom = pt.y;
  top = pt.y + size.cy;
  left = pt.x;
  right = pt.x + size.cx;
}

CDSize CDRect::Size() const { return CDSize(right - left, top - bottom); }

void CDRect::NormalizeRect() {
  if (top < bottom) {
    const double t = top;
    top = bottom;
    bottom = t;
  }
  if (right < left) {
    const double t = right;
    right = left;
    left = t;
  }
}

CDPoint CDRect::TopLeft() const { return CDPoint(left, top); }
CDPoint CDRect::Min() const { return CDPoint(left, bottom); }
CDPoint CDRect::Max() const { return CDPoint(right, top); }

CDRect::operator DRect*() {
  m_rect = DRect{left, bottom, right, top};
  return &m_rect;
}

CDRect::operator const DRect*() const {
  m_rect = DRect{left, bottom, right, top};
  return &m_rect;
}

void CDRect::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << top << bottom << left << right;
  else
    ar >> top >> bottom >> left >> right;
}

void CDRect::AssertValid() const {}
void CDRect::Dump(CDumpContext&) const {}
