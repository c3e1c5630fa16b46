// Drawing operations of the view controller that take drawing coordinates:
// geometry is mapped through the placement, the placed-part transforms and the
// layer scale, then handed to the views being drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "database/RoOcfArrange.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElementDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "geometry/DtEllipse.h"
#include "view/RoGdi.h"
#include "view/RoGrid.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "view/roViewSlot.h"

int CRoViewCtrl::m_bUseOcfArrange = 0;
int CRoViewCtrl::m_nOcfHatchingMode = 0;

namespace RoViewCtrlWorld_detail {

constexpr uint32_t kOcfDisabled = 0x80000000u;
constexpr int kPolyBuffer = 1024;

// Colour, style and width of an element chain or element store being drawn.
struct ElemContext {
  CRoViewCtrl* ctrl;
  int colour, style, width;
};

// Placement and layer scale put aside for a call and restored after it.
class SavedArrange {
 public:
  SavedArrange(ArrangeParam* arrange, DPoint* layerScale)
      : m_pArrange(arrange), m_saved(*arrange), m_pScale(layerScale), m_scale(*layerScale) {}
  ~SavedArrange() {
    *m_pArrange = m_saved;
    *m_pScale = m_scale;
  }
  SavedArrange(const SavedArrange&) = delete;
  SavedArrange& operator=(const SavedArrange&) = delete;

 private:
  ArrangeParam* m_pArrange;
  ArrangeParam m_saved;
  DPoint* m_pScale;
  DPoint m_scale;
};

bool IsEmptyRect(const DRect& r) { return r.maxX < r.minX || r.maxY < r.minY; }

// Zoom, rotation and offset of a placement.
void Place(const ArrangeParam& a, double* x, double* y) {
  const double x1 = a.Zoom.x * *x, y1 = a.Zoom.y * *y;
  const double c = cosd(a.Angle), s = sind(a.Angle);
  *x = c * x1 - s * y1 + (a.Pos.x - a.Base.x);
  *y = s * x1 + c * y1 + (a.Pos.y - a.Base.y);
}

// Maps points of the drawing in place: through the placed-part transforms
// when they are active and succeed; else through the placement (unless it is
// an identity and skipIdentity) and the layer scale (unless skipScale).
void MapPoints(CRoViewCtrl* ctrl, const CRoArrangeParam& a, const DPoint& scale, DPoint* pts, int n,
               bool skipIdentity, bool skipScale = false) {
  if (ctrl->IsOcfArrange() && ctrl->OcfTranslate(n, pts)) return;
  if (!skipIdentity || a.IsTranslate())
    for (int i = 0; i < n; ++i) Place(a, &pts[i].x, &pts[i].y);
  if (skipScale) return;
  for (int i = 0; i < n; ++i) pts[i] = DPoint{pts[i].x * scale.x, pts[i].y * scale.y};
}

}  // namespace RoViewCtrlWorld_detail

// ---------------------------------------------------------------------------
// Settings and transforms

int CRoViewCtrl::SetUseOcfArrange(int on) {
  const int prev = m_bUseOcfArrange;
  m_bUseOcfArrange = on;
  CRoOcfArrange::s_nUseOcfArrange = on;  // the transforms read their own copy
  return prev;
}

int CRoViewCtrl::SetOcfHatchingMode(int mode) {
  m_nOcfHatchingMode = mode;
  return 1;
}

int CRoViewCtrl::EnableOcfArrange(int on) {
  const int was = (m_arrange.Cond & RoViewCtrlWorld_detail::kOcfDisabled) == 0;
  if (on) m_arrange.Cond &= ~RoViewCtrlWorld_detail::kOcfDisabled;
  else m_arrange.Cond |= RoViewCtrlWorld_detail::kOcfDisabled;
  return was;
}

int CRoViewCtrl::IsOcfArrange() const {
  return m_pOcfArrange != nullptr && m_bUseOcfArrange != 0 &&
         (m_arrange.Cond & RoViewCtrlWorld_detail::kOcfDisabled) == 0 && m_pOcfArrange->IsSlant();
}

int CRoViewCtrl::OcfTranslate(int count, DPoint* points) {
  return m_pOcfArrange != nullptr ? m_pOcfArrange->Translate(count, points) : 0;
}

