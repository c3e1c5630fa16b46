// Tests kernel/database/RoDtbCtrlWrite.cpp.
// Writing, updating, deleting and re-linking records through the store set,
// with links, segment maps, the modified count and undo; random edit
// sequences undone to the start and redone to the end, also through a save.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace dtb_write_test {

// Refuses every update; counts the requests it hears.
class CDtbWriteRefusingProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CDtbWriteRefusingProc)

 public:
  int DtbUpdate(CRoDtbRecord*) override {
    ++s_nCalls;
    return 0;
  }
  static int s_nCalls;
};
IMPLEMENT_DYNCREATE(CDtbWriteRefusingProc, CRoEntityProc)
int CDtbWriteRefusingProc::s_nCalls = 0;

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoUndoCtrl* undo = fig.GetUndoCtrl();

  Drawing() {
    const DRect area{0, 0, 400, 400};
    fig.GetFigInt()->SetArea(&area, 0);
    fig.SetModifiedCount(0);
  }
  int Line(double x1, double y1, double x2, double y2, int store = -1) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return set->Write(store < 0 ? no : store, 0, &l, nullptr);
  }
  CRoDtbRecord Get(DWORD a, int store = -1) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(store < 0 ? no : store, a, &r), 0) << a;
    return r;
  }
};

TEST(DtbWriteTest, ALineWrittenIntoAnEmptyStore) {
  Drawing d;
  EXPECT_EQ(d.Line(10, 10, 390, 390), 1);
  CRoDtbRecord r = d.Get(1);
  EXPECT_EQ(r.GetLevel(), 0);
  EXPECT_EQ(r.GetLinkFather(), 0u);
  EXPECT_EQ(r.GetLinkNext(), 0u);
  EXPECT_EQ(r.GetDtbRecordPtr()->segment & 0x8421, 0x8421);
  EXPECT_EQ(d.fig.GetModifiedCount(), 1u);
  EXPECT_EQ(d.undo->IsStarted(), 1);
  d.set->EndUndoBlock("line");
  EXPECT_EQ(d.undo->GetRecCount(0), 1);
}

// A text keeps its map while only its pen or colour changes; a text whose
// frame changes is mapped anew. The map of a text depends on the active
// view's factor at the time it is laid out, so a kept map shows it was not
// laid out again.
TEST(DtbWriteTest, TextsAreMappedAgainOnlyWhenTheirFrameChanges) {
  Drawing d;
  ChrInfo info{};
  info.Height = 20;
  info.Width = 20;
  const DPoint at{10, 10};
  const int a = d.set->Write(d.no, 0, &at, &info, "WWWWWWWWWWWWWWW");
  ASSERT_GE(a, 1);
  CRoDtbRecord r = d.Get(static_cast<DWORD>(a));
  const WORD written = r.GetDtbRecordPtr()->segment;
  // A map that no layout of this text gives: kept by a colour change.
  const WORD odd = static_cast<WORD>(written ^ 0x8000);
  CellRecord* head = d.fig.GetDtbCtrl()->GetPtr(d.no)->GetPtr(static_cast<DWORD>(a));
  head->head.segment = odd;
  r = d.Get(static_cast<DWORD>(a));
  r.GetDtbRecordPtr()->kind.chr.info.Attr.ColorNo = 9;
  r.GetDtbRecordPtr()->kind.chr.info.Attr.pen = 3;
  ASSERT_EQ(d.set->UpdateRecord(r, 1, 1), 1);
  EXPECT_EQ(d.Get(static_cast<DWORD>(a)).GetDtbRecordPtr()->segment, odd);
  // Another text, another position: laid out and mapped again.
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move);
    head->head.segment = odd;
    r = d.Get(static_cast<DWORD>(a));
    if (move)
      r.GetDtbRecordPtr()->kind.chr.point.x += 1;
    else
      r.SetDtCharString("WWWWWWWWWWWWWWX");
    ASSERT_EQ(d.set->UpdateRecord(r, 1, 1), 1);
    EXPECT_EQ(d.Get(static_cast<DWORD>(a)).GetDtbRecordPtr()->segment, written);
  }
}

