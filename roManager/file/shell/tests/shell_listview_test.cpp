// Tests roManager/file/shell/RoShellListCtrlView.cpp (offscreen).
// Tests roManager/file/shell/RoShellListCtrl.cpp (owner notifications, selection across a sort).
// The file list's window: the five view styles, type-ahead, F5, Ctrl+A/C/V
// through the system clipboard, the selection order across sorts and
// Shift-clicks, thumbnails from the owner's callback and scroll deferral,
// the owner's notifications, and the details view against a golden render.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/shell/RoShellListCtrl.h"
#include "gdi/wingdi.h"
#include "ui/uiclipboard.h"
#include "ui/uiheadless.h"
#include "ui/uilistview.h"
#include "NeedsTool.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

struct Notice {
  UINT code;
  int item;
  UINT changed;
};

// A headless owner window that records the list's notifications.
class ShellListView : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&headless_);
    owner_ = headless_.CreateWindow();
    headless_.SetSendHandler(owner_, &ShellListView::OnSend, this);
    headless_.SetClock(100000);
    ASSERT_TRUE(dir_.ok());
    fs::create_directory(dir_.Path("docs"));
    for (const char* name : {"alpha.dxf", "apple.jww", "banana.dxf", "Berry.txt", "cherry", "bolt.dxf"})
      Write(dir_.Path(name), 10 + std::string(name).size());
    list_.m_hNotifyWnd = owner_;
    widget_ = list_.Create(nullptr, LVS_LIST | LVS_SHOWSELALWAYS, 10011);
    widget_->resize(420, 240);
    widget_->show();
    list_.RebuildList("*.*", dir_.path().c_str());
    QApplication::processEvents();
  }
  void TearDown() override {
    list_.m_hNotifyWnd = nullptr;
    brask::ui::Install(previous_);
  }

  static LRESULT OnSend(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<ShellListView*>(context);
    if (msg == WM_NOTIFY) {
      const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
      EXPECT_EQ(wParam, 10011u);
      EXPECT_EQ(nm->hdr.idFrom, 10011u);
      self->notices_.push_back({nm->hdr.code, nm->iItem, nm->uChanged});
      if (nm->hdr.code == UINT(LVN_ITEMCHANGED) && nm->iItem == -2) {
        // What the owner meets when told of a rebuild.
        self->rebuilt_.push_back({self->list_.m_bBusy != FALSE, self->list_.GetItemCount()});
        if (self->throwOnRebuild_) throw std::runtime_error("owner failed");
      }
    } else if (msg == CRoShellListCtrl::WM_RO_THUMBNAILRANGE) {
      const int* range = reinterpret_cast<const int*>(lParam);
      self->ranges_.emplace_back(range[0], range[1]);
    }
    return 0;
  }
  int Count(UINT code) const {
    return int(std::count_if(notices_.begin(), notices_.end(), [code](const Notice& n) { return n.code == code; }));
  }
  int IndexOf(const char* name) const {
    for (int i = 0; i < list_.GetItemCount(); ++i)
      if (list_.GetItemName(i) == name) return i;
    return -1;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* view = list_.GetCurrentView();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
  }
  void Type(char c, DWORD afterMs = 100) {
    headless_.SetClock(clock_ += afterMs);
    Key(Qt::Key_A + (::toupper(c) - 'A'), Qt::NoModifier, QString(QChar(c)));
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_.GetItemCount(); ++i)
      if (list_.IsItemSelected(i)) names.emplace_back(list_.GetItemName(i).GetString());
    return names;
  }
  std::vector<std::string> OrderNames() const {
    std::vector<std::string> names;
    for (int entry : list_.GetSelectionOrder()) names.emplace_back(list_.GetItemName(entry).GetString());
    return names;
  }

  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND owner_ = nullptr;
  DWORD clock_ = 100000;
  brask_test::ScratchDir dir_{"shell-view"};
  CRoShellListCtrl list_;
  QWidget* widget_ = nullptr;
  std::vector<Notice> notices_;
  std::vector<std::pair<int, int>> ranges_;
  struct Rebuilt {
    bool busy;
    int items;
  };
  std::vector<Rebuilt> rebuilt_;
  bool throwOnRebuild_ = false;
};