void CRoViewCtrl::ArrangePoint(double* x, double* y) const { RoViewCtrlWorld_detail::Place(m_arrange, x, y); }

int CRoViewCtrl::IsScaleXY() const {
  const double sx = m_layerScale.x, sy = m_layerScale.y;
  if (sx != 0 && sy != 0) return std::fabs(1.0 - sx / sy) >= 1e-6;
  return sx != sy;
}

double CRoViewCtrl::ScaleAngle(double angle) const {
  if (!IsScaleXY()) return angle;
  return atan2d(m_layerScale.y / m_layerScale.x * sind(angle), cosd(angle));
}


// ---------------------------------------------------------------------------
// Primitives

int CRoViewCtrl::DrawPoint(double x, double y, int size, int colour, int style) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, -1);
  DPoint p{x, y};
  RoViewCtrlWorld_detail::MapPoints(this, m_arrange, m_layerScale, &p, 1, false);
  return ForTargets(1, [&](CRoView* v) { return v->DrawPoint(p.x, p.y, size, m_nColor, m_nStyle); });
}

int CRoViewCtrl::DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  DPoint p[2] = {{x1, y1}, {x2, y2}};
  RoViewCtrlWorld_detail::MapPoints(this, m_arrange, m_layerScale, p, 2, true);
  return ForTargets(
      1, [&](CRoView* v) { return v->DrawLine(p[0].x, p[0].y, p[1].x, p[1].y, m_nColor, m_nStyle, m_nWidth); });
}

int CRoViewCtrl::DrawPoly(const DPoint* points, int count, int closed, int colour, int style, int width) {
  using namespace RoViewCtrlWorld_detail;
  if (points == nullptr || count < 2) return 0;
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  DPoint local[kPolyBuffer];
  std::vector<DPoint> big;
  DPoint* pts = local;
  if (count > kPolyBuffer) {
    big.assign(points, points + count);
    pts = big.data();
  } else {
    std::copy(points, points + count, local);
  }
  const bool unitScale = EQSCALE(m_layerScale.x, 1.0) && EQSCALE(m_layerScale.y, 1.0);
  MapPoints(this, m_arrange, m_layerScale, pts, count, true, !m_arrange.IsTranslate() && unitScale);
  return ForTargets(1, [&](CRoView* v) { return v->DrawPoly(pts, count, closed, m_nColor, m_nStyle, m_nWidth); });
}

int CRoViewCtrl::DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) {
  if (IsOcfArrange()) {
    const double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    const DPoint corners[4] = {{lx, ly}, {hx, ly}, {hx, hy}, {lx, hy}};
    return DrawPoly(corners, 4, 1, colour, style, width);
  }
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  DPoint p[2] = {{x1, y1}, {x2, y2}};
  RoViewCtrlWorld_detail::MapPoints(this, m_arrange, m_layerScale, p, 2, true);
  return ForTargets(
      1, [&](CRoView* v) { return v->DrawRect(p[0].x, p[0].y, p[1].x, p[1].y, m_nColor, m_nStyle, m_nWidth); });
}

int CRoViewCtrl::DrawArc(double cx, double cy, double r, double start, double end, int ccw, int colour, int style,
                         int width) {
  using namespace RoViewCtrlWorld_detail;
  if (IsOcfArrange()) return DrawEllipse(cx, cy, r, r, 0, start, end, ccw, colour, style, width);
  if (!EQSCALE(m_arrange.Zoom.x, m_arrange.Zoom.y)) {
    const DtArc arc{{cx, cy}, r, start, end, uint16_t(ccw ? 0 : DTARC_CW)};
    DtEllipse e{};
    ScaleArc(&arc, &m_arrange.Zoom, &e);
    const DPoint zoom = m_arrange.Zoom;
    m_arrange.Zoom = DPoint{1.0, 1.0};
    const int result =
        DrawEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, e.start, e.end, ccw, colour, style, width);
    m_arrange.Zoom = zoom;
    return result;
  }
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  if (m_arrange.IsTranslate()) {
    start += m_arrange.Angle;
    end += m_arrange.Angle;
    r *= m_arrange.Zoom.x;
    Place(m_arrange, &cx, &cy);
  }
  const double sx = m_layerScale.x, sy = m_layerScale.y;
  if (IsScaleXY())
    return ForTargets(1, [&](CRoView* v) {
      return v->DrawEllipse(cx * sx, cy * sy, r * sx, r * sy, 0, start, end, ccw, m_nColor, m_nStyle, m_nWidth);
    });
  return ForTargets(
      1, [&](CRoView* v) { return v->DrawArc(cx * sx, cy * sx, r * sx, start, end, ccw, m_nColor, m_nStyle, m_nWidth); });
}

