// The serial arc-length dimension: data, value points, span lookups, stored
// block, reading and the rebuild of its state from the spans after reading.
#include "dimension/RoDimALSerial.h"

#include <cmath>
#include <cstring>
#include <new>
#include <set>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "geometry/DtArc.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtPoint.h"

IMPLEMENT_DYNCREATE(CRoDimALSerial, CRoDimension)

namespace {

constexpr const char* SerkALSerialKind = "ALSerial";

bool SerNear(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimALSerial::CRoDimALSerial() {
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(SerkALSerialKind);
}

CRoDimALSerial::CRoDimALSerial(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(SerkALSerialKind);
}

CRoDimALSerial::CRoDimALSerial(const CRoDimALSerial& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimALSerial& CRoDimALSerial::operator=(const CRoDimALSerial& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

namespace {

void SerCopyArc(DtArc** ppDst, const DtArc* pSrc) {
  if (pSrc == nullptr) {
    delete *ppDst;
    *ppDst = nullptr;
    return;
  }
  if (*ppDst == nullptr) *ppDst = new DtArc{};
  **ppDst = *pSrc;
}

}  // namespace

void CRoDimALSerial::CopyOwn(const CRoDimALSerial& other) {
  m_bClosed = other.m_bClosed;
  m_bCW = other.m_bCW;
  SerCopyArc(&m_pDimArc, other.m_pDimArc);
  SerCopyArc(&m_pOrg, other.m_pOrg);
  m_draw = other.m_draw;
  m_elems = other.m_elems;
  m_nType = other.m_nType;
}

CRoDimALSerial::~CRoDimALSerial() { FreeArcs(); }

void CRoDimALSerial::FreeArcs() {
  delete m_pOrg;
  m_pOrg = nullptr;
  delete m_pDimArc;
  m_pDimArc = nullptr;
}

CRoDimEntity* CRoDimALSerial::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimALSerial(*this);
}

void CRoDimALSerial::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(SerkALSerialKind);
  FreeArcs();
  RemoveAllElem();
  m_bClosed = 0;
  m_bCW = 0;
  m_nType = 1;
}

void CRoDimALSerial::SetOrgArc(const DtArc& arc) {
  DtArc a = arc;
  if (a.flags & 2) {
    a.start = 0.0;
    a.end = 360.0;
    a.flags = static_cast<uint16_t>(a.flags & ~2);
  }
  SerCopyArc(&m_pOrg, &a);
  AddElem(arc);
}

void CRoDimALSerial::SetDimArc(const DtArc& arc) {
  SerCopyArc(&m_pDimArc, &arc);
  m_bCW = arc.flags & 1;
}

// Value points -------------------------------------------------------------------

double CRoDimALSerial::ElemAngle(const DtElement& e) const {
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    return atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  }
  const DPoint p = roElementBody<DPoint>(e);
  const DPoint c = m_pOrg != nullptr ? m_pOrg->center : DPoint{0, 0};
  return atan2d(p.y - c.y, p.x - c.x);
}

bool CRoDimALSerial::IsWholeCircle() const {
  if (m_pOrg == nullptr) return false;
  const double t = roCalErrDistGet();
  const double a = m_pOrg->radius < t ? 1e-6 : asind(1e-6 / m_pOrg->radius);
  return (m_pOrg->flags & 2) || CDtArc(*m_pOrg).GetOpenAngle() > 360.0 - a;
}

int CRoDimALSerial::AddElem(const DPoint& p) { return AddElemAndSort(dimarc::PointElem(p), 0); }

int CRoDimALSerial::AddElem(const DtLine& l) { return AddElemAndSort(dimarc::LineElem(l), 0); }

int CRoDimALSerial::AddElem(const DtArc& a) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_ARC, a);
  return AddElem(e);
}