TEST_F(ShellListView, FiveViewStylesKeepTheFocusedItemAndTellTheOwner) {
  struct ViewCase {
    int view;
    DWORD style;
    bool table;
    QListView::ViewMode mode;
    QListView::Flow flow;
    QSize icon;
  };
  const ViewCase cases[] = {
      {0, LVS_ICON, false, QListView::IconMode, QListView::LeftToRight, QSize(173, 127)},
      {1, LVS_ICON, false, QListView::IconMode, QListView::LeftToRight, QSize(32, 32)},
      {2, LVS_SMALLICON, false, QListView::ListMode, QListView::LeftToRight, QSize(16, 16)},
      {3, LVS_LIST, false, QListView::ListMode, QListView::TopToBottom, QSize(16, 16)},
      {4, LVS_REPORT, true, QListView::ListMode, QListView::TopToBottom, QSize()},
  };
  const int focus = IndexOf("cherry");
  list_.SetItemSelected(focus, true);
  // Focus alone: the view's own selection command would read the keyboard's
  // modifiers, which an earlier test's keys can leave behind.
  list_.GetCurrentView()->selectionModel()->setCurrentIndex(list_.GetModel()->index(focus, 0),
                                                            QItemSelectionModel::NoUpdate);
  for (const ViewCase& c : cases) {
    notices_.clear();
    list_.SetViewStyle(c.view);
    QApplication::processEvents();
    SCOPED_TRACE(c.view);
    EXPECT_EQ(list_.m_nView, c.view);
    EXPECT_EQ(list_.GetStyle() & LVS_TYPEMASK, c.style);
    QAbstractItemView* view = list_.GetCurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(qobject_cast<QTableView*>(view) != nullptr, c.table);
    if (auto* items = qobject_cast<QListView*>(view)) {
      EXPECT_EQ(items->viewMode(), c.mode);
      EXPECT_EQ(items->flow(), c.flow);
      EXPECT_EQ(items->iconSize(), c.icon);
      if (c.style == LVS_ICON) {
        EXPECT_EQ(items->gridSize().width(), 173 + 16);
      }
    }
    EXPECT_EQ(list_.GetFocusedItem(), focus);
    EXPECT_TRUE(view->visualRect(view->model()->index(focus, 0)).intersects(view->viewport()->rect()));
    EXPECT_TRUE(list_.IsItemSelected(focus));
    ASSERT_EQ(Count(UINT(CRoShellListCtrl::NM_VIEWSTYLECHANGED)), 1);
  }
  // Back to thumbnails at another size: the layout follows.
  list_.SetViewStyle(0);
  list_.SetThumbnailSize(96, 64);
  auto* items = qobject_cast<QListView*>(list_.GetCurrentView());
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->iconSize(), QSize(96, 64));
  EXPECT_EQ(items->gridSize().width(), 96 + 16);

  // Without a window nothing changes.
  CRoShellListCtrl bare;
  bare.SetViewStyle(4);
  EXPECT_EQ(bare.m_nView, 0);
  EXPECT_EQ(bare.GetCurrentView(), nullptr);
}

