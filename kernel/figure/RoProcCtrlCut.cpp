#include "figure/RoProcCtrlCut.h"

#include <algorithm>
#include <vector>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoEntityProc.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"

namespace RoProcCtrlCut_detail {

CRoDtbCtrl* SetOf(const CRoDtbRecord& rec) {
  CRoFig* fig = rec.GetFig();
  return fig != nullptr ? fig->GetDtbCtrl() : nullptr;
}

// The base record a work slot refers to: 1 with its store and address.
bool BaseLinkOf(const CRoDtbTemp* temp, int slot, int* pDtb, int* pAddress) {
  int dtb = -1;
  int address = 0;
  if (temp == nullptr || temp->GetBaseLink(slot, nullptr, &dtb, &address, nullptr) == 0) return false;
  if (dtb < 0 || address < 1) return false;
  *pDtb = dtb;
  *pAddress = address;
  return true;
}

// The next slot from slot on that refers to a base record; n + 1 for none.
int NextLinked(const CRoDtbTemp* temp, int slot, int n) {
  int dtb = 0;
  int address = 0;
  while (slot <= n && !BaseLinkOf(temp, slot, &dtb, &address)) ++slot;
  return slot;
}

// Cuts the record at (no, address) by the piece: the address of the part
// that later pieces apply to, 0 when nothing is left or the work on this
// base record ends.
DWORD CutOnce(CRoDtbCtrl* set, int no, DWORD address, const CRoDtbRecord& piece, std::vector<DWORD>* pParts) {
  CRoDtbRecord base;
  if (set->Read(no, address, &base) < 0 || base.IsDelete()) return 0;
  CRoDtbRecord first;
  CRoDtbRecord second;
  const int parts = base.Divide(piece, &first, &second);
  switch (parts) {
    case 1:
      return set->Update(no, address, first) != 0 ? address : 0;
    case 2: {
      if (set->Update(no, address, first) == 0) return 0;
      const int added = set->Write(no, second);
      if (added < 1) return 0;
      if (base.GetLinkFather() != 0) set->InsertLink(no, base.GetLinkFather(), address, static_cast<DWORD>(added));
      pParts->push_back(static_cast<DWORD>(added));
      return static_cast<DWORD>(added);
    }
    default:
      // Nothing remains (also for a piece that cannot cut the record).
      set->Delete(no, address);
      pParts->erase(std::remove(pParts->begin(), pParts->end(), address), pParts->end());
      return 0;
  }
}

// The part a following piece lies on: pieces need not come in the order of
// the parts, and a piece cut from a part it does not lie on would leave a
// wrong part. The last part made when no part can be told.
DWORD PartUnder(CRoDtbCtrl* set, int no, const std::vector<DWORD>& parts, const CRoDtbRecord& piece) {
  DPoint mid{};
  if (piece.GetMiddlePoint(&mid) != 0) {
    CRoDtbRecord part;
    for (DWORD a : parts) {
      if (set->Read(no, a, &part) >= 0 && !part.IsDelete() && part.IsOnLine(&mid, 0) != 0) return a;
    }
  }
  return parts.back();
}

void CutNode(CRoDtbCtrl* set, int no, DWORD address) {
  CRoDtbRecord node;
  if (set->Read(no, address, &node) < 0 || node.IsDelete()) return;
  switch (node.GetNodeType()) {
    case DTBREC_NODE_DIMENSION:
      CRoProcCtrlCut::CutDeleteDimUnknown(node);
      break;
    case DTBREC_NODE_SYMBOL:
    case DTBREC_NODE_HATCHING:
    case DTBREC_NODE_PICTURE:
    case DTBREC_NODE_FIGURE:
      set->Delete(node);
      break;
    default:
      break;  // groups, unions and other nodes stay
  }
}

struct AddressList {
  std::vector<int> addresses;
};

int CollectWithProcFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* list = reinterpret_cast<AddressList*>(lParam);
  if (CRoDtbRecord::GetSiEntityProc(pRec->GetDtbRecordPtr()) != nullptr)
    list->addresses.push_back(static_cast<int>(pRec->GetElemNo()));
  return 0;
}

struct ResolveStep {
  CRoDtbCtrl* set;
  int no;
  const ArrangeParam* p;
  int failed;
};

int ResolveStepFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* step = reinterpret_cast<ResolveStep*>(lParam);
  if (pRec->Resolve(step->set, step->no, step->p) == 0) ++step->failed;
  return 0;
}

}  // namespace RoProcCtrlCut_detail

using namespace RoProcCtrlCut_detail;

