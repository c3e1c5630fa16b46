// Tests roManager/file/shell/RoShellPidl.cpp and platform/ui/uiclipboard.cpp (headless).
// The file toolbox: item names and comparisons, the menu for items, the
// background and tree folders with its separators, renaming and new folders
// with their change records, pasting the clipboard's files, the trash and
// link targets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "file/shell/RoShellPidl.h"
#include "ui/uiclipboard.h"
#include "ui/uiheadless.h"
#include "ui/uimenu.h"

namespace fs = std::filesystem;

namespace {

struct Sent {
  UINT message;
  LPARAM event;
  std::string path1, path2;
  WPARAM command;
};

LRESULT Record(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* sent = static_cast<std::vector<Sent>*>(context);
  if (msg == WM_RO_SHELLNOTIFY) {
    const auto* r = reinterpret_cast<const tagRoShellNotify*>(wParam);
    EXPECT_EQ(r->dwMarker, 0xABCDu);
    sent->push_back({msg, lParam, r->lpszPath1, r->lpszPath2 != nullptr ? r->lpszPath2 : "(null)", 0});
  } else {
    sent->push_back({msg, lParam, "", "", wParam});
  }
  return 0;
}

class ShellPidlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    previous_ = brask::ui::Install(&headless_);
    owner_ = headless_.CreateWindow();
    headless_.SetSendHandler(owner_, Record, &sent_);
    brask::ui::ClearClipboardFiles();
    CRoShellPidl::SetSHChangeNotify(-1);
  }
  void TearDown() override {
    brask::ui::ClearClipboardFiles();
    brask::ui::Install(previous_);
  }
  std::string Make(const std::string& rel, const std::string& text = "x") {
    const std::string p = dir_.Path(rel);
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p) << text;
    return p;
  }
  // The menu's items as ids ("-" for a separator, "~" before a greyed one,
  // a sub-menu as its text and ">").
  static std::vector<std::string> Items(HMENU hMenu) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
      const UINT state = GetMenuState(hMenu, UINT(i), MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        out.push_back("-");
        continue;
      }
      if (GetSubMenu(hMenu, i) != nullptr) {
        char text[64] = {};
        GetMenuStringA(hMenu, UINT(i), text, int(sizeof text), MF_BYPOSITION);
        out.push_back(std::string(text) + ">");
        continue;
      }
      out.push_back(std::string(state & MF_GRAYED ? "~" : "") + std::to_string(GetMenuItemID(hMenu, i)));
    }
    return out;
  }

  brask_test::ScratchDir dir_{"shellpidl"};
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND owner_ = nullptr;
  std::vector<Sent> sent_;
};