int CRoDimALSerial::AddElem(const DtElement& e) {
  if (e.kind != ROELEM_ARC) return AddElemAndSort(e, 0);
  if (m_pOrg == nullptr) return -1;
  const DtArc a = roElementBody<DtArc>(e);
  if (!SerNear(a.center, m_pOrg->center)) return -1;
  DPoint s{}, t{};
  if (a.flags & 2) {
    s = t = CDtArc(a).GetPoint(a.start);
  } else {
    CDtArc(a).GetTipPoint(&s, &t);
  }
  const int i = AddElemAndSort(dimarc::PointElem(s), 0);
  const int j = AddElemAndSort(dimarc::PointElem(t), 0);
  return i > j ? i : j;
}

int CRoDimALSerial::AddElemAndSort(const DtElement& e, int bSort) {
  if (m_pOrg == nullptr) return -1;
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    // A line without length has no direction and is never taken for one.
    if (SerNear(l.start, l.end) || dimarc::SideOf(l.start, l.end, m_pOrg->center) != 0) return -1;
  } else if (e.kind != ROELEM_POINT) {
    return -1;
  }
  const int old = static_cast<int>(m_elems.size());
  if (IsWholeCircle()) {
    m_elems.push_back(e);
    return old;
  }
  const double a = ElemAngle(e);
  const double t = roCalErrDistGet();
  for (const DtElement& x : m_elems) {
    const double d = a - ElemAngle(x);
    if (std::fabs(d) < t || std::fabs(360.0 - std::fabs(d)) < t) return -1;
  }
  m_elems.push_back(e);
  if (!bSort) return old;
  SortElem(m_elems);
  const int n = static_cast<int>(m_elems.size());
  if (n > 0 && IsEqualElem(m_elems[static_cast<size_t>(n - 1)], e)) return n - 1;
  for (int i = 0; i < n; ++i)
    if (IsEqualElem(m_elems[static_cast<size_t>(i)], e)) return i;
  return old;
}

DtElement CRoDimALSerial::GetElem(int i) const {
  if (i < 0 || i >= GetElemCount()) AfxThrowInvalidArgException();
  return m_elems[static_cast<size_t>(i)];
}

int CRoDimALSerial::SetElem(int i, const DtElement& e) {
  if (i < 0 || i >= GetElemCount() || (e.kind != ROELEM_POINT && e.kind != ROELEM_LINE)) return 0;
  m_elems[static_cast<size_t>(i)] = e;
  return 1;
}

void CRoDimALSerial::RemoveElem(int i) {
  if (i < 0 || i >= GetElemCount()) AfxThrowInvalidArgException();
  m_elems.erase(m_elems.begin() + i);
}

void CRoDimALSerial::RemoveAllElem() { std::vector<DtElement>().swap(m_elems); }

int CRoDimALSerial::SortElem(std::vector<DtElement>& elems) const {
  const int n = static_cast<int>(elems.size());
  if (n < 2) return 0;
  if (n == 2) return 1;
  if (m_pOrg == nullptr) return 0;
  const DPoint c = m_pOrg->center;
  auto q = [&](const DtElement& e) {
    const double th = ElemAngle(e);
    return DPoint{c.x + 100 * cosd(th), c.y + 100 * sind(th)};
  };
  std::vector<DPoint> pts;
  pts.reserve(static_cast<size_t>(n));
  for (const DtElement& e : elems) pts.push_back(q(e));
  CDPointArray::SortArray(pts.data() + 1, n - 1, &c, ElemAngle(elems[0]), m_bCW);
  std::vector<DPoint> kept;
  for (const DPoint& p : pts) {
    bool seen = false;
    for (const DPoint& k : kept) seen = seen || SerNear(k, p);
    if (!seen) kept.push_back(p);
  }
  std::vector<DtElement> out;
  out.reserve(kept.size());
  for (const DPoint& p : kept) {
    for (const DtElement& e : elems) {
      if (SerNear(q(e), p)) {
        out.push_back(e);
        break;
      }
    }
  }
  elems.swap(out);
  return elems.size() > 1 ? 1 : 0;
}

// Spans --------------------------------------------------------------------------

