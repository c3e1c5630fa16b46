// One value of a cumulative dimension: its leader, arrow and text built from the measured point, the
// dimension line and the neighbouring value, laid out again when a neighbour moves, moved by hand, and
// rebuilt from a stored drawing.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimSRGeom.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoDimSRPart, CRoDimension)

namespace RoDimSRPart_detail {

constexpr unsigned long kLeaderBits = DIMATTR_TEXTCARRIER | DIMATTR_LEADER;  // 0x400010
constexpr DWORD kPartCond = DIMSRLEADER_COND;

int TextMode(const DimInfo& di) { return (di.Attr & 0x2000) ? 1 : 0; }

}  // namespace RoDimSRPart_detail

using namespace RoDimSRPart_detail;
using dimsr::Cross;
using dimsr::CrossLines;
using dimsr::PolyPoints;
using dimsr::SetPoly;
using dimsr::Side;
using dimsr::Valid;

// Construction -------------------------------------------------------------------

CRoDimSRPart::CRoDimSRPart() { Defaults(); }

CRoDimSRPart::CRoDimSRPart(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimSRPart::CRoDimSRPart(const CRoDimSRPart& other) : CRoDimension(other) { CopyOwn(other); }

CRoDimSRPart& CRoDimSRPart::operator=(const CRoDimSRPart& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimSRPart::Defaults() {
  NameNode("SRPart");
  m_dwDimAttr = DIMSR_PART;
  m_bModified = 1;
  m_base = m_spec = m_draw = DPoint{0.0, 0.0};
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
  m_nUnderline = 0;
}

void CRoDimSRPart::CopyOwn(const CRoDimSRPart& other) {
  m_base = other.m_base;
  m_spec = other.m_spec;
  m_draw = other.m_draw;
  m_dDimAngle = other.m_dDimAngle;
  m_dExtAngle = other.m_dExtAngle;
  m_nUnderline = other.m_nUnderline;
}

CRoDimEntity* CRoDimSRPart::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimSRPart(*this);
}

void CRoDimSRPart::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  Defaults();
}

void CRoDimSRPart::SetDimAngle(double a, int bNormalize) {
  if (!bNormalize) {
    m_dDimAngle = a;
    return;
  }
  if (ZERO(a) || ZERO(std::fabs(a) - 360.0)) a = 0.0;
  double n = std::trunc(a / 360.0);
  if (a < 0.0) n -= 1.0;
  a -= 360.0 * n;
  if (ZERO(a) || ZERO(a - 360.0) || ZERO(a - 180.0)) a = 0.0;
  if (a > 180.0) a -= 180.0;
  m_dDimAngle = a;
}

// Block --------------------------------------------------------------------------

int CRoDimSRPart::GetSRPartAttr(DimSRPartAttr* pOut) const {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->DimAttr = static_cast<uint32_t>(m_pParent != nullptr ? (m_dwDimAttr & ~DIMATTR_STANDALONE)
                                                             : (m_dwDimAttr | DIMATTR_STANDALONE));
  auto* self = const_cast<CRoDimSRPart*>(this);
  pOut->Version = self->GetDimInfo() != nullptr ? DIMSRPART_VERSION : 0;
  return 1;
}

int CRoDimSRPart::SetSRPartAttr(const DimSRPartAttr& a) {
  m_dwDimAttr = a.DimAttr;
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimSRPart::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimSRPartProc));
  return dimkind::ReadKindBlock<CRoDimSRPartProc, DimSRPartAttr>(proc, m_pRec,
                                                [this](const DimSRPartAttr& a) { return SetSRPartAttr(a); });
}

int CRoDimSRPart::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimSRPartProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIMSRPART_COND);
  DimSRPartAttr a;
  GetSRPartAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// Children -----------------------------------------------------------------------

CRoDimSRLeader* CRoDimSRPart::GetEntLeader() {
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (Valid(p) && (p->GetDimAttr() & kLeaderBits) == kLeaderBits) return dynamic_cast<CRoDimSRLeader*>(p);
  }
  return nullptr;
}

CRoDimEntity* CRoDimSRPart::GetEntText() { return GetEntHead(DIMATTR_TEXT, 1 | 2); }

