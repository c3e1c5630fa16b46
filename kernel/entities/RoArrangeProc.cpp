// The placed-part procedure: its switches, the placement record, the
// composition of nested placements and the editing operations.
#include "entities/RoArrangeProc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoOcfArrange.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoLayerCtrl.h"
#include "database/RoElemMask.h"
#include "entities/roArrangeUtil.h"

IMPLEMENT_DYNCREATE(CRoArrangeProc, CRoEntityProc)

int CRoArrangeProc::m_bCopyFigRecord = 1;

CRoArrangeProc::CRoArrangeProc() { roArrangeSetZoomDisable(0); }

void CRoArrangeProc::SetCopyFigCheck(int bOn) { m_bCopyFigRecord = bOn; }
int CRoArrangeProc::GetCopyFigCheck() { return m_bCopyFigRecord; }
void CRoArrangeProc::SetZoomDisable(int bOn) { roArrangeSetZoomDisable(bOn); }
int CRoArrangeProc::GetZoomDisable() { return roArrangeGetZoomDisable(); }

using namespace roArrangeUtil;

// ---------------------------------------------------------------------------
// The placement record

_ArrangeExAttr* CRoArrangeProc::GetArrangeExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return nullptr;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r == nullptr || !(r->condition & DTB_COND_PROCEDURE)) return nullptr;
  CRoEntityProc* proc = CRoDtbRecord::GetSiEntityProc(r);
  if (proc == nullptr || !proc->IsKindOf(RUNTIME_CLASS(CRoArrangeProc))) return nullptr;
  if (r->exAttr.data == nullptr || r->exAttr.length < sizeof(_ArrangeExAttr)) return nullptr;
  return reinterpret_cast<_ArrangeExAttr*>(r->exAttr.data);
}

const _ArrangeExAttr2* CRoArrangeProc::GetArrangeExAttr2(const _ArrangeExAttr* pExAttr, DWORD dwSize) {
  if (pExAttr == nullptr || dwSize < sizeof(_ArrangeExAttr2) || !(pExAttr->Cond & SMBCOND_STYLE)) return nullptr;
  const auto* b = reinterpret_cast<const uint8_t*>(pExAttr);
  if (b[340] != 'A' || b[341] != 'G' || b[342] != '2') return nullptr;
  return reinterpret_cast<const _ArrangeExAttr2*>(pExAttr);
}

int CRoArrangeProc::GetAreaElemArray(const _ArrangeExAttr* pExAttr, DWORD dwSize, CRoAreaElemArray* pArea) {
  if (pExAttr == nullptr || pArea == nullptr || dwSize < sizeof(_ArrangeExAttr)) return 0;
  if (!(pExAttr->Cond & SMBCOND_ARRANGEAREA)) return 0;
  const size_t head = (pExAttr->Cond & SMBCOND_STYLE) ? sizeof(_ArrangeExAttr2) : sizeof(_ArrangeExAttr);
  if (dwSize < head + 4) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(pExAttr) + head;
  uint32_t length = 0;
  std::memcpy(&length, b, 4);
  if (length > dwSize - head - 4) return 0;
  return ArrLoadFrame(b + 4, length, pArea) ? 1 : 0;
}

int CRoArrangeProc::GetAreaElemArray(CRoDtbRecord* pRec, CRoAreaElemArray* pArea) {
  const _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  return GetAreaElemArray(e, pRec->GetDtbRecordPtr()->exAttr.length, pArea);
}

int CRoArrangeProc::SetAreaElemArray(CRoDtbRecord* pRec, const CRoAreaElemArray& area) {
  const _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  std::vector<uint8_t> frame;
  if (!ArrStoreFrame(area, &frame) || frame.empty()) return 0;
  const DWORD size = pRec->GetDtbRecordPtr()->exAttr.length;
  size_t head = (e->Cond & SMBCOND_STYLE) ? sizeof(_ArrangeExAttr2) : sizeof(_ArrangeExAttr);
  if (head > size) head = sizeof(_ArrangeExAttr);  // a style bit without the extended record
  std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(e), reinterpret_cast<const uint8_t*>(e) + head);
  reinterpret_cast<_ArrangeExAttr*>(data.data())->Cond |= SMBCOND_ARRANGEAREA;
  const auto length = static_cast<uint32_t>(frame.size());
  data.insert(data.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
  data.insert(data.end(), frame.begin(), frame.end());
  const int r = pRec->SetExAttr(ARRANGE_PROC_NAME, data.data(), static_cast<DWORD>(data.size()));
  pRec->ConditionON(DTB_COND_PROCEDURE);
  return r;
}

