// Tests kernel/search/RoSchArea.cpp, RoSchAreaCorner.cpp and RoSchAreaWalk.cpp.
// The area around a click on small drawings with known boundaries (T, X and L
// junctions, nested rectangles, circles and ellipses touching or crossing,
// a self-crossing polyline, dead ends), the corner
// analysis and its comparisons, the target copy, and the search in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoopDtb.h"
#include "RoomGrid.h"
#include "dtb_test_util.h"

namespace area_search_test {

// A drawing over (-100, -100)-(100, 100) with an area search attached.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch sch;
  CRoSchLoopDtb loop;
  CRoSchArea area;
  Drawing() {
    const DRect a{-100, -100, 100, 100};
    fig.GetFigInt()->SetArea(&a, 1);
    sch.SetFig(&fig);
    loop.SetFig(&fig);
    area.SetSchLoopDtb(&loop);
    area.SetSch(&sch);
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &l, &at));
  }
  DWORD Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
    const DtArc c{{cx, cy}, r, s, e, flags};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &c, &at));
  }
  DWORD Circle(double cx, double cy, double r) { return Arc(cx, cy, r, 0, 360, DTARC_FULL); }
  DWORD Ellipse(double cx, double cy, double r1, double r2, double rot) {
    const DtEllipse e{{cx, cy}, r1, r2, rot, 0, 360, DTARC_FULL};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &e, &at));
  }
  DWORD Poly(const std::vector<DPoint>& pts, bool closed) {
    const DtPolyLine p{static_cast<int32_t>(pts.size()), const_cast<DPoint*>(pts.data()),
                       static_cast<uint16_t>(closed ? DTPOLY_CLOSED : 0)};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &p, &at));
  }
  void Rect(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
  // The area search from p on every target of the drawing.
  int Search(double x, double y, int mode = 0) {
    area.SetTarget(&fig, 0);
    area.CopyTarget(&fig, -1, -1, nullptr, nullptr, 1);
    const DPoint p{x, y};
    return area.AreaSch(-1, &p, mode);
  }
  struct Shape {
    int dir = 0;
    double length = 0, area = 0;
    DRect rect{};
    unsigned long flags = 0;
  };
  Shape Found() {
    Shape s;
    loop.Analyze(&s.dir, &s.flags, &s.rect, &s.length, &s.area);
    return s;
  }
};

// One drawing, one click and the boundary it must give.
struct AreaCase {
  const char* name;
  void (*build)(Drawing&);
  DPoint click;
  double length, area;
  DRect rect;
};

const double kPi = M_PI;
// Two circles of radius 5, centres 6 apart: the lens between them.
const double kLensHalf = std::acos(0.6);
const double kLensArea = 2 * 25 * kLensHalf - 3 * 8;
// Ramanujan's perimeter of the 8 by 4 ellipse.
const double kEllipseLength = kPi * (3 * 12 - std::sqrt(28.0 * 20.0));
const double kRoot2 = std::sqrt(2.0);
// Four quarter pieces of the 8 x 4 ellipse between the crossings at 45 degrees
// (parameters atan 2 to 180 - atan 2), integrated numerically.
const double kCrossingEllipsesLength = 28.891255798871867;

