// Tests kernel/view/RoImageFile.cpp.
// Image files through the kernel and the codec libraries: classification,
// round trips per format and depth, options, TIFF pages and refusals.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "base/roZLib.h"
#include "base/roZLibBind.h"
#include "raster_test_util.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "win/winfile.h"

using brask_test::ScratchDir;
using raster_test::FillPattern;
using raster_test::SamePixels;

namespace {

class RasterCodec : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  ScratchDir dir{"codec"};
};

TEST_F(RasterCodec, ClassifiesNames) {
  struct Case {
    const char* name;
    int code, flags;
  } cases[] = {
      {"a.bmp", 10, 3},      {"A.BMP", 10, 3},          {"b.dib", 10, 1},        {"c.jpg", 20, 3},
      {"c.JPEG", 20, 3},     {"d.tif", 30, 3},          {"d.tiff!2", 30, 3},     {"e.png", 40, 3},
      {"f.dip", 91, 3},      {"g.gif", 0, 0},           {"noextension", 0, 0},   {"out.jpg!DPI=300", 20, 3},
      {"dir.v2/file", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int code = -1;
    EXPECT_EQ(roImageCanHandle(c.name, &code), c.flags);
    EXPECT_EQ(code, c.code);
  }
  // No name unloads the codecs; the next name binds them again.
  EXPECT_EQ(roImageCanHandle(nullptr, nullptr), 0);
  EXPECT_EQ(roImageCanHandle("again.png", nullptr), 3);
}

TEST_F(RasterCodec, DipWithoutZlib) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(8, 4, 4, 0), 0);
  ASSERT_EQ(roZLibBindFrom("/nonexistent/LibZLIB.dll"), 0);
  int code = -1;
  EXPECT_EQ(roImageCanHandle("x.dip", &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(roImageSave(dir.Path("x.dip").c_str(), dib.GetBitmapHandle(), nullptr), 900);
  // The bitmap object writes BMP instead, under the name it was given.
  EXPECT_EQ(dib.SaveToFile("DIP", dir.Path("y.dip").c_str(), nullptr), 0);
  std::ifstream f(dir.Path("y.dip"), std::ios::binary);
  char head[2] = {};
  f.read(head, 2);
  EXPECT_EQ(std::string(head, 2), "BM");
  roZLibRelease();
  EXPECT_EQ(zLib_canuse(), 1);
  EXPECT_EQ(roImageCanHandle("x.dip", nullptr), 3);
}

struct FormatCase {
  const char* ext;
  bool lossless;
};

TEST_F(RasterCodec, RoundTripsPerFormatAndDepth) {
  const FormatCase formats[] = {{"bmp", true}, {"dip", true}, {"png", true}, {"tif", true}, {"jpg", false}};
  for (const FormatCase& fmt : formats) {
    for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
      SCOPED_TRACE(std::string(fmt.ext) + " " + std::to_string(depth));
      CRoDIB dib;
      ASSERT_EQ(dib.CreateNewDIB(depth, 40, 24, 1), 0);
      FillPattern(dib);
      const std::string path = dir.Path("rt" + std::to_string(depth) + "." + fmt.ext);
      int save[2] = {-1, -1};
      ASSERT_EQ(roImageSave(path.c_str(), dib.GetBitmapHandle(), save), 0);
      EXPECT_EQ(save[1], 0);
      int load[4] = {-1, 0, -1, -1};
      HBITMAP bm = roImageLoad(path.c_str(), load);
      ASSERT_NE(bm, nullptr);
      EXPECT_EQ(load[0], save[0]);
      EXPECT_EQ(load[3], 0);
      CRoDIB back;
      ASSERT_EQ(back.AttachBitmap(bm, 0), 1);
      if (fmt.lossless && depth == 16 && std::string(fmt.ext) != "dip") {
        // Saved through a packed DIB without bit fields: 5-5-5, green loses its low bit.
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 40; ++x) {
            RGBQUAD p = back.GetPixel(x, y), q = dib.GetPixel(x, y);
            ASSERT_EQ(p.rgbRed, q.rgbRed);
            ASSERT_EQ(p.rgbGreen >> 3, q.rgbGreen >> 3);
            ASSERT_EQ(p.rgbBlue, q.rgbBlue);
          }
      } else if (fmt.lossless) {
        EXPECT_TRUE(SamePixels(back, dib));
      } else {
        EXPECT_EQ(back.GetWidth(), 40);
        EXPECT_EQ(back.GetHeight(), 24);
      }
      back.DestroyDIB();
      DeleteObject(bm);
    }
  }
}

