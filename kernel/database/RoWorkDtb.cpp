// CRoWorkDtb and CRoInputDtb.
#include "database/RoWorkDtb.h"

#include <cmath>
#include <cstring>

#include "base/RoSyncUI.h"
#include "base/roCalBase.h"
#include "database/ElemMask.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"

IMPLEMENT_DYNCREATE(CRoWorkDtb, CRoDtbObject)
IMPLEMENT_DYNCREATE(CRoInputDtb, CRoWorkDtb)

namespace RoWorkDtb_detail {

constexpr DWORD kWorkBits = 0x106;  // no undo, work mark, work store
constexpr DWORD kHiddenBit = 0x2000;
constexpr const char* kPointName = "CRoInputDtb::SCHPOINT";

// The lowest of pens 0-15 in the current pen set of a display mask block;
// 16 when none.
int LowestShownPen(const ElemMask& mask) {
  for (int pen = 0; pen < 16; ++pen)
    if (mask.pen[0] & (1u << pen)) return pen;
  return 16;
}

// The header side of the drawing a work store belongs to; null without a
// drawing or a header.
const CRoDtbCtrlParts* FigHeader(const CRoFigBase& owner) {
  if (owner.GetFig() == nullptr) return nullptr;
  const CRoDtbCtrl* set = owner.GetDtbCtrl();
  const CRoDtbCtrlParts* parts = set != nullptr ? set->GetParts() : nullptr;
  return parts != nullptr && parts->HasFigInt() ? parts : nullptr;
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
  // Moved to another figure, the store is closed in the old figure's set, not
  // left behind there. Unbound (null), it is only forgotten: the old figure
  // may be gone already.
  if (pFig != nullptr && pFig != GetFig() && m_pTemp != nullptr) Close();
  m_pTemp = nullptr;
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
  CRoDtbCtrl* pCtrl = CRoFigBase(pFig).GetDtbCtrl();
  if (pCtrl == nullptr) return -1;
  CRoDtbObject::SetFig(pFig);
  CString name = DTBCTRL_WORK_NAME;
  pCtrl->GetNewDtbName(&name);
  auto* pTemp = new CRoDtbTemp(name);
  if (m_pSpare != nullptr) m_pSpare->MoveMemoryTo(*pTemp);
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
  CRoDtbCtrl* pCtrl = GetDtbCtrl();
  const int no = m_pTemp->GetDtbNo();
  CRoDtbTemp* pTemp = m_pTemp;
  m_pTemp = nullptr;
  m_pDtb = nullptr;
  const bool owner = m_bOwner;
  m_bOwner = false;
  if (owner && pCtrl != nullptr && pCtrl->GetPtr(no) == pTemp) {
    // A locked store stays in the set with its records.
    if (!pTemp->IsLock()) {
      if (m_pSpare == nullptr) m_pSpare = std::make_unique<CRoVirtualMem>(DTB_CELL_SIZE, DTB_GROW_CELLS);
      if (m_pSpare->GetMappingSize() == 0) pTemp->MoveMemoryTo(*m_pSpare);
    }
    pCtrl->Destroy(no);
  }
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
  CRoDtbCtrl* pCtrl = pFig != nullptr ? GetDtbCtrl() : nullptr;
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
  CRoDtbCtrl* pCtrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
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
  CRoDtbCtrl* pCtrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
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

int CRoInputDtb::Add(const SchPointRec* pPoint, int nMark) { return Add(pPoint, nMark, -1, -1, -1); }

int CRoInputDtb::Add(const SchPointRec* pPoint, int nMark, int nPen, int, int) {
  if (m_pTemp == nullptr || pPoint == nullptr) return -1;
  CRoDtbRecord rec;
  DtbRecord* r = rec.GetDtbRecordPtr();
  r->etype = DTB_ETYPE_POINT;
  r->layer = uint16_t(pPoint->layer);
  r->kind.point.point = DPoint{pPoint->x, pPoint->y};
  // A negative pen takes the lowest of pens 0-15 that the drawing's display
  // mask shows (16 when none; 0 without a drawing).
  const CRoDtbCtrlParts* header = FigHeader(*this);
  if (nPen < 0) {
    ElemMask mask{};
    nPen = header != nullptr && header->GetElemMask(&mask) ? LowestShownPen(mask) : 0;
  }
  r->kind.point.attr.pen = uint8_t(nPen);
  uint16_t colour = 0;
  if (header != nullptr) {
    // System pen 6; its "no colour" mark (0xFFFF) is kept as it is.
    const int index = header->GetSysPenColorIndex(6);
    colour = index >= 0 ? uint16_t(index) : uint16_t(0xFFFF);
  }
  r->kind.point.attr.color = colour;
  r->kind.point.attr.style = uint8_t(m_nPointStyle);
  if (!rec.SetExAttr(kPointName, pPoint, sizeof(SchPointRec))) return -1;
  return m_pTemp->Write(rec, -1, 0, nMark);
}

int CRoInputDtb::Add(const DPoint* pPos, int nLayer, int nMark) { return Add(pPos, nLayer, nMark, -1, -1, -1); }

int CRoInputDtb::Add(const DPoint* pPos, int nLayer, int nMark, int nPen, int a, int b) {
  if (pPos == nullptr) return -1;
  SchPointRec pt{};
  pt.kind = 1;
  pt.layer = nLayer;
  pt.x = pPos->x;
  pt.y = pPos->y;
  return Add(&pt, nMark, nPen, a, b);
}

int CRoInputDtb::GetPoint(int nSlot, SchPointRec* pOut, int* pMark) const {
  if (m_pTemp == nullptr) return 0;
  CRoDtbRecord rec(DTB_LOOP_FULL);
  int mark = 0;
  const int r = m_pTemp->Read(nSlot, &rec, nullptr, nullptr, nullptr, &mark);
  if (r < 0 || (r & 1)) return 0;
  const DtbRecord* d = rec.GetDtbRecordPtr();
  if (d->etype != DTB_ETYPE_POINT) return 0;
  DWORD size = 0;
  const void* data = rec.GetExAttr(kPointName, &size);
  if (data == nullptr || size < sizeof(SchPointRec)) return 0;
  if (pOut != nullptr) {
    std::memcpy(pOut, data, sizeof(SchPointRec));
    pOut->layer = d->layer;
    pOut->x = d->kind.point.point.x;
    pOut->y = d->kind.point.point.y;
  }
  if (pMark != nullptr) *pMark = mark;
  return 1;
}

int CRoInputDtb::FindPoint(const DPoint* pPos, int nLayer, SchPointRec* pOut) const {
  if (m_pTemp == nullptr || pPos == nullptr) return 0;
  const double tol = roCalErrDistGet();
  for (int slot = 1; slot <= m_pTemp->GetRecordCount(); ++slot) {
    SchPointRec pt{};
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
  SchPointRec pt{};
  const bool wasPoint = GetPoint(nSlot, &pt, nullptr) != 0;
  const int r = m_pTemp->Delete(nSlot);
  // The elements the point referred to (by store number and address) lose
  // their highlight: they are drawn again.
  CRoDtbCtrl* pCtrl = wasPoint && GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  for (int i = 0; pCtrl != nullptr && i < 2; ++i) {
    const SchPointRec::ElemRef& e = pt.elem[i];
    if (e.address >= 1 && e.dtb != 0xFFFFFFFFu && pCtrl->GetPtr(int(e.dtb)) != nullptr)
      pCtrl->DrawElem(int(e.dtb), DWORD(e.address), 1);
  }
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

// ---------------------------------------------------------------------------
// Geometry writers

namespace RoWorkDtb_detail {

const LinAttr* const kOwnAttr = reinterpret_cast<const LinAttr*>(-1);

// The record of one element: a point with the given point attribute, any
// other kind with the line attribute (none given: the element's own, from
// pOwn). 0 for an empty or unknown element and an empty rectangle.
int MakeElemRecord(CRoDtbRecord* rec, int nLayer, const CRoElem& elem, const PntAttr* pPoint, const LinAttr* pAttr,
                   const ElemAttr* pOwn) {
  rec->Clear();
  if (elem.IsEmpty()) return 0;
  if (elem.IsRect() && CDtRect(elem.m_Rect).IsEmpty()) return 0;
  if (elem.IsPoint()) {
    rec->SetDtPoint(&elem.m_Point);
    if (pPoint != nullptr) rec->SetPointAttr(pPoint);
  } else {
    if (!rec->SetDtElem(elem, pOwn)) return 0;
    if (pAttr != nullptr && pAttr != kOwnAttr) rec->SetLineAttr(pAttr);
  }
  rec->SetLayNo(nLayer);
  return 1;
}

}  // namespace RoWorkDtb_detail

int CRoWorkDtb::Write(int nLayer, const CRoElem& elem, const LinAttr* pAttr, int nDtb, int nAddress, int nMark) {
  if (m_pTemp == nullptr) return 0;
  PntAttr point{};
  const PntAttr* pPoint = nullptr;
  const CRoDtbCtrlParts* header = FigHeader(*this);
  if (header != nullptr && header->GetPointAttr(&point)) pPoint = &point;
  CRoDtbRecord rec;
  if (!MakeElemRecord(&rec, nLayer, elem, pPoint, pAttr == kOwnAttr ? nullptr : pAttr, nullptr)) return 0;
  const int r = Write(rec, nDtb, nAddress, nMark);
  return r > 0 ? r : 0;
}

int CRoWorkDtb::Write(int nLayer, const CRoElemArray& elems, const LinAttr* pAttr, int nDtb, int, int nMark) {
  if (m_pTemp == nullptr) return 0;
  PntAttr figPoint{};
  const CRoDtbCtrlParts* header = FigHeader(*this);
  const bool hasFigPoint = header != nullptr && header->GetPointAttr(&figPoint);
  int first = 0;
  for (int i = 0; i < elems.GetCount(); ++i) {
    CRoDtbRecord rec;
    if (!CRoDtbCtrl::ChainElemRecord(elems, i, nLayer, pAttr, hasFigPoint ? &figPoint : nullptr, &rec)) continue;
    const int r = Write(rec, nDtb, 0, first == 0 ? nMark : 0);
    if (r > 0 && first == 0) first = r;
  }
  return first;
}

namespace RoWorkDtb_detail {

struct ArcLineWrite {
  CRoWorkDtb* work;
  int layer;
  const LinAttr* attr;
  int dtb;
  int mark;
  int first;
};

}  // namespace RoWorkDtb_detail

int CRoWorkDtb::Write(int nLayer, const CDtLineArc& piece, const LinAttr* pAttr, int nDtb, int, int nMark) {
  if (m_pTemp == nullptr) return 0;
  CRoDtbRecord rec;
  if (piece.IsLine())
    rec.SetDtLine(&piece.m_Line);
  else if (piece.IsArc())
    rec.SetDtArc(&piece.m_Arc);
  else
    return 0;
  if (pAttr != nullptr && pAttr != kOwnAttr) rec.SetLineAttr(pAttr);
  rec.SetLayNo(nLayer);
  const int r = Write(rec, nDtb, 0, nMark);
  return r > 0 ? r : 0;
}

int CRoWorkDtb::WriteArcLineFunc(int, int, const CDtLineArc& elem, long lData) {
  auto* w = reinterpret_cast<ArcLineWrite*>(lData);
  const int r = w->work->Write(w->layer, elem, w->attr, w->dtb, 0, w->first == 0 ? w->mark : 0);
  if (r <= 0) {
    w->first = -1;
    return -1;
  }
  if (w->first == 0) w->first = r;
  return 0;
}

int CRoWorkDtb::Write(int nLayer, const CDtArcLine& chain, const LinAttr* pAttr, int nLoop, int nDtb, int,
                      int nMark) {
  if (m_pTemp == nullptr) return 0;
  ArcLineWrite w{this, nLayer, pAttr, nDtb, nMark, 0};
  if (chain.LoopElem(nLoop, WriteArcLineFunc, reinterpret_cast<long>(&w)) < 0 || w.first < 0) return 0;
  return w.first;
}

// ---------------------------------------------------------------------------
// Joining the elements of a store

namespace RoWorkDtb_detail {

// Restores the geometry error distance when the scope ends.
class KeepErrDist {
 public:
  KeepErrDist() : m_saved(roCalErrDistGet()) {}
  ~KeepErrDist() { roCalErrDistSet(m_saved); }
  KeepErrDist(const KeepErrDist&) = delete;
  KeepErrDist& operator=(const KeepErrDist&) = delete;

 private:
  double m_saved;
};

// Reduces the record in memory: a two-point polyline to a line, a circular
// ellipse to an arc, points lying on their neighbours' segment dropped from
// a polyline. 1 when it changed the record.
int Simplify(CRoDtbRecord* r, CDtPolyLine* scratch) {
  if (r->GetSiEntityProc(0) != nullptr) return 0;
  int changed = 0;
  LinAttr attr{};
  r->GetLineAttr(&attr);
  if (r->GetEtype() == DTB_ETYPE_POLYLINE && r->GetPolyLineCount() == 2) {
    r->GetDtPolyLine(scratch, nullptr);
    DtLine line{};
    scratch->GetPoint(0, &line.start);
    scratch->GetPoint(1, &line.end);
    r->SetDtLine(&line);
    r->SetLineAttr(&attr);
    changed = 1;
  }
  if (r->GetEtype() == DTB_ETYPE_ELLIPSE) {
    DtEllipse e{};
    r->GetDtEllipse(&e);
    CDtArc arc;
    if (CDtEllipse(e).NormalizeArc(&arc) != 0) {
      r->SetDtArc(&arc);
      r->SetLineAttr(&attr);
      changed = 1;
    }
  }
  if (r->GetEtype() == DTB_ETYPE_POLYLINE) {
    DRect bounds{};
    r->GetDtPolyLine(scratch, &bounds);
    if (!scratch->IsApprox()) {
      const int before = scratch->GetCount();
      scratch->Bind(0);
      if (scratch->GetCount() < before) {
        r->SetDtPolyLine(*scratch, &bounds);
        changed = 1;
      }
    }
  }
  return changed;
}

int JoinTest(DWORD, CRoDtbRecord* c, LONG_PTR lData) {
  auto* p = reinterpret_cast<ElemBindParam*>(lData);
  CRoDtbRecord* cur = p->current;
  const DtbRecord* a = cur->GetDtbRecordPtr();
  const DtbRecord* b = c->GetDtbRecordPtr();
  if (a->layer != b->layer || a->etype != b->etype || a->condition != b->condition) return 0;
  if (a->segment != 0 && b->segment != 0 && (a->segment & b->segment) == 0) return 0;
  CRoDtbRecord joined(DTB_LOOP_FULL);
  if (joined.Bind(*cur, *c, 0, 1) == 0) return 0;
  CRoDtbTemp* temp = p->work->GetDtbTemp();
  const int workNo = temp->GetDtbNo();
  // The first join takes the candidate's slot, later ones the current one's.
  const DWORD slot = p->lastJoined == 0 ? c->GetElemNo() : cur->GetElemNo();
  if (p->ctrl->Update(workNo, slot, joined) == 0) return -1;
  *cur = joined;
  cur->SetDtbCtrl(p->ctrl);
  cur->SetDtb(temp);
  cur->SetElemNo(slot);
  p->lastJoined = c->GetElemNo();
  if (p->log != nullptr && p->log->GetDtbTemp() != nullptr) {
    const int logSlot = p->log->FindBaseLinkToElemNo(workNo, int(slot));
    if (logSlot >= 1)
      p->ctrl->DrawElem(p->log->GetDtbTemp()->GetDtbNo(), DWORD(logSlot), 0);
    else
      p->log->Write(workNo, int(c->GetElemNo()), 1);
  }
  return -100;
}

int ElemBindFunc(DWORD, CRoDtbRecord* r, LONG_PTR lData) {
  auto* p = reinterpret_cast<ElemBindParam*>(lData);
  const DWORD address = r->GetElemNo();
  if (p->progress != nullptr) {
    if (p->progress->IsAbort() != 0) {
      p->result = -999;
      return -999;
    }
    if (p->count > 0) {
      const int percent = int(std::trunc(100.0 * address / p->count + 0.5));
      if (percent != p->lastPercent) {
        p->lastPercent = percent;
        p->progress->StepProgress(percent);
      }
    }
  }
  if (Simplify(r, p->scratch) && p->log != nullptr) p->log->Write(p->dtb, int(address), 1);

  CRoDtbRecord current(DTB_LOOP_FULL);
  current = *r;
  p->current = &current;
  p->lastJoined = 0;
  CRoDtbTemp* temp = p->work->GetDtbTemp();
  int joins = 0;
  for (;;) {
    const int w = p->ctrl->LoopRead(temp->GetDtbNo(), DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, JoinTest, lData,
                                    int(p->lastJoined) + 1);
    if (w == 0) break;
    if (w != -100) {
      p->current = nullptr;
      return -1;
    }
    // From the second join on, the candidate now lives in the current slot.
    if (joins >= 1) temp->Delete(int(p->lastJoined));
    ++joins;
  }
  p->current = nullptr;
  if (joins == 0 && p->work->Write(*r, p->dtb, int(address), 0) < 1) return -1;
  return 0;
}

int RunElemBind(ElemBindParam* p) {
  CDtPolyLine scratch;
  p->scratch = &scratch;
  p->current = nullptr;
  p->lastJoined = 0;
  p->result = 0;
  p->lastPercent = -1;
  p->count = p->ctrl->GetPtr(p->dtb) != nullptr ? p->ctrl->GetRecordCount(p->dtb) : -1;
  const int walk = p->ctrl->LoopRead(p->dtb, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, ElemBindFunc,
                                     reinterpret_cast<LONG_PTR>(p), 1);
  p->scratch = nullptr;
  if (p->result != -999) p->result = walk;
  return walk;
}

}  // namespace RoWorkDtb_detail

int CRoWorkDtb::ElemBind(int nDtb, CRoWorkDtb* pLog) {
  CRoFig* pFig = GetFig();
  if (pFig == nullptr || m_pTemp == nullptr || GetDtbCtrl() == nullptr) return 0;
  // The drawing's own error distance holds for the join only.
  KeepErrDist keep;
  double errorDist = 0.0;
  const CRoDtbCtrlParts* header = FigHeader(*this);
  if (header != nullptr && header->GetErrorDist(&errorDist)) roCalErrDistSet(errorDist);
  if (pLog != nullptr) {
    pLog->Close();
    if (pLog->Open(pFig) < 0) return 0;
  }
  ElemBindParam param{nDtb, this, GetDtbCtrl(), pLog, nullptr, nullptr, 0, 0, -1, 0, nullptr};
  const int walk = RunElemBind(&param);
  return walk >= 0 && param.result != -999 ? 1 : 0;
}

int CRoWorkDtb::ElemBindProgress(CRoSyncUI* pProgress, long lData) {
  auto* p = reinterpret_cast<ElemBindParam*>(lData);
  if (p == nullptr || p->work == nullptr || p->work->GetDtbTemp() == nullptr || p->ctrl == nullptr) return 0;
  p->progress = pProgress;
  if (pProgress != nullptr) pProgress->ShowProgress(nullptr, 100);
  RunElemBind(p);
  if (pProgress != nullptr) pProgress->HideProgress();
  return 1;
}
