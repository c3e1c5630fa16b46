// Tests the display-mask test of kernel/view/RoViewCtrlDraw.cpp.
// The draw loop tests records against the drawing's whole display mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoElemMask.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_mask_test {

constexpr int kW = 120, kH = 120;

struct Sheet : brask_test::ViewSheet {
  LinAttr ink{1, 0, 0, 0, 0, 0};
  Sheet() : ViewSheet(kW, kH) {}

  // A node of the given name holding one line.
  void Node(const char* name, double y) {
    DWORD at = 0;
    ASSERT_GT(set->WriteNodeBegin(std, name, 0, &at), 0);
    const DtLine l{{10, y}, {110, y}};
    ASSERT_GT(set->Write(std, 0xFFFF, &l, &ink), 0);
    set->WriteNodeEnd(std, 1);
  }
  long Ink() { return brask_test::InkCount(Render()); }
};

// A new drawing's mask is fully open: groups and the other node kinds draw
// their children although the raw block names no node kind.
TEST(ViewMask, OpenMaskOfANewDrawingDrawsNodes) {
  Sheet s;
  s.Node("BaseModule::Group::A", 40);
  const long group = s.Ink();
  EXPECT_GT(group, 50);
  s.Node("BaseModule::Figure::B", 80);
  EXPECT_GT(s.Ink(), group + 50);
  // A name outside the seven kinds is not admitted by the open mask.
  const long both = s.Ink();
  s.Node("BaseModule::Other::C", 100);
  EXPECT_EQ(s.Ink(), both);
}

}  // namespace view_mask_test

namespace view_mask_test {

// The node kinds and names of the drawing's mask take effect on screen, and
// its words still do: each switch hides exactly the nodes it names.
TEST(ViewMask, NodeKindsAndNamesOfTheDrawingsMaskHideTheirNodes) {
  struct Case {
    const char* what;
    void (*narrow)(CRoElemMask* m);
    bool groupShown, symbolShown;
  };
  const Case cases[] = {
      {"open", [](CRoElemMask*) {}, true, true},
      {"groups off", [](CRoElemMask* m) { m->SetNodeGrpOFF(0); }, false, true},
      {"symbols off in both sets", [](CRoElemMask* m) { m->SetNodeSymOFF(1); }, true, false},
      {"every kind off, one group by name",
       [](CRoElemMask* m) {
         m->AllNodeOFF(0);
         m->ApendNodeStr("BaseModule::Group::A", 0);
       },
       true, false},
      {"the members' pen off", [](CRoElemMask* m) { m->SetPenOFF(1, 0); }, false, false},
  };
  for (const Case& c : cases) {
    Sheet s;
    s.Node("BaseModule::Group::A", 40);
    const long group = s.Ink();
    s.Node("BaseModule::Symbol::S", 80);
    const long both = s.Ink();
    ASSERT_GT(group, 50);
    ASSERT_GT(both, group + 50);
    c.narrow(s.fig.GetFigInt()->GetElemMask());
    const long shown = s.Ink();
    const long expected = (c.groupShown ? group : 0) + (c.symbolShown ? both - group : 0);
    EXPECT_NEAR(shown, expected, 2) << c.what;
  }
}

}  // namespace view_mask_test
