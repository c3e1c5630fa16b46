// Tests panes/RoPropertyGridLogic.cpp.
// The property grid without its window: rows over groups, hidden rows, list
// sub-rows and style flags; hit tests by column and status; Enter and Tab
// searches; the BeginEdit decision table (keys x control types); stepping and
// choosing entries with refuse-and-restore; the commit of typed input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoPropertyGridLogic.h"

namespace property_grid_logic_test {

using namespace pgrid;

// Owns the items of one array.
class Items {
 public:
  ~Items() {
    for (int i = 0; i < array.GetSize(); ++i) delete array.GetAt(i);
  }
  CRoPropertyItem* Add(int type, UINT status, const char* title = "t") {
    auto* item = new CRoPropertyItem(type, status, title, "", "v");
    array.Add(item);
    return item;
  }
  CRoPropertyItem* AddList(int type, UINT status, int entries, int current) {
    CStringList list;
    for (int k = 0; k < entries; ++k) list.AddTail(CString("e") + CString(std::to_string(k).c_str()));
    auto* item = new CRoPropertyItem(type, status, "list", "", current, &list);
    array.Add(item);
    return item;
  }
  ItemArray array;
};

using RowList = std::vector<std::pair<int, int>>;
RowList RowsOf(const RowMap& map) {
  RowList out;
  for (int r = 0; r < map.Count(); ++r) {
    int sub = 0;
    const int i = map.RowToItem(r, &sub);
    out.emplace_back(i, sub);
  }
  return out;
}

TEST(PropertyGridRows, GroupsHiddenItemsAndListSubRowsMapAsTheStatusAndStyleSay) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, UINT, int>> items;  // type, status, list entries (-1 none)
    UINT style;
    RowList rows;
  };
  const std::vector<Case> cases = {
      {"empty", {}, kStyleDefault, {}},
      {"plain rows", {{2, 0, -1}, {1, 0, -1}}, kStyleDefault, {{0, kSubNone}, {1, kSubNone}}},
      {"hidden and system-hidden take no row",
       {{2, PCS_HIDE, -1}, {2, PCS_SYSHIDE, -1}, {2, 0, -1}}, kStyleDefault, {{2, kSubNone}}},
      {"collapsed group hides until 0x8",
       {{5, 0, -1}, {2, 0, -1}, {2, PCS_GROUPEND, -1}, {2, 0, -1}}, kStyleDefault,
       {{0, kSubNone}, {2, kSubNone}, {3, kSubNone}}},
      {"collapsed group hides until the next group",
       {{5, 0, -1}, {2, 0, -1}, {5, PCS_EXPAND, -1}, {2, 0, -1}}, kStyleDefault,
       {{0, kSubNone}, {2, kSubNone}, {3, kSubNone}}},
      {"hidden 0x8 item does not reopen", {{5, 0, -1}, {2, PCS_GROUPEND | PCS_HIDE, -1}, {2, 0, -1}}, kStyleDefault,
       {{0, kSubNone}}},
      {"expanded list without list expansion style", {{3, PCS_EXPAND, 3}}, kStyleDefault, {{0, kSubNone}}},
      {"expanded list with 0x10", {{3, PCS_EXPAND, 3}}, 0x10, {{0, 0}, {0, 1}, {0, 2}}},
      {"collapsed list with 0x20", {{4, 0, 3}}, 0x20, {{0, kSubCollapsed}}},
      {"one entry takes one plain row", {{3, PCS_EXPAND, 1}}, 0x10, {{0, kSubNone}}},
      {"edit rows never expand", {{2, PCS_EXPAND, 3}}, 0x10, {{0, kSubNone}}},
      {"list inside a collapsed group", {{5, 0, -1}, {3, PCS_EXPAND, 3}}, 0x10, {{0, kSubNone}}},
  };
  for (const Case& c : cases) {
    Items items;
    for (auto [type, status, entries] : c.items) {
      if (entries >= 0)
        items.AddList(type, status, entries, 0);
      else
        items.Add(type, status);
    }
    RowMap map;
    map.Build(&items.array, c.style);
    EXPECT_EQ(RowsOf(map), c.rows) << c.what;
    EXPECT_EQ(map.RowToItem(-1), static_cast<int>(c.rows.size())) << c.what;
    EXPECT_EQ(map.RowToItem(static_cast<int>(c.rows.size())), -1) << c.what;
  }
  RowMap none;
  none.Build(nullptr, kStyleDefault);
  EXPECT_EQ(none.RowToItem(-1), 0);
}

