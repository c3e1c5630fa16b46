// Tests roManager/Aut/AutRoSupport.cpp: the support object as a script reaches
// it, created by its script name and called by member name and id: the
// environment, number and text formatting with the checked formatter, "?="
// names, file deletion and copying, temporary files, transfer settings, LHA
// listings and the clipboard; hostile formats, names and prefixes give the
// neutral value. Transfers are tested in aut_support_http_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ArchiveWriters.h"
#include "Aut/AutRoManagerClasses.h"
#include "Aut/AutRoSupport.h"
#include "DispatchClient.h"
#include "FuzzCorpus.h"
#include "ScratchDir.h"
#include "SupportTestKit.h"
#include "base/RoTempFile.h"
#include "ui/uiclipboard.h"

int FuzzFormat(const uint8_t* data, size_t size);

// A forked death-test child holds none of the threads that earlier tests of
// the process started, so what those threads own reads as leaked there: the
// child skips the leak check at its exit.
static bool deathTestChild = false;
extern "C" int __lsan_is_turned_off() { return deathTestChild ? 1 : 0; }

namespace {

using brask_test::ScratchDir;
using testing_disp::DispClient;
using testing_disp::Var;

using support_test::Encoded;
using support_test::ReadAll;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

struct SupportTest : ::testing::Test {
  ScratchDir scratch{"autsup"};
  std::string savedTemp = roGetTempPath().GetString();
  std::string savedTmpDir = getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "";
  bool hadTmpDir = getenv("TMPDIR") != nullptr;
  Var obj;
  DispClient sup{nullptr};

  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    std::filesystem::create_directories(scratch.Path("sys"));
    std::filesystem::create_directories(scratch.Path("work"));
    setenv("TMPDIR", scratch.Path("sys").c_str(), 1);
    roSetTempPath((scratch.Path("work") + "/").c_str());
    roAddManagerAutRuntimes();  // as the manager library does when it starts
    obj = Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject("AutRoSupport")));
    ASSERT_NE(obj.Dispatch(), nullptr);
    sup.d = obj.Dispatch();
  }
  void TearDown() override {
    roSetTempPath(savedTemp.c_str());
    if (hadTmpDir)
      setenv("TMPDIR", savedTmpDir.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  std::string Format(const char* format, const std::vector<Var>& args) {
    std::vector<Var> all{Var(format)};
    all.insert(all.end(), args.begin(), args.end());
    return sup.Call("sprintf", all).Text();
  }
};

TEST_F(SupportTest, MembersAnswerByNameAndByTheirIds) {
  const std::vector<std::pair<const char*, DISPID>> ids = {{"ObjTypeName", 1},
                                                           {"GetEnviron", 2},
                                                           {"SetEnviron", 3},
                                                           {"FileUpload", 4},
                                                           {"FileDownload", 5},
                                                           {"SetUploadParam", 6},
                                                           {"ftoa", 7},
                                                           {"sprintf", 8},
                                                           {"DeleteFile", 9},
                                                           {"CopyFile", 10},
                                                           {"HttpGetResultCode", 11},
                                                           {"HttpSetParam", 12},
                                                           {"GetTempFileName", 13},
                                                           {"UnLha", 14},
                                                           {"UnLhaFind", 15},
                                                           {"Test", 16},
                                                           {"GetLastDownloadedFileName", 17},
                                                           {"GetTempFileNameEx", 18},
                                                           {"ConvertToSafeArray", 19},
                                                           {"GetClipboardString", 20},
                                                           {"SetClipboardString", 21}};
  for (const auto& [name, id] : ids) EXPECT_EQ(sup.Id(name), id) << name;
  EXPECT_EQ(sup.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoSupport");
  EXPECT_EQ(sup.Get("ObjTypeName").Text(), "AutRoSupport");
  // By id as by name.
  EXPECT_EQ(sup.Invoke(7, DISPATCH_METHOD, {Var(1.5), Var(LONG(3)), Var(LONG(0))}).Text(), "1.5");
  EXPECT_EQ(sup.Invoke(16, DISPATCH_METHOD, {Var("any"), Var(LONG(1)), Var("x")}).v.vt, VT_EMPTY);
  EXPECT_EQ(sup.Call("Test", {Var("")}).v.vt, VT_EMPTY);
}

TEST_F(SupportTest, EnvironmentNamesIgnoreCaseAndFoldersEndAsTheyShould) {
  const std::string exe = sup.Call("GetEnviron", {Var("ExeFullPath")}).Text();
  EXPECT_FALSE(exe.empty());
  EXPECT_EQ(sup.Call("GetEnviron", {Var("exefullpath")}).Text(), exe);
  EXPECT_EQ(sup.Call("GetEnviron", {Var("EXEFULLPATH")}).Text(), exe);
  const std::string module = sup.Call("GetEnviron", {Var("ModuleFullPath")}).Text();
  const std::string folder = sup.Call("GetEnviron", {Var("moduledirectory")}).Text();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(module.rfind(folder, 0), 0u) << module;

  const std::string sys = sup.Call("GetEnviron", {Var("TemporaryDirectory")}).Text();
  EXPECT_EQ(sys, std::filesystem::canonical(scratch.Path("sys")).string() + "/");
  EXPECT_EQ(sup.Call("GetEnviron", {Var("TemporarytDirectory")}).Text(), sys);
  const std::string work = sup.Call("GetEnviron", {Var("ROTEMPPATH")}).Text();
  EXPECT_EQ(work, std::filesystem::canonical(scratch.Path("work")).string() + "/");

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string current = sup.Call("GetEnviron", {Var("CurrentDirectory")}).Text();
  EXPECT_EQ(current, std::filesystem::canonical(cwd).string());
  if (std::string(cwd) != "/") {
    EXPECT_NE(current.back(), '/');
  }

  setenv("BRASK_SUPPORT_VALUE", "v1", 1);
  unsetenv("BRASK_SUPPORT_UNSET");
  setenv("BRASK_SUPPORT_EMPTY", "", 1);
  EXPECT_EQ(sup.Call("GetEnviron", {Var("@BRASK_SUPPORT_VALUE")}).Text(), "v1");
  for (const char* empty : {"@BRASK_SUPPORT_UNSET", "@BRASK_SUPPORT_EMPTY", "@", "NoSuchName", "", "b64encode,x",
                            "B64Decode,abc", "B64Decode,", "LoadURLLimit,"}) {
    EXPECT_EQ(sup.Call("GetEnviron", {Var(empty)}).v.vt, VT_EMPTY) << empty;
    EXPECT_EQ(sup.hr, S_OK);
  }
  unsetenv("BRASK_SUPPORT_VALUE");
  unsetenv("BRASK_SUPPORT_EMPTY");
  // With no limits loaded every address may be reached.
  const Var verdict = sup.Call("GetEnviron", {Var("URLTest,http://127.0.0.1/x")});
  EXPECT_EQ(verdict.v.vt, VT_I4);
  EXPECT_EQ(verdict.v.lVal, 0);
}

TEST_F(SupportTest, Base64NamesGoThereAndBackAndOversizedOnesAreRefused) {
  // Code page 932 text with a 0x5C trail byte, an empty text and a long one.
  for (const std::string& text :
       std::vector<std::string>{"\x95\x5c\x8e\xa6.zpw", std::string(), std::string(300, 'n')}) {
    const std::string encoded = sup.Call("GetEnviron", {Var(("B64Encode," + text).c_str())}).Text();
    EXPECT_EQ(encoded, Encoded(text));
    const Var back = sup.Call("GetEnviron", {Var(("B64Decode," + encoded).c_str())});
    if (text.empty())
      EXPECT_EQ(back.v.vt, VT_EMPTY);
    else
      EXPECT_EQ(back.Text(), text);
  }
  // A name that decodes past the 520-byte buffer is refused, not written past it.
  const std::string huge = Encoded(std::string(600, 'x'));
  EXPECT_EQ(sup.Call("GetEnviron", {Var(("B64Decode," + huge).c_str())}).v.vt, VT_EMPTY);
  std::string name;
  EXPECT_FALSE(brask::aut::DecodeScriptFileName(huge.c_str(), &name));
  EXPECT_TRUE(brask::aut::DecodeScriptFileName(Encoded(std::string(519, 'y')).c_str(), &name));
  EXPECT_EQ(name, std::string(519, 'y'));
  EXPECT_TRUE(brask::aut::DecodeScriptFileName("plain/name", &name));
  EXPECT_EQ(name, "plain/name");
}

TEST_F(SupportTest, SetEnvironSetsVariablesAndTheFolderAndRefusesOtherValues) {
  EXPECT_EQ(sup.Call("SetEnviron", {Var("@BRASK_SUPPORT_SET"), Var("abc")}).Long(), 1);
  EXPECT_STREQ(getenv("BRASK_SUPPORT_SET"), "abc");
  EXPECT_EQ(sup.Call("SetEnviron", {Var("@BRASK_SUPPORT_SET"), Var::Bool(true)}).Long(), 1);
  ASSERT_NE(getenv("BRASK_SUPPORT_SET"), nullptr);
  EXPECT_STREQ(getenv("BRASK_SUPPORT_SET"), "");
  // A number or an empty value sets nothing; an unknown name neither.
  Var empty;
  for (const Var& value : {Var(LONG(5)), Var(2.5), empty}) {
    EXPECT_EQ(sup.Call("SetEnviron", {Var("@BRASK_SUPPORT_SET"), value}).Long(), 0);
    EXPECT_STREQ(getenv("BRASK_SUPPORT_SET"), "");
  }
  EXPECT_EQ(sup.Call("SetEnviron", {Var("Elsewhere"), Var("x")}).Long(), 0);
  unsetenv("BRASK_SUPPORT_SET");

  // A value reached through a reference.
  Var folder(scratch.Path("work").c_str());
  Var ref;
  ref.v.vt = VT_BYREF | VT_VARIANT;
  ref.v.pvarVal = &folder.v;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(sup.Call("SetEnviron", {Var("currentdirectory"), ref}).Long(), 1);
  ref.v.vt = VT_EMPTY;  // the reference owns nothing
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch.Path("work")));
  EXPECT_EQ(sup.Call("SetEnviron", {Var("CurrentDirectory"), Var(scratch.Path("none").c_str())}).Long(), 0);
  ASSERT_EQ(chdir(cwd), 0);

  // A value that cannot become a number fails the call with an automation error.
  Var null;
  null.v.vt = VT_NULL;
  sup.Call("SetEnviron", {Var("@BRASK_SUPPORT_SET"), null});
  EXPECT_EQ(sup.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(getenv("BRASK_SUPPORT_SET"), nullptr);
}

TEST_F(SupportTest, FtoaTrimsZerosAsAsked) {
  struct Row {
    double value;
    LONG digits, zeros;
    const char* text;
  } rows[] = {{1.5, 3, 0, "1.5"},    {2, 3, 0, "2."},         {2, 3, -1, "2"},       {2, 3, 2, "2.00"},
              {3.14159, -1, 0, "3"}, {-0.0001, 2, 0, "0"},    {0, 4, -1, "0"},       {-2.25, 4, 1, "-2.25"},
              {10.5, 1, 5, "10.5"},  {1234.0, 2, -1, "1234"}, {0.126, 2, -1, "0.13"}};
  for (const Row& r : rows)
    EXPECT_EQ(sup.Call("ftoa", {Var(r.value), Var(r.digits), Var(r.zeros)}).Text(), r.text)
        << r.value << " " << r.digits << " " << r.zeros;
  // A huge number of digits is bounded, not allocated.
  const std::string big = sup.Call("ftoa", {Var(1e308), Var(LONG(2000000000)), Var(LONG(-1))}).Text();
  EXPECT_EQ(big.size(), 309u);
}

TEST_F(SupportTest, SprintfFormatsEachArgumentByItsOwnType) {
  EXPECT_EQ(Format("%d/%s/%s/%.1f", {Var(LONG(7)), Var("ab"), Var("cd"), Var(2.5)}), "7/ab/cd/2.5");
  EXPECT_EQ(Format("%d", {Var::Bool(true)}), "-1");
  EXPECT_EQ(
      Format("%5.2f|%-4d|%x|%c|%%|%hd", {Var(3.14159), Var::I2(42), Var(LONG(255)), Var(LONG(65)), Var(LONG(70000))}),
      " 3.14|42  |ff|A|%|4464");
  EXPECT_EQ(Format("%*d|%.*s", {Var(LONG(4)), Var(LONG(9)), Var(LONG(2)), Var("abc")}), "   9|ab");
  EXPECT_EQ(Format("plain text", {}), "plain text");
  // An empty value counts as 0; a missing one between given ones as its error code.
  Var empty;
  EXPECT_EQ(Format("%d", {empty}), "0");
  EXPECT_EQ(Format("%X %d", {Var::Missing(), Var(LONG(5))}), "80020004 5");
  // Arguments left out count as missing ones.
  EXPECT_EQ(Format("%d %X", {Var(LONG(1))}), "1 80020004");
  // Arguments of other types give nothing: the next one takes their place.
  Var date;
  date.v.vt = VT_DATE;
  date.v.date = 1.0;
  EXPECT_EQ(Format("%s", {date, Var("z")}), "z");
  // By reference to a string.
  Var text("ref");
  Var ref;
  ref.v.vt = VT_BYREF | VT_BSTR;
  ref.v.pbstrVal = &text.v.bstrVal;
  EXPECT_EQ(Format("<%s>", {ref}), "<ref>");
  ref.v.vt = VT_EMPTY;
  // By id.
  EXPECT_EQ(sup.Invoke(8, DISPATCH_METHOD, {Var("%03d"), Var(LONG(7))}).Text(), "007");
}

TEST_F(SupportTest, SprintfRefusesHostileFormatsWithAnEmptyText) {
  const Var i(LONG(1)), d(1.0), s("text");
  struct Row {
    const char* format;
    std::vector<Var> args;
  } rows[] = {
      {"%n", {i}},
      {"%d%n", {i, i}},
      {"%hn", {i}},
      {"%p", {i}},
      {"%s", {}},
      {"%s", {i}},
      {"%d", {s}},
      {"%f", {i}},
      {"%d", {d}},
      {"%c", {d}},
      {"%x", {s}},
      {"%99999d", {i}},
      {"%.5000f", {d}},
      {"%*d", {Var(LONG(100000)), i}},
      {"%.*f", {Var(LONG(5000)), d}},
      {"%*d", {s, i}},
      {"%lld", {i}},
      {"%I64d", {i}},
      {"%ls", {s}},
      {"%S", {s}},
      {"%C", {i}},
      {"%zd", {i}},
      {"%jd", {i}},
      {"trailing %", {i}},
      {"%", {}},
      {"%4000s%4000s", {s, s}},
      {"%q", {i}},
      {"%-99999999999999d", {i}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Format(r.format, r.args), "") << r.format;
    EXPECT_EQ(sup.hr, S_OK) << r.format;
  }
  // Exactly at the limit is accepted.
  EXPECT_EQ(Format("%4095d", {i}).size(), 4095u);
  EXPECT_EQ(Format("%4096d", {i}), "");
}

TEST_F(SupportTest, SprintfFailsWithAnAutomationErrorForAnObjectWithoutNumber) {
  // This object's default value is its type name, which is no number.
  Format("%d", {Var::Disp(sup.d)});
  EXPECT_EQ(sup.hr, DISP_E_EXCEPTION);
}

TEST_F(SupportTest, FormatCorpusGoesThroughTheCheckerWithoutFault) {
  constexpr const char* kCorpus = "roManager/Aut/fuzz/corpus-format";
  auto seed = [](const char* name, const std::string& bytes) {
    brask_test::FeedSeed(FuzzFormat, kCorpus, name, brask_test::BytesOf(bytes));
  };
  seed("ints.bin", std::string("\x02\x00\x07\x00\x00\x00\x00\x2a\x00\x00\x00%d/%x", 15));
  seed("double-text.bin", std::string("\x02\x01\x00\x00\x00\x00\x00\x00\x04\x40\x02\x02"
                                      "ab%.1f %s",
                                      20));
  seed("percent-n.bin", std::string("\x01\x00\x01\x00\x00\x00%n%d", 10));
  seed("too-few.bin", std::string("\x00%d %s %f", 10));
  seed("huge-width.bin", std::string("\x01\x00\x01\x00\x00\x00%999999999d", 18));
  seed("star.bin", std::string("\x02\x00\xff\xff\xff\x7f\x00\x01\x00\x00\x00%*d", 14));
  seed("base64.bin", std::string("\x00") + std::string(800, 'Q'));
  seed("empty.bin", "");
  brask_test::ReplayCorpus(FuzzFormat, kCorpus, 8);
}

TEST_F(SupportTest, DeleteAndCopyTakePlainAndEncodedNames) {
  const std::string a = scratch.Path("a.txt"), b = scratch.Path("b.txt"), c = scratch.Path("c.txt");
  std::ofstream(a) << "alpha";
  std::ofstream(c) << "gamma";
  EXPECT_EQ(sup.Call("CopyFile", {Var(Encoded(a).c_str()), Var(Encoded(b).c_str()), Var::Bool(false)}).Long(), 0);
  EXPECT_EQ(ReadAll(b), "alpha");
  // With bFailIfExists the target stays as it was.
  EXPECT_NE(sup.Call("CopyFile", {Var(c.c_str()), Var(b.c_str()), Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(ReadAll(b), "alpha");
  EXPECT_EQ(sup.Call("CopyFile", {Var(c.c_str()), Var(b.c_str()), Var::Bool(false)}).Long(), 0);
  EXPECT_EQ(ReadAll(b), "gamma");
  EXPECT_EQ(sup.Call("CopyFile", {Var(""), Var(b.c_str()), Var::Bool(false)}).Long(), -1);

  EXPECT_EQ(sup.Call("DeleteFile", {Var(Encoded(b).c_str())}).Long(), 0);
  EXPECT_FALSE(Exists(b));
  EXPECT_EQ(sup.Call("DeleteFile", {Var(b.c_str())}).Long(), 2);  // the system's "file not found"
  EXPECT_EQ(sup.Call("DeleteFile", {Var("")}).Long(), -1);
  EXPECT_EQ(sup.Call("DeleteFile", {Var(a.c_str())}).Long(), 0);
  EXPECT_FALSE(Exists(a));

  // Encoded names that do not fit the name buffer are refused and touch nothing.
  const std::string longName = Encoded(c + std::string(600, '/'));
  EXPECT_EQ(sup.Call("DeleteFile", {Var(longName.c_str())}).Long(), -1);
  EXPECT_EQ(sup.Call("CopyFile", {Var(c.c_str()), Var(longName.c_str()), Var::Bool(false)}).Long(), -1);
  EXPECT_EQ(sup.Call("CopyFile", {Var(longName.c_str()), Var(b.c_str()), Var::Bool(false)}).Long(), -1);
  EXPECT_TRUE(Exists(c));
  EXPECT_FALSE(Exists(b));
}

TEST_F(SupportTest, TransferSettingsAndTheirAnswers) {
  EXPECT_EQ(sup.Call("HttpGetResultCode", {Var("ErrorCode")}).Long(), -999);
  EXPECT_EQ(sup.Call("HttpGetResultCode", {Var("errordescription")}).Text(), "");
  EXPECT_EQ(sup.Call("HttpGetResultCode", {Var("Other")}).v.vt, VT_EMPTY);
  struct Row {
    const char* kind;
    Var value;
    LONG answer;
  } rows[] = {{"Cookie", Var("c=1"), 0},    {"RFC1867Separator", Var("sep"), 0},
              {"refer", Var("r"), 0},       {"AGENT", Var("a"), 0},
              {"Parameter", Var("p=1"), 0}, {"Header", Var("X-A: 1"), 0},
              {"Parameter", Var(""), 0},    {"Header", Var(""), 0},
              {"Cookie", Var(LONG(5)), -1}, {"Cookie", Var::Bool(true), -1},
              {"Unknown", Var("x"), -9},    {"", Var("x"), -9}};
  for (const Row& r : rows) EXPECT_EQ(sup.Call("HttpSetParam", {Var(r.kind), r.value}).Long(), r.answer) << r.kind;

  EXPECT_EQ(sup.Call("SetUploadParam", {Var("a"), Var("1")}).Long(), 1);
  EXPECT_EQ(sup.Call("SetUploadParam", {Var("b"), Var("2")}).Long(), 2);
  EXPECT_EQ(sup.Call("SetUploadParam", {Var(""), Var("x")}).Long(), 0);
  EXPECT_EQ(sup.Call("SetUploadParam", {Var("c"), Var("")}).Long(), 1);
  // Parameters set through HttpSetParam join the same list.
  EXPECT_EQ(sup.Call("HttpSetParam", {Var("Parameter"), Var("d=4")}).Long(), 0);
  EXPECT_EQ(sup.Call("SetUploadParam", {Var("e"), Var("5")}).Long(), 3);

  EXPECT_EQ(sup.Call("GetLastDownloadedFileName", {Var::Bool(false)}).Text(), "");
  EXPECT_EQ(sup.Call("GetLastDownloadedFileName", {Var::Bool(true)}).Text(), "");
  // Not a URL: -7 and no dialog.
  EXPECT_EQ(sup.Call("FileDownload", {Var("not a url"), Var("")}).Long(), -7);
  EXPECT_EQ(sup.Call("FileDownload", {Var("ftp://127.0.0.1/x"), Var("?ToCacheFile")}).Long(), -7);
  EXPECT_EQ(sup.Call("HttpGetResultCode", {Var("ErrorCode")}).Long(), -999);
}

TEST_F(SupportTest, TemporaryFilesAreNewEmptyAndPrivate) {
  const std::string work = std::filesystem::canonical(scratch.Path("work")).string() + "/";
  const std::string sys = std::filesystem::canonical(scratch.Path("sys")).string() + "/";
  const std::string plain = sup.Call("GetTempFileName", {Var("Abc")}).Text();
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(std::regex_match(plain, std::regex(".*/Abc[0-9A-F]+\\.tmp"))) << plain;
  EXPECT_EQ(std::filesystem::canonical(plain).parent_path().string() + "/", work);
  EXPECT_EQ(std::filesystem::file_size(plain), 0u);
  EXPECT_TRUE(std::regex_match(sup.Call("GetTempFileName", {Var("")}).Text(), std::regex(".*/Tmp[0-9A-F]+\\.tmp")));

  struct Row {
    LONG kind;
    const std::string& folder;
    bool encoded;
  } rows[] = {{0, sys, false}, {1, work, false}, {2, sys, true}, {3, work, true}};
  for (const Row& r : rows) {
    std::string path = sup.Call("GetTempFileNameEx", {Var(r.kind), Var("pre"), Var("dat"), Var::Bool(false)}).Text();
    ASSERT_FALSE(path.empty()) << r.kind;
    if (r.encoded) {
      ASSERT_EQ(path.rfind("?=", 0), 0u) << path;
      ASSERT_TRUE(brask::aut::DecodeScriptFileName(path.c_str(), &path));
    }
    const std::filesystem::path p(path);
    EXPECT_EQ(std::filesystem::canonical(p.parent_path()).string() + "/", r.folder) << r.kind;
    EXPECT_TRUE(std::regex_match(p.filename().string(), std::regex("pre[0-9A-F]{8}\\.dat"))) << path;
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // Files asked to go at the end are listed for deletion when the library unloads.
  const INT_PTR listed = CAutRoSupport::DeleteOnExit().GetSize();
  const std::string gone = sup.Call("GetTempFileNameEx", {Var(LONG(1)), Var("del"), Var("x"), Var::Bool(true)}).Text();
  ASSERT_EQ(CAutRoSupport::DeleteOnExit().GetSize(), listed + 1);
  EXPECT_EQ(std::string(CAutRoSupport::DeleteOnExit()[listed].GetString()), gone);

  // Prefixes and extensions stay in the folder: separators are refused.
  for (const char* prefix : {"../esc", "a/b", "..\\x", ".."}) {
    EXPECT_EQ(sup.Call("GetTempFileName", {Var(prefix)}).Text(), "") << prefix;
    EXPECT_EQ(sup.Call("GetTempFileNameEx", {Var(LONG(0)), Var(prefix), Var("t"), Var::Bool(false)}).Text(), "");
    EXPECT_EQ(sup.Call("GetTempFileNameEx", {Var(LONG(0)), Var("p"), Var(prefix), Var::Bool(false)}).Text(), "");
  }
  size_t outside = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch.path()))
    if (e.is_regular_file()) ++outside;
  EXPECT_EQ(outside, 0u);
}

TEST_F(SupportTest, AutoDeletedFilesAreGoneWhenTheProgramEnds) {
  const std::string note = scratch.Path("made.txt");
  EXPECT_EXIT(
      {
        deathTestChild = true;
        const std::string path =
            sup.Call("GetTempFileNameEx", {Var(LONG(1)), Var("end"), Var("tmp"), Var::Bool(true)}).Text();
        std::ofstream(note) << path;
        std::exit(Exists(path) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string path = ReadAll(note);
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(SupportTest, LhaListingsAndFindsByExtension) {
  const std::string arc = scratch.Path("set.lzh");
  std::ofstream(arc, std::ios::binary) << brask_test::WriteStoredLzh(
      {{"a.DWG", "1"}, {"b.zpw", "2"}, {"noext", "3"}, {"dir/c.zpw", "4"}, {"d.txt", "5"}, {"e.dwg", "6"}}, 2);
  const std::string listing = sup.Call("UnLha", {Var(("v -l \"" + arc + "\"").c_str())}).Text();
  for (const char* name : {"a.DWG", "b.zpw", "noext", "dir/c.zpw", "d.txt"})
    EXPECT_NE(listing.find(std::string(" ") + name + "\r\n"), std::string::npos) << name << "\n" << listing;
  EXPECT_EQ(sup.Call("UnLha", {Var(("l " + arc).c_str())}).Text(), listing);
  const std::vector<std::string> bad = {"x " + arc, "v", "", "v \"" + arc, "v " + scratch.Path("none.lzh")};
  for (const std::string& command : bad) EXPECT_EQ(sup.Call("UnLha", {Var(command.c_str())}).Text(), "") << command;

  struct Row {
    const char* pattern;
    LONG n;
    const char* names;
  } rows[] = {{"dwg", 10, "a.DWG,e.dwg"},
              {"zpw,DWG", 10, "a.DWG,b.zpw,dir/c.zpw,e.dwg"},
              {"zpw,dwg", 2, "a.DWG,b.zpw"},
              {"dwg", 0, ""},
              {"dwg", -3, ""},
              {"none", 10, ""},
              {"", 10, ""}};
  for (const Row& r : rows)
    EXPECT_EQ(sup.Call("UnLhaFind", {Var(arc.c_str()), Var(r.pattern), Var(r.n)}).Text(), r.names) << r.pattern;

  // Not an LHA archive, or no file: an empty text.
  const std::string zip = scratch.Path("set.zip");
  std::ofstream(zip, std::ios::binary) << brask_test::WriteStoredZip({{"a.dwg", "1"}});
  EXPECT_EQ(sup.Call("UnLhaFind", {Var(zip.c_str()), Var("dwg"), Var(LONG(5))}).Text(), "");
  EXPECT_EQ(sup.Call("UnLhaFind", {Var(scratch.Path("none").c_str()), Var("dwg"), Var(LONG(5))}).Text(), "");
}

TEST_F(SupportTest, LhaMemberNamesCannotForgeListingLines) {
  const std::string arc = scratch.Path("forge.lzh");
  std::ofstream(arc, std::ios::binary) << brask_test::WriteStoredLzh(
      {{"x.txt\r\n----\r\n evil.dwg", "1"}, {"ok.dwg", "2"}}, 2);
  // The breaks of the first name do not end the listing early.
  EXPECT_EQ(sup.Call("UnLhaFind", {Var(arc.c_str()), Var("dwg"), Var(LONG(5))}).Text(),
            "x.txt__----__ evil.dwg,ok.dwg");
}

TEST_F(SupportTest, ClipboardTextAndSafeArrays) {
  EXPECT_EQ(sup.Call("SetClipboardString", {Var("clip \x95\x5c")}).Long(), 1);
  EXPECT_EQ(sup.Call("GetClipboardString").Text(), "clip \x95\x5c");
  EXPECT_EQ(sup.Call("SetClipboardString", {Var("")}).Long(), 1);
  EXPECT_EQ(sup.Call("GetClipboardString").Text(), "");
  // While another thread holds the clipboard open, nothing is read or placed.
  ASSERT_EQ(sup.Call("SetClipboardString", {Var("kept")}).Long(), 1);
  std::promise<void> opened, done;
  std::thread holder([&] {
    OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  opened.get_future().wait();
  EXPECT_EQ(sup.Call("SetClipboardString", {Var("other")}).Long(), 0);
  EXPECT_EQ(sup.Call("GetClipboardString").Text(), "");
  done.set_value();
  holder.join();
  EXPECT_EQ(sup.Call("GetClipboardString").Text(), "kept");
  EXPECT_EQ(sup.Call("SetClipboardString", {Var("")}).Long(), 1);
  // No script array: an empty value.
  EXPECT_EQ(sup.Call("ConvertToSafeArray", {Var::Disp(nullptr)}).v.vt, VT_EMPTY);
  EXPECT_EQ(sup.Call("ConvertToSafeArray", {Var::Disp(sup.d)}).v.vt, VT_EMPTY);
}

}  // namespace
