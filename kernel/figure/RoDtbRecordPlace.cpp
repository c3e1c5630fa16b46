// CRoDtbRecord edits that read the drawing's tables: the character-style
// rule of the transforms, marking the styles a record needs, placing a
// record under a placement and resolving it into plain records, and the
// check of a record against its layer's rules.
#include <cstring>

#include "afx/afxcoll.h"
#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/roCalRecord.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"

namespace RoDtbRecordPlace_detail {

constexpr int kNoLayer = 0xFFFF;
// Deeper father chains than the level byte can tell are damage.
constexpr int kMaxFathers = 256;

// 1 when the object's class or one of its bases carries the name.
bool IsKindOfName(const CObject* p, const char* name) {
  for (const CRuntimeClass* c = p != nullptr ? p->GetRuntimeClass() : nullptr; c != nullptr; c = c->GetBaseClass()) {
    if (std::strcmp(c->m_lpszClassName, name) == 0) return true;
  }
  return false;
}

CRoCharStyleCtrl* CharStyles(const CRoDtbRecord& rec) {
  CRoFig* fig = rec.GetFig();
  return fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
}

// The style number kept after a transform: the old one while its style
// still equals the transformed settings, else 0.
int KeptStyle(CRoCharStyleCtrl* styles, int style, const ChrInfo& info) {
  if (style <= 0) return 0;
  CRoCharStyle* s = styles->GetStyle(static_cast<WORD>(style));
  return s != nullptr && s->IsEqual(&info, 1) ? style : 0;
}

DPoint SafeScale(const DPoint& s) { return DPoint{s.x != 0.0 ? s.x : 1.0, s.y != 0.0 ? s.y : 1.0}; }

template <class Hook>
void EachSub(const CRoDtbRecord& rec, Hook hook) {
  CRoSubEntityProc* subs[64];
  const int n = rec.GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) hook(subs[i]);
}

struct ResolveContext {
  CRoDtbCtrl* dst;
  int dstNo;
  const ArrangeParam* p;
  int failed;
};

struct TemplateContext {
  int nodeType;
  ArrangeParam* cond;
  unsigned long bits;
};

}  // namespace RoDtbRecordPlace_detail

using namespace RoDtbRecordPlace_detail;

// ---------------------------------------------------------------------------
// Character-style rule of the transforms

namespace RoDtbRecordPlace_detail {

// The rule on a character of a drawing with a character style table: move
// changes the position and the settings in place and tells whether the
// settings changed; 0 for any other record. Changed settings are stored with
// ChangeCharStyle, so that the record's procedures hear of the new style.
template <class Move>
int CharStyleTransform(CRoDtbRecord& rec, Move move) {
  CRoCharStyleCtrl* styles = CharStyles(rec);
  if (!rec.IsCharType() || styles == nullptr) return 0;
  DPoint at{};
  ChrInfo info{};
  int style = 0;
  rec.GetDtChar(&at, &info, &style);
  const bool changed = move(at, info);
  rec.SetDtChar(&at, nullptr, style);
  if (changed) rec.ChangeCharStyle(KeptStyle(styles, style, info), &info);
  return 1;
}

}  // namespace RoDtbRecordPlace_detail

int CRoDtbRecord::CharStyleRote(const DPoint* pCenter, double dAngle) {
  if (pCenter == nullptr) return 0;
  return CharStyleTransform(*this, [&](DPoint& at, ChrInfo& info) {
    roRoteDtPoint(pCenter, dAngle, &at);
    roRoteDtbRecCharInfo(pCenter, dAngle, &info);
    return true;
  });
}

int CRoDtbRecord::CharStyleZoom(const DPoint* pBase, const DPoint* pFactors, int nMode) {
  if (pFactors == nullptr) return 0;
  return CharStyleTransform(*this, [&](DPoint& at, ChrInfo& info) {
    const DPoint origin{0.0, 0.0};
    roZoomDtPoint(pBase != nullptr ? pBase : &origin, pFactors, &at);
    // Without mode bit 0 only the position moves; size and style stay.
    if ((nMode & 1) == 0) return false;
    roZoomCharInfo(pFactors, &info);
    return true;
  });
}

