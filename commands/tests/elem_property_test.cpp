// Tests commands/view/CadElemProperty*.cpp: the element property command
// launched by name on a small drawing (a line and a picture) in a headless
// view. As registered it picks pictures only; the tests widen the pick mask
// to reach the line flow, drive the command by clicks and by the operation
// events, and look at the edit record, the markers, the panel rows, the
// drawing and its undo history.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ElemPropertyKit.h"
#include "TandleTable.h"
#include "command/RoCommandRuntime.h"
#include "base/roCalBase.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoHatching.h"
#include "entities/RoPicture.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "property/RoProperties.h"
#include "property/RoPropertyBlock.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "view/CadElemProperty.h"
#include "win/codepage.h"
#include "win/winhandle.h"

namespace elem_property_kit {
IMPLEMENT_DYNCREATE(RefusingElemProperty, CCadElemProperty)
}  // namespace elem_property_kit

namespace elem_property_test {

using elem_property_kit::ElemPropertyKit;

class ElemPropertyTest : public ElemPropertyKit {
 protected:
  void SetUp() override {
    ElemPropertyKit::SetUp();
    line_ = Line(20, 20, 60, 20);
    fig_->GetExtraDataCtrl()->GetDataEx("CRoPicture");
    CRoDtbRecord picture;
    picture_fixture::PictureRecord(picture, picture_fixture::InfoBlock(108, 110, 11, {120, 40}, 30, 20), 0);
    picture_ = static_cast<DWORD>(set_->Write(std_, picture));
    // The history starts with the drawing as written.
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
  }

  DtLine StoredLine() {
    CRoDtbRecord rec;
    DtLine l{};
    EXPECT_GE(set_->Read(std_, line_, &rec), 0);
    rec.GetDtLine(&l);
    return l;
  }
  int StoredColour() {
    CRoDtbRecord rec;
    LinAttr a{};
    set_->Read(std_, line_, &rec);
    rec.GetLineAttr(&a);
    return a.color;
  }
  // The shown group rows of the record-level set: a line shows its
  // geometry (start X, start Y, end X, end Y) and then its line attributes
  // (style list, pen, colour, ...).
  std::vector<int> ShownGroups() {
    std::vector<int> groups;
    for (int i = 1; i < Rows()->GetCount(); ++i) {
      CRoPropertyItem* item = Rows()->GetData(i);
      if (item != nullptr && !item->GetHide() && item->GetType() == PCT_GROUP) groups.push_back(i);
    }
    return groups;
  }
  int LineStartXRow() { return ShownGroups().at(0) + 1; }
  int LineColourRow() { return ShownGroups().at(1) + 3; }
  // Picks the line, then its end marker, then a new end point.
  void MoveLineEnd(double x, double y) {
    Pick(40, 20);
    ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
    Pick(60, 20);
    ASSERT_EQ(Current(), CCadElemProperty::modeLineEnd);
    Pick(x, y);
  }
  // Writes the text "文字" at (20, 70), starts the command and picks the text.
  DWORD PickText() {
    ChrInfo chr{};
    chr.Height = 5, chr.Width = 4, chr.Space = 1;
    const DPoint at{20, 70};
    const DWORD text = static_cast<DWORD>(set_->Write(std_, 0, &at, &chr, "文字"));
    Paint();
    EXPECT_NE(Start(), nullptr);
    WidenPickMask();
    Pick(21, 72);
    return text;
  }
  _PictureInfo StoredPicture() {
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, picture_, &rec), 0);
    const _PictureInfo* info = CRoPicture::GetInfo(&rec, 0);
    return info != nullptr ? *info : _PictureInfo{};
  }

  DWORD line_ = 0, picture_ = 0;
};

// ---- Start and registration

