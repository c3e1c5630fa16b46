// Tests kernel/entities/RoHatching.cpp, RoHatchingLoop.cpp, RoHatchingUpgrade.cpp.
// The hatching information block read from hand-built bytes (current and
// older layout), its damage checks, Fill2Line, the boundary loops and Build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoCurveRec.h"
#include "entities/RoHatching.h"
#include "geometry/DtPolyLine.h"
#include "entities/tests/hatch_fixture.h"
#include "figure/RoFig.h"

namespace hatch_record_test {

using namespace hatch_fixture;

TEST(HatchNames, NodeTypes) {
  const struct {
    const char* name;
    int type;
  } cases[] = {
      {"BaseModule::Hatching::Fill", 0},    {"BaseModule::Hatching::Line", 1},
      {"BaseModule::Hatching::Pattern", 2}, {"BaseModule::Hatching::Line2", 3},
      {"BaseModule::Hatching::Pattern2", 4}, {"BaseModule::Hatching::Area_control", 5},
      {"BaseModule::Hatching::pattern", -1}, {"BaseModule::Hatching::", -1},
      {"BaseModule::Group::Fill", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CRoHatching::GetNodeType(c.name), c.type) << c.name;
  EXPECT_EQ(CRoHatching::GetNodeType(nullptr), -1);
  EXPECT_STREQ(CRoHatching::GetEntityClassName(), "CRoHatchingProc");
}

TEST(HatchInfo, CurrentAndOlderLayoutReadIntoTheSameHatching) {
  const auto square = Square(0, 0, 10, 10);
  const auto hole = Square(3, 3, 6, 6);
  CRoDtbRecord now = NodeWith(LineBlock({square, hole}));
  CRoDtbRecord old = NodeWith(OldLineBlock({square, hole}));
  _HatchInfo a, b;
  ASSERT_EQ(CRoHatching::GetInfo(&now, 1, &a), 1);
  ASSERT_EQ(CRoHatching::GetInfo(&old, 1, &b), 1);
  for (const _HatchInfo* i : {&a, &b}) {
    EXPECT_EQ(V(i->Head->Version), kHatchVersion);
    EXPECT_EQ(V(i->Param().Kind), 1u);
    EXPECT_EQ(V(i->Param().Line.Attr.Pen), 3);
    EXPECT_EQ(V(i->Param().Line.Attr.ColorNo), 5);
    EXPECT_EQ(V(i->Param().Line.Attr.LineStyle), 2);
    EXPECT_EQ(V(i->Param().Line.Pitch[0]), 2.0);
    EXPECT_EQ(V(i->Param().Line.Angle[0]), 45.0);
    EXPECT_EQ(V(i->Param().Line.Base.x), 1.0);
    ASSERT_EQ(i->LoopCount(), 2);
    EXPECT_EQ(V(i->Loops[0].Count), 4);
    EXPECT_EQ(V(i->Loops[1].Count), 4);
    EXPECT_EQ(V(i->Loops[0].Flags & 1u), 1u);
    EXPECT_EQ(V(i->Loops[0].Attr.Pen), 4);
    EXPECT_EQ(i->Work, nullptr);
    EXPECT_EQ(V(i->Cells[5].kind), 1);
    EXPECT_EQ(V(i->Cells[5].body.line.start.x), 6.0);
  }
  // The upgrade rewrote the record's block in the current layout.
  EXPECT_EQ(old.GetExAttrSize(), 343u + 2 * 47 + 8 * 68);
}

TEST(HatchInfo, OlderPackedCellsAndSkippedTypes) {
  // A segment (36 bytes), an arc (46) and an ellipse (62), then an unknown
  // 68-byte cell that is passed over.
  Bytes arc(68), ell(68), other(68);
  arc.Put<int32_t>(0, 2);
  arc.Put(4, DtArc{{5, 5}, 2, 0, 360, 0});
  ell.Put<int32_t>(0, 4);
  ell.Put<double>(4, 1.0);
  other.Put<int32_t>(0, 9);
  std::vector<std::vector<uint8_t>> loop = {SegCell({0, 0}, {1, 0}), arc.b, ell.b, other.b};
  CRoDtbRecord old = NodeWith(OldLineBlock({loop}));
  CRoHatching h(&old);
  ASSERT_TRUE(h.IsAttached());
  EXPECT_EQ(h.GetLoopCount(-1), 1);
  EXPECT_EQ(h.GetLoopCount(0), 3);
  DtElement c;
  ASSERT_TRUE(h.GetLoopElem(0, 1, &c));
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(V(c.body.arc.radius), 2.0);
}

TEST(HatchInfo, OlderPolylineCellsAreSkippedAndSxfOffsetsAreAngles) {
  // A polyline chain of 5 points (head and one continuation cell) between
  // two segments: the chain's 136 bytes are passed over.
  Bytes head(68), next(68);
  head.Put<int32_t>(0, 6);
  head.Put<uint32_t>(4, 5);
  head.Put<uint32_t>(8, 2);
  head.Put(20, DPoint{0, 0});
  head.Put(36, DPoint{10, 0});
  head.Put(52, DPoint{10, 10});
  next.Put<int32_t>(0, 7);
  next.Put(4, DPoint{0, 10});
  next.Put(20, DPoint{0, 0});
  std::vector<uint8_t> block = OldLineBlock({{SegCell({0, 0}, {10, 0}), head.b, next.b, SegCell({10, 0}, {0, 0})}});
  // Make it a line-set hatching: one set, pitch 3, angle 0, offset angle 30.
  Bytes x(0);
  x.b = block;
  x.Put<uint32_t>(0, 3);
  x.Put<int32_t>(51 + 20, 1);
  x.Put<uint8_t>(51 + 24, 7);        // packed pen
  x.Put<uint8_t>(51 + 24 + 2, 4);    // packed line style
  x.Put<double>(51 + 24 + 7, 3.0);
  x.Put<double>(51 + 24 + 15, 0.0);
  x.Put<double>(51 + 24 + 23, 30.0);
  CRoDtbRecord old = NodeWith(x.b, "BaseModule::Hatching::Line2");
  _HatchInfo i;
  ASSERT_EQ(CRoHatching::GetInfo(&old, 1, &i), 1);
  ASSERT_EQ(i.LoopCount(), 1);
  ASSERT_EQ(V(i.Loops[0].Count), 2);
  EXPECT_EQ(V(i.Cells[0].kind), 1);
  EXPECT_EQ(V(i.Cells[1].kind), 1);
  EXPECT_EQ(V(i.Cells[1].body.line.start.x), 10.0);
  EXPECT_EQ(V(i.Param().Sxf.Set[0].Attr.Pen), 7);
  EXPECT_EQ(V(i.Param().Sxf.Set[0].Attr.LineStyle), 4);
  EXPECT_EQ(V(i.Param().Sxf.Set[0].Pitch), 3.0);
  EXPECT_NEAR(V(i.Param().Sxf.Set[0].Offset.x), std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(V(i.Param().Sxf.Set[0].Offset.y), 0.5, 1e-12);
}

// A drawing of version 0x1360000 or later is never upgraded: its records
// keep their blocks as they are. An older drawing's records are upgraded
// once; a block already in the current layout is left alone.
TEST(HatchInfo, OnlyOlderDrawingsAreUpgradedAndOnlyOnce) {
  const std::vector<uint8_t> old = OldLineBlock({Square(0, 0, 10, 10)});
  for (const DWORD version : {0x1360000u, 0x1400000u, 0x135FFFFu}) {
    SCOPED_TRACE(version);
    CRoFig fig;
    fig.GetFigInt()->GetFigCtrlBlock()->dataVersion = version;
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    CRoDtbRecord r = NodeWith(old);
    r.SetDtbNo(set, set->FindName(DTBCTRL_STANDARD_NAME));
    EXPECT_EQ(CRoHatching::TranslateRecord(&r), 1);
    if (version >= 0x1360000u) {
      ASSERT_EQ(r.GetExAttrSize(), old.size());
      EXPECT_EQ(std::memcmp(r.GetDtbRecordPtr()->exAttr.data, old.data(), old.size()), 0);
      continue;
    }
    ASSERT_EQ(r.GetExAttrSize(), 343u + 47 + 4 * 68);
    const std::vector<uint8_t> now(r.GetDtbRecordPtr()->exAttr.data, r.GetDtbRecordPtr()->exAttr.data + 343 + 47 + 4 * 68);
    EXPECT_EQ(CRoHatching::TranslateRecord(&r), 1);
    ASSERT_EQ(r.GetExAttrSize(), now.size());
    EXPECT_EQ(std::memcmp(r.GetDtbRecordPtr()->exAttr.data, now.data(), now.size()), 0) << "upgraded once";
  }
}

// Damaged blocks are refused as a whole, never read past.
TEST(HatchInfo, DamagedCountsAreRefused) {
  const auto square = Square(0, 0, 10, 10);
  const std::vector<uint8_t> good = LineBlock({square});
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  {
    Bytes x(0);
    x.b = good;
    x.Put<int32_t>(299, -1);
    cases.push_back({"negative loop count", x.b});
  }
  {
    Bytes x(0);
    x.b = LineBlock({square, square});
    x.Put<int32_t>(343 + 4, 0x7fffffff);
    x.Put<int32_t>(343 + 47 + 4, 0x7fffffff);
    cases.push_back({"cell counts whose sum overflows", x.b});
  }
  {
    Bytes x(0);
    x.b = good;
    x.Put<int32_t>(343 + 4, -3);
    cases.push_back({"negative cell count", x.b});
  }
  {
    Bytes x(0);
    x.b = good;
    x.Put<int32_t>(343 + 15, 0x40000000);
    cases.push_back({"work cells beyond the block", x.b});
  }
  {
    Bytes x(0);
    x.b = good;
    const size_t cell = 343 + 47;
    x.Put<int32_t>(cell, 6);
    x.Put<uint32_t>(cell + 4, 12);  // 12 points
    x.Put<uint32_t>(cell + 8, 3);  // 3 cells: fits the loop
    cases.push_back({"polyline head whose points exceed its cells", x.b});
    x.Put<uint32_t>(cell + 4, 3);
    x.Put<uint32_t>(cell + 8, 5);  // 5 cells in a loop of 4
    cases.push_back({"polyline head beyond its loop", x.b});
  }
  for (const Case& c : cases) {
    CRoDtbRecord r = NodeWith(c.block);
    _HatchInfo i;
    EXPECT_EQ(CRoHatching::GetInfo(&r, 1, &i), 0) << c.what;
  }
  // Not a hatching at all.
  CRoDtbRecord wrongName = NodeWith(good, "BaseModule::Group::Line");
  _HatchInfo i;
  EXPECT_EQ(CRoHatching::GetInfo(&wrongName, 1, &i), 0);
  CRoDtbRecord shortOld = NodeWith(std::vector<uint8_t>(200, 0));
  EXPECT_EQ(CRoHatching::GetInfo(&shortOld, 1, &i), 0);
}

TEST(HatchFill2Line, AnglesOfTheFillTypes) {
  const struct {
    int type;
    std::vector<double> angles;
  } cases[] = {{0, {0}}, {1, {0}}, {2, {90}}, {3, {315}}, {4, {45}}, {5, {0, 90}}, {6, {45, 315}}, {9, {0}}};
  for (const auto& c : cases) {
    _HatchParam fill;
    std::memset(&fill, 0, sizeof fill);
    fill.Kind = 0;
    fill.Flags = 1;
    fill.Fill.FillType = c.type;
    fill.Fill.Attr = _HatchAttr{2, 6, 3, {}};
    _HatchParam line;
    ASSERT_EQ(CRoHatching::Fill2Line(&fill, &line), 1);
    EXPECT_EQ(V(line.Kind), 1u);
    EXPECT_EQ(V(line.Flags), 0u);
    EXPECT_EQ(V(line.Line.Attr.Pen), 2);
    EXPECT_EQ(V(line.Line.Attr.LineStyle), 0);
    EXPECT_EQ(V(line.Line.PitchCount), 1);
    EXPECT_GT(V(line.Line.Pitch[0]), 0.0);
    ASSERT_EQ(V(line.Line.AngleCount), static_cast<int>(c.angles.size())) << c.type;
    for (size_t k = 0; k < c.angles.size(); ++k) EXPECT_EQ(V(line.Line.Angle[k]), c.angles[k]);
  }
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 1;
  _HatchParam out;
  EXPECT_EQ(CRoHatching::Fill2Line(&p, &out), 0);
  EXPECT_EQ(CRoHatching::Fill2Line(nullptr, &out), 0);
  // The pitch is 8 screen pixels in millimetres.
  EXPECT_NEAR(CRoHatching::ScreenLinePitch(), 8 * 25.4 / 96, 0.05);
}

TEST(HatchLoops, PolylineCellsAndRectangles) {
  const struct {
    int points, cells;
  } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}};
  for (const auto& c : cases) {
    CRoHatching h;
    std::vector<DPoint> pts;
    for (int i = 0; i < c.points; ++i) pts.push_back({double(i), double(i * i)});
    DtPolyLine pl{c.points, pts.data(), DTPOLY_CLOSED | DTPOLY_AREA};
    EXPECT_EQ(h.AddLoop(&pl), c.cells > 0 ? 1 : 0);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    EXPECT_EQ(h.GetLoopCount(-1), c.cells > 0 ? 1 : 0);
    if (c.cells == 0) continue;
    EXPECT_EQ(h.GetLoopCount(0), c.cells) << c.points;
    DtElement head;
    ASSERT_TRUE(h.GetLoopElem(0, 0, &head));
    EXPECT_EQ(V(head.body.first.flags), DTPOLY_CLOSED);  // only the closed flag
    std::vector<DPoint> back;
    EXPECT_EQ(CRoHatching::ChainPoints(h.GetInfo()->Cells, c.cells, &back), c.cells);
    ASSERT_EQ(back.size(), pts.size());
    EXPECT_EQ(back.back().y, pts.back().y);
  }
  CRoHatching h;
  const DRect r{1, 2, 5, 7};
  ASSERT_EQ(h.AddLoop(&r), 1);
  ASSERT_EQ(h.GetLoopCount(0), 4);
  const DPoint want[4] = {{1, 2}, {1, 7}, {5, 7}, {5, 2}};
  for (int i = 0; i < 4; ++i) {
    DtElement c;
    ASSERT_TRUE(h.GetLoopElem(0, i, &c));
    EXPECT_EQ(V(c.body.line.start.x), want[i].x);
    EXPECT_EQ(V(c.body.line.start.y), want[i].y);
  }
  EXPECT_EQ(V(h.GetInfo()->Head->Rect.maxY), 7);
}

// A loop made of a curve reads back as the polyline that the curve record
// itself generates, whatever the curve's kind and smoothing flag.
TEST(HatchLoops, ACurveLoopIsTheCurveRecordsOwnPolyline) {
  const DPoint pts[5] = {{0, 0}, {20, 5}, {30, 25}, {10, 30}, {-5, 15}};
  const struct {
    int type;
    uint32_t flags;
  } cases[] = {{0, 0x1}, {0, 0x3}, {1, 0x1}, {1, 0x3}};
  for (const auto& c : cases) {
    CRoCurveRec curve;
    ASSERT_GT(curve.SetCurveAttr(5, pts, c.type, c.flags, 0.5, nullptr), 0);
    ASSERT_GT(curve.MakePolyline(), 1);
    CDtPolyLine own;
    ASSERT_TRUE(curve.GetDtPolyLine(&own));
    CRoHatching h;
    ASSERT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1) << c.type << " " << c.flags;
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    CRoElemArray chain;
    ASSERT_EQ(h.GetLoopElem(0, chain), 1);
    CRoElem e;
    ASSERT_EQ(chain.GetElem(0, &e), 1);
    const DtPolyLine* got = e;
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->count, own.GetCount()) << "type " << c.type << " flags " << c.flags;
    for (int i = 0; i < own.GetCount(); ++i) {
      DPoint q{};
      own.GetPoint(i, &q);
      EXPECT_NEAR(got->points[i].x, q.x, 1e-9) << i;
      EXPECT_NEAR(got->points[i].y, q.y, 1e-9) << i;
    }
  }
}