int CRoDtbRecord::CharStyleMirr(const DtLine* pAxis, int nMode) {
  if (pAxis == nullptr) return 0;
  return CharStyleTransform(*this, [&](DPoint& at, ChrInfo& info) {
    roMirrDtPoint(pAxis, &at);
    roMirrDtbRecCharInfo(pAxis, &info, nMode);
    return true;
  });
}

// ---------------------------------------------------------------------------
// Drawing and styles in use

int CRoDtbRecord::Draw() {
  CRoFig* fig = GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  return set != nullptr ? set->DrawElem(*this) : 0;
}

namespace RoDtbRecordPlace_detail {

bool IsLineLike(int etype) {
  return etype == DTB_ETYPE_LINE || etype == DTB_ETYPE_ARC || etype == DTB_ETYPE_ELLIPSE ||
         etype == DTB_ETYPE_POLYLINE;
}

// The procedure first (a nonzero answer ends it), then the sub-procedures,
// then the record's own marks.
template <class Ctrl, class Mark>
int UseStyle(CRoDtbRecord* rec, Ctrl* ctrl, Mark mark) {
  if (ctrl == nullptr) return 0;
  if (CRoEntityProc* proc = rec->GetSiEntityProc(0)) {
    if (const int r = proc->SetUseStyle(rec, ctrl)) return r;
  }
  EachSub(*rec, [&](CRoSubEntityProc* s) { s->SetUseStyle(rec, ctrl); });
  mark();
  return 1;
}

}  // namespace RoDtbRecordPlace_detail

int CRoDtbRecord::SetUseStyle(CRoLineStyleCtrl* pCtrl) {
  return UseStyle(this, pCtrl, [&] {
    if (!IsLineLike(GetEtype())) return;
    if (CRoLineStyle* s = pCtrl->GetStyle(GetLineStyle())) s->SetUsed(1);
  });
}

int CRoDtbRecord::SetUseStyle(CRoTipInfoCtrl* pCtrl) {
  return UseStyle(this, pCtrl, [&] {
    int start = 0;
    int end = 0;
    if (!IsLineLike(GetEtype()) || !GetTip(&start, &end)) return;
    if (start != 0) {
      if (CRoTipInfo* t = pCtrl->GetTipInfo(start)) t->SetUsed(1);
    }
    if (end != 0 && end != start) {
      if (CRoTipInfo* t = pCtrl->GetTipInfo(end)) t->SetUsed(1);
    }
  });
}

int CRoDtbRecord::SetUseStyle(CRoCharStyleCtrl* pCtrl) {
  return UseStyle(this, pCtrl, [&] {
    if (!IsCharType() || m_pRec->charStyle < 1) return;
    if (CRoCharStyle* s = pCtrl->GetStyle(m_pRec->charStyle)) s->SetUsed(1);
  });
}

int CRoDtbRecord::SetUseStyle(CRoFontStyleCtrl* pCtrl) {
  return UseStyle(this, pCtrl, [&] {
    if (!IsCharType()) return;
    if (CRoFontStyle* s = pCtrl->GetStyle(m_pRec->kind.chr.info.Attr.FontNo)) s->SetUsed(1);
  });
}

// ---------------------------------------------------------------------------
// Placement

int CRoDtbRecord::ArrangeRecord(CRoDtbRecord* pRec, const ArrangeParam* p, CRoEntityProc* pProc) {
  if (pRec == nullptr || p == nullptr) return 0;
  const DPoint origin{0.0, 0.0};
  const DPoint zoom = p->Zoom;
  const DPoint move{p->Pos.x - p->Base.x, p->Pos.y - p->Base.y};
  const unsigned long zoomMode = p->Cond & SMBCOND_CHARZOOM;
  if (pProc == nullptr) {
    DtbRecord* r = pRec->GetDtbRecordPtr();
    roZoomDtbRecord(&origin, &zoom, static_cast<int>(zoomMode), r);
    roRoteDtbRecord(&origin, p->Angle, r);
    roPrllDtbRecord(&move, r);
    return 1;
  }
  const DWORD saved = CRoSubEntityProc::m_dwFlags;
  CRoSubEntityProc::m_dwFlags |= 1;
  pProc->ZoomRecord(pRec, &origin, &zoom, zoomMode);
  pProc->RoteRecord(pRec, &origin, p->Angle);
  pProc->PrllRecord(pRec, &move);
  CRoSubEntityProc::m_dwFlags = saved;
  return 1;
}

