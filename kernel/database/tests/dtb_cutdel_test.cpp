// Tests kernel/figure/RoProcCtrlCut.cpp.
// Cut-delete of base records by the pieces a work store collected, with its
// undo and redo; dimension nodes made plain; appending a work store's base
// records to a node; resolving records that have an entity procedure.
#include <gtest/gtest.h>

#include <vector>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "dtb_test_util.h"
#include "figure/RoFig.h"
#include "figure/RoProcCtrlCut.h"

// A dimension-like procedure: resolves a node into two plain lines.
#include "ResolveTwoLinesProc.h"

namespace dtb_cutdel_test {

using Cells = std::vector<uint8_t>;
using dtb_test::LineOf;

CRoDtbRecord Line(double x1, double y1, double x2, double y2) { return dtb_test::LineRecord(x1, y1, x2, y2); }

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoUndoCtrl* undo = fig.GetUndoCtrl();
  CRoWorkDtb work;

  Drawing() { work.Open(&fig); }
  ~Drawing() { work.Close(); }
  int Write(CRoDtbRecord r) { return set->Write(no, r); }
  CRoDtbRecord Get(DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(no, a, &r), 0) << a;
    return r;
  }
  // A piece of the base record at the address.
  void Piece(CRoDtbRecord piece, int address) { ASSERT_GE(work.Write(piece, no, address, 0), 1); }
  Cells Snapshot() { return dtb_test::StoreCells(set, no); }
  // A group node holding one line; its address, the line's in child.
  DWORD GroupWithLine(int* child) {
    DWORD node = 0;
    set->WriteNodeBegin(no, 0, "BaseModule::Group::g", 0, &node);
    *child = Write(Line(0, 0, 1, 0));
    set->NodeEnd(no, -1);
    return node;
  }
  // The x spans of the live lines at height y, in address order.
  std::vector<std::pair<double, double>> Spans(double y) {
    std::vector<std::pair<double, double>> out;
    for (int a = 1; a <= set->GetRecordCount(no); ++a) {
      CRoDtbRecord r = Get(a);
      if (!r.IsDelete() && LineOf(r).start.y == y) out.emplace_back(LineOf(r).start.x, LineOf(r).end.x);
    }
    return out;
  }
};

// Cut-delete ------------------------------------------------------------------------

TEST(DtbCutDelete, AMiddlePieceLeavesTwoLinesTheSecondRightAfterTheFirst) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::g", 0, &node);
  const int base = d.Write(Line(0, 0, 10, 0));
  const int after = d.Write(Line(0, 5, 10, 5));
  d.set->NodeEnd(d.no, -1);
  d.Piece(Line(4, 0, 6, 0), base);
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);

  const DtLine first = LineOf(d.Get(base));
  EXPECT_EQ(first.start.x, 0.0);
  EXPECT_EQ(first.end.x, 4.0);
  const DWORD added = d.Get(base).GetLinkNext();
  ASSERT_NE(added, static_cast<DWORD>(after));
  CRoDtbRecord second = d.Get(added);
  EXPECT_EQ(LineOf(second).start.x, 6.0);
  EXPECT_EQ(LineOf(second).end.x, 10.0);
  EXPECT_EQ(second.GetLinkFather(), node);
  EXPECT_EQ(second.GetLevel(), 1);
  EXPECT_EQ(second.GetLinkNext(), static_cast<DWORD>(after));
}

TEST(DtbCutDelete, APieceCoveringTheWholeLineDeletesIt) {
  Drawing d;
  const int base = d.Write(Line(0, 0, 10, 0));
  d.Piece(Line(-1, 0, 11, 0), base);
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  EXPECT_EQ(d.Get(base).IsDelete(), 1);
}

TEST(DtbCutDelete, AnEndPieceShortensTheLineInPlace) {
  Drawing d;
  const int base = d.Write(Line(0, 0, 10, 0));
  d.Piece(Line(7, 0, 10, 0), base);
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  EXPECT_EQ(LineOf(d.Get(base)).end.x, 7.0);
  EXPECT_EQ(d.set->GetRecordCount(d.no), 1);
}

