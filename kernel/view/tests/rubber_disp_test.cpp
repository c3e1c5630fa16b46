// Tests kernel/view/RoRubberDisp.cpp, RoRubberCurve.cpp, RoRubberGraduate.cpp.
// Rubber bands of every kind shown on the view of a window surface: the
// recorded geometry, the image on the window's overlay (a PNG per kind under
// golden/rubber), erase leaving the composed window identical to its back
// buffer, a second erase drawing nothing, the image restored after a
// repaint, bold base lines while a length snaps, and the graduated scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoRubber.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace rubber_disp_test {

constexpr int kW = 240, kH = 160;
using Image = std::vector<COLORREF>;

// A drawing whose view 0 shows drawing units as the pixels of a window
// surface (y upwards), with some ink on the back buffer.
struct Window {
  std::unique_ptr<CRoFig> fig;
  CRoViewCtrl* vc = nullptr;
  HWND hwnd = nullptr;

  Window() {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    hwnd = brask::CreateWindowSurface(kW, kH);
    const DRect area{0, 0, kW - 1, kH - 1};
    fig->GetFigInt()->SetArea(&area, 1);
    vc = fig->GetViewCtrl();
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW - 1, kH - 1};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    vc->SetWindow(0, hwnd);
    HDC dc = GetDC(hwnd);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x3080C0);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int x = 0; x < kW; x += 16) {
      MoveToEx(dc, x, 0, nullptr);
      LineTo(dc, x, kH);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(hwnd, dc);
  }
  ~Window() { brask::DestroyWindowSurface(hwnd); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Image Composed() const {
    const COLORREF* p = brask::ComposeWindow(hwnd, nullptr, nullptr);
    return Image(p, p + kW * kH);
  }
  Image Back() const {
    HDC dc = GetDC(hwnd);
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    Image out(p, p + kW * kH);
    ReleaseDC(hwnd, dc);
    return out;
  }
  // The window repaints its back buffer, which takes the overlay away.
  void Repaint() const {
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
  }
  COLORREF At(const Image& img, double x, double y) const {
    return img[size_t(kH - 1 - int(std::lround(y))) * kW + size_t(std::lround(x))] & 0xFFFFFF;
  }
  void Png(const std::string& name) const {
    const Image img = Composed();
    brask_test::WritePng(brask_test::GoldenDir("rubber") + "/" + name + ".png", img.data(), kW, kH);
  }
};

int Differences(const Image& a, const Image& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return n;
}

void ExpectPoint(const DPoint& got, double x, double y, const std::string& what) {
  EXPECT_NEAR(got.x, x, 1e-6) << what;
  EXPECT_NEAR(got.y, y, 1e-6) << what;
}

void ExpectLine(const DtElement& e, double x1, double y1, double x2, double y2, const std::string& what) {
  ASSERT_EQ(e.kind, ROELEM_LINE) << what;
  const DtLine l = roElementBody<DtLine>(e);
  ExpectPoint(l.start, x1, y1, what + " start");
  ExpectPoint(l.end, x2, y2, what + " end");
}

// Gives the tests the protected state.
class RubberProbe : public CRoRubber {
 public:
  using CRoRubber::m_aMulti;
  using CRoRubber::m_nNurbsSegments;
  using CRoRubber::m_poly;
};

struct KindCase {
  const char* name;
  std::function<void(RubberProbe&, CRoFig*)> setup;
  DPoint cursor;
  std::function<void(RubberProbe&)> check;
};

