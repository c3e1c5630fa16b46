// Tests of ViewerOCXApp.cpp, OcxMainFrame.cpp, OcxMainFrameQt.cpp,
// OcxChildFrame.cpp, ViewerDoc.cpp and OcxView.cpp: the control module
// started in a test program, its frame inside a plain widget standing in for
// the control, drawings opened into it, drops, pseudo-maximised windows and
// closing without loss.
// Qt headers first: the Windows macros must never precede them.
#include <QDropEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ScriptedQtWindowSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BraskViewCtrl.h"
#include "DispatchClient.h"
#include "OcxChildFrame.h"
#include "OcxEventCommand.h"
#include "OcxMainFrame.h"
#include "OcxView.h"
#include "ProgramTexts.h"
#include "ViewerCommandProj.h"
#include "ViewerDoc.h"
#include "ViewerEXEView.h"
#include "ViewerOCXApp.h"
#include "command/RoCommandManager.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "command/RoCommandRuntime.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "settings/RoUserProperty.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "MarkupBox.h"
#include "SfcVersionConverter.h"
#include "command/RoApp.h"
#include "figure/RoConvItem.h"
#include "file/dialogs/RoFileBrowser.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winreg.h"
#include "ArchiveWriters.h"
#include "CommandTestKit.h"
#include "command/RoOverlapFrame.h"
#include "database/RoDtb.h"
#include "database/roDtbRecord.h"
#include "figure/RoConverter.h"
#include "Ostrel.h"
#include "base/roDValue.h"
#include "figure/RoFigManager.h"
#include "ui/uifiletype.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winsys.h"
#include "LineArcGrid.h"

namespace ocxcore_test {

namespace {
// The registry stand-in and the settings live in a folder of this run.
const bool kOcxCoreConfig = [] {
  brask_test::UseScratchConfigHome();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}();

std::string OcxReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string OcxCopySample(const std::string& folder, const std::string& name) {
  const std::string bytes = OcxReadAll(OSTREL_SAMPLE);
  const std::string path = folder + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string Sjis(const char* utf8) { return brask::Utf8ToCp932(utf8); }

}  // namespace

// The module object of the test: message boxes are scripted, and the
// applications of the build tree stay out so that every test starts alike.
class OcxTestApp : public CViewerOCXApp {
 public:
  brask_test::ScriptedQtWindowSystem* Ui() const { return static_cast<brask_test::ScriptedQtWindowSystem*>(m_pWindowSystem); }
  int LoadPlugins() override {
    UseControlFileFolder();
    return 1;
  }
  const CString& ModuleFolder() const { return m_strModuleFolder; }

 protected:
  brask::ui::QtWindowSystem* CreateWindowSystem() override { return new brask_test::ScriptedQtWindowSystem(); }
};

// A frame whose control answers 0 for the names listed.
class RefusingFrame : public COcxMainFrame {
 public:
  std::vector<std::string> refused;
  std::vector<std::string> asked;
  int AskDropFile(LPCSTR lpszPathName) override {
    asked.emplace_back(lpszPathName);
    for (const auto& name : refused)
      if (name == lpszPathName) return 0;
    return COcxMainFrame::AskDropFile(lpszPathName);
  }
};

class OcxCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    (void)kOcxCoreConfig;
    roDeleteCommandManager();
    COcxChildFrame::SetLastClosedMaximized(1);  // as at the module's start
    ASSERT_TRUE(scratch_.ok());
    folder_ = scratch_.path() + "/";
    app_ = std::make_unique<OcxTestApp>();
    ASSERT_TRUE(app_->InitInstance());
    host_ = std::make_unique<QWidget>();
    host_->resize(640, 480);
    host_->show();
    hostWnd_.m_hWnd = app_->GetWindowSystem()->Attach(host_.get());
    frame_ = std::make_unique<RefusingFrame>();
    ASSERT_TRUE(frame_->LoadFrame(128, WS_CHILD | WS_VISIBLE | FWS_ADDTOTITLE, &hostWnd_));
    app_->SetMainFrame(frame_.get());
    app_->InitApplicationsOnce();
    Pump();
  }
  void TearDown() override {
    if (frame_) {
      app_->Ui()->SetBoxAnswer(IDNO);
      frame_->OnClose();
      frame_.reset();
    }
    host_.reset();
    app_->ExitInstance();
    app_.reset();
    Pump();
    roDeleteCommandManager();
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  CViewerDoc* Open(const std::string& path) {
    auto* doc = dynamic_cast<CViewerDoc*>(app_->OpenDocumentFile(path.c_str()));
    Pump();
    return doc;
  }
  int DocumentCount() const { return app_->GetViewerDocTemplate()->GetDocumentCount(); }
  QRect Geometry(COcxChildFrame* child) const { return child->GetSubWindow()->geometry(); }
  QRect Viewport() const { return frame_->GetMdiArea()->viewport()->rect(); }

  brask_test::ScratchDir scratch_{"ostrel_files"};
  std::string folder_;
  std::unique_ptr<OcxTestApp> app_;
  std::unique_ptr<QWidget> host_;
  CWnd hostWnd_;
  std::unique_ptr<RefusingFrame> frame_;
};

// ---------------------------------------------------------------------------
// The module

using OcxModuleTest = OcxCoreTest;

TEST_F(OcxModuleTest, TemplateNamesTheControlsClasses) {
  ASSERT_EQ(app_->GetDocTemplateCount(), 1);
  COcxDocTemplate* pTemplate = app_->GetOcxDocTemplate();
  ASSERT_NE(pTemplate, nullptr);
  EXPECT_EQ(pTemplate->m_nIDResource, 129u);
  EXPECT_EQ(pTemplate->m_pFrameClass, RUNTIME_CLASS(COcxChildFrame));
  EXPECT_EQ(pTemplate->m_pViewClass, RUNTIME_CLASS(COcxView));
  CDocument* doc = pTemplate->CreateNewDocument();
  EXPECT_NE(dynamic_cast<CViewerDoc*>(doc), nullptr);
  pTemplate->RemoveDocument(doc);
  delete doc;
}

TEST_F(OcxModuleTest, ProgIDsShareTheProductName) {
  EXPECT_STREQ(CViewerOCXApp::GetControlProgID(), "DravelinOcx.DravelinOcxCtrl.1");
  EXPECT_STREQ(CViewerOCXApp::GetPropPageProgID(), "DravelinOcx.DravelinOcxPropPage.1");
  EXPECT_EQ(CBraskViewPropPage::GetCaption(), CString(Sjis("全般").c_str()));
}

TEST_F(OcxModuleTest, PluginsAreLookedForBesideTheControlFile) {
  const CString folder = app_->ModuleFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(::access((std::string(folder.GetString()) + "Ostrel.so").c_str(), F_OK), 0) << folder.GetString();
}

TEST_F(OcxModuleTest, StartUpWorksFromTheControlFilesFolder) {
  const std::string folder = app_->ModuleFolder().GetString();
  ASSERT_FALSE(folder.empty());
  char cwd[4096] = {};
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd) + "/", brask::OsPath(folder));
  // The control's folder leads "Path".
  char path[8192] = {};
  ASSERT_GT(::GetEnvironmentVariableA("Path", path, sizeof path), 0u);
  EXPECT_EQ(std::string(path).rfind(folder + ";", 0), 0u) << path;
}

TEST_F(OcxModuleTest, DrawingCommandsWorkThroughTheViewersProjection) {
  CRoCommandRuntime* runtime = roGetCommandManager()->GetRuntime("CCadsvYesNo");
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->GetProjRuntime(), RUNTIME_CLASS(CViewerCommandProj));
  std::unique_ptr<CRoCommand> cmd(roGetCommandManager()->CreateCommand(runtime));
  ASSERT_NE(cmd, nullptr);
  ASSERT_NE(cmd->GetCommandProj(), nullptr);
  EXPECT_TRUE(cmd->GetCommandProj()->IsKindOf(RUNTIME_CLASS(CViewerCommandProj)));
  EXPECT_EQ(COcxEventCommand::GetRuntime()->GetProjRuntime(), RUNTIME_CLASS(CViewerCommandProj));
}

TEST_F(OcxModuleTest, ActiveControlIsTheServedFramesControl) {
  // The frame stands in a plain widget: it serves, but has no control.
  EXPECT_EQ(roGetCommandManager()->GetActiveFrame(0), frame_.get());
  EXPECT_EQ(GetActiveViewCtrl(), nullptr);
  auto* fake = reinterpret_cast<CBraskViewCtrl*>(&hostWnd_);
  frame_->m_pCtrl = fake;
  EXPECT_EQ(GetActiveViewCtrl(), fake);
  frame_->m_pCtrl = nullptr;
}

TEST_F(OcxModuleTest, ExitWritesNoSettings) {
  CRoUserProperty* user = roGetUserProperty();
  user->SetModified(TRUE);
  Open(OcxCopySample(folder_, "kept.zpw"));
  app_->ExitInstance();
  // The settings stay unsaved and the drawing stays open: the host's other controls may hold work.
  EXPECT_TRUE(user->IsModified());
  EXPECT_EQ(DocumentCount(), 1);
  EXPECT_TRUE(app_->Ui()->Boxes().empty());
  user->SetModified(FALSE);
}

