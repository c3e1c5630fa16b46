// Tests program/ProgramToolBars.cpp and the menu bar of program/ProgramQt.cpp.
// The tool bars built for an application's groups (images with their grey
// showing through, tips, separators, a group hidden until shown), their
// buttons' states at idle time, and the applications' menus in the menu bar.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QAction>
#include <QMenuBar>
#include <QToolBar>

#include "ProgramToolBars.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "gdi/wingdi.h"
#include "ui/uidock.h"
#include "ui/uidockqt.h"
#include "win/winmodule.h"

namespace program_test {

class CmdBarZoom : public CRoCommand {
  DECLARE_DYNCREATE(CmdBarZoom)
};
IMPLEMENT_DYNCREATE(CmdBarZoom, CRoCommand)
class CmdBarPan : public CRoCommand {
  DECLARE_DYNCREATE(CmdBarPan)
};
IMPLEMENT_DYNCREATE(CmdBarPan, CRoCommand)
class CmdBarMenuOnly : public CRoCommand {
  DECLARE_DYNCREATE(CmdBarMenuOnly)
};
IMPLEMENT_DYNCREATE(CmdBarMenuOnly, CRoCommand)
class CmdBarSync : public CRoCommand {
  DECLARE_DYNCREATE(CmdBarSync)
};
IMPLEMENT_DYNCREATE(CmdBarSync, CRoCommand)

class BarApp : public CRoApp {
  DECLARE_DYNAMIC(BarApp)

 public:
  BarApp() : CRoApp("Bars\nBars(&B)\nBar application", ROAPP_ACTIVATABLE, 0) {}
};
IMPLEMENT_DYNAMIC(BarApp, CRoApp)

// A registration with its text and image given at run time.
class BarRuntime : public CRoCommandRuntime {
 public:
  BarRuntime(CRuntimeClass* cls, LPCSTR group, UINT attrib, int resID, LPCSTR text, RO_UPDATEUI_CALLBACK update)
      : CRoCommandRuntime(cls, group, -1, 1, attrib, resID, 0, 0x10000, update, nullptr) {
    m_strText = text;
    // Left half light grey (shows through), right half red.
    m_hBitmap = ::CreateBitmap(16, 15, 1, 32, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_hBitmap);
    HBRUSH grey = ::CreateSolidBrush(RGB(192, 192, 192)), red = ::CreateSolidBrush(RGB(255, 0, 0));
    RECT left{0, 0, 8, 15}, right{8, 0, 16, 15};
    ::FillRect(dc, &left, grey);
    ::FillRect(dc, &right, red);
    ::DeleteObject(grey);
    ::DeleteObject(red);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
};

// Enabled only for the zoom command; the pan command shows checked.
void BarUpdate(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  const bool zoom = std::string(pRuntime->GetClassNameA()) == "CmdBarZoom";
  pCmdUI->Enable(zoom);
  pCmdUI->SetCheck(zoom ? 0 : 1);
}

class ProgramToolBarTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CRoCommandManager* m = roGetCommandManager();
    barApp_ = std::make_unique<BarApp>();
    groups_.push_back(std::make_unique<CRoGroup>("@BarGroup::100", "View\nView(&V)", ROCMD_MENU1 | ROCMD_MENU2, nullptr));
    groups_.push_back(std::make_unique<CRoGroup>("@BarGroup::170", "Sync\nSync", ROCMD_MENU2 | 0x800, nullptr));
    groups_.push_back(std::make_unique<CRoGroup>("@BarGroup::300", "Menu\nMenu(&M)", ROCMD_MENU1, nullptr));
    runtimes_.push_back(std::make_unique<BarRuntime>(RUNTIME_CLASS(CmdBarZoom), "@BarGroup::100", 0x7, 1, "View-Zoom\nZoom",
                                                     &BarUpdate));
    runtimes_.push_back(std::make_unique<BarRuntime>(RUNTIME_CLASS(CmdBarPan), "@BarGroup::100", 0x27, 2, "View-Pan\nPan",
                                                     &BarUpdate));
    runtimes_.push_back(std::make_unique<BarRuntime>(RUNTIME_CLASS(CmdBarMenuOnly), "@BarGroup::300", 0x1, 3,
                                                     "Menu-Only\nOnly", &BarUpdate));
    runtimes_.push_back(std::make_unique<BarRuntime>(RUNTIME_CLASS(CmdBarSync), "@BarGroup::170", 0x2, 4, "Sync-All\nAll",
                                                     &BarUpdate));
    HINSTANCE module = brask::ModuleFromAddress(reinterpret_cast<const void*>(&BarUpdate));
    m->BindApp(barApp_.get(), module, nullptr);
    m->InitCommandGroup(0, module, barApp_.get(), nullptr);
    m->InitCommand(0, module, barApp_.get(), nullptr);
    m->SortLists();
  }
  void TearDown() override {
    if (CMainFrame* frame = app_->GetMainFrame()) dravelin::ToolBars().OnDestroyFrame(barApp_.get(), frame);
    runtimes_.clear();
    groups_.clear();
    barApp_.reset();
    ProgramTest::TearDown();
  }
  QToolBar* Body(CRoControlBar* bar) { return qobject_cast<QToolBar*>(roControlBarBody(bar)); }

