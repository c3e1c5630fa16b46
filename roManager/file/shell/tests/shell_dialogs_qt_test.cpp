// Tests roManager/file/shell/RoShellDialogsQt.cpp (offscreen).
// Tests platform/ui/uiclipboard.cpp through the system clipboard as well.
// The settings dialog hands back what was entered and refuses a size that is
// no number; the naming dialog's new-folder texts, its length check keeping
// it open, and the search sheet's name strip.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "QtModal.h"
#include "QtTestApp.h"
#include "ui/uiclipboard.h"
#include "file/shell/RoShellDialogs.h"
#include "ui/uiheadless.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

// Qt's font database keeps fontconfig's caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void Click(QDialog* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }

CString Cp932(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

TEST(ShellDialogsQt, SettingsDialogReturnsTheEnteredValues) {
  brask_test::QtTestApp();
  CDlgShellBrowseSetting dlg;
  dlg.m_nPreviewCx = 230;
  dlg.m_nPreviewCy = 188;
  dlg.m_nListCx = 115;
  dlg.m_nListCy = 94;
  dlg.m_nToolTip = 1;
  bool refused = false;
  std::string title;
  brask_test::WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    EXPECT_TRUE(d->findChild<QRadioButton*>("13091")->isChecked());
    d->findChild<QCheckBox*>("13081")->setChecked(true);
    d->findChild<QCheckBox*>("17012")->setChecked(true);
    d->findChild<QRadioButton*>("13092")->setChecked(true);
    d->findChild<QLineEdit*>("13084")->setText("");
    Click(d, "ok");
    refused = d->isVisible();
    d->findChild<QLineEdit*>("13084")->setText("128");
    Click(d, "ok");
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "ブラウザ設定");
  EXPECT_TRUE(refused);
  EXPECT_EQ(dlg.m_bSearchHidden, 1);
  EXPECT_EQ(dlg.m_bShellImage, 0);
  EXPECT_EQ(dlg.m_bNoColumnPlugin, 1);
  EXPECT_EQ(dlg.m_nToolTip, 2);
  EXPECT_EQ(dlg.m_nListCx, 128);
  EXPECT_EQ(dlg.m_nPreviewCy, 188);

  CDlgShellBrowseSetting cancelled;
  brask_test::WhenModalShown([&](QDialog* d) {
    d->findChild<QCheckBox*>("13086")->setChecked(true);
    Click(d, "cancel");
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.m_bShellImage, 0);
}

TEST(ShellDialogsQt, NewFolderDialogShowsItsTextsAndKeepsTooLongNamesOpen) {
  brask_test::QtTestApp();
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  CDlgShellFileRename dlg;
  dlg.m_nMode = CDlgShellFileRename::MODE_NEW_FOLDER;
  dlg.m_strOldName = std::string(250, 'a').c_str();
  dlg.m_strNewName = Cp932("新しいフォルダ");
  std::string title, suggested;
  bool keptOpen = false;
  brask_test::WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    auto* edit = d->findChild<QLineEdit*>("10044");
    suggested = edit->text().toStdString();
    edit->setText(QString(10, 'n'));
    Click(d, "ok");
    keptOpen = d->isVisible();
    edit->setText("図面");
    Click(d, "ok");
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "新しいフォルダ");
  EXPECT_EQ(suggested, "新しいフォルダ");
  EXPECT_TRUE(keptOpen);
  EXPECT_EQ(headless.Boxes().size(), 1u);
  EXPECT_STREQ(dlg.m_strNewName, Cp932("図面"));
  brask::ui::Install(previous);

  CDlgShellFileRename rename;
  rename.m_strOldName = "a.zpw";
  brask_test::WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    Click(d, "cancel");
  });
  EXPECT_EQ(rename.DoModal(), IDCANCEL);
  EXPECT_EQ(title, "名前の変更");
}

