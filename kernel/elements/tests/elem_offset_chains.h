// Helpers for elem_offset_test.cpp, elem_areaoffset_test.cpp.
// Element chains for the offset tests: built from vertices with signed
// radii, and seen as plain pieces for the independent checks of OffsetCheck.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "OffsetCheck.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"

namespace elem_offset_chains {

using offset_check::Piece;
using offset_check::Pt;
constexpr double kPi = offset_check::kPi;

// ---- independent view of a chain

inline double Rad(double deg) { return deg * kPi / 180; }

inline void AddPieces(const CRoElem& e, std::vector<Piece>* out) {
  switch (e.GetType()) {
    case ROELEM_LINE: {
      const DtLine l = *static_cast<const DtLine*>(e);
      out->push_back(offset_check::Segment(Pt{l.start.x, l.start.y}, Pt{l.end.x, l.end.y}));
      break;
    }
    case ROELEM_ARC: {
      const DtArc a = *static_cast<const DtArc*>(e);
      const bool cw = (a.flags & DTARC_CW) != 0;
      double sw = 0;
      if (a.flags & DTARC_FULL) {
        sw = 2 * kPi;
      } else {
        double deg = cw ? a.start - a.end : a.end - a.start;
        deg = std::fmod(deg, 360);
        if (deg <= 0) deg += 360;
        sw = Rad(deg);
      }
      out->push_back(offset_check::Arc(Pt{a.center.x, a.center.y}, a.radius, Rad(a.start), cw ? -sw : sw));
      break;
    }
    case ROELEM_RECT: {
      const DRect r = *static_cast<const DRect*>(e);
      const Pt c[4] = {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
      for (int k = 0; k < 4; ++k) out->push_back(offset_check::Segment(c[k], c[(k + 1) % 4]));
      break;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse el = *static_cast<const DtEllipse*>(e);
      const bool cw = (el.flags & DTARC_CW) != 0;
      double deg = cw ? el.start - el.end : el.end - el.start;
      deg = std::fmod(deg, 360);
      if (deg <= 0 || (el.flags & DTARC_FULL)) deg += 360;
      const int n = 256;
      Pt prev{0, 0};
      for (int k = 0; k <= n; ++k) {
        const double t = Rad(el.start + (cw ? -deg : deg) * k / n);
        const double x = el.radius1 * std::cos(t), y = el.radius2 * std::sin(t);
        const double ro = Rad(el.rotation);
        const Pt p{el.center.x + x * std::cos(ro) - y * std::sin(ro), el.center.y + x * std::sin(ro) + y * std::cos(ro)};
        if (k > 0) out->push_back(offset_check::Segment(prev, p));
        prev = p;
      }
      break;
    }
    case ROELEM_POLYLINE: {
      const CDtPolyLine& pl = e.m_PolyLine;
      DtLine l{};
      for (int k = 0; pl.GetDtLine(k, &l); ++k)
        out->push_back(offset_check::Segment(Pt{l.start.x, l.start.y}, Pt{l.end.x, l.end.y}));
      break;
    }
    default: break;
  }
}

inline std::vector<Piece> Pieces(const CRoElemArray& c) {
  std::vector<Piece> out;
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem e;
    if (c.GetElem(i, &e)) AddPieces(e, &out);
  }
  return out;
}

// ---- building chains: vertices with a signed radius for the element that
// ends at the vertex (positive clockwise, 0 a segment).

using V = offset_check::Vtx;

inline void AddEdge(CRoElemArray* c, const DPoint& p, const DPoint& q, double h, LONG param) {
  const double L = std::hypot(q.x - p.x, q.y - p.y);
  if (std::fabs(h) < 1e-9 || 2 * std::fabs(h) < L) {
    const DtLine l{p, q};
    c->AddDt(&l, param);
    return;
  }
  const double r = std::fabs(h);
  const double m = std::sqrt(std::max(0.0, r * r - L * L / 4));
  const DPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
  const DPoint u{(q.x - p.x) / L, (q.y - p.y) / L};
  const double side = h > 0 ? 1 : -1;  // clockwise: centre on the right
  const DPoint cen{mid.x + u.y * m * side, mid.y - u.x * m * side};
  const CDtArc a(&cen, r, atan2d(p.y - cen.y, p.x - cen.x), atan2d(q.y - cen.y, q.x - cen.x), 0, h > 0);
  const DtArc rec = a;
  c->AddDt(&rec, param);
}

inline CRoElemArray Chain(const std::vector<V>& vs, bool closed) {
  CRoElemArray c;
  const size_t n = vs.size();
  const size_t m = closed ? n : n - 1;
  for (size_t i = 0; i < m; ++i) {
    const V& a = vs[i];
    const V& b = vs[(i + 1) % n];
    AddEdge(&c, DPoint{a.x, a.y}, DPoint{b.x, b.y}, b.h, static_cast<LONG>(i + 1));
  }
  c.SetClose(closed ? 1 : 0);
  return c;
}

// A closed chain of two segments with an end (arc or elliptic arc) after
// each: bottom, right, top, left with parameters 1 to 4.
template <class End>
CRoElemArray SegmentsAndEnds(const DtLine& bottom, const End& right, const DtLine& top, const End& left) {
  CRoElemArray c;
  c.AddDt(&bottom, 1);
  c.AddDt(&right, 2);
  c.AddDt(&top, 3);
  c.AddDt(&left, 4);
  c.SetClose(1);
  return c;
}

}  // namespace elem_offset_chains
