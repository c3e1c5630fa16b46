// Tests commands/view/CadMesElem.cpp and commands/view/CmdSblArgInfo.cpp.
// The element inquiry and the part inquiry in a headless view on a line, an
// arc, a circle and two placed parts, one of them parametric: the record's
// rows in the property pane (read-only), the summary line (kind, layer,
// pen, line style, length or radius against the record), the definition's
// name and the arguments of a part, and the picks that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MesTestKit.h"
#include "RoCadEventOperation.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamOpRec.h"
#include "entities/RoParamPropItem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "settings/roSettingsUtil.h"
#include "view/CadMesElem.h"
#include "view/CmdSblArgInfo.h"

namespace mes_elem_test {

using mes_test::InfoLines;

std::string Text(double value) {
  CString s;
  roDlgDtoStr(value, &s);
  return s.GetString();
}

class MesElemTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesElem), "計測-要素\n要素"},
              {RUNTIME_CLASS(CCmdSblArgInfo), "ツール-グループ集計\nグループ集計"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル")});
    Line(20, 10, 80, 10);
    Arc(150, 30, 20, 0, 90);
    Arc(40, 70, 15, 0, 360);
    PlaceParts();
    Paint();
  }
  // A definition "ボルト" of two lines, placed plainly at (100, 60) and, as a
  // parametric part with one argument, at (160, 80).
  void PlaceParts() {
    CRoArrangeCtrl arrange(fig_);
    const int defs = arrange.GetArrangeDtbNo();
    _ArrangeExAttr e{};
    e.Zoom = DPoint{1, 1};
    const DWORD def = arrange.WriteBegin(defs, -1, "BaseModule::Symbol::ボルト", 0, &e, nullptr);
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    const DtLine lines[] = {{{0, 0}, {20, 0}}, {{0, 0}, {0, 10}}};
    for (const DtLine& l : lines) set_->Write(defs, 0xFFFF, &l, &ink);
    arrange.WriteEnd(defs);
    auto place = [&](DPoint at) {
      _ArrangeExAttr p{};
      p.Pos = at;
      p.Zoom = DPoint{1, 1};
      p.Link = def;
      const DWORD placed = arrange.WriteBegin(std_, 0, "BaseModule::Symbol::ボルト", 0, &p, nullptr);
      arrange.WriteEnd(std_);
      return placed;
    };
    place(DPoint{100, 60});
    const DWORD parametric = place(DPoint{160, 80});
    CRoParamOpRec move;
    move.SetPrll(3, 0);
    move.GetParamItem(1)->SetValue(3.0);
    params_.Add(move);
    CRoDtbRecord record;
    ASSERT_GE(set_->Read(std_, parametric, &record), 0);
    ASSERT_GT(params_.SetSubExAttrArgData(&record), 0);
    ASSERT_GT(set_->Update(record), 0);
    set_->ResetSegmap();
  }

  CRoParamOpCtrl params_;
};

TEST_F(MesElemTest, APickedElementShowsItsRowsReadOnlyAndItsSummary) {
  CRoFig* fig = fig_;
  const std::string layer = fig->GetLayerCtrl()->GetLayer(0)->GetName().GetString();
  const std::string style = fig->GetLineStyleCtrl()->GetStyle(0)->GetName().GetString();
  const std::string head = "  レイヤ： " + layer + "  ペン： 2  線種： " + style;
  struct Case {
    const char* name;
    DPoint pick;
    std::string line;
  };
  const Case cases[] = {
      {"line", {50, 10}, " 要素： 線分" + head + "  長さ： " + Text(60) + "\n"},
      {"quarter arc",
       {150 + 20 * std::cos(mes_test::kPi / 4), 30 + 20 * std::sin(mes_test::kPi / 4)},
       " 要素： 円弧" + head + "  半径： " + Text(20) + "\n"},
      {"circle", {40, 85}, " 要素： 円" + head + "  半径： " + Text(15) + "\n"},
  };
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  // Before a pick only the "未選択" row shows.
  for (int i = 0; i < Rows()->GetCount(); ++i) EXPECT_EQ(Rows()->GetItemHide(i) != 0, i != 0) << i;
  TakeInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.pick.x, c.pick.y);
    auto* cmd = DYNAMIC_DOWNCAST(CCadMesElem, cmd_);
    EXPECT_NE(cmd->GetPicked().GetElemNo(), 0u);
    EXPECT_EQ(TakeInfo(), (InfoLines{{c.line, 0}}));
    int shown = 0;
    for (int i = 0; i < Rows()->GetCount(); ++i) {
      if (Rows()->GetData(i)->GetType() != PCT_GROUP) EXPECT_NE(Rows()->GetItemReadOnly(i), 0) << i;
      shown += Rows()->GetItemHide(i) ? 0 : 1;
    }
    EXPECT_GT(shown, 2);
    EXPECT_NE(Rows()->GetItemHide(0), 0) << "the \"未選択\" row";
  }
  // The line's start x and its length show in the rows.
  Pick(50, 10);
  std::vector<std::string> shown;
  for (int i = 0; i < Rows()->GetCount(); ++i) {
    CString text;
    if (!Rows()->GetItemHide(i) && Rows()->GetValue(i, &text)) shown.emplace_back(text.GetString());
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "60"), shown.end());
}

