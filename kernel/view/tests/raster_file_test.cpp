// Tests kernel/view/RoDIBFile.cpp.
// DIP and BMP files: golden bytes, round trips per depth, damaged files refused
// with their codes and nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/roZLib.h"
#include "raster_test_util.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"

using brask_test::ScratchDir;
using raster_test::Bmp;
using raster_test::BmpForm;
using raster_test::EntryOf;
using raster_test::FillPattern;
using raster_test::MaskOf;
using raster_test::SamePixels;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

std::string Le32Bytes(uint32_t v) {
  std::string s(4, '\0');
  Put32(s, 0, v);
  return s;
}

// One DIP block with stored (uncompressed) content.
std::string StoredBlock(const std::string& content) {
  return std::string("Z  \0", 4) + Le32Bytes(uint32_t(content.size())) + Le32Bytes(0) + content;
}

std::string DipHeader(uint32_t image, uint32_t blocks) {
  std::string h(32, '\0');
  std::memcpy(h.data(), "ZDIB", 4);
  Put32(h, 16, image + 1064);
  Put32(h, 20, blocks);
  return h;
}

std::string HeaderArea(int width, int height, int depth) {
  std::string a(1064, '\0');
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  std::memcpy(a.data(), &h, 40);
  return a;
}

class RasterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(zLib_canuse(), 1);
  }
  ScratchDir dir{"raster"};
};

TEST_F(RasterFile, DipGoldenHeaderAndBlocks) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(8, 100, 100, 0), 0);
  const std::string path = dir.Path("white.dip");
  ASSERT_EQ(dib.SaveToFile("DIP", path.c_str(), nullptr), 0);
  const std::string f = ReadAll(path);
  ASSERT_GE(f.size(), 32u + 12u);
  EXPECT_EQ(f.substr(0, 4), "ZDIB");
  EXPECT_EQ(f.substr(4, 12), std::string(12, '\0'));
  EXPECT_EQ(Le32(f, 16), 11064u);
  EXPECT_EQ(Le32(f, 20), 2u);
  EXPECT_EQ(f.substr(24, 8), std::string(8, '\0'));
  // Block 0: header and colour area, packed.
  EXPECT_EQ(f.substr(32, 4), std::string("Z  \0", 4));
  EXPECT_EQ(Le32(f, 36), 1064u);
  const uint32_t packed0 = Le32(f, 40);
  ASSERT_GT(packed0, 0u);
  ASSERT_LT(packed0, 1064u);
  // Its content inflates to the header the image holds.
  std::vector<unsigned char> area(1064);
  uint32_t out = 1064;
  ASSERT_EQ(zLib_uncompress(area.data(), &out, reinterpret_cast<const unsigned char*>(f.data() + 44), packed0), 0);
  EXPECT_EQ(std::memcmp(area.data(), dib.GetBitmapInfoHeader(), 40), 0);
  EXPECT_EQ(std::memcmp(area.data() + 40, dib.GetColors(), 1024), 0);
  // Block 1: the 10000 white pixel bytes compress.
  const size_t b1 = 44 + packed0;
  EXPECT_EQ(f[b1], 'Z');
  EXPECT_EQ(Le32(f, b1 + 4), 10000u);
  EXPECT_GT(Le32(f, b1 + 8), 0u);
  EXPECT_EQ(f.size(), b1 + 12 + Le32(f, b1 + 8));
}