const AreaCase kCases[] = {
    {"square", [](Drawing& d) { d.Rect(0, 0, 10, 10); }, {5, 5}, 40, 100, {0, 0, 10, 10}},
    {"T junction, left room",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
     },
     {2, 5},
     30,
     50,
     {0, 0, 5, 10}},
    {"T junction, right room",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
     },
     {7, 5},
     30,
     50,
     {5, 0, 10, 10}},
    {"X junction",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
       d.Line(0, 5, 10, 5);
     },
     {2, 2},
     20,
     25,
     {0, 0, 5, 5}},
    {"L junctions with overhangs",
     [](Drawing& d) {
       d.Line(-2, 0, 12, 0);
       d.Line(10, -2, 10, 12);
       d.Line(12, 10, -2, 10);
       d.Line(0, 12, 0, -2);
     },
     {5, 5},
     40,
     100,
     {0, 0, 10, 10}},
    {"dead end inside",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 6);
     },
     {2, 8},
     40,
     100,
     {0, 0, 10, 10}},
    {"between nested rectangles",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Rect(5, 5, 15, 15);
     },
     {2, 10},
     80,
     400,
     {0, 0, 20, 20}},
    {"inside the island",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Rect(5, 5, 15, 15);
     },
     {10, 10},
     40,
     100,
     {5, 5, 15, 15}},
    {"circle", [](Drawing& d) { d.Circle(0, 0, 5); }, {0, 1}, 10 * kPi, 25 * kPi, {-5, -5, 5, 5}},
    {"lens of two crossing circles",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Circle(6, 0, 5);
     },
     {3, 0.5},
     20 * kLensHalf,
     kLensArea,
     {1, -4, 5, 4}},
    {"touching circles",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Circle(10, 0, 5);
     },
     {0, 1},
     10 * kPi,
     25 * kPi,
     {-5, -5, 5, 5}},
    {"half disc under a line",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Line(-10, 0, 10, 0);
     },
     {0, 2},
     5 * kPi + 10,
     12.5 * kPi,
     {-5, 0, 5, 5}},
    {"arc closed by a line",
     [](Drawing& d) {
       d.Arc(0, 0, 5, -90, 90);
       d.Line(0, 5, 0, -5);
     },
     {2, 0.5},
     5 * kPi + 10,
     12.5 * kPi,
     {0, -5, 5, 5}},
    {"ellipse", [](Drawing& d) { d.Ellipse(0, 0, 8, 4, 0); }, {0, 1}, kEllipseLength, 32 * kPi, {-8, -4, 8, 4}},
    {"touching ellipses",
     [](Drawing& d) {
       d.Ellipse(0, 0, 8, 4, 0);
       d.Ellipse(16, 0, 8, 4, 0);
     },
     {0, 1},
     kEllipseLength,
     32 * kPi,
     {-8, -4, 8, 4}},
    {"crossing ellipses",
     [](Drawing& d) {
       d.Ellipse(0, 0, 8, 4, 0);
       d.Ellipse(0, 0, 4, 8, 0);
     },
     {0, 0.5},
     kCrossingEllipsesLength,
     128 * std::atan(0.5),
     {-4, -4, 4, 4}},
    {"circle touching an ellipse from inside",
     [](Drawing& d) {
       d.Ellipse(0, 0, 8, 4, 0);
       d.Circle(6.5, 0, 1.5);
     },
     {6.5, 0.5},
     3 * kPi,
     2.25 * kPi,
     {5, -1.5, 8, 1.5}},
    // A square cut into quarters by two lines that run on beyond it, with a
    // closed curve round the crossing: the ray from the click meets the
    // curve on its left half, where the walk leaves it upwards, clockwise.
    {"quarter beside a circle on crossing lines",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Line(-5, 10, 25, 10);
       d.Line(10, -5, 10, 25);
       d.Circle(10, 10, 4);
     },
     {3, 8},
     32 + 2 * kPi,
     100 - 4 * kPi,
     {0, 0, 10, 10}},
    {"half disc with a second arc over part of its rim",
     [](Drawing& d) {
       d.Arc(0, 0, 5, 0, 180);
       d.Line(-5, 0, 5, 0);
       d.Arc(0, 0, 5, 45, 180);
     },
     {0, 1},
     10 + 5 * kPi,
     12.5 * kPi,
     {-5, 0, 5, 5}},
    {"quarter beside an ellipse on crossing lines",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Line(-5, 10, 25, 10);
       d.Line(10, -5, 10, 25);
       d.Ellipse(10, 10, 4, 2, 0);
     },
     {3, 9},
     34 + (18 - std::sqrt(140.0)) * kPi / 4,
     100 - 2 * kPi,
     {0, 0, 10, 10}},
    {"self-crossing polyline",
     [](Drawing& d) {
       d.Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
     },
     {2, 5},
     10 + 10 * kRoot2,
     25,
     {0, 0, 5, 10}},
    {"closed polyline",
     [](Drawing& d) {
       d.Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
     },
     {5, 5},
     40,
     100,
     {0, 0, 10, 10}},
    {"open polylines touching at vertices",
     [](Drawing& d) {
       d.Poly({{0, 0}, {10, 0}, {10, 10}}, false);
       d.Poly({{10, 10}, {0, 10}, {0, 0}}, false);
     },
     {5, 5},
     40,
     100,
     {0, 0, 10, 10}},
};

class AreaCases : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaCases, BoundaryAroundTheClick) {
  const AreaCase& c = GetParam();
  Drawing d;
  c.build(d);
  ASSERT_EQ(d.Search(c.click.x, c.click.y), 2) << c.name;
  const auto s = d.Found();
  EXPECT_EQ(s.dir, -1) << c.name;  // counter-clockwise
  EXPECT_NEAR(s.length, c.length, 1e-3 * c.length) << c.name;
  EXPECT_NEAR(std::fabs(s.area), c.area, 1e-3 * c.area) << c.name;
  EXPECT_NEAR(s.rect.minX, c.rect.minX, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.minY, c.rect.minY, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.maxX, c.rect.maxX, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.maxY, c.rect.maxY, 1e-6) << c.name;
  const DPoint p = c.click;
  EXPECT_EQ(d.loop.IsInSide(&p), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AreaCases, ::testing::ValuesIn(kCases));

TEST(AreaSearchTest, MissesGiveNoArea) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  EXPECT_EQ(d.Search(15, 5), -5);         // nothing to the right
  EXPECT_EQ(d.Search(-5, 5), -5);         // the only boundary does not hold the click
  EXPECT_EQ(d.loop.GetRecordCount(), 0);  // the loop store is reset
  EXPECT_EQ(d.Search(-5, 5, 2), 2);       // mode 2 takes the first boundary that closes
  EXPECT_NEAR(d.Found().length, 40, 1e-9);
}

