// Tests kernel/figure/RoFigManager.cpp.
// The figure manager: numbering, removal, activation and the tolerance,
// loading natively, from an open file and through a converter, saving, and
// the splitting of multi-layout drawings.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "win/winfile.h"
#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "base/roCharWidth.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "base/RoSyncUI.h"
#include "view/RoViewCtrl.h"
#include "LineArcGrid.h"
#include "NeedsTool.h"

// Allocation failure injection: while armed, the n-th plain operator new on
// this thread called straight from the given function (its first 64 bytes of
// code) throws; other calls go to the next definition (the sanitizer's or the
// standard library's).
namespace fig_manager_test_alloc {
thread_local const char* g_caller = nullptr;
thread_local int g_left = 0;
struct FailNth {
  FailNth(const void* caller, int nth) {
    g_caller = static_cast<const char*>(caller);
    g_left = nth;
  }
  ~FailNth() { g_caller = nullptr; }
};
bool CalledFrom(const void* address, const char* function) {
  const auto* a = static_cast<const char*>(address);
  return a > function && a < function + 64;
}
}  // namespace fig_manager_test_alloc

void* operator new(std::size_t n) {
  using namespace fig_manager_test_alloc;
  if (g_caller != nullptr && CalledFrom(__builtin_return_address(0), g_caller) && --g_left == 0) {
    g_caller = nullptr;
    throw std::bad_alloc();
  }
  static void* (*const next)(std::size_t) = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "_Znwm"));
  void* p = next(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

namespace {

struct LogSync : CRoSyncUI {
  std::vector<std::string> lines;
  int IsAbort() override { return 0; }
  void OutputLog(int, const char* text) override { lines.push_back(text ? text : ""); }
};

// Empties the manager's figure list around each test.
class FigManagerTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    mgr = roGetFigManager();
    mgr->Remove(-1);
  }
  void TearDown() override { mgr->Remove(-1); }

  // A native drawing with one line record in its standard store.
  std::string WriteNative(const std::string& name) {
    const std::string path = Path(name);
    CRoFig fig;
    AddLine(&fig, DTBCTRL_STANDARD_NAME, 0, 0, 1, 1);
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  }


 public:
  static void AddLine(CRoFig* fig, const char* store, double x1, double y1, double x2, double y2) {
    brask_testing::AddLineToStore(fig, store, x1, y1, x2, y2);
  }

 protected:
  // What a host does to open a drawing: the figure already open, or a new one.
  CRoFig* Open(const std::string& path, CRoSyncUI* sync = nullptr) {
    if (CRoFig* open = mgr->GetFig(path.c_str())) return open;
    const int index = mgr->Add(nullptr, -1);
    CRoFig* fig = mgr->GetAt(index);
    if (!mgr->DoLoad(path.c_str(), fig, nullptr, sync)) {
      mgr->Remove(index);
      return nullptr;
    }
    return fig;
  }

  CRoFigManager* mgr = nullptr;
};

