// Tests roManager/file/shell/RoShellBrowserQt.cpp and RoShellBrowserEvents.cpp
// (offscreen, driven by QTest): the dialog's window with its stored layout,
// the list's folder and selection changes shown in the folder combo, the
// file-name field and the status panes, the keyboard (Alt keys, Tab ring,
// F2, F3, F6), the context menu's view styles, tooltips and size texts,
// confirming and cancelling with scripted message boxes; and the file browser
// front running the shell browser (type 1) with the same results as the
// other dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#define DXF_NAME_CONVERTER_DECLARE_ONLY
#include "ArchiveWriters.h"
#include "DxfNameConverter.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ScriptedQtWindowSystem.h"
#include "base/RoTempFile.h"
#include "command/RoManagerModule.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileBrowser.h"
#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellSearch.h"
#include "file/shell/RoShellTreeView.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uilistview.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winsys.h"

// Tooltip lines of the browser's detailed mode: drawings get an empty
// answer, every file a line of its own.
class CRoBrowserTipDrawing : public CRoShellListTipinfoBase {
  DECLARE_DYNCREATE(CRoBrowserTipDrawing)
 public:
  const char* GetExt() override { return ".zpw"; }
  int GetTipInfoString(const char*, char* text, int) override {
    *text = '\0';
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoBrowserTipDrawing, CRoShellListTipinfoBase)

class CRoBrowserTipAll : public CRoShellListTipinfoBase {
  DECLARE_DYNCREATE(CRoBrowserTipAll)
 public:
  const char* GetExt() override { return "*"; }
  int GetTipInfoString(const char*, char* text, int size) override {
    std::snprintf(text, size_t(size), "extra line");
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoBrowserTipAll, CRoShellListTipinfoBase)

namespace {

constexpr DWORD kTipPluginMask = 0x10000;

// This file's literals are UTF-8; the system's strings are code page 932.
std::string Cp(const char* utf8) { return brask::Utf8ToCp932(utf8); }
std::string Utf(const CString& cp932) { return brask::Cp932ToUtf8(cp932.GetString()); }

// The dialog becomes the active window, as it is on a desktop, so that its controls take the focus.
void Activate(QDialog* dialog) {
  dialog->activateWindow();
  QTest::qWaitForWindowActive(dialog, 2000);
}

class BrowserWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
    std::filesystem::create_directories(dir_.Path("reg"));
    std::filesystem::create_directories(Work("sub"));
    // The thumbnail catalogs go to the temporary folder.
    std::filesystem::create_directories(dir_.Path("tmp"));
    roSetTempPath((dir_.Path("tmp") + "/").c_str());
    previous_ = brask::ui::Install(&ui_);
    registry_ = roGetFigManager()->GetConvItemCtrl();
    registry_->RemoveAll();
    registry_->SetDefault();
    CRoShellBrowser::CommonAttr() = tagBrowserCommonAttr{};
    CRoShellBrowser::WindowAttr() = tagBrowserWindowAttr{};
    Write("a.zpw", 1536);
    Write("b.zpw", 1024);
    Write("c.dxf", 1000);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    registry_->RemoveAll();
    roSetTempPath(nullptr);
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  std::string Work(const std::string& name = "") const { return dir_.Path("work/" + name); }
  void Write(const std::string& name, size_t bytes) const { std::ofstream(Work(name)) << std::string(bytes, 'x'); }
  // A browser over the work folder.
  std::unique_ptr<CRoShellBrowser> Browser(DWORD cond = 0) {
    auto b = std::make_unique<CRoShellBrowser>();
    b->SetBrowsCondition(cond);
    b->SetFileTypeFilter(int(kDxfNameKind));
    b->SetFolder((Work()).c_str());
    b->SetFilterString("All (*.*)|*.*|Drawings (*.zpw)|*.zpw||", 0);
    return b;
  }
  // Acts on the browser's dialog once it shows with its folder listed.
  static void WhenListed(CRoShellBrowser* b, std::function<void(CRoShellBrowser&)> act) {
    brask_test::WhenModalShown([b, act](QDialog*) {
      QTest::qWaitFor([b] { return b->GetShellListCtrl() != nullptr && b->GetShellListCtrl()->GetItemCount() > 0; },
                      3000);
      Activate(b->GetDialog());
      act(*b);
      // Whatever the action left open closes without storing anything.
      if (b->GetDialog() != nullptr && b->GetDialog()->isVisible()) b->OnClose();
    });
  }
  // Runs the dialog and acts on it once its folder is listed.
  int Run(CRoShellBrowser& b, std::function<void(CRoShellBrowser&)> act) {
    WhenListed(&b, std::move(act));
    return b.DoModal();
  }
  static int Row(CRoShellBrowser& b, const char* name) {
    CRoShellListCtrl* list = b.GetShellListCtrl();
    for (int i = 0; i < list->GetItemCount(); ++i)
      if (list->GetItemName(i) == name) return i;
    return -1;
  }
  static std::string Pane(CRoShellBrowser& b, int pane) { return Utf(b.GetFormFrame()->GetPaneText(pane)); }
  static QWidget* Control(CRoShellBrowser& b, UINT id) {
    for (int i = 0; i < CRoShellBrowser::KEY_CONTROLS; ++i)
      if (CRoShellBrowser::GetKeyControls()[i].nID == id) return CRoShellBrowser::GetKeyControls()[i].pWnd;
    return nullptr;
  }
  static void Alt(QWidget* to, Qt::Key key) { QTest::keyClick(to, key, Qt::AltModifier); }

  CRoDxfNameConv dxf_;
  CRoConvItemCtrl* registry_ = nullptr;
  brask_test::ScratchDir dir_{"shwindow"};
  brask_test::ScriptedQtWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(BrowserWindowTest, OpensWithTheDefaultLayoutAndListsTheFolder) {
  auto b = Browser();
  QSize size;
  int view = -1, preview = -1, items = 0;
  std::string title, folderText, pane2;
  Run(*b, [&](CRoShellBrowser& br) {
    size = br.GetDialog()->size();
    view = br.GetShellListCtrl()->m_nView;
    preview = br.GetShellTreeView()->m_bPreview;
    items = br.GetShellListCtrl()->GetItemCount();
    title = br.GetDialog()->windowTitle().toStdString();
    folderText = br.GetFolderCombo()->currentText().toStdString();
    pane2 = Pane(br, 2);
    br.GetDialog()->grab().save(QString::fromStdString(dir_.Path("browser.png")));
  });
  EXPECT_EQ(size, QSize(964, 690));
  EXPECT_EQ(view, CRoShellListCtrl::VIEW_DETAILS);
  EXPECT_EQ(preview, 1);
  EXPECT_EQ(b->GetListImageSize().cx, 115);
  EXPECT_EQ(b->GetPreviewImageSize().cy, 188);
  EXPECT_EQ(items, 4);  // a.zpw, b.zpw, c.dxf and the folder sub
  EXPECT_EQ(title, "ファイルを開く");
  // The folder given stands in the folder combo as given.
  EXPECT_EQ(folderText, Work());
  EXPECT_EQ(pane2, "4 個のオブジェクトがあります");
  EXPECT_TRUE(std::filesystem::file_size(dir_.Path("browser.png")) > 0);
}

TEST_F(BrowserWindowTest, CaptionAndImageSizesGivenWhileTheWindowIsOpenTakeEffect) {
  auto b = Browser();
  std::string title;
  SIZE viewPreview{}, listThumb{}, made0{}, made1{};
  int records = -1, position = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoPreviewBmpEx& maker = br.GetPreviewBmp();
    maker.AddPath(0, Work("a.zpw").c_str(), 0);
    br.SetCaption("Mine");
    br.SetPreviewImageSize(200, 150);
    br.SetListImageSize(64, 48);
    title = br.GetDialog()->windowTitle().toStdString();
    viewPreview = br.GetShellTreeView()->m_sizePreview;
    listThumb = br.GetShellListCtrl()->m_sizeThumb;
    made0 = maker.GetImageSize(0);
    made1 = maker.GetImageSize(1);
    records = maker.GetCount();
    position = br.GetImagePosition();
  });
  EXPECT_EQ(title, "Mine");
  EXPECT_EQ(viewPreview.cx, 200);
  EXPECT_EQ(viewPreview.cy, 150);
  EXPECT_EQ(made0.cx, 200);
  EXPECT_EQ(made0.cy, 150);
  EXPECT_EQ(listThumb.cx, 64);
  EXPECT_EQ(listThumb.cy, 48);
  EXPECT_EQ(made1.cx, 64);
  EXPECT_EQ(made1.cy, 48);
  EXPECT_EQ(records, 0) << "images of the old sizes are dropped";
  EXPECT_EQ(position, -2);
}

TEST_F(BrowserWindowTest, TheAdditionalCheckBoxShowsOnlyWhenEnabled) {
  for (int enabled : {1, 0}) {
    SCOPED_TRACE(enabled);
    CRoShellBrowser::SetAdditionalCheckBox(2, enabled, "Extra", 1);
    auto b = Browser();
    bool shown = !enabled;
    Run(*b, [&](CRoShellBrowser& br) {
      auto* box = br.GetFileNameDlg()->findChild<QCheckBox*>("10026");
      shown = box != nullptr && box->isVisible();
      // The user's choice is what the caller reads afterwards.
      if (shown) box->click();
    });
    EXPECT_EQ(shown, enabled != 0);
    EXPECT_EQ(CRoShellBrowser::GetAdditionalCheckBoxValue(2), enabled ? 0 : 1);
    CRoShellBrowser::SetAdditionalCheckBox(-1, 0, nullptr, 0);
  }
}

// The read-only box shows only when files are opened without the flag that
// hides it; the title names the mode.
TEST_F(BrowserWindowTest, TheReadOnlyBoxShowsOnlyWhenOpeningWithoutTheHideFlag) {
  const struct {
    DWORD cond;
    bool shown;
    const char* title;
  } cases[] = {
      {0, true, "ファイルを開く"},
      {RO_SHBROWS_HIDEREADONLY, false, "ファイルを開く"},
      {RO_SHBROWS_SAVE, false, "名前を付けて保存"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cond);
    auto b = Browser(c.cond);
    bool shown = !c.shown;
    std::string title;
    Run(*b, [&](CRoShellBrowser& br) {
      QWidget* box = Control(br, 10023);
      shown = box != nullptr && box->isVisible();
      title = br.GetDialog()->windowTitle().toStdString();
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(title, c.title);
  }
}

// A given name of no listed type leaves the first filter entry chosen and
// adds no entry of its own; a listed one chooses its entry.
TEST_F(BrowserWindowTest, AGivenNameOfNoListedTypeLeavesTheFirstFilter) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"plan.xyz", 0}, {"plan.zpw", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = Browser();
    b->SetFileName(c.name);
    int entries = -1, selected = -2;
    std::string pattern;
    Run(*b, [&](CRoShellBrowser& br) {
      entries = br.GetCbFilterList()->count();
      selected = br.GetCbFilterList()->currentIndex();
      pattern = br.GetCurrentPattern().GetString();
    });
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(selected, c.index);
    EXPECT_EQ(b->GetFilterIndex(), c.index);
    EXPECT_EQ(pattern, c.index == 0 ? "*.*" : "*.zpw");
  }
}

// The set-up hands every control of the keyboard table its window.
TEST_F(BrowserWindowTest, EveryControlOfTheKeyboardTableIsFound) {
  auto b = Browser();
  std::vector<UINT> missing;
  Run(*b, [&](CRoShellBrowser& br) {
    for (int i = 0; i < CRoShellBrowser::KEY_CONTROLS; ++i)
      if (CRoShellBrowser::GetKeyControls()[i].pWnd == nullptr) missing.push_back(CRoShellBrowser::GetKeyControls()[i].nID);
  });
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << (missing.empty() ? 0u : missing[0]);
  for (int i = 0; i < CRoShellBrowser::KEY_CONTROLS; ++i) EXPECT_EQ(CRoShellBrowser::GetKeyControls()[i].pWnd, nullptr);
}

// A key with no window record of its own opens as the last browser of the
// process left its window, with the preview shown again.
TEST_F(BrowserWindowTest, AKeyWithoutARecordOpensAsTheLastBrowserLeftIt) {
  {
    auto b = Browser();
    b->SetRegistryKey("First", 1);
    Run(*b, [&](CRoShellBrowser& br) {
      br.GetDialog()->resize(820, 610);
      br.OnListViewStyleRange(CRoShellListFrame::ID_VIEW_FIRST + 3);
      br.GetShellTreeView()->ShowPreview(0);
      br.OnWindowCancel();
    });
  }
  auto b = Browser();
  b->SetRegistryKey("Second", 1);
  QSize size;
  int view = -1, preview = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    size = br.GetDialog()->size();
    view = br.GetShellListCtrl()->m_nView;
    preview = br.GetShellTreeView()->m_bPreview;
  });
  EXPECT_EQ(size, QSize(820, 610));
  EXPECT_EQ(view, 3);
  EXPECT_EQ(preview, 1);
  CRoRegistry reg(nullptr, KEY_READ);
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("BrowserSettings\\First")));
  ASSERT_TRUE(reg.QueryValue("Window", &type, &data));
  tagBrowserWindowAttr w;
  std::memcpy(&w, data.data(), sizeof w);
  EXPECT_EQ(w.bPreview, 0);
}

