// Plotting a drawing (RoPlotterInfo.cpp DoPlot): the HPGL file a device
// writes, read back by the tests' own reader and matched with the drawing;
// paper, scale modes, filtered kinds, cancelling and failed copies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../settings/tests/SettingsTestEnv.h"
#include "HpglDrawing.h"
#include "NeedsTool.h"
#include "base/RoSyncUI.h"
#include "command/RoManagerModule.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoLineStyle.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiheadless.h"
#include "win/winfile.h"

namespace {

using hpgl_test::Drawing;
using hpgl_test::PaperMap;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A progress object that answers a cancel after a number of questions.
class Sync : public CRoSyncUI {
 public:
  explicit Sync(int allowed) : m_allowed(allowed) {}
  int IsAbort() override { return m_asked++ >= m_allowed ? 1 : 0; }
  int ShowProgress(const char* text, int) override {
    m_text = text ? text : "";
    return 1;
  }
  std::string m_text;

 private:
  int m_allowed;
  int m_asked = 0;
};

class PlotterPlot : public settings_test::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    info.GetDevice(0, &device);
    out = Path("plot.HGL");
  }
  PlotterDevice device;
  CRoPlotterInfo info;
  std::string out;
};

TEST_F(PlotterPlot, FileOutputMatchesTheDrawing) {
  Drawing d;
  d.Elements();
  Sync sync(1000);
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), &sync));
  EXPECT_EQ(std::string("無題"), sync.m_text);
  const std::string text = ReadFile(out);
  EXPECT_EQ(0u, text.find("IN;\nIP0,0,16800,11880;\nSC;\n"));
  EXPECT_EQ(text.size() - 17, text.rfind("PU;PA0,0;SP0;PG;\n"));
  const hpgl_test::Plot plot = hpgl_test::Read(text);
  EXPECT_TRUE(plot.ok);
  EXPECT_TRUE(plot.unknown.empty());
  // Fitted: 300 units onto 297 mm.
  const PaperMap map{0, 0, 297.0 / 300.0, 0.025};
  hpgl_test::ExpectPlotMatches(d, map, plot, 2.0);
  ASSERT_TRUE(plot.hasIp);
  for (const hpgl_test::Pt& p : plot.absolute) {
    EXPECT_GE(p.x, plot.ip[0]);
    EXPECT_GE(p.y, plot.ip[1]);
    EXPECT_LE(p.x, plot.ip[2]);
    EXPECT_LE(p.y, plot.ip[3]);
  }
}

TEST_F(PlotterPlot, CentreOriginAndMarginsKeepEveryPositionOnThePaper) {
  Drawing d;
  d.Elements();
  device.org = 1;
  device.margin[0] = 10;
  device.margin[1] = 5;
  device.margin[2] = 20;
  device.margin[3] = 15;
  device.step = 0.1;
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
  const hpgl_test::Plot plot = hpgl_test::Read(ReadFile(out));
  ASSERT_TRUE(plot.hasIp);
  // (10 - 210, 15 - 148.5) to (210 - 20, 148.5 - 5) in tenths of a millimetre.
  EXPECT_EQ(-2000, plot.ip[0]);
  EXPECT_EQ(-1335, plot.ip[1]);
  EXPECT_EQ(1900, plot.ip[2]);
  EXPECT_EQ(1435, plot.ip[3]);
  ASSERT_FALSE(plot.absolute.empty());
  // The end template's home position is the plotter's origin, not a drawn point.
  for (size_t i = 0; i + 1 < plot.absolute.size(); ++i) {
    const hpgl_test::Pt& p = plot.absolute[i];
    EXPECT_GE(p.x, plot.ip[0] - 0.5);
    EXPECT_GE(p.y, plot.ip[1] - 0.5);
    EXPECT_LE(p.x, plot.ip[2] + 0.5);
    EXPECT_LE(p.y, plot.ip[3] + 0.5);
  }
}

TEST_F(PlotterPlot, PointsAndAuxiliaryLinesFollowTheOptions) {
  Drawing d;
  CRoLineStyle aux;
  aux.SetBaseNo(6);
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(aux, 40), 0);
  LinAttr auxInk = d.ink;
  auxInk.style = 40;
  d.Line({10, 10}, {100, 10}, auxInk, 0, false);
  const PntAttr dot{1, 0, 3};
  const DPoint p{200, 200};
  d.set->Write(d.std, 0, &p, &dot);
  d.Line({10, 290}, {390, 290}, d.ink, 0, false);  // keeps the area's size
  struct Case {
    unsigned options;
    bool point, auxLine;
  } cases[] = {{0, false, false}, {PLOTOPT_POINTS, true, false}, {PLOTOPT_AUXLINES, false, true}};
  for (const Case& c : cases) {
    info.SetOption(c.options);
    ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
    const std::string text = ReadFile(out);
    EXPECT_EQ(c.point, text.find("CI") != std::string::npos) << c.options;  // the point mark is a circle
    EXPECT_EQ(c.auxLine, text.find("LT1") != std::string::npos) << c.options;
  }
}

