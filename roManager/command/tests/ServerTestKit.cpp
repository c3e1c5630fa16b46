// Helpers for the command-server tests (ServerTestKit.h).
#include "ServerTestKit.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "command/RoCadCommandServer.h"
#include "command/RoCadsvRegister.h"
#include "command/RoCrossCursor.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace server_test {

Strings& Log() {
  static Strings s;
  return s;
}

std::string Pt(const DPoint& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", p.x, p.y);
  return buf;
}

// ---- The launcher

IMPLEMENT_DYNCREATE(CmdLauncher, CCadCommand)

int& CmdLauncher::Answer() {
  static int a = 1;
  return a;
}

bool& CmdLauncher::RemoveOnAnswer() {
  static bool b = false;
  return b;
}

int CmdLauncher::Initialize(long lArg) {
  if (!CCadCommand::Initialize(lArg)) return 0;
  SetOperation(static_cast<int>(opPoint), 0, 0);
  return 1;
}

int CmdLauncher::OnServerEvent(ServerEvent event, long lValue) {
  std::string line = "server " + std::to_string(event);
  if (event == 6000) {
    auto* rec = brask::LookupTokenAs<CadsvAppendMenu>(lValue, kTokenKindSvAppendMenu);
    if (rec == nullptr) return 0;
    for (int i = 0; i < 2; ++i) {
      rec->pMenu->InsertMenu(static_cast<UINT>(*rec->pPos), MF_BYPOSITION | MF_STRING, rec->nFirstID + i,
                             i == 0 ? "一" : "二");
      ++*rec->pPos;
    }
  } else if (event == 6001) {
    if (brask::LookupTokenAs<CCmdUI>(lValue, kTokenKindSvCmdUI) == nullptr) line += " unknown";
  } else if (event == eventMouseMove) {
    auto* rec = brask::LookupTokenAs<CadsvMouseMove>(lValue, kTokenKindSvMouseMove);
    if (rec == nullptr) return 0;
    line += " view " + std::to_string(rec->nView) + " " +
            Pt(rec->pInputCoord->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1));
  } else if (lValue != 0) {
    line += " " + std::to_string(lValue);
  }
  Log().push_back(line);
  if (RemoveOnAnswer()) RemoveServer();
  return Answer();
}

int CmdLauncher::OnSystemServerEvent(SystemServerEvent event, long lValue) {
  Log().push_back("system " + std::to_string(event));
  return CCadCommand::OnSystemServerEvent(event, lValue);
}

int CmdLauncher::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord:
      Log().push_back("3000 " + Pt(GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1)));
      break;
    case eventMouseMove:
      Log().push_back("5000 " + Pt(GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1)));
      break;
    case eventRubberDisp: Log().push_back("5002 " + std::to_string(RefRubberDisp().nState)); break;
    default: Log().push_back(std::to_string(int(event)) + " " + std::to_string(lValue)); break;
  }
  return 1;
}

int CmdLauncher::OnChangedDocument(CDocument* pDoc) {
  Log().push_back("changed document");
  return CCadCommand::OnChangedDocument(pDoc);
}

int CmdLauncher::OnPreChangeDocument(CDocument* pDoc) {
  (void)pDoc;
  Log().push_back("pre-change document");
  return 1;
}

int CmdLauncher::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  Log().push_back("press " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  return CCadCommand::OnLButtonDown(pWnd, nFlags, pt);
}

int CmdLauncher::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  Log().push_back("char " + std::to_string(nChar));
  return CCadCommand::OnChar(pWnd, nChar, nRepCnt, nFlags);
}

void CmdLauncher::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  ++draws;
  CCadCommand::OnDraw(pWnd, pDC, order);
}

// ---- The fixture

