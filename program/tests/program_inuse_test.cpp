// Tests the rule for drawings in use and outside clients while a dialog runs:
// ViewerEXEDoc.cpp (CanFreeFig, the modified mark), ProgramQt.cpp (closing a
// tab and the main window), ViewerOcxBase.cpp (open failures), the command
// manager's launch holds and the busy answer of ole/olecall.h.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

#include <functional>

#include "DispatchClient.h"
#include "ViewerAutApplication.h"
#include "ViewerEXEDoc.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "ole/olecall.h"
#include "ui/uiole.h"
#include "win/codepage.h"
#include "win/winmodule.h"

namespace program_test {

// A command whose step shows a modal dialog and uses its drawing after it,
// as the drawing's property sheet does.
class CProgramTestSheet : public CRoCommand {
  DECLARE_DYNCREATE(CProgramTestSheet)
 public:
  static inline std::function<void()> whileShown;
  static inline CString seenAfter;
  int OnRun() override {
    CRoFig* fig = roGetFigActive();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (whileShown) whileShown();
      dialog.accept();
    });
    dialog.exec();
    seenAfter = fig != nullptr ? fig->GetPathName() : CString("(none)");
    return 0;
  }
};
IMPLEMENT_DYNCREATE(CProgramTestSheet, CRoCommand)

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

// Texts of the program (code page 932) as this file's literals (UTF-8).
std::string Utf8(const std::string& cp932) { return brask::Cp932ToUtf8(cp932); }

class ProgramInUseTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    runtime_ = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CProgramTestSheet), nullptr, -1, 1, 0,
                                                   "Sheet\nSheet", 0, 0x10000, &CRoCommand::OnUpdateUIStatic, nullptr);
    roGetCommandManager()->InitCommand(0, brask::ModuleFromAddress(reinterpret_cast<const void*>(&kModuleMark)),
                                       nullptr, nullptr);
  }
  void TearDown() override {
    CProgramTestSheet::whileShown = nullptr;
    if (runtime_) roGetCommandManager()->RemoveCommand(runtime_.get());
    runtime_.reset();
    AfxOleSetUserCtrl(TRUE);
    ProgramTest::TearDown();
  }
  IDispatch* App() {
    CAutApplication* app = CAutApplication::GetActiveApplication();
    return app != nullptr ? app->GetIDispatch(FALSE) : nullptr;
  }
  Var Document(const char* name) { return DispClient(App()).Get("Documents", {Var(name)}); }
  CDocument* Doc(const char* title) {
    CDocTemplate* t = app_->GetViewerDocTemplate();
    for (int i = 0; i < t->GetDocumentCount(); ++i)
      if (t->GetDocument(i)->GetTitle() == title) return t->GetDocument(i);
    return nullptr;
  }
  // The user sees the main window and has control.
  void UserThere() {
    app_->GetMainFrame()->GetWindow()->show();
    AfxOleSetUserCtrl(TRUE);
  }
  std::string StatusLine() const { return app_->GetMainFrame()->GetWindow()->statusBar()->currentMessage().toStdString(); }
  void RunSheet() { ASSERT_TRUE(roGetCommandManager()->Launch("CProgramTestSheet", 0, -1)); }

  static inline int kModuleMark = 0;
  std::unique_ptr<CRoCommandRuntime> runtime_;
};

const char kBusy[] = "ダイアログを表示中のため実行できません。";

// The drawing of a command whose dialog is up is never freed under it: an
// outside client's close is refused at once as busy (the user is told), a
// close from inside the program is refused with a message; another drawing
// closes; once the dialog is over the drawing closes too.
TEST_F(ProgramInUseTest, ADrawingACommandKeepsUnderItsDialogIsNotFreed) {
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw"), CopySample(folder_, "b.zpw")}), 2);
  UserThere();
  Var held = Document("b.zpw");  // the active drawing: the command's
  ASSERT_NE(held.Dispatch(), nullptr);
  CRoFigManagerHost* host = CRoFigManager::GetHost();
  CProgramTestSheet::whileShown = [&] {
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    {
      brask::CClientCall call;
      DispClient d(held.Dispatch());
      d.Call("Close", {Var::Bool(false)});
      EXPECT_EQ(d.hr, DISP_E_EXCEPTION);
      EXPECT_EQ(d.excep.scode, RPC_E_SERVERCALL_RETRYLATER);
      EXPECT_EQ(Utf8(brask::MultiByteFromBstr(d.excep.bstrDescription)), kBusy);
    }
    EXPECT_EQ(StatusLine(), kBusy) << "the user is told";
    {
      brask::CClientCall call;
      EXPECT_EQ(DispClient(held.Dispatch()).Get("Name").Text(), "b.zpw") << "a read runs";
    }
    host->CloseDocument(Doc("b.zpw"));
    EXPECT_EQ(DocumentCount(), 2);
    ASSERT_EQ(app_->Ui()->boxes.size(), 1u);
    EXPECT_NE(Utf8(app_->Ui()->boxes[0].text).find("b.zpw は使用中のため閉じられません。"), std::string::npos);
    host->CloseDocument(Doc("a.zpw"));
    EXPECT_EQ(DocumentCount(), 1) << "a drawing nothing holds closes";
  };
  RunSheet();
  EXPECT_EQ(std::string(CProgramTestSheet::seenAfter), folder_ + "b.zpw");
  ASSERT_EQ(DocumentCount(), 1);
  host->CloseDocument(Doc("b.zpw"));
  EXPECT_EQ(DocumentCount(), 0);
}

