#include "database/RoDtbCtrl.h"

#include <cstring>
#include <utility>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbRemovals.h"
#include "database/RoDtbTemp.h"
#include "database/RoUnionProc.h"

IMPLEMENT_DYNCREATE(CRoDtbCtrl, CRoFigEntity)

namespace RoDtbCtrl_detail {

constexpr const char* kTag = "@DtbCtrl@";
constexpr UINT kVersion = 2;
// Orders of drawing run from 0 to 7.
constexpr int kMaxOrder = 7;
// Father chains are at most as deep as the 8-bit record level allows; a
// longer chain is a damaged store.
constexpr int kMaxFatherDepth = 256;
constexpr int kNewDtbOrder = 3;
constexpr int kWorkDtbOrder = 4;
constexpr DWORD kDrawFlagColor = 0x10;
constexpr DWORD kDrawFlagWidth = 0x20;
constexpr DWORD kDrawOptionBit28 = 0x10000000;

// Sets up the placement of a store of the set's figure.
void InitPlacement(CRoFig* pFig, CRoDtb* pDtb) {
  CRoArrangeParam param;
  param.Init(pFig, pDtb, nullptr);
  pDtb->SetArrangeParam(&param);
}

// Resets the drawing mode of the view control before a record is drawn.
void ResetDrawMode(CRoDtbCtrlParts* pView) { pView->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1); }

}  // namespace RoDtbCtrl_detail

CRoDtbCtrl::CRoDtbCtrl() : m_pWorkRec(new CRoDtbRecord) {}

CRoDtbCtrl::CRoDtbCtrl(CRoFig* pFig) : CRoFigEntity(pFig), m_pWorkRec(new CRoDtbRecord) {}

CRoDtbCtrl::~CRoDtbCtrl() {
  roDtbNoteRemoval();
  DeleteAll();
  m_nArrangeDtbNo = -1;
  m_nActiveDtbNo = -1;
  delete m_pWorkRec;
  m_pWorkRec = nullptr;
}

std::atomic<unsigned> ro_dtb_detail::g_removals{0};

void roDtbNoteRemoval() { ro_dtb_detail::g_removals.fetch_add(1, std::memory_order_acq_rel); }

void CRoDtbCtrl::DeleteAll() {
  if (!m_arDtb.empty()) roDtbNoteRemoval();
  for (CRoDtb* p : m_arDtb) {
    if (p != nullptr && m_pWorkRec != nullptr) m_pWorkRec->DtbClose(p);
    delete p;
  }
  m_arDtb.clear();
}

CRoDtbCtrl& CRoDtbCtrl::operator=(const CRoDtbCtrl& other) {
  if (this == &other) return *this;
  CRoFigEntity::operator=(other);
  m_pParts = other.m_pParts;
  DeleteAll();
  m_arDtb.resize(other.m_arDtb.size(), nullptr);
  // A temporary store stays one, owned by this set; the others become plain
  // stores. Copies keep their numbers.
  for (size_t i = 0; i < other.m_arDtb.size(); ++i) {
    const CRoDtb* src = other.m_arDtb[i];
    if (src == nullptr) continue;
    if (const auto* temp = dynamic_cast<const CRoDtbTemp*>(src)) {
      auto* dst = new CRoDtbTemp(temp->GetName());
      dst->SetDtbCtrl(this);
      *dst = *temp;
      m_arDtb[i] = dst;
      continue;
    }
    auto* dst = new CRoDtb(src->GetName());
    *dst = *src;
    m_arDtb[i] = dst;
  }
  m_nArrangeDtbNo = other.m_nArrangeDtbNo;
  m_nActiveDtbNo = other.m_nActiveDtbNo;
  return *this;
}