TEST(DtbWriteTest, APolylineTakesFourCellsAndItsUndoCutsThemBack) {
  Drawing d;
  {
    CRoUndoDisable off(&d.fig);
    for (int i = 0; i < 10; ++i) d.Line(i, 0, i, 10);
  }
  std::vector<DPoint> pts;
  for (int i = 0; i < 12; ++i) pts.push_back(DPoint{static_cast<double>(i), static_cast<double>(i % 2)});
  DtPolyLine pl{};
  pl.count = 12;
  pl.points = pts.data();
  EXPECT_EQ(d.set->Write(d.no, 0, &pl, nullptr), 11);
  EXPECT_EQ(d.set->GetRecordCount(d.no), 14);
  d.set->EndUndoBlock(nullptr);
  EXPECT_EQ(d.undo->GetRecCount(0), 1);
  d.undo->DoUndo();
  EXPECT_EQ(d.set->GetRecordCount(d.no), 10);
  d.undo->DoRedo();
  EXPECT_EQ(d.set->GetRecordCount(d.no), 14);
  EXPECT_EQ(d.Get(11).GetPolyLineCount(), 12);
}

TEST(DtbWriteTest, RecordsWrittenIntoAnOpenNodeFormItsChain) {
  Drawing d;
  DWORD node = 0;
  EXPECT_EQ(d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node), 1);
  const int a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Line(2, 2, 3, 3);
  EXPECT_EQ(d.set->NodeEnd(d.no, -1), 1);
  EXPECT_EQ(d.Get(node).GetLinkChild(), static_cast<DWORD>(a));
  EXPECT_EQ(d.Get(a).GetLinkNext(), static_cast<DWORD>(b));
  EXPECT_EQ(d.Get(b).GetLinkNext(), static_cast<DWORD>(c));
  EXPECT_EQ(d.Get(c).GetLinkNext(), 0u);
  for (int x : {a, b, c}) {
    EXPECT_EQ(d.Get(x).GetLevel(), 1);
    EXPECT_EQ(d.Get(x).GetLinkFather(), node);
  }
  EXPECT_EQ(d.set->WriteAttr(d.no, "ab", 3), -3);
  EXPECT_EQ(d.set->WriteAttr(99, "ab", 3), -3);
}

TEST(DtbWriteTest, WorkStoresAndTheArrangementStore) {
  Drawing d;
  const int work = d.set->CreateWork(-1, 0, nullptr);
  ASSERT_GE(work, 0);
  EXPECT_EQ(d.Line(10, 10, 20, 20, work), 1);
  EXPECT_EQ(d.fig.GetModifiedCount(), 0u);
  EXPECT_EQ(d.undo->IsStarted(), 0);
  const int arrange = d.set->Create(DTBCTRL_ARRANGE_NAME);
  EXPECT_EQ(d.Line(10, 10, 20, 20, arrange), 1);
  EXPECT_EQ(d.Get(1, arrange).GetDtbRecordPtr()->segment, 0);
  EXPECT_NE(d.Get(1, work).GetDtbRecordPtr()->segment, 0);
}

// A node written with a procedure and the procedure bit keeps the bit (the
// ex-attribute used to clear it, so that union nodes never named their
// procedure).
TEST(DtbWriteTest, NodesWrittenWithTheirProcedureNameIt) {
  Drawing d;
  DWORD address = 0;
  ASSERT_GE(d.set->WriteUnionNodeBegin(d.no, 0, "u", 2, 3, 0, &address), 1);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord r = d.Get(address);
  EXPECT_TRUE(r.GetCondition() & DTB_COND_PROCEDURE);
  EXPECT_STREQ(r.GetSiEntityProc(0)->GetRuntimeClass()->m_lpszClassName, "CRoUnionProc");
  const uint32_t data = 7;
  const int plain = d.set->WriteNode(d.no, 0, "BaseModule::Group::g", 0x40, "Named", &data, sizeof data);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(d.Get(static_cast<DWORD>(plain)).GetCondition(), 0x40u) << "no bit the caller did not ask for";
}