int CRoViewCtrl::DrawEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                             int ccw, int colour, int style, int width) {
  using namespace RoViewCtrlWorld_detail;
  if (IsOcfArrange()) {
    DtEllipse e{{cx, cy}, rx, ry, rotation, start, end, uint16_t(ccw ? 0 : DTARC_CW)};
    if (m_pOcfArrange->Translate(&e)) {
      DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
      const int eccw = (e.flags & DTARC_CW) ? 0 : 1;
      return ForTargets(1, [&](CRoView* v) {
        return v->DrawEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, e.start, e.end, eccw, m_nColor,
                              m_nStyle, m_nWidth);
      });
    }
    const DtEllipse src{{cx, cy}, rx, ry, rotation, start, end, uint16_t(ccw ? 0 : DTARC_CW)};
    DPoint pts[33];
    const DPoint one{1.0, 1.0};
    const int n = ScaleEllipse(&src, &one, pts);
    return DrawPoly(pts, n + 1, 0, colour, style, width);
  }
  if (!EQSCALE(m_arrange.Zoom.x, m_arrange.Zoom.y)) {
    DtEllipse e{{cx, cy}, rx, ry, rotation, start, end, uint16_t(ccw ? 0 : DTARC_CW)};
    const DPoint zoom = m_arrange.Zoom;
    const int isEllipse = CDtEllipse::Scale(&e, zoom);
    const int eccw = (e.flags & DTARC_CW) ? 0 : 1;
    m_arrange.Zoom = DPoint{1.0, 1.0};
    const int result =
        isEllipse ? DrawEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, e.start, e.end, eccw, colour,
                                style, width)
                  : DrawArc(e.center.x, e.center.y, e.radius1, e.start + e.rotation, e.end + e.rotation, eccw, colour,
                            style, width);
    m_arrange.Zoom = zoom;
    return result;
  }
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  if (m_arrange.IsTranslate()) {
    rotation += m_arrange.Angle;
    rx *= m_arrange.Zoom.x;
    ry *= m_arrange.Zoom.x;
    Place(m_arrange, &cx, &cy);
  }
  const double sx = m_layerScale.x, sy = m_layerScale.y;
  if (IsScaleXY())
    return ForTargets(1, [&](CRoView* v) {
      double vx = 1, vy = 1;
      v->GetScale(&vx, &vy);
      v->SetScale(vx * sx, vy * sy);
      const int result = v->DrawEllipse(cx, cy, rx, ry, rotation, start, end, ccw, m_nColor, m_nStyle, m_nWidth);
      v->SetScale(vx, vy);
      return result;
    });
  return ForTargets(1, [&](CRoView* v) {
    return v->DrawEllipse(cx * sx, cy * sx, rx * sx, ry * sx, rotation, start, end, ccw, m_nColor, m_nStyle, m_nWidth);
  });
}

int CRoViewCtrl::ScaleArc(const DtArc* arc, const DPoint* scale, DtEllipse* out) {
  if (arc == nullptr || scale == nullptr || out == nullptr) return 0;
  out->center = DPoint{arc->center.x * scale->x, arc->center.y * scale->y};
  if (scale->y < scale->x) {
    out->radius1 = arc->radius * scale->x;
    out->radius2 = arc->radius * scale->y;
    out->rotation = 0;
  } else {
    out->radius1 = arc->radius * scale->y;
    out->radius2 = arc->radius * scale->x;
    out->rotation = 90;
  }
  out->start = arc->start - out->rotation;
  out->end = arc->end - out->rotation;
  out->flags = arc->flags;
  return 1;
}