TEST_F(ElemPropertyTest, StartsWaitingForAPickWithTheApplyRowAndPictureRowsShownOnly) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  CRoPropertyItemEx* apply = Rows()->GetDataEx(CCadElemProperty::rowApply);
  ASSERT_NE(apply, nullptr);
  EXPECT_EQ(apply->GetItemType(), PIT_BUTTON);
  EXPECT_EQ(std::string(apply->GetTitle().GetString()), "適用");
  EXPECT_EQ(cmd_->GetHatchingLoopProperty().GetHide(-1), 1);
  EXPECT_EQ(cmd_->GetSearchLevel(), 0x60000u);

  // Place, size, angle and alignment of a picture are shown, never typed.
  CRoPropertyPicture& picture = cmd_->GetRecordProperty().GetPictureBlock();
  struct Row {
    int row;
    int typed;  // item type the row gets, 0 kept
  };
  for (const Row& r : {Row{4, 0}, Row{5, 0}, Row{6, 0}, Row{7, PIT_DOUBLE}, Row{8, PIT_DOUBLE},
                       Row{9, PIT_DOUBLE}, Row{10, 0}, Row{11, 0}}) {
    SCOPED_TRACE(r.row);
    CRoPropertyItemEx* item = picture.GetItem(r.row);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetReadOnly(), 1);
    if (r.typed != 0) {
      EXPECT_EQ(item->GetItemType(), r.typed);
      EXPECT_EQ(item->GetStatus() & PCS_BUTTON, 0u);
    }
  }
  EXPECT_EQ(picture.GetItem(12)->GetReadOnly(), 0);
}

TEST_F(ElemPropertyTest, AsRegisteredAPictureIsPickedAndALineIsNot) {
  ASSERT_NE(Start(), nullptr);
  Pick(40, 20);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  EXPECT_EQ(cmd_->GetEditRecord().GetEtype(), 0);

  Pick(130, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureChoose);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), picture_);
  EXPECT_EQ(cmd_->GetRecordProperty().GetPictureBlock().GetHide(0), 0);
  // One marker on the picture's placement point; Fixed is offered.
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_EQ(Markers()[0].pt.x, 120);
  EXPECT_EQ(cmd_->IsOperationFixed(), 1);
}

TEST_F(ElemPropertyTest, AWidenedPickShowsTheLineAndItsThreeMarkers) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), line_);
  EXPECT_EQ(cmd_->GetRecordProperty().GetPictureBlock().GetHide(0), 1);
  // The markers carry their place numbers: start 0, end 1, middle 2.
  std::vector<std::pair<double, double>> places;
  for (const SchPoint& p : Markers()) places.emplace_back(p.dDist, p.pt.x);
  EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{0, 20}, {1, 60}, {2, 40}}));
}

// ---- Line flow, commit and undo

TEST_F(ElemPropertyTest, ALineEndDraggedAndCommittedIsOneUndoStep) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  MoveLineEnd(70, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  // The drawing is untouched until the commit; the edit copy shows the change.
  EXPECT_EQ(StoredLine().end.x, 60);
  CRoDtbRecord* shown = cmd_->GetCurrentRecord();
  ASSERT_NE(shown, nullptr);
  DtLine edited{};
  shown->GetDtLine(&edited);
  EXPECT_DOUBLE_EQ(edited.end.x, 70);
  EXPECT_DOUBLE_EQ(edited.end.y, 50);

  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  EXPECT_EQ(cmd_->GetEditCopyDtb().GetDtbTemp(), nullptr);
  EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 70);
  EXPECT_DOUBLE_EQ(StoredLine().end.y, 50);
  EXPECT_DOUBLE_EQ(StoredLine().start.x, 20);

  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 60);
  EXPECT_DOUBLE_EQ(StoredLine().end.y, 20);
  ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 70);
}

TEST_F(ElemPropertyTest, ApplyAfterAChangedDisplaySettingIsOneUndoStep) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  const int colourRow = LineColourRow();
  const int before = StoredColour();
  ASSERT_EQ(Rows()->SetValue(colourRow, 3), 1);
  Notify(PE_UPDATEVALUE, colourRow);
  EXPECT_EQ(Current(), CCadElemProperty::modeLineChoose);
  EXPECT_EQ(StoredColour(), before);

  Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
  EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
  const int after = StoredColour();
  EXPECT_NE(after, before);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);

  fig_->GetUndoCtrl()->DoUndo();
  EXPECT_EQ(StoredColour(), before);
  fig_->GetUndoCtrl()->DoRedo();
  EXPECT_EQ(StoredColour(), after);
}