TEST_F(ShellListView, TypeAheadStepsThroughFirstLettersAndFindsPrefixes) {
  // The same letter again steps through the names beginning with it, in either case.
  std::vector<std::string> found;
  for (int i = 0; i < 4; ++i) {
    Type('b', 400);
    found.push_back(list_.GetItemName(list_.GetFocusedItem()).GetString());
    EXPECT_EQ(Selected().size(), 1u);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"banana.dxf", "Berry.txt", "bolt.dxf", "banana.dxf"}));
  // Two letters typed quickly find the first name with that prefix.
  Type('a', 1500);
  Type('p', 200);
  EXPECT_EQ(list_.GetItemName(list_.GetFocusedItem()), "apple.jww");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"apple.jww"}));
  EXPECT_EQ(OrderNames(), (std::vector<std::string>{"apple.jww"}));
  // After a pause the text starts again.
  Type('c', 1500);
  EXPECT_EQ(list_.GetItemName(list_.GetFocusedItem()), "cherry");
  // A prefix nothing begins with leaves the selection alone.
  Type('z', 100);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"cherry"}));
  // Keys with Ctrl held are no type-ahead.
  headless_.SetClock(clock_ += 2000);
  Key(Qt::Key_B, Qt::ControlModifier, QString("b"));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"cherry"}));
}

TEST_F(ShellListView, F5ListsTheFolderAgainWithTheCurrentFilter) {
  list_.RebuildList("*.dxf", dir_.path().c_str());
  Write(dir_.Path("zeta.dxf"), 3);
  Write(dir_.Path("zeta.txt"), 3);
  fs::remove(dir_.Path("bolt.dxf"));
  notices_.clear();
  Key(Qt::Key_F5);
  EXPECT_STREQ(list_.GetFilter().GetString(), "*.dxf");
  EXPECT_GE(IndexOf("zeta.dxf"), 0);
  EXPECT_LT(IndexOf("zeta.txt"), 0);
  EXPECT_LT(IndexOf("bolt.dxf"), 0);
  // The owner learns of the rebuild.
  ASSERT_EQ(Count(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(notices_.back().item, -2);
  EXPECT_EQ(notices_.back().changed, LVIF_STATE);
}

TEST_F(ShellListView, CtrlACPCopiesAndPastesThroughTheSystemClipboard) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText("before");
  // Nothing selected: the clipboard stays as it was.
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "before");

  list_.SetItemSelected(IndexOf("cherry"), true);
  list_.SetItemSelected(IndexOf("alpha.dxf"), true);
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = clipboard->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("text/uri-list"));
  const QString uris = QString::fromUtf8(data->data("text/uri-list"));
  EXPECT_EQ(uris, QString::fromStdString(brask::ui::FileUrl(dir_.Path("alpha.dxf")) + "\r\n" +
                                         brask::ui::FileUrl(dir_.Path("cherry")) + "\r\n"));

  // Paste into another folder listed by the same list.
  brask_test::ScratchDir target("shell-view-paste");
  list_.RebuildList("*.*", target.path().c_str());
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(fs::exists(target.Path("alpha.dxf")));
  EXPECT_TRUE(fs::exists(target.Path("cherry")));
  EXPECT_TRUE(fs::exists(dir_.Path("cherry")));

  // Ctrl+A selects everything, except in a single-selection list.
  QApplication::processEvents();
  list_.RebuildList("*.*", dir_.path().c_str());
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(int(Selected().size()), list_.GetItemCount());
  list_.SetItemSelected(0, false);
  list_.SetItemSelected(0, true);
  list_.SetSingleSelect();
  EXPECT_EQ(Selected(), (std::vector<std::string>{list_.GetItemName(0).GetString()}));
  list_.SetItemSelected(1, false);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected().size(), 1u);
}

// Ctrl+A selects everything also when Ctrl comes up before the letter, as a
// quick hand or a remote desktop sends it; the letter alone selects nothing.
TEST_F(ShellListView, CtrlASelectsAllWhicheverKeyComesUpFirst) {
  const struct {
    const char* order;
    Qt::KeyboardModifiers atPress, atRelease;
    bool all;
  } cases[] = {{"letter first", Qt::ControlModifier, Qt::ControlModifier, true},
               {"Ctrl first", Qt::ControlModifier, Qt::NoModifier, true},
               {"no Ctrl", Qt::NoModifier, Qt::NoModifier, false}};
  ASSERT_GT(list_.GetItemCount(), 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetItemSelected(i, i == 0);
    QWidget* view = list_.GetCurrentView();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, c.atPress, c.atPress == Qt::NoModifier ? "a" : QString());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, c.atRelease, c.atRelease == Qt::NoModifier ? "a" : QString());
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(int(Selected().size()) == list_.GetItemCount(), c.all) << Selected().size();
  }
}