TEST_F(FigManagerTest, NumbersAreTheLowestFree) {
  EXPECT_EQ(mgr->Add(nullptr, -1), 0);
  EXPECT_EQ(mgr->Add(nullptr, -1), 1);
  EXPECT_EQ(mgr->Add(nullptr, -1), 2);
  EXPECT_EQ(mgr->Add(nullptr, 2), -1);
  EXPECT_EQ(mgr->GetCount(), 3);
  ASSERT_EQ(mgr->Remove(mgr->GetFig(1)), 1);
  const int index = mgr->Add(nullptr, -1);
  ASSERT_GE(index, 0);
  EXPECT_EQ(mgr->GetAt(index)->GetNo(), 1);
  EXPECT_EQ(mgr->Remove(mgr->GetCount()), 0);
  EXPECT_EQ(mgr->GetAt(99), nullptr);
  EXPECT_EQ(mgr->GetIndex(static_cast<CRoFig*>(nullptr)), -1);
  EXPECT_THROW(
      {
        try {
          (*mgr)[99];
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

// A figure already in the list is not entered a second time under another
// number: removing both entries would delete it twice.
TEST_F(FigManagerTest, AFigureInTheListIsNotAddedAgain) {
  auto* fig = new CRoFig;
  ASSERT_EQ(mgr->Add(fig, -1), 0);
  EXPECT_EQ(mgr->Add(fig, -1), -1);
  EXPECT_EQ(mgr->Add(fig, 5), -1);
  EXPECT_EQ(mgr->GetCount(), 1);
  EXPECT_EQ(fig->GetNo(), 0);
  EXPECT_EQ(mgr->Remove(-1), 1);
  EXPECT_EQ(mgr->GetCount(), 0);
}

// A father removed before its partial drawings leaves them without a father,
// not with a link to the deleted figure.
TEST_F(FigManagerTest, RemovingAFatherCutsItsChildrensLinks) {
  CRoFig* father = mgr->GetAt(mgr->Add(nullptr, -1));
  CRoFig* child = mgr->GetAt(mgr->Add(nullptr, -1));
  child->SetFigFather(father, 0, 1, 1);
  ASSERT_EQ(mgr->Remove(father), 1);
  int no = 0;
  EXPECT_EQ(child->GetFigFather(&no, nullptr, nullptr), nullptr);
  EXPECT_EQ(no, -1);
  EXPECT_EQ(mgr->Remove(child), 1);
}

TEST_F(FigManagerTest, SetAtKeepsTheNumberAndHandsTheOldFigureBack) {
  mgr->Add(nullptr, 7);
  CRoFig* old = mgr->GetAt(0);
  auto* fresh = new CRoFig;
  ASSERT_EQ(mgr->SetAt(0, fresh), 1);
  EXPECT_EQ(fresh->GetNo(), 7);
  EXPECT_EQ(mgr->GetFig(7), fresh);
  EXPECT_EQ(mgr->SetAt(0, fresh), 0);  // already in the list
  EXPECT_EQ(mgr->SetAt(5, old), 0);
  delete old;
}

TEST_F(FigManagerTest, ActiveFigureSetsTheTolerance) {
  mgr->Add(nullptr, 0);
  mgr->Add(nullptr, 1);
  mgr->GetFig(0)->GetFigInt()->SetErrorDistCol(3);
  mgr->GetFig(1)->GetFigInt()->SetErrorDistCol(5);
  CRoErrorDist keep(roCalErrDistGet());
  ASSERT_EQ(mgr->SetActive(0), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
  EXPECT_EQ(roGetFigActive(), mgr->GetFig(0));
  ASSERT_EQ(mgr->SetActive(mgr->GetFig(1)), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.00001);
  EXPECT_EQ(mgr->SetActive(5), 0);
  EXPECT_EQ(mgr->GetActiveNo(), 1);
  // Removing the active figure leaves none active.
  mgr->Remove(mgr->GetFig(1));
  EXPECT_EQ(mgr->GetActive(), nullptr);
  EXPECT_EQ(mgr->SetActive(static_cast<CRoFig*>(nullptr)), 1);
}

// The error-distance digits of a figure reach the global tolerance only
// while it is the active one; an internal side of no figure only while no
// figure is active.
TEST_F(FigManagerTest, ErrorDistanceDigitsReachTheToleranceFromTheActiveFigureOnly) {
  mgr->Add(nullptr, 0);
  mgr->Add(nullptr, 1);
  CRoErrorDist keep(roCalErrDistGet());
  ASSERT_EQ(mgr->SetActive(0), 1);
  CRoFigInt* active = mgr->GetFig(0)->GetFigInt();
  CRoFigInt* other = mgr->GetFig(1)->GetFigInt();
  ASSERT_EQ(active->SetErrorDistCol(3), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
  CRoFigInt loose;  // its defaults set digits 5
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
  ASSERT_EQ(other->SetErrorDistCol(2), 1);
  EXPECT_DOUBLE_EQ(other->GetErrorDist(), 0.01);
  ASSERT_EQ(loose.SetErrorDistCol(4), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);

  ASSERT_EQ(mgr->SetActive(static_cast<CRoFig*>(nullptr)), 1);
  ASSERT_EQ(active->SetErrorDistCol(1), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
  ASSERT_EQ(loose.SetErrorDistCol(4), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.0001);
}

// A host of two documents: the first with two view windows on figure 0, the
// second without views. Documents and windows are identities only.
struct FakeFigHost : CRoFigManagerHost {
  CDocument* docA = reinterpret_cast<CDocument*>(uintptr_t(0x100));
  CDocument* docB = reinterpret_cast<CDocument*>(uintptr_t(0x200));
  HWND w1 = reinterpret_cast<HWND>(uintptr_t(0x11));
  HWND w2 = reinterpret_cast<HWND>(uintptr_t(0x12));
  CWnd* wnd2 = reinterpret_cast<CWnd*>(uintptr_t(0x1012));
  CRoFig* shown = nullptr;
  void GetDocuments(std::vector<CDocument*>& out) override { out = {docA, docB}; }
  void GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) override {
    out.clear();
    if (pDoc == docA) out = {w1, w2};
  }
  CString GetDocumentPath(CDocument* pDoc) override { return pDoc == docA ? "/d/a.zpw" : "/d/b.zpw"; }
  CRoFig* GetFigOfWindow(HWND h) override { return h == w1 || h == w2 ? shown : nullptr; }
  HWND GetWindowHandle(CWnd* p) override { return p == wnd2 ? w2 : nullptr; }
};

TEST_F(FigManagerTest, HostLooksUpDocumentsAndWindows) {
  mgr->Add(nullptr, 0);
  mgr->Add(nullptr, 1);
  FakeFigHost host;
  host.shown = mgr->GetFig(0);
  ASSERT_EQ(CRoFigManager::GetHost(), nullptr);
  EXPECT_EQ(mgr->GetFig(host.w1), nullptr);  // no host yet
  EXPECT_EQ(mgr->GetOpenDocument("/d/a.zpw"), nullptr);
  CRoFigManager::SetHost(&host);
  struct Uninstall {
    ~Uninstall() { CRoFigManager::SetHost(nullptr); }
  } uninstall;
  EXPECT_EQ(mgr->GetFig(host.w1), mgr->GetFig(0));
  EXPECT_EQ(mgr->GetFig(host.wnd2), mgr->GetFig(0));
  EXPECT_EQ(mgr->GetFig(host.docA), mgr->GetFig(0));
  EXPECT_EQ(mgr->GetFig(host.docB), nullptr);
  EXPECT_EQ(mgr->GetDocument(mgr->GetFig(0)), host.docA);
  // A document without views stands for the active figure.
  EXPECT_EQ(mgr->GetDocument(mgr->GetFig(1)), nullptr);
  mgr->SetActive(1);
  EXPECT_EQ(mgr->GetDocument(mgr->GetFig(1)), host.docB);
  EXPECT_EQ(mgr->GetFig(static_cast<HWND>(nullptr)), mgr->GetFig(1));
  EXPECT_EQ(mgr->GetOpenDocument("/d/b.zpw"), host.docB);
  EXPECT_EQ(mgr->GetOpenDocument("/d/c.zpw"), nullptr);
}

// A window finds the figure whose view control has a view on it, host or not;
// a window no view knows is left to the host.
TEST_F(FigManagerTest, AWindowFindsTheFigureWhoseViewShowsOnIt) {
  mgr->Add(nullptr, 0);
  mgr->Add(nullptr, 1);
  mgr->Add(nullptr, 2);
  const HWND shown = reinterpret_cast<HWND>(uintptr_t(0x31));
  const HWND other = reinterpret_cast<HWND>(uintptr_t(0x32));
  CRoViewCtrl* views = mgr->GetFig(1)->GetViewCtrl();
  ASSERT_NE(views, nullptr);
  ASSERT_GE(views->Add(nullptr, 0), 0);
  ASSERT_GE(views->Add(nullptr, 1), 0);
  ASSERT_EQ(views->SetWindow(1, shown), 1);
  ASSERT_EQ(CRoFigManager::GetHost(), nullptr);
  EXPECT_EQ(mgr->GetFig(shown), mgr->GetFig(1));
  EXPECT_EQ(mgr->GetFig(other), nullptr);

  FakeFigHost host;
  host.shown = mgr->GetFig(2);
  CRoFigManager::SetHost(&host);
  struct Uninstall {
    ~Uninstall() { CRoFigManager::SetHost(nullptr); }
  } uninstall;
  EXPECT_EQ(mgr->GetFig(shown), mgr->GetFig(1));
  EXPECT_EQ(mgr->GetFig(host.w1), mgr->GetFig(2));
}

// Linux names: two files that differ by case are two drawings; a second open
// of one file under another spelling of its path finds the first; a name code
// page 932 lacks opens.
TEST_F(FigManagerTest, PathsNameDrawingsExactly) {
  const std::string upper = WriteNative("Plan.zpw");
  const std::string lower = WriteNative("plan.zpw");
  CRoFig* a = Open(upper);
  ASSERT_NE(a, nullptr);
  CRoFig* b = Open(lower);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(mgr->GetCount(), 2);
  EXPECT_EQ(mgr->GetFig(upper.c_str()), a);
  EXPECT_EQ(mgr->GetFig(lower.c_str()), b);
  const std::string folder = upper.substr(0, upper.find_last_of('/'));
  EXPECT_EQ(Open(folder + "/./sub/../Plan.zpw"), a);
  EXPECT_EQ(mgr->GetCount(), 2);

  const std::string korean = WriteNative(brask::ApiPath("\xED\x95\x9C\xEA\xB5\xAD.zpw"));
  CRoFig* k = Open(korean);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(mgr->GetFig(korean.c_str()), k);
  EXPECT_EQ(mgr->GetFig((folder + "/" + brask::ApiPath("\xED\x95\x9C.zpw")).c_str()), nullptr);
  EXPECT_EQ(mgr->GetCount(), 3);
}

TEST_F(FigManagerTest, RemoveAllCutsFatherLinks) {
  mgr->Add(nullptr, -1);
  mgr->Add(nullptr, -1);
  mgr->Add(nullptr, -1);
  CRoFig* father = mgr->GetAt(0);
  mgr->GetAt(1)->SetFigFather(father, 0, 1, 1);
  mgr->GetAt(2)->SetFigFather(father, 0, 2, 1);
  ASSERT_EQ(father->GetChildCount(), 2);
  mgr->SetActive(0);
  EXPECT_EQ(mgr->Remove(-1), 1);
  EXPECT_EQ(mgr->GetCount(), 0);
  EXPECT_EQ(mgr->GetActive(), nullptr);
}

TEST_F(FigManagerTest, NativeDrawingOpensOnceAndClosingReleasesLockAndTempFolder) {
  const std::string path = WriteNative("a.zpw");
  CRoFig* fig = Open(path);
  ASSERT_NE(fig, nullptr);
  EXPECT_EQ(fig->GetConverter(), nullptr);
  EXPECT_EQ(fig->GetDtbCtrl()->GetRecordCount(fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME)), 1);
  EXPECT_EQ(Open(path), fig);
  EXPECT_EQ(mgr->GetCount(), 1);

  ASSERT_EQ(fig->SetLock(1), 1);
  const std::string temp = fig->GetFigTempFolder(1).GetString();
  ASSERT_FALSE(temp.empty());
  ASSERT_TRUE(std::filesystem::exists(temp));
  CRoFig other;
  other.SetPathName(path.c_str());
  EXPECT_EQ(other.SetLock(1), 0);  // held by the open figure

  ASSERT_EQ(mgr->Remove(fig), 1);
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(other.SetLock(1), 1);
  other.SetLock(0);
}

TEST_F(FigManagerTest, LoadRefusesWhatIsNoDrawing) {
  LogSync sync;
  const std::string text = Path("note.txt");
  std::ofstream(text) << "no drawing";
  mgr->Add(nullptr, -1);
  CRoFig* fig = mgr->GetAt(0);
  fig->SetPathName("/keep/me.zpw");
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"not a drawing", text},
      {"missing file", Path("missing.zpw")},
      {"old open-file form", std::string("\x01\xFE") + "\x10\x20\x30\x40" + text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mgr->DoLoad(c.path.c_str(), fig, nullptr, &sync), 0);
    EXPECT_STREQ(fig->GetPathName(), "/keep/me.zpw");
  }
  EXPECT_EQ(mgr->DoLoad(nullptr, fig, nullptr, &sync), 0);
  EXPECT_EQ(mgr->DoLoad(text.c_str(), nullptr, nullptr, &sync), 0);
  EXPECT_EQ(mgr->DoSave((std::string("\x01\xFE") + "xxxx").c_str(), fig, nullptr, &sync, nullptr), 0);
}

// Loading natively, by path or from an open file, marks exactly the layers
// that records use, whatever the stored marks say.
TEST_F(FigManagerTest, NativeLoadsMarkTheLayersTheRecordsUse) {
  const std::string path = Path("layers.zpw");
  {
    CRoFig fig;
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 3; l <= 4; ++l) {
      CRoLayer layer;
      layer.SetName(l == 3 ? "used" : "unused");
      if (layers->GetLayer(l) == nullptr) {
        ASSERT_GE(layers->Add(layer, l), 0);
      }
    }
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    DtbRecord r;
    roDtbRecordInit(0, &r);
    roDtbRecordClear(&r);
    r.etype = DTB_ETYPE_LINE;
    r.layer = 3;
    r.kind.line.line = DtLine{{0, 0}, {1, 1}};
    ASSERT_EQ(dtb->SetRecord(1, &r), 1);
    roDtbRecordTerm(&r);
    layers->GetLayer(3)->SetUsed(0);
    layers->GetLayer(4)->SetUsed(1);
    ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  }
  const auto expectMarks = [](CRoFig* fig) {
    ASSERT_NE(fig, nullptr);
    ASSERT_NE(fig->GetLayerCtrl()->GetLayer(3), nullptr);
    ASSERT_NE(fig->GetLayerCtrl()->GetLayer(4), nullptr);
    EXPECT_TRUE(fig->GetLayerCtrl()->GetLayer(3)->IsUsed());
    EXPECT_FALSE(fig->GetLayerCtrl()->GetLayer(4)->IsUsed());
  };
  {
    SCOPED_TRACE("by path");
    expectMarks(Open(path));
  }
  {
    SCOPED_TRACE("from an open file");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CRoFig* fig = mgr->GetAt(mgr->Add(nullptr, -1));
    ASSERT_EQ(mgr->DoLoad(file, "layers.zpw", fig, nullptr, nullptr), 1);
    expectMarks(fig);
  }
}

// Records on layers that the layer table lacks are never drawn; the load's
// log names those layers and counts their records.
TEST_F(FigManagerTest, LoadLogNamesLayersTheTableLacks) {
  const auto write = [&](const std::string& name, std::vector<int> recordLayers) {
    const std::string path = Path(name);
    CRoFig fig;
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    DtbRecord r;
    roDtbRecordInit(0, &r);
    for (const int layer : recordLayers) {
      roDtbRecordClear(&r);
      r.etype = DTB_ETYPE_LINE;
      r.layer = static_cast<uint16_t>(layer);
      r.kind.line.line = DtLine{{0, 0}, {1, 1}};
      EXPECT_EQ(dtb->SetRecord(DWORD(dtb->GetRecordCount() + 1), &r), 1);
    }
    roDtbRecordTerm(&r);
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  };
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const std::string corpus = std::string(src) + "/kernel/fuzz/corpus/lines-arcs-1100-packed.zpw";
  const struct {
    const char* name;
    std::string path;
    std::vector<std::string> log;
  } cases[] = {
      {"every layer in the table", write("known.zpw", {0, 0, 65535}), {}},
      {"one absent layer", write("one.zpw", {0, 7, 65535, 7}), {"レイヤ表にないレイヤ (7) の要素 2 個は表示されません"}},
      {"the corpus drawing", corpus, {"レイヤ表にないレイヤ (1, 2) の要素 1100 個は表示されません"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogSync sync;
    ASSERT_NE(Open(c.path, &sync), nullptr);
    EXPECT_EQ(sync.lines, c.log);
  }
}

TEST_F(FigManagerTest, OpenFileLoadsReadOnlyUnderItsDisplayName) {
  const std::string path = WriteNative("b.zpw");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  mgr->Add(nullptr, -1);
  CRoFig* fig = mgr->GetAt(0);
  // The file is read from its start wherever it stands.
  file.Seek(100, CFile::begin);
  ASSERT_EQ(mgr->DoLoad(file, "archive.lzh|b.zpw", fig, nullptr, nullptr), 1);
  EXPECT_STREQ(fig->GetPathName(), "archive.lzh|b.zpw");
  EXPECT_EQ(fig->IsReadOnly(), CRoFig::RO_READONLY);
  EXPECT_EQ(fig->GetDtbCtrl()->GetRecordCount(fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME)), 1);

  // A damaged stream fails and empties the path name.
  const std::string bad = Path("bad.zpw");
  std::ofstream(bad) << "garbage";
  CFile badFile;
  ASSERT_TRUE(badFile.Open(bad.c_str(), CFile::modeRead));
  LogSync sync;
  EXPECT_EQ(mgr->DoLoad(badFile, "bad", fig, nullptr, &sync), 0);
  EXPECT_STREQ(fig->GetPathName(), "");
  ASSERT_EQ(sync.lines.size(), 1u);
  EXPECT_EQ(sync.lines[0], "図面読み込み 異常終了");
}

// A converter that claims ".dxf" files under the name of the layout-splitting converters.
class CRoDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfConv)

 public:
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
};
IMPLEMENT_DYNAMIC(CRoDxfConv, CRoConverter)

class CRoOtherConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoOtherConv)

 public:
  const char* GetComment() override { return "Other"; }
  const char* GetExtType() override { return ".oth"; }
};
IMPLEMENT_DYNAMIC(CRoOtherConv, CRoConverter)