TEST_F(ElemPropertyTest, ATypedCoordinateIsRelativeToTheLayerOriginAsShown) {
  const DPoint origin{100, 0};
  fig_->GetFigInt()->SetOrgPoint(&origin, 0);
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  const int startX = LineStartXRow();
  CString shown;
  Rows()->GetValue(startX, &shown);
  EXPECT_EQ(std::string(shown.GetString()), "-80");
  ASSERT_EQ(Rows()->SetValue(startX, -70.0), 1);
  Notify(PE_UPDATEVALUE, startX);
  Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
  EXPECT_DOUBLE_EQ(StoredLine().start.x, 30);
}

// A line whose ends meet is stored as the point it became, and the user is told.
TEST_F(ElemPropertyTest, ADegenerateElementIsStoredAsTheSimplerKindItBecame) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  ASSERT_EQ(Rows()->SetValue(LineStartXRow(), 60.0), 1);
  Notify(PE_UPDATEVALUE, LineStartXRow());
  info_->lines.clear();
  fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
  const int blocks = UndoBlocks();
  Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
  EXPECT_EQ(info_->lines, std::vector<std::string>{"要素を点タイプに最適化しました。\n"});
  EXPECT_EQ(UndoBlocks(), blocks + 1);
  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, line_, &rec), 0);
  EXPECT_EQ(rec.GetEtype(), 1);
  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  EXPECT_DOUBLE_EQ(StoredLine().start.x, 20);
}

// A commit the record-level set refuses writes nothing and keeps the work in
// the edit record; the markers and the edit copy are already cleared.
TEST_F(ElemPropertyTest, ARefusedCommitWritesNothingAndKeepsTheWork) {
  ASSERT_NE(Start("RefusingElemProperty"), nullptr);
  WidenPickMask();
  MoveLineEnd(70, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  ASSERT_EQ(Markers().size(), 3u);
  const int blocks = UndoBlocks();

  EXPECT_EQ(cmd_->FixElement(), 0);
  EXPECT_EQ(Current(), CCadElemProperty::modeLineChoose);
  EXPECT_EQ(cmd_->GetMarkerDtb().GetDtbTemp(), nullptr);
  EXPECT_EQ(cmd_->GetEditCopyDtb().GetDtbTemp(), nullptr);
  DtLine edited{};
  ASSERT_TRUE(cmd_->GetEditRecord().GetDtLine(&edited));
  EXPECT_DOUBLE_EQ(edited.end.x, 70);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modeLineChoose);
  EXPECT_EQ(UndoBlocks(), blocks);
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 60);
}

// ---- Text and picture positions

TEST_F(ElemPropertyTest, APictureMovedByItsMarkerIsCommittedWithItsWholeInformation) {
  ASSERT_NE(Start(), nullptr);
  Pick(130, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureChoose);
  Pick(120, 40);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureMove);
  EXPECT_EQ(cmd_->GetBasePoint().x, 120);
  Pick(150, 70);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureChoose);
  EXPECT_EQ(StoredPicture().Pos.x, 120);

  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  const _PictureInfo moved = StoredPicture();
  EXPECT_DOUBLE_EQ(moved.Pos.x, 150);
  EXPECT_DOUBLE_EQ(moved.Pos.y, 70);
  EXPECT_DOUBLE_EQ(moved.Width, 30);
  EXPECT_DOUBLE_EQ(moved.Height, 20);
  fig_->GetUndoCtrl()->DoUndo();
  EXPECT_DOUBLE_EQ(StoredPicture().Pos.x, 120);
}

