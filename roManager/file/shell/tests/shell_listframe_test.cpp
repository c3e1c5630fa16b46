// Tests roManager/file/shell/RoShellListFrame.cpp (offscreen).
// The list frame: view styles through the button and its drop-down menu,
// commands passed to the owner and their enabled states in each listing, the
// column settings command (Ctrl opens the browser settings), the column
// layout's registry key per plug-in mask, loading and saving the layout
// through the column dialog on the list's header, and the list placed between
// the bars.
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoDlgListHeader.h"
#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListFrame.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "ui/uilistview.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"

namespace {

// Two column plug-ins under their own mask, one column each.
class CRoFrameTestColumnA : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoFrameTestColumnA)
 public:
  CRoFrameTestColumnA() { m_nColumnCount = 1; }
  int GetHeaderString(char** titles, int* formats, int* widths) override {
    std::snprintf(titles[0], TEXT_SIZE, "A");
    formats[0] = 0;
    widths[0] = 40;
    return 1;
  }
  int GetItemString(const char*, int, char** texts) override {
    std::snprintf(texts[0], TEXT_SIZE, "a");
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoFrameTestColumnA, CRoShellListColumnBase)
class CRoFrameTestColumnB : public CRoFrameTestColumnA {
  DECLARE_DYNCREATE(CRoFrameTestColumnB)
};
IMPLEMENT_DYNCREATE(CRoFrameTestColumnB, CRoFrameTestColumnA)

constexpr DWORD kFramePluginMask = 0x4000;
void Register() {
  static CRoPluginRuntime a(RUNTIME_CLASS(CRoFrameTestColumnA), kFramePluginMask, 0, 2);
  static CRoPluginRuntime b(RUNTIME_CLASS(CRoFrameTestColumnB), kFramePluginMask, 0, 1);
}

void Press(QDialog* d, UINT id) {
  if (auto* button = d->findChild<QPushButton*>(QString::number(id))) button->click();
}

// A stored number of the layout under the key; -1 when missing.
long StoredNumber(const char* key, const char* name) {
  CRoRegistry reg;
  DWORD value = 0;
  if (!reg.Open(CRoUserProperty::GetRegistryPath(key)) || !reg.Read(name, value)) return -1;
  return long(value);
}

class ListFrameTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&system_);
    owner_ = system_.CreateWindow();
    system_.SetSendHandler(owner_, &ListFrameTest::Record, this);
  }
  void TearDown() override {
    ::unsetenv("BRASK_REGISTRY_DIR");
    system_.ReleaseAllKeys();
    brask::ui::Install(previous_);
  }
  static LRESULT Record(void* context, HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) static_cast<ListFrameTest*>(context)->commands_.push_back(UINT(wParam));
    return 0;
  }
  void Init(CRoShellListFrame& frame) {
    frame.m_hOwnerWnd = owner_;
    ASSERT_EQ(frame.InitFrame(), 0);
  }
  static QAction* Button(CRoShellListFrame& frame, UINT id) {
    for (QAction* a : frame.m_wndToolBar->actions())
      if (a->objectName() == QString::number(id)) return a;
    return nullptr;
  }

  brask::ui::HeadlessWindowSystem system_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND owner_ = nullptr;
  std::vector<UINT> commands_;
};

constexpr const char* kKey = "BrowserSettings\\Open\\ListHead-0000";

