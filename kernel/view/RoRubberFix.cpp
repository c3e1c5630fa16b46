// CRoRubber: fixing the cursor point onto the command's constraint (angle
// steps, fixed directions and lengths, rectangle sizes and ratios) and the
// semi-automatic rounding of lengths and rectangle extents.
#include <cmath>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

namespace RoRubberFix_detail {

DPoint FxAlong(const DPoint& p, double length, double angle) {
  return DPoint{p.x + length * cosd(angle), p.y + length * sind(angle)};
}

// Direction in degrees within -180..180.
double FxDirection(const DPoint& from, const DPoint& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI;
}

// Foot of p on the line through start in direction angle.
DPoint FxFoot(const DPoint& p, const DPoint& start, double angle) {
  const double ux = cosd(angle), uy = sind(angle);
  const double t = (p.x - start.x) * ux + (p.y - start.y) * uy;
  return DPoint{start.x + t * ux, start.y + t * uy};
}

DPoint FxRotate(const DPoint& v, double angle) {
  const double c = cosd(angle), s = sind(angle);
  return DPoint{v.x * c - v.y * s, v.x * s + v.y * c};
}

int AngleSteps(DPoint* point, int mode, const DPoint& start, double baseAngle, double step, double length,
               double searchDistance, unsigned long* fixInfo, double* fixValue) {
  const double tol = roCalErrDistGet();
  if (step > 180.0 || step <= 0.0) return 0;
  const double a = FxDirection(start, *point);
  const double q = baseAngle >= a ? (a - baseAngle - step / 2) / step : (a - baseAngle + step / 2) / step;
  const double fixed = std::trunc(q) * step;
  const double dir = baseAngle + fixed;
  const DPoint target = std::fabs(length) >= tol ? FxAlong(start, length, dir) : FxFoot(*point, start, dir);
  if (mode == 6) {
    const DPoint f = FxFoot(*point, start, dir);
    const double off = std::hypot(point->x - f.x, point->y - f.y);
    const bool onRay = (f.x - start.x) * cosd(dir) + (f.y - start.y) * sind(dir) >= -tol;
    if (!(off < searchDistance && onRay)) {
      if (std::fabs(length) >= tol) *point = FxAlong(start, length, a);
      return 0;
    }
  }
  *point = target;
  if (fixInfo) *fixInfo = 1;
  if (fixValue) *fixValue = fixed;
  return 1;
}

}  // namespace RoRubberFix_detail

using namespace RoRubberFix_detail;

int CRoRubber::FixLinePointEx(DPoint* point, int mode, const DPoint* start, double baseAngle, double angle,
                              double length, double searchDistance, unsigned long* fixInfo, double* fixValue) {
  if (fixInfo) *fixInfo = 0;
  if (point == nullptr || start == nullptr) return 0;
  const double tol = roCalErrDistGet();
  const DPoint s = *start;
  switch (mode & 0xF) {
    case 0:
      if (std::fabs(length) < tol) return 0;
      *point = FxAlong(s, length, FxDirection(s, *point));
      return 1;
    case 1: {
      point->y = s.y;
      if (std::fabs(length) >= tol) point->x = s.x + (point->x < s.x ? -length : length);
      if (fixInfo) *fixInfo = 1;
      if (fixValue) *fixValue = point->x < s.x ? 180.0 : 0.0;
      return 1;
    }
    case 2: {
      point->x = s.x;
      if (std::fabs(length) >= tol) point->y = s.y + (point->y < s.y ? -length : length);
      if (fixInfo) *fixInfo = 1;
      if (fixValue) *fixValue = point->y < s.y ? 270.0 : 90.0;
      return 1;
    }
    case 3: return AngleSteps(point, 3, s, baseAngle, angle, length, searchDistance, fixInfo, fixValue);
    case 4: {
      double dir = angle;
      const double back = FxDirection(*point, s);
      if (std::fabs(roCaAngleSub(angle, back)) < 90.0) dir = angle - 180.0;
      *point = std::fabs(length) >= tol ? FxAlong(s, length, dir) : FxFoot(*point, s, dir);
      return 1;
    }
    case 6:
      if (std::fabs(searchDistance) >= tol)
        return AngleSteps(point, 6, s, baseAngle, angle, length, searchDistance, fixInfo, fixValue);
      return FixLinePointEx(point, 0, start, baseAngle, angle, length, searchDistance, fixInfo, fixValue);
    default: return 0;
  }
}

int CRoRubber::FixLinePoint(DPoint* point, int mode, const DPoint* start, double baseAngle, double angle, double length,
                            double searchDistance) {
  return FixLinePointEx(point, mode, start, baseAngle, angle, length, searchDistance, nullptr, nullptr);
}

