// Tests kernel/dimension/RoDimensionProc.cpp, RoDimTipArrow.cpp, RoDimExtLineProc.cpp with
// kernel/entities/RoArrangeResolve.cpp.
// A dimension inside a placed part's definition, exploded with the part: it
// becomes a plain node of plain records, its reversed tips plain shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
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

namespace dim_placed_test {

// A linear and a serial linear dimension inside a placed part: exploding the part leaves plain records, the
// extension lines at the placed position and the hidden shared extension line dropped.
TEST(DimPlaced, ExplodingLinearKinds) {
  Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::L");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  CRoDimLine line(&d.fig);
  line.SetDimInfo(&di);
  ASSERT_EQ(line.MakeDimension(DPoint{0, 0}, DPoint{40, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
  ASSERT_GT(line.Write(d.set, d.arrNo, 0), 0);
  CRoDimLSerial serial(&d.fig);
  serial.SetDimInfo(&di);
  for (double x : {0.0, 20.0, 50.0}) serial.AddElem(DPoint{x, 30});
  ASSERT_EQ(serial.MakeDimension(DPoint{0, 50}, 0.0, 0.0, 2, nullptr), 1);
  ASSERT_GT(serial.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::L", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int named = 0, lines = 0, texts = 0, hidden = 0;
  double minX = 1e9;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.GetCondition() & DIM_COND_PROCEDURE) ++named;
    if (r.IsNoDisp()) ++hidden;
    if (r.IsLineType()) {
      ++lines;
      DtLine l{};
      r.GetDtLine(&l);
      // The extension lines (vertical here) land at the placed position.
      if (std::fabs(l.start.x - l.end.x) < 1e-9) minX = std::min(minX, l.start.x);
    }
    if (r.IsCharType()) ++texts;
  }
  EXPECT_EQ(named, 0);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(texts, 3);
  // Two dimension lines with their extension lines, the serial's shared one dropped; narrow spans may add
  // extensions of their dimension lines.
  EXPECT_GE(lines, 3 + 2 + 3);
  EXPECT_NEAR(minX, 100.0, 1e-9);
}

}  // namespace dim_placed_test
