// Tests kernel/figure/RoFigIntChange.cpp.
// Figure-wide changes: scale, unit and slant rescale or turn the records of
// the drawing and its size settings; each undoable form is one undo step
// that undo and redo take back and repeat to the byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"

// A procedure that notes whether placed parts may zoom while it zooms.
class CUnitZoomProbe : public CRoEntityProc {
  DECLARE_DYNCREATE(CUnitZoomProbe)

 public:
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* b, const DPoint* f, unsigned long m) override {
    s_nZoomDisabled = roArrangeGetZoomDisable();
    ++s_nCalls;
    return CRoEntityProc::ZoomRecord(pRec, b, f, m);
  }
  static int s_nZoomDisabled;
  static int s_nCalls;
};
IMPLEMENT_DYNCREATE(CUnitZoomProbe, CRoEntityProc)
int CUnitZoomProbe::s_nZoomDisabled = -1;
int CUnitZoomProbe::s_nCalls = 0;

namespace fig_change_test {

struct Drawing {
  CRoFig fig;
  int std = -1, arrange = -1;
  Drawing() {
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    std = set->FindName(DTBCTRL_STANDARD_NAME);
    arrange = set->FindName(DTBCTRL_ARRANGE_NAME);
    if (arrange < 0) arrange = set->Create(DTBCTRL_ARRANGE_NAME);
    DtLine a{{1, 2}, {3, 4}};
    DtArc c{{5, 5}, 2, 0, 90, 0};
    set->Write(std, 0, &a, nullptr);
    set->Write(std, 0, &c, nullptr);
    set->Write(arrange, 0, &a, nullptr);
    set->EndUndoBlock("start");
  }
  CRoFigInt* Fi() { return fig.GetFigInt(); }
  std::vector<uint8_t> Cells(int no) {
    CRoDtb* d = fig.GetDtbCtrl()->GetPtr(no);
    std::vector<uint8_t> out(size_t(d->GetRecordCount()) * 108);
    for (int i = 0; i < d->GetRecordCount(); ++i) std::memcpy(&out[size_t(i) * 108], d->GetCPtr(DWORD(i + 1)), 108);
    return out;
  }
  DtLine Line1() {
    CRoDtbRecord rec;
    fig.GetDtbCtrl()->Read(std, 1, &rec);
    DtLine l{};
    rec.GetDtLine(&l);
    return l;
  }
};

TEST(FigChange, ScaleRefusesZeroAndKeepsRecordsForTheSameRatio) {
  Drawing d;
  const std::vector<uint8_t> cells = d.Cells(d.std);
  EXPECT_EQ(d.Fi()->SetFigScale(1, 0, 1, nullptr), 0);
  int n = 0, m = 0;
  d.Fi()->GetFigScale(&n, &m);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(m, 1);
  ASSERT_EQ(d.Fi()->SetFigScale(1, 2, 0, nullptr), 1);
  const std::vector<uint8_t> half = d.Cells(d.std);
  ASSERT_EQ(d.Fi()->SetFigScale(2, 4, 1, nullptr), 1);
  EXPECT_EQ(d.Cells(d.std), half);
  d.Fi()->GetFigScale(&n, &m);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m, 4);
  EXPECT_EQ(half, cells);  // no zoom asked
}

