// Tests roManager/file/shell/RoShellListCtrl.cpp.
// The file list: pattern lists, the folder and file-list listings over a
// generated tree, item paths, and the detail worker against records replaced
// or removed while it runs.
#include "ShellListWindow.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/RoPathString.h"
#include "base/roShellFileType.h"
#include "file/shell/RoSHFileInfo.h"
#include "file/shell/RoShellListCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path, size_t bytes = 0) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

std::vector<std::string> Names(const CRoShellListCtrl& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.emplace_back(list.GetItemName(i).GetString());
  std::sort(names.begin(), names.end());
  return names;
}

// The network mounts the shares test sees: two shares of one server (one a
// deeper NFS export), its printer share, a share of another server.
std::string g_mountPoint;
int FourMounts(int index, CString& local, CString& remote) {
  static const char* const kRemote[] = {"\\\\srv\\docs", "\\\\SRV\\export\\cad", "\\\\srv\\print$", "\\\\other\\x"};
  if (index >= 4) return 0;
  local = index == 0 ? g_mountPoint.c_str() : ("/mnt/m" + std::to_string(index)).c_str();
  remote = kRemote[index];
  return 1;
}

// A server's name alone lists its mounted shares as folders when the owner
// asks for shares; a path below a share lists the share's mount point.
TEST(ShellListShares, AServerListsItsMountedSharesWhenAsked) {
  brask_test::ScratchDir dir("shell-shares");
  ASSERT_TRUE(dir.ok());
  Touch(dir.Path("plan.dxf"), 3);
  g_mountPoint = dir.path();
  RoSetUncConnectionSource(FourMounts);
  const struct {
    const char* path;
    BOOL shares;
    std::vector<std::string> names;
    BOOL shellListed;
  } cases[] = {
      {"\\\\srv", TRUE, {"docs", "export\\cad"}, TRUE},
      {"\\\\Srv\\", TRUE, {"docs", "export\\cad"}, TRUE},
      {"\\\\nobody", TRUE, {}, FALSE},
      {"\\\\srv", FALSE, {}, FALSE},
      {"\\\\srv\\docs", TRUE, {"plan.dxf"}, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    list.m_bShowShares = c.shares;
    list.RebuildList("*.*", c.path);
    EXPECT_EQ(Names(list), c.names);
    EXPECT_EQ(list.m_bShellListed, c.shellListed);
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemName(i) == "docs") {
        EXPECT_TRUE(list.IsFolderItem(i));
        EXPECT_EQ(list.GetItemPath(i).CompareNoCase("\\\\srv\\docs"), 0) << list.GetItemPath(i).GetString();
      }
  }
  RoSetUncConnectionSource(nullptr);
}

struct FilterCase {
  const char* filter;
  const char* normalised;
};

TEST(ShellListFilter, PatternListsAreLoweredAndCoveredPatternsDropped) {
  const FilterCase cases[] = {
      {"*.ZPW,*.z*;*.dxf", "*.z*;*.dxf"}, {"*.dxf;*.DXF", "*.dxf"},         {"*.dxf;*.*", "*.*"}, {"*.*;*.dxf", "*.*"},
      {"a*.dxf;ab*.dxf", "a*.dxf"},       {"*.jww;;*.dxf,", "*.jww;*.dxf"},
  };
  brask_test::ScratchDir dir("shell-list");
  for (const FilterCase& c : cases) {
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    list.RebuildList(c.filter, dir.path().c_str());
    EXPECT_STREQ(list.GetFilter().GetString(), c.normalised) << c.filter;
  }
}

TEST(ShellListFilter, EmptyFilterKeepsTheCurrentOne) {
  brask_test::ScratchDir dir("shell-list");
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.dxf", dir.path().c_str());
  list.RebuildList("", dir.path().c_str());
  EXPECT_STREQ(list.GetFilter().GetString(), "*.dxf");
}

