// Runs the two hosts of the control (control/hosts: the plain C program and
// the Qt program) offscreen on the sample drawing and checks that each ends
// with 0 and leaves a picture of itself with the drawing in it.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScratchDir.h"

namespace ostrel_hosts_test {

struct HostRun {
  int exitCode = -1;
  QImage picture;
  std::string log;  // what the host wrote to stdout and stderr
};

// How the host is given its drawing and output folder: absolute paths, or
// paths relative to its working folder (the scratch folder).
enum class Paths { Absolute, Relative, MissingFolder };

HostRun RunHost(const char* program, const char* pngName, Paths paths = Paths::Absolute) {
  brask_test::ScratchDir dir("ostrel-host");
  HostRun run;
  // Qt's font database keeps fontconfig's caches for the process's life; not the hosts' leaks.
  const std::string suppressions = dir.Path("lsan.supp");
  std::ofstream(suppressions) << "leak:libfontconfig.so\n";
  std::string drawing = OSTREL_SAMPLE, out = dir.path(), picture = dir.Path(pngName);
  if (paths != Paths::Absolute) {
    std::filesystem::create_directories(dir.Path("drawings"));
    std::filesystem::copy_file(OSTREL_SAMPLE, dir.Path("drawings/sample.zpw"));
    std::filesystem::create_directories(dir.Path("out"));
    drawing = "drawings/sample.zpw";
    out = paths == Paths::Relative ? "out" : "gone";
    picture = dir.Path("out/" + std::string(pngName));
  }
  const std::string cmd = "cd '" + dir.path() + "' && env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + dir.path() +
                          "' LSAN_OPTIONS=suppressions='" + suppressions + "' '" + program + "' '" + drawing + "' '" +
                          out + "' >'" + dir.Path("log.txt") + "' 2>&1";
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.picture = QImage(QString::fromStdString(picture));
  std::ifstream log(dir.Path("log.txt"));
  run.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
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

// Both hosts take a drawing and an output folder relative to their working
// folder; a folder that is not there fails the first step, which says what
// failed and why.
TEST(OstrelHosts, RelativePathsWorkAndAFailingStepSaysWhatAndWhy) {
  struct Host {
    const char* program;
    const char* png;
    const char* failure;  // how the host names its first step's failure
  };
  for (const Host& host : {Host{OSTREL_C_HOST, "c_host.png", "c_host: step 1 failed: the output folder (gone: "},
                           Host{OSTREL_QT_HOST, "qt_host.png", "qt_host: check 1 failed: the output folder ("}}) {
    SCOPED_TRACE(host.program);
    const HostRun relative = RunHost(host.program, host.png, Paths::Relative);
    EXPECT_EQ(relative.exitCode, 0) << relative.log;
    EXPECT_GT(DrawnPixels(relative.picture), 1000);
    const HostRun missing = RunHost(host.program, host.png, Paths::MissingFolder);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.log.find(host.failure), std::string::npos) << missing.log;
    EXPECT_TRUE(missing.log.find("No such file") != std::string::npos ||
                missing.log.find("no such folder") != std::string::npos)
        << missing.log;
  }
}

}  // namespace ostrel_hosts_test
