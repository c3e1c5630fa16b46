// Tests kernel/dimension/RoDimensionProc.cpp, RoDimTipArrow.cpp with
// kernel/entities/RoArrangeResolve.cpp.
// A dimension inside a placed part's definition, exploded with the part: it
// becomes a plain node of plain records, its reversed tips plain shapes.
#include <gtest/gtest.h>

#include <memory>

#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimension.h"
#include "entities/tests/arrange_fixture.h"
#include "figure/RoTip.h"

namespace dim_placed_test {

using arrange_fixture::Drawing;

TEST(DimPlaced, ExplodingAPartTurnsReversedTipsIntoShapes) {
  Drawing d;
  const DSize tip{6.0, 2.0};
  d.fig.GetTipInfoCtrl()->SetTipSize(&tip, 0);
  const DWORD def = d.Define("BaseModule::Figure::D");
  CRoDimension dim(&d.fig);
  auto* arrow = new CRoDimTipArrow(&d.fig);
  arrow->SetLine(DPoint{0, 0}, DPoint{60, 0}, 0);
  arrow->SetTip(1, 1);
  arrow->SetDirectTipe(2);
  dim.AddEntTail(arrow, 0);
  auto* plain = new CRoDimTipArrow(&d.fig);
  plain->SetLine(DPoint{0, 20}, DPoint{60, 20}, 0);
  plain->SetTip(1, 1);
  dim.AddEntTail(plain, 0);
  ASSERT_GT(dim.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::D", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);

  int named = 0, shapes = 0, lines = 0, tipped = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.GetCondition() & DIM_COND_PROCEDURE) ++named;
    if (r.IsNodeType()) continue;
    if (r.IsLineType() && r.GetLength() > 50) {
      ++lines;
      if (r.GetTips() != 0 || r.GetTipe() != 0) ++tipped;
    } else {
      ++shapes;
    }
  }
  EXPECT_EQ(named, 0);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(tipped, 1);  // the plain arrow keeps its tips
  EXPECT_GE(shapes, 1);  // the reversed end became its shape
}

}  // namespace dim_placed_test