void CRoDtbCtrl::SwapStores(CRoDtbCtrl& other) {
  if (this == &other) return;
  roDtbNoteRemoval();
  std::swap(m_arDtb, other.m_arDtb);
  std::swap(m_nArrangeDtbNo, other.m_nArrangeDtbNo);
  std::swap(m_nActiveDtbNo, other.m_nActiveDtbNo);
  for (CRoDtbCtrl* set : {this, &other})
    for (CRoDtb* dtb : set->m_arDtb)
      if (auto* temp = dynamic_cast<CRoDtbTemp*>(dtb)) temp->SetDtbCtrl(set);
}

CRoDtb* CRoDtbCtrl::Dtb(int no) const {
  if (no < 0 || static_cast<size_t>(no) >= m_arDtb.size()) return nullptr;
  return m_arDtb[static_cast<size_t>(no)];
}

CRoDtbCtrlParts* CRoDtbCtrl::ViewParts() const {
  return m_pParts != nullptr && m_pParts->HasViewCtrl() ? m_pParts : nullptr;
}
CRoDtbCtrlParts* CRoDtbCtrl::FigIntParts() const {
  return m_pParts != nullptr && m_pParts->HasFigInt() ? m_pParts : nullptr;
}
CRoDtbCtrlParts* CRoDtbCtrl::UndoParts() const {
  return m_pParts != nullptr && m_pParts->HasUndoCtrl() ? m_pParts : nullptr;
}

// ---------------------------------------------------------------------------
// Stores as a whole

int CRoDtbCtrl::Add(CRoDtb* pDtb) {
  if (pDtb == nullptr) return -1;
  size_t start = 0;
  if ((pDtb->GetCondition() & DTB_STORE_NOUNDO) != 0) {
    if (m_arDtb.size() < DTBCTRL_NOUNDO_FIRST) m_arDtb.resize(DTBCTRL_NOUNDO_FIRST, nullptr);
    start = DTBCTRL_NOUNDO_FIRST;
  }
  const CString& name = pDtb->m_strName;
  size_t freeAt = m_arDtb.size();
  for (size_t i = start; i < m_arDtb.size(); ++i) {
    const CRoDtb* p = m_arDtb[i];
    if (p == nullptr) {
      if (freeAt == m_arDtb.size()) freeAt = i;
      continue;
    }
    if (p->m_strName == name) return -1;
  }
  if (name.IsEmpty()) return -1;
  if (freeAt == m_arDtb.size()) {
    m_arDtb.push_back(pDtb);
  } else {
    m_arDtb[freeAt] = pDtb;
  }
  pDtb->SetDtbNo(static_cast<int>(freeAt));
  return static_cast<int>(freeAt);
}

int CRoDtbCtrl::Create(const char* lpszName) {
  using namespace RoDtbCtrl_detail;
  if (lpszName == nullptr) return -1;
  auto* p = new CRoDtb(lpszName);
  InitPlacement(GetFig(), p);
  p->SetOrder(kNewDtbOrder);
  const int no = Add(p);
  if (no < 0) delete p;
  return no;
}

int CRoDtbCtrl::CreateWork(int nColorNo, unsigned int nCondition, CString* pName) {
  using namespace RoDtbCtrl_detail;
  CString local;
  CString* name = pName != nullptr ? pName : &local;
  GetNewDtbName(name);
  auto* p = new CRoDtb(*name);
  InitPlacement(GetFig(), p);
  p->SetOrder(kWorkDtbOrder);
  DWORD cond = (static_cast<DWORD>(nCondition) & ~DTB_STORE_LOCK) | DTB_STORE_NOUNDO | DTB_STORE_WORKMARK |
               DTB_STORE_WORK;
  if (nColorNo == DTB_COLOR_HIDDEN) {
    cond |= DTB_STORE_HIDDEN;
  } else if (nColorNo != DTB_COLOR_NONE && (nColorNo & DTB_COLOR_HILITE_BIT) != 0) {
    cond |= DTB_STORE_HILITE;
  }
  p->SetCondition(cond);
  p->SetColorNo(nColorNo);
  const int no = Add(p);
  if (no < 0) {
    delete p;
    return -1;
  }
  return no;
}

