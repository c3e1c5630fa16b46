// Tip arrow part and its record procedure.
#include "dimension/RoDimTipArrow.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityRegistry.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"
#include "figure/roMarkData.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimTipArrow, CRoDimEntity)
IMPLEMENT_DYNCREATE(CRoDimTipArrowProc, CRoDimEntityProc)

unsigned long CRoDimTipArrow::m_dwStaticFlags = 0;
double CRoDimTipArrow::m_dDefSize = 1.0;

namespace {

constexpr unsigned short kTipKinds = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
constexpr double kSmall = 1e-6;

int TipOf(const CRoDtbRecord* pRec, int bEnd) {
  if (pRec == nullptr || (pRec->GetEtype() & kTipKinds) == 0) return -1;
  return bEnd ? pRec->GetTipe() : pRec->GetTips();
}

DimTipArrowAttr DefaultBlock() {
  DimTipArrowAttr a;
  std::memset(&a, 0, sizeof a);
  a.DirectS = a.DirectE = 1;
  a.ScaleS = a.ScaleE = 1.0;
  return a;
}

}  // namespace

// Part ---------------------------------------------------------------------------

CRoDimTipArrow::CRoDimTipArrow() { Defaults(); }

CRoDimTipArrow::CRoDimTipArrow(CRoFig* pFig) : CRoDimEntity(pFig) { Defaults(); }

CRoDimTipArrow::CRoDimTipArrow(const CRoDimTipArrow& other) : CRoDimEntity(other) { CopyOwn(other); }

CRoDimTipArrow& CRoDimTipArrow::operator=(const CRoDimTipArrow& other) {
  if (this != &other) {
    CRoDimEntity::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimTipArrow::CopyOwn(const CRoDimTipArrow& o) {
  m_nDirectS = o.m_nDirectS;
  m_nDirectE = o.m_nDirectE;
  m_dScaleS = o.m_dScaleS;
  m_dScaleE = o.m_dScaleE;
  m_uSizeFlags = o.m_uSizeFlags;
  m_dSizeS = o.m_dSizeS;
  m_dSizeE = o.m_dSizeE;
}

void CRoDimTipArrow::Defaults() {
  m_nDirectS = m_nDirectE = 1;
  m_dScaleS = m_dScaleE = (m_dwStaticFlags & 1) ? m_dDefSize : 1.0;
  m_uSizeFlags = 0;
  m_dSizeS = m_dSizeE = 0.0;
  m_dwDimAttr = DIMATTR_DIMLINE;
  m_bModified = 1;
}

CRoDimEntity* CRoDimTipArrow::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimTipArrow(*this);
}

void CRoDimTipArrow::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  Defaults();
}

// The default is on only for a size of at least 1e-6 that also differs from 1
// by at least that much.
void CRoDimTipArrow::SetDefArrowScale(double d) {
  const double m = std::fabs(d);
  if (m >= kSmall && std::fabs(1.0 - m) >= kSmall) {
    m_dwStaticFlags = 5;
    m_dDefSize = m;
  } else {
    m_dwStaticFlags = 0;
    m_dDefSize = 1.0;
  }
}

double CRoDimTipArrow::GetDefArrowScale() { return (m_dwStaticFlags & 1) ? m_dDefSize : 1.0; }

void CRoDimTipArrow::SetDirectTip(int nStart, int nEnd) {
  SetDirectTips(nStart);
  SetDirectTipe(nEnd);
}

void CRoDimTipArrow::SetDirectTips(int n) {
  if (static_cast<unsigned>(n) <= 2) m_nDirectS = n;
}

void CRoDimTipArrow::SetDirectTipe(int n) {
  if (static_cast<unsigned>(n) <= 2) m_nDirectE = n;
}

void CRoDimTipArrow::AddDimAttrDIM() {
  m_dwDimAttr = (m_dwDimAttr & ~0xFFFFEul) | DIMATTR_DIMLINE;
  m_bModified = 1;
}

void CRoDimTipArrow::AddDimAttrEXTDLINE() {
  m_dwDimAttr = (m_dwDimAttr & ~0xFFFF7ul) | DIMATTR_EXTDIMLINE;
  m_bModified = 1;
}

