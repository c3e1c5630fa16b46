// Resolving placed parts into plain records: the definition written under the
// placed part's transform as a group (or union) node, clipped by the part's
// frame when it has one.
#include <cstring>
#include <string>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "database/roCalRecord.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "entities/roArrangeUtil.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtRect.h"
#include "search/roCharFrame.h"
#include "view/RoViewCtrl.h"

using namespace roArrangeUtil;

namespace RoArrangeResolve_detail {

constexpr const char* kBase = "BaseModule::";
constexpr const char* kPartName = "部品";

// The name of the resolved node for a definition's node name.
std::string ResolvedName(const char* def, bool styled) {
  const std::string base(kBase);
  const std::string head = base + (styled ? "Union::" : "Group::");
  const std::string name = def != nullptr ? def : "";
  const std::string symbol = base + "Symbol::";
  const std::string group = base + "Group::" + kPartName;
  const std::string figure = base + "Figure::";
  if (name.compare(0, symbol.size(), symbol) == 0) return head + kPartName + "::" + name.substr(symbol.size());
  if (name.compare(0, group.size(), group) == 0) {
    const size_t at = group.size() + 2;
    return head + kPartName + "::" + (name.size() > at ? name.substr(at) : std::string());
  }
  if (name.compare(0, figure.size(), figure) == 0) return head + "Figure::" + name.substr(figure.size());
  return head;
}

}  // namespace RoArrangeResolve_detail

using namespace RoArrangeResolve_detail;

// ---------------------------------------------------------------------------
// Clipping by the frame

