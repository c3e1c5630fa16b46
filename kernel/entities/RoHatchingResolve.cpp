// Resolving a hatching into plain records under a group node: scan lines,
// line sweeps, clipped pattern copies and the outlines of flagged loops.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "entities/RoHatchingGrid.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

namespace RoHatchingResolve_detail {

constexpr const char* kGroupKindNames[6] = {"Fill", "Line", "Pattern", "Line2", "Pattern2", "Area_control"};
constexpr double kResolveTol = 1e-6;

LinAttr ToLinAttr(const _HatchAttr& a) {
  LinAttr l;
  std::memset(&l, 0, sizeof l);
  l.pen = a.Pen;
  l.color = a.ColorNo;
  l.style = a.LineStyle;
  return l;
}

_HatchAttr Copy(const _HatchAttr& packed) {
  _HatchAttr a;
  std::memcpy(&a, &packed, sizeof a);
  return a;
}

// Sweep lines over the extent for one direction: their number.
double SweepCount(const DRect& box, double period) {
  const double h = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
  return std::floor(h / period) + 2;
}

// How the directions and pitches of a hatching's lines go into the space of
// the records written: through the placement's zoom and angle (drawing
// lengths under a placement that zooms or turns), then into the layer's own
// space by its scale, so that the lines show as the hatching draws them.
struct LineSpace {
  bool placed = false;
  DPoint zoom{1, 1};
  double angle = 0;
  DPoint scale{1, 1};

  // The mapped direction and the factor of pitches across it.
  double Map(double a, double* factor) const {
    double f = 1;
    if (placed) {
      const double z = CDtLine::ScaleAngle(a, zoom, 0);
      f *= CDtLine::ScaleLength(1, z + 90, zoom, 0);
      a = z + angle;
    }
    if (scale.x != 1 || scale.y != 1) {
      const double l = CDtLine::ScaleAngle(a, scale, 1);
      f *= CDtLine::ScaleLength(1, l + 90, scale, 1);
      a = l;
    }
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    *factor = f;
    return a;
  }
};

LineSpace SpaceOf(const _HatchParam& p, CRoDtbCtrl* set, int layer, const ArrangeParam* place) {
  LineSpace s;
  if (place != nullptr && (p.Flags & 1) && place->Zoom.x > 0 && place->Zoom.y > 0 &&
      (place->Zoom.x != 1 || place->Zoom.y != 1 || place->Angle != 0)) {
    s.placed = true;
    s.zoom = place->Zoom;
    s.angle = place->Angle;
  }
  CRoFig* fig = set != nullptr ? set->GetFig() : nullptr;
  const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers != nullptr && layer >= 0 && layers->GetLayer(layer) != nullptr) {
    const DPoint sc = layers->GetScale(layer);
    if (sc.x > 0 && sc.y > 0) s.scale = sc;
  }
  return s;
}

}  // namespace RoHatchingResolve_detail

using namespace RoHatchingResolve_detail;
using namespace RoHatchingGrid_detail;