namespace {
// The default value of a key under HKEY_CLASSES_ROOT; "<none>" when the key is missing.
std::string OcxClassesText(const std::string& key) {
  HKEY h = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buffer[1024] = {};
  DWORD size = sizeof(buffer), type = 0;
  const LSTATUS rc = ::RegQueryValueExA(h, "", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  ::RegCloseKey(h);
  return rc == ERROR_SUCCESS ? std::string(buffer) : "<none>";
}

DWORD OcxSubKeyCount(const std::string& key) {
  HKEY h = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  DWORD count = 0;
  ::RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ::RegCloseKey(h);
  return count;
}
}  // namespace

TEST_F(OcxModuleTest, RegisteringTwiceKeepsOneSetOfKeysAndRemovalTakesThem) {
  const std::string progID = CViewerOCXApp::GetPropPageProgID().GetString();
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // A host registers through the control's own interface.
  ASSERT_EQ(ostrel_register_server(), int32_t(S_OK));
  const std::string clsid = OcxClassesText(progID + "\\CLSID");
  ASSERT_NE(clsid, "<none>");
  EXPECT_EQ(OcxClassesText("CLSID\\" + clsid), Sjis("Dravelin　 プロパティ ページ"));
  EXPECT_EQ(OcxSubKeyCount("CLSID\\" + clsid), 2u);
  const std::string server = OcxClassesText("CLSID\\" + clsid + "\\InprocServer32");
  EXPECT_EQ(server.substr(server.size() - 9), "Ostrel.so");
  // The control class, found through its ProgID, with its categories.
  const std::string ctrlProgID = CViewerOCXApp::GetControlProgID().GetString();
  const std::string ctrl = "CLSID\\" + OcxClassesText(ctrlProgID + "\\CLSID");
  EXPECT_EQ(OcxClassesText(ctrl), Sjis("Dravelin　 コントロール"));
  EXPECT_EQ(OcxClassesText(ctrl + "\\ProgID"), ctrlProgID);
  EXPECT_EQ(OcxClassesText(ctrl + "\\InprocServer32"), server);
  EXPECT_EQ(OcxClassesText(ctrl + "\\MiscStatus\\1"), std::to_string(0x30191));
  EXPECT_EQ(OcxClassesText(ctrl + "\\Version"), "1.0");
  EXPECT_EQ(OcxSubKeyCount(ctrl + "\\Implemented Categories"), 2u);

  EXPECT_EQ(ostrel_unregister_server(), int32_t(S_OK));
  EXPECT_EQ(OcxClassesText("CLSID\\" + clsid), "<none>");
  EXPECT_EQ(OcxClassesText(progID + "\\CLSID"), "<none>");
  EXPECT_EQ(OcxClassesText(ctrl), "<none>");
  EXPECT_EQ(OcxClassesText(ctrlProgID + "\\CLSID"), "<none>");
  EXPECT_EQ(DllUnregisterServer(), S_OK);  // nothing left to remove
}

// ---------------------------------------------------------------------------
// The frame inside the control's window

using OcxFrameTest = OcxCoreTest;

TEST_F(OcxFrameTest, FrameFillsTheControlsWindow) {
  QMainWindow* window = frame_->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), host_.get());
  EXPECT_FALSE(window->isWindow());
  EXPECT_EQ(window->size(), host_->size());
  EXPECT_TRUE(roGetCommandManager()->IsFrame(frame_.get()));
  EXPECT_EQ(app_->GetOcxMainFrame(), frame_.get());
  // No menu item ends the host.
  for (QAction* top : window->menuBar()->actions())
    if (top->menu() != nullptr)
      for (QAction* item : top->menu()->actions()) EXPECT_NE(brask::ui::QActionCommandID(item), UINT(ID_APP_EXIT));
  EXPECT_TRUE(frame_->OnCommand(ID_APP_EXIT));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(OcxFrameTest, HostWindowGoingFirstLeavesTheFrameSafeToClose) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "host.zpw"));
  ASSERT_NE(doc, nullptr);
  host_.reset();  // the host deletes its widget with the frame's windows inside
  Pump();
  EXPECT_EQ(frame_->GetWindow(), nullptr);
  EXPECT_TRUE(frame_->OnClose());
  frame_.reset();
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(OcxFrameTest, StatusPaneShowsTheActiveStoresRecordCount) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "count.zpw"));
  ASSERT_NE(doc, nullptr);
  frame_->OnIdleUpdateCmdUI();
  CRoDtbCtrl* stores = doc->GetFig()->GetDtbCtrl();
  CString expected;
  expected.Format("%d", stores->GetRecordCount(stores->GetActiveDtbNo()));
  EXPECT_EQ(frame_->GetPaneText(ID_OCX_PANE_COUNT), expected);
  frame_->SetPaneText(ID_OCX_PANE_1, "x");
  frame_->OnCommand(ID_OCX_CLOSE_TAB);
  Pump();
  frame_->OnIdleUpdateCmdUI();
  EXPECT_EQ(frame_->GetPaneText(ID_OCX_PANE_COUNT), CString(""));
  EXPECT_EQ(frame_->GetPaneText(ID_OCX_PANE_1), CString(""));
}

// An application hearing the status texts: the control's event application
// passes them to its host as OnAppOutputStatusString.
class StatusWitness : public CRoApp {
 public:
  StatusWitness() : CRoApp("StatusWitness", 0, 0) {}
  void OnOutputStatusString(LPCSTR lpszText, int nPane) override { heard.emplace_back(lpszText, nPane); }
  std::vector<std::pair<std::string, int>> heard;
};

// The command pane shows the running command's name and image; the name goes
// through the command manager, so the applications hear it for pane 4.
TEST_F(OcxFrameTest, TheCommandPaneShowsTheCommandAndTheApplicationsHearIt) {
  ASSERT_NE(Open(OcxCopySample(folder_, "pane.zpw")), nullptr);
  StatusWitness witness;
  CRoCommandRuntime runtime(RUNTIME_CLASS(command_test::CmdA), nullptr, 40992, 0, 0, Sjis("ファイル-確認\n確認").c_str(),
                            0, 0, nullptr, nullptr);
  CRoCommandManager* manager = roGetCommandManager();
  ASSERT_TRUE(manager->Launch(manager->CreateCommand(&runtime), 0));
  frame_->OnIdleUpdateCmdUI();
  EXPECT_EQ(frame_->GetPaneText(ID_OCX_PANE_COMMAND), CString(Sjis("確認").c_str()));
  EXPECT_EQ(witness.heard, (std::vector<std::pair<std::string, int>>{{Sjis("確認"), 4}}));
  EXPECT_FALSE(frame_->HasCommandPaneImage()) << "a command without an image";
  manager->TerminateAll();
  frame_->OnIdleUpdateCmdUI();
  EXPECT_EQ(frame_->GetPaneText(ID_OCX_PANE_COMMAND), CString(""));
  ASSERT_EQ(witness.heard.size(), 2u);
  EXPECT_EQ(witness.heard[1], (std::pair<std::string, int>{"", 4}));
  // A command with an image shows it.
  CRoCommandRuntime pictured(RUNTIME_CLASS(command_test::CmdA), nullptr, 40993, 0, 0, 1, 0, 0, nullptr, nullptr);
  pictured.m_hBitmap = ::CreateBitmap(16, 15, 1, 32, nullptr);
  frame_->SetCommandPaneImage(&pictured);
  EXPECT_TRUE(frame_->HasCommandPaneImage());
  frame_->SetCommandPaneImage(nullptr);
  EXPECT_FALSE(frame_->HasCommandPaneImage());
}

// An application hearing which drawing becomes the current one.
class ChangeWitness : public CRoApp {
 public:
  ChangeWitness() : CRoApp("ChangeWitness", 0, 0) {}
  int OnChangedDocument(CDocument* pDoc) override {
    changed.push_back(pDoc);
    return 1;
  }
  int OnActivateView(int bActivate, CWnd* pActivateView, CWnd*) override {
    if (bActivate) activated.push_back(pActivateView);
    return 1;
  }
  std::vector<CDocument*> changed;
  std::vector<CWnd*> activated;
};

// A frame activated with a change of document (as for dropped files)
// announces its active drawing again, though it is the current one already;
// its view is activated and takes the focus.
TEST_F(OcxFrameTest, ActivatingWithAChangeOfDocumentAnnouncesTheActiveDrawing) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "again.zpw"));
  ASSERT_NE(doc, nullptr);
  Pump();
  ChangeWitness witness;
  EXPECT_EQ(frame_->MakeActive(FALSE), 0) << "the frame is served already";
  EXPECT_TRUE(witness.changed.empty());
  EXPECT_EQ(frame_->MakeActive(TRUE), 1);
  ASSERT_EQ(witness.changed.size(), 1u);
  EXPECT_EQ(witness.changed[0], doc);
  CView* view = frame_->GetActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(witness.activated.empty());
  EXPECT_EQ(witness.activated.back(), view);
  EXPECT_EQ(::GetFocus(), view->GetSafeHwnd());
}

// The host's SetFocusToView: the control's frame becomes the application's
// main frame and the active view takes the focus back from another widget.
TEST_F(OcxFrameTest, SetFocusToViewGivesTheActiveViewTheFocus) {
  ASSERT_NE(Open(OcxCopySample(folder_, "focus.zpw")), nullptr);
  CView* view = frame_->GetActiveView();
  ASSERT_NE(view, nullptr);
  auto* other = new QLineEdit(host_.get());
  other->show();
  other->setFocus();
  Pump();
  ASSERT_NE(::GetFocus(), view->GetSafeHwnd());
  app_->SetMainFrame(nullptr);
  CBraskViewCtrl ctrl;
  ctrl.m_pMainFrame = frame_.get();
  testing_disp::DispClient c(ctrl.GetIDispatch(FALSE));
  c.Call("SetFocusToView", {});
  Pump();
  EXPECT_EQ(::GetFocus(), view->GetSafeHwnd());
  EXPECT_EQ(app_->m_pMainWnd, frame_.get());
  ctrl.m_pMainFrame = nullptr;
  delete other;
}

// Activating the frame makes the window that holds it the active one while
// the program has the active window, and raises nothing while it has none.
TEST_F(OcxFrameTest, ActivatingTheFrameMakesItsHostTheActiveWindowOfAnActiveProgram) {
  QWidget* top = frame_->GetWindow()->window();
  ASSERT_EQ(top, host_.get());
  auto other = std::make_unique<QWidget>();
  other->show();
  other->activateWindow();
  Pump();
  ASSERT_EQ(QApplication::activeWindow(), other.get());
  frame_->MakeActive(TRUE);
  Pump();
  EXPECT_EQ(QApplication::activeWindow(), top);
  other->activateWindow();
  Pump();
  other.reset();
  Pump();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  frame_->MakeActive(TRUE);
  Pump();
  EXPECT_EQ(QApplication::activeWindow(), nullptr) << "a program in the background stays there";
}

// A right click on the bars opens a menu of the bars and the customisation;
// away from the bars, or while the command manager refuses, nothing opens.
TEST_F(OcxFrameTest, TheBarsContextMenuListsTheBarsAndTheCustomisation) {
  auto* tools = frame_->GetWindow()->findChild<QToolBar*>(QStringLiteral("toolbar128"));
  ASSERT_NE(tools, nullptr);
  std::vector<QString> seen;
  int opened = 0;
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      ++opened;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) seen.push_back(action->text());
      menu->close();
    });
  };
  watch();
  frame_->ShowBarsContextMenu(tools->mapToGlobal(QPoint(2, 2)), tools);
  Pump();
  ASSERT_EQ(opened, 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), QString::fromUtf8("カスタマイズ..."));
  EXPECT_NE(std::find(seen.begin(), seen.end(), QString::fromUtf8("標準")), seen.end()) << "the standard toolbar";

  // Over a drawing window nothing opens.
  ASSERT_NE(Open(OcxCopySample(folder_, "bars.zpw")), nullptr);
  watch();
  ASSERT_NE(frame_->GetWindow()->centralWidget(), nullptr);
  frame_->ShowBarsContextMenu(QPoint(0, 0), frame_->GetWindow()->centralWidget());
  Pump();
  EXPECT_EQ(opened, 1);
}

TEST_F(OcxFrameTest, ToolbarResetChangesOnlyTheStandardToolbar) {
  // The frame's standard toolbar was reset as it was made: its open button carries the file list.
  auto* tools = frame_->GetWindow()->findChild<QToolBar*>(QStringLiteral("toolbar128"));
  ASSERT_NE(tools, nullptr);
  QAction* open = nullptr;
  for (QAction* action : tools->actions())
    if (action->data().toInt() == int(ID_OCX_FILE_OPEN)) open = action;
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open->menu(), nullptr);
  ASSERT_EQ(open->menu()->actions().size(), 1);
  EXPECT_EQ(open->menu()->actions()[0]->data().toInt(), int(ID_OCX_FILE_LIST));
  for (UINT other : {0u, 129u}) EXPECT_EQ(frame_->OnToolbarReset(other), 0);
  EXPECT_EQ(frame_->OnToolbarReset(128), 0);  // the button has its file list already
}

