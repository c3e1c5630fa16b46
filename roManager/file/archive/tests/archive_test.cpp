// Tests roManager/file/archive/RoArchive.cpp, RoArcEngine.cpp and RoZipExpand.cpp:
// archives made by the archivers and by the test's own writers, listed and
// extracted by kind; passwords; code page 932 names; hostile archives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ArchiveTestEnv.h"
#include "PipeWait.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoZipExpand.h"
#include "win/codepage.h"
#include "ui/uiprogress.h"
#include "win/winprofile.h"

namespace archive_test {
namespace {

using brask_test::ArcMember;

// Member names of an open archive, in order.
std::vector<std::string> Names(CRoArchive& a, const char* pattern = "*.*") {
  std::vector<std::string> names;
  CRoArchive::_tagINDIVIDUALINFO info;
  for (int r = a.FindFile(pattern, &info); r == 0; r = a.FindNextFileA(&info)) names.push_back(info.szFileName);
  return names;
}

// Every regular file below the folder, relative.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> out;
  const std::string cmd = "cd '" + folder + "' && find . -type f -o -type l | sort";
  FILE* p = ::popen(cmd.c_str(), "r");
  char line[1024];
  while (p && std::fgets(line, sizeof line, p)) {
    std::string s = line;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  if (p) ::pclose(p);
  return out;
}

// An archive object whose password dialog answers from a list (empty: cancel).
class ScriptedArchive : public CRoArchive {
 public:
  std::vector<std::string> answers;
  int asked = 0;
  int remember = -1;  // the check box as the user leaves it; -1 unchanged

 protected:
  int DlgPassword(HWND) override {
    ++asked;
    if (answers.empty()) return 0;
    m_strPassword = answers.front().c_str();
    answers.erase(answers.begin());
    if (remember >= 0) m_bRememberPassword = remember;
    return 1;
  }
};

class ArchiveTest : public ArchiveEnvTest {
 protected:
  // Makes the archive with the tool's command in src/; its path.
  std::string Make(const char* name, const std::string& command) {
    const std::string path = Path(name);
    EXPECT_TRUE(RunIn(Path("src"), command)) << command;
    return path;
  }
  std::string Write(const char* name, const std::string& bytes) {
    WriteFile(Path(name), bytes);
    return Path(name);
  }
  void ExpectMemberExtracts(const std::string& archive, int kind) {
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Tmp().c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, archive.c_str(), 0), 1) << archive;
    EXPECT_EQ(a.IsOpened(), kind);
    const std::vector<std::string> names = Names(a);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), "d/x.zpw"), names.end());
    EXPECT_EQ(Names(a, "*.ZPW"), std::vector<std::string>{"d/x.zpw"});
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 99), 0);
    ASSERT_EQ(results.GetSize(), 1);
    EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
    const std::string work = a.GetExtractFolder(0);
    EXPECT_EQ(std::string(results[0].GetString()), work + "d/x.zpw");
    EXPECT_EQ(work.rfind(Tmp() + "/Arch-", 0), 0u) << work;
    ASSERT_NE(a.QueryTempFilePath("d/x.zpw"), nullptr);
    EXPECT_STREQ(a.QueryTempFilePath("d\\x.zpw"), results[0].GetString());
    // Everything, with an empty list.
    CStringArray none;
    ASSERT_EQ(a.ExtractFile(none, &results, 99), 0);
    EXPECT_EQ(results.GetSize(), 2);
    EXPECT_EQ(a.ExtractFile("no/such.zpw", &results, 99), CRoArchive::kMemberNotFound);
  }
};

TEST_F(ArchiveTest, EachKindMadeByItsArchiverListsAndExtracts) {
  struct Case {
    const char* tool;
    const char* name;
    const char* command;
    int kind;
  } const cases[] = {
      {"zip", "a.zip", "zip -qr ../a.zip d readme.txt", 2},
      {"zip", "stored.zip", "zip -qr0 ../stored.zip d readme.txt", 2},
      {"7zz", "a.7z", "7zz a -bd ../a.7z d readme.txt", 3},
      {"gcab", "a.cab", "gcab -cz ../a.cab d/x.zpw readme.txt", 4},
      // The archiver is a Java program: its machine would leave a folder of figures in /tmp.
      {"lha", "a.lzh", "JAVA_TOOL_OPTIONS=-XX:-UsePerfData lha -aq ../a.lzh d/x.zpw readme.txt", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!ToolFor(c.tool, c.name)) continue;
    const std::string path = Make(c.name, c.command);
    EXPECT_EQ(CRoArchive::CheckArchiveType(path.c_str()), c.kind);
    ExpectMemberExtracts(path, c.kind);
  }
}

