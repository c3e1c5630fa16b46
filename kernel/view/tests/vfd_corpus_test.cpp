// Tests kernel/view/RoVFontFile.cpp.
// The stroke font reader against damaged input: every file of the fuzz
// target's corpus goes through it without fault. With BRASK_VFD_SEED_DIR set
// the seeds of our own making are written there first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ScratchDir.h"
#include "vfont_test_util.h"
#include "NeedsTool.h"

int FuzzVfdRead(const uint8_t* data, size_t size);

namespace vfd_corpus_test {

namespace fs = std::filesystem;
using namespace vfont_test;

void WriteSeeds(const std::string& dir) {
  brask_test::ScratchDir tmp("vfdseed");
  const std::string font = tmp.Path("f.vfd");
  ASSERT_EQ(WriteFont(font, CodesOf("AB図面の文字①"), 94 * 50), 1);
  const auto base = ReadBytes(font);
  WriteBytes(dir + "/small-font.vfd", base);
  const size_t locA = 52 + 6 * size_t(CRoVFont::CodeToEntry('A')) + 2;
  auto bad = base;
  SetLe32(bad.data() + locA, 0x7FFFFFF0u);
  WriteBytes(dir + "/location-past-section.vfd", bad);
  bad = base;
  const size_t g = 52 + Le32(base.data() + 8) + 2 * size_t(Le32(base.data() + locA));
  bad[g] = 0xFF;
  bad[g + 1] = 0x7F;
  WriteBytes(dir + "/length-past-section.vfd", bad);
  bad = base;
  SetLe32(bad.data() + 4, 0x30020);
  WriteBytes(dir + "/newer-version.vfd", bad);
  bad = base;
  bad.resize(base.size() / 2);
  WriteBytes(dir + "/cut-short.vfd", bad);
}

TEST(VfdCorpus, CorpusFilesGoThroughTheReaderWithoutFault) {
  if (const char* seeds = std::getenv("BRASK_VFD_SEED_DIR")) WriteSeeds(seeds);
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const fs::path dir = fs::path(src) / "kernel" / "fuzz" / "corpus-vfd";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.filename().string());
    const auto bytes = ReadBytes(p.string());
    EXPECT_EQ(FuzzVfdRead(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace vfd_corpus_test
