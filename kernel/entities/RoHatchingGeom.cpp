// Hatching geometry: transforms of the boundary and the base point, the
// inside test, crossings and the nearest boundary vertex.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/RoDPointArray.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeParam.h"
#include "entities/RoHatching.h"
#include "geometry/DtPolyLine.h"

namespace RoHatchingGeom_detail {

constexpr double kTol = 1e-6;

// Flattening of arcs and ellipses for the queries.
constexpr int kArcDivisions = 180;

void AddFlat(std::vector<DPoint>* ring, const CDtPolyLine& poly) {
  for (int i = 0; i < poly.GetCount(); ++i) {
    DPoint p;
    poly.GetPoint(i, &p);
    if (!ring->empty() && std::fabs(ring->back().x - p.x) <= kTol && std::fabs(ring->back().y - p.y) <= kTol)
      continue;
    ring->push_back(p);
  }
}

// Applies f to every point of a cell (polyline cells: every stored point).
template <typename F>
void ForPoints(DtElem* b, int kind, F&& f) {
  switch (kind) {
    case ROELEM_LINE:
      f(&b->line.start);
      f(&b->line.end);
      break;
    case ROELEM_POLYLINE_HEAD:
      for (DPoint& p : b->first.points) f(&p);
      break;
    case ROELEM_POLYLINE_NEXT:
      for (DPoint& p : b->next.points) f(&p);
      break;
    default: break;
  }
}

}  // namespace RoHatchingGeom_detail

using namespace RoHatchingGeom_detail;

int CRoHatching::GetBasePoint(DPoint* p) const {
  const _HatchParam& prm = GetInfo()->Param();
  const uint8_t* at = nullptr;
  switch (prm.Kind) {
    case 1: at = reinterpret_cast<const uint8_t*>(&prm.Line.Base); break;
    case 2:
    case 4: at = reinterpret_cast<const uint8_t*>(&prm.Pattern.Base); break;
    case 3: at = reinterpret_cast<const uint8_t*>(&prm.Sxf.Base); break;
    default: return 0;
  }
  std::memcpy(p, at, sizeof *p);
  return 1;
}

int CRoHatching::SetBasePoint(const DPoint& p) {
  _HatchParam& prm = GetInfo()->Param();
  uint8_t* at = nullptr;
  switch (prm.Kind) {
    case 1: at = reinterpret_cast<uint8_t*>(&prm.Line.Base); break;
    case 2:
    case 4: at = reinterpret_cast<uint8_t*>(&prm.Pattern.Base); break;
    case 3: at = reinterpret_cast<uint8_t*>(&prm.Sxf.Base); break;
    default: return 0;
  }
  std::memcpy(at, &p, sizeof p);
  return 1;
}

namespace RoHatchingGeom_detail {

// Transforms every boundary cell and the base point, then refreshes the
// extent and drops the work cells.
template <typename CellFn, typename PointFn>
void TransformAll(CRoHatching* h, const _HatchInfo* info, CellFn cellFn, PointFn pointFn) {
  for (int i = 0; i < info->CellCount; ++i) {
    DtElement* c = info->Cells + i;
    DtElem b = HatchCellBody(*c);
    int kind = c->kind;
    cellFn(&b, &kind);
    c->kind = kind;
    HatchCellSet(c, b);
  }
  DPoint base;
  if (h->GetBasePoint(&base)) {
    pointFn(&base);
    h->SetBasePoint(base);
  }
}

}  // namespace RoHatchingGeom_detail

int CRoHatching::Move(const DPoint* v) {
  if (v == nullptr) return 0;
  if (std::fabs(v->x) < kTol && std::fabs(v->y) < kTol) return 1;
  const _HatchInfo* info = GetInfo();
  TransformAll(
      this, info,
      [&](DtElem* b, int* kind) {
        switch (*kind) {
          case ROELEM_ARC: roPrllDtArc(v, &b->arc); break;
          case ROELEM_ELLIPSE: roPrllDtEllipse(v, &b->ellipse); break;
          default: ForPoints(b, *kind, [&](DPoint* p) { roPrllDtPoint(v, p); }); break;
        }
      },
      [&](DPoint* p) { roPrllDtPoint(v, p); });
  RecalcExtent();
  DeleteWorkLoop();
  return 1;
}