TEST_F(BrowserWindowTest, AGivenFileNameStaysInTheFieldBesideTheHistory) {
  // Choosing a history entry in the field would put that entry's text in
  // place of the name the caller gave.
  auto b = Browser();
  CStringArray history;
  history.Add(Work("b.zpw").c_str());
  history.Add("/elsewhere/c.dxf");
  b->SetFileHistory(history);
  b->SetFileName("given.zpw");
  std::string text;
  int selected = 0, count = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    text = Utf(br.GetCbFilename()->GetEditText());
    selected = br.GetCbFilename()->currentIndex();
    count = br.GetCbFilename()->count();
  });
  EXPECT_EQ(text, "given.zpw");
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(count, 2);
}

TEST_F(BrowserWindowTest, AltKeysFocusTheirControlsAndToggleTheReadOnlyBox) {
  auto b = Browser();
  std::vector<std::string> focused;
  bool ticked = false;
  int readOnly = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    QWidget* list = br.GetShellListCtrl()->GetWidget();
    const struct {
      Qt::Key key;
      UINT id;
    } keys[] = {{Qt::Key_N, 10021}, {Qt::Key_F, 10001}, {Qt::Key_L, 10011}, {Qt::Key_R, 10010}, {Qt::Key_T, 10022}};
    for (const auto& k : keys) {
      Alt(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : list, k.key);
      QWidget* focus = QApplication::focusWidget();
      QWidget* want = Control(br, k.id);
      focused.push_back(focus != nullptr && want != nullptr && (focus == want || want->isAncestorOf(focus))
                            ? std::to_string(k.id)
                            : "other");
    }
    Alt(QApplication::focusWidget(), Qt::Key_D);
    ticked = static_cast<QCheckBox*>(Control(br, 10023))->isChecked();
    br.OnWindowCancel();
    readOnly = br.IsForReadOnly();
  });
  EXPECT_EQ(focused, (std::vector<std::string>{"10021", "10001", "10011", "10010", "10022"}));
  EXPECT_TRUE(ticked);
  // The box's command reached the browser: the choice is kept.
  EXPECT_EQ(readOnly, 1);
}

// Alt keys press push buttons too: Alt+I the tree view's preview button,
// Alt+O the open button.
TEST_F(BrowserWindowTest, AltKeysPressTheirPushButtons) {
  auto b = Browser();
  int previewBefore = -1, previewAfter = -1;
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    previewBefore = br.GetShellTreeView()->m_bPreview;
    Alt(br.GetShellListCtrl()->GetWidget(), Qt::Key_I);
    QApplication::processEvents();
    previewAfter = br.GetShellTreeView()->m_bPreview;
    br.GetCbFilename()->SetEditText("b.zpw");
    Alt(br.GetShellListCtrl()->GetWidget(), Qt::Key_O);
  });
  EXPECT_NE(previewBefore, previewAfter);
  ASSERT_EQ(result, IDOK);
  EXPECT_STREQ(b->GetFilePath(0), Work("b.zpw").c_str());
}

// The wheel over a combo box turns that box, wherever the focus is.
TEST_F(BrowserWindowTest, TheWheelTurnsTheComboBoxUnderTheMouse) {
  auto b = Browser();
  int before = -1, after = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    br.GetCbFilename()->setFocus();
    QApplication::processEvents();
    QComboBox* filters = br.GetCbFilterList();
    before = filters->currentIndex();
    const QPoint local = filters->rect().center();
    const QPoint global = filters->mapToGlobal(local);
    QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(filters, &wheel);
    QApplication::processEvents();
    after = filters->currentIndex();
  });
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
}

TEST_F(BrowserWindowTest, TabGoesRoundTheControlsSkippingHiddenOnes) {
  auto b = Browser();
  std::vector<UINT> order;
  Run(*b, [&](CRoShellBrowser& br) {
    Control(br, 2)->setFocus();
    auto focusedId = [&br] {
      QWidget* focus = QApplication::focusWidget();
      for (int i = 0; i < CRoShellBrowser::KEY_CONTROLS; ++i) {
        QWidget* w = CRoShellBrowser::GetKeyControls()[i].pWnd;
        if (w != nullptr && focus != nullptr && (w == focus || w->isAncestorOf(focus)))
          return CRoShellBrowser::GetKeyControls()[i].nID;
      }
      return UINT(0);
    };
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order.push_back(focusedId());
    }
    // Shift does not reverse the ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    order.push_back(focusedId());
  });
  // Cancel, then from the top; the search pane's controls are hidden.
  EXPECT_EQ(order, (std::vector<UINT>{10001, 10010, 10011, 10021, 10022, 10023, 11001, 10020, 2}));
}

// Counts the function keys that reach a control after the dialog's translation.
class FunctionKeySpy : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F6) ++keys;
    }
    return false;
  }
  int keys = 0;
};

// F3 and F2 switch the tree pane's tabs, F6 the preview, each once; the keys
// then go on to the control.
TEST_F(BrowserWindowTest, FunctionKeysSwitchTabsAndThePreview) {
  auto b = Browser();
  std::vector<int> seen;
  int reached = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellTreeView* view = br.GetShellTreeView();
    QWidget* list = br.GetShellListCtrl()->GetWidget();
    FunctionKeySpy spy;
    list->installEventFilter(&spy);
    QTest::keyClick(list, Qt::Key_F3);
    seen.push_back(view->m_wndTab->currentIndex());
    // The search pane's controls now take part in the ring.
    seen.push_back(Control(br, 11026) != nullptr && Control(br, 11026)->isVisible() ? 1 : 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    seen.push_back(view->m_wndTab->currentIndex());
    QTest::keyClick(list, Qt::Key_F6);
    seen.push_back(view->m_bPreview);
    QTest::keyClick(list, Qt::Key_F6);
    seen.push_back(view->m_bPreview);
    list->removeEventFilter(&spy);
    reached = spy.keys;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 0, 0, 1}));
  EXPECT_EQ(reached, 3) << "F3 and both F6 presses reached the list";
}

