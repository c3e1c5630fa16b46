// Tests roManager/file/shell/RoShellListCtrl.cpp.
// The list's columns and texts, and sorting: natural order, folders first,
// the remembered direction per column, ties by name, and plug-in columns up
// to the last one a record has room for.
#include "ShellListWindow.h"
#include "QtTestApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListCtrl.h"
#include "win/winprofile.h"

namespace fs = std::filesystem;

namespace {

// Thirty columns: list columns 6 to 35. Column i's text sorts the names in
// reverse ("k" and 999 less the name's number); list column 29 is constant.
class CRoSortTestColumns : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoSortTestColumns)
 public:
  CRoSortTestColumns() { m_nColumnCount = MAX_COLUMNS; }
  int GetHeaderString(char** titles, int* formats, int* widths) override {
    for (int i = 0; i < m_nColumnCount; ++i) {
      std::snprintf(titles[i], TEXT_SIZE, "p%d", i);
      formats[i] = 0;
      widths[i] = 30;
    }
    return 1;
  }
  int GetItemString(const char* path, int, char** texts) override {
    int number = 0;
    std::sscanf(path, "%*[a-z]%d", &number);
    for (int i = 0; i < m_nColumnCount; ++i) std::snprintf(texts[i], TEXT_SIZE, "k%03d", 999 - number);
    std::snprintf(texts[29 - 6], TEXT_SIZE, "same");
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoSortTestColumns, CRoShellListColumnBase)

constexpr DWORD kSortPluginMask = 0x100;

void Register() { static CRoPluginRuntime record(RUNTIME_CLASS(CRoSortTestColumns), kSortPluginMask, 0, 1); }

// One column of equal texts whose own comparison orders the names in
// reverse byte order; it notes the items it is asked about and its sorts.
class CRoOwnCompareColumn : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoOwnCompareColumn)
 public:
  CRoOwnCompareColumn() { m_nColumnCount = 1; }
  int GetHeaderString(char** titles, int* formats, int* widths) override {
    std::snprintf(titles[0], TEXT_SIZE, "own");
    formats[0] = 0;
    widths[0] = 40;
    return 1;
  }
  int GetItemString(const char* path, int item, char** texts) override {
    Items().push_back(item);
    // The classic list's item data carries the number of the item as it was added.
    if (item >= 0) Names()[item] = path;
    std::snprintf(texts[0], TEXT_SIZE, "x");
    return 1;
  }
  int GetSortCompareFunc(int column, int direction, PFNLVCOMPARE* compare, long* data) override {
    ++Asked();
    *compare = &Compare;
    *data = 0;
    return 1;
  }
  static int Compare(LPARAM a, LPARAM b, LPARAM) {
    return -Names()[int(a & 0xFFFFFF)].compare(Names()[int(b & 0xFFFFFF)]);
  }
  static std::map<int, std::string>& Names() {
    static std::map<int, std::string> names;
    return names;
  }
  static std::vector<int>& Items() {
    static std::vector<int> items;
    return items;
  }
  static int& Asked() {
    static int asked = 0;
    return asked;
  }
};
IMPLEMENT_DYNCREATE(CRoOwnCompareColumn, CRoShellListColumnBase)

constexpr DWORD kOwnComparePluginMask = 0x200;

void RegisterOwnCompare() {
  static CRoPluginRuntime record(RUNTIME_CLASS(CRoOwnCompareColumn), kOwnComparePluginMask, 0, 1);
}

// Three columns it never gives headers for, so it has none in the list.
class CRoHeaderlessColumns : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoHeaderlessColumns)
 public:
  CRoHeaderlessColumns() { m_nColumnCount = 3; }
  int GetSortCompareFunc(int, int, PFNLVCOMPARE* compare, long* data) override {
    ++Asked();
    *compare = &Compare;
    *data = 0;
    return 1;
  }
  static int Compare(LPARAM, LPARAM, LPARAM) { return 0; }
  static int& Asked() {
    static int asked = 0;
    return asked;
  }
};
IMPLEMENT_DYNCREATE(CRoHeaderlessColumns, CRoShellListColumnBase)

