// Tests roManager/printer/RoPrinterInfo.cpp, RoPrinterPrint.cpp and
// RoPrinterConfig.cpp with a printer of the private spooler: the handles,
// papers and margins a queue gives, and drawings printed to PDF files and to
// the queue, looked at with the poppler tools.
#include <gtest/gtest.h>
#include <cups/cups.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CupsTestServer.h"
#include "base/RoLocalResource.h"
#include "base/RoSyncUI.h"
#include "command/RoManagerModule.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "gdi/winspool.h"
#include "printer/RoPrinterConfig.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "NeedsTool.h"

namespace printer_test {

// The output of a command (bounded by a timeout).
std::string RunTool(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(("timeout 30 " + command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool HasTool(const char* name) { return RunTool(std::string("sh -c 'command -v ") + name + "'").find(name) != std::string::npos; }

int Pages(const std::string& pdf) {
  const std::string info = RunTool("pdfinfo '" + pdf + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The images of a PDF as `pdfimages -list` lists them (after its two header lines).
int Images(const std::string& pdf) {
  const std::string list = RunTool("pdfimages -list '" + pdf + "'");
  return int(std::count(list.begin(), list.end(), '\n')) - 2;
}

// "595.276 x 841.89" and the like.
std::string PageSize(const std::string& pdf, int page = 1) {
  const std::string info = RunTool("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
  const size_t at = info.find("size:");
  if (at == std::string::npos) return {};
  const size_t end = info.find(" pts", at);
  std::string s = info.substr(at + 5, end - at - 5);
  return s.substr(s.find_first_not_of(' '));
}

// One page rendered at 50 dpi as RGB triples, row by row.
struct Raster {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int Dark(int x0, int x1) const {  // non-white pixels between the columns
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = x0; x < x1 && x < width; ++x) {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        n += (p[0] < 235 || p[1] < 235 || p[2] < 235);
      }
    return n;
  }
  int Coloured() const {  // pixels that are not grey
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += std::abs(int(rgb[i]) - int(rgb[i + 1])) > 40 || std::abs(int(rgb[i + 1]) - int(rgb[i + 2])) > 40;
    return n;
  }
};

Raster Render(const std::string& pdf, int page, const std::string& scratch) {
  const std::string base = scratch + "/page";
  RunTool("pdftoppm -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" + pdf + "' " +
      base);
  Raster r;
  std::ifstream in(base + ".ppm", std::ios::binary);
  std::string magic;
  int maxv = 0;
  in >> magic >> r.width >> r.height >> maxv;
  in.get();
  if (magic != "P6" || r.width <= 0 || r.height <= 0) return {};
  r.rgb.resize(size_t(r.width) * r.height * 3);
  in.read(reinterpret_cast<char*>(r.rgb.data()), std::streamsize(r.rgb.size()));
  std::remove((base + ".ppm").c_str());
  return r;
}

void AddLine(CRoFig& fig, DWORD no, int layer, int color, DPoint a, DPoint b, int style = 0) {
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  ASSERT_NE(dtb, nullptr);
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  rec.layer = static_cast<uint16_t>(layer);
  rec.etype = DTB_ETYPE_LINE;
  rec.kind.line.attr = LinAttr{1, static_cast<uint16_t>(color), static_cast<uint8_t>(style), 0, 0, 0};
  rec.kind.line.line = DtLine{a, b};
  ASSERT_EQ(dtb->SetRecord(no, &rec), 1);
  roDtbRecordTerm(&rec);
}

void AddLayer(CRoFig& fig, int number, const char* name, int condition) {
  CRoLayer layer;
  layer.SetName(name);
  fig.GetLayerCtrl()->Add(layer, number);
  fig.GetLayerCtrl()->GetLayer(number)->SetCondition(condition);
}

// A drawing 200 x 100 mm at 1:1 with its own view: a cross of lines in colour
// 3 on layer 1, left half, and a box of lines on layer 3, right half.
struct Drawing {
  CRoFig fig;
  Drawing() {
    const DRect all{0, 0, 200, 100};
    fig.GetFigInt()->SetArea(&all, 1);
    AddLayer(fig, 1, "A", 2);
    AddLayer(fig, 2, "B", 0);
    AddLayer(fig, 3, "C", 2);
    fig.GetLayerCtrl()->SetActive(1);
    for (int i = 0; i < 10; ++i) {
      AddLine(fig, DWORD(1 + 2 * i), 1, 3, {5.0 + i, 5}, {95.0 - i, 95});
      AddLine(fig, DWORD(2 + 2 * i), 3, 3, {110, 10.0 + i * 8}, {195, 10.0 + i * 8});
    }
    AddLine(fig, 21, 2, 3, {100, 0}, {100, 100});  // hidden layer B
    fig.GetDtbCtrl()->ResetSegmap();
    fig.GetViewCtrl()->Add(nullptr, 0);
    fig.GetViewCtrl()->SetActive(0);
    const RECT rc{0, 0, 800, 400};
    fig.GetViewCtrl()->SetArea(0, &rc, &all, &all, 0);
  }
};

class CancelAfter : public CRoSyncUI {
 public:
  explicit CancelAfter(int queries) : left_(queries) {}
  int IsAbort() override { return left_-- <= 0; }
  int ShowProgress(const char* text, int) override {
    shown.push_back(text);
    return 0;
  }
  void OutputLog(int kind, const char* text) override { logs.push_back(std::to_string(kind) + ":" + text); }
  std::vector<std::string> shown, logs;

 private:
  int left_;
};

class PrinterQueueTest : public brask_test::CupsTest {
 protected:
  void SetUp() override {
    brask_test::CupsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::strcpy(info_.szDeviceName, "q");
    ASSERT_EQ(info_.Rebuild(), 1);
    SetResolution(info_, 100);
  }
  void TearDown() override {
    info_.szDeviceName[0] = 0;
    info_.Rebuild();  // frees the handles
    brask_test::CupsTest::TearDown();
  }
  static void SetResolution(CRoPrinterInfo& info, int dpi) {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(info.DevMode()));
    dm->dmPrintQuality = static_cast<short>(dpi);
    dm->dmFields |= DM_PRINTQUALITY;
    GlobalUnlock(info.DevMode());
  }
  std::string Pdf(const char* name) const { return cups_.Folder() + "/" + name; }
  // Prints the areas into a PDF file as one job; the page result.
  int PrintToPdf(const CRoPrinterInfo& info, CRoFig& fig, const std::string& pdf, const DRect* areas, int count,
                 CRoSyncUI* sync = nullptr) {
    CDC* dc = info.BeginPrint("plan", pdf.c_str(), sync);
    if (!dc) return -1;
    const int r = info.DoPrintPage(dc, &fig, areas, sync, count);
    if (r == 1)
      info.EndPrint(dc);
    else
      info.AbortPrint(dc);
    return r;
  }
  bool Tools() const { return HasTool("pdfinfo") && HasTool("pdftoppm"); }
  CRoPrinterInfo info_;
};

TEST_F(PrinterQueueTest, RebuildMakesTheQueuesHandles) {
  CString device, driver;
  EXPECT_EQ(CRoPrinterInfo::GetDeviceName(info_.DevNames(), nullptr, device), 1);
  EXPECT_EQ(device, CString("q"));
  auto* raw = static_cast<const char*>(GlobalLock(info_.DevNames()));
  DEVNAMES dn;
  std::memcpy(&dn, raw, sizeof dn);
  EXPECT_EQ(dn.wDriverOffset, 8);
  EXPECT_EQ(dn.wDeviceOffset, 9 + std::strlen(raw + 8));
  EXPECT_STREQ(raw + dn.wOutputOffset, "FILE:") << "a queue writing to a file has the port FILE:";
  EXPECT_EQ(GlobalSize(info_.DevNames()),
            11 + std::strlen(raw + 8) + std::strlen(raw + dn.wDeviceOffset) + std::strlen(raw + dn.wOutputOffset));
  GlobalUnlock(info_.DevNames());
  EXPECT_EQ(info_.iPaperSize, 9) << "the driver's paper: A4";
  EXPECT_EQ(info_.iOrientation, 1);
  EXPECT_GE(GlobalSize(info_.DevMode()), sizeof(DEVMODEA));

  // The record's paper and orientation win over the driver's.
  CRoPrinterInfo a3(info_);
  a3.hDevNames = a3.hDevMode = 0;
  a3.iPaperSize = 8;
  a3.iOrientation = 6;  // landscape, chosen per area
  ASSERT_EQ(a3.Rebuild(), 1);
  int paper = 0, orientation = 0;
  CString name;
  DSize size{};
  ASSERT_EQ(CRoPrinterInfo::GetPaperInfo(a3.DevNames(), a3.DevMode(), &paper, &orientation, &name, &size), 1);
  EXPECT_EQ(paper, 8);
  EXPECT_EQ(orientation, 2);
  EXPECT_EQ(name, CString("A3"));
  EXPECT_NEAR(size.cx, 420, 0.5);
  EXPECT_NEAR(size.cy, 297, 0.5);
  EXPECT_EQ(a3.iOrientation, 6) << "the automatic flag stays";
  a3.szDeviceName[0] = 0;
  a3.Rebuild();
  // The default printer's settings keep the choice per area too.
  std::string why;
  ASSERT_TRUE(cups_.SetDefault("q", &why)) << why;
  CRoPrinterInfo automatic;
  automatic.iOrientation = 6;
  ASSERT_EQ(automatic.GetDefaults(), 1);
  EXPECT_EQ(automatic.iOrientation, 1 | 4) << "the driver's portrait, chosen per area";
  automatic.szDeviceName[0] = 0;
  automatic.Rebuild();
}

TEST_F(PrinterQueueTest, PapersComeInTheDriversOrderAndFit) {
  CStringArray names;
  ASSERT_EQ(info_.GetPaper(names), 2);
  EXPECT_EQ(names[0], CString("A4"));
  EXPECT_EQ(names[1], CString("A3"));
  CString current;
  EXPECT_EQ(info_.GetPaper(current), 1);
  EXPECT_EQ(current, CString("A4"));
  int code = 0, orientation = 0;
  DSize paper{};
  const DSize wide{320, 220};
  ASSERT_EQ(CRoPrinterInfo::FindPaperInfo(info_.DevNames(), info_.DevMode(), &wide, 0.025, &code, &orientation,
                                          nullptr, &paper),
            1);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(orientation, 2);
  EXPECT_NEAR(paper.cx, 420, 0.5);
  // A drawing of 290 x 205 mm at its own scale takes A4 across.
  CRoFig fig;
  const DRect extent{0, 0, 2900, 2050};
  fig.GetFigInt()->SetArea(&extent, 1);
  fig.GetFigInt()->SetFigScale(1, 10, 0, nullptr);
  ASSERT_EQ(CRoPrinterInfo::FindPaperInfo(info_.DevNames(), info_.DevMode(), &fig, &code, &orientation, nullptr,
                                          nullptr),
            1);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(orientation, 2);
  // Writing paper and orientation into the device mode.
  ASSERT_EQ(CRoPrinterInfo::SetPaperInfo(info_.DevNames(), info_.DevMode(), 8, 2), 1);
  DSize a3{};
  ASSERT_EQ(CRoPrinterInfo::GetPaperInfo(info_.DevNames(), info_.DevMode(), &code, &orientation, nullptr, &a3), 1);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(orientation, 2);
  EXPECT_EQ(CRoPrinterInfo::GetPaperInfo(info_.DevNames(), nullptr, &code, nullptr, nullptr, nullptr), 0);
}

TEST_F(PrinterQueueTest, MarginsOfAPrinterWithUnprintableBorders) {
  // Unprintable: left 5, top 3, right 5, bottom 10 mm on A4 (595 x 842 points).
  const std::string ppd = brask_test::CupsTestServer::PassThroughPpd(
      "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"14.17 28.35 580.83 833.5\"\n"
      "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
  std::string why;
  ASSERT_TRUE(cups_.AddQueue("margins", &why, ppd.c_str())) << why;
  CRoPrinterInfo r;
  std::strcpy(r.szDeviceName, "margins");
  ASSERT_EQ(r.Rebuild(), 1);
  DRect device{};
  ASSERT_EQ(r.GetMargin(&device, CRoPrinterInfo::MarginDevice), 1);
  EXPECT_EQ(device.minX, 5);
  EXPECT_EQ(device.maxY, 3);
  EXPECT_EQ(device.maxX, 5);
  EXPECT_EQ(device.minY, 10);
  r.dMargin[0] = 2;
  r.dMargin[1] = 20;
  r.dMargin[2] = 2;
  r.dMargin[3] = 5;
  ASSERT_EQ(r.MarginCorrect(), 1);
  EXPECT_EQ(r.dMargin[0], 5);
  EXPECT_EQ(r.dMargin[1], 20);
  EXPECT_EQ(r.dMargin[2], 5);
  EXPECT_EQ(r.dMargin[3], 10);
  DRect whole{}, printable{};
  ASSERT_EQ(r.GetPaper(&whole, CRoPrinterInfo::MarginNone), 1) << "1 although no margin applies";
  EXPECT_NEAR(whole.maxX, 210, 0.5);
  EXPECT_NEAR(whole.maxY, 297, 0.5);
  ASSERT_EQ(r.GetPaper(&printable, CRoPrinterInfo::MarginMax), 1);
  EXPECT_NEAR(printable.minX, 5, 0.01);
  EXPECT_NEAR(printable.minY, 10, 0.01);
  EXPECT_NEAR(printable.maxX, whole.maxX - 5, 0.01);
  EXPECT_NEAR(printable.maxY, whole.maxY - 20, 0.01);
  SIZE px{};
  ASSERT_EQ(r.GetPaper(&px, CRoPrinterInfo::MarginNone), 1);
  EXPECT_GT(px.cx, 0);
  EXPECT_GT(px.cy, px.cx) << "portrait, and the height is given positive";
  r.szDeviceName[0] = 0;
  r.Rebuild();
}

TEST_F(PrinterQueueTest, UserSettingsGiveLiveHandlesForADamagedRecord) {
  std::string why;
  ASSERT_TRUE(cups_.SetDefault("q", &why)) << why;
  CRoUserProperty user;
  std::vector<char> hostile(356, '\x7f');  // unterminated name, values out of range
  user.SetPrinterRecord(hostile.data());
  CRoPrinterInfo got;
  user.GetPrinterInfo(got);
  EXPECT_EQ(got.IsValid(), 1);
  EXPECT_STREQ(got.szDeviceName, "q") << "the defaults, then the default printer";
  EXPECT_EQ(got.iScaleMode, 1);
  CRoPrinterInfo again;
  user.GetPrinterInfo(again);
  EXPECT_EQ(again.hDevMode, got.hDevMode) << "the copies share the user's handles";
  // A record read from storage gets new handles: its stored ones name nothing here.
  PrinterInfo stored;
  ASSERT_EQ(user.GetPrinterRecord(&stored), 1);
  CRoUserProperty loaded;
  loaded.SetPrinterRecord(&stored);
  loaded.ModifyPrinterHandle();
  CRoPrinterInfo fresh;
  loaded.GetPrinterInfo(fresh);
  EXPECT_EQ(fresh.IsValid(), 1);
  EXPECT_NE(fresh.hDevMode, got.hDevMode);
  fresh.szDeviceName[0] = 0;
  fresh.Rebuild();
  got.szDeviceName[0] = 0;
  got.Rebuild();
}

TEST_F(PrinterQueueTest, APageReachesTheQueueFileAsPdf) {
  Drawing d;
  CancelAfter never(1 << 30);
  ASSERT_EQ(info_.DoPrint(&d.fig, nullptr, &never, 0), 1);
  const std::string out = cups_.WaitForOutput("q", 60000);
  ASSERT_GE(out.size(), 5u) << "the job never reached the queue's file";
  EXPECT_EQ(out.substr(0, 5), "%PDF-");
  ASSERT_FALSE(never.shown.empty());
  EXPECT_EQ(never.shown.front(), "無題");
  BRASK_NEEDS(Tools(), "pdfinfo is not installed");
  EXPECT_EQ(Pages(cups_.OutputOf("q")), 1);
}

// The spooled job's pages wait in a temporary file until the job ends; a job
// whose DC goes without ending or aborting it (a failure half-way) takes the
// file with it and hands nothing to the queue.
TEST_F(PrinterQueueTest, AJobDroppedHalfWayLeavesNoFileBehind) {
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  auto pending = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp))
      n += e.path().filename().string().rfind("PRN-", 0) == 0;
    return n;
  };
  ASSERT_EQ(pending(), 0);
  CDC* dc = info_.BeginPrint("plan", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(pending(), 1) << "the job's pages go to a temporary file";
  ASSERT_GT(StartPage(dc->GetSafeHdc()), 0);
  DeleteDC(dc->GetSafeHdc());
  delete dc;
  EXPECT_EQ(pending(), 0);
  EXPECT_TRUE(cups_.WaitForOutput("q", 1500).empty()) << "nothing was printed";
}

TEST_F(PrinterQueueTest, PrintingUnderTheProgressWindowReachesTheQueue) {
  Drawing d;
  ASSERT_EQ(info_.DoPrintUI(&d.fig, nullptr, 0), 1);
  const std::string out = cups_.WaitForOutput("q", 60000);
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out.substr(0, 5), "%PDF-");
  CRoPrinterInfo none;
  EXPECT_EQ(none.DoPrintUI(&d.fig, nullptr, 0), 0) << "no handles";
  EXPECT_EQ(info_.DoPrintUI(nullptr, nullptr, 0), 0);
}

TEST_F(PrinterQueueTest, PagesAreVectorGraphicsWithBlackHairlinesAndTextAsText) {
  BRASK_NEEDS(Tools() && HasTool("pdfimages") && HasTool("pdftotext"), "poppler-utils are not installed");
  Drawing d;
  d.fig.SetPathName("/work/\x95\xBD\x96\xCA\x90\x7D-7.vfd");  // 平面図-7.vfd in code page 932
  info_.uDrawOption = CRoPrinterInfo::kTitle;
  SetResolution(info_, 300);
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("vector.pdf"), nullptr, 0), 1);
  EXPECT_EQ(Images(Pdf("vector.pdf")), 0) << RunTool("pdfimages -list '" + Pdf("vector.pdf") + "'");
  const std::string text = RunTool("pdftotext '" + Pdf("vector.pdf") + "' -");
  // pdftotext answers in UTF-8: 平面図-7.vfd.
  EXPECT_NE(text.find("\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3-7.vfd"), std::string::npos)
      << "the title line is text: " << text;
  EXPECT_NE(RunTool("pdffonts '" + Pdf("vector.pdf") + "'").find("yes"), std::string::npos) << "its font is embedded";
  // Rendered at 600 dpi the lines of one-pixel pens (horizontal and
  // diagonal, above the title line) are black and one or two pixels thick:
  // the device's thinnest line, not a grey pixel of a 300-dpi page image.
  RunTool("pdftoppm -r 600 -aa no -aaVector no -gray -H 5000 -singlefile '" + Pdf("vector.pdf") + "' '" +
          cups_.Folder() + "/hair'");
  std::ifstream in(cups_.Folder() + "/hair.pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxv = 0;
  in >> magic >> w >> h >> maxv;
  in.get();
  ASSERT_EQ(magic, "P5");
  std::vector<unsigned char> px(size_t(w) * size_t(h));
  in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  int black = 0, grey = 0;
  for (unsigned char v : px) {
    black += v < 64;
    grey += v >= 64 && v < 200;
  }
  EXPECT_GT(black, 10000) << "lines print black";
  EXPECT_EQ(grey, 0);
  // Down a column through the horizontal lines on the right: each is one
  // or two pixels thick.
  std::vector<int> runs;
  int run = 0;
  for (int y = 0; y < h; ++y) {
    const bool dark = px[size_t(y) * size_t(w) + size_t(w * 4 / 5)] < 200;
    if (dark) ++run;
    if (!dark && run > 0) runs.push_back(std::exchange(run, 0));
  }
  EXPECT_EQ(runs.size(), 10u) << "the ten lines of the box";
  for (int r : runs) EXPECT_LE(r, 2) << "hairlines stay thin";
}

TEST_F(PrinterQueueTest, AWindowsViewZeroThatIsNotActiveStillPrints) {
  Drawing d;
  CRoViewCtrl* vc = d.fig.GetViewCtrl();
  // The drawing's window holds view 0; the active number names no view.
  ASSERT_GE(vc->Add(nullptr, 5), 0);
  ASSERT_EQ(vc->SetActive(5), 1);
  ASSERT_EQ(vc->Remove(vc->GetView(5)), 1);
  ASSERT_EQ(vc->GetView(vc->GetActive()), nullptr);
  CRoView* window = vc->GetView(0);
  ASSERT_NE(window, nullptr);
  CancelAfter never(1 << 30);
  ASSERT_EQ(info_.DoPrint(&d.fig, nullptr, &never, 0), 1) << CRoPrinterInfo::GetPrintFailure().GetString();
  EXPECT_TRUE(CRoPrinterInfo::GetPrintFailure().IsEmpty());
  const std::string out = cups_.WaitForOutput("q", 60000);
  ASSERT_GE(out.size(), 5u) << "the job reached the queue";
  EXPECT_EQ(vc->GetCount(), 1) << "the print's own view is gone";
  EXPECT_EQ(vc->GetView(0), window);
}

TEST_F(PrinterQueueTest, AFailedPrintSaysWhyAndACancelSaysNothing) {
  Drawing d;
  struct Case {
    const char* what;
    std::string command;  // run against the test's spooler first
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a queue that refuses jobs", "/usr/sbin/cupsreject q", "プリンタが印刷ジョブを受け付けませんでした。"},
      {"a queue that is gone", "/usr/sbin/lpadmin -x q", "プリンタが見つかりません。"},
  };
  for (const Case& c : cases) {
    RunTool(c.command);
    CancelAfter never(1 << 30);
    EXPECT_EQ(info_.DoPrint(&d.fig, nullptr, &never, 0), 0) << c.what;
    const std::string reason = CRoPrinterInfo::GetPrintFailure().GetString();
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.what << ": " << reason;
    ASSERT_FALSE(never.logs.empty()) << c.what;
    EXPECT_EQ(never.logs.back(), "2:" + reason + "\n") << c.what;
  }
  CRoPrinterInfo none;
  EXPECT_EQ(none.DoPrint(&d.fig, nullptr, nullptr, 0), 0);
  EXPECT_EQ(std::string(CRoPrinterInfo::GetPrintFailure().GetString()), "プリンタが設定されていません。");
  // A cancel is the user's choice, not a failure.
  std::string why;
  ASSERT_TRUE(cups_.AddQueue("q", &why)) << why;
  CancelAfter now(0);
  EXPECT_EQ(info_.DoPrint(&d.fig, nullptr, &now, 0), 0);
  EXPECT_TRUE(CRoPrinterInfo::GetPrintFailure().IsEmpty()) << CRoPrinterInfo::GetPrintFailure().GetString();
}

TEST_F(PrinterQueueTest, PdfPagesFollowPaperAndOrientation) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  Drawing d;
  const DRect areas[2] = {{0, 0, 200, 100}, {0, 0, 100, 100}};
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("portrait.pdf"), areas, 2), 1);
  EXPECT_EQ(Pages(Pdf("portrait.pdf")), 2);
  EXPECT_EQ(PageSize(Pdf("portrait.pdf")), "595 x 842") << "A4 portrait";

  CRoPrinterInfo landscape(info_);
  landscape.hDevNames = landscape.hDevMode = 0;
  landscape.iOrientation = 2;
  ASSERT_EQ(landscape.Rebuild(), 1);
  SetResolution(landscape, 100);
  ASSERT_EQ(PrintToPdf(landscape, d.fig, Pdf("landscape.pdf"), areas, 1), 1);
  EXPECT_EQ(Pages(Pdf("landscape.pdf")), 1);
  EXPECT_EQ(PageSize(Pdf("landscape.pdf")), "842 x 595") << "A4 landscape";
  landscape.szDeviceName[0] = 0;
  landscape.Rebuild();
}