int CRoHatching::WriteSweep(CRoDtbCtrl* set, int no, int layer, const DPoint& base, double angle,
                            const double* pitches, int n, const _HatchAttr& attr) const {
  DRect box;
  box = DrawnExtent();
  double period = 0;
  for (int i = 0; i < n; ++i) period += pitches[i];
  if (!(period >= kResolveTol)) return 1;
  const DPoint corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  double y0 = 1e300, y1 = -1e300;
  for (DPoint q : corners) {
    roRoteDtPoint(&base, -angle, &q);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const LinAttr la = ToLinAttr(attr);
  double y = base.y - std::trunc(1 + (base.y - y0) / period) * period;
  for (int i = 0; y < y1; i = (i + 1) % n) {
    if (y >= y0) {
      DPoint at{base.x, y};
      roRoteDtPoint(&base, angle, &at);
      CDPointArray pts;
      GetCrossPoint(&at, angle, &pts);
      for (INT_PTR k = 0; k + 1 < pts.GetSize(); k += 2) {
        const DtLine l{pts[k], pts[k + 1]};
        if (set->Write(no, layer, &l, &la) < 1) return 0;
      }
    }
    y += pitches[i];
  }
  return 1;
}

int CRoHatching::ResolveLine(CRoDtbCtrl* set, int no, int layer, const ArrangeParam* place) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 1) return 0;
  const int np = std::clamp(static_cast<int>(p.Line.PitchCount), 0, 4), na = std::clamp(static_cast<int>(p.Line.AngleCount), 0, 4);
  double pitches[4];
  double period = 0, least = 1e300;
  for (int i = 0; i < np; ++i) {
    double d;
    std::memcpy(&d, &p.Line.Pitch[i], sizeof d);
    pitches[i] = std::fabs(ToDrawing(d));
    if (pitches[i] < kResolveTol) return 0;
    period += pitches[i];
    least = std::min(least, pitches[i]);
  }
  if (np < 1 || period < kResolveTol) return 0;
  // Each direction in the records' space, with its pitches.
  const LineSpace space = SpaceOf(p, set, layer, place);
  double angles[4], factors[4], leastMapped = 1e300;
  for (int i = 0; i < na; ++i) {
    double a;
    std::memcpy(&a, &p.Line.Angle[i], sizeof a);
    angles[i] = space.Map(a, &factors[i]);
    if (!(least * factors[i] >= kResolveTol)) return 0;
    leastMapped = std::min(leastMapped, least * factors[i]);
  }
  DRect box;
  box = DrawnExtent();
  // The estimate of the records written bounds the work before anything is written.
  const double h = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
  if (na > 0 && (std::floor(h / leastMapped) + 1) * na > kMaxResolveRecords) return -1;
  DPoint base;
  std::memcpy(&base, &p.Line.Base, sizeof base);
  const _HatchAttr a = Copy(p.Line.Attr);
  for (int i = 0; i < na; ++i) {
    double mapped[4];
    for (int k = 0; k < np; ++k) mapped[k] = pitches[k] * factors[i];
    if (!WriteSweep(set, no, layer, base, angles[i], mapped, np, a)) return 0;
  }
  return 1;
}

int CRoHatching::ResolveSxfLine(CRoDtbCtrl* set, int no, int layer, const ArrangeParam* place) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 3) return 0;
  const int n = std::clamp(static_cast<int>(p.Sxf.Count), 0, 4);
  DRect box;
  box = DrawnExtent();
  const LineSpace space = SpaceOf(p, set, layer, place);
  double angles[4] = {0, 0, 0, 0}, pitches[4] = {0, 0, 0, 0};
  double least = 1e300;
  for (int i = 0; i < n; ++i) {
    _HatchSxfAttr s;
    std::memcpy(&s, &p.Sxf.Set[i], sizeof s);
    const double d = std::fabs(ToDrawing(s.Pitch));
    if (d < kResolveTol) continue;
    double factor = 1;
    angles[i] = space.Map(s.Angle, &factor);
    pitches[i] = d * factor;
    if (pitches[i] >= kResolveTol) least = std::min(least, pitches[i]);
  }
  if (least < 1e300 && (SweepCount(box, least) - 1) * n > kMaxResolveRecords) return -1;
  DPoint base;
  std::memcpy(&base, &p.Sxf.Base, sizeof base);
  for (int i = 0; i < n; ++i) {
    _HatchSxfAttr s;
    std::memcpy(&s, &p.Sxf.Set[i], sizeof s);
    if (pitches[i] < kResolveTol) continue;
    const DPoint anchor{base.x + ToDrawing(s.Offset.x), base.y + ToDrawing(s.Offset.y)};
    if (!WriteSweep(set, no, layer, anchor, angles[i], &pitches[i], 1, s.Attr)) return 0;
  }
  return 1;
}