CRoDimEntity* CRoDimSRPart::GetEntArrow() { return GetEntHead(DIMATTR_DIMLINE, 1 | 2); }

// Lengths ------------------------------------------------------------------------

double CRoDimSRPart::Clearance(const DimInfo& di) const {
  const double c = 1.1 * di.CharInfo.Width + di.ELOffset + 2.0 * di.ELExtension;
  return CDtLine::ScaleLength(c, m_dDimAngle + m_dExtAngle, m_scale, 1);
}

DPoint CRoDimSRPart::Offset(double len, double dir) const {
  const double sx = std::fabs(m_scale.x) < dimgeom::Tol() ? 1.0 : m_scale.x;
  const double sy = std::fabs(m_scale.y) < dimgeom::Tol() ? 1.0 : m_scale.y;
  const double d = atan2d(sind(dir) * sy, cosd(dir) * sx);
  return DPoint{cosd(d) * len / sx, sind(d) * len / sy};
}

double CRoDimSRPart::TextDepth(CRoDimText* pText, const DimInfo& di, double dir) {
  DRect rc{};
  double zero = 0.0;
  double depth = 0.0;
  if (pText != nullptr && pText->GetTextRect(&rc, &zero, m_pFig ? m_pFig->GetFontStyleCtrl() : nullptr))
    depth = rc.maxY - rc.minY;
  else
    depth = CDtLine::ScaleLength(di.CharInfo.Height, dir + 90.0, m_scale, 1);
  return depth + CDtLine::ScaleLength(di.CharInfo.LineSpace, dir + 90.0, m_scale, 1);
}

CRoDimText* CRoDimSRPart::NewText(const DPoint& at, double angle, unsigned char hbase, const DPoint& value,
                                  const char* prefix) {
  auto* t = new CRoDimText(m_pFig);
  t->SetParent(this);
  const CString s = t->MakeDimString(value.x, value.y, prefix, nullptr);
  t->SetText(at, hbase, m_nUnderline == 0 ? 1 : 0, angle, s.GetString(), DIMATTR_TEXT);
  t->RefDtbRecord()->ConditionON(kPartCond);
  t->ApplyDimInfo();
  return t;
}

namespace RoDimSRPart_detail {

// A text without the underline takes no line spacing unless its character style asks for it.
void LineSpacingRule(CRoFig* pFig, CRoDimEntity* t, const DimInfo& di, uint32_t underline) {
  if (underline != 0 || pFig == nullptr || !t->RefDtbRecord()->IsCharType()) return;
  CRoCharStyleCtrl* styles = pFig->GetCharStyleCtrl();
  if (styles == nullptr || styles->GetCount() == 0) return;
  CRoCharStyle* st = styles->GetStyle(di.reserved56);
  if (st != nullptr && (st->GetAttr() & 0x200000)) return;
  t->RefDtbRecord()->RefDtbRecChar()->info.LineSpace = 0.0;
  t->SetModifiedFlag(1, 0);
}

}  // namespace RoDimSRPart_detail

// Building -----------------------------------------------------------------------

int CRoDimSRPart::MakeDimension(const DPoint& B, const DPoint& D, const DPoint* pScale) {
  RemoveAllEnt();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  SetDimAttr(m_dwDimAttr | DIMSR_ORIGIN);
  SetModifiedFlag(1, 0);
  if (pScale != nullptr) m_scale = DPoint{pScale->x > 0.0 ? pScale->x : 1.0, pScale->y > 0.0 ? pScale->y : 1.0};
  const double tol = dimgeom::Tol();
  if (dimgeom::Dist(B, D) < tol) return 0;
  const double e = m_dDimAngle + m_dExtAngle;
  DPoint X{};
  if (!Cross(B, e, D, m_dDimAngle, &X)) return 0;
  const double dist = dimgeom::Dist(X, B);
  if (dist < tol || Clearance(di) > dist + tol) return 0;
  m_spec = B;
  m_base = m_draw = X;
  const double a = dimgeom::Dir(B, X);
  DPoint S = B;
  if (std::fabs(di.ELOffset) >= tol) {
    S = dimgeom::Add(B, Offset(di.ELOffset, a));
    if (ZERO(180.0 - std::fabs(a - dimgeom::Dir(S, X)))) return 0;
  }
  auto* leader = new CRoDimSRLeader(m_pFig);
  leader->SetParent(this);
  SetPoly(leader, {S, X}, kLeaderBits);
  leader->SetTip(0, 0);
  leader->RefDtbRecord()->ConditionON(kPartCond);
  leader->SetAttrPoints(0, B, X, X, dimgeom::Along(X, m_dDimAngle, 10.0));
  AddEntTail(leader, 1);
  leader->SetTip(0, 0);

  int flip = 0;
  const double t = GetTextAngle(TextMode(di), a, &flip);
  const DPoint at = dimgeom::Add(X, Offset(di.CharInfo.Width / 4.0, a));
  CRoDimText* text = NewText(at, t, flip ? 2 : 0, DPoint{0.0, 0.0}, (di.Attr & 0x40) ? nullptr : " ");
  AddEntTail(text, 1);
  LineSpacingRule(m_pFig, text, di, m_nUnderline);
  if ((di.Attr & 0x820) == 0x820) text->SetInvisible(1);
  if (m_nUnderline != 0 && !ChangeLeader(1)) m_nUnderline = 0;
  return 1;
}

