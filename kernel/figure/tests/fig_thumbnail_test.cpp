// Tests kernel/figure/RoFigThumbnail.cpp.
// Drawing thumbnails: the block made into a drawing, read back from the
// figure, a saved file and a stream, fitted bitmaps, and damaged blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/roDValue.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigThumbnail.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "ole/olestream.h"

namespace fig_thumbnail_test {

using brask_test::ScratchDir;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32(const std::string& b, size_t off) {
  uint32_t v = 0;
  memcpy(&v, b.data() + off, 4);
  return v;
}
void PutU32(std::string& b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }

COLORREF PixelOf(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

SIZE SizeOf(HBITMAP bm) {
  BITMAP b{};
  GetObjectA(bm, sizeof b, &b);
  return SIZE{b.bmWidth, b.bmHeight};
}

// Default sizes restored after every test.
class ThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(zLib_canuse(), 1);
    memcpy(saved, CRoFigThumbnail::m_arDefThumbSize, sizeof saved);
  }
  void TearDown() override { memcpy(CRoFigThumbnail::m_arDefThumbSize, saved, sizeof saved); }

  static void SetArea(CRoFig& fig, double w, double h) {
    DRect r{0, 0, w, h};
    fig.GetFigInt()->SetArea(&r, 0);
  }
  static void SetBackground(CRoFig& fig, COLORREF c) {
    auto info = std::make_unique<ColorInfo>();
    fig.GetFigInt()->GetColorInfo(info.get());
    info->systemPen[0].color = 7;
    info->palette[7] = c;
    fig.GetFigInt()->SetColorInfo(info.get());
  }
  // Saves a figure with the default thumbnails; returns the file's bytes.
  std::string SavedWithThumbnails(const std::string& name, int count = 0, SIZE* sizes = nullptr) {
    CRoFig fig;
    SetArea(fig, 200, 100);
    SetBackground(fig, RGB(255, 255, 255));
    CRoFigThumbnail thumbs(&fig);
    EXPECT_GT(thumbs.MakeThumbNailBlock(count, sizes), 0);
    EXPECT_EQ(fig.Save(dir.Path(name).c_str(), 0, nullptr), 1);
    return Slurp(dir.Path(name));
  }

  ScratchDir dir{"thumbnail"};
  int saved[CRoFigThumbnail::MAX_THUMBNAILS + 1];
};

TEST_F(ThumbnailTest, DefaultSizesFollowTheDrawingsProportionsAndBackground) {
  CRoFig fig;
  SetArea(fig, 200, 100);
  SetBackground(fig, RGB(10, 200, 30));
  CRoFigThumbnail thumbs(&fig);
  ASSERT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 6);
  _tFigThumbnailRec* recs = nullptr;
  ASSERT_EQ(thumbs.GetThumbNailBlock(&recs), 6);
  const int want[6][2] = {{48, 24}, {96, 48}, {128, 64}, {192, 96}, {256, 128}, {512, 256}};
  uint32_t expectOffset = 20 + 24 * 6;
  for (int i = 0; i < 6; ++i) {
    _tFigThumbnailRec r;
    memcpy(&r, &recs[i], sizeof r);
    EXPECT_EQ(r.width, want[i][0]);
    EXPECT_EQ(r.height, want[i][1]);
    EXPECT_EQ(r.bitCount, 24);
    EXPECT_EQ(r.offset, expectOffset);
    expectOffset += r.length + 8;
  }
  CRoExtraData* entry = fig.GetExtraDataCtrl()->GetData("FigTumbNail");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetSize(), expectOffset);
  EXPECT_TRUE(entry->IsNoCompressOnSave());

  HBITMAP bm = thumbs.GetThumbNailBitmap(1);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(SizeOf(bm).cx, 96);
  EXPECT_EQ(SizeOf(bm).cy, 48);
  // Inside the drawing's frame (drawn on its edge) the background shows.
  EXPECT_EQ(PixelOf(bm, 48, 24), RGB(10, 200, 30));
  EXPECT_EQ(PixelOf(bm, 80, 10), RGB(10, 200, 30));
  DeleteObject(bm);
  EXPECT_EQ(thumbs.GetThumbNailBitmap(6), nullptr);
  EXPECT_EQ(thumbs.GetThumbNailBitmap(-1), nullptr);
}

