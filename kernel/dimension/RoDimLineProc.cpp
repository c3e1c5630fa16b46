// Procedure of linear dimension node records: keeps the node's block in step
// when the node is moved, rotated, zoomed or mirrored record by record, and
// makes the in-memory dimension of a node.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLine.h"

IMPLEMENT_DYNCREATE(CRoDimLineProc, CRoDimensionProc)

namespace RoDimLineProc_detail {

// Applies f to both elements (each point of a line element) and the position of a block.
template <class F>
void EachPoint(DimLineAttr* a, F f) {
  for (int i = 0; i < 2; ++i) {
    const uint32_t kind = i ? a->Kind2 : a->Kind1;
    auto* e = reinterpret_cast<uint8_t*>(i ? a->Elem2 : a->Elem1);
    for (int k = 0; k < (kind == 1 ? 2 : 1); ++k) {
      DPoint p;
      std::memcpy(&p, e + 16 * k, sizeof p);  // the block is packed
      f(&p);
      std::memcpy(e + 16 * k, &p, sizeof p);
    }
  }
  DPoint pos{a->PosX, a->PosY};
  f(&pos);
  a->PosX = pos.x;
  a->PosY = pos.y;
}

// An angle in [0, 360); 0 within the tolerance of 0 or 360.
double Wrap(double a) {
  while (a >= 360.0) a -= 360.0;
  while (a < 0.0) a += 360.0;
  if (std::fabs(a) < dimgeom::Tol() || std::fabs(a - 360.0) < dimgeom::Tol()) a = 0.0;
  return a;
}

}  // namespace RoDimLineProc_detail

using namespace RoDimLineProc_detail;

const void* CRoDimLineProc::GetExAttr(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return nullptr;
  DWORD size = 0;
  return pRec->GetExAttr(GetProcName(), &size);
}

int CRoDimLineProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  if (!IsOwnRecord(pRec) || pOut == nullptr) return 0;
  DWORD size = 0;
  const void* p = pRec->GetExAttr(GetProcName(), &size);
  if (p == nullptr || size > dwOutSize) return 0;
  std::memcpy(pOut, p, size);
  return 1;
}

int CRoDimLineProc::GetExAttr(CRoDtbRecord* pRec, DimLineAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  const uint32_t version = dimexattr::WordAt(p, size, 8);
  const bool known = version == 1 || version == DIMLINE_VERSION || version == DIMLINE_VERSION_LEADER;
  // A block too short for the whole layout is not read past its end.
  if (!known || size < sizeof(DimLineAttr)) {
    pOut->Version = (version >= 2 && version <= 9) ? 0 : version;
    return 0;
  }
  std::memcpy(pOut, p, sizeof *pOut);
  if (version == 1) pOut->Version = DIMLINE_VERSION;
  return 1;
}

int CRoDimLineProc::SetExAttr(CRoDtbRecord* pRec, const DimLineAttr* pAttr) {
  if (pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t version = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &version);
  if (s != dimexattr::Stored::kWritable) return s == dimexattr::Stored::kMarkedInvalid ? 1 : 0;
  const bool known = version == 1 || version == DIMLINE_VERSION || version == DIMLINE_VERSION_LEADER;
  if (known && b.length >= sizeof(DimLineAttr))
    std::memcpy(b.data, pAttr, sizeof *pAttr);
  else
    SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimLineProc::ReadForChange(CRoDtbRecord* pRec, DimLineAttr* a) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  if (!GetExAttr(pRec, a)) {
    SetInvalidAttr(pRec, 1);
    return 0;
  }
  return (a->DimAttr & DIMATTR_INVALID) ? 0 : 1;
}

CRoDimEntity* CRoDimLineProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimLine>(*this, pRec);
}

int CRoDimLineProc::GetZoomScale(CRoDtbRecord*, DPoint*) { return 1; }

int CRoDimLineProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  DimLineAttr a;
  if (ReadForChange(pRec, &a)) {
    EachPoint(&a, [&](DPoint* p) { roPrllDtPoint(pOffset, p); });
    SetExAttr(pRec, &a);
  }
  return 1;
}

int CRoDimLineProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  DimLineAttr a;
  if (pRec != nullptr && pCenter != nullptr && ReadForChange(pRec, &a)) {
    EachPoint(&a, [&](DPoint* p) { roRoteDtPoint(pCenter, dAngle, p); });
    a.DimAngle = Wrap(a.DimAngle + dAngle);
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimLineProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                               unsigned long dwFlags) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimLineAttr a;
  if (pRec == nullptr || pFactors == nullptr || !ReadForChange(pRec, &a)) return r;
  DPoint f = *pFactors;
  GetZoomScale(pRec, &f);
  const DPoint base = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  EachPoint(&a, [&](DPoint* p) { roZoomDtPoint(&base, &f, p); });
  if (!EQSCALE(f.x, f.y)) {
    const double d = a.DimAngle, e = a.ExtAngle;
    const double d2 = Wrap(atan2d(100.0 * sind(d) * f.y, 100.0 * cosd(d) * f.x));
    const double ext = Wrap(atan2d(100.0 * sind(d + e) * f.y, 100.0 * cosd(d + e) * f.x));
    double e2 = ext - d2;
    if (e2 > 180.0) e2 -= 180.0;
    a.DimAngle = d2;
    a.ExtAngle = e2;
  }
  SetExAttr(pRec, &a);
  return r;
}

int CRoDimLineProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimLineAttr a;
  if (pRec == nullptr || pAxis == nullptr || !ReadForChange(pRec, &a)) return r;
  EachPoint(&a, [&](DPoint* p) { roMirrDtPoint(pAxis, p); });
  DPoint o{0.0, 0.0};
  DPoint tip{100.0 * cosd(a.DimAngle), 100.0 * sind(a.DimAngle)};
  roMirrDtPoint(pAxis, &o);
  roMirrDtPoint(pAxis, &tip);
  a.DimAngle = Wrap(dimgeom::Dir(o, tip));
  a.ExtAngle = 180.0 - a.ExtAngle;
  SetExAttr(pRec, &a);
  return r;
}

// Seam: repairing a serial linear dimension when one of its linear
// dimensions is deleted waits for the serial linear dimension; until then the
// node is deleted like any dimension node.
int CRoDimLineProc::DtbDelete(CRoDtbRecord*) { return 1; }

int CRoDimLineProc::DeleteNode(CRoDimLSerial*, unsigned long, unsigned long*) { return 0; }
