// Editing an arc-length dimension in place: stretching an end of the measured
// arc and moving the dimension line to another distance.
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "geometry/DtLine.h"

namespace {

constexpr unsigned long LenkEditRoles = DIMATTR_DIMLINE | DIMATTR_TEXT | DIMATTR_EXTLINE | DIMATTR_ARCMARK;

double LenEditDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

DPoint LenEditToward(const DPoint& p, double deg, double len) {
  return DPoint{p.x + len * cosd(deg), p.y + len * sind(deg)};
}

// The last valid part of the dimension carrying all of dwMask.
CRoDimEntity* LenLastWith(CRoDimension& d, unsigned long dwMask) {
  CRoDimEntity* found = nullptr;
  POSITION pos = d.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = d.GetEntNext(pos);
    if (p != nullptr && p->IsValid(3) && (p->GetDimAttr() & dwMask) == dwMask) found = p;
  }
  return found;
}

// The angle reduced into [0, 360), values within the tolerance of a whole turn counting as 0.
double LenReduce(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  if (ZERO(a) || ZERO(360.0 - a)) a = 0.0;
  return a;
}

// A stretched arc whose ends met becomes a whole turn ending (or starting) at its fixed end.
void LenWholeTurn(DtArc* a, int nSide) {
  const bool cw = (a->flags & 1) != 0;
  const double v = LenReduce(nSide ? a->end : a->start);
  if (!cw) {
    a->start = nSide ? v - 360.0 : v;
    a->end = nSide ? v : v + 360.0;
  } else {
    a->start = nSide ? v + 360.0 : v;
    a->end = nSide ? v : v - 360.0;
  }
}

// The first crossing of a line with the whole circle of an arc that lies on both, else the second.
int LenCrossCircle(const DtLine& l, const DtArc& a, DPoint* pOut) {
  DtArc circle = a;
  circle.start = 0.0;
  circle.end = 360.0;
  circle.flags = static_cast<uint16_t>(circle.flags & ~1);
  DPoint p1{}, p2{};
  int flags[2] = {0, 0};
  const int n = CDtLine::GetCrossPointLA(&l, &circle, &p1, &p2, flags);
  if (n < 1) return 0;
  *pOut = (flags[0] || n < 2) ? p1 : p2;
  return 1;
}

}  // namespace

// Stretching -----------------------------------------------------------------------

