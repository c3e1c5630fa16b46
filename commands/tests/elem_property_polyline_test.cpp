// Tests commands/view/CadElemPropertyPolyline.cpp: pass points of a polyline
// moved, inserted and deleted through the element property command in a
// headless view, committed as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElemPropertyKit.h"
#include "database/RoDtbCtrl.h"
#include "geometry/DtPolyLine.h"
#include "view/RoRubber.h"

namespace elem_property_polyline_test {

using Points = std::vector<DPoint>;

class ElemPropertyPolylineTest : public elem_property_kit::ElemPropertyKit {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Register();
    open_ = Write({{100, 80}, {120, 90}, {140, 80}}, 0);
    square_ = Write({{20, 100}, {40, 100}, {40, 120}, {20, 120}}, DTPOLY_CLOSED);
    pair_ = Write({{100, 30}, {140, 30}}, 0);
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
    ASSERT_NE(Start(), nullptr);
    WidenPickMask();
  }
  DWORD Write(Points pts, uint16_t flags) {
    const DtPolyLine poly{int32_t(pts.size()), pts.data(), flags};
    const LinAttr thin{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set_->Write(std_, 0, &poly, &thin));
  }
  static Points PointsOf(const CRoDtbRecord& rec) {
    CDtPolyLine poly;
    EXPECT_TRUE(rec.GetDtPolyLine(&poly));
    return ElemPropertyKit::PointsOf(poly);
  }
  Points Stored(DWORD record) {
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, record, &rec), 0);
    return PointsOf(rec);
  }
  static void ExpectPoints(const Points& got, const Points& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_DOUBLE_EQ(got[i].x, want[i].x);
      EXPECT_DOUBLE_EQ(got[i].y, want[i].y);
    }
  }
  // Picks the polyline at the point and chooses the point edit mode.
  void Choose(DPoint at, UINT edit) {
    Pick(at.x, at.y);
    ASSERT_EQ(Current(), CCadElemProperty::modePolyChoose);
    cmd_->OnSelectSubMenu(edit);
    ASSERT_EQ(Current(), CCadElemProperty::modePolyChoose);
  }

  DWORD open_ = 0, square_ = 0, pair_ = 0;
};

TEST_F(ElemPropertyPolylineTest, EveryPassPointGetsAMarkerWithoutTheRecordsAddress) {
  Pick(110, 85);
  ASSERT_EQ(Current(), CCadElemProperty::modePolyChoose);
  EXPECT_EQ(cmd_->GetPointEditMode(), int(CCadElemProperty::idPassMove));
  const std::vector<SchPoint> markers = Markers();
  const Points at = {{100, 80}, {120, 90}, {140, 80}};
  ASSERT_EQ(markers.size(), at.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(markers[i].nKind, 0x80);
    EXPECT_EQ(markers[i].dDist, double(i));
    EXPECT_EQ(markers[i].pt.x, at[i].x);
    EXPECT_EQ(markers[i].elem1.dwElemNo, 0u);
  }
}

