// The serial angular dimension: elements and their order, the stored block,
// reading and the rebuilding of the chain after reading.
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArcGeom.h"

#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"

IMPLEMENT_DYNCREATE(CRoDimASerial, CRoDimension)

namespace {

constexpr const char* kASerialKind = "ASerial";

bool Near(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// The element a base of an extension line stands for.
DtElement BaseToElem(const DimExtLineAttr& a) {
  if (a.BaseKind == 0) return dimarc::PointElem(DPoint{a.Base[0], a.Base[1]});
  if (a.BaseKind == 1) return dimarc::LineElem(DtLine{{a.Base[0], a.Base[1]}, {a.Base[2], a.Base[3]}});
  DtElement e{};
  e.kind = static_cast<int32_t>(a.BaseKind);
  return e;
}

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimASerial::CRoDimASerial() {
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(kASerialKind);
}

CRoDimASerial::CRoDimASerial(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(kASerialKind);
}

CRoDimASerial::CRoDimASerial(const CRoDimASerial& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimASerial& CRoDimASerial::operator=(const CRoDimASerial& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimASerial::CopyOwn(const CRoDimASerial& other) {
  m_bCircle = other.m_bCircle;
  m_bCW = other.m_bCW;
  m_draw = other.m_draw;
  if (other.m_pVertex == nullptr) {
    delete m_pVertex;
    m_pVertex = nullptr;
  } else {
    if (m_pVertex == nullptr) m_pVertex = new DPoint{};
    *m_pVertex = *other.m_pVertex;
  }
  m_elems = other.m_elems;
}

CRoDimASerial::~CRoDimASerial() { delete m_pVertex; }

CRoDimEntity* CRoDimASerial::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimASerial(*this);
}

void CRoDimASerial::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = DIMATTR_SERIAL;
  m_bModified = 1;
  NameNode(kASerialKind);
  m_bCircle = 0;
  m_bCW = 0;
  delete m_pVertex;
  m_pVertex = nullptr;
  RemoveAllElem();
}

void CRoDimASerial::SetPointCenter(const DPoint& p) {
  if (m_pVertex == nullptr) m_pVertex = new DPoint{};
  *m_pVertex = p;
}

int CRoDimASerial::GetPointCenter(DPoint* pOut) const {
  if (m_pVertex == nullptr) return 0;
  if (pOut != nullptr) *pOut = *m_pVertex;
  return 1;
}

// Elements -----------------------------------------------------------------------

double CRoDimASerial::ElemAngle(const DtElement& e) const {
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    return atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  }
  const DPoint p = roElementBody<DPoint>(e);
  const DPoint v = m_pVertex != nullptr ? *m_pVertex : DPoint{0, 0};
  return atan2d(p.y - v.y, p.x - v.x);
}

namespace {

// Directions already taken, looked up under the tolerance (a whole turn apart counting as equal).
class RaySet {
 public:
  bool Has(double a) const {
    const double t = roCalErrDistGet();
    for (double v : {a, a - 360.0, a + 360.0}) {
      auto it = m_set.lower_bound(v - t);
      if (it != m_set.end() && *it < v + t) return true;
    }
    return false;
  }
  void Add(double a) { m_set.insert(a); }