TEST_F(PlotterPlot, DrawingScaleOnAPaperOfItsSize) {
  Drawing d;
  d.Line({0, 0}, {400, 300}, d.ink);
  info.SetScaleMode(3);
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
  tagPaperInfo paper;
  info.GetPaper(&paper);
  EXPECT_STREQ("AnySize", paper.Name);
  EXPECT_DOUBLE_EQ(400, paper.Width);
  const hpgl_test::Plot plot = hpgl_test::Read(ReadFile(out));
  EXPECT_EQ(16000, plot.ip[2]);
  hpgl_test::ExpectPlotMatches(d, PaperMap{0, 0, 1.0, 0.025}, plot, 0);
}

// A landscape drawing fills a lying sheet and sits smaller on a standing
// one: every paper of the system table is offered both ways.
TEST_F(PlotterPlot, LyingAndStandingPapersOfTheTable) {
  Drawing d;  // 400 x 300
  d.Line({0, 0}, {400, 300}, d.ink);
  const struct {
    const char* name;
    int x, y;  // the far corner in plotter units
  } cases[] = {{"A3", 15840, 11880}, {"A3縦", 11880, 8910}, {"A4", 11200, 8400}, {"A4縦", 8400, 6300}};
  for (const auto& c : cases) {
    const tagPaperInfo* paper = nullptr;
    for (const tagPaperInfo& p : roGetSystemEnv()->m_paperInfo)
      if (std::string(p.Name) == c.name) paper = &p;
    ASSERT_NE(paper, nullptr) << c.name;
    info.SetPaper(paper);
    ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
    const std::string corner = "PD;PA" + std::to_string(c.x) + "," + std::to_string(c.y) + ";";
    EXPECT_NE(std::string::npos, ReadFile(out).find(corner)) << c.name << "\n" << ReadFile(out);
  }
}

TEST_F(PlotterPlot, FixedScaleAndOffset) {
  Drawing d;
  d.Line({10, 10}, {50, 20}, d.ink);
  info.SetScaleMode(2);
  info.SetScale(0.5);
  const DPoint offset{10, 20};
  info.SetOffset(&offset);
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
  const std::string text = ReadFile(out);
  // (10, 10) at half size, 10 and 20 mm in: (15 mm, 25 mm).
  EXPECT_NE(std::string::npos, text.find("\nPA600,1000;\nPD;PA1400,1200;\n")) << text;
}

// A drawing whose unit is 10 mm: the working copy's records are in
// millimetres, so a given area (in the drawing's own units) is taken times
// the unit and the scale is not multiplied by it a second time.
TEST_F(PlotterPlot, ADrawingInAnotherUnitPlotsAtItsSize) {
  struct Case {
    const char* what;
    int mode;
    double scale;
    bool given;
    const char* corner;  // where (40, 30), or (20, 15) for the given area, lands
  } cases[] = {
      {"the drawing's scale on a paper of its size", 3, 1.0, false, "PA16000,12000;"},
      {"a fixed scale", 2, 0.5, false, "PA8000,6000;"},
      // The area 20 x 15 units (200 x 150 mm) fitted onto A3: 1.98 times.
      {"a given area fitted to the paper", 1, 1.0, true, "PA15840,11880;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    d.Line({0, 0}, {20, 15}, d.ink);
    d.Line({20, 15}, {40, 30}, d.ink);
    const DRect all{0, 0, 40, 30};
    d.fig.GetFigInt()->SetArea(&all, 1);
    ASSERT_EQ(1, d.fig.GetFigInt()->SetUnit(10.0, 0, nullptr));
    ASSERT_DOUBLE_EQ(10.0, d.fig.GetFigInt()->GetUnit());
    PlotterParam param;
    CRoPlotterInfo::DefaultParam(&param);  // A3 again after scale mode 3 renamed the paper
    info.SetParam(param);
    info.SetScaleMode(c.mode);
    info.SetScale(c.scale);
    const DRect given{0, 0, 20, 15};
    ASSERT_EQ(1, info.DoPlot(&d.fig, c.given ? &given : nullptr, &device, out.c_str(), nullptr));
    const std::string text = ReadFile(out);
    EXPECT_NE(std::string::npos, text.find(c.corner)) << text;
    EXPECT_DOUBLE_EQ(10.0, d.fig.GetFigInt()->GetUnit()) << "the drawing keeps its unit";
  }
}

TEST_F(PlotterPlot, CancellingLeavesNothingBehind) {
  Drawing d;
  d.Elements();
  for (int allowed : {0, 1, 2}) {
    Sync sync(allowed);
    EXPECT_EQ(0, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), &sync)) << allowed;
    EXPECT_FALSE(std::filesystem::exists(out)) << allowed;
    EXPECT_EQ(0, d.fig.GetLayerCtrl()->IsPrinting()) << allowed;
  }
}

