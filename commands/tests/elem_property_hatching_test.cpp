// Tests commands/view/CadElemPropertyHatching.cpp: a hatching's reference
// point moved by its marker, and a loop's frame style changed through the
// loop rows while the yes/no prompt waits; each committed as one undo step
// that undo and redo restore byte for byte; Back, Restart and the prompt's
// answers; a hatching with an empty loop; a second reference move.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ElemPropertyKit.h"
#include "entities/RoHatchInfo.h"
#include "entities/RoHatching.h"
#include "entities/tests/hatch_fixture.h"
#include "property/RoPropertyBlockHatch.h"
#include "property/RoPropertyItem.h"

namespace elem_property_hatching_test {

using elem_property_kit::ElemPropertyKit;

// Where a line hatching's reference point lies in its information block.
constexpr size_t kBaseAt = 4 + 62;

class ElemPropertyHatchingTest : public ElemPropertyKit {
 protected:
  // A line hatching over the square (100, 40)-(140, 80) with its reference
  // point at its middle, (120, 60); with an empty second loop when asked.
  DWORD WriteHatching(bool emptyLoop = false) {
    std::vector<std::vector<std::vector<uint8_t>>> loops = {hatch_fixture::Square(100, 40, 140, 80)};
    if (emptyLoop) loops.push_back({});
    std::vector<uint8_t> block = hatch_fixture::LineBlock(loops);
    const DPoint base{120, 60};
    std::memcpy(&block[kBaseAt], &base, sizeof base);
    const DRect extent{100, 40, 140, 80};
    std::memcpy(&block[267], &extent, sizeof extent);
    CRoDtbRecord node = hatch_fixture::NodeWith(block);
    const DWORD at = static_cast<DWORD>(set_->Write(std_, node));
    EXPECT_GT(at, 0u);
    return at;
  }
  // The information block as stored.
  std::vector<uint8_t> Block(DWORD record) {
    CRoDtbRecord rec;
    _HatchInfo info;
    if (set_->Read(std_, record, &rec) < 0 || !CRoHatching::GetInfo(&rec, 0, &info)) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(info.Head);
    return std::vector<uint8_t>(bytes, bytes + info.Size);
  }
  DPoint EditedBase() {
    CRoDtbRecord rec(cmd_->GetEditRecord());
    CRoHatching h(&rec);
    DPoint p{0, 0};
    h.GetBasePoint(&p);
    return p;
  }
  // The lines of the marker store: the sides of the loops shown.
  int MarkerLines() {
    int lines = 0;
    CRoWorkDtb& store = cmd_->GetMarkerDtb();
    for (int slot = 1; slot <= store.GetCount(); ++slot) {
      CRoDtbRecord rec;
      if (store.Read(slot, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 && rec.IsLineType()) ++lines;
    }
    return lines;
  }
  CRoPropertyHatchingLoop& Loop() { return cmd_->GetHatchingLoopProperty(); }
  // The loop rows' border choice.
  int BorderRow() { return Loop().GetFirstItem() + 1; }
  // The first byte at which the stored block differs from the expected one;
  // the expected size when they are equal.
  size_t Differs(DWORD hatching, const std::vector<uint8_t>& expected) {
    const std::vector<uint8_t> stored = Block(hatching);
    size_t at = 0;
    while (at < stored.size() && at < expected.size() && stored[at] == expected[at]) ++at;
    return stored.size() == expected.size() && at == stored.size() ? expected.size() : at;
  }
  void Commit(const std::vector<uint8_t>& before, const std::vector<uint8_t>& expected, DWORD hatching) {
    cmd_->OnCadEvent(eventOperationFixed, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
    EXPECT_EQ(Differs(hatching, expected), expected.size());
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    EXPECT_EQ(Differs(hatching, before), before.size());
    ASSERT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
    EXPECT_EQ(Differs(hatching, expected), expected.size());
  }
};

TEST_F(ElemPropertyHatchingTest, ChooseShowsTheReferenceMarkerAndOneNodePerLoop) {
  StartOn(WriteHatching(), CCadElemProperty::modeHatchChoose);
  const std::vector<SchPoint> markers = Markers();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_DOUBLE_EQ(markers[0].pt.x, 120);
  EXPECT_DOUBLE_EQ(markers[0].pt.y, 60);
  EXPECT_EQ(markers[0].nKind, 0x80);
  EXPECT_DOUBLE_EQ(markers[1].dDist, 0);
  EXPECT_EQ(Loop().GetHide(-1), 1);
}

// Moving the reference point moves the pattern and nothing else.
TEST_F(ElemPropertyHatchingTest, TheReferencePointMovesThePatternOnly) {
  const DWORD hatching = WriteHatching();
  const std::vector<uint8_t> before = Block(hatching);
  StartOn(hatching, CCadElemProperty::modeHatchChoose);
  Pick(120, 60);
  ASSERT_EQ(Current(), 39);
  // The move starts from the hatching as the drawing holds it.
  EXPECT_EQ(cmd_->GetEditCopyDtb().GetDtbTemp(), nullptr);
  Pick(125, 65);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  EXPECT_DOUBLE_EQ(EditedBase().x, 125);
  EXPECT_DOUBLE_EQ(EditedBase().y, 65);
  std::vector<uint8_t> expected = before;
  const DPoint moved{125, 65};
  std::memcpy(&expected[kBaseAt], &moved, sizeof moved);
  Commit(before, expected, hatching);
}

// A loop's rows show its frame and its marker its boundary elements; a
// change is kept through the prompt's no and written by the commit.
TEST_F(ElemPropertyHatchingTest, ALoopsFrameStyleIsChangedThroughItsRows) {
  const DWORD hatching = WriteHatching();
  const std::vector<uint8_t> before = Block(hatching);
  StartOn(hatching, CCadElemProperty::modeHatchChoose);
  Pick(120, 40);
  ASSERT_EQ(Current(), 40);
  EXPECT_EQ(cmd_->GetServerID(), static_cast<int>(CCadElemProperty::idYesNo));
  EXPECT_EQ(Loop().GetHide(-1), 0);
  int bordered = -1;
  ASSERT_TRUE(Rows()->GetDataEx(BorderRow())->GetValue(&bordered));
  EXPECT_EQ(bordered, 1);
  // The chosen loop's node and its four sides.
  EXPECT_EQ(Markers().size(), 1u);
  EXPECT_EQ(MarkerLines(), 4);

  ASSERT_EQ(Rows()->SetValue(BorderRow(), 0), 1);
  Notify(PE_UPDATEVALUE, BorderRow());
  EXPECT_EQ(Current(), 40);
  cmd_->OnServerEvent(eventOperationNo, 0);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  EXPECT_EQ(Loop().GetHide(-1), 1);
  // Only the commit writes the change.
  EXPECT_EQ(Block(hatching), before);
  _HatchInfo info;
  ASSERT_TRUE(CRoHatching::GetInfo(&cmd_->GetEditRecord(), 0, &info));
  EXPECT_EQ(info.Loops[0].Flags & 0x1, 0u);
  std::vector<uint8_t> expected = before;
  expected[343] &= ~1u;  // loop 0's outline flag
  Commit(before, expected, hatching);
}

TEST_F(ElemPropertyHatchingTest, BackRestartAndThePromptsAnswers) {
  struct Case {
    const char* name;
    double x, y;  // the marker picked
    int mode;
    int event;  // a CAD event, else the prompt's answer
    bool prompt;
    int after;
  };
  const Case cases[] = {
      {"back from the reference point", 120, 60, 39, eventOperationBack, false, 38},
      {"restart from the reference point", 120, 60, 39, eventOperationRestart, false, 0},
      {"back from the loop", 120, 40, 40, eventOperationBack, false, 38},
      {"yes to the prompt", 120, 40, 40, eventOperationYes, true, 38},
      {"prompt cancelled", 120, 40, 40, eventOperationCancel, true, 0},
  };
  const DWORD hatching = WriteHatching();
  const std::vector<uint8_t> before = Block(hatching);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOn(hatching, CCadElemProperty::modeHatchChoose);
    Pick(c.x, c.y);
    ASSERT_EQ(Current(), c.mode);
    if (c.prompt)
      cmd_->OnServerEvent(static_cast<ServerEvent>(c.event), 0);
    else
      cmd_->OnCadEvent(static_cast<CadEvent>(c.event), 0);
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(Loop().GetHide(-1), 1);
    cmd_->OnCadEvent(eventOperationCancel, 0);
  }
  EXPECT_EQ(Block(hatching), before);
}

// A hatching with a loop of no boundary elements, as a drawing may hold it,
// is edited and written like any other.
TEST_F(ElemPropertyHatchingTest, AHatchingWithAnEmptyLoopIsCommittedWithItsChange) {
  const DWORD hatching = WriteHatching(true);
  const std::vector<uint8_t> before = Block(hatching);
  ASSERT_FALSE(before.empty());
  StartOn(hatching, CCadElemProperty::modeHatchChoose);
  Pick(120, 60);
  Pick(125, 60);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  info_->lines.clear();
  std::vector<uint8_t> expected = before;
  const DPoint moved{125, 60};
  std::memcpy(&expected[kBaseAt], &moved, sizeof moved);
  Commit(before, expected, hatching);
  EXPECT_TRUE(info_->lines.empty());
}

// The second move of the reference point starts where the first one put it,
// where its marker stands, and keeps a loop's frame changed before.
TEST_F(ElemPropertyHatchingTest, ASecondReferenceMoveStartsWhereTheFirstLeftIt) {
  const DWORD hatching = WriteHatching();
  const std::vector<uint8_t> before = Block(hatching);
  StartOn(hatching, CCadElemProperty::modeHatchChoose);
  Pick(120, 40);
  ASSERT_EQ(Current(), 40);
  ASSERT_EQ(Rows()->SetValue(BorderRow(), 0), 1);
  Notify(PE_UPDATEVALUE, BorderRow());
  // No to the prompt, with the right button.
  CCadCommand* prompt = Server(cmd_);
  ASSERT_NE(prompt, nullptr);
  prompt->OnRButtonUp(wnd_.get(), 0, Pix(10, 10));
  ASSERT_EQ(Server(cmd_), nullptr);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  Pick(120, 60);
  ASSERT_EQ(Current(), 39);
  Pick(125, 65);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  ASSERT_EQ(Markers().size(), 2u);
  EXPECT_DOUBLE_EQ(Markers()[0].pt.x, 125);
  Move(10, 10);  // away first: the next pick is a new one
  Pick(125, 65);
  ASSERT_EQ(Current(), 39);
  Pick(130, 75);
  ASSERT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  EXPECT_DOUBLE_EQ(EditedBase().x, 130);
  EXPECT_DOUBLE_EQ(EditedBase().y, 75);
  std::vector<uint8_t> expected = before;
  const DPoint moved{130, 75};
  std::memcpy(&expected[kBaseAt], &moved, sizeof moved);
  expected[343] &= ~1u;  // loop 0's outline flag
  Commit(before, expected, hatching);
}

// A picked record that cannot be read is reported and the mode stays.
TEST_F(ElemPropertyHatchingTest, APickedRecordThatCannotBeReadIsReported) {
  StartOn(WriteHatching(), CCadElemProperty::modeHatchChoose);
  SchPoint gone{};
  gone.nKind = SCHPOINT_ELEM;
  gone.elem1.pDtb = cmd_->GetMarkerDtb().GetDtb();
  gone.elem1.dwElemNo = 9999;
  cmd_->GetNavi()->SetOldInfo(&gone, fig_, 0);
  info_->lines.clear();
  cmd_->OnCadEvent(eventInputElement, 0);
  EXPECT_EQ(info_->lines, std::vector<std::string>{"Error Massage: ElemNo指定が間違っています\n"});
  EXPECT_EQ(Current(), CCadElemProperty::modeHatchChoose);
  EXPECT_EQ(Markers().size(), 2u);
}

}  // namespace elem_property_hatching_test