// The drawing itself is drawn into its thumbnails: a red diagonal of the
// drawing's area crosses the largest one.
TEST_F(ThumbnailTest, RecordsAreDrawnIntoTheThumbnails) {
  CRoFig fig;
  SetArea(fig, 200, 100);
  SetBackground(fig, RGB(255, 255, 255));
  auto info = std::make_unique<ColorInfo>();
  fig.GetFigInt()->GetColorInfo(info.get());
  info->palette[3] = RGB(255, 0, 0);
  fig.GetFigInt()->SetColorInfo(info.get());
  if (fig.GetLayerCtrl()->GetLayer(1) == nullptr) {
    CRoLayer layer;
    layer.SetName("Thumb");
    fig.GetLayerCtrl()->Add(layer, 1);
  }
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  ASSERT_NE(dtb, nullptr);
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  rec.layer = 1;
  rec.etype = DTB_ETYPE_LINE;
  rec.kind.line.attr = LinAttr{1, 4, 0, 0, 0, 0};  // colour number 4: palette entry 3
  rec.kind.line.line = DtLine{{0, 0}, {200, 100}};
  ASSERT_EQ(dtb->SetRecord(1, &rec), 1);
  roDtbRecordTerm(&rec);

  CRoFigThumbnail thumbs(&fig);
  ASSERT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 6);
  HBITMAP bm = thumbs.GetThumbNailBitmap(5);
  ASSERT_NE(bm, nullptr);
  ASSERT_EQ(SizeOf(bm).cx, 512);
  int ink = 0;
  for (int x = 100; x < 412; x += 4) {
    const int y = 256 - 1 - x / 2;
    for (int dy = -3; dy <= 3; ++dy)
      if (PixelOf(bm, x, y + dy) != RGB(255, 255, 255)) {
        ++ink;
        break;
      }
  }
  EXPECT_GT(ink, 70);  // of 78 columns looked at
  EXPECT_EQ(PixelOf(bm, 400, 40), RGB(255, 255, 255));  // away from the line
  DeleteObject(bm);
}

TEST_F(ThumbnailTest, RemovalAndRefusals) {
  CRoFigThumbnail none;
  EXPECT_EQ(none.MakeThumbNailBlock(0, nullptr), CRoFigThumbnail::ERR_NO_FIGURE);
  EXPECT_EQ(none.DeleteAllThumbnail(), 0);
  EXPECT_EQ(none.GetThumbNailBlock(nullptr), -1);

  CRoFig fig;
  SetArea(fig, 100, 300);
  CRoFigThumbnail thumbs(&fig);
  ASSERT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 6);
  _tFigThumbnailRec* recs = nullptr;
  thumbs.GetThumbNailBlock(&recs);
  EXPECT_EQ(recs[0].width, 16);  // a higher drawing: height s, width s * W / H
  EXPECT_EQ(recs[0].height, 48);
  EXPECT_EQ(thumbs.MakeThumbNailBlock(-1, nullptr), 0);
  EXPECT_EQ(fig.GetExtraDataCtrl()->GetData("FigTumbNail"), nullptr);
  ASSERT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 6);
  SIZE minus{-1, 10};
  EXPECT_EQ(thumbs.MakeThumbNailBlock(1, &minus), 0);
  EXPECT_EQ(fig.GetExtraDataCtrl()->GetData("FigTumbNail"), nullptr);
  EXPECT_EQ(thumbs.DeleteAllThumbnail(), 0);

  // Making stops at the first size that is not positive or does not fit a record.
  SIZE sizes[3] = {{10, 10}, {0, 5}, {20, 20}};
  EXPECT_EQ(thumbs.MakeThumbNailBlock(3, sizes), 1);
  SIZE huge[1] = {{40000, 10}};
  EXPECT_EQ(thumbs.MakeThumbNailBlock(1, huge), 0);
  EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), 0);
}

