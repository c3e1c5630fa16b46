// Drawing file throughput: a figure with 10^6 line and arc records in its
// standard store written to memory (save) and read back (load), beside zlib
// alone deflating and inflating the same cells in the store's blocks of 512
// cells on one thread. The argument is the store's file threads (0: one per
// core). Counters: "stored_MiB" the drawing's size, "load_over_inflate" and
// "save_over_deflate" the wall time over zlib's single-threaded time,
// "peak_rss_MiB" the process's peak resident memory so far (it only grows:
// read it per run of one benchmark with --benchmark_filter); "peak_over_cells"
// the resident memory that the saves or loads themselves added at their peak
// over the bytes of the cells (the peak is reset before them where the system
// allows, else the counter is left out).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "LineArcGrid.h"

namespace bench_figfile {

constexpr int kRecords = 1000000;
constexpr DWORD kBlockCells = 512;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakRssMiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Resets the peak resident memory to the memory resident now; false when
// the system does not allow it.
bool ResetPeakRss() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

// A memory line of /proc/self/status ("VmRSS:", "VmHWM:") in MiB; negative
// when it cannot be read.
double StatusMiB(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1.0;
  char line[256];
  double kib = -1.0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0) kib = std::atof(line + n);
  std::fclose(f);
  return kib < 0.0 ? -1.0 : kib / 1024.0;
}

// The resident memory added at the peak since `before` was taken, over the
// cells' bytes; negative when the peak could not be reset or read.
struct PeakWatch {
  bool reset = ResetPeakRss();
  double before = StatusMiB("VmRSS:");
  double OverCells(uint64_t cellBytes) const {
    const double peak = StatusMiB("VmHWM:");
    if (!reset || before < 0.0 || peak < 0.0 || cellBytes == 0) return -1.0;
    return (peak - before) / (static_cast<double>(cellBytes) / (1 << 20));
  }
};

CRoDtb* Standard(CRoFig& fig) { return fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME); }

bool FillRecords(CRoFig& fig, int n) { return brask_testing::FillLineArcGrid(fig, n); }

CRoFig* Figure() {
  static CRoFig* fig = [] {
    auto* f = new CRoFig;
    if (!FillRecords(*f, kRecords)) {
      delete f;
      return static_cast<CRoFig*>(nullptr);
    }
    return f;
  }();
  return fig;
}

// Writes the figure; false when the archive threw.
bool Save(CRoFig& fig, CMemFile& file) { return fig.SerializeFile(file, CArchive::store) != 0; }

bool Load(CRoFig& fig, CMemFile& file) {
  file.SeekToBegin();
  return fig.SerializeFile(file, CArchive::load) != 0;
}

// The saved drawing, kept for the load benchmark.
CMemFile* Saved() {
  static CMemFile* file = [] {
    CRoFig* fig = Figure();
    auto* f = new CMemFile(64 << 20);
    if (fig == nullptr || !Save(*fig, *f)) {
      delete f;
      return static_cast<CMemFile*>(nullptr);
    }
    return f;
  }();
  return file;
}

// The standard store's cells packed as the store packs them: blocks of 512
// cells, each compressed on its own.
struct PackedCells {
  std::vector<std::vector<BYTE>> blocks;
  std::vector<uint32_t> rawLengths;
  uint64_t rawBytes = 0;
};

const PackedCells* Packed() {
  static PackedCells* packed = []() -> PackedCells* {
    CRoFig* fig = Figure();
    if (fig == nullptr || !zLib_canuse()) return nullptr;
    const CRoDtb* dtb = Standard(*fig);
    const DWORD count = static_cast<DWORD>(dtb->GetRecordCount());
    const BYTE* cells = reinterpret_cast<const BYTE*>(dtb->GetCPtr(1));
    if (count == 0 || cells == nullptr) return nullptr;
    auto* p = new PackedCells;
    std::vector<BYTE> work(56434);
    for (DWORD first = 0; first < count; first += kBlockCells) {
      const DWORD cellsInBlock = count - first < kBlockCells ? count - first : kBlockCells;
      const uint32_t raw = cellsInBlock * DTB_CELL_SIZE;
      uint32_t len = static_cast<uint32_t>(work.size());
      if (zLib_compress(work.data(), &len, cells + static_cast<uint64_t>(first) * DTB_CELL_SIZE, raw) != 0) {
        delete p;
        return nullptr;
      }
      p->blocks.emplace_back(work.begin(), work.begin() + len);
      p->rawLengths.push_back(raw);
      p->rawBytes += raw;
    }
    return p;
  }();
  return packed;
}

// Seconds zlib alone needs to inflate every block on one thread, its state
// kept between blocks; negative on a failure.
double InflateSeconds(const PackedCells& p, std::vector<BYTE>& out) {
  CRoZLibBlocks codec;
  const double t0 = Now();
  for (size_t i = 0; i < p.blocks.size(); ++i) {
    uint32_t len = p.rawLengths[i];
    if (codec.Uncompress(out.data(), &len, p.blocks[i].data(), static_cast<uint32_t>(p.blocks[i].size())) != 0)
      return -1.0;
    benchmark::DoNotOptimize(out.data());
  }
  return Now() - t0;
}

