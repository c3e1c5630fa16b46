// A drawing member resolved through CRoVirtualFile against libarchive's own
// extraction of the same member to a file, in the same run: the member is the
// last of 10^4 in a ZIP archive, stored or deflated, of 10 or 100 MB.
// Arguments: member MiB, deflated (0/1). Counters: "virtual_ms" and
// "libarchive_ms" per extraction, "ratio" the first over the second (goal
// <= 1.2). BM_MemberCount: the growth of one small last member's resolution
// with the member count.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "ScratchFolder.h"
#include "file/archive/RoVirtualFile.h"

namespace bench_archive_member {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The folder of the archives, removed when the program ends.
const std::string& Folder() {
  static const brask_test::ScratchDir folder("bench-archive");
  return folder.path();
}

// The archive of count members whose last one has mib MiB (else 1 KiB); made once.
std::string Archive(int count, int mib, bool deflated) {
  static std::map<std::string, std::string> made;
  const std::string key = std::to_string(count) + "-" + std::to_string(mib) + (deflated ? "d" : "s");
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = Folder() + "/a" + key + ".zip";
  archive* w = archive_write_new();
  archive_write_set_format_zip(w);
  if (deflated)
    archive_write_zip_set_compression_deflate(w);
  else
    archive_write_zip_set_compression_store(w);
  archive_write_open_filename(w, path.c_str());
  std::string small(1024, 'x');
  std::string big;
  for (size_t i = 0; big.size() < static_cast<size_t>(mib) << 20; ++i)
    big += "Brask drawing record " + std::to_string(i * 7919 % 100003) + "\n";
  big.resize(static_cast<size_t>(mib) << 20);
  for (int i = 0; i < count; ++i) {
    const bool last = i == count - 1;
    const std::string& data = last && mib > 0 ? big : small;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, last ? "d/last.zpw" : ("m/" + std::to_string(i) + ".zpw").c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_write_header(w, e);
    archive_write_data(w, data.data(), data.size());
    archive_entry_free(e);
  }
  archive_write_close(w);
  archive_write_free(w);
  made[key] = path;
  return path;
}

double ViaVirtualFile(const std::string& zip) {
  const double t0 = Now();
  CRoVirtualFile file;
  file.SetPath((zip + "|d/last.zpw").c_str());
  if (file.DoDownload() != 0 || file.GetResultFileCount() != 1) return -1;
  return Now() - t0;
}

double ViaLibarchive(const std::string& zip) {
  const double t0 = Now();
  archive* a = archive_read_new();
  archive_read_support_format_zip_seekable(a);
  archive_read_open_filename(a, zip.c_str(), 65536);
  archive_entry* e = nullptr;
  const std::string out = Folder() + "/la.out";
  double t = -1;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    if (std::strcmp(archive_entry_pathname(e), "d/last.zpw") != 0) continue;
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (archive_read_data_into_fd(a, fd) == ARCHIVE_OK) t = 0;
    ::close(fd);
    break;
  }
  archive_read_free(a);
  ::unlink(out.c_str());
  return t < 0 ? -1 : Now() - t0;
}

void BM_Member(benchmark::State& state) {
  const std::string zip = Archive(10000, static_cast<int>(state.range(0)), state.range(1) != 0);
  double virt = 0, lib = 0;
  for (auto _ : state) {
    const double v = ViaVirtualFile(zip);
    const double l = ViaLibarchive(zip);
    if (v < 0 || l < 0) {
      state.SkipWithError("extraction failed");
      return;
    }
    virt += v;
    lib += l;
    state.SetIterationTime(v);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["virtual_ms"] = virt / n * 1000;
  state.counters["libarchive_ms"] = lib / n * 1000;
  state.counters["ratio"] = virt / lib;
}
BENCHMARK(BM_Member)->Args({10, 0})->Args({10, 1})->Args({100, 0})->Args({100, 1})->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_MemberCount(benchmark::State& state) {
  const std::string zip = Archive(static_cast<int>(state.range(0)), 0, true);
  for (auto _ : state)
    if (ViaVirtualFile(zip) < 0) state.SkipWithError("extraction failed");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MemberCount)->RangeMultiplier(10)->Range(100, 10000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace bench_archive_member