TEST_F(RasterFile, DipBlockCountsAndStoredBlocks) {
  // 65536 pixel bytes: two full slices and no empty third one.
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(8, 256, 256, 0), 0);
  std::mt19937 rng(7);
  for (unsigned i = 0; i < 65536; ++i) dib.GetPixelBits()[i] = BYTE(rng());
  const std::string path = dir.Path("noise.DIP");
  ASSERT_EQ(roImageWriteFile(dib.GetBitmapHandle(), path.c_str()), 0);
  const std::string f = ReadAll(path);
  EXPECT_EQ(f.substr(0, 4), "ZDIB");
  EXPECT_EQ(Le32(f, 20), 3u);
  // Random bytes do not compress: the pixel blocks are stored.
  size_t at = 32 + 12 + Le32(f, 40);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(Le32(f, at + 4), 32768u);
    EXPECT_EQ(Le32(f, at + 8), 0u);
    at += 12 + 32768;
  }
  EXPECT_EQ(at, f.size());
  CRoDIB back;
  ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0);
  EXPECT_TRUE(SamePixels(back, dib));
}

TEST_F(RasterFile, RoundTripsEveryDepthBothFormats) {
  for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
    for (const char* ext : {"bmp", "dip"}) {
      SCOPED_TRACE(std::to_string(depth) + ext);
      CRoDIB dib;
      ASSERT_EQ(dib.CreateNewDIB(depth, 37, 13, 1), 0);
      FillPattern(dib);
      const std::string path = dir.Path("img" + std::to_string(depth) + "." + ext);
      ASSERT_EQ(dib.SaveToFile(nullptr, path.c_str(), nullptr), 0);
      EXPECT_EQ(ReadAll(path).substr(0, 2), std::string(ext)[0] == 'b' ? "BM" : "ZD");
      CRoDIB back;
      ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0);
      EXPECT_EQ(back.GetBitCount(), dib.GetBitCount());
      EXPECT_EQ(back.GetBitmapInfoHeader()->biCompression, dib.GetBitmapInfoHeader()->biCompression);
      EXPECT_EQ(std::memcmp(back.GetPixelBits(), dib.GetPixelBits(), dib.GetLineBytes() * 13), 0);
      EXPECT_TRUE(SamePixels(back, dib));
      EXPECT_EQ(back.IsMonoTone(), depth == 1 ? 1 : 0);
      // The free functions agree.
      int code = 0;
      HBITMAP bm = roImageReadFile(path.c_str(), &code);
      ASSERT_NE(bm, nullptr);
      CRoDIB viaHandle;
      ASSERT_EQ(viaHandle.AttachBitmap(bm, 0), 1);
      EXPECT_TRUE(SamePixels(viaHandle, dib));
      viaHandle.DestroyDIB();
      DeleteObject(bm);
    }
  }
}

TEST_F(RasterFile, BmpFileHeaderAndLargeInfoHeader) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(8, 4, 2, 0), 0);
  FillPattern(dib);
  const std::string path = dir.Path("a.bmp");
  ASSERT_EQ(roImageWriteFile(dib.GetBitmapHandle(), path.c_str()), 0);
  std::string f = ReadAll(path);
  ASSERT_EQ(f.size(), 14u + 40 + 1024 + 8);
  EXPECT_EQ(Le32(f, 2), f.size());
  EXPECT_EQ(Le32(f, 10), 54u + 1024);
  // The same image with a 124-byte header: the extra bytes are skipped.
  std::string big = f.substr(0, 14) + Le32Bytes(124) + f.substr(18, 36) + std::string(84, '\0') + f.substr(54);
  const std::string bigPath = dir.Path("big.bmp");
  WriteAll(bigPath, big);
  CRoDIB back;
  ASSERT_EQ(back.LoadFromFile(bigPath.c_str(), nullptr), 0);
  EXPECT_EQ(back.GetBitmapInfoHeader()->biSize, 40u);
  EXPECT_TRUE(SamePixels(back, dib));
}