// A picture stored in the older, 88-byte form moves without reading or
// writing past its block, and keeps that form.
TEST_F(ElemPropertyTest, APictureOfTheOlderFormMovesWithinItsBlock) {
  CRoDtbRecord older;
  picture_fixture::PictureRecord(older, picture_fixture::InfoBlock(PICTINFO_OLD_SIZE, 0, 11, {70, 50}, 30, 20), 0);
  const DWORD record = static_cast<DWORD>(set_->Write(std_, older));
  ASSERT_NO_FATAL_FAILURE(StartOn(record, CCadElemProperty::modePictureChoose));
  Pick(70, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureMove);
  Pick(90, 65);
  ASSERT_EQ(Current(), CCadElemProperty::modePictureChoose);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, record, &rec), 0);
  EXPECT_EQ(CRoPicture::GetInfoSize(&rec), PICTINFO_OLD_SIZE);
  const _PictureInfo* moved = CRoPicture::GetInfo(&rec, 0);
  ASSERT_NE(moved, nullptr);
  EXPECT_DOUBLE_EQ(moved->Pos.x, 90);
  EXPECT_DOUBLE_EQ(moved->Pos.y, 65);
  EXPECT_DOUBLE_EQ(moved->Width, 30);
  EXPECT_DOUBLE_EQ(moved->Height, 20);
}

TEST_F(ElemPropertyTest, ATextMovedFromANewBasePointKeepsItsSettings) {
  const DWORD text = PickText();
  ASSERT_EQ(Current(), CCadElemProperty::modeTextChoose);
  ASSERT_EQ(Markers().size(), 1u);
  Pick(20, 70);
  ASSERT_EQ(Current(), CCadElemProperty::modeTextMove);
  cmd_->OnSelectSubMenu(CCadElemProperty::idBaseChange);
  ASSERT_EQ(Current(), CCadElemProperty::modeTextBase);
  Pick(100, 10);
  ASSERT_EQ(Current(), CCadElemProperty::modeTextMove);
  Pick(110, 30);
  ASSERT_EQ(Current(), CCadElemProperty::modeTextChoose);
  cmd_->OnCadEvent(eventOperationFixed, 0);

  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, text, &rec), 0);
  DPoint pos{};
  ChrInfo info{};
  int style = 0;
  rec.GetDtChar(&pos, &info, &style);
  EXPECT_DOUBLE_EQ(pos.x, 30);
  EXPECT_DOUBLE_EQ(pos.y, 90);
  EXPECT_DOUBLE_EQ(info.Height, 5);
  EXPECT_DOUBLE_EQ(info.Width, 4);
  CString s;
  rec.GetDtCharString(&s);
  EXPECT_EQ(std::string(s.GetString()), "文字");
}

TEST_F(ElemPropertyTest, AnEmptiedTextIsRefusedWithItsMessageAndStaysInThePanel) {
  const DWORD text = PickText();
  ASSERT_EQ(Current(), CCadElemProperty::modeTextChoose);
  const int textRow = ShownGroups().at(0) + 1;
  ASSERT_EQ(Rows()->SetValue(textRow, ""), 1);
  Notify(PE_UPDATEVALUE, textRow);
  info_->lines.clear();

  EXPECT_EQ(cmd_->FixElement(), 0);
  EXPECT_EQ(info_->lines, std::vector<std::string>{"文字要素の文字数を0にする事はできません。\n"});
  EXPECT_EQ(Current(), CCadElemProperty::modeTextChoose);
  CString shown = "old";
  Rows()->GetValue(textRow, &shown);
  EXPECT_TRUE(shown.IsEmpty());
  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, text, &rec), 0);
  CString stored;
  rec.GetDtCharString(&stored);
  EXPECT_EQ(std::string(stored.GetString()), "文字");
}

TEST_F(ElemPropertyTest, ARecordThatCannotBeReadIsReportedAndLeadsBackToThePick) {
  ASSERT_NE(Start(), nullptr);
  info_->lines.clear();
  EXPECT_EQ(cmd_->ReadPickedRecord(std_, 9999), 0);
  EXPECT_EQ(info_->lines, std::vector<std::string>{"Error Massage: ElemNo指定が間違っています\n"});
  EXPECT_EQ(cmd_->GetEditRecord().GetEtype(), 0);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), 9999u);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
}

// ---- Back and Restart

TEST_F(ElemPropertyTest, BackAndRestartPerMode) {
  struct Case {
    int mode;
    int back;
  };
  const Case cases[] = {
      {CCadElemProperty::modeLineStart, CCadElemProperty::modeLineChoose},
      {CCadElemProperty::modeLineEnd, CCadElemProperty::modeLineChoose},
      {CCadElemProperty::modeLineMove, CCadElemProperty::modeLineChoose},
      {CCadElemProperty::modeLineBase, CCadElemProperty::modeLineMove},
      {CCadElemProperty::modeTextMove, CCadElemProperty::modeTextChoose},
      {CCadElemProperty::modePictureMove, CCadElemProperty::modePictureChoose},
      {CCadElemProperty::modePictureBase, CCadElemProperty::modePictureMove},
  };
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Pick(40, 20);
    ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
    BackAndRestart(c.mode, c.back);
  }
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 60);
}

