// Tests platform/gdi/gditext.cpp, gdifont.cpp.
// Fonts and text: logical fonts on the installed faces, metrics and extents,
// text filled on memory, printer and metafile DCs and recorded into paths,
// glyph outlines, alignment and escapement, and private font files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "gdi_test_util.h"
#include "NeedsTool.h"

namespace gdi_text_test {

LOGFONTA Font(const char* face, int height, int width = 0) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

using gdi_test::Box;
using gdi_test::InkBox;

TEST(GdiText, FontsMetricsAndExtents) {
  const LOGFONTA lf = Font("ＭＳ ゴシック", -20, 10);
  HFONT f = CreateFontIndirectA(&lf);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  HDC dc = brask::CreateMemoryDC(10, 10);
  HGDIOBJ old = SelectObject(dc, f);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  struct Case {
    const char* text;
    int extra;
    LONG cx;
  };
  const Case cases[] = {{"AB", 0, 20}, {"図", 0, 20}, {"AB", 3, 26}, {"", 0, 0}};
  for (const Case& c : cases) {
    SetTextCharacterExtra(dc, c.extra);
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, int(std::strlen(c.text)), &sz)) << c.text;
    EXPECT_EQ(sz.cx, c.cx) << c.text << " extra " << c.extra;
    EXPECT_EQ(sz.cy, tm.tmHeight);
  }
  const char16_t w[] = u"図A";
  SIZE sz{};
  SetTextCharacterExtra(dc, 0);
  ASSERT_TRUE(GetTextExtentPoint32W(dc, w, 2, &sz));
  EXPECT_EQ(sz.cx, 30);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(f));
  DeleteDC(dc);
  // An unknown face stands in with the Japanese fixed-pitch font; an unknown symbol face has none.
  LOGFONTA unknown = Font("No Such Face", -12);
  HFONT u = CreateFontIndirectA(&unknown);
  EXPECT_NE(u, nullptr);
  DeleteObject(u);
  unknown.lfCharSet = SYMBOL_CHARSET;
  EXPECT_EQ(CreateFontIndirectA(&unknown), nullptr);
}

// A font and spacing far beyond any screen: extents and metrics stop at the
// end of their type's range instead of wrapping round to negative values.
TEST(GdiText, HugeMeasuresStopAtTheirRange) {
  const LOGFONTA lf = Font("ＭＳ ゴシック", -2000000000, 2000000000);
  HFONT f = CreateFontIndirectA(&lf);
  ASSERT_NE(f, nullptr);
  HDC dc = brask::CreateMemoryDC(10, 10);
  HGDIOBJ old = SelectObject(dc, f);
  SetTextCharacterExtra(dc, 2000000000);
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "ABC", 3, &sz));
  EXPECT_EQ(sz.cx, 2147483647);
  EXPECT_GT(sz.cy, 0);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GT(tm.tmMaxCharWidth, 0);
  SelectObject(dc, old);
  DeleteObject(f);
  DeleteDC(dc);
}

// Fonts made, used and deleted on several threads at once, each thread on its
// own face file: the files open and close again and again on one thread while
// another opens or closes its own (and no thread waits for ever).
TEST(GdiText, FontsComeAndGoOnSeveralThreads) {
  const char* const faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "Arial", "Courier New"};
  constexpr int kThreads = 4, kRounds = 500;
  std::atomic<int> measured{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const LOGFONTA lf = Font(faces[t], -12 - i % 5);
        HFONT f = CreateFontIndirectA(&lf);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        if (GetTextExtentPoint32A(dc, "Ab", 2, &size) && size.cx > 0) ++measured;
        TextOutA(dc, 0, 0, "Ab", 2);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(f);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(measured.load(), kThreads * kRounds);
}

TEST(GdiText, TextLandsInItsCellByAlignment) {
  const LOGFONTA lf = Font("ＭＳ ゴシック", -24, 12);
  HFONT f = CreateFontIndirectA(&lf);
  struct Case {
    UINT align;
    int topOffset;  // expected top of the cell relative to y, in ascents
  };
  for (UINT align : {UINT(TA_TOP), UINT(TA_BASELINE), UINT(TA_BOTTOM)}) {
    HDC dc = brask::CreateMemoryDC(200, 120);
    SelectObject(dc, f);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SetTextAlign(dc, align);
    ASSERT_TRUE(TextOutA(dc, 20, 60, "図H", 3));
    const Box b = InkBox(dc);
    SCOPED_TRACE(align);
    ASSERT_GT(b.ink, 20);
    const int cellTop = align == TA_TOP ? 60 : align == TA_BASELINE ? 60 - tm.tmAscent : 60 - tm.tmHeight;
    EXPECT_GE(b.y0, cellTop);
    EXPECT_LE(b.y1, cellTop + tm.tmHeight);
    EXPECT_GE(b.x0, 20);
    EXPECT_LE(b.x1, 20 + 36);
    DeleteDC(dc);
  }
  DeleteObject(f);
}

