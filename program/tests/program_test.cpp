// Tests program/ViewerOcxBase.cpp, ProgramQt.cpp, ViewerEXEDoc.cpp, BraskRecentFileList.cpp.
// The main program: start-up and exit in order, drawings in tabs, files that
// do not load, the recent-file list and the fixed command ids.
#include "ProgramTestKit.h"

#include <sys/stat.h>
// Qt and the kit first.
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <cstdlib>

#include "BraskRecentFileList.h"
#include "PipeWait.h"
#include "ProgramTexts.h"
#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "command/RoOverlapFrame.h"
#include "figure/RoFig.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoConvItem.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFileInfoCache.h"
#include "search/RoSch.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "view/RoViewCtrl.h"
#include "gdi/wingdi.h"
#include "win/winfile.h"
#include "ui/uiclipboard.h"
#include "ui/uimenu.h"
#include "view/RoImageStretch.h"
#include "view/RoMakeImage.h"
#include "ui/uidock.h"
#include "ui/uidockqt.h"
#include "win/codepage.h"
#include "win/winmodule.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>
#include "base/RoHostHooks.h"

namespace program_test {

// A library of the application folder that the loader refuses for its
// version is named to the user in a box; the program goes on.
TEST_F(ProgramTest, ALibraryRefusedForItsVersionIsNamedInABox) {
#ifndef CMDTEST_OLD_APP
  FAIL() << "the loader's test libraries are not built";
#else
  std::filesystem::create_directories(folder_ + "App");
  std::filesystem::copy_file(CMDTEST_OLD_APP, folder_ + "App/CmdTestOld.so");
  app_->SetModuleFolder(folder_);
  app_->Ui()->boxes.clear();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app_->LoadPlugins(), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(app_->Ui()->boxes.size(), 1u);
  const std::string text = brask::Cp932ToUtf8(app_->Ui()->boxes[0].text.c_str());
  EXPECT_EQ(text.rfind("次のライブラリはバージョンが合わないため読み込みませんでした。\nOldApp", 0), 0u) << text;
  EXPECT_NE(err.find("OldApp"), std::string::npos);
  app_->Ui()->boxes.clear();
  std::filesystem::remove(folder_ + "App/CmdTestOld.so");
  EXPECT_EQ(app_->LoadPlugins(), 1);
  EXPECT_TRUE(app_->Ui()->boxes.empty()) << "nothing refused, no box";
#endif
}

// A bar id asked for without a name is one that no bar of the main frame
// uses: the frame marks the ids its docking manager holds.
TEST_F(ProgramTest, AFreeBarIdIsNoneOfTheFramesBars) {
  CRoDockManager* dock = roGetDockManager(app_->GetMainFrame());
  ASSERT_NE(dock, nullptr);
  const int first = roGetCommandManager()->GetBarID(nullptr);
  ASSERT_GT(first, 0);
  ASSERT_EQ(dock->FindBarByID(static_cast<UINT>(first)), nullptr);
  ASSERT_NE(roCreateToolBar(dock, "Taken", "Taken", static_cast<UINT>(first), new QWidget, CBRS_ALIGN_TOP, CSize(20, 20)),
            nullptr);
  const int next = roGetCommandManager()->GetBarID(nullptr);
  EXPECT_NE(next, first) << "the id the new bar took is marked";
  EXPECT_EQ(dock->FindBarByID(static_cast<UINT>(next)), nullptr);
}

TEST_F(ProgramTest, StartUpAndExitRunInOrder) {
  const std::vector<std::string> start = {"InitWindowSystem",   "InitModules",     "InitSettings",
                                          "PinCommandIds",      "LoadPlugins",     "CheckWorkFolder",
                                          "InstallDocTemplate", "CreateMainFrame", "InitApplications"};
  EXPECT_EQ(app_->steps, start);
  ASSERT_NE(app_->GetMainFrame(), nullptr);
  EXPECT_EQ(AfxGetMainWnd(), app_->GetMainFrame());
  EXPECT_TRUE(roGetCommandManager()->IsFrame(app_->GetMainFrame()));
  EXPECT_NE(app_->GetMainFrame()->m_hAccelTable, nullptr);
  ASSERT_NE(RoGetHostHooks().pfnGetCursorPos, nullptr) << "searches read the cursor";
  POINT pt{-1, -1};
  EXPECT_EQ(RoGetHostHooks().pfnGetCursorPos(&pt), 1);
  // A script's image without a file name lands on the window system's clipboard.
  ASSERT_NE(RoGetHostHooks().pfnSetClipboardImage, nullptr);
  HBITMAP bmp = ::CreateBitmap(4, 3, 1, 32, nullptr);
  ASSERT_EQ(RoGetHostHooks().pfnSetClipboardImage(2, bmp, 4, 3, 1), 1);
  EXPECT_NE(brask::ui::GetClipboardBitmap(), nullptr);
  // The kernel's waits (a script loading a drawing) count as the application's.
  ASSERT_NE(RoGetHostHooks().pfnWaitCursor, nullptr);
  const int waiting = app_->m_nWaitCursorCount;
  {
    RoWaitCursor wait;
    EXPECT_EQ(app_->m_nWaitCursorCount, waiting + 1);
  }
  EXPECT_EQ(app_->m_nWaitCursorCount, waiting);
  // The kernel's picture settings come from the program's profile.
  {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(roGetRegistryRoot() + "Picture"));
    ASSERT_TRUE(reg.Write("nMonoToneBits", 4));
  }
  EXPECT_EQ(roGetProfileInt("Picture", "nMonoToneBits", 8), 4);
  EXPECT_EQ(roGetProfileInt("Picture", "bUseCache_1_1", 0), 0);

