// CRoOcfArrange: level stack, level flags and the general mapping.
#include "database/RoOcfArrange.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"

int CRoOcfArrange::s_nUseOcfArrange = 0;

namespace RoOcfArrange_detail {

DPoint Rotate(DPoint p, double deg) {
  const double c = cosd(deg), s = sind(deg);
  return DPoint{c * p.x - s * p.y, s * p.x + c * p.y};
}

double Normalize360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// A 2-by-2 linear map, row by row.
struct Linear {
  double m[4];
  static Linear Identity() { return Linear{{1, 0, 0, 1}}; }
  // Zoom first, then the rotation.
  static Linear RotateZoom(double deg, DPoint z) {
    const double c = cosd(deg), s = sind(deg);
    return Linear{{c * z.x, -s * z.y, s * z.x, c * z.y}};
  }
  Linear operator*(const Linear& o) const {
    return Linear{{m[0] * o.m[0] + m[1] * o.m[2], m[0] * o.m[1] + m[1] * o.m[3], m[2] * o.m[0] + m[3] * o.m[2],
                   m[2] * o.m[1] + m[3] * o.m[3]}};
  }
  // A rotation times a uniform zoom (mirrored or not).
  bool IsSimilar() const {
    const double tol = 1e-12 * (std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]) + std::fabs(m[3]) + 1);
    return (std::fabs(m[0] - m[3]) <= tol && std::fabs(m[1] + m[2]) <= tol) ||
           (std::fabs(m[0] + m[3]) <= tol && std::fabs(m[1] - m[2]) <= tol);
  }
  bool Inverse(Linear* out) const {
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det == 0 || !std::isfinite(det)) return false;
    *out = Linear{{m[3] / det, -m[1] / det, -m[2] / det, m[0] / det}};
    return true;
  }
  DPoint Apply(DPoint p) const { return DPoint{m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y}; }
};

ArrangeParam BaseLevel() {
  ArrangeParam p;
  std::memset(&p, 0, sizeof p);
  p.Zoom = DPoint{1.0, 1.0};
  p.Unit = 1.0;
  p.PenNo = p.ColorNo = -1;
  p.LayNo = 0xFFFE;
  return p;
}

}  // namespace RoOcfArrange_detail

using namespace RoOcfArrange_detail;

CRoOcfArrange::CRoOcfArrange(CRoViewCtrl* pView) : m_pView(pView) {}

int CRoOcfArrange::SetRefArrange(ArrangeParam* pRef, const DPoint* pLayerScale) {
  m_pRef = pRef;
  m_pLayerScale = pLayerScale;
  return 1;
}

int CRoOcfArrange::Init(CRoFig* pFig, CRoDtb* pDtb, int bReset) {
  if (m_bOwnRef && m_pRef != nullptr) {
    CRoArrangeParam ref;
    ref.Init(pFig, pDtb, nullptr);
    *m_pRef = ref;
  }
  const bool nested =
      m_levels.size() > 2 || (m_levels.size() == 2 && !(m_levels[1].p.Cond & FLAG_STORE_LEVEL));
  if (!bReset && nested && m_pRef != nullptr) {
    m_pRef->Cond |= FLAG_STOP;
    return 1;
  }
  m_levels.clear();
  Level base{BaseLevel(), 0, std::string()};
  if (m_pLayerScale != nullptr) {
    base.p.Zoom.x = m_pLayerScale->x;
    base.p.Zoom.y = m_pLayerScale->y;
  }
  m_levels.push_back(base);
  ArrangeParam storeParam;
  if (pDtb != nullptr && pDtb->GetArrangeParam(&storeParam) && CRoArrangeParam(storeParam).IsValid()) {
    storeParam.Cond = (storeParam.Cond & ~FLAG_STOP) | FLAG_STORE_LEVEL;
    m_levels.push_back(Level{storeParam, 0, std::string()});
  }
  m_bHatching = 0;
  m_hatchOffset = DPoint{0, 0};
  CheckArrangeArray();
  return 1;
}

