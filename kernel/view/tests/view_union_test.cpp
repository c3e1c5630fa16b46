// Tests kernel/view/RoUnionDraw.cpp.
// Unions drawn through the view control: their children take the union's
// colour, pen width and layer, are drawn through the masks the union opens,
// and the view's state and the display mask come back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_union_test {

using brask_test::InkCount;

constexpr int kW = 200, kH = 100;
// Palette entries the drawing uses: pen 1's colour, pen 3's colour and the
// colour numbers 5 and 7 (palette 4 and 6).
constexpr COLORREF kPen1 = 0x0000C0, kPen3 = 0x00A000, kColour5 = 0xC00000, kColour7 = 0x808000;

// A drawing in a 200 x 100 view with a hidden layer 2; pen 1 is thin and
// pen 3 wide.
struct Scene : brask_test::ViewSheet {
  Scene() : ViewSheet(kW, kH) {
    ColorInfo ci{};
    fig.GetFigInt()->GetColorInfo(&ci);
    ci.palette[1] = kPen1;
    ci.palette[2] = kPen3;
    ci.palette[4] = kColour5;
    ci.palette[6] = kColour7;
    ci.pen[1] = ColorPen{1, 0.2f};
    ci.pen[3] = ColorPen{2, 1.0f};
    fig.GetFigInt()->SetColorInfo(&ci);
    CRoLayer two;
    two.SetName("two");
    fig.GetLayerCtrl()->Add(two, 2);
    fig.GetLayerCtrl()->GetLayer(2)->SetCondition(0);
  }

  // Two lines of pen 1 in the records' own colour on a layer.
  void Lines(int layer = 0) {
    const LinAttr a{1, 0, 0, 0, 0, 0};
    const DtLine h{{20, 30}, {180, 30}}, v{{100, 10}, {100, 90}};
    ASSERT_GT(set->Write(std, layer, &h, &a), 0);
    ASSERT_GT(set->Write(std, layer, &v, &a), 0);
  }
  DWORD Union(int pen, int colour, int childLayer = 0) {
    DWORD a = 0;
    EXPECT_GE(set->WriteUnionNodeBegin(std, 0, "u", pen, colour, 0, &a), 1);
    Lines(childLayer);
    set->NodeEnd(std, -1);
    return a;
  }
  DWORD Group(int childLayer = 0) {
    DWORD a = 0;
    EXPECT_GE(set->WriteNodeBegin(std, 0, "BaseModule::Group::g", 0, &a), 1);
    Lines(childLayer);
    set->NodeEnd(std, -1);
    return a;
  }
  CRoDtbRecord Rec(DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(std, a, &r), 0);
    return r;
  }
  void SetMask(const ElemMask& m) { fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m)); }
  ElemMask Mask() const {
    ElemMask m;
    std::memcpy(&m, fig.GetFigInt()->GetDrawMask(), sizeof m);
    return m;
  }
};

// Ink pixels by colour: {count of `want`, count of any other ink}.
std::pair<int, int> InkOf(const std::vector<COLORREF>& img, COLORREF want) {
  int same = 0, other = 0;
  for (COLORREF c : img) {
    if (c == 0xFFFFFF) continue;
    (c == want ? same : other) += 1;
  }
  return {same, other};
}

// Pixels inked in one picture and not in the other.
int InkDiffers(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] == 0xFFFFFF) != (b[i] == 0xFFFFFF);
  return n;
}

TEST(ViewUnion, ChildrenTakeTheUnionsColour) {
  Scene group;
  group.Group();
  const std::vector<COLORREF> own = group.Render();
  ASSERT_GT(InkOf(own, kPen1).first, 200);
  ASSERT_EQ(InkOf(own, kPen1).second, 0);
  const struct {
    const char* what;
    int pen, colour;
    COLORREF want;
  } cases[] = {
      {"colour number 5", -1, 5, kColour5},
      {"colour before pen", 3, 7, kColour7},
      {"colour 0: the pen's colour", 3, 0, kPen3},
      {"pen only: the pen's colour", 3, -1, kPen3},
      {"nothing lent", -1, -1, kPen1},
      {"colour 0 without pen", -1, 0, kPen1},
  };
  for (const auto& c : cases) {
    Scene s;
    s.Union(c.pen, c.colour);
    const std::vector<COLORREF> img = s.Render();
    const auto [same, other] = InkOf(img, c.want);
    EXPECT_GT(same, 200) << c.what;
    EXPECT_EQ(other, 0) << c.what;
    // Pen 3 lends no width on screen unless pen widths are shown: the same
    // ink as the group.
    EXPECT_EQ(InkDiffers(img, own), 0) << c.what;
  }
}