void ServerTest::SetUp() {
  ManagerTest::SetUp();
  Add(RUNTIME_CLASS(CmdLauncher), nullptr, -1, 1, ROCMD_MENU1, "作図-起動\n起動");
  BindAll();
  roAddCadServerRuntimes();
  M()->ChangeApp(app_->GetID(), 0);
  M()->GetCrossCursor()->SetEnabled(0);
  saved_ = *roGetUserProperty();
  CRoUserProperty* u = roGetUserProperty();
  u->Navigation(1);
  u->NavigationTooltip(0);
  u->NavigationLock(0);
  u->NavigationRelation(1);
  u->SetSerchLimitDot(4);
  u->SetSerchCount(50);
  SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_MIDDLE | SCHPOINT_CROSS | SCHPOINT_CENTER));
  roGetFigManager()->Add(nullptr, -1);
  fig_ = roGetFigManager()->GetAt(0);
  roGetFigManager()->SetActive(fig_);
  const DRect area{0, 0, double(kW), double(kH)};
  fig_->GetFigInt()->SetArea(&area, 1);
  vc_ = fig_->GetViewCtrl();
  vc_->Add(nullptr, 0);
  const RECT rc{0, 0, kW, kH};
  vc_->GetView(0)->SetArea(&rc, &area, &area, 0);
  hwnd_ = ui_.CreateWindow(kW, kH);
  vc_->GetView(0)->SetWindow(hwnd_);
  vc_->SetActive(0);
  wnd_ = std::make_unique<CWnd>(hwnd_);
  host_.fig = fig_;
  host_.hwnd = hwnd_;
  CRoFigManager::SetHost(&host_);
  set_ = fig_->GetDtbCtrl();
  std_ = set_->FindName(DTBCTRL_STANDARD_NAME);
  Log().clear();
  CmdLauncher::Answer() = 1;
  CmdLauncher::RemoveOnAnswer() = false;
}

void ServerTest::TearDown() {
  M()->TerminateAll();
  CRoFigManager::SetHost(nullptr);
  *roGetUserProperty() = saved_;
  ui_.ReleaseClock();
  ui_.ReleaseAllKeys();
  ManagerTest::TearDown();
  ui_.DestroyWindow(hwnd_);
}

void ServerTest::SetPointMode(const PointMode& m) {
  CRoUserProperty* u = roGetUserProperty();
  if (u->GetPointModeCount() == 0) u->AddPointMode(&m);
  u->SetPointMode(u->GetSelectIndex() < 0 ? 0 : u->GetSelectIndex(), &m);
  if (u->GetSelectIndex() < 0) u->SetSelectIndex(0);
}

PointMode ServerTest::Mode(int snap, int ref, int option) {
  PointMode m{};
  std::strcpy(m.Name, "test");
  for (PointKey& k : m.Key) k = PointKey{ref, snap, option, 0};
  return m;
}

DWORD ServerTest::Line(double x1, double y1, double x2, double y2, int layer) {
  const DtLine l{{x1, y1}, {x2, y2}};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  return static_cast<DWORD>(set_->Write(std_, layer, &l, &a));
}

DWORD ServerTest::Arc(double cx, double cy, double r, double a1, double a2, int layer) {
  const DtArc c{{cx, cy}, r, a1, a2, static_cast<uint16_t>((a2 - a1 >= 360) ? DTARC_FULL : 0)};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  return static_cast<DWORD>(set_->Write(std_, layer, &c, &a));
}

CPoint ServerTest::Pix(double x, double y) {
  const DPoint p{x, y};
  POINT out{};
  vc_->Translate(0, &p, &out);
  return CPoint(out.x, out.y);
}

CmdLauncher* ServerTest::Launch(unsigned long flags) {
  EXPECT_EQ(M()->Launch("CmdLauncher", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CmdLauncher, M()->GetActiveCommand());
  if (cmd != nullptr) cmd->SetOperation(static_cast<int>(flags), 0, 0);
  return cmd;
}

void ServerTest::Move(double x, double y) {
  const CPoint p = Pix(x, y);
  ui_.SetCursorPos(POINT{p.x, p.y});
  M()->OnMouseMove(wnd_.get(), 0, p);
}

void ServerTest::Click(double x, double y) {
  const CPoint p = Pix(x, y);
  M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, p);
  M()->OnLButtonUp(wnd_.get(), 0, p);
  // The launcher's own presses are not part of what the tests compare.
  std::erase_if(Log(), [](const std::string& s) { return s.rfind("press ", 0) == 0; });
}

void ServerTest::Paint() {
  InvalidateRect(hwnd_, nullptr, TRUE);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  const RECT all{0, 0, kW, kH};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &all, white);
  DeleteObject(white);
  vc_->DrawBegin(0, dc, 0);
  vc_->Draw(-1, -1, -1);
  vc_->DrawEnd();
  CDC cdc(dc);
  M()->OnDraw(wnd_.get(), &cdc, 1);
  EndPaint(hwnd_, &ps);
}

}  // namespace server_test