  const CFrameWnd* frame = app_->GetMainFrame();
  app_->steps.clear();
  app_->ExitInstance();
  const std::vector<std::string> exit = {"ExitCommands",     "ExitApplications",   "ExitCommandManager",
                                         "ExitUserSettings", "ExitSystemSettings", "ExitFigManager"};
  EXPECT_EQ(app_->steps, exit);
  EXPECT_EQ(app_->GetMainFrame(), nullptr);
  EXPECT_FALSE(roGetCommandManager()->IsFrame(const_cast<CFrameWnd*>(frame))) << "the frame left the manager";
  EXPECT_EQ(RoGetHostHooks().pfnGetCursorPos, nullptr);
  EXPECT_EQ(RoGetHostHooks().pfnSetClipboardImage, nullptr);
  EXPECT_EQ(RoGetHostHooks().pfnWaitCursor, nullptr);
  EXPECT_EQ(roGetProfileInt("Picture", "nMonoToneBits", 8), 8) << "the reader left with the program";
  app_->steps.clear();
  app_->ExitInstance();
  EXPECT_TRUE(app_->steps.empty()) << "exit runs once";
}

// Started again, the program gives the converters the order and switches of
// the system settings and the views the placement options of the user settings.
TEST_F(ProgramTest, StartUpRestoresConverterListsAndViewOptions) {
  CRoConvItemCtrl* items = roGetFigManager()->GetConvItemCtrl();
  ASSERT_GE(items->GetSize(), 1);
  const CString first = items->GetAtConvItem(0)->GetConvName();
  const CString last = items->GetAtConvItem(items->GetUpperBound())->GetConvName();
  CStringArray order, disabled;
  order.Add(last);
  disabled.Add(first);
  roGetSystemEnv()->SetDispOrderConvName(order);
  roGetSystemEnv()->SetDiableConvName(disabled);
  {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath()));
    ASSERT_TRUE(reg.Write("OcfArrange", 2));
    ASSERT_TRUE(reg.Write("OcfHatchingMode", 1));
  }
  app_->ExitInstance();
  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
  items = roGetFigManager()->GetConvItemCtrl();
  EXPECT_STREQ(items->GetAtConvItem(0)->GetConvName(), last);
  EXPECT_EQ(items->IsEnable(items->FindConvItemIndex(first)), 0);
  EXPECT_EQ(CRoViewCtrl::m_bUseOcfArrange, 2);
  EXPECT_EQ(CRoViewCtrl::GetOcfHatchingMode(), 1);
  CRoViewCtrl::SetUseOcfArrange(0);
  CRoViewCtrl::SetOcfHatchingMode(0);
  roGetSystemEnv()->SetDispOrderConvName(CStringArray());
  roGetSystemEnv()->SetDiableConvName(CStringArray());
}

