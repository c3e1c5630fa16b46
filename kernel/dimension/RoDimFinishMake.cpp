// Building surface finish marks: the V symbol with its bar, inscribed circle, corner circle, row of
// triangles, long leg, extension line and texts; the wave mark; the leader form; rebuilding with new
// settings.
#include <cmath>
#include <cstring>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimFinish.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

namespace RoDimFinishMake_detail {

constexpr DWORD kMarkCond = 0x23500000;
constexpr unsigned long kMarkLeader = DIMATTR_MARK | DIMATTR_LEADER;

DPoint Mid(const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
DPoint Plus(const DPoint& a, const DPoint& v, double k) { return DPoint{a.x + k * v.x, a.y + k * v.y}; }

// The unit direction of an angle as drawn at the scale factors, in drawing coordinates.
struct ScaledDir {
  double sx, sy;
  DPoint operator()(double t) const { return DPoint{cosd(t) / sx, sind(t) / sy}; }
};

// The inscribed circle through the middles of the triangle's sides; 0 when it cannot be built.
int InscribedCircle(const DPoint& F, const DPoint& P1, const DPoint& P2, DtArc* pOut) {
  const DPoint m = Mid(P1, P2), a = Mid(F, P1), b = Mid(F, P2);
  if (!roCalArc3p(&m, &a, &b, pOut)) return 0;
  pOut->start = 0.0;
  pOut->end = 360.0;
  pOut->flags |= 2;
  return 1;
}

}  // namespace RoDimFinishMake_detail

using namespace RoDimFinishMake_detail;

// Parts --------------------------------------------------------------------------

int CRoDimFinish::AddMarkLine(const DPoint& a, const DPoint& b) {
  auto* p = new CRoDimMarkEnt(m_pFig);
  p->SetParent(this);
  p->SetLine(a, b, DIMATTR_MARK);
  p->SetTip(0, 0);
  p->RefDtbRecord()->ConditionON(kMarkCond);
  p->SetAttrPoints(m_base, m_dirPoint);
  if (AddEntTail(p, 1) == nullptr) {
    delete p;
    return 0;
  }
  return 1;
}

int CRoDimFinish::AddMarkArc(const DtArc& arc) {
  auto* p = new CRoDimMarkEnt(m_pFig);
  p->SetParent(this);
  p->SetArc(&arc, DIMATTR_MARK);
  p->SetTip(0, 0);
  p->RefDtbRecord()->ConditionON(kMarkCond);
  p->SetAttrPoints(m_base, m_dirPoint);
  if (AddEntTail(p, 1) == nullptr) {
    delete p;
    return 0;
  }
  return 1;
}

CRoDimMarkText* CRoDimFinish::AddText(int nId, const CString& text, const DPoint& at, unsigned char hb,
                                      unsigned char vb, double angle) {
  if (text.IsEmpty()) return nullptr;
  auto* t = new CRoDimMarkText(m_pFig);
  t->SetParent(this);
  const CString s = t->MakeDimString(text.GetString(), nullptr, nullptr);
  t->SetText(at, hb, vb, angle, s.GetString(), DIMATTR_TEXT);
  t->ApplyDimInfo();
  t->SetBasePoint(m_base);
  t->SetID(nId);
  if (AddEntTail(t, 1) == nullptr) {
    delete t;
    return nullptr;
  }
  return t;
}

double CRoDimFinish::TextWidth(CRoDimMarkText* pText) {
  DRect r{};
  if (pText == nullptr || !pText->GetTextRect(&r, nullptr, m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr))
    return 0.0;
  return r.maxX - r.minX;
}

void CRoDimFinish::TakeScale(const DPoint* pScale) {
  if (pScale != nullptr) m_scale = *pScale;
  if (m_scale.x <= 0.0) m_scale.x = 1.0;
  if (m_scale.y <= 0.0) m_scale.y = 1.0;
}

// New style ----------------------------------------------------------------------

int CRoDimFinish::MakeTexts(const DimInfo& di, double A, double A2, const DPoint pts[6], double* pW) {
  const DPoint &F = pts[0], &P2 = pts[2], &P3 = pts[3], &M = pts[4], &D = pts[5];
  const double sx = m_scale.x, sy = m_scale.y, FS = di.FinishSize;
  const ScaledDir dir{sx, sy};
  int flip = 0;
  const double T = GetTextAngle((di.Attr & 0x1000) ? 1 : 0, A, &flip);
  const unsigned char lo = flip ? 0 : 2, hi = flip ? 2 : 0;  // "flip ? 0 : 2" and "flip ? 2 : 0"
  double& W = *pW;
  W = std::hypot(FS * cosd(A) / sx, FS * sind(A) / sy);
  const CString S = RoughText();
  if (!S.IsEmpty()) {
    const bool row = m_nOldType == 2;
    CRoDimMarkText* t = AddText(0, S, row ? M : P2, row ? 1 : lo, hi, T);
    if (t == nullptr) return 0;
    // A roughness text narrower than the symbol is centred over it.
    if (!row && TextWidth(t) < W) {
      t->SetTextBasePoint(M);
      t->SetTextHBase(1);
    }
  }
  const double W2 = std::hypot((FS / 2) * cosd(A) / sx, (FS / 2) * sind(A) / sy);
  if (m_nVariant != 2) return 1;
  struct Row {
    int id;
    const CString* text;
    DPoint at;
    unsigned char hb, vb;
  };
  const Row rows[] = {{1, &m_strCutOff, Plus(P3, D, 1), hi, lo},
                      {2, &m_strComment, Plus(P3, D, 1), hi, hi},
                      {3, &m_strText[0], Plus(F, dir(A2), 1.5 * FS), hi, hi},
                      {4, &m_strText[1], Plus(F, D, 1), hi, hi},
                      {5, &m_strText[2], Plus(F, D, -1), lo, hi}};
  for (const Row& r : rows) {
    if (r.text->IsEmpty()) continue;
    CRoDimMarkText* t = AddText(r.id, *r.text, r.at, r.hb, r.vb, T);
    if (t == nullptr) return 0;
    if (r.id <= 3) W = std::fmax(W, TextWidth(t) + W2);
  }
  return 1;
}

int CRoDimFinish::MakeDimension(const DPoint& point, const DPoint* pScale) {
  RemoveAllEnt();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  TakeScale(pScale);
  if (m_nOldType == 1) return MakeDimOldType(point);
  const double sx = m_scale.x, sy = m_scale.y, FS = di.FinishSize;
  DPoint F{0.0, 0.0};
  const double A = GetFinishAngle(point, m_elem, &F);
  m_bDrawOrg = 0;
  const double A2 = atan2d(sind(A) * sy, cosd(A) * sx);
  const ScaledDir dir{sx, sy};
  m_base = F;
  m_dirPoint = DPoint{F.x + FS * cosd(A), F.y + FS * sind(A)};
  if (m_nVariant != 2) m_dwFlags &= ~DIMFINISH_CORNER_CIRCLE;
  const DPoint P1 = Plus(F, dir(A2 + 120.0), FS), P2 = Plus(F, dir(A2 + 60.0), FS);
  const DPoint P3 = Plus(F, dir(A2 + 60.0), 2.0 * FS);
  DPoint M = Mid(P1, P2);
  const DPoint D = Plus(DPoint{0.0, 0.0}, dir(A2), FS / 2.0);
  if (!AddMarkLine(F, P1) || !AddMarkLine(F, P2)) return 0;
  DtArc inscribed{};
  bool haveInscribed = false;
  if (m_nShape == 1 || m_nOldType != 0 || m_nCount > 1) {
    if (!AddMarkLine(P1, P2)) return 0;
  } else if (m_nShape == 2) {
    if (!InscribedCircle(F, P1, P2, &inscribed) || !AddMarkArc(inscribed)) return 0;
    haveInscribed = true;
  }
  if (m_dwFlags & DIMFINISH_CORNER_CIRCLE) {
    if (!haveInscribed && !InscribedCircle(F, P1, P2, &inscribed)) return 0;
    DtArc corner = inscribed;
    corner.center = P3;
    if (!AddMarkArc(corner)) return 0;
  }
  if (m_nCount > 1) {
    DPoint T0 = F, T1 = P1, T2 = P2;
    const bool onArc = m_elem.kind == ROELEM_ARC;
    const DPoint C = onArc ? roElementBody<DtArc>(m_elem).center : DPoint{0.0, 0.0};
    const DPoint step = Plus(DPoint{0.0, 0.0}, dir(A2), -FS);
    for (int i = 1; i < m_nCount; ++i) {
      if (onArc) {
        double d = atan2d(T1.y - C.y, T1.x - C.x) - atan2d(T2.y - C.y, T2.x - C.x);
        // The short way round, also across direction 0: the middle of the row turns by half of it.
        if (d > 180.0) d -= 360.0;
        if (d <= -180.0) d += 360.0;
        for (DPoint* q : {&T0, &T1, &T2}) roRoteDtPoint(&C, d, q);
        roRoteDtPoint(&C, d / 2.0, &M);
      } else {
        for (DPoint* q : {&T0, &T1, &T2}) *q = Plus(*q, step, 1.0);
        M = Plus(M, step, 0.5);
      }
      if (!AddMarkLine(T0, T1) || !AddMarkLine(T0, T2) || !AddMarkLine(T1, T2)) return 0;
    }
  }
  const DPoint pts[6] = {F, P1, P2, P3, M, D};
  double W = 0.0;
  if (!MakeTexts(di, A, A2, pts, &W)) return 0;
  if (m_nVariant > 0 && !AddMarkLine(P2, P3)) return 0;
  if (m_nVariant == 2) {
    const double phi = atan2d(sind(A) / sy, cosd(A) / sx);
    const double len = CDtLine::ScaleLength(W, phi, DPoint{sx, sy}, 0);
    if (!AddMarkLine(P3, Plus(P3, dir(A2), len))) return 0;
  }
  return 1;
}

// Wave mark ----------------------------------------------------------------------

int CRoDimFinish::MakeDimOldType(const DPoint& point) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  const double sx = m_scale.x, sy = m_scale.y, FS = di.FinishSize;
  DPoint F{0.0, 0.0};
  const double A = GetFinishAngle(point, m_elem, &F);
  const double A2 = atan2d(sind(A) * sy, cosd(A) * sx);
  m_bDrawOrg = 0;
  m_dwFlags &= ~DIMFINISH_CORNER_CIRCLE;
  m_base = F;
  m_dirPoint = DPoint{F.x + FS * cosd(A), F.y + FS * sind(A)};
  const double R = 2.0 * FS / 3.0, m = std::fmin(sx, sy);
  auto u = [m](double t) { return DPoint{cosd(t) / m, sind(t) / m}; };
  const DPoint W0 = Plus(F, u(A2), -FS);
  const DPoint Q1 = Plus(Mid(W0, F), u(A2 + 90.0), R);
  const DPoint Q2 = Plus(F, u(A2 + 90.0), R / 2.0);
  const DPoint Q3 = Plus(F, u(A2), FS / 2.0);
  const DPoint Q4 = Plus(Plus(F, u(A2), FS), u(A2 + 90.0), R);
  DtArc a1{}, a2{};
  if (!roCalArc3p(&W0, &Q1, &Q2, &a1) || !AddMarkArc(a1)) return 0;
  if (!roCalArc3p(&Q2, &Q3, &Q4, &a2) || !AddMarkArc(a2)) return 0;
  const CString S = RoughText();
  if (S.IsEmpty()) return 1;
  int flip = 0;
  const double T = GetTextAngle((di.Attr & 0x1000) ? 1 : 0, A, &flip);
  DPoint at = dimgeom::Along(F, A2 + 90.0, R);
  if (!flip && std::fabs(di.CharInfo.LineSpace) >= dimgeom::Tol()) {
    const double T2 = atan2d(sind(T) * sy, cosd(T) * sx);
    at = Plus(at, DPoint{cosd(T2 - 90.0) / m, sind(T2 - 90.0) / m}, di.CharInfo.LineSpace);
  }
  return AddText(0, S, at, 1, flip ? 2 : 0, T) != nullptr ? 1 : 0;
}