bool CRoDimALSerial::IsSpan(const CRoDimEntity* p) { return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimArcLen)); }

bool CRoDimALSerial::IsLiveSpan(const CRoDimEntity* p) {
  return IsSpan(p) && (p->GetDimAttr() & DIMATTR_SUBDIM) && p->IsValid(1 | 2);
}

int CRoDimALSerial::GetDimensionCount() {
  int n = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr)
    if (IsLiveSpan(m_list.GetNext(pos))) ++n;
  return n;
}

CRoDimension* CRoDimALSerial::FindDimension(int i) {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (IsLiveSpan(p) && i-- == 0) return static_cast<CRoDimension*>(p);
  }
  return nullptr;
}

CRoDimEntity* CRoDimALSerial::FindDimEntity(int i, unsigned long dwMask) {
  CRoDimension* d = FindDimension(i);
  return d != nullptr ? d->FindDimEntity(dwMask) : nullptr;
}

CRoDimEntity* CRoDimALSerial::FindExtLine(int i, int bSecond) {
  return FindDimEntity(i, bSecond ? (DIMATTR_SIDE2 | DIMATTR_EXTLINE) : (DIMATTR_SIDE1 | DIMATTR_EXTLINE));
}

int CRoDimALSerial::CheckPointPosition(const DtElement& e, int* pWhere) {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (IsLiveSpan(c) && static_cast<CRoDimArcLen*>(c)->CheckPointPosition(e, pWhere)) return 1;
  }
  return 0;
}

int CRoDimALSerial::CheckPointPosition(const DPoint& p, int* pWhere) {
  return CheckPointPosition(dimarc::PointElem(p), pWhere);
}

int CRoDimALSerial::CheckPointPosition(const DtLine& l, int* pWhere) {
  if (m_pDimArc != nullptr && dimarc::SideOf(l.start, l.end, m_pDimArc->center) != 0) return 0;
  return CheckPointPosition(dimarc::LineElem(l), pWhere);
}

int CRoDimALSerial::FindDimension(const DPoint& p, POSITION& first, POSITION& second) {
  first = second = nullptr;
  int n = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && n < 2) {
    POSITION here = pos;
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsLiveSpan(c) || !static_cast<CRoDimArcLen*>(c)->CheckPointPosition(p, nullptr)) continue;
    (n++ == 0 ? first : second) = here;
  }
  return n;
}

int CRoDimALSerial::SetFirst(POSITION pos) {
  if (pos == nullptr) AfxThrowInvalidArgException();
  POSITION walk = m_list.GetHeadPosition();
  while (walk != nullptr) {
    POSITION here = walk;
    CRoDimEntity* p = m_list.GetNext(walk);
    if (here == pos || !IsSpan(p)) continue;
    if ((p->GetDimAttr() & (DIMATTR_SUBDIM | DIMATTR_SIDE1)) != (DIMATTR_SUBDIM | DIMATTR_SIDE1)) continue;
    p->SetDimAttr(p->GetDimAttr() & ~DIMATTR_SIDE1);
    p->SetModifiedFlag(1, 0);
  }
  CRoDimEntity* c = m_list.GetAt(pos);
  if (!IsSpan(c) || !c->IsValid(1 | 2)) return 0;
  if (c->GetDimAttr() & DIMATTR_SIDE1) return 1;
  c->SetDimAttr(c->GetDimAttr() | DIMATTR_SIDE1);
  c->SetModifiedFlag(1, 0);
  while (m_list.GetHeadPosition() != pos) m_list.AddTail(m_list.RemoveHead());
  return 1;
}

// Stored block -------------------------------------------------------------------

