// The kernel's C functions: numbering, bad handles, views, loading, saving,
// the texts of a drawing, and a C program's rendering against the views'.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "capi/roFigApi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "gdi/gdiimage.h"
#include "gdi/wingdi.h"
#include "ole/oleauto.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "NeedsTool.h"
#include "win/winfile.h"

namespace fs = std::filesystem;

namespace {

std::string SamplePath() {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  return src != nullptr ? (fs::path(src) / "program" / "res" / "sample.zpw").string() : std::string();
}

// In a process of its own, each C function, whatever its handles, first makes
// the figure manager.
TEST(CInterfaceDeathTest, EveryFunctionMakesTheFigureManagerFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto madeBy = [](auto call) {
    if (roPeekFigManager() != nullptr) std::_Exit(2);
    call();
    std::_Exit(roPeekFigManager() != nullptr ? 0 : 1);
  };
  EXPECT_EXIT(madeBy([] { roCreateElement("NoSuchObject"); }), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(madeBy([] { roViewCreate(77); }), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(madeBy([] { roGetFilterStrings(5); }), testing::ExitedWithCode(0), "");
}

class CInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { roFigDestroy(-1); }
  void TearDown() override { roFigDestroy(-1); }
};

// Records in every store of the drawing.
int RecordCount(CRoFig* fig) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  int n = 0;
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (CRoDtb* dtb = set->GetPtr(no)) n += dtb->GetRecordCount();
  return n;
}

void WriteText(CRoFig* fig, const char* text, double x) {
  CRoDtbRecord rec;
  const DPoint at{x, 0};
  ChrInfo info{};
  info.Height = 10;
  info.Width = 5;
  rec.SetDtChar(&at, &info, 0);
  rec.SetDtCharString(text);
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  ASSERT_GE(set->Write(set->GetActiveDtbNo(), rec), 0);
}

TEST_F(CInterfaceTest, DrawingsTakeTheLowestFreeNumber) {
  EXPECT_EQ(roFigCreate(), 0);
  EXPECT_EQ(roFigCreate(), 1);
  EXPECT_EQ(roFigDestroy(0), 1);
  EXPECT_EQ(roFigCreate(), 0);
  EXPECT_EQ(roFigDestroy(5), 0);
  EXPECT_EQ(roFigDestroy(-1), 1);
  EXPECT_EQ(roGetFigManager()->GetCount(), 0);
}

TEST_F(CInterfaceTest, BadHandlesGiveTheFailureValues) {
  brask_test::ScratchDir dir("capi");
  ASSERT_TRUE(dir.ok());
  const std::string saved = dir.Path("x.zpw");
  const int fig = roFigCreate();
  int i = 0;
  double d = 0;
  HDC dc = gdiCreateImageDC(8, 8);
  struct Case {
    const char* what;
    long long got, want;
  } cases[] = {
      {"view of a missing drawing", roViewCreate(77), -1},
      {"view destroyed on a missing drawing", roViewDestroy(77, 0), 0},
      {"missing view destroyed", roViewDestroy(fig, 9), -1},
      {"window of a missing view", roViewSetHwnd(fig, 9, nullptr), 0},
      {"device area of a missing view", roViewSetDeviceArea(fig, 9, 0, 0, 1, 1), 0},
      {"device area read", roViewGetDeviceArea(fig, 9, &i, &i, &i, &i), 0},
      {"world area", roViewSetWorldArea(77, 0, 0, 0, 1, 1), 0},
      {"world area read", roViewGetWorldArea(fig, 9, &d, &d, &d, &d, 1), 0},
      {"area reset on a missing drawing", roViewResetArea(77, 0), 0},
      {"device to world", roViewDeviceToWorld(fig, 9, 0, 0, &d, &d), 0},
      {"world to device", roViewWorldToDevice(77, 0, 0, 0, &i, &i), 0},
      {"background", roViewDrawBkgnd(fig, 9, dc), 0},
      {"records", roViewDrawElem(77, 0, dc), 0},
      {"both", roViewDraw(fig, 9, dc), 0},
      {"load into a missing drawing", roFigLoad(77, "x.zpw"), 0},
      {"read-only load into a missing drawing", roFigLoad(0x40000000 + 77, "x.zpw"), 0},
      {"load that does nothing", roFigLoad(-998, nullptr), 1},
      {"save of a missing drawing", roFigSave(77, saved.c_str()), 0},
      {"negative drawing", roFigSave(-5, saved.c_str()), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(dir.IsEmpty()) << "nothing was saved";
  EXPECT_EQ(roViewGetHwnd(fig, 9), nullptr);
  EXPECT_EQ(roViewGetFactor(77, 0), 0.0);
  EXPECT_EQ(roGetFilterStrings(77), nullptr);
  EXPECT_EQ(roGetFigDispatch(77), nullptr);
  gdiDeleteImageDC(dc);
}

TEST_F(CInterfaceTest, ViewsKeepTheirAreasAndConvert) {
  const int fig = roFigCreate();
  const int view = roViewCreate(fig);
  ASSERT_GE(view, 0);
  EXPECT_EQ(roViewSetDeviceArea(fig, view, 100, 50, 0, 200), 1);
  int l = -1, t = -1, r = -1, b = -1;
  ASSERT_EQ(roViewGetDeviceArea(fig, view, &l, &t, &r, &b), 1);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 50, 100, 200}));
  EXPECT_EQ(roViewGetDeviceArea(fig, view, nullptr, nullptr, nullptr, nullptr), 1);