TEST(PropertyGridRows, ItemToRowAndShowItemOpenTheNearestGroupAbove) {
  Items items;
  items.Add(PCT_GROUP, PCS_EXPAND);
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_GROUP, 0);
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_EDIT, PCS_HIDE);
  GridCore grid;
  grid.SetItems(&items.array);
  EXPECT_EQ(grid.Rows().ItemToRow(1), 1);
  EXPECT_EQ(grid.Rows().ItemToRow(3), -1);
  EXPECT_EQ(grid.ShowItem(3), 3);
  EXPECT_EQ(items.array[0]->GetExpand(), 1) << "other groups stay open";
  EXPECT_EQ(grid.ShowItem(4), -1) << "a hidden item never gets a row";
  EXPECT_EQ(grid.ShowItem(99), -1);
}

TEST(PropertyGridRows, ExpandClosesOtherGroupsOnlyWhenAsked) {
  Items items;
  items.Add(PCT_GROUP, PCS_EXPAND);
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_GROUP, 0);
  items.Add(PCT_EDIT, 0);
  items.AddList(PCT_LIST, 0, 3, 1);
  GridCore grid;
  grid.SetItems(&items.array);
  ASSERT_EQ(grid.Rows().Count(), 3);
  EXPECT_EQ(grid.Expand(2, 1, false), 1);
  EXPECT_EQ(grid.Rows().Count(), 5);
  EXPECT_EQ(grid.Expand(2, 1, true), 1);
  EXPECT_EQ(RowsOf(grid.Rows()), (RowList{{0, kSubNone}, {2, kSubNone}, {3, kSubNone}, {4, kSubNone}}));
  EXPECT_EQ(grid.Expand(2, 1, false), 0) << "an edit row does not expand";
  EXPECT_EQ(grid.Expand(3, 1, false), 0) << "a list row does not expand without list expansion";
  EXPECT_EQ(grid.IsExpanded(3), 0);
  grid.SetStyle(0x1010);
  EXPECT_EQ(grid.Expand(3, 1, false), 1) << "a list row expands with list expansion on";
  EXPECT_EQ(grid.Rows().Count(), 6);
  EXPECT_EQ(grid.IsExpanded(4), 1);
}

TEST(PropertyGridRows, FontScaleRefusesIndicesOutsideTheTable) {
  EXPECT_DOUBLE_EQ(FontScale(0), 0.9);
  EXPECT_DOUBLE_EQ(FontScale(1), 1.0);
  EXPECT_DOUBLE_EQ(FontScale(4), 2.0);
  for (int bad : {5, -1, -2147483647 - 1}) EXPECT_EQ(FontScale(bad), 0.0) << bad;
}

// ---- hit test

TEST(PropertyGridHitTest, PartsByColumnStatusAndStyle) {
  Geometry g;
  g.col0 = 16, g.col1 = 100, g.col2 = 200, g.rowHeight = 20, g.clientWidth = 316, g.clientHeight = 400;
  g.scrollBarWidth = 16;
  const int kRight = 316, kButtonLeft = kRight - 17, kArrowLeft = kButtonLeft - 17;
  struct Case {
    const char* what;
    int type;
    UINT status;
    int entries;
    int sub;
    bool selected;
    UINT style;
    int x;
    int part;
  };
  const std::vector<Case> cases = {
      {"group icon column", 5, 0, -1, kSubNone, false, 0, 5, kPartExpander},
      {"edit icon column", 2, 0, -1, kSubNone, false, 0, 5, kPartNone},
      {"collapsed list icon column", 3, 0, 3, kSubCollapsed, false, 0x10, 5, kPartExpander},
      {"first sub-row icon column", 3, 0, 3, 0, false, 0x10, 5, kPartExpander},
      {"later sub-row icon column", 3, 0, 3, 1, false, 0x10, 5, kPartNone},
      {"check box", 2, PCS_ADDCHK, -1, kSubNone, false, 0, 20, kPartCheck},
      {"check box past the square is the name", 2, PCS_ADDCHK, -1, kSubNone, false, 0, 40, kPartName},
      {"disabled check box is the name", 2, PCS_ADDCHK | PCS_CHECKDISABLE, -1, kSubNone, false, 0, 20, kPartName},
      {"check box of a disabled item is the name", 2, PCS_ADDCHK | PCS_DISABLE, -1, kSubNone, false, 0, 20, kPartName},
      {"check box of a later sub-row", 3, PCS_ADDCHK, 3, 2, false, 0x10, 20, kPartName},
      {"name", 2, 0, -1, kSubNone, false, 0, 60, kPartName},
      {"button row name column", 7, 0, -1, kSubNone, false, 0, 60, kPartButton},
      {"read-only button row", 7, PCS_READONLY, -1, kSubNone, false, 0, 60, kPartName},
      {"button row value column", 7, 0, -1, kSubNone, false, 0, 200, kPartButton},
      {"button row right end", 7, 0, -1, kSubNone, false, 0, kButtonLeft + 1, kPartNone},
      {"group name", 5, 0, -1, kSubNone, false, 0, 60, kPartName},
      {"group name with 0x2", 5, 0, -1, kSubNone, false, 0x2, 60, kPartExpander},
      {"group value column", 5, 0, -1, kSubNone, false, 0, 200, kPartName},
      {"disabled group value column", 5, PCS_DISABLE, -1, kSubNone, false, 0, 200, kPartNone},
      {"disabled group value column with 0x2", 5, PCS_DISABLE, -1, kSubNone, false, 0x2, 200, kPartNone},
      {"value", 2, 0, -1, kSubNone, false, 0, 200, kPartValue},
      {"disabled value", 2, PCS_DISABLE, -1, kSubNone, false, 0, 200, kPartNone},
      {"row button", 2, PCS_BUTTON, -1, kSubNone, false, 0, kButtonLeft + 2, kPartButton},
      {"disabled row button", 2, PCS_BUTTON | PCS_BUTTONDISABLE, -1, kSubNone, false, 0, kButtonLeft + 2, kPartNone},
      {"list arrow", 3, 0, 3, kSubNone, false, 0, kButtonLeft + 2, kPartArrow},
      {"list arrow left of the button", 3, PCS_BUTTON, 3, kSubNone, false, 0, kArrowLeft + 2, kPartArrow},
      {"sub-row has no arrow", 3, 0, 3, 1, false, 0x10, kButtonLeft + 2, kPartValue},
      {"edit with history, selected", 2, 0, 2, kSubNone, true, 0, kButtonLeft + 2, kPartArrow},
      {"edit with history, not selected", 2, 0, 2, kSubNone, false, 0, kButtonLeft + 2, kPartValue},
      {"disabled list arrow", 3, PCS_DISABLE, 3, kSubNone, false, 0, kButtonLeft + 2, kPartNone},
      {"past the columns", 2, 0, -1, kSubNone, false, 0, kRight + 1, kPartNone},
  };
  for (const Case& c : cases) {
    Items items;
    CRoPropertyItem* item = c.entries >= 0 ? items.AddList(c.type, c.status, c.entries, 0) : items.Add(c.type, c.status);
    Geometry gg = g;
    EXPECT_EQ(HitPart(item, c.sub, c.selected, c.x, gg, c.style), c.part) << c.what;
  }
}

