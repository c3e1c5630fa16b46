// Linear dimension: its data and stored block, reading back, whole-dimension
// transforms, construction from points and lines, and text placement.
#include "dimension/RoDimLine.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"

IMPLEMENT_DYNCREATE(CRoDimLine, CRoDimension)

unsigned long CRoDimLine::m_dwStaticFlags = 0;

namespace RoDimLine_detail {

constexpr const char* kLineKind = "Line";

// An angle brought into [0, 360), 0 within the tolerance of 0 or 360.
double NormAngle(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  if (std::fabs(a) < dimgeom::Tol() || std::fabs(a - 360.0) < dimgeom::Tol()) a = 0.0;
  return a;
}

// An extension angle from a line direction: in [0, 180].
double ExtAngleOf(double lineDir, double d) {
  double e = lineDir - d;
  if (std::fabs(e) < dimgeom::Tol() || std::fabs(std::fabs(e) - 360.0) < dimgeom::Tol()) return 0.0;
  e = std::fmod(e, 360.0);
  if (e < 0) e += 360.0;
  if (e > 180.0) e -= 180.0;
  return e;
}

DtLine ElemLine(const DtElement& e) { return roElementBody<DtLine>(e); }
DPoint ElemPoint(const DtElement& e) { return roElementBody<DPoint>(e); }

void ElemToBlock(const DtElement& e, uint32_t* pKind, double* pOut) {
  *pKind = static_cast<uint32_t>(e.kind);
  std::memset(pOut, 0, 32);
  if (e.kind == 1)
    std::memcpy(pOut, e.body.bytes, 32);
  else
    std::memcpy(pOut, e.body.bytes, 16);
}

DtElement BlockToElem(uint32_t kind, const double* p) {
  DtElement e;
  std::memset(&e, 0, sizeof e);
  e.kind = static_cast<int32_t>(kind);
  std::memcpy(e.body.bytes, p, kind == 1 ? 32 : 16);
  return e;
}

int LineSide(const DPoint& s, const DPoint& e, const DPoint& p) {
  int side = 0;
  if (roCalPoslnCore(&s, &e, &p, &side) != 0) return 0;
  return side;
}

}  // namespace RoDimLine_detail

using namespace RoDimLine_detail;

DPoint roDimElemFirstPoint(const DtElement& e) { return e.kind == 1 ? ElemLine(e).start : ElemPoint(e); }

DtElement roDimPointElem(const DPoint& p) {
  DtElement e;
  std::memset(&e, 0, sizeof e);
  roSetElementBody(&e, 0, p);
  return e;
}

DtElement roDimLineElem(const DtLine& l) {
  DtElement e;
  std::memset(&e, 0, sizeof e);
  roSetElementBody(&e, 1, l);
  return e;
}

// Construction -------------------------------------------------------------------

CRoDimLine::CRoDimLine() { Defaults(); }

CRoDimLine::CRoDimLine(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimLine::CRoDimLine(const CRoDimLine& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimLine& CRoDimLine::operator=(const CRoDimLine& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimLine::Defaults() {
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(kLineKind);
  std::memset(&m_elem1, 0, sizeof m_elem1);
  std::memset(&m_elem2, 0, sizeof m_elem2);
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
}

void CRoDimLine::CopyOwn(const CRoDimLine& other) {
  m_pos = other.m_pos;
  m_dDimAngle = other.m_dDimAngle;
  m_dExtAngle = other.m_dExtAngle;
  m_elem1 = other.m_elem1;
  m_elem2 = other.m_elem2;
}

CRoDimEntity* CRoDimLine::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimLine(*this);
}

void CRoDimLine::Init(CRoFig* pFig) {
  const DPoint keep = m_pos;
  CRoDimension::Init(pFig);
  Defaults();
  m_pos = keep;
}

void CRoDimLine::DisableNarrowProc(int bDisable) {
  if (bDisable)
    m_dwStaticFlags |= 1ul;
  else
    m_dwStaticFlags &= ~1ul;
}

int CRoDimLine::IsDisableNarrowProc() { return (m_dwStaticFlags & 1ul) ? 1 : 0; }

CRoDimEntity* CRoDimLine::FindValid(unsigned long dwMask) {
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & dwMask) == dwMask && p->IsValid(3)) return p;
  }
  return nullptr;
}

// Block --------------------------------------------------------------------------

