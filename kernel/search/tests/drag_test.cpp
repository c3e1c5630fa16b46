// Tests kernel/search/RoDrag.cpp.
// Drag feedback drawn with exclusive-or on a view: moves, rotations and
// scalings of records, work stores, search results and element chains; the
// display giving way to a mouse move and the erasure drawing exactly what was
// shown; a selection dragged over another drawing's view; on the window of
// the headless window system, the image on the window's overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ViewSheet.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "search/RoDrag.h"
#include "search/RoSch.h"
#include "ui/uiheadless.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"
#include "HostHooks.h"

namespace drag_test {

using brask_test::InkCount;
using brask_test::ViewSheet;

constexpr int kW = 200, kH = 100;
constexpr int kXorPen1 = 0x30001;  // the drag's default colour word
const LinAttr kPen1{1, 0, 0, 0, 0, 0};

// A drawing whose view shows drawing units as pixels, with the records given.
struct Sheet : ViewSheet {
  explicit Sheet(const std::vector<DtLine>& lines) : ViewSheet(kW, kH) {
    for (const DtLine& l : lines) set->Write(std, 0, &l, &kPen1);
  }
  // Shows (or erases) the drag for a cursor inside a pass on the bitmap.
  int Disp(CRoDrag& drag, DPoint cursor, int bErase, CRoFig* shownIn = nullptr) {
    EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1);
    const int r = drag.Disp(shownIn != nullptr ? shownIn : &fig, 0, -1, &cursor, bErase);
    vc->DrawEnd();
    return r;
  }
};

// The lines drawn as the drag draws them (system pen 1, exclusive-or) on white.
std::vector<COLORREF> Expected(const std::vector<DtLine>& lines) {
  Sheet ref(lines);
  return ref.Render(kXorPen1);
}

enum class Source { kRecords, kWorkStoreLinks, kWorkStoreSlots, kSearch, kChain };

// Hands the drag the line records of the sheet through one kind of source.
struct SourceSetter {
  Sheet& s;
  CRoWorkDtb work;
  CRoSch sch;
  CRoElemArray chain;
  explicit SourceSetter(Sheet& sheet) : s(sheet), sch(&sheet.fig, -1) {}
  void Give(CRoDrag& drag, Source kind, const std::vector<DtLine>& lines) {
    const int count = static_cast<int>(lines.size());
    switch (kind) {
      case Source::kRecords: drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0); break;
      case Source::kWorkStoreLinks:
      case Source::kWorkStoreSlots:
        ASSERT_GE(work.Open(&s.fig), 0);
        for (int i = 1; i <= count; ++i) work.Write(s.std, i, 0);
        drag.SetElem(work, kind == Source::kWorkStoreLinks ? 1 : 0);
        break;
      case Source::kSearch:
        for (int i = 1; i <= count; ++i) {
          SchElemRec e{s.set->GetPtr(s.std), DWORD(i), 0};
          sch.SchElemEntry(&e);
        }
        drag.SetElem(&sch);
        break;
      case Source::kChain:
        for (const DtLine& l : lines) chain.AddElem(CRoElem(&l));
        drag.SetElem(&chain, 0);
        break;
    }
  }
};

const DtLine kLine{{10, 10}, {30, 10}};
const DtLine kPost{{20, 10}, {20, 30}};

struct TransformCase {
  const char* name;
  int type;         // drag type
  DtLine record;    // the record dragged
  DPoint cursor;    // the cursor handed to the display
  DtLine expected;  // where it is drawn
};

void SetUpDrag(CRoDrag& drag, const TransformCase& c) {
  switch (c.type) {
    case CRoDrag::DRAG_PRLL: {
      const DPoint base{10, 10};
      drag.SetPrll(nullptr, &base, 0, 0, 0);
      break;
    }
    case CRoDrag::DRAG_ROTE: {
      const DPoint centre{10, 10};
      drag.SetRote(nullptr, &centre, 0, 0);
      break;
    }
    default: {
      // A rectangle of no width: its horizontal factor is 1.
      const DRect rect{20, 10, 20, 30};
      drag.SetZoom(nullptr, &rect, 0.5, 0.5, 0, 0);
      break;
    }
  }
}

