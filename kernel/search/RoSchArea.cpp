// The area search object: its search store, attachment to a drawing and a
// search object, and the copy of the targets into the search store.
#include "search/RoSchArea.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"
#include "search/RoSchLoopDtb.h"

IMPLEMENT_DYNCREATE(CRoSchArea, CRoFigObject)

namespace RoSchArea_detail {

using CopiedSet = std::unordered_set<uint64_t>;

uint64_t CopyKey(int dtbNo, DWORD address) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(dtbNo)) << 32) | address;
}

constexpr int kVkEscape = 0x1B;
bool EscapeDown() {
  CRoDtbCtrl::KeyDownFunc f = CRoDtbCtrl::GetKeyDownFunc();
  return f != nullptr && f(kVkEscape) != 0;
}

// The stores a full copy walks: not work stores, drawn and searchable.
int CollectStore(CRoDtb* pDtb, LONG_PTR lData) {
  reinterpret_cast<std::vector<int>*>(lData)->push_back(pDtb->GetDtbNo());
  return 0;
}

// Copies the records of one store reached by the window through the index:
// top-level records only; the visitor reaches the children of nodes.
int CopyStoreInWindow(CRoFig* fig, int no, DWORD flags, const DRect& window, CopySchDtbParam* param) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  CRoDtb* dtb = set->GetPtr(no);
  if (dtb == nullptr) return -1;
  DtbLayerScales scales;
  CRoSchNearIndex::LayerScales(fig, &scales);
  std::vector<DWORD> near;
  CRoSchNearIndex::TopRecordsNear(dtb, window, scales, &near);
  CRoDtbRecord rec;
  for (DWORD a : near) {
    if ((flags & DTBCTRL_LOOP_ESCAPE) != 0 && EscapeDown()) return -27;
    if (set->Read(no, a, &rec) < 0) continue;
    rec.SetDtbCtrl(set);
    rec.SetDtb(set->GetPtr(no));
    rec.SetElemNo(a);
    if (rec.IsDelete() || rec.GetLevel() != 0) continue;
    const int r = CRoSchArea::CopySchDtbFunc(flags, &rec, reinterpret_cast<LONG_PTR>(param));
    if (r < 0) return r;
  }
  return 0;
}

}  // namespace RoSchArea_detail

// ---------------------------------------------------------------------------
// Lifecycle

CRoSchArea::CRoSchArea() : m_pSchDtb(std::make_shared<CRoWorkDtb>()) { SetSchDtbAttr(m_pSchDtb.get()); }

CRoSchArea::CRoSchArea(const CRoSchArea& other)
    : CRoFigObject(other), m_pSch(other.m_pSch), m_pSchDtb(other.m_pSchDtb), m_pSchLoopDtb(other.m_pSchLoopDtb) {}

CRoSchArea& CRoSchArea::operator=(const CRoSchArea& other) {
  if (this == &other) return *this;
  CRoFigObject::operator=(other);
  m_near.Invalidate();
  m_pSch = other.m_pSch;
  m_pSchDtb = other.m_pSchDtb;
  m_pSchLoopDtb = other.m_pSchLoopDtb;
  return *this;
}

CRoSchArea::~CRoSchArea() = default;

void CRoSchArea::SetSchDtbAttr(CRoWorkDtb* pStore) {
  if (pStore == nullptr) return;
  pStore->SetOrder(5);
  pStore->SetColorNo(-1);
  pStore->SetCondition(0x307);
}

void CRoSchArea::SetFig(CRoFig* pFig) {
  if (pFig == GetFig()) return;
  m_near.Invalidate();
  m_pSchDtb->Close();
  CRoFigObject::SetFig(pFig);
  if (pFig != nullptr) m_pSchDtb->Open(pFig);
}

int CRoSchArea::FigClose(CRoFig* pFig) {
  if (pFig == nullptr || pFig != GetFig()) return 0;
  m_pSchDtb->FigClose(pFig);
  if (m_pSchLoopDtb != nullptr) m_pSchLoopDtb->FigClose(pFig);
  m_pFig = nullptr;
  return 1;
}

int CRoSchArea::SetSch(CRoSch* pSch) {
  if (m_pSch != nullptr && pSch != nullptr && m_pSch->GetFig() != pSch->GetFig()) Reset();
  SetFig(pSch != nullptr ? pSch->GetFig() : nullptr);
  m_pSch = pSch;
  return 1;
}

void CRoSchArea::ResetLoopDtb() {
  if (m_pSchLoopDtb != nullptr) m_pSchLoopDtb->Reset();
}