TEST_F(PrinterQueueTest, WithoutColourEverythingPrintsBlack) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  Drawing d;
  info_.uDrawOption = CRoPrinterInfo::kColor;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("colour.pdf"), nullptr, 0), 1);
  info_.uDrawOption = 0;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("mono.pdf"), nullptr, 0), 1);
  const Raster colour = Render(Pdf("colour.pdf"), 1, cups_.Folder());
  const Raster mono = Render(Pdf("mono.pdf"), 1, cups_.Folder());
  ASSERT_GT(colour.width, 0);
  EXPECT_GT(colour.Dark(0, colour.width), 0);
  EXPECT_GT(colour.Coloured(), 0) << "colour 3 is not grey";
  EXPECT_GT(mono.Dark(0, mono.width), 0);
  EXPECT_EQ(mono.Coloured(), 0);
}

TEST_F(PrinterQueueTest, AuxiliaryLinesPrintOnlyWhenAsked) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  // One drawing with only an auxiliary line (style 6) on the right half, and
  // a user style based on it on the left half.
  CRoFig fig;
  const DRect all{0, 0, 200, 100};
  fig.GetFigInt()->SetArea(&all, 1);
  CRoLineStyle based;
  based.SetName("補助2");
  based.SetBaseNo(6);
  ASSERT_NE(fig.GetLineStyleCtrl(), nullptr);
  const int basedNo = 20;
  ASSERT_GE(fig.GetLineStyleCtrl()->Add(based, basedNo), 0);
  CRoLineStyle* aux = fig.GetLineStyleCtrl()->GetStyle(6);
  ASSERT_NE(aux, nullptr) << "the reserved auxiliary style";
  LinePitch solid{};
  aux->SetPitch(&solid);  // its sparse dots would not show at the test's resolution
  AddLine(fig, 1, 0, 3, {150, 10}, {150, 90}, 6);
  AddLine(fig, 2, 0, 3, {50, 10}, {50, 90}, basedNo);
  fig.GetDtbCtrl()->ResetSegmap();
  fig.GetViewCtrl()->Add(nullptr, 0);
  fig.GetViewCtrl()->SetActive(0);
  const RECT rc{0, 0, 800, 400};
  fig.GetViewCtrl()->SetArea(0, &rc, &all, &all, 0);
  info_.uDrawOption = CRoPrinterInfo::kAuxLines;
  ASSERT_EQ(PrintToPdf(info_, fig, Pdf("aux.pdf"), nullptr, 0), 1);
  info_.uDrawOption = 0;
  ASSERT_EQ(PrintToPdf(info_, fig, Pdf("noaux.pdf"), nullptr, 0), 1);
  const Raster shown = Render(Pdf("aux.pdf"), 1, cups_.Folder());
  const Raster hidden = Render(Pdf("noaux.pdf"), 1, cups_.Folder());
  ASSERT_GT(shown.width, 0);
  EXPECT_GT(shown.Dark(0, shown.width / 2), 0) << "the style based on an auxiliary line";
  EXPECT_GT(shown.Dark(shown.width / 2, shown.width), 0) << "the auxiliary line";
  EXPECT_EQ(hidden.Dark(0, hidden.width), 0);
  // The drawing's own display mask is put back after printing.
  ElemMask words;
  std::memcpy(&words, fig.GetFigInt()->GetDrawMask(), sizeof words);
  EXPECT_TRUE(words.lineStyle[0] & (1u << 6));
}