namespace RoArrangeResolve_detail {

struct ClipContext {
  CRoAreaElemArray* frame;
  CRoDtbCtrl* dst;
  int no;
  const ArrangeParam* param;
  int ok;
  int topOnly;  // the walk visits top-level records: nodes are judged by their box
};

// Strictly inside by the even-odd rule; a point on the boundary is outside.
bool InsideFrame(const CRoAreaElemArray& frame, const DPoint& p) { return frame.IsInSide(&p, 0) != 0; }

// The middle of a line-like record's middle segment.
bool MiddleOf(const CRoDtbRecord& rec, DPoint* out) {
  if (rec.IsPolyLineType()) {
    const int n = rec.GetPolyLineCount();
    if (n < 2) return false;
    DtLine seg{};
    if (!rec.GetDtPolyLine((n - 1) / 2, &seg)) return false;
    *out = DPoint{(seg.start.x + seg.end.x) / 2, (seg.start.y + seg.end.y) / 2};
    return true;
  }
  return rec.GetMiddlePoint(out) != 0;
}

// Every crossing of the record with the frame's elements.
void FrameCrossings(const CRoDtbRecord& rec, const CRoAreaElemArray& frame, CDPointArray* out) {
  for (int i = 0; i < frame.GetCount(); ++i) {
    CRoElem fe;
    if (!frame.GetElem(i, &fe)) continue;
    CRoDtbRecord edge;
    if (!edge.SetElem(fe)) continue;
    CDPointArray pts;
    if (rec.GetCrossPoint(edge, &pts, nullptr) <= 0) continue;
    for (int k = 0; k < pts.GetSize(); ++k) out->Add(pts[k]);
  }
  if (const DtLine* close = frame.GetCloseLine()) {
    CRoDtbRecord edge;
    edge.SetDtLine(close);
    CDPointArray pts;
    if (rec.GetCrossPoint(edge, &pts, nullptr) > 0)
      for (int k = 0; k < pts.GetSize(); ++k) out->Add(pts[k]);
  }
}

// Writes the pieces of a line-like record that lie inside the frame: the
// record is cut at a crossing that lies inside it and each piece is handled
// with the remaining crossings.
int ClipPieces(const CRoDtbRecord& rec, const std::vector<DPoint>& cuts, ClipContext& c, int depth) {
  // A whole circle has no ends to cut at: it is opened into the two arcs
  // between its first two crossings.
  if (depth < 64 && cuts.size() >= 2 && rec.GetEtype() == DTB_ETYPE_ARC) {
    DtArc whole;
    std::memcpy(&whole, rec.RefDtArc(), sizeof whole);
    if (roCalArcIsCircle(&whole)) {
      const double a1 = atan2d(cuts[0].y - whole.center.y, cuts[0].x - whole.center.x);
      const double a2 = atan2d(cuts[1].y - whole.center.y, cuts[1].x - whole.center.x);
      const uint16_t flags = static_cast<uint16_t>(whole.flags & ~(DTARC_FULL | DTARC_AREA | DTARC_CW));
      const std::vector<DPoint> rest(cuts.begin() + 2, cuts.end());
      CRoDtbRecord first(rec), second(rec);
      const DtArc p1{whole.center, whole.radius, a1, a2 > a1 ? a2 : a2 + 360, flags};
      const DtArc p2{whole.center, whole.radius, a2, a1 > a2 ? a1 : a1 + 360, flags};
      first.SetDtArc(&p1);
      second.SetDtArc(&p2);
      return ClipPieces(first, rest, c, depth + 1) && ClipPieces(second, rest, c, depth + 1);
    }
  }
  if (depth < 64) {
    DPoint s{}, e{};
    const bool tips = rec.GetTipPoint(&s, &e) != 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      const DPoint& p = cuts[i];
      if (tips && ((ZERO(p.x - s.x) && ZERO(p.y - s.y)) || (ZERO(p.x - e.x) && ZERO(p.y - e.y)))) continue;
      CRoDtbRecord first(rec), second(rec);
      if (CRoDtbRecord::DivideRecord(rec, &p, &first, &second) != 1) continue;
      // A start tip stays on the first stretch only, an end tip on the last.
      int ts = 0, te = 0;
      rec.GetTip(&ts, &te);
      first.SetTip(ts, 0);
      second.SetTip(0, te);
      std::vector<DPoint> rest(cuts.begin(), cuts.end());
      rest.erase(rest.begin() + static_cast<long>(i));
      return ClipPieces(first, rest, c, depth + 1) && ClipPieces(second, rest, c, depth + 1);
    }
  }
  DPoint mid{};
  if (!MiddleOf(rec, &mid) || !InsideFrame(*c.frame, mid)) return 1;
  CRoDtbRecord piece(rec);
  // A whole element is the record itself only when the children are
  // resolved; otherwise, and for every stretch, a new record of its geometry
  // and attributes.
  if (depth > 0 || !(c.param->Cond & SMBCOND_RESOLVECHILD)) {
    piece.ClearExAttr();
    roDtbRecordSetSubExAttr(piece.GetDtbRecordPtr(), nullptr, 0);
  }
  return c.dst->Write(c.no, piece) >= 1 ? 1 : 0;
}

// fills 0: a filled element is clipped as its outline (the records of a
// hatching made of one).
int ClipRecord(CRoDtbRecord& rec, ClipContext& c, int fills = 1);

// A closed filled element clipped as the records of the hatching made of
// it: they are resolved into a work store of their own and clipped in turn.
int ClipHatching(const CRoHatching& fill, ClipContext& c) {
  const int work = c.dst->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  if (work < 0) return 0;
  int ok = fill.Resolve(c.dst, work, nullptr, 0) >= 1 ? 1 : 0;
  for (DWORD a = 1; ok && a <= static_cast<DWORD>(c.dst->GetRecordCount(work)); ++a) {
    CRoDtbRecord piece;
    if (c.dst->Read(work, a, &piece) < 0 || piece.IsDelete() || piece.IsNodeType() || piece.IsAttrType()) continue;
    ok = ClipRecord(piece, c, 0);
  }
  c.dst->Destroy(work);
  return ok;
}

