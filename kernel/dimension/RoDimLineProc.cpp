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
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include <memory>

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
  a = roCalTurnInto(a, 0.0, 360.0, true);
  if (std::fabs(a) < dimgeom::Tol() || std::fabs(a - 360.0) < dimgeom::Tol()) a = 0.0;
  return a;
}

}  // namespace RoDimLineProc_detail

using namespace RoDimLineProc_detail;

const void* CRoDimLineProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimLineProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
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

int CRoDimLineProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) {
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

int CRoDimLineProc::DtbDelete(CRoDtbRecord* pRec) {
  if (pRec == nullptr || pRec->GetDtb() == nullptr) return 1;
  CRoFig* pFig = pRec->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr) return 1;
  const int no = pRec->GetDtbNo();
  const unsigned long top = roGetTopLevelDimNode(pCtrl, no, pRec->GetElemNo());
  CRoDtbRecord node;
  if (top == 0 || top == pRec->GetElemNo() || pCtrl->Read(no, static_cast<DWORD>(top), &node) < 0 || node.IsDelete())
    return 1;
  auto* proc = dynamic_cast<CRoDimLSerialProc*>(GetRecordProc(&node));
  if (proc == nullptr) return 1;
  std::unique_ptr<CRoDimEntity> obj(proc->CreateDimObject(&node));
  auto* serial = dynamic_cast<CRoDimLSerial*>(obj.get());
  if (serial == nullptr || serial->Read(pCtrl, no, top) < 0 || !serial->IsValid(3)) return 1;
  if (serial->GetDimensionCount() != 1) DeleteNode(serial, pRec->GetElemNo(), nullptr);
  return 1;
}

namespace RoDimLineProc_detail {

// Makes the first (nSide 0) or second extension line of a span visible and stores it.
void ShowExtLine(CRoDimEntity* span, int nSide, CRoDtbCtrl* pCtrl) {
  auto* d = dynamic_cast<CRoDimension*>(span);
  CRoDimEntity* e = d != nullptr ? d->FindExtLine(nSide) : nullptr;
  if (e == nullptr || e->IsVisible()) return;
  e->SetModifiedFlag(1, 0);
  e->SetInvisible(0);
  if (pCtrl != nullptr && e->GetElemNo() != 0) pCtrl->UpdateRecord(*e->RefDtbRecord(), 1, 1);
}

}  // namespace RoDimLineProc_detail

int CRoDimLineProc::DeleteNode(CRoDimLSerial* pSerial, unsigned long dwElemNo, unsigned long*) {
  if (pSerial == nullptr) return 0;
  CRoFig* pFig = pSerial->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr) return 0;
  CRoDimension* firstSpan = pSerial->FindDimension(0);
  CRoDimension* lastSpan = pSerial->FindDimension(pSerial->GetDimensionCount() - 1);
  enum { kFirst, kLast, kMiddle } where = kMiddle;
  POSITION at = nullptr;
  if (firstSpan != nullptr && firstSpan->GetElemNo() == dwElemNo) {
    where = kFirst;
    at = pSerial->FindEnt(firstSpan);
  } else if (lastSpan != nullptr && lastSpan->GetElemNo() == dwElemNo) {
    where = kLast;
    at = pSerial->FindEnt(lastSpan);
  } else {
    at = pSerial->FindEntNo(dwElemNo);
  }
  CRoDimEntity* gone = at != nullptr ? pSerial->GetEntAt(at) : nullptr;
  if (dynamic_cast<CRoDimLine*>(gone) == nullptr || pSerial->GetDimensionCount() < 2) return 0;
  auto* span = static_cast<CRoDimLine*>(gone);
  if (where == kFirst || where == kLast) {
    CRoDimEntity* own = span->FindExtLine(where == kFirst ? 1 : 0);
    POSITION nb = at;
    CRoDimEntity* other = where == kFirst ? (pSerial->GetEntNext(nb), nb != nullptr ? pSerial->GetEntAt(nb) : nullptr)
                                          : (pSerial->GetEntPrev(nb), nb != nullptr ? pSerial->GetEntAt(nb) : nullptr);
    if (own != nullptr && own->IsVisible() && dynamic_cast<CRoDimLine*>(other) != nullptr) {
      ShowExtLine(other, where == kFirst ? 0 : 1, pCtrl);
      pSerial->Update(pCtrl);
    }
    return 1;
  }
  // The middle span goes: the serial dimension is split in two. The new node is written first, so that a
  // failed write leaves every part where it was.
  const int no = pSerial->GetDtbNo();
  CRoDtbRecord node;
  if (pSerial->GetDtbRecord(&node) == 0 || pCtrl->Read(no, pSerial->GetElemNo(), &node) < 0) return 0;
  CRoDtbRecord copy(node);
  copy.SetElemNo(0);
  const int n = pCtrl->Write(no, copy);
  if (n < 1) return 0;
  if (node.GetLinkFather() != 0) pCtrl->InsertLink(no, node.GetLinkFather(), node.GetElemNo(), static_cast<DWORD>(n));
  const bool showNext = span->FindExtLine(1) != nullptr && span->FindExtLine(1)->IsVisible();
  // The parts before the deleted span go back under the serial node in list order.
  POSITION pos = pSerial->GetEntHeadPosition();
  while (pos != nullptr && pos != at) {
    CRoDimEntity* p = pSerial->GetEntNext(pos);
    if (p != nullptr && p->GetElemNo() != 0)
      pCtrl->InsertLink(no, node.GetElemNo(), static_cast<DWORD>(-1), p->GetElemNo());
  }
  // The live spans after it go under the new node.
  pos = at;
  pSerial->GetEntNext(pos);
  bool firstLinked = true;
  while (pos != nullptr) {
    CRoDimEntity* p = pSerial->GetEntNext(pos);
    if (p == nullptr || p->GetElemNo() == 0) continue;
    if (!firstLinked && (!(p->GetDimAttr() & DIMATTR_SUBDIM) || !p->IsValid(3) || !p->IsVisible())) {
      // Passed over: it leaves the serial node too, so that the first half
      // does not take a span from beyond the split when it is read again.
      CRoDtbRecord cut;
      if (pCtrl->Read(no, p->GetElemNo(), &cut) >= 0 && cut.GetLinkFather() == node.GetElemNo() &&
          pCtrl->LinkNextCut(&cut) != 0)
        pCtrl->UpdateLinkRecord(cut, 1);
      continue;
    }
    pCtrl->InsertLink(no, static_cast<DWORD>(n), static_cast<DWORD>(-1), p->GetElemNo());
    if (firstLinked && showNext && dynamic_cast<CRoDimLine*>(p) != nullptr) ShowExtLine(p, 0, pCtrl);
    firstLinked = false;
  }
  return 1;
}