int CRoDimLine::GetDimLineAttr(DimLineAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->DimAttr = static_cast<uint32_t>(m_pParent != nullptr ? (m_dwDimAttr & ~DIMATTR_STANDALONE)
                                                             : (m_dwDimAttr | DIMATTR_STANDALONE));
  pOut->Version = FindLeader() != nullptr ? DIMLINE_VERSION_LEADER : DIMLINE_VERSION;
  ElemToBlock(m_elem1, &pOut->Kind1, pOut->Elem1);
  ElemToBlock(m_elem2, &pOut->Kind2, pOut->Elem2);
  pOut->PosX = m_pos.x;
  pOut->PosY = m_pos.y;
  pOut->DimAngle = m_dDimAngle;
  pOut->ExtAngle = m_dExtAngle;
  return 1;
}

int CRoDimLine::SetDimLineAttr(const DimLineAttr& a) {
  m_dwDimAttr = a.DimAttr;
  SetModifiedFlag(1, 0);
  if (a.DimAttr & DIMATTR_INVALID) return 1;
  m_elem1 = BlockToElem(a.Kind1, a.Elem1);
  m_elem2 = BlockToElem(a.Kind2, a.Elem2);
  m_pos = DPoint{a.PosX, a.PosY};
  m_dDimAngle = a.DimAngle;
  m_dExtAngle = a.ExtAngle;
  return 1;
}

int CRoDimLine::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimLineProc*>(EnsureProc(RUNTIME_CLASS(CRoDimLineProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimLineAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) {
    // An unreadable block keeps the dimension but marks it invalid.
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 1;
  }
  return SetDimLineAttr(a);
}

int CRoDimLine::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimLineProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_STORED);
  DimLineAttr a;
  GetDimLineAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Base elements ------------------------------------------------------------------

DPoint CRoDimLine::GetBasePoint(int i) {
  if (i != 0 && i != 1) return DPoint{0.0, 0.0};
  if (auto* e = dynamic_cast<CRoDimExtLine*>(FindExtLine(i))) return e->GetBasePoint();
  const DtElement& el = GetElem(i);
  if (el.kind == 1) {
    const DtLine l = ElemLine(el);
    return DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
  }
  return ElemPoint(el);
}

DtElement CRoDimLine::GetBaseElem(int i) {
  if (i != 0 && i != 1) {
    DtElement z;
    std::memset(&z, 0, sizeof z);
    return z;
  }
  if (auto* e = dynamic_cast<CRoDimExtLine*>(FindExtLine(i))) return e->GetBaseElem();
  return GetElem(i);
}

// Reading ------------------------------------------------------------------------

