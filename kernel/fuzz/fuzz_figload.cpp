// Loader fuzz target: the bytes are read as a native drawing into a fresh
// figure the way CRoFig::Load reads a file; a drawing that loads is written
// out again. Anything the loader cannot read must end in an exception of the
// class library (or an allocation failure, which CRoFig::Load also turns into
// a failed load), never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"

namespace fuzz_figload_detail {

// A store may claim many more cells than its blocks fill (they read as
// empty cells); writing millions of them back only spends the fuzzer's time.
constexpr uint64_t kMaxCellsToWrite = 1u << 20;

uint64_t CellCount(const CRoFig& fig) {
  const CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
  if (ctrl == nullptr) return 0;
  uint64_t cells = 0;
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) {
    const CRoDtb* dtb = ctrl->GetPtr(no);
    if (dtb != nullptr && dtb->GetRecordCount() > 0) cells += static_cast<uint64_t>(dtb->GetRecordCount());
  }
  return cells;
}

bool ReadFigure(CRoFig& fig, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  return fig.SerializeFile(file, CArchive::load) != 0;
}

void WriteFigure(CRoFig& fig) {
  CMemFile file(64 * 1024);
  fig.SerializeFile(file, CArchive::store);
}

}  // namespace fuzz_figload_detail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_figload_detail;
  // A memory file holds at most 4 GiB; the loader never sees more.
  if (size > 0xFFFFFFFFu) return 0;
  // The figure reads from a buffer of its own, exactly the input's length.
  std::vector<BYTE> bytes(data, data + size);
  CRoFig fig;
  if (ReadFigure(fig, bytes) && CellCount(fig) <= kMaxCellsToWrite) WriteFigure(fig);
  return 0;
}

// In the fuzz program only: every input runs through thousands of the
// loader's branches, whose per-feature bookkeeping in the entropic schedule
// would take a large share of each execution.
#ifdef BRASK_FUZZ_ENTRY
#include "FuzzFlags.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  brask_fuzz::DefaultFlags(argc, argv, {"-entropic=0"});
  return 0;
}
#endif