TEST(FigChange, ScaleZoomsRecordsAndSizesAndUndoesToTheByte) {
  Drawing d;
  const std::vector<uint8_t> std0 = d.Cells(d.std), arr0 = d.Cells(d.arrange);
  CRoTipInfoCtrl* tips = d.fig.GetTipInfoCtrl();
  const double circle = tips->GetTipSize();
  const double height = d.Fi()->GetFigCtrlBlock()->chrInfo.Height;
  CRoUndoCtrl* u = d.fig.GetUndoCtrl();
  const int blocks = u->GetBlockCount();
  EXPECT_EQ(d.Fi()->UpdateFigScale(1, 1, nullptr, 1), 0);
  u->EndBlock("none");
  EXPECT_EQ(u->GetBlockCount(), blocks);
  const DPoint base{1, 1};
  ASSERT_EQ(d.Fi()->UpdateFigScale(1, 2, &base, 1), 1);
  u->EndBlock("scale");
  const DtLine l = d.Line1();
  EXPECT_DOUBLE_EQ(l.start.x, 1);
  EXPECT_DOUBLE_EQ(l.start.y, 3);
  EXPECT_DOUBLE_EQ(l.end.x, 5);
  EXPECT_DOUBLE_EQ(d.Fi()->GetFigCtrlBlock()->chrInfo.Height, 2 * height);
  EXPECT_DOUBLE_EQ(tips->GetTipSize(), 2 * circle);
  EXPECT_EQ(d.Cells(d.arrange), arr0);
  const std::vector<uint8_t> std1 = d.Cells(d.std);
  for (int round = 0; round < 2; ++round) {
    ASSERT_GE(u->DoUndo(), 1);
    EXPECT_EQ(d.Cells(d.std), std0);
    EXPECT_DOUBLE_EQ(d.Fi()->GetFigScale(), 1.0);
    EXPECT_DOUBLE_EQ(tips->GetTipSize(), circle);
    ASSERT_GE(u->DoRedo(), 1);
    EXPECT_EQ(d.Cells(d.std), std1);
    EXPECT_DOUBLE_EQ(d.Fi()->GetFigScale(), 0.5);
  }
}

TEST(FigChange, UnitChangeUndoZoomsBack) {
  Drawing d;
  const std::vector<uint8_t> std0 = d.Cells(d.std);
  CRoUndoCtrl* u = d.fig.GetUndoCtrl();
  const double unit = d.Fi()->GetUnit();
  ASSERT_EQ(d.Fi()->UpdateUnit(unit * 4, 1, nullptr), 1);
  u->EndBlock("unit");
  EXPECT_DOUBLE_EQ(d.Line1().end.y, 1);
  const std::vector<uint8_t> std1 = d.Cells(d.std);
  ASSERT_GE(u->DoUndo(), 1);
  EXPECT_EQ(d.Cells(d.std), std0);
  EXPECT_DOUBLE_EQ(d.Fi()->GetUnit(), unit);
  ASSERT_GE(u->DoRedo(), 1);
  EXPECT_EQ(d.Cells(d.std), std1);
}

// Undoing a unit change from u to 10u zooms the records of every store but
// the placed-part definitions by 10 about the origin, with placed parts kept
// from zooming; redoing zooms them by 0.1 again.
TEST(FigChange, UnitUndoZoomsEveryStoreButThePartDefinitions) {
  CRoEntityProcRuntime probe(RUNTIME_CLASS(CUnitZoomProbe));
  Drawing d;
  CRoDtbCtrl* set = d.fig.GetDtbCtrl();
  const int other = set->Create("OTHER DTB");
  ASSERT_GE(other, 0);
  CRoDtbRecord named;
  const DtLine a{{1, 2}, {3, 4}};
  named.SetDtLine(&a);
  // A procedure's name is stored with its data only.
  const uint32_t data = 1;
  ASSERT_EQ(named.SetEntityProc("CUnitZoomProbe", &data, sizeof data), 1);
  ASSERT_GT(set->Write(other, named), 0);
  set->EndUndoBlock("other");
  auto endY = [&](int no) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(no, 1, &r), 0);
    DtLine l{};
    r.GetDtLine(&l);
    return l.end.y;
  };
  const std::vector<uint8_t> arrange0 = d.Cells(d.arrange);
  CRoUndoCtrl* u = d.fig.GetUndoCtrl();
  const double unit = d.Fi()->GetUnit();
  ASSERT_EQ(d.Fi()->UpdateUnit(unit * 10, 1, nullptr), 1);
  u->EndBlock("unit");
  EXPECT_NEAR(endY(d.std), 0.4, 1e-12);
  EXPECT_NEAR(endY(other), 0.4, 1e-12);

  CUnitZoomProbe::s_nCalls = 0;
  CUnitZoomProbe::s_nZoomDisabled = -1;
  ASSERT_GE(u->DoUndo(), 1);
  EXPECT_DOUBLE_EQ(d.Fi()->GetUnit(), unit);
  EXPECT_NEAR(endY(d.std), 4, 1e-12);
  EXPECT_NEAR(endY(other), 4, 1e-12);
  EXPECT_EQ(CUnitZoomProbe::s_nCalls, 1);
  EXPECT_EQ(CUnitZoomProbe::s_nZoomDisabled, 1);
  EXPECT_EQ(roArrangeGetZoomDisable(), 0);
  EXPECT_EQ(d.Cells(d.arrange), arrange0);

  ASSERT_GE(u->DoRedo(), 1);
  EXPECT_NEAR(endY(d.std), 0.4, 1e-12);
  EXPECT_NEAR(endY(other), 0.4, 1e-12);
  EXPECT_EQ(d.Cells(d.arrange), arrange0);
}