// Lines, bands and rectangles.
std::vector<KindCase> LineAndRectCases() {
  return {
      {"01_line_band_caps",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{20, 40};
         r.SetLine(f, &s, 0, 0, 0, 10, 0x400);  // straight end cap: both ends
       },
       {200, 40},
       [](RubberProbe& r) {
         EXPECT_EQ(r.GetKindParam().line.Base, 0x4400u);
         EXPECT_EQ(r.GetDispDataCount(), 5);
         ExpectLine(r.GetDispEntry(0), 20, 40, 200, 40, "first edge on the input line");
         ExpectLine(r.GetDispEntry(2), 20, 30, 200, 30, "second edge to the right");
         ExpectLine(r.GetDispEntry(3), 20, 40, 20, 30, "start cap");
         ExpectLine(r.GetDispEntry(4), 200, 40, 200, 30, "end cap");
       }},
      {"01b_line_centred_band",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{20, 80};
         r.SetLine(f, &s, 0, 0, 0, 2, 0x101);
       },
       {200, 80},
       [](RubberProbe& r) {
         ExpectLine(r.GetDispEntry(0), 20, 81, 200, 81, "left edge");
         ExpectLine(r.GetDispEntry(2), 20, 79, 200, 79, "right edge");
         DtLine l{};
         ASSERT_EQ(r.GetDispData(&l), 1);
         ExpectPoint(l.start, 20, 80, "centre line");
       }},
      {"01c_line_moved_segment",
       [](RubberProbe& r, CRoFig* f) {
         const DtLine seg{{10, 10}, {40, 30}};
         r.SetLineEx(f, &seg, 0, 0, 0, 0, 0, 0, 0);
       },
       {100, 100},
       [](RubberProbe& r) {
         ExpectLine(r.GetDispEntry(1), 70, 80, 100, 100, "translated so its end is at the cursor");
       }},
      {"02_rect_fixed",
       [](RubberProbe& r, CRoFig* f) { r.SetRect(f, nullptr, 0, 40, 20, 0x100 | 0x220000); },
       {100, 75},
       [](RubberProbe& r) {
         DPoint q[4];
         ASSERT_EQ(r.GetDispData(q), 1);
         ExpectPoint(q[0], 80, 65, "corner 0");
         ExpectPoint(q[1], 120, 65, "corner 1");
         ExpectPoint(q[2], 120, 85, "corner 2");
         ExpectPoint(q[3], 80, 85, "corner 3");
       }},
      {"02b_rect_rounded_extents_with_scales",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint b{20, 20};
         r.SetRect(f, &b, 0, 0, 0, 0x8000);
         r.SetSchDist(25);  // rounding step 10
       },
       {123, 87},
       [](RubberProbe& r) {
         DPoint q[4];
         ASSERT_EQ(r.GetDispData(q), 1);
         ExpectPoint(q[2], 120, 90, "the corner at the rounded width and height");
         EXPECT_EQ(r.GetFixInfo(nullptr) & 0x102ul, 0x102ul);
         ExpectLine(r.GetDispEntry(8), 20, 90, 120, 90, "width scale along the corner's height");
         ExpectLine(r.GetDispEntry(9), 120, 20, 120, 90, "height scale along the corner's x");
         ASSERT_EQ(r.GetDispEntry(10).kind, ROELEM_POINT);
       }},
  };
}

// Arcs, bands of arcs and the rounded rectangle.
std::vector<KindCase> ArcCases() {
  return {
      {"04c_arc_band_clockwise",
       [](RubberProbe& r, CRoFig* f) {
         const DtArc a{{120, 40}, 20, 180, 0, DTARC_CW};
         r.SetArc(f, &a, 0, 10, 0x100);
       },
       {120, 90},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(0, &a), 1);
         EXPECT_NEAR(a.radius, 50, 1e-9);
         ASSERT_EQ(r.GetDispData(2, &a), 1);
         EXPECT_NEAR(a.radius, 40, 1e-9);  // clockwise: further in
         ASSERT_EQ(r.GetDispData(1, &a), 1);
         EXPECT_NEAR(a.radius, 45, 1e-9);  // the centre arc
       }},
      {"03_rect_rounded",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint b{20, 20};
         r.SetRectArc(f, &b, 0, 0, 0, 10, 0);
       },
       {120, 100},
       [](RubberProbe& r) {
         ASSERT_EQ(r.GetDispDataCount(), 8);
         ExpectLine(r.GetDispEntry(0), 30, 20, 110, 20, "bottom side shortened");
         ASSERT_EQ(r.GetDispEntry(1).kind, ROELEM_ARC);
         const DtArc corner = roElementBody<DtArc>(r.GetDispEntry(1));
         const DPoint c = corner.center;
         ExpectPoint(c, 110, 30, "corner centre inside");
         EXPECT_NEAR(corner.radius, 10, 1e-9);
       }},
      {"04_arc_radius",
       [](RubberProbe& r, CRoFig* f) {
         const DtArc a{{120, 40}, 20, 0, 180, 0};
         r.SetArc(f, &a, 0, 0, 0);
       },
       {120, 110},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(&a), 1);
         EXPECT_NEAR(a.radius, 70, 1e-9);
         EXPECT_NEAR(r.GetCurValue(0), 70, 1e-9);
       }},
      {"04b_arc_band_caps",
       [](RubberProbe& r, CRoFig* f) {
         const DtArc a{{120, 40}, 20, 0, 180, 0};
         r.SetArc(f, &a, 0, 10, 0x400);
       },
       {120, 90},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(0, &a), 1);
         EXPECT_NEAR(a.radius, 50, 1e-9);  // first edge on the arc
         ASSERT_EQ(r.GetDispData(2, &a), 1);
         EXPECT_NEAR(a.radius, 60, 1e-9);  // counter-clockwise: further out
         EXPECT_EQ(r.GetDispDataCount(), 5);
         ExpectLine(r.GetDispEntry(4), 70, 40, 60, 40, "straight end cap across the band");
         ExpectLine(r.GetDispEntry(3), 170, 40, 180, 40, "straight start cap");
       }},
      {"05_arc_diameter",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint p{50, 75};
         r.SetArc2p(f, &p, 0, 30, 30, 0, 0);
       },
       {110, 75},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(&a), 1);
         ExpectPoint(a.center, 80, 75, "centre midway");
         EXPECT_NEAR(a.radius, 30, 1e-9);
         EXPECT_TRUE(a.flags & DTARC_FULL);
       }},
      {"06_arc_three_points",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint a{40, 40}, b{80, 80};
         r.SetArc3p(f, &a, &b, 0, 0, 0);
       },
       {120, 40},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(&a), 1);
         ExpectPoint(a.center, 80, 40, "centre");
         EXPECT_NEAR(a.radius, 40, 1e-9);
       }},
      {"07_arc_tangent_length",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{60, 40};
         r.SetArcTan(f, &s, 90, 60, 0, 0);
       },
       {140, 40},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(&a), 1);
         EXPECT_NEAR(a.radius, 40, 1e-9);
         const double sweep = std::fabs(a.end - a.start);
         EXPECT_NEAR(sweep, 60 * 360 / (2 * M_PI * 40), 1e-9);
       }},
  };
}

