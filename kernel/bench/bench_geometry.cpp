// Geometry library throughput: crossings, point-to-line distance and point
// ordering, each timed beside a plain double-precision formula of the same
// computation. The counter "ratio" is library time / reference time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <time.h>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace bench_geometry {

constexpr int kBatch = 4096;

// Monotonic seconds (<chrono> does not build with the CP932 execution charset).
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<DtLine> RandomSegments(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-100.0, 100.0);
  std::vector<DtLine> v(kBatch);
  for (auto& l : v) l = DtLine{{u(rng), u(rng)}, {u(rng), u(rng)}};
  return v;
}

std::vector<DtArc> RandomCircles(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-50.0, 50.0);
  std::uniform_real_distribution<double> r(1.0, 60.0);
  std::vector<DtArc> v(kBatch);
  for (auto& c : v) c = DtArc{{u(rng), u(rng)}, r(rng), 0.0, 360.0, DTARC_FULL};
  return v;
}

// Runs the library loop and the reference loop once per iteration; the
// benchmark's time is the library's, the counter the ratio of the two.
template <class Lib, class Ref>
void RunPair(benchmark::State& state, Lib lib, Ref ref) {
  double libTotal = 0.0;
  double refTotal = 0.0;
  for (auto _ : state) {
    const auto t0 = Now();
    benchmark::DoNotOptimize(lib());
    const auto t1 = Now();
    benchmark::DoNotOptimize(ref());
    const auto t2 = Now();
    const double l = (t1 - t0);
    libTotal += l;
    refTotal += (t2 - t1);
    state.SetIterationTime(l);
  }
  state.counters["ratio"] = refTotal > 0.0 ? libTotal / refTotal : 0.0;
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_SegmentSegment(benchmark::State& state) {
  const auto a = RandomSegments(1), b = RandomSegments(2);
  RunPair(
      state,
      [&] {
        int hits = 0;
        DPoint p;
        for (int i = 0; i < kBatch; ++i) hits += roCalIns2l(&a[i], &b[i], &p) == 0;
        return hits;
      },
      [&] {
        int hits = 0;
        for (int i = 0; i < kBatch; ++i) {
          const DPoint p = a[i].start, r{a[i].end.x - p.x, a[i].end.y - p.y};
          const DPoint q = b[i].start, s{b[i].end.x - q.x, b[i].end.y - q.y};
          const double den = r.x * s.y - r.y * s.x;
          if (std::fabs(den) < 1e-12) continue;
          const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
          const double u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / den;
          hits += (t >= 0 && t <= 1 && u >= 0 && u <= 1);
        }
        return hits;
      });
}
BENCHMARK(BM_SegmentSegment)->UseManualTime();

void BM_LineCircle(benchmark::State& state) {
  const auto l = RandomSegments(3);
  const auto c = RandomCircles(4);
  RunPair(
      state,
      [&] {
        int n = 0;
        DPoint out[2];
        for (int i = 0; i < kBatch; ++i) n += roCalCrossLC(&l[i], &c[i], out);
        return n;
      },
      [&] {
        int n = 0;
        for (int i = 0; i < kBatch; ++i) {
          const double dx = l[i].end.x - l[i].start.x, dy = l[i].end.y - l[i].start.y;
          const double fx = l[i].start.x - c[i].center.x, fy = l[i].start.y - c[i].center.y;
          const double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - c[i].radius * c[i].radius;
          const double disc = B * B - 4 * A * C;
          if (disc < 0) continue;
          const double sq = std::sqrt(disc);
          benchmark::DoNotOptimize((-B + sq) / (2 * A));
          benchmark::DoNotOptimize((-B - sq) / (2 * A));
          n += disc > 0 ? 2 : 1;
        }
        return n;
      });
}
BENCHMARK(BM_LineCircle)->UseManualTime();

void BM_CircleCircle(benchmark::State& state) {
  const auto a = RandomCircles(5), b = RandomCircles(6);
  RunPair(
      state,
      [&] {
        int n = 0;
        DPoint out[2];
        for (int i = 0; i < kBatch; ++i) n += roCalCross2Circle(&a[i], &b[i], out);
        return n;
      },
      [&] {
        int n = 0;
        for (int i = 0; i < kBatch; ++i) {
          const double ux = b[i].center.x - a[i].center.x, uy = b[i].center.y - a[i].center.y;
          const double d = std::hypot(ux, uy);
          const double r1 = a[i].radius, r2 = b[i].radius;
          if (d == 0 || d > r1 + r2 || d < std::fabs(r1 - r2)) continue;
          const double k = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
          const double h = std::sqrt(std::max(0.0, r1 * r1 - k * k));
          benchmark::DoNotOptimize(a[i].center.x + (k * ux + h * uy) / d);
          benchmark::DoNotOptimize(a[i].center.y + (k * uy - h * ux) / d);
          n += 2;
        }
        return n;
      });
}
BENCHMARK(BM_CircleCircle)->UseManualTime();

void BM_PointToLine(benchmark::State& state) {
  const auto l = RandomSegments(7);
  const auto q = RandomSegments(8);
  RunPair(
      state,
      [&] {
        double sum = 0;
        DPoint foot;
        double dist = 0;
        for (int i = 0; i < kBatch; ++i) {
          roCalPerln(&l[i], &q[i].start, &foot, &dist);
          sum += dist;
        }
        return sum;
      },
      [&] {
        double sum = 0;
        for (int i = 0; i < kBatch; ++i) {
          const double dx = l[i].end.x - l[i].start.x, dy = l[i].end.y - l[i].start.y;
          const double px = q[i].start.x - l[i].start.x, py = q[i].start.y - l[i].start.y;
          sum += std::fabs(px * dy - py * dx) / std::sqrt(dx * dx + dy * dy);
        }
        return sum;
      });
}
BENCHMARK(BM_PointToLine)->UseManualTime();

// Orders 10^4 points: by direction, and around a centre, against a plain
// sort by the same keys.
std::vector<DPoint> RandomPoints(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1000.0, 1000.0);
  std::vector<DPoint> v(n);
  for (auto& p : v) p = DPoint{u(rng), u(rng)};
  return v;
}