TEST_F(ElemPropertyTest, RestartAfterAnEditDropsItAndTheDrawingKeepsTheLine) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  MoveLineEnd(70, 50);
  const int blocks = UndoBlocks();
  cmd_->OnCadEvent(eventOperationRestart, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  EXPECT_EQ(cmd_->GetEditCopyDtb().GetDtbTemp(), nullptr);
  // Markers and copies leave nothing in the drawing's history.
  EXPECT_EQ(UndoBlocks(), blocks);
  EXPECT_EQ(fig_->GetUndoCtrl()->CanUndo(), 0);
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 60);
}

// ---- Lifecycle

// The marker and edit-copy stores sleep only from level 3 and wake when the
// command resumes; a changed layer or drawing and Restart drop the edit and
// wait for a pick.
TEST_F(ElemPropertyTest, StoresSleepFromLevelThreeAndChangesOfLayerOrDrawingDropTheEdit) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  MoveLineEnd(70, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  CRoWorkDtb& markers = cmd_->GetMarkerDtb();
  CRoWorkDtb& copy = cmd_->GetEditCopyDtb();
  ASSERT_NE(markers.GetDtbTemp(), nullptr);
  ASSERT_NE(copy.GetDtbTemp(), nullptr);
  cmd_->Sleep(2);
  EXPECT_FALSE(markers.GetDtbTemp()->IsSleep());
  EXPECT_FALSE(copy.GetDtbTemp()->IsSleep());
  cmd_->Resume(0);
  cmd_->Sleep(3);
  EXPECT_TRUE(markers.GetDtbTemp()->IsSleep());
  EXPECT_TRUE(copy.GetDtbTemp()->IsSleep());
  cmd_->Resume(0);
  EXPECT_FALSE(markers.GetDtbTemp()->IsSleep());
  EXPECT_FALSE(copy.GetDtbTemp()->IsSleep());

  for (CadEvent event : {eventChangedLayer, eventChangedFigure, eventOperationRestart}) {
    SCOPED_TRACE(int(event));
    Move(0, 0);
    Pick(40, 20);
    ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
    EXPECT_EQ(cmd_->OnCadEvent(event, 0), 1);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(cmd_->GetEditRecord().GetEtype(), 0);
    EXPECT_EQ(markers.GetDtbTemp(), nullptr);
  }
  EXPECT_DOUBLE_EQ(StoredLine().end.x, 60);
}

// The active layer style follows the user to the next drawing only with the
// current-layer setting on; a closing drawing leaves its style for the next.
TEST_F(ElemPropertyTest, TheActiveLayerStyleMovesToTheNextDrawingOnlyWithTheCurrentLayerSetting) {
  roGetFigManager()->Add(nullptr, -1);
  CRoFig* other = roGetFigManager()->GetAt(1);
  ASSERT_NE(other, nullptr);
  const int saved = CRoLayerCtrl::m_gActiveStyle;
  const int savedSetting = roGetUserProperty()->IsCurLayer();
  ASSERT_NE(Start(), nullptr);
  struct Case {
    int setting;
    int ownAfter, otherAfter, global;
  };
  const Case cases[] = {{0, 3, 0, 0}, {1, 0, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    roGetUserProperty()->CurLayer(c.setting);
    CRoLayerCtrl::m_gActiveStyle = 0;
    fig_->GetLayerCtrl()->SetActiveStyle(3);
    other->GetLayerCtrl()->SetActiveStyle(0);
    brask::ScopedToken token(other, kTokenKindFig);
    EXPECT_EQ(cmd_->OnCadEvent(eventPreChangeFigure, token.get()), 1);
    EXPECT_EQ(fig_->GetLayerCtrl()->GetActiveStyle(), c.ownAfter);
    EXPECT_EQ(other->GetLayerCtrl()->GetActiveStyle(), c.otherAfter);
    EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, c.global);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
  }
  fig_->GetLayerCtrl()->SetActiveStyle(2);
  CRoLayerCtrl::m_gActiveStyle = 0;
  EXPECT_EQ(cmd_->OnCadEvent(eventCloseFigure, 0), 1);
  EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 2);
  CRoLayerCtrl::m_gActiveStyle = saved;
  roGetUserProperty()->CurLayer(savedSetting);
}