TEST(GdiText, EscapementTurnsTheTextCounterClockwise) {
  LOGFONTA lf = Font("ＭＳ ゴシック", -16, 8);
  lf.lfEscapement = lf.lfOrientation = 900;
  HFONT f = CreateFontIndirectA(&lf);
  HDC dc = brask::CreateMemoryDC(100, 200);
  SelectObject(dc, f);
  SetTextAlign(dc, TA_BASELINE);
  ASSERT_TRUE(TextOutA(dc, 50, 150, "HHHHHH", 6));
  const Box b = InkBox(dc);
  EXPECT_GT(b.y1 - b.y0, 40) << "runs upwards";
  EXPECT_LT(b.x1 - b.x0, 20);
  EXPECT_LE(b.y1, 151);
  DeleteDC(dc);
  DeleteObject(f);
}

TEST(GdiText, TextIntoAPathAndExclusiveOr) {
  const LOGFONTA lf = Font("ＭＳ ゴシック", -20, 10);
  HFONT f = CreateFontIndirectA(&lf);
  HDC dc = brask::CreateMemoryDC(100, 40);
  SelectObject(dc, f);
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(TextOutA(dc, 5, 5, "AB", 2));
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(InkBox(dc).ink, 0) << "recorded, not drawn";
  const int n = GetPath(dc, nullptr, nullptr, 0);
  EXPECT_GT(n, 10);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(FillPath(dc));
  EXPECT_GT(InkBox(dc).ink, 20);

  HDC x = brask::CreateMemoryDC(100, 40);
  SelectObject(x, f);
  SetTextColor(x, RGB(255, 0, 0));
  SetROP2(x, R2_XORPEN);
  ExtTextOutA(x, 5, 5, ETO_CLIPPED, nullptr, "AB", 2, nullptr);
  EXPECT_GT(InkBox(x).ink, 20);
  ExtTextOutA(x, 5, 5, ETO_CLIPPED, nullptr, "AB", 2, nullptr);
  EXPECT_EQ(InkBox(x).ink, 0) << "drawn twice, erased";
  DeleteDC(x);
  DeleteDC(dc);
  DeleteObject(f);
}

TEST(GdiText, GlyphOutlines) {
  const LOGFONTA lf = Font("ＭＳ ゴシック", -100, 50);
  HFONT f = CreateFontIndirectA(&lf);
  HDC dc = brask::CreateMemoryDC(10, 10);
  SelectObject(dc, f);
  MAT2 id{};
  id.eM11.value = 1;
  id.eM22.value = 1;
  for (UINT fmt : {UINT(GGO_BEZIER | GGO_UNHINTED), UINT(GGO_NATIVE)}) {
    GLYPHMETRICS gm{};
    const DWORD size = GetGlyphOutlineW(dc, u'O', fmt, &gm, 0, nullptr, &id);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, sizeof(TTPOLYGONHEADER));
    std::vector<uint8_t> buf(size);
    ASSERT_EQ(GetGlyphOutlineW(dc, u'O', fmt, &gm, size, buf.data(), &id), size);
    int contours = 0;
    double maxY = 0;
    for (DWORD at = 0; at < size;) {
      TTPOLYGONHEADER h;
      std::memcpy(&h, buf.data() + at, sizeof h);
      ASSERT_EQ(h.dwType, DWORD(TT_POLYGON_TYPE));
      ASSERT_GE(h.cb, sizeof h);
      maxY = std::max(maxY, h.pfxStart.y.value + h.pfxStart.y.fract / 65536.0);
      ++contours;
      at += h.cb;
    }
    EXPECT_EQ(contours, 2) << "the O has an outer and an inner contour";
    EXPECT_GT(maxY, 30);
    EXPECT_LT(maxY, 100);
    EXPECT_EQ(gm.gmCellIncX, 50);
    EXPECT_EQ(GetGlyphOutlineW(dc, u'O', fmt, &gm, 4, buf.data(), &id), GDI_ERROR) << "buffer too small";
  }
  DeleteDC(dc);
  DeleteObject(f);
}