TEST_F(ArchiveTest, WrittenLzhLevelsRarAndTheLh5FixtureExtract) {
  const std::vector<ArcMember> members = {{"d/x.zpw", Drawing()}, {"readme.txt", "plain text member\n"}};
  ExpectMemberExtracts(Write("l0.lzh", brask_test::WriteStoredLzh(members, 0)), 1);
  ExpectMemberExtracts(Write("l1.lzh", brask_test::WriteStoredLzh(members, 1)), 1);
  ExpectMemberExtracts(Write("l2.lzh", brask_test::WriteStoredLzh(members, 2)), 1);
  ExpectMemberExtracts(Write("a4.rar", brask_test::WriteStoredRar4(members)), 5);
  ExpectMemberExtracts(Write("a5.rar", brask_test::WriteStoredRar5(members)), 5);

  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(a.OpenArchive(nullptr, ARCHIVE_FIXTURE_DIR "/lh5_two_members.lzh", 0), 1);
  CStringArray results;
  ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 0), 0);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "Brask lh5 member\n";
  EXPECT_EQ(ReadFile(results[0].GetString()), expected);
}

TEST_F(ArchiveTest, Cp932NamesCommentsPrefixedDataAndDataDescriptors) {
  // "図面/部品.zpw" in code page 932 unmarked, and in UTF-8 marked.
  const std::string cp932 = "図面/部品.zpw";
  std::vector<ArcMember> members = {{cp932, "one"}, {brask::Cp932ToUtf8("表示.txt"), "two"}};
  members[1].utf8 = true;
  ArcMember described{"desc.txt", "described"};
  described.dataDescriptor = true;
  members.push_back(described);
  brask_test::ZipOptions opt;
  opt.prefix = std::string(5000, 'S');
  opt.comment = "an archive comment";
  const std::string prefixed = Write("cp932.zip", brask_test::WriteStoredZip(members, opt));
  opt.prefix.clear();
  const std::string plain = Write("cp932-plain.zip", brask_test::WriteStoredZip(members, opt));
  // Through the library, then through the ZIP reader (which is chosen only by
  // the "PK" at the start: data in front needs a library).
  for (int mask : {0x3E, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, mask ? prefixed.c_str() : plain.c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), mask ? 2 : 6);
    EXPECT_EQ(Names(a), (std::vector<std::string>{cp932, "表示.txt", "desc.txt"}));
    CStringArray results;
    ASSERT_EQ(a.ExtractFile(cp932.c_str(), &results, 0), 0);
    EXPECT_EQ(ReadFile(brask::Cp932ToUtf8(results[0].GetString())), "one");
    EXPECT_TRUE(IsFile(Path("tmp")) == false);
    ASSERT_EQ(a.ExtractFile("表示.txt", &results, 0), 0);
    EXPECT_EQ(ReadFile(brask::Cp932ToUtf8(results[0].GetString())), "two");
    ASSERT_EQ(a.ExtractFile("DESC.TXT", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), "described");
  }
  CRoArchive::SetLibraryMask(0x3E);
  // Unmarked names in LHA and RAR 4 as well; RAR 5 names are UTF-8.
  const std::vector<ArcMember> cp932Members = {{cp932, "one"}};
  const std::vector<ArcMember> utf8Members = {{brask::Cp932ToUtf8(cp932), "one"}};
  for (const auto& [name, bytes] :
       {std::pair<const char*, std::string>{"n0.lzh", brask_test::WriteStoredLzh(cp932Members, 0)},
        {"n2.lzh", brask_test::WriteStoredLzh(cp932Members, 2)},
        {"n4.rar", brask_test::WriteStoredRar4(cp932Members)},
        {"n5.rar", brask_test::WriteStoredRar5(utf8Members)},
        {"u.zip", brask_test::WriteStoredZip(utf8Members)}}) {
    SCOPED_TRACE(name);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, Write(name, bytes).c_str(), 0), 1);
    EXPECT_EQ(Names(a), std::vector<std::string>{cp932});
    CStringArray results;
    ASSERT_EQ(a.ExtractFile(cp932.c_str(), &results, 0), 0);
    EXPECT_EQ(ReadFile(brask::Cp932ToUtf8(results[0].GetString())), "one");
  }
}

