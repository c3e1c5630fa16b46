// Tests kernel/search/roCharFrame.cpp.
// Frames of character strings from the text layout, and the rectangle test
// of a character record that uses them; frames of texts as the views draw
// them held against their ink, and picks of drawn texts.
#include <gtest/gtest.h>

#include <cmath>

#include "TextInk.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "search/RoSch.h"
#include "search/roCharFrame.h"

namespace char_frame_test {

ChrInfo Info(double w, double h) {
  ChrInfo i{};
  i.Width = w;
  i.Height = h;
  i.Space = 0.5;
  i.LineSpace = 1;
  return i;
}

TEST(CharFrame, SingleLineFrame) {
  const ChrInfo info = Info(2, 4);
  const DPoint pos{10, 20}, one{1, 1};
  DPoint c[4];
  ASSERT_EQ(roGetRectChar(&one, &info, &pos, "AB", c), 1);
  // Two cells of 2 with a gap of 0.5, 4 high, one line gap above the base point.
  EXPECT_DOUBLE_EQ(c[0].x, 10);
  EXPECT_DOUBLE_EQ(c[0].y, 21);
  EXPECT_DOUBLE_EQ(c[2].x, 14.5);
  EXPECT_DOUBLE_EQ(c[2].y, 25);
  const DPoint two{2, 2};
  ASSERT_EQ(roGetRectChar(&two, &info, &pos, "AB", c), 1);
  EXPECT_DOUBLE_EQ(c[0].x, 20) << "the position is scaled";
  EXPECT_DOUBLE_EQ(c[2].x - c[0].x, 4.5);
}

TEST(CharFrame, SeveralLinesAndRotation) {
  ChrInfo info = Info(2, 4);
  const DPoint pos{0, 0}, one{1, 1};
  DPoint c[4];
  ASSERT_EQ(roGetRectChar(&one, &info, &pos, "AB\x1B_C", c), 1);
  EXPECT_DOUBLE_EQ(c[2].y - c[0].y, 4 + 1 + 4 + 1) << "both lines and the gap at the base";
  info.Slope = 90;
  ASSERT_EQ(roGetRectChar(&one, &info, &pos, "AB", c), 1);
  EXPECT_NEAR(c[3].y - c[0].y, 4.5, 1e-9) << "the line runs upwards";
  // Unequal scale: the text direction follows the scaled plane.
  info.Slope = 45;
  const DPoint stretch{1, 2};
  ASSERT_EQ(roGetRectChar(&stretch, &info, &pos, "AB", c), 1);
  const double angle = std::atan2(c[3].y - c[0].y, c[3].x - c[0].x) * 180 / 3.14159265358979323846;
  EXPECT_NEAR(angle, std::atan2(2.0, 1.0) * 180 / 3.14159265358979323846, 1e-9);
}

TEST(CharFrame, RectangleTest) {
  const ChrInfo info = Info(2, 4);
  const DPoint pos{10, 20}, one{1, 1};
  struct Case {
    DRect rect;
    int code;
  };
  const Case cases[] = {{{0, 0, 100, 100}, 0}, {{50, 50, 60, 60}, 1}};
  for (const Case& c : cases) EXPECT_EQ(roCalRectCheckChar(&c.rect, &one, &info, &pos, "AB"), c.code);
  const DRect crossing{12, 0, 100, 100};
  const int code = roCalRectCheckChar(&crossing, &one, &info, &pos, "AB");
  EXPECT_NE(code, 0);
  EXPECT_NE(code, 1) << "the frame crosses the rectangle";
  DPoint c[4];
  EXPECT_EQ(roGetRectChar(&one, &info, &pos, nullptr, c), 0);
}

// A search of the sheet's drawing running for the scope.
struct RunningSearch {
  CRoFig* before = CRoSch::Running().fig;
  explicit RunningSearch(CRoFig* fig) { CRoSch::Running().fig = fig; }
  ~RunningSearch() { CRoSch::Running().fig = before; }
};

constexpr double kPixel = 1.5;  // a pixel and the rounding of its edges

TEST(CharFrame, FramesHoldTheInkOfTheDrawnText) {
  const DPoint one{1, 1}, at{20, 200};
  for (const brask_test::TextCase& c : brask_test::InkTextCases()) {
    SCOPED_TRACE(c.what);
    brask_test::DrawnText drawn(c, 400, 300, at);
    const brask_test::InkBox& ink = drawn.ink;
    ASSERT_GT(ink.pixels, 20) << "the text shows";
    const ChrInfo info = drawn.rec.info;
    DPoint corners[4];
    {
      RunningSearch search(&drawn.sheet.fig);
      ASSERT_EQ(roGetRectChar(&one, &info, &at, c.text, corners), 1);
    }
    const brask_test::InkBox frame = brask_test::CornerBox(corners);
    EXPECT_LE(frame.minX, ink.minX + kPixel);
    EXPECT_LE(frame.minY, ink.minY + kPixel);
    EXPECT_GE(frame.maxX, ink.maxX - kPixel);
    EXPECT_GE(frame.maxY, ink.maxY - kPixel);
    // Tight: the ink reaches across most of the frame.
    EXPECT_GE(ink.Width(), 0.6 * frame.Width());
    EXPECT_GE(ink.Height(), 0.5 * frame.Height());
  }
}

// A pick hits a stored text on its ink and misses it just beyond its frame.
TEST(CharFrame, PicksHitDrawnTextsExactly) {
  const DPoint at{20, 200};
  for (const brask_test::TextCase& c : brask_test::InkTextCases()) {
    SCOPED_TRACE(c.what);
    brask_test::DrawnText drawn(c, 400, 300, at);
    brask_test::ViewSheet& sheet = drawn.sheet;
    const brask_test::InkBox& ink = drawn.ink;
    const DPoint pos = drawn.rec.point;
    const ChrInfo info = drawn.rec.info;
    const DWORD no = DWORD(sheet.set->Write(sheet.std, 0, &pos, &info, c.text));
    ASSERT_GT(no, 0u);
    CRoSch sch(&sheet.fig, -1);
    auto hits = [&](double x, double y) {
      sch.ResetSchElem();
      sch.SetMode(0, SCHMODE_ENTRY);
      const DPoint p{x, y};
      EXPECT_EQ(sch.SchElem(-1, &p, 0.5, 50), 1);
      for (int i = 0; i < sch.GetSchElemCount(); ++i) {
        SchElem e{};
        sch.GetSchElem(i, &e);
        if (e.dwElemNo == no) return true;
      }
      return false;
    };
    // Near both ends of the ink (a keyword's value reaches beyond its stored form).
    EXPECT_TRUE(hits(ink.maxX - ink.Width() / 8, (ink.minY + ink.maxY) / 2));
    EXPECT_TRUE(hits(ink.minX + ink.Width() / 8, (ink.minY + ink.maxY) / 2));
    EXPECT_FALSE(hits(ink.maxX + 12, (ink.minY + ink.maxY) / 2));
    EXPECT_FALSE(hits((ink.minX + ink.maxX) / 2, ink.maxY + 12));
    EXPECT_EQ(CRoSch::Running().fig, nullptr) << "the drawing is the search's only while it runs";
  }
}

}  // namespace char_frame_test
