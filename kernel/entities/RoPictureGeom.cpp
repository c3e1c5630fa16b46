// Picture geometry: placing, moving, turning, zooming and mirroring the
// reference position, size and angle, and the picture's outline.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeParam.h"
#include "entities/RoPicture.h"
#include "figure/RoLayerCtrl.h"
#include "base/roGeoRecord.h"

namespace RoPictureGeom_detail {

constexpr double kPicturePi = 3.141592653589793;

DPoint PictureLayerScale(const _PictureInfo* info, CRoLayerCtrl* layers) {
  const int no = static_cast<int>(info->LayNo);
  if (layers == nullptr || no < 0 || layers->GetLayer(no) == nullptr) return DPoint{1, 1};
  return layers->GetScale(no);
}

}  // namespace RoPictureGeom_detail

using namespace RoPictureGeom_detail;

int CRoPicture::Arrange(const ArrangeParam* p) {
  if (p == nullptr) return 1;
  const DPoint origin{0, 0};
  const DPoint zoom = p->Zoom;
  Zoom(&origin, &zoom);
  if (p->Angle != 0) Rotate(&origin, p->Angle);
  const DPoint d{p->Pos.x - p->Base.x, p->Pos.y - p->Base.y};
  return Move(&d);
}

int CRoPicture::Move(const DPoint* pDist) {
  if (pDist == nullptr) return 0;
  _PictureInfo* info = GetInfo();
  DPoint pos = info->Pos;
  pos.x += pDist->x;
  pos.y += pDist->y;
  info->Pos = pos;
  return 1;
}

int CRoPicture::Rotate(const DPoint* pCenter, double dAngle) {
  if (pCenter == nullptr) return 0;
  if (ZERO(dAngle)) return 1;
  _PictureInfo* info = GetInfo();
  DPoint pos = info->Pos;
  roRoteDtPoint(pCenter, dAngle, &pos);
  info->Pos = pos;
  const double s = info->Angle + dAngle;
  double k = std::trunc(s / 360.0);
  if (s < 0) k -= 1;
  info->Angle = s - 360.0 * k;
  return 1;
}

int CRoPicture::Zoom(const DPoint* pCenter, const DPoint* pFactors) {
  if (pCenter == nullptr || pFactors == nullptr) return 0;
  _PictureInfo* info = GetInfo();
  DPoint pos = info->Pos;
  pos.x = pCenter->x + (pos.x - pCenter->x) * pFactors->x;
  pos.y = pCenter->y + (pos.y - pCenter->y) * pFactors->y;
  info->Pos = pos;
  info->Width *= std::fabs(pFactors->x);
  info->Height *= std::fabs(pFactors->y);
  return 1;
}

int CRoPicture::Scale(const DPoint* pFactors) {
  if (pFactors == nullptr) return 0;
  _PictureInfo* info = GetInfo();
  info->Width *= std::fabs(pFactors->x);
  info->Height *= std::fabs(pFactors->y);
  return 1;
}

int CRoPicture::Mirror(const DtLine* pAxis) {
  if (pAxis == nullptr) return 0;
  _PictureInfo* info = GetInfo();
  const DPoint pos = info->Pos;
  DPoint image{};
  if (!roCalVmpnt(pAxis, &pos, &image)) return 0;
  info->Pos = image;
  const double t = atan2d(pAxis->end.y - pAxis->start.y, pAxis->end.x - pAxis->start.x);
  double a = 2 * t - info->Angle + 180;
  if (a > 360)
    a -= 360;
  else if (a < 0)
    a += 360;
  info->Angle = a;
  if (info->HAnchor == 0)
    info->HAnchor = 2;
  else if (info->HAnchor == 2)
    info->HAnchor = 0;
  return 1;
}

int CRoPicture::GetEdgePoint(const _PictureInfo* pInfo, DPoint out[4], CRoLayerCtrl* pLayers, int nMode) {
  if (pInfo == nullptr || out == nullptr) return 0;
  const DPoint s = PictureLayerScale(pInfo, pLayers);
  DPoint ref = pInfo->Pos;
  double w = pInfo->Width, h = pInfo->Height;
  if (nMode == 1 || nMode == 3) ref = DPoint{ref.x * s.x, ref.y * s.y};
  if (nMode == 0 || nMode == 3) w /= s.x, h /= s.x;
  const double x0 = -pInfo->HAnchor * w * 0.5, y0 = -pInfo->VAnchor * h * 0.5;
  DPoint d[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
  const double angle = pInfo->Angle;
  if (std::fabs(angle) > 1e-6) {
    const double a = angle * kPicturePi / 180, c = std::cos(a), sn = std::sin(a);
    for (DPoint& p : d) p = DPoint{p.x * c - p.y * sn, p.x * sn + p.y * c};
  }
  for (int i = 0; i < 4; ++i) {
    if (nMode == 0) d[i].y *= s.x / s.y;
    out[i] = DPoint{ref.x + d[i].x, ref.y + d[i].y};
  }
  return 1;
}

int CRoPicture::GetEdgePoint(DPoint out[4], CRoLayerCtrl* pLayers, int nMode) const {
  if (m_header.Handle == 0) return 0;
  return GetEdgePoint(GetInfo(), out, pLayers, nMode);
}

int CRoPicture::GetArea(DRect* pOut, int nMode) const {
  if (pOut == nullptr) return 0;
  DPoint c[4];
  GetEdgePoint(GetInfo(), c, m_pLayerCtrl, nMode);
  DRect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const DPoint& p : c) {
    r.minX = std::fmin(r.minX, p.x), r.minY = std::fmin(r.minY, p.y);
    r.maxX = std::fmax(r.maxX, p.x), r.maxY = std::fmax(r.maxY, p.y);
  }
  *pOut = r;
  return 1;
}

int CRoPicture::PtInArea(const DPoint* p, int nMode, int) const {
  if (p == nullptr) return 0;
  const _PictureInfo* info = GetInfo();
  const DPoint s = PictureLayerScale(info, m_pLayerCtrl);
  DPoint ref = info->Pos;
  double w = info->Width, h = info->Height;
  if (nMode == 0) w /= s.x, h /= s.y;
  if (nMode == 1) ref = DPoint{ref.x * s.x, ref.y * s.y};
  const double left = -info->HAnchor * w * 0.5, bottom = -info->VAnchor * h * 0.5;
  double dx = p->x - ref.x, dy = p->y - ref.y;
  const double angle = info->Angle;
  if (std::fabs(angle) >= 1e-5) {
    const double a = -angle * kPicturePi / 180, c = std::cos(a), sn = std::sin(a);
    const double tx = dx * c - dy * sn, ty = dx * sn + dy * c;
    dx = tx, dy = ty;
  }
  return dx >= left && dx <= left + w && dy >= bottom && dy <= bottom + h ? 1 : 0;
}
