// Tests platform/gdi/gdiemf.cpp.
// Metafile handles over EMF and WMF bytes: playing, copying, checking and translating.
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MetafileRecords.h"
#include "ScratchDir.h"
#include "gdi_test_util.h"

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace gdi_emf_test {

using metafile_records::CountInk;
using metafile_records::EmfWriter;
using metafile_records::Get32;
using metafile_records::Set32;
using metafile_records::UnmatchedInk;
using metafile_records::WmfWriter;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// A line, a filled triangle and a filled circle in a 100 x 80 picture.
std::string ShapesEmf(bool withText) {
  EmfWriter w(100, 80);
  w.Pen(0, 1, kRed);
  w.NullBrush();
  w.MoveTo(10, 10);
  w.LineTo(90, 10);
  w.Brush(kGreen);
  w.Polygon({10, 20, 40, 20, 25, 50});
  w.Ellipse(50, 30, 90, 70);
  if (withText) {
    w.Font(-16, u"IPAGothic");
    w.TextColour(kBlue);
    w.BkMode(1);
    w.Text(10, 56, u"AB");
  }
  return w.Bytes();
}

// The same shapes drawn straight on a DC.
void DrawShapes(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kGreen);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 90, 10);
  SelectObject(dc, brush);
  const POINT tri[3] = {{10, 20}, {40, 20}, {25, 50}};
  Polygon(dc, tri, 3);
  Ellipse(dc, 50, 30, 90, 70);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

HENHMETAFILE FromBytes(const std::string& b) {
  return SetEnhMetaFileBits(UINT(b.size()), reinterpret_cast<const BYTE*>(b.data()));
}

// Both renderings hold the same red and green ink, give or take a pixel.
void ExpectSameInk(const gdi_test::MemDC& played, const gdi_test::MemDC& drawn, int w, int h) {
  const auto a = played.Pixels(), b = drawn.Pixels();
  for (COLORREF ink : {kRed, kGreen}) {
    SCOPED_TRACE(ink);
    EXPECT_GT(CountInk(a.data(), w, h, ink), 50);
    EXPECT_LE(UnmatchedInk(a.data(), b.data(), w, h, ink, 1), CountInk(a.data(), w, h, ink) / 50);
    EXPECT_LE(UnmatchedInk(b.data(), a.data(), w, h, ink, 1), CountInk(b.data(), w, h, ink) / 50);
  }
}

// Text in a played metafile needs a GUI application.
QGuiApplication& GuiApp() {
  static int argc = 1;
  static char name[] = "gdi_emf_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

TEST(GdiEmf, PlayedShapesMatchTheShapesDrawnAndTextInksItsBox) {
  GuiApp();
  HENHMETAFILE emf = FromBytes(ShapesEmf(true));
  ASSERT_NE(emf, nullptr);
  gdi_test::MemDC played(120, 100), drawn(120, 100);
  const RECT frame{0, 0, 99, 79};
  ASSERT_TRUE(PlayEnhMetaFile(played, emf, &frame));
  DrawShapes(drawn);
  ExpectSameInk(played, drawn, 120, 100);
  // The text lands right of x = 10 and around its reference point.
  const auto px = played.Pixels();
  int inBox = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x)
      if (px[size_t(y) * 120 + size_t(x)] == kBlue) (x >= 9 && x < 50 && y >= 50 && y < 80 ? inBox : outside)++;
  EXPECT_GT(inBox, 20);
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
}

TEST(GdiEmf, PlayingFollowsTheRectangleAndTheWorldTransform) {
  HENHMETAFILE emf = FromBytes(ShapesEmf(false));
  ASSERT_NE(emf, nullptr);
  // Half size into (20,20)-(69.5,59.5) through the world transform and a frame twice as large.
  gdi_test::MemDC played(120, 100), drawn(120, 100);
  SetGraphicsMode(played, GM_ADVANCED);
  const XFORM half{0.5f, 0, 0, 0.5f, 20, 20};
  ASSERT_TRUE(SetWorldTransform(played, &half));
  const RECT frame{0, 0, 198, 158};
  ASSERT_TRUE(PlayEnhMetaFile(played, emf, &frame));
  SetGraphicsMode(drawn, GM_ADVANCED);
  const XFORM same{1, 0, 0, 1, 20, 20};
  ASSERT_TRUE(SetWorldTransform(drawn, &same));
  DrawShapes(drawn);
  ExpectSameInk(played, drawn, 120, 100);

  // A quarter turn: the top line becomes a column.
  gdi_test::MemDC turned(120, 120);
  SetGraphicsMode(turned, GM_ADVANCED);
  const XFORM quarter{0, 1, -1, 0, 100, 0};
  ASSERT_TRUE(SetWorldTransform(turned, &quarter));
  const RECT unit{0, 0, 99, 79};
  ASSERT_TRUE(PlayEnhMetaFile(turned, emf, &unit));
  const auto px = turned.Pixels();
  int column = 0;
  for (int y = 0; y < 120; ++y) column += px[size_t(y) * 120 + 90] == kRed;
  EXPECT_GE(column, 70);
  DeleteEnhMetaFile(emf);
}