TEST_F(ArchiveTest, SevenZipNamesInUnicodeComeOutInCp932) {
  REQUIRE_TOOL("7zz");
  WriteFile(Path("src/" + brask::Cp932ToUtf8("部品.zpw")), "part");
  const std::string path = Make("jp.7z", "7zz a -bd ../jp.7z " + brask::Cp932ToUtf8("部品.zpw"));
  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
  EXPECT_EQ(Names(a), std::vector<std::string>{"部品.zpw"});
  CStringArray results;
  ASSERT_EQ(a.ExtractFile("部品.zpw", &results, 0), 0);
  EXPECT_EQ(ReadFile(brask::Cp932ToUtf8(results[0].GetString())), "part");
}

// A pipe named like an archive is no archive: every reader refuses it at once.
TEST_F(ArchiveTest, PipeNamedLikeAnArchiveIsRefusedWithoutWaiting) {
  for (const char* name : {"pipe.zip", "pipe.cab", "pipe.7z"}) {
    SCOPED_TRACE(name);
    const std::string fifo = Path(name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] { EXPECT_LE(CRoArchive::CheckArchiveType(fifo.c_str()), 0); }));
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] {
      CRoArchive a;
      EXPECT_EQ(a.OpenArchive(nullptr, fifo.c_str(), 0), 0);
    }));
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] { EXPECT_NE(CRoZipExpand().Open(fifo.c_str()), 0); }));
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] { EXPECT_NE(CRoCabExpand().Open(fifo.c_str()), 0); }));
  }
}