TEST(PropertyGridHitTest, PointsMapToRowsBelowTheTopRowAndNothingOutside) {
  Items items;
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_EDIT, 0);
  RowMap map;
  map.Build(&items.array, kStyleDefault);
  Geometry g;
  g.col0 = 0, g.col1 = 50, g.col2 = 100, g.rowHeight = 10, g.clientWidth = 150, g.clientHeight = 100;
  EXPECT_EQ(HitTest(&items.array, map, 60, 15, g, kStyleDefault).row, 1);
  EXPECT_EQ(HitTest(&items.array, map, 60, 15, g, kStyleDefault).part, kPartValue);
  g.topRow = 1;
  EXPECT_EQ(HitTest(&items.array, map, 60, 15, g, kStyleDefault).row, 2);
  EXPECT_EQ(HitTest(&items.array, map, 60, 25, g, kStyleDefault).row, -1) << "below the last row";
  EXPECT_EQ(HitTest(&items.array, map, -1, 5, g, kStyleDefault).row, -1);
  EXPECT_EQ(HitTest(&items.array, map, 60, 100, g, kStyleDefault).row, -1);
  EXPECT_EQ(HitTest(nullptr, map, 60, 5, g, kStyleDefault).row, -1);
}

// ---- Enter and Tab

TEST(PropertyGridNavigation, EnterStopsAtTheGroupAndSkipsRowsWithoutInput) {
  Items items;
  items.Add(PCT_EDIT, 0);                  // 0
  items.Add(1, 0);                         // 1 text
  items.Add(PCT_EDIT, PCS_READONLY);       // 2
  items.Add(PCT_EDIT, PCS_DISABLE);        // 3
  items.Add(PCT_NOVALUE, 0);               // 4
  items.Add(PCT_EDIT, 0);                  // 5
  items.Add(PCT_GROUP, PCS_EXPAND);        // 6
  items.Add(PCT_EDIT, 0);                  // 7
  RowMap map;
  map.Build(&items.array, kStyleDefault);
  EXPECT_EQ(NextInputRow(&items.array, map, 0), 5);
  EXPECT_EQ(NextInputRow(&items.array, map, 5), -1) << "the group ends the search";
  EXPECT_EQ(NextInputRow(&items.array, map, 7), -1);
}

