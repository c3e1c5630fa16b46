// The procedure of angular dimension node records: the stored block in every
// version and the construction data that follows record transforms.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "dimension/RoDimExAttrDetail.h"

IMPLEMENT_DYNCREATE(CRoDimArcProc, CRoDimensionProc)

CRoDimEntity* CRoDimArcProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimArc>(*this, pRec);
}

// Unlike the composite's forms these mark nothing on the record.
const void* CRoDimArcProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimArcProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimArcProc::GetExAttr(CRoDtbRecord* pRec, DimArcAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  const uint32_t v = dimexattr::WordAt(p, size, 8);
  // The layout is told by the stored size as well as by the version.
  if ((v == DIMARC_VERSION_OLD || v == DIMARC_VERSION_NOREF) && size >= DIMARC_SIZE_NOREF) {
    std::memcpy(pOut, p, DIMARC_SIZE_NOREF);
    pOut->Version = DIMARC_VERSION;
    pOut->RefFlags = 0;
    return 1;
  }
  if (v == DIMARC_VERSION && size >= sizeof *pOut) {
    std::memcpy(pOut, p, sizeof *pOut);
    return 1;
  }
  pOut->Version = (v >= 2 && v <= 9) ? 0 : v;
  return 0;
}

int CRoDimArcProc::SetExAttr(CRoDtbRecord* pRec, const DimArcAttr* pAttr) {
  if (pRec == nullptr || pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t v = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &v);
  if (s == dimexattr::Stored::kMissing) return 0;
  if (s == dimexattr::Stored::kMarkedInvalid) return 1;
  if ((v == DIMARC_VERSION_OLD || v == DIMARC_VERSION_NOREF) && b.length >= DIMARC_SIZE_NOREF) {
    std::memcpy(b.data, pAttr, DIMARC_SIZE_NOREF);
    const uint32_t ten = DIMARC_VERSION_NOREF;
    std::memcpy(b.data + 8, &ten, 4);
    if (pAttr->Version == DIMARC_VERSION && pAttr->RefFlags != 0) {
      if (!CRoDimEntityProc::SetExAttr(pRec, pAttr, sizeof *pAttr)) SetInvalidAttr(pRec, 1);
    }
    return 1;
  }
  if (v == DIMARC_VERSION && b.length >= sizeof *pAttr) {
    std::memcpy(b.data, pAttr, sizeof *pAttr);
    return 1;
  }
  SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimArcProc::GetZoomScale(CRoDtbRecord*, DPoint* pScale) {
  if (pScale == nullptr) return 0;
  const int same = EQSCALE(pScale->x, pScale->y);
  const double m = pScale->x <= pScale->y ? pScale->x : pScale->y;
  pScale->x = pScale->y = m;
  return same ? 1 : 0;
}

int CRoDimArcProc::ReadForTransform(CRoDtbRecord* pRec, DimArcAttr* pAttr) {
  const int read = GetExAttr(pRec, pAttr);
  return dimexattr::UsableForChange(*this, pRec, read, pAttr->DimAttr);
}

int CRoDimArcProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  DimArcAttr a;
  if (ReadForTransform(pRec, &a)) {
    roDimArcAttrEachPoint(&a, [&](DPoint* p) {
      p->x += pOffset->x;
      p->y += pOffset->y;
    });
    SetExAttr(pRec, &a);
  }
  return 1;
}

int CRoDimArcProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  DimArcAttr a;
  if (ReadForTransform(pRec, &a)) {
    const DPoint c = pCenter != nullptr ? *pCenter : DPoint{0, 0};
    roDimArcAttrEachPoint(&a, [&](DPoint* p) { roRoteDtPoint(&c, dAngle, p); });
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimArcProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimArcAttr a;
  if (pAxis != nullptr && ReadForTransform(pRec, &a)) {
    roDimArcAttrEachPoint(&a, [&](DPoint* p) { roMirrDtPoint(pAxis, p); });
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimArcProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) {
  if (pRec == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimArcAttr a;
  if (pFactors != nullptr && ReadForTransform(pRec, &a)) {
    DPoint z = *pFactors;
    if (GetZoomScale(pRec, &z) == 0) {
      SetInvalidAttr(pRec, 1);
      return r;
    }
    const DPoint c = pBase != nullptr ? *pBase : DPoint{0, 0};
    roDimArcAttrEachPoint(&a, [&](DPoint* p) { roZoomDtPoint(&c, &z, p); });
    SetExAttr(pRec, &a);
  }
  return r;
}

// Deleting a member of a serial angular dimension ------------------------------

int CRoDimArcProc::DtbDelete(CRoDtbRecord* pRec) {
  if (pRec == nullptr || pRec->GetFig() == nullptr) return 1;
  CRoDtbCtrl* pCtrl = pRec->GetFig()->GetDtbCtrl();
  if (pCtrl == nullptr) return 1;
  const unsigned long top = roGetTopLevelDimNode(pCtrl, pRec->GetDtbNo(), pRec->GetElemNo());
  CRoDtbRecord node;
  if (top == 0 || pCtrl->Read(pRec->GetDtbNo(), static_cast<DWORD>(top), &node) < 0 || node.IsDelete()) return 1;
  CRoDimEntityProc* proc = GetRecordProc(&node);
  if (proc == nullptr || !proc->IsKindOf(RUNTIME_CLASS(CRoDimASerialProc))) return 1;
  CRoDimEntity* obj = proc->CreateDimObject(&node);
  if (obj == nullptr) return 1;
  // A derived procedure may make another kind of serial dimension.
  if (!obj->IsKindOf(RUNTIME_CLASS(CRoDimASerial))) {
    delete obj;
    return 1;
  }
  auto* serial = static_cast<CRoDimASerial*>(obj);
  if (serial->Read(pCtrl, pRec->GetDtbNo(), top) >= 0 && !(serial->GetDimAttr() & DIMATTR_INVALID) &&
      serial->GetDimensionCount() != 1)
    DeleteNode(serial, pRec->GetElemNo(), nullptr);
  delete obj;
  return 1;
}

namespace {

struct Chain {
  std::vector<CRoDimArc*> members;
  int at = -1;
};

Chain MembersOf(CRoDimASerial* s, unsigned long dwElemNo) {
  Chain c;
  for (int i = 0; i < s->GetDimensionCount(); ++i) {
    CRoDimension* d = s->FindDimension(i);
    if (d == nullptr || !d->IsKindOf(RUNTIME_CLASS(CRoDimArc))) continue;
    if (d->GetElemNo() == dwElemNo) c.at = static_cast<int>(c.members.size());
    c.members.push_back(static_cast<CRoDimArc*>(d));
  }
  return c;
}

// Shows a hidden extension line; 1 when it changed.
int Reveal(CRoDimEntity* e) {
  if (e == nullptr || e->IsVisible()) return 0;
  e->SetModifiedFlag(1, 0);
  e->SetInvisible(0);
  return 1;
}

}  // namespace

int CRoDimArcProc::DeleteNode(CRoDimASerial* S, unsigned long dwElemNo, unsigned long*) {
  if (S == nullptr) return 0;
  Chain c = MembersOf(S, dwElemNo);
  if (c.at < 0) return 0;
  const int n = static_cast<int>(c.members.size());
  const bool circle = S->IsCircle() != 0;
  CRoDimArc* D = c.members[static_cast<size_t>(c.at)];
  // Head and tail as found, before a new first member turns the chain.
  const bool head = c.at == 0, tail = c.at == n - 1;
  if (circle || (D->GetDimAttr() & DIMATTR_SIDE1)) {
    const int nx = c.at + 1 < n ? c.at + 1 : (circle ? 0 : -1);
    if (nx >= 0 && nx != c.at) {
      POSITION p = S->FindEnt(c.members[static_cast<size_t>(nx)]);
      S->SetFirst(p);
    }
    c = MembersOf(S, dwElemNo);
    if (c.at < 0) return 0;
  }
  int changed = 0;
  if ((head || circle) && D->FindExtLine(1) != nullptr && D->FindExtLine(1)->IsVisible()) {
    const int nx = c.at + 1 < n ? c.at + 1 : 0;
    if (nx != c.at) changed |= Reveal(c.members[static_cast<size_t>(nx)]->FindExtLine(0));
  }
  if ((tail || circle) && D->FindExtLine(0) != nullptr && D->FindExtLine(0)->IsVisible()) {
    const int pv = c.at > 0 ? c.at - 1 : n - 1;
    if (pv != c.at) changed |= Reveal(c.members[static_cast<size_t>(pv)]->FindExtLine(1));
  }
  CRoDtbCtrl* pCtrl = S->GetFig() != nullptr ? S->GetFig()->GetDtbCtrl() : nullptr;
  if (head || tail || circle || pCtrl == nullptr) {
    if (changed && pCtrl != nullptr) S->Update(pCtrl);
    return 1;
  }
  // A middle member splits the chain. The shown lines are stored before the links change; the new node is
  // written first, so that a failed write leaves the chain as it was instead of members under no node.
  const bool dSecondVisible = D->FindExtLine(1) != nullptr && D->FindExtLine(1)->IsVisible();
  if (changed) S->Update(pCtrl);
  const int no = S->GetDtbNo();
  CRoDtbRecord copy = *S->RefDtbRecord();
  const int newNo = pCtrl->Write(no, copy);
  if (newNo < 1) return 1;
  const DWORD father = S->RefDtbRecord()->GetLinkFather();
  if (father != 0) pCtrl->InsertLink(no, father, S->GetElemNo(), static_cast<DWORD>(newNo));
  CRoDtbRecord dRec;
  if (pCtrl->Read(no, D->GetElemNo(), &dRec) >= 0) {
    pCtrl->LinkNextCut(&dRec);
    pCtrl->UpdateRecord(dRec, 1, 1);
  }
  for (int i = c.at + 1; i < n; ++i)
    pCtrl->InsertLink(no, static_cast<DWORD>(newNo), static_cast<DWORD>(-1),
                      c.members[static_cast<size_t>(i)]->GetElemNo());
  if (dSecondVisible && c.at + 1 < n) {
    CRoDimEntity* e = c.members[static_cast<size_t>(c.at + 1)]->FindExtLine(0);
    if (e != nullptr && !e->IsVisible()) {
      CRoDtbRecord r;
      if (pCtrl->Read(no, e->GetElemNo(), &r) >= 0) {
        r.ConditionOFF(2);
        pCtrl->UpdateRecord(r, 1, 1);
      }
    }
  }
  return 1;
}