// ---- Point flow

TEST_F(ElemPropertyTest, APointMovedByItsMarkerEndsWithOneFreshMarker) {
  const DPoint at{150, 80};
  const PntAttr dot{1, 2, 1};
  const DWORD point = static_cast<DWORD>(set_->Write(std_, 0, &at, &dot));
  Paint();
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(150, 80);
  ASSERT_EQ(Current(), CCadElemProperty::modePointChoose);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), point);
  ASSERT_EQ(Markers().size(), 1u);
  Pick(150, 80);
  ASSERT_EQ(Current(), CCadElemProperty::modePointMove);
  cmd_->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modePointChoose);
  Pick(150, 80);
  ASSERT_EQ(Current(), CCadElemProperty::modePointMove);
  Pick(170, 60);
  ASSERT_EQ(Current(), CCadElemProperty::modePointChoose);
  const std::vector<SchPoint> markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_DOUBLE_EQ(markers[0].pt.x, 170);
  EXPECT_DOUBLE_EQ(markers[0].pt.y, 60);
}

// ---- Context menu

TEST_F(ElemPropertyTest, TheContextMenuAddsThePointItemsOfThePolylineAndCurveModes) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  struct Case {
    int mode;
    int items;
    UINT first;  // the first point item, 0 for none
    UINT grayed;
  };
  const Case cases[] = {
      {CCadElemProperty::modeLineChoose, 1, 0, 0},
      {22, 5, CCadElemProperty::idPassMove, 0},
      {25, 5, CCadElemProperty::idControlMove, MF_GRAYED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    cmd_->SetOpIndex(c.mode);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    int position = 0;
    EXPECT_EQ(cmd_->OnAppendContextMenu(&menu, position), c.items);
    EXPECT_EQ(position, c.items);
    EXPECT_EQ(menu.GetMenuItemID(0), CCadElemProperty::idBaseChange);
    if (c.first != 0) {
      EXPECT_EQ(menu.GetMenuItemID(2), c.first);
      EXPECT_EQ(menu.GetMenuState(c.first, MF_BYCOMMAND) & MF_GRAYED, c.grayed);
    }
    menu.DestroyMenu();
  }
  // A control-point item chosen for a record without curve attributes goes
  // on to the pass points, which then move.
  cmd_->OnSelectSubMenu(CCadElemProperty::idControlAdd);
  EXPECT_EQ(Current(), CCadElemProperty::modePolyChoose);
  EXPECT_EQ(cmd_->GetPointEditMode(), int(CCadElemProperty::idPassMove));
}

// ---- Context menu (enabled state)

TEST_F(ElemPropertyTest, BaseChangeIsEnabledInMoveModesOnly) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  const std::pair<int, BOOL> cases[] = {
      {CCadElemProperty::modeLineChoose, FALSE}, {CCadElemProperty::modeLineEnd, FALSE},
      {CCadElemProperty::modeLineMove, TRUE},    {CCadElemProperty::modeLineBase, FALSE},
      {CCadElemProperty::modeTextMove, TRUE},    {CCadElemProperty::modePictureMove, TRUE},
  };
  for (const auto& [mode, enabled] : cases) {
    SCOPED_TRACE(mode);
    cmd_->InitOperation(mode);
    CCmdUI ui;
    ui.m_nID = CCadElemProperty::idBaseChange;
    cmd_->OnUpdateUISubMenu(&ui);
    EXPECT_EQ(ui.m_bEnabled, enabled);
  }
  // From the move mode the item leads to the base-point mode and a new base.
  cmd_->InitOperation(CCadElemProperty::modeLineMove);
  cmd_->OnSelectSubMenu(CCadElemProperty::idBaseChange);
  EXPECT_EQ(Current(), CCadElemProperty::modeLineBase);
}