struct LayoutSource {
  CRoFig fig;
  explicit LayoutSource(CRoConverter* conv, bool multi = true) {
    FigManagerTest::AddLine(&fig, DTBCTRL_STANDARD_NAME, 0, 0, 1, 0);
    FigManagerTest::AddLine(&fig, "adPS::*MODEL_SPACE", 0, 0, 2, 0);
    FigManagerTest::AddLine(&fig, "adPS::Layout1", 0, 0, 3, 0);
    FigManagerTest::AddLine(&fig, "adPS::Layout1", 0, 0, 3, 3);
    FigManagerTest::AddLine(&fig, "adPS::Layout2", 0, 0, 4, 0);
    FigManagerTest::AddLine(&fig, "OTHER DTB", 0, 0, 5, 0);
    if (multi) {
      CRoExtraData data;
      data.SetName("[Multi DTB Figure]");
      data.SetSize(1);
      static_cast<BYTE*>(data.GetBasePtr())[0] = 1;
      fig.GetExtraDataCtrl()->Add(data);
    }
    fig.SetConverter(conv);
    fig.SetPathName("/drawings/plan.dxf");
  }
  int StoreCount() const {
    int n = 0;
    for (int no = fig.GetDtbCtrl()->GetNextDtbNo(-1); no >= 0; no = fig.GetDtbCtrl()->GetNextDtbNo(no)) ++n;
    return n;
  }
};

