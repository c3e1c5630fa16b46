// Composite dimension base: the part list, reading and writing a dimension
// tree, finding parts by role and formatting values.
#include "dimension/RoDimension.h"

#include <cmath>
#include <cstring>
#include <new>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimensionProc.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimension, CRoDimEntity)

static_assert(sizeof(DimInfo) == 256);

// Construction -------------------------------------------------------------------

CRoDimension::CRoDimension() { NameNode(nullptr); }

CRoDimension::CRoDimension(CRoFig* pFig) : CRoDimEntity(pFig) { NameNode(nullptr); }

CRoDimension::CRoDimension(const CRoDimension& other) : CRoDimEntity(other) { *this = other; }

CRoDimension& CRoDimension::operator=(const CRoDimension& other) {
  if (this == &other) return *this;
  CRoDimEntity::operator=(other);
  m_dwKind = other.m_dwKind;
  if (other.m_pDimInfo != nullptr) {
    if (m_pDimInfo == nullptr) m_pDimInfo = new DimInfo;
    *m_pDimInfo = *other.m_pDimInfo;
  }
  m_scale = other.m_scale;
  RemoveAllEnt();
  POSITION pos = other.m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = other.m_list.GetNext(pos);
    CRoDimEntity* c = p != nullptr ? p->Clone() : nullptr;
    if (c == nullptr) continue;
    c->SetParent(this);
    m_list.AddTail(c);
  }
  return *this;
}

CRoDimension::~CRoDimension() {
  RemoveAllEnt();
  delete m_pDimInfo;
  m_pDimInfo = nullptr;
}

CRoDimEntity* CRoDimension::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimension(*this);
}

void CRoDimension::NameNode(const char* pszKind) {
  CString name;
  if (pszKind == nullptr)
    name.Format("%s%s", DIM_NODE_BASE, DIM_NODE_DIM);
  else
    name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, pszKind);
  m_pRec->SetDtNode(name.GetString());
}

void CRoDimension::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  RemoveAllEnt();
  m_scale = DPoint{1.0, 1.0};
  m_dwKind = 0;
  NameNode(nullptr);
}

void CRoDimension::RemoveAllEnt() {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) delete m_list.GetNext(pos);
  m_list.RemoveAll();
}

void CRoDimension::SetModifiedFlag(int bModified, int bRecurse) {
  m_bModified = bModified;
  if (!bRecurse) return;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr) p->SetModifiedFlag(bModified, bRecurse);
  }
}

// Ex-attribute -------------------------------------------------------------------

int CRoDimension::GetExAttrDataFromRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimensionProc)) == nullptr) return 0;
  return CRoDimEntity::GetExAttrDataFromRec();
}

int CRoDimension::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimensionProc)) == nullptr) return 0;
  return CRoDimEntity::SetExAttrDataToRec();
}

// Children -----------------------------------------------------------------------

POSITION CRoDimension::GetEntNextPosition(POSITION pos) const {
  if (pos == nullptr) AfxThrowInvalidArgException();
  if (m_list.GetAt(pos) == nullptr) return nullptr;
  m_list.GetNext(pos);
  return pos;
}

POSITION CRoDimension::GetEntPrevPosition(POSITION pos) const {
  if (pos == nullptr) AfxThrowInvalidArgException();
  if (m_list.GetAt(pos) == nullptr) return nullptr;
  m_list.GetPrev(pos);
  return pos;
}

POSITION CRoDimension::GetEntNextPosition(CRoDimEntity* pEnt) const {
  POSITION pos = m_list.Find(pEnt);
  return pos != nullptr ? GetEntNextPosition(pos) : nullptr;
}

POSITION CRoDimension::GetEntPrevPosition(CRoDimEntity* pEnt) const {
  POSITION pos = m_list.Find(pEnt);
  return pos != nullptr ? GetEntPrevPosition(pos) : nullptr;
}

namespace {

// Takes the part in and reports whether the settings are to be applied.
bool AdoptPart(CRoDimension* pDim, CRoDimEntity* pEnt, int bApply) {
  CRoDimension* pOld = pEnt->GetParent();
  pEnt->SetParent(pDim);
  if (!bApply) return false;
  const bool storedChild = pEnt->GetElemNo() != 0 && pOld == pDim;
  return !storedChild;
}

}  // namespace