// ---- Markers

TEST_F(ElemPropertyTest, ALineMarkerIsTheSegmentShortenedByTwiceTheTolerance) {
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);
  ASSERT_EQ(Current(), CCadElemProperty::modeLineChoose);
  SchPoint p{};
  p.dDist = 7;
  const DtLine line{{10, 5}, {20, 5}};
  const int r = cmd_->AddLineMarker(&p, &line);
  ASSERT_GE(r, 1);
  CRoDtbRecord marker;
  ASSERT_GE(cmd_->GetMarkerDtb().Read(r, &marker, nullptr, nullptr, nullptr, nullptr), 0);
  DtLine shown{};
  ASSERT_TRUE(marker.GetDtLine(&shown));
  const double d = 2 * roCalErrDistGet();
  EXPECT_NEAR(shown.start.x, 10 + d, 1e-12);
  EXPECT_NEAR(shown.end.x, 20 - d, 1e-12);
  EXPECT_NEAR(shown.start.y, 5, 1e-12);
  LinAttr attr{};
  marker.GetLineAttr(&attr);
  EXPECT_EQ(attr.style, 1);
  SchPoint carried{};
  ASSERT_TRUE(marker.GetExAttr(CCadElemProperty::kMarkerName, &carried));
  EXPECT_EQ(carried.dDist, 7);
}

// ---- Registration

TEST(ElemPropertyRegistration, TheTableRowCarriesTheCommandClass) {
  CRoCommandRuntime* row = nullptr;
  for (int i = 0; i < kTandleCommandCount; ++i)
    if (std::string(roTandleRuntime(i)->GetClassNameA()) == "CCadElemProperty") row = roTandleRuntime(i);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetCommandRuntime(), RUNTIME_CLASS(CCadElemProperty));
  CObject* made = RUNTIME_CLASS(CCadElemProperty)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCadCommand)));
  delete made;
}

TEST_F(ElemPropertyTest, HatchingLoopMarkersAreOneGroupNodePerLoop) {
  CRoHatching hatching;
  for (double x : {0.0, 20.0, 40.0}) {
    const DRect r{x, 0, x + 10, 10};
    ASSERT_GE(hatching.AddLoop(&r), 0);
  }
  ASSERT_EQ(hatching.GetLoopCount(), 3);
  ASSERT_NE(Start(), nullptr);
  WidenPickMask();
  Pick(40, 20);  // the marker store is open while a line's markers are chosen
  struct Case {
    int loop;
    std::vector<double> places;
  };
  for (const Case& c : {Case{-1, {0, 1, 2}}, Case{1, {1}}}) {
    SCOPED_TRACE(c.loop);
    cmd_->InitOperation(CCadElemProperty::modeLineChoose);
    const size_t before = Markers().size();
    SchPoint p{};
    EXPECT_GE(cmd_->AddHatchingLoopMarkers(hatching, c.loop, &p), 1);
    const std::vector<SchPoint> all = Markers();
    std::vector<double> places;
    for (size_t i = before; i < all.size(); ++i) places.push_back(all[i].dDist);
    EXPECT_EQ(places, c.places);
  }
}