// The user's move from the tree to the search tab hands the search the
// tree's folder; the browser's own switches hand nothing, also not a folder
// handed earlier.
TEST_F(BrowserWindowTest, OnlyTheUsersTabSwitchHandsTheSearchItsPlace) {
  auto b = Browser();
  std::vector<std::string> places;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellTreeView* view = br.GetShellTreeView();
    CRoShellSearchTab* search = br.GetSearchDlg();
    view->m_wndTab->setCurrentIndex(1);
    places.push_back(Utf(search->m_strPlace));
    search->SetSearchPlace(Work("sub").c_str());
    view->SelectTab(0);
    view->SelectTab(1);
    places.push_back(Utf(search->m_strPlace));
  });
  EXPECT_EQ(places, (std::vector<std::string>{Work(), Work("sub") + "/"}));
}

// The tree's 検索 (command 11065) shows the search tab with the right-clicked
// folder, else the list's current folder item, as its place, and runs nothing.
TEST_F(BrowserWindowTest, SearchFromTheMenuPreparesTheSearchTab) {
  auto b = Browser();
  std::vector<std::string> places;
  std::vector<int> tabs;
  int rows = -1, rowsAfter = -2;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellTreeView* view = br.GetShellTreeView();
    CRoShellTreeCtrl* tree = br.GetShellTreeCtrl();
    CRoShellListCtrl* list = br.GetShellListCtrl();
    rows = list->GetItemCount();
    tree->m_hContextItem = tree->GetParentItem(tree->GetSelectedItem());
    br.OnCommand(CRoShellPidl::ID_SEARCH, 0);
    tree->m_hContextItem = nullptr;
    places.push_back(Utf(br.GetSearchDlg()->m_strPlace));
    tabs.push_back(view->m_nCurTab);
    view->SelectTab(0);
    QAbstractItemView* items = list->GetCurrentView();
    items->setCurrentIndex(items->model()->index(Row(br, "sub"), 0));
    br.OnCommand(CRoShellPidl::ID_SEARCH, 0);
    places.push_back(Utf(br.GetSearchDlg()->m_strPlace));
    tabs.push_back(view->m_nCurTab);
    rowsAfter = list->GetItemCount();
  });
  EXPECT_EQ(places, (std::vector<std::string>{dir_.Path(""), Work("sub") + "/"}));
  EXPECT_EQ(tabs, (std::vector<int>{1, 1}));
  EXPECT_EQ(rowsAfter, rows) << "no search ran";
  EXPECT_TRUE(ui_.Boxes().empty());
}

// After a search the count stands in the message pane, the image-making pane
// is free again, and the name field holds no pattern of the tab's history.
// The filter combo goes on showing the filter the results are shown with.
TEST_F(BrowserWindowTest, ASearchLeavesItsCountAndAnEmptyNameField) {
  auto b = Browser();
  std::string during, count, imagePane, field, folderEntry;
  int filterShown = -1, filterUsed = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    // The user chooses the second filter.
    br.GetCbFilterList()->setCurrentIndex(1);
    br.OnCommand(CDlgBarShellFilename::IDC_CB_FILTERLIST, CBN_SELCHANGE);
    CRoShellSearchTab* search = br.GetSearchDlg();
    search->m_bPlace = 1;
    search->m_strPlace = Work().c_str();
    search->m_bCondition = 0;
    search->m_strPatterns = "*.zpw";
    search->m_nNameSel = 0;  // as the tab leaves it after a run: the patterns head its history
    br.GetCbFilename()->SetEditText("*.zpw");
    ui_.SetBoxAnswer(IDOK);
    br.OnCommand(IDC_SEARCH_RUN, 0);
    count = Pane(br, 0);
    imagePane = Pane(br, 1);
    field = br.GetCbFilename()->currentText().toStdString();
    folderEntry = br.GetFolderCombo()->currentText().toStdString();
    filterShown = br.GetCbFilterList()->currentIndex();
    filterUsed = br.GetFilterIndex();
  });
  EXPECT_EQ(count, "2 個のファイルが見つかりました");
  EXPECT_EQ(imagePane, "");
  EXPECT_EQ(field, "");
  EXPECT_EQ(folderEntry, "検索結果");
  EXPECT_EQ(filterUsed, 1);
  EXPECT_EQ(filterShown, filterUsed);
}

// After a search, a click on the folder the tree has selected already lists
// that folder again in place of the results.
TEST_F(BrowserWindowTest, ClickingTheSelectedFolderAfterASearchListsItAgain) {
  auto b = Browser();
  std::string resultsEntry, folderEntry, objects;
  bool fileList = true;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellSearchTab* search = br.GetSearchDlg();
    search->m_bPlace = 1;
    search->m_strPlace = Work().c_str();
    search->m_bCondition = 0;
    search->m_strPatterns = "*.zpw";
    search->m_nNameSel = 0;
    br.GetCbFilename()->SetEditText("*.zpw");
    ui_.SetBoxAnswer(IDOK);
    br.OnCommand(IDC_SEARCH_RUN, 0);
    resultsEntry = br.GetFolderCombo()->currentText().toStdString();
    QTest::keyClick(br.GetShellListCtrl()->GetWidget(), Qt::Key_F2);
    QTreeView* tree = br.GetShellTreeCtrl()->GetView();
    ASSERT_TRUE(tree != nullptr && tree->isVisible());
    const QModelIndex selected = tree->currentIndex();
    ASSERT_TRUE(selected.isValid());
    // The tree lays its rows out later: the selected row shown before it is clicked.
    tree->scrollTo(selected);
    QCoreApplication::processEvents();
    const QPoint at = tree->visualRect(selected).center();
    ASSERT_TRUE(tree->viewport()->rect().contains(at));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    fileList = br.GetShellListCtrl()->m_bFileListMode != 0;
    folderEntry = br.GetFolderCombo()->currentText().toStdString();
    objects = Pane(br, 2);
  });
  EXPECT_EQ(resultsEntry, "検索結果");
  EXPECT_FALSE(fileList);
  EXPECT_NE(folderEntry, "検索結果");
  EXPECT_EQ(objects, "4 個のオブジェクトがあります");
}

// A search without places only says so: the status panes keep their texts.
TEST_F(BrowserWindowTest, ASearchWithoutPlacesLeavesTheStatusPanes) {
  auto b = Browser();
  std::vector<std::string> panes;
  Run(*b, [&](CRoShellBrowser& br) {
    for (int pane : {0, 1, 2}) br.SetPaneText(pane, ("pane" + std::to_string(pane)).c_str());
    CRoShellSearchTab* search = br.GetSearchDlg();
    search->m_bPlace = 0;
    search->m_runPlaces.RemoveAll();
    search->m_strPatterns = "*.dxf";
    ui_.SetBoxAnswer(IDOK);
    br.OnCommand(IDC_SEARCH_RUN, 0);
    for (int pane : {0, 1, 2}) panes.push_back(Pane(br, pane));
  });
  EXPECT_EQ(panes, (std::vector<std::string>{"pane0", "pane1", "pane2"}));
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(Utf(ui_.Boxes()[0].text.c_str()), "検索場所が指定されていません");
}

// The texts of a menu's actions, sub-menus as "name>" followed by their items.
std::vector<std::string> MenuTexts(QMenu* menu) {
  std::vector<std::string> texts;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      texts.push_back("-");
    } else if (a->menu() != nullptr) {
      texts.push_back(a->text().toStdString() + ">");
      for (const std::string& t : MenuTexts(a->menu())) texts.push_back("  " + t);
    } else {
      texts.push_back(a->text().toStdString() + (a->isChecked() ? " *" : ""));
    }
  }
  return texts;
}

// Reads the next popup menu and chooses the item of that text (none: closes it).
void WhenMenuShown(std::vector<std::string>* texts, const char* choose) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, texts, pick = std::string(choose ? choose : "")] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    timer->stop();
    timer->deleteLater();
    *texts = MenuTexts(menu);
    std::function<QAction*(QMenu*)> find = [&](QMenu* m) -> QAction* {
      for (QAction* a : m->actions()) {
        if (a->menu() != nullptr) {
          if (QAction* inner = find(a->menu())) return inner;
        } else if (!pick.empty() && a->text().toStdString() == pick) {
          return a;
        }
      }
      return nullptr;
    };
    // A chosen item is activated as the user's Enter does, so that the menu answers with it.
    QAction* chosen = find(menu);
    if (chosen != nullptr && menu->actions().contains(chosen)) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
    if (chosen != nullptr) chosen->trigger();
    menu->close();
  });
  timer->start(10);
}

TEST_F(BrowserWindowTest, TheFoldersMenuOffersTheViewStyles) {
  auto b = Browser();
  std::vector<std::string> texts;
  int view = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    WhenMenuShown(&texts, nullptr);
    NMLISTVIEW nm{};
    nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, NM_RCLICK};
    nm.iItem = -1;
    br.OnNotify(&nm.hdr);
    // The styles' commands switch the list.
    br.OnCommand(CRoShellListFrame::ID_VIEW_FIRST + 3, 0);
    view = br.GetShellListCtrl()->m_nView;
  });
  ASSERT_GE(texts.size(), 8u);
  const std::vector<std::string> head(texts.begin(), texts.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"表示(&V)>", "  縮小版(&H)", "  大きいアイコン(&G)", "  小さいアイコン(&M)",
                                            "  一覧(&L)", "  詳細(&D) *", "  -", "  イメージのリセット(&R)"}));
  EXPECT_EQ(view, CRoShellListCtrl::VIEW_LIST);
}