int CRoViewCtrl::ScaleEllipse(const DtEllipse* e, const DPoint* scale, DPoint* out) {
  if (e == nullptr || scale == nullptr || out == nullptr) return 0;
  double start = e->start, end = e->end;
  if (e->flags & DTARC_CW) std::swap(start, end);
  roCalArcAngle360(&start, &end);
  const double sweep = end - start;
  int n = int(sweep / 90.0 * 8.0);
  n = std::clamp(n, 8, 32);
  if (sweep < 15.0) n /= 2;
  const double c = cosd(e->rotation), s = sind(e->rotation);
  for (int i = 0; i <= n; ++i) {
    const double t = start + i * sweep / n;
    const double x = e->radius1 * cosd(t), y = e->radius2 * sind(t);
    out[i] = DPoint{(c * x - s * y + e->center.x) * scale->x, (s * x + c * y + e->center.y) * scale->y};
  }
  return n;
}

int CRoViewCtrl::DrawTip(int kind, int end, double x, double y, double angle, double size, int option) {
  using namespace RoViewCtrlWorld_detail;
  const int number = kind & ~0xC0;
  if (number == 0) return 0;
  DPoint p{x, y};
  bool mapped = false;
  if (IsOcfArrange()) {
    DPoint q = p;
    double a = angle;
    if (OcfTranslate(1, &q) && m_pOcfArrange->TranslateAngle(a)) {
      p = q;
      angle = a;
      mapped = true;
    }
  }
  if (!mapped) {
    if (m_arrange.IsTranslate()) {
      angle = atan2d(100.0 * sind(angle) * m_arrange.Zoom.y, 100.0 * cosd(angle) * m_arrange.Zoom.x);
      Place(m_arrange, &p.x, &p.y);
    }
    angle = ScaleAngle(angle + m_arrange.Angle);
    p = DPoint{p.x * m_layerScale.x, p.y * m_layerScale.y};
  }
  CRoTipInfoCtrl* tips = GetTipInfoCtrl();
  if (number >= 16) {
    CRoTipInfo* tip = tips != nullptr ? tips->GetTipInfo(number) : nullptr;
    if (tip == nullptr) return 0;
    const int which = (kind & 0x40) ? (end ? 0 : 1) : (end ? 1 : 0);
    int first = 0;
    const int count = tip->GetTipCount(which, &first);
    SavedArrange saved(&m_arrange, &m_layerScale);
    const int style = m_nStyle;
    m_layerScale = DPoint{1.0, 1.0};
    m_arrange.Zoom = DPoint{size, size};
    m_arrange.Angle = angle;
    m_arrange.Pos = p;
    m_arrange.Base = DPoint{0.0, 0.0};
    // The tip point is already mapped: the shape must not pass the placed-part transforms again.
    m_arrange.Cond |= kOcfDisabled;
    Draw(*tip, first, count, m_nColor, 0, -1);
    m_nStyle = style;
    return 1;
  }
  DSize sizes{0, 0};
  double third = 0;
  if (tips != nullptr) {
    tips->GetTipSize(&sizes);
    third = tips->GetTipSize();
  }
  sizes = DSize{sizes.cx * size, sizes.cy * size};
  third *= size;
  ForTargets(1, [&](CRoView* v) {
    if (v->GetGdi() != nullptr) v->GetGdi()->SetModal(m_nColor, 0, m_nWidth);
    return v->DrawTip(kind, end, p.x, p.y, angle, &sizes, third, option);
  });
  return 1;
}

