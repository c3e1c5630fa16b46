// Drawing file throughput: a figure with 10^6 line and arc records in its
// standard store written to memory (save) and read back (load), beside zlib
// alone deflating and inflating the same cells in the store's blocks of 512
// cells on one thread. The argument is the store's file threads (0: one per
// core). Counters: "stored_MiB" the drawing's size, "load_over_inflate" and
// "save_over_deflate" the wall time over zlib's single-threaded time,
// "peak_rss_MiB" the process's peak resident memory so far (it only grows:
// read it per run of one benchmark with --benchmark_filter).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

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

CRoDtb* Standard(CRoFig& fig) { return fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME); }

// Two lines to every arc, laid out on a grid.
bool FillRecords(CRoFig& fig, int n) {
  CRoDtb* dtb = Standard(fig);
  if (dtb == nullptr) return false;
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  bool ok = true;
  for (int i = 1; i <= n && ok; ++i) {
    const double x = (i % 1000) * 2.5;
    const double y = (i / 1000) * 2.5;
    roDtbRecordClear(&rec);
    rec.layer = 1;
    if (i % 3 == 0) {
      rec.etype = DTB_ETYPE_ARC;
      rec.kind.arc.attr = LinAttr{1, 3, 0, 0, 0, 0};
      DtArc arc{};
      arc.center = DPoint{x, y};
      arc.radius = 1.0 + (i % 7) * 0.25;
      arc.start = 0.25;
      arc.end = 2.5;
      rec.kind.arc.arc = arc;
    } else {
      rec.etype = DTB_ETYPE_LINE;
      rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
      rec.kind.line.line = DtLine{{x, y}, {x + 2.0, y + 1.0}};
    }
    ok = dtb->SetRecord(static_cast<DWORD>(i), &rec) == 1;
  }
  roDtbRecordTerm(&rec);
  return ok;
}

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
  CRoDtb::SetFileThreads(before);
  const BYTE* cells = reinterpret_cast<const BYTE*>(Standard(*fig)->GetCPtr(1));
  const double deflate = Fastest([&] { return DeflateSeconds(*packed, cells); });
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["stored_MiB"] = static_cast<double>(stored) / (1 << 20);
  if (deflate > 0.0 && state.iterations() > 0)
    state.counters["save_over_deflate"] = saveSeconds / static_cast<double>(state.iterations()) / deflate;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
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
  CRoDtb::SetFileThreads(before);
  std::vector<BYTE> out(kBlockCells * DTB_CELL_SIZE);
  const double inflate = Fastest([&] { return InflateSeconds(*packed, out); });
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["stored_MiB"] = static_cast<double>(file->GetLength()) / (1 << 20);
  if (inflate > 0.0 && state.iterations() > 0)
    state.counters["load_over_inflate"] = loadSeconds / static_cast<double>(state.iterations()) / inflate;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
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