// In an archive folder the right click shows the browser's own menu, whose
// view submenu has no image reset; the folder-up button leaves the archive.
TEST_F(BrowserWindowTest, AnArchiveFoldersMenuHasNoImageResetAndFolderUpLeavesIt) {
  {
    std::ofstream out(Work("pack.zip"), std::ios::binary);
    const auto bytes = brask_test::WriteStoredZip({{"in.zpw", "12345"}});
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  auto b = Browser(RO_SHBROWS_ARCHIVE);
  std::vector<std::string> texts;
  int archive = -1;
  std::string up;
  Run(*b, [&](CRoShellBrowser& br) {
    br.SetFolder(Work("pack.zip").c_str());
    QApplication::processEvents();
    archive = br.GetShellListCtrl()->m_bArchiveMode;
    WhenMenuShown(&texts, nullptr);
    NMLISTVIEW nm{};
    nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, NM_RCLICK};
    nm.iItem = -1;
    br.OnNotify(&nm.hdr);
    br.OnCommand(CRoShellListFrame::ID_LIST_UP, 0);
    up = br.GetShellListCtrl()->GetCurrentFolder().GetString();
  });
  ASSERT_EQ(archive, 1);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "  イメージのリセット(&R)"), 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "表示(&V)>"), texts.end());
  EXPECT_EQ(up, Work()) << "the folder that holds the archive";
}

// A folder chosen in the tree leaves a timing line in the debugger output.
std::string g_debugOutput;
void KeepDebugOutput(const char* text) { g_debugOutput += text; }

TEST_F(BrowserWindowTest, AFolderChosenInTheTreeWritesATimingLine) {
  auto b = Browser();
  g_debugOutput.clear();
  Run(*b, [&](CRoShellBrowser& br) {
    const brask::DebugOutputSink previous = brask::SetDebugOutputSink(KeepDebugOutput);
    br.OnTreeItemchanged();
    brask::SetDebugOutputSink(previous);
  });
  EXPECT_NE(g_debugOutput.find("<CRoShellBrowser::OnTreeItemchanged>"), std::string::npos) << g_debugOutput;
}

TEST_F(BrowserWindowTest, TwoSelectedFilesShowTheirCountAndSize) {
  auto b = Browser(RO_SHBROWS_MULTI);
  std::string pane0, pane3, nameAfterOne;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    list->SetItemSelected(Row(br, "a.zpw"), true);
    nameAfterOne = br.GetCbFilename()->GetEditText().GetString();
    list->SetItemSelected(Row(br, "b.zpw"), true);
    pane0 = Pane(br, 0);
    pane3 = Pane(br, 3);
  });
  EXPECT_EQ(nameAfterOne, "a.zpw");
  EXPECT_EQ(pane0, "2 個のオブジェクトを選択");
  EXPECT_EQ(pane3, "2.5 KB");
}

// An item losing its selection while others stay selected only shows the
// status: the preview name and the list's converter stay.
TEST_F(BrowserWindowTest, ADeselectionOnlyShowsTheStatus) {
  auto b = Browser(RO_SHBROWS_MULTI);
  std::string pane0, preview;
  bool converterKept = false;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    for (const char* name : {"a.zpw", "b.zpw", "c.dxf"}) list->SetItemSelected(Row(br, name), true);
    CRoShellTreeView* view = br.GetShellTreeView();
    view->SetPreviewName("shown");
    CRoShellListFrame* frame = br.GetListFrame();
    ASSERT_NE(frame, nullptr);
    CRoConverter* const marker = reinterpret_cast<CRoConverter*>(&br);
    frame->m_pConverter = marker;
    list->SetItemSelected(Row(br, "c.dxf"), false);
    pane0 = Pane(br, 0);
    preview = view->m_strPreviewName.GetString();
    converterKept = frame->m_pConverter == marker;
    frame->m_pConverter = nullptr;
  });
  EXPECT_EQ(pane0, "2 個のオブジェクトを選択");
  EXPECT_EQ(preview, "shown");
  EXPECT_TRUE(converterKept);
}

TEST_F(BrowserWindowTest, SizeTextsAndTooltips) {
  const struct {
    double bytes;
    const char* text;
  } sizes[] = {
      {1536, "1.5 KB"}, {1024, "1 KB"}, {1000, "1000 ﾊﾞｲﾄ"}, {1048576, "1 MB"}, {1.25 * 1073741824.0, "1.25 GB"}};
  for (const auto& s : sizes) EXPECT_EQ(Utf(CRoShellBrowser::SizeText(s.bytes)), s.text) << s.bytes;

  auto b = Browser();
  std::string tip;
  Run(*b, [&](CRoShellBrowser& br) {
    char text[1024] = {};
    NMLVGETINFOTIPA nm{};
    nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, LVN_GETINFOTIPA};
    nm.pszText = text;
    nm.cchTextMax = int(sizeof text);
    nm.iItem = Row(br, "a.zpw");
    br.OnNotify(&nm.hdr);
    tip = brask::Cp932ToUtf8(text);
  });
  EXPECT_EQ(tip.rfind("場所: " + Work().substr(0, Work().size() - 1) + "\nファイル: a.zpw\n種類: ", 0), 0u) << tip;
  EXPECT_NE(tip.find("\nサイズ: 1.5 KB"), std::string::npos) << tip;
  EXPECT_NE(tip.find("\n更新日時: "), std::string::npos) << tip;
}

// In the detailed mode the first extension that answers for a file ends
// the search, an empty answer too.
TEST_F(BrowserWindowTest, DetailedTooltipsTakeTheFirstExtensionThatAnswers) {
  static CRoPluginRuntime drawing(RUNTIME_CLASS(CRoBrowserTipDrawing), kTipPluginMask, 0, 0);
  static CRoPluginRuntime all(RUNTIME_CLASS(CRoBrowserTipAll), kTipPluginMask, 0, 1);
  tagBrowserCommonAttr& common = CRoShellBrowser::CommonAttr();
  common.nVersion = 7;
  common.bShellThumbnail = 1;
  common.nTooltipMode = 2;
  auto b = Browser();
  b->SetPluginMask(kTipPluginMask);
  std::map<std::string, std::string> tips;
  Run(*b, [&](CRoShellBrowser& br) {
    for (const char* name : {"a.zpw", "c.dxf"}) {
      char text[1024] = {};
      NMLVGETINFOTIPA nm{};
      nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, LVN_GETINFOTIPA};
      nm.pszText = text;
      nm.cchTextMax = int(sizeof text);
      nm.iItem = Row(br, name);
      br.OnNotify(&nm.hdr);
      tips[name] = brask::Cp932ToUtf8(text);
    }
  });
  const std::string drawingTip = tips["a.zpw"], otherTip = tips["c.dxf"];
  EXPECT_EQ(drawingTip.find("extra line"), std::string::npos) << drawingTip;
  EXPECT_EQ(drawingTip.back(), '\n') << drawingTip;
  ASSERT_GT(otherTip.size(), 11u);
  EXPECT_EQ(otherTip.substr(otherTip.size() - 11), "\nextra line") << otherTip;
}

TEST_F(BrowserWindowTest, TheListsWindowOwnsTheArchiveItLists) {
  std::ofstream(Work("pack.zip"), std::ios::binary) << brask_test::WriteStoredZip({{"plan.dxf", "12"}});
  auto b = Browser();
  HWND owner = nullptr, listWindow = nullptr;
  int members = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    list->m_bArchiveFolders = TRUE;
    list->RebuildList("*.*", Work("pack.zip").c_str());
    members = list->GetItemCount();
    owner = list->GetArchive().GetOwnerWindow();
    listWindow = list->GetSafeHwnd();
  });
  EXPECT_EQ(members, 1);
  ASSERT_NE(listWindow, nullptr);
  EXPECT_EQ(owner, listWindow);
}

// An item without a file (an archive member, a search result gone since)
// shows its record's time, which the list keeps in local time already.
TEST_F(BrowserWindowTest, AnItemWithoutAFileShowsItsRecordsTimeAsListed) {
  const std::string zone = ::getenv("TZ") != nullptr ? ::getenv("TZ") : "";
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  auto b = Browser();
  std::string tip;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    const int row = Row(br, "a.zpw");
    _tLISTFILEINFO* rec = list->GetRecord(row);
    ASSERT_NE(rec, nullptr);
    const SYSTEMTIME local{2024, 1, 2, 2, 12, 4, 0, 0};
    ASSERT_TRUE(::SystemTimeToFileTime(&local, &rec->ftModified));
    std::filesystem::remove(Work("a.zpw"));
    char text[1024] = {};
    NMLVGETINFOTIPA nm{};
    nm.hdr = {list->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, LVN_GETINFOTIPA};
    nm.pszText = text;
    nm.cchTextMax = int(sizeof text);
    nm.iItem = row;
    br.OnNotify(&nm.hdr);
    tip = brask::Cp932ToUtf8(text);
  });
  if (zone.empty())
    ::unsetenv("TZ");
  else
    ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
  EXPECT_NE(tip.find("\n更新日時: 2024/01/02 12:04"), std::string::npos) << tip;
  EXPECT_NE(tip.find("\nサイズ: 1.5 KB"), std::string::npos) << tip;
}

