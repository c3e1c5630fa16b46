#include "view/RoGrid.h"

#include <algorithm>
#include <cmath>

#include "base/roCalBase.h"
#include "view/RoView.h"

namespace RoGrid_detail {

constexpr double kGridPi = 3.141592653589793;
constexpr double kGridDegenerate = 1e-6;
constexpr int kGridMinPixels = 7;
// Indices and ring counts beyond this do not fit the items' int fields: a
// grid whose origin lies that many steps away (a damaged drawing) is refused.
constexpr double kGridMaxIndex = 1 << 30;

// Whether real indices lo to hi (and the walk's widening by half again) stay
// within the items' index range; false also for values that are no number.
bool GridIndexable(double lo, double hi) {
  return std::fabs(lo) * 1.5 + 3 < kGridMaxIndex && std::fabs(hi) * 1.5 + 3 < kGridMaxIndex &&
         std::fabs(hi - lo) * 1.5 + 3 < kGridMaxIndex;
}

double GridRad(double degrees) { return degrees * kGridPi / 180.0; }
double GridLen(DPoint p) { return std::sqrt(p.x * p.x + p.y * p.y); }
DPoint GridAt(DPoint o, DPoint u, DPoint v, double i, double j) {
  return DPoint{o.x + i * u.x + j * v.x, o.y + i * u.y + j * v.y};
}

void GridCorners(const DRect* r, DPoint out[4]) {
  out[0] = DPoint{r->minX, r->minY};
  out[1] = DPoint{r->maxX, r->minY};
  out[2] = DPoint{r->maxX, r->maxY};
  out[3] = DPoint{r->minX, r->maxY};
}

double GridFarthestCorner(const DRect* r, DPoint centre) {
  DPoint c[4];
  GridCorners(r, c);
  double far = 0;
  for (const DPoint& p : c) far = std::max(far, GridLen(DPoint{p.x - centre.x, p.y - centre.y}));
  return far;
}

// Real indices of d = t1 * u + t2 * v: for the orthogonal lattice the
// projections onto the axes, for the oblique one the crossings along the
// other axis.
void GridDecompose(DPoint d, DPoint u, DPoint v, double* t1, double* t2) {
  const double det = u.x * v.y - u.y * v.x;
  *t1 = (d.x * v.y - d.y * v.x) / det;
  *t2 = (u.x * d.y - u.y * d.x) / det;
}

// First index and count of further indices covering [lo, hi] (real indices
// along an axis of length len).
void GridIndexRange(double lo, double hi, double len, int oblique, int* first, int* count) {
  *first = ZERO(std::fabs(lo) * len) ? 0 : static_cast<int>(std::trunc(lo)) - 1;
  int n = static_cast<int>(std::trunc(hi - lo)) + 2;
  if (oblique) n = static_cast<int>(std::trunc(n * 1.5));
  *count = n;
}

// Indices around a real index t along an axis of length len.
void GridNearIndices(double t, double len, int* lo, int* hi) {
  const int k = static_cast<int>(std::trunc(t));
  const double frac = std::fabs(t) - std::floor(std::fabs(t));
  if (ZERO(std::fabs(t) * len)) {
    *lo = -1, *hi = 1;
  } else if (ZERO(frac)) {
    *lo = k - 1, *hi = k + 1;
  } else if (ZERO(1.0 - frac)) {
    // Just short of the next lattice line, on either side of the origin.
    if (t > 0) {
      *lo = k, *hi = k + 2;
    } else {
      *lo = k - 2, *hi = k;
    }
  } else if (t > 0) {
    *lo = k, *hi = k + 1;
  } else {
    *lo = k - 1, *hi = k;
  }
}

// Narrows [*lo, *hi] to the indices j whose points b + j v may lie in the
// rectangle, widened by one; false when none can.
bool GridSecondRange(DPoint b, DPoint v, const DRect* r, int* lo, int* hi) {
  double from = *lo, to = *hi;
  const double bs[2] = {b.x, b.y}, vs[2] = {v.x, v.y};
  const double mins[2] = {r->minX, r->minY}, maxs[2] = {r->maxX, r->maxY};
  for (int k = 0; k < 2; ++k) {
    // Widened far beyond the rounding of b + j v, so that no point the
    // rectangle test accepts is left out.
    const double tol = 1e-7 * (1 + std::fabs(mins[k]) + std::fabs(maxs[k]) + std::fabs(bs[k]));
    if (vs[k] == 0) {
      if (bs[k] < mins[k] - tol || bs[k] > maxs[k] + tol) return false;
      continue;
    }
    double a = (mins[k] - tol - bs[k]) / vs[k], c = (maxs[k] + tol - bs[k]) / vs[k];
    if (a > c) std::swap(a, c);
    from = std::max(from, std::floor(a) - 1);
    to = std::min(to, std::ceil(c) + 1);
  }
  if (!(from <= to)) return false;
  *lo = static_cast<int>(from);
  *hi = static_cast<int>(to);
  return true;
}

}  // namespace RoGrid_detail