int CRoDimLine::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString kind;
  kind.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, kLineKind);
  const char* name = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (name == nullptr || std::strncmp(name, kind.GetString(), kind.GetLength()) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimLine::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  const double t = dimgeom::Tol();
  CRoDimExtLine* E[2] = {nullptr, nullptr};
  CRoDimEntity* D = nullptr;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr && (E[0] == nullptr || E[1] == nullptr || D == nullptr)) {
    CRoDimEntity* p = GetEntNext(pos);
    const unsigned long w = p != nullptr ? p->GetDimAttr() : DIMATTR_INVALID;
    if (w & (DIMATTR_INVALID | DIM_COND_COMPONENT)) continue;
    auto* x = dynamic_cast<CRoDimExtLine*>(p);
    const bool ext =
        x != nullptr && (w & (DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED)) == (DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED);
    if (ext && (w & DIMATTR_SIDE1))
      E[0] = x;
    else if (ext && (w & DIMATTR_SIDE2))
      E[1] = x;
    else if (!ext && (w & DIMATTR_DIMLINE))
      D = p;
  }
  DtLine dl{};
  if (E[0] == nullptr || E[1] == nullptr || D == nullptr || !D->GetLine(&dl)) {
    m_dwDimAttr |= DIMATTR_INVALID;
    SetModifiedFlag(1, 0);
    return 0;
  }
  const DPoint S = dl.start, T = dl.end;
  int side = 0;
  if (roCalPoslnCore(&S, &T, &m_pos, &side) != 0 || side != 0) m_pos = S;
  const double dir = NormAngle(dimgeom::Dir(S, T));
  if (std::fabs(dir - m_dDimAngle) > t) m_dDimAngle = dir;
  bool counted[2] = {false, false};
  double cand[2] = {0.0, 0.0};
  const DPoint ends[2] = {S, T};
  for (int i = 0; i < 2; ++i) {
    CRoDimExtLine* e = E[i];
    DtLine l{};
    e->GetLine(&l);
    const DPoint& P = ends[i];
    bool zero = dimgeom::Dist(l.start, l.end) < t;
    if (!zero) {
      counted[i] = true;
      int s2 = 0;
      const bool on = roCalPoslnCore(&l.start, &l.end, &P, &s2) == 0 && s2 == 0;
      if (!on && !e->IsVisible()) {
        e->SetLine(P, P, 0);
        e->SetBasePoint(P);
        e->SetFootPoint(P);
        counted[i] = false;
        continue;
      }
      cand[i] = ExtAngleOf(dimgeom::Dir(l.start, l.end), m_dDimAngle);
    }
    if (!dimgeom::Same(e->GetFootPoint(), P) && !e->IsVisible()) {
      e->SetFootPoint(P);
      if (zero) e->SetBasePoint(P);
    }
  }
  if (counted[0] && counted[1]) {
    DtLine l1{}, l2{};
    E[0]->GetLine(&l1);
    E[1]->GetLine(&l2);
    bool collapsed[2] = {false, false};
    DPoint x{};
    if (roCalIns2l(&l1, &l2, &x) != 2) {
      for (int i = 0; i < 2; ++i) {
        if (E[i]->IsVisible()) continue;
        const DPoint f = E[i]->GetFootPoint();
        E[i]->SetLine(f, f, 0);
        E[i]->SetBasePoint(f);
        collapsed[i] = true;
      }
    }
    if (std::fabs(cand[0] - cand[1]) <= t) {
      if (std::fabs(m_dExtAngle - cand[0]) > t) m_dExtAngle = cand[0];
    } else if (!collapsed[0]) {
      m_dExtAngle = cand[0];
    } else {
      m_dExtAngle = collapsed[1] ? 90.0 : cand[1];
    }
  }
  m_elem1 = E[0]->GetBaseElem();
  m_elem2 = E[1]->GetBaseElem();
  return 0;
}

// Transforms ---------------------------------------------------------------------

int CRoDimLine::Move(double dx, double dy) {
  const DPoint v{dx, dy};
  for (DtElement* e : {&m_elem1, &m_elem2}) {
    if (e->kind == 1) {
      DtLine l = ElemLine(*e);
      roPrllDtLine(&v, &l);
      roSetElementBody(e, 1, l);
    } else {
      DPoint p = ElemPoint(*e);
      roPrllDtPoint(&v, &p);
      roSetElementBody(e, e->kind, p);
    }
  }
  m_pos = DPoint{m_pos.x + dx, m_pos.y + dy};
  return CRoDimension::Move(dx, dy);
}

int CRoDimLine::Rotate(const DPoint& center, double dDegrees) {
  roRoteDtPoint(&center, dDegrees, &m_pos);
  m_dDimAngle += dDegrees;
  return CRoDimension::Rotate(center, dDegrees);
}

int CRoDimLine::Mirror(const DPoint& p1, const DPoint& p2) {
  const DtLine axis{p1, p2};
  DPoint tip = dimgeom::Along(m_pos, m_dDimAngle, 100.0);
  roMirrDtPoint(&axis, &m_pos);
  roMirrDtPoint(&axis, &tip);
  m_dDimAngle = dimgeom::Dir(m_pos, tip);
  return CRoDimension::Mirror(p1, p2);
}

int CRoDimLine::Zoom(const DPoint& center, double sx, double sy) {
  if (sx == 0.0 || sy == 0.0) return 0;
  const DPoint f{sx, sy};
  DPoint tip = dimgeom::Along(m_pos, m_dDimAngle, 100.0);
  roZoomDtPoint(&center, &f, &m_pos);
  roZoomDtPoint(&center, &f, &tip);
  m_dDimAngle = dimgeom::Dir(m_pos, tip);
  return CRoDimension::Zoom(center, sx, sy);
}

// Construction -------------------------------------------------------------------

int CRoDimLine::SortElem(double) {
  const DPoint A = roDimElemFirstPoint(m_elem1);
  const DPoint B = roDimElemFirstPoint(m_elem2);
  const DPoint D = dimgeom::Along(A, m_dDimAngle + m_dExtAngle, 100.0);
  const int s = LineSide(A, D, B);
  if (s == 0) return 0;
  if (s < 0) std::swap(m_elem1, m_elem2);
  return 1;
}