POSITION CRoDimension::AddEntHead(CRoDimEntity* pEnt, int bApply) {
  if (pEnt == nullptr) return nullptr;
  if (AdoptPart(this, pEnt, bApply)) pEnt->ApplyDimInfo();
  return m_list.AddHead(pEnt);
}

POSITION CRoDimension::AddEntTail(CRoDimEntity* pEnt, int bApply) {
  if (pEnt == nullptr) return nullptr;
  if (AdoptPart(this, pEnt, bApply)) pEnt->ApplyDimInfo();
  return m_list.AddTail(pEnt);
}

POSITION CRoDimension::InsertEntBefore(POSITION pos, CRoDimEntity* pEnt, int bApply) {
  if (pEnt == nullptr) return nullptr;
  if (pos == nullptr) AfxThrowInvalidArgException();
  if (AdoptPart(this, pEnt, bApply)) pEnt->ApplyDimInfo();
  return m_list.InsertBefore(pos, pEnt);
}

POSITION CRoDimension::InsertEntAfter(POSITION pos, CRoDimEntity* pEnt, int bApply) {
  if (pEnt == nullptr) return nullptr;
  if (pos == nullptr) AfxThrowInvalidArgException();
  if (AdoptPart(this, pEnt, bApply)) pEnt->ApplyDimInfo();
  return m_list.InsertAfter(pos, pEnt);
}

CRoDimEntity* CRoDimension::AddEntTail(CRoDtbRecord& rec, int bApply) {
  CRoDimEntityProc* pProc = CRoDimEntityProc::GetRecordProc(&rec);
  if (pProc == nullptr) return nullptr;
  CRoDimEntity* pEnt = pProc->CreateDimObject(&rec);
  if (pEnt == nullptr) return nullptr;
  AddEntTail(pEnt, bApply);
  return pEnt;
}

POSITION CRoDimension::FindEntNo(unsigned long dwElemNo) const {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    const unsigned long no = p != nullptr ? p->GetElemNo() : 0;
    if (no == dwElemNo) return here;
  }
  return nullptr;
}

int CRoDimension::Matches(const CRoDimEntity* pEnt, unsigned long dwMask, int nValid) {
  if (pEnt == nullptr) return 0;
  if ((pEnt->GetDimAttr() & dwMask) != dwMask) return 0;
  return pEnt->IsValid(nValid);
}

POSITION CRoDimension::FindEnt(unsigned long dwMask, POSITION start, int nValid) const {
  POSITION pos = start != nullptr ? start : m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    if (Matches(m_list.GetNext(pos), dwMask, nValid)) return here;
  }
  return nullptr;
}

POSITION CRoDimension::GetEntHeadPosition(unsigned long dwMask, int nValid) const {
  return FindEnt(dwMask, nullptr, nValid);
}

POSITION CRoDimension::GetEntTailPosition(unsigned long dwMask, int nValid) const {
  POSITION pos = m_list.GetTailPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    if (Matches(m_list.GetPrev(pos), dwMask, nValid)) return here;
  }
  return nullptr;
}

CRoDimEntity* CRoDimension::GetEntNext(POSITION& pos, unsigned long dwMask, int nValid) {
  CRoDimEntity* p = nullptr;
  while (pos != nullptr && p == nullptr) p = m_list.GetNext(pos);
  while (pos != nullptr && !Matches(m_list.GetAt(pos), dwMask, nValid)) m_list.GetNext(pos);
  return p;
}

CRoDimEntity* CRoDimension::GetEntPrev(POSITION& pos, unsigned long dwMask, int nValid) {
  CRoDimEntity* p = nullptr;
  while (pos != nullptr && p == nullptr) p = m_list.GetPrev(pos);
  while (pos != nullptr && !Matches(m_list.GetAt(pos), dwMask, nValid)) m_list.GetPrev(pos);
  return p;
}

CRoDimEntity* CRoDimension::GetEntHead(unsigned long dwMask, int nValid) {
  POSITION pos = GetEntHeadPosition(dwMask, nValid);
  return pos != nullptr ? m_list.GetAt(pos) : nullptr;
}

CRoDimEntity* CRoDimension::GetEntTail(unsigned long dwMask, int nValid) {
  POSITION pos = GetEntTailPosition(dwMask, nValid);
  return pos != nullptr ? m_list.GetAt(pos) : nullptr;
}

