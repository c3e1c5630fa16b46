// Tests kernel/view/RoMakeImage.cpp, platform/gdi/gdiimagewrite.cpp and the
// figure object's MakeImage: the written image is the view control's own
// rendering of the drawing, metafiles play the drawing back, sizes beyond the
// bound are refused, the image reaches the clipboard through the program's
// hook, and the drawing's colours and the view switches are the same
// afterwards.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DispatchClient.h"
#include "LineArcGrid.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "automation/AutRoFig.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/gdiimage.h"
#include "gdi/gdiimagewrite.h"
#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoImageFile.h"
#include "view/RoMakeImage.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "HostHooks.h"
#include "NeedsTool.h"

namespace aut_fig_image_test {

using testing_disp::DispClient;
using testing_disp::Var;

std::vector<uint32_t> BitmapPixels(HBITMAP bmp, int cx, int cy) {
  std::vector<uint32_t> out = roMakeImagePixels(bmp, cx, cy);
  EXPECT_EQ(out.size(), size_t(cx) * size_t(cy));
  return out;
}

// The clipboard hook of a test: keeps what it was given.
struct Clip {
  static UINT format;
  static HANDLE image;
  static int cx, cy, empty, accept;
  static int Take(UINT nFormat, HANDLE hImage, int x, int y, int bEmpty) {
    if (!accept) return 0;
    Clear();
    format = nFormat;
    image = hImage;
    cx = x, cy = y, empty = bEmpty;
    return 1;
  }
  static void Clear() {
    if (image != nullptr && format == 2) DeleteObject(static_cast<HBITMAP>(image));
    if (image != nullptr && format == 3) DeleteMetaFile(static_cast<HMETAFILE>(image));
    if (image != nullptr && format == 14) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(image));
    image = nullptr;
    format = 0;
    empty = -1;
  }
};
UINT Clip::format = 0;
HANDLE Clip::image = nullptr;
int Clip::cx = 0, Clip::cy = 0, Clip::empty = -1, Clip::accept = 1;

class MakeImage : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(brask_testing::MakeLineArcGridFig(fig, 3000));
  }
  // The view control's own rendering at that size.
  std::vector<uint32_t> Reference(int cx, int cy) {
    const RECT rc{0, 0, cx, cy};
    HBITMAP bmp = fig.GetPreviewImage(nullptr, &rc, 1);
    EXPECT_NE(bmp, nullptr);
    std::vector<uint32_t> out = BitmapPixels(bmp, cx, cy);
    DeleteObject(bmp);
    return out;
  }
  static std::vector<uint32_t> Pixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> out;
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) out.push_back(rgb.pixel(x, y) & 0xFFFFFF);
    return out;
  }
  static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }
  std::string Path(const char* name) { return dir.Path(name); }

  CRoFig fig;
  brask_test::ScratchDir dir{"brask-makeimage"};
};

TEST_F(MakeImage, PngIsTheViewControlsRendering) {
  const std::string path = Path("plan.png");
  ASSERT_EQ(roMakeFigImage(&fig, "PNG", 320, 200, path.c_str(), ",DPI=300,PENWIDTHMODE=2"), 0);
  QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.size(), QSize(320, 200));
  const std::vector<uint32_t> ref = Reference(320, 200);
  EXPECT_EQ(Differ(Pixels(image), ref), 0);
  int ink = 0;
  for (uint32_t p : ref) ink += p != ref[0] ? 1 : 0;
  EXPECT_GT(ink, 100) << "the drawing left no ink: the comparison would prove nothing";
  // The resolution of the options reaches the image writer, which keeps it in a bitmap file.
  const std::string bmp = Path("plan.bmp");
  ASSERT_EQ(roMakeFigImage(&fig, "BMP", 320, 200, bmp.c_str(), ",DPI=300,PENWIDTHMODE=2"), 0);
  EXPECT_NEAR(QImage(QString::fromStdString(bmp)).dotsPerMeterX() * 0.0254, 300.0, 1.0);
}

