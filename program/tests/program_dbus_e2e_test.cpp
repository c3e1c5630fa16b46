// The real program as an automation server: a private session bus starts
// "Dravelin --automation" by activation, and clients in this process (and a
// child process killed midway) drive it through the D-Bus automation client.
// Every wait is bounded; a program still running at the end is killed.
// Qt headers first: the Windows macros must never precede them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DispatchClient.h"
#include "ProgramOnBus.h"
#include "ProgramTestKit.h"
#include "ScratchDir.h"
#include "ole/dbus/dbusclient.h"
#include "NeedsTool.h"

using program_e2e::kBusName;
using program_e2e::ProgramOnBus;
using program_e2e::PumpUntil;
using testing_disp::DispClient;
using testing_disp::Var;

namespace {

constexpr const char* kClientSwitch = "BRASK_E2E_DYING_CLIENT";

// This test program started again as a client that attaches, holds the
// documents and one document, says "ready" and waits to be killed.
int RunDyingClient() {
  int argc = 1;
  char name[] = "program_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication qapp(argc, argv);
  brask::CDBusAutomationClient client;
  IDispatch* app = nullptr;
  if (!client.Connect() || FAILED(client.GetActiveObject(kBusName, &app, 20000))) return 2;
  DispClient c(app);
  Var documents = c.Get("Documents");
  if (documents.Dispatch() == nullptr) return 3;
  Var first = DispClient(documents.Dispatch()).Get("Item", {Var(LONG(1))});
  if (first.Dispatch() == nullptr) return 4;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ::usleep(20000);
  }
}

// Started with the switch in its environment, the program is that client
// before any test runs.
[[maybe_unused]] const bool kIsDyingClient = [] {
  if (std::getenv(kClientSwitch) == nullptr) return false;
  std::_Exit(RunDyingClient());
  return true;
}();

// A child process running RunDyingClient; killed with SIGKILL.
class DyingClient {
 public:
  bool Start() {
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    ::setenv(kClientSwitch, "1", 1);
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ);
    ::unsetenv(kClientSwitch);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(out[0]);
      return false;
    }
    std::string line;
    PumpUntil(
        [&] {
          fd_set fds;
          FD_ZERO(&fds);
          FD_SET(out[0], &fds);
          timeval tv{0, 1000};
          char buf[64];
          if (::select(out[0] + 1, &fds, nullptr, nullptr, &tv) > 0) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) return true;
            line.append(buf, size_t(n));
          }
          return line.find('\n') != std::string::npos;
        },
        30000);
    ::close(out[0]);
    return line == "ready\n";
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~DyingClient() { Kill(); }

 private:
  pid_t pid_ = -1;
};

Var Documents(DispClient& app) { return app.Get("Documents"); }

// The titles of the documents, in the order _NewEnum gives them.
std::vector<std::string> EnumeratedNames(IDispatch* documents) {
  std::vector<std::string> names;
  Var unk = DispClient(documents).Get("_NewEnum");
  IUnknown* u = unk.v.vt == VT_UNKNOWN ? unk.v.punkVal : unk.v.vt == VT_DISPATCH ? unk.v.pdispVal : nullptr;
  if (u == nullptr) return names;
  IEnumVARIANT* e = nullptr;
  if (FAILED(u->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)))) return names;
  for (;;) {
    Var item;
    ULONG got = 0;
    if (e->Next(1, &item.v, &got) != S_OK || got != 1) break;
    names.push_back(DispClient(item.Dispatch()).Get("Name").Text());
  }
  e->Release();
  return names;
}