double CRoDimTipArrow::BaseSize(int bEnd) const {
  const int tip = TipOf(m_pRec, bEnd);
  if (tip == 0 && (m_pRec->GetEtype() & kTipKinds)) return 0.0;
  return CRoDimTipArrowProc::TipBaseSize(m_pFig, tip);
}

double CRoDimTipArrow::EffectiveScale(int bEnd) const {
  const double scale = bEnd ? m_dScaleE : m_dScaleS;
  const double size = bEnd ? m_dSizeE : m_dSizeS;
  if (m_pFig == nullptr || m_pRec == nullptr) return scale;
  if ((m_pRec->GetEtype() & kTipKinds) && TipOf(m_pRec, bEnd) == 0) return scale;
  if ((m_uSizeFlags & (bEnd ? 2u : 1u)) == 0) return scale;
  if (m_pFig->GetTipInfoCtrl() == nullptr) return scale;
  if (ZERO(size) || size <= 0.0) return scale;
  const double base = BaseSize(bEnd);
  // A zero base size would divide by zero: the stored scale stands.
  if (ZERO(base)) return scale;
  return size / base;
}

double CRoDimTipArrow::GetScaleTips() const { return EffectiveScale(0); }

double CRoDimTipArrow::GetScaleTipe() const { return EffectiveScale(1); }

void CRoDimTipArrow::SetScaleEnd(int bEnd, double dScale, int bResetSize) {
  if (!(dScale > 0.0)) return;
  double& scale = bEnd ? m_dScaleE : m_dScaleS;
  double& size = bEnd ? m_dSizeE : m_dSizeS;
  const unsigned bit = bEnd ? 2u : 1u;
  scale = dScale;
  m_bModified = 1;
  if (bResetSize) {
    m_uSizeFlags &= ~bit;
    size = 0.0;
    return;
  }
  if ((m_pRec->GetEtype() & kTipKinds) && TipOf(m_pRec, bEnd) == 0) return;
  if ((m_uSizeFlags & bit) && m_pFig != nullptr && m_pFig->GetTipInfoCtrl() != nullptr) {
    const double s = BaseSize(bEnd) * dScale;
    if (!ZERO(s) && std::fabs(s - size) > roCalErrDistGet()) size = s;
  }
}

void CRoDimTipArrow::SetScaleTips(double dScale, int bResetSize) { SetScaleEnd(0, dScale, bResetSize); }

void CRoDimTipArrow::SetScaleTipe(double dScale, int bResetSize) { SetScaleEnd(1, dScale, bResetSize); }

void CRoDimTipArrow::SetScaleTip(double dStart, double dEnd, int bResetSize) {
  SetScaleTips(dStart, bResetSize);
  SetScaleTipe(dEnd, bResetSize);
}

void CRoDimTipArrow::SetSizeEnd(int bEnd, double dSize, int bKeepFixed) {
  if (!(dSize > 0.0)) return;
  const unsigned before = m_uSizeFlags;
  (bEnd ? m_dSizeE : m_dSizeS) = dSize;
  m_uSizeFlags |= bEnd ? 2u : 1u;
  (bEnd ? m_dScaleE : m_dScaleS) = EffectiveScale(bEnd);
  if (!bKeepFixed) m_uSizeFlags = before;
  m_bModified = 1;
}

void CRoDimTipArrow::SetSizeTips(double dSize, int bKeepFixed) { SetSizeEnd(0, dSize, bKeepFixed); }

void CRoDimTipArrow::SetSizeTipe(double dSize, int bKeepFixed) { SetSizeEnd(1, dSize, bKeepFixed); }

void CRoDimTipArrow::SetSizeTip(double dStart, double dEnd, int bKeepFixed) {
  SetSizeTips(dStart, bKeepFixed);
  SetSizeTipe(dEnd, bKeepFixed);
}

int CRoDimTipArrow::SetScaleTipAll(double dFactor, int nMode) {
  if (std::fabs(dFactor) < kSmall) return 0;
  if (nMode == 0)
    SetScaleTip(dFactor * m_dScaleS, m_dScaleE * dFactor, 0);
  else if (nMode == 1)
    SetScaleTip(dFactor, dFactor, 0);
  return 1;
}