 private:
  std::multiset<double> m_set;
};

}  // namespace

// Appends the rays whose direction is not taken yet, in order, without sorting.
void CRoDimASerial::AddElemsUnique(const std::vector<DtElement>& elems) {
  if (m_pVertex == nullptr) return;
  RaySet taken;
  for (const DtElement& e : m_elems) taken.Add(ElemAngle(e));
  for (const DtElement& e : elems) {
    if (e.kind != ROELEM_POINT && e.kind != ROELEM_LINE) continue;
    if (e.kind == ROELEM_LINE) {
      const DtLine l = roElementBody<DtLine>(e);
      int side = 1;
      if (roCalPoslnCore(&l.start, &l.end, m_pVertex, &side) != 0 || side != 0) continue;
    }
    const double a = ElemAngle(e);
    if (taken.Has(a)) continue;
    taken.Add(a);
    m_elems.push_back(e);
  }
}

int CRoDimASerial::AddElem(const DPoint& p) { return AddElemAndSort(dimarc::PointElem(p), 0); }
int CRoDimASerial::AddElem(const DtLine& l) { return AddElemAndSort(dimarc::LineElem(l), 0); }
int CRoDimASerial::AddElem(const DtElement& e) { return AddElemAndSort(e, 0); }

int CRoDimASerial::AddElemAndSort(const DtElement& e, int bSort) {
  if (m_pVertex == nullptr || (e.kind != ROELEM_POINT && e.kind != ROELEM_LINE)) return -1;
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    int side = 1;
    if (roCalPoslnCore(&l.start, &l.end, m_pVertex, &side) != 0 || side != 0) return -1;
  }
  const double a = ElemAngle(e);
  const double t = roCalErrDistGet();
  for (const DtElement& x : m_elems) {
    const double d = std::fabs(a - ElemAngle(x));
    if (d < t || std::fabs(360.0 - d) < t) return -1;
  }
  m_elems.push_back(e);
  const int index = static_cast<int>(m_elems.size()) - 1;
  if (!bSort) return index;
  SortElem(m_elems);
  const int n = static_cast<int>(m_elems.size());
  if (IsEqualElem(m_elems[n - 1], e)) return n - 1;
  for (int i = 0; i < n; ++i)
    if (IsEqualElem(m_elems[i], e)) return i;
  return index;
}

DtElement CRoDimASerial::GetElem(int i) const {
  if (i < 0 || i >= GetElemCount()) AfxThrowInvalidArgException();
  return m_elems[static_cast<size_t>(i)];
}

int CRoDimASerial::SetElem(int i, const DtElement& e) {
  if (i < 0 || i >= GetElemCount() || (e.kind != ROELEM_POINT && e.kind != ROELEM_LINE)) return 0;
  m_elems[static_cast<size_t>(i)] = e;
  return 1;
}

void CRoDimASerial::RemoveElem(int i) {
  if (i < 0 || i >= GetElemCount()) AfxThrowInvalidArgException();
  m_elems.erase(m_elems.begin() + i);
}

void CRoDimASerial::RemoveAllElem() { std::vector<DtElement>().swap(m_elems); }

int CRoDimASerial::IsEqualElem(const DtElement& a, const DtElement& b) {
  if (a.kind != b.kind) return 0;
  if (a.kind == ROELEM_POINT) return std::memcmp(a.body.bytes, b.body.bytes, sizeof(DPoint)) == 0 ? 1 : 0;
  if (a.kind == ROELEM_LINE) return std::memcmp(a.body.bytes, b.body.bytes, sizeof(DtLine)) == 0 ? 1 : 0;
  return 0;
}

int CRoDimASerial::SortElem(std::vector<DtElement>& elems) const {
  const int n = static_cast<int>(elems.size());
  if (n < 2) return 0;
  if (n == 2) return 1;
  const DPoint v = m_pVertex != nullptr ? *m_pVertex : DPoint{0, 0};
  std::vector<DPoint> pts(static_cast<size_t>(n));
  std::map<std::pair<double, double>, int> where;
  for (int i = 0; i < n; ++i) {
    const double th = ElemAngle(elems[static_cast<size_t>(i)]);
    pts[static_cast<size_t>(i)] = DPoint{v.x + 100 * cosd(th), v.y + 100 * sind(th)};
    where.emplace(std::make_pair(pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y), i);
  }
  const double th0 = ElemAngle(elems[0]);
  CDPointArray::SortArray(pts.data() + 1, n - 1, &v, th0, m_bCW);
  std::vector<DtElement> out;
  out.reserve(static_cast<size_t>(n));
  for (const DPoint& p : pts) {
    // The sorted points are the computed ones: found exactly, else by the tolerance.
    auto it = where.find(std::make_pair(p.x, p.y));
    if (it != where.end()) {
      out.push_back(elems[static_cast<size_t>(it->second)]);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const DtElement& e = elems[static_cast<size_t>(i)];
      const double th = ElemAngle(e);
      if (Near(p, DPoint{v.x + 100 * cosd(th), v.y + 100 * sind(th)})) {
        out.push_back(e);
        break;
      }
    }
  }
  elems.swap(out);
  return elems.size() > 1 ? 1 : 0;
}

