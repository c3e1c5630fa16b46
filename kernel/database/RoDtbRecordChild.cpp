// CRoDtbRecord: a node's children read as geometry (an arc-line chain or an
// element chain) and replaced by the records of an element chain.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtPolyLine.h"

namespace RoDtbRecordChild_detail {

const LinAttr* const kOwnElemAttr = reinterpret_cast<const LinAttr*>(-1);

constexpr DWORD kLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;

// What a walk over the children collects besides the geometry.
struct Collect {
  int layer = -1;
  bool first = true;
  bool haveAttr = false;
  LinAttr attr{};

  void Visit(const CRoDtbRecord& rec) {
    if (first) {
      layer = rec.GetLayNo();
      first = false;
    }
    if (!haveAttr && (rec.GetEtype() & kLineLike) != 0) {
      rec.GetLineAttr(&attr);
      haveAttr = true;
    }
  }
};

// The polyline of a record, its points copied out of the record.
struct Poly {
  CDtPolyLine poly;
  bool ok = false;
  explicit Poly(const CRoDtbRecord& rec) { ok = rec.GetDtPolyLine(&poly, nullptr) != 0 && poly.GetCount() > 0; }
};

// An elliptic arc in arcs: 16 per whole quarter turn of its sweep less the
// angle the tolerance subtends, at least 16.
int EllipsePieces(const DtEllipse& e) {
  double s = 0, en = 0;
  roCalElpArcAngleCCW(&e, &s, &en);
  const double quarters = std::floor((en - s - EPD(e.radius1)) / 90.0);
  return quarters > 1.0 ? 16 * static_cast<int>(quarters) : 16;
}

// Appends a chain, opening a closed one at its first vertex.
void AppendOpen(CDtArcLine* chain, const CDtArcLine& part) {
  if (!part.IsClose()) {
    chain->Append(part);
    return;
  }
  const int n = part.GetCount();
  if (n == 0) return;
  CDtArcLine open;
  for (int i = 0; i < n; ++i) {
    ArcLine v{};
    part.GetDt(i, &v);
    if (i == 0) v.param = 0.0;
    open.AddDt(&v);
  }
  ArcLine closing{};
  part.GetDt(0, &closing);
  open.AddDt(&closing);
  chain->Append(open);
}

struct ArcLineWalk {
  CDtArcLine* chain;
  Collect collect;
};

int AddToArcLine(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<ArcLineWalk*>(lData);
  w->collect.Visit(*pRec);
  switch (pRec->GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      if (pRec->GetDtLine(&l)) w->chain->AddDt(CDtLineArc(l));
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      if (pRec->GetDtArc(&a)) w->chain->AddDt(CDtLineArc(a));
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const Poly p(*pRec);
      if (!p.ok) break;
      DtLine seg{};
      for (int i = 0; p.poly.GetDtLine(i, &seg); ++i) w->chain->AddDt(CDtLineArc(seg));
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      if (!pRec->GetDtEllipse(&e)) break;
      CDtArcLine arcs;
      if (arcs.DivideEllipse(&e, EllipsePieces(e))) AppendOpen(w->chain, arcs);
      break;
    }
    default: break;
  }
  return 0;
}

struct ElemWalk {
  CRoElemArray* elems;
  bool own;
  Collect collect;
};

int AddToElems(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<ElemWalk*>(lData);
  w->collect.Visit(*pRec);
  LONG param = 0;
  if (w->own) {
    ElemAttr a{};
    pRec->GetElemAttr(&a);
    static_assert(sizeof a == sizeof param);
    std::memcpy(&param, &a, sizeof param);
  }
  switch (pRec->GetEtype()) {
    case DTB_ETYPE_POINT: {
      DPoint p{};
      if (pRec->GetDtPoint(&p)) w->elems->AddDt(&p, param);
      break;
    }
    case DTB_ETYPE_LINE: {
      DtLine l{};
      if (pRec->GetDtLine(&l)) w->elems->AddDt(&l, param);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      if (pRec->GetDtArc(&a)) w->elems->AddDt(&a, param);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      if (pRec->GetDtEllipse(&e)) w->elems->AddDt(&e, param);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const Poly p(*pRec);
      if (p.ok) w->elems->AddDt(&static_cast<const DtPolyLine&>(p.poly), param);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace RoDtbRecordChild_detail

using namespace RoDtbRecordChild_detail;

int CRoDtbRecord::GetChildElem(CDtArcLine* pChain, int bDescend, int* pLayer, LinAttr* pAttr) const {
  if (pChain == nullptr) return 0;
  pChain->Remove(-1, 0);
  pChain->SetClose(0);
  if (!IsNodeType()) return 0;
  ArcLineWalk w{pChain, {}};
  if (LoopChildLink(bDescend ? DTBREC_LOOP_CHILD : 0, AddToArcLine, reinterpret_cast<LONG_PTR>(&w)) < 0) return 0;
  if (pLayer != nullptr) *pLayer = w.collect.layer;
  if (pAttr != nullptr && w.collect.haveAttr) *pAttr = w.collect.attr;
  pChain->CheckClose();
  return w.collect.haveAttr ? 1 : 0;
}

int CRoDtbRecord::GetChildElem(CRoElemArray* pElems, int bDescend, int* pLayer, LinAttr* pAttr) const {
  if (pElems == nullptr) return 0;
  pElems->SetSize(0);
  if (!IsNodeType()) return 0;
  const bool own = pAttr == kOwnElemAttr;
  ElemWalk w{pElems, own, {}};
  if (LoopChildLink(bDescend ? DTBREC_LOOP_CHILD : 0, AddToElems, reinterpret_cast<LONG_PTR>(&w)) < 0) return 0;
  if (pLayer != nullptr) *pLayer = w.collect.layer;
  if (!own && pAttr != nullptr && w.collect.haveAttr) *pAttr = w.collect.attr;
  if (pElems->GetCount() == 0) return 0;
  pElems->CheckClose();
  return 1;
}

int CRoDtbRecord::SetChildElem(const CRoElemArray& elems, int nLayer, const LinAttr* pAttr) {
  CRoDtb* dtb = GetDtb();
  CRoDtbCtrl* set = GetDtbCtrl();
  if (!IsNodeType() || dtb == nullptr || set == nullptr || set->GetPtr(dtb->GetDtbNo()) != dtb) return 0;
  const DWORD child = GetLinkChild();
  if (child == 0) return 0;
  dtb->DtbDeleteNext(child);
  const int no = dtb->GetDtbNo();
  const int depth = set->NodeBegin(no, GetElemNo());
  if (depth < 1) return 0;
  const int result = set->Write(no, nLayer, elems, pAttr);
  set->NodeEnd(no, depth);
  return result;
}
