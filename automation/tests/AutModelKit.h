// Helpers for the automation object model tests: a headless host with an
// application object, one document template, an MDI main frame, child frames
// and views of the platform framework, a figure-manager host that closes
// documents, and a command manager with stand-ins of the host's commands.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AutApplication.h"
#include "AutDocument.h"
#include "DispatchClient.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFigManager.h"
#include "ui/uiheadless.h"

namespace aut_model_test {

using testing_disp::DispClient;
using testing_disp::Var;

// A document that reads and writes nothing but records what it is asked.
class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace) override;
  static inline std::vector<std::string> saved;   // paths written
  static inline std::vector<std::string> opened;  // paths read
};

// Stands for the host's plotter command; counts its runs.
class CCadPlotterOut : public CRoCommand {
  DECLARE_DYNCREATE(CCadPlotterOut)
 public:
  int OnRun() override;
  static inline int runs = 0;
  static inline CString argument;
};

// The application: the first template holds CTestDoc documents.
class CTestApp : public CWinApp {
 public:
  UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) override;
  int maximized = 1;  // "General" / "ChildFrame Maximized"
};

class AutModelTest : public ::testing::Test, public CRoFigManagerHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document of the template, titled and with a path.
  CDocument* NewDoc(const char* title, const char* path);
  // A new child frame of the main frame with its caption.
  CFrameWnd* NewFrame(const char* caption);
  // A new view of the document inside the frame (the frame's active view).
  CView* NewView(CDocument* doc, CFrameWnd* frame);
  // The application object as a client holds it.
  IDispatch* App();
  // Messages sent to a window, in order.
  std::vector<UINT> SentTo(HWND hWnd) const;

  // CRoFigManagerHost: documents of the first template; closing deletes the
  // document with its views and frames' views.
  void GetDocuments(std::vector<CDocument*>& out) override;
  void GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) override;
  CString GetDocumentPath(CDocument* pDoc) override { return pDoc->GetPathName(); }
  CRoFig* GetFigOfWindow(HWND) override { return nullptr; }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd ? pWnd->m_hWnd : nullptr; }
  void CloseDocument(CDocument* pDoc) override;
  // The documents in inUse_ are held: they may not close.
  BOOL CanCloseDocument(CDocument* pDoc) override {
    return std::find(inUse_.begin(), inUse_.end(), pDoc) == inUse_.end();
  }

  struct Sent {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
  };
  static LRESULT Record(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previousUi_ = nullptr;
  CRoFigManagerHost* previousHost_ = nullptr;
  std::unique_ptr<CTestApp> app_;
  CDocTemplate* template_ = nullptr;
  CMDIFrameWnd main_;
  std::vector<std::unique_ptr<CFrameWnd>> frames_;
  std::vector<std::unique_ptr<CView>> views_;
  std::vector<Sent> sent_;
  std::vector<CDocument*> closed_;
  std::vector<CDocument*> inUse_;
  IDispatch* appDisp_ = nullptr;
  // The command manager's application, group and runtimes.
  std::unique_ptr<CRoApp> roApp_;
  std::unique_ptr<CRoGroup> group_;
  std::unique_ptr<CRoCommandRuntime> runtime_;
};

}  // namespace aut_model_test