int CRoDimArcLen::StretchDimension(const DtElement& e, int nSide) {
  if (e.kind != ROELEM_POINT) return 0;
  auto T = std::make_unique<CRoDimArcLen>(m_pFig);
  T->SetDimAttr(DIMATTR_SUBDIM);
  T->SetModifiedFlag(1, 0);
  T->SetDimInfo(GetDimInfo());
  const DPoint P = roElementBody<DPoint>(e);
  const DPoint C = m_org.center;
  const double a = atan2d(P.y - C.y, P.x - C.x);
  DtArc A = m_org;
  (nSide ? A.start : A.end) = a;
  double s = 0, en = 0;
  roCalArcAngleCCW(&A, &s, &en);
  if (A.flags & 1) {
    A.start = en;
    A.end = s;
  } else {
    A.start = s;
    A.end = en;
  }
  roCalArcAngle360(&A.start, &A.end);
  if (std::fabs(A.start - A.end) < roCalErrDistGet() && CDtArc(m_org).GetOpenAngle() >= 10.0) LenWholeTurn(&A, nSide);
  if (!T->MakeDimension(m_nType, A, m_draw, GetScale())) return 0;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || !p->IsValid(3)) continue;
    const unsigned long w = p->GetDimAttr();
    if (!(w & LenkEditRoles)) continue;
    if (w & DIMATTR_TEXT) {
      CRoDimEntity* t = LenLastWith(*T, DIMATTR_TEXT);
      if (t == nullptr) continue;
      DPoint base{};
      unsigned char hb = 0, vb = 0;
      double angle = 0;
      const CString str = t->GetText(&base, &hb, &vb, &angle);
      p->SetText(base, hb, vb, angle, str.GetString(), 0);
      if (p->IsKindOf(RUNTIME_CLASS(CRoDimText)) && t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
        DimTextAttr ta;
        if (static_cast<CRoDimText*>(t)->GetTextAttr(&ta)) {
          ta.DimAttr = static_cast<uint32_t>(p->GetDimAttr());
          static_cast<CRoDimText*>(p)->SetTextAttr(ta);
        }
      }
    } else if (w & DIMATTR_DIMLINE) {
      CRoDimEntity* m = LenLastWith(*T, DIMATTR_DIMLINE);
      DtArc D{};
      if (m != nullptr && m->GetArc(&D)) p->SetArc(&D, 0);
    } else if (w & DIMATTR_EXTLINE) {
      const unsigned long side = nSide ? DIMATTR_SIDE1 : DIMATTR_SIDE2;
      if ((w & (side | DIMATTR_EXTLINE)) != (side | DIMATTR_EXTLINE)) continue;
      CRoDimEntity* x = LenLastWith(*T, side | DIMATTR_EXTLINE);
      DtLine l{};
      if (x == nullptr || !x->GetLine(&l)) continue;
      p->SetLine(&l, 0);
      if (p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)) && x->IsKindOf(RUNTIME_CLASS(CRoDimExtLine))) {
        DimExtLineAttr xa;
        if (static_cast<CRoDimExtLine*>(x)->GetExtLineAttr(&xa)) {
          xa.DimAttr = static_cast<uint32_t>(p->GetDimAttr());
          static_cast<CRoDimExtLine*>(p)->SetExtLineAttr(xa);
        }
      }
    }
  }
  m_org = T->m_org;
  m_draw = T->m_draw;
  m_nType = T->m_nType;
  m_bCW = T->m_bCW;
  if (T->m_pDimArc != nullptr) SetDimArc(*T->m_pDimArc);
  CRoDimEntity* piece = FirstWith((nSide ? DIMATTR_SIDE1 : DIMATTR_SIDE2) | DIMATTR_EXTDIMLINE);
  CRoDimEntity* tm = LenLastWith(*T, DIMATTR_DIMLINE);
  if (piece != nullptr && tm != nullptr) {
    DtArc D{}, X{};
    tm->GetArc(&D);
    piece->GetArc(&X);
    const double ia = CRoDimArc::GetInteriorAngle(X);
    const double g = T->m_bCW ? -1.0 : 1.0;
    if (nSide) {
      X.start = D.start - g * ia;
      X.end = D.start;
    } else {
      X.start = D.end;
      X.end = D.end + g * ia;
    }
    piece->SetArc(&X, 0);
  }
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimArcLen::StretchDimension(const DPoint& p, int nSide) { return StretchDimension(dimarc::PointElem(p), nSide); }

// Moving the dimension line -------------------------------------------------------

int CRoDimArcLen::ModifyDimension(const DPoint& pos, const double* pRatio) {
  if (m_list.IsEmpty()) return 0;
  CRoDimEntity* main = FirstWith(DIMATTR_DIMLINE, 3);
  if (main == nullptr) return 0;
  DtArc D{};
  if (main->RefDtbRecord()->IsArcType()) main->GetArc(&D);
  if (m_nType == 1) return ModifyParallel(D, pos);
  const DPoint C = m_org.center;
  double k;
  if (pRatio != nullptr) {
    k = *pRatio;
  } else {
    const double d1 = LenEditDist(pos, C), d0 = LenEditDist(m_draw, C);
    if (ZERO(d1) || ZERO(d0)) return 0;
    k = d1 / d0;
  }
  if (std::fabs(k) < roCalErrDistGet()) return 0;
  return ModifyRadial(D, pos, k);
}

