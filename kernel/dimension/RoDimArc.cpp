// The angular dimension: data, stored block, reading and transforms.
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimExtLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

IMPLEMENT_DYNCREATE(CRoDimArc, CRoDimension)

unsigned long CRoDimArc::m_dwStaticFlags = 0;

namespace {

constexpr const char* kArcKind = "Arc";

// Puts a leg into a block's four doubles (packed, so copied bytewise) and returns its kind.
uint32_t PutElem(const DtElement& e, double* out) {
  double v[4] = {0, 0, 0, 0};
  uint32_t kind = 0;
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    v[0] = l.start.x;
    v[1] = l.start.y;
    v[2] = l.end.x;
    v[3] = l.end.y;
    kind = 1;
  } else {
    const DPoint p = roElementBody<DPoint>(e);
    v[0] = p.x;
    v[1] = p.y;
  }
  std::memcpy(out, v, sizeof v);
  return kind;
}

DtElement TakeElem(uint32_t kind, const double* in) {
  double v[4];
  std::memcpy(v, in, sizeof v);
  if (kind != 0) return dimarc::LineElem(DtLine{{v[0], v[1]}, {v[2], v[3]}});
  return dimarc::PointElem(DPoint{v[0], v[1]});
}

template <class F>
void EachElemPoint(DtElement* e, F&& f) {
  if (e->kind == ROELEM_LINE) {
    DtLine l = roElementBody<DtLine>(*e);
    f(&l.start);
    f(&l.end);
    roSetElementBody(e, ROELEM_LINE, l);
  } else {
    DPoint p = roElementBody<DPoint>(*e);
    f(&p);
    roSetElementBody(e, ROELEM_POINT, p);
  }
}

bool SameElem(const DtElement& a, const DtElement& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == ROELEM_LINE) return CDtLine(roElementBody<DtLine>(a)) == CDtLine(roElementBody<DtLine>(b));
  return CDtPoint(roElementBody<DPoint>(a)) == CDtPoint(roElementBody<DPoint>(b));
}

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimArc::CRoDimArc() {
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(kArcKind);
}

CRoDimArc::CRoDimArc(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(kArcKind);
}

CRoDimArc::CRoDimArc(const CRoDimArc& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimArc& CRoDimArc::operator=(const CRoDimArc& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimArc::CopyOwn(const CRoDimArc& other) {
  m_draw = other.m_draw;
  m_vertex = other.m_vertex;
  m_bCW = other.m_bCW;
  m_elem1 = other.m_elem1;
  m_elem2 = other.m_elem2;
  m_dwRef = other.m_dwRef;
  if (other.m_pCircle == nullptr) {
    FreeCircle();
  } else {
    if (m_pCircle == nullptr) m_pCircle = new double(0.0);
    *m_pCircle = *other.m_pCircle;
  }
}

CRoDimArc::~CRoDimArc() { FreeCircle(); }

void CRoDimArc::FreeCircle() {
  delete m_pCircle;
  m_pCircle = nullptr;
}

CRoDimEntity* CRoDimArc::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimArc(*this);
}

void CRoDimArc::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(kArcKind);
  m_elem1 = DtElement{};
  m_elem2 = DtElement{};
  FreeCircle();
  m_bCW = 0;
  m_dwRef = 0;
}

// Accessors ----------------------------------------------------------------------

CDtPoint CRoDimArc::GetCenter() const { return CDtPoint(m_vertex); }

CDtPoint CRoDimArc::GetDrawPoint() const { return CDtPoint(m_draw); }

void CRoDimArc::SetCircle(const DPoint& center, double dRadius, int bCW) {
  m_vertex = center;
  if (m_pCircle == nullptr) m_pCircle = new double(0.0);
  *m_pCircle = 0.0;
  if (std::fabs(dRadius) >= roCalErrDistGet() && dRadius >= 0.0) {
    *m_pCircle = dRadius;
    m_bCW = bCW;
  }
}

double CRoDimArc::GetInteriorAngle(const DtArc& arc) {
  double s = arc.start, e = arc.end;
  if ((arc.flags & 1) == 0) {
    roCalArcAngle360(&s, &e);
  } else if (roCalArcAngleCCW(&arc, &s, &e) == 0) {
    s = 0.0;
    e = 360.0;
  }
  return e - s;
}

void CRoDimArc::DisableNarrowProc(int bDisable) {
  if (bDisable)
    m_dwStaticFlags |= 1;
  else
    m_dwStaticFlags &= ~1UL;
}

