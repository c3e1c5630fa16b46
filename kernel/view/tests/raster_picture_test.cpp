// Tests kernel/view/RoViewPicture.cpp, RoImageStretch.cpp.
// Pictures on a view and the stretched picture cache: pictures drawn into an
// image at several zooms and rotations, transparent and recoloured, checked
// against the source pixels. The images drawn are written as PNG files to
// $BRASK_PICTURE_OUT (default golden/raster_pictures beside the tests) for a
// reader to see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "raster_test_util.h"
#include "base/RoWinUtil.h"
#include "win/winsys.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "view/RoImageStretch.h"
#include "view/RoGdi.h"
#include "view/RoView.h"

using raster_test::FillPattern;

namespace {

constexpr int kW = 200, kH = 150;

std::string OutDir() {
  const char* env = std::getenv("BRASK_PICTURE_OUT");
  if (env == nullptr || *env == '\0') return brask_test::GoldenDir("raster_pictures");
  std::filesystem::create_directories(env);
  return env;
}

// A 200 x 150 view whose drawing units are pixels, drawing y up.
class RasterPicture : public ::testing::Test {
 public:
  void SetUp() override {
    dc = brask::CreateMemoryDC(kW + 1, kH + 1);
    const RECT rc{0, 0, kW, kH};
    const DRect a{0, 0, kW, kH};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
  }
  void TearDown() override {
    if (open) view.DrawEnd();
    DeleteDC(dc);
  }
  void Begin(COLORREF background = RGB(255, 255, 255)) {
    HBRUSH b = CreateSolidBrush(background);
    const RECT all{0, 0, kW + 1, kH + 1};
    FillRect(dc, &all, b);
    DeleteObject(b);
    ASSERT_EQ(view.DrawBegin(dc, 0), 1);
    open = true;
  }
  COLORREF Px(int x, int y) { return brask::GetDCPixels(dc, nullptr, nullptr)[y * (kW + 1) + x] & 0xFFFFFF; }
  std::vector<COLORREF> Snapshot() {
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    return std::vector<COLORREF>(p, p + (kW + 1) * (kH + 1));
  }
  // Writes what the view shows as a PNG for a reader to look at.
  void Save(const std::string& name) {
    CRoDIB img;
    ASSERT_EQ(img.CreateNewDIB(24, kW + 1, kH + 1, 0), 0);
    for (int y = 0; y <= kH; ++y)
      for (int x = 0; x <= kW; ++x) {
        const COLORREF c = Px(x, y);
        img.sSetPixel(x, y, RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
      }
    EXPECT_EQ(roImageSave((OutDir() + "/" + name + ".png").c_str(), img.GetBitmapHandle(), nullptr), 0);
  }
  HDC dc = nullptr;
  CRoView view;
  bool open = false;
};

COLORREF ColourOf(const CRoDIB& d, int u, int v) {
  const RGBQUAD q = d.GetPixel(u, v);
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Share of device pixels inside the picture (away from its edges) that show
// the source pixel the placement maps them to.
double Agreement(RasterPicture* t, const CRoDIB& src, double x, double y, double w, double h, double angle,
                 bool exact, bool mirrored = false) {
  const int sw = src.GetWidth(), sh = std::abs(src.GetHeight());
  const double c = std::cos(angle * 3.141592653589793 / 180), s = std::sin(angle * 3.141592653589793 / 180);
  int checked = 0, same = 0;
  for (int dy = 0; dy <= kH; ++dy)
    for (int dx = 0; dx <= kW; ++dx) {
      // Device pixel centre to drawing coordinates, then into the unrotated picture.
      const double px = dx + 0.5, py = kH - (dy + 0.5);
      const double rx = (px - x) * c + (py - y) * s, ry = -(px - x) * s + (py - y) * c;
      const double u = mirrored ? sw - rx / w * sw : rx / w * sw, v = (h - ry) / h * sh;
      const double marginU = 1.5 * sw / w + 0.6, marginV = 1.5 * sh / h + 0.6;
      if (u < marginU || v < marginV || u > sw - marginU || v > sh - marginV) continue;
      // Pixels whose neighbourhood changes colour are ambiguous under any sampling.
      const int iu = int(u), iv = int(v);
      const double fu = u - iu, fv = v - iv;
      if (fu < 0.2 || fu > 0.8 || fv < 0.2 || fv > 0.8) continue;
      ++checked;
      // Rotated copies are resampled twice: a neighbour of the exact pixel may show.
      bool hit = false;
      const int reach = exact ? 0 : 1;
      for (int j = -reach; j <= reach && !hit; ++j)
        for (int i = -reach; i <= reach && !hit; ++i) hit = t->Px(dx, dy) == ColourOf(src, iu + i, iv + j);
      same += hit;
    }
  return checked ? double(same) / checked : 0.0;
}

TEST_F(RasterPicture, ZoomsAndRotationsShowTheSourcePixels) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 24, 16, 0), 0);
  FillPattern(src);
  struct Case {
    const char* name;
    double w, h, angle;
  } cases[] = {
      {"zoom-1", 24, 16, 0},       {"zoom-3", 72, 48, 0},       {"zoom-5.5", 132, 88, 0},
      {"zoom-0.75", 18, 12, 0},    {"rotate-90", 72, 48, 90},   {"rotate-180", 72, 48, 180},
      {"rotate-270", 72, 48, 270}, {"rotate-30", 72, 48, 30},   {"rotate-300-zoom-2", 48, 32, 300},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    const double x = 100 - (c.angle ? 0 : c.w / 2), y = 75 - (c.angle ? 0 : c.h / 2);
    ASSERT_EQ(view.DrawPicture(id++, 1, x, y, c.w, c.h, -1, 0, 0, src.GetBitmapHandle(), c.angle, 0, nullptr), 1);
    Save(std::string("picture-") + c.name);
    // Shrunk pictures are averaged over several source pixels; the others are sampled.
    if (c.w >= 24) {
      EXPECT_GE(Agreement(this, src, x, y, c.w, c.h, c.angle, c.angle == 0), 0.99);
      // A mirrored or wrongly turned picture agrees by chance only.
      EXPECT_LT(Agreement(this, src, x, y, c.w, c.h, c.angle, false, true), 0.5);
    }
    view.DrawEnd();
    open = false;
  }
}

TEST_F(RasterPicture, AlignmentCentresOnTheInsertionPoint) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 10, 10, 0), 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) src.sSetPixel(x, y, RGBQUAD{0, 0, 255, 0});
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 100, 75, 40, 40, -1, 0, 1 | 4, src.GetBitmapHandle(), 0, 0, nullptr), 1);
  EXPECT_EQ(Px(81, 56), RGB(255, 0, 0));
  EXPECT_EQ(Px(118, 93), RGB(255, 0, 0));
  EXPECT_EQ(Px(78, 75), RGB(255, 255, 255));
  EXPECT_EQ(Px(122, 75), RGB(255, 255, 255));
}

TEST_F(RasterPicture, TransparentColourShowsWhatLiesBehind) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 20, 20, 0), 0);  // white
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) src.sSetPixel(x, y, RGBQUAD{255, 0, 0, 0});  // a blue square
  Begin(RGB(255, 0, 0));
  ASSERT_EQ(view.DrawPicture(1, 1, 50, 50, 60, 60, -1, 0, 0x400, src.GetBitmapHandle(), 0, RGB(255, 255, 255),
                             nullptr),
            1);
  Save("picture-transparent");
  EXPECT_EQ(Px(55, 95), RGB(255, 0, 0));   // white left out: the red background shows
  EXPECT_EQ(Px(80, 70), RGB(0, 0, 255));   // the square
}

