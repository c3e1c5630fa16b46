// Tests roManager/file/shell/RoShellTreeCtrl.cpp (offscreen).
// The folder tree: folders listed only when expanded, walks to paths (into
// archives too), searches that go down whole path components, the tree
// following folders made, removed and renamed in listed folders, names
// differing only in case, long folders listed before their selection is
// reported, and the notify window's selection reports.
#include <QApplication>
#include <QMouseEvent>
#include <QTreeView>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveWriters.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellTreeCtrl.h"
#include "ui/uiheadless.h"
#include "ui/uilistview.h"
#include "win/codepage.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Children(const CRoShellTreeCtrl& tree, HTREEITEM item) {
  std::vector<std::string> names;
  for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
    names.emplace_back(tree.GetItemText(child).GetString());
  return names;
}

// A scratch folder:  a/x/deep, b/, .hidden/, file.txt, pack.zip.
class ShellTree : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&headless_);
    owner_ = headless_.CreateWindow();
    headless_.SetSendHandler(owner_, &ShellTree::OnSend, this);
    ASSERT_TRUE(dir_.ok());
    for (const char* folder : {"a", "a/x", "a/x/deep", "b", ".hidden"}) fs::create_directory(dir_.Path(folder));
    Write(dir_.Path("file.txt"), "text");
    Write(dir_.Path("pack.zip"), brask_test::WriteStoredZip({{"top.dxf", "12345"}, {"a/b/plan.dxf", "xy"}}));
  }
  void TearDown() override { brask::ui::Install(previous_); }

  static LRESULT OnSend(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<ShellTree*>(context);
    if (msg != WM_NOTIFY) return 0;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    EXPECT_EQ(wParam, 10010u);
    self->codes_.push_back(hdr->code);
    if (hdr->code == TVN_SELCHANGEDA) {
      const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      const auto* rec = reinterpret_cast<const ShellTreeItem*>(nm->itemNew.lParam);
      self->selections_.emplace_back(rec != nullptr ? rec->strFull.GetString() : "");
      self->selectedChildren_ = Children(self->tree_, self->tree_.GetSelectedItem());
      self->selectionStates_.push_back(nm->itemNew.state);
    }
    return 0;
  }
  HTREEITEM Child(HTREEITEM parent, const char* name) const {
    for (HTREEITEM child = tree_.GetChildItem(parent); child != nullptr; child = tree_.GetNextSiblingItem(child))
      if (tree_.GetItemText(child) == name) return child;
    return nullptr;
  }
  std::string SelectedPath() const {
    HTREEITEM item = tree_.GetSelectedItem();
    return item != nullptr ? tree_.GetItemData(item)->strFull.GetString() : "";
  }

  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND owner_ = nullptr;
  brask_test::ScratchDir dir_{"shell-tree"};
  CRoShellTreeCtrl tree_;
  std::vector<std::string> selections_;
  std::vector<UINT> selectionStates_;
  std::vector<UINT> codes_;
  std::vector<std::string> selectedChildren_;  // the selected item's children when its selection was reported
};