TEST(GdiEmf, MetafilesRecordedInMemoryPlayBackTheirShapes) {
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(GetDeviceCaps(rec, TECHNOLOGY), DT_METAFILE);
  DrawShapes(rec);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  EXPECT_GT(GetEnhMetaFileBits(emf, 0, nullptr), 200u);
  ENHMETAHEADER h{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof h, &h));
  EXPECT_NEAR(h.rclBounds.left, 10, 1);
  EXPECT_NEAR(h.rclBounds.right, 90, 1);
  EXPECT_NEAR(h.rclBounds.bottom, 70, 1);
  gdi_test::MemDC played(120, 100), drawn(120, 100);
  ASSERT_TRUE(PlayEnhMetaFile(played, emf, &h.rclBounds));
  DrawShapes(drawn);
  ExpectSameInk(played, drawn, 120, 100);
  DeleteEnhMetaFile(emf);
}

class GdiEmfFiles : public brask_test::ScratchDirTest {};

TEST_F(GdiEmfFiles, BitsHeaderCopiesAndFilesKeepTheBytes) {
  const std::string bytes = ShapesEmf(true);
  HENHMETAFILE emf = FromBytes(bytes);
  ASSERT_NE(emf, nullptr);
  ASSERT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), bytes.size());
  std::string back(bytes.size(), '\0');
  EXPECT_EQ(GetEnhMetaFileBits(emf, UINT(back.size() - 1), reinterpret_cast<BYTE*>(back.data())), 0u);
  EXPECT_EQ(GetEnhMetaFileBits(emf, UINT(back.size()), reinterpret_cast<BYTE*>(back.data())), bytes.size());
  EXPECT_EQ(back, bytes);
  ENHMETAHEADER h{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.dSignature, DWORD(ENHMETA_SIGNATURE));
  EXPECT_EQ(h.rclBounds.right, 99);
  EXPECT_EQ(h.nBytes, bytes.size());

  const std::string path = Path("copy.emf");
  HENHMETAFILE copy = CopyEnhMetaFileA(emf, path.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
  HENHMETAFILE read = GetEnhMetaFileA(path.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(read, 0, nullptr), bytes.size());
  EXPECT_EQ(GetEnhMetaFileA(Path("missing.emf").c_str()), nullptr);
  DeleteEnhMetaFile(copy);
  DeleteEnhMetaFile(read);
}

// A damage done to a good metafile's bytes.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
};

size_t RecordAt(const std::string& b, uint32_t type) {
  for (size_t at = Get32(b, 4); at + 8 <= b.size(); at += Get32(b, at + 4))
    if (Get32(b, at) == type) return at;
  return std::string::npos;
}