  EXPECT_EQ(roViewSetWorldArea(fig, view, 30, 40, -10, 0), 1);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(roViewGetWorldArea(fig, view, &x0, &y0, &x1, &y1, 1), 1);
  EXPECT_LE(x0, -10 + 1e-9);
  EXPECT_GE(x1, 30 - 1e-9);
  EXPECT_GT(roViewGetFactor(fig, view), 0.0);

  // A square asked of a wide device: nonzero gives the square as asked, 0 the
  // shown area, widened to the device's shape.
  ASSERT_EQ(roViewSetDeviceArea(fig, view, 0, 0, 400, 100), 1);
  ASSERT_EQ(roViewSetWorldArea(fig, view, 0, 0, 10, 10), 1);
  ASSERT_EQ(roViewGetWorldArea(fig, view, &x0, &y0, &x1, &y1, 1), 1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 10, 10}));
  DRect shown{};
  roGetFigManager()->GetFig(fig)->GetViewCtrl()->GetView(view)->GetArea(nullptr, &shown, nullptr, 0);
  ASSERT_EQ(roViewGetWorldArea(fig, view, &x0, &y0, &x1, &y1, 0), 1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({shown.minX, shown.minY, shown.maxX, shown.maxY}));
  EXPECT_GT(x1 - x0, 20);
  ASSERT_EQ(roViewSetDeviceArea(fig, view, 100, 50, 0, 200), 1);
  ASSERT_EQ(roViewSetWorldArea(fig, view, 30, 40, -10, 0), 1);

  double wx = 0, wy = 0;
  ASSERT_EQ(roViewDeviceToWorld(fig, view, 50, 125, &wx, &wy), 1);
  int px = 0, py = 0;
  ASSERT_EQ(roViewWorldToDevice(fig, view, wx, wy, &px, &py), 1);
  EXPECT_NEAR(px, 50, 1);
  EXPECT_NEAR(py, 125, 1);

  HWND w = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
  EXPECT_EQ(roViewSetHwnd(fig, view, w), 1);
  EXPECT_EQ(roViewGetHwnd(fig, view), w);

  // Two views gone at once with -1.
  EXPECT_EQ(roViewCreate(fig), view + 1);
  EXPECT_EQ(roViewDestroy(fig, -1), 1);
  EXPECT_EQ(roGetFigManager()->GetFig(fig)->GetViewCtrl()->GetCount(), 0);
}

TEST_F(CInterfaceTest, ReadOnlyLoadIntoTheNumberedDrawing) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(roFigCreate(), i);
  const int view = roViewCreate(3);
  ASSERT_EQ(roViewSetDeviceArea(3, view, 0, 0, 400, 300), 1);
  ASSERT_EQ(roFigLoad(0x40000000 + 3, sample.c_str()), 1);
  CRoFig* fig = roGetFigManager()->GetFig(3);
  ASSERT_NE(fig, nullptr);
  EXPECT_EQ(fig->IsReadOnly(), 0x40000000);
  EXPECT_GT(RecordCount(fig), 0);
  EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(2)), 0);
  // The view was fitted to the loaded drawing.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(roViewGetWorldArea(3, view, &x0, &y0, &x1, &y1, 0), 1);
  EXPECT_GT(x1 - x0, 100);

  // A failed load leaves the drawing as it was.
  const int before = RecordCount(fig);
  EXPECT_EQ(roFigLoad(3, "/nonexistent/plan.zpw"), 0);
  EXPECT_EQ(RecordCount(fig), before);
}