TEST_F(OcxFrameTest, WindowCommandsNeedAnActiveWindow) {
  struct Case {
    UINT id;
    int docs;
    BOOL enabled;
  };
  const Case cases[] = {
      {ID_OCX_CASCADE, 0, FALSE}, {ID_OCX_CLOSE_TAB, 0, FALSE}, {ID_OCX_CLOSE_TAB, 1, TRUE},
      {ID_OCX_CASCADE, 1, FALSE}, {ID_OCX_CLOSE_OTHERS, 1, FALSE}, {ID_OCX_CASCADE, 2, TRUE},
      {ID_OCX_CLOSE_ALL, 2, TRUE},
  };
  int opened = 0;
  for (const Case& c : cases) {
    while (opened < c.docs) Open(OcxCopySample(folder_, "w" + std::to_string(opened++) + ".zpw"));
    CCmdUI state;
    state.m_nID = c.id;
    EXPECT_TRUE(frame_->OnUpdateCommand(&state));
    EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id << " with " << c.docs;
  }
}

// ---------------------------------------------------------------------------
// Drawing passes of the control's views

// An application standing in for the panes: it names the record store a
// window's tab shows and notes what each overlay pass sees.
class TabPanesApp : public CRoApp {
 public:
  TabPanesApp() : CRoApp("CRoPellis", ROAPP_DRAW_INACTIVE, 0) {}
  int GetTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig) override { return (void)pFrame, (void)pFig, tab; }
  int SelectTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig, int nDtbNo, int bSelect) override {
    (void)pFrame, (void)pFig;
    selected.emplace_back(nDtbNo, bSelect);
    return 1;
  }
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override {
    (void)pWnd, (void)pDC;
    CRoFig* fig = roGetFigManager()->GetActive();
    passes.push_back({int(order), fig && fig->GetDtbCtrl() ? fig->GetDtbCtrl()->GetActiveDtbNo() : -9,
                      CRoView::GetTextDrawLimit()});
  }
  struct Pass {
    int order, store, textLimit;
  };
  int tab = -1;
  std::vector<std::pair<int, int>> selected;
  std::vector<Pass> passes;
};

using OcxDrawTest = OcxCoreTest;

TEST_F(OcxDrawTest, PaperAndMetafilesGetNoBackgroundAndTheTablesComeBack) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "paper.zpw"));
  ASSERT_NE(doc, nullptr);
  auto* view = dynamic_cast<COcxView*>(frame_->GetActiveOcxChild()->GetView());
  ASSERT_NE(view, nullptr);
  CRoFigInt* header = doc->GetFig()->GetFigInt();
  ColorInfo colours{};
  header->GetColorInfo(&colours);
  const int back = colours.systemPen[0].color;
  ASSERT_LE(back, 255);
  colours.palette[back] = RGB(0, 0, 128);
  header->SetColorInfo(&colours);
  doc->GetFig()->UpdateViewGdi(0xFFFFFFFF);
  struct Case {
    int technology;
    bool memory;
    COcxView::Target target;
    COLORREF corner;
  };
  const Case cases[] = {
      {DT_RASPRINTER, false, COcxView::kPrinter, RGB(255, 255, 255)},
      {DT_PLOTTER, false, COcxView::kPrinter, RGB(255, 255, 255)},
      // A device of the metafile technology answers as an enhanced metafile's DC.
      {DT_METAFILE, false, COcxView::kEnhMetafile, RGB(255, 255, 255)},
      {DT_RASDISPLAY, true, COcxView::kMemory, RGB(0, 0, 128)},
  };
  for (const Case& c : cases) {
    brask::GdiDeviceInfo info;
    info.technology = c.technology;
    info.width = 120;
    info.height = 90;
    HDC dc = c.memory ? brask::CreateMemoryDC(120, 90) : brask::CreateDeviceDC(info);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(view->ClassifyTarget(dc), c.target) << c.technology;
    view->OnDraw(dc);
    int w = 0, h = 0;
    const COLORREF* pixels = brask::GetDCPixels(dc, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[w + 1] & 0xFFFFFF, c.corner) << c.technology;
    ::DeleteDC(dc);
    // The drawing's colours are its own again.
    ColorInfo after{};
    header->GetColorInfo(&after);
    EXPECT_EQ(after.palette[back], RGB(0, 0, 128));
  }
}

TEST_F(OcxDrawTest, WindowDrawsTheStoreItsTabShowsThenTheActiveComesBack) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "tabs.zpw"));
  ASSERT_NE(doc, nullptr);
  CRoDtbCtrl* stores = doc->GetFig()->GetDtbCtrl();
  const int active = stores->GetActiveDtbNo();
  const int part = stores->Create("PART");
  ASSERT_GE(part, 0);
  ASSERT_NE(part, active);
  TabPanesApp panes;
  panes.tab = part;
  roGetCommandManager()->AddApp(&panes);
  auto* view = dynamic_cast<COcxView*>(frame_->GetActiveOcxChild()->GetView());
  const int limit = CRoView::GetTextDrawLimit();
  HDC dc = brask::CreateMemoryDC(120, 90);
  view->OnDraw(dc);
  ::DeleteDC(dc);
  roGetCommandManager()->RemoveApp(&panes);
  // The first overlay sees the tab's store as the active one and no text limit on a memory image;
  // the last one comes after everything.
  ASSERT_GE(panes.passes.size(), 2u);
  EXPECT_EQ(panes.passes.front().order, 0);
  EXPECT_EQ(panes.passes.front().store, part);
  EXPECT_EQ(panes.passes.front().textLimit, 0);
  EXPECT_EQ(panes.passes.back().order, 1);
  ASSERT_EQ(panes.selected.size(), 1u);
  EXPECT_EQ(panes.selected[0], std::make_pair(part, 0));
  EXPECT_EQ(stores->GetActiveDtbNo(), active);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), limit);
}

TEST_F(OcxDrawTest, WindowsShowTheirFileTypesIcon) {
  Open(OcxCopySample(folder_, "icon.zpw"));
  COcxChildFrame* child = frame_->GetActiveOcxChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetSmallIcon(), brask::ui::FileTypeIconIndex(".zpw"));
  EXPECT_FALSE(child->GetSubWindow()->windowIcon().isNull());
}

TEST_F(OcxDrawTest, PressOnAnInactiveDrawingOnlyActivatesItsWindow) {
  Open(OcxCopySample(folder_, "h1.zpw"));
  Open(OcxCopySample(folder_, "h2.zpw"));
  frame_->OnCommand(ID_OCX_TILE_VERT);
  Pump();
  COcxChildFrame* first = frame_->GetOcxChild(0);
  auto* view = dynamic_cast<COcxView*>(first->GetView());
  ASSERT_NE(frame_->GetActiveOcxChild(), first);
  EXPECT_EQ(view->OnNcHitTest(1), 18);
  // A running command would take a press as a point: over the inactive drawing it sees none.
  CRoCommandRuntime runtime(RUNTIME_CLASS(command_test::CmdA), nullptr, 40990, 0, 0, "press", 0, 0, nullptr, nullptr);
  ASSERT_TRUE(roGetCommandManager()->Launch(roGetCommandManager()->CreateCommand(&runtime), 0));
  command_test::Events().clear();
  QWidget* widget = view->GetWidget();
  const QPoint at(10, 10);
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  Pump();
  for (const std::string& event : command_test::Events()) {
    EXPECT_EQ(event.find("LDown"), std::string::npos) << event;
    EXPECT_EQ(event.find("Move"), std::string::npos) << event;
  }
  EXPECT_EQ(frame_->GetActiveOcxChild(), first);
  EXPECT_EQ(view->OnNcHitTest(1), 1);
  // Now the drawing is active: the next press is the command's.
  QApplication::sendEvent(widget, &move);
  QApplication::sendEvent(widget, &press);
  bool pressed = false;
  for (const std::string& event : command_test::Events()) pressed = pressed || event.find("LDown") != std::string::npos;
  EXPECT_TRUE(pressed);
  roGetCommandManager()->TerminateAll();
}

// ---------------------------------------------------------------------------
// The window menu

class OcxWindowMenuTest : public OcxCoreTest {
 protected:
  QMenu* WindowMenu() const {
    for (QAction* top : frame_->GetWindow()->menuBar()->actions())
      if (top->menu() != nullptr && top->text() == QString::fromUtf8("ウィンドウ(&W)")) return top->menu();
    return nullptr;
  }
  // Opens the menu as the menu bar does: it is filled and updated first.
  QMenu* OpenWindowMenu() const {
    QMenu* menu = WindowMenu();
    if (menu != nullptr) emit menu->aboutToShow();
    return menu;
  }
  static QAction* Item(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
      if (brask::ui::QActionCommandID(action) == id) return action;
    return nullptr;
  }
  void Trigger(QMenu* menu, UINT id) {
    QAction* action = Item(menu, id);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
    Pump();
  }
  int Groups() const { return frame_->GetTabGroupCount(); }
};

TEST_F(OcxWindowMenuTest, MenuListsTheWindowCommandsAndTheWindows) {
  const QList<QAction*> tops = frame_->GetWindow()->menuBar()->actions();
  ASSERT_GE(tops.size(), 3);
  EXPECT_EQ(tops[tops.size() - 2]->menu(), WindowMenu()) << "the window menu stands before the help menu";
  Open(OcxCopySample(folder_, "m1.zpw"));
  Open(OcxCopySample(folder_, "m2.zpw"));
  QMenu* menu = OpenWindowMenu();
  ASSERT_NE(menu, nullptr);
  for (UINT id : {58965u, 58961u, 58962u, 58963u, 57652u, 58960u, 58908u, 58909u, 58910u, 58912u, 58914u, 58915u,
                  58920u, 58921u, 58923u, 58964u, 58966u})
    EXPECT_NE(Item(menu, id), nullptr) << id;
  // The drawing windows, numbered, the active one ticked.
  QAction* first = Item(menu, ID_OCX_FIRST_MDICHILD);
  QAction* second = Item(menu, ID_OCX_FIRST_MDICHILD + 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Item(menu, ID_OCX_FIRST_MDICHILD + 2), nullptr);
  EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
  EXPECT_TRUE(first->text().contains(QStringLiteral("m1")));
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked());
  // Choosing a window activates it.
  Trigger(menu, ID_OCX_FIRST_MDICHILD);
  EXPECT_EQ(frame_->GetActiveOcxChild(), frame_->GetOcxChild(0));
  // A new window shows the active drawing once more.
  CViewerDoc* doc = frame_->GetActiveDocument();
  Trigger(OpenWindowMenu(), ID_OCX_NEW_WINDOW);
  EXPECT_EQ(frame_->GetChildCount(), 3);
  EXPECT_EQ(frame_->GetActiveDocument(), doc);
  EXPECT_EQ(doc->GetViewCount(), 2);
  EXPECT_EQ(DocumentCount(), 2);
}