int CRoDimSRPart::MakeDimension(const DPoint& P, const DPoint& D, const DPoint& N0, const DPoint* pScale,
                                MakeDimParam* pParam) {
  RemoveAllEnt();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  SetModifiedFlag(1, 0);
  if (pScale != nullptr) m_scale = DPoint{pScale->x > 0.0 ? pScale->x : 1.0, pScale->y > 0.0 ? pScale->y : 1.0};
  const double tol = dimgeom::Tol();
  const int f = pParam != nullptr ? pParam->bNoMove : 0;
  const DPoint* R = (pParam != nullptr && f == 0) ? pParam->pRef : nullptr;
  const double e = m_dDimAngle + m_dExtAngle;
  int flip = 0;
  const double t = GetTextAngle(TextMode(di), e, &flip);
  const DPoint q = dimgeom::Along(D, t, -100.0);
  if (dimgeom::Dist(D, q) < tol) return 0;
  DPoint N = N0;
  const bool nEq = dimgeom::Dist(N, D) < tol;
  const DPoint K1 = nEq ? q : dimgeom::Along(N, t, -100.0), K2 = nEq ? D : N;
  DPoint X{};
  if (!CrossLines(q, D, P, dimgeom::Along(P, m_dDimAngle, 100.0), &X)) return 0;
  if (Clearance(di) > dimgeom::Dist(X, D) + tol) return 0;

  // The text and its value.
  const double a = dimgeom::Dir(X, P);
  const DPoint ua{cosd(a), sind(a)}, ud{cosd(m_dDimAngle), sind(m_dDimAngle)};
  const int s = std::hypot(10.0 * (ua.x - ud.x), 10.0 * (ua.y - ud.y)) <= 10.0 ? 1 : -1;
  const char* prefix = (di.Attr & 0x40) ? nullptr : (s < 0 ? "-" : " ");
  CRoDimText* text = NewText(DPoint{0.0, 0.0}, t, 0, DPoint{P.x - X.x, P.y - X.y}, prefix);
  LineSpacingRule(m_pFig, text, di, m_nUnderline);
  std::unique_ptr<CRoDimText> textOwner(text);
  const double depth = TextDepth(text, di, t);
  const DPoint delta{depth * ua.x, depth * ua.y};

  // Crowding: the text moves clear of its neighbour.
  bool moved = false;
  DPoint draw{};
  if (!f && R == nullptr) {
    const DPoint k1 = dimgeom::Add(K1, delta), k2 = dimgeom::Add(K2, delta);
    if (Side(q, D, P) * Side(k1, k2, P) == -1) {
      draw = dimgeom::Add(N, delta);
      moved = true;
    }
  } else if (!f) {
    const DPoint r2 = dimgeom::Along(*R, t, 100.0);
    if (Side(*R, r2, P) * Side(dimgeom::Add(*R, delta), dimgeom::Add(r2, delta), P) == -1) {
      draw = dimgeom::Add(*R, delta);
      moved = true;
    }
  }
  if (!moved) {
    const DPoint l2 = nEq ? dimgeom::Add(D, delta) : N;
    if (!CrossLines(P, dimgeom::Along(P, e, 100.0), D, l2, &draw)) return 0;
  }
  text->SetTextBasePoint(draw);
  m_spec = P;
  m_base = D;
  m_draw = draw;
  DPoint X2{};
  if (!Cross(P, e, D, m_dDimAngle, &X2)) return 0;
  const double a2 = dimgeom::Dir(P, X2);
  int flip2 = 0;
  GetTextAngle(TextMode(di), a2, &flip2);
  text->SetTextHBase(flip2 ? 2 : 0);
  text->SetTextBasePoint(dimgeom::Add(draw, Offset(di.CharInfo.Width / 4.0, a2)));

  DPoint S = P;
  if (std::fabs(di.ELOffset) >= tol) {
    S = dimgeom::Add(P, Offset(di.ELOffset, a2));
    if (ZERO(180.0 - std::fabs(a2 - dimgeom::Dir(S, X2)))) return 0;
  }
  const DPoint v = di.ELExtension >= tol ? Offset(di.ELExtension, a2) : DPoint{0.0, 0.0};
  std::vector<DPoint> pts{S, X2};
  if (moved) {
    const DPoint w = Offset(di.CharInfo.Width, a2);
    const DPoint back{draw.x - w.x - 2.0 * v.x, draw.y - w.y - 2.0 * v.y};
    if (!Cross(S, a2, back, m_dDimAngle, &X2)) return 0;
    const DPoint d2 = dimgeom::Add(draw, v, -2.0);
    pts = {S, X2};
    if (!dimgeom::Same(d2, draw)) pts.push_back(d2);
    pts.push_back(draw);
    SetDimAttr(m_dwDimAttr | DIMATTR_NARROW);
  } else {
    SetDimAttr(m_dwDimAttr & ~DIMATTR_NARROW);
  }
  auto* leader = new CRoDimSRLeader(m_pFig);
  leader->SetParent(this);
  SetPoly(leader, pts, kLeaderBits | (moved ? DIMATTR_NARROW : 0));
  leader->RefDtbRecord()->ConditionON(kPartCond);
  leader->SetAttrPoints(s, P, X2, D, draw);
  AddEntTail(leader, 1);
  leader->SetTip(0, 0);

  auto* arrow = new CRoDimTipArrow(m_pFig);
  arrow->SetParent(this);
  arrow->SetLine(dimgeom::Add(N, v, -1.0), dimgeom::Add(draw, v, -1.0), DIMATTR_DIMLINE);
  arrow->RefDtbRecord()->ConditionON(kPartCond);
  AddEntTail(arrow, 1);
  arrow->SetTip(0, di.LineAttr.endTip);
  arrow->SetInvisible((di.Attr & 0x20) ? 0 : 1);
  AddEntTail(textOwner.release(), 1);
  LineSpacingRule(m_pFig, text, di, m_nUnderline);
  if (m_nUnderline != 0 && !ChangeLeader(1)) m_nUnderline = 0;
  return 1;
}

