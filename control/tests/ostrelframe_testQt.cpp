// Tests control/BraskViewCtrl.cpp with the control module started: the
// control's window holds its frame, its bars are hidden unless kept, a
// pending "SRC" opens at the idle tick, a second control with the same
// "SRC" does not open it again, and a modified drawing is not dropped when
// the host closes the control.
#include "QtTestApp.h"
#include "ScratchDir.h"

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BraskRecentFileList.h"
#include "BraskViewCtrl.h"
#include "DispatchClient.h"
#include "OcxApplication.h"
#include "OcxEventApp.h"
#include "OcxMainFrame.h"
#include "OstrelWidget.h"
#include "ScriptedQtWindowSystem.h"
#include "ViewerAutApplication.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "ProgramTexts.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "ui/uidock.h"
#include "ui/uiole.h"
#include "win/codepage.h"

namespace ostrelframe_test {

const bool kFrameTestConfig = brask_test::UseScratchConfigHome();

// The module with scripted message boxes and no plug-ins of the build tree.
class FrameTestModule : public CViewerOCXApp {
 public:
  brask_test::ScriptedQtWindowSystem* Boxes() const {
    return static_cast<brask_test::ScriptedQtWindowSystem*>(m_pWindowSystem);
  }
  int LoadPlugins() override {
    UseControlFileFolder();
    return 1;
  }

 protected:
  brask::ui::QtWindowSystem* CreateWindowSystem() override { return new brask_test::ScriptedQtWindowSystem(); }
};

class OstrelFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    (void)kFrameTestConfig;
    roDeleteCommandManager();
    m_module = std::make_unique<FrameTestModule>();
    ASSERT_TRUE(m_module->InitInstance());
    // The event application registered as the library loaded, with the manager of that time.
    if (roGetCommandManager()->GetApp("OcxApp") == nullptr) roGetCommandManager()->AddApp(&COcxEventApp::GetEventApp());
    ASSERT_TRUE(m_scratch.ok());
    std::filesystem::copy_file(OSTREL_SAMPLE, m_folder + "/a.zpw");
  }
  void TearDown() override {
    m_module->Boxes()->SetBoxAnswer(IDNO);
    m_widgets.clear();
    m_module->ExitInstance();
    m_module.reset();
    QApplication::processEvents();
    roDeleteCommandManager();
  }
  OstrelWidget* Widget(const char* props) {
    m_widgets.push_back(std::make_unique<OstrelWidget>());
    OstrelWidget* w = m_widgets.back().get();
    w->resize(400, 300);
    EXPECT_TRUE(w->LoadProperties(QByteArray(props)));
    w->show();
    return w;
  }
  brask_test::ScratchDir m_scratch{"ostrel_src"};
  const std::string m_folder = m_scratch.path();
  std::unique_ptr<FrameTestModule> m_module;
  std::vector<std::unique_ptr<OstrelWidget>> m_widgets;
};