TEST_F(ShellTree, FoldersAreListedOnlyWhenExpanded) {
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree_.GetNextSiblingItem(root), nullptr);
  // Folders only, sorted; files and archives stay out unless asked for.
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{".hidden", "a", "b"}));
  EXPECT_EQ(tree_.GetWatchedFolders(), (std::vector<CString>{dir_.path().c_str()}));

  HTREEITEM a = Child(root, "a");
  CRoShellTreeModel* model = tree_.GetModel();
  const QModelIndex ai = model->IndexOf(a);
  EXPECT_EQ(model->rowCount(ai), 0);
  EXPECT_TRUE(model->hasChildren(ai));
  ASSERT_TRUE(model->canFetchMore(ai));
  // A busy tree does not fill what is expanded meanwhile.
  tree_.m_bBusy = TRUE;
  EXPECT_FALSE(tree_.OnFolderExpanding(a));
  tree_.m_bBusy = FALSE;
  EXPECT_EQ(model->rowCount(ai), 0);

  model->fetchMore(ai);
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
  EXPECT_FALSE(model->canFetchMore(ai));
  EXPECT_NE(tree_.GetItemState(a, TVIS_EXPANDEDONCE), 0u);
  // "x" is not listed: "deep" waits for its own expansion.
  EXPECT_EQ(tree_.GetChildCount(Child(a, "x")), 0);
  EXPECT_EQ(tree_.GetItemData(Child(a, "x"))->strFull, CString(dir_.Path("a/x").c_str()));

  // An emptied folder loses its expand button once listed.
  HTREEITEM b = Child(root, "b");
  model->fetchMore(model->IndexOf(b));
  EXPECT_FALSE(model->hasChildren(model->IndexOf(b)));

  // Listing again adds only what is new; nothing twice.
  fs::create_directory(dir_.Path("c"));
  tree_.FillTreeView(root, nullptr);
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{".hidden", "a", "b", "c"}));
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
}

TEST_F(ShellTree, OptionsChooseHiddenFoldersAndArchives) {
  tree_.m_bShowHidden = FALSE;
  tree_.m_bShowArchives = TRUE;
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{"a", "b", "pack.zip"}));
  HTREEITEM zip = Child(root, "pack.zip");
  EXPECT_TRUE(tree_.IsArchiveItem(zip));
  // An archive node has no children, however it is asked.
  EXPECT_FALSE(tree_.GetModel()->hasChildren(tree_.GetModel()->IndexOf(zip)));
  EXPECT_FALSE(tree_.GetModel()->canFetchMore(tree_.GetModel()->IndexOf(zip)));
  tree_.ExpandFolder(zip, nullptr);
  EXPECT_EQ(tree_.GetChildCount(zip), 0);

  // A fill by name lists that one child and leaves the rest to the next expansion.
  HTREEITEM a = Child(root, "a");
  tree_.ExpandFolder(a, "x");
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
  EXPECT_EQ(tree_.GetItemState(a, TVIS_EXPANDEDONCE), 0u);
  EXPECT_NE(tree_.GetItemData(Child(a, "x"))->dwState & ShellTreeItem::REFILL, 0u);
  tree_.ExpandFolder(a, "no-such");
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));

  // Without a root item of its own a folder is shown among its parent's
  // children, and the parent's top item is selected.
  tree_.BuildTree(dir_.Path("a").c_str(), FALSE);
  EXPECT_EQ(tree_.GetItemData(tree_.GetRootItem())->strFull, CString(dir_.path().c_str()));
  EXPECT_NE(Child(tree_.GetRootItem(), "a"), nullptr);
  EXPECT_EQ(SelectedPath(), dir_.path());
  // A path that is no folder leaves the tree empty.
  tree_.BuildTree(dir_.Path("file.txt").c_str(), TRUE);
  EXPECT_EQ(tree_.GetRootItem(), nullptr);
  EXPECT_EQ(tree_.GetSelectedItem(), nullptr);
}

