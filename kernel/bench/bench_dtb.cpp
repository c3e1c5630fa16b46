// Record store throughput: writing 10^6 line records, saving the store with
// its cells packed in blocks and loading it again, beside zlib alone packing
// and unpacking the same cell bytes in the same blocks. Counters:
// "bytes_per_record" is the store's mapped memory per record, "packed_ratio"
// the stored size over the raw cell bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"
#include "database/roDtbRecord.h"

namespace bench_dtb {

constexpr int kRecords = 1000000;

void WriteLines(CRoDtb& dtb, int n) {
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  rec.etype = DTB_ETYPE_LINE;
  rec.layer = 1;
  rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
  for (int i = 1; i <= n; ++i) {
    const double x = (i % 1000) * 2.5;
    const double y = (i / 1000) * 2.5;
    rec.kind.line.line = DtLine{{x, y}, {x + 2.0, y + 1.0}};
    if (dtb.SetRecord(static_cast<DWORD>(i), &rec) != 1) break;
  }
  roDtbRecordTerm(&rec);
}

CRoDtb& Store() {
  static CRoDtb* dtb = [] {
    auto* d = new CRoDtb("STANDARD DTB");
    WriteLines(*d, kRecords);
    return d;
  }();
  return *dtb;
}

void BM_DtbWriteLines(benchmark::State& state) {
  DWORD mapped = 0;
  for (auto _ : state) {
    CRoDtb dtb;
    WriteLines(dtb, kRecords);
    mapped = dtb.GetMappingSize();
    benchmark::DoNotOptimize(dtb.GetRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["bytes_per_record"] = static_cast<double>(mapped) / kRecords;
}
BENCHMARK(BM_DtbWriteLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DtbSaveLoadPacked(benchmark::State& state) {
  CRoDtb& dtb = Store();
  if (!zLib_canuse()) {
    state.SkipWithError("zlib is not available");
    return;
  }
  ULONGLONG stored = 0;
  for (auto _ : state) {
    CMemFile f(1 << 20);
    {
      CArchive ar(&f, CArchive::store);
      dtb.Serialize(ar);
    }
    stored = f.GetLength();
    f.SeekToBegin();
    CRoDtb back;
    {
      CArchive ar(&f, CArchive::load);
      back.Serialize(ar);
    }
    benchmark::DoNotOptimize(back.GetRecordCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRecords) * DTB_CELL_SIZE);
  state.counters["packed_ratio"] = static_cast<double>(stored) / (static_cast<double>(kRecords) * DTB_CELL_SIZE);
}
BENCHMARK(BM_DtbSaveLoadPacked)->Unit(benchmark::kMillisecond)->Iterations(3);

// zlib alone over the same cells, 512 cells per block.
void BM_ZlibCellsAlone(benchmark::State& state) {
  CRoDtb& dtb = Store();
  if (!zLib_canuse()) {
    state.SkipWithError("zlib is not available");
    return;
  }
  const BYTE* cells = reinterpret_cast<const BYTE*>(dtb.GetCPtr(1));
  const uint64_t total = static_cast<uint64_t>(kRecords) * DTB_CELL_SIZE;
  constexpr uint32_t kBlock = 512 * DTB_CELL_SIZE;
  std::vector<BYTE> packed(56434);
  std::vector<BYTE> out(kBlock);
  uint64_t packedTotal = 0;
  for (auto _ : state) {
    packedTotal = 0;
    for (uint64_t at = 0; at < total; at += kBlock) {
      const uint32_t raw = static_cast<uint32_t>(total - at < kBlock ? total - at : kBlock);
      uint32_t len = static_cast<uint32_t>(packed.size());
      zLib_compress(packed.data(), &len, cells + at, raw);
      packedTotal += len + 8;
      uint32_t outLen = kBlock;
      zLib_uncompress(out.data(), &outLen, packed.data(), len);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(total));
  state.counters["packed_ratio"] = static_cast<double>(packedTotal) / static_cast<double>(total);
}
BENCHMARK(BM_ZlibCellsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_dtb