namespace {
// The placement stack of the views enters parts through this composition.
const int kIncInstalled = (CRoOcfArrange::SetArrangeParamIncFunc(&CRoArrangeProc::ArrangeParamInc),
                           CRoOcfArrange::SetLayerScaleFunc([](CRoFig* pFig, int nLayer, DPoint* pScale) {
                             if (pFig == nullptr || pFig->GetLayerCtrl() == nullptr) return 0;
                             *pScale = ArrLayerScale(pFig, nLayer);
                             return 1;
                           }),
                           0);
}  // namespace

void CRoArrangeProc::ArrangeParamInc(ArrangeParam* t, CRoDtbRecord* pRec, const _ArrangeExAttr* pExAttr) {
  if (t == nullptr || pRec == nullptr || pExAttr == nullptr) return;
  _ArrangeExAttr e;
  std::memcpy(&e, pExAttr, sizeof e);
  CRoFig* fig = pRec->GetFig();
  const int L = (t->Cond & SMBCOND_ACTIVELAYER) ? t->LayNo : pRec->GetLayNo();
  if (L != 0xFFFF) {
    if (!(((e.Cond | t->Cond) & SMBCOND_ACTIVELAYER) && !ArrIsSymbolNode(*pRec))) {
      const DPoint s = ArrLayerScale(fig, L);
      e.Pos = ArrMul(e.Pos, s);
      e.Base = ArrMul(e.Base, s);
    }
    t->LayNo = static_cast<uint16_t>(L);
  } else if (t->LayNo != 0xFFFF && t->Level > 0) {
    const DPoint s = ArrLayerScale(fig, t->LayNo);
    e.Pos = ArrMul(e.Pos, s);
    e.Base = ArrMul(e.Base, s);
  }
  t->Cond |= t->Level == 0 ? e.Cond : (e.Cond & ~SMBCOND_PAPERSIZE);
  const double a = t->Angle;
  if (t->Level == 0) {
    t->Pos = ArrAdd(t->Pos, e.Pos);
  } else {
    const DPoint p = ArrRotate(ArrMul(e.Pos, t->Zoom), a);
    t->Pos = ArrAdd(p, ArrSub(t->Pos, t->Base));
  }
  if (!(t->Cond & SMBCOND_ANGLEFREE)) t->Angle += e.Angle;
  else if (e.Cond & SMBCOND_ANGLEFREE) t->Angle = e.Angle;
  t->Base = ArrRotate(e.Base, t->Angle);
  t->Pos = ArrAdd(t->Pos, t->Base);
  if (!(t->Cond & SMBCOND_ZOOMFREE)) t->Zoom = ArrMul(t->Zoom, e.Zoom);
  else if (e.Cond & SMBCOND_ZOOMFREE) t->Zoom = e.Zoom;
  if (e.Cond & SMBCOND_STYLE) {
    const DtbRecord* own = pRec->GetDtbRecordPtr();
    const auto* at = reinterpret_cast<const uint8_t*>(pExAttr);
    const uint8_t* data = own != nullptr ? own->exAttr.data : nullptr;
    DWORD size = sizeof(_ArrangeExAttr2);
    if (data != nullptr && at >= data && at < data + own->exAttr.length)
      size = static_cast<DWORD>(own->exAttr.length - (at - data));
    if (const _ArrangeExAttr2* e2 = GetArrangeExAttr2(pExAttr, size)) {
      if (t->PenNo < 0) t->PenNo = e2->PenNo;
      if (t->ColorNo < 0) t->ColorNo = e2->ColorNo;
    }
  }
  t->Level = static_cast<uint8_t>(t->Level + 1);
}

int CRoArrangeProc::IsTopLevelArrange(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  const char* name = pRec->GetDtbRecordPtr()->exAttrName;
  if (strncmp(name, ARRANGE_PROC_NAME, DTB_EXATTR_NAME_SIZE) != 0) return 0;
  if (GetArrangeExAttr(pRec) == nullptr) return 0;
  return ArrDtbNo(pRec->GetFig()) != pRec->GetDtbNo() ? 1 : 0;
}

int CRoArrangeProc::GetNodeInfoArrayPtr(CRoDtb* pDtb, NodeInfo* pOut, int nMax) {
  if (pDtb == nullptr) return 0;
  const int n = pDtb->GetNodeBeginLevel();
  for (int i = 0; i < n && i < nMax; ++i) pDtb->GetNodeInfo(i + 1, &pOut[i]);
  return n < nMax ? n : nMax;
}

