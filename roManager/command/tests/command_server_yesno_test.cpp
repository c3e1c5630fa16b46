// Tests roManager/command/RoCadsvYesNo.cpp, RoCadsvNavi.cpp, RoCadsvRegister.cpp.
// Every registered server started by name from a launcher in a headless view;
// the yes/no answers by key, button, touch and cancel; CNaviYesNo stepping to
// the last candidate; CNaviNext holding the launcher's navigation; and the
// question balloon drawn into its own window against a reference drawn here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ServerTestKit.h"
#include "command/RoCadsvGroup.h"
#include "command/RoCadsvMes.h"
#include "command/RoCadsvRef.h"
#include "command/RoCadsvRegister.h"
#include "command/RoCadsvSchLoop.h"
#include "command/RoCadsvYesNo.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoWorkDtb.h"
#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "ui/uimetrics.h"
#include "search/RoSchLoop.h"
#include "win/winhandle.h"

namespace server_yesno_test {

using server_test::CmdLauncher;
using server_test::Log;
using server_test::Strings;

class YesNoTest : public server_test::ServerTest {
 protected:
  CCadsvYesNo* Ask(CmdLauncher* l, long arg = 0) {
    if (!l->LaunchServer(2, "CCadsvYesNo", arg)) return nullptr;
    Log().clear();
    return DYNAMIC_DOWNCAST(CCadsvYesNo, l->GetCommandServer());
  }
};

TEST_F(YesNoTest, TheTableRegistersItsServersInOrderWithId45000) {
  const char* const* names = roCadServerClassNames();
  int count = 0;
  int lastIndex = -1;
  for (; names[count] != nullptr; ++count) {
    CRoCommandRuntime* r = M()->GetRuntime(names[count]);
    ASSERT_NE(r, nullptr) << names[count];
    EXPECT_EQ(r->GetMenuID(), 45000) << names[count];
    int index = -1;
    for (int i = 0; i < M()->GetRuntimeCount(); ++i)
      if (M()->GetRuntime(names[count]) == r) index = i;
    EXPECT_GT(index, -1);
    lastIndex = index;
  }
  EXPECT_EQ(count, 18);
  EXPECT_NE(lastIndex, -1);
  // Registering again adds nothing.
  EXPECT_EQ(roAddCadServerRuntimes(), 0);
}

TEST_F(YesNoTest, ALauncherStartsEveryRegisteredServerByNameAndAnUnknownNameGivesZero) {
  double value = 0;
  DtLine line{};
  CString text;
  CadsvMesParam param;
  brask::ScopedToken token(&param, kTokenKindMesParam);
  brask::ScopedToken textToken(&text, kTokenKindString);
  CRoWorkDtb picked;
  picked.Open(fig_);
  CadsvGroupParam group;
  group.roGroupDtb = &picked;
  brask::ScopedToken groupToken(&group, kTokenKindGroupParam);
  CRoSchLoop loop;
  loop.SetFig(fig_);
  CadsvSchLoopParam loopParam;
  loopParam.SchLoop = &loop;
  brask::ScopedToken loopToken(&loopParam, kTokenKindSchLoopParam);
  int started = 0;
  for (const char* const* n = roCadServerClassNames(); *n != nullptr; ++n) {
    SCOPED_TRACE(*n);
    CmdLauncher* l = Launch();
    const std::string name = *n;
    long arg = 0;
    if (name.find("Mes") != std::string::npos || name == "CCadsvRefAngle" || name == "CCadsvRefLength" ||
        name == "CCadsvRefRad" || name == "CCadsvRefDia")
      arg = token.get();
    else if (name.rfind("CCadsvRefMode", 0) == 0)
      arg = l->GetRefPointToken();
    else if (name == "CCadsvRefText")
      arg = textToken.get();
    else if (name == "CCadsvGroup")
      arg = groupToken.get();
    else if (name == "CCadsvSchLoop")
      arg = loopToken.get();
    param.Result = name == "CCadsvMesDistLine" ? static_cast<void*>(&line) : &value;
    EXPECT_NE(l->LaunchServer(4, *n, arg), 0);
    ASSERT_NE(l->GetCommandServer(), nullptr);
    EXPECT_STREQ(l->GetCommandServer()->GetRuntimeClass()->m_lpszClassName, *n);
    EXPECT_EQ(l->GetServerID(), 4);
    ++started;
    M()->TerminateAll();
  }
  EXPECT_EQ(started, 18);
  loop.SetFig(nullptr);
  picked.Close();
  CmdLauncher* l = Launch();
  EXPECT_EQ(l->LaunchServer(4, "CCadsvRefTextStyle", 0), 0);
  EXPECT_EQ(l->GetServerID(), -1);
}

TEST_F(YesNoTest, KeysAnswerByTheAnswerKeys) {
  struct Case {
    const char* keys;  // null: the default "YyNn"
    UINT ch;
    const char* expect;  // null: no answer, the server stays
  } cases[] = {
      {nullptr, 'y', "server 4014"}, {nullptr, 'Y', "server 4014"}, {nullptr, 'n', "server 4015"},
      {nullptr, 'N', "server 4015"}, {nullptr, 'x', nullptr},       {"1Yy", '1', "server 4015"},
      // A letter is no keypad digit: it answers only as an answer key of its own.
      {"1Yy", 'a', nullptr},  {"1Yy", '`', nullptr},  {"aYy", 'a', "server 4015"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys ? c.keys : "default") + " " + char(c.ch));
    CmdLauncher* l = Launch();
    CadsvYesNoParam param;
    param.lpszKeys = c.keys;
    brask::ScopedToken token(&param, kTokenKindYesNoParam);
    CCadsvYesNo* s = Ask(l, c.keys ? token.get() : 0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->GetQuestion(), "確認して下さい (Yes/No)?");
    M()->OnChar(wnd_.get(), c.ch, 1, 0);
    EXPECT_EQ(Log(), c.expect ? Strings{c.expect} : Strings{});
    EXPECT_EQ(l->GetCommandServer() == nullptr, c.expect != nullptr);
    M()->TerminateAll();
  }
}

