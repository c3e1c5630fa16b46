// Tests roManager/file/shell/RoDlgListHeader.cpp (offscreen).
// The column settings: the registry layout stored as differences from the
// first layout and read back (hidden columns, widths, order, alignments,
// titles with "," and double-byte characters), layouts that do not fit the
// list, and the dialog's rows: fixed columns, moving, hiding, titles, reset.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/shell/RoDlgListHeader.h"
#include "file/shell/RoShellListCtrl.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uilistview.h"
#include "win/codepage.h"

namespace {

constexpr const char* kKey = "BrowserSettings\\Test\\ListHead-0000";
const int kWidths[6] = {150, 150, 64, 102, 102, 40};

CString Cp932(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// A report list of six columns with its own titles and widths.
struct Table {
  QStandardItemModel model{3, 6};
  QTableView view;
  Table() {
    const char* titles[6] = {"名前", "場所", "サイズ", "種類", "更新日時", "属性"};
    for (int c = 0; c < 6; ++c) model.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]));
    model.setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    view.setModel(&model);
    view.resize(700, 200);
    for (int c = 0; c < 6; ++c) view.horizontalHeader()->resizeSection(c, kWidths[c]);
  }
  QHeaderView* Header() { return view.horizontalHeader(); }
  int Width(int c) { return Header()->isSectionHidden(c) ? 0 : Header()->sectionSize(c); }
  std::string Title(int c) { return model.headerData(c, Qt::Horizontal).toString().toStdString(); }
};

class ShellListHeader : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    UseScratchSettings();
  }

  // A dialog object on the table, as the list frame keeps one.
  std::unique_ptr<CRoDlgListHeader> Settings(Table& table, const char* plugins = "CRoColumnA") {
    auto dlg = std::make_unique<CRoDlgListHeader>();
    dlg->SetListCtrl(table.Header());
    dlg->m_strRegKey = kKey;
    dlg->m_strExtension = plugins;
    dlg->m_arrFixed = {0, 1};
    dlg->SaveInitialValue();
    return dlg;
  }
  // The stored value as text; "(none)" when missing.
  std::string Stored(const char* name) {
    CRoRegistry reg;
    if (!reg.Open(CRoUserProperty::GetRegistryPath(kKey))) return "(no key)";
    if (!reg.VerifyValue(name)) return "(none)";
    DWORD number = 0;
    CString text;
    if (reg.Read(name, text)) return text.GetString();
    if (reg.Read(name, number)) return std::to_string(number);
    return "(unreadable)";
  }
};

TEST_F(ShellListHeader, UnchangedLayoutStoresNoDifferences) {
  Table table;
  auto dlg = Settings(table);
  dlg->SetSortIndex(4);
  ASSERT_EQ(dlg->SaveToRegistry(nullptr, 1), 1);
  EXPECT_EQ(Stored("Count"), "6");
  EXPECT_EQ(Stored("Plugin"), "CRoColumnA");
  EXPECT_EQ(Stored("SortIndex"), "4");
  for (const char* name : {"Order", "Width", "Align", "Text", "Hide"}) EXPECT_EQ(Stored(name), "(none)") << name;
  // Without the differences flag every value is written.
  dlg->SaveToRegistry(nullptr, 0);
  EXPECT_EQ(Stored("Order"), "0,1,2,3,4,5");
  EXPECT_EQ(Stored("Width"), "150,150,64,102,102,40");
  EXPECT_EQ(Stored("Align"), "0,0,1,0,0,0");
  EXPECT_EQ(Stored("Text"), brask::Utf8ToCp932("名前,場所,サイズ,種類,更新日時,属性"));
}

TEST_F(ShellListHeader, HiddenColumnKeepsItsWidthThroughTheRegistry) {
  Table table;
  auto dlg = Settings(table);
  table.Header()->resizeSection(3, 130);
  dlg->m_arrWidth[3] = 130;
  table.Header()->hideSection(3);
  dlg->SaveToRegistry(nullptr, 1);
  EXPECT_EQ(Stored("Hide"), "3");
  EXPECT_EQ(Stored("Width"), ",,,130,,");

  Table fresh;
  auto reread = Settings(fresh);
  ASSERT_EQ(reread->LoadFromRegistry(nullptr), 1);
  EXPECT_EQ(fresh.Width(3), 0);
  EXPECT_EQ(reread->m_arrWidth[3], 130);
  EXPECT_EQ(fresh.Width(2), 64);
}

TEST_F(ShellListHeader, WidthListsLeaveEqualEntriesEmpty) {
  {
    Table table;
    auto dlg = Settings(table);
    table.Header()->resizeSection(5, 140);
    dlg->SaveToRegistry(nullptr, 1);
    EXPECT_EQ(Stored("Width"), ",,,,,140");
  }
  Table table;
  auto dlg = Settings(table);
  for (int c = 0; c < 5; ++c) table.Header()->resizeSection(c, 160);
  dlg->SaveToRegistry(nullptr, 1);
  EXPECT_EQ(Stored("Width"), "160,160,160,160,160,");
  // The final empty entry keeps the last column's own width.
  Table other;
  other.Header()->resizeSection(5, 77);
  auto reread = Settings(other);
  ASSERT_EQ(reread->LoadFromRegistry(nullptr), 1);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(other.Width(c), 160) << c;
  EXPECT_EQ(other.Width(5), 77);
}