int CRoDimTipArrow::GetTipArrowAttr(DimTipArrowAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMTIP_VERSION;
  uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  w = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  pOut->DimAttr = w;
  if (w & DIMATTR_INVALID) return 1;
  pOut->DirectS = m_nDirectS;
  pOut->DirectE = m_nDirectE;
  pOut->ScaleS = m_dScaleS;
  pOut->ScaleE = m_dScaleE;
  pOut->SizeFlags = m_uSizeFlags;
  pOut->SizeS = m_dSizeS;
  pOut->SizeE = m_dSizeE;
  if (m_pParent != nullptr) {
    DimInfo di;
    if (GetDimInfo(&di)) pOut->SizeFlags = (pOut->SizeFlags & ~0x400u) | (di.Attr & 0x400u);
  }
  return 1;
}

int CRoDimTipArrow::SetTipArrowAttr(const DimTipArrowAttr& a) {
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  if (a.DimAttr & DIMATTR_INVALID) return 1;
  m_nDirectS = a.DirectS;
  m_nDirectE = a.DirectE;
  m_dScaleS = a.ScaleS;
  m_dScaleE = a.ScaleE;
  m_uSizeFlags = a.SizeFlags;
  m_dSizeS = a.SizeS;
  m_dSizeE = a.SizeE;
  return 1;
}

int CRoDimTipArrow::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimTipArrowProc*>(EnsureProc(RUNTIME_CLASS(CRoDimTipArrowProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimTipArrowAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetTipArrowAttr(a);
}

int CRoDimTipArrow::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimTipArrowProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_STORED);
  DimTipArrowAttr a;
  GetTipArrowAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

int CRoDimTipArrow::Draw(CRoViewCtrl* pView) {
  if (pView == nullptr) return 0;
  if (m_pRec->IsNoDisp() || m_bDeleteNext) return 1;
  int s = 0, e = 0;
  if (!m_pRec->GetTip(&s, &e)) return 0;
  double scales[2] = {GetScaleTips(), GetScaleTipe()};
  m_pRec->SetTip(m_nDirectS == 2 ? (s | 0x40) : s, m_nDirectE == 2 ? (e | 0x40) : e);
  const int r = pView->Draw(m_pRec->GetDtbRecordPtr(), -1, scales);
  m_pRec->SetTip(s, e);
  return r;
}

// Procedure ----------------------------------------------------------------------

CRoDimTipArrowProc* CRoDimTipArrowProc::GetTipArrowProc() {
  CRoEntityProc* p = CRoEntityProcRegistry::Get().GetEntityProc("CRoDimTipArrowProc");
  return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrowProc)) ? static_cast<CRoDimTipArrowProc*>(p) : nullptr;
}

double CRoDimTipArrowProc::TipBaseSize(CRoFig* pFig, int nTip) {
  CRoTipInfoCtrl* pTips = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  if (pTips == nullptr) return 0.0;
  if (pTips->GetTipKind(nTip) == CRoTipInfoCtrl::KIND_ARROW) {
    DSize s{};
    pTips->GetTipSize(&s);
    return static_cast<double>(static_cast<float>(s.cx));
  }
  return static_cast<double>(static_cast<float>(pTips->GetTipSize()));
}

CRoDimEntity* CRoDimTipArrowProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimTipArrow>(*this, pRec);
}

const void* CRoDimTipArrowProc::GetExAttr(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return nullptr;
  DWORD size = 0;
  return pRec->GetExAttr(GetProcName(), &size);
}

int CRoDimTipArrowProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  if (!IsOwnRecord(pRec) || pOut == nullptr) return 0;
  DWORD size = 0;
  const void* p = pRec->GetExAttr(GetProcName(), &size);
  if (p == nullptr || size > dwOutSize) return 0;
  std::memcpy(pOut, p, size);
  return 1;
}