int CRoProcCtrlCut::CutDelete(const CRoWorkDtb& work) {
  CRoFig* fig = work.GetFig();
  if (fig == nullptr) return -1;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const CRoDtbTemp* temp = work.GetDtbTemp();
  const int n = set != nullptr && temp != nullptr ? work.GetRecordCount() : 0;
  int slot = NextLinked(temp, 1, n);
  while (slot <= n) {
    int no = 0;
    int address = 0;
    BaseLinkOf(temp, slot, &no, &address);
    int next = NextLinked(temp, slot + 1, n);
    CRoDtbRecord piece;
    if (temp->Read(slot, &piece, nullptr, nullptr, nullptr, nullptr) < 0) {
      set->Delete(no, static_cast<DWORD>(address));
      slot = next;
      continue;
    }
    CRoDtbRecord base;
    if (set->Read(no, static_cast<DWORD>(address), &base) < 0 || base.IsDelete()) {
      slot = next;
      continue;
    }
    if (base.IsNodeType()) {
      CutNode(set, no, static_cast<DWORD>(address));
      slot = next;
      continue;
    }
    // The parts left of the base record so far; the last one is the part
    // the cuts go on with.
    std::vector<DWORD> parts{static_cast<DWORD>(address)};
    if (CutOnce(set, no, static_cast<DWORD>(address), piece, &parts) == 0) parts.clear();
    // Following pieces of the same base record cut what the cuts left.
    while (!parts.empty() && next <= n) {
      int nextNo = 0;
      int nextAddress = 0;
      BaseLinkOf(temp, next, &nextNo, &nextAddress);
      const DWORD at = static_cast<DWORD>(nextAddress);
      if (nextNo != no || (nextAddress != address && std::find(parts.begin(), parts.end(), at) == parts.end()))
        break;
      CRoDtbRecord more;
      if (temp->Read(next, &more, nullptr, nullptr, nullptr, nullptr) < 0) break;
      const DWORD part = PartUnder(set, no, parts, more);
      if (CutOnce(set, no, part, more, &parts) == 0 && set->Read(no, part, &base) >= 0 && !base.IsDelete())
        break;  // a failed update ends the work on this base record
      next = NextLinked(temp, next + 1, n);
    }
    slot = next;
  }
  return 0;
}

int CRoProcCtrlCut::CutDeleteDimUnknown(CRoDtbRecord& node) {
  if (CRoDtbRecord::GetSiEntityProc(node.GetDtbRecordPtr()) == nullptr) return 1;
  CRoDtbCtrl* set = SetOf(node);
  if (set == nullptr) return 0;
  if (node.IsNoDisp()) {
    set->Delete(node);
    return 0;
  }
  node.ClearExAttr();
  CString name;
  name.Format("%s%s%s", "BaseModule::", "Dimension::", "UnKnown");
  node.SetDtNode(name);
  node.SetCondition(0);
  if (set->UpdateRecord(node, 1, 1) == 0) return 0;
  if (node.IsNodeType()) node.LoopChildLink(DTB_LOOP_FULL, CutDeleteDimUnknownFunc, 0);
  return 1;
}

int CRoProcCtrlCut::CutDeleteDimUnknownFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR) {
  CRoDtbCtrl* set = SetOf(*pRec);
  if (set == nullptr) return 0;
  if (pRec->IsNodeType()) {
    CutDeleteDimUnknown(*pRec);
  } else if (pRec->IsNoDisp()) {
    set->Delete(*pRec);
  } else {
    pRec->ClearExAttr();
    pRec->SetCondition(0);
    set->UpdateRecord(*pRec, 1, 1);
  }
  return 0;
}

int CRoProcCtrlCut::LinkAppend(CRoFig* pFig, CRoDtbRecord& node, CRoWorkDtb& work) {
  if (!node.IsNodeType()) return 0;
  const long last = node.GetNextLinkLastNo();
  if (last < 1) return 0;
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  const CRoDtbTemp* temp = work.GetDtbTemp();
  const int n = work.GetFig() != nullptr && temp != nullptr ? work.GetRecordCount() : 0;
  if (n < 1) return 1;
  if (set == nullptr) return 0;
  const int no = node.GetDtbNo();
  DWORD after = static_cast<DWORD>(last);
  for (int slot = 1; slot <= n; ++slot) {
    int dtb = 0;
    int address = 0;
    if (!BaseLinkOf(temp, slot, &dtb, &address) || dtb != no) continue;
    if (set->InsertLink(no, node.GetElemNo(), after, static_cast<DWORD>(address)) == 0) return 0;
    after = static_cast<DWORD>(address);
  }
  return 1;
}

int CRoProcCtrlCut::Resolve(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb, const int* addresses, int count,
                            int* pFailed) {
  if (pFailed != nullptr) *pFailed = 0;
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr || pDtb == nullptr) return 0;
  const int no = pDtb->GetDtbNo();
  const int before = pDtb->GetRecordCount();
  ResolveStep step{set, no, p, 0};
  int result = 0;
  if (addresses != nullptr) {
    CRoDtbRecord rec;
    for (int i = 0; i < count; ++i) {
      if (set->Read(no, static_cast<DWORD>(addresses[i]), &rec) < 0) {
        result = -1;
        break;
      }
      ResolveStepFunc(DTB_LOOP_FULL, &rec, reinterpret_cast<LONG_PTR>(&step));
    }
  } else {
    result = set->LoopRead(no, DTB_LOOP_TOP | DTB_LOOP_FULL, ResolveStepFunc, reinterpret_cast<LONG_PTR>(&step));
  }
  if (pFailed != nullptr) *pFailed = step.failed;
  if (pDtb->GetRecordCount() == before) return 0;
  return result >= 0 ? 1 : 0;
}

int CRoProcCtrlCut::ResolveDtb(const ArrangeParam*, CRoFig* pFig, CRoDtb* pDtb) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr || pDtb == nullptr) return 0;
  AddressList list;
  if (set->LoopRead(pDtb->GetDtbNo(), DTB_LOOP_TOP | DTB_LOOP_FULL, CollectWithProcFunc,
                    reinterpret_cast<LONG_PTR>(&list)) < 0)
    return 0;
  if (list.addresses.empty()) return 1;
  // The placement given is not passed on: each record resolves under its own.
  Resolve(nullptr, pFig, pDtb, list.addresses.data(), static_cast<int>(list.addresses.size()), nullptr);
  return 1;
}