TEST_F(OstrelFrameTest, FrameLivesInTheWindowAndThePendingDrawingOpensAtTheTick) {
  const std::string props = "SRC=" + m_folder + "/a.zpw\n";
  OstrelWidget* w = Widget(props.c_str());
  CBraskViewCtrl* ctrl = w->Control();
  ASSERT_NE(ctrl->m_pMainFrame, nullptr);
  EXPECT_EQ(ctrl->m_pMainFrame->GetWindow()->parentWidget(), w);
  EXPECT_EQ(ctrl->m_pMainFrame->m_pCtrl, ctrl);
  EXPECT_EQ(ctrl->GetDocument(), nullptr);
  // The host hears of the drawing its "SRC" opens.
  testing_disp::EventSink sink{&IID_DOstrelEvents};
  IConnectionPoint* cp = nullptr;
  void* p = nullptr;
  ASSERT_EQ(ctrl->GetIDispatch(FALSE)->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  static_cast<IConnectionPointContainer*>(p)->FindConnectionPoint(IID_DOstrelEvents, &cp);
  static_cast<IConnectionPointContainer*>(p)->Release();
  ASSERT_NE(cp, nullptr);
  DWORD cookie = 0;
  ASSERT_EQ(cp->Advise(&sink, &cookie), S_OK);
  ctrl->WindowProc(WM_TIMER, kOcxIdleTimer, 0);
  EXPECT_EQ(sink.Count(44), 1) << "OnAppLoadDocument";
  cp->Unadvise(cookie);
  cp->Release();
  EXPECT_TRUE(ctrl->m_strPendingSrc.IsEmpty());
  ASSERT_NE(ctrl->m_pDocument, nullptr);
  EXPECT_EQ(ctrl->GetDocument(), ctrl->m_pDocument);
  EXPECT_EQ(m_module->GetViewerDocTemplate()->GetDocumentCount(), 1);

  // What the first saved names no drawing: a second control loading it opens nothing.
  const CString saved = ctrl->SaveProperties();
  OstrelWidget* second = Widget(static_cast<const char*>(saved));
  EXPECT_TRUE(second->Control()->m_strSrc.IsEmpty());
  EXPECT_TRUE(second->Control()->m_strPendingSrc.IsEmpty());
  second->Control()->WindowProc(WM_TIMER, kOcxIdleTimer, 0);
  EXPECT_EQ(m_module->GetViewerDocTemplate()->GetDocumentCount(), 1);
}

// Without option 0x2 a new frame shows none of its bars: the menu bar, the
// standard toolbar and the status bar are hidden with the applications' bars;
// the host shows them by name.
TEST_F(OstrelFrameTest, ANewFrameHidesEveryBarUnlessTheOptionsKeepThem) {
  auto standardShown = [](COcxMainFrame* frame) {
    auto* tools = frame->GetWindow()->findChild<QToolBar*>(QStringLiteral("toolbar128"));
    return tools != nullptr && !tools->isHidden();
  };
  COcxMainFrame* bare = Widget("ControlOptions=0\n")->Control()->m_pMainFrame;
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->IsMenuBarShown());
  EXPECT_FALSE(bare->IsStatusBarShown());
  EXPECT_FALSE(standardShown(bare));
  CBraskViewCtrl* ctrl = m_widgets.back()->Control();
  testing_disp::DispClient c(ctrl->GetIDispatch(FALSE));
  EXPECT_EQ(c.Call("ShowControlBar", {testing_disp::Var("Menu"), testing_disp::Var("Check")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {testing_disp::Var("Menu"), testing_disp::Var("Show")}).Long(), 1);
  EXPECT_TRUE(bare->IsMenuBarShown());
  EXPECT_EQ(c.Call("ShowControlBar", {testing_disp::Var(brask::Utf8ToCp932("標準").c_str()), testing_disp::Var("Show")}).Long(), 1);
  EXPECT_TRUE(standardShown(bare));

  COcxMainFrame* kept = Widget("ControlOptions=2\n")->Control()->m_pMainFrame;
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->IsMenuBarShown());
  EXPECT_TRUE(kept->IsStatusBarShown());
  EXPECT_TRUE(standardShown(kept));
}

// The frame takes the user images of "UserImages.bmp" in the current folder
// for the tool bars when the file is there, and turns quick customisation on.
TEST_F(OstrelFrameTest, TheFramesToolBarsGetTheUserImagesOfTheFileWhenItIsThere) {
  const std::filesystem::path before = std::filesystem::current_path();
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{before};
  std::filesystem::create_directory(m_folder + "/run");
  std::filesystem::current_path(m_folder + "/run");
  CRoDockManager::SetUserImages(nullptr);
  CRoDockManager::EnableQuickCustomization(FALSE);
  COcxMainFrame* without = Widget("ControlOptions=2\n")->Control()->m_pMainFrame;
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(CRoDockManager::GetUserImages(), nullptr) << "no file: the tool bars have no user images";
  EXPECT_FALSE(without->m_UserImages.IsValid());
  EXPECT_TRUE(CRoDockManager::IsQuickCustomizationEnabled());

  QImage strip(64, 15, QImage::Format_RGB32);
  strip.fill(Qt::blue);
  ASSERT_TRUE(strip.save(QStringLiteral("UserImages.bmp"), "BMP"));
  CRoDockManager::EnableQuickCustomization(FALSE);
  COcxMainFrame* with = Widget("ControlOptions=2\n")->Control()->m_pMainFrame;
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(CRoDockManager::GetUserImages(), &with->m_UserImages);
  EXPECT_EQ(with->m_UserImages.GetCount(), 4);
  EXPECT_TRUE(CRoDockManager::IsQuickCustomizationEnabled());
  m_widgets.pop_back();  // the frame and its images go
  QApplication::processEvents();
  EXPECT_EQ(CRoDockManager::GetUserImages(), nullptr);
  CRoDockManager::EnableQuickCustomization(FALSE);
}

