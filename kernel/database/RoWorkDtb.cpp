// CRoWorkDtb and CRoInputDtb.
#include "database/RoWorkDtb.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/ElemMask.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

IMPLEMENT_DYNCREATE(CRoWorkDtb, CRoDtbObject)
IMPLEMENT_DYNCREATE(CRoInputDtb, CRoWorkDtb)

namespace RoWorkDtb_detail {

constexpr DWORD kWorkBits = 0x106;  // no undo, work mark, work store
constexpr DWORD kHiddenBit = 0x2000;
constexpr const char* kPointName = "CRoInputDtb::SCHPOINT";

// The lowest of pens 0-15 in the current pen set of a display mask block;
// 16 when none.
int LowestShownPen(const BYTE* pMaskBlock) {
  ElemMask mask;
  std::memcpy(&mask, pMaskBlock, sizeof mask);
  for (int pen = 0; pen < 16; ++pen)
    if (mask.pen[0] & (1u << pen)) return pen;
  return 16;
}

}  // namespace RoWorkDtb_detail

using namespace RoWorkDtb_detail;

CRoWorkDtb::CRoWorkDtb() = default;

CRoWorkDtb::CRoWorkDtb(int nOrder, int nColorNo, DWORD dwCondition)
    : m_nOrder(nOrder), m_nColorNo(nColorNo), m_dwCondition(dwCondition) {}

CRoWorkDtb::CRoWorkDtb(const CRoWorkDtb& other)
    : CRoDtbObject(other),
      m_pTemp(other.m_pTemp),
      m_nOrder(other.m_nOrder),
      m_nColorNo(other.m_nColorNo),
      m_dwCondition(other.m_dwCondition) {}

CRoWorkDtb& CRoWorkDtb::operator=(const CRoWorkDtb& other) {
  if (this == &other) return *this;
  CRoFig* pFig = GetFig() != nullptr ? GetFig() : other.GetFig();
  Close();
  if (pFig != nullptr) Open(pFig, other.m_nOrder, other.m_nColorNo, other.m_dwCondition);
  if (m_pTemp != nullptr && other.m_pTemp != nullptr) {
    // The store set keeps this store under its own name, number and condition.
    CRoDtbTemp& dst = *m_pTemp;
    const CRoDtbCtrl* pCtrl = dst.GetDtbCtrl();
    roDtbCopyContent(&dst, other.m_pTemp);
    dst.CopyTables(*other.m_pTemp);
    dst.SetDtbCtrl(const_cast<CRoDtbCtrl*>(pCtrl));
  }
  return *this;
}

CRoWorkDtb::~CRoWorkDtb() {
  if (m_bOwner) Close();
}

void CRoWorkDtb::SetFig(CRoFig* pFig) {
  if (pFig != GetFig() && m_pTemp != nullptr) m_pTemp = nullptr;
  CRoDtbObject::SetFig(pFig);
}

int CRoWorkDtb::FigClose(CRoFig* pClosing) {
  if (pClosing == nullptr || pClosing != GetFig()) return 0;
  Close();
  CRoDtbObject::SetFig(nullptr);
  m_pDtb = nullptr;
  return 1;
}

int CRoWorkDtb::DtbClose(CRoDtb* pDtb) {
  if (pDtb == nullptr || pDtb != m_pTemp) return 0;
  Close();
  return 1;
}

void CRoWorkDtb::SetDtbCtrl(CRoDtbCtrl* pCtrl) { CRoDtbObject::SetDtbCtrl(pCtrl); }
void CRoWorkDtb::SetDtb(CRoDtb* pDtb) { CRoDtbObject::SetDtb(pDtb); }

