// A drawing in the figure manager with two part definitions, "Axle" holding
// a placed "Gear", both placed in the standard store, and one view on it;
// for the tests of partial drawings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace brask_test {

// Live line records of a store whose father is the node.
inline int LinesUnder(CRoDtbCtrl* set, int no, DWORD node) {
  int n = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) >= 0 && !r.IsDelete() && r.GetDtbRecordPtr()->father == node && r.IsLineType()) ++n;
  }
  return n;
}

constexpr const char* kGear = "BaseModule::Figure::Gear";
constexpr const char* kAxle = "BaseModule::Figure::Axle";

// A drawing with two part definitions, "Axle" holding a placed "Gear", and
// both placed twice in the standard store; one view on it.
struct PartDrawing {
  CRoFigManager* mgr = roGetFigManager();
  CRoFig* into = nullptr;  // a drawing its owner keeps, else a new one
  CRoFig* fig = into != nullptr ? into : mgr->GetAt(mgr->Add(nullptr, 7));
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoArrangeCtrl arr{fig};
  int arrNo = arr.GetArrangeDtbNo();
  DWORD gear = 0, axle = 0;

  PartDrawing() : PartDrawing(nullptr) {}
  // The definitions and placements in a drawing with its own view.
  explicit PartDrawing(CRoFig* drawing) : into(drawing) {
    if (into == nullptr) {
      const DRect paper{0, 0, 400, 300};
      fig->GetFigInt()->SetArea(&paper, 1);
      fig->GetViewCtrl()->Add(nullptr, 0);
      const RECT rc{0, 0, 400, 300};
      fig->GetViewCtrl()->GetView(0)->SetArea(&rc, &paper, &paper, 0);
    }
    gear = Define(kGear, {{{0, 0}, {20, 0}}, {{0, 0}, {0, 10}}});
    axle = Define(kAxle, {{{-30, 0}, {30, 0}}});
    // The axle's definition gets a placed gear.
    EXPECT_GT(set->NodeBegin(arrNo, axle), 0);
    Place(arrNo, gear, kGear, {5, 5});
    set->NodeEnd(arrNo, -1);
    Place(std, gear, kGear, {100, 100}, {2, 2});
    Place(std, gear, kGear, {200, 100}, {2, 2});
    Place(std, axle, kAxle, {100, 200});
  }
  ~PartDrawing() {
    if (into == nullptr) mgr->Remove(fig);
  }
  PartDrawing(const PartDrawing&) = delete;
  PartDrawing& operator=(const PartDrawing&) = delete;

  DWORD Define(const char* name, const std::vector<DtLine>& lines) {
    _ArrangeExAttr e{};
    e.Zoom = DPoint{1, 1};
    const DWORD no = arr.WriteBegin(arrNo, -1, name, 0, &e, nullptr);
    for (const DtLine& l : lines) Line(arrNo, l);
    arr.WriteEnd(arrNo);
    return no;
  }
  void Line(int no, const DtLine& l) {
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    EXPECT_GT(set->Write(no, 0xFFFF, &l, &ink), 0);
  }
  void Place(int no, DWORD def, const char* name, DPoint pos, DPoint zoom = {1, 1}) {
    _ArrangeExAttr e{};
    e.Pos = pos;
    e.Zoom = zoom;
    e.Link = def;
    EXPECT_GT(arr.WriteBegin(no, no == arrNo ? -1 : 0, name, 0, &e, nullptr), 0u);
    arr.WriteEnd(no);
  }
  int Store(const char* node) { return set->FindName((std::string("Pellis::") + node).c_str()); }
  int LinesUnder(int no, DWORD node) { return brask_test::LinesUnder(set, no, node); }
  // The definitions the placements of a store link to.
  std::vector<DWORD> Links(int no) {
    std::vector<DWORD> links;
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
      CRoDtbRecord r;
      if (set->Read(no, a, &r) < 0 || r.IsDelete()) continue;
      if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&r)) links.push_back(e->Link);
    }
    return links;
  }
  DRect ViewArea() {
    DRect area{};
    fig->GetViewCtrl()->GetView(0)->GetArea(nullptr, &area, nullptr, 0);
    return area;
  }
};

}  // namespace brask_test