void BM_SortByDirection(benchmark::State& state) {
  const auto src = RandomPoints(10000, 9);
  std::vector<DPoint> work;
  double libTotal = 0.0, refTotal = 0.0;
  for (auto _ : state) {
    work = src;
    auto t0 = Now();
    CDPointArray::SortArray(work.data(), static_cast<int>(work.size()), 30.0);
    auto t1 = Now();
    work = src;
    const double c = std::cos(30.0 * 3.141592653589793 / 180.0), s = std::sin(30.0 * 3.141592653589793 / 180.0);
    auto t2 = Now();
    std::sort(work.begin(), work.end(),
              [c, s](const DPoint& a, const DPoint& b) { return a.x * c + a.y * s < b.x * c + b.y * s; });
    auto t3 = Now();
    const double l = (t1 - t0);
    libTotal += l;
    refTotal += (t3 - t2);
    state.SetIterationTime(l);
  }
  state.counters["ratio"] = refTotal > 0.0 ? libTotal / refTotal : 0.0;
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortByDirection)->UseManualTime();

void BM_SortAroundCentre(benchmark::State& state) {
  const auto src = RandomPoints(10000, 10);
  const DPoint centre{0, 0};
  std::vector<DPoint> work;
  double libTotal = 0.0, refTotal = 0.0;
  for (auto _ : state) {
    work = src;
    auto t0 = Now();
    CDPointArray::SortArray(work.data(), static_cast<int>(work.size()), &centre, 0.0, 0);
    auto t1 = Now();
    work = src;
    auto t2 = Now();
    std::sort(work.begin(), work.end(), [](const DPoint& a, const DPoint& b) {
      double ka = std::atan2(a.y, a.x), kb = std::atan2(b.y, b.x);
      if (ka < 0) ka += 2 * 3.141592653589793;
      if (kb < 0) kb += 2 * 3.141592653589793;
      return ka < kb;
    });
    auto t3 = Now();
    const double l = (t1 - t0);
    libTotal += l;
    refTotal += (t3 - t2);
    state.SetIterationTime(l);
  }
  state.counters["ratio"] = refTotal > 0.0 ? libTotal / refTotal : 0.0;
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortAroundCentre)->UseManualTime();

}  // namespace bench_geometry
