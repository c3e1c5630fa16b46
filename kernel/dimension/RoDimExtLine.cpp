// Extension line part: building the line from its base and the dimension
// line or arc, and its stored construction data.
#include "dimension/RoDimExtLine.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "dimension/RoDimension.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"

IMPLEMENT_DYNCREATE(CRoDimExtLine, CRoDimEntity)

namespace RoDimExtLine_detail {

constexpr unsigned long kSides = DIMATTR_SIDE1 | DIMATTR_SIDE2;
constexpr unsigned short kExtLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;

// The side of p relative to the directed line s->e: -1 left, 0 on, +1 right;
// 0 as well when the line has no direction.
int SideOf(const DPoint& s, const DPoint& e, const DPoint& p) {
  int side = 0;
  if (roCalPoslnCore(&s, &e, &p, &side) != 0) return 0;
  return side;
}
bool OnLine(const DPoint& s, const DPoint& e, const DPoint& p) {
  int side = 1;
  return roCalPoslnCore(&s, &e, &p, &side) == 0 && side == 0;
}

}  // namespace RoDimExtLine_detail

using namespace RoDimExtLine_detail;

// Construction -------------------------------------------------------------------

CRoDimExtLine::CRoDimExtLine() { Defaults(); }

CRoDimExtLine::CRoDimExtLine(CRoFig* pFig) : CRoDimEntity(pFig) { Defaults(); }

CRoDimExtLine::CRoDimExtLine(const CRoDimExtLine& other) : CRoDimEntity(other) { CopyOwn(other); }

CRoDimExtLine& CRoDimExtLine::operator=(const CRoDimExtLine& other) {
  if (this != &other) {
    CRoDimEntity::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimExtLine::Defaults() {
  m_nBaseKind = 0;
  m_base = DPoint{0.0, 0.0};
  m_baseLine = DtLine{};
  m_foot = DPoint{0.0, 0.0};
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
  m_dwDimAttr = DIMATTR_EXTLINE;
  m_bModified = 1;
  m_bDeleteNext = 0;
}

void CRoDimExtLine::CopyOwn(const CRoDimExtLine& other) {
  m_nBaseKind = other.m_nBaseKind;
  m_base = other.m_base;
  m_baseLine = other.m_baseLine;
  m_foot = other.m_foot;
  m_dDimAngle = other.m_dDimAngle;
  m_dExtAngle = other.m_dExtAngle;
}

CRoDimEntity* CRoDimExtLine::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimExtLine(*this);
}

void CRoDimExtLine::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  // The base element and the foot point stay until the line is built again.
  m_nBaseKind = 0;
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
  m_dwDimAttr = DIMATTR_EXTLINE;
  m_bModified = 1;
}

void CRoDimExtLine::ApplyDimInfo() {
  DimInfo di;
  if (m_pParent == nullptr || !GetDimInfo(&di)) return;
  if ((m_pRec->GetEtype() & kExtLineLike) == 0) return;
  // An extension line never keeps tips.
  m_pRec->SetLineAttr(&di.LineAttr);
  m_pRec->SetTip(0, 0);
  SetModifiedFlag(1, 0);
}

// Building -----------------------------------------------------------------------

DPoint CRoDimExtLine::ScaledVector(double a, double d, const DPoint* pScale) {
  double sx = 1.0, sy = 1.0;
  if (pScale != nullptr) {
    sx = pScale->x;
    sy = pScale->y;
  }
  // A zero scale would divide by zero: it counts as no scale.
  if (!(std::fabs(sx) >= dimgeom::Tol())) sx = 1.0;
  if (!(std::fabs(sy) >= dimgeom::Tol())) sy = 1.0;
  const double b = atan2d(sind(a) * sy, cosd(a) * sx);
  return DPoint{cosd(b) * d / sx, sind(b) * d / sy};
}

void CRoDimExtLine::ClearBothSides() {
  if ((m_dwDimAttr & kSides) == kSides) {
    m_dwDimAttr &= ~kSides;
    SetModifiedFlag(1, 0);
  }
}

int CRoDimExtLine::Store(const DtLine& r) {
  SetLine(&r, (m_dwDimAttr & kSides) | DIMATTR_CONSTRUCTED | DIMATTR_EXTLINE);
  SetModifiedFlag(1, 0);
  m_pRec->SetTip(0, 0);
  return 1;
}

int CRoDimExtLine::MakeExtLine(const DPoint& base, const DtLine& dimLine, double gap, double ext,
                               const DPoint* pScale) {
  SetBasePoint(base);
  return MakeExtLine(dimLine, gap, ext, pScale);
}