TEST_F(OcxWindowMenuTest, ItemsUnderThePointerShowTheirPrompts) {
  Open(OcxCopySample(folder_, "prompt.zpw"));
  QMenu* menu = OpenWindowMenu();
  ASSERT_NE(menu, nullptr);
  QStatusBar* status = frame_->GetWindow()->statusBar();
  struct Case {
    UINT id;
    const char* prompt;
  };
  const Case cases[] = {
      {ID_OCX_CASCADE, "ウィンドウを重ねて表示します"},
      {ID_OCX_MDI_NEW_VERT_GROUP, "作業中のウィンドウで新しい垂直タブ グループを作ります"},
      {ID_OCX_FIRST_MDICHILD, "このウィンドウをアクティブにします"},
      {ID_OCX_WINDOWS_DIALOG, "開いているウィンドウの一覧を表示します"},
  };
  for (const Case& c : cases) {
    QAction* action = Item(menu, c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.prompt)) << c.id;
    action->showStatusText(frame_->GetWindow());  // as the menu does for the item under the pointer
    EXPECT_EQ(status->currentMessage(), QString::fromUtf8(c.prompt)) << c.id;
    EXPECT_EQ(frame_->GetMessageString(c.id), CString(Sjis(c.prompt).c_str()));
  }
  // A command's own status text comes first; closing the menu shows the idle text.
  emit menu->aboutToHide();
  EXPECT_EQ(status->currentMessage(), brask::ui::QtString(dravelin::TextStatusReady()));
}

// A command's status prompt is the first string of its runtime (line 0, its
// menu path), not the name of line 1.
TEST_F(OcxWindowMenuTest, ACommandsPromptIsItsFirstString) {
  CRoCommandRuntime runtime(RUNTIME_CLASS(command_test::CmdA), nullptr, 40991, 0, 0,
                            Sjis("ファイル-確認の印刷\n確認の印刷").c_str(), 0, 0, nullptr, nullptr);
  CRoCommandManager* manager = roGetCommandManager();
  manager->InitCommand(0, brask::ModuleFromAddress(reinterpret_cast<const void*>(&OcxCopySample)), nullptr, nullptr);
  ASSERT_EQ(manager->GetRuntime(40991), &runtime);
  EXPECT_EQ(frame_->GetMessageString(40991), CString(Sjis("ファイル-確認の印刷").c_str()));
  manager->RemoveCommand(&runtime);
}

TEST_F(OcxWindowMenuTest, TabGroupsSplitAndJoinTheWindows) {
  for (const char* name : {"g1.zpw", "g2.zpw", "g3.zpw"}) Open(OcxCopySample(folder_, name));
  COcxChildFrame* third = frame_->GetActiveOcxChild();
  // Without tabs there are no groups to make.
  QMenu* menu = OpenWindowMenu();
  EXPECT_FALSE(Item(menu, ID_OCX_MDI_NEW_VERT_GROUP)->isEnabled());
  EXPECT_TRUE(Item(menu, ID_OCX_TILE)->isEnabled());
  Trigger(menu, ID_OCX_MDI_TABS_SHOW);
  ASSERT_TRUE(frame_->IsTabbedGroups());
  menu = OpenWindowMenu();
  // Tabbed windows are not tiled; one group has no neighbour to move to.
  EXPECT_FALSE(Item(menu, ID_OCX_TILE)->isEnabled());
  EXPECT_FALSE(Item(menu, ID_OCX_MDI_MOVE_PREV_GROUP)->isEnabled());
  EXPECT_FALSE(Item(menu, ID_OCX_MDI_MOVE_NEXT_GROUP)->isEnabled());
  EXPECT_EQ(frame_->GetAllowedGroupCommands(), 0x3u);

  Trigger(menu, ID_OCX_MDI_NEW_VERT_GROUP);
  ASSERT_EQ(Groups(), 2);
  EXPECT_EQ(frame_->GetTabGroup(third), 1);
  EXPECT_EQ(frame_->GetActiveOcxChild(), third);
  // Vertical groups stand side by side, each window in its group's half.
  const int half = Viewport().width() / 2;
  EXPECT_LE(Geometry(frame_->GetOcxChild(0)).right(), half + 1);
  EXPECT_GE(Geometry(third).left(), half - 1);
  // Alone in its group the window can only go back; groups keep their direction.
  EXPECT_EQ(frame_->GetAllowedGroupCommands(), 0x4u);
  frame_->ActivateChild(frame_->GetOcxChild(0));
  Pump();
  EXPECT_EQ(frame_->GetAllowedGroupCommands(), 0x1u | 0x8u);
  // A window moved to the next group leaves one behind.
  Trigger(OpenWindowMenu(), ID_OCX_MDI_MOVE_NEXT_GROUP);
  EXPECT_EQ(frame_->GetTabGroup(frame_->GetOcxChild(0)), 1);
  EXPECT_EQ(Groups(), 2);
  // A new window joins the active window's group.
  Open(OcxCopySample(folder_, "g4.zpw"));
  EXPECT_EQ(frame_->GetTabGroup(frame_->GetActiveOcxChild()), 1);
  // The last window of a group going back ends the split.
  frame_->ActivateChild(frame_->GetOcxChild(1));
  Pump();
  ASSERT_EQ(frame_->GetTabGroup(frame_->GetOcxChild(1)), 0);
  Trigger(OpenWindowMenu(), ID_OCX_MDI_MOVE_NEXT_GROUP);
  EXPECT_EQ(Groups(), 1);
  EXPECT_EQ(frame_->GetMdiArea()->viewMode(), QMdiArea::TabbedView);
}

TEST_F(OcxWindowMenuTest, GroupsFollowClosedWindowsAndHiddenTabs) {
  for (const char* name : {"c1.zpw", "c2.zpw"}) Open(OcxCopySample(folder_, name));
  frame_->OnCommand(ID_OCX_MDI_TABS_SHOW);
  frame_->OnCommand(ID_OCX_MDI_NEW_HORZ_GROUP);
  ASSERT_EQ(Groups(), 2);
  // Horizontal groups stand one above the other.
  EXPECT_GE(Geometry(frame_->GetOcxChild(1)).top(), Viewport().height() / 2 - 1);
  frame_->OnCommand(ID_OCX_CLOSE_TAB);
  Pump();
  EXPECT_EQ(frame_->GetChildCount(), 1);
  EXPECT_EQ(Groups(), 1);
  Open(OcxCopySample(folder_, "c3.zpw"));
  frame_->OnCommand(ID_OCX_MDI_NEW_HORZ_GROUP);
  ASSERT_EQ(Groups(), 2);
  frame_->OnCommand(ID_OCX_MDI_TABS_SHOW);  // hidden tabs: one group again
  EXPECT_EQ(Groups(), 1);
  EXPECT_FALSE(frame_->IsTabbedGroups());
  EXPECT_EQ(frame_->GetAllowedGroupCommands(), 0u);
}

TEST_F(OcxWindowMenuTest, StoreTabBarsFollowTheActiveWindow) {
  for (const char* name : {"s1.zpw", "s2.zpw"}) Open(OcxCopySample(folder_, name));
  // The panes' record-store tab bar in each window (a stand-in: the panes are not loaded here).
  std::vector<QWidget*> bars;
  for (int i = 0; i < frame_->GetChildCount(); ++i) {
    auto* bar = new QWidget(frame_->GetOcxChild(i)->GetSubWindow()->widget());
    bar->setObjectName(QStringLiteral("CChildFrameBar"));
    bar->setVisible(i == 0);
    bars.push_back(bar);
  }
  frame_->ActivateChild(frame_->GetOcxChild(1));
  Pump();
  QMenu* menu = OpenWindowMenu();
  EXPECT_FALSE(Item(menu, ID_OCX_DTB_TABS_SHOW)->isChecked());
  // The active window's bar was hidden: every window's shows now.
  Trigger(menu, ID_OCX_DTB_TABS_SHOW);
  for (QWidget* bar : bars) EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(Item(OpenWindowMenu(), ID_OCX_DTB_TABS_SHOW)->isChecked());
  frame_->OnCommand(ID_OCX_DTB_TABS_SHOW);
  for (QWidget* bar : bars) EXPECT_TRUE(bar->isHidden());

  // The control's "DBTAB" bar: checked on the first window that has one,
  // shown and hidden in every window.
  CBraskViewCtrl ctrl;
  ctrl.m_pMainFrame = frame_.get();
  testing_disp::DispClient c(ctrl.GetIDispatch(FALSE));
  using testing_disp::Var;
  bars[0]->setVisible(true);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("DBTAB"), Var("Check")}).Long(), 1) << "the first window's, not the active one's";
  EXPECT_EQ(c.Call("ShowControlBar", {Var("dbtab"), Var("Hide")}).Long(), 1);
  for (QWidget* bar : bars) EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(c.Call("ShowControlBar", {Var("DBTAB"), Var("Test")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("DBTAB"), Var("Show")}).Long(), 1);
  for (QWidget* bar : bars) EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(c.Call("ShowControlBar", {Var("DBTAB"), Var("Other")}).Long(), 1);
  for (QWidget* bar : bars) delete bar;
  EXPECT_EQ(c.Call("ShowControlBar", {Var("DBTAB"), Var("Check")}).Long(), 1) << "no window has the bar";
  ctrl.m_pMainFrame = nullptr;
}

TEST_F(OcxWindowMenuTest, WindowsDialogActivatesAndClosesTheChosenWindows) {
  for (const char* name : {"d1.zpw", "d2.zpw", "d3.zpw"}) Open(OcxCopySample(folder_, name));
  COcxChildFrame* first = frame_->GetOcxChild(0);
  // Close the second window, then activate the first.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("windows"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->item(2)->isSelected());  // the active window
    EXPECT_TRUE(list->item(1)->text().contains(QStringLiteral("d2")));
    list->clearSelection();
    list->item(1)->setSelected(true);
    dialog->findChild<QPushButton*>(QStringLiteral("closeWindows"))->click();
    ASSERT_EQ(list->count(), 2);
    list->clearSelection();
    list->item(0)->setSelected(true);
    dialog->findChild<QPushButton*>(QStringLiteral("activate"))->click();
  });
  frame_->OnCommand(ID_OCX_WINDOWS_DIALOG);
  Pump();
  EXPECT_EQ(frame_->GetChildCount(), 2);
  EXPECT_EQ(DocumentCount(), 2);
  EXPECT_EQ(frame_->GetActiveOcxChild(), first);
}

// ---------------------------------------------------------------------------
// Opening drawings

using OcxOpenTest = OcxCoreTest;

TEST_F(OcxOpenTest, SampleOpensIntoOneWindowWithAView) {
  const std::string path = OcxCopySample(folder_, "sample.zpw");
  CViewerDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetFig(), nullptr);
  EXPECT_STREQ(doc->GetPathName(), path.c_str());
  EXPECT_STREQ(doc->GetTitle(), "sample.zpw");
  EXPECT_GT(doc->GetFig()->GetDtbCtrl()->GetRecordCount(doc->GetFig()->GetDtbCtrl()->GetActiveDtbNo()), 0);
  ASSERT_EQ(frame_->GetChildCount(), 1);
  EXPECT_NE(frame_->GetOcxChild(0), nullptr);
  EXPECT_NE(dynamic_cast<COcxView*>(frame_->GetChild(0)->GetView()), nullptr);
  EXPECT_EQ(frame_->GetActiveDocument(), doc);
  EXPECT_EQ(roGetCommandManager()->GetCurrentDocument(), doc);
}

