// The entity procedure of picture records: transforms, copying, extent, mask
// test, drawing, the store hooks and the drawing-wide hooks over the shared
// image entries.
#include "entities/RoPictureProc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/RoPathString.h"
#include "base/roCalTangent.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureUndo.h"
#include "entities/roEntityDist.h"
#include "figure/RoFig.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoPictureProc, CRoEntityProc)

namespace RoPictureProc_detail {

using roEntityDist::Answer;
using roEntityDist::LayerScale;

// The folder of a drawing file, with its final separator; empty for none.
std::string FolderOfFile(const char* path) {
  if (path == nullptr) return std::string();
  const std::string s(path);
  const size_t cut = s.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

// The size is read through the reference once the data pointer is known
// (it is filled by the same call that gives the pointer).
_PictureExtraHeader* HeaderAt(void* data, const DWORD& size) {
  return data != nullptr && size >= PICTHEAD_SIZE ? static_cast<_PictureExtraHeader*>(data) : nullptr;
}

void SetName(_PictureExtraHeader* h, const char* name) {
  std::memset(h->Name, 0, sizeof h->Name);
  std::memcpy(h->Name, name, std::strlen(name));
}

}  // namespace RoPictureProc_detail

using namespace RoPictureProc_detail;

// Record transforms ---------------------------------------------------------------

int CRoPictureProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  CRoPicture p;
  if (pOffset != nullptr && p.Attach(pRec)) p.Move(pOffset);
  return 1;
}

int CRoPictureProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  CRoPicture p;
  if (p.Attach(pRec)) p.Rotate(pCenter, dAngle);
  return 1;
}

int CRoPictureProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) {
  CRoPicture p;
  if (!p.Attach(pRec)) return 1;
  _PictureInfo* info = p.GetInfo();
  const double w = info->Width, h = info->Height;
  p.Zoom(pBase, pFactors);
  if (!(dwFlags & 0x1)) {
    info->Width = w;
    info->Height = h;
  }
  return 1;
}

int CRoPictureProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long) {
  CRoPicture p;
  if (p.Attach(pRec)) p.Mirror(pAxis);
  return 1;
}

int CRoPictureProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect*, int, unsigned long) {
  return PrllRecord(pRec, pOffset);
}

// Copying ---------------------------------------------------------------------------

int CRoPictureProc::CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) {
  _PictureInfo* info = CRoPicture::GetInfo(pRec, 0);
  CRoFig* src = pRec != nullptr ? pRec->GetFig() : nullptr;
  CRoFig* dst = pConv != nullptr ? pConv->GetDstFig() : nullptr;
  if (info == nullptr || info->ExtraID == 0 || src == nullptr || dst == nullptr || src->GetExtraDataCtrl() == nullptr ||
      dst->GetExtraDataCtrl() == nullptr)
    return 0;
  CRoExtraDataVariable from;
  if (!CRoPicture::GetExtraData(src, &from)) return 0;
  CRoExtraData* block = dst->GetExtraDataCtrl()->GetDataEx("CRoPicture");
  CRoExtraDataVariable to;
  if (block == nullptr || !to.Attach(block)) return 0;
  DWORD size = 0;
  _PictureExtraHeader* entry = HeaderAt(from.GetData(info->ExtraID, &size), size);
  if (entry == nullptr) return 0;
  if (_PictureExtraHeader* same = CRoPicture::Find(to, entry)) {
    info->ExtraID = to.GetNo(same);
    return 0;
  }
  const std::string bytes(static_cast<const char*>(static_cast<void*>(entry)), size);
  void* copy = nullptr;
  const DWORD no = to.Allocate(copy, size);
  if (no == 0 || copy == nullptr) return 0;
  std::memcpy(copy, bytes.data(), size);
  auto* h = static_cast<_PictureExtraHeader*>(copy);
  h->Flags &= ~PICTHEAD_HANDLE;
  h->Handle = 0;
  info->ExtraID = no;
  return 0;
}

int CRoPictureProc::CopyDtbRecord(CRoDtbRecord* pRec, CRoDtb*) {
  CRoPicture::GetInfo(pRec, 0);
  return 0;
}

int CRoPictureProc::ChangeEasyNode(CRoDtbRecord* pRec) { return roEntityDist::ChangeEasyNode(this, pRec); }

int CRoPictureProc::IsValid(CRoDtbRecord* pRec) { return CRoPicture::GetInfo(pRec, 0) != nullptr ? 1 : 0; }

int CRoPictureProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  CRoPicture p;
  if (pParam == nullptr || !p.Attach(pRec)) return 0;
  _PictureInfo* info = p.GetInfo();
  const _PictureInfo before = *info;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* own = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  CRoDtbCtrl* dst = pDst != nullptr ? pDst : own;
  const int dstNo = pDst != nullptr && nDstNo >= 0 ? nDstNo : pRec->GetDtbNo();
  info->LayNo = roEntityDist::ArrangeForResolve(p, info->LayNo, *pParam, fig, dst != nullptr ? dst->GetFig() : nullptr);
  const bool inPlace = pParam->Level == 0 && dst == own && dstNo == pRec->GetDtbNo();
  CRoViewCtrl* vc = inPlace && fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (vc != nullptr) vc->PutUndoRec(0, dstNo, static_cast<int>(pRec->GetElemNo()), -1);
  const int node = p.Resolve(dst, dstNo, pParam, 0);
  if (node < 1) {
    // Not resolvable, no converter, or a converter that failed: the record
    // keeps its picture as it was, so nothing is lost.
    *info = before;
    return 0;
  }
  if (inPlace) roEntityDist::TakePlace(dst, dstNo, pRec, node, vc);
  dst->DrawElem(dstNo, static_cast<DWORD>(node), 0);
  return 1;
}

// Extent and mask ---------------------------------------------------------------------

int CRoPictureProc::GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nLevel, CRoElemMask* pMask,
                               DRect* pRect) {
  if (pRec == nullptr || pRect == nullptr) return 0;
  if (pMask != nullptr) {
    int pass = 0;
    MaskTest(pRec, *pMask, &pass);
    if (!pass) {
      pRect->minX = 1;
      pRect->maxX = -1;
      return 1;
    }
  }
  CRoDtbRecord copy(*pRec);
  CRoPicture p;
  if (!p.Attach(&copy)) return 1;
  CRoFig* fig = pRec->GetFig();
  CRoArrangeParam t;
  if (pParam != nullptr)
    t = *pParam;
  else
    t.Init(fig, nullptr, nullptr);
  int layer = pRec->GetLayNo();
  if (t.Cond & SMBCOND_ACTIVELAYER) layer = t.LayNo;
  const DPoint s = LayerScale(fig, layer);
  if (t.LayNo == 0xFFFF && t.Level > 0) t.Pos = DPoint{t.Pos.x / s.x, t.Pos.y / s.y};
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers != nullptr && layer >= 0 && layer != layers->GetActive()) {
    const CRoLayer* l = layers->GetLayer(layer);
    if (l != nullptr && l->GetCondition() < nLevel) return 0;
  }
  p.Arrange(&t);
  DPoint c[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), c, layers, 1);
  DRect box{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const DPoint& q : c) roComPmnx(&box, &q);
  const DPoint lo{box.minX / s.x, box.minY / s.y}, hi{box.maxX / s.x, box.maxY / s.y};
  if (pRect->minX > pRect->maxX) {
    *pRect = DRect{lo.x, lo.y, lo.x, lo.y};
  } else {
    roComPmnx(pRect, &lo);
  }
  roComPmnx(pRect, &hi);
  return 1;
}

int CRoPictureProc::MaskTest(CRoDtbRecord*, const CRoElemMask& mask, int* pPass) {
  if (pPass != nullptr) *pPass = mask.FindNodeStr("BaseModule::Picture::*", 0) ? 1 : 0;
  return 1;
}

// Distance operations shared with the hatching procedure --------------------------------

int CRoPictureProc::DistCheckArc(const DtArc*, CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist, int* pHit) {
  return roEntityDist::FarCurve(pDist, pHit);
}

int CRoPictureProc::DistCheckEllipse(const DtEllipse*, CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist,
                                     int* pHit) {
  return roEntityDist::FarCurve(pDist, pHit);
}

int CRoPictureProc::DistCheckAll(CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist, int* pHit) {
  return roEntityDist::All(pDist, pHit);
}

// Drawing --------------------------------------------------------------------------------

int CRoPictureProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr) return 1;
  if (pView->GetTypeDrawMode() == 1 && nMode < 0) return 1;
  CRoPicture p;
  if (p.Attach(pRec)) p.Draw(pView, nMode);
  return 1;
}

// Store hooks -------------------------------------------------------------------------------

int CRoPictureProc::DtbWrite(CRoDtbRecord*) { return 1; }

