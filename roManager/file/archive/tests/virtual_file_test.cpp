// Tests roManager/file/archive/RoVirtualFile.cpp: the open-path syntax (local
// paths, "archive|member", "archive/member", HTTP and HTTPS addresses) and
// members resolved into extracted files, with the warning the user sees.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestEnv.h"
#include "FuzzCorpus.h"
#include "file/archive/RoVirtualFile.h"
#include "ui/uiheadless.h"
#include "win/winprofile.h"

int FuzzOpenPath(const uint8_t* data, size_t size);
int FuzzArchive(const uint8_t* data, size_t size);

namespace archive_test {

// With the Qt tests of this program, whose literals are UTF-8.
void CancelModalWhereShown(const char* objectName);

namespace {

class VirtualFileTest : public ArchiveEnvTest {
 protected:
  void SetUp() override {
    ArchiveEnvTest::SetUp();
    previous_ = brask::ui::Install(&headless_);
    archive_ = Path("parts.zip");
    WriteFile(archive_, brask_test::WriteStoredZip({{"sub/part.zpw", "member data"}, {"top.zpw", "top"}}));
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    ArchiveEnvTest::TearDown();
  }
  struct Parsed {
    int kind;
    std::string first, second;
    int port;
  };
  static Parsed Parse(const std::string& name) {
    CRoVirtualFile file;
    file.SetPath(name.c_str());
    CString first("-"), second("-");
    int port = -7;
    const int kind = file.ParseProtcolString(&first, &second, &port);
    return {kind, first.GetString(), second.GetString(), port};
  }

  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  std::string archive_;
};

TEST_F(VirtualFileTest, NamesAreClassifiedByKind) {
  const std::string folder = Path("src");
  ::mkdir(Path("x:").c_str(), 0700);
  WriteFile(Path("x:/y.zpw"), "local");
  const struct {
    std::string name;
    Parsed expected;
  } cases[] = {
      {archive_ + "|sub/part.zpw", {10, archive_, "sub/part.zpw", -7}},
      {archive_ + "/sub/part.zpw", {10, archive_, "sub/part.zpw", -7}},
      {archive_ + "|a|b/c", {10, archive_, "a|b/c", -7}},
      {archive_, {1, "-", archive_, -7}},
      {folder, {2, "-", folder, -7}},
      {folder + "|x.zpw", {2, folder, folder, -7}},
      {folder + "/d/x.zpw", {1, "-", folder + "/d/x.zpw", -7}},
      {Path("no/such.zip") + "|x.zpw", {-1, "-", "-", -7}},
      {Path("missing.zpw"), {-1, "-", "-", -7}},
      {"http://example.test/a/b.dxf?x=1", {11, "example.test", "/a/b.dxf?x=1", 80}},
      {"https://example.test:8443/f.dxf", {12, "example.test", "/f.dxf", 8443}},
      {"HTTP://user@host", {11, "host", "/", 80}},
      {"ftp://example.test/f.dxf", {-1, "-", "-", -7}},
      // A name with "://" that is no HTTP address is still a local path when it exists.
      {Path("x:") + "//y.zpw", {1, "-", Path("x:") + "//y.zpw", -7}},
      {Path("x:") + "//", {2, "-", Path("x:") + "//", -7}},
      {Path("x:") + "//none.zpw", {-1, "-", "-", -7}},
      {"http://:80/x", {-1, "-", "-", -7}},
      {"http://h:99999/x", {-1, "-", "-", -7}},
      // What the download could not fetch is no address either.
      {"http://example.test/a b.dxf", {-1, "-", "-", -7}},
      {"http://exa mple.test/a.dxf", {-1, "-", "-", -7}},
      {archive_ + "|" + std::string(600, 'x'), {-1, "-", "-", -7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = Parse(c.name);
    EXPECT_EQ(p.kind, c.expected.kind);
    EXPECT_EQ(p.first, c.expected.first);
    EXPECT_EQ(p.second, c.expected.second);
    EXPECT_EQ(p.port, c.expected.port);
    CRoVirtualFile file;
    file.SetPath(c.name.c_str());
    EXPECT_EQ(file.IsVirtualFile(), c.expected.kind > 9 ? 1 : 0);
    EXPECT_EQ(file.IsInternetFile(), c.expected.kind == 11 || c.expected.kind == 12 ? 1 : 0);
  }
}

TEST_F(VirtualFileTest, MembersResolveIntoFilesThatLiveWithTheObject) {
  CRoVirtualFile* file = CRoVirtualFile::Create();
  ASSERT_NE(file, nullptr);
  file->SetPath((archive_ + "|sub/part.zpw").c_str());
  ASSERT_EQ(file->DoDownload(), 0);
  ASSERT_EQ(file->GetResultFileCount(), 1);
  const std::string first = file->GetResultFilePath(0);
  EXPECT_EQ(ReadFile(first), "member data");
  EXPECT_EQ(file->GetResultFilePath(-1), nullptr);
  EXPECT_EQ(file->GetResultFilePath(1), nullptr);
  // A second resolution removes the first one's files.
  file->SetPath((archive_ + "/top.zpw").c_str());
  ASSERT_EQ(file->DoDownload(), 0);
  const std::string second = file->GetResultFilePath(0);
  EXPECT_EQ(ReadFile(second), "top");
  EXPECT_FALSE(IsFile(first));
  delete file;
  EXPECT_FALSE(IsFile(second));
  EXPECT_TRUE(headless_.Boxes().empty());
}

TEST_F(VirtualFileTest, FailuresWarnOnlyWithTheUserInterfaceFlag) {
  CRoVirtualFile file;
  file.SetPath((archive_ + "|none.zpw").c_str());
  EXPECT_EQ(file.DoDownload(), CRoArchive::kMemberNotFound);
  EXPECT_EQ(file.GetResultFileCount(), 0);
  EXPECT_TRUE(headless_.Boxes().empty());
  EXPECT_EQ(file.SetUIEnable(1), 0);
  EXPECT_EQ(file.DoDownload(), CRoArchive::kMemberNotFound);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(headless_.Boxes()[0].text, archive_ + "|none.zpw\n書庫ファイルの展開に失敗しました。");
  // A plain path is not resolved.
  file.SetPath(archive_.c_str());
  EXPECT_EQ(file.DoDownload(), -1);
  EXPECT_EQ(headless_.Boxes().back().text, archive_ + "\n仮想ファイルのダウンロードに失敗しました。");
  // A protected member: the password dialog is cancelled (by itself without a
  // window system), so the password stays missing.
  brask_test::ArcMember secret{"s.zpw", "x"};
  secret.encrypted = true;
  WriteFile(Path("secret.zip"), brask_test::WriteStoredZip({secret}));
  file.SetPath((Path("secret.zip") + "|s.zpw").c_str());
  CancelModalWhereShown("IDD_ARC_PASSWORD");
  EXPECT_EQ(file.DoDownload(), CRoArchive::kPasswordProtected);
  const std::string& text = headless_.Boxes().back().text;
  EXPECT_EQ(text.substr(text.size() - std::string("[パスワードプロテクトされています]").size()),
            "[パスワードプロテクトされています]");
  // An encrypted RAR member cannot be read at all; the code tells, the
  // warning names only the password-protected case.
  WriteFile(Path("secret.rar"), brask_test::WriteStoredRar4({secret}));
  file.SetPath((Path("secret.rar") + "|s.zpw").c_str());
  EXPECT_EQ(file.DoDownload(), CRoArchive::kCannotDecrypt);
  EXPECT_EQ(headless_.Boxes().back().text, Path("secret.rar") + "|s.zpw\n書庫ファイルの展開に失敗しました。");
  // A member beyond the limits, and no room for it: the archive's code comes back.
  WriteFile(Path("big.zip"), brask_test::WriteStoredZip({{"big.zpw", std::string(4096, 'b')}}));
  file.SetPath((Path("big.zip") + "|big.zpw").c_str());
  for (const int limit : {0, 1}) {
    const roarc::Limits saved = roarc::ProcessLimits();
    if (limit == 0)
      roarc::ProcessLimits().maxMemberSize = 1024;
    else
      roarc::ProcessLimits().spareSpace = UINT64_MAX / 2;
    EXPECT_EQ(file.DoDownload(), limit == 0 ? CRoArchive::kTooLarge : CRoArchive::kNoDiskSpace);
    roarc::ProcessLimits() = saved;
    EXPECT_EQ(headless_.Boxes().back().text, Path("big.zip") + "|big.zpw\n書庫ファイルの展開に失敗しました。");
    EXPECT_EQ(file.GetResultFileCount(), 0);
  }
}

TEST_F(VirtualFileTest, ASevenZipWithEncryptedHeadersDoesNotOpenAndAsksForNoPassword) {
  REQUIRE_TOOL("7zz");
  ASSERT_TRUE(RunIn(Path("src"), "7zz a -bd -pgeheim -mhe=on ../hidden.7z d/x.zpw"));
  CRoVirtualFile file;
  EXPECT_EQ(file.SetUIEnable(1), 0);
  file.SetPath((Path("hidden.7z") + "|d/x.zpw").c_str());
  EXPECT_EQ(file.DoDownload(), -1);
  EXPECT_EQ(file.GetResultFileCount(), 0);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(headless_.Boxes()[0].text, Path("hidden.7z") + "|d/x.zpw\n書庫ファイルの展開に失敗しました。");
  EXPECT_FALSE(IsFile(Tmp() + "/d/x.zpw"));
}

class NotVirtual : public CObject {
  DECLARE_DYNCREATE(NotVirtual)
};
IMPLEMENT_DYNCREATE(NotVirtual, CObject)

class MyVirtualFile : public CRoVirtualFile {
  DECLARE_DYNCREATE(MyVirtualFile)
};
IMPLEMENT_DYNCREATE(MyVirtualFile, CRoVirtualFile)

TEST_F(VirtualFileTest, CreateMakesTheStoredClassOnlyWhenItIsAVirtualFile) {
  EXPECT_EQ(CRoVirtualFile::SetRuntimeClass(RUNTIME_CLASS(MyVirtualFile)), 1);
  CRoVirtualFile* mine = CRoVirtualFile::Create();
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->IsKindOf(RUNTIME_CLASS(MyVirtualFile)));
  delete mine;
  CRoVirtualFile::SetRuntimeClass(RUNTIME_CLASS(NotVirtual));
  EXPECT_EQ(CRoVirtualFile::Create(), nullptr);
  CRoVirtualFile::SetRuntimeClass(nullptr);
  CRoVirtualFile* plain = CRoVirtualFile::Create();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetRuntimeClass(), RUNTIME_CLASS(CRoVirtualFile));
  delete plain;
}

// The fuzz targets' seeds: archives of every kind, hostile ones, and names.
TEST_F(VirtualFileTest, FuzzSeedsAndCorporaGoThroughTheTargets) {
  using brask_test::BytesOf;
  const std::vector<brask_test::ArcMember> members = {{"d/x.zpw", "drawing"}, {"../up.txt", "x"}};
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "stored.zip",
                       BytesOf(brask_test::WriteStoredZip(members)));
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "level0.lzh",
                       BytesOf(brask_test::WriteStoredLzh(members, 0)));
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "level2.lzh",
                       BytesOf(brask_test::WriteStoredLzh(members, 2)));
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "stored4.rar",
                       BytesOf(brask_test::WriteStoredRar4(members)));
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "stored5.rar",
                       BytesOf(brask_test::WriteStoredRar5(members)));
  brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "lh5.lzh",
                       brask_test::ReadFileBytes(ARCHIVE_FIXTURE_DIR "/lh5_two_members.lzh"));
  if (HaveTool("7zz") && RunIn(Path("src"), "7zz a -bd ../s.7z d"))
    brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "small.7z",
                         brask_test::ReadFileBytes(Path("s.7z")));
  if (HaveTool("gcab") && RunIn(Path("src"), "gcab -cz ../s.cab d/x.zpw"))
    brask_test::FeedSeed(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", "small.cab",
                         brask_test::ReadFileBytes(Path("s.cab")));
  for (const char* name : {"/tmp|x", "a/b/c", "http://h:1/x?y", "https://[::1]:8443/f", "ftp://x/y", "||//"})
    brask_test::FeedSeed(FuzzOpenPath, "roManager/file/archive/fuzz/corpus-openpath",
                         std::string("name-") + std::to_string(std::hash<std::string>()(name) % 100000), BytesOf(name));
  brask_test::ReplayCorpus(FuzzArchive, "roManager/file/archive/fuzz/corpus-archive", 6);
  brask_test::ReplayCorpus(FuzzOpenPath, "roManager/file/archive/fuzz/corpus-openpath", 6);
}

}  // namespace
}  // namespace archive_test