TEST(AreaSearchTest, FoundPiecesNameTheDrawingElementsAndStateIsRestored) {
  Drawing d;
  std::vector<DWORD> sides;
  sides.push_back(d.Line(0, 0, 10, 0));
  sides.push_back(d.Line(10, 0, 10, 10));
  sides.push_back(d.Line(10, 10, 0, 10));
  sides.push_back(d.Line(0, 10, 0, 0));
  d.loop.SetCondition(0x100);
  ASSERT_EQ(d.Search(5, 5), 2);
  // The right side, cut at the ray, is joined again into one piece.
  std::vector<DWORD> named;
  for (int i = 1; i <= d.loop.GetRecordCount(); ++i) {
    CRoDtbRecord piece;
    DWORD local = 0;
    int dtb = -1, address = 0, mark = 0;
    const int r = d.loop.Read(i, &piece, &local, &dtb, &address, &mark);
    if (r < 0 || (r & 1) != 0) continue;
    EXPECT_EQ(dtb, d.no);
    named.push_back(static_cast<DWORD>(address));
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, sides);
  EXPECT_EQ(d.loop.GetCondition(), 0x100u);
  EXPECT_EQ(d.area.GetSchDtb()->GetCondition(), 0x307u);
}

TEST(AreaSearchTest, ModeOneRestartsFromTheMiddleOfADownwardFirstLine) {
  Drawing d;
  // The right side runs downwards and is crossed near its bottom.
  d.Line(0, 0, 10, 0);
  d.Line(10, 10, 10, 0);
  d.Line(10, 10, 0, 10);
  d.Line(0, 10, 0, 0);
  ASSERT_EQ(d.Search(5, 1, 1), 2);
  EXPECT_NEAR(d.Found().length, 40, 1e-9);
}

int g_escape = 0;
int EscapeReader(int key) { return key == 0x1B ? g_escape : 0; }

TEST(AreaSearchTest, EscapeStopsTheWalkAndLeavesTheDrawing) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  d.Line(5, 0, 5, 10);
  const auto before = dtb_test::StoreCells(d.set, d.no);
  d.area.SetTarget(&d.fig, 0);
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 1);
  const int copied = d.area.GetSchDtb()->GetCount();
  CRoDtbCtrl::SetKeyDownFunc(EscapeReader);
  g_escape = 1;
  const DPoint p{2, 5};
  const int r = d.area.AreaSch(-1, &p, 0);
  g_escape = 0;
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(d.loop.GetRecordCount(), 0);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), copied);
  EXPECT_EQ(dtb_test::StoreCells(d.set, d.no), before);
}

TEST(AreaSearchTest, EscapeDuringTheCopyEmptiesTheSearchStore) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  d.area.SetTarget(&d.fig, 0);
  CRoDtbCtrl::SetKeyDownFunc(EscapeReader);
  g_escape = 1;
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 1);
  g_escape = 0;
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Target copy

TEST(AreaTargetTest, PolylinesAreCopiedSegmentBySegmentWithTheirLink) {
  Drawing d;
  const DWORD open = d.Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  const DWORD closed = d.Poly({{20, 0}, {30, 0}, {30, 10}}, true);
  d.area.SetTarget(&d.fig, 0);
  MaxRectInfo info{};
  d.area.CopyTarget(&d.fig, -1, -1, &info, nullptr, 0);
  CRoWorkDtb* store = d.area.GetSchDtb();
  ASSERT_EQ(store->GetCount(), 3 + 3);
  for (int i = 1; i <= 6; ++i) {
    CRoDtbRecord rec;
    DWORD local = 0;
    int dtb = -1, address = 0, mark = 0;
    ASSERT_GE(store->Read(i, &rec, &local, &dtb, &address, &mark), 0);
    EXPECT_TRUE(rec.IsLineType());
    EXPECT_EQ(dtb, d.no);
    EXPECT_EQ(static_cast<DWORD>(address), i <= 3 ? open : closed);
  }
  EXPECT_EQ(info.maxRect.minX, 0);
  EXPECT_EQ(info.maxRect.maxX, 30);
  EXPECT_EQ(info.leftRecNo, 3);   // the open polyline's last segment
  EXPECT_EQ(info.rightRecNo, 6);  // the closed polyline's last segment
}