// A view made before its program gave it a size already shows the whole
// drawing, and keeps showing it once it is given one.
TEST_F(CInterfaceTest, NewViewShowsTheWholeDrawingBeforeItHasASize) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  const int fig = roFigCreate();
  ASSERT_EQ(roFigLoad(fig, sample.c_str()), 1);
  DRect extent{};
  roGetFigManager()->GetFig(fig)->GetFigInt()->GetArea(&extent);
  ASSERT_GT(extent.maxX - extent.minX, 100);
  const int view = roViewCreate(fig);
  ASSERT_GE(view, 0);
  for (const int sized : {0, 1}) {
    SCOPED_TRACE(sized ? "after a size was given" : "new");
    if (sized) ASSERT_EQ(roViewSetDeviceArea(fig, view, 0, 0, 800, 600), 1);
    for (const int first : {0, 1}) {
      SCOPED_TRACE(first);
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_EQ(roViewGetWorldArea(fig, view, &x0, &y0, &x1, &y1, first), 1);
      EXPECT_LE(x0, extent.minX);
      EXPECT_LE(y0, extent.minY);
      EXPECT_GE(x1, extent.maxX);
      EXPECT_GE(y1, extent.maxY);
    }
  }
  EXPECT_GT(roViewGetFactor(fig, view), 0.0);
  // A drawing loaded into a figure whose view has no size yet fits it as well.
  const int other = roFigCreate();
  const int second = roViewCreate(other);
  ASSERT_EQ(roFigLoad(other, sample.c_str()), 1);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(roViewGetWorldArea(other, second, &x0, &y0, &x1, &y1, 0), 1);
  EXPECT_GE(x1 - x0, extent.maxX - extent.minX);
}

// A load gives the records the file holds, whether the drawing was empty
// (its stores are taken over) or held records (they are replaced).
TEST_F(CInterfaceTest, LoadGivesTheFileRecordsIntoAnEmptyOrAFullDrawing) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  CRoFig direct;
  ASSERT_EQ(direct.Load(sample.c_str(), 0, 1), 1);
  auto cells = [](CRoFig* f) {
    const CRoDtb* dtb = f->GetDtbCtrl()->GetCPtr(DTBCTRL_STANDARD_NAME);
    const int n = dtb->GetRecordCount();
    const auto* first = reinterpret_cast<const unsigned char*>(dtb->GetCPtr(1));
    return n > 0 && first != nullptr ? std::string(reinterpret_cast<const char*>(first), size_t(n) * 108) : std::string();
  };
  const std::string want = cells(&direct);
  ASSERT_FALSE(want.empty());
  const int fig = roFigCreate();
  for (const char* when : {"empty", "holding the drawing already"}) {
    SCOPED_TRACE(when);
    ASSERT_EQ(roFigLoad(fig, sample.c_str()), 1);
    CRoFig* f = roGetFigManager()->GetFig(fig);
    EXPECT_TRUE(cells(f) == want);
    EXPECT_EQ(RecordCount(f), RecordCount(&direct));
  }
}

TEST_F(CInterfaceTest, SaveWritesPackedStores) {
  brask_test::ScratchDir dir("capi");
  ASSERT_TRUE(dir.ok());
  const int fig = roFigCreate();
  CRoFig* f = roGetFigManager()->GetFig(fig);
  CRoDtbCtrl* set = f->GetDtbCtrl();
  const int no = set->GetActiveDtbNo();
  std::vector<DWORD> at;
  for (const char* text : {"一", "二", "三"}) {
    CRoDtbRecord rec;
    const DPoint p{0, 0};
    ChrInfo info{};
    info.Height = 10;
    info.Width = 5;
    rec.SetDtChar(&p, &info, 0);
    rec.SetDtCharString(text);
    const int a = set->Write(no, rec);
    ASSERT_GE(a, 0);
    at.push_back(static_cast<DWORD>(a));
  }
  ASSERT_EQ(set->Delete(no, at[1]), 1);
  const int cells = RecordCount(f);
  const std::string path = dir.Path("packed.zpw");
  ASSERT_EQ(roFigSave(fig, path.c_str()), 1);
  // The drawing itself is left as it was; the file holds its stores packed.
  EXPECT_EQ(RecordCount(f), cells);
  ASSERT_EQ(set->Pack(-1), 1);
  const int packed = RecordCount(f);
  ASSERT_LT(packed, cells);
  const int again = roFigCreate();
  ASSERT_EQ(roFigLoad(again, path.c_str()), 1);
  EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(again)), packed);
}