// A double-byte character whose trail byte lies in "A" to "Z" (ア is 0x83 0x41)
// keeps its bytes when the patterns are lowered: the pattern names ア, not
// ヂ (0x83 0x61), in the folder listing and in the file list alike.
TEST(ShellListFilter, JapaneseLettersOfAPatternKeepTheirTrailBytes) {
  brask_test::ScratchDir dir("shell-list");
  ASSERT_TRUE(dir.ok());
  // On disk in UTF-8; the list names and patterns are code page 932.
  const std::string names[] = {"アイ.zpw", "ヂイ.zpw", "イ.zpw"};
  for (const std::string& name : names) Touch(dir.Path(name));
  const std::vector<std::string> wanted{brask::Utf8ToCp932("アイ.zpw")};
  ASSERT_EQ(wanted[0].substr(0, 2), "\x83\x41");  // the trail byte is "A"

  CRoShellListCtrl folder;
  shell_test::Windowed(folder);
  folder.RebuildList(brask::Utf8ToCp932("ア*.ZPW").c_str(), dir.path().c_str());
  EXPECT_EQ(std::string(folder.GetFilter().GetString()), brask::Utf8ToCp932("ア*.zpw"));
  EXPECT_EQ(Names(folder), wanted);

  CRoShellListCtrl files;
  shell_test::Windowed(files);
  for (const std::string& name : names) files.AddListFile(brask::ApiPath(dir.Path(name)).c_str());
  files.RebuildList(brask::Utf8ToCp932("ア*.zpw").c_str(), "");
  EXPECT_EQ(Names(files), wanted);
}

// Types are asked once per extension: ".アイ" (0x83 0x41 0x83 0x43) and
// ".ヂツ" (0x83 0x61 0x83 0x63) are two extensions with two types.
TEST(ShellListDetails, ExtensionsThatDifferInATrailByteKeepTheirOwnTypes) {
  brask_test::ScratchDir dir("shell-list");
  ASSERT_TRUE(dir.ok());
  Touch(dir.Path("a.アイ"));
  Touch(dir.Path("b.ヂツ"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CString name = list.GetItemName(i);
    EXPECT_STREQ(list.GetDisplayText(i, 3).GetString(), CRoSHFileInfo::TypeNameOf(name, false).GetString()) << i;
  }
}

class ShellListTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    fs::create_directory(dir_.Path("sub"));
    fs::create_directory(dir_.Path(".dotdir"));
    fs::create_directory(dir_.Path("locked"));
    ::chmod(dir_.Path("locked").c_str(), 0);
    Touch(dir_.Path("a.dxf"), 10);
    Touch(dir_.Path("A.DXF"), 20);
    Touch(dir_.Path("b.jww"), 5);
    Touch(dir_.Path(".hidden.dxf"), 1);
    Touch(dir_.Path("link.lnk"));
    Touch(dir_.Path("pack.zip"), 3);
    fs::create_symlink(dir_.Path("loop"), dir_.Path("loop"));
    fs::create_symlink(dir_.Path("a.dxf"), dir_.Path("to-a.dxf"));
  }
  void TearDown() override { ::chmod(dir_.Path("locked").c_str(), 0755); }
  std::string Folder() const { return dir_.path() + "/"; }

  brask_test::ScratchDir dir_{"shell-list"};
};

struct ListingCase {
  const char* name;
  const char* filter;
  BOOL showFolders, showHidden, archiveFolders;
  std::vector<std::string> expected;
  int files;
};

TEST_F(ShellListTree, FolderListingsFollowPatternsAndOptions) {
  const ListingCase cases[] = {
      {"all",
       "*.*",
       TRUE,
       TRUE,
       FALSE,
       {".hidden.dxf", "A.DXF", "a.dxf", "b.jww", "locked", "loop", "pack.zip", "sub", "to-a.dxf"},
       7},
      {"no hidden",
       "*.*",
       TRUE,
       FALSE,
       FALSE,
       {"A.DXF", "a.dxf", "b.jww", "locked", "loop", "pack.zip", "sub", "to-a.dxf"},
       6},
      {"no folders", "*.dxf", FALSE, FALSE, FALSE, {"A.DXF", "a.dxf", "to-a.dxf"}, 3},
      // A file matching two patterns is listed once.
      {"two patterns", "*.dxf;a*", FALSE, TRUE, FALSE, {".hidden.dxf", "A.DXF", "a.dxf", "to-a.dxf"}, 4},
      {"archives as folders", "*.jww", FALSE, TRUE, TRUE, {"b.jww"}, 1},
      {"archives shown", "*.jww", TRUE, FALSE, TRUE, {"b.jww", "locked", "pack.zip", "sub"}, 1},
  };
  for (const ListingCase& c : cases) {
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    list.m_bShowFolders = c.showFolders;
    list.m_bShowHidden = c.showHidden;
    list.m_bArchiveFolders = c.archiveFolders;
    list.RebuildList(c.filter, dir_.path().c_str());
    EXPECT_EQ(Names(list), c.expected) << c.name;
    EXPECT_EQ(list.m_nFileCount, c.files) << c.name;
    EXPECT_STREQ(list.GetCurrentFolder().GetString(), Folder().c_str());
    EXPECT_FALSE(list.m_bFileListMode);
  }
}