TEST_F(ShellPidlTest, NamesDepthsAndComparisons) {
  EXPECT_STREQ(CRoShellPidl::GetName("/home/u/plan.zpw", CRoShellPidl::SHGDN_NORMAL), "plan.zpw");
  EXPECT_STREQ(CRoShellPidl::GetName("/home/u/", CRoShellPidl::SHGDN_NORMAL), "u");
  EXPECT_STREQ(CRoShellPidl::GetName("/", CRoShellPidl::SHGDN_NORMAL), "/");
  EXPECT_STREQ(CRoShellPidl::GetName("/a/b", CRoShellPidl::SHGDN_FORPARSING), "/a/b");
  EXPECT_STREQ(CRoShellPidl::GetFullName(nullptr, "b"), "b");
  EXPECT_STREQ(CRoShellPidl::GetFullName("/a/", "b"), "/a/b");
  EXPECT_STREQ(CRoShellPidl::GetFullName("/a", "/c"), "/c");
  const struct {
    const char *a, *b;
    int compare;
  } cases[] = {
      {"/a/b", "/a/b", 0},
      {"/a/b/", "/a//b", 0},
      {"/a/b", "/a/c", 1},
      {"/a/b/c", "/a/b", 2},
      {"/a/b", "/x/b", -1},
      {"/A/b", "/a/b", -1},
      {"/a/Plan.zpw", "/a/plan.zpw", 1},
      {"a/b", "/a/b", -1},
      {"/", "/", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CRoShellPidl::CompareIDL(c.a, c.b), c.compare) << c.a << " " << c.b;
  EXPECT_EQ(CRoShellPidl::GetDepthIDL("/a/b/c"), 3);
  EXPECT_EQ(CRoShellPidl::GetDepthIDL("/"), 0);
  EXPECT_EQ(CRoShellPidl::GetDepthIDL(nullptr), 0);

  ::setenv("HOME", dir_.path().c_str(), 1);
  const std::vector<CString> roots = CRoShellPidl::GetRoots();
  ASSERT_GE(roots.size(), 2u);
  EXPECT_STREQ(roots[0], dir_.path().c_str());
  EXPECT_STREQ(roots[1], "/");
}

TEST_F(ShellPidlTest, MenusForItemsBackgroundAndTreeFolders) {
  const std::string folder = dir_.path();
  Make("a.zpw");
  fs::create_directories(dir_.Path("sub"));
  const char* one[] = {"a.zpw"};
  const char* two[] = {"a.zpw", "sub"};
  const char* sub[] = {"sub"};
  const struct {
    const char* label;
    int count;
    const char* const* items;
    int options;
    bool clipboard;
    std::vector<std::string> menu;
  } cases[] = {
      {"background, empty clipboard", 0, nullptr, 0, false, {"表示(&V)>", "-", "9001", "-", "~9002"}},
      {"background, files to paste", 0, nullptr, 0, true, {"表示(&V)>", "-", "9001", "-", "9002"}},
      {"one item", 1, one, 0, true, {"1", "-", "3", "4", "-", "2", "9000"}},
      {"two items", 2, two, 0, true, {"1", "-", "3", "4", "-", "2"}},
      {"tree folder", 1, sub, CRoShellPidl::MENU_TREE_FOLDER, true, {"1", "-", "11065", "-", "3", "4", "-", "2"}},
      {"tree file", 1, one, CRoShellPidl::MENU_TREE_FOLDER, true, {"1", "-", "3", "4", "-", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.clipboard)
      brask::ui::SetClipboardFiles({dir_.Path("a.zpw")}, false);
    else
      brask::ui::ClearClipboardFiles();
    HMENU hMenu = CRoShellPidl::BuildMenu(folder.c_str(), c.count, c.items, c.options);
    ASSERT_NE(hMenu, nullptr);
    EXPECT_EQ(Items(hMenu), c.menu);
    EXPECT_EQ(CRoShellPidl::IsPasteMenuEnable(), c.count == 0 && c.clipboard ? 1 : 0);
    DestroyMenu(hMenu);
  }
  EXPECT_EQ(CRoShellPidl::BuildMenu(nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(ShellPidlTest, SeparatorsAtTheEdgesAndInPairsAreRemoved) {
  const struct {
    std::vector<int> items;  // 0: separator
    std::vector<std::string> left;
  } cases[] = {
      {{0, 1, 0, 0, 2, 0}, {"1", "-", "2"}},
      {{0, 0}, {}},
      {{1, 0, 0, 0, 2}, {"1", "-", "2"}},
      {{1, 2}, {"1", "2"}},
  };
  for (const auto& c : cases) {
    HMENU hMenu = CreatePopupMenu();
    for (int id : c.items)
      AppendMenuA(hMenu, id == 0 ? MF_SEPARATOR : MF_STRING, UINT_PTR(id), id == 0 ? nullptr : "x");
    CRoShellPidl::CleanSeparators(hMenu);
    EXPECT_EQ(Items(hMenu), c.left);
    DestroyMenu(hMenu);
  }
}

TEST_F(ShellPidlTest, RenamingChecksTheLengthAndNeverReplacesAnotherItem) {
  // A folder path of 255 bytes and a 5-byte name give 261 bytes: 2 too many.
  std::string folder = dir_.path() + "/";
  folder += std::string(255 - folder.size(), 'f');
  ASSERT_EQ(folder.size(), 255u);
  fs::create_directories(folder);
  EXPECT_EQ(CRoShellPidl::RenameItem(owner_, folder.c_str(), "old", "abcde"), 0);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(headless_.Boxes()[0].text, "ファイルのパス名が 長すぎます\nファイル名を 半角 2 文字減らしてください");

  Make("a.zpw", "A");
  Make("b.zpw", "B");
  const std::string d = dir_.path();
  // A name taken already, or one that is no file's name, is refused with a word why.
  const struct {
    const char* name;
    const char* box;
  } refused[] = {
      {"b.zpw", "[b.zpw]は既に存在します\n別の名前を指定してください"},
      {"../a.zpw", "[../a.zpw]はファイル名に使えません\n別の名前を指定してください"},
      {"..", "[..]はファイル名に使えません\n別の名前を指定してください"},
  };
  for (const auto& r : refused) {
    headless_.ClearBoxes();
    EXPECT_EQ(CRoShellPidl::RenameItem(owner_, d.c_str(), "a.zpw", r.name), 0) << r.name;
    ASSERT_EQ(headless_.Boxes().size(), 1u) << r.name;
    EXPECT_EQ(headless_.Boxes()[0].text, r.box);
  }
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(CRoShellPidl::RenameItem(owner_, d.c_str(), "a.zpw", "図面.zpw"), 1);
  EXPECT_TRUE(fs::exists(dir_.Path("b.zpw")));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].event, 1);
  EXPECT_EQ(sent_[0].path1, d + "/a.zpw");
  EXPECT_EQ(sent_[0].path2, d + "/図面.zpw");
  EXPECT_TRUE(fs::exists(brask::OsPath(d + "/図面.zpw")));

  // With the change notification registered, the system's own record is not sent.
  CRoShellPidl::SetSHChangeNotify(3);
  EXPECT_EQ(CRoShellPidl::GetSHChangeNotify(), 1);
  EXPECT_EQ(CRoShellPidl::RenameItem(owner_, d.c_str(), "b.zpw", "c.zpw"), 1);
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(ShellPidlTest, NewFolderAsksAgainWhenTheNameExists) {
  const std::string d = dir_.path();
  fs::create_directories(brask::OsPath(d + "/新しいフォルダ"));
  headless_.SetBoxAnswer(IDOK);
  EXPECT_EQ(CRoShellPidl::CreateFolder(owner_, d.c_str(), "新しいフォルダ"), -1);
  headless_.SetBoxAnswer(IDCANCEL);
  EXPECT_EQ(CRoShellPidl::CreateFolder(owner_, d.c_str(), "新しいフォルダ"), 0);
  ASSERT_EQ(headless_.Boxes().size(), 2u);
  EXPECT_EQ(headless_.Boxes()[0].text, "[新しいフォルダ]は既に存在します\n別の名前を指定してください");
  EXPECT_EQ(headless_.Boxes()[0].type, MB_OKCANCEL | MB_SETFOREGROUND);
  EXPECT_TRUE(sent_.empty());

  EXPECT_EQ(CRoShellPidl::CreateFolder(owner_, (d + "/").c_str(), "plans"), 1);
  EXPECT_TRUE(fs::is_directory(dir_.Path("plans")));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].event, 8);
  EXPECT_EQ(sent_[0].path1, d + "/plans");
  EXPECT_EQ(sent_[0].path2, "(null)");
  // A folder that cannot be made is not announced, but the user is told.
  headless_.ClearBoxes();
  EXPECT_EQ(CRoShellPidl::CreateFolder(owner_, dir_.Path("no/such").c_str(), "x"), 1);
  EXPECT_EQ(sent_.size(), 1u);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(headless_.Boxes()[0].text,
            dir_.Path("no/such") + "/x は作成出来ません。\r\nフォルダー権限を確認して下さい。");
  // A name that cannot be a folder's is refused and asked again.
  for (const char* bad : {"a/b", ".", ".."}) {
    headless_.ClearBoxes();
    EXPECT_EQ(CRoShellPidl::CreateFolder(owner_, d.c_str(), bad), -1) << bad;
    ASSERT_EQ(headless_.Boxes().size(), 1u) << bad;
    EXPECT_EQ(headless_.Boxes()[0].text, std::string("[") + bad + "]はファイル名に使えません\n別の名前を指定してください");
  }
  EXPECT_FALSE(fs::exists(dir_.Path("a")));
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(ShellPidlTest, PasteCopiesOrMovesTheClipboardsFiles) {
  const std::string a = Make("src/a.txt", "A"), b = Make("src/b.txt", "B");
  Make("dst/a.txt", "old");
  const std::string dst = dir_.Path("dst");
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dst.c_str(), 1), 0);  // nothing on the clipboard
  brask::ui::SetClipboardFiles({a, b, dir_.Path("src/gone.txt")}, false);
  EXPECT_EQ(CRoShellPidl::CanPaste(), 0);  // no folder, no target
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dst.c_str(), 1), 1);
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dst.c_str(), 0), 1);
  EXPECT_TRUE(fs::exists(a));
  std::ifstream kept(dir_.Path("dst/a.txt")), copied(dir_.Path("dst/a (2).txt"));
  std::string t1, t2;
  kept >> t1;
  copied >> t2;
  EXPECT_EQ(t1, "old");
  EXPECT_EQ(t2, "A");
  EXPECT_TRUE(fs::exists(dir_.Path("dst/b.txt")));

  brask::ui::SetClipboardFiles({a}, true);
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dir_.Path("dst").c_str(), 0), 1);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(dir_.Path("dst/a (3).txt")));
  bool cut = true;
  EXPECT_TRUE(brask::ui::GetClipboardFiles(&cut).empty());

  // A folder is never pasted into itself.
  brask::ui::SetClipboardFiles({dir_.Path("dst")}, false);
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dir_.Path("dst").c_str(), 0), 0);
  EXPECT_FALSE(fs::exists(dir_.Path("dst/dst")));
}

