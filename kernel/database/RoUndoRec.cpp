#include "database/RoUndoRec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "afx/afxarchive.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "database/roDtbRecord.h"

IMPLEMENT_DYNCREATE(CRoUndoRec, CRoFigBase)
IMPLEMENT_DYNCREATE(CCadUndoRec, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoMoveElemUndoRec, CCadUndoRec)
IMPLEMENT_DYNCREATE(CRoRedrawUndo, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoDrawUndo, CRoUndoRec)

namespace RoUndoRec_detail {

// A record unpacked from a packed image, freed with the object.
struct Unpacked {
  DtbRecord rec{};
  bool ok = false;
  Unpacked(const BYTE* image, DWORD size) {
    roDtbRecordInit(0, &rec);
    ok = image != nullptr && size >= DTB_RECORD_IMAGE_SIZE && roDtbRecordUnpack(&rec, image, size) > 0;
  }
  ~Unpacked() { roDtbRecordTerm(&rec); }
  Unpacked(const Unpacked&) = delete;
  Unpacked& operator=(const Unpacked&) = delete;
};


}  // namespace RoUndoRec_detail

// ---------------------------------------------------------------------------
// CRoUndoRec

CRoUndoRec::CRoUndoRec() = default;

CRoUndoRec::CRoUndoRec(CRoFig* pFig) { CRoUndoRec::SetFig(pFig); }

CRoUndoRec::CRoUndoRec(const CRoUndoRec& other) : CRoFigBase(other) { *this = other; }

CRoUndoRec& CRoUndoRec::operator=(const CRoUndoRec& other) {
  if (this == &other) return *this;
  CRoFigBase::operator=(other);
  m_nStatus = other.m_nStatus;
  m_nDtbNo = other.m_nDtbNo;
  m_dwModified = other.m_dwModified;
  m_dwCondition = other.m_dwCondition;
  SetRecNew(other.m_pNew, other.m_pNew != nullptr ? other.m_dwNewSize : 0);
  SetRecOld(other.m_pOld, other.m_pOld != nullptr ? other.m_dwOldSize : 0);
  return *this;
}

CRoUndoRec::~CRoUndoRec() {
  m_pNew = Free(m_pNew);
  m_pOld = Free(m_pOld);
}

void CRoUndoRec::Construct() {
  m_nStatus = 0;
  m_nDtbNo = -1;
  m_dwModified = 0;
  DelRecNew();
  DelRecOld();
  m_dwCondition = 0;
}

void CRoUndoRec::SetFig(CRoFig* pFig) {
  CRoFigBase::SetFig(pFig);
  m_dwModified = GetFigModifiedCount();
}

void CRoUndoRec::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const DWORD newSize = m_pNew != nullptr ? m_dwNewSize : 0;
    const DWORD oldSize = m_pOld != nullptr ? m_dwOldSize : 0;
    ar << static_cast<DWORD>(m_nStatus) << static_cast<DWORD>(m_nDtbNo) << m_dwModified << newSize << oldSize;
    if (newSize != 0) ar.Write(m_pNew, newSize);
    if (oldSize != 0) ar.Write(m_pOld, oldSize);
    return;
  }
  DelRecNew();
  DelRecOld();
  DWORD status = 0, no = 0, newSize = 0, oldSize = 0;
  ar >> status >> no >> m_dwModified >> newSize >> oldSize;
  m_nStatus = static_cast<int>(status);
  m_nDtbNo = static_cast<int>(no);
  auto readBlock = [&ar](BYTE*& block, DWORD& blockSize, DWORD size) {
    if (size == 0) return;
    std::vector<BYTE> tmp(size);
    ar.EnsureRead(tmp.data(), size);
    SetRec(block, blockSize, tmp.data(), size);
  };
  readBlock(m_pNew, m_dwNewSize, newSize);
  readBlock(m_pOld, m_dwOldSize, oldSize);
}

BYTE* CRoUndoRec::Alloc(DWORD size) { return new (std::nothrow) BYTE[size == 0 ? 1 : size]; }

BYTE* CRoUndoRec::Free(BYTE* block) {
  delete[] block;
  return nullptr;
}