TEST_F(PrinterQueueTest, OnePagePerVisibleLayerInOrder) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  Drawing d;
  info_.uDrawOption = CRoPrinterInfo::kLayerPages;
  info_.iOrientation = 2;
  CancelAfter never(1 << 30);
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("layers.pdf"), nullptr, 0, &never), 1);
  ASSERT_EQ(Pages(Pdf("layers.pdf")), 2) << "A and C; B is hidden";
  const Raster a = Render(Pdf("layers.pdf"), 1, cups_.Folder());
  const Raster c = Render(Pdf("layers.pdf"), 2, cups_.Folder());
  ASSERT_GT(a.width, 0);
  EXPECT_GT(a.Dark(0, a.width / 2), 0) << "layer A lies on the left";
  EXPECT_EQ(a.Dark(a.width / 2 + 2, a.width), 0);
  EXPECT_EQ(c.Dark(0, c.width / 2 - 2), 0);
  EXPECT_GT(c.Dark(c.width / 2, c.width), 0) << "layer C lies on the right";
  std::vector<std::string> layers;
  for (const std::string& s : never.shown)
    if (s.find(" - [") != std::string::npos) layers.push_back(s);
  EXPECT_EQ(layers, (std::vector<std::string>{"無題 - [A]", "無題 - [C]"}));
  EXPECT_EQ(d.fig.GetLayerCtrl()->GetVisibleLockLayer(), -1) << "the lock is lifted afterwards";
  // The preview of each of those pages draws what the page prints.
  const std::vector<CRoLayer*> pages = CRoPrinterInfo::LayerPages(&d.fig);
  ASSERT_EQ(pages.size(), 2u);
  for (size_t k = 0; k < pages.size(); ++k) {
    SCOPED_TRACE(static_cast<const char*>(pages[k]->GetName()));
    brask::GdiDeviceInfo dev;
    dev.technology = DT_RASPRINTER;
    dev.width = 1100;
    dev.height = 780;
    dev.dpiX = dev.dpiY = 100;
    HDC page = brask::CreateDeviceDC(dev);
    ASSERT_NE(page, nullptr);
    {
      CDC cdc(page, TRUE);
      ASSERT_EQ(info_.DoPreview(&cdc, &d.fig, nullptr, pages[k]), 1);
    }
    int w = 0, h = 0, left = 0, right = 0;
    const COLORREF* px = brask::GetDCPixels(page, &w, &h);
    ASSERT_NE(px, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if ((px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) == 0xFFFFFF) continue;
        left += x < w / 2 - 2;
        right += x > w / 2 + 2;
      }
    DeleteDC(page);
    EXPECT_EQ(left > 0, k == 0) << "layer A lies on the left";
    EXPECT_EQ(right > 0, k == 1) << "layer C lies on the right";
  }
  EXPECT_EQ(d.fig.GetLayerCtrl()->GetVisibleLockLayer(), -1);
}

