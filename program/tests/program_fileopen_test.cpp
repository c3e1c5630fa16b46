// Tests File > Open (program/ViewerOcxBase.cpp, OnFileOpen) and the drops on
// the main window (program/ProgramQt.cpp): the file browser's choice, archive
// members among it, and dropped files reach the open routine. Literals here
// are UTF-8.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <functional>

#include "ArchiveWriters.h"
#include "ProgramTexts.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

namespace program_test {
namespace {

// Runs the action on the modal dialog of that object name once it shows.
void WhenShown(const char* objectName, std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action, name = std::string(objectName)] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr || dlg->objectName().toStdString() != name) return;
    timer->stop();
    timer->deleteLater();
    action(dlg);
  });
  timer->start(10);
}

class ProgramFileOpenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    type_ = roGetUserProperty()->GetFileSelectType();
    // The custom file dialog stands in for the user's choice.
    roGetUserProperty()->SetFileSelectType(0);
    CopySample(folder_, "one.zpw");
    const std::string drawing = ReadBytes(DRAVELIN_SAMPLE);
    WriteBytes(folder_ + "a.zip", brask_test::WriteStoredZip({{"d/x.zpw", drawing}, {"y.zpw", drawing}}));
  }
  void TearDown() override {
    roGetUserProperty()->SetFileSelectType(type_);
    ProgramTest::TearDown();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < app_->GetViewerDocTemplate()->GetDocumentCount(); ++i)
      titles.push_back(app_->GetViewerDocTemplate()->GetDocument(i)->GetTitle().GetString());
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  int type_ = 1;
};

TEST_F(ProgramFileOpenTest, FileOpenOpensTheChosenDrawingsAndArchiveMembers) {
  WhenShown("CRoFileDialog", [&](QDialog* d) {
    auto* files = d->findChild<QFileDialog*>("fileDialog");
    files->setDirectory(QString::fromStdString(folder_));
    files->findChild<QLineEdit*>("fileNameEdit")->setText("\"one.zpw\" \"a.zip\"");
    WhenShown("IDD_ARCIVE_EXTRACT", [](QDialog* member) {
      member->findChild<QTreeWidget*>("members")->selectAll();
      member->accept();
    });
    static_cast<QDialog*>(files)->accept();
  });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  Pump();
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a.zip|d/x.zpw", "a.zip|y.zpw", "one.zpw"}));

  // A cancelled dialog opens nothing more.
  WhenShown("CRoFileDialog", [](QDialog* d) { d->findChild<QFileDialog*>("fileDialog")->reject(); });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  EXPECT_EQ(TabCount(), 3);
}

// ファイル > 開く lists and opens drawings whose names code page 932 lacks, and
// shows them under their own names.
TEST_F(ProgramFileOpenTest, FileOpenListsAndOpensKoreanAndChineseNames) {
  CopySample(folder_, "한국.zpw");
  CopySample(folder_, "图纸.zpw");
  WhenShown("CRoFileDialog", [&](QDialog* d) {
    auto* files = d->findChild<QFileDialog*>("fileDialog");
    files->setDirectory(QString::fromStdString(folder_));
    files->findChild<QLineEdit*>("fileNameEdit")->setText("\"한국.zpw\" \"图纸.zpw\"");
    static_cast<QDialog*>(files)->accept();
  });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  Pump();
  EXPECT_TRUE(app_->Ui()->boxes.empty()) << (app_->Ui()->boxes.empty() ? "" : app_->Ui()->boxes[0].text);
  EXPECT_EQ(TabCount(), 2);
  std::vector<std::string> shown;
  for (QMdiSubWindow* sub : app_->GetMainFrame()->GetMdiArea()->subWindowList())
    shown.push_back(sub->windowTitle().toStdString());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"图纸.zpw", "한국.zpw"}));

  // The shell browser lists them under their own names, and opens the one chosen.
  roGetUserProperty()->SetFileSelectType(1);
  CRoSystemEnv* env = roGetSystemEnv();
  const CRoMultiFolder savedData = env->m_dataFolder;
  env->m_dataFolder.RemoveAll();
  env->m_dataFolder.SetFolder(-1, "Plans", folder_.c_str(), 0);
  std::vector<std::string> names;
  WhenShown("IDD_ROSHELLBROWSER", [&](QDialog* d) {
    for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>()) {
      QAbstractItemModel* model = view->model();
      if (model == nullptr) continue;
      for (int row = 0; row < model->rowCount(); ++row) names.push_back(model->index(row, 0).data().toString().toStdString());
    }
    d->reject();
  });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  Pump();
  env->m_dataFolder = savedData;
  EXPECT_NE(std::find(names.begin(), names.end(), "한국.zpw"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "图纸.zpw"), names.end());
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find('?') != std::string::npos; }), 0);
}

