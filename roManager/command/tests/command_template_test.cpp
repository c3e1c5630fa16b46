// Tests roManager/command/RoCadCommandTemplate.cpp.
// A drawing command on a figure whose active layer carries rules: the check of
// kinds, pen, colour and line style with its messages, the adjustment of the
// figure's current attributes (and the broadcast it causes), and the cutting
// of lines, arcs, circles, ellipses, polylines and placed parts to a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "base/RoLocaleHelper.h"
#include "command/RoCadCommand.h"
#include "command/RoRoutingHooks.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"

namespace template_test {

using command_test::ManagerTest;
using Strings = std::vector<std::string>;

Strings& Out() {
  static Strings s;
  return s;
}

// A drawing command that keeps what it writes to the information output and
// the attribute changes it is told of.
class CmdRuled : public CCadCommand {
  DECLARE_DYNCREATE(CmdRuled)
 public:
  int OnRun() override { return 1; }
  void OutputInfoString(LPCSTR lpszTextOrID, long) override { Out().push_back(lpszTextOrID); }
  int OnCadEvent(CadEvent event, long lValue) override {
    if (event == eventChangedAttr) Out().push_back("4001 " + std::to_string(lValue));
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CmdRuled, CCadCommand)

class TemplateTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    Add(RUNTIME_CLASS(CmdRuled), nullptr, -1, 1, ROCMD_MENU1, "作図-線\n線分");
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    roGetFigManager()->Add(nullptr, -1);
    fig_ = roGetFigManager()->GetAt(0);
    roGetFigManager()->SetActive(fig_);
    fig_->GetFigInt()->SetUsedPenAndColor(1);
    CRoLayer layer;
    layer.SetName("ruled");
    CRoLayerCtrl* layers = fig_->GetLayerCtrl();
    const int index = layers->Add(layer, 7);
    ASSERT_GE(index, 0);
    layers->SetActive(layers->GetAt(index)->GetNo());
    layer_ = layers->GetLayer(layers->GetActive());
    ASSERT_NE(layer_, nullptr);
    CRoLineStyle dash;
    dash.SetName("試験線");
    ASSERT_GE(fig_->GetLineStyleCtrl()->Add(dash, 20), 0);
    set_ = fig_->GetDtbCtrl();
    std_ = set_->FindName(DTBCTRL_STANDARD_NAME);
    Out().clear();
  }
  void TearDown() override {
    M()->TerminateAll();
    ManagerTest::TearDown();
  }
  CmdRuled* Launch() {
    EXPECT_EQ(M()->Launch("CmdRuled", 0, 0), 1);
    auto* cmd = DYNAMIC_DOWNCAST(CmdRuled, M()->GetActiveCommand());
    if (cmd != nullptr) cmd->SetCadFig(fig_);
    Out().clear();
    return cmd;
  }
  void Rules(unsigned kinds, int pen, int color, int style) {
    DWORD flags = 0;
    if (pen >= 0) flags |= LAYER_RULE_PEN, layer_->SetRulePen(pen);
    if (color >= 0) flags |= LAYER_RULE_COLOR, layer_->SetRuleColorNo(color);
    if (style >= 0) flags |= LAYER_RULE_LINESTYLE, layer_->SetRuleLineStyleNo(style);
    layer_->SetRuleAttr(flags);
    layer_->SetRuleElemType(kinds);
  }
  std::string Header() { return "\n< 線分 >\n"; }
  CRoDtbRecord Read(DWORD no) {
    CRoDtbRecord r;
    EXPECT_GE(set_->Read(std_, no, &r), 0);
    return r;
  }
  DWORD Write(const DtLine& l) {
    const LinAttr a{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set_->Write(std_, 0, &l, &a));
  }

  CRoFig* fig_ = nullptr;
  CRoLayer* layer_ = nullptr;
  CRoDtbCtrl* set_ = nullptr;
  int std_ = -1;
};

