// The real program with a user in front of it (on a private X display) and an
// outside client on a private bus at once: a dialog that holds drawings stays
// up while the client tries to close them; the close is answered at once as
// busy, the drawings stay open, the dialog finishes its work, and afterwards
// the drawings close. The dialogs are driven with xdotool.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CupsTestServer.h"
#include "DispatchClient.h"
#include "NeedsTool.h"
#include "PrivateDisplay.h"
#include "ProgramOnBus.h"
#include "ProgramTestKit.h"
#include "win/codepage.h"

namespace {

using program_e2e::ProgramOnBus;
using testing_disp::DispClient;
using testing_disp::Var;

constexpr LONG kCommandMessage = 0x0111;  // WM_COMMAND
const char kBusy[] = "ダイアログを表示中のため実行できません。";

class ProgramInUseE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    program_test::QtApp();
    BRASK_NEEDS(brask_test::PrivateDisplay::Installed(), "Xvfb or xdotool is missing");
    ASSERT_TRUE(display_.ok()) << "Xvfb did not start";
  }
  void TearDown() override {
    docs_ = Var();
    app_ = Var();
    if (program_) {
      if (program_->ok()) program_->Client().Disconnect();
      program_.reset();
    }
  }
  // The program on the display, with the drawings (copies of the sample) on
  // its command line, and the client attached.
  void Start(const std::vector<std::string>& names, std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.end(), {{"DISPLAY", display_.Name()}, {"QT_QPA_PLATFORM", "xcb"}});
    program_ = std::make_unique<ProgramOnBus>(env, false);
    ASSERT_TRUE(program_->ok()) << "no private bus";
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      paths.push_back(program_->Folder() + name);
      std::filesystem::copy_file(DRAVELIN_SAMPLE, paths.back(), std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(program_->StartAsUser(paths)) << program_->Log();
    app_ = program_->Attach(program_->Client());
    ASSERT_NE(app_.Dispatch(), nullptr);
    docs_ = DispClient(app_.Dispatch()).Get("Documents");
    ASSERT_NE(docs_.Dispatch(), nullptr);
    ASSERT_EQ(Count(), LONG(names.size()));
  }
  LONG Count() { return DispClient(docs_.Dispatch()).Get("Count").Long(); }
  Var Document(LONG n) { return DispClient(docs_.Dispatch()).Get("Item", {Var(n)}); }
  // Runs the command as its menu item does: the command message posted to the main window.
  void PostCommand(const char* className) {
    Var manager = DispClient(app_.Dispatch()).Get("roCommandManager");
    const LONG id = DispClient(manager.Dispatch()).Call("GetCommandIDFromName", {Var(className)}).Long();
    ASSERT_GT(id, 0) << className;
    DispClient app(app_.Dispatch());
    app.Call("PostMessage", {Var(kCommandMessage), Var(id), Var(LONG(0))});
    ASSERT_EQ(app.hr, S_OK);
  }
  // A client's Close(False) of the n-th drawing: refused at once as busy.
  void CloseIsRefusedAsBusy(LONG n) {
    Var doc = Document(n);
    DispClient d(doc.Dispatch());
    d.Call("Close", {Var::Bool(false)});
    EXPECT_EQ(d.hr, DISP_E_EXCEPTION) << n;
    EXPECT_EQ(brask::Cp932ToUtf8(brask::MultiByteFromBstr(d.excep.bstrDescription)), kBusy) << n;
  }
  void CloseAll() {
    for (LONG n = Count(); n >= 1; --n) {
      Var doc = Document(n);
      DispClient d(doc.Dispatch());
      d.Call("Close", {Var::Bool(false)});
      EXPECT_EQ(d.hr, S_OK) << n;
    }
    EXPECT_EQ(Count(), 0);
  }
  // The program is still there and ends when asked.
  void Quit() {
    ASSERT_TRUE(ProgramOnBus::Running(program_->Pid())) << program_->Log();
    DispClient(app_.Dispatch()).Call("Quit");
    docs_ = Var();
    app_ = Var();
    program_->Client().Disconnect();
    EXPECT_TRUE(program_->Ended(30000)) << program_->Log();
  }

  brask_test::PrivateDisplay display_;
  std::unique_ptr<ProgramOnBus> program_;
  Var app_, docs_;
};

