// Tests control/BraskViewCtrlDisp.cpp with the control module started and a
// control frame inside a plain widget: bars shown and hidden by name, saved
// bar layouts, new, opened and saved documents.
// Qt headers first: the Windows macros must never precede them.
#include "QtModal.h"
#include "QtTestApp.h"
#include "ScriptedQtWindowSystem.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BraskViewCtrl.h"
#include "DispatchClient.h"
#include "OcxMainFrame.h"
#include "ScratchDir.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "command/RoCommandManager.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "ui/uidock.h"
#include "ui/uidockqt.h"
#include "win/codepage.h"
#include "win/wincodec.h"
#include "gdi/wingdi.h"
#include "ui/uimetrics.h"

namespace ocx_members_frame_test {

using testing_disp::DispClient;
using testing_disp::Var;

// The module without the build tree's applications, with scripted message boxes.
class MembersApp : public CViewerOCXApp {
 public:
  int LoadPlugins() override {
    UseControlFileFolder();
    return 1;
  }

 protected:
  brask::ui::QtWindowSystem* CreateWindowSystem() override { return new brask_test::ScriptedQtWindowSystem(); }
};

class OcxMembersFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    env_.Set("XDG_CONFIG_HOME", scratch_.Path("config"));
    brask_test::QtTestApp();
    roDeleteCommandManager();
    app_ = std::make_unique<MembersApp>();
    ASSERT_TRUE(app_->InitInstance());
    host_ = std::make_unique<QWidget>();
    host_->resize(640, 480);
    host_->show();
    ctrl_.m_hWnd = app_->GetWindowSystem()->Attach(host_.get());
    CWnd parent(ctrl_.m_hWnd);
    frame_ = std::make_unique<COcxMainFrame>();
    ASSERT_TRUE(frame_->LoadFrame(128, WS_CHILD | WS_VISIBLE | FWS_ADDTOTITLE, &parent));
    app_->SetMainFrame(frame_.get());
    app_->InitApplicationsOnce();
    ctrl_.m_pMainFrame = frame_.get();
    // Bars as the applications make them: a pane and a standard toolbar.
    CRoDockManager* manager = roGetDockManager(frame_.get());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(roCreateDockingBar(manager, "Members::Layers", "Layers Pane", 4201, new QWidget, CBRS_ALIGN_ANY,
                                 CSize(200, 200), CSize(50, 50)),
              nullptr);
    ASSERT_NE(roCreateToolBar(manager, "Members::Standard", "Standard", 4202, new QWidget, CBRS_ALIGN_ANY,
                              CSize(200, 24)),
              nullptr);
    for (int i = 0; i < manager->GetBarCount(); ++i) roShowControlBar(manager->GetBar(i), TRUE, FALSE, FALSE);
    QApplication::processEvents();
  }
  void TearDown() override {
    ctrl_.m_pMainFrame = nullptr;
    static_cast<brask_test::ScriptedQtWindowSystem*>(app_->GetWindowSystem())->SetBoxAnswer(IDNO);
    frame_->OnClose();
    frame_.reset();
    host_.reset();
    app_->ExitInstance();
    app_.reset();
    roDeleteCommandManager();
    env_.Restore();
  }
  int VisibleBars() const {
    CRoDockManager* manager = roGetDockManager(frame_.get());
    int n = 0;
    for (int i = 0; i < manager->GetBarCount(); ++i)
      if (manager->GetBar(i)->GetKind() != CRoControlBar::kTabbedGroup && manager->GetBar(i)->IsVisible()) ++n;
    return n;
  }

  brask_test::ScratchDir scratch_{"ocxmembers"};
  brask_test::ScopedEnv env_;
  std::unique_ptr<MembersApp> app_;
  std::unique_ptr<QWidget> host_;
  std::unique_ptr<COcxMainFrame> frame_;
  CBraskViewCtrl ctrl_;
};