TEST(AreaTargetTest, ExtentKeepsTheFirstRecordOnEqualSides) {
  MaxRectInfo info{};
  CRoSchArea::EmptyMaxRectInfo(&info);
  const DRect a{0, 0, 5, 5}, b{0, -1, 5, 5}, c{-1, 0, 6, 7};
  CRoSchArea::CopySchDtbMaxRectInfo(&info, &a, 1);
  CRoSchArea::CopySchDtbMaxRectInfo(&info, &b, 2);
  EXPECT_EQ(info.leftRecNo, 1);
  EXPECT_EQ(info.bottomRecNo, 2);
  EXPECT_EQ(info.rightRecNo, 1);
  CRoSchArea::CopySchDtbMaxRectInfo(&info, &c, 3);
  EXPECT_EQ(info.leftRecNo, 3);
  EXPECT_EQ(info.topRecNo, 3);
  EXPECT_EQ(info.bottomRecNo, 2);
}

TEST(AreaTargetTest, StoreNumbersOutsideTheDrawingAreRefused) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  d.area.SetTarget(&d.fig, 0);
  d.area.CopyTarget(&d.fig, 999, -1, nullptr, nullptr, 0);
  d.area.CopyTarget(&d.fig, 1 << 20, -1, nullptr, nullptr, 1);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 0);
  d.area.CopyTarget(&d.fig, d.no, -1, nullptr, nullptr, 0);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 4);
}

// A record on a layer number the drawing does not have is no target; the
// layer table is never read past its end.
TEST(AreaTargetTest, ARecordOnALayerBeyondTheTableIsNoTarget) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  const DtLine l{{0, 5}, {10, 5}};
  const LinAttr at{1, 0, 0, 0, 0, 0};
  const int highest = d.fig.GetLayerCtrl()->GetMaxNo();
  for (int layer : {highest + 1, highest + 4000}) ASSERT_GE(d.set->Write(d.no, layer, &l, &at), 1) << layer;
  d.area.SetTarget(&d.fig, 0);
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 0);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 4);
}

// A search layer the table does not hold takes the scale (1, 1) instead of
// raising an exception through the command that copies the targets.
TEST(AreaTargetTest, ASearchLayerBeyondTheTableTakesScaleOne) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  const int highest = d.fig.GetLayerCtrl()->GetMaxNo();
  for (int layer : {highest + 1, highest + 4000}) {
    SCOPED_TRACE(layer);
    d.area.SetTarget(&d.fig, 0);
    EXPECT_NO_THROW(d.area.CopyTarget(&d.fig, -1, layer, nullptr, nullptr, 0));
    EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 4);
  }
}

// A temporary store's records, linked slots and local copies alike, are
// copied with the links of the drawing elements they stand for; each segment
// of a polyline there widens the extent by its own box.
TEST(AreaTargetTest, ATemporaryStoreIsCopiedWithTheLinksOfItsDrawingElements) {
  Drawing d;
  const DWORD line = d.Line(0, 0, 10, 0);
  const DWORD poly = d.Poly({{0, 5}, {10, 5}, {10, 9}}, false);
  CRoWorkDtb temp;
  const int tno = temp.Open(&d.fig, 4, 0x10002, 0x200);
  ASSERT_GE(tno, 0);
  ASSERT_GE(temp.Write(d.no, static_cast<int>(line), 0), 1);
  CRoDtbRecord local;
  ASSERT_GE(d.set->Read(d.no, poly, &local), 0);
  ASSERT_GE(temp.Write(local, d.no, static_cast<int>(poly), 0), 1);
  d.area.SetTarget(&d.fig, 0);
  MaxRectInfo info{};
  d.area.CopyTarget(&d.fig, tno, -1, &info, nullptr, 0);
  CRoWorkDtb* store = d.area.GetSchDtb();
  ASSERT_EQ(store->GetCount(), 1 + 2);
  const DWORD expected[] = {line, poly, poly};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    CRoDtbRecord rec;
    DWORD own = 0;
    int dtb = -1, address = 0, mark = 0;
    ASSERT_GE(store->Read(i, &rec, &own, &dtb, &address, &mark), 0);
    EXPECT_TRUE(rec.IsLineType());
    EXPECT_EQ(dtb, d.no);
    EXPECT_EQ(static_cast<DWORD>(address), expected[i - 1]);
  }
  EXPECT_EQ(info.maxRect.maxY, 9);
  EXPECT_EQ(info.topRecNo, 3);     // the polyline's second segment
  EXPECT_EQ(info.bottomRecNo, 1);  // the line
  EXPECT_EQ(info.leftRecNo, 1);
  EXPECT_EQ(info.rightRecNo, 1);
  temp.Close();
}

TEST(AreaTargetTest, DeepWalksCopyGroupMembersOnce) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::", 0, &node);
  d.Line(0, 0, 10, 0);
  d.Line(10, 0, 10, 10);
  d.set->NodeEnd(d.no, -1);
  d.Line(20, 0, 30, 0);
  CRoElemMask all;
  all.SetBitAllOn(1);
  for (int deep : {0, 1}) {
    d.area.SetTarget(&d.fig, 0);
    d.area.CopyTarget(&d.fig, -1, -1, nullptr, &all, deep);
    EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 3) << deep;
  }
}