// At start-up the thumbnail catalogs drop the entries of files that are gone
// or were written since, and are condensed.
TEST_F(ProgramTest, StartUpCleansTheThumbnailCatalogs) {
  const std::string kept = folder_ + "kept.zpw", gone = folder_ + "gone.zpw", newer = folder_ + "newer.zpw";
  for (const std::string& f : {kept, gone, newer}) WriteBytes(f, "x");
  {
    CRoFileInfoCache catalog;
    ASSERT_EQ(catalog.Open(1, 0), 0);
    for (const std::string& f : {kept, gone, newer}) {
      ASSERT_GT(catalog.AddFileEntry(f.c_str()), 0);
      ASSERT_EQ(catalog.AddInfoEntry("info", 4, reinterpret_cast<unsigned char*>(const_cast<char*>("abcd")), 0), 0);
    }
    ASSERT_GT(catalog.AddFileEntry(kept.c_str()), 0);  // replaces the first: a deleted entry
    ASSERT_EQ(catalog.AddInfoEntry("info", 4, reinterpret_cast<unsigned char*>(const_cast<char*>("abcd")), 0), 0);
    ASSERT_GT(catalog.pGetFileHeader()->deletedBytes, 0u);
  }
  std::filesystem::remove(gone);
  std::filesystem::last_write_time(newer, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  app_->ExitInstance();
  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
  {
    CRoFileInfoCache catalog;
    ASSERT_EQ(catalog.Open(0, 0), 0);
    EXPECT_GT(catalog.FindFileEntry(kept.c_str()), 0);
    EXPECT_LT(catalog.FindFileEntry(gone.c_str()), 0);
    EXPECT_LT(catalog.FindFileEntry(newer.c_str()), 0);
    EXPECT_EQ(catalog.pGetFileHeader()->deletedBytes, 0u);
    int entries = 0;
    for (int at = catalog.FindFileEntry(""); at > 0; at = catalog.FindFileEntry(nullptr)) ++entries;
    EXPECT_EQ(entries, 1);
  }
  EXPECT_EQ(GetFileAttributesA(CRoFileInfoCache::CatalogPath(1)), INVALID_FILE_ATTRIBUTES) << "none is made";
  CRoFileInfoCache::DeleteCatalogFile();
}

TEST_F(ProgramTest, ExitWritesTheSystemSettingsBack) {
  roGetSystemEnv()->SetTextEditorPath("/usr/bin/editor-at-exit");
  app_->ExitInstance();
  CRoSystemEnv stored;
  ASSERT_TRUE(stored.ReadFile(nullptr));
  EXPECT_STREQ(stored.GetTextEditorPath(), "/usr/bin/editor-at-exit");
}

// The main window comes back as the user left it: maximised, or at its size.
TEST_F(ProgramTest, TheMainWindowComesBackMaximisedOrAtItsSize) {
  for (const bool maximised : {true, false}) {
    QMainWindow* window = app_->GetMainFrame()->GetWindow();
    window->showNormal();
    window->resize(700, 500);
    if (maximised) window->showMaximized();
    Pump();
    app_->ExitInstance();
    app_.reset();
    Pump();
    roDeleteCommandManager();
    app_ = std::make_unique<RecordingApp>();
    ASSERT_TRUE(app_->InitInstance());
    Pump();
    window = app_->GetMainFrame()->GetWindow();
    EXPECT_EQ(window->isMaximized(), maximised);
    EXPECT_TRUE(window->isVisible());
    if (!maximised) EXPECT_EQ(window->size(), QSize(700, 500));
  }
}

TEST_F(ProgramTest, BuiltInCommandClassesArePinnedToTheirIds) {
  const struct {
    const char* name;
    int id;
  } table[] = {{"CCadPrinterDirect", 44939}, {"CCadPrinterSetup", 44940}, {"CCadPrinterOut", 44942},
               {"CCadPlotterOut", 44947},    {"CCadPlotterSetup", 44948}, {"CCmdCustomize", 44959}};
  for (const auto& row : table) EXPECT_EQ(roGetCommandManager()->GetCmdID(row.name), row.id) << row.name;
}

TEST_F(ProgramOpenTest, TwoDrawingsGiveTwoTabsDocumentsAndViews) {
  const std::string a = CopySample(folder_, "first.zpw");
  const std::string b = CopySample(folder_, "second.zpw");
  EXPECT_EQ(Open({a, b}), 2);
  EXPECT_EQ(TabCount(), 2);
  EXPECT_EQ(DocumentCount(), 2);
  EXPECT_EQ(roGetFigManager()->GetCount(), 2);
  EXPECT_TRUE(app_->Ui()->boxes.empty());

  const char* titles[] = {"first.zpw", "second.zpw"};
  const auto subs = app_->GetMainFrame()->GetMdiArea()->subWindowList();
  for (int i = 0; i < 2; ++i) {
    auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(i));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_STREQ(doc->GetTitle(), titles[i]);
    EXPECT_EQ(std::string(doc->GetFig()->GetPathName()), i == 0 ? a : b);
    EXPECT_EQ(roGetFigManager()->GetDocument(doc->GetFig()), doc);
    EXPECT_EQ(subs[i]->windowTitle().toStdString(), titles[i]);
    auto* view = dynamic_cast<CViewerEXEView*>(doc->GetView(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(roGetFigManager()->GetFig(view->m_hWnd), doc->GetFig());
  }
  // The last opened is active, for the command manager as for the figure manager.
  CDocument* last = app_->GetLastOpenDocument();
  EXPECT_EQ(roGetCommandManager()->GetActiveView()->GetDocument(), last);
  EXPECT_EQ(roGetFigManager()->GetActive(), static_cast<CViewerEXEDoc*>(last)->GetFig());

  // A path already open counts as opened and opens no second window.
  EXPECT_EQ(Open({a}), 1);
  EXPECT_EQ(TabCount(), 2);
  EXPECT_EQ(DocumentCount(), 2);

  // Closing the active window closes its document and drops its figure.
  app_->GetMainFrame()->OnCommand(ID_FILE_CLOSE);
  Pump();
  EXPECT_EQ(TabCount(), 1);
  EXPECT_EQ(DocumentCount(), 1);
  EXPECT_EQ(roGetFigManager()->GetCount(), 1);
}

// A closed drawing window gives back the surfaces (back buffer and overlay)
// of its view and its frame; opened and closed again, the drawing gets new ones.
TEST_F(ProgramOpenTest, AClosedDrawingWindowGivesBackItsSurfaces) {
  const std::string a = CopySample(folder_, "a.zpw");
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Open({a}), 1);
    Pump();
    CChildFrame* child = app_->GetMainFrame()->GetChild(0);
    ASSERT_NE(child, nullptr);
    const HWND view = child->GetView()->m_hWnd, frame = child->m_hWnd;
    RECT rc{};
    ASSERT_TRUE(GetClientRect(view, &rc));
    ASSERT_TRUE(GetClientRect(frame, &rc));
    app_->GetMainFrame()->OnCommand(ID_FILE_CLOSE);
    Pump();
    // The closed window is deleted when the event loop comes back to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TabCount(), 0);
    EXPECT_FALSE(GetClientRect(view, &rc)) << "round " << round;
    EXPECT_FALSE(GetClientRect(frame, &rc)) << "round " << round;
    EXPECT_EQ(GetDC(view), nullptr);
    EXPECT_EQ(roGetFigManager()->GetCount(), 0);
  }
}

// Linux names: two files that differ by case are two drawings; a second open
// under another spelling of one path activates its window.
TEST_F(ProgramOpenTest, NamesThatDifferByCaseAreTwoDrawings) {
  const std::string upper = CopySample(folder_, "Plan.zpw");
  const std::string lower = CopySample(folder_, "plan.zpw");
  EXPECT_EQ(Open({upper}), 1);
  EXPECT_EQ(Open({lower}), 1);
  EXPECT_EQ(TabCount(), 2);
  EXPECT_EQ(DocumentCount(), 2);
  EXPECT_EQ(roGetFigManager()->GetCount(), 2);
  EXPECT_EQ(std::string(app_->GetLastOpenDocument()->GetPathName()), lower);
  EXPECT_EQ(Open({folder_ + "./sub/../Plan.zpw"}), 1);
  EXPECT_EQ(TabCount(), 2);
  EXPECT_EQ(std::string(roGetCommandManager()->GetActiveView()->GetDocument()->GetPathName()), upper);
  EXPECT_TRUE(app_->Ui()->boxes.empty());
}