using namespace RoGrid_detail;

CRoGrid::CRoGrid(const tagDtGrid& g)
    : kind(g.kind), flags(g.flags), separators{g.separators[0], g.separators[1]}, origin(g.origin),
      pitch(g.pitch), angle(g.angle), lineStyle(g.lineStyle) {}

CRoGrid::CRoGrid(int nKind, unsigned int, const DPoint& o, const DPoint& p, double a, int style, int separator1,
                 int separator2)
    : kind(nKind), flags(0), separators{static_cast<uint8_t>(LimitSeparatorNum(separator1)),
                                        static_cast<uint8_t>(LimitSeparatorNum(separator2))},
      origin(o), pitch(p), angle(a), lineStyle(style) {}

tagDtGrid CRoGrid::Get() const {
  tagDtGrid g{};
  g.kind = kind;
  g.flags = flags;
  g.separators[0] = separators[0];
  g.separators[1] = separators[1];
  g.origin = origin;
  g.pitch = pitch;
  g.angle = angle;
  g.lineStyle = lineStyle;
  return g;
}

int CRoGrid::LimitSeparatorNum(int n) { return std::clamp(n, 0, 255); }

int CRoGrid::Clipping(const DRect* rect, const DPoint* p) {
  return p->x >= rect->minX && p->x <= rect->maxX && p->y >= rect->minY && p->y <= rect->maxY ? 1 : 0;
}

bool CRoGrid::Axes(DPoint* u, DPoint* v) const {
  double a = angle;
  while (a > 90.0) a -= 180.0;
  while (a < -90.0) a += 180.0;
  double px = pitch.x, py = pitch.y;
  if (ZEROANGLE(std::fabs(a) - 90.0, 0)) {
    std::swap(px, py);
    a -= 90.0;
  }
  *u = DPoint{px * std::cos(GridRad(a)), px * std::sin(GridRad(a))};
  *v = kind == KIND_OBLIQUE ? DPoint{0, py} : DPoint{py * std::cos(GridRad(a + 90.0)), py * std::sin(GridRad(a + 90.0))};
  return !(std::fabs(v->y) < kGridDegenerate || std::fabs(u->x) < kGridDegenerate);
}

int CRoGrid::Translate(const DRect* rect, TranslateFunc func, unsigned long user) const {
  if (func == nullptr) return 0;
  if (kind < 0 || kind > KIND_POLAR || rect == nullptr) return 1;
  return kind == KIND_POLAR ? TranslatePolar(rect, func, user) : TranslateLattice(rect, func, user);
}

int CRoGrid::TranslateLattice(const DRect* rect, TranslateFunc func, unsigned long user) const {
  DPoint u, v;
  if (!Axes(&u, &v)) return 0;
  const int oblique = kind == KIND_OBLIQUE ? 1 : 0;
  DPoint c[4];
  GridCorners(rect, c);
  double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  for (int k = 0; k < 4; ++k) {
    double t1, t2;
    GridDecompose(DPoint{c[k].x - origin.x, c[k].y - origin.y}, u, v, &t1, &t2);
    lo1 = k ? std::min(lo1, t1) : t1, hi1 = k ? std::max(hi1, t1) : t1;
    lo2 = k ? std::min(lo2, t2) : t2, hi2 = k ? std::max(hi2, t2) : t2;
  }
  if (!GridIndexable(lo1, hi1) || !GridIndexable(lo2, hi2)) return 0;
  int i0, ni, j0, nj;
  GridIndexRange(lo1, hi1, GridLen(u), oblique, &i0, &ni);
  GridIndexRange(lo2, hi2, GridLen(v), oblique, &j0, &nj);

  GridTranslate item{};
  item.grid = this;
  item.family = 3;
  if (!(flags & FLAG_LINES)) {
    item.type = ITEM_POINT;
    for (int i = i0; i <= i0 + ni; ++i) {
      // Only the second indices whose points can lie in the rectangle are
      // visited (a step more on each side); the others are never reported.
      int jLo = j0, jHi = j0 + nj;
      if (!GridSecondRange(GridAt(origin, u, v, i, 0), v, rect, &jLo, &jHi)) continue;
      for (int j = jLo; j <= jHi; ++j) {
        const DPoint p = GridAt(origin, u, v, i, j);
        if (!Clipping(rect, &p)) continue;
        item.first = i, item.second = j, item.p1 = p;
        if (!func(&item, user)) return 0;
      }
    }
    return 1;
  }
  double reach = GridFarthestCorner(rect, origin);
  if (oblique) reach *= 1.5;
  item.type = ITEM_LINE;
  item.family = 1;
  for (int k = 0; k <= ni; ++k) {
    const DPoint b = GridAt(origin, u, v, i0 + k, j0);
    const double y1 = origin.y - reach, y2 = origin.y + reach;
    item.first = i0 + k, item.second = j0 + k;
    item.p1 = DPoint{b.x + (y1 - b.y) * v.x / v.y, y1};
    item.p2 = DPoint{b.x + (y2 - b.y) * v.x / v.y, y2};
    if (!func(&item, user)) return 0;
  }
  item.family = 2;
  for (int k = 0; k <= nj; ++k) {
    const DPoint b = GridAt(origin, u, v, i0, j0 + k);
    const double x1 = origin.x - reach, x2 = origin.x + reach;
    item.first = i0 + k, item.second = j0 + k;
    item.p1 = DPoint{x1, b.y + (x1 - b.x) * u.y / u.x};
    item.p2 = DPoint{x2, b.y + (x2 - b.x) * u.y / u.x};
    if (!func(&item, user)) return 0;
  }
  return 1;
}

