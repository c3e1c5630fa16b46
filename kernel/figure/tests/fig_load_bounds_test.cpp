// Tests kernel/database/RoDtbFile.cpp, kernel/figure/RoFigFile.cpp.
// What a load allocates is bounded by what the file fills: the sample drawing
// with one of its counts changed is refused, or loads into no more record
// memory than the intact drawing takes, also when the loaded figure is
// copied (as the C interface does with every load).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FigBytes.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "NeedsTool.h"

namespace fig_load_bounds_test {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

constexpr unsigned kCopyAllButViews = static_cast<unsigned>(-65);

Bytes SampleBytes() {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  if (src == nullptr) return {};
  std::ifstream in(fs::path(src) / "program" / "res" / "sample.zpw", std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes of record memory the figure holds: every store's mapping and every
// extra-data block's.
uint64_t RecordMemory(const CRoFig& fig) {
  uint64_t bytes = 0;
  if (const CRoDtbCtrl* ctrl = fig.GetDtbCtrl()) {
    for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no))
      if (const CRoDtb* dtb = ctrl->GetPtr(no)) bytes += dtb->GetMappingSize();
  }
  if (CRoExtraDataCtrl* extra = const_cast<CRoFig&>(fig).GetExtraDataCtrl()) {
    for (INT_PTR i = 0; i < extra->GetSize(); ++i) bytes += (*extra)[i].GetMappingSize();
  }
  return bytes;
}

struct Loaded {
  bool ok = false;
  uint64_t memory = 0;      // record memory of the loaded figure
  uint64_t copyMemory = 0;  // and of its copy
};

Loaded LoadAndCopy(const Bytes& bytes) {
  Loaded out;
  CRoFig fig;
  out.ok = brask_test::LoadFigBytes(fig, bytes);
  if (!out.ok) return out;
  out.memory = RecordMemory(fig);
  CRoFig copy;
  copy.Copy(fig, kCopyAllButViews);
  out.copyMemory = RecordMemory(copy);
  return out;
}

size_t Find(const Bytes& b, const std::string& what, size_t from = 0) {
  const auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), what.begin(), what.end());
  return it == b.end() ? b.size() : static_cast<size_t>(it - b.begin());
}

void PutU32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// With BRASK_FIG_SEED_DIR set the damaged drawings are also written there
// for the loader's fuzz corpus.
void WriteSeed(const char* name, const Bytes& bytes) {
  const char* out = std::getenv("BRASK_FIG_SEED_DIR");
  if (out == nullptr) return;
  std::ofstream f(fs::path(out) / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the counts of the sample lie, found by the tags before them.
struct Layout {
  size_t storeCount = 0;   // the store's cell count
  size_t blockCount = 0;   // its number of packed blocks
  size_t firstBlock = 0;   // the first block's unpacked and packed lengths
  size_t storeSetCount = 0;
  size_t layerFilterCount = 0;
  size_t lineStyleCount = 0;
  size_t fontStyleCount = 0;
  size_t charStyleCount = 0;
  size_t userLogCount = 0;
  size_t extraCount = 0;
  size_t extraSize = 0;    // the first extra-data block's content size
  size_t extraRecords = 0; // its record size and records per step
};

Layout Locate(const Bytes& b) {
  Layout l;
  // A table's tag (length byte and text) and version precede its count.
  auto after = [&](const char* tag) { return Find(b, tag) + std::strlen(tag) + 4; };
  const size_t dtb = Find(b, "@Dtb@") + 5 + 4;
  l.storeCount = dtb + 1 + b[dtb];
  // Colour, condition, order, marker and reserved bytes, then the blocks.
  l.blockCount = l.storeCount + 4 + 4 + 4 + 4 + 4 + 12;
  l.firstBlock = l.blockCount + 4;
  l.storeSetCount = after("@DtbCtrl@");
  l.layerFilterCount = after("@LayerCtrl@");
  l.lineStyleCount = after("@LineStyleCtrl@");
  l.fontStyleCount = after("@FontStyleCtrl@");
  l.charStyleCount = after("@CharStyleCtrl@");
  l.userLogCount = after("@UserLogCtrl@");
  l.extraCount = after("@ExtraDataCtrl@");
  const size_t block = after("@ExtraData@");
  l.extraSize = block + 1 + b[block];
  l.extraRecords = l.extraSize + 8;
  return l;
}

class FigLoadBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_ = SampleBytes();
    BRASK_NEEDS(!sample_.empty(), "BRASK_SOURCE_DIR is not set (ctest sets it)");
    intact_ = LoadAndCopy(sample_);
    ASSERT_TRUE(intact_.ok);
    layout_ = Locate(sample_);
  }
  // A changed count is refused, or costs no more record memory than the
  // intact drawing takes, in the loaded figure and in its copy.
  void ExpectBounded(const Bytes& damaged, const std::string& what) const {
    const Loaded got = LoadAndCopy(damaged);
    if (!got.ok) return;
    EXPECT_LE(got.memory, intact_.memory) << what;
    EXPECT_LE(got.copyMemory, intact_.copyMemory) << what;
  }
  Bytes sample_;
  Loaded intact_;
  Layout layout_;
};

