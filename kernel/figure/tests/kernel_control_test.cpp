// Tests kernel/figure/roKernelControl.cpp.
// The kernel control: the no-figure-list switch is set by its one name, in
// any case, and only by a boolean.
#include <gtest/gtest.h>

#include "figure/roKernelControl.h"

namespace kernel_control_test {

TEST(KernelControlTest, SetControlTakesBooleansForItsOneName) {
  struct Case {
    const char* name;
    VARTYPE vt;
    SHORT value;
    int switchAfter;
  } cases[] = {
      {"cRoFIG::BNOTuseLSTfig", VT_BOOL, VARIANT_TRUE, 1},
      {"CRoFig::bNotUseLstFig", VT_I4, 0, 1},  // not a boolean: unchanged
      {"CRoFig::bNotUseLstFig", VT_BOOL, VARIANT_FALSE, 0},
      {"CRoFig::bNotUseLstFi", VT_BOOL, VARIANT_TRUE, 0},
      {"CRoFig::bNotUseLstFig", VT_I2, 1, 0},
      {"CROFIG::BNOTUSELSTFIG", VT_BOOL, VARIANT_TRUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT v{};
    v.vt = c.vt;
    if (c.vt == VT_BOOL) v.boolVal = c.value;
    else v.lVal = c.value;
    EXPECT_EQ(_roKernel_SetControl(c.name, &v), 0);
    EXPECT_EQ(roKernelIsNotUseLstFig(), c.switchAfter);
  }
  EXPECT_EQ(_roKernel_SetControl(nullptr, nullptr), 0);
  VARIANT off{};
  off.vt = VT_BOOL;
  off.boolVal = VARIANT_FALSE;
  _roKernel_SetControl("CRoFig::bNotUseLstFig", &off);
}

}  // namespace kernel_control_test