constexpr DWORD kHeaderlessPluginMask = 0x400;

void Write(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

std::vector<std::string> Order(const CRoShellListCtrl& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.emplace_back(list.GetItemName(i).GetString());
  return names;
}

class ShellListSort : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    fs::create_directory(dir_.Path("sub"));
    Write(dir_.Path("a10.dxf"), 5);
    Write(dir_.Path("a9.dxf"), 5);
    Write(dir_.Path("b1.dxf"), 1234);
    Write(dir_.Path(".h2.dxf"), 7);
  }
  brask_test::ScratchDir dir_{"shell-sort"};
};

TEST_F(ShellListSort, NaturalOrderWithFoldersFirstAndLastWhenDescending) {
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir_.path().c_str());
  EXPECT_EQ(Order(list), (std::vector<std::string>{"sub", ".h2.dxf", "a9.dxf", "a10.dxf", "b1.dxf"}));
  list.SortByColumn(0, -1);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"b1.dxf", "a10.dxf", "a9.dxf", ".h2.dxf", "sub"}));
  EXPECT_EQ(list.m_nSortState, 1);
  // Equal sizes are ordered by name; the size column compares as numbers.
  list.SortByColumn(2, 1);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"sub", "a9.dxf", "a10.dxf", ".h2.dxf", "b1.dxf"}));
  EXPECT_EQ(list.m_nSortState, 2 * 4 + 2);
  // The sort state survives a rebuild.
  list.RebuildList("", dir_.path().c_str());
  EXPECT_EQ(Order(list), (std::vector<std::string>{"sub", "a9.dxf", "a10.dxf", ".h2.dxf", "b1.dxf"}));
}

// Names of mixed case, digits and lengths: the name sort agrees with the
// ties-by-name order of an all-equal column, both ways.
TEST(ShellListSortNames, MixedNamesSortNaturallyAndAsTiesOfOtherColumns) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shell-sort");
  ASSERT_TRUE(dir.ok());
  for (const char* folder : {"sub10", "Sub2", "sub9"}) fs::create_directory(dir.Path(folder));
  for (const char* file : {"x10.dxf", "b.dxf", "x9a.dxf", "10.dxf", "X1.dxf", "a.dxf", "x9.dxf", "2.dxf"})
    Write(dir.Path(file), 3);
  const std::vector<std::string> ascending = {"Sub2",  "sub9",  "sub10",  "2.dxf",   "10.dxf", "a.dxf",
                                              "b.dxf", "X1.dxf", "x9.dxf", "x9a.dxf", "x10.dxf"};
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  list.SortByColumn(0, 1);
  EXPECT_EQ(Order(list), ascending);
  list.SortByColumn(0, -1);
  EXPECT_EQ(Order(list), descending);
  list.SortByColumn(2, 1);
  EXPECT_EQ(Order(list), ascending);
  list.SortByColumn(2, -1);
  EXPECT_EQ(Order(list), descending);
}

// Every row's texts, in the list's order.
std::vector<std::vector<std::string>> Rows(CRoShellListCtrl& list) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    std::vector<std::string> row;
    for (int c = 0; c < 6; ++c) row.emplace_back(list.GetDisplayText(i, c).GetString());
    rows.push_back(row);
  }
  return rows;
}