TEST(DtbCutDelete, ConsecutivePiecesRemoveTwoStretches) {
  Drawing d;
  const int base = d.Write(Line(0, 0, 10, 0));
  const int other = d.Write(Line(0, 5, 10, 5));
  d.Piece(Line(2, 0, 3, 0), base);
  d.Piece(Line(6, 0, 7, 0), base);
  d.Piece(Line(0, 5, 1, 5), other);  // another base record after them
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  EXPECT_EQ(LineOf(d.Get(base)).end.x, 3.0 - 1.0);
  EXPECT_EQ(LineOf(d.Get(other)).start.x, 1.0);
  // Three pieces remain of the base line: 0-2, 3-6, 7-10.
  const std::vector<std::pair<double, double>> expected{{0, 2}, {3, 6}, {7, 10}};
  EXPECT_EQ(d.Spans(0), expected);
}

TEST(DtbCutDelete, PiecesOutOfOrderCutThePartTheyLieOn) {
  Drawing d;
  const int base = d.Write(Line(0, 0, 10, 0));
  d.Piece(Line(6, 0, 7, 0), base);
  d.Piece(Line(2, 0, 3, 0), base);  // lies on the first part, not on the one made last
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  const std::vector<std::pair<double, double>> expected{{0, 2}, {7, 10}, {3, 6}};
  EXPECT_EQ(d.Spans(0), expected);
}

TEST(DtbCutDelete, UndoneAndRedoneCellForCell) {
  Drawing d;
  int base = 0;
  {
    CRoUndoDisable off(&d.fig);
    DWORD node = 0;
    d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::g", 0, &node);
    base = d.Write(Line(0, 0, 10, 0));
    d.Write(Line(0, 5, 10, 5));
    d.set->NodeEnd(d.no, -1);
    d.Write(Line(0, 9, 10, 9));
    d.Piece(Line(2, 0, 3, 0), base);
    d.Piece(Line(6, 0, 7, 0), base);
    d.Piece(Line(-1, 9, 11, 9), base + 2);
  }
  const Cells start = d.Snapshot();
  d.set->StartUndoBlock("cut");
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  d.set->EndUndoBlock("cut");
  const Cells cut = d.Snapshot();
  ASSERT_NE(cut, start);
  ASSERT_TRUE(d.undo->CanUndo());
  ASSERT_GT(d.undo->DoUndo(), 0);
  EXPECT_EQ(d.Snapshot(), start);
  ASSERT_GT(d.undo->DoRedo(), 0);
  EXPECT_EQ(d.Snapshot(), cut);
}

TEST(DtbCutDelete, SlotsWithoutLinksAndAWorkStoreWithoutFigure) {
  Drawing d;
  const int base = d.Write(Line(0, 0, 10, 0));
  CRoDtbRecord own = Line(0, 0, 10, 0);
  ASSERT_GE(d.work.Write(own, -1, 0, 0), 1);  // no base record
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);
  EXPECT_EQ(LineOf(d.Get(base)).end.x, 10.0);
  CRoWorkDtb closed;
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(closed), -1);
}

TEST(DtbCutDelete, NodesByKind) {
  Drawing d;
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  DWORD dim = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE | 0x1234, &dim, "CResolveTwoLinesProc", "dim", 4);
  CRoDtbRecord part = Line(0, 0, 10, 0);
  part.SetEntityProc("CResolveTwoLinesProc", "dim", 4);
  part.ConditionON(0x00100000);
  const int visible = d.Write(part);
  part.ConditionON(DTB_COND_NODISP);
  const int hidden = d.Write(part);
  d.set->NodeEnd(d.no, -1);
  DWORD sym = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Symbol::s", 0, &sym);
  d.Write(Line(0, 0, 1, 1));
  d.set->NodeEnd(d.no, -1);
  DWORD grp = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::g", 0, &grp);
  d.Write(Line(0, 0, 1, 1));
  d.set->NodeEnd(d.no, -1);
  d.Piece(Line(0, 0, 1, 0), static_cast<int>(dim));
  d.Piece(Line(0, 0, 1, 0), static_cast<int>(sym));
  d.Piece(Line(0, 0, 1, 0), static_cast<int>(grp));
  EXPECT_EQ(CRoProcCtrlCut::CutDelete(d.work), 0);

  CRoDtbRecord n = d.Get(dim);
  EXPECT_STREQ(n.GetDtNode(), "BaseModule::Dimension::UnKnown");
  EXPECT_EQ(n.GetCondition(), 0u);
  EXPECT_EQ(CRoDtbRecord::GetSiEntityProc(n.GetDtbRecordPtr()), nullptr);
  CRoDtbRecord v = d.Get(visible);
  EXPECT_EQ(v.IsDelete(), 0);
  EXPECT_EQ(v.GetCondition(), 0u);
  EXPECT_EQ(v.IsExAttrEmpty(), 1);
  EXPECT_EQ(d.Get(hidden).IsDelete(), 1);
  EXPECT_EQ(d.Get(sym).IsDelete(), 1);
  EXPECT_EQ(d.Get(grp).IsDelete(), 0);
}