TEST(ViewUnion, OuterUnionDecidesTheColour) {
  Scene s;
  DWORD outer = 0, inner = 0;
  ASSERT_GE(s.set->WriteUnionNodeBegin(s.std, 0, "outer", -1, 5, 0, &outer), 1);
  ASSERT_GE(s.set->WriteUnionNodeBegin(s.std, 0, "inner", -1, 7, 0, &inner), 1);
  s.Lines();
  s.set->NodeEnd(s.std, -1);
  s.set->NodeEnd(s.std, -1);
  const auto [same, other] = InkOf(s.Render(), kColour5);
  EXPECT_GT(same, 200);
  EXPECT_EQ(other, 0);
}

TEST(ViewUnion, PenLendsItsWidthWhenPenWidthsAreShown) {
  const int shown = CRoViewCtrl::IsDisplayPenWidth(), dots = CRoViewCtrl::IsPenWidthInDots();
  CRoViewCtrl::SetDisplayPenWidth(1);
  CRoViewCtrl::SetPenWidthInDots(1);
  Scene group, uni, plain;
  group.Group();
  uni.Union(3, 5);
  plain.Union(-1, 5);
  const int thin = InkCount(group.Render());
  const int wide = InkCount(uni.Render());
  const int same = InkCount(plain.Render());
  CRoViewCtrl::SetDisplayPenWidth(shown);
  CRoViewCtrl::SetPenWidthInDots(dots);
  // Pen 1 (0.2) draws one dot wide, pen 3 (1.0) five.
  EXPECT_EQ(same, thin);
  EXPECT_GT(wide, 3 * thin);
}

TEST(ViewUnion, MasksOpenForWhatTheUnionLends) {
  ElemMask noPen1;
  std::memset(&noPen1, 0xFF, sizeof noPen1);
  noPen1.pen[0] &= ~(1u << 1);
  ElemMask noColour0;
  std::memset(&noColour0, 0xFF, sizeof noColour0);
  noColour0.colorNo[0] &= ~1u;
  ElemMask noPen3 = noPen1;
  noPen3.pen[0] &= ~(1u << 3);
  const struct {
    const char* what;
    bool group;
    int pen, colour;
    const ElemMask* mask;
    bool drawn;
  } cases[] = {
      {"group, pen hidden", true, 0, 0, &noPen1, false},
      {"union pen opens the pen set", false, 3, -1, &noPen1, true},
      {"union lending nothing", false, -1, 5, &noPen1, false},
      {"group, colour hidden", true, 0, 0, &noColour0, false},
      {"union colour opens the colour set", false, -1, 5, &noColour0, true},
      {"union lending no colour", false, 3, -1, &noColour0, true},  // the pen's colour is lent
      {"union of a hidden pen", false, 3, -1, &noPen3, false},
  };
  for (const auto& c : cases) {
    Scene s;
    if (c.group)
      s.Group();
    else
      s.Union(c.pen, c.colour);
    s.SetMask(*c.mask);
    const int ink = InkCount(s.Render());
    EXPECT_EQ(ink > 200, c.drawn) << c.what << " " << ink;
    if (!c.drawn) {
      EXPECT_EQ(ink, 0) << c.what;
    }
    const ElemMask after = s.Mask();
    EXPECT_EQ(std::memcmp(&after, c.mask, sizeof after), 0) << c.what << ": the mask is put back";
  }
}