int CRoWorkDtb::Open(CRoFig* pFig, int nOrder, int nColorNo, DWORD dwCondition) {
  if (pFig == nullptr || m_pDtb != nullptr || m_pTemp != nullptr) return -1;
  CRoDtbCtrl* pCtrl = pFig->GetDtbCtrl();
  if (pCtrl == nullptr) return -1;
  CRoDtbObject::SetFig(pFig);
  CString name = DTBCTRL_WORK_NAME;
  pCtrl->GetNewDtbName(&name);
  auto* pTemp = new CRoDtbTemp(name);
  m_pTemp = pTemp;
  m_pDtb = pTemp;
  ResetArrangeParam();
  m_nOrder = nOrder;
  m_nColorNo = nColorNo;
  m_dwCondition = (dwCondition & ~DWORD(DTB_STORE_LOCK)) | kWorkBits;
  if (nOrder < 8) pTemp->SetOrder(nOrder);
  pTemp->SetColorNo(nColorNo);
  pTemp->SetCondition(m_dwCondition);
  const int no = pCtrl->Add(pTemp);
  if (no < 0) {
    m_pTemp = nullptr;
    m_pDtb = nullptr;
    delete pTemp;
    return no;
  }
  pTemp->SetDtbCtrl(pCtrl);
  m_bOwner = true;
  return no;
}

int CRoWorkDtb::Open(CRoFig* pFig) { return Open(pFig, m_nOrder, m_nColorNo, m_dwCondition); }

void CRoWorkDtb::Close() {
  if (GetFig() == nullptr || m_pTemp == nullptr) return;
  Erase(-1);
  CRoDtbCtrl* pCtrl = GetFig()->GetDtbCtrl();
  const int no = m_pTemp->GetDtbNo();
  CRoDtbTemp* pTemp = m_pTemp;
  m_pTemp = nullptr;
  m_pDtb = nullptr;
  const bool owner = m_bOwner;
  m_bOwner = false;
  if (owner && pCtrl != nullptr && pCtrl->GetPtr(no) == pTemp) pCtrl->Destroy(no);
  CRoDtbObject::SetFig(nullptr);
}

int CRoWorkDtb::Sleep() { return m_pTemp != nullptr && !m_pTemp->IsSleep() ? m_pTemp->Sleep() : 0; }

int CRoWorkDtb::Resume() {
  if (m_pTemp == nullptr) return 0;
  const int r = m_pTemp->IsSleep() ? m_pTemp->Resume() : 0;
  m_pTemp->Draw();
  return r;
}

int CRoWorkDtb::Erase(int nSlot) {
  if (m_pTemp == nullptr) return 0;
  return nSlot < 1 ? m_pTemp->Erase() : m_pTemp->Erase(nSlot);
}

int CRoWorkDtb::ResetArrangeParam() {
  CRoFig* pFig = GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr || m_pDtb == nullptr) return 0;
  const CRoDtb* pActive = pCtrl->GetPtr(pCtrl->GetActiveDtbNo());
  if (pActive == nullptr) return 0;
  ArrangeParam param{};
  if (!pActive->GetArrangeParam(&param)) return 0;
  return m_pDtb->SetArrangeParam(&param);
}

void CRoWorkDtb::SetOrder(int nOrder) {
  m_nOrder = nOrder;
  CRoDtb* p = m_pTemp != nullptr ? m_pTemp : m_pDtb;
  if (p != nullptr && nOrder < 8) p->SetOrder(nOrder);
}

void CRoWorkDtb::SetColorNo(int nColorNo) {
  m_nColorNo = nColorNo;
  CRoDtb* p = m_pTemp != nullptr ? m_pTemp : m_pDtb;
  if (p != nullptr) p->SetColorNo(nColorNo);
}

void CRoWorkDtb::SetCondition(DWORD dwCondition) {
  m_dwCondition = dwCondition;
  CRoDtb* p = m_pTemp != nullptr ? m_pTemp : m_pDtb;
  if (p != nullptr) p->SetCondition(dwCondition | kWorkBits);
}

int CRoWorkDtb::GetCount() const { return GetFig() != nullptr && m_pDtb != nullptr ? m_pDtb->GetRecordCount() : 0; }

