// Hatching geometry: transforms of the boundary and the base point, the
// inside test, crossings and the nearest boundary vertex.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/RoDPointArray.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeParam.h"
#include "entities/RoHatching.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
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

// One piece of a boundary loop: a segment, an arc or an elliptic arc
// (polylines and generated curves are cut into their segments).
// The records are packed: each is kept on an 8-byte boundary so that its
// points can be handed on by reference.
struct Piece {
  int kind = ROELEM_LINE;
  alignas(8) DtLine line{};
  alignas(8) DtArc arc{};
  alignas(8) DtEllipse ellipse{};  // arcs too, as an ellipse of equal radii
};

DtEllipse EllipseOf(const DtArc& a) {
  DtEllipse e{a.center, a.radius, a.radius, 0.0, a.start, a.end, a.flags};
  return e;
}

// The counter-clockwise parameter range of an arc or elliptic arc: its
// start and the sweep (360 for a whole one).
void SweepOf(const DtEllipse& e, double* start, double* sweep) {
  double a = 0, b = 0;
  CDtEllipse(e).GetAngleCCW(&a, &b);
  *start = a;
  *sweep = (e.flags & DTARC_FULL) || b - a <= 0 || b - a > 360 ? 360.0 : b - a;
}

DPoint EllipsePoint(const DtEllipse& e, double t) {
  DPoint q{};
  roCalElpCdEx(&e, t, &q);
  return q;
}

DPoint PieceStart(const Piece& p) {
  return p.kind == ROELEM_LINE ? p.line.start : EllipsePoint(p.ellipse, p.ellipse.start);
}
DPoint PieceEnd(const Piece& p) { return p.kind == ROELEM_LINE ? p.line.end : EllipsePoint(p.ellipse, p.ellipse.end); }

bool Same(const DPoint& a, const DPoint& b) { return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol; }

// The loops as pieces, each loop closed by a segment when its last piece
// does not end where its first begins.
std::vector<std::vector<Piece>> LoopPieces(const _HatchInfo* info) {
  std::vector<std::vector<Piece>> loops;
  for (int l = 0; l < info->LoopCount(); ++l) {
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    std::vector<Piece> loop;
    auto segment = [&](const DPoint& a, const DPoint& b) {
      if (Same(a, b)) return;
      Piece p;
      p.line = DtLine{a, b};
      loop.push_back(p);
    };
    for (int i = 0; i < count; ++i) {
      const DtElem b = HatchCellBody(cells[i]);
      switch (cells[i].kind) {
        case ROELEM_LINE: segment(b.line.start, b.line.end); break;
        case ROELEM_ARC:
        case ROELEM_ELLIPSE: {
          Piece p;
          p.kind = cells[i].kind;
          if (cells[i].kind == ROELEM_ARC) p.arc = b.arc;
          p.ellipse = cells[i].kind == ROELEM_ARC ? EllipseOf(b.arc) : b.ellipse;
          if (p.ellipse.radius1 > kTol && p.ellipse.radius2 > kTol) loop.push_back(p);
          break;
        }
        case ROELEM_POLYLINE_HEAD: {
          std::vector<DPoint> pts;
          if (CRoHatching::ChainPoints(cells + i, count - i, &pts) < 1) break;
          for (size_t k = 0; k + 1 < pts.size(); ++k) segment(pts[k], pts[k + 1]);
          if ((cells[i].body.first.flags & 1) && pts.size() > 2) segment(pts.back(), pts.front());
          break;
        }
        default: break;
      }
    }
    if (!loop.empty()) segment(PieceEnd(loop.back()), PieceStart(loop.front()));
    if (!loop.empty()) loops.push_back(std::move(loop));
  }
  return loops;
}

// Whether the point lies on the piece within the tolerance.
bool OnPiece(const Piece& piece, const DPoint& p) {
  if (piece.kind == ROELEM_LINE) {
    const DPoint &a = piece.line.start, &b = piece.line.end;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= kTol;
  }
  const DtEllipse& e = piece.ellipse;
  const double t = CDtEllipse(e).GetAngle(&p);
  if (t <= -360) return false;
  const DPoint q = EllipsePoint(e, t);
  if (std::hypot(q.x - p.x, q.y - p.y) > kTol) return false;
  double start = 0, sweep = 360;
  SweepOf(e, &start, &sweep);
  double u = std::fmod(t - start, 360.0);
  if (u < 0) u += 360.0;
  return sweep >= 360.0 || u <= sweep + 1e-9 || u >= 360.0 - 1e-9;
}