TEST_F(OcxMembersFrameTest, BarsAreShownHiddenAndCheckedByName) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  const std::string standard = brask::Utf8ToCp932("標準");
  const std::string status = brask::Utf8ToCp932("ステータス");
  ASSERT_GT(VisibleBars(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(status.c_str()), Var("Check")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(""), Var("Hide")}).Long(), 1);
  EXPECT_EQ(VisibleBars(), 0) << "an empty name hides every bar";
  EXPECT_TRUE(frame_->GetWindow()->statusBar()->isHidden()) << "the status bar too";
  EXPECT_FALSE(frame_->IsMenuBarShown()) << "and the menu bar";
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Menu"), Var("Show")}).Long(), 1);
  EXPECT_TRUE(frame_->IsMenuBarShown());
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Menu"), Var("Test")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Menu"), Var("Hide")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(status.c_str()), Var("Check")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(status.c_str()), Var("Show")}).Long(), 1);
  EXPECT_FALSE(frame_->GetWindow()->statusBar()->isHidden());
  EXPECT_EQ(c.Call("ShowControlBar", {Var(status.c_str()), Var("Float"), Var(LONG(5)), Var(LONG(5))}).Long(), 0)
      << "the status bar does not float";
  EXPECT_EQ(c.Call("ShowControlBar", {Var(""), Var("Hide")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("check")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("SHOW")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("Test")}).Long(), 1);
  // The frame's own standard toolbar and the one whose caption is "Standard".
  EXPECT_EQ(VisibleBars(), 2);
  EXPECT_FALSE(frame_->IsMenuBarShown());
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Layers"), Var("Show")}).Long(), 1) << "the caption up to its first blank";
  EXPECT_EQ(VisibleBars(), 3);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("NoSuchBar"), Var("Hide")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Layers"), Var("Dock#Left")}).Long(), 1);
  EXPECT_EQ(roGetDockManager(frame_.get())->FindBarByID(4201)->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  // Only a lower-case "r" moves the side five characters on: "RDockRight" names no side.
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Layers"), Var("RDockRight")}).Long(), 1);
  EXPECT_EQ(roGetDockManager(frame_.get())->FindBarByID(4201)->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Layers"), Var("rdock#Right")}).Long(), 1);
  EXPECT_EQ(roGetDockManager(frame_.get())->FindBarByID(4201)->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("Float")}).Long(), 0) << "floating needs x and y";
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Hide")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Check")}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(std::string(300, 'x').c_str()), Var("Hide")}).Long(), 0);
}