int CRoHatching::ResolveFill(CRoDtbCtrl* set, int no, int layer, const ArrangeParam* place) const {
  const _HatchInfo* info = GetInfo();
  const _HatchParam& p = info->Param();
  if (p.Fill.Option & 1) return 1;
  if (p.Fill.FillType != 0 && p.Fill.FillType >= 1 && p.Fill.FillType <= 6) {
    // A patterned fill resolves as the line hatching that looks like it.
    std::vector<uint8_t> block = CreateInfo();
    auto* head = reinterpret_cast<_HatchInfoHead*>(block.data());
    _HatchParam line;
    Fill2Line(&info->Param(), &line);
    std::memcpy(&head->Param, &line, sizeof line);
    CRoHatching copy;
    _HatchInfo ci;
    if (!ParseInfo(block.data(), block.size(), &ci)) return 0;
    copy.m_pRec = m_pRec;  // its drawing for the scale
    copy.m_info = ci;
    const int r = copy.ResolveLine(set, no, layer, place);
    copy.m_pRec = nullptr;
    return r;
  }
  DRect box;
  box = DrawnExtent();
  const double height = box.maxY - box.minY;
  const _HatchAttr a = Copy(p.Fill.Attr);
  double spacing = 1;
  CRoFig* fig = set->GetFig();
  if (fig != nullptr && fig->GetFigInt() != nullptr && CRoFigInt::IsPen(a.Pen)) {
    const double w = fig->GetFigInt()->GetFigCtrlBlock()->colors.pen[a.Pen].width;
    if (w > 0) spacing = w;
    // A vertical length in the target store's own scale.
    ArrangeParam own{};
    if (const CRoDtb* dtb = set->GetPtr(no);
        dtb != nullptr && dtb->GetArrangeParam(&own) && own.Zoom.x > 0 && own.Zoom.y > 0)
      spacing = CDtLine::ScaleLength(spacing, 90, own.Zoom, 0);
    const double scale = fig->GetFigInt()->GetFigScale();
    if (scale > 0) spacing /= scale;
  }
  // Scan lines lie in the layer's space: the pen's spacing on the paper.
  spacing /= SpaceOf(p, set, layer, nullptr).scale.y;
  if (height < spacing) spacing = height / 2;
  if (m_nMaxResolveLineCnt > 0 && height / spacing > m_nMaxResolveLineCnt) spacing = height / m_nMaxResolveLineCnt;
  if (!(spacing > kResolveTol) || height / spacing + 1 > kMaxResolveRecords) return height > 0 ? -1 : 1;
  const LinAttr la = ToLinAttr(a);
  for (double y = box.minY; y < box.maxY; y += spacing) {
    const DPoint at{box.minX, y};
    CDPointArray pts;
    GetCrossPoint(&at, 0, &pts);
    for (INT_PTR k = 0; k + 1 < pts.GetSize(); k += 2) {
      const DtLine l{pts[k], pts[k + 1]};
      if (set->Write(no, layer, &l, &la) < 1) return 0;
    }
  }
  return 1;
}