TEST_F(ShellListTree, RecordsCarryFolderMarksSizesAndPaths) {
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.m_bArchiveFolders = TRUE;
  list.RebuildList("*.*", (dir_.path() + "/").c_str());
  ASSERT_GT(list.GetItemCount(), 0);
  ULONGLONG loopSize = 0;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const std::string name = list.GetItemName(i).GetString();
    EXPECT_STREQ(list.GetItemPath(i).GetString(), (Folder() + name).c_str());
    const bool folder = name == "sub" || name == "locked" || name == ".dotdir" || name == "pack.zip";
    EXPECT_EQ(list.IsFolderItem(i), folder ? 1 : 0) << name;
    if (name == "A.DXF") EXPECT_EQ(list.GetRecord(i)->nSize, 20u);
    if (name == "pack.zip") EXPECT_EQ(list.GetRecord(i)->nSize, 3u);
    // A link to itself is listed as a file of its own.
    if (name == "loop") loopSize = list.GetRecord(i)->nSize;
  }
  EXPECT_EQ(list.m_nTotalSize, 10u + 20u + 5u + 1u + 10u + loopSize);
  EXPECT_EQ(list.GetRecord(list.GetItemCount()), nullptr);
  EXPECT_EQ(list.GetRecord(-1), nullptr);
}

