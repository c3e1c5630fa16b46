// Tests roManager/file/dialogs/RoFileBrowser.cpp, RoFileDialog.cpp,
// RoFileExplorer.cpp, RoClassicFileDialog.cpp and RoClassicFileDialogQt.cpp
// (offscreen). The front runs the custom dialog (type 0) and the
// explorer-style dialog (type 2) and answers the same whichever ran: open
// and save, several files, converter filters and extension completion, the
// overwrite and write-protect questions, read-only and the extra check
// boxes, archive members, drawing folders, the kept frame size; and the
// front's own settings without a window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ArchiveWriters.h"
#include "DxfNameConverter.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ScriptedQtWindowSystem.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileBrowser.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoFileExplorer.h"
#include "file/shell/RoShellBrowser.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"
#include "win/codepage.h"

namespace {

// This file's literals are UTF-8; the system's strings are code page 932.
std::string Cp(const char* utf8) { return brask::Utf8ToCp932(utf8); }

constexpr DWORD kFakeKind = kDxfNameKind;
using CRoFrontDxfConv = CRoDxfNameConv;

struct Window {
  QDialog* dialog = nullptr;
  QFileDialog* files = nullptr;
  QLineEdit* name = nullptr;
  QComboBox* folders = nullptr;
  QCheckBox* Box(const char* objectName) const { return dialog->findChild<QCheckBox*>(objectName); }
  void Type(const std::string& text) const { name->setText(QString::fromStdString(text)); }
  void Ok() const { static_cast<QDialog*>(files)->accept(); }
  // Selects the first filter entry whose text holds the given part.
  void Filter(const char* part) const {
    for (const QString& f : files->nameFilters())
      if (f.contains(part)) {
        files->selectNameFilter(f);
        emit files->filterSelected(f);
        return;
      }
    ADD_FAILURE() << "no filter " << part;
  }
};

// Runs the action on the file dialog once it is shown.
void WhenShown(std::function<void(const Window&)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr || dlg->findChild<QFileDialog*>("fileDialog") == nullptr) return;
    timer->stop();
    timer->deleteLater();
    Window w;
    w.dialog = dlg;
    w.files = dlg->findChild<QFileDialog*>("fileDialog");
    w.name = w.files->findChild<QLineEdit*>("fileNameEdit");
    w.folders = dlg->findChild<QComboBox*>("folders");
    action(w);
  });
  timer->start(10);
}

class FrontTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("work"));
    previous_ = brask::ui::Install(&headless_);
    registry_ = roGetFigManager()->GetConvItemCtrl();
    registry_->RemoveAll();
    registry_->SetDefault();
    type_ = roGetUserProperty()->GetFileSelectType();
    roGetUserProperty()->SetFileSelectType(GetParam());
    for (const char* f : {"a.zpw", "b.zpw"}) std::ofstream(Work(f)) << "drawing";
  }
  void TearDown() override {
    roGetUserProperty()->SetFileSelectType(type_);
    brask::ui::Install(previous_);
    registry_->RemoveAll();
  }
  std::string Work(const std::string& name = "") const { return dir_.Path("work/" + name); }
  // A front set up as the program sets it up for opening or saving drawings.
  std::unique_ptr<CRoFileBrowser> Front(DWORD cond) {
    auto front = std::make_unique<CRoFileBrowser>();
    front->ModifyBrowsCondition(0, cond);
    front->SetFileTypeFilter(kFakeKind);
    front->SetFolder((Work() + "").c_str());
    return front;
  }

  CRoFrontDxfConv dxf_;
  CRoConvItemCtrl* registry_ = nullptr;
  brask_test::ScratchDir dir_{"front"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  int type_ = 1;
};