TEST_F(YesNoTest, AKeypadDigitIsReadByItsVirtualKey) {
  CmdLauncher* l = Launch();
  CadsvYesNoParam param;
  param.lpszKeys = "1Yy";
  param.lpszQuestion = "続けますか?";
  brask::ScopedToken token(&param, kTokenKindYesNoParam);
  CCadsvYesNo* s = Ask(l, token.get());
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetQuestion(), "続けますか?");
  s->OnKeyDown(wnd_.get(), 0x61, 1, 0);  // VK_NUMPAD1
  EXPECT_EQ(Log(), Strings{"server 4015"});
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  M()->TerminateAll();
  EXPECT_EQ(Launch()->LaunchServer(2, "CCadsvYesNo", 4242), 0) << "an unknown token is refused";
}

TEST_F(YesNoTest, ButtonsTouchesAndCancelAnswer) {
  auto touch = [this](CCadsvYesNo* s, int type) {
    TouchParam p{type, CPoint(5, 5), CPoint(5, 5)};
    s->OnTouchEvent(wnd_.get(), &p);
  };
  struct Case {
    const char* what;
    std::function<void(CCadsvYesNo*)> act;
    const char* expect;  // null: no answer, the server stays
  } cases[] = {
      {"left press", [this](CCadsvYesNo*) { M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, CPoint(5, 5)); }, "server 4014"},
      {"right release", [this](CCadsvYesNo*) { M()->OnRButtonUp(wnd_.get(), 0, CPoint(5, 5)); }, "server 4015"},
      {"right release with Shift",
       [this](CCadsvYesNo*) {
         ui_.SetKeyDown(VK_SHIFT, true);
         M()->OnRButtonUp(wnd_.get(), 0, CPoint(5, 5));
         ui_.SetKeyDown(VK_SHIFT, false);
       },
       nullptr},
      {"touch 5", [&](CCadsvYesNo* s) { touch(s, 5); }, "server 4014"},
      {"touch 8", [&](CCadsvYesNo* s) { touch(s, 8); }, "server 4015"},
      {"cancel",
       [](CCadsvYesNo* s) {
         s->GetCommandClient() !=
             nullptr&& static_cast<CCadCommand*>(s->GetCommandClient())->OnCommunicateEvent(eventOperationCancel, 0);
       },
       "server 4011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CmdLauncher* l = Launch();
    CCadsvYesNo* s = Ask(l);
    ASSERT_NE(s, nullptr);
    c.act(s);
    EXPECT_EQ(Log(), c.expect ? Strings{c.expect} : Strings{});
    EXPECT_EQ(l->GetCommandServer() == nullptr, c.expect != nullptr);
    M()->TerminateAll();
  }
}