TEST(ShellListListing, FolderWithoutFilesListsItsFoldersOnly) {
  brask_test::ScratchDir dir("shell-list");
  fs::create_directory(dir.Path("one"));
  fs::create_directory(dir.Path("two"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(list.m_nFileCount, 0);
}

TEST(ShellListListing, AFolderNamedInOtherCaseListsTheFolderOnDisk) {
  brask_test::ScratchDir dir("shell-list");
  fs::create_directories(dir.Path("Docs/inner"));
  Touch(dir.Path("Docs/a.dxf"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  const struct {
    std::string path;
    std::string folder;
    size_t items;
  } cases[] = {
      {dir.Path("docs"), dir.Path("Docs/"), 2},
      {dir.Path("DOCS/"), dir.Path("Docs/"), 2},
      {dir.Path("Docs"), dir.Path("Docs/"), 2},
      {dir.Path("docs/INNER"), dir.Path("docs/INNER/"), 0},  // only the last part is looked for
  };
  for (const auto& c : cases) {
    list.RebuildList("*.*", c.path.c_str());
    EXPECT_EQ(std::string(list.GetCurrentFolder().GetString()), c.folder) << c.path;
    EXPECT_EQ(size_t(list.GetItemCount()), c.items) << c.path;
  }
}

// Names code page 932 lacks are listed under their own names (and lead back
// to their files); names that differ by case are two files.
TEST(ShellListListing, NamesOutsideCodePage932AndInOtherCaseAreListedAsTheyAre) {
  brask_test::ScratchDir dir("shell-list");
  const std::vector<std::string> onDisk = {"\xED\x95\x9C\xEA\xB5\xAD.zpw", "\xE5\x9B\xBE\xE7\xBA\xB8.zpw", "Plan.zpw",
                                           "plan.zpw"};
  for (const std::string& n : onDisk) Touch(dir.Path(n), 4);
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.zpw", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 4);
  std::vector<std::string> listed, shown;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const std::string name = list.GetItemName(i).GetString();
    EXPECT_EQ(name.find('?'), std::string::npos);
    listed.push_back(brask::OsPath(name));
    EXPECT_EQ(brask::OsPath(list.GetItemPath(i).GetString()), dir.Path(listed.back()));
    EXPECT_NE(GetFileAttributesA(list.GetItemPath(i)), INVALID_FILE_ATTRIBUTES);
  }
  for (int row = 0; row < list.GetModel()->rowCount(); ++row)
    shown.push_back(list.GetModel()->data(list.GetModel()->index(row, 0)).toString().toStdString());
  std::sort(listed.begin(), listed.end());
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> expected = onDisk;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(shown, expected);
}

// Without a window a rebuild lists nothing and changes nothing, and an item
// has no path; once the window is made the same rebuild lists the folder.
TEST(ShellListListing, WithoutAWindowNothingIsListed) {
  brask_test::ScratchDir dir("shell-list");
  ASSERT_TRUE(dir.ok());
  Touch(dir.Path("a.dxf"));
  CRoShellListCtrl list;
  list.RebuildList("*.txt", dir.path().c_str());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetCurrentFolder(), CString());
  EXPECT_EQ(list.GetFilter(), CString("*.*")) << "the filter stays as it was";
  char name[] = "b.dxf";
  _tLISTFILEINFO scratch{};
  scratch.pszName = name;
  scratch.nImage = -1;
  list.AddFileItem(&scratch, -1);
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemPath(0), CString());

  shell_test::Windowed(list);
  list.RebuildList("*.dxf", dir.path().c_str());
  EXPECT_EQ(Names(list), std::vector<std::string>{"a.dxf"});
  EXPECT_EQ(list.GetItemPath(0), list.GetCurrentFolder() + "a.dxf");
}

// The window carries the owner-data style in the virtual mode and never in
// the classic mode, whatever style it is asked for.
TEST(ShellListListing, TheWindowIsOwnerDataOnlyInTheVirtualMode) {
  brask_test::QtTestApp();
  const struct {
    BOOL ownerData;
    DWORD asked;
    bool styled;
  } cases[] = {{TRUE, LVS_REPORT, true}, {FALSE, LVS_REPORT, false}, {FALSE, LVS_REPORT | LVS_OWNERDATA, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    CRoShellListCtrl list;
    list.m_bOwnerData = c.ownerData;
    ASSERT_NE(list.Create(nullptr, c.asked, 10011), nullptr);
    EXPECT_EQ((list.GetStyle() & LVS_OWNERDATA) != 0, c.styled);
    EXPECT_NE(list.GetStyle() & LVS_REPORT, 0u);
  }
}

TEST(ShellListListing, UnusablePathsLeaveTheListEmpty) {
  brask_test::ScratchDir dir("shell-list");
  Touch(dir.Path("a.dxf"));
  const std::string tooLong = dir.path() + "/" + std::string(300, 'n');
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 1);
  for (const char* path : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
    list.RebuildList("*.*", path);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetModel()->rowCount(), 0);
  }
  list.RebuildList(nullptr, dir.path().c_str());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(ShellListListing, ExplicitFileListSkipsMissingFilesAndFolders) {
  brask_test::ScratchDir dir("shell-list");
  fs::create_directory(dir.Path("sub"));
  Touch(dir.Path("sub/Plan.DXF"), 7);
  Touch(dir.Path("note.txt"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  EXPECT_EQ(list.AddListFile(dir.Path("sub/Plan.DXF").c_str()), 0);
  EXPECT_EQ(list.AddListFile(dir.Path("note.txt").c_str()), 1);
  EXPECT_EQ(list.AddListFile(dir.Path("gone.dxf").c_str()), 2);
  EXPECT_EQ(list.AddListFile(dir.Path("sub").c_str()), 3);
  // Names differing only in case are different files.
  EXPECT_EQ(list.AddListFile(dir.Path("sub/plan.dxf").c_str()), 4);
  EXPECT_EQ(list.AddListFile(dir.Path("sub/Plan.DXF").c_str()), 0);
  list.RebuildList("*.dxf", "");
  EXPECT_TRUE(list.m_bFileListMode);
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_STREQ(list.GetItemName(0).GetString(), "Plan.DXF");
  EXPECT_STREQ(list.GetItemLocation(0).GetString(), dir.Path("sub").c_str());
  EXPECT_STREQ(list.GetItemPath(0).GetString(), dir.Path("sub/Plan.DXF").c_str());
  EXPECT_EQ(list.m_nTotalSize, 7u);
  // A rebuild with a folder ends the file-list mode.
  list.RebuildList("", dir.path().c_str());
  EXPECT_FALSE(list.m_bFileListMode);
  EXPECT_EQ(list.AddListFile(nullptr), 0);
  EXPECT_FALSE(list.m_bFileListMode);
}

TEST(ShellListListing, HundredThousandEntriesListedOnceInNaturalOrder) {
  brask_test::ScratchDir dir("shell-big");
  for (int i = 0; i < 100000; ++i) {
    std::ofstream(dir.Path("n" + std::to_string(i) + ".dxf"));
  }
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.dxf;*.DXF", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 100000);
  EXPECT_EQ(list.m_nFileCount, 100000);
  EXPECT_STREQ(list.GetItemName(0).GetString(), "n0.dxf");
  EXPECT_STREQ(list.GetItemName(9).GetString(), "n9.dxf");
  EXPECT_STREQ(list.GetItemName(10).GetString(), "n10.dxf");
  EXPECT_STREQ(list.GetItemName(99999).GetString(), "n99999.dxf");
  // Destruction stops the worker at the record in progress.
}

TEST(ShellListModel, RowsFollowTheRecords) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shell-list");
  Touch(dir.Path("a.dxf"));
  Touch(dir.Path("b.dxf"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  CRoShellListModel* model = list.GetModel();
  ASSERT_EQ(model->rowCount(), 2);
  QStringList shown{model->data(model->index(0, 0)).toString(), model->data(model->index(1, 0)).toString()};
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"a.dxf", "b.dxf"}));
  _tLISTFILEINFO scratch{};
  scratch.pszName = const_cast<char*>("c.dxf");
  list.AddFileItem(&scratch, -1);
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), QString("c.dxf"));
}

