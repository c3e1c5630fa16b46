// Record memory throughput: appending 108-byte records to a record store and
// reading them back, beside writing and reading the same bytes with plain
// write/read calls on a temporary file. Counters: "ratio" is store time /
// plain-file time; "maxrss_plain_MB" and "maxrss_MB" are the process's peak
// resident size after the first plain-file pass and after the store passes
// (the mapped pages of the store's file count as resident).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/afxstr.h"
#include "base/RoTempFile.h"
#include "base/RoVirtualMem.h"

namespace bench_record_memory {

constexpr DWORD kRecord = 108;
constexpr size_t kChunk = 64 * 1024 / kRecord * kRecord;  // whole records per write/read call

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double MaxRssMB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void MakeRecord(BYTE* rec, int64_t i) {
  std::memset(rec, static_cast<int>(i & 0xFF), kRecord);
  std::memcpy(rec, &i, sizeof i);
}

// Appends n records and reads them back; returns a checksum.
uint64_t StorePass(int64_t n) {
  CRoVirtualMem mem(kRecord, 100);
  BYTE rec[kRecord];
  for (int64_t i = 0; i < n; ++i) {
    MakeRecord(rec, i);
    void* p = mem.GetPtr(static_cast<int>(i));
    if (p == nullptr) return 0;
    std::memcpy(p, rec, kRecord);
  }
  uint64_t sum = 0;
  for (int64_t i = 0; i < n; ++i) {
    std::memcpy(rec, mem.GetCPtr(static_cast<int>(i)), kRecord);
    sum += rec[0] + rec[kRecord - 1];
  }
  return sum;
}

uint64_t PlainPass(int64_t n) {
  const std::string name = roGetTempFileName("BNCH").GetString();
  const int fd = ::open(name.c_str(), O_RDWR | O_TRUNC);
  ::unlink(name.c_str());
  if (fd < 0) return 0;
  std::vector<BYTE> chunk(kChunk);
  size_t used = 0;
  for (int64_t i = 0; i < n; ++i) {
    MakeRecord(chunk.data() + used, i);
    used += kRecord;
    if (used == kChunk || i + 1 == n) {
      if (::write(fd, chunk.data(), used) != static_cast<ssize_t>(used)) break;
      used = 0;
    }
  }
  ::lseek(fd, 0, SEEK_SET);
  uint64_t sum = 0;
  BYTE rec[kRecord];
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), kChunk);
    if (got <= 0) break;
    for (ssize_t off = 0; off + static_cast<ssize_t>(kRecord) <= got; off += kRecord) {
      std::memcpy(rec, chunk.data() + off, kRecord);
      sum += rec[0] + rec[kRecord - 1];
    }
  }
  ::close(fd);
  return sum;
}

void BM_RecordStoreVsPlainFile(benchmark::State& state) {
  const int64_t n = state.range(0);
  double storeTime = 0, plainTime = 0, rssPlain = 0;
  for (auto _ : state) {
    double t0 = Now();
    const uint64_t plain = PlainPass(n);
    plainTime += Now() - t0;
    if (rssPlain == 0) rssPlain = MaxRssMB();
    t0 = Now();
    const uint64_t store = StorePass(n);
    storeTime += Now() - t0;
    if (store != plain) state.SkipWithError("checksums differ");
    benchmark::DoNotOptimize(store);
  }
  state.counters["store_s"] = storeTime / static_cast<double>(state.iterations());
  state.counters["plain_s"] = plainTime / static_cast<double>(state.iterations());
  state.counters["ratio"] = plainTime > 0 ? storeTime / plainTime : 0;
  state.counters["maxrss_plain_MB"] = rssPlain;
  state.counters["maxrss_MB"] = MaxRssMB();
  state.SetBytesProcessed(state.iterations() * n * kRecord * 2);
}
BENCHMARK(BM_RecordStoreVsPlainFile)->Arg(10000)->Arg(10000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace bench_record_memory