TEST(GdiEmf, HostileBytesGiveNoMetafile) {
  const std::vector<Damage> cases = {
      {"header size below 88", [](std::string& b) { Set32(b, 4, 80); }},
      {"header size odd", [](std::string& b) { Set32(b, 4, 110); }},
      {"signature", [](std::string& b) { Set32(b, 40, 0x12345678); }},
      {"total beyond the buffer", [](std::string& b) { Set32(b, 48, uint32_t(b.size() + 4)); }},
      {"total not a multiple of 4", [](std::string& b) { Set32(b, 48, uint32_t(b.size() - 2)); }},
      {"record count too large", [](std::string& b) { Set32(b, 52, Get32(b, 52) + 1); }},
      {"record count too small", [](std::string& b) { Set32(b, 52, Get32(b, 52) - 1); }},
      {"record count huge", [](std::string& b) { Set32(b, 52, 0xFFFFFFFF); }},
      {"record size zero", [](std::string& b) { Set32(b, 108 + 4, 0); }},
      {"record size odd", [](std::string& b) { Set32(b, 108 + 4, 30); }},
      {"record size beyond the buffer", [](std::string& b) { Set32(b, 108 + 4, 0x7FFFFFF0); }},
      {"polygon count beyond its record", [](std::string& b) { Set32(b, RecordAt(b, 3) + 24, 0x20000000); }},
      {"text beyond its record", [](std::string& b) { Set32(b, RecordAt(b, 84) + 44, 1000); }},
      {"text offset inside the fixed part", [](std::string& b) { Set32(b, RecordAt(b, 84) + 48, 8); }},
      {"pen handle beyond the table", [](std::string& b) { Set32(b, RecordAt(b, 38) + 8, 500); }},
      {"select of an unknown handle", [](std::string& b) { Set32(b, RecordAt(b, 37) + 8, 0x7000); }},
      {"no end record", [](std::string& b) { Set32(b, b.size() - 20, 54); }},
      {"second header", [](std::string& b) { Set32(b, RecordAt(b, 42), 1); }},
      {"description outside the header", [](std::string& b) {
         Set32(b, 64, 10);
         Set32(b, 68, 100);
       }}};
  const std::string good = ShapesEmf(true);
  ASSERT_NE(RecordAt(good, 84), std::string::npos);
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::string b = good;
    d.apply(b);
    EXPECT_EQ(FromBytes(b), nullptr);
  }
  // Every cut of the bytes, and a world transform that is no number.
  for (size_t n = 0; n < good.size(); n += 4) EXPECT_EQ(FromBytes(good.substr(0, n)), nullptr) << n;
  EmfWriter nan(10, 10);
  nan.Record(35, {0x7FC00000, 0, 0, 0x3F800000, 0, 0});
  EXPECT_EQ(FromBytes(nan.Bytes()), nullptr);
}

TEST(GdiEmf, RecordsOutsideThePlayedSetAreLeftOutNotRefused) {
  EmfWriter w(100, 80);
  w.Record(70, {4, 0x12345678});  // a comment
  w.Record(81, {0, 0, 0, 0});     // a bitmap record too short to be read
  w.Pen(0, 1, kRed);
  w.MoveTo(10, 10);
  w.LineTo(90, 10);
  HENHMETAFILE emf = FromBytes(w.Bytes());
  ASSERT_NE(emf, nullptr);
  gdi_test::MemDC dc(100, 80);
  const RECT frame{0, 0, 99, 79};
  EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &frame));
  const auto px = dc.Pixels();
  EXPECT_GE(CountInk(px.data(), 100, 80, kRed), 70);
  DeleteEnhMetaFile(emf);
}

// A Windows metafile with a window of 200 x 160 units and the shapes at twice their size.
std::string ShapesWmf() {
  WmfWriter w;
  w.Record(0x0103, {8});  // MM_ANISOTROPIC
  w.Window(200, 160);
  w.Pen(0, kRed);
  w.MoveTo(20, 20);
  w.LineTo(180, 20);
  w.Brush(kGreen);
  w.Polygon({20, 40, 80, 40, 50, 100});
  w.Ellipse(100, 60, 180, 140);
  return w.Bytes();
}

TEST(GdiEmf, WindowsMetafilesTranslateIntoPlayableEnhancedMetafiles) {
  const std::string wmf = ShapesWmf();
  HMETAFILE hmf = SetMetaFileBitsEx(UINT(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()));
  ASSERT_NE(hmf, nullptr);
  EXPECT_EQ(GetObjectType(hmf), OBJ_METAFILE);
  HMETAFILE copy = CopyMetaFileA(hmf, nullptr);
  ASSERT_NE(copy, nullptr);
  std::string bits(GetMetaFileBitsEx(copy, 0, nullptr), '\0');
  ASSERT_EQ(GetMetaFileBitsEx(copy, UINT(bits.size()), bits.data()), wmf.size());
  EXPECT_EQ(bits, wmf);
  const METAFILEPICT pict{8, 100 * 2540 / 96, 80 * 2540 / 96, nullptr};
  HENHMETAFILE emf = SetWinMetaFileBits(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.data()), nullptr, &pict);
  ASSERT_NE(emf, nullptr);
  gdi_test::MemDC played(120, 100), drawn(120, 100);
  ENHMETAHEADER h{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof h, &h));
  const RECT frame{0, 0, 99, 79};
  ASSERT_TRUE(PlayEnhMetaFile(played, emf, &frame));
  DrawShapes(drawn);
  ExpectSameInk(played, drawn, 120, 100);
  EXPECT_TRUE(DeleteMetaFile(hmf));
  EXPECT_TRUE(DeleteMetaFile(copy));
  EXPECT_FALSE(DeleteMetaFile(reinterpret_cast<HMETAFILE>(emf)));
  DeleteEnhMetaFile(emf);
}