int CRoSchArea::Reset() {
  m_near.Invalidate();
  m_pSchDtb->Close();
  if (GetFig() != nullptr) m_pSchDtb->Open(GetFig());
  m_copied.clear();
  m_copiedList.clear();
  ResetLoopDtb();
  return 1;
}

int CRoSchArea::Sleep() {
  if (m_pSchDtb->GetDtbTemp() != nullptr) m_pSchDtb->Sleep();
  if (m_pSchLoopDtb != nullptr) m_pSchLoopDtb->Sleep();
  return 1;
}

int CRoSchArea::Resume() {
  if (m_pSchDtb->GetDtbTemp() != nullptr) m_pSchDtb->Resume();
  if (m_pSchLoopDtb != nullptr) m_pSchLoopDtb->Resume();
  return 1;
}

void CRoSchArea::SetErrDist(double d) {
  if (m_pSchLoopDtb != nullptr) m_pSchLoopDtb->SetErrDist(d);
}

double CRoSchArea::GetErrDist() const { return m_pSchLoopDtb != nullptr ? m_pSchLoopDtb->GetErrDist() : 1e-6; }

int CRoSchArea::IsZERO(double v) const { return std::fabs(v) < GetErrDist() ? 1 : 0; }

int CRoSchArea::SchDtbNo() const { return m_pSchDtb->GetDtbTemp() != nullptr ? m_pSchDtb->GetDtbNo() : -1; }

// ---------------------------------------------------------------------------
// Targets

int CRoSchArea::SetTarget(CRoFig* pFig, int) {
  m_near.Invalidate();
  if (pFig == GetFig()) {
    if (m_pSchDtb->GetDtbTemp() != nullptr) m_pSchDtb->RemoveAll();
  } else {
    m_pSchDtb->Close();
  }
  m_copied.clear();
  m_copiedList.clear();
  if (pFig == nullptr) return 0;
  SetFig(pFig);
  ResetLoopDtb();
  return 1;
}

void CRoSchArea::EmptyMaxRectInfo(MaxRectInfo* pInfo) {
  if (pInfo == nullptr) return;
  *pInfo = MaxRectInfo{};
  pInfo->maxRect.minX = 1.0;
  pInfo->maxRect.maxX = -1.0;
}

void CRoSchArea::CopySchDtbMaxRectInfo(MaxRectInfo* pInfo, const DRect* pRect, int nRecNo) {
  if (pInfo == nullptr || pRect == nullptr) return;
  DRect& m = pInfo->maxRect;
  if (m.maxX < m.minX) {
    m = *pRect;
    pInfo->topRecNo = pInfo->bottomRecNo = pInfo->rightRecNo = pInfo->leftRecNo = nRecNo;
    return;
  }
  if (pRect->minX < m.minX) {
    m.minX = pRect->minX;
    pInfo->leftRecNo = nRecNo;
  }
  if (pRect->minY < m.minY) {
    m.minY = pRect->minY;
    pInfo->bottomRecNo = nRecNo;
  }
  if (pRect->maxX > m.maxX) {
    m.maxX = pRect->maxX;
    pInfo->rightRecNo = nRecNo;
  }
  if (pRect->maxY > m.maxY) {
    m.maxY = pRect->maxY;
    pInfo->topRecNo = nRecNo;
  }
}

void CRoSchArea::CopyTarget(CRoFig* pFig, int nDtbNo, int nLayNo, MaxRectInfo* pInfo, CRoElemMask* pMask, int deep) {
  CopyTarget(pFig, nDtbNo, nLayNo, pInfo, pMask, deep, nullptr);
}