DWORD CRoUndoRec::SetRec(BYTE*& block, DWORD& blockSize, const void* data, DWORD size) {
  block = Free(block);
  blockSize = 0;
  if (size == 0 || data == nullptr) return 0;
  block = Alloc(size);
  if (block == nullptr) return 0;
  std::memcpy(block, data, size);
  blockSize = size;
  return size;
}

int CRoUndoRec::AddRec(BYTE*& block, DWORD& blockSize, const void* data, DWORD size) {
  if (size == 0) return 1;
  const DWORD have = block != nullptr ? blockSize : 0;
  BYTE* grown = Alloc(have + size);
  if (grown == nullptr) return 0;
  if (have != 0) std::memcpy(grown, block, have);
  if (data != nullptr)
    std::memcpy(grown + have, data, size);
  else
    std::memset(grown + have, 0, size);
  Free(block);
  block = grown;
  blockSize = have + size;
  return 1;
}

void CRoUndoRec::DelRec(BYTE*& block, DWORD& blockSize) {
  block = Free(block);
  blockSize = 0;
}

void CRoUndoRec::Request(DWORD bits) {
  if (CRoUndoCtrl* u = GetUndoCtrl()) u->ConditionON(bits);
}
void CRoUndoRec::DoResetSegmap() { Request(UNDO_REQ_SEGMAP); }
void CRoUndoRec::DoRedraw() { Request(UNDO_REQ_REDRAW); }
void CRoUndoRec::DoUpdateGdi() { Request(UNDO_REQ_UPDATEGDI | UNDO_REQ_REDRAW); }
void CRoUndoRec::DoResetViewArea() { Request(UNDO_REQ_VIEWAREA); }

// ---------------------------------------------------------------------------
// CCadUndoRec

void CCadUndoRec::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwAddress << m_dwCount;
  } else {
    ar >> m_dwAddress >> m_dwCount;
  }
}

int CCadUndoRec::SetNewRec(DWORD address, int count) {
  m_nStatus = UNDOREC_NEW;
  m_dwAddress = address;
  m_dwCount = static_cast<DWORD>(count);
  return 0;
}

DWORD CCadUndoRec::PackDtbRec(BYTE*& block, DWORD& blockSize, const DtbRecord* pRec) {
  DelRec(block, blockSize);
  if (pRec == nullptr) return 0;
  const uint32_t size = roDtbRecordPackSize(pRec);
  block = Alloc(size);
  if (block == nullptr) return 0;
  if (roDtbRecordPack(pRec, block, size) != size) {
    block = Free(block);
    return 0;
  }
  blockSize = size;
  return size;
}

int CCadUndoRec::SetModifyRec(int no, DWORD address, const DtbRecord* pAfter, const DtbRecord* pBefore) {
  m_nStatus = UNDOREC_MODIFY;
  m_nDtbNo = no;
  m_dwAddress = address;
  PackDtbRec(m_pNew, m_dwNewSize, pAfter);
  PackDtbRec(m_pOld, m_dwOldSize, pBefore);
  m_dwCount = 1;
  return 0;
}

int CCadUndoRec::SetModifyLinkRec(int no, DWORD address, const void* pAfterHead, const DWORD* pAfterNode,
                                  const void* pBeforeHead, const DWORD* pBeforeNode) {
  m_nStatus = UNDOREC_LINK;
  m_nDtbNo = no;
  m_dwAddress = address;
  m_dwCount = 0;
  auto isNode = [](const void* head) {
    uint16_t etype = 0;
    std::memcpy(&etype, static_cast<const BYTE*>(head) + 4, 2);
    return (etype & DTB_ETYPE_NODE) != 0;
  };
  auto nodePart = [](const DWORD* node, uint32_t out[3]) {
    out[0] = node != nullptr ? node[0] : 0;
    out[1] = node != nullptr ? node[1] : 0;
    out[2] = 0;
  };
  DelRecNew();
  DelRecOld();
  uint32_t part[3];
  if (pAfterHead != nullptr) {
    AddRecNew(pAfterHead, UNDO_RECHEAD_SIZE);
    nodePart(pAfterNode, part);
    if (isNode(pAfterHead)) AddRecNew(part, UNDO_RECNODE_SIZE);
  }
  if (pBeforeHead != nullptr) {
    AddRecOld(pBeforeHead, UNDO_RECHEAD_SIZE);
    nodePart(pBeforeNode, part);
    if (isNode(pBeforeHead)) AddRecOld(part, UNDO_RECNODE_SIZE);
  }
  return 0;
}