TEST_F(FigManagerTest, DivideTurnsEachLayoutIntoAFigure) {
  CRoDxfConv dxf;
  LayoutSource src(&dxf);
  // A layout of 100 x 50 at (10, 20), layer 4 hidden.
  std::vector<BYTE> attr(84, 0);
  const uint32_t size = 84, inch = 0, layers = 1, layer = 4;
  const double rect[4] = {10, 20, 100, 50};
  std::memcpy(&attr[0], &size, 4);
  std::memcpy(&attr[4], &inch, 4);
  std::memcpy(&attr[8], rect, 32);
  std::memcpy(&attr[72], &layers, 4);
  std::memcpy(&attr[76], &layer, 4);
  src.fig.GetDtbCtrl()->GetPtr("adPS::Layout1")->SetAttr("CRoACadConv", attr.data(), DWORD(attr.size()));
  CRoLayer four;
  four.SetName("L4");
  four.SetCondition(2);
  ASSERT_GE(src.fig.GetLayerCtrl()->Add(four, 4), 0);

  CObArray out;
  ASSERT_EQ(roGetFigManager()->DivideFigPerDtb(&src.fig, out), 2);
  // The layer the layout lists is hidden in its figure only.
  ASSERT_NE(static_cast<CRoFig*>(out[0])->GetLayerCtrl()->GetLayer(4), nullptr);
  EXPECT_EQ(static_cast<CRoFig*>(out[0])->GetLayerCtrl()->GetLayer(4)->GetCondition(), 0);
  EXPECT_EQ(static_cast<CRoFig*>(out[1])->GetLayerCtrl()->GetLayer(4)->GetCondition(), 2);
  EXPECT_EQ(src.fig.GetLayerCtrl()->GetLayer(4)->GetCondition(), 2);
  ASSERT_EQ(out.GetSize(), 2);
  const char* names[] = {"Layout1", "Layout2"};
  const int records[] = {2, 1};
  for (int i = 0; i < 2; ++i) {
    auto* fig = static_cast<CRoFig*>(out[i]);
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(fig->GetFigInt()->GetFigInfoString("Name"), names[i]);
    const int no = fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
    ASSERT_GE(no, 0);
    EXPECT_EQ(fig->GetDtbCtrl()->GetRecordCount(no), records[i]);
    EXPECT_EQ(fig->GetConverter(), &dxf);
    const CRoExtraData* org = fig->GetExtraDataCtrl()->GetData("Dravelin::DivFigOrgPath");
    ASSERT_NE(org, nullptr);
    EXPECT_TRUE(org->IsNoSave());
  }
  FigInfo info{};
  static_cast<CRoFig*>(out[0])->GetFigInt()->GetFigInfo(&info);
  EXPECT_DOUBLE_EQ(info.area.minX, 10);
  EXPECT_DOUBLE_EQ(info.area.maxY, 70);
  // The source keeps its other stores only, and is marked.
  EXPECT_EQ(src.StoreCount(), 2);
  EXPECT_GE(src.fig.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME), 0);
  EXPECT_GE(src.fig.GetDtbCtrl()->FindName("OTHER DTB"), 0);
  EXPECT_NE(src.fig.GetExtraDataCtrl()->GetData("Dravelin::DivFig"), nullptr);
  for (INT_PTR i = 0; i < out.GetSize(); ++i) delete static_cast<CRoFig*>(out[i]);
}

