// Archive throughput against plain memcpy of the same bytes.
// Each benchmark times the archive (reported time) and, in the same
// iteration, a memcpy loop producing or consuming identical bytes; the
// counters give both rates and the ratio archive / memcpy.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"

namespace bench_archive {

constexpr int kDoubles = 10'000'000;
constexpr int kStrings = 1'000'000;

// <chrono> cannot be compiled with code page 932 as the execution character
// set (its unit suffixes hold "µ"), so the clock is read directly.
struct Clock {
  static double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
};

double Seconds(double a, double b) { return b - a; }

void Report(benchmark::State& state, double archiveSeconds, double memcpySeconds, double bytes) {
  state.counters["archive_MBps"] = benchmark::Counter(bytes * state.iterations() / archiveSeconds / 1e6);
  state.counters["memcpy_MBps"] = benchmark::Counter(bytes * state.iterations() / memcpySeconds / 1e6);
  state.counters["ratio"] = benchmark::Counter(archiveSeconds / memcpySeconds);
}

std::vector<CString> MakeStrings() {
  std::vector<CString> strings;
  strings.reserve(kStrings);
  char buf[32];
  for (int i = 0; i < kStrings; ++i) {
    std::snprintf(buf, sizeof(buf), "LAYER-%d", i);
    strings.emplace_back(buf);
  }
  return strings;
}

std::vector<BYTE> ArchiveBytes(CMemFile& file) {
  std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

void BM_WriteDoubles(benchmark::State& state) {
  double archiveTime = 0, memcpyTime = 0;
  std::vector<BYTE> plain(static_cast<size_t>(kDoubles) * sizeof(double));
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      for (int i = 0; i < kDoubles; ++i) ar << static_cast<double>(i) * 0.5;
      ar.Close();
    }
    const auto t1 = Clock::now();
    BYTE* p = plain.data();
    for (int i = 0; i < kDoubles; ++i) {
      const double d = static_cast<double>(i) * 0.5;
      std::memcpy(p, &d, sizeof(d));
      p += sizeof(d);
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    if (file.GetLength() != plain.size()) state.SkipWithError("size mismatch");
    archiveTime += Seconds(t0, t1);
    memcpyTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  Report(state, archiveTime, memcpyTime, static_cast<double>(plain.size()));
}
BENCHMARK(BM_WriteDoubles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadDoubles(benchmark::State& state) {
  CMemFile source;
  {
    CArchive ar(&source, CArchive::store);
    for (int i = 0; i < kDoubles; ++i) ar << static_cast<double>(i) * 0.5;
  }
  std::vector<BYTE> bytes = ArchiveBytes(source);
  double archiveTime = 0, memcpyTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double sumA = 0;
    {
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&file, CArchive::load);
      for (int i = 0; i < kDoubles; ++i) {
        double d;
        ar >> d;
        sumA += d;
      }
    }
    const auto t1 = Clock::now();
    double sumB = 0;
    const BYTE* p = bytes.data();
    for (int i = 0; i < kDoubles; ++i) {
      double d;
      std::memcpy(&d, p, sizeof(d));
      p += sizeof(d);
      sumB += d;
    }
    benchmark::DoNotOptimize(sumB);
    const auto t2 = Clock::now();
    if (sumA != sumB) state.SkipWithError("values differ");
    archiveTime += Seconds(t0, t1);
    memcpyTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  Report(state, archiveTime, memcpyTime, static_cast<double>(bytes.size()));
}
BENCHMARK(BM_ReadDoubles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteStrings(benchmark::State& state) {
  const std::vector<CString> strings = MakeStrings();
  size_t total = 0;
  for (const auto& s : strings) total += 1 + static_cast<size_t>(s.GetLength());
  std::vector<BYTE> plain(total);
  double archiveTime = 0, memcpyTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      for (const auto& s : strings) ar << s;
      ar.Close();
    }
    const auto t1 = Clock::now();
    BYTE* p = plain.data();
    for (const auto& s : strings) {
      const int n = s.GetLength();
      *p++ = static_cast<BYTE>(n);
      std::memcpy(p, s.GetString(), static_cast<size_t>(n));
      p += n;
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    if (file.GetLength() != plain.size()) state.SkipWithError("size mismatch");
    archiveTime += Seconds(t0, t1);
    memcpyTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  Report(state, archiveTime, memcpyTime, static_cast<double>(total));
}
BENCHMARK(BM_WriteStrings)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadStrings(benchmark::State& state) {
  const std::vector<CString> strings = MakeStrings();
  CMemFile source;
  {
    CArchive ar(&source, CArchive::store);
    for (const auto& s : strings) ar << s;
  }
  std::vector<BYTE> bytes = ArchiveBytes(source);
  double archiveTime = 0, memcpyTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t lenA = 0;
    {
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&file, CArchive::load);
      CString s;
      for (int i = 0; i < kStrings; ++i) {
        ar >> s;
        lenA += static_cast<size_t>(s.GetLength());
      }
    }
    const auto t1 = Clock::now();
    // The same bytes into a string each, as the archive produces them.
    size_t lenB = 0;
    const BYTE* p = bytes.data();
    CString s;
    for (int i = 0; i < kStrings; ++i) {
      const int n = *p++;
      char* dst = s.GetBufferSetLength(n);
      std::memcpy(dst, p, static_cast<size_t>(n));
      s.ReleaseBufferSetLength(n);
      p += n;
      lenB += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(lenB);
    const auto t2 = Clock::now();
    if (lenA != lenB) state.SkipWithError("lengths differ");
    archiveTime += Seconds(t0, t1);
    memcpyTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  Report(state, archiveTime, memcpyTime, static_cast<double>(bytes.size()));
}
BENCHMARK(BM_ReadStrings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace bench_archive