// Finding by role ----------------------------------------------------------------

CRoDimEntity* CRoDimension::FindDimEntity(unsigned long dwMask) { return GetEntHead(dwMask, 1 | 2); }

CRoDimEntity* CRoDimension::FindExtLine(int nSide) {
  return FindDimEntity(nSide != 0 ? (DIMATTR_SIDE2 | DIMATTR_EXTLINE) : (DIMATTR_SIDE1 | DIMATTR_EXTLINE));
}

CRoDimEntity* CRoDimension::FindExtDimensionLine(int nSide) {
  if (nSide == 0) return FindDimEntity(DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE);
  if (nSide == 1) return FindDimEntity(DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE);
  return FindDimEntity(DIMATTR_EXTDIMLINE);
}

int CRoDimension::GetDimensionCount() {
  int n = 0;
  POSITION pos = GetEntHeadPosition(DIMATTR_SUBDIM, 1 | 2);
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos, DIMATTR_SUBDIM, 1 | 2);
    if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimension))) ++n;
  }
  return n;
}

CRoDimension* CRoDimension::FindDimension(int i) {
  if (i < 0) return nullptr;
  POSITION pos = GetEntHeadPosition(DIMATTR_SUBDIM, 1 | 2);
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos, DIMATTR_SUBDIM, 1 | 2);
    if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoDimension))) continue;
    if (i-- == 0) return static_cast<CRoDimension*>(p);
  }
  return nullptr;
}

// Settings -----------------------------------------------------------------------

DimInfo* CRoDimension::GetDimInfo() { return m_pParent != nullptr ? m_pParent->GetDimInfo() : m_pDimInfo; }

int CRoDimension::GetDimInfo(DimInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  if (m_pParent != nullptr) return m_pParent->GetDimInfo(pInfo);
  if (m_pDimInfo == nullptr) return 0;
  *pInfo = *m_pDimInfo;
  return 1;
}

void CRoDimension::SetDimInfo(const DimInfo* pInfo) {
  if (pInfo == nullptr) return;
  CRoDimension* top = this;
  while (top->m_pParent != nullptr) top = top->m_pParent;
  if (top->m_pDimInfo == nullptr) top->m_pDimInfo = new DimInfo;
  *top->m_pDimInfo = *pInfo;
  if (top->m_pDimInfo->Attr & 0x100)
    top->m_pDimInfo->TextGapL = top->m_pDimInfo->CharInfo.Height + top->m_pDimInfo->CharInfo.LineSpace;
}

int CRoDimension::DimValueToString(double dValue, CString* pOut) {
  if (pOut == nullptr) return 0;
  DimInfo di;
  const int have = GetDimInfo(&di);
  int d = have ? di.Fpunder : 3;
  if (d < 0) d = 0;
  if (d > 15) d = 15;  // beyond what a double carries
  double v = dValue;
  roCalRoundDecimal(&v, -d);
  CString fmt;
  fmt.Format("%%.%dlf", d);
  CString s;
  s.Format(fmt.GetString(), v);
  const uint32_t attr = have ? di.Attr : 0;
  const int point = s.Find('.');
  if (point >= 0) {
    const int k = !have ? -1 : (attr & 0x2) ? 0 : di.DigitsZero;
    if (k >= 0 && k < d) {
      int len = s.GetLength();
      while (len - point - 1 > k && s[len - 1] == '0') --len;
      s = s.Left(len);
    }
    if (s.GetLength() > 0 && s[s.GetLength() - 1] == '.' && (attr & 0x2)) s = s.Left(s.GetLength() - 1);
  }
  *pOut = s;
  return 1;
}

int CRoDimension::SetScaleTipAll(double dScale, int nMode) {
  if (std::fabs(dScale) < roCalErrDistGet()) return 0;
  int any = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || !p->IsValid(1 | 2)) continue;
    if (p->IsKindOf(RUNTIME_CLASS(CRoDimension)))
      any |= static_cast<CRoDimension*>(p)->SetScaleTipAll(dScale, nMode) != 0;
    else if (p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)))
      any |= static_cast<CRoDimTipArrow*>(p)->SetScaleTipAll(dScale, nMode) != 0;
  }
  return any;
}