TEST_F(ArchiveTest, KindsCanHandleAndTheReadersWhenLibrariesAreAbsent) {
  EXPECT_EQ(CRoArchive::CheckArchiveType(nullptr), -1);
  EXPECT_EQ(CRoArchive::CheckArchiveType(Path("missing").c_str()), 0);
  WriteFile(Path("empty.zip"), "");
  EXPECT_EQ(CRoArchive::CheckArchiveType(Path("empty.zip").c_str()), -1);
  WriteFile(Path("text.zip"), "not an archive");
  EXPECT_EQ(CRoArchive::CheckArchiveType(Path("text.zip").c_str()), 0);
  EXPECT_EQ(CRoArchive::CheckArchiveType(Path("src").c_str()), 0);  // a folder cannot be opened as a file
  // Data in front of the archive: only a library present is asked.
  brask_test::ZipOptions front;
  front.prefix = std::string(300, 'S');
  const std::string sfx = Write("sfx.zip", brask_test::WriteStoredZip({{"a.txt", "a"}}, front));
  EXPECT_EQ(CRoArchive::CheckArchiveType(sfx.c_str()), 2);
  CRoArchive::SetLibraryMask(0);
  EXPECT_EQ(CRoArchive::CheckArchiveType(sfx.c_str()), 0);
  EXPECT_EQ(CRoArchive().OpenArchive(nullptr, sfx.c_str(), 0), 0);
  CRoArchive::SetLibraryMask(-1);
  CRoArchive plain;
  EXPECT_EQ(plain.OpenArchive(nullptr, Path("text.zip").c_str(), 0), 0);
  EXPECT_EQ(plain.IsOpened(), 0);
  CStringArray results;
  EXPECT_EQ(plain.ExtractFile("x", &results, 0), -1);
  EXPECT_EQ(plain.FindFile("*.*", nullptr), -9);

  EXPECT_STREQ(CRoArchive::CanHandle(), ".lzh;.zip;.7z;.cab;.rar");
  EXPECT_NE(CRoArchive::CanHandle("A.ZIP"), nullptr);
  EXPECT_EQ(CRoArchive::CanHandle("a.zpw"), nullptr);
  EXPECT_EQ(CRoArchive::CanHandle("noext"), nullptr);
  const std::string zip = Write("k.zip", brask_test::WriteStoredZip({{"a.txt", "a"}}));
  CRoArchive::SetLibraryMask(1 << 3);
  {
    CRoArchive a;
    ASSERT_EQ(a.OpenArchive(nullptr, zip.c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), 3);  // the 7z library reads ZIP as well
    EXPECT_EQ(a.ExtractFile("a.txt", &results, 0), 0);
  }
  CRoArchive::SetLibraryMask(0);
  EXPECT_STREQ(CRoArchive::CanHandle(), ".zip;.cab");
  EXPECT_EQ(CRoArchive::CanHandle("a.zip"), reinterpret_cast<HMODULE>(1));
  EXPECT_EQ(CRoArchive::CanHandle("a.7z"), nullptr);
  if (ToolFor("gcab", "r.cab")) {
    const std::string cab = Make("r.cab", "gcab -c ../r.cab d/x.zpw");
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, cab.c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), 7);
    EXPECT_EQ(a.ExtractFile("D/X.ZPW", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
    // Over a longer file already there: exactly the member's bytes.
    CRoCabExpand reader;
    ASSERT_EQ(reader.Open(cab.c_str()), 0);
    WriteFile(Path("over.bin"), Drawing() + Drawing());
    EXPECT_EQ(reader.Extract(0, Path("over.bin").c_str()), 0);
    EXPECT_EQ(ReadFile(Path("over.bin")), Drawing());
    EXPECT_EQ(reader.Extract(0, (Path("src") + "/").c_str()), 0);  // a folder gets the base name
    EXPECT_TRUE(IsFile(Path("src/x.zpw")));
    EXPECT_EQ(reader.Extract(5, Path("x").c_str()), -1);
    EXPECT_EQ(reader.Open(zip.c_str()), -3);
  }
  CRoArchive::SetLibraryMask(0x3E);
}

// Members whose names differ by case are two members: a request that names
// one exactly extracts that one alone, with libarchive and with the own ZIP
// reader; a request in other case still finds a member named so.
TEST_F(ArchiveTest, MembersThatDifferByCaseAreTwoMembers) {
  const std::string zip =
      Write("case.zip", brask_test::WriteStoredZip({{"d/x.zpw", "lower"}, {"d/X.zpw", "upper"}, {"y.txt", "why"}}));
  for (int mask : {0x3E, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Tmp().c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, zip.c_str(), 0), 1);
    for (const char* name : {"d/X.zpw", "d/x.zpw"}) {
      CStringArray results;
      ASSERT_EQ(a.ExtractFile(name, &results, 0), 0) << name;
      ASSERT_EQ(results.GetSize(), 1) << name;
      EXPECT_EQ(ReadFile(results[0].GetString()), std::string(name) == "d/X.zpw" ? "upper" : "lower");
    }
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("Y.TXT", &results, 0), 0);
    ASSERT_EQ(results.GetSize(), 1);
    EXPECT_EQ(ReadFile(results[0].GetString()), "why");
  }
  CRoArchive::SetLibraryMask(-1);
}

TEST_F(ArchiveTest, ZipReaderCodes) {
  CRoZipExpand zip;
  EXPECT_EQ(zip.Open(nullptr), -1);
  EXPECT_EQ(zip.Open(Path("missing.zip").c_str()), -1);
  EXPECT_EQ(zip.Open(Write("text.zip", std::string(100, 'x')).c_str()), -10);
  EXPECT_EQ(zip.Open(Write("none.zip", brask_test::WriteStoredZip({})).c_str()), -12);
  ASSERT_EQ(zip.Open(Write("ok.zip", brask_test::WriteStoredZip({{"a/b.txt", "bee"}})).c_str()), 0);
  EXPECT_EQ(zip.GetCount(), 1);
  EXPECT_EQ(zip.Extract(1, Path("x").c_str()), -1);
  EXPECT_EQ(zip.Extract(0, nullptr), -1);
  EXPECT_EQ(zip.Extract(0, Path("src").c_str()), 0);
  EXPECT_EQ(ReadFile(Path("src/b.txt")), "bee");
}