int CRoViewCtrl::DrawPicture(long a, long b, double x, double y, double w, double h, int colour, unsigned long c,
                             void* data, double angle, unsigned long d, const char* name) {
  using namespace RoViewCtrlWorld_detail;
  if (IsOcfArrange()) {
    DrawLine(x, y, x + w, y, colour, 2, 0);
    DrawLine(x + w, y, x + w, y + h, colour, 2, 0);
    DrawLine(x + w, y + h, x, y + h, colour, 2, 0);
    DrawLine(x, y + h, x, y, colour, 2, 0);
    return 1;
  }
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, -1);
  const bool locked = (m_uLock & LOCK_COLOR) != 0;
  int pictureColour = colour;
  if (data != nullptr && colour < 0 && m_nColor >= 0 && (m_nColor & 0x8000) && locked) pictureColour = 0x30001;
  if (locked && pictureColour < 0) pictureColour = m_nColor;
  Place(m_arrange, &x, &y);
  w *= m_arrange.Zoom.x;
  h *= m_arrange.Zoom.y;
  angle += m_arrange.Angle;
  ForTargets(1, [&](CRoView* v) {
    return v->DrawPicture(a, b, x, y, w, h, pictureColour, m_nColor, c, data, angle, d, name);
  });
  return 1;
}

// ---------------------------------------------------------------------------
// Geometry types

int CRoViewCtrl::Draw(const DPoint* point, int size, int colour, int style) {
  return point != nullptr ? DrawPoint(point->x, point->y, size, colour, style) : 0;
}

int CRoViewCtrl::Draw(const DtLine* line, int colour, int style, int width) {
  return line != nullptr ? DrawLine(line->start.x, line->start.y, line->end.x, line->end.y, colour, style, width) : 0;
}

int CRoViewCtrl::Draw(const DtPolyLine* poly, int colour, int style, int width) {
  return poly != nullptr ? DrawPoly(poly->points, poly->count, poly->flags & 0x1, colour, style, width) : 0;
}

int CRoViewCtrl::Draw(const DRect* rect, int colour, int style, int width) {
  if (rect == nullptr) return 0;
  return DrawRect(std::min(rect->minX, rect->maxX), std::min(rect->minY, rect->maxY), std::max(rect->minX, rect->maxX),
                  std::max(rect->minY, rect->maxY), colour, style, width);
}

int CRoViewCtrl::Draw(const DtArc* arc, int colour, int style, int width) {
  if (arc == nullptr) return 0;
  const bool full = (arc->flags & DTARC_FULL) != 0;
  return DrawArc(arc->center.x, arc->center.y, arc->radius, full ? 0.0 : arc->start, full ? 360.0 : arc->end,
                 (arc->flags & DTARC_CW) ? 0 : 1, colour, style, width);
}

int CRoViewCtrl::Draw(const DtEllipse* e, int colour, int style, int width) {
  if (e == nullptr) return 0;
  const bool full = (e->flags & DTARC_FULL) != 0;
  return DrawEllipse(e->center.x, e->center.y, e->radius1, e->radius2, e->rotation, full ? 0.0 : e->start,
                     full ? 360.0 : e->end, (e->flags & DTARC_CW) ? 0 : 1, colour, style, width);
}

int CRoViewCtrl::Draw(const DtElement* list, int count, int colour, int style, int width) {
  using namespace roViewSlot;
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, style, width);
  for (int i = 0; list != nullptr && i < count; ++i) {
    const unsigned char* body = list[i].body.bytes;
    switch (list[i].kind) {
      case 0: {
        const DPoint p = ReadSlot<DPoint>(body);
        DrawPoint(p.x, p.y, 8, -1, -1);
        break;
      }
      case 1: {
        const DtLine l = ReadSlot<DtLine>(body);
        Draw(&l, -1, -1, -1);
        break;
      }
      case 2: {
        const DtArc a = ReadSlot<DtArc>(body);
        Draw(&a, -1, -1, -1);
        break;
      }
      case 3: {
        const DRect r = ReadSlot<DRect>(body);
        Draw(&r, -1, -1, -1);
        break;
      }
      case 4: {
        const DtEllipse e = ReadSlot<DtEllipse>(body);
        Draw(&e, -1, -1, -1);
        break;
      }
      case 5: {
        const DtPolyLine pl = ReadSlot<DtPolyLine>(body);
        Draw(&pl, -1, -1, -1);
        break;
      }
      case 6: {
        // The points may not run past the end of the list.
        const int cnt = std::clamp<int32_t>(ReadSlot<int32_t>(body), 0, 3 + 4 * (count - 1 - i));
        const uint16_t flags = ReadSlot<uint16_t>(body + 8);
        std::vector<DPoint> pts;
        GatherInline(body, sizeof(DtElement), cnt, &pts);
        DrawPoly(pts.data(), cnt, flags & 0x1, -1, -1, -1);
        break;
      }
      default:
        break;
    }
  }
  return 1;
}