// A folder long enough to show its first rows before the rest is read:
// folders, natural numbers, mixed case, Japanese names, a read-only file, a
// hidden file and files the filter leaves out. Once complete, its rows, order
// and texts are those of a listing sorted whole.
TEST(ShellListLongFolder, FirstRowsFirstThenTheSameListAsAWholeListing) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shell-long");
  ASSERT_TRUE(dir.ok());
  for (const char* folder : {"sub10", "Sub2", "sub9"}) fs::create_directory(dir.Path(folder));
  const int files = 6000;
  for (int i = 0; i < files; ++i) {
    const int n = int((i * 7919u) % 100000u);
    const std::string name = (i % 3 == 0 ? "Plan" : i % 3 == 1 ? "plan" : "x") + std::to_string(n) + "_" +
                             std::to_string(i % 7) + (i % 5 == 0 ? ".ZPW" : ".zpw");
    Write(dir.Path(name), size_t(i % 97));
  }
  Write(dir.Path("\xe5\x9b\xb3\xe9\x9d\xa2.zpw"), 11);         // 図面
  Write(dir.Path("\xe9\x85\x8d\xe7\xbd\xae" "10.zpw"), 12);  // 配置10
  Write(dir.Path("\xe9\x85\x8d\xe7\xbd\xae" "9.zpw"), 13);   // 配置9
  Write(dir.Path(".hidden.zpw"), 3);
  Write(dir.Path("readonly1.zpw"), 5);
  fs::permissions(dir.Path("readonly1.zpw"), fs::perms::owner_write, fs::perm_options::remove);
  for (int i = 0; i < 50; ++i) Write(dir.Path("other" + std::to_string(i) + ".txt"), 1);
  const size_t listed = 3 + files + 5;

  // The whole listing: sorted by size (every status read), then by name.
  CRoShellListCtrl whole;
  shell_test::Windowed(whole);
  whole.RebuildList("*.zpw", dir.path().c_str());
  whole.SortByColumn(2, 1);
  whole.SortByColumn(0, 1);
  ASSERT_FALSE(whole.IsListingPending());
  const auto expected = Rows(whole);
  ASSERT_EQ(expected.size(), listed);
  EXPECT_EQ(expected[0][0], "Sub2");
  EXPECT_EQ(expected[2][0], "sub10");

  for (bool byEvents : {false, true}) {
    SCOPED_TRACE(byEvents ? "completed by the event loop" : "completed by a look beyond the first rows");
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    list.RebuildList("*.zpw", dir.path().c_str());
    EXPECT_TRUE(list.IsListingPending());
    EXPECT_EQ(size_t(list.GetItemCount()), listed);
    EXPECT_TRUE(list.IsDetailRunning());
    // The first rows are final already, with their details.
    for (int i = 0; i < 100; ++i) {
      SCOPED_TRACE(i);
      for (int c : {0, 2, 4}) EXPECT_EQ(list.GetDisplayText(i, c).GetString(), expected[size_t(i)][size_t(c)]);
    }
    EXPECT_TRUE(list.IsListingPending()) << "the first rows need not the rest";
    if (byEvents) {
      for (int i = 0; i < 100 && list.IsListingPending(); ++i) QCoreApplication::processEvents();
      EXPECT_FALSE(list.IsListingPending());
    }
    EXPECT_EQ(Rows(list), expected);
    EXPECT_FALSE(list.IsListingPending());
    EXPECT_EQ(list.m_nTotalSize, whole.m_nTotalSize);
    EXPECT_EQ(list.m_nFileCount, whole.m_nFileCount);
  }

  // A file removed while the first rows are up is not listed, as a listing
  // made after the removal would not list it.
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.zpw", dir.path().c_str());
  ASSERT_TRUE(list.IsListingPending());
  // The last plain name: far beyond the first rows.
  size_t last = expected.size() - 1;
  while (std::any_of(expected[last][0].begin(), expected[last][0].end(), [](char c) { return (c & 0x80) != 0; })) --last;
  ASSERT_GT(last, 1000u);
  ASSERT_TRUE(fs::remove(dir.Path(expected[last][0])));
  list.CompleteListing();
  auto without = expected;
  without.erase(without.begin() + long(last));
  EXPECT_EQ(Rows(list), without);
  EXPECT_EQ(list.m_nFileCount, whole.m_nFileCount - 1);
}

TEST_F(ShellListSort, ClicksToggleEachColumnsOwnDirection) {
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir_.path().c_str());  // column 0 ascending
  list.OnColumnClick(4);
  EXPECT_EQ(list.m_nSortState, 4 * 4);
  list.OnColumnClick(4);
  EXPECT_EQ(list.m_nSortState, 4 * 4 + 1);
  list.OnColumnClick(0);
  EXPECT_EQ(list.m_nSortState, 1);
  EXPECT_EQ(Order(list).back(), "sub");
}