// Ellipses and splines.
std::vector<KindCase> CurveCases() {
  return {
      {"08_ellipse_first_radius",
       [](RubberProbe& r, CRoFig* f) {
         const DtEllipse e{{120, 80}, 10, 30, 0, 0, 360, DTARC_FULL};
         r.SetEllipse(f, &e, 0);
       },
       {190, 100},
       [](RubberProbe& r) {
         DtEllipse e{};
         ASSERT_EQ(r.GetDispData(&e), 1);
         EXPECT_NEAR(e.radius1, 70, 1e-9);
         EXPECT_NEAR(e.radius2, 30, 1e-9);
       }},
      {"09_ellipse_axis_points",
       [](RubberProbe& r, CRoFig* f) {
         const DtEllipse e{{0, 0}, 0, 15, 0, 0, 360, DTARC_FULL};
         const DPoint p{40, 75};
         r.SetEllipse2p(f, &e, &p, 0);
       },
       {140, 90},
       [](RubberProbe& r) {
         DtEllipse e{};
         ASSERT_EQ(r.GetDispData(&e), 1);
         ExpectPoint(e.center, 90, 75, "centre midway between the axis points");
         EXPECT_NEAR(e.radius1, 50, 1e-9);
       }},
      {"10_spline",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint a{20, 20}, b{80, 130};
         r.SetSpline(f, &a, &b, 0, 0);
       },
       {200, 40},
       [](RubberProbe& r) {
         ASSERT_NE(r.GetDispDataSpline(), nullptr);
         EXPECT_GT(r.GetDispDataSpline()->GetCount(), 3);
         EXPECT_EQ(r.GetPassArray()->GetSize(), 2);  // the cursor was appended for the display only
       }},
      {"10b_nurbs_point_polygon",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint a{20, 20}, b{80, 130};
         r.SetSpline(f, &a, &b, 0, -20);
         r.SetSplineType(2);
         r.SetNurbsOrder(3);
       },
       {200, 40},
       [](RubberProbe& r) {
         // Without the NURBS library the curve shows its point polygon.
         ASSERT_EQ(r.m_poly.GetCount(), 3);
         EXPECT_EQ(r.m_nNurbsSegments, 20);
       }},
  };
}