int CRoDtbCtrl::GetNewDtbName(CString* pName) const {
  if (pName == nullptr) return 0;
  const CString base = pName->IsEmpty() ? CString(DTBCTRL_WORK_NAME) : *pName;
  CString candidate;
  for (int n = 0; n <= 999; ++n) {
    candidate.Format("%s %d", base.GetString(), n);
    if (!IsExist(candidate)) {
      *pName = candidate;
      return 1;
    }
  }
  *pName = candidate;
  return 0;
}

int CRoDtbCtrl::Destroy(const char* lpszName) {
  if (lpszName == nullptr) return Destroy(-1);
  const int no = FindName(lpszName);
  if (no < 0) return 0;
  return Destroy(no);
}

int CRoDtbCtrl::Destroy(int no) {
  if (no < 0) {
    DeleteAll();
    if (CRoDtbCtrlParts* view = ViewParts()) view->DeleteDispCache(-1, -1);
    if (CRoDtbCtrlParts* undo = UndoParts()) undo->TerminateUndo();
    m_nArrangeDtbNo = -1;
    return 1;
  }
  CRoDtb* p = Dtb(no);
  if (p == nullptr || p->IsLock()) return 0;
  const bool noUndo = (p->GetCondition() & DTB_STORE_NOUNDO) != 0;
  if (m_pWorkRec != nullptr) m_pWorkRec->DtbClose(p);
  delete p;
  m_arDtb[static_cast<size_t>(no)] = nullptr;
  roDtbNoteRemoval();
  if (m_nArrangeDtbNo == no) m_nArrangeDtbNo = -1;
  if (CRoDtbCtrlParts* view = ViewParts()) view->DeleteDispCache(no, -1);
  if (!noUndo) {
    if (CRoDtbCtrlParts* undo = UndoParts(); undo != nullptr && undo->IsEntryRec(no)) undo->ResetUndo();
  }
  return 1;
}

int CRoDtbCtrl::RemoveAll(int no) {
  if (no < 0) {
    DeleteAll();
    ResetUndo();
    return 1;
  }
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  if ((p->GetCondition() & DTB_STORE_NOUNDO) == 0) {
    if (CRoDtbCtrlParts* undo = UndoParts(); undo != nullptr && undo->IsEntryRec(no)) undo->ResetUndo();
  }
  return p->RemoveAll();
}

int CRoDtbCtrl::FindName(const char* lpszName) const {
  if (lpszName == nullptr) return -1;
  for (size_t i = 0; i < m_arDtb.size(); ++i) {
    const CRoDtb* p = m_arDtb[i];
    if (p != nullptr && std::strcmp(p->GetName(), lpszName) == 0) return static_cast<int>(i);
  }
  return -1;
}

const CRoDtb* CRoDtbCtrl::GetCPtr(const char* lpszName) const {
  if (lpszName == nullptr) return nullptr;
  for (const CRoDtb* p : m_arDtb) {
    if (p != nullptr && p->m_strName.CompareNoCase(lpszName) == 0) return p;
  }
  return nullptr;
}

int CRoDtbCtrl::GetNextDtbNo(int no) const {
  for (size_t i = no < 0 ? 0 : static_cast<size_t>(no) + 1; i < m_arDtb.size(); ++i) {
    if (m_arDtb[i] != nullptr) return static_cast<int>(i);
  }
  return -1;
}

const CRoDtb* CRoDtbCtrl::GetNextDtb(const CRoDtb* pPrev) const {
  for (int no = GetNextDtbNo(pPrev != nullptr ? pPrev->GetDtbNo() : -1); no >= 0; no = GetNextDtbNo(no)) {
    const CRoDtb* p = Dtb(no);
    if (!p->IsWorkDtb()) return p;
  }
  return nullptr;
}