TEST(PropertyGridNavigation, TabWrapsAndCountsAnExpandedListOnce) {
  Items items;
  items.Add(PCT_EDIT, 0);                      // row 0
  items.AddList(PCT_LIST, PCS_EXPAND, 3, 0);   // rows 1-3
  items.Add(PCT_NOVALUE, 0);                   // row 4
  items.Add(PCT_EDIT, PCS_DISABLE);            // row 5
  items.Add(PCT_EDIT, 0);                      // row 6
  RowMap map;
  map.Build(&items.array, 0x1010);
  ASSERT_EQ(map.Count(), 7);
  EXPECT_EQ(NextTabRow(&items.array, map, 0, true), 1);
  EXPECT_EQ(NextTabRow(&items.array, map, 1, true), 6) << "sub-rows, separator and disabled rows skipped";
  EXPECT_EQ(NextTabRow(&items.array, map, 6, true), 0) << "wraps to the first";
  EXPECT_EQ(NextTabRow(&items.array, map, 0, false), 6);
  EXPECT_EQ(NextTabRow(&items.array, map, 6, false), 1);
  Items lonely;
  lonely.Add(PCT_NOVALUE, 0);
  lonely.Add(PCT_EDIT, 0);
  RowMap one;
  one.Build(&lonely.array, kStyleDefault);
  EXPECT_EQ(NextTabRow(&lonely.array, one, 1, true), -1) << "no other input row: Tab does nothing";
}

// ---- a grid with a recording owner

struct Sent {
  int code;
  int index;
  int key;
  int flag;
  std::string value;
  HDC measure;  // the context of the draw record that came with it
};

class RecordingGrid : public GridCore {
 public:
  RecordingGrid() {
    SetNotify([this](int code, int* index, CRoPropertyItem* item, int key, int flag) {
      const DRAWITEMSTRUCT* record = CurrentDrawRecord();
      sent.push_back({code, *index, key, flag, item ? std::string(item->GetValue()) : std::string(),
                      record != nullptr ? record->hDC : nullptr});
      if (code == PGN_NEXTITEM && nextItem >= 0) {
        *index = nextItem;
        return 1;
      }
      if (code == PGN_UPDATEVALUE) {
        if (readOnUpdate) (void)GetSelectedRow();
        return refuseUpdate;
      }
      if (code == PGN_BEGINEDIT) return refuseBegin;
      if (code == PGN_ENDINPUT) return takeEnd;
      return 0;
    });
  }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const Sent& s : sent) out.push_back(s.code);
    return out;
  }
  std::vector<Sent> sent;
  std::vector<std::pair<EditAction, int>> opened;
  int refuseUpdate = 0, refuseBegin = 0, takeEnd = 0, nextItem = -1;
  bool readOnUpdate = false;  // the owner reads the selected row while it takes a value
  int focusReturned = 0;

 protected:
  int OpenEditor(EditAction action, int row, int key) override {
    opened.emplace_back(action, row);
    (void)key;
    return 1;
  }
  void ReturnFocus() override { ++focusReturned; }
  HDC MeasureDC(int, RECT* cell) override {
    *cell = RECT{0, 0, 50, 16};
    return measureDc;
  }
  void ReleaseMeasureDC(HDC dc) override { released.push_back(dc); }
  void ApplyInputMethod(const CRoPropertyItem* item) override {
    // The rule runs before the selection is reported.
    inputMethod.push_back({TakesInputMethod(item), sent.size()});
  }

 public:
  HDC measureDc = nullptr;
  std::vector<HDC> released;
  std::vector<std::pair<bool, size_t>> inputMethod;  // the state and the notes sent before it
};

TEST(PropertyGridBeginEdit, OwnerDrawnListsAreMeasuredWithTheGridsContext) {
  Items items;
  items.AddList(PCT_LIST, PCS_OWNERDRAW, 3, 0);
  items.AddList(PCT_EDIT, PCS_OWNERDRAW, 2, 0);  // an edit row with a list
  items.Add(PCT_EDIT, PCS_OWNERDRAW);             // without one
  items.AddList(PCT_LIST, 0, 3, 0);               // not owner-drawn
  RecordingGrid grid;
  grid.SetItems(&items.array);
  HDC dc = brask::CreateMemoryDC(1, 1);
  grid.measureDc = dc;
  for (int row = 0; row < 4; ++row) grid.BeginEdit(row, kKeyClick, kPartValue);
  ASSERT_EQ(grid.sent.size(), 4u);
  EXPECT_EQ(grid.sent[0].measure, dc);
  EXPECT_EQ(grid.sent[1].measure, dc);
  EXPECT_EQ(grid.sent[2].measure, nullptr);
  EXPECT_EQ(grid.sent[3].measure, nullptr);
  EXPECT_EQ(grid.released, (std::vector<HDC>{dc, dc})) << "each context is released after the answer";
  EXPECT_EQ(CurrentDrawRecord(), nullptr);
  DeleteDC(dc);
}