TEST_F(BrowserWindowTest, DoubleClickEntersAFolderAndOpensAFile) {
  auto b = Browser();
  std::string entered, combo;
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    NMLISTVIEW nm{};
    nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, NM_DBLCLK};
    nm.iItem = Row(br, "sub");
    br.OnNotify(&nm.hdr);
    entered = br.GetShellListCtrl()->GetCurrentFolder().GetString();
    combo = br.GetFolderCombo()->currentText().toStdString();
    br.SetFolder(Work().c_str());
    nm.iItem = Row(br, "b.zpw");
    br.GetShellListCtrl()->SetItemSelected(nm.iItem, true);
    br.OnNotify(&nm.hdr);
  });
  EXPECT_EQ(entered.rfind(Work("sub"), 0), 0u) << entered;
  EXPECT_EQ(combo, Work("sub"));
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(b->GetFileCount(), 1);
  EXPECT_STREQ(b->GetFilePath(0), Work("b.zpw").c_str());
}

TEST_F(BrowserWindowTest, ATypedFullPathOpensThatFileFromAnotherFolder) {
  Write("sub/deep.zpw", 10);
  auto b = Browser();
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    br.GetCbFilename()->SetEditText(Work("sub/deep.zpw").c_str());
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
  });
  EXPECT_TRUE(ui_.Boxes().empty());
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(b->GetFileCount(), 1);
  EXPECT_STREQ(b->GetFilePath(0), Work("sub/deep.zpw").c_str());
}

// Enter in the name field: an empty field applies the selected filter again
// and chooses no history entry; a typed pattern that an entry holds chooses
// that entry in the filter combo; a typed "folder/name" enters the folder
// and leaves the name alone in the field, so that the next Enter takes it.
TEST_F(BrowserWindowTest, TypedTextsLeaveTheFieldAndTheFilterComboAsTheyNowStand) {
  Write("sub/old.zpw", 10);
  CStringArray history;
  history.Add(Work("a.zpw").c_str());
  auto enter = [](CRoShellBrowser& br, const char* text) {
    br.GetCbFilename()->SetEditText(text);
    QTest::keyClick(br.GetCbFilename()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
  };
  int rowsWhileOther = 0, rowsAfterEmpty = -1, historyAfterEmpty = 0, filterShown = -1, filterUsed = -1;
  std::string fieldAfterEmpty, fieldAfterPattern;
  {
    auto b = Browser();
    b->SetFileHistory(history);
    Run(*b, [&](CRoShellBrowser& br) {
      // The list shows another pattern; a history entry is chosen.
      br.GetShellListCtrl()->RebuildList("*.dxf", br.GetCurrentFolder());
      rowsWhileOther = Row(br, "b.zpw");
      br.GetCbFilename()->setCurrentIndex(0);
      enter(br, "");
      rowsAfterEmpty = Row(br, "b.zpw");
      historyAfterEmpty = br.GetCbFilename()->currentIndex();
      fieldAfterEmpty = br.GetCbFilename()->currentText().toStdString();
      enter(br, "*.zpw");
      filterShown = br.GetCbFilterList()->currentIndex();
      filterUsed = br.GetFilterIndex();
      fieldAfterPattern = br.GetCbFilename()->currentText().toStdString();
    });
  }
  EXPECT_EQ(rowsWhileOther, -1);
  EXPECT_GE(rowsAfterEmpty, 0) << "the first filter (*.*) lists the folder again";
  EXPECT_EQ(historyAfterEmpty, -1);
  EXPECT_EQ(fieldAfterEmpty, "");
  EXPECT_EQ(filterUsed, 1);
  EXPECT_EQ(filterShown, 1) << "the combo shows the entry in use";
  EXPECT_EQ(fieldAfterPattern, "*.zpw");

  // Saving into a folder typed before the name.
  std::string fieldAfterFolder;
  auto b = Browser(RO_SHBROWS_SAVE);
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    enter(br, "sub/new.zpw");
    fieldAfterFolder = br.GetCbFilename()->currentText().toStdString();
    enter(br, br.GetCbFilename()->currentText().toStdString().c_str());
  });
  EXPECT_EQ(fieldAfterFolder, "new.zpw");
  EXPECT_TRUE(ui_.Boxes().empty()) << Utf(ui_.Boxes()[0].text.c_str());
  ASSERT_EQ(result, IDOK);
  EXPECT_STREQ(b->GetFilePath(), Work("sub/new.zpw").c_str());

  // A folder that does not exist is named while the dialog shows.
  auto c = Browser();
  Run(*c, [&](CRoShellBrowser& br) { enter(br, "missing/x.zpw"); });
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_NE(ui_.Boxes()[0].text.find(Cp("パスが存在しません")), std::string::npos);
}

// The chosen converter reaches the list frame; a save that cannot end yet
// leaves the name's text selected in the field.
TEST_F(BrowserWindowTest, TheConverterReachesTheListAndARefusedSaveSelectsTheName) {
  auto b = Browser(RO_SHBROWS_SAVE);
  CRoConverter* handed = nullptr;
  std::string selected;
  Run(*b, [&](CRoShellBrowser& br) {
    br.SetConverter(&dxf_);
    handed = br.GetListFrame()->m_pConverter;
    br.GetCbFilename()->SetEditText("*.zpw");
    br.GetCbFilename()->lineEdit()->deselect();
    br.OnOK();
    selected = br.GetCbFilename()->lineEdit()->selectedText().toStdString();
  });
  EXPECT_EQ(handed, &dxf_);
  EXPECT_EQ(selected, "*.zpw");
}

// Choosing a filter leaves in the history the names its patterns match.
TEST_F(BrowserWindowTest, TheHistoryKeepsTheNamesTheChosenPatternsMatch) {
  auto b = Browser();
  b->SetFilterString("Z (*.z*)|*.z*|D (*.DXF;*.sfc)|*.DXF;*.sfc|All (*.*)|*.*||", 0);
  CStringArray history;
  for (const char* name : {"a.zpw", "c.dxf", "d.ZIP", "plan"}) history.Add(Work(name).c_str());
  b->SetFileHistory(history);
  std::vector<std::vector<std::string>> shown;
  Run(*b, [&](CRoShellBrowser& br) {
    for (int entry : {0, 1, 2}) {
      br.GetCbFilterList()->setCurrentIndex(entry);
      br.OnSelchangeCbFilterlist();
      std::vector<std::string> names;
      for (int i = 0; i < br.GetCbFilename()->count(); ++i)
        names.push_back(br.GetCbFilename()->itemText(i).toStdString().substr(Work().size()));
      shown.push_back(names);
    }
  });
  using Names = std::vector<std::string>;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], (Names{"a.zpw", "d.ZIP"}));
  EXPECT_EQ(shown[1], (Names{"c.dxf"}));
  EXPECT_EQ(shown[2], (Names{"a.zpw", "c.dxf", "d.ZIP", "plan"}));
}

// Picking a history entry of another folder enters that folder and selects
// the file there, focused; the field shows the whole entry with the caret at its end.
TEST_F(BrowserWindowTest, PickingAHistoryEntryOfAnotherFolderSelectsTheFileThere) {
  Write("sub/old.zpw", 10);
  auto b = Browser();
  CStringArray history;
  history.Add(Work("a.zpw").c_str());
  history.Add(Work("sub/old.zpw").c_str());
  b->SetFileHistory(history);
  std::string folder, selected, field;
  int focused = -2, caret = -1;
  bool listFocused = false;
  Run(*b, [&](CRoShellBrowser& br) {
    br.GetCbFilename()->setCurrentIndex(1);
    br.OnSelchangeCbFilename();
    QApplication::processEvents();
    CRoShellListCtrl* list = br.GetShellListCtrl();
    folder = list->GetCurrentFolder().GetString();
    for (int i = 0; i < list->GetItemCount(); ++i)
      if (list->IsItemSelected(i)) selected += list->GetItemName(i).GetString();
    focused = list->GetFocusedItem() - Row(br, "old.zpw");
    field = br.GetCbFilename()->currentText().toStdString();
    caret = br.GetCbFilename()->lineEdit()->cursorPosition();
    QWidget* focus = QApplication::focusWidget();
    listFocused = focus != nullptr && list->GetWidget()->isAncestorOf(focus);
  });
  EXPECT_EQ(folder.rfind(Work("sub"), 0), 0u) << folder;
  EXPECT_EQ(selected, "old.zpw");
  EXPECT_EQ(focused, 0) << "the selected item has the focus";
  EXPECT_TRUE(listFocused);
  EXPECT_EQ(field, Work("sub/old.zpw"));
  EXPECT_EQ(caret, int(field.size()));
}

// The button enters a selected folder, also when a name to save was typed;
// the name is saved there with the next press.
TEST_F(BrowserWindowTest, TheButtonEntersASelectedFolderAlsoWhenSaving) {
  auto b = Browser(RO_SHBROWS_SAVE);
  std::string entered;
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    br.GetShellListCtrl()->SetItemSelected(Row(br, "sub"), true);
    br.GetCbFilename()->SetEditText("new.zpw");
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
    entered = br.GetShellListCtrl()->GetCurrentFolder().GetString();
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
  });
  EXPECT_EQ(entered.rfind(Work("sub"), 0), 0u) << entered;
  ASSERT_EQ(result, IDOK);
  EXPECT_STREQ(b->GetFilePath(), Work("sub/new.zpw").c_str());
}

// Opening a name that is a folder keeps the dialog open with the name selected;
// the archive state is the list's own while the dialog shows.
TEST_F(BrowserWindowTest, OpeningAFolderNameSelectsItAndTheArchiveStateIsTheLists) {
  auto b = Browser();
  std::string selected;
  int ok = -1, archiveWhileShown = -1;
  Run(*b, [&](CRoShellBrowser& br) {
    br.GetCbFilename()->SetEditText("sub");
    br.GetCbFilename()->lineEdit()->deselect();
    br.OnWindowOK();
    ok = br.GetDialog()->isVisible() ? 0 : 1;
    selected = br.GetCbFilename()->lineEdit()->selectedText().toStdString();
    br.GetShellListCtrl()->m_bArchiveMode = TRUE;
    archiveWhileShown = br.IsArchiveFolder();
    br.GetShellListCtrl()->m_bArchiveMode = FALSE;
  });
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(selected, "sub");
  EXPECT_EQ(archiveWhileShown, 1);
}