TEST_F(PrinterQueueTest, BandedPagesEqualDirectOnes) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  Drawing d;
  SetResolution(info_, 300);  // 2480 x 3508 pixels: 2 x 2 bands
  info_.uDrawOption = 0;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("direct.pdf"), nullptr, 0), 1);
  info_.uDrawOption = CRoPrinterInfo::kBanding;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("banded.pdf"), nullptr, 0), 1);
  const Raster direct = Render(Pdf("direct.pdf"), 1, cups_.Folder());
  const Raster banded = Render(Pdf("banded.pdf"), 1, cups_.Folder());
  ASSERT_GT(direct.width, 0);
  EXPECT_GT(direct.Dark(0, direct.width), 0);
  ASSERT_EQ(direct.rgb.size(), banded.rgb.size());
  EXPECT_EQ(Images(Pdf("direct.pdf")), 0) << "drawn directly the page is vector graphics";
  EXPECT_EQ(Images(Pdf("banded.pdf")), 4) << "the bands are pictures";
  // Ink of either page has ink of the other at most one pixel away.
  auto dark = [](const Raster& r, int x, int y) {
    if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
    const uint8_t* p = &r.rgb[(size_t(y) * r.width + x) * 3];
    return p[0] < 235 || p[1] < 235 || p[2] < 235;
  };
  auto near = [&](const Raster& r, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dark(r, x + dx, y + dy)) return true;
    return false;
  };
  int stray = 0;
  for (int y = 0; y < direct.height; ++y)
    for (int x = 0; x < direct.width; ++x)
      stray += (dark(direct, x, y) && !near(banded, x, y)) + (dark(banded, x, y) && !near(direct, x, y));
  EXPECT_EQ(stray, 0) << "dark direct " << direct.Dark(0, direct.width) << ", banded " << banded.Dark(0, banded.width);
  EXPECT_NEAR(banded.Dark(0, banded.width), direct.Dark(0, direct.width), direct.Dark(0, direct.width) / 10);
}

