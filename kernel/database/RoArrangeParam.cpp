#include "database/RoArrangeParam.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool IsZero(double v) { return ZERO(v) != 0; }

DPoint Offset(const ArrangeParam& p) { return DPoint{p.Pos.x - p.Base.x, p.Pos.y - p.Base.y}; }

DPoint Rotate(DPoint p, double degrees) {
  const double a = degrees * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return DPoint{p.x * c - p.y * s, p.x * s + p.y * c};
}

// Difference of two angles brought into (-180, 180].
double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

bool UsesLayerScale(const ArrangeParam& p, const DPoint* s) { return s != nullptr && !(p.Cond & SMBCOND_PAPERSIZE); }

}  // namespace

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
  const DPoint d1 = Offset(*this), d2 = Offset(other);
  if (!IsZero(d1.x - d2.x) || !IsZero(d1.y - d2.y)) return 0;
  if (!IsZero(Zoom.x - other.Zoom.x) || !IsZero(Zoom.y - other.Zoom.y)) return 0;
  if (!IsZero(AngleDiff(Angle, other.Angle))) return 0;
  if ((Cond & SMBCOND_UNIT) && !IsZero(1.0 - Unit / other.Unit)) return 0;
  return 1;
}

int CRoArrangeParam::IsValid() const { return *this == CRoArrangeParam() ? 0 : 1; }

int CRoArrangeParam::IsTranslate() const {
  const DPoint d = Offset(*this);
  return IsZero(d.x) && IsZero(d.y) && IsZero(1.0 - Zoom.x) && IsZero(1.0 - Zoom.y) && IsZero(Angle) ? 0 : 1;
}

void CRoArrangeParam::Translate(DPoint* p, const DPoint* pLayerScale, int bInverse) const {
  if (p == nullptr) return;
  const DPoint d = Offset(*this);
  DPoint q = *p;
  if (!bInverse) {
    q = Rotate(DPoint{q.x * Zoom.x, q.y * Zoom.y}, Angle);
    q = DPoint{q.x + d.x, q.y + d.y};
    if (UsesLayerScale(*this, pLayerScale))
      q = DPoint{(q.x - d.x) * pLayerScale->x + d.x, (q.y - d.y) * pLayerScale->y + d.y};
  } else {
    if (UsesLayerScale(*this, pLayerScale))
      q = DPoint{(q.x - d.x) * (1.0 / pLayerScale->x) + d.x, (q.y - d.y) * (1.0 / pLayerScale->y) + d.y};
    q = Rotate(DPoint{q.x - d.x, q.y - d.y}, -Angle);
    q = DPoint{q.x * (1.0 / Zoom.x), q.y * (1.0 / Zoom.y)};
  }
  *p = q;
}
