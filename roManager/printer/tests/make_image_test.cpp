// Tests of roMakeFigImage (RoMakeImage.cpp): the written image is the view
// control's own rendering of the drawing, sizes beyond the bound are refused,
// and the drawing's colours and the view switches are the same afterwards.
#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LineArcGrid.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "gdi/wingdi.h"
#include "printer/RoMakeImage.h"
#include "view/RoViewCtrl.h"

namespace make_image_test {

class MakeImage : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(brask_testing::MakeLineArcGridFig(fig, 3000));
  }
  // The view control's own rendering at that size, top row first, as 0xRRGGBB.
  std::vector<uint32_t> Reference(int cx, int cy) {
    const RECT rc{0, 0, cx, cy};
    HBITMAP bmp = fig.GetPreviewImage(nullptr, &rc, 1);
    EXPECT_NE(bmp, nullptr);
    std::vector<uint32_t> bottomUp = roBitmapPixels(bmp);
    DeleteObject(bmp);
    std::vector<uint32_t> out(bottomUp.size());
    for (int y = 0; y < cy; ++y)
      std::memcpy(&out[size_t(y) * size_t(cx)], &bottomUp[size_t(cy - 1 - y) * size_t(cx)], size_t(cx) * 4);
    return out;
  }
  static std::vector<uint32_t> Pixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> out;
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) out.push_back(rgb.pixel(x, y) & 0xFFFFFF);
    return out;
  }
  std::string Path(const char* name) { return dir.Path(name); }

  CRoFig fig;
  brask_test::ScratchDir dir{"brask-makeimage"};
};

TEST_F(MakeImage, PngIsTheViewControlsRendering) {
  const std::string path = Path("plan.png");
  ASSERT_EQ(roMakeFigImage(&fig, "PNG", 320, 200, path.c_str(), ",DPI=300,PENWIDTHMODE=2"), 0);
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), 320);
  ASSERT_EQ(image.height(), 200);
  const std::vector<uint32_t> ref = Reference(320, 200);
  const std::vector<uint32_t> got = Pixels(image);
  ASSERT_EQ(got.size(), ref.size());
  int differ = 0, ink = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    differ += got[i] != ref[i] ? 1 : 0;
    ink += ref[i] != ref[0] ? 1 : 0;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(ink, 100) << "the drawing left no ink: the comparison would prove nothing";
  // The resolution of the options reaches the file.
  EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 1.0);
}

// JPEG is lossy: the mean difference per channel stays within 4 levels of 255.
TEST_F(MakeImage, JpegIsTheViewControlsRenderingWithinTolerance) {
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

TEST_F(MakeImage, MonoBmpHasOnlyBlackAndWhite) {
  const std::string path = Path("plan.bmp");
  ASSERT_EQ(roMakeFigImage(&fig, "BMP-Mono", 160, 100, path.c_str(), nullptr), 0);
  QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.size(), QSize(160, 100));
  int black = 0;
  for (uint32_t p : Pixels(image)) {
    ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << std::hex << p;
    black += p == 0 ? 1 : 0;
  }
  EXPECT_GT(black, 0);
}

TEST_F(MakeImage, RefusesWhatItCannotMake) {
  struct Case {
    const char* type;
    int cx, cy;
    int result;
  } cases[] = {
      {"GIF", 100, 100, ROMAKEIMAGE_BAD_TYPE},
      {"", 100, 100, ROMAKEIMAGE_BAD_TYPE},
      {"WMF", 100, 100, ROMAKEIMAGE_NOT_WRITABLE},  // no metafile writer yet
      {"EMF-Mono", 100, 100, ROMAKEIMAGE_NOT_WRITABLE},
      {"PNG", 40000, 10, ROMAKEIMAGE_NO_BITMAP},
      {"PNG", 10, INT_MAX, ROMAKEIMAGE_NO_BITMAP},
      {"JPEG", 20000, 20000, ROMAKEIMAGE_NO_BITMAP},  // 400 million pixels
  };
  for (const Case& c : cases) {
    const std::string path = Path("refused.png");
    EXPECT_EQ(roMakeFigImage(&fig, c.type, c.cx, c.cy, path.c_str(), ""), c.result) << c.type << " " << c.cx;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.type;
  }
  EXPECT_EQ(roMakeFigImage(nullptr, "PNG", 10, 10, Path("x.png").c_str(), ""), ROMAKEIMAGE_NO_FIG);
  // A folder that does not exist: the writer's own failure.
  EXPECT_EQ(roMakeFigImage(&fig, "PNG", 10, 10, Path("no/such/x.png").c_str(), ""), ROMAKEIMAGE_WRITE_FAILED);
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
  EXPECT_EQ(fig.GetViewCtrl()->GetCount(), views);
}

}  // namespace make_image_test
