// Tests roManager/settings/RoUserProperty.cpp and program/ProgramSettingsHost.cpp
// as a new user meets them: the program started the way main() starts it,
// in a process of its own whose home and settings folders are empty, with
// nothing on its command line. The main window must show the built
// bin/sample.zpw, its lines in the pens' colours, and a line picked by
// 計測 > 長さ must turn the recognition colour.
// Qt headers first: the Windows macros must never precede them.
#include "ProgramTestKit.h"
#include "QtTestApp.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

extern char** environ;

namespace program_fresh_home_test {

// Set in the process that plays the new user: its root folder.
constexpr const char* kRootVariable = "BRASK_FRESH_HOME_ROOT";
constexpr const char* kFolders[] = {"home", "config", "data", "cache", "run", "tmp"};

// What the new user expects to see (R, G, B): the pens' colours, the
// background and the colour of picked elements.
const QRgb kPenColours[] = {qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255), qRgb(255, 0, 0),
                            qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255), qRgb(192, 192, 192),
                            qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128), qRgb(128, 0, 0),
                            qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(128, 128, 128)};
const QRgb kBackground = qRgb(0, 0, 0);
const QRgb kRecognition = qRgb(255, 128, 0);

// The plate's left edge in the sample, away from the lines that cross it.
constexpr double kEdgeX = 80, kEdgeLow = 115, kEdgeHigh = 150, kPickY = 135;

bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    // Waiting for events lets the program's idle work run, as in its event loop.
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The program of the built tree, but loading its plug-ins from beside the
// built Dravelin, where the program itself finds them.
class NewUserProgram : public program_test::RecordingApp {
 public:
  int LoadPlugins() override {
    m_strModuleFolder = (std::filesystem::path(DRAVELIN_EXE).parent_path().string() + "/").c_str();
    return RecordingApp::LoadPlugins();
  }
};

// A view's pixels in the main window as the user sees it.
class Screen {
 public:
  Screen(QWidget* window, QWidget* view) : window_(window), view_(view) {}
  QImage Grab() const {
    const QImage all = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(QRect(view_->mapTo(window_, QPoint(0, 0)), view_->size()));
  }

 private:
  QWidget* window_;
  QWidget* view_;
};

std::map<QRgb, int> Histogram(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
  return counts;
}

std::string Describe(const std::map<QRgb, int>& counts) {
  std::ostringstream out;
  for (const auto& [colour, n] : counts)
    out << " " << qRed(colour) << "," << qGreen(colour) << "," << qBlue(colour) << ":" << n;
  return out.str();
}

// How many pixels of the column x (one to each side) between the rows have
// the colour.
int ColumnCount(const QImage& image, int x, int y0, int y1, QRgb colour) {
  int n = 0;
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx)
      found = x + dx >= 0 && x + dx < image.width() && y >= 0 && y < image.height() &&
              (image.pixel(x + dx, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    n += found;
  }
  return n;
}

void Send(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPoint global = view->mapToGlobal(at);
  QCursor::setPos(global);
  QMouseEvent event(type, QPointF(at), QPointF(global), button, buttons, modifiers);
  QApplication::sendEvent(view, &event);
}

