// Runs the two hosts of the control (control/hosts: the plain C program and
// the Qt program) offscreen on the sample drawing and checks that each ends
// with 0 and leaves a picture of itself with the drawing in it.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "ScratchDir.h"

namespace ostrel_hosts_test {

struct HostRun {
  int exitCode = -1;
  QImage picture;
};

HostRun RunHost(const char* program, const char* pngName) {
  brask_test::ScratchDir dir("ostrel-host");
  HostRun run;
  // Qt's font database keeps fontconfig's caches for the process's life; not the hosts' leaks.
  const std::string suppressions = dir.Path("lsan.supp");
  std::ofstream(suppressions) << "leak:libfontconfig.so\n";
  const std::string cmd = "env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + dir.path() +
                          "' LSAN_OPTIONS=suppressions='" + suppressions + "' '" + program + "' '" OSTREL_SAMPLE
                          "' '" + dir.path() + "' >'" + dir.Path("log.txt") + "' 2>&1";
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.picture = QImage(QString::fromStdString(dir.Path(pngName)));
  return run;
}

// How many pixels differ from the most common colour of the top left corner.
int DrawnPixels(const QImage& image) {
  if (image.isNull()) return 0;
  const QRgb background = image.pixel(image.width() / 2, image.height() - 2);
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background;
  return drawn;
}

TEST(OstrelHosts, TheCHostOpensTheDrawingAnswersEventsAndTakesItsPicture) {
  const HostRun run = RunHost(OSTREL_C_HOST, "c_host.png");
  EXPECT_EQ(run.exitCode, 0) << "the number of the step that failed";
  ASSERT_FALSE(run.picture.isNull());
  EXPECT_EQ(run.picture.size(), QSize(800, 600));
  EXPECT_GT(DrawnPixels(run.picture), 1000);
}

TEST(OstrelHosts, TheQtHostPlacesTheControlInItsWindowAndTakesItsPicture) {
  const HostRun run = RunHost(OSTREL_QT_HOST, "qt_host.png");
  EXPECT_EQ(run.exitCode, 0) << "the number of the check that failed";
  ASSERT_FALSE(run.picture.isNull());
  EXPECT_GE(run.picture.width(), 800);
  EXPECT_GT(DrawnPixels(run.picture), 1000);
}

}  // namespace ostrel_hosts_test