TEST_F(ThumbnailTest, DrawingWithoutAreaGetsAnEmptyBlock) {
  for (auto wh : {std::pair{0.0, 100.0}, std::pair{100.0, 0.0}, std::pair{0.0, 0.0}}) {
    CRoFig fig;
    SetArea(fig, wh.first, wh.second);
    CRoFigThumbnail thumbs(&fig);
    EXPECT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 0);
    EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), 0);
    EXPECT_EQ(fig.GetExtraDataCtrl()->GetData("FigTumbNail")->GetSize(), 20u);
  }
}

TEST_F(ThumbnailTest, DefaultSizeListIsSortedWithoutDuplicates) {
  int in[5] = {64, 32, 64, 0, -5};
  EXPECT_EQ(CRoFigThumbnail::SetDefaultSize(5, in), 1);
  const int* list = CRoFigThumbnail::pGetDefaultSize();
  EXPECT_EQ(list[0], 32);
  EXPECT_EQ(list[1], 64);
  EXPECT_EQ(list[2], -1);
  EXPECT_EQ(CRoFigThumbnail::SetDefaultSize(0, in), 1);
  EXPECT_EQ(list[0], -1);
  // An empty list makes no thumbnails and removes old ones.
  CRoFig fig;
  SetArea(fig, 10, 10);
  CRoFigThumbnail thumbs(&fig);
  EXPECT_EQ(thumbs.MakeThumbNailBlock(0, nullptr), 0);
  int many[25];
  for (int i = 0; i < 25; ++i) many[i] = 100 - i;
  CRoFigThumbnail::SetDefaultSize(25, many);
  EXPECT_EQ(list[0], 81);  // only the first 20 values are taken
  EXPECT_EQ(list[19], 100);
  EXPECT_EQ(list[20], -1);
}

TEST_F(ThumbnailTest, ReadFromFileAndStreamAndFitted) {
  const std::string bytes = SavedWithThumbnails("a.zpw");
  CRoFigThumbnail file;
  ASSERT_EQ(file.OpenForFileRead(dir.Path("a.zpw").c_str()), 1);
  EXPECT_EQ(file.GetThumbNailBlock(nullptr), 6);
  int index = 99;
  HBITMAP fitted = file.GetThumbNailBitmap(100, 100, RGB(1, 2, 3), &index, 0);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(index, 1);  // 96 x 48 is within 110 x 110
  EXPECT_EQ(SizeOf(fitted).cx, 100);
  EXPECT_EQ(SizeOf(fitted).cy, 100);
  // 96 x 48 widened to 100 x 50, centred: bands of the fill colour above and below.
  EXPECT_EQ(PixelOf(fitted, 50, 10), RGB(1, 2, 3));
  EXPECT_EQ(PixelOf(fitted, 50, 50), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(fitted, 50, 90), RGB(1, 2, 3));
  DeleteObject(fitted);
  fitted = file.GetThumbNailBitmap(40, -1, CRoFigThumbnail::STORED_COLOR, &index, 0);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(index, 0);  // nothing fits 44: the first one, shrunk
  EXPECT_EQ(SizeOf(fitted).cy, 40);
  EXPECT_EQ(PixelOf(fitted, 20, 2), RGB(0, 0, 0));  // the stored colour is 0
  DeleteObject(fitted);
  EXPECT_EQ(file.GetThumbNailBitmap(0, 10, 0, &index, 0), nullptr);
  EXPECT_EQ(index, -1);

  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
  ASSERT_NE(stream, nullptr);
  CRoFigThumbnail fromStream;
  EXPECT_EQ(fromStream.OpenForStreamRead(stream), 1);
  EXPECT_EQ(fromStream.GetThumbNailBlock(nullptr), 6);
  HBITMAP bm = fromStream.GetThumbNailBitmap(5);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(SizeOf(bm).cx, 512);
  DeleteObject(bm);
  stream->Release();
  EXPECT_EQ(fromStream.Close(), 0);
  EXPECT_EQ(fromStream.GetThumbNailBlock(nullptr), -1);
}

