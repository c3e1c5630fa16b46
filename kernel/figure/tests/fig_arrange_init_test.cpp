// Tests kernel/figure/RoArrangeParamInit.cpp.
// A placement transform set up for a drawing takes the drawing's unit.
#include <gtest/gtest.h>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"

TEST(ArrangeParamInit, TakesTheDrawingUnitUnlessTheStoreHasItsOwn) {
  CRoFig fig;
  ASSERT_NE(fig.GetFigInt(), nullptr);
  fig.GetFigInt()->GetFigCtrlBlock()->info.unit = 25.4;
  CRoDtb dtb;
  CRoArrangeParam p;
  p.Init(&fig, &dtb, nullptr);
  EXPECT_EQ(p.Unit, 25.4);
  EXPECT_EQ(p.IsValid(), 0);

  CRoArrangeParam own;
  own.Angle = 45;
  own.Unit = 2;
  dtb.SetArrangeParam(&own);
  p.Init(&fig, &dtb, nullptr);
  EXPECT_EQ(p.Unit, 2.0);
  EXPECT_EQ(p.Angle, 45.0);
}
