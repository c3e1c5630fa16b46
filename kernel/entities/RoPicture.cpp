// Picture records: the information block, image entries in the drawing's
// "CRoPicture" extra data, binding, releasing and writing pictures.
#include "entities/RoPicture.h"

#include <cstdlib>
#include <cstring>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "base/roLinAttr.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoPictureUndo.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoPicture, CObject)

namespace RoPicture_detail {

constexpr const char* kPictureProc = "CRoPictureProc";
constexpr const char* kPictureExtra = "CRoPicture";
constexpr DWORD kPictureCond = 0x83E00000;
constexpr DWORD kPictureMetaCond = 0x40;
// Flags that say what happened to an entry while open, not what it holds.
constexpr uint32_t kTransientFlags = PICTHEAD_CHANGED | PICTHEAD_HANDLE;

bool PictureProcNameIs(const DtbRecord* r, const char* name) {
  char buf[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(buf, r->exAttrName, DTB_EXATTR_NAME_SIZE);
  return std::strcmp(buf, name) == 0;
}

bool IsPictureImageHandle(HGDIOBJ h) {
  if (h == nullptr) return false;
  const DWORD t = GetObjectType(h);
  return t == OBJ_BITMAP || t == OBJ_METAFILE || t == OBJ_ENHMETAFILE;
}

DWORD PictureNodeCondition(uint32_t format) {
  return format == PICTURE_FORMAT_WMF || format == PICTURE_FORMAT_EMF ? kPictureCond | kPictureMetaCond : kPictureCond;
}

bool PictureUndoOpen(CRoFig* fig) {
  CRoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
  return undo != nullptr && undo->IsEnable() && undo->IsStarted();
}

void PutPictureUndo(CRoFig* fig, CRoPictureUndo& rec) {
  if (CRoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr) undo->PutRec(&rec);
}

}  // namespace RoPicture_detail

using namespace RoPicture_detail;

// Names ---------------------------------------------------------------------------

const char* CRoPicture::GetEntityClassName() { return kPictureProc; }

const char* CRoPicture::GetNodeName() {
  static char s_name[64] = "BaseModule::Picture::";
  return s_name;
}

const char* CRoPicture::GetRectNodeName() {
  static char s_name[64] = "BaseModule::Group::BasePoint";
  return s_name;
}

const char* CRoPicture::GetFormatName(uint32_t nFormat) {
  switch (nFormat) {
    case PICTURE_FORMAT_WMF: return "WMF";
    case PICTURE_FORMAT_EMF: return "EMF";
    case PICTURE_FORMAT_JPEG: return "JPG";
    case PICTURE_FORMAT_PNG: return "PNG";
    case PICTURE_FORMAT_DIP: return "DIP";
    case PICTURE_FORMAT_TIFF:
    case PICTURE_FORMAT_TIFF_COLOR: return "TIF";
    default: return "BMP";
  }
}

// Construction ----------------------------------------------------------------------

CRoPicture::CRoPicture() { Construct(); }

CRoPicture::CRoPicture(CRoDtbRecord* pRec) {
  Construct();
  Attach(pRec, 0);
}

CRoPicture::~CRoPicture() { Detach(); }

void CRoPicture::Construct() {
  m_pRec = nullptr;
  m_pInfo = nullptr;
  std::memset(&m_info, 0, sizeof m_info);
  m_info.Version = PICTINFO_VERSION;
  std::memset(&m_header, 0, sizeof m_header);
  m_bModified = 0;
  m_pLayerCtrl = nullptr;
  m_nDataSize = 0;
  m_pData = nullptr;
  m_nElemNo = 0;
}

// The information -------------------------------------------------------------------

_PictureInfo* CRoPicture::GetInfo(const CRoDtbRecord* pRec, int nVersion) {
  if (pRec == nullptr || pRec->GetDtbRecordPtr() == nullptr || pRec->IsDelete() || !pRec->IsNodeTypePic())
    return nullptr;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if (!PictureProcNameIs(r, kPictureProc)) return nullptr;
  DWORD size = 0;
  auto* info = static_cast<_PictureInfo*>(const_cast<void*>(pRec->GetExAttr(kPictureProc, &size)));
  if (info == nullptr || (size != PICTINFO_OLD_SIZE && size < sizeof(_PictureInfo))) return nullptr;
  if (size >= sizeof(_PictureInfo) && info->Version == 0) info->Version = PICTINFO_VERSION;
  if (nVersion == static_cast<int>(PICTINFO_VERSION) && size < sizeof(_PictureInfo) &&
      info->Version < PICTINFO_VERSION) {
    _PictureInfo full;
    std::memset(&full, 0, sizeof full);
    std::memcpy(&full, info, size);
    full.Version = PICTINFO_VERSION;
    auto* rec = const_cast<CRoDtbRecord*>(pRec);
    if (!rec->SetExAttr(kPictureProc, &full, sizeof full)) return nullptr;
    rec->ConditionON(DTB_COND_PROCEDURE);
    info = static_cast<_PictureInfo*>(const_cast<void*>(rec->GetExAttr(kPictureProc, &size)));
    if (info == nullptr || size < sizeof(_PictureInfo)) return nullptr;
  }
  info->LayNo = static_cast<uint32_t>(pRec->GetLayNo());
  return info;
}

DWORD CRoPicture::GetInfoSize(const CRoDtbRecord* pRec) {
  if (GetInfo(pRec, 0) == nullptr) return 0;
  DWORD size = 0;
  pRec->GetExAttr(kPictureProc, &size);
  return size;
}

int CRoPicture::SetParam(const _PictureParam* p) {
  if (p == nullptr) return 0;
  std::memcpy(&m_info, p, sizeof m_info);
  return 1;
}

int CRoPicture::GetParam(_PictureParam* p) const {
  if (p == nullptr) return 0;
  std::memcpy(p, &m_info, sizeof m_info);
  return 1;
}

_PictureInfo* CRoPicture::CreateInfo(int* pSize) const {
  auto* copy = static_cast<_PictureInfo*>(std::malloc(sizeof(_PictureInfo)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, &m_info, sizeof m_info);
  if (pSize != nullptr) *pSize = sizeof(_PictureInfo);
  return copy;
}

// Image entries -----------------------------------------------------------------------

int CRoPicture::GetExtraData(CRoFig* pFig, CRoExtraDataVariable* pVar) {
  if (pFig == nullptr || pVar == nullptr) return 0;
  CRoExtraDataCtrl* table = pFig->GetExtraDataCtrl();
  CRoExtraData* data = table != nullptr ? table->GetData(kPictureExtra) : nullptr;
  return data != nullptr ? pVar->Attach(data) : 0;
}

int CRoPicture::GetExtraData(CRoDtbCtrl* pSet, const _PictureInfo* pInfo, long* pSize, void** ppData) {
  if (pSize != nullptr) *pSize = 0;
  if (ppData != nullptr) *ppData = nullptr;
  CRoExtraDataVariable var;
  if (pSet == nullptr || pInfo == nullptr || !GetExtraData(pSet->GetFig(), &var)) return -9;
  DWORD size = 0;
  void* data = pInfo->ExtraID != 0 ? var.GetData(pInfo->ExtraID, &size) : nullptr;
  if (data == nullptr) return -2;
  if (pSize != nullptr) *pSize = static_cast<long>(size);
  if (ppData != nullptr) *ppData = data;
  return 0;
}

_PictureExtraHeader* CRoPicture::Find(const CRoExtraDataVariable& var, const _PictureExtraHeader* pHeader) {
  if (pHeader == nullptr) return nullptr;
  const uint32_t flags = pHeader->Flags & ~kTransientFlags;
  POSITION pos = var.GetHeadPosition();
  while (pos != nullptr) {
    DWORD size = 0;
    auto* h = static_cast<_PictureExtraHeader*>(var.GetNext(pos, &size));
    if (h == nullptr || size < PICTHEAD_SIZE) continue;
    // An entry's changed and handle bits are not part of what it holds.
    if ((h->Flags & ~kTransientFlags) != flags) continue;
    if ((flags & PICTHEAD_EMBEDDED) && (h->Format != pHeader->Format || h->Size != pHeader->Size)) continue;
    if (std::strncmp(h->Name, pHeader->Name, sizeof h->Name) != 0) continue;
    return h;
  }
  return nullptr;
}

const char* CRoPicture::GetFileName(const _PictureExtraHeader* pHeader) {
  if (pHeader == nullptr || pHeader->Name[0] == 0) return nullptr;
  if (std::strncmp(pHeader->Name, "?Clip::", 7) == 0 || std::strncmp(pHeader->Name, "?Edit::", 7) == 0) return nullptr;
  return pHeader->Name;
}

// Binding -------------------------------------------------------------------------------

void CRoPicture::ReleaseImage(int bForce) {
  if (m_header.UseCount < 1 || bForce) {
    if (HGDIOBJ h = PictureHandle(m_header.Handle)) DeleteObject(h);
    m_header.Handle = 0;
    m_header.Flags &= ~PICTHEAD_HANDLE;
  }
  if (m_bOwnData) std::free(m_pData);
  m_bOwnData = false;
  m_pData = nullptr;
  m_nDataSize = 0;
}

void CRoPicture::SetDataBlock(void* pData, long nSize, bool bOwned) {
  if (m_bOwnData && m_pData != pData) std::free(m_pData);
  m_pData = pData;
  m_nDataSize = nSize;
  m_bOwnData = bOwned;
}

_PictureExtraHeader* CRoPicture::HoldEntry() const {
  CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
  const _PictureInfo* info = GetInfo();
  long size = 0;
  void* data = nullptr;
  if (GetExtraData(fig != nullptr ? fig->GetDtbCtrl() : nullptr, info, &size, &data) != 0 ||
      size < static_cast<long>(PICTHEAD_SIZE))
    return nullptr;
  if (m_nHolds > 0 && (m_pHoldFig != fig || m_dwHoldEntry != info->ExtraID))
    const_cast<CRoPicture*>(this)->ReleaseHolds();
  auto* h = static_cast<_PictureExtraHeader*>(data);
  PictureEntryUse(h);
  m_pHoldFig = fig;
  m_dwHoldEntry = info->ExtraID;
  ++m_nHolds;
  return h;
}

void CRoPicture::ReleaseHolds() {
  CRoExtraDataVariable var;
  if (m_nHolds > 0 && GetExtraData(m_pHoldFig, &var)) {
    DWORD size = 0;
    auto* h = static_cast<_PictureExtraHeader*>(var.GetData(m_dwHoldEntry, &size));
    if (h != nullptr && size >= PICTHEAD_SIZE) h->UseCount = h->UseCount > m_nHolds ? h->UseCount - m_nHolds : 0;
  }
  m_pHoldFig = nullptr;
  m_dwHoldEntry = 0;
  m_nHolds = 0;
}

int CRoPicture::Attach(CRoDtbRecord* pRec, int) {
  ReleaseHolds();
  ReleaseImage(0);
  std::memset(&m_header, 0, sizeof m_header);
  std::memset(&m_info, 0, sizeof m_info);
  m_info.Version = PICTINFO_VERSION;
  m_pRec = nullptr;
  m_pInfo = nullptr;
  _PictureInfo* info = GetInfo(pRec, 0);
  if (info == nullptr) return 0;
  m_pInfo = info;
  m_info.LayNo = info->LayNo;
  m_pRec = pRec;
  m_nElemNo = static_cast<int>(pRec->GetElemNo());
  CRoFig* fig = pRec->GetFig();
  long size = 0;
  void* data = nullptr;
  GetExtraData(fig != nullptr ? fig->GetDtbCtrl() : nullptr, info, &size, &data);
  SetDataBlock(data, size, false);
  if (data != nullptr && size >= static_cast<long>(PICTHEAD_SIZE)) {
    std::memcpy(&m_header, data, PICTHEAD_SIZE);
    if (m_header.UseCount < 1) m_header.UseCount = 1;
  }
  return 1;
}

void CRoPicture::Detach() {
  ReleaseHolds();
  ReleaseImage(0);
  std::memset(&m_header, 0, sizeof m_header);
  std::memset(&m_info, 0, sizeof m_info);
  m_info.Version = PICTINFO_VERSION;
  m_pRec = nullptr;
  m_pInfo = nullptr;
  m_nElemNo = 0;
}

_PictureExtraHeader* CRoPicture::GetPictureHeader(int bCopy) const {
  if (m_pRec == nullptr || bCopy) return const_cast<_PictureExtraHeader*>(&m_header);
  return HoldEntry();
}

int CRoPicture::Clear(int bAll, int bForce) {
  ReleaseImage(bForce);
  if (bAll) {
    std::memset(&m_header, 0, sizeof m_header);
    if (m_pInfo != nullptr) {
      std::memset(m_pInfo, 0, sizeof *m_pInfo);
      m_pInfo->Version = PICTINFO_VERSION;
    }
    std::memset(&m_info, 0, sizeof m_info);
    m_info.Version = PICTINFO_VERSION;
  } else {
    _PictureInfo* info = GetInfo();
    info->NativeWidth = 0;
    info->NativeHeight = 0;
    info->Version = PICTINFO_VERSION;
    m_header.Flags &= ~PICTHEAD_HANDLE;
    m_header.Handle = 0;
    m_header.UseCount = 0;
    m_header.Format = 0;
    m_header.Size = 0;
    std::memset(m_header.Reserved, 0, sizeof m_header.Reserved);
  }
  return 0;
}

// Writing -----------------------------------------------------------------------------------

int CRoPicture::Write(CRoDtbCtrl* pSet, int nDtbMode, int bDraw) {
  CRoFig* fig = pSet != nullptr ? pSet->GetFig() : nullptr;
  if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr || nDtbMode < 0) return 0;
  const int nDtbNo = nDtbMode & 0xFFFF;
  const bool update = (nDtbMode & 0x10000) != 0 && m_nElemNo > 0;
  CRoExtraData* block = fig->GetExtraDataCtrl()->GetDataEx(kPictureExtra);
  CRoExtraDataVariable var;
  if (block == nullptr || !var.Attach(block)) return 0;
  _PictureInfo* info = GetInfo();
  const bool embedded = m_pData != nullptr && m_nDataSize >= static_cast<long>(PICTHEAD_SIZE) &&
                        (m_header.Flags & PICTHEAD_EMBEDDED) != 0;
  if (!embedded) {
    if (const _PictureExtraHeader* same = Find(var, &m_header)) info->ExtraID = var.GetNo(same);
  }
  if (info->ExtraID == 0 || var.GetData(info->ExtraID) == nullptr) {
    const DWORD size = embedded ? static_cast<DWORD>(m_nDataSize) : PICTHEAD_SIZE;
    void* entry = nullptr;
    const DWORD no = var.Allocate(entry, size);
    if (no == 0 || entry == nullptr) return 0;
    if (embedded) std::memcpy(entry, m_pData, size);
    std::memcpy(entry, &m_header, PICTHEAD_SIZE);
    auto* stored = static_cast<_PictureExtraHeader*>(entry);
    PictureEntryUse(stored);
    stored->Handle = 0;
    stored->Flags = (stored->Flags & ~PICTHEAD_HANDLE) | PICTHEAD_CHANGED;
    info->ExtraID = no;
    if (!embedded) m_header.Flags &= ~PICTHEAD_EMBEDDED;
  }
  const DWORD cond = PictureNodeCondition(info->Format);
  const int result = update ? UpdateRecord(pSet, nDtbNo, cond) : WriteNew(pSet, nDtbNo, cond);
  if (result < 0) return result;
  if (CRoViewCtrl* view = fig->GetViewCtrl()) {
    view->PutUndoRec(0, nDtbNo, m_nElemNo, 0x10000);
    view->PutUndoRec(1, nDtbNo, m_nElemNo, -1);
  }
  if (bDraw && result > 0 && pSet->IsDisplay(nDtbNo)) pSet->DrawElem(nDtbNo, static_cast<DWORD>(result), 1);
  return result;
}

int CRoPicture::UpdateRecord(CRoDtbCtrl* pSet, int nDtbNo, DWORD dwCond) {
  CRoFig* fig = pSet->GetFig();
  CRoDtbRecord rec;
  if (pSet->Read(nDtbNo, static_cast<DWORD>(m_nElemNo), &rec) < 0) return 0;
  _PictureInfo info;
  std::memcpy(&info, GetInfo(), sizeof info);
  CRoPictureUndo undo(fig);
  const bool undoOn = PictureUndoOpen(fig);
  if (undoOn) {
    const _PictureInfo* old = GetInfo(&rec, 0);
    const int oldId = old != nullptr ? static_cast<int>(old->ExtraID) : 0;
    CRoExtraDataVariable var;
    DWORD size = 0;
    if (oldId > 0 && GetExtraData(fig, &var)) {
      auto* h = static_cast<_PictureExtraHeader*>(var.GetData(static_cast<DWORD>(oldId), &size));
      if (h != nullptr && size >= PICTHEAD_SIZE) h->Flags &= ~PICTHEAD_HANDLE;
    }
    undo.SetKind(PICTUNDO_UPDATE_BEFORE);
    undo.SetElemNo(m_nElemNo);
    undo.SetDtbNo(nDtbNo);
    undo.SetExtraID(oldId, static_cast<int>(info.ExtraID));
    PutPictureUndo(fig, undo);
  }
  if (!rec.SetExAttr(kPictureProc, &info, sizeof info)) return 0;
  rec.ConditionOFF(kPictureMetaCond);
  rec.ConditionON(dwCond);
  const int shown = pSet->StopDisplay(nDtbNo);
  const int ok = pSet->UpdateRecord(rec, 1, 1);
  if (shown) pSet->StartDisplay(nDtbNo);
  if (ok < 0) return 0;
  if (undoOn) {
    undo.SetKind(PICTUNDO_UPDATE_AFTER);
    PutPictureUndo(fig, undo);
  }
  return m_nElemNo;
}

int CRoPicture::WriteNew(CRoDtbCtrl* pSet, int nDtbNo, DWORD dwCond) {
  CRoFig* fig = pSet->GetFig();
  _PictureInfo info;
  std::memcpy(&info, GetInfo(), sizeof info);
  CRoPictureUndo undo(fig);
  undo.SetKind(PICTUNDO_NEW_BEFORE);
  undo.SetExtraID(0, static_cast<int>(info.ExtraID));
  PutPictureUndo(fig, undo);
  CString name(GetNodeName());
  name += GetFormatName(info.Format);
  DWORD address = 0;
  const int depth = pSet->WriteNodeBegin(nDtbNo, static_cast<int>(info.LayNo), name, dwCond, &address, kPictureProc,
                                         &info, sizeof info);
  if (depth < 1 || address < 1) return -1;
  m_nElemNo = static_cast<int>(address);
  if (PictureUndoOpen(fig)) {
    undo.SetKind(PICTUNDO_NEW_AFTER);
    undo.SetElemNo(m_nElemNo);
    undo.SetDtbNo(nDtbNo);
    PutPictureUndo(fig, undo);
  }
  pSet->NodeEnd(nDtbNo, depth);
  return m_nElemNo;
}

int CRoPicture::WriteRect(CRoDtbCtrl* pSet, int nDtbNo, const _PictureInfo* pInfo) {
  DPoint corner[4];
  if (pSet == nullptr || pInfo == nullptr || !GetEdgePoint(pInfo, corner, nullptr, 0)) return 0;
  const int layer = static_cast<int>(pInfo->LayNo);
  DWORD node = 0;
  const int depth = pSet->WriteNodeBegin(nDtbNo, layer, GetRectNodeName(), 2, &node);
  if (depth < 1 || node < 1) return 0;
  pSet->DrawElem(nDtbNo, node, 1);
  LinAttr line{};
  if (CRoFig* fig = pSet->GetFig())
    if (CRoFigInt* fi = fig->GetFigInt()) fi->GetAttr(&line);
  PntAttr attr{line.pen, line.color, 1};
  CRoDtbRecord point;
  point.SetLayNo(layer);
  const DPoint pos = pInfo->Pos;
  point.SetDtPoint(&pos);
  point.SetPointAttr(&attr);
  point.SetCondition(2);
  const int address = pSet->Write(nDtbNo, point);
  if (address > 0) pSet->DrawElem(nDtbNo, static_cast<DWORD>(address), 1);
  pSet->NodeEnd(nDtbNo, depth);
  return address > 0 ? 1 : 0;
}