// A control without a frame draws its document's drawing over the bounds and
// leaves the drawing's colours and display flags as they were.
TEST_F(OcxOpenTest, WithoutAFrameTheDocumentsDrawingIsPreviewed) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "sample.zpw"));
  ASSERT_NE(doc, nullptr);
  CRoFigInt* figInt = doc->GetFig()->GetFigInt();
  ColorInfo colours{};
  figInt->GetColorInfo(&colours);
  DrawInfo shown{};
  figInt->GetDrawInfo(&shown);
  const int textLimit = CRoView::GetTextDrawLimit();
  CBraskViewCtrl ctrl;
  ctrl.m_pDocument = doc;
  struct Case {
    DWORD options;
    bool mono;
  };
  for (const Case c : {Case{0, false}, Case{kOcxOptPreviewMono, true}, Case{kOcxOptPreviewFlag8, false}}) {
    ctrl.m_dwControlOptions = c.options;
    HDC mem = brask::CreateMemoryDC(160, 120);
    CDC dc(mem);
    const CRect bounds(0, 0, 160, 120);
    ctrl.OnDraw(&dc, bounds, bounds);
    int drawn = 0, coloured = 0;
    const COLORREF back = GetPixel(mem, 0, 0);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        const COLORREF p = GetPixel(mem, x, y);
        drawn += p != back ? 1 : 0;
        coloured += p != 0 && p != 0xFFFFFF ? 1 : 0;
      }
    EXPECT_GT(drawn, 100) << c.options << ": the drawing's lines and texts";
    EXPECT_NE(back, COLORREF(0xFF0000)) << c.options << ": not the placeholder";
    if (c.mono) EXPECT_EQ(coloured, 0) << "black on white";
    DeleteDC(mem);
    ColorInfo after{};
    figInt->GetColorInfo(&after);
    EXPECT_EQ(std::memcmp(&after, &colours, sizeof colours), 0) << c.options;
    DrawInfo flagsAfter{};
    figInt->GetDrawInfo(&flagsAfter);
    EXPECT_EQ(flagsAfter.flags, shown.flags) << c.options;
    EXPECT_EQ(CRoView::GetTextDrawLimit(), textLimit) << c.options;
  }
  ctrl.m_pDocument = nullptr;
}

// A control keeps the document it opened last, not owning it: once that
// document closes the control draws its placeholder, not freed memory.
TEST_F(OcxOpenTest, AClosedDocumentIsNoLongerTheControlsOwn) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "closed.zpw"));
  ASSERT_NE(doc, nullptr);
  CBraskViewCtrl ctrl, other;
  ctrl.m_pDocument = doc;
  doc->CloseDocument();
  Pump();
  EXPECT_EQ(ctrl.m_pDocument, nullptr);
  EXPECT_EQ(ctrl.GetDocument(), nullptr);
  EXPECT_EQ(other.m_pDocument, nullptr);
  HDC mem = brask::CreateMemoryDC(40, 30);
  CDC dc(mem);
  const CRect bounds(0, 0, 40, 30);
  ctrl.OnDraw(&dc, bounds, bounds);
  EXPECT_EQ(GetPixel(mem, 0, 0), COLORREF(0xFF0000)) << "the placeholder's frame";
  DeleteDC(mem);
}

// A preview that covers the frame while it runs.
class CoveringPreview : public CRoOverlapFrame {
 public:
  CoveringPreview() { m_bDeleteOnClose = 0; }
  int OnCreateOverlap(CFrameWnd* pFrame) override { return (void)pFrame, 1; }
  void OnCloseOverlap(CFrameWnd* pFrame) override { (void)pFrame; }
};

TEST_F(OcxOpenTest, NothingOpensWhileAPrintPreviewRuns) {
  const std::string path = OcxCopySample(folder_, "preview.zpw");
  CoveringPreview preview;
  ASSERT_EQ(preview.DoCreate(), 1);
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(app_->OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(DocumentCount(), 0);
  preview.DoExit();
  EXPECT_NE(Open(path), nullptr);
}

// A converter of the layout-splitting kind: its drawings hold a model store
// and two layouts besides the standard store.
class CRoDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfConv)

 public:
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
  int IsLoadEnable(const char* lpszPath, int) const override {
    const std::string path = lpszPath != nullptr ? lpszPath : "";
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".dxf") == 0 ? 1 : 0;
  }
  int DoLoad(const char* lpszPath, CRoFig* pFig, CRoSyncUI*, LoadMode) override {
    for (const char* store : {DTBCTRL_STANDARD_NAME, "adPS::*MODEL_SPACE", "adPS::Layout1", "adPS::Layout2"})
      AddLine(pFig, store);
    CRoExtraData multi;
    multi.SetName("[Multi DTB Figure]");
    multi.SetSize(1);
    static_cast<BYTE*>(multi.GetBasePtr())[0] = 1;
    pFig->GetExtraDataCtrl()->Add(multi);
    pFig->SetConverter(this);
    pFig->SetPathName(lpszPath);
    return 1;
  }

 private:
  static void AddLine(CRoFig* fig, const char* store) { brask_testing::AddLineToStore(fig, store, 0, 0, 10, 10); }
};
IMPLEMENT_DYNAMIC(CRoDxfConv, CRoConverter)

TEST_F(OcxOpenTest, DrawingWithLayoutsOpensOneDocumentPerLayout) {
  const std::string path = folder_ + "plan.dxf";
  std::ofstream(path) << "0\nEOF\n";
  CRoDxfConv dxf;
  roGetFigManager()->RegisterConverter(&dxf);
  CViewerDoc* first = Open(path);
  ASSERT_NE(first, nullptr);
  // The drawing itself and one document for each layout, each in its window.
  ASSERT_EQ(DocumentCount(), 3);
  EXPECT_EQ(frame_->GetChildCount(), 3);
  EXPECT_EQ(first->GetPathName(), CString(path.c_str()));
  std::vector<std::string> titles;
  for (int i = 0; i < DocumentCount(); ++i)
    titles.emplace_back(app_->GetViewerDocTemplate()->GetDocument(i)->GetTitle().GetString());
  // Each title names the file and its drawing's name.
  EXPECT_NE(titles[1].find("plan.dxf"), std::string::npos) << titles[1];
  EXPECT_NE(titles[1].find("Layout1"), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find("Layout2"), std::string::npos) << titles[2];
  // Opened again: the open drawing comes forward, nothing more is loaded.
  EXPECT_EQ(Open(path), first);
  EXPECT_EQ(DocumentCount(), 3);
  frame_->OnCommand(ID_OCX_CLOSE_ALL);
  Pump();
  roGetFigManager()->UnregisterConverter(&dxf);
}

// Names of files differ by case: a path in other case is another drawing, and
// a second open of one path (in any spelling) activates its document.
TEST_F(OcxOpenTest, APathInOtherCaseIsAnotherDrawing) {
  const std::string a = OcxCopySample(folder_, "Same.zpw");
  const std::string b = OcxCopySample(folder_, "other.zpw");
  const std::string upper = OcxCopySample(folder_, "SAME.ZPW");
  CViewerDoc* first = Open(a);
  Open(b);
  ASSERT_EQ(frame_->GetActiveDocument() != first, true);
  CViewerDoc* third = Open(upper);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(DocumentCount(), 3);
  std::string again = a;
  again.replace(again.size() - 8, 8, "./Same.zpw");
  EXPECT_EQ(Open(again), first);
  EXPECT_EQ(DocumentCount(), 3);
  EXPECT_EQ(frame_->GetActiveDocument(), first);
}

TEST_F(OcxOpenTest, AMemberThatIsAnArchiveOffersItsOwnMembers) {
  const std::string inner = brask_test::WriteStoredZip({{"x.zpw", OcxReadAll(OSTREL_SAMPLE)}});
  const std::string outer = folder_ + "outer.zip";
  std::ofstream(outer, std::ios::binary) << brask_test::WriteStoredZip({{"inner.zip", inner}});
  // Chooses every member once the member dialog shows.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr) return;
    timer->stop();
    timer->deleteLater();
    dlg->findChild<QTreeWidget*>("members")->selectAll();
    dlg->accept();
  });
  timer->start(10);
  CViewerDoc* doc = Open(outer + "|inner.zip");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(doc->GetFig()->GetPathName()), outer + "|inner.zip");
  EXPECT_EQ(doc->GetFig()->IsReadOnly(), 1);
  EXPECT_GT(doc->GetFig()->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME)->GetRecordCount(), 0);
}

