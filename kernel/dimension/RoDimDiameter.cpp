// Diameter dimension: the radius dimension's twin with a line across the circle, arrows outside with an
// extension dimension line, and the diameter mark.
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "geometry/DtLine.h"

IMPLEMENT_DYNCREATE(CRoDimDiameter, CRoDimRadius)

namespace RoDimDiameter_detail {

const DimKindLayout kDiameter{86, 30, 0, 1, 20, 62, 84};
const char kMark[] = "\x1b\x40";

bool DiaOnSeg(const DPoint& a, const DPoint& b, const DPoint& p) {
  const double t = dimgeom::Tol();
  const double len = dimgeom::Dist(a, b);
  if (len < t) return dimgeom::Dist(a, p) < t;
  const double cross = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
  const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
  return std::fabs(cross) < t && along > -t && along < len + t;
}

double DiaTipScale(CRoDimEntity* p, int bEnd) {
  auto* t = dynamic_cast<CRoDimTipArrow*>(p);
  if (t == nullptr) return 1.0;
  return bEnd ? t->GetScaleTipe() : t->GetScaleTips();
}

// The side of p against the line through m in direction angle: -1, 0 or 1.
int DiaSide(const DPoint& m, double angle, const DPoint& p) {
  const double cross = cosd(angle) * (p.y - m.y) - sind(angle) * (p.x - m.x);
  if (std::fabs(cross) < dimgeom::Tol()) return 0;
  return cross > 0 ? 1 : -1;
}

}  // namespace RoDimDiameter_detail

CRoDimDiameter::CRoDimDiameter() {
  m_bOutside = 1;
  m_bMark = 1;
  NameNode("Diameter");
}

CRoDimDiameter::CRoDimDiameter(CRoFig* pFig) : CRoDimRadius(pFig) {
  m_bOutside = 1;
  m_bMark = 1;
  NameNode("Diameter");
}

CRoDimDiameter::CRoDimDiameter(const CRoDimDiameter& other) : CRoDimRadius(other.GetFig()) {
  NameNode("Diameter");
  *this = other;
}

CRoDimDiameter& CRoDimDiameter::operator=(const CRoDimDiameter& other) {
  if (this == &other) return *this;
  CRoDimRadius::operator=(other);
  m_bOutside = other.m_bOutside;
  m_bMark = other.m_bMark;
  return *this;
}

CRoDimEntity* CRoDimDiameter::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimDiameter(*this);
}

void CRoDimDiameter::Init(CRoFig* pFig) {
  CRoDimRadius::Init(pFig);
  m_bOutside = 1;
  m_bMark = 1;
}

int CRoDimDiameter::GetDiameterAttr(DimDiameterAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  dimkind::FillHead(*this, RoDimDiameter_detail::kDiameter, reinterpret_cast<uint8_t*>(pAttr));
  return 1;
}

int CRoDimDiameter::SetDiameterAttr(const DimDiameterAttr& a) { return SetRadiusAttr(a); }

int CRoDimDiameter::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimDiameterProc));
  return dimkind::ReadKindBlock<CRoDimDiameterProc, DimDiameterAttr>(
      proc, m_pRec, [this](const DimDiameterAttr& a) { return SetDiameterAttr(a); });
}

int CRoDimDiameter::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimDiameterProc));
  return dimkind::WriteKindBlock<DimDiameterAttr>(proc, m_pRec, ProcName(),
                                                  [this](DimDiameterAttr* a) { GetDiameterAttr(a); });
}

int CRoDimDiameter::AfterReadProc() {
  const int r = CRoDimRadius::AfterReadProc();
  if (r < 0) return r;
  m_bOutside = FindExtDimensionLine(-1) != nullptr ? 1 : 0;
  return r;
}

// Building steps ------------------------------------------------------------------

int CRoDimDiameter::MakeDiaLine(const DPoint& q) {
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  DPoint p;
  bool opposite = false;
  double a = 0;
  if (!ArcPoint(q, &p, &opposite, &a)) return 0;
  const DPoint u{cosd(a), sind(a)};
  bool isNew = false;
  CRoDimEntity* d = ReusePart(DIMATTR_DIMLINE, 1, &isNew);
  if (!opposite)
    d->SetLine(dimgeom::Add(arc.center, u, -arc.radius), p, DIMATTR_DIMLINE);
  else
    d->SetLine(p, dimgeom::Add(arc.center, u, arc.radius), DIMATTR_DIMLINE);
  d->SetTip(di.LineAttr.startTip, di.LineAttr.endTip);
  d->SetInvisible(m_bRadLine == 0 || opposite);
  d->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  d->SetModifiedFlag(1, 0);
  if (isNew && AddEntTail(d, 1) == nullptr) {
    delete d;
    return 0;
  }
  return 1;
}