// The JPEG case runs in a process of its own: after a colour PNG and a colour
// JPEG codec in one process the leak checker fails at exit on a stale
// thread-local block of an unloaded codec module.
using MakeImageJpeg = MakeImage;

// JPEG is lossy: the mean difference per channel stays within 4 levels of 255.
TEST_F(MakeImageJpeg, JpegIsTheViewControlsRenderingWithinTolerance) {
  const std::string path = Path("plan.jpg");
  ASSERT_EQ(roMakeFigImage(&fig, "JPEG", 320, 200, path.c_str(), ""), 0);
  QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.size(), QSize(320, 200));
  const std::vector<uint32_t> ref = Reference(320, 200);
  const std::vector<uint32_t> got = Pixels(image);
  double sum = 0;
  for (size_t i = 0; i < ref.size(); ++i)
    for (int shift : {0, 8, 16}) sum += std::abs(int((got[i] >> shift) & 0xFF) - int((ref[i] >> shift) & 0xFF));
  EXPECT_LE(sum / double(ref.size() * 3), 4.0);
}

TEST_F(MakeImage, MonochromeKindsHaveOnlyBlackAndWhiteAndBmpIsInColour) {
  struct {
    const char* type;
    const char* name;
    bool mono;
  } cases[] = {{"BMP-Mono", "a.bmp", true}, {"TIFF", "b.tif", true}, {"bmp-mono", "c.bmp", true},
               {"BMP", "d.bmp", false}};
  for (const auto& k : cases) {
    const std::string path = Path(k.name);
    ASSERT_EQ(roMakeFigImage(&fig, k.type, 160, 100, path.c_str(), nullptr), 0) << k.type;
    // Read back through the kernel's image reader, which reads every kind it writes.
    int info[4] = {};
    HBITMAP read = roImageLoad(path.c_str(), info);
    ASSERT_NE(read, nullptr) << k.type;
    BITMAP bm{};
    ASSERT_NE(GetObjectA(read, sizeof bm, &bm), 0);
    ASSERT_EQ(bm.bmWidth, 160) << k.type;
    ASSERT_EQ(bm.bmHeight, 100) << k.type;
    if (k.mono) EXPECT_EQ(bm.bmBitsPixel, 1) << k.type;
    const std::vector<uint32_t> pixels = BitmapPixels(read, 160, 100);
    DeleteObject(read);
    int black = 0, other = 0;
    for (uint32_t p : pixels) {
      black += p == 0 ? 1 : 0;
      other += p != 0 && p != 0xFFFFFF ? 1 : 0;
    }
    EXPECT_GT(black + other, 0) << k.type;
    if (k.mono)
      EXPECT_EQ(other, 0) << k.type;
    else
      EXPECT_EQ(Differ(pixels, Reference(160, 100)), 0) << k.type;  // the colour rendering
  }
}

// A light colour (magenta) stays in a colour image and turns black in a monochrome one.
TEST_F(MakeImage, ColourKindsKeepTheDrawingsColours) {
  ColorInfo colors{};
  fig.GetFigInt()->GetColorInfo(&colors);
  const int back = colors.systemPen[0].color <= 255 ? colors.systemPen[0].color : 0;
  ColorInfo magenta = colors;
  for (int i = 0; i < 256; ++i)
    if (i != back) magenta.palette[i] = RGB(255, 0, 255);
  fig.GetFigInt()->SetColorInfo(&magenta);
  fig.UpdateViewGdi(0xFFFFFFFF);
  for (const char* type : {"PNG", "PNG-Mono"}) {
    const bool mono = std::strlen(type) > 3;
    const std::string path = Path(mono ? "mono.png" : "colour.png");
    ASSERT_EQ(roMakeFigImage(&fig, type, 160, 100, path.c_str(), nullptr), 0) << type;
    int light = 0, black = 0;
    for (uint32_t p : Pixels(QImage(QString::fromStdString(path)))) {
      light += p == 0xFF00FF ? 1 : 0;
      black += p == 0 ? 1 : 0;
    }
    if (mono) {
      EXPECT_EQ(light, 0) << type;
      EXPECT_GT(black, 100) << type;
    } else {
      EXPECT_GT(light, 100) << type;
    }
  }
  fig.GetFigInt()->SetColorInfo(&colors);
}

