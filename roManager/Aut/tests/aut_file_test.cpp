// Tests roManager/Aut/AutRoFile.cpp: the file objects as a script reaches
// them, created by their script names and called by member name and id: the
// file dialog's settings, archives with their members and extraction
// (members whose path leads outside the folder are refused), the file
// browser's settings and the virtual file; bad indexes and arguments of the
// wrong shape give the neutral value. The dialogs' windows are driven in
// aut_file_qt_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../file/archive/tests/ArchiveTestEnv.h"
#include "Aut/AutRoFile.h"
#include "Aut/AutRoManagerClasses.h"
#include "Aut/AutRoSupport.h"
#include "DispatchClient.h"
#include "ManagerAutClient.h"
#include "file/archive/RoVirtualFile.h"
#include "file/dialogs/RoFileBrowser.h"

// Made by a registered class that is not a virtual file.
class CNotVirtualFile : public CObject {
  DECLARE_DYNCREATE(CNotVirtualFile)
};
IMPLEMENT_DYNCREATE(CNotVirtualFile, CObject)

namespace {

using testing_disp::DispClient;
using testing_disp::Var;
using manager_aut_test::CreateByName;


void ExpectMemberIds(DispClient& c, const std::vector<const char*>& names) {
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.Id(names[i]), DISPID(i + 1)) << names[i];
}

// A variant array of variants of the given bounds (one or two dimensions).
Var Array(const std::vector<Var>& items, int dims = 1) {
  SAFEARRAYBOUND b[2] = {{ULONG(items.size()), 0}, {1, 0}};
  SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, UINT(dims), b);
  for (LONG i = 0; i < LONG(items.size()); ++i) {
    LONG at[2] = {i, 0};
    SafeArrayPutElement(a, at, const_cast<VARIANT*>(&items[size_t(i)].v));
  }
  Var v;
  v.v.vt = VT_ARRAY | VT_VARIANT;
  v.v.parray = a;
  return v;
}

std::vector<std::string> Strings(const Var& v) {
  std::vector<std::string> out;
  if (v.v.vt != (VT_ARRAY | VT_VARIANT)) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.v.parray, 1, &lo);
  SafeArrayGetUBound(v.v.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  for (LONG i = lo; i <= hi; ++i) {
    Var item;
    SafeArrayGetElement(v.v.parray, &i, &item.v);
    out.push_back(item.Text());
  }
  return out;
}