int CRoDimSRPart::ChangeLeader(int bAdd) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  CRoDimEntity* L = GetEntHead(kLeaderBits, 1 | 2);
  if (L == nullptr || !L->RefDtbRecord()->IsPolyLineType()) return 0;
  std::vector<DPoint> pts = PolyPoints(L);
  const int n = static_cast<int>(pts.size());
  const int k = (ZERO(di.ELExtension) && n > 2) ? n + 1 : n;
  if (n < 2) return 1;
  if (bAdd) {
    if (k != 2 && k != 4) return 1;
    CRoDimEntity* T = GetEntText();
    DRect rc{};
    double zero = 0.0;
    if (T == nullptr || !T->GetTextRect(&rc, &zero, m_pFig ? m_pFig->GetFontStyleCtrl() : nullptr)) return 1;
    const double len = rc.maxX - rc.minX;
    const double d = k == n ? dimgeom::Dir(pts[size_t(n - 2)], pts[size_t(n - 1)])
                            : dimgeom::Dir(pts[size_t(n - 1)], pts[size_t(n - 2)]);
    DPoint p = dimgeom::Along(pts.back(), d, len);
    p = dimgeom::Add(p, Offset(di.CharInfo.Width / 4.0, d));
    pts.push_back(p);
  } else {
    if (k != 3 && k != 5) return 1;
    pts.pop_back();
  }
  SetPoly(L, pts, L->GetDimAttr());
  return 1;
}