TEST_F(ShellPidlTest, MenuCommandsReachTheirActions) {
  const std::string d = dir_.path();
  const std::string a = Make("src/a.txt", "A");
  brask::ui::SetClipboardFiles({a}, false);
  headless_.SetPopupAnswer(CRoShellPidl::ID_PASTE);
  EXPECT_EQ(CRoShellPidl::DoTheMenuThing(owner_, d.c_str(), 0, nullptr, POINT{5, 6}, 0), 1);
  EXPECT_TRUE(fs::exists(dir_.Path("a.txt")));
  EXPECT_EQ(CRoShellPidl::IsPasteMenuEnable(), 0);
  EXPECT_EQ(CRoShellPidl::GetRunningContextMenu(nullptr), nullptr);

  // The owner fills its own items before the menu shows.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].message, UINT(WM_INITMENUPOPUP));
  EXPECT_NE(sent_[0].command, WPARAM(0));

  fs::create_directories(dir_.Path("sub"));
  const char* sub[] = {"sub"};
  sent_.clear();
  headless_.SetPopupAnswer(CRoShellPidl::ID_SEARCH);
  EXPECT_EQ(CRoShellPidl::DoTheMenuThing(owner_, d.c_str(), 1, sub, POINT{0, 0}, CRoShellPidl::MENU_TREE_FOLDER), 1);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].message, UINT(WM_COMMAND));
  EXPECT_EQ(sent_[1].command, WPARAM(11065));

  // Cut and copy put the items on the clipboard for a paste elsewhere.
  const char* both[] = {"a.txt", "sub"};
  for (UINT id : {UINT(CRoShellPidl::ID_COPY), UINT(CRoShellPidl::ID_CUT)}) {
    brask::ui::ClearClipboardFiles();
    headless_.SetPopupAnswer(id);
    EXPECT_EQ(CRoShellPidl::DoTheMenuThing(owner_, d.c_str(), 2, both, POINT{0, 0}, 0), 1);
    bool cut = false;
    EXPECT_EQ(brask::ui::GetClipboardFiles(&cut), (std::vector<std::string>{dir_.Path("a.txt"), dir_.Path("sub")}));
    EXPECT_EQ(cut, id == CRoShellPidl::ID_CUT);
  }
  EXPECT_EQ(CRoShellPidl::DoPasteFile(nullptr, dir_.Path("src").c_str(), 0), 1);
  EXPECT_TRUE(fs::exists(dir_.Path("src/sub")));
  EXPECT_FALSE(fs::exists(dir_.Path("a.txt")));
  EXPECT_EQ(CRoShellPidl::DoTheMenuThing(owner_, nullptr, 0, nullptr, POINT{0, 0}, 0), 0);
}