int CRoWorkDtb::StopDisplay() {
  CRoDtbCtrl* pCtrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
  CRoDtb* p = pCtrl != nullptr && m_pTemp != nullptr ? pCtrl->GetPtr(m_pTemp->GetDtbNo()) : nullptr;
  if (p == nullptr) return 0;
  int hid = 0;
  if (!(p->GetCondition() & kHiddenBit)) {
    p->SetCondition(p->GetCondition() | kHiddenBit);
    hid = 1;
  }
  m_dwCondition = (m_dwCondition & ~kHiddenBit) | (p->GetCondition() & kHiddenBit);
  return hid;
}

int CRoWorkDtb::StartDisplay() {
  CRoDtbCtrl* pCtrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
  CRoDtb* p = pCtrl != nullptr && m_pTemp != nullptr ? pCtrl->GetPtr(m_pTemp->GetDtbNo()) : nullptr;
  if (p == nullptr) return 0;
  p->SetCondition(p->GetCondition() & ~kHiddenBit);
  m_dwCondition &= ~kHiddenBit;
  return 1;
}

int CRoWorkDtb::Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark) {
  return m_pTemp != nullptr ? m_pTemp->Write(rec, nDtb, nAddress, nMark) : -1;
}

int CRoWorkDtb::Write(int nDtb, int nAddress, int nMark) {
  return m_pTemp != nullptr ? m_pTemp->Write(nDtb, nAddress, nMark) : 0;
}

int CRoWorkDtb::Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark) {
  return m_pTemp != nullptr ? m_pTemp->Update(rec, pDtb, pAddress, pMark) : 0;
}

int CRoWorkDtb::Read(int nSlot, CRoDtbRecord* pRec, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) {
  return m_pTemp != nullptr ? m_pTemp->Read(nSlot, pRec, pLocal, pDtb, pAddress, pMark) : -1;
}

int CRoWorkDtb::Delete(int nSlot) { return m_pTemp != nullptr ? m_pTemp->Delete(nSlot) : 0; }
int CRoWorkDtb::Draw(int nSlot) { return m_pTemp != nullptr ? m_pTemp->Draw(nSlot) : 0; }

int CRoWorkDtb::Back(int n) {
  if (m_pTemp == nullptr) return 0;
  const int r = m_pTemp->Back(n);
  Pack();
  return r;
}

int CRoWorkDtb::Pack() {
  if (m_pTemp == nullptr || GetFig() == nullptr) return 0;
  CRoWorkDtb second(m_nOrder, m_nColorNo, 0x201);
  if (second.Open(GetFig()) < 0) return 0;
  second.m_pTemp->Add(*m_pTemp);
  m_pTemp->RemoveAll();
  m_pTemp->Add(*second.m_pTemp);
  second.Close();
  return 1;
}

int CRoWorkDtb::Add(CRoWorkDtb& other) {
  return m_pTemp != nullptr && other.m_pTemp != nullptr ? m_pTemp->Add(*other.m_pTemp) : 0;
}

int CRoWorkDtb::RemoveAll() { return m_pTemp != nullptr ? m_pTemp->RemoveAll() : 0; }

int CRoWorkDtb::DeleteAll() {
  if (m_pTemp == nullptr) return 0;
  for (int slot = 1; slot <= m_pTemp->GetRecordCount(); ++slot)
    if (m_pTemp->GetBaseLink(slot, nullptr, nullptr, nullptr, nullptr)) m_pTemp->Delete(slot);
  return 1;
}