TEST(DtbWriteTest, DeletingANodeLogsItsChildrenInOneRecord) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(0, 0, 1, 1);
  d.Line(1, 1, 2, 2);
  d.set->NodeEnd(d.no, -1);
  d.set->EndUndoBlock(nullptr);
  CRoDtbRecord n = d.Get(node);
  EXPECT_EQ(d.set->Delete(n), 1);
  d.set->EndUndoBlock("delete");
  EXPECT_EQ(d.undo->GetRecCount(1), 1);
  EXPECT_EQ(d.Get(2).IsDelete(), 1);
  d.undo->DoUndo();
  for (DWORD a = 1; a <= 3; ++a) EXPECT_EQ(d.Get(a).IsDelete(), 0) << a;
  d.undo->DoRedo();
  for (DWORD a = 1; a <= 3; ++a) EXPECT_EQ(d.Get(a).IsDelete(), 1) << a;
}

TEST(DtbWriteTest, AnUpdateItsProcedureRefusesLeavesTheStoredRecord) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CDtbWriteRefusingProc));
  Drawing d;
  CRoDtbRecord line;
  const DtLine l{{0, 0}, {10, 0}};
  line.SetDtLine(&l);
  // A procedure without data has no chain to be stored in.
  ASSERT_EQ(line.SetEntityProc("CDtbWriteRefusingProc", "data", 4), 1);
  const int a = d.set->Write(d.no, line);
  ASSERT_GT(a, 0);
  d.set->EndUndoBlock("line");
  const int undone = d.undo->GetRecCount(0);
  const DWORD modified = d.fig.GetModifiedCount();

  CRoDtbRecord r = d.Get(a);
  const DtLine moved{{5, 5}, {20, 5}};
  r.SetDtLine(&moved);
  CDtbWriteRefusingProc::s_nCalls = 0;
  EXPECT_EQ(d.set->UpdateRecord(r, 1, 1), 0);
  EXPECT_EQ(CDtbWriteRefusingProc::s_nCalls, 1);
  DtLine stored{};
  d.Get(a).GetDtLine(&stored);
  EXPECT_EQ(stored.start.x, 0.0);
  EXPECT_EQ(stored.end.x, 10.0);
  EXPECT_EQ(d.fig.GetModifiedCount(), modified);
  d.set->EndUndoBlock("move");
  EXPECT_EQ(d.undo->GetRecCount(0), undone);

  // Without its procedure asked the store takes the change.
  EXPECT_EQ(d.set->UpdateRecord(r, 0, 1), 1);
  d.Get(a).GetDtLine(&stored);
  EXPECT_EQ(stored.start.y, 5.0);
  EXPECT_EQ(CDtbWriteRefusingProc::s_nCalls, 1);
}

TEST(DtbWriteTest, CuttingAndInsertingLinks) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  const int a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Line(2, 2, 3, 3);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord rb = d.Get(b);
  EXPECT_EQ(d.set->LinkNextCut(&rb), 1);
  EXPECT_EQ(rb.GetLinkFather(), 0u);
  EXPECT_EQ(rb.GetLinkNext(), 0u);
  EXPECT_EQ(d.Get(a).GetLinkNext(), static_cast<DWORD>(c));
  // The stored record keeps its links until the caller stores it.
  EXPECT_EQ(d.Get(b).GetLinkFather(), node);
  ASSERT_EQ(d.set->UpdateLinkRecord(rb, 1), 1);

  // Back in at the head of the chain.
  EXPECT_EQ(d.set->InsertLink(d.no, node, 0, b), 1);
  EXPECT_EQ(d.Get(node).GetLinkChild(), static_cast<DWORD>(b));
  EXPECT_EQ(d.Get(b).GetLinkNext(), static_cast<DWORD>(a));
  // A top-level line behind the last record.
  const int e = d.Line(5, 5, 6, 6);
  EXPECT_EQ(d.set->InsertLink(d.no, node, static_cast<DWORD>(-1), e), 1);
  EXPECT_EQ(d.Get(c).GetLinkNext(), static_cast<DWORD>(e));
  EXPECT_EQ(d.Get(e).GetLevel(), 1);
  EXPECT_EQ(d.Get(e).GetLinkFather(), node);
}