// A drawing whose name code page 932 lacks opens from the command line, shows
// its name in the tab, saves under another such name and is kept in the
// recent list under its own name.
TEST_F(ProgramOpenTest, AKoreanNamedDrawingOpensShowsItsNameAndSaves) {
  const std::string os = CopySample(folder_, "한국.zpw");
  std::vector<std::string> args = {"Dravelin", os, folder_ + "图纸.zpw"};
  CopySample(folder_, "图纸.zpw");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  app_->ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(app_->GetRefusedNames().empty());
  ASSERT_EQ(app_->GetCommandLineFiles().GetSize(), 2);
  EXPECT_EQ(app_->OpenFiles(app_->GetCommandLineFiles(), app_->GetMainFrame()), 2);
  Pump();
  EXPECT_TRUE(app_->Ui()->boxes.empty());
  ASSERT_EQ(TabCount(), 2);
  const auto subs = app_->GetMainFrame()->GetMdiArea()->subWindowList();
  EXPECT_EQ(subs[0]->windowTitle().toStdString(), "한국.zpw");
  EXPECT_EQ(subs[1]->windowTitle().toStdString(), "图纸.zpw");
  auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(brask::OsPath(doc->GetPathName().GetString()), os);
  // Opened again it is the same drawing.
  EXPECT_EQ(Open({brask::ApiPath(os)}), 1);
  EXPECT_EQ(TabCount(), 2);
  // Saved under another Korean name, the file has that name.
  const std::string copy = folder_ + "사본.zpw";
  ASSERT_TRUE(doc->DoSave(brask::ApiPath(copy).c_str(), TRUE));
  struct stat st = {};
  EXPECT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 0);
  EXPECT_EQ(brask::OsPath(doc->GetPathName().GetString()), copy);
  EXPECT_EQ(subs[0]->windowTitle().toStdString(), "사본.zpw");
  // Nothing was written under a "?" name.
  for (const auto& e : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
}

// ファイル > 閉じる is enabled only while a drawing window is open.
TEST_F(ProgramOpenTest, CloseIsEnabledOnlyWithADrawingOpen) {
  QMenu* file = app_->GetMainFrame()->GetWindow()->menuBar()->actions().first()->menu();
  ASSERT_NE(file, nullptr);
  auto closeEnabled = [file] {
    emit file->aboutToShow();
    for (QAction* a : file->actions())
      if (brask::ui::QActionCommandID(a) == ID_FILE_CLOSE) return a->isEnabled();
    ADD_FAILURE() << "no close item";
    return true;
  };
  EXPECT_FALSE(closeEnabled());
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw")}), 1);
  EXPECT_TRUE(closeEnabled());
}

// Closing the active tab activates its neighbour: the next tab, or the one
// before when it was the last.
TEST_F(ProgramOpenTest, ClosingTheActiveTabActivatesItsNeighbour) {
  ASSERT_EQ(Open({CopySample(folder_, "t1.zpw"), CopySample(folder_, "t2.zpw"), CopySample(folder_, "t3.zpw"),
                  CopySample(folder_, "t4.zpw")}),
            4);
  CMainFrame* frame = app_->GetMainFrame();
  QMdiArea* area = frame->GetMdiArea();
  const auto activeTitle = [area] {
    return area->activeSubWindow() != nullptr ? area->activeSubWindow()->windowTitle().toStdString() : "";
  };
  const auto activate = [&](int i) {
    area->setActiveSubWindow(area->subWindowList(QMdiArea::CreationOrder).at(i));
    Pump();
  };
  activate(3);
  ASSERT_EQ(activeTitle(), "t4.zpw");
  frame->OnCommand(ID_FILE_CLOSE);
  Pump();
  EXPECT_EQ(activeTitle(), "t3.zpw");
  EXPECT_EQ(roGetFigManager()->GetActive(), roGetFigManager()->GetFig(frame->GetActiveView()->m_hWnd));
  // Closed by the window's own close (Ctrl+W, its close button).
  activate(1);
  ASSERT_EQ(activeTitle(), "t2.zpw");
  area->activeSubWindow()->close();
  Pump();
  EXPECT_EQ(activeTitle(), "t3.zpw");
  EXPECT_EQ(TabCount(), 2);
}

// Windows set side by side again keep their places from the left.
TEST_F(ProgramOpenTest, WindowsSetSideBySideAgainKeepTheirPlaces) {
  ASSERT_EQ(Open({CopySample(folder_, "left.zpw"), CopySample(folder_, "right.zpw")}), 2);
  CMainFrame* frame = app_->GetMainFrame();
  QMdiArea* area = frame->GetMdiArea();
  std::vector<HWND> views;
  for (int i = 0; i < frame->GetChildCount(); ++i) views.push_back(frame->GetChild(i)->GetView()->m_hWnd);
  frame->MDIArrangeViews(views);
  Pump();
  const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
  // The user puts the second window on the left, the first on the right.
  const QRect a = subs[0]->geometry(), b = subs[1]->geometry();
  subs[0]->setGeometry(b);
  subs[1]->setGeometry(a);
  Pump();
  // Set side by side again from the first window (the active one first).
  std::reverse(views.begin(), views.end());
  frame->MDIArrangeViews(views);
  Pump();
  EXPECT_LT(subs[1]->geometry().x(), subs[0]->geometry().x());
  frame->MDIArrangeViews(views);
  Pump();
  EXPECT_LT(subs[1]->geometry().x(), subs[0]->geometry().x());
}