TEST_F(PrinterQueueTest, CancelEndsTheJob) {
  Drawing d;
  CancelAfter cancel(0);
  const DRect areas[2] = {{0, 0, 100, 100}, {100, 0, 200, 100}};
  EXPECT_EQ(PrintToPdf(info_, d.fig, Pdf("cancelled.pdf"), areas, 2, &cancel), 0);
  struct stat st;
  EXPECT_NE(::stat(Pdf("cancelled.pdf").c_str(), &st), 0) << "an aborted job leaves no file";
  EXPECT_EQ(info_.DoPrint(&d.fig, areas, &cancel, 2), 0);
  EXPECT_TRUE(cups_.WaitForOutput("q", 1500).empty())
      << "a cancelled job never reaches the spooler";
}

TEST_F(PrinterQueueTest, AutomaticOrientationMakesAJobPerRunAndKeepsTheLastRunsOrientation) {
  Drawing d;
  info_.iOrientation = 4 | 1;
  const DRect mixed[3] = {{0, 0, 200, 100}, {0, 0, 50, 100}, {0, 0, 200, 100}};
  const DRect wide[3] = {{0, 0, 200, 100}, {0, 0, 150, 100}, {0, 0, 120, 100}};
  const DRect tall[2] = {{0, 0, 200, 100}, {0, 0, 50, 100}};
  auto deviceOrientation = [&] {
    DEVMODEA dm;
    std::memcpy(&dm, GlobalLock(info_.DevMode()), sizeof dm);
    GlobalUnlock(info_.DevMode());
    return int(dm.dmOrientation);
  };
  ASSERT_EQ(deviceOrientation(), DMORIENT_PORTRAIT);
  auto jobs = [] {
    cups_job_t* list = nullptr;
    const int n = cupsGetJobs(&list, "q", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, list);
    return n;
  };
  const int start = jobs();
  ASSERT_EQ(info_.DoPrint(&d.fig, mixed, nullptr, 3), 1);
  EXPECT_EQ(jobs() - start, 3) << "landscape, portrait, landscape: one job each";
  EXPECT_EQ(deviceOrientation(), DMORIENT_LANDSCAPE) << "the last run's orientation stays in the device mode";
  ASSERT_EQ(info_.DoPrint(&d.fig, tall, nullptr, 2), 1);
  EXPECT_EQ(jobs() - start, 5);
  EXPECT_EQ(deviceOrientation(), DMORIENT_PORTRAIT);
  ASSERT_EQ(info_.DoPrint(&d.fig, wide, nullptr, 3), 1);
  EXPECT_EQ(jobs() - start, 6) << "three landscape areas: one job";
  EXPECT_EQ(deviceOrientation(), DMORIENT_LANDSCAPE) << "the first area's orientation";
  // The value 4 alone is no orientation proper but still asks for orientation per area.
  info_.iOrientation = 4;
  ASSERT_EQ(info_.DoPrint(&d.fig, mixed, nullptr, 3), 1);
  EXPECT_EQ(jobs() - start, 9);
}