TEST_F(ListFrameTest, ViewStyleButtonCyclesAndTheMenuChecksTheCurrentStyle) {
  CRoShellListFrame frame;
  Init(frame);
  EXPECT_EQ(frame.m_nFirstSeparator, 3);
  EXPECT_NE(qobject_cast<QListView*>(frame.GetListWidget()), nullptr);  // made in the list style
  for (int press = 1; press <= 5; ++press) {
    Button(frame, CRoShellListFrame::ID_LIST_VIEWSTYLE)->trigger();
    EXPECT_EQ(frame.GetListView(), press % 5);
    HMENU menu = frame.LoadViewMenu();
    HMENU popup = ::GetSubMenu(menu, 0);
    for (UINT id = 13022; id <= 13026; ++id)
      EXPECT_EQ((::GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == 13022u + UINT(press % 5));
    ::DestroyMenu(menu);
  }
  EXPECT_EQ(frame.GetListView(), 0);
  frame.OnCommand(13026);
  EXPECT_NE(qobject_cast<QTableView*>(frame.GetListWidget()), nullptr);
  // The drop-down offers the five styles and its choice arrives as the command.
  auto* menu = frame.m_wndToolBar->findChild<QMenu*>("13020");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_TRUE(menu->actions()[4]->isChecked());
  EXPECT_EQ(menu->actions()[3]->text(), QString::fromUtf8("一覧(&L)"));
  menu->actions()[3]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(frame.GetListView(), 3);
  EXPECT_NE(qobject_cast<QListView*>(frame.GetListWidget()), nullptr);
}

TEST_F(ListFrameTest, CommandsGoToTheOwnerOnlyWhenThereIsOne) {
  CRoShellListFrame frame;
  ASSERT_EQ(frame.InitFrame(), 0);
  for (UINT id : {13001u, 13002u, 13005u, 13006u, 13007u, 13010u}) EXPECT_TRUE(frame.OnCommand(id));
  EXPECT_TRUE(commands_.empty());
  frame.m_hOwnerWnd = owner_;
  for (UINT id : {13001u, 13002u, 13005u, 13006u, 13007u, 13010u}) frame.OnCommand(id);
  EXPECT_EQ(commands_, (std::vector<UINT>{13001, 13002, 13005, 13006, 13007, 13010}));
  EXPECT_FALSE(frame.OnCommand(13027));
}

TEST_F(ListFrameTest, ButtonsAreEnabledByTheListing) {
  struct Case {
    BOOL shell, archive, fileList;
    bool up, newFolder, thumbnails;
  } cases[] = {
      {FALSE, FALSE, FALSE, true, true, true},    // a folder
      {TRUE, FALSE, FALSE, false, false, false},  // listed through the shell
      {TRUE, TRUE, FALSE, true, false, false},    // an archive
      {FALSE, FALSE, TRUE, false, false, true},   // search results
  };
  CRoShellListFrame frame;
  Init(frame);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shell << c.archive << c.fileList);
    frame.m_wndList.m_bShellListed = c.shell;
    frame.m_wndList.m_bArchiveMode = c.archive;
    frame.m_wndList.m_bFileListMode = c.fileList;
    frame.UpdateToolBarState();
    EXPECT_EQ(Button(frame, 13001)->isEnabled(), c.up);
    EXPECT_EQ(Button(frame, 13002)->isEnabled(), c.newFolder);
    EXPECT_TRUE(Button(frame, 13003)->isEnabled());
    CCmdUI ui;
    ui.m_nID = 13007;
    frame.OnUpdateCommand(&ui);
    EXPECT_EQ(ui.m_bEnabled != FALSE, c.thumbnails);
  }
  EXPECT_FALSE(Button(frame, 13005)->isEnabled());  // no items
  brask_test::ScratchDir dir("listframe");
  std::ofstream(dir.Path("a.zpw")) << "x";
  frame.m_wndList.RebuildList("*.*", dir.path().c_str());
  frame.UpdateToolBarState();
  EXPECT_TRUE(Button(frame, 13005)->isEnabled());
  EXPECT_EQ(Button(frame, 13005)->toolTip(), QString::fromUtf8("選択ファイルの詳細情報を表示します"));
  EXPECT_EQ(Button(frame, 13005)->statusTip(), QString::fromUtf8("選択ファイルの情報"));
}

TEST_F(ListFrameTest, ColumnsButtonRunsTheDialogOrWithCtrlTheSettings) {
  CRoShellListFrame frame;
  Init(frame);
  frame.SetRegistryKey("BrowserSettings\\Open");
  frame.LoadColumnSettings();
  ASSERT_NE(frame.m_pDlgListHeader, nullptr);
  system_.SetKeyDown(VK_CONTROL, true);
  frame.OnCommand(13004);
  EXPECT_EQ(commands_, std::vector<UINT>{13010});
  system_.SetKeyDown(VK_CONTROL, false);
  // The layout is stored after OK, or after an apply inside a cancelled run.
  struct Case {
    bool apply;
    UINT button;
    int sort;
    long stored;
  } cases[] = {{false, IDOK, 4, 4}, {false, IDCANCEL, 8, 4}, {true, IDCANCEL, 12, 12}, {false, IDCANCEL, 16, 12}};
  frame.SetListColumnWidth(1, 0);  // no location in a folder listing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    frame.m_wndList.m_nSortState = c.sort;
    frame.m_wndList.m_nLocationWidth = 177;
    int locationShown = -1;
    brask_test::WhenModalShown([&](QDialog* d) {
      locationShown = frame.m_pDlgListHeader->m_arrWidth[1];
      if (c.apply) frame.m_pDlgListHeader->OnCommand(CRoDlgListHeader::IDC_APPLY);
      Press(d, c.button);
    });
    frame.OnCommand(13004);
    EXPECT_EQ(locationShown, 177);  // the location width handed in
    EXPECT_EQ(StoredNumber(kKey, "SortIndex"), c.stored);
  }
  EXPECT_EQ(commands_, std::vector<UINT>{13010});
}

