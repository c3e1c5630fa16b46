// Tests program/ViewerAutApplication.cpp and the automation steps of ViewerOcxBase.cpp, ViewerEXEDoc.cpp.
// The program's application and document objects over the running program:
// registration at start-up and exit, its drawings as document objects, and
// saving only in a format the program can write.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "DispatchClient.h"
#include "ViewerAutApplication.h"
#include "ViewerEXEDoc.h"
#include "command/RoApp.h"
#include "figure/RoFigManager.h"
#include "ole/oledriver.h"
#include "ui/uiole.h"

namespace program_test {
namespace {

using testing_disp::DispClient;
using testing_disp::Var;

class ProgramAutomationTest : public ProgramTest {
 protected:
  IDispatch* App() {
    CAutApplication* app = CAutApplication::GetActiveApplication();
    return app != nullptr ? app->GetIDispatch(FALSE) : nullptr;
  }
  // The document object of the drawing titled name.
  Var Document(const char* name) {
    DispClient app(App());
    return app.Get("Documents", {Var(name)});
  }
};

TEST_F(ProgramAutomationTest, StartUpRegistersTheApplicationObjectAndExitRevokesIt) {
  CAutApplication* active = CAutApplication::GetActiveApplication();
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->IsKindOf(RUNTIME_CLASS(CViewerAutApplication)));
  IUnknown* found = nullptr;
  ASSERT_EQ(GetActiveObject(CLSID_ViewerAutApplication, nullptr, &found), S_OK);
  found->Release();
  {
    DispClient c(App());
    EXPECT_EQ(c.Get("ObjTypeName").Text(), "ViewerAutApplication");
    EXPECT_EQ(c.Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET).Text(), "ViewerAutApplication");
    EXPECT_EQ(c.Id("Application"), 1);
    EXPECT_EQ(c.Id("RunCommand"), 19);
    EXPECT_EQ(c.Id("Documents"), 24);
    EXPECT_EQ(c.Get("Name").Text(), "Dravelin");
    c.Call("CreateElement", {Var("AutApplication")});
    EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
  }
  app_->ExitInstance();
  EXPECT_EQ(CAutApplication::GetActiveApplication(), nullptr);
  EXPECT_EQ(GetActiveObject(CLSID_ViewerAutApplication, nullptr, &found), MK_E_UNAVAILABLE);
}

TEST_F(ProgramAutomationTest, DrawingsAnswerAsViewerDocumentObjects) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  DispClient app(App());
  Var documents = app.Get("Documents");
  EXPECT_EQ(DispClient(documents.Dispatch()).Get("Count").Long(), 2);
  Var doc = Document("FIRST.ZPW");
  ASSERT_NE(doc.Dispatch(), nullptr);
  DispClient d(doc.Dispatch());
  const std::vector<const char*> names = {"Application", "FullName",     "Name",   "Parent",      "Path",
                                          "Saved",       "Visible",      "DocumentKind", "roFig", "ObjTypeName",
                                          "Activate",    "Close",        "PrintDirect",  "Save",  "SaveAs",
                                          "PlotDirect",  "Open",         "Frames"};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(d.Id(names[i]), DISPID(i + 1)) << names[i];
  EXPECT_EQ(d.Get("ObjTypeName").Text(), "ViewerAutDocument");
  EXPECT_EQ(d.Get("Name").Text(), "first.zpw");
  EXPECT_EQ(d.Get("FullName").Text(), folder_ + "first.zpw");
  EXPECT_EQ(d.Get("Saved").Long(), 1);
  EXPECT_NE(d.Get("roFig").Dispatch(), nullptr);
  Var frames = d.Get("Frames");
  EXPECT_EQ(DispClient(frames.Dispatch()).Get("Count").Long(), 1);
  Var frame = d.Get("Frames", {Var(LONG(1))});
  EXPECT_EQ(DispClient(frame.Dispatch()).Get("Caption").Text(), "first.zpw");
  Var active = app.Get("ActiveDocument");
  EXPECT_EQ(DispClient(active.Dispatch()).Get("Name").Text(), "second.zpw");
}

TEST_F(ProgramAutomationTest, SaveAsWritesOnlyInATypeTheProgramHasAWriterFor) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw")}), 1);
  Var doc = Document("first.zpw");
  DispClient d(doc.Dispatch());
  const std::string foreign = folder_ + "copy.dxf";
  EXPECT_EQ(d.Call("SaveAs", {Var("DXF"), Var(foreign.c_str())}).Long(), 0);
  EXPECT_NE(access(foreign.c_str(), F_OK), 0) << "nothing written";
  EXPECT_EQ(d.Get("FullName").Text(), folder_ + "first.zpw");
  const std::string copy = folder_ + "copy.zpw";
  EXPECT_EQ(d.Call("SaveAs", {Var("ZPW"), Var(copy.c_str())}).Long(), 1);
  EXPECT_FALSE(ReadBytes(copy).empty());
  EXPECT_EQ(d.Get("FullName").Text(), copy);
  EXPECT_EQ(d.Get("Name").Text(), "copy.zpw");
  EXPECT_EQ(d.Call("Save").Long(), 1);
}

