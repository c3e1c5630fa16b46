// The element property command launched by name on the drawing of a headless
// view: starting it, clicking, and looking at its markers, panel rows,
// information texts and the drawing's undo history.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServerTestKit.h"
#include "command/RoNavi.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "view/CadElemProperty.h"

namespace elem_property_kit {

// A command whose record-level property set refuses every update.
class RefusingElemProperty : public CCadElemProperty {
  DECLARE_DYNCREATE(RefusingElemProperty)

 protected:
  int PreUpdate(CRoDtbRecord*) override { return 0; }
};

using command_test::InfoLog;

class ElemPropertyKit : public server_test::ServerTest {
 protected:
  // The command and its refusing variant registered; the drawing's history is
  // switched on by the fixture once its records are written.
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(RefusingElemProperty), nullptr, -1, 1, ROCMD_MENU1, "設定-拒否\n拒否");
    Register();
  }
  // Registers the command (after any the caller added) and the application
  // that collects the information texts.
  void Register() {
    Add(RUNTIME_CLASS(CCadElemProperty), nullptr, -1, 1, ROCMD_MENU1, "設定-ピクチャー表示\nピクチャー表示");
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<InfoLog>("情報\n情報\n情報", 0u, 1));
    info_ = static_cast<InfoLog*>(apps_.back().get());
    SetPointMode(Mode(SCHPOINT_FREE | SCHPOINT_TIP | SCHPOINT_ELEM));
  }
  CCadElemProperty* Start(const char* name = "CCadElemProperty") {
    EXPECT_EQ(M()->Launch(name, 0, 0), 1);
    cmd_ = DYNAMIC_DOWNCAST(CCadElemProperty, M()->GetActiveCommand());
    return cmd_;
  }
  // Starts the command on a record of the standard store, as a pick of it
  // would, in that choose mode; the history is switched on first.
  void StartOn(DWORD record, int mode) {
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(cmd_->ReadPickedRecord(std_, record), 1);
    cmd_->InitOperation(mode);
    ASSERT_EQ(Current(), mode);
  }
  // The pick reaches every element and node, not only pictures.
  void WidenPickMask() {
    CRoElemMask all;
    all.SetBitAllOn(1);
    cmd_->GetNavi()->SetElemMask(all);
  }
  void Pick(double x, double y) {
    Move(x, y);
    Click(x, y);
  }
  int Current() const { return cmd_->GetOpIndex(); }
  CRoProperties* Rows() { return cmd_->GetProperties(); }
  void Notify(int code, int row) { Rows()->NotifyItem(code, Rows()->GetData(row), row); }
  int UndoBlocks() { return fig_->GetUndoCtrl()->GetBlockCount(); }
  // The label of the last undo block.
  std::string LastUndo() {
    const int n = UndoBlocks();
    const char* label = n > 0 ? fig_->GetUndoCtrl()->GetLabel(n - 1) : nullptr;
    return label != nullptr ? label : "";
  }
  // The SchPoints of the markers, in the order they were written.
  std::vector<SchPoint> Markers() {
    std::vector<SchPoint> out;
    CRoWorkDtb& store = cmd_->GetMarkerDtb();
    for (int slot = 1; slot <= store.GetCount(); ++slot) {
      CRoDtbRecord marker;
      SchPoint p{};
      if (store.Read(slot, &marker, nullptr, nullptr, nullptr, nullptr) >= 0 &&
          marker.GetExAttr(CCadElemProperty::kMarkerName, &p))
        out.push_back(p);
    }
    return out;
  }

  // Enters the mode: Back leads to `back`, and from the mode again Restart
  // drops the record and its markers and waits for a pick.
  void BackAndRestart(int mode, int back) {
    ASSERT_EQ(cmd_->InitOperation(mode), mode);
    cmd_->OnCadEvent(eventOperationBack, 0);
    EXPECT_EQ(Current(), back);
    cmd_->InitOperation(mode);
    cmd_->OnCadEvent(eventOperationRestart, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(cmd_->GetEditRecord().GetEtype(), 0);
    EXPECT_EQ(cmd_->GetMarkerDtb().GetDtbTemp(), nullptr);
  }
  // The points of a polyline in order.
  static std::vector<DPoint> PointsOf(const CDtPolyLine& poly) {
    std::vector<DPoint> out;
    for (int i = 0; i < poly.GetCount(); ++i) {
      DPoint p{};
      poly.GetPoint(i, &p);
      out.push_back(p);
    }
    return out;
  }

  InfoLog* info_ = nullptr;
  CCadElemProperty* cmd_ = nullptr;
};

}  // namespace elem_property_kit