int CRoDimDiameter::MakeExtDimLine() {
  DimInfo* pInfo = GetDimInfo();
  DtArc arc;
  if (pInfo == nullptr || m_bOutside != 1 || std::fabs(pInfo->DLExtension) < 1e-6 || !ArcTarget(&arc)) return 0;
  CRoDimEntity* d = FindDimEntity(DIMATTR_DIMLINE);
  DPoint a, b;
  if (d == nullptr || !d->GetLine(&a, &b)) return 0;
  const double sx = m_scale.x, sy = m_scale.y;
  const double beta = dimgeom::Dir(b, a);
  const double drawn = atan2d(sind(beta) * sy, cosd(beta) * sx);
  const double e = pInfo->DLExtension;
  bool isNew = false;
  CRoDimEntity* x = ReusePart(DIMATTR_EXTDIMLINE, 1, &isNew);
  x->SetLine(a, DPoint{a.x + cosd(drawn) * e / sx, a.y + sind(drawn) * e / sy}, DIMATTR_EXTDIMLINE);
  x->SetTip(pInfo->LineAttr.startTip, 0);
  x->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  x->SetModifiedFlag(1, 0);
  if (isNew && AddEntTail(x, 1) == nullptr) {
    delete x;
    return 0;
  }
  return 1;
}

// Builders ------------------------------------------------------------------------

int CRoDimDiameter::MakeDimension(const DPoint& pick, const DPoint* pScale, CRoDimParamText* pParam) {
  using namespace RoDimDiameter_detail;
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  if (!MakeDiaLine(pick)) return 0;
  CRoDimEntity* d = FindDimensionLine();
  DPoint s, p;
  if (d == nullptr || !d->GetLine(&s, &p)) return 0;
  const char* prefix = m_bMark ? kMark : "";
  const double value = 2.0 * arc.radius;
  if (DiaOnSeg(s, p, pick) && d->IsVisible()) {
    d->SetDimAttr(d->GetDimAttr() | DIMATTR_TEXTCARRIER);
    d->SetModifiedFlag(1, 0);
    const double th = GetTextAngle(TextAngleMode(), dimgeom::Dir(s, p), nullptr);
    return Built(PlaceText(pick, 1, th, value, prefix, pParam) != nullptr ? 1 : 0);
  }
  if (!MakeLeadLine(pick)) return 0;
  CRoDimEntity* lead = FindLeader();
  if (lead == nullptr) return 0;
  if (d->IsVisible()) MakeExtDimLine();
  if (d->IsVisible() && m_bOutside == 0)
    lead->SetTips(0);
  else
    d->SetTip(0, 0);
  lead->SetDimAttr(lead->GetDimAttr() | DIMATTR_TEXTCARRIER);
  lead->SetModifiedFlag(1, 0);
  DPoint ls, le;
  lead->GetLine(&ls, &le);
  if (ZERO(dimgeom::Dist(ls, le))) {
    const double a = dimgeom::Dir(arc.center, pick);
    const double th = GetTextAngle(TextAngleMode(), a, nullptr);
    const double diff = th - a;
    const unsigned char hb = (ZERO(diff) || ZERO(360.0 - std::fabs(diff))) ? 2 : 0;
    CRoDimText* t = PlaceText(le, hb, th, value, prefix, pParam);
    if (t == nullptr) return 0;
    Lengthen(lead, t);
    return Built(1);
  }
  return Built(TextOnCarrier(lead, value, prefix, pParam, 1));
}