TEST_F(PlotterPlot, AFailedCopyFails) {
  Drawing d;
  d.Elements();
  const std::string nowhere = Path("missing/folder/plot.HGL");
  EXPECT_EQ(0, info.DoPlot(&d.fig, nullptr, &device, nowhere.c_str(), nullptr));
  // With no device at all nothing is plotted.
  info.RemoveDevice(-1);
  EXPECT_EQ(0, info.DoPlot(&d.fig, nullptr, nullptr, out.c_str(), nullptr));
  EXPECT_EQ(0, info.PlotOut(&d.fig, 0, nullptr, out.c_str()));
}

TEST_F(PlotterPlot, UnderTheProgressWindowFailuresAreShownAfterwards) {
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  Drawing d;
  d.Elements();
  EXPECT_EQ(1, info.DoPlotUI(&d.fig, nullptr, &device, out.c_str()));
  EXPECT_TRUE(headless.Boxes().empty());
  EXPECT_FALSE(ReadFile(out).empty());
  const std::string nowhere = Path("missing/plot.HGL");
  EXPECT_EQ(0, info.DoPlotUI(&d.fig, nullptr, &device, nowhere.c_str()));
  ASSERT_EQ(1u, headless.Boxes().size());
  EXPECT_EQ("ファイルへの書き出しに失敗しました。", headless.Boxes()[0].text);
  EXPECT_EQ(0, info.DoPlotUI(nullptr, nullptr, &device, out.c_str()));
  brask::ui::Install(previous);
}

// The pens the plot drew its strokes with.
std::vector<int> StrokePens(const std::string& text) {
  std::vector<int> pens;
  for (const auto& s : hpgl_test::Read(text).strokes) pens.push_back(s.pen);
  return pens;
}

TEST_F(PlotterPlot, UnionMembersArePlottedInTheUnionsPenAndTheDrawingKeepsItsUnion) {
  const LinAttr own{1, 0, 0, 0, 0, 0};
  Drawing plain;
  plain.Line({20, 20}, {120, 60}, LinAttr{3, 0, 0, 0, 0, 0});
  ASSERT_EQ(1, info.DoPlot(&plain.fig, nullptr, &device, out.c_str(), nullptr));
  const std::vector<int> expected = StrokePens(ReadFile(out));
  ASSERT_FALSE(expected.empty());

  Drawing d;
  DWORD node = 0;
  ASSERT_GT(d.set->WriteUnionNodeBegin(d.std, 0, "u", 3, -1, 0, &node), 0);
  const DWORD member = d.Line({20, 20}, {120, 60}, own);
  d.set->WriteUnionNodeEnd(d.std, -1);
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), nullptr));
  EXPECT_EQ(expected, StrokePens(ReadFile(out)));
  // Only the plotted copy was changed.
  CRoDtbRecord rec;
  ASSERT_GE(d.set->Read(d.std, node, &rec), 0);
  EXPECT_STREQ("BaseModule::Union::u", rec.GetDtNode());
  ASSERT_GE(d.set->Read(d.std, member, &rec), 0);
  EXPECT_EQ(1, rec.GetPen());
}

