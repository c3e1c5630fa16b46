// Loop sets: the union of two crossing outlines (LoopBind) and the offset of
// an outline with holes (Offset), by vertex count and hole count, against
// Clipper's union and offset of the same polygons (when Clipper is installed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "search/RoLoopArray.h"

#ifdef BRASK_HAVE_CLIPPER
#include <clipper.hpp>
#endif

namespace bench_loopset {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDistance = 0.2;

// n vertices round a circle of radius R at (cx, cy), alternating between R
// and R - 0.3 so that every edge changes direction; counter-clockwise.
std::vector<DPoint> Star(int n, double cx, double cy, double R) {
  std::vector<DPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n, r = i % 2 ? R - 0.3 : R;
    v[static_cast<size_t>(i)] = DPoint{cx + r * std::cos(t), cy + r * std::sin(t)};
  }
  return v;
}

// A square hole (clockwise) of side s at (x, y).
std::vector<DPoint> Square(double x, double y, double s) { return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}; }

CRoLoop Loop(const std::vector<DPoint>& pts, int dir) {
  CRoLoop l;
  for (const DPoint& p : pts) l.AddPoint(&p, 0.0);
  l.SetClose(1, 0.0);
  l.ResetInfo(3);
  l.SetDir(dir);
  return l;
}

// n vertices: an outline of n - 4h vertices and h square holes on a grid inside it.
struct Holed {
  std::vector<DPoint> outer;
  std::vector<std::vector<DPoint>> holes;
};

Holed MakeHoled(int n, int h) {
  Holed s;
  const double R = 1000;
  s.outer = Star(std::max(8, n - 4 * h), 0, 0, R);
  const int k = static_cast<int>(std::ceil(std::sqrt(h)));
  const double cell = 1.2 * R / k;
  for (int i = 0; i < h; ++i) {
    const double x = -0.6 * R + (i % k) * cell, y = -0.6 * R + (i / k) * cell;
    s.holes.push_back(Square(x + cell * 0.3, y + cell * 0.3, cell * 0.4));
  }
  return s;
}

CRoLoopArray HoledSet(const Holed& s) {
  CRoLoopArray set;
  *set.Create() = Loop(s.outer, -1);
  for (const auto& h : s.holes) {
    CRoLoop* l = set.Create();
    *l = Loop(h, 1);
    l->SetInclude(0);
  }
  set[0]->SetIncludeCount(static_cast<int>(s.holes.size()));
  return set;
}

void BM_LoopBind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const CRoLoop a0 = Loop(Star(n / 2, 0, 0, 1000), -1);
  const CRoLoop b0 = Loop(Star(n / 2, 500, 0, 1000), -1);
  for (auto _ : state) {
    CRoLoop a = a0, b = b0;
    CRoLoopArray out;
    if (CRoLoopArray::LoopBind(&a, &b, &out) != 1) state.SkipWithError("union failed");
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoopBind)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Offset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const CRoLoopArray src = HoledSet(MakeHoled(n, h));
  for (auto _ : state) {
    CRoLoopArray out;
    if (src.Offset(&out, kDistance, -1, 1) != 1) state.SkipWithError("offset failed");
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Offset)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 100})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond);

#ifdef BRASK_HAVE_CLIPPER
constexpr double kScale = 1e4;

ClipperLib::Path Path(const std::vector<DPoint>& pts) {
  ClipperLib::Path p;
  for (const DPoint& q : pts)
    p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(q.x * kScale)),
                   static_cast<ClipperLib::cInt>(std::llround(q.y * kScale)));
  return p;
}

void BM_ClipperUnion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ClipperLib::Path a = Path(Star(n / 2, 0, 0, 1000)), b = Path(Star(n / 2, 500, 0, 1000));
  for (auto _ : state) {
    ClipperLib::Clipper c;
    c.AddPath(a, ClipperLib::ptSubject, true);
    c.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ClipperUnion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ClipperOffset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const Holed s = MakeHoled(n, h);
  ClipperLib::Paths paths{Path(s.outer)};
  for (const auto& hole : s.holes) paths.push_back(Path(hole));
  for (auto _ : state) {
    ClipperLib::ClipperOffset co(1e6);
    co.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    co.Execute(out, -kDistance * kScale);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_ClipperOffset)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 100})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace bench_loopset
