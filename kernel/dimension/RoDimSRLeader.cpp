// Cumulative dimension leader: its construction points and setting lengths,
// and the procedure that keeps them in step with the record's polyline.
#include "dimension/RoDimSRLeader.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoDimSRLeader, CRoDimEntity)
IMPLEMENT_DYNCREATE(CRoDimSRLeaderProc, CRoDimEntityProc)

namespace RoDimSRLeader_detail {

constexpr dimexattr::Layout kLayout{8, DIMSRLEADER_VERSION - 1, DIMSRLEADER_VERSION};

using dimsrleader::Get;
using dimsrleader::Put;

void* Points(DimSRLeaderAttr* a, int i) {
  void* p[] = {a->Target, a->ExtEnd, a->Draw, a->Base};
  return p[i];
}

// Applies f to each of the four points of the block.
template <class F>
void EachPoint(DimSRLeaderAttr* a, F f) {
  for (int i = 0; i < 4; ++i) {
    DPoint p = Get(Points(a, i));
    f(&p);
    Put(Points(a, i), p);
  }
}

}  // namespace RoDimSRLeader_detail

using namespace RoDimSRLeader_detail;

// Construction -------------------------------------------------------------------

CRoDimSRLeader::CRoDimSRLeader() { Defaults(); }

CRoDimSRLeader::CRoDimSRLeader(CRoFig* pFig) : CRoDimEntity(pFig) { Defaults(); }

CRoDimSRLeader::CRoDimSRLeader(const CRoDimSRLeader& other) : CRoDimEntity(other) { CopyOwn(other); }

