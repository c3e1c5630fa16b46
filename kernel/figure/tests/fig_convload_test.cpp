// Tests kernel/figure/RoFigManagerConv.cpp.
// Converter plug-ins from the test converter folder (tests/Convert beside the
// test program): version check and report, "#" names, libraries that are no
// libraries, a converter that fails to initialise, loading and saving a
// drawing through the fitting plug-in, and no library loaded twice.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "dtb_test_util.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "base/RoSyncUI.h"
#include "figure/roFigCtrl.h"
#include "base/KernelInit.h"
#include "win/winmodule.h"

namespace {

std::string ConverterFolder() {
  char exe[4096] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string s = exe;
  return s.substr(0, s.rfind('/') + 1) + "Convert";
}

struct PluginLogSync : CRoSyncUI {
  std::vector<std::string> lines;
  int IsAbort() override { return 0; }
  void OutputLog(int, const char* text) override { lines.push_back(text ? text : ""); }
};

// Loads the folder once per process; every test sees the same result.
struct Loaded {
  int count = 0;
  CString report;
  int again = -1;
  size_t listBefore = 0, listAfter = 0;
};

const Loaded& LoadOnce() {
  static Loaded l = [] {
    Loaded r;
    CRoFigManager* mgr = roGetFigManager();
    r.count = mgr->LoadConverter(ConverterFolder().c_str(), 1, &r.report);
    r.listBefore = mgr->GetConverterList().size();
    CString second;
    r.again = mgr->LoadConverter(ConverterFolder().c_str(), 1, &second);
    r.listAfter = mgr->GetConverterList().size();
    return r;
  }();
  return l;
}

TEST(ConverterLoading, FittingPluginsLoadOnceAndMisfitsAreReported) {
  const Loaded& l = LoadOnce();
  // The fitting plug-in and the failing one (in the sub-folder) registered.
  EXPECT_EQ(l.count, 2);
  const std::string expected = std::string("Old converter") + std::string(35 - 13, ' ') +
                               "\t Ver 2.51 - 2 , 9 , 0 , 0\n";
  EXPECT_EQ(std::string(l.report.GetString()), expected);
  // A second load finds every library in the process already.
  EXPECT_EQ(l.again, 0);
  EXPECT_EQ(l.listAfter, l.listBefore);

  CRoFigManager* mgr = roGetFigManager();
  int tcv = 0;
  for (CRoConverter* p : mgr->GetConverterList()) {
    const std::string cls = p->GetClassStringA();
    tcv += cls == "CRoTestTcvConv";
    EXPECT_NE(cls, "CRoTestOldConv");
    EXPECT_NE(cls, "CRoTestFailConv");  // dropped: its Initialize failed
  }
  EXPECT_EQ(tcv, 1);  // "#Hidden.so" (a copy) was never loaded
  EXPECT_EQ(mgr->FindConverter(CRoFigManager::CONV_LOAD, "x.tfl"), nullptr);
  EXPECT_EQ(mgr->LoadConverter("/no/such/folder", 1, nullptr), 0);
}

TEST(ConverterLoading, ConverterIsBoundToItsModule) {
  LoadOnce();
  CRoFigManager* mgr = roGetFigManager();
  CRoConverter* conv = mgr->FindConverter(CRoFigManager::CONV_LOAD, "plan.tcv");
  ASSERT_NE(conv, nullptr);
  EXPECT_STREQ(conv->GetClassStringA(), "CRoTestTcvConv");
  EXPECT_EQ(mgr->GetConverter("CRoTestTcvConv"), conv);
  HMODULE mod = conv->GetInstance();
  ASSERT_NE(mod, nullptr);
  EXPECT_NE(mod, _roKernel_GetModuleHandle());
  EXPECT_NE(brask::ModuleOsPath(mod).find("TestConvGood.so"), std::string::npos);
  typedef int (*CallsProc)();
  auto calls = reinterpret_cast<CallsProc>(reinterpret_cast<void*>(GetProcAddress(mod, "TestConvResourceChainCalls")));
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(calls(), 1);
  CRoConverter* out = nullptr;
  EXPECT_EQ(mgr->IsFigFile("plan.tcv", CRoFigManager::CONV_SAVE, &out), 1);
  EXPECT_EQ(out, conv);
  EXPECT_EQ(mgr->IsFigFile("plan.unknown", CRoFigManager::CONV_LOAD, &out), 0);
  CObArray all;
  EXPECT_GE(mgr->FindConverter(CRoFigManager::CONV_LOAD, "plan.tcv", all), 1);
}

class ConverterDrawingTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    LoadOnce();
    mgr = roGetFigManager();
    mgr->Remove(-1);
    conv = mgr->GetConverter("CRoTestTcvConv");
    ASSERT_NE(conv, nullptr);
  }
  void TearDown() override { mgr->Remove(-1); }
  CRoFigManager* mgr = nullptr;
  CRoConverter* conv = nullptr;
};

