// Helpers for group_sch_test.cpp and group_sch_cut_test.cpp: a small drawing
// and readers of a selection store.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoWorkDtb.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoGroupSch.h"
#include "search/RoSch.h"

namespace group_sch_fixture {

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  std::map<std::string, DWORD> at;

  Drawing() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
  }
  DWORD Line(const std::string& name, DPoint a, DPoint b, int layer = 0, int tips = 0, int tipe = 0) {
    const DtLine l{a, b};
    LinAttr attr = ink;
    attr.startTip = uint8_t(tips);
    attr.endTip = uint8_t(tipe);
    return at[name] = DWORD(set->Write(no, layer, &l, &attr));
  }
  DWORD Arc(const std::string& name, DPoint c, double r, double s, double e, uint16_t flags) {
    const DtArc a{c, r, s, e, flags};
    return at[name] = DWORD(set->Write(no, 0, &a, &ink));
  }
  DWORD Poly(const std::string& name, std::vector<DPoint> pts, uint16_t flags = 0) {
    const DtPolyLine pl{int(pts.size()), pts.data(), flags};
    return at[name] = DWORD(set->Write(no, 0, &pl, &ink));
  }
  // A node of the kind name holding the given lines.
  DWORD Node(const std::string& name, const char* kind, const std::vector<DtLine>& lines, DWORD cond = 0,
             const char* proc = nullptr) {
    DWORD node = 0;
    if (proc != nullptr)
      set->WriteNodeBegin(no, 0, kind, cond | DTB_COND_PROCEDURE, &node, proc, "p", 2);
    else
      set->WriteNodeBegin(no, 0, kind, cond, &node);
    for (const DtLine& l : lines) set->Write(no, 0, &l, &ink);
    set->NodeEnd(no, -1);
    return at[name] = node;
  }
  // A placed part of a one-line definition, at pos.
  DWORD Part(const std::string& name, DPoint pos) {
    CRoArrangeCtrl arr(&fig);
    const int arrNo = arr.GetArrangeDtbNo();
    _ArrangeExAttr e;
    std::memset(&e, 0, sizeof e);
    e.Zoom = DPoint{1, 1};
    const DWORD def = arr.WriteBegin(arrNo, -1, "BaseModule::Figure::part", 0, &e, nullptr);
    const DtLine l{{0, 0}, {2, 0}};
    set->Write(arrNo, 0xFFFF, &l, &ink);
    arr.WriteEnd(arrNo);
    e.Pos = pos;
    e.Link = def;
    const DWORD placed = arr.WriteBegin(no, 0, "BaseModule::Figure::part", 0, &e, nullptr);
    arr.WriteEnd(no);
    return at[name] = placed;
  }
  void AddLayer(int number, int scale) {
    CRoLayer layer;
    CString n;
    n.Format("L%d", number);
    layer.SetName(n);
    layer.SetScale(scale, 1, scale, 1);
    layer.SetCondition(2);
    fig.GetLayerCtrl()->Add(layer, number);
  }
  // Every cell of every store, for comparing before and after.
  std::vector<uint8_t> Cells() const {
    std::vector<uint8_t> out;
    for (int s = set->GetNextDtbNo(-1); s >= 0; s = set->GetNextDtbNo(s)) {
      const CRoDtb* p = set->GetPtr(s);
      if (p == nullptr || (p->GetCondition() & DTB_STORE_WORK)) continue;
      for (int a = 1; a <= p->GetRecordCount(); ++a) {
        const CellRecord* c = p->GetCPtr(DWORD(a));
        if (c != nullptr) out.insert(out.end(), c->raw, c->raw + sizeof c->raw);
      }
    }
    return out;
  }
};

// The record addresses that a selection's entries link to, in slot order.
inline std::vector<DWORD> Links(const CRoGroupSch& g) {
  std::vector<DWORD> v;
  const CRoWorkDtb* w = g.GetSelDtb();
  for (int slot = 1; w != nullptr && slot <= w->GetCount(); ++slot) {
    int dtb = 0, address = 0;
    if (w->GetBaseLink(slot, nullptr, &dtb, &address, nullptr)) v.push_back(DWORD(address));
  }
  return v;
}

// The records of a selection (link-only entries read through), in slot order.
inline std::vector<CRoDtbRecord> Records(const CRoGroupSch& g) {
  std::vector<CRoDtbRecord> v;
  CRoWorkDtb* w = g.GetSelDtb();
  for (int slot = 1; w != nullptr && slot <= w->GetCount(); ++slot) {
    if (!w->GetBaseLink(slot, nullptr, nullptr, nullptr, nullptr)) continue;
    CRoDtbRecord r(DTB_LOOP_FULL);
    if (w->Read(slot, &r, nullptr, nullptr, nullptr, nullptr) >= 0) v.push_back(r);
  }
  return v;
}

}  // namespace group_sch_fixture
