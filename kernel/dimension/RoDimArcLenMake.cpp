// Building an arc-length dimension from an arc and a pick, placing its text,
// classifying points along it and the extension pieces of its dimension line.
#include <algorithm>
#include <cmath>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"

namespace {

bool LenSamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

double LenDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

DPoint LenToward(const DPoint& p, double deg, double len) {
  return DPoint{p.x + len * cosd(deg), p.y + len * sind(deg)};
}

// The construction mode an arc is built in for a requested one.
int LenModeFor(int nMode, const DtArc& arc) {
  const double t = roCalErrDistGet();
  if (nMode == 1) {
    const double ia = CRoDimArc::GetInteriorAngle(arc);
    return (ia < 180.0 && std::fabs(ia - 180.0) >= t) ? 1 : 2;
  }
  const double a = std::fabs(arc.radius) >= t ? asind(1e-6 / arc.radius) : 1e-6;
  if ((arc.flags & 2) || CDtArc(arc).GetOpenAngle() > 360.0 - a) return 3;
  return 2;
}

// The crossing of a line with an arc that lies on both, else the second one; 0 without any.
int LenCrossOnBoth(const DtLine& l, const DtArc& a, DPoint* pOut) {
  DPoint p1{}, p2{};
  int flags[2] = {0, 0};
  const int n = CDtLine::GetCrossPointLA(&l, &a, &p1, &p2, flags);
  if (n < 1) return 0;
  *pOut = (flags[0] || n < 2) ? p1 : p2;
  return 1;
}

}  // namespace

void CRoDimArcLen::DropParts() {
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION at = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || p->IsDeleteNext()) continue;
    if (p->GetElemNo() > 0) {
      p->SetDeleteNext(1);
      p->SetModifiedFlag(1, 0);
    } else {
      m_list.RemoveAt(at);
      delete p;
    }
  }
}

// One extension line; in the parallel form pChord is the line U1-U2 and the dimension arc's end on this
// side follows the line's crossing with it.
int CRoDimArcLen::MakeExtLineOf(int bSecond, const DPoint& base, const DtLine* pChord, DtArc* pD, const DimInfo& info,
                                const DPoint& scale) {
  auto* ext = new (std::nothrow) CRoDimExtLine(m_pFig);
  if (ext == nullptr) return 0;
  ext->SetParent(this);
  ext->SetDimAttr(ext->GetDimAttr() | (bSecond ? DIMATTR_SIDE2 : DIMATTR_SIDE1));
  ext->SetModifiedFlag(1, 0);
  if (pChord != nullptr) {
    ext->SetDimAngle(atan2d(pChord->end.y - pChord->start.y, pChord->end.x - pChord->start.x));
    ext->SetExtAngle(90.0);
    if (!ext->MakeExtLine(base, *pChord, info.ELOffset, info.ELExtension, &scale)) {
      delete ext;
      return 0;
    }
    DtLine l{};
    ext->GetLine(&l);
    DPoint x{};
    bool reached = LenCrossOnBoth(l, *pD, &x) != 0;
    if (!reached) {
      // Without its gap the line starts on the measured arc and may reach the dimension arc.
      CRoDimExtLine probe(*ext);
      if (probe.MakeExtLine(base, *pChord, 0.0, info.ELExtension, &scale)) {
        probe.GetLine(&l);
        reached = LenCrossOnBoth(l, *pD, &x) != 0;
      }
    }
    if (!reached) {
      delete ext;
      return 0;
    }
    const double a = atan2d(x.y - pD->center.y, x.x - pD->center.x);
    (bSecond ? pD->end : pD->start) = a;
  } else if (!ext->MakeExtLine(base, *pD, info.ELOffset, info.ELExtension, &scale)) {
    delete ext;
    return 0;
  }
  AddEntTail(ext, 1);
  return 1;
}

