// Turning filled closed elements into hatchings for targets that cannot hold
// fills; installed into CRoConverter, which sits below this layer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoHatchInfo.h"
#include "entities/RoHatching.h"
#include "figure/RoConverter.h"

namespace {

// The closed-area bit of the element's own flags; 0 for other kinds.
int HasArea(const CRoDtbRecord& rec) {
  switch (rec.GetEtype()) {
    case DTB_ETYPE_ARC: return (rec.RefDtArc()->flags & DTARC_AREA) != 0;
    case DTB_ETYPE_ELLIPSE: return (rec.RefDtEllipse()->flags & DTARC_AREA) != 0;
    case DTB_ETYPE_POLYLINE: return (rec.RefDtPolyLine()->flags & DTPOLY_AREA) != 0;
    default: return 0;
  }
}

int FillElem2Hatching(const CRoDtbRecord& rec, CRoHatching* pHatch, unsigned flags) {
  if (pHatch == nullptr || (flags & CRoConverter::HATCH_FILL) == 0 || rec.IsNodeType()) return 0;
  const int kind = rec.GetEtype();
  if (kind != DTB_ETYPE_LINE && kind != DTB_ETYPE_ARC && kind != DTB_ETYPE_ELLIPSE && kind != DTB_ETYPE_POLYLINE) {
    return 0;
  }
  LinAttr la{};
  if (!rec.GetLineAttr(&la)) return 0;
  const int fillColour = la.fill & 0x0FFF;
  const int fillStyle = (la.fill >> 12) & 0x0F;
  if ((flags & CRoConverter::HATCH_STYLED) != 0 && fillStyle == 0) return 0;

  pHatch->RemoveLoop(-1);
  if (HasArea(rec) && pHatch->AddLoop(&rec)) pHatch->AddLoop(static_cast<const DtElement*>(nullptr), 0);
  if (pHatch->GetLoopCount(-1) < 1) return 0;

  _HatchParam param;
  std::memset(&param, 0, sizeof param);
  param.Kind = 0;
  param.LayNo = static_cast<uint32_t>(rec.GetLayNo());
  param.Fill.Attr.Pen = la.pen;
  param.Fill.Attr.ColorNo = static_cast<uint16_t>(fillColour != 0 ? fillColour : la.color);
  param.Fill.Attr.LineStyle = 0;
  param.Fill.FillType = fillStyle;
  if ((flags & CRoConverter::HATCH_TO_LINE) != 0 && fillStyle != 0) {
    _HatchParam line;
    if (CRoHatching::Fill2Line(&param, &line)) param = line;
  }
  if (!pHatch->SetParam(&param)) return 0;

  _HatchAttr outline{};
  outline.Pen = la.pen;
  outline.ColorNo = la.color;
  outline.LineStyle = la.style;
  pHatch->SetLoopAttr(-1, &outline, 1);
  return pHatch->GetLoopCount(-1) >= 1 ? 1 : 0;
}

int PackArrange(CRoFig* pFig) {
  if (pFig == nullptr) return 0;
  CRoArrangeCtrl arr(pFig);
  return arr.Pack();
}

const CRoConverter::HatchingHooks kHooks{&FillElem2Hatching, &PackArrange};
const int kHooksSet = (CRoConverter::SetHatchingHooks(&kHooks), 0);

}  // namespace

// ---------------------------------------------------------------------------
// Translating the fills of stores