TEST_F(OstrelFrameTest, AutomationInsideTheControlAnswersTheControlsClassesAndTheControl) {
  EXPECT_TRUE(AfxOleIsControlModule()) << "the viewer runs embedded";
  EXPECT_EQ(CAutApplicationFactory::m_pRuntimeAutApplication, RUNTIME_CLASS(COcxApplication));
  EXPECT_EQ(CAutApplicationFactory::m_pRuntimeAutDocument, RUNTIME_CLASS(CViewerAutDocument));

  OstrelWidget* w = Widget("");
  CBraskViewCtrl* ctrl = w->Control();
  ASSERT_NE(ctrl->m_pMainFrame, nullptr);
  EXPECT_EQ(roGetCommandManager()->GetActiveFrame(0), ctrl->m_pMainFrame);
  testing_disp::DispClient c(ctrl->GetIDispatch(FALSE));
  testing_disp::Var app = c.Get("roApplication");
  ASSERT_NE(app.Dispatch(), nullptr);
  testing_disp::DispClient a(app.Dispatch());
  EXPECT_EQ(a.Get("ObjTypeName").Text(), "OcxApplication");
  EXPECT_EQ(a.Call("GetActiveControl").Dispatch(), ctrl->GetIDispatch(FALSE));
  EXPECT_EQ(AfxGetMainWnd(), ctrl->m_pMainFrame);

  const HWND hWnd = ctrl->m_hWnd;
  const HWND hFrame = ctrl->m_pMainFrame->m_hWnd;
  ASSERT_EQ(AfxOleControlFromHandle(hWnd), ctrl);
  m_widgets.clear();
  EXPECT_EQ(AfxOleControlFromHandle(hWnd), nullptr) << "the control leaves with its window";
  EXPECT_EQ(AfxOleGetParentWindow(hFrame), nullptr);
  EXPECT_EQ(a.Call("GetActiveControl").Dispatch(), nullptr);
}