namespace {

// Embeds the linked image of a record being updated. The picture works on a
// copy read from the store, carrying the information being written; the
// embedded result's information goes back into the record, which the store
// writes after this hook.
void EmbedLinked(CRoDtbRecord* pRec, _PictureInfo* pInfo, DWORD nInfoSize) {
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  CRoDtbRecord copy;
  if (set == nullptr || set->Read(pRec->GetDtbNo(), pRec->GetElemNo(), &copy) < 0) return;
  DWORD copySize = 0;
  auto* stored = static_cast<_PictureInfo*>(const_cast<void*>(copy.GetExAttr("CRoPictureProc", &copySize)));
  if (stored == nullptr || copySize < PICTINFO_OLD_SIZE) return;
  std::memcpy(stored, pInfo, std::min(copySize, nInfoSize));
  CRoPicture picture;
  if (!picture.Attach(&copy) || picture.UpdateEmbed(nullptr) <= 0) return;
  if (const _PictureInfo* embedded = CRoPicture::GetInfo(&copy, 0)) {
    const uint32_t work = pInfo->Work;
    std::memcpy(pInfo, embedded, std::min<DWORD>(nInfoSize, sizeof(_PictureInfo)));
    pInfo->Work = work;
    pInfo->Flags &= ~PICTINFO_TO_EMBED;
  }
}

}  // namespace

int CRoPictureProc::DtbUpdate(CRoDtbRecord* pRec) {
  if (pRec == nullptr || pRec->GetDtbRecordPtr() == nullptr) return 1;
  DWORD size = 0;
  auto* info = static_cast<_PictureInfo*>(const_cast<void*>(pRec->GetExAttr("CRoPictureProc", &size)));
  if (info == nullptr || size < PICTINFO_OLD_SIZE) return 1;
  info->Work = 0;
  CRoFig* fig = pRec->GetFig();
  if (fig != nullptr && fig->GetViewCtrl() != nullptr && pRec->GetDtbNo() >= 0 && pRec->GetElemNo() > 0)
    fig->GetViewCtrl()->DeleteDispCache(pRec->GetDtbNo(), static_cast<int>(pRec->GetElemNo()));
  if (static_cast<int32_t>(info->ExtraID) <= 0) return 1;
  CRoExtraDataVariable var;
  DWORD entrySize = 0;
  _PictureExtraHeader* entry =
      CRoPicture::GetExtraData(fig, &var) ? HeaderAt(var.GetData(info->ExtraID, &entrySize), entrySize) : nullptr;
  if (entry != nullptr) {
    const bool toEmbed = (info->Flags & PICTINFO_TO_EMBED) != 0;
    entry->Flags |= PICTHEAD_CHANGED;
    info->Flags &= ~PICTINFO_TO_EMBED;
    if (toEmbed && !(entry->Flags & PICTHEAD_EMBEDDED) && entrySize <= PICTHEAD_SIZE) EmbedLinked(pRec, info, size);
  }
  info->Flags &= ~PICTINFO_TO_EMBED;
  return 1;
}

int CRoPictureProc::DtbDelete(CRoDtbRecord* pRec) {
  CRoFig* fig = pRec != nullptr ? pRec->GetFig() : nullptr;
  CRoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
  if (undo == nullptr || !undo->IsEnable() || !undo->IsStarted()) return 1;
  CRoPictureUndo u(fig);
  u.SetKind(PICTUNDO_DELETE);
  if (const _PictureInfo* info = CRoPicture::GetInfo(pRec, 0)) {
    u.SetElemNo(static_cast<int>(pRec->GetElemNo()));
    u.SetDtbNo(pRec->GetDtbNo());
    u.SetExtraID(static_cast<int>(info->ExtraID), 0);
  }
  undo->PutRec(&u);
  u.DoAction(1);
  return 1;
}

// Drawing-wide hooks --------------------------------------------------------------------------

int CRoPictureProc::OnPreFigLoad(CRoFig* pFig, const char*) {
  m_var.Detach();
  if (!CRoPicture::GetExtraData(pFig, &m_var)) {
    m_var.Detach();
    return 0;
  }
  POSITION pos = m_var.GetHeadPosition();
  while (pos != nullptr) {
    DWORD size = 0;
    if (_PictureExtraHeader* h = HeaderAt(m_var.GetNext(pos, &size), size)) {
      h->Handle = 0;
      h->Flags &= ~PICTHEAD_HANDLE;
      h->UseCount = 0;
    }
  }
  return 1;
}

int CRoPictureProc::OnPreFigCopy(CRoFig* pFig, long) { return OnPreFigLoad(pFig, nullptr); }