TEST(Drag, EachSourceDrawsTheTransformedRecordsAndTheErasureRemovesThem) {
  const TransformCase cases[] = {
      {"move", CRoDrag::DRAG_PRLL, kLine, {60, 50}, {{60, 50}, {80, 50}}},
      {"rotation by the cursor", CRoDrag::DRAG_ROTE, kLine, {10, 70}, {{10, 10}, {10, 30}}},
      // The cursor on the centre turns by nothing.
      {"rotation on the centre", CRoDrag::DRAG_ROTE, kLine, {10, 10}, kLine},
      // Ratio 1 moves the cursor (50, 50) to (60, 50); height factor 40 / 20.
      {"scaling of a zero-width rectangle", CRoDrag::DRAG_ZOOM, kPost, {50, 50}, {{20, 10}, {20, 50}}},
  };
  for (const Source src :
       {Source::kRecords, Source::kWorkStoreLinks, Source::kWorkStoreSlots, Source::kSearch, Source::kChain}) {
    for (const TransformCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", source " << static_cast<int>(src));
      Sheet s({c.record});
      s.Clear();
      const std::vector<COLORREF> white = s.Pixels();
      CRoDrag drag;
      SetUpDrag(drag, c);
      SourceSetter give(s);
      give.Give(drag, src, {c.record});
      EXPECT_EQ(s.Disp(drag, c.cursor, 0), 1);
      EXPECT_EQ(s.Pixels(), Expected({c.expected}));
      EXPECT_EQ(drag.GetShownCount(), 1);
      EXPECT_EQ(drag.GetViewNo(), 0);
      EXPECT_EQ(s.Disp(drag, c.cursor, 0), 0) << "a second display while shown";
      EXPECT_EQ(s.Disp(drag, c.cursor, 1), 1);
      EXPECT_EQ(s.Pixels(), white);
      EXPECT_EQ(drag.GetShownCount(), 0);
      EXPECT_EQ(drag.GetViewNo(), -1);
      EXPECT_EQ(s.Disp(drag, c.cursor, 1), 0) << "an erasure with nothing shown";
    }
  }
}