// After the relative origin moved, the rows show the record's points from it,
// as every shown coordinate is; the record itself keeps its coordinates.
TEST_F(MesElemTest, RowsShowPointsFromTheRelativeOrigin) {
  const DPoint origin{30, 4};
  fig_->GetFigInt()->SetOrgPoint(&origin, -1);
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  Pick(50, 10);
  std::vector<std::string> shown;
  for (int i = 0; i < Rows()->GetCount(); ++i) {
    CString text;
    if (!Rows()->GetItemHide(i) && Rows()->GetValue(i, &text)) shown.emplace_back(text.GetString());
  }
  // The line from (20, 10) to (80, 10): start (-10, 6), end (50, 6), length 60.
  for (const char* value : {"-10", "6", "50", "60"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), value), shown.end()) << value;
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "80"), shown.end()) << "the end as stored";
  auto* cmd = DYNAMIC_DOWNCAST(CCadMesElem, cmd_);
  DtLine line{};
  ASSERT_TRUE(cmd->GetPicked().GetDtLine(&line));
  EXPECT_DOUBLE_EQ(line.start.x, 20);
}

TEST_F(MesElemTest, APickWithoutARecordIsRefused) {
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  TakeStatus();
  TakeInfo();
  cmd_->OnCadEvent(eventInputElement, 0);
  EXPECT_TRUE(Said("要素を読み込めません。"));
  EXPECT_TRUE(TakeInfo().empty());
  EXPECT_EQ(M()->GetActiveCommand(), cmd_);
}

TEST_F(MesElemTest, EscEndsTheInquiry) {
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  Pick(50, 10);
  TakeInfo();
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(TakeInfo(), (InfoLines{{"< 要素 終了 >\n", 1}}));
}

TEST_F(MesElemTest, APlacedPartShowsItsDefinitionAndArguments) {
  const CRoParamPropItem* argument = params_.GetArrangeItems()[0];
  ASSERT_NE(argument, nullptr);
  const std::string title = argument->m_strTitle.GetString();
  const std::string value = argument->m_strValue.GetString();
  ASSERT_FALSE(value.empty());
  struct Case {
    const char* name;
    DPoint pick;
    std::vector<std::pair<std::string, std::string>> arguments;
    std::string lines;
  };
  const Case cases[] = {
      {"plain part", {110, 60}, {}, " 定義名： ボルト\n  引数なし\n"},
      {"parametric part", {170, 80}, {{title, value}}, " 定義名： ボルト\n  " + title + "： " + value + "\n"},
      {"plain part again", {100, 65}, {}, " 定義名： ボルト\n  引数なし\n"},
  };
  ASSERT_NE(Start<CCmdSblArgInfo>("CCmdSblArgInfo"), nullptr);
  TakeInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.pick.x, c.pick.y);
    EXPECT_EQ(Row(CCmdSblArgInfo::rowName), "ボルト");
    ASSERT_EQ(Rows()->GetCount(), CCmdSblArgInfo::rowFirstArgument + static_cast<int>(c.arguments.size()));
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      const int row = CCmdSblArgInfo::rowFirstArgument + static_cast<int>(i);
      EXPECT_EQ(std::string(Rows()->GetData(row)->GetTitle().GetString()), c.arguments[i].first);
      EXPECT_EQ(Row(row), c.arguments[i].second);
      EXPECT_NE(Rows()->GetItemReadOnly(row), 0);
    }
    EXPECT_EQ(TakeInfo(), (InfoLines{{c.lines, 0}}));
  }
}

TEST_F(MesElemTest, APickOfAnythingButAPlacedPartIsRefused) {
  ASSERT_NE(Start<CCmdSblArgInfo>("CCmdSblArgInfo"), nullptr);
  Pick(170, 80);
  TakeStatus();
  TakeInfo();
  Pick(50, 10);
  EXPECT_TRUE(Said("シンボルではありません。"));
  EXPECT_TRUE(TakeInfo().empty());
  EXPECT_EQ(Row(CCmdSblArgInfo::rowName), "ボルト") << "the part before stays";
  EXPECT_EQ(Rows()->GetCount(), CCmdSblArgInfo::rowFirstArgument + 1);
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

}  // namespace mes_elem_test
