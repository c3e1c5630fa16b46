// Tests roManager/file/dialogs/RoBrowseForFolder.cpp, RoBrowseForFolderQt.cpp
// and the folder picker of roManager/file/shell/RoSHFileInfo.cpp (offscreen).
// The folder choice starts where asked and fills the buffer, a cancel or a
// folder outside the root chooses nothing, the title is fixed while shown;
// the plain file dialog hands back the chosen file and filter entry.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "file/shell/RoSHFileInfo.h"
#include "win/codepage.h"

namespace {

void WhenShown(std::function<void(QFileDialog*)> action) {
  brask_test::WhenFound<QFileDialog>([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                                     std::move(action));
}

// Chooses the path as a user types it into the name field. selectFile alone
// moves to the path's folder but leaves the name field as it is while the
// field has the focus, which the dialog's activation may have given it.
void Choose(QFileDialog* d, const std::string& path) {
  const QString p = QString::fromStdString(path);
  d->selectFile(p);
  auto* name = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QFileInfo(p).fileName());
}

TEST(FolderDialogQt, BrowseForFolderStartsInTheBufferAndReturnsTheChoice) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("folderdlg");
  std::filesystem::create_directories(dir.Path("start/図面"));
  char buffer[261];
  std::snprintf(buffer, sizeof(buffer), "%s/", brask::Utf8ToCp932(dir.Path("start")).c_str());
  std::string shownDir, title, statusAtStart, statusMoved;
  bool readOnly = false;
  WhenShown([&](QFileDialog* d) {
    shownDir = d->directory().absolutePath().toStdString();
    title = d->windowTitle().toStdString();
    readOnly = d->testOption(QFileDialog::ReadOnly);
    // The status line shows the path of the folder under the cursor.
    auto* status = d->findChild<QLabel*>("status");
    if (status == nullptr) {
      ADD_FAILURE() << "no status line";
      d->reject();
      return;
    }
    EXPECT_TRUE(status->isVisible());
    statusAtStart = status->text().toStdString();
    emit d->currentChanged(QString::fromStdString(dir.Path("start/図面")));
    statusMoved = status->text().toStdString();
    Choose(d, dir.Path("start/図面"));
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_NE(roBrowseForFolder(nullptr, "Pick", buffer, 0), 0);
  EXPECT_EQ(statusAtStart, dir.Path("start"));
  EXPECT_EQ(statusMoved, dir.Path("start/図面"));
  EXPECT_EQ(shownDir, dir.Path("start"));
  EXPECT_EQ(title, "Pick");
  EXPECT_TRUE(readOnly);  // mode 0: no new folder
  EXPECT_EQ(brask::Cp932ToUtf8(buffer), dir.Path("start/図面"));
  // The next of Qt's dialogs is not sent to list this one's folder first.
  EXPECT_NE(QFileDialog().directory().absolutePath().toStdString(), shownDir);

  const std::string before = buffer;
  WhenShown([&](QFileDialog* d) {
    readOnly = d->testOption(QFileDialog::ReadOnly);
    d->reject();
  });
  EXPECT_EQ(roBrowseForFolder(nullptr, "Pick", buffer, 1), 0);
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(before, buffer);
}

TEST(FolderDialogQt, TitleIsFixedWhileShownAndRootsBoundTheChoice) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("folderroot");
  std::filesystem::create_directories(dir.Path("root/in"));
  std::filesystem::create_directories(dir.Path("out"));
  CSBDestination picker;
  picker.SetTitle("first");
  picker.m_strRoot = dir.Path("root").c_str();
  WhenShown([&](QFileDialog* d) {
    picker.SetTitle("second");
    Choose(d, dir.Path("out"));
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_FALSE(picker.ShowDialog());
  EXPECT_STREQ(picker.m_bi.lpszTitle, "first");
  EXPECT_STREQ(picker.GetSelectedFolder(), "");

  CRoSHFileInfo info;
  info.m_strRoot = dir.Path("root").c_str();
  info.m_strInitialFolder = dir.Path("root/in").c_str();
  std::string shownDir;
  WhenShown([&](QFileDialog* d) {
    shownDir = d->directory().absolutePath().toStdString();
    Choose(d, dir.Path("root/in"));
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_EQ(info.BrowseForFolder(nullptr), 1);
  EXPECT_EQ(shownDir, dir.Path("root/in"));
  EXPECT_STREQ(info.m_strFolder, dir.Path("root/in").c_str());
  info.m_strRoot = dir.Path("missing").c_str();
  EXPECT_EQ(info.BrowseForFolder(nullptr), 0);
}

TEST(FolderDialogQt, PlainFileDialogHandsBackTheFileAndFilter) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("plaindlg");
  std::ofstream(dir.Path("keys.kmf")) << "k";
  CRoCommonFileDialog dlg(1, ".kmf", nullptr, 0, "Key maps (*.kmf)|*.kmf|All files (*.*)|*.*||");
  dlg.m_strInitialDir = dir.path().c_str();
  dlg.SetFilterIndex(1);
  QStringList filters;
  WhenShown([&](QFileDialog* d) {
    filters = d->nameFilters();
    d->selectNameFilter(filters.value(1));
    Choose(d, dir.Path("keys.kmf"));
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_EQ(dlg.DoModal(), 1);
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0].toStdString(), "Key maps (*.kmf)");
  EXPECT_STREQ(dlg.GetPathName(), dir.Path("keys.kmf").c_str());
  EXPECT_STREQ(dlg.GetFileExt(), "kmf");
  EXPECT_EQ(dlg.GetFilterIndex(), 2);
  EXPECT_NE(QFileDialog().directory().absolutePath().toStdString(), dir.path());

  CRoCommonFileDialog save(0, ".pdf", "out", OFN_OVERWRITEPROMPT, "Drawings (*.zpw;*.dxf)|*.zpw;*.dxf|PDF|*.pdf||");
  save.m_strInitialDir = dir.path().c_str();
  WhenShown([&](QFileDialog* d) {
    filters = d->nameFilters();
    d->reject();
  });
  EXPECT_EQ(save.DoModal(), 2);
  EXPECT_EQ(filters, (QStringList{"Drawings (*.zpw *.dxf)", "PDF (*.pdf)"}));
  EXPECT_TRUE(save.GetPathName().IsEmpty());

  // A name typed without extension gets the default one, however it is given.
  for (const char* defExt : {"*.pdf", ".pdf", "pdf"}) {
    SCOPED_TRACE(defExt);
    CRoCommonFileDialog pdf(0, defExt, nullptr, 6, "PDF Files (*.pdf)|*.pdf||");
    pdf.m_strInitialDir = dir.path().c_str();
    WhenShown([&](QFileDialog* d) {
      Choose(d, dir.Path("report"));
      static_cast<QDialog*>(d)->accept();
    });
    ASSERT_EQ(pdf.DoModal(), 1);
    EXPECT_STREQ(pdf.GetPathName(), dir.Path("report.pdf").c_str());
  }
}

}  // namespace