// Children -----------------------------------------------------------------------

int CRoDimASerial::IsAngular(const CRoDimEntity* p) { return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimArc)); }

int CRoDimASerial::IsLiveAngular(const CRoDimEntity* p) {
  return IsAngular(p) && (p->GetDimAttr() & DIMATTR_SUBDIM) && p->IsValid(1 | 2);
}

int CRoDimASerial::GetDimensionCount() {
  int n = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr)
    if (IsLiveAngular(m_list.GetNext(pos))) ++n;
  return n;
}

CRoDimension* CRoDimASerial::FindDimension(int i) {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (IsLiveAngular(p) && i-- == 0) return static_cast<CRoDimension*>(p);
  }
  return nullptr;
}

int CRoDimASerial::FindDimension(const DPoint& p, POSITION& first, POSITION& second) {
  first = second = nullptr;
  int n = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && n < 2) {
    POSITION here = pos;
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsAngular(c) || !c->IsValid(1 | 2)) continue;
    if (!static_cast<CRoDimArc*>(c)->CheckPointPosition(p, nullptr)) continue;
    (n++ == 0 ? first : second) = here;
  }
  return n;
}

CRoDimEntity* CRoDimASerial::FindDimEntity(int i, unsigned long dwMask) {
  CRoDimension* d = FindDimension(i);
  return d != nullptr ? d->FindDimEntity(dwMask) : nullptr;
}

CRoDimEntity* CRoDimASerial::FindExtLine(int i, int nSide) {
  return FindDimEntity(i, nSide ? (DIMATTR_SIDE2 | DIMATTR_EXTLINE) : (DIMATTR_SIDE1 | DIMATTR_EXTLINE));
}

CRoDimEntity* CRoDimASerial::FindExtDimensionLine(int i, int nSide) {
  return FindDimEntity(i, nSide ? (DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE) : (DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE));
}

int CRoDimASerial::CheckPointPosition(const DPoint& p, int* pPos) {
  return CheckPointPosition(dimarc::PointElem(p), pPos);
}

int CRoDimASerial::CheckPointPosition(const DtLine& l, int* pPos) {
  if (m_pVertex != nullptr) {
    int side = 1;
    if (roCalPoslnCore(&l.start, &l.end, m_pVertex, &side) != 0 || side != 0) return 0;
  }
  return CheckPointPosition(dimarc::LineElem(l), pPos);
}

int CRoDimASerial::CheckPointPosition(const DtElement& e, int* pPos) {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsAngular(c) || !c->IsValid(1 | 2)) continue;
    if (static_cast<CRoDimArc*>(c)->CheckPointPosition(e, pPos)) return 1;
  }
  return 0;
}

// Stored block -------------------------------------------------------------------

int CRoDimASerial::GetASerialAttr(DimASerialAttr* pOut) {
  std::memset(pOut, 0, sizeof *pOut);
  const uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  pOut->DimAttr = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  const DimInfo* d = GetDimInfo();
  if (d == nullptr) return 1;
  pOut->Version = DIMASERIAL_VERSION;
  std::memcpy(pOut->Chr, &d->CharInfo, sizeof pOut->Chr + sizeof pOut->ChrAttrBytes);
  pOut->StyleNo = d->reserved56;
  pOut->Fpunder = static_cast<uint16_t>(d->Fpunder);
  std::memcpy(pOut->LinAttrBytes, &d->LineAttr, sizeof pOut->LinAttrBytes);
  pOut->Attr = d->Attr;
  pOut->TextGapL = d->TextGapL;
  pOut->ELExtension = d->ELExtension;
  pOut->ELOffset = d->ELOffset;
  pOut->DLExtension = d->DLExtension;
  pOut->DLOffset = d->DLOffset;
  pOut->Count = static_cast<uint32_t>(GetEntCount());
  pOut->DigitsZero = static_cast<uint16_t>(d->DigitsZero);
  return 1;
}