TEST_F(RasterPicture, MonochromeRecolouring) {
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 16, 16, 0), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) mono.sSetPixel(x, y, RGBQUAD{0, 0, 0, 0});  // left half black
  const COLORREF old0 = CRoDIB::GetPropMono0Color(), old1 = CRoDIB::GetPropMono1Color();
  CRoDIB::SetPropMono0Color(RGB(0, 0, 200));
  CRoDIB::SetPropMono1Color(RGB(255, 255, 0));
  struct Case {
    const char* name;
    unsigned long options;
    COLORREF left, right;
  } cases[] = {
      {"mono-recoloured", 0, RGB(0, 0, 200), RGB(255, 255, 0)},
      {"mono-own-colours", 0x200, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"mono-transparent", 0x400, RGB(0, 0, 200), RGB(0, 255, 0)},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(RGB(0, 255, 0));
    ASSERT_EQ(view.DrawPicture(id++, 1, 20, 20, 64, 64, -1, 0, c.options, mono.GetBitmapHandle(), 0,
                               RGB(255, 255, 0), nullptr),
              1);
    Save(std::string("picture-") + c.name);
    EXPECT_EQ(Px(30, 100), c.left);
    EXPECT_EQ(Px(70, 100), c.right);
    view.DrawEnd();
    open = false;
  }
  CRoDIB::SetPropMono0Color(old0);
  CRoDIB::SetPropMono1Color(old1);
}

// A shrunk one-bit picture in HALFTONE becomes a grey copy whose colour ramp
// runs from the first colour to the second. Transparent, with the first colour
// the transparent one, the ramp ends on the complement of the first colour,
// which the blit leaves out: the ramp's last entry must be that colour itself
// (a ramp rounded towards the first colour would end one level short and
// show it), whichever way the channels run.
TEST_F(RasterPicture, TransparentRampsEndOnTheLeftOutColour) {
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 64, 64, 0), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) mono.sSetPixel(x, y, RGBQUAD{0, 0, 0, 1});
  const COLORREF old0 = CRoDIB::GetPropMono0Color(), old1 = CRoDIB::GetPropMono1Color();
  const struct {
    COLORREF first;
  } cases[] = {{RGB(255, 255, 255)}, {RGB(0, 0, 0)}, {RGB(200, 30, 120)}};
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first);
    CRoDIB::SetPropMono0Color(c.first);
    CRoDIB::SetPropMono1Color(RGB(9, 9, 9));
    Begin(RGB(0, 255, 0));
    ASSERT_EQ(view.DrawPicture(id++, 1, 20, 20, 16, 16, -1, 0, 0x400 | (4ul << 16), mono.GetBitmapHandle(), 0,
                               c.first, nullptr),
              1);
    EXPECT_EQ(Px(28, kH - 28), RGB(0, 255, 0)) << "every pixel is the left-out colour";
    view.DrawEnd();
    open = false;
  }
  CRoDIB::SetPropMono0Color(old0);
  CRoDIB::SetPropMono1Color(old1);
}

// On a printer an unturned one-bit picture is blitted whole: it shows in the
// same colour pair as through a prepared copy, and its own table is left as it was.
TEST(RasterPicturePrinter, MonochromeBlitTakesTheColourPair) {
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 16, 16, 0), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) mono.sSetPixel(x, y, RGBQUAD{0, 0, 0, 0});  // left half black
  const COLORREF old0 = CRoDIB::GetPropMono0Color(), old1 = CRoDIB::GetPropMono1Color();
  CRoDIB::SetPropMono0Color(RGB(0, 0, 200));
  CRoDIB::SetPropMono1Color(RGB(255, 255, 0));
  struct Case {
    const char* name;
    unsigned long options;
    COLORREF left, right;
  } cases[] = {
      {"recoloured", 0, RGB(0, 0, 200), RGB(255, 255, 0)},
      {"own colours", 0x200, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"recoloured again", 0, RGB(0, 0, 200), RGB(255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brask::GdiDeviceInfo info;
    info.technology = DT_RASPRINTER;
    info.width = 161;
    info.height = 121;
    HDC printer = brask::CreateDeviceDC(info);
    ASSERT_NE(printer, nullptr);
    PatBlt(printer, 0, 0, 161, 121, WHITENESS);
    CRoView view;
    const RECT rc{0, 0, 160, 120};
    const DRect a{0, 0, 160, 120};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    ASSERT_EQ(view.DrawBegin(printer, 0), 1);
    ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 64, 64, -1, 0, c.options, mono.GetBitmapHandle(), 0, 0, nullptr), 1);
    view.DrawEnd();
    const COLORREF* px = brask::GetDCPixels(printer, nullptr, nullptr);
    EXPECT_EQ(px[size_t(120 - 50) * 161 + 30] & 0xFFFFFF, c.left);
    EXPECT_EQ(px[size_t(120 - 50) * 161 + 70] & 0xFFFFFF, c.right);
    EXPECT_EQ(view.GetImageStretch()->GetCount(), 0) << "no prepared copy on a printer";
    DeleteDC(printer);
  }
  RGBQUAD own[2] = {};
  ASSERT_EQ(roSectionColours(mono.GetBitmapHandle(), 1, own), 2);
  EXPECT_EQ(CRoDIB::RGBQUADtoCOLORREF(own[0]) & 0xFFFFFF, RGB(0, 0, 0));
  EXPECT_EQ(CRoDIB::RGBQUADtoCOLORREF(own[1]) & 0xFFFFFF, RGB(255, 255, 255));
  CRoDIB::SetPropMono0Color(old0);
  CRoDIB::SetPropMono1Color(old1);
}