TEST_F(ThumbnailTest, TwentyThumbnailsAreReadLikeAnyOther) {
  SIZE sizes[20];
  for (int i = 0; i < 20; ++i) sizes[i] = SIZE{8 + i, 4 + i};
  SavedWithThumbnails("twenty.zpw", 20, sizes);
  CRoFigThumbnail file;
  ASSERT_EQ(file.OpenForFileRead(dir.Path("twenty.zpw").c_str()), 1);
  _tFigThumbnailRec* recs = nullptr;
  ASSERT_EQ(file.GetThumbNailBlock(&recs), 20);
  EXPECT_EQ(recs[19].width, 27);
  HBITMAP bm = file.GetThumbNailBitmap(19);
  ASSERT_NE(bm, nullptr);
  DeleteObject(bm);
}

// Changes made to a saved file and whether its thumbnails are still found.
TEST_F(ThumbnailTest, FileHeaderAndPositionChecks) {
  const std::string good = SavedWithThumbnails("base.zpw");
  const uint32_t pos = U32(good, 2542);
  ASSERT_GE(pos, 2558u + 10);
  struct Case {
    const char* what;
    void (*change)(std::string&, uint32_t);
    int read;
  } cases[] = {
      {"unchanged", [](std::string&, uint32_t) {}, 1},
      {"block 10 bytes after the recorded position", [](std::string& b, uint32_t p) { PutU32(b, 2542, p - 10); }, 1},
      {"no block position", [](std::string& b, uint32_t) { PutU32(b, 2542, 0); }, 0},
      {"position inside the header", [](std::string& b, uint32_t) { PutU32(b, 2542, 2557); }, 0},
      {"position past the end", [](std::string& b, uint32_t) { PutU32(b, 2542, 0x7FFFFFF0); }, 0},
      {"older version", [](std::string& b, uint32_t) { PutU32(b, 27, 0x01360000); }, 0},
      {"version with a low half", [](std::string& b, uint32_t) { PutU32(b, 27, 0x02260001); }, 0},
      {"not a drawing", [](std::string& b, uint32_t) { b[5] = 'X'; }, 0},
      {"nonzero head", [](std::string& b, uint32_t) { b[0] = 1; }, 0},
      {"truncated inside the block", [](std::string& b, uint32_t p) { b.resize(p + 300); }, 0},
      {"truncated inside the header", [](std::string& b, uint32_t) { b.resize(20); }, 0},
  };
  for (const Case& c : cases) {
    std::string b = good;
    c.change(b, pos);
    Spill(dir.Path("case.zpw"), b);
    CRoFigThumbnail t;
    EXPECT_EQ(t.OpenForFileRead(dir.Path("case.zpw").c_str()), c.read) << c.what;
    EXPECT_EQ(t.GetThumbNailBlock(nullptr), c.read ? 6 : -1) << c.what;
  }
  CRoFigThumbnail t;
  EXPECT_EQ(t.OpenForFileRead(dir.Path("missing.zpw").c_str()), 0);
  EXPECT_EQ(t.OpenForFileRead(nullptr), 0);
}

// A block with one 4 x 2 thumbnail of known pixels (red left half, blue right).
std::string HandMadeBlock(std::vector<uint8_t>* pixelsOut = nullptr) {
  std::vector<uint8_t> pixels(12 * 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &pixels[y * 12 + x * 3];
      p[0] = x < 2 ? 0 : 255;  // blue
      p[1] = 0;
      p[2] = x < 2 ? 255 : 0;  // red
    }
  std::vector<uint8_t> packed(200);
  uint32_t packedLen = 200;
  EXPECT_EQ(zLib_compress(packed.data(), &packedLen, pixels.data(), uint32_t(pixels.size())), 0);
  std::string b(20 + 24 + 4 + packedLen + 4, '\0');
  memcpy(b.data(), "THUMBNAIL", 9);
  uint16_t v = 100, n = 1;
  memcpy(b.data() + 12, &v, 2);
  memcpy(b.data() + 14, &n, 2);
  _tFigThumbnailRec r{};
  r.width = 4;
  r.height = 2;
  r.bitCount = 24;
  r.offset = 44;
  r.length = packedLen;
  memcpy(b.data() + 20, &r, sizeof r);
  memcpy(b.data() + 44, "ZCmp", 4);
  memcpy(b.data() + 48, packed.data(), packedLen);
  if (pixelsOut) *pixelsOut = pixels;
  return b;
}

