// Tests kernel/search/roCharFrame.cpp.
// Frames of character strings from the text layout, and the rectangle test
// of a character record that uses them.
#include <gtest/gtest.h>

#include <cmath>

#include "database/roDtbRecord.h"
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

}  // namespace char_frame_test