// On a one-bit target a colour copy becomes one bit per pixel at grey level
// 160: darker is black, lighter is white, whatever the device would pick.
TEST(RasterPictureOneBit, ColourCopiesSplitAtGreyLevel160) {
  CRoDIB colour;
  ASSERT_EQ(colour.CreateNewDIB(24, 16, 16, 0), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      colour.sSetPixel(x, y, x < 8 ? RGBQUAD{150, 150, 150, 0} : RGBQUAD{170, 170, 170, 0});
  const int savedLevel = CRoDIB::GetWhiteLevel();
  CRoDIB::SetWhiteLevel(100);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(161, 121, 1, 1, nullptr);
  ASSERT_NE(surface, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  PatBlt(dc, 0, 0, 161, 121, WHITENESS);
  CRoView view;
  const RECT rc{0, 0, 160, 120};
  const DRect a{0, 0, 160, 120};
  ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
  ASSERT_EQ(view.DrawBegin(dc, 0), 1);
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 64, 64, -1, 0, 0, colour.GetBitmapHandle(), 0, 0, nullptr), 1);
  view.DrawEnd();
  EXPECT_EQ(GetPixel(dc, 30, 120 - 50) & 0xFFFFFF, RGB(0, 0, 0)) << "grey 150";
  EXPECT_EQ(GetPixel(dc, 70, 120 - 50) & 0xFFFFFF, RGB(255, 255, 255)) << "grey 170";
  EXPECT_EQ(CRoDIB::GetWhiteLevel(), 100) << "the white level is given back";
  CRoDIB::SetWhiteLevel(savedLevel);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

// On a one-bit target a one-bit picture still shows in its colour pair: with
// the pair turned round (white for pixel value 0) the picture shows inverted,
// and the picture's own colour table is left as it was.
TEST(RasterPictureOneBit, MonochromePicturesTakeTheColourPair) {
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 16, 16, 0), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) mono.sSetPixel(x, y, RGBQUAD{0, 0, 0, BYTE(x < 8 ? 0 : 1)});
  const COLORREF old0 = CRoDIB::GetPropMono0Color(), old1 = CRoDIB::GetPropMono1Color();
  CRoDIB::SetPropMono0Color(RGB(255, 255, 255));
  CRoDIB::SetPropMono1Color(RGB(0, 0, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(161, 121, 1, 1, nullptr);
  ASSERT_NE(surface, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  for (int sub : {1, 2}) {
    SCOPED_TRACE(sub);
    PatBlt(dc, 0, 0, 161, 121, BLACKNESS);
    CRoView view;
    const RECT rc{0, 0, 160, 120};
    const DRect a{0, 0, 160, 120};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    ASSERT_EQ(view.DrawBegin(dc, 0), 1);
    // Enlarged and shrunk: a copy at scale 1 and one at the size shown.
    const double size = sub == 1 ? 64 : 8;
    ASSERT_EQ(view.DrawPicture(1, sub, 20, 20, size, size, -1, 0, 0, mono.GetBitmapHandle(), 0, 0, nullptr), 1);
    view.DrawEnd();
    const int y = 120 - 20 - int(size / 2), left = 20 + int(size / 4), right = 20 + int(size * 3 / 4);
    EXPECT_EQ(GetPixel(dc, left, y) & 0xFFFFFF, RGB(255, 255, 255)) << "pixel value 0";
    EXPECT_EQ(GetPixel(dc, right, y) & 0xFFFFFF, RGB(0, 0, 0)) << "pixel value 1";
  }
  RGBQUAD own[2] = {};
  ASSERT_EQ(roSectionColours(mono.GetBitmapHandle(), 1, own), 2);
  EXPECT_EQ(CRoDIB::RGBQUADtoCOLORREF(own[0]) & 0xFFFFFF, RGB(0, 0, 0));
  EXPECT_EQ(CRoDIB::RGBQUADtoCOLORREF(own[1]) & 0xFFFFFF, RGB(255, 255, 255));
  CRoDIB::SetPropMono0Color(old0);
  CRoDIB::SetPropMono1Color(old1);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST_F(RasterPicture, ResultsOfTheEdgeCases) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 8, 8, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  // No pass.
  EXPECT_EQ(view.DrawPicture(1, 1, 10, 10, 20, 20, -1, 0, 0, pic, 0, 0, nullptr), 0);
  Begin();
  const auto blank = Snapshot();
  EXPECT_EQ(view.DrawPicture(1, 1, 500, 500, 20, 20, -1, 0, 0, pic, 0, 0, nullptr), 0);  // outside
  EXPECT_EQ(view.DrawPicture(1, 1, 10, 10, 1, 20, 0, 0, 0, pic, 0, 0, nullptr), 0);      // one pixel wide
  EXPECT_EQ(Snapshot(), blank);                                                          // not even an outline
  EXPECT_EQ(view.DrawPicture(1, 1, 10, 10, 2, 20, -1, 0, 0, pic, 0, 0, nullptr), 1);
  // Cells: 64 device pixels per picture pixel; beyond 1024 nothing.
  EXPECT_EQ(view.DrawPicture(2, 1, 0, 0, 8 * 64, 8 * 64, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(Px(10, kH - 10), ColourOf(src, 0, 7));
  EXPECT_EQ(Px(70, kH - 10), ColourOf(src, 1, 7));
  Begin();
  const auto before = Snapshot();
  EXPECT_EQ(view.DrawPicture(3, 1, 0, 0, 8 * 2000, 8 * 2000, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(Snapshot(), before);
}

// A picture record from a damaged drawing may carry an angle or a size that
// is no number or out of every range: it is drawn as an unturned picture or
// not at all, never through a turn computed from such a value.
TEST_F(RasterPicture, AnglesAndSizesThatAreNoNumbers) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 8, 8, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 10, 10, 80, 80, 0, 0, 0, pic, 0, 0, nullptr), 1);
  const auto upright = Snapshot();
  for (double angle : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    SCOPED_TRACE(angle);
    Begin();
    EXPECT_EQ(view.DrawPicture(2, 1, 10, 10, 80, 80, 0, 0, 0, pic, angle, 0, nullptr), 1);
    EXPECT_EQ(Snapshot(), upright);
  }
  Begin();
  const auto blank = Snapshot();
  for (double size : {std::nan(""), double(INFINITY)}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(view.DrawPicture(3, 1, 10, 10, size, 80, 0, 0, 0, pic, 0, 0, nullptr), 0);
    EXPECT_EQ(view.DrawPicture(4, 1, 10, 10, 80, size, 0, 0, 0, pic, 0, 0, nullptr), 0);
  }
  // Far beyond the int range of device pixels: what shows is less than a
  // hundredth of a source pixel, an empty visible part.
  EXPECT_EQ(view.DrawPicture(5, 1, 10, 10, 1e300, 80, 0, 0, 0, pic, 0, 0, nullptr), 0);
  EXPECT_EQ(view.DrawPicture(6, 1, 10, 10, 80, 1e300, 0, 0, 0, pic, 0, 0, nullptr), 0);
  EXPECT_EQ(Snapshot(), blank);
}

std::string g_debugOutput;
void KeepDebugOutput(const char* text) { g_debugOutput += text; }

// A picture drawn through to its pixels or outline writes its elapsed time to
// the debugger output; pictures culled, too thin or drawn as cells write nothing.
TEST_F(RasterPicture, ElapsedTimeOfPicturesDrawnThrough) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 8, 8, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  const brask::DebugOutputSink old = brask::SetDebugOutputSink(KeepDebugOutput);
  Begin();
  struct Case {
    double x, w;
    int result;
    bool traced;
  } cases[] = {{10, 20, 1, true}, {500, 20, 0, false}, {10, 1, 0, false}, {0, 8 * 64, 1, false}};
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + c.w);
    g_debugOutput.clear();
    EXPECT_EQ(view.DrawPicture(id++, 1, c.x, 10, c.w, c.w, -1, 0, 0, pic, 0, 0, nullptr), c.result);
    const std::string want = "<CRoView::DrawPicture> ViewNo=" + std::to_string(view.GetNo()) + "\n";
    EXPECT_EQ(g_debugOutput.find(" us " + want) != std::string::npos, c.traced) << g_debugOutput;
    if (!c.traced) EXPECT_EQ(g_debugOutput, "");
  }
  brask::SetDebugOutputSink(old);
}

