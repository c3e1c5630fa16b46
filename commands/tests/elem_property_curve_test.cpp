// Tests commands/view/CadElemPropertyCurve.cpp: control points of a curve
// moved, inserted and deleted through the element property command in a
// headless view; the curve is generated again from its control points and
// its other attributes are kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ElemPropertyKit.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoCurveRec.h"
#include "geometry/DtPolyLine.h"
#include "view/RoRubber.h"

namespace elem_property_curve_test {

using Points = std::vector<DPoint>;

// What a curve record holds: its control points and attributes and the
// polyline made from them.
struct Curve {
  Points control;
  uint32_t type = 0, flags = 0;
  double step = 0;
  Points polyline;
  LinAttr attr{};
};

class ElemPropertyCurveTest : public elem_property_kit::ElemPropertyKit {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Register();
    open_ = Write({{100, 100}, {110, 110}, {120, 100}, {130, 110}}, 0);
    closed_ = Write({{100, 150}, {120, 150}, {120, 170}, {100, 170}}, 0x1);
    pair_ = Write({{100, 30}, {140, 30}}, 0);
    nurbs_ = WriteNurbs();
    std::vector<DPoint> pts = {{20, 20}, {40, 30}};
    const DtPolyLine plain{2, pts.data(), 0};
    plain_ = static_cast<DWORD>(set_->Write(std_, 0, &plain, &kAttr));
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
    ASSERT_NE(Start(), nullptr);
    WidenPickMask();
  }
  static constexpr LinAttr kAttr{2, 5, 1, 0, 0, 0};
  // The curve record the kernel makes of these control points.
  static CRoCurveRec Make(const Points& control, uint32_t flags) {
    CRoCurveRec curve;
    curve.SetLineAttr(&kAttr);
    EXPECT_GE(curve.SetCurveAttr(int(control.size()), control.data(), 0, flags, 2.5, nullptr), 0);
    EXPECT_GE(curve.MakePolyline(), 2);
    return curve;
  }
  DWORD Write(const Points& control, uint32_t flags) {
    CRoCurveRec curve = Make(control, flags);
    return static_cast<DWORD>(set_->Write(std_, curve));
  }
  static Curve Read(const CRoDtbRecord& rec) {
    Curve c;
    CRoCurveRec curve;
    static_cast<CRoDtbRecord&>(curve) = rec;
    const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
    EXPECT_NE(attr, nullptr);
    if (attr == nullptr) return c;
    c.control.assign(attr->Points, attr->Points + attr->PointCount);
    c.type = attr->CurveType;
    c.flags = attr->Flags;
    c.step = attr->Step;
    CDtPolyLine poly;
    EXPECT_TRUE(rec.GetDtPolyLine(&poly));
    c.polyline = PointsOf(poly);
    rec.GetLineAttr(&c.attr);
    return c;
  }
  Curve Stored(DWORD record) {
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, record, &rec), 0);
    return Read(rec);
  }
  static void ExpectSame(const Points& got, const Points& want) {
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(DPoint)), 0);
  }
  // The control points, the polyline made of them (normalised as the commit
  // stores it), and every attribute.
  static void ExpectCurve(const Curve& got, const Points& control, uint32_t flags, bool committed) {
    const CRoCurveRec made = Make(control, flags);
    const Curve want = Read(made);
    ExpectSame(got.control, want.control);
    CDtPolyLine poly;
    made.GetDtPolyLine(&poly);
    if (committed) poly.Normalize();
    ExpectSame(got.polyline, PointsOf(poly));
    EXPECT_EQ(got.type, 0u);
    EXPECT_EQ(got.flags, flags);
    EXPECT_EQ(got.step, 2.5);
    EXPECT_EQ(std::memcmp(&got.attr, &kAttr, sizeof kAttr), 0);
  }
  // Picks the curve on a point of its polyline.
  void PickCurve(DWORD record) {
    const Curve c = Stored(record);
    const DPoint at = c.polyline.at(c.polyline.size() / 3);
    Pick(at.x, at.y);
  }
  void Choose(DWORD record, UINT edit) {
    PickCurve(record);
    ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    cmd_->OnSelectSubMenu(edit);
    ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    EXPECT_EQ(cmd_->GetPointEditMode(), int(edit));
  }

  // A weighted NURBS curve of order 3 with a clamped knot vector.
  DWORD WriteNurbs() {
    const Points control = {{200, 100}, {220, 120}, {240, 100}, {260, 120}};
    const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2}, weights = {1, 2, 2, 1};
    std::vector<uint8_t> block(CRoCurveRec::kNurbsHeadSize + 8 * (knots.size() + weights.size()), 0);
    auto* b = reinterpret_cast<CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(block.data());
    b->Size = uint32_t(block.size());
    std::memcpy(b->Sign, "NRBS", 4);
    b->Flags = CRoCurveRec::kNurbsWeights;
    b->Order = 3;
    b->KnotCount = uint32_t(knots.size());
    std::memcpy(b->Knots, knots.data(), 8 * knots.size());
    std::memcpy(b->Knots + knots.size(), weights.data(), 8 * weights.size());
    CRoCurveRec curve;
    curve.SetLineAttr(&kAttr);
    EXPECT_GT(curve.SetCurveAttr(int(control.size()), control.data(), 2, 0, 2.5, b), 0);
    EXPECT_GE(curve.MakePolyline(), 2);
    return static_cast<DWORD>(set_->Write(std_, curve));
  }
  // The order, knots and weights of a NURBS curve record; order 0 for any other.
  struct NurbsOf {
    uint32_t order = 0;
    std::vector<double> knots, weights;
  };
  static NurbsOf Nurbs(const CRoDtbRecord& rec) {
    CRoCurveRec curve;
    static_cast<CRoDtbRecord&>(curve) = rec;
    NurbsOf n;
    const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
    const CRoCurveRec::tDTPOLYLINE_NURBSATTR* b = attr != nullptr ? curve.GetNurbsAttr(attr) : nullptr;
    if (b == nullptr) return n;
    n.order = b->Order;
    n.knots.assign(b->Knots, b->Knots + b->KnotCount);
    if (const double* w = curve.GetNurbsWeights(attr, b)) n.weights.assign(w, w + attr->PointCount);
    return n;
  }

  DWORD open_ = 0, closed_ = 0, pair_ = 0, plain_ = 0, nurbs_ = 0;
};