// Fills every record's details through the worker and on demand, while the
// user-interface side replaces records the worker still holds.
TEST(ShellListDetails, WorkerAndReplacementsDoNotShareRecordsUnsafely) {
  brask_test::ScratchDir dir("shell-list");
  for (int i = 0; i < 2000; ++i) Touch(dir.Path("f" + std::to_string(i) + ".txt"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 2000);
  _tLISTFILEINFO scratch{};
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "r" + std::to_string(i) + ".txt";
    scratch.pszName = const_cast<char*>(name.c_str());
    list.AddFileItem(&scratch, (i * 7) % 2000);
    list.FillDetails(list.GetRecord((i * 13) % 2000));
  }
  EXPECT_EQ(list.FillAllDetails(), 0);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const _tLISTFILEINFO* rec = list.GetRecord(i);
    EXPECT_NE(rec->dwState & _tLISTFILEINFO::DETAILS_FILLED, 0u);
    EXPECT_NE(rec->pszType, nullptr);
  }
  list.StopDetailThread();
  EXPECT_TRUE(list.GetDetailExitCode() == 0 || list.GetDetailExitCode() == 99);
}

// Texts and icons asked while the worker fills are those the records end
// with, and every record gets its details.
TEST(ShellListDetails, TextsShownWhileTheWorkerFillsAreTheFinalOnes) {
  brask_test::ScratchDir dir("shell-list");
  static const char* const kExt[] = {".dxf", ".txt", ".png"};
  for (int i = 0; i < 3000; ++i) Touch(dir.Path("f" + std::to_string(i) + kExt[i % 3]));
  fs::create_directory(dir.Path("sub"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 3001);
  std::vector<std::string> types(size_t(list.GetItemCount()));
  std::vector<int> images(types.size());
  // From the end: the worker starts at the beginning.
  for (int i = list.GetItemCount() - 1; i >= 0; --i) {
    types[size_t(i)] = list.GetDisplayText(i, 3).GetString();
    images[size_t(i)] = list.GetItemImage(i);
  }
  while (list.IsDetailRunning()) ::usleep(1000);
  EXPECT_EQ(list.GetDetailExitCode(), 0);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const _tLISTFILEINFO* rec = list.GetRecord(i);
    ASSERT_NE(rec->dwState & _tLISTFILEINFO::DETAILS_FILLED, 0u) << i;
    ASSERT_NE(rec->pszType, nullptr) << rec->pszName;
    EXPECT_EQ(types[size_t(i)], rec->pszType) << rec->pszName;
    EXPECT_GE(rec->nImage, 0) << rec->pszName;
    EXPECT_EQ(images[size_t(i)], rec->nImage) << rec->pszName;
  }
}