TEST_F(ElemPropertyPolylineTest, MoveAddAndDeleteAreCommittedAsOneUndoStepEach) {
  struct Case {
    const char* name;
    UINT edit;
    DPoint marker;  // the marker picked (move, delete) or the add position
    int mode;       // the mode after it
    DPoint given;   // the new or inserted point (move, add)
    Points after;
  };
  const Case cases[] = {
      {"move", CCadElemProperty::idPassMove, {120, 90}, CCadElemProperty::modePolyMove, {120, 100},
       {{100, 80}, {120, 100}, {140, 80}}},
      {"add on a segment", CCadElemProperty::idPassAdd, {130, 85}, CCadElemProperty::modePolyInsert, {130, 70},
       {{100, 80}, {120, 90}, {130, 70}, {140, 80}}},
      {"add before the start", CCadElemProperty::idPassAdd, {90, 75}, CCadElemProperty::modePolyInsert, {80, 70},
       {{80, 70}, {100, 80}, {120, 90}, {140, 80}}},
      {"add after the end", CCadElemProperty::idPassAdd, {150, 75}, CCadElemProperty::modePolyInsert, {160, 70},
       {{100, 80}, {120, 90}, {140, 80}, {160, 70}}},
      {"delete", CCadElemProperty::idPassDelete, {120, 90}, CCadElemProperty::modePolyChoose, {0, 0},
       {{100, 80}, {140, 80}}},
  };
  const Points original = Stored(open_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose({110, 85}, c.edit);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    if (c.mode != CCadElemProperty::modePolyChoose) {
      Pick(c.given.x, c.given.y);
      ASSERT_EQ(Current(), CCadElemProperty::modePolyChoose);
    }
    // The edit copy shows the change with a marker on every point; the
    // drawing keeps the polyline until the commit.
    ASSERT_NE(cmd_->GetCurrentRecord(), nullptr);
    ExpectPoints(PointsOf(*cmd_->GetCurrentRecord()), c.after);
    EXPECT_EQ(Markers().size(), c.after.size());
    ExpectPoints(Stored(open_), original);

    cmd_->OnCadEvent(eventOperationFixed, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    ExpectPoints(Stored(open_), c.after);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    ExpectPoints(Stored(open_), original);
    ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
    ExpectPoints(Stored(open_), c.after);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  }
}

TEST_F(ElemPropertyPolylineTest, TheInsertIndexFollowsTheFootOfThePerpendicular) {
  struct Case {
    const char* name;
    Points pts;
    bool closed;
    DPoint given;
    int index;  // -1: ignored
  };
  const Case cases[] = {
      {"inner segment", {{0, 0}, {10, 0}, {20, 0}}, false, {15, 3}, 2},
      {"onto a vertex", {{0, 0}, {10, 0}, {20, 0}}, false, {10, 0}, 1},
      {"before the start", {{0, 0}, {10, 0}, {20, 0}}, false, {-5, 0}, 0},
      {"after the end", {{0, 0}, {10, 0}, {20, 0}}, false, {25, 0}, 3},
      {"beside an inner corner", {{0, 0}, {10, 0}, {10, 10}, {20, 10}}, false, {12, -2}, -1},
      {"outside a closed corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {-3, -3}, -1},
      {"closing segment", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {-1, 5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDtPolyLine poly(c.pts.data(), int(c.pts.size()), c.closed ? 1 : 0);
    EXPECT_EQ(CCadElemProperty::InsertIndexOf(poly, c.given), c.index);
  }
}

TEST_F(ElemPropertyPolylineTest, RefusedChangesLeaveThePolylineAndTheMode) {
  struct Case {
    const char* name;
    DWORD* record;
    DPoint pick;
    UINT edit;
    DPoint given;
    const char* info;  // null: none
  };
  const Case cases[] = {
      {"delete from two points", &pair_, {120, 30}, CCadElemProperty::idPassDelete, {100, 30},
       "これ以上削除する事はできません\n"},
      {"add beside a closed corner", &square_, {30, 100}, CCadElemProperty::idPassAdd, {17, 97}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Points before = Stored(*c.record);
    Choose(c.pick, c.edit);
    info_->lines.clear();
    Pick(c.given.x, c.given.y);
    EXPECT_EQ(Current(), CCadElemProperty::modePolyChoose);
    EXPECT_EQ(info_->lines, c.info != nullptr ? std::vector<std::string>{c.info} : std::vector<std::string>{});
    ExpectPoints(PointsOf(cmd_->GetEditRecord()), before);
    EXPECT_EQ(Markers().size(), before.size());
    cmd_->OnCadEvent(eventOperationFixed, 0);
    ExpectPoints(Stored(*c.record), before);
  }
}

TEST_F(ElemPropertyPolylineTest, BackReturnsToTheChooseModeAndRestartToThePick) {
  for (int mode : {int(CCadElemProperty::modePolyMove), int(CCadElemProperty::modePolyInsert)}) {
    SCOPED_TRACE(mode);
    Pick(110, 85);
    BackAndRestart(mode, CCadElemProperty::modePolyChoose);
    EXPECT_EQ(cmd_->GetPointEditMode(), 0);
  }
  EXPECT_EQ(UndoBlocks(), 0);
}


// The rubber band runs from the neighbours of the moving or inserted point:
// two lines inside the polyline and round a closed one, one at an open end.
TEST_F(ElemPropertyPolylineTest, TheRubberBandRunsFromTheNeighboursOfThePoint) {
  struct Case {
    const char* name;
    DPoint pick;
    UINT edit;
    DPoint at;  // the marker (move) or the add position
    int mode;
    int lines;  // lines of the multi-line rubber band, 0 for a single line
  };
  const Case cases[] = {
      {"first of open", {110, 85}, CCadElemProperty::idPassMove, {100, 80}, CCadElemProperty::modePolyMove, 0},
      {"inner", {110, 85}, CCadElemProperty::idPassMove, {120, 90}, CCadElemProperty::modePolyMove, 2},
      {"last of open", {110, 85}, CCadElemProperty::idPassMove, {140, 80}, CCadElemProperty::modePolyMove, 0},
      {"first of closed", {30, 100}, CCadElemProperty::idPassMove, {20, 100}, CCadElemProperty::modePolyMove, 2},
      {"last of closed", {30, 100}, CCadElemProperty::idPassMove, {20, 120}, CCadElemProperty::modePolyMove, 2},
      {"before the start", {110, 85}, CCadElemProperty::idPassAdd, {90, 75}, CCadElemProperty::modePolyInsert, 0},
      {"on a segment", {110, 85}, CCadElemProperty::idPassAdd, {130, 85}, CCadElemProperty::modePolyInsert, 2},
      {"after the end", {110, 85}, CCadElemProperty::idPassAdd, {150, 75}, CCadElemProperty::modePolyInsert, 0},
      {"closing segment", {30, 100}, CCadElemProperty::idPassAdd, {19, 110}, CCadElemProperty::modePolyInsert, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.pick, c.edit);
    Pick(c.at.x, c.at.y);
    ASSERT_EQ(Current(), c.mode);
    EXPECT_EQ(cmd_->GetRubber()->GetMultiLineCount(), c.lines);
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
}

}  // namespace elem_property_polyline_test