TEST(GdiEmf, HostileOrUntranslatableWindowsMetafilesGiveNoEnhancedMetafile) {
  auto translate = [](const std::string& b) {
    return SetWinMetaFileBits(UINT(b.size()), reinterpret_cast<const BYTE*>(b.data()), nullptr, nullptr);
  };
  const std::string good = ShapesWmf();
  HENHMETAFILE ok = translate(good);
  ASSERT_NE(ok, nullptr);
  DeleteEnhMetaFile(ok);
  const std::vector<Damage> cases = {
      {"header words", [](std::string& b) { b[2] = 8; }},
      {"version", [](std::string& b) { b[4] = 7; }},
      {"record size zero", [](std::string& b) { Set32(b, 18, 0); }},
      {"record size beyond the buffer", [](std::string& b) { Set32(b, 18, 0x40000000); }},
      {"polygon count beyond its record",
       [](std::string& b) {
         for (size_t at = 18; at + 6 <= b.size(); at += 2 * Get32(b, at))
           if (uint8_t(b[at + 4]) == 0x24 && uint8_t(b[at + 5]) == 0x03) b[at + 6] = char(0x7F);
       }},
      {"select of an unknown object",
       [](std::string& b) {
         for (size_t at = 18; at + 6 <= b.size(); at += 2 * Get32(b, at))
           if (uint8_t(b[at + 4]) == 0x2D && uint8_t(b[at + 5]) == 0x01) b[at + 6] = char(40);
       }},
      {"no end record", [](std::string& b) { b.resize(b.size() - 6); }}};
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::string b = good;
    d.apply(b);
    EXPECT_EQ(translate(b), nullptr);
  }
  for (size_t n = 0; n < good.size(); n += 2) EXPECT_EQ(translate(good.substr(0, n)), nullptr) << n;

  // A bitmap record cannot be translated: the Windows metafile itself stays readable.
  WmfWriter w;
  w.Window(100, 100);
  w.Record(0x0F43, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::string bitmap = w.Bytes();
  EXPECT_EQ(translate(bitmap), nullptr);
  HMETAFILE kept = SetMetaFileBitsEx(UINT(bitmap.size()), reinterpret_cast<const BYTE*>(bitmap.data()));
  EXPECT_NE(kept, nullptr);
  DeleteMetaFile(kept);
}

TEST_F(GdiEmfFiles, PlaceableWindowsMetafileFilesLoseTheirPlaceableHeader) {
  std::string file;
  metafile_records::Put32(file, 0x9AC6CDD7);
  file.append(18, '\0');
  file += ShapesWmf();
  {
    std::FILE* f = std::fopen(Path("a.wmf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  HMETAFILE hmf = GetMetaFileA(Path("a.wmf").c_str());
  ASSERT_NE(hmf, nullptr);
  EXPECT_EQ(GetMetaFileBitsEx(hmf, 0, nullptr), file.size() - 22);
  HMETAFILE written = CopyMetaFileA(hmf, Path("b.wmf").c_str());
  ASSERT_NE(written, nullptr);
  HMETAFILE reread = GetMetaFileA(Path("b.wmf").c_str());
  EXPECT_NE(reread, nullptr);
  EXPECT_EQ(GetMetaFileA(Path("none.wmf").c_str()), nullptr);
  DeleteMetaFile(hmf);
  DeleteMetaFile(written);
  DeleteMetaFile(reread);
}

constexpr COLORREF kPurple = RGB(128, 0, 128);

// The shapes, a filled rectangle and a line of text.
void DrawPicture(HDC dc) {
  DrawShapes(dc);
  HBRUSH blue = CreateSolidBrush(kBlue);
  const RECT box{95, 20, 115, 40};
  FillRect(dc, &box, blue);
  DeleteObject(blue);
  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfWeight = 400;
  lf.lfCharSet = 128;
  std::strcpy(lf.lfFaceName, "IPAGothic");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kPurple);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 10, 60, "AB", 2);
  SelectObject(dc, old);
  DeleteObject(font);
}

// The box around the pixels of one colour.
gdi_test::Box InkOf(const std::vector<COLORREF>& px, int w, int h, COLORREF ink) {
  gdi_test::Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[size_t(y) * size_t(w) + size_t(x)] == ink) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        ++b.ink;
      }
  return b;
}

