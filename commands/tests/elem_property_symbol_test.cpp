// Tests commands/view/CadElemPropertySymbol.cpp: a placed part moved by its
// position marker and its rectangular area resized by a corner marker, each
// committed as one undo step that undo and redo restore exactly; the layer
// scale; Back and Restart; refused changes; a parametric part rebuilt from
// its parameter rows, placed or as a group node. With BRASK_PARAM_DRAWING or
// BRASK_PARAM_GROUP_DRAWING set, the placed or the grouped parametric part's
// drawing is also written to that path (the screenshots' drawings).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ElemPropertyKit.h"
#include "database/RoArrangeExAttr.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamOpRec.h"
#include "entities/RoParamPropItem.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"

namespace elem_property_symbol_test {

using elem_property_kit::ElemPropertyKit;

// What the drawing holds of a placed part.
struct Placed {
  DPoint pos{0, 0};
  uint32_t cond = 0;
  std::vector<DPoint> area;  // the first area element's points
  bool operator==(const Placed& o) const {
    if (pos.x != o.pos.x || pos.y != o.pos.y || cond != o.cond || area.size() != o.area.size()) return false;
    for (size_t i = 0; i < area.size(); ++i)
      if (area[i].x != o.area[i].x || area[i].y != o.area[i].y) return false;
    return true;
  }
};

void PrintTo(const Placed& p, std::ostream* os) {
  *os << "(" << p.pos.x << ", " << p.pos.y << ") cond " << p.cond << " area";
  for (const DPoint& a : p.area) *os << " (" << a.x << ", " << a.y << ")";
}

Placed PlacedOf(CRoDtbRecord& rec) {
  Placed p;
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&rec);
  if (attr == nullptr) return p;
  p.pos = attr->Pos;
  p.cond = attr->Cond;
  CRoAreaElemArray area;
  CRoElem first;
  if (CRoArrangeProc::GetAreaElemArray(&rec, &area) && area.GetElem(0, &first)) {
    const DtPolyLine* body = first;
    if (body != nullptr) {
      CDtPolyLine poly(*body);
      for (int i = 0; i < poly.GetCount(); ++i) {
        DPoint at{0, 0};
        poly.GetPoint(i, &at);
        p.area.push_back(at);
      }
    }
  }
  return p;
}

std::vector<DPoint> Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

class ElemPropertySymbolTest : public ElemPropertyKit {
 protected:
  void SetUp() override {
    ElemPropertyKit::SetUp();
    CRoArrangeCtrl parts(fig_);
    _ArrangeExAttr definition{};
    definition.Zoom = DPoint{1, 1};
    def_ = parts.WriteBegin(parts.GetArrangeDtbNo(), -1, "BOX", 0, &definition, nullptr);
    ASSERT_GT(def_, 0u);
    parts.WriteEnd(parts.GetArrangeDtbNo());
  }
  // A part of that definition at pos, with a closed rectangular polyline as
  // its area when one is given.
  DWORD PlacePart(DPoint pos, const std::vector<DPoint>& area = {}, uint32_t cond = 0) {
    CRoArrangeCtrl parts(fig_);
    _ArrangeExAttr placed{};
    placed.Pos = pos;
    placed.Zoom = DPoint{1, 1};
    placed.Link = def_;
    placed.Cond = cond;
    CRoAreaElemArray frame;
    if (!area.empty()) {
      placed.Cond |= 0x800;
      CDtPolyLine poly(area.data(), static_cast<int>(area.size()), 1);
      frame.AddDt(&poly.GetDtPolyLine());
      frame.EndArea();
    }
    const DWORD part = parts.WriteBegin(std_, 0, "BOX", 0, &placed, area.empty() ? nullptr : &frame);
    EXPECT_GT(part, 0u);
    parts.WriteEnd(std_);
    return part;
  }
  Placed Stored(DWORD part) {
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, part, &rec), 0);
    return PlacedOf(rec);
  }
  Placed Edited() {
    CRoDtbRecord rec(cmd_->GetEditRecord());
    return PlacedOf(rec);
  }
  void SetActiveScale(int s) {
    CRoLayerCtrl* layers = fig_->GetLayerCtrl();
    layers->GetLayer(layers->GetActive())->SetScale(s, 1, s, 1);
  }

  DWORD def_ = 0;
};

// ---- The flows, each committed, undone and redone