void CRoRubber::FixRectPoint(DPoint* point, int BType, const DPoint* base, double angle, double FactX, double FactY) {
  if (point == nullptr || base == nullptr) return;
  const double tol = roCalErrDistGet();
  const uint32_t t = uint32_t(BType);
  if (t & 0x100) {
    const bool hasX = std::fabs(FactX) >= tol, hasY = std::fabs(FactY) >= tol;
    if (hasX == hasY) return;
    const double size = hasX ? FactX : FactY;
    const uint32_t bits = hasX ? (t & 0xF0000) >> 16 : (t & 0xF00000) >> 20;
    double dir = hasX ? angle : angle + 90.0;
    if (size < 0 || (bits & 0x4)) dir += 180.0;
    double extent = std::fabs(size);
    if (bits & 0x2) extent /= 2;
    const double ux = cosd(dir), uy = sind(dir);
    const double across = -(point->x - base->x) * uy + (point->y - base->y) * ux;
    *point = DPoint{base->x + extent * ux - across * uy, base->y + extent * uy + across * ux};
    return;
  }
  if (!(FactX > 0 && FactY / FactX > 0)) return;
  const double r = FactY / FactX;
  const int kind = int(t & 0xFF);
  const DPoint origin = kind == 1 ? DPoint{2 * base->x - point->x, 2 * base->y - point->y} : *base;
  DPoint d = FxRotate(DPoint{point->x - origin.x, point->y - origin.y}, -angle);
  const double ratio = std::fabs(d.x) > 0 ? std::fabs(d.y / d.x) : HUGE_VAL;
  if (r <= ratio)
    d.x = std::copysign(std::fabs(d.y) / r, d.x);
  else
    d.y = std::copysign(std::fabs(d.x) * r, d.y);
  const DPoint back = FxRotate(d, angle);
  if (kind == 0)
    *point = DPoint{origin.x + back.x, origin.y + back.y};
  else
    *point = DPoint{base->x + back.x / 2, base->y + back.y / 2};
}