// Damaged files: each is refused with its code and no bitmap.
TEST_F(RasterFile, DamagedFilesAreRefused) {
  const std::string pixels(8 * 2, '\x11');
  const std::string area8 = HeaderArea(8, 2, 8);
  const std::string goodDip = DipHeader(16, 2) + StoredBlock(area8) + StoredBlock(pixels);
  CRoDIB ref;
  ASSERT_EQ(ref.CreateNewDIB(8, 8, 2, 0), 0);
  const std::string goodBmp = ReadAll([&] {
    std::string p = dir.Path("ref.bmp");
    ref.SaveToFile("BMP", p.c_str(), nullptr);
    return p;
  }());
  std::string packedBad = DipHeader(16, 2) + StoredBlock(area8) + std::string("Z  \0", 4) + Le32Bytes(16) +
                          Le32Bytes(5) + "xxxxx";
  std::string bigHeader0 = DipHeader(16, 2) + StoredBlock(area8 + std::string(900, '\0')) + StoredBlock(pixels);
  std::string pixelOverrun = DipHeader(16, 2) + StoredBlock(area8) + StoredBlock(pixels + "more");
  std::string packedHuge =
      DipHeader(16, 2) + StoredBlock(area8) + std::string("Z  \0", 4) + Le32Bytes(16) + Le32Bytes(40000);
  std::string claimsTooMuch = DipHeader(0, 2) + StoredBlock(HeaderArea(30000, 30000, 24));
  std::string badFirstByte = goodDip;
  badFirstByte[32] = 'Y';
  std::string bmpHugeHeader = goodBmp;
  Put32(bmpHugeHeader, 14, 5000);
  std::string bmpDepth7 = goodBmp;
  bmpDepth7[14 + 14] = 7;
  std::string bmpShortPixels = goodBmp.substr(0, goodBmp.size() - 1);
  std::string bmpShortColours = goodBmp.substr(0, 14 + 40 + 100);
  std::string bmpHugeImage = goodBmp;
  Put32(bmpHugeImage, 14 + 4, 50000);  // width beyond the file's pixels
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"good dip", goodDip, 0},
      {"good bmp", goodBmp, 0},
      {"zdx", "ZDX" + std::string(40, '\0'), -3},
      {"empty", "", -3},
      {"short block header", goodDip.substr(0, 40), -1002},
      {"first byte", badFirstByte, -1002},
      {"short stored data", goodDip.substr(0, goodDip.size() - 3), -1002},
      {"packed data corrupt", packedBad, -1003},
      {"header block too large", bigHeader0, -1002},
      {"pixel block overrun", pixelOverrun, -1002},
      {"packed length too large", packedHuge, -1002},
      {"claims more than the file holds", claimsTooMuch, -1002},
      {"claims 300 MB in a tiny file", DipHeader(0, 2) + StoredBlock(HeaderArea(10000, 10000, 24)), -1002},
      {"pixel blocks missing", DipHeader(16, 1) + StoredBlock(area8), -1002},
      {"pixels short of the image", DipHeader(16, 2) + StoredBlock(area8) + StoredBlock(pixels.substr(1)), -1002},
      {"zero blocks", DipHeader(16, 0), -1002},
      {"bmp header size", bmpHugeHeader, -3},
      {"bmp depth", bmpDepth7, -3},
      {"bmp short pixels", bmpShortPixels, -3},
      {"bmp short colours", bmpShortColours, -3},
      {"bmp image beyond file", bmpHugeImage, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path("case.bin");
    WriteAll(path, c.bytes);
    int code = 12345;
    HBITMAP bm = roImageReadFile(path.c_str(), &code);
    if (c.code == 0) {
      EXPECT_NE(bm, nullptr);
      EXPECT_EQ(code, 12345);  // untouched on success
      DeleteObject(bm);
    } else {
      EXPECT_EQ(bm, nullptr);
      EXPECT_EQ(code, c.code);
    }
    CRoDIB dib;
    const int r = dib.LoadFromFile(path.c_str(), nullptr);
    EXPECT_EQ(r, c.code);
    if (c.code != 0) {
      EXPECT_EQ(dib.GetPixelBits(), nullptr);
      EXPECT_EQ(dib.GetBitmapHandle(), nullptr);
    }
  }
  int code = 0;
  EXPECT_EQ(roImageReadFile(dir.Path("missing.dip").c_str(), &code), nullptr);
  EXPECT_EQ(code, -2);
}