int CRoDimLine::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& pos, double angle, const DPoint* pScale,
                              CRoDimParamText* pText) {
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  m_elem1 = roDimPointElem(p1);
  m_elem2 = roDimPointElem(p2);
  if (!SortElem(angle)) return 0;
  return MakeDimension(pText);
}

int CRoDimLine::MakeDimension(const DPoint& p, const DtLine& line, const DPoint& pos, double angle,
                              const DPoint* pScale, CRoDimParamText* pText) {
  const DPoint far = dimgeom::Along(pos, angle, 100.0);
  DPoint x{};
  if (!roCalIns2lCore(&pos, &far, &line.start, &line.end, &x)) return 0;
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  m_dExtAngle = ExtAngleOf(dimgeom::Dir(line.start, line.end), angle);
  m_elem1 = roDimPointElem(p);
  m_elem2 = roDimLineElem(line);
  if (!SortElem(angle)) return 0;
  return MakeDimension(pText);
}

int CRoDimLine::MakeDimension(const DtLine& line, const DPoint& p, const DPoint& pos, double angle,
                              const DPoint* pScale, CRoDimParamText* pText) {
  return MakeDimension(p, line, pos, angle, pScale, pText);
}

int CRoDimLine::MakeDimension(const DtLine& line, const DPoint& pos, double angle, const DPoint* pScale,
                              CRoDimParamText* pText) {
  return MakeDimension(line.start, line.end, pos, angle, pScale, pText);
}

int CRoDimLine::MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& pos, double angle, const DPoint* pScale,
                              CRoDimParamText* pText) {
  if (!CDtLine(l1).IsParallel(&l2)) return 0;
  const DPoint far = dimgeom::Along(pos, angle, 100.0);
  DPoint x{};
  if (!roCalIns2lCore(&pos, &far, &l1.start, &l1.end, &x)) return 0;
  const DtLine dimLine{pos, far};
  if (roCalIns2l(&l2, &dimLine, &x) == 2) return 0;
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  m_dExtAngle = ExtAngleOf(dimgeom::Dir(l1.start, l1.end), angle);
  m_elem1 = roDimLineElem(l1);
  m_elem2 = roDimLineElem(l2);
  if (!SortElem(angle)) return 0;
  return MakeDimension(pText);
}

int CRoDimLine::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& pos, double angle,
                              const DPoint* pScale, CRoDimParamText* pText) {
  if (e1.kind == 1 && e2.kind == 1) return MakeDimension(ElemLine(e1), ElemLine(e2), pos, angle, pScale, pText);
  if (e1.kind == 1 && e2.kind == 0) return MakeDimension(ElemPoint(e2), ElemLine(e1), pos, angle, pScale, pText);
  if (e1.kind == 0 && e2.kind == 1) return MakeDimension(ElemPoint(e1), ElemLine(e2), pos, angle, pScale, pText);
  if (e1.kind == 0 && e2.kind == 0) return MakeDimension(ElemPoint(e1), ElemPoint(e2), pos, angle, pScale, pText);
  return 0;
}

namespace RoDimLine_detail {

// A new extension line of a side built against the dimension line; null when it cannot be built.
CRoDimExtLine* BuildExtLine(CRoDimLine* dim, const DtElement& el, unsigned long side, const DtLine& L,
                            const DimInfo& di, DPoint* pCross) {
  auto* e = new CRoDimExtLine(dim->GetFig());
  e->SetParent(dim);
  e->SetDimAngle(dim->GetDimAngle());
  e->SetExtAngle(dim->GetExtAngle());
  e->SetDimAttr(e->GetDimAttr() | (dim->GetDimAttr() & DIMATTR_ONESIDE));
  const int ok = el.kind == 1 ? e->MakeExtLine(ElemLine(el), L, di.ELOffset, di.ELExtension, dim->GetScale())
                              : e->MakeExtLine(ElemPoint(el), L, di.ELOffset, di.ELExtension, dim->GetScale());
  DtLine own{};
  if (!ok || !e->GetLine(&own)) {
    delete e;
    return nullptr;
  }
  e->SetDimAttr(e->GetDimAttr() | side);
  e->SetModifiedFlag(1, 0);
  if (dimgeom::Dist(own.start, own.end) < dimgeom::Tol()) {
    *pCross = own.end;
  } else if (!roCalIns2lCore(&own.start, &own.end, &L.start, &L.end, pCross)) {
    delete e;
    return nullptr;
  }
  return e;
}

}  // namespace RoDimLine_detail