TEST(PropertyGridBeginEdit, DecisionTableOfKeysAndControlTypes) {
  struct Case {
    const char* what;
    int type;
    UINT status;
    int entries;  // -1: no list
    int valueType;
    int sub;
    int key;
    int part;
    bool tenKey;
    EditAction action;
  };
  const int kChar = 'a';
  const std::vector<Case> cases = {
      {"group", 5, 0, -1, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::None},
      {"disabled edit", 2, PCS_DISABLE, -1, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::None},
      {"read-only list", 3, PCS_READONLY, 3, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::None},
      {"read-only edit opens read only", 2, PCS_READONLY, -1, PVT_INT, kSubNone, kKeyClick, 3, false,
       EditAction::Edit},
      {"read-only edit with history", 2, PCS_READONLY, 2, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::Edit},
      {"edit click", 2, 0, -1, PVT_DOUBLE, kSubNone, kKeyClick, 3, false, EditAction::Edit},
      {"edit typed", 2, 0, -1, PVT_DOUBLE, kSubNone, kChar, 3, false, EditAction::Edit},
      {"edit with history", 2, 0, 2, PVT_DOUBLE, kSubNone, kKeySelectAll, 3, false, EditAction::EditCombo},
      {"edit right button, pad allowed", 2, 0, -1, PVT_DOUBLE, kSubNone, kKeyRight, 3, true, EditAction::TenKey},
      {"edit right button on the name", 2, 0, -1, PVT_DOUBLE, kSubNone, kKeyRight, 2, true, EditAction::Edit},
      {"edit right button, pad off", 2, 0, -1, PVT_DOUBLE, kSubNone, kKeyRight, 3, false, EditAction::Edit},
      {"read-only edit right button", 2, PCS_READONLY, -1, PVT_DOUBLE, kSubNone, kKeyRight, 3, true,
       EditAction::Edit},
      {"list click", 3, 0, 3, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::ListCombo},
      {"list typed", 3, 0, 3, PVT_INT, kSubNone, kChar, 3, false, EditAction::ListCombo},
      {"list Tab", 3, 0, 3, PVT_INT, kSubNone, kKeyTab, 3, false, EditAction::ListCombo},
      {"list right button steps", 3, 0, 3, PVT_INT, kSubNone, kKeyRight, 3, false, EditAction::Step},
      {"text list right button", 3, 0, 3, PVT_STRING, kSubNone, kKeyRight, 3, false, EditAction::Nothing},
      {"toggle click", 4, 0, 3, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::Step},
      {"toggle typed", 4, 0, 3, PVT_INT, kSubNone, kChar, 3, false, EditAction::Step},
      {"toggle Tab", 4, 0, 3, PVT_INT, kSubNone, kKeyTab, 3, false, EditAction::Nothing},
      {"text toggle", 4, 0, 3, PVT_STRING, kSubNone, kKeyClick, 3, false, EditAction::Nothing},
      {"sub-row", 3, PCS_EXPAND, 3, PVT_INT, 1, kKeyClick, 3, false, EditAction::ChooseSub},
      {"sub-row Tab", 3, PCS_EXPAND, 3, PVT_INT, 1, kKeyTab, 3, false, EditAction::ListCombo},
      {"blank", 0, 0, -1, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::Nothing},
      {"text", 1, 0, -1, PVT_STRING, kSubNone, kKeyClick, 3, false, EditAction::Nothing},
      {"separator", 6, 0, -1, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::Nothing},
      {"button", 7, 0, -1, PVT_INT, kSubNone, kKeyClick, 3, false, EditAction::Nothing},
  };
  for (const Case& c : cases) {
    Items items;
    CRoPropertyItem* item = c.entries >= 0 ? items.AddList(c.type, c.status, c.entries, 0) : items.Add(c.type, c.status);
    item->SetValueType(c.valueType);
    EXPECT_EQ(DecideBeginEdit(item, c.sub, c.key, c.part, c.tenKey), c.action) << c.what;
  }
  EXPECT_EQ(DecideBeginEdit(nullptr, kSubNone, 0, 3, false), EditAction::None);
}

TEST(PropertyGridBeginEdit, ResultsAndTheOwnersRefusal) {
  Items items;
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_GROUP, PCS_EXPAND);
  items.Add(PCT_NOVALUE, 0);
  RecordingGrid grid;
  grid.SetTenKeyEnabled(true);
  grid.SetItems(&items.array);
  EXPECT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue, true), 1);
  ASSERT_EQ(grid.sent.size(), 1u);
  EXPECT_EQ(grid.sent[0].code, PGN_BEGINEDIT);
  EXPECT_EQ(grid.sent[0].flag, 1) << "the arrow flag";
  EXPECT_EQ(grid.opened.size(), 1u);
  EXPECT_EQ(grid.BeginEdit(0, kKeyRight, kPartValue), 0) << "the ten-key pad opens: result 0";
  EXPECT_EQ(grid.opened.back().first, EditAction::TenKey);
  EXPECT_EQ(grid.BeginEdit(1, kKeyClick, kPartValue), 0) << "a group";
  EXPECT_EQ(grid.BeginEdit(2, kKeyClick, kPartValue), 1) << "a separator: nothing but result 1";
  grid.refuseBegin = 1;
  grid.opened.clear();
  grid.sent.clear();
  EXPECT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue), 0);
  EXPECT_TRUE(grid.opened.empty()) << "a refused begin opens nothing";
  EXPECT_EQ(grid.Codes(), std::vector<int>{PGN_BEGINEDIT});
}