TEST_F(ArchiveTest, PasswordsRightWrongAndRemembered) {
  REQUIRE_TOOL("zip");
  const std::string path = Make("secret.zip", "zip -q -P geheim ../secret.zip d/x.zpw");
  {  // No password and the dialog cancelled.
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(a.IsPasswordProtected(), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), CRoArchive::kPasswordProtected);
    EXPECT_EQ(a.asked, 1);
    EXPECT_EQ(results.GetSize(), 0);
    EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
  }
  {  // A set wrong password runs twice before the dialog asks; the limit of tries holds.
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    a.SetPassword("falsch");
    a.answers = {"geheim"};
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 2), CRoArchive::kPasswordProtected);
    EXPECT_EQ(a.asked, 0);
    ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 99), 0);
    EXPECT_EQ(a.asked, 1);
    EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
  }
  {  // Wrong from the dialog, then right: each further try asks.
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    a.answers = {"falsch", "auch falsch", "geheim"};
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 99), 0);
    EXPECT_EQ(a.asked, 3);
  }
  {  // With remembering on and nothing remembered, a password set before the first open is dropped.
    WriteProfileStringA("Archive", "SavePassword", "1");
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    a.SetPassword("geheim");
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), CRoArchive::kPasswordProtected);
    EXPECT_EQ(a.asked, 1);
    WriteProfileStringA("Archive", "SavePassword", "0");
  }
  {  // Remembered: the password that worked is kept in a file for the user alone.
    WriteProfileStringA("Archive", "SavePassword", "1");
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    a.answers = {"geheim"};
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 99), 0);
    struct stat st = {};
    ASSERT_EQ(::stat(Path("reg/ArchivePassword").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(Path("reg/ArchivePassword")), "geheim");
    EXPECT_EQ(std::string(roReadArchivePassword().GetString()), "geheim");
  }
  {  // The next object uses it without asking.
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), 0);
    EXPECT_EQ(a.asked, 0);
  }
}

// An encrypted RAR member cannot be read here at all; an encrypted 7z member
// is extracted by the 7-Zip program with the password from the password
// rounds, and without that program it cannot be read either.
TEST_F(ArchiveTest, EncryptedSevenZipOpensWithItsPasswordAndRarCannot) {
  ArcMember secret{"x.zpw", "not really encrypted"};
  secret.encrypted = true;
  {
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    a.SetPassword("geheim");
    ASSERT_EQ(a.OpenArchive(nullptr, Write("enc.rar", brask_test::WriteStoredRar4({secret})).c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("x.zpw", &results, 99), CRoArchive::kCannotDecrypt);
    EXPECT_EQ(a.asked, 0);
    EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
  }
  REQUIRE_TOOL("7zz");
  // (Encrypted headers: see archive_limits_test.cpp.)
  const std::string path = Make("enc.7z", "7zz a -bd -pgeheim ../enc.7z d/x.zpw");
  const struct {
    const char* label;
    const char* given;  // the password set before, "" none
    std::vector<std::string> answers;
    bool program;
    int code;
    int asked;
  } cases[] = {
      {"the right password", "geheim", {}, true, 0, 0},
      {"asked: wrong, then right", "", {"falsch", "geheim"}, true, 0, 2},
      {"asked, then cancelled", "", {}, true, CRoArchive::kPasswordProtected, 1},
      {"without the program", "geheim", {}, false, CRoArchive::kCannotDecrypt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedArchive a;
    a.SetExtractFolder(Tmp().c_str());
    if (*c.given != 0) a.SetPassword(c.given);
    a.answers = c.answers;
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    {
      brask_test::ScopedEnv env;
      if (!c.program) env.Set("PATH", Path("nothing").c_str());
      EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), c.code);
    }
    EXPECT_EQ(a.asked, c.asked);
    if (c.code == 0) {
      ASSERT_EQ(results.GetSize(), 1);
      EXPECT_EQ(std::string(results[0].GetString()), std::string(a.GetExtractFolder(0)) + "d/x.zpw");
      EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
      EXPECT_EQ(FilesBelow(a.GetExtractFolder(0)).size(), 1u) << "nothing else is left in the folder";
    } else {
      EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
    }
  }
  // What the program writes is held to the same limits.
  roarc::ProcessLimits().maxMemberSize = 4;
  ScriptedArchive a;
  a.SetExtractFolder(Tmp().c_str());
  a.SetPassword("geheim");
  ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
  CStringArray results;
  EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), CRoArchive::kTooLarge);
  EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
}