namespace RoHatchingResolve_detail {

// The place of a point on a polyline's path: segment index plus the share of
// that segment.
double PathKey(const std::vector<DPoint>& pts, const DPoint& q) {
  double best = HUGE_VAL, key = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((q.x - pts[i].x) * dx + (q.y - pts[i].y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double d = std::hypot(pts[i].x + t * dx - q.x, pts[i].y + t * dy - q.y);
    if (d < best) {
      best = d;
      key = double(i) + t;
    }
  }
  return key;
}

// Appends the polyline's vertices that lie on its path strictly between a
// and b, or the path's end (a closed polyline runs on through its closing
// segment).
void AppendPathBetween(const CDtPolyLine& poly, const DPoint& a, const DPoint& b, bool toEnd, std::vector<DPoint>* out) {
  std::vector<DPoint> pts;
  for (int i = 0; i < poly.GetCount(); ++i) {
    DPoint q{};
    poly.GetPoint(i, &q);
    pts.push_back(q);
  }
  if (poly.IsClose() && pts.size() > 2) pts.push_back(pts.front());
  const double ka = PathKey(pts, a), kb = toEnd ? double(pts.size() - 1) : PathKey(pts, b);
  for (size_t j = static_cast<size_t>(std::floor(ka)) + 1; j < pts.size() && double(j) < kb - 1e-12; ++j)
    out->push_back(pts[j]);
}

}  // namespace RoHatchingResolve_detail

using namespace RoHatchingResolve_detail;

int CRoHatching::ClipWrite(CRoDtbRecord* rec, CRoDtbCtrl* set, int no, int layer) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind == 4) layer = rec->GetLayNo();
  if (p.Pattern.Option & 1) {
    const _HatchAttr a = Copy(p.Pattern.Attr);
    rec->SetPen(a.Pen);
    rec->SetColorNo(a.ColorNo);
  }
  rec->SetLayNo(layer);
  switch (rec->GetEtype()) {
    case DTB_ETYPE_CHAR:
    case DTB_ETYPE_POINT: {
      DPoint at{};
      if (rec->GetEtype() == DTB_ETYPE_POINT)
        rec->GetDtPoint(&at);
      else
        rec->GetDtChar(&at, nullptr, nullptr);
      if (!PtInArea(&at, 0)) return 1;
      return set->Write(no, *rec) >= 1 ? 1 : 0;
    }
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE: {
      CDPointArray cuts;
      int inside = 0;
      DtLine line{};
      DtArc arc{};
      DtEllipse ellipse{};
      CDtPolyLine poly;
      const int etype = rec->GetEtype();
      if (etype == DTB_ETYPE_LINE && rec->GetDtLine(&line))
        GetCrossPoint(&line, &cuts, &inside);
      else if (etype == DTB_ETYPE_ARC && rec->GetDtArc(&arc))
        GetCrossPoint(&arc, &cuts, &inside);
      else if (etype == DTB_ETYPE_ELLIPSE && rec->GetDtEllipse(&ellipse))
        GetCrossPoint(&ellipse, &cuts, &inside);
      else if (etype == DTB_ETYPE_POLYLINE && rec->GetDtPolyLine(&poly))
        GetCrossPoint(&poly.GetDtPolyLine(), &cuts, &inside);
      else
        return 1;
      // An element without crossings that lies inside is written whole.
      if (cuts.GetSize() == 0) return !inside || set->Write(no, *rec) >= 1 ? 1 : 0;
      // Otherwise its pieces between the cut points, each of the record's
      // kind with its attribute; the start tip stays on the first piece and
      // the end tip on the last, and a piece fills nothing.
      LinAttr attr;
      rec->GetLineAttr(&attr);
      const int pieces = static_cast<int>(cuts.GetSize()) - 1;
      for (int i = 0; i < pieces; ++i) {
        LinAttr la = attr;
        if (i > 0) la.startTip = 0;
        if (i + 1 < pieces) la.endTip = 0;
        la.fill = 0;
        const DPoint a = cuts[i], b = cuts[i + 1];
        int written = 1;
        DPoint mid{};
        if (etype == DTB_ETYPE_LINE) {
          const DtLine piece{a, b};
          mid = DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
          if (PtInArea(&mid, 0)) written = set->Write(no, layer, &piece, &la);
        } else if (etype == DTB_ETYPE_ARC) {
          DtArc piece = arc;
          piece.start = atan2d(a.y - arc.center.y, a.x - arc.center.x);
          piece.end = atan2d(b.y - arc.center.y, b.x - arc.center.x);
          piece.flags = static_cast<uint16_t>(arc.flags & ~(DTARC_FULL | DTARC_AREA));
          CDtArc(piece).GetMiddlePoint(&mid);
          if (PtInArea(&mid, 0)) written = set->Write(no, layer, &piece, &la);
        } else if (etype == DTB_ETYPE_ELLIPSE) {
          DtEllipse piece = ellipse;
          piece.start = CDtEllipse(ellipse).GetAngle(&a);
          piece.end = CDtEllipse(ellipse).GetAngle(&b);
          piece.flags = static_cast<uint16_t>(ellipse.flags & ~(DTARC_FULL | DTARC_AREA));
          CDtEllipse(piece).GetMiddlePoint(&mid);
          if (PtInArea(&mid, 0)) written = set->Write(no, layer, &piece, &la);
        } else {
          std::vector<DPoint> pts{a};
          AppendPathBetween(poly, a, b, i + 1 == pieces, &pts);
          pts.push_back(b);
          CDtPolyLine piece(pts.data(), static_cast<int>(pts.size()), 0);
          const size_t m = (pts.size() - 1) / 2;
          mid = DPoint{(pts[m].x + pts[m + 1].x) / 2, (pts[m].y + pts[m + 1].y) / 2};
          if (PtInArea(&mid, 0)) written = set->Write(no, layer, piece, &la);
        }
        if (written < 1) return 0;
      }
      return 1;
    }
    default: return 1;
  }
}

namespace RoHatchingResolve_detail {

struct ClipContext {
  const CRoHatching* h;
  CRoDtbCtrl* set;
  int no, layer, failed;
};

}  // namespace RoHatchingResolve_detail