TEST_F(ListFrameTest, EachPluginMaskKeepsItsOwnLayoutKey) {
  CRoShellListFrame a, b;
  a.m_wndList.m_dwColumnExtMask = 0x12;
  b.m_wndList.m_dwColumnExtMask = 0xA001;
  a.SetRegistryKey("BrowserSettings\\Open");
  b.SetRegistryKey("BrowserSettings\\Open");
  EXPECT_EQ(a.m_strRegKey, CString("BrowserSettings\\Open\\ListHead-0012"));
  EXPECT_EQ(b.m_strRegKey, CString("BrowserSettings\\Open\\ListHead-A001"));
  a.SetRegistryKey(nullptr);
  EXPECT_TRUE(a.m_strRegKey.IsEmpty());
}

TEST_F(ListFrameTest, LoadingHandsTheListAndPluginsToTheDialog) {
  Register();
  CRoShellListFrame frame;
  frame.m_wndList.m_dwColumnExtMask = kFramePluginMask;
  Init(frame);
  frame.m_wndList.m_nSortState = 2;
  frame.m_wndList.m_nLocationWidth = 133;
  // Without a key the dialog is left alone.
  frame.LoadColumnSettings();
  CRoDlgListHeader& dlg = *frame.m_pDlgListHeader;
  EXPECT_EQ(dlg.GetListCtrl(), nullptr);
  EXPECT_EQ(frame.m_strColumnExtNames, CString("CRoFrameTestColumnB+CRoFrameTestColumnA"));
  EXPECT_EQ(frame.m_wndList.GetColumnCount(), 8);
  frame.SetRegistryKey("BrowserSettings\\Open");
  frame.LoadColumnSettings();
  EXPECT_EQ(dlg.m_strRegKey, CString("BrowserSettings\\Open\\ListHead-4000"));
  EXPECT_EQ(dlg.m_strExtension, CString("CRoFrameTestColumnB+CRoFrameTestColumnA"));
  EXPECT_EQ(dlg.GetListCtrl(), frame.m_wndList.GetHeader());
  EXPECT_EQ(dlg.m_arrFixed, (std::vector<int>{0, 1}));
  ASSERT_EQ(dlg.m_arrWidth.size(), 8u);
  EXPECT_EQ(dlg.m_arrWidth[1], 133);
  EXPECT_EQ(frame.m_wndList.m_nSortState, 2);  // nothing stored yet

  // A stored layout comes back into the next frame's list: widths, hidden
  // columns and the sort column.
  frame.SetListColumnWidth(3, 77);
  frame.SetListColumnWidth(7, 0);
  frame.m_wndList.m_nSortState = 5;
  frame.SaveColumnSettings();
  CRoShellListFrame next;
  next.m_wndList.m_dwColumnExtMask = kFramePluginMask;
  Init(next);
  next.SetRegistryKey("BrowserSettings\\Open");
  next.LoadColumnSettings();
  EXPECT_EQ(next.m_wndList.m_nSortState, 5);
  EXPECT_EQ(next.GetListColumnWidth(3), 77);
  EXPECT_EQ(next.GetListColumnWidth(7), 0);
  EXPECT_EQ(next.m_wndList.GetColumn(3).width, 77);
  EXPECT_EQ(next.m_pDlgListHeader->m_arrWidth[7], 40);  // remembered while hidden
  // Another plug-in mask keeps its own layout.
  CRoShellListFrame other;
  Init(other);
  other.m_wndList.m_nSortState = 2;
  other.SetRegistryKey("BrowserSettings\\Open");
  other.LoadColumnSettings();
  EXPECT_EQ(other.m_wndList.m_nSortState, 2);
}

