// Figure-wide changes: scale, unit and slant rescale or turn the whole
// drawing; each undoable form is one undo step holding old and new value.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "base/roCalBase.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigUndoRec.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"

namespace RoFigIntChange_detail {

// The packed block is filled byte-wise: its point is not 8-aligned.
RoFigUndoScaleBlock ScaleBlock(int32_t numerator, int32_t denominator, int32_t zoom, const DPoint& base) {
  RoFigUndoScaleBlock b{};
  b.numerator = numerator;
  b.denominator = denominator;
  b.zoom = zoom;
  std::memcpy(reinterpret_cast<char*>(&b) + offsetof(RoFigUndoScaleBlock, base), &base, sizeof base);
  return b;
}

}  // namespace RoFigIntChange_detail

using namespace RoFigIntChange_detail;

namespace RoFigIntChange_detail {
CRoFigInt::ArrangeUnitHook& ArrangeHook() {
  static CRoFigInt::ArrangeUnitHook s_hook = nullptr;
  return s_hook;
}
}  // namespace RoFigIntChange_detail

void CRoFigInt::SetArrangeUnitHook(ArrangeUnitHook pHook) { ArrangeHook() = pHook; }

int CRoFigInt::ZoomStores(double dFactor, const DPoint& base) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr) return 0;
  int failed = 0;
  const DPoint factors{dFactor, dFactor};
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    CRoDtb* d = set->GetPtr(no);
    if (d == nullptr || std::strcmp(d->GetName(), DTBCTRL_ARRANGE_NAME) == 0) continue;
    // A work store's links are zoomed in their own stores.
    if ((d->GetCondition() & DTB_STORE_WORK) != 0) continue;
    CRoProcCtrl edit;
    edit.SetData(GetFig(), d);
    edit.SetZoom(&base, &factors, 3);
    if (edit.Move(nullptr, nullptr) < 0) failed = 1;
  }
  return failed == 0 ? 1 : 0;
}

int CRoFigInt::RoteStores(const char* lpszStore, const DPoint& center, double dAngle) {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* d = set != nullptr ? set->GetPtr(lpszStore) : nullptr;
  if (d == nullptr) return 0;
  CRoProcCtrl edit;
  edit.SetData(GetFig(), d);
  edit.SetRote(&center, dAngle);
  return edit.Move(nullptr, nullptr) < 0 ? 0 : 1;
}

int CRoFigInt::ScaleElemAttr(double f) {
  auto scale = [f](ChrInfo& c) {
    c.Height *= f;
    c.Width *= f;
    c.Space *= f;
    c.LineSpace *= f;
  };
  if (CRoCharStyleCtrl* styles = GetCharStyleCtrl()) {
    for (int i = 0; i < styles->GetCount(); ++i) {
      CRoCharStyle* s = styles->GetAt(i);
      if (s == nullptr) continue;
      ChrInfo c{};
      s->GetChrInfo(&c, 0);
      scale(c);
      s->SetChrInfo(&c, 0);
    }
  }
  ChrInfo cur = m_ctrl.chrInfo;
  scale(cur);
  m_ctrl.chrInfo = cur;
  DimInfo d = m_ctrl.dimInfo;
  d.TextGapL *= f;
  d.ELExtension *= f;
  d.ELOffset *= f;
  d.DLExtension *= f;
  d.DLOffset *= f;
  d.Ballrad *= f;
  d.FinishSize *= f;
  d.WeldSize *= f;
  m_ctrl.dimInfo = d;
  if (CRoTipInfoCtrl* tips = GetTipInfoCtrl()) {
    DSize arrow{};
    tips->GetTipSize(&arrow);
    arrow.cx *= f;
    arrow.cy *= f;
    tips->SetTipSize(&arrow, 1);
    tips->SetTipSize(tips->GetTipSize() * f, 1);
  }
  return 1;
}

int CRoFigInt::SetFigScale(int nNumerator, int nDenominator, int bZoom, const DPoint* pBase) {
  if (nNumerator < 1 || nDenominator < 1) return 0;
  const double oldScale = m_ctrl.info.scale;
  const double oldNum = m_ctrl.info.scaleNumerator;
  const double oldDen = m_ctrl.info.scaleDenominator;
  m_ctrl.info.scaleNumerator = nNumerator;
  m_ctrl.info.scaleDenominator = nDenominator;
  m_ctrl.info.scale = double(nNumerator) / double(nDenominator);
  if (bZoom == 0 || std::fabs(1.0 - (oldNum * nDenominator) / (oldDen * nNumerator)) < 1e-8) return 1;
  const double factor = oldScale / m_ctrl.info.scale;
  ScaleElemAttr(factor);
  ZoomStores(factor, pBase != nullptr ? *pBase : DPoint{0.0, 0.0});
  return 1;
}

int CRoFigInt::UpdateFigScale(int nNumerator, int nDenominator, const DPoint* pBase, int bZoom) {
  if (nNumerator == m_ctrl.info.scaleNumerator && nDenominator == m_ctrl.info.scaleDenominator) return 0;
  const DPoint base = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  const RoFigUndoScaleBlock before = ScaleBlock(m_ctrl.info.scaleNumerator, m_ctrl.info.scaleDenominator, bZoom, base);
  const RoFigUndoScaleBlock after = ScaleBlock(nNumerator, nDenominator, bZoom, base);
  int r = 0;
  {
    CRoUndoDisable off(GetFig());
    r = SetFigScale(nNumerator, nDenominator, bZoom, pBase);
  }
  if (r != 0) roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoScale), &before, &after, sizeof before);
  return r;
}