// Links count as what they name: a link to a folder is a folder, a link to a
// file is a file, a broken link a file; Japanese names come in code page 932.
TEST_F(ShellTree, LinksAndJapaneseNamesAreListedAsWhatTheyAre) {
  fs::create_directory_symlink(dir_.Path("a"), dir_.Path("to-a"));
  fs::create_symlink(dir_.Path("file.txt"), dir_.Path("to-file"));
  fs::create_symlink(dir_.Path("pack.zip"), dir_.Path("to-pack.zip"));
  fs::create_symlink(dir_.Path("gone"), dir_.Path("broken.zip"));
  fs::create_symlink(dir_.Path("gone"), dir_.Path("broken"));
  fs::create_directory(dir_.Path("図面"));
  Write(dir_.Path("図面/plan.zpw"), "x");
  tree_.m_bShowHidden = FALSE;
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  const std::string japanese = brask::Utf8ToCp932("図面");
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{"a", "b", "to-a", japanese}));
  HTREEITEM link = Child(root, "to-a");
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(tree_.IsArchiveItem(link));
  tree_.ExpandFolder(link, nullptr);
  EXPECT_EQ(Children(tree_, link), (std::vector<std::string>{"x"}));
  // A folder holding only files has nothing to expand once listed.
  HTREEITEM plans = Child(root, japanese.c_str());
  ASSERT_NE(plans, nullptr);
  tree_.ExpandFolder(plans, nullptr);
  EXPECT_EQ(tree_.GetChildCount(plans), 0);

  tree_.m_bShowArchives = TRUE;
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  root = tree_.GetRootItem();
  EXPECT_EQ(Children(tree_, root),
            (std::vector<std::string>{"a", "b", "broken.zip", "pack.zip", "to-a", "to-pack.zip", japanese}));
  EXPECT_TRUE(tree_.IsArchiveItem(Child(root, "to-pack.zip")));
  EXPECT_TRUE(tree_.IsArchiveItem(Child(root, "broken.zip")));
}