TEST(PropertyGridBeginEdit, StepsWrapBothWaysAndATruthValueFlips) {
  Items items;
  CRoPropertyItem* toggle = items.AddList(PCT_ONOFF, 0, 3, 2);
  CRoPropertyItem* truth = items.AddList(PCT_ONOFF, 0, 0, 0);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  EXPECT_EQ(grid.BeginEdit(0, 'x', kPartValue), 1);
  EXPECT_EQ(toggle->GetCurSel(), 0) << "next wraps past the end";
  EXPECT_EQ(grid.BeginEdit(0, kKeyRight, kPartValue), 1);
  EXPECT_EQ(toggle->GetCurSel(), 2) << "previous wraps past the start";
  EXPECT_EQ(grid.BeginEdit(0, kKeyRight, kPartName), 1);
  EXPECT_EQ(toggle->GetCurSel(), 0) << "the right button off the value steps forward";
  EXPECT_EQ(toggle->GetValueType(), PVT_INT);
  CString shown;
  truth->GetDisplayString(&shown);
  EXPECT_STREQ(shown, "False");
  EXPECT_EQ(grid.BeginEdit(1, kKeyClick, kPartValue), 1);
  truth->GetDisplayString(&shown);
  EXPECT_STREQ(shown, "True");
  EXPECT_EQ(grid.Codes(), (std::vector<int>{405, 403, 405, 403, 405, 403, 405, 403}));
}

TEST(PropertyGridBeginEdit, RefusedStepsAndSubRowChoicesRestoreTheItem) {
  Items items;
  CRoPropertyItem* toggle = items.AddList(PCT_ONOFF, PCS_ADDCHK | PCS_CHECK, 3, 1);
  CRoPropertyItem* list = items.AddList(PCT_LIST, PCS_EXPAND, 3, 0);
  CRoPropertyItem* text = items.AddList(PCT_LIST, PCS_EXPAND, 3, 0);
  text->SetValue("e0");
  RecordingGrid grid;
  grid.SetStyle(0x1010);
  grid.SetItems(&items.array);
  grid.refuseUpdate = 1;
  EXPECT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue), 1);
  EXPECT_EQ(toggle->GetCurSel(), 1);
  EXPECT_EQ(grid.sent.back().value, "2") << "the owner saw the new value";
  EXPECT_EQ(toggle->GetCheck(), 1);
  EXPECT_EQ(grid.BeginEdit(3, kKeyClick, kPartValue), 1) << "sub-row 2 of the list";
  EXPECT_EQ(list->GetCurSel(), 0);
  grid.refuseUpdate = 0;
  EXPECT_EQ(grid.BeginEdit(3, kKeyClick, kPartValue), 1);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(list->GetValueType(), PVT_INT);
  EXPECT_EQ(grid.BeginEdit(5, kKeyClick, kPartValue), 1) << "sub-row 1 of the text list";
  EXPECT_STREQ(text->GetValue(), "e1");
  EXPECT_EQ(text->GetValueType(), PVT_STRING);
}

TEST(PropertyGridCommit, UnchangedValuesSendNothingUnlessTheItemAsks) {
  Items items;
  CRoPropertyItem* edit = items.Add(PCT_EDIT, 0);
  edit->SetValue("abc");
  RecordingGrid grid;
  grid.SetItems(&items.array);
  grid.Commit(0, "abc", 27, -1);
  EXPECT_TRUE(grid.sent.empty());
  grid.Commit(0, nullptr, 13, -1);
  EXPECT_TRUE(grid.sent.empty()) << "a cancelled edit";
  edit->SetStatus(kStatusReportUnchanged);
  grid.Commit(0, "abc", 27, -1);
  EXPECT_EQ(grid.Codes(), std::vector<int>{PGN_UPDATEVALUE});
}