TEST(AreaTargetTest, ACallerMaskReplacesTheDisplayMask) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::", 0, &node);
  d.Line(0, 0, 10, 0);
  d.set->NodeEnd(d.no, -1);
  d.Line(20, 0, 30, 0);
  d.fig.GetFigInt()->GetElemMask()->SetNodeGrpOFF(0);
  d.area.SetTarget(&d.fig, 0);
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 0);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 1);  // the display mask leaves the group out
  CRoElemMask all;
  all.SetBitAllOn(1);
  d.area.SetTarget(&d.fig, 0);
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, &all, 0);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 2);
}

TEST(AreaTargetTest, AWindowCopiesWhatReachesItAndAddsEachRecordOnce) {
  Drawing d;
  for (int i = 0; i < 10; ++i) d.Rect(i * 10, 0, i * 10 + 8, 8);
  d.area.SetTarget(&d.fig, 0);
  const DRect small{1, 1, 7, 7};
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 1, &small);
  const int first = d.area.GetSchDtb()->GetCount();
  EXPECT_GE(first, 4);
  EXPECT_LT(first, 40);
  const DRect wider{1, 1, 27, 7};
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 1, &wider);
  EXPECT_GE(d.area.GetSchDtb()->GetCount(), 12);
  EXPECT_LT(d.area.GetSchDtb()->GetCount(), 40);
  d.area.CopyTarget(&d.fig, -1, -1, nullptr, nullptr, 1);
  EXPECT_EQ(d.area.GetSchDtb()->GetCount(), 40);
}

TEST(AreaTargetTest, ACopySharesTheSearchStoreWithOneOwner) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  auto copy = std::make_unique<CRoSchArea>(d.area);
  EXPECT_EQ(copy->GetSchDtb(), d.area.GetSchDtb());
  copy.reset();  // the original keeps its store
  EXPECT_EQ(d.Search(5, 5), 2);
  CRoSchArea assigned;
  assigned = d.area;
  EXPECT_EQ(assigned.GetSchDtb(), d.area.GetSchDtb());
}

// ---------------------------------------------------------------------------
// The search in a growing window

TEST(AreaWindowTest, GivesTheBoundaryOfAFullCopy) {
  Drawing d;
  int cols = 0, rows = 0;
  ASSERT_TRUE(brask_testing::FillRoomGrid(d.fig, 1200, 0, &cols, &rows));
  // A long wall across the grid and a circle over several rooms.
  d.Line(-5, 33, cols * 10 + 5, 33);
  d.Circle(55, 55, 12);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> x(-3, cols * 10 + 3), y(-3, rows * 10 + 3);
  int found = 0;
  for (int k = 0; k < 40; ++k) {
    const DPoint p{x(rng), y(rng)};
    const int full = d.Search(p.x, p.y);
    const auto a = d.Found();
    const int windowed = d.area.AreaSchAround(&d.fig, -1, -1, nullptr, 1, &p, 0);
    const auto b = d.Found();
    ASSERT_EQ(windowed, full) << p.x << " " << p.y;
    if (full != 2) continue;
    ++found;
    EXPECT_NEAR(a.length, b.length, 1e-9) << p.x << " " << p.y;
    EXPECT_NEAR(a.area, b.area, 1e-9) << p.x << " " << p.y;
    EXPECT_NEAR(a.rect.minX, b.rect.minX, 1e-9);
    EXPECT_NEAR(a.rect.maxY, b.rect.maxY, 1e-9);
  }
  EXPECT_GT(found, 20);
}

TEST(AreaWindowTest, AClickInARoomFindsTheRoom) {
  Drawing d;
  ASSERT_TRUE(brask_testing::FillRoomGrid(d.fig, 3000));
  const DPoint p{72, 47};
  ASSERT_EQ(d.area.AreaSchAround(&d.fig, -1, -1, nullptr, 1, &p, 0), 2);
  const auto s = d.Found();
  EXPECT_NEAR(s.length, 40, 1e-9);
  EXPECT_NEAR(std::fabs(s.area), 100, 1e-9);
  EXPECT_NEAR(s.rect.minX, 70, 1e-9);
  EXPECT_NEAR(s.rect.minY, 40, 1e-9);
  // Only the records near the click were copied.
  EXPECT_LT(d.area.GetSchDtb()->GetCount(), 300);
}

// ---------------------------------------------------------------------------
// Random segment soups