namespace {

void SerSerialAttrFromDim(CRoDimension& d, DimASerialAttr* pOut) {
  std::memset(pOut, 0, sizeof *pOut);
  const uint32_t w = static_cast<uint32_t>(d.GetDimAttr());
  pOut->DimAttr =
      d.GetParent() != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  const DimInfo* i = d.GetDimInfo();
  if (i == nullptr) return;
  pOut->Version = DIMASERIAL_VERSION;
  std::memcpy(pOut->Chr, &i->CharInfo, sizeof pOut->Chr + sizeof pOut->ChrAttrBytes);
  pOut->StyleNo = i->reserved56;
  pOut->Fpunder = static_cast<uint16_t>(i->Fpunder);
  std::memcpy(pOut->LinAttrBytes, &i->LineAttr, sizeof pOut->LinAttrBytes);
  pOut->Attr = i->Attr;
  pOut->TextGapL = i->TextGapL;
  pOut->ELExtension = i->ELExtension;
  pOut->ELOffset = i->ELOffset;
  pOut->DLExtension = i->DLExtension;
  pOut->DLOffset = i->DLOffset;
  pOut->Count = static_cast<uint32_t>(d.GetEntCount());
  pOut->DigitsZero = static_cast<uint16_t>(i->DigitsZero);
}

void SerSerialAttrToDim(CRoDimension& d, const DimASerialAttr& a) {
  d.SetDimAttr(a.DimAttr);
  if (!(a.DimAttr & DIMATTR_STANDALONE)) return;
  DimInfo i{};
  d.CRoDimension::GetDimInfo(&i);
  std::memcpy(&i.CharInfo, a.Chr, sizeof a.Chr + sizeof a.ChrAttrBytes);
  i.reserved56 = a.StyleNo;
  i.Fpunder = static_cast<int16_t>(a.Fpunder);
  std::memcpy(&i.LineAttr, a.LinAttrBytes, sizeof a.LinAttrBytes);
  i.Attr = a.Attr;
  i.TextGapL = a.TextGapL;
  i.ELExtension = a.ELExtension;
  i.ELOffset = a.ELOffset;
  i.DLExtension = a.DLExtension;
  i.DLOffset = a.DLOffset;
  i.DigitsZero = static_cast<int16_t>(a.DigitsZero);
  d.SetDimInfo(&i);
}

}  // namespace

int CRoDimALSerial::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimALSerialProc*>(EnsureProc(RUNTIME_CLASS(CRoDimALSerialProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimASerialAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  SerSerialAttrToDim(*this, a);
  return 1;
}

int CRoDimALSerial::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimALSerialProc)) == nullptr) return 0;
  m_pRec->ConditionON(m_pParent != nullptr ? 0x23500000 : 0x20400000);
  DimASerialAttr a;
  SerSerialAttrFromDim(*this, &a);
  const DWORD size = m_pParent != nullptr ? DIMASERIAL_HEAD : sizeof a;
  const int r = m_pRec->SetExAttr(ProcName(), &a, size);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Record transfer ----------------------------------------------------------------

int CRoDimALSerial::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString name;
  name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, SerkALSerialKind);
  const char* node = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (node == nullptr || std::strncmp(node, name.GetString(), static_cast<size_t>(name.GetLength())) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimALSerial::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (m_bDeleteNext) return 0;
  return CRoDimension::Write(pCtrl, nDtbNo, nLayNo);
}

int CRoDimALSerial::Delete(CRoDtbCtrl* pCtrl, int bRemoveChildren) {
  const int r = CRoDimEntity::Delete(pCtrl, bRemoveChildren);
  if (bRemoveChildren) RemoveAllEnt();
  return r;
}

// Rebuilding after reading -------------------------------------------------------

void CRoDimALSerial::TakeFromSpan(CRoDimArcLen* span, bool withMode) {
  m_draw = span->GetDrawPoint();
  if (span->GetDimArc() != nullptr) SerCopyArc(&m_pDimArc, span->GetDimArc());
  const DtArc org = span->GetOrgArc().GetDt();
  SerCopyArc(&m_pOrg, &org);
  m_bCW = span->IsCW();
  if (withMode) m_nType = span->GetType();
}