int CRoDimASerial::SetASerialAttr(const DimASerialAttr& a) {
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  if (!(a.DimAttr & DIMATTR_STANDALONE)) return 1;
  DimInfo d{};
  CRoDimension::GetDimInfo(&d);
  std::memcpy(&d.CharInfo, a.Chr, sizeof a.Chr + sizeof a.ChrAttrBytes);
  d.reserved56 = a.StyleNo;
  d.Fpunder = static_cast<int16_t>(a.Fpunder);
  std::memcpy(&d.LineAttr, a.LinAttrBytes, sizeof a.LinAttrBytes);
  d.Attr = a.Attr;
  d.TextGapL = a.TextGapL;
  d.ELExtension = a.ELExtension;
  d.ELOffset = a.ELOffset;
  d.DLExtension = a.DLExtension;
  d.DLOffset = a.DLOffset;
  d.DigitsZero = static_cast<int16_t>(a.DigitsZero);
  SetDimInfo(&d);
  return 1;
}

int CRoDimASerial::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimASerialProc*>(EnsureProc(RUNTIME_CLASS(CRoDimASerialProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimASerialAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetASerialAttr(a);
}

int CRoDimASerial::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimASerialProc)) == nullptr) return 0;
  m_pRec->ConditionON(m_pParent != nullptr ? DIM_COND_STORED : 0x20400000);
  DimASerialAttr a;
  GetASerialAttr(&a);
  const DWORD size = m_pParent != nullptr ? DIMASERIAL_HEAD : sizeof a;
  const int r = m_pRec->SetExAttr(ProcName(), &a, size);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Record transfer ----------------------------------------------------------------

int CRoDimASerial::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString name;
  name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, kASerialKind);
  const char* node = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (node == nullptr || std::strncmp(node, name.GetString(), static_cast<size_t>(name.GetLength())) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimASerial::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (m_bDeleteNext) return 0;
  return CRoDimension::Write(pCtrl, nDtbNo, nLayNo);
}

// The children are freed with the list, not only unlinked from it.
int CRoDimASerial::Delete(CRoDtbCtrl* pCtrl, int bRemoveChildren) {
  const int r = CRoDimEntity::Delete(pCtrl, bRemoveChildren);
  if (bRemoveChildren) RemoveAllEnt();
  return r;
}

// Rebuilding after reading -------------------------------------------------------

namespace {

// The point where a child's side meets the dimension arc: its extension line's foot, else the arc's tip.
DPoint SidePoint(CRoDimArc* c, int nSide) {
  CRoDimEntity* ext = c->FindExtLine(nSide);
  if (ext != nullptr && ext->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)))
    return static_cast<CRoDimExtLine*>(ext)->GetFootPoint();
  CRoDimEntity* m = c->FindDimensionLine();
  DtArc a{};
  if (m == nullptr || !m->GetArc(&a)) return DPoint{0, 0};
  DPoint s{}, e{};
  CDtArc(a).GetTipPoint(&s, &e);
  return nSide == 0 ? s : e;
}

}  // namespace

