// The active layer's rules as drawing commands apply them, and the cutting of
// an element to a view rectangle with the direction from which a point meets it.
#include <cmath>
#include <cstring>

#include "base/RoLocaleHelper.h"
#include "base/roCalBase.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "command/RoRoutingHooks.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"
#include "settings/RoUserLineStyle.h"
#include "settings/RoUserProperty.h"

namespace {

// Element kinds of the rules with the ids of their names, in message order.
struct KindName {
  unsigned long kind;
  UINT id;
};
constexpr KindName kKindNames[] = {{0x1, 19520},     {0x2, 19521},    {0x4, 19528},     {0x8, 19524},
                                   {0x10, 19529},    {0x20, 19525},   {0x10000, 19531}, {0x20000, 19532},
                                   {0x40000, 19533}, {0x80000, 19534}};

enum : unsigned long {
  kPointGroup = 0x7,
  kLineGroup = 0x1F0,
  kTextGroup = 0x1000,
  kDimGroup = 0x3F0000,
};

const CRoLayer* ActiveLayer(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetLayer(layers->GetActive()) : nullptr;
}

// The attribute groups that the layer's kind rule stands for (no rule: all kinds).
unsigned long GroupsOfKinds(unsigned long kinds) {
  if (kinds == 0) kinds = 0xFFFFFFFFul;
  unsigned long groups = 0;
  if (kinds & 0x1) groups |= kPointGroup;
  if (kinds & 0x10000) groups |= kDimGroup;
  if (kinds & 0x8) groups |= kTextGroup;
  if (kinds & 0xE0036) groups |= kLineGroup;
  return groups;
}

// Sets value to rule when they differ and the group bit was asked; the bit when changed.
unsigned long Adjust(int& value, int rule, unsigned long asked, unsigned long bit) {
  if (!(asked & bit) || value == rule) return 0;
  value = rule;
  return bit;
}

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// 1 when the point lies nearer to the end than to the start.
int NearerEnd(const DPoint& p, const DPoint& s, const DPoint& e) { return Dist(p, e) < Dist(p, s) ? 1 : 0; }

int ClipLine(const CDtRect& rect, const DPoint& p, CRoDtbRecord* rec) {
  DtLine line{};
  rec->GetDtLine(&line);
  DtLine cut = line;
  if (!rect.Clip(&line, &cut)) cut = line;
  rec->SetDtLine(&cut);
  return NearerEnd(p, cut.start, cut.end);
}

int ClipArc(const CDtRect& rect, const DPoint& p, CRoDtbRecord* rec) {
  DtArc arc{};
  rec->GetDtArc(&arc);
  DtArc pieces[CDtRect::kMaxClipPieces];
  const int n = rect.Clip(&arc, pieces);
  if (n <= 0) return 0;
  double best = 1.7e308;
  int chosen = 0;
  for (int i = 0; i < n; ++i) {
    const double d = CDtArc(pieces[i]).GetDistance(&p);
    if (d < best) best = d, chosen = i;
  }
  CDtArc piece(pieces[chosen]);
  // A whole circle left whole by the rectangle stays a circle.
  if (CDtArc(arc).IsCircle() && piece.IsCircle(1)) piece.flags |= DTARC_FULL;
  int dir = 0;
  if (piece.IsCircle()) {
    const double diff = roCaAngleSub(piece.start, atan2d(p.y - piece.center.y, p.x - piece.center.x));
    if (!ZEROANGLE(diff, piece.radius) && ((diff < 0 && piece.IsCCW()) || (diff > 0 && piece.IsCW()))) {
      piece.Turn();
      dir = 1;
    }
  } else {
    DPoint s{}, e{};
    piece.GetTipPoint(&s, &e);
    dir = NearerEnd(p, s, e);
  }
  rec->SetDtArc(&piece);
  return dir;
}

int ClipEllipse(const CDtRect& rect, const DPoint& p, CRoDtbRecord* rec) {
  DtEllipse ell{};
  rec->GetDtEllipse(&ell);
  DtEllipse pieces[CDtRect::kMaxClipPieces];
  const int n = rect.Clip(&ell, pieces);
  if (n <= 0) return 0;
  double best = 1.7e308;
  int chosen = 0;
  for (int i = 0; i < n; ++i) {
    const double d = CDtEllipse(pieces[i]).GetDistance(&p);
    if (d < best) best = d, chosen = i;
  }
  const CDtEllipse piece(pieces[chosen]);
  DPoint s{}, e{};
  piece.GetTipPoint(&s, &e);
  rec->SetDtEllipse(&piece);
  return NearerEnd(p, s, e);
}

int ClipPolyLine(const CDtRect& rect, const DPoint& p, CRoDtbRecord* rec) {
  CDtPolyLine poly;
  if (!rec->GetDtPolyLine(&poly)) return 0;
  const int i = poly.FindNearLine(&p, 0, nullptr, nullptr);
  DtLine seg{};
  if (i < 0 || !poly.GetDtLine(i, &seg)) return 0;
  DtLine cut = seg;
  if (!rect.Clip(&seg, &cut)) cut = seg;
  rec->SetDtLine(&cut);
  return NearerEnd(p, cut.start, cut.end);
}

// Brings a placed part's record into drawing coordinates (bBack 0) or back.
void Place(const CRoArrangeParam& a, CRoDtbRecord* rec, int bBack) {
  const DPoint origin{0, 0};
  DPoint offset{a.Pos.x - a.Base.x, a.Pos.y - a.Base.y};
  if (!(a.Cond & SMBCOND_PAPERSIZE)) {
    CRoFig* fig = rec->GetFig();
    const DPoint s = fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetScale(rec->GetLayNo())
                                                                      : DPoint{1, 1};
    if (s.x != 0) offset.x /= s.x;
    if (s.y != 0) offset.y /= s.y;
  }
  const int zoomMode = static_cast<int>(a.Cond & SMBCOND_CHARZOOM);
  if (!bBack) {
    rec->MoveZoom(&origin, &a.Zoom, zoomMode);
    rec->MoveRote(&origin, a.Angle);
    rec->MovePrll(&offset);
    return;
  }
  const DPoint back{-offset.x, -offset.y};
  rec->MovePrll(&back);
  rec->MoveRote(&origin, -a.Angle);
  const DPoint inverse{a.Zoom.x != 0 ? 1.0 / a.Zoom.x : 1.0, a.Zoom.y != 0 ? 1.0 / a.Zoom.y : 1.0};
  rec->MoveZoom(&origin, &inverse, zoomMode);
}

}  // namespace

