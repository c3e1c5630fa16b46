// Tests kernel/view/RoViewPicture.cpp, RoImageStretch.cpp.
// Pictures on a view and the stretched picture cache: pictures drawn into an
// image at several zooms and rotations, transparent and recoloured, checked
// against the source pixels. The images drawn are written as PNG files to
// $BRASK_PICTURE_OUT (default /tmp/brask-raster-pictures) for a reader to see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "base/RoWinUtil.h"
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
  std::string dir = env && *env ? env : "/tmp/brask-raster-pictures";
  std::filesystem::create_directories(dir);
  return dir;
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
  view.DeleteDispCache(0x10000, key2);
  EXPECT_EQ(cache->Find(0x10000, key2), nullptr);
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
  ASSERT_NE(cache.Add(0, &all, 3, 1, src.GetBitmapHandle(), 1, 1, 0, 0), nullptr);
  ASSERT_NE(cache.Add(0, &all, 4, 1, src.GetBitmapHandle(), 1, 1, 4500, 0), nullptr);
  EXPECT_GT(cache.Find(4, 1)->nWidth, 0);
  EXPECT_EQ(cache.Remove(-1, -1), 1);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.Remove(-1, -1), 0);
  EXPECT_EQ(cache.Add(0, &all, 5, 1, nullptr, 1, 1, 0, 0), nullptr);
  EXPECT_EQ(cache.Add(0, &all, 5, 1, src.GetBitmapHandle(), 0.01, 0.01, 0, 0), nullptr);  // no pixel left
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
  } cases[] = {{8, 0.25, 8, HALFTONE}, {4, 0.25, 4, HALFTONE}, {7, 0.25, 8, HALFTONE}, {8, 0.75, 1, BLACKONWHITE}};
  roSetProfileIntReader(ProfileReader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    g_monoBits = c.bits;
    CRoImageStretch cache;
    auto* e = cache.Add(0, &all, 1, 1, scan.GetBitmapHandle(), c.scale, 1, 0, DWORD(HALFTONE) << 16);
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