void CRoOcfArrange::CheckArrangeArray() {
  // The parts' angles and zooms as the folded placement composes them: a part
  // with a free angle (zoom) takes its own in place of the enclosing parts',
  // and a part inside it keeps the free one. The base level is the layer
  // scale of the view, which every part takes.
  uint32_t outerFlags = 0;
  double outerAngle = 0;
  DPoint outerZoom{1, 1};
  // The linear map of the levels above the base so far.
  Linear outer = Linear::Identity();
  for (size_t i = 0; i < m_levels.size(); ++i) {
    Level& l = m_levels[i];
    l.rotate = l.p.Angle;
    l.zoom = l.p.Zoom;
    l.general = false;
    if (i == 0) continue;
    const uint32_t own = l.p.Cond;
    if (own & FLAG_NO_ROTATE) {
      l.rotate = l.p.Angle - outerAngle;
      outerAngle = l.p.Angle;
    } else if (outerFlags & FLAG_NO_ROTATE) {
      l.rotate = 0;
    } else {
      outerAngle += l.p.Angle;
    }
    if (own & FLAG_NO_ZOOM) {
      l.zoom = DPoint{outerZoom.x != 0 ? l.p.Zoom.x / outerZoom.x : l.p.Zoom.x,
                      outerZoom.y != 0 ? l.p.Zoom.y / outerZoom.y : l.p.Zoom.y};
      outerZoom = l.p.Zoom;
    } else if (outerFlags & FLAG_NO_ZOOM) {
      l.zoom = DPoint{1, 1};
    } else {
      outerZoom = DPoint{outerZoom.x * l.p.Zoom.x, outerZoom.y * l.p.Zoom.y};
    }
    Linear mine = Linear::RotateZoom(l.rotate, l.zoom);
    if (own & FLAG_NO_ZOOM) {
      // The part's content takes its own zoom under the angle it has, whatever
      // the enclosing parts zoom: their map is undone where it is uneven.
      const Linear want = Linear::RotateZoom(outerAngle, l.p.Zoom);
      Linear undo;
      if (!outer.IsSimilar() && outer.Inverse(&undo)) {
        mine = undo * want;
        l.general = true;
        std::memcpy(l.m, mine.m, sizeof l.m);
      }
    }
    outer = outer * mine;
    outerFlags |= own;
  }
  // The general mapping is needed for a non-uniform zoom outside a rotation.
  uint32_t stop = 0, result = 0;
  for (size_t i = m_levels.size(); i-- > 0;) {
    Level& l = m_levels[i];
    if (l.zoom.y != l.zoom.x) {
      result |= 0x2;
      if (result & 0x1) result |= 0x4;
    }
    if (l.rotate != 0) result |= 0x1;
    stop |= l.p.Cond & FLAG_STOP;
    l.computed = result | stop;
  }
  m_bSlant = (result & 0x4) != 0 || s_nUseOcfArrange == 2 ? 1 : 0;
}

void CRoOcfArrange::ApplyLayerScale() {
  if (m_pLayerScale != nullptr && !m_levels.empty()) {
    m_levels[0].p.Zoom.x = m_pLayerScale->x;
    m_levels[0].p.Zoom.y = m_pLayerScale->y;
    m_levels[0].zoom = m_levels[0].p.Zoom;
  }
}

