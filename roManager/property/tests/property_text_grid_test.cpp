// Tests roManager/property/RoPropertyItemTextGrid.cpp: entries built from
// separated texts, cells read, written, found and removed, the value's entry,
// the display strings, column widths measured with a memory context, and the
// entries drawn with their columns, alternate shading and the cell hook.
#include <gtest/gtest.h>

#include "command/RoApp.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gdi/wingdi.h"
#include "gdi/winownerdraw.h"
#include "property/RoPropertyItemTextGrid.h"
#include "ui/uiimagelist.h"
#include "ui/uiframe.h"

namespace property_text_grid_test {

using Grid = CRoPropertyItemTextGrid;

std::string Cell(const Grid& g, int entry, int column) {
  const LPCSTR s = g.GetGrid(entry, column);
  return s != nullptr ? s : "<null>";
}

std::string Entry(Grid& g, int entry) {
  CString s;
  g.CRoPropertyItem::GetListString(entry, &s);
  return s.GetString();
}

// A text row of n columns as its control type shows it.
struct Columns : Grid {
  explicit Columns(int n, int control = PCT_LIST, int itemType = PIT_STRING) : Grid(itemType, 0, "表", nullptr) {
    SetGridColumnMax(n);
    SetType(control);
  }
};

TEST(PropertyTextGrid, DefaultsAndColumnInfo) {
  Grid g;
  EXPECT_EQ(g.GetItemType(), PIT_INT);
  EXPECT_EQ(g.GetValueType(), PVT_INT);
  EXPECT_EQ(g.GetType(), PCT_LIST);
  EXPECT_EQ(g.GetStatus(), PCS_OWNERDRAW);
  EXPECT_EQ(g.GetGridColumnMax(), 1);
  Grid titled(PIT_STRING, PCS_ADDCHK, "単位", nullptr);
  EXPECT_EQ(titled.GetStatus(), PCS_ADDCHK | PCS_OWNERDRAW);
  EXPECT_EQ(titled.GetType(), PCT_LIST);

  EXPECT_EQ(g.SetGridColumnMax(0), 0);
  EXPECT_EQ(g.SetGridColumnMax(-2), 0);
  EXPECT_EQ(g.GetGridColumnMax(), 1);
  ASSERT_EQ(g.SetGridColumnMax(3), 1);
  UINT format = 0;
  int chars = 9, extra = 9;
  const char* fmt = "x";
  ASSERT_EQ(g.GetGridColumnInfo(2, &format, &chars, &extra, &fmt), 1);
  EXPECT_EQ(format, Grid::kColumnFormat);
  EXPECT_EQ(chars, 0);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(fmt, nullptr);
  // 0 keeps the format, a negative extra keeps it, (const char*)-1 keeps the format string.
  ASSERT_EQ(g.SetGridColumnInfo(1, 0x1, 4, 2, "[%s]"), 1);
  ASSERT_EQ(g.SetGridColumnInfo(1, 0, -6, -1, reinterpret_cast<const char*>(-1)), 1);
  g.GetGridColumnInfo(1, &format, &chars, &extra, &fmt);
  EXPECT_EQ(format, 0x1u);
  EXPECT_EQ(chars, -6);
  EXPECT_EQ(extra, 2);
  EXPECT_STREQ(fmt, "[%s]");
  EXPECT_EQ(g.SetGridColumnInfo(3, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(g.GetGridColumnInfo(-1, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(PropertyTextGrid, EntriesFromSeparatedTexts) {
  struct Case {
    int columns;
    int control;
    const char* text;
    char separator;
    const char* entry;
    std::vector<std::string> cells;
  } cases[] = {
      {3, PCT_LIST, "10|mm|steel", '|', "10\tmm\tsteel", {"10", "mm", "steel"}},
      {2, PCT_LIST, "10|mm|steel", '|', "10\tmm", {"10", "mm"}},
      {3, PCT_LIST, "10|mm|steel", 0, "10|mm|steel\t\t", {"10|mm|steel", "", ""}},
      {3, PCT_LIST, "10|mm", '|', "10\tmm\t", {"10", "mm", ""}},
      {3, PCT_LIST, "", '|', "\t\t", {"", "", ""}},
      {2, PCT_EDIT, "10|mm", '|', "\t10\tmm", {"10", "mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.columns));
    Columns g(c.columns, c.control);
    ASSERT_EQ(g.AddGrid(c.text, c.separator), 0);
    EXPECT_EQ(Entry(g, 0), c.entry);
    for (int i = 0; i < c.columns; ++i) EXPECT_EQ(Cell(g, 0, i), c.cells[static_cast<size_t>(i)]);
    EXPECT_EQ(Cell(g, 0, c.columns), "<null>") << "a column equal to the count";
    EXPECT_EQ(Cell(g, 1, 0), "<null>") << "a missing entry";
  }
}

TEST(PropertyTextGrid, InsertRemoveAndKeepParametersAligned) {
  Columns g(2);
  g.AddGrid("a|1", '|', 100, 0, "A");
  g.AddGrid("c|3", '|', 300, 2, "C");
  EXPECT_EQ(g.InsertGrid(1, "b|2", '|', 200, 1, "B"), 2);
  EXPECT_EQ(g.InsertGrid(9, "d|4", '|', 400, 3, "D"), 3);
  const std::vector<std::pair<std::string, long>> want = {{"a", 100}, {"b", 200}, {"c", 300}, {"d", 400}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(g, i, 0), want[static_cast<size_t>(i)].first);
    EXPECT_EQ(g.GetGridParam(i), want[static_cast<size_t>(i)].second);
    EXPECT_EQ(g.GetGridImage(i), i);
  }
  EXPECT_EQ(g.FindGridParam(300), 2);
  EXPECT_EQ(g.FindGridParam(301), -1);
  EXPECT_EQ(g.SetGridParam(1, 222L), 1);
  EXPECT_EQ(g.SetGridParam(1, 7), 1) << "the int overload sets the image";
  EXPECT_EQ(g.GetGridParam(1), 222);
  EXPECT_EQ(g.GetGridImage(1), 7);
  EXPECT_EQ(g.SetGridParam(4, 1L), 0);
  EXPECT_EQ(g.GetGridParam(4), 0);
  EXPECT_EQ(g.GetGridImage(-1), -1);

  // Every entry has a display string: they are the list and the shown texts.
  EXPECT_EQ(std::string(g.GetList().GetHead()), "A");
  CString shown;
  EXPECT_EQ(g.GetDisplayString(&shown, 2), 1);
  EXPECT_EQ(std::string(shown), "C");

  ASSERT_EQ(g.RemoveList(1), 1);
  EXPECT_EQ(Cell(g, 1, 0), "c");
  EXPECT_EQ(g.GetGridParam(1), 300);
  EXPECT_EQ(g.GetDisplayCount(), 3);
  // A cell removed moves the later columns left.
  ASSERT_EQ(g.RemoveGrid(0, 0), 1);
  EXPECT_EQ(Cell(g, 0, 0), "1");
  EXPECT_EQ(g.RemoveGrid(0, 2), 0);
  ASSERT_EQ(g.SetGrid(2, 1, "four"), 1);
  EXPECT_EQ(Cell(g, 2, 1), "four");
  EXPECT_EQ(g.SetGrid(3, 0, "x"), 0);
  ASSERT_EQ(g.RemoveGrid(-1, 0), 1);
  EXPECT_EQ(g.GetListCount(), 0);
  EXPECT_EQ(g.GetDisplayCount(), 0);
  EXPECT_EQ(g.GetGridParam(0), 0);
}

TEST(PropertyTextGrid, FindAndTheChosenEntry) {
  Columns g(2);
  g.AddGrid("Steel|7.85", '|');
  g.AddGrid("Alu|2.7", '|');
  g.AddGrid("10|1", '|');
  EXPECT_EQ(g.FindGrid("ALU", 0), 1);
  EXPECT_EQ(g.FindGrid("alu", 1), -1);
  EXPECT_EQ(g.FindGrid(2.7, 1), 1);
  EXPECT_EQ(g.FindGrid(10, 0), 2);
  EXPECT_EQ(g.FindGrid(0, 0), -1) << "texts that are no number do not read as 0";
  EXPECT_EQ(g.FindGrid("Alu", 2), -1);
  EXPECT_EQ(g.FindListString("steel"), 0);
  EXPECT_EQ(g.FindList(10), 2);
  EXPECT_EQ(g.FindList(1), -1) << "column 0 only";

  // A text row's value is its own text; other rows give the chosen entry's
  // column 0, or the value itself when no entry is chosen.
  struct Case {
    int itemType, valueType, control;
    const char* value;
    int sel;
    const char* column0;
  } cases[] = {
      {PIT_REFSTRING, PVT_STRING, PCT_LIST, "alu", 1, "Alu"}, {PIT_STRING, PVT_STRING, PCT_LIST, "alu", 1, "alu"},
      {PIT_REFSTRING, PVT_STRING, PCT_LIST, "", -1, ""},      {PIT_REFSTRING, PVT_STRING, PCT_LIST, "iron", -1, "iron"},
      {PIT_INT, PVT_INT, PCT_LIST, "2", 2, "10"},          {PIT_INT, PVT_INT, PCT_EDIT, "10", 2, "10"},
      {PIT_DOUBLE, PVT_DOUBLE, PCT_LIST, "1", 1, "Alu"},   {PIT_DOUBLE, PVT_DOUBLE, PCT_EDIT, "2.7", -1, "2.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.valueType) + " " + std::to_string(c.control));
    Columns row(2, c.control, c.itemType);
    row.AddGrid("Steel|7.85", '|');
    row.AddGrid("Alu|2.7", '|');
    row.AddGrid("10|1", '|');
    row.SetValueType(c.valueType);
    row.CRoPropertyItemEx::SetValue(c.value);
    EXPECT_EQ(row.GetCurSel(), c.sel);
    CString text;
    EXPECT_EQ(row.GetValue(&text), 1);
    EXPECT_EQ(std::string(text), c.column0);
    EXPECT_EQ(std::string(row.GetStr()), c.column0);
  }
}

TEST(PropertyTextGrid, AnEditableRowReadsItsValueAsAnEntry) {
  Columns g(2, PCT_EDIT);
  g.CRoPropertyItemEx::SetValue("typed");
  EXPECT_EQ(Cell(g, -1, 0), "typed") << "a value without columns is column 0";
  EXPECT_EQ(Cell(g, -1, 1), "");
  g.CRoPropertyItemEx::SetValue("\tfirst\tsecond");
  EXPECT_EQ(Cell(g, -1, 0), "first");
  EXPECT_EQ(Cell(g, -1, 1), "second");
  Columns plain(2);
  plain.CRoPropertyItemEx::SetValue("a\tb");
  EXPECT_EQ(Cell(plain, -1, 1), "b");
  CString shown;
  EXPECT_EQ(plain.GetDisplayString(&shown, -1), 1);
  EXPECT_EQ(std::string(shown), "a\tb");
  plain.AddGrid("x|y", '|');
  plain.AddGrid("z|w", '|', 0, -1, "only one");
  EXPECT_EQ(std::string(plain.GetList().GetHead()), "x\ty") << "display strings for some entries only";
  EXPECT_EQ(plain.GetDisplayString(&shown, 1), 1);
  EXPECT_EQ(std::string(shown), "z");
}

// ---- measuring and drawing

class GridCanvas : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = brask::CreateMemoryDC(kW, kH); }
  void TearDown() override { DeleteDC(dc_); }
  int Average() {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    return static_cast<int>(tm.tmAveCharWidth);
  }
  int Width(const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(dc_, text, static_cast<int>(std::string(text).size()), &s);
    return static_cast<int>(s.cx);
  }
  void Draw(Grid& g, int entry, UINT state = 0) {
    DRAWITEMSTRUCT dis{ODT_LISTBOX, 100, static_cast<UINT>(entry), ODA_DRAWENTIRE, state, nullptr, dc_,
                       RECT{0, 0, kW, kH}, 0};
    g.DrawItem(&dis);
  }
  COLORREF At(int x, int y) {
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc_, &w, &h);
    return px[y * w + x] & 0xFFFFFF;
  }
  int Ink(int x0, int x1) {
    const COLORREF back = At(x0, 0);
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != back;
    return n;
  }
  static constexpr int kW = 300, kH = 18;
  HDC dc_ = nullptr;
};

TEST_F(GridCanvas, ColumnWidthsFollowCharactersTextsAndExtras) {
  ASSERT_GT(Average(), 0);
  Columns g(4);
  g.AddGrid("wide text here|x|abc|", '|');
  g.AddGrid("a|y|abcdef|", '|');
  g.SetGridColumnInfo(1, 0, -8, -1, reinterpret_cast<const char*>(-1));  // exactly eight characters
  g.SetGridColumnInfo(2, 0, 0, 2, reinterpret_cast<const char*>(-1));    // widest text and two more
  CDC dc(dc_);
  int width = 0, height = 0;
  ASSERT_EQ(g.CalcDroppedItemSize(&dc, &width, &height), 1);
  EXPECT_EQ(g.GetGridColumnWidth(0), Width("wide text here"));
  EXPECT_EQ(g.GetGridColumnWidth(1), 8 * Average());
  EXPECT_EQ(g.GetGridColumnWidth(2), Width("abcdef") + 2 * Average());
  EXPECT_EQ(g.GetGridColumnWidth(3), 0) << "an empty column is not shown";
  EXPECT_EQ(width, g.GetGridColumnWidth(0) + g.GetGridColumnWidth(1) + g.GetGridColumnWidth(2) + 15);
  // At least that many characters, and through the format string.
  g.SetGridColumnInfo(0, 0, 30, -1, "<%s>");
  g.CalcDroppedItemSize(&dc, &width, &height);
  EXPECT_EQ(g.GetGridColumnWidth(0), std::max(30 * Average(), Width("<wide text here>")));
  g.SetGridColumnInfo(0, 0, 0, -1, "%d%s");  // not one %s alone: shown unchanged
  g.CalcDroppedItemSize(&dc, &width, &height);
  EXPECT_EQ(g.GetGridColumnWidth(0), Width("wide text here"));
}

class HookedGrid : public Grid {
 public:
  int DrawGrid(CDC*, int, int column, UINT, const RECT*) override { return column == 1 ? 1 : 0; }
};

TEST_F(GridCanvas, EntriesShowTheirColumnsShadingAndTheHook) {
  HookedGrid g;
  g.SetGridColumnMax(2);
  g.AddGrid("MMMM|WWWW", '|');
  g.AddGrid("MMMM|WWWW", '|');
  CDC dc(dc_);
  int width = 0, height = 0;
  g.CalcDroppedItemSize(&dc, &width, &height);
  const int first = g.GetGridColumnWidth(0);
  Draw(g, 0);
  EXPECT_GT(Ink(2, 2 + first), 0);
  EXPECT_EQ(Ink(2 + first + 5, kW), 0) << "the hook drew column 1 itself";
  EXPECT_EQ(At(kW - 1, 0), GetSysColor(COLOR_WINDOW));
  Draw(g, 1);
  EXPECT_NE(At(kW - 1, 0), GetSysColor(COLOR_WINDOW)) << "odd entries are shaded";
  g.SetAlternateShading(0);
  Draw(g, 1);
  EXPECT_EQ(At(kW - 1, 0), GetSysColor(COLOR_WINDOW));
  Draw(g, 1, ODS_SELECTED);
  EXPECT_EQ(At(kW - 1, 0), GetSysColor(COLOR_HIGHLIGHT));
  // The edit part shows the column-0 text of the chosen entry, whole, without the hook's columns.
  Draw(g, 0, ODS_COMBOBOXEDIT);
  EXPECT_GT(Ink(0, kW), 0);
  EXPECT_EQ(At(kW - 1, 0), GetSysColor(COLOR_WINDOW));
}

// An entry's image, 2 pixels from the left; a disabled entry's looks disabled.
TEST_F(GridCanvas, AnEntrysImageIsGreyedWhenTheEntryIsDisabled) {
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR24 | ILC_MASK, 0, 1));
  HDC cell = brask::CreateMemoryDC(8, 8);
  HBITMAP red = CreateCompatibleBitmap(cell, 8, 8);
  HGDIOBJ old = SelectObject(cell, red);
  HBRUSH brush = CreateSolidBrush(RGB(220, 0, 0));
  const RECT all{0, 0, 8, 8};
  FillRect(cell, &all, brush);
  DeleteObject(brush);
  SelectObject(cell, old);
  ASSERT_GE(images.Add(red, RGB(192, 192, 192)), 0);
  DeleteObject(red);
  DeleteDC(cell);
  Grid g;
  g.SetImageList(&images);
  g.AddGrid("MMMM", '|', 0, 0);
  g.SetAlternateShading(0);
  auto count = [this](COLORREF colour) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 2; x < 10; ++x) n += At(x, y) == colour;
    return n;
  };
  Draw(g, 0);
  EXPECT_EQ(count(RGB(220, 0, 0)), 64);
  Draw(g, 0, ODS_DISABLED);
  EXPECT_EQ(count(RGB(220, 0, 0)), 0);
  EXPECT_EQ(count(GetSysColor(COLOR_BTNSHADOW)), 64);
}

// A host's helper gives odd entries its own background.
class ShadeHost : public CRoAppToolBarHelper {
 public:
  void OnCreateFrame(CRoApp*, CFrameWnd*, CWnd*, int) override {}
  void OnDestroyFrame(CRoApp*, CFrameWnd*) override {}
  void OnResetControlBars(CRoApp*, CFrameWnd*, int) override {}
  void OnActivate(CRoApp*, CFrameWnd*, int) override {}
  COLORREF GetBackColor() override { return RGB(10, 120, 200); }
};

TEST_F(GridCanvas, OddEntriesTakeTheHostsAlternateBackground) {
  Grid g;
  g.AddGrid("MMMM", '|');
  g.AddGrid("WWWW", '|');
  // An installed helper stays for the process (a second one is refused), so
  // the host lives as long.
  static ShadeHost host;
  ASSERT_EQ(CRoApp::SetToolBarHelper(&host), 1) << "no other helper in this program";
  Draw(g, 1);
  EXPECT_EQ(At(kW - 1, 0), RGB(10, 120, 200));
  Draw(g, 0);
  EXPECT_EQ(At(kW - 1, 0), GetSysColor(COLOR_WINDOW));
}

}  // namespace property_text_grid_test