int CRoHatching::Rotate(const DPoint* c, double a) {
  if (c == nullptr) return 0;
  if (std::fabs(a) < kTol) return 1;
  const _HatchInfo* info = GetInfo();
  TransformAll(
      this, info,
      [&](DtElem* b, int* kind) {
        switch (*kind) {
          case ROELEM_ARC: roRoteDtArc(c, a, &b->arc); break;
          case ROELEM_ELLIPSE: roRoteDtEllipse(c, a, &b->ellipse); break;
          default: ForPoints(b, *kind, [&](DPoint* p) { roRoteDtPoint(c, a, p); }); break;
        }
      },
      [&](DPoint* p) { roRoteDtPoint(c, a, p); });
  RecalcExtent();
  DeleteWorkLoop();
  return 1;
}

int CRoHatching::Zoom(const DPoint* c, const DPoint* f) {
  if (f == nullptr) return 0;
  if (std::fabs(f->x - 1) < kTol && std::fabs(f->y - 1) < kTol) return 1;
  const bool equal = (f->x == f->y) || (f->y != 0 && std::fabs(f->x / f->y - 1) <= 1e-6);
  const _HatchInfo* info = GetInfo();
  TransformAll(
      this, info,
      [&](DtElem* b, int* kind) {
        if (*kind == ROELEM_ARC && !equal) {
          // A circle under unequal factors becomes an ellipse.
          const DtArc a = b->arc;
          DtEllipse e{a.center, a.radius, a.radius, 0, a.start, a.end, a.flags};
          b->ellipse = e;
          *kind = ROELEM_ELLIPSE;
        }
        switch (*kind) {
          case ROELEM_ARC: roZoomDtArc(c, f, &b->arc); break;
          case ROELEM_ELLIPSE: {
            roZoomDtEllipse(c, f, &b->ellipse);
            const DtEllipse e = b->ellipse;
            if (std::fabs(e.radius1 - e.radius2) <= kTol) {
              DtArc a{e.center, e.radius1, e.start + e.rotation, e.end + e.rotation, e.flags};
              b->arc = a;
              *kind = ROELEM_ARC;
            }
            break;
          }
          default: ForPoints(b, *kind, [&](DPoint* p) { roZoomDtPoint(c, f, p); }); break;
        }
      },
      [&](DPoint* p) { roZoomDtPoint(c, f, p); });
  RecalcExtent();
  DeleteWorkLoop();
  return 1;
}

int CRoHatching::Mirror(const DtLine* axis) {
  if (axis == nullptr) return 0;
  const _HatchInfo* info = GetInfo();
  TransformAll(
      this, info,
      [&](DtElem* b, int* kind) {
        switch (*kind) {
          case ROELEM_ARC: roMirrDtArc(axis, &b->arc); break;
          case ROELEM_ELLIPSE: roMirrDtEllipse(axis, &b->ellipse); break;
          default: ForPoints(b, *kind, [&](DPoint* p) { roMirrDtPoint(axis, p); }); break;
        }
      },
      [&](DPoint* p) {
        DPoint out;
        if (roCalVmpnt(axis, p, &out)) *p = out;
      });
  RecalcExtent();
  DeleteWorkLoop();
  return 1;
}

int CRoHatching::Arrange(const ArrangeParam* p) {
  if (p == nullptr) return 1;
  CRoArrangeParam a(*p);
  if (!a.IsTranslate()) return 1;
  const DPoint origin{0, 0};
  Zoom(&origin, &p->Zoom);
  Rotate(&origin, p->Angle);
  const DPoint v{p->Pos.x - p->Base.x, p->Pos.y - p->Base.y};
  Move(&v);
  return 1;
}

