// The real program on a private X display plotting to a spooler queue whose
// device is a file (the port "FILE:"): the plot asks for the file in a save
// dialog, and the file chosen there holds the plot. Driven with xdotool.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CupsTestServer.h"
#include "DispatchClient.h"
#include "NeedsTool.h"
#include "PrivateDisplay.h"
#include "ProgramOnBus.h"
#include "ProgramTestKit.h"
#include "ScratchFolder.h"
#include "printer/RoPlotterInfo.h"

namespace {

using program_e2e::ProgramOnBus;
using testing_disp::DispClient;
using testing_disp::Var;

constexpr LONG kCommandMessage = 0x0111;  // WM_COMMAND

// ファイル > プロッタ出力 with the active device plotting to the queue "plotter"
// (a file device): 出力 in the settings, then the save dialog proposes the
// drawing's name with ".HGL" in the device's folder; "plan" typed there
// without extension becomes plan.HGL, holding the plot; the queue gets nothing.
TEST(ProgramPlotE2E, APlotForAFileQueueAsksForTheFileInTheRunningProgram) {
  program_test::QtApp();
  BRASK_NEEDS(brask_test::PrivateDisplay::Installed(), "Xvfb or xdotool is missing");
  BRASK_NEEDS(brask_test::CupsTestServer::Installed(), "cupsd (cups-daemon) is not installed");
  brask_test::PrivateDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  brask_test::CupsTestServer cups;
  std::string why;
  ASSERT_TRUE(cups.Start(&why)) << why;
  ASSERT_TRUE(cups.AddQueue("plotter", &why)) << why;
  ProgramOnBus program({{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}, {"CUPS_SERVER", cups.Server()}},
                       false);
  ASSERT_TRUE(program.ok()) << "no private bus";
  const std::string plots = program.Folder() + "plots";
  std::filesystem::create_directories(plots);
  {
    // The user's plotter settings in the program's registry: device 0 plots to the queue.
    brask_test::ScopedEnv registry("BRASK_REGISTRY_DIR", (program.Folder() + "config/Brask").c_str());
    CRoPlotterInfo info;
    PlotterDevice dev{};
    ASSERT_EQ(info.GetDevice(0, &dev), 1);
    dev.options &= ~PLOTDEV_FILE;
    std::strcpy(dev.printer, "plotter");
    std::strcpy(dev.folder, plots.c_str());
    info.SetDevice(0, &dev);
    info.SetActiveDevice(0);
    ASSERT_EQ(info.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES), 1);
  }
  const std::string drawing = program.Folder() + "floor.zpw";
  std::filesystem::copy_file(DRAVELIN_SAMPLE, drawing);
  ASSERT_TRUE(program.StartAsUser({drawing})) << program.Log();
  Var app = program.Attach(program.Client());
  ASSERT_NE(app.Dispatch(), nullptr);
  // The menu item's command, posted to the main window.
  Var manager = DispClient(app.Dispatch()).Get("roCommandManager");
  const LONG id = DispClient(manager.Dispatch()).Call("GetCommandIDFromName", {Var("CCadPlotterOut")}).Long();
  ASSERT_GT(id, 0);
  DispClient(app.Dispatch()).Call("PostMessage", {Var(kCommandMessage), Var(id), Var(LONG(0))});
  const unsigned long settings = display.WaitForWindow("プロッタ出力", 30000);
  ASSERT_NE(settings, 0u) << program.Log();
  // 出力(&P), the left one of the two buttons at the bottom right.
  ASSERT_TRUE(display.Click(settings, -145, -18));
  const unsigned long save = display.WaitForWindow("名前を付けて保存", 30000);
  ASSERT_NE(save, 0u) << program.Log();
  if (const char* dir = std::getenv("BRASK_SHOT_DIR")) {
    program_e2e::PumpUntil([] { return false; }, 1000);
    const std::string shot = std::string(dir) + "/plot_to_file_queue_asks_for_the_file.png";
    EXPECT_EQ(std::system(("env DISPLAY='" + display.Name() + "' import -window root '" + shot + "'").c_str()), 0);
  }
  ASSERT_TRUE(display.Key(save, "p l a n Return"));
  const std::string plan = plots + "/plan.HGL";
  EXPECT_TRUE(program_e2e::PumpUntil([&] { return std::filesystem::exists(plan) && std::filesystem::file_size(plan) > 50; },
                                     60000))
      << program.Log();
  const std::string hgl = program_test::ReadBytes(plan);
  EXPECT_EQ(hgl.rfind("IN;", 0), 0u) << hgl.substr(0, 40);
  EXPECT_TRUE(cups.WaitForOutput("plotter", 1500).empty()) << "the plot went to the chosen file, not the queue";
  DispClient(app.Dispatch()).Call("Quit");
  app = Var();
  manager = Var();
  program.Client().Disconnect();
  EXPECT_TRUE(program.Ended(30000)) << program.Log();
}

}  // namespace