int CRoDimASerial::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_bCircle = 0;
  m_bCW = 0;
  RemoveAllElem();
  // The rays of the children read before the one that disagrees are kept.
  std::vector<DtElement> sides;
  auto invalid = [&]() {
    AddElemsUnique(sides);
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  };
  CRoDimArc* first = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if ((c->GetDimAttr() & (DIMATTR_SUBDIM | DIMATTR_SIDE1)) != (DIMATTR_SUBDIM | DIMATTR_SIDE1)) continue;
    if (c->GetDimAttr() & DIMATTR_INVALID) {
      c->SetDimAttr(c->GetDimAttr() & ~DIMATTR_SIDE1);
    } else if (IsAngular(c)) {
      first = static_cast<CRoDimArc*>(c);
      m_draw = first->GetDrawPoint();
      SetPointCenter(first->GetCenter());
      m_bCW = first->IsCW();
      AddElemsUnique({dimarc::PointElem(first->GetThroughPoint(0)), dimarc::PointElem(SidePoint(first, 1))});
    }
    break;
  }
  const CRoDimArc* ref = first;
  int children = 0;
  pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (c->GetDimAttr() & DIMATTR_INVALID) return invalid();
    if (!IsAngular(c)) continue;
    auto* a = static_cast<CRoDimArc*>(c);
    ++children;
    if (ref == nullptr) {
      ref = a;
      m_draw = a->GetDrawPoint();
      SetPointCenter(a->GetCenter());
      m_bCW = a->IsCW();
    }
    const double r0 = std::hypot(m_draw.x - m_pVertex->x, m_draw.y - m_pVertex->y);
    const DPoint v = a->GetCenter(), d = a->GetDrawPoint();
    if (!Near(v, *m_pVertex) || std::fabs(std::hypot(d.x - v.x, d.y - v.y) - r0) >= roCalErrDistGet()) return invalid();
    if (a == first) continue;
    sides.push_back(dimarc::PointElem(SidePoint(a, 0)));
    sides.push_back(dimarc::PointElem(SidePoint(a, 1)));
  }
  AddElemsUnique(sides);
  SortElem(m_elems);
  if (children < 2) {
    RemoveAllElem();
    pos = m_list.GetHeadPosition();
    while (pos != nullptr) {
      CRoDimEntity* c = m_list.GetNext(pos);
      if (!IsAngular(c)) continue;
      auto* a = static_cast<CRoDimArc*>(c);
      if (!(a->GetDimAttr() & DIMATTR_SIDE1)) {
        a->SetDimAttr(a->GetDimAttr() | DIMATTR_SIDE1);
        a->SetModifiedFlag(1, 0);
      }
      AddElemsUnique({a->GetElem(0), a->GetElem(1)});
    }
    SortElem(m_elems);
  } else {
    if (GetElemCount() == children) m_bCircle = 1;
    std::vector<CRoDimArc*> order;
    RebuildOrder(order);
    ReconcileSharedRays();
  }
  TakeSettingsFromChild();
  return 0;
}

void CRoDimASerial::RebuildOrder(std::vector<CRoDimArc*>& order) {
  // The first-side point of every angular child, in list order.
  struct Entry {
    POSITION pos;
    CRoDimArc* child;
    DPoint first;
    bool taken;
  };
  std::vector<Entry> entries;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* c = m_list.GetNext(pos);
    if (IsAngular(c)) {
      auto* a = static_cast<CRoDimArc*>(c);
      entries.push_back({here, a, SidePoint(a, 0), false});
    }
  }
  // Candidates by x; of several that match, the one nearest the tail of the list is taken.
  std::multimap<double, size_t> byX;
  for (size_t i = 0; i < entries.size(); ++i) byX.emplace(entries[i].first.x, i);
  const double t = roCalErrDistGet();
  const int last = m_bCircle ? GetElemCount() - 1 : GetElemCount() - 2;
  for (int k = 0; k <= last; ++k) {
    const DPoint ek = roElementBody<DPoint>(m_elems[static_cast<size_t>(k)]);
    auto best = byX.end();
    for (auto it = byX.lower_bound(ek.x - t); it != byX.end() && it->first < ek.x + t; ++it) {
      const Entry& e = entries[it->second];
      if (e.taken || std::fabs(e.first.y - ek.y) >= t || std::fabs(e.first.x - ek.x) >= t) continue;
      if (best == byX.end() || it->second > best->second) best = it;
    }
    if (best == byX.end()) continue;
    Entry& e = entries[best->second];
    e.taken = true;
    order.push_back(e.child);
    m_list.RemoveAt(e.pos);
    byX.erase(best);
  }
  for (const Entry& e : entries)
    if (!e.taken) {
      m_dwDimAttr |= DIMATTR_INVALID;
      m_bModified = 1;
      break;
    }
  if (!order.empty() && !(order[0]->GetDimAttr() & DIMATTR_SIDE1)) {
    order[0]->SetDimAttr(order[0]->GetDimAttr() | DIMATTR_SIDE1);
    order[0]->SetModifiedFlag(1, 0);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) AddEntHead(*it, 0);
  // The children's own legs; each inner ray is held by two neighbours and kept once.
  RemoveAllElem();
  std::vector<DtElement> legs;
  legs.reserve(order.size() * 2);
  for (CRoDimArc* a : order) {
    legs.push_back(a->GetElem(0));
    legs.push_back(a->GetElem(1));
  }
  AddElemsUnique(legs);
  SortElem(m_elems);
}