int CRoViewCtrl::Draw(const CRoElem& elem, int colour, int style, int width) {
  if (style == -10) style = 0;
  switch (elem.GetType()) {
    case ROELEM_POINT:
      return Draw(static_cast<const DPoint*>(elem), m_iElementMarkerSize, colour, style);
    case ROELEM_LINE:
      return Draw(static_cast<const DtLine*>(elem), colour, style, width);
    case ROELEM_ARC:
      return Draw(static_cast<const DtArc*>(elem), colour, style, width);
    case ROELEM_RECT: {
      const DRect* r = elem;
      if (RoViewCtrlWorld_detail::IsEmptyRect(*r)) return 0;
      return Draw(r, colour, style, width);
    }
    case ROELEM_ELLIPSE:
      return Draw(static_cast<const DtEllipse*>(elem), colour, style, width);
    case ROELEM_POLYLINE:
      return Draw(static_cast<const DtPolyLine*>(elem), colour, style, width);
    default:
      return 1;
  }
}

int CRoViewCtrl::DrawFunc2(unsigned long, CRoElem* pElem, long lContext) {
  const auto* ctx = reinterpret_cast<const RoViewCtrlWorld_detail::ElemContext*>(lContext);
  if (ctx != nullptr && pElem != nullptr) ctx->ctrl->Draw(*pElem, ctx->colour, ctx->style, ctx->width);
  return 0;
}

int CRoViewCtrl::DrawFunc3(int, int kind, DtElem* body, long lContext) {
  const auto* ctx = reinterpret_cast<const RoViewCtrlWorld_detail::ElemContext*>(lContext);
  if (ctx == nullptr || body == nullptr) return 0;
  CRoViewCtrl* c = ctx->ctrl;
  // Closed areas are filled and outlined in the current colour.
  auto area = [&](auto draw) {
    c->BeginPath(1);
    draw();
    c->EndPath(1);
    c->StrokeAndFillPath(-1, -1, -1, -1);
    c->AbortPath(1);
  };
  switch (kind) {
    case ROELEM_POINT:
      c->DrawPoint(body->point.x, body->point.y, m_iElementMarkerSize, ctx->colour, 0);
      break;
    case ROELEM_LINE:
      c->Draw(&body->line, ctx->colour, ctx->style, ctx->width);
      break;
    case ROELEM_RECT:
      c->Draw(&body->rect, ctx->colour, ctx->style, ctx->width);
      break;
    case ROELEM_ARC:
      if (body->arc.flags & DTARC_AREA) area([&] { c->Draw(&body->arc, ctx->colour, ctx->style, ctx->width); });
      else c->Draw(&body->arc, ctx->colour, ctx->style, ctx->width);
      break;
    case ROELEM_ELLIPSE:
      if (body->ellipse.flags & DTARC_AREA)
        area([&] { c->Draw(&body->ellipse, ctx->colour, ctx->style, ctx->width); });
      else c->Draw(&body->ellipse, ctx->colour, ctx->style, ctx->width);
      break;
    case ROELEM_POLYLINE:
      if (body->polyline.flags & DTPOLY_AREA)
        area([&] { c->Draw(&body->polyline, ctx->colour, ctx->style, ctx->width); });
      else c->Draw(&body->polyline, ctx->colour, ctx->style, ctx->width);
      break;
    default:
      break;
  }
  return 0;
}

int CRoViewCtrl::Draw(const CRoElementDtb& dtb, const int* numbers, int count, int colour, int style, int width) {
  if (count < 0) return 0;
  RoViewCtrlWorld_detail::ElemContext ctx{this, colour, style, width};
  auto& store = const_cast<CRoElementDtb&>(dtb);
  if (numbers == nullptr || count < 1) {
    store.LoopRead(&CRoViewCtrl::DrawFunc2, reinterpret_cast<long>(&ctx));
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    CRoElem e;
    if (!store.Read(static_cast<unsigned long>(numbers[i]), &e)) break;
    DrawFunc2(static_cast<unsigned long>(numbers[i]), &e, reinterpret_cast<long>(&ctx));
  }
  return 1;
}

