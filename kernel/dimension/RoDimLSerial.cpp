// Serial linear dimension: value elements and their order, span lookups, the
// stored settings block and the rebuild after reading.
#include "dimension/RoDimLSerial.h"

#include <cmath>
#include <cstring>
#include <new>

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimText.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"

IMPLEMENT_DYNCREATE(CRoDimLSerial, CRoDimension)

namespace RoDimLSerial_detail {

constexpr const char* kLSerialKind = "LSerial";

DtElement EmptyElem() {
  DtElement e;
  std::memset(&e, 0, sizeof e);
  e.kind = -1;
  return e;
}

// On the infinite line through a line element (0 side within the tolerance).
bool OnInfiniteLine(const DtLine& l, const DPoint& p) {
  int side = 1;
  return roCalPoslnCore(&l.start, &l.end, &p, &side) == 0 && side == 0;
}

}  // namespace RoDimLSerial_detail

using namespace RoDimLSerial_detail;

CRoDimLSerial::CRoDimLSerial() { Defaults(); }

CRoDimLSerial::CRoDimLSerial(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimLSerial::CRoDimLSerial(const CRoDimLSerial& other) : CRoDimension(other) {
  Defaults();
  *this = other;
}

CRoDimLSerial& CRoDimLSerial::operator=(const CRoDimLSerial& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  m_pos = other.m_pos;
  m_dDimAngle = other.m_dDimAngle;
  m_dExtAngle = other.m_dExtAngle;
  m_elems = other.m_elems;
  return *this;
}

void CRoDimLSerial::Defaults() {
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(kLSerialKind);
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
  m_elems.clear();
}

CRoDimEntity* CRoDimLSerial::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimLSerial(*this);
}

void CRoDimLSerial::Init(CRoFig* pFig) {
  const DPoint keep = m_pos;
  CRoDimension::Init(pFig);
  Defaults();
  m_pos = keep;
}

// Value elements -----------------------------------------------------------------

int CRoDimLSerial::IsEqualElem(const DtElement& a, const DtElement& b) {
  if (a.kind != b.kind) return 0;
  if (a.kind == 0) return std::memcmp(a.body.bytes, b.body.bytes, 16) == 0 ? 1 : 0;
  if (a.kind == 1) return std::memcmp(a.body.bytes, b.body.bytes, 32) == 0 ? 1 : 0;
  return 0;
}

int CRoDimLSerial::AddElem(const DPoint& p) { return AddElemAndSort(roDimPointElem(p), 0); }
int CRoDimLSerial::AddElem(const DtLine& l) { return AddElemAndSort(roDimLineElem(l), 0); }
int CRoDimLSerial::AddElem(const DtElement& e) { return AddElemAndSort(e, 0); }

int CRoDimLSerial::AddElemAndSort(const DtElement& e, int bSort) {
  if (e.kind != 0 && e.kind != 1) return -1;
  if (e.kind == 1) {
    // A zero-length line has no direction to test against.
    const DtLine l = roElementBody<DtLine>(e);
    if (dimgeom::Dist(l.start, l.end) < dimgeom::Tol()) return -1;
  }
  for (const DtElement& o : m_elems) {
    if (IsEqualElem(e, o)) return -1;
    if (o.kind != 1) continue;
    const DtLine ol = roElementBody<DtLine>(o);
    if (e.kind == 1) {
      const DtLine nl = roElementBody<DtLine>(e);
      if (!CDtLine(nl).IsParallel(&ol) || OnInfiniteLine(nl, ol.start)) return -1;
    } else if (OnInfiniteLine(ol, roElementBody<DPoint>(e))) {
      return -1;
    }
  }
  const int old = GetElemCount();
  m_elems.push_back(e);
  if (!bSort) return old;
  SortElem(m_elems);
  if (GetElemCount() < old + 1) return -1;
  if (IsEqualElem(m_elems.back(), e)) return GetElemCount() - 1;
  for (int i = 0; i < GetElemCount(); ++i)
    if (IsEqualElem(m_elems[i], e)) return i;
  return old;
}

DtElement CRoDimLSerial::GetElem(int i) const {
  if (i < 0 || i >= GetElemCount()) return EmptyElem();
  return m_elems[i];
}

int CRoDimLSerial::SetElem(int i, const DtElement& e) {
  if (i < 0 || i >= GetElemCount() || (e.kind != 0 && e.kind != 1)) return 0;
  m_elems[i] = e;
  return 1;
}

