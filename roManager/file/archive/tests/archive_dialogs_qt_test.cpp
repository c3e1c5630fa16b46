// Tests roManager/file/archive/RoArchiveDialogs.cpp: the password dialog and the
// member-extraction dialog run modally under the offscreen platform; a timer
// plays the user. Literals here are UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ArchiveTestEnv.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "file/archive/RoDlgArcExtract.h"
#include "file/archive/RoDlgArcPassword.h"
#include "ui/uigridlines.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

// Qt's font database keeps fontconfig's caches for the life of the process
// once a dialog has drawn its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace archive_test {

// Where a window system runs (a suite of this program may have started one),
// the dialog of that object name is cancelled once it shows, as a user would.
void CancelModalWhereShown(const char* objectName) {
  if (QApplication::instance() != nullptr)
    brask_test::WhenModalNamed(objectName, [](QDialog* dlg) { dlg->reject(); });
}

namespace {

using brask_test::WhenModalShown;

// This file's literals are UTF-8: the shown texts are compared as UTF-8.
std::string Cp932(const QString& s) { return s.toStdString(); }

class ArchiveDialogTest : public ArchiveEnvTest {
 protected:
  void SetUp() override {
    ArchiveEnvTest::SetUp();
    brask_test::QtTestApp();
  }
};

TEST_F(ArchiveDialogTest, PasswordDialogReplacesTheGivenPasswordAndCancelKeepsIt) {
  CDlgArcPassword dlg;
  dlg.m_strArchive = brask::Utf8ToCp932("/data/図面.zip").c_str();
  dlg.m_strPassword = "alt";
  dlg.m_bRemember = 0;
  std::string shownArchive, title;
  bool selected = false, hidden = false;
  WhenModalShown([&](QDialog* d) {
    auto* password = d->findChild<QLineEdit*>("password");
    shownArchive = Cp932(d->findChild<QLineEdit*>("archive")->text());
    title = Cp932(d->windowTitle());
    selected = password->selectedText() == "alt";
    hidden = password->echoMode() == QLineEdit::Password;
    password->insert("neu");  // typing replaces the selection
    d->findChild<QCheckBox*>("remember")->setChecked(true);
    d->accept();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownArchive, "/data/図面.zip");
  EXPECT_EQ(title, "パスワード入力");
  EXPECT_TRUE(selected);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(std::string(dlg.m_strPassword.GetString()), "neu");
  EXPECT_EQ(dlg.m_bRemember, 1);

  WhenModalShown([](QDialog* d) {
    d->findChild<QLineEdit*>("password")->setText("other");
    d->reject();
  });
  ASSERT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(std::string(dlg.m_strPassword.GetString()), "neu");
  EXPECT_EQ(dlg.m_bRemember, 1);
}

struct Shown {
  std::vector<std::string> names, folders, sizes;
  std::string status, title, indicator;
  std::vector<std::string> tips;  // the second row's info tips, column by column
  bool grid = false;
};

Shown Read(QDialog* d) {
  Shown s;
  auto* list = d->findChild<QTreeWidget*>("members");
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    s.names.push_back(Cp932(list->topLevelItem(i)->text(0)));
    s.folders.push_back(Cp932(list->topLevelItem(i)->text(1)));
    s.sizes.push_back(Cp932(list->topLevelItem(i)->text(2)));
  }
  s.status = Cp932(d->findChild<QLineEdit*>("status")->text());
  s.title = Cp932(d->windowTitle());
  // The sort mark, when the header shows it.
  s.indicator = !list->header()->isSortIndicatorShown() ? std::string("not shown")
                : std::to_string(list->header()->sortIndicatorSection()) +
                      (list->header()->sortIndicatorOrder() == Qt::AscendingOrder ? "+" : "-");
  for (int c = 0; c < list->columnCount() && list->topLevelItemCount() > 1; ++c)
    s.tips.push_back(Cp932(list->topLevelItem(1)->toolTip(c)));
  s.grid = dynamic_cast<brask::ui::GridLineDelegate*>(list->itemDelegate()) != nullptr;
  return s;
}

TEST_F(ArchiveDialogTest, MemberDialogListsSortsAndReturnsTheSelection) {
  const std::string path = Path("m.zip");
  WriteFile(path, brask_test::WriteStoredZip({{"b/z.zpw", std::string(999, 'a')},
                                              {"a/b/c.zpw", std::string(1000, 'b')},
                                              {"top.zpw", "t"},
                                              {"b/a.zpw", std::string(12345, 'c')}}));
  CRoDlgArcExtract dlg;
  dlg.SetArchiveFile(path.c_str());
  Shown first, bySize, bySizeAgain;
  WhenModalShown([&](QDialog* d) {
    first = Read(d);
    auto* list = d->findChild<QTreeWidget*>("members");
    list->header()->sectionClicked(2);
    bySize = Read(d);
    list->header()->sectionClicked(2);
    bySizeAgain = Read(d);
    list->topLevelItem(0)->setSelected(true);  // the largest: b/a.zpw
    list->topLevelItem(3)->setSelected(true);  // the smallest: top.zpw
    first.status = Read(d).status + "|" + first.status;
    d->accept();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // Folder order first, names within a folder.
  EXPECT_EQ(first.names, (std::vector<std::string>{"top.zpw", "c.zpw", "a.zpw", "z.zpw"}));
  EXPECT_EQ(first.folders, (std::vector<std::string>{"", "a/b", "b", "b"}));
  EXPECT_EQ(first.indicator, "1+");
  EXPECT_TRUE(first.grid);
  ASSERT_EQ(first.tips.size(), 7u);
  EXPECT_EQ(first.tips[0], "c.zpw");
  EXPECT_EQ(first.tips[1], "a/b");
  EXPECT_EQ(first.tips[2], "1,000");
  EXPECT_EQ(first.title, "書庫からファイルを抽出 - [" + path + "]");
  EXPECT_EQ(first.status, "2 個のアイテムが選択されました|4 個のアイテムがあります");
  // By size: "999" before "1,000"; a second click turns the order round.
  EXPECT_EQ(bySize.sizes, (std::vector<std::string>{"1", "999", "1,000", "12,345"}));
  EXPECT_EQ(bySize.indicator, "2+");
  EXPECT_EQ(bySizeAgain.sizes, (std::vector<std::string>{"12,345", "1,000", "999", "1"}));
  EXPECT_EQ(bySizeAgain.indicator, "2-");
  ASSERT_EQ(dlg.GetSelectedCount(), 2);
  EXPECT_STREQ(dlg.GetSelectedPath(0), "b/a.zpw");
  EXPECT_STREQ(dlg.GetSelectedPath(1), "top.zpw");
  EXPECT_EQ(dlg.GetSelectedPath(2), nullptr);

  // Reopened: the size column was last sorted descending, so a click sorts it ascending.
  CRoDlgArcExtract again;
  again.SetArchiveFile(path.c_str());
  Shown reopened;
  WhenModalShown([&](QDialog* d) {
    d->findChild<QTreeWidget*>("members")->header()->sectionClicked(2);
    reopened = Read(d);
    d->accept();
  });
  ASSERT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(reopened.indicator, "2+");
  EXPECT_EQ(again.GetSelectedCount(), 0);
}

TEST_F(ArchiveDialogTest, MemberDialogEndsAtOnceForWhatIsNoArchive) {
  WriteFile(Path("text.zip"), "not an archive");
  CRoDlgArcExtract dlg;
  dlg.SetArchiveFile(Path("text.zip").c_str());
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetSelectedCount(), 0);
  EXPECT_EQ(CRoDlgArcExtract::GroupDigits(1234567), CString("1,234,567"));
  EXPECT_EQ(CRoDlgArcExtract::GroupDigits(0), CString("0"));
  EXPECT_LT(CRoDlgArcExtract::CompareTexts("999", "1,000", 1), 0);
  EXPECT_GT(CRoDlgArcExtract::CompareTexts("999", "1,000", 0), 0);
}

}  // namespace
}  // namespace archive_test