int CRoDimArcLen::MakeDimension(int nMode, const DtArc& arc, const DPoint& pick, const DPoint* pScale) {
  // A dimension without settings has nothing to build from.
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  const DimInfo info = *pInfo;
  if (pScale != nullptr) SetScale(*pScale);
  DPoint scale = *GetScale();
  if (!(scale.x > 0.0)) scale.x = 1.0;
  if (!(scale.y > 0.0)) scale.y = 1.0;
  SetScale(scale);
  const double t = roCalErrDistGet();
  m_org = arc;
  const DPoint C = arc.center;
  const double r = arc.radius;
  m_nType = LenModeFor(nMode, arc);
  const DPoint M = CDtArc(arc).GetMiddlePoint();
  const double theta = atan2d(M.y - C.y, M.x - C.x);
  if (m_nType == 1) {
    if ((M.x - C.x) * (M.x - C.x) + (M.y - C.y) * (M.y - C.y) > 1e-8) {
      const DtLine bisector{C, M};
      DPoint foot{};
      CDtPoint(pick).Perln(&bisector, &foot);
      m_draw = foot;
    }
  } else {
    m_draw = LenToward(C, theta, LenDist(pick, C));
  }
  int s;
  double d;
  if (m_pDimArc != nullptr) {
    const double R = m_pDimArc->radius;
    s = std::fabs(R - r) < t ? 0 : (R > r ? 1 : -1);
    d = std::fabs(R - r);
  } else {
    const double k = m_bCW ? -1.0 : 1.0;
    const DPoint tip = LenToward(M, theta + 90.0, 100.0 * k);
    s = dimarc::SideOf(M, tip, m_draw);
    if (s == 2) s = 0;
    d = LenDist(m_draw, M);
  }
  DtArc D = arc;
  if (m_nType == 1) {
    const double v = s * d;
    if (v > 0) {
      D.radius = r + d;
    } else {
      D.center.x += v * cosd(theta);
      D.center.y += v * sind(theta);
    }
  } else {
    if (s == -1 && (std::fabs(r - d) < t || r - d < 0)) return 0;
    D.radius = r + s * d;
  }
  if (m_bCW) D.flags |= 1;
  if (m_nType == 3) {
    roCalArcAngle(0, &D);
  } else {
    roCalArcAngle(1, &D);
  }
  // A second construction replaces the parts of the first.
  DropParts();
  DPoint T1{}, T2{}, U1{}, U2{};
  roArcLenEnds(arc, &T1, &T2);
  roArcLenEnds(D, &U1, &U2);
  if (m_nType == 1) {
    DPoint x[2]{};
    int n = 0;
    const DtLine r1{T1, LenToward(T1, theta, 2 * D.radius)};
    roCalInslc(&r1, &D, x, &n);
    if (n > 0) U1 = x[0];
    n = 0;
    const DtLine r2{T2, LenToward(T2, theta, 2 * D.radius)};
    roCalInslc(&r2, &D, x, &n);
    if (n > 0) U2 = x[0];
    const DtLine chord{U1, U2};
    if (!MakeExtLineOf(0, T1, &chord, &D, info, scale)) return 0;
    if (!MakeExtLineOf(1, T2, &chord, &D, info, scale)) return 0;
  } else {
    if (!MakeExtLineOf(0, T1, nullptr, &D, info, scale)) return 0;
    if (!MakeExtLineOf(1, T2, nullptr, &D, info, scale)) return 0;
  }
  // The length on an arc text along the middle of the dimension arc.
  auto* text = new (std::nothrow) CRoDimArcText(m_pFig);
  if (text == nullptr) return 0;
  text->SetParent(this);
  double s0 = 0, e0 = 0;
  if (roCalArcAngleCCW(&arc, &s0, &e0) == 0) {
    s0 = 0;
    e0 = 360;
  }
  const double len = r * 2 * M_PI * std::fabs(e0 - s0) / 360.0;
  const CString str = text->MakeDimString(len, 0.0, nullptr, nullptr);
  text->SetText(CDtArc(D).GetMiddlePoint(), 1, 0, GetTextAngle(theta - 90.0, nullptr), str.GetString(), DIMATTR_TEXT);
  text->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  AddEntTail(text, 1);
  auto* line = new (std::nothrow) CRoDimTipArrow(m_pFig);
  if (line == nullptr) return 0;
  line->SetParent(this);
  line->SetArc(&D, DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  line->SetModifiedFlag(1, 0);
  line->SetTip(info.LineAttr.startTip, info.LineAttr.endTip);
  line->RefDtbRecord()->ConditionON(0x23500000);
  AddEntTail(line, 1);
  SetDimArc(D);
  UpdateTextPosition();
  return 1;
}

int CRoDimArcLen::UpdateTextPosition() {
  DimInfo* pInfo = GetDimInfo();
  if (!(m_dwDimAttr & DIMATTR_SUBDIM) || pInfo == nullptr) return 0;
  CRoDimEntity* text = FirstWith(DIMATTR_TEXT);
  CRoDimEntity* carrier = FirstWith(DIMATTR_TEXTCARRIER);
  if (text == nullptr || carrier == nullptr) return 0;
  const int mode = (pInfo->Attr & 0x2000) ? 1 : 0;
  DPoint P{};
  double a = 0;
  int flipped = 0;
  unsigned char hbase = 1;
  const bool isLine = carrier->GetEtype() == 2 || carrier->RefDtbRecord()->IsLineType();
  if (isLine) {
    DtLine l{};
    carrier->GetLine(&l);
    P = l.end;
    a = GetTextAngle(mode, atan2d(l.end.y - l.start.y, l.end.x - l.start.x), &flipped);
    hbase = flipped ? 2 : 0;
  } else {
    DtArc A{};
    carrier->GetArc(&A);
    P = CDtArc(A).GetMiddlePoint();
    a = GetTextAngle(mode, atan2d(P.y - A.center.y, P.x - A.center.x) - 90.0, &flipped);
  }
  double g = 0;
  if ((m_dwDimAttr & DIMATTR_NARROW) && (pInfo->Attr & 0x4) && !isLine && (carrier->GetDimAttr() & DIMATTR_DIMLINE))
    g = pInfo->TextGapL;
  if (!ZERO(g)) {
    const DPoint sc = *GetScale();
    const double sx = sc.x != 0.0 ? sc.x : 1.0, sy = sc.y != 0.0 ? sc.y : 1.0;
    const double b = atan2d(sind(a) * sy, cosd(a) * sx);
    P.x += cosd(b + 90.0) * g / sx;
    P.y += sind(b + 90.0) * g / sy;
  }
  const CString str = text->GetText(nullptr, nullptr, nullptr, nullptr);
  text->SetText(P, hbase, 0, a, str.GetString(), 0);
  return 1;
}

int CRoDimArcLen::OptimizeDimLine() {
  UpdateTextPosition();
  return 1;
}

int CRoDimArcLen::CheckPointPosition(const DtElement& e, int* pWhere) const {
  CRoDimEntity* part = FirstWith(DIMATTR_DIMLINE);
  if (part == nullptr) return 0;
  DtArc A{};
  if (part->RefDtbRecord()->IsArcType()) part->GetArc(&A);
  if (e.kind != ROELEM_POINT) return 0;
  const DPoint p = roElementBody<DPoint>(e);
  const double d = atan2d(p.y - A.center.y, p.x - A.center.x);
  const DtLine ray{A.center, LenToward(A.center, d, 2 * A.radius)};
  DPoint t1{}, t2{};
  roArcLenEnds(A, &t1, &t2);
  DPoint x[2]{};
  int n = 0;
  roCalInslc(&ray, &A, x, &n);
  int where;
  int r = 0;
  if (n < 1) {
    where = LenDist(ray.end, t2) < LenDist(ray.end, t1) ? 6 : 0;
  } else {
    r = 1;
    if (LenSamePoint(x[0], t1)) {
      where = 1;
    } else if (LenSamePoint(x[0], t2)) {
      where = 5;
    } else {
      const double d1 = LenDist(x[0], t1), d2 = LenDist(x[0], t2);
      where = ZERO(d1 - d2) ? 3 : (d1 < d2 ? 2 : 4);
    }
  }
  if (pWhere != nullptr) *pWhere = where;
  return r;
}

int CRoDimArcLen::CheckPointPosition(const DPoint& p, int* pWhere) const {
  return CheckPointPosition(dimarc::PointElem(p), pWhere);
}

// Extension pieces -----------------------------------------------------------------

int CRoDimArcLen::ExtPieceSide(int bSecond, unsigned long dwMake, unsigned long dwText, const double* pAngle,
                               CRoDimEntity* pMain, const DtArc& D, double dDefault, const DimInfo& info) {
  const unsigned long side = bSecond ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
  const double g = m_bCW ? -1.0 : 1.0;
  double angle = dDefault;
  if (pAngle != nullptr && *pAngle > 0.0 && !ZERO(*pAngle)) angle = *pAngle;
  if (ZERO(angle)) return 1;
  const double len = 2 * M_PI * D.radius * angle / 360.0;
  CRoDimEntity* E = FirstWith(side | DIMATTR_EXTDIMLINE, 3);
  if (!(dwMake & side)) {
    if (E == nullptr) return 1;
    if (E->GetDimAttr() & DIMATTR_TEXTCARRIER) {
      pMain->SetDimAttr(pMain->GetDimAttr() | DIMATTR_TEXTCARRIER);
      pMain->SetModifiedFlag(1, 0);
    }
    if (E->GetElemNo() > 0) {
      E->SetDeleteNext(1);
      E->SetModifiedFlag(1, 0);
    } else {
      POSITION pos = FindEnt(E);
      if (pos != nullptr) m_list.RemoveAt(pos);
      delete E;
    }
    return 1;
  }
  // A piece is never a whole circle, even beside a whole-circle dimension line.
  DtArc X = D;
  X.flags = static_cast<uint16_t>(X.flags & ~2);
  if (bSecond) {
    X.start = D.end;
    X.end = D.end + g * angle;
  } else {
    X.end = D.start;
    X.start = D.start - g * angle;
  }
  dimarc::NormaliseArc(&X);
  if (dwText & side) {
    DRect rc{};
    CRoDimEntity* text = FirstWith(DIMATTR_TEXT, 3);
    if (text != nullptr && text->GetTextRect(&rc, nullptr, m_pFig ? m_pFig->GetFontStyleCtrl() : nullptr)) {
      const double w = std::fabs(rc.maxX - rc.minX);
      if (w > len) {
        const double h = w / 2;
        const double beta = (h < D.radius && !ZERO(h - D.radius)) ? g * 2 * atand(h / D.radius) : g * 90.0;
        if (bSecond)
          X.end = X.start + beta;
        else
          X.start = X.end - beta;
        dimarc::NormaliseArc(&X);
      }
    }
  }
  const bool isNew = E == nullptr;
  if (isNew) {
    auto* n = new (std::nothrow) CRoDimTipArrow(m_pFig);
    if (n == nullptr) return 0;
    n->SetParent(this);
    const double s1 = pMain->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow))
                          ? (bSecond ? static_cast<CRoDimTipArrow*>(pMain)->GetScaleTipe()
                                     : static_cast<CRoDimTipArrow*>(pMain)->GetScaleTips())
                          : 1.0;
    if (bSecond)
      n->SetScaleTips(s1, 0);
    else
      n->SetScaleTipe(s1, 0);
    E = n;
  }
  unsigned long word = isNew ? (side | DIMATTR_EXTDIMLINE) : E->GetDimAttr();
  if (dwText & side) {
    word |= DIMATTR_TEXTCARRIER;
    POSITION pos = m_list.GetHeadPosition();
    while (pos != nullptr) {
      CRoDimEntity* p = m_list.GetNext(pos);
      if (p == E || p == nullptr || !p->IsValid(3) || !(p->GetDimAttr() & DIMATTR_TEXTCARRIER)) continue;
      p->SetDimAttr(p->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
      p->SetModifiedFlag(1, 0);
      break;
    }
  }
  E->SetArc(&X, word);
  if (bSecond)
    E->SetTip(info.LineAttr.startTip, 0);
  else
    E->SetTip(0, info.LineAttr.startTip);
  if (isNew) AddEntTail(E, 1);
  if (bSecond)
    pMain->SetTipe(0);
  else
    pMain->SetTips(0);
  return 1;
}

int CRoDimArcLen::SetExtDimLine(unsigned long dwMake, unsigned long dwText, const double* pAngle1,
                                const double* pAngle2) {
  if ((dwText & DIMATTR_SIDE1) && (dwText & DIMATTR_SIDE2)) return 0;
  CRoDimEntity* M = FirstWith(DIMATTR_DIMLINE, 0);
  if (M == nullptr) return 0;
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  DtArc D{};
  if (M->RefDtbRecord()->IsArcType()) M->GetArc(&D);
  const DPoint sc = *GetScale();
  const double m = std::min(sc.x, sc.y);
  const double L = m != 0.0 ? pInfo->DLExtension / m : pInfo->DLExtension;
  const double r = D.radius;
  double alpha = 0.0;
  if (ZERO(L - r) || L > r)
    alpha = 15.0;
  else if (L > 0.0)
    alpha = L * 360.0 / (2 * M_PI * r);
  const DimInfo info = *pInfo;
  if (!(dwMake & 1) && !ExtPieceSide(0, dwMake, dwText, pAngle1, M, D, alpha, info)) return 0;
  if (!(dwMake & 2) && !ExtPieceSide(1, dwMake, dwText, pAngle2, M, D, alpha, info)) return 0;
  return 1;
}