TEST_F(TemplateTest, CheckAgainstTheActiveLayersRules) {
  CmdRuled* cmd = Launch();
  ASSERT_NE(cmd, nullptr);
  const std::string sep = CRoLocaleHelper::IsJapan() ? "･" : "/";
  struct Case {
    const char* name;
    unsigned allowed;
    int rulePen, ruleColor, ruleStyle;
    int kinds, pen, color, style;
    int expected;
    Strings out;  // after the header
  };
  const std::vector<Case> cases = {
      {"no rules", 0, -1, -1, -1, 0x2, 3, 4, 5, 1, {}},
      {"one allowed kind is enough", 0x1, -1, -1, -1, 0x3, -1, -1, -1, 1, {}},
      {"line not allowed", 0x1, -1, -1, -1, 0x2, -1, -1, -1, 0, {"線はアクティブレイヤの使用要素ではありません。\n"}},
      {"names in table order",
       0x1,
       -1,
       -1,
       -1,
       0x80012,
       -1,
       -1,
       -1,
       0,
       {"線" + sep + "楕円" + sep + "ピクチャー" + "はアクティブレイヤの使用要素ではありません。\n"}},
      {"kinds without a name", 0x1, -1, -1, -1, 0x100, -1, -1, -1, 0, {"アクティブレイヤの使用要素ではありません。\n"}},
      {"no kinds asked", 0x1, -1, -1, -1, 0, -1, -1, -1, 1, {}},
      {"pen", 0, 2, -1, -1, 0, 3, -1, -1, 0, {"アクティブレイヤの使用ペンではありません。\n"}},
      {"pen fits", 0, 2, -1, -1, 0, 2, -1, -1, 1, {}},
      {"pen not asked", 0, 2, -1, -1, 0, -1, -1, -1, 1, {}},
      {"colour", 0, -1, 5, -1, 0, -1, 6, -1, 0, {"アクティブレイヤの使用カラーではありません。\n"}},
      {"named line style", 0, -1, -1, 1, 0, -1, -1, 20, 0, {"試験線はアクティブレイヤの使用線種ではありません。\n"}},
      {"unknown line style", 0, -1, -1, 1, 0, -1, -1, 99, 0, {"アクティブレイヤの使用線種ではありません。\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmd = Launch();
    Rules(c.allowed, c.rulePen, c.ruleColor, c.ruleStyle);
    EXPECT_EQ(cmd->TemplateCheck(c.kinds, c.pen, c.color, c.style, 0, 1), c.expected);
    Strings expected;
    if (!c.out.empty()) expected.push_back(Header());
    expected.insert(expected.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(Out(), expected);
    // Without reporting the answer is the same and nothing is written.
    Out().clear();
    EXPECT_EQ(cmd->TemplateCheck(c.kinds, c.pen, c.color, c.style, 0, 0), c.expected);
    EXPECT_TRUE(Out().empty());
    M()->TerminateAll();
  }
}

TEST_F(TemplateTest, TheHeaderComesOnceACommand) {
  CmdRuled* cmd = Launch();
  Rules(0, 2, 5, -1);
  EXPECT_EQ(cmd->TemplateCheck(0, 3, 6, -1, 0, 1), 0);
  EXPECT_EQ(Out(), (Strings{Header(), "アクティブレイヤの使用ペンではありません。\n",
                            "アクティブレイヤの使用カラーではありません。\n"}));
  Out().clear();
  EXPECT_EQ(cmd->TemplateCheck(0, 3, -1, -1, 0, 1), 0);
  EXPECT_EQ(Out(), (Strings{"アクティブレイヤの使用ペンではありません。\n"}));
  // A command without a figure has nothing to check.
  cmd->SetCadFig(nullptr);
  Out().clear();
  EXPECT_EQ(cmd->TemplateCheck(0, 3, 6, -1, 1, 1), 1);
  EXPECT_TRUE(Out().empty());
}

TEST_F(TemplateTest, ModifyStyleBringsTheCurrentAttributesInLine) {
  CRoFigInt* fi = fig_->GetFigInt();
  auto reset = [&] {
    PntAttr p{1, 1, 0};
    LinAttr l{1, 1, 0, 0, 0, 0};
    DimInfo d{};
    fi->GetDimInfo(&d);
    d.LineAttr.pen = 1, d.LineAttr.color = 1, d.LineAttr.style = 0;
    fi->SetAttr(&p);
    fi->SetAttr(&l);
    fi->SetDimInfo(&d);
  };
  struct Case {
    const char* name;
    unsigned kinds;
    int pen, color, style;
    unsigned long groups;
    unsigned long expected;
  };
  const std::vector<Case> cases = {
      {"pen rule, no kind rule: every pen", 0, 4, -1, -1, 0, 0x10011},
      {"all rules, every group", 0, 4, 6, 2, 0, 0x70073},
      {"point kinds only", 0x1, 4, 6, 2, 0, 0x3},
      {"dimension kinds only", 0x10000, 4, 6, 2, 0, 0x70000},
      {"text kinds adjust nothing here", 0x8, 4, 6, 2, 0, 0},
      {"line kinds", 0x20, 4, 6, 2, 0, 0x70},
      {"groups asked", 0, 4, 6, 2, 0x20, 0x20},
      {"values already fit", 0, 1, 1, 0, 0, 0},
      {"no rules", 0, -1, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Rules(c.kinds, c.pen, c.color, c.style);
    EXPECT_EQ(CCadCommand::TemplateModifyStyle(fig_, c.groups), c.expected);
    PntAttr p{};
    LinAttr l{};
    DimInfo d{};
    fi->GetAttr(&p);
    fi->GetAttr(&l);
    fi->GetDimInfo(&d);
    EXPECT_EQ(int(p.pen), (c.expected & 0x1) ? c.pen : 1);
    EXPECT_EQ(int(p.color), (c.expected & 0x2) ? c.color : 1);
    EXPECT_EQ(int(l.pen), (c.expected & 0x10) ? c.pen : 1);
    EXPECT_EQ(int(l.color), (c.expected & 0x20) ? c.color : 1);
    EXPECT_EQ(int(l.style), (c.expected & 0x40) ? c.style : 0);
    EXPECT_EQ(int(d.LineAttr.pen), (c.expected & 0x10000) ? c.pen : 1);
    EXPECT_EQ(int(d.LineAttr.color), (c.expected & 0x20000) ? c.color : 1);
    EXPECT_EQ(int(d.LineAttr.style), (c.expected & 0x40000) ? c.style : 0);
    // A second adjustment finds nothing left to change.
    EXPECT_EQ(CCadCommand::TemplateModifyStyle(fig_, c.groups), 0ul);
  }
  EXPECT_EQ(CCadCommand::TemplateModifyStyle(nullptr, 0), 0ul);
}

TEST_F(TemplateTest, ModifyingChecksBroadcastTheChangeAndTheManagerUsesTheRules) {
  CmdRuled* cmd = Launch();
  cmd->SetAttrStyle(0x1F0);
  Out().clear();
  Rules(0, 4, -1, -1);
  EXPECT_EQ(cmd->TemplateCheck(0, 4, -1, -1, 1, 1), 1);
  EXPECT_EQ(Out(), (Strings{"4001 16"}));  // only the line pen lies in the command's style
  LinAttr l{};
  fig_->GetFigInt()->GetAttr(&l);
  EXPECT_EQ(int(l.pen), 4);
  // The installed answer adjusts the figure when the active layer changes.
  EXPECT_EQ(roCadCommandHooks().pfnTemplateModifyStyle, &roCadTemplateModifyStyle);
  Rules(0, 5, -1, -1);
  Out().clear();
  M()->OnCadEvent(eventChangedLayer, 0, 1);
  fig_->GetFigInt()->GetAttr(&l);
  EXPECT_EQ(int(l.pen), 5);
  // Without a kind rule every pen was adjusted; the command shares the line pen's bit.
  EXPECT_EQ(Out(), (Strings{"4001 " + std::to_string(0x10011)}));
}

TEST_F(TemplateTest, ClipDirectionOfLinesArcsEllipsesAndPolylines) {
  const DRect rect{0, 0, 100, 100};
  auto clip = [&](CRoDtbRecord& r, DPoint p, int expected) {
    CRoDtbRecord out;
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    EXPECT_EQ(CCadCommand::GetClipDir(&rect, &p, r, &out), expected);
    return out;
  };
  // A line crossing the rectangle, the point near its start: 0 and the line cut.
  CRoDtbRecord line = Read(Write(DtLine{{-50, 50}, {150, 50}}));
  DtLine l{};
  clip(line, DPoint{10, 50}, 0).GetDtLine(&l);
  EXPECT_NEAR(l.start.x, 0, 1e-9);
  EXPECT_NEAR(l.end.x, 100, 1e-9);
  clip(line, DPoint{90, 50}, 1).GetDtLine(&l);
  EXPECT_NEAR(l.end.x, 100, 1e-9);

  // An arc leaving and re-entering the rectangle: the piece nearest the point.
  const LinAttr a{1, 0, 0, 0, 0, 0};
  // Radius 60 about the middle: three pieces of 30..240 degrees lie inside.
  const DtArc arc{{50, 50}, 60, 30, 240, 0};
  CRoDtbRecord arcRec = Read(static_cast<DWORD>(set_->Write(std_, 0, &arc, &a)));
  DtArc piece{};
  const double edge = std::acos(5.0 / 6.0) * 180.0 / M_PI;
  clip(arcRec, DPoint{5, 88}, 1).GetDtArc(&piece);
  EXPECT_NEAR(piece.start, 90 + edge, 1e-6);
  EXPECT_NEAR(piece.end, 180 - edge, 1e-6);
  clip(arcRec, DPoint{98, 85}, 0).GetDtArc(&piece);
  EXPECT_NEAR(piece.start, edge, 1e-6);
  const DtArc outside{{500, 500}, 10, 0, 90, 0};
  CRoDtbRecord far = Read(static_cast<DWORD>(set_->Write(std_, 0, &outside, &a)));
  EXPECT_EQ(clip(far, DPoint{10, 10}, 0).GetEtype(), DTB_ETYPE_ARC);

  // A whole circle: turned when the point lies behind its start in its direction.
  const DtArc circle{{50, 50}, 10, 0, 360, DTARC_FULL};
  CRoDtbRecord circleRec = Read(static_cast<DWORD>(set_->Write(std_, 0, &circle, &a)));
  DtArc c{};
  clip(circleRec, DPoint{50, 40}, 1).GetDtArc(&c);  // at -90 degrees: behind a counter-clockwise start
  EXPECT_TRUE(CDtArc(c).IsCW());
  clip(circleRec, DPoint{50, 60}, 0).GetDtArc(&c);  // at 90 degrees: ahead
  EXPECT_TRUE(CDtArc(c).IsCCW());
  clip(circleRec, DPoint{60, 50}, 0);  // on the start itself

  // An ellipse cut by the rectangle.
  const DtEllipse ell{{100, 50}, 30, 10, 0, 0, 360, DTARC_FULL};
  CRoDtbRecord ellRec = Read(static_cast<DWORD>(set_->Write(std_, 0, &ell, &a)));
  DtEllipse e{};
  clip(ellRec, DPoint{85, 58}, 0).GetDtEllipse(&e);
  DPoint s{}, t{};
  CDtEllipse(e).GetTipPoint(&s, &t);
  EXPECT_NEAR(s.x, 100, 1e-6);  // the half inside runs from the top at 90 degrees down to 270
  EXPECT_NEAR(t.x, 100, 1e-6);
  // What shows of a whole ellipse across its start angle is kept whole: the
  // right half from 270 degrees through 0 up to 90.
  const DtEllipse across{{0, 50}, 30, 10, 0, 0, 360, DTARC_FULL};
  CRoDtbRecord acrossRec = Read(static_cast<DWORD>(set_->Write(std_, 0, &across, &a)));
  clip(acrossRec, DPoint{20, 58}, 1).GetDtEllipse(&e);
  CDtEllipse(e).GetTipPoint(&s, &t);
  EXPECT_NEAR(s.x, 0, 1e-6);
  EXPECT_NEAR(s.y, 40, 1e-6);
  EXPECT_NEAR(t.x, 0, 1e-6);
  EXPECT_NEAR(t.y, 60, 1e-6);

  // A polyline: its nearest segment cut to the rectangle, as a single line.
  DPoint pts[] = {{50, 50}, {50, 150}, {150, 150}};
  const DtPolyLine pl{3, pts, 0};
  CRoDtbRecord polyRec = Read(static_cast<DWORD>(set_->Write(std_, 0, &pl, &a)));
  CRoDtbRecord cut = clip(polyRec, DPoint{52, 90}, 1);
  ASSERT_EQ(cut.GetEtype(), DTB_ETYPE_LINE);
  cut.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, 50, 1e-9);
  EXPECT_NEAR(l.end.y, 100, 1e-9);

  // Other kinds keep the element.
  const DPoint dot{5, 5};
  const PntAttr pa{1, 0, 0};
  CRoDtbRecord point = Read(static_cast<DWORD>(set_->Write(std_, 0, &dot, &pa)));
  EXPECT_EQ(clip(point, DPoint{5, 5}, 0).GetEtype(), DTB_ETYPE_POINT);
}

TEST_F(TemplateTest, ClipDirectionOfAPlacedPartIsTakenInDrawingCoordinates) {
  // The store is placed 200 to the right: a line at x 0..20 in it shows at 200..220.
  CRoArrangeParam placed;
  placed.Pos = DPoint{200, 0};
  set_->GetPtr(std_)->SetArrangeParam(&placed);
  CRoDtbRecord line = Read(Write(DtLine{{0, 10}, {20, 10}}));
  const DRect rect{205, 0, 300, 100};
  const DPoint near{215, 10};
  CRoDtbRecord out;
  EXPECT_EQ(CCadCommand::GetClipDir(&rect, &near, line, &out), 1);
  DtLine l{};
  out.GetDtLine(&l);
  EXPECT_NEAR(l.start.x, 5, 1e-9);  // cut at the rectangle, back in the part's coordinates
  EXPECT_NEAR(l.end.x, 20, 1e-9);
}

}  // namespace template_test