TEST_F(ConverterDrawingTest, DrawingLoadsThroughThePlugin) {
  const std::string path = Path("plan.tcv");
  std::ofstream(path) << "TCV1\n0 0 10 0\n0 0 0 5\n";
  CRoFig* fig = mgr->GetAt(mgr->Add(nullptr, -1));
  PluginLogSync sync;
  ASSERT_EQ(mgr->DoLoad(path.c_str(), fig, nullptr, &sync), 1);
  EXPECT_TRUE(sync.lines.empty());
  EXPECT_EQ(fig->GetConverter(), conv);
  EXPECT_STREQ(fig->GetPathName(), path.c_str());
  EXPECT_EQ(mgr->GetFig(path.c_str()), fig);
  CRoDtbCtrl* ctrl = fig->GetDtbCtrl();
  const int no = ctrl->FindName(DTBCTRL_STANDARD_NAME);
  EXPECT_EQ(ctrl->GetRecordCount(no), 2);
  DWORD cond = 0;
  ctrl->GetCondition(no, &cond);
  EXPECT_EQ(cond & 0x2, 0u);  // the load's no-undo bit is put back
  // The converter left no save log: both logs take the file's times.
  FileAccessLog made{}, saved{};
  fig->GetFigInt()->GetAccessLog(0, &made);
  fig->GetFigInt()->GetAccessLog(1, &saved);
  EXPECT_NE(made.time.wYear, 0);
  EXPECT_NE(saved.time.wYear, 0);
  EXPECT_STREQ(saved.user, "");
}

TEST_F(ConverterDrawingTest, DamagedDrawingFailsAndIsLogged) {
  const std::string path = Path("bad.tcv");
  std::ofstream(path) << "XYZ";
  CRoFig* fig = mgr->GetAt(mgr->Add(nullptr, -1));
  fig->SetPathName("/before.zpw");
  PluginLogSync sync;
  EXPECT_EQ(mgr->DoLoad(path.c_str(), fig, nullptr, &sync), 0);
  EXPECT_STREQ(fig->GetPathName(), "/before.zpw");
  EXPECT_EQ(fig->GetConverter(), nullptr);
  ASSERT_EQ(sync.lines.size(), 2u);
  EXPECT_EQ(sync.lines[0], "tcv: damaged file");
  EXPECT_EQ(sync.lines[1], "図面読み込み 異常終了");
}

TEST_F(ConverterDrawingTest, SaveWritesTheChosenVersion) {
  const std::string src = Path("in.tcv");
  std::ofstream(src) << "TCV1\n1 2 3 4\n";
  CRoFig* fig = mgr->GetAt(mgr->Add(nullptr, -1));
  ASSERT_EQ(mgr->DoLoad(src.c_str(), fig, nullptr, nullptr), 1);

  // Writing through a version child of the registry fixes "SaveVerNo" for
  // the save and puts it back after.
  CRoConvItem child(conv, 3, "Test drawing v3 (*.tcv)");
  ASSERT_EQ(child.GetAttr(), 0x22u);
  EXPECT_EQ(child.SetWriteVersion(), 1);
  const std::string out = Path("out.tcv");
  ASSERT_NE(mgr->DoSave(out.c_str(), fig, conv, nullptr, nullptr), 0);
  child.RestoreWriteVersion();
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "TCV3\n1 2 3 4\n");
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(conv->GetProperty("SaveVerNo", v), 1);
  EXPECT_EQ(v.lVal, 1);

  PluginLogSync sync;
  EXPECT_EQ(mgr->DoSave(Path("no/such/folder/x.tcv").c_str(), fig, conv, &sync, nullptr), 0);
  ASSERT_EQ(sync.lines.size(), 1u);
  EXPECT_EQ(sync.lines[0], "図面書き出し 異常終了");
}

// Save hooks that rewrite the drawing being written, as the viewer's do: the
// store "Side::part" is left out and a line is added to the standard store,
// which becomes the active one.
class CSaveRewriteProc : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CSaveRewriteProc)

 public:
  static std::vector<const CRoFig*> seen;
  void OnSaveBegin(CRoFig* fig, CRoConverter*, const char*) override {
    seen.push_back(fig);
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    set->Destroy("Side::part");
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    set->SetActiveDtbNo(std);
    AddLine(set->GetPtr(std), 7, 7, 8, 8);
  }
  void OnSaveEnd(CRoFig* fig, CRoConverter*, const char*) override { seen.push_back(fig); }

  static void AddLine(CRoDtb* dtb, double x1, double y1, double x2, double y2) {
    dtb_test::Rec r;
    dtb_test::MakeLine(&r.r, x1, y1, x2, y2);
    ASSERT_EQ(dtb->SetRecord(static_cast<DWORD>(dtb->GetRecordCount()) + 1, &r.r), 1);
  }
};
IMPLEMENT_DYNCREATE(CSaveRewriteProc, CRoSubEntityProc)
std::vector<const CRoFig*> CSaveRewriteProc::seen;

