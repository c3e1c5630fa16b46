// Tests kernel/figure/RoProcCtrl.cpp, RoProcCtrlCut.cpp, kernel/search/RoProcCtrlSch.cpp.
// The editing control over a search's results, and its cut-delete, link and
// resolve operations: each changes the drawing as one undo step that undoes
// and redoes cell for cell.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoProcCtrl.h"
#include "search/RoSch.h"

#include "ResolveTwoLinesProc.h"

namespace sch_procctrl_test {

using Cells = std::vector<uint8_t>;

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  Drawing() {
    const DRect area{0, 0, 400, 400};
    fig.GetFigInt()->SetArea(&area, 0);
  }
  CRoDtb* Store() { return set->GetPtr(no); }
  int Line(double x1, double y1, double x2, double y2) {
    CRoDtbRecord rec;
    const DtLine l{{x1, y1}, {x2, y2}};
    rec.SetDtLine(&l);
    return set->Write(no, rec);
  }
  CRoDtbRecord Get(DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(no, a, &r), 0) << a;
    return r;
  }
  DtLine LineAt(DWORD a) {
    DtLine l{};
    EXPECT_TRUE(Get(a).GetDtLine(&l)) << a;
    return l;
  }
  // A group node with two lines; its address, the lines' in children.
  DWORD Group(int children[2]) {
    DWORD node = 0;
    set->WriteNodeBegin(no, "BaseModule::Group::grp", 0, &node);
    children[0] = Line(0, 0, 1, 0);
    children[1] = Line(0, 1, 1, 1);
    set->NodeEnd(no, -1);
    return node;
  }
  // Every store: cell count and cells.
  Cells AllCells() {
    Cells out;
    for (int n = set->GetNextDtbNo(-1); n >= 0; n = set->GetNextDtbNo(n)) {
      CRoDtb* p = set->GetPtr(n);
      out.push_back(static_cast<uint8_t>(p->GetRecordCount()));
      for (int a = 1; a <= p->GetRecordCount(); ++a) {
        const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
        out.insert(out.end(), c->raw, c->raw + DTB_CELL_SIZE);
      }
    }
    return out;
  }
  // Runs the step as one undo block; checks undo and redo cell for cell.
  void ExpectUndoRedo(const char* what, const std::function<void()>& step) {
    fig.GetUndoCtrl()->Reset();
    const Cells start = AllCells();
    set->StartUndoBlock(what);
    step();
    set->EndUndoBlock(nullptr);
    const Cells edited = AllCells();
    EXPECT_NE(edited, start) << what;
    CRoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_GT(undo->DoUndo(), 0) << what;
    EXPECT_EQ(AllCells(), start) << what;
    ASSERT_GT(undo->DoRedo(), 0) << what;
    EXPECT_EQ(AllCells(), edited) << what;
  }
};

// A search over the drawing whose hits are the given addresses.
void Hits(CRoSch& sch, Drawing& d, std::initializer_list<int> addresses) {
  for (int a : addresses) {
    SchElemRec e{d.Store(), static_cast<DWORD>(a), 0.0};
    ASSERT_EQ(sch.SchElemEntry(&e), 1);
  }
}

TEST(SchProcCtrl, MoveAndCopyTakeOnlyTheRecordsTheSearchFound) {
  Drawing d;
  const int a = d.Line(0, 0, 10, 0);
  const int b = d.Line(0, 5, 10, 5);
  const int c = d.Line(0, 9, 10, 9);
  CRoSch sch(&d.fig, d.no);
  Hits(sch, d, {a, c});
  CRoProcCtrl edit;
  edit.SetData(&sch);
  EXPECT_EQ(edit.GetFigSrc(), &d.fig);

  const DPoint from{0, 0}, to{3, 1};
  edit.SetPrll(&from, &to);
  d.ExpectUndoRedo("move", [&] { EXPECT_GE(edit.Move(nullptr, nullptr), 0); });
  EXPECT_EQ(edit.GetRecordCount(), 2);
  EXPECT_EQ(d.LineAt(a).start.x, 3.0);
  EXPECT_EQ(d.LineAt(a).start.y, 1.0);
  EXPECT_EQ(d.LineAt(b).start.x, 0.0);
  EXPECT_EQ(d.LineAt(c).start.y, 10.0);

  const int before = d.Store()->GetRecordCount();
  d.ExpectUndoRedo("copy", [&] { EXPECT_GE(edit.Copy(nullptr, nullptr, 2), 0); });
  ASSERT_EQ(d.Store()->GetRecordCount(), before + 4);
  // Each repetition shifts once more; the found records stay.
  EXPECT_EQ(d.LineAt(static_cast<DWORD>(before + 1)).start.x, 6.0);
  EXPECT_EQ(d.LineAt(static_cast<DWORD>(before + 3)).start.x, 9.0);
  EXPECT_EQ(d.LineAt(a).start.x, 3.0);

  d.ExpectUndoRedo("delete", [&] { EXPECT_GE(edit.Delete(), 0); });
  EXPECT_TRUE(d.Get(a).IsDelete());
  EXPECT_FALSE(d.Get(b).IsDelete());
}