int CRoDimExtLine::MakeExtLine(const DtLine& base, const DtLine& dimLine, double gap, double ext,
                               const DPoint* pScale) {
  SetBaseLine(base);
  return MakeExtLine(dimLine, gap, ext, pScale);
}

int CRoDimExtLine::MakeExtLine(const DPoint& base, const DtArc& dimArc, double gap, double ext, const DPoint* pScale) {
  SetBasePoint(base);
  return MakeExtLine(dimArc, gap, ext, pScale);
}

int CRoDimExtLine::MakeExtLine(const DtLine& base, const DtArc& dimArc, double gap, double ext, const DPoint* pScale) {
  SetBaseLine(base);
  return MakeExtLine(dimArc, gap, ext, pScale);
}

int CRoDimExtLine::MakeExtLine(const DtLine& L, double gap, double ext, const DPoint* pScale) {
  ClearBothSides();
  const double t = dimgeom::Tol();
  const double a = m_dDimAngle + m_dExtAngle;
  DtLine R{};
  DPoint C{};
  int s = 0;
  if (m_nBaseKind == 1) {
    if (!roCalIns2lCore(&L.start, &L.end, &m_baseLine.start, &m_baseLine.end, &C)) return 0;
    m_foot = C;
    if (roCalOnlinCore(&m_baseLine.start, &m_baseLine.end, &C) == 0) {
      R = DtLine{C, C};
    } else {
      const bool startNearer = dimgeom::Dist(m_baseLine.start, C) < dimgeom::Dist(m_baseLine.end, C);
      R = DtLine{startNearer ? m_baseLine.start : m_baseLine.end, C};
      s = SideOf(L.start, L.end, R.start);
    }
  } else {
    const DPoint P2{m_base.x + 100.0 * cosd(a), m_base.y + 100.0 * sind(a)};
    if (!roCalIns2lCore(&L.start, &L.end, &m_base, &P2, &C)) return 0;
    m_foot = C;
    R = DtLine{m_base, C};
    if (dimgeom::Dist(R.start, R.end) >= t) s = SideOf(L.start, L.end, R.start);
  }
  if (std::fabs(gap) >= t && s != 0) {
    R.start = dimgeom::Add(R.start, ScaledVector(a, gap, pScale), s);
    if (SideOf(L.start, L.end, R.start) != s) R.start = R.end;
  }
  if (std::fabs(ext) >= t && s != 0 && dimgeom::Dist(R.start, R.end) >= t)
    R.end = dimgeom::Add(R.end, ScaledVector(a, ext, pScale), s);
  return Store(R);
}

int CRoDimExtLine::MakeExtLine(const DtArc& arc, double gap, double ext, const DPoint* pScale) {
  ClearBothSides();
  const double t = dimgeom::Tol();
  const DPoint& M = arc.center;
  const DPoint S2{M.x + 100.0 * cosd(arc.start), M.y + 100.0 * sind(arc.start)};
  const DPoint E2{M.x + 100.0 * cosd(arc.end), M.y + 100.0 * sind(arc.end)};
  double theta = 0.0;
  bool bySide = true;
  if (m_dwDimAttr & DIMATTR_SIDE1) {
    theta = arc.start;
  } else if (m_dwDimAttr & DIMATTR_SIDE2) {
    theta = arc.end;
  } else if (m_nBaseKind == 1) {
    bySide = false;
    const CDtLine base(m_baseLine);
    const DtLine startRay{M, S2}, endRay{M, E2};
    const bool onStart = base.IsParallel(&startRay) != 0;
    const bool onEnd = base.IsParallel(&endRay) != 0;
    if (onStart)
      theta = (onEnd && dimgeom::SameDirection(base.GetAngle(), arc.end)) ? arc.end : arc.start;
    else if (onEnd)
      theta = arc.end;
    else
      return 0;
  } else {
    bySide = false;
    const bool onStart = OnLine(M, S2, m_base);
    const bool onEnd = OnLine(M, E2, m_base);
    if (onStart)
      theta = (onEnd && dimgeom::SameDirection(atan2d(m_base.y - M.y, m_base.x - M.x), arc.end)) ? arc.end : arc.start;
    else if (onEnd)
      theta = arc.end;
    else
      return 0;
  }
  const DPoint T{M.x + arc.radius * cosd(theta), M.y + arc.radius * sind(theta)};
  m_foot = T;
  DtLine R{};
  if (m_nBaseKind == 1) {
    DPoint Q{0.0, 0.0};
    if ((arc.flags & 2) == 0) {
      if (bySide) {
        Q = T;
      } else {
        CDtArc a(arc);
        DPoint qs{}, qe{};
        a.GetTipPoint(&qs, &qe);
        Q = dimgeom::SameDirection(theta, arc.start) ? qs : qe;
      }
    }
    DPoint x[2]{};
    int n = 0;
    DtArc circle = arc;
    circle.start = 0.0;
    circle.end = 360.0;
    circle.flags = 2;
    roCalInslc(&m_baseLine, &circle, x, &n);
    if ((n >= 1 && dimgeom::Same(Q, x[0])) || (n == 2 && dimgeom::Same(Q, x[1]))) {
      R = DtLine{T, T};
    } else {
      const bool startNearer = dimgeom::Dist(m_baseLine.start, T) < dimgeom::Dist(m_baseLine.end, T);
      R = DtLine{startNearer ? m_baseLine.start : m_baseLine.end, T};
    }
  } else {
    R = DtLine{m_base, T};
  }
  if (dimgeom::Dist(R.start, R.end) >= t) {
    const double d = atan2d(R.end.y - R.start.y, R.end.x - R.start.x);
    if (std::fabs(gap) >= t) {
      const DPoint G = ScaledVector(d, gap, pScale);
      const double lr = dimgeom::Dist(R.start, R.end), lg = std::hypot(G.x, G.y);
      if (std::fabs(lr - lg) < t || lr <= lg)
        R.start = T;
      else
        R.start = dimgeom::Add(R.start, G);
    }
    if (std::fabs(ext) >= t && dimgeom::Dist(R.start, R.end) >= t)
      R.end = dimgeom::Add(R.end, ScaledVector(d, ext, pScale));
  }
  return Store(R);
}