// Natively and through a converter, the hooks rewrite a copy: the file has
// what they made, the open drawing keeps its stores, active store and
// modified count, and takes only what a plain save leaves on it.
TEST_F(ConverterDrawingTest, SaveHooksRewriteACopyOfTheOpenDrawing) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CSaveRewriteProc));
  struct Case {
    const char* name;
    bool native;
  };
  for (const Case& c : {Case{"out.zpw", true}, Case{"out.tcv", false}}) {
    SCOPED_TRACE(c.name);
    CRoFig* fig = mgr->GetAt(mgr->Add(nullptr, -1));
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    CSaveRewriteProc::AddLine(set->GetPtr(std), 1, 2, 3, 4);
    const int side = set->Create("Side::part");
    ASSERT_GE(side, 0);
    CSaveRewriteProc::AddLine(set->GetPtr(side), 5, 5, 6, 6);
    set->SetActiveDtbNo(side);
    fig->SetModifiedFlag(1);
    fig->SetPathName("/before.zpw");
    CSaveRewriteProc::seen.clear();

    const std::string out = Path(c.name);
    ASSERT_EQ(mgr->DoSave(out.c_str(), fig, c.native ? nullptr : conv, nullptr, nullptr), 1);
    ASSERT_EQ(CSaveRewriteProc::seen.size(), 2u);
    EXPECT_EQ(CSaveRewriteProc::seen[0], CSaveRewriteProc::seen[1]);
    EXPECT_NE(CSaveRewriteProc::seen[0], fig) << "the hooks got the open drawing";

    EXPECT_EQ(set->FindName("Side::part"), side);
    EXPECT_EQ(set->GetRecordCount(side), 1);
    EXPECT_EQ(set->GetRecordCount(std), 1);
    EXPECT_EQ(set->GetActiveDtbNo(), side);
    EXPECT_EQ(fig->GetModifiedCount(), 1u);
    EXPECT_EQ(fig->GetConverter(), nullptr);
    EXPECT_STREQ(fig->GetPathName(), c.native ? out.c_str() : "/before.zpw");

    if (c.native) {
      CRoFig* back = mgr->GetAt(mgr->Add(nullptr, -1));
      ASSERT_EQ(mgr->DoLoad(out.c_str(), back, nullptr, nullptr), 1);
      EXPECT_LT(back->GetDtbCtrl()->FindName("Side::part"), 0);
      EXPECT_EQ(back->GetDtbCtrl()->GetRecordCount(back->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME)), 2);
      // A drawing that holds its file saves over it and holds the new one.
      ASSERT_EQ(fig->SetLock(1), 1);
      EXPECT_EQ(mgr->DoSave(out.c_str(), fig, nullptr, nullptr, nullptr), 1);
      EXPECT_EQ(fig->IsLocked(), 1);
      fig->SetLock(0);
    } else {
      std::ifstream in(out);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_EQ(text.str(), "TCV1\n1 2 3 4\n7 7 8 8\n");
    }

    // A save that fails leaves the drawing as it was.
    const std::string bad = Path(std::string("no/such/folder/") + c.name);
    EXPECT_EQ(mgr->DoSave(bad.c_str(), fig, c.native ? nullptr : conv, nullptr, nullptr), 0);
    EXPECT_STREQ(fig->GetPathName(), c.native ? out.c_str() : "/before.zpw");
    EXPECT_EQ(set->GetRecordCount(side), 1);
    mgr->Remove(-1);
  }

  // A figure outside the list is the caller's own copy (a save's working
  // copy): the hooks get it as it is, no second copy is made.
  CRoFig own;
  CRoDtbCtrl* set = own.GetDtbCtrl();
  ASSERT_GE(set->Create("Side::part"), 0);
  CSaveRewriteProc::seen.clear();
  const std::string out = Path("own.zpw");
  ASSERT_EQ(mgr->DoSave(out.c_str(), &own, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(CSaveRewriteProc::seen.size(), 2u);
  EXPECT_EQ(CSaveRewriteProc::seen[0], &own);
  EXPECT_LT(set->FindName("Side::part"), 0);
  EXPECT_STREQ(own.GetPathName(), out.c_str());
}

TEST_F(ConverterDrawingTest, FilterTextComesFromTheRegistry) {
  mgr->InitConvItemCtrl();
  CString filter;
  CObArray entries;
  ASSERT_EQ(mgr->GetBrowserFilterString(filter, CRoFigManager::CONV_LOAD, &entries, 0), 1);
  EXPECT_NE(std::string(filter.GetString()).find("Test drawing (*.tcv)|*.tcv|"), std::string::npos);
  EXPECT_GE(entries.GetSize(), 1);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) delete entries[i];
}

}  // namespace
