// Tests commands/dialogs/DlgLayer*, DlgFilter*, PropLayer* and PropFilter*
// without windows: the dialogs' field states while several items are edited,
// the ticks of the filter memberships, the pages' reorders, sorts, name
// checks and button states, over a small layer table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "layer_edit_kit.h"
#include "dialogs/DlgFilter.h"
#include "dialogs/DlgLayer.h"
#include "dialogs/PropFilter.h"
#include "dialogs/PropLayer.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoUserProperty.h"

namespace layer_edit_rules_test {

using namespace layer_edit_kit;

std::string S(const CString& s) { return s.GetString(); }

// A manager with the headless window system records the message boxes.
class LayerRulesTest : public command_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    Fill(table_);
    CPropLayer::s_nSortColumn = -1;
    for (int& d : CPropLayer::s_nSortDirection) d = 1;
    CPropFilter::s_nSortColumn = -1;
    for (int& d : CPropFilter::s_nSortDirection) d = 1;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : ui_.Boxes()) out.push_back(b.text + "|" + b.caption);
    ui_.ClearBoxes();
    return out;
  }
  CRoLayerCtrl table_;
};

// ---- The layer dialog

TEST_F(LayerRulesTest, SeveralLayersKeepAStatePerField) {
  struct Case {
    const char* what;
    int other;  // the layer edited with layer 1 (Wall)
    void (*change)(CRoLayer&);
    int comment, scale, state, print;
  } cases[] = {
      {"same", 4, nullptr, 1, 1, 1, 1},
      {"comment", 4, [](CRoLayer& l) { l.SetComment("other"); }, 2, 1, 1, 1},
      {"Y denominator", 4,
       [](CRoLayer& l) {
         l.SetScaleXY(TRUE);
         l.SetScale(1, 1, 1, 5);
       },
       1, 2, 1, 1},
      {"X/Y mode only", 4, [](CRoLayer& l) { l.SetScaleXY(TRUE); }, 1, 2, 1, 1},
      {"state", 4, [](CRoLayer& l) { l.SetCondition(0); }, 1, 1, 2, 1},
      {"print", 4, [](CRoLayer& l) { l.SetPrint(FALSE); }, 1, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLayer other(*table_.GetLayer(c.other));
    if (c.change != nullptr) c.change(other);
    CRoLayer first(*table_.GetLayer(1));
    CDlgLayer dlg;
    dlg.SetLayerCtrl(&table_);
    dlg.AddLayer(&first);
    EXPECT_EQ(dlg.m_bMulti, 0);
    dlg.AddLayer(&other);
    EXPECT_EQ(dlg.m_bMulti, 1);
    EXPECT_EQ(dlg.m_stName, fieldNever);
    EXPECT_EQ(dlg.m_stComment, c.comment);
    EXPECT_EQ(dlg.m_stScale, c.scale);
    EXPECT_EQ(dlg.m_stState, c.state);
    EXPECT_EQ(dlg.m_stPrint, c.print);
    EXPECT_EQ(S(dlg.GetCaption()), "レイヤ設定 ( 一括編集 )");
  }
}

TEST_F(LayerRulesTest, UntouchedDifferingFieldsAreNotApplied) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  const std::vector<int> rows{0, 1, 2};  // Wall, Door, Text: two comments, three states, two print flags
  CDlgLayer dlg;
  CRoLayer copy;
  page.PrepareDialog(dlg, copy, rows);
  dlg.OnInitDialog();
  EXPECT_EQ(S(dlg.m_strComment), "< 変更なし >");
  EXPECT_TRUE(dlg.m_bCommentReadOnly);
  EXPECT_TRUE(dlg.m_strName.IsEmpty());
  EXPECT_EQ(dlg.m_nPrint, 2);
  EXPECT_TRUE(dlg.m_bTriState);
  EXPECT_EQ(dlg.m_nState, -1);
  EXPECT_EQ(dlg.m_nScaleMode, -1) << "the scales differ";
  EXPECT_FALSE(dlg.m_bScaleEnabled[0]);
  ASSERT_EQ(dlg.OnOK(), 1);
  ASSERT_EQ(page.ApplyDialog(dlg, rows), 1);
  const char* comments[] = {"c1", "c1", "c2"};
  const int states[] = {2, 1, 0};
  const bool prints[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(S(table_.GetAt(i)->GetComment()), comments[i]);
    EXPECT_EQ(table_.GetAt(i)->GetCondition(), states[i]);
    EXPECT_EQ(table_.GetAt(i)->IsPrint() != 0, prints[i]);
  }
  EXPECT_EQ(table_.GetAt(2)->IsScaleXY() != 0, true) << "the third layer keeps its own scale";

  // Set by the user: the state, the print box, a new comment and the scale.
  CDlgLayer again;
  page.PrepareDialog(again, copy, rows);
  again.OnInitDialog();
  again.OnStateClicked(1);
  again.m_nPrint = 1;
  again.m_strComment = "set";
  again.m_nScaleMode = 0;
  again.OnScaleModeChanged();
  EXPECT_EQ(S(again.m_strScale[0]), "1") << "an emptied disabled field starts at 1";
  again.m_strScale[1] = "4";
  ASSERT_EQ(again.OnOK(), 1);
  ASSERT_EQ(page.ApplyDialog(again, rows), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(S(table_.GetAt(i)->GetComment()), "set");
    EXPECT_EQ(table_.GetAt(i)->GetCondition(), 1);
    EXPECT_TRUE(table_.GetAt(i)->IsPrint());
    EXPECT_DOUBLE_EQ(table_.GetAt(i)->GetScale().x, 0.25);
    EXPECT_EQ(table_.GetAt(i)->IsScaleXY(), 0u);
  }
}