TEST_F(OstrelFrameTest, HostHearsOfEachOpeningMenuAndMayChangeIt) {
  OstrelWidget* w = Widget("");
  CBraskViewCtrl* ctrl = w->Control();
  ASSERT_NE(ctrl->m_pMainFrame, nullptr);
  QMenuBar* bar = ctrl->m_pMainFrame->GetWindow()->menuBar();
  const QList<QAction*> tops = bar->actions();
  ASSERT_GE(tops.size(), 2);
  QMenu* windowMenu = tops[tops.size() - 2]->menu();
  ASSERT_NE(windowMenu, nullptr);

  testing_disp::EventSink sink{&IID_DOstrelEvents};
  // The host adds an item of its own to the menu it is shown.
  sink.onEvent = [&sink](DISPID id) {
    if (id != 62) return;
    testing_disp::DispClient menu(sink.args.back()[0].Dispatch());
    menu.Call("InsertMenu", {testing_disp::Var(LONG(-1)), testing_disp::Var(LONG(47123)), testing_disp::Var("Host item")});
  };
  void* p = nullptr;
  ASSERT_EQ(ctrl->GetIDispatch(FALSE)->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  IConnectionPoint* cp = nullptr;
  static_cast<IConnectionPointContainer*>(p)->FindConnectionPoint(IID_DOstrelEvents, &cp);
  static_cast<IConnectionPointContainer*>(p)->Release();
  ASSERT_NE(cp, nullptr);
  DWORD cookie = 0;
  ASSERT_EQ(cp->Advise(&sink, &cookie), S_OK);
  emit windowMenu->aboutToShow();
  emit tops[0]->menu()->aboutToShow();
  cp->Unadvise(cookie);
  cp->Release();

  ASSERT_EQ(sink.Count(62), 2) << "OnAppInitMenuPopup";
  // The menu, its index in the menu bar, and no system menu.
  EXPECT_NE(sink.args[0][0].Dispatch(), nullptr);
  EXPECT_EQ(sink.args[0][1].Long(), tops.size() - 2);
  EXPECT_EQ(sink.args[0][2].Long(), 0);
  EXPECT_EQ(sink.args[1][1].Long(), 0);
  // The window menu lists the windows dialog; the host's own item is in it.
  EXPECT_EQ(windowMenu->actions().last()->data().toUInt(), 47123u);
  EXPECT_EQ(windowMenu->actions().last()->text(), QStringLiteral("Host item"));
  bool listed = false;
  for (QAction* action : windowMenu->actions()) listed = listed || action->data().toUInt() == 58966u;
  EXPECT_TRUE(listed);
}

TEST_F(OstrelFrameTest, ClosingKeepsAModifiedDrawingTheUserDoesNotLetGo) {
  const std::string props = "SRC=" + m_folder + "/a.zpw\n";
  OstrelWidget* w = Widget(props.c_str());
  CBraskViewCtrl* ctrl = w->Control();
  ctrl->WindowProc(WM_TIMER, kOcxIdleTimer, 0);
  ASSERT_NE(ctrl->m_pDocument, nullptr);
  ctrl->m_pDocument->GetFig()->SetModifiedFlag(1);
  m_module->Boxes()->SetBoxAnswer(IDCANCEL);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(m_module->Boxes()->Boxes().size(), 1u);
  EXPECT_NE(ctrl->m_pMainFrame, nullptr);
  EXPECT_EQ(m_module->GetViewerDocTemplate()->GetDocumentCount(), 1);
  m_module->Boxes()->SetBoxAnswer(IDNO);
  EXPECT_TRUE(w->close());
}

// The file menu's items from the first of a range on: text and command id.
std::vector<std::pair<QString, UINT>> RangeItems(QMenu* menu, UINT first, UINT count) {
  std::vector<std::pair<QString, UINT>> items;
  for (QAction* action : menu->actions()) {
    const UINT id = action->data().toUInt();
    if (id >= first && id < first + count) items.emplace_back(action->text(), id);
  }
  return items;
}

TEST_F(OstrelFrameTest, FileMenuListsTheRecentFilesAndFoldersNewestFirst) {
  OstrelWidget* w = Widget("");
  CBraskViewCtrl* ctrl = w->Control();
  ASSERT_NE(ctrl->m_pMainFrame, nullptr);
  QMenu* file = ctrl->m_pMainFrame->GetWindow()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  CBraskRecentFileList* recent = m_module->GetRecentFileList();
  ASSERT_NE(recent, nullptr);
  recent->Remove(-1);
  recent->GetFolderList().SetSize(0);

  // Empty lists: one greyed item each.
  emit file->aboutToShow();
  auto files = RangeItems(file, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE_COUNT);
  auto folders = RangeItems(file, ID_FILE_MRU_FOLDER1, ID_FILE_MRU_FOLDER_COUNT);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(files[0].first, QString::fromUtf8("最近使ったファイル"));
  EXPECT_EQ(folders[0].first, QString::fromUtf8("最近使ったフォルダ"));
  for (QAction* action : file->actions())
    if (action->data().toUInt() == ID_FILE_MRU_FILE1 || action->data().toUInt() == ID_FILE_MRU_FOLDER1)
      EXPECT_FALSE(action->isEnabled());

  // The user keeps 30 files: the menu shows its 16. Among them a Japanese
  // name (code page 932) and an ampersand; two folders.
  recent->SetSize(30);
  for (int i = 0; i < 20; ++i) recent->Add(("/d/one/old" + std::to_string(i) + ".dxf").c_str());
  for (int i = 0; i < 9; ++i) recent->Add(("/d/one/f" + std::to_string(i) + ".dxf").c_str());
  recent->Add("/d/two/R&D.dxf");
  recent->Add("/d/two/\x90\x7d\x96\xca.zpw");
  emit file->aboutToShow();
  files = RangeItems(file, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE_COUNT);
  folders = RangeItems(file, ID_FILE_MRU_FOLDER1, ID_FILE_MRU_FOLDER_COUNT);
  ASSERT_EQ(files.size(), 16u);
  const std::vector<std::pair<QString, UINT>> head{{QString::fromUtf8("&1 図面.zpw"), ID_FILE_MRU_FILE1},
                                                   {QStringLiteral("&2 R&&D.dxf"), ID_FILE_MRU_FILE1 + 1},
                                                   {QStringLiteral("&3 f8.dxf"), ID_FILE_MRU_FILE1 + 2}};
  using Items = std::vector<std::pair<QString, UINT>>;
  EXPECT_EQ(Items(files.begin(), files.begin() + 3), head);
  EXPECT_EQ(files[9].first, QStringLiteral("1&0 f1.dxf"));
  EXPECT_EQ(files[10].first, QStringLiteral("11 f0.dxf"));
  EXPECT_EQ(files[15].first, QStringLiteral("16 old15.dxf"));
  EXPECT_EQ(files[15].second, ID_FILE_MRU_FILE1 + 15);
  const std::vector<std::pair<QString, UINT>> both{{QStringLiteral("&1 /d/two/"), ID_FILE_MRU_FOLDER1},
                                                   {QStringLiteral("&2 /d/one/"), ID_FILE_MRU_FOLDER1 + 1}};
  EXPECT_EQ(folders, both);
  for (QAction* action : file->actions())
    if (action->data().toUInt() == ID_FILE_MRU_FILE1 + 10) EXPECT_TRUE(action->isEnabled());
  // Opening again does not pile the items up.
  emit file->aboutToShow();
  EXPECT_EQ(RangeItems(file, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE_COUNT).size(), 16u);

  // Choosing a file opens it; one that is gone leaves the list.
  const std::string drawing = m_folder + "/a.zpw";
  recent->Add(drawing.c_str());
  recent->Add((m_folder + "/gone.zpw").c_str());
  m_module->Boxes()->SetBoxAnswer(IDOK);
  ctrl->m_pMainFrame->OnCommand(ID_FILE_MRU_FILE1);
  EXPECT_EQ(CString((*recent)[0]), CString(drawing.c_str()));
  EXPECT_EQ(m_module->GetViewerDocTemplate()->GetDocumentCount(), 0);
  ctrl->m_pMainFrame->OnCommand(ID_FILE_MRU_FILE1);
  EXPECT_EQ(m_module->GetViewerDocTemplate()->GetDocumentCount(), 1);
  EXPECT_EQ(CString((*recent)[0]), CString(drawing.c_str()));
}

}  // namespace ostrelframe_test