// Reading back -------------------------------------------------------------------

DPoint CRoDimExtLine::GetBasePoint() const {
  if (m_nBaseKind != 1) return m_base;
  DtLine own{};
  if (!GetLine(&own) || dimgeom::Dist(own.start, own.end) < dimgeom::Tol()) return m_foot;
  double ds = 0.0, de = 0.0;
  roMesDistPL(&m_baseLine.start, &own, &ds, nullptr);
  roMesDistPL(&m_baseLine.end, &own, &de, nullptr);
  return de <= ds ? m_baseLine.end : m_baseLine.start;
}

DtElement CRoDimExtLine::GetBaseElem() const {
  DtElement e;
  std::memset(&e, 0, sizeof e);
  if (m_nBaseKind == 1)
    roSetElementBody(&e, 1, m_baseLine);
  else
    roSetElementBody(&e, m_nBaseKind, m_base);
  return e;
}

// Attribute block ----------------------------------------------------------------

int CRoDimExtLine::GetExtLineAttr(DimExtLineAttr* pOut) {
  if (pOut == nullptr) return 0;
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  if (m_pParent != nullptr) GetDimInfo(&di);
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMEXTLINE_VERSION;
  pOut->DimAttr = static_cast<uint32_t>(m_pParent != nullptr ? (m_dwDimAttr & ~DIMATTR_STANDALONE)
                                                             : (m_dwDimAttr | DIMATTR_STANDALONE));
  if ((pOut->DimAttr & DIMATTR_INVALID) || !(pOut->DimAttr & DIMATTR_CONSTRUCTED)) return 1;
  pOut->BaseKind = static_cast<uint32_t>(m_nBaseKind);
  if (m_nBaseKind != 0) {
    std::memcpy(pOut->Base, &m_baseLine, sizeof(DtLine));
  } else {
    pOut->Base[0] = m_base.x;
    pOut->Base[1] = m_base.y;
  }
  pOut->FootX = m_foot.x;
  pOut->FootY = m_foot.y;
  pOut->ELExtension = di.ELExtension;
  pOut->ELOffset = di.ELOffset;
  return 1;
}

int CRoDimExtLine::SetExtLineAttr(const DimExtLineAttr& a) {
  m_dwDimAttr = a.DimAttr;
  SetModifiedFlag(1, 0);
  if ((a.DimAttr & DIMATTR_CONSTRUCTED) && !(a.DimAttr & DIMATTR_INVALID)) {
    m_nBaseKind = static_cast<int>(a.BaseKind);
    if (a.BaseKind != 0)
      std::memcpy(&m_baseLine, a.Base, sizeof(DtLine));
    else
      m_base = DPoint{a.Base[0], a.Base[1]};
    m_foot = DPoint{a.FootX, a.FootY};
  }
  return 1;
}

int CRoDimExtLine::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimExtLineProc*>(EnsureProc(RUNTIME_CLASS(CRoDimExtLineProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimExtLineAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetExtLineAttr(a);
}

int CRoDimExtLine::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimExtLineProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_STORED);
  DimExtLineAttr a;
  GetExtLineAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}