void CRoDimLSerial::RemoveElem(int i) {
  if (i < 0 || i >= GetElemCount()) AfxThrowInvalidArgException();
  m_elems.erase(m_elems.begin() + i);
}

int CRoDimLSerial::SortElem(std::vector<DtElement>& elems) {
  return SortElem(elems, m_dDimAngle, m_dExtAngle, GetScale());
}

int CRoDimLSerial::SortElem(std::vector<DtElement>& elems, double dAngle, double dExtAngle, const DPoint*) {
  if (elems.size() < 2) return 0;
  CDPointArray in, out;
  for (const DtElement& e : elems) in.Add(roDimElemFirstPoint(e));
  if (!roSortPoint(dAngle, dExtAngle, &in, &out) || out.GetSize() < 2) return 0;
  std::vector<DtElement> sorted;
  for (INT_PTR i = 0; i < out.GetSize(); ++i) {
    const DPoint p = out.GetAt(i);
    for (const DtElement& e : elems) {
      if (dimgeom::Same(roDimElemFirstPoint(e), p)) {
        sorted.push_back(e);
        break;
      }
    }
  }
  elems.swap(sorted);
  return elems.size() >= 2 ? 1 : 0;
}

// Spans --------------------------------------------------------------------------

CRoDimLine* CRoDimLSerial::LiveSpan(CRoDimEntity* p) const {
  auto* d = dynamic_cast<CRoDimLine*>(p);
  if (d == nullptr || !(d->GetDimAttr() & DIMATTR_SUBDIM) || !d->IsValid(3)) return nullptr;
  return d;
}

int CRoDimLSerial::GetDimensionCount() {
  int n = 0;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr)
    if (LiveSpan(GetEntNext(pos)) != nullptr) ++n;
  return n;
}

CRoDimension* CRoDimLSerial::FindDimension(int i) {
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* d = LiveSpan(GetEntNext(pos));
    if (d != nullptr && i-- == 0) return d;
  }
  return nullptr;
}

CRoDimEntity* CRoDimLSerial::FindDimEntity(int i, unsigned long dwMask) {
  CRoDimension* d = FindDimension(i);
  return d != nullptr ? d->FindDimEntity(dwMask) : nullptr;
}

CRoDimEntity* CRoDimLSerial::FindExtLine(int i, int nSide) {
  return FindDimEntity(i, nSide == 0 ? (DIMATTR_SIDE1 | DIMATTR_EXTLINE) : (DIMATTR_SIDE2 | DIMATTR_EXTLINE));
}

CRoDimEntity* CRoDimLSerial::FindExtDimensionLine(int i, int nSide) {
  return FindDimEntity(i, nSide == 0 ? (DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE) : (DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE));
}

int CRoDimLSerial::CheckPointPosition(const DPoint& p, int* pWhere) {
  int code = 0;
  bool first = true;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* d = LiveSpan(GetEntNext(pos));
    if (d == nullptr) continue;
    int c = 0;
    if (d->CheckPointPosition(p, &c)) {
      if (pWhere != nullptr) *pWhere = c;
      return 1;
    }
    code = c;
    if (first && c == 0) break;
    first = false;
  }
  if (pWhere != nullptr) *pWhere = code;
  return 0;
}

int CRoDimLSerial::FindDimension(const DPoint& p, POSITION& first, POSITION& second) {
  first = second = nullptr;
  int n = 0;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr && n < 2) {
    POSITION here = pos;
    CRoDimLine* d = LiveSpan(GetEntNext(pos));
    if (d == nullptr || !d->CheckPointPosition(p, nullptr)) continue;
    (n == 0 ? first : second) = here;
    ++n;
  }
  return n;
}

// Block --------------------------------------------------------------------------

int CRoDimLSerial::GetLSerialAttr(DimLSerialAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->DimAttr = static_cast<uint32_t>(m_pParent != nullptr ? (m_dwDimAttr & ~DIMATTR_STANDALONE)
                                                             : (m_dwDimAttr | DIMATTR_STANDALONE));
  const DimInfo* di = GetDimInfo();
  if (di == nullptr) return 1;
  pOut->Version = DIMLSERIAL_VERSION;
  std::memcpy(pOut->CharInfo, &di->CharInfo, sizeof pOut->CharInfo);
  pOut->Word68 = di->reserved56;
  pOut->Fpunder = di->Fpunder;
  std::memcpy(pOut->LineAttr, &di->LineAttr, sizeof pOut->LineAttr);
  pOut->Attr = di->Attr;
  pOut->TextGapL = di->TextGapL;
  pOut->ELExtension = di->ELExtension;
  pOut->ELOffset = di->ELOffset;
  pOut->DLExtension = di->DLExtension;
  pOut->DLOffset = di->DLOffset;
  pOut->PartCount = static_cast<uint32_t>(GetEntCount());
  pOut->DigitsZero = di->DigitsZero;
  return 1;
}