int CRoArrangeProc::ReadDefinition(CRoDtbRecord* pRec, DWORD dwLink, CRoDtbRecord* pDef) {
  if (pRec == nullptr || pDef == nullptr || dwLink == 0) return 0;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int no = ArrDtbNo(fig);
  if (set == nullptr || no < 0) return 0;
  if (set->Read(no, dwLink, pDef) < 0 || pDef->IsDelete() || !pDef->IsNodeType()) return 0;
  return 1;
}

namespace RoArrangeProc_detail {

// ArrangeParamInc with the placement record of owner, read from a full-size
// copy, so that a record whose style bit outlives its extended bytes reads
// nothing beyond them.
void IncFromOwner(ArrangeParam* t, CRoDtbRecord* entered, CRoDtbRecord* owner, const _ArrangeExAttr* e) {
  _ArrangeExAttr2 full;
  std::memset(&full, 0, sizeof full);
  const DtbRecord* r = owner->GetDtbRecordPtr();
  const size_t have = r->exAttr.data == reinterpret_cast<const uint8_t*>(e) ? r->exAttr.length : sizeof(_ArrangeExAttr);
  std::memcpy(&full, e, std::min(sizeof full, have));
  CRoArrangeProc::ArrangeParamInc(t, entered, &full.ExAttr);
}

}  // namespace RoArrangeProc_detail

using namespace RoArrangeProc_detail;

int CRoArrangeProc::ComposeArrange(CRoDtbRecord* P, _ArrangeExAttr* e, const ArrangeParam* t, CRoArrangeParam* T,
                                   CRoDtbRecord* D) {
  if (P == nullptr || e == nullptr || T == nullptr || D == nullptr) return 0;
  if (t != nullptr) *T = *t;
  else T->Init(P->GetFig(), nullptr, nullptr);
  // A definition that holds itself, directly or through others, ends here.
  if (T->Level >= kArrangeMaxLevel) return 0;
  if (!ReadDefinition(P, e->Link, D)) return 0;
  CRoFig* fig = P->GetFig();
  DtbRecord* d = D->GetDtbRecordPtr();
  if (T->LayNo != 0xFFFF) {
    if (T->Cond & SMBCOND_PAPERSIZE) {
      const DPoint s = ArrLayerScale(fig, T->LayNo);
      e->Pos = ArrDiv(e->Pos, s);
      e->Base = ArrDiv(e->Base, s);
    }
  } else if (T->Level > 0) {
    T->Pos = ArrDiv(T->Pos, ArrLayerScale(fig, P->GetLayNo()));
  } else if (d->layer == 0xFFFF && (e->Cond & SMBCOND_PAPERSIZE) && ArrIsSymbolNode(*P)) {
    const DPoint s = ArrLayerScale(fig, P->GetLayNo());
    e->Pos = ArrMul(e->Pos, s);
    e->Base = ArrMul(e->Base, s);
  }
  if (!(e->Cond & SMBCOND_PAPERSIZE)) d->layer = (d->etype & DTB_ETYPE_ATTR) ? 0xFFFF : P->GetLayNo();
  const uint16_t layNo = T->LayNo;
  const bool swap = (T->Cond & SMBCOND_ACTIVELAYER) && (T->Cond & SMBCOND_PAPERSIZE);
  if (swap) T->LayNo = 0xFFFF;
  IncFromOwner(T, D, P, e);
  if (swap) T->LayNo = layNo;
  if (const _ArrangeExAttr* de = GetArrangeExAttr(D)) {
    if ((de->Cond & SMBCOND_UNIT) && de->Zoom.x > 0 && T->Unit != 0 && !ZERO(1.0 - T->Unit / de->Zoom.x)) {
      const double f = de->Zoom.x / T->Unit;
      T->Zoom = DPoint{T->Zoom.x * f, T->Zoom.y * f};
      T->Unit = de->Zoom.x;
    }
  }
  if (ArrIsSymbolNode(*P) && (e->Cond & SMBCOND_ACTIVELAYER) && !(e->Cond & SMBCOND_PAPERSIZE) &&
      (e->Base.x != 0 || e->Base.y != 0)) {
    const DPoint s = ArrLayerScale(fig, T->LayNo != 0xFFFF ? T->LayNo : P->GetLayNo());
    if (s.x != 1.0 || s.y != 1.0) {
      T->Base.x -= e->Base.x * s.x * (1.0 - s.x);
      T->Base.y -= e->Base.y * s.y * (1.0 - s.y);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Editing

namespace RoArrangeProc_detail {

// The frame of a top-level part transformed and stored back.
template <class Change>
void ChangeFrame(CRoDtbRecord* pRec, Change change) {
  CRoAreaElemArray frame;
  if (!CRoArrangeProc::GetAreaElemArray(pRec, &frame)) return;
  change(frame);
  CRoArrangeProc::SetAreaElemArray(pRec, frame);
}

// The layer scale by which the frame's vector, centre or axis is multiplied.
DPoint FrameScale(CRoDtbRecord* pRec, const _ArrangeExAttr* e) {
  if (pRec->GetLayNo() == 0xFFFF || !(e->Cond & SMBCOND_ACTIVELAYER)) return DPoint{1.0, 1.0};
  return ArrLayerScale(pRec->GetFig(), pRec->GetLayNo());
}

}  // namespace RoArrangeProc_detail

using namespace RoArrangeProc_detail;

int CRoArrangeProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  if (pOffset == nullptr || !IsTopLevelArrange(pRec)) return 1;
  e->Pos = ArrAdd(e->Pos, *pOffset);
  const DPoint v = ArrMul(*pOffset, FrameScale(pRec, e));
  ChangeFrame(pRec, [&](CRoAreaElemArray& f) { f.Prll(&v); });
  return 1;
}

int CRoArrangeProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  if (pCenter == nullptr) return 1;
  DPoint p = e->Pos;
  roRoteDtPoint(pCenter, dAngle, &p);
  e->Pos = p;
  if (IsTopLevelArrange(pRec)) {
    e->Angle += dAngle;
    const DPoint c = ArrMul(*pCenter, FrameScale(pRec, e));
    ChangeFrame(pRec, [&](CRoAreaElemArray& f) { f.Rote(&c, dAngle); });
  }
  return 1;
}

int CRoArrangeProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  if (pFactors == nullptr) return 1;
  const DPoint c = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  e->Pos = ArrAdd(ArrMul(ArrSub(e->Pos, c), *pFactors), c);
  e->Base = ArrMul(e->Base, *pFactors);
  if (IsTopLevelArrange(pRec) && !roArrangeGetZoomDisable()) {
    e->Zoom = ArrMul(e->Zoom, *pFactors);
    const DPoint fc = ArrMul(c, FrameScale(pRec, e));
    ChangeFrame(pRec, [&](CRoAreaElemArray& f) { f.Zoom(&fc, pFactors); });
  }
  return 1;
}

int CRoArrangeProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long) {
  const int top = IsTopLevelArrange(pRec);
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return top ? 1 : (pRec != nullptr && ArrDtbNo(pRec->GetFig()) == pRec->GetDtbNo() ? 1 : 0);
  if (!top || pAxis == nullptr) return 1;
  DPoint p{};
  roCalVmpnt(pAxis, &e->Pos, &p);
  e->Pos = p;
  const DPoint s = FrameScale(pRec, e);
  const DtLine axis{ArrMul(pAxis->start, s), ArrMul(pAxis->end, s)};
  ChangeFrame(pRec, [&](CRoAreaElemArray& f) { f.Mirr(&axis); });
  return 1;
}

int CRoArrangeProc::SetLayNoRecord(CRoDtbRecord* pRec, int nLayNo) {
  if (GetArrangeExAttr(pRec) == nullptr) return 0;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  r->layer = static_cast<uint16_t>((r->etype & DTB_ETYPE_ATTR) ? 0xFFFF : nLayNo);
  return 1;
}

int CRoArrangeProc::TranslateRecord(CRoDtbRecord* pRec) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr || !ArrIsSymbolNode(*pRec)) return 0;
  e->Cond |= SMBCOND_ACTIVELAYER;
  return 1;
}

int CRoArrangeProc::IsValid(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  if (pRec->GetDtbNo() == ArrDtbNo(pRec->GetFig()) && pRec->IsTopLevel()) return CRoEntityProc::IsValid(pRec);
  const _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  CRoDtbRecord def;
  if (!ReadDefinition(pRec, e->Link, &def)) return 0;
  if (GetArrangeExAttr(&def) == nullptr || !def.IsTopLevel()) return 0;
  CRoDtbRecord copy(def);
  copy.ConditionOFF(DTB_COND_PROCEDURE);
  return CRoEntityProc::IsValid(&copy);
}