TEST_F(ProgramAutomationTest, QuitKeepsAModifiedDrawingOpenWithoutTheUser) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  app_->GetViewerDocTemplate()->GetDocument(0)->SetModifiedFlag(TRUE);
  AfxOleSetUserCtrl(FALSE);
  DispClient app(App());
  app.Call("Quit");
  EXPECT_EQ(app.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(DocumentCount(), 2);
  // A drawing changed through its figure counts as a modified document too.
  app_->GetViewerDocTemplate()->GetDocument(0)->SetModifiedFlag(FALSE);
  Var doc = Document("second.zpw");
  DispClient d(doc.Dispatch());
  EXPECT_EQ(d.Get("Saved").Long(), 1);
  Var fig = d.Get("roFig");
  EXPECT_EQ(DispClient(fig.Dispatch()).Put("Modified", Var::Bool(true)), S_OK);
  EXPECT_EQ(d.Get("Saved").Long(), 0);
  app.Call("Quit");
  AfxOleSetUserCtrl(TRUE);
  EXPECT_EQ(app.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(DocumentCount(), 2);
  EXPECT_EQ(TabCount(), 2);
}

// Quit closes every drawing while the frame is hidden (a program started for
// a client) and still answers.
TEST_F(ProgramAutomationTest, QuitWithTheFrameHiddenClosesEveryDrawingAndAnswers) {
  ::ShowWindow(app_->GetMainFrame()->m_hWnd, SW_HIDE);
  DispClient app(App());
  {
    Var documents = app.Get("Documents");
    DispClient docs(documents.Dispatch());
    for (const char* name : {"first.zpw", "second.zpw"}) docs.Call("Open", {Var(CopySample(folder_, name).c_str())});
  }
  ASSERT_EQ(DocumentCount(), 2);
  app.Call("Quit");
  EXPECT_EQ(app.hr, S_OK);
  EXPECT_EQ(DocumentCount(), 0);
}

// An application hearing that a document closes still finds its drawing by
// it: panes let go of the drawing that way.
class CloseWitness : public CRoApp {
 public:
  CloseWitness() : CRoApp("Witness", 0, 0) {}
  int OnCloseDocument(CDocument* pDoc) override {
    found.push_back(roGetFigManager()->GetFig(pDoc));
    return 1;
  }
  std::vector<CRoFig*> found;
};

TEST_F(ProgramAutomationTest, ClosingADrawingsWindowTellsOfTheDocumentWithItsDrawing) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw")}), 1);
  auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  CRoFig* fig = doc->GetFig();
  CloseWitness witness;
  DispClient app(App());
  app.Call("Quit");
  ASSERT_EQ(app.hr, S_OK);
  ASSERT_EQ(witness.found.size(), 1u);
  EXPECT_EQ(witness.found[0], fig);
}

// An application hearing that a drawing window became active.
class ActivateWitness : public CRoApp {
 public:
  ActivateWitness() : CRoApp("Activate", 0, 0) {}
  int OnActivateView(int bActivate, CWnd* pActivateView, CWnd* pDeactiveView) override {
    calls.push_back({bActivate, pActivateView, pDeactiveView});
    return 1;
  }
  struct Call {
    int activate;
    CWnd* view;
    CWnd* before;
  };
  std::vector<Call> calls;
};

TEST_F(ProgramAutomationTest, SwitchingDrawingWindowsTellsTheApplicationsOfTheActivatedView) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  QMdiArea* area = app_->GetMainFrame()->GetMdiArea();
  const QList<QMdiSubWindow*> windows = area->subWindowList();
  ASSERT_EQ(windows.size(), 2);
  CView* before = app_->GetMainFrame()->GetActiveView();
  ASSERT_NE(before, nullptr);
  QMdiSubWindow* other = area->activeSubWindow() == windows[0] ? windows[1] : windows[0];
  ActivateWitness witness;
  area->setActiveSubWindow(other);
  QApplication::processEvents();
  ASSERT_EQ(witness.calls.size(), 1u);
  EXPECT_EQ(witness.calls[0].activate, 1);
  EXPECT_EQ(witness.calls[0].view, app_->GetMainFrame()->GetActiveView());
  EXPECT_NE(witness.calls[0].view, before);
  EXPECT_EQ(witness.calls[0].before, before);
}

// A document object whose drawing was closed answers as one without a drawing.
TEST_F(ProgramAutomationTest, ADocumentObjectOutlivingItsDrawingIsSafe) {
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  Var doc = Document("second.zpw");
  Var frames = DispClient(doc.Dispatch()).Get("Frames");
  Var frame = DispClient(frames.Dispatch()).Get("Item", {Var(LONG(1))});
  Var views = DispClient(frame.Dispatch()).Get("Views");
  Var view = DispClient(views.Dispatch()).Get("Item", {Var(LONG(1))});
  ASSERT_NE(view.Dispatch(), nullptr);
  Var again = Document("second.zpw");
  DispClient(again.Dispatch()).Call("Close", {Var::Bool(false)});
  ASSERT_EQ(DocumentCount(), 1);
  DispClient d(doc.Dispatch());
  EXPECT_EQ(d.Get("Saved").Long(), 0);
  EXPECT_EQ(d.Get("Name").Text(), "");
  EXPECT_EQ(d.Get("roFig").Dispatch(), nullptr);
  d.Call("Close", {Var::Bool(false)});
  d.Call("Activate");
  EXPECT_EQ(DispClient(frames.Dispatch()).Get("Count").Long(), 0);
  DispClient(frame.Dispatch()).Get("Caption");
  DispClient(view.Dispatch()).Get("Parent");
  EXPECT_EQ(DocumentCount(), 1);
}

}  // namespace
}  // namespace program_test