TEST(SchProcCtrl, LinkReleaseFreesTheChildrenOfTheNodesFound) {
  Drawing d;
  int children[2] = {};
  const DWORD node = d.Group(children);
  CRoProcCtrl edit;
  EXPECT_EQ(edit.LinkRelease(&d.fig, nullptr, 0), 0);
  CRoSch sch(&d.fig, d.no);
  Hits(sch, d, {static_cast<int>(node)});
  d.ExpectUndoRedo("release", [&] { EXPECT_EQ(edit.LinkRelease(&d.fig, &sch, 0), 1); });
  EXPECT_EQ(edit.GetRecordCount(), 1);
  EXPECT_TRUE(d.Get(node).IsDelete());
  for (int child : children) {
    CRoDtbRecord r = d.Get(static_cast<DWORD>(child));
    EXPECT_FALSE(r.IsDelete());
    EXPECT_EQ(r.GetLinkFather(), 0u);
    EXPECT_EQ(r.GetLevel(), 0);
  }
}

TEST(SchProcCtrl, CutDeleteAndLinkAppendWorkOnTheWorkStoresBaseRecords) {
  Drawing d;
  const int line = d.Line(0, 0, 10, 0);
  CRoProcCtrl edit;
  {
    CRoWorkDtb work;
    ASSERT_GE(work.Open(&d.fig), 0);
    CRoDtbRecord piece;
    const DtLine middle{{4, 0}, {6, 0}};
    piece.SetDtLine(&middle);
    ASSERT_GE(work.Write(piece, d.no, line, 0), 1);
    d.ExpectUndoRedo("cut", [&] { EXPECT_EQ(edit.CutDelete(work), 0); });
    work.Close();
  }
  EXPECT_EQ(d.LineAt(line).end.x, 4.0);
  EXPECT_EQ(d.LineAt(static_cast<DWORD>(d.Store()->GetRecordCount())).start.x, 6.0);
  CRoWorkDtb none;
  EXPECT_EQ(edit.CutDelete(none), -1);

  int children[2] = {};
  const DWORD node = d.Group(children);
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  CRoDtbRecord n = d.Get(node);
  EXPECT_EQ(edit.LinkAppend(&d.fig, n, work), 1);  // nothing to append
  ASSERT_GE(work.Write(d.no, line, 0), 1);
  n = d.Get(node);
  d.ExpectUndoRedo("append", [&] { EXPECT_EQ(edit.LinkAppend(&d.fig, n, work), 1); });
  EXPECT_EQ(d.Get(static_cast<DWORD>(children[1])).GetLinkNext(), static_cast<DWORD>(line));
  EXPECT_EQ(d.Get(line).GetLinkFather(), node);
  work.Close();
}

TEST(SchProcCtrl, ResolveWritesTheSelectionsPlainForm) {
  Drawing d;
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CResolveTwoLinesProc));
  d.Line(0, 0, 1, 1);
  CRoProcCtrl edit;
  edit.SetData(&d.fig, d.Store());
  // Plain records resolve in place: nothing added.
  EXPECT_EQ(edit.Resolve(nullptr, &d.fig, d.Store()), 0);
  EXPECT_EQ(edit.GetResolveFailed(), 0);

  const DWORD dim = d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE,
                                     "CResolveTwoLinesProc", "dim", 4);
  const int before = d.Store()->GetRecordCount();
  const int list[] = {static_cast<int>(dim)};
  edit.SetData(&d.fig, d.Store(), list, 1);
  d.ExpectUndoRedo("resolve", [&] { EXPECT_EQ(edit.Resolve(nullptr, &d.fig, d.Store()), 1); });
  EXPECT_EQ(d.Store()->GetRecordCount(), before + 2);
  EXPECT_TRUE(d.Get(dim).IsDelete());

  // The whole store: one more node, resolved by the static form.
  const DWORD dim2 = d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE,
                                      "CResolveTwoLinesProc", "dim", 4);
  const int before2 = d.Store()->GetRecordCount();
  d.ExpectUndoRedo("resolve store",
                   [&] { EXPECT_EQ(CRoProcCtrl::ResolveDtb(nullptr, &d.fig, d.Store()), 1); });
  EXPECT_EQ(d.Store()->GetRecordCount(), before2 + 2);
  EXPECT_TRUE(d.Get(dim2).IsDelete());
}

}  // namespace sch_procctrl_test