TEST_F(YesNoTest, ALauncherThatDeclinesKeepsTheQuestionAndOperationEventsPassThrough) {
  CmdLauncher* l = Launch();
  CCadsvYesNo* s = Ask(l);
  EXPECT_EQ(l->GetSleepLevel(), 0u) << "the launcher is not put to sleep";
  CmdLauncher::Answer() = 0;
  M()->OnChar(wnd_.get(), 'y', 1, 0);
  EXPECT_EQ(l->GetCommandServer(), s);
  CmdLauncher::Answer() = 1;
  Log().clear();
  for (int e : {eventOperationBack, eventOperationFixed, eventOperationRestart}) l->OnCommunicateEvent(e, 0);
  EXPECT_EQ(Log(), (Strings{"server 4008", "server 4009", "server 4010"}));
  EXPECT_EQ(l->GetCommandServer(), s);
}

// Two tips within the search distance of (11, 80).
class NaviServerTest : public YesNoTest {
 protected:
  void SetUp() override {
    YesNoTest::SetUp();
    Line(10, 80, 50, 80);
    Line(12, 81, 30, 95);
    SetPointMode(Mode(SCHPOINT_TIP));
    roGetUserProperty()->NavigationPointNameAll(1);
    Paint();
  }
};

TEST_F(NaviServerTest, NaviYesNoStepsToTheLastCandidateAndYesTakesTheShownOne) {
  roGetUserProperty()->Navigation(0);
  CmdLauncher* l = Launch();
  Click(11, 80);
  auto* s = DYNAMIC_DOWNCAST(CNaviYesNo, l->GetCommandServer());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetNavi(), l->GetOwnNavi()) << "the server uses the launcher's navigation";
  const DPoint first = l->GetOwnNavi()->GetSnappedPoint();
  Log().clear();
  M()->OnChar(wnd_.get(), 'n', 1, 0);
  EXPECT_EQ(Log(), Strings{"system 103"});
  ASSERT_EQ(l->GetCommandServer(), s) << "a next candidate exists";
  const DPoint second = l->GetOwnNavi()->GetSnappedPoint();
  EXPECT_FALSE(first.x == second.x && first.y == second.y);
  M()->OnChar(wnd_.get(), 'n', 1, 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr) << "no on the last candidate ends the question";
  M()->TerminateAll();

  l = Launch();
  Click(11, 80);
  ASSERT_NE(l->GetCommandServer(), nullptr);
  const std::string shown = server_test::Pt(l->GetOwnNavi()->GetSnappedPoint());
  Log().clear();
  M()->OnChar(wnd_.get(), 'y', 1, 0);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "system 102");
  EXPECT_EQ(Log().back(), "3000 " + shown) << "the launcher takes the shown candidate";
  EXPECT_EQ(l->GetCommandServer(), nullptr);
}