int CRoDimTipArrowProc::GetExAttr(CRoDtbRecord* pRec, DimTipArrowAttr* pOut) {
  if (pOut == nullptr) return 0;
  *pOut = DefaultBlock();
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  // A block too short for the attribute word and the version is not usable.
  if (p == nullptr || size < 12) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  uint32_t version;
  std::memcpy(&version, p + 8, 4);
  pOut->Version = version;
  if (version >= 1 && version <= 19) {
    if (version == DIMTIP_VERSION_OLD) return 1;
    pOut->Version = 0;
    return 0;
  }
  if (version != DIMTIP_VERSION || size < sizeof(DimTipArrowAttr)) return 0;
  std::memcpy(pOut, p, sizeof *pOut);
  SizeToScale(pRec, pOut);
  return 1;
}

int CRoDimTipArrowProc::SetExAttr(CRoDtbRecord* pRec, const DimTipArrowAttr* pAttr) {
  // The block is overwritten in place only where it holds the whole layout.
  return dimexattr::WriteCurrentInPlace(*this, pRec, pAttr, 8, DIMTIP_VERSION);
}

void CRoDimTipArrowProc::ScaleToSize(CRoDtbRecord* pRec, DimTipArrowAttr* a) {
  if (pRec == nullptr || a == nullptr) return;
  for (int end = 0; end < 2; ++end) {
    if ((a->SizeFlags & (end ? 2u : 1u)) == 0) continue;
    const double base = TipBaseSize(pRec->GetFig(), TipOf(pRec, end));
    if (std::fabs(base) < kSmall) continue;
    (end ? a->SizeE : a->SizeS) = base * std::fabs(end ? a->ScaleE : a->ScaleS);
  }
}

void CRoDimTipArrowProc::SizeToScale(CRoDtbRecord* pRec, DimTipArrowAttr* a) {
  if (pRec == nullptr || a == nullptr) return;
  for (int end = 0; end < 2; ++end) {
    const double size = end ? a->SizeE : a->SizeS;
    if ((a->SizeFlags & (end ? 2u : 1u)) == 0 || std::fabs(size) < kSmall) continue;
    const double base = TipBaseSize(pRec->GetFig(), TipOf(pRec, end));
    if (ZERO(base)) continue;
    (end ? a->ScaleE : a->ScaleS) = std::fabs(size) / base;
  }
}

int CRoDimTipArrowProc::ReadForEdit(CRoDtbRecord* pRec, DimTipArrowAttr* a) {
  const int read = GetExAttr(pRec, a);
  return dimexattr::UsableForChange(*this, pRec, read, a->DimAttr);
}

int CRoDimTipArrowProc::SetDirect(CRoDtbRecord* pRec, int nStart, int nEnd) {
  DimTipArrowAttr a;
  if (!ReadForEdit(pRec, &a)) return 0;
  if (static_cast<unsigned>(nStart) < 3) a.DirectS = nStart;
  if (static_cast<unsigned>(nEnd) < 3) a.DirectE = nEnd;
  return SetExAttr(pRec, &a);
}

int CRoDimTipArrowProc::SetScale(CRoDtbRecord* pRec, double dStart, double dEnd) {
  DimTipArrowAttr a;
  if (!ReadForEdit(pRec, &a)) return 0;
  if (std::fabs(dStart) >= kSmall && dStart > 0) a.ScaleS = dStart;
  if (std::fabs(dEnd) >= kSmall && dEnd > 0) a.ScaleE = dEnd;
  if (a.SizeFlags & 3u) ScaleToSize(pRec, &a);
  return SetExAttr(pRec, &a);
}

int CRoDimTipArrowProc::SetSize(CRoDtbRecord* pRec, double dStart, double dEnd) {
  DimTipArrowAttr a;
  if (!ReadForEdit(pRec, &a)) return 0;
  if (std::fabs(dStart) >= kSmall) {
    a.SizeFlags |= 1u;
    a.SizeS = dStart;
  }
  if (std::fabs(dEnd) >= kSmall) {
    a.SizeFlags |= 2u;
    a.SizeE = dEnd;
  }
  SizeToScale(pRec, &a);
  return SetExAttr(pRec, &a);
}

int CRoDimTipArrowProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                   unsigned long dwFlags) {
  if (pRec != nullptr && pFactors != nullptr) {
    DimTipArrowAttr a;
    if (!GetExAttr(pRec, &a)) {
      SetInvalidAttr(pRec, 1);
    } else if (!(a.DimAttr & DIMATTR_INVALID) && (dwFlags & 1)) {
      const double f = std::fmin(pFactors->x, pFactors->y);
      const double s = (a.SizeFlags & 1u) ? f * a.SizeS : 0.0;
      const double e = (a.SizeFlags & 2u) ? f * a.SizeE : 0.0;
      if (a.SizeFlags & 3u) SetSize(pRec, s, e);
    }
  }
  return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

int CRoDimTipArrowProc::UpgradeOlderBlock(const uint8_t* p, unsigned long nSize, DimTipArrowAttr* pOut) {
  constexpr unsigned long kOlderSize = offsetof(DimTipArrowAttr, SizeFlags);
  std::memset(pOut, 0, sizeof *pOut);
  int taken = 0;
  if (p != nullptr && nSize >= kOlderSize) {
    std::memcpy(pOut, p, kOlderSize);
    taken = 1;
  } else {
    pOut->DimAttr = DIMATTR_INVALID;
  }
  pOut->Version = DIMTIP_VERSION;
  return taken;
}

int CRoDimTipArrowProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  if (dimexattr::WordAt(p, size, 8) > DIMTIP_VERSION_OLD) return 1;
  DimTipArrowAttr a;
  UpgradeOlderBlock(p, size, &a);
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

int CRoDimTipArrowProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr || (pRec->GetEtype() & kTipKinds) == 0) return 0;
  int s = 0, e = 0;
  pRec->GetTip(&s, &e);
  if (s == 0 && e == 0) return 0;
  ArrangeParam ap;
  pView->GetArrangeParam(&ap);
  DimTipArrowAttr a;
  if (!GetExAttr(pRec, &a)) return 0;
  double scales[2] = {a.ScaleS, a.ScaleE};
  if (ap.Cond & 1) {
    if (a.SizeFlags & 1u) scales[0] *= ap.Zoom.x;
    if (a.SizeFlags & 2u) scales[1] *= ap.Zoom.x;
  }
  pRec->SetTip(a.DirectS == 2 ? (s | 0x40) : s, a.DirectE == 2 ? (e | 0x40) : e);
  pView->Draw(pRec->GetDtbRecordPtr(), nMode, scales);
  pRec->SetTip(s, e);
  return 1;
}

int CRoDimTipArrowProc::GetTipData(CRoFig* pFig, int nTip, int nReverse, double x, double y, double dAngle,
                                   double dScale, MarkData* pOut) {
  CRoTipInfoCtrl* pTips = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  if (pTips == nullptr || pOut == nullptr) return 0;
  DSize s{};
  pTips->GetTipSize(&s);
  s.cx = static_cast<float>(s.cx) * dScale;
  s.cy = static_cast<float>(s.cy) * dScale;
  const double m = static_cast<float>(pTips->GetTipSize()) * dScale;
  return CRoView::GetTipData(nTip, nReverse, x, y, dAngle, 0, &s, m, pOut);
}