TEST(PropertyGridCommit, ARefusedValueIsRestoredAndTheEditorReopensWithAllSelected) {
  Items items;
  CRoPropertyItem* edit = items.Add(PCT_EDIT, 0);
  edit->SetValue(1.5);
  items.Add(PCT_EDIT, 0);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  grid.SelectRow(1);
  grid.sent.clear();
  grid.refuseUpdate = 1;
  grid.Commit(0, "2.5", 13, -1);
  EXPECT_STREQ(edit->GetValue(), "1.5");
  EXPECT_EQ(edit->GetValueType(), PVT_DOUBLE);
  EXPECT_EQ(grid.GetSelectedRow(), 0);
  ASSERT_FALSE(grid.opened.empty());
  EXPECT_EQ(grid.opened.back(), std::make_pair(EditAction::Edit, 0));
  EXPECT_EQ(grid.Codes(), (std::vector<int>{PGN_UPDATEVALUE, PGN_SELCHANGE, PGN_BEGINEDIT}));
  EXPECT_EQ(grid.sent.back().key, kKeySelectAll);
}

TEST(PropertyGridCommit, EnterMovesOnOrEndsInputAndUpDownOpenTheNeighbour) {
  Items items;
  items.Add(PCT_EDIT, 0);
  items.Add(PCT_EDIT, 0);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  grid.Commit(0, "x", 13, -1);
  EXPECT_EQ(grid.GetSelectedRow(), 1) << "Enter goes to the next input row";
  grid.sent.clear();
  grid.Commit(1, "y", 13, -1);
  EXPECT_EQ(grid.Codes(), (std::vector<int>{PGN_UPDATEVALUE, PGN_NEXTITEM, PGN_ENDINPUT}));
  EXPECT_EQ(grid.focusReturned, 1) << "the owner did not take the end: focus goes back";
  grid.takeEnd = 1;
  grid.Commit(1, "z", 13, -1);
  EXPECT_EQ(grid.focusReturned, 1);
  grid.nextItem = 0;
  grid.Commit(1, "w", 13, -1);
  EXPECT_EQ(grid.GetSelectedRow(), 0) << "the owner chose the item";
  grid.nextItem = -1;
  grid.opened.clear();
  grid.Commit(0, "v", 38, -1);
  EXPECT_EQ(grid.GetSelectedRow(), 1) << "Up wraps to the last input row";
  ASSERT_EQ(grid.opened.size(), 1u);
  EXPECT_EQ(grid.opened[0].second, 1);
}

