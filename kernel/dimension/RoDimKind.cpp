// The shared block head of the dimension kinds and their procedure base.
#include "dimension/RoDimKind.h"

#include <cstring>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "figure/roFigCtrl.h"
#include "search/RoSch.h"

IMPLEMENT_DYNAMIC(CRoDimKindProc, CRoDimensionProc)

namespace RoDimKind_detail {

constexpr size_t kKindMaxBlock = 256;

uint32_t KindWord(const uint8_t* p, size_t at) {
  uint32_t w;
  std::memcpy(&w, p + at, 4);
  return w;
}

bool KindIsOld(const DimKindLayout& l, uint32_t v) {
  if (l.readsOld == DIMKIND_OLD_10) return v == 10;
  return l.readsOld == DIMKIND_OLD_1_2_10 && (v == 1 || v == 2 || v == 10);
}

bool KindHasBallrad(const DimKindLayout& l) { return l.digitsAt == 92; }

}  // namespace RoDimKind_detail

using namespace RoDimKind_detail;

// Entity side ---------------------------------------------------------------------

namespace dimkind {

int FillHead(CRoDimension& dim, const DimKindLayout& layout, uint8_t* block) {
  DimKindHead h;
  std::memset(&h, 0, sizeof h);
  uint32_t w = static_cast<uint32_t>(dim.GetDimAttr());
  w = dim.GetParent() != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  h.DimAttr = w;
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  const int have = dim.GetDimInfo(&di);
  if (have) {
    h.Version = layout.current;
    h.CharInfo = di.CharInfo;
    h.CharStyle = di.reserved56;
    h.Fpunder = di.Fpunder;
    h.LineAttr = di.LineAttr;
    h.Attr = di.Attr;
    if (KindHasBallrad(layout)) std::memcpy(block + 84, &di.Ballrad, 8);
    std::memcpy(block + layout.digitsAt, &di.DigitsZero, 2);
  }
  std::memcpy(block, &h, sizeof h);
  return have;
}

int HeadSettings(CRoDimension& dim, const DimKindLayout& layout, const uint8_t* block, DimInfo* pOut) {
  std::memset(pOut, 0, sizeof *pOut);
  dim.GetDimInfo(pOut);
  DimKindHead h;
  std::memcpy(&h, block, sizeof h);
  pOut->CharInfo = h.CharInfo;
  pOut->reserved56 = h.CharStyle;
  pOut->Fpunder = h.Fpunder;
  pOut->LineAttr = h.LineAttr;
  pOut->Attr = h.Attr;
  if (KindHasBallrad(layout)) std::memcpy(&pOut->Ballrad, block + 84, 8);
  std::memcpy(&pOut->DigitsZero, block + layout.digitsAt, 2);
  return 1;
}

void TakeAttrWord(CRoDimension& dim, const uint8_t* block) {
  dim.SetDimAttr(KindWord(block, 0));
  dim.SetModifiedFlag(1, 0);
}

int IsKindNode(const CRoDtbRecord& rec, const char* pszKind) {
  if (!rec.IsNodeType() || pszKind == nullptr) return 0;
  const char* name = rec.GetDtNode();
  if (name == nullptr) return 0;
  CString want;
  want.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, pszKind);
  return std::strncmp(name, want.GetString(), static_cast<size_t>(want.GetLength())) == 0 ? 1 : 0;
}

LinAttr OldLinAttr(const uint8_t* p) {
  LinAttr a{};
  dimexattr::ConvertOldLinAttr(p, reinterpret_cast<uint8_t*>(&a));
  return a;
}

ChrAttr OldChrAttr(const uint8_t* p) {
  ChrAttr a{};
  dimexattr::ConvertOldChrAttr(p, reinterpret_cast<uint8_t*>(&a));
  return a;
}

}  // namespace dimkind

// Procedure side ------------------------------------------------------------------

int CRoDimKindProc::IsCurrentVersion(uint32_t v) const {
  const DimKindLayout& l = KindLayout();
  return (v == l.current || (l.current2 != 0 && v == l.current2)) ? 1 : 0;
}