// Drawing windows set side by side leave the tabs; maximising one of them
// brings the tabs back. Every drawing window shows the program's icon.
TEST_F(ProgramOpenTest, AMaximisedWindowBringsBackTheTabsAndWindowsShowTheProgramsIcon) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  CMainFrame* frame = app_->GetMainFrame();
  QMdiArea* area = frame->GetMdiArea();
  std::vector<HWND> views;
  for (int i = 0; i < frame->GetChildCount(); ++i) views.push_back(frame->GetChild(i)->GetView()->m_hWnd);
  frame->MDIArrangeViews(views);
  Pump();
  ASSERT_EQ(area->viewMode(), QMdiArea::SubWindowView);
  QMdiSubWindow* second = area->subWindowList().at(1);
  second->showMaximized();
  Pump();
  EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
  EXPECT_EQ(area->activeSubWindow(), second);
  EXPECT_EQ(TabCount(), 2);

  const QIcon own = frame->GetWindow()->windowIcon();
  ASSERT_FALSE(own.isNull());
  for (QMdiSubWindow* sub : area->subWindowList()) EXPECT_EQ(sub->windowIcon().cacheKey(), own.cacheKey());

  // What the title bar of a window set beside the others draws: the program's
  // icon, not the toolkit's logo (green 0x41CD52).
  frame->MDIArrangeViews(views);
  Pump();
  ASSERT_EQ(area->viewMode(), QMdiArea::SubWindowView);
  for (QMdiSubWindow* sub : area->subWindowList()) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect menu = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarSysMenu, sub);
    ASSERT_FALSE(menu.isEmpty());
    const QImage shown = sub->grab(menu).toImage();
    int logo = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (std::abs(c.red() - 0x41) < 24 && std::abs(c.green() - 0xCD) < 24 && std::abs(c.blue() - 0x52) < 24) ++logo;
      }
    EXPECT_EQ(logo, 0) << "the toolkit's logo on a drawing window";
  }
}

TEST_F(ProgramOpenTest, SavingOnCloseKeepsTheBackupTheSettingsAskFor) {
  const std::string path = CopySample(folder_, "plan.zpw");
  const std::string before = ReadBytes(path);
  ASSERT_EQ(Open({path}), 1);
  auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  CRoSystemEnv* env = roGetSystemEnv();
  const int backups = env->IsBackFileMake();
  env->BackFileMake(1);
  doc->GetFig()->SetModifiedFlag(1);
  app_->Ui()->answer = IDYES;
  const BOOL closed = doc->SaveModified();
  app_->Ui()->answer = IDOK;
  env->BackFileMake(backups);
  EXPECT_TRUE(closed);
  ASSERT_EQ(app_->Ui()->boxes.size(), 1u) << "the question to save";
  EXPECT_TRUE(ReadBytes(path + ".bak") == before) << "the backup holds the drawing as it was";
  EXPECT_FALSE(doc->IsModified());
  CRoFig reread;
  EXPECT_NE(reread.Load(path.c_str(), 0, 1), 0) << "the saved drawing loads";
}

// Reads any ".dxf" file as a drawing of two paper layouts, as the DXF
// converter leaves it: one store per layout, and the model space.
class CRoDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfConv)

 public:
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
  int IsLoadEnable(const char* path, int) const override {
    const std::string p = path != nullptr ? path : "";
    return p.size() > 4 && p.compare(p.size() - 4, 4, ".dxf") == 0 ? 1 : 0;
  }
  int DoLoad(const char*, CRoFig* fig, CRoSyncUI*, LoadMode) override {
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    const LinAttr attr{};
    for (const char* store : {"adPS::*MODEL_SPACE", "adPS::Layout1", "adPS::Layout2"}) {
      const int no = set->FindName(store) >= 0 ? set->FindName(store) : set->Create(store);
      const DtLine line{{0, 0}, {100, 50}};
      if (no < 0 || set->Write(no, 0, &line, &attr) <= 0) return 0;
    }
    CRoExtraData multi;
    multi.SetName("[Multi DTB Figure]");
    multi.SetSize(1);
    static_cast<BYTE*>(multi.GetBasePtr())[0] = 1;
    fig->GetExtraDataCtrl()->Add(multi);
    return 1;
  }
};
IMPLEMENT_DYNAMIC(CRoDxfConv, CRoConverter)

// A drawing read with several layouts opens a window per layout, each named
// after the file and its layout, and none of them stands for the file.
TEST_F(ProgramOpenTest, ADrawingOfSeveralLayoutsOpensAWindowPerLayout) {
  CRoDxfConv dxf;
  const std::string path = folder_ + "plan.dxf";
  { std::ofstream(path) << "0\nEOF\n"; }
  ASSERT_EQ(Open({path}), 1);
  EXPECT_EQ(TabCount(), 3);
  ASSERT_EQ(DocumentCount(), 3);
  EXPECT_EQ(roGetFigManager()->GetCount(), 3);
  std::vector<std::string> titles;
  for (int i = 0; i < 3; ++i) {
    auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(i));
    ASSERT_NE(doc, nullptr);
    titles.push_back(doc->GetTitle().GetString());
    if (i > 0) {
      EXPECT_TRUE(doc->GetPathName().IsEmpty());
      EXPECT_TRUE(doc->GetFig()->GetPathName().IsEmpty());
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"plan.dxf", "plan.dxf; Layout1", "plan.dxf; Layout2"}));
  // The file's own window is the one opened and the one the name finds.
  CDocument* last = app_->GetLastOpenDocument();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::string(last->GetPathName()), path);
  EXPECT_EQ(roGetFigManager()->GetOpenDocument(path.c_str()), last);
  EXPECT_EQ(roGetCommandManager()->GetActiveView()->GetDocument(), last);
  EXPECT_TRUE(app_->Ui()->boxes.empty());
}