TEST(GdiText, EveryDeviceKind) {
  const LOGFONTA lf = Font("ＭＳ 明朝", -30, 15);
  HFONT f = CreateFontIndirectA(&lf);
  brask::GdiDeviceInfo info;
  info.technology = DT_RASPRINTER;
  info.width = 300;
  info.height = 100;
  HDC printer = brask::CreateDeviceDC(info);
  ASSERT_NE(printer, nullptr);
  SelectObject(printer, f);
  ASSERT_TRUE(TextOutA(printer, 10, 10, "印刷", 4));
  EXPECT_GT(InkBox(printer).ink, 50);
  DeleteDC(printer);

  brask_test::ScratchDir dir("gditext");
  const std::string svg = dir.Path("t.svg");
  RECT frame{0, 0, 2646, 2646};
  HDC meta = CreateEnhMetaFileA(nullptr, svg.c_str(), &frame, nullptr);
  ASSERT_NE(meta, nullptr);
  SelectObject(meta, f);
  ASSERT_TRUE(TextOutA(meta, 10, 10, "図", 2));
  HENHMETAFILE mf = CloseEnhMetaFile(meta);
  ASSERT_NE(mf, nullptr);
  DeleteEnhMetaFile(mf);
  std::ifstream in(svg);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("<path"), std::string::npos) << "the glyph outline is in the picture";
  DeleteObject(f);
}

// Text on a memory DC keeps what was drawn there before it, whatever bitmap
// the DC holds.
TEST(GdiText, TextKeepsTheDrawingBeforeIt) {
  constexpr int kW = 200, kH = 60;
  HDC screen = brask::CreateMemoryDC(kW, kH);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kW;
  bi.bmiHeader.biHeight = kH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  struct Case {
    const char* what;
    HBITMAP bitmap;
  };
  const Case cases[] = {
      {"compatible bitmap", CreateCompatibleBitmap(screen, kW, kH)},
      {"24-bit section", CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)},
  };
  const LOGFONTA lf = Font("ＭＳ ゴシック", -20, 10);
  HFONT f = CreateFontIndirectA(&lf);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.bitmap, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = SelectObject(mem, c.bitmap);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, kW, kH};
    FillRect(mem, &all, white);
    DeleteObject(white);
    const POINT line[2] = {{10, 50}, {190, 50}};
    Polyline(mem, line, 2);
    HGDIOBJ oldFont = SelectObject(mem, f);
    ASSERT_TRUE(TextOutA(mem, 10, 5, "ABC", 3));
    SelectObject(mem, oldFont);
    const Box ink = InkBox(mem);
    int onLine = 0;
    const COLORREF* px = brask::GetDCPixels(mem, nullptr, nullptr);
    for (int x = 10; x < 190; ++x) onLine += (px[50 * kW + x] & 0xFFFFFF) == 0;
    EXPECT_EQ(onLine, 180) << "the line drawn before the text";
    EXPECT_LT(ink.y0, 30) << "the text";
    EXPECT_LT(ink.ink, kW * kH / 4) << "no more than the line and the text";
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    DeleteObject(c.bitmap);
  }
  DeleteObject(f);
  DeleteDC(screen);
}

TEST(GdiText, PrivateFontFiles) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const std::string file = std::string(src) + "/kernel/res/doRizeviZED.ttf";
  EXPECT_EQ(AddFontResourceExA("/no/such/font.ttf", FR_PRIVATE, nullptr), 0);
  ASSERT_EQ(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 1);
  brask::FontFace face;
  ASSERT_TRUE(brask::FindFontFace("doRizeviZED", SYMBOL_CHARSET, &face));
  EXPECT_EQ(face.filePath, file);
  LOGFONTA lf{};
  lf.lfHeight = -40;
  lf.lfCharSet = SYMBOL_CHARSET;
  std::strcpy(lf.lfFaceName, "doRizeviZED");
  HFONT f = CreateFontIndirectA(&lf);
  ASSERT_NE(f, nullptr);
  HDC dc = brask::CreateMemoryDC(60, 60);
  SelectObject(dc, f);
  const char16_t a[] = u"A";
  ASSERT_TRUE(TextOutW(dc, 5, 5, a, 1));
  EXPECT_GT(InkBox(dc).ink, 20) << "the straightness symbol";
  DeleteDC(dc);
  DeleteObject(f);
  EXPECT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
  EXPECT_FALSE(brask::FindFontFace("doRizeviZED", SYMBOL_CHARSET, nullptr));
}

}  // namespace gdi_text_test