TEST_F(ListFrameTest, SavingRestoresANarrowedNameColumn) {
  CRoShellListFrame frame;
  Init(frame);
  EXPECT_EQ(frame.SaveColumnSettings(), 1);  // no key: nothing stored
  EXPECT_EQ(StoredNumber(kKey, "Count"), -1);
  frame.SetRegistryKey("BrowserSettings\\Open");
  frame.LoadColumnSettings();
  EXPECT_EQ(frame.GetListColumnWidth(0), 150);
  struct Case {
    int name, location;
    int wantName, wantLocation;
  } cases[] = {{6, 0, 120, 150}, {8, 200, 120, 200}, {9, 0, 9, 200}, {300, 30, 300, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.location);
    frame.m_pDlgListHeader->m_arrWidth[0] = 120;
    frame.SetListColumnWidth(0, c.name);
    frame.SetListColumnWidth(1, c.location);
    frame.m_wndList.m_nSortState = 4;
    EXPECT_EQ(frame.SaveColumnSettings(), 1);
    EXPECT_EQ(frame.GetListColumnWidth(0), c.wantName);
    EXPECT_EQ(frame.m_wndList.m_nLocationWidth, c.wantLocation);
    EXPECT_EQ(frame.m_pDlgListHeader->GetSortIndex(), 4);
    EXPECT_EQ(StoredNumber(kKey, "SortIndex"), 4);
    EXPECT_EQ(StoredNumber(kKey, "Count"), 6);
  }
}

TEST_F(ListFrameTest, TheListSitsBetweenTheBarsAndTheBarTalksToTheOwner) {
  QWidget parent;
  parent.show();
  CRoShellListFrame frame;
  ASSERT_TRUE(frame.Create(&parent));
  Init(frame);
  frame.GetWidget()->show();
  ASSERT_NE(frame.m_pFileNameBar, nullptr);
  EXPECT_EQ(frame.m_pFileNameBar->m_hWndNotify, owner_);
  EXPECT_EQ(frame.m_pFileNameBar->GetDlgCtrlID(), 59397u);
  frame.GetWidget()->resize(640, 480);
  QWidget* list = frame.GetListWidget()->parentWidget();
  const int top = frame.m_wndToolBar->height();
  EXPECT_EQ(list->geometry(), QRect(0, top, 640, 480 - top - frame.m_pFileNameBar->height()));
  EXPECT_EQ(frame.m_pFileNameBar->geometry().bottom(), 479);
  // Too low for the list: the list keeps its place.
  const QRect before = list->geometry();
  frame.GetWidget()->resize(640, top + 4);
  EXPECT_EQ(list->geometry(), before);
}

TEST_F(ListFrameTest, TheListsOwnWindowShowsTheStyles) {
  CRoShellListFrame frame;
  Init(frame);
  ASSERT_NE(frame.m_wndList.GetWidget(), nullptr);
  EXPECT_EQ(frame.m_wndList.GetWidget()->parentWidget(), frame.GetWidget());
  EXPECT_EQ(frame.m_wndList.GetDlgCtrlID(), 10011u);
  EXPECT_EQ(frame.m_wndList.GetStyle() & LVS_TYPEMASK, DWORD(LVS_LIST));
  EXPECT_NE(frame.m_wndList.GetStyle() & LVS_SHOWSELALWAYS, 0u);
  const DWORD types[] = {LVS_ICON, LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  for (int view = 0; view < 5; ++view) {
    frame.OnCommand(13022 + UINT(view));
    EXPECT_EQ(frame.m_wndList.m_nView, view);
    EXPECT_EQ(frame.m_wndList.GetStyle() & LVS_TYPEMASK, types[view]);
    EXPECT_EQ(frame.GetListWidget(), frame.m_wndList.GetCurrentView());
  }
}

TEST_F(ListFrameTest, FrameGoesWithItsParentWindow) {
  auto* parent = new QWidget;
  CRoShellListFrame frame;
  ASSERT_TRUE(frame.Create(parent));
  Init(frame);
  delete parent;  // the pane's window goes first
  EXPECT_EQ(frame.GetWidget(), nullptr);
  EXPECT_EQ(frame.m_pFileNameBar, nullptr);
}

}  // namespace
