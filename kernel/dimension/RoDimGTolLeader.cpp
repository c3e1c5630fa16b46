// Leaders of geometric tolerance frames, datums and datum targets: the straight and the bent form, the
// datum triangle standing on the surface, and the rebuild of a frame with new settings in its place.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalLine.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimMark.h"
#include "geometry/DtPolyLine.h"

namespace RoDimGTolLeader_detail {

constexpr unsigned long kLeadSkipped = 0x2000000 | DIMATTR_INVALID;
constexpr unsigned long kLeaderBits = DIMATTR_MARK | DIMATTR_LEADER;
const double kRoot3 = std::sqrt(3.0);

bool Same(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y) < roCalErrDistGet(); }

}  // namespace RoDimGTolLeader_detail

using namespace RoDimGTolLeader_detail;

int CRoDimGTolerance::MakeTriangleMark(const DPoint& P, double a, double s, CArray<DtElement, DtElement>& out) {
  const double half = s / 2.0, sx = m_scale.x, sy = m_scale.y;
  const DPoint d{cosd(a) * half / sx, sind(a) * half / sy};
  const DPoint b1{P.x - d.x, P.y - d.y}, b2{P.x + d.x, P.y + d.y};
  const DPoint apex{P.x + cosd(a + 90.0) * half * kRoot3 / sx, P.y + sind(a + 90.0) * half * kRoot3 / sy};
  DtElement e{};
  roSetElementBody(&e, ROELEM_LINE, DtLine{b1, apex});
  out.Add(e);
  roSetElementBody(&e, ROELEM_LINE, DtLine{apex, b2});
  out.Add(e);
  return static_cast<int>(out.GetSize());
}

int CRoDimGTolerance::PrepareTriangle(const DimInfo& di, const DPoint& S, DPoint* pQ, DPoint* pL0,
                                      CArray<DtElement, DtElement>& tri) {
  const double sx = m_scale.x, sy = m_scale.y;
  const double s = 0.6 * std::fmax(di.CharInfo.Height, di.CharInfo.Width);
  const double a = atan2d(100.0 * sy * sind(m_dTriangleAngle), 100.0 * sx * cosd(m_dTriangleAngle));
  const double n = a + 90.0;
  const DPoint dir{100.0 * cosd(n) / sx, 100.0 * sind(n) / sy};
  const double len2 = dir.x * dir.x + dir.y * dir.y;
  if (len2 > 1e-8) {
    // The first leg stands perpendicular to the surface.
    const double t = ((pQ->x - S.x) * dir.x + (pQ->y - S.y) * dir.y) / len2;
    *pQ = DPoint{S.x + t * dir.x, S.y + t * dir.y};
  }
  const double d = std::hypot(pQ->x - S.x, pQ->y - S.y);
  if (ZERO(d - kRoot3 * s) || d < kRoot3 * s) return 0;
  if (MakeTriangleMark(S, a, s, tri) < 1) return 0;
  *pL0 = DPoint{S.x + cosd(n) * s * kRoot3 / 2.0 / sx, S.y + sind(n) * s * kRoot3 / 2.0 / sy};
  return 1;
}