// A picture recorded in memory is written as an enhanced metafile and as a
// Windows metafile, read back and played where it was drawn. Tolerance: each
// shape's ink lies within a pixel of the same ink drawn straight on a DC (at
// most 2 % of it not), the filled rectangle's within 2 pixels (the player
// also fills the right and bottom edges that the rectangle record leaves
// out); the text, played with the face the record names, inks a box within 3
// pixels of the drawn text's and at least half as much.
TEST_F(GdiEmfFiles, RecordedPicturesWrittenAsEmfAndWmfPlayBackTheSamePicture) {
  GuiApp();
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  DrawPicture(rec);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  std::string bits(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  ASSERT_EQ(GetEnhMetaFileBits(emf, UINT(bits.size()), reinterpret_cast<BYTE*>(bits.data())), bits.size());
  EXPECT_NE(RecordAt(bits, 82), std::string::npos) << "the font";
  EXPECT_NE(RecordAt(bits, 84), std::string::npos) << "the text as text";
  ENHMETAHEADER h{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof h, &h));

  HENHMETAFILE written = CopyEnhMetaFileA(emf, Path("picture.emf").c_str());
  ASSERT_NE(written, nullptr);
  HENHMETAFILE fromEmf = GetEnhMetaFileA(Path("picture.emf").c_str());
  ASSERT_NE(fromEmf, nullptr);

  const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  ASSERT_GT(size, 18u);
  std::string wmf(size, '\0');
  EXPECT_EQ(GetWinMetaFileBits(emf, size - 1, reinterpret_cast<BYTE*>(wmf.data()), MM_ANISOTROPIC, nullptr), 0u);
  ASSERT_EQ(GetWinMetaFileBits(emf, size, reinterpret_cast<BYTE*>(wmf.data()), MM_ANISOTROPIC, nullptr), size);
  HMETAFILE hmf = SetMetaFileBitsEx(size, reinterpret_cast<const BYTE*>(wmf.data()));
  ASSERT_NE(hmf, nullptr);
  HMETAFILE wmfFile = CopyMetaFileA(hmf, Path("picture.wmf").c_str());
  ASSERT_NE(wmfFile, nullptr);
  HMETAFILE read = GetMetaFileA(Path("picture.wmf").c_str());
  ASSERT_NE(read, nullptr);
  std::string back(GetMetaFileBitsEx(read, 0, nullptr), '\0');
  ASSERT_EQ(GetMetaFileBitsEx(read, UINT(back.size()), back.data()), size);
  const METAFILEPICT pict{MM_ANISOTROPIC, h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top,
                          nullptr};
  HENHMETAFILE fromWmf = SetWinMetaFileBits(UINT(back.size()), reinterpret_cast<const BYTE*>(back.data()), nullptr,
                                            &pict);
  ASSERT_NE(fromWmf, nullptr);

  constexpr int kW = 130, kH = 100;
  gdi_test::MemDC drawn(kW, kH);
  DrawPicture(drawn);
  const auto want = drawn.Pixels();
  const gdi_test::Box text = InkOf(want, kW, kH, kPurple);
  ASSERT_GT(text.ink, 20);
  for (const auto& [name, meta] : {std::pair{"emf", fromEmf}, std::pair{"wmf", fromWmf}}) {
    SCOPED_TRACE(name);
    gdi_test::MemDC played(kW, kH);
    ASSERT_TRUE(PlayEnhMetaFile(played, meta, &h.rclBounds));
    ExpectSameInk(played, drawn, kW, kH);
    const auto got = played.Pixels();
    EXPECT_GT(CountInk(got.data(), kW, kH, kBlue), 300);
    EXPECT_LE(UnmatchedInk(got.data(), want.data(), kW, kH, kBlue, 2), 8);
    EXPECT_LE(UnmatchedInk(want.data(), got.data(), kW, kH, kBlue, 2), 8);
    const gdi_test::Box played_text = InkOf(got, kW, kH, kPurple);
    EXPECT_GE(played_text.ink, text.ink / 2);
    EXPECT_NEAR(played_text.x0, text.x0, 3);
    EXPECT_NEAR(played_text.y0, text.y0, 3);
    EXPECT_NEAR(played_text.x1, text.x1, 3);
    EXPECT_NEAR(played_text.y1, text.y1, 3);
  }
  for (HENHMETAFILE e : {emf, written, fromEmf, fromWmf}) DeleteEnhMetaFile(e);
  for (HMETAFILE m : {hmf, wmfFile, read}) DeleteMetaFile(m);
}