TEST(DtbWriteTest, ARecordBehindADeletedSiblingCanBeCutAndMoved) {
  Drawing d;
  DWORD node = 0, other = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  const int a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Line(2, 2, 3, 3);
  d.set->NodeEnd(d.no, -1);
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::h", 0, &other);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord ra = d.Get(a);
  ASSERT_EQ(d.set->Delete(ra), 1);
  ASSERT_EQ(d.Get(a).IsDelete(), 1);
  // The deleted record is still the one linked before b.
  CRoDtbRecord rb = d.Get(b);
  EXPECT_EQ(d.set->LinkNextCut(&rb), 1);
  EXPECT_EQ(d.Get(a).GetLinkNext(), static_cast<DWORD>(c));
  ASSERT_EQ(d.set->UpdateLinkRecord(rb, 1), 1);
  // And c, behind the same deleted record, moves to another node.
  EXPECT_EQ(d.set->InsertLink(d.no, other, 0, c), 1);
  EXPECT_EQ(d.Get(a).GetLinkNext(), 0u);
  EXPECT_EQ(d.Get(other).GetLinkChild(), static_cast<DWORD>(c));
  EXPECT_EQ(d.Get(c).GetLinkFather(), other);
}

// The children of node g in chain order, as line start x.
std::vector<double> ChildXs(Drawing& d, DWORD g) {
  std::vector<double> xs;
  for (DWORD a = d.Get(g).GetLinkChild(); a != 0 && xs.size() < 20;) {
    CRoDtbRecord r = d.Get(a);
    DtLine l{};
    r.GetDtLine(&l);
    EXPECT_EQ(r.GetLinkFather(), g) << a;
    xs.push_back(l.start.x);
    a = r.GetLinkNext();
  }
  return xs;
}

TEST(DtbWriteTest, CuttingAttributeRecordsOutOfTheirChain) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(0, 0, 1, 1);
  const int a1 = d.set->WriteAttr(d.no, "one", 4);
  const int a2 = d.set->WriteAttr(d.no, "two", 4);
  const int a3 = d.set->WriteAttr(d.no, "three", 6);
  d.set->NodeEnd(d.no, -1);
  ASSERT_GT(a1, 0);
  ASSERT_EQ(d.Get(node).GetLinkAttr(), static_cast<DWORD>(a1));
  // The first attribute record: the node's link moves on to the next.
  CRoDtbRecord r1 = d.Get(a1);
  EXPECT_EQ(d.set->LinkNextCut(&r1), 1);
  EXPECT_EQ(d.Get(node).GetLinkAttr(), static_cast<DWORD>(a2));
  // One behind a deleted attribute record.
  CRoDtbRecord r2 = d.Get(a2);
  ASSERT_EQ(d.set->Delete(r2), 1);
  CRoDtbRecord r3 = d.Get(a3);
  EXPECT_EQ(d.set->LinkNextCut(&r3), 1);
  EXPECT_EQ(d.Get(a2).GetLinkNext(), 0u);
}