int CRoDtbRecord::GetArrangeParamFather(CRoDtbRecord* pRec, ArrangeParam* pOut) {
  if (pRec == nullptr || pOut == nullptr) return 0;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int no = pRec->GetDtbNo();
  DWORD father = pRec->GetLinkFather();
  CRoDtbRecord work(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  for (int n = 0; father != 0; ++n) {
    if (set == nullptr || n >= kMaxFathers || set->Read(no, father, &work) < 0) return 0;
    father = work.GetLinkFather();
  }
  CRoArrangeParam ap;
  ap.Init(fig, pRec->GetDtb(), nullptr);
  *pOut = ap;
  return 1;
}

int CRoDtbRecord::PlaceRecord(const ArrangeParam& a, const CRoLayerCtrl* pLayers) {
  const int own = GetLayNo();
  const int chosen = ((a.Cond & SMBCOND_ACTIVELAYER) != 0 || own == kNoLayer) ? a.LayNo : own;
  const DPoint s = SafeScale(pLayers != nullptr ? pLayers->GetScale(chosen) : DPoint{1.0, 1.0});
  CRoArrangeParam p(a);
  if (p.LayNo == kNoLayer && p.Level != 0 && own != kNoLayer) {
    p.Pos.x /= s.x;
    p.Pos.y /= s.y;
  }
  CRoEntityProc* proc = GetSiEntityProc(0);
  const bool takeLayer = (a.Cond & SMBCOND_ACTIVELAYER) != 0 || (own == kNoLayer && !IsNodeType());
  if ((a.Cond & SMBCOND_PAPERSIZE) != 0) {
    if (takeLayer) SetLayNo(p.LayNo);
    p.LayNo = kNoLayer;
    ArrangeRecord(this, &p, proc);
    const DPoint origin{0.0, 0.0};
    const DPoint back{1.0 / s.x, 1.0 / s.y};
    if (proc != nullptr)
      proc->ZoomRecord(this, &origin, &back, 0);
    else
      roZoomDtbRecord(&origin, &back, 0, m_pRec);
    EachSub(*this, [&](CRoSubEntityProc* sub) { sub->ZoomRecord(this, &origin, &back, 0); });
    return chosen;
  }
  if (takeLayer) {
    if (own == kNoLayer && chosen != kNoLayer) {
      p.Pos.x /= s.x;
      p.Pos.y /= s.y;
      p.Base.x /= s.x;
      p.Base.y /= s.y;
    }
    SetLayNo(chosen);
  }
  ArrangeRecord(this, &p, proc);
  return chosen;
}

namespace RoDtbRecordPlace_detail {

// The definition a placed part links to; 0 for a definition or a record
// without a placement record.
DWORD PlacedPartLink(const DtbRecord& r) {
  if (r.exAttr.data == nullptr || r.exAttr.length < sizeof(_ArrangeExAttr)) return 0;
  _ArrangeExAttr e;
  std::memcpy(&e, r.exAttr.data, sizeof e);
  return e.Link;
}

// Nodes nest far less deeply than this; a deeper walk follows child links
// of a damaged store that lead back up to an enclosing node.
constexpr int kMaxNodeDepth = 256;
thread_local int t_nodeDepth = 0;

struct NodeDepth {
  NodeDepth() { ++t_nodeDepth; }
  ~NodeDepth() { --t_nodeDepth; }
  NodeDepth(const NodeDepth&) = delete;
  NodeDepth& operator=(const NodeDepth&) = delete;
};

}  // namespace RoDtbRecordPlace_detail

int CRoDtbRecord::Resolve(CRoDtbCtrl* pDst, int nDstNo, const ArrangeParam* p) {
  if (IsDelete()) return 0;
  const RoDtbRecordPlace_detail::NodeDepth depth;
  if (RoDtbRecordPlace_detail::t_nodeDepth > RoDtbRecordPlace_detail::kMaxNodeDepth) return 0;
  CRoFig* fig = GetFig();
  CRoDtbCtrl* src = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int srcNo = GetDtbNo();
  CRoArrangeParam a;
  if (p != nullptr)
    a = *p;
  else if (!GetArrangeParamFather(this, &a))
    return 0;
  CRoDtbCtrl* dst = pDst != nullptr ? pDst : src;
  const int dstNo = nDstNo < 0 ? srcNo : nDstNo;
  if (dst == nullptr) return 0;
  const bool inPlace = dst == src && dstNo == srcNo;

  if (CRoEntityProc* proc = GetSiEntityProc(0)) {
    bool byDefault = false;
    const char* procName = proc->GetRuntimeClass()->m_lpszClassName;
    if ((a.Cond & SMBCOND_RESOLVECHILD) != 0) {
      if (IsKindOfName(proc, "CRoArrangeProc")) {
        CString prefix;
        prefix.Format("%s%s%s", "BaseModule::", "Symbol::", "Hatching::");
        const char* name = IsNodeType() ? GetDtNode() : nullptr;
        byDefault = IsNoDisp() && name != nullptr && std::strncmp(name, prefix, prefix.GetLength()) == 0;
      } else if (std::strcmp(procName, "CRoHatchingProc") != 0 && std::strcmp(procName, "CRoSxfMarkerProc") != 0) {
        byDefault = true;
      }
      if (byDefault && inPlace) return 1;
      CRoDtb* store = GetDtb();
      if (IsKindOfName(proc, "CRoDimEntityProc") && store != nullptr &&
          std::strcmp(store->GetName(), DTBCTRL_ARRANGE_NAME) == 0)
        proc->Resolve(this, &a, dst, dstNo);
    } else if (const CStringList* names = CRoArrangeNames::Current(); names != nullptr && !IsExAttrEmpty()) {
      for (POSITION pos = names->GetHeadPosition(); pos != nullptr && !byDefault;)
        byDefault = ExAttrIdNameCompare(names->GetNext(pos)) != 0;
      if (byDefault && inPlace) return 1;
    }
    if (byDefault) {
      if (IsNodeTypeHat()) {
        CRoArrangeParam inside(a);
        inside.Cond |= SMBCOND_RESOLVECHILD;
        proc->Resolve(this, &inside, dst, dstNo);
      }
    } else if (proc->Resolve(this, &a, dst, dstNo) != 0) {
      return 1;
    } else if (IsKindOfName(proc, "CRoArrangeProc") && PlacedPartLink(*m_pRec) != 0) {
      // A placed part holds no records of its own: written as it stands it
      // would keep a link into the source's definitions, so its failure ends
      // the resolve.
      return 0;
    }
  } else if ((GetCondition() & DTB_COND_PROCEDURE) != 0) {
    return 0;  // names a procedure that is not registered
  }

  CRoFig* dstFig = dst->GetFig();
  PlaceRecord(a, dstFig != nullptr ? dstFig->GetLayerCtrl() : nullptr);
  switch (GetEtype()) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_CHAR:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
    case DTB_ETYPE_ATTR:
      if ((a.Cond & SMBCOND_STYLE) != 0) {
        if (a.PenNo >= 0) SetPen(a.PenNo);
        if (a.ColorNo >= 0) SetColorNo(a.ColorNo);
      }
      if (inPlace) return src->UpdateRecord(*this, 1, 1) != 0 ? 1 : 0;
      return dst->Write(dstNo, *this) >= 1 ? 1 : 0;
    case DTB_ETYPE_NODE: {
      if (!inPlace) {
        const int address = dst->Write(dstNo, *this);
        if (address < 1) return 0;
        CRoDtb* store = dst->GetPtr(dstNo);
        const int depth = store != nullptr ? store->BeginNode(static_cast<DWORD>(address)) : 0;
        const int result = ResolveChildElem(dst, dstNo, p, 1);
        if (depth > 0) store->EndNode(depth);
        return result;
      }
      if (src->UpdateRecord(*this, 1, 1) == 0) return 0;
      const int depth = src->NodeBegin(srcNo, GetElemNo());
      if (depth < 0) return 1;
      const int result = ResolveChildElem(dst, dstNo, p, 1);
      if (depth > 0) src->NodeEnd(srcNo, depth);
      return result;
    }
    default:
      return 0;
  }
}

