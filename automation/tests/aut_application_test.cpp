// Tests automation/AutApplication.cpp, OcxApplication.cpp, OleInit.cpp, DunmoreModule.cpp.
// The application objects over a headless host: members by DISPID, commands
// by name and id, windows, documents, the program lock, the running-object
// table, the server's activation file and the refusal to drop changes on Quit.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AutModelKit.h"
#include "DunmoreModule.h"
#include "OcxApplication.h"
#include "OleInit.h"
#include "ScratchDir.h"
#include "afx/afxres.h"
#include "ole/oledriver.h"
#include "win/winmodule.h"

namespace aut_model_test {
namespace {

const GUID kTestClsid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

using AutApplicationTest = AutModelTest;

TEST_F(AutApplicationTest, MembersAnswerAtTheirDispidsAndCreateElementIsNotOne) {
  const std::vector<const char*> names = {
      "Application", "FullName",          "Name",        "Parent",           "Visible",         "ActiveDocument",
      "ObjTypeName", "roCalc",            "roSupport",   "roSystemEnv",      "roCommandManager", "roUserProperty",
      "roFigManager", "Quit",             "DisplayMaximize", "Activate",     "DisplayForeground", "DisplayMinimize",
      "RunCommand",  "GetCommandManager", "GetVersionNo", "SendMessage",     "PostMessage",     "Documents"};
  DispClient c(App());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.Id(names[i]), DISPID(i + 1)) << names[i];
  EXPECT_EQ(c.Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET).Text(), "AutApplication");
  EXPECT_EQ(c.Get("Name").Text(), "Dravelin");
  EXPECT_EQ(c.Id("CreateElement"), DISPID_UNKNOWN);
  c.Call("CreateElement", {Var("AutApplication")});
  EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
  // Application and Parent are the object itself.
  Var self = c.Get("Application");
  EXPECT_EQ(self.Dispatch(), App());
  EXPECT_EQ(c.Get("Parent").Dispatch(), App());
}

TEST_F(AutApplicationTest, RunCommandLaunchesByClassNameIdAndFloatingId) {
  DispClient c(App());
  const std::vector<Var> same = {Var("CCadPlotterOut"), Var(LONG(44947)), Var(44947.0)};
  for (size_t i = 0; i < same.size(); ++i) {
    EXPECT_NE(c.Call("RunCommand", {same[i]}).Long(), 0) << i;
    EXPECT_EQ(CCadPlotterOut::runs, static_cast<int>(i + 1));
    ASSERT_NE(roGetCommandManager()->GetActiveCommand(), nullptr);
    EXPECT_STREQ(roGetCommandManager()->GetActiveCommand()->GetRuntimeClass()->m_lpszClassName, "CCadPlotterOut");
  }
  // Nothing to create: every running command ends and the answer is 0.
  for (const Var& none : {Var::Missing(), Var("CNoSuchCommand")}) {
    EXPECT_EQ(c.Call("RunCommand", {none}).Long(), 0);
    EXPECT_EQ(roGetCommandManager()->GetActiveCommand(), nullptr);
  }
  // A value that is no number is a dispatch error.
  Var bad = Var::Taken(App());
  App()->AddRef();
  c.Call("RunCommand", {bad});
  EXPECT_TRUE(FAILED(c.hr));
}