// A translucent fill (the corpus drawing's first square, half transparent)
// is black in a monochrome image, as a monochrome print draws it, and stays
// a blend in a colour image.
TEST_F(MakeImage, MonochromeImagesDrawTranslucentFillsAsAPrintDoes) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  CRoFig hatchings;
  ASSERT_EQ(hatchings.Load((std::string(src) + "/kernel/fuzz/corpus/hatchings-every-kind.zpw").c_str(), 0, 1), 1);
  // The square's ring, between its outline (10..90 x 130..220) and its hole
  // (30..70 x 150..190) on a sheet of 400 x 240 drawn at 2 pixels a unit.
  constexpr int kW = 800, kH = 500;
  DRect area{};
  hatchings.GetFigInt()->GetArea(&area);
  const double scale = std::min(kW / (area.maxX - area.minX), kH / (area.maxY - area.minY));
  const double ox = (kW - (area.maxX - area.minX) * scale) / 2, oy = (kH - (area.maxY - area.minY) * scale) / 2;
  const int px = int(ox + (20 - area.minX) * scale), py = int(kH - oy - (175 - area.minY) * scale);
  for (const char* type : {"PNG", "PNG-Mono"}) {
    SCOPED_TRACE(type);
    const std::string path = Path("fill.png");
    ASSERT_EQ(roMakeFigImage(&hatchings, type, kW, kH, path.c_str(), nullptr), 0);
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(kW, kH));
    const uint32_t at = image.pixel(px, py) & 0xFFFFFF;
    if (std::strlen(type) > 3)
      EXPECT_EQ(at, 0u) << "black, as the monochrome print";
    else
      EXPECT_TRUE(at != 0 && at != 0xFFFFFF) << std::hex << at << " is a blend";
  }
  // The drawing's monochrome preview image draws it alike.
  const RECT rc{0, 0, kW, kH};
  HBITMAP mono = hatchings.GetPreviewImage(nullptr, &rc, 0);
  ASSERT_NE(mono, nullptr);
  const std::vector<uint32_t> pixels = BitmapPixels(mono, kW, kH);
  DeleteObject(mono);
  EXPECT_EQ(pixels[size_t(py) * kW + size_t(px)] & 0xFFFFFF, 0u);
}

TEST_F(MakeImage, RefusesWhatItCannotMake) {
  struct Case {
    const char* type;
    int cx, cy;
    int result;
  } cases[] = {
      {"GIF", 100, 100, ROMAKEIMAGE_BAD_TYPE},
      {"", 100, 100, ROMAKEIMAGE_BAD_TYPE},
      {"WMF", 40000, 100, ROMAKEIMAGE_NO_BITMAP},     // beyond a Windows metafile's coordinates
      {"EMF", 1 << 25, 100, ROMAKEIMAGE_NO_BITMAP},
      {"EMF", -2, 100, ROMAKEIMAGE_NO_BITMAP},        // the drawing's scaled size needs a view
      {"PNG", 40000, 10, ROMAKEIMAGE_NO_BITMAP},
      {"PNG", 10, INT_MAX, ROMAKEIMAGE_NO_BITMAP},
      {"JPEG", 20000, 20000, ROMAKEIMAGE_NO_BITMAP},  // 400 million pixels
      {"PNG", 0, 10, ROMAKEIMAGE_NO_BITMAP},          // the size of a view, and there is none
  };
  for (const Case& c : cases) {
    const std::string path = Path("refused.png");
    EXPECT_EQ(roMakeFigImage(&fig, c.type, c.cx, c.cy, path.c_str(), ""), c.result) << c.type << " " << c.cx;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.type;
  }
  EXPECT_EQ(roMakeFigImage(nullptr, "PNG", 10, 10, Path("x.png").c_str(), ""), ROMAKEIMAGE_NO_FIG);
  // The image writer decides by the file's name: a name it cannot write is refused before drawing.
  EXPECT_EQ(roMakeFigImage(&fig, "PNG", 10, 10, Path("x.gif").c_str(), ""), ROMAKEIMAGE_NOT_WRITABLE);
  EXPECT_FALSE(std::filesystem::exists(Path("x.gif")));
  // A folder that does not exist: the writer's own failure code.
  for (const char* name : {"no/such/x.png", "no/such/x.bmp", "no/such/x.tif"})
    EXPECT_EQ(roMakeFigImage(&fig, "PNG", 10, 10, Path(name).c_str(), ""), 1006) << name;
}