int CRoDimArc::IsDisableNarrowProc() { return static_cast<int>(m_dwStaticFlags & 1); }

double CRoDimArc::ElemAngle(const DtElement& e) const {
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    return atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  }
  const DPoint p = roElementBody<DPoint>(e);
  return atan2d(p.y - m_vertex.y, p.x - m_vertex.x);
}

CRoDimEntity* CRoDimArc::FirstWith(unsigned long dwMask) const {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & dwMask) == dwMask) return p;
  }
  return nullptr;
}

CRoDimEntity* CRoDimArc::FirstLiveWith(unsigned long dwMask) const {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & dwMask) == dwMask && p->IsValid(1 | 2)) return p;
  }
  return nullptr;
}

DPoint CRoDimArc::GetBasePoint(int nSide) const {
  if (nSide != 0 && nSide != 1) return DPoint{0, 0};
  auto* self = const_cast<CRoDimArc*>(this);
  CRoDimEntity* p = self->FindExtLine(nSide);
  if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine))) return static_cast<CRoDimExtLine*>(p)->GetBasePoint();
  const DtElement& e = GetElem(nSide);
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    return DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
  }
  return roElementBody<DPoint>(e);
}

DtElement CRoDimArc::GetBaseElem(int nSide) const {
  if (nSide != 0 && nSide != 1) return DtElement{};
  auto* self = const_cast<CRoDimArc*>(this);
  CRoDimEntity* p = self->FindExtLine(nSide);
  if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine))) return static_cast<CRoDimExtLine*>(p)->GetBaseElem();
  return GetElem(nSide);
}

DPoint CRoDimArc::GetThroughPoint(int nSide) const {
  if (nSide != 0 && nSide != 1) return DPoint{0, 0};
  auto* self = const_cast<CRoDimArc*>(this);
  CRoDimEntity* p = self->FindExtLine(nSide);
  if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine))) return static_cast<CRoDimExtLine*>(p)->GetFootPoint();
  CRoDimEntity* m = self->FindDimensionLine();
  DtArc a{};
  if (m == nullptr || !m->RefDtbRecord()->IsArcType() || !m->GetArc(&a)) return DPoint{0, 0};
  DPoint s{0, 0}, e{0, 0};
  CDtArc(a).GetTipPoint(&s, &e);
  return nSide == 0 ? s : e;
}

// Stored block -------------------------------------------------------------------

int CRoDimArc::GetDimArcAttr(DimArcAttr* pOut) const {
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMARC_VERSION;
  pOut->Kind1 = PutElem(m_elem1, pOut->Elem1);
  pOut->Kind2 = PutElem(m_elem2, pOut->Elem2);
  const double v[2] = {m_vertex.x, m_vertex.y};
  std::memcpy(pOut->Vertex, v, sizeof v);
  if (m_dwRef != 0)
    pOut->RefFlags = static_cast<uint32_t>(m_dwRef);
  else
    pOut->Version = DIMARC_VERSION_NOREF;
  const uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  pOut->DimAttr = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  return 1;
}

int CRoDimArc::SetDimArcAttr(const DimArcAttr& a) {
  m_elem1 = TakeElem(a.Kind1, a.Elem1);
  m_elem2 = TakeElem(a.Kind2, a.Elem2);
  std::memcpy(&m_vertex, a.Vertex, sizeof m_vertex);
  m_dwRef = a.RefFlags;
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  return 1;
}