TEST(AutFileNames, EachCreatableObjectAnswersByNameAndId) {
  struct Row {
    const char* name;
    std::vector<const char*> members;
  } rows[] = {
      {"AutComFileDialog",
       {"ObjTypeName", "strDefExt", "strFileName", "dwFlags", "strFilter", "nMaxFile", "strInitialDir", "strTitle",
        "DoModal", "GetPathName", "GetFileName", "GetFileExt", "GetFileTitle", "GetMultiFileCount",
        "GetMultiPathName"}},
      {"AutRoArchive",
       {"ObjTypeName", "GetHandleExtentions", "IsOpened", "CheckArchiveType", "Open", "Close", "FindFile", "FindNext",
        "SetExtractFolder", "GetExtractFolder", "Extract", "RemoveTemporaryFiles", "QureyTempFilePath", "SetPassword"}},
      {"AutRoFileBrowser",
       {"ObjTypeName",  "SetRegistryKey",    "GetRegistryKey",  "SetBrowserType",  "ModifyBrowsCondition",
        "SetFolder",    "SetFilterString",   "GetFilterString", "SetCaption",      "SetFileName",
        "SetDefExt",    "SetFileTypeFilter", "DoModal",         "GetFilterIndex",  "GetCurrentFolder",
        "GetFileCount", "GetFilePath",       "IsForReadOnly",   "IsVirtualFolder", "GetConverter",
        "SetPluginMask"}},
      {"AutRoVirtualFile",
       {"ObjTypeName", "SetPath", "IsVirtualFile", "DoDownload", "GetResultFileCount", "GetResultFilePath",
        "SetUIEnable"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Var obj = CreateByName(r.name);
    ASSERT_NE(obj.Dispatch(), nullptr);
    DispClient c(obj.Dispatch());
    ExpectMemberIds(c, r.members);
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), r.name);
    EXPECT_EQ(c.Invoke(1, DISPATCH_PROPERTYGET).Text(), r.name);
  }
  // Members come only from an archive.
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoArcMember"), nullptr);
  CAutRoArcMember member;
  DispClient m(member.GetIDispatch(FALSE));
  ExpectMemberIds(
      m, {"ObjTypeName", "strFileName", "strAttribute", "DateTime", "nOriginalSize", "nCompressedSize", "strMode"});
  EXPECT_EQ(m.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoArcMember");
  EXPECT_EQ(m.Get("DateTime").Text(), "");
  EXPECT_NE(m.Put("strFileName", Var("x")), S_OK);
}

TEST(AutFileDialogObject, SettingsKeepTheirDefaultsAndTheInitialFolderItsFolder) {
  brask_test::ScratchDir dir{"autfdlg"};
  Var obj = CreateByName("AutComFileDialog");
  DispClient d(obj.Dispatch());
  EXPECT_EQ(d.Get("dwFlags").Long(), 14);
  EXPECT_EQ(d.Get("nMaxFile").Long(), 32768);
  EXPECT_EQ(d.Call("GetMultiFileCount").Long(), -1);
  for (const char* getter : {"GetPathName", "GetFileName", "GetFileExt", "GetFileTitle"})
    EXPECT_EQ(d.Call(getter).Text(), "") << getter;
  EXPECT_EQ(d.Call("GetMultiPathName", {Var(LONG(0))}).Text(), "");

  const std::string file = dir.Path("a.txt");
  std::ofstream(file) << "x";
  struct Row {
    std::string written, stored;
  } rows[] = {{file, dir.path()}, {dir.path(), dir.path()}, {dir.Path("none/b.txt"), dir.Path("none/b.txt")}, {"", ""}};
  for (const Row& r : rows) {
    EXPECT_EQ(d.Put("strInitialDir", Var(r.written.c_str())), S_OK);
    EXPECT_EQ(d.Get("strInitialDir").Text(), r.stored) << r.written;
  }
  for (const char* prop : {"strDefExt", "strFileName", "strFilter", "strTitle"}) {
    d.Put(prop, Var("value|"));
    EXPECT_EQ(d.Get(prop).Text(), "value|") << prop;
  }
  d.Put("dwFlags", Var(LONG(0x200)));
  EXPECT_EQ(d.Get("dwFlags").Long(), 0x200);
}

TEST(AutArcMemberObject, DateTimeAndFieldsOfTheRecord) {
  struct Row {
    WORD date, time;
    const char* text;
  } rows[] = {{WORD((40 << 9) | (6 << 5) | 15), WORD((12 << 11) | (34 << 5) | 28), "2020/06/15 12:34:56"},
              {0, 0, ""},
              {WORD((40 << 9) | (13 << 5) | 1), 0, ""},  // month 13
              {WORD((41 << 9) | (2 << 5) | 29), 0, ""},  // 29 February 2021
              {WORD((40 << 9) | (2 << 5) | 29), 0, "2020/02/29 00:00:00"},
              {WORD((40 << 9) | (1 << 5) | 0), 0, ""},                // day 0
              {WORD((40 << 9) | (1 << 5) | 1), WORD(24 << 11), ""}};  // hour 24
  for (const Row& r : rows) {
    CRoArchive::_tagINDIVIDUALINFO info{};
    info.wDate = r.date;
    info.wTime = r.time;
    CAutRoArcMember member(info);
    DispClient m(member.GetIDispatch(FALSE));
    EXPECT_EQ(m.Get("DateTime").Text(), r.text) << r.date << " " << r.time;
  }
  // Text fields without their terminating zero end at the field's size.
  CRoArchive::_tagINDIVIDUALINFO info;
  std::memset(&info, 'A', sizeof info);
  info.dwOriginalSize = 12345;
  info.dwCompressedSize = 678;
  CAutRoArcMember member(info);
  DispClient m(member.GetIDispatch(FALSE));
  EXPECT_EQ(m.Get("strFileName").Text(), std::string(513, 'A'));
  EXPECT_EQ(m.Get("strAttribute").Text(), std::string(8, 'A'));
  EXPECT_EQ(m.Get("strMode").Text(), std::string(8, 'A'));
  EXPECT_EQ(m.Get("nOriginalSize").Long(), 12345);
  EXPECT_EQ(m.Get("nCompressedSize").Long(), 678);
}

class AutArchiveTest : public archive_test::ArchiveEnvTest {
 protected:
  void SetUp() override {
    ArchiveEnvTest::SetUp();
    obj_ = CreateByName("AutRoArchive");
    ASSERT_NE(obj_.Dispatch(), nullptr);
    arc_.d = obj_.Dispatch();
    ASSERT_EQ(arc_.Call("SetExtractFolder", {Var(Tmp().c_str())}).Long(), 1);
  }
  std::string Zip(const std::string& name, const std::vector<brask_test::ArcMember>& members) {
    const std::string path = Path(name);
    archive_test::WriteFile(path, brask_test::WriteStoredZip(members));
    return path;
  }

  Var obj_;
  DispClient arc_{nullptr};
};

TEST_F(AutArchiveTest, OpensListsAndExtractsMembers) {
  const std::string zip = Zip("set.zip", {{"d/x.zpw", "drawing"}, {"readme.txt", "text"}});
  EXPECT_NE(arc_.Call("GetHandleExtentions").Text().find(".zip"), std::string::npos);
  EXPECT_EQ(arc_.Call("CheckArchiveType", {Var(zip.c_str())}).Long(), 2);
  EXPECT_EQ(arc_.Call("CheckArchiveType", {Var(Path("src/readme.txt").c_str())}).Long(), 0);
  EXPECT_EQ(arc_.Call("IsOpened").Long(), 0);
  // Nothing open: no member.
  EXPECT_EQ(arc_.Call("FindFile", {Var("*")}).Dispatch(), nullptr);

  ASSERT_EQ(arc_.Call("Open", {Var(zip.c_str())}).Long(), 1);
  EXPECT_EQ(arc_.Call("IsOpened").Long(), 1);
  EXPECT_EQ(arc_.Invoke(3, DISPATCH_METHOD).Long(), 1);
  std::vector<std::string> names;
  for (Var m = arc_.Call("FindFile", {Var("*")}); m.Dispatch() != nullptr; m = arc_.Call("FindNext")) {
    DispClient mc(m.Dispatch());
    names.push_back(mc.Get("strFileName").Text());
    EXPECT_EQ(mc.Get("strMode").Text(), "ZIP");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"d/x.zpw", "readme.txt"}));
  EXPECT_EQ(arc_.Call("FindNext").Dispatch(), nullptr);
  Var txt = arc_.Call("FindFile", {Var("*.txt")});
  ASSERT_NE(txt.Dispatch(), nullptr);
  DispClient tc(txt.Dispatch());
  EXPECT_EQ(tc.Get("nOriginalSize").Long(), 4);

  // One name gives an array of one path; a list gives the paths in its order.
  const std::vector<std::string> one = Strings(arc_.Call("Extract", {Var("readme.txt"), Var(LONG(3))}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(archive_test::ReadFile(one[0]), "text");
  const std::string work = arc_.Call("GetExtractFolder", {Var::Bool(false)}).Text();
  EXPECT_EQ(one[0].rfind(work, 0), 0u) << one[0];
  EXPECT_EQ(arc_.Call("GetExtractFolder", {Var::Bool(true)}).Text(), Tmp() + "/");
  const std::vector<std::string> two =
      Strings(arc_.Call("Extract", {Array({Var("d/x.zpw"), Var("readme.txt")}), Var(LONG(3))}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(archive_test::ReadFile(two[0]), "drawing");
  EXPECT_EQ(arc_.Call("QureyTempFilePath", {Var("d/x.zpw")}).Text(), two[0]);
  EXPECT_EQ(arc_.Call("QureyTempFilePath", {Var(LONG(1))}).Text(), "");
  EXPECT_EQ(arc_.Call("QureyTempFilePath", {Var("none.txt")}).Text(), "");

  // A member the archive does not hold: the failure code, not an array.
  const Var missing = arc_.Call("Extract", {Var("none.txt"), Var(LONG(3))});
  EXPECT_EQ(missing.v.vt, VT_I4);
  EXPECT_EQ(missing.v.lVal, CRoArchive::kMemberNotFound);

  EXPECT_EQ(arc_.Call("RemoveTemporaryFiles", {Var::Bool(false)}).Long(), 0);
  EXPECT_FALSE(archive_test::IsFile(two[0]));
  EXPECT_EQ(arc_.Call("SetPassword", {Var("")}).Long(), 1);
  EXPECT_EQ(arc_.Call("Close").Long(), 1);
  EXPECT_EQ(arc_.Call("IsOpened").Long(), 0);
  EXPECT_EQ(arc_.Call("Close").Long(), 0);
}

TEST_F(AutArchiveTest, ExtractRefusesArgumentsOfOtherShapes) {
  ASSERT_EQ(arc_.Call("Open", {Var(Zip("set.zip", {{"a.txt", "a"}}).c_str())}).Long(), 1);
  Var empty;
  const Var shapes[] = {
      Var(LONG(5)), Var(2.5), empty, Array({Var("a.txt"), Var(LONG(1))}), Array({Var("a.txt")}, 2), Var::Disp(arc_.d)};
  for (const Var& shape : shapes) {
    const Var r = arc_.Call("Extract", {shape, Var(LONG(3))});
    EXPECT_EQ(r.v.vt, VT_EMPTY) << shape.v.vt;
    EXPECT_EQ(arc_.hr, S_OK);
  }
  // A string by reference, and inside an array by reference too.
  Var name("a.txt");
  Var ref;
  ref.v.vt = VT_BYREF | VT_BSTR;
  ref.v.pbstrVal = &name.v.bstrVal;
  EXPECT_EQ(Strings(arc_.Call("Extract", {ref, Var(LONG(1))})).size(), 1u);
  EXPECT_EQ(Strings(arc_.Call("Extract", {Array({ref}), Var(LONG(1))})).size(), 1u);
  ref.v.vt = VT_EMPTY;
}

// A member that climbs out lands inside the working folder; an absolute name is refused.
TEST_F(AutArchiveTest, MembersLeadingOutsideTheFolderStayInsideIt) {
  const std::string zip = Zip("evil.zip", {{"../escape.txt", "x"}, {"/abs.txt", "y"}, {"ok.txt", "z"}});
  ASSERT_EQ(arc_.Call("Open", {Var(zip.c_str())}).Long(), 1);
  const Var r = arc_.Call("Extract", {Var("/abs.txt"), Var(LONG(1))});
  ASSERT_EQ(r.v.vt, VT_I4);
  EXPECT_NE(r.v.lVal, 0);
  const std::vector<std::string> landed = Strings(arc_.Call("Extract", {Var("../escape.txt"), Var(LONG(1))}));
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0], arc_.Call("GetExtractFolder", {Var::Bool(false)}).Text() + "escape.txt");
  EXPECT_FALSE(archive_test::IsFile(Path("escape.txt")));
  EXPECT_FALSE(archive_test::IsFile(Tmp() + "/escape.txt"));
  EXPECT_FALSE(archive_test::IsFile("/abs.txt"));
  EXPECT_EQ(Strings(arc_.Call("Extract", {Var("ok.txt"), Var(LONG(1))})).size(), 1u);
}

TEST_F(AutArchiveTest, ExtractFolderMustExist) {
  EXPECT_EQ(arc_.Call("SetExtractFolder", {Var(Path("none").c_str())}).Long(), 0);
  EXPECT_EQ(arc_.Call("GetExtractFolder", {Var::Bool(true)}).Text(), Tmp() + "/");
  EXPECT_EQ(arc_.Call("Open", {Var(Path("src/readme.txt").c_str())}).Long(), 0);
  EXPECT_EQ(arc_.Call("Extract", {Var("a"), Var(LONG(1))}).v.vt, VT_I4);
}

TEST(AutFileBrowserObject, SettingsGoToTheBrowserAndBadValuesChangeNothing) {
  Var obj = CreateByName("AutRoFileBrowser");
  DispClient b(obj.Dispatch());
  CAutRoFileBrowser* wrapper = brask::aut::Arg<CAutRoFileBrowser>(obj.Dispatch());
  ASSERT_NE(wrapper, nullptr);
  CRoFileBrowser* browser = wrapper->GetBrowser();
  const int type = browser->GetBrowserType();
  EXPECT_EQ(b.Call("SetBrowserType", {Var(LONG(3))}).Long(), 0);
  EXPECT_EQ(b.Invoke(4, DISPATCH_METHOD, {Var(LONG(-1))}).Long(), 0);
  EXPECT_EQ(browser->GetBrowserType(), type);
  EXPECT_EQ(b.Call("SetBrowserType", {Var(LONG(2))}).Long(), 1);
  EXPECT_EQ(browser->GetBrowserType(), 2);

  const LONG first = b.Call("ModifyBrowsCondition", {Var(LONG(0)), Var(LONG(0x200))}).Long();
  EXPECT_EQ(first & 0x200, 0x200);
  EXPECT_EQ(b.Call("ModifyBrowsCondition", {Var(LONG(-1)), Var(LONG(0x4))}).Long(), first | 0x4);

  b.Call("SetFilterString", {Var("Text (*.txt)|*.txt||"), Var(LONG(1))});
  EXPECT_EQ(b.hr, S_OK);
  b.Call("SetFilterString", {Var("Other|*.x||"), Var(LONG(-5))});
  EXPECT_EQ(b.hr, S_OK);
  EXPECT_EQ(b.Call("SetFileName", {Var("a.txt")}).Long(), 1);
  EXPECT_EQ(b.Call("SetDefExt", {Var("txt")}).Long(), 1);
  EXPECT_EQ(b.Call("SetDefExt", {Var("")}).Long(), 1);
  b.Call("SetCaption", {Var("caption")});
  b.Call("SetFolder", {Var("/plans")});
  b.Call("SetFileTypeFilter", {Var(LONG(1))});
  b.Call("SetPluginMask", {Var(LONG(0))});
  b.Call("SetRegistryKey", {Var("ScriptBrowser"), Var::Bool(false)});
  EXPECT_EQ(b.hr, S_OK);
  EXPECT_EQ(b.Call("GetFilterString").Text(), "");
  EXPECT_EQ(b.Call("GetCurrentFolder").Text(), "");
  // Nothing chosen yet.
  EXPECT_LE(b.Call("GetFileCount").Long(), 0);
  for (LONG index : {-1000, -2, 0, 5, 100000}) EXPECT_EQ(b.Call("GetFilePath", {Var(index)}).Text(), "") << index;
  EXPECT_EQ(b.Call("IsForReadOnly").Long(), 0);
  EXPECT_EQ(b.Call("IsVirtualFolder").Long(), 0);
  EXPECT_EQ(b.Call("GetConverter").Dispatch(), nullptr);
  // The shell browser answers its filter string and its folder.
  EXPECT_EQ(b.Call("SetBrowserType", {Var(LONG(1))}).Long(), 1);
  b.Call("SetFilterString", {Var("Text (*.txt)|*.txt||"), Var(LONG(0))});
  b.Call("SetFolder", {Var("/plans/")});
  EXPECT_EQ(b.Call("GetFilterString").Text(), "Text (*.txt)|*.txt||");
  EXPECT_EQ(b.Call("GetCurrentFolder").Text(), "/plans/");
}

class AutVirtualFileTest : public archive_test::ArchiveEnvTest {};

TEST_F(AutVirtualFileTest, ArchiveMembersBecomeLocalFilesAndBadIndexesGiveNothing) {
  const std::string zip = Path("set.zip");
  archive_test::WriteFile(zip, brask_test::WriteStoredZip({{"a.txt", "member a"}}));
  Var obj = CreateByName("AutRoVirtualFile");
  DispClient v(obj.Dispatch());
  EXPECT_EQ(v.Call("SetUIEnable", {Var::Bool(false)}).Long(), 0);
  EXPECT_EQ(v.Call("SetUIEnable", {Var::Bool(false)}).Long(), 0);

  struct Row {
    std::string path;
    bool isVirtual;
  } rows[] = {{zip + "|a.txt", true},
              {zip + "/a.txt", true},
              {zip, false},
              {"https://127.0.0.1/x.zpw", true},
              {Path("src/readme.txt"), false},
              {"", false}};
  for (const Row& r : rows) {
    EXPECT_EQ(v.Call("SetPath", {Var(r.path.c_str())}).Long(), 0) << r.path;
    EXPECT_EQ(v.Call("IsVirtualFile").Long(), r.isVirtual ? 1 : 0) << r.path;
  }
  // A plain file on disk is not made local.
  EXPECT_EQ(v.Call("DoDownload").Long(), -1);

  v.Call("SetPath", {Var((zip + "|a.txt").c_str())});
  ASSERT_EQ(v.Invoke(4, DISPATCH_METHOD).Long(), 0);
  ASSERT_EQ(v.Call("GetResultFileCount").Long(), 1);
  const std::string local = v.Call("GetResultFilePath", {Var(LONG(0))}).Text();
  EXPECT_EQ(archive_test::ReadFile(local), "member a");
  for (LONG index : {-1, 1, 1000, -1000}) EXPECT_EQ(v.Call("GetResultFilePath", {Var(index)}).Text(), "") << index;

  // A registered class that is not a virtual file leaves the object without one.
  CRoVirtualFile::SetRuntimeClass(RUNTIME_CLASS(CNotVirtualFile));
  Var none = CreateByName("AutRoVirtualFile");
  CRoVirtualFile::SetRuntimeClass(nullptr);
  DispClient n(none.Dispatch());
  EXPECT_EQ(n.Call("SetPath", {Var(zip.c_str())}).Long(), 0);
  EXPECT_EQ(n.Call("IsVirtualFile").Long(), 0);
  EXPECT_EQ(n.Call("DoDownload").Long(), -999);
  EXPECT_EQ(n.Call("GetResultFileCount").Long(), -999);
  EXPECT_EQ(n.Call("GetResultFilePath", {Var(LONG(0))}).Text(), "");
  EXPECT_EQ(n.Call("SetUIEnable", {Var::Bool(true)}).Long(), 0);
}

}  // namespace