// The type column: folders are file folders, a registered document type is
// named by its registration, an unknown type by its extension.
TEST(ShellListDetails, TypeTextsAreTheShellsJapaneseOnes) {
  brask_test::ScratchDir dir("shell-types");
  ::setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  ::setenv("BRASK_REGISTRY_DIR", dir.Path("registry").c_str(), 1);
  const std::string name = brask::Utf8ToCp932("テスト図面");
  ASSERT_EQ(roRegisterShellFileTypes("/opt/brask/Dravelin", "Test.Drawing", name.c_str(), ".qqzdrw", "", 0), 1);
  fs::create_directories(dir.Path("list/sub"));
  Touch(dir.Path("list/a.qqzdrw"));
  Touch(dir.Path("list/b.QQZX"));
  Touch(dir.Path("list/c.qqzx"));
  for (const BOOL ownerData : {TRUE, FALSE}) {
    CRoShellListCtrl list;
    shell_test::Windowed(list);
    list.m_bOwnerData = ownerData;
    list.RebuildList("*.*", dir.Path("list").c_str());
    ASSERT_EQ(list.GetItemCount(), 4);
    std::vector<std::string> types;
    for (int i = 0; i < 4; ++i) types.emplace_back(list.GetDisplayText(i, 3).GetString());
    EXPECT_EQ(types, (std::vector<std::string>{brask::Utf8ToCp932("ファイル フォルダ"), name,
                                               brask::Utf8ToCp932("QQZX ファイル"), brask::Utf8ToCp932("QQZX ファイル")}));
  }
  roUnregisterShellFileTypes("Test.Drawing", ".qqzdrw");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("BRASK_REGISTRY_DIR");
}

// Folders are told apart by the directory walk: a link to a folder is one,
// and names holding wildcard characters stand for themselves only.
TEST(ShellListListing, LinkedFoldersAndWildcardNamesListedAsThemselves) {
  brask_test::ScratchDir dir("shell-list");
  fs::create_directory(dir.Path("we*rd"));
  fs::create_directory(dir.Path("q?"));
  fs::create_directory(dir.Path("qa"));
  Touch(dir.Path("we-file.dxf"), 4);
  fs::create_directory_symlink(dir.Path("qa"), dir.Path("to-qa"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"q?", "qa", "to-qa", "we*rd", "we-file.dxf"}));
  EXPECT_EQ(list.m_nFileCount, 1);
  EXPECT_EQ(list.m_nTotalSize, 4u);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const std::string name = list.GetItemName(i).GetString();
    EXPECT_EQ(list.IsFolderItem(i), name != "we-file.dxf" ? 1 : 0) << name;
  }
}

TEST(ShellListDetails, WorkerFillsEveryRecordAndEndsWithZero) {
  brask_test::ScratchDir dir("shell-list");
  for (int i = 0; i < 50; ++i) Touch(dir.Path("f" + std::to_string(i) + ".dxf"));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  while (list.IsDetailRunning()) ::usleep(1000);
  EXPECT_EQ(list.GetDetailExitCode(), 0);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    EXPECT_NE(list.GetRecord(i)->dwState & _tLISTFILEINFO::DETAILS_FILLED, 0u);
  }
  // A rebuild stops the worker before it releases the records.
  list.RebuildList("*.*", dir.path().c_str());
  list.ClearList();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.GetCurrentFolder().IsEmpty());
}

}  // namespace
