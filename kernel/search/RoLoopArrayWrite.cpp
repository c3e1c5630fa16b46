// Writing loops back into a drawing as line and arc records, optionally
// inside a numbered "Offset" group node.
#include <cmath>

#include "afx/afxstr.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roLinAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "search/RoLoopArray.h"

namespace RoLoopArrayWrite_detail {

struct Writer {
  CRoDtbCtrl* ctrl;
  CRoDtb* dtb;
  int dtbNo;
  int layer;
  LinAttr attr;
  int written = 0;
  bool failed = false;

  // Writes one element record with the tip rule: the start tip only on the
  // chain's first element, the end tip only on its last.
  bool Put(const DtLine* line, const DtArc* arc, bool first, bool last) {
    CRoDtbRecord rec;
    LinAttr a = attr;
    if (!first) a.startTip = 0;
    if (!last) a.endTip = 0;
    if (line) {
      rec.SetDtLine(line);
    } else {
      rec.SetDtArc(arc);
    }
    rec.SetLineAttr(&a);
    rec.SetLayNo(layer);
    const int r = ctrl->WriteRecord(dtb, rec, 1);
    if (r < 1) {
      failed = true;
      return false;
    }
    ++written;
    ctrl->DrawElem(dtbNo, static_cast<DWORD>(r), 1);
    return true;
  }
};

}  // namespace RoLoopArrayWrite_detail

int CRoLoopArray::LoopWrite(CDtArcLine* chain, CRoFig* fig, int dtbNo, int joinArcs) {
  if (!chain || !fig || !fig->GetDtbCtrl()) return 0;
  CRoDtbCtrl* ctrl = fig->GetDtbCtrl();
  const int before = ctrl->GetPtr(dtbNo) ? ctrl->GetRecordCount(dtbNo) : -1;
  RoLoopArrayWrite_detail::Writer w{ctrl, ctrl->GetPtr(dtbNo), dtbNo, 0xFFFF, LinAttr{}};
  if (!w.dtb) return 0;
  if (fig->GetFigInt()) fig->GetFigInt()->GetAttr(&w.attr);
  if (CRoLayerCtrl* layers = fig->GetLayerCtrl(); layers && layers->GetActive() >= 0) w.layer = layers->GetActive();
  const int elems = chain->IsClose() ? chain->GetCount() : chain->GetCount() - 1;
  CDtLineArc e0;
  if (joinArcs && chain->IsCircle() && chain->GetDt(0, &e0) && e0.IsArc()) {
    CDtArc arc(*static_cast<const DtArc*>(e0));
    if (ZEROANGLE(arc.start, arc.radius)) {
      arc.start = 0;
    } else if (ZEROANGLE(360.0 - arc.start, arc.radius)) {
      arc.start = 360;
    }
    arc.end = (arc.flags & DTARC_CW) ? arc.start - 360.0 : arc.start + 360.0;
    arc.Normalize();
    arc.flags |= DTARC_FULL;
    CRoDtbRecord rec;
    LinAttr a = w.attr;
    rec.SetDtArc(&arc);
    rec.SetLineAttr(&a);
    rec.SetLayNo(w.layer);
    // Counted from the records written, not from the store's earlier size.
    return ctrl->Write(dtbNo, rec) >= 1 ? (before > 0 ? before : 0) : 0;
  }
  bool pending = false;
  DtArc held{};
  for (int k = 0; k < elems && !w.failed; ++k) {
    CDtLineArc e;
    if (!chain->GetDt(k, &e)) continue;
    const bool first = k == 0;
    const bool last = k == elems - 1;
    if (e.IsArc()) {
      const DtArc arc = *static_cast<const DtArc*>(e);
      if (!joinArcs) {
        w.Put(nullptr, &arc, first, last);
        continue;
      }
      if (!pending) {
        held = arc;
        pending = true;
        continue;
      }
      DtArc merged{};
      if (roBindArc(0, &held, &arc, roCalErrDistGet(), &merged) == 0) {
        held = merged;
        continue;
      }
      w.Put(nullptr, &held, first, last);
      held = arc;
      continue;
    }
    if (pending) {
      w.Put(nullptr, &held, false, false);
      pending = false;
    }
    if (const DtLine* line = e) w.Put(line, nullptr, first, last);
  }
  if (pending && !w.failed) w.Put(nullptr, &held, false, false);
  if (w.written < 1) return 0;
  return before > 0 ? before : 0;
}

int CRoLoopArray::LoopWrite(CDtArcLine* chain, CRoFig* fig, int dtbNo, unsigned long groupNo, int joinArcs) {
  CRoDtbCtrl* ctrl = fig ? fig->GetDtbCtrl() : nullptr;
  CRoDtb* dtb = ctrl ? ctrl->GetPtr(dtbNo) : nullptr;
  int node = 0;
  int address = 0;
  if (groupNo != 0 && dtb) {
    CRoDtbRecord rec;
    rec.SetCondition(0);
    CString name;
    name.Format("%s%s%s%d", "BaseModule::", "Group::", "Offset", static_cast<int>(groupNo));
    rec.SetDtNode(name);
    rec.SetLayNo(0xFFFF);
    address = ctrl->WriteRecord(dtb, rec, 1);
    if (address >= 1) {
      ctrl->DrawElem(dtbNo, static_cast<DWORD>(address), 1);
      node = dtb->BeginNode(static_cast<DWORD>(address));
    }
  }
  const int before = dtb ? dtb->GetRecordCount() : 0;
  const int r = LoopWrite(chain, fig, dtbNo, joinArcs);
  const bool wrote = dtb && dtb->GetRecordCount() > before;
  if (node > 0) dtb->EndNode(node);
  if (!wrote && address >= 1) ctrl->Delete(dtbNo, static_cast<DWORD>(address));
  return r;
}

int CRoLoopArray::Write(CRoFig* fig, int dtbNo, unsigned long groupNo, int joinArcs) {
  CRoDtbCtrl* ctrl = fig ? fig->GetDtbCtrl() : nullptr;
  CRoDtb* dtb = ctrl ? ctrl->GetPtr(dtbNo) : nullptr;
  if (!dtb) return 0;
  int any = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || (l->GetCondition() & CRoLoop::kCondKeep)) continue;
    // Records are counted from the store itself: the plain form reports 0 for
    // a store that was empty before even when it wrote records.
    const int before = dtb->GetRecordCount();
    LoopWrite(l, fig, dtbNo, groupNo, joinArcs);
    if (dtb->GetRecordCount() > before) any = 1;
  }
  return any;
}