int CRoDimArc::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimArcProc*>(EnsureProc(RUNTIME_CLASS(CRoDimArcProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimArcAttr a;
  // A block marked invalid comes back as its word with everything else zero.
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetDimArcAttr(a);
}

int CRoDimArc::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimArcProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_STORED);
  DimArcAttr a;
  GetDimArcAttr(&a);
  const DWORD size = a.Version == DIMARC_VERSION ? sizeof a : DIMARC_SIZE_NOREF;
  const int r = m_pRec->SetExAttr(ProcName(), &a, size);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Reading ------------------------------------------------------------------------

int CRoDimArc::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString name;
  name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, kArcKind);
  const char* node = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (node == nullptr || std::strncmp(node, name.GetString(), static_cast<size_t>(name.GetLength())) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimArc::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  CRoDimEntity *ext1 = nullptr, *ext2 = nullptr, *main = nullptr, *xa1 = nullptr, *xa2 = nullptr, *holder = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && !(ext1 && ext2 && main && xa1 && xa2 && holder)) {
    CRoDimEntity* p = m_list.GetNext(pos);
    const unsigned long w = p->GetDimAttr();
    if (w & (DIMATTR_INVALID | DIM_COND_COMPONENT)) continue;
    if ((w & (DIMATTR_CONSTRUCTED | DIMATTR_EXTLINE)) == (DIMATTR_CONSTRUCTED | DIMATTR_EXTLINE)) {
      if ((w & DIMATTR_SIDE2) && !(w & DIMATTR_SIDE1))
        ext2 = p;
      else
        ext1 = p;
    }
    if (w & DIMATTR_DIMLINE) main = p;
    if ((w & DIMATTR_EXTDIMLINE) && !(w & DIMATTR_DIMLINE)) {
      if (w & DIMATTR_SIDE1) xa1 = p;
      if (w & DIMATTR_SIDE2) xa2 = p;
    }
    if (w & DIMATTR_TEXTCARRIER) holder = p;
  }
  if (holder == nullptr) holder = main;
  const bool extOk = ext1 != nullptr && ext2 != nullptr && ext1->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)) &&
                     ext2->IsKindOf(RUNTIME_CLASS(CRoDimExtLine));
  if (!extOk || main == nullptr || holder == nullptr) {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  }
  DtArc a{};
  main->GetArc(&a);
  m_vertex = a.center;
  m_bCW = a.flags & 1;
  if (main->RefDtbRecord()->IsArcType())
    m_draw = CDtArc(a).GetMiddlePoint();
  else if (main->RefDtbRecord()->IsLineType()) {
    DtLine l{};
    main->GetLine(&l);
    m_vertex = l.start;
  }
  for (CRoDimEntity* x : {xa1, xa2}) {
    if (x == nullptr) continue;
    DtArc b{};
    x->GetArc(&b);
    dimarc::NormaliseArc(&b);
    x->SetArc(&b, 0);
    CDtArc cb(b);
    if (!cb.Bind(&a, 1)) {
      m_dwDimAttr |= DIMATTR_INVALID;
      m_bModified = 1;
    }
  }
  const DtElement b1 = static_cast<CRoDimExtLine*>(ext1)->GetBaseElem();
  const DtElement b2 = static_cast<CRoDimExtLine*>(ext2)->GetBaseElem();
  if (SameElem(m_elem1, b1) && SameElem(m_elem2, b2)) return 0;
  m_elem1 = b1;
  m_elem2 = b2;
  return 0;
}

// Transforms ---------------------------------------------------------------------
// The draw point follows every transform, so that the construction state and
// the radius stay those of the dimension arc.

int CRoDimArc::Move(double dx, double dy) {
  auto mv = [&](DPoint* p) {
    p->x += dx;
    p->y += dy;
  };
  mv(&m_vertex);
  mv(&m_draw);
  EachElemPoint(&m_elem1, mv);
  EachElemPoint(&m_elem2, mv);
  return CRoDimension::Move(dx, dy);
}

int CRoDimArc::Rotate(const DPoint& center, double dDegrees) {
  auto rt = [&](DPoint* p) { roRoteDtPoint(&center, dDegrees, p); };
  rt(&m_vertex);
  rt(&m_draw);
  EachElemPoint(&m_elem1, rt);
  EachElemPoint(&m_elem2, rt);
  return CRoDimension::Rotate(center, dDegrees);
}

int CRoDimArc::Mirror(const DPoint& p1, const DPoint& p2) {
  const DtLine axis{p1, p2};
  auto mr = [&](DPoint* p) { roMirrDtPoint(&axis, p); };
  mr(&m_vertex);
  mr(&m_draw);
  EachElemPoint(&m_elem1, mr);
  EachElemPoint(&m_elem2, mr);
  const int r = CRoDimension::Mirror(p1, p2);
  CRoDimEntity* m = FirstWith(DIMATTR_DIMLINE);
  if (m != nullptr) {
    DtArc a{};
    m_bCW = (m->RefDtbRecord()->IsArcType() && m->GetArc(&a)) ? (a.flags & 1) : 0;
  }
  return r;
}

int CRoDimArc::Zoom(const DPoint& center, double sx, double sy) {
  if (sx == 0.0 || sy == 0.0) return 0;
  const DPoint z{sx, sy};
  auto zm = [&](DPoint* p) { roZoomDtPoint(&center, &z, p); };
  zm(&m_vertex);
  zm(&m_draw);
  EachElemPoint(&m_elem1, zm);
  EachElemPoint(&m_elem2, zm);
  return CRoDimension::Zoom(center, sx, sy);
}