TEST_F(ShellListView, SelectionOrderSurvivesSortsAndShiftClicks) {
  list_.SetViewStyle(CRoShellListCtrl::VIEW_DETAILS);
  const char* picked[] = {"cherry", "alpha.dxf", "Berry.txt"};
  for (const char* name : picked) list_.SetItemSelected(IndexOf(name), true);
  list_.GetCurrentView()->selectionModel()->setCurrentIndex(list_.GetModel()->index(IndexOf("banana.dxf"), 0),
                                                            QItemSelectionModel::NoUpdate);
  EXPECT_EQ(OrderNames(), (std::vector<std::string>{"cherry", "alpha.dxf", "Berry.txt"}));
  EXPECT_EQ(list_.GetLastSelectedName(), "Berry.txt");
  EXPECT_EQ(list_.GetLastSelectedPath(), CString(dir_.Path("Berry.txt").c_str()));
  for (int direction : {-1, 1}) {
    list_.SortByColumn(2, direction);  // by size
    EXPECT_EQ(OrderNames(), (std::vector<std::string>{"cherry", "alpha.dxf", "Berry.txt"})) << direction;
    EXPECT_EQ(Selected().size(), 3u);
    for (const char* name : picked) EXPECT_TRUE(list_.IsItemSelected(IndexOf(name))) << name;
    EXPECT_EQ(list_.GetItemName(list_.GetFocusedItem()), "banana.dxf");
  }
  // The sorted column carries the mark of its direction.
  EXPECT_EQ(list_.GetHeader()->sortIndicatorSection(), 2);
  EXPECT_EQ(list_.GetHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

  // A Shift-click from the anchor reported as a wider range selects the anchor's span only.
  list_.SortByColumn(0, 1);
  for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetItemSelected(i, false);
  EXPECT_TRUE(list_.GetSelectionOrder().empty());
  list_.m_nAnchorItem = 4;
  list_.m_nClickItem = 2;
  const QItemSelection wide(list_.GetModel()->index(0, 0), list_.GetModel()->index(list_.GetItemCount() - 1, 0));
  list_.GetCurrentView()->selectionModel()->select(wide, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  std::vector<std::string> span;
  for (int i = 2; i <= 4; ++i) span.emplace_back(list_.GetItemName(i).GetString());
  EXPECT_EQ(Selected(), span);
  EXPECT_EQ(OrderNames(), span);
}

// A long folder is listed whole, sorted and announced before the rebuild
// returns, so that a caller can select any of its items at once; the owner is
// told while the list still ignores changes, and an owner that fails does
// not reach the caller.
TEST_F(ShellListView, ALongFolderIsListedWholeBeforeTheRebuildReturns) {
  brask_test::ScratchDir big("shell-long");
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) Write(big.Path("f" + std::to_string(i) + ".dxf"), 1);
  fs::create_directory(big.Path("zfolder"));
  list_.SetViewStyle(CRoShellListCtrl::VIEW_DETAILS);
  rebuilt_.clear();
  list_.RebuildList("*.*", big.path().c_str());
  ASSERT_EQ(list_.GetItemCount(), kFiles + 1);
  EXPECT_EQ(list_.GetModel()->rowCount(), kFiles + 1);
  EXPECT_EQ(list_.m_nFileCount, kFiles);
  EXPECT_EQ(list_.GetItemName(0), "zfolder");
  EXPECT_EQ(list_.GetItemName(1), "f0.dxf");
  EXPECT_EQ(std::string(list_.GetItemName(kFiles).GetString()), "f" + std::to_string(kFiles - 1) + ".dxf");
  ASSERT_EQ(rebuilt_.size(), 1u);
  EXPECT_TRUE(rebuilt_[0].busy);
  EXPECT_EQ(rebuilt_[0].items, kFiles + 1);
  EXPECT_FALSE(list_.m_bBusy);
  EXPECT_TRUE(list_.IsDetailRunning() || list_.GetDetailExitCode() == 0);
  // The last item can be chosen at once.
  list_.SetItemSelected(kFiles, true);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"f" + std::to_string(kFiles - 1) + ".dxf"}));

  // A change after the rebuild meets the whole folder.
  Write(big.Path("late.dxf"), 1);
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_CREATE, big.Path("late.dxf").c_str(), nullptr);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  std::vector<std::string> names;
  for (int i = 0; i < list_.GetItemCount(); ++i) names.emplace_back(list_.GetItemName(i).GetString());
  EXPECT_EQ(std::count(names.begin(), names.end(), "late.dxf"), 1);
  EXPECT_EQ(list_.GetItemCount(), kFiles + 2);

  throwOnRebuild_ = true;
  EXPECT_NO_THROW(list_.RebuildList("*.*", dir_.path().c_str()));
  throwOnRebuild_ = false;
  EXPECT_EQ(list_.GetItemCount(), 7);
  EXPECT_FALSE(list_.m_bBusy);
}