TEST_F(RasterCodec, JpegKeepsSmoothPictures) {
  for (int depth : {8, 24, 32}) {
    SCOPED_TRACE(depth);
    CRoDIB dib;
    ASSERT_EQ(dib.CreateNewDIB(depth, 40, 24, 0), 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        const BYTE g = BYTE(x * 6);
        dib.sSetPixel(x, y, depth == 8 ? RGBQUAD{g, g, g, g} : RGBQUAD{BYTE(200 - y * 5), g, BYTE(y * 10), 0});
      }
    const std::string path = dir.Path("smooth.jpg");
    ASSERT_EQ(roImageSave(path.c_str(), dib.GetBitmapHandle(), nullptr), 0);
    HBITMAP bm = roImageLoad(path.c_str(), nullptr);
    ASSERT_NE(bm, nullptr);
    CRoDIB back;
    ASSERT_EQ(back.AttachBitmap(bm, 0), 1);
    // A grey picture stays grey (8 bits with a ramp).
    EXPECT_EQ(back.GetBitCount(), depth == 8 ? 8 : 24);
    long total = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        RGBQUAD p = back.GetPixel(x, y), q = dib.GetPixel(x, y);
        total += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) + std::abs(p.rgbBlue - q.rgbBlue);
      }
    // JPEG keeps the picture: the mean error per channel stays small.
    EXPECT_LT(double(total) / (40 * 24 * 3), 3.0);
    back.DestroyDIB();
    DeleteObject(bm);
  }
}

TEST_F(RasterCodec, OptionsInSaveNames) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(24, 8, 8, 0), 0);
  // "!" options: the file is written without them.
  ASSERT_EQ(roImageSave(dir.Path("o.png!DPI=300").c_str(), dib.GetBitmapHandle(), nullptr), 0);
  EXPECT_TRUE(std::ifstream(dir.Path("o.png")).good());
  // Character 0x01 splits even when a "!" comes earlier.
  const std::string odd = dir.Path("p!q.bmp") + "\x01,DPI=72";
  int info[2] = {};
  ASSERT_EQ(roImageSave(odd.c_str(), dib.GetBitmapHandle(), info), 0);
  EXPECT_EQ(info[0], 10);
  EXPECT_TRUE(std::ifstream(dir.Path("p!q.bmp")).good());
  // DIP names with options after a byte 0x01 (as the image output of drawings
  // gives them) are written as DIP under the name before it.
  {
    const std::string named = dir.Path("r.dip") + "\x01,DPI=300,PENWIDTHMODE=1";
    int dipInfo[2] = {-1, -1};
    ASSERT_EQ(roImageSave(named.c_str(), dib.GetBitmapHandle(), dipInfo), 0);
    EXPECT_EQ(dipInfo[0], 91);
    EXPECT_EQ(dipInfo[1], 0);
    std::ifstream f(dir.Path("r.dip"), std::ios::binary);
    char head[4] = {};
    f.read(head, 4);
    EXPECT_EQ(std::string(head, 4), "ZDIB");
    EXPECT_FALSE(std::filesystem::exists(named));
  }
  // The resolution reaches the packed DIB.
  HGLOBAL g = roImageDDBToDIB(dib.GetBitmapHandle(), 0, nullptr, 0xFFFFFFFFu, 300);
  ASSERT_NE(g, nullptr);
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(g));
  EXPECT_EQ(h->biXPelsPerMeter, 11811);
  EXPECT_EQ(h->biYPelsPerMeter, 11811);
  GlobalUnlock(g);
  GlobalFree(g);
  // Refusals.
  EXPECT_EQ(roImageSave(dir.Path("x.dib").c_str(), dib.GetBitmapHandle(), nullptr), 900);
  EXPECT_EQ(roImageSave(dir.Path("x.gif").c_str(), dib.GetBitmapHandle(), nullptr), 900);
  EXPECT_EQ(roImageSave(dir.Path("x.png").c_str(), nullptr, nullptr), 800);
  // A name beyond any path the platform has (with its options) is refused before anything is written.
  EXPECT_EQ(roImageSave((dir.Path("") + std::string(6000, 'n') + ".png").c_str(), dib.GetBitmapHandle(), nullptr),
            900);
  // A long path in deep folders is written whole.
  std::string deep = dir.Path("deep");
  while (deep.size() < 400) deep += "/" + std::string(100, 'd');
  std::filesystem::create_directories(deep);
  ASSERT_EQ(roImageSave((deep + "/long.bmp\x01,DPI=72").c_str(), dib.GetBitmapHandle(), nullptr), 0);
  EXPECT_TRUE(std::ifstream(deep + "/long.bmp").good());
  EXPECT_EQ(roImageDDBToDIB(dib.GetBitmapHandle(), BI_BITFIELDS, nullptr, 0, 0), nullptr);
  int load[4] = {};
  EXPECT_EQ(roImageLoad(dir.Path("x.gif").c_str(), load), nullptr);
  EXPECT_EQ(load[3], 900);
  EXPECT_EQ(roImageLoad(dir.Path("missing.png").c_str(), load), nullptr);
  EXPECT_NE(load[3], 0);
}