int CRoDimGTolerance::AddLeader(const DPoint* pts, int n, const CArray<DtElement, DtElement>& tri, bool bTriangle,
                                const DimInfo& di) {
  if (bTriangle && tri.GetSize() >= 2) {
    const DPoint b1 = roElementBody<DtLine>(tri[0]).start, b2 = roElementBody<DtLine>(tri[1]).end;
    for (INT_PTR i = 0; i < tri.GetSize(); ++i) {
      auto* side = new CRoDimMarkEnt(m_pFig);
      side->SetParent(this);
      const DtLine l = roElementBody<DtLine>(tri[i]);
      side->SetLine(&l, DIMATTR_MARK);
      side->SetTip(0, 0);
      side->RefDtbRecord()->ConditionON(GTOL_COND_PART);
      side->SetAttrPoints(b1, b2);
      if (AddEntTail(side, 1) == nullptr) {
        delete side;
        return 0;
      }
    }
  }
  CDtPolyLine poly;
  for (int i = 0; i < n; ++i) poly.AddPoint(&pts[i]);
  auto* lead = new CRoDimMarkEnt(m_pFig);
  lead->SetParent(this);
  lead->SetPolyLine(poly, DIMATTR_MARK);
  lead->SetModifiedFlag(1, 0);
  lead->SetTip(bTriangle ? 0 : di.LineAttr.startTip, 0);
  lead->RefDtbRecord()->ConditionON(GTOL_COND_PART);
  lead->SetAttrPoints(m_base, m_dir);
  lead->SetDimAttr(lead->GetDimAttr() | kLeaderBits);
  if (AddEntTail(lead, 1) == nullptr) {
    delete lead;
    return 0;
  }
  return 1;
}

int CRoDimGTolerance::MakeDimension(int nType, const DPoint& S, const DPoint& point, const DPoint* pScale) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  if (nType < 0 || nType > GTOL_TYPE_TARGET) return 0;
  m_nType = nType;
  TakeScale(pScale);
  DPoint L0 = S, Q = point;
  CArray<DtElement, DtElement> tri;
  const bool bTriangle = nType == GTOL_TYPE_DATUM && m_bTriangle != 0;
  if (bTriangle && !PrepareTriangle(di, S, &Q, &L0, tri)) return 0;
  if (!MakeDimension(nType, Q, nullptr) || m_pFrame == nullptr) return 0;
  // The symbol centred on the point; its parts keep the frame's base and direction points.
  const double w = m_pFrame->right - m_pFrame->left;
  Move(-w / 2.0, 0.0);
  m_pFrame->left -= w / 2.0;
  m_pFrame->right -= w / 2.0;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    auto* m = dynamic_cast<CRoDimMarkEnt*>(GetEntNext(pos));
    if (m != nullptr && !(m->GetDimAttr() & kLeadSkipped)) m->SetAttrPoints(m_base, m_dir);
  }
  const DtLine seg{L0, Q};
  DPoint E{};
  if (nType == GTOL_TYPE_TARGET) {
    const DtArc circle{Q, m_pFrame->right, 0.0, 360.0, DTARC_FULL};
    DPoint hits[2];
    int n = 0;
    roCalInslc(&seg, &circle, hits, &n);
    if (n < 1) return 1;
    E = hits[0];
  } else {
    DPoint hits[4];
    const DRect r{m_pFrame->left, m_pFrame->bottom, m_pFrame->right, m_pFrame->top};
    if (roCalCrossRectLine(&r, &seg, hits) < 1) return 1;
    E = hits[0];
  }
  const DPoint pts[2] = {L0, E};
  return AddLeader(pts, 2, tri, bTriangle, di);
}

int CRoDimGTolerance::MakeDimension(int nType, const DPoint& S, const DPoint& bend, const DPoint& point,
                                    const DPoint* pScale) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  if (nType < 0 || nType > GTOL_TYPE_TARGET) return 0;
  m_nType = nType;
  TakeScale(pScale);
  DPoint L0 = S, B = bend;
  CArray<DtElement, DtElement> tri;
  const bool bTriangle = nType == GTOL_TYPE_DATUM && m_bTriangle != 0;
  if (bTriangle && !PrepareTriangle(di, S, &B, &L0, tri)) return 0;
  if (Same(B, L0)) return 0;
  const DPoint F{point.x, B.y};
  if (!MakeDimension(nType, F, nullptr) || m_pFrame == nullptr) return 0;
  const DtLine up{B, DPoint{B.x, B.y + 1.0}};
  int side = 0;
  roCalPosln(&up, &F, &side);
  if (side == -1) {
    // The symbol always extends away from the bend.
    const double w = m_pFrame->right - m_pFrame->left;
    Move(-w, 0.0);
    m_pFrame->left -= w;
    m_pFrame->right -= w;
  }
  const DtLine leg{B, F};
  DPoint E = F;
  if (nType == GTOL_TYPE_TARGET) {
    const DtArc circle{F, m_pFrame->right, 0.0, 360.0, DTARC_FULL};
    DPoint hits[2];
    int n = 0;
    roCalInslc(&leg, &circle, hits, &n);
    if (n < 1) {
      ClearFrame();
      return MakeDimension(nType, S, B, nullptr);
    }
    E = hits[0];
  } else {
    DPoint hits[4];
    DRect r{m_pFrame->left, m_pFrame->bottom, m_pFrame->right, m_pFrame->top};
    if (roCalCrossRectLine(&r, &leg, hits) < 1 && roCalRectCheckLine(&r, &leg) == 0) return 1;
  }
  const DPoint pts[3] = {L0, B, E};
  return AddLeader(pts, 3, tri, bTriangle, di);
}