TEST_F(ArchiveTest, HostileArchivesWriteNothingOutsideThePrivateFolder) {
  roarc::ProcessLimits().maxMemberSize = 1 << 20;
  ArcMember badCrc{"crc.txt", "some data"};
  badCrc.badCrc = true;
  std::string truncated = brask_test::WriteStoredZip({{"a.txt", std::string(5000, 'a')}});
  truncated.resize(3000);
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"abs.zip", brask_test::WriteStoredZip({{Path("abs.txt"), "x"}}), roarc::kErrUnsafeName},
      {"drive.zip", brask_test::WriteStoredZip({{"C:/win.txt", "x"}}), roarc::kErrUnsafeName},
      {"crc.zip", brask_test::WriteStoredZip({badCrc}), roarc::kErrCrc},
      {"bomb.zip", brask_test::WriteStoredZip({{"big.bin", std::string(2 << 20, '\0')}}), roarc::kErrTooLarge},
      {"cut.zip", truncated, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    if (a.OpenArchive(nullptr, path.c_str(), 0) == 0) {
      EXPECT_EQ(c.code, -2) << "the archive did not open";
      continue;
    }
    CStringArray results;
    const int code = a.ExtractFile(static_cast<const char*>(nullptr), &results, 0);
    if (c.code == -2)
      EXPECT_GE(code, 0x8000);
    else
      EXPECT_EQ(code, c.code);
    EXPECT_EQ(results.GetSize(), 0);
    EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
  }
  if (ToolFor("zip", "link.zip")) {  // a link entry
    ASSERT_EQ(::symlink("/etc/passwd", Path("src/link").c_str()), 0);
    const std::string path = Make("link.zip", "zip -qy ../link.zip link");
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("link", &results, 0), roarc::kErrUnsafeName);
    EXPECT_TRUE(FilesBelow(a.GetExtractFolder(0)).empty());
  }
  // A name that climbs out lands by its remaining name inside the working folder.
  const struct {
    const char* archive;
    std::string bytes;
    const char* landed;
  } climbing[] = {
      {"up.zip", brask_test::WriteStoredZip({{"../../up.txt", "x"}}), "up.txt"},
      {"back.zip", brask_test::WriteStoredZip({{"..\\..\\back.txt", "x"}}), "back.txt"},
      {"mid.zip", brask_test::WriteStoredZip({{"a/../../b/mid.txt", "x"}}), "b/mid.txt"},
      {"up.lzh", brask_test::WriteStoredLzh({{"../up.txt", "x"}}, 2), "up.txt"},
      {"up.rar", brask_test::WriteStoredRar5({{"../up.txt", "x"}}), "up.txt"},
  };
  for (const auto& c : climbing) {
    for (const int mask : {0x3E, 0}) {  // through the libraries and through the system's ZIP reader
      SCOPED_TRACE(std::string(c.archive) + " " + std::to_string(mask));
      CRoArchive::SetLibraryMask(mask);
      CRoArchive a;
      a.SetExtractFolder(Tmp().c_str());
      if (a.OpenArchive(nullptr, Write(c.archive, c.bytes).c_str(), 0) == 0) {
        EXPECT_EQ(mask, 0) << "only the ZIP reader stands in for a missing library";
        continue;
      }
      CStringArray results;
      ASSERT_EQ(a.ExtractFile(static_cast<const char*>(nullptr), &results, 0), 0);
      ASSERT_EQ(results.GetSize(), 1);
      EXPECT_EQ(std::string(results[0].GetString()), std::string(a.GetExtractFolder(0)) + c.landed);
      EXPECT_EQ(ReadFile(results[0].GetString()), "x");
      a.RemoveTemporaryFiles(1);
    }
  }
  CRoArchive::SetLibraryMask(0x3E);
  // Nothing landed beside the archives or in the extraction folder itself.
  for (const char* name : {"up.txt", "back.txt", "abs.txt", "tmp/up.txt", "win.txt"}) EXPECT_FALSE(IsFile(Path(name)));
  EXPECT_FALSE(IsFile(brask_test::TempRoot() + "/up.txt"));
}