int CRoDimension::GetLayNo() {
  if (m_pRec->GetDtb() == nullptr || m_pRec->GetElemNo() == 0) return -1;
  if (!m_pRec->IsNodeType()) return m_pRec->GetLayNo();
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && p->RefDtbRecord()->GetDtb() != nullptr && p->GetElemNo() != 0) return p->GetLayNo();
  }
  return -1;
}

int CRoDimension::GetTextRect(DRect* pRect, double* pAngle, CRoFontStyleCtrl* pFonts) {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_TEXT)) return p->GetTextRect(pRect, pAngle, pFonts);
  }
  return 0;
}

// Drawing and transforms ---------------------------------------------------------

int CRoDimension::Draw(CRoViewCtrl* pView) {
  if (pView == nullptr) return 0;
  if (m_pRec->IsNoDisp() || m_bDeleteNext) return 1;
  int any = 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && p->Draw(pView) != 0) any = 1;
  }
  return any;
}

#define RO_DIM_EACH_CHILD(call)            \
  POSITION pos = m_list.GetHeadPosition(); \
  while (pos != nullptr) {                 \
    CRoDimEntity* p = m_list.GetNext(pos); \
    if (p == nullptr) return 0;            \
    r = p->call;                           \
    if (r == 0) return 0;                  \
  }                                        \
  return r

int CRoDimension::Move(double dx, double dy) {
  int r = CRoDimEntity::Move(dx, dy);
  RO_DIM_EACH_CHILD(Move(dx, dy));
}

int CRoDimension::Rotate(const DPoint& center, double dDegrees) {
  int r = CRoDimEntity::Rotate(center, dDegrees);
  RO_DIM_EACH_CHILD(Rotate(center, dDegrees));
}

int CRoDimension::Mirror(const DPoint& p1, const DPoint& p2) {
  int r = CRoDimEntity::Mirror(p1, p2);
  RO_DIM_EACH_CHILD(Mirror(p1, p2));
}

int CRoDimension::Zoom(const DPoint& center, double sx, double sy) {
  int r = CRoDimEntity::Zoom(center, sx, sy);
  RO_DIM_EACH_CHILD(Zoom(center, sx, sy));
}

#undef RO_DIM_EACH_CHILD

// Reading ------------------------------------------------------------------------

int CRoDimension::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  RemoveAllEnt();
  if (pCtrl != nullptr) {
    CRoDtb* pDtb = pCtrl->GetPtr(nDtbNo);
    ArrangeParam ap;
    if (pDtb != nullptr && pDtb->GetArrangeParam(&ap)) {
      const double t = roCalErrDistGet();
      if (std::fabs(ap.Zoom.x) >= t && std::fabs(ap.Zoom.y) >= t) m_scale = ap.Zoom;
    }
  }
  const int r = CRoDimEntity::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  return ReadChild();
}

namespace {

struct ReadChildContext {
  CRoDimension* pDim;
};

}  // namespace

int CRoDimension::IsAncestorNode(const CRoDimension* pDim, const CRoDtbRecord& rec) {
  if (!rec.IsNodeType()) return 0;
  for (const CRoDimension* p = pDim; p != nullptr; p = p->GetParent())
    if (p->GetElemNo() == rec.GetElemNo() && p->RefDtbRecord()->GetDtb() == rec.GetDtb()) return 1;
  return 0;
}

int CRoDimension::ReadChildProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* pDim = reinterpret_cast<CRoDimension*>(lParam);
  if (pDim == nullptr || !pDim->IsKindOf(RUNTIME_CLASS(CRoDimension))) return -1;
  if (IsAncestorNode(pDim, *pRec)) return -1;
  CRoDimEntity* pEnt = pDim->AddEntTail(*pRec, 0);
  if (pEnt == nullptr) return -1;
  if (pEnt->IsKindOf(RUNTIME_CLASS(CRoDimension))) {
    auto* pSub = static_cast<CRoDimension*>(pEnt);
    pSub->m_scale = pDim->m_scale;
    const int r = pSub->ReadChild();
    if (r < 0) return r;
  }
  return 0;
}