// Seconds zlib alone needs to deflate every block on one thread, its state
// kept between blocks; negative on a failure.
double DeflateSeconds(const PackedCells& p, const BYTE* cells) {
  std::vector<BYTE> out(56434);
  CRoZLibBlocks codec;
  const double t0 = Now();
  uint64_t offset = 0;
  for (size_t i = 0; i < p.blocks.size(); ++i) {
    uint32_t len = static_cast<uint32_t>(out.size());
    if (codec.Compress(out.data(), &len, cells + offset, p.rawLengths[i]) != 0) return -1.0;
    benchmark::DoNotOptimize(out.data());
    offset += p.rawLengths[i];
  }
  return Now() - t0;
}

// The fastest of three runs.
template <class F>
double Fastest(F f) {
  double best = -1.0;
  for (int i = 0; i < 3; ++i) {
    const double s = f();
    if (s > 0.0 && (best < 0.0 || s < best)) best = s;
  }
  return best;
}

void BM_FigSave(benchmark::State& state) {
  CRoFig* fig = Figure();
  const PackedCells* packed = Packed();
  if (fig == nullptr || packed == nullptr) {
    state.SkipWithError("the figure could not be filled, or zlib is not available");
    return;
  }
  const int before = CRoDtb::SetFileThreads(static_cast<int>(state.range(0)));
  ULONGLONG stored = 0;
  double saveSeconds = 0.0;
  const PeakWatch peak;
  for (auto _ : state) {
    CMemFile file(64 << 20);
    const double t0 = Now();
    if (!Save(*fig, file)) {
      state.SkipWithError("saving failed");
      break;
    }
    saveSeconds += Now() - t0;
    stored = file.GetLength();
  }
  const double peakOverCells = peak.OverCells(packed->rawBytes);
  CRoDtb::SetFileThreads(before);
  const BYTE* cells = reinterpret_cast<const BYTE*>(Standard(*fig)->GetCPtr(1));
  const double deflate = Fastest([&] { return DeflateSeconds(*packed, cells); });
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["stored_MiB"] = static_cast<double>(stored) / (1 << 20);
  if (deflate > 0.0 && state.iterations() > 0)
    state.counters["save_over_deflate"] = saveSeconds / static_cast<double>(state.iterations()) / deflate;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  if (peakOverCells >= 0.0) state.counters["peak_over_cells"] = peakOverCells;
}
BENCHMARK(BM_FigSave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FigLoad(benchmark::State& state) {
  CMemFile* file = Saved();
  const PackedCells* packed = Packed();
  if (file == nullptr || packed == nullptr) {
    state.SkipWithError("no saved drawing, or zlib is not available");
    return;
  }
  const int before = CRoDtb::SetFileThreads(static_cast<int>(state.range(0)));
  double loadSeconds = 0.0;
  const PeakWatch peak;
  for (auto _ : state) {
    const double t0 = Now();
    CRoFig back;
    if (!Load(back, *file)) {
      state.SkipWithError("loading failed");
      break;
    }
    loadSeconds += Now() - t0;
    benchmark::DoNotOptimize(Standard(back)->GetRecordCount());
  }
  const double peakOverCells = peak.OverCells(packed->rawBytes);
  CRoDtb::SetFileThreads(before);
  std::vector<BYTE> out(kBlockCells * DTB_CELL_SIZE);
  const double inflate = Fastest([&] { return InflateSeconds(*packed, out); });
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["stored_MiB"] = static_cast<double>(file->GetLength()) / (1 << 20);
  if (inflate > 0.0 && state.iterations() > 0)
    state.counters["load_over_inflate"] = loadSeconds / static_cast<double>(state.iterations()) / inflate;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  if (peakOverCells >= 0.0) state.counters["peak_over_cells"] = peakOverCells;
}
BENCHMARK(BM_FigLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// zlib alone: inflating the standard store's cells, block by block.
void BM_ZlibInflateCells(benchmark::State& state) {
  const PackedCells* packed = Packed();
  if (packed == nullptr) {
    state.SkipWithError("zlib is not available");
    return;
  }
  std::vector<BYTE> out(kBlockCells * DTB_CELL_SIZE);
  uint64_t packedBytes = 0;
  for (const auto& b : packed->blocks) packedBytes += b.size();
  for (auto _ : state) {
    if (InflateSeconds(*packed, out) < 0.0) {
      state.SkipWithError("inflating failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packed->rawBytes));
  state.counters["packed_ratio"] = static_cast<double>(packedBytes) / static_cast<double>(packed->rawBytes);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ZlibInflateCells)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace bench_figfile