int CRoOcfArrange::AddTransform(ArrangeParam* pPlacement, int nRecordLayer, const ArrangeExAttrView* pExAttr,
                                const char* lpszName, const DPoint* pLayerScale, const DPoint* pPlacementLayerScale,
                                int bSymbolNode) {
  Level level{m_pRef != nullptr ? *m_pRef : BaseLevel(), 0, std::string()};
  if (level.p.Level > 0) level.p.Level = uint8_t(level.p.Level - 1);
  if (lpszName != nullptr) level.name.assign(lpszName, strnlen(lpszName, 62));
  const uint32_t placementFlags = pPlacement != nullptr ? pPlacement->Cond : 0;
  const uint32_t exFlags = pExAttr != nullptr ? pExAttr->flags : 0;
  DPoint origin = pExAttr != nullptr ? pExAttr->origin : DPoint{0, 0};
  int layer = nRecordLayer;
  if ((placementFlags & FLAG_OWN_LAYER) && pPlacement != nullptr) layer = pPlacement->LayNo;
  const DPoint* scale = nullptr;
  if (layer >= 0 && layer != 0xFFFF) {
    // A layer taken from the placement keeps the origin unscaled, except for a symbol node.
    if (!(((placementFlags | exFlags) & FLAG_OWN_LAYER) && !bSymbolNode)) scale = pLayerScale;
  } else if (pPlacement != nullptr && pPlacement->LayNo != 0xFFFF && level.p.Level > 0) {
    scale = pPlacementLayerScale;
  }
  if (scale != nullptr) {
    origin.x *= scale->x;
    origin.y *= scale->y;
  }
  if (layer >= 0) level.p.LayNo = uint16_t(layer);
  uint32_t flags = exFlags;
  if (level.p.Level > 0) flags &= ~uint32_t(FLAG_LAYER_UNITS);
  level.p.Cond = flags;
  // The part's base point does not move it (the folded placement adds it to
  // both its position and its base), and the enclosing placement's base point
  // is already in the enclosing level: the level is moved by its origin.
  level.p.Pos = origin;
  level.p.Base = DPoint{0, 0};
  level.p.Angle = pExAttr != nullptr ? pExAttr->angle : 0;
  if ((placementFlags & FLAG_NO_ROTATE) && !(exFlags & FLAG_NO_ROTATE)) level.p.Angle = 0;
  if ((placementFlags & FLAG_NO_ZOOM) && !(exFlags & FLAG_NO_ZOOM)) {
    level.p.Zoom.x = level.p.Zoom.y = level.p.Unit = 1.0;
  } else if (pExAttr != nullptr) {
    level.p.Zoom.x = pExAttr->zoomX;
    level.p.Zoom.y = pExAttr->zoomY;
    level.p.Unit = pExAttr->scale;
  }
  if (!(exFlags & FLAG_REPLACE) || m_levels.empty()) {
    ApplyLayerScale();
    m_levels.push_back(level);
  } else {
    level.p.Level = m_levels.back().p.Level;
    m_levels.back() = level;
  }
  CheckArrangeArray();
  return 1;
}

int CRoOcfArrange::AddTransform(ArrangeParam* pPlacement, int nRecordLayer, const _ArrangeExAttr* pExAttr,
                                double dUnitZoom, const char* lpszName, const DPoint* pLayerScale,
                                const DPoint* pPlacementLayerScale, int bSymbolNode) {
  if (pExAttr == nullptr)
    return AddTransform(pPlacement, nRecordLayer, static_cast<const ArrangeExAttrView*>(nullptr), lpszName,
                        pLayerScale, pPlacementLayerScale, bSymbolNode);
  const ArrangeExAttrView view{pExAttr->Cond, pExAttr->Pos, pExAttr->Angle, pExAttr->Zoom.x * dUnitZoom,
                               pExAttr->Zoom.y * dUnitZoom, 1.0};
  return AddTransform(pPlacement, nRecordLayer, &view, lpszName, pLayerScale, pPlacementLayerScale, bSymbolNode);
}

namespace {
CRoOcfArrange::ArrangeParamIncFunc& IncFunc() {
  static CRoOcfArrange::ArrangeParamIncFunc s_func = nullptr;
  return s_func;
}
CRoOcfArrange::LayerScaleFunc& ScaleFunc() {
  static CRoOcfArrange::LayerScaleFunc s_func = nullptr;
  return s_func;
}
}  // namespace

void CRoOcfArrange::SetArrangeParamIncFunc(ArrangeParamIncFunc pFunc) { IncFunc() = pFunc; }
void CRoOcfArrange::SetLayerScaleFunc(LayerScaleFunc pFunc) { ScaleFunc() = pFunc; }