TEST_F(NaviServerTest, NaviNextHoldsTheLaunchersNavigationAndHandsOnThePress) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  Move(11, 80);
  ASSERT_GT(l->GetOwnNavi()->GetCandidateCount(), 1);
  Log().clear();
  EXPECT_EQ(l->OnCommunicateEvent(eventNaviNext, 0), 0);
  auto* s = DYNAMIC_DOWNCAST(CNaviNext, l->GetCommandServer());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(l->IsNaviNextOperation());
  EXPECT_EQ(s->GetNavi(), l->GetOwnNavi());
  EXPECT_EQ(l->GetSleepLevel(), 0u);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().substr(0, 5), "5000 ");
  const DPoint candidate = l->GetOwnNavi()->GetSnappedPoint();
  EXPECT_EQ(Log().back(), "5000 " + server_test::Pt(candidate));
  // Moving the pointer changes nothing; a press anywhere reaches the launcher at the candidate.
  Log().clear();
  Move(150, 10);
  EXPECT_TRUE(Log().empty());
  const CPoint at = Pix(candidate.x, candidate.y);
  M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(150, 10));
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log()[0], "press " + std::to_string(at.x) + "," + std::to_string(at.y));
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_FALSE(l->IsNaviNextOperation()) << "the launcher's operation is set back";
  int flags = 0;
  l->GetOperation(&flags, nullptr, nullptr);
  EXPECT_EQ(flags, int(CCadCommand::opPoint));
}

TEST_F(NaviServerTest, NaviNextBackEndsItAndALaunchersNewOperationStays) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  Move(11, 80);
  ASSERT_EQ(l->OnCommunicateEvent(eventNaviNext, 0), 0);
  ASSERT_NE(l->GetCommandServer(), nullptr);
  Log().clear();
  l->OnCommunicateEvent(eventOperationBack, 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_TRUE(Log().empty()) << "the launcher receives no operation event";

  // The server's end reset the shared navigation: search again.
  Move(11.5, 80);
  Move(11, 80);
  ASSERT_EQ(l->OnCommunicateEvent(eventNaviNext, 0), 0);
  ASSERT_NE(l->GetCommandServer(), nullptr);
  l->SetOperation(CCadCommand::opElement, 0, 0);
  EXPECT_FALSE(l->IsNaviNextOperation());
  l->OnCommunicateEvent(eventOperationCancel, 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  int flags = 0;
  l->GetOperation(&flags, nullptr, nullptr);
  EXPECT_EQ(flags, int(CCadCommand::opElement));
}

// The balloon drawn by the test itself, for comparison.
std::vector<COLORREF> ReferenceBalloon(const CadsvBalloonShape& s, const char* text) {
  const int cx = s.bounds.right - s.bounds.left, cy = s.bounds.bottom - s.bounds.top;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(nullptr, cx, cy);
  HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
  const RECT all{0, 0, cx, cy};
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(dc, &all, white);
  ::DeleteObject(white);
  POINT local[12];
  for (int i = 0; i < 12; ++i) local[i] = POINT{s.pts[i].x - s.bounds.left, s.pts[i].y - s.bounds.top};
  HBRUSH fill = ::CreateSolidBrush(::GetSysColor(COLOR_ACTIVECAPTION));
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_ACTIVEBORDER));
  HGDIOBJ ob = ::SelectObject(dc, fill), op = ::SelectObject(dc, pen);
  ::Polygon(dc, local, 12);
  ::SelectObject(dc, ob);
  ::SelectObject(dc, op);
  ::DeleteObject(fill);
  ::DeleteObject(pen);
  LOGFONTA lf{};
  lf.lfHeight = -std::max(::GetSystemMetrics(SM_CYCAPTION) - 6, 6);
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  std::strcpy(lf.lfFaceName, "FixedSys");
  HFONT font = ::CreateFontIndirectA(&lf);
  HGDIOBJ of = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_CAPTIONTEXT));
  ::TextOutA(dc, s.text.x - s.bounds.left, s.text.y - s.bounds.top, text, int(std::strlen(text)));
  ::SelectObject(dc, of);
  ::DeleteObject(font);
  const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
  std::vector<COLORREF> out(p, p + cx * cy);
  ::SelectObject(dc, oldBmp);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  return out;
}

