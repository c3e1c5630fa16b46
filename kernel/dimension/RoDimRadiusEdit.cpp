// Radius dimension: rebuilding with new settings, moving the text, the state rebuilt after reading, and
// following the arc a parametric operation changed.
#include <cmath>
#include <cstring>
#include <memory>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "entities/RoParamOpRec.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

namespace RoDimRadiusEdit_detail {

// 1 when p lies left of the directed line from a in direction angle.
bool RadLeftOf(const DPoint& a, double angle, const DPoint& p) {
  const double cross = cosd(angle) * (p.y - a.y) - sind(angle) * (p.x - a.x);
  return cross > dimgeom::Tol();
}

bool RadOnSeg(const DPoint& a, const DPoint& b, const DPoint& p) {
  const double t = dimgeom::Tol();
  const double len = dimgeom::Dist(a, b);
  if (len < t) return dimgeom::Dist(a, p) < t;
  const double cross = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
  const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
  return std::fabs(cross) < t && along > -t && along < len + t;
}

// The crossing of the line through s, e with the line through q in direction angle; 0 when parallel.
int RadCross(const DPoint& s, const DPoint& e, const DPoint& q, double angle, DPoint* pOut) {
  CDtLine k;
  k.start = s;
  k.end = e;
  const DtLine m{q, dimgeom::Along(q, angle, 100.0)};
  int flag = 0;
  return k.GetCrossPoint(&m, pOut, &flag);
}

double RadTipScale(CRoDimEntity* p, int bEnd) {
  auto* t = dynamic_cast<CRoDimTipArrow*>(p);
  if (t == nullptr) return 1.0;
  return bEnd ? t->GetScaleTipe() : t->GetScaleTips();
}

}  // namespace RoDimRadiusEdit_detail

using namespace RoDimRadiusEdit_detail;

CRoDimEntity* CRoDimRadius::LiveCarrier() {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_TEXTCARRIER) && p->IsValid(1 | 2)) return p;
  }
  return nullptr;
}

double CRoDimRadius::Perpendicular(double a) {
  const DPoint s = m_scale;
  const double drawn = atan2d(100.0 * sind(a) * s.y, 100.0 * cosd(a) * s.x);
  return CDtLine::ScaleAngle(drawn + 90.0, s, 1);
}

// Rebuild with new settings --------------------------------------------------------

int CRoDimRadius::ModifyBuild(CRoDimRadius& tmp, const DimInfo& info, CRoDimParamText* pParam) {
  tmp.SetDimInfo(&info);
  tmp.m_bRadLine = m_bRadLine;
  tmp.m_bLineArrow = m_bLineArrow;
  DtArc arc{};
  ArcTarget(&arc);
  tmp.SetTarget(&arc);
  DPoint p1{0, 0}, p2{0, 0}, p3{0, 0}, s{0, 0};
  CRoDimEntity* d = FindDimensionLine();
  if (d != nullptr) d->GetLine(&s, &p1);
  CRoDimEntity* lead = FindLeader();
  DPoint ls{0, 0}, le{0, 0};
  if (lead != nullptr && lead->GetLine(&ls, &le)) p1 = le;
  CRoDimEntity* lead2 = FindLeader2();
  DPoint s2;
  if (lead2 != nullptr) lead2->GetLine(&s2, &p2);
  CRoDimEntity* lead3 = FindLeader3();
  if (lead3 != nullptr) {
    CDtPolyLine pl;
    if (lead3->GetPolyLine(&pl)) {
      pl.GetPoint(1, &p1);
      pl.GetPoint(2, &p2);
      pl.GetPoint(3, &p3);
    }
    return tmp.MakeDimension(p1, p2, p3, &m_scale, pParam);
  }
  if (lead2 != nullptr) return tmp.MakeDimension(p1, p2, &m_scale, pParam);
  if (m_bRadLine == 1) return tmp.MakeDimension(m_drawPoint, &m_scale, pParam);
  if (lead != nullptr && LeaderAtCentre(arc.center, ls, le)) {
    const DPoint mid{(arc.center.x + ls.x) / 2, (arc.center.y + ls.y) / 2};
    if (!tmp.MakeDimension(mid, &m_scale, pParam)) return 0;
    tmp.ModifyDimension(m_drawPoint);
    return 1;
  }
  return tmp.MakeDimension(p1, &m_scale, pParam);
}