TEST(Drag, ScalingFactors) {
  Sheet s({kPost});
  CRoDrag drag;
  const DRect flat{20, 10, 20, 30};
  drag.SetZoom(nullptr, &flat, 0.5, 0.5, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  s.Disp(drag, {50, 50}, 0);
  EXPECT_DOUBLE_EQ(drag.GetZoomFactor().x, 1.0);
  EXPECT_DOUBLE_EQ(drag.GetZoomFactor().y, 2.0);
  s.Disp(drag, {50, 50}, 1);
  // Without factors the scaling is uniform: distance over the diagonal.
  const DRect square{0, 0, 30, 40};
  drag.SetZoom(nullptr, &square, 0, 0, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  s.Disp(drag, {60, 80}, 0);
  EXPECT_DOUBLE_EQ(drag.GetZoomFactor().x, 2.0);
  EXPECT_DOUBLE_EQ(drag.GetZoomFactor().y, 2.0);
}

// The rubber band's rectangle fixes the cursor of a scaling: the aspect ratio
// of the factors, a fixed width or size, a rectangle about its centre.
TEST(Drag, ScalingRectangleKindsFixTheCursor) {
  struct Case {
    const char* name;
    DRect rect;
    double factX, factY;
    int type;
    DPoint cursor, fixed, factors;
  } cases[] = {
      {"aspect ratio", {20, 10, 20, 30}, 0.5, 0.5, 0, {50, 50}, {60, 50}, {1, 2}},
      {"fixed width", {0, 0, 20, 40}, 10, 0, 0x100, {33, 60}, {10, 60}, {0.5, 1.5}},
      {"fixed height", {0, 0, 20, 40}, 0, 8, 0x100, {33, 60}, {33, 8}, {1.65, 0.2}},
      {"fixed size leaves the cursor", {0, 0, 20, 40}, 10, 8, 0x100, {33, 60}, {33, 60}, {1.65, 1.5}},
      // About the centre: the opposite corner mirrors the cursor, the diagonal
      // keeps 1:2 and the cursor lands on half of it.
      {"about the centre", {0, 0, 20, 20}, 1, 2, 1, {10, 30}, {15, 30}, {0.75, 1.5}},
  };
  Sheet s({kPost});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDrag drag;
    drag.SetZoom(nullptr, &c.rect, c.factX, c.factY, c.type, 0);
    drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
    EXPECT_EQ(drag.CRoRubber::GetDispType(), CRoRubber::TYPE_RECT);
    DPoint cursor = c.cursor;
    EXPECT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    EXPECT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    s.vc->DrawEnd();
    EXPECT_NEAR(cursor.x, c.fixed.x, 1e-9);
    EXPECT_NEAR(cursor.y, c.fixed.y, 1e-9);
    EXPECT_NEAR(drag.GetFixedCursor().x, c.fixed.x, 1e-9);
    EXPECT_NEAR(drag.GetZoomFactor().x, c.factors.x, 1e-9);
    EXPECT_NEAR(drag.GetZoomFactor().y, c.factors.y, 1e-9);
    s.Disp(drag, c.cursor, 1);
  }
}

TEST(Drag, RotationStepsFixTheCursor) {
  Sheet s({kLine});
  const DPoint centre{100, 50};
  // The cursor at 20 degrees from the centre.
  const DPoint at20{100 + 40 * 0.9396926207859084, 50 + 40 * 0.3420201433256687};
  struct Case {
    double step, schDist, angle;
    bool bold;
  } cases[] = {{0, 0, 20, false}, {15, 0, 15, false}, {-15, 0, 20, false}, {-15, 20, 15, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << ", distance " << c.schDist);
    CRoDrag drag;
    drag.SetRote(nullptr, &centre, 0, c.step);
    drag.SetSchDist(c.schDist);
    drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
    EXPECT_EQ(s.Disp(drag, at20, 0), 1);
    EXPECT_NEAR(drag.GetRoteAngle(), c.angle, 1e-9);
    EXPECT_EQ((drag.GetColor() & 0x40000) != 0, c.bold);
    EXPECT_EQ(s.Disp(drag, at20, 1), 1);
  }
  // A step within the angle tolerance is no step: the rotation is free.
  for (const double step : {0.0, 1e-9, -1e-9}) {
    CRoDrag drag;
    drag.SetRote(nullptr, &centre, 0, step);
    EXPECT_EQ(drag.GetKindParam().line.Mode, 0) << step;
  }
}

// A node (kind bit 0x1000) is dragged through its linked children: each is
// drawn where the move takes it.
TEST(Drag, AGroupIsDraggedThroughItsChildren) {
  Sheet s({});
  DWORD at = 0;
  ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Group::G", 0, &at), 0);
  for (const DtLine& l : {kLine, kPost}) ASSERT_GT(s.set->Write(s.std, 0, &l, &kPen1), 0);
  s.set->WriteNodeEnd(s.std, 1);
  s.Clear();
  const std::vector<COLORREF> white = s.Pixels();
  CRoDrag drag;
  const DPoint base{10, 10};
  drag.SetPrll(nullptr, &base, 0, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  ASSERT_EQ(s.Disp(drag, DPoint{50, 40}, 0), 1);
  EXPECT_EQ(s.Pixels(), Expected({DtLine{{50, 40}, {70, 40}}, DtLine{{60, 40}, {60, 60}}}));
  ASSERT_EQ(s.Disp(drag, DPoint{50, 40}, 1), 1);
  EXPECT_EQ(s.Pixels(), white);
}

// A chain dragged with its elements' attributes draws each element as a
// record of that attribute would be drawn; without, in the drag's colour.
TEST(Drag, AChainWithItsAttributesDrawsEachElementInItsOwnColour) {
  const DtLine line{{10, 10}, {60, 40}};
  const DRect box{100, 20, 150, 60};
  const LinAttr own{1, 3, 0, 0, 0, 0};
  std::vector<COLORREF> asRecord;
  {
    // The rectangle is dragged as the closed polyline of its corners.
    ViewSheet ref(kW, kH);
    ref.set->Write(ref.std, 0, &line, &own);
    DPoint corners[4] = {{100, 20}, {150, 20}, {150, 60}, {100, 60}};
    DtPolyLine outline{};
    outline.count = 4;
    outline.points = corners;
    outline.flags = 1;
    ref.set->Write(ref.std, 0, &outline, &own);
    asRecord = ref.Render(-1);
  }
  ElemAttr attr{};
  std::memcpy(&attr, &own, sizeof attr);
  LONG param = 0;
  std::memcpy(&param, &attr, sizeof param);
  for (const int useAttr : {1, 0}) {
    SCOPED_TRACE(useAttr);
    Sheet s({});
    s.Clear();
    CRoElemArray chain;
    chain.AddElem(CRoElem(&line), param);
    chain.AddElem(CRoElem(&box), param);
    CRoDrag drag;
    drag.SetColor(0);  // no system pen: the elements keep their colours
    const DPoint base{10, 10};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&chain, useAttr);
    ASSERT_EQ(s.Disp(drag, base, 0), 1);
    if (useAttr)
      EXPECT_EQ(s.Pixels(), asRecord);
    else
      EXPECT_NE(s.Pixels(), asRecord);
    EXPECT_GT(InkCount(s.Pixels()), 40);
  }
}

// The bold bit lasts as long as the snap: a later display off the snap is thin.
TEST(Drag, BoldOnlyWhileTheRotationSnaps) {
  Sheet s({kLine});
  const DPoint centre{100, 50};
  auto at = [&](double deg) {
    const double r = deg * 3.14159265358979323846 / 180;
    return DPoint{centre.x + 40 * std::cos(r), centre.y + 40 * std::sin(r)};
  };
  CRoDrag drag;
  drag.SetRote(nullptr, &centre, 0, -15);
  drag.SetSchDist(2);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  const struct {
    double deg;
    bool bold;
  } steps[] = {{16, true}, {20, false}, {29.5, true}, {37, false}};
  for (const auto& st : steps) {
    SCOPED_TRACE(st.deg);
    ASSERT_EQ(s.Disp(drag, at(st.deg), 0), 1);
    EXPECT_EQ((drag.GetColor() & CRoViewCtrl::COLOR_HILITE) != 0, st.bold);
    ASSERT_EQ(s.Disp(drag, at(st.deg), 1), 1);
  }
}

// The screen cursor moves after the first look.
int g_cursorReads = 0;
int MovingCursor(POINT* pt) {
  *pt = POINT{100 + (g_cursorReads++ > 0 ? 5 : 0), 100};
  return 1;
}

TEST(Drag, ALongDisplayGivesWayToTheMouseAndTheErasureDrawsExactlyWhatWasShown) {
  std::vector<DtLine> lines;
  for (int i = 0; i < 2000; ++i) {
    const double x = 2 + (i % 40) * 4.0, y = 2 + (i / 40) * 1.0;
    lines.push_back(DtLine{{x, y}, {x + 2, y}});
  }
  Sheet s(lines);
  s.Clear();
  const std::vector<COLORREF> white = s.Pixels();
  CRoDrag drag;
  const DPoint base{0, 0};
  drag.SetPrll(nullptr, &base, 0, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  g_cursorReads = 0;
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &MovingCursor);
  EXPECT_EQ(s.Disp(drag, {0, 0}, 0), 1);
  EXPECT_EQ(drag.GetShownCount(), 500);
  EXPECT_EQ(s.Pixels(), Expected(std::vector<DtLine>(lines.begin(), lines.begin() + 500)));
  EXPECT_EQ(s.Disp(drag, {0, 0}, 1), 1);
  EXPECT_EQ(drag.GetDrawCount(), 500);
  EXPECT_EQ(s.Pixels(), white);
  // A repaint is not cut short.
  g_cursorReads = 0;
  EXPECT_EQ(s.Disp(drag, {0, 0}, 0), 1);
  EXPECT_EQ(drag.GetShownCount(), 500);
  s.Clear();
  EXPECT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  EXPECT_EQ(drag.Draw(), 1);
  s.vc->DrawEnd();
  EXPECT_EQ(drag.GetShownCount(), 2000);
  EXPECT_EQ(s.Pixels(), Expected(lines));
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, nullptr);
}