int CRoDtbCtrl::GetActiveDtbNo() const {
  if (Dtb(m_nActiveDtbNo) != nullptr) return m_nActiveDtbNo;
  if (const CRoDtb* pStd = GetCPtr(DTBCTRL_STANDARD_NAME)) {
    m_nActiveDtbNo = pStd->GetDtbNo();
    return m_nActiveDtbNo;
  }
  int best = -1;
  int bestOrder = -1;
  for (size_t i = 0; i < m_arDtb.size(); ++i) {
    const CRoDtb* p = m_arDtb[i];
    if (p == nullptr || p->IsWorkDtb() || p->IsDisplay() <= 0 || p->IsRecog() <= 0) continue;
    if (std::strcmp(p->GetName(), DTBCTRL_ARRANGE_NAME) == 0) continue;
    if (p->GetOrder() > bestOrder) {
      bestOrder = p->GetOrder();
      best = static_cast<int>(i);
    }
  }
  m_nActiveDtbNo = best;
  return m_nActiveDtbNo;
}

int CRoDtbCtrl::SetActiveDtbNo(int no) {
  const CRoDtb* p = Dtb(no);
  if (p == nullptr || p->IsWorkDtb()) return 0;
  m_nActiveDtbNo = no;
  return 1;
}

// ---------------------------------------------------------------------------
// State of one store

int CRoDtbCtrl::IsDisplay(int no) const {
  const CRoDtb* p = Dtb(no);
  return p != nullptr && p->IsDisplay() > 0 ? 1 : 0;
}

int CRoDtbCtrl::IsRecog(int no) const {
  const CRoDtb* p = Dtb(no);
  return p != nullptr && p->IsDisplay() != 0 && p->IsRecog() > 0 ? 1 : 0;
}

int CRoDtbCtrl::GetRecordCount(int no) const {
  const CRoDtb* p = Dtb(no);
  return p != nullptr ? p->GetRecordCount() : -1;
}

int CRoDtbCtrl::GetCondition(int no, DWORD* pCond) const {
  const CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  if (pCond != nullptr) *pCond = p->GetCondition();
  return 1;
}

int CRoDtbCtrl::SetCondition(int no, DWORD dwCond) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  p->SetCondition(dwCond);
  return 1;
}

int CRoDtbCtrl::StopDisplay(int no) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || (p->GetCondition() & DTB_STORE_HIDDEN2) != 0) return 0;
  p->SetCondition(p->GetCondition() | DTB_STORE_HIDDEN2);
  return 1;
}

int CRoDtbCtrl::StartDisplay(int no) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  p->SetCondition(p->GetCondition() & ~DTB_STORE_HIDDEN2);
  return 1;
}

int CRoDtbCtrl::Sleep(int no, int bRedraw) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || p->IsSleep()) return 0;
  if (bRedraw != 0) {
    if (CRoDtbCtrlParts* view = ViewParts()) {
      RoDtbCtrl_detail::ResetDrawMode(view);
      view->Draw(no, -1, 0x10000);
    }
  }
  return p->Sleep();
}

int CRoDtbCtrl::Resume(int no, int bRedraw) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || !p->IsSleep()) return 0;
  if (bRedraw != 0) {
    if (CRoDtbCtrlParts* view = ViewParts()) {
      RoDtbCtrl_detail::ResetDrawMode(view);
      view->Draw(no, -1, -1);
    }
  }
  return p->Resume();
}

int CRoDtbCtrl::GetLastMemoryError(int no) const {
  if (no >= 0) {
    const CRoDtb* p = Dtb(no);
    return p != nullptr ? p->GetLastMemoryError() : 0;
  }
  for (const CRoDtb* p : m_arDtb) {
    if (p != nullptr && p->GetLastMemoryError() != 0) return p->GetLastMemoryError();
  }
  return 0;
}