// Reading ------------------------------------------------------------------------

int CRoDimSRPart::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  if (!dimkind::IsKindNode(*m_pRec, "SRPart")) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimSRPart::TakeLeaderPoints() {
  CRoDimSRLeader* L = nullptr;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr && L == nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (Valid(p) && (p->GetDimAttr() & DIMATTR_LEADER)) L = dynamic_cast<CRoDimSRLeader*>(p);
  }
  if (L == nullptr) return 0;
  const bool origin = (m_dwDimAttr & DIMSR_ORIGIN) != 0;
  m_draw = origin ? L->GetBasePoint() : L->GetDrawPoint();
  m_base = L->GetBasePoint();
  m_spec = L->GetTargetPoint();
  double d = dimgeom::Dir(L->GetBasePoint(), L->GetDrawPoint());
  if (L->GetSide() == -1) d += 180.0;
  m_dDimAngle = d - 360.0 * std::floor(d / 360.0);
  double x = dimgeom::Dir(L->GetTargetPoint(), L->GetExtEndPoint()) - m_dDimAngle;
  if (ZERO(x) || ZERO(360.0 - std::fabs(x))) x = 0.0;
  x -= 360.0 * std::floor(x / 360.0);
  if (x > 180.0) x -= 180.0;
  m_dExtAngle = x;
  m_nUnderline = L->GetUnderline();
  m_dExtension = L->GetExtension();
  m_dOffset = L->GetOffset();
  return 1;
}

int CRoDimSRPart::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  CRoDimSRLeader* L = nullptr;
  CRoDimEntity* A = nullptr;
  CRoDimText* T = nullptr;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (!Valid(p)) continue;
    if (L == nullptr && (p->GetDimAttr() & DIMATTR_LEADER)) L = dynamic_cast<CRoDimSRLeader*>(p);
    if (A == nullptr && (p->GetDimAttr() & DIMATTR_DIMLINE)) A = p;
    if (T == nullptr && (p->GetDimAttr() & DIMATTR_TEXT)) T = dynamic_cast<CRoDimText*>(p);
  }
  if ((m_dwDimAttr & DIMSR_ORIGIN) && A == nullptr) A = L;
  auto invalid = [&]() {
    SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    SetModifiedFlag(1, 0);
    return 0;
  };
  if (L == nullptr || A == nullptr || T == nullptr) return invalid();
  if (L->GetElemNo() == 0 || !L->RefDtbRecord()->IsPolyLineType()) {
    L->SetDimAttr(L->GetDimAttr() | DIMATTR_INVALID);
    return invalid();
  }
  TakeLeaderPoints();
  const int need = m_nUnderline == 1 ? 1 : 2;
  if (L->GetPolyLineCount() < need) {
    L->SetDimAttr(L->GetDimAttr() | DIMATTR_INVALID);
    return invalid();
  }
  DimTextAttr ta;
  T->GetTextAttr(&ta);
  DimInfo di;
  if (!(ta.TextAttr & 1) && GetDimInfo(&di)) {
    di.Attr &= ~1u;
    SetDimInfo(&di);
  }
  return 0;
}

// Transforms: the parts move through their procedures; the members follow the leader.

int CRoDimSRPart::Move(double dx, double dy) {
  const int r = CRoDimension::Move(dx, dy);
  TakeLeaderPoints();
  return r;
}

int CRoDimSRPart::Rotate(const DPoint& center, double dDegrees) {
  const int r = CRoDimension::Rotate(center, dDegrees);
  TakeLeaderPoints();
  return r;
}

int CRoDimSRPart::Mirror(const DPoint& p1, const DPoint& p2) {
  const int r = CRoDimension::Mirror(p1, p2);
  TakeLeaderPoints();
  return r;
}

int CRoDimSRPart::Zoom(const DPoint& center, double sx, double sy) {
  const int r = CRoDimension::Zoom(center, sx, sy);
  TakeLeaderPoints();
  return r;
}