TEST(Drag, DrawWithNothingShownDrawsNothing) {
  Sheet s({kLine});
  s.Clear();
  CRoDrag drag;
  EXPECT_EQ(drag.Draw(), 1);
  EXPECT_EQ(drag.Erase(), 0);
  // Without a source nothing is shown.
  const DPoint base{10, 10};
  drag.SetPrll(nullptr, &base, 0, 0, 0);
  EXPECT_EQ(s.Disp(drag, {20, 20}, 0), 0);
  EXPECT_EQ(InkCount(s.Pixels()), 0);
}

TEST(Drag, TargetDrawingAndReset) {
  Sheet a({kLine}), b({});
  CRoDrag drag;
  const DPoint base{10, 10};
  drag.SetPrll(&b.fig, &base, 0, 0, 0);
  drag.SetElem(&a.fig, a.set->GetPtr(a.std), nullptr, 0);
  EXPECT_EQ(a.Disp(drag, {20, 20}, 0), 0) << "not the target drawing";
  // A rotation keeps the source; a scaling starts from a reset.
  drag.SetRote(&b.fig, &base, 0, 0);
  EXPECT_EQ(drag.GetFigSrc(), &a.fig);
  const DRect rect{0, 0, 10, 10};
  drag.SetZoom(&b.fig, &rect, 0, 0, 0, 0);
  EXPECT_EQ(drag.GetFigSrc(), nullptr);
  EXPECT_EQ(drag.GetDispType(), CRoDrag::DRAG_ZOOM);
  EXPECT_EQ(drag.GetColor(), DWORD(kXorPen1));
}

