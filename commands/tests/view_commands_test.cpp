// commands/view/CadMouseDrag.cpp, commands/view/CadKeyDraw.cpp,
// commands/view/CadDrawZoomRect.cpp, commands/view/CadDrawEtype.cpp: the mouse,
// keyboard and display-menu view commands on a drawing shown 1:1 in a
// headless view window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SampleDrawing.h"
#include "ServerTestKit.h"
#include "TandleTable.h"
#include "command/RoInputCoord.h"
#include "database/RoElemMask.h"
#include "property/RoProperties.h"
#include "view/CadDrawEtype.h"
#include "view/CadDrawZoomRect.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/CadViewCommands.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

struct Registration {
  CRuntimeClass* cls;
  const char* text;
};

const std::vector<Registration>& ViewCommands() {
  static const std::vector<Registration> rows = {
      {RUNTIME_CLASS(CCadKeyDraw), "キーボード用-再表示\n再表示"},
      {RUNTIME_CLASS(CCadKeyDrawOrg), "キーボード用-原図\n原図"},
      {RUNTIME_CLASS(CCadKeyDrawFit), "キーボード用-フィット\nフィット"},
      {RUNTIME_CLASS(CCadKeyDrawZoomIn), "キーボード用-ズームイン\nズームイン"},
      {RUNTIME_CLASS(CCadKeyDrawZoomOut), "キーボード用-ズームアウト\nズームアウト"},
      {RUNTIME_CLASS(CCmdOverviewBack), "キーボード用-オーバービュー戻る\nオーバービュー戻る"},
      {RUNTIME_CLASS(CCmdOverviewNext), "キーボード用-オーバービュー進む\nオーバービュー進む"},
      {RUNTIME_CLASS(CCadMouseDragMove), "マウス用-ドラッグ移動\nドラッグ移動"},
      {RUNTIME_CLASS(CCadMouseDragZoom), "マウス用-ドラッグズーム\nドラッグズーム"},
      {RUNTIME_CLASS(CCadMouseDragScroll), "マウス用-ドラッグスクロール\nドラッグスクロール"},
      {RUNTIME_CLASS(CCadMouseDrawZoomIn), "マウス用-ズームイン\nズームイン"},
      {RUNTIME_CLASS(CCadMouseDrawZoomOut), "マウス用-ズームアウト\nズームアウト"},
      {RUNTIME_CLASS(CCadMouseDrawZoomSpot), "マウス用-スポットズーム\nスポットズーム"},
      {RUNTIME_CLASS(CCadMouseDrawZoomIn2), "マウス用-ズームイン2\nズームイン2"},
      {RUNTIME_CLASS(CCadMouseDrawZoomOut2), "マウス用-ズームアウト2\nズームアウト2"},
      {RUNTIME_CLASS(CCadDrawMoveUp), "表示-上移動\n上移動"},
      {RUNTIME_CLASS(CCadDrawMoveDown), "表示-下移動\n下移動"},
      {RUNTIME_CLASS(CCadDrawMoveLeft), "表示-左移動\n左移動"},
      {RUNTIME_CLASS(CCadDrawMoveRight), "表示-右移動\n右移動"},
      {RUNTIME_CLASS(CCadDrawZoomInRect), "表示-拡大ズーム\n拡大ズーム"},
      {RUNTIME_CLASS(CCadDrawZoomOutRect), "表示-縮小ズーム\n縮小ズーム"},
      {RUNTIME_CLASS(CCadDrawMove), "表示-移動\n移動"},
      {RUNTIME_CLASS(CCadDrawEtype), "表示-要素別表示\n要素別表示"},
  };
  return rows;
}

// The drawing's 200 x 100 units fill the 200 x 100 pixel view; the window
// stands at (kLeft, kTop) on the screen.
class ViewCommandTest : public server_test::ServerTest {
 protected:
  static constexpr int kLeft = 300, kTop = 200;