// Multi lines and arcs, balloons, polylines, construction lines and two-leg lines.
std::vector<KindCase> CompoundCases() {
  return {
      {"11_multi_lines_round_a_centre",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint c{120, 80}, a{60, 80}, b{120, 20};
         r.SetMultiLine(f, &c, 0);
         // Level with the centre, the points keep the angles given.
         r.AddLine(&a, 0, 180, 0);
         r.AddLine(&b, 0, 270, 0);
       },
       {150, 80},
       [](RubberProbe& r) {
         DtLine l{};
         ASSERT_EQ(r.GetDispData(0, &l), 1);
         ExpectPoint(l.end, 90, 80, "to the circle in the line's direction");
         ASSERT_EQ(r.GetDispData(1, &l), 1);
         ExpectPoint(l.end, 120, 50, "second line");
         EXPECT_NEAR(r.GetKindParam().multi.radius, 30, 1e-9);
       }},
      {"11b_multi_lines_through_centre",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint c{120, 80}, a{60, 80};
         r.SetMultiLine(f, &c, 1);
         r.AddLine(&a, 0, 180, 0);
       },
       {30, 80},
       [](RubberProbe& r) {
         DtLine l{};
         ASSERT_EQ(r.GetDispData(0, &l), 1);
         ExpectPoint(l.end, 30, 80, "the near crossing while the cursor has not passed the centre");
       }},
      {"12_balloon",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{20, 20};
         r.SetBalloon(f, &s, 15, 0, 0, 0);
       },
       {120, 100},
       [](RubberProbe& r) {
         ExpectLine(r.GetDispEntry(0), 20, 20, 120, 100, "leader");
         ASSERT_EQ(r.GetDispEntry(1).kind, ROELEM_ARC);
         EXPECT_NEAR(roElementBody<DtArc>(r.GetDispEntry(1)).radius, 15, 1e-9);
       }},
      {"13_polyline_closed",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint a{20, 20}, b{100, 20}, c{100, 100};
         r.SetPolyline(f, &a, 1);
         r.AddPolylinePoint(&b, nullptr);
         r.AddPolylinePoint(&c, nullptr);
       },
       {40, 120},
       [](RubberProbe& r) {
         EXPECT_EQ(r.GetDispDataCount(), 3);
         ExpectLine(r.GetDispEntry(1), 100, 100, 40, 120, "from the last vertex");
         ExpectLine(r.GetDispEntry(2), 20, 20, 40, 120, "from the first vertex");
         EXPECT_EQ(r.GetDispDataPolyline()->GetCount(), 3);
       }},
      {"14_multi_arcs",
       [](RubberProbe& r, CRoFig* f) {
         const DtArc a{{120, 80}, 20, 0, 90, 0}, b{{120, 80}, 30, 180, 270, 0};
         r.SetMultiArc(f);
         r.AddArc(&a, 0);
         r.AddArc(&b, 0);
       },
       {120, 130},
       [](RubberProbe& r) {
         DtArc a{};
         ASSERT_EQ(r.GetDispData(1, &a), 1);
         EXPECT_NEAR(a.radius, 50, 1e-9);
         EXPECT_EQ(r.m_aMulti[0].arc.displayed, 1);
       }},
      {"15_construction_line_clipped",
       [](RubberProbe& r, CRoFig* f) {
         const StLine l{{100, 60}, 0};
         r.SetStLine(f, &l, 1, 1, 0, 0);
       },
       {150, 110},
       [](RubberProbe& r) {
         DtLine l{};
         ASSERT_EQ(r.GetDispData(1, &l), 0);  // not a line kind of GetDispData
         ASSERT_EQ(r.GetDispEntry(1).kind, ROELEM_LINE);
         const DtLine e = roElementBody<DtLine>(r.GetDispEntry(1));
         // Through the point towards the cursor (45 degrees), across the whole view.
         EXPECT_NEAR(std::min(e.start.y, e.end.y), 0, 1e-6);
         EXPECT_NEAR(std::max(e.start.y, e.end.y), kH - 1, 1e-6);
         ASSERT_EQ(r.GetDispEntry(0).kind, ROELEM_LINE);  // the cross line
       }},
      {"16_two_leg_line",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{20, 20};
         r.SetLineL(f, &s, 0, 90, 0, 0, 0);
       },
       {160, 120},
       [](RubberProbe& r) {
         ExpectLine(r.GetDispEntry(0), 20, 20, 160, 20, "first leg to the crossing");
         ExpectLine(r.GetDispEntry(1), 160, 20, 160, 120, "second leg to the cursor");
       }},
  };
}

std::vector<KindCase> KindCases() {
  std::vector<KindCase> all;
  for (auto group : {LineAndRectCases, ArcCases, CurveCases, CompoundCases}) {
    std::vector<KindCase> cases = group();
    all.insert(all.end(), cases.begin(), cases.end());
  }
  return all;
}

TEST(RubberDisp, EveryKindShowsErasesAndComesBackAfterARepaint) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    Window w;
    RubberProbe r;
    c.setup(r, w.fig.get());
    const Image back = w.Back();
    DPoint p = c.cursor;
    ASSERT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
    c.check(r);
    const Image shown = w.Composed();
    EXPECT_GT(Differences(shown, back), 20) << "the image is on the overlay";
    EXPECT_EQ(Differences(w.Back(), back), 0) << "the back buffer is left alone";
    w.Png(c.name);

    w.Repaint();
    EXPECT_EQ(Differences(w.Composed(), back), 0) << "a repaint takes the overlay away";
    EXPECT_EQ(r.Disp(0), 1);
    EXPECT_EQ(Differences(w.Composed(), shown), 0) << "Disp(0) restores the same image";

    EXPECT_EQ(r.Erase(), 1);
    EXPECT_EQ(Differences(w.Composed(), back), 0) << "erase leaves the window as its back buffer";
    EXPECT_EQ(r.Erase(), 0);  // the view number is gone: nothing is drawn
    EXPECT_EQ(Differences(w.Composed(), back), 0);
    EXPECT_EQ(r.GetViewNo(), -1);
  }
}