TEST_F(LayerRulesTest, OkOnOneLayerKeepsItsNoTargetFlagAndRefusesAnEmptyName) {
  table_.GetLayer(1)->SetNoTarget(TRUE);
  CRoLayer copy(*table_.GetLayer(1));
  CDlgLayer dlg;
  dlg.SetLayerCtrl(&table_);
  dlg.AddLayer(&copy);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_nProtect, 0);
  dlg.m_strComment = "new";
  ASSERT_EQ(dlg.OnOK(), 1);
  EXPECT_TRUE(copy.IsNoTarget()) << "the hidden protect box changes nothing";
  EXPECT_EQ(S(copy.GetComment()), "new");

  dlg.m_strName.Empty();
  EXPECT_EQ(dlg.OnOK(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"名称を入力して下さい。|レイヤ設定"});
}

TEST_F(LayerRulesTest, FilterTicksReachTheTableAtOnce) {
  CRoLayer copy(*table_.GetLayer(1));
  CDlgLayer dlg;
  dlg.SetLayerCtrl(&table_);
  dlg.AddLayer(&copy);
  // Wall: selected by All and W through their conditions, by Rev (not D*).
  EXPECT_EQ(dlg.GetFilterImage(0), layeredit::imageSelected);
  EXPECT_EQ(dlg.GetFilterImage(3), layeredit::imageNone);
  dlg.ToggleFilter(3);
  dlg.ToggleFilter(0);
  EXPECT_TRUE(table_.GetFilter(3)->IsOptionalLayer(1));
  EXPECT_TRUE(table_.GetFilter(0)->IsOptionalLayer(1));
  EXPECT_EQ(dlg.GetFilterImage(3), layeredit::imageTicked);
  dlg.ToggleFilter(0);  // and back
  EXPECT_FALSE(table_.GetFilter(0)->IsOptionalLayer(1));
  EXPECT_TRUE(table_.GetFilter(3)->IsOptionalLayer(1));
  EXPECT_TRUE(table_.GetFilter(3)->IsOptionalLayer(3)) << "other layers untouched";
}

TEST_F(LayerRulesTest, TicksForSeveralLayersApplyToEachOfThem) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  const std::vector<int> rows{0, 3};  // Wall and Win10
  table_.GetFilter(1)->AddOptionalLayer(table_.GetLayer(4));
  CDlgLayer dlg;
  CRoLayer copy;
  page.PrepareDialog(dlg, copy, rows);
  EXPECT_FALSE(dlg.m_ticked.Get(1)) << "ticked only when every layer is listed";
  dlg.ToggleFilter(1);
  ASSERT_EQ(dlg.OnOK(), 1);
  ASSERT_EQ(page.ApplyDialog(dlg, rows), 1);
  EXPECT_TRUE(table_.GetFilter(1)->IsOptionalLayer(1));
  EXPECT_TRUE(table_.GetFilter(1)->IsOptionalLayer(4));
  EXPECT_EQ(page.m_bMembershipChanged, 1);
}

// ---- The layer page