int CRoDimLSerial::SetLSerialAttr(const DimLSerialAttr& a) {
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  if (!(a.DimAttr & DIMATTR_STANDALONE)) return 1;
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  GetDimInfo(&di);
  std::memcpy(&di.CharInfo, a.CharInfo, sizeof a.CharInfo);
  di.reserved56 = a.Word68;
  di.Fpunder = a.Fpunder;
  std::memcpy(&di.LineAttr, a.LineAttr, sizeof a.LineAttr);
  di.Attr = a.Attr;
  di.TextGapL = a.TextGapL;
  di.ELExtension = a.ELExtension;
  di.ELOffset = a.ELOffset;
  di.DLExtension = a.DLExtension;
  di.DLOffset = a.DLOffset;
  di.DigitsZero = a.DigitsZero;
  SetDimInfo(&di);
  return 1;
}

int CRoDimLSerial::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimLSerialProc*>(EnsureProc(RUNTIME_CLASS(CRoDimLSerialProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimLSerialAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetLSerialAttr(a);
}

int CRoDimLSerial::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimLSerialProc)) == nullptr) return 0;
  m_pRec->ConditionON(m_pParent != nullptr ? DIM_COND_STORED : 0x20400000u);
  DimLSerialAttr a;
  GetLSerialAttr(&a);
  DWORD size = sizeof a;
  if (m_pParent != nullptr) {
    a.DimAttr &= ~static_cast<uint32_t>(DIMATTR_STANDALONE);
    size = DIMLSERIAL_HEAD_SIZE;
  } else {
    a.DimAttr |= DIMATTR_STANDALONE;
  }
  const int r = m_pRec->SetExAttr(ProcName(), &a, size);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Reading and writing ------------------------------------------------------------

int CRoDimLSerial::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString kind;
  kind.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, kLSerialKind);
  const char* name = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (name == nullptr || std::strncmp(name, kind.GetString(), kind.GetLength()) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimLSerial::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (m_bDeleteNext) return 0;
  return CRoDimension::Write(pCtrl, nDtbNo, nLayNo);
}

namespace RoDimLSerial_detail {

// Copies extension line src onto dst: its line and its construction data.
void CopyExtLine(CRoDimExtLine* src, CRoDimExtLine* dst) {
  DtLine l{};
  src->GetLine(&l);
  dst->SetLine(&l, 0);
  DimExtLineAttr a;
  src->GetExtLineAttr(&a);
  a.DimAttr = static_cast<uint32_t>(dst->GetDimAttr() | DIMATTR_CONSTRUCTED);
  dst->SetExtLineAttr(a);
}

}  // namespace RoDimLSerial_detail