int CRoHatching::MoveEx(const DPoint* v, const DRect* r, int) {
  if (v == nullptr) return 0;
  if (r == nullptr) return Move(v);
  DRect box{std::min(r->minX, r->maxX), std::min(r->minY, r->maxY), std::max(r->minX, r->maxX),
            std::max(r->minY, r->maxY)};
  auto inside = [&](const DPoint& p) {
    return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
  };
  const _HatchInfo* info = GetInfo();
  int ok = 1;
  for (int i = 0; i < info->CellCount && ok; ++i) {
    DtElement* c = info->Cells + i;
    DtElem b = HatchCellBody(*c);
    switch (c->kind) {
      case ROELEM_ARC:
      case ROELEM_ELLIPSE: {
        DtArc arc{};
        DPoint s, m, e;
        if (c->kind == ROELEM_ARC) {
          arc = b.arc;
        } else {
          const DtEllipse el = b.ellipse;
          auto at = [&](double t) {
            const double rad = t * M_PI / 180, rot = el.rotation * M_PI / 180;
            const double x = el.radius1 * std::cos(rad), y = el.radius2 * std::sin(rad);
            return DPoint{el.center.x + x * std::cos(rot) - y * std::sin(rot),
                          el.center.y + x * std::sin(rot) + y * std::cos(rot)};
          };
          double end = el.end;
          if (end <= el.start) end += 360;
          s = at(el.start);
          m = at((el.start + end) / 2);
          e = at(end);
          if (inside(s) && inside(m) && inside(e)) {
            roPrllDtEllipse(v, &b.ellipse);
            break;
          }
          if (!inside(s) && !inside(e)) break;
          if (!roCalArc3p(&s, &m, &e, &arc)) {
            ok = 0;
            break;
          }
          c->kind = ROELEM_ARC;
        }
        const double sa = arc.start * M_PI / 180, ea = arc.end * M_PI / 180;
        const DPoint ps{arc.center.x + arc.radius * std::cos(sa), arc.center.y + arc.radius * std::sin(sa)};
        const DPoint pe{arc.center.x + arc.radius * std::cos(ea), arc.center.y + arc.radius * std::sin(ea)};
        if (inside(ps) && inside(pe)) {
          roPrllDtArc(v, &arc);
        } else if (inside(ps) || inside(pe)) {
          if (roParmDtArc(v, inside(ps) ? 0 : 1, &arc) == 0) ok = 0;
        }
        b.arc = arc;
        break;
      }
      default:
        ForPoints(&b, c->kind, [&](DPoint* p) {
          if (inside(*p)) roPrllDtPoint(v, p);
        });
        break;
    }
    HatchCellSet(c, b);
  }
  DPoint base;
  if (GetBasePoint(&base) && inside(base)) {
    roPrllDtPoint(v, &base);
    SetBasePoint(base);
  }
  RecalcExtent();
  DeleteWorkLoop();
  return ok;
}

// ---------------------------------------------------------------------------
// Queries

std::vector<std::vector<DPoint>> CRoHatching::GetRings() const {
  std::vector<std::vector<DPoint>> rings;
  const _HatchInfo* info = GetInfo();
  for (int l = 0; l < info->LoopCount(); ++l) {
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    std::vector<DPoint> ring;
    for (int i = 0; i < count; ++i) {
      const DtElem b = HatchCellBody(cells[i]);
      CDtPolyLine poly;
      switch (cells[i].kind) {
        case ROELEM_LINE: poly.SetDt(&b.line.start, 2, 0); break;
        case ROELEM_ARC: poly.SetDt(&b.arc, kArcDivisions); break;
        case ROELEM_ELLIPSE: poly.SetDt(&b.ellipse, kArcDivisions); break;
        case ROELEM_POLYLINE_HEAD: {
          std::vector<DPoint> pts;
          const int used = ChainPoints(cells + i, count - i, &pts);
          if (used < 1 || pts.empty()) break;
          poly.SetDt(pts.data(), static_cast<int>(pts.size()), 0);
          if (cells[i].body.first.flags & 1) poly.AddPoint(&pts.front());
          break;
        }
        default: continue;
      }
      AddFlat(&ring, poly);
    }
    if (ring.size() > 1 && std::fabs(ring.front().x - ring.back().x) <= kTol &&
        std::fabs(ring.front().y - ring.back().y) <= kTol)
      ring.pop_back();
    if (ring.size() >= 2) rings.push_back(std::move(ring));
  }
  return rings;
}

int CRoHatching::GetCrossPoint(const DPoint* p, double angle, CDPointArray* pPoints) const {
  if (pPoints != nullptr) pPoints->RemoveAll();
  if (p == nullptr) return 0;
  const double rad = angle * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  std::vector<double> ts;
  for (const std::vector<DPoint>& ring : GetRings()) {
    const size_t n = ring.size();
    // Signed distances across the line; a vertex on the line counts as
    // above, so a crossing at a vertex is kept once where the boundary passes
    // on and dropped where it turns back.
    for (size_t i = 0; i < n; ++i) {
      const DPoint& a = ring[i];
      const DPoint& b = ring[(i + 1) % n];
      const double da = -(a.x - p->x) * sn + (a.y - p->y) * cs;
      const double db = -(b.x - p->x) * sn + (b.y - p->y) * cs;
      if ((da >= 0) == (db >= 0)) continue;
      const double ta = (a.x - p->x) * cs + (a.y - p->y) * sn;
      const double tb = (b.x - p->x) * cs + (b.y - p->y) * sn;
      ts.push_back(ta + (tb - ta) * (da / (da - db)));
    }
  }
  std::sort(ts.begin(), ts.end());
  if (pPoints != nullptr)
    for (double t : ts) pPoints->Add(DPoint{p->x + t * cs, p->y + t * sn});
  return ts.empty() ? 0 : static_cast<int>(ts.size());
}