TEST_F(LayerRulesTest, ButtonsFollowSelectionAndSort) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  struct Case {
    std::vector<int> rows;
    bool edit, up, down;
  } cases[] = {{{}, false, false, false}, {{0}, true, false, true}, {{4}, true, true, false}, {{1, 3}, true, true, true}};
  for (const Case& c : cases) {
    page.m_selected = std::set<int>(c.rows.begin(), c.rows.end());
    EXPECT_EQ(page.IsEnabled(CPropLayer::cmdEdit), c.edit);
    EXPECT_EQ(page.IsEnabled(CPropLayer::cmdUp), c.up);
    EXPECT_EQ(page.IsEnabled(CPropLayer::cmdDown), c.down);
  }
  // The context menu's moves are offered, with a selection or without, until the list is sorted.
  for (const std::set<int>& rows : {std::set<int>{}, std::set<int>{2}}) {
    page.m_selected = rows;
    for (int id : {200, 201, 202, 203}) EXPECT_TRUE(page.IsEnabled(id)) << id;
  }
  page.m_selected = {2};
  page.OnColumnClick(0);
  for (int id : {101, 102, 200, 201, 202, 203}) EXPECT_FALSE(page.IsEnabled(id)) << id;

  CRoLayerCtrl empty;
  CPropLayer none;
  none.SetLayerCtrl(&empty);
  none.OnInitDialog();
  for (int id : {100, 101, 102}) EXPECT_FALSE(none.IsEnabled(id)) << id;
}

TEST_F(LayerRulesTest, MovesKeepSelectionNumbersAndTheActiveLayer) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  struct Case {
    int id;
    std::vector<int> rows;
    std::vector<std::string> order;
    std::vector<int> selected;
  } cases[] = {
      {CPropLayer::cmdUp, {1, 3}, {"Door", "Wall", "Win10", "Text", "Win2"}, {0, 2}},
      {CPropLayer::cmdDown, {0, 3}, {"Door", "Wall", "Text", "Win2", "Win10"}, {1, 4}},
      {CPropLayer::cmdUp10, {3, 4}, {"Win10", "Win2", "Wall", "Door", "Text"}, {0, 1}},
      {CPropLayer::cmdDown10, {0, 1}, {"Text", "Win10", "Win2", "Wall", "Door"}, {3, 4}},
      {CPropLayer::cmdToTop, {2, 4}, {"Text", "Win2", "Wall", "Door", "Win10"}, {0, 1}},
      {CPropLayer::cmdToBottom, {0, 2}, {"Door", "Win10", "Win2", "Wall", "Text"}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CRoLayerCtrl t;
    Fill(t);
    page.SetLayerCtrl(&t);
    page.OnInitDialog();
    page.m_selected = std::set<int>(c.rows.begin(), c.rows.end());
    page.m_nFocus = c.rows.front();
    if (c.id == CPropLayer::cmdUp)
      page.OnUp();
    else if (c.id == CPropLayer::cmdDown)
      page.OnDown();
    else
      page.OnCommand(c.id);
    EXPECT_EQ(Names(t), c.order);
    EXPECT_EQ(std::vector<int>(page.m_selected.begin(), page.m_selected.end()), c.selected);
    for (int i = 0; i < t.GetCount(); ++i) EXPECT_EQ(roLayerEditInitNo(*t.GetAt(i)), i + 1);
  }
}

// The names and comments of a drawing of another locale show in the user's
// code page: "中文" stored in code page 936 reads as the same characters in 932.
TEST_F(LayerRulesTest, TextsOfADrawingOfAnotherLocaleShowInTheUsersCodePage) {
  CRoFig fig;
  fig.GetFigInt()->SetLCID(2052, 0);  // Chinese (PRC)
  ASSERT_EQ(fig.GetFigInt()->GetCP(), 936);
  const char* stored = "\xD6\xD0\xCE\xC4";
  const char* shown = "\x92\x86\x95\xB6";
  table_.GetAt(0)->SetName(stored);
  table_.GetAt(0)->SetComment(stored);
  table_.GetFilter(0)->SetName(stored);
  CPropLayer layers;
  layers.SetFig(&fig);
  layers.SetLayerCtrl(&table_);
  layers.OnInitDialog();
  EXPECT_EQ(S(layers.GetCellText(0, 0)), shown);
  EXPECT_EQ(S(layers.GetCellText(0, 1)), shown);
  CPropFilter filters;
  filters.SetFig(&fig);
  filters.SetLayerCtrl(&table_);
  filters.OnInitDialog();
  EXPECT_EQ(S(filters.GetCellText(0, 0)), shown);
  EXPECT_EQ(S(table_.GetAt(0)->GetName()), stored) << "the table keeps the drawing's bytes";
}