// Leader form --------------------------------------------------------------------

int CRoDimFinish::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint* pScale) {
  RemoveAllEnt();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  TakeScale(pScale);
  if (dimgeom::Dist(p1, p2) < dimgeom::Tol()) return 0;
  SetElem(DtLine{p2, DPoint{p2.x + 100.0, p2.y}});
  const DPoint Ft{p3.x, p2.y};
  SetPointDrawOrg(DPoint{Ft.x, Ft.y + 1.0});
  if (!MakeDimension(Ft, nullptr)) return 0;
  DPoint E = m_dirPoint;
  if (dimgeom::Dist(E, p2) < dimgeom::Dist(Ft, p2)) {
    const DtLine vertical{Ft, DPoint{Ft.x, Ft.y + 1.0}};
    roMirrDtPoint(&vertical, &E);
  }
  const double sx = m_scale.x, sy = m_scale.y;
  const double a = dimgeom::Dir(Ft, E), a2 = atan2d(sind(a) * sy, cosd(a) * sx);
  const DPoint K = Plus(Ft, ScaledDir{sx, sy}(a2), di.FinishSize);
  CDtPolyLine pl;
  for (const DPoint* q : {&p1, &p2, &K}) pl.AddPoint(q);
  auto* lead = new CRoDimMarkEnt(m_pFig);
  lead->SetParent(this);
  lead->SetPolyLine(pl, kMarkLeader);
  lead->SetTip(di.LineAttr.startTip, 0);
  lead->RefDtbRecord()->ConditionON(kMarkCond);
  lead->SetAttrPoints(m_base, m_dirPoint);
  if (AddEntHead(lead, 1) == nullptr) {
    delete lead;
    return 0;
  }
  return 1;
}