TEST_F(ShellListView, OwnerHearsOfShellChangesClicksAndRebuilds) {
  notices_.clear();
  Write(dir_.Path("fresh.dxf"), 4);
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_CREATE, dir_.Path("fresh.dxf").c_str(), nullptr);
  ASSERT_EQ(Count(UINT(CRoShellListCtrl::NM_ITEMSHELLCHANGED)), 1);
  EXPECT_EQ(notices_.back().item, IndexOf("fresh.dxf"));
  EXPECT_EQ(notices_.back().changed, UINT(CRoShellListCtrl::SHCNE_CREATE));
  fs::rename(dir_.Path("fresh.dxf"), dir_.Path("renamed.dxf"));
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_RENAMEITEM, dir_.Path("fresh.dxf").c_str(),
                       dir_.Path("renamed.dxf").c_str());
  ASSERT_EQ(Count(UINT(CRoShellListCtrl::NM_ITEMSHELLCHANGED)), 2);
  EXPECT_EQ(notices_.back().item, IndexOf("renamed.dxf"));
  EXPECT_EQ(notices_.back().changed, UINT(CRoShellListCtrl::SHCNE_RENAMEITEM));
  // A deletion removes the item's selection order entry and shifts the later ones.
  ASSERT_LT(IndexOf("alpha.dxf"), IndexOf("renamed.dxf"));
  list_.SetItemSelected(IndexOf("alpha.dxf"), true);
  list_.SetItemSelected(IndexOf("renamed.dxf"), true);
  fs::remove(dir_.Path("alpha.dxf"));
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_DELETE, dir_.Path("alpha.dxf").c_str(), nullptr);
  EXPECT_EQ(OrderNames(), (std::vector<std::string>{"renamed.dxf"}));
  EXPECT_EQ(list_.GetLastSelectedName(), "renamed.dxf");
  EXPECT_EQ(Count(UINT(CRoShellListCtrl::NM_ITEMSHELLCHANGED)), 2);

  // Selection changes and clicks are passed on; an unusable path is no rebuild.
  notices_.clear();
  list_.SetItemSelected(0, true);
  ASSERT_EQ(Count(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(notices_.back().item, 0);
  QAbstractItemView* view = list_.GetCurrentView();
  const QPoint at = view->visualRect(list_.GetModel()->index(1, 0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QApplication::sendEvent(view->viewport(), &release);
  EXPECT_EQ(list_.m_nClickItem, 1);
  EXPECT_EQ(list_.m_nAnchorItem, 1);
  ASSERT_EQ(Count(NM_CLICK), 1);
  notices_.clear();
  list_.RebuildList("*.*", "");
  EXPECT_EQ(Count(LVN_ITEMCHANGED), 0);
}

// Several rows deselected at once reach the owner as one change of all
// items, and a busy list passes changes on though it keeps no order meanwhile.
TEST_F(ShellListView, OwnerHearsOfEverySelectionChangeEvenWhileBusy) {
  list_.SetViewStyle(CRoShellListCtrl::VIEW_DETAILS);
  const QItemSelection block(list_.GetModel()->index(0, 0), list_.GetModel()->index(2, 0));
  QItemSelectionModel* selection = list_.GetCurrentView()->selectionModel();
  selection->select(block, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(list_.GetSelectionOrder().size(), 3u);
  notices_.clear();
  // A click on empty space after a block was chosen.
  selection->clearSelection();
  ASSERT_EQ(Count(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(notices_.back().item, -1);
  EXPECT_EQ(notices_.back().changed, UINT(LVIF_STATE));
  EXPECT_TRUE(list_.GetSelectionOrder().empty());

  notices_.clear();
  list_.m_bBusy = TRUE;
  list_.SetItemSelected(4, true);
  list_.m_bBusy = FALSE;
  ASSERT_EQ(Count(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(notices_.back().item, 4);
  EXPECT_TRUE(list_.GetSelectionOrder().empty()) << "the order waits while the list is busy";
}

// The owner hears of items a change created or renamed, not of folders
// made or renamed, and of a create whose name is listed already.
TEST_F(ShellListView, OwnerHearsOfCreatedAndRenamedItemsOnly) {
  fs::create_directory(dir_.Path("made"));
  fs::rename(dir_.Path("docs"), dir_.Path("moved"));
  Write(dir_.Path("fresh.dxf"), 3);
  const std::string docs = dir_.Path("docs"), moved = dir_.Path("moved");
  const struct {
    const char* label;
    LONG event;
    std::string path1, path2;
    bool told;
  } cases[] = {
      {"new file", CRoShellListCtrl::SHCNE_CREATE, dir_.Path("fresh.dxf"), "", true},
      {"file listed already", CRoShellListCtrl::SHCNE_CREATE, dir_.Path("alpha.dxf"), "", true},
      {"new folder", CRoShellListCtrl::SHCNE_MKDIR, dir_.Path("made"), "", false},
      {"folder renamed", CRoShellListCtrl::SHCNE_RENAMEFOLDER, docs, moved, false},
      {"file deleted", CRoShellListCtrl::SHCNE_DELETE, dir_.Path("bolt.dxf"), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    notices_.clear();
    list_.OnChangeNotify(c.event, c.path1.c_str(), c.path2.empty() ? nullptr : c.path2.c_str());
    ASSERT_EQ(Count(UINT(CRoShellListCtrl::NM_ITEMSHELLCHANGED)), c.told ? 1 : 0);
    if (!c.told) continue;
    EXPECT_EQ(notices_.back().item, IndexOf(fs::path(c.path1).filename().c_str()));
    EXPECT_EQ(notices_.back().changed, UINT(c.event));
  }
  EXPECT_GE(IndexOf("made"), 0);
  EXPECT_GE(IndexOf("moved"), 0);
  EXPECT_LT(IndexOf("docs"), 0);
}

TEST_F(ShellListView, ShellListedItemsAreBlueUnlessSelected) {
  list_.SetViewStyle(CRoShellListCtrl::VIEW_DETAILS);
  list_.m_bShellListed = TRUE;
  list_.SetItemSelected(1, true);
  QAbstractItemView* view = list_.GetCurrentView();
  QImage shot = view->viewport()->grab().toImage();
  auto blue = [&](int row) {
    const QRect r = view->visualRect(list_.GetModel()->index(row, 0));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        n += c.blue() > 150 && c.red() < 90 && c.green() < 90 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(blue(2), 10);
  EXPECT_EQ(blue(1), 0);
  // A folder listing draws in the text colour.
  list_.m_bShellListed = FALSE;
  shot = view->viewport()->grab().toImage();
  EXPECT_EQ(blue(2), 0);
}

TEST_F(ShellListView, CopyFromAnExplicitFileListGivesEachFilesOwnFolder) {
  fs::create_directory(dir_.Path("docs/deep"));
  Write(dir_.Path("docs/deep/part.dxf"), 2);
  list_.AddListFile(dir_.Path("docs/deep/part.dxf").c_str());
  list_.AddListFile(dir_.Path("banana.dxf").c_str());
  list_.RebuildList("*.*", "");
  ASSERT_EQ(list_.GetItemCount(), 2);
  for (int i = 0; i < 2; ++i) list_.SetItemSelected(i, true);
  // Each selected file's path is its own folder and name, not the (empty) current folder's.
  std::vector<std::string> paths{list_.GetSelectedPath(0).GetString(), list_.GetSelectedPath(1).GetString()};
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{dir_.Path("banana.dxf"), dir_.Path("docs/deep/part.dxf")}));
  EXPECT_EQ(list_.GetSelectedPath(2), CString());
  EXPECT_EQ(list_.GetLastSelectedPath(), list_.GetItemPath(1));
  Key(Qt::Key_C, Qt::ControlModifier);
  bool cut = true;
  std::vector<std::string> files = brask::ui::GetClipboardFiles(&cut);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{dir_.Path("banana.dxf"), dir_.Path("docs/deep/part.dxf")}));
  EXPECT_FALSE(cut);
}

// The owner's thumbnails: item 0 gets a red bitmap, the others none.
struct Thumbs {
  HBITMAP red = nullptr;
  std::vector<int> asked;
};

HBITMAP ThumbnailOf(NMLVCUSTOMDRAW* draw, LPARAM param) {
  auto* thumbs = reinterpret_cast<Thumbs*>(param);
  thumbs->asked.push_back(int(draw->nmcd.dwItemSpec));
  return draw->nmcd.dwItemSpec == 0 ? thumbs->red : nullptr;
}

TEST_F(ShellListView, ThumbnailsComeFromTheOwnerAndWaitForTheEndOfAScrollDrag) {
  Thumbs thumbs;
  std::vector<uint32_t> pixels(40 * 30, 0x00FF0000);  // blue, green, red, unused in memory: red
  thumbs.red = ::CreateBitmap(40, 30, 1, 32, pixels.data());
  ASSERT_NE(thumbs.red, nullptr);
  for (int i = 0; i < 40; ++i) Write(dir_.Path("more" + std::to_string(i) + ".dxf"), 1);
  list_.m_pfnThumbnail = &ThumbnailOf;
  list_.m_lThumbnailParam = reinterpret_cast<LPARAM>(&thumbs);
  list_.RebuildList("*.*", dir_.path().c_str());
  list_.SetThumbnailSize(80, 60);
  list_.SetViewStyle(CRoShellListCtrl::VIEW_THUMBNAILS);
  auto* view = qobject_cast<QListView*>(list_.GetCurrentView());
  ASSERT_NE(view, nullptr);
  const QImage shot = view->viewport()->grab().toImage();
  ASSERT_FALSE(thumbs.asked.empty());
  EXPECT_EQ(thumbs.asked.front(), 0);
  // Only items shown are asked for.
  EXPECT_LT(*std::max_element(thumbs.asked.begin(), thumbs.asked.end()), list_.GetItemCount() - 1);
  // The red bitmap fills item 0's frame of 80 x 60 pixels.
  const QRect first = view->visualRect(list_.GetModel()->index(0, 0));
  int red = 0;
  for (int y = first.top(); y <= first.bottom(); ++y)
    for (int x = first.left(); x <= first.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
    }
  EXPECT_GT(red, 70 * 50);
  EXPECT_LE(red, 80 * 60);
  // Item 1 has no thumbnail: a gray frame with its large icon inside (the
  // frame is centred on the item and may be wider than its text).
  const QRect second = view->visualRect(list_.GetModel()->index(1, 0)).adjusted(-8, 0, 8, 0);
  int gray = 0, ink = 0;
  for (int y = second.top(); y <= second.bottom(); ++y)
    for (int x = second.left(); x <= second.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      gray += c == QColor(109, 109, 109) ? 1 : 0;
      ink += c.lightness() < 200 && c != QColor(109, 109, 109) ? 1 : 0;
    }
  EXPECT_GE(gray, 2 * (80 + 60) - 8);
  EXPECT_GT(ink, 40);

  // While the scroll bar is dragged nothing is asked; the owner gets the range drawn at the end.
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  thumbs.asked.clear();
  bar->setSliderDown(true);
  bar->setValue(bar->maximum());
  view->viewport()->grab();
  EXPECT_TRUE(thumbs.asked.empty());
  bar->setSliderDown(false);
  ASSERT_EQ(ranges_.size(), 1u);
  EXPECT_GT(ranges_[0].first, 0);
  EXPECT_EQ(ranges_[0].second, list_.GetItemCount() - 1);
  list_.m_pfnThumbnail = nullptr;
  ::DeleteObject(thumbs.red);
}

// Local time of the listed files is that of the test's zone.
class UtcZone {
 public:
  UtcZone() {
    const char* tz = ::getenv("TZ");
    if (tz != nullptr) old_ = tz, had_ = true;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

std::string SourcePath(const std::string& rel) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  return src != nullptr ? std::string(src) + "/" + rel : std::string();
}

// The share of pixels whose colour differs clearly between the images.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 96)
        ++differing;
    }
  return double(differing) / double(a.width() * a.height());
}

TEST(ShellListGolden, DetailsViewMatchesItsReferenceRender) {
  brask_test::QtTestApp();
  const UtcZone utc;
  brask_test::ScratchDir dir("shell-golden");
  fs::create_directory(dir.Path("図面"));
  const struct {
    const char* name;
    size_t bytes;
  } files[] = {{"plan10.dxf", 12345}, {"plan9.dxf", 999}, {"部品表.txt", 1}, {"readme", 1048576}};
  for (const auto& f : files) Write(dir.Path(f.name), f.bytes);
  // 2026-12-01 09:30 UTC for every entry.
  const utimbuf when{1796117400, 1796117400};
  for (const auto& entry : fs::directory_iterator(dir.path())) ::utime(entry.path().c_str(), &when);
  ::chmod(dir.Path("readme").c_str(), 0444);

  CRoShellListCtrl list;
  QWidget* widget = list.Create(nullptr, LVS_REPORT, 10011);
  widget->resize(560, 150);
  widget->show();
  list.RebuildList("*.*", dir.path().c_str());
  list.SortByColumn(0, 1);
  list.SetItemSelected(1, true);
  QApplication::processEvents();
  const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  shot.save(QString::fromStdString(brask_test::GoldenDir("shell") + "/list_details.png"));

  const std::string reference = SourcePath("roManager/file/shell/tests/fixtures/list_details.png");
  BRASK_NEEDS(!reference.empty(), "BRASK_SOURCE_DIR is not set");
  if (std::getenv("BRASK_UPDATE_GOLDEN") != nullptr) shot.save(QString::fromStdString(reference));
  const QImage expected(QString::fromStdString(reference));
  ASSERT_FALSE(expected.isNull()) << reference;
  // Fonts may hint a little differently: a few pixels may change, not the layout.
  EXPECT_LT(DifferentShare(shot, expected.convertToFormat(QImage::Format_RGB32)), 0.02);
}

}  // namespace
