// The NURBS library "ro2DNurbs": the members of CRo2DNurbs that the kernel's
// class of the same name forwards to once the library is bound. The object
// is the kernel's; its words are used as follows:
//   m_dwLib   flags (below)
//   m_pPoint  the control points, or the pass points until they are converted
//   m_pSecond doubles: the weights (one per point) when weighted, then the knots
//   m_dLib    the start and end tangents of pass points (x, y each)
// Buffers come from malloc; the kernel frees them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Ro2DNurbs.h"
#include "nurbs/NurbsMath.h"
#include "win/winmodule.h"

namespace {

constexpr uint32_t kPass = 0x1, kWeights = 0x2, kStartTangent = 0x4, kEndTangent = 0x8, kKnots = 0x10;

template <typename T>
T* Copy(const T* from, size_t n) {
  if (n == 0 || from == nullptr) return nullptr;
  auto* to = static_cast<T*>(std::malloc(sizeof(T) * n));
  if (to != nullptr) std::memcpy(to, from, sizeof(T) * n);
  return to;
}

int Points(const CRo2DNurbs* s) { return s->m_pPoint != nullptr ? s->m_nPoint : 0; }
const double* Weights(const CRo2DNurbs* s) {
  return (s->m_dwLib & kWeights) ? static_cast<const double*>(s->m_pSecond) : nullptr;
}
int WeightCount(const CRo2DNurbs* s) { return (s->m_dwLib & kWeights) ? Points(s) : 0; }
const double* Knots(const CRo2DNurbs* s) {
  return (s->m_dwLib & kKnots) ? static_cast<const double*>(s->m_pSecond) + WeightCount(s) : nullptr;
}
int KnotCount(const CRo2DNurbs* s) { return (s->m_dwLib & kKnots) ? s->m_nSecond - WeightCount(s) : 0; }

// Replaces the second buffer by the given weights (n or none) and knots.
bool StoreSecond(CRo2DNurbs* s, const double* weights, int n, const double* knots, int k) {
  const int total = (weights ? n : 0) + (knots ? k : 0);
  double* buffer = total > 0 ? static_cast<double*>(std::malloc(sizeof(double) * size_t(total))) : nullptr;
  if (total > 0 && buffer == nullptr) return false;
  if (weights) std::memcpy(buffer, weights, sizeof(double) * size_t(n));
  if (knots) std::memcpy(buffer + (weights ? n : 0), knots, sizeof(double) * size_t(k));
  std::free(s->m_pSecond);
  s->m_pSecond = buffer;
  s->m_nSecond = total;
  s->m_dwLib = (s->m_dwLib & ~(kWeights | kKnots)) | (weights && n > 0 ? kWeights : 0) | (knots && k > 0 ? kKnots : 0);
  return true;
}

// Replaces the points; the knots are kept, the weights replaced.
int StorePoints(CRo2DNurbs* s, int count, const DPoint* points, const double* weights) {
  const std::vector<double> knots(Knots(s), Knots(s) + KnotCount(s));
  std::free(s->m_pPoint);
  s->m_pPoint = nullptr;
  s->m_nPoint = 0;
  if (count < 1) {
    StoreSecond(s, nullptr, 0, knots.empty() ? nullptr : knots.data(), int(knots.size()));
    return 1;
  }
  if (points == nullptr) return 0;
  DPoint* copy = Copy(points, size_t(count));
  if (copy == nullptr) return 0;
  s->m_pPoint = copy;
  s->m_nPoint = count;
  return StoreSecond(s, weights, count, knots.empty() ? nullptr : knots.data(), int(knots.size())) ? 1 : 0;
}

// The curve the object describes; pass points are interpolated.
bool CurveOf(const CRo2DNurbs* s, nurbsmath::Curve* c) {
  if (s->m_nOrder < 2 || Points(s) < 2) return false;
  if (s->m_dwLib & kPass) {
    const DPoint start{s->m_dLib[0], s->m_dLib[1]}, end{s->m_dLib[2], s->m_dLib[3]};
    return nurbsmath::Interpolate(Points(s), s->m_pPoint, s->m_nOrder - 1, (s->m_dwLib & kStartTangent) ? &start : nullptr,
                                  (s->m_dwLib & kEndTangent) ? &end : nullptr, c);
  }
  return nurbsmath::MakeCurve(Points(s), s->m_pPoint, Weights(s), s->m_nOrder - 1, KnotCount(s), Knots(s), c);
}

// Makes the object hold the curve as control points, weights and knots.
int StoreCurve(CRo2DNurbs* s, const nurbsmath::Curve& c) {
  const size_t n = c.control.size();
  std::vector<DPoint> points(n);
  std::vector<double> weights(n);
  bool single = true;
  for (size_t i = 0; i < n; ++i) {
    weights[i] = c.control[i].w;
    points[i] = {c.control[i].x / weights[i], c.control[i].y / weights[i]};
    single = single && weights[i] == weights[0];
  }
  DPoint* copy = Copy(points.data(), n);
  if (copy == nullptr) return 0;
  std::free(s->m_pPoint);
  s->m_pPoint = copy;
  s->m_nPoint = int(n);
  s->m_nOrder = c.degree + 1;
  s->m_dwLib &= ~(kPass | kStartTangent | kEndTangent);
  return StoreSecond(s, single ? nullptr : weights.data(), int(n), c.knots.data(), int(c.knots.size())) ? 1 : 0;
}

}  // namespace