int ClipRecord(CRoDtbRecord& rec, ClipContext& c, int fills) {
  const DtbRecord* r = rec.GetDtbRecordPtr();
  switch (r->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p{};
      rec.GetDtPoint(&p);
      if (!InsideFrame(*c.frame, p)) return 1;
      CRoDtbRecord copy(rec);
      return c.dst->Write(c.no, copy) >= 1 ? 1 : 0;
    }
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE: {
      if (fills && r->etype != DTB_ETYPE_LINE) {
        CRoHatching fill;
        if (CRoConverter::FillElem2Hatching(rec, &fill, CRoConverter::HATCH_FILL)) return ClipHatching(fill, c);
      }
      CDPointArray pts;
      FrameCrossings(rec, *c.frame, &pts);
      std::vector<DPoint> cuts;
      for (int i = 0; i < pts.GetSize(); ++i) {
        bool same = false;
        for (const DPoint& q : cuts) same = same || (ZERO(q.x - pts[i].x) && ZERO(q.y - pts[i].y));
        if (!same) cuts.push_back(pts[i]);
      }
      return ClipPieces(rec, cuts, c, 0);
    }
    case DTB_ETYPE_CHAR: {
      // Whole when the frame of the text it shows lies inside the frame or
      // crosses it.
      DPoint corners[5] = {};
      ArrCharFrame(rec, corners, rec.GetFig());
      corners[4] = corners[0];
      bool keep = false;
      for (int i = 0; i < 4 && !keep; ++i) keep = InsideFrame(*c.frame, corners[i]);
      for (int i = 0; i < 4 && !keep; ++i) {
        CRoDtbRecord side;
        const DtLine l{corners[i], corners[i + 1]};
        side.SetDtLine(&l);
        CDPointArray pts;
        FrameCrossings(side, *c.frame, &pts);
        keep = pts.GetSize() > 0;
      }
      if (!keep) return 1;
      CRoDtbRecord copy(rec);
      return c.dst->Write(c.no, copy) >= 1 ? 1 : 0;
    }
    default:
      return 1;
  }
}

// A node resolved into a temporary work store, its resolved records clipped
// one by one.
void ClipResolvedNode(const CRoDtbRecord& node, ClipContext& c) {
  const int work = c.dst->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  if (work < 0) {
    c.ok = 0;
    return;
  }
  CRoDtbRecord copy(node);
  CRoArrangeParam identity;
  ClipContext inner = c;
  inner.topOnly = 0;
  if (copy.Resolve(c.dst, work, &identity)) {
    for (DWORD a = 1; inner.ok && a <= static_cast<DWORD>(c.dst->GetRecordCount(work)); ++a) {
      CRoDtbRecord piece;
      if (c.dst->Read(work, a, &piece) < 0 || piece.IsDelete() || piece.IsNodeType()) continue;
      CRoArrangeProc::ResolveFunc(0, &piece, reinterpret_cast<LONG_PTR>(&inner));
    }
  }
  c.ok = inner.ok;
  c.dst->Destroy(work);
}

// A node of a walk over top-level records, by its bounding box (the extent
// its procedure gives: pictures and hatchings have no children to measure):
// crossing the frame, it is resolved and its records clipped; inside the
// frame, it is copied whole; outside, dropped, unless it is a hatching,
// picture, group or union whose box holds the frame's. A picture is never
// resolved: when it is not dropped it is copied whole.
void ClipNode(const CRoDtbRecord& node, ClipContext& c) {
  DRect box{1, 1, -1, -1};
  CRoDtbRecord probe(node);
  CRoArrangeParam identity;
  if (!probe.GetMaxRect(&box, -1, 1, nullptr, &identity) || box.minX > box.maxX) return;
  DPoint corners[5] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  corners[4] = corners[0];
  int in = 0;
  bool cross = false;
  for (int i = 0; i < 4; ++i) {
    in += InsideFrame(*c.frame, corners[i]) ? 1 : 0;
    CRoDtbRecord side;
    const DtLine l{corners[i], corners[i + 1]};
    side.SetDtLine(&l);
    CDPointArray pts;
    FrameCrossings(side, *c.frame, &pts);
    cross = cross || pts.GetSize() > 0;
  }
  const int kind = node.GetNodeType();
  const bool picture = kind == DTBREC_NODE_PICTURE;
  // Copied whole: a hatching, picture, group or union keeps its node and
  // children as they are; a placed part inside is written out as its
  // content.
  auto copyWhole = [&] {
    CRoDtbRecord whole(node);
    CRoArrangeParam as(identity);
    CRoEntityProc* proc = whole.GetSiEntityProc(0);
    if (proc == nullptr || !proc->IsKindOf(RUNTIME_CLASS(CRoArrangeProc))) as.Cond |= SMBCOND_RESOLVECHILD;
    if (!whole.Resolve(c.dst, c.no, &as)) c.ok = 0;
  };
  if (!cross && in == 4) {
    copyWhole();
    return;
  }
  bool clip = cross || in > 0;
  if (!clip && (kind == DTBREC_NODE_HATCHING || picture || kind == DTBREC_NODE_GROUP || kind == DTBREC_NODE_UNION)) {
    DRect fb{1, 1, -1, -1};
    c.frame->GetMaxRect(&fb);
    clip = CDtRect(box).Check(&fb) == 1;
  }
  if (!clip) return;
  if (picture)
    copyWhole();
  else
    ClipResolvedNode(node, c);
}

int ClipFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  return CRoArrangeProc::ResolveFunc(0, pRec, l);
}

}  // namespace RoArrangeResolve_detail

int CRoArrangeProc::ResolveFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* c = reinterpret_cast<ClipContext*>(lParam);
  if (!c->ok || pRec->IsAttrType()) return 0;
  if (pRec->IsNodeType()) {
    if (c->topOnly) ClipNode(*pRec, *c);
    return 0;
  }
  CRoFig* fig = pRec->GetFig();
  const DPoint s = ArrLayerScale(fig, pRec->GetLayNo());
  CRoDtbRecord rec(*pRec);
  const bool scaled = s.x != 1.0 || s.y != 1.0;
  const DPoint origin{0.0, 0.0};
  if (scaled) roZoomDtbRecord(&origin, &s, 0, rec.GetDtbRecordPtr());
  CRoDtbCtrl* dst = c->dst;
  // Pieces are written back in store units.
  if (!scaled) {
    if (!ClipRecord(rec, *c)) c->ok = 0;
    return 0;
  }
  const int work = dst->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  if (work < 0) {
    c->ok = 0;
    return 0;
  }
  ClipContext inner{c->frame, dst, work, c->param, 1, 0};
  if (!ClipRecord(rec, inner) || !inner.ok) {
    c->ok = 0;
    dst->Destroy(work);
    return 0;
  }
  const DPoint inv{1.0 / s.x, 1.0 / s.y};
  for (DWORD a = 1; a <= static_cast<DWORD>(dst->GetRecordCount(work)); ++a) {
    CRoDtbRecord piece;
    if (dst->Read(work, a, &piece) < 0 || piece.IsDelete()) continue;
    roZoomDtbRecord(&origin, &inv, 0, piece.GetDtbRecordPtr());
    if (dst->Write(c->no, piece) < 1) c->ok = 0;
  }
  dst->Destroy(work);
  return 0;
}

int CRoArrangeProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  _ArrangeExAttr* e = GetArrangeExAttr(pRec);
  if (e == nullptr || pDst == nullptr) return 0;
  CRoArrangeParam t;
  if (pParam != nullptr) t = *pParam;
  else t.Init(pRec->GetFig(), nullptr, nullptr);
  CRoArrangeParam T;
  CRoDtbRecord D;
  if (!ComposeArrange(pRec, e, &t, &T, &D)) return 0;
  CRoAreaElemArray frame;
  const bool clip = GetAreaElemArray(pRec, &frame) != 0;
  const _ArrangeExAttr2* style = ArrStyleOf(pRec);
  // The resolved node: its name and attribute.
  const char* defName = D.IsNodeType() ? D.GetDtNode() : nullptr;
  const bool named = defName != nullptr && defName[0] != 0;
  const std::string name = ResolvedName(defName, style != nullptr);
  D.GetDtbRecordPtr()->layer = 0xFFFF;
  D.ClearExAttr();
  D.SetCondition(0);
  if (named) D.SetDtNode(name.c_str());
  if (style != nullptr && named) {
    _UnionExAttr u{10, style->PenNo, style->ColorNo, -1, -1, {}};
    if (D.SetExAttr("CRoUnionProc", &u, sizeof u)) D.ConditionON(DTB_COND_PROCEDURE);
    T.PenNo = T.ColorNo = -1;
  }
  if ((e->Cond & SMBCOND_ACTIVELAYER) && !(t.Cond & SMBCOND_ACTIVELAYER)) T.LayNo = static_cast<uint16_t>(pRec->GetLayNo());
  const int own = pRec->GetDtb() != nullptr ? pRec->GetDtb()->GetDtbNo() : -1;
  const bool inPlace = T.Level < 2 && pDst == pRec->GetDtbCtrl() && nDstNo == own;
  CRoFig* fig = pRec->GetFig();
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (inPlace && views != nullptr) views->PutUndoRec(0, nDstNo, static_cast<int>(pRec->GetElemNo()), -1);
  CRoDtb* target = pDst->GetPtr(nDstNo);
  const DWORD R = target != nullptr ? static_cast<DWORD>(target->GetRecordCount() + 1) : 0;
  const bool childOnly = (T.Cond & SMBCOND_RESOLVECHILD) || T.ChildOnly != 0;
  if (!clip) {
    if (!D.Resolve(pDst, nDstNo, &T)) return 0;
  } else {
    CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (set == nullptr || target == nullptr) return 0;
    const int work = set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
    if (work < 0) return 0;
    const int resolved = childOnly ? D.ResolveChildElem(set, work, &T, 1) : D.Resolve(set, work, &T);
    // The resolved node opened in the target; its attribute as D's.
    CRoDtbRecord node(D);
    node.GetDtbRecordPtr()->layer = static_cast<uint16_t>(pRec->GetLayNo());
    const int a = resolved ? pDst->Write(nDstNo, node) : 0;
    if (a < 1 || pDst->NodeBegin(nDstNo, static_cast<DWORD>(a)) < 1) {
      set->Destroy(work);
      return 0;
    }
    ArrFrameToStore(&frame, t, pRec, *e);
    frame.SetClose(1);
    ClipContext c{&frame, pDst, nDstNo, &T, 1, childOnly ? 1 : 0};
    set->LoopRead(work, childOnly ? (DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL) : DTBCTRL_LOOP_FULL, ClipFunc,
                  reinterpret_cast<LONG_PTR>(&c), 1);
    set->Destroy(work);
    if (frame.IsVisible()) {
      const int active = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
      const DPoint s = ArrLayerScale(fig, active);
      const LinAttr attr = frame.GetLinAttr();
      auto writeEdge = [&](const CRoElem& el) {
        CRoDtbRecord edge;
        if (!edge.SetElem(el)) return;
        edge.SetLayNo(active);
        edge.SetLineAttr(&attr);
        if (s.x != 1.0 || s.y != 1.0) {
          const DPoint inv{1.0 / s.x, 1.0 / s.y};
          edge.MoveZoom(nullptr, &inv, 1);
        }
        pDst->Write(nDstNo, edge);
      };
      for (int i = 0; i < frame.GetCount(); ++i) {
        CRoElem el;
        if (frame.GetElem(i, &el)) writeEdge(el);
      }
      if (const DtLine* close = frame.GetCloseLine()) writeEdge(CRoElem(close));
    }
    pDst->NodeEnd(nDstNo, -1);
    if (!c.ok) return 0;
  }
  if (inPlace) {
    const DWORD father = pRec->GetLinkFather();
    if (father != 0) pDst->InsertLink(nDstNo, father, pRec->GetElemNo(), R);
    pDst->Delete(nDstNo, pRec->GetElemNo());
    NodeInfo last;
    if (target->GetNodeInfo(-1, &last) > 0 && father != 0 && last.address == father) {
      pDst->NodeEnd(nDstNo, -1);
      pDst->NodeBegin(nDstNo, father);
    }
    if (views != nullptr) views->PutUndoRec(1, nDstNo, static_cast<int>(R), -1);
    pDst->DrawElem(nDstNo, R, 0);
  }
  return 1;
}