TEST_F(ShellTree, WalksToPathsAndReportsOnlyTheLastSelection) {
  tree_.m_bShowArchives = TRUE;
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  tree_.SetNotifyWnd(owner_);
  const std::string root = dir_.path();
  struct Case {
    std::string path;
    std::string selected;
  } cases[] = {
      {root + "/a/x/deep", root + "/a/x/deep"},
      {root + "/a/x/", root + "/a/x"},
      {root + "/a/missing/more", root + "/a"},
      // A last folder in other letters' case is the folder on disk.
      {root + "/A", root + "/a"},
      {root + "/a/X/", root + "/a/x"},
      {root + "/pack.zip", root + "/pack.zip"},
      {root + "/pack.zip/a/b/plan.dxf", root + "/pack.zip"},
      {root + "/pack.zip|top.dxf", root + "/pack.zip"},
      {"/elsewhere/entirely", root},
      {root, root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    selections_.clear();
    tree_.SelectItem(tree_.GetChildItem(tree_.GetRootItem()));  // somewhere else first
    selections_.clear();
    tree_.TunnelTree(c.path.c_str(), TRUE, FALSE);
    EXPECT_EQ(SelectedPath(), c.selected);
    EXPECT_FALSE(tree_.m_bBusy);
    EXPECT_TRUE(tree_.m_bNotifyParent);
    // The levels on the way are not reported.
    EXPECT_LE(selections_.size(), 1u);
    if (!selections_.empty()) EXPECT_EQ(selections_.back(), c.selected);
    CString path;
    EXPECT_TRUE(tree_.GetSelectedFolderPath(path));
    EXPECT_EQ(std::string(path.GetString()), c.selected);
  }
  // The archive's selection carries the expanded-once mark: nothing to expand.
  tree_.TunnelTree((root + "/b").c_str(), TRUE, FALSE);
  tree_.TunnelTree((root + "/pack.zip").c_str(), TRUE, FALSE);
  ASSERT_FALSE(selectionStates_.empty());
  EXPECT_NE(selectionStates_.back() & TVIS_EXPANDEDONCE, 0u);

  // A walk with single children lists only the folders on the way.
  tree_.BuildTree(root.c_str(), TRUE);
  fs::create_directory(dir_.Path("a/y"));
  tree_.TunnelTree((root + "/a/x").c_str(), TRUE, TRUE);
  HTREEITEM a = Child(tree_.GetRootItem(), "a");
  EXPECT_EQ(SelectedPath(), root + "/a/x");
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
  tree_.GetModel()->fetchMore(tree_.GetModel()->IndexOf(a));
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ShellTree, SearchGoesDownWholeComponentsOnly) {
  for (const char* folder : {"data", "data/inner", "database", "database/inner"})
    fs::create_directory(dir_.Path(folder));
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  // "data" listed, so a search that went into it would find a child there.
  tree_.ExpandFolder(Child(root, "data"), nullptr);
  tree_.ExpandFolder(Child(root, "database"), nullptr);
  const std::string base = dir_.path();
  struct Case {
    std::string target;
    HTREEITEM expected;
  } cases[] = {
      {base + "/database", Child(root, "database")},
      {base + "/database/", Child(root, "database")},
      {base + "/database/inner", Child(Child(root, "database"), "inner")},
      {base + "/data", Child(root, "data")},
      {base + "/data/inner", Child(Child(root, "data"), "inner")},
      {base + "/dat", nullptr},
      {base + "/data/inne", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(tree_.SearchTree(root, c.target.c_str(), CRoShellTreeCtrl::findDrive, FALSE), c.expected);
  }
  // The walk ends at the folder named, not at its namesake's prefix.
  tree_.TunnelTree((base + "/database").c_str(), TRUE, FALSE);
  EXPECT_EQ(SelectedPath(), base + "/database");
  // Text mode compares the items' texts.
  EXPECT_EQ(tree_.SearchTree(tree_.GetChildItem(root), "database", CRoShellTreeCtrl::findText, TRUE),
            Child(root, "database"));
  EXPECT_EQ(tree_.GetSelectedItem(), Child(root, "database"));
}

// Names that differ only in letter case are two folders: both are listed,
// and a path finds and walks to the one it names.
TEST_F(ShellTree, NamesDifferingOnlyInCaseAreDistinctFolders) {
  for (const char* folder : {"Data", "Data/in", "data", "data/in"}) fs::create_directory(dir_.Path(folder));
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  HTREEITEM upper = Child(root, "Data");
  HTREEITEM lower = Child(root, "data");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, lower);
  const std::string base = dir_.path();
  for (const char* name : {"Data", "data", "Data/in", "data/in"}) {
    SCOPED_TRACE(name);
    tree_.TunnelTree((base + "/" + name).c_str(), TRUE, FALSE);
    EXPECT_EQ(SelectedPath(), base + "/" + name);
  }
  EXPECT_EQ(tree_.SearchTree(root, (base + "/data").c_str(), CRoShellTreeCtrl::findDrive, FALSE), lower);
  EXPECT_EQ(tree_.SearchTree(root, (base + "/Data").c_str(), CRoShellTreeCtrl::findDrive, FALSE), upper);
  EXPECT_EQ(tree_.SearchTree(root, (base + "/data/in").c_str(), CRoShellTreeCtrl::findDrive, FALSE),
            Child(lower, "in"));
}

TEST_F(ShellTree, FollowsFoldersMadeRemovedAndRenamedInListedFolders) {
  QWidget* view = tree_.Create(nullptr, 10010);
  view->resize(300, 400);
  view->show();
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  HTREEITEM a = Child(root, "a");
  tree_.GetModel()->fetchMore(tree_.GetModel()->IndexOf(a));
  auto waitFor = [&](auto condition) { return QTest::qWaitFor(condition, 5000); };

  // Names reach the tree in code page 932, whatever the file system holds.
  const std::string drawings = brask::Utf8ToCp932("図面");
  fs::create_directory(dir_.Path("図面"));
  ASSERT_TRUE(waitFor([&] { return Child(root, drawings.c_str()) != nullptr; }));
  tree_.TunnelTree((dir_.path() + "/" + drawings).c_str(), TRUE, FALSE);
  EXPECT_EQ(SelectedPath(), dir_.path() + "/" + drawings);
  fs::remove(dir_.Path("図面"));
  ASSERT_TRUE(waitFor([&] { return Child(root, drawings.c_str()) == nullptr; }));

  fs::create_directory(dir_.Path("made"));
  fs::create_directory(dir_.Path("a/x/unlisted"));  // "x" was never expanded
  Write(dir_.Path("a/new.txt"), "file");            // files change nothing
  ASSERT_TRUE(waitFor([&] { return Child(root, "made") != nullptr; }));
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{".hidden", "a", "b", "made"}));
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
  EXPECT_EQ(tree_.GetChildCount(Child(a, "x")), 0);

  // A rename keeps the item in its place and what is listed below it, with new paths.
  HTREEITEM x = Child(a, "x");
  tree_.GetModel()->fetchMore(tree_.GetModel()->IndexOf(x));
  ASSERT_EQ(Children(tree_, x), (std::vector<std::string>{"deep", "unlisted"}));
  fs::rename(dir_.Path("a"), dir_.Path("renamed"));
  ASSERT_TRUE(waitFor([&] { return tree_.GetItemText(a) == "renamed"; }));
  EXPECT_EQ(Child(root, "renamed"), a);
  EXPECT_EQ(Children(tree_, root), (std::vector<std::string>{".hidden", "renamed", "b", "made"}));
  EXPECT_EQ(tree_.GetItemData(Child(x, "deep"))->strFull, CString(dir_.Path("renamed/x/deep").c_str()));
  EXPECT_EQ(tree_.GetItemData(x)->strFolder, CString(dir_.Path("renamed").c_str()));
  // Its watch goes on under the new name.
  fs::create_directory(dir_.Path("renamed/x/later"));
  ASSERT_TRUE(waitFor([&] { return Child(x, "later") != nullptr; }));

  // Moved between listed folders: out of one, into the other.
  fs::rename(dir_.Path("made"), dir_.Path("renamed/x/moved"));
  ASSERT_TRUE(waitFor([&] { return Child(x, "moved") != nullptr; }));
  EXPECT_EQ(Child(root, "made"), nullptr);

  // Renamed onto an empty folder, which it replaces: one item of that name stays, the renamed one.
  fs::create_directory(dir_.Path("c"));
  ASSERT_TRUE(waitFor([&] { return Child(root, "c") != nullptr; }));
  HTREEITEM c = Child(root, "c");
  fs::rename(dir_.Path("c"), dir_.Path("b"));
  ASSERT_TRUE(waitFor([&] { return Child(root, "c") == nullptr; }));
  const std::vector<std::string> top = Children(tree_, root);
  EXPECT_EQ(std::count(top.begin(), top.end(), "b"), 1);
  EXPECT_EQ(Child(root, "b"), c);

  fs::remove(dir_.Path("renamed/x/moved"));
  fs::remove_all(dir_.Path("renamed/x/unlisted"));
  ASSERT_TRUE(waitFor([&] { return Children(tree_, x) == std::vector<std::string>{"deep", "later"}; }));
  tree_.SelectItem(Child(x, "later"));
  fs::remove_all(dir_.Path("renamed"));
  ASSERT_TRUE(waitFor([&] { return Child(root, "renamed") == nullptr; }));
  EXPECT_EQ(tree_.GetWatchedFolders(), (std::vector<CString>{dir_.path().c_str()}));
  // The selection went with the folder: its parent's is the new one.
  EXPECT_EQ(tree_.GetSelectedItem(), root);
}