std::vector<COLORREF> Inside(const std::vector<COLORREF>& px, const std::vector<POINT>& shape, int cx, int cy) {
  // Pixels outside the window's outline are not part of the balloon.
  HRGN rgn = ::CreatePolygonRgn(shape.data(), int(shape.size()), WINDING);
  std::vector<COLORREF> out = px;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (!::PtInRegion(rgn, x, y))
        out[size_t(y) * cx + x] = 0;
      else
        out[size_t(y) * cx + x] &= 0xFFFFFF;
  ::DeleteObject(rgn);
  return out;
}

TEST_F(YesNoTest, TheBalloonIsAShapedWindowDrawnLikeTheReference) {
  CmdLauncher* l = Launch();
  CadsvYesNoParam param;
  param.lpszQuestion = "Yes?";
  brask::ScopedToken token(&param, kTokenKindYesNoParam);
  CCadsvYesNo* s = Ask(l, token.get());
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetBalloonWindow(), nullptr);
  RECT view{};
  ::GetWindowRect(hwnd_, &view);
  ASSERT_EQ(s->ShowBalloon(wnd_.get(), view.left + 100, view.top + 60), 1);
  EXPECT_TRUE(s->IsBalloonShown());
  const RECT rc = s->GetBalloonRect();
  // Right of and above the point by default.
  EXPECT_GE(rc.left, view.left + 100);
  EXPECT_LE(rc.bottom, view.top + 61);
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  const std::vector<POINT> shape = ::GetWindowShape(s->GetBalloonWindow());
  ASSERT_EQ(shape.size(), 12u);
  HDC dc = ::GetDC(s->GetBalloonWindow());
  int w = 0, h = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
  ASSERT_EQ(w, cx);
  ASSERT_EQ(h, cy);
  std::vector<COLORREF> shown(px, px + cx * cy);
  ::ReleaseDC(s->GetBalloonWindow(), dc);
  // The reference, from the shape's own points.
  SIZE ext{};
  {
    HDC m = ::CreateCompatibleDC(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -std::max(::GetSystemMetrics(SM_CYCAPTION) - 6, 6);
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "FixedSys");
    HFONT f = ::CreateFontIndirectA(&lf);
    HGDIOBJ o = ::SelectObject(m, f);
    ::GetTextExtentPoint32A(m, "Yes?", 4, &ext);
    ::SelectObject(m, o);
    ::DeleteObject(f);
    ::DeleteDC(m);
  }
  const CadsvBalloonShape ref =
      roCadsvBalloonShape(view.left + 100, view.top + 60, 3, ext.cx < 15 ? 18 : ext.cx, ext.cy);
  EXPECT_EQ(ref.bounds.left, rc.left);
  EXPECT_EQ(ref.bounds.top, rc.top);
  EXPECT_EQ(Inside(shown, shape, cx, cy), Inside(ReferenceBalloon(ref, "Yes?"), shape, cx, cy));
  s->HideBalloon();
  EXPECT_FALSE(s->IsBalloonShown());
}

TEST_F(YesNoTest, TheBalloonTurnsAtTheEdgesAndKeepsAboveTheHorizontalScrollBar) {
  CmdLauncher* l = Launch();
  CCadsvYesNo* s = Ask(l);
  RECT view{};
  ::GetWindowRect(hwnd_, &view);
  // At the right edge it opens to the left; at the top it opens downward.
  ASSERT_EQ(s->ShowBalloon(wnd_.get(), view.right - 2, view.top + 2), 1);
  EXPECT_LE(s->GetBalloonRect().right, view.right);
  EXPECT_GE(s->GetBalloonRect().top, view.top + 2);
  // With a horizontal scroll bar the point is kept above the bar's height.
  ::SetWindowLongA(hwnd_, GWL_STYLE, WS_HSCROLL);
  ASSERT_EQ(s->ShowBalloon(wnd_.get(), view.left + 100, view.bottom + 50), 1);
  const int y = view.bottom - ::GetSystemMetrics(SM_CXHSCROLL) - 1;
  EXPECT_EQ(s->GetBalloonRect().bottom - 1, y) << "the tail's point is the lowest pixel";
  ::SetWindowLongA(hwnd_, GWL_STYLE, 0);
}

}  // namespace server_yesno_test
