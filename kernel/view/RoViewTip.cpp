// Tip marks: their geometry, their drawing on a view and their crossings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "view/RoGdi.h"
#include "view/RoMarkData.h"
#include "view/RoPolygon.h"
#include "view/RoView.h"

namespace RoViewTip_detail {

using roViewSlot::ReadSlot;
using roViewSlot::WriteSlot;

constexpr double kSqrt2 = 1.414213562;

unsigned char* SlotBytes(MarkData* m, int i) { return m->body[i].bytes; }
const unsigned char* SlotBytes(const MarkData* m, int i) { return m->body[i].bytes; }

bool AddSlot(MarkData* m, int kind, const void* rec, size_t size) {
  if (m->count >= 8) return false;
  std::memset(SlotBytes(m, m->count), 0, sizeof(DtElem));
  std::memcpy(SlotBytes(m, m->count), rec, size);
  m->kind[m->count] = int16_t(kind);
  ++m->count;
  return true;
}

bool AddLine(MarkData* m, DPoint a, DPoint b) {
  const DtLine l{a, b};
  return AddSlot(m, 1, &l, sizeof(l));
}

bool AddCircle(MarkData* m, DPoint c, double r) {
  const DtArc a{c, r, 0.0, 360.0, DTARC_FULL};
  return AddSlot(m, 2, &a, sizeof(a));
}

bool AddArc(MarkData* m, const DtArc& a) { return AddSlot(m, 2, &a, sizeof(a)); }

// An inline polyline: head slot (count, slots, flags, points from byte 16) and
// continuation slots of four points each; the slots lie back to back.
bool AddPolyline(MarkData* m, const DPoint* pts, int n, int closed) {
  const int slots = (n + 1 + 3) / 4;
  if (m->count + slots > 8) return false;
  unsigned char* head = SlotBytes(m, m->count);
  std::memset(head, 0, size_t(slots) * sizeof(DtElem));
  WriteSlot<int32_t>(head, n);
  WriteSlot<int32_t>(head + 4, slots);
  WriteSlot<uint16_t>(head + 8, uint16_t(closed ? DTPOLY_CLOSED : 0));
  for (int i = 0; i < n; ++i) WriteSlot<DPoint>(head + roViewSlot::kInlinePointOffset + 16 * i, pts[i]);
  m->kind[m->count] = 6;
  for (int i = 1; i < slots; ++i) m->kind[m->count + i] = 7;
  m->count += slots;
  return true;
}

// Points of the inline polyline at slot i; returns the slots it takes (0 when damaged).
int ReadPolyline(const MarkData* m, int i, std::vector<DPoint>* pts, int* closed) {
  const unsigned char* head = SlotBytes(m, i);
  const int32_t n = ReadSlot<int32_t>(head);
  const int32_t slots = ReadSlot<int32_t>(head + 4);
  if (n < 0 || slots < 1 || i + slots > 8 || n > slots * 4 - 1) return 0;
  *closed = (ReadSlot<uint16_t>(head + 8) & DTPOLY_CLOSED) ? 1 : 0;
  pts->resize(size_t(n));
  for (int k = 0; k < n; ++k)
    (*pts)[size_t(k)] = ReadSlot<DPoint>(head + roViewSlot::kInlinePointOffset + 16 * k);
  return slots;
}

inline DPoint Add(DPoint a, double k, DPoint v) { return DPoint{a.x + k * v.x, a.y + k * v.y}; }

// Segments of a mark slot that is a rectangle or an inline polyline.
void SlotSegments(const MarkData* m, int i, std::vector<DtLine>* segs) {
  segs->clear();
  std::vector<DPoint> pts;
  int closed = 0;
  if (m->kind[i] == 3) {
    const DRect r = ReadSlot<DRect>(SlotBytes(m, i));
    pts = {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
    closed = 1;
  } else if (m->kind[i] == 6) {
    if (!ReadPolyline(m, i, &pts, &closed)) return;
  }
  const size_t n = pts.size();
  for (size_t k = 1; k < n; ++k) segs->push_back(DtLine{pts[k - 1], pts[k]});
  if (closed && n >= 3) segs->push_back(DtLine{pts[n - 1], pts[0]});
}

}  // namespace RoViewTip_detail

int CRoView::GetTipData(int kind, int reverse, double x, double y, double angle, int fill, const DSize* size,
                        double radius, MarkData* out) {
  using namespace RoViewTip_detail;
  if (!out) return 0;
  std::memset(out, 0, sizeof(MarkData));
  const bool rev = ((reverse ? 1 : 0) ^ ((kind & 0x40) ? 1 : 0)) != 0;
  const int k = kind & ~0xC0;
  if (k <= 0 || k > 15) return 1;
  const double rad = angle * 3.14159265358979323846 / 180.0;
  const DPoint u{std::cos(rad), std::sin(rad)}, n{-std::sin(rad), std::cos(rad)};
  const DPoint T{x, y};
  const double L0 = size ? size->cx : 0.0, W0 = size ? size->cy / 2.0 : 0.0;
  const double R = radius;
  auto needLW = [&] { return L0 > 0 && W0 > 0; };
  auto triangle = [&](DPoint* p) {
    const double L = rev ? -L0 : L0, W = rev ? -W0 : W0;
    p[0] = Add(Add(T, L, u), W, n);
    p[1] = T;
    p[2] = Add(Add(T, L, u), -W, n);
  };
  auto square = [&](double h, DPoint* p) {
    p[0] = Add(Add(T, h, u), h, n);
    p[1] = Add(Add(T, -h, u), h, n);
    p[2] = Add(Add(T, -h, u), -h, n);
    p[3] = Add(Add(T, h, u), -h, n);
  };
  switch (k) {
    case 1:
    case 7:
    case 8:
    case 12: {
      if (!needLW()) return 0;
      DPoint p[3];
      triangle(p);
      AddPolyline(out, p, 3, k != 1);
      if (k == 1 || k == 7) return 1;
      if (k == 12) return 3;
      if (fill) return 2;
      const double kk = size->cx <= size->cy ? 1.0 : std::min(0.5 * size->cx / size->cy, 2.0);
      const DPoint Q = Add(T, (rev ? -0.5 : 0.5) * kk * size->cx, u);
      const DPoint half{0.5, 0.5};
      CDPointArray::ZoomArray(p, 3, &half, &Q);
      AddPolyline(out, p, 3, 1);
      return 1;
    }
    case 2: {
      if (!needLW()) return 0;
      const double L = rev ? -L0 : L0;
      AddLine(out, Add(Add(T, L, u), W0, n), T);
      return 1;
    }
    case 3: {
      if (!needLW()) return 0;
      const double L = rev ? -L0 : L0;
      AddLine(out, T, Add(Add(T, L, u), -W0, n));
      return 1;
    }
    case 4: AddCircle(out, T, R); return 1;
    case 5: AddCircle(out, T, R); return 3;
    case 6:
      AddCircle(out, T, R);
      if (fill) return 2;
      AddCircle(out, T, R / 2.0);
      return 1;
    case 9: {
      if (!(R > 0)) return 0;
      const double Rp = (rev ? -1.0 : 1.0) * R * kSqrt2;
      const DPoint d{u.x + n.x, u.y + n.y};
      AddLine(out, Add(T, Rp, d), Add(T, -Rp, d));
      return 1;
    }
    case 10: {
      if (!(L0 > 0)) return 0;
      const double L = rev ? -L0 : L0;
      const DPoint E = Add(T, L, u);
      const double cy = size->cy;
      const DPoint o = std::cos(rad) > 0 ? DPoint{cy * n.x, cy * n.y} : DPoint{-cy * n.x, -cy * n.y};
      AddLine(out, Add(T, 1.0, o), Add(E, 1.0, o));
      AddLine(out, Add(T, 0.5, o), Add(E, 0.5, o));
      return 1;
    }
    case 11: {
      if (!(R > 0)) return 0;
      const double D = 2.0 * R / kSqrt2;
      DtArc a1{Add(T, D, u), D, angle + 90.0, angle + 180.0, 0};
      DtArc a2{Add(T, -D, u), D, angle + 270.0, angle + 360.0, 0};
      roCalArcAngle(0, &a1);
      roCalArcAngle(0, &a2);
      AddArc(out, a1);
      AddArc(out, a2);
      return 1;
    }
    case 13:
    case 14:
    case 15: {
      if (!(R > 0)) return 0;
      DPoint p[4];
      square(R, p);
      AddPolyline(out, p, 4, 1);
      if (k == 13) return 1;
      if (k == 14) return 3;
      if (fill) return 2;
      square(R / 2.0, p);
      AddPolyline(out, p, 4, 1);
      return 1;
    }
    default: return 1;
  }
}

int CRoView::DrawTipData(const MarkData* data) {
  using namespace RoViewTip_detail;
  if (!data) return 0;
  const int count = std::clamp(data->count, 0, 8);
  for (int i = 0; i < count; ++i) {
    const unsigned char* b = SlotBytes(data, i);
    switch (data->kind[i]) {
      case 1: {
        const DtLine l = ReadSlot<DtLine>(b);
        Draw(&l, -1, -1, -1);
        break;
      }
      case 2: {
        const DtArc a = ReadSlot<DtArc>(b);
        Draw(&a, -1, -1, -1);
        break;
      }
      case 3: {
        const DRect r = ReadSlot<DRect>(b);
        Draw(&r, -1, -1, -1);
        break;
      }
      case 4: {
        const DtEllipse e = ReadSlot<DtEllipse>(b);
        Draw(&e, -1, -1, -1);
        break;
      }
      case 6: {
        std::vector<DPoint> pts;
        int closed = 0;
        const int slots = ReadPolyline(data, i, &pts, &closed);
        if (!slots) return 0;
        DrawPoly(pts.data(), int(pts.size()), closed, -1, -1, -1);
        i += slots - 1;
        break;
      }
      case 7: return 0;
      default: break;
    }
  }
  return 1;
}

int CRoView::DrawTip(int kind, int reverse, double x, double y, double angle, const DSize* size, double radius,
                     int fill) {
  if (m_pGdi->IsPathMode(1)) return 1;
  HDC dc = GetDC();
  if (!dc) return 0;
  const int type = GetObjectType(dc);
  const bool metafile = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE || type == OBJ_METADC;
  const bool enhanced = type == OBJ_ENHMETADC;
  DSize sz = size ? *size : DSize{0, 0};
  if (kind & 0x80) {
    int w = 1;
    m_pGdi->GetModal(nullptr, nullptr, &w);
    const double pixels = (w <= 1 ? 0 : w - 1) + m_iFiexedTipSize;
    const double len = m_dFactor > 0 ? pixels / m_dFactor : 0.0;
    const double own = std::hypot(sz.cx, sz.cy);
    if (own > 0) sz = DSize{sz.cx / own * len, sz.cy / own * len};
    radius = len / 2.0;
    kind &= ~0x80;
  }
  MarkData md;
  const int how = GetTipData(kind, reverse, x, y, angle, 1, &sz, radius, &md);
  if (how == 0) return 0;
  if (!fill || metafile || enhanced || how == 1) {
    DrawTipData(&md);
    return 1;
  }
  if (how != 2 && how != 3) return 1;
  m_pGdi->Flush();
  m_pGdi->BeginPath(1);
  DrawTipData(&md);
  const int ring = m_pGdi->EndPath(1);
  if (ring >= 0 && m_pGdi->IsValidPath(1)) {
    m_pGdi->SetModal(-1, -1, -1);
    if (how == 2) {
      int colour = 0;
      m_pGdi->GetModal(&colour, nullptr, nullptr);
      DWORD rgb = m_pGdi->GetColor(-1);
      if (colour & 0x4000) rgb = CRoGdi::ReverseColor(rgb);
      m_pGdi->StrokeAndFillPath(-1, -1, m_pGdi->CreateStockBrush(rgb, -1), ring);
    } else {
      m_pGdi->StrokePath(-1, -1, ring);
    }
  }
  // The mark's ring stays in the path polygon: the caller keeps its line out of
  // the mark with it and then aborts the path.
  return 1;
}

// CRoMarkData.

CRoMarkData::CRoMarkData() { std::memset(static_cast<MarkData*>(this), 0, sizeof(MarkData)); }
CRoMarkData::CRoMarkData(const CRoMarkData& other) : MarkData() {
  std::memcpy(static_cast<MarkData*>(this), static_cast<const MarkData*>(&other), sizeof(MarkData));
}
CRoMarkData::CRoMarkData(const MarkData* data) : MarkData() {
  if (data)
    std::memcpy(static_cast<MarkData*>(this), data, sizeof(MarkData));
  else
    std::memset(static_cast<MarkData*>(this), 0, sizeof(MarkData));
}
CRoMarkData& CRoMarkData::operator=(const CRoMarkData& other) {
  if (this != &other) std::memcpy(static_cast<MarkData*>(this), static_cast<const MarkData*>(&other), sizeof(MarkData));
  return *this;
}
CRoMarkData& CRoMarkData::operator=(const MarkData& data) {
  if (static_cast<const MarkData*>(this) != &data) std::memcpy(static_cast<MarkData*>(this), &data, sizeof(MarkData));
  return *this;
}

int CRoMarkData::GetCrossPoint(int end, const DtLine* line, DPoint* out) const {
  using namespace RoViewTip_detail;
  if (!line || !out) return 0;
  const DtLine ln = *line;
  const DPoint ref = end ? ln.end : ln.start;
  bool found = false;
  double best = 0.0;
  DPoint bestP{};
  auto consider = [&](const DPoint& p) {
    const double d = std::hypot(p.x - ref.x, p.y - ref.y);
    if (!found || d > best) {
      found = true;
      best = d;
      bestP = p;
    }
  };
  const int used = std::clamp(MarkData::count, 0, 8);
  std::vector<DtLine> segs;
  for (int i = 0; i < used; ++i) {
    const unsigned char* b = SlotBytes(this, i);
    switch (kind[i]) {
      case 1: {
        const DtLine m = ReadSlot<DtLine>(b);
        DPoint p{};
        if (roCalIns2l(&m, &ln, &p) == 0) consider(p);
        break;
      }
      case 2: {
        const DtArc a = ReadSlot<DtArc>(b);
        DPoint pts[2];
        int n = 0;
        roCalInslc(&ln, &a, pts, &n);
        for (int k = 0; k < n && k < 2; ++k) consider(pts[k]);
        break;
      }
      case 3:
      case 6:
        SlotSegments(this, i, &segs);
        for (const DtLine& s : segs) {
          DPoint p{};
          if (roCalIns2l(&s, &ln, &p) == 0) consider(p);
        }
        break;
      case 4: {
        const DtEllipse e = ReadSlot<DtEllipse>(b);
        DPoint p1{}, p2{};
        const int n = CDtLine::GetCrossPointLE(&ln, &e, &p1, &p2, nullptr);
        if (n > 0) consider(p1);
        if (n > 1) consider(p2);
        break;
      }
      default: break;
    }
  }
  if (!found || !(best > 0)) return 0;
  *out = bestP;
  return 1;
}

int CRoMarkData::GetCrossPoint(int end, const DtArc* arc, DPoint* out) const {
  using namespace RoViewTip_detail;
  if (!arc || !out) return 0;
  DtArc a = *arc;
  if (end) {
    a.flags = uint16_t(a.flags ^ DTARC_CW);
    const double s = a.start;
    a.start = a.end;
    a.end = s;
  }
  bool found = false;
  double best = 0.0;
  DPoint bestP{};
  auto consider = [&](const DPoint& p) {
    CDtArc piece(a);
    piece.flags = uint16_t(piece.flags & ~DTARC_FULL);
    piece.SetTipPoint(nullptr, &p);
    double s = 0, e = 0;
    roCalArcAngleCCW(&piece, &s, &e);
    const double r = a.radius;
    const double len = r * 2.0 * 3.14159265358979323846 * std::fabs(e - s) / 360.0;
    if (!found || len > best) {
      found = true;
      best = len;
      bestP = p;
    }
  };
  const int used = std::clamp(MarkData::count, 0, 8);
  std::vector<DtLine> segs;
  for (int i = 0; i < used; ++i) {
    const unsigned char* b = SlotBytes(this, i);
    DPoint pts[4];
    int n = 0;
    switch (kind[i]) {
      case 1: {
        const DtLine m = ReadSlot<DtLine>(b);
        roCalInslc(&m, &a, pts, &n);
        break;
      }
      case 2: {
        const DtArc c = ReadSlot<DtArc>(b);
        roCalIns2c(&c, &a, pts, &n);
        break;
      }
      case 3:
      case 6:
        SlotSegments(this, i, &segs);
        for (const DtLine& s : segs) {
          DPoint q[2];
          int m = 0;
          roCalInslc(&s, &a, q, &m);
          for (int k = 0; k < m && k < 2; ++k) consider(q[k]);
        }
        break;
      case 4: {
        const DtEllipse e = ReadSlot<DtEllipse>(b);
        if (!roCalInsce(&a, &e, pts, &n)) n = 0;
        break;
      }
      default: break;
    }
    for (int k = 0; k < n && k < 4; ++k) consider(pts[k]);
  }
  if (!found || !(best > 0)) return 0;
  *out = bestP;
  return 1;
}

// Each crossing with the elliptic arc is measured along a circular arc from
// the ellipse's centre over its start and end points: the farthest wins.
int CRoMarkData::GetCrossPoint(int end, const DtEllipse* ellipse, DPoint* out) const {
  using namespace RoViewTip_detail;
  if (!ellipse || !out) return 0;
  const DtEllipse e = *ellipse;
  DPoint ps{}, pe{};
  roCalElpCdEx(&e, e.start, &ps);
  roCalElpCdEx(&e, e.end, &pe);
  DtArc a{};
  a.center = e.center;
  a.radius = std::hypot(ps.x - e.center.x, ps.y - e.center.y);
  a.start = atan2d(ps.y - e.center.y, ps.x - e.center.x);
  a.end = atan2d(pe.y - e.center.y, pe.x - e.center.x);
  a.flags = uint16_t(e.flags & (DTARC_CW | DTARC_FULL));
  if (a.flags & DTARC_FULL) a.end = a.start + ((a.flags & DTARC_CW) ? -360.0 : 360.0);
  if (!std::isfinite(a.radius) || !std::isfinite(a.start) || !std::isfinite(a.end) || !(a.radius > 0)) return 0;
  if (end) {
    a.flags = uint16_t(a.flags ^ DTARC_CW);
    std::swap(a.start, a.end);
  }
  bool found = false;
  double best = 0.0;
  DPoint bestP{};
  auto consider = [&](const DPoint& p) {
    CDtArc piece(a);
    piece.flags = uint16_t(piece.flags & ~DTARC_FULL);
    piece.SetTipPoint(nullptr, &p);
    double s0 = 0, e0 = 0;
    roCalArcAngleCCW(&piece, &s0, &e0);
    const double len = a.radius * 2.0 * 3.14159265358979323846 * std::fabs(e0 - s0) / 360.0;
    if (!found || len > best) {
      found = true;
      best = len;
      bestP = p;
    }
  };
  const CDtEllipse elp(e);
  const int used = std::clamp(MarkData::count, 0, 8);
  std::vector<DtLine> segs;
  for (int i = 0; i < used; ++i) {
    const unsigned char* b = SlotBytes(this, i);
    DPoint pts[4];
    int n = 0;
    switch (kind[i]) {
      case 1: {
        const DtLine m = ReadSlot<DtLine>(b);
        n = CDtLine::GetCrossPointLE(&m, &e, &pts[0], &pts[1], nullptr);
        break;
      }
      case 2: {
        const DtArc c = ReadSlot<DtArc>(b);
        n = elp.GetCrossPoint(&c, pts);
        break;
      }
      case 3:
      case 6:
        SlotSegments(this, i, &segs);
        for (const DtLine& sg : segs) {
          DPoint q[2];
          const int m = CDtLine::GetCrossPointLE(&sg, &e, &q[0], &q[1], nullptr);
          for (int k = 0; k < m && k < 2; ++k) consider(q[k]);
        }
        break;
      case 4: {
        const DtEllipse m = ReadSlot<DtEllipse>(b);
        if (!roCalIns2e(&m, &e, pts, &n)) n = 0;
        break;
      }
      default: break;
    }
    for (int k = 0; k < n && k < 4; ++k) consider(pts[k]);
  }
  if (!found || !(best > 0)) return 0;
  *out = bestP;
  return 1;
}

int CRoMarkData::GetCrossPoint(int end, const DtPolyLine* poly, DPoint* out) const {
  using namespace RoViewTip_detail;
  if (!poly || !out) return 0;
  const DtPolyLine pl = *poly;
  if (pl.count < 2 || !pl.points) return 0;
  std::vector<DPoint> pts(pl.points, pl.points + pl.count);
  if (pl.flags & DTPOLY_CLOSED) pts.push_back(pts.front());
  // Walked from the end away from the tip: the first crossing met is the farthest.
  if (end == 0) std::reverse(pts.begin(), pts.end());
  const int used = std::clamp(MarkData::count, 0, 8);
  std::vector<DtLine> segs;
  for (int i = 0; i < used; ++i) {
    const int k = kind[i];
    if (k < 1 || k > 6 || k == 5) continue;
    const unsigned char* b = SlotBytes(this, i);
    if (k == 3 || k == 6) SlotSegments(this, i, &segs);
    for (size_t j = 1; j < pts.size(); ++j) {
      const DtLine seg{pts[j - 1], pts[j]};
      DPoint hits[8];
      int n = 0;
      if (k == 1) {
        const DtLine m = ReadSlot<DtLine>(b);
        if (roCalIns2l(&m, &seg, &hits[0]) == 0) n = 1;
      } else if (k == 2) {
        const DtArc a = ReadSlot<DtArc>(b);
        roCalInslc(&seg, &a, hits, &n);
      } else if (k == 4) {
        const DtEllipse e = ReadSlot<DtEllipse>(b);
        if (!roCalInsle(&seg, &e, hits, &n)) n = 0;
      } else {
        for (const DtLine& s : segs) {
          if (n >= 8) break;
          if (roCalIns2l(&s, &seg, &hits[n]) == 0) ++n;
        }
      }
      if (n <= 0) continue;
      int nearest = 0;
      for (int h = 1; h < n; ++h)
        if (std::hypot(hits[h].x - seg.start.x, hits[h].y - seg.start.y) <
            std::hypot(hits[nearest].x - seg.start.x, hits[nearest].y - seg.start.y))
          nearest = h;
      *out = hits[nearest];
      return 1;
    }
  }
  return 0;
}