int CRoOcfArrange::AddTransform(ArrangeParam* pPlacement, CRoDtbRecord* pRec, const _ArrangeExAttr* pExAttr,
                                double dUnitZoom, const char* lpszName) {
  if (m_bOwnRef && m_pRef != nullptr && pRec != nullptr && IncFunc() != nullptr) IncFunc()(m_pRef, pRec, pExAttr);
  const int recordLayer = pRec != nullptr ? pRec->GetLayNo() : -1;
  const bool own = pPlacement != nullptr && (pPlacement->Cond & FLAG_OWN_LAYER);
  CRoFig* fig = pRec != nullptr ? pRec->GetFig() : nullptr;
  DPoint scale{1, 1}, placementScale{1, 1};
  const bool hasScale =
      fig != nullptr && ScaleFunc() != nullptr && ScaleFunc()(fig, own ? pPlacement->LayNo : recordLayer, &scale);
  const bool hasPlacementScale = fig != nullptr && ScaleFunc() != nullptr && pPlacement != nullptr &&
                                 ScaleFunc()(fig, pPlacement->LayNo, &placementScale);
  const char* node = pRec != nullptr && pRec->IsNodeType() ? pRec->GetDtNode() : nullptr;
  const int symbol = node != nullptr && std::strncmp(node, "BaseModule::Symbol::", 20) == 0 ? 1 : 0;
  return AddTransform(pPlacement, recordLayer, pExAttr, dUnitZoom, lpszName, hasScale ? &scale : nullptr,
                      hasPlacementScale ? &placementScale : nullptr, symbol);
}

int CRoOcfArrange::RemoveTransform(ArrangeParam* pPlacement) {
  if (m_levels.size() > 1) m_levels.pop_back();
  if (m_bOwnRef && m_pRef != nullptr && pPlacement != nullptr) *m_pRef = *pPlacement;
  CheckArrangeArray();
  return GetLevelCount();
}

int CRoOcfArrange::SetLayerTransform(const DPoint* pScale, int nLayer) {
  if (m_levels.empty()) return 1;
  if (pScale != nullptr) {
    m_levels[0].p.Zoom.x = pScale->x;
    m_levels[0].p.Zoom.y = pScale->y;
  }
  m_levels[0].p.LayNo = uint16_t(nLayer);
  CheckArrangeArray();
  return 1;
}

int CRoOcfArrange::LastLevel() const { return m_pRef != nullptr && (m_pRef->Cond & FLAG_LAYER_UNITS) ? 1 : 0; }

DPoint CRoOcfArrange::MapPoint(DPoint p) const {
  if (m_bHatching) {
    p = Rotate(DPoint{m_hatchScale.x * p.x, m_hatchScale.y * p.y}, m_dPatternAngle);
    p.x += m_hatchOffset.x;
    p.y += m_hatchOffset.y;
  }
  for (int i = GetLevelCount() - 1; i >= LastLevel(); --i) {
    const Level& l = m_levels[size_t(i)];
    p = l.general ? Linear{{l.m[0], l.m[1], l.m[2], l.m[3]}}.Apply(p)
                  : Rotate(DPoint{l.zoom.x * p.x, l.zoom.y * p.y}, l.rotate);
    p.x += l.p.Pos.x - l.p.Base.x;
    p.y += l.p.Pos.y - l.p.Base.y;
    if (l.computed & FLAG_STOP) break;
  }
  return p;
}

int CRoOcfArrange::Translate(int nCount, DPoint* pPoints) {
  ApplyLayerScale();
  if (m_pRef != nullptr && (m_pRef->Cond & FLAG_STOP)) return 1;
  if (!m_bSlant) return 0;
  for (int i = 0; pPoints != nullptr && i < nCount; ++i) pPoints[i] = MapPoint(pPoints[i]);
  return 1;
}

int CRoOcfArrange::TranslateAngle(double& dAngle) {
  DPoint pts[2] = {{0, 0}, {cosd(dAngle), sind(dAngle)}};
  if (!Translate(2, pts)) return 0;
  dAngle = atan2d(pts[1].y - pts[0].y, pts[1].x - pts[0].x);
  return 1;
}