// Scale mode 3 prints on the paper found for the drawing and puts the
// record's paper back into the device mode afterwards; a record that names
// no orientation proper leaves the device mode a real one.
TEST_F(PrinterQueueTest, TheDrawingsPaperIsUsedForThePrintAndTheRecordsPaperPutBack) {
  CRoFig fig;
  const DRect a3{0, 0, 410, 287};  // takes A3 across
  fig.GetFigInt()->SetArea(&a3, 1);
  struct Case {
    const char* what;
    int orientation;
    int expectOrientation;
  };
  // Without an orientation proper the device mode keeps its own (portrait), never 0.
  const Case cases[] = {{"portrait", 1, DMORIENT_PORTRAIT}, {"chosen per area, no orientation proper", 4, DMORIENT_PORTRAIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    info_.iScaleMode = CRoPrinterInfo::ScaleFigPaper;
    info_.iOrientation = c.orientation;
    // The page the job gets: A3 across.
    struct PageOfJob : CancelAfter {
      PageOfJob() : CancelAfter(1 << 30) {}
      int IsAbort() override {
        if (paper == 0) {
          const DEVMODEA* dm = static_cast<const DEVMODEA*>(GlobalLock(mode));
          paper = dm->dmPaperSize;
          orientation = dm->dmOrientation;
          GlobalUnlock(mode);
        }
        return CancelAfter::IsAbort();
      }
      HGLOBAL mode = nullptr;
      int paper = 0, orientation = 0;
    } job;
    job.mode = info_.DevMode();
    ASSERT_EQ(info_.DoPrint(&fig, nullptr, &job, 0), 1) << CRoPrinterInfo::GetPrintFailure().GetString();
    EXPECT_EQ(job.paper, 8) << "A3 while the page prints";
    EXPECT_EQ(job.orientation, DMORIENT_LANDSCAPE);
    int paper = 0, orientation = 0;
    ASSERT_EQ(CRoPrinterInfo::GetPaperInfo(info_.DevNames(), info_.DevMode(), &paper, &orientation, nullptr, nullptr), 1);
    EXPECT_EQ(paper, 9) << "the record's A4 again";
    EXPECT_EQ(orientation, c.expectOrientation);
  }
}

// A run of pages that the spooler refuses is not made good by a later run
// that prints: the print fails and says why.
TEST_F(PrinterQueueTest, ARefusedRunFailsThePrintThoughALaterRunPrints) {
  Drawing d;
  info_.iOrientation = 4 | 1;
  const DRect mixed[3] = {{0, 0, 200, 100}, {0, 0, 50, 100}, {0, 0, 200, 100}};
  // The queue refuses jobs while the second run prints and takes them again for the third.
  struct RefuseSecondRun : CancelAfter {
    RefuseSecondRun() : CancelAfter(1 << 30) {}
    int ShowProgress(const char* text, int pos) override {
      CancelAfter::ShowProgress(text, pos);
      if (shown.size() == 3) RunTool("/usr/sbin/cupsreject q");
      if (shown.size() == 4) RunTool("/usr/sbin/cupsaccept q");
      return 0;
    }
  } sync;
  EXPECT_EQ(info_.DoPrint(&d.fig, mixed, &sync, 3), 0);
  EXPECT_EQ(sync.shown.size(), 4u) << "the job name, then one text per run";
  const std::string reason = CRoPrinterInfo::GetPrintFailure().GetString();
  EXPECT_EQ(reason.rfind("プリンタが印刷ジョブを受け付けませんでした。", 0), 0u) << reason;
  EXPECT_FALSE(cups_.WaitForOutput("q", 5000).empty()) << "the other runs still print";
}

TEST_F(PrinterQueueTest, ADrawingWithoutAViewPrintsThroughATemporaryOne) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  Drawing d;
  d.fig.GetViewCtrl()->Remove(0);
  ASSERT_EQ(d.fig.GetViewCtrl()->GetCount(), 0);
  info_.iScaleMode = CRoPrinterInfo::ScaleVisibleArea;  // taken as fitting the drawing
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("noview.pdf"), nullptr, 0), 1);
  EXPECT_EQ(d.fig.GetViewCtrl()->GetCount(), 0) << "the temporary view is removed";
  const Raster page = Render(Pdf("noview.pdf"), 1, cups_.Folder());
  EXPECT_GT(page.Dark(0, page.width), 0);
}

