// The real program started by the bus, which no user drives: it never waits
// on a box. A client that leaves with a changed drawing leaves a recovery
// copy behind and the program ends; Activate, PrintDirect and PlotDirect keep
// the program hidden, so that a later close answers; Close(True) saves; two
// clients at once both get through while the other's loads and saves run.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DispatchClient.h"
#include "NeedsTool.h"
#include "ProgramOnBus.h"
#include "ProgramTestKit.h"
#include "win/codepage.h"

namespace {

using program_e2e::ProgramOnBus;
using testing_disp::DispClient;
using testing_disp::Var;

const char kModifiedOpen[] = "変更された文書が開いているため閉じられません";

// The error's text in UTF-8, as this file's literals are.
std::string ErrorText(const DispClient& c) {
  return c.excep.bstrDescription != nullptr ? brask::Cp932ToUtf8(brask::MultiByteFromBstr(c.excep.bstrDescription))
                                            : std::string();
}

class ProgramNoUserE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    program_test::QtApp();
    program_ = std::make_unique<ProgramOnBus>();
    ASSERT_TRUE(program_->ok()) << "no private bus";
    app_ = program_->Attach(program_->Client());
    ASSERT_NE(app_.Dispatch(), nullptr);
    docs_ = DispClient(app_.Dispatch()).Get("Documents");
    ASSERT_NE(docs_.Dispatch(), nullptr);
  }
  void TearDown() override {
    docs_ = Var();
    app_ = Var();
    program_.reset();
  }
  // A copy of the sample under the name, opened by the client.
  Var OpenCopy(const std::string& name) {
    const std::string path = program_->Folder() + name;
    std::filesystem::copy_file(DRAVELIN_SAMPLE, path, std::filesystem::copy_options::overwrite_existing);
    DispClient d(docs_.Dispatch());
    Var doc = d.Call("Open", {Var(path.c_str())});
    EXPECT_EQ(d.hr, S_OK) << ErrorText(d) << program_->Log();
    return doc;
  }
  // The drawing's record count; one record deleted first when asked (the
  // count drops once the drawing is written and read again).
  LONG Records(IDispatch* doc, bool deleteOne = false) {
    Var fig = DispClient(doc).Get("roFig");
    if (fig.Dispatch() == nullptr) return -1;
    Var stores = DispClient(fig.Dispatch()).Get("roDtbCtrl");
    if (stores.Dispatch() == nullptr) return -1;
    DispClient s(stores.Dispatch());
    if (deleteOne) {
      s.Call("DeleteRecord", {Var(LONG(-1)), Var(LONG(1))});
      EXPECT_EQ(s.hr, S_OK) << ErrorText(s);
    }
    return s.Call("GetRecordCount", {Var(LONG(-1))}).Long();
  }
  std::vector<std::filesystem::path> RecoveryCopies() const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(program_->Folder() + "state/Brask/recovered", ec))
      found.push_back(e.path());
    return found;
  }

  std::unique_ptr<ProgramOnBus> program_;
  Var app_;
  Var docs_;
};

// The last client leaves with a changed drawing: no box, a recovery copy
// that holds the change, the drawing's own file as it was, and the end.
TEST_F(ProgramNoUserE2E, ALastClientLeavingAChangeLeavesARecoveryCopyAndTheProgramEnds) {
  Var doc = OpenCopy("auto2.zpw");
  ASSERT_NE(doc.Dispatch(), nullptr);
  const std::string own = program_->Folder() + "auto2.zpw";
  const std::string before = program_test::ReadBytes(own);
  const LONG records = Records(doc.Dispatch());
  ASSERT_GT(records, 0);
  ASSERT_GE(Records(doc.Dispatch(), true), 0);
  doc = Var();
  docs_ = Var();
  app_ = Var();
  program_->Client().Disconnect();
  ASSERT_TRUE(program_->Ended(30000)) << "the program waits on nobody" << program_->Log();
  EXPECT_EQ(program_test::ReadBytes(own), before) << "the drawing's own file is never written over";
  const auto copies = RecoveryCopies();
  ASSERT_EQ(copies.size(), 1u) << program_->Log();
  const std::string copy = copies[0].string();
  EXPECT_EQ(copies[0].extension(), ".zpw");
  EXPECT_EQ(copies[0].filename().string().rfind("auto2-", 0), 0u) << copy;
  EXPECT_NE(program_->Log().find(copy), std::string::npos) << "the log names the copy: " << program_->Log();
  // The copy holds the change: the bus starts the program again to read it.
  ASSERT_TRUE(program_->Client().Connect());
  app_ = program_->Attach(program_->Client());
  ASSERT_NE(app_.Dispatch(), nullptr);
  docs_ = DispClient(app_.Dispatch()).Get("Documents");
  DispClient d(docs_.Dispatch());
  Var recovered = d.Call("Open", {Var(copy.c_str())});
  ASSERT_NE(recovered.Dispatch(), nullptr) << ErrorText(d) << program_->Log();
  EXPECT_LT(Records(recovered.Dispatch()), records) << "the copy holds the change";
}