TEST_F(ElemPropertySymbolTest, MovesAndResizesAreCommittedAsOneUndoStep) {
  struct Case {
    const char* name;
    std::vector<DPoint> area;
    size_t markers;  // position and corners
    DPoint marker;   // the marker picked
    int mode;        // the mode it leads to
    DPoint point;    // the point given
    Placed expected;
  };
  const std::vector<Case> cases = {
      {"moved without an area", {}, 1, {150, 60}, 32, {155, 70}, {{155, 70}, 0, {}}},
      {"moved with its area", Rect(140, 50, 180, 70), 5, {150, 60}, 32, {145, 62}, {{145, 62}, 0x800, Rect(140, 50, 180, 70)}},
      {"corner dragged outwards", Rect(140, 50, 180, 70), 5, {180, 70}, 34, {190, 80},
       {{150, 60}, 0x800, Rect(140, 50, 190, 80)}},
      // The corners in the order the rubber band shows them, from the fixed one.
      {"corner dragged across its opposite corner", Rect(140, 50, 180, 70), 5, {180, 70}, 34, {130, 40},
       {{150, 60}, 0x800, {{140, 50}, {130, 50}, {130, 40}, {140, 40}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD part = PlacePart({150, 60}, c.area);
    const Placed before = Stored(part);
    StartOn(part, CCadElemProperty::modeSymbolChoose);
    EXPECT_EQ(Markers().size(), c.markers);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    EXPECT_TRUE(cmd_->IsOperationFixed()) << "確定 stays offered while the part is moved or resized";
    Pick(c.point.x, c.point.y);
    ASSERT_EQ(Current(), CCadElemProperty::modeSymbolChoose);
    EXPECT_EQ(Edited(), c.expected);
    // The part shows its markers again, at the new place.
    EXPECT_EQ(Markers().size(), c.markers);
    cmd_->OnCadEvent(eventOperationFixed, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
    EXPECT_EQ(Stored(part), c.expected);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    EXPECT_EQ(Stored(part), before);
    ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
    EXPECT_EQ(Stored(part), c.expected);
    cmd_->OnCadEvent(eventOperationCancel, 0);
  }
}

TEST_F(ElemPropertySymbolTest, TheLayerScaleTurnsDrawingPointsIntoStoredOnes) {
  struct Case {
    const char* name;
    uint32_t cond;
    DPoint marker;
    DPoint stored;
  };
  for (const Case& c : {Case{"scaled", 0, {10, 10}, {22, 20}}, Case{"not scaled", 0x4000, {20, 20}, {21, 20}}}) {
    SCOPED_TRACE(c.name);
    SetActiveScale(2);
    const DWORD part = PlacePart({20, 20}, {}, c.cond);
    StartOn(part, CCadElemProperty::modeSymbolChoose);
    const std::vector<SchPoint> markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_DOUBLE_EQ(markers[0].pt.x, c.marker.x);
    EXPECT_DOUBLE_EQ(markers[0].pt.y, c.marker.y);
    // The layer shows its points at twice their size.
    Pick(2 * c.marker.x, 2 * c.marker.y);
    ASSERT_EQ(Current(), 32);
    Pick(2 * (c.marker.x + 1), 2 * c.marker.y);
    EXPECT_DOUBLE_EQ(Edited().pos.x, c.stored.x);
    EXPECT_DOUBLE_EQ(Edited().pos.y, c.stored.y);
    cmd_->OnCadEvent(eventOperationCancel, 0);
  }
}

// The corner markers are copies of the position marker of another kind, and
// picking one or the other is told by that kind. While the part is moved or
// resized its area's outline is shown in the area's own line attributes,
// unless the area shows its outline itself.
TEST_F(ElemPropertySymbolTest, MarkersAreToldByKindAndThePickShowsTheOutline) {
  struct Case {
    const char* name;
    int visible;
    DPoint marker;
    int mode;
    int outlines;
  };
  const Case cases[] = {
      {"position", 0, {150, 60}, 32, 1},
      {"corner", 0, {140, 50}, 34, 1},
      {"outline shown by the area", 1, {150, 60}, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD part = PlacePart({150, 60}, Rect(140, 50, 180, 70));
    {
      CRoDtbRecord rec;
      ASSERT_GE(set_->Read(std_, part, &rec), 0);
      CRoAreaElemArray area;
      ASSERT_TRUE(CRoArrangeProc::GetAreaElemArray(&rec, &area));
      area.SetVisible(c.visible);
      area.SetLinAttr(LinAttr{3, 4, 2, 0, 0, 0});
      ASSERT_TRUE(CRoArrangeProc::SetAreaElemArray(&rec, area));
      ASSERT_GE(set_->Update(rec), 0);
    }
    StartOn(part, CCadElemProperty::modeSymbolChoose);
    const std::vector<SchPoint> markers = Markers();
    ASSERT_EQ(markers.size(), 5u);
    for (size_t i = 0; i < markers.size(); ++i) {
      EXPECT_EQ(markers[i].nKind, i == 0 ? 0x80 : 0x800) << i;
      EXPECT_EQ(markers[i].dDist, 3) << i;
    }
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    CRoWorkDtb& outline = cmd_->GetSymbolOutlineDtb();
    if (c.outlines == 0) {
      EXPECT_EQ(outline.GetDtbTemp(), nullptr);
    } else {
      std::vector<LinAttr> shown;  // the line attributes of the records the store holds
      for (int slot = 1; slot <= outline.GetCount(); ++slot) {
        CRoDtbRecord rec;
        LinAttr attr{};
        if (outline.Read(slot, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 && rec.GetLineAttr(&attr)) shown.push_back(attr);
      }
      ASSERT_EQ(shown.size(), size_t(c.outlines));
      EXPECT_EQ(shown[0].pen, 3);
      EXPECT_EQ(shown[0].color, 4);
      EXPECT_EQ(shown[0].style, 2);
    }
    cmd_->OnCadEvent(eventOperationCancel, 0);
  }
}

// The dragged copy of a part with an area loses the area at the first move
// of the pointer, so the area is not dragged along with it.
TEST_F(ElemPropertySymbolTest, TheDraggedCopyLosesItsAreaAtTheFirstPointerMove) {
  const DWORD part = PlacePart({150, 60}, Rect(140, 50, 180, 70));
  StartOn(part, CCadElemProperty::modeSymbolChoose);
  Pick(150, 60);
  ASSERT_EQ(Current(), 32);
  CRoDtbRecord shown;
  ASSERT_GE(cmd_->GetEditCopyDtb().Read(1, &shown, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_NE(CRoArrangeProc::GetArrangeExAttr(&shown)->Cond & 0x800, 0u);
  Move(152, 61);
  ASSERT_GE(cmd_->GetEditCopyDtb().Read(1, &shown, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CRoArrangeProc::GetArrangeExAttr(&shown)->Cond & 0x800, 0u);
  EXPECT_EQ(Edited().cond & 0x800, 0x800u);
}

// ---- Back, Restart and refusals

TEST_F(ElemPropertySymbolTest, BackAndRestartPerMode) {
  struct Case {
    DPoint marker;
    int mode;
    int back;
  };
  const DWORD part = PlacePart({150, 60}, Rect(140, 50, 180, 70));
  const Placed before = Stored(part);
  StartOn(part, CCadElemProperty::modeSymbolChoose);
  for (const Case& c : {Case{{150, 60}, 32, 31}, Case{{140, 50}, 34, 31}}) {
    SCOPED_TRACE(c.mode);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    cmd_->OnCadEvent(eventOperationBack, 0);
    EXPECT_EQ(Current(), c.back);
    EXPECT_EQ(Markers().size(), 5u);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    cmd_->OnCadEvent(eventOperationRestart, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(cmd_->GetEditRecord().GetEtype(), 0);
    ASSERT_EQ(cmd_->ReadPickedRecord(std_, part), 1);
    cmd_->InitOperation(CCadElemProperty::modeSymbolChoose);
  }
  EXPECT_EQ(Stored(part), before);
}

TEST_F(ElemPropertySymbolTest, RefusedChangesLeaveTheCommandAndTheDrawingWhole) {
  const DWORD part = PlacePart({150, 60}, Rect(140, 50, 180, 70));
  const Placed before = Stored(part);
  StartOn(part, CCadElemProperty::modeSymbolChoose);
  // A corner dragged onto the line of its opposite corner shows no
  // rectangle: the point changes nothing and another one is awaited.
  Pick(180, 70);
  ASSERT_EQ(Current(), 34);
  info_->lines.clear();
  Pick(190, 50);
  EXPECT_EQ(Current(), 34);
  EXPECT_TRUE(info_->lines.empty());
  EXPECT_EQ(Edited(), before);
  Pick(190, 80);
  EXPECT_EQ(Current(), CCadElemProperty::modeSymbolChoose);
  EXPECT_EQ(Edited(), (Placed{{150, 60}, 0x800, Rect(140, 50, 190, 80)}));
  cmd_->OnCadEvent(eventOperationRestart, 0);

  // A commit the record-level set refuses keeps the move in the command.
  cmd_->OnCadEvent(eventOperationCancel, 0);
  ASSERT_NE(Start("RefusingElemProperty"), nullptr);
  ASSERT_EQ(cmd_->ReadPickedRecord(std_, part), 1);
  cmd_->InitOperation(CCadElemProperty::modeSymbolChoose);
  Pick(150, 60);
  Pick(160, 60);
  const int blocks = UndoBlocks();
  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modeSymbolChoose);
  EXPECT_DOUBLE_EQ(Edited().pos.x, 160);
  EXPECT_EQ(UndoBlocks(), blocks);
  EXPECT_EQ(Stored(part), before);
}

// ---- Damaged placement settings

// A part whose settings carry the flag of the longer form without its bytes,
// as a damaged drawing may hold them, is moved within the bytes it holds.
TEST_F(ElemPropertySymbolTest, SettingsFlaggedLongerThanHeldAreMovedWithinTheirBytes) {
  const DWORD part = PlacePart({150, 60});
  {
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, part, &rec), 0);
    _ArrangeExAttr settings = *CRoArrangeProc::GetArrangeExAttr(&rec);
    settings.Cond |= 0x200;
    ASSERT_TRUE(rec.SetExAttr(ARRANGE_PROC_NAME, &settings, sizeof settings));
    rec.ConditionON(DTB_COND_PROCEDURE);
    ASSERT_GE(set_->Update(rec), 0);
  }
  StartOn(part, CCadElemProperty::modeSymbolChoose);
  Pick(150, 60);
  ASSERT_EQ(Current(), 32);
  Pick(155, 70);
  ASSERT_EQ(Current(), CCadElemProperty::modeSymbolChoose);
  EXPECT_DOUBLE_EQ(Edited().pos.x, 155);
  EXPECT_DOUBLE_EQ(Edited().pos.y, 70);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, part, &rec), 0);
  EXPECT_EQ(rec.GetDtbRecordPtr()->exAttr.length, sizeof(_ArrangeExAttr));
  EXPECT_DOUBLE_EQ(Stored(part).pos.x, 155);
}

// ---- Renaming a part

class ElemPropertyRenameTest : public ElemPropertySymbolTest {
 protected:
  static constexpr const char* kSymbol = "BaseModule::Symbol::";
  DWORD Define(const char* name) {
    CRoArrangeCtrl parts(fig_);
    _ArrangeExAttr definition{};
    definition.Zoom = DPoint{1, 1};
    const DWORD def = parts.WriteBegin(parts.GetArrangeDtbNo(), -1, (CString(kSymbol) + name).GetString(), 0,
                                       &definition, nullptr);
    parts.WriteEnd(parts.GetArrangeDtbNo());
    return def;
  }
  DWORD Place(const char* name, DWORD def, DPoint pos) {
    CRoArrangeCtrl parts(fig_);
    _ArrangeExAttr placed{};
    placed.Pos = pos;
    placed.Zoom = DPoint{1, 1};
    placed.Link = def;
    const DWORD part = parts.WriteBegin(std_, 0, (CString(kSymbol) + name).GetString(), 0, &placed, nullptr);
    parts.WriteEnd(std_);
    return part;
  }
  std::string NameOf(DWORD part) {
    CRoDtbRecord rec;
    if (set_->Read(std_, part, &rec) < 0 || rec.GetDtNode() == nullptr) return "";
    return rec.GetDtNode();
  }
  // Types the part's new name into its name row and applies it.
  void Rename(const char* name) {
    int row = -1;
    for (int i = 0; i < Rows()->GetCount() && row < 0; ++i) {
      CRoPropertyItemEx* item = Rows()->GetDataEx(i);
      if (item != nullptr && !item->GetReadOnly() && std::string(item->GetValue()) == shownName_) row = i;
    }
    ASSERT_GE(row, 0) << "no name row";
    ASSERT_EQ(Rows()->SetValue(row, name), 1);
    Notify(PE_UPDATEVALUE, row);
    Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
  }
  std::string shownName_ = "A";
};

TEST_F(ElemPropertyRenameTest, ARenameReachesEveryPlacementAsOneUndoStep) {
  const DWORD a = Define("A"), b = Define("B");
  const DWORD first = Place("A", a, {150, 60}), second = Place("A", a, {50, 60}), other = Place("B", b, {100, 20});
  StartOn(first, CCadElemProperty::modeSymbolChoose);
  fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
  const int blocks = UndoBlocks();
  Rename("C");
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  EXPECT_EQ(NameOf(first), "BaseModule::Symbol::C");
  EXPECT_EQ(NameOf(second), "BaseModule::Symbol::C");
  EXPECT_EQ(NameOf(other), "BaseModule::Symbol::B");
  EXPECT_EQ(UndoBlocks(), blocks + 1) << "one step";
  EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  EXPECT_EQ(NameOf(first), "BaseModule::Symbol::A");
  EXPECT_EQ(NameOf(second), "BaseModule::Symbol::A");
}

TEST_F(ElemPropertyRenameTest, ANameAnotherDefinitionHasIsRefused) {
  const DWORD a = Define("A"), b = Define("B");
  const DWORD first = Place("A", a, {150, 60}), other = Place("B", b, {100, 20});
  StartOn(first, CCadElemProperty::modeSymbolChoose);
  fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
  const int blocks = UndoBlocks();
  info_->lines.clear();
  Rename("B");
  EXPECT_EQ(info_->lines, std::vector<std::string>{"新しい名前は既に使用されています。\n"});
  EXPECT_EQ(Current(), CCadElemProperty::modeSymbolChoose);
  EXPECT_EQ(NameOf(first), "BaseModule::Symbol::A");
  EXPECT_EQ(NameOf(other), "BaseModule::Symbol::B");
  EXPECT_EQ(UndoBlocks(), blocks);
}

// ---- A parametric part's parameters

// A value typed into a parameter's row reaches the part's stored parameters
// with the commit, as one undo step.
TEST_F(ElemPropertySymbolTest, ATypedParameterIsStoredWithThePart) {
  const DWORD part = PlacePart({150, 60});
  {
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, part, &rec), 0);
    CRoParamOpCtrl ctrl;
    auto* width = new CRoParamPropItem;
    width->SetItemData(12, 0, "幅", "部品の幅", 0x0000FF);
    width->m_nType = PRMITEM_DOUBLE;
    width->SetValue(10.0);
    ASSERT_GE(ctrl.AddUserParamItem(width), 0);
    ASSERT_NE(ctrl.SetRecordSubExAttr(&rec), 0);
    ASSERT_GE(set_->Update(rec), 0);
  }
  const auto storedWidth = [&]() {
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, part, &rec), 0);
    CRoParamOpCtrl ctrl;
    if (!ctrl.GetRecordSubExAttr(&rec) || ctrl.GetUserParamCount() < 1) return -1.0;
    return ctrl.GetUserParamItem(0)->m_dValue;
  };
  StartOn(part, CCadElemProperty::modeSymbolChoose);
  CRoPropertyParamOpCtrl& params = cmd_->GetParameterProperty();
  ASSERT_EQ(params.GetCountItem(), 1);
  const int row = params.GetFirstItem();
  EXPECT_EQ(std::string(Rows()->GetData(row)->GetTitle().GetString()), "幅");
  EXPECT_EQ(row, Rows()->GetCount() - 1) << "after every other row";

  ASSERT_EQ(Rows()->SetValue(row, 25.0), 1);
  Notify(PE_UPDATEVALUE, row);
  EXPECT_DOUBLE_EQ(storedWidth(), 10) << "nothing stored before the commit";
  fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
  const int blocks = UndoBlocks();
  Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  EXPECT_DOUBLE_EQ(storedWidth(), 25);
  EXPECT_EQ(UndoBlocks(), blocks + 1);
  EXPECT_EQ(params.GetCountItem(), 0) << "the rows go with the pick";
  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  EXPECT_DOUBLE_EQ(storedWidth(), 10);
}

// A parametric part: its definition's top line carries a move operation's mark,
// the placed part carries the controller. A value typed into the operation's
// row rebuilds the part from its definition at the commit, as one undo step;
// a second value rebuilds it from the same definition again.
TEST_F(ElemPropertySymbolTest, AParameterRowRebuildsThePartFromItsDefinition) {
  CRoArrangeCtrl parts(fig_);
  const int arr = parts.GetArrangeDtbNo();
  _ArrangeExAttr definition{};
  definition.Zoom = DPoint{1, 1};
  const DWORD source = parts.WriteBegin(arr, -1, "BaseModule::Figure::Bar", 0, &definition, nullptr);
  ASSERT_GT(source, 0u);
  // A frame 60 by 30 whose top (its first record) the operation moves.
  const DtLine top{{0, 30}, {60, 30}}, bottom{{0, 0}, {60, 0}}, left{{0, 0}, {0, 30}}, right{{60, 0}, {60, 30}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DWORD line = static_cast<DWORD>(set_->Write(arr, 0xFFFF, &top, &ink));
  for (const DtLine& side : {bottom, left, right}) set_->Write(arr, 0xFFFF, &side, &ink);
  parts.WriteEnd(arr);
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_PRLL);
  for (int id : {1, 2}) ctrl.GetOpRec(0)->GetParamItem(id)->SetValue(0.0);  // the move's end, (0, 0)
  {
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(arr, line, &rec), 0);
    ctrl.GetOpRec(0)->SetRecordSubExAttr(&rec);
    ASSERT_NE(set_->UpdateRecord(rec, 1, 0), 0);
  }
  _ArrangeExAttr at{};
  at.Pos = DPoint{100, 50};
  at.Zoom = DPoint{1, 1};
  at.Link = source;
  const DWORD part = parts.WriteBegin(std_, 0, "BaseModule::Figure::Bar", 0, &at, nullptr);
  parts.WriteEnd(std_);
  {
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, part, &rec), 0);
    ASSERT_NE(ctrl.SetRecordSubExAttr(&rec), 0);
    ASSERT_GE(set_->Update(rec), 0);
  }
  // The drawing of the screenshot, before any edit.
  if (const char* out = std::getenv("BRASK_PARAM_DRAWING")) ASSERT_EQ(fig_->Save(out, 0, nullptr), 1);
  // The top the part shows, in the definition's coordinates.
  const auto shown = [&]() {
    CRoDtbRecord rec, def, child;
    DtLine l{};
    EXPECT_GE(set_->Read(std_, part, &rec), 0);
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec);
    if (e == nullptr || set_->Read(arr, e->Link, &def) < 0 || set_->Read(arr, def.GetLinkChild(), &child) < 0) return l;
    child.GetDtLine(&l);
    return l;
  };
  const auto type = [&](double dy) {
    StartOn(part, CCadElemProperty::modeSymbolChoose);
    CRoPropertyParamOpCtrl& params = cmd_->GetParameterProperty();
    int row = -1;
    for (int i = params.GetFirstItem(); i < params.GetFirstItem() + params.GetCountItem(); ++i)
      if (std::string(Rows()->GetData(i)->GetTitle().GetString()) == "移動量Y") row = i;
    ASSERT_GE(row, 0);
    ASSERT_EQ(Rows()->SetValue(row, dy), 1);
    Notify(PE_UPDATEVALUE, row);
    fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
    const int blocks = UndoBlocks();
    Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
    EXPECT_EQ(UndoBlocks(), blocks + 1) << "one step";
  };
  type(7);
  EXPECT_DOUBLE_EQ(shown().start.y, 37);
  EXPECT_DOUBLE_EQ(shown().end.x, 60);
  type(3);
  EXPECT_DOUBLE_EQ(shown().start.y, 33) << "built from the definition again, not from the last build";
  CRoDtbRecord def;
  ASSERT_GE(set_->Read(arr, line, &def), 0);
  DtLine kept{};
  def.GetDtLine(&kept);
  EXPECT_DOUBLE_EQ(kept.start.y, 30) << "the source keeps its top";
  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  EXPECT_DOUBLE_EQ(shown().start.y, 37);
  // Saving packs the definitions: the source no part shows stays for the
  // next rebuild, and the part keeps its parameters.
  ASSERT_EQ(parts.Pack(), 1);
  type(12);
  EXPECT_DOUBLE_EQ(shown().start.y, 42) << "built from the kept source";
  CRoDtbRecord placed;
  ASSERT_GE(set_->Read(std_, part, &placed), 0);
  CRoParamOpCtrl stored;
  ASSERT_TRUE(stored.GetRecordSubExAttr(&placed));
  EXPECT_EQ(stored.GetCount(), 1) << "the move stays with the part";
}