int CRoDimension::ReadChild() {
  if (!m_pRec->IsNodeType()) return -1;
  const DWORD first = m_pRec->GetLinkChild();
  if (first != 0) {
    const int r = m_pRec->LoopChildLink(0x400, ReadChildProc, reinterpret_cast<LONG_PTR>(this));
    if (r < 0) return r;
  }
  return AfterReadProc();
}

int CRoDimension::AfterReadProc() {
  if (m_list.IsEmpty()) return -1;
  const int nLayNo = GetLayNo();
  if (nLayNo < 0) return 0;
  CRoFig* pFig = m_pRec->GetFig();
  CRoLayerCtrl* pLayers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  if (pLayers != nullptr && pLayers->GetLayer(nLayNo) != nullptr) {
    const DPoint s = pLayers->GetScale(nLayNo);
    m_scale.x *= s.x;
    m_scale.y *= s.y;
  }
  return 0;
}

// Writing ------------------------------------------------------------------------

int CRoDimension::ReadBack(CRoDtbCtrl* pCtrl, int no) {
  if (pCtrl->Read(no, m_pRec->GetElemNo(), m_pRec) < 0) return 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || p->GetElemNo() == 0) continue;
    if (pCtrl->Read(no, p->GetElemNo(), p->RefDtbRecord()) < 0) break;
  }
  return 1;
}

int CRoDimension::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (pCtrl == nullptr || m_bDeleteNext) return 0;
  const int no = CRoDimEntity::Write(pCtrl, nDtbNo, nLayNo);
  if (no < 1) return no;
  CRoDtb* pDtb = pCtrl->GetPtr(nDtbNo);
  const int depth = pCtrl->NodeBegin(nDtbNo, static_cast<DWORD>(no));
  int r = no;
  const bool sub = (m_dwDimAttr & DIMATTR_SUBDIM) != 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && r >= 1) {
    POSITION here = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) {
      r = 0;
      break;
    }
    if (p->IsDeleteNext()) {
      m_list.RemoveAt(here);
      delete p;
      continue;
    }
    if (sub && (p->GetDimAttr() & (DIMATTR_TEXT | DIMATTR_ARCMARK))) continue;
    r = p->Write(pCtrl, nDtbNo, nLayNo);
  }
  if (sub) {
    for (unsigned long bit : {DIMATTR_TEXT, DIMATTR_ARCMARK}) {
      pos = m_list.GetHeadPosition();
      while (pos != nullptr && r >= 1) {
        CRoDimEntity* p = m_list.GetNext(pos);
        if (p != nullptr && (p->GetDimAttr() & bit)) r = p->Write(pCtrl, nDtbNo, nLayNo);
      }
    }
  }
  if (depth > 0 && pDtb != nullptr) pCtrl->NodeEnd(nDtbNo, depth);
  if (r < 1) return r;
  return ReadBack(pCtrl, nDtbNo) ? no : 0;
}

// The store has just linked a new child behind the node's former last child:
// that element is written back, and the part that holds it, later in the list,
// takes the new links, so that its own update does not cut the new child off.
void CRoDimension::TakeNewLink(CRoDtbCtrl* pCtrl, int nDtbNo, DWORD dwLast, POSITION from) {
  CRoDtbRecord stored;
  if (pCtrl->Read(nDtbNo, dwLast, &stored) < 0) return;
  pCtrl->UpdateRecord(stored, 1, 1);
  POSITION pos = from;
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || p->IsDeleteNext() || p->GetElemNo() != dwLast) continue;
    DtbRecord* mine = p->RefDtbRecord()->GetDtbRecordPtr();
    mine->father = stored.GetDtbRecordPtr()->father;
    mine->next = stored.GetDtbRecordPtr()->next;
    return;
  }
}