// The head of a curve loop carries the curve's mark, its closed bit and its
// parameter.
TEST(HatchLoops, CurveLoopHeadsCarryTheCurveMarks) {
  const DPoint pts[5] = {{0, 0}, {20, 5}, {30, 25}, {10, 30}, {-5, 15}};
  const struct {
    int type;
    uint32_t flags;
    uint16_t head;  // curve bits and the closed bit
  } cases[] = {{0, 0x1, 0x1001}, {0, 0x0, 0x1000}, {1, 0x3, 0x2001}, {1, 0x1, 0x4001}, {1, 0x0, 0x4000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " flags " << c.flags);
    CRoCurveRec curve;
    ASSERT_GT(curve.SetCurveAttr(5, pts, c.type, c.flags, 0.5, nullptr), 0);
    CRoHatching h;
    ASSERT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    ASSERT_EQ(h.GetLoopCount(0), 2) << "a head and one continuation for 5 points";
    DtElement head;
    ASSERT_TRUE(h.GetLoopElem(0, 0, &head));
    ASSERT_EQ(head.kind, ROELEM_POLYLINE_HEAD);
    EXPECT_EQ(V(head.body.first.flags) & 0xF003, c.head);
    EXPECT_EQ(V(head.body.first.count), 5u);
    EXPECT_FLOAT_EQ(V(head.body.first.spline), 0.5f);
  }
}

