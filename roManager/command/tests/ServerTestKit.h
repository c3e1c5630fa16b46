// Helpers for the command-server tests: a drawing shown in a headless view
// window and a launching drawing command that logs what its servers report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "command/RoCadCommand.h"
#include "figure/RoFigManager.h"
#include "settings/RoUserProperty.h"

class CRoDtbCtrl;
class CRoViewCtrl;

namespace server_test {

using Strings = std::vector<std::string>;

// What the launcher was told, in order.
Strings& Log();
std::string Pt(const DPoint& p);

// The launching command. It answers its servers' events with Answer() and
// inserts two items of its own when a server asks for context-menu items.
class CmdLauncher : public CCadCommand {
  DECLARE_DYNCREATE(CmdLauncher)
 public:
  int Initialize(long lArg) override;
  int OnRun() override { return 1; }
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnSystemServerEvent(SystemServerEvent event, long lValue) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnChangedDocument(CDocument* pDoc) override;
  int OnPreChangeDocument(CDocument* pDoc) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  using CCadCommand::ExchangeNavi;

  static int& Answer();           // what OnServerEvent returns
  static bool& RemoveOnAnswer();  // OnServerEvent removes the server
  int draws = 0;
};

// The windows of the test's drawing.
struct Host : CRoFigManagerHost {
  CRoFig* fig = nullptr;
  HWND hwnd = nullptr;
  CDocument* doc = nullptr;
  void GetDocuments(std::vector<CDocument*>&) override {}
  void GetViewWindows(CDocument*, std::vector<HWND>& out) override { out.push_back(hwnd); }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override { return h == hwnd ? fig : nullptr; }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
};

// A figure of kW x kH sheet units shown 1:1 (y up) in one headless view, the
// server registrations and the launcher.
class ServerTest : public command_test::ManagerTest {
 protected:
  static constexpr int kW = 200, kH = 100;
  void SetUp() override;
  void TearDown() override;

  static void SetPointMode(const PointMode& m);
  static PointMode Mode(int snap, int ref = 0, int option = 0);
  DWORD Line(double x1, double y1, double x2, double y2, int layer = 0);
  DWORD Arc(double cx, double cy, double r, double a1, double a2, int layer = 0);
  CPoint Pix(double x, double y);
  CmdLauncher* Launch(unsigned long flags = CCadCommand::opPoint);
  void Move(double x, double y);
  void Click(double x, double y);
  void Paint();
  // The drawing command the manager is running on top.
  CCadCommand* Server(CCadCommand* launcher) {
    return IsCadCommand(launcher->GetCommandServer()) ? static_cast<CCadCommand*>(launcher->GetCommandServer())
                                                      : nullptr;
  }
  static bool IsCadCommand(CRoCommand* c) { return CCadCommand::IsCadCommand(c) != 0; }

  CRoUserProperty saved_;
  Host host_;
  CRoFig* fig_ = nullptr;
  CRoViewCtrl* vc_ = nullptr;
  CRoDtbCtrl* set_ = nullptr;
  int std_ = -1;
  HWND hwnd_ = nullptr;
  std::unique_ptr<CWnd> wnd_;
};

}  // namespace server_test