TEST_F(ShellListSort, ColumnTextsOfOwnColumns) {
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir_.path().c_str());
  ASSERT_EQ(list.GetColumnCount(), 6);
  EXPECT_STREQ(list.GetColumn(0).title.GetString(), "\x96\xbc\x91\x4f");  // CP932 for the name title
  EXPECT_EQ(list.GetColumn(2).format, CRoShellListCtrl::LVCFMT_RIGHT);
  EXPECT_EQ(list.GetColumn(1).width, 0);  // no location in a folder listing
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const std::string name = list.GetItemName(i).GetString();
    const std::string size = list.GetDisplayText(i, 2).GetString();
    const std::string attrib = list.GetDisplayText(i, 5).GetString();
    if (name == "sub") EXPECT_EQ(size, "");
    if (name == "b1.dxf") EXPECT_EQ(size, "1,234");
    if (name == ".h2.dxf") EXPECT_EQ(attrib, "HA");
    if (name == "a9.dxf") EXPECT_EQ(attrib, "A");
    EXPECT_FALSE(list.GetDisplayText(i, 3).IsEmpty()) << name;
    int y, mo, d, h, mi;
    EXPECT_EQ(std::sscanf(list.GetDisplayText(i, 4).GetString(), "%d/%d/%d %d:%d", &y, &mo, &d, &h, &mi), 5);
  }
  EXPECT_TRUE(list.GetDisplayText(0, 6).IsEmpty());
  EXPECT_TRUE(list.GetDisplayText(99, 0).IsEmpty());
  QVariant header = list.GetModel()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole);
  EXPECT_EQ(header.toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(ShellListSort, CellsAreAlignedAsTheirColumn) {
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir_.path().c_str());
  ASSERT_GT(list.GetItemCount(), 0);
  QAbstractItemModel* model = list.GetModel();
  auto cell = [&](int column) {
    return model->data(model->index(0, column), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
  };
  // The size column is right-aligned, the others left.
  for (int c = 0; c < list.GetColumnCount(); ++c) EXPECT_EQ(cell(c), c == 2 ? Qt::AlignRight : Qt::AlignLeft) << c;
  // A column aligned anew (as the column settings do) aligns its cells with it.
  struct Case {
    int column;
    Qt::Alignment header;
    int cell;
  } cases[] = {
      {3, Qt::AlignHCenter, Qt::AlignHCenter}, {3, Qt::AlignRight, Qt::AlignRight}, {2, Qt::AlignLeft, Qt::AlignLeft}};
  for (const Case& c : cases) {
    ASSERT_TRUE(
        model->setHeaderData(c.column, Qt::Horizontal, int(c.header | Qt::AlignVCenter), Qt::TextAlignmentRole));
    EXPECT_EQ(cell(c.column), c.cell) << c.column;
  }
}

TEST_F(ShellListSort, PluginColumnsUpToTheLastRecordSlotSortAndShow) {
  Register();
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.m_dwColumnExtMask = kSortPluginMask;
  list.m_bShowFolders = FALSE;
  list.m_bShowHidden = FALSE;
  list.RebuildList("*.*", dir_.path().c_str());
  ASSERT_EQ(list.GetColumnCount(), 6 + 30);
  EXPECT_STREQ(list.GetColumn(35).title.GetString(), "p29");
  // Column 6 sorts the names in reverse.
  list.SortByColumn(6, 1);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"a10.dxf", "a9.dxf", "b1.dxf"}));
  EXPECT_STREQ(list.GetDisplayText(0, 6).GetString(), "k989");
  // The last column with room in a record; its equal texts are ordered by name.
  list.SortByColumn(29, -1);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"b1.dxf", "a10.dxf", "a9.dxf"}));
  EXPECT_EQ(list.m_nSortState, 29 * 4 + 1);
  list.OnColumnClick(29);
  EXPECT_EQ(list.m_nSortState, 29 * 4);
  // Columns past the record's room show nothing and do not sort.
  EXPECT_TRUE(list.GetDisplayText(0, 30).IsEmpty());
  list.SortByColumn(35, 1);
  EXPECT_EQ(list.m_nSortState, 29 * 4);
  // Sorting by a plug-in column on rebuild fills every record first.
  list.RebuildList("", dir_.path().c_str());
  EXPECT_FALSE(list.IsDetailRunning());
  EXPECT_STREQ(list.GetDisplayText(2, 29).GetString(), "same");
}