TEST(DtbWriteTest, InsertLinkChildMovesEveryChildAndKeepsTheChainItJoins) {
  Drawing d;
  DWORD g = 0, h = 0, empty = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &g);
  const int a = d.Line(1, 0, 1, 1);
  d.Line(2, 0, 2, 1);
  d.Line(3, 0, 3, 1);
  d.set->NodeEnd(d.no, -1);
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::h", 0, &h);
  d.Line(8, 0, 8, 1);
  d.Line(9, 0, 9, 1);
  d.set->NodeEnd(d.no, -1);
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::e", 0, &empty);
  d.set->NodeEnd(d.no, -1);

  // An empty node moves nothing and leaves the chain whole.
  EXPECT_EQ(d.set->InsertLinkChild(d.no, g, a, empty), 1);
  EXPECT_EQ(ChildXs(d, g), (std::vector<double>{1, 2, 3}));
  // Behind a record, then at the head.
  EXPECT_EQ(d.set->InsertLinkChild(d.no, g, a, h), 1);
  EXPECT_EQ(ChildXs(d, g), (std::vector<double>{1, 8, 9, 2, 3}));
  EXPECT_EQ(d.Get(h).GetLinkChild(), 0u);
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::k", 0, &h);
  d.Line(7, 0, 7, 1);
  d.set->NodeEnd(d.no, -1);
  EXPECT_EQ(d.set->InsertLinkChild(d.no, g, 0, h), 1);
  EXPECT_EQ(ChildXs(d, g), (std::vector<double>{7, 1, 8, 9, 2, 3}));
  EXPECT_EQ(d.Get(d.Get(g).GetLinkChild()).GetLevel(), d.Get(g).GetLevel() + 1);
}

TEST(DtbWriteTest, InsertingIntoANodeOfLevel255KeepsLevel255) {
  Drawing d;
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::deep", 0, &node);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord n = d.Get(node);
  n.GetDtbRecordPtr()->level = 255;
  ASSERT_EQ(d.set->UpdateLinkRecord(n, 0), 1);
  const int l = d.Line(0, 0, 1, 1);
  EXPECT_EQ(d.set->InsertLink(d.no, node, 0, l), 1);
  EXPECT_EQ(d.Get(l).GetLevel(), 255);
}

// ---------------------------------------------------------------------------
// Random edit sequences

using Cells = std::vector<uint8_t>;

Cells Snapshot(CRoDtbCtrl* set, int no) {
  CRoDtb* p = set->GetPtr(no);
  Cells out;
  for (int a = 1; a <= p->GetRecordCount(); ++a) {
    const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
    out.insert(out.end(), c->raw, c->raw + DTB_CELL_SIZE);
  }
  return out;
}

std::vector<DWORD> Live(Drawing& d, WORD etype, bool topOnly) {
  std::vector<DWORD> out;
  CRoDtb* p = d.set->GetPtr(d.no);
  for (int a = 1; a <= p->GetRecordCount(); ++a) {
    const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
    if (c->head.flags != 0) continue;
    if ((etype == 0 || c->head.etype == etype) && (!topOnly || c->head.level == 0)) out.push_back(static_cast<DWORD>(a));
  }
  return out;
}

// One random edit as one undo block.
void RandomEdit(Drawing& d, std::mt19937& rng, int other) {
  auto pick = [&](const std::vector<DWORD>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  auto coord = [&]() { return static_cast<double>(std::uniform_int_distribution<int>(0, 399)(rng)); };
  d.set->StartUndoBlock("edit");
  switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0:
      d.Line(coord(), coord(), coord(), coord());
      break;
    case 1: {
      std::vector<DPoint> pts;
      const int n = std::uniform_int_distribution<int>(2, 13)(rng);
      for (int i = 0; i < n; ++i) pts.push_back(DPoint{coord(), coord()});
      DtPolyLine pl{};
      pl.count = n;
      pl.points = pts.data();
      d.set->Write(d.no, 1, &pl, nullptr);
      break;
    }
    case 2: {
      DWORD node = 0;
      d.set->WriteNodeBegin(d.no, "BaseModule::Group::grp", 0, &node);
      const int k = std::uniform_int_distribution<int>(0, 3)(rng);
      for (int i = 0; i < k; ++i) d.Line(coord(), coord(), coord(), coord());
      ChrInfo info{};
      info.Height = 3;
      info.Width = 3;
      const DPoint at{coord(), coord()};
      d.set->Write(d.no, 0, &at, &info, "テキスト text");
      d.set->WriteAttr(d.no, "attribute data", 15);
      d.set->NodeEnd(d.no, -1);
      break;
    }
    case 3: {  // update of the same size
      const std::vector<DWORD> lines = Live(d, DTB_ETYPE_LINE, false);
      if (lines.empty()) break;
      CRoDtbRecord r = d.Get(pick(lines));
      DtLine l{{coord(), coord()}, {coord(), coord()}};
      r.SetDtLine(&l);
      r.SetPen(static_cast<int>(rng() % 16));
      d.set->Update(r);
      break;
    }
    case 4: {
      const std::vector<DWORD> top = Live(d, 0, true);
      if (top.empty()) break;
      d.set->Delete(d.no, pick(top));
      break;
    }
    case 5: {  // a top-level line into a node
      const std::vector<DWORD> nodes = Live(d, DTB_ETYPE_NODE, true);
      const std::vector<DWORD> lines = Live(d, DTB_ETYPE_LINE, true);
      if (nodes.empty() || lines.empty()) break;
      d.set->InsertLink(d.no, pick(nodes), std::uniform_int_distribution<int>(0, 1)(rng) ? 0 : static_cast<DWORD>(-1),
                        pick(lines));
      break;
    }
    case 6: {  // reorder top-level records
      std::vector<DWORD> top = Live(d, 0, true);
      if (top.size() < 2) break;
      std::shuffle(top.begin(), top.end(), rng);
      long list[2] = {static_cast<long>(top[0]), static_cast<long>(top[1])};
      const int target = std::uniform_int_distribution<int>(-1, 0)(rng);
      EXPECT_EQ(d.set->MoveElemOrder(d.no, 2, list, target), 0);
      break;
    }
    default:
      EXPECT_EQ(d.set->Add(other, d.no), 1);
      break;
  }
  d.set->EndUndoBlock(nullptr);
}