// Enter takes the field's text as typed, whatever the list has selected: the
// name of a file confirms with that file although a folder is selected too.
TEST_F(BrowserWindowTest, EnterTakesTheFieldsTextOverTheListsSelection) {
  auto b = Browser(RO_SHBROWS_MULTI);
  std::string field;
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    list->SetItemSelected(Row(br, "a.zpw"), true);
    list->SetItemSelected(Row(br, "sub"), true);
    field = br.GetCbFilename()->currentText().toStdString();
    QTest::keyClick(br.GetCbFilename()->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(field, "a.zpw");
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(b->GetFileCount(), 1);
  EXPECT_STREQ(b->GetFilePath(0), Work("a.zpw").c_str());
}

// A pattern chosen by its text selects the filter entry but leaves the
// selected converter to the filter combo's own choice.
TEST_F(BrowserWindowTest, APatternChosenByTextLeavesTheSelectedConverter) {
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_MULTI);
  b.SetFileTypeFilter(int(kDxfNameKind));
  b.SetFolder(Work().c_str());
  int entry = -1, dxfEntry = -2;
  CRoConverter* handed = &dxf_;
  Run(b, [&](CRoShellBrowser& br) {
    br.SetConverter(nullptr);
    br.SetFilterString("*.dxf", -1, 0);
    entry = br.GetFilterIndex();
    dxfEntry = br.GetFirstConvEntry();
    CRoShellListCtrl* list = br.GetShellListCtrl();
    const int rows[] = {Row(br, "c.dxf"), Row(br, "sub")};
    ASSERT_GE(rows[0], 0);
    ASSERT_GE(rows[1], 0);
    for (int row : rows) list->SetItemSelected(row, true);
    handed = br.GetListFrame()->m_pConverter;
  });
  EXPECT_EQ(entry, dxfEntry);
  EXPECT_EQ(handed, nullptr);
}

// A typed name of an existing file is shown anew only when saving gave it
// the type's extension; trimming or quoting alone leaves the field alone.
TEST_F(BrowserWindowTest, TheFieldShowsAnExistingFilesNameOnlyWhenItsExtensionWasAdded) {
  const struct {
    DWORD cond;
    const char* typed;
    const char* field;
  } cases[] = {
      {0, "  b.zpw ", "as typed"},
      {0, "\"b.zpw\"", "as typed"},
      {RO_SHBROWS_SAVE, "b", "b.zpw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto b = Browser(c.cond);
    std::string field;
    int result = -1;
    Run(*b, [&](CRoShellBrowser& br) {
      br.GetCbFilterList()->setCurrentIndex(1);
      br.OnSelchangeCbFilterlist();
      br.GetCbFilename()->SetEditText("as typed");
      result = br.OnFileNameEditFixed(c.typed);
      field = br.GetCbFilename()->currentText().toStdString();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(field, c.field);
  }
}

// A filter entry chosen by its index, as the combo's handler does: the
// list shows that entry's files.
TEST_F(BrowserWindowTest, AFilterEntryChosenByIndexListsItsFiles) {
  auto b = Browser();
  int answer = 0, used = -1, dxf = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    answer = br.OnComboSelChanged(CDlgBarShellFilename::IDC_CB_FILTERLIST, 1);
    used = br.GetFilterIndex();
    dxf = Row(br, "c.dxf");
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(dxf, -1) << "only *.zpw is listed";
}

TEST_F(BrowserWindowTest, EnterInTheNameFieldOpensAndEscapeCancels) {
  auto b = Browser();
  const int opened = Run(*b, [&](CRoShellBrowser& br) {
    br.GetCbFilename()->SetEditText("b.zpw");
    QTest::keyClick(br.GetCbFilename()->lineEdit(), Qt::Key_Return);
  });
  ASSERT_EQ(opened, IDOK);
  EXPECT_STREQ(b->GetFilePath(0), Work("b.zpw").c_str());
  auto c = Browser();
  EXPECT_EQ(Run(*c, [&](CRoShellBrowser& br) { QTest::keyClick(br.GetShellListCtrl()->GetWidget(), Qt::Key_Escape); }),
            IDCANCEL);
  EXPECT_EQ(c->GetFileCount(), 0);
}

TEST_F(BrowserWindowTest, TheHistoryListShowsTheTypedNamesEntryAndClosingItGivesTheTextBack) {
  const struct {
    const char* typed;
    int before;       // the history entry selected before the list opens
    int shown;        // selected while the list is open
    bool textBack;    // the typed text and its selection come back when it closes
  } cases[] = {
      {"b.zpw", -1, 1, true},    // a name of the current folder shows its entry
      {"B.ZPW", -1, 1, true},    // without regard to case
      {"c.dxf", -1, -1, false},  // a name of no entry changes nothing
      {"a.zpw", 0, 0, true},     // the entry was selected already
      {"a.zpw", 1, 0, false},    // another entry was selected: the list's entry stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.before));
    auto b = Browser();
    CStringArray history;
    history.Add(Work("a.zpw").c_str());
    history.Add(Work("b.zpw").c_str());
    history.Add("/elsewhere/c.dxf");
    b->SetFileHistory(history);
    int shown = -2;
    std::string textOpen, textAfter, selectedAfter;
    Run(*b, [&](CRoShellBrowser& br) {
      CRoFileComboBox* names = br.GetCbFilename();
      names->setCurrentIndex(c.before);
      names->SetEditText(c.typed);
      names->lineEdit()->setSelection(0, 1);
      names->showPopup();
      shown = names->currentIndex();
      textOpen = Utf(names->GetEditText());
      names->hidePopup();
      textAfter = Utf(names->GetEditText());
      selectedAfter = names->lineEdit()->selectedText().toStdString();
    });
    EXPECT_EQ(shown, c.shown);
    if (c.shown >= 0) {
      EXPECT_EQ(textOpen, Work(c.shown == 0 ? "a.zpw" : "b.zpw"));
    }
    if (c.textBack) {
      EXPECT_EQ(textAfter, c.typed);
      EXPECT_EQ(selectedAfter, std::string(c.typed, 1));
    } else if (c.shown < 0) {
      EXPECT_EQ(textAfter, c.typed);
    } else {
      EXPECT_EQ(textAfter, textOpen);
    }
  }
}

// Confirms the naming dialog with the name it offers.
void ConfirmName(QDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button->click();
  ADD_FAILURE() << "no OK button";
}

// The settings button: hidden files shown from then on (the list and the
// common record), a new list image size taken by the list.
TEST_F(BrowserWindowTest, TheSettingsShowHiddenFilesAndTakeTheListImageSize) {
  Write(".secret.zpw", 10);
  auto b = Browser();
  int before = -2, after = -2, cx = 0;
  Run(*b, [&](CRoShellBrowser& br) {
    before = Row(br, ".secret.zpw");
    brask_test::WhenModalNamed("IDD_SHELLBROWSER_SETTING", [](QDialog* d) {
      d->findChild<QCheckBox*>("13081")->click();
      d->findChild<QLineEdit*>("13084")->setText("120");
      d->findChild<QAbstractButton*>("ok")->click();
    });
    br.OnCommand(CRoShellListFrame::ID_LIST_SETTINGS, 0);
    QApplication::processEvents();
    after = Row(br, ".secret.zpw");
    cx = br.GetListImageSize().cx;
  });
  EXPECT_EQ(before, -1);
  EXPECT_GE(after, 0);
  EXPECT_EQ(CRoShellBrowser::CommonAttr().bHiddenFiles, 1);
  EXPECT_EQ(cx, 120);
}

TEST_F(BrowserWindowTest, ANewFolderNameTakenIsAskedForAgain) {
  auto b = Browser();
  int shown = 0;
  bool made = false;
  Run(*b, [&](CRoShellBrowser& br) {
    brask_test::WhenModalNamed("IDD_SHELL_FILERENAME", [&](QDialog* d) {
      ++shown;
      ConfirmName(d);
    });
    br.OnCommand(CRoShellListFrame::ID_LIST_NEWFOLDER, 0);
    made = std::filesystem::is_directory(Work("新しいフォルダ"));
    // The same name again: a warning, then the dialog once more.
    brask_test::WhenModalNamed("IDD_SHELL_FILERENAME", [&](QDialog* d) {
      ++shown;
      ConfirmName(d);
      brask_test::WhenModalNamed("IDD_SHELL_FILERENAME", [&](QDialog* again) {
        ++shown;
        again->reject();
      });
    });
    br.OnCommand(CRoShellListFrame::ID_LIST_NEWFOLDER, 0);
  });
  EXPECT_TRUE(made);
  EXPECT_EQ(shown, 3);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, Cp("[新しいフォルダ]は既に存在します\n別の名前を指定してください"));
}

// A file put in the trash takes its name out of the file-name field and its
// size out of the status bar; a new folder is counted at once.
TEST_F(BrowserWindowTest, TheFieldAndStatusFollowADeleteAndANewFolder) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string savedDataHome = dataHome != nullptr ? dataHome : "";
  ::setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
  auto b = Browser();
  std::string fieldBefore, fieldAfter, previewAfter = "?", objectsBefore, objectsAfter, sizeAfter, objectsWithFolder;
  bool gone = false, made = false;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    objectsBefore = Pane(br, 2);
    const int a = Row(br, "a.zpw");
    ASSERT_GE(a, 0);
    list->SetItemSelected(a, true);
    fieldBefore = br.GetCbFilename()->GetEditText().GetString();
    std::vector<std::string> texts;
    WhenMenuShown(&texts, "削除(&D)");
    ui_.SetBoxAnswer(IDYES);
    NMLISTVIEW nm{};
    nm.hdr = {list->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, NM_RCLICK};
    nm.iItem = a;
    br.OnNotify(&nm.hdr);
    gone = QTest::qWaitFor([&] { return Row(br, "a.zpw") < 0; }, 3000);
    fieldAfter = br.GetCbFilename()->GetEditText().GetString();
    previewAfter = br.GetShellTreeView()->m_strPreviewName.GetString();
    objectsAfter = Pane(br, 2);
    sizeAfter = Pane(br, 3);

    brask_test::WhenModalNamed("IDD_SHELL_FILERENAME", [](QDialog* d) { ConfirmName(d); });
    br.OnCommand(CRoShellListFrame::ID_LIST_NEWFOLDER, 0);
    made = QTest::qWaitFor([&] { return Row(br, Cp("新しいフォルダ").c_str()) >= 0; }, 3000);
    objectsWithFolder = Pane(br, 2);
  });
  if (savedDataHome.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
  EXPECT_EQ(objectsBefore, "4 個のオブジェクトがあります");
  EXPECT_EQ(fieldBefore, "a.zpw");
  ASSERT_TRUE(gone);
  EXPECT_EQ(fieldAfter, "");
  EXPECT_EQ(previewAfter, "");
  EXPECT_EQ(objectsAfter, "3 個のオブジェクトがあります");
  EXPECT_EQ(sizeAfter, "1.98 KB");
  ASSERT_TRUE(made);
  EXPECT_EQ(objectsWithFolder, "4 個のオブジェクトがあります");
}