void CRoPictureProc::OnFigLoad(CRoDtbRecord* pRec, const char*) {
  if (pRec == nullptr || m_var.GetExtraData() == nullptr) return;
  DWORD size = 0;
  const void* block = pRec->GetDtbRecordPtr() != nullptr ? pRec->GetDtbRecordPtr()->exAttr.data : nullptr;
  size = pRec->GetExAttrSize();
  if (block == nullptr || size < 8) return;
  DWORD no = 0;
  std::memcpy(&no, static_cast<const char*>(block) + 4, sizeof no);
  DWORD entrySize = 0;
  if (_PictureExtraHeader* h = no != 0 ? HeaderAt(m_var.GetData(no, &entrySize), entrySize) : nullptr) {
    PictureEntryUse(h);
  } else if (CRoDtb* dtb = pRec->GetDtb()) {
    // A picture whose image entry is gone has nothing left to show.
    dtb->DelRecord(pRec->GetElemNo());
  }
}

void CRoPictureProc::OnFigCopy(CRoDtbRecord* pRec, long) { OnFigLoad(pRec, nullptr); }

void CRoPictureProc::SweepEntries(const char* pszFolder) {
  POSITION pos = m_var.GetHeadPosition();
  std::vector<DWORD> unused;
  while (pos != nullptr) {
    DWORD size = 0;
    void* data = m_var.GetNext(pos, &size);
    _PictureExtraHeader* h = HeaderAt(data, size);
    if (h == nullptr || h->UseCount == 0) {
      if (data != nullptr) unused.push_back(m_var.GetNo(data));
      continue;
    }
    h->Flags &= ~PICTHEAD_CHANGED;
    char name[sizeof h->Name + 1] = {};
    std::memcpy(name, h->Name, sizeof h->Name);
    if (pszFolder != nullptr && *pszFolder != 0 && name[0] != 0 && name[0] != '?' && CRoPathString::IncPath(name)) {
      CString full;
      if (CRoPathString::GetFullPath(name, pszFolder, &full) && full.GetLength() < static_cast<int>(sizeof h->Name))
        SetName(h, full.GetString());
    }
  }
  for (DWORD no : unused) m_var.Remove(no);
  m_var.Pack();
}

void CRoPictureProc::OnFigLoaded(CRoFig*, const char* pszPath) {
  if (m_var.GetExtraData() == nullptr) return;
  SweepEntries(FolderOfFile(pszPath).c_str());
  m_var.Detach();
}

void CRoPictureProc::OnFigCopied(CRoFig*, long) {
  if (m_var.GetExtraData() == nullptr) return;
  SweepEntries(nullptr);
  m_var.Detach();
}

int CRoPictureProc::OnPreFigSave(CRoFig* pFig, const char* pszPath) {
  CRoExtraDataVariable var;
  const std::string folder = FolderOfFile(pszPath);
  if (folder.empty() || !CRoPicture::GetExtraData(pFig, &var)) return 0;
  POSITION pos = var.GetHeadPosition();
  while (pos != nullptr) {
    DWORD size = 0;
    _PictureExtraHeader* h = HeaderAt(var.GetNext(pos, &size), size);
    if (h == nullptr || h->Name[0] == 0) continue;
    char name[sizeof h->Name + 1] = {};
    std::memcpy(name, h->Name, sizeof h->Name);
    CString rest;
    if (CRoPathString::GetIncPath(name, folder.c_str(), &rest)) SetName(h, rest.GetString());
  }
  return 0;
}

// The names made relative for the file are absolute again in memory, so that
// the open drawing keeps finding its images.
void CRoPictureProc::OnFigSaved(CRoFig* pFig, const char* pszPath) {
  CRoExtraDataVariable var;
  const std::string folder = FolderOfFile(pszPath);
  if (folder.empty() || !CRoPicture::GetExtraData(pFig, &var)) return;
  POSITION pos = var.GetHeadPosition();
  while (pos != nullptr) {
    DWORD size = 0;
    _PictureExtraHeader* h = HeaderAt(var.GetNext(pos, &size), size);
    if (h == nullptr || h->Name[0] == 0 || h->Name[0] == '?') continue;
    char name[sizeof h->Name + 1] = {};
    std::memcpy(name, h->Name, sizeof h->Name);
    CString full;
    if (CRoPathString::IncPath(name) && CRoPathString::GetFullPath(name, folder.c_str(), &full) &&
        full.GetLength() < static_cast<int>(sizeof h->Name))
      SetName(h, full.GetString());
  }
}

int CRoPictureProc::OnPreFigDelete(CRoFig* pFig, long) {
  CRoExtraDataVariable var;
  if (!CRoPicture::GetExtraData(pFig, &var)) return 0;
  POSITION pos = var.GetHeadPosition();
  while (pos != nullptr) {
    DWORD size = 0;
    if (_PictureExtraHeader* h = HeaderAt(var.GetNext(pos, &size), size)) {
      if (HGDIOBJ handle = PictureHandle(h->Handle)) DeleteObject(handle);
      h->Handle = 0;
      h->Flags &= ~PICTHEAD_HANDLE;
    }
  }
  return 0;
}
