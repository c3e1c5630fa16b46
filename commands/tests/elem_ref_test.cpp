// Tests commands/view/CadElemRef.cpp: the reference command run on top of a
// drawing command that waits for a point, on the server tests' drawing. The
// referenced point reaches the command below as its next coordinate input;
// the item is checked and disabled while it runs and enabled only over a
// drawing command that asks for a point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "ServerTestKit.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "ui/uiframe.h"
#include "view/CadElemRef.h"

namespace elem_ref_test {

using server_test::CmdLauncher;
using server_test::Log;
using server_test::Strings;

// A drawing command whose class derives from the markers' base by name.
class CMarkerCmdBase : public CmdLauncher {
  DECLARE_DYNCREATE(CMarkerCmdBase)
};
class CmdMarkerEdit : public CMarkerCmdBase {
  DECLARE_DYNCREATE(CmdMarkerEdit)
};
IMPLEMENT_DYNCREATE(CMarkerCmdBase, CmdLauncher)
IMPLEMENT_DYNCREATE(CmdMarkerEdit, CMarkerCmdBase)

class ElemRefTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CmdMarkerEdit), nullptr, -1, 1, ROCMD_MENU1, "作図-編集\n編集");
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadElemRef), nullptr, -1, 3, 0x7,
                                                            "オペレーション-参照\n参照", 0, 0x10000,
                                                            &CCadElemRef::OnUpdateUIStatic, nullptr));
    Add(RUNTIME_CLASS(CCmdCustomize), nullptr, -1, 0, 0x71, "カスタマイズ(&C)...\nカスタマイズ(&C)...");
    M()->InitCommand(0, module_, app_, nullptr);
    Line(10, 80, 50, 80);
    Line(100, 20, 160, 20);
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    Paint();
  }
  void Pick(double x, double y) {
    Move(x, y);
    Click(x, y);
  }
  // The reference item's state as the menu would show it.
  std::pair<bool, int> Item() {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(IdOf("CCadElemRef"));
    M()->OnUpdateUI(&ui);
    return {ui.m_bEnabled != 0, ui.m_nCheck};
  }
  CCadElemRef* Ref() { return DYNAMIC_DOWNCAST(CCadElemRef, M()->GetActiveCommand()); }
};

TEST_F(ElemRefTest, TheReferencedPointReachesTheCommandBelowAsItsInput) {
  CmdLauncher* below = Launch(CCadCommand::opPoint);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(Item(), std::make_pair(true, 0));
  ASSERT_EQ(M()->Launch("CCadElemRef", 0, 0), 1);
  CCadElemRef* ref = Ref();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetParent(), below);
  ASSERT_NE(ref->GetCommandServer(), nullptr);
  EXPECT_STREQ(ref->GetCommandServer()->GetRuntimeClass()->m_lpszClassName, "CCadsvRefModeEx");
  EXPECT_EQ(Item(), std::make_pair(false, 1)) << "it cannot be launched twice";
  // The midpoint of two tips, taken by the reference server.
  Pick(11, 80);
  Log().clear();
  Pick(49, 80);
  M()->RemoveZombis();
  // The command below takes it as a click: its rubber band follows, then the point.
  std::erase_if(Log(), [](const std::string& e) { return e.rfind("5002 ", 0) == 0; });
  EXPECT_EQ(Log(), (Strings{"3000 30,80"}));
  EXPECT_EQ(M()->GetActiveCommand(), below);
  EXPECT_EQ(Item(), std::make_pair(true, 0));
}

