// Tests kernel/figure/RoFigFile.cpp.
// The drawing loader against damaged input: every file of the fuzz corpus
// goes through the fuzz entry, and freshly written drawings are cut short and
// flipped byte by byte. A drawing it cannot read must end in an exception of
// the class library (the sanitizers catch any fault on the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FigBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "win/winsys.h"
#include "NeedsTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fig_load_corpus_test {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes SaveFig(CRoFig& fig) {
  Bytes out = brask_test::SaveFigBytes(fig);
  EXPECT_FALSE(out.empty());
  return out;
}
bool LoadFig(CRoFig& fig, const Bytes& bytes) { return brask_test::LoadFigBytes(fig, bytes); }

void AddLinesAndArcs(CRoFig& fig, int count) {
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  ASSERT_NE(dtb, nullptr);
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  for (int i = 0; i < count; ++i) {
    roDtbRecordClear(&rec);
    rec.layer = static_cast<uint16_t>(1 + i % 2);
    const double x = (i % 40) * 5.0;
    const double y = (i / 40) * 5.0;
    if (i % 3 == 2) {
      rec.etype = DTB_ETYPE_ARC;
      rec.kind.arc.attr = LinAttr{1, 3, 0, 0, 0, 0};
      DtArc arc{};
      arc.center = DPoint{x, y};
      arc.radius = 2.0 + i % 5;
      arc.start = 0.0;
      arc.end = 1.5;
      rec.kind.arc.arc = arc;
    } else {
      rec.etype = DTB_ETYPE_LINE;
      rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
      rec.kind.line.line = DtLine{{x, y}, {x + 4.0, y + 1.5}};
    }
    ASSERT_EQ(dtb->SetRecord(static_cast<DWORD>(dtb->GetRecordCount() + 1), &rec), 1);
  }
  roDtbRecordTerm(&rec);
}

void AddTables(CRoFig& fig) {
  CRoLayer layer;
  layer.SetName("WALL");
  ASSERT_GE(fig.GetLayerCtrl()->Add(layer, 2), 0);
  CRoExtraData* data = fig.GetExtraDataCtrl()->GetDataEx("NOTE");
  ASSERT_NE(data, nullptr);
  const char text[] = "first floor, revision B";
  ASSERT_EQ(data->SetSize(sizeof(text)), 1);
  std::memcpy(data->GetBasePtr(), text, sizeof(text));
  CRoUserLog log;
  log.SetComment("drawn");
  fig.GetUserLogCtrl()->Add(log);
}

struct Seed {
  const char* file;  // corpus name
  std::function<void(CRoFig&)> build;
};

const std::vector<Seed>& Seeds() {
  static const std::vector<Seed> seeds = {
      {"default-figure.zpw", [](CRoFig&) {}},
      {"lines-arcs-layer-note-log.zpw",
       [](CRoFig& f) {
         AddLinesAndArcs(f, 12);
         AddTables(f);
       }},
      // More than one zlib block of cells.
      {"lines-arcs-1100-packed.zpw", [](CRoFig& f) { AddLinesAndArcs(f, 1100); }},
  };
  return seeds;
}

Bytes SeedBytes(const Seed& seed) {
  CRoFig fig;
  seed.build(fig);
  return SaveFig(fig);
}

TEST(FigLoadCorpus, CorpusFilesGoThroughTheLoaderWithoutFault) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const fs::path dir = fs::path(src) / "kernel" / "fuzz" / "corpus";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
}

std::vector<std::string>& DebugLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureDebugLine(const char* text) { DebugLines().emplace_back(text); }

// The seed whose store claims some 16 million cells behind its one block of
// 12 loads with its 12 cells and is written back at the size of what it holds.
TEST(FigLoadCorpus, SeedClaimingMillionsOfEmptyCellsKeepsTheFilledOnes) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  std::ifstream in(fs::path(src) / "kernel" / "fuzz" / "corpus" / "dtb-claims-16m-cells-arranged-one-block.zpw",
                   std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  DebugLines().clear();
  const brask::DebugOutputSink before = brask::SetDebugOutputSink(&CaptureDebugLine);
  CRoFig fig;
  const bool loaded = LoadFig(fig, bytes);
  brask::SetDebugOutputSink(before);
  ASSERT_TRUE(loaded);
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  ASSERT_NE(dtb, nullptr);
  EXPECT_EQ(dtb->GetRecordCount(), 12);
  EXPECT_TRUE(std::any_of(DebugLines().begin(), DebugLines().end(), [](const std::string& line) {
    return line.find("claims 16711692 cells but its blocks fill 12") != std::string::npos;
  }));
  const Bytes saved = SaveFig(fig);
  EXPECT_LT(saved.size(), bytes.size() + 2 * 12 * DTB_CELL_SIZE);
  CRoFig back;
  ASSERT_TRUE(LoadFig(back, saved));
  EXPECT_TRUE(SaveFig(back) == saved);
}

// The seeds read back and write the same bytes again. With
// BRASK_FIG_SEED_DIR set they are also written there for the corpus.
TEST(FigLoadCorpus, SeedDrawingsReadBackToTheSameBytes) {
  const char* out = std::getenv("BRASK_FIG_SEED_DIR");
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.file);
    const Bytes bytes = SeedBytes(seed);
    ASSERT_FALSE(bytes.empty());
    CRoFig back;
    ASSERT_TRUE(LoadFig(back, bytes));
    EXPECT_TRUE(SaveFig(back) == bytes);
    if (out != nullptr) {
      std::ofstream f(fs::path(out) / seed.file, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
}

// Where the extra-data blocks begin: after the last table's tag, version and count.
size_t ExtraBlocksAt(const Bytes& bytes) {
  static const char tag[] = "\x0f@ExtraDataCtrl@";
  const auto it = std::find_end(bytes.begin(), bytes.end(), tag, tag + sizeof(tag) - 1);
  return it == bytes.end() ? bytes.size() : static_cast<size_t>(it - bytes.begin()) + (sizeof(tag) - 1) + 8;
}

// A cut before the extra-data blocks is refused; a cut among them drops the
// extra data as a whole. Flipped bytes may load or fail, and the figure they
// leave is written again.
TEST(FigLoadCorpus, CutAndFlippedDrawingsFailCleanly) {
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.file);
    const Bytes bytes = SeedBytes(seed);
    const size_t n = bytes.size();
    const size_t blocks = ExtraBlocksAt(bytes);
    ASSERT_LT(blocks, n);
    const size_t step = std::max<size_t>(1, n / 157);
    std::vector<size_t> cuts;
    for (size_t len = 0; len < n; len += (len < 64 ? 1 : step)) cuts.push_back(len);
    for (size_t len = blocks - 8; len < n; len += 5) cuts.push_back(len);
    for (const size_t len : cuts) {
      CRoFig fig;
      const bool loaded = LoadFig(fig, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len)));
      if (len < blocks) {
        EXPECT_FALSE(loaded) << "cut at " << len;
      } else {
        EXPECT_TRUE(loaded) << "cut at " << len;
        EXPECT_EQ(fig.GetExtraDataCtrl()->GetData("NOTE"), nullptr) << "cut at " << len;
      }
    }
    const size_t flipStep = std::max<size_t>(1, n / 211);
    for (size_t at = 0; at < n; at += flipStep) {
      for (const uint8_t mask : {uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x01}}) {
        Bytes damaged = bytes;
        damaged[at] ^= mask;
        EXPECT_EQ(LLVMFuzzerTestOneInput(damaged.data(), damaged.size()), 0);
      }
    }
  }
}

}  // namespace fig_load_corpus_test