  void SetUp() override {
    ServerTest::SetUp();
    for (const Registration& r : ViewCommands())
      Add(r.cls, "@BaseGroup::800", -1, 5, ROCMD_MENU1 | ROCMD_MENU2 | ROCMD_MENU3 | ROCMD_KEEPAWAKE, r.text);
    M()->InitCommand(0, module_, app_, nullptr);
    ::SetWindowPos(hwnd_, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRoUserProperty* u = roGetUserProperty();
    u->SetZoomAve(1.3);
    u->ZoomNoMoveToCenter(0);
    Cursor(100, 50);
    TakeEvents();
  }
  void TearDown() override {
    ::ReleaseCapture();
    ServerTest::TearDown();
  }

  // The pointer over a client point of the view.
  void Cursor(int x, int y) { ui_.SetCursorPos(POINT{kLeft + x, kTop + y}); }
  POINT CursorClient() {
    POINT p{0, 0};
    ::GetCursorPos(&p);
    return POINT{p.x - kLeft, p.y - kTop};
  }
  void Show(const DRect& a) { vc_->GetView(0)->SetArea(nullptr, &a, nullptr, 0); }
  void Spot(const DRect& a) { vc_->SetAreaSpot(0, &a); }
  DRect Area() {
    DRect a{};
    vc_->GetArea(0, nullptr, &a, nullptr, 0);
    return a;
  }
  double Width() {
    const DRect a = Area();
    return a.maxX - a.minX;
  }
  void Run(const char* name) { M()->Launch(name, 0, -1); }
  // The values of the notifications (7, code, value) the panes were told, in order.
  std::vector<long> Notified(int code = 8) {
    const std::string key = ":Notify 7," + std::to_string(code) + ",";
    std::vector<long> out;
    for (const std::string& e : TakeEvents()) {
      const size_t at = e.find(key);
      if (at != std::string::npos) out.push_back(std::stol(e.substr(at + key.size())));
    }
    return out;
  }
  long Value(int high) { return long(int32_t(uint32_t(high) << 16 | uint32_t(fig_->GetNo()))); }

  // Drags with the middle button from a client point.
  CCadMouseDrag* StartDrag(const char* name, int x = 100, int y = 50) {
    Cursor(x, y);
    ui_.SetKeyDown(VK_MBUTTON, true);
    Run(name);
    return dynamic_cast<CCadMouseDrag*>(M()->GetActiveCommand());
  }
  void DragTo(int x, int y) {
    Cursor(x, y);
    M()->OnMouseMove(wnd_.get(), MK_MBUTTON, CPoint(x, y));
  }
  void Release() {
    ui_.SetKeyDown(VK_MBUTTON, false);
    M()->OnMButtonUp(wnd_.get(), 0, CursorPoint());
  }
  CPoint CursorPoint() {
    const POINT p = CursorClient();
    return CPoint(p.x, p.y);
  }
  // The drag has ended and given back what it took.
  void ExpectDragOver() {
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(roGetUserProperty()->IsNavigation(), 1);
  }
};

// ---- Run-time classes

TEST_F(ViewCommandTest, EveryCommandIsMadeByItsClassNameWithItsParent) {
  const struct {
    const char* name;
    const char* parent;
  } rows[] = {
      {"CCadMouseDragMove", "CRoCommand"},
      {"CCadMouseDragZoom", "CRoCommand"},
      {"CCadMouseDragScroll", "CRoCommand"},
      {"CCadKeyDraw", "CRoCommand"},
      {"CCadKeyDrawOrg", "CCadKeyDraw"},
      {"CCadKeyDrawFit", "CCadKeyDraw"},
      {"CCadKeyDrawZoomIn", "CCadKeyDraw"},
      {"CCadKeyDrawZoomOut", "CCadKeyDraw"},
      {"CCadMouseDrawZoomIn", "CCadKeyDrawZoomIn"},
      {"CCadMouseDrawZoomIn2", "CCadMouseDrawZoomIn"},
      {"CCadMouseDrawZoomSpot", "CCadMouseDrawZoomIn"},
      {"CCadMouseDrawZoomOut", "CCadKeyDrawZoomOut"},
      {"CCadMouseDrawZoomOut2", "CCadMouseDrawZoomOut"},
      {"CCmdOverviewNext", "CRoCommand"},
      {"CCmdOverviewBack", "CRoCommand"},
      {"CCadDrawMoveUp", "CCadKeyDraw"},
      {"CCadDrawMoveDown", "CCadKeyDraw"},
      {"CCadDrawMoveLeft", "CCadKeyDraw"},
      {"CCadDrawMoveRight", "CCadKeyDraw"},
      {"CCadDrawZoomInRect", "CCadCommand"},
      {"CCadDrawZoomOutRect", "CCadDrawZoomInRect"},
      {"CCadDrawMove", "CCadCommand"},
      {"CCadDrawEtype", "CCadCommand"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CRuntimeClass* cls = CRuntimeClass::FromName(r.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->IsDerivedFrom(CRuntimeClass::FromName(r.parent)));
    CObject* made = cls->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, r.name);
    delete made;
  }
  // The drags are not kinds of one another.
  CRuntimeClass* drags[] = {RUNTIME_CLASS(CCadMouseDragMove), RUNTIME_CLASS(CCadMouseDragZoom),
                            RUNTIME_CLASS(CCadMouseDragScroll)};
  for (CRuntimeClass* a : drags)
    for (CRuntimeClass* b : drags)
      EXPECT_EQ(a->IsDerivedFrom(b), a == b) << a->m_lpszClassName << " from " << b->m_lpszClassName;
}

// ---- Drag move

TEST_F(ViewCommandTest, DragMovePansByTheTravelAndReportsOnceAtTheEnd) {
  const struct {
    const char* what;
    std::vector<POINT> path;
    double dx, dy;  // the area's shift
  } rows[] = {
      {"right", {{110, 50}}, -10, 0},
      {"up", {{100, 40}}, 0, -10},
      {"down and left", {{93, 57}}, 7, 7},
      {"two steps", {{110, 50}, {110, 60}}, -10, 10},
      {"a pixel at a time is ignored", {{101, 51}, {100, 49}, {99, 50}}, 0, 0},
      {"small steps count once past a pixel", {{101, 50}, {102, 50}}, -2, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Show(DRect{0, 0, 200, 100});
    CCadMouseDrag* drag = StartDrag("CCadMouseDragMove");
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(::GetCapture(), hwnd_);
    EXPECT_EQ(roGetUserProperty()->IsNavigation(), 0);
    for (const POINT& p : r.path) DragTo(p.x, p.y);
    const bool moved = r.dx != 0 || r.dy != 0;
    EXPECT_EQ(drag->GetChangeCount() > 0, moved);
    Release();
    ExpectDragOver();
    const DRect a = Area();
    EXPECT_DOUBLE_EQ(a.minX, r.dx);
    EXPECT_DOUBLE_EQ(a.minY, r.dy);
    EXPECT_DOUBLE_EQ(a.maxX, 200 + r.dx);
    EXPECT_EQ(Notified(), moved ? std::vector<long>{Value(0)} : std::vector<long>{});
  }
}

TEST_F(ViewCommandTest, DragEndsWhenTheButtonsAreReleasedOrTheEventsComeFromElsewhere) {
  HWND other = ui_.CreateWindow(50, 50);
  CWnd otherWnd(other);
  const struct {
    const char* what;
    std::function<void()> end;
  } rows[] = {
      {"move without a button", [&] { M()->OnMouseMove(wnd_.get(), 0, CPoint(130, 50)); }},
      {"move from another window", [&] { M()->OnMouseMove(&otherWnd, MK_MBUTTON, CPoint(130, 50)); }},
      {"left button up", [&] { M()->OnLButtonUp(wnd_.get(), 0, CPoint(100, 50)); }},
      {"middle button up", [&] { M()->OnMButtonUp(wnd_.get(), 0, CPoint(100, 50)); }},
      {"right button up", [&] { M()->OnRButtonUp(wnd_.get(), 0, CPoint(100, 50)); }},
  };
  for (const char* name : {"CCadMouseDragMove", "CCadMouseDragZoom", "CCadMouseDragScroll"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(name) + ": " + r.what);
      ASSERT_NE(StartDrag(name), nullptr);
      r.end();
      ExpectDragOver();
      EXPECT_TRUE(ui_.Timers(hwnd_).empty());
      EXPECT_DOUBLE_EQ(Width(), 200);
      EXPECT_TRUE(Notified().empty());
      ui_.SetKeyDown(VK_MBUTTON, false);
    }
  ui_.DestroyWindow(other);
}

TEST_F(ViewCommandTest, DragDoesNotStartWithoutAButtonOrAWindowUnderTheCursor) {
  // Another window holds the mouse: a drag that does not start leaves it there.
  HWND other = ui_.CreateWindow(50, 50);
  ::SetCapture(other);
  for (const char* name : {"CCadMouseDragMove", "CCadMouseDragZoom", "CCadMouseDragScroll"})
    for (const bool button : {false, true}) {
      SCOPED_TRACE(std::string(name) + (button ? " beside the window" : " without a button"));
      ui_.SetKeyDown(VK_MBUTTON, button);
      Cursor(button ? -40 : 100, 50);
      Run(name);
      EXPECT_EQ(M()->GetActiveCommand(), nullptr);
      EXPECT_EQ(::GetCapture(), other);
      EXPECT_EQ(roGetUserProperty()->IsNavigation(), 1);
      EXPECT_TRUE(ui_.Timers(hwnd_).empty());
    }
  ui_.SetKeyDown(VK_MBUTTON, false);
  ui_.DestroyWindow(other);
}

TEST_F(ViewCommandTest, DragRunsOnTopOfTheRunningCommandAndLeavesItAwake) {
  server_test::CmdLauncher* below = Launch();
  ASSERT_NE(below, nullptr);
  ASSERT_NE(StartDrag("CCadMouseDragMove"), nullptr);
  EXPECT_EQ(M()->GetActiveCommand()->GetParent(), below);
  EXPECT_FALSE(below->IsSleeping(1));
  DragTo(120, 50);
  Release();
  EXPECT_EQ(M()->GetActiveCommand(), below);
  EXPECT_FALSE(below->IsSleeping(1));
  EXPECT_EQ(roGetUserProperty()->IsNavigation(), 1);
  EXPECT_DOUBLE_EQ(Area().minX, -20);
}

// Each drag shows its cursor on the view while it moves, the scroll drag marks
// where it began with its neutral cursor, and the view gets its own pointer
// back when the drag ends.
TEST_F(ViewCommandTest, DragsShowTheirCursorsOnTheViewAndTheScrollDragItsOriginMark) {
  auto mask = [](HCURSOR h) {
    brask::IconImage image;
    EXPECT_TRUE(brask::GetIconImage(h, &image));
    return image.mask;
  };
  const struct {
    const char* name;
    int x, y;
    int cursor;  // the resource of the shape shown
  } rows[] = {
      {"CCadMouseDragMove", 120, 50, 106},
      {"CCadMouseDragZoom", 120, 50, 7011},
      {"CCadMouseDragScroll", 100, 20, 104},
      {"CCadMouseDragScroll", 140, 80, 107},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " to " + std::to_string(r.x) + "," + std::to_string(r.y));
    Show(DRect{0, 0, 200, 100});
    ::SetCursor(nullptr);
    ASSERT_NE(StartDrag(r.name), nullptr);
    DragTo(r.x, r.y);
    HCURSOR shown = ui_.WindowCursor(hwnd_);
    ASSERT_NE(shown, nullptr);
    HCURSOR expected = roTandleLoadCursor(r.cursor);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(mask(shown), mask(expected));
    ::DestroyCursor(expected);
    if (std::string(r.name) == "CCadMouseDragScroll") {
      // The neutral cursor drawn with its hot spot on the origin: black there, its white rim beside.
      HDC dc = ::GetDC(hwnd_);
      int w = 0, h = 0;
      const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
      ASSERT_NE(px, nullptr);
      EXPECT_EQ(px[50 * w + 100], RGB(0, 0, 0));
      EXPECT_EQ(px[51 * w + 101], RGB(255, 255, 255));
      ::ReleaseDC(hwnd_, dc);
    }
    Release();
    ExpectDragOver();
    EXPECT_EQ(ui_.WindowCursor(hwnd_), nullptr);
  }
}

// ---- Drag zoom

TEST_F(ViewCommandTest, DragZoomEnlargesUnlessTheMoveGoesLeft) {
  const struct {
    const char* what;
    int x, y;
    bool in;
  } rows[] = {
      {"right", 110, 50, true},      {"straight up", 100, 40, true}, {"straight down", 100, 60, true},
      {"down right", 110, 60, true}, {"left", 90, 50, false},        {"up left", 90, 40, false},
      {"down left", 90, 60, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_DOUBLE_EQ(CCadMouseDragZoom::FactorOf(POINT{100, 50}, r.x, r.y), r.in ? 1.05 : 1 / 1.05);
    Show(DRect{0, 0, 200, 100});
    ASSERT_NE(StartDrag("CCadMouseDragZoom"), nullptr);
    DragTo(r.x, r.y);
    DragTo(r.x + (r.x - 100), r.y + (r.y - 50));  // a second step the same way
    Release();
    ExpectDragOver();
    const double f = r.in ? 1.05 : 1 / 1.05;
    EXPECT_NEAR(Width(), 200 / f / f, 1e-9);
    const DRect a = Area();
    EXPECT_NEAR((a.minX + a.maxX) / 2, 100, 1e-9);  // about the area's centre
    EXPECT_EQ(Notified(), std::vector<long>{Value(0)});
  }
}

// ---- Drag scroll

TEST_F(ViewCommandTest, DragScrollDirectionsBySector) {
  const struct {
    int sx, sy, dir;
  } rows[] = {
      {4, 0, CCadMouseDragScroll::dirRight},       {4, -4, CCadMouseDragScroll::dirUpRight},
      {0, -4, CCadMouseDragScroll::dirUp},         {-4, -4, CCadMouseDragScroll::dirUpLeft},
      {-4, 0, CCadMouseDragScroll::dirLeft},       {-4, 4, CCadMouseDragScroll::dirDownLeft},
      {0, 4, CCadMouseDragScroll::dirDown},        {4, 4, CCadMouseDragScroll::dirDownRight},
      {1000, -414, CCadMouseDragScroll::dirRight}, {1000, -415, CCadMouseDragScroll::dirUpRight},
      {1000, 414, CCadMouseDragScroll::dirRight},  {1000, 415, CCadMouseDragScroll::dirDownRight},
  };
  for (const auto& r : rows) EXPECT_EQ(CCadMouseDragScroll::DirectionOf(r.sx, r.sy), r.dir) << r.sx << "," << r.sy;
}

TEST_F(ViewCommandTest, DragScrollMovesAQuarterOfTheOffsetPerTickOutsideTheDeadZone) {
  const struct {
    const char* what;
    int ox, oy;  // the cursor's offset from where the drag began
    int dir;
    SIZE speed;
  } rows[] = {
      {"17 right", 17, 0, CCadMouseDragScroll::dirRight, {4, 0}},
      {"17 up", 0, -17, CCadMouseDragScroll::dirUp, {0, -4}},
      {"left and well down", -17, 30, CCadMouseDragScroll::dirDownLeft, {-4, 7}},
      {"the dead zone's right edge", 16, 0, CCadMouseDragScroll::dirRight, {4, 0}},
      {"inside, top left corner", -16, -16, CCadMouseDragScroll::dirNeutral, {0, 0}},
      {"inside, bottom right", 15, 15, CCadMouseDragScroll::dirNeutral, {0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Show(DRect{0, 0, 200, 100});
    auto* drag = dynamic_cast<CCadMouseDragScroll*>(StartDrag("CCadMouseDragScroll"));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(ui_.Timers(hwnd_), std::vector<UINT_PTR>{kDragScrollTimer});
    EXPECT_EQ(drag->GetDirection(), CCadMouseDragScroll::dirNeutral);
    DragTo(100 + r.ox, 50 + r.oy);
    EXPECT_EQ(drag->GetDirection(), r.dir);
    if (r.dir != CCadMouseDragScroll::dirNeutral) {
      EXPECT_EQ(drag->GetSpeed().cx, r.speed.cx);
      EXPECT_EQ(drag->GetSpeed().cy, r.speed.cy);
    }
    // Three ticks of 100 ms, and one of another timer that changes nothing.
    for (int tick = 0; tick < 3; ++tick) M()->OnTimer(wnd_.get(), kDragScrollTimer);
    M()->OnTimer(wnd_.get(), kDragScrollTimer + 1);
    const DRect a = Area();
    EXPECT_DOUBLE_EQ(a.minX, 3.0 * r.speed.cx);
    EXPECT_DOUBLE_EQ(a.minY, -3.0 * r.speed.cy);
    Release();
    ExpectDragOver();
    EXPECT_TRUE(ui_.Timers(hwnd_).empty());
    const bool moved = r.speed.cx != 0 || r.speed.cy != 0;
    EXPECT_EQ(Notified(), moved ? std::vector<long>{Value(0)} : std::vector<long>{});
  }
}

TEST_F(ViewCommandTest, DragScrollBackInTheDeadZoneStops) {
  ASSERT_NE(StartDrag("CCadMouseDragScroll"), nullptr);
  DragTo(117, 50);
  M()->OnTimer(wnd_.get(), kDragScrollTimer);
  DragTo(105, 45);
  M()->OnTimer(wnd_.get(), kDragScrollTimer);
  M()->OnTimer(wnd_.get(), kDragScrollTimer);
  EXPECT_DOUBLE_EQ(Area().minX, 4);
  Release();
  EXPECT_EQ(Notified(), std::vector<long>{Value(0)});
}

// ---- Keyboard and wheel zooms

TEST_F(ViewCommandTest, ZoomsAboutThePointUnderTheCursor) {
  const double ratio = roGetUserProperty()->GetZoomAve();  // 1.3 as the settings keep it
  const double fine = 1 + (ratio - 1) * 0.3;
  const struct {
    const char* name;
    double factor;
    bool keepUnderCursor;
    bool centreCovered;
  } rows[] = {
      {"CCadKeyDrawZoomIn", ratio, false, false},      {"CCadKeyDrawZoomIn", ratio, true, false},
      {"CCadKeyDrawZoomOut", 1 / ratio, false, false}, {"CCadKeyDrawZoomOut", 1 / ratio, true, false},
      {"CCadMouseDrawZoomIn", ratio, false, false},    {"CCadMouseDrawZoomOut", 1 / ratio, true, false},
      {"CCadMouseDrawZoomIn2", fine, false, false},    {"CCadMouseDrawZoomOut2", 1 / fine, false, false},
      {"CCadKeyDrawZoomIn", ratio, false, true},
  };
  EXPECT_NEAR(fine, 1.09, 1e-6);
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + (r.keepUnderCursor ? " keeping the point" : " centring") +
                 (r.centreCovered ? ", centre covered" : ""));
    Show(DRect{0, 0, 200, 100});
    roGetUserProperty()->ZoomNoMoveToCenter(r.keepUnderCursor ? 1 : 0);
    HWND cover = nullptr;
    if (r.centreCovered) {
      cover = ui_.CreateWindow(10, 10);
      ::SetWindowPos(cover, nullptr, kLeft + 95, kTop + 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    Cursor(50, 25);
    double x = 0, y = 0;  // the drawing point under the cursor
    vc_->Translate(0, 50, 25, &x, &y);
    Run(r.name);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_NEAR(Width(), 200 / r.factor, 1e-9);
    int px = 0, py = 0;
    vc_->Translate(0, x, y, &px, &py);
    if (r.keepUnderCursor) {
      EXPECT_NEAR(px, 50, 1);
      EXPECT_NEAR(py, 25, 1);
    } else {
      const DRect a = Area();
      EXPECT_NEAR((a.minX + a.maxX) / 2, x, 1e-9);
      EXPECT_NEAR((a.minY + a.maxY) / 2, y, 1e-9);
    }
    // The cursor follows the point unless another window is where it lands.
    const POINT at = CursorClient();
    EXPECT_EQ(at.x, r.centreCovered ? 50 : px);
    EXPECT_EQ(at.y, r.centreCovered ? 25 : py);
    EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
    if (cover != nullptr) ui_.DestroyWindow(cover);
  }
}

TEST_F(ViewCommandTest, AwayFromTheWindowKeysUseTheActiveViewAndTheWheelDoesNothing) {
  const struct {
    const char* name;
    bool zooms;
  } rows[] = {
      {"CCadKeyDrawZoomIn", true},      {"CCadKeyDrawZoomOut", true},    {"CCadMouseDrawZoomIn", false},
      {"CCadMouseDrawZoomOut", false},  {"CCadMouseDrawZoomIn2", false}, {"CCadMouseDrawZoomOut2", false},
      {"CCadMouseDrawZoomSpot", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Show(DRect{0, 0, 200, 100});
    Cursor(-100, -100);
    Run(r.name);
    EXPECT_EQ(Width() != 200, r.zooms);
    EXPECT_EQ(Notified().size(), r.zooms ? 1u : 0u);
  }
}

TEST_F(ViewCommandTest, AZoomRatioTheViewRefusesChangesNothing) {
  const struct {
    double ratio;
    std::vector<const char*> names;
  } rows[] = {
      {0.0, {"CCadKeyDrawZoomIn", "CCadKeyDrawZoomOut"}},
      {std::nan(""), {"CCadKeyDrawZoomIn", "CCadKeyDrawZoomOut", "CCadMouseDrawZoomIn2", "CCadMouseDrawZoomOut2"}},
  };
  for (const auto& [ratio, names] : rows) {
    roGetUserProperty()->SetZoomAve(ratio);
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio));
      Run(name);
      const DRect a = Area();
      EXPECT_DOUBLE_EQ(a.minX, 0);
      EXPECT_DOUBLE_EQ(a.maxX, 200);
      EXPECT_TRUE(Notified().empty());
    }
  }
}

// ---- Home, fit, redraw, spot

TEST_F(ViewCommandTest, HomeShowsTheHomeAreaAndClearsTheSpot) {
  Show(DRect{30, 20, 70, 40});
  Spot(DRect{1, 2, 3, 4});
  Run("CCadKeyDrawOrg");
  const DRect a = Area();
  EXPECT_DOUBLE_EQ(a.minX, 0);
  EXPECT_DOUBLE_EQ(a.minY, 0);
  EXPECT_DOUBLE_EQ(a.maxX, 200);
  EXPECT_DOUBLE_EQ(a.maxY, 100);
  EXPECT_EQ(vc_->GetView(0)->GetAreaSpot(nullptr), 0);
  EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  EXPECT_LT(Value(kViewAreaNamed), 0);  // bit 31 set, as in a 32-bit value
}

TEST_F(ViewCommandTest, FitShowsTheActiveStoreWithTwoPercentMargins) {
  const struct {
    const char* what;
    std::vector<DRect> lines;  // from (minX, minY) to (maxX, maxY)
    DRect shown;
    bool changes;
  } rows[] = {
      {"wide", {{10, 10, 110, 60}}, {8, 9, 112, 61}, true},
      // 20 x 20 with margins is 20.8 high; the 2:1 window widens it.
      {"tall", {{50, 40, 60, 60}, {60, 40, 70, 60}}, {39.2, 39.6, 80.8, 60.4}, true},
      {"empty store", {}, {0, 0, 200, 100}, false},
  };
  // Layer 1 is hidden: its records stay out of the extent.
  CRoLayer hidden;
  hidden.SetName("hidden");
  fig_->GetLayerCtrl()->Add(hidden, 1);
  fig_->GetLayerCtrl()->GetLayer(1)->SetCondition(0);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    set_->DeleteAll(std_);
    Line(-50, -50, 300, 150, 1);
    for (const DRect& l : r.lines) Line(l.minX, l.minY, l.maxX, l.maxY);
    Show(DRect{0, 0, 200, 100});
    Spot(DRect{1, 2, 3, 4});
    Run("CCadKeyDrawFit");
    const DRect a = Area();
    EXPECT_NEAR(a.minX, r.shown.minX, 1e-9);
    EXPECT_NEAR(a.minY, r.shown.minY, 1e-9);
    EXPECT_NEAR(a.maxX, r.shown.maxX, 1e-9);
    EXPECT_NEAR(a.maxY, r.shown.maxY, 1e-9);
    EXPECT_EQ(vc_->GetView(0)->GetAreaSpot(nullptr), r.changes ? 0 : 1);
    EXPECT_EQ(Notified(), r.changes ? std::vector<long>{Value(kViewAreaNamed)} : std::vector<long>{});
  }
}

// The fit measures what the drawing's display mask lets through, node kinds
// included.
TEST_F(ViewCommandTest, FitLeavesOutNodesTheDisplayMaskHides) {
  Line(10, 10, 110, 60);
  DWORD node = 0;
  set_->WriteNodeBegin(std_, 0, "BaseModule::Group::far", 0, &node);
  Line(-100, -100, 300, 200);
  set_->NodeEnd(std_, -1);
  fig_->GetFigInt()->GetElemMask()->SetNodeGrpOFF(0);
  Show(DRect{0, 0, 200, 100});
  Run("CCadKeyDrawFit");
  const DRect a = Area();
  EXPECT_NEAR(a.minX, 8, 1e-9);
  EXPECT_NEAR(a.maxX, 112, 1e-9);
  EXPECT_NEAR(a.minY, 9, 1e-9);
  EXPECT_NEAR(a.maxY, 61, 1e-9);
  fig_->GetFigInt()->GetElemMask()->SetNodeGrpON(0);
  Run("CCadKeyDrawFit");
  EXPECT_LT(Area().minX, -100);
}

TEST_F(ViewCommandTest, RedrawKeepsTheAreaAndSendsNothing) {
  Show(DRect{30, 20, 70, 40});
  const DRect before = Area();
  Run("CCadKeyDraw");
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_DOUBLE_EQ(Area().minX, before.minX);
  EXPECT_DOUBLE_EQ(Area().maxX, before.maxX);
  EXPECT_TRUE(Notified().empty());
}

TEST_F(ViewCommandTest, SpotZoomTwiceReturnsExactlyAndHomeOrFitStartsItAgain) {
  Line(10, 10, 110, 60);
  Show(DRect{12.5, 7.25, 151.75, 88.5});
  const DRect before = Area();
  const double ratio = roGetUserProperty()->GetZoomAve();
  Cursor(30, 70);
  Run("CCadMouseDrawZoomSpot");
  EXPECT_NEAR(Width(), (before.maxX - before.minX) / ratio, 1e-9);
  EXPECT_EQ(vc_->GetView(0)->GetAreaSpot(nullptr), 1);
  EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  Run("CCadMouseDrawZoomSpot");
  const DRect after = Area();
  EXPECT_DOUBLE_EQ(after.minX, before.minX);
  EXPECT_DOUBLE_EQ(after.minY, before.minY);
  EXPECT_DOUBLE_EQ(after.maxX, before.maxX);
  EXPECT_DOUBLE_EQ(after.maxY, before.maxY);
  EXPECT_EQ(vc_->GetView(0)->GetAreaSpot(nullptr), 0);
  EXPECT_EQ(Notified(), std::vector<long>{Value(0)});

  for (const char* between : {"CCadKeyDrawOrg", "CCadKeyDrawFit"}) {
    SCOPED_TRACE(between);
    Run("CCadMouseDrawZoomSpot");
    Run(between);
    const double shown = Width();
    Run("CCadMouseDrawZoomSpot");
    EXPECT_NEAR(Width(), shown / ratio, 1e-9);
    Run("CCadMouseDrawZoomSpot");
    EXPECT_NEAR(Width(), shown, 1e-9);
    TakeEvents();
  }
}

// ---- Overview

TEST_F(ViewCommandTest, OverviewCommandsStepThePanesPresets) {
  Run("CCmdOverviewNext");
  EXPECT_EQ(Notified(201), std::vector<long>{0});
  Run("CCmdOverviewBack");
  EXPECT_EQ(Notified(202), std::vector<long>{0});
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

// ---- Steps

TEST_F(ViewCommandTest, ArrowStepsMoveTheViewByTheScrollRatioOfItsSize) {
  const struct {
    const char* name;
    double ratio;  // the user's setting
    double dx, dy;
  } rows[] = {
      {"CCadDrawMoveUp", 0.25, 0, 25},
      {"CCadDrawMoveDown", 0.25, 0, -25},
      {"CCadDrawMoveLeft", 0.25, -50, 0},
      {"CCadDrawMoveRight", 0.25, 50, 0},
      {"CCadDrawMoveRight", 0.5, 100, 0},
      {"CCadDrawMoveUp", 2.0, 0, 200},
      // A ratio the settings dialog would refuse steps by the default quarter.
      {"CCadDrawMoveLeft", 0.0, -50, 0},
      {"CCadDrawMoveLeft", 2.5, -50, 0},
      {"CCadDrawMoveDown", -1, 0, -25},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.ratio));
    roGetUserProperty()->SetMoveAve(r.ratio);
    Show(DRect{0, 0, 200, 100});
    Run(r.name);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    const DRect a = Area();
    EXPECT_NEAR(a.minX, r.dx, 1e-9);
    EXPECT_NEAR(a.minY, r.dy, 1e-9);
    EXPECT_NEAR(a.maxX, 200 + r.dx, 1e-9);
    EXPECT_NEAR(a.maxY, 100 + r.dy, 1e-9);
    EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  }
  // Zoomed in, a step is a share of what is shown; away from the window the active view moves.
  roGetUserProperty()->SetMoveAve(0.25);
  Show(DRect{40, 20, 80, 40});
  Cursor(-100, -100);
  Run("CCadDrawMoveRight");
  EXPECT_NEAR(Area().minX, 50, 1e-9);
  EXPECT_NEAR(Area().maxX, 90, 1e-9);
}