void CRoSchArea::CopyTarget(CRoFig* pFig, int nDtbNo, int nLayNo, MaxRectInfo* pInfo, CRoElemMask* pMask, int deep,
                            const DRect* pWindow) {
  using namespace RoSchArea_detail;
  m_near.Invalidate();
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr || pFig->GetLayerCtrl() == nullptr) return;
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  CRoLayerCtrl* layers = pFig->GetLayerCtrl();
  // A store number outside the drawing's stores is refused.
  if (nDtbNo >= 0 && set->GetPtr(nDtbNo) == nullptr) return;

  DPoint scale{1, 1};
  if (nLayNo == -1) nLayNo = layers->GetActive();
  if (nLayNo >= 0) {
    if (const CRoLayer* l = layers->GetLayer(nLayNo)) scale = l->GetScale();
  }

  CopySchDtbParam param;
  param.area = this;
  if (pMask != nullptr) {
    param.drawMask.SetBitAllOn(1);
    param.elemMask = *pMask;
  } else {
    param.drawMask = *pFig->GetFigInt()->GetElemMask();
    if (m_pSch != nullptr)
      param.elemMask = m_pSch->GetElemMask();
    else
      param.elemMask.SetBitAllOn(1);
  }
  layers->TargetTableReset(param.layerTable, 2, &scale, 0);
  if (pInfo != nullptr) EmptyMaxRectInfo(pInfo);
  param.rectInfo = pInfo;
  m_copied.insert(m_copiedList.begin(), m_copiedList.end());
  m_copiedList.clear();
  param.copied = &m_copied;

  // Without deep only the top-level records are walked; the visitor reaches
  // the children through their nodes.
  DWORD flags = DTBCTRL_LOOP_ESCAPE | DTBCTRL_LOOP_FULL;
  if (deep == 0) flags |= DTBCTRL_LOOP_TOP;

  std::vector<int> stores;
  if (nDtbNo < 0) {
    set->DtbLoop(0, CollectStore, LONG_PTR(&stores));
    param.tempSource = 0;
  } else {
    stores.push_back(nDtbNo);
    CRoDtb* src = set->GetPtr(nDtbNo);
    if (CRoDtb* own = m_pSchDtb->GetDtb()) {
      ArrangeParam ap{};
      src->GetArrangeParam(&ap);
      own->SetArrangeParam(&ap);
    }
    param.tempSource = src->IsKindOf(RUNTIME_CLASS(CRoDtbTemp)) ? 1 : 0;
  }
  // The first copy through a window visits top-level records only, each
  // once, and children only through their node: it reaches nothing twice
  // unless the slots of a temporary store name one node twice.
  if (pWindow != nullptr && param.tempSource == 0 && m_copied.empty()) param.copiedList = &m_copiedList;
  // Into an empty store the copy builds the walk's near index as it writes.
  const bool noting = m_pSchDtb->GetDtbTemp() != nullptr && m_pSchDtb->GetDtb()->GetRecordCount() == 0;
  if (noting) m_near.Begin();
  param.nearIndex = noting ? &m_near : nullptr;
  int r = 0;
  for (int no : stores) {
    if (pWindow != nullptr)
      r = CopyStoreInWindow(pFig, no, flags, *pWindow, &param);
    else
      r = set->LoopRead(no, flags, CopySchDtbFunc, LONG_PTR(&param), 1);
    if (r < 0) break;
  }
  if (r == -27) {
    if (m_pSchDtb->GetDtbTemp() != nullptr) m_pSchDtb->RemoveAll();
    m_copied.clear();
    m_copiedList.clear();
  }
  if (noting && r >= 0)
    m_near.Finish(m_pSchDtb->GetDtb());
  else
    m_near.Invalidate();
  CRoLayerCtrl::TargetTableDestroy(param.layerTable);
}

namespace RoSchArea_detail {

// Whether the record's layer is a target layer.
bool OnTargetLayer(const CopySchDtbParam* p, const CRoDtbRecord& rec) {
  if (p->layerTable == nullptr) return true;
  // The table holds its entry count in front of its first entry; a layer
  // number beyond the table names no layer of the drawing.
  const int layer = rec.GetLayNo();
  const int at = layer == 0xFFFF ? 0 : layer + 1;
  return at < p->layerTable[-1] && p->layerTable[at] != 0;
}

// Writes a copy of the record into the search store (the write leaves the
// record as it was); the new record number. The near index being built
// notes the record.
int WriteCopy(const CopySchDtbParam* p, CRoDtbRecord& rec, int dtb, int address, int mark) {
  const int no = p->area->GetSchDtb()->Write(rec, dtb, address, mark);
  if (no >= 1 && p->nearIndex != nullptr) p->nearIndex->Note(static_cast<DWORD>(no), rec.GetDtbRecordPtr());
  return no;
}

}  // namespace RoSchArea_detail