TEST(DtbCutDelete, DimensionNodesWithoutProcedureOrHidden) {
  Drawing d;
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  const DWORD plain = d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", 0);
  CRoDtbRecord n = d.Get(plain);
  EXPECT_EQ(CRoProcCtrlCut::CutDeleteDimUnknown(n), 1);
  EXPECT_STREQ(d.Get(plain).GetDtNode(), "BaseModule::Dimension::Linear");
  const DWORD hidden =
      d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_NODISP | DTB_COND_PROCEDURE,
                       "CResolveTwoLinesProc", "dim", 4);
  n = d.Get(hidden);
  EXPECT_EQ(CRoProcCtrlCut::CutDeleteDimUnknown(n), 0);
  EXPECT_EQ(d.Get(hidden).IsDelete(), 1);
}

// Link append -----------------------------------------------------------------------

TEST(DtbLinkAppend, BaseRecordsOfTheNodesStoreFollowItsLastChild) {
  Drawing d;
  int child = 0;
  const DWORD node = d.GroupWithLine(&child);
  CRoDtbRecord n = d.Get(node);
  // An empty work store changes nothing.
  EXPECT_EQ(CRoProcCtrlCut::LinkAppend(&d.fig, n, d.work), 1);
  EXPECT_EQ(d.Get(child).GetLinkNext(), 0u);

  const int a = d.Write(Line(0, 1, 1, 1));
  const int b = d.Write(Line(0, 2, 1, 2));
  const int other = d.set->Create("OTHER DTB");
  CRoDtbRecord elsewhere = Line(0, 3, 1, 3);
  ASSERT_EQ(d.set->Write(other, elsewhere), 1);
  ASSERT_GE(d.work.Write(d.no, a, 0), 1);  // link-only slots
  ASSERT_GE(d.work.Write(d.no, b, 0), 1);
  ASSERT_GE(d.work.Write(other, 1, 0), 1);  // another store: passed over
  n = d.Get(node);
  EXPECT_EQ(CRoProcCtrlCut::LinkAppend(&d.fig, n, d.work), 1);
  EXPECT_EQ(d.Get(child).GetLinkNext(), static_cast<DWORD>(a));
  EXPECT_EQ(d.Get(a).GetLinkNext(), static_cast<DWORD>(b));
  EXPECT_EQ(d.Get(b).GetLinkFather(), node);
  EXPECT_EQ(d.Get(b).GetLevel(), 1);
  // Not a node: refused.
  CRoDtbRecord line = d.Get(child);
  EXPECT_EQ(CRoProcCtrlCut::LinkAppend(&d.fig, line, d.work), 0);
}

// Resolve ---------------------------------------------------------------------------

TEST(DtbResolve, RecordsWithAProcedureBecomePlainRecords) {
  Drawing d;
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  CRoDtb* store = d.set->GetPtr(d.no);
  // Nothing to resolve: 0.
  d.Write(Line(0, 0, 1, 1));
  EXPECT_EQ(CRoProcCtrlCut::Resolve(nullptr, &d.fig, store, nullptr, 0, nullptr), 0);

  const DWORD dim =
      d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CResolveTwoLinesProc", "dim", 4);
  const int before = d.set->GetRecordCount(d.no);
  EXPECT_EQ(CRoProcCtrlCut::ResolveDtb(nullptr, &d.fig, store), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), before + 2);
  EXPECT_EQ(d.Get(dim).IsDelete(), 1);
  for (int a = before + 1; a <= before + 2; ++a) {
    CRoDtbRecord r = d.Get(a);
    EXPECT_EQ(r.IsLineType(), 1);
    EXPECT_EQ(CRoDtbRecord::GetSiEntityProc(r.GetDtbRecordPtr()), nullptr);
  }
  // Nothing with a procedure left: resolving adds nothing.
  EXPECT_EQ(CRoProcCtrlCut::ResolveDtb(nullptr, &d.fig, store), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), before + 2);
}