int CRoDimDiameter::MakeDimension(const DPoint& bend, const DPoint& shelf, const DPoint* pScale,
                                  CRoDimParamText* pParam) {
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  if (roCalOnArc(&arc, &bend)) return 0;
  if (!MakeDiaLine(bend)) return 0;
  CRoDimEntity* d = FindDimensionLine();
  if (d != nullptr && (!d->IsVisible() || m_bOutside == 1)) d->SetTip(0, 0);
  if (!MakeLeadLine(bend)) return 0;
  if (m_bRadLine == 1 && !(dimgeom::Dist(arc.center, bend) < arc.radius - dimgeom::Tol())) return 0;
  CRoDimEntity* lead = FindLeader();
  if (d != nullptr && d->IsVisible()) MakeExtDimLine();
  if (d != nullptr && d->IsVisible() && m_bOutside == 0 && lead != nullptr) lead->SetTips(0);
  if (dimgeom::Dist(bend, shelf) < 1e-6) {
    m_drawPoint = bend;  // no text: a rebuild picks at the bend
    return 1;
  }
  if (!MakeLeadLine2(shelf)) return 0;
  CRoDimEntity* sh = FindLeader2();
  if (sh == nullptr) return 0;
  sh->SetDimAttr(sh->GetDimAttr() | DIMATTR_TEXTCARRIER);
  sh->SetModifiedFlag(1, 0);
  return Built(TextOnCarrier(sh, 2.0 * arc.radius, m_bMark ? RoDimDiameter_detail::kMark : "", pParam, 1));
}

// Edits ----------------------------------------------------------------------------

int CRoDimDiameter::ModifyDimension(const DimInfo& info, int bKeepArrows) {
  if (GetEntCount() == 0) return 0;
  CRoDimParamText param;
  param.SetDimScale(1.0);
  if (auto* t = dynamic_cast<CRoDimText*>(FindDimText())) param.SetParam(t);
  CRoDimDiameter tmp(m_pFig);
  tmp.SetDimInfo(&info);
  tmp.m_bRadLine = m_bRadLine;
  tmp.m_bOutside = (FindLeader() != nullptr && FindExtDimensionLine(-1) != nullptr) ? 1 : 0;
  DtArc arc{};
  ArcTarget(&arc);
  tmp.SetTarget(&arc);
  DPoint p1{0, 0}, p2{0, 0}, s{0, 0};
  if (CRoDimEntity* d = FindDimensionLine()) d->GetLine(&s, &p1);
  CRoDimEntity* lead = FindLeader();
  DPoint ls{0, 0}, le{0, 0};
  if (lead != nullptr && lead->GetLine(&ls, &le)) p1 = le;
  CRoDimEntity* lead2 = FindLeader2();
  int ok = 0;
  if (lead2 != nullptr) {
    DPoint s2;
    lead2->GetLine(&s2, &p2);
    ok = tmp.MakeDimension(p1, p2, &m_scale, &param);
  } else if (m_bRadLine == 1) {
    ok = tmp.MakeDimension(m_drawPoint, &m_scale, &param);
  } else if (lead != nullptr && LeaderAtCentre(arc.center, ls, le)) {
    // A leader through the centre: built from the near side, then the text
    // goes back to where it stood.
    const DPoint mid{(arc.center.x + ls.x) / 2, (arc.center.y + ls.y) / 2};
    ok = tmp.MakeDimension(mid, &m_scale, &param);
    if (ok) tmp.ModifyDimension(m_drawPoint);
  } else {
    ok = tmp.MakeDimension(p1, &m_scale, &param);
  }
  if (!ok) return 0;
  const DPoint keep = m_drawPoint;
  TakeRebuilt(tmp, bKeepArrows);
  m_drawPoint = keep;
  return 1;
}