// Without a system folder, relative device folders lie in the user's data
// folder; the folder is made by the first plot into it, the file as the user makes files.
TEST_F(PlotterPlot, TheDefaultFolderIsInTheUsersDataFolder) {
  roGetSystemEnv()->SetSystemFolder("");
  const std::string data = Path("data");
  const char* was = std::getenv("XDG_DATA_HOME");
  const std::string saved = was ? was : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  Drawing d;
  d.Line({0, 0}, {400, 300}, d.ink);
  const std::string path(CRoPlotterInfo::GetOutPath(&d.fig, &device));
  EXPECT_EQ(data + "/Brask/Data/", path.substr(0, data.size() + 12)) << path;
  const mode_t mask = ::umask(022);
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, nullptr, nullptr));
  ::umask(mask);
  ASSERT_TRUE(std::filesystem::exists(brask::OsPath(path)));
  EXPECT_EQ(std::filesystem::status(brask::OsPath(path)).permissions(), std::filesystem::perms(0644))
      << "a plot file is the user's, not private";
  std::filesystem::remove_all(data);
  if (was)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(PlotterPlot, NewDrawingsAreNamedUntitled) {
  roGetSystemEnv()->SetSystemFolder("/opt/brask/");
  Drawing d;
  const std::string path(CRoPlotterInfo::GetOutPath(&d.fig, &device));
  const std::string tail = "/opt/brask/Data/無題" + std::to_string(d.fig.GetFigInt()->GetFigNo() + 1) + ".HGL";
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(tail, path.substr(path.size() - tail.size()));
  // The name comes from the manager's string 18066.
  EXPECT_EQ(std::string("無題%d"), std::string(roManagerString(18066)));
}

// The file title of a drawing's path: its name without the extension. A
// trail byte 0x5C (表 is 0x95 0x5C, ソ 0x83 0x5C) is no separator.
TEST_F(PlotterPlot, TheFileTitleKeepsDoubleByteCharactersWhole) {
  roGetSystemEnv()->SetSystemFolder("/opt/brask/");
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/work/平面表.vfd", "平面表"},
      {"C:\\図面\\ソフト.vfd", "ソフト"},
      {"/work/表/plan.v2.vfd", "plan.v2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Drawing d;
    d.Line({0, 0}, {400, 300}, d.ink);
    d.fig.SetPathName(c.path);
    EXPECT_EQ("/opt/brask/Data/" + std::string(c.title) + ".HGL", std::string(CRoPlotterInfo::GetOutPath(&d.fig, &device)));
    Sync sync(1000);
    ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &device, out.c_str(), &sync));
    EXPECT_EQ(c.title, sync.m_text) << "the progress shows the file title";
  }
}

}  // namespace

namespace {

// The corpus drawing of every kind of hatching: the one copy of the "Cross"
// part (zoom 6 at the middle of the bottom-right frame, its lines on no layer
// of their own, as a placed part's content is) is plotted as the views and
// the print draw it.
TEST_F(PlotterPlot, TheSinglePatternCopyOfACorpusHatchingIsPlotted) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  CRoFig fig;
  ASSERT_EQ(fig.Load((std::string(src) + "/kernel/fuzz/corpus/hatchings-every-kind.zpw").c_str(), 0, 1), 1);
  ASSERT_EQ(1, info.DoPlot(&fig, nullptr, &device, out.c_str(), nullptr));
  const hpgl_test::Plot plot = hpgl_test::Read(ReadFile(out));
  ASSERT_TRUE(plot.ok);
  struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  };
  auto boxOf = [](const hpgl_test::Stroke& s) {
    Box b;
    for (const hpgl_test::Pt& p : s.points) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
    return b;
  };
  // The frame: the closed outline lowest on the sheet, then furthest right.
  Box frame;
  bool found = false;
  for (const hpgl_test::Stroke& s : plot.strokes) {
    if (s.points.size() != 5) continue;
    const Box b = boxOf(s);
    if (!found || b.y0 < frame.y0 - 1 || (std::fabs(b.y0 - frame.y0) <= 1 && b.x0 > frame.x0)) frame = b;
    found = true;
  }
  ASSERT_TRUE(found);
  const double cx = (frame.x0 + frame.x1) / 2, cy = (frame.y0 + frame.y1) / 2, w = frame.x1 - frame.x0;
  int across = 0, down = 0;
  for (const hpgl_test::Stroke& s : plot.strokes) {
    const Box b = boxOf(s);
    if (b.x0 < frame.x0 || b.x1 > frame.x1 || b.y0 < frame.y0 || b.y1 > frame.y1) continue;
    across += b.y1 - b.y0 < 1 && std::fabs(b.y0 - cy) < 0.01 * w && b.x1 - b.x0 > 0.35 * w;
    down += b.x1 - b.x0 < 1 && std::fabs(b.x0 - cx) < 0.01 * w && b.y1 - b.y0 > 0.35 * w;
  }
  EXPECT_EQ(across, 1) << "the cross's horizontal line";
  EXPECT_EQ(down, 1) << "the cross's vertical line";
}

}  // namespace
