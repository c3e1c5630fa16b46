// Tests kernel/entities/RoArrangeCtrlPack.cpp, kernel/figure/RoFigFile.cpp.
// Placed parts through a save and a load: their placement records, frames
// and definitions come back and draw the same.
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "entities/tests/arrange_fixture.h"

namespace arrange_file_test {

using namespace arrange_fixture;

TEST(ArrangeFile, PlacedPartsDrawTheSameAfterASaveAndALoad) {
  brask_test::ScratchDir dir("arrange");
  const std::string path = dir.Path("parts.zpw");
  std::vector<COLORREF> before;
  {
    Drawing d;
    const DWORD l = d.Define("BaseModule::Figure::L");
    d.Line(d.arrNo, {0, 0}, {30, 0});
    d.Circle(d.arrNo, {0, 0}, 8);
    d.End(d.arrNo);
    const DWORD a = d.Define("BaseModule::Figure::A");
    d.Poly(d.arrNo, {{-20, -10}, {20, -10}, {20, 10}});
    d.Place(d.arrNo, l, "BaseModule::Figure::L", {5, 5}, 30, {1.5, 1.5});
    d.End(d.arrNo);
    const CRoAreaElemArray frame = RectFrame(220, 60, 300, 140, 1);
    d.Place(d.std, a, "BaseModule::Figure::A", {100, 100}, 15, {2, 2});
    d.Place(d.std, a, "BaseModule::Figure::A", {250, 100}, -40, {2, 2}, 0, &frame);
    before = d.Render();
    ASSERT_GT(Ink(before), 200);
    ASSERT_EQ(d.fig.Save(path.c_str(), 0, nullptr), 1);
  }
  Drawing back;
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  const int std = back.set->FindName(DTBCTRL_STANDARD_NAME);
  EXPECT_EQ(back.set->GetArrangeDtb(), back.set->FindName(DTBCTRL_ARRANGE_NAME));
  EXPECT_EQ(back.CountPlaced(std), 2);
  EXPECT_EQ(Differ(before, back.Render()), 0);
  // Resolved after the load, the parts put the same ink on the paper.
  back.std = std;
  ASSERT_EQ(back.ExplodeAll(std), 2);
  EXPECT_EQ(Apart(before, back.Render()), 0);
}

}  // namespace arrange_file_test