// Rebuilding ---------------------------------------------------------------------

int CRoDimFinish::ModifyDimension(const DimInfo& info) {
  if (GetEntCount() == 0) return 0;
  DPoint L0{}, L1{};
  bool haveLeader = false;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr && !haveLeader;) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || (p->GetDimAttr() & kMarkLeader) != kMarkLeader || (p->GetDimAttr() & DIMATTR_INVALID) ||
        p->IsDeleteNext())
      continue;
    CDtPolyLine pl;
    if (!p->RefDtbRecord()->IsPolyLineType() || !p->GetPolyLine(&pl) || pl.GetCount() < 2) continue;
    pl.GetPoint(0, &L0);
    pl.GetPoint(1, &L1);
    haveLeader = true;
  }
  CRoDimFinish tmp(m_pFig);
  tmp.SetDimInfo(&info);
  DtLine edge{m_base, m_dirPoint};
  if (dimgeom::Dist(m_base, m_dirPoint) < dimgeom::Tol()) edge.end = DPoint{m_base.x + 100.0, m_base.y};
  tmp.SetElem(edge);
  DPoint side = edge.end;
  roRoteDtPoint(&m_base, 90.0, &side);
  tmp.SetPointDrawOrg(side);
  tmp.m_strRoughUpper = m_strRoughUpper;
  tmp.m_strRoughLower = m_strRoughLower;
  tmp.m_strCutOff = m_strCutOff;
  tmp.m_strComment = m_strComment;
  for (int i = 0; i < 3; ++i) tmp.m_strText[i] = m_strText[i];
  tmp.m_nOldType = m_nOldType;
  tmp.m_nShape = m_nShape;
  tmp.m_nCount = m_nCount;
  tmp.m_nVariant = m_nVariant;
  tmp.m_dwFlags = m_dwFlags;
  const DPoint scale = m_scale;
  const int made = haveLeader ? tmp.MakeDimension(L0, L1, m_base, &scale) : tmp.MakeDimension(m_base, &scale);
  if (!made) return 0;
  m_base = tmp.m_base;
  m_dirPoint = tmp.m_dirPoint;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr) continue;
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
  }
  DimInfo di;
  if (tmp.GetDimInfo(&di)) SetDimInfo(&di);
  for (POSITION pos = tmp.GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = tmp.GetEntNext(pos);
    CRoDimEntity* c = p != nullptr ? p->Clone() : nullptr;
    if (c == nullptr) continue;
    c->SetParent(this);
    if (AddEntTail(c, c->GetElemNo() == 0 ? 1 : 0) == nullptr) delete c;
  }
  SetModifiedFlag(1, 0);
  return 1;
}
