// Helpers for program_test.cpp, program_view_test.cpp.
// The program under test: a QApplication on the offscreen platform, an
// application object that records its start-up and exit steps, and a window
// system that records message boxes instead of showing them.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainFrm.h"
#include "ScratchDir.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"
#include "ui/uiqt.h"

namespace program_test {

QApplication& QtApp();
// The sample drawing copied to name in the folder; its path.
std::string CopySample(const std::string& folder, const std::string& name);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

struct Box {
  std::string text;
  std::string caption;
};

class RecordingWindowSystem : public brask::ui::QtWindowSystem {
 public:
  int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT) override {
    boxes.push_back(Box{text ? text : "", caption ? caption : ""});
    return answer;
  }
  std::vector<Box> boxes;
  // What every box answers.
  int answer = IDOK;
};

class RecordingApp : public CPellisBase {
 public:
  std::vector<std::string> steps;
  RecordingWindowSystem* Ui() const { return static_cast<RecordingWindowSystem*>(m_pWindowSystem); }
  // The folder the plug-in folders are looked for in ("App", "Convert", "Plugin").
  void SetModuleFolder(const std::string& folder) { m_strModuleFolder = folder.c_str(); }

  int InitWindowSystem() override { return Step("InitWindowSystem", CPellisBase::InitWindowSystem()); }
  int InitModules() override { return Step("InitModules", CPellisBase::InitModules()); }
  int InitSettings() override { return Step("InitSettings", CPellisBase::InitSettings()); }
  int PinCommandIds() override { return Step("PinCommandIds", CPellisBase::PinCommandIds()); }
  int LoadPlugins() override { return Step("LoadPlugins", CPellisBase::LoadPlugins()); }
  int CheckWorkFolder(int bFlag) override { return Step("CheckWorkFolder", CPellisBase::CheckWorkFolder(bFlag)); }
  int InstallDocTemplate() override { return Step("InstallDocTemplate", CPellisBase::InstallDocTemplate()); }
  int CreateMainFrame() override { return Step("CreateMainFrame", CPellisBase::CreateMainFrame()); }
  int InitApplications() override { return Step("InitApplications", CPellisBase::InitApplications()); }
  void ExitCommands() override { Step("ExitCommands"), CPellisBase::ExitCommands(); }
  void ExitApplications() override { Step("ExitApplications"), CPellisBase::ExitApplications(); }
  void ExitCommandManager() override { Step("ExitCommandManager"), CPellisBase::ExitCommandManager(); }
  void ExitUserSettings() override { Step("ExitUserSettings"), CPellisBase::ExitUserSettings(); }
  void ExitSystemSettings() override { Step("ExitSystemSettings"), CPellisBase::ExitSystemSettings(); }
  void ExitFigManager() override { Step("ExitFigManager"), CPellisBase::ExitFigManager(); }

 protected:
  brask::ui::QtWindowSystem* CreateWindowSystem() override { return new RecordingWindowSystem(); }

 private:
  int Step(const char* name, int rc = 1) {
    steps.emplace_back(name);
    return rc;
  }
};

// Each test gets a fresh command manager and a started program; TearDown ends it.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the paths as the command line would; how many opened.
  int Open(const std::vector<std::string>& paths);
  int TabCount() const;
  int DocumentCount() const;
  void Pump();

  // The test's files, in folder_ (with a final "/").
  brask_test::ScratchDir scratch_{"dravelin_files"};
  std::string folder_;
  std::unique_ptr<RecordingApp> app_;
};

// The same fixture under the names of the test groups.
class ProgramOpenTest : public ProgramTest {};
class ProgramCommandTest : public ProgramTest {};
class ProgramViewTest : public ProgramTest {};

}  // namespace program_test
