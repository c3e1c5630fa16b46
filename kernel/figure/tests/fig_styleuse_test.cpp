// Tests kernel/figure/roFigStyleUse.h, RoLineStyle.cpp, RoCharStyle.cpp, RoFontStyle.cpp, RoTip.cpp.
// Usage scans of the style tables over the drawing's records, and the
// character styles brought back onto their records.
#include <gtest/gtest.h>

#include <utility>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoWorkDtb.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"

// A procedure whose answer to the character-style count stops the walk.
class CStyleStopTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CStyleStopTestProc)

 public:
  int SetUseStyle(CRoDtbRecord*, CRoCharStyleCtrl*) override { return -1; }
};
IMPLEMENT_DYNCREATE(CStyleStopTestProc, CRoEntityProc)

namespace fig_styleuse_test {

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  int Line(int style, int tip) {
    CRoDtbRecord r;
    const DtLine l{{0, 0}, {1, 1}};
    r.SetDtLine(&l);
    r.SetLineStyle(style);
    r.SetTip(tip, tip);
    return set->Write(no, r);
  }
  int Text(int style, double height, int font) {
    CRoDtbRecord r;
    ChrInfo info{};
    info.Height = height;
    info.Width = 1;
    info.Attr.FontNo = static_cast<uint8_t>(font);
    const DPoint at{0, 0};
    r.SetDtChar(&at, &info, style);
    r.SetDtCharString("A");
    return set->Write(no, r);
  }
};

TEST(FigStyleUse, LineStylesCountTheirRecordsTheCurrentAttributesAndLayerRules) {
  Drawing d;
  CRoLineStyle dash;
  dash.SetName("dash");
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(dash, 20), 0);
  CRoLineStyle dot;
  dot.SetName("dot");
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(dot, 21), 0);
  d.Line(20, 0);
  d.Line(20, 0);
  // A work store's copies are not counted.
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  CRoDtbRecord copy;
  const DtLine l{{0, 0}, {1, 1}};
  copy.SetDtLine(&l);
  copy.SetLineStyle(20);
  work.Write(copy, -1, 0, 0);
  CRoLineStyleCtrl* t = d.fig.GetLineStyleCtrl();
  EXPECT_EQ(t->SetUseStyle(0), 1);
  EXPECT_EQ(t->GetStyle(20)->GetUsedCount(), 2u);
  EXPECT_FALSE(t->GetStyle(21)->IsUsed());
  CRoLayer rule;
  rule.SetName("rule");
  rule.SetRuleAttr(LAYER_RULE_LINESTYLE);
  rule.SetRuleLineStyleNo(21);
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(rule, 9), 0);
  EXPECT_EQ(t->SetUseStyle(1), 1);
  EXPECT_EQ(t->GetStyle(21)->GetUsedCount(), 1u);
  work.Close();
}

TEST(FigStyleUse, TipsAndFontsAreMarkedByTheirRecords) {
  Drawing d;
  CRoTipInfo tip;
  tip.SetName("T7");
  ASSERT_GE(d.fig.GetTipInfoCtrl()->Add(tip, 7), 0);
  d.Line(0, 7);
  EXPECT_EQ(d.fig.GetTipInfoCtrl()->SetUseStyle(0), 1);
  EXPECT_TRUE(d.fig.GetTipInfoCtrl()->GetTipInfo(7)->IsUsed());

  CRoFontStyleCtrl* fonts = d.fig.GetFontStyleCtrl();
  CRoFontStyle face;
  face.SetName("F5");
  ASSERT_GE(fonts->Add(face, 5), 0);
  EXPECT_EQ(fonts->SetUseStyle(0), 1);
  EXPECT_FALSE(fonts->GetStyle(5)->IsUsed());
  d.Text(0, 2, 5);
  EXPECT_EQ(fonts->SetUseStyle(0), 1);
  EXPECT_TRUE(fonts->GetStyle(5)->IsUsed());
}

TEST(FigStyleUse, CharacterStylesAreCountedAndBroughtBackOntoTheirTexts) {
  Drawing d;
  CRoCharStyleCtrl* t = d.fig.GetCharStyleCtrl();
  CRoCharStyle style;
  style.SetName("H5");
  ChrInfo info{};
  info.Height = 5;
  style.SetChrInfo(&info, 0);
  style.UseHeight(1);
  ASSERT_GE(t->Add(style, 40), 0);
  const int a = d.Text(40, 2, 0);
  d.Text(40, 5, 0);
  d.Text(0, 5, 0);
  EXPECT_EQ(t->SetUseStyle(0), 1);
  EXPECT_EQ(t->GetStyle(WORD(40))->GetUsedCount(), 2u);
  EXPECT_EQ(t->Modify(), 1);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.no, a, &r), 0);
  ChrInfo after{};
  int number = 0;
  r.GetDtChar(nullptr, &after, &number);
  EXPECT_EQ(after.Height, 5.0);
  EXPECT_EQ(after.Width, 1.0);  // not fixed by the style
  EXPECT_EQ(number, 40);
  EXPECT_EQ(t->GetStyle(WORD(40))->GetUsedCount(), 2u);
}

// A record whose procedure answers the count with a stop ends the walk: the
// records behind it are neither counted nor brought back onto their style.
TEST(FigStyleUse, AProceduresStopEndsTheCharacterStyleWalk) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CStyleStopTestProc));
  Drawing d;
  CRoCharStyleCtrl* t = d.fig.GetCharStyleCtrl();
  CRoCharStyle style;
  style.SetName("H5");
  ChrInfo info{};
  info.Height = 5;
  style.SetChrInfo(&info, 0);
  style.UseHeight(1);
  ASSERT_GE(t->Add(style, 40), 0);
  const int first = d.Text(40, 2, 0);
  CRoDtbRecord stop;
  ASSERT_GE(d.set->Read(d.no, d.Text(40, 2, 0), &stop), 0);
  const int data = 1;
  ASSERT_TRUE(stop.SetEntityProc("CStyleStopTestProc", &data, sizeof data));
  ASSERT_NE(d.set->UpdateRecord(stop, 1, 1), 0);
  const int last = d.Text(40, 2, 0);
  ASSERT_GT(last, first);
  EXPECT_EQ(t->SetUseStyle(0), 1);
  EXPECT_EQ(t->GetStyle(WORD(40))->GetUsedCount(), 1u);
  EXPECT_EQ(t->Modify(), 1);
  EXPECT_EQ(t->GetStyle(WORD(40))->GetUsedCount(), 1u);
  for (const auto& [address, height] : {std::pair{first, 5.0}, std::pair{last, 2.0}}) {
    CRoDtbRecord r;
    ASSERT_GE(d.set->Read(d.no, address, &r), 0);
    ChrInfo after{};
    int number = 0;
    r.GetDtChar(nullptr, &after, &number);
    EXPECT_EQ(after.Height, height) << address;
  }
}

}  // namespace fig_styleuse_test