TEST(GdiEmf, OnlyTheRecordersKindsOfRecordsBecomeAWindowsMetafile) {
  auto wmfSize = [](const std::string& bytes) {
    HENHMETAFILE e = FromBytes(bytes);
    EXPECT_NE(e, nullptr);
    const UINT n = GetWinMetaFileBits(e, 0, nullptr, MM_ANISOTROPIC, nullptr);
    DeleteEnhMetaFile(e);
    return n;
  };
  EXPECT_GT(wmfSize(ShapesEmf(true)), 0u);
  // A world transform has no form among the recorder's records: no bytes rather than a wrong picture.
  EmfWriter w(100, 80);
  const int32_t one = 0x3F800000;  // 1.0f
  w.Record(35, {one, 0, 0, one, 0, 0});
  w.Pen(0, 1, kRed);
  w.MoveTo(10, 10);
  w.LineTo(90, 10);
  EXPECT_EQ(wmfSize(w.Bytes()), 0u);
  EXPECT_EQ(GetWinMetaFileBits(nullptr, 0, nullptr, MM_ANISOTROPIC, nullptr), 0u);
}

// The types of the records of EMF bytes, header and end record left out.
std::vector<uint32_t> RecordTypes(const std::string& b) {
  std::vector<uint32_t> types;
  for (size_t at = Get32(b, 4); at + 8 <= b.size();) {
    const uint32_t type = Get32(b, at), size = Get32(b, at + 4);
    if (type == 14 || size < 8) break;
    types.push_back(type);
    at += size;
  }
  return types;
}

std::string BitsOf(HENHMETAFILE emf) {
  std::string b(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  GetEnhMetaFileBits(emf, UINT(b.size()), reinterpret_cast<BYTE*>(b.data()));
  return b;
}

// A memory DC of 4 x 2 pixels: the left half `left`, the right half `right`.
HDC TwoColourSource(COLORREF left, COLORREF right) {
  HDC src = brask::CreateMemoryDC(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(src, x, y, x < 2 ? left : right);
  return src;
}

TEST(GdiEmf, ImagesRecordedInMemoryAreBitmapRecordsThatPlayBack) {
  struct Case {
    const char* name;
    bool transparent;  // the left half drawn transparent
    uint32_t record;
  };
  for (const Case& c : {Case{"opaque", false, 81u}, Case{"with a transparent colour", true, 114u}}) {
    SCOPED_TRACE(c.name);
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(rec, nullptr);
    HDC src = TwoColourSource(kRed, kBlue);
    if (c.transparent)
      ASSERT_TRUE(TransparentBlt(rec, 10, 10, 40, 20, src, 0, 0, 4, 2, kRed));
    else
      ASSERT_TRUE(StretchBlt(rec, 10, 10, 40, 20, src, 0, 0, 4, 2, SRCCOPY));
    DeleteDC(src);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    const std::vector<uint32_t> types = RecordTypes(BitsOf(emf));
    EXPECT_EQ(std::count(types.begin(), types.end(), c.record), 1);
    ENHMETAHEADER h{};
    ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof h, &h));
    EXPECT_EQ(h.rclBounds.left, 10);
    EXPECT_EQ(h.rclBounds.right, 49);
    EXPECT_EQ(h.rclBounds.bottom, 29);
    // Played at the same place on white: the right half blue, the left red
    // or, drawn transparent, white.
    gdi_test::MemDC played(60, 40);
    PatBlt(played, 0, 0, 60, 40, WHITENESS);
    const RECT at{10, 10, 50, 30};
    ASSERT_TRUE(PlayEnhMetaFile(played, emf, &at));
    const auto px = played.Pixels();
    EXPECT_EQ(px[20 * 60 + 40] & 0xFFFFFF, kBlue);
    EXPECT_EQ(px[20 * 60 + 18] & 0xFFFFFF, c.transparent ? RGB(255, 255, 255) : kRed);
    EXPECT_EQ(px[5 * 60 + 5] & 0xFFFFFF, RGB(255, 255, 255));
    DeleteEnhMetaFile(emf);
  }
}

