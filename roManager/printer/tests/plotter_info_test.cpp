// The plotter devices and settings (RoPlotterInfo.cpp): presets, stored
// records byte for byte, load and save under the user settings, hostile
// blocks, template cuts, settings blocks passed by token and output paths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "../../settings/tests/SettingsTestEnv.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

namespace {

using settings_test::RegistryTest;

std::string Field(const char* f) { return std::string(f); }

TEST(PlotterPresets, ThreeDevicesWithTheirTemplates) {
  CRoPlotterInfo info;
  ASSERT_EQ(3, info.GetDeviceCount());
  EXPECT_EQ(0, info.GetActiveDevice());
  EXPECT_EQ(1, info.GetScaleMode());
  tagPaperInfo paper;
  info.GetPaper(&paper);
  EXPECT_STREQ("A3", paper.Name);
  EXPECT_EQ(420.0, paper.Width);
  EXPECT_EQ(297.0, paper.Height);
  const char* names[3] = {"HP-GL Plotter", "HP-GL2 Plotter", "EP-GL Printer"};
  const std::string hpgl = "IN;{CRLF}IP{XMIN},{YMIN},{XMAX},{YMAX};{CRLF}SC;{CRLF}";
  const std::string starts[3] = {
      hpgl, hpgl + "{ESC}-1BBPIN PS{XSIZE},{YSIZE};",
      "{ESC}{H01}@EJL {CRLF}@EJL SE LA=EP-GL {CRLF}@EJL SET PS={PAPER} {CRLF}@EJL EN LA=EP-GL {CRLF}" + hpgl};
  for (int i = 0; i < 3; ++i) {
    PlotterDevice d;
    ASSERT_EQ(1, info.GetDevice(i, &d));
    EXPECT_EQ(names[i], Field(d.name));
    EXPECT_EQ(starts[i], Field(d.start));
    EXPECT_EQ("PU;PA0,0;SP0;PG;{CRLF}", Field(d.end));
    EXPECT_EQ("Data/", Field(d.folder));
    EXPECT_EQ(PLOTDEV_FILE, d.options);
    EXPECT_EQ(0.025, double(d.step));
    EXPECT_EQ(5.0, double(d.segAngle));
    EXPECT_EQ(2, d.lineType[2].type) << "the presets' table: dotted is type 2, 2.5 mm";
    EXPECT_EQ(2.5, double(d.lineType[2].pitch));
    EXPECT_EQ(6, d.lineType[5].type);
    EXPECT_EQ(8.0, double(d.lineType[5].pitch));
    EXPECT_EQ(1, d.lineType[6].type);
    EXPECT_EQ(12 % 8 + 1, d.pen[12].pen);
  }
  PlotterDevice none;
  EXPECT_EQ(0, info.InitDevice(&none, 3));
  EXPECT_EQ(0, info.InitDevice(nullptr, 0));
}

TEST(PlotterDevices, ListOperations) {
  CRoPlotterInfo info;
  PlotterDevice d;
  info.InitDevice(&d, 1);
  EXPECT_EQ(3, info.AddDevice(&d));
  EXPECT_EQ(-1, info.AddDevice(nullptr));
  EXPECT_EQ(0, info.GetDevice(4, &d));
  EXPECT_EQ(0, info.SetDevice(-1, &d));
  EXPECT_EQ(1, info.SetActiveDevice(3));
  EXPECT_EQ(0, info.SetActiveDevice(4));
  EXPECT_EQ(0, info.RemoveDevice(4));
  EXPECT_EQ(1, info.RemoveDevice(3));
  EXPECT_EQ(0, info.GetActiveDevice());  // out of range now: the first
  EXPECT_EQ(1, info.SetActiveDevice(2));
  EXPECT_EQ(1, info.RemoveDevice(0));
  EXPECT_EQ(0, info.GetActiveDevice());
  EXPECT_EQ(1, info.RemoveDevice(-1));
  EXPECT_EQ(-1, info.GetActiveDevice());
  CRoFig* none = nullptr;
  EXPECT_EQ(0, info.DoPlot(none, nullptr, nullptr, nullptr, nullptr));
  const CRoPlotterInfo copy(info);
  EXPECT_EQ(0, copy.GetDeviceCount());
}

TEST(PlotterRecords, RoundTripByteForByte) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    // Any bytes whose texts end and whose numbers are finite come back unchanged.
    PlotterDevice d;
    unsigned char* b = reinterpret_cast<unsigned char*>(&d);
    for (size_t i = 0; i < sizeof d; ++i) b[i] = static_cast<unsigned char>(rng());
    d.name[255] = d.printer[259] = d.folder[259] = d.start[255] = d.end[255] = 0;
    d.step = 0.01 * round;
    d.arcLimit = 1.5;
    d.segAngle = 2.5;
    for (int i = 0; i < 4; ++i) d.margin[i] = round;
    for (int i = 0; i < 7; ++i) d.lineType[i].pitch = 3.25;
    const std::string bytes = CRoPlotterInfo::DeviceBytes(d);
    ASSERT_EQ(2456u, bytes.size());
    PlotterDevice back;
    ASSERT_EQ(1, CRoPlotterInfo::DeviceFromBytes(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(0, std::memcmp(&d, &back, sizeof d));

    PlotterParam p;
    unsigned char* q = reinterpret_cast<unsigned char*>(&p);
    for (size_t i = 0; i < sizeof p; ++i) q[i] = static_cast<unsigned char>(rng());
    p.scaleMode = round % 4;
    p.scale = p.offsetX = p.offsetY = 0.5 * round;
    tagPaperInfo paper;
    std::memcpy(&paper, &p.paper, sizeof paper);
    paper.Name[31] = 0;
    paper.Width = 100;
    paper.Height = 50;
    std::memcpy(&p.paper, &paper, sizeof paper);
    const std::string pb = CRoPlotterInfo::ParamBytes(p);
    ASSERT_EQ(132u, pb.size());
    PlotterParam pback;
    ASSERT_EQ(1, CRoPlotterInfo::ParamFromBytes(pb.data(), pb.size(), &pback));
    EXPECT_EQ(0, std::memcmp(&p, &pback, sizeof p));
  }
}

TEST(PlotterRecords, HostileBlocksAreRefused) {
  CRoPlotterInfo info;
  PlotterDevice good;
  info.InitDevice(&good, 0);
  struct Case {
    const char* what;
    void (*spoil)(PlotterDevice*);
  } cases[] = {
      {"name without end", [](PlotterDevice* d) { std::memset(d->name, 'x', sizeof d->name); }},
      {"folder without end", [](PlotterDevice* d) { std::memset(d->folder, 'x', sizeof d->folder); }},
      {"template without end", [](PlotterDevice* d) { std::memset(d->start, 'x', sizeof d->start); }},
      {"step not a number", [](PlotterDevice* d) { d->step = NAN; }},
      {"margin infinite", [](PlotterDevice* d) { d->margin[2] = INFINITY; }},
      {"pitch not a number", [](PlotterDevice* d) { d->lineType[3].pitch = NAN; }},
  };
  for (const Case& c : cases) {
    PlotterDevice bad = good;
    c.spoil(&bad);
    PlotterDevice out = good;
    out.org = 77;
    EXPECT_EQ(0, CRoPlotterInfo::DeviceFromBytes(&bad, sizeof bad, &out)) << c.what;
    EXPECT_EQ(77, out.org) << c.what;  // left alone
  }
  EXPECT_EQ(0, CRoPlotterInfo::DeviceFromBytes(&good, sizeof good - 1, &good));
  PlotterParam p;
  CRoPlotterInfo::DefaultParam(&p);
  // A scale mode the plot does not know is kept: it plots as fitting.
  PlotterParam odd = p;
  odd.scaleMode = 9;
  PlotterParam back;
  EXPECT_EQ(1, CRoPlotterInfo::ParamFromBytes(&odd, sizeof odd, &back));
  EXPECT_EQ(9, back.scaleMode);
  PlotterParam bad = p;
  bad.scale = NAN;
  EXPECT_EQ(0, CRoPlotterInfo::ParamFromBytes(&bad, sizeof bad, &p));
  EXPECT_EQ(0, CRoPlotterInfo::ParamFromBytes(&p, 131, &p));
}

class PlotterRegistry : public RegistryTest {
 protected:
  CString Key() const { return CRoUserProperty::GetRegistryPath("PlotterInfo"); }
};

TEST_F(PlotterRegistry, SaveAndLoadKeepEveryByte) {
  CRoPlotterInfo info;
  PlotterDevice d;
  info.GetDevice(1, &d);
  d.margin[1] = 12.5;
  std::strcpy(d.printer, "プロッタ");
  info.SetDevice(1, &d);
  info.SetActiveDevice(2);
  info.SetScaleMode(2);
  info.SetScale(0.5);
  ASSERT_EQ(1, info.Save(nullptr, 3));
  CRoPlotterInfo back;
  back.RemoveDevice(-1);
  ASSERT_EQ(1, back.Load(nullptr, 3));
  ASSERT_EQ(3, back.GetDeviceCount());
  for (int i = 0; i < 3; ++i) {
    PlotterDevice a, b;
    info.GetDevice(i, &a);
    back.GetDevice(i, &b);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << i;
  }
  EXPECT_EQ(0, std::memcmp(&info.GetParam(), &back.GetParam(), sizeof(PlotterParam)));
  // Named load and save do nothing but reset (load).
  EXPECT_EQ(1, back.Save("x", 3));
  EXPECT_EQ(1, back.Load("x", 3));
  EXPECT_EQ(1, back.GetScaleMode());
}

TEST_F(PlotterRegistry, MissingKeyOrOtherVersionChangesNothing) {
  CRoPlotterInfo info;
  info.RemoveDevice(0);
  EXPECT_EQ(0, info.Load(nullptr, 3));
  EXPECT_EQ(2, info.GetDeviceCount());
  CRoRegistry reg;
  ASSERT_TRUE(reg.Create(Key()));
  reg.Write("Version", DWORD(2));
  EXPECT_EQ(0, info.Load(nullptr, 3));
  EXPECT_EQ(2, info.GetDeviceCount());
}

TEST_F(PlotterRegistry, ReadingStopsAtTheFirstMissingItem) {
  CRoPlotterInfo info;
  ASSERT_EQ(1, info.Save(nullptr, 3));
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  reg.DeleteValue("Item1");
  CRoPlotterInfo back;
  ASSERT_EQ(1, back.Load(nullptr, 2));
  EXPECT_EQ(1, back.GetDeviceCount());
  // No device at all: the presets.
  reg.DeleteValue("Item0");
  ASSERT_EQ(1, back.Load(nullptr, 2));
  EXPECT_EQ(3, back.GetDeviceCount());
}

TEST_F(PlotterRegistry, HostileValuesAreNotRead) {
  CRoPlotterInfo info;
  ASSERT_EQ(1, info.Save(nullptr, 3));
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  PlotterParam p = info.GetParam();
  p.scale = NAN;
  reg.Write("Param", &p, DWORD(sizeof p));
  PlotterDevice d;
  info.GetDevice(1, &d);
  std::memset(d.end, 'Z', sizeof d.end);
  reg.Write("Item1", &d, DWORD(sizeof d));
  reg.Write("Count", DWORD(0xFFFFFFFF));
  CRoPlotterInfo back;
  back.SetScale(3);
  ASSERT_EQ(1, back.Load(nullptr, 3));
  EXPECT_EQ(3.0, back.GetScale());  // the unusable block is not read
  // The damaged block is set aside; the device after it still loads.
  ASSERT_EQ(2, back.GetDeviceCount());
  EXPECT_EQ(1, back.GetRefusedCount());
  PlotterDevice loaded;
  back.GetDevice(1, &loaded);
  EXPECT_STREQ("EP-GL Printer", loaded.name);
  // Saving keeps the damaged block's bytes.
  ASSERT_EQ(1, back.Save(nullptr, 2));
  DWORD type = 0;
  std::string kept;
  ASSERT_TRUE(reg.QueryValue("Refused0", &type, &kept));
  EXPECT_EQ(CRoPlotterInfo::DeviceBytes(d), kept);
  // A short block, or none, is not read either: the settings stay as they were.
  reg.Write("Param", "short", 5);
  back.SetScale(4);
  ASSERT_EQ(1, back.Load(nullptr, 1));
  EXPECT_EQ(4.0, back.GetScale());
  reg.DeleteValue("Param");
  back.SetScaleMode(3);
  ASSERT_EQ(1, back.Load(nullptr, 1));
  EXPECT_EQ(3, back.GetScaleMode());
  EXPECT_EQ(4.0, back.GetScale());
}

TEST(PlotterTemplates, CutsKeepPlaceholdersAndCharactersWhole) {
  char field[256];
  struct Case {
    std::string text;
    size_t expected;
  };
  const std::string a253(253, 'a');
  const std::string a254(254, 'a');
  const Case cases[] = {
      {"IN;", 3},
      {std::string(300, 'a'), 255},
      {a253 + "{CRLF}", 253},           // the placeholder would be cut
      {a254 + "表示", 254},             // a double-byte character would be cut
      {a253 + "表示", 255},             // it fits
      {std::string(250, 'a') + "{ESC}" + "x", 255},  // a whole placeholder stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int(c.expected), CRoPlotterInfo::CopyCommand(field, c.text.c_str())) << c.text.size();
    EXPECT_EQ(c.text.substr(0, c.expected), std::string(field));
    EXPECT_EQ(0, field[255]);
  }
}

TEST(PlotterTokens, SettingsBlocksPassByToken) {
  PlotterParam block;
  CRoPlotterInfo::DefaultParam(&block);
  const long token = CRoPlotterInfo::RegisterParamToken(&block);
  EXPECT_GE(token, 65536);
  EXPECT_EQ(&block, CRoPlotterInfo::LookupParamToken(token));
  // An address given as a number is no token.
  EXPECT_EQ(nullptr, CRoPlotterInfo::LookupParamToken(long(reinterpret_cast<intptr_t>(&block))));
  CRoPlotterInfo::ReleaseParamToken(token);
  EXPECT_EQ(nullptr, CRoPlotterInfo::LookupParamToken(token));
}

TEST(PlotterOutPath, FilesGoIntoTheDeviceFolder) {
  roGetSystemEnv()->SetSystemFolder("/opt/brask/");
  CRoPlotterInfo info;
  PlotterDevice d;
  info.GetDevice(0, &d);
  EXPECT_EQ("", std::string(CRoPlotterInfo::GetOutPath(nullptr, nullptr)));
  EXPECT_EQ("/opt/brask/Data/", std::string(CRoPlotterInfo::GetOutPath(nullptr, &d)));
  std::strcpy(d.folder, "/srv/plots");
  EXPECT_EQ("/srv/plots/", std::string(CRoPlotterInfo::GetOutPath(nullptr, &d)));
  d.options = 0;
  std::strcpy(d.printer, "queue");
  EXPECT_EQ("queue", std::string(CRoPlotterInfo::GetOutPath(nullptr, &d)));
  EXPECT_EQ(0, info.IsReqireFileName(nullptr));
  info.GetDevice(0, &d);
  EXPECT_EQ(0, info.IsReqireFileName(&d));  // file output asks nothing
}

}  // namespace