namespace {

// A temporary extension line of the parallel form; null when it cannot be built.
std::unique_ptr<CRoDimExtLine> LenParallelExt(CRoDimension* owner, unsigned long side, const DPoint& base,
                                              const DtLine& chord, double gap, const DimInfo& info,
                                              const DPoint& scale) {
  auto e = std::make_unique<CRoDimExtLine>(owner->GetFig());
  e->SetParent(owner);
  e->SetDimAttr(e->GetDimAttr() | side);
  e->SetDimAngle(atan2d(chord.end.y - chord.start.y, chord.end.x - chord.start.x));
  e->SetExtAngle(90.0);
  if (!e->MakeExtLine(base, chord, gap, info.ELExtension, &scale)) return nullptr;
  return e;
}

// An outer dimension-arc piece (attribute w) moved onto the new dimension
// arc A2 at the end it belongs to, keeping its length while that stays
// short of the arc's far side; true when it was cut to a standard length
// instead.
bool FitOuterPiece(CRoDimEntity* W, unsigned long w, const DtArc& A2, double open2) {
  DtArc X{};
  W->GetArc(&X);
  const double L = CDtArc(X).GetLength();
  X.center = A2.center;
  X.radius = A2.radius;
  const bool first = (w & DIMATTR_SIDE1) != 0;
  (first ? X.end : X.start) = first ? A2.start : A2.end;
  bool standard = false;
  if (!ZERO(L)) {
    const double F = 2 * M_PI * A2.radius * std::fabs(180.0 - open2 / 2) / 360.0;
    double angle;
    if (L < F && !ZERO(L - F)) {
      angle = L / (2 * M_PI * A2.radius) * 360.0;
    } else {
      angle = 15.0;
      standard = true;
    }
    CDtArc cx(X);
    cx.SetOpenAngle(angle, first ? 1 : 0);
    X = cx.GetDt();
  }
  W->SetArc(&X, 0);
  return standard;
}

}  // namespace