TEST_F(ShellListHeader, LayoutsThatDoNotFitTheListAreIgnored) {
  Table table;
  auto dlg = Settings(table);
  table.Header()->moveSection(4, 1);
  table.Header()->resizeSection(2, 99);
  dlg->SaveToRegistry(nullptr, 1);
  EXPECT_EQ(Stored("Order"), "0,4,1,2,3,5");

  struct Case {
    const char* what;
    const char* plugins;
    int columns;
    int result;
  };
  const Case cases[] = {
      {"same list", "CRoColumnA", 6, 1},
      {"another extension", "CRoColumnA+CRoColumnB", 6, 0},
      {"another column count", "CRoColumnA", 7, 0},
  };
  for (const Case& c : cases) {
    Table fresh;
    if (c.columns == 7) fresh.model.insertColumn(6);
    auto reread = Settings(fresh, c.plugins);
    EXPECT_EQ(reread->LoadFromRegistry(nullptr), c.result) << c.what;
    EXPECT_EQ(fresh.Header()->logicalIndex(1), c.result ? 4 : 1) << c.what;
    EXPECT_EQ(fresh.Width(2), c.result ? 99 : 64) << c.what;
  }
  // An order that is no arrangement of the columns is left alone.
  {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath(kKey)));
    reg.Write("Order", "0,9,1,2,3,5");
  }
  Table fresh;
  auto reread = Settings(fresh);
  EXPECT_EQ(reread->LoadFromRegistry(nullptr), 1);
  EXPECT_EQ(fresh.Header()->logicalIndex(1), 1);
  EXPECT_EQ(fresh.Width(2), 99);
}

TEST_F(ShellListHeader, TitlesWithCommasAndDoubleByteCharactersRoundTrip) {
  Table table;
  auto dlg = Settings(table);
  // "表" ends in the byte of "\" in code page 932.
  table.model.setHeaderData(2, Qt::Horizontal, QString::fromUtf8("サイズ, バイト"));
  table.model.setHeaderData(3, Qt::Horizontal, QString::fromUtf8("表"));
  table.model.setHeaderData(4, Qt::Horizontal, QString::fromUtf8("a\\b"));
  table.model.setHeaderData(5, Qt::Horizontal, int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::TextAlignmentRole);
  dlg->SaveToRegistry(nullptr, 1);
  EXPECT_EQ(Stored("Align"), ",,,,,2");
  Table fresh;
  auto reread = Settings(fresh);
  ASSERT_EQ(reread->LoadFromRegistry(nullptr), 1);
  EXPECT_EQ(fresh.Title(1), "場所");
  EXPECT_EQ(fresh.Title(2), "サイズ, バイト");
  EXPECT_EQ(fresh.Title(3), "表");
  EXPECT_EQ(fresh.Title(4), "a\\b");
  EXPECT_EQ(fresh.Title(5), "属性");
  EXPECT_EQ(fresh.model.headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
            int(Qt::AlignHCenter));

  struct Split {
    const char* stored;
    std::vector<std::string> titles;
  };
  const Split splits[] = {
      {"a,b", {"a", "b"}},      {"a\\,b,c", {"a,b", "c"}}, {",x,", {"", "x", ""}},
      {"c:\\dir", {"c:\\dir"}}, {"a\\\\,b", {"a\\", "b"}},
  };
  for (const Split& s : splits) {
    std::vector<std::string> got;
    for (const CString& t : CRoDlgListHeader::SplitTitles(s.stored)) got.emplace_back(t.GetString());
    EXPECT_EQ(got, s.titles) << s.stored;
  }
  const CString hyou = Cp932("表");
  EXPECT_EQ(CRoDlgListHeader::JoinTitles({hyou, "x"}), hyou + ",x");
}