int CRoDimLSerial::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_elems.clear();
  bool taken = false;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* d = dynamic_cast<CRoDimLine*>(GetEntNext(pos));
    if (d == nullptr) continue;
    AddElemAndSort(d->GetElem(0), 0);
    AddElemAndSort(d->GetElem(1), 0);
    if (taken) continue;
    m_pos = d->GetPosition();
    m_dDimAngle = d->GetDimAngle();
    m_dExtAngle = d->GetExtAngle();
    if (d->GetDimAttr() & DIMATTR_INVALID) {
      SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    } else {
      taken = true;
    }
  }
  if (!SortElem(m_elems)) {
    SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    return -1;
  }
  const int before = GetEntCount();
  if (before > 1) {
    auto matches = [&](CRoDimLine* d, int i) {
      const DPoint p = roDimElemFirstPoint(m_elems[i]);
      const DPoint q = dimgeom::Along(p, m_dDimAngle + m_dExtAngle, 100.0);
      const DPoint f = roDimElemFirstPoint(d->GetElem(0));
      int side = 1;
      return IsEqualElem(d->GetElem(0), m_elems[i]) || (roCalPoslnCore(&p, &q, &f, &side) == 0 && side == 0);
    };
    // Spans stored in value order at the head of the list, each matching only its own element, stay as they
    // are; that is the common case, and it spares the search of every span for every element.
    bool inOrder = GetElemCount() - 1 <= GetEntCount();
    POSITION head = GetEntHeadPosition();
    for (int i = 0; inOrder && i + 1 < GetElemCount(); ++i) {
      auto* d = dynamic_cast<CRoDimLine*>(GetEntNext(head));
      inOrder = d != nullptr && matches(d, i) && (i + 2 >= GetElemCount() || !matches(d, i + 1));
    }
    for (POSITION rest = head; inOrder && rest != nullptr;) {
      auto* d = dynamic_cast<CRoDimLine*>(GetEntNext(rest));
      for (int i = 0; inOrder && d != nullptr && i + 1 < GetElemCount(); ++i) inOrder = !matches(d, i);
    }
    std::vector<CRoDimLine*> order;
    for (int i = 0; !inOrder && i + 1 < GetElemCount(); ++i) {
      const DPoint p = roDimElemFirstPoint(m_elems[i]);
      const DPoint q = dimgeom::Along(p, m_dDimAngle + m_dExtAngle, 100.0);
      CRoDimLine* found = nullptr;
      POSITION back = GetEntTailPosition();
      while (back != nullptr && found == nullptr) {
        auto* d = dynamic_cast<CRoDimLine*>(GetEntPrev(back));
        if (d == nullptr) continue;
        int side = 1;
        const DPoint f = roDimElemFirstPoint(d->GetElem(0));
        if (IsEqualElem(d->GetElem(0), m_elems[i]) || (roCalPoslnCore(&p, &q, &f, &side) == 0 && side == 0)) found = d;
      }
      if (found == nullptr)
        SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
      else
        order.push_back(found);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      POSITION at = FindEnt(*it);
      if (at == nullptr) continue;
      m_list.RemoveAt(at);
      AddEntHead(*it, 1);
    }
  }
  // Joints: the visible copy of a shared extension line wins.
  pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* A = dynamic_cast<CRoDimLine*>(GetEntNext(pos));
    if (pos == nullptr) break;
    auto* B = dynamic_cast<CRoDimLine*>(GetEntAt(pos));
    if (A == nullptr || B == nullptr || IsEqualElem(A->GetElem(1), B->GetElem(0))) continue;
    auto* ea = dynamic_cast<CRoDimExtLine*>(A->FindDimEntity(0x4200004));
    auto* eb = dynamic_cast<CRoDimExtLine*>(B->FindDimEntity(0x4100004));
    if (ea == nullptr || eb == nullptr) continue;
    const bool aWins = ea->IsVisible() || !eb->IsVisible();
    CRoDimExtLine* src = aWins ? ea : eb;
    CRoDimExtLine* dst = aWins ? eb : ea;
    const DtElement overwritten = aWins ? B->GetElem(0) : A->GetElem(1);
    CopyExtLine(src, dst);
    const DtElement taken2 = src->GetBaseElem();
    for (DtElement& e : m_elems)
      if (IsEqualElem(e, overwritten)) e = taken2;
    // The overwritten span measures from the copied element from now on.
    (aWins ? B : A)->SetElem(aWins ? 0 : 1, taken2);
  }
  if (GetEntCount() != before) SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  // The settings follow the first span's dimension line and text.
  auto* first = dynamic_cast<CRoDimLine*>(GetEntHead());
  if (first == nullptr) return 0;
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  GetDimInfo(&di);
  bool any = false;
  CRoDimEntity* D = first->FindDimEntity(DIMATTR_DIMLINE);
  if (D != nullptr && (D->GetEtype() & (DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE))) {
    LinAttr la{};
    D->RefDtbRecord()->GetLineAttr(&la);
    di.LineAttr.pen = la.pen;
    di.LineAttr.color = la.color;
    di.LineAttr.style = la.style;
    any = true;
  }
  auto* T = dynamic_cast<CRoDimText*>(first->FindDimEntity(DIMATTR_TEXT));
  if (T != nullptr && T->RefDtbRecord()->IsCharType()) {
    DimTextAttr ta;
    T->GetTextAttr(&ta);
    di.Fpunder = ta.Fpunder;
    di.DigitsZero = ta.DigitsZero;
    ChrInfo info{};
    T->RefDtbRecord()->GetDtChar(nullptr, &info, nullptr);
    di.CharInfo = info;
    di.reserved56 = T->RefDtbRecord()->GetDtbRecordPtr()->charStyle;
    any = true;
  }
  if (any) SetDimInfo(&di);
  return 0;
}
