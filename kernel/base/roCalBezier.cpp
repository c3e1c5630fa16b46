#include "base/roCalBezier.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalTangent.h"

namespace rocalbezier_detail {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool Apart(const DPoint& a, const DPoint& b) { return Dist(a, b) >= roCalErrDistGet(); }

DPoint Mid(const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// Moves points[at..count-1] back by shift places.
void OpenGap(DPoint* points, int count, int at, int shift) {
  std::memmove(points + at + shift, points + at, sizeof(DPoint) * static_cast<size_t>(count - at));
}

// Deviation of the curve between t0 and t1 from its chord: at the middle
// (-9999.0 when the middle does not lie between the ends) and, as the chord
// of an S-bend can cross the curve there, at the quarters too.
double RunError(const CBezierCurve3& bz, double t0, double t1) {
  const double e = bz.GetError(t0, (t0 + t1) / 2.0, t1);
  if (!(e >= 0.0)) return e;
  const double q1 = bz.GetError(t0, t0 + (t1 - t0) / 4.0, t1);
  const double q3 = bz.GetError(t0, t0 + (t1 - t0) * 3.0 / 4.0, t1);
  return std::fmax(e, std::fmax(q1, q3));
}

// Deviations measured for one piece at most: one per step of the runs, and
// a sane piece settles on steps of a few thousandths of its parameter.
constexpr int kMaxRounds = 1 << 13;

}  // namespace rocalbezier_detail

CBezierCurve3::CBezierCurve3() : x0(0), x1(0), x2(0), x3(0), y0(0), y1(0), y2(0), y3(0), straight(0) {}

CBezierCurve3::CBezierCurve3(double ax0, double ax1, double ax2, double ax3, double ay0, double ay1, double ay2,
                             double ay3)
    : x0(ax0), x1(ax1), x2(ax2), x3(ax3), y0(ay0), y1(ay1), y2(ay2), y3(ay3), straight(0) {
  SetStraight();
}

CBezierCurve3::CBezierCurve3(const DPoint* p)
    : x0(p[0].x), x1(p[1].x), x2(p[2].x), x3(p[3].x), y0(p[0].y), y1(p[1].y), y2(p[2].y), y3(p[3].y), straight(0) {
  SetStraight();
}

CBezierCurve3& CBezierCurve3::operator=(const CBezierCurve3& other) {
  x0 = other.x0; x1 = other.x1; x2 = other.x2; x3 = other.x3;
  y0 = other.y0; y1 = other.y1; y2 = other.y2; y3 = other.y3;
  straight = other.straight;
  return *this;
}

void CBezierCurve3::SetStraight() {
  const double c1 = std::fabs((x2 - x0) * (y1 - y0) - (y2 - y0) * (x1 - x0));
  const double c2 = std::fabs((y1 - y0) * (x3 - x0) - (x1 - x0) * (y3 - y0));
  straight = (c1 <= 1e-6 && c2 <= 1e-6) ? 1 : 0;
}

double CBezierCurve3::GetX(double t) const {
  const double s = 1.0 - t;
  return roCalPowInt(3, s) * x0 + 3.0 * roCalPowInt(2, s) * t * x1 + 3.0 * s * roCalPowInt(2, t) * x2 +
         roCalPowInt(3, t) * x3;
}

double CBezierCurve3::GetY(double t) const {
  const double s = 1.0 - t;
  return roCalPowInt(3, s) * y0 + 3.0 * roCalPowInt(2, s) * t * y1 + 3.0 * s * roCalPowInt(2, t) * y2 +
         roCalPowInt(3, t) * y3;
}

double CBezierCurve3::GetError(double t0, double t1, double t2) const {
  const double ax = GetX(t0), ay = GetY(t0);
  const double bx = GetX(t1), by = GetY(t1);
  const double cx = GetX(t2), cy = GetY(t2);
  if ((cx - bx) * (ax - bx) + (cy - by) * (ay - by) > 1e-6) return -9999.0;
  const double dx = cx - ax, dy = cy - ay;
  const double len2 = dx * dx + dy * dy;
  if (len2 <= 1e-8) return len2;
  return std::fabs((bx - ax) * dy - (by - ay) * dx) / std::sqrt(len2);
}

int CBezierCurve3::AddControlPoints(int n, DPoint* pts, DWORD flags) {
  using namespace rocalbezier_detail;
  if (n < 3 || pts == nullptr) return n;
  const bool closed = (flags & 0x1u) != 0;
  const bool smooth = (flags & 0x2u) != 0;

  if (closed && Apart(pts[n - 1], pts[0])) pts[n++] = pts[0];

  if (smooth) {
    if (closed) {
      pts[0] = Mid(pts[0], pts[1]);
      pts[n++] = pts[0];
    }
    for (int j = 1; j < (n - 1) / 3; ++j) {
      const DPoint a = pts[3 * j - 1], jp = pts[3 * j], c = pts[3 * j + 1];
      const double cross = (jp.x - a.x) * (c.y - a.y) - (jp.y - a.y) * (c.x - a.x);
      if (std::fabs(cross) > 0.001) {
        OpenGap(pts, n, 3 * j, 1);
        pts[3 * j] = Mid(a, jp);
        ++n;
      }
    }
  }

  const int r = (n - 1) % 3;
  const int q = (n - 1) / 3;
  int s = -1;
  if (n == 3) {
    s = 0;
  } else if (!smooth && r == 2) {
    s = 3 * q;
  }

  if (flags & 0x1000u) {
    if (s >= 0) {
      const DPoint a = pts[s], b = pts[s + 1], c = pts[s + 2];
      OpenGap(pts, n, s + 2, 1);
      pts[s + 1] = Mid(a, b);
      pts[s + 2] = Mid(b, c);
      pts[s + 3] = c;
      ++n;
    }
    while (smooth && (n - 1) % 3 != 0) {
      int t = 3 * ((n - 1) / 3) - 2;
      if (t < 0) t = 0;
      const DPoint a = pts[t], b = pts[t + 1], c = pts[t + 2];
      OpenGap(pts, n, t + 2, 2);
      pts[t + 1] = Mid(a, b);
      pts[t + 2] = DPoint{(a.x + 2.0 * b.x + c.x) / 4.0, (a.y + 2.0 * b.y + c.y) / 4.0};
      pts[t + 3] = Mid(b, c);
      pts[t + 4] = c;
      n += 2;
    }
  }
  return n;
}

int CBezierCurve3::GenerateBezier3(const CDPointArray& polygon, CDPointArray& out, DWORD flags, double error) {
  using namespace rocalbezier_detail;
  out.RemoveAll();
  const int count = static_cast<int>(polygon.GetSize());
  if (count < 1) return -1;
  if (count <= 2) {
    for (int i = 0; i < count; ++i) out.Add(polygon[i]);
    return count;
  }

  // At least three points apart from each other in sequence.
  int taken = 1;
  DPoint last = polygon[0];
  out.Add(last);
  for (int i = 1; i < count && taken < 3; ++i) {
    if (Apart(last, polygon[i])) {
      last = polygon[i];
      out.Add(last);
      ++taken;
    }
  }
  if (taken < 3) return taken;
  out.RemoveAll();

  const bool closed = (flags & 0x1u) != 0;
  const double tol = roCalErrDistGet();
  if (error < 0.0 || std::fabs(error) < tol) {
    double len = 0.0;
    for (int i = 1; i < count; ++i) len += Dist(polygon[i - 1], polygon[i]);
    if (closed) len += Dist(polygon[count - 1], polygon[0]);
    error = 0.0001 * len;
  }

  // Room for every point the chain conversion can add.
  std::vector<DPoint> buf(static_cast<size_t>(2 * count + 8));
  for (int i = 0; i < count; ++i) buf[i] = polygon[i];
  const int m = AddControlPoints(count, buf.data(), flags | 0x1000u);
  const int k = (m - 1) / 3;

  for (int i = 0; i < k; ++i) {
    const DPoint* p = &buf[static_cast<size_t>(3 * i)];
    const CBezierCurve3 bz(p);
    out.Add(DPoint{bz.GetX(0.0), bz.GetY(0.0)});
    const bool shortLegs = Dist(p[0], p[1]) + Dist(p[1], p[2]) < tol;
    const bool shortHandles = bz.straight && Dist(p[0], p[1]) < tol && Dist(p[2], p[3]) < tol;
    if (!shortLegs && !shortHandles) {
      // Runs of equal steps grow while the deviation stays within the error;
      // the run that reaches the piece's end is checked up to B(1) as well.
      // A hostile piece (coordinates whose deviations overflow, an error far
      // below the coordinates' precision) would halve and step on for ever:
      // its fitting stops after kMaxRounds deviations and the piece ends there.
      double t0 = 0.0, step = 0.01, t1 = 0.01;
      int c = 0;
      int rounds = 0;
      for (;;) {
        bool finished = false;
        double lastPass = t0;
        double e = 0.0;
        while (++rounds <= kMaxRounds && (e = rocalbezier_detail::RunError(bz, t0, t1)) <= error) {
          if (e < 0.0) {
            t1 = t0 + (c / 2 + 2) * step;
            lastPass = t1 - step;
            break;
          }
          ++c;
          lastPass = t1;
          if (t1 >= 1.0) {
            finished = true;
            break;
          }
          t1 = std::fmin(t1 + step, 1.0);
        }
        if (finished || lastPass >= 1.0 || rounds > kMaxRounds) break;
        // A deviation that is not a number, or a step that no longer moves,
        // takes the run as it stands so that the loop ends.
        const bool stuck = std::isnan(e) || step < 1e-12;
        if (c == 0 && !stuck) {
          step /= 2.0;
        } else {
          t0 = (c == 0) ? t1 : lastPass;
          if (t0 >= 1.0) break;
          out.Add(DPoint{bz.GetX(t0), bz.GetY(t0)});
          c = 0;
          if (step < 1e-12) step = 0.01;
        }
        t1 = std::fmin(t0 + step, 1.0);
      }
    }
    if (bz.straight || (i == k - 1 && !closed)) out.Add(DPoint{bz.GetX(1.0), bz.GetY(1.0)});
  }

  if (m == 3 * k + 2 && (flags & 0x2000u) == 0) {
    const DPoint a = buf[static_cast<size_t>(3 * k)];
    const DPoint b = buf[static_cast<size_t>(3 * k + 1)];
    if (out.GetSize() == 0 || Apart(out[out.GetSize() - 1], a)) out.Add(a);
    // The tail of an open polygon ends at its own end point; a closed
    // polygon's tail ends at the first point, which the output begins with.
    if (!closed && Apart(out[out.GetSize() - 1], b)) out.Add(b);
  }
  return static_cast<int>(out.GetSize());
}