TEST_F(ProgramOpenTest, FileThatDoesNotLoadGivesMessageAndNoWindow) {
  const std::string sample = ReadBytes(DRAVELIN_SAMPLE);
  ASSERT_GT(sample.size(), 3000u);
  const struct {
    const char* name;
    std::string bytes;
    bool create;
  } cases[] = {
      {"cut.zpw", sample.substr(0, 3000), true},
      {"empty.zpw", std::string(), true},
      {"text.zpw", std::string("not a drawing at all\n"), true},
      {"header.zpw", sample.substr(0, 2558) + std::string(4096, '\xFF'), true},
      {"missing.zpw", std::string(), false},
      {"pipe.zpw", std::string(), false},  // a named pipe: no drawing, and nothing to wait for
  };
  const std::string good = CopySample(folder_, "good.zpw");
  ASSERT_EQ(Open({good}), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ + c.name;
    if (c.create) WriteBytes(path, c.bytes);
    const bool pipe = std::string(c.name) == "pipe.zpw";
    if (pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    app_->Ui()->boxes.clear();
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(path, [&] { EXPECT_EQ(app_->OpenDocumentFile(path.c_str()), nullptr); }));
    Pump();
    ASSERT_EQ(app_->Ui()->boxes.size(), 1u);
    EXPECT_NE(app_->Ui()->boxes[0].text.find(path), std::string::npos) << "names the file";
    EXPECT_GT(app_->Ui()->boxes[0].text.size(), path.size() + 4) << "and the reason";
    if (pipe) EXPECT_NE(app_->Ui()->boxes[0].text.find(dravelin::TextLoadFailedNoReason()), std::string::npos);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(roGetFigManager()->GetCount(), 1);
  }
  // Among other names, the good ones still open.
  EXPECT_EQ(Open({folder_ + "cut.zpw", CopySample(folder_, "other.zpw")}), 1);
  EXPECT_EQ(TabCount(), 2);
}

TEST(RecentFileList, WrittenAndReadBackInItsSections) {
  QtApp();
  CBraskRecentFileList list("Recent File List", "Recent Folder List", 3, 2);
  list.Add("/d/one/a.zpw");
  list.Add("/d/two/b.zpw");
  list.Add("/d/one/c.zpw");
  list.Add("/d/three/d.zpw");  // the oldest file and folder drop out
  list.Add("/d/two/b.zpw");    // listed already: moves up
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list[0], "/d/two/b.zpw");
  EXPECT_STREQ(list[1], "/d/three/d.zpw");
  EXPECT_STREQ(list[2], "/d/one/c.zpw");
  list.Add("/D/TWO/B.ZPW");  // a name in other case is another file
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list[0], "/D/TWO/B.ZPW");
  EXPECT_STREQ(list[1], "/d/two/b.zpw");
  EXPECT_STREQ(list[2], "/d/three/d.zpw");
  ASSERT_EQ(list.GetFolderList().GetSize(), 2);
  EXPECT_STREQ(list.GetFolderList()[0], "/D/TWO/");
  EXPECT_STREQ(list.GetFolderList()[1], "/d/two/");
  list.WriteList();

  // The registry holds "File%d" and "Folder%d" from 1 under the two sections.
  CRoRegistry files;
  ASSERT_TRUE(files.Open(roGetRegistryRoot() + "Recent File List"));
  CString value;
  ASSERT_TRUE(files.Read("File1", value));
  EXPECT_STREQ(value, "/D/TWO/B.ZPW");
  ASSERT_TRUE(files.Read("File3", value));
  EXPECT_STREQ(value, "/d/three/d.zpw");
  EXPECT_FALSE(files.VerifyValue("File4"));
  CRoRegistry folders;
  ASSERT_TRUE(folders.Open(roGetRegistryRoot() + "Recent Folder List"));
  ASSERT_TRUE(folders.Read("Folder1", value));
  EXPECT_STREQ(value, "/D/TWO/");
  ASSERT_TRUE(folders.Read("Folder2", value));
  EXPECT_STREQ(value, "/d/two/");
  EXPECT_FALSE(folders.VerifyValue("Folder0"));

  CBraskRecentFileList back("Recent File List", "Recent Folder List", 3, 2);
  back.ReadList();
  ASSERT_EQ(back.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(back[i], list[i]);
  ASSERT_EQ(back.GetFolderList().GetSize(), 2);
  EXPECT_STREQ(back.GetFolderList()[1], "/d/two/");

  // Emptied lists are written empty: nothing stale is read back.
  back.Remove(-1);
  back.GetFolderList().SetSize(0);
  back.WriteList();
  CBraskRecentFileList empty("Recent File List", "Recent Folder List", 3, 2);
  empty.ReadList();
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetFolderList().GetSize(), 0);
}

TEST_F(ProgramOpenTest, OpenedDrawingsAreKeptInTheRecentListsAtExit) {
  const std::string a = CopySample(folder_, "kept.zpw");
  ASSERT_EQ(Open({a}), 1);
  app_->ExitInstance();
  CBraskRecentFileList back("Recent File List", "Recent Folder List", 4, 4);
  back.ReadList();
  ASSERT_GE(back.GetCount(), 1);
  EXPECT_EQ(std::string(back[0]), a);
  ASSERT_GE(back.GetFolderList().GetSize(), 1);
  EXPECT_EQ(std::string(back.GetFolderList()[0]), folder_);
}