class ProgramDBusE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    program_test::QtApp();
    program_ = std::make_unique<ProgramOnBus>();
    ASSERT_TRUE(program_->ok()) << "no private bus";
    app_ = program_->Attach(program_->Client());
    ASSERT_NE(app_.Dispatch(), nullptr);
  }
  void TearDown() override {
    app_ = Var();
    program_.reset();
  }
  // The sample and a copy of it under another name, opened by the client.
  void OpenTwo() {
    const std::string other = program_->Folder() + "other.zpw";
    std::filesystem::copy_file(DRAVELIN_SAMPLE, other, std::filesystem::copy_options::overwrite_existing);
    auto app = App();
    Var docs = Documents(*app);
    ASSERT_NE(docs.Dispatch(), nullptr) << std::hex << app->hr << " " << docs.v.vt << program_->Log();
    DispClient d(docs.Dispatch());
    Var first = d.Call("Open", {Var(DRAVELIN_SAMPLE)});
    ASSERT_EQ(d.hr, S_OK) << program_->Log();
    ASSERT_NE(first.Dispatch(), nullptr);
    Var second = d.Call("Open", {Var(other.c_str())});
    ASSERT_EQ(d.hr, S_OK);
    ASSERT_NE(second.Dispatch(), nullptr);
    ASSERT_EQ(d.Get("Count").Long(), 2);
  }
  std::unique_ptr<DispClient> App() { return std::make_unique<DispClient>(app_.Dispatch()); }

  std::unique_ptr<ProgramOnBus> program_;
  Var app_;
};

TEST_F(ProgramDBusE2E, DocumentsFramesAndViewsAnswerAcrossTheBus) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  auto app = App();
  Var docs = Documents(*app);
  ASSERT_NE(docs.Dispatch(), nullptr) << std::hex << app->hr << " " << docs.v.vt << program_->Log();
  DispClient d(docs.Dispatch());
  EXPECT_EQ(d.Get("Count").Long(), 2);
  EXPECT_EQ(DispClient(d.Get("Application").Dispatch()).Get("Name").Text(), "Dravelin");
  EXPECT_EQ(DispClient(d.Get("Item", {Var(LONG(1))}).Dispatch()).Get("Name").Text(), "sample.zpw");
  Var byTitle = d.Get("Item", {Var("OTHER.ZPW")});
  ASSERT_NE(byTitle.Dispatch(), nullptr);
  EXPECT_EQ(DispClient(byTitle.Dispatch()).Get("FullName").Text(), program_->Folder() + "other.zpw");
  EXPECT_EQ(EnumeratedNames(docs.Dispatch()), (std::vector<std::string>{"sample.zpw", "other.zpw"}));
  for (LONG i = 1; i <= 2; ++i) {
    Var doc = d.Get("Item", {Var(i)});
    DispClient dc(doc.Dispatch());
    Var frames = dc.Get("Frames");
    DispClient fc(frames.Dispatch());
    ASSERT_EQ(fc.Get("Count").Long(), 1) << i;
    Var frame = fc.Get("Item", {Var(LONG(1))});
    DispClient frc(frame.Dispatch());
    EXPECT_EQ(frc.Get("Caption").Text(), dc.Get("Name").Text());
    Var views = frc.Get("Views");
    EXPECT_GE(DispClient(views.Dispatch()).Get("Count").Long(), 1) << i;
  }
}

// A UTF-16 string argument, as a client of another language gives it.
Var Wide(const std::string& utf8) {
  const std::u16string w = QString::fromStdString(utf8).toStdU16String();
  Var r;
  r.v.vt = VT_BSTR;
  r.v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  return r;
}

std::string Utf8Of(const Var& v) {
  return v.v.vt == VT_BSTR ? QString::fromUtf16(v.v.bstrVal, SysStringLen(v.v.bstrVal)).toStdString() : "<not a string>";
}

// Documents.Open of a name code page 932 lacks opens the file, answers its own
// name, finds the document again, and SaveAs writes under such a name.
TEST_F(ProgramDBusE2E, AKoreanNamedDrawingOpensAndSavesAcrossTheBus) {
  const std::string korean = program_->Folder() + "한국.zpw";
  std::filesystem::copy_file(DRAVELIN_SAMPLE, korean);
  auto app = App();
  Var docs = Documents(*app);
  ASSERT_NE(docs.Dispatch(), nullptr) << program_->Log();
  DispClient d(docs.Dispatch());
  Var doc = d.Call("Open", {Wide(korean)});
  ASSERT_EQ(d.hr, S_OK) << program_->Log();
  ASSERT_NE(doc.Dispatch(), nullptr) << program_->Log();
  DispClient dc(doc.Dispatch());
  EXPECT_EQ(Utf8Of(dc.Get("FullName")), korean);
  EXPECT_EQ(Utf8Of(dc.Get("Name")), "한국.zpw");
  EXPECT_EQ(d.Get("Count").Long(), 1);
  // Opened again, and looked up by its path: the same document.
  EXPECT_NE(d.Call("Open", {Wide(korean)}).Dispatch(), nullptr);
  EXPECT_EQ(d.Get("Count").Long(), 1);
  EXPECT_NE(d.Get("Item", {Wide(korean)}).Dispatch(), nullptr);
  const std::string copy = program_->Folder() + "사본.zpw";
  EXPECT_EQ(dc.Call("SaveAs", {Var("ZPW"), Wide(copy)}).Long(), 1) << program_->Log();
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(Utf8Of(dc.Get("FullName")), copy);
  dc.Call("Close", {Var::Bool(false)});
}