TEST_F(ShellTree, ChangeRecordsFollowTheRules) {
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM root = tree_.GetRootItem();
  const std::string made = dir_.Path("b/made");
  fs::create_directory(made);
  struct Case {
    DWORD marker;
    LPARAM event;
    std::string path1, path2;
    std::vector<std::string> children;
  } cases[] = {
      // Damaged or foreign records are ignored.
      {0x1234, CRoShellListCtrl::SHCNE_RMDIR, dir_.Path("a"), "", {".hidden", "a", "b"}},
      {RO_SHELLNOTIFY_MARKER, CRoShellListCtrl::SHCNE_RMDIR, "", "", {".hidden", "a", "b"}},
      {RO_SHELLNOTIFY_MARKER, CRoShellListCtrl::SHCNE_RMDIR, "relative/a", "", {".hidden", "a", "b"}},
      // Files, and folders outside the tree, change nothing.
      {RO_SHELLNOTIFY_MARKER, CRoShellListCtrl::SHCNE_DELETE, dir_.Path("a"), "", {".hidden", "a", "b"}},
      {RO_SHELLNOTIFY_MARKER, CRoShellListCtrl::SHCNE_RMDIR, "/elsewhere/a", "", {".hidden", "a", "b"}},
      // A folder made in an unlisted folder is not added.
      {RO_SHELLNOTIFY_MARKER, CRoShellListCtrl::SHCNE_MKDIR, made, "", {".hidden", "a", "b"}},
      // Bit 31 is ignored.
      {RO_SHELLNOTIFY_MARKER,
       LPARAM(0x80000000u | CRoShellListCtrl::SHCNE_RMDIR),
       dir_.Path(".hidden"),
       "",
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path1);
    tagRoShellNotify record{c.marker, c.path1.c_str(), c.path2.empty() ? nullptr : c.path2.c_str()};
    EXPECT_EQ(tree_.OnWmFileChangeInfo(reinterpret_cast<WPARAM>(&record), c.event), 0);
    EXPECT_EQ(Children(tree_, root), c.children);
  }
  EXPECT_EQ(tree_.GetChildCount(Child(root, "b")), 0);
  EXPECT_EQ(tree_.OnWmFileChangeInfo(0, CRoShellListCtrl::SHCNE_RMDIR), 0);

  // A folder listed while it was empty shows the folder made in it, once.
  HTREEITEM b = Child(root, "b");
  fs::remove(made);
  tree_.ExpandFolder(b, nullptr);
  ASSERT_EQ(tree_.GetChildCount(b), 0);
  fs::create_directory(made);
  for (int twice = 0; twice < 2; ++twice) {
    tagRoShellNotify record{RO_SHELLNOTIFY_MARKER, made.c_str(), nullptr};
    tree_.OnWmFileChangeInfo(reinterpret_cast<WPARAM>(&record), CRoShellListCtrl::SHCNE_MKDIR);
  }
  EXPECT_EQ(Children(tree_, b), (std::vector<std::string>{"made"}));
}

