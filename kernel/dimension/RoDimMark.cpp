// Dimension mark parts, the arc mark and their record procedures.
#include "dimension/RoDimMark.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"

IMPLEMENT_DYNCREATE(CRoDimMarkEnt, CRoDimEntity)
IMPLEMENT_DYNCREATE(CRoDimMarkEntProc, CRoDimEntityProc)
IMPLEMENT_DYNCREATE(CRoDimArcMarkEnt, CRoDimMarkEnt)
IMPLEMENT_DYNCREATE(CRoDimArcMarkEntProc, CRoDimMarkEntProc)

namespace {

DPoint Zoomed(const DPoint& p, const DPoint* centre, const DPoint& z) {
  DPoint q = p;
  const DPoint c = centre != nullptr ? *centre : DPoint{0, 0};
  roZoomDtPoint(&c, &z, &q);
  return q;
}

DPoint Rotated(const DPoint& p, const DPoint* centre, double angle) {
  DPoint q = p;
  const DPoint c = centre != nullptr ? *centre : DPoint{0, 0};
  roRoteDtPoint(&c, angle, &q);
  return q;
}

DPoint Mirrored(const DPoint& p, const DtLine* axis) {
  DPoint q = p;
  roCalVmpnt(axis, &p, &q);
  return q;
}

}  // namespace

// Mark part ----------------------------------------------------------------------

CRoDimMarkEnt::CRoDimMarkEnt() {
  m_dwDimAttr = DIMATTR_MARK;
  m_bModified = 1;
}

CRoDimMarkEnt::CRoDimMarkEnt(CRoFig* pFig) : CRoDimEntity(pFig) {
  m_dwDimAttr = DIMATTR_MARK;
  m_bModified = 1;
}

CRoDimMarkEnt::CRoDimMarkEnt(const CRoDimMarkEnt& other)
    : CRoDimEntity(other), m_base(other.m_base), m_dir(other.m_dir) {}

CRoDimMarkEnt& CRoDimMarkEnt::operator=(const CRoDimMarkEnt& other) {
  if (this != &other) {
    CRoDimEntity::operator=(other);
    m_base = other.m_base;
    m_dir = other.m_dir;
  }
  return *this;
}

CRoDimEntity* CRoDimMarkEnt::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimMarkEnt(*this);
}

void CRoDimMarkEnt::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  m_dwDimAttr = DIMATTR_MARK;
  m_bModified = 1;
}

int CRoDimMarkEnt::GetMarkEntAttr(DimMarkEntAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMMARK_VERSION;
  const uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  pOut->DimAttr = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  if (!(pOut->DimAttr & DIMATTR_INVALID)) {
    pOut->SetBase(m_base);
    pOut->SetDir(m_dir);
  }
  return 1;
}

int CRoDimMarkEnt::SetMarkEntAttr(const DimMarkEntAttr& a) {
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  if (!(a.DimAttr & DIMATTR_INVALID)) {
    m_base = a.GetBase();
    m_dir = a.GetDir();
  }
  return 1;
}

int CRoDimMarkEnt::GetFromRec(CRuntimeClass* pProcClass) {
  auto* proc = static_cast<CRoDimMarkEntProc*>(EnsureProc(pProcClass));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimMarkEntAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetMarkEntAttr(a);
}

int CRoDimMarkEnt::SetToRec(CRuntimeClass* pProcClass) {
  if (EnsureProc(pProcClass) == nullptr) return 0;
  if (m_pRec->GetCondition() == 0) m_pRec->SetCondition(0x23500000);
  DimMarkEntAttr a;
  GetMarkEntAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

int CRoDimMarkEnt::GetExAttrDataFromRec() { return GetFromRec(RUNTIME_CLASS(CRoDimMarkEntProc)); }

int CRoDimMarkEnt::SetExAttrDataToRec() { return SetToRec(RUNTIME_CLASS(CRoDimMarkEntProc)); }

// Mark procedure -----------------------------------------------------------------

CRoDimEntity* CRoDimMarkEntProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimMarkEnt>(*this, pRec);
}

int CRoDimMarkEntProc::GetExAttr(CRoDtbRecord* pRec, DimMarkEntAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (CRoDimEntityProc::GetExAttr(pRec) == nullptr) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  // Only a block that holds the whole layout is read.
  return dimexattr::ReadCurrent(p, size, {8, 9, DIMMARK_VERSION}, pOut, &pOut->DimAttr, &pOut->Version);
}

int CRoDimMarkEntProc::SetExAttr(CRoDtbRecord* pRec, const DimMarkEntAttr* pAttr) {
  return dimexattr::WriteCurrentInPlace(*this, pRec, pAttr, 8, DIMMARK_VERSION);
}

int CRoDimMarkEntProc::ReadForTransform(CRoDtbRecord* pRec, DimMarkEntAttr* a) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int read = GetExAttr(pRec, a);
  return dimexattr::UsableForChange(*this, pRec, read, a->DimAttr);
}

int CRoDimMarkEntProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  DimMarkEntAttr a;
  if (ReadForTransform(pRec, &a)) {
    a.SetBase(DPoint{a.GetBase().x + pOffset->x, a.GetBase().y + pOffset->y});
    a.SetDir(DPoint{a.GetDir().x + pOffset->x, a.GetDir().y + pOffset->y});
    SetExAttr(pRec, &a);
  }
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  CRoDimEntityProc::GetExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  return 1;
}

int CRoDimMarkEntProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 1;
  DimMarkEntAttr a;
  if (ReadForTransform(pRec, &a)) {
    a.SetBase(Rotated(a.GetBase(), pCenter, dAngle));
    a.SetDir(Rotated(a.GetDir(), pCenter, dAngle));
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
}

int CRoDimMarkEntProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                  unsigned long dwFlags) {
  const bool arrange =
      pRec != nullptr && pRec->GetDtb() != nullptr && std::strcmp(pRec->GetDtb()->GetName(), DTBCTRL_ARRANGE_NAME) == 0;
  return ZoomMark(pRec, pBase, pFactors, dwFlags, !(dwFlags & 1) && !arrange);
}

int CRoDimMarkEntProc::ZoomMark(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags,
                                bool bMoveWhole) {
  if (pRec == nullptr || pFactors == nullptr) return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimMarkEntAttr a;
  if (!ReadForTransform(pRec, &a)) return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DPoint z = *pFactors;
  if (GetZoomScale(pRec, &z) == 0) {
    SetInvalidAttr(pRec, 1);
    return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  }
  if (bMoveWhole) {
    const DPoint b2 = Zoomed(a.GetBase(), pBase, z);
    const DPoint d{b2.x - a.GetBase().x, b2.y - a.GetBase().y};
    a.SetBase(b2);
    a.SetDir(Zoomed(a.GetDir(), pBase, z));
    const int r = CRoDimEntityProc::PrllRecord(pRec, &d);
    if (r) SetExAttr(pRec, &a);
    return r;
  }
  a.SetBase(Zoomed(a.GetBase(), pBase, z));
  a.SetDir(Zoomed(a.GetDir(), pBase, z));
  SetExAttr(pRec, &a);
  return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

int CRoDimMarkEntProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr || pAxis == nullptr) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimMarkEntAttr a;
  if (ReadForTransform(pRec, &a)) {
    const DPoint b2 = Mirrored(a.GetBase(), pAxis), q2 = Mirrored(a.GetDir(), pAxis);
    a.SetBase(b2);
    a.SetDir(DPoint{2 * b2.x - q2.x, 2 * b2.y - q2.y});
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

// Arc mark -----------------------------------------------------------------------

CRoDimArcMarkEnt::CRoDimArcMarkEnt() {
  m_dwDimAttr = DIMATTR_ARCMARK;
  m_bModified = 1;
}

CRoDimArcMarkEnt::CRoDimArcMarkEnt(CRoFig* pFig) : CRoDimMarkEnt(pFig) {
  m_dwDimAttr = DIMATTR_ARCMARK;
  m_bModified = 1;
}

CRoDimArcMarkEnt::CRoDimArcMarkEnt(const CRoDimArcMarkEnt& other) : CRoDimMarkEnt(other) {}

CRoDimEntity* CRoDimArcMarkEnt::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimArcMarkEnt(*this);
}

void CRoDimArcMarkEnt::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  m_dwDimAttr = DIMATTR_ARCMARK;
  m_bModified = 1;
}

int CRoDimArcMarkEnt::GetExAttrDataFromRec() {
  if (m_pProc == nullptr) EnsureProc(RUNTIME_CLASS(CRoDimArcMarkEntProc));
  return GetFromRec(RUNTIME_CLASS(CRoDimMarkEntProc));
}

int CRoDimArcMarkEnt::SetExAttrDataToRec() {
  if (m_pProc == nullptr) EnsureProc(RUNTIME_CLASS(CRoDimArcMarkEntProc));
  return SetToRec(RUNTIME_CLASS(CRoDimMarkEntProc));
}

CRoDimEntity* CRoDimArcMarkEntProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimArcMarkEnt>(*this, pRec);
}

int CRoDimArcMarkEntProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  return CRoDimMarkEntProc::PrllRecord(pRec, pOffset);
}

int CRoDimArcMarkEntProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 1;
  DimMarkEntAttr a;
  if (!ReadForTransform(pRec, &a)) return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  DPoint b = Rotated(a.GetBase(), pCenter, dAngle), p = Rotated(a.GetDir(), pCenter, dAngle);
  int flipped = 0;
  const double psi = CRoDimEntity::GetTextAngle(atan2d(p.y - b.y, p.x - b.x), &flipped);
  if (flipped) {
    const double len = std::hypot(p.x - b.x, p.y - b.y);
    p = DPoint{b.x + len * cosd(psi), b.y + len * sind(psi)};
    const DtLine reading{b, p};
    roMirrDtbRecord(&reading, pRec->GetDtbRecordPtr(), 0);
  }
  a.SetBase(b);
  a.SetDir(p);
  SetExAttr(pRec, &a);
  return r;
}

int CRoDimArcMarkEntProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr || pAxis == nullptr) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimMarkEntAttr a;
  if (!ReadForTransform(pRec, &a)) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  const DtLine before{a.GetBase(), a.GetDir()};
  DPoint b = Mirrored(a.GetBase(), pAxis), p = Mirrored(a.GetDir(), pAxis);
  int flipped = 0;
  const double psi = CRoDimEntity::GetTextAngle(atan2d(p.y - b.y, p.x - b.x), &flipped);
  if (!flipped) roMirrDtbRecord(&before, pRec->GetDtbRecordPtr(), 0);
  const double len = std::hypot(p.x - b.x, p.y - b.y);
  p = DPoint{b.x + len * cosd(psi), b.y + len * sind(psi)};
  a.SetBase(b);
  a.SetDir(p);
  SetExAttr(pRec, &a);
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

int CRoDimArcMarkEntProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                     unsigned long dwFlags) {
  return ZoomMark(pRec, pBase, pFactors, dwFlags, !(dwFlags & 1));
}