// A parametric part drawn in place: a group node whose top line carries a
// move operation's mark and which carries the controller. The pick takes the
// group whole; a value typed into the operation's row rebuilds its records at
// the commit, as one undo step, and a second value builds them from the same
// source again.
TEST_F(ElemPropertySymbolTest, AParameterRowRebuildsAParametricGroupInPlace) {
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  DWORD group = 0;
  ASSERT_GT(set_->WriteNodeBegin(std_, 0, "BaseModule::Group::Prm::Bar", 0, &group), 0);
  const DtLine top{{100, 80}, {160, 80}}, bottom{{100, 50}, {160, 50}}, left{{100, 50}, {100, 80}},
      right{{160, 50}, {160, 80}};
  const DWORD line = static_cast<DWORD>(set_->Write(std_, 0, &top, &ink));
  for (const DtLine& side : {bottom, left, right}) set_->Write(std_, 0, &side, &ink);
  set_->NodeEnd(std_, -1);
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_PRLL);
  for (int id : {1, 2}) ctrl.GetOpRec(0)->GetParamItem(id)->SetValue(0.0);
  {
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, line, &rec), 0);
    ctrl.GetOpRec(0)->SetRecordSubExAttr(&rec);
    ASSERT_NE(set_->UpdateRecord(rec, 1, 0), 0);
    ASSERT_GE(set_->Read(std_, group, &rec), 0);
    ASSERT_NE(ctrl.SetRecordSubExAttr(&rec), 0);
    ASSERT_GE(set_->Update(rec), 0);
  }
  if (const char* out = std::getenv("BRASK_PARAM_GROUP_DRAWING")) ASSERT_EQ(fig_->Save(out, 0, nullptr), 1);
  // The lines of the group, top first.
  const auto lines = [&]() {
    std::vector<DtLine> out;
    CRoDtbRecord rec;
    EXPECT_GE(set_->Read(std_, group, &rec), 0);
    rec.LoopChildLink(
        0,
        [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
          DtLine d{};
          if (r->GetDtLine(&d)) reinterpret_cast<std::vector<DtLine>*>(l)->push_back(d);
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&out));
    return out;
  };
  const auto type = [&](double dy) {
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
    ASSERT_NE(Start(), nullptr);
    // A group is never picked; the command is given the group node itself.
    ASSERT_EQ(cmd_->ReadPickedRecord(std_, group), 1);
    cmd_->InitOperation(CCadElemProperty::modeGroup);
    ASSERT_EQ(Current(), CCadElemProperty::modeGroup);
    EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), group);
    CRoPropertyParamOpCtrl& params = cmd_->GetParameterProperty();
    int row = -1;
    for (int i = params.GetFirstItem(); i < params.GetFirstItem() + params.GetCountItem(); ++i)
      if (std::string(Rows()->GetData(i)->GetTitle().GetString()) == "移動量Y") row = i;
    ASSERT_GE(row, 0);
    ASSERT_EQ(Rows()->SetValue(row, dy), 1);
    Notify(PE_UPDATEVALUE, row);
    fig_->GetUndoCtrl()->EndBlock(nullptr);  // the fixture's own writes
    const int blocks = UndoBlocks();
    Notify(PE_CLICKBUTTON, CCadElemProperty::rowApply);
    EXPECT_EQ(UndoBlocks(), blocks + 1) << "one step";
  };
  type(7);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_DOUBLE_EQ(lines()[0].start.y, 87);
  EXPECT_DOUBLE_EQ(lines()[1].start.y, 50) << "only the marked line moves";
  type(3);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_DOUBLE_EQ(lines()[0].start.y, 83) << "built from the source again, not from the last build";
  ASSERT_EQ(CRoArrangeCtrl(fig_).Pack(), 1);
  type(12);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_DOUBLE_EQ(lines()[0].start.y, 92) << "the source outlives a save";
  ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_DOUBLE_EQ(lines()[0].start.y, 83);
  ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_DOUBLE_EQ(lines()[0].start.y, 92);
}

}  // namespace elem_property_symbol_test