CRo2DNurbs::CRo2DNurbs()
    : m_dwLib(0), m_nOrder(0), m_nPoint(0), m_nSecond(0), m_pPoint(nullptr), m_pSecond(nullptr), m_dLib{0, 0, 0, 0} {}

CRo2DNurbs::~CRo2DNurbs() {
  std::free(m_pPoint);
  std::free(m_pSecond);
  m_pPoint = nullptr;
  m_pSecond = nullptr;
}

int CRo2DNurbs::IsEnable() { return 1; }

int CRo2DNurbs::IsCreateLine(int count, const DPoint* points) {
  if (count < 2 || points == nullptr) return 0;
  for (int i = 1; i < count; ++i)
    if (points[i].x != points[0].x || points[i].y != points[0].y) return 1;
  return 0;
}

int CRo2DNurbs::SetOrder(int order) {
  if (order < 2) return 0;
  m_nOrder = order;
  return 1;
}

int CRo2DNurbs::GetOrder() const { return m_nOrder; }

int CRo2DNurbs::SetControlPoints(int count, const DPoint* points, const double* weights) {
  m_dwLib &= ~(kPass | kStartTangent | kEndTangent);
  return StorePoints(this, count, points, weights);
}

int CRo2DNurbs::SetPassPoints(int count, const DPoint* points, const DPoint* first, const DPoint* second) {
  m_dwLib = (m_dwLib & ~(kStartTangent | kEndTangent)) | kPass;
  std::fill(m_dLib, m_dLib + 4, 0.0);
  if (first != nullptr && (first->x != 0 || first->y != 0)) {
    m_dLib[0] = first->x;
    m_dLib[1] = first->y;
    m_dwLib |= kStartTangent;
  }
  if (second != nullptr && (second->x != 0 || second->y != 0)) {
    m_dLib[2] = second->x;
    m_dLib[3] = second->y;
    m_dwLib |= kEndTangent;
  }
  return StorePoints(this, count, points, nullptr);
}

int CRo2DNurbs::SetKnots(int count, const double* knots) {
  const bool keep = count > 0 && knots != nullptr;
  const std::vector<double> weights(Weights(this), Weights(this) + WeightCount(this));
  return StoreSecond(this, weights.empty() ? nullptr : weights.data(), int(weights.size()), keep ? knots : nullptr,
                     keep ? count : 0)
             ? 1
             : 0;
}

int CRo2DNurbs::PassPointsToControlPoints() {
  if ((m_dwLib & kPass) == 0) return Points(this);
  nurbsmath::Curve c;
  if (!CurveOf(this, &c) || !StoreCurve(this, c)) return -1;
  return m_nPoint;
}

int CRo2DNurbs::IsValidNurbs() {
  nurbsmath::Curve c;
  return CurveOf(this, &c) ? 1 : 0;
}

int CRo2DNurbs::IsSingleWeight() {
  const double* w = Weights(this);
  for (int i = 1; w != nullptr && i < WeightCount(this); ++i)
    if (w[i] != w[0]) return 0;
  return 1;
}

int CRo2DNurbs::UpNurbsOrder(int order) {
  nurbsmath::Curve c;
  if (order < m_nOrder || !CurveOf(this, &c) || !nurbsmath::ElevateDegree(c, order - 1)) return 0;
  return StoreCurve(this, c);
}