// The new user's session, in the process the test started with an empty home.
void PlayTheNewUser(const std::string& root) {
  // The settings folders, before anything reads a setting.
  const std::pair<const char*, const char*> variables[] = {
      {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "run"},    {"TMPDIR", "tmp"}};
  for (const auto& [name, folder] : variables) ::setenv(name, (root + "/" + folder).c_str(), 1);
  ::unsetenv("BRASK_REGISTRY_DIR");
  // The test kit points the settings at a scratch folder of its own once;
  // this session keeps the new user's folder instead.
  brask_test::UseScratchConfigHome();
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  program_test::QtApp();

  const std::string sample = std::filesystem::path(DRAVELIN_EXE).parent_path().string() + "/sample.zpw";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  std::string name = "Dravelin";
  char* argv[] = {name.data(), nullptr};
  NewUserProgram app;
  app.ParseCommandLine(1, argv);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetMainFrame(), nullptr);
  ASSERT_EQ(app.GetMainFrame()->GetChildCount(), 1) << "the first start shows the sample";
  CViewerEXEView* view = app.GetMainFrame()->GetChild(0)->GetView();
  ASSERT_STREQ(view->GetFig()->GetPathName(), sample.c_str());
  QWidget* window = app.GetMainFrame()->GetWindow();
  QWidget* viewWidget = app.Ui()->Widget(view->m_hWnd);
  ASSERT_NE(viewWidget, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible() && view->GetPaintCount() > 0; }, 30000))
      << "the view never painted";
  const Screen screen(window, viewWidget);

  // ファイル holds every output command its registration puts there, the part save among them.
  QStringList fileItems;
  if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && !main->menuBar()->actions().isEmpty())
    if (QMenu* file = main->menuBar()->actions().first()->menu())
      for (QAction* a : file->actions()) fileItems << a->text();
  EXPECT_TRUE(fileItems.contains(QString::fromUtf8(reinterpret_cast<const char*>(u8"部分登録"))))
      << fileItems.join(' ').toStdString();

  // The drawing in its pens' colours on the black background.
  const QImage shown = screen.Grab();
  const std::map<QRgb, int> counts = Histogram(shown);
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(most->first, kBackground & 0xFFFFFF) << Describe(counts);
  std::set<QRgb> pens;
  for (QRgb pen : kPenColours)
    if (auto it = counts.find(pen & 0xFFFFFF); it != counts.end() && it->second >= 20) pens.insert(pen);
  EXPECT_GE(pens.size(), 3u) << "pen colours among the drawn pixels:" << Describe(counts);

  // The edge in the view, from the drawing's coordinates.
  CRoView* rv = view->GetFig()->GetViewCtrl()->GetView(view->GetViewNo());
  ASSERT_NE(rv, nullptr);
  int x = 0, yLow = 0, yHigh = 0, pickX = 0, pickY = 0;
  rv->Translate(kEdgeX, kEdgeLow, &x, &yLow);
  rv->Translate(kEdgeX, kEdgeHigh, &x, &yHigh);
  rv->Translate(kEdgeX, kPickY, &pickX, &pickY);
  const int rows = std::abs(yHigh - yLow) + 1;
  ASSERT_GE(rows, 10) << "the edge is too short on the screen to tell";
  EXPECT_GE(ColumnCount(shown, x, yLow, yHigh, qRgb(0, 0, 255)), rows * 9 / 10) << "the outline's colour";
  EXPECT_EQ(ColumnCount(shown, x, yLow, yHigh, kRecognition), 0);

  // 計測 > 長さ; a click on the edge, then 確定 (Ctrl and the right button).
  CRoCommandManager* manager = roGetCommandManager();
  ASSERT_EQ(manager->Launch("CCadMesLength", 0, -1), 1) << "the length command";
  const QPoint at(pickX, pickY);
  Send(viewWidget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Send(viewWidget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Send(viewWidget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  Send(viewWidget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  Send(viewWidget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::ControlModifier);
  QImage picked;
  const bool turned = PumpUntil(
      [&] {
        picked = screen.Grab();
        return ColumnCount(picked, x, yLow, yHigh, kRecognition) >= rows * 9 / 10;
      },
      20000);
  EXPECT_TRUE(turned) << "the picked edge in the recognition colour: "
                      << ColumnCount(picked, x, yLow, yHigh, kRecognition) << " of " << rows << " rows;"
                      << Describe(Histogram(picked));

  manager->TerminateAll();
  app.ExitInstance();
}

// Starts this test program again as the new user, in a root whose folders
// are empty, and waits for it within a bound.
int RunNewUserProcess(const std::string& root, std::string* log) {
  for (const char* folder : kFolders) std::filesystem::create_directories(root + "/" + folder);
  ::chmod((root + "/run").c_str(), 0700);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (key == "HOME" || key.rfind("XDG_", 0) == 0 || key == "TMPDIR" || key == "BRASK_REGISTRY_DIR" ||
        key == "DBUS_SESSION_BUS_ADDRESS" || key == "QT_QPA_PLATFORM" || key == kRootVariable)
      continue;
    env.push_back(entry);
  }
  env.push_back(std::string(kRootVariable) + "=" + root);
  env.push_back("QT_QPA_PLATFORM=offscreen");
  // No session bus: the program publishes nowhere.
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + root + "/run/no-bus");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=ProgramFreshHome.*";
  char* argv[] = {const_cast<char*>(exe.c_str()), filter.data(), nullptr};
  const std::string logPath = root + "/run.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  QElapsedTimer t;
  t.start();
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && t.elapsed() < 300000) ::usleep(50000);
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    *log = "killed after 300 s\n";
  }
  std::ifstream in(logPath);
  log->append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramFreshHome, TheSampleShowsItsPenColoursAndAPickedLineTheRecognitionColour) {
  if (const char* root = std::getenv(kRootVariable)) {
    PlayTheNewUser(root);
    return;
  }
  brask_test::ScratchDir root("dravelin-fresh-home");
  ASSERT_TRUE(root.ok());
  std::string log;
  EXPECT_EQ(RunNewUserProcess(root.path(), &log), 0) << log;
  EXPECT_TRUE(std::filesystem::exists(root.Path("config/Brask"))) << "the new user's settings in the new user's folder";
}

}  // namespace program_fresh_home_test