int CRoDimGTolerance::ModifyDimension(const DimInfo& info) {
  if (GetEntCount() < 1) return 0;
  CDtPolyLine lead;
  int n = 0;
  DPoint P0{}, P1{};
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || (p->GetDimAttr() & kLeaderBits) != kLeaderBits || (p->GetDimAttr() & DIMATTR_INVALID) ||
        p->IsDeleteNext())
      continue;
    if (p->GetPolyLine(&lead)) {
      n = lead.GetCount();
      if (n >= 1) lead.GetPoint(0, &P0);
      if (n >= 2) lead.GetPoint(1, &P1);
    }
    break;
  }
  if (m_bTriangle && n >= 1) {
    // A triangle side touches the apex; its attribute points are the triangle's base corners.
    const DPoint apex = P0;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
      auto* m = dynamic_cast<CRoDimMarkEnt*>(GetEntNext(pos));
      DPoint a, b;
      if (m == nullptr || (m->GetDimAttr() & kLeadSkipped) || !m->GetLine(&a, &b)) continue;
      if (!Same(a, apex) && !Same(b, apex)) continue;
      P0 = DPoint{(m->GetBasePoint().x + m->GetDirPoint().x) / 2.0, (m->GetBasePoint().y + m->GetDirPoint().y) / 2.0};
    }
  }
  auto tmp = std::make_unique<CRoDimGTolerance>(m_pFig);
  tmp->SetDimInfo(&info);
  tmp->m_tolerance = m_tolerance;
  for (INT_PTR i = 0; i < m_datums.GetSize(); ++i) tmp->m_datums.Add(m_datums[i]);
  tmp->m_dTriangleAngle = m_dTriangleAngle;
  tmp->m_bTriangle = m_bTriangle;
  const DPoint scale = m_scale;
  int ok = 0;
  if (n >= 3)
    ok = tmp->MakeDimension(m_nType, P0, P1, m_base, &scale);
  else if (n == 2)
    ok = tmp->MakeDimension(m_nType, P0, m_base, &scale);
  else
    ok = tmp->MakeDimension(m_nType, m_base, &scale);
  if (!ok) return 0;
  m_base = tmp->m_base;
  m_dir = tmp->m_dir;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p != nullptr) p->SetDeleteNext(1);
  }
  DimInfo rebuilt;
  if (tmp->GetDimInfo(&rebuilt)) SetDimInfo(&rebuilt);
  for (POSITION pos = tmp->GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = tmp->GetEntNext(pos);
    CRoDimEntity* copy = p != nullptr ? p->Clone() : nullptr;
    if (copy == nullptr) continue;
    copy->SetParent(this);
    if (AddEntTail(copy, 1) == nullptr) delete copy;
  }
  // The outline of the cells as rebuilt.
  ClearFrame();
  if (tmp->m_pFrame != nullptr) m_pFrame = new (std::nothrow) CDRect(*tmp->m_pFrame);
  SetModifiedFlag(1, 0);
  return 1;
}