int CRoSchArea::CopySchDtbFunc(DWORD cond, CRoDtbRecord* pRec, LONG_PTR param) {
  using namespace RoSchArea_detail;
  auto* p = reinterpret_cast<CopySchDtbParam*>(param);
  if (p == nullptr || pRec == nullptr) return 0;
  const DtbRecord* raw = pRec->GetDtbRecordPtr();
  if (!p->drawMask.Test(raw) || !p->elemMask.Test(raw)) return 0;

  // The base link of a record of a temporary store.
  int linkDtb = -1, linkAddress = 0, linkMark = 0;
  bool linked = false;
  if (p->tempSource != 0) {
    if (auto* temp = dynamic_cast<CRoDtbTemp*>(pRec->GetDtb())) {
      DWORD local = 0;
      linked = temp->GetBaseLink(static_cast<int>(pRec->GetElemNo()), &local, &linkDtb, &linkAddress, &linkMark) > 0 &&
               linkDtb >= 0 && linkAddress > 0;
    }
  }

  if (pRec->IsNodeType()) {
    if (linked && pRec->GetDtbCtrl() != nullptr) {
      CRoDtbRecord node;
      if (pRec->GetDtbCtrl()->Read(linkDtb, static_cast<DWORD>(linkAddress), &node) >= 0) {
        node.SetDtbCtrl(pRec->GetDtbCtrl());
        node.SetDtb(pRec->GetDtbCtrl()->GetPtr(linkDtb));
        node.SetElemNo(static_cast<DWORD>(linkAddress));
        CopySchDtbParam copy;
        copy.area = p->area;
        copy.drawMask = p->drawMask;
        copy.elemMask = p->elemMask;
        copy.layerTable = p->layerTable;
        copy.rectInfo = p->rectInfo;
        copy.copied = p->copied;
        copy.copiedList = p->copiedList;
        copy.nearIndex = p->nearIndex;
        copy.tempSource = 0;
        return node.LoopChildLink(cond & ~DTBCTRL_LOOP_TOP, CopySchDtbFunc, LONG_PTR(&copy));
      }
    }
    return pRec->LoopChildLink(cond & ~DTBCTRL_LOOP_TOP, CopySchDtbFunc, param);
  }
  if (!OnTargetLayer(p, *pRec)) return 0;

  // A record reached both by a deep walk and through its node is copied once.
  const uint64_t key = CopyKey(pRec->GetDtbNo(), pRec->GetElemNo());
  if (auto* listed = static_cast<std::vector<uint64_t>*>(p->copiedList)) {
    listed->push_back(key);
  } else if (auto* copied = static_cast<CopiedSet*>(p->copied); copied != nullptr && !copied->insert(key).second) {
    return 0;
  }

  int dtb = pRec->GetDtbNo(), address = static_cast<int>(pRec->GetElemNo()), mark = 0;
  const bool fromTemp = p->tempSource != 0 && linked;
  if (fromTemp) {
    dtb = linkDtb;
    address = linkAddress;
    mark = linkMark;
  }

  if (pRec->IsPolyLineType()) {
    int last = 0;
    ElemAttr attr{};
    pRec->GetElemAttr(&attr);
    DtLine seg{};
    for (int i = 0; pRec->GetDtPolyLine(i, &seg) != 0; ++i) {
      CRoDtbRecord line;
      line.SetDtLine(&seg);
      line.SetElemAttr(&attr);
      line.SetTip(0, 0);
      line.SetLayNo(pRec->GetLayNo());
      line.SetCondition(pRec->GetCondition() & ~DTB_COND_PROCEDURE);
      const int no = WriteCopy(p, line, dtb, address, mark);
      if (no < 1) return -1;
      last = no;
      if (fromTemp && p->rectInfo != nullptr) {
        const DRect box{std::min(seg.start.x, seg.end.x), std::min(seg.start.y, seg.end.y),
                        std::max(seg.start.x, seg.end.x), std::max(seg.start.y, seg.end.y)};
        CopySchDtbMaxRectInfo(p->rectInfo, &box, no);
      }
    }
    if (!fromTemp && p->rectInfo != nullptr && last > 0) {
      DRect box{1, 1, -1, -1};
      const CRoArrangeParam neutral;
      if (pRec->GetMaxRect(&box, 0, 0, nullptr, &neutral) > 0 && box.maxX >= box.minX)
        CopySchDtbMaxRectInfo(p->rectInfo, &box, last);
    }
    return 0;
  }
  const int no = WriteCopy(p, *pRec, dtb, address, mark);
  if (no < 1) return -1;
  if (p->rectInfo != nullptr) {
    DRect box{1, 1, -1, -1};
    const CRoArrangeParam neutral;
    if (pRec->GetMaxRect(&box, 0, 0, nullptr, &neutral) > 0 && box.maxX >= box.minX)
      CopySchDtbMaxRectInfo(p->rectInfo, &box, no);
  }
  return 0;
}