int CCadUndoRec::SetDeleteRec(long count, const DWORD* addresses) {
  m_nStatus = UNDOREC_DELETE;
  m_dwAddress = static_cast<DWORD>(-2);
  DelRecNew();
  DelRecOld();
  if (count >= 1 && addresses != nullptr) {
    std::vector<uint32_t> list(addresses, addresses + count);
    SetRecNew(list.data(), static_cast<DWORD>(count * 4));
  }
  m_dwCount = count > 0 ? static_cast<DWORD>(count) : 0;
  return 0;
}

int CCadUndoRec::DoUndo() {
  using namespace RoUndoRec_detail;
  CRoDtbCtrl* set = GetDtbCtrl();
  if (GetFig() == nullptr || set == nullptr) return -1;
  switch (m_nStatus) {
    case UNDOREC_NEW:
      return set->UndoNewRec(m_nDtbNo, m_dwAddress, static_cast<int>(m_dwCount));
    case UNDOREC_DELETE:
      return set->UndoDelete(m_nDtbNo, static_cast<int>(m_dwCount), reinterpret_cast<const DWORD*>(m_pNew));
    case UNDOREC_MODIFY: {
      if (m_pOld == nullptr) return -1;
      Unpacked img(m_pOld, m_dwOldSize);
      return img.ok ? set->UndoModify(m_nDtbNo, m_dwAddress, &img.rec) : -1;
    }
    case UNDOREC_LINK:
      if (m_pOld == nullptr) return -1;
      return set->UndoLinkModify(m_nDtbNo, m_dwAddress, m_pOld,
                                 m_dwOldSize >= UNDO_RECHEAD_SIZE + UNDO_RECNODE_SIZE ? m_pOld + UNDO_RECHEAD_SIZE
                                                                                      : nullptr);
    default:
      return -1;
  }
}

int CCadUndoRec::DoRedo() {
  using namespace RoUndoRec_detail;
  CRoDtbCtrl* set = GetDtbCtrl();
  if (GetFig() == nullptr || set == nullptr) return -1;
  switch (m_nStatus) {
    case UNDOREC_NEW:
      return set->RedoNewRec(m_nDtbNo, m_dwAddress, static_cast<int>(m_dwCount));
    case UNDOREC_DELETE:
      return set->RedoDelete(m_nDtbNo, static_cast<int>(m_dwCount), reinterpret_cast<const DWORD*>(m_pNew));
    case UNDOREC_MODIFY: {
      if (m_pNew == nullptr) return -1;
      Unpacked img(m_pNew, m_dwNewSize);
      return img.ok ? set->UndoModify(m_nDtbNo, m_dwAddress, &img.rec) : -1;
    }
    case UNDOREC_LINK:
      if (m_pNew == nullptr) return -1;
      return set->UndoLinkModify(m_nDtbNo, m_dwAddress, m_pNew,
                                 m_dwNewSize >= UNDO_RECHEAD_SIZE + UNDO_RECNODE_SIZE ? m_pNew + UNDO_RECHEAD_SIZE
                                                                                      : nullptr);
    default:
      return -1;
  }
}