TEST(HatchLoops, ClosingInsertingAndRemoving) {
  CRoHatching h;
  const DtLine a{{0, 0}, {1, 0}}, b{{1, 0}, {1, 1}}, c{{1, 1}, {0, 0}};
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  EXPECT_EQ(h.GetLoopCount(-1), 0);  // closing an empty loop twice
  h.AddLoop(&a);
  h.AddLoop(&b);
  EXPECT_EQ(h.GetLoopCount(-1), 0);  // the open loop is not counted
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  EXPECT_EQ(h.GetLoopCount(-1), 1);
  EXPECT_EQ(h.AddLoop(&c, 5), 0);    // beyond the current loop
  EXPECT_EQ(h.AddLoop(&c, 0, 99), 1);  // position beyond: the loop's end
  EXPECT_EQ(h.GetLoopCount(0), 3);
  DtElement e;
  ASSERT_TRUE(h.GetLoopElem(0, 2, &e));
  EXPECT_EQ(V(e.body.line.start.x), 1);
  EXPECT_EQ(V(e.body.line.start.y), 1);
  EXPECT_EQ(h.GetLoopCount(3), -1);
  EXPECT_EQ(h.GetLoopElem(0, 3, &e), 0);
  // A second loop of one cell; removing that cell removes the loop.
  h.AddLoop(&a);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  ASSERT_EQ(h.GetLoopCount(-1), 2);
  h.RemoveLoop(1, 0);
  EXPECT_EQ(h.GetLoopCount(-1), 1);
  h.RemoveLoop(0, -1);
  EXPECT_EQ(h.GetLoopCount(-1), 0);
  h.AddLoop(&a);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  h.RemoveLoop(-1);
  EXPECT_EQ(h.GetLoopCount(-1), 0);
}