// A pen-width mode outside 0 to 2 is the default mode 2: the metafile is the same.
TEST_F(MakeImage, PenWidthModeOutsideTheThreeIsTheDefault) {
  const int detail = CRoViewCtrl::IsDetailPenWidth();
  CRoViewCtrl::SetDetailPenWidth(1);
  auto bytes = [&](const char* option) {
    const std::string path = Path("pen.emf");
    EXPECT_EQ(roMakeFigImage(&fig, "EMF", 1000, 750, path.c_str(), option), 0) << option;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string standard = bytes("PENWIDTHMODE=2");
  ASSERT_FALSE(standard.empty());
  EXPECT_TRUE(bytes("PENWIDTHMODE=7") == standard);
  EXPECT_TRUE(bytes("PENWIDTHMODE=-1") == standard);
  EXPECT_TRUE(bytes("") == standard);
  CRoViewCtrl::SetDetailPenWidth(detail);
}

TEST_F(MakeImage, WithoutASizeTheActiveViewGivesIt) {
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const int pos = vc->Add(nullptr, 0);
  ASSERT_GE(pos, 0);
  ASSERT_TRUE(vc->SetActive(0));
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  struct {
    RECT client;
    int cx, cy;  // argument; 0 takes the view's size
    QSize size;
  } cases[] = {{{0, 0, 200, 120}, 0, 0, QSize(200, 120)},
               {{0, 0, 200, 120}, 64, -1, QSize(200, 120)},
               {{0, 0, 10, 300}, 0, 0, QSize(1024, 768)},  // too small a view
               {{0, 0, 10, 300}, 5, 7, QSize(5, 7)}};      // a caller's size is used as given
  for (const auto& k : cases) {
    vc->GetAt(pos)->SetArea(&k.client, &area, &area, 0);
    const std::string path = Path("view.png");
    ASSERT_EQ(roMakeFigImage(&fig, "PNG", k.cx, k.cy, path.c_str(), ""), 0);
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), k.size) << k.client.right << " " << k.cx;
  }
  vc->Remove(pos);
}

// Ink (not white) of a metafile played into a white image of its size.
int PlayedInk(HENHMETAFILE emf, int cx, int cy) {
  HDC dc = gdiCreateImageDC(cx, cy);
  const RECT rc{0, 0, cx, cy};
  EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &rc));
  int w = 0, h = 0, ink = 0;
  const unsigned* px = gdiGetImageDCPixels(dc, &w, &h);
  for (int i = 0; px != nullptr && i < w * h; ++i) ink += (px[i] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  gdiDeleteImageDC(dc);
  return ink;
}