namespace {

// Whether the two segments cross at a point inside both (not at an end of either).
bool CrossInside(const DtLine& a, const DtLine& b) {
  const double ax = a.end.x - a.start.x, ay = a.end.y - a.start.y;
  const double bx = b.end.x - b.start.x, by = b.end.y - b.start.y;
  const double den = ax * by - ay * bx;
  if (std::fabs(den) < 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by)) return false;  // parallel
  const double t = ((b.start.x - a.start.x) * by - (b.start.y - a.start.y) * bx) / den;
  const double u = ((b.start.x - a.start.x) * ay - (b.start.y - a.start.y) * ax) / den;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  return t * la > 1e-6 && (1 - t) * la > 1e-6 && u * lb > 1e-6 && (1 - u) * lb > 1e-6;
}

}  // namespace

TEST(AreaPropertyTest, AreasOfLineArrangementsAreClosedHoldTheClickAndCrossNothing) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0, 100), angle(0, 180);
  int found = 0;
  for (int soup = 0; soup < 12; ++soup) {
    Drawing d;
    const DRect wide{-500, -500, 500, 500};
    d.fig.GetFigInt()->SetArea(&wide, 1);
    std::vector<DtLine> lines;
    auto add = [&](double x1, double y1, double x2, double y2) {
      d.Line(x1, y1, x2, y2);
      lines.push_back(DtLine{{x1, y1}, {x2, y2}});
    };
    // A frame with overhangs, and lines across it through random points.
    add(-10, 0, 110, 0);
    add(100, -10, 100, 110);
    add(110, 100, -10, 100);
    add(0, 110, 0, -10);
    for (int i = 0; i < 8; ++i) {
      const DPoint c{u(rng), u(rng)};
      const double a = angle(rng);
      add(c.x - 160 * cosd(a), c.y - 160 * sind(a), c.x + 160 * cosd(a), c.y + 160 * sind(a));
    }
    for (int k = 0; k < 8; ++k) {
      const DPoint p{u(rng), u(rng)};
      const int r = d.Search(p.x, p.y);
      if (r != 2) {
        ADD_FAILURE() << "no area around " << p.x << " " << p.y << " in soup " << soup << ": " << r;
        continue;
      }
      ++found;
      const auto s = d.Found();
      EXPECT_NE(s.flags & 0x40000, 0u) << soup << " " << k;  // closed
      EXPECT_EQ(d.loop.IsInSide(&p), 1) << soup << " " << k;
      for (int i = 1; i <= d.loop.GetRecordCount(); ++i) {
        CRoDtbRecord piece;
        const int r = d.loop.Read(i, &piece, nullptr, nullptr, nullptr, nullptr);
        if (r < 0 || (r & 1) != 0) continue;
        DtLine l{};
        ASSERT_TRUE(piece.GetDtLine(&l));
        for (const DtLine& other : lines)
          EXPECT_FALSE(CrossInside(l, other))
              << soup << " " << k << " piece " << i << " (" << l.start.x << " " << l.start.y << ")-(" << l.end.x << " "
              << l.end.y << ") other (" << other.start.x << " " << other.start.y << ")-(" << other.end.x << " "
              << other.end.y << ") click " << p.x << " " << p.y << " n " << d.loop.GetRecordCount();
      }
    }
  }
  EXPECT_GT(found, 80);
}

TEST(AreaPropertyTest, AreasInShortSegmentSoupsAreClosedAndHoldTheClick) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> u(0, 100), len(30, 90), angle(0, 360);
  int found = 0;
  for (int soup = 0; soup < 10; ++soup) {
    Drawing d;
    for (int i = 0; i < 60; ++i) {
      const DPoint c{u(rng), u(rng)};
      const double a = angle(rng), l = len(rng);
      d.Line(c.x, c.y, c.x + l * cosd(a), c.y + l * sind(a));
    }
    for (int k = 0; k < 10; ++k) {
      const DPoint p{u(rng), u(rng)};
      if (d.Search(p.x, p.y) != 2) continue;
      ++found;
      const auto s = d.Found();
      EXPECT_NE(s.flags & 0x40000, 0u) << soup << " " << k;
      EXPECT_EQ(d.loop.IsInSide(&p), 1) << soup << " " << k;
      EXPECT_GT(std::fabs(s.area), 0) << soup << " " << k;
    }
  }
  EXPECT_GT(found, 10);
}

// ---------------------------------------------------------------------------
// Corners

CRoDtbRecord LineRec(double x1, double y1, double x2, double y2) { return dtb_test::LineRecord(x1, y1, x2, y2); }
CRoDtbRecord ArcRec(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
  CRoDtbRecord rec;
  const DtArc a{{cx, cy}, r, s, e, flags};
  rec.SetDtArc(&a);
  return rec;
}
CRoDtbRecord EllipseRec(double cx, double cy, double r1, double r2, double s, double e, uint16_t flags = 0) {
  CRoDtbRecord rec;
  const DtEllipse el{{cx, cy}, r1, r2, 0, s, e, flags};
  rec.SetDtEllipse(&el);
  return rec;
}

struct CornerCase {
  const char* name;
  CRoDtbRecord (*cur)();
  CRoDtbRecord (*cand)();
  int result;
  DPoint junction;
  double pos, angle, radius;
  int side;
};