int CRoDimLine::MakeDimension(CRoDimParamText* pText) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  DPoint* s = GetScale();
  if (!(s->x > 0)) s->x = 1.0;
  if (!(s->y > 0)) s->y = 1.0;
  const DtLine L{m_pos, dimgeom::Along(m_pos, m_dDimAngle, 100.0)};
  DPoint C1{}, C2{};
  CRoDimExtLine* e1 = BuildExtLine(this, m_elem1, DIMATTR_SIDE1, L, di, &C1);
  if (e1 == nullptr) return 0;
  AddEntTail(e1, 1);
  CRoDimExtLine* e2 = BuildExtLine(this, m_elem2, DIMATTR_SIDE2, L, di, &C2);
  if (e2 == nullptr) return 0;
  AddEntTail(e2, 1);
  const unsigned long oneSide = m_dwDimAttr & DIMATTR_ONESIDE;
  auto* text = new CRoDimText(GetFig());
  text->SetParent(this);
  CString prefix, suffix;
  if (pText != nullptr) {
    prefix = pText->GetPrefix();
    suffix = pText->GetSuffix();
  }
  CString str;
  if (pText != nullptr && pText->IsValidDimValue()) {
    if (pText->IsValidDimScale()) text->SetDimScale(pText->GetDimScale());
    DSize v{};
    pText->GetDimValue(&v);
    str = text->MakeDimString(v.cx, v.cy, prefix.GetString(), suffix.GetString());
  } else if (pText != nullptr && pText->IsValid()) {
    str = text->MakeDimString(pText->GetText().GetString(), prefix.GetString(), suffix.GetString());
  } else {
    str = text->MakeDimString(C2.x - C1.x, C2.y - C1.y, prefix.GetString(), suffix.GetString());
  }
  const DPoint mid{(C1.x + C2.x) / 2, (C1.y + C2.y) / 2};
  text->SetText(mid, 1, 0, GetTextAngle((di.Attr & 0x2000) ? 1 : 0, m_dDimAngle, nullptr), str.GetString(),
                oneSide | DIMATTR_TEXT);
  text->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  AddEntTail(text, 1);
  auto* line = new CRoDimTipArrow(GetFig());
  line->SetParent(this);
  line->SetModifiedFlag(1, 0);
  line->SetLine(C1, C2, DIMATTR_TEXTCARRIER | DIMATTR_DIMLINE | oneSide);
  line->SetTip(di.LineAttr.startTip, di.LineAttr.endTip);
  line->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  AddEntTail(line, 1);
  SetNarrowFlag(GetScale());
  return 1;
}

// Text placement -----------------------------------------------------------------

namespace {

// The zoom of the placement of the figure's active store, when it has one that zooms.
bool PlacementZoom(CRoFig* pFig, DPoint* pZoom) {
  CRoDtbCtrl* ctrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  CRoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(ctrl->GetActiveDtbNo()) : nullptr;
  ArrangeParam ap{};
  if (dtb == nullptr || !dtb->GetArrangeParam(&ap) || !(ap.Cond & 1)) return false;
  const double t = dimgeom::Tol();
  if (std::fabs(ap.Zoom.x) < t || std::fabs(ap.Zoom.y) < t) return false;
  *pZoom = ap.Zoom;
  return true;
}

}  // namespace