int CRoDtbRecord::ResolveFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<ResolveContext*>(lParam);
  if (pRec->Resolve(ctx->dst, ctx->dstNo, ctx->p) == 0) ++ctx->failed;
  return 0;
}

int CRoDtbRecord::ResolveChildElem(CRoDtbCtrl* pDst, int nDstNo, const ArrangeParam* p, int bWithAttr) {
  if (!IsNodeType()) return 0;
  ResolveContext ctx{pDst, nDstNo, p, 0};
  if (LoopChildLink(DTB_LOOP_FULL, ResolveFunc, reinterpret_cast<LONG_PTR>(&ctx)) < 0) ++ctx.failed;
  if (bWithAttr != 0 && LoopAttrLink(DTB_LOOP_FULL, ResolveFunc, reinterpret_cast<LONG_PTR>(&ctx)) < 0)
    ++ctx.failed;
  return ctx.failed == 0 ? 1 : 0;
}

void CRoDtbCtrl::Resolve(CStringList* pUnresolved) {
  // Records of the procedures named in the list stay as they are.
  const CRoArrangeNames names(pUnresolved);
  const CRoArrangeParam identity;
  struct Walk {
    CRoDtbCtrl* set;
    const ArrangeParam* p;
  } walk{this, &identity};
  DtbLoop(
      0x307,
      [](CRoDtb* pDtb, LONG_PTR l) {
        auto* w = reinterpret_cast<Walk*>(l);
        w->set->LoopRead(
            pDtb->GetDtbNo(), DTBCTRL_LOOP_FULL,
            [](DWORD, CRoDtbRecord* pRec, LONG_PTR p) {
              if (pRec->GetSiEntityProc(0) != nullptr)
                pRec->Resolve(nullptr, -1, reinterpret_cast<const ArrangeParam*>(p));
              return 0;
            },
            reinterpret_cast<LONG_PTR>(w->p));
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&walk));
}