TEST_F(RasterPicture, FilledOutlinedAndExclusiveOr) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 8, 8, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  view.GetGdi()->SetColor(5, RGB(0, 128, 0));
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 40, 40, 0x50000, 5, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(Px(40, 110), RGB(0, 128, 0));  // filled in the colour, no pixels
  Save("picture-filled");
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 40, 40, 0, 5, 0, pic, 0, 0, nullptr), 1);
  Save("picture-framed");
  EXPECT_EQ(Px(20, 110), RGB(0, 128, 0));  // the frame
  int hatch = 0;
  for (int x = 24; x < 56; ++x) hatch += Px(x, 110) == RGB(0, 128, 0);
  EXPECT_GT(hatch, 2);  // a diagonal cross hatch over the pixels
  EXPECT_LT(hatch, 20);
  Begin();
  const auto before = Snapshot();
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 40, 40, -1, 5, 0, pic, 0, 0, nullptr), 1);
  EXPECT_NE(Px(20, 110), RGB(0, 128, 0));  // no frame with -1
  Begin();
  const auto clean = Snapshot();
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 40, 40, -1, 5 | 0x8000, 0, pic, 0, 0, nullptr), 1);
  EXPECT_NE(Snapshot(), clean);
  ASSERT_EQ(view.DrawPicture(1, 1, 20, 20, 40, 40, -1, 5 | 0x8000, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(Snapshot(), clean);  // drawn twice: gone
  (void)before;
}

TEST_F(RasterPicture, PreparedCopiesAndTheCache) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 30, 20, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  CRoImageStretch* cache = view.GetImageStretch();
  ASSERT_NE(cache, nullptr);
  Begin();
  ASSERT_EQ(view.DrawPicture(7, 1, 10, 10, 60, 40, -1, 0, 0, pic, 0, 0, nullptr), 1);
  auto* e = cache->Find(7, 1);
  ASSERT_NE(e, nullptr);
  HBITMAP first = e->hBitmap;
  ASSERT_EQ(view.DrawPicture(7, 1, 10, 10, 60, 40, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(cache->Find(7, 1)->hBitmap, first);  // reused
  ASSERT_EQ(view.DrawPicture(7, 1, 10, 10, 60, 40, -1, 0, 0x10, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(cache->GetCount(), 1);  // made again
  ASSERT_EQ(view.DrawPicture(8, 0, 10, 10, 60, 40, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(cache->Find(8, 0), nullptr);  // sub 0: dropped after drawing
  view.DeleteDispCache(-5, 0);
  EXPECT_EQ(cache->GetCount(), 1);
  view.DeleteDispCache(-1, 0);
  EXPECT_EQ(cache->GetCount(), 0);
}

// DeleteDispCache by id and sub: which of the copies (7, 1), (7, 2) and
// (8, 1) stay.
TEST_F(RasterPicture, DeleteDispCacheByIdAndSub) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 30, 20, 0), 0);
  FillPattern(src);
  HANDLE pic = src.GetBitmapHandle();
  CRoImageStretch* cache = view.GetImageStretch();
  struct Case {
    int id, sub;
    bool keep71, keep72, keep81;
  };
  const int source = int(reinterpret_cast<intptr_t>(pic));
  const Case cases[] = {
      {7, 1, false, true, true},   {7, -1, false, false, true}, {8, 0, true, true, true},
      {9, -1, true, true, true},   {-5, 0, true, true, true},   {-1, 0, false, false, false},
      {0x10000, 0, false, false, false}, {0x10000, source, false, false, false},
      {0x10000, source + 1000, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << ", " << c.sub);
    Begin();
    for (const auto& [id, sub] : {std::pair{7, 1}, std::pair{7, 2}, std::pair{8, 1}})
      ASSERT_EQ(view.DrawPicture(id, sub, 10, 10, 60, 40, -1, 0, 0, pic, 0, 0, nullptr), 1);
    view.DrawEnd();
    open = false;
    ASSERT_EQ(cache->GetCount(), 3);
    view.DeleteDispCache(c.id, c.sub);
    EXPECT_EQ(cache->Find(7, 1) != nullptr, c.keep71);
    EXPECT_EQ(cache->Find(7, 2) != nullptr, c.keep72);
    EXPECT_EQ(cache->Find(8, 1) != nullptr, c.keep81);
    view.DeleteDispCache(-1, 0);
  }
}

TEST_F(RasterPicture, HugeBitmapsGoThroughAQuarterCopy) {
  CRoDIB big;
  ASSERT_EQ(big.CreateNewDIB(24, 2000, 1000, 0), 0);  // 6 MB of pixels
  FillPattern(big);
  HANDLE pic = big.GetBitmapHandle();
  const int key2 = int(reinterpret_cast<intptr_t>(pic));
  CRoImageStretch* cache = view.GetImageStretch();
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 0, 0, 100, 50, -1, 0, 0, pic, 0, 0, nullptr), 1);
  auto* quarter = cache->Find(0x10000, key2);
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->nWidth, 500);
  EXPECT_EQ(quarter->nHeight, 250);
  HBITMAP made = quarter->hBitmap;
  ASSERT_EQ(view.DrawPicture(1, 1, 0, 0, 100, 50, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(cache->Find(0x10000, key2)->hBitmap, made);
  Save("picture-quarter-copy");
  ASSERT_NE(cache->Find(1, 1), nullptr);  // the prepared copy, made from the quarter copy
  view.DeleteDispCache(0x10000, key2);
  EXPECT_EQ(cache->Find(0x10000, key2), nullptr);
  EXPECT_EQ(cache->Find(1, 1), nullptr);  // goes with the quarter copy it was made from
  EXPECT_EQ(cache->GetCount(), 0);
  // Shown at a third of its width: no quarter copy.
  const RECT rc{0, 0, kW, kH};
  const DRect a{0, 0, 200, 150};
  view.DrawEnd();
  open = false;
  ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
  Begin();
  ASSERT_EQ(view.DrawPicture(1, 1, 0, 0, 667, 333, -1, 0, 0, pic, 0, 0, nullptr), 1);
  EXPECT_EQ(cache->Find(0x10000, key2), nullptr);
}

TEST(RasterStretchCache, EntriesKeysAndSources) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 40, 20, 0), 0);
  CRoImageStretch cache;
  const RECT all{0, 0, 39, 19};
  auto* e1 = cache.Add(0, &all, 1, 1, src.GetBitmapHandle(), 0.5, 0.5, 0, 0);
  ASSERT_NE(e1, nullptr);
  EXPECT_EQ(e1->nWidth, 20);
  auto* e2 = cache.Add(0, &all, 1, 1, src.GetBitmapHandle(), 2, 2, 0, 0);
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.Find(1, 1), e2);
  // An entry made from another entry's copy goes when that copy goes.
  const RECT part{0, 0, 9, 9};
  ASSERT_NE(cache.Add(0, &part, 2, 1, e2->hBitmap, 1, 1, 0, 0), nullptr);
  EXPECT_EQ(cache.GetCount(), 2);
  EXPECT_EQ(cache.Remove(1, 1), 1);
  EXPECT_EQ(cache.GetCount(), 0);
  // Removing several entries at once takes the copies made from each of them.
  auto* a = cache.Add(0, &all, 6, 1, src.GetBitmapHandle(), 1, 1, 0, 0);
  auto* b = cache.Add(0, &all, 6, 2, src.GetBitmapHandle(), 1, 1, 0, 0);
  ASSERT_TRUE(a && b);
  ASSERT_NE(cache.Add(0, &part, 7, 1, a->hBitmap, 1, 1, 0, 0), nullptr);
  ASSERT_NE(cache.Add(0, &part, 7, 2, b->hBitmap, 1, 1, 0, 0), nullptr);
  EXPECT_EQ(cache.Remove(6, -1), 1);
  EXPECT_EQ(cache.GetCount(), 0);
  ASSERT_NE(cache.Add(0, &all, 3, 1, src.GetBitmapHandle(), 1, 1, 0, 0), nullptr);
  ASSERT_NE(cache.Add(0, &all, 4, 1, src.GetBitmapHandle(), 1, 1, 4500, 0), nullptr);
  EXPECT_GT(cache.Find(4, 1)->nWidth, 0);
  EXPECT_EQ(cache.Remove(-1, -1), 1);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.Remove(-1, -1), 0);
  EXPECT_EQ(cache.Add(0, &all, 5, 1, nullptr, 1, 1, 0, 0), nullptr);
  EXPECT_EQ(cache.Add(0, &all, 5, 1, src.GetBitmapHandle(), 0.01, 0.01, 0, 0), nullptr);  // no pixel left
}

// The copy's offset is the source corner scaled, and turned with the copy.
TEST(RasterStretchCache, OffsetFollowsScaleAndRotation) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 40, 40, 0), 0);
  CRoImageStretch cache;
  const RECT part{10, 20, 29, 39};
  auto* plain = cache.Add(0, &part, 1, 1, src.GetBitmapHandle(), 0.5, 0.25, 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->nWidth, 10);
  EXPECT_EQ(plain->nHeight, 5);
  EXPECT_EQ(plain->ptOffset.x, 5);
  EXPECT_EQ(plain->ptOffset.y, 5);
  auto* turned = cache.Add(0, &part, 2, 1, src.GetBitmapHandle(), 1, 1, 3000, 0);
  ASSERT_NE(turned, nullptr);
  // x cos + y sin = 18.66, y cos - x sin = 12.32 for (10, 20) at 30 degrees.
  EXPECT_EQ(turned->ptOffset.x, 18);
  EXPECT_EQ(turned->ptOffset.y, 12);
  EXPECT_EQ(turned->nAngle, 3000);
  EXPECT_EQ(cache.GetCount(), 2);
}