TEST(Drag, ASelectionDraggedOverAnotherDrawingsView) {
  Sheet src({kLine}), dst({DtLine{{0, 90}, {5, 90}}});
  dst.Clear();
  const std::vector<COLORREF> white = dst.Pixels();
  CRoDrag drag;
  const DPoint base{10, 10};
  drag.SetPrll(&dst.fig, &base, 0, 0, 0);
  int numbers[] = {1};
  drag.SetElem(&src.fig, src.set->GetPtr(src.std), numbers, 1);
  EXPECT_EQ(dst.Disp(drag, {100, 40}, 0, &dst.fig), 1);
  EXPECT_EQ(drag.GetDispFig(), &dst.fig);
  EXPECT_EQ(dst.Pixels(), Expected({DtLine{{100, 40}, {120, 40}}}));
  EXPECT_EQ(dst.Disp(drag, {100, 40}, 1, &dst.fig), 1);
  EXPECT_EQ(dst.Pixels(), white);
  // The temporary view is gone from the source's view control.
  EXPECT_EQ(src.vc->GetCount(), 1);
}

}  // namespace drag_test

namespace drag_window_test {

using drag_test::Expected;
using drag_test::kLine;
using drag_test::Sheet;

// The program's reader of the cursor over the headless window system; the
// mouse moves as soon as the display has first looked at it.
brask::ui::HeadlessWindowSystem* g_ui = nullptr;
int MouseMovesAfterFirstLook(POINT* pt) {
  if (!::GetCursorPos(pt)) return 0;
  g_ui->SetCursorPos(POINT{pt->x + 3, pt->y});
  return 1;
}

// A sheet whose view shows on a headless window: a pass without a context
// draws on the window, exclusive-or on its overlay.
struct WindowSheet : Sheet {
  brask::ui::HeadlessWindowSystem& ui;
  HWND hwnd;
  WindowSheet(brask::ui::HeadlessWindowSystem& system, const std::vector<DtLine>& lines)
      : Sheet(lines), ui(system), hwnd(system.CreateWindow(drag_test::kW, drag_test::kH)) {
    vc->GetView(0)->SetWindow(hwnd);
  }
  ~WindowSheet() { ui.DestroyWindow(hwnd); }
  // What the window shows: its back buffer with the overlay over it.
  std::vector<COLORREF> Shown() const {
    const COLORREF* p = brask::ComposeWindow(hwnd, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + drag_test::kW * drag_test::kH);
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  std::vector<COLORREF> Back() const {
    HDC dc = ::GetDC(hwnd);
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + drag_test::kW * drag_test::kH);
    ::ReleaseDC(hwnd, dc);
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  // The window repainted: the painted part's overlay is cleared and the
  // drawing drawn on the back buffer.
  void Paint() {
    InvalidateRect(hwnd, nullptr, TRUE);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    const RECT all{0, 0, drag_test::kW, drag_test::kH};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, white);
    DeleteObject(white);
    EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    EndPaint(hwnd, &ps);
  }
};

// Pixels where two images differ.
int Differ(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class DragOnWindow : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = brask::ui::Install(&ui_);
    g_ui = &ui_;
  }
  void TearDown() override {
    brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, nullptr);
    brask::ui::Install(previous_);
    g_ui = nullptr;
  }
  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(DragOnWindow, TheImageLandsOnTheOverlayAndTheErasureLeavesTheWindowAsItWas) {
  WindowSheet s(ui_, {kLine});
  s.Paint();
  const std::vector<COLORREF> back = s.Back();
  ASSERT_EQ(s.Shown(), back);
  CRoDrag drag;
  const DPoint base{10, 10};
  drag.SetPrll(nullptr, &base, 0, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  DPoint cursor{60, 50};
  ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
  EXPECT_EQ(s.Back(), back) << "the back buffer is left alone";
  // The moved line shows exactly where it would be drawn.
  EXPECT_EQ(Differ(s.Shown(), back), brask_test::InkCount(Expected({DtLine{{60, 50}, {80, 50}}})));
  // A repaint clears the overlay; the drag draws itself again.
  s.Paint();
  EXPECT_EQ(s.Shown(), back);
  ASSERT_EQ(drag.Draw(), 1);
  EXPECT_NE(s.Shown(), back);
  EXPECT_EQ(drag.Erase(), 1);
  EXPECT_EQ(s.Shown(), back);
  EXPECT_EQ(drag.Erase(), 0);
  EXPECT_EQ(s.Shown(), back);
}

TEST_F(DragOnWindow, TheMouseMovingDuringALongDisplayStopsItAt500) {
  std::vector<DtLine> lines;
  for (int i = 0; i < 2000; ++i) {
    const double x = 2 + (i % 40) * 4.0, y = 2 + (i / 40) * 1.0;
    lines.push_back(DtLine{{x, y}, {x + 2, y}});
  }
  WindowSheet s(ui_, lines);
  s.Paint();
  const std::vector<COLORREF> back = s.Back();
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &MouseMovesAfterFirstLook);
  ui_.SetCursorPos(POINT{40, 40});
  CRoDrag drag;
  const DPoint base{0, 0};
  drag.SetPrll(nullptr, &base, 0, 0, 0);
  drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
  DPoint cursor{0, 30};
  ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
  EXPECT_EQ(drag.GetShownCount(), 500);
  ASSERT_EQ(drag.Erase(), 1);
  EXPECT_EQ(drag.GetDrawCount(), 500);
  EXPECT_EQ(s.Shown(), back);
}