int CRoDimRadius::LeaderAtCentre(const DPoint& c, const DPoint& ls, const DPoint& le) {
  const double a1 = dimgeom::Dir(ls, le), a2 = dimgeom::Dir(c, ls);
  return ZERO(sind(a1) + sind(a2)) && ZERO(cosd(a1) + cosd(a2)) ? 1 : 0;
}

void CRoDimRadius::TakeRebuilt(CRoDimRadius& tmp, int bKeepArrows) {
  tmp.SetExAttrDataToRec();
  if (bKeepArrows) {
    const std::pair<CRoDimEntity*, CRoDimEntity*> pairs[] = {
        {FindDimEntity(DIMATTR_DIMLINE), tmp.FindDimEntity(1)},
        {FindLeader(), tmp.FindLeader()},
        {IsDiameter() ? FindDimEntity(DIMATTR_EXTDIMLINE) : nullptr, tmp.FindDimEntity(DIMATTR_EXTDIMLINE)}};
    for (const auto& [o, n] : pairs) {
      if (o == nullptr || n == nullptr) continue;
      n->SetTip(o->GetTips(), o->GetTipe());
      auto* ot = dynamic_cast<CRoDimTipArrow*>(o);
      auto* nt = dynamic_cast<CRoDimTipArrow*>(n);
      if (ot == nullptr || nt == nullptr) continue;
      DimTipArrowAttr a;
      ot->GetTipArrowAttr(&a);
      if (a.ScaleS == 0.0) a.ScaleS = 1.0;
      if (a.ScaleE == 0.0) a.ScaleE = 1.0;
      a.DimAttr = static_cast<uint32_t>(nt->GetDimAttr());
      nt->SetTipArrowAttr(a);
    }
  }
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) continue;
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
  }
  DimInfo di;
  if (tmp.GetDimInfo(&di)) SetDimInfo(&di);
  m_bRadLine = tmp.m_bRadLine;
  tmp.SetExAttrDataToRec();
  pos = tmp.m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = tmp.m_list.GetNext(pos);
    CRoDimEntity* c = p != nullptr ? p->Clone() : nullptr;
    if (c == nullptr) continue;
    c->SetParent(this);
    if (AddEntTail(c, c->GetElemNo() == 0 ? 1 : 0) == nullptr) delete c;
  }
}

int CRoDimRadius::ModifyDimension(const DimInfo& info, int bKeepArrows) {
  if (GetEntCount() == 0) return 0;
  CRoDimParamText param;
  param.SetDimScale(1.0);
  if (auto* t = dynamic_cast<CRoDimText*>(FindDimText())) param.SetParam(t);
  CRoDimRadius tmp(m_pFig);
  if (!ModifyBuild(tmp, info, &param)) return 0;
  // The rebuilt dimension keeps its own draw point: no builder sets the temporary's.
  const DPoint keep = m_drawPoint;
  TakeRebuilt(tmp, bKeepArrows);
  m_drawPoint = keep;
  return 1;
}

// Moving the text ------------------------------------------------------------------

