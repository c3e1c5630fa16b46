// Turning filled closed elements into hatchings for targets that cannot hold
// fills; installed into CRoConverter, which sits below this layer.
#include <cstring>

#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtbRecordObj.h"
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

const CRoConverter::HatchingHooks kHooks{&FillElem2Hatching};
const int kHooksSet = (CRoConverter::SetHatchingHooks(&kHooks), 0);

}  // namespace