// Signed distances within this of the line count as on it.
constexpr double kSide = 1e-9;

// The crossings of one loop with the infinite line through p in direction
// (cs, sn), as distances along the line. A point on the line takes the side
// of the last point off it before it along the loop, so that a vertex where
// the boundary passes on is one crossing and one where it turns back (or a
// piece lying along the line with both neighbours on one side) is none.
void LoopCrossings(const std::vector<Piece>& loop, const DPoint& p, double cs, double sn, std::vector<double>* ts) {
  auto across = [&](const DPoint& q) { return -(q.x - p.x) * sn + (q.y - p.y) * cs; };
  auto along = [&](const DPoint& q) { return (q.x - p.x) * cs + (q.y - p.y) * sn; };
  auto side = [&](const DPoint& q) {
    const double d = across(q);
    return d > kSide ? 1 : d < -kSide ? -1 : 0;
  };
  // Walks the loop from the side `cur`; returns the side it ends on.
  auto walk = [&](int cur, std::vector<double>* out) {
    for (const Piece& piece : loop) {
      if (piece.kind == ROELEM_LINE) {
        const DPoint &a = piece.line.start, &b = piece.line.end;
        const int sa = side(a), sb = side(b);
        if (sa != 0) cur = sa;
        if (sb != 0 && sb != cur) {
          if (out != nullptr && cur != 0) {
            const double da = across(a), db = across(b);
            out->push_back(sa == 0 ? along(a) : along(a) + (along(b) - along(a)) * (da / (da - db)));
          }
          cur = sb;
        }
        continue;
      }
      const DtEllipse& e = piece.ellipse;
      double start = 0, sweep = 360;
      SweepOf(e, &start, &sweep);
      // Across the line the ellipse is K + A cos t + B sin t = K + R sin(t + psi).
      const double alpha = atan2d(sn, cs);
      const double A = e.radius1 * sind(e.rotation - alpha), B = e.radius2 * cosd(e.rotation - alpha);
      const double K = across(e.center), R = std::hypot(A, B), psi = atan2d(A, B);
      std::vector<double> at{0.0};  // parameter offsets from the start
      if (R > 0 && std::fabs(K / R) < 1.0 - 1e-12) {
        const double phi = asind(-K / R);
        for (double t : {phi - psi, 180.0 - phi - psi}) {
          double u = std::fmod(t - start, 360.0);
          if (u < 0) u += 360.0;
          if (u > 1e-9 && u < sweep - 1e-9) at.push_back(u);
        }
      }
      std::sort(at.begin(), at.end());
      at.push_back(sweep);
      if (const int s0 = side(EllipsePoint(e, start)); s0 != 0) cur = s0;
      for (size_t i = 0; i + 1 < at.size(); ++i) {
        const int m = side(EllipsePoint(e, start + (at[i] + at[i + 1]) / 2));
        if (m == 0 || m == cur) continue;
        if (out != nullptr && cur != 0) out->push_back(along(EllipsePoint(e, start + at[i])));
        cur = m;
      }
    }
    return cur;
  };
  const int last = walk(0, nullptr);
  if (last != 0) walk(last, ts);
}

// An element cut against the boundary, walked from its start by a key: a
// segment from 0 to 1, an arc or elliptic arc by the parameter angle it has
// turned, a polyline by segment index plus the share of that segment.
struct Walked {
  int kind = ROELEM_LINE;  // ROELEM_LINE, ROELEM_ARC, ROELEM_ELLIPSE or ROELEM_POLYLINE
  alignas(8) DtLine line{};
  alignas(8) DtArc arc{};
  alignas(8) DtEllipse ellipse{};
  bool cw = false;
  double start = 0, sweep = 0;
  std::vector<DPoint> pts;  // a closed polyline repeats its first point