// Sorting exchanges a row with every later one that sorts before it, so
// equal keys may change places; a column cycles ascending, descending,
// unsorted, and the unsorted order is the one before sorting.
TEST_F(LayerRulesTest, SortsExchangeRowsCycleAndReturnToTheOrderBeforeSorting) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  page.m_selected = {1};
  page.OnColumnClick(3);  // state, ascending: reference, display, hidden
  EXPECT_EQ(Names(table_), (std::vector<std::string>{"Wall", "Win10", "Door", "Win2", "Text"}));
  EXPECT_EQ(page.m_selected, std::set<int>{2}) << "the selected layer stays selected";
  page.OnColumnClick(3);  // descending: hidden, display, reference; ties as the exchanges leave them
  EXPECT_EQ(Names(table_), (std::vector<std::string>{"Text", "Win2", "Door", "Win10", "Wall"}));
  page.OnColumnClick(3);  // unsorted again
  EXPECT_EQ(page.GetSortColumn(), -1);
  EXPECT_EQ(Names(table_), (std::vector<std::string>{"Wall", "Door", "Text", "Win10", "Win2"}));

  const struct {
    int column;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"Door", "Text", "Wall", "Win2", "Win10"}},  // as file names: Win2 before Win10
      {1, {"Wall", "Door", "Win10", "Text", "Win2"}},
      {2, {"Wall", "Win10", "Win2", "Text", "Door"}},
      {4, {"Wall", "Door", "Win10", "Text", "Win2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    page.OnColumnClick(c.column);
    EXPECT_EQ(Names(table_), c.order);
    page.Unsort();
    EXPECT_EQ(Names(table_), (std::vector<std::string>{"Wall", "Door", "Text", "Win10", "Win2"}));
  }
}