// Bytes 4640-4643 of the sample set to 00 00 00 80: the last byte of the
// store's name and the first three of its cell count, which then claims
// 8,388,608 cells (906 MB) behind one block of 48.
TEST_F(FigLoadBounds, StoreClaimingEightMillionCellsTakesNoMoreThanTheIntactDrawing) {
  ASSERT_EQ(layout_.storeCount, 4641u) << "the sample's layout changed";
  Bytes damaged = sample_;
  const uint8_t bytes[4] = {0x00, 0x00, 0x00, 0x80};
  std::memcpy(&damaged[4640], bytes, 4);
  WriteSeed("dtb-claims-8m-cells-behind-one-block-of-48.zpw", damaged);
  CRoFig fig;
  ASSERT_TRUE(brask_test::LoadFigBytes(fig, damaged));
  const Loaded got = LoadAndCopy(damaged);
  ASSERT_TRUE(got.ok);
  // Within a small multiple of the file: what the intact drawing takes.
  EXPECT_LE(got.memory, intact_.memory);
  EXPECT_LE(got.copyMemory, intact_.copyMemory);
  EXPECT_LT(got.memory, 256 * sample_.size());
  // Its 48 records are there; the claimed empty cells are not kept.
  int records = 0;
  const CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) records += ctrl->GetPtr(no)->GetRecordCount();
  EXPECT_EQ(records, 48);
}

// Every count of the sample set to values far beyond what the file holds.
TEST_F(FigLoadBounds, CountsBeyondTheFileAreRefusedOrCostNothing) {
  struct Field {
    const char* what;
    size_t at;
  };
  const Field fields[] = {
      {"store cells", layout_.storeCount},
      {"store blocks", layout_.blockCount},
      {"first block unpacked length", layout_.firstBlock},
      {"first block packed length", layout_.firstBlock + 4},
      {"stores", layout_.storeSetCount},
      {"layer filters", layout_.layerFilterCount},
      {"line styles", layout_.lineStyleCount},
      {"font styles", layout_.fontStyleCount},
      {"character styles", layout_.charStyleCount},
      {"user log entries", layout_.userLogCount},
      {"extra-data blocks", layout_.extraCount},
      {"extra-data size", layout_.extraSize},
      {"extra-data record size", layout_.extraRecords},
      {"extra-data records per step", layout_.extraRecords + 4},
  };
  const uint32_t values[] = {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x00800000u, DTB_MAX_CELLS - 1, 0x00010000u};
  for (const Field& f : fields) {
    ASSERT_LT(f.at + 4, sample_.size()) << f.what;
    for (const uint32_t v : values) {
      Bytes damaged = sample_;
      PutU32(damaged, f.at, v);
      ExpectBounded(damaged, std::string(f.what) + " = " + std::to_string(v));
    }
  }
}

// An extra-data block whose content is packed into a few bytes and which
// asks to grow by 1 MB steps: its memory is mapped for the content, and the
// step it asks for is kept and written back.
TEST(FigLoadBoundsExtraData, LargeStepMapsNoMoreThanTheContent) {
  CRoFig fig;
  CRoExtraData* note = fig.GetExtraDataCtrl()->GetDataEx("NOTE");
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->SetSize(20000), 1);  // zeros, packed into a few dozen bytes
  const Bytes intact = brask_test::SaveFigBytes(fig);
  ASSERT_FALSE(intact.empty());
  const Loaded plain = LoadAndCopy(intact);
  ASSERT_TRUE(plain.ok);
  // Name, content size, condition and record size, then the records per step.
  const size_t name = Find(intact, std::string("\x04NOTE", 5));
  ASSERT_LT(name, intact.size());
  const size_t perStep = name + 5 + 4 + 4 + 4;
  Bytes large = intact;
  PutU32(large, perStep, 1u << 20);
  WriteSeed("extradata-asks-1mb-steps-for-packed-content.zpw", large);
  const Loaded got = LoadAndCopy(large);
  ASSERT_TRUE(got.ok);
  EXPECT_LE(got.memory, plain.memory);
  EXPECT_LE(got.copyMemory, plain.copyMemory);
  CRoFig back;
  ASSERT_TRUE(brask_test::LoadFigBytes(back, large));
  EXPECT_TRUE(brask_test::SaveFigBytes(back) == large);
}

}  // namespace fig_load_bounds_test
