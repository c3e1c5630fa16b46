// Curves turned into polylines: interpolating cubic spline, cubic Bezier and
// NURBS curves.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/Ro2DNurbs.h"
#include "base/roCalBase.h"
#include "base/roCalBezier.h"
#include "geometry/DtElemSlot.h"
#include "geometry/DtPolyLine.h"

namespace DtPolyLineCurve_detail {

constexpr unsigned long kClosed = 0x0001;
constexpr unsigned long kArea = 0x8000;
// A tiny pitch on a long curve would otherwise make tens of millions of
// vertices: memory and seconds for one damaged record.
constexpr double kMaxSteps = 1e6;

// Thomas algorithm: a sub-, b main, c super-diagonal.
void Tridiag(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
             const std::vector<double>& r, std::vector<double>& x) {
  size_t n = b.size();
  std::vector<double> cp(n), dp(n);
  cp[0] = c[0] / b[0];
  dp[0] = r[0] / b[0];
  for (size_t i = 1; i < n; ++i) {
    double m = b[i] - a[i] * cp[i - 1];
    cp[i] = c[i] / m;
    dp[i] = (r[i] - a[i] * dp[i - 1]) / m;
  }
  x.assign(n, 0);
  x[n - 1] = dp[n - 1];
  for (size_t i = n - 1; i-- > 0;) x[i] = dp[i] - cp[i] * x[i + 1];
}

// σ (one sixth of the second derivative) at every knot of y(u).
std::vector<double> Sigma(const std::vector<double>& u, const std::vector<double>& y, bool closed) {
  size_t m = u.size();
  std::vector<double> h(m - 1), sig(m, 0.0);
  for (size_t k = 0; k + 1 < m; ++k) h[k] = u[k + 1] - u[k];
  auto rhs = [&](size_t k, size_t prev) { return (y[k + 1] - y[k]) / h[k] - (y[k] - y[prev]) / h[prev]; };
  if (!closed) {
    if (m < 3) return sig;  // natural ends: a straight piece
    size_t n = m - 2;
    std::vector<double> a(n), b(n), c(n), r(n), x;
    for (size_t i = 0; i < n; ++i) {
      size_t k = i + 1;
      a[i] = i == 0 ? 0 : h[k - 1];
      b[i] = 2 * (h[k - 1] + h[k]);
      c[i] = i + 1 == n ? 0 : h[k];
      r[i] = rhs(k, k - 1);
    }
    Tridiag(a, b, c, r, x);
    for (size_t i = 0; i < n; ++i) sig[i + 1] = x[i];
    return sig;
  }
  // Periodic: knots 0..N-1 with knot N repeating knot 0.
  size_t n = m - 1;
  std::vector<double> a(n), b(n), c(n), r(n), x(n);
  for (size_t k = 0; k < n; ++k) {
    size_t prev = k == 0 ? n - 1 : k - 1;
    a[k] = h[prev];
    b[k] = 2 * (h[prev] + h[k]);
    c[k] = h[k];
    r[k] = rhs(k, prev);
  }
  if (n == 2) {
    // σ(k-1) and σ(k+1) are the same unknown.
    double m00 = b[0], m01 = a[0] + c[0], m10 = a[1] + c[1], m11 = b[1];
    double det = m00 * m11 - m01 * m10;
    x[0] = (r[0] * m11 - m01 * r[1]) / det;
    x[1] = (m00 * r[1] - m10 * r[0]) / det;
  } else {
    double alpha = c[n - 1], beta = a[0], gamma = -b[0];
    std::vector<double> bb = b, aa = a, cc = c, z, uu(n, 0.0);
    aa[0] = 0;
    cc[n - 1] = 0;
    bb[0] = b[0] - gamma;
    bb[n - 1] = b[n - 1] - alpha * beta / gamma;
    Tridiag(aa, bb, cc, r, x);
    uu[0] = gamma;
    uu[n - 1] = alpha;
    Tridiag(aa, bb, cc, uu, z);
    double fact = (x[0] + beta * x[n - 1] / gamma) / (1 + z[0] + beta * z[n - 1] / gamma);
    for (size_t i = 0; i < n; ++i) x[i] -= fact * z[i];
  }
  for (size_t k = 0; k < n; ++k) sig[k] = x[k];
  sig[n] = sig[0];
  return sig;
}

double Eval(const std::vector<double>& u, const std::vector<double>& y, const std::vector<double>& s, size_t k,
            double t) {
  double h = u[k + 1] - u[k], d = t - u[k];
  double b = (y[k + 1] - y[k]) / h - h * (2 * s[k] + s[k + 1]);
  return y[k] + d * (b + d * (3 * s[k] + d * (s[k + 1] - s[k]) / h));
}

}  // namespace DtPolyLineCurve_detail

CDtPolyLine::CDtPolyLine(const DtPolyLine_First* head, int curve) : DtPolyLine{0, nullptr, 0} { SetDt(head, curve); }

CDtPolyLine::CDtPolyLine(const DtElement* head, int curve) : DtPolyLine{0, nullptr, 0} { SetDt(head, curve); }