int CRoGrid::TranslatePolar(const DRect* rect, TranslateFunc func, unsigned long user) const {
  // A ring step of 0 or less would never reach the rectangle's corners.
  const double ring = pitch.y;
  if (!(ring > 0)) return 0;
  double step = std::fmod(pitch.x, 360.0);
  if (step < 0) step += 360.0;
  int rays = 0;
  if (step > 1.0) {
    rays = static_cast<int>(std::trunc(360.0 / step));
    // A step that divides the full turn would repeat the start ray.
    if (ZEROANGLE(360.0 - rays * step, 0)) rays -= 1;
  }
  const double reach = GridFarthestCorner(rect, origin);
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !(reach / ring < kGridMaxIndex)) return 0;
  GridTranslate item{};
  item.grid = this;
  item.family = 1;
  auto onRay = [&](double r, int k) {
    const double a = GridRad(angle + k * step);
    return DPoint{origin.x + r * std::cos(a), origin.y + r * std::sin(a)};
  };
  if (!(flags & FLAG_LINES)) {
    item.type = ITEM_POINT;
    for (double r = 0; r < reach; r += ring) {
      for (int k = 0; k <= rays; ++k) {
        const DPoint p = onRay(r, k);
        if (!Clipping(rect, &p)) continue;
        item.p1 = p;
        if (!func(&item, user)) return 0;
      }
      ++item.first, ++item.second;
    }
    return 1;
  }
  item.type = ITEM_CIRCLE;
  item.value = 2;
  for (double r = 0; r < reach; r += ring) {
    item.p1 = origin;
    item.p2 = DPoint{r, 0};
    if (!func(&item, user)) return 0;
    ++item.first, ++item.second;
  }
  item.type = ITEM_LINE;
  item.value = 0;
  item.first = item.second = 0;
  for (int k = 0; k <= rays; ++k) {
    item.p1 = origin;
    item.p2 = onRay(reach, k);
    if (!func(&item, user)) return 0;
  }
  return 1;
}

int CRoGrid::IsTranslate(const CRoView* view) const {
  if (view == nullptr) return 0;
  double kx = 1, ky = 1;
  view->GetScale(&kx, &ky);
  const double s = view->GetFactor();
  auto pixels = [&](double length, double k) { return static_cast<int>(std::trunc(length * k * s + 0.5)); };
  if (kind == KIND_POLAR) return pixels(pitch.y, kx) >= kGridMinPixels ? 1 : 0;
  return pixels(pitch.x, kx) >= kGridMinPixels && pixels(pitch.y, ky) >= kGridMinPixels ? 1 : 0;
}

int CRoGrid::Translate(const CRoView* view, TranslateFunc func, unsigned long user) const {
  if (!IsTranslate(view)) return 0;
  DRect area{};
  view->GetArea(nullptr, &area, nullptr, 0);
  return Translate(&area, func, user);
}

int CRoGrid::FindPointXY(const DPoint* p, DPoint* out) const {
  if (p == nullptr || out == nullptr || (kind != KIND_LATTICE && kind != KIND_OBLIQUE)) return 0;
  DPoint u, v;
  if (!Axes(&u, &v)) return 0;
  double t1, t2;
  GridDecompose(DPoint{p->x - origin.x, p->y - origin.y}, u, v, &t1, &t2);
  if (!GridIndexable(t1, t1) || !GridIndexable(t2, t2)) return 0;
  int lo1, hi1, lo2, hi2;
  GridNearIndices(t1, GridLen(u), &lo1, &hi1);
  GridNearIndices(t2, GridLen(v), &lo2, &hi2);
  int n = 0;
  for (int i = lo1; i <= hi1; ++i)
    for (int j = lo2; j <= hi2; ++j) out[n++] = GridAt(origin, u, v, i, j);
  return n;
}