int CRoDimRadius::ModifyDimension(const DPoint& q) {
  CRoDimEntity* text = FindDimText();
  if (text == nullptr) return 0;
  const double w = TextWidth(text);
  CRoDimEntity* d = FindDimensionLine();
  CRoDimEntity* k = LiveCarrier();
  DPoint s, e;
  if (d == nullptr || k == nullptr || !k->GetLine(&s, &e)) return 0;
  const DPoint l0s = s, l0e = e;
  const double a = dimgeom::Dir(s, e);
  const DPoint u{cosd(a), sind(a)};
  const double psi = Perpendicular(a);
  DPoint f{0, 0};
  if (!RadCross(s, e, q, psi, &f)) f = DPoint{0, 0};
  DPoint b = f;
  if (k != d) {
    const DPoint w0 = dimgeom::Add(s, u, -w), w1 = dimgeom::Add(s, u, w);
    DPoint f2;
    if (!RadCross(w0, w1, f, psi, &f2)) return 0;
    if (RadOnSeg(w0, w1, f2))
      b = dimgeom::Dist(f2, w0) < dimgeom::Dist(f2, w1) ? w0 : w1;
    else
      b = f2;
  }
  DPoint ds, de;
  d->GetLine(&ds, &de);
  if (d->IsVisible() && k == d) {
    if (!RadOnSeg(ds, de, b)) {
      const int kind = d->GetTipe();
      const double scale = RadTipScale(d, 1);
      MakeLeadLine(b);
      if (CRoDimEntity* lead = FindLeader()) {
        const DPoint p = l0e;
        DPoint end = b;
        if (dimgeom::Dist(p, dimgeom::Add(p, u, w)) > dimgeom::Dist(p, b)) end = dimgeom::Add(p, u, w);
        b = end;
        lead->SetLine(p, end, 0);
        lead->SetTips(kind);
        if (auto* lt = dynamic_cast<CRoDimTipArrow*>(lead)) lt->SetScaleTips(scale, 0);
        lead->SetDimAttr(lead->GetDimAttr() | DIMATTR_TEXTCARRIER);
        lead->SetModifiedFlag(1, 0);
      }
      POSITION at = FindEnt(text);
      if (at != nullptr) {
        m_list.RemoveAt(at);
        m_list.AddTail(text);
      }
      d->SetDimAttr(d->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
      d->SetTip(0, 0);
      d->SetModifiedFlag(1, 0);
      text->SetTextHBase(0);
      if (RadLeftOf(l0e, psi, b)) d->SetInvisible(1);
    }
  } else if (d->IsVisible() && (k->GetDimAttr() & DIMATTR_LEADER)) {
    if (RadOnSeg(ds, de, f)) {
      b = f;
      k->SetDeleteNext(1);
      k->SetModifiedFlag(1, 0);
      if (m_bLineArrow == 0) {
        d->SetTip(0, k->GetTips());
        if (auto* dt = dynamic_cast<CRoDimTipArrow*>(d)) dt->SetScaleTipe(RadTipScale(k, 0), 0);
      }
      d->SetDimAttr(d->GetDimAttr() | DIMATTR_TEXTCARRIER);
      d->SetModifiedFlag(1, 0);
      text->SetTextHBase(1);
    } else if (RadLeftOf(s, psi, b)) {
      d->SetInvisible(1);
      d->SetModifiedFlag(1, 0);
    }
  }
  PlaceMovedText(k, text, b, l0s, l0e);
  return 1;
}

// After reading --------------------------------------------------------------------

int CRoDimRadius::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  CRoDimEntity* d = FindDimensionLine();
  if (d == nullptr) {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  }
  m_bRadLine = d->IsVisible() ? 1 : 0;
  DPoint c{0, 0}, p{0, 0};
  DtArc circle{};
  if (!d->GetLine(&c, &p))
    circle = DtArc{{0, 0}, 0.0, 0.0, 360.0, DTARC_FULL};
  else if (IsDiameter())
    circle = DtArc{{(c.x + p.x) / 2, (c.y + p.y) / 2}, dimgeom::Dist(c, p) / 2, 0.0, 360.0, DTARC_FULL};
  else
    circle = DtArc{c, dimgeom::Dist(c, p), 0.0, 360.0, DTARC_FULL};
  SetTarget(&circle);
  CRoDimEntity* lead = FindLeader();
  if (!IsDiameter())
    m_bLineArrow = (m_bRadLine == 1 && d->GetTipe() != 0 && lead != nullptr && lead->GetTips() == 0) ? 1 : 0;
  CRoDimEntity* text = FindDimText();
  if (text == nullptr && IsDiameter()) {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
    return 0;
  }
  if (!DrawPointFromText()) {
    m_dwDimAttr |= DIMATTR_INVALID;
    m_bModified = 1;
  }
  return 0;
}