TEST_P(FrontTest, OpensSeveralFilesFromTheFolderGiven) {
  auto front = Front(RO_BROWS_MULTI | RO_BROWS_HIDEREADONLY);
  EXPECT_EQ(front->GetBrowserType(), GetParam());
  bool readOnlyShown = true;
  std::string shownDir;
  WhenShown([&](const Window& w) {
    shownDir = w.files->directory().absolutePath().toStdString();
    readOnlyShown = w.Box("readOnly")->isVisible();
    w.Type("\"a.zpw\" \"b.zpw\"");
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  EXPECT_EQ(shownDir, dir_.Path("work"));
  EXPECT_FALSE(readOnlyShown);
  ASSERT_EQ(front->GetFileCount(), 2);
  EXPECT_STREQ(front->GetFilePath(0), Work("a.zpw").c_str());
  EXPECT_STREQ(front->GetFilePath(1), Work("b.zpw").c_str());
  EXPECT_EQ(front->GetFilePath(2), nullptr);
  EXPECT_STREQ(front->GetPathName(), Work("a.zpw").c_str());
  EXPECT_EQ(front->IsForReadOnly(), 0);
  EXPECT_EQ(front->IsVirtualFolder(), 0);
}

TEST_P(FrontTest, CancelChoosesNothing) {
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  WhenShown([](const Window& w) { w.files->reject(); });
  EXPECT_EQ(front->DoModal(), IDCANCEL);
  EXPECT_EQ(front->GetFileCount(), 0);
  EXPECT_EQ(front->GetFilePath(0), nullptr);
}

TEST_P(FrontTest, SaveGivesTheNameTheSelectedTypesExtensionAndItsConverter) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {{"plan", "plan.dxf"}, {"plan.dxf", "plan.dxf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto front = Front(RO_BROWS_SAVE_DRAWING);
    std::string shown;
    WhenShown([&](const Window& w) {
      w.Filter("DXF");
      w.Type(c.typed);
      w.Ok();
      shown = w.name->text().toStdString();
    });
    ASSERT_EQ(front->DoModal(), IDOK);
    EXPECT_STREQ(front->GetFilePath(), Work(c.saved).c_str());
    EXPECT_EQ(shown, c.saved);
    EXPECT_EQ(front->GetConverter(), &dxf_);
    EXPECT_TRUE(headless_.Boxes().empty());
  }
}

TEST_P(FrontTest, ChangingTheTypeWhileSavingRenamesTheFile) {
  const struct {
    DWORD cond;
    const char* after;
  } cases[] = {{RO_BROWS_SAVE_DRAWING, "plan.dxf"}, {RO_BROWS_OPEN_DRAWINGS, "plan.zpw"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    auto front = Front(c.cond);
    std::string after;
    WhenShown([&](const Window& w) {
      w.Type("plan.zpw");
      w.Filter("DXF");
      after = w.name->text().toStdString();
      w.files->reject();
    });
    front->DoModal();
    EXPECT_EQ(after, c.after);
  }
}

TEST_P(FrontTest, ReplacingAFileIsAskedAndCancelKeepsTheDialogOpen) {
  std::ofstream(Work("plan.dxf")) << "old";
  auto front = Front(RO_BROWS_SAVE_DRAWING);
  bool stayedOpen = false;
  headless_.SetBoxAnswer(IDCANCEL);
  WhenShown([&](const Window& w) {
    w.Filter("DXF");
    w.Type("plan.dxf");
    w.Ok();
    stayedOpen = w.dialog->isVisible();
    headless_.SetBoxAnswer(IDOK);
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(headless_.Boxes().size(), 2u);
  const std::string question = Cp("%s は既に存在します。\n上書きしますか？");
  char expected[512];
  std::snprintf(expected, sizeof(expected), question.c_str(), Work("plan.dxf").c_str());
  EXPECT_EQ(headless_.Boxes()[0].text, expected);
  EXPECT_EQ(headless_.Boxes()[0].type & 0xF0u, UINT(MB_ICONWARNING));
  EXPECT_EQ(headless_.Boxes()[0].type & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
  EXPECT_STREQ(front->GetFilePath(), Work("plan.dxf").c_str());
}

// Under the program's window system the question belongs to the dialog.
TEST_P(FrontTest, TheReplaceQuestionIsOwnedByTheDialog) {
  std::ofstream(Work("plan.dxf")) << "old";
  brask_test::ScriptedQtWindowSystem qt;
  struct Back {
    brask::ui::WindowSystem* to;
    ~Back() { brask::ui::Install(to); }
  } back{brask::ui::Install(&qt)};
  auto front = Front(RO_BROWS_SAVE_DRAWING);
  QWidget* dialog = nullptr;
  WhenShown([&](const Window& w) {
    dialog = w.dialog;
    w.Filter("DXF");
    w.Type("plan.dxf");
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  ASSERT_EQ(qt.Boxes().size(), 1u);
  EXPECT_NE(dialog, nullptr);
  EXPECT_EQ(qt.Boxes()[0].owner, dialog);
}

TEST_P(FrontTest, AWriteProtectedFileIsAskedAboutBeforeItIsReplaced) {
  std::ofstream(Work("locked.dxf")) << "old";
  ::chmod(Work("locked.dxf").c_str(), 0444);
  auto front = Front(RO_BROWS_SAVE_DRAWING);
  WhenShown([&](const Window& w) {
    w.Filter("DXF");
    w.Type("locked.dxf");
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  // The explorer-style dialog names the protection; the custom one asks to overwrite.
  const char* question = GetParam() == 2 ? "%s は書き込み禁止です。\n続行しますか？" : "%s は既に存在します。\n上書きしますか？";
  char expected[512];
  std::snprintf(expected, sizeof(expected), Cp(question).c_str(), Work("locked.dxf").c_str());
  EXPECT_EQ(headless_.Boxes()[0].text, expected);
}

// F1 sends the main window the command-help message with the help id.
TEST_P(FrontTest, HelpKeyAsksTheMainWindowForTheDialogsHelp) {
  struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Sent> sent;
  CWinApp app;
  CWnd main;
  main.m_hWnd = headless_.CreateWindow(10, 10);
  headless_.SetSendHandler(
      main.m_hWnd,
      [](void* context, HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        static_cast<std::vector<Sent>*>(context)->push_back({message, wParam, lParam});
        return 0;
      },
      &sent);
  app.m_pMainWnd = &main;
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  front->SetHelpID(0x1234);
  WhenShown([&](const Window& w) {
    w.dialog->activateWindow();
    w.name->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w.name, Qt::Key_F1);
    w.files->reject();
  });
  front->DoModal();
  app.m_pMainWnd = nullptr;
  main.m_hWnd = nullptr;
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, 0x365u);
  EXPECT_EQ(sent[0].wParam, 0u);
  EXPECT_EQ(sent[0].lParam, LPARAM(0x1234 + 0x10000));
}

TEST_P(FrontTest, ReadOnlyChoiceIsReported) {
  auto front = Front(0);
  WhenShown([&](const Window& w) {
    ASSERT_TRUE(w.Box("readOnly")->isVisible());
    w.Box("readOnly")->setChecked(true);
    w.Type("a.zpw");
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  EXPECT_EQ(front->IsForReadOnly(), 1);
  EXPECT_STREQ(front->GetFilePath(0), Work("a.zpw").c_str());
}

TEST_P(FrontTest, ExtraCheckBoxesBelongToTheExplorerStyleDialog) {
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  const bool explorer = GetParam() == 2;
  EXPECT_EQ(front->SetAdditionalCheckBox(0, 0, Cp("図面を重ねる").c_str(), 0), explorer ? 1 : 0);
  EXPECT_EQ(front->SetAdditionalCheckBox(2, 0, "x", 0), 0);
  bool shown0 = false, shown1 = true;
  std::string text0;
  WhenShown([&](const Window& w) {
    shown0 = w.Box("checkBox0")->isVisible();
    shown1 = w.Box("checkBox1")->isVisible();
    text0 = w.Box("checkBox0")->text().toStdString();
    w.Box("checkBox0")->setChecked(true);
    w.Type("a.zpw");
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  EXPECT_EQ(shown0, explorer);
  EXPECT_FALSE(shown1);
  EXPECT_EQ(front->GetAdditionalCheckBoxValue(0), explorer ? 1 : -1);
  EXPECT_EQ(front->GetAdditionalCheckBoxValue(1), -1);
  EXPECT_EQ(front->GetAdditionalCheckBoxValue(5), -1);
  if (explorer) {
    EXPECT_EQ(text0, "図面を重ねる");
  }
}

TEST_P(FrontTest, DrawingFoldersAreOfferedAndChosen) {
  std::filesystem::create_directories(Work("parts"));
  CRoMultiFolder list;
  list.SetFolder(-1, Cp("部品").c_str(), (Work("parts")).c_str(), 0);
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  front->SetFolderList(&list, 0);
  int items = 0;
  std::string item0, moved;
  WhenShown([&](const Window& w) {
    items = w.folders->count();
    item0 = w.folders->itemText(0).toStdString();
    w.folders->setCurrentIndex(0);
    emit w.folders->activated(0);
    moved = w.files->directory().absolutePath().toStdString();
    w.files->reject();
  });
  front->DoModal();
  // The list's entry, then the folder given.
  EXPECT_EQ(items, 2);
  EXPECT_EQ(item0.rfind("部品", 0), 0u) << item0;
  EXPECT_EQ(moved, Work("parts"));
}

TEST_P(FrontTest, TheFolderComboFollowsTheFolderShown) {
  for (const char* d : {"parts", "other"}) std::filesystem::create_directories(Work(d));
  CRoMultiFolder list;
  list.SetFolder(-1, "P", (Work("parts")).c_str(), 0);
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  front->SetFolderList(&list, 0);
  struct Seen {
    int index;
    std::string last;
    int nameLimit;
  };
  std::vector<Seen> seen;
  WhenShown([&](const Window& w) {
    auto go = [&](const std::string& folder) {
      w.files->setDirectory(QString::fromStdString(folder));
      emit w.files->directoryEntered(QString::fromStdString(folder));
      seen.push_back({w.folders->currentIndex(), w.folders->itemText(w.folders->count() - 1).toStdString(),
                      w.name->maxLength()});
    };
    go(Work("parts"));
    go(Work("other"));
    go(Work(""));
    w.files->reject();
  });
  front->DoModal();
  ASSERT_EQ(seen.size(), 3u);
  // A folder of the list selects its entry.
  EXPECT_EQ(seen[0].index, 0);
  if (GetParam() == 2) {
    // Any other folder becomes the last-folder item.
    EXPECT_EQ(seen[1].index, 1);
    EXPECT_EQ(seen[1].last, "最後に選択したフォルダ  (" + Work("other") + "/)");
    EXPECT_EQ(seen[2].last, "最後に選択したフォルダ  (" + Work("") + ")");
  } else {
    // Only the folder the dialog was given has an item of its own.
    EXPECT_EQ(seen[1].index, -1);
    EXPECT_EQ(seen[2].index, 1);
    EXPECT_EQ(seen[2].last, Work(""));
    // The name box leaves room for the folder within 260 bytes.
    EXPECT_EQ(seen[1].nameLimit, int(260 - Work("other/").size()));
  }
}

// The program's document template names the native drawing type; the
// all-drawings entry lists every pattern offered, the explorer-style dialog
// offers the template's type first.
TEST_P(FrontTest, TheAllDrawingsEntryListsTheDrawingTypes) {
  CWinApp app;
  auto* drawings = new CDocTemplate;
  drawings->SetDocStrings(("\nD\nD\n" + Cp("図面ファイル (*.zpw)") + "\n.ZPW\nD.Document\nD").c_str());
  app.AddDocTemplate(drawings);
  // A template without filter strings offers no entry.
  app.AddDocTemplate(new CDocTemplate);
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  QStringList filters;
  WhenShown([&](const Window& w) {
    filters = w.files->nameFilters();
    w.files->reject();
  });
  front->DoModal();
  ASSERT_GE(filters.size(), 3);
  const QString all = filters[0];
  EXPECT_TRUE(all.startsWith(QString::fromUtf8("全ての図面ファイル ("))) << all.toStdString();
  EXPECT_TRUE(all.contains("*.zpw", Qt::CaseInsensitive)) << all.toStdString();
  EXPECT_TRUE(all.contains("*.dxf")) << all.toStdString();
  EXPECT_FALSE(all.contains("()")) << all.toStdString();
  EXPECT_EQ(filters.last().toStdString(), "All files (*.*)");
  if (GetParam() == 2) {
    EXPECT_EQ(filters[1].toStdString(), "図面ファイル (*.zpw)");
    EXPECT_EQ(front->GetFileExplorer()->GetTypes().GetDocTypeExts(), std::vector<CString>{".zpw"});
  }
  // The running dialog holds its list in the double-NUL form, so only the
  // all-drawings name gives a known extension: its last pattern's.
  CRoFileTypeFilter& types =
      GetParam() == 2 ? front->GetFileExplorer()->GetTypes() : front->GetFileDialog()->GetTypes();
  EXPECT_EQ(types.GetFilterString().find('|'), std::string::npos);
  EXPECT_EQ(types.FindKnownExtPos("a.dxf"), 1);
  EXPECT_STREQ(types.GetKnownExts(), ".dxf.");
}

TEST(FrontDialogs, DocumentStringsAreReadByIndex) {
  CDocTemplate t;
  CString s;
  EXPECT_FALSE(t.GetDocString(s, CDocTemplate::filterName));
  t.SetDocStrings("\nDoc\n\nName (*.zpw)\n.ZPW");
  const struct {
    CDocTemplate::DocStringIndex index;
    BOOL found;
    const char* text;
  } cases[] = {{CDocTemplate::windowTitle, FALSE, ""},     {CDocTemplate::docName, TRUE, "Doc"},
               {CDocTemplate::fileNewName, FALSE, ""},     {CDocTemplate::filterName, TRUE, "Name (*.zpw)"},
               {CDocTemplate::filterExt, TRUE, ".ZPW"},    {CDocTemplate::regFileTypeId, FALSE, ""},
               {CDocTemplate::regFileTypeName, FALSE, ""}};
  for (const auto& c : cases) {
    s = "stale";
    EXPECT_EQ(t.GetDocString(s, c.index), c.found) << c.index;
    EXPECT_STREQ(s.GetString(), c.text) << c.index;
  }
}

// Without a folder list entry or a folder given, the last-folder item names
// the folder the dialog shows.
// Only the explorer-style dialog has a last-folder item.
class ExplorerFrontTest : public FrontTest {};

TEST_P(ExplorerFrontTest, TheLastFolderItemNamesTheFolderShownWithoutAFolderGiven) {
  CRoMultiFolder empty;
  auto front = std::make_unique<CRoFileBrowser>();
  front->ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS);
  front->SetFolderList(&empty, 0);
  std::string last, shown;
  WhenShown([&](const Window& w) {
    last = w.folders->itemText(w.folders->count() - 1).toStdString();
    shown = w.files->directory().absolutePath().toStdString();
    w.files->reject();
  });
  front->DoModal();
  if (shown.empty() || shown.back() != '/') shown += '/';
  EXPECT_EQ(last, "最後に選択したフォルダ  (" + shown + ")");
}

// Moving to the start folder is followed like any move: a folder of the
// list selects its entry.
TEST_P(ExplorerFrontTest, AStartFolderInTheListSelectsItsEntry) {
  std::filesystem::create_directories(Work("parts"));
  CRoMultiFolder list;
  list.SetFolder(-1, "P", Work("parts").c_str(), 0);
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  front->SetFolder(Work("parts/").c_str());
  front->SetFolderList(&list, 0);
  int index = -2;
  std::string shown;
  WhenShown([&](const Window& w) {
    index = w.folders->currentIndex();
    shown = w.files->directory().absolutePath().toStdString();
    w.files->reject();
  });
  front->DoModal();
  EXPECT_EQ(index, 0);
  EXPECT_EQ(shown, Work("parts"));
}

// A folder where the file cannot be made is named, and the dialog stays open.
TEST_P(ExplorerFrontTest, AFolderThatRefusesTheFileIsReported) {
  // A folder without write access; sysfs refuses new files even to root.
  std::string folder = Work("locked");
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0555);
  if (::geteuid() == 0) folder = "/sys";
  auto front = Front(RO_BROWS_SAVE_DRAWING);
  front->SetFolder((folder + "/").c_str());
  bool stayedOpen = false;
  WhenShown([&](const Window& w) {
    w.Filter("DXF");
    w.Type("plan.dxf");
    w.Ok();
    stayedOpen = w.dialog->isVisible();
    w.files->reject();
  });
  EXPECT_EQ(front->DoModal(), IDCANCEL);
  ::chmod(Work("locked").c_str(), 0755);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  char expected[512];
  std::snprintf(expected, sizeof(expected), Cp("%s は作成出来ません。\r\nフォルダー権限を確認して下さい。").c_str(),
                (folder + "/plan.dxf").c_str());
  EXPECT_EQ(headless_.Boxes()[0].text, expected);
}

// The dialog's own folder text is kept but never taken as its start.
TEST_P(ExplorerFrontTest, TheFolderTextIsNotTheStartFolder) {
  std::filesystem::create_directories(Work("parts"));
  CRoMultiFolder empty;
  CRoFileExplorer dlg(1);
  dlg.SetFolderList(&empty, 0);
  dlg.SetFolder(Work("parts/").c_str());
  std::string last;
  WhenShown([&](const Window& w) {
    last = w.folders->itemText(w.folders->count() - 1).toStdString();
    w.files->reject();
  });
  dlg.DoModal();
  EXPECT_EQ(last.find("parts"), std::string::npos) << last;
}

// Two entries that Qt shows with the same text are still told apart.
TEST_P(FrontTest, TheChosenEntryIsKnownByItsPlace) {
  const char* filter = "Plans|*.zpw|Plans (*.zpw)|*.zpw|All|*.*||";
  std::unique_ptr<CRoClassicFileDialog> dlg;
  if (GetParam() == 2)
    dlg = std::make_unique<CRoFileExplorer>(1, nullptr, nullptr, 0, filter);
  else
    dlg = std::make_unique<CRoFileDialog>(1, nullptr, nullptr, 0, filter);
  dlg->m_strInitialDir = Work().c_str();
  for (int chosen : {2, 1}) {
    SCOPED_TRACE(chosen);
    WhenShown([&](const Window& w) {
      auto* types = w.files->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      types->setCurrentIndex(chosen - 1);
      emit types->activated(chosen - 1);
      emit types->textActivated(types->itemText(chosen - 1));
      w.Type("a.zpw");
      w.Ok();
    });
    ASSERT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->GetFilterIndex(), chosen);
  }
  // The entry preselected is the one shown.
  dlg->SetFilterIndex(2);
  int shown = 0;
  WhenShown([&](const Window& w) {
    shown = w.files->findChild<QComboBox*>("fileTypeCombo")->currentIndex() + 1;
    w.files->reject();
  });
  dlg->DoModal();
  EXPECT_EQ(shown, 2);
}

TEST_P(FrontTest, AFileNameWithItsFolderOpensInThatFolder) {
  std::filesystem::create_directories(Work("deep"));
  auto front = std::make_unique<CRoFileBrowser>();
  front->ModifyBrowsCondition(0, RO_BROWS_SAVE_DRAWING);
  front->SetFileName(Work("deep/plan.zpw").c_str());
  std::string shownDir, shownName;
  WhenShown([&](const Window& w) {
    shownDir = w.files->directory().absolutePath().toStdString();
    shownName = w.name->text().toStdString();
    w.files->reject();
  });
  front->DoModal();
  EXPECT_EQ(shownDir, Work("deep"));
  EXPECT_EQ(shownName, "plan.zpw");
}

TEST_P(FrontTest, TheFrameKeepsItsSizeAndNeverShrinksBelowItsStart) {
  QSize first, minimum, second;
  auto run = [&](std::function<void(QDialog*)> act) {
    auto front = Front(RO_BROWS_OPEN_DRAWINGS);
    WhenShown([&](const Window& w) {
      act(w.dialog);
      w.files->reject();
    });
    front->DoModal();
  };
  run([&](QDialog* d) {
    minimum = d->minimumSize();
    d->resize(d->width() + 40, d->height() + 30);
    first = d->size();
  });
  run([&](QDialog* d) {
    second = d->size();
    d->resize(10, 10);
    EXPECT_GE(d->width(), minimum.width());
    EXPECT_GE(d->height(), minimum.height());
  });
  EXPECT_EQ(second, first);
  EXPECT_FALSE(minimum.isEmpty());
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath(GetParam() == 2 ? "FileExplorer" : "FileDialog")));
  CRect rc;
  ASSERT_TRUE(reg.Read("DialogRect", rc));
}

// Type 1 (the shell browser) has a window of its own; its front tests drive
// that window (shell_browser_window_qt_test.cpp).
INSTANTIATE_TEST_SUITE_P(Types, FrontTest, ::testing::Values(0, 2), [](const ::testing::TestParamInfo<int>& i) {
  return i.param == 0 ? "Custom" : "Explorer";
});
INSTANTIATE_TEST_SUITE_P(Types, ExplorerFrontTest, ::testing::Values(2));

class ArchiveFrontTest : public FrontTest {};

TEST_P(ArchiveFrontTest, ChosenArchivesGiveTheirMembers) {
  const std::string zip = brask_test::WriteStoredZip({{"d/x.zpw", "x"}, {"y.zpw", "y"}});
  std::ofstream(Work("set.zip"), std::ios::binary) << zip;
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  front->SetFilterString("Drawings and archives (*.zpw;*.zip)|*.zpw;*.zip|", 1);
  bool keptOpen = false;
  WhenShown([&](const Window& w) {
    w.Type("\"a.zpw\" \"set.zip\"");
    brask_test::WhenModalNamed("IDD_ARCIVE_EXTRACT", [](QDialog* d) { d->reject(); });
    w.Ok();
    keptOpen = w.dialog->isVisible();
    brask_test::WhenModalNamed("IDD_ARCIVE_EXTRACT", [](QDialog* d) {
      auto* list = d->findChild<QTreeWidget*>("members");
      for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setSelected(true);
      d->accept();
    });
    w.Ok();
  });
  ASSERT_EQ(front->DoModal(), IDOK);
  EXPECT_TRUE(keptOpen);
  ASSERT_EQ(front->GetFileCount(), 3);
  EXPECT_STREQ(front->GetFilePath(0), Work("a.zpw").c_str());
  std::vector<std::string> members{front->GetFilePath(1), front->GetFilePath(2)};
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{Work("set.zip") + "|d/x.zpw", Work("set.zip") + "|y.zpw"}));
  EXPECT_EQ(front->IsVirtualFolder(), 2);
}

// Only the custom dialog expands archives.
INSTANTIATE_TEST_SUITE_P(Types, ArchiveFrontTest, ::testing::Values(0));

// The custom dialog's drawing-folder combo.
class CustomFrontTest : public FrontTest {};

TEST_P(CustomFrontTest, WithoutFoldersOrAStartFolderTheFolderComboIsDisabled) {
  CRoMultiFolder empty;
  CRoFileDialog dlg(1);
  dlg.SetFolderList(&empty);
  bool enabled = true;
  WhenShown([&](const Window& w) {
    enabled = w.folders->isEnabled();
    w.files->reject();
  });
  dlg.DoModal();
  EXPECT_FALSE(enabled);
}
INSTANTIATE_TEST_SUITE_P(Types, CustomFrontTest, ::testing::Values(0));

// The front's settings, without a window.
class FrontSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { type_ = roGetUserProperty()->GetFileSelectType(); }
  void TearDown() override { roGetUserProperty()->SetFileSelectType(type_); }
  int type_ = 1;
};

TEST_F(FrontSettingsTest, TypeConditionsAndPendingSettings) {
  const struct {
    int setting, type;
  } types[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {-1, 1}};
  for (const auto& t : types) {
    roGetUserProperty()->SetFileSelectType(t.setting);
    CRoFileBrowser front;
    EXPECT_EQ(front.GetBrowserType(), t.type) << t.setting;
  }
  roGetUserProperty()->SetFileSelectType(0);
  CRoFileBrowser front;
  EXPECT_EQ(front.ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS), RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(front.SetBrowsCondition(0), RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(front.SetBrowserType(4), 0);
  EXPECT_EQ(front.GetBrowserType(), 0);
  EXPECT_EQ(front.GetAdditionalCheckBoxValue(0), -1);
  EXPECT_EQ(front.GetFilterString(), nullptr);
  EXPECT_EQ(front.GetPreviewImageSize().cx, 0);

  // The shell browser keeps its own word and refuses a negative one.
  roGetUserProperty()->SetFileSelectType(1);
  CRoFileBrowser shell;
  EXPECT_EQ(shell.SetBrowsCondition(RO_BROWS_OPEN_DRAWINGS), 0u);
  EXPECT_EQ(shell.SetBrowsCondition(0x80000001u), RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(shell.GetBrowsCondition(), RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(shell.GetShellBrowser()->GetBrowsCondition(), RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(shell.ModifyBrowsCondition(0, RO_BROWS_SAVE), RO_BROWS_OPEN_DRAWINGS | RO_BROWS_SAVE);
  // It answers the browser's filter string and current folder, and hands out
  // the browser's own folder list.
  shell.SetFilterString("Text (*.txt)|*.txt||", 0);
  shell.SetFolder("/plans/");
  EXPECT_STREQ(shell.GetFilterString(), "Text (*.txt)|*.txt||");
  EXPECT_STREQ(shell.GetCurrentFolder(), "/plans/");
  shell.GetFolderList().SetFolder(-1, "B", "/plans/b/", 1);
  EXPECT_EQ(shell.GetShellBrowser()->GetFolderList().GetCount(), 1);
  CRoFileBrowser saving(0, nullptr, nullptr, 0x2, nullptr, nullptr);
  EXPECT_EQ(saving.GetBrowsCondition(), RO_BROWS_SAVE_DRAWING);

  // A type-2 front holds a folder list and a key until its dialog exists.
  roGetUserProperty()->SetFileSelectType(2);
  CRoFileBrowser explorer;
  EXPECT_EQ(explorer.GetFileExplorer(), nullptr);
  EXPECT_EQ(explorer.GetRegistryKey(), nullptr);
  CRoMultiFolder list;
  list.SetFolder(-1, "A", "/plans/a/", 1);
  explorer.SetFolderList(&list, 0);
  explorer.SetRegistryKey("FigOpenSave", 0);
  explorer.SetBrowsCondition(RO_BROWS_SAVE_DRAWING);
  ASSERT_NE(explorer.GetFileExplorer(), nullptr);
  EXPECT_EQ(explorer.GetFileExplorer()->m_bOpenFileDialog, 0);
  EXPECT_EQ(explorer.GetFolderList().GetCount(), 1);
  EXPECT_EQ(explorer.GetFilterIndex(), 1);
  EXPECT_EQ(explorer.GetFilePath(3), nullptr);
  EXPECT_EQ(explorer.SetBrowserType(0), 1);
  EXPECT_EQ(explorer.GetFileExplorer(), nullptr);
  ASSERT_NE(explorer.GetFileDialog(), nullptr);
}

// The custom dialog's checks of a name to save, without a window.
TEST(FrontDialogs, SavedNamesAreCheckedForLengthAndATrailingDot) {
  brask_test::ScratchDir dir("savename");
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  CRoFileDialog dlg(0);
  // With a default extension the same refusal stands in for the one the
  // system's dialog makes of a path longer than its buffer.
  CRoFileDialog withDefExt(0, ".dxf");
  const struct {
    size_t folder, name;
    const char* text;
    int number;
  } tooLong[] = {
      {200, 100, "ファイルのパス名が 長すぎます\nファイル名を 半角 %d 文字減らしてください", 41},
      {280, 20, "フォルダ名が長すぎます\nフォルダ名を  半角 %d 文字減らしてください", 27},
  };
  for (CRoFileDialog* d : {&dlg, &withDefExt})
    for (const auto& c : tooLong) {
      std::vector<CString> paths{CString((std::string(c.folder - 1, 'd') + "/" + std::string(c.name, 'n')).c_str())};
      headless.ClearBoxes();
      EXPECT_EQ(d->OnFileNameOK(paths), 1);
      char expected[256];
      std::snprintf(expected, sizeof(expected), Cp(c.text).c_str(), c.number);
      ASSERT_EQ(headless.Boxes().size(), 1u);
      EXPECT_EQ(headless.Boxes()[0].text, expected);
    }
  // A name that ends in a dot loses it.
  std::vector<CString> paths{CString(dir.Path("plan.").c_str())};
  EXPECT_EQ(dlg.OnFileNameOK(paths), 0);
  EXPECT_STREQ(paths[0], dir.Path("plan").c_str());
  brask::ui::Install(previous);
}

TEST(FrontDialogs, ExplorerCheckBoxValues) {
  CRoFileExplorer dlg(1);
  EXPECT_EQ(dlg.SetAdditionalCheckBox(1, 0, "b", 1), 1);
  EXPECT_EQ(dlg.GetAdditionalCheckBoxValue(1), 1);
  EXPECT_EQ(dlg.SetAdditionalCheckBox(-1, 0, nullptr, 0), 1);
  EXPECT_EQ(dlg.GetAdditionalCheckBoxValue(0), -1);
  EXPECT_EQ(dlg.GetAdditionalCheckBoxValue(1), -1);
  EXPECT_EQ(dlg.SetAdditionalCheckBox(2, 0, "c", 1), 0);
}

}  // namespace