namespace {
// Runs the action on the modal dialog of that object name once it shows.
void WhenDialog(const char* objectName, std::function<void(QDialog*)> action) {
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
}  // namespace

// File open and save-as of the control offer the system settings' folders
// and start with the filter last chosen in an accepted dialog of their kind.
TEST_F(OcxOpenTest, TheFileDialogsOfferTheSystemFoldersAndRememberTheFilter) {
  CRoUserProperty* user = roGetUserProperty();
  const int type = user->GetFileSelectType();
  CRoSystemEnv* env = roGetSystemEnv();
  const CRoMultiFolder savedData = env->m_dataFolder, savedSymbols = env->m_symbolFolder,
                       savedPatterns = env->m_patternFolder;
  env->m_dataFolder.RemoveAll();
  env->m_dataFolder.SetFolder(-1, "Plans", folder_.c_str(), 0);
  env->m_symbolFolder.RemoveAll();
  env->m_patternFolder.RemoveAll();
  OcxCopySample(folder_, "one.zpw");

  // The shell browser lists the folders.
  user->SetFileSelectType(1);
  std::vector<std::string> entries;
  std::string shown;
  WhenDialog("IDD_ROSHELLBROWSER", [&](QDialog* d) {
    if (auto* folders = d->findChild<QComboBox*>("10001")) {
      shown = folders->currentText().toStdString();
      for (int i = 0; i < folders->count(); ++i) entries.push_back(folders->itemText(i).toStdString());
    }
    // A picture of the dialog, when BRASK_SHOT_DIR names a folder for it.
    if (const char* dir = std::getenv("BRASK_SHOT_DIR"))
      EXPECT_TRUE(d->grab().save(QString::fromUtf8(dir) + "/control_file_open_folder_list.png"));
    d->reject();
  });
  EXPECT_EQ(frame_->OnFileOpen(), 0);
  EXPECT_EQ(entries, (std::vector<std::string>{"Plans  -  " + folder_}));
  EXPECT_EQ(shown, "Plans  -  " + folder_) << "it starts in the first listed folder";

  // The classic dialog: the second filter chosen with OK is the next one's.
  user->SetFileSelectType(0);
  auto choose = [&](int filter, const char* name) {
    WhenDialog("CRoFileDialog", [&, filter, name](QDialog* d) {
      auto* files = d->findChild<QFileDialog*>("fileDialog");
      files->setDirectory(QString::fromStdString(folder_));
      const QString chosen = files->nameFilters().value(filter);
      files->selectNameFilter(chosen);
      emit files->filterSelected(chosen);  // as the user's choice does
      files->findChild<QLineEdit*>("fileNameEdit")->setText(name);
      static_cast<QDialog*>(files)->accept();
    });
  };
  // What the next classic dialog starts with; it is then cancelled.
  struct Shown {
    int filter = -1;
    std::string folder;
  };
  auto look = [](Shown* out) {
    WhenDialog("CRoFileDialog", [out](QDialog* d) {
      auto* files = d->findChild<QFileDialog*>("fileDialog");
      out->filter = int(files->nameFilters().indexOf(files->selectedNameFilter()));
      out->folder = files->directory().absolutePath().toStdString() + "/";
      files->reject();
    });
  };
  choose(1, "one.zpw");
  EXPECT_EQ(frame_->OnFileOpen(), 1);
  Pump();
  EXPECT_EQ(COcxMainFrame::LastOpenFilterIndex(), 2);
  Shown open;
  look(&open);
  EXPECT_EQ(frame_->OnFileOpen(), 0);
  EXPECT_EQ(COcxMainFrame::LastOpenFilterIndex(), 2) << "a cancelled dialog keeps it";

  CViewerDoc* doc = dynamic_cast<CViewerDoc*>(frame_->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  // The save offers the one format of the drawing.
  CViewerDoc::LastSaveFilterIndex() = 0;
  choose(0, "two.zpw");
  EXPECT_TRUE(doc->OnFileSaveAs());
  Pump();
  EXPECT_EQ(CViewerDoc::LastSaveFilterIndex(), 1);
  Shown save;
  look(&save);
  EXPECT_FALSE(doc->OnFileSaveAs());
  EXPECT_EQ(save.folder, folder_) << "the drawing's own folder";

  // An untitled drawing with no folder list starts in the system folder.
  env->m_dataFolder.RemoveAll();
  const CString savedSystem = env->GetSystemFolder();
  std::filesystem::create_directories(folder_ + "system");
  env->SetSystemFolder((folder_ + "system").c_str());
  CViewerDoc* untitled = dynamic_cast<CViewerDoc*>(app_->OpenDocumentFile(nullptr));
  ASSERT_NE(untitled, nullptr);
  Pump();
  Shown fresh;
  look(&fresh);
  EXPECT_FALSE(untitled->OnFileSaveAs());
  EXPECT_EQ(fresh.folder, folder_ + "system/");
  env->SetSystemFolder(savedSystem);

  env->m_dataFolder = savedData;
  env->m_symbolFolder = savedSymbols;
  env->m_patternFolder = savedPatterns;
  user->SetFileSelectType(type);
}

// A save while another record store is active writes the file and leaves the
// document under its name; with the standard store active the name follows.
TEST_F(OcxOpenTest, TheNameFollowsASaveOnlyWithTheStandardStoreActive) {
  const std::string own = OcxCopySample(folder_, "stores.zpw");
  CViewerDoc* doc = Open(own);
  ASSERT_NE(doc, nullptr);
  CRoDtbCtrl* stores = doc->GetFig()->GetDtbCtrl();
  const int standard = stores->GetActiveDtbNo();
  const int other = stores->Create("PLAN B");
  ASSERT_GE(other, 0);
  ASSERT_TRUE(stores->SetActiveDtbNo(other));
  const std::string copy = folder_ + "copy.zpw";
  EXPECT_TRUE(doc->OnSaveDocument(copy.c_str()));
  EXPECT_FALSE(OcxReadAll(copy).empty());
  EXPECT_STREQ(doc->GetPathName(), own.c_str());
  ASSERT_TRUE(stores->SetActiveDtbNo(standard));
  const std::string renamed = folder_ + "renamed.zpw";
  EXPECT_TRUE(doc->OnSaveDocument(renamed.c_str()));
  EXPECT_STREQ(doc->GetPathName(), renamed.c_str());
}

// Closing a document shown in three windows closes every window and the
// document with them.
TEST_F(OcxOpenTest, ClosingADocumentOfThreeWindowsClosesThemAll) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "three.zpw"));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(frame_->CreateOcxChild(doc), nullptr);
  ASSERT_NE(frame_->CreateOcxChild(doc), nullptr);
  Pump();
  ASSERT_EQ(frame_->GetChildCount(), 3);
  doc->CloseDocument();
  Pump();
  EXPECT_EQ(frame_->GetChildCount(), 0);
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(OcxOpenTest, MissingFileOpensNothing) {
  EXPECT_EQ(Open(folder_ + "absent.zpw"), nullptr);
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_EQ(frame_->GetChildCount(), 0);
}

TEST_F(OcxOpenTest, NullPathGivesAnEmptyUntitledDrawing) {
  CViewerDoc* doc = dynamic_cast<CViewerDoc*>(app_->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(doc->GetPathName(), "");
  EXPECT_EQ(std::string(doc->GetTitle()).rfind(Sjis("無題 "), 0), 0u) << doc->GetTitle().GetString();
  EXPECT_TRUE(doc->GetFig()->GetPathName().IsEmpty());
  EXPECT_FALSE(doc->GetFig()->IsModified());
  EXPECT_GE(doc->GetFig()->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME), 0);
  EXPECT_EQ(frame_->GetChildCount(), 1);
}

TEST_F(OcxOpenTest, WithoutAMainWindowOnlyTheDocumentIsMade) {
  app_->SetMainFrame(nullptr);
  CViewerDoc* doc = Open(OcxCopySample(folder_, "nowindow.zpw"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetViewCount(), 0);
  EXPECT_EQ(frame_->GetChildCount(), 0);
  app_->SetMainFrame(frame_.get());
  doc->CloseDocument();
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(OcxOpenTest, TitleTellsSplitReadOnlyAndPartialDrawings) {
  struct Case {
    const char* path;
    const char* originalPath;  // the split drawing's source; null: not split
    int readOnly;
    int fatherKind;  // 0: no parent drawing
    const char* title;
  };
  const Case cases[] = {
      {"/d/a.zpw", nullptr, 0, 0, "a.zpw"},
      {"/d/a.zpw", nullptr, 1, 0, "a.zpw(上禁)"},
      {"", "/d/src.dxf", 0, 0, "src.dxf; Layout1"},
      {"/d/b.zpw", nullptr, 0, 1, "部分図: b.zpw"},
      {"/d/b.zpw", nullptr, 0, 2, "線端図: b.zpw"},
  };
  app_->SetMainFrame(nullptr);
  CRoFig father;
  for (const Case& c : cases) {
    auto* fig = new CRoFig();
    fig->SetPathName(c.path);
    fig->GetFigInt()->SetFigInfoString("Name", "Layout1");
    if (c.originalPath != nullptr) {
      CRoExtraData data;
      data.SetName("Dravelin::DivFigOrgPath");
      const std::string text = c.originalPath;
      ASSERT_TRUE(data.SetSize(static_cast<DWORD>(text.size() + 1)));
      std::memcpy(data.GetBasePtr(), text.c_str(), text.size() + 1);
      fig->GetExtraDataCtrl()->Add(data);
    }
    if (c.readOnly) fig->SetReadOnly(CRoFig::RO_READONLY);
    if (c.fatherKind) fig->SetFigFather(&father, 0, 0, c.fatherKind);
    CViewerDoc* doc = app_->CreateDocumentForFig(fig);
    ASSERT_NE(doc, nullptr);
    doc->SetTitle(nullptr);
    EXPECT_EQ(std::string(doc->GetTitle()), Sjis(c.title)) << c.title;
    if (c.fatherKind) fig->SetFigFather(nullptr, 0, 0, 0);
    doc->CloseDocument();
  }
  EXPECT_EQ(DocumentCount(), 0);
  app_->SetMainFrame(frame_.get());
}

// A figure that already belongs to a document is not taken from it: the new
// document shows an empty drawing of its own.
TEST_F(OcxOpenTest, ADocumentForAFigureThatHasOneGetsItsOwnDrawing) {
  app_->SetMainFrame(nullptr);
  CViewerDoc* first = app_->CreateDocumentForFig(new CRoFig());
  ASSERT_NE(first, nullptr);
  CRoFig* shown = first->GetFig();
  CViewerDoc* second = app_->CreateDocumentForFig(shown);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetFig(), shown);
  EXPECT_EQ(first->GetFig(), shown);
  shown->SetPathName("/d/still-here.zpw");
  EXPECT_STREQ(first->GetFig()->GetPathName(), "/d/still-here.zpw");
  second->CloseDocument();
  first->CloseDocument();
  EXPECT_EQ(DocumentCount(), 0);
  app_->SetMainFrame(frame_.get());
}

// ---------------------------------------------------------------------------
// Dropped files

// The file dialogs' box for the markup application: shown only while an
// application named "マークアップ" is loaded, its state read from and kept in
// the profile section "Markup".
TEST_F(OcxOpenTest, TheMarkupBoxFollowsTheMarkupApplicationAndKeepsItsState) {
  CRoUserProperty* user = roGetUserProperty();
  const int type = user->GetFileSelectType();
  user->SetFileSelectType(2);  // the explorer-style dialog carries the box
  auto boxValue = [](bool withApp, int stored, int chosen, int* kept) {
    std::unique_ptr<CRoApp> markup;
    if (withApp) markup = std::make_unique<CRoApp>(Sjis("マークアップ").c_str(), 0, 0);
    CRoRegistry reg;
    EXPECT_TRUE(reg.Create(roGetRegistryRoot() + "Markup"));
    reg.Write("LoadWithFig", stored);
    CRoFileBrowser browser(nullptr);
    browser.SetBrowsCondition(0x4000204);
    CMarkupBox box(browser, "load too", "LoadWithFig");
    const int shown = browser.GetAdditionalCheckBoxValue(0);
    if (shown >= 0) browser.SetAdditionalCheckBox(0, 1, "load too", chosen);  // the user's click
    box.Keep();
    reg.Read("LoadWithFig", *kept);
    return shown;
  };
  int kept = -1;
  EXPECT_EQ(boxValue(true, 0, 1, &kept), 0) << "the stored state";
  EXPECT_EQ(kept, 1) << "the state chosen is kept";
  EXPECT_EQ(boxValue(false, 0, 1, &kept), -1) << "no box without the application";
  EXPECT_EQ(kept, 0) << "nothing written";
  user->SetFileSelectType(type);
}

// A format item with a fixed version has its converter write that version
// for the save as, and the converter's own version comes back afterwards.
TEST_F(OcxOpenTest, SaveAsWritesTheChosenFormatItemsVersionThisOnce) {
  // The save asks the converter whether it writes the name: it notes the version it is set to write.
  class RecordingSfc : public CRoSfcConv {
   public:
    int IsSaveEnable(const char* path, int lenient) const override {
      if (path != nullptr) seenWith = m_nSaveVerNo;
      return CRoSfcConv::IsSaveEnable(path, lenient);
    }
    mutable int seenWith = -1;
  };
  CViewerDoc* doc = Open(OcxCopySample(folder_, "versions.zpw"));
  ASSERT_NE(doc, nullptr);
  RecordingSfc conv;
  conv.m_nSaveVerNo = 7;
  // The format list is built again with the converter among the others.
  CRoConvItemCtrl* formats = roGetFigManager()->GetConvItemCtrl();
  formats->RemoveAll();
  formats->SetDefault();
  CRoConvItem item(&conv, 3, "SFC 3");
  ASSERT_TRUE(item.IsWriteVerFixed());
  doc->SaveAs((folder_ + "versions.sfc").c_str(), &item);
  EXPECT_EQ(conv.seenWith, 3) << "the item's version while the converter for the new name is chosen";
  EXPECT_EQ(conv.m_nSaveVerNo, 7) << "restored";
  formats->RemoveAll();
}

// The save rules compare the target with the drawing's own path: a
// read-only drawing is not written over its own file, and goes to another
// name; a new name is written by the converter that takes that name.
TEST_F(OcxOpenTest, AReadOnlyDrawingIsNotWrittenOverItsOwnFileButGoesToAnotherName) {
  const std::string own = OcxCopySample(folder_, "locked.zpw");
  const std::string before = OcxReadAll(own);
  CViewerDoc* doc = Open(own);
  ASSERT_NE(doc, nullptr);
  doc->GetFig()->SetReadOnly(1);
  app_->Ui()->ClearBoxes();
  EXPECT_FALSE(doc->OnSaveDocument(own.c_str()));
  ASSERT_EQ(app_->Ui()->Boxes().size(), 1u);
  EXPECT_EQ(brask::Cp932ToUtf8(app_->Ui()->Boxes()[0].text), "図面を更新することはできません。");
  EXPECT_EQ(OcxReadAll(own), before);
  EXPECT_EQ(doc->GetFig()->IsReadOnly(), 1) << "kept";
  app_->Ui()->ClearBoxes();
  const std::string other = folder_ + "copy.zpw";
  EXPECT_TRUE(doc->OnSaveDocument(other.c_str()));
  EXPECT_TRUE(app_->Ui()->Boxes().empty());
  EXPECT_FALSE(OcxReadAll(other).empty());
}

using OcxDropTest = OcxCoreTest;

TEST_F(OcxDropTest, AnswerZeroStopsThatNameAndTheRest) {
  const std::string a = OcxCopySample(folder_, "a.zpw");
  const std::string b = OcxCopySample(folder_, "b.zpw");
  const std::string c = OcxCopySample(folder_, "c.zpw");
  frame_->refused = {b};
  CStringArray names;
  for (const auto* name : {&c, &a, &b}) names.Add(name->c_str());
  EXPECT_EQ(frame_->OnDropFiles(names), 1);
  Pump();
  // Sorted first: a, b, c; the answer for b stops b and c.
  EXPECT_EQ(frame_->asked, (std::vector<std::string>{a, b}));
  ASSERT_EQ(DocumentCount(), 1);
  EXPECT_STREQ(app_->GetViewerDocTemplate()->GetDocument(0)->GetPathName(), a.c_str());
}

TEST_F(OcxDropTest, TheControlsHostAnswersEachName) {
  const std::string a = OcxCopySample(folder_, "a.zpw");
  const std::string b = OcxCopySample(folder_, "b.zpw");
  const std::string c = OcxCopySample(folder_, "c.zpw");
  CBraskViewCtrl ctrl;
  testing_disp::EventSink host;
  DWORD cookie = 0;
  ASSERT_EQ(ctrl.GetConnectionHook(IID_DOstrelEvents)->Advise(&host, &cookie), S_OK);
  // The host refuses the second name it is asked about.
  host.onEvent = [&](DISPID id) {
    if (id == CBraskViewCtrl::eventidOnAppDropFile && host.Count(id) == 2) ctrl.m_nEventResult = 0;
  };
  frame_->m_pCtrl = &ctrl;
  ctrl.m_pMainFrame = frame_.get();
  CStringArray names;
  for (const auto* name : {&a, &b, &c}) names.Add(name->c_str());
  EXPECT_EQ(frame_->OnDropFiles(names), 1);
  Pump();
  EXPECT_EQ(host.Count(CBraskViewCtrl::eventidOnAppDropFile), 2);
  ASSERT_EQ(DocumentCount(), 1);
  EXPECT_STREQ(app_->GetViewerDocTemplate()->GetDocument(0)->GetPathName(), a.c_str());
  ctrl.GetConnectionHook(IID_DOstrelEvents)->Unadvise(cookie);
  // The frame's end clears the control's frame pointer.
  frame_->OnClose();
  frame_.reset();
  EXPECT_EQ(ctrl.m_pMainFrame, nullptr);
}

TEST_F(OcxDropTest, DropOnTheFrameWindowReachesTheFrame) {
  const std::string a = OcxCopySample(folder_, "a.zpw");
  const std::string b = OcxCopySample(folder_, "b.zpw");
  frame_->refused = {b};
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(b)), QUrl::fromLocalFile(QString::fromStdString(a))});
  // A drop comes to the window that took the drag.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame_->GetWindow(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame_->GetWindow(), &drop);
  Pump();
  EXPECT_EQ(frame_->asked, (std::vector<std::string>{a, b}));
  EXPECT_EQ(DocumentCount(), 1);
}