TEST_F(MakeImage, MetafilesAreWrittenAndPlayBackTheDrawing) {
  const std::string emfPath = Path("plan.emf");
  ASSERT_EQ(roMakeFigImage(&fig, "EMF", 3200, 2000, emfPath.c_str(), ""), 0);
  HENHMETAFILE emf = GetEnhMetaFileA(emfPath.c_str());
  ASSERT_NE(emf, nullptr);
  EXPECT_GT(PlayedInk(emf, 320, 200), 100);
  DeleteEnhMetaFile(emf);
  const std::string wmfPath = Path("plan.wmf");
  ASSERT_EQ(roMakeFigImage(&fig, "wmf", 3200, 2000, wmfPath.c_str(), "LINEPITCH=4"), 0);
  HMETAFILE wmf = GetMetaFileA(wmfPath.c_str());
  ASSERT_NE(wmf, nullptr);
  std::vector<BYTE> bytes(GetMetaFileBitsEx(wmf, 0, nullptr));
  ASSERT_EQ(GetMetaFileBitsEx(wmf, UINT(bytes.size()), bytes.data()), bytes.size());
  const METAFILEPICT pict{MM_ANISOTROPIC, 3200, 2000, nullptr};
  HENHMETAFILE back = SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, &pict);
  ASSERT_NE(back, nullptr);
  EXPECT_GT(PlayedInk(back, 320, 200), 100);
  DeleteEnhMetaFile(back);
  DeleteMetaFile(wmf);
  // The metafile factors of the drawing device are back to 1.
  EXPECT_EQ(CRoGdi::m_nEnhPitchFactor, 1);
  EXPECT_EQ(CRoGdi::m_nEnhWidthFactor, 1);
  EXPECT_EQ(roMakeFigImage(&fig, "EMF", 100, 100, Path("no/such/x.emf").c_str(), ""), ROMAKEIMAGE_NO_BITMAP);
  EXPECT_EQ(roMakeFigImage(&fig, "WMF", 100, 100, Path("no/such/x.wmf").c_str(), ""), ROMAKEIMAGE_NOT_MOVED);
}

TEST_F(MakeImage, AnEnhancedMetafileFromTheViewIsSixteenTimesItsSize) {
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const int pos = vc->Add(nullptr, 0);
  ASSERT_TRUE(vc->SetActive(0));
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  const RECT client{0, 0, 800, 600};
  vc->GetAt(pos)->SetArea(&client, &area, &area, 0);
  brask_test::SetHostHook(&RoHostHooks::pfnSetClipboardImage, &Clip::Take);
  Clip::Clear();
  EXPECT_EQ(roMakeFigImage(&fig, "emf", 0, 0, "", ""), 0);
  EXPECT_EQ(Clip::format, 14u);
  EXPECT_EQ(Clip::cx, 12800);
  EXPECT_EQ(Clip::cy, 9600);
  EXPECT_EQ(Clip::empty, 1);
  // A width of -2: the drawing's area at its scale, in hundredths of a unit.
  FigInfo info{};
  fig.GetFigInt()->GetFigInfo(&info);
  EXPECT_EQ(roMakeFigImage(&fig, "EMF", -2, 0, "", "NotEmptyClipboard"), 0);
  EXPECT_EQ(Clip::cx, int((area.maxX - area.minX) * info.scale * 100));
  EXPECT_EQ(Clip::cy, int((area.maxY - area.minY) * info.scale * 100));
  EXPECT_EQ(Clip::empty, 0);
  EXPECT_EQ(roMakeFigImage(&fig, "WMF", 0, 0, "", ""), ROMAKEIMAGE_OK);  // 12800 x 9600 fits
  EXPECT_EQ(Clip::format, 3u);
  Clip::Clear();
  brask_test::SetHostHook(&RoHostHooks::pfnSetClipboardImage, nullptr);
  vc->Remove(pos);
}