TEST_F(ArchiveTest, EachObjectKeepsAPrivateFolderAndRemovesOnlyItsOwnFiles) {
  const std::string path = Write("p.zip", brask_test::WriteStoredZip({{"sub/a.zpw", "a"}, {"b.zpw", "b"}}));
  auto a = std::make_unique<CRoArchive>();
  CRoArchive b;
  EXPECT_EQ(CRoArchive::GetActiveObject(), &b);
  for (CRoArchive* x : {a.get(), &b}) {
    x->SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(x->OpenArchive(nullptr, path.c_str(), 0), 1);
  }
  CStringArray ra, rb;
  ASSERT_EQ(a->ExtractFile("sub/a.zpw", &ra, 0), 0);
  ASSERT_EQ(b.ExtractFile("sub/a.zpw", &rb, 0), 0);
  EXPECT_NE(std::string(a->GetExtractFolder(0)), std::string(b.GetExtractFolder(0)));
  struct stat st = {};
  ASSERT_EQ(::stat(a->GetExtractFolder(0), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string aFolder = a->GetExtractFolder(0);
  a.reset();
  EXPECT_FALSE(IsFile(ra[0].GetString()));
  EXPECT_NE(::stat(aFolder.c_str(), &st), 0);
  EXPECT_TRUE(IsFile(rb[0].GetString()));
  // Listed files go with 0, other files stay.
  const std::string other = std::string(b.GetExtractFolder(0)) + "other.txt";
  WriteFile(other, "keep");
  EXPECT_EQ(b.RemoveTemporaryFiles(0), 0);
  EXPECT_FALSE(IsFile(rb[0].GetString()));
  EXPECT_TRUE(IsFile(other));
  EXPECT_EQ(b.QueryTempFilePath("sub/a.zpw"), nullptr);
  EXPECT_EQ(b.RemoveTemporaryFiles(1), 0);
  EXPECT_FALSE(IsFile(other));
  EXPECT_EQ(b.RemoveTemporaryFiles(1), -1);
  EXPECT_EQ(b.SetExtractFolder(Path("missing").c_str()), 0);
}

TEST_F(ArchiveTest, FindPatternsKnowOnlyStarAndQuestionMark) {
  const std::string path =
      Write("w.zip", brask_test::WriteStoredZip({{"d/a[1].dxf", "a"}, {"a1.dxf", "1"}, {"b.zpw", "b"}}));
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), mask == 0 ? 6 : 2);
    EXPECT_EQ(Names(a, "A[1].DXF"), std::vector<std::string>{"d/a[1].dxf"});
    EXPECT_EQ(Names(a, "a?.dxf"), std::vector<std::string>{"a1.dxf"});
    EXPECT_EQ(Names(a, "*[1]*"), std::vector<std::string>{"d/a[1].dxf"});
  }
  CRoArchive::SetLibraryMask(-1);
}

