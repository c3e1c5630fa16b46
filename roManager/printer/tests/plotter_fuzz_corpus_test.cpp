// Tests roManager/printer/RoPlotterInfo.cpp and RoHpgl.cpp through the plotter
// fuzz target: stored devices and settings blocks of our own making, damaged
// copies and every file of the corpus go through the target's entry. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../settings/tests/SettingsTestEnv.h"
#include "FuzzCorpus.h"
#include "printer/RoPlotterInfo.h"

int FuzzPlotter(const uint8_t* data, size_t size);

namespace {

constexpr const char* kCorpus = "roManager/printer/fuzz/corpus-plotter";

class PlotterCorpusTest : public settings_test::RegistryTest {
 protected:
  void Seed(const std::string& name, const std::string& bytes) {
    brask_test::FeedSeed(FuzzPlotter, kCorpus, name, brask_test::BytesOf(bytes));
  }
};

TEST_F(PlotterCorpusTest, SeedsAndCorpusGoThroughTheReadersWithoutFault) {
  CRoPlotterInfo info;
  for (int i = 0; i < info.GetDeviceCount(); ++i) {
    PlotterDevice d;
    info.GetDevice(i, &d);
    Seed("device" + std::to_string(i) + ".bin", CRoPlotterInfo::DeviceBytes(d));
  }
  Seed("param.bin", CRoPlotterInfo::ParamBytes(info.GetParam()));
  Seed("template.txt", "{ESC}{H01}@EJL {CRLF}{H7B}H41}{XSIZE/2}{PAPER}{H00}");
  // A device whose numbers are extreme but finite and whose texts fill their fields.
  PlotterDevice wild;
  info.GetDevice(2, &wild);
  wild.step = 1e-300;
  wild.arcLimit = -1;
  wild.segAngle = 1e300;
  wild.margin[0] = 1e308;
  wild.options = 0xFFFFFFFF;
  std::memset(wild.start, '{', sizeof wild.start - 1);
  for (int i = 0; i < 7; ++i) wild.lineType[i].type = -2147483647 - 1;
  Seed("device-wild.bin", CRoPlotterInfo::DeviceBytes(wild));
  // Cut and bit-flipped copies.
  const std::string bytes = CRoPlotterInfo::DeviceBytes(wild);
  for (size_t cut : {size_t(1), size_t(131), size_t(132), size_t(2455)})
    brask_test::FeedFuzzEntry(FuzzPlotter, brask_test::BytesOf(bytes.substr(0, cut)));
  std::string flipped = bytes;
  for (size_t i = 0; i < flipped.size(); i += 97) flipped[i] = char(flipped[i] ^ 0xA5);
  brask_test::FeedFuzzEntry(FuzzPlotter, brask_test::BytesOf(flipped));
  brask_test::ReplayCorpus(FuzzPlotter, kCorpus, 5);
}

}  // namespace