TEST_F(ShellTree, TheNotifyWindowHearsClicksAndSelectionsOnlyWhileNotBusy) {
  QTreeView* view = tree_.Create(nullptr, 10010);
  view->resize(300, 400);
  view->show();
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  HTREEITEM b = Child(tree_.GetRootItem(), "b");
  const QModelIndex bi = tree_.GetModel()->IndexOf(b);
  // Without a notify window nobody hears anything.
  emit view->clicked(bi);
  EXPECT_TRUE(codes_.empty());

  tree_.SetNotifyWnd(owner_);
  emit view->clicked(bi);
  emit view->doubleClicked(bi);
  emit view->customContextMenuRequested(QPoint(5, 5));
  const QPoint at = view->visualRect(bi).center();
  QMouseEvent rightDouble(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &rightDouble);
  EXPECT_EQ(codes_, (std::vector<UINT>{UINT(NM_CLICK), UINT(NM_DBLCLK), UINT(NM_RCLICK), UINT(NM_RDBLCLK)}));
  codes_.clear();
  tree_.m_bBusy = TRUE;
  emit view->clicked(bi);
  view->setCurrentIndex(bi);
  tree_.m_bBusy = FALSE;
  EXPECT_TRUE(codes_.empty());
  EXPECT_EQ(tree_.GetSelectedItem(), b);

  // The user's selection is reported with the item's path and lists the folder.
  HTREEITEM a = Child(tree_.GetRootItem(), "a");
  view->setCurrentIndex(tree_.GetModel()->IndexOf(a));
  EXPECT_EQ(tree_.GetSelectedItem(), a);
  EXPECT_EQ(selections_, (std::vector<std::string>{dir_.Path("a")}));
  EXPECT_EQ(Children(tree_, a), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(view->isExpanded(tree_.GetModel()->IndexOf(a)));

  // Space toggles the caret's expansion.
  tree_.OnKeyUp(CRoShellTreeCtrl::VK_SPACE_KEY, 1, 0);
  EXPECT_FALSE(view->isExpanded(tree_.GetModel()->IndexOf(a)));
  tree_.OnKeyUp(CRoShellTreeCtrl::VK_SPACE_KEY, 1, 0);
  EXPECT_TRUE(view->isExpanded(tree_.GetModel()->IndexOf(a)));

  // F5 lists everything afresh and comes back to the same folder.
  tree_.OnKeyUp(CRoShellTreeCtrl::VK_F5_KEY, 1, 0);
  EXPECT_EQ(SelectedPath(), dir_.Path("a"));
  EXPECT_NE(tree_.GetItemData(tree_.GetRootItem())->strFull, CString(dir_.path().c_str()));

  // A selection without a path: F5 leaves the tree alone.
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  fs::remove(dir_.Path("b"));
  tree_.SelectItem(Child(tree_.GetRootItem(), "b"));
  CString path;
  EXPECT_FALSE(tree_.GetSelectedFolderPath(path));
  EXPECT_EQ(std::string(path.GetString()), dir_.Path("b"));
  HTREEITEM root = tree_.GetRootItem();
  tree_.OnKeyUp(CRoShellTreeCtrl::VK_F5_KEY, 1, 0);
  EXPECT_EQ(tree_.GetRootItem(), root);
}

TEST_F(ShellTree, SpecialFoldersGiveTheirSubfoldersAsTopItems) {
  const char* saved = std::getenv("HOME");
  const std::string home = saved != nullptr ? saved : "";
  ::setenv("HOME", dir_.path().c_str(), 1);
  fs::create_directory(dir_.Path("Desktop"));
  fs::create_directory(dir_.Path("Desktop/plans"));
  struct Case {
    int folder;
    std::vector<std::string> top;
  } cases[] = {
      {CRoShellTreeCtrl::CSIDL_PERSONAL, {dir_.Path(".hidden"), dir_.Path("a"), dir_.Path("b"), dir_.Path("Desktop")}},
      {CRoShellTreeCtrl::CSIDL_DESKTOP, {dir_.Path("Desktop/plans")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    tree_.BuildTree(c.folder);
    std::vector<std::string> top;
    for (HTREEITEM item = tree_.GetRootItem(); item != nullptr; item = tree_.GetNextSiblingItem(item))
      top.emplace_back(tree_.GetItemData(item)->strFull.GetString());
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(tree_.GetSelectedItem(), tree_.GetRootItem());
    EXPECT_NE(tree_.GetItemState(tree_.GetRootItem(), TVIS_EXPANDEDONCE), 0u);
  }
  // Another id, or a missing folder, gives the standard tree.
  fs::remove_all(dir_.Path("Desktop"));
  for (int folder : {int(CRoShellTreeCtrl::CSIDL_DESKTOP), 17}) {
    tree_.BuildTree(folder);
    if (tree_.GetRootItem() == nullptr) {
      ADD_FAILURE() << "no top item for " << folder;
      continue;
    }
    EXPECT_EQ(tree_.GetItemData(tree_.GetRootItem())->strFull, CString(dir_.path().c_str()));
  }
  if (saved != nullptr)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(ShellTree, StandardTreeStartsWithTheRootsUnlisted) {
  tree_.BuildTree();
  const std::vector<CString> roots = CRoShellPidl::GetRoots();
  std::vector<std::string> paths;
  for (HTREEITEM item = tree_.GetRootItem(); item != nullptr; item = tree_.GetNextSiblingItem(item)) {
    paths.emplace_back(tree_.GetItemData(item)->strFull.GetString());
    EXPECT_EQ(tree_.GetChildCount(item), 0);
  }
  ASSERT_EQ(paths.size(), roots.size());
  for (size_t i = 0; i < roots.size(); ++i) EXPECT_EQ(paths[i], roots[i].GetString());
  // A walk picks the deepest top item that holds the path.
  tree_.TunnelTree(dir_.Path("a/x").c_str(), TRUE, FALSE);
  EXPECT_EQ(SelectedPath(), dir_.Path("a/x"));
  EXPECT_TRUE(tree_.GetWatchedFolders().size() >= 2u);
}

// A folder of many entries: its subfolders "S1", "s2", "s3" among 3000 drawings.
class LongFolderTree : public ShellTree {
 protected:
  void SetUp() override {
    ShellTree::SetUp();
    long_ = dir_.Path("long");
    fs::create_directory(long_);
    for (const char* sub : {"s2", "S1", "s3"}) fs::create_directory(long_ + "/" + sub);
    for (int i = 0; i < 3000; ++i) Write(long_ + "/plan" + std::to_string(i) + ".zpw", "");
    view_ = tree_.Create(nullptr, 10010);
    view_->resize(300, 400);
    view_->show();
    tree_.BuildTree(dir_.path().c_str(), TRUE);
  }
  HTREEITEM SelectLong() {
    tree_.TunnelTree(long_.c_str(), TRUE, FALSE);
    return tree_.GetSelectedItem();
  }
  bool WaitForChildren(HTREEITEM item, const std::vector<std::string>& names) {
    return QTest::qWaitFor([&] { return Children(tree_, item) == names; }, 5000);
  }

  std::string long_;
  QWidget* view_ = nullptr;
};

// The selection is reported once the folder is listed: the notify window finds its subfolders there.
TEST_F(LongFolderTree, SelectedFolderShowsItsSubfoldersExpanded) {
  tree_.SetNotifyWnd(owner_);
  selectedChildren_.clear();
  HTREEITEM item = Child(tree_.GetRootItem(), "long");
  tree_.SelectItem(item);
  ASSERT_EQ(SelectedPath(), long_);
  EXPECT_EQ(selectedChildren_, (std::vector<std::string>{"S1", "s2", "s3"}));
  EXPECT_EQ(Children(tree_, item), (std::vector<std::string>{"S1", "s2", "s3"}));
  QTreeView* view = tree_.GetView();
  EXPECT_TRUE(view->isExpanded(tree_.GetModel()->IndexOf(item)));
  EXPECT_TRUE(tree_.GetModel()->hasChildren(tree_.GetModel()->IndexOf(item)));
  // Listed once: selecting it again adds nothing twice.
  tree_.SelectItem(tree_.GetRootItem());
  tree_.SelectItem(item);
  QCoreApplication::processEvents();
  EXPECT_EQ(Children(tree_, item), (std::vector<std::string>{"S1", "s2", "s3"}));
}

TEST_F(LongFolderTree, WalkGoesOnIntoASubfolderAtOnce) {
  SelectLong();
  tree_.TunnelTree((long_ + "/s2").c_str(), TRUE, FALSE);
  EXPECT_EQ(SelectedPath(), long_ + "/s2");
  HTREEITEM item = tree_.GetParentItem(tree_.GetSelectedItem());
  QCoreApplication::processEvents();
  EXPECT_EQ(Children(tree_, item), (std::vector<std::string>{"S1", "s2", "s3"}));
}

TEST_F(LongFolderTree, ChangesWhileListingAreFollowed) {
  HTREEITEM item = SelectLong();
  // Removed, made and renamed once the folder is listed: its watch reports them.
  fs::remove(long_ + "/s3");
  fs::create_directory(long_ + "/made");
  fs::rename(long_ + "/S1", long_ + "/renamed");
  EXPECT_GT(tree_.PollChanges(), 0);
  EXPECT_TRUE(WaitForChildren(item, {"made", "renamed", "s2"}));
}

TEST_F(LongFolderTree, ATreeBuiltAfreshOrEndedAfterAListingKeepsNothingOfIt) {
  SelectLong();
  tree_.BuildTree(dir_.path().c_str(), TRUE);
  QCoreApplication::processEvents();
  EXPECT_EQ(Children(tree_, tree_.GetRootItem()), (std::vector<std::string>{".hidden", "a", "b", "long"}));
  SelectLong();
  auto other = std::make_unique<CRoShellTreeCtrl>();
  other->BuildTree(dir_.path().c_str(), TRUE);
  other->TunnelTree(long_.c_str(), TRUE, FALSE);
  other.reset();
  QCoreApplication::processEvents();
}

}  // namespace