  double Span() const {
    if (kind == ROELEM_LINE) return 1.0;
    if (kind == ROELEM_POLYLINE) return pts.size() > 1 ? double(pts.size() - 1) : 0.0;
    return sweep;
  }
  double ParamAt(double k) const { return cw ? start - k : start + k; }
  DPoint At(double k) const {
    switch (kind) {
      case ROELEM_LINE:
        return DPoint{line.start.x + k * (line.end.x - line.start.x), line.start.y + k * (line.end.y - line.start.y)};
      case ROELEM_POLYLINE: {
        if (pts.empty()) return DPoint{0, 0};
        const size_t i = std::min(static_cast<size_t>(std::max(k, 0.0)), pts.size() - 1);
        if (i + 1 >= pts.size()) return pts.back();
        const double f = k - double(i);
        return DPoint{pts[i].x + f * (pts[i + 1].x - pts[i].x), pts[i].y + f * (pts[i + 1].y - pts[i].y)};
      }
      default: return EllipsePoint(ellipse, ParamAt(k));
    }
  }
  double KeyOf(const DPoint& q) const {
    switch (kind) {
      case ROELEM_LINE: {
        const double dx = line.end.x - line.start.x, dy = line.end.y - line.start.y, len2 = dx * dx + dy * dy;
        return len2 > 0 ? ((q.x - line.start.x) * dx + (q.y - line.start.y) * dy) / len2 : 0.0;
      }
      case ROELEM_POLYLINE: {
        double best = HUGE_VAL, key = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          const double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y, len2 = dx * dx + dy * dy;
          const double t =
              len2 > 0 ? std::clamp(((q.x - pts[i].x) * dx + (q.y - pts[i].y) * dy) / len2, 0.0, 1.0) : 0.0;
          const double d = std::hypot(pts[i].x + t * dx - q.x, pts[i].y + t * dy - q.y);
          if (d < best) {
            best = d;
            key = double(i) + t;
          }
        }
        return key;
      }
      default: {
        const double t = CDtEllipse(ellipse).GetAngle(&q);
        double k = std::fmod(cw ? start - t : t - start, 360.0);
        if (k < 0) k += 360.0;
        if (k > sweep + 1e-9 && k > 360.0 - 1e-9) k = 0;  // the start itself
        return k;
      }
    }
  }
  DPoint Front() const { return At(0); }
  DPoint Back() const { return At(Span()); }
  DRect Extent() const {
    DRect r{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    auto widen = [&](const DPoint& q) {
      r.minX = std::min(r.minX, q.x);
      r.minY = std::min(r.minY, q.y);
      r.maxX = std::max(r.maxX, q.x);
      r.maxY = std::max(r.maxY, q.y);
    };
    switch (kind) {
      case ROELEM_LINE:
        widen(line.start);
        widen(line.end);
        break;
      case ROELEM_POLYLINE:
        for (const DPoint& q : pts) widen(q);
        break;
      default: {
        // The whole ellipse's box holds any arc of it.
        const double c = cosd(ellipse.rotation), s = sind(ellipse.rotation);
        const double hx = std::hypot(ellipse.radius1 * c, ellipse.radius2 * s);
        const double hy = std::hypot(ellipse.radius1 * s, ellipse.radius2 * c);
        widen(DPoint{ellipse.center.x - hx, ellipse.center.y - hy});
        widen(DPoint{ellipse.center.x + hx, ellipse.center.y + hy});
        break;
      }
    }
    return r;
  }
};

Walked WalkedOf(const DtEllipse& e) {
  Walked w;
  w.kind = ROELEM_ELLIPSE;
  w.ellipse = e;
  w.cw = (e.flags & DTARC_CW) != 0;
  w.start = e.start;
  double s = 0;
  SweepOf(e, &s, &w.sweep);
  return w;
}

// An arc is walked as the ellipse of equal radii it is.
Walked WalkedOf(const DtArc& a) {
  Walked w = WalkedOf(EllipseOf(a));
  w.kind = ROELEM_ARC;
  w.arc = a;
  return w;
}

Walked WalkedOf(const DtLine& l) {
  Walked w;
  w.line = l;
  return w;
}

Walked WalkedOf(const DtPolyLine& pl) {
  Walked w;
  w.kind = ROELEM_POLYLINE;
  for (int i = 0; i < pl.count; ++i) {
    DPoint q;
    std::memcpy(&q, &pl.points[i], sizeof q);
    w.pts.push_back(q);
  }
  if ((pl.flags & DTPOLY_CLOSED) && w.pts.size() > 2 && !Same(w.pts.front(), w.pts.back())) w.pts.push_back(w.pts.front());
  return w;
}