void PutBlock(CRoFig& fig, const std::string& block) {
  CRoExtraData* e = fig.GetExtraDataCtrl()->GetDataEx("FigTumbNail");
  ASSERT_EQ(e->SetSize(DWORD(block.size())), 1);
  memcpy(e->GetBasePtr(), block.data(), block.size());
}

TEST_F(ThumbnailTest, StoredPixelsComeBackAndAreFittedCentred) {
  CRoFig fig;
  PutBlock(fig, HandMadeBlock());
  CRoFigThumbnail t(&fig);
  HBITMAP bm = t.GetThumbNailBitmap(0);
  ASSERT_NE(bm, nullptr);
  // Rows are stored bottom-up; both rows are alike.
  EXPECT_EQ(PixelOf(bm, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(bm, 3, 1), RGB(0, 0, 255));
  DeleteObject(bm);
  int index = -5;
  HBITMAP fitted = t.GetThumbNailBitmap(8, 8, RGB(0, 255, 0), &index, 0);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(index, 0);
  // 4 x 2 becomes 8 x 4 at top 2: green bands above and below.
  EXPECT_EQ(PixelOf(fitted, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(fitted, 1, 3), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(fitted, 6, 4), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(fitted, 6, 7), RGB(0, 255, 0));
  DeleteObject(fitted);
}

// Damaged records are refused before anything is sized from them.
TEST_F(ThumbnailTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    void (*change)(std::string&);
    bool block;  // the block itself is still accepted
  } cases[] = {
      {"negative width", [](std::string& b) { int16_t w = -4; memcpy(b.data() + 20, &w, 2); }, true},
      {"negative height", [](std::string& b) { int16_t h = -32768; memcpy(b.data() + 22, &h, 2); }, true},
      {"eight bits without colours", [](std::string& b) { int16_t c = 8; memcpy(b.data() + 24, &c, 2); }, true},
      {"item beyond the block", [](std::string& b) { PutU32(b, 28, 0xFFFFFFF0u); }, true},
      {"length beyond the block", [](std::string& b) { PutU32(b, 32, 0xFFFFFFFFu); }, true},
      {"no item marker", [](std::string& b) { b[44] = 'X'; }, true},
      {"damaged pixels", [](std::string& b) { b[50] ^= 0x55; b[51] ^= 0x55; }, true},
      {"huge claim", [](std::string& b) { int16_t w = 32767; memcpy(b.data() + 20, &w, 2); memcpy(b.data() + 22, &w, 2); }, true},
      {"count beyond the block", [](std::string& b) { uint16_t n = 500; memcpy(b.data() + 14, &n, 2); }, false},
      {"no signature", [](std::string& b) { b[0] = 'X'; }, false},
      {"shorter than a head", [](std::string& b) { b.resize(12); }, false},
  };
  for (const Case& c : cases) {
    std::string block = HandMadeBlock();
    c.change(block);
    CRoFig fig;
    PutBlock(fig, block);
    CRoFigThumbnail t(&fig);
    EXPECT_EQ(t.GetThumbNailBlock(nullptr) >= 0, c.block) << c.what;
    EXPECT_EQ(t.GetThumbNailBitmap(0), nullptr) << c.what;
    int index = 3;
    EXPECT_EQ(t.GetThumbNailBitmap(10, 10, 0, &index, 0), nullptr) << c.what;
    EXPECT_EQ(index, -1) << c.what;
  }
}

// A file whose block claims items far beyond it is not read into memory.
TEST_F(ThumbnailTest, FileBlockWithHugeLengthsIsRefused) {
  std::string b = SavedWithThumbnails("huge.zpw");
  const uint32_t pos = U32(b, 2542);
  const size_t at = b.find("THUMBNAIL", pos);
  ASSERT_NE(at, std::string::npos);
  PutU32(b, at + 20 + 12, 0xFFFFFFF0u);  // first record's compressed length
  Spill(dir.Path("huge.zpw"), b);
  CRoFigThumbnail t;
  EXPECT_EQ(t.OpenForFileRead(dir.Path("huge.zpw").c_str()), 0);
  EXPECT_EQ(t.GetThumbNailBlock(nullptr), -1);
}

}  // namespace fig_thumbnail_test