int g_monoBits = 8;
int ProfileReader(const char* section, const char* key, int def) {
  return std::string(key) == "nMonoToneBits" ? g_monoBits : def;
}

TEST(RasterStretchCache, ReducedScansBecomeGrey) {
  CRoDIB scan;
  ASSERT_EQ(scan.CreateNewDIB(1, 4000, 8, 0), 0);
  for (int x = 0; x < 4000; x += 2) scan.sSetPixel(x, 3, RGBQUAD{0, 0, 0, 0});
  const RECT all{0, 0, 3999, 7};
  struct Case {
    int bits;
    double scale;
    int depth, mode;
    int asked = HALFTONE;
  } cases[] = {{8, 0.25, 8, HALFTONE},
               {4, 0.25, 4, HALFTONE},
               {7, 0.25, 8, HALFTONE},
               {8, 0.75, 1, BLACKONWHITE},
               {8, 0.25, 8, HALFTONE, COLORONCOLOR},  // one-bit sources never take the nearest pixel
               {8, 0.25, 1, BLACKONWHITE, BLACKONWHITE}};
  roSetProfileIntReader(ProfileReader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    g_monoBits = c.bits;
    CRoImageStretch cache;
    auto* e = cache.Add(0, &all, 1, 1, scan.GetBitmapHandle(), c.scale, 1, 0, DWORD(c.asked) << 16);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nStretchMode, c.mode);
    CRoDIB out;
    ASSERT_EQ(out.AttachBitmap(e->hBitmap, 0), 1);
    EXPECT_EQ(out.GetBitCount(), c.depth);
    if (c.depth > 1) {
      // Half the pixels of row 3 are black: mid grey; other rows white.
      const int g = out.GetPixel(10, 3).rgbRed;
      EXPECT_GT(g, 100);
      EXPECT_LT(g, 160);
      EXPECT_GE(out.GetPixel(10, 0).rgbRed, 240);
    } else {
      // Black wins: every target pixel covering a black source pixel is black.
      int black = 0;
      for (int x = 0; x < out.GetWidth(); ++x) black += out.GetPixel(x, 3).rgbRed == 0;
      EXPECT_GT(black, out.GetWidth() * 6 / 10);
    }
  }
  roSetProfileIntReader(nullptr);
}

}  // namespace

namespace {

TEST(RasterTransparentBlit, LeavesOutTheTransparentColour) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 4, 4, 0), 0);  // white
  src.sSetPixel(1, 2, RGBQUAD{0, 0, 255, 0});    // one red pixel
  HDC srcDC = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(srcDC, src.GetBitmapHandle());
  HDC dst = brask::CreateMemoryDC(10, 10);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT all{0, 0, 10, 10};
  FillRect(dst, &all, blue);
  ASSERT_NE(roTransparentBlt(dst, 1, 1, 8, 8, srcDC, 0, 0, 4, 4, RGB(255, 255, 255)), 0);
  const COLORREF* p = brask::GetDCPixels(dst, nullptr, nullptr);
  auto at = [&](int x, int y) { return p[y * 10 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(3, 5), RGB(255, 0, 0));  // source (1, 2) doubled to (3..4, 5..6)
  EXPECT_EQ(at(4, 6), RGB(255, 0, 0));
  EXPECT_EQ(at(1, 1), RGB(0, 0, 255));  // white left out
  EXPECT_EQ(at(8, 8), RGB(0, 0, 255));
  // A printer takes a plain copy.
  brask::GdiDeviceInfo info;
  info.technology = DT_RASPRINTER;
  info.width = info.height = 10;
  HDC printer = brask::CreateDeviceDC(info);
  ASSERT_NE(roTransparentBlt(printer, 0, 0, 4, 4, srcDC, 0, 0, 4, 4, RGB(255, 255, 255)), 0);
  EXPECT_EQ(brask::GetDCPixels(printer, nullptr, nullptr)[0] & 0xFFFFFF, RGB(255, 255, 255));
  DeleteDC(printer);
  DeleteObject(blue);
  DeleteDC(dst);
  SelectObject(srcDC, old);
  DeleteDC(srcDC);
}

}  // namespace

namespace {

// A picture drawn into a fresh white image, on a device context in pixels or
// in hundredths of a millimetre with y up from the image's bottom, the view
// mapping the drawing to the same device pixels either way.
std::vector<COLORREF> DrawnPixels(bool yUp, HANDLE pic, long id, double w, double h, double angle) {
  HDC dc = brask::CreateMemoryDC(kW + 1, kH + 1);
  PatBlt(dc, 0, 0, kW + 1, kH + 1, WHITENESS);
  RECT rc{0, 0, kW, kH};
  if (yUp) {
    SetMapMode(dc, MM_HIMETRIC);
    SetViewportOrgEx(dc, 0, kH, nullptr);
    POINT topRight{kW, 0};
    DPtoLP(dc, &topRight, 1);
    rc = RECT{0, 0, topRight.x, topRight.y};
  }
  CRoView view;
  const DRect a{0, 0, kW, kH};
  EXPECT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
  EXPECT_EQ(view.DrawBegin(dc, 0), 1);
  EXPECT_EQ(view.DrawPicture(id, 1, 100, 75, w, h, -1, 0, 0, pic, angle, 0, nullptr), 1);
  view.DrawEnd();
  const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
  std::vector<COLORREF> pixels(p, p + (kW + 1) * (kH + 1));
  for (COLORREF& c : pixels) c &= 0xFFFFFF;
  DeleteDC(dc);
  return pixels;
}

// Pixels of a whose colour shows nowhere within a pixel of them in b.
int UnmatchedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int unmatched = 0;
  for (int y = 0; y <= kH; ++y)
    for (int x = 0; x <= kW; ++x) {
      bool found = false;
      for (int j = -1; j <= 1 && !found; ++j)
        for (int i = -1; i <= 1 && !found; ++i) {
          const int bx = x + i, by = y + j;
          found = bx >= 0 && by >= 0 && bx <= kW && by <= kH && b[by * (kW + 1) + bx] == a[y * (kW + 1) + x];
        }
      unmatched += !found;
    }
  return unmatched;
}

TEST(RasterPictureYUp, TurnedPicturesShowAsInPixels) {
  // About a source pixel to a device pixel: in hundredths of a millimetre
  // that is still a prepared copy, not pixel cells. Blocks of 6 x 6 pixels in
  // the pattern's colours, so that resampling moves only their edges.
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 72, 48, 0), 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 72; ++x) src.sSetPixel(x, y, raster_test::PatternColour(src, x / 6, y / 6));
  HANDLE pic = src.GetBitmapHandle();
  struct Case {
    const char* name;
    double w, h, angle;
  } cases[] = {
      {"turned 30", 72, 48, 30},   {"turned 90", 72, 48, 90},         {"turned 135", 72, 48, 135},
      {"turned -30", 72, 48, -30}, {"turned 200, tall", 40, 64, 200}, {"mirrored, turned 30", -72, 48, 30},
  };
  long id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pixels = DrawnPixels(false, pic, id, c.w, c.h, c.angle);
    const auto yUp = DrawnPixels(true, pic, id++, c.w, c.h, c.angle);
    const double area = std::fabs(c.w * c.h);
    int ink = 0;
    for (COLORREF p : pixels) ink += p != RGB(255, 255, 255);
    EXPECT_GT(ink, area * 0.8);  // not blank
    EXPECT_LT(UnmatchedPixels(yUp, pixels), area * 0.02);
    EXPECT_LT(UnmatchedPixels(pixels, yUp), area * 0.02);
  }
}

}  // namespace