int CRoArrangeProc::MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) {
  const _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  if (const _ArrangeExAttr2* e2 = ArrStyleOf(pRec)) {
    if ((e2->PenNo >= 0 && !mask.TestPen(e2->PenNo, 0)) || (e2->ColorNo >= 0 && !mask.TestColorNo(e2->ColorNo, 0))) {
      if (pPass != nullptr) *pPass = 0;
      return 1;
    }
  }
  if (pPass != nullptr) *pPass = 1;
  return 0;
}

int CRoArrangeProc::TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  CRoDtbRecord def;
  if (e != nullptr && ReadDefinition(pRec, e->Link, &def)) {
    CRoArrangeParam t;
    if (pCond != nullptr) t = *pCond;
    IncFromOwner(&t, pRec, pRec, e);
    // A definition that holds itself ends at the nesting limit.
    const unsigned long flags = t.Level < kArrangeMaxLevel ? def.TemplateCheck(6, &t) : 0;
    if (pResult != nullptr) *pResult = flags;
    return 1;
  }
  if (pRec != nullptr && pRec->GetLayNo() != 0xFFFF && pCond != nullptr)
    pCond->LayNo = static_cast<uint16_t>(pRec->GetLayNo());
  return 0;
}

// ---------------------------------------------------------------------------
// Copying into another drawing

int CRoArrangeProc::CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr) return 1;
  const char* name = pRec->IsNodeType() ? pRec->GetDtNode() : nullptr;
  if (name == nullptr || name[0] == 0 || e->Link == 0 || pConv == nullptr || pConv->GetDstFig() == nullptr) return 0;
  CRoArrangeCtrl dst(pConv->GetDstFig());
  DWORD link = dst.Find(name);
  if (link == 0) {
    CopyFigRecordChild(pRec, &dst);
    // A definition that holds itself was copied on the way down.
    link = dst.Find(name);
    if (link == 0) {
      ArrOpenNodes keep(dst.GetDtb());
      link = dst.CopyDtbElem(pRec->GetFig(), e->Link);
    }
  }
  if (link == 0) return 0;
  e->Link = link;
  if (_ArrangeExAttr2* e2 = const_cast<_ArrangeExAttr2*>(ArrStyleOf(pRec)))
    if (e2->ColorNo >= 0) e2->ColorNo = pConv->GetColorDir(e2->ColorNo);
  ChangeFrame(pRec, [&](CRoAreaElemArray& f) {
    LinAttr a = f.GetLinAttr();
    a.color = static_cast<uint16_t>(pConv->GetColorDir(a.color));
    a.style = static_cast<uint8_t>(pConv->GetLineStyleDir(a.style));
    f.SetLinAttr(a);
  });
  return 0;
}

namespace RoArrangeProc_detail {

struct ChildCopy {
  CRoArrangeCtrl* dst;
  int depth;
};

int CopyChildren(CRoDtbRecord* pRec, CRoArrangeCtrl* pDst, int depth);

int CopyChildFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* c = reinterpret_cast<ChildCopy*>(lParam);
  const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  const char* name = pRec->IsNodeType() ? pRec->GetDtNode() : nullptr;
  if (e == nullptr || name == nullptr || name[0] == 0 || e->Link == 0 || c->dst->Find(name) != 0) return 0;
  CRoDtbRecord child(*pRec);
  const DWORD link = e->Link;
  const std::string own(name);
  if (c->depth < kArrangeMaxLevel) CopyChildren(&child, c->dst, c->depth + 1);
  if (c->dst->Find(own.c_str()) != 0) return 0;  // copied on the way down
  ArrOpenNodes keep(c->dst->GetDtb());
  c->dst->CopyDtbElem(child.GetFig(), link);
  return 0;
}

}  // namespace RoArrangeProc_detail

namespace RoArrangeProc_detail {

// The nested definitions of a placed part's definition, deepest first; a
// definition that holds itself is followed no deeper than the nesting limit.
int CopyChildren(CRoDtbRecord* pRec, CRoArrangeCtrl* pDst, int depth) {
  const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  CRoDtbRecord def;
  if (e == nullptr || pDst == nullptr || !CRoArrangeProc::ReadDefinition(pRec, e->Link, &def)) return 0;
  ChildCopy c{pDst, depth};
  def.LoopChildLink(DTBREC_LOOP_CHILD, CopyChildFunc, reinterpret_cast<LONG_PTR>(&c));
  return 1;
}

}  // namespace RoArrangeProc_detail

int CRoArrangeProc::CopyFigRecordChild(CRoDtbRecord* pRec, CRoArrangeCtrl* pDst) { return CopyChildren(pRec, pDst, 0); }