TEST_F(MakeImage, AWidthFactorFromTheOptionsNotAboveZeroIsSixteen) {
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const int pos = vc->Add(nullptr, 0);
  ASSERT_TRUE(vc->SetActive(0));
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  const RECT client{0, 0, 800, 600};  // 12800 wide: a default factor of 6
  vc->GetAt(pos)->SetArea(&client, &area, &area, 0);
  const int display = CRoViewCtrl::IsDisplayPenWidth();
  CRoViewCtrl::SetDisplayPenWidth(1);
  auto bytes = [&](const char* option) {
    const std::string path = Path("width.emf");
    EXPECT_EQ(roMakeFigImage(&fig, "EMF", 0, 0, path.c_str(), option), 0) << option;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string sixteen = bytes("PENWIDTHMODE=1 LINEWIDTH=16");
  ASSERT_FALSE(sixteen.empty());
  EXPECT_FALSE(bytes("PENWIDTHMODE=1 LINEWIDTH=6") == sixteen) << "the factor reaches the pens";
  for (const char* option : {"PENWIDTHMODE=1 LINEWIDTH=0", "PENWIDTHMODE=1 LINEWIDTH=-5"})
    EXPECT_TRUE(bytes(option) == sixteen) << option;
  CRoViewCtrl::SetDisplayPenWidth(display);
  vc->Remove(pos);
}

TEST_F(MakeImage, AnEnhancedMetafilesFrameIsTheWholePage) {
  const std::string path = Path("page.emf");
  ASSERT_EQ(roMakeFigImage(&fig, "EMF", 1000, 750, path.c_str(), ""), 0);
  HENHMETAFILE emf = GetEnhMetaFileA(path.c_str());
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER h{};
  ASSERT_NE(GetEnhMetaFileHeader(emf, sizeof h, &h), 0u);
  DeleteEnhMetaFile(emf);
  // The frame in hundredths of a millimetre at the reference's resolution.
  const double dpmmX = double(h.szlDevice.cx) / h.szlMillimeters.cx;
  const double dpmmY = double(h.szlDevice.cy) / h.szlMillimeters.cy;
  EXPECT_EQ(h.rclFrame.left, 0);
  EXPECT_EQ(h.rclFrame.top, 0);
  EXPECT_NEAR(h.rclFrame.right / 100.0 * dpmmX, 1000, 10);
  EXPECT_NEAR(h.rclFrame.bottom / 100.0 * dpmmY, 750, 10);
}

TEST(MakeImageSize, BoundWithoutOverflow) {
  struct Case {
    int64_t cx, cy;
    int ok;
  } cases[] = {{1, 1, 1},          {32767, 3051, 1}, {32767, 3052, 0},   {32768, 1, 0},
               {0, 10, 0},         {10, -1, 0},      {INT_MAX, INT_MAX, 0}, {10000, 10000, 1},
               {INT64_MAX, 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(roMakeImageSizeOk(c.cx, c.cy), c.ok) << c.cx << " x " << c.cy;
}

TEST_F(MakeImage, DrawingAndSwitchesAreTheSameAfterwards) {
  ColorInfo before{};
  fig.GetFigInt()->GetColorInfo(&before);
  DrawInfo drawBefore{};
  fig.GetFigInt()->GetDrawInfo(&drawBefore);
  const int pen = CRoViewCtrl::IsDisplayPenWidth();
  const int textLimit = CRoView::GetTextDrawLimit();
  const int views = fig.GetViewCtrl()->GetCount();
  ASSERT_EQ(roMakeFigImage(&fig, "PNG", 64, 48, Path("a.png").c_str(), "PENWIDTHMODE=0"), 0);
  EXPECT_EQ(roMakeFigImage(&fig, "PNG", 40000, 48, Path("b.png").c_str(), "PENWIDTHMODE=1"), ROMAKEIMAGE_NO_BITMAP);
  ColorInfo after{};
  fig.GetFigInt()->GetColorInfo(&after);
  DrawInfo drawAfter{};
  fig.GetFigInt()->GetDrawInfo(&drawAfter);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(std::memcmp(&drawBefore, &drawAfter, sizeof drawBefore), 0);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), pen);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), textLimit);
  EXPECT_EQ(fig.GetViewCtrl()->GetCount(), views);
}