TEST_F(OcxDropTest, OverlongNameIsNotOpenedCutShort) {
  const std::string a = OcxCopySample(folder_, "a.zpw");
  CStringArray names;
  names.Add((folder_ + std::string(300, 'x') + ".zpw").c_str());
  names.Add(a.c_str());
  EXPECT_EQ(frame_->OnDropFiles(names), 1);
  EXPECT_EQ(frame_->asked, (std::vector<std::string>{a}));
}

// ---------------------------------------------------------------------------
// Pseudo-maximised drawing windows

using OcxPseudoMaxTest = OcxCoreTest;

TEST_F(OcxPseudoMaxTest, WindowCoversTheClientAreaAndComesBack) {
  Open(OcxCopySample(folder_, "p1.zpw"));
  COcxChildFrame* first = frame_->GetActiveOcxChild();
  ASSERT_NE(first, nullptr);
  // The first window fills the control.
  EXPECT_TRUE(first->IsPseudoMaximized());
  EXPECT_TRUE(Geometry(first).contains(Viewport()));
  EXPECT_EQ(COcxMainFrame::GetPseudoMaximizedChild(), first);
  EXPECT_FALSE(first->GetSubWindow()->isMaximized());  // not the window system's maximise

  EXPECT_TRUE(first->OnSysCommand(SC_RESTORE));
  EXPECT_FALSE(first->IsPseudoMaximized());
  EXPECT_EQ(COcxMainFrame::GetPseudoMaximizedChild(), nullptr);
  EXPECT_FALSE(Geometry(first).contains(Viewport()));
  const QRect restored = Geometry(first);

  EXPECT_EQ(frame_->PseudoMaximize(first, TRUE), 1);
  EXPECT_EQ(frame_->PseudoMaximize(first, FALSE), 1);
  EXPECT_EQ(Geometry(first), restored);
}

TEST_F(OcxPseudoMaxTest, StateCarriesToTheNextWindow) {
  Open(OcxCopySample(folder_, "p1.zpw"));
  COcxChildFrame* first = frame_->GetActiveOcxChild();
  ASSERT_TRUE(first->IsPseudoMaximized());
  Open(OcxCopySample(folder_, "p2.zpw"));
  COcxChildFrame* second = frame_->GetActiveOcxChild();
  ASSERT_NE(second, first);
  EXPECT_TRUE(second->IsPseudoMaximized());
  EXPECT_FALSE(first->IsPseudoMaximized());
  // Closing it and opening another keeps the state.
  frame_->OnCommand(ID_OCX_CLOSE_TAB);
  Pump();
  EXPECT_EQ(COcxChildFrame::GetLastClosedMaximized(), 1);
  Open(OcxCopySample(folder_, "p3.zpw"));
  EXPECT_TRUE(frame_->GetActiveOcxChild()->IsPseudoMaximized());

  // A restored active window gives a restored new one.
  frame_->GetActiveOcxChild()->OnSysCommand(SC_RESTORE);
  Open(OcxCopySample(folder_, "p4.zpw"));
  EXPECT_FALSE(frame_->GetActiveOcxChild()->IsPseudoMaximized());
}

TEST_F(OcxPseudoMaxTest, TilingRestoresPseudoMaximisedWindows) {
  Open(OcxCopySample(folder_, "t1.zpw"));
  Open(OcxCopySample(folder_, "t2.zpw"));
  ASSERT_TRUE(frame_->GetActiveOcxChild()->IsPseudoMaximized());
  EXPECT_TRUE(frame_->OnCommand(ID_OCX_TILE_VERT));
  for (int i = 0; i < frame_->GetChildCount(); ++i) {
    EXPECT_FALSE(frame_->GetOcxChild(i)->IsPseudoMaximized());
    EXPECT_LE(Geometry(frame_->GetOcxChild(i)).width(), Viewport().width() / 2 + 1);
  }
}

// The covering window's caption lies above the area: its buttons are in the menu bar.
QToolButton* ChildButton(COcxMainFrame* frame, const char* name) {
  QWidget* corner = frame->GetWindow()->menuBar()->cornerWidget(Qt::TopRightCorner);
  if (corner == nullptr || !corner->isVisibleTo(frame->GetWindow()->menuBar())) return nullptr;
  return corner->findChild<QToolButton*>(QString::fromLatin1(name));
}

TEST_F(OcxPseudoMaxTest, MenuBarButtonsRestoreMinimiseAndCloseTheCoveringWindow) {
  Open(OcxCopySample(folder_, "b1.zpw"));
  Open(OcxCopySample(folder_, "b2.zpw"));
  COcxChildFrame* second = frame_->GetActiveOcxChild();
  ASSERT_TRUE(second->IsPseudoMaximized());
  ASSERT_NE(ChildButton(frame_.get(), "childRestore"), nullptr);

  // Restore: every window comes back and the buttons leave.
  ChildButton(frame_.get(), "childRestore")->click();
  Pump();
  for (int i = 0; i < frame_->GetChildCount(); ++i) EXPECT_FALSE(frame_->GetOcxChild(i)->IsPseudoMaximized());
  EXPECT_FALSE(Geometry(second).contains(Viewport()));
  EXPECT_EQ(ChildButton(frame_.get(), "childRestore"), nullptr);
  const QRect own = Geometry(second);

  // The window's own maximise covers the area instead of maximising.
  second->GetSubWindow()->showMaximized();
  Pump();
  EXPECT_TRUE(second->IsPseudoMaximized());
  EXPECT_FALSE(second->GetSubWindow()->isMaximized());
  EXPECT_EQ(frame_->GetMdiArea()->viewMode(), QMdiArea::SubWindowView) << "no tabs appear";
  EXPECT_TRUE(Geometry(second).contains(Viewport()));
  ASSERT_NE(ChildButton(frame_.get(), "childMinimize"), nullptr);

  // Minimise: restored first, so that it comes back to its own rectangle.
  ChildButton(frame_.get(), "childMinimize")->click();
  Pump();
  EXPECT_TRUE(second->GetSubWindow()->isMinimized());
  EXPECT_FALSE(second->IsPseudoMaximized());
  EXPECT_EQ(COcxMainFrame::GetPseudoMaximizedChild(), nullptr);
  second->GetSubWindow()->showNormal();
  Pump();
  EXPECT_EQ(Geometry(second), own);

  // Close: the covering window closes and its buttons go with the last one.
  frame_->ActivateChild(second);
  second->OnSysCommand(SC_MAXIMIZE);
  Pump();
  ASSERT_NE(ChildButton(frame_.get(), "childClose"), nullptr);
  ChildButton(frame_.get(), "childClose")->click();
  Pump();
  ASSERT_EQ(frame_->GetChildCount(), 1);
  frame_->OnCommand(ID_OCX_CLOSE_TAB);
  Pump();
  EXPECT_EQ(frame_->GetChildCount(), 0);
  EXPECT_EQ(ChildButton(frame_.get(), "childClose"), nullptr);
}