TEST_F(DragOnWindow, ASelectionOfOneDrawingDraggedOverAnothersWindow) {
  Sheet src({kLine});
  WindowSheet dst(ui_, {DtLine{{0, 90}, {5, 90}}});
  dst.Paint();
  const std::vector<COLORREF> back = dst.Back();
  CRoDrag drag;
  const DPoint base{10, 10};
  drag.SetPrll(&dst.fig, &base, 0, 0, 0);
  drag.SetElem(&src.fig, src.set->GetPtr(src.std), nullptr, 0);
  DPoint cursor{100, 40};
  ASSERT_EQ(drag.Disp(&dst.fig, 0, -1, &cursor, 0), 1);
  EXPECT_EQ(Differ(dst.Shown(), back), brask_test::InkCount(Expected({DtLine{{100, 40}, {120, 40}}})));
  ASSERT_EQ(drag.Erase(), 1);
  EXPECT_EQ(dst.Shown(), back);
  EXPECT_EQ(src.vc->GetCount(), 1);
}

// A semi-automatic rounding shows the rubber band's graduated scale with the
// records; the erasure takes both away, after a mouse move and a repaint too.
TEST_F(DragOnWindow, ARoundedLengthOrSizeShowsItsScaleWithTheDragAndTheErasureRemovesIt) {
  struct Case {
    const char* name;
    bool scaling;
    DPoint cursor, fixed, next, nextFixed;
  } cases[] = {
      // Search distance 25: the length rounds to steps of 10.
      {"move", false, {73, 10}, {70, 10}, {104, 10}, {100, 10}},
      // Width and height round alike; the scaling is uniform.
      {"scaling", true, {73, 52}, {70, 50}, {96, 43}, {100, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSheet s(ui_, {kLine});
    s.Paint();
    const std::vector<COLORREF> back = s.Back();
    CRoDrag drag;
    if (c.scaling) {
      const DRect rect{10, 10, 30, 30};
      drag.SetZoom(nullptr, &rect, 0, 0, 0x8000, 0);
    } else {
      const DPoint base{10, 10};
      drag.SetPrll(nullptr, &base, 0x8000, 0, 0);
    }
    drag.SetSchDist(25);
    drag.SetElem(&s.fig, s.set->GetPtr(s.std), nullptr, 0);
    DPoint cursor = c.cursor;
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_NEAR(cursor.x, c.fixed.x, 1e-9);
    EXPECT_NEAR(cursor.y, c.fixed.y, 1e-9);
    const unsigned long both = CRoRubber::FIX_LENGTH | CRoRubber::FIX_GRADUATE;
    EXPECT_EQ(drag.GetFixInfo(nullptr) & both, both);
    EXPECT_EQ((drag.GetColor() & CRoViewCtrl::COLOR_HILITE) != 0, !c.scaling) << "a snapped move is bold";
    const std::vector<COLORREF> shown = s.Shown();
    // The marks stand where no record is drawn: every step along the scale.
    int marks = 0;
    for (int y = 0; y < drag_test::kH; ++y)
      marks += shown[size_t(y) * drag_test::kW + 40] != back[size_t(y) * drag_test::kW + 40];
    EXPECT_GT(marks, 5);
    EXPECT_EQ(s.Back(), back) << "the back buffer is left alone";

    // A repaint, then the drag drawn again: the same image.
    s.Paint();
    ASSERT_EQ(drag.Draw(), 1);
    EXPECT_EQ(s.Shown(), shown);
    // The mouse moves: erase, then show at the next cursor.
    ASSERT_EQ(drag.Erase(), 1);
    EXPECT_EQ(s.Shown(), back);
    cursor = c.next;
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_NEAR(cursor.x, c.nextFixed.x, 1e-9);
    EXPECT_NEAR(cursor.y, c.nextFixed.y, 1e-9);
    EXPECT_NE(s.Shown(), back);
    ASSERT_EQ(drag.Erase(), 1);
    EXPECT_EQ(s.Shown(), back) << "the records and the scale are gone";
    EXPECT_EQ(drag.Erase(), 0);
    EXPECT_EQ(s.Shown(), back);
  }
}

}  // namespace drag_window_test