int CRoDimDiameter::ModifyDimension(const DPoint& q) {
  using namespace RoDimDiameter_detail;
  CRoDimEntity* text = FindDimText();
  if (text == nullptr) return 0;
  const double w = TextWidth(text);
  CRoDimEntity* d = FindDimensionLine();
  CRoDimEntity* k = LiveCarrier();
  DPoint s, e;
  if (d == nullptr || k == nullptr || !k->GetLine(&s, &e)) return 0;
  DPoint l0s = s, l0e = e;
  const double a = dimgeom::Dir(s, e);
  DPoint u{cosd(a), sind(a)};
  const double psi = Perpendicular(a);
  CDtLine kl;
  kl.start = s;
  kl.end = e;
  const DtLine probe{q, dimgeom::Along(q, psi, 100.0)};
  DPoint f{0, 0};
  int flag = 0;
  if (!kl.GetCrossPoint(&probe, &f, &flag)) f = DPoint{0, 0};
  DPoint b = f;
  if (k != d) {
    const DPoint w0 = dimgeom::Add(s, u, -w), w1 = dimgeom::Add(s, u, w);
    CDtLine wl;
    wl.start = w0;
    wl.end = w1;
    const DtLine probe2{f, dimgeom::Along(f, psi, 100.0)};
    DPoint f2;
    if (!wl.GetCrossPoint(&probe2, &f2, &flag)) return 0;
    b = DiaOnSeg(w0, w1, f2) ? (dimgeom::Dist(f2, w0) < dimgeom::Dist(f2, w1) ? w0 : w1) : f2;
  }
  DPoint ds, de;
  d->GetLine(&ds, &de);
  if (d->IsVisible() && k == d && !DiaOnSeg(ds, de, b)) {
    int kS = d->GetTips(), kE = d->GetTipe();
    double sS = DiaTipScale(d, 0), sE = DiaTipScale(d, 1);
    if (dimgeom::Dist(f, l0e) > dimgeom::Dist(f, l0s)) {
      std::swap(l0s, l0e);
      u = DPoint{-u.x, -u.y};
      std::swap(kS, kE);
      std::swap(sS, sE);
    }
    const DPoint n = l0e;
    d->SetLine(l0s, l0e, 0);
    MakeLeadLine(b);
    if (CRoDimEntity* lead = FindLeader()) {
      if (dimgeom::Dist(n, dimgeom::Add(n, u, w)) > dimgeom::Dist(n, b)) b = dimgeom::Add(n, u, w);
      lead->SetLine(n, b, 0);
      lead->SetTips(m_bOutside == 1 ? kE : 0);
      if (auto* lt = dynamic_cast<CRoDimTipArrow*>(lead)) lt->SetScaleTips(sE, 0);
      lead->SetDimAttr(lead->GetDimAttr() | DIMATTR_TEXTCARRIER);
      lead->SetModifiedFlag(1, 0);
    }
    MakeExtDimLine();
    if (CRoDimEntity* x = FindExtDimensionLine(-1)) {
      x->SetTips(kS);
      if (auto* xt = dynamic_cast<CRoDimTipArrow*>(x)) xt->SetScaleTips(sS, 0);
    }
    POSITION at = FindEnt(text);
    if (at != nullptr) {
      m_list.RemoveAt(at);
      m_list.AddTail(text);
    }
    d->SetDimAttr(d->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
    if (m_bOutside == 1) d->SetTip(0, 0);
    d->SetModifiedFlag(1, 0);
    text->SetTextHBase(0);
    k = LiveCarrier();
    if (k != nullptr) k->GetLine(&l0s, &l0e);
  } else if (d->IsVisible() && (k->GetDimAttr() & DIMATTR_LEADER)) {
    CRoDimEntity* x = FindExtDimensionLine(-1);
    if (DiaOnSeg(ds, de, f)) {
      b = f;
      k->SetDeleteNext(1);
      k->SetModifiedFlag(1, 0);
      if (x != nullptr) {
        x->SetDeleteNext(1);
        x->SetModifiedFlag(1, 0);
      }
      if (d->GetTips() == 0 && d->GetTipe() == 0) {
        CRoDimEntity* src = x != nullptr ? x : k;
        d->SetTip(src->GetTips(), k->GetTips());
        if (auto* dt = dynamic_cast<CRoDimTipArrow*>(d)) dt->SetScaleTip(DiaTipScale(src, 0), DiaTipScale(k, 0), 0);
      }
      d->SetDimAttr(d->GetDimAttr() | DIMATTR_TEXTCARRIER);
      d->SetModifiedFlag(1, 0);
      text->SetTextHBase(1);
    } else {
      const DPoint m{(ds.x + de.x) / 2, (ds.y + de.y) / 2};
      const double across = dimgeom::Dir(ds, de) + 90.0;
      if (DiaSide(m, across, b) != DiaSide(m, across, s)) {
        d->SetLine(de, ds, 0);
        d->SetModifiedFlag(1, 0);
        if (x != nullptr) x->Rotate(m, 180.0);
        k->Rotate(m, 180.0);
        DPoint rs, re;
        k->GetLine(&rs, &re);
        DPoint end = f;
        if (dimgeom::Dist(rs, f) < w) end = dimgeom::Add(rs, u, -w);
        b = end;
        k->SetLine(rs, end, 0);
        l0s = rs;
        l0e = end;
      }
    }
  }
  PlaceMovedText(k, text, b, l0s, l0e);
  return 1;
}