// A blit that mixes with what lies below (a mask's SRCAND, SRCPAINT) has no
// bitmap record of its own: it is left out, as other raster operations that
// read the destination are.
TEST(GdiEmf, ImagesThatMixWithTheDestinationAreNotRecorded) {
  for (DWORD rop : {DWORD(SRCAND), DWORD(SRCPAINT), DWORD(SRCINVERT)}) {
    SCOPED_TRACE(rop);
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(rec, nullptr);
    HDC src = TwoColourSource(kRed, kBlue);
    StretchBlt(rec, 10, 10, 40, 20, src, 0, 0, 4, 2, rop);
    DeleteDC(src);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    const std::vector<uint32_t> types = RecordTypes(BitsOf(emf));
    EXPECT_EQ(std::count(types.begin(), types.end(), 81u) + std::count(types.begin(), types.end(), 114u), 0);
    DeleteEnhMetaFile(emf);
  }
}

// A stretched bitmap record of a 2 x 1 picture (24 bits: blue, green) over
// (10,10)-(50,30), and a red line after it.
std::string BitmapEmf(const std::function<void(std::string&)>& damage) {
  std::string r;
  for (uint32_t v : {81u, 0u, 10u, 10u, 49u, 29u, 10u, 10u, 0u, 0u, 2u, 1u, 80u, 40u, 120u, 8u, 0u, 0x00CC0020u, 40u, 20u})
    metafile_records::Put32(r, v);
  for (uint32_t v : {40u, 2u, 1u}) metafile_records::Put32(r, v);
  metafile_records::Put16(r, 1);
  metafile_records::Put16(r, 24);
  for (uint32_t v : {0u, 8u, 0u, 0u, 0u, 0u}) metafile_records::Put32(r, v);
  r += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8);
  Set32(r, 4, uint32_t(r.size()));
  damage(r);
  EmfWriter w(100, 80);
  w.Raw(r);
  w.Pen(0, 1, kRed);
  w.MoveTo(10, 5);
  w.LineTo(90, 5);
  return w.Bytes();
}

TEST(GdiEmf, BitmapRecordsThatDoNotHoldTheirPictureAreLeftOut) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"whole", [](std::string&) {}},
      {"pixels shorter than the rows", [](std::string& r) { Set32(r, 60, 4); }},
      {"pixels past the record", [](std::string& r) { Set32(r, 56, 124); }},
      {"header past the record", [](std::string& r) { Set32(r, 48, 100); }},
      {"a header of another size", [](std::string& r) { Set32(r, 80, 12); }},
      {"no width", [](std::string& r) { Set32(r, 84, 0); }},
      {"a width past any bitmap", [](std::string& r) { Set32(r, 84, 0x7FFFFFFF); }},
      {"seven bits", [](std::string& r) { Set32(r, 92, 1 | (7u << 16)); }},
      {"compressed", [](std::string& r) { Set32(r, 96, 1); }},
      {"a source outside the bitmap", [](std::string& r) { Set32(r, 32, 1); }},
      {"a palette usage", [](std::string& r) { Set32(r, 64, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HENHMETAFILE emf = FromBytes(BitmapEmf(c.damage));
    ASSERT_NE(emf, nullptr);
    gdi_test::MemDC played(100, 80);
    PatBlt(played, 0, 0, 100, 80, WHITENESS);
    const RECT frame{0, 0, 99, 79};
    ASSERT_TRUE(PlayEnhMetaFile(played, emf, &frame));
    const auto px = played.Pixels();
    // The rest of the picture is played either way.
    EXPECT_GE(CountInk(px.data(), 100, 80, kRed), 70);
    const bool whole = std::string(c.name) == "whole";
    EXPECT_EQ(CountInk(px.data(), 100, 80, kBlue) > 100, whole);
    EXPECT_EQ(CountInk(px.data(), 100, 80, kGreen) > 100, whole);
    DeleteEnhMetaFile(emf);
  }
}

}  // namespace gdi_emf_test