TEST_F(ElemPropertyCurveTest, ACurveShowsItsControlPolygonInsteadOfPassPoints) {
  struct Case {
    const char* name;
    DWORD* record;
    std::vector<std::pair<int, double>> markers;  // kind and place number
  };
  const Case cases[] = {
      {"open", &open_, {{0x80, 0}, {0x80, 1}, {0x80, 2}, {0x80, 3}, {1, 1}, {1, 2}, {1, 3}}},
      {"closed", &closed_, {{0x80, 0}, {0x80, 1}, {0x80, 2}, {0x80, 3}, {1, 1}, {1, 2}, {1, 3}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickCurve(*c.record);
    ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    EXPECT_EQ(cmd_->GetPointEditMode(), int(CCadElemProperty::idControlMove));
    std::vector<std::pair<int, double>> seen;
    for (const SchPoint& p : Markers()) seen.emplace_back(p.nKind, p.dDist);
    EXPECT_EQ(seen, c.markers);
    // Only points can be picked while control points are chosen.
    EXPECT_EQ(cmd_->GetNavi()->GetElemMask().GetEtype(1), 1u);
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
}

TEST_F(ElemPropertyCurveTest, APolylineWithoutCurveAttributesGoesOnToItsPassPoints) {
  Pick(30, 25);
  ASSERT_EQ(Current(), CCadElemProperty::modePolyChoose);
  EXPECT_EQ(cmd_->InitOperation(CCadElemProperty::modeCurveChoose), CCadElemProperty::modePolyChoose);
  EXPECT_EQ(Markers().size(), 2u);
}

TEST_F(ElemPropertyCurveTest, MoveInsertAndDeleteRebuildTheCurveAndAreOneUndoStepEach) {
  struct Case {
    const char* name;
    UINT edit;
    DPoint marker;  // the marker picked (move, delete) or the add position
    int mode;
    DPoint given;
    Points after;
  };
  const Case cases[] = {
      {"move", CCadElemProperty::idControlMove, {110, 110}, CCadElemProperty::modeCurveMove, {110, 120},
       {{100, 100}, {110, 120}, {120, 100}, {130, 110}}},
      {"insert", CCadElemProperty::idControlAdd, {105, 105}, CCadElemProperty::modeCurveInsert, {105, 90},
       {{100, 100}, {105, 90}, {110, 110}, {120, 100}, {130, 110}}},
      {"insert before the start", CCadElemProperty::idControlAdd, {95, 95}, CCadElemProperty::modeCurveInsert,
       {90, 100}, {{90, 100}, {100, 100}, {110, 110}, {120, 100}, {130, 110}}},
      {"insert after the end", CCadElemProperty::idControlAdd, {135, 115}, CCadElemProperty::modeCurveInsert,
       {140, 100}, {{100, 100}, {110, 110}, {120, 100}, {130, 110}, {140, 100}}},
      {"delete", CCadElemProperty::idControlDelete, {120, 100}, CCadElemProperty::modeCurveChoose, {0, 0},
       {{100, 100}, {110, 110}, {130, 110}}},
  };
  const Curve original = Stored(open_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(open_, c.edit);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    if (c.mode != CCadElemProperty::modeCurveChoose) {
      Pick(c.given.x, c.given.y);
      ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    }
    ASSERT_NE(cmd_->GetCurrentRecord(), nullptr);
    ExpectCurve(Read(*cmd_->GetCurrentRecord()), c.after, 0, false);
    ExpectSame(Stored(open_).control, original.control);

    cmd_->OnCadEvent(eventOperationFixed, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    ExpectCurve(Stored(open_), c.after, 0, true);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    ExpectSame(Stored(open_).control, original.control);
    ExpectSame(Stored(open_).polyline, original.polyline);
    ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
    ExpectCurve(Stored(open_), c.after, 0, true);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  }
}

TEST_F(ElemPropertyCurveTest, AClosedCurveKeepsItsFlagAndMayMeetItsFirstPointFromTheLast) {
  Choose(closed_, CCadElemProperty::idControlMove);
  Pick(100, 170);
  ASSERT_EQ(Current(), CCadElemProperty::modeCurveMove);
  EXPECT_EQ(cmd_->GetPointIndex(), 3);
  // Only direct neighbours in the array count: the first point is no
  // neighbour of the last.
  Pick(100, 150);
  ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  ExpectCurve(Stored(closed_), {{100, 150}, {120, 150}, {120, 170}, {100, 150}}, 0x1, true);
}

TEST_F(ElemPropertyCurveTest, RefusedChangesLeaveTheCurveAndTellWhy) {
  struct Case {
    const char* name;
    DWORD* record;
    UINT edit;
    DPoint marker;
    const DPoint* given;  // null: the marker pick is the change
    int mode;             // the mode after the refusal
    const char* info;
  };
  const DPoint neighbour{100, 100};
  const Case cases[] = {
      {"delete from two points", &pair_, CCadElemProperty::idControlDelete, {140, 30}, nullptr,
       CCadElemProperty::modeCurveChoose, "これ以上削除する事はできません\n"},
      {"move onto a neighbour", &open_, CCadElemProperty::idControlMove, {110, 110}, &neighbour,
       CCadElemProperty::modeCurveMove, "制御点が連続する状態に移動する事はできません。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve before = Stored(*c.record);
    Choose(*c.record, c.edit);
    info_->lines.clear();
    Pick(c.marker.x, c.marker.y);
    if (c.given != nullptr) Pick(c.given->x, c.given->y);
    EXPECT_EQ(Current(), c.mode);
    EXPECT_EQ(info_->lines, std::vector<std::string>{c.info});
    ExpectSame(Read(cmd_->GetEditRecord()).control, before.control);
    cmd_->OnCadEvent(eventOperationFixed, 0);
    ExpectSame(Stored(*c.record).control, before.control);
    ExpectSame(Stored(*c.record).polyline, before.polyline);
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
}

TEST_F(ElemPropertyCurveTest, BackReturnsToTheChooseModeAndRestartToThePick) {
  for (int mode : {int(CCadElemProperty::modeCurveMove), int(CCadElemProperty::modeCurveInsert)}) {
    SCOPED_TRACE(mode);
    PickCurve(open_);
    ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    BackAndRestart(mode, CCadElemProperty::modeCurveChoose);
    // The pick mask is back once the pick waits again.
    EXPECT_NE(cmd_->GetNavi()->GetElemMask().GetEtype(1), 1u);
  }
  EXPECT_EQ(UndoBlocks(), 0);
}


// A NURBS curve keeps its knots and weights in step with its control points,
// so a point inserted on the control polygon leaves the curve as it was.
TEST_F(ElemPropertyCurveTest, ANurbsCurveKeepsItsKnotsAndWeightsAndItsShape) {
  struct Case {
    const char* name;
    UINT edit;
    DPoint marker;
    const DPoint* given;
    Points control;
    uint32_t order;
    std::vector<double> knots, weights;
  };
  const DPoint middle{210, 110};
  const Case cases[] = {
      {"insert on the polygon", CCadElemProperty::idControlAdd, middle, &middle,
       {{200, 100}, {210, 110}, {220, 120}, {240, 100}, {260, 120}}, 3, {0, 0, 0, 0.5, 1, 2, 2, 2},
       {1, 1.5, 2, 2, 1}},
      {"delete", CCadElemProperty::idControlDelete, {240, 100}, nullptr, {{200, 100}, {220, 120}, {260, 120}}, 3,
       {0, 0, 0, 2, 2, 2}, {1, 2, 1}},
  };
  const Curve original = Stored(nurbs_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(nurbs_, c.edit);
    Pick(c.marker.x, c.marker.y);
    if (c.given != nullptr) Pick(c.given->x, c.given->y);
    ASSERT_EQ(Current(), CCadElemProperty::modeCurveChoose);
    cmd_->OnCadEvent(eventOperationFixed, 0);
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, nurbs_, &rec), 0);
    const Curve got = Read(rec);
    EXPECT_EQ(got.type, 2u);
    ExpectSame(got.control, c.control);
    const NurbsOf n = Nurbs(rec);
    EXPECT_EQ(n.order, c.order);
    EXPECT_EQ(n.knots, c.knots);
    EXPECT_EQ(n.weights, c.weights);
    // The curve runs along its control polygon: the inserted point lies on
    // it and the curve keeps its shape.
    if (c.edit == CCadElemProperty::idControlAdd) {
      Points without = got.polyline;
      ASSERT_EQ(without.size(), original.polyline.size() + 1);
      without.erase(without.begin() + 1);
      ExpectSame(without, original.polyline);
    }
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    ExpectSame(Stored(nurbs_).control, original.control);
  }
}

// The rubber spline runs through every control point, the inserted one too.
TEST_F(ElemPropertyCurveTest, TheRubberSplineRunsThroughTheControlPoints) {
  struct Case {
    const char* name;
    UINT edit;
    DPoint at;
    int mode;
    Points passes;  // the fixed points of the rubber spline
  };
  const Case cases[] = {
      {"move", CCadElemProperty::idControlMove, {110, 110}, CCadElemProperty::modeCurveMove,
       {{100, 100}, {110, 110}, {120, 100}, {130, 110}}},
      {"insert", CCadElemProperty::idControlAdd, {105, 105}, CCadElemProperty::modeCurveInsert,
       {{100, 100}, {0, 0}, {110, 110}, {120, 100}, {130, 110}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(open_, c.edit);
    Pick(c.at.x, c.at.y);
    ASSERT_EQ(Current(), c.mode);
    EXPECT_EQ(cmd_->GetPointIndex(), 1);
    const CDPointArray* passes = cmd_->GetRubber()->GetPassArray();
    ASSERT_EQ(passes->GetSize(), INT_PTR(c.passes.size()));
    for (size_t i = 0; i < c.passes.size(); ++i) {
      SCOPED_TRACE(i);
      // The point that follows the cursor may have moved with it.
      if (i == 1) continue;
      EXPECT_EQ((*passes)[INT_PTR(i)].x, c.passes[i].x);
      EXPECT_EQ((*passes)[INT_PTR(i)].y, c.passes[i].y);
    }
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
}

}  // namespace elem_property_curve_test