int CDtPolyLine::SetStored(const std::vector<DPoint>& pts, uint16_t condition, float parameter, int curve) {
  if (curve && (condition & DTPOLY_CURVE)) {
    CDPointArray src(pts.data(), static_cast<int>(pts.size()));
    unsigned long curveFlags = condition & DTPOLY_CLOSED;
    if (condition & 0x2000) curveFlags |= 0x0002;
    if (condition & DTPOLY_AREA) curveFlags |= 0x8000;
    const int bezier = (condition & 0x1000) ? 0 : 1;
    return GenerateSpline(src, curveFlags, parameter, bezier);
  }
  SetPoints(pts);
  flags = condition;
  return 1;
}

int CDtPolyLine::SetDt(const DtPolyLine_First* head, int curve) {
  if (head == nullptr) return 0;
  DtPolyLine_First h{};
  std::memcpy(&h, head, sizeof h);
  if (h.count > static_cast<uint32_t>(INT32_MAX)) return 0;
  // The points run on from offset 16 of the head across the slots after it.
  const auto* at = reinterpret_cast<const unsigned char*>(head) + offsetof(DtPolyLine_First, points);
  std::vector<DPoint> pts(h.count);
  if (h.count > 0) std::memcpy(pts.data(), at, sizeof(DPoint) * h.count);
  return SetStored(pts, h.flags, h.spline, curve);
}

int CDtPolyLine::SetDt(const DtElement* head, int curve) {
  if (head == nullptr || head->kind != ROELEM_POLYLINE_HEAD) return 0;
  DtPolyLine_First h{};
  std::memcpy(&h, head->body.bytes, sizeof h);
  // The head counts the entries its points take; a count beyond them is damage.
  if (h.count > static_cast<uint32_t>(INT32_MAX) || h.slotCount < 1 ||
      h.count > 3 + 4 * (static_cast<uint64_t>(h.slotCount) - 1))
    return 0;
  std::vector<DPoint> pts(h.count);
  for (uint32_t i = 0; i < h.count; ++i) {
    const unsigned char* at = i < 3 ? head[0].body.bytes + offsetof(DtPolyLine_First, points) + sizeof(DPoint) * i
                                    : head[1 + (i - 3) / 4].body.bytes + sizeof(DPoint) * ((i - 3) % 4);
    std::memcpy(&pts[i], at, sizeof(DPoint));
  }
  return SetStored(pts, h.flags, h.spline, curve);
}

int CDtPolyLine::GenerateSpline(const CDPointArray& pts, unsigned long curveFlags, double pitch, int bezier) {
  m_points.RemoveAll();
  SyncCount();
  int n = static_cast<int>(pts.GetSize());
  if (n < 2) return 0;
  if (n == 2) {
    m_points = pts;
    SyncCount();
    return 1;
  }
  if (pitch <= 1e-9) {
    DRect r{};
    CDPointArray::MinMaxArray(static_cast<const DPoint*>(pts), n, &r);
    pitch = 0.005 * ((r.maxX - r.minX) + (r.maxY - r.minY));
    if (bezier) pitch *= 0.005;
  }
  return bezier ? GenerateBezier3(pts, curveFlags, pitch) : GenerateSpline(pts, curveFlags, pitch);
}

int CDtPolyLine::GenerateSpline(const CDPointArray& pts, unsigned long curveFlags, double pitch) {
  using namespace DtPolyLineCurve_detail;
  m_points.RemoveAll();
  SyncCount();
  if (!(std::fabs(pitch) >= roCalErrDistGet())) return 0;
  bool closed = (curveFlags & kClosed) != 0;
  std::vector<double> x, y;
  double length = 0;
  int n = static_cast<int>(pts.GetSize());
  for (int i = 0; i <= n; ++i) {
    if (i == n && !(closed && n > 0)) break;
    DPoint p = pts[i == n ? 0 : i];
    if (!x.empty()) {
      double d = std::hypot(p.x - x.back(), p.y - y.back());
      if (d < roCalErrDistGet()) continue;
      length += d;
    }
    x.push_back(p.x);
    y.push_back(p.y);
  }
  size_t m = x.size();
  if (m < (closed ? 3u : 2u)) return 0;
  std::vector<double> u(m, 0.0);
  for (size_t i = 1; i < m; ++i) u[i] = u[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  for (size_t i = 1; i < m; ++i) u[i] /= u[m - 1];
  double stepsD = std::trunc(length / pitch);
  if (!(stepsD >= 2) || stepsD > kMaxSteps) return 0;
  std::vector<double> sx = Sigma(u, x, closed), sy = Sigma(u, y, closed);
  long steps = static_cast<long>(stepsD);
  // Room for every point at once: grown a few points at a time, a long
  // curve's array would be copied over and over.
  m_points.SetSize(0, static_cast<INT_PTR>(steps) + static_cast<INT_PTR>(m));
  long emitted = -1;  // last knot written
  for (long i = 0; i < steps; ++i) {
    double t = i + 1 == steps ? 1.0 : static_cast<double>(i) * pitch / length;
    if (closed) t -= std::floor(t);
    if (i + 1 == steps) t = 1.0;
    size_t lo = 0, hi = m - 1;  // first knot with u >= t
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (u[mid] >= t)
        hi = mid;
      else
        lo = mid + 1;
    }
    long k = static_cast<long>(lo) - 1;
    if (k < 0) k = 0;
    if (k > static_cast<long>(m) - 2) k = static_cast<long>(m) - 2;
    for (long j = emitted + 1; j <= k; ++j) m_points.Add(DPoint{x[j], y[j]});
    if (k > emitted) emitted = k;
    if (!ZERO(u[k] - t)) m_points.Add(DPoint{Eval(u, x, sx, k, t), Eval(u, y, sy, k, t)});
  }
  if (closed && m_points.GetSize() > 0) m_points.RemoveAt(m_points.GetSize() - 1);
  m_points.SetSize(m_points.GetSize(), 0);
  flags = closed ? DTPOLY_CLOSED : 0;
  flags = static_cast<uint16_t>(flags | DTPOLY_APPROX | ((curveFlags & kArea) ? DTPOLY_AREA : 0));
  SyncCount();
  return 1;
}