TEST_F(ProgramDBusE2E, CommandsRunByNameAndByIdAndVisibleHandsOverTheUser) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  auto app = App();
  app->Call("RunCommand", {Var("CCadDrawFit")});
  EXPECT_EQ(app->hr, S_OK);
  app->Call("RunCommand", {Var(LONG(20402))});
  EXPECT_EQ(app->hr, S_OK);
  EXPECT_EQ(app->Call("RunCommand").Long(), 0) << "without a command every command ends";
  EXPECT_EQ(app->Get("Visible").Long(), 0);
  EXPECT_EQ(app->Put("Visible", Var::Bool(true)), S_OK);
  EXPECT_EQ(app->Get("Visible").Long(), 1);
  EXPECT_EQ(app->Put("Visible", Var::Bool(false)), S_OK);
  EXPECT_EQ(app->Get("Visible").Long(), 0);
}

TEST_F(ProgramDBusE2E, ASecondClientSeesTheSameDocuments) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  brask::CDBusAutomationClient second;
  ASSERT_TRUE(second.Connect());
  Var app2 = program_->Attach(second);
  ASSERT_NE(app2.Dispatch(), nullptr);
  DispClient c2(app2.Dispatch());
  Var docs2 = c2.Get("Documents");
  EXPECT_EQ(DispClient(docs2.Dispatch()).Get("Count").Long(), 2);
  EXPECT_EQ(EnumeratedNames(docs2.Dispatch()), (std::vector<std::string>{"sample.zpw", "other.zpw"}));
}

TEST_F(ProgramDBusE2E, AScriptCommandRunsInTheProgram) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  auto app = App();
  Var manager = app->Get("roCommandManager");
  ASSERT_NE(manager.Dispatch(), nullptr);
  DispClient m(manager.Dispatch());
  const std::string script = std::string(BRASK_SCRIPT_FIXTURES) + "/sample.js";
  EXPECT_EQ(m.Call("LaunchScriptCommand", {Var(script.c_str())}).Long(), 1) << program_->Log();
  // The script's command (the script host, 44958) waits for points: it is the running command.
  EXPECT_EQ(m.Call("GetActiveCommandID").Long(), 44958);
  EXPECT_EQ(m.Call("LaunchScriptCommand", {Var((program_->Folder() + "none.js").c_str())}).Long(), 0)
      << "a missing script runs nothing";
  EXPECT_EQ(app->Call("RunCommand").Long(), 0);
  EXPECT_EQ(m.Call("GetActiveCommandID").Long(), -1) << "no command runs";
}

TEST_F(ProgramDBusE2E, QuitKeepsAModifiedDrawingThenEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  const std::string other = program_->Folder() + "other.zpw";
  const std::string before = program_test::ReadBytes(other);
  auto app = App();
  Var docs = Documents(*app);
  Var doc = DispClient(docs.Dispatch()).Get("Item", {Var("other.zpw")});
  DispClient dc(doc.Dispatch());
  Var fig = dc.Get("roFig");
  ASSERT_NE(fig.Dispatch(), nullptr);
  EXPECT_EQ(DispClient(fig.Dispatch()).Put("Modified", Var::Bool(true)), S_OK);
  EXPECT_EQ(dc.Get("Saved").Long(), 0);
  app->Call("Quit");
  EXPECT_EQ(app->hr, DISP_E_EXCEPTION) << "without the user a modified drawing is not dropped";
  EXPECT_EQ(DispClient(docs.Dispatch()).Get("Count").Long(), 2);
  EXPECT_EQ(program_test::ReadBytes(other), before);
  dc.Call("Close", {Var::Bool(false)});
  EXPECT_EQ(DispClient(docs.Dispatch()).Get("Count").Long(), 1);
  app->Call("Quit");
  EXPECT_EQ(app->hr, S_OK) << "the answer comes before the program ends" << program_->Log();
  EXPECT_TRUE(program_->Ended(30000)) << program_->Log();
  EXPECT_EQ(program_test::ReadBytes(other), before);
}