TEST(RubberDisp, MovingTheCursorLeavesOnlyTheLastImage) {
  Window w;
  CRoRubber r;
  const DPoint s{20, 20};
  r.SetLine(w.fig.get(), &s, 3, 45, 0, 0, 0);
  const Image back = w.Back();
  for (int i = 0; i < 20; ++i) {
    DPoint p{60.0 + 5 * i, 40.0 + 5 * i};
    ASSERT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
  }
  // The last point snapped to 45 degrees.
  DtLine l{};
  ASSERT_EQ(r.GetDispData(&l), 1);
  EXPECT_NEAR(l.end.x - l.start.x, l.end.y - l.start.y, 1e-9);
  EXPECT_EQ(r.GetFixInfo(nullptr) & CRoRubber::FIX_ANGLE, CRoRubber::FIX_ANGLE);
  const Image one = w.Composed();
  r.Erase();
  EXPECT_EQ(Differences(w.Composed(), back), 0);
  r.Disp(0);  // erased: nothing to put back
  EXPECT_EQ(Differences(w.Composed(), back), 0);
  EXPECT_GT(Differences(one, back), 50);
}

TEST(RubberDisp, SnappedLengthDrawsABoldBaseLineAndAScale) {
  Window w;
  CRoRubber r;
  const DPoint s{20, 60};
  r.SetLine(w.fig.get(), &s, 0x8000, 0, 0, 0, 0);
  r.SetSchDist(25);  // rounding step 10
  const Image back = w.Back();
  DPoint p{153, 60};
  ASSERT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
  ExpectPoint(p, 150, 60, "snapped to the rounded length");
  double length = 0;
  const unsigned long info = r.GetCurInfo(&length, nullptr);
  EXPECT_EQ(info & (CRoRubber::FIX_LENGTH | CRoRubber::FIX_GRADUATE), CRoRubber::FIX_LENGTH | CRoRubber::FIX_GRADUATE);
  EXPECT_NEAR(length, 130, 1e-9);
  EXPECT_TRUE(r.GetColorCode() & CRoViewCtrl::COLOR_HILITE);
  const Image shown = w.Composed();
  w.Png("17_line_snapped_bold_scale");
  // Between two marks the base line is three pixels thick.
  int thick = 0;
  for (int y = 50; y <= 70; ++y) thick += w.At(shown, 105, y) != w.At(back, 105, y);
  EXPECT_EQ(thick, 3);
  // A mark every step: the one at 100 crosses the line.
  int mark = 0;
  for (int y = 40; y <= 80; ++y) mark += w.At(shown, 100, y) != w.At(back, 100, y);
  EXPECT_GT(mark, 10);
  w.Repaint();
  r.Disp(0);
  EXPECT_EQ(Differences(w.Composed(), shown), 0) << "bold line and scale come back alike";
  r.Erase();
  EXPECT_EQ(Differences(w.Composed(), back), 0);

  // Off the snap distance: thin line, scale still shown.
  r.SetSchDist(2.6);
  DPoint q{155, 60};
  r.Disp(w.fig.get(), 0, -1, &q);
  ExpectPoint(q, 155, 60, "not snapped");
  EXPECT_FALSE(r.GetColorCode() & CRoViewCtrl::COLOR_HILITE);
  EXPECT_EQ(r.GetFixInfo(nullptr) & (CRoRubber::FIX_LENGTH | CRoRubber::FIX_GRADUATE), CRoRubber::FIX_GRADUATE);
  thick = 0;
  const Image thin = w.Composed();
  for (int y = 50; y <= 70; ++y) thick += w.At(thin, 105, y) != w.At(back, 105, y);
  EXPECT_EQ(thick, 1);
  r.Erase();
  EXPECT_EQ(Differences(w.Composed(), back), 0);
}