TEST_F(AutApplicationTest, WindowCommandsReachTheMainWindow) {
  DispClient c(App());
  const struct {
    const char* member;
    Var arg;
    WPARAM sc;
  } rows[] = {{"DisplayMaximize", Var::Missing(), SC_MAXIMIZE},  {"DisplayMaximize", Var::Bool(false), SC_RESTORE},
              {"DisplayMaximize", Var(LONG(1)), SC_MAXIMIZE},    {"DisplayMinimize", Var::Bool(true), SC_MINIMIZE},
              {"DisplayMinimize", Var::Bool(false), SC_RESTORE}, {"DisplayMinimize", Var::Missing(), SC_MINIMIZE}};
  for (const auto& row : rows) {
    sent_.clear();
    c.Call(row.member, {row.arg});
    ASSERT_EQ(sent_.size(), 1u) << row.member;
    EXPECT_EQ(sent_[0].msg, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(sent_[0].wParam, row.sc) << row.member;
  }
  c.Call("Activate");
  EXPECT_EQ(GetForegroundWindow(), main_.m_hWnd);
  // SendMessage answers what the main window answers; without one, 0.
  EXPECT_EQ(c.Call("SendMessage", {Var(LONG(WM_COMMAND)), Var(LONG(1)), Var(LONG(2))}).Long(), 7);
  c.Call("PostMessage", {Var(LONG(WM_KEYDOWN)), Var(LONG(3)), Var(LONG(4))});
  auto posted = ui_.Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, UINT(WM_KEYDOWN));
  // A message whose parameters may be an address is refused, sent nowhere.
  sent_.clear();
  for (const char* member : {"SendMessage", "PostMessage"}) {
    c.Call(member, {Var(LONG(WM_USER + 5)), Var(LONG(1)), Var(LONG(4096))});
    EXPECT_EQ(c.hr, DISP_E_EXCEPTION) << member;
  }
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(ui_.Drain().empty());
  app_->m_pMainWnd = nullptr;
  EXPECT_EQ(c.Call("SendMessage", {Var(LONG(WM_COMMAND)), Var(LONG(0)), Var(LONG(0))}).Long(), 0);
}

// A hidden program that no user has: the display calls leave its main window
// hidden and the user out; only Visible hands it over.
TEST_F(AutApplicationTest, DisplayCallsLeaveAHiddenProgramHidden) {
  DispClient c(App());
  AfxOleSetUserCtrl(FALSE);
  ShowWindow(main_.m_hWnd, SW_HIDE);
  HWND before = GetForegroundWindow();
  for (const char* member : {"DisplayMaximize", "DisplayMinimize", "DisplayForeground", "Activate"}) {
    SCOPED_TRACE(member);
    sent_.clear();
    c.Call(member);
    EXPECT_EQ(c.hr, S_OK);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(GetForegroundWindow(), before);
    EXPECT_EQ(c.Get("Visible").Long(), 0);
    EXPECT_FALSE(AfxOleGetUserCtrl());
  }
  AfxOleSetUserCtrl(TRUE);
}

TEST_F(AutApplicationTest, VisibleShowsOrHidesTheMainWindowAndSetsUserControl) {
  DispClient c(App());
  EXPECT_EQ(c.Put("Visible", Var::Bool(false)), S_OK);
  EXPECT_FALSE(IsWindowVisible(main_.m_hWnd));
  EXPECT_FALSE(AfxOleGetUserCtrl());
  EXPECT_EQ(c.Get("Visible").Long(), 0);
  EXPECT_EQ(c.Put("Visible", Var::Bool(true)), S_OK);
  EXPECT_TRUE(IsWindowVisible(main_.m_hWnd));
  EXPECT_TRUE(AfxOleGetUserCtrl());
  EXPECT_EQ(c.Get("Visible").Long(), 1);
}

TEST_F(AutApplicationTest, HiddenProgramEndsWhenItsLastObjectGoes) {
  DispClient c(App());
  c.Put("Visible", Var::Bool(false));
  EXPECT_EQ(AfxOleGetLockCount(), 1) << "the application object locks the program";
  ui_.Drain();
  appDisp_->Release();
  appDisp_ = nullptr;
  EXPECT_EQ(AfxOleGetLockCount(), 0);
  auto posted = ui_.Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, main_.m_hWnd);
  EXPECT_EQ(posted[0].message, UINT(WM_CLOSE));
}