TEST(HatchLoops, LoopArrayNestsAndOrients) {
  for (bool reversed : {false, true}) {
    CRoHatching h;
    const DRect outer{0, 0, 10, 10}, inner{3, 3, 6, 6};
    h.AddLoop(&outer);
    if (!reversed) {
      h.AddLoop(&inner);
    } else {
      const DPoint p[5] = {{3, 3}, {6, 3}, {6, 6}, {3, 6}, {3, 3}};
      for (int i = 0; i < 4; ++i) {
        const DtLine l{p[i], p[i + 1]};
        h.AddLoop(&l);
      }
      h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    }
    CRoElemLoopArray loops;
    ASSERT_EQ(h.GetLoopArray(loops), 1);
    ASSERT_EQ(loops.GetCount(), 2);
    EXPECT_EQ(loops.GetDt(0)->CheckDir(0), -1);
    EXPECT_EQ(loops.GetDt(1)->CheckDir(0), 1);
  }
}

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
};

// Loops made of a node's children and of element chains: a point child is
// passed over, a filled arc enters as a plain arc, and a rectangle in a chain
// is a loop of its own beside the rest of the chain.
TEST(HatchLoops, NodesAndChainsMakeLoops) {
  Sheet s;
  DWORD node = 0;
  ASSERT_GE(s.set->WriteNodeBegin(s.std, 0, "BaseModule::Group::edge", 0, &node), 1);
  const LinAttr ink{1, 1, 0, 0, 0, 0};
  const PntAttr dot{1, 0, 0};
  const DPoint p{3, 3};
  const DtLine l{{0, 0}, {10, 0}};
  const DtArc a{{5, 0}, 5, 0, 180, DTARC_AREA};
  ASSERT_GT(s.set->Write(s.std, 0, &p, &dot), 0);
  ASSERT_GT(s.set->Write(s.std, 0, &l, &ink), 0);
  ASSERT_GT(s.set->Write(s.std, 0, &a, &ink), 0);
  s.set->NodeEnd(s.std, -1);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, node, &rec), 0);
  CRoHatching h;
  EXPECT_EQ(h.AddLoop(&rec), 1);
  ASSERT_EQ(h.GetLoopCount(-1), 1) << "a negative position closes the loop";
  EXPECT_EQ(h.GetLoopCount(0), 2);
  DtElement c;
  ASSERT_TRUE(h.GetLoopElem(0, 1, &c));
  EXPECT_EQ(c.kind, ROELEM_ARC);
  EXPECT_EQ(V(c.body.arc.flags) & DTARC_AREA, 0);

  CRoElemArray chain;
  const DtLine m{{0, 0}, {20, 0}}, n{{20, 0}, {0, 0}};
  const DRect r{30, 30, 40, 40};
  chain.AddDt(&m);
  chain.AddDt(&r);
  chain.AddDt(&n);
  CRoHatching g;
  ASSERT_EQ(g.AddLoop(chain), 1);
  ASSERT_EQ(g.GetLoopCount(-1), 2);
  const int counts[2] = {g.GetLoopCount(0), g.GetLoopCount(1)};
  EXPECT_TRUE((counts[0] == 4 && counts[1] == 2) || (counts[0] == 2 && counts[1] == 4)) << counts[0] << counts[1];
  CRoElemLoopArray none;
  CRoHatching e;
  EXPECT_EQ(e.AddLoop(none), 1);
  EXPECT_EQ(e.AddLoop(CRoElemArray()), 0);
}