// Activate, PrintDirect and PlotDirect keep the program hidden and the user
// out: a close of the changed drawing afterwards is refused at once, as
// without them, instead of waiting on a question nobody answers.
TEST_F(ProgramNoUserE2E, ActivateAndDirectOutputKeepTheProgramHiddenAndACloseAnswers) {
  Var doc = OpenCopy("auto4.zpw");
  ASSERT_NE(doc.Dispatch(), nullptr);
  ASSERT_GT(Records(doc.Dispatch(), true), 0);
  DispClient app(app_.Dispatch());
  for (const char* member : {"Activate", "PrintDirect", "PlotDirect"}) {
    SCOPED_TRACE(member);
    DispClient(doc.Dispatch()).Call(member);  // what they output is not the point here
    EXPECT_EQ(app.Get("Visible").Long(), 0) << "only Visible hands the program to the user";
    DispClient d(docs_.Dispatch());
    d.Call("Close");
    ASSERT_EQ(d.hr, DISP_E_EXCEPTION) << "answered, not left waiting on a question" << program_->Log();
    EXPECT_NE(ErrorText(d).find(kModifiedOpen), std::string::npos) << ErrorText(d);
    EXPECT_EQ(d.Get("Count").Long(), 1) << "the changed drawing stays open";
  }
  for (const char* member : {"Activate", "DisplayForeground", "DisplayMaximize", "DisplayMinimize"}) {
    SCOPED_TRACE(member);
    app.Call(member);
    EXPECT_EQ(app.Get("Visible").Long(), 0) << "the display calls leave a hidden program hidden";
  }
}

// Close(True) without a user saves the changes and closes; a drawing that
// cannot be saved stays open, and the error says why.
TEST_F(ProgramNoUserE2E, CloseTrueSavesTheChangesAndClosesOrSaysWhyNot) {
  Var doc = OpenCopy("saved.zpw");
  ASSERT_NE(doc.Dispatch(), nullptr);
  const LONG records = Records(doc.Dispatch());
  ASSERT_GE(Records(doc.Dispatch(), true), 0);
  DispClient dc(doc.Dispatch());
  dc.Call("Close", {Var::Bool(true)});
  EXPECT_EQ(dc.hr, S_OK) << ErrorText(dc) << program_->Log();
  DispClient d(docs_.Dispatch());
  EXPECT_EQ(d.Get("Count").Long(), 0);
  Var again = d.Call("Open", {Var((program_->Folder() + "saved.zpw").c_str())});
  ASSERT_NE(again.Dispatch(), nullptr) << ErrorText(d);
  EXPECT_LT(Records(again.Dispatch()), records) << "the change was saved";
  DispClient(again.Dispatch()).Call("Close", {Var::Bool(false)});

  // A drawing whose folder is gone cannot be written: it stays open.
  const std::string folder = program_->Folder() + "gone/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(DRAVELIN_SAMPLE, folder + "lost.zpw");
  Var lost = d.Call("Open", {Var((folder + "lost.zpw").c_str())});
  ASSERT_NE(lost.Dispatch(), nullptr) << ErrorText(d);
  ASSERT_GE(Records(lost.Dispatch(), true), 0);
  std::filesystem::remove_all(folder);
  DispClient lc(lost.Dispatch());
  lc.Call("Close", {Var::Bool(true)});
  EXPECT_EQ(lc.hr, DISP_E_EXCEPTION);
  EXPECT_NE(ErrorText(lc).find("lost.zpw"), std::string::npos) << ErrorText(lc);
  EXPECT_EQ(d.Get("Count").Long(), 1);
  EXPECT_EQ(lc.Get("Saved").Long(), 0) << "the change is still there";
  lc.Call("Close", {Var::Bool(false)});
  EXPECT_EQ(d.Get("Count").Long(), 0);
}

// An Open that opens nothing is an error, also for a name that is no file.
TEST_F(ProgramNoUserE2E, AnOpenThatOpensNothingIsAnError) {
  DispClient d(docs_.Dispatch());
  for (const std::string& name : {program_->Folder() + "none.zpw", program_->Folder(), std::string()}) {
    SCOPED_TRACE(name);
    Var doc = d.Call("Open", {Var(name.c_str())});
    EXPECT_EQ(d.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(doc.Dispatch(), nullptr);
    EXPECT_NE(ErrorText(d).find("図面ファイルを開けませんでした。"), std::string::npos) << ErrorText(d);
  }
}

// Two writers and a reader at once (python3-dbus clients, a process each):
// each writer's calls get through while the other's loads and saves run,
// and every listing of the documents is consistent.
TEST_F(ProgramNoUserE2E, TwoClientsAtOnceBothGetThroughAndTheCollectionStaysConsistent) {
  BRASK_NEEDS(std::system("/usr/bin/python3 -c 'import dbus' >/dev/null 2>&1") == 0, "python3-dbus is missing");
  const std::string folder = program_->Folder();
  std::filesystem::copy_file(DRAVELIN_SAMPLE, folder + "sample.zpw", std::filesystem::copy_options::overwrite_existing);
  std::string output;
  const int rc = program_->RunPythonClient("dbus_two_clients.py", "150", &output);
  EXPECT_EQ(rc, 0) << output << program_->Log();
  EXPECT_NE(output.find("passed"), std::string::npos) << output;
  std::printf("%s", output.c_str());
  EXPECT_EQ(DispClient(docs_.Dispatch()).Get("Count").Long(), 0) << "every cycle closed what it opened";
}

}  // namespace
