// Raw plots through the spooler (RoPlotterInfo.cpp): a plot sent to a queue
// of the tests' own spooler reaches the queue's file byte for byte as the
// ".HGL" file of the same plot, and a queue whose device is a file asks for
// a file name.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "CupsTestServer.h"
#include "HpglDrawing.h"
#include "ScratchDir.h"
#include "printer/RoPlotterInfo.h"

namespace {

class PlotterSpooler : public brask_test::CupsTest {};

TEST_F(PlotterSpooler, RawPlotReachesTheQueueAsTheFileWouldHoldIt) {
  brask_test::ScratchDir dir("plotter-spool");
  hpgl_test::Drawing d;
  d.Elements();
  CRoPlotterInfo info;
  PlotterDevice file;
  info.GetDevice(1, &file);  // HP-GL/2 with escapes in its start template
  const std::string hgl = dir.Path("plot.HGL");
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &file, hgl.c_str(), nullptr));
  std::ifstream in(hgl, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(expected.size(), 100u);

  PlotterDevice queue = file;
  queue.options &= ~PLOTDEV_FILE;
  std::strcpy(queue.printer, "q");
  EXPECT_EQ(1, info.IsReqireFileName(&queue));
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &queue, nullptr, nullptr));
  EXPECT_EQ(expected, cups_.WaitForOutput("q", 60000));
  // The raw job is named after the drawing's path.
  d.fig.SetPathName("/work/\x90\x7D\x96\xCA/plan.vfd");  // 図面 in code page 932
  ASSERT_EQ(1, info.DoPlot(&d.fig, nullptr, &queue, nullptr, nullptr));
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs(&jobs, "q", 0, CUPS_WHICHJOBS_ALL);
  ASSERT_GT(n, 0);
  const cups_job_t* last =
      std::max_element(jobs, jobs + n, [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
  EXPECT_STREQ("/work/\xE5\x9B\xB3\xE9\x9D\xA2/plan.vfd", last->title);
  cupsFreeJobs(n, jobs);

  // A queue the spooler does not know fails.
  std::strcpy(queue.printer, "no-such-queue");
  EXPECT_EQ(0, info.IsReqireFileName(&queue));
  EXPECT_EQ(0, info.DoPlot(&d.fig, nullptr, &queue, nullptr, nullptr));
}

}  // namespace