int CRoHatching::ResolvePattern(CRoDtbCtrl* set, int no, int layer, const ArrangeParam* place) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 2 && p.Kind != 4) return 0;
  CRoFig* fig = m_pRec != nullptr && m_pRec->GetFig() != nullptr ? m_pRec->GetFig() : set->GetFig();
  CRoDtbRecord def;
  _HatchPattern pat;
  DPoint zoom;
  DRect ext{1, 1, -1, -1};
  // The pattern's source: a record store set as the pattern, else the part
  // definition of the pattern id.
  CRoDtbCtrl* source = m_pPatternFig != nullptr && m_nPatternDtbNo >= 0 ? m_pPatternFig->GetDtbCtrl() : nullptr;
  if (source != nullptr) {
    std::memcpy(&pat, &p.Pattern, sizeof pat);
    zoom = DPoint{ToDrawing(pat.Zoom.x), ToDrawing(pat.Zoom.y)};
    CRoArrangeParam unit;
    unit.Init(m_pPatternFig, nullptr, nullptr);
    unit.Zoom = zoom;
    if (!source->GetMaxRect(m_nPatternDtbNo, &ext, 0, 0, nullptr, &unit) || ext.minX > ext.maxX) return 0;
  } else if (p.Pattern.PatternId == 0 || !ReadPatternDef(fig, &def, &pat, &zoom, &ext)) {
    return 0;
  }
  // Under a placement in drawing lengths the grid and the copies turn and
  // zoom with it, as they are drawn.
  const LineSpace space = SpaceOf(p, set, layer, place);
  if (space.placed) {
    pat.Angle += space.angle;
    pat.Pitch[0].Angle += space.angle;
    pat.Pitch[1].Angle += space.angle;
    pat.Zoom.x *= space.zoom.x;
    pat.Zoom.y *= space.zoom.y;
    zoom = DPoint{zoom.x * space.zoom.x, zoom.y * space.zoom.y};
    ext = DRect{ext.minX * space.zoom.x, ext.minY * space.zoom.y, ext.maxX * space.zoom.x, ext.maxY * space.zoom.y};
  }
  // The copies are resolved straight into the target, each through a
  // working store and clipped there.
  CString work;
  const int wno = set->CreateWork(0, 0, &work);
  if (wno < 0) return 0;
  std::vector<DPoint> points;
  if (p.Kind == 4) {
    points.push_back(DPoint(pat.Base));
  } else {
    const PatternGrid grid = GridOf(*this, pat, ext);
    if (!grid.Usable()) {
      set->Destroy(wno);
      return 1;
    }
    const DPoint base = pat.Base;
    const DRect b = GridBounds(*this, grid, base);
    // Bounded before anything is copied.
    const double rows = std::floor((b.maxY - b.minY) / std::fabs(grid.rowSpacing)) + 1,
                 cols = std::floor((b.maxX - b.minX) / grid.step) + 1;
    if (rows * cols > kMaxResolveRecords) {
      set->Destroy(wno);
      return -1;
    }
    ForEachGridPoint(grid, base, b, std::numeric_limits<long>::max(), [&](const DPoint& q) { points.push_back(q); });
  }
  int ok = 1;
  for (const DPoint& at : points) {
    set->RemoveAll(wno);
    CRoArrangeParam t;
    t.Init(fig, set->GetPtr(wno), nullptr);
    t.Pos = at;
    t.Angle = pat.Angle;
    t.Zoom = zoom;
    // A single copy of a part definition zooms its texts with it; the copies
    // of a grid are in paper sizes and take the hatching's layer whatever
    // their records' own (ClipWrite writes them on it).
    t.Cond |= source == nullptr && p.Kind == 4 ? SMBCOND_CHARZOOM : (SMBCOND_ACTIVELAYER | SMBCOND_PAPERSIZE);
    if (source != nullptr) {
      // The store's top-level records, each placed at the grid point.
      for (DWORD a = 1; ok && a <= static_cast<DWORD>(source->GetRecordCount(m_nPatternDtbNo)); ++a) {
        CRoDtbRecord r;
        if (source->Read(m_nPatternDtbNo, a, &r) < 0 || r.IsDelete() || r.GetLevel() != 0) continue;
        if (!r.Resolve(set, wno, &t)) ok = 0;
      }
      if (!ok) break;
    } else if (!def.ResolveChildElem(set, wno, &t, 0)) {
      ok = 0;
      break;
    }
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(wno)) && ok; ++a) {
      CRoDtbRecord r;
      if (set->Read(wno, a, &r) < 0 || r.IsDelete() || r.IsNodeType()) continue;
      if (!ClipWrite(&r, set, no, layer)) ok = 0;
    }
    if (!ok) break;
  }
  set->Destroy(wno);
  return ok;
}