DWORD roCadTemplateModifyStyle(CRoFig* pFig, int nMode) {
  return static_cast<DWORD>(CCadCommand::TemplateModifyStyle(pFig, static_cast<unsigned long>(nMode)));
}

int CCadCommand::TemplateCheck(int nKinds, int nPen, int nColor, int nLineStyle, int bModify, int bReport) const {
  CRoFig* fig = m_pFig;
  if (fig == nullptr) return 1;
  const CRoLayer* layer = ActiveLayer(fig);
  auto* self = const_cast<CCadCommand*>(this);
  auto report = [&](const CString& text) {
    if (!bReport) return;
    if (m_nMessageCount == 0) {
      CString header;
      header.Format("\n< %s >\n", static_cast<LPCSTR>(CString(self->GetCommandName())));
      self->OutputInfoString(header, 0);
    }
    self->OutputInfoString(text, 0);
    ++m_nMessageCount;
  };
  int ok = 1;
  if (layer != nullptr) {
    const unsigned long allowed = layer->GetRuleElemType();
    const unsigned long kinds = static_cast<unsigned long>(nKinds);
    if (allowed != 0 && kinds != 0 && (kinds & allowed) == 0) {
      ok = 0;
      CString names;
      for (const KindName& k : kKindNames) {
        if (!(kinds & k.kind)) continue;
        if (!names.IsEmpty()) names += CRoLocaleHelper::IsJapan() ? "･" : "/";
        names += roManagerString(k.id);
      }
      CString text;
      if (names.IsEmpty())
        text = roManagerString(18144);
      else
        text.Format(roManagerString(18143), static_cast<LPCSTR>(names));
      report(text);
    }
    if (layer->IsRulePen() && nPen >= 0 && nPen != layer->GetRulePen()) {
      ok = 0;
      report(roManagerString(18145));
    }
    if (layer->IsRuleColorNo() && nColor >= 0 && nColor != layer->GetRuleColorNo()) {
      ok = 0;
      report(roManagerString(18146));
    }
    if (layer->IsRuleLineStyle() && nLineStyle >= 0 && nLineStyle != layer->GetRuleLineStyleNo()) {
      ok = 0;
      CRoLineStyleCtrl* styles = fig->GetLineStyleCtrl();
      const CRoLineStyle* style = styles != nullptr ? styles->GetStyle(nLineStyle) : nullptr;
      CString text;
      if (style != nullptr)
        text.Format(roManagerString(18147), static_cast<LPCSTR>(style->GetName()));
      else
        text = roManagerString(18148);
      report(text);
    }
  }
  if (bModify)
    if (unsigned long changed = TemplateModifyStyle(fig, GetAttrStyle()))
      roGetCommandManager()->OnCadEvent(eventChangedAttr, static_cast<long>(changed), 1);
  return ok;
}