int CRoHatching::PtInArea(const DPoint* p, int bOn) const {
  if (p == nullptr || GetInfo()->LoopCount() < 1) return 0;
  DRect box;
  std::memcpy(&box, &GetInfo()->Head->Rect, sizeof box);
  if (box.minX <= box.maxX && (p->x < box.minX - kTol || p->x > box.maxX + kTol || p->y < box.minY - kTol ||
                               p->y > box.maxY + kTol))
    return 0;
  // On the boundary: within the tolerance of an edge.
  for (const std::vector<DPoint>& ring : GetRings()) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const DPoint& a = ring[i];
      const DPoint& b = ring[(i + 1) % n];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((p->x - a.x) * dx + (p->y - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      if (std::hypot(a.x + t * dx - p->x, a.y + t * dy - p->y) <= kTol) return bOn ? 1 : 0;
    }
  }
  CDPointArray pts;
  GetCrossPoint(p, 0, &pts);
  int left = 0;
  for (INT_PTR i = 0; i < pts.GetSize(); ++i)
    if (pts[i].x < p->x) ++left;
  const bool right = left < pts.GetSize();
  return right && (left % 2) == 1 ? 1 : 0;
}

int CRoHatching::GetCrossPoint(const DtLine* l, CDPointArray* pPoints, int* pInside) const {
  if (pPoints != nullptr) pPoints->RemoveAll();
  if (pInside != nullptr) *pInside = 0;
  if (l == nullptr) return 0;
  const double dx = l->end.x - l->start.x, dy = l->end.y - l->start.y;
  std::vector<double> ts;
  for (const std::vector<DPoint>& ring : GetRings()) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const DPoint& a = ring[i];
      const DPoint& b = ring[(i + 1) % n];
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double den = dx * ey - dy * ex;
      if (std::fabs(den) < 1e-18) continue;
      const double t = ((a.x - l->start.x) * ey - (a.y - l->start.y) * ex) / den;
      const double u = ((a.x - l->start.x) * dy - (a.y - l->start.y) * dx) / den;
      if (t < 0 || t > 1 || u < 0 || u >= 1) continue;
      ts.push_back(t);
    }
  }
  if (ts.empty()) {
    const DPoint mid{(l->start.x + l->end.x) / 2, (l->start.y + l->end.y) / 2};
    if (pInside != nullptr) *pInside = PtInArea(&mid, 0);
    return 0;
  }
  ts.push_back(0);
  ts.push_back(1);
  std::sort(ts.begin(), ts.end());
  ts.erase(std::unique(ts.begin(), ts.end(), [](double a, double b) { return std::fabs(a - b) < 1e-12; }),
           ts.end());
  if (pPoints != nullptr)
    for (double t : ts) pPoints->Add(DPoint{l->start.x + t * dx, l->start.y + t * dy});
  return static_cast<int>(ts.size()) - 2 > 0 ? static_cast<int>(ts.size()) - 2 : 1;
}

int CRoHatching::PtDistLoop(const DPoint* p, const DPoint* pDist, DPoint* pNear, double* pDistance) const {
  const _HatchInfo* info = GetInfo();
  if (p == nullptr || pDist == nullptr || info->LoopCount() < 1) return 0;
  const double radius = std::max(pDist->x, pDist->y);
  double best = radius;
  bool found = false;
  auto offer = [&](const DPoint& q) {
    const double d = std::hypot(q.x - p->x, q.y - p->y);
    if (d < best) {
      best = d;
      if (pNear != nullptr) *pNear = q;
      found = true;
    }
  };
  for (int l = 0; l < info->LoopCount(); ++l) {
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    for (int i = 0; i < count; ++i) {
      const DtElem b = HatchCellBody(cells[i]);
      switch (cells[i].kind) {
        case ROELEM_LINE:
          offer(b.line.start);
          offer(b.line.end);
          break;
        case ROELEM_ARC:
        case ROELEM_ELLIPSE: {
          CDtPolyLine poly;
          if (cells[i].kind == ROELEM_ARC)
            poly.SetDt(&b.arc, 1);
          else
            poly.SetDt(&b.ellipse, 1);
          DPoint s, e;
          if (poly.GetTipPoint(&s, &e)) {
            offer(s);
            offer(e);
          }
          break;
        }
        case ROELEM_POLYLINE_HEAD: {
          std::vector<DPoint> pts;
          ChainPoints(cells + i, count - i, &pts);
          for (const DPoint& q : pts) offer(q);
          break;
        }
        default: break;
      }
    }
  }
  if (found && pDistance != nullptr) *pDistance = best;
  return found ? 1 : 0;
}