int CCadUndoRec::GetMaxRect(int redo, DRect* pRect, int level, int mode, CRoElemMask* pMask,
                            const ArrangeParam* param) {
  using namespace RoUndoRec_detail;
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr || pRect == nullptr) return 0;
  CRoDtb* dtb = set->GetPtr(m_nDtbNo);
  CRoDtbRecord rec;
  switch (m_nStatus) {
    case UNDOREC_NEW: {
      if (dtb == nullptr) return 0;
      const int saved = dtb->GetRecordCount();
      if (redo != 0) set->SetCellCount(m_nDtbNo, static_cast<int>(m_dwAddress + m_dwCount - 1));
      const int r = set->Read(m_nDtbNo, m_dwAddress, &rec);
      const int result = r >= 0 ? rec.GetMaxRect(pRect, level, mode, pMask, param) : 0;
      if (redo != 0) set->SetCellCount(m_nDtbNo, saved);
      return result;
    }
    case UNDOREC_DELETE: {
      if (dtb == nullptr || m_pNew == nullptr) return 0;
      int result = 0;
      for (DWORD i = 0; i < m_dwCount; ++i) {
        DWORD a = 0;
        std::memcpy(&a, m_pNew + i * 4, 4);
        if (set->Read(m_nDtbNo, a, &rec) >= 0) result |= rec.GetMaxRect(pRect, level, mode, pMask, param);
      }
      return result;
    }
    case UNDOREC_MODIFY: {
      const BYTE* image = redo == 0 ? m_pNew : m_pOld;
      const DWORD size = redo == 0 ? m_dwNewSize : m_dwOldSize;
      Unpacked img(image, size);
      if (!img.ok || (img.rec.etype & DTB_ETYPE_NODE) != 0) return 0;
      // The image is measured as a record of its store.
      set->Read(m_nDtbNo, m_dwAddress, &rec);
      rec.SetDtbRecord(&img.rec);
      return rec.GetMaxRect(pRect, level, mode, pMask, param);
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// CRoMoveElemUndoRec

int CRoMoveElemUndoRec::SetMoveRec(int no, DWORD point, const long* addresses, int n, DWORD oldLink) {
  m_nStatus = UNDOREC_DELETE;
  m_nDtbNo = no;
  m_dwAddress = static_cast<DWORD>(-2);
  DelRecNew();
  DelRecOld();
  std::vector<uint32_t> list;
  list.reserve(static_cast<size_t>(n) + 2);
  list.push_back(point);
  for (int i = 0; i < n; ++i) list.push_back(static_cast<uint32_t>(addresses[i]));
  list.push_back(oldLink);
  SetRecNew(list.data(), static_cast<DWORD>(list.size() * 4));
  m_dwCount = static_cast<DWORD>(list.size());
  return 0;
}

int CRoMoveElemUndoRec::Run(DWORD mode) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (GetFig() == nullptr || set == nullptr || m_nStatus != UNDOREC_DELETE) return -1;
  if (m_pNew == nullptr || m_dwCount < 3 || m_dwNewSize < m_dwCount * 4) return -1;
  const DWORD n = m_dwCount - 2;
  std::vector<long> list(m_dwCount);
  for (DWORD i = 0; i < m_dwCount; ++i) {
    uint32_t v = 0;
    std::memcpy(&v, m_pNew + i * 4, 4);
    list[i] = static_cast<long>(v);
  }
  return set->MoveElemOrder(m_nDtbNo, static_cast<int>(n | mode), list.data() + 1, static_cast<int>(list[0]));
}

int CRoMoveElemUndoRec::DoUndo() { return Run(0x10000000); }
int CRoMoveElemUndoRec::DoRedo() { return Run(0x20000000); }

// ---------------------------------------------------------------------------
// Drawing records

int CRoRedrawUndo::DoUndo() {
  DoRedraw();
  return 1;
}

void CRoDrawUndo::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nElem << m_nColor;
  } else {
    ar >> m_nElem >> m_nColor;
  }
}

int CRoDrawUndo::Draw(bool bRedo) {
  if (GetViewCtrl() == nullptr) return 0;
  const bool wanted = m_nStatus == UNDOREC_MODIFY || m_nStatus == (bRedo ? UNDOREC_NEW : UNDOREC_DELETE);
  CRoDtbCtrl* set = GetDtbCtrl();
  if (!wanted || set == nullptr || set->IsDisplay(m_nDtbNo) == 0) return 1;
  // The view control answers the store set through its parts.
  CRoDtbCtrlParts* view = set->GetParts();
  if (view != nullptr && view->HasViewCtrl()) view->Draw(m_nDtbNo, m_nElem, m_nColor);
  return 1;
}

int CRoDrawUndo::DoUndo() { return Draw(false); }
int CRoDrawUndo::DoRedo() { return Draw(true); }