// The points where a segment, an arc or an elliptic arc of the element meets
// a boundary piece, on both.
void SegmentCrossings(const DtLine& s, const Piece& pc, std::vector<DPoint>* out) {
  CDtLine cl(s);
  DPoint a{}, b{};
  int n = 0;
  switch (pc.kind) {
    case ROELEM_LINE: n = cl.GetCrossPoint(&pc.line, &a) == 1 ? 1 : 0; break;
    case ROELEM_ARC: n = cl.GetCrossPoint(&pc.arc, &a, &b); break;
    default: n = cl.GetCrossPoint(&pc.ellipse, &a, &b); break;
  }
  if (n > 0) out->push_back(a);
  if (n > 1) out->push_back(b);
}

void ElementCrossings(const Walked& w, const Piece& pc, std::vector<DPoint>* out) {
  DPoint pts[4]{};
  int n = 0;
  switch (w.kind) {
    case ROELEM_LINE: SegmentCrossings(w.line, pc, out); return;
    case ROELEM_POLYLINE:
      for (size_t i = 0; i + 1 < w.pts.size(); ++i) SegmentCrossings(DtLine{w.pts[i], w.pts[i + 1]}, pc, out);
      return;
    case ROELEM_ARC: {
      CDtArc ca(w.arc);
      if (pc.kind == ROELEM_LINE)
        n = ca.GetCrossPoint(&pc.line, &pts[0], &pts[1]);
      else if (pc.kind == ROELEM_ARC)
        n = ca.GetCrossPoint(&pc.arc, pts);
      else
        n = ca.GetCrossPoint(&pc.ellipse, pts);
      break;
    }
    default: {
      CDtEllipse ce(w.ellipse);
      if (pc.kind == ROELEM_LINE)
        n = ce.GetCrossPoint(&pc.line, &pts[0], &pts[1]);
      else if (pc.kind == ROELEM_ARC)
        n = ce.GetCrossPoint(&pc.arc, pts);
      else
        n = ce.GetCrossPoint(&pc.ellipse, pts);
      break;
    }
  }
  for (int i = 0; i < std::min(n, 4); ++i) out->push_back(pts[i]);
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
        if (*kind == ROELEM_ARC && (!equal || f->x < 0 || f->y < 0)) {
          // A circle under unequal factors becomes an ellipse; under
          // negative ones it goes the ellipse's way too, which turns it
          // (the arc's own zoom would give it a negative radius), and comes
          // back an arc when its radii stay equal.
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
  if (p == nullptr) return 0;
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
  if (std::fabs(v->x) < kTol && std::fabs(v->y) < kTol) return 1;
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
          // The middle of the range the ellipse covers, whichever way it runs.
          double from = 0, sweep = 360;
          SweepOf(el, &from, &sweep);
          s = EllipsePoint(el, el.start);
          m = EllipsePoint(el, from + sweep / 2);
          e = EllipsePoint(el, el.end);
          // Both ends move: the ellipse moves whole, as an arc does, rather
          // than becoming the arc through three of its points.
          const bool bothEnds = inside(s) && inside(e) && !(el.flags & DTARC_FULL);
          if (bothEnds || (inside(s) && inside(m) && inside(e))) {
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
  const double cs = cosd(angle), sn = sind(angle);
  std::vector<double> ts;
  for (const std::vector<Piece>& loop : LoopPieces(GetInfo())) LoopCrossings(loop, *p, cs, sn, &ts);
  std::sort(ts.begin(), ts.end());
  if (pPoints != nullptr)
    for (double t : ts) pPoints->Add(DPoint{p->x + t * cs, p->y + t * sn});
  return ts.empty() ? 0 : static_cast<int>(ts.size());
}

int CRoHatching::PtInArea(const DPoint* p, int bOn) const {
  if (p == nullptr || GetInfo()->LoopCount() < 1) return 0;
  // The stored box first; only a point beside it asks for the curves as drawn.
  const auto beside = [p](const DRect& b) {
    return b.minX <= b.maxX &&
           (p->x < b.minX - kTol || p->x > b.maxX + kTol || p->y < b.minY - kTol || p->y > b.maxY + kTol);
  };
  DRect box;
  std::memcpy(&box, &GetInfo()->Head->Rect, sizeof box);
  if (beside(box) && beside(DrawnExtent())) return 0;
  // On the boundary: within the tolerance of a piece.
  for (const std::vector<Piece>& loop : LoopPieces(GetInfo()))
    for (const Piece& piece : loop)
      if (OnPiece(piece, *p)) return bOn ? 1 : 0;
  CDPointArray pts;
  GetCrossPoint(p, 0, &pts);
  int left = 0;
  for (INT_PTR i = 0; i < pts.GetSize(); ++i)
    if (pts[i].x < p->x) ++left;
  const bool right = left < pts.GetSize();
  return right && (left % 2) == 1 ? 1 : 0;
}

namespace RoHatchingGeom_detail {

// The keys at which the element is cut by the boundary, its start (0) and
// end (Span) included; only the two ends when it meets no boundary piece.
std::vector<double> CutKeys(const CRoHatching& h, const Walked& w) {
  std::vector<double> keys{0.0};
  const double span = w.Span();
  const _HatchInfo* info = h.GetInfo();
  DRect box;
  std::memcpy(&box, &info->Head->Rect, sizeof box);
  const DPoint a = w.Front(), b = w.Back();
  // Only an element whose extent lies apart from the boundary's meets none
  // of it (its two end points apart on one side do not tell: an arc or a
  // closed element reaches back); the curves as drawn are asked only then.
  const DRect e = w.Extent();
  const auto away = [&e](const DRect& r) {
    return r.minX <= r.maxX &&
           (e.maxX < r.minX - kTol || e.minX > r.maxX + kTol || e.maxY < r.minY - kTol || e.minY > r.maxY + kTol);
  };
  const bool apart = away(box) && away(h.DrawnExtent());
  if (!apart) {
    std::vector<DPoint> hits;
    for (const std::vector<Piece>& loop : LoopPieces(info))
      for (const Piece& piece : loop) ElementCrossings(w, piece, &hits);
    const double eps = span * 1e-12 + 1e-12;
    for (const DPoint& q : hits) {
      const double k = w.KeyOf(q);
      if (k > eps && k < span - eps && !Same(q, a) && !Same(q, b)) keys.push_back(k);
    }
  }
  std::sort(keys.begin() + 1, keys.end());
  // Equal points are one cut; a cut at an end is that end.
  std::vector<double> out{0.0};
  for (size_t i = 1; i < keys.size(); ++i)
    if (!Same(w.At(keys[i]), w.At(out.back()))) out.push_back(keys[i]);
  if (out.size() > 1 && Same(w.At(out.back()), b)) out.pop_back();
  out.push_back(span);
  return out;
}

int CutPoints(const CRoHatching& h, const Walked& w, CDPointArray* pPoints, int* pInside) {
  if (pPoints != nullptr) pPoints->RemoveAll();
  if (pInside != nullptr) *pInside = 0;
  const std::vector<double> keys = CutKeys(h, w);
  if (keys.size() <= 2) {
    // No crossing: the middle point tells whether it lies inside, and that
    // is the answer.
    const DPoint mid = w.At(w.Span() / 2);
    const int inside = h.PtInArea(&mid, 0);
    if (pInside != nullptr) *pInside = inside;
    return inside;
  }
  if (pPoints != nullptr)
    for (double k : keys) pPoints->Add(w.At(k));
  return static_cast<int>(keys.size()) - 2;
}

}  // namespace RoHatchingGeom_detail

int CRoHatching::GetCrossPoint(const DtLine* l, CDPointArray* pPoints, int* pInside) const {
  if (l == nullptr) return 0;
  return CutPoints(*this, WalkedOf(*l), pPoints, pInside);
}

int CRoHatching::GetCrossPoint(const DtArc* a, CDPointArray* pPoints, int* pInside) const {
  if (a == nullptr) return 0;
  return CutPoints(*this, WalkedOf(*a), pPoints, pInside);
}

int CRoHatching::GetCrossPoint(const DtEllipse* e, CDPointArray* pPoints, int* pInside) const {
  if (e == nullptr) return 0;
  return CutPoints(*this, WalkedOf(*e), pPoints, pInside);
}

int CRoHatching::GetCrossPoint(const DtPolyLine* pl, CDPointArray* pPoints, int* pInside) const {
  if (pl == nullptr || pl->count < 2) return 0;
  return CutPoints(*this, WalkedOf(*pl), pPoints, pInside);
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