TEST_F(FigManagerTest, DivideLeavesOtherDrawingsAlone) {
  CRoDxfConv dxf;
  CRoOtherConv other;
  struct {
    const char* name;
    CRoConverter* conv;
    bool multi;
  } cases[] = {{"other converter", &other, true}, {"no multi-store mark", &dxf, false}, {"native", nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutSource src(c.conv, c.multi);
    CObArray out;
    EXPECT_EQ(roGetFigManager()->DivideFigPerDtb(&src.fig, out), 0);
    EXPECT_EQ(out.GetSize(), 0);
    EXPECT_EQ(src.StoreCount(), 5);
  }
  CObArray out;
  EXPECT_EQ(roGetFigManager()->DivideFigPerDtb(nullptr, out), -1);
}

// A layout's unit and area: an inch layout takes the unit table's inch; a
// layout without size or without a description takes its records' extents
// widened by a twentieth, never the source's area.
TEST_F(FigManagerTest, DivideTakesTheLayoutsUnitAndArea) {
  struct Case {
    const char* what;
    bool described;
    uint32_t inch;
    double rect[4];
    bool inchUnit;
    DRect area;
  } cases[] = {
      {"inch layout without size", true, 1, {5, 5, 0, 0}, true, {-0.15, -0.15, 3.15, 3.15}},
      {"millimetre layout of 100 x 50", true, 0, {10, 20, 100, 50}, false, {10, 20, 110, 70}},
      {"layout without description", false, 0, {}, false, {-0.15, -0.15, 3.15, 3.15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoDxfConv dxf;
    LayoutSource src(&dxf);
    const DRect far{500, 500, 900, 800};
    src.fig.GetFigInt()->SetArea(&far, 0);
    std::vector<BYTE> attr(40, 0);
    const uint32_t size = 40;
    std::memcpy(&attr[0], &size, 4);
    std::memcpy(&attr[4], &c.inch, 4);
    std::memcpy(&attr[8], c.rect, 32);
    if (c.described)
      src.fig.GetDtbCtrl()->GetPtr("adPS::Layout1")->SetAttr("CRoACadConv", attr.data(), DWORD(attr.size()));
    FigInfo before{};
    src.fig.GetFigInt()->GetFigInfo(&before);
    CObArray out;
    ASSERT_EQ(roGetFigManager()->DivideFigPerDtb(&src.fig, out), 2);
    FigInfo info{};
    static_cast<CRoFig*>(out[0])->GetFigInt()->GetFigInfo(&info);
    double inch = 0;
    ASSERT_EQ(roFindUnit("in", &inch, nullptr), 1);
    EXPECT_DOUBLE_EQ(info.unit, c.inchUnit ? inch : before.unit);
    EXPECT_NEAR(info.area.minX, c.area.minX, 1e-9);
    EXPECT_NEAR(info.area.minY, c.area.minY, 1e-9);
    EXPECT_NEAR(info.area.maxX, c.area.maxX, 1e-9);
    EXPECT_NEAR(info.area.maxY, c.area.maxY, 1e-9);
    for (INT_PTR i = 0; i < out.GetSize(); ++i) delete static_cast<CRoFig*>(out[i]);
  }
}


// A layout that cannot be made a figure ends the split: the figures made so
// far come back and their layouts leave the source; the later layouts stay.
TEST_F(FigManagerTest, DivideStopsAtTheFirstFigureItCannotCreate) {
  const void* kFigureCreation = reinterpret_cast<const void*>(RUNTIME_CLASS(CRoFig)->m_pfnCreateObject);
  CRoDxfConv dxf;
  LayoutSource src(&dxf);
  CObArray out;
  {
    const fig_manager_test_alloc::FailNth armed(kFigureCreation, 2);
    ASSERT_EQ(roGetFigManager()->DivideFigPerDtb(&src.fig, out), 1);
  }
  ASSERT_EQ(out.GetSize(), 1);
  auto* fig = static_cast<CRoFig*>(out[0]);
  EXPECT_STREQ(fig->GetFigInt()->GetFigInfoString("Name"), "Layout1");
  CRoDtbCtrl* set = src.fig.GetDtbCtrl();
  EXPECT_LT(set->FindName("adPS::Layout1"), 0);
  EXPECT_LT(set->FindName("adPS::*MODEL_SPACE"), 0);
  const int kept = set->FindName("adPS::Layout2");
  ASSERT_GE(kept, 0);
  EXPECT_EQ(set->GetRecordCount(kept), 1);
  EXPECT_EQ(src.StoreCount(), 3);
  EXPECT_NE(src.fig.GetExtraDataCtrl()->GetData("Dravelin::DivFig"), nullptr);
  delete fig;

  // Failing at the first layout makes nothing and leaves the layouts.
  LayoutSource again(&dxf);
  CObArray none;
  {
    const fig_manager_test_alloc::FailNth armed(kFigureCreation, 1);
    EXPECT_EQ(roGetFigManager()->DivideFigPerDtb(&again.fig, none), 0);
  }
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_GE(again.fig.GetDtbCtrl()->FindName("adPS::Layout1"), 0);
  EXPECT_GE(again.fig.GetDtbCtrl()->FindName("adPS::Layout2"), 0);
  EXPECT_EQ(again.fig.GetExtraDataCtrl()->GetData("Dravelin::DivFig"), nullptr);
}

}  // namespace