namespace RoHatchingConvert_detail {

struct TranslateContext {
  CRoHatching* hatch;
  unsigned flags;
  // Filled elements found by the walk; they are replaced after it, since
  // moving cells inside a walk is unsafe.
  std::vector<DWORD> elements;
};

// Replaces the filled element at address by a hatching in its place: 1, 0
// when the element is no longer one, -2 when the hatching cannot be built.
int ReplaceElement(CRoDtbCtrl* set, int no, DWORD address, CRoHatching* hatch, unsigned flags) {
  CRoDtbRecord rec;
  if (set->Read(no, address, &rec) < 0 || rec.IsDelete()) return 0;
  rec.SetDtbNo(set, no);
  rec.SetElemNo(address);
  if (!CRoConverter::FillElem2Hatching(rec, hatch, flags)) return 0;
  const int built = hatch->Build(set, no, 0, 1);
  if (built < 1) return -2;
  const auto node = static_cast<DWORD>(built);
  const DWORD father = rec.GetLinkFather();
  if (father == 0) {
    long moved[1] = {static_cast<long>(node)};
    if (set->MoveElemOrder(no, 1, moved, static_cast<int>(address)) < 0) return -2;
  } else if (!set->InsertLink(no, father, address, node)) {
    return -2;
  }
  // Moving the node raised nothing at or below the element's address.
  CRoDtbRecord element;
  if (set->Read(no, address, &element) < 0) return -2;
  element.SetDtbNo(set, no);
  element.SetElemNo(address);
  set->Delete(element);
  return 1;
}

int TranslateStore(CRoDtbCtrl* set, int no, unsigned flags, RoDtbCtrlRecordProc walk) {
  CRoHatching hatch;
  TranslateContext c{&hatch, flags, {}};
  const int walked = set->LoopRead(no, DTBCTRL_LOOP_FULL, walk, reinterpret_cast<LONG_PTR>(&c));
  if (walked < 0) return 0;
  // Highest address first: a replacement moves only the cells above it.
  std::sort(c.elements.begin(), c.elements.end(), std::greater<DWORD>());
  for (const DWORD address : c.elements)
    if (ReplaceElement(set, no, address, &hatch, flags) < 0) return 0;
  return 1;
}

}  // namespace RoHatchingConvert_detail

int CRoConverter::TranslateHatchingFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* c = reinterpret_cast<RoHatchingConvert_detail::TranslateContext*>(lData);
  if (c == nullptr || c->hatch == nullptr) return -1;
  _HatchInfo info;
  if (pRec->IsNodeType()) {
    if ((c->flags & HATCH_TO_LINE) == 0 || !CRoHatching::GetInfo(pRec, 0, &info) || info.Param().Kind != 0) return 0;
    if ((c->flags & HATCH_KEEP_SOLID) != 0 && info.Param().Fill.FillType == 0) return 0;
    _HatchParam line;
    if (!CRoHatching::Fill2Line(&info.Param(), &line)) return 0;
    std::memcpy(&info.Param(), &line, sizeof line);
    if (CRoDtbCtrl* set = pRec->GetFig() != nullptr ? pRec->GetFig()->GetDtbCtrl() : nullptr)
      set->UpdateRecord(*pRec, 1, 1);
    return 0;
  }
  const int kind = pRec->GetEtype();
  if (kind != DTB_ETYPE_ARC && kind != DTB_ETYPE_ELLIPSE && kind != DTB_ETYPE_POLYLINE) return 0;
  if (FillElem2Hatching(*pRec, c->hatch, c->flags)) c->elements.push_back(pRec->GetElemNo());
  return 0;
}

int CRoConverter::TranslateHatching(CRoDtbCtrl* pSet, int nDtbNo, unsigned flags) {
  if (pSet == nullptr || flags == 0) return 1;
  using RoHatchingConvert_detail::TranslateStore;
  if (nDtbNo >= 0)
    return pSet->GetPtr(nDtbNo) != nullptr ? TranslateStore(pSet, nDtbNo, flags, TranslateHatchingFunc) : 0;
  for (int no = pSet->GetNextDtbNo(-1); no >= 0; no = pSet->GetNextDtbNo(no)) {
    CRoDtb* dtb = pSet->GetPtr(no);
    if (dtb == nullptr || dtb->IsWorkDtb()) continue;
    const int r = TranslateStore(pSet, no, flags, TranslateHatchingFunc);
    if (r != 1) return r;
  }
  return 1;
}