  std::unique_ptr<BarApp> barApp_;
  std::vector<std::unique_ptr<CRoGroup>> groups_;
  std::vector<std::unique_ptr<CRoCommandRuntime>> runtimes_;
};

TEST_F(ProgramToolBarTest, GroupsWithToolBarsGetButtonsWithImagesAndTips) {
  CMainFrame* frame = app_->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  dravelin::ToolBars().OnCreateFrame(barApp_.get(), frame, frame, 0);
  const std::vector<CRoControlBar*> bars = dravelin::ToolBars().GetBars(barApp_.get(), frame);
  // The menu-only group has no bar.
  ASSERT_EQ(bars.size(), 2u);
  struct Expect {
    const char* name;
    const char* caption;
    bool visible;
    std::vector<std::string> items;  // tips; "|" a separator
  } expects[] = {
      {"BarApp::@BarGroup::100", "View", true, {"Zoom", "|", "Pan"}},
      {"BarApp::@BarGroup::170", "Sync", false, {"All"}},
  };
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(expects[i].name);
    EXPECT_STREQ(bars[i]->GetName(), expects[i].name);
    EXPECT_STREQ(bars[i]->GetCaption(), expects[i].caption);
    EXPECT_EQ(bars[i]->GetKind(), CRoControlBar::kToolBar);
    EXPECT_EQ(bars[i]->IsVisible() != 0, expects[i].visible);
    QToolBar* body = Body(bars[i]);
    ASSERT_NE(body, nullptr);
    std::vector<std::string> items;
    for (QAction* a : body->actions()) {
      if (a->isSeparator()) {
        items.push_back("|");
        continue;
      }
      items.push_back(a->toolTip().toStdString());
      EXPECT_NE(brask::ui::QActionCommandID(a), 0u);
      const QImage image = a->icon().pixmap(16, 15).toImage();
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(qAlpha(image.pixel(2, 7)), 0) << "grey shows through";
      EXPECT_EQ(image.pixel(12, 7), qRgb(255, 0, 0));
    }
    EXPECT_EQ(items, expects[i].items);
  }
  // Built once per application and frame.
  dravelin::ToolBars().OnCreateFrame(barApp_.get(), frame, frame, 0);
  EXPECT_EQ(dravelin::ToolBars().GetBars(barApp_.get(), frame).size(), 2u);
}

TEST_F(ProgramToolBarTest, ButtonsTakeTheirStatesAtIdleTimeAndPostTheirIds) {
  CMainFrame* frame = app_->GetMainFrame();
  dravelin::ToolBars().OnCreateFrame(barApp_.get(), frame, frame, 0);
  QToolBar* body = Body(dravelin::ToolBars().GetBars(barApp_.get(), frame).front());
  ASSERT_NE(body, nullptr);
  dravelin::ToolBars().UpdateButtons();
  QAction* zoom = nullptr;
  QAction* pan = nullptr;
  for (QAction* a : body->actions()) {
    if (a->toolTip() == "Zoom") zoom = a;
    if (a->toolTip() == "Pan") pan = a;
  }
  ASSERT_TRUE(zoom && pan);
  EXPECT_TRUE(zoom->isEnabled());
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_FALSE(pan->isEnabled());
  EXPECT_TRUE(pan->isChecked());
  // A disabled registration disables its button without its callback.
  roGetCommandManager()->SetEnableCommand("CmdBarZoom", 0);
  dravelin::ToolBars().UpdateButtons();
  EXPECT_FALSE(zoom->isEnabled());
  // A click posts the command id to the frame.
  EXPECT_EQ(brask::ui::QActionCommandID(zoom), static_cast<UINT>(roGetCommandManager()->GetRuntime("CmdBarZoom")->GetMenuID()));
}

TEST_F(ProgramToolBarTest, MenuBarHoldsTheApplicationsMenusBetweenFileAndHelp) {
  CMainFrame* frame = app_->GetMainFrame();
  roGetCommandManager()->ChangeApp(barApp_->GetID(), 0);
  frame->BuildMenuBar();
  std::vector<std::string> titles;
  QMenu* appMenu = nullptr;
  for (QAction* a : frame->GetWindow()->menuBar()->actions()) {
    titles.push_back(a->text().toStdString());
    if (a->text() == "Bars(&B)") appMenu = a->menu();
  }
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[1], "Bars(&B)");
  ASSERT_NE(appMenu, nullptr);
  std::vector<std::string> groups;
  for (QAction* a : appMenu->actions())
    if (a->menu()) groups.push_back(a->text().toStdString());
  EXPECT_EQ(groups, (std::vector<std::string>{"View(&V)", "Menu(&M)"}));
}

}  // namespace program_test