// The main window's close (a hidden program's last client leaving) waits
// while a dialog runs, then closes.
TEST_F(ProgramInUseTest, TheMainWindowsCloseWaitsForTheDialog) {
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw")}), 1);
  CProgramTestSheet::whileShown = [&] {
    ::PostMessageA(app_->GetMainFrame()->m_hWnd, WM_CLOSE, 0, 0);
    QApplication::processEvents();
    ASSERT_NE(app_->GetMainFrame(), nullptr);
    EXPECT_EQ(DocumentCount(), 1);
  };
  RunSheet();
  EXPECT_EQ(std::string(CProgramTestSheet::seenAfter), folder_ + "a.zpw");
  QElapsedTimer t;
  t.start();
  while (app_->GetMainFrame() != nullptr && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(app_->GetMainFrame(), nullptr) << "closed once the dialog was over";
  EXPECT_EQ(DocumentCount(), 0);
}

// A drawing changed by an outside client shows the modified mark in its tab
// until it is saved.
TEST_F(ProgramInUseTest, ADrawingChangedByAClientShowsItsModifiedMark) {
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw")}), 1);
  QMdiSubWindow* tab = app_->GetMainFrame()->GetChild(0)->GetSubWindow();
  auto title = [&] {
    app_->OnIdle(0);
    return tab->windowTitle().toStdString();
  };
  EXPECT_EQ(title(), "a.zpw");
  Var doc = Document("a.zpw");
  Var fig = DispClient(doc.Dispatch()).Get("roFig");
  {
    brask::CClientCall call;
    Var store = DispClient(fig.Dispatch()).Get("roDtbCtrl");
    EXPECT_NE(DispClient(store.Dispatch()).Call("DeleteRecord", {Var(LONG(-1)), Var(LONG(1))}).Long(), 0);
  }
  EXPECT_EQ(title(), "a.zpw *");
  EXPECT_EQ(DispClient(doc.Dispatch()).Call("Save").Long(), 1);
  EXPECT_EQ(title(), "a.zpw");
}

// A client's call that would show a box that only informs answers with its
// text at once: nobody waits for a click, with or without the user. Opens of
// files that do not load and a script with a syntax error.
TEST_F(ProgramInUseTest, ACallThatWouldShowABoxAnswersTheClientWithoutOne) {
  const std::string garbage = folder_ + "garbage.zpw";
  WriteBytes(garbage, std::string(4096, '\x5A'));
  const std::string truncated = folder_ + "truncated.zpw";
  WriteBytes(truncated, ReadBytes(DRAVELIN_SAMPLE).substr(0, 700));
  // A damaged drawing whose name code page 932 lacks (UTF-8, as a client sends it).
  const std::string korean = folder_ + "\xED\x95\x9C\xEA\xB8\x80.zpw";
  WriteBytes(korean, std::string(4096, '\x5A'));
  // A drawing is open: scripts run on it.
  ASSERT_EQ(Open({CopySample(folder_, "a.zpw")}), 1);
  const std::string script = folder_ + "broken.js";
  WriteBytes(script, "var n = ;\n");
  // A text argument of the call (UTF-8 as a client sends it).
  auto text = [](const std::string& utf8) {
    const QString q = QString::fromStdString(utf8);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(q.utf16()), UINT(q.size()));
    return Var(v);
  };
  auto open = [&](const std::string& path) {
    Var documents = DispClient(App()).Get("Documents");
    EXPECT_EQ(DispClient(documents.Dispatch()).Call("Open", {text(path)}).Dispatch(), nullptr);
  };
  const struct Case {
    const char* what;
    std::function<void()> call;
    const char* said;  // the box's text begins so
  } cases[] = {
      {"a missing file", [&] { open(folder_ + "missing.zpw"); }, "図面ファイルを開けませんでした。"},
      {"a file of garbage", [&] { open(garbage); }, "図面ファイルを開けませんでした。"},
      {"a truncated drawing", [&] { open(truncated); }, "図面ファイルを開けませんでした。"},
      {"a damaged file named outside code page 932", [&] { open(korean); }, "図面ファイルを開けませんでした。"},
      {"an empty name", [&] { open(""); }, "図面ファイルを開けませんでした。"},
      {"a script with a syntax error", [&] {
         Var manager = DispClient(App()).Get("roCommandManager");
         DispClient(manager.Dispatch()).Call("LaunchScriptCommand", {text(script)});
       }, "broken.js の 1 行目にエラーがあります。"},
  };
  for (bool user : {false, true}) {
    if (user)
      UserThere();
    else
      AfxOleSetUserCtrl(FALSE);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (user ? ", the user there" : ", nobody there"));
      app_->Ui()->boxes.clear();
      app_->GetMainFrame()->GetWindow()->statusBar()->clearMessage();
      brask::CClientCall call;
      c.call();
      EXPECT_TRUE(call.Diverted()) << "the text becomes the call's error";
      EXPECT_NE(Utf8(call.DivertedText()).find(c.said), std::string::npos) << Utf8(call.DivertedText());
      EXPECT_TRUE(app_->Ui()->boxes.empty()) << "no box waits for a click";
      EXPECT_EQ(StatusLine().find(c.said) != std::string::npos, user) << "the user there sees it";
      EXPECT_EQ(DocumentCount(), 1);
    }
  }
}

}  // namespace
}  // namespace program_test