TEST_F(PrinterQueueTest, PageGuardSetsUpThePageAndPutsEverythingBack) {
  Drawing d;
  CRoViewCtrl* vc = d.fig.GetViewCtrl();
  RECT rcBefore;
  DRect areaBefore;
  vc->GetArea(0, &rcBefore, &areaBefore, nullptr, 0);
  ColorInfo colorsBefore;
  d.fig.GetFigInt()->GetColorInfo(&colorsBefore);
  const int marker = CRoViewCtrl::GetElementMarkerSize();
  const COLORREF paper = CRoViewCtrl::GetPaperColor();
  const int reverse = CRoViewCtrl::IsDispBkReverse();
  const int limit = CRoView::GetTextDrawLimit();
  const double factor = d.fig.GetFigInt()->GetDisplayFactor();
  HDC h = info_.GetDC();
  ASSERT_NE(h, nullptr);
  CDC dc(h, TRUE);
  const int horz = GetDeviceCaps(h, HORZRES), vert = GetDeviceCaps(h, VERTRES);
  struct Case {
    float left, right;
    int expectLeft, expectRight;
  };
  // 100 dpi and no unprintable border: a margin of m mm moves its side by m * 100 / 25.4 pixels.
  for (const Case& c : {Case{0, 0, 0, horz}, Case{20, 0, 78, horz}, Case{20, 10, 78, horz - 39}}) {
    CRoPrinterInfo settings(info_);
    settings.dMargin[0] = c.left;
    settings.dMargin[2] = c.right;
    settings.uDrawOption = CRoPrinterInfo::kNoClip;
    CRoPrinterConfig guard(&d.fig, 0, &dc, &settings, nullptr);
    EXPECT_EQ(guard.GetPrintRect().left, c.expectLeft) << c.left;
    EXPECT_EQ(guard.GetPrintRect().right, c.expectRight) << c.right;
    EXPECT_EQ(guard.GetPrintRect().bottom, vert);
    EXPECT_EQ(CRoView::GetTextDrawLimit(), 0) << "every text prints";
    ColorInfo mono;
    d.fig.GetFigInt()->GetColorInfo(&mono);
    for (COLORREF col : mono.palette) EXPECT_TRUE((col & 0xFFFFFF) == 0 || (col & 0xFFFFFF) == (paper & 0xFFFFFF));
  }
  {
    // Scale mode 2 at 0.5 on a drawing at 1:1 in millimetres: the page shows twice the paper.
    CRoPrinterInfo settings(info_);
    settings.iScaleMode = CRoPrinterInfo::ScaleGiven;
    settings.dScale[0] = 0.5;
    const DRect area{50, 25, 150, 75};
    CRoPrinterConfig guard(&d.fig, 0, &dc, &settings, &area);
    DRect shown;
    vc->GetArea(0, nullptr, &shown, nullptr, 0);
    EXPECT_NEAR((shown.minX + shown.maxX) / 2, 100, 1e-6) << "centred on the area";
    // The view keeps its pixels square: the whole-millimetre rounding of the paper may widen it a little.
    EXPECT_NEAR(shown.maxX - shown.minX, 2 * std::floor(horz / 100.0 * 25.4 + 0.5), 1.0);
  }
  RECT rcAfter;
  DRect areaAfter;
  vc->GetArea(0, &rcAfter, &areaAfter, nullptr, 0);
  EXPECT_EQ(std::memcmp(&rcAfter, &rcBefore, sizeof rcAfter), 0);
  EXPECT_EQ(std::memcmp(&areaAfter, &areaBefore, sizeof areaAfter), 0);
  ColorInfo colorsAfter;
  d.fig.GetFigInt()->GetColorInfo(&colorsAfter);
  EXPECT_EQ(std::memcmp(&colorsAfter, &colorsBefore, sizeof colorsAfter), 0);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), marker);
  EXPECT_EQ(CRoViewCtrl::GetPaperColor(), paper);
  EXPECT_EQ(CRoViewCtrl::IsDispBkReverse(), reverse);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), limit);
  EXPECT_EQ(d.fig.GetFigInt()->GetDisplayFactor(), factor);
  DeleteDC(h);
}

TEST_F(PrinterQueueTest, TheTitleLineNamesTheDocumentAndTheLayer) {
  BRASK_NEEDS(HasTool("pdftotext"), "pdftotext is not installed");
  Drawing d;
  d.fig.SetPathName("/work/plan-42.vfd");
  info_.uDrawOption = CRoPrinterInfo::kTitle | CRoPrinterInfo::kLayerPages;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("title.pdf"), nullptr, 0), 1);
  const std::string first = RunTool("pdftotext -f 1 -l 1 '" + Pdf("title.pdf") + "' -");
  const std::string second = RunTool("pdftotext -f 2 -l 2 '" + Pdf("title.pdf") + "' -");
  EXPECT_NE(first.find("plan-42.vfd"), std::string::npos) << first;
  EXPECT_NE(first.find("[A]"), std::string::npos) << first;
  EXPECT_NE(second.find("plan-42.vfd"), std::string::npos) << second;
  EXPECT_NE(second.find("[C]"), std::string::npos) << second;
  info_.uDrawOption = 0;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("untitled.pdf"), nullptr, 0), 1);
  EXPECT_EQ(RunTool("pdftotext '" + Pdf("untitled.pdf") + "' -").find("plan-42"), std::string::npos) << "no title asked";
}

// A document name longer than the page is wide is wrapped over several
// centred lines that all stay on the page, the last one ending at the foot.
TEST_F(PrinterQueueTest, ALongTitleWrapsOnThePage) {
  BRASK_NEEDS(HasTool("pdftotext"), "pdftotext is not installed");
  Drawing d;
  std::string name = "/work/";
  for (int i = 0; i < 40; ++i) name += "part" + std::to_string(i) + " ";
  name += "end.vfd";
  d.fig.SetPathName(name.c_str());
  info_.uDrawOption = CRoPrinterInfo::kTitle;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("long.pdf"), nullptr, 0), 1);
  const std::string box = RunTool("pdftotext -bbox '" + Pdf("long.pdf") + "' -");
  const double pageWidth = std::atof(PageSize(Pdf("long.pdf")).c_str());
  ASSERT_GT(pageWidth, 100);
  std::vector<double> tops;
  int words = 0;
  for (size_t at = box.find("<word "); at != std::string::npos; at = box.find("<word ", at + 1)) {
    auto field = [&](const char* key) { return std::atof(box.c_str() + box.find(key, at) + std::strlen(key)); };
    EXPECT_GE(field("xMin=\""), 0.0) << box.substr(at, 120);
    EXPECT_LE(field("xMax=\""), pageWidth) << box.substr(at, 120);
    const double top = field("yMin=\"");
    if (std::none_of(tops.begin(), tops.end(), [&](double t) { return std::fabs(t - top) < 1; })) tops.push_back(top);
    ++words;
  }
  EXPECT_GE(words, 41);
  EXPECT_GE(tops.size(), 2u) << "the name takes more than one line";
  EXPECT_NE(box.find(">end.vfd<"), std::string::npos) << "the name's end is printed too";
}