unsigned long CCadCommand::TemplateModifyStyle(CRoFig* pFig, unsigned long dwGroups) {
  const CRoLayer* layer = ActiveLayer(pFig);
  CRoFigInt* fi = pFig != nullptr ? pFig->GetFigInt() : nullptr;
  if (layer == nullptr || fi == nullptr) return 0;
  const unsigned long asked = dwGroups != 0 ? dwGroups : GroupsOfKinds(layer->GetRuleElemType());
  PntAttr point{};
  LinAttr line{};
  DimInfo dim{};
  fi->GetAttr(&point);
  fi->GetAttr(&line);
  fi->GetDimInfo(&dim);
  // Working copies: the attribute records are packed.
  int pointPen = point.pen, pointColor = point.color;
  int linePen = line.pen, lineColor = line.color, lineStyle = line.style;
  int dimPen = dim.LineAttr.pen, dimColor = dim.LineAttr.color, dimStyle = dim.LineAttr.style;
  unsigned long changed = 0;
  if (layer->IsRulePen()) {
    const int pen = layer->GetRulePen();
    changed |= Adjust(pointPen, pen, asked, 0x1);
    changed |= Adjust(linePen, pen, asked, 0x10);
    changed |= Adjust(dimPen, pen, asked, 0x10000);
  }
  if (layer->IsRuleColorNo()) {
    const int color = layer->GetRuleColorNo();
    changed |= Adjust(pointColor, color, asked, 0x2);
    changed |= Adjust(lineColor, color, asked, 0x20);
    changed |= Adjust(dimColor, color, asked, 0x20000);
  }
  if (layer->IsRuleLineStyle()) {
    const int style = layer->GetRuleLineStyleNo();
    changed |= Adjust(lineStyle, style, asked, 0x40);
    changed |= Adjust(dimStyle, style, asked, 0x40000);
  }
  point.pen = static_cast<uint8_t>(pointPen);
  point.color = static_cast<uint16_t>(pointColor);
  line.pen = static_cast<uint8_t>(linePen);
  line.color = static_cast<uint16_t>(lineColor);
  line.style = static_cast<uint8_t>(lineStyle);
  dim.LineAttr.pen = static_cast<uint8_t>(dimPen);
  dim.LineAttr.color = static_cast<uint16_t>(dimColor);
  dim.LineAttr.style = static_cast<uint8_t>(dimStyle);
  if (changed & kPointGroup) fi->SetAttr(&point);
  if (changed & kLineGroup) {
    const CRoUserProperty* user = roGetUserProperty();
    if (user != nullptr && user->IsLineStyleList()) {
      const CRoUserLineStyleLists& lists = user->GetUserLineStyleLists();
      if (const CRoUserLineStyleList* list = lists.GetCurrent()) {
        DWORD rules = 0;
        if (layer->IsRulePen()) rules |= 0x2;
        if (layer->IsRuleColorNo()) rules |= 0x4;
        if (layer->IsRuleLineStyle()) rules |= 0x8;
        const int entry = list->Find(line, pFig, rules, 0);
        if (entry >= 0) fi->SetLineStyleListIndex(lists.m_current, entry);
      }
    }
    fi->SetAttr(&line);
  }
  if (changed & kDimGroup) fi->SetDimInfo(&dim);
  return changed;
}

int CCadCommand::GetClipDir(const DRect* pRect, const DPoint* pPoint, const CRoDtbRecord& elem,
                            CRoDtbRecord* pClipped) {
  if (pRect == nullptr || pPoint == nullptr || pClipped == nullptr) return 0;
  *pClipped = elem;
  CRoArrangeParam placement;
  const int placed =
      CRoDtbRecord::GetArrangeParamFather(const_cast<CRoDtbRecord*>(&elem), &placement) && placement.IsValid();
  if (placed) Place(placement, pClipped, 0);
  const CDtRect rect(*pRect);
  int dir = 0;
  switch (pClipped->GetEtype()) {
    case DTB_ETYPE_LINE: dir = ClipLine(rect, *pPoint, pClipped); break;
    case DTB_ETYPE_ARC: dir = ClipArc(rect, *pPoint, pClipped); break;
    case DTB_ETYPE_ELLIPSE: dir = ClipEllipse(rect, *pPoint, pClipped); break;
    case DTB_ETYPE_POLYLINE: dir = ClipPolyLine(rect, *pPoint, pClipped); break;
    default: break;
  }
  if (placed) Place(placement, pClipped, 1);
  return dir;
}
