// Tests kernel/fuzz/fuzz_picture.cpp over its corpus kernel/fuzz/corpus-picture.
// The seeds are picture information blocks (both forms, damaged) and image
// entry lists (linked, embedded, cut short, lying about their sizes); they
// are rewritten by
//   BRASK_PICTURE_SEED_DIR=$PWD/kernel/fuzz/corpus-picture <build>/tests/kernel_entities_tests \
//     --gtest_filter=PictureFuzzCorpus.*
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entities/RoPictureInfo.h"
#include "entities/tests/picture_fixture.h"

int FuzzPicture(const uint8_t* data, size_t size);

namespace picture_fuzz_corpus_test {

namespace fs = std::filesystem;
using picture_fixture::Bytes;
using picture_fixture::InfoBlock;

void Write(const fs::path& dir, const char* name, uint8_t kind, const std::vector<uint8_t>& body) {
  std::ofstream out(dir / name, std::ios::binary);
  out.put(static_cast<char>(kind));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

// A variable block ("Variable" head, then 16-byte entry heads and data).
std::vector<uint8_t> Entries(const std::vector<std::vector<uint8_t>>& datas, bool lieAboutSize = false) {
  Bytes x(16);
  std::memcpy(x.b.data(), "Variable", 8);
  x.Put<uint32_t>(8, static_cast<uint32_t>(datas.size()));
  DWORD back = 0, no = 1;
  for (const auto& d : datas) {
    const size_t at = x.b.size();
    x.Put<uint32_t>(at, no++);
    x.Put<uint32_t>(at + 4, static_cast<uint32_t>(d.size()) + (lieAboutSize ? 4096 : 0));
    x.Put<uint32_t>(at + 8, 0);
    x.Put<uint32_t>(at + 12, back);
    x.b.insert(x.b.end(), d.begin(), d.end());
    back = static_cast<DWORD>(x.b.size() - at);
  }
  return x.b;
}

std::vector<uint8_t> Header(uint32_t flags, uint32_t format, const std::vector<uint8_t>& image, const char* name) {
  Bytes x(296);
  x.Put<uint32_t>(0, 110);
  x.Put<uint32_t>(4, 0x7777);  // a stale handle from the file
  x.Put<int32_t>(8, 3);
  x.Put<uint32_t>(24, format);
  x.Put<uint32_t>(28, static_cast<uint32_t>(image.size()));
  x.Put<uint32_t>(32, flags);
  std::memcpy(&x.b[36], name, std::strlen(name));
  x.b.insert(x.b.end(), image.begin(), image.end());
  return x.b;
}

void WriteSeeds(const fs::path& dir) {
  fs::create_directories(dir);
  Write(dir, "info-current.bin", 0, InfoBlock(108, 110, 11, {5, 5}, 40, 20, 30, 1, 1));
  Write(dir, "info-old.bin", 2, InfoBlock(88, 0, 13, {1, 2}, 10, 10));
  Write(dir, "info-odd-size.bin", 0, InfoBlock(100, 110, 11, {0, 0}, 1, 1));
  Write(dir, "info-zero-size.bin", 0, InfoBlock(108, 110, 10, {0, 0}, 0, 0, 1e308, 9, 9));
  const std::vector<uint8_t> bmp = {'B', 'M', 0x40, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
  const std::vector<uint8_t> junkPng = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  Write(dir, "entries-linked.bin", 1,
        Entries({Header(0x5, 0, {}, "image\\a.png"), Header(0x5, 0, {}, "//server/share/b.png")}));
  Write(dir, "entries-embedded.bin", 1,
        Entries({Header(0x7, 11, junkPng, "a.png"), Header(0x7, 13, bmp, ""), Header(0x7, 21, bmp, "")}));
  Write(dir, "entries-lying.bin", 1, Entries({Header(0x7, 11, junkPng, "a.png")}, true));
  auto cut = Entries({Header(0x7, 91, bmp, "x.dip")});
  cut.resize(cut.size() - 100);
  Write(dir, "entries-cut.bin", 1, cut);
  Write(dir, "entries-short-header.bin", 1, Entries({std::vector<uint8_t>(40, 0x41)}));
}

TEST(PictureFuzzCorpus, EverySeedIsReadWithoutHarm) {
  if (const char* dir = std::getenv("BRASK_PICTURE_SEED_DIR")) WriteSeeds(dir);
  const fs::path tmp = fs::temp_directory_path() / "picture_fuzz_seeds";
  WriteSeeds(tmp);
  int n = 0;
  const char* src = std::getenv("BRASK_SOURCE_DIR");  // set by ctest
  const fs::path corpus = src != nullptr ? fs::path(src) / "kernel/fuzz/corpus-picture" : tmp;
  for (const fs::path& dir : {corpus, tmp}) {
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(FuzzPicture(bytes.data(), bytes.size()), 0) << e.path();
      ++n;
    }
  }
  EXPECT_GE(n, 9);
  fs::remove_all(tmp);
}

}  // namespace picture_fuzz_corpus_test