// A pattern's double-byte letters keep their trail bytes: "ア" (0x83 0x41)
// finds アイ.dxf, never ヂイ.dxf (0x83 0x61), in a find and in a library's
// extraction.
TEST_F(ArchiveTest, FindPatternsKeepTheTrailBytesOfJapaneseLetters) {
  const std::string path = Write("j.zip", brask_test::WriteStoredZip({{"アイ.dxf", "a"}, {"ヂイ.dxf", "d"}}));
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(Names(a, "ア*.DXF"), std::vector<std::string>{"アイ.dxf"});
    // The system's readers take members by name only.
    if (mask == 0) continue;
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("ア*.dxf", &results, 0), 0);
    ASSERT_EQ(results.GetSize(), 1);
    EXPECT_EQ(ReadFile(brask::Cp932ToUtf8(results[0].GetString())), "a");
  }
  // Asked by name in other case, only a name that differs in single-byte
  // letters is the same member.
  const std::string other = Write("k.zip", brask_test::WriteStoredZip({{"ヂイ.DXF", "d"}}));
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, other.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("アイ.dxf", &results, 0), CRoArchive::kMemberNotFound);
    EXPECT_EQ(results.GetSize(), 0);
    ASSERT_EQ(a.ExtractFile("ヂイ.dxf", &results, 0), 0);
    EXPECT_EQ(results.GetSize(), 1);
  }
  CRoArchive::SetLibraryMask(-1);
}

TEST_F(ArchiveTest, AnotherExtractionFolderKeepsWhatWasExtractedUntilAllIsRemoved) {
  const std::string path = Write("f.zip", brask_test::WriteStoredZip({{"sub/a.zpw", "a"}, {"b.zpw", "b"}}));
  ::mkdir(Path("other").c_str(), 0700);
  std::string first, second;
  {
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Tmp().c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("sub/a.zpw", &results, 0), 0);
    first = results[0].GetString();
    ASSERT_EQ(a.SetExtractFolder(Path("other").c_str()), 1);
    EXPECT_EQ(std::string(a.GetExtractFolder(1)), Path("other") + "/");
    EXPECT_EQ(ReadFile(first), "a");
    ASSERT_EQ(a.ExtractFile("b.zpw", &results, 0), 0);
    second = results[0].GetString();
    EXPECT_EQ(second.rfind(Path("other") + "/Arch-", 0), 0u) << second;
    EXPECT_TRUE(IsFile(first));
  }
  EXPECT_FALSE(IsFile(first));
  EXPECT_FALSE(IsFile(second));
  EXPECT_TRUE(FilesBelow(Tmp()).empty());
  EXPECT_TRUE(FilesBelow(Path("other")).empty());
}

TEST_F(ArchiveTest, QueryTempFilePathAnswersNothingOnceTheWorkingFolderIsGone) {
  const std::string path = Write("q.zip", brask_test::WriteStoredZip({{"sub/a.zpw", "a"}}));
  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
  CStringArray results;
  ASSERT_EQ(a.ExtractFile("sub/a.zpw", &results, 0), 0);
  EXPECT_STREQ(a.QueryTempFilePath("sub/a.zpw"), results[0].GetString());
  ASSERT_TRUE(RunIn(Tmp(), std::string("rm -rf '") + a.GetExtractFolder(0) + "'"));
  EXPECT_EQ(a.QueryTempFilePath("sub/a.zpw"), nullptr);
}

// The transfer window's caption and stop button are string-table texts.
TEST(TransferWindow, CaptionAndStopButtonComeFromTheStringTable) {
  EXPECT_EQ(std::string(roManagerString(17026).GetString()), "ダウンロード中");
  EXPECT_EQ(std::string(roManagerString(17027).GetString()), "中断");
  const auto window = AspMakeTransferWindow(roManagerString(17026));
  EXPECT_EQ(window->GetCaption(), "ダウンロード中");
  EXPECT_EQ(window->GetText(2), "中断");
}

TEST_F(ArchiveTest, TenThousandMembersListAndTheLastExtracts) {
  std::vector<ArcMember> members;
  for (int i = 0; i < 10000; ++i) members.push_back({"m/" + std::to_string(i) + ".zpw", std::to_string(i)});
  const std::string path = Write("many.zip", brask_test::WriteStoredZip(members));
  for (int mask : {0x3E, 0}) {
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(Names(a).size(), 10000u);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("m/9999.zpw", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), "9999");
  }
  CRoArchive::SetLibraryMask(0x3E);
  members.push_back({"one-too-many", "x"});
  CRoZipExpand reader;
  EXPECT_EQ(reader.Open(Write("toomany.zip", brask_test::WriteStoredZip(members)).c_str()), -12);
}

}  // namespace
}  // namespace archive_test