TEST(FigChange, SlantTurnsTheStandardStoreAndBack) {
  Drawing d;
  const DPoint p{1, 2};
  ASSERT_EQ(d.Fi()->UpdateSlant(90, &p, 0), 1);
  EXPECT_TRUE(d.Fi()->IsSlant());
  DtLine l = d.Line1();
  EXPECT_NEAR(l.start.x, 1, 1e-9);
  EXPECT_NEAR(l.start.y, 2, 1e-9);
  EXPECT_NEAR(l.end.x, -1, 1e-9);
  EXPECT_NEAR(l.end.y, 4, 1e-9);
  const DPoint zero{0, 0};
  ASSERT_EQ(d.Fi()->UpdateSlant(0, &zero, 0), 1);
  EXPECT_FALSE(d.Fi()->IsSlant());
  EXPECT_EQ(d.Fi()->GetFigCtrlBlock()->status & FIGSTATUS_SLANT, 0u);
  l = d.Line1();
  EXPECT_NEAR(l.end.x, 3, 1e-9);
  EXPECT_NEAR(l.end.y, 4, 1e-9);
  EXPECT_EQ(d.fig.GetDtbCtrl()->GetPtr(d.std)->GetCondition() & DTB_STORE_HIDDEN2, 0u);
}

TEST(FigChange, TipCheckAreaAndSettingsUndo) {
  Drawing d;
  LinAttr line{};
  d.Fi()->GetAttr(&line);
  line.startTip = 200;  // no such tip
  d.Fi()->SetAttr(&line);
  DimInfo dim{};
  d.Fi()->GetDimInfo(&dim);
  LinAttr dl = dim.LineAttr;
  dl.endTip = 201;
  dim.LineAttr = dl;
  d.Fi()->SetDimInfo(&dim);
  EXPECT_EQ(d.Fi()->ModifyTipAttr(1), 33);
  d.Fi()->GetAttr(&line);
  EXPECT_EQ(line.startTip, 200);
  EXPECT_EQ(d.Fi()->ModifyTipAttr(0), 33);
  d.Fi()->GetAttr(&line);
  EXPECT_EQ(line.startTip, 0);
  EXPECT_EQ(d.Fi()->ModifyTipAttr(1), 0);

  CRoUndoCtrl* u = d.fig.GetUndoCtrl();
  DRect area{};
  d.Fi()->GetArea(&area);
  const DRect nearly{area.minX + 1e-6, area.minY, area.maxX, area.maxY};
  const int blocks = u->GetBlockCount();
  EXPECT_EQ(d.Fi()->UpdateArea(&nearly), 0);
  u->EndBlock("none");
  EXPECT_EQ(u->GetBlockCount(), blocks);
  const DRect bigger{area.minX, area.minY, area.maxX * 2, area.maxY * 2};
  EXPECT_EQ(d.Fi()->UpdateArea(&bigger), 1);
  tagDtGrid grid{};
  d.Fi()->GetGridInfo(&grid);
  tagDtGrid grid2 = grid;
  grid2.kind = grid.kind + 1;
  d.Fi()->UpdateGridInfo(&grid2);
  u->EndBlock("area");
  ASSERT_GE(u->DoUndo(), 1);
  DRect back{};
  d.Fi()->GetArea(&back);
  EXPECT_EQ(std::memcmp(&back, &area, sizeof back), 0);
  tagDtGrid g{};
  d.Fi()->GetGridInfo(&g);
  EXPECT_EQ(g.kind, grid.kind);
  ASSERT_GE(u->DoRedo(), 1);
  d.Fi()->GetArea(&back);
  EXPECT_EQ(std::memcmp(&back, &bigger, sizeof back), 0);
}

}  // namespace fig_change_test