TEST_F(MakeImage, ADisplayMaskThatShowsNoTypeStaysSoAfterwards) {
  fig.GetFigInt()->GetElemMask()->SetEtype(0, 1);
  fig.GetFigInt()->GetElemMask()->SetEtype(0, 0);
  DrawInfo before{};
  fig.GetFigInt()->GetDrawInfo(&before);
  for (const char* type : {"PNG", "EMF"}) {
    const std::string path = Path(std::string("masked.").append(type).c_str());
    roMakeFigImage(&fig, type, 64, 48, path.c_str(), "");
    DrawInfo after{};
    fig.GetFigInt()->GetDrawInfo(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << type;
  }
}

TEST_F(MakeImage, WithoutAFileNameTheImageGoesToTheClipboard) {
  // No clipboard: a failure, not a success.
  ASSERT_EQ(RoGetHostHooks().pfnSetClipboardImage, nullptr);
  EXPECT_EQ(roMakeFigImage(&fig, "PNG", 120, 80, "", ""), ROMAKEIMAGE_NO_BITMAP);
  brask_test::SetHostHook(&RoHostHooks::pfnSetClipboardImage, &Clip::Take);
  struct {
    const char* options;
    int accept;
    int result;
    int empty;
  } cases[] = {{"", 1, ROMAKEIMAGE_OK, 1},
               {"NotEmptyClipboard", 1, ROMAKEIMAGE_OK, 0},
               {"", 0, ROMAKEIMAGE_NO_BITMAP, -1}};  // the clipboard could not be opened
  for (const auto& k : cases) {
    Clip::Clear();
    Clip::accept = k.accept;
    EXPECT_EQ(roMakeFigImage(&fig, "PNG", 120, 80, nullptr, k.options), k.result) << k.options;
    EXPECT_EQ(Clip::empty, k.empty) << k.options;
    if (k.result == ROMAKEIMAGE_OK) {
      ASSERT_EQ(Clip::format, 2u);
      EXPECT_EQ(Differ(BitmapPixels(static_cast<HBITMAP>(Clip::image), 120, 80), Reference(120, 80)), 0);
    }
  }
  Clip::accept = 1;
  Clip::Clear();
  brask_test::SetHostHook(&RoHostHooks::pfnSetClipboardImage, nullptr);
}

TEST_F(MakeImage, TheFigureObjectMakesImagesOfItsDrawing) {
  auto* w = new CAutRoFig(&fig, FALSE);
  Var wrapper;
  wrapper.v.vt = VT_DISPATCH;
  wrapper.v.pdispVal = brask::aut::HandOut(w);
  DispClient c(wrapper.Dispatch());
  const std::string path = Path("by-script.png");
  EXPECT_EQ(c.Call("MakeImage", {Var("png"), Var(LONG(320)), Var(LONG(200)), Var(path.c_str()), Var("")}).Long(), 0);
  EXPECT_EQ(Differ(Pixels(QImage(QString::fromStdString(path))), Reference(320, 200)), 0);
  EXPECT_EQ(c.Invoke(16, DISPATCH_METHOD, {Var("GIF"), Var(LONG(1)), Var(LONG(1)), Var("x.gif"), Var("")}).Long(), -1);
  // Callers in other libraries pass null strings for empty ones.
  EXPECT_EQ(w->MakeImage(nullptr, 10, 10, nullptr, nullptr), ROMAKEIMAGE_BAD_TYPE);
  CAutRoFig unbound(nullptr, FALSE);
  EXPECT_EQ(unbound.MakeImage("PNG", 10, 10, path.c_str(), nullptr), ROMAKEIMAGE_NO_FIG);
}

}  // namespace aut_fig_image_test