int CRoViewCtrl::Draw(const CRoElemArray& chain, const int* indices, int count, int colour, int style, int width) {
  if (count < 0) return 0;
  RoViewCtrlWorld_detail::ElemContext ctx{this, colour, style, width};
  const int n = chain.GetCount();
  const bool all = indices == nullptr || count < 1;
  for (int k = 0; k < (all ? n : count); ++k) {
    const int i = all ? k : indices[k];
    if (i < 0 || i >= n) continue;
    DtElem body;
    const int kind = chain.GetElem(i, &body);
    DrawFunc3(i, kind, &body, reinterpret_cast<long>(&ctx));
  }
  return 1;
}

int CRoViewCtrl::Draw(const CRoElemArray& chain, int first, int count, int colour, int style, int width) {
  RoViewCtrlWorld_detail::ElemContext ctx{this, colour, style, width};
  const int n = chain.GetCount();
  for (int i = std::max(first, 0); i < first + count && i < n; ++i) {
    DtElem body;
    const int kind = chain.GetElem(i, &body);
    DrawFunc3(i, kind, &body, reinterpret_cast<long>(&ctx));
  }
  return 1;
}

int CRoViewCtrl::Draw(const VfParam* text, int colour, int width) {
  using namespace RoViewCtrlWorld_detail;
  if (text == nullptr) return 0;
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, width);
  VfParam vp = *text;
  if (!(IsOcfArrange() && OcfTranslate(1, &vp.pt))) {
    if (m_arrange.IsTranslate()) Place(m_arrange, &vp.pt.x, &vp.pt.y);
    vp.pt = DPoint{vp.pt.x * m_layerScale.x, vp.pt.y * m_layerScale.y};
    if (IsScaleXY()) vp.slope = ScaleAngle(vp.slope);
  }
  return ForTargets(1, [&](CRoView* v) {
    if (v->GetGdi() != nullptr) v->GetGdi()->SetModal(m_nColor, 0, m_nWidth);
    return v->Draw(&vp, -1);
  });
}

// ---------------------------------------------------------------------------
// Decorations

namespace RoViewCtrlWorld_detail {

// Whether the drawing's display settings ask for a decoration.
bool Shows(const CRoFigInt* fi, uint32_t bit) {
  if (fi == nullptr) return false;
  DrawInfo info;
  fi->GetDrawInfo(&info);
  return (info.flags & bit) != 0;
}

struct GridContext {
  CRoView* view;
  const CRoGrid* grid;
  int minor, major;
};

int DrawGridItem(CRoGrid::GridTranslate* item, unsigned long user) {
  const auto* ctx = reinterpret_cast<const GridContext*>(user);
  const CRoGrid& g = *ctx->grid;
  DtElement e{};
  switch (item->type) {
    case CRoGrid::ITEM_POINT:
      e.kind = 0;
      roViewSlot::WriteSlot(e.body.bytes, item->p1);
      break;
    case CRoGrid::ITEM_LINE:
      e.kind = 1;
      roViewSlot::WriteSlot(e.body.bytes, DtLine{item->p1, item->p2});
      break;
    case CRoGrid::ITEM_CIRCLE:
      e.kind = 2;
      roViewSlot::WriteSlot(e.body.bytes, DtArc{item->p1, item->p2.x, 0.0, 360.0, DTARC_FULL});
      break;
    default:
      return 1;
  }
  bool major = false;
  if (g.flags & CRoGrid::FLAG_MAJOR) {
    const int s1 = g.separators[0], s2 = g.separators[1];
    major = ((item->family & 1) && s1 != 0 && item->first % s1 == 0) ||
            ((item->family & 2) && s2 != 0 && item->second % s2 == 0);
  }
  ctx->view->Draw(&e, 1, major ? ctx->major : ctx->minor, g.lineStyle, 1);
  return 1;
}

}  // namespace RoViewCtrlWorld_detail