// A drawing of a class derived from the figure, counting its objects.
class CountedFig : public CRoFig {
  DECLARE_DYNCREATE(CountedFig)

 public:
  CountedFig() { ++made; }
  static int made;
};
int CountedFig::made = 0;
IMPLEMENT_DYNCREATE(CountedFig, CRoFig)

// The working copy a save writes is made by the drawing's own class.
TEST_F(CInterfaceTest, SaveCopiesTheDrawingByItsOwnClass) {
  brask_test::ScratchDir dir("capi");
  ASSERT_TRUE(dir.ok());
  const int index = roGetFigManager()->Add(new CountedFig, -1);
  ASSERT_GE(index, 0);
  CRoFig* f = roGetFigManager()->GetAt(index);
  WriteText(f, "図", 0);
  const int before = CountedFig::made;
  ASSERT_EQ(roFigSave(f->GetNo(), dir.Path("own.zpw").c_str()), 1);
  EXPECT_EQ(CountedFig::made, before + 1);
}

TEST_F(CInterfaceTest, SaveWritesTheWholeDrawingOrNothing) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  brask_test::ScratchDir dir("capi");
  const int fig = roFigCreate();
  ASSERT_EQ(roFigLoad(0x40000000 + fig, sample.c_str()), 1);
  const int records = RecordCount(roGetFigManager()->GetFig(fig));

  // A read-only drawing is written all the same: the copy is not read-only.
  const std::string copy = dir.Path("copy.zpw");
  ASSERT_EQ(roFigSave(fig, copy.c_str()), 1);
  const int again = roFigCreate();
  ASSERT_EQ(roFigLoad(again, copy.c_str()), 1);
  EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(again)), records);
  // The drawing saved keeps its own name.
  EXPECT_STRNE(roGetFigManager()->GetFig(fig)->GetPathName(), copy.c_str());

  // Failures leave what was there.
  std::ofstream(dir.Path("kept.zpw")) << "kept";
  std::ofstream(dir.Path("notafolder")) << "file";
  struct Case {
    const char* what;
    std::string path;
  } failures[] = {
      {"no converter saves the name", dir.Path("plan.unknownext")},
      {"folder that is a file", dir.Path("notafolder/plan.zpw")},
      {"empty name of a drawing without a name", ""},
  };
  for (const Case& c : failures) EXPECT_EQ(roFigSave(roFigCreate(), c.path.c_str()), 0) << c.what;
  EXPECT_EQ(roFigSave(fig, dir.Path("notafolder/plan.zpw").c_str()), 0);
  std::ifstream in(dir.Path("kept.zpw"));
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept");
  EXPECT_FALSE(fs::exists(dir.Path("plan.unknownext")));
  // Nothing but what was written is left in the folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

TEST_F(CInterfaceTest, FilterStringsJoinTheActiveStoresTexts) {
  const int fig = roFigCreate();
  CRoFig* f = roGetFigManager()->GetFig(fig);
  EXPECT_EQ(roGetFilterStrings(fig), nullptr);
  WriteText(f, "A", 0);
  WriteText(f, "B", 100);
  char* texts = roGetFilterStrings(fig);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(std::string(texts), std::string("A\x01" "B"));
  std::free(texts);
}