// A command class under the name of a built-in one.
int g_programTestRuns = 0;
class CCadPrinterDirect : public CRoCommand {
  DECLARE_DYNCREATE(CCadPrinterDirect)
 public:
  int OnRun() override {
    ++g_programTestRuns;
    return 1;  // keeps running
  }
};
IMPLEMENT_DYNCREATE(CCadPrinterDirect, CRoCommand)

TEST_F(ProgramCommandTest, PostedFixedIdsReachTheCommandManager) {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommandRuntime runtime(RUNTIME_CLASS(CCadPrinterDirect), nullptr, -1, 1, 0, "Print\nPrint", 0, 0x10000,
                            &CRoCommand::OnUpdateUIStatic, nullptr);
  HINSTANCE module = brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_programTestRuns));
  manager->InitCommand(0, module, nullptr, nullptr);
  ASSERT_EQ(runtime.GetMenuID(), ID_CMD_PRINTER_DIRECT);

  g_programTestRuns = 0;
  const HWND frame = app_->GetMainFrame()->m_hWnd;
  ASSERT_TRUE(::PostMessageA(frame, WM_COMMAND, ID_CMD_PRINTER_DIRECT, 0));
  EXPECT_EQ(g_programTestRuns, 0) << "posted, not sent";
  Pump();
  EXPECT_EQ(g_programTestRuns, 1);
  EXPECT_TRUE(manager->IsRunningCommand(ID_CMD_PRINTER_DIRECT));

  // 44959 ends every running command instead of launching one, and opens the customisation.
  std::string customize;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&customize] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      customize = box->objectName().toStdString();
      box->close();
    }
  });
  cancel.start(5);
  ASSERT_TRUE(::PostMessageA(frame, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  cancel.stop();
  EXPECT_EQ(customize, "IDD_CUSTOMIZE");
  EXPECT_EQ(manager->GetActiveCommand(), nullptr);
  EXPECT_FALSE(manager->IsRunningCommand(ID_CMD_PRINTER_DIRECT));

  // ID_APP_ABOUT shows the about box.
  std::string shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&shown] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      shown = box->objectName().toStdString();
      box->close();
    }
  });
  closer.start(5);
  ASSERT_TRUE(::PostMessageA(frame, WM_COMMAND, ID_APP_ABOUT, 0));
  Pump();
  closer.stop();
  EXPECT_EQ(shown, "CAboutDlg");
  manager->TerminateAll();
  manager->RemoveZombis();
  manager->RemoveCommand(&runtime);
}


namespace {
std::vector<std::tuple<int, int, int>> ProgramAccelEntries(HACCEL table) {
  std::vector<std::tuple<int, int, int>> out;
  const int n = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) CopyAcceleratorTableA(table, entries.data(), n);
  for (const ACCEL& a : entries) out.emplace_back(a.fVirt, a.key, a.cmd);
  return out;
}
}  // namespace

TEST_F(ProgramCommandTest, AcceleratorsComeFromTheKeyFileElseOwnAndCommandKeys) {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommandRuntime runtime(RUNTIME_CLASS(CCadPrinterDirect), nullptr, -1, 1, 0, "Print\nPrint",
                            MAKELONG('P', FVIRTKEY | FCONTROL), 0x10000, &CRoCommand::OnUpdateUIStatic, nullptr);
  manager->InitCommand(0, brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_programTestRuns)), nullptr,
                       nullptr);
  CRoSystemEnv* env = roGetSystemEnv();
  const CString savedFolder = env->GetSystemFolder();
  const std::vector<std::tuple<int, int, int>> fallback = {{FVIRTKEY | FCONTROL, 0x73, ID_FILE_CLOSE},
                                                           {FVIRTKEY | FCONTROL, 'P', ID_CMD_PRINTER_DIRECT}};

  // No key file in the system folder: own keys, then the commands' keys.
  env->SetSystemFolder(folder_.c_str());
  HACCEL table = app_->BuildAcceleratorTable();
  EXPECT_EQ(ProgramAccelEntries(table), fallback);
  DestroyAcceleratorTable(table);

  // "Default.kmf" there: its table alone.
  ACCEL own[] = {{FVIRTKEY | FSHIFT, 'Q', ID_CMD_PRINTER_DIRECT}, {FVIRTKEY, VK_F1 + 4, ID_APP_ABOUT}};
  HACCEL written = CreateAcceleratorTableA(own, 2);
  CString error;
  ASSERT_TRUE(manager->SaveCommandAccel((folder_ + "Default.kmf").c_str(), nullptr, written, &error));
  table = app_->BuildAcceleratorTable();
  EXPECT_EQ(ProgramAccelEntries(table), ProgramAccelEntries(written));
  DestroyAcceleratorTable(table);
  DestroyAcceleratorTable(written);

  // A key file that does not load counts as none.
  WriteBytes(folder_ + "Default.kmf", "[Other Section]\n");
  table = app_->BuildAcceleratorTable();
  EXPECT_EQ(ProgramAccelEntries(table), fallback);
  DestroyAcceleratorTable(table);

  env->SetSystemFolder(savedFolder);
  manager->RemoveCommand(&runtime);
}