// In a folder with a Japanese name the list shows at once what the browser's
// menus change (a new name, a new folder, a file put in the trash) and what
// another program changes; half-width kana are names like others, names
// outside code page 932 are refused and such entries are not listed.
TEST_F(BrowserWindowTest, AJapaneseFolderShowsTheMenusChangesAndOutsideOnes) {
  const std::string folder = Work("図面フォルダ");
  std::filesystem::create_directories(folder);
  // The trash of this test, beside its folder.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string savedDataHome = dataHome != nullptr ? dataHome : "";
  ::setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
  std::ofstream(folder + "/平面図.zpw") << "plan";
  std::ofstream(folder + "/断面図.zpw") << "section";
  auto b = std::make_unique<CRoShellBrowser>();
  b->SetFolder(Cp(folder.c_str()).c_str());
  b->SetFilterString("All (*.*)|*.*||", 0);
  const auto shows = [](CRoShellBrowser& br, const char* utf8) {
    return QTest::qWaitFor([&] { return Row(br, brask::ApiPath(utf8).c_str()) >= 0; }, 3000);
  };
  const auto gone = [](CRoShellBrowser& br, const char* utf8) {
    return QTest::qWaitFor([&] { return Row(br, brask::ApiPath(utf8).c_str()) < 0; }, 3000);
  };
  const auto rightClick = [](CRoShellBrowser& br, int item, const char* choose) {
    std::vector<std::string> texts;
    WhenMenuShown(&texts, choose);
    NMLISTVIEW nm{};
    nm.hdr = {br.GetShellListCtrl()->GetSafeHwnd(), CRoShellBrowser::IDC_SHELL_LIST, NM_RCLICK};
    nm.iItem = item;
    br.OnNotify(&nm.hdr);
  };
  const auto nameAs = [](const char* utf8) {
    brask_test::WhenModalNamed("IDD_SHELL_FILERENAME", [name = std::string(utf8)](QDialog* d) {
      d->findChild<QLineEdit*>("10044")->setText(QString::fromStdString(name));
      ConfirmName(d);
    });
  };
  bool renamed = false, oldGone = false, madeFolder = false, trashed = false, outsideNew = false, outsideGone = false;
  bool kana = false, afterShows = false, unreachableListed = false, keptOnNo = false, asked = false;
  bool korean = false, koreanFolder = false;
  Run(*b, [&](CRoShellBrowser& br) {
    CRoShellListCtrl* list = br.GetShellListCtrl();
    ASSERT_EQ(Utf(list->GetCurrentFolder()), folder + "/");
    const int plan = Row(br, Cp("平面図.zpw").c_str());
    ASSERT_GE(plan, 0);
    list->SetItemSelected(plan, true);
    nameAs("立面図.zpw");
    rightClick(br, plan, "名前の変更(&M)");
    renamed = shows(br, "立面図.zpw");
    oldGone = gone(br, "平面図.zpw");

    nameAs("詳細図");
    rightClick(br, -1, "フォルダの作成(&W)");
    madeFolder = shows(br, "詳細図") && list->IsFolderItem(Row(br, Cp("詳細図").c_str())) != 0;

    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemSelected(i, false);
    const int section = Row(br, Cp("断面図.zpw").c_str());
    list->SetItemSelected(section, true);
    // The move to the trash is asked first: No keeps the file.
    ui_.SetBoxAnswer(IDNO);
    rightClick(br, section, "削除(&D)");
    keptOnNo = std::filesystem::exists(folder + "/断面図.zpw") && Row(br, Cp("断面図.zpw").c_str()) >= 0;
    ui_.SetBoxAnswer(IDYES);
    rightClick(br, section, "削除(&D)");
    trashed = gone(br, "断面図.zpw");
    asked = ui_.Boxes().size() == 2 && ui_.Boxes()[0].text == Cp("'断面図.zpw' をごみ箱に移動しますか?") &&
            ui_.Boxes()[0].caption == Cp("ファイルの削除") && ui_.Boxes()[0].type == UINT(MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    ui_.ClearBoxes();

    std::ofstream(folder + "/配置図.zpw") << "site";
    outsideNew = shows(br, "配置図.zpw");
    std::filesystem::remove(folder + "/立面図.zpw");
    outsideGone = gone(br, "立面図.zpw");

    // Half-width kana are names like any other.
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemSelected(i, false);
    const int site = Row(br, Cp("配置図.zpw").c_str());
    list->SetItemSelected(site, true);
    nameAs("ﾊｲﾁｽﾞ.zpw");
    rightClick(br, site, "名前の変更(&M)");
    kana = shows(br, "ﾊｲﾁｽﾞ.zpw") && gone(br, "配置図.zpw");

    // A name code page 932 cannot hold is a name like any other, for a new
    // name and for a new folder.
    const int kanaRow = Row(br, Cp("ﾊｲﾁｽﾞ.zpw").c_str());
    list->SetItemSelected(kanaRow, true);
    nameAs("한글.zpw");
    rightClick(br, kanaRow, "名前の変更(&M)");
    korean = shows(br, "한글.zpw") && gone(br, "ﾊｲﾁｽﾞ.zpw");
    nameAs("폴더");
    rightClick(br, -1, "フォルダの作成(&W)");
    koreanFolder = shows(br, "폴더");

    // An entry whose name code page 932 cannot hold is listed under its own
    // name, from the listing and the notifications.
    std::ofstream(folder + "/外字𠮷.zpw") << "x";
    std::ofstream(folder + "/後.zpw") << "x";
    afterShows = shows(br, "後.zpw") && shows(br, "外字𠮷.zpw");
    const auto anyUnreachable = [list] {
      for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemName(i).Find('?') >= 0) return true;
      return false;
    };
    unreachableListed = anyUnreachable();
    const CString shown = list->GetCurrentFolder();
    list->RebuildList("*.*", shown);
    afterShows = afterShows && shows(br, "後.zpw") && shows(br, "外字𠮷.zpw");
    unreachableListed = unreachableListed || anyUnreachable();
  });
  EXPECT_TRUE(kana);
  EXPECT_TRUE(korean);
  EXPECT_TRUE(koreanFolder);
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_TRUE(std::filesystem::exists(folder + "/한글.zpw"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/폴더"));
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
  EXPECT_TRUE(afterShows);
  EXPECT_FALSE(unreachableListed);
  EXPECT_TRUE(std::filesystem::exists(folder + "/外字𠮷.zpw"));
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(oldGone);
  EXPECT_TRUE(madeFolder);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/詳細図"));
  EXPECT_TRUE(keptOnNo);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(trashed);
  EXPECT_FALSE(std::filesystem::exists(folder + "/断面図.zpw"));
  EXPECT_TRUE(outsideNew);
  EXPECT_TRUE(outsideGone);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path("data/Trash/files/") + "断面図.zpw"));
  if (savedDataHome.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
}

TEST_F(BrowserWindowTest, DecliningToReplaceAFileIsFollowedByTheWarning) {
  Write("plan.dxf", 10);
  auto b = Browser(RO_SHBROWS_SAVE | RO_SHBROWS_OVERWRITE);
  bool stayedOpen = false;
  size_t boxesAfterDecline = 0;
  std::string button;
  ui_.SetBoxAnswer(IDCANCEL);
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    button = br.GetDialog()->findChild<QAbstractButton*>("10020")->text().toStdString();
    br.GetCbFilename()->SetEditText("plan.dxf");
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
    stayedOpen = br.GetDialog()->isVisible();
    boxesAfterDecline = ui_.Boxes().size();
    ui_.SetBoxAnswer(IDOK);
    br.GetCbFilename()->SetEditText("plan.dxf");
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
  });
  EXPECT_EQ(button, "保存(&O)");
  EXPECT_TRUE(stayedOpen);
  // The question, then the warning that the file was not saved there.
  EXPECT_EQ(boxesAfterDecline, 2u);
  ASSERT_EQ(ui_.Boxes().size(), 3u);
  char expected[512];
  std::snprintf(expected, sizeof expected, Cp("%s は既に存在します。\n上書きしますか？").c_str(),
                Work("plan.dxf").c_str());
  EXPECT_EQ(ui_.Boxes()[0].text, expected);
  std::snprintf(expected, sizeof expected, Cp("%s へは保存出来ません。").c_str(), Work("plan.dxf").c_str());
  EXPECT_EQ(ui_.Boxes()[1].text, expected);
  ASSERT_EQ(result, IDOK);
  EXPECT_STREQ(b->GetFilePath(), Work("plan.dxf").c_str());
}