const CornerCase kCorners[] = {
    {"line crossing the middle turns left",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(5, -5, 5, 5); },
     1,
     {5, 0},
     5,
     90,
     0,
     -1},
    {"line leaving the end to the right",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(10, 0, 10, -5); },
     1,
     {10, 0},
     10,
     -90,
     0,
     1},
    {"line ending in the middle only turns right: ranked behind the end",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(4, -5, 4, 0); },
     1,
     {4, 0},
     16,
     -90,
     0,
     1},
    {"line from the current start gives no corner",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(0, 0, 0, 5); },
     0,
     {0, 0},
     0,
     0,
     0,
     0},
    {"collinear line inside the current one",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(2, 0, 8, 0); },
     0,
     {0, 0},
     0,
     0,
     0,
     0},
    {"collinear line going on past the end",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return LineRec(5, 0, 15, 0); },
     1,
     {10, 0},
     10,
     0,
     0,
     0},
    {"circle touching the end turns clockwise for the keep-left walk",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return ArcRec(10, 5, 5, 0, 360, DTARC_FULL); },
     1,
     {10, 0},
     10,
     180,
     -5,
     -1},
    {"line touching a counter-clockwise arc turns right",
     [] { return ArcRec(0, 0, 5, 0, 90); },
     [] { return LineRec(0, 5, -5, 5); },
     1,
     {0, 5},
     2.5 * M_PI,
     0,
     0,
     1},
    {"line touching a clockwise arc turns left",
     [] { return ArcRec(0, 0, 5, 90, 0, DTARC_CW); },
     [] { return LineRec(M_SQRT1_2 * 2, M_SQRT1_2 * 8, M_SQRT1_2 * 8, M_SQRT1_2 * 2); },
     1,
     {M_SQRT1_2 * 5, M_SQRT1_2 * 5},
     1.25 * M_PI,
     180,
     0,
     -1},
    {"circle crossed twice: the nearer crossing turns left and wins",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return ArcRec(5, 0, 3, 0, 360, DTARC_FULL); },
     1,
     {2, 0},
     2,
     90,
     -3,
     -1},
    {"arc turning right at both crossings: the one nearer the end is ranked first",
     [] { return LineRec(0, 0, 10, 0); },
     [] { return ArcRec(5, 0, 3, 180, 360); },
     1,
     {8, 0},
     12,
     -90,
     -3,
     1},
    {"smaller circle touching a counter-clockwise arc from inside turns left",
     [] { return ArcRec(0, 0, 10, 0, 90); },
     [] { return ArcRec(M_SQRT1_2 * 5, M_SQRT1_2 * 5, 5, 0, 360, DTARC_FULL); },
     1,
     {M_SQRT1_2 * 10, M_SQRT1_2 * 10},
     2.5 * M_PI,
     180,
     -5,
     -1},
    {"larger circle touching a counter-clockwise arc from inside turns right",
     [] { return ArcRec(0, 0, 10, 0, 90); },
     [] { return ArcRec(-M_SQRT1_2 * 10, -M_SQRT1_2 * 10, 20, 0, 360, DTARC_FULL); },
     1,
     {M_SQRT1_2 * 10, M_SQRT1_2 * 10},
     7.5 * M_PI,
     -180,
     -20,
     1},
    {"larger arc going on along a counter-clockwise arc turns right",
     [] { return ArcRec(0, 0, 10, 0, 90); },
     [] { return ArcRec(-M_SQRT1_2 * 10, -M_SQRT1_2 * 10, 20, 45, 60); },
     1,
     {M_SQRT1_2 * 10, M_SQRT1_2 * 10},
     7.5 * M_PI,
     0,
     20,
     1},
    {"smaller arc going on along a counter-clockwise arc turns left",
     [] { return ArcRec(0, 0, 10, 0, 90); },
     [] { return ArcRec(M_SQRT1_2 * 5, M_SQRT1_2 * 5, 5, 45, 60); },
     1,
     {M_SQRT1_2 * 10, M_SQRT1_2 * 10},
     2.5 * M_PI,
     0,
     5,
     -1},
    {"arc on the same circle going on past the current end",
     [] { return ArcRec(0, 0, 5, 0, 90); },
     [] { return ArcRec(0, 0, 5, 60, 150); },
     1,
     {0, 5},
     2.5 * M_PI,
     0,
     -5,
     0},
    {"arc on the same circle inside the current one",
     [] { return ArcRec(0, 0, 5, 0, 90); },
     [] { return ArcRec(0, 0, 5, 30, 60); },
     0,
     {0, 0},
     0,
     0,
     0,
     0},
    {"whole circle left into its inside at its own start: the whole circumference",
     [] { return ArcRec(0, 0, 5, 0, 360, DTARC_FULL); },
     [] { return LineRec(5, 0, 1, 0); },
     1,
     {5, 0},
     10 * M_PI,
     90,
     0,
     -1},
    {"whole circle crossed at its start and halfway: halfway comes first",
     [] { return ArcRec(0, 0, 5, 0, 360, DTARC_FULL); },
     [] { return LineRec(-6, 0, 6, 0); },
     1,
     {-5, 0},
     5 * M_PI,
     90,
     0,
     -1},
    {"clockwise whole circle: a line turning right into it is ignored",
     [] { return ArcRec(0, 0, 5, 0, 360, DTARC_FULL | DTARC_CW); },
     [] { return LineRec(0, 5, 0, 1); },
     0,
     {0, 0},
     0,
     0,
     0,
     0},
    {"ellipse arc leaving to the right still reports the walk's side",
     [] { return LineRec(10, 0, 0, 0); },
     [] { return EllipseRec(5, 0, 4, 2, 90, 270); },
     1,
     {1, 0},
     9,
     -90,
     4,
     -1},
};