const void* CRoDimKindProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimKindProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimKindProc::ReadKindAttr(CRoDtbRecord* pRec, void* pOut) const {
  if (pOut == nullptr) return 0;
  const DimKindLayout& l = KindLayout();
  auto* out = static_cast<uint8_t*>(pOut);
  std::memset(out, 0, l.size);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  const uint32_t word = KindWord(p, 0);
  if (!(word & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  std::memcpy(out, &word, 4);
  if (word & DIMATTR_INVALID) return 1;
  if (size < 12) return 0;
  const uint32_t version = KindWord(p, 8);
  // A block shorter than its layout is never read past its end.
  if (IsCurrentVersion(version) && size >= l.size) {
    std::memcpy(out, p, l.size);
    return 1;
  }
  if (KindIsOld(l, version) && size >= l.size) {
    ConvertOld(p, version, out);
    return 1;
  }
  const uint32_t top = l.current2 > l.current ? l.current2 : l.current;
  const uint32_t shown = (version == 0 || version > top) ? version : 0;
  std::memcpy(out + 8, &shown, 4);
  return 0;
}

int CRoDimKindProc::WriteKindAttr(CRoDtbRecord* pRec, const void* pAttr) {
  if (!IsOwnRecord(pRec)) return 0;
  const DimKindLayout& l = KindLayout();
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  if (b.data == nullptr || b.length < 4) return 0;
  const uint32_t word = KindWord(b.data, 0);
  if (!(word & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  if (pAttr == nullptr) return 0;
  if (word & DIMATTR_INVALID) return 1;
  const uint32_t version = b.length >= 12 ? KindWord(b.data, 8) : 0;
  if (KindIsOld(l, version) && b.length >= l.size) {
    uint8_t a[kKindMaxBlock];
    std::memcpy(a, pAttr, l.size);
    std::memcpy(a + 8, &l.current, 4);
    if (!CRoDimEntityProc::SetExAttr(pRec, a, l.size)) SetInvalidAttr(pRec, 1);
    return 1;
  }
  if (IsCurrentVersion(version) && b.length >= l.size) {
    std::memcpy(b.data, pAttr, l.size);
    return 1;
  }
  SetInvalidAttr(pRec, 1);
  return 1;
}

void CRoDimKindProc::ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const {
  const DimKindLayout& l = KindLayout();
  std::memcpy(out, p, 12 + 48);  // word 0, reserved, version, the six lengths
  const ChrAttr ca = dimkind::OldChrAttr(p + 60);
  std::memcpy(out + 60, &ca, sizeof ca);
  std::memcpy(out + 68, p + 68, 4);  // style number, Fpunder
  const LinAttr la = dimkind::OldLinAttr(p + 72);
  std::memcpy(out + 72, &la, sizeof la);
  std::memcpy(out + 80, p + 80, 4);
  if (KindHasBallrad(l)) std::memcpy(out + 84, p + 84, 8);
  // Version 1 has no DigitsZero of its own: it follows Fpunder.
  std::memcpy(out + l.digitsAt, p + (version == 1 ? 70 : l.digitsAt), 2);
  const uint32_t v = 10;
  std::memcpy(out + 8, &v, 4);
}

void CRoDimKindProc::ConvertFloat(const uint8_t* p, unsigned long, uint8_t* out) const {
  const DimKindLayout& l = KindLayout();
  std::memcpy(out, p, 8);
  for (int i = 0; i < 6; ++i) {
    float f;
    std::memcpy(&f, p + 12 + 4 * i, 4);
    const double d = f;
    std::memcpy(out + 12 + 8 * i, &d, 8);
  }
  std::memcpy(out + 60, p + 36, 8);  // character attribute
  std::memcpy(out + 68, p + 44, 4);  // style number, Fpunder
  std::memcpy(out + 72, p + 48, 8);  // line attribute
  std::memcpy(out + 80, p + 56, 4);  // settings' attribute bits
  if (KindHasBallrad(l)) {
    float f;
    std::memcpy(&f, p + 60, 4);
    const double d = f;
    std::memcpy(out + 84, &d, 8);
    std::memcpy(out + l.digitsAt, p + 64, 2);
  } else {
    std::memcpy(out + l.digitsAt, p + 60, 2);
  }
}

int CRoDimKindProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  const DimKindLayout& l = KindLayout();
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  const uint32_t version = size >= 12 ? KindWord(p, 8) : 0;
  if (size >= 12 && version > l.floatMax) return 1;
  uint8_t a[kKindMaxBlock];
  std::memset(a, 0, sizeof a);
  if (KindIsOld(l, version) && size >= l.size) {
    // Double-precision blocks of versions 1, 2 and 10 are told from the single-precision form by their size.
    ConvertOld(p, version, a);
  } else if (size >= l.floatMin) {
    ConvertFloat(p, size, a);
  } else {
    const uint32_t bad = DIMATTR_INVALID;
    std::memcpy(a, &bad, 4);
  }
  std::memcpy(a + 8, &l.current, 4);
  if (pRec->SetExAttr(GetProcName(), a, static_cast<DWORD>(l.size))) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

const char* CRoDimKindProc::GetName(CRoDtbRecord* pRec) const {
  uint8_t a[kKindMaxBlock];
  if (!ReadKindAttr(pRec, a)) return CRoEntityProc::GetName(pRec);
  return CRoLocalResource::ToString(HalcorDLL, KindNameId(a));
}

int CRoDimKindProc::GetZoomScale(CRoDtbRecord*, DPoint*) { return 1; }

int CRoDimKindProc::ZoomKindAttr(uint8_t*, const DPoint&) const { return 0; }

void CRoDimKindProc::ZoomHeadChars(uint8_t* block, const DPoint& scale) {
  ChrInfo info;
  std::memcpy(&info, block + 12, sizeof info);
  roZoomCharInfo(&scale, &info);
  std::memcpy(block + 12, &info, sizeof info);
  const uint16_t none = 0;
  std::memcpy(block + 68, &none, 2);
}

int CRoDimKindProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) {
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (pRec == nullptr || pFactors == nullptr) return r;
  uint8_t a[kKindMaxBlock];
  if (!ReadKindAttr(pRec, a)) {
    SetInvalidAttr(pRec, 1);
    return r;
  }
  if ((KindWord(a, 0) & DIMATTR_INVALID) || !(dwFlags & 1u)) return r;
  DPoint s = *pFactors;
  if (!GetZoomScale(pRec, &s)) SetInvalidAttr(pRec, 1);
  if (ZoomKindAttr(a, s)) WriteKindAttr(pRec, a);
  return r;
}

int CRoDimKindProc::NodeDistCheckPoint(CRoDtbRecord* pRec, CRoSch* pSch, double* pDist, int* pHit) {
  if (pRec == nullptr || pSch == nullptr || pDist == nullptr || pHit == nullptr) return 0;
  int bSet = 0;
  if ((pSch->GetCmdType() & 0x100000) && !(pSch->GetSchCond() & 1)) {
    pSch->SetSchCond(pSch->GetSchCond() | 1);
    bSet = 1;
  }
  CRoSch::NodeChildCheck(0, pRec->GetDtb(), pRec->GetElemNo(), pRec->GetDtbRecordPtr(), pSch, pDist, pHit);
  if (bSet) {
    pSch->SetSchCond(pSch->GetSchCond() & ~1u);
    *pHit |= 0x1000;
  }
  return 1;
}