int CRoHatching::Resolve(CRoDtbCtrl* set, int no, const ArrangeParam* param, int bDraw) const {
  CRoFig* ownFig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
  if (set == nullptr || no < 0) {
    if (m_pRec == nullptr || ownFig == nullptr) return -1;
    set = ownFig->GetDtbCtrl();
    no = m_pRec->GetDtbNo();
  }
  CRoDtb* dtb = set->GetPtr(no);
  const _HatchInfo* info = GetInfo();
  if (dtb == nullptr || info->Head == nullptr) return -1;
  // The records are written from a working copy; the placement's geometry
  // is the caller's (the entity procedure arranges the hatching first).
  std::vector<uint8_t> block = CreateInfo();
  CRoHatching w;
  _HatchInfo wi;
  if (!ParseInfo(block.data(), block.size(), &wi)) return -1;
  w.m_pPatternFig = m_pPatternFig;
  w.m_nPatternDtbNo = m_nPatternDtbNo;
  // The working copy counts as attached to a carrier record (its drawing
  // gives the scale) so that it works on the copied block.
  CRoDtbRecord carrier;
  // A hatching of no drawing takes the target's (its scale, its definitions).
  carrier.SetFig(ownFig != nullptr ? ownFig : set->GetFig());
  w.m_info = wi;
  w.m_pRec = &carrier;
  const _HatchParam& p = wi.Head->Param;
  int layer = static_cast<int>(p.LayNo);
  if (layer == 0xFFFF) {
    CRoFig* fig = set->GetFig();
    layer = fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : -1;
  }
  CString name("BaseModule::Group::Hatching::");
  if (p.Kind <= 5) name += kGroupKindNames[p.Kind];
  DWORD address = 0;
  const int depth = set->WriteNodeBegin(no, layer, name, 0, &address);
  if (depth < 1 || address < 1) {
    w.m_pRec = nullptr;
    return -1;
  }
  const DWORD state = dtb->GetCondition();
  const bool setBit = (state & 0x2000) == 0;
  if (setBit) dtb->SetCondition(state | 0x2000);
  int r = 0;
  switch (p.Kind) {
    case 0:
    case 5: r = w.ResolveFill(set, no, layer, param); break;
    case 1: r = w.ResolveLine(set, no, layer, param); break;
    case 2:
    case 4: r = w.ResolvePattern(set, no, layer, param); break;
    case 3: r = w.ResolveSxfLine(set, no, layer, param); break;
    default: break;
  }
  if (setBit) dtb->SetCondition(dtb->GetCondition() & ~0x2000u);
  // Outlines of the flagged loops.
  for (int l = 0; l < wi.LoopCount() && r > 0; ++l) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &wi.Loops[l], sizeof loop);
    if (!(loop.Flags & 1)) continue;
    const LinAttr la = ToLinAttr(loop.Attr);
    int count = 0;
    const DtElement* cells = wi.LoopCells(l, &count);
    for (int i = 0; i < count; ++i) {
      const DtElem b = HatchCellBody(cells[i]);
      switch (cells[i].kind) {
        case ROELEM_LINE: set->Write(no, layer, &b.line, &la); break;
        case ROELEM_ARC: set->Write(no, layer, &b.arc, &la); break;
        case ROELEM_ELLIPSE: set->Write(no, layer, &b.ellipse, &la); break;
        case ROELEM_POLYLINE_HEAD: {
          std::vector<DPoint> pts;
          if (ChainPoints(cells + i, count - i, &pts) < 1) break;
          DtPolyLine pl{static_cast<int32_t>(pts.size()), pts.data(),
                        static_cast<uint16_t>(cells[i].body.first.flags & 1)};
          set->Write(no, layer, &pl, &la);
          break;
        }
        default: break;
      }
    }
  }
  set->NodeEnd(no, depth);
  w.m_pRec = nullptr;
  // An empty node goes: a fill may resolve to nothing, and a kind that
  // failed before writing anything leaves no trace in the store.
  CRoDtbRecord node;
  if (set->Read(no, address, &node) >= 0 && node.GetLinkChild() == 0 && (p.Kind == 0 || p.Kind == 5 || r <= 0)) {
    set->Delete(no, address);
    return r > 0 ? 0 : -1;
  }
  if (r <= 0) return -1;
  if (bDraw && set->IsDisplay(no)) set->DrawElem(no, address, 0);
  return static_cast<int>(address);
}
