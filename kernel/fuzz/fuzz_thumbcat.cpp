// Thumbnail catalog fuzz target: the bytes are taken as the catalog
// "FigThumb.db", walked read-only (every file entry, every information entry,
// its data and its bitmap), and as "OtherThumb.db", opened for writing: an
// entry is replaced, another added, one deleted and the catalog condensed
// over whatever chains the bytes hold. Damaged catalogs must end in failed
// results, never in a crash, a hang, a read out of bounds or an allocation
// the file cannot fill.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "base/RoTempFile.h"
#include "figure/RoFileInfoCache.h"
#include "gdi/wingdi.h"

namespace fuzz_thumbcat_detail {

// Walks are bounded: a catalog of a few kilobytes holds no more entries.
constexpr int kMaxEntries = 256;
constexpr int kMaxRead = 1 << 20;

void ReadEntry(CRoFileInfoCache& c) {
  c.IsUpdated(0);
  CString name;
  int infos = 0;
  for (int r = c.FindFirstInfo(name); r > 0 && infos < kMaxEntries; r = c.FindNextInfo(name), ++infos) {
    int size = 0;
    if (c.ReadInfo(&size, nullptr) == 0 && size > 0) {
      std::vector<unsigned char> buf(static_cast<size_t>(size < kMaxRead ? size : kMaxRead));
      size = static_cast<int>(buf.size());
      c.ReadInfo(&size, buf.data());
    }
    HBITMAP bm = nullptr;
    if (c.ReadInfo(&bm) == 0 && bm != nullptr) DeleteObject(bm);
  }
}

void ReadCatalog() {
  CRoFileInfoCache c;
  if (c.Open(0, 0) != 0) return;
  CString name;
  int files = 0;
  for (int r = c.FindFirstFileA(name); r > 0 && files < kMaxEntries; r = c.FindNextFileA(name), ++files)
    ReadEntry(c);
  // Searches by name: the live entries, then deleted ones too.
  c.FindFileEntry("/fuzz/a.zpw");
  if (c.FindFileEntry("\1/fuzz/a.zpw") > 0) c.FindInfoEntry("data");
}

void WriteCatalog() {
  CRoFileInfoCache c;
  if (c.Open(1, 1) != 0) return;
  CString name;
  if (c.FindFirstFileA(name) > 0) {
    const unsigned char small[16] = {1, 2, 3, 4};
    c.AddInfoEntry("data", sizeof small, const_cast<unsigned char*>(small), 0);
    c.DeleteFileEntry();
  }
  if (c.AddFileEntry("/fuzz/a.zpw") > 0) {
    std::vector<unsigned char> packed(600, 7);
    c.AddInfoEntry("data", static_cast<long>(packed.size()), packed.data(), 1);
  }
  c.Condense(1);
}

}  // namespace fuzz_thumbcat_detail

int FuzzThumbCatalog(const uint8_t* data, size_t size) {
  using namespace fuzz_thumbcat_detail;
  if (brask_fuzz::Scratch().empty()) return 0;
  // The catalogs live in the kernel's temporary folder.
  roSetTempPath((brask_fuzz::Scratch() + "/").c_str());
  if (!brask_fuzz::WriteScratch("FigThumb.db", data, size).empty()) ReadCatalog();
  if (!brask_fuzz::WriteScratch("OtherThumb.db", data, size).empty()) WriteCatalog();
  roSetTempPath(nullptr);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the figure's tests, which
// replay several corpora in one program, call the reader's function by name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzThumbCatalog(data, size); }
#endif