namespace {

// Every way through DrawPicture, pinned: what each call returned, a digest of
// the pixels it left and the prepared copies it left in the view's cache.
// Drawing changes that are meant show up here and are re-pinned deliberately.
enum PinPicture { kPinColour, kPinMono, kPinPalette, kPinHuge, kPinNone, kPinPen };
enum PinSetup : unsigned {
  kPinDisplay = 0,
  kPinPrinter = 1,
  kPinPlotter = 2,
  kPinScaled = 4,      // anisotropic scale 2 : 1
  kPinWholeCache = 8,  // profile bUseCache_1_1 on
  kPinSubZero = 16,    // drawn as sub 0
  kPinHimetric = 32,   // hundredths of a millimetre, y up
};

int PinProfile(const char*, const char* key, int def) { return std::string(key) == "bUseCache_1_1" ? 1 : def; }

std::string PinFacts(CRoImageStretch* cache, int key1, int key2) {
  auto* e = cache->Find(key1, key2);
  if (!e) return "-";
  char s[96];
  std::snprintf(s, sizeof s, "%dx%d@%d m%d %06lx/%06lx", e->nWidth, e->nHeight, e->nAngle, e->nStretchMode,
                static_cast<unsigned long>(e->crColour0), static_cast<unsigned long>(e->crColour1));
  return s;
}

struct PinCase {
  const char* name;
  unsigned setup;
  PinPicture picture;
  double x, y, w, h, angle;
  int frame, colour;
  unsigned long options, transparent;
  int draws;
  unsigned long againOptions;  // options of the later draws
  const char* want;
};

constexpr COLORREF kBlackPixel = RGB(0, 0, 0);  // the pattern's pixel (0, 0)

// The pictures of every kind and the mono colours the cases draw with.
class RasterPicturePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(colour_.CreateNewDIB(24, 24, 16, 0), 0);
    FillPattern(colour_);
    ASSERT_EQ(mono_.CreateNewDIB(1, 16, 16, 0), 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (x < 8 || (x + y) % 3 == 0) mono_.sSetPixel(x, y, RGBQUAD{0, 0, 0, 0});
    ASSERT_EQ(palette_.CreateNewDIB(8, 12, 10, 0), 0);
    FillPattern(palette_);
    ASSERT_EQ(huge_.CreateNewDIB(24, 2000, 1000, 0), 0);
    FillPattern(huge_);
    pen_ = CreatePen(PS_SOLID, 1, 0);
    old0_ = CRoDIB::GetPropMono0Color();
    old1_ = CRoDIB::GetPropMono1Color();
    CRoDIB::SetPropMono0Color(RGB(0, 0, 200));
    CRoDIB::SetPropMono1Color(RGB(255, 255, 0));
  }
  void TearDown() override {
    CRoDIB::SetPropMono0Color(old0_);
    CRoDIB::SetPropMono1Color(old1_);
    DeleteObject(pen_);
  }

  HANDLE Picture(PinPicture kind) {
    const HANDLE pictures[] = {colour_.GetBitmapHandle(),
                               mono_.GetBitmapHandle(),
                               palette_.GetBitmapHandle(),
                               huge_.GetBitmapHandle(),
                               nullptr,
                               pen_};
    return pictures[kind];
  }

  // Draws each case into a view of its own and compares what DrawPicture
  // returned, the cache it left and a digest of the pixels.
  template <size_t N>
  void ExpectPins(const PinCase (&cases)[N]) {
    int id = 1;
    for (const PinCase& c : cases) {
      SCOPED_TRACE(c.name);
      ExpectPin(c, id++);
    }
  }

  void ExpectPin(const PinCase& c, int id) {
    brask::GdiDeviceInfo info;
    info.technology = (c.setup & 3) == kPinPrinter   ? DT_RASPRINTER
                      : (c.setup & 3) == kPinPlotter ? DT_PLOTTER
                                                     : DT_RASDISPLAY;
    info.width = kW + 1;
    info.height = kH + 1;
    HDC dc = (c.setup & 3) == kPinDisplay ? brask::CreateMemoryDC(kW + 1, kH + 1) : brask::CreateDeviceDC(info);
    ASSERT_NE(dc, nullptr);
    // Hundredths of a millimetre, y up from the bottom of the image.
    if (c.setup & kPinHimetric) SetMapMode(dc, MM_HIMETRIC), SetViewportOrgEx(dc, 0, kH, nullptr);
    if (c.setup & kPinWholeCache) roSetProfileIntReader(PinProfile);
    CRoView view;
    const RECT rc = (c.setup & kPinHimetric) ? RECT{0, 0, 5000, 3750} : RECT{0, 0, kW, kH};
    const DRect a{0, 0, kW, kH};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    if (c.setup & kPinScaled) view.SetScale(2, 1);
    view.GetGdi()->SetColor(5, RGB(0, 128, 0));
    ASSERT_EQ(view.DrawBegin(dc, 0), 1);
    const long sub = (c.setup & kPinSubZero) ? 0 : 1;
    const HANDLE pic = Picture(c.picture);
    std::string got = "r=";
    for (int i = 0; i < c.draws; ++i)
      got +=
          std::to_string(view.DrawPicture(id, sub, c.x, c.y, c.w, c.h, c.frame, c.colour,
                                          i == 0 ? c.options : c.againOptions, pic, c.angle, c.transparent, nullptr));
    CRoImageStretch* cache = view.GetImageStretch();
    got += " n=" + std::to_string(cache->GetCount()) + " e=" + PinFacts(cache, id, int(sub)) +
           " q=" + PinFacts(cache, 0x10000, int(reinterpret_cast<intptr_t>(pic)));
    view.DrawEnd();
    roSetProfileIntReader(nullptr);
    const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
    uint64_t digest = 14695981039346656037ull;
    for (int i = 0; i < (kW + 1) * (kH + 1); ++i) digest = (digest ^ (px[i] & 0xFFFFFF)) * 1099511628211ull;
    char hex[24];
    std::snprintf(hex, sizeof hex, " p=%016llx", static_cast<unsigned long long>(digest));
    got += hex;
    DeleteDC(dc);
    EXPECT_EQ(got, c.want);
  }

 private:
  CRoDIB colour_, mono_, palette_, huge_;
  HPEN pen_ = nullptr;
  COLORREF old0_ = 0, old1_ = 0;
};