TEST_F(CInterfaceTest, CProgramDrawsWhatTheViewDraws) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  brask_test::ScratchDir dir("capi");
  const int w = 320, h = 240;
  const std::string out = dir.Path("pixels.bin");
  const std::string cmd = std::string(BRASK_CAPI_PROGRAM) + " '" + sample + "' '" + out + "' " +
                          std::to_string(w) + " " + std::to_string(h);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(out, std::ios::binary);
  int gw = 0, gh = 0;
  in.read(reinterpret_cast<char*>(&gw), sizeof gw);
  in.read(reinterpret_cast<char*>(&gh), sizeof gh);
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  std::vector<unsigned> theirs(size_t(w) * size_t(h));
  in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(unsigned)));
  ASSERT_TRUE(in.good());

  // The same drawing through the classes: read-only load, one view of that
  // size fitted to it, background and records.
  CRoFig fig;
  fig.SetReadOnly(0x40000000);
  ASSERT_EQ(roGetFigManager()->DoLoad(sample.c_str(), &fig, nullptr, nullptr), 1);
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const int no = vc->GetAt(vc->Add(static_cast<CRoView*>(nullptr), -1))->GetNo();
  const RECT rc{0, 0, w, h};
  vc->GetView(no)->SetArea(&rc, nullptr, nullptr, 0);
  vc->ResetArea(no, nullptr, 1);
  HDC dc = brask::CreateMemoryDC(w, h);
  ASSERT_EQ(vc->DrawBegin(no, dc, 0), 1);
  vc->DrawBack(0x10000);
  vc->DrawGrid(0x10005, 0x10009);
  vc->DrawOrg(0x10008);
  vc->DrawFrame(0x10004);
  vc->DrawEnd();
  ASSERT_EQ(vc->DrawBegin(no, dc, 0), 1);
  vc->Draw(-1, -1, -1);
  vc->DrawEnd();
  const COLORREF* ours = brask::GetDCPixels(dc, nullptr, nullptr);
  int differ = 0, ink = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    differ += (theirs[i] & 0xFFFFFF) != (ours[i] & 0xFFFFFF);
    ink += (ours[i] & 0xFFFFFF) != (ours[0] & 0xFFFFFF);
  }
  DeleteDC(dc);
  EXPECT_GT(ink, 500) << "the drawing shows";
  EXPECT_EQ(differ, 0) << "pixel for pixel";
}

}  // namespace

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(CInterfaceTest, PathsAreTakenInUtf8AndInCodePage932) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  brask_test::ScratchDir dir("capi");
  // On disk the name is UTF-8; "図面.zpw" below is the same name in code page 932.
  const std::string onDisk = dir.path() + "/" + Utf8(u8"図面.zpw");
  fs::copy_file(sample, onDisk);
  const std::string cp932 = dir.path() + "/図面.zpw";
  ASSERT_NE(cp932, onDisk);
  const int a = roFigCreate();
  const int b = roFigCreate();
  ASSERT_EQ(roFigLoad(a, onDisk.c_str()), 1);
  ASSERT_EQ(roFigLoad(b, cp932.c_str()), 1);
  EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(a)), RecordCount(roGetFigManager()->GetFig(b)));
  EXPECT_GT(RecordCount(roGetFigManager()->GetFig(a)), 0);
  // Saved under a UTF-8 name, the file has that name.
  const std::string copy = dir.path() + "/" + Utf8(u8"写し.zpw");
  ASSERT_EQ(roFigSave(a, copy.c_str()), 1);
  EXPECT_TRUE(fs::exists(copy));
  // And under a code page 932 name in a UTF-8 folder.
  fs::create_directory(dir.path() + "/" + Utf8(u8"フォルダ"));
  ASSERT_EQ(roFigSave(b, (dir.path() + "/フォルダ/図.zpw").c_str()), 1);
  EXPECT_TRUE(fs::exists(dir.path() + "/" + Utf8(u8"フォルダ/図.zpw")));
}

// Names code page 932 cannot hold (Korean, Chinese) are loaded and saved
// under their own names, in UTF-8 and in the escaped code page 932 form.
TEST_F(CInterfaceTest, NamesOutsideCodePage932LoadAndSave) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  brask_test::ScratchDir dir("capi");
  for (const std::string name : {Utf8(u8"한국.zpw"), Utf8(u8"图纸.zpw")}) {
    SCOPED_TRACE(name);
    const std::string onDisk = dir.path() + "/" + name;
    fs::copy_file(sample, onDisk);
    const int a = roFigCreate();
    const int b = roFigCreate();
    ASSERT_EQ(roFigLoad(a, onDisk.c_str()), 1);
    ASSERT_EQ(roFigLoad(b, (dir.path() + "/" + brask::ApiPath(name)).c_str()), 1);
    EXPECT_GT(RecordCount(roGetFigManager()->GetFig(a)), 0);
    EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(a)), RecordCount(roGetFigManager()->GetFig(b)));
    const std::string copy = dir.path() + "/" + Utf8(u8"사본 ") + name;
    ASSERT_EQ(roFigSave(a, copy.c_str()), 1);
    EXPECT_TRUE(fs::exists(copy));
    const int c = roFigCreate();
    ASSERT_EQ(roFigLoad(c, copy.c_str()), 1);
    EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(c)), RecordCount(roGetFigManager()->GetFig(a)));
    for (int fig : {a, b, c}) roFigDestroy(fig);
  }
  // Nothing was written under a "?" name.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
}