DPoint CRoRubber::LayerScale() const {
  if (m_pFig == nullptr || m_nLayNo < 0) return DPoint{1, 1};
  CRoLayerCtrl* layers = GetLayerCtrl();
  if (layers == nullptr || layers->GetLayer(m_nLayNo) == nullptr) return DPoint{1, 1};
  const DPoint s = layers->GetScale(m_nLayNo);
  return DPoint{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
}

double CRoRubber::FixDistance(double* length) {
  const double s = m_dSchDist * 0.4 / LayerScale().x;
  if (s > 100000 || std::fabs(s) < roCalErrDistGet()) return -1.0;
  double step = 0.001;
  const double limits[] = {10000, 1000, 100, 10, 1, 0.1, 0.01, 0.001};
  const double steps[] = {100000, 10000, 1000, 100, 10, 1, 0.1, 0.01};
  for (int i = 0; i < 8; ++i) {
    if (s > limits[i]) {
      step = steps[i];
      break;
    }
  }
  if (length) *length = CRoNumString::DoubleRounds(*length, int(std::lround(-std::log10(step))));
  return step;
}

unsigned long CRoRubber::FixLinePointLength(DPoint* point, const DPoint* fixed, const DPoint* start) {
  CRoViewCtrl* vc = ViewCtrl();
  if (vc == nullptr || vc->GetView(m_nViewNo) == nullptr || point == nullptr || start == nullptr) return 0;
  double len = m_dCurLength;
  const double step = FixDistance(&len);
  if (step > 0) {
    const DPoint p = FxAlong(*start, len, m_dCurAngle);
    const DPoint sc = LayerScale();
    const double th = m_dCurAngle;
    const double tol =
        sc.x == sc.y ? m_dSchDist / sc.x : std::hypot(m_dSchDist * cosd(th) / sc.x, m_dSchDist * sind(th) / sc.y);
    const DPoint from = fixed ? *fixed : *point;
    if (std::hypot(from.x - p.x, from.y - p.y) < tol) {
      *point = p;
      m_uFixInfo |= FIX_LENGTH;
      m_dFixLength = m_dCurLength = len;
    }
    const DtLine along{*start, *point};
    AddGraduate(along, step, -1, 0, 1);
    m_uFixInfo |= FIX_GRADUATE;
  }
  return 2;
}

int CRoRubber::Fix(DPoint* point) {
  m_uFixInfo = 0;
  if (point == nullptr) return 0;
  const double tol = roCalErrDistGet();
  DPoint start{0, 0};
  int mode = 0;
  double baseAngle = 0, angle = 0, length = 0;
  switch (m_nDispType) {
    case TYPE_LINE: {
      const LineParam& l = m_param.line;
      start = (l.Base & 0x20000) ? l.end : l.start;
      mode = l.Mode;
      baseAngle = l.BaseAngle;
      angle = l.Angle;
      length = l.Length;
      break;
    }
    case TYPE_STLINE:
      start = m_param.stLine.line.point;
      mode = (m_param.stLine.Mode & 0xF) == 4 ? (m_param.stLine.Mode & ~0xF) : m_param.stLine.Mode;
      angle = m_param.stLine.Angle;
      break;
    case TYPE_BALLOON:
      start = m_param.balloon.start;
      mode = m_param.balloon.Mode;
      angle = m_param.balloon.Angle;
      length = m_param.balloon.Length;
      break;
    case TYPE_RECT:
    case TYPE_RECTARC: {
      const RectParam& r = m_param.rect;
      FixRectPoint(point, int(r.BType), &r.base, r.Angle, r.FactX, r.FactY);
      const DPoint d = FxRotate(DPoint{point->x - r.base.x, point->y - r.base.y}, -r.Angle);
      m_dCurValue[0] = d.x;
      m_dCurValue[1] = d.y;
      const bool bothFixed = (r.BType & 0x100) && std::fabs(r.FactX) >= tol && std::fabs(r.FactY) >= tol;
      if ((r.BType & 0x8000) && !bothFixed) FixRectExtents(point, &m_dCurValue[0], &m_dCurValue[1]);
      return 1;
    }
    case TYPE_ELLIPSE2P:
      // The second axis point runs along the rotation through the first.
      if ((m_param.ellipse2p.Mode & 0xFF) != 0) return 0;
      return FixLinePoint(point, 4, &m_param.ellipse2p.point, 0, m_param.ellipse2p.ellipse.rotation, 0, 0);
    default: return 0;
  }
  const DPoint cursor = *point;
  int result = FixLinePointEx(point, mode, &start, baseAngle, angle, length, m_dSchDist / LayerScale().x, &m_uFixInfo,
                              &m_dFixAngle);
  m_dCurAngle = atan2d(point->y - start.y, point->x - start.x);
  m_dCurLength = std::hypot(point->x - start.x, point->y - start.y);
  m_uFixInfo |= FIX_CURANGLE | FIX_CURLENGTH;
  if ((mode & 0x8000) && std::fabs(length) < tol) {
    const int m = mode & 0xF;
    const DPoint constrained = *point;
    const DPoint from = m >= 1 && m <= 4 ? constrained : cursor;
    if (FixLinePointLength(point, &from, &start) != 0) result |= 1;
  }
  m_dCurValue[0] = atan2d(point->y - start.y, point->x - start.x);
  m_dCurValue[1] = std::hypot(point->x - start.x, point->y - start.y);
  return result;
}

int CRoRubber::FixRectExtents(DPoint* point, double* width, double* height) {
  const RectParam& r = m_param.rect;
  const double tol = roCalErrDistGet();
  const bool freeW = std::fabs(r.FactX) < tol, freeH = std::fabs(r.FactY) < tol;
  double w = std::fabs(*width), h = std::fabs(*height);
  double stepW = -1, stepH = -1;
  const bool rounded = m_nDispType == TYPE_RECTARC && std::fabs(r.dR) > 0 &&
                       (std::fabs(r.dR) >= std::fabs(*width) || std::fabs(r.dR) >= std::fabs(*height));
  if (!rounded) {
    if (freeW) stepW = FixDistance(&w);
    if (freeH) stepH = FixDistance(&h);
  }
  if (stepW <= 0 && stepH <= 0) return 0;
  const double cx = std::copysign(stepW > 0 ? w : std::fabs(*width), *width >= 0 ? 1.0 : -1.0);
  const double cy = std::copysign(stepH > 0 ? h : std::fabs(*height), *height >= 0 ? 1.0 : -1.0);
  const int kind = int(r.BType & 0xFF);
  const bool wMid = (r.BType & 0xF0000) == 0x20000, hMid = (r.BType & 0xF00000) == 0x200000;
  double y0, x0;
  if (kind == 1) {
    y0 = x0 = 0;
  } else if (m_nDispType == TYPE_RECT) {
    y0 = wMid ? 0 : cy;
    x0 = hMid ? 0 : cx;
  } else {
    y0 = hMid || (kind == 0 && r.FactY > 0) ? 0 : cy;
    x0 = wMid || (kind == 0 && r.FactX > 0) ? 0 : cx;
  }
  const int sideW = (cy >= 0 ? -1 : 1) * (cx >= 0 ? 1 : -1);
  const int sideH = (cx >= 0 ? 1 : -1) * (cy >= 0 ? 1 : -1);
  auto world = [&](double x, double y) {
    const DPoint v = FxRotate(DPoint{x, y}, r.Angle);
    return DPoint{r.base.x + v.x, r.base.y + v.y};
  };
  auto scale = [&](int entry, const DtLine& l, double step, int side, int baseLine) {
    if (step > 0) {
      PutLine(entry, l);
      AddGraduate(l, step, side, baseLine, 0);
    } else {
      roSetElementBody(&m_aDisp[entry], ROELEM_POINT, l.end);
    }
  };
  const bool type3 = m_nDispType == TYPE_RECTARC;
  scale(8, DtLine{world(0, y0), world(cx, y0)}, stepW, sideW, kind == 1 || (type3 && hMid) ? 1 : 0);
  scale(9, DtLine{world(x0, 0), world(x0, cy)}, stepH, sideH, kind == 1 || (type3 && wMid) ? 1 : 0);
  roSetElementBody(&m_aDisp[10], ROELEM_POINT, DPoint{double(sideW), double(sideH)});
  m_uFixInfo |= FIX_GRADUATE | FIX_LENGTH;
  *point = world(cx, cy);
  *width = cx;
  *height = cy;
  return 1;
}