int CRoDimension::Update(CRoDtbCtrl* pCtrl) {
  if (m_bDeleteNext) return Delete(pCtrl, 1);
  if (pCtrl == nullptr) return 0;
  const int nLayNo = GetLayNo();
  if (CRoDimEntity::Update(pCtrl) == 0) return 0;
  const int no = GetDtbNo();
  int r = 1;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) return 0;
    if (p->GetElemNo() != 0 && p->RefDtbRecord()->GetDtb() != nullptr) {
      if (p->IsDeleteNext()) {
        r = p->Delete(pCtrl, 1);
        m_list.RemoveAt(here);
        delete p;
        if (r == 0) return 0;
      } else if (p->Update(pCtrl) == 0) {
        return 0;
      }
      continue;
    }
    if (p->IsDeleteNext()) {
      // Never stored: it only leaves the list.
      m_list.RemoveAt(here);
      delete p;
      continue;
    }
    const int depth = pCtrl->NodeBegin(no, m_pRec->GetElemNo());
    NodeInfo frame;
    CRoDtb* pDtb = pCtrl->GetPtr(no);
    const DWORD lastChild = depth > 0 && pDtb != nullptr && pDtb->GetNodeInfo(depth, &frame) ? frame.lastChild : 0;
    const int w = p->Write(pCtrl, no, nLayNo);
    if (depth > 0) pCtrl->NodeEnd(no, depth);
    if (w < 1) return 0;
    r = 1;
    if (lastChild != 0) TakeNewLink(pCtrl, no, lastChild, pos);
  }
  if (r) ReadBack(pCtrl, no);
  return r;
}

int CRoDimension::Delete(CRoDtbCtrl* pCtrl, int bByRecord) {
  const int r = CRoDimEntity::Delete(pCtrl, bByRecord);
  if (bByRecord) RemoveAllEnt();
  return r;
}

// Free functions -----------------------------------------------------------------

namespace {

// The father of rec; 0 when it has none or when the stored one is not above
// it (father links of a damaged file may loop).
DWORD FatherAbove(CRoDtbCtrl* pCtrl, int nDtbNo, const CRoDtbRecord& rec, CRoDtbRecord* pFather) {
  const DWORD father = rec.GetLinkFather();
  if (father == 0 || rec.GetLevel() == 0) return 0;
  if (pCtrl->Read(nDtbNo, father, pFather) < 0 || pFather->GetLevel() >= rec.GetLevel()) return 0;
  return father;
}

unsigned long TopLevelDimNode(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo, const CRoDtbRecord& rec) {
  CRoDtbRecord father;
  const DWORD up = FatherAbove(pCtrl, nDtbNo, rec, &father);
  if (!rec.IsNodeType()) return up != 0 ? TopLevelDimNode(pCtrl, nDtbNo, up, father) : 0;
  if (!rec.IsNodeTypeDim()) return 0;
  if (up == 0) return dwElemNo;
  const unsigned long top = TopLevelDimNode(pCtrl, nDtbNo, up, father);
  return top != 0 ? top : dwElemNo;
}

}  // namespace

unsigned long roGetTopLevelDimNode(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  if (pCtrl == nullptr || dwElemNo == 0) return 0;
  CRoDtbRecord rec;
  if (pCtrl->Read(nDtbNo, static_cast<DWORD>(dwElemNo), &rec) < 0) return 0;
  return TopLevelDimNode(pCtrl, nDtbNo, dwElemNo, rec);
}

int roSortPoint(double dAngle, double dOffset, const CDPointArray* pIn, CDPointArray* pOut) {
  if (pIn == nullptr || pOut == nullptr || pIn->GetSize() == 0) return 0;
  pOut->RemoveAll();
  const DPoint o{0.0, 0.0};
  const DPoint d{100.0 * cosd(dAngle + dOffset), 100.0 * sind(dAngle + dOffset)};
  auto key = [&](const DPoint& p) {
    DPoint foot;
    double dist = 0.0;
    int side = 0;
    roCalPerlnCore(&o, &d, &p, &foot, &dist);
    roCalPoslnCore(&o, &d, &p, &side);
    return dist * side;
  };
  std::vector<double> keys;
  const double t = roCalErrDistGet();
  for (INT_PTR i = 0; i < pIn->GetSize(); ++i) {
    const DPoint p = pIn->GetAt(i);
    const double k = key(p);
    if (i == 0) {
      pOut->Add(p);
      keys.push_back(k);
      continue;
    }
    size_t j = 0;
    bool placed = false;
    for (; j < keys.size(); ++j) {
      if (std::fabs(k - keys[j]) <= t) {
        placed = true;  // a duplicate
        break;
      }
      if (k < keys[j]) {
        pOut->InsertAt(static_cast<INT_PTR>(j), p);
        keys.insert(keys.begin() + static_cast<long>(j), k);
        placed = true;
        break;
      }
    }
    if (!placed) {
      pOut->Add(p);
      keys.push_back(k);
    }
  }
  return 1;
}