class CornerCases : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerCases, JunctionAndTurn) {
  const CornerCase& c = GetParam();
  CRoDtbRecord cur = c.cur(), cand = c.cand();
  CornerInfo info{};
  ASSERT_EQ(CRoSchArea::LoopElemCornerInfo(-1, &cur, &cand, &info), c.result) << c.name;
  if (c.result == 0) return;
  EXPECT_NEAR(info.junctionPoint.x, c.junction.x, 1e-9) << c.name;
  EXPECT_NEAR(info.junctionPoint.y, c.junction.y, 1e-9) << c.name;
  EXPECT_NEAR(info.junctionPos, c.pos, 1e-9) << c.name;
  EXPECT_NEAR(info.turnAngle, c.angle, 1e-9) << c.name;
  EXPECT_NEAR(info.turnRadius, c.radius, 1e-9) << c.name;
  EXPECT_EQ(info.turnSide, c.side) << c.name;
  DPoint s{}, e{};
  if (cand.GetTipPoint(&s, &e) <= 0) return;       // a whole circle
  EXPECT_NEAR(s.x, c.junction.x, 1e-9) << c.name;  // the piece starts at the junction
  EXPECT_NEAR(s.y, c.junction.y, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, CornerCases, ::testing::ValuesIn(kCorners));

TEST(AreaCornerTest, KeepLeftPrefersNearerJunctionsAndLargerLeftTurns) {
  const CornerInfo none{{0, 0}, CRoSchArea::kNoJunction, 0, 0, 0};
  const CornerInfo left{{5, 0}, 5, 90, 0, -1}, right{{5, 0}, 5, -90, 0, 1}, sharp{{5, 0}, 5, 135, 0, -1};
  const CornerInfo atEnd{{10, 0}, 10, 45, 0, -1};
  EXPECT_LT(CRoSchArea::CornerCmpLeftFunc(&none, &left), 0);
  EXPECT_LT(CRoSchArea::CornerCmpLeftFunc(&atEnd, &left), 0);  // nearer junction
  EXPECT_GT(CRoSchArea::CornerCmpLeftFunc(&left, &atEnd), 0);
  EXPECT_LT(CRoSchArea::CornerCmpLeftFunc(&left, &sharp), 0);   // the larger left turn
  EXPECT_GT(CRoSchArea::CornerCmpLeftFunc(&left, &right), 0);   // a right turn loses
  EXPECT_LT(CRoSchArea::CornerCmpRightFunc(&left, &right), 0);  // keep right takes it
}

TEST(AreaCornerTest, DirectionAtARayCrossing) {
  const DPoint p{5, 0};
  double r = 1;
  EXPECT_NEAR(CRoSchArea::GetCrossAngle(LineRec(5, -5, 5, 5), &p, &r), 90, 1e-9);
  EXPECT_EQ(r, 0);
  EXPECT_NEAR(CRoSchArea::GetCrossAngle(LineRec(5, 0, 10, 5), &p, nullptr), 45, 1e-9);
  EXPECT_EQ(CRoSchArea::GetCrossAngle(LineRec(0, 0, 10, 0), &p, nullptr), 0);
  // A full circle crossed on its right leaves upwards, counter-clockwise.
  EXPECT_NEAR(CRoSchArea::GetCrossAngle(ArcRec(0, 0, 5, 0, 360, DTARC_FULL), &p, &r), 90, 1e-9);
  EXPECT_EQ(r, -5);
  const DPoint q{-5, 0};
  EXPECT_NEAR(CRoSchArea::GetCrossAngle(ArcRec(0, 0, 5, 0, 360, DTARC_FULL), &q, &r), 90, 1e-9);
  // An arc starting at the crossing.
  EXPECT_NEAR(CRoSchArea::GetCrossAngle(ArcRec(0, 0, 5, 0, 90), &p, &r), 90, 1e-9);
}

}  // namespace area_search_test

