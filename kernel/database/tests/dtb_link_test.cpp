// Tests kernel/database/RoDtbLink.cpp.
// Record links: chain walks with visitors, navigation, node release and level
// repair over a store holding a small node tree.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"

namespace dtb_link_test_detail {

struct RecordShape {
  uint16_t etype;
  DWORD father;
  DWORD next;
  DWORD child;
  int level;
};

// Writes records in address order (one cell each) with their links.
class DtbLinkTree : public testing::Test {
 protected:
  DWORD Add(const RecordShape& s, const char* name = "BaseModule::Group::g") {
    CRoDtbRecord r(0u);
    if (s.etype == DTB_ETYPE_NODE) {
      r.SetDtNode(name);
    } else if (s.etype == DTB_ETYPE_ARC) {
      DtArc a{{0, 0}, 1, 0, 90, 0};
      r.SetDtArc(&a);
    } else {
      DtLine l{{0, 0}, {1, 1}};
      r.SetDtLine(&l);
    }
    DtbRecord* p = r.GetDtbRecordPtr();
    p->father = s.father;
    p->next = s.next;
    p->level = static_cast<uint8_t>(s.level);
    if (s.etype == DTB_ETYPE_NODE) p->kind.node.child = s.child;
    const DWORD at = static_cast<DWORD>(m_dtb.GetRecordCount()) + 1;
    EXPECT_EQ(m_dtb.SetRecord(at, p), 1);
    return at;
  }

  // G(1): A(2), N(3) [C(4), D(5)], B(6)
  void BuildTree() {
    Add({DTB_ETYPE_NODE, 0, 0, 2, 0});
    Add({DTB_ETYPE_LINE, 1, 3, 0, 1});
    Add({DTB_ETYPE_NODE, 1, 6, 4, 1});
    Add({DTB_ETYPE_LINE, 3, 5, 0, 2});
    Add({DTB_ETYPE_LINE, 3, 0, 0, 2});
    Add({DTB_ETYPE_LINE, 1, 0, 0, 1});
  }

  CRoDtbRecord Read(DWORD at) {
    CRoDtbRecord r(0u);
    EXPECT_GE(m_dtb.GetRecord(at, r.GetDtbRecordPtr()), 0);
    r.SetFig(&m_fig);
    r.SetDtb(&m_dtb);
    r.SetElemNo(at);
    return r;
  }

  // The standard store of a drawing: releases go through its store set.
  static CRoDtb& StandardStore(CRoFig& fig) {
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    int no = set->FindName(DTBCTRL_STANDARD_NAME);
    if (no < 0) no = set->Create(DTBCTRL_STANDARD_NAME);
    return *set->GetPtr(no);
  }