TEST_F(LayerRulesTest, CellsShowTheLayer) {
  CPropLayer page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  const char* row2[] = {"Text", "c2", "1/1 : 1/3", "非表示", "不", "0", "　"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(S(page.GetCellText(2, c)), row2[c]) << c;
  EXPECT_EQ(page.GetCellImage(2, 3), 1);
  EXPECT_EQ(page.GetCellImage(0, 3), 3);
  EXPECT_EQ(page.GetCellImage(1, 4), 6);
  EXPECT_EQ(S(page.GetCellText(1, 2)), "1/2");
}

// ---- The filter dialog

TEST_F(LayerRulesTest, SeveralFiltersKeepAStatePerField) {
  struct Case {
    const char* what;
    void (*change)(CRoFilter&);
    FilterFieldStates want;
  } cases[] = {
      {"same", nullptr, {0, 1, 1, 1, 1, 1, 1, 1}},
      {"comment", [](CRoFilter& f) { f.SetComment("x"); }, {0, 2, 1, 1, 1, 1, 1, 1}},
      {"pattern", [](CRoFilter& f) { f.SetFilterString("D*"); }, {0, 1, 2, 1, 1, 1, 1, 1}},
      {"print", [](CRoFilter& f) { f.SetPrint(1); }, {0, 1, 1, 2, 1, 1, 1, 1}},
      {"in use", [](CRoFilter& f) { f.SetUsed(2); }, {0, 1, 1, 1, 2, 1, 1, 1}},
      {"scale value", [](CRoFilter& f) { f.SetScaleValue(1, 5, 1, 5); }, {0, 1, 1, 1, 1, 2, 1, 1}},
      {"reverse", [](CRoFilter& f) { f.SetReverse(TRUE); }, {0, 1, 1, 1, 1, 1, 2, 1}},
      {"outside", [](CRoFilter& f) { f.SetOutsideVisible(TRUE); }, {0, 1, 1, 1, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFilter first(*table_.GetFilter(1)), other(*table_.GetFilter(1));
    if (c.change != nullptr) c.change(other);
    CDlgFilter dlg;
    dlg.SetLayerCtrl(&table_);
    dlg.AddFilter(&first);
    dlg.AddFilter(&other);
    const FilterFieldStates& s = dlg.m_states;
    const int got[8] = {s.name, s.comment, s.pattern, s.print, s.used, s.scale, s.reverse, s.outside};
    const int want[8] = {c.want.name,  c.want.comment, c.want.pattern, c.want.print,
                         c.want.used, c.want.scale,   c.want.reverse, c.want.outside};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], want[k]) << k;
  }
}

TEST_F(LayerRulesTest, FilterDialogCountsTicksAndFindsSelectedLayers) {
  CRoFilter copy(*table_.GetFilter(1));  // W*: Wall, Win10, Win2
  CDlgFilter dlg;
  dlg.SetLayerCtrl(&table_);
  dlg.AddFilter(&copy);
  dlg.SetTicked(copy.GetOptionalLayers());
  ASSERT_EQ(dlg.OnInitDialog(), 1);
  EXPECT_EQ(S(dlg.m_strCounter), "3 / 5");
  dlg.ToggleLayer(2);  // Text listed as added
  EXPECT_EQ(S(dlg.m_strCounter), "4 / 5");
  EXPECT_EQ(dlg.GetLayerImage(2), layeredit::imageTicked);
  EXPECT_EQ(dlg.GetLayerImage(0), layeredit::imageSelected);
  EXPECT_EQ(dlg.GetLayerImage(1), layeredit::imageNone);
  // Everything on, then one click unticks exactly that layer.
  dlg.OnCommand(CDlgFilter::cmdAllOn, -1);
  dlg.ToggleLayer(1);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(copy.IsOptionalLayer(table_.GetAt(row)->GetNo()) != 0, row != 1) << row;
  dlg.OnCommand(CDlgFilter::cmdAllOff, -1);
  EXPECT_TRUE(copy.GetOptionalLayers().GetCount(1) == 0);
  EXPECT_EQ(dlg.OnCommand(CDlgFilter::cmdFindDown, 0), 3);
  EXPECT_EQ(dlg.OnCommand(CDlgFilter::cmdFindUp, 3), 0);
  EXPECT_EQ(dlg.OnCommand(CDlgFilter::cmdFindUp, 0), -1);
  // A page condition changes the count at once.
  dlg.GetPage()->OnPrintClicked(2);  // layers that do not print: Win2
  EXPECT_EQ(S(dlg.m_strCounter), "1 / 5");
  EXPECT_FALSE(table_.GetFilter(1)->GetPrint()) << "only the dialog's copy changes";
  // The reverse box works on the copy too.
  dlg.OnReverseClicked(1);
  EXPECT_EQ(S(dlg.m_strCounter), "4 / 5");
}

TEST_F(LayerRulesTest, FilterPageScaleFieldsForSeveralFilters) {
  CRoFilter first(*table_.GetFilter(0)), other(*table_.GetFilter(1));
  other.SetScaleValue(1, 3, 1, 3);
  CDlgFilter dlg;
  dlg.SetLayerCtrl(&table_);
  dlg.AddFilter(&first);
  dlg.AddFilter(&other);
  ASSERT_EQ(dlg.OnInitDialog(), 1);
  CPropFilterLayer& page = *dlg.GetPage();
  EXPECT_EQ(S(page.m_strPattern), "< 変更なし >");
  EXPECT_TRUE(page.m_bPatternReadOnly);
  EXPECT_EQ(page.m_nScale, -1);
  EXPECT_TRUE(page.m_bScaleReadOnly);
  EXPECT_FALSE(page.m_bScaleEnabled);
  for (const CString& s : page.m_strScale) EXPECT_TRUE(s.IsEmpty());
  page.OnScaleClicked(2);
  EXPECT_EQ(page.m_nScaleMode, 0);
  for (const CString& s : page.m_strScale) EXPECT_EQ(S(s), "1");
  EXPECT_TRUE(page.m_bScaleEnabled);
  EXPECT_FALSE(page.m_bScaleReadOnly);
  page.OnScaleClicked(0);
  EXPECT_FALSE(page.m_bScaleEnabled) << "no condition: mode and numbers off";
  // Bad scale numbers leave the filter's scale as it was.
  page.OnScaleClicked(1);
  page.m_strScale[0] = "-2";
  page.m_strScale[1] = "x";
  int before[4], after[4];
  first.GetScaleValue(&before[0], &before[1], &before[2], &before[3]);
  ASSERT_EQ(dlg.OnOK(), 1);
  first.GetScaleValue(&after[0], &after[1], &after[2], &after[3]);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k], before[k]);
  EXPECT_EQ(dlg.m_states.scale, fieldSame);
  EXPECT_EQ(dlg.m_states.pattern, fieldDiffers) << "the marker left untouched";
}