int CRoDimLine::SetNarrowFlag(const DPoint* pScale) {
  DPoint sc{1.0, 1.0};
  if (pScale != nullptr) {
    if (pScale->x > 0) sc.x = pScale->x;
    if (pScale->y > 0) sc.y = pScale->y;
  }
  if (!IsValid(3)) return 0;
  CRoDimEntity* T = FindDimEntity(DIMATTR_TEXT);
  if (T == nullptr) return 0;
  auto clear = [&] {
    SetDimAttr(m_dwDimAttr & ~DIMATTR_NARROW);
    T->SetDimAttr(T->GetDimAttr() & ~DIMATTR_NARROW);
  };
  if (IsDisableNarrowProc()) {
    clear();
    return 1;
  }
  double angle = 0.0;
  DPoint base{};
  if (T->GetText(&base, nullptr, nullptr, &angle).IsEmpty()) return 0;
  // The width along the reading direction, in paper units; in a placed part as the placement shows the text.
  DRect r{};
  double zero = 0.0;
  CRoFig* pFig = GetFig();
  std::unique_ptr<CRoDimEntity> placed;
  CRoDimEntity* measured = T;
  DPoint zoom{};
  if (PlacementZoom(pFig, &zoom)) {
    placed.reset(new CRoDimEntity(*T));
    ChrInfo info{};
    int nStyle = 0;
    DPoint at{};
    placed->RefDtbRecord()->GetDtChar(&at, &info, &nStyle);
    roZoomCharInfo(&zoom, &info);
    placed->RefDtbRecord()->SetDtChar(&at, &info, nStyle);
    measured = placed.get();
  }
  if (!measured->GetTextRect(&r, &zero, pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr)) return 0;
  const double W = (r.maxX - r.minX) * GetScale()->x;
  CRoDimEntity* D = FindDimEntity(DIMATTR_DIMLINE);
  DtLine dl{};
  if (D == nullptr || !D->GetLine(&dl)) return 0;
  const double len = dimgeom::Dist(dl.start, dl.end);
  const double room = std::hypot(cosd(angle) * len * sc.x, sind(angle) * len * sc.y);
  if (room >= W) {
    clear();
  } else {
    SetDimAttr(m_dwDimAttr | DIMATTR_NARROW);
    if (FindLeader() != nullptr) clear();
  }
  return 1;
}

int CRoDimLine::UpdateTextPosition() {
  DimInfo di;
  if (!IsValid(3) || !(m_dwDimAttr & DIMATTR_SUBDIM) || !GetDimInfo(&di)) return 0;
  CRoDimEntity* T = FindValid(DIMATTR_TEXT);
  CRoDimEntity* A = FindValid(DIMATTR_TEXTCARRIER);
  if (T == nullptr || A == nullptr) return 0;
  double g = 0.0;
  const bool onLine = (A->GetDimAttr() & DIMATTR_DIMLINE) != 0;
  if (m_dwDimAttr & DIMATTR_NARROW) {
    if (onLine) {
      if (di.Attr & 0x4) g = di.TextGapL;
      T->SetDimAttr(T->GetDimAttr() | DIMATTR_NARROW);
    } else {
      T->SetDimAttr(T->GetDimAttr() & ~DIMATTR_NARROW);
    }
    T->SetModifiedFlag(1, 0);
  }
  DtLine seg{};
  unsigned char hbase = 1;
  DPoint point{};
  if (onLine) {
    if (!A->GetLine(&seg)) return 0;
    point = DPoint{(seg.start.x + seg.end.x) / 2, (seg.start.y + seg.end.y) / 2};
  } else {
    if (!A->GetLine(&seg)) {
      const int n = A->GetPolyLineCount();
      if (n < 2 || !A->RefDtbRecord()->GetDtPolyLine(n - 2, &seg)) return 0;
    }
    point = seg.end;
    int flipped = 0;
    GetTextAngle((di.Attr & 0x2000) ? 1 : 0, dimgeom::Dir(seg.start, seg.end), &flipped);
    hbase = flipped ? 0 : 2;
  }
  double t = 0.0;
  const CString str = T->GetText(nullptr, nullptr, nullptr, &t);
  if (g != 0.0) {
    const DPoint* s = GetScale();
    const double sx = s->x > 0 ? s->x : 1.0, sy = s->y > 0 ? s->y : 1.0;
    const double c = atan2d(sind(t) * sy, cosd(t) * sx) + 90.0;
    point = DPoint{point.x + cosd(c) * g / sx, point.y + sind(c) * g / sy};
  }
  T->SetText(point, hbase, 0, t, str.GetString(), 0);
  return 1;
}

int CRoDimLine::OptimizeDimLine() {
  UpdateTextPosition();
  return 1;
}