// A loop turned to its area's orientation keeps its first element in front.
TEST(HatchLoops, TurnedLoopKeepsItsFirstElementInFront) {
  CRoHatching h;
  // Clockwise: an outer area is turned.
  const DPoint p[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{p[i], p[(i + 1) % 4]};
    h.AddLoop(&l);
  }
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  CRoElemLoopArray loops;
  ASSERT_EQ(h.GetLoopArray(loops), 1);
  ASSERT_EQ(loops.GetCount(), 1);
  const CRoElemArray* c = loops.GetDt(0);
  EXPECT_EQ(c->CheckDir(0), -1);
  ASSERT_EQ(c->GetCount(), 4);
  const DPoint want[4][2] = {{{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}};
  for (int i = 0; i < 4; ++i) {
    DtElem e;
    ASSERT_EQ(c->GetElem(i, &e), ROELEM_LINE);
    EXPECT_EQ(e.line.start.x, want[i][0].x) << i;
    EXPECT_EQ(e.line.start.y, want[i][0].y) << i;
    EXPECT_EQ(e.line.end.x, want[i][1].x) << i;
    EXPECT_EQ(e.line.end.y, want[i][1].y) << i;
  }
}

// A first element that spans several slots (a polyline) also stays in front
// when its loop is turned.
TEST(HatchLoops, TurnedLoopKeepsAPolylineInFront) {
  CRoHatching h;
  // Clockwise: up the left side and along the top as one polyline, then back
  // down the diagonal.
  const DPoint pts[5] = {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}};
  const DtPolyLine pl{5, const_cast<DPoint*>(pts), 0};
  ASSERT_EQ(h.AddLoop(&pl), 1);
  const DtLine back{{10, 10}, {0, 0}};
  ASSERT_EQ(h.AddLoop(&back), 1);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  CRoElemLoopArray loops;
  ASSERT_EQ(h.GetLoopArray(loops), 1);
  ASSERT_EQ(loops.GetCount(), 1);
  const CRoElemArray* c = loops.GetDt(0);
  EXPECT_EQ(c->CheckDir(0), -1);
  DtElem first;
  ASSERT_EQ(c->GetElem(0, &first), ROELEM_POLYLINE);
  ASSERT_EQ(first.polyline.count, 5);
  EXPECT_EQ(first.polyline.points[0].x, 10);
  EXPECT_EQ(first.polyline.points[0].y, 10);
  EXPECT_EQ(first.polyline.points[4].x, 0);
  EXPECT_EQ(first.polyline.points[4].y, 0);
  DtElem last;
  ASSERT_EQ(c->GetElem(c->GetCount() - 1, &last), ROELEM_LINE);
  EXPECT_EQ(last.line.start.x, 0);
  EXPECT_EQ(last.line.end.x, 10);
  EXPECT_EQ(last.line.end.y, 10);
}