// The frame's caption, once shown, is drawn above the frame in the caption
// colour with the frame's text, and the frame sits below it; hidden again,
// the frame fills the control.
TEST_F(OcxMembersFrameTest, TheCaptionShowsAboveTheFrameWithItsText) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  const int height = GetSystemMetrics(SM_CYCAPTION);
  ASSERT_GT(height, 0);
  const COLORREF fill = GetSysColor(COLOR_ACTIVECAPTION), ink = GetSysColor(COLOR_CAPTIONTEXT);
  ASSERT_NE(fill, ink);
  // Paints the control; the top of its frame and, in the caption's strip,
  // the number of pixels in the caption colour and in its text colour.
  struct Painted {
    int frameTop, filled, text;
  };
  auto paint = [&] {
    const CRect bounds(0, 0, 640, 480);
    const HDC hdc = brask::CreateMemoryDC(bounds.Width(), bounds.Height());
    {
      CDC dc(hdc);
      ctrl_.OnDraw(&dc, bounds, bounds);
    }
    QApplication::processEvents();
    Painted p{frame_->GetWindow()->geometry().top(), 0, 0};
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(hdc, &w, &h);
    for (int y = 0; px != nullptr && y < height && y < h; ++y)
      for (int x = 0; x < w; ++x) {
        p.filled += px[y * w + x] == fill ? 1 : 0;
        p.text += px[y * w + x] == ink ? 1 : 0;
      }
    DeleteDC(hdc);
    return p;
  };
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Check")}).Long(), 0) << "no caption at first";
  EXPECT_EQ(paint().frameTop, 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Show")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Check")}).Long(), 1);
  Painted shown = paint();
  EXPECT_EQ(shown.frameTop, height);
  EXPECT_GT(shown.filled, 640 * height / 2) << "the strip has the caption colour";
  EXPECT_GT(shown.text, 0) << "and the frame's text";
  EXPECT_EQ(c.Call("ShowControlBar", {Var(brask::Utf8ToCp932("タイトル").c_str()), Var("Hide")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Test")}).Long(), 0);
  EXPECT_EQ(paint().frameTop, 0);
}

// Every shown tool bar sits in one of the frame's docking areas, clear of the
// menu bar, and the menu bar's first item is not covered: as the frame starts,
// with more bars, after every bar was hidden and shown again, and below the
// caption the control draws above the frame.
TEST_F(OcxMembersFrameTest, ToolBarsStayInTheDockingAreasBelowTheMenuBar) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  CRoDockManager* manager = roGetDockManager(frame_.get());
  QMainWindow* window = frame_->GetWindow();
  auto place = [&] {
    const CRect bounds(0, 0, 640, 480);
    const HDC hdc = brask::CreateMemoryDC(bounds.Width(), bounds.Height());
    {
      CDC dc(hdc);
      ctrl_.OnDraw(&dc, bounds, bounds);
    }
    DeleteDC(hdc);
    QApplication::processEvents();
  };
  auto inWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  auto check = [&](const char* state) {
    SCOPED_TRACE(state);
    place();
    QMenuBar* menu = window->menuBar();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QRect menuRect = inWindow(menu);
    int shown = 0;
    for (int i = 0; i < manager->GetBarCount(); ++i) {
      CRoControlBar* bar = manager->GetBar(i);
      auto* tool = bar->GetKind() == CRoControlBar::kToolBar ? qobject_cast<QToolBar*>(roControlBarWidget(bar)) : nullptr;
      if (tool == nullptr || !tool->isVisible()) continue;
      ++shown;
      const QString name = tool->objectName();
      EXPECT_NE(bar->GetDockBarID(), 0) << name.toStdString() << " is docked";
      EXPECT_NE(window->toolBarArea(tool), Qt::NoToolBarArea) << name.toStdString();
      EXPECT_FALSE(inWindow(tool).intersects(menuRect)) << name.toStdString() << " clear of the menu bar";
      if (bar->GetDockBarID() == AFX_IDW_DOCKBAR_TOP)
        EXPECT_GE(inWindow(tool).top(), menuRect.bottom() + 1) << name.toStdString() << " below the menu bar";
    }
    EXPECT_GT(shown, 0);
    const QPoint first = menu->mapTo(window, menu->actionGeometry(menu->actions().front()).center());
    QWidget* under = window->childAt(first);
    EXPECT_TRUE(under == menu || menu->isAncestorOf(under)) << "the menu bar's first item is uncovered";
  };
  ASSERT_NE(manager->FindBarByID(0xE800), nullptr);
  check("as the frame starts");
  for (UINT id = 4210; id < 4216; ++id) {
    const std::string name = "Members::More" + std::to_string(id);
    CRoControlBar* bar = roCreateToolBar(manager, name.c_str(), name.c_str(), id, new QWidget, CBRS_ALIGN_ANY, CSize(40, 24));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(manager->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP));
    bar->ShowControlBar(TRUE);
  }
  check("with more bars");
  EXPECT_EQ(c.Call("ShowControlBar", {Var(""), Var("Hide")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Menu"), Var("Show")}).Long(), 1);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(brask::Utf8ToCp932("標準").c_str()), Var("Show")}).Long(), 1);
  check("after the bars were hidden and shown");
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Show")}).Long(), 1);
  check("below the caption");
  for (int i = 0; i < manager->GetBarCount(); ++i) roShowControlBar(manager->GetBar(i), TRUE, FALSE, FALSE);
  check("below the caption with every bar");
  EXPECT_EQ(c.Call("ShowControlBar", {Var("Caption"), Var("Hide")}).Long(), 1);
  check("without the caption");
}

// "Dock" with a point docks the first bar of the name at that place of the
// side: here the start of the row that holds the other bar of the name.
TEST_F(OcxMembersFrameTest, DockWithAPointPlacesTheBarWhereThePointIs) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  CRoDockManager* manager = roGetDockManager(frame_.get());
  CRoControlBar* own = manager->FindBarByID(0xE800);
  CRoControlBar* apps = manager->FindBarByID(4202);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(apps, nullptr);
  const std::string standard = brask::Utf8ToCp932("標準");
  // Which of the two bars named "標準" the member reaches: it goes to the top.
  ASSERT_TRUE(manager->DockControlBar(own, AFX_IDW_DOCKBAR_LEFT));
  ASSERT_TRUE(manager->DockControlBar(apps, AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("Dock#Top")}).Long(), 1);
  CRoControlBar* moved = own->GetDockBarID() == AFX_IDW_DOCKBAR_TOP ? own : apps;
  CRoControlBar* other = moved == own ? apps : own;
  ASSERT_EQ(moved->GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  ASSERT_EQ(other->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT) << "only the first bar of the name";
  // Both at the bottom, the reached one last; then docked at the row's start.
  ASSERT_TRUE(manager->DockControlBar(other, AFX_IDW_DOCKBAR_BOTTOM));
  ASSERT_TRUE(manager->DockControlBar(moved, AFX_IDW_DOCKBAR_BOTTOM));
  auto settle = [&] {
    frame_->GetWindow()->layout()->activate();
    QApplication::processEvents();
  };
  settle();
  ASSERT_GT(roControlBarWidget(moved)->geometry().x(), roControlBarWidget(other)->geometry().x());
  // At the left end of the other bar's row: "rDock" adds the frame's height to y.
  const LONG rowY = roControlBarWidget(other)->geometry().center().y() - frame_->GetWindow()->height();
  EXPECT_EQ(c.Call("ShowControlBar", {Var(standard.c_str()), Var("rDock#Bottom"), Var(LONG(1)), Var(rowY)}).Long(), 1);
  settle();
  EXPECT_EQ(moved->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_FALSE(moved->IsFloating()) << "floated at the point, then docked";
  const QRect m = roControlBarWidget(moved)->geometry(), o = roControlBarWidget(other)->geometry();
  EXPECT_EQ(m.y(), o.y()) << "one row";
  EXPECT_LT(m.x(), o.x()) << "at the start of the row, where the point is";
}

TEST_F(OcxMembersFrameTest, SavedLayoutComesBackUnlessAnotherVersionSavedIt) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  EXPECT_EQ(c.Call("SaveState", {Var("Custom"), Var("")}).Long(), 1);
  EXPECT_EQ(c.Call("LoadState", {Var("Custom"), Var("")}).Long(), 1) << "the toolkit takes the saved layout";
  // Under another key nothing was saved; a layout of another version is refused.
  EXPECT_EQ(c.Call("LoadState", {Var(""), Var("OtherProduct")}).Long(), 0);
  EXPECT_EQ(c.Call("SaveState", {Var(""), Var("OtherProduct")}).Long(), 1);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Create(roGetRegistryRoot()));
  DWORD version = 0;
  ASSERT_TRUE(reg.Read("StateVersionNo", version)) << "written under the current profile";
  EXPECT_EQ(version, 513u) << "the control module's file version 5.1.3";
  ASSERT_TRUE(reg.Write("StateVersionNo", DWORD(version + 1)));
  EXPECT_EQ(c.Call("LoadState", {Var("Custom"), Var("")}).Long(), 0);
  EXPECT_EQ(c.Call("SaveState", {Var("Custom"), Var("a\nb")}).Long(), 0);
}

TEST_F(OcxMembersFrameTest, CustomLayoutsKeepWhatAFullSaveWroteAndBringBackOnlyWhichBarsAreShown) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  CRoDockManager* manager = roGetDockManager(frame_.get());
  CRoControlBar* layers = manager->FindBarByID(4201);
  CRoControlBar* standard = manager->FindBarByID(4202);
  ASSERT_NE(layers, nullptr);
  ASSERT_NE(standard, nullptr);
  // A full save: the pane on the left, the tool bar hidden, the status bar shown.
  ASSERT_TRUE(manager->DockControlBar(layers, AFX_IDW_DOCKBAR_LEFT));
  roShowControlBar(standard, FALSE, FALSE, FALSE);
  QApplication::processEvents();
  EXPECT_EQ(c.Call("SaveState", {Var(""), Var("")}).Long(), 1);

  // A "Custom" save writes no part: what the full save wrote stays.
  roShowControlBar(standard, TRUE, FALSE, FALSE);
  frame_->ShowStatusBar(FALSE);
  frame_->ShowMenuBar(FALSE);
  ASSERT_TRUE(manager->DockControlBar(layers, AFX_IDW_DOCKBAR_RIGHT));
  QApplication::processEvents();
  EXPECT_EQ(c.Call("SaveState", {Var("custom"), Var("")}).Long(), 1);

  // A "Custom" load brings back which bars are shown, not where they sit.
  EXPECT_EQ(c.Call("LoadState", {Var("Custom"), Var("")}).Long(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(standard->IsVisible());
  EXPECT_TRUE(layers->IsVisible());
  EXPECT_TRUE(frame_->IsStatusBarShown());
  EXPECT_TRUE(frame_->IsMenuBarShown());
  EXPECT_EQ(layers->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);

  // A full load brings back the places as well.
  roShowControlBar(standard, TRUE, FALSE, FALSE);
  QApplication::processEvents();
  EXPECT_EQ(c.Call("LoadState", {Var(""), Var("")}).Long(), 1);
  QApplication::processEvents();
  EXPECT_EQ(layers->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(standard->IsVisible());
  EXPECT_EQ(app_->GetWorkspaceOptions(), CViewerOCXApp::kWorkspaceStartOptions) << "the options are put back";

  // A damaged layout is refused.
  CRoRegistry reg;
  ASSERT_TRUE(reg.Create(roGetRegistryRoot() + "BCGWorkspace"));
  ASSERT_TRUE(reg.Write("Layout", "not a layout"));
  EXPECT_EQ(c.Call("LoadState", {Var(""), Var("")}).Long(), 0);
  EXPECT_EQ(c.Call("LoadState", {Var("Custom"), Var("")}).Long(), 1) << "the layout is not a part of it";
}

TEST_F(OcxMembersFrameTest, WindowObjectsAreHandedOutThroughTheLiveMap) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  for (const char* member : {"GetFrameWnd", "GetWnd"}) {
    Var wnd = c.Call(member);
    ASSERT_NE(wnd.Dispatch(), nullptr) << member;
    // Late-bound calls and releases reach only objects the live map holds.
    EXPECT_EQ(c.Call("mInvoke", {wnd, Var("ObjTypeName")}).Text(), "AutRoWnd") << member;
    wnd.Dispatch()->AddRef();
    EXPECT_GE(c.Call("mRelease", {wnd}).Long(), 0) << member;
  }
}

TEST_F(OcxMembersFrameTest, NewDocumentEndsTheRunningCommandsAndMakesNoDrawing) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  const std::string path = scratch_.Path("sample.zpw");
  std::filesystem::copy_file(OSTREL_SAMPLE, path);
  ASSERT_EQ(c.Call("LoadDocument", {Var(path.c_str())}).Long(), 1);
  CDocument* shown = frame_->GetActiveDocument();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(c.Call("SetUserCommandMode").Long(), 0);
  ASSERT_NE(roGetCommandManager()->GetActiveCommand(), nullptr);
  EXPECT_EQ(c.Call("NewDocument", {Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(roGetCommandManager()->GetActiveCommand(), nullptr);
  EXPECT_EQ(frame_->GetChildCount(), 1);
  EXPECT_EQ(frame_->GetActiveDocument(), shown);
}

// The control's document is what its last LoadDocument opened: nothing
// after a name that opens nothing.
TEST_F(OcxMembersFrameTest, LoadDocumentKeepsWhatItOpenedLast) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  const std::string path = scratch_.Path("sample.zpw");
  std::filesystem::copy_file(OSTREL_SAMPLE, path);
  ASSERT_EQ(c.Call("LoadDocument", {Var(path.c_str())}).Long(), 1);
  ASSERT_NE(ctrl_.m_pDocument, nullptr);
  EXPECT_EQ(ctrl_.m_pDocument, frame_->GetActiveDocument());
  EXPECT_EQ(c.Call("LoadDocument", {Var(scratch_.Path("absent.zpw").c_str())}).Long(), 1);
  EXPECT_EQ(ctrl_.m_pDocument, nullptr);
}

// An empty name (or none) with a frame asks for the drawing in the frame's
// file-open dialog; cancelling it opens nothing and the call still answers 1.
TEST_F(OcxMembersFrameTest, LoadDocumentWithoutANameShowsTheFileOpenDialog) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  for (const char* name : {"", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name != nullptr ? "empty name" : "no name");
    int shown = 0;
    brask_test::WhenModalShown([&shown](QDialog* d) {
      ++shown;
      d->reject();
    });
    EXPECT_EQ(c.Call("LoadDocument", {name != nullptr ? Var(name) : Var()}).Long(), 1);
    EXPECT_EQ(shown, 1) << "the file-open dialog";
    EXPECT_EQ(frame_->GetChildCount(), 0);
    EXPECT_EQ(ctrl_.m_pDocument, nullptr);
  }
}

TEST_F(OcxMembersFrameTest, SaveAsFollowsTheNamesTypeAndLoadTakesEncodedNames) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  ASSERT_NE(app_->CreateEmptyDocument(nullptr), nullptr);
  const std::string unknown = scratch_.Path("plan.xyz"), native = scratch_.Path("plan.zpw");
  EXPECT_EQ(c.Call("SaveAsDocument", {Var(unknown.c_str())}).Long(), 0) << "no writer takes .xyz";
  EXPECT_FALSE(std::filesystem::exists(unknown));
  EXPECT_EQ(c.Call("SaveAsDocument", {Var(native.c_str())}).Long(), 1);
  ASSERT_TRUE(std::filesystem::exists(native));
  const std::string copy = scratch_.Path("copy.zpw");
  std::filesystem::copy_file(native, copy);
  const std::string encoded = "?=" + brask::Base64Encode(copy.data(), copy.size());
  EXPECT_EQ(c.Call("LoadDocument", {Var(encoded.c_str())}).Long(), 1);
  ASSERT_NE(frame_->GetActiveDocument(), nullptr);
  EXPECT_STREQ(frame_->GetActiveDocument()->GetPathName(), copy.c_str());
  EXPECT_EQ(frame_->GetChildCount(), 2);
  EXPECT_EQ(c.Call("SaveDocument").Long(), 1);
}

// A device context given in place of a mode receives the active drawing as
// a printed page; without a drawing nothing is printed.
TEST_F(OcxMembersFrameTest, PrintDocumentPrintsTheActiveDrawingIntoAGivenContext) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  const auto printed = [&c](LONG expected) {
    HDC emf = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(reinterpret_cast<UINT_PTR>(emf)))}).Long(), expected);
    HENHMETAFILE picture = CloseEnhMetaFile(emf);
    ENHMETAHEADER header{};
    EXPECT_NE(GetEnhMetaFileHeader(picture, sizeof header, &header), 0u);
    DeleteEnhMetaFile(picture);
    return header.nRecords;
  };
  const DWORD empty = printed(0);
  const std::string path = scratch_.Path("sample.zpw");
  std::filesystem::copy_file(OSTREL_SAMPLE, path);
  ASSERT_EQ(c.Call("LoadDocument", {Var(path.c_str())}).Long(), 1);
  QApplication::processEvents();
  EXPECT_GT(printed(1), empty + 10) << "the drawing's records are drawn";
  // With the drawing shown, a window handle or a memory context is still no
  // printing target.
  CView* view = frame_->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(reinterpret_cast<UINT_PTR>(view->GetSafeHwnd())))}).Long(), 0);
  EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(reinterpret_cast<UINT_PTR>(frame_->GetSafeHwnd())))}).Long(), 0);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(reinterpret_cast<UINT_PTR>(memory)))}).Long(), 0);
  DeleteDC(memory);
}

// A mode outside 0 to 2 does nothing, and mode 0 answers 0 while no plotter
// command is registered (these tests load no command plug-in).
TEST_F(OcxMembersFrameTest, PlotDocumentRefusesUnknownModesAndAMissingCommand) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  ASSERT_EQ(roGetCommandManager()->CreateCommand("CCadPlotterOut"), nullptr);
  for (LONG mode : {3, -1, 0}) EXPECT_EQ(c.Call("PlotDocument", {Var(mode)}).Long(), 0) << mode;
}

}  // namespace ocx_members_frame_test