int CRoViewCtrl::DrawOrg(int colour) {
  using namespace RoViewCtrlWorld_detail;
  CRoFigInt* fi = GetFigInt();
  if (!Shows(fi, DRAWINFO_ORIGIN)) return 0;
  DPoint org{0, 0};
  fi->GetOrgPoint(&org, -1);
  SavedArrange saved(&m_arrange, &m_layerScale);
  m_layerScale = DPoint{1.0, 1.0};
  m_arrange.SetIdentity();
  if (m_pOcfArrange != nullptr) m_pOcfArrange->Init(GetFig(), nullptr, 0);
  return DrawPoint(org.x, org.y, m_iElementMarkerSize, colour, m_OrgStyle);
}

int CRoViewCtrl::DrawFrame(int colour) {
  using namespace RoViewCtrlWorld_detail;
  CRoFigInt* fi = GetFigInt();
  if (!Shows(fi, DRAWINFO_FRAME)) return 0;
  DRect area{};
  fi->GetArea(&area);
  ColorInfo colours;
  fi->GetColorInfo(&colours);
  const int width = int(colours.systemPen[4].width);
  SavedArrange saved(&m_arrange, &m_layerScale);
  m_layerScale = DPoint{1.0, 1.0};
  m_arrange.SetIdentity();
  if (m_pOcfArrange != nullptr) m_pOcfArrange->Init(GetFig(), nullptr, 0);
  double slant = 0;
  DPoint base{0, 0};
  if (fi->GetSlant(&slant, &base)) {
    DPoint corners[4] = {{area.minX, area.minY}, {area.maxX, area.minY}, {area.maxX, area.maxY}, {area.minX, area.maxY}};
    CDPointArray::RoteArray(corners, 4, &base, slant);
    return DrawPoly(corners, 4, 1, colour, 0, width);
  }
  return DrawRect(area.minX, area.minY, area.maxX, area.maxY, colour, 0, width);
}

int CRoViewCtrl::DrawGrid(int minorColour, int majorColour) {
  using namespace RoViewCtrlWorld_detail;
  CRoFigInt* fi = GetFigInt();
  if (!Shows(fi, DRAWINFO_GRID)) return 0;
  tagDtGrid settings;
  fi->GetGridInfo(&settings);
  const CRoGrid grid(settings);
  auto colourOf = [&](int c) { return ToReverseColor(c < 0 ? c : fi->GetSystemColor(c)); };
  const int minor = colourOf(minorColour), major = colourOf(majorColour);
  CRoLayerCtrl* layers = GetLayerCtrl();
  m_nLayer = layers != nullptr ? layers->GetActive() : -1;
  ForTargets(1, [&](CRoView* v) {
    if (!grid.IsTranslate(v)) return 0;
    GridContext ctx{v, &grid, minor, major};
    return grid.Translate(v, &DrawGridItem, reinterpret_cast<unsigned long>(&ctx));
  });
  return 1;
}

int CRoViewCtrl::DrawGrid(const DPoint* point, int minorColour, int majorColour) {
  using namespace RoViewCtrlWorld_detail;
  CRoFigInt* fi = GetFigInt();
  if (point == nullptr || !Shows(fi, DRAWINFO_GRID)) return 0;
  tagDtGrid settings;
  fi->GetGridInfo(&settings);
  const CRoGrid grid(settings);
  auto colourOf = [&](int c) { return c < 0 ? c : fi->GetSystemColor(c); };
  const int minor = colourOf(minorColour), major = colourOf(majorColour);
  CRoLayerCtrl* layers = GetLayerCtrl();
  m_nLayer = layers != nullptr ? layers->GetActive() : -1;
  const double half = std::min(grid.pitch.x, grid.pitch.y) / 2;
  const DRect square{point->x - half, point->y - half, point->x + half, point->y + half};
  ForTargets(1, [&](CRoView* v) {
    GridContext ctx{v, &grid, minor, major};
    return grid.Translate(&square, &DrawGridItem, reinterpret_cast<unsigned long>(&ctx));
  });
  return 1;
}

int CRoViewCtrl::DrawBack(int colour) {
  if (!RoViewCtrlWorld_detail::Shows(GetFigInt(), DRAWINFO_BACK)) return 0;
  const int c = ToFigColor(colour);
  ForTargets(1, [&](CRoView* v) { return v->DrawBack(c); });
  return 1;
}