TEST(HatchBuild, WritesTheNodeAndReadsItBack) {
  Sheet s;
  CRoHatching h;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 1;
  p.Flags = 1;
  p.Line.Attr = _HatchAttr{2, 3, 1, {}};
  p.Line.PitchCount = 1;
  p.Line.Pitch[0] = 1;
  p.Line.AngleCount = 1;
  p.Line.Angle[0] = 30;
  h.SetParam(&p);
  const DRect outer{0, 0, 10, 10};
  h.AddLoop(&outer);
  const int addr = h.Build(s.set, s.std, 0, 1);
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, addr, &rec), 0);
  EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Hatching::Line");
  EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
  CRoHatching back(&rec);
  ASSERT_TRUE(back.IsAttached());
  EXPECT_EQ(V(back.GetInfo()->Param().Line.Attr.Pen), 2);
  EXPECT_EQ(V(back.GetInfo()->Param().Line.Angle[0]), 30);
  EXPECT_EQ(back.GetLoopCount(0), 4);
  // The attribute node's line carries the attribute.
  CRoDtbRecord attr;
  ASSERT_GE(s.set->Read(s.std, rec.GetLinkChild(), &attr), 0);
  EXPECT_STREQ(attr.GetDtNode(), "BaseModule::Group::Attr");
}

// An attached hatching's boundary is the record's: every adding form
// refuses and leaves the loops as they are.
TEST(HatchLoops, AttachedHatchingAddsNothing) {
  Sheet s;
  CRoHatching h;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  h.SetParam(&p);
  const DRect outer{0, 0, 10, 10};
  h.AddLoop(&outer);
  const int addr = h.Build(s.set, s.std, 0, 1);
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, addr, &rec), 0);
  CRoHatching a(&rec);
  ASSERT_TRUE(a.IsAttached());
  const DtLine l{{0, 0}, {1, 1}};
  const DtArc arc{{0, 0}, 1, 0, 90, 0};
  const DPoint pts[2] = {{0, 0}, {1, 0}};
  const DtPolyLine pl{2, const_cast<DPoint*>(pts), 0};
  CRoElemArray chain;
  chain.AddDt(&l);
  CRoElemLoopArray none;
  const struct {
    const char* form;
    int result;
  } cases[] = {
      {"cells", a.AddLoop(static_cast<const DtElement*>(nullptr), 0)},
      {"segment", a.AddLoop(&l)},
      {"arc", a.AddLoop(&arc)},
      {"polyline", a.AddLoop(&pl)},
      {"record", a.AddLoop(&rec)},
      {"chain", a.AddLoop(chain)},
      {"empty set of loops", a.AddLoop(none)},
      {"rectangle", a.AddLoop(&outer)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.form;
  EXPECT_EQ(a.GetLoopCount(-1), 1);
  EXPECT_EQ(a.GetLoopCount(0), 4);
}

// A spline loop runs beyond the box of its pass points. Its extent, inside
// test and resolved lines follow the curve as drawn, so the sliver between
// the pass points' box and the curve is hatched and hit like the rest.
TEST(HatchLoops, ACurvedLoopIsHatchedUpToTheDrawnCurve) {
  Sheet s;
  const DPoint pts[5] = {{0, 0}, {20, 5}, {30, 25}, {10, 30}, {-5, 15}};
  CRoCurveRec curve;
  ASSERT_GT(curve.SetCurveAttr(5, pts, 0, 0x1, 0.5, nullptr), 0);
  ASSERT_GT(curve.MakePolyline(), 1);
  CDtPolyLine drawn;
  ASSERT_TRUE(curve.GetDtPolyLine(&drawn));
  DRect reach{1, 1, -1, -1};
  drawn.GetMaxRect(&reach);
  ASSERT_LT(reach.minY, -1.0) << "the spline must dip below its lowest pass point for this test";
  DPoint low{0, 1e9};
  for (int i = 0; i < drawn.GetCount(); ++i) {
    DPoint q{};
    drawn.GetPoint(i, &q);
    if (q.y < low.y) low = q;
  }
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 1;
  p.Flags = 1;
  p.Line.PitchCount = 1;
  p.Line.Pitch[0] = 0.25;
  p.Line.AngleCount = 1;
  CRoHatching h;
  h.SetParam(&p);
  ASSERT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const int addr = h.Build(s.set, s.std, 0, 1);
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, addr, &rec), 0);
  CRoHatching back(&rec);
  DRect box{};
  ASSERT_EQ(back.GetLoopArea(-1, &box), 1);
  EXPECT_LE(box.minY, reach.minY + 1e-9);
  EXPECT_GE(box.maxX, reach.maxX - 1e-9);
  const DPoint sliver{low.x, low.y + 0.2};
  EXPECT_EQ(back.PtInArea(&sliver, 0), 1) << "a point between the pass points' box and the curve";
  const int node = back.Resolve(s.set, s.std, nullptr, 0);
  ASSERT_GT(node, 0);
  int below = 0;
  CRoDtbRecord n;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(node), &n), 0);
  for (DWORD a = n.GetLinkChild(); a != 0;) {
    CRoDtbRecord c;
    ASSERT_GE(s.set->Read(s.std, a, &c), 0);
    DtLine l{};
    if (c.GetDtLine(&l) && l.start.y < -0.1) ++below;
    a = c.GetLinkNext();
  }
  EXPECT_GE(below, 3) << "lines in the sliver below the lowest pass point";
}