// A save name typed with a character that code page 932 lacks is taken as
// typed: the chosen path leads to that name, never to a "?" pattern.
TEST_F(BrowserWindowTest, ASaveNameOutsideTheCodePageIsTakenAsTyped) {
  auto b = Browser(RO_SHBROWS_SAVE | RO_SHBROWS_OVERWRITE);
  const int result = Run(*b, [&](CRoShellBrowser& br) {
    QLineEdit* edit = br.GetCbFilename()->lineEdit();
    edit->setText(QString::fromUtf8("plan\u2603 한.dxf"));
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
    QApplication::processEvents();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(ui_.Boxes().empty());
  ASSERT_EQ(b->GetFileCount(), 1);
  const std::string chosen = brask::OsPath(b->GetFilePath(0));
  EXPECT_EQ(chosen.substr(chosen.find_last_of('/') + 1), "plan\u2603 한.dxf");
}

TEST_F(BrowserWindowTest, TheWindowRecordIsStoredAndTheCloseBoxStoresNothing) {
  {
    auto b = Browser();
    b->SetRegistryKey("Test", 1);
    Run(*b, [&](CRoShellBrowser& br) {
      br.GetDialog()->resize(800, 600);
      br.OnListViewStyleRange(CRoShellListFrame::ID_VIEW_FIRST + 2);
      br.OnWindowCancel();
    });
  }
  CRoRegistry reg(nullptr, KEY_READ);
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("BrowserSettings\\Test")));
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(reg.QueryValue("Window", &type, &data));
  ASSERT_EQ(data.size(), sizeof(tagBrowserWindowAttr));
  tagBrowserWindowAttr w;
  std::memcpy(&w, data.data(), sizeof w);
  EXPECT_EQ(w.nVersion, 7);
  EXPECT_EQ(w.nViewStyle, 2);
  EXPECT_EQ(w.rcWindow[2] - w.rcWindow[0], 800);
  EXPECT_EQ(w.rcWindow[3] - w.rcWindow[1], 600);
  EXPECT_GT(w.nColumn0, 0);
  EXPECT_EQ(w.bPreview, 1);

  // The next browser of the key opens as the last one was left; its close box stores nothing.
  CRoShellBrowser::WindowAttr() = tagBrowserWindowAttr{};
  auto again = Browser();
  again->SetRegistryKey("Test", 1);
  QSize size;
  int view = -1;
  Run(*again, [&](CRoShellBrowser& br) {
    size = br.GetDialog()->size();
    view = br.GetShellListCtrl()->m_nView;
    br.OnListViewStyleRange(CRoShellListFrame::ID_VIEW_FIRST + 3);
    br.GetShellListCtrl()->SetItemSelected(Row(br, "a.zpw"), true);
    br.OnClose();
  });
  EXPECT_EQ(size, QSize(800, 600));
  EXPECT_EQ(view, 2);
  ASSERT_TRUE(reg.QueryValue("Window", &type, &data));
  std::memcpy(&w, data.data(), sizeof w);
  EXPECT_EQ(w.nViewStyle, 2);
  CString history;
  EXPECT_FALSE(reg.Read("FileHistory-01", history));
}

// The converter help reaches the frame, which answers it; other commands stay unanswered.
TEST_F(BrowserWindowTest, TheConverterHelpIsAnsweredInsideTheFrame) {
  auto b = Browser();
  BOOL help = FALSE, other = TRUE;
  Run(*b, [&](CRoShellBrowser& br) {
    help = br.OnCommand(CRoShellFormFrame::ID_CONVERTER_HELP, 0);
    other = br.OnCommand(13008, 0);
  });
  EXPECT_TRUE(help);
  EXPECT_FALSE(other);
  EXPECT_EQ(Utf(roManagerString(CRoShellFormFrame::ID_CONVERTER_HELP)),
            "コンバータのヘルプ\nコンバータのヘルプを起動します");
}

// The saved-search row chosen when the browser closed is chosen again at the next opening.
TEST_F(BrowserWindowTest, TheChosenSearchConditionIsKeptBetweenOpenings) {
  ::setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
  const std::string saved = dir_.Path("data") + "/Brask/SavedSearch/";
  std::filesystem::create_directories(saved);
  for (const char* name : {"0000-a.sch", "0000-b.sch", "0000-c.sch"}) std::ofstream(saved + name) << "x";
  {
    auto b = Browser();
    b->SetRegistryKey("Test", 1);
    Run(*b, [&](CRoShellBrowser& br) {
      auto* list = br.GetSearchDlg()->GetWidget()->findChild<QTreeWidget*>(QString::number(IDC_SEARCH_CONDITIONS));
      ASSERT_NE(list, nullptr);
      list->setCurrentItem(list->topLevelItem(2));
      br.OnWindowCancel();
    });
  }
  CRoShellBrowser::WindowAttr() = tagBrowserWindowAttr{};
  auto again = Browser();
  again->SetRegistryKey("Test", 1);
  int chosen = -1, selected = -1;
  std::string shown;
  Run(*again, [&](CRoShellBrowser& br) {
    CRoShellSearchTab* search = br.GetSearchDlg();
    chosen = search->m_nChosen;
    selected = search->m_nSelected;
    auto* list = search->GetWidget()->findChild<QTreeWidget*>(QString::number(IDC_SEARCH_CONDITIONS));
    if (list != nullptr && !list->selectedItems().isEmpty()) shown = list->selectedItems().first()->text(0).toStdString();
  });
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(shown, "c");
}

// The front runs the shell browser for type 1 and answers as for the other types.
class ShellFrontTest : public BrowserWindowTest {
 protected:
  void SetUp() override {
    BrowserWindowTest::SetUp();
    type_ = roGetUserProperty()->GetFileSelectType();
    roGetUserProperty()->SetFileSelectType(1);
  }
  void TearDown() override {
    roGetUserProperty()->SetFileSelectType(type_);
    BrowserWindowTest::TearDown();
  }
  std::unique_ptr<CRoFileBrowser> Front(DWORD cond) {
    auto front = std::make_unique<CRoFileBrowser>();
    front->ModifyBrowsCondition(0, cond);
    front->SetFileTypeFilter(int(kDxfNameKind));
    front->SetFolder(Work().c_str());
    return front;
  }
  int RunFront(CRoFileBrowser& front, std::function<void(CRoShellBrowser&)> act) {
    WhenListed(front.GetShellBrowser(), std::move(act));
    return front.DoModal();
  }
  int type_ = 1;
};

TEST_F(ShellFrontTest, OpensSeveralFilesAndTheReadOnlyChoice) {
  auto front = Front(RO_BROWS_MULTI);
  front->SetFilterString("Drawings (*.zpw)|*.zpw|All (*.*)|*.*||", 0);
  ASSERT_NE(front->GetShellBrowser(), nullptr);
  const int result = RunFront(*front, [&](CRoShellBrowser& br) {
    br.GetShellListCtrl()->SetItemSelected(Row(br, "a.zpw"), true);
    br.GetShellListCtrl()->SetItemSelected(Row(br, "b.zpw"), true);
    static_cast<QCheckBox*>(Control(br, 10023))->setChecked(true);
    br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(front->GetFileCount(), 2);
  EXPECT_STREQ(front->GetFilePath(0), Work("a.zpw").c_str());
  EXPECT_STREQ(front->GetFilePath(1), Work("b.zpw").c_str());
  EXPECT_EQ(front->GetFilePath(2), nullptr);
  EXPECT_EQ(front->IsForReadOnly(), 1);
  EXPECT_EQ(front->IsVirtualFolder(), 0);
}

TEST_F(ShellFrontTest, CancelChoosesNothing) {
  auto front = Front(RO_BROWS_OPEN_DRAWINGS);
  EXPECT_EQ(RunFront(*front, [](CRoShellBrowser& br) { br.OnWindowCancel(); }), IDCANCEL);
  EXPECT_EQ(front->GetFileCount(), 0);
  EXPECT_EQ(front->GetFilePath(0), nullptr);
}

TEST_F(ShellFrontTest, SaveGivesTheNameTheSelectedTypesExtensionAndItsConverter) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {{"plan", "plan.dxf"}, {"plan.dxf", "plan.dxf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto front = Front(RO_BROWS_SAVE_DRAWING);
    const int result = RunFront(*front, [&](CRoShellBrowser& br) {
      CRoFileComboBox* types = br.GetCbFilterList();
      for (int i = 0; i < types->count(); ++i)
        if (types->itemText(i).contains("DXF")) {
          types->setCurrentIndex(i);
          br.OnCommand(CDlgBarShellFilename::IDC_CB_FILTERLIST, CBN_SELCHANGE);
          break;
        }
      br.GetCbFilename()->SetEditText(c.typed);
      br.OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_STREQ(front->GetFilePath(), Work(c.saved).c_str());
    EXPECT_EQ(front->GetConverter(), &dxf_);
    EXPECT_TRUE(ui_.Boxes().empty());
  }
}

}  // namespace