uint64_t CRoDtbCtrl::GetMappedMemorySize(int no) const {
  if (no >= 0) {
    const CRoDtb* p = Dtb(no);
    return p != nullptr ? p->GetMappingSize() : 0;
  }
  uint64_t sum = 0;
  for (const CRoDtb* p : m_arDtb) {
    if (p != nullptr) sum += p->GetMappingSize();
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Display order and colour

int CRoDtbCtrl::GetNextDispOrderDtbNo(int no) const {
  int order = 0;
  size_t from = 0;
  if (no >= 0) {
    const CRoDtb* p = Dtb(no);
    if (p == nullptr) return -1;
    order = p->GetOrder();
    if (order > RoDtbCtrl_detail::kMaxOrder) return -1;
    from = static_cast<size_t>(no) + 1;
  }
  for (; order <= RoDtbCtrl_detail::kMaxOrder; ++order, from = 0) {
    for (size_t i = from; i < m_arDtb.size(); ++i) {
      const CRoDtb* p = m_arDtb[i];
      if (p != nullptr && p->IsDisplay() > 0 && p->GetOrder() == order) return static_cast<int>(i);
    }
  }
  return -1;
}

int CRoDtbCtrl::GetNextDispOrderDtbNo(int nOrder, int no) const {
  if (nOrder < 0) nOrder = 0;
  size_t from = 0;
  if (no >= 0) {
    if (Dtb(no) == nullptr) return -1;
    from = static_cast<size_t>(no) + 1;
  }
  for (size_t i = from; i < m_arDtb.size(); ++i) {
    const CRoDtb* p = m_arDtb[i];
    if (p != nullptr && p->IsDisplay() > 0 && p->GetOrder() == nOrder) return static_cast<int>(i);
  }
  return -1;
}

int CRoDtbCtrl::GetColorIndex(const DtbRecord* pRec, int no) const {
  int storeColor = DTB_COLOR_NONE;
  if (no != -1) {
    const CRoDtb* p = Dtb(no);
    if (p == nullptr) return -2;
    storeColor = p->GetColorNo();
    if (storeColor == DTB_COLOR_HIDDEN) return -2;
  }
  CRoDtbCtrlParts* fig = FigIntParts();
  if (fig == nullptr) return -2;
  if (storeColor != DTB_COLOR_NONE) return fig->GetSysPenColorIndex(storeColor & 0xFF);
  if (pRec == nullptr) return -1;
  int pen = 0;
  int color = 0;
  switch (pRec->etype) {
    case DTB_ETYPE_POINT: {
      const PntAttr a = pRec->kind.point.attr;
      pen = a.pen;
      color = a.color;
      break;
    }
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE: {
      LinAttr a;
      if (pRec->etype == DTB_ETYPE_LINE) {
        a = pRec->kind.line.attr;
      } else if (pRec->etype == DTB_ETYPE_ARC) {
        a = pRec->kind.arc.attr;
      } else {
        a = pRec->kind.ellipse.attr;
      }
      pen = a.pen;
      color = a.color;
      break;
    }
    case DTB_ETYPE_CHAR: {
      const ChrAttr a = pRec->kind.chr.info.Attr;
      pen = a.pen;
      color = a.ColorNo;
      break;
    }
    default:
      return -1;
  }
  if (color > 0) return color - 1;
  return fig->GetPenColorIndex(pen);
}

int CRoDtbCtrl::GetColorIndex(CRoDtbRecord* pRec, int no) const {
  if (pRec == nullptr) return GetColorIndex(static_cast<const DtbRecord*>(nullptr), no);
  if (no < 0) no = pRec->GetDtbNo();
  return GetColorIndex(pRec->GetDtbRecordPtr(), no);
}

CRoDtbTemp* CRoDtbCtrl::NextTempOver(int no, int from) const {
  const CRoDtb* base = Dtb(no);
  if (base == nullptr) return nullptr;
  for (int i = GetNextDispOrderDtbNo(from); i >= 0; i = GetNextDispOrderDtbNo(i)) {
    CRoDtb* p = Dtb(i);
    if (p != nullptr && p->IsDisplay() > 0 && p->GetOrder() >= base->GetOrder() &&
        p->IsKindOf(RUNTIME_CLASS(CRoDtbTemp)))
      return static_cast<CRoDtbTemp*>(p);
  }
  return nullptr;
}

int CRoDtbCtrl::GetDrawElemColor(int no, DWORD dwAddress) const {
  if (CRoDtbCtrlParts* view = ViewParts()) RoDtbCtrl_detail::ResetDrawMode(view);
  const CRoDtb* p = Dtb(no);
  if (p == nullptr) return DTB_COLOR_HIDDEN;
  int color = p->GetColorNo();
  // The temporary stores drawn over the record decide, the last one last.
  for (CRoDtbTemp* t = NextTempOver(no, no); t != nullptr; t = NextTempOver(no, t->GetDtbNo())) {
    const int slot = t->FindBaseLinkToElemNo(no, static_cast<int>(dwAddress));
    if (slot < 1) continue;
    color = t->GetColorNo();
    if (color != -1) continue;
    // The slot's own record: a local copy drawn over the base record shows its colour.
    CRoDtbRecord rec;
    if (Read(t->GetDtbNo(), static_cast<DWORD>(slot), &rec) < 0) continue;
    color = rec.GetColorNo();
    if (color == 0) {
      const CRoDtbCtrlParts* fi = FigIntParts();
      color = fi != nullptr ? fi->GetPenColorIndex(rec.GetPen()) : 0;
    }
  }
  return color;
}

// ---------------------------------------------------------------------------
// Reading

int CRoDtbCtrl::Read(int no, DWORD dwAddress, CRoDtbRecord* pRec) const {
  if (pRec == nullptr) return -1;
  CRoDtb* p = Dtb(no);
  pRec->SetFig(GetFig());
  pRec->SetDtb(p);
  pRec->SetElemNo(dwAddress);
  if (p == nullptr) return -1;
  return p->GetRecord(dwAddress, pRec->GetDtbRecordPtr());
}

// ---------------------------------------------------------------------------
// Drawing

int CRoDtbCtrl::LockUnionInfo(int no, DWORD dwFather, DWORD* pSavedFlags, ElemMask* pSavedMask) const {
  using namespace RoDtbCtrl_detail;
  CRoDtbCtrlParts* view = ViewParts();
  if (view == nullptr || pSavedFlags == nullptr || pSavedMask == nullptr) return 0;
  const DWORD flags = view->GetDrawFlags();
  *pSavedFlags = flags;
  if ((flags & kDrawFlagColor) != 0 && (flags & kDrawFlagWidth) != 0) return 0;
  CRoDtbCtrlParts* fig = FigIntParts();
  std::memset(pSavedMask, 0, sizeof(ElemMask));
  if (fig != nullptr) fig->GetElemMask(pSavedMask);
  ElemMask mask = *pSavedMask;

  int result = 0;
  int colourIndex = -1;
  double width = 0.0;
  CRoDtbRecord rec;
  DWORD address = dwFather;
  for (int depth = 0; address != 0 && depth < kMaxFatherDepth; ++depth) {
    if (Read(no, address, &rec) < 0) break;
    if (const _UnionExAttr* u = CRoUnionProc::GetExAttr(&rec)) {
      const int pen = u->pen;
      const int color = u->color;
      if (color >= 0 && (flags & kDrawFlagColor) == 0 && view->GetTypeDrawMode() != 1) {
        int index = -1;
        if (color >= 1) {
          index = color - 1;
        } else if (pen >= 0 && fig != nullptr) {
          index = fig->GetPenColorIndex(pen);
        }
        if (index >= 0) {
          colourIndex = index;
          result |= kDrawFlagColor;
          std::memset(mask.colorNo, 0xFF, sizeof(mask.colorNo));
        }
      }
      if (pen >= 0 && (flags & kDrawFlagWidth) == 0) {
        width = fig != nullptr ? fig->GetPenWidth(pen) : 0.0;
        result |= kDrawFlagWidth;
        std::memset(mask.pen, 0xFF, sizeof(mask.pen));
      }
    }
    address = rec.GetLinkFather();
  }
  if (result == 0) return 0;
  if ((result & kDrawFlagColor) != 0) {
    view->DrawSetModal(static_cast<unsigned int>(-1), -1, -1, view->ToReverseColor(view->ToFigColor(colourIndex)),
                       -1, -1);
  }
  if ((result & kDrawFlagWidth) != 0) view->DrawSetWidth(width, 1, 1, 1);
  if (fig != nullptr) fig->SetElemMask(mask);
  view->SetDrawFlags(flags | static_cast<DWORD>(result));
  return result;
}

void CRoDtbCtrl::UnlockUnionInfo(DWORD dwSavedFlags, ElemMask* pSavedMask) const {
  if (CRoDtbCtrlParts* view = ViewParts()) view->SetDrawFlags(dwSavedFlags);
  if (CRoDtbCtrlParts* fig = FigIntParts(); fig != nullptr && pSavedMask != nullptr) fig->SetElemMask(*pSavedMask);
}

int CRoDtbCtrl::DrawElem(const CRoDtbRecord& rec) const {
  const CRoDtb* p = rec.GetDtb();
  if (p == nullptr || (p->GetCondition() & DTB_STORE_HIDDEN) != 0) return 0;
  DWORD savedFlags = 0;
  ElemMask savedMask{};
  int locked = 0;
  if (rec.GetLevel() != 0) locked = LockUnionInfo(p->GetDtbNo(), rec.GetLinkFather(), &savedFlags, &savedMask);
  if ((p->GetCondition() & DTB_STORE_HIDDEN2) == 0) {
    if (CRoDtbCtrlParts* view = ViewParts()) {
      RoDtbCtrl_detail::ResetDrawMode(view);
      view->Draw(const_cast<CRoDtbRecord*>(&rec), p->GetColorNo());
    }
  }
  if (locked != 0) UnlockUnionInfo(savedFlags, &savedMask);
  return 1;
}

int CRoDtbCtrl::DrawElem(int no, DWORD dwAddress, int nFlags) const {
  using namespace RoDtbCtrl_detail;
  const CRoDtb* p = Dtb(no);
  if (p == nullptr) return 1;
  const DWORD cond = p->GetCondition();
  if ((cond & DTB_STORE_HIDDEN) != 0) return 0;
  if ((cond & DTB_STORE_HIDDEN2) != 0) return 1;
  // Nothing shows the record without a view: it is not read to be drawn.
  CRoDtbCtrlParts* view = m_pParts != nullptr && m_pParts->HasViews() ? m_pParts : nullptr;
  if (view == nullptr) return 1;

  DWORD savedFlags = 0;
  ElemMask savedMask{};
  int locked = 0;
  {
    CRoDtbRecord rec;
    if (Read(no, dwAddress, &rec) >= 0 && rec.GetLinkFather() != 0) {
      locked = LockUnionInfo(no, rec.GetLinkFather(), &savedFlags, &savedMask);
    }
  }
  const DWORD option = view->GetDrawOption();
  const bool setOption = (cond & DTB_STORE_DRAWFLAG) != 0;
  if (setOption) view->SetDrawOption(option | kDrawOptionBit28);
  ResetDrawMode(view);
  view->Draw(no, static_cast<int>(dwAddress), p->GetColorNo());
  if (setOption && (option & kDrawOptionBit28) == 0) view->SetDrawOption(view->GetDrawOption() & ~kDrawOptionBit28);
  if (locked != 0) UnlockUnionInfo(savedFlags, &savedMask);
  // The copies that temporary stores keep of the record stay on top.
  if (nFlags != 0)
    for (CRoDtbTemp* t = NextTempOver(no, no); t != nullptr; t = NextTempOver(no, t->GetDtbNo()))
      t->DrawLink(no, static_cast<int>(dwAddress), (nFlags & 0x8000) != 0 ? 1 : 0);
  return 1;
}

int CRoDtbCtrl::GetFatherUnionInfo(int no, DWORD dwAddress, int* pLayer, int* pPen, int* pColor,
                                   int* pStyle) const {
  if (pLayer != nullptr) *pLayer = 65535;
  if (pStyle != nullptr) *pStyle = -1;
  if (pPen != nullptr) *pPen = -1;
  if (pColor != nullptr) *pColor = -1;
  CRoDtbRecord rec;
  if (Read(no, dwAddress, &rec) < 0) return 0;
  int found = 0;
  DWORD address = rec.GetLinkFather();
  for (int depth = 0; address != 0 && depth < RoDtbCtrl_detail::kMaxFatherDepth; ++depth) {
    if (Read(no, address, &rec) < 0) break;
    if (const _UnionExAttr* u = CRoUnionProc::GetExAttr(&rec)) {
      found = 1;
      const int pen = u->pen;
      const int color = u->color;
      if (pen >= 0 && pPen != nullptr) *pPen = pen;
      if (color >= 0 && pColor != nullptr) *pColor = color;
    }
    address = rec.GetLinkFather();
  }
  return found;
}

// ---------------------------------------------------------------------------
// Undo history

void CRoDtbCtrl::StartUndoBlock(const char* lpszLabel) {
  if (CRoDtbCtrlParts* undo = UndoParts(); undo != nullptr && undo->IsUndoActive()) undo->StartBlock(lpszLabel);
}

void CRoDtbCtrl::EndUndoBlock(const char* lpszLabel) {
  if (CRoDtbCtrlParts* undo = UndoParts(); undo != nullptr && undo->IsUndoActive()) undo->EndBlock(lpszLabel);
}

void CRoDtbCtrl::ResetUndo() {
  if (CRoDtbCtrlParts* undo = UndoParts()) undo->ResetUndo();
}

// ---------------------------------------------------------------------------
// Stored form

void CRoDtbCtrl::Serialize(CArchive& ar) {
  using namespace RoDtbCtrl_detail;
  const char* cls = GetRuntimeClass()->m_lpszClassName;
  if (ar.IsStoring()) {
    UINT n = 0;
    for (const CRoDtb* p = GetNextDtb(nullptr); p != nullptr; p = GetNextDtb(p)) ++n;
    ar << CString(kTag);
    ar << kVersion;
    ar << n;
    for (const CRoDtb* p = GetNextDtb(nullptr); p != nullptr; p = GetNextDtb(p)) const_cast<CRoDtb*>(p)->Serialize(ar);
    const CRoDtb* active = Dtb(GetActiveDtbNo());
    ar << CString(active != nullptr ? active->GetName() : DTBCTRL_STANDARD_NAME);
    return;
  }

  CString tag;
  ar >> tag;
  if (tag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, cls);
  UINT version = 0;
  ar >> version;
  if (version < 1) AfxThrowArchiveException(CArchiveException::badSchema, cls);
  RemoveAll(-1);
  UINT n = 0;
  ar >> n;
  CString activeName;
  try {
    for (UINT i = 0; i < n; ++i) {
      auto* p = new CRoDtb;
      try {
        p->Serialize(ar);
      } catch (CException*) {
        delete p;
        throw;
      }
      if (Add(p) < 0) delete p;
    }
    if (version == 2) {
      ar >> activeName;
    } else {
      activeName = DTBCTRL_STANDARD_NAME;
    }
  } catch (CException* e) {
    e->Delete();
    RemoveAll(-1);
    Create(DTBCTRL_STANDARD_NAME);
  }
  m_nArrangeDtbNo = FindName(DTBCTRL_ARRANGE_NAME);
  m_nActiveDtbNo = FindName(activeName);
  if (m_nActiveDtbNo < 0) m_nActiveDtbNo = FindName(DTBCTRL_STANDARD_NAME);
}