TEST_F(ProgramDBusE2E, AKilledClientLosesItsObjectsAndTheLastClientEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(OpenTwo());
  {
    DyingClient child;
    ASSERT_TRUE(child.Start()) << program_->Log();
    child.Kill();
  }
  // The program goes on for this client.
  Var docs = Documents(*App());
  EXPECT_EQ(DispClient(docs.Dispatch()).Get("Count").Long(), 2);
  EXPECT_TRUE(program_->NameOwned());
  docs = Var();
  app_ = Var();
  program_->Client().Disconnect();
  EXPECT_TRUE(program_->Ended(30000)) << program_->Log();
}

TEST_F(ProgramDBusE2E, AProgramTheUserWasGivenOutlivesItsClients) {
  auto app = App();
  EXPECT_EQ(app->Put("Visible", Var::Bool(true)), S_OK);
  app.reset();
  app_ = Var();
  program_->Client().Disconnect();
  EXPECT_FALSE(program_->Ended(3000)) << "the user now controls the program";
  EXPECT_TRUE(program_->NameOwned());
}

// A program the bus started for one gdbus call on /Application, which takes
// no object, ends when that caller has gone.
TEST(ProgramDBusActivation, AProgramStartedForOneGdbusCallEndsWithIt) {
  program_test::QtApp();
  BRASK_NEEDS(brask_test::HaveTool("gdbus"), "gdbus is missing");
  ProgramOnBus program;
  ASSERT_TRUE(program.ok());
  const std::string cmd = "env DBUS_SESSION_BUS_ADDRESS='" + program.BusAddress() + "' gdbus call --session --dest " +
                          kBusName +
                          " --object-path /Application --method org.brask.Automation.Invoke "
                          "'<\"GetVersionNo\">' 1 '@av []' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  EXPECT_NE(out.find("<513>"), std::string::npos) << out << program.Log();
  EXPECT_TRUE(program.Ended(30000)) << program.Log();
}

// "-Regserver" or "/Regserver" writes the bus's activation file and ends at
// once, without a window and without staying on the bus.
TEST(ProgramRegserver, WritesTheActivationFileAndEnds) {
  program_test::QtApp();
  for (const char* sw : {"-Regserver", "/REGSERVER"}) {
    SCOPED_TRACE(sw);
    ProgramOnBus program({}, false);
    ASSERT_TRUE(program.ok());
    EXPECT_EQ(program.RunToEnd({sw}, 60000), 0) << program.Log();
    const std::string service = program_test::ReadBytes(program.Folder() + "data/dbus-1/services/" +
                                                        kBusName + ".service");
    EXPECT_NE(service.find(" --automation\n"), std::string::npos) << service;
    EXPECT_FALSE(program.NameOwned());
  }
}

// An outside client written in Python (python3-dbus) runs a whole session:
// a Japanese-named drawing opened, read, changed three ways and saved, a
// missing file, a runaway script stopped while the program answers, Quit.
TEST_F(ProgramDBusE2E, APythonClientRunsASessionAndQuitsWithoutAPrompt) {
  BRASK_NEEDS(std::system("/usr/bin/python3 -c 'import dbus' >/dev/null 2>&1") == 0, "python3-dbus is missing");
  const std::string folder = program_->Folder();
  std::filesystem::copy_file(DRAVELIN_SAMPLE, folder + "sample.zpw", std::filesystem::copy_options::overwrite_existing);
  std::string output;
  const int rc = program_->RunPythonClient("dbus_session.py", "", &output);
  EXPECT_EQ(rc, 0) << output << program_->Log();
  EXPECT_NE(output.find("quit answered"), std::string::npos) << output;
  app_ = Var();
  program_->Client().Disconnect();
  EXPECT_TRUE(program_->Ended(30000)) << program_->Log();
}

}  // namespace