int CRoFigInt::SetUnit(double dUnit, int bZoom, const DPoint* pBase) {
  if (ZERO(dUnit)) return 0;
  const double old = m_ctrl.info.unit;
  m_ctrl.info.unit = dUnit;
  if (bZoom == 0 || EQSCALE(old, dUnit)) return 1;
  const double factor = old / dUnit;
  ScaleElemAttr(factor);
  // Placed parts move but keep their zoom: their definitions, stored in the
  // old unit, follow the drawing's unit when they are drawn.
  if (ArrangeUnitHook hook = ArrangeHook()) hook(GetFig(), old);
  const int zoomOff = roArrangeSetZoomDisable(1);
  ZoomStores(factor, pBase != nullptr ? *pBase : DPoint{0.0, 0.0});
  roArrangeSetZoomDisable(zoomOff);
  return 1;
}

int CRoFigInt::UpdateUnit(double dUnit, int bZoom, const DPoint* pBase) {
  const double before = m_ctrl.info.unit;
  if (EQSCALE(before, dUnit)) return 0;
  int r = 0;
  {
    CRoUndoDisable off(GetFig());
    r = SetUnit(dUnit, bZoom, pBase);
  }
  if (r != 0) roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoUnit), &before, &dUnit, sizeof before);
  return r;
}

int CRoFigInt::UpdateSlant(double dAngle, const DPoint* pBase, int bRedraw) {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* std = set != nullptr ? set->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  const bool hide = std != nullptr && (std->GetCondition() & DTB_STORE_HIDDEN2) == 0;
  if (hide) std->SetCondition(std->GetCondition() | DTB_STORE_HIDDEN2);
  RoFigUndoSlantBlock before{m_ctrl.slant, m_ctrl.slantBase};
  if ((m_ctrl.status & FIGSTATUS_SLANT) != 0 && !ZERO(m_ctrl.slant)) {
    const DPoint base = m_ctrl.slantBase;
    const double a = -m_ctrl.slant * 3.14159265358979323846 / 180.0;
    const DPoint o = m_ctrl.info.origin;
    m_ctrl.info.origin = DPoint{base.x + (o.x - base.x) * std::cos(a) - (o.y - base.y) * std::sin(a),
                                base.y + (o.x - base.x) * std::sin(a) + (o.y - base.y) * std::cos(a)};
    RoteStores(DTBCTRL_STANDARD_NAME, base, -m_ctrl.slant);
  } else {
    m_ctrl.slant = 0.0;
    before.angle = 0.0;
  }
  const DPoint base = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  SetSlant(dAngle, &base);
  if (!ZERO(dAngle)) {
    const double a = dAngle * 3.14159265358979323846 / 180.0;
    const DPoint o = m_ctrl.info.origin;
    m_ctrl.info.origin = DPoint{base.x + (o.x - base.x) * std::cos(a) - (o.y - base.y) * std::sin(a),
                                base.y + (o.x - base.x) * std::sin(a) + (o.y - base.y) * std::cos(a)};
    RoteStores(DTBCTRL_STANDARD_NAME, base, dAngle);
  }
  ResetViews(bRedraw);
  if (hide) std->SetCondition(std->GetCondition() & ~DTB_STORE_HIDDEN2);
  const RoFigUndoSlantBlock after{dAngle, base};
  roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoSlant), &before, &after, sizeof before);
  return 1;
}

int CRoFigInt::ModifyTipAttr(int bCheckOnly) {
  const CRoTipInfoCtrl* tips = GetTipInfoCtrl();
  if (tips == nullptr) return 0;
  int result = 0;
  LinAttr line = m_ctrl.linAttr;
  DimInfo dim = m_ctrl.dimInfo;
  LinAttr dline = dim.LineAttr;
  auto check = [&](uint8_t& tip, int bit) {
    if (tip != 0 && !tips->TipUsed(tip)) {
      tip = 0;
      result |= bit;
    }
  };
  check(line.startTip, 1);
  check(line.endTip, 2);
  check(dline.startTip, 16);
  check(dline.endTip, 32);
  if (bCheckOnly == 0 && result != 0) {
    if (result & 3) SetAttr(&line, 0);
    if (result & 48) {
      dim.LineAttr = dline;
      SetDimInfo(&dim);
    }
  }
  return result;
}

int CRoFigInt::UpdateArea(const DRect* pArea) {
  if (pArea == nullptr) return 0;
  const DRect old = m_ctrl.info.area;
  if (std::fabs(old.minX - pArea->minX) < 1e-5 && std::fabs(old.minY - pArea->minY) < 1e-5 &&
      std::fabs(old.maxX - pArea->maxX) < 1e-5 && std::fabs(old.maxY - pArea->maxY) < 1e-5)
    return 0;
  const int r = SetArea(pArea, 1);
  const DRect now = m_ctrl.info.area;
  roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoArea), &old, &now, sizeof old);
  SetModifiedFlag(1);
  return r;
}

int CRoFigInt::UpdateGridInfo(const tagDtGrid* pGrid) {
  if (pGrid == nullptr) return 0;
  const tagDtGrid old = m_ctrl.grid;
  const tagDtGrid now = *pGrid;
  roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoGridInfo), &old, &now, sizeof old);
  SetGridInfo(pGrid);
  return 1;
}

int CRoFigInt::UpdateDimInfo(const DimInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  DimInfo old{};
  GetDimInfo(&old);
  const DimInfo now = *pInfo;
  roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoDimInfo), &old, &now, sizeof old);
  return SetDimInfo(pInfo);
}

int CRoFigInt::UpdateSaveColorInfo(const ColorInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  auto old = std::make_unique<ColorInfo>();
  GetSaveColorInfo(old.get());
  roFigPutUndoValue(GetFig(), RUNTIME_CLASS(CRoFigUndoColorInfo), old.get(), pInfo, sizeof(ColorInfo));
  SetSaveColorInfo(pInfo);
  return 1;
}