// ---------------------------------------------------------------------------
// Layer rules

namespace RoDtbRecordPlace_detail {

// The element-kind bit of the layer rule kinds; 0 for a kind not tested.
uint32_t RuleKindBit(CRoDtbRecord& rec) {
  if (rec.IsNodeType()) {
    const int type = rec.GetNodeType();
    return type >= DTBREC_NODE_DIMENSION && type <= DTBREC_NODE_PICTURE ? 1u << (16 + type - DTBREC_NODE_DIMENSION)
                                                                         : 0u;
  }
  const int etype = rec.GetEtype();
  return etype == DTB_ETYPE_POINT || etype == DTB_ETYPE_CHAR || IsLineLike(etype) ? static_cast<uint32_t>(etype) : 0u;
}

unsigned long PenColourBits(const CRoLayer& layer, int pen, int colour) {
  unsigned long bits = 0;
  if (layer.IsRulePen() && pen != layer.GetRulePen()) bits |= 0x10;
  if (layer.IsRuleColorNo() && colour != layer.GetRuleColorNo()) bits |= 0x20;
  return bits;
}

}  // namespace RoDtbRecordPlace_detail

unsigned long CRoDtbRecord::TemplateCheck(int nNodeType, ArrangeParam* p) {
  CRoFig* fig = GetFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  // The caller's conditions themselves: a procedure may lend them its own.
  CRoArrangeParam own;
  if (p == nullptr) own.Init(fig, nullptr, nullptr);
  ArrangeParam& cond = p != nullptr ? *p : own;
  unsigned long layer = (cond.Cond & SMBCOND_ACTIVELAYER) != 0 ? cond.LayNo : static_cast<unsigned long>(GetLayNo());

  if (CRoEntityProc* proc = GetSiEntityProc(0)) {
    unsigned long told = layer;
    if (proc->TemplateCheck(this, &told, &cond) != 0) {
      // The procedure names the layer to check, or gives it in the conditions.
      if (told == layer && (cond.Cond & SMBCOND_ACTIVELAYER) != 0) told = cond.LayNo;
      layer = told;
      const CRoLayer* l = layers != nullptr && layer < kNoLayer ? layers->GetLayer(static_cast<int>(layer)) : nullptr;
      if (l == nullptr) return 0;
      unsigned long bits = 0;
      const uint32_t kinds = l->GetRuleElemType();
      if (nNodeType >= DTBREC_NODE_DIMENSION && nNodeType <= DTBREC_NODE_PICTURE && kinds != 0 &&
          (kinds & (1u << (16 + nNodeType - DTBREC_NODE_DIMENSION))) == 0)
        bits |= 0x1;
      if (cond.PenNo >= 0 && l->IsRulePen() && l->GetRulePen() != cond.PenNo) bits |= 0x10;
      if (cond.ColorNo >= 0 && l->IsRuleColorNo() && l->GetRuleColorNo() != cond.ColorNo) bits |= 0x20;
      return bits;
    }
  }

  const int ownType = IsNodeType() ? GetNodeType() : 0;
  if (ownType >= DTBREC_NODE_DIMENSION && ownType <= DTBREC_NODE_PICTURE) {
    // Members of a damaged store whose child link leads back up are not
    // checked again and again.
    const RoDtbRecordPlace_detail::NodeDepth depth;
    if (RoDtbRecordPlace_detail::t_nodeDepth > RoDtbRecordPlace_detail::kMaxNodeDepth) return 0;
    CRoArrangeParam members(cond);
    if (GetLayNo() < kNoLayer && (cond.Cond & SMBCOND_ACTIVELAYER) == 0)
      members.LayNo = static_cast<uint16_t>(GetLayNo());
    TemplateContext ctx{nNodeType == 0 ? ownType : nNodeType, &members, 0};
    LoopChildLink(DTB_LOOP_FULL, TemplateCheckFunc, reinterpret_cast<LONG_PTR>(&ctx));
    if (ctx.bits != 0) return ctx.bits;
  }

  if (layer >= kNoLayer) return 0;
  const CRoLayer* l = layers != nullptr ? layers->GetLayer(static_cast<int>(layer)) : nullptr;
  if (l == nullptr) return 0;
  unsigned long bits = 0;
  const uint32_t kinds = l->GetRuleElemType();
  const uint32_t kindBit = RuleKindBit(*this);
  if (kinds != 0 && kindBit != 0 && (kinds & kindBit) == 0) bits |= 0x1;
  const int etype = GetEtype();
  if (etype == DTB_ETYPE_POINT || etype == DTB_ETYPE_CHAR) {
    bits |= PenColourBits(*l, cond.PenNo >= 0 ? cond.PenNo : GetPen(), cond.ColorNo >= 0 ? cond.ColorNo : GetColorNo());
  } else if (IsLineLike(etype)) {
    bits |= PenColourBits(*l, GetPen(), GetColorNo());
    if (l->IsRuleLineStyle() && GetLineStyle() != l->GetRuleLineStyleNo()) bits |= 0x40;
  }
  return bits;
}

int CRoDtbRecord::TemplateCheckFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<TemplateContext*>(lParam);
  ctx->bits |= pRec->TemplateCheck(ctx->nodeType, ctx->cond);
  return ctx->bits != 0 ? -100 : 0;
}