// The outline of a curved loop resolves to the drawn curve.
TEST(HatchLoops, ACurvedLoopsOutlineResolvesToTheDrawnCurve) {
  Sheet s;
  const DPoint pts[5] = {{0, 0}, {20, 5}, {30, 25}, {10, 30}, {-5, 15}};
  CRoCurveRec curve;
  ASSERT_GT(curve.SetCurveAttr(5, pts, 0, 0x1, 0.5, nullptr), 0);
  ASSERT_GT(curve.MakePolyline(), 1);
  CDtPolyLine drawn;
  ASSERT_TRUE(curve.GetDtPolyLine(&drawn));
  ASSERT_GT(drawn.GetCount(), 5);
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Fill.Option = 1;  // no fill: the outline only
  CRoHatching h;
  h.SetParam(&p);
  ASSERT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  h.SetLoopAttr(0, nullptr, 1);
  const int addr = h.Build(s.set, s.std, 0, 1);
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, addr, &rec), 0);
  CRoHatching back(&rec);
  const int node = back.Resolve(s.set, s.std, nullptr, 0);
  ASSERT_GT(node, 0);
  CRoDtbRecord n;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(node), &n), 0);
  CRoDtbRecord c;
  ASSERT_GE(s.set->Read(s.std, n.GetLinkChild(), &c), 0);
  ASSERT_EQ(c.GetEtype(), DTB_ETYPE_POLYLINE);
  ASSERT_EQ(c.GetPolyLineCount(), drawn.GetCount());
  DtLine seg{}, want{};
  ASSERT_TRUE(c.GetDtPolyLine(1, &seg));
  ASSERT_TRUE(drawn.GetDtLine(1, &want));
  EXPECT_NEAR(seg.start.x, want.start.x, 1e-9);
  EXPECT_NEAR(seg.start.y, want.start.y, 1e-9);
}

// The pattern id comes from the placed-part children: the first for kind 2,
// the last for kind 4; a placed-part child without an id refuses the block.
TEST(HatchInfo, PatternIdFromThePlacedPartChildren) {
  const struct {
    uint32_t kind;
    DWORD links[2];
    DWORD want;  // 0: refused
  } cases[] = {{2, {7, 9}, 7}, {4, {7, 9}, 9}, {2, {0, 9}, 0}, {4, {7, 0}, 0}};
  for (const auto& c : cases) {
    Sheet s;
    _HatchParam p;
    std::memset(&p, 0, sizeof p);
    p.Kind = c.kind;
    CRoHatching h;
    h.SetParam(&p);
    const DRect sq{0, 0, 10, 10};
    h.AddLoop(&sq);
    std::vector<uint8_t> block = h.CreateInfo();
    DWORD node = 0;
    const CString name = CString(CRoHatching::GetNodeName()) + (c.kind == 2 ? "Pattern" : "Pattern2");
    ASSERT_GE(s.set->WriteNodeBegin(s.std, 0, name, 0x80000040, &node, CRoHatching::GetEntityClassName(), block.data(),
                                    static_cast<DWORD>(block.size())),
              1);
    CRoArrangeCtrl arr(&s.fig);
    for (DWORD link : c.links) {
      _ArrangeExAttr e;
      std::memset(&e, 0, sizeof e);
      e.Zoom = DPoint{1, 1};
      e.Link = link;
      ASSERT_NE(arr.WriteBegin(s.std, 0, "BaseModule::Symbol::Hatching::p", 2, &e, nullptr), 0u);
      arr.WriteEnd(s.std);
    }
    s.set->NodeEnd(s.std, -1);
    CRoDtbRecord rec;
    ASSERT_GE(s.set->Read(s.std, node, &rec), 0);
    _HatchInfo info;
    const int ok = CRoHatching::GetInfo(&rec, 1, &info);
    EXPECT_EQ(ok, c.want != 0 ? 1 : 0) << c.kind << " " << c.links[0] << "," << c.links[1];
    if (ok) {
      EXPECT_EQ(V(info.Param().Pattern.PatternId), c.want);
    }
  }
}

TEST(HatchBuild, FailuresWriteNothing) {
  Sheet s;
  const int before = s.set->GetRecordCount(s.std);
  // Line sets without a set: the attribute node fails, the begun node goes.
  CRoHatching h;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 3;
  h.SetParam(&p);
  const DRect outer{0, 0, 10, 10};
  h.AddLoop(&outer);
  EXPECT_EQ(h.Build(s.set, s.std, 0, 1), -1);
  for (DWORD a = 1; a <= static_cast<DWORD>(s.set->GetRecordCount(s.std)); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(s.std, a, &r) >= 0) EXPECT_TRUE(r.IsDelete() || !r.IsNodeTypeHat()) << a;
  }
  // A pattern whose pattern store is empty.
  p.Kind = 2;
  h.SetParam(&p);
  const int empty = s.set->Create("EMPTY");
  h.SetPattern(&s.fig, empty, nullptr, 0);
  EXPECT_EQ(h.Build(s.set, s.std, 0, 0), -1);
  // A pattern without a pattern id.
  h.SetPattern(nullptr, -1, nullptr, 0);
  EXPECT_EQ(h.Build(s.set, s.std, 0, 0), -1);
  (void)before;
}

}  // namespace hatch_record_test