TEST(ShellListHeaderNumbers, NumberListsReadEmptyEntriesAsMinusOneAndOthersAsNumbers) {
  struct Case {
    const char* text;
    int max;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"1, 2,,3", 6, {1, 2, -1, 3}}, {"100,", 2, {100, -1}}, {",,", 6, {-1, -1, -1}}, {"", 6, {}}, {"  7 ", 6, {7}},
      {"5,6,7", 2, {5, 6}},          {"x,1", 6, {0, 1}},    {"3x, 4", 6, {3, 4}}, {"1,-,2", 6, {1, 0, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(CRoDlgListHeader::ParseNumbers(c.text, c.max), c.numbers) << c.text;
}

template <class T>
T* Find(QDialog* d, UINT id) {
  return d->findChild<T*>(QString::number(id));
}

TEST_F(ShellListHeader, DialogRowsMoveHideRetitleAndReset) {
  Table table;
  auto dlg = Settings(table);
  table.Header()->hideSection(4);
  bool applyAtFirst = true, firstRowUp = true;
  std::vector<bool> checkable;
  std::string caption;
  int titleColumn = 0, listWidth = 0;
  QColor gridLine;
  brask_test::WhenModalShown([&](QDialog* d) {
    caption = d->windowTitle().toStdString();
    auto* rows = Find<QTreeWidget>(d, CRoDlgListHeader::IDC_LIST);
    titleColumn = rows->header()->sectionSize(0);
    listWidth = rows->viewport()->width();
    // Rows are drawn with grid lines.
    const QImage shot = rows->viewport()->grab().toImage();
    const QRect cell = rows->visualItemRect(rows->topLevelItem(2));
    gridLine = shot.pixelColor(cell.left() + 3, cell.bottom());
    applyAtFirst = Find<QPushButton>(d, CRoDlgListHeader::IDC_APPLY)->isEnabled();
    firstRowUp = Find<QPushButton>(d, CRoDlgListHeader::IDC_UP)->isEnabled();
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
      checkable.push_back((rows->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable) != 0);
    // Row 3 ("種類") moves up above "サイズ", gets a new title and centred; row 5 is hidden.
    rows->setCurrentItem(rows->topLevelItem(3));
    Find<QLineEdit>(d, CRoDlgListHeader::IDC_TITLE)->setText(QString::fromUtf8("型"));
    Find<QLineEdit>(d, CRoDlgListHeader::IDC_WIDTH)->setText("90");
    Find<QRadioButton>(d, CRoDlgListHeader::IDC_CENTER)->click();
    Find<QPushButton>(d, CRoDlgListHeader::IDC_UP)->click();
    rows->topLevelItem(5)->setCheckState(0, Qt::Unchecked);
    // Alt+Down moves the current row back down and up again with Alt+Up.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::AltModifier);
    QApplication::sendEvent(rows, &down);
    QApplication::sendEvent(rows, &up);
    Find<QPushButton>(d, 1)->click();
  });
  ASSERT_EQ(dlg->DoModal(), IDOK);
  EXPECT_EQ(caption, "詳細表示の設定");
  EXPECT_NEAR(titleColumn, listWidth * 5 / 6, 1);
  EXPECT_EQ(gridLine, QColor(192, 192, 192));
  EXPECT_FALSE(applyAtFirst);
  EXPECT_FALSE(firstRowUp);
  // Column 0 and the fixed columns cannot be hidden.
  EXPECT_EQ(checkable, (std::vector<bool>{false, false, true, true, true, true}));
  EXPECT_TRUE(dlg->IsApplied());
  QHeaderView* header = table.Header();
  EXPECT_EQ(header->logicalIndex(2), 3);
  EXPECT_EQ(header->logicalIndex(3), 2);
  EXPECT_EQ(table.Title(3), "型");
  EXPECT_EQ(table.Width(3), 90);
  EXPECT_EQ(table.model.headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
            int(Qt::AlignHCenter));
  EXPECT_EQ(table.Width(5), 0);
  EXPECT_EQ(table.Width(4), 0);

  // Reset brings back the first layout; cancel leaves the list alone, apply does not.
  brask_test::WhenModalShown([&](QDialog* d) {
    Find<QPushButton>(d, CRoDlgListHeader::IDC_RESET)->click();
    Find<QPushButton>(d, CRoDlgListHeader::IDC_APPLY)->click();
    Find<QPushButton>(d, 2)->click();
  });
  EXPECT_EQ(dlg->DoModal(), IDCANCEL);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(header->logicalIndex(c), c);
    EXPECT_EQ(table.Width(c), kWidths[c]) << c;
  }
  EXPECT_EQ(table.Title(3), "種類");
}

TEST_F(ShellListHeader, FileListColumnsFollowTheDialog) {
  CRoShellListCtrl list;
  QWidget* widget = list.Create(nullptr, LVS_REPORT, 10011);
  list.InitList();
  ASSERT_NE(list.GetHeader(), nullptr);
  CRoDlgListHeader dlg;
  dlg.SetListCtrl(list.GetHeader());
  dlg.m_strRegKey = kKey;
  dlg.m_arrFixed = {0, 1};
  dlg.SaveInitialValue();
  list.GetModel()->setHeaderData(3, Qt::Horizontal, QString::fromUtf8("型, 種別"));
  list.GetHeader()->hideSection(5);
  dlg.SaveToRegistry(nullptr, 1);
  EXPECT_EQ(list.GetColumn(3).title, Cp932("型, 種別"));
  EXPECT_EQ(list.GetColumn(5).width, 0);

  CRoShellListCtrl again;
  again.Create(nullptr, LVS_REPORT, 10011);
  again.InitList();
  CRoDlgListHeader reread;
  reread.SetListCtrl(again.GetHeader());
  reread.m_strRegKey = kKey;
  reread.m_arrFixed = {0, 1};
  reread.SaveInitialValue();
  ASSERT_EQ(reread.LoadFromRegistry(nullptr), 1);
  EXPECT_EQ(again.GetColumn(3).title, Cp932("型, 種別"));
  EXPECT_EQ(again.GetColumn(4).title, Cp932("更新日時"));
  EXPECT_EQ(again.GetColumn(5).width, 0);
  (void)widget;
}

}  // namespace
