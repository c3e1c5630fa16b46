#include "database/RoArrangeParam.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"

namespace RoArrangeParam_detail {

constexpr double kArrangePi = 3.141592653589793;

bool ArrangeIsZero(double v) { return ZERO(v) != 0; }

DPoint ArrangeOffset(const ArrangeParam& p) { return DPoint{p.Pos.x - p.Base.x, p.Pos.y - p.Base.y}; }

DPoint ArrangeRotate(DPoint p, double degrees) {
  const double a = degrees * kArrangePi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return DPoint{p.x * c - p.y * s, p.x * s + p.y * c};
}

// Difference of two angles brought into (-180, 180].
double ArrangeAngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

bool ArrangeUsesLayerScale(const ArrangeParam& p, const DPoint* s) { return s != nullptr && !(p.Cond & SMBCOND_PAPERSIZE); }

}  // namespace RoArrangeParam_detail

using namespace RoArrangeParam_detail;

void CRoArrangeParam::SetIdentity(ArrangeParam* p) {
  std::memset(p, 0, sizeof(ArrangeParam));
  p->LayNo = 0xFFFF;
  p->Zoom = DPoint{1.0, 1.0};
  p->Unit = 1.0;
  p->PenNo = -1;
  p->ColorNo = -1;
}

void CRoArrangeParam::SetIdentity() { SetIdentity(this); }

int CRoArrangeParam::operator==(const ArrangeParam& other) const {
  if (Cond != other.Cond || LayNo != other.LayNo || PenNo != other.PenNo || ColorNo != other.ColorNo) return 0;
  const DPoint d1 = ArrangeOffset(*this), d2 = ArrangeOffset(other);
  if (!ArrangeIsZero(d1.x - d2.x) || !ArrangeIsZero(d1.y - d2.y)) return 0;
  if (!ArrangeIsZero(Zoom.x - other.Zoom.x) || !ArrangeIsZero(Zoom.y - other.Zoom.y)) return 0;
  if (!ArrangeIsZero(ArrangeAngleDiff(Angle, other.Angle))) return 0;
  if ((Cond & SMBCOND_UNIT) && !ArrangeIsZero(1.0 - Unit / other.Unit)) return 0;
  return 1;
}

int CRoArrangeParam::IsValid() const { return *this == CRoArrangeParam() ? 0 : 1; }

int CRoArrangeParam::IsTranslate() const {
  // Asked for every record drawn: the tolerance is read once.
  const double tol = roCalErrDistGet();
  const auto zero = [tol](double v) { return std::fabs(v) < tol; };
  const DPoint d = ArrangeOffset(*this);
  return zero(d.x) && zero(d.y) && zero(1.0 - Zoom.x) && zero(1.0 - Zoom.y) && zero(Angle) ? 0 : 1;
}

void CRoArrangeParam::Translate(DPoint* p, const DPoint* pLayerScale, int bInverse) const {
  if (p == nullptr) return;
  const DPoint d = ArrangeOffset(*this);
  DPoint q = *p;
  if (!bInverse) {
    q = ArrangeRotate(DPoint{q.x * Zoom.x, q.y * Zoom.y}, Angle);
    q = DPoint{q.x + d.x, q.y + d.y};
    if (ArrangeUsesLayerScale(*this, pLayerScale))
      q = DPoint{(q.x - d.x) * pLayerScale->x + d.x, (q.y - d.y) * pLayerScale->y + d.y};
  } else {
    if (ArrangeUsesLayerScale(*this, pLayerScale))
      q = DPoint{(q.x - d.x) * (1.0 / pLayerScale->x) + d.x, (q.y - d.y) * (1.0 / pLayerScale->y) + d.y};
    q = ArrangeRotate(DPoint{q.x - d.x, q.y - d.y}, -Angle);
    q = DPoint{q.x * (1.0 / Zoom.x), q.y * (1.0 / Zoom.y)};
  }
  *p = q;
}

namespace RoArrangeParam_detail {
thread_local const CStringList* t_pNames = nullptr;
}  // namespace RoArrangeParam_detail

CRoArrangeNames::CRoArrangeNames(const CStringList* pNames) : m_pPrevious(RoArrangeParam_detail::t_pNames) {
  RoArrangeParam_detail::t_pNames = pNames;
}

CRoArrangeNames::~CRoArrangeNames() { RoArrangeParam_detail::t_pNames = m_pPrevious; }

const CStringList* CRoArrangeNames::Current() { return RoArrangeParam_detail::t_pNames; }