// The shell browser of ファイル > 開く offers the system settings' folders and
// starts in the first of them.
TEST_F(ProgramFileOpenTest, TheShellBrowserStartsInTheFirstDataFolder) {
  roGetUserProperty()->SetFileSelectType(1);
  CRoSystemEnv* env = roGetSystemEnv();
  const CRoMultiFolder savedData = env->m_dataFolder, savedSymbols = env->m_symbolFolder;
  env->m_dataFolder.RemoveAll();
  env->m_dataFolder.SetFolder(-1, "Plans", folder_.c_str(), 0);
  env->m_symbolFolder.RemoveAll();
  env->m_symbolFolder.SetFolder(-1, "Symbols", "/usr/", 0);
  std::string shown;
  std::vector<std::string> entries;
  WhenShown("IDD_ROSHELLBROWSER", [&](QDialog* d) {
    auto* folders = d->findChild<QComboBox*>("10001");
    if (folders != nullptr) {
      shown = folders->currentText().toStdString();
      for (int i = 0; i < folders->count(); ++i) entries.push_back(folders->itemText(i).toStdString());
    }
    d->reject();
  });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  Pump();
  env->m_dataFolder = savedData;
  env->m_symbolFolder = savedSymbols;
  EXPECT_EQ(shown, "Plans  -  " + folder_);
  EXPECT_EQ(entries, (std::vector<std::string>{"Plans  -  " + folder_, "Symbols  -  /usr/"}));
  EXPECT_EQ(TabCount(), 0);
}

// The shell browser of ファイル > 開く gives back the surfaces of its windows
// when it closes.
TEST_F(ProgramFileOpenTest, TheShellBrowserGivesBackItsWindowsWhenItCloses) {
  roGetUserProperty()->SetFileSelectType(1);
  brask::ui::QtWindowSystem* system = app_->Ui();
  std::vector<HWND> windows;
  WhenShown("IDD_ROSHELLBROWSER", [&](QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (HWND h = system->Handle(w)) windows.push_back(h);
    if (HWND h = system->Handle(d)) windows.push_back(h);
    d->reject();
  });
  EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
  Pump();
  EXPECT_GT(windows.size(), 2u) << "the browser's own windows";
  RECT rc{};
  for (HWND h : windows) EXPECT_FALSE(GetClientRect(h, &rc));
}

// Drags the data onto the window and drops it there; whether the drop was taken.
bool DropOn(QWidget* window, QMimeData* data) {
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

TEST_F(ProgramFileOpenTest, DroppedFilesAreOpened) {
  QMainWindow* window = app_->GetMainFrame()->GetWindow();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_ + "one.zpw")), QUrl("ftp://127.0.0.1/x.zpw")});
  EXPECT_TRUE(DropOn(window, &data));
  Pump();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"one.zpw"}));
  // Text that names no file or link is refused.
  QMimeData text;
  text.setText("just words");
  EXPECT_FALSE(DropOn(window, &text));
  EXPECT_EQ(TabCount(), 1);
}

}  // namespace
}  // namespace program_test