TEST_F(CInterfaceTest, FailedLoadLeavesTheDrawingAsItWasAndUsable) {
  const std::string sample = SamplePath();
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  brask_test::ScratchDir dir("capi");
  const std::string target = dir.Path("target.zpw");
  fs::copy_file(sample, target);
  const std::string before = ReadAll(target);
  const int fig = roFigCreate();
  ASSERT_EQ(roFigLoad(fig, target.c_str()), 1);
  const int records = RecordCount(roGetFigManager()->GetFig(fig));
  ASSERT_GT(records, 0);
  ASSERT_EQ(roFigLoad(fig, dir.Path("missing.zpw").c_str()), 0);
  // The drawing keeps what it held and every call works on it.
  EXPECT_EQ(RecordCount(roGetFigManager()->GetFig(fig)), records);
  const int view = roViewCreate(fig);
  EXPECT_GE(view, 0);
  EXPECT_EQ(roViewSetDeviceArea(fig, view, 0, 0, 100, 100), 1);
  EXPECT_GT(roViewGetFactor(fig, view), 0.0);
  IDispatch* disp = roGetFigDispatch(fig);
  EXPECT_NE(disp, nullptr);
  if (disp != nullptr) disp->Release();
  EXPECT_EQ(roViewDestroy(fig, view), 1);
  EXPECT_EQ(roFigSave(fig, dir.Path("again.zpw").c_str()), 1);
  // A drawing that never held anything does not replace a file.
  const int empty = roFigCreate();
  ASSERT_EQ(roFigLoad(empty, dir.Path("missing.zpw").c_str()), 0);
  EXPECT_GE(roViewCreate(empty), 0);
  EXPECT_EQ(roFigSave(empty, target.c_str()), 0);
  EXPECT_EQ(ReadAll(target), before);
}

}  // namespace

namespace {

// The record files (VME*.tmp, UND*.tmp) in the folder.
int RecordFiles(const std::string& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    n += name.rfind("VME", 0) == 0 || name.rfind("UND", 0) == 0;
  }
  return n;
}

// Mappings of the process onto files of the folder.
int MappingsInto(const std::string& folder) {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);) n += line.find(folder) != std::string::npos;
  return n;
}

// A closed drawing leaves nothing behind: no record file, no mapping of one,
// no entry in the figure manager; opened and closed again and again, the
// files and mappings never pile up.
TEST_F(CInterfaceTest, AClosedDrawingGivesBackItsRecordFilesAndMappings) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set");
  // Records enough that the store moves from its heap block into a mapped file.
  const std::string drawing = std::string(src) + "/kernel/fuzz/corpus/lines-arcs-1100-packed.zpw";
  brask_test::ScratchDir dir("capi_close");
  ASSERT_TRUE(dir.ok());
  const std::string temp = dir.Path("tmp");
  fs::create_directories(temp);
  roSetTempPath((temp + "/").c_str());
  HDC dc = brask::CreateMemoryDC(320, 200);
  for (int round = 0; round < 3; ++round) {
    const int fig = roFigCreate();
    ASSERT_EQ(roFigLoad(fig, drawing.c_str()), 1);
    const int view = roViewCreate(fig);
    ASSERT_EQ(roViewSetDeviceArea(fig, view, 0, 0, 320, 200), 1);
    EXPECT_EQ(roViewDraw(fig, view, dc), 1);
    EXPECT_GT(RecordFiles(temp), 0) << "the store is in a file while open";
    EXPECT_GT(MappingsInto(temp), 0);
    ASSERT_EQ(roFigDestroy(fig), 1);
    EXPECT_EQ(RecordFiles(temp), 0) << "round " << round;
    EXPECT_EQ(MappingsInto(temp), 0) << "round " << round;
    EXPECT_EQ(roGetFigManager()->GetCount(), 0);
  }
  DeleteDC(dc);
  roSetTempPath(nullptr);
}

}  // namespace
