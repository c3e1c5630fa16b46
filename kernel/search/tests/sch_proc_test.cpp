// Tests kernel/search/RoSchElem.cpp.
// Node records that name an entity procedure (placed parts and the like) are
// measured through the procedure's distance operations; a procedure that
// does not answer leaves the node to its children.
#include <gtest/gtest.h>

#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSch.h"

namespace sch_proc_test {

// How the test procedure answers.
enum Answer { kLeave, kChildren, kMissed, kWhole };

class CSchTestPartProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CSchTestPartProc)

 public:
  static Answer s_answer;
  static int s_calls;
  static DPoint s_shape;

  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                     int* pHit) override {
    ++s_calls;
    s_shape = *pShape;
    switch (s_answer) {
      case kLeave:
        return 0;
      case kMissed:
        return 1;  // the distance stays unmeasured
      case kWhole:
        *pDist = 0;
        *pHit = 0x1000;
        return 1;
      case kChildren:
      default: {
        // The part's contents measured with the search's own node walk.
        double d = SCH_FAR;
        int flags = 0;
        CRoSch::NodeChildCheck(0, pRec->GetDtb(), pRec->GetElemNo(), pRec->GetDtbRecordPtr(), pSch, &d, &flags);
        *pDist = d;
        *pHit = 0;
        return 1;
      }
    }
  }
};
IMPLEMENT_DYNCREATE(CSchTestPartProc, CRoEntityProc)
Answer CSchTestPartProc::s_answer = kLeave;
int CSchTestPartProc::s_calls = 0;
DPoint CSchTestPartProc::s_shape{0, 0};

struct PartDrawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DWORD part = 0, plain = 0;
  PartDrawing() {
    const DRect area{0, 0, 100, 100};
    fig.GetFigInt()->SetArea(&area, 1);
    const LinAttr a{1, 0, 0, 0, 0, 0};
    const uint32_t data = 1;
    set->WriteNodeBegin(no, 0, "BaseModule::Symbol::Part", DTB_COND_PROCEDURE, &part, "CSchTestPartProc", &data,
                        sizeof data);
    const DtLine l1{{10, 10}, {30, 10}};
    const DtLine l2{{10, 20}, {30, 20}};
    set->Write(no, 0, &l1, &a);
    set->Write(no, 0, &l2, &a);
    set->NodeEnd(no, -1);
    const DtLine l3{{60, 10}, {80, 10}};
    plain = static_cast<DWORD>(set->Write(no, 0, &l3, &a));
  }
};

std::vector<SchElem> PickHits(CRoSch& sch, double x, double y, DWORD mode) {
  sch.ResetSchElem();
  sch.ResetSchPointElem();
  sch.ResetSchPoint();
  sch.SetMode(0, mode);
  const DPoint p{x, y};
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 50), 1);
  sch.SortSchElemDist();
  std::vector<SchElem> v;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElem e{};
    sch.GetSchElem(i, &e);
    v.push_back(e);
  }
  return v;
}

TEST(SchProc, NodesAnswerThroughTheirProcedure) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CSchTestPartProc));
  PartDrawing d;
  ASSERT_GT(d.part, 0u);
  CRoSch sch(&d.fig, -1);
  const DWORD mode = SCHMODE_ENTRY | SCHMODE_TOPONLY | SCHPOINT_TIP;

  // The procedure measures the part by its children: the node is hit at the
  // nearer child's distance, and the child's end point is offered.
  CSchTestPartProc::s_answer = kChildren;
  CSchTestPartProc::s_calls = 0;
  std::vector<SchElem> hits = PickHits(sch, 29.8, 10.3, mode);
  EXPECT_GE(CSchTestPartProc::s_calls, 1);
  EXPECT_DOUBLE_EQ(CSchTestPartProc::s_shape.x, 29.8) << "the procedure receives the search point";
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].dwElemNo, d.part);
  EXPECT_NEAR(hits[0].dDist, 0.3, 1e-9);
  SchPoint first{};
  ASSERT_EQ(sch.GetSchPoint(0, &first), 1);
  EXPECT_EQ(first.nKind, SCHPOINT_TIP);
  EXPECT_DOUBLE_EQ(first.pt.x, 30);
  EXPECT_DOUBLE_EQ(first.pt.y, 10);

  // A procedure that answers without a distance: the node is missed.
  CSchTestPartProc::s_answer = kMissed;
  hits = PickHits(sch, 29.8, 10.3, mode);
  EXPECT_TRUE(hits.empty());

  // A procedure that takes the node whole.
  CSchTestPartProc::s_answer = kWhole;
  hits = PickHits(sch, 50, 50, mode);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].dwElemNo, d.part);
  EXPECT_EQ(hits[0].dDist, 0);

  // A procedure that does not answer leaves the node to its children.
  CSchTestPartProc::s_answer = kLeave;
  hits = PickHits(sch, 29.8, 19.9, mode);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].dwElemNo, d.part);
  EXPECT_NEAR(hits[0].dDist, 0.1, 1e-9);

  // Plain records beside the part are not affected.
  hits = PickHits(sch, 70, 10.2, mode);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].dwElemNo, d.plain);
}

TEST(SchProc, WithoutProcedureTheChildrenDecide) {
  // The procedure class is not registered: the node is measured by its
  // children like a group.
  PartDrawing d;
  CRoSch sch(&d.fig, -1);
  std::vector<SchElem> hits = PickHits(sch, 20, 10.4, SCHMODE_ENTRY | SCHMODE_TOPONLY);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].dwElemNo, d.part);
  EXPECT_NEAR(hits[0].dDist, 0.4, 1e-9);
  // Without 0x10000 the child is entered beside its node, and with 0x40000
  // the node sorts just behind its child.
  hits = PickHits(sch, 20, 10.4, SCHMODE_ENTRY | SCHMODE_TREE);
  CRoDtbRecord node;
  ASSERT_GE(d.set->Read(d.no, d.part, &node), 0);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].dwElemNo, node.GetDtbRecordPtr()->kind.node.child);
  EXPECT_EQ(hits[1].dwElemNo, d.part);
  EXPECT_GT(hits[1].dDist, hits[0].dDist);
}

}  // namespace sch_proc_test