// 設定 > 図面情報: the property sheet of the active drawing. While it is up a
// client's Close is refused as busy; OK then writes into the drawing, which
// is still there, and the drawing closes afterwards.
TEST_F(ProgramInUseE2E, ThePropertySheetKeepsItsDrawingWhileAClientClosesIt) {
  ASSERT_NO_FATAL_FAILURE(Start({"closetest.zpw"}));
  ASSERT_NO_FATAL_FAILURE(PostCommand("CCadFileProperty"));
  const unsigned long sheet = display_.WaitForWindow("図面のプロパティ", 30000);
  ASSERT_NE(sheet, 0u) << program_->Log();
  CloseIsRefusedAsBusy(1);
  EXPECT_EQ(Count(), 1) << "reads run while the sheet is up";
  ASSERT_TRUE(display_.Key(sheet, "Return"));
  ASSERT_TRUE(display_.WaitForNoWindow("図面のプロパティ", 30000));
  ASSERT_EQ(Count(), 1);
  CloseAll();
  Quit();
}

// ファイル > 連続印刷 with 開いている図面を追加: both drawings listed; a client's
// Close of either is refused as busy while the list is up; 出図開始 prints
// both to the spooler's queue; the drawings close afterwards.
TEST_F(ProgramInUseE2E, TheBatchPrintListKeepsItsDrawingsWhileAClientClosesThem) {
  BRASK_NEEDS(brask_test::CupsTestServer::Installed(), "cupsd (cups-daemon) is not installed");
  brask_test::CupsTestServer cups;
  std::string why;
  ASSERT_TRUE(cups.Start(&why)) << why;
  ASSERT_TRUE(cups.AddQueue("q", &why)) << why;
  ASSERT_TRUE(cups.SetDefault("q", &why)) << why;
  ASSERT_NO_FATAL_FAILURE(Start({"b1.zpw", "b2.zpw"}, {{"CUPS_SERVER", cups.Server()}}));
  ASSERT_NO_FATAL_FAILURE(PostCommand("CCadMultiPrint"));
  const unsigned long list = display_.WaitForWindow("連続印刷", 30000);
  ASSERT_NE(list, 0u) << program_->Log();
  // The buttons stand in a column at the list's right edge: 開いている 図面を追加
  // second from the top, 出図開始 second from the bottom, 終了 last.
  ASSERT_TRUE(display_.Click(list, -80, 49));
  QCoreApplication::processEvents();
  for (LONG n : {1, 2}) CloseIsRefusedAsBusy(n);
  EXPECT_EQ(Count(), 2);
  ASSERT_TRUE(display_.Click(list, -80, -50));
  // One job per drawing reaches the spooler.
  const std::string log = cups.Folder() + "/log/access_log";
  auto jobs = [&] {
    const std::string text = program_test::ReadBytes(log);
    size_t n = 0;
    for (size_t at = text.find("Send-Document successful-ok"); at != std::string::npos;
         at = text.find("Send-Document successful-ok", at + 1))
      ++n;
    return n;
  };
  EXPECT_TRUE(program_e2e::PumpUntil([&] { return jobs() == 2; }, 60000))
      << jobs() << " jobs\n" << program_test::ReadBytes(log) << program_->Log();
  // Only the list is titled 連続印刷; 終了, the last button, ends the list.
  ASSERT_TRUE(display_.WaitForNoWindow("連続印刷", 30000, 1));
  // The list takes clicks again only once its run has returned; on a slow
  // machine a click made while the last print was still going is repeated.
  bool ended = false;
  for (int i = 0; i < 6 && !ended; ++i) {
    display_.Click(list, -80, -22);
    ended = display_.WaitForNoWindow("連続印刷", 10000);
  }
  ASSERT_TRUE(ended) << program_->Log();
  ASSERT_EQ(Count(), 2);
  CloseAll();
  Quit();
}

}  // namespace