// The point comes with the layer of the element it snapped to: the command
// below takes it as a click on that layer, in that layer's scale, whatever
// layer its own last input was on.
TEST_F(ElemRefTest, ThePointComesInTheScaleOfTheLayerItSnappedTo) {
  CRoLayerCtrl* layers = fig_->GetLayerCtrl();
  ASSERT_NE(layers, nullptr);
  CRoLayer added;
  added.SetName("縮尺");
  ASSERT_GE(layers->Add(added, 7), 0);
  ASSERT_EQ(layers->GetLayer(7)->SetScale(1, 2, 1, 2), 1);
  const DPoint scale = layers->GetScale(7);
  ASSERT_NE(scale.x, 1.0);
  CmdLauncher* below = Launch(CCadCommand::opPoint);
  ASSERT_NE(below, nullptr);
  Move(150, 60);  // its last input: the active layer, away from any element
  ASSERT_EQ(M()->Launch("CCadElemRef", 0, 0), 1);
  CCadElemRef* ref = Ref();
  ASSERT_NE(ref, nullptr);
  // The reference server snapped to (30, 40) of the sheet, on layer 7.
  SchPoint& snap = ref->RefSnap();
  snap = SchPoint{};
  snap.nKind = SCHPOINT_TIP;
  snap.nLayNo = 7;
  snap.pt = DPoint{30 / scale.x, 40 / scale.y};
  Log().clear();
  ref->OnServerEvent(eventOperationFixed, 0);
  M()->RemoveZombis();
  std::erase_if(Log(), [](const std::string& e) { return e.rfind("5002 ", 0) == 0; });
  EXPECT_EQ(Log(), (Strings{"3000 30,40"}));
  EXPECT_EQ(M()->GetActiveCommand(), below);
}

TEST_F(ElemRefTest, EndsWithoutEffectOnEveryStopAndWithoutACommandBelow) {
  M()->Launch("CCadElemRef", 0, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "nothing runs below: it ends at once";
  const int events[] = {eventOperationBack, eventOperationRestart, eventOperationCancel, eventChangedLayer,
                        eventChangedFigure, eventCloseFigure};
  for (int event : events) {
    SCOPED_TRACE(event);
    CmdLauncher* below = Launch(CCadCommand::opPoint);
    ASSERT_EQ(M()->Launch("CCadElemRef", 0, 0), 1);
    Log().clear();
    Ref()->OnCadEvent(static_cast<CadEvent>(event), 0);
    M()->RemoveZombis();
    EXPECT_EQ(M()->GetActiveCommand(), below);
    EXPECT_TRUE(Log().empty() || Log().front().rfind("3000", 0) != 0);
    M()->TerminateAll();
    M()->RemoveZombis();
  }
}

TEST_F(ElemRefTest, APointForACommandThatTakesNoPointsIsDropped) {
  ASSERT_NE(M()->Launch("CmdA", 0, 0), 0);
  CRoCommand* below = M()->GetActiveCommand();
  ASSERT_EQ(M()->Launch("CCadElemRef", 0, 0), 1);
  ASSERT_NE(Ref(), nullptr);
  Pick(11, 80);
  Pick(49, 80);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), below) << "the reference ended, the command below runs on";
}

TEST_F(ElemRefTest, EnabledOnlyOverADrawingCommandAskingForAPoint) {
  struct Case {
    const char* what;
    const char* below;  // null: nothing runs
    unsigned long flags;
    bool enabled;
  } cases[] = {
      {"no command", nullptr, 0, false},
      {"asks for a point", "CmdLauncher", CCadCommand::opPoint, true},
      {"asks for an element", "CmdLauncher", CCadCommand::opElement, false},
      {"marker command", "CmdMarkerEdit", CCadCommand::opPoint, false},
      {"not a drawing command", "CmdA", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.below != nullptr) {
      M()->Launch(c.below, 0, 0);
      if (auto* cad = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand()))
        cad->SetOperation(static_cast<int>(c.flags), 0, 0);
    }
    EXPECT_EQ(Item(), std::make_pair(c.enabled, 0));
    M()->TerminateAll();
    M()->RemoveZombis();
  }
}

TEST_F(ElemRefTest, CustomizeRunsNothing) {
  M()->Launch("CCmdCustomize", 0, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

}  // namespace elem_ref_test