// ---- Zoom by a rectangle and two-point move

class ViewRectTest : public ViewCommandTest {
 protected:
  CCadDrawTwoPoints* Start(const char* name) {
    Run(name);
    return dynamic_cast<CCadDrawTwoPoints*>(M()->GetActiveCommand());
  }
  static void Point(CCadDrawTwoPoints* c, double x, double y) {
    const DPoint p{x, y};
    c->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    c->OnCadEvent(eventInputCoord, 0);
  }
  // The pixel of a drawing point in the view now.
  POINT Pixel(double x, double y) {
    int px = 0, py = 0;
    vc_->Translate(0, x, y, &px, &py);
    return POINT{px, py};
  }
};

TEST_F(ViewRectTest, ZoomInShowsTheWholeRectangleCentredAndFillingOneSide) {
  const struct {
    const char* what;
    DPoint a, b;
    DRect shown;  // the 2:1 window widens or heightens the rectangle about its centre
  } rows[] = {
      {"2:1, lower left to upper right", {20, 10}, {60, 30}, {20, 10, 60, 30}},
      {"upper right to lower left", {60, 30}, {20, 10}, {20, 10, 60, 30}},
      {"tall", {50, 10}, {60, 50}, {15, 10, 95, 50}},
      {"wide", {0, 40}, {100, 45}, {0, 17.5, 100, 67.5}},
      {"beyond the drawing", {-100, -100}, {300, 100}, {-100, -100, 300, 100}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Show(DRect{0, 0, 200, 100});
    CCadDrawTwoPoints* cmd = Start("CCadDrawZoomInRect");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetOpIndex(), 0);
    Point(cmd, r.a.x, r.a.y);
    EXPECT_EQ(cmd->GetOpIndex(), 1);
    EXPECT_EQ(cmd->GetRubber()->GetDispType(), CRoRubber::TYPE_RECT);
    Point(cmd, r.b.x, r.b.y);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    const DRect a = Area();
    EXPECT_NEAR(a.minX, r.shown.minX, 1e-9);
    EXPECT_NEAR(a.minY, r.shown.minY, 1e-9);
    EXPECT_NEAR(a.maxX, r.shown.maxX, 1e-9);
    EXPECT_NEAR(a.maxY, r.shown.maxY, 1e-9);
    EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  }
}