// A plug-in that gave no headers owns no column, so the next plug-in's
// column, inserted where its own would have been, sorts by the next one's rule.
TEST_F(ShellListSort, OnlyTheColumnsInsertedForAPluginAreItsOwn) {
  RegisterOwnCompare();
  static CRoPluginRuntime headerless(RUNTIME_CLASS(CRoHeaderlessColumns), kHeaderlessPluginMask, 0, 0);
  CRoHeaderlessColumns::Asked() = 0;
  CRoOwnCompareColumn::Asked() = 0;
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.m_dwColumnExtMask = kHeaderlessPluginMask | kOwnComparePluginMask;
  list.RebuildList("*.*", dir_.path().c_str());
  ASSERT_EQ(list.GetColumnCount(), 7);
  EXPECT_STREQ(list.GetColumn(6).title.GetString(), "own");
  list.SortByColumn(6, 1);
  EXPECT_EQ(CRoHeaderlessColumns::Asked(), 0);
  EXPECT_EQ(CRoOwnCompareColumn::Asked(), 1);
}

// The profile's "Browser_OwnerData" 0 makes the classic list: every text at
// once, the plug-ins told each item's index, and a plug-in's own comparison
// sorting its column. Owner data asks the plug-in too but sorts by the texts.
TEST_F(ShellListSort, TheClassicListSortsAPluginColumnByThePluginsOwnComparison) {
  RegisterOwnCompare();
  struct OwnerDataOff {
    OwnerDataOff() { WriteProfileStringA("General", "Browser_OwnerData", "0"); }
    ~OwnerDataOff() { WriteProfileStringA("General", "Browser_OwnerData", "1"); }
  };
  std::vector<std::string> classicOrder;
  {
    OwnerDataOff off;
    CRoOwnCompareColumn::Items().clear();
    CRoOwnCompareColumn::Asked() = 0;
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    EXPECT_FALSE(list.m_bOwnerData);
    list.m_dwColumnExtMask = kOwnComparePluginMask;
    list.RebuildList("*.*", dir_.path().c_str());
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_FALSE(list.IsDetailRunning());
    for (int i = 0; i < list.GetItemCount(); ++i) {
      const _tLISTFILEINFO* rec = list.GetRecord(i);
      EXPECT_NE(rec->dwState & _tLISTFILEINFO::DETAILS_FILLED, 0u) << i;
      EXPECT_EQ(list.FindItemData(rec->dwItemData), i);
      EXPECT_EQ((rec->dwItemData & _tLISTFILEINFO::FOLDER_MARK) != 0, list.IsFolderItem(i) != 0);
    }
    // Asked as the items were added, each with its index.
    EXPECT_EQ(CRoOwnCompareColumn::Items(), (std::vector<int>{0, 1, 2, 3, 4}));
    list.SortByColumn(6, 1);
    EXPECT_GT(CRoOwnCompareColumn::Asked(), 0);
    classicOrder = Order(list);
    // Without a plug-in's comparison the texts sort, folders first.
    list.SortByColumn(2, 1);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"sub", "a9.dxf", "a10.dxf", ".h2.dxf", "b1.dxf"}));
  }
  EXPECT_EQ(classicOrder, (std::vector<std::string>{"sub", "b1.dxf", "a9.dxf", "a10.dxf", ".h2.dxf"}));

  CRoOwnCompareColumn::Items().clear();
  CRoOwnCompareColumn::Asked() = 0;
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  EXPECT_TRUE(list.m_bOwnerData);
  list.m_dwColumnExtMask = kOwnComparePluginMask;
  list.RebuildList("*.*", dir_.path().c_str());
  list.SortByColumn(6, 1);
  EXPECT_GT(CRoOwnCompareColumn::Asked(), 0);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"sub", ".h2.dxf", "a9.dxf", "a10.dxf", "b1.dxf"}));
  const std::vector<int>& items = CRoOwnCompareColumn::Items();
  EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](int item) { return item == -1; }));
}

}  // namespace