int CRoWorkDtb::LoopRead(DWORD dwFlags, RoWorkDtbLoopProc pProc, LONG_PTR lData, int nFirst) {
  if (m_pTemp == nullptr || pProc == nullptr) return 0;
  int result = 0;
  for (int slot = nFirst < 1 ? 1 : nFirst; slot <= m_pTemp->GetRecordCount(); ++slot) {
    CRoDtbRecord rec(dwFlags & DTB_LOOP_FULL);
    int dtb = 0, address = 0, mark = 0;
    const int r = m_pTemp->Read(slot, &rec, nullptr, &dtb, &address, &mark);
    if (r == -2 || r == -3) continue;
    if (r < 0) return -1;
    if ((r & 1) && !(dwFlags & DTB_LOOP_DELETED)) continue;
    if ((dwFlags & DTB_LOOP_TOP) && rec.GetDtbRecordPtr()->level > 0) continue;
    const int v = pProc(dwFlags, &rec, dtb, address, mark, lData);
    if (v < 0) return v;
    if (v > 0) result = v;
  }
  return result;
}

int CRoWorkDtb::SetBaseLink(int nSlot, int nDtb, int nAddress, int nMark) {
  return m_pTemp != nullptr ? m_pTemp->SetBaseLink(nSlot, 0, nDtb, nAddress, nMark) : 0;
}
int CRoWorkDtb::GetBaseLink(int nSlot, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const {
  return m_pTemp != nullptr ? m_pTemp->GetBaseLink(nSlot, pLocal, pDtb, pAddress, pMark) : 0;
}
int CRoWorkDtb::GetBaseLink2(int nIndex, int* pDtb, int* pAddress, int* pMark) const {
  return m_pTemp != nullptr ? m_pTemp->GetBaseLink2(nIndex, pDtb, pAddress, pMark) : 0;
}
const TempBaseLink* CRoWorkDtb::GetBaseLink(int* pCount) const {
  if (m_pTemp == nullptr) {
    if (pCount != nullptr) *pCount = 0;
    return nullptr;
  }
  return m_pTemp->GetBaseLink(pCount);
}
int CRoWorkDtb::GetBaseLinkMiniIndex(int nDtb, int nAddress) const {
  return m_pTemp != nullptr ? m_pTemp->GetBaseLinkMiniIndex(nDtb, nAddress) : -1;
}
int CRoWorkDtb::FindBaseLinkToElemNo(int nDtb, int nAddress) const {
  return m_pTemp != nullptr ? m_pTemp->FindBaseLinkToElemNo(nDtb, nAddress) : 0;
}
void CRoWorkDtb::DelBaseLinkAll() {
  if (m_pTemp != nullptr) m_pTemp->DelBaseLinkAll();
}
int CRoWorkDtb::BuildBaseLink() { return m_pTemp != nullptr ? m_pTemp->BuildBaseLink() : 0; }

// ---------------------------------------------------------------------------
// CRoInputDtb

CRoInputDtb::CRoInputDtb() : CRoWorkDtb(6, 0x10006, 0x20107) {}

CRoInputDtb& CRoInputDtb::operator=(const CRoInputDtb& other) {
  CRoWorkDtb::operator=(other);
  m_nPointStyle = other.m_nPointStyle;
  return *this;
}

CRoInputDtb::~CRoInputDtb() {
  if (m_bOwner) Close();
}

void CRoInputDtb::Close() {
  if (m_pTemp != nullptr) m_pTemp->Erase();
  CRoWorkDtb::Close();
}

int CRoInputDtb::Add(const SchPoint* pPoint, int nMark) { return Add(pPoint, nMark, -1, -1, -1); }

int CRoInputDtb::Add(const SchPoint* pPoint, int nMark, int nPen, int, int) {
  if (m_pTemp == nullptr || pPoint == nullptr) return -1;
  CRoDtbRecord rec;
  DtbRecord* r = rec.GetDtbRecordPtr();
  r->etype = DTB_ETYPE_POINT;
  r->layer = uint16_t(pPoint->layer);
  r->kind.point.point = DPoint{pPoint->x, pPoint->y};
  // A negative pen takes the lowest of pens 0-15 that the drawing's display
  // mask shows (16 when none; 0 without a drawing).
  if (nPen < 0) nPen = GetFig() != nullptr && GetFig()->GetFigInt() != nullptr
                           ? LowestShownPen(GetFig()->GetFigInt()->GetDrawMask())
                           : 0;
  r->kind.point.attr.pen = uint8_t(nPen);
  uint16_t colour = 0;
  if (GetFig() != nullptr && GetFig()->GetFigInt() != nullptr) {
    ColorInfo colours{};
    GetFig()->GetFigInt()->GetColorInfo(&colours);
    colour = colours.systemPen[6].color;
  }
  r->kind.point.attr.color = colour;
  r->kind.point.attr.style = uint8_t(m_nPointStyle);
  if (!rec.SetExAttr(kPointName, pPoint, sizeof(SchPoint))) return -1;
  return m_pTemp->Write(rec, -1, 0, nMark);
}

int CRoInputDtb::Add(const DPoint* pPos, int nLayer, int nMark) { return Add(pPos, nLayer, nMark, -1, -1, -1); }

int CRoInputDtb::Add(const DPoint* pPos, int nLayer, int nMark, int nPen, int a, int b) {
  if (pPos == nullptr) return -1;
  SchPoint pt{};
  pt.kind = 1;
  pt.layer = nLayer;
  pt.x = pPos->x;
  pt.y = pPos->y;
  return Add(&pt, nMark, nPen, a, b);
}

int CRoInputDtb::GetPoint(int nSlot, SchPoint* pOut, int* pMark) const {
  if (m_pTemp == nullptr) return 0;
  CRoDtbRecord rec(DTB_LOOP_FULL);
  int mark = 0;
  const int r = m_pTemp->Read(nSlot, &rec, nullptr, nullptr, nullptr, &mark);
  if (r < 0 || (r & 1)) return 0;
  const DtbRecord* d = rec.GetDtbRecordPtr();
  if (d->etype != DTB_ETYPE_POINT) return 0;
  DWORD size = 0;
  const void* data = rec.GetExAttr(kPointName, &size);
  if (data == nullptr || size < sizeof(SchPoint)) return 0;
  if (pOut != nullptr) {
    std::memcpy(pOut, data, sizeof(SchPoint));
    pOut->layer = d->layer;
    pOut->x = d->kind.point.point.x;
    pOut->y = d->kind.point.point.y;
  }
  if (pMark != nullptr) *pMark = mark;
  return 1;
}

int CRoInputDtb::FindPoint(const DPoint* pPos, int nLayer, SchPoint* pOut) const {
  if (m_pTemp == nullptr || pPos == nullptr) return 0;
  const double tol = roCalErrDistGet();
  for (int slot = 1; slot <= m_pTemp->GetRecordCount(); ++slot) {
    SchPoint pt{};
    if (!GetPoint(slot, &pt, nullptr)) continue;
    if (nLayer >= 0 && pt.layer != nLayer) continue;
    if (std::fabs(pt.x - pPos->x) < tol && std::fabs(pt.y - pPos->y) < tol) {
      if (pOut != nullptr) *pOut = pt;
      return slot;
    }
  }
  return 0;
}

int CRoInputDtb::Delete(int nSlot) {
  if (m_pTemp == nullptr) return 0;
  SchPoint pt{};
  const bool wasPoint = GetPoint(nSlot, &pt, nullptr) != 0;
  const int r = m_pTemp->Delete(nSlot);
  // Seam: the element references of a picked point are drawn again once the
  // search subsystem's references name stores by number.
  (void)wasPoint;
  return r;
}

int CRoInputDtb::DeletePoint(const DPoint* pPos, int nLayer) {
  const int slot = FindPoint(pPos, nLayer, nullptr);
  return slot > 0 ? Delete(slot) : 0;
}

int CRoInputDtb::DeletePointAll() {
  if (m_pTemp == nullptr) return 0;
  for (int slot = 1; slot <= m_pTemp->GetRecordCount(); ++slot)
    if (GetPoint(slot, nullptr, nullptr)) Delete(slot);
  return 1;
}