TEST_F(RasterCodec, PackedDibToTwentyFourBits) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(15, 3, 2, 0), 0);
  dib.sSetPixel(0, 0, RGBQUAD{0, 0, 255, 0});  // red 31
  HGLOBAL g = roImageDDBToDIB(dib.GetBitmapHandle(), 0, nullptr, 24, 0);
  ASSERT_NE(g, nullptr);
  auto* p = static_cast<BYTE*>(GlobalLock(g));
  EXPECT_EQ(reinterpret_cast<BITMAPINFOHEADER*>(p)->biBitCount, 24);
  // Top row first, red, green, blue, no padding.
  EXPECT_EQ(p[40], 255);
  EXPECT_EQ(p[41], 0);
  EXPECT_EQ(p[43], 255);
  GlobalUnlock(g);
  GlobalFree(g);
  BYTE r, gr, b;
  roExpand5To8(WORD(1 << 10 | 30 << 5 | 0), &r, &gr, &b);
  EXPECT_EQ(r, 16);
  EXPECT_EQ(gr, 248);
  EXPECT_EQ(b, 0);
}

// A TIFF file of several pages, page k filled with grey 40 * k.
void WritePages(const std::string& path, int pages) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(t, nullptr);
  for (int k = 1; k <= pages; ++k) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 5u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 3u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    uint8_t row[5];
    std::memset(row, 40 * k, 5);
    for (uint32_t y = 0; y < 3; ++y) TIFFWriteScanline(t, row, y, 0);
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
}

TEST_F(RasterCodec, TiffPagesAndPageCount) {
  const std::string path = dir.Path("pages.tif");
  WritePages(path, 3);
  for (int page : {0, 1, 2, 3}) {
    SCOPED_TRACE(page);
    int info[4] = {0, page, -1, -1};
    HBITMAP bm = roImageLoad(path.c_str(), info);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(info[2], 3);
    CRoDIB dib;
    ASSERT_EQ(dib.AttachBitmap(bm, 0), 1);
    EXPECT_EQ(dib.GetPixel(2, 1).rgbRed, 40 * std::max(page, 1));
    dib.DestroyDIB();
    DeleteObject(bm);
  }
  // A path with its own "!" keeps it, whatever page is asked for.
  int info[4] = {0, 1, -1, -1};
  HBITMAP bm = roImageLoad((path + "!3").c_str(), info);
  ASSERT_NE(bm, nullptr);
  CRoDIB dib;
  ASSERT_EQ(dib.AttachBitmap(bm, 0), 1);
  EXPECT_EQ(dib.GetPixel(0, 0).rgbRed, 120);
  dib.DestroyDIB();
  DeleteObject(bm);
  // A page beyond the file gives no bitmap.
  int beyond[4] = {0, 9, -1, -1};
  EXPECT_EQ(roImageLoad(path.c_str(), beyond), nullptr);
  EXPECT_NE(beyond[3], 0);
}

