// Tests commands/view/CmdDrawElemTip.cpp. The end-point display in a
// headless view: the end points of the elements the view shows (lines and an
// arc inside, a circle without ends, a line outside), the marks drawn over
// the view while the command runs and gone after it, the toggle through a
// second launch, and Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "MesTestKit.h"
#include "RoCadEventOperation.h"
#include "gdi/wingdi.h"
#include "view/CmdDrawElemTip.h"
#include "view/RoView.h"

namespace elem_tip_test {

using Points = std::vector<std::pair<double, double>>;

class ElemTipTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCmdDrawElemTip), "計測-端点表示\n端点表示"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル")});
    Line(20, 10, 80, 10);
    Line(20, 40, 80, 40);
    Arc(150, 30, 20, 0, 90);
    Arc(40, 70, 15, 0, 360);
    Line(300, 300, 350, 300);  // outside the view
    Paint();
  }
  Points Tips() {
    std::vector<CCmdDrawElemTip::Tip> tips;
    CCmdDrawElemTip::CollectTips(fig_, 0, &tips);
    Points out;
    for (const auto& t : tips) out.emplace_back(std::round(t.point.x * 1e6) / 1e6, std::round(t.point.y * 1e6) / 1e6);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The pixels that differ between two pictures of the view near the point.
  int ChangedNear(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, double x, double y) {
    const CPoint at = Pix(x, y);
    int n = 0;
    for (int py = std::max(0, at.y - 4); py <= std::min(kH - 1, at.y + 4); ++py)
      for (int px = std::max(0, at.x - 4); px <= std::min(kW - 1, at.x + 4); ++px)
        n += a[static_cast<size_t>(py) * kW + px] != b[static_cast<size_t>(py) * kW + px] ? 1 : 0;
    return n;
  }
  bool Checked() { return M()->IsRunningCommand(IdOf("CCmdDrawElemTip")) != 0; }
};

TEST_F(ElemTipTest, TheEndPointsAreThoseOfTheElementsInTheView) {
  EXPECT_EQ(Tips(), (Points{{20, 10}, {20, 40}, {80, 10}, {80, 40}, {150, 50}, {170, 30}}));
  // Zoomed onto the lower left corner: the line that reaches into the view
  // shows both its ends, the others none.
  const RECT rc{0, 0, kW, kH};
  const DRect left{0, 0, 50, 25};
  vc_->GetView(0)->SetArea(&rc, &left, nullptr, 0);
  EXPECT_EQ(Tips(), (Points{{20, 10}, {80, 10}}));
  std::vector<CCmdDrawElemTip::Tip> few;
  EXPECT_EQ(CCmdDrawElemTip::CollectTips(fig_, 0, &few, 1), 1) << "at most the number asked for";
}

TEST_F(ElemTipTest, MarksShowWhileTheCommandRunsAndASecondLaunchTakesThemAway) {
  const std::vector<COLORREF> plain = Pixels();
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  EXPECT_TRUE(Checked());
  EXPECT_NE(CCmdDrawElemTip::GetShowing(), nullptr);
  Paint();
  const std::vector<COLORREF> marked = Pixels();
  for (const auto& [x, y] : Points{{20, 10}, {80, 40}, {170, 30}}) EXPECT_GT(ChangedNear(plain, marked, x, y), 0) << x;
  EXPECT_EQ(ChangedNear(plain, marked, 50, 10), 0) << "the middle of a line";
  EXPECT_EQ(ChangedNear(plain, marked, 40, 85), 0) << "the top of the circle";
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  EXPECT_FALSE(Checked());
  EXPECT_EQ(CCmdDrawElemTip::GetShowing(), nullptr);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  Paint();
  EXPECT_EQ(Pixels(), plain);
  // A third launch shows them again.
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  EXPECT_TRUE(Checked());
  Paint();
  EXPECT_EQ(Pixels(), marked);
}

// Where two elements meet, the shared end is listed once and marked: two
// exclusive-or markers on one point would take each other away.
TEST_F(ElemTipTest, AJointOfTwoElementsIsMarkedOnce) {
  Line(100, 60, 130, 60);
  Line(130, 60, 130, 90);  // a corner of two lines at (130, 60)
  Line(170, 30, 190, 30);  // on from the arc's start (170, 30)
  Paint();
  const Points tips = Tips();
  for (const auto& joint : Points{{130, 60}, {170, 30}})
    EXPECT_EQ(std::count(tips.begin(), tips.end(), joint), 1) << joint.first;
  const std::vector<COLORREF> plain = Pixels();
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  Paint();
  const std::vector<COLORREF> marked = Pixels();
  for (const auto& [x, y] : Points{{130, 60}, {170, 30}, {100, 60}, {190, 30}})
    EXPECT_GT(ChangedNear(plain, marked, x, y), 4) << x << "," << y;
  M()->TerminateAll();
}

// The marks are the navigation's end-point markers at the marker size; the
// fresh profile's single dot is drawn as a circle, so that the points show.
TEST_F(ElemTipTest, TheMarksAreTheEndPointMarkers) {
  CRoUserProperty* user = roGetUserProperty();
  const std::vector<COLORREF> plain = Pixels();
  auto marked = [&](int gridStyle, int endStyle) {
    user->SetNavigationMarker(0, gridStyle);
    user->SetNavigationMarker(6, endStyle);
    EXPECT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
    Paint();
    std::vector<COLORREF> shown = Pixels();
    M()->TerminateAll();
    Paint();
    return shown;
  };
  const std::vector<COLORREF> dot = marked(0, 0);
  EXPECT_GT(ChangedNear(plain, dot, 20, 40), 4) << "more than a dot";
  EXPECT_TRUE(marked(0, 3) == dot) << "a dot is drawn as the circle";
  const std::vector<COLORREF> square = marked(0, 10);
  EXPECT_TRUE(square != dot) << "the end-point marker's own style";
  EXPECT_TRUE(marked(2, 10) == square) << "the grid's marker plays no part";
}

// The views repaint as the command ends, while the manager still runs it:
// that picture shows no marks, and nothing repaints them away later.
TEST_F(ElemTipTest, TheRepaintOfTheEndingCommandShowsNoMarks) {
  const std::vector<COLORREF> plain = Pixels();
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  CCmdDrawElemTip* showing = CCmdDrawElemTip::GetShowing();
  ASSERT_NE(showing, nullptr);
  Paint();
  ASSERT_TRUE(Pixels() != plain);
  showing->Terminate();
  ASSERT_TRUE(Checked()) << "still listed while it ends";
  Paint();
  EXPECT_TRUE(Pixels() == plain);
  M()->TerminateAll();
}

TEST_F(ElemTipTest, EscTakesTheMarksAway) {
  ASSERT_EQ(M()->Launch("CCmdDrawElemTip", 0, 0), 1);
  ASSERT_TRUE(Checked());
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_FALSE(Checked());
  EXPECT_EQ(CCmdDrawElemTip::GetShowing(), nullptr);
}

}  // namespace elem_tip_test