TEST_F(ElemPropertyTest, APlacedPartsRectangularAreaGetsItsOutlineAndFourCornerMarkers) {
  CRoArrangeCtrl parts(fig_);
  _ArrangeExAttr definition{};
  definition.Zoom = DPoint{1, 1};
  const DWORD def = parts.WriteBegin(parts.GetArrangeDtbNo(), -1, "BOX", 0, &definition, nullptr);
  ASSERT_GT(def, 0u);
  parts.WriteEnd(parts.GetArrangeDtbNo());
  _ArrangeExAttr placed{};
  placed.Pos = DPoint{150, 60};
  placed.Zoom = DPoint{1, 1};
  placed.Link = def;
  const DWORD part = parts.WriteBegin(std_, 0, "BOX", 0, &placed, nullptr);
  ASSERT_GT(part, 0u);
  parts.WriteEnd(std_);

  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(cmd_->ReadPickedRecord(std_, part), 1);
  // A choose set-up opens the marker store; a placed part writes no line markers.
  cmd_->InitOperation(CCadElemProperty::modeLineChoose);
  ASSERT_TRUE(Markers().empty());

  struct Case {
    const char* name;
    std::vector<std::vector<DPoint>> polylines;
    size_t corners;
  };
  const std::vector<Case> cases = {
      {"one rectangle", {{{140, 50}, {160, 50}, {160, 70}, {140, 70}}}, 4},
      {"two polylines", {{{140, 50}, {160, 50}, {160, 70}, {140, 70}}, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmd_->InitOperation(CCadElemProperty::modeLineChoose);
    CRoAreaElemArray area;
    for (const std::vector<DPoint>& pts : c.polylines) {
      CDtPolyLine poly(pts.data(), static_cast<int>(pts.size()), 1);
      area.AddDt(&poly.GetDtPolyLine());
    }
    SchPoint p{};
    p.nKind = 0x80;
    EXPECT_GE(cmd_->AddSymbolArea(area, &p), 1);
    EXPECT_NE(cmd_->GetEditCopyDtb().GetDtbTemp(), nullptr);
    const std::vector<SchPoint> markers = Markers();
    ASSERT_EQ(markers.size(), c.corners);
    for (const SchPoint& m : markers) EXPECT_EQ(m.nKind, 0x800);
    if (c.corners == 4) EXPECT_EQ(markers[2].pt.x, 160);
  }
}

// ---- Entry check and rectangles

TEST(ElemPropertyEntryCheck, RefusesLockedRecordsAndGroupsOtherThanParametricPartsAndUnions) {
  struct Case {
    int etype;
    const char* node;
    DWORD condition;
    int accepted;
  };
  const Case cases[] = {
      {2, nullptr, 0, 1},
      {2, nullptr, 0x10000, 1},
      {2, nullptr, 0x200000, 0},
      {2, nullptr, 0x2000000, 0},
      {8, nullptr, 0x10000, 0},
      {8, nullptr, 0, 1},
      {0x1000, "BaseModule::Dimension::Linear", 0, 1},
      {0x1000, "BaseModule::Dimension::Linear", 0x200000, 0},
      {0x1000, "BaseModule::Hatching::Solid", 0x10000, 0},
      {0x1000, "BaseModule::Picture::PNG", 0x200000, 1},
      {0x1000, "BaseModule::Picture::PNG", 0x10000, 0},
      {0x1000, "BaseModule::Group::Unit", 0, 0},
      {0x1000, "BaseModule::Group::Prm::Bar", 0, 0},
      {0x1000, "BaseModule::Group::Prm::Bar", 0x200000, 0},
      {0x1000, "BaseModule::Union::A", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.etype) + " " + (c.node ? c.node : "") + " " + std::to_string(c.condition));
    CRoDtbRecord rec;
    if (c.node != nullptr) {
      rec.SetDtNode(c.node);
    } else if (c.etype == 8) {
      const DPoint at{0, 0};
      ChrInfo info{};
      rec.SetDtChar(&at, &info, 0);
    } else {
      const DtLine l{{0, 0}, {1, 0}};
      rec.SetDtLine(&l);
    }
    rec.SetCondition(c.condition);
    EXPECT_EQ(CCadElemProperty::SchElemEntryCheckFunc(nullptr, nullptr, 1, rec.GetDtbRecordPtr()), c.accepted);
  }
}

TEST(ElemPropertyMarkers, TellsRectanglesFromOtherPolylines) {
  struct Case {
    const char* name;
    std::vector<DPoint> points;
    int closed;
    int rect;
  };
  const std::vector<Case> cases = {
      {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1},
      {"open square repeating its start", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, 1},
      {"rhombus", {{0, 0}, {10, 5}, {0, 10}, {-10, 5}}, 1, 0},
      {"open four points", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 0},
      {"five points with other ends", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}}, 0, 0},
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtPolyLine poly(c.points.data(), static_cast<int>(c.points.size()), c.closed);
    EXPECT_EQ(CCadElemProperty::IsRectPolyLine(poly), c.rect);
  }
}

}  // namespace elem_property_test
