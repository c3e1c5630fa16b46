// Tests kernel/view/RoFigIntSegmapText.cpp.
// Segment maps of texts: the cells of the frame of the text as the views draw
// it, keywords replaced and font styles applied, held against the ink; the
// draw loop shows a stored text in every cell its ink reaches.
#include <gtest/gtest.h>

#include <vector>

#include "TextInk.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoView.h"

namespace fig_segmap_text_test {

constexpr int kW = 400, kH = 300;
constexpr double kCellW = kW / 4.0, kCellH = kH / 4.0;

WORD CellBit(double x, double y) {
  const int col = int(x / kCellW), row = int(y / kCellH);
  return WORD(1u << (col + 4 * row));
}

// The cells of the pixels that hold ink, by their centres.
WORD InkCells(const brask_test::ViewSheet& sheet, const std::vector<COLORREF>& px) {
  WORD cells = 0;
  for (int row = 0; row < kH; ++row)
    for (int x = 0; x < kW; ++x)
      if (px[size_t(row) * kW + size_t(x)] != 0xFFFFFF) cells |= CellBit(x + 0.5, sheet.height - row - 0.5);
  return cells;
}

// The cells that a rectangle grown by a margin touches.
WORD BoxCells(const brask_test::InkBox& b, double margin) {
  WORD cells = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const bool apart = (col + 1) * kCellW <= b.minX - margin || col * kCellW >= b.maxX + margin ||
                         (row + 1) * kCellH <= b.minY - margin || row * kCellH >= b.maxY + margin;
      if (!apart) cells |= WORD(1u << (col + 4 * row));
    }
  return cells;
}

// Texts across the lines between cells.
const DPoint kAt[] = {{60, 200}, {170, 80}};

TEST(SegmapText, CellsOfTheTextFrameHoldTheInk) {
  for (const brask_test::TextCase& c : brask_test::InkTextCases())
    for (const DPoint& at : kAt) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << at.x << "," << at.y);
      brask_test::DrawnText drawn(c, kW, kH, at);
      const brask_test::ViewSheet& sheet = drawn.sheet;
      const DtbRecChar& rec = drawn.rec;
      const std::vector<COLORREF>& px = drawn.pixels;
      const brask_test::InkBox& ink = drawn.ink;
      ASSERT_GT(ink.pixels, 20);
      const WORD map = sheet.fig.GetFigInt()->GetSegmap(&rec, c.text, -1);
      const WORD inked = InkCells(sheet, px);
      EXPECT_EQ(inked & ~map, 0) << std::hex << "inked cells 0x" << inked << " beyond the map 0x" << map;
      EXPECT_EQ(map & ~BoxCells(ink, 8), 0) << std::hex << "map 0x" << map << " far from the ink";
    }
}

TEST(SegmapText, UnequalLayerScaleTextOffTheAreaAndNoTextClaimNoCell) {
  brask_test::ViewSheet sheet(kW, kH);
  brask_test::AddTextSettings(sheet);
  CRoLayerCtrl* layers = sheet.fig.GetLayerCtrl();
  CRoLayer stretched;
  stretched.SetName("Stretched");
  layers->Add(stretched, 1);
  layers->GetLayer(1)->SetScaleXY(TRUE);
  layers->GetLayer(1)->SetScale(2, 1, 1, 1);
  const DtbRecChar rec = brask_test::InkTextRecord(brask_test::InkTextCases()[0], DPoint{20, 20});
  const DtbRecChar past = brask_test::InkTextRecord(brask_test::InkTextCases()[0], DPoint{380, 20});
  CRoFigInt* fi = sheet.fig.GetFigInt();
  EXPECT_NE(fi->GetSegmap(&rec, "ABCD", -1), 0);
  EXPECT_EQ(fi->GetSegmap(&rec, "ABCD", 1), 0) << "x and y scales differ";
  EXPECT_EQ(fi->GetSegmap(&past, "ABCD", -1), 0) << "the text runs off the area";
  EXPECT_EQ(fi->GetSegmap(&rec, nullptr, -1), 0);
  EXPECT_EQ(fi->GetSegmap(static_cast<const DtbRecChar*>(nullptr), "ABCD", -1), 0);
}

// A stored text keeps its map; a view onto any cell of its ink draws it, a
// view onto a cell away from it passes the record by.
TEST(SegmapText, ZoomedViewsDrawTheStoredTextWhereItsInkIs) {
  for (const brask_test::TextCase& c : brask_test::InkTextCases()) {
    SCOPED_TRACE(c.what);
    brask_test::DrawnText drawn(c, kW, kH, kAt[0]);
    brask_test::ViewSheet& sheet = drawn.sheet;
    const DtbRecChar& rec = drawn.rec;
    const WORD inked = InkCells(sheet, drawn.pixels);
    const DPoint pos = rec.point;
    const ChrInfo info = rec.info;
    const int no = sheet.set->Write(sheet.std, 0, &pos, &info, c.text);
    ASSERT_GT(no, 0);
    CRoDtbRecord stored;
    ASSERT_GE(sheet.set->Read(sheet.std, DWORD(no), &stored), 0);
    const WORD map = stored.GetDtbRecordPtr()->segment;
    EXPECT_EQ(map, sheet.fig.GetFigInt()->GetSegmap(&rec, c.text, -1));
    for (int cell = 0; cell < 16; ++cell) {
      const WORD bit = WORD(1u << cell);
      const DRect area{(cell % 4) * kCellW + 1, (cell / 4) * kCellH + 1, (cell % 4 + 1) * kCellW - 1,
                       (cell / 4 + 1) * kCellH - 1};
      const RECT rc{0, 0, kW, kH};
      sheet.vc->GetView(0)->SetArea(&rc, &area, &area, 0);
      const WORD viewMap = sheet.fig.GetFigInt()->GetSegmap(&area, -1);
      if (inked & bit) EXPECT_GT(brask_test::InkCount(sheet.Render()), 0) << "cell " << cell;
      if (!(map & bit)) EXPECT_EQ(viewMap & map, 0) << "cell " << cell << " passes the record by";
    }
  }
}

}  // namespace fig_segmap_text_test