TEST_F(ViewRectTest, ZoomOutPutsWhatWasShownIntoTheRectangle) {
  const struct {
    const char* what;
    DRect before, rect;
  } rows[] = {
      {"centred half", {0, 0, 200, 100}, {50, 25, 150, 75}},
      {"lower left quarter", {0, 0, 200, 100}, {0, 0, 100, 50}},
      {"tall rectangle, zoomed in", {40, 20, 80, 40}, {60, 22, 64, 38}},
      {"wide rectangle right of centre", {0, 0, 200, 100}, {120, 60, 190, 70}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Show(r.before);
    // Where the rectangle lies in the window now.
    const POINT lo = Pixel(r.rect.minX, r.rect.minY), hi = Pixel(r.rect.maxX, r.rect.maxY);
    CCadDrawTwoPoints* cmd = Start("CCadDrawZoomOutRect");
    ASSERT_NE(cmd, nullptr);
    Point(cmd, r.rect.maxX, r.rect.minY);
    Point(cmd, r.rect.minX, r.rect.maxY);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    // The old area lies inside the rectangle's pixels, touching two of its
    // sides, and keeps its centre where the rectangle's centre was.
    const POINT olo = Pixel(r.before.minX, r.before.minY), ohi = Pixel(r.before.maxX, r.before.maxY);
    EXPECT_GE(olo.x, lo.x - 1);
    EXPECT_LE(ohi.x, hi.x + 1);
    EXPECT_LE(olo.y, lo.y + 1);
    EXPECT_GE(ohi.y, hi.y - 1);
    EXPECT_TRUE(std::abs(olo.x - lo.x) <= 1 || std::abs(olo.y - lo.y) <= 1);
    EXPECT_NEAR((olo.x + ohi.x) / 2.0, (lo.x + hi.x) / 2.0, 1.0);
    EXPECT_NEAR((olo.y + ohi.y) / 2.0, (lo.y + hi.y) / 2.0, 1.0);
    // The same as the area the command computes.
    const DRect want = CCadDrawZoomOutRect::AreaAround(r.before, r.rect);
    const DRect a = Area();
    EXPECT_NEAR(a.minX, want.minX, 1e-9);
    EXPECT_NEAR(a.maxY, want.maxY, 1e-9);
    EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  }
  // Worked by hand: the centred half doubles the area about the same centre.
  const DRect doubled = CCadDrawZoomOutRect::AreaAround(DRect{0, 0, 200, 100}, DRect{50, 25, 150, 75});
  EXPECT_DOUBLE_EQ(doubled.minX, -100);
  EXPECT_DOUBLE_EQ(doubled.minY, -50);
  EXPECT_DOUBLE_EQ(doubled.maxX, 300);
  EXPECT_DOUBLE_EQ(doubled.maxY, 150);
}

TEST_F(ViewRectTest, ARectangleWithoutWidthOrHeightIsRefusedAndAskedForAgain) {
  for (const char* name : {"CCadDrawZoomInRect", "CCadDrawZoomOutRect"}) {
    SCOPED_TRACE(name);
    Show(DRect{0, 0, 200, 100});
    CCadDrawTwoPoints* cmd = Start(name);
    ASSERT_NE(cmd, nullptr);
    Point(cmd, 50, 25);
    for (const DPoint& p : {DPoint{50, 80}, DPoint{120, 25}, DPoint{50, 25}}) {
      Point(cmd, p.x, p.y);
      EXPECT_EQ(M()->GetActiveCommand(), cmd);
      EXPECT_EQ(cmd->GetOpIndex(), 1);
      EXPECT_STREQ(cmd->GetStatusString(), "幅と高さのある範囲を指定して下さい。");
    }
    EXPECT_DOUBLE_EQ(Width(), 200);
    EXPECT_TRUE(Notified().empty());
    // Back returns to the first corner; Esc at the first corner ends without a change.
    cmd->OnCadEvent(eventOperationBack, 0);
    EXPECT_EQ(cmd->GetOpIndex(), 0);
    cmd->OnCadEvent(eventOperationCancel, 0);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_DOUBLE_EQ(Width(), 200);
  }
}

TEST_F(ViewRectTest, MoveBringsTheBasePointToTheTarget) {
  Show(DRect{0, 0, 200, 100});
  CCadDrawTwoPoints* cmd = Start("CCadDrawMove");
  ASSERT_NE(cmd, nullptr);
  Point(cmd, 150, 70);
  EXPECT_EQ(cmd->GetRubber()->GetDispType(), CRoRubber::TYPE_LINE);
  const POINT target = Pixel(40, 20);
  Point(cmd, 40, 20);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  const POINT base = Pixel(150, 70);
  EXPECT_EQ(base.x, target.x);
  EXPECT_EQ(base.y, target.y);
  EXPECT_NEAR(Area().minX, 110, 1e-9);
  EXPECT_NEAR(Area().minY, 50, 1e-9);
  EXPECT_DOUBLE_EQ(Width(), 200);
  EXPECT_EQ(Notified(), std::vector<long>{Value(kViewAreaNamed)});
  // The same point twice moves nothing and asks again.
  cmd = Start("CCadDrawMove");
  ASSERT_NE(cmd, nullptr);
  Point(cmd, 10, 10);
  Point(cmd, 10, 10);
  EXPECT_EQ(M()->GetActiveCommand(), cmd);
  EXPECT_STREQ(cmd->GetStatusString(), "基準点と異なる位置を指定して下さい。");
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
}

// On the sample drawing: zooming out into a rectangle and then in on the area
// shown before gives that area back.
TEST_F(ViewRectTest, OnTheSampleZoomOutThenInOnTheOldAreaReturnsToIt) {
  const std::string sample = brask_test::SampleDrawingPath();
  ASSERT_FALSE(sample.empty()) << "no sample drawing: BRASK_BIN_DIR and BRASK_SOURCE_DIR are not set";
  ASSERT_NE(fig_->Load(sample.c_str(), 0, 1), 0);
  Run("CCadKeyDrawFit");
  const DRect before = Area();
  const double w = before.maxX - before.minX, h = before.maxY - before.minY;
  CCadDrawTwoPoints* cmd = Start("CCadDrawZoomOutRect");
  ASSERT_NE(cmd, nullptr);
  Point(cmd, before.minX + 0.6 * w, before.minY + 0.2 * h);
  Point(cmd, before.minX + 0.9 * w, before.minY + 0.5 * h);
  EXPECT_NEAR(Area().maxX - Area().minX, w / 0.3, 1e-6 * w);
  cmd = Start("CCadDrawZoomInRect");
  ASSERT_NE(cmd, nullptr);
  Point(cmd, before.minX, before.minY);
  Point(cmd, before.maxX, before.maxY);
  const DRect back = Area();
  EXPECT_NEAR(back.minX, before.minX, 1e-6 * w);
  EXPECT_NEAR(back.minY, before.minY, 1e-6 * h);
  EXPECT_NEAR(back.maxX, before.maxX, 1e-6 * w);
  EXPECT_NEAR(back.maxY, before.maxY, 1e-6 * h);
}

// ---- Element kinds

TEST_F(ViewCommandTest, ElementKindRowsSwitchTheDisplayMaskAndRedraw) {
  CRoElemMask* mask = fig_->GetFigInt()->GetElemMask();
  mask->SetBitAllOn(1);
  mask->SetBitAllOn(0);
  // Ellipses may not be shown at all: they get no row.
  mask->SetEtypeOFF(16, 1);
  mask->SetEtypeOFF(16, 0);
  Line(10, 10, 190, 90);
  Run("CCadDrawEtype");
  auto* cmd = dynamic_cast<CCadDrawEtype*>(M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  CRoProperties* props = cmd->GetProperties();
  ASSERT_EQ(props->GetCount(), 5);
  EXPECT_EQ(cmd->GetRow(16), -1);
  const struct {
    const char* title;
    DWORD bit;
  } rows[] = {{"点", 1}, {"線", 2}, {"円", 4}, {"文字", 8}, {"ポリライン", 32}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    const int row = cmd->GetRow(r.bit);
    ASSERT_GE(row, 0);
    EXPECT_STREQ(props->GetData(row)->GetTitle().GetString(), r.title);
    int value = -1;
    props->GetValue(row, &value);
    EXPECT_EQ(value, 1);
  }
  TakeEvents();
  // Hiding lines takes them out of the current set only; the display-mask box hears of it once.
  props->SetValue(cmd->GetRow(2), 0);
  RoPropertyEvent e{};
  e.index = cmd->GetRow(2);
  e.item = props->GetData(e.index);
  cmd->OnPropertyEvent(PE_UPDATEVALUE, &e);
  EXPECT_EQ(mask->TestEtype(2, 0), 0u);
  EXPECT_NE(mask->TestEtype(2, 1), 0u);
  EXPECT_NE(mask->TestEtype(4, 0), 0u);
  const std::vector<std::string> told = TakeEvents();
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& t) { return t.find(":Notify 9,0,0") != std::string::npos; }),
            1);
  // The same choice again changes nothing and tells nobody.
  cmd->OnPropertyEvent(PE_UPDATEVALUE, &e);
  EXPECT_TRUE(TakeEvents().empty());
  // Esc ends the command; the mask stays as chosen.
  cmd->OnCadEvent(eventOperationCancel, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(mask->TestEtype(2, 0), 0u);
  mask->SetBitAllOn(0);
}

}  // namespace
