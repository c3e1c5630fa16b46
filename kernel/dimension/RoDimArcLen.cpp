// The arc-length dimension: data, stored block, reading and the conversion of
// older dimensions that showed the arc with a mark over a plain text.
#include "dimension/RoDimArcLen.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTextKinds.h"

IMPLEMENT_DYNCREATE(CRoDimArcLen, CRoDimension)

namespace {

constexpr const char* LenkArcLenKind = "ArcLen";

DtArc LenArcOfPart(const CRoDimEntity* p) {
  DtArc a{};
  if (p != nullptr && p->RefDtbRecord()->IsArcType()) p->GetArc(&a);
  return a;
}

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimArcLen::CRoDimArcLen() {
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(LenkArcLenKind);
}

CRoDimArcLen::CRoDimArcLen(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(LenkArcLenKind);
}

CRoDimArcLen::CRoDimArcLen(const CRoDimArcLen& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimArcLen& CRoDimArcLen::operator=(const CRoDimArcLen& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimArcLen::CopyOwn(const CRoDimArcLen& other) {
  m_draw = other.m_draw;
  m_org = other.m_org;
  m_bCW = other.m_bCW;
  m_nType = other.m_nType;
  if (other.m_pDimArc == nullptr) {
    FreeDimArc();
  } else {
    if (m_pDimArc == nullptr) m_pDimArc = new DtArc{};
    *m_pDimArc = *other.m_pDimArc;
  }
}

CRoDimArcLen::~CRoDimArcLen() { FreeDimArc(); }

void CRoDimArcLen::FreeDimArc() {
  delete m_pDimArc;
  m_pDimArc = nullptr;
}

CRoDimEntity* CRoDimArcLen::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimArcLen(*this);
}

void CRoDimArcLen::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = DIMATTR_SUBDIM;
  m_bModified = 1;
  NameNode(LenkArcLenKind);
  FreeDimArc();
  m_bCW = 0;
  m_nType = 1;
}

void CRoDimArcLen::SetDimArc(const DtArc& arc) {
  if (m_pDimArc == nullptr) m_pDimArc = new DtArc{};
  *m_pDimArc = arc;
  m_bCW = arc.flags & 1;
}

CRoDimEntity* CRoDimArcLen::FirstWith(unsigned long dwMask, int nValid) const {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & dwMask) == dwMask && p->IsValid(nValid)) return p;
  }
  return nullptr;
}

// Stored block -------------------------------------------------------------------

int CRoDimArcLen::GetDimArcLenAttr(DimArcLenAttr* pOut) const {
  std::memset(pOut, 0, sizeof *pOut);
  const uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  pOut->DimAttr = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  pOut->Version = m_nType == 3 ? DIMARCLEN_VERSION_CIRCLE : DIMARCLEN_VERSION;
  pOut->CenterX = m_org.center.x;
  pOut->CenterY = m_org.center.y;
  pOut->Radius = m_org.radius;
  pOut->Start = m_org.start;
  pOut->End = m_org.end;
  pOut->Flags = m_org.flags;
  pOut->Mode = static_cast<uint32_t>(m_nType);
  return 1;
}

int CRoDimArcLen::SetDimArcLenAttr(const DimArcLenAttr& a) {
  m_org = DtArc{{a.CenterX, a.CenterY}, a.Radius, a.Start, a.End, a.Flags};
  m_nType = static_cast<int>(a.Mode);
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  return 1;
}

int CRoDimArcLen::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimArcLenProc*>(EnsureProc(RUNTIME_CLASS(CRoDimArcLenProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimArcLenAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetDimArcLenAttr(a);
}

int CRoDimArcLen::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimArcLenProc)) == nullptr) return 0;
  m_pRec->ConditionON(0x23400000);
  DimArcLenAttr a;
  GetDimArcLenAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Reading ------------------------------------------------------------------------

int CRoDimArcLen::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  CString name;
  name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, LenkArcLenKind);
  const char* node = m_pRec->IsNodeType() ? m_pRec->GetDtNode() : nullptr;
  if (node == nullptr || std::strncmp(node, name.GetString(), static_cast<size_t>(name.GetLength())) != 0) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

namespace {

// The parts that carry the roles of a read arc-length dimension.
struct LenRoles {
  CRoDimEntity* ext1 = nullptr;
  CRoDimEntity* ext2 = nullptr;
  CRoDimEntity* main = nullptr;
  CRoDimEntity* piece1 = nullptr;
  CRoDimEntity* piece2 = nullptr;
  CRoDimEntity* carrier = nullptr;
  bool Full() const { return ext1 && ext2 && main && piece1 && piece2 && carrier; }
  void Take(CRoDimEntity* p) {
    const unsigned long w = p->GetDimAttr();
    if (w & (DIMATTR_INVALID | DIM_COND_COMPONENT)) return;
    if ((w & (DIMATTR_CONSTRUCTED | DIMATTR_EXTLINE)) == (DIMATTR_CONSTRUCTED | DIMATTR_EXTLINE)) {
      if (w & DIMATTR_SIDE1)
        ext1 = p;
      else if (w & DIMATTR_SIDE2)
        ext2 = p;
    } else if (w & DIMATTR_DIMLINE) {
      main = p;
    } else if (w & DIMATTR_EXTDIMLINE) {
      if (w & DIMATTR_SIDE1)
        piece1 = p;
      else if (w & DIMATTR_SIDE2)
        piece2 = p;
    }
    if (w & DIMATTR_TEXTCARRIER) carrier = p;
  }
};

bool LenInvalid(const CRoDimEntity* p) { return p == nullptr || (p->GetDimAttr() & DIMATTR_INVALID) != 0; }

}  // namespace