int CRoOcfArrange::Translate(DtEllipse* pEllipse) {
  ApplyLayerScale();
  if (pEllipse == nullptr) return 0;
  if (m_pRef != nullptr && (m_pRef->Cond & FLAG_STOP)) return 0;
  if (!m_bSlant) return 0;
  const double tol = roCalErrDistGet();
  DtEllipse e = *pEllipse;
  for (int i = GetLevelCount() - 1; i >= LastLevel(); --i) {
    const Level& l = m_levels[size_t(i)];
    {
      const double zx = l.zoom.x, zy = l.zoom.y;
      // The level's linear map before its rotation: the zoom, or the whole
      // general map of the level.
      const Linear Z = l.general ? Linear{{l.m[0], l.m[1], l.m[2], l.m[3]}} : Linear{{zx, 0, 0, zy}};
      e.center = Z.Apply(e.center);
      const double rot = Normalize360(e.rotation);
      const bool axisAligned = rot < 1e-5 || 360.0 - rot < 1e-5;
      if (!l.general && zx > 0 && zy > 0 && (std::fabs(zx - zy) < tol || axisAligned)) {
        e.radius1 *= zx;
        e.radius2 *= axisAligned ? zy : zx;
      } else {
        // The image of the ellipse's axes under the map: M = Z R(rot) diag(r1, r2),
        // split into a rotation, two radii and a rotation (conjugate diameters).
        const double c = cosd(e.rotation), s = sind(e.rotation);
        const Linear M = Z * Linear{{c * e.radius1, -s * e.radius2, s * e.radius1, c * e.radius2}};
        const double a = M.m[0], b = M.m[1], cc = M.m[2], d = M.m[3];
        const double E = (a + d) / 2, F = (a - d) / 2, G = (cc + b) / 2, H = (cc - b) / 2;
        const double Q = std::hypot(E, H), R = std::hypot(F, G);
        const double a1 = std::atan2(G, F), a2 = std::atan2(H, E);
        const double phi = (a2 + a1) / 2 * 180.0 / M_PI;
        const double r1 = Q + R, r2 = std::fabs(Q - R);
        // Old start and end points mapped, measured on the new ellipse.
        auto mapped = [&](double t) {
          const DPoint v{e.radius1 * cosd(t), e.radius2 * sind(t)};
          return Z.Apply(Rotate(v, e.rotation));
        };
        auto angleOn = [&](DPoint w) {
          const DPoint u = Rotate(w, -phi);
          return atan2d(r2 > 0 ? u.y / r2 : 0, r1 > 0 ? u.x / r1 : 0);
        };
        const double start = angleOn(mapped(e.start));
        const double end = angleOn(mapped(e.end));
        e.rotation = phi;
        e.radius1 = r1;
        e.radius2 = r2;
        e.start = start;
        e.end = end;
        if (Z.m[0] * Z.m[3] - Z.m[1] * Z.m[2] < 0) e.flags ^= 0x1;
      }
    }
    if (!l.general) {
      e.center = Rotate(e.center, l.rotate);
      e.rotation += l.rotate;
    }
    e.center.x += l.p.Pos.x - l.p.Base.x;
    e.center.y += l.p.Pos.y - l.p.Base.y;
    if (l.computed & FLAG_STOP) break;
  }
  if (e.radius1 < tol || e.radius2 < tol) return 0;
  double sweep = e.end - e.start;
  e.rotation = Normalize360(e.rotation);
  e.start = Normalize360(e.start);
  sweep = Normalize360(sweep);
  if (sweep < 1e-6) sweep = 360.0;
  e.end = e.start + sweep;
  *pEllipse = e;
  return 1;
}

int CRoOcfArrange::InitOcfHatching(const DPoint* pScale, const DPoint* pBase, double dPatternAngle,
                                   double dPlacementAngle) {
  if (pScale == nullptr) {
    m_bHatching = 0;
    return 1;
  }
  m_bHatching = 1;
  m_hatchScale = *pScale;
  if (pBase != nullptr) m_hatchBase = *pBase;
  m_dPatternAngle = dPatternAngle;
  m_dPlacementAngle = dPlacementAngle;
  return 1;
}

int CRoOcfArrange::PutOcfHatching(const DPoint* pPoint) {
  if (pPoint == nullptr) return 1;
  const DPoint rel{pPoint->x - m_hatchBase.x, pPoint->y - m_hatchBase.y};
  const DPoint r = Rotate(rel, m_dPlacementAngle);
  m_hatchOffset = DPoint{r.x + m_hatchBase.x, r.y + m_hatchBase.y};
  return 1;
}