int CRo2DNurbs::GetType() const {
  if (Points(this) < 1) return -1;
  return (m_dwLib & kPass) ? 1 : 0;
}

int CRo2DNurbs::MakePolyline(int divisions, DPoint** out) {
  nurbsmath::Curve c;
  if (out == nullptr || !CurveOf(this, &c)) return 0;
  const std::vector<DPoint> points = nurbsmath::Sample(c, divisions);
  DPoint* copy = Copy(points.data(), points.size());
  if (copy == nullptr) return 0;
  *out = copy;
  return int(points.size());
}

int CRo2DNurbs::MakeBezeir(DPoint** outPoints, double** outWeights) {
  nurbsmath::Curve c;
  if (outPoints == nullptr || !CurveOf(this, &c) || c.degree > 3) return -1;
  std::vector<nurbsmath::HPoint> pieces = nurbsmath::BezierPieces(c);
  if (c.degree < 3) {
    std::vector<nurbsmath::HPoint> cubic;
    for (size_t s = 0; s + 1 < pieces.size(); s += size_t(c.degree)) {
      const std::vector<nurbsmath::HPoint> q = nurbsmath::ElevateBezier(&pieces[s], c.degree, 3 - c.degree);
      cubic.insert(cubic.end(), q.begin() + (s == 0 ? 0 : 1), q.end());
    }
    pieces = std::move(cubic);
  }
  const size_t n = pieces.size();
  std::vector<DPoint> points(n);
  std::vector<double> weights(n);
  for (size_t i = 0; i < n; ++i) {
    weights[i] = pieces[i].w;
    points[i] = {pieces[i].x / pieces[i].w, pieces[i].y / pieces[i].w};
  }
  DPoint* p = Copy(points.data(), n);
  double* w = outWeights != nullptr ? Copy(weights.data(), n) : nullptr;
  if (p == nullptr || (outWeights != nullptr && w == nullptr)) {
    std::free(p);
    std::free(w);
    return -1;
  }
  *outPoints = p;
  if (outWeights != nullptr) *outWeights = w;
  return int(n);
}

int CRo2DNurbs::GetControlPoints(DPoint** out) const {
  if (out == nullptr || Points(this) < 1) return -1;
  DPoint* copy = Copy(m_pPoint, size_t(m_nPoint));
  if (copy == nullptr) return -1;
  *out = copy;
  return m_nPoint;
}

int CRo2DNurbs::GetWeights(double** out) const {
  if (out == nullptr || Points(this) < 1) return -1;
  std::vector<double> w(size_t(m_nPoint), 1.0);
  if (const double* given = Weights(this)) w.assign(given, given + m_nPoint);
  double* copy = Copy(w.data(), w.size());
  if (copy == nullptr) return -1;
  *out = copy;
  return m_nPoint;
}

int CRo2DNurbs::GetKnots(double** out) const {
  nurbsmath::Curve c;
  if (out == nullptr || !CurveOf(this, &c)) return 0;
  double* copy = Copy(c.knots.data(), c.knots.size());
  if (copy == nullptr) return 0;
  *out = copy;
  return int(c.knots.size());
}

int CRo2DNurbs::GetTangentVector(DPoint* first, DPoint* second) const {
  nurbsmath::Curve c;
  if (!CurveOf(this, &c)) return 0;
  if (first != nullptr) *first = nurbsmath::Derivative(c, c.Start());
  if (second != nullptr) *second = nurbsmath::Derivative(c, c.End());
  return 1;
}

int CRo2DNurbs::DeleteContents() {
  std::free(m_pPoint);
  std::free(m_pSecond);
  m_pPoint = nullptr;
  m_pSecond = nullptr;
  m_nPoint = 0;
  m_nSecond = 0;
  m_dwLib = 0;
  std::fill(m_dLib, m_dLib + 4, 0.0);
  return 1;
}

// The library's own module; the kernel looks both up and calls neither.
extern "C" __attribute__((visibility("default"))) HMODULE ro2DNurbs_GetInstance() {
  return brask::ModuleFromAddress(reinterpret_cast<const void*>(&ro2DNurbs_GetInstance));
}

extern "C" __attribute__((visibility("default"))) int ro2DNurbs_InitInstance() { return 1; }