// The 1064-byte header area with guard bytes behind it, as the readers' callers
// hold it: whatever a reader writes past the area shows in the guard.
struct GuardedArea {
  CRoDIB::HeaderArea area;
  BYTE guard[256];
};

// Colour tables and masks at and beyond what the 1024-byte colour area holds,
// for each header form: what fits is read (or refused only because no section
// can be made of it), what does not fit is refused as a damaged file, and no
// reader writes past the area.
TEST_F(RasterFile, BmpColourEntriesFitTheColourArea) {
  const struct Case {
    const char* name;
    BmpForm form;
    int code;  // roImageReadFile's; LoadFromFile answers 1001 for -1001
  } cases[] = {
      // The table of each depth up to the full 8-bit one, at the limit of the area.
      {"1 bit, 2 entries", {40, 1, BI_RGB, 2}, 0},
      {"4 bits, 16 entries", {40, 4, BI_RGB, 16}, 0},
      {"8 bits, 256 entries", {40, 8, BI_RGB, 256}, 0},
      {"8 bits, 124-byte header, 256 entries", {124, 8, BI_RGB, 256}, 0},
      {"8 bits, 64-byte OS/2 header, 256 entries", {64, 8, BI_RGB, 256}, 0},
      {"8 bits, largest header read", {1024, 8, BI_RGB, 256}, 0},
      {"8 bits, header one byte beyond", {1025, 8, BI_RGB, 256}, -3},
      // Colours-used is not consulted: the table of the depth is read.
      {"8 bits, colours used 1000", {40, 8, BI_RGB, 256, 1000}, 0},
      {"4 bits, colours used 300", {40, 4, BI_RGB, 16, 300}, 0},
      {"24 bits, colours used 300", {40, 24, BI_RGB, 0, 300}, 0},
      {"16 bits", {40, 16, BI_RGB, 0}, 0},
      {"32 bits", {40, 32, BI_RGB, 0}, 0},
      // Bit fields: three masks after a 40-byte header, inside larger ones.
      {"16 bits, bit fields", {40, 16, BI_BITFIELDS, 3}, 0},
      {"32 bits, bit fields", {40, 32, BI_BITFIELDS, 3}, 0},
      {"16 bits, bit fields in a 108-byte header", {108, 16, BI_BITFIELDS, 0}, 0},
      {"32 bits, bit fields in a 124-byte header", {124, 32, BI_BITFIELDS, 0}, 0},
      {"24 bits, bit fields", {40, 24, BI_BITFIELDS, 3}, -1001},
      {"1 bit, bit fields", {40, 1, BI_BITFIELDS, 5}, -1001},
      {"4 bits, bit fields", {40, 4, BI_BITFIELDS, 19}, -1001},
      {"4 bits, bit fields in a 124-byte header", {124, 4, BI_BITFIELDS, 16}, -1001},
      // Masks over a full 8-bit table do not fit the area.
      {"8 bits, bit fields: 259 entries", {40, 8, BI_BITFIELDS, 259}, -3},
      {"8 bits, bit fields in a 108-byte header: 12 + 1024 bytes", {108, 8, BI_BITFIELDS, 256}, -3},
      {"8 bits, bit fields in a 124-byte header: 12 + 1024 bytes", {124, 8, BI_BITFIELDS, 256}, -3},
      // Run-length images read their table; no section is made of them.
      {"8 bits, run lengths", {40, 8, BI_RLE8, 256}, -1001},
      {"4 bits, run lengths", {40, 4, BI_RLE4, 16}, -1001},
      // Headers shorter than the 40-byte one.
      {"OS/2 core header", {12, 8, BI_RGB, 256}, -3},
      {"16-byte OS/2 header", {16, 8, BI_RGB, 256}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Bmp(c.form);
    const std::string path = dir.Path("limits.bmp");
    WriteAll(path, bytes);
    GuardedArea held;
    std::memset(&held, 0xA5, sizeof held);
    HBITMAP bm = nullptr;
    BYTE* bits = nullptr;
    EXPECT_EQ(roReadDibFile(path.c_str(), &held.area, &bm, &bits), c.code);
    EXPECT_EQ(std::count(std::begin(held.guard), std::end(held.guard), BYTE(0xA5)), long(sizeof held.guard));
    EXPECT_EQ(bm != nullptr, c.code == 0);
    if (bm) DeleteObject(bm);

    int code = 12345;
    bm = roImageReadFile(path.c_str(), &code);
    EXPECT_EQ(bm != nullptr, c.code == 0);
    EXPECT_EQ(code, c.code == 0 ? 12345 : c.code);
    if (bm) DeleteObject(bm);

    CRoDIB dib;
    EXPECT_EQ(dib.LoadFromFile(path.c_str(), nullptr), c.code == -1001 ? 1001 : c.code);
    if (c.code != 0) {
      EXPECT_EQ(dib.GetBitmapHandle(), nullptr);
      EXPECT_EQ(dib.GetPixelBits(), nullptr);
      continue;
    }
    ASSERT_NE(dib.GetPixelBits(), nullptr);
    EXPECT_EQ(dib.GetBitCount(), c.form.depth);
    EXPECT_EQ(dib.GetBitmapInfoHeader()->biSize, 40u);
    // The entries went to their places in the area.
    if (c.form.depth <= 8) {
      const uint32_t last = (1u << c.form.depth) - 1;
      const RGBQUAD want = EntryOf(last);
      EXPECT_EQ(std::memcmp(&dib.GetColors()[last], &want, 4), 0);
    } else if (c.form.compression == BI_BITFIELDS) {
      for (int m = 0; m < 3; ++m) {
        uint32_t mask = 0;
        std::memcpy(&mask, &dib.GetColors()[m], 4);
        EXPECT_EQ(mask, MaskOf(c.form.depth, m));
      }
    }
  }
}

// One DIP block packed with zlib, its data padded with zero bytes to padTo.
std::string PackedBlock(const std::string& content, uint32_t raw, size_t padTo = 0) {
  std::vector<unsigned char> out(content.size() + 64);
  uint32_t n = uint32_t(out.size());
  EXPECT_EQ(zLib_compress(out.data(), &n, reinterpret_cast<const unsigned char*>(content.data()),
                          uint32_t(content.size())),
            0);
  std::string data(reinterpret_cast<const char*>(out.data()), n);
  if (data.size() < padTo) data.resize(padTo, '\0');
  return std::string("Z  \0", 4) + Le32Bytes(raw) + Le32Bytes(uint32_t(data.size())) + data;
}

// DIP blocks at and beyond the areas they fill: the 1064-byte header area,
// the 33456-byte packed buffer and the pixels still free. What does not fit is
// refused, and nothing is written past the header area.
TEST_F(RasterFile, DipBlocksFitTheirAreas) {
  const std::string pixels(16, '\x22');
  const std::string area8 = HeaderArea(8, 2, 8);
  const std::string head = DipHeader(16, 2);
  std::string bitFields8 = area8;
  Put32(bitFields8, 16, BI_BITFIELDS);
  const struct Case {
    const char* name;
    std::string bytes;
    int code;  // roReadDibFile's: 1 no section for the header
  } cases[] = {
      {"stored header block of 1064 bytes", head + StoredBlock(area8) + StoredBlock(pixels), 0},
      {"stored header block of 40 bytes", head + StoredBlock(area8.substr(0, 40)) + StoredBlock(pixels), 0},
      {"stored header block of 39 bytes", head + StoredBlock(area8.substr(0, 39)) + StoredBlock(pixels), -1002},
      {"stored header block of 1065 bytes", head + StoredBlock(area8 + '\0') + StoredBlock(pixels), -1002},
      {"packed header block", head + PackedBlock(area8, 1064) + StoredBlock(pixels), 0},
      {"packed header block claiming 1065 bytes", head + PackedBlock(area8 + '\0', 1065) + StoredBlock(pixels),
       -1002},
      {"packed header block inflating past the area",
       head + PackedBlock(area8 + std::string(400, '\x7F'), 1064) + StoredBlock(pixels), -1003},
      {"pixel block packed in 33456 bytes", head + StoredBlock(area8) + PackedBlock(pixels, 16, 33456), 0},
      {"pixel block packed in 33457 bytes", head + StoredBlock(area8) + PackedBlock(pixels, 16, 33457), -1002},
      {"packed pixel block inflating past the pixels",
       head + StoredBlock(area8) + PackedBlock(pixels + "x", 16), -1003},
      {"8 bits with bit fields", head + StoredBlock(bitFields8) + StoredBlock(pixels), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path("limits.dip");
    WriteAll(path, c.bytes);
    GuardedArea held;
    std::memset(&held, 0xA5, sizeof held);
    HBITMAP bm = nullptr;
    BYTE* bits = nullptr;
    EXPECT_EQ(roReadDibFile(path.c_str(), &held.area, &bm, &bits), c.code);
    EXPECT_EQ(std::count(std::begin(held.guard), std::end(held.guard), BYTE(0xA5)), long(sizeof held.guard));
    EXPECT_EQ(bm != nullptr, c.code == 0);
    if (bm) DeleteObject(bm);

    int code = 12345;
    bm = roImageReadFile(path.c_str(), &code);
    EXPECT_EQ(bm != nullptr, c.code == 0);
    EXPECT_EQ(code, c.code == 0 || c.code == 1 ? 12345 : c.code);
    if (bm) DeleteObject(bm);

    CRoDIB dib;
    EXPECT_EQ(dib.LoadFromFile(path.c_str(), nullptr), c.code == 1 ? 0 : c.code);
    EXPECT_EQ(dib.GetPixelBits() != nullptr, c.code == 0);
    if (c.code == 0) EXPECT_EQ(std::memcmp(dib.GetPixelBits(), pixels.data(), pixels.size()), 0);
  }
}

// The 8-bit bitmap with bit fields that claimed 259 entries of the 256-entry
// area: 14 + 40 header bytes, 1036 colour bytes and 4 pixel bytes.
TEST_F(RasterFile, EightBitBitFieldsBitmapIsRefused) {
  const std::string bytes = Bmp({40, 8, BI_BITFIELDS, 259});
  ASSERT_EQ(bytes.size(), 14u + 40 + 1036 + 4);
  ASSERT_EQ(Le32(bytes, 10), 54u + 1036);
  const std::string path = dir.Path("bitfields8.bmp");
  WriteAll(path, bytes);
  int code = 0;
  EXPECT_EQ(roImageReadFile(path.c_str(), &code), nullptr);
  EXPECT_EQ(code, -3);
  CRoDIB dib;
  EXPECT_EQ(dib.LoadFromFile(path.c_str(), nullptr), -3);
  EXPECT_EQ(dib.GetBitmapHandle(), nullptr);
  // A picture that names the file gets no image either.
  int info[4] = {};
  EXPECT_EQ(roImageLoad(path.c_str(), info), nullptr);
  EXPECT_EQ(info[3], -3);
}

TEST_F(RasterFile, WritersRefuseWhatTheyCannotWrite) {
  CRoDIB empty;
  EXPECT_EQ(empty.SaveToFile("DIP", dir.Path("x.dip").c_str(), nullptr), -1);
  EXPECT_EQ(roImageWriteFile(nullptr, dir.Path("x.dip").c_str()), -1);
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(1, 3, 3, 0), 0);
  EXPECT_EQ(dib.SaveToFile("DIP", dir.Path("no/such/folder.dip").c_str(), nullptr), -2);
}

}  // namespace
