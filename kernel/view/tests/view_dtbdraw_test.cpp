// Tests kernel/view/RoFigView.cpp (the view control's answers to the store
// set), kernel/database/RoUndoRec.cpp (CRoDrawUndo).
// The store set draws through the figure's view control: a selection in a
// work store is highlighted when made and erased when cleared, a deleted
// record disappears and comes back with undo, and drawing undo records draw
// on the side they are meant for.
#include <gtest/gtest.h>

#include <vector>

#include "ViewSheet.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/RoViewCtrl.h"

namespace view_dtbdraw_test {

using brask_test::InkCount;
using brask_test::ViewSheet;

const LinAttr kPen1{1, 0, 0, 0, 0, 0};
constexpr COLORREF kWhite = 0xFFFFFF, kPenColour = 0x0000C0, kSelColour = 0xC00000;

// A drawing of one line in a 120 x 60 view, and a pass kept open on its
// bitmap so that what the store set draws lands there.
struct Sheet : ViewSheet {
  Sheet() : ViewSheet(120, 60) {
    // White paper as background (system pen 0), pen 1 and the selection's
    // system pen 2 in colours of their own.
    ColorInfo ci{};
    fig.GetFigInt()->GetColorInfo(&ci);
    ci.palette[0] = kWhite;
    ci.palette[1] = kPenColour;
    ci.palette[2] = kSelColour;
    ci.systemPen[0] = ColorPen{0, 0.0f};
    ci.systemPen[2] = ColorPen{2, 0.0f};
    ci.pen[1] = ColorPen{1, 0.0f};
    fig.GetFigInt()->SetColorInfo(&ci);
    const DtLine l{{10, 30}, {110, 30}};
    set->Write(std, 0, &l, &kPen1);
    set->EndUndoBlock("line");
  }
  void Open() { EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1); }
  void Close() { vc->DrawEnd(); }
  // The bitmap with what the open pass has drawn so far.
  std::vector<COLORREF> Seen() {
    vc->DrawFlush();
    return Pixels();
  }
};

TEST(StoreSetDrawing, ASelectionIsHighlightedWhenMadeAndErasedWhenCleared) {
  Sheet s;
  const std::vector<COLORREF> plain = s.Render();
  ASSERT_GT(InkCount(plain), 0);
  s.Open();
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&s.fig, 7, 0x50002, 0), 0);
  ASSERT_EQ(work.Write(s.std, 1, 0), 1);
  const std::vector<COLORREF> picked = s.Seen();
  EXPECT_NE(picked, plain);
  EXPECT_GT(InkCount(picked), InkCount(plain)) << "the highlight is wider";
  int selected = 0;
  for (COLORREF c : picked) selected += c == kSelColour;
  EXPECT_EQ(selected, InkCount(picked)) << "in the selection's colour";
  // Clearing takes the selection off the screen, then out of the store.
  work.Erase(-1);
  work.RemoveAll();
  EXPECT_EQ(s.Seen(), plain);
  // Closing the work store erases what it still shows.
  ASSERT_EQ(work.Write(s.std, 1, 0), 1);
  EXPECT_EQ(s.Seen(), picked);
  work.Close();
  EXPECT_EQ(s.Seen(), plain);
  s.Close();
}

TEST(StoreSetDrawing, UndoAndRedoOfADeleteRedrawTheRecord) {
  Sheet s;
  const std::vector<COLORREF> plain = s.Render();
  s.Open();
  ASSERT_EQ(s.set->Delete(s.std, 1), 1);
  s.set->EndUndoBlock("delete");
  EXPECT_EQ(InkCount(s.Seen()), 0);
  CRoUndoCtrl* undo = s.fig.GetUndoCtrl();
  ASSERT_GT(undo->DoUndo(), 0);
  EXPECT_EQ(s.Seen(), plain);
  ASSERT_GT(undo->DoRedo(), 0);
  EXPECT_EQ(InkCount(s.Seen()), 0);
  s.Close();
}

TEST(StoreSetDrawing, DrawingUndoRecordsDrawOnTheirSide) {
  struct Case {
    int status;
    bool onUndo, onRedo;
  } cases[] = {{UNDOREC_NEW, false, true}, {UNDOREC_DELETE, true, false}, {UNDOREC_MODIFY, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Sheet s;
    CRoDrawUndo rec(&s.fig);
    rec.SetStatus(c.status);
    rec.SetDtbNo(s.std);
    rec.SetElemNo(1);
    rec.SetDrawColor(-1);
    s.Clear();
    s.Open();
    EXPECT_EQ(rec.DoUndo(), 1);
    EXPECT_EQ(InkCount(s.Seen()) > 0, c.onUndo);
    s.Clear();
    EXPECT_EQ(rec.DoRedo(), 1);
    EXPECT_EQ(InkCount(s.Seen()) > 0, c.onRedo);
    s.Close();
  }
}

}  // namespace view_dtbdraw_test