// The rounded length snaps when the point lies within the search distance
// of the rounded point: measured from the constrained point for the
// horizontal, vertical, step and fixed-angle constraints, from the cursor for
// the semi-automatic steps. A cursor 2 above a horizontal line at 132 (step
// 10, search 2.6) snaps to 130 horizontally; under semi-automatic steps its
// angle snaps to 0 but the cursor lies 2.83 from the rounded point.
TEST(RubberDisp, LengthSnapMeasuresFromTheConstraintOrFromTheCursor) {
  const struct {
    int mode;
    double wantX;
    bool snapped;
  } cases[] = {{0x8001, 150, true}, {0x8006, 152, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Window w;
    CRoRubber r;
    const DPoint s{20, 60};
    r.SetLine(w.fig.get(), &s, c.mode, 45, 0, 0, 0);
    r.SetSchDist(2.6);
    DPoint p{152, 62};
    ASSERT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
    ExpectPoint(p, c.wantX, 60, "the point on the line");
    EXPECT_EQ((r.GetFixInfo(nullptr) & CRoRubber::FIX_LENGTH) != 0, c.snapped);
    EXPECT_TRUE(r.GetFixInfo(nullptr) & CRoRubber::FIX_ANGLE);
    r.Erase();
  }
}

// A drawing shown in two windows: the rubber band, its bold line and its
// graduated scale (flag 0x100) stay in the view they were shown in, also
// when erased. A rounded arc radius also shows its radius line (entry 3).
TEST(RubberDisp, AScaleKeepsTheRubberBandInItsOwnView) {
  struct Case {
    const char* name;
    std::function<void(RubberProbe&, CRoFig*)> setup;
    DPoint cursor;
    bool radiusLine;
  } cases[] = {
      {"snapped line",
       [](RubberProbe& r, CRoFig* f) {
         const DPoint s{20, 60};
         r.SetLine(f, &s, 0x8000, 0, 0, 0, 0);
       },
       {153, 60}, false},
      {"rounded radius",
       [](RubberProbe& r, CRoFig* f) {
         DtArc a{};
         a.center = {100, 80};
         a.radius = 20;
         a.start = 0;
         a.end = 90;
         r.SetArc(f, &a, 0x8000, 0, 0);
       },
       {100 + 47, 80}, true},
      {"rounded ellipse radius",
       [](RubberProbe& r, CRoFig* f) {
         const DtEllipse e{{100, 80}, 40, 20, 0, 0, 360, DTARC_FULL};
         r.SetEllipse(f, &e, 0x8000);
       },
       {100 + 53, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    HWND other = brask::CreateWindowSurface(kW, kH);
    const DRect area{0, 0, kW - 1, kH - 1};
    const RECT rc{0, 0, kW - 1, kH - 1};
    w.vc->Add(nullptr, 1);
    w.vc->GetView(1)->SetArea(&rc, &area, &area, 0);
    w.vc->SetWindow(1, other);
    auto composed = [&](HWND h) {
      const COLORREF* p = brask::ComposeWindow(h, nullptr, nullptr);
      return Image(p, p + kW * kH);
    };
    const Image back0 = w.Composed(), back1 = composed(other);
    RubberProbe r;
    c.setup(r, w.fig.get());
    r.SetSchDist(25);
    DPoint p = c.cursor;
    ASSERT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
    EXPECT_TRUE(r.GetFixInfo(nullptr) & CRoRubber::FIX_GRADUATE);
    if (c.radiusLine) ExpectLine(r.GetDispEntry(3), 100, 80, 150, 80, "radius line");
    EXPECT_GT(Differences(w.Composed(), back0), 20);
    EXPECT_EQ(Differences(composed(other), back1), 0) << "nothing in the other view";
    ASSERT_EQ(r.Erase(), 1);
    EXPECT_EQ(Differences(w.Composed(), back0), 0);
    EXPECT_EQ(Differences(composed(other), back1), 0) << "the erasure stays in its view";
    brask::DestroyWindowSurface(other);
  }
}

TEST(RubberDisp, PolylineWithoutVertexShowsNothing) {
  Window w;
  CRoRubber r;
  r.SetPolyline(w.fig.get(), nullptr, 1);
  const Image back = w.Back();
  DPoint p{50, 50};
  EXPECT_EQ(r.Disp(w.fig.get(), 0, -1, &p), 1);
  EXPECT_EQ(r.GetDispDataCount(), 0);
  DtElement e{};
  EXPECT_EQ(r.GetDispData(0, &e), 0);
  EXPECT_EQ(Differences(w.Composed(), back), 0);
  r.Erase();
  EXPECT_EQ(Differences(w.Composed(), back), 0);
}

TEST(RubberDisp, EllipseModes) {
  const DtEllipse base{{100, 80}, 40, 20, 0, 0, 360, DTARC_FULL};
  const struct {
    const char* what;
    int mode;
    DPoint cursor;
    int result;
    double r1, r2, rotation;
    DPoint centre;
  } cases[] = {
      {"first radius", 0, {160, 90}, 1, 60, 20, 0, {100, 80}},
      {"second radius", 1, {110, 130}, 1, 40, 50, 0, {100, 80}},
      {"rotation", 2, {100, 140}, 1, 40, 20, 90, {100, 80}},
      {"centre", 5, {120, 70}, 1, 40, 20, 0, {120, 70}},
      {"rotation and first radius", 6, {130, 110}, 1, std::hypot(30, 30), 20, 45, {100, 80}},
      {"second radius as ratio", 0x100 | 0, {150, 80}, 1, 50, 1000, 0, {100, 80}},
      {"radii equal", 0, {120, 80}, 0, 20, 20, 0, {100, 80}},
  };
  for (const auto& c : cases) {
    Window w;
    CRoRubber r;
    r.SetEllipse(w.fig.get(), &base, c.mode);
    DPoint p = c.cursor;
    const Image back = w.Back();
    EXPECT_EQ(r.Disp(w.fig.get(), 0, -1, &p), c.result) << c.what;
    DtEllipse e{};
    if (c.result) {
      ASSERT_EQ(r.GetDispData(&e), 1) << c.what;
      EXPECT_NEAR(e.radius1, c.r1, 1e-9) << c.what;
      EXPECT_NEAR(e.radius2, c.r2, 1e-9) << c.what;
      EXPECT_NEAR(e.rotation, c.rotation, 1e-9) << c.what;
      ExpectPoint(e.center, c.centre.x, c.centre.y, c.what);
    } else {
      EXPECT_EQ(r.GetDispData(&e), 0) << c.what;
      EXPECT_EQ(Differences(w.Composed(), back), 0) << c.what;
    }
    r.Erase();
    EXPECT_EQ(Differences(w.Composed(), back), 0) << c.what;
  }
}

TEST(RubberDisp, ArcDirectionFollowsTheCursorAcrossTheReferenceRay) {
  Window w;
  CRoRubber r;
  // Start angle follows the cursor; the end angle 0 is the reference ray.
  const DtArc a{{100, 80}, 30, 90, 0, 0};
  r.SetArc(w.fig.get(), &a, 0x1001, 0, 0);
  DtArc got{};
  auto flagAt = [&](double x, double y) {
    DPoint p{x, y};
    r.Disp(w.fig.get(), 0, -1, &p);
    EXPECT_EQ(r.GetDispData(&got), 1);
    return got.flags & DTARC_CW;
  };
  const int above = flagAt(100, 120);
  // Across the ray of the end angle (the positive x axis from the centre): the direction turns.
  const int below = flagAt(140, 70);
  EXPECT_NE(below, above);
  // Across the opposite ray: it stays.
  flagAt(60, 70);
  EXPECT_EQ(flagAt(60, 90), below);
  r.Erase();
}

// The edges of a wide arc are records of the rubber band's layer: shown on a
// shown layer, not on a hidden one, as the records of that layer are; a thin
// arc is shown either way.
TEST(RubberDisp, AWideArcIsDrawnOnlyWhereItsLayerIsShown) {
  for (const int shown : {1, 0}) {
    for (const double width : {10.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << "layer shown " << shown << ", width " << width);
      Window w;
      CRoLayerCtrl* layers = w.fig->GetLayerCtrl();
      if (layers->GetLayer(1) == nullptr) ASSERT_GE(layers->Add(CRoLayer(), 1), 0);
      layers->GetLayer(1)->SetCondition(shown ? 2 : 0);
      CRoRubber r;
      const DtArc a{{120, 40}, 20, 0, 180, 0};
      r.SetArc(w.fig.get(), &a, 0, width, 0x100);
      const Image back = w.Back();
      DPoint p{120, 90};
      ASSERT_EQ(r.Disp(w.fig.get(), 0, 1, &p), 1);
      if (shown || width == 0)
        EXPECT_GT(Differences(w.Composed(), back), 20);
      else
        EXPECT_EQ(Differences(w.Composed(), back), 0);
      r.Erase();
      EXPECT_EQ(Differences(w.Composed(), back), 0);
    }
  }
}

TEST(RubberDisp, NurbsSegments) {
  const struct {
    double step;
    int view;
    int segments;
  } cases[] = {{-20, 0, 20}, {-2000, 0, 1024}, {0, 7, 64}, {-2.5, 0, 4}};
  for (const auto& c : cases) {
    Window w;
    RubberProbe r;
    const DPoint a{20, 20}, b{80, 130};
    r.SetSpline(w.fig.get(), &a, &b, 0, c.step);
    r.SetSplineType(2);
    DPoint p{150, 40};
    r.Disp(w.fig.get(), c.view, -1, &p);
    EXPECT_EQ(r.m_nNurbsSegments, c.segments) << c.step;
    r.Erase();
  }
}

}  // namespace rubber_disp_test

namespace rubber_graduate_test {

// Records the marks and labels that reach the view.
class RecordingView : public CRoView {
 public:
  int DrawLine(double x1, double y1, double x2, double y2, int colour, int, int) override {
    lines.push_back({x1, y1, x2, y2, double(colour)});
    return 1;
  }
  int Draw(const VfParam* text, int) override {
    labels.push_back({text->text ? text->text : "", text->pt});
    return 1;
  }
  using CRoView::Draw;
  struct Label {
    std::string text;
    DPoint at;
  };
  std::vector<std::vector<double>> lines;
  std::vector<Label> labels;
};

struct Sheet {
  std::unique_ptr<CRoFig> fig;
  RecordingView* view = new RecordingView;
  Sheet() {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    fig->GetViewCtrl()->Add(view, 0);
    const RECT rc{0, 0, 199, 149};
    const DRect area{0, 0, 20, 15};
    view->SetArea(&rc, &area, &area, 0);
  }
};

TEST(RubberGraduate, MarksEveryStepLongerEveryFifthAndTenth) {
  Sheet s;
  CRoRubber r;
  const DtLine line{{0, 0}, {10, 0}};
  r.DispLineGraduate(s.fig.get(), 0, -1, 0x30001 | 0x20000, &line, 1, 0.2, -1, 0, 0);
  ASSERT_EQ(s.view->lines.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const std::vector<double>& m = s.view->lines[size_t(i)];
    const double x = i + 1, half = (i + 1) % 10 == 0 ? 0.3 : (i + 1) % 5 == 0 ? 0.2 : 0.1;
    EXPECT_NEAR(m[0], x, 1e-9);
    EXPECT_NEAR(m[2], x, 1e-9);
    EXPECT_NEAR(std::fabs(m[1] - m[3]), 2 * half, 1e-9) << "mark " << x;
    EXPECT_NEAR(m[1] + m[3], 0, 1e-9) << "centred on the line";
  }
  ASSERT_EQ(s.view->labels.size(), 2u);
  EXPECT_EQ(s.view->labels[0].text, "5");
  EXPECT_EQ(s.view->labels[1].text, "10");

  // With the base line and the extension to the view's edge (x = 20).
  s.view->lines.clear();
  s.view->labels.clear();
  r.DispLineGraduate(s.fig.get(), 0, -1, 0x30001 | 0x20000, &line, 1, 0.2, -1, 1, 1);
  ASSERT_EQ(s.view->lines.size(), 1u + 20u + 1u);  // base line, marks 1 to 20, extension
  EXPECT_NEAR(s.view->lines.front()[2], 10, 1e-9);
  EXPECT_NEAR(s.view->lines.back()[0], 10, 1e-9);
  EXPECT_NEAR(s.view->lines.back()[2], 20, 0.05);
  ASSERT_EQ(s.view->labels.size(), 4u);
  EXPECT_EQ(s.view->labels[3].text, "20");

  // Shorter than a step: no marks, only the base line.
  s.view->lines.clear();
  const DtLine shortLine{{0, 0}, {0.5, 0}};
  r.DispLineGraduate(s.fig.get(), 0, -1, 0x30001, &shortLine, 1, 0.2, -1, 1, 0);
  EXPECT_EQ(s.view->lines.size(), 1u);
  // A step far below the visible length: no ruler at all.
  s.view->lines.clear();
  r.DispLineGraduate(s.fig.get(), 0, -1, 0x30001, &line, 0.001, 0.2, -1, 1, 0);
  EXPECT_TRUE(s.view->lines.empty());
  // No such view: nothing.
  r.DispLineGraduate(s.fig.get(), 3, -1, 0x30001, &line, 1, 0.2, -1, 1, 0);
  EXPECT_TRUE(s.view->lines.empty());
}

TEST(RubberGraduate, LabelsCarryTheDecimalsOfFiveSteps) {
  const struct {
    double step;
    const char* first;
    const char* second;
  } cases[] = {
      {1, "5", "10"},           {0.5, "2.5", "5.0"},      {0.2, "1.0", "2.0"},  {0.1, "0.5", "1.0"},
      {0.05, "0.25", "0.50"},   {0.02, "0.10", "0.20"},   {0.01, "0.05", "0.10"}, {0.002, "0.010", "0.020"}};
  for (const auto& c : cases) {
    Sheet s;
    CRoRubber r;
    const DtLine line{{0, 0}, {12 * c.step, 0}};
    r.DispLineGraduate(s.fig.get(), 0, -1, 0x30001, &line, c.step, 0.2, 1, 0, 0);
    ASSERT_EQ(s.view->labels.size(), 2u) << c.step;
    EXPECT_EQ(s.view->labels[0].text, c.first) << c.step;
    EXPECT_EQ(s.view->labels[1].text, c.second) << c.step;
  }
}

}  // namespace rubber_graduate_test