int CRoDimTipArrowProc::WriteShapes(CRoDtbRecord* pRec, const MarkData& mark, const DPoint& at,
                                    const DPoint& layerScale, int bZoomFlag, CRoDtbCtrl* pDst, int nDstNo,
                                    int nStyle) {
  LinAttr attr{};
  pRec->GetLineAttr(&attr);
  attr.style = static_cast<uint8_t>(nStyle);
  attr.startTip = attr.endTip = 0;
  const int count = mark.count < 0 ? 0 : (mark.count > 8 ? 8 : mark.count);
  for (int i = 0; i < count; ++i) {
    CRoDtbRecord out;
    const DtElem& el = mark.body[i];
    switch (mark.kind[i]) {
      case 1: out.SetDtLine(&el.line); break;
      case 2: out.SetDtArc(&el.arc); break;
      case 3: {
        DPoint pts[5] = {{el.rect.minX, el.rect.minY},
                         {el.rect.maxX, el.rect.minY},
                         {el.rect.maxX, el.rect.maxY},
                         {el.rect.minX, el.rect.maxY},
                         {el.rect.minX, el.rect.minY}};
        DtPolyLine pl{5, pts, 1};
        out.SetDtPolyLine(&pl);
        break;
      }
      case 4: out.SetDtEllipse(&el.ellipse); break;
      case 6: {
        // The points run on into the following slots.
        const uint32_t n = el.first.count;
        const uint32_t slots = el.first.slotCount;
        if (n == 0 || slots == 0 || i + static_cast<int>(slots) > count || roElemPolySlots(n) > slots) return 0;
        std::vector<DPoint> pts(n);
        const DPoint* flat = reinterpret_cast<const DPoint*>(&mark.body[i]) + 1;
        std::memcpy(pts.data(), flat, n * sizeof(DPoint));
        DtPolyLine pl{static_cast<int32_t>(n), pts.data(), static_cast<uint16_t>(el.first.flags & 1)};
        out.SetDtPolyLine(&pl);
        i += static_cast<int>(slots) - 1;
        break;
      }
      default: return 0;
    }
    out.SetLineAttr(&attr);
    const DPoint back{1.0 / layerScale.x, 1.0 / layerScale.y};
    if (back.x != 1.0 || back.y != 1.0) roZoomDtbRecord(&at, &back, bZoomFlag, out.GetDtbRecordPtr());
    out.GetDtbRecordPtr()->layer = out.IsAttrType() ? 0xFFFF : pRec->GetDtbRecordPtr()->layer;
    out.SetFig(pDst->GetFig());
    if (pDst->Write(nDstNo, out) > 0) out.Draw(0);
  }
  return 1;
}

int CRoDimTipArrowProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  if (pParam->Cond & 0x80) return 0;
  CRoFig* pSrcFig = pRec->GetFig();
  bool own = false;
  const int target = dimexattr::ResolveTarget(pRec, &pDst, &nDstNo, &own);
  if (target <= 0) return target < 0 ? 1 : 0;
  const int recLayer = pRec->GetLayNo();
  const int L = ((pParam->Cond & 0x4000) || recLayer == 0xFFFF) ? pParam->LayNo : recLayer;
  const DPoint ls = SafeLayerScale(pDst->GetFig(), L);
  int s = 0, e = 0;
  pRec->GetTip(&s, &e);
  DimTipArrowAttr a;
  const int readable = GetExAttr(pRec, &a);
  if (readable && (s != 0 || e != 0)) SizeToScale(pRec, &a);
  const bool explode = readable && (a.ScaleS != 1.0 || a.ScaleE != 1.0 || a.DirectS == 2 || a.DirectE == 2);
  ArrangeParam ap = *pParam;
  if (own && explode) {
    ap.Pos = DPoint{0, 0};
    ap.Base = DPoint{0, 0};
    ap.Zoom = DPoint{1.0, 1.0};
  }
  if (ap.LayNo == 0xFFFF && ap.Level != 0) {
    ap.Pos.x /= ls.x;
    ap.Pos.y /= ls.y;
  }
  int changed = 0;
  const bool takeLayer = (pParam->Cond & 0x4000) || recLayer == 0xFFFF;
  if (pParam->Cond & 0x100) {
    if (takeLayer) pRec->SetLayNo(pParam->LayNo);
    ap.LayNo = 0xFFFF;
    CRoDtbRecord::ArrangeRecord(pRec, &ap, this);
    const DPoint back{1.0 / ls.x, 1.0 / ls.y};
    const DPoint origin{0, 0};
    CRoDimEntityProc::ZoomRecord(pRec, &origin, &back, 0);
    changed = 1;
  } else {
    // The placement applies whether or not the record takes its layer, as for every other part.
    if (takeLayer) {
      if ((pParam->Cond & 0x4000) && recLayer == 0xFFFF) {
        ap.Pos.x /= ls.x;
        ap.Pos.y /= ls.y;
        ap.Base.x /= ls.x;
        ap.Base.y /= ls.y;
      }
      pRec->SetLayNo(L);
    }
    CRoDtbRecord::ArrangeRecord(pRec, &ap, this);
    changed = 1;
  }
  // Step 7: the tips as the placed record carries them.
  int ts = s, te = e;
  double scale[2] = {1.0, 1.0};
  bool shapes = false;
  MarkData marks[2];
  DPoint at[2]{};
  if (readable && (s != 0 || e != 0)) {
    GetExAttr(pRec, &a);
    if (own && explode && !(pParam->Cond & 1) && pParam->Zoom.x != 0.0) {
      a.SizeS /= pParam->Zoom.x;
      a.SizeE /= pParam->Zoom.x;
    }
    SizeToScale(pRec, &a);
    scale[0] = a.ScaleS == 0.0 ? 1.0 : a.ScaleS;
    scale[1] = a.ScaleE == 0.0 ? 1.0 : a.ScaleE;
    if (a.DirectS == 2 && s != 0) ts |= 0x40;
    if (a.DirectE == 2 && e != 0) te |= 0x40;
    if (scale[0] != 1.0 || scale[1] != 1.0 || ts != s || te != e) {
      pRec->SetTip(ts, te);
      DVector dv[2]{};
      pRec->GetTipPoint(&at[0], &at[1]);
      pRec->GetTipVector(&dv[0], &dv[1]);
      const int tips[2] = {ts, te};
      for (int end = 0; end < 2; ++end) {
        std::memset(&marks[end], 0, sizeof marks[end]);
        if ((tips[end] & ~0x40) == 0) continue;
        const double a0 = atan2d(dv[end].y, dv[end].x);
        const double ang = atan2d(100.0 * sind(a0) * ls.y, 100.0 * cosd(a0) * ls.x);
        if (GetTipData(pSrcFig, tips[end], end, at[end].x, at[end].y, ang, scale[end], &marks[end]) != 0) shapes = true;
      }
    }
  }
  const uint32_t sizeFlags = readable ? a.SizeFlags : 0;
  // A record that leaves its block behind is changed too: stored as it was,
  // it would still name its procedure.
  if (pRec->GetExAttrSize() != 0 || (pRec->GetCondition() & DIM_COND_KINDBITS)) changed = 1;
  pRec->ClearExAttr();
  pRec->ConditionOFF(DIM_COND_KINDBITS);
  if (pParam->Cond & 0x200) {
    if (pParam->PenNo >= 0) pRec->SetPen(pParam->PenNo);
    if (pParam->ColorNo >= 0) pRec->SetColorNo(pParam->ColorNo);
    changed = 1;
  }
  if (!shapes) {
    if (own) return changed ? (pDst->UpdateRecord(*pRec, 1, 1) > 0 ? 1 : 0) : 1;
    CRoDtbRecord out(*pRec);
    out.SetElemNo(0);
    return pDst->Write(nDstNo, out) > 0 ? 1 : 0;
  }
  // The plain record and the shapes are written first; the tip arrow record
  // leaves the store only once they are in.
  int depth = 0;
  const DWORD father = pRec->GetLinkFather();
  if (own && father != 0) depth = pDst->NodeBegin(nDstNo, father);
  CRoDtbRecord plain(*pRec);
  plain.SetTip(0, 0);
  plain.SetElemNo(0);
  TrimResolvedLine(&plain, e, marks[1], at[1], ls);
  const int wrote = pDst->Write(nDstNo, plain) > 0 ? 1 : 0;
  int r = wrote;
  const int tips[2] = {ts, te};
  for (int end = 0; end < 2 && r; ++end) {
    if ((tips[end] & ~0x40) == 0) continue;
    r = WriteShapes(pRec, marks[end], at[end], ls, pParam->Cond & 1, pDst, nDstNo,
                    ResolvedTipStyle(pRec, end, sizeFlags));
  }
  if (depth > 0) pDst->NodeEnd(nDstNo, depth);
  // Without its plain copy in the store the arrow stays, so that the line is not lost.
  if (own && wrote) pDst->Delete(*pRec);
  return r;
}