// Display copies zoomed, shrunk, scaled, mirrored, cut by the edges and aligned.
const PinCase kPinDisplayCopiesZoomShrinkMirrorCutAndAlign[] = {
      {"zoom 3", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"zoom 3 again", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 2, 0,
       "r=11 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"zoom 3 made again", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 2, 0x10,
       "r=11 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"zoom 3 other mode", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 2, 1 << 16,
       "r=11 n=1 e=24x16@0 m1 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"zoom 5.5 copied", kPinDisplay, kPinColour, 30, 20, 132, 88, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=0d4b4e333dda1d28"},
      {"shrunk to a half", kPinDisplay, kPinColour, 90, 70, 12, 8, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=12x8@0 m3 000000/ffffff q=- p=66e26f16f10e5538"},
      {"shrunk, scaled", kPinDisplay | kPinScaled, kPinColour, 40, 70, 12, 8, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x8@0 m3 000000/ffffff q=- p=5bbe55c127782d38"},
      {"zoom 3, scaled", kPinDisplay | kPinScaled, kPinColour, 20, 30, 40, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=73ab0597e3fff268"},
      {"mirrored", kPinDisplay, kPinColour, 136, 51, -72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=43dea8b9e96ada68"},
      {"upside down", kPinDisplay, kPinColour, 64, 99, 72, -48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=400c0aa0660f90c8"},
      {"cut by the left edge", kPinDisplay, kPinColour, -40, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=13x16@0 m3 000000/ffffff q=- p=dd82d0c542062d48"},
      {"cut by two edges", kPinDisplay, kPinColour, 150, 120, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=19x12@0 m3 000000/ffffff q=- p=4aec47d421a47eb9"},
      {"aligned right, top", kPinDisplay, kPinColour, 150, 120, 72, 48, 0, -1, 0, 2 | 8, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=dd20e92c7f7b5368"},
      {"aligned centre", kPinDisplay, kPinColour, 100, 75, 72, 48, 0, -1, 0, 1 | 4, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
};

TEST_F(RasterPicturePaths, DisplayCopiesZoomShrinkMirrorCutAndAlign) { ExpectPins(kPinDisplayCopiesZoomShrinkMirrorCutAndAlign); }

// Turned pictures, shrunk, tall, cut and transparent.
const PinCase kPinTurnedPictures[] = {
      {"turned 30", kPinDisplay, kPinColour, 100, 75, 72, 48, 30, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@3000 m3 000000/ffffff q=- p=40e657470c03fd79"},
      {"turned -30", kPinDisplay, kPinColour, 100, 75, 72, 48, -30, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@33000 m3 000000/ffffff q=- p=cf54cd02450d61e8"},
      {"turned 90", kPinDisplay, kPinColour, 100, 75, 72, 48, 90, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@9000 m3 000000/ffffff q=- p=dd3d309b81a5c16b"},
      {"turned 180", kPinDisplay, kPinColour, 100, 75, 72, 48, 180, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@18000 m3 000000/ffffff q=- p=11e4f1578a6ad4e8"},
      {"turned 400", kPinDisplay, kPinColour, 100, 75, 48, 72, 400, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=14x22@4000 m3 000000/ffffff q=- p=d652f62a56e910d9"},
      {"turned 359.999", kPinDisplay, kPinColour, 100, 75, 72, 48, 359.9999, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@0 m3 000000/ffffff q=- p=ff8c487662950984"},
      {"turned and shrunk", kPinDisplay, kPinColour, 100, 75, 12, 8, 45, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=11x8@4500 m3 000000/ffffff q=- p=30f1c6d6dd2879a8"},
      {"turned, tall", kPinDisplay, kPinColour, 100, 75, 24, 96, 60, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=5x22@6000 m3 000000/ffffff q=- p=ba52dddacca6fc81"},
      {"turned, cut", kPinDisplay, kPinColour, 10, 10, 72, 48, 30, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@3000 m3 000000/ffffff q=- p=8d78b4d0f6b83d98"},
      {"turned, transparent", kPinDisplay, kPinColour, 100, 75, 72, 48, 90, -1, 0, 0x400, kBlackPixel, 1, 0,
       "r=1 n=1 e=33x22@9000 m3 000000/ffffff q=- p=079f165ed6103f4f"},
};

TEST_F(RasterPicturePaths, TurnedPictures) { ExpectPins(kPinTurnedPictures); }

// Transparency, stretch modes and a dropped sub 0.
const PinCase kPinTransparencyModesAndSubZero[] = {
      {"transparent", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0x400, kBlackPixel, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=d8246337ee51486b"},
      {"mode 3", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 3 << 16, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"black on white", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 0, 1 << 16, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m1 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"sub 0 dropped", kPinDisplay | kPinSubZero, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=db2efc95cc2b8928"},
};

TEST_F(RasterPicturePaths, TransparencyModesAndSubZero) { ExpectPins(kPinTransparencyModesAndSubZero); }

// Palette pictures and mono pictures in their colours.
const PinCase kPinPaletteAndMonoPictures[] = {
      {"palette", kPinDisplay, kPinPalette, 40, 40, 48, 40, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=12x10@0 m3 000000/ffffff q=- p=6f28b792dbaac268"},
      {"palette turned", kPinDisplay, kPinPalette, 100, 75, 48, 40, 15, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=16x13@1500 m3 000000/ffffff q=- p=ad065463247a758b"},
      {"mono", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=16x16@0 m1 c80000/00ffff q=- p=cfbfff3d022280b8"},
      {"mono own colours", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0x200, 0, 1, 0,
       "r=1 n=1 e=16x16@0 m1 000000/ffffff q=- p=b3d6690babec80b8"},
      {"mono recoloured again", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0, 0, 2, 0x200,
       "r=11 n=1 e=16x16@0 m1 000000/ffffff q=- p=b3d6690babec80b8"},
      {"mono transparent", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0x400, RGB(255, 255, 0), 1, 0,
       "r=1 n=1 e=16x16@0 m1 c80000/00ffff q=- p=ed775f36fddc80b8"},
      {"mono transparent first colour", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0x400, RGB(0, 0, 200), 1, 0,
       "r=1 n=1 e=16x16@0 m1 c80000/37ffff q=- p=ed775f36fddc80b8"},
      {"mono transparent complement", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0x400 | 0x800, RGB(255, 255, 55),
       1, 0, "r=1 n=1 e=16x16@0 m1 37ffff/c80000 q=- p=5a5005b4ea994fa8"},
      {"mono complement only", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0x400 | 0x800, RGB(1, 2, 3), 1, 0,
       "r=1 n=1 e=16x16@0 m1 37ffff/00ffff q=- p=dc5626f2af674fa8"},
      {"mono shrunk halftone", kPinDisplay, kPinMono, 20, 20, 8, 8, 0, -1, 0, 3 << 16, 0, 1, 0,
       "r=1 n=1 e=8x8@0 m4 c80000/00ffff q=- p=8fb00da19fd2c07d"},
      {"mono mode 3 enlarged", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 3 << 16, 0, 1, 0,
       "r=1 n=1 e=16x16@0 m1 c80000/00ffff q=- p=cfbfff3d022280b8"},
      {"mono mode 2", kPinDisplay, kPinMono, 20, 20, 64, 64, 0, -1, 0, 2 << 16, 0, 1, 0,
       "r=1 n=1 e=16x16@0 m2 c80000/00ffff q=- p=cfbfff3d022280b8"},
      {"mono turned", kPinDisplay, kPinMono, 100, 75, 64, 64, 45, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=22x22@4500 m1 c80000/00ffff q=- p=38a182e1006b4aa4"},
};

TEST_F(RasterPicturePaths, PaletteAndMonoPictures) { ExpectPins(kPinPaletteAndMonoPictures); }

// Pixel cells, frames, fills, colour numbers and exclusive or.
const PinCase kPinCellsFramesFillsAndExclusiveOr[] = {
      {"cells", kPinDisplay, kPinColour, -100, -100, 24 * 40, 16 * 40, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=c56bf0f0fff055e9"},
      {"cells turned", kPinDisplay, kPinColour, 0, 0, 24 * 40, 16 * 40, 20, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=71b879aa06b7c425"},
      {"cells transparent", kPinDisplay, kPinColour, 0, 0, 24 * 40, 16 * 40, 0, -1, 0, 0x400, kBlackPixel, 1, 0,
       "r=1 n=0 e=- q=- p=a13c59c749ac4714"},
      {"cells mono", kPinDisplay, kPinMono, -50, -50, 16 * 40, 16 * 40, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=ad06ea9401c97b87"},
      {"cells framed", kPinDisplay, kPinColour, 0, 0, 24 * 40, 16 * 40, 0, 0, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=a13c59c749ac4714"},
      {"beyond cells", kPinDisplay, kPinColour, 0, 0, 24 * 2000, 16 * 2000, 0, 0, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=609fff876f294fa8"},
      {"framed", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0, 5, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=6eee99756cb6237f"},
      {"framed, turned", kPinDisplay, kPinColour, 100, 75, 72, 48, 30, 0, 5, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@3000 m3 000000/ffffff q=- p=29afda93f216838e"},
      {"filled", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0x10000, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=5ac43f17f7e0145f"},
      {"filled 0x50000", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0x50000, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=5ac43f17f7e0145f"},
      {"colour number 300", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0, 300, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=1514cc851ad4a37f"},
      {"exclusive or", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 5 | 0x8000, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=f483c6606ec7cfa8"},
      {"exclusive or, framed", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0, 5 | 0x8000, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=f483c6606ec7cfa8"},
      {"exclusive or, filled", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, 0x10000, 5 | 0x8000, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=db46b666fcf6cfa8"},
      {"exclusive or twice", kPinDisplay, kPinColour, 64, 51, 72, 48, 0, -1, 5 | 0x8000, 0, 0, 2, 0,
       "r=11 n=0 e=- q=- p=609fff876f294fa8"},
};

TEST_F(RasterPicturePaths, CellsFramesFillsAndExclusiveOr) { ExpectPins(kPinCellsFramesFillsAndExclusiveOr); }

// No picture, a pen, nothing inside the view or nothing wide.
const PinCase kPinNoPictureOrNothingToDraw[] = {
      {"no picture", kPinDisplay, kPinNone, 64, 51, 72, 48, 0, -1, 5, 0, 0, 1, 0, "r=1 n=0 e=- q=- p=cb940d954536baf3"},
      {"no picture, framed", kPinDisplay, kPinNone, 64, 51, 72, 48, 30, 0, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=0b338e83051aa11a"},
      {"no picture, no size", kPinDisplay, kPinNone, 64, 51, 0, 48, 0, 0, 5, 0, 0, 1, 0,
       "r=0 n=0 e=- q=- p=609fff876f294fa8"},
      {"a pen", kPinDisplay, kPinPen, 64, 51, 72, 48, 0, 0, 5, 0, 0, 1, 0, "r=1 n=0 e=- q=- p=acace173e0f52a8b"},
      {"outside", kPinDisplay, kPinColour, 500, 500, 72, 48, 0, 0, 5, 0, 0, 1, 0, "r=0 n=0 e=- q=- p=609fff876f294fa8"},
      {"one pixel wide", kPinDisplay, kPinColour, 64, 51, 1, 48, 0, 0, 5, 0, 0, 1, 0,
       "r=0 n=0 e=- q=- p=609fff876f294fa8"},
};

TEST_F(RasterPicturePaths, NoPictureOrNothingToDraw) { ExpectPins(kPinNoPictureOrNothingToDraw); }

// Huge pictures through reduced copies.
const PinCase kPinHugePicturesThroughReducedCopies[] = {
      {"huge", kPinDisplay, kPinHuge, 0, 0, 100, 50, 0, -1, 0, 0, 0, 2, 0,
       "r=11 n=2 e=100x50@0 m3 000000/ffffff q=500x250@0 m3 000000/000000 p=0d686c01c3091660"},
      {"huge, other mode", kPinDisplay, kPinHuge, 0, 0, 100, 50, 0, -1, 0, 0, 0, 2, 1 << 16,
       "r=11 n=2 e=100x50@0 m1 000000/ffffff q=500x250@0 m1 000000/000000 p=99281082402f121f"},
      {"huge, made again", kPinDisplay, kPinHuge, 0, 0, 100, 50, 0, -1, 0, 0, 0, 2, 0x10,
       "r=11 n=2 e=100x50@0 m3 000000/ffffff q=500x250@0 m3 000000/000000 p=0d686c01c3091660"},
      {"huge, turned", kPinDisplay, kPinHuge, 100, 75, 100, 50, 30, -1, 0, 0, 0, 1, 0,
       "r=1 n=2 e=100x50@3000 m3 000000/ffffff q=500x250@0 m3 000000/000000 p=fce4a4af3d126a53"},
      {"huge, filled", kPinDisplay, kPinHuge, 0, 0, 100, 50, 0, 0x10000, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=550042baece6677c"},
      {"huge, a third", kPinDisplay, kPinHuge, 0, 0, 667, 333, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=206x155@0 m3 000000/ffffff q=- p=ea0e1a524a9ca0a4"},
      {"small through a quarter copy", kPinDisplay | kPinWholeCache, kPinColour, 50, 50, 5, 4, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=2 e=6x4@0 m3 000000/ffffff q=6x4@0 m3 000000/000000 p=c2439bd0ed55e22c"},
};

TEST_F(RasterPicturePaths, HugePicturesThroughReducedCopies) { ExpectPins(kPinHugePicturesThroughReducedCopies); }

// Printers and plotters.
const PinCase kPinPrintersAndPlotters[] = {
      {"printer", kPinPrinter, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0, "r=1 n=0 e=- q=- p=db2efc95cc2b8928"},
      {"printer, transparent", kPinPrinter, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0x400, kBlackPixel, 1, 0,
       "r=1 n=0 e=- q=- p=db2efc95cc2b8928"},
      {"printer, cut", kPinPrinter, kPinColour, -40, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=dd82d0c542062d48"},
      {"printer, mirrored", kPinPrinter, kPinColour, 136, 51, -72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=43dea8b9e96ada68"},
      {"printer, turned", kPinPrinter, kPinColour, 100, 75, 72, 48, 30, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=33x22@3000 m3 000000/ffffff q=- p=40e657470c03fd79"},
      // In the colour pair, as on the display ("mono" above).
      {"printer, mono", kPinPrinter, kPinMono, 20, 20, 64, 64, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=cfbfff3d022280b8"},
      {"printer, strong enlargement", kPinPrinter, kPinColour, 0, 0, 24 * 40, 16 * 40, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=a13c59c749ac4714"},
      {"printer, exclusive or", kPinPrinter, kPinColour, 64, 51, 72, 48, 0, 0, 5 | 0x8000, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=f483c6606ec7cfa8"},
      {"printer, framed", kPinPrinter, kPinColour, 64, 51, 72, 48, 0, 0, 5, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=6eee99756cb6237f"},
      {"plotter", kPinPlotter, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=24x16@0 m3 000000/ffffff q=- p=db2efc95cc2b8928"},
      {"plotter, strong enlargement", kPinPlotter, kPinColour, -100, -100, 24 * 40, 16 * 40, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=6x5@0 m3 000000/ffffff q=- p=c56bf0f0fff055e9"},
};

TEST_F(RasterPicturePaths, PrintersAndPlotters) { ExpectPins(kPinPrintersAndPlotters); }

// Hundredths of a millimetre, y up.
const PinCase kPinHimetricYUp[] = {
      {"y up, cells", kPinDisplay | kPinHimetric, kPinColour, 64, 51, 72, 48, 0, -1, 0, 0, 0, 1, 0,
       "r=1 n=0 e=- q=- p=7a5edb60fe1a916c"},
      {"y up, framed", kPinDisplay | kPinHimetric, kPinHuge, 20, 30, 150, 75, 0, 0, 5, 0, 0, 1, 0,
       "r=1 n=1 e=2000x1000@0 m3 000000/ffffff q=- p=9d54d404b1a81016"},
      // The turned copy is clipped in device pixels and flipped upright.
      {"y up, turned", kPinDisplay | kPinHimetric, kPinHuge, 100, 75, 150, 75, 30, -1, 0, 0, 0, 1, 0,
       "r=1 n=1 e=2609x1400@3000 m3 000000/ffffff q=- p=cf0cdbeb94a9d3fe"},
};

TEST_F(RasterPicturePaths, HimetricYUp) { ExpectPins(kPinHimetricYUp); }

}  // namespace