TEST_F(ShellPidlTest, DeletedItemsGoToTheTrashWithTheirOrigin) {
  ::setenv("XDG_DATA_HOME", dir_.Path("data").c_str(), 1);
  const std::string first = Make("one/plan 1.zpw"), second = Make("two/plan 1.zpw");
  EXPECT_EQ(CRoShellPidl::DeleteToTrash(first.c_str()), 1);
  EXPECT_EQ(CRoShellPidl::DeleteToTrash(second.c_str()), 1);
  EXPECT_EQ(CRoShellPidl::DeleteToTrash(dir_.Path("missing").c_str()), 0);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(dir_.Path("data/Trash/files/plan 1.zpw")));
  EXPECT_TRUE(fs::exists(dir_.Path("data/Trash/files/plan 1.zpw.2")));
  std::ifstream info(dir_.Path("data/Trash/info/plan 1.zpw.2.trashinfo"));
  std::string header, path;
  std::getline(info, header);
  std::getline(info, path);
  EXPECT_EQ(header, "[Trash Info]");
  EXPECT_EQ(path, "Path=" + dir_.path() + "/two/plan%201.zpw");
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ShellPidlTest, LinkTargets) {
  const std::string target = Make("t.zpw");
  fs::create_symlink(target, dir_.Path("l.zpw"));
  char out[260];
  EXPECT_EQ(roGetShortCutPath(dir_.Path("l.zpw").c_str(), out, sizeof(out)), 1);
  EXPECT_EQ(std::string(out), target);
  EXPECT_EQ(CRoShellPidl::GetShortCutPath(dir_.Path("l.zpw").c_str(), out, 4), 0);
  EXPECT_EQ(CRoShellPidl::GetShortCutPath(target.c_str(), out, sizeof(out)), 0);
}

TEST(ShellClipboard, FileUrlsRoundTrip) {
  const struct {
    std::string path, url;
  } cases[] = {{"/a b/\xE5\x9B\xB3.zpw", "file:///a%20b/%E5%9B%B3.zpw"}, {"/x%y", "file:///x%25y"}};
  for (const auto& c : cases) {
    EXPECT_EQ(brask::ui::FileUrl(c.path), c.url);
    EXPECT_EQ(brask::ui::FilePathOfUrl(c.url), c.path);
  }
  for (const char* bad : {"http://x/y", "file:///a%2", "file:///a%zz", "file:///a%00b", "file://host/a"})
    EXPECT_EQ(brask::ui::FilePathOfUrl(bad), "") << bad;
  EXPECT_EQ(brask::ui::FilePathOfUrl("file://localhost/a"), "/a");
}

}  // namespace