int CRoDimALSerial::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_bClosed = 0;
  m_bCW = 0;
  RemoveAllElem();
  if (m_dwDimAttr & DIMATTR_INVALID) return 0;
  auto invalid = [this]() {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  };
  CRoDimArcLen* first = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && first == nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (IsSpan(p) && (p->GetDimAttr() & (DIMATTR_SUBDIM | DIMATTR_SIDE1)) == (DIMATTR_SUBDIM | DIMATTR_SIDE1))
      first = static_cast<CRoDimArcLen*>(p);
  }
  if (first != nullptr) {
    TakeFromSpan(first, true);
    DPoint s{}, e{};
    first->GetOrgArc().GetTipPoint(&s, &e);
    AddElem(s);
    AddElem(e);
  }
  CRoDimArcLen* ref = nullptr;
  pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) continue;
    if (p->GetDimAttr() & DIMATTR_INVALID) return invalid();
    if (!IsSpan(p)) continue;
    auto* span = static_cast<CRoDimArcLen*>(p);
    if (ref == nullptr) {
      ref = span;
      TakeFromSpan(span, false);
    } else {
      const DtArc* a = span->GetDimArc();
      if (a == nullptr || m_pDimArc == nullptr || !SerNear(a->center, m_pDimArc->center)) return invalid();
      const DPoint c = m_pDimArc->center;
      const double d1 = std::hypot(span->GetDrawPoint().x - c.x, span->GetDrawPoint().y - c.y);
      const double d0 = std::hypot(m_draw.x - c.x, m_draw.y - c.y);
      if (!(std::fabs(d1 - d0) < roCalErrDistGet())) return invalid();
    }
    if (span != first) {
      DPoint s{}, e{};
      span->GetOrgArc().GetTipPoint(&s, &e);
      AddElem(e);
    }
  }
  SortElem(m_elems);
  if (m_list.GetCount() > 1 && !OrderSpans()) return -1;
  RepairJoints();
  RefreshSettings();
  return 0;
}

// Puts the spans in the order of the value points; 0 when some value point other than the last starts none.
int CRoDimALSerial::OrderSpans() {
  if (m_pOrg == nullptr || m_elems.empty()) return 0;
  const int before = static_cast<int>(m_list.GetCount());
  const DPoint c = m_pOrg->center;
  int added = 0;
  std::set<const CRoDimEntity*> placed;
  const int n = static_cast<int>(m_elems.size());
  for (int i = n - 1; i >= 0; --i) {
    const DtElement& v = m_elems[static_cast<size_t>(i)];
    const DPoint vp = v.kind == ROELEM_LINE ? roElementBody<DtLine>(v).end : roElementBody<DPoint>(v);
    CRoDimArcLen* found = nullptr;
    DPoint lastStart{0, 0};
    POSITION pos = m_list.GetTailPosition();
    for (int k = 0; pos != nullptr && k < before; ++k) {
      CRoDimEntity* p = m_list.GetPrev(pos);
      // A span is placed once, so that it is listed once and freed once.
      if (!IsSpan(p) || placed.count(p) != 0) continue;
      const DtArc org = static_cast<CRoDimArcLen*>(p)->GetOrgArc().GetDt();
      DPoint s = lastStart;
      if (!(org.flags & 2)) {
        DPoint e{};
        CDtArc(org).GetTipPoint(&s, &e);
      }
      lastStart = s;
      // On the ray from the centre through the value point, not on its far side.
      const bool onRay = dimarc::SideOf(c, vp, s) == 0 && (s.x - c.x) * (vp.x - c.x) + (s.y - c.y) * (vp.y - c.y) > 0;
      if (SerNear(s, vp) || onRay) {
        found = static_cast<CRoDimArcLen*>(p);
        break;
      }
    }
    if (found == nullptr) {
      if (i == n - 1) continue;
      for (int k = 0; k < added; ++k) m_list.RemoveHead();
      return 0;
    }
    AddEntHead(found, 1);
    placed.insert(found);
    ++added;
    if (i == n - 1) m_bClosed = 1;
  }
  for (int k = 0; k < before; ++k) {
    CRoDimEntity* gone = m_list.RemoveTail();
    bool listed = false;
    POSITION pos = m_list.GetHeadPosition();
    while (pos != nullptr && !listed) listed = m_list.GetNext(pos) == gone;
    // A part that no value point placed is no longer listed: it is freed here.
    if (!listed) delete gone;
  }
  return 1;
}

