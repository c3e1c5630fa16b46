// Tests kernel/view/RoViewPicture.cpp.
// Enhanced metafile pictures played onto a view: the shapes of an EMF written
// record by record, compared with the same shapes drawn straight on a DC, placed
// upright, turned, and as an outline only when filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetafileRecords.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"

namespace metafile_picture_test {

using metafile_records::CountInk;
using metafile_records::EmfWriter;
using metafile_records::UnmatchedInk;

constexpr int kW = 200, kH = 150;
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

// A top line, a filled triangle and a filled circle in a 100 x 80 picture.
HENHMETAFILE ShapesEmf() {
  EmfWriter w(100, 80);
  w.Pen(0, 1, kRed);
  w.NullBrush();
  w.MoveTo(10, 10);
  w.LineTo(90, 10);
  w.Brush(kGreen);
  w.Polygon({10, 20, 40, 20, 25, 50});
  w.Ellipse(50, 30, 90, 70);
  const std::string b = w.Bytes();
  return SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.data()));
}

// The same shapes drawn straight, their picture's top left at (ox, oy).
void DrawShapes(HDC dc, int ox, int oy) {
  SetViewportOrgEx(dc, ox, oy, nullptr);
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
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

// A 200 x 150 view whose drawing units are pixels, drawing y up.
class MetafilePicture : public ::testing::Test {
 public:
  void SetUp() override {
    dc = brask::CreateMemoryDC(kW + 1, kH + 1);
    const RECT rc{0, 0, kW, kH};
    const DRect a{0, 0, kW, kH};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    emf = ShapesEmf();
    ASSERT_NE(emf, nullptr);
  }
  void TearDown() override {
    DeleteEnhMetaFile(emf);
    DeleteDC(dc);
  }
  std::vector<COLORREF> Draw(double x, double y, double w, double h, double angle, int frame = -1) {
    const RECT all{0, 0, kW + 1, kH + 1};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(view.DrawBegin(dc, 0), 1);
    EXPECT_EQ(view.DrawPicture(1, 1, x, y, w, h, frame, 0, 0, emf, angle, 0, nullptr), 1);
    view.DrawEnd();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    return std::vector<COLORREF>(p, p + (kW + 1) * (kH + 1));
  }
  HDC dc = nullptr;
  CRoView view;
  HENHMETAFILE emf = nullptr;
};

TEST_F(MetafilePicture, PlayedShapesMatchTheShapesDrawnStraight) {
  // Bottom left at (50, 35), drawing y up: the top left lies at device (50, 35).
  const std::vector<COLORREF> played = Draw(50, 35, 100, 80, 0);
  HDC straight = brask::CreateMemoryDC(kW + 1, kH + 1);
  DrawShapes(straight, 50, 35);
  const COLORREF* s = brask::GetDCPixels(straight, nullptr, nullptr);
  const std::vector<COLORREF> drawn(s, s + (kW + 1) * (kH + 1));
  DeleteDC(straight);
  for (COLORREF ink : {kRed, kGreen}) {
    SCOPED_TRACE(ink);
    const int n = CountInk(played.data(), kW + 1, kH + 1, ink);
    EXPECT_GT(n, 70);
    EXPECT_LE(UnmatchedInk(played.data(), drawn.data(), kW + 1, kH + 1, ink, 2), n / 50);
    EXPECT_LE(UnmatchedInk(drawn.data(), played.data(), kW + 1, kH + 1, ink, 2),
              CountInk(drawn.data(), kW + 1, kH + 1, ink) / 50);
  }
}

TEST_F(MetafilePicture, TurnedPicturesPlayThroughTheWorldTransform) {
  // A quarter turn counter-clockwise about the bottom left (100, 20): the top
  // line, 10 below the picture's top, becomes the column x = 30 from y = 30 to 110.
  const std::vector<COLORREF> played = Draw(100, 20, 100, 80, 90);
  int column = 0, outside = 0;
  for (int dy = 0; dy <= kH; ++dy)
    for (int dx = 0; dx <= kW; ++dx) {
      if (played[size_t(dy) * (kW + 1) + size_t(dx)] != kRed) continue;
      const int x = dx, y = kH - dy;
      column += x >= 28 && x <= 32 && y >= 28 && y <= 112;
      // The turned picture covers x 20 .. 100 and y 20 .. 120.
      outside += x < 18 || x > 102 || y < 18 || y > 122;
    }
  EXPECT_GE(column, 70);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(CountInk(played.data(), kW + 1, kH + 1, kGreen), 500);
}

TEST_F(MetafilePicture, FilledRequestsShowTheOutlineOnly) {
  const std::vector<COLORREF> filled = Draw(50, 35, 100, 80, 0, 0x10000);
  EXPECT_EQ(CountInk(filled.data(), kW + 1, kH + 1, kGreen), 0) << "nothing of the metafile is played";
  int inked = 0;
  for (COLORREF c : filled) inked += c != RGB(255, 255, 255);
  EXPECT_GT(inked, 100 * 80 / 2);
}

// A metafile whose header frame has no width or height (a damaged picture)
// counts as no picture: it is shown as its outline only, nothing played.
TEST_F(MetafilePicture, AnEmptyFrameIsNoPicture) {
  EmfWriter w(0, 0);  // frame (0, 0) - (-26, -26)
  w.Pen(0, 1, kRed);
  w.Brush(kGreen);
  w.Polygon({0, 0, 90, 0, 45, 70});
  const std::string b = w.Bytes();
  HENHMETAFILE flat = SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.data()));
  ASSERT_NE(flat, nullptr);
  DeleteEnhMetaFile(emf);
  emf = flat;
  const std::vector<COLORREF> shown = Draw(50, 35, 100, 80, 0);
  EXPECT_EQ(CountInk(shown.data(), kW + 1, kH + 1, kGreen), 0) << "nothing of the metafile is played";
  EXPECT_GT(CountInk(shown.data(), kW + 1, kH + 1, RGB(0, 0, 0)), 2 * (100 + 80)) << "the outline";
}

}  // namespace metafile_picture_test