// ---- The filter page

TEST_F(LayerRulesTest, DeleteNeverTakesTheLastFilters) {
  CPropFilter page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  page.m_selected = {0, 1, 2, 3};
  EXPECT_FALSE(page.IsEnabled(CPropFilter::cmdDelete));
  table_.SetActiveFilter(3);
  page.m_selected = {0, 2};
  page.OnDelete();
  EXPECT_EQ(FilterNames(table_), (std::vector<std::string>{"W", "Listed"}));
  EXPECT_EQ(table_.GetActiveFilter(), 1) << "the active filter follows";
  page.m_selected = {};
  EXPECT_FALSE(page.IsEnabled(CPropFilter::cmdDelete));
  CRoLayerCtrl one;
  CRoFilter f;
  f.SetName("only");
  one.AddFilter(f);
  CPropFilter single;
  single.SetLayerCtrl(&one);
  single.m_selected = {0};
  EXPECT_FALSE(single.IsEnabled(CPropFilter::cmdDelete));
}

TEST_F(LayerRulesTest, NewFiltersNeedAFreeNameAndGoAfterTheSelectedRow) {
  CPropFilter page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  page.m_selected = {1};
  CRoFilter start(*table_.GetFilter(1));
  CDlgFilter dlg;
  dlg.SetLayerCtrl(&table_);
  dlg.AddFilter(&start);
  ASSERT_EQ(dlg.OnInitDialog(), 1);
  ASSERT_EQ(dlg.OnOK(), 1);
  EXPECT_EQ(page.ApplyNew(dlg), -1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"同名フィルタは追加できません。|操作確認"});
  start.SetName("W2");
  EXPECT_EQ(page.ApplyNew(dlg), 2);
  EXPECT_EQ(FilterNames(table_), (std::vector<std::string>{"All", "W", "W2", "Rev", "Listed"}));
  EXPECT_EQ(page.m_selected, std::set<int>{2});
}

TEST_F(LayerRulesTest, FilterSortsMovesAndTheActiveFilter) {
  CPropFilter page;
  page.SetLayerCtrl(&table_);
  page.OnInitDialog();
  table_.SetActiveFilter(1);  // W
  page.OnColumnClick(3);      // the count of selected layers, fewest first
  EXPECT_EQ(FilterNames(table_), (std::vector<std::string>{"Listed", "W", "Rev", "All"}));
  EXPECT_EQ(S(table_.GetFilter(table_.GetActiveFilter())->GetName()), "W");
  page.Unsort();
  EXPECT_EQ(FilterNames(table_), (std::vector<std::string>{"All", "W", "Rev", "Listed"}));
  page.m_selected = {1};
  page.m_nFocus = 1;
  page.OnCommand(CPropFilter::cmdToBottom);
  EXPECT_EQ(FilterNames(table_), (std::vector<std::string>{"All", "Rev", "Listed", "W"}));
  EXPECT_EQ(table_.GetActiveFilter(), 3);
  page.m_selected = {3};
  page.OnUp();
  EXPECT_EQ(table_.GetActiveFilter(), 2);
  EXPECT_EQ(page.m_names, (std::vector<CString>{"All", "Rev", "W", "Listed"}));
  const char* cells[] = {"Rev", "", "D*", "4", "", "", "", "", "偽", "非表示"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(S(page.GetCellText(1, c)), cells[c]) << c;
}

TEST_F(LayerRulesTest, PreviewCellsStayWithinBounds) {
  CRoUserProperty saved = *roGetUserProperty();
  const struct {
    int w, h, cx, cy;
  } cases[] = {{64, 48, 64, 48}, {0, 0, 128, 96}, {-5, 40, 128, 96}, {100000, 3, 1024, 16}};
  for (const auto& c : cases) {
    roGetUserProperty()->SetLayerPreviewCellSize(c.w, c.h);
    const SIZE s = CPropFilter::GetPreviewCellSize();
    EXPECT_EQ(s.cx, c.cx) << c.w;
    EXPECT_EQ(s.cy, c.cy) << c.h;
  }
  *roGetUserProperty() = saved;
}

}  // namespace layer_edit_rules_test