int CRoDimLine::SetExtDimLine(unsigned long dwSides, unsigned long dwTextSide, double* pLen1, double* pLen2) {
  if (!IsValid(3)) return 0;
  if ((dwTextSide & (DIMATTR_SIDE1 | DIMATTR_SIDE2)) == (DIMATTR_SIDE1 | DIMATTR_SIDE2)) return 0;
  CRoDimEntity* D = FindValid(DIMATTR_DIMLINE);
  DimInfo di;
  DtLine dl{};
  if (D == nullptr || !D->GetLine(&dl) || !GetDimInfo(&di)) return 0;
  const double t = dimgeom::Tol();
  auto* tipD = dynamic_cast<CRoDimTipArrow*>(D);
  const double scales[2] = {tipD != nullptr ? tipD->GetScaleTips() : 1.0, tipD != nullptr ? tipD->GetScaleTipe() : 1.0};
  const DPoint sc = *GetScale();
  for (int side = 0; side < 2; ++side) {
    if (dwSides & (side ? 2ul : 1ul)) continue;
    const unsigned long sideBit = side ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
    CRoDimEntity* X = FindValid(sideBit | DIMATTR_EXTDIMLINE);
    double len = di.DLExtension;
    double* pLen = side ? pLen2 : pLen1;
    if (pLen != nullptr && std::fabs(*pLen) >= t && *pLen > 0) len = *pLen;
    if (!(dwSides & sideBit)) {
      if (X != nullptr) {
        if (X->GetDimAttr() & DIMATTR_TEXTCARRIER) D->SetDimAttr(D->GetDimAttr() | DIMATTR_TEXTCARRIER);
        POSITION at = FindEnt(X);
        if (X->GetElemNo() == 0 || X->RefDtbRecord()->GetDtb() == nullptr) {
          if (at != nullptr) m_list.RemoveAt(at);
          delete X;
        } else {
          X->SetDeleteNext(1);
        }
      }
      continue;
    }
    const bool text = (dwTextSide & sideBit) != 0;
    const DPoint from = side ? dl.end : dl.start;
    const double dir = side ? m_dDimAngle : m_dDimAngle + 180.0;
    DPoint v = CRoDimExtLine::ScaledVector(dir, len, &sc);
    if (text) {
      DRect r{};
      double a = m_dDimAngle;
      CRoFig* pFig = GetFig();
      if (GetTextRect(&r, &a, pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr)) {
        const double w = r.maxX - r.minX;
        // A shorter extension grows to the text's width, taken as a paper
        // length along the direction whose scaled image is the dimension's.
        if (CDtLine::ScaleLength(len, m_dDimAngle, sc, 1) < w) {
          const double along = atan2d(sind(m_dDimAngle) / sc.y, cosd(m_dDimAngle) / sc.x);
          v = CRoDimExtLine::ScaledVector(dir, CDtLine::ScaleLength(w, along, sc, 0), &sc);
        }
      }
    }
    const bool isNew = X == nullptr;
    if (isNew && !text && std::fabs(len) < t) continue;
    CRoDimEntity* part = X;
    if (isNew) {
      auto* a = new CRoDimTipArrow(GetFig());
      a->SetParent(this);
      a->SetScaleTips(scales[side], 0);
      part = a;
    }
    unsigned long word = isNew ? (sideBit | DIMATTR_EXTDIMLINE) : X->GetDimAttr();
    if (text) {
      word |= DIMATTR_TEXTCARRIER;
      POSITION pos = GetEntHeadPosition();
      while (pos != nullptr) {
        CRoDimEntity* p = GetEntNext(pos);
        if (p != part && (p->GetDimAttr() & DIMATTR_TEXTCARRIER)) p->SetDimAttr(p->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
      }
    }
    part->SetLine(from, dimgeom::Add(from, v), word);
    part->SetTip(di.LineAttr.startTip, 0);
    if (isNew) AddEntTail(part, 1);
  }
  return 1;
}

int CRoDimLine::CheckPointPosition(const DPoint& p, int* pWhere) {
  CRoDimEntity* D = FindDimEntity(DIMATTR_DIMLINE);
  DtLine dl{};
  if (D == nullptr || !D->GetLine(&dl)) return 0;
  const double a = m_dDimAngle + m_dExtAngle;
  const DPoint S = dl.start, E = dl.end;
  const int s1 = LineSide(S, dimgeom::Along(S, a, 100.0), p);
  const int s2 = LineSide(E, dimgeom::Along(E, a, 100.0), p);
  const bool inside = std::abs(s1 + s2) != 2;
  int code = 0;
  if (!inside) {
    code = s1 == 1 ? 6 : 0;
  } else if (s1 == 0) {
    code = 1;
  } else if (s2 == 0) {
    code = 5;
  } else {
    const DPoint M{(S.x + E.x) / 2, (S.y + E.y) / 2};
    code = 3 + LineSide(M, dimgeom::Along(M, a, 100.0), p);
  }
  if (pWhere != nullptr) *pWhere = code;
  return inside ? 1 : 0;
}