int CRoDimArcLen::ModifyParallel(const DtArc& D, const DPoint& pos) {
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  const DimInfo info = *pInfo;
  const DPoint C = m_org.center;
  DPoint T1{}, T2{}, U1{}, U2{};
  roArcLenEnds(m_org, &T1, &T2);
  roArcLenEnds(D, &U1, &U2);
  const DPoint M = CDtArc(m_org).GetMiddlePoint();
  const double theta = atan2d(M.y - C.y, M.x - C.x);
  DPoint draw = m_draw;
  if ((M.x - C.x) * (M.x - C.x) + (M.y - C.y) * (M.y - C.y) > 1e-8) {
    const DtLine bisector{C, M};
    CDtPoint(pos).Perln(&bisector, &draw);
  }
  int s = dimarc::SideOf(M, LenEditToward(M, theta + 90.0, 100.0), draw);
  if (s == 2) s = 0;
  const double d = LenEditDist(draw, M);
  DtArc A2 = m_org;
  if (s * d > 0) {
    A2.radius = m_org.radius + d;
  } else {
    A2.center.x += s * d * cosd(theta);
    A2.center.y += s * d * sind(theta);
  }
  const double len = 2 * (A2.radius + d) * (s == 1 ? 1.0 : -1.0);
  DPoint x[2]{};
  int n = 0;
  const DtLine r1{T1, LenEditToward(T1, theta, len)};
  roCalInslc(&r1, &A2, x, &n);
  if (n > 0) U1 = x[0];
  n = 0;
  const DtLine r2{T2, LenEditToward(T2, theta, len)};
  roCalInslc(&r2, &A2, x, &n);
  if (n > 0) U2 = x[0];
  const DtLine chord{U1, U2};
  const DPoint scale = *GetScale();
  // Both extension lines and both ends of the new dimension arc are settled before any part changes.
  std::unique_ptr<CRoDimExtLine> ext[2];
  for (int i = 0; i < 2; ++i) {
    const unsigned long side = i ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
    const DPoint& base = i ? T2 : T1;
    ext[i] = LenParallelExt(this, side, base, chord, info.ELOffset, info, scale);
    if (ext[i] == nullptr) return 0;
    DtLine l{};
    ext[i]->GetLine(&l);
    DPoint c{};
    if (!LenCrossCircle(l, A2, &c)) {
      auto bare = LenParallelExt(this, side, base, chord, 0.0, info, scale);
      if (bare == nullptr) return 0;
      bare->GetLine(&l);
      if (!LenCrossCircle(l, A2, &c)) return 0;
    }
    (i ? A2.end : A2.start) = atan2d(c.y - A2.center.y, c.x - A2.center.x);
  }
  CRoDimEntity* text = nullptr;
  bool textOnPiece = false;
  const double open2 = CDtArc(A2).GetOpenAngle();
  POSITION p = m_list.GetHeadPosition();
  while (p != nullptr) {
    CRoDimEntity* W = m_list.GetNext(p);
    if (W == nullptr || !W->IsValid(3)) continue;
    const unsigned long w = W->GetDimAttr();
    if (w & DIMATTR_EXTLINE) {
      if (w & DIMATTR_CONSTRUCTED) {
        CRoDimExtLine* e = ext[(w & DIMATTR_SIDE1) ? 0 : 1].get();
        DtLine l{};
        e->GetLine(&l);
        W->SetLine(&l, 0);
        DimExtLineAttr xa;
        if (W->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)) && e->GetExtLineAttr(&xa)) {
          xa.DimAttr = static_cast<uint32_t>(w);
          static_cast<CRoDimExtLine*>(W)->SetExtLineAttr(xa);
        }
      } else {
        W->SetDeleteNext(1);
        W->SetModifiedFlag(1, 0);
      }
    } else if (w & DIMATTR_DIMLINE) {
      W->SetArc(&A2, 0);
    } else if (w & DIMATTR_ARCMARK) {
    } else if (w & DIMATTR_TEXT) {
      text = W;
    } else if (w & DIMATTR_EXTDIMLINE) {
      if (FitOuterPiece(W, w, A2, open2) && (w & DIMATTR_TEXTCARRIER)) textOnPiece = true;
    }
  }
  if (text != nullptr) {
    DPoint P{};
    double a0 = 0;
    text->GetText(&P, nullptr, nullptr, &a0);
    DPoint delta{0, 0};
    CRoDimEntity* piece = FirstWith(DIMATTR_TEXTCARRIER | DIMATTR_EXTDIMLINE, 3);
    auto pieceMiddle = [&](DPoint* N) {
      DtArc X{};
      if (piece == nullptr || !piece->GetArc(&X)) return false;
      *N = CDtArc(X).GetMiddlePoint();
      return true;
    };
    DPoint N{};
    if (textOnPiece && pieceMiddle(&N)) {
      delta = DPoint{N.x - P.x, N.y - P.y};
    } else {
      DPoint Q{0, 0}, X{};
      const double reach = 2 * (D.radius + A2.radius + LenEditDist(P, D.center));
      const DtLine toText{D.center, LenEditToward(D.center, atan2d(P.y - D.center.y, P.x - D.center.x), reach)};
      LenCrossCircle(toText, D, &Q);
      const DPoint Dm = CDtArc(D).GetMiddlePoint();
      const DPoint from{D.center.x + Q.x - Dm.x, D.center.y + Q.y - Dm.y};
      const DtLine mid{from, LenEditToward(from, atan2d(Dm.y - D.center.y, Dm.x - D.center.x), reach)};
      if (LenCrossCircle(mid, A2, &X))
        delta = DPoint{X.x - Q.x, X.y - Q.y};
      else if (pieceMiddle(&N))
        delta = DPoint{N.x - Q.x, N.y - Q.y};
    }
    P.x += delta.x;
    P.y += delta.y;
    text->SetTextBasePoint(P);
    const int mode = (info.Attr & 0x2000) ? 1 : 0;
    const double alpha = GetTextAngle(mode, atan2d(P.y - A2.center.y, P.x - A2.center.x) - 90.0, nullptr);
    const CString str = text->GetText(nullptr, nullptr, nullptr, nullptr);
    unsigned char hb = 1, vb = 0;
    text->GetTextBase(&hb, &vb);
    text->SetText(P, hb, vb, alpha, str.GetString(), 0);
    if (CRoDimEntity* mark = FindArcMark()) {
      mark->Move(delta.x, delta.y);
      mark->Rotate(P, alpha - a0);
    }
  }
  // The position point stays the middle of the dimension arc.
  m_draw = CDtArc(A2).GetMiddlePoint();
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimArcLen::ModifyRadial(const DtArc& D, const DPoint& pos, double k) {
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  const DimInfo info = *pInfo;
  const DPoint C = m_org.center;
  DPoint T1{}, T2{};
  roArcLenEnds(m_org, &T1, &T2);
  const DPoint zk{k, k};
  DtArc Z = D;
  roZoomDtArc(&C, &zk, &Z);
  const DPoint scale = *GetScale();
  // Every extension line is built first, so that a failure changes nothing.
  std::vector<std::pair<CRoDimEntity*, std::unique_ptr<CRoDimExtLine>>> lines;
  POSITION p = m_list.GetHeadPosition();
  while (p != nullptr) {
    CRoDimEntity* W = m_list.GetNext(p);
    if (W == nullptr || !W->IsValid(3)) continue;
    const unsigned long w = W->GetDimAttr();
    if ((w & (DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED)) != (DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED)) continue;
    auto e = std::make_unique<CRoDimExtLine>(m_pFig);
    e->SetParent(this);
    e->SetDimAttr(e->GetDimAttr() | (w & (DIMATTR_SIDE1 | DIMATTR_SIDE2)));
    const DPoint& base = (w & DIMATTR_SIDE1) ? T1 : T2;
    if (!e->MakeExtLine(base, Z, info.ELOffset, info.ELExtension, &scale)) return 0;
    lines.emplace_back(W, std::move(e));
  }
  size_t next = 0;
  p = m_list.GetHeadPosition();
  while (p != nullptr) {
    CRoDimEntity* W = m_list.GetNext(p);
    if (W == nullptr || !W->IsValid(3)) continue;
    const unsigned long w = W->GetDimAttr();
    if (w & DIMATTR_EXTLINE) {
      if (w & DIMATTR_CONSTRUCTED) {
        CRoDimExtLine* e = lines[next++].second.get();
        DtLine l{};
        e->GetLine(&l);
        W->SetLine(&l, 0);
        DimExtLineAttr xa;
        if (W->IsKindOf(RUNTIME_CLASS(CRoDimExtLine)) && e->GetExtLineAttr(&xa)) {
          xa.DimAttr = static_cast<uint32_t>(w);
          static_cast<CRoDimExtLine*>(W)->SetExtLineAttr(xa);
        }
      } else {
        W->SetDeleteNext(1);
        W->SetModifiedFlag(1, 0);
      }
    } else if (w & DIMATTR_ARCMARK) {
    } else if (w & DIMATTR_EXTDIMLINE) {
      DtArc X{};
      W->GetArc(&X);
      const double L = CDtArc(X).GetLength();
      W->Zoom(C, k, k);
      if (!ZERO(L) && !(w & DIMATTR_TEXTCARRIER)) {
        W->GetArc(&X);
        const double angle = (L < X.radius && !ZERO(L - X.radius)) ? L / (2 * M_PI * X.radius) * 360.0 : 15.0;
        CDtArc cx(X);
        cx.SetOpenAngle(angle, (w & DIMATTR_SIDE1) ? 1 : 0);
        X = cx.GetDt();
        W->SetArc(&X, 0);
      }
    } else {
      DPoint before{}, after{};
      const bool isText = (w & DIMATTR_TEXT) != 0;
      if (isText) W->GetText(&before, nullptr, nullptr, nullptr);
      W->Zoom(C, k, k);
      if (isText) {
        W->GetText(&after, nullptr, nullptr, nullptr);
        if (CRoDimEntity* mark = FindArcMark()) mark->Move(after.x - before.x, after.y - before.y);
      }
    }
  }
  // The position point stays the middle of the dimension arc.
  m_draw = CDtArc(Z).GetMiddlePoint();
  SetModifiedFlag(1, 0);
  return 1;
}