  CRoFig m_fig;
  CRoDtb& m_dtb = StandardStore(m_fig);
};

struct Visit {
  std::vector<DWORD> seen;
  std::vector<int> answers;  // answer for the n-th visit, 0 beyond
};

int Record(DWORD, CRoDtbRecord* r, LONG_PTR lParam) {
  auto* v = reinterpret_cast<Visit*>(lParam);
  const size_t n = v->seen.size();
  v->seen.push_back(r->GetElemNo());
  return n < v->answers.size() ? v->answers[n] : 0;
}

TEST_F(DtbLinkTree, WalkIsPreOrderIntoNodesOnlyWithFlagOne) {
  BuildTree();
  CRoDtbRecord g = Read(1);
  Visit deep;
  EXPECT_EQ(g.LoopChildLink(DTBREC_LOOP_CHILD, Record, reinterpret_cast<LONG_PTR>(&deep)), 0);
  EXPECT_EQ(deep.seen, (std::vector<DWORD>{2, 3, 4, 5, 6}));
  Visit flat;
  g.LoopChildLink(0, Record, reinterpret_cast<LONG_PTR>(&flat));
  EXPECT_EQ(flat.seen, (std::vector<DWORD>{2, 3, 6}));
  CRoDtbRecord a = Read(2);
  EXPECT_EQ(a.LoopChildLink(0, Record, 0), -1);
  EXPECT_EQ(a.LoopAttrLink(0, Record, 0), -1);
}

TEST_F(DtbLinkTree, VisitorResultsSteerTheWalk) {
  BuildTree();
  CRoDtbRecord g = Read(1);
  struct Case {
    std::vector<int> answers;
    int result;
    size_t visits;
  };
  const Case cases[] = {{{3}, 3, 5}, {{2, 0, 5}, 5, 5}, {{0, -4}, -4, 2}, {{0, 0, -1}, -1, 3}};
  for (const Case& c : cases) {
    Visit v;
    v.answers = c.answers;
    EXPECT_EQ(g.LoopChildLink(DTBREC_LOOP_CHILD, Record, reinterpret_cast<LONG_PTR>(&v)), c.result);
    EXPECT_EQ(v.seen.size(), c.visits);
  }
}

TEST_F(DtbLinkTree, DeletedRecordsAreVisitedOnlyOnRequest) {
  BuildTree();
  ASSERT_EQ(m_dtb.DelRecord(3), 1);  // N with C and D
  CRoDtbRecord g = Read(1);
  Visit live;
  g.LoopChildLink(DTBREC_LOOP_CHILD, Record, reinterpret_cast<LONG_PTR>(&live));
  EXPECT_EQ(live.seen, (std::vector<DWORD>{2, 6}));
  Visit all;
  g.LoopChildLink(DTBREC_LOOP_CHILD | DTBREC_LOOP_DELETED, Record, reinterpret_cast<LONG_PTR>(&all));
  EXPECT_EQ(all.seen, (std::vector<DWORD>{2, 3, 4, 5, 6}));
  EXPECT_EQ(g.GetNextLinkLastNo(), 6);
}

TEST_F(DtbLinkTree, NavigationFollowsTheLinks) {
  BuildTree();
  EXPECT_EQ(Read(4).GetLinkFirst(), 4u);
  EXPECT_EQ(Read(6).GetLinkFirst(), 2u);
  EXPECT_EQ(Read(1).GetLinkFirst(), 0u);  // top level
  EXPECT_EQ(Read(2).GetLinkLast(), 6u);
  EXPECT_EQ(Read(6).GetLinkLast(), 6u);
  EXPECT_EQ(Read(2).GetLinkPrevious(), 0u);  // first child
  EXPECT_EQ(Read(6).GetLinkPrevious(), 3u);
  EXPECT_EQ(Read(5).GetLinkPrevious(), 4u);
  EXPECT_EQ(Read(1).GetLinkPrevious(), 0u);
  EXPECT_EQ(Read(5).GetLinkFatherTop(), 1u);
  EXPECT_EQ(Read(1).GetLinkFatherTop(), 0u);
  EXPECT_EQ(Read(1).GetLinkChildLast(), 6u);
  EXPECT_EQ(Read(3).GetNextLinkLastNo(), 5);
  EXPECT_EQ(Read(2).GetNextLinkLastNo(), -1);
  EXPECT_EQ(Read(5).GetFatherType(), DTBREC_NODE_GROUP);
  EXPECT_EQ(Read(1).GetFatherType(), 0);
  // Without a store nothing is read.
  CRoDtbRecord loose = Read(6);
  loose.SetDtb(nullptr);
  EXPECT_EQ(loose.GetLinkFirst(), 0u);
  EXPECT_EQ(loose.GetLinkPrevious(), 0u);
}

TEST_F(DtbLinkTree, RingInADamagedStoreEndsTheWalk) {
  BuildTree();
  // B's next leads back to A.
  CRoDtbRecord b = Read(6);
  b.GetDtbRecordPtr()->next = 2;
  ASSERT_EQ(m_dtb.SetRecord(6, b.GetDtbRecordPtr()), 1);
  CRoDtbRecord g = Read(1);
  Visit v;
  g.LoopChildLink(0, Record, reinterpret_cast<LONG_PTR>(&v));
  EXPECT_LE(v.seen.size(), 7u);
  EXPECT_EQ(Read(2).GetLinkLast(), 0u);
  EXPECT_EQ(Read(5).GetLinkPrevious(), 4u);
}

TEST_F(DtbLinkTree, ReleaseOneLevelIsRefusedByBit24) {
  BuildTree();
  CRoDtbRecord n = Read(3);
  n.ConditionON(DTB_COND_NORELEASE);
  EXPECT_EQ(n.LinkRelease(1), 0);
  EXPECT_EQ(Read(3).IsDelete(), 0);
  EXPECT_EQ(Read(4).GetLinkFather(), 3u);
}

TEST_F(DtbLinkTree, ReleaseOneLevelMovesChildrenToTheFather) {
  BuildTree();
  CRoDtbRecord n = Read(3);
  EXPECT_EQ(n.LinkRelease(1), 0);
  EXPECT_EQ(Read(3).IsDelete(), 1);
  for (DWORD at : {4u, 5u}) {
    CRoDtbRecord c = Read(at);
    EXPECT_EQ(c.GetLinkFather(), 1u) << at;
    EXPECT_EQ(c.GetLevel(), 1) << at;
    EXPECT_EQ(c.IsDelete(), 0) << at;
  }
  Visit all;
  Read(1).LoopChildLink(DTBREC_LOOP_DELETED, Record, reinterpret_cast<LONG_PTR>(&all));
  EXPECT_EQ(all.seen, (std::vector<DWORD>{2, 3, 6, 4, 5}));
  EXPECT_EQ(m_dtb.GetNodeBeginLevel(), 0);  // the father was closed again
}

TEST_F(DtbLinkTree, ReleaseAllLevelsFreesElementsAndDeletesNodes) {
  // G(1): L(2, with plain ex-attribute data), H(3) [A(4) arc]
  Add({DTB_ETYPE_NODE, 0, 0, 2, 0});
  {
    CRoDtbRecord l(0u);
    DtLine seg{{0, 0}, {5, 0}};
    l.SetDtLine(&seg);
    const int data = 7;
    l.SetExAttr("Note", &data, sizeof data);
    l.ConditionON(DTB_COND_NOPRLL);
    DtbRecord* p = l.GetDtbRecordPtr();
    p->father = 1;
    p->next = 4;  // the ex-attribute takes cell 3
    p->level = 1;
    ASSERT_EQ(m_dtb.SetRecord(2, p), 1);
  }
  ASSERT_EQ(m_dtb.GetRecordCount(), 3);
  Add({DTB_ETYPE_NODE, 1, 0, 5, 1}, "BaseModule::Group::h");
  Add({DTB_ETYPE_ARC, 4, 0, 0, 2});
  CRoDtbRecord g = Read(1);
  EXPECT_EQ(g.LinkRelease(0), 0);
  EXPECT_EQ(Read(1).IsDelete(), 1);
  EXPECT_EQ(Read(4).IsDelete(), 1);
  for (DWORD at : {2u, 5u}) {
    CRoDtbRecord e = Read(at);
    EXPECT_EQ(e.IsDelete(), 0) << at;
    EXPECT_EQ(e.GetLinkFather(), 0u) << at;
    EXPECT_EQ(e.GetLevel(), 0) << at;
    EXPECT_EQ(e.GetLinkNext(), 0u) << at;
  }
  CRoDtbRecord l = Read(2);
  EXPECT_EQ(l.GetCondition(), 0u);
  EXPECT_EQ(l.IsExAttrEmpty(), 1);
  EXPECT_EQ(Read(5).IsArcType(), 1);
}

TEST_F(DtbLinkTree, ReleaseNeedsAStoreSetAndANode) {
  BuildTree();
  CRoDtbRecord a = Read(2);
  EXPECT_EQ(a.LinkRelease(0), 0);
  CRoDtbRecord g = Read(1);
  g.SetDtb(nullptr);
  EXPECT_EQ(g.LinkRelease(0), 0);
  EXPECT_EQ(Read(1).IsDelete(), 0);
  // A node of a store that no store set holds keeps its members, in every mode.
  CRoDtb loose("STANDARD DTB");
  for (DWORD at = 1; at <= 6; ++at) {
    CRoDtbRecord r = Read(at);
    ASSERT_EQ(loose.SetRecord(at, r.GetDtbRecordPtr()), 1);
  }
  for (int mode : {0, 1}) {
    CRoDtbRecord n(0u);
    ASSERT_GE(loose.GetRecord(1, n.GetDtbRecordPtr()), 0);
    n.SetDtb(&loose);
    n.SetElemNo(1);
    EXPECT_EQ(n.LinkRelease(mode), 0) << mode;
    for (DWORD at = 1; at <= 6; ++at) {
      CRoDtbRecord r(0u);
      ASSERT_GE(loose.GetRecord(at, r.GetDtbRecordPtr()), 0);
      EXPECT_EQ(r.IsDelete(), 0) << mode << " " << at;
    }
    CRoDtbRecord c(0u);
    ASSERT_GE(loose.GetRecord(4, c.GetDtbRecordPtr()), 0);
    EXPECT_EQ(c.GetLinkFather(), 3u) << mode;
  }
  // Simplifying needs a procedure; a plain node has none.
  EXPECT_EQ(Read(3).LinkRelease(2), 0);
  EXPECT_EQ(Read(3).IsDelete(), 0);
}

TEST_F(DtbLinkTree, LevelRepairCapsAt255) {
  // P(1, level 254): Q(2, node) [R(3), S(4)], attribute chain of P: T(5)
  Add({DTB_ETYPE_NODE, 0, 0, 2, 254});
  Add({DTB_ETYPE_NODE, 1, 0, 3, 0});
  Add({DTB_ETYPE_LINE, 2, 4, 0, 0});
  Add({DTB_ETYPE_LINE, 2, 0, 0, 0});
  {
    CRoDtbRecord t(0u);
    t.SetDtAttrString("attr");
    t.GetDtbRecordPtr()->father = 1;
    ASSERT_EQ(m_dtb.SetRecord(5, t.GetDtbRecordPtr()), 1);
    CRoDtbRecord p = Read(1);
    p.GetDtbRecordPtr()->kind.node.attribute = 5;
    ASSERT_EQ(m_dtb.SetRecord(1, p.GetDtbRecordPtr()), 1);
  }
  CRoDtbRecord p = Read(1);
  EXPECT_EQ(p.LinkCheckChildLevel(), 1);
  EXPECT_EQ(Read(2).GetLevel(), 255);
  EXPECT_EQ(Read(3).GetLevel(), 255);
  EXPECT_EQ(Read(4).GetLevel(), 255);
  EXPECT_EQ(Read(5).GetLevel(), 255);
  EXPECT_EQ(Read(3).LinkCheckChildLevel(), 0);
}

TEST_F(DtbLinkTree, DirectLinksAreCutInTheRecordOnly) {
  BuildTree();
  CRoDtbRecord g = Read(1);
  EXPECT_EQ(g.GetLinkChild(), 2u);
  EXPECT_EQ(g.CutLinkChild(), 1);
  EXPECT_EQ(g.GetLinkChild(), 0u);
  EXPECT_EQ(Read(1).GetLinkChild(), 2u);
  CRoDtbRecord a = Read(2);
  EXPECT_EQ(a.CutLinkChild(), 0);
  EXPECT_EQ(a.CutLinkAttr(), 0);
  EXPECT_EQ(a.GetLinkChild(), 0u);
}

}  // namespace dtb_link_test_detail

// Level repair in a drawing stops its store's display for the duration and
// leaves a store whose display was stopped before stopped.
TEST(DtbLinkLevel, RepairLeavesTheStoresDisplayAsItWas) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DWORD node = 0;
  ASSERT_GE(set->WriteNodeBegin(no, "BaseModule::Group::g", 0, &node), 0);
  const DtLine l{{0, 0}, {1, 1}};
  set->Write(no, 0, &l, nullptr);
  set->NodeEnd(no, -1);
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    if (stopped) set->StopDisplay(no);
    CRoDtbRecord rec;
    ASSERT_GE(set->Read(no, node, &rec), 0);
    EXPECT_EQ(rec.LinkCheckChildLevel(), 1);
    EXPECT_EQ((set->GetPtr(no)->GetCondition() & DTB_STORE_HIDDEN2) != 0, stopped);
  }
}