// An older dimension's plain text becomes an arc text in its place; the arc mark goes at the next update.
void CRoDimArcLen::ConvertOldText(CRoDimEntity* mark, CRoDimEntity* text) {
  mark->SetDeleteNext(1);
  mark->SetModifiedFlag(1, 0);
  if (text == nullptr || !text->IsKindOf(RUNTIME_CLASS(CRoDimText)) || text->IsKindOf(RUNTIME_CLASS(CRoDimArcText)))
    return;
  DimTextAttr ta;
  if (!static_cast<CRoDimText*>(text)->GetTextAttr(&ta)) return;
  CRoDtbRecord rec = *text->RefDtbRecord();
  const char* old = rec.GetEntityProcName();
  if (old != nullptr && *old != '\0') {
    const CString name(old);
    rec.DelEntityProc(name.GetString());
  }
  if (rec.SetExAttr("CRoDimArcTextProc", &ta, sizeof ta)) rec.ConditionON(DIM_COND_PROCEDURE);
  auto* arcText = new (std::nothrow) CRoDimArcText(m_pFig);
  if (arcText == nullptr) return;
  if (!arcText->SetDtbRecord(rec)) {
    delete arcText;
    return;
  }
  POSITION pos = FindEnt(text);
  if (pos == nullptr) {
    delete arcText;
    return;
  }
  InsertEntAfter(pos, arcText, 1);
  m_list.RemoveAt(pos);
  delete text;
}

int CRoDimArcLen::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  auto invalid = [this]() {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  };
  if (m_list.IsEmpty()) return invalid();
  LenRoles roles;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && !roles.Full()) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) continue;
    if (p->GetDimAttr() & DIMATTR_DIMLINE) SetDimArc(LenArcOfPart(p));
    roles.Take(p);
  }
  if (LenInvalid(roles.ext1) || LenInvalid(roles.ext2) || LenInvalid(roles.main) || LenInvalid(roles.carrier))
    return invalid();
  if (CRoDimEntity* mark = FindArcMark()) ConvertOldText(mark, FindDimText());
  const DtArc D = LenArcOfPart(roles.main);
  m_bCW = D.flags & 1;
  m_draw = CDtArc(D).GetMiddlePoint();
  for (CRoDimEntity* piece : {roles.piece1, roles.piece2}) {
    if (piece == nullptr) continue;
    DtArc Y = LenArcOfPart(piece);
    dimarc::NormaliseArc(&Y);
    piece->SetArc(&Y, 0);
    CDtArc y(Y);
    // A whole circle has no direction of its own, so against it any piece on
    // the circle is joined whatever way it runs; an arc keeps the direction test.
    if (!y.Bind(&D, roCalArcIsCircle(&D) ? 0 : 1)) invalid();
  }
  SetDimArc(D);
  return 0;
}

// Transforms ---------------------------------------------------------------------
// The measured arc, the position point and the dimension arc follow the parts,
// so that the block written next agrees with them.

int CRoDimArcLen::Move(double dx, double dy) {
  const DPoint d{dx, dy};
  for (DPoint* p : {&m_org.center, &m_draw}) {
    p->x += dx;
    p->y += dy;
  }
  if (m_pDimArc != nullptr) {
    m_pDimArc->center.x += d.x;
    m_pDimArc->center.y += d.y;
  }
  return CRoDimension::Move(dx, dy);
}

int CRoDimArcLen::Rotate(const DPoint& center, double dDegrees) {
  roRoteDtArc(&center, dDegrees, &m_org);
  roRoteDtPoint(&center, dDegrees, &m_draw);
  if (m_pDimArc != nullptr) roRoteDtArc(&center, dDegrees, m_pDimArc);
  return CRoDimension::Rotate(center, dDegrees);
}

int CRoDimArcLen::Mirror(const DPoint& p1, const DPoint& p2) {
  const DtLine axis{p1, p2};
  roMirrDtArc(&axis, &m_org);
  roMirrDtPoint(&axis, &m_draw);
  if (m_pDimArc != nullptr) {
    roMirrDtArc(&axis, m_pDimArc);
    m_bCW = m_pDimArc->flags & 1;
  }
  return CRoDimension::Mirror(p1, p2);
}

// Only a uniform zoom keeps an arc an arc: any other leaves the dimension invalid.
int CRoDimArcLen::Zoom(const DPoint& center, double sx, double sy) {
  if (sx == 0.0 || sy == 0.0) return 0;
  if (!EQSCALE(sx, sy)) {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return CRoDimension::Zoom(center, sx, sy);
  }
  const DPoint z{sx, sx};
  roZoomDtArc(&center, &z, &m_org);
  roZoomDtPoint(&center, &z, &m_draw);
  if (m_pDimArc != nullptr) roZoomDtArc(&center, &z, m_pDimArc);
  return CRoDimension::Zoom(center, sx, sy);
}