TEST_F(OcxPseudoMaxTest, TheWindowsOwnMinimiseFirstEndsTheCovering) {
  Open(OcxCopySample(folder_, "m1.zpw"));
  COcxChildFrame* child = frame_->GetActiveOcxChild();
  ASSERT_TRUE(child->IsPseudoMaximized());
  const RECT own = child->m_rcRestore;
  ASSERT_GT(own.right - own.left, 0);
  child->GetSubWindow()->showMinimized();
  Pump();
  EXPECT_TRUE(child->GetSubWindow()->isMinimized());
  EXPECT_FALSE(child->IsPseudoMaximized());
  EXPECT_EQ(COcxMainFrame::GetPseudoMaximizedChild(), nullptr);
  EXPECT_EQ(ChildButton(frame_.get(), "childRestore"), nullptr);
  child->GetSubWindow()->showNormal();
  Pump();
  EXPECT_EQ(Geometry(child), QRect(own.left, own.top, own.right - own.left, own.bottom - own.top));
}

TEST_F(OcxPseudoMaxTest, TilingWithTheTabsHiddenAlsoEndsTheCoveringSoTheTileStays) {
  Open(OcxCopySample(folder_, "h1.zpw"));
  Open(OcxCopySample(folder_, "h2.zpw"));
  ASSERT_TRUE(frame_->GetActiveOcxChild()->IsPseudoMaximized());
  ASSERT_EQ(frame_->GetMdiArea()->viewMode(), QMdiArea::SubWindowView);
  EXPECT_TRUE(frame_->OnCommand(ID_OCX_TILE_HORZ));
  // A later layout must not cover the area again.
  frame_->RecalcLayout();
  Pump();
  for (int i = 0; i < frame_->GetChildCount(); ++i) {
    EXPECT_FALSE(frame_->GetOcxChild(i)->IsPseudoMaximized());
    EXPECT_LE(Geometry(frame_->GetOcxChild(i)).height(), Viewport().height() / 2 + 1);
  }
}

TEST_F(OcxPseudoMaxTest, CoveringWindowFollowsTheFramesSize) {
  Open(OcxCopySample(folder_, "s1.zpw"));
  COcxChildFrame* child = frame_->GetActiveOcxChild();
  ASSERT_TRUE(child->IsPseudoMaximized());
  for (const QSize size : {QSize(900, 600), QSize(500, 400)}) {
    frame_->GetWindow()->resize(size);
    Pump();
    EXPECT_TRUE(Geometry(child).contains(Viewport())) << size.width();
    EXPECT_LE(Geometry(child).width(), Viewport().width() + 20) << size.width();
  }
}

TEST_F(OcxPseudoMaxTest, ArrangeIconsPutsMinimisedWindowsAlongTheBottom) {
  Open(OcxCopySample(folder_, "i1.zpw"));
  Open(OcxCopySample(folder_, "i2.zpw"));
  Open(OcxCopySample(folder_, "i3.zpw"));
  std::vector<QMdiSubWindow*> icons;
  for (int i = 0; i < 2; ++i) {
    icons.push_back(frame_->GetOcxChild(i)->GetSubWindow());
    icons.back()->showMinimized();
    Pump();
  }
  ASSERT_TRUE(icons[0]->isMinimized() && icons[1]->isMinimized());
  icons[0]->move(120, 40);
  icons[1]->move(130, 50);
  EXPECT_TRUE(frame_->OnCommand(ID_OCX_ARRANGE));
  Pump();
  for (QMdiSubWindow* icon : icons) {
    EXPECT_TRUE(icon->isMinimized());
    EXPECT_EQ(icon->geometry().bottom(), Viewport().bottom());
  }
  EXPECT_FALSE(icons[0]->geometry().intersects(icons[1]->geometry()));
  EXPECT_EQ(std::min(icons[0]->x(), icons[1]->x()), 0);
}

// ---------------------------------------------------------------------------
// Closing and saving without loss

using OcxCloseTest = OcxCoreTest;

TEST_F(OcxCloseTest, ClosingTheFrameAsksAboutAModifiedDrawing) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "changed.zpw"));
  ASSERT_NE(doc, nullptr);
  doc->GetFig()->SetModifiedFlag(1);
  app_->Ui()->SetBoxAnswer(IDCANCEL);
  EXPECT_FALSE(frame_->OnClose());
  ASSERT_EQ(app_->Ui()->Boxes().size(), 1u);
  EXPECT_NE(app_->Ui()->Boxes()[0].text.find(Sjis("への変更を保存しますか")), std::string::npos);
  EXPECT_EQ(DocumentCount(), 1);
  EXPECT_EQ(frame_->GetChildCount(), 1);
  EXPECT_TRUE(roGetCommandManager()->IsFrame(frame_.get()));

  app_->Ui()->SetBoxAnswer(IDNO);
  EXPECT_TRUE(frame_->OnClose());
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_FALSE(roGetCommandManager()->IsFrame(frame_.get()));
}

TEST_F(OcxCloseTest, ClosingTheWindowItselfAsksAboutAModifiedDrawing) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "window.zpw"));
  ASSERT_NE(doc, nullptr);
  doc->GetFig()->SetModifiedFlag(1);
  struct Case {
    int answer;
    int docsAfter;
  };
  for (const Case c : {Case{IDCANCEL, 1}, Case{IDNO, 0}}) {
    app_->Ui()->ClearBoxes();
    app_->Ui()->SetBoxAnswer(c.answer);
    // As the window's own close button does.
    ASSERT_EQ(frame_->GetChildCount(), 1);
    frame_->GetOcxChild(0)->GetSubWindow()->close();
    Pump();
    EXPECT_EQ(app_->Ui()->Boxes().size(), 1u) << c.answer;
    EXPECT_EQ(DocumentCount(), c.docsAfter) << c.answer;
    EXPECT_EQ(frame_->GetChildCount(), c.docsAfter) << c.answer;
  }
}

TEST_F(OcxCloseTest, UnchangedDrawingsCloseWithoutAsking) {
  Open(OcxCopySample(folder_, "same1.zpw"));
  Open(OcxCopySample(folder_, "same2.zpw"));
  EXPECT_TRUE(frame_->OnClose());
  EXPECT_TRUE(app_->Ui()->Boxes().empty());
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(OcxCloseTest, AnUntitledDrawingIsOfferedForSavingEvenUnchanged) {
  ASSERT_NE(app_->CreateEmptyDocument(nullptr), nullptr);
  app_->Ui()->SetBoxAnswer(IDCANCEL);
  EXPECT_FALSE(frame_->OnClose());
  ASSERT_EQ(app_->Ui()->Boxes().size(), 1u);
  EXPECT_NE(app_->Ui()->Boxes()[0].text.find(Sjis("無題 ")), std::string::npos) << app_->Ui()->Boxes()[0].text;
  EXPECT_EQ(DocumentCount(), 1);
  app_->Ui()->SetBoxAnswer(IDNO);
  EXPECT_TRUE(frame_->OnClose());
  EXPECT_EQ(DocumentCount(), 0);
}

// "Yes" to saving an untitled drawing opens the save-as dialog; cancelling
// that dialog keeps the drawing open instead of closing it unsaved.
TEST_F(OcxCloseTest, AnUntitledDrawingStaysWhenItsSaveAsIsCancelled) {
  CRoUserProperty* user = roGetUserProperty();
  const int type = user->GetFileSelectType();
  user->SetFileSelectType(0);
  ASSERT_NE(app_->CreateEmptyDocument(nullptr), nullptr);
  app_->Ui()->SetBoxAnswer(IDYES);
  bool asked = false;
  WhenDialog("CRoFileDialog", [&asked](QDialog* d) {
    asked = true;
    d->reject();
  });
  EXPECT_FALSE(frame_->OnClose());
  EXPECT_TRUE(asked) << "the save-as dialog opened";
  EXPECT_EQ(DocumentCount(), 1);
  user->SetFileSelectType(type);
}

TEST_F(OcxCloseTest, CloseAllStopsAtACancelledDrawing) {
  Open(OcxCopySample(folder_, "c1.zpw"));
  CViewerDoc* changed = Open(OcxCopySample(folder_, "c2.zpw"));
  changed->GetFig()->SetModifiedFlag(1);
  app_->Ui()->SetBoxAnswer(IDCANCEL);
  frame_->OnCommand(ID_OCX_CLOSE_ALL);
  Pump();
  EXPECT_EQ(DocumentCount(), 2);
}

TEST_F(OcxCloseTest, SaveToAnotherOpenDrawingsPathIsRefused) {
  const std::string a = OcxCopySample(folder_, "first.zpw");
  const std::string before = OcxReadAll(a);
  Open(a);
  CViewerDoc* second = Open(OcxCopySample(folder_, "second.zpw"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->OnSaveDocument(a.c_str()));
  ASSERT_EQ(app_->Ui()->Boxes().size(), 1u);
  EXPECT_EQ(app_->Ui()->Boxes()[0].text, Sjis("開いている図面と同じファイル名は指定できません。"));
  EXPECT_EQ(app_->Ui()->Boxes()[0].caption, Sjis("保存"));
  EXPECT_EQ(OcxReadAll(a), before);
}

// Names that differ by case are two files: saving one drawing under the name
// of another open one in other case is refused and leaves that file alone;
// a name in other case that nothing has open is written as a file of its own.
TEST_F(OcxCloseTest, SaveUnderANameInOtherCaseIsAnotherFile) {
  const std::string upper = OcxCopySample(folder_, "Plan.zpw");
  const std::string lower = OcxCopySample(folder_, "plan.zpw");
  // A save writes a new file over the target: the file's identity tells.
  const auto inode = [](const std::string& path) {
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode(lower);
  CViewerDoc* first = Open(upper);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Open(lower), nullptr);
  EXPECT_FALSE(first->OnSaveDocument(lower.c_str()));
  ASSERT_EQ(app_->Ui()->Boxes().size(), 1u);
  EXPECT_EQ(app_->Ui()->Boxes()[0].text, Sjis("開いている図面と同じファイル名は指定できません。"));
  EXPECT_EQ(inode(lower), before);
  const std::string other = folder_ + "PLAN.zpw";
  EXPECT_TRUE(first->OnSaveDocument(other.c_str()));
  EXPECT_EQ(::access(other.c_str(), F_OK), 0);
  EXPECT_STREQ(first->GetPathName(), other.c_str());
  EXPECT_EQ(inode(lower), before);
}

TEST_F(OcxCloseTest, SavingUnderANewNameRenamesTheDocument) {
  CViewerDoc* doc = Open(OcxCopySample(folder_, "old.zpw"));
  ASSERT_NE(doc, nullptr);
  const std::string target = folder_ + "new.zpw";
  ASSERT_TRUE(doc->OnSaveDocument(target.c_str()));
  EXPECT_EQ(::access(target.c_str(), F_OK), 0);
  EXPECT_STREQ(doc->GetPathName(), target.c_str());
  EXPECT_STREQ(doc->GetTitle(), "new.zpw");
}

}  // namespace ocxcore_test