// The naming dialog belongs to the modal dialog that runs (the browser), not
// to another active window, so that it shows in front of it at once.
TEST(ShellDialogsQt, NamingDialogBelongsToTheRunningModalDialog) {
  brask_test::QtTestApp();
  QWidget main;
  main.show();
  QDialog browser;
  QWidget* parent = &main;
  bool asked = false;
  brask_test::WhenModalShown([&](QDialog* outer) {
    // Another window holds the activation, as the main window may under a window manager.
    main.activateWindow();
    QApplication::processEvents();
    CDlgShellFileRename rename;
    rename.m_strOldName = "a.zpw";
    brask_test::WhenModalShown([&](QDialog* d) {
      parent = d->parentWidget();
      asked = true;
      Click(d, "cancel");
    });
    rename.DoModal();
    outer->reject();
  });
  browser.exec();
  EXPECT_TRUE(asked);
  EXPECT_EQ(parent, &browser);
}

TEST(ShellDialogsQt, SearchSheetEditsTheConditionName) {
  brask_test::QtTestApp();
  CRoShellFileSearchPageBase page;
  page.SetPageTitle(Cp932("日付"));
  CDlgFileSearchSheet sheet(Cp932("検索条件"));
  sheet.AddPage(&page);
  sheet.m_strName = Cp932("前回");
  std::string label, tab;
  brask_test::WhenModalShown([&](QDialog* d) {
    label = d->findChild<QLabel*>("11035")->text().toStdString();
    tab = d->findChild<QTabWidget*>("tabs")->tabText(0).toStdString();
    d->findChild<QLineEdit*>("11036")->setText("今回");
    Click(d, "ok");
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(label, "条件名(&N)：");
  EXPECT_EQ(tab, "日付");
  EXPECT_STREQ(sheet.m_strInitialName, Cp932("前回"));
  EXPECT_STREQ(sheet.m_strName, Cp932("今回"));
}

// A search page that counts its help requests.
class HelpCountingPage : public CRoShellFileSearchPageBase {
 public:
  int DoHelp() override {
    ++asked;
    return 1;
  }
  int asked = 0;
};

TEST(ShellDialogsQt, SearchSheetTabsTakeTheWholeWidthAndF1AsksTheActivePage) {
  brask_test::QtTestApp();
  HelpCountingPage page;
  page.SetPageTitle("A");
  CDlgFileSearchSheet sheet("x");
  sheet.AddPage(&page);
  int tabsWidth = 0;
  brask_test::WhenModalShown([&](QDialog* d) {
    d->resize(1200, 500);
    d->activateWindow();
    QTest::qWaitForWindowActive(d, 2000);
    QCoreApplication::processEvents();
    tabsWidth = d->findChild<QTabWidget*>("tabs")->width();
    QTest::keyClick(d->findChild<QLineEdit*>("11036"), Qt::Key_F1);
    Click(d, "cancel");
  });
  sheet.DoModal();
  EXPECT_GT(tabsWidth, 1000);
  EXPECT_EQ(page.asked, 1);
}

TEST(ShellDialogsQt, ClipboardFilesGoThroughTheSystemClipboard) {
  brask_test::QtTestApp();
  brask::ui::SetClipboardFiles({"/a b/図.zpw", "/c"}, true);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data("text/uri-list").toStdString(), "file:///a%20b/%E5%9B%B3.zpw\r\nfile:///c\r\n");
  EXPECT_EQ(data->data("x-special/gnome-copied-files").toStdString(), "cut\nfile:///a%20b/%E5%9B%B3.zpw\nfile:///c");
  bool cut = false;
  EXPECT_EQ(brask::ui::GetClipboardFiles(&cut), (std::vector<std::string>{"/a b/図.zpw", "/c"}));
  EXPECT_TRUE(cut);

  // Another program's list: comments and foreign URLs are passed over; no cut marker means a copy.
  auto* other = new QMimeData;
  other->setData("text/uri-list", "# list\r\nhttp://x/y\r\nfile:///d/e.dxf\r\n");
  QGuiApplication::clipboard()->setMimeData(other);
  EXPECT_EQ(brask::ui::GetClipboardFiles(&cut), (std::vector<std::string>{"/d/e.dxf"}));
  EXPECT_FALSE(cut);
  brask::ui::ClearClipboardFiles();
  EXPECT_TRUE(brask::ui::GetClipboardFiles(&cut).empty());
}

}  // namespace