TEST_F(RasterCodec, BilevelTiffCompressions) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(1, 67, 31, 0), 0);
  FillPattern(dib);
  struct Case {
    const char* option;
    int compression;
  } cases[] = {{"", COMPRESSION_PACKBITS}, {",Compress=G3FAX", COMPRESSION_CCITTFAX3},
               {", Compress=G4FAX", COMPRESSION_CCITTFAX4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string path = dir.Path("scan.tif");
    ASSERT_EQ(roImageSave((path + "!DPI=400" + c.option).c_str(), dib.GetBitmapHandle(), nullptr), 0);
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t comp = 0;
    float res = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &res);
    TIFFClose(t);
    EXPECT_EQ(comp, c.compression);
    EXPECT_FLOAT_EQ(res, 400.0f);
    HBITMAP bm = roImageLoad(path.c_str(), nullptr);
    ASSERT_NE(bm, nullptr);
    CRoDIB back;
    ASSERT_EQ(back.AttachBitmap(bm, 0), 1);
    EXPECT_EQ(back.GetBitCount(), 1);
    EXPECT_TRUE(SamePixels(back, dib));
    back.DestroyDIB();
    DeleteObject(bm);
  }
}

TEST_F(RasterCodec, OtherPicturesThroughThePlatform) {
  // A 1 by 1 GIF whose only pixel is red.
  static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                      0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44,
                                      1, 0, 0x3B};
  const std::string path = dir.Path("red.gif");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
  HANDLE h = roLoadPicture(path.c_str());
  ASSERT_NE(h, nullptr);
  CRoDIB dib;
  ASSERT_EQ(dib.AttachBitmap(static_cast<HBITMAP>(h), 0), 1);
  RGBQUAD p = dib.GetPixel(0, 0);
  EXPECT_EQ(p.rgbRed, 255);
  EXPECT_EQ(p.rgbGreen, 0);
  dib.DestroyDIB();
  DeleteObject(h);
  EXPECT_EQ(roLoadPicture(dir.Path("none.gif").c_str()), nullptr);
}

// Metafiles come back as metafile handles, whatever their names say; a file
// that is no picture gives null.
TEST_F(RasterCodec, MetafilesAsMetafileHandles) {
  const RECT frame{0, 0, 1000, 1000};
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(rec, nullptr);
  MoveToEx(rec, 1, 1, nullptr);
  LineTo(rec, 30, 20);
  Rectangle(rec, 5, 5, 25, 15);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  const std::string emfPath = dir.Path("図面.emf");
  HENHMETAFILE written = CopyEnhMetaFileA(emf, emfPath.c_str());
  ASSERT_NE(written, nullptr);
  DeleteEnhMetaFile(written);
  const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  ASSERT_GT(size, 0u);
  std::string wmf(size, '\0');
  ASSERT_EQ(GetWinMetaFileBits(emf, size, reinterpret_cast<BYTE*>(wmf.data()), MM_ANISOTROPIC, nullptr), size);
  DeleteEnhMetaFile(emf);
  const std::string wmfPath = dir.Path("plan.wmf"), misnamed = dir.Path("plan.bmp"), text = dir.Path("note.emf");
  for (const std::string* p : {&wmfPath, &misnamed})
    std::ofstream(brask::OsPath(*p), std::ios::binary).write(wmf.data(), std::streamsize(wmf.size()));
  std::ofstream(text) << "no picture";
  const struct {
    const std::string* path;
    int type;
  } cases[] = {{&emfPath, OBJ_ENHMETAFILE}, {&wmfPath, OBJ_METAFILE}, {&misnamed, OBJ_METAFILE}, {&text, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.path);
    HANDLE h = roLoadPicture(c.path->c_str());
    if (c.type == 0) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetObjectType(h), c.type);
    if (c.type == OBJ_ENHMETAFILE)
      DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h));
    else
      DeleteMetaFile(static_cast<HMETAFILE>(h));
  }
}

}  // namespace
