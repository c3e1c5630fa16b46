// Contour offset of a closed chain of segments and arcs by element count,
// sharp and round corners, against Clipper's polygon offset of the same
// outline with its arcs flattened (when Clipper is installed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"

#ifdef BRASK_HAVE_CLIPPER
#include <clipper.hpp>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDistance = 0.5;
constexpr double kFlatten = 1e-3;  // largest gap between an arc and its chords

struct Edge {
  DPoint a, b;
  bool arc;
  DPoint c;
  double r, sa, sw;  // arcs: centre, radius, start angle and sweep (radians)
};

// n elements round a circle whose corners alternate between two radii, so
// that the outline has inner and outer corners; every other element is a
// shallow arc bulging outwards. Counter-clockwise.
std::vector<Edge> Outline(int n) {
  const double R = n * 1.0;
  std::vector<DPoint> v(n);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n, r = i % 2 ? R - 1.5 : R;
    v[i] = DPoint{r * std::cos(t), r * std::sin(t)};
  }
  std::vector<Edge> es;
  for (int i = 0; i < n; ++i) {
    const DPoint p = v[i], q = v[(i + 1) % n];
    Edge e{p, q, false, {0, 0}, 0, 0, 0};
    if (i % 2) {
      const double L = std::hypot(q.x - p.x, q.y - p.y), r = 3 * L;
      const double m = std::sqrt(r * r - L * L / 4);
      const DPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2}, u{(q.x - p.x) / L, (q.y - p.y) / L};
      e.arc = true;
      e.r = r;
      e.c = DPoint{mid.x - u.y * m, mid.y + u.x * m};  // centre on the left: counter-clockwise
      e.sa = std::atan2(p.y - e.c.y, p.x - e.c.x);
      double ea = std::atan2(q.y - e.c.y, q.x - e.c.x);
      while (ea < e.sa) ea += 2 * kPi;
      e.sw = ea - e.sa;
    }
    es.push_back(e);
  }
  return es;
}

CRoElemArray Chain(const std::vector<Edge>& es) {
  CRoElemArray c;
  for (const Edge& e : es) {
    if (e.arc) {
      const DtArc a = CDtArc(&e.c, e.r, e.sa * 180 / kPi, (e.sa + e.sw) * 180 / kPi, 0, 0);
      c.AddDt(&a);
    } else {
      const DtLine l{e.a, e.b};
      c.AddDt(&l);
    }
  }
  c.SetClose(1);
  return c;
}

void BM_Offset(benchmark::State& state, int flags) {
  const int n = static_cast<int>(state.range(0));
  const CRoElemArray src = Chain(Outline(n));
  for (auto _ : state) {
    CRoElemArray out;
    const int rc = out.Offset(src, kDistance, 1, flags);
    if (rc != 1) state.SkipWithError("offset failed");
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(n);
}

void BM_OffsetSharp(benchmark::State& state) { BM_Offset(state, 0); }
void BM_OffsetRound(benchmark::State& state) { BM_Offset(state, CRoElemArray::kOffsetArcCorners); }
BENCHMARK(BM_OffsetSharp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OffsetRound)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

#ifdef BRASK_HAVE_CLIPPER
constexpr double kScale = 1e4;

ClipperLib::Path Flattened(const std::vector<Edge>& es) {
  ClipperLib::Path path;
  auto add = [&](double x, double y) {
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x * kScale)),
                      static_cast<ClipperLib::cInt>(std::llround(y * kScale)));
  };
  for (const Edge& e : es) {
    add(e.a.x, e.a.y);
    if (!e.arc) continue;
    const double step = 2 * std::acos(1 - kFlatten / e.r);
    const int k = std::max(1, static_cast<int>(std::ceil(e.sw / step)));
    for (int i = 1; i < k; ++i) {
      const double t = e.sa + e.sw * i / k;
      add(e.c.x + e.r * std::cos(t), e.c.y + e.r * std::sin(t));
    }
  }
  return path;
}

void BM_Clipper(benchmark::State& state, ClipperLib::JoinType join) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path path = Flattened(Outline(n));
  for (auto _ : state) {
    ClipperLib::ClipperOffset co(1e6, kFlatten * kScale);
    co.AddPath(path, join, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    co.Execute(out, kDistance * kScale);
    benchmark::DoNotOptimize(out.size());
  }
  state.counters["points"] = static_cast<double>(path.size());
  state.SetComplexityN(n);
}

void BM_ClipperSharp(benchmark::State& state) { BM_Clipper(state, ClipperLib::jtMiter); }
void BM_ClipperRound(benchmark::State& state) { BM_Clipper(state, ClipperLib::jtRound); }
BENCHMARK(BM_ClipperSharp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ClipperRound)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
#endif

}  // namespace