// The store set resolves every store's records that have a procedure, in place.
TEST(DtbResolve, TheStoreSetResolvesEveryStore) {
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  Drawing d;
  const int other = d.set->Create("OTHER");
  ASSERT_GE(other, 0);
  d.Write(Line(0, 0, 1, 1));
  const DWORD dim =
      d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CResolveTwoLinesProc", "dim", 4);
  const DWORD dim2 =
      d.set->WriteNode(other, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CResolveTwoLinesProc", "dim", 4);
  const int before = d.set->GetRecordCount(d.no), beforeOther = d.set->GetRecordCount(other);
  CStringList names;
  d.set->Resolve(&names);
  EXPECT_TRUE(names.IsEmpty());
  CRoDtbRecord node;
  ASSERT_GE(d.set->Read(other, dim2, &node), 0);
  EXPECT_EQ(node.IsDelete(), 1);
  EXPECT_EQ(d.Get(dim).IsDelete(), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), before + 2);
  EXPECT_EQ(d.set->GetRecordCount(other), beforeOther + 2);
}

// A group whose child link leads back to itself (a damaged store) fails to
// resolve instead of recursing until the stack runs out.
TEST(DtbResolve, AChildLinkLeadingBackUpEndsTheResolve) {
  Drawing d;
  const int other = d.set->Create("OTHER");
  ASSERT_GE(other, 0);
  int child = 0;
  const DWORD group = d.GroupWithLine(&child);
  ASSERT_NE(group, 0u);
  const uint32_t up = group;
  std::memcpy(d.set->GetPtr(d.no)->GetPtr(group)->raw + DTB_HEAD_NODE_CHILD, &up, 4);
  CRoDtbRecord node = d.Get(group);
  const CRoArrangeParam identity;
  EXPECT_EQ(node.Resolve(d.set, other, &identity), 0);
}

TEST(DtbResolve, RecordsOfTheNamedProceduresStayAsTheyAre) {
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  Drawing d;
  const DWORD dim =
      d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CResolveTwoLinesProc", "dim", 4);
  const int before = d.set->GetRecordCount(d.no);
  CStringList names;
  names.AddTail("CResolveTwoLinesProc");
  d.set->Resolve(&names);
  EXPECT_EQ(d.Get(dim).IsDelete(), 0);
  EXPECT_EQ(d.set->GetRecordCount(d.no), before);
  EXPECT_EQ(names.GetCount(), 1);
  EXPECT_EQ(CRoArrangeNames::Current(), nullptr);
  // Without the name it resolves.
  names.RemoveAll();
  names.AddTail("COtherProc");
  d.set->Resolve(&names);
  EXPECT_EQ(d.Get(dim).IsDelete(), 1);
}

TEST(DtbResolve, ResolvingIsUndoneAndRedoneCellForCell) {
  Drawing d;
  CRoEntityProcRuntime dimProc(RUNTIME_CLASS(CResolveTwoLinesProc));
  {
    CRoUndoDisable off(&d.fig);
    d.Write(Line(0, 0, 1, 1));
    d.set->WriteNode(d.no, 0, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CResolveTwoLinesProc", "dim", 4);
    int child = 0;
    d.GroupWithLine(&child);
  }
  const Cells start = d.Snapshot();
  d.set->StartUndoBlock("resolve");
  ASSERT_EQ(CRoProcCtrlCut::ResolveDtb(nullptr, &d.fig, d.set->GetPtr(d.no)), 1);
  d.set->EndUndoBlock("resolve");
  const Cells resolved = d.Snapshot();
  ASSERT_NE(resolved, start);
  ASSERT_GT(d.undo->DoUndo(), 0);
  EXPECT_EQ(d.Snapshot(), start);
  ASSERT_GT(d.undo->DoRedo(), 0);
  EXPECT_EQ(d.Snapshot(), resolved);
}

TEST(DtbResolve, AGroupWithoutProcedureIsPlacedInPlace) {
  Drawing d;
  int child = 0;
  const DWORD node = d.GroupWithLine(&child);
  CRoArrangeParam p;
  p.Pos = DPoint{0, 3};
  const int list[] = {static_cast<int>(node)};
  int failed = -1;
  // In place nothing is added, so the operation reports 0, but the members moved.
  EXPECT_EQ(CRoProcCtrlCut::Resolve(&p, &d.fig, d.set->GetPtr(d.no), list, 1, &failed), 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(LineOf(d.Get(child)).start.y, 3.0);
  EXPECT_EQ(d.set->GetPtr(d.no)->GetNodeBeginLevel(), 0);
}

}  // namespace dtb_cutdel_test