// An owner that reads or moves the selected row while it takes a value has
// touched the grid: Enter then stays where the owner left it.
TEST(PropertyGridCommit, EnterStaysWhenTheOwnerTouchedTheSelectedRow) {
  const struct {
    const char* name;
    bool read;
    int selectedAfter;
  } cases[] = {{"left alone", false, 1}, {"read the selected row", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Items items;
    items.Add(PCT_EDIT, 0);
    items.Add(PCT_EDIT, 0);
    RecordingGrid grid;
    grid.SetItems(&items.array);
    grid.SelectRow(0);
    grid.readOnUpdate = c.read;
    grid.Commit(0, "x", 13, -1);
    EXPECT_EQ(grid.GetSelectedRow(), c.selectedAfter);
  }
}

TEST(PropertyGridCommit, ComputedInputKeepsTheExpressionAndBadInputIsSetAsTyped) {
  Items items;
  CRoPropertyItem* edit = items.Add(PCT_EDIT, 0);
  edit->SetValue(0);
  RecordingGrid grid;
  grid.SetComputeInput(true);
  grid.SetItems(&items.array);
  grid.Commit(0, "2*3", 27, -1);
  EXPECT_STREQ(edit->GetValue(), "6");
  EXPECT_STREQ(edit->GetExpression(), "2*3");
  EXPECT_EQ(edit->GetValueType(), PVT_INT);
  EXPECT_STREQ(GridCore::EditText(edit), "2*3") << "input begins again on the expression";
  grid.Commit(0, "2*", 27, -1);
  EXPECT_STREQ(edit->GetValue(), "2*");
  EXPECT_STREQ(edit->GetExpression(), "");
}

// The pad's value is evaluated as typed input is; a value the grid cannot
// evaluate keeps the expression the pad itself evaluated.
TEST(PropertyGridCommit, ThePadsValueKeepsAnExpression) {
  const struct {
    const char* what;
    bool compute;
    const char* result;
    const char* padExpression;
    const char* value;
    const char* expression;
  } cases[] = {
      {"evaluated by the grid", true, "6", "2*3", "6", "6"},
      {"not evaluable, the pad's expression", true, "2*", "1+1*", "2*", "1+1*"},
      {"not evaluable, the pad evaluated nothing", true, "2*", "", "2*", ""},
      {"computing off", false, "6", "2*3", "6", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Items items;
    CRoPropertyItem* edit = items.Add(PCT_EDIT, 0);
    edit->SetValue(0);
    RecordingGrid grid;
    grid.SetComputeInput(c.compute);
    grid.SetItems(&items.array);
    EXPECT_EQ(grid.CommitTenKey(0, c.result, c.padExpression), 1);
    EXPECT_STREQ(edit->GetValue(), c.value);
    EXPECT_STREQ(edit->GetExpression(), c.expression);
    EXPECT_EQ(edit->GetValueType(), PVT_INT);
  }
}

TEST(PropertyGridCommit, ListChoicesCompareTheIndex) {
  Items items;
  CRoPropertyItem* list = items.AddList(PCT_LIST, 0, 3, 1);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  grid.Commit(0, "e1", 13, 1);
  EXPECT_TRUE(grid.sent.empty());
  grid.Commit(0, "e2", 13, 7);
  EXPECT_TRUE(grid.sent.empty()) << "an index past the list";
  grid.Commit(0, "e2", 13, 2);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(grid.Codes(), std::vector<int>{PGN_UPDATEVALUE});
}

TEST(PropertyGridChecks, RadioOnDisabledAndMissingBoxesSendNothing) {
  Items items;
  items.Add(PCT_EDIT, PCS_ADDCHK);
  items.Add(PCT_EDIT, PCS_ADDCHK | PCS_RADIO | PCS_CHECK);
  items.Add(PCT_EDIT, PCS_ADDCHK | PCS_CHECKDISABLE);
  items.Add(PCT_EDIT, 0);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  EXPECT_EQ(grid.ToggleCheck(0), 1);
  EXPECT_EQ(items.array[0]->GetCheck(), 1);
  EXPECT_EQ(grid.ToggleCheck(1), 0);
  EXPECT_EQ(grid.ToggleCheck(2), 0);
  EXPECT_EQ(grid.ToggleCheck(3), 0);
  EXPECT_EQ(grid.ToggleCheck(9), 0);
  EXPECT_EQ(grid.Codes(), std::vector<int>{PGN_CLICKCHECK});
}

TEST(PropertyGridChecks, ButtonsReportOnlyWhenEnabled) {
  Items items;
  items.Add(PCT_BUTTON, 0);
  items.Add(PCT_BUTTON, PCS_READONLY);
  items.Add(PCT_EDIT, PCS_BUTTON);
  items.Add(PCT_EDIT, PCS_BUTTON | PCS_BUTTONDISABLE);
  items.Add(PCT_EDIT, 0);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  std::vector<int> got;
  for (int r = 0; r < 5; ++r) got.push_back(grid.ClickButton(r));
  EXPECT_EQ(got, (std::vector<int>{1, 0, 1, 0, 0}));
}

// ---- Tool tips and the input method

TEST(PropertyGridTips, TheNameShowsAnEnabledItemsCommentWhileNoEditorIsOpen) {
  Items items;
  items.Add(PCT_EDIT, 0)->SetComment("長さの単位");
  items.Add(PCT_EDIT, PCS_DISABLE)->SetComment("無効");
  items.Add(PCT_EDIT, 0);
  const std::string longTip = std::string(79, 'a') + "漢字";  // the double-byte character would end at 81
  items.Add(PCT_EDIT, 0)->SetComment(longTip.c_str());
  RecordingGrid grid;
  grid.SetItems(&items.array);
  struct Case {
    const char* what;
    Hit hit;
    bool editorOpen;
    std::string tip;
  };
  const auto at = [](int row, int part) {
    Hit h;
    h.row = row;
    h.part = part;
    return h;
  };
  const Case cases[] = {
      {"name", at(0, kPartName), false, "長さの単位"},
      {"value", at(0, kPartValue), false, ""},
      {"editor open", at(0, kPartName), true, ""},
      {"disabled", at(1, kPartName), false, ""},
      {"no comment", at(2, kPartName), false, ""},
      {"cut at 80 bytes, whole characters", at(3, kPartName), false, std::string(79, 'a')},
      {"no row", at(9, kPartName), false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(grid.ToolTipText(c.hit, c.editorOpen).GetString()), c.tip) << c.what;
}

TEST(PropertyGridInputMethod, OnlyTextEditRowsWithoutTheOffBitKeepIt) {
  Items items;
  items.Add(PCT_EDIT, 0)->SetValueType(PVT_STRING);
  items.Add(PCT_EDIT, 0)->SetValueType(PVT_DOUBLE);
  items.Add(PCT_EDIT, PCS_IMEOFF)->SetValueType(PVT_STRING);
  items.AddList(PCT_LIST, 0, 2, 0)->SetValueType(PVT_STRING);
  RecordingGrid grid;
  grid.SetItems(&items.array);
  for (int r : {1, 2, 3, 0}) grid.SelectRow(r);
  grid.SelectRow(0);  // the same row again: nothing
  ASSERT_EQ(grid.inputMethod.size(), 4u);
  const std::vector<bool> want = {false, false, false, true};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(grid.inputMethod[i].first, want[i]) << i;
    EXPECT_EQ(grid.inputMethod[i].second, i) << "before the selection change of row " << i;
  }
  EXPECT_EQ(grid.Codes(), std::vector<int>(4, PGN_SELCHANGE));
}

}  // namespace property_grid_logic_test
