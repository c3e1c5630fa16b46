// Undo bookkeeping of the image entries that picture records share.
#include "entities/RoPictureUndo.h"

#include "afx/afxarchive.h"
#include "entities/RoPicture.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoPictureUndo, CRoUndoRec)

namespace RoPictureUndo_detail {

_PictureExtraHeader* PictureEntry(const CRoExtraDataVariable& var, int no) {
  if (no <= 0) return nullptr;
  DWORD size = 0;
  auto* h = static_cast<_PictureExtraHeader*>(var.GetData(static_cast<DWORD>(no), &size));
  return h != nullptr && size >= PICTHEAD_SIZE ? h : nullptr;
}

}  // namespace RoPictureUndo_detail

using namespace RoPictureUndo_detail;

CRoPictureUndo::CRoPictureUndo() = default;

CRoPictureUndo::CRoPictureUndo(CRoFig* pFig) : CRoUndoRec(pFig) {}

CRoPictureUndo::CRoPictureUndo(const CRoPictureUndo& other)
    : CRoUndoRec(other),
      m_nKind(other.m_nKind),
      m_nElemNo(other.m_nElemNo),
      m_nPictDtbNo(other.m_nPictDtbNo),
      m_nOldExtraID(other.m_nOldExtraID),
      m_nNewExtraID(other.m_nNewExtraID) {}

CRoPictureUndo::~CRoPictureUndo() = default;

void CRoPictureUndo::SetDtbNo(int no) {
  CRoUndoRec::SetDtbNo(no);
  m_nPictDtbNo = no;
}

void CRoPictureUndo::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int32_t>(m_nKind) << static_cast<int32_t>(m_nPictDtbNo) << static_cast<int32_t>(m_nElemNo)
       << static_cast<int32_t>(m_nOldExtraID) << static_cast<int32_t>(m_nNewExtraID);
  } else {
    int32_t kind = 0, dtb = 0, elem = 0, oldId = 0, newId = 0;
    ar >> kind >> dtb >> elem >> oldId >> newId;
    m_nKind = kind, m_nPictDtbNo = dtb, m_nElemNo = elem, m_nOldExtraID = oldId, m_nNewExtraID = newId;
  }
}

int CRoPictureUndo::DoUndo() {
  if (m_nKind == PICTUNDO_UPDATE_AFTER || m_nKind == PICTUNDO_DELETE || m_nKind == PICTUNDO_RELEASE_NEW ||
      m_nKind == PICTUNDO_NEW_AFTER)
    DoAction(0);
  return 1;
}

int CRoPictureUndo::DoRedo() {
  if (m_nKind == PICTUNDO_UPDATE_BEFORE || m_nKind == PICTUNDO_DELETE || m_nKind == PICTUNDO_RELEASE_OLD ||
      m_nKind == PICTUNDO_NEW_BEFORE)
    DoAction(1);
  return 1;
}

// Releases an entry: a bitmap handle dies with it, a metafile keeps its
// handle (the entry still holds it and the drawing's close deletes it), and
// the views forget what they made from it.
static void Release(CRoFig* fig, _PictureExtraHeader* h, int dtbNo, int elemNo) {
  HGDIOBJ handle = PictureHandle(h->Handle);
  const DWORD type = handle != nullptr ? GetObjectType(handle) : 0;
  if (type == OBJ_BITMAP) {
    DeleteObject(handle);
    h->Flags &= ~PICTHEAD_HANDLE;
    h->Handle = 0;
    h->UseCount = 0;
  }
  if (CRoViewCtrl* view = fig->GetViewCtrl()) {
    // No handle, no images made from it (a null source would purge them all).
    if (handle != nullptr) view->DeleteDispCache(0x10000, static_cast<int>(PictureHandleSlot(handle)));
    view->DeleteDispCache(dtbNo, elemNo);
  }
}

int CRoPictureUndo::DoAction(int bRedo) {
  CRoFig* fig = GetFig();
  CRoExtraDataVariable var;
  if (fig == nullptr || !CRoPicture::GetExtraData(fig, &var)) return 0;
  _PictureExtraHeader* oldEntry = PictureEntry(var, m_nOldExtraID);
  _PictureExtraHeader* newEntry = PictureEntry(var, m_nNewExtraID);
  if (bRedo) {
    if (oldEntry == nullptr) {
      if (newEntry != nullptr) newEntry->Flags &= ~PICTHEAD_HANDLE;
      return 1;
    }
    Release(fig, oldEntry, m_nPictDtbNo, m_nElemNo);
    if (newEntry != nullptr && newEntry->UseCount == 0) newEntry->UseCount = 1;
  } else if (newEntry != nullptr) {
    Release(fig, newEntry, m_nPictDtbNo, m_nElemNo);
    if (oldEntry == nullptr) {
      newEntry->Flags &= ~PICTHEAD_HANDLE;
      return 1;
    }
    if (oldEntry->UseCount == 0) oldEntry->UseCount = 1;
  }
  if (oldEntry != nullptr) oldEntry->Flags &= ~PICTHEAD_HANDLE;
  if (newEntry != nullptr) newEntry->Flags &= ~PICTHEAD_HANDLE;
  return 1;
}