TEST_F(PrinterQueueTest, NoFittingPaperIsLoggedAndPrintsNothing) {
  CRoFig fig;
  const DRect huge{0, 0, 5000, 5000};
  fig.GetFigInt()->SetArea(&huge, 1);
  info_.iScaleMode = CRoPrinterInfo::ScaleFigPaper;
  CancelAfter never(1 << 30);
  EXPECT_EQ(info_.DoPrint(&fig, nullptr, &never, 0), 0);
  ASSERT_EQ(never.logs.size(), 1u);
  EXPECT_EQ(never.logs[0], "2:プリンタ側に最適な用紙が見つかりませんでした。\n");
  EXPECT_EQ(never.logs[0], "2:" + std::string(CRoLocalResource::ToString(MerrowDLL, 18199)))
      << "the message is the manager's string 18199";
}

// The spooler's job carries the job name: the document name cut to 31 bytes,
// never half a double-byte character.
TEST_F(PrinterQueueTest, TheSpoolersJobIsNamedAfterTheDocument) {
  struct Case {
    std::string path, title;  // title in UTF-8, as the spooler keeps it
  };
  const Case cases[] = {
      {"/work/plan.vfd", "plan.vfd"},
      {"/work/" + std::string(36, 'a') + ".vfd", std::string(31, 'a')},
      // 30 bytes, then 図 (0x90 0x7D) across bytes 30 and 31.
      {"/work/" + std::string(30, 'b') + "\x90\x7D\x96\xCA.vfd", std::string(30, 'b')},
      {"/work/" + std::string(29, 'c') + "\x90\x7D\x96\xCA.vfd", std::string(29, 'c') + "\xE5\x9B\xB3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Drawing d;
    d.fig.SetPathName(c.path.c_str());
    ASSERT_EQ(info_.DoPrint(&d.fig, nullptr, nullptr, 0), 1) << CRoPrinterInfo::GetPrintFailure().GetString();
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs(&jobs, "q", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_GT(n, 0);
    const cups_job_t* last = std::max_element(jobs, jobs + n, [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
    EXPECT_EQ(std::string(last->title ? last->title : ""), c.title);
    cupsFreeJobs(n, jobs);
  }
}

// A view of a host program on the drawing's window: it notes its print hooks
// and draws nothing itself.
class HostView : public CView {
 public:
  struct Call {
    std::string hook;
    BOOL printing;
    CPrintInfo* info;  // compared only: the job's info may be gone after it
    BOOL preview;      // the info's preview mark when the hook ran
  };
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { Note("begin", pDC, pInfo); }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { Note("page", pDC, pInfo); }
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { Note("end", pDC, pInfo); }
  std::vector<std::string> Hooks() const {
    std::vector<std::string> hooks;
    for (const Call& c : calls) hooks.push_back(c.hook);
    return hooks;
  }
  std::vector<Call> calls;

 private:
  void Note(const char* hook, CDC* pDC, CPrintInfo* pInfo) {
    calls.push_back({hook, pDC ? pDC->IsPrinting() : -1, pInfo, pInfo ? pInfo->m_bPreview : FALSE});
    if (pInfo) {
      EXPECT_EQ(pInfo->GetMinPage(), 1u);
      EXPECT_EQ(pInfo->GetMaxPage(), 1u);
    }
  }
};

TEST_F(PrinterQueueTest, AHostViewOnTheDrawingsWindowIsToldOfTheJobAndDrawsEachPage) {
  BRASK_NEEDS(Tools(), "poppler-utils (pdfinfo, pdftoppm) are not installed");
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  Drawing d;
  CRoViewCtrl* vc = d.fig.GetViewCtrl();
  const HWND window = headless.CreateWindow(800, 400);
  ASSERT_EQ(vc->SetWindow(0, window), 1);
  const DRect areas[2] = {{0, 0, 100, 100}, {100, 0, 200, 100}};
  struct Case {
    const char* name;
    uint32_t option;
    const DRect* areas;
    int count;
    std::vector<std::string> hooks;
  };
  const Case cases[] = {
      {"two areas", 0, areas, 2, {"begin", "page", "page", "end"}},
      {"one page per visible layer", CRoPrinterInfo::kLayerPages, nullptr, 0, {"begin", "page", "page", "end"}},
      {"in bands: the view draws each band", CRoPrinterInfo::kBanding, nullptr, 0,
       {"begin", "page", "page", "page", "page", "end"}},
  };
  SetResolution(info_, 300);  // 2 x 2 bands
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostView host;
    host.m_hWnd = window;
    info_.uDrawOption = c.option;
    const std::string pdf = Pdf("host.pdf");
    CancelAfter never(1 << 30);
    ASSERT_EQ(PrintToPdf(info_, d.fig, pdf, c.areas, c.count, &never), 1);
    EXPECT_EQ(host.Hooks(), c.hooks);
    ASSERT_FALSE(host.calls.empty());
    for (const HostView::Call& call : host.calls) {
      EXPECT_EQ(call.info, host.calls.front().info) << call.hook << ": one print info for the job";
      EXPECT_TRUE(call.printing) << call.hook << ": pages and bands are printing contexts";
    }
    const int pages = Pages(pdf);
    ASSERT_GE(pages, 1);
    for (int p = 1; p <= pages; ++p) {
      const Raster page = Render(pdf, p, cups_.Folder());
      ASSERT_GT(page.width, 0);
      EXPECT_EQ(page.Dark(0, page.width), 0) << "page " << p << ": the view's drawing replaces the built-in one";
    }
    std::remove(pdf.c_str());
  }
  {
    // A preview reaches only the page hook, with a print info marked as a preview.
    HostView host;
    host.m_hWnd = window;
    brask::GdiDeviceInfo dev;
    dev.technology = DT_RASPRINTER;
    dev.width = 1100;
    dev.height = 780;
    dev.dpiX = dev.dpiY = 100;
    HDC page = brask::CreateDeviceDC(dev);
    ASSERT_NE(page, nullptr);
    {
      CPreviewDC cdc(page);
      info_.uDrawOption = CRoPrinterInfo::kBanding;
      ASSERT_EQ(info_.DoPreview(&cdc, &d.fig, nullptr), 1);
    }
    DeleteDC(page);
    ASSERT_EQ(host.Hooks(), std::vector<std::string>{"page"});
    ASSERT_NE(host.calls[0].info, nullptr);
    EXPECT_TRUE(host.calls[0].preview);
  }
  // Without a view on the window the built-in drawing prints again.
  info_.uDrawOption = 0;
  ASSERT_EQ(PrintToPdf(info_, d.fig, Pdf("builtin.pdf"), nullptr, 0), 1);
  const Raster builtin = Render(Pdf("builtin.pdf"), 1, cups_.Folder());
  EXPECT_GT(builtin.Dark(0, builtin.width), 0);
  vc->SetWindow(0, nullptr);
  headless.DestroyWindow(window);
  brask::ui::Install(previous);
}

}  // namespace printer_test