int CRoDimRadius::DrawPointFromText() {
  CRoDimEntity* d = FindDimensionLine();
  CRoDimEntity* text = FindDimText();
  if (text != nullptr && text->GetEtype() == DTB_ETYPE_CHAR) text->GetText(&m_drawPoint, nullptr, nullptr, nullptr);
  CRoDimEntity* k = LiveCarrier();
  if (k == nullptr) return 0;
  DPoint s, e;
  if (!k->GetLine(&s, &e)) return 1;
  const double psi = Perpendicular(dimgeom::Dir(s, e));
  CDtLine ks;
  ks.start = s;
  ks.end = e;
  const DtLine probe{m_drawPoint, dimgeom::Along(m_drawPoint, psi, 100.0)};
  DPoint x;
  int both = 0;
  if (ks.GetCrossPoint(&probe, &x, &both) && both) {
    m_drawPoint = x;
  } else if (k == d && text != nullptr && text->GetTextHBase() == 1) {
    m_drawPoint = IsDiameter() ? DPoint{e.x - 0.25 * (e.x - s.x), e.y - 0.25 * (e.y - s.y)}
                               : DPoint{(s.x + e.x) / 2, (s.y + e.y) / 2};
  } else {
    m_drawPoint = e;
  }
  return 1;
}

int CRoDimRadius::Built(int result) {
  if (result == 1) DrawPointFromText();
  return result;
}

// Following a changed arc ----------------------------------------------------------

int roDimRadiusFollowArc(CRoFig* pFig, CRoDtbCtrl* pCtrl, int nDtb, DWORD dwNode, const DtArc& oldArc,
                         const DtArc& newArc) {
  CRoDimRadius dim(pFig);
  if (pCtrl == nullptr || dim.Read(pCtrl, nDtb, dwNode) < 0) return 0;
  CRoDimEntity* lead = dim.FindLeader();
  if (lead == nullptr) return 0;
  DPoint ls{0, 0}, le{0, 0};
  lead->GetLine(&ls, &le);
  const double a = dimgeom::Dir(oldArc.center, ls);
  const DPoint to = dimgeom::Along(newArc.center, a, newArc.radius);
  const DPoint from = dimgeom::Along(oldArc.center, a, oldArc.radius);
  dim.Move(to.x - from.x, to.y - from.y);
  if (auto* text = dynamic_cast<CRoDimText*>(dim.FindDimEntity(DIMATTR_TEXT))) {
    CString prefix = text->GetPrefix();
    if (prefix.IsEmpty()) prefix = "R";
    const CString suffix = text->GetSuffix();
    text->ModifyDimString(newArc.radius, 0.0, prefix.GetString(), suffix.GetString());
  }
  dim.SetTarget(&newArc);
  lead = dim.FindLeader();
  if (lead == nullptr || !lead->GetLine(&ls, &le)) return 0;
  if (CRoDimEntity* d = dim.FindDimEntity(DIMATTR_DIMLINE)) d->SetLine(newArc.center, ls, 0);
  DPoint end = le;
  if (CRoDimEntity* lead2 = dim.FindLeader2()) {
    DPoint s2;
    lead2->GetLine(&s2, &end);
  }
  dim.ModifyDimension(end);
  return dim.Update(pCtrl) ? 1 : 0;
}

namespace RoDimRadiusEdit_detail {
// Radius dimensions among the targets of corner arcs and arc changes follow the arc.
const int kFollowInstalled = (CRoParamOpRec::SetRadiusDimProc(&roDimRadiusFollowArc), 0);
}  // namespace RoDimRadiusEdit_detail

// The carrier keeps the dimension line from l0s to l0e unless it is going away; the text stands at b, turned to
// read along the carrier unless it is centred.
void CRoDimRadius::PlaceMovedText(CRoDimEntity* k, CRoDimEntity* text, const DPoint& b, const DPoint& l0s,
                                  const DPoint& l0e) {
  if (!k->IsDeleteNext()) k->SetLine(l0s, l0e, 0);
  text->SetTextBasePoint(b);
  text->SetModifiedFlag(1, 0);
  m_drawPoint = b;
  if (text->GetTextHBase() != 1) {
    CRoDimEntity* k2 = LiveCarrier();
    DPoint cs = l0s, ce = l0e;
    if (k2 != nullptr) k2->GetLine(&cs, &ce);
    int flipped = 0;
    GetTextAngle(TextAngleMode(), dimgeom::Dir(cs, ce), &flipped);
    text->SetTextHBase(flipped ? 0 : 2);
  }
}