// Where two spans meet, their extension lines are one line: the shown one is copied onto the other.
void CRoDimALSerial::RepairJoints() {
  constexpr unsigned long kSecond = DIMATTR_CONSTRUCTED | DIMATTR_SIDE2 | DIMATTR_EXTLINE;
  constexpr unsigned long kFirst = DIMATTR_CONSTRUCTED | DIMATTR_SIDE1 | DIMATTR_EXTLINE;
  auto lineWith = [](CRoDimEntity* span, unsigned long mask) -> CRoDimExtLine* {
    if (!IsSpan(span)) return nullptr;
    auto* d = static_cast<CRoDimension*>(span);
    POSITION pos = d->GetEntHeadPosition();
    while (pos != nullptr) {
      CRoDimEntity* p = d->GetEntNext(pos);
      if ((p->GetDimAttr() & mask) == mask && p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)))
        return static_cast<CRoDimExtLine*>(p);
    }
    return nullptr;
  };
  auto copyOnto = [](CRoDimExtLine* to, CRoDimExtLine* from) {
    to->SetModifiedFlag(1, 0);
    DtLine l{};
    if (from->RefDtbRecord()->IsLineType()) from->GetLine(&l);
    to->SetLine(&l, 0);
    DimExtLineAttr own, other;
    to->GetExtLineAttr(&own);
    from->GetExtLineAttr(&other);
    other.DimAttr = own.DimAttr;
    other.Reserved = own.Reserved;
    to->SetExtLineAttr(other);
  };
  POSITION pos = m_list.GetHeadPosition();
  CRoDimEntity* prev = pos != nullptr ? m_list.GetNext(pos) : nullptr;
  while (pos != nullptr) {
    CRoDimEntity* next = m_list.GetNext(pos);
    CRoDimExtLine* a = lineWith(prev, kSecond);
    CRoDimExtLine* b = lineWith(next, kFirst);
    prev = next;
    if (a == nullptr || b == nullptr) continue;
    const DPoint pa = a->GetBasePoint(), pb = b->GetBasePoint();
    if (SerNear(pa, pb)) continue;
    if (!a->IsVisible() && b->IsVisible())
      copyOnto(a, b);
    else
      copyOnto(b, a);
  }
}

void CRoDimALSerial::RefreshSettings() {
  CRoDimEntity* head = GetEntHead();
  if (!IsSpan(head)) return;
  auto* span = static_cast<CRoDimension*>(head);
  DimInfo info{};
  CRoDimension::GetDimInfo(&info);
  bool found = false;
  if (CRoDimEntity* line = span->FindDimEntity(DIMATTR_DIMLINE)) {
    line->RefDtbRecord()->GetLineAttr(&info.LineAttr);
    found = true;
  }
  POSITION pos = span->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = span->GetEntNext(pos);
    if (!(p->GetDimAttr() & DIMATTR_TEXT)) continue;
    if (p->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
      DimTextAttr ta;
      if (static_cast<CRoDimText*>(p)->GetTextAttr(&ta)) {
        info.Fpunder = static_cast<int16_t>(ta.Fpunder);
        info.DigitsZero = static_cast<int16_t>(ta.DigitsZero);
      }
    }
    if (p->RefDtbRecord()->IsCharType()) {
      DPoint base{};
      int style = 0;
      p->RefDtbRecord()->GetDtChar(&base, &info.CharInfo, &style);
      info.reserved56 = static_cast<uint16_t>(style);
    }
    found = true;
    break;
  }
  if (found) SetDimInfo(&info);
}
