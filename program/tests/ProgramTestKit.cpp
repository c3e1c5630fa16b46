#include "ProgramTestKit.h"
// Qt and the kit first.
#include "QtTestApp.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "figure/RoFigManager.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"

namespace program_test {

namespace {
const bool kProgramTestConfig = [] {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}();
}  // namespace

QApplication& QtApp() {
  // The registry stand-in and the settings live in a folder of this run, made
  // before Qt so that Qt's own settings written at exit still find it; not at
  // start-up, which a program started as a helper process ends early.
  brask_test::UseScratchConfigHome();
  return brask_test::QtTestApp();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CopySample(const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
  WriteBytes(path, ReadBytes(DRAVELIN_SAMPLE));
  return path;
}

void ProgramTest::SetUp() {
  QtApp();
  (void)kProgramTestConfig;
  roDeleteCommandManager();
  ASSERT_TRUE(scratch_.ok());
  folder_ = scratch_.path() + "/";
  // Each test starts with the main window at its first size: the place an
  // earlier test left it in is forgotten.
  {
    CRoRegistry workspace;
    if (workspace.Open(roGetRegistryRoot() + "Workspace")) workspace.DeleteValue("MainFramePlacement");
  }
  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
}

void ProgramTest::TearDown() {
  if (app_) app_->ExitInstance();
  app_.reset();
  Pump();
  roDeleteCommandManager();
}

int ProgramTest::Open(const std::vector<std::string>& paths) {
  CStringArray names;
  for (const auto& p : paths) names.Add(CString(p.c_str()));
  const int n = app_->OpenFiles(names, app_->GetMainFrame());
  Pump();
  return n;
}

int ProgramTest::TabCount() const {
  return static_cast<int>(app_->GetMainFrame()->GetMdiArea()->subWindowList().size());
}

int ProgramTest::DocumentCount() const { return app_->GetViewerDocTemplate()->GetDocumentCount(); }

void ProgramTest::Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace program_test

// Font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