int CDtPolyLine::GenerateBezier3(const CDPointArray& pts, unsigned long curveFlags, double pitch) {
  using namespace DtPolyLineCurve_detail;
  m_points.RemoveAll();
  SyncCount();
  CDPointArray out;
  if (CBezierCurve3::GenerateBezier3(pts, out, static_cast<DWORD>(curveFlags), pitch) < 1) return 0;
  m_points = out;
  flags = (curveFlags & kClosed) ? DTPOLY_CLOSED : 0;
  flags = static_cast<uint16_t>(flags | DTPOLY_APPROX | ((curveFlags & kArea) ? DTPOLY_AREA : 0));
  SyncCount();
  return 1;
}

int CDtPolyLine::MakeApproximatePolyline(int n, const DPoint* pts, unsigned long curveFlags, double pitch, int kind,
                                         unsigned long nurbsFlags, int order, int knotCount, const double* weights,
                                         const double* knots, const DPoint* startTangent,
                                         const DPoint* endTangent) {
  using namespace DtPolyLineCurve_detail;
  m_points.RemoveAll();
  SyncCount();
  if (n < 0 || (n > 0 && pts == nullptr)) return 0;
  if (kind == 0 || kind == 1) {
    CDPointArray a(pts, n);
    return GenerateSpline(a, curveFlags, pitch, kind);
  }
  if (kind != 2) return 0;

  CRo2DNurbs nurbs;
  nurbs.m_nOrder = order;
  nurbs.SetOrder(order);
  curveFlags &= ~0x0002UL;
  CDPointArray given(pts, n);
  if ((curveFlags & kClosed) && n > 2 && knotCount <= 0 && weights == nullptr &&
      !ZERO(std::hypot(pts[0].x - pts[n - 1].x, pts[0].y - pts[n - 1].y)))
    given.Add(pts[0]);
  const int count = static_cast<int>(given.GetSize());
  const DPoint* points = static_cast<const DPoint*>(given);
  const bool pass = (nurbsFlags & 0x10) != 0;
  if (pass) {
    DPoint start{0, 0}, end{0, 0};
    if (nurbsFlags & 0x20) {
      if (startTangent) start = *startTangent;
      if (endTangent) end = *endTangent;
    }
    nurbs.SetPassPoints(count, points, &start, &end);
  } else {
    nurbs.SetControlPoints(count, points, (nurbsFlags & 0x40) ? weights : nullptr);
  }
  int ok = nurbs.SetKnots(knotCount, knots);
  if (pass) ok = nurbs.PassPointsToControlPoints() >= 0;
  if (!ok || !nurbs.IsValidNurbs()) return 0;

  double divisions = 0;
  if (pitch < -1) {
    divisions = std::trunc(-pitch);
  } else if (pitch > 1e-6) {
    DPoint* control = nullptr;
    int nc = nurbs.GetControlPoints(&control);
    if (nc >= 2 && control != nullptr) {
      double length = 0;
      for (int i = 1; i < nc; ++i)
        length += std::hypot(control[i].x - control[i - 1].x, control[i].y - control[i - 1].y);
      if (length > 0) divisions = std::trunc((length / pitch) / ((nc + 3) / 4));
    }
    std::free(control);
  }
  if (!(divisions > 0)) divisions = 64;
  if (divisions > 1024) divisions = 1024;
  if (divisions < 4) divisions = 4;

  DPoint* made = nullptr;
  const int nm = nurbs.MakePolyline(static_cast<int>(divisions), &made);
  if (nm > 0 && made != nullptr) m_points = CDPointArray(made, nm);
  std::free(made);
  if (m_points.GetSize() < 1) return 0;
  flags = (curveFlags & kClosed) ? DTPOLY_CLOSED : 0;
  flags = static_cast<uint16_t>(flags | DTPOLY_APPROX | ((curveFlags & kArea) ? DTPOLY_AREA : 0));
  SyncCount();
  return 1;
}