namespace hatch_record_test {

// The forced colours of area controls: each setter gives back the old value;
// the free functions reach the same frame colour.
TEST(HatchSettings, ForcedAreaControlColours) {
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), -1);
  EXPECT_EQ(SetForceAreaCtrlColor(5), -1);
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), 5);
  EXPECT_EQ(CRoHatching::SetACFrameForceColor(-2), 5);
  EXPECT_EQ(GetForceAreaCtrlColor(), -2);
  EXPECT_EQ(SetForceAreaCtrlColor(-1), -2);
  EXPECT_EQ(CRoHatching::SetACFillForceColor(-2), -1);
  EXPECT_EQ(CRoHatching::SetACFillForceColor(-1), -2);
}

}  // namespace hatch_record_test

namespace hatch_record_test {

// A pattern taken from a record store of another drawing becomes a definition
// of the target drawing; built again with the replace flag, the new content
// takes the old definition's place, and both hatchings name that place.
TEST(HatchBuild, APatternStoreBecomesADefinitionAndReplacesItInPlace) {
  Sheet s;
  CRoFig source;
  CRoDtbCtrl* src = source.GetDtbCtrl();
  const int no = src->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine bar{{-3, 0}, {3, 0}};
  ASSERT_GT(src->Write(no, 0, &bar, &ink), 0);
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 2;
  p.Flags = 1;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Pitch[0] = _HatchPitch{5, 0};
  p.Pattern.Pitch[1] = _HatchPitch{5, 90};
  auto build = [&](int replace) {
    CRoHatching h;
    h.SetParam(&p);
    h.SetPattern(&source, no, nullptr, replace);
    const DRect outer{0, 0, 10, 10};
    h.AddLoop(&outer);
    return h.Build(s.set, s.std, 0, 0);
  };
  auto patternOf = [&](int node) {
    CRoDtbRecord rec;
    EXPECT_GE(s.set->Read(s.std, static_cast<DWORD>(node), &rec), 0);
    CRoHatching h(&rec);
    return h.IsAttached() ? V(h.GetInfo()->Param().Pattern.PatternId) : 0u;
  };
  CRoArrangeCtrl arr(&s.fig);
  auto children = [&](DWORD def) {
    CRoDtbRecord rec;
    if (s.set->Read(arr.GetArrangeDtbNo(), def, &rec) < 0 || rec.IsDelete()) return -1;
    int n = 0;
    rec.LoopChildLink(0, [](DWORD, CRoDtbRecord*, LONG_PTR l) { return ++*reinterpret_cast<int*>(l), 0; },
                      reinterpret_cast<LONG_PTR>(&n));
    return n;
  };
  const int first = build(0);
  ASSERT_GT(first, 0);
  const DWORD def = patternOf(first);
  ASSERT_NE(def, 0u);
  EXPECT_EQ(arr.Find("BaseModule::Symbol::Hatching::"), def);
  EXPECT_EQ(children(def), 1);
  // Without the replace flag the definition is shared as it is.
  const DtLine post{{0, -3}, {0, 3}};
  ASSERT_GT(src->Write(no, 0, &post, &ink), 0);
  const int shared = build(0);
  ASSERT_GT(shared, 0);
  EXPECT_EQ(patternOf(shared), def);
  EXPECT_EQ(children(def), 1);
  // With it the definition takes the new content in its place.
  const int replaced = build(1);
  ASSERT_GT(replaced, 0);
  EXPECT_EQ(patternOf(replaced), def);
  EXPECT_EQ(children(def), 2);
  EXPECT_EQ(patternOf(first), def);
}

// Of two attribute nodes the first gives the attribute.
TEST(HatchInfo, TheFirstAttributeNodeGivesTheAttribute) {
  Sheet s;
  CRoHatching h;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Fill.Attr = _HatchAttr{3, 0, 0, {}};
  h.SetParam(&p);
  const DRect outer{0, 0, 10, 10};
  h.AddLoop(&outer);
  const int addr = h.Build(s.set, s.std, 0, 1);
  ASSERT_GT(addr, 0);
  // A second attribute node written into the hatching after the first.
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(addr), &rec), 0);
  CRoHatching second;
  p.Fill.Attr = _HatchAttr{5, 0, 0, {}};
  second.SetParam(&p);
  ASSERT_GE(s.set->GetPtr(s.std)->BeginNode(static_cast<DWORD>(addr)), 1);
  ASSERT_EQ(CRoHatching::WriteAttr(s.set, s.std, second.GetInfo()), 1);
  s.set->NodeEnd(s.std, -1);
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(addr), &rec), 0);
  CRoHatching back(&rec);
  ASSERT_TRUE(back.IsAttached());
  EXPECT_EQ(V(back.GetInfo()->Param().Fill.Attr.Pen), 3);
}

}  // namespace hatch_record_test