TEST_F(AutApplicationTest, DocumentsAnswersTheCollectionOrOneDocument) {
  NewDoc("a.zpw", "/d/a.zpw");
  NewDoc("b.zpw", "/d/b.zpw");
  NewDoc("c.zpw", "/d/c.zpw");
  DispClient c(App());
  Var all = c.Get("Documents");
  ASSERT_NE(all.Dispatch(), nullptr);
  EXPECT_EQ(DispClient(all.Dispatch()).Get("Count").Long(), 3);
  EXPECT_EQ(c.Get("Documents", {Var(LONG(5))}).v.vt, VT_EMPTY);
  Var second = c.Get("Documents", {Var(LONG(2))});
  ASSERT_NE(second.Dispatch(), nullptr);
  auto* doc = dynamic_cast<CAutDocument*>(CCmdTarget::FromIDispatch(second.Dispatch()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocument(), template_->GetDocument(1));
}

TEST_F(AutApplicationTest, ActiveDocumentIsThatOfTheActiveChildFrame) {
  CDocument* a = NewDoc("a.zpw", "/d/a.zpw");
  CDocument* b = NewDoc("b.zpw", "/d/b.zpw");
  CFrameWnd* fa = NewFrame("a");
  NewView(a, fa);
  CFrameWnd* fb = NewFrame("b");
  NewView(b, fb);
  DispClient c(App());
  EXPECT_EQ(c.Get("ActiveDocument").Dispatch(), nullptr);
  main_.MDIActivate(fb);
  Var active = c.Get("ActiveDocument");
  auto* doc = dynamic_cast<CAutDocument*>(CCmdTarget::FromIDispatch(active.Dispatch()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocument(), b);
}

TEST_F(AutApplicationTest, VersionNumberIsMadeOfTheModulesFileVersion) {
  DispClient c(App());
  EXPECT_EQ(c.Call("GetVersionNo").Long(), 0) << "a module without a version";
  // The manager library carries version 5.1.3.0.
  app_->m_hInstance = brask::ModuleFromAddress(reinterpret_cast<const void*>(&roGetCommandManager));
  EXPECT_EQ(c.Call("GetVersionNo").Long(), 513);
}

TEST_F(AutApplicationTest, ManagerWrappersRaise503WhenTheyCannotBeMade) {
  DispClient c(App());
  Var manager = c.Get("roCommandManager");
  EXPECT_EQ(DispClient(manager.Dispatch()).Get("ObjTypeName").Text(), "AutRoCommandManager");
  brask::aut::SimulateOutOfMemory(1);
  c.Get("roCommandManager");
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.wCode, 503);
  EXPECT_EQ(brask::MultiByteFromBstr(c.excep.bstrDescription), "メモリが確保できませんでした");
  EXPECT_NE(c.Get("roCalc").Dispatch(), nullptr);
  EXPECT_NE(c.Get("roUserProperty").Dispatch(), nullptr);
}

TEST_F(AutApplicationTest, QuitRefusesToDropChangesWithoutTheUser) {
  CDocument* a = NewDoc("a.zpw", "/d/a.zpw");
  NewDoc("b.zpw", "/d/b.zpw");
  a->SetModifiedFlag(TRUE);
  DispClient c(App());
  AfxOleSetUserCtrl(FALSE);
  c.Call("Quit");
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(template_->GetDocumentCount(), 2) << "nothing closed";
  EXPECT_TRUE(a->IsModified());
  EXPECT_TRUE(SentTo(main_.m_hWnd).empty());
}

TEST_F(AutApplicationTest, QuitAsksTheUserAboutEachModifiedDocument) {
  const struct {
    int answer;
    int left;      // documents still open
    size_t saves;  // documents written
    HRESULT hr;    // a cancelled question is the caller's error
  } rows[] = {{IDCANCEL, 2, 0, DISP_E_EXCEPTION}, {IDNO, 0, 0, S_OK}, {IDYES, 0, 1, S_OK}};
  for (const auto& row : rows) {
    CDocument* a = NewDoc("a.zpw", "/d/a.zpw");
    NewDoc("b.zpw", "/d/b.zpw");
    a->SetModifiedFlag(TRUE);
    CTestDoc::saved.clear();
    sent_.clear();
    ui_.ClearBoxes();
    ui_.SetBoxAnswer(row.answer);
    DispClient c(App());
    c.Call("Quit");
    EXPECT_EQ(c.hr, row.hr) << row.answer;
    ASSERT_EQ(ui_.Boxes().size(), 1u) << "asked about the modified document only";
    EXPECT_NE(ui_.Boxes()[0].text.find("a.zpw"), std::string::npos);
    EXPECT_EQ(template_->GetDocumentCount(), row.left) << row.answer;
    EXPECT_EQ(CTestDoc::saved.size(), row.saves);
    EXPECT_EQ(SentTo(main_.m_hWnd), row.left == 0 ? std::vector<UINT>{WM_CLOSE} : std::vector<UINT>{});
    while (template_->GetDocumentCount() > 0) CloseDocument(template_->GetDocument(0));
    ShowWindow(main_.m_hWnd, SW_SHOW);
  }
}

// A drawing in use (its holders did not let go) keeps every document open,
// before anybody is asked about changes.
TEST_F(AutApplicationTest, QuitKeepsEverythingOpenWhileADrawingIsInUse) {
  CDocument* a = NewDoc("a.zpw", "/d/a.zpw");
  CDocument* b = NewDoc("b.zpw", "/d/b.zpw");
  a->SetModifiedFlag(TRUE);
  inUse_ = {b};
  ui_.SetBoxAnswer(IDNO);
  DispClient c(App());
  c.Call("Quit");
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(template_->GetDocumentCount(), 2);
  EXPECT_TRUE(a->IsModified());
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_TRUE(SentTo(main_.m_hWnd).empty());
}

TEST_F(AutApplicationTest, QuitClosesUnmodifiedDocumentsHidesAndClosesTheMainWindow) {
  NewDoc("a.zpw", "/d/a.zpw");
  NewDoc("b.zpw", "/d/b.zpw");
  DispClient c(App());
  AfxOleLockApp();
  c.Call("Quit");
  EXPECT_EQ(template_->GetDocumentCount(), 0);
  EXPECT_EQ(closed_.size(), 2u);
  EXPECT_EQ(AfxOleGetLockCount(), 0);
  EXPECT_FALSE(IsWindowVisible(main_.m_hWnd));
  EXPECT_EQ(SentTo(main_.m_hWnd), std::vector<UINT>{WM_CLOSE});
}

TEST_F(AutApplicationTest, RunningObjectTableHoldsTheRegisteredApplicationUntilRevoked) {
  const size_t live = CAutRoCollection::GetLiveCount();
  CAutApplication* app = CAutApplication::CreateApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(AfxOleGetLockCount(), 1);
  ASSERT_TRUE(CAutApplication::UpdateRunningObjectTable(app, kTestClsid));
  EXPECT_EQ(CAutApplication::GetActiveApplication(), app);
  EXPECT_NE(app->GetCookie(), 0u);
  EXPECT_EQ(AfxOleGetLockCount(), 0) << "registration gives the lock back";
  IUnknown* found = nullptr;
  ASSERT_EQ(GetActiveObject(kTestClsid, nullptr, &found), S_OK);
  EXPECT_EQ(CCmdTarget::FromIDispatch(static_cast<IDispatch*>(found)), app);
  found->Release();
  EXPECT_TRUE(CAutApplication::UpdateRunningObjectTable(nullptr, kTestClsid));
  EXPECT_EQ(CAutApplication::GetActiveApplication(), nullptr);
  EXPECT_EQ(GetActiveObject(kTestClsid, nullptr, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
}

TEST_F(AutApplicationTest, RegisteredClassesAreTheOnesTheModelMakes) {
  CAutApplicationFactory::SetApplicationRuntime(RUNTIME_CLASS(CAutRegisterApplication));
  CAutApplication* app = CAutApplication::CreateApplication();
  EXPECT_TRUE(app->IsKindOf(RUNTIME_CLASS(CAutRegisterApplication)));
  app->ExternalRelease();
  EXPECT_EQ(AfxOleGetLockCount(), 1) << "its final release keeps one lock";
  CAutApplicationFactory factory;
  factory.ConnectApplication(kTestClsid);
  EXPECT_TRUE(IsEqualGUID(factory.GetClassID(), kTestClsid));
  EXPECT_FALSE(factory.IsRegistered());
  EXPECT_TRUE(factory.Register());
  EXPECT_TRUE(factory.IsRegistered());
}

TEST_F(AutApplicationTest, ServerActivationFileNamesTheProgramOnceAndGoesOnUnregister) {
  brask_test::ScratchDir dir("dunmore");
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  CAutApplicationFactory factory;
  factory.UpdateRegistry(kTestClsid, "Dravelin.Application", "Dravelin", "Dravelin Application");
  factory.UpdateRegistry(kTestClsid, "Dravelin.Application", "Dravelin", "Dravelin Application");
  const std::string path = dir.Path("dbus-1/services/org.brask.Dravelin.service");
  EXPECT_EQ(std::string(CAutApplicationFactory::GetServiceFilePath()), path);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  EXPECT_EQ(s.rfind("[D-BUS Service]\nName=org.brask.Dravelin\nExec=", 0), 0u) << s;
  EXPECT_EQ(s.find("--automation"), s.rfind("--automation"));
  EXPECT_NE(s.find(" --automation\n"), std::string::npos);
  EXPECT_TRUE(IsEqualGUID(factory.GetClassID(), kTestClsid)) << "the class id taken from the first call";
  CLSID byName{};
  BSTR prog = brask::BstrFromMultiByte("Dravelin.Application");
  EXPECT_EQ(CLSIDFromProgID(prog, &byName), S_OK);
  SysFreeString(prog);
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_TRUE(factory.Unregister());
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_TRUE(factory.Unregister()) << "a missing file is no failure";
  // A folder that cannot be made is reported in a box.
  setenv("XDG_DATA_HOME", "/proc/no-such-place", 1);
  factory.UpdateRegistry(kTestClsid, "Dravelin.Application", "Dravelin", "Dravelin Application");
  EXPECT_EQ(ui_.Boxes().size(), 1u);
  if (old != nullptr)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(AutApplicationTest, ModuleJoinsTheResourceChainOnceWithItsTexts) {
  EXPECT_EQ(_roOle_InitInstance(), 0);
  EXPECT_NE(AfxFindDynLinkLibrary(DunmoreDLL.hModule), nullptr);
  EXPECT_EQ(std::string(roOleString(1003)), "OLEオブジェクトの作成");
  EXPECT_EQ(std::string(roOleString(1007)).rfind("貼り付けられたOLEオブジェクト", 0), 0u);
  EXPECT_EQ(std::string(roOleString(503)), "メモリが確保できませんでした");
}

// ---------------------------------------------------------------------------
// The control's application object

TEST_F(AutApplicationTest, OcxApplicationCreatesRegisteredObjectsByScriptName) {
  IDispatch* d = brask::aut::HandOut(CAutRoCollection::CreateAutObject("OcxApplication"));
  ASSERT_NE(d, nullptr);
  {
    DispClient c(d);
    EXPECT_EQ(c.Id("ObjTypeName"), 1);
    EXPECT_EQ(c.Id("CreateElement"), 15);
    EXPECT_EQ(c.Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET).Text(), "OcxApplication");
    Var app = c.Call("CreateElement", {Var("AutApplication")});
    ASSERT_NE(app.Dispatch(), nullptr);
    EXPECT_EQ(DispClient(app.Dispatch()).Get("ObjTypeName").Text(), "AutApplication");
    EXPECT_EQ(c.Call("CreateElement", {Var("NoSuchObject")}).Dispatch(), nullptr);
    EXPECT_EQ(c.hr, S_OK);
    // Without an active frame nothing is sent and nothing is found.
    app_->m_pMainWnd = nullptr;
    EXPECT_EQ(c.Call("SendMessage", {Var(LONG(WM_COMMAND)), Var(LONG(0)), Var(LONG(0))}).Long(), 0);
    EXPECT_TRUE(sent_.empty());
    c.Call("SendMessage", {Var(LONG(WM_USER)), Var(LONG(0)), Var(LONG(4096))});
    EXPECT_EQ(c.hr, DISP_E_EXCEPTION) << "the same rule as the program's application";
    EXPECT_EQ(c.Call("GetActiveControl").Dispatch(), nullptr);
    EXPECT_EQ(c.Get("Name").Text(), "Dravelin");
  }
  d->Release();
}

}  // namespace
}  // namespace aut_model_test