CRoFig* LoadCopy(const std::string& path) {
  auto* f = new CRoFig;
  EXPECT_EQ(f->Load(path.c_str(), 0, 0), 1);
  return f;
}

class DtbUndoPropertyTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(DtbUndoPropertyTest, UndoToTheStartAndRedoToTheEndGiveTheSameCells) {
  brask_test::ScratchDir dir("undoprop");
  ASSERT_TRUE(dir.ok());
  Drawing d;
  std::mt19937 rng(GetParam());
  const int other = d.set->Create("OTHER DTB");
  {
    CRoUndoDisable off(&d.fig);
    for (int i = 0; i < 5; ++i) d.Line(i * 10, 0, i * 10 + 5, 50, other);
    for (int i = 0; i < 8; ++i) d.Line(i * 20, 100, i * 20 + 5, 150);
  }
  const Cells start = Snapshot(d.set, d.no);
  ASSERT_EQ(d.fig.Save(dir.Path("start.zpw").c_str(), 0, nullptr), 1);
  for (int i = 0; i < 40; ++i) RandomEdit(d, rng, other);
  const Cells edited = Snapshot(d.set, d.no);
  ASSERT_EQ(d.fig.Save(dir.Path("edited.zpw").c_str(), 0, nullptr), 1);

  while (d.undo->CanUndo()) ASSERT_GT(d.undo->DoUndo(), 0);
  EXPECT_EQ(Snapshot(d.set, d.no), start);
  ASSERT_EQ(d.fig.Save(dir.Path("undone.zpw").c_str(), 0, nullptr), 1);
  while (d.undo->CanRedo()) ASSERT_GT(d.undo->DoRedo(), 0);
  EXPECT_EQ(Snapshot(d.set, d.no), edited);
  ASSERT_EQ(d.fig.Save(dir.Path("redone.zpw").c_str(), 0, nullptr), 1);

  for (auto [a, b] : {std::pair<const char*, const char*>{"start.zpw", "undone.zpw"}, {"edited.zpw", "redone.zpw"}}) {
    std::unique_ptr<CRoFig> fa(LoadCopy(dir.Path(a))), fb(LoadCopy(dir.Path(b)));
    const int na = fa->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
    const int nb = fb->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
    EXPECT_EQ(Snapshot(fa->GetDtbCtrl(), na), Snapshot(fb->GetDtbCtrl(), nb)) << a << " " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DtbUndoPropertyTest, ::testing::Values(1u, 7u, 42u, 1234u, 99991u));

}  // namespace dtb_write_test