void CRoDimASerial::ReconcileSharedRays() {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* pa = m_list.GetNext(pos);
    if (pos == nullptr) break;
    CRoDimEntity* pb = m_list.GetAt(pos);
    if (!IsAngular(pa) || !IsAngular(pb)) continue;
    auto* A = static_cast<CRoDimArc*>(pa);
    auto* B = static_cast<CRoDimArc*>(pb);
    if (IsEqualElem(A->GetElem(1), B->GetElem(0))) continue;
    CRoDimEntity* ea = A->GetEntHead(0x4200004, 0);
    CRoDimEntity* eb = B->GetEntHead(0x4100004, 0);
    if (ea == nullptr || eb == nullptr || !ea->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)) ||
        !eb->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)))
      continue;
    const bool overwriteA = !ea->IsVisible() && eb->IsVisible();
    auto* dst = static_cast<CRoDimExtLine*>(overwriteA ? ea : eb);
    auto* src = static_cast<CRoDimExtLine*>(overwriteA ? eb : ea);
    DimExtLineAttr oldAttr{}, srcAttr{};
    dst->GetExtLineAttr(&oldAttr);
    src->GetExtLineAttr(&srcAttr);
    DtLine l{};
    src->GetLine(&l);
    dst->SetLine(&l, 0);
    DimExtLineAttr merged = srcAttr;
    merged.DimAttr = oldAttr.DimAttr;
    dst->SetExtLineAttr(merged);
    const DtElement oldElem = BaseToElem(oldAttr), newElem = BaseToElem(srcAttr);
    // The overwritten child's own leg follows its extension line.
    if (overwriteA)
      A->SetElem(1, newElem);
    else
      B->SetElem(0, newElem);
    for (DtElement& e : m_elems)
      if (IsEqualElem(e, oldElem)) {
        e = newElem;
        break;
      }
  }
}

void CRoDimASerial::TakeSettingsFromChild() {
  DimInfo d{};
  CRoDimension::GetDimInfo(&d);
  CRoDimEntity* c = GetEntHead();
  if (!IsAngular(c)) return;
  auto* a = static_cast<CRoDimArc*>(c);
  bool found = false;
  CRoDimEntity* m = a->FindDimensionLine();
  if (m != nullptr) {
    LinAttr la{};
    if (m->RefDtbRecord()->GetLineAttr(&la)) {
      d.LineAttr.pen = la.pen;
      d.LineAttr.color = la.color;
      d.LineAttr.style = la.style;
      found = true;
    }
  }
  CRoDimEntity* t = a->FindDimText();
  if (t != nullptr && t->RefDtbRecord()->IsCharType()) {
    if (t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
      DimTextAttr ta{};
      static_cast<CRoDimText*>(t)->GetTextAttr(&ta);
      d.Fpunder = ta.Fpunder;
      d.DigitsZero = ta.DigitsZero;
    }
    DPoint base{};
    int style = 0;
    ChrInfo ci{};
    t->RefDtbRecord()->GetDtChar(&base, &ci, &style);
    d.CharInfo = ci;
    d.reserved56 = static_cast<uint16_t>(style);
    found = true;
  }
  if (found) SetDimInfo(&d);
}