TEST_F(ProgramTest, MissingWorkingFolderIsReportedInABox) {
  CRoSystemEnv* env = roGetSystemEnv();
  const CString saved = env->GetTempFolder();
  EXPECT_EQ(app_->CheckWorkFolder(1), 1);
  EXPECT_TRUE(app_->Ui()->boxes.empty());

  ASSERT_TRUE(env->SetTempFolder((folder_ + "gone/deeper").c_str()));
  EXPECT_EQ(app_->CheckWorkFolder(1), 0);
  ASSERT_EQ(app_->Ui()->boxes.size(), 1u);
  EXPECT_NE(app_->Ui()->boxes[0].text.find(folder_ + "gone/deeper"), std::string::npos);
  EXPECT_EQ(app_->CheckWorkFolder(0), 0);
  EXPECT_EQ(app_->Ui()->boxes.size(), 1u) << "flag 0: no message";
  env->SetTempFolder(saved);
}

// A command that ends itself as soon as it runs.
class CProgramTestOneShot : public CRoCommand {
  DECLARE_DYNCREATE(CProgramTestOneShot)
 public:
  int OnRun() override { return DoExit(); }
};
IMPLEMENT_DYNCREATE(CProgramTestOneShot, CRoCommand)

TEST_F(ProgramCommandTest, IdleTimeDeletesEndedCommands) {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommandRuntime runtime(RUNTIME_CLASS(CProgramTestOneShot), nullptr, -1, 1, 0, "Once\nOnce", 0, 0x10000,
                            &CRoCommand::OnUpdateUIStatic, nullptr);
  manager->InitCommand(0, brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_programTestRuns)), nullptr,
                       nullptr);
  ASSERT_TRUE(manager->Launch("CProgramTestOneShot", 0, -1));
  EXPECT_EQ(manager->GetEndedCount(), 1) << "kept until idle time";
  // The event loop waits for the timer: idle time comes first.
  QTimer::singleShot(20, [] {});
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(manager->GetEndedCount(), 0);
  manager->RemoveCommand(&runtime);
}

TEST(ProgramCommandLine, NamesAreFilesAndSwitchesArePassedOver) {
  QtApp();
  brask_test::ScratchDir scratch("dravelin_files");
  ASSERT_TRUE(scratch.ok());
  const std::string absolute = CopySample(scratch.path() + "/", "absolute.zpw");
  std::vector<std::string> args = {"Dravelin", "/dde", "-InitUser", "/Regserver", absolute, "relative.zpw",
                                   "/Automation", "/no/such/folder/missing.zpw"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  CPellisBase app;
  app.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  const CStringArray& files = app.GetCommandLineFiles();
  ASSERT_EQ(files.GetSize(), 3);
  EXPECT_EQ(std::string(files[0]), absolute);
  EXPECT_STREQ(files[1], "relative.zpw");
  EXPECT_STREQ(files[2], "/no/such/folder/missing.zpw") << "a path, reported when it does not load";
}

TEST(ProgramCommandLine, NamesOutsideCodePage932AndJapaneseNamesAreKept) {
  QtApp();
  brask_test::ScratchDir scratch("dravelin_names");
  ASSERT_TRUE(scratch.ok());
  const std::string folder = scratch.path() + "/";
  const std::string japanese = CopySample(folder, "平面図 ｶﾅ.zpw");
  const std::string korean = CopySample(folder, "한글.zpw");
  std::vector<std::string> args = {"Dravelin", japanese, korean, folder + "図面𠀋.zpw"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  CPellisBase app;
  app.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  const CStringArray& files = app.GetCommandLineFiles();
  ASSERT_EQ(files.GetSize(), 3);
  EXPECT_EQ(brask::OsPath(files[0].GetString()), japanese);
  EXPECT_EQ(brask::OsPath(files[1].GetString()), korean);
  EXPECT_EQ(brask::OsPath(files[2].GetString()), folder + "図面𠀋.zpw");
  EXPECT_TRUE(app.GetRefusedNames().empty());
}

TEST_F(ProgramCommandTest, ExitCommandClosesTheMainWindowWithItsDocuments) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw"), CopySample(folder_, "b.zpw")}), 2);
  ASSERT_TRUE(::PostMessageA(app_->GetMainFrame()->m_hWnd, WM_COMMAND, ID_APP_EXIT, 0));
  Pump();
  EXPECT_EQ(app_->GetMainFrame(), nullptr);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_EQ(roGetFigManager()->GetCount(), 0);
  app_->steps.clear();
  app_->ExitInstance();
  EXPECT_EQ(app_->steps.size(), 6u) << "the exit steps still run";
}

// A preview covering the main frame.
class CoveringOverlap : public CRoOverlapFrame {
 public:
  explicit CoveringOverlap(int* pClosed) : m_pClosed(pClosed) { m_bDeleteOnClose = 1; }
  int OnCreateOverlap(CFrameWnd*) override { return 1; }
  void OnCloseOverlap(CFrameWnd*) override { ++*m_pClosed; }
  int* m_pClosed;
};

TEST_F(ProgramCommandTest, ClosingTheWindowDuringAPreviewClosesThePreviewOnly) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw")}), 1);
  int closed = 0;
  auto* overlap = new CoveringOverlap(&closed);
  ASSERT_EQ(overlap->DoCreate(), 1);
  app_->GetMainFrame()->GetWindow()->close();
  Pump();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(CRoOverlapFrame::GetCurrentOverlap(), nullptr);
  ASSERT_NE(app_->GetMainFrame(), nullptr);
  EXPECT_EQ(DocumentCount(), 1);
  // Without a preview the window closes with its drawing.
  app_->GetMainFrame()->GetWindow()->close();
  Pump();
  EXPECT_EQ(app_->GetMainFrame(), nullptr);
  EXPECT_EQ(DocumentCount(), 0);
}

}  // namespace program_test