TEST(ViewUnion, ChildrenTakeTheUnionsLayerUnlessTheViewGivesOne) {
  Scene group;
  group.Group(2);
  EXPECT_EQ(InkCount(group.Render()), 0) << "children on the hidden layer";
  Scene s;
  const DWORD a = s.Union(-1, -1, 2);
  const std::vector<COLORREF> shown = s.Render();
  EXPECT_GT(InkCount(shown), 200) << "children on the union's layer";
  // Drawn by hand in a view whose conditions give the hidden layer: nothing;
  // the view's conditions, locks and mode come back as they were.
  CRoDtbRecord r = s.Rec(a);
  CRoEntityProc* proc = r.GetSiEntityProc(0);
  ASSERT_NE(proc, nullptr);
  for (const int given : {0, 1}) {
    s.Clear();
    ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    CRoArrangeParam cond;
    s.vc->GetArrangeParam(&cond);
    if (given) {
      cond.Cond |= SMBCOND_ACTIVELAYER;
      cond.LayNo = 2;
    }
    s.vc->SetArrangeParam(&cond);
    const unsigned int lock = s.vc->DrawGetLock();
    EXPECT_EQ(proc->DrawElem(&r, s.vc, -1), 1);
    CRoArrangeParam after;
    s.vc->GetArrangeParam(&after);
    EXPECT_TRUE(after == cond) << given;
    EXPECT_EQ(s.vc->DrawGetLock(), lock) << given;
    s.vc->DrawEnd();
    EXPECT_EQ(InkCount(s.Pixels()) > 0, given == 0) << given;
  }
}

TEST(ViewUnion, OneColourPassKeepsItsColour) {
  // Drawn in one colour (colour number 3, highlighted), a union's children
  // look like a group's.
  Scene group, uni;
  group.Group();
  uni.Union(3, 5);
  const int colour = 3 | CRoViewCtrl::COLOR_HILITE;
  const std::vector<COLORREF> a = group.Render(colour), b = uni.Render(colour);
  EXPECT_GT(InkCount(a), 200);
  EXPECT_EQ(a, b);
}

TEST(ViewUnion, DeletedOrHiddenUnionsDrawNothing) {
  Scene s;
  const DWORD a = s.Union(3, 5);
  for (const int deleted : {0, 1}) {
    CRoDtbRecord r = s.Rec(a);
    if (deleted)
      r.GetDtbRecordPtr()->cellFlags |= DTB_CELL_DELETED;
    else
      r.ConditionON(DTB_COND_NODISP);
    s.Clear();
    ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    EXPECT_EQ(r.GetSiEntityProc(0)->DrawElem(&r, s.vc, -1), 1) << deleted;
    s.vc->DrawEnd();
    EXPECT_EQ(InkCount(s.Pixels()), 0) << deleted;
  }
  // A node that is no union is left to the view.
  CRoDtbRecord g = s.Rec(s.Group());
  CRoUnionProc proc;
  EXPECT_EQ(proc.DrawElem(&g, s.vc, -1), 0);
}

// Inside a placed part whose placement has a layer of its own, a record that
// names a procedure is drawn only while the placement's layer is visible.
TEST(ViewUnion, AProcedureRecordInAPartTakesThePlacementsLayer) {
  Scene s;
  DWORD g = 0;
  ASSERT_GE(s.set->WriteNodeBegin(s.std, 0, "BaseModule::Group::g", 0, &g), 1);
  DWORD u = 0;
  ASSERT_GE(s.set->WriteUnionNodeBegin(s.std, 0, "u", 1, 0, 0, &u), 1);
  s.Lines(0);
  s.set->NodeEnd(s.std, -1);
  s.set->NodeEnd(s.std, -1);
  CRoDtbRecord group = s.Rec(g);
  auto draw = [&](int layer) {
    s.Clear();
    EXPECT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    CRoArrangeParam placed;
    placed.LayNo = uint16_t(layer);
    s.vc->SetArrangeParam(&placed);
    s.vc->DrawChildElem(&group, -1);
    s.vc->DrawEnd();
    return InkCount(s.Pixels());
  };
  EXPECT_GT(draw(0xFFFF), 0) << "no placement layer: the union's own layer 0";
  EXPECT_GT(draw(0), 0);
  EXPECT_EQ(draw(2), 0) << "the placement's hidden layer 2";
}

}  // namespace view_union_test