CRoDimSRLeader& CRoDimSRLeader::operator=(const CRoDimSRLeader& other) {
  if (this != &other) {
    CRoDimEntity::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimSRLeader::Defaults() {
  m_dwDimAttr = DIMATTR_LEADER;
  m_bModified = 1;
  m_nUnderline = 0;
  m_nSide = 0;
  m_target = m_extEnd = m_draw = m_base = DPoint{0.0, 0.0};
  m_dCharWidth = m_dExtension = m_dOffset = 0.0;
}

void CRoDimSRLeader::CopyOwn(const CRoDimSRLeader& other) {
  m_nUnderline = other.m_nUnderline;
  m_nSide = other.m_nSide;
  m_target = other.m_target;
  m_extEnd = other.m_extEnd;
  m_draw = other.m_draw;
  m_base = other.m_base;
  m_dCharWidth = other.m_dCharWidth;
  m_dExtension = other.m_dExtension;
  m_dOffset = other.m_dOffset;
}

CRoDimEntity* CRoDimSRLeader::Clone() { return new (std::nothrow) CRoDimSRLeader(*this); }

void CRoDimSRLeader::Init(CRoFig* pFig) {
  // The construction points survive; the numbers return to their defaults.
  CRoDimEntity::Init(pFig);
  m_dwDimAttr = DIMATTR_LEADER;
  m_bModified = 1;
  m_nUnderline = 0;
  m_nSide = 0;
  m_dCharWidth = m_dExtension = m_dOffset = 0.0;
}

// Values -------------------------------------------------------------------------

int CRoDimSRLeader::SetSRLeaderInfo(double width, double offset, double extension) {
  if (ZERO(width)) return 0;
  m_dCharWidth = std::fabs(width);
  m_dOffset = std::fabs(offset);
  m_dExtension = std::fabs(extension);
  return 1;
}

int CRoDimSRLeader::SetAttrPoints(int side, const DPoint& target, const DPoint& extEnd, const DPoint& base,
                                  const DPoint& draw) {
  m_nSide = side;
  m_target = target;
  m_extEnd = extEnd;
  m_base = base;
  m_draw = draw;
  return 1;
}

int CRoDimSRLeader::GetSRLeaderAttr(DimSRLeaderAttr* pOut) const {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMSRLEADER_VERSION;
  pOut->DimAttr = static_cast<uint32_t>(m_pParent != nullptr ? (m_dwDimAttr & ~DIMATTR_STANDALONE)
                                                             : (m_dwDimAttr | DIMATTR_STANDALONE));
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  pOut->Underline = m_nUnderline;
  pOut->Side = m_nSide;
  Put(pOut->Target, m_target);
  Put(pOut->ExtEnd, m_extEnd);
  Put(pOut->Draw, m_draw);
  Put(pOut->Base, m_base);
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  if (m_pParent != nullptr && const_cast<CRoDimSRLeader*>(this)->GetDimInfo(&di)) {
    pOut->CharWidth = di.CharInfo.Width;
    pOut->Extension = di.ELExtension;
    pOut->Offset = di.ELOffset;
  }
  return 1;
}

int CRoDimSRLeader::SetSRLeaderAttr(const DimSRLeaderAttr& a) {
  m_dwDimAttr = a.DimAttr;
  SetModifiedFlag(1, 0);
  if (a.DimAttr & DIMATTR_INVALID) return 1;
  m_nUnderline = a.Underline;
  m_nSide = a.Side;
  m_target = Get(a.Target);
  m_extEnd = Get(a.ExtEnd);
  m_draw = Get(a.Draw);
  m_base = Get(a.Base);
  m_dCharWidth = a.CharWidth;
  m_dExtension = a.Extension;
  m_dOffset = a.Offset;
  return 1;
}

int CRoDimSRLeader::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimSRLeaderProc*>(EnsureProc(RUNTIME_CLASS(CRoDimSRLeaderProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimSRLeaderAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetSRLeaderAttr(a);
}

int CRoDimSRLeader::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimSRLeaderProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIMSRLEADER_COND);
  DimSRLeaderAttr a;
  GetSRLeaderAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Procedure: block access --------------------------------------------------------

const void* CRoDimSRLeaderProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimSRLeaderProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimSRLeaderProc::GetExAttr(CRoDtbRecord* pRec, DimSRLeaderAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  return dimexattr::ReadCurrent(p, size, kLayout, pOut, &pOut->DimAttr, &pOut->Version);
}

int CRoDimSRLeaderProc::SetExAttr(CRoDtbRecord* pRec, const DimSRLeaderAttr* pAttr) {
  return dimexattr::WriteCurrentInPlace(*this, pRec, pAttr, 8, DIMSRLEADER_VERSION);
}

int CRoDimSRLeaderProc::ReadForChange(CRoDtbRecord* pRec, DimSRLeaderAttr* a) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int read = GetExAttr(pRec, a);  // before a->DimAttr is looked at
  return dimexattr::UsableForChange(*this, pRec, read, a->DimAttr);
}

CRoDimEntity* CRoDimSRLeaderProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimSRLeader>(*this, pRec);
}

// Procedure: record operations ---------------------------------------------------

int CRoDimSRLeaderProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return CRoDimEntityProc::PrllRecord(pRec, pOffset);
  DimSRLeaderAttr a;
  if (ReadForChange(pRec, &a)) {
    EachPoint(&a, [&](DPoint* p) { roPrllDtPoint(pOffset, p); });
    SetExAttr(pRec, &a);
  }
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  return 1;
}

int CRoDimSRLeaderProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  DimSRLeaderAttr a;
  if (pRec != nullptr && pCenter != nullptr && ReadForChange(pRec, &a)) {
    EachPoint(&a, [&](DPoint* p) { roRoteDtPoint(pCenter, dAngle, p); });
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
}

int CRoDimSRLeaderProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  DimSRLeaderAttr a;
  if (pRec != nullptr && pAxis != nullptr && ReadForChange(pRec, &a)) {
    EachPoint(&a, [&](DPoint* p) { roMirrDtPoint(pAxis, p); });
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

int CRoDimSRLeaderProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                   unsigned long dwFlags) {
  if (pRec == nullptr || pFactors == nullptr) return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimSRLeaderAttr a;
  if (!ReadForChange(pRec, &a)) return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DPoint s = *pFactors;
  if (!GetZoomScale(pRec, &s)) {
    SetInvalidAttr(pRec, 1);
    return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  }
  const DPoint M = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  EachPoint(&a, [&](DPoint* p) { roZoomDtPoint(&M, &s, p); });
  const double dir = dimgeom::Dir(Get(a.Target), Get(a.ExtEnd));
  if ((dwFlags & 1u) == 0 && ZoomKeepingText(pRec, M, s, &a)) return 1;
  if (dwFlags & 1u) {
    a.CharWidth *= s.x;
    if (!ZERO(a.Extension)) a.Extension = CDtLine::ScaleLength(a.Extension, dir, s, 0);
    if (!ZERO(a.Offset)) a.Offset = CDtLine::ScaleLength(a.Offset, dir, s, 0);
  }
  SetExAttr(pRec, &a);
  return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

int CRoDimSRLeaderProc::ZoomKeepingText(CRoDtbRecord* pRec, const DPoint& base, const DPoint& scale,
                                        DimSRLeaderAttr* a) {
  CRoFig* pFig = pRec->GetFig();
  CDtPolyLine pl;
  if (pFig == nullptr || !pRec->IsPolyLineType() || !pRec->GetDtPolyLine(&pl)) return 0;
  if (pl.GetCount() < 1) return 0;
  std::vector<DPoint> pts(static_cast<size_t>(pl.GetCount()));
  for (int i = 0; i < pl.GetCount(); ++i) pl.GetPoint(i, &pts[size_t(i)]);
  roZoomPointArray(&base, &scale, pts.data(), static_cast<int>(pts.size()));
  for (int i = 0; i < pl.GetCount(); ++i) pl.SetPoint(i, &pts[size_t(i)]);
  pRec->SetDtPolyLine(pl);
  // The extension line keeps room for the text at its paper size.
  const double dir = dimgeom::Dir(Get(a->Target), Get(a->ExtEnd));
  const DPoint layer = SafeLayerScale(pFig, pRec->GetLayNo());
  const double need = CDtLine::ScaleLength(1.1 * a->CharWidth + a->Offset + 2.0 * a->Extension, dir, layer, 1);
  const double dist = dimgeom::Dist(Get(a->Target), Get(a->ExtEnd));
  if (dist < need && std::fabs(need - dist) >= dimgeom::Tol()) {
    const DPoint v{cosd(dir) * (need - dist), sind(dir) * (need - dist)};
    for (void* xy : {static_cast<void*>(a->ExtEnd), static_cast<void*>(a->Draw), static_cast<void*>(a->Base)}) {
      DPoint p = Get(xy);
      roPrllDtPoint(&v, &p);
      Put(xy, p);
    }
  }
  SetExAttr(pRec, a);
  return 1;
}

int CRoDimSRLeaderProc::SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) {
  constexpr unsigned short kLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
  if (pRec == nullptr || pAttr == nullptr || (pRec->GetEtype() & kLineLike) == 0) return 1;
  pRec->SetLineAttr(pAttr);
  pRec->SetTip(0, 0);
  return 1;
}

int CRoDimSRLeaderProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  if (dimexattr::WordAt(p, size, 8) > DIMSRLEADER_OLD_MAX) return 1;
  DimSRLeaderAttr a;
  std::memset(&a, 0, sizeof a);
  if (size >= DIMSRLEADER_OLD_SIZE) {
    std::memcpy(&a, p, 84);
    a.Version = DIMSRLEADER_VERSION;
    float f[3];
    std::memcpy(f, p + 84, sizeof f);
    a.CharWidth = f[0];
    a.Extension = f[1];
    a.Offset = f[2];
  } else {
    a.DimAttr = DIMATTR_INVALID;
    a.Version = DIMSRLEADER_VERSION;
  }
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}
