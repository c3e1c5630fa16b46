// Drawing a hatching: its loops become an even-odd path of the view
// controller; fills fill it, line sweeps and pattern copies are clipped by
// it, and flagged loops are stroked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "entities/RoHatchingGrid.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "database/RoElemMask.h"
#include "database/RoOcfArrange.h"
#include "database/ElemMask.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace RoHatchingDraw_detail {

constexpr unsigned int kKeep = 0xFFFFFFFF;
constexpr int kAlternate = 1;

CRoFigInt* FigIntOf(const CRoDtbRecord* rec, CRoViewCtrl* vc) {
  CRoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
  if (fig != nullptr && fig->GetFigInt() != nullptr) return fig->GetFigInt();
  return vc->GetFigInt();
}

double PenWidth(const CRoFigInt* fi, int pen) {
  if (fi == nullptr || !CRoFigInt::IsPen(pen)) return 0;
  return fi->GetFigCtrlBlock().colors.pen[pen].width;
}

_HatchAttr AttrOf(const _HatchAttr& packed) {
  _HatchAttr a;
  std::memcpy(&a, &packed, sizeof a);
  return a;
}

// Makes the attribute current; the colour drawn with.
int Begin(CRoViewCtrl* vc, const CRoFigInt* fi, const _HatchAttr& a, int colour, bool withStyle) {
  if (colour < 0) colour = vc->ToRecColor(a.Pen, a.ColorNo);
  vc->DrawSetModal(kKeep, -1, -1, colour, withStyle ? a.LineStyle : 0, -1);
  vc->DrawSetWidth(PenWidth(fi, a.Pen), 1, 1, 1);
  return colour;
}

// Device pixels of a length in the view's coordinates; -1 without a view.
double Pixels(CRoViewCtrl* vc, double length) {
  CRoView* v = vc->GetCurrentView();
  if (v == nullptr) return -1;
  double sx = 1, sy = 1;
  v->GetScale(&sx, &sy);
  return std::fabs(length * sx);
}

// The draw mask admits the attribute's pen and colour (and line style);
// always while the view controller ignores masks.
bool Admits(const CRoViewCtrl* vc, const CRoFigInt* fi, const _HatchAttr& a, bool withStyle) {
  if (fi == nullptr || (vc->DrawGetMode() & CRoViewCtrl::MODE_IGNORE_MASK)) return true;
  const CRoElemMask* m = fi->GetElemMask();
  if (!m->TestPen(a.Pen, 0) || !m->TestColorNo(a.ColorNo, 0)) return false;
  return !withStyle || m->TestLineStyle(a.LineStyle, 0);
}

// Points of the record mapped into the view: through the placed-part
// transforms when they are in use, else the drawing transform and the
// layer scale.
void ToView(CRoViewCtrl* vc, DPoint* pts, int n) {
  if (vc->IsOcfArrange() && vc->OcfTranslate(n, pts)) return;
  const DPoint s = vc->GetLayerScale();
  CRoArrangeParam t;
  vc->GetArrangeParam(&t);
  for (int i = 0; i < n; ++i) {
    t.Translate(&pts[i], nullptr, 0);
    pts[i] = DPoint{pts[i].x * s.x, pts[i].y * s.y};
  }
}

// The four corners of a box.
void Corners(const DRect& box, DPoint out[4]) {
  out[0] = DPoint{box.minX, box.minY};
  out[1] = DPoint{box.maxX, box.minY};
  out[2] = DPoint{box.maxX, box.maxY};
  out[3] = DPoint{box.minX, box.maxY};
}

// Lines are swept in the view's own coordinates: the drawing transform, the
// placed-part transforms and the layer scale are off for the scope.
class ViewCoordinates {
 public:
  explicit ViewCoordinates(CRoViewCtrl* vc) : m_vc(vc), m_layer(vc->DrawGetLayer()) {
    vc->GetArrangeParam(&m_saved);
    const CRoArrangeParam identity;
    vc->SetArrangeParam(&identity);
    m_ocf = vc->EnableOcfArrange(0);
    vc->DrawSetLayer(-2);
  }
  ~ViewCoordinates() {
    m_vc->DrawSetLayer(m_layer);
    m_vc->EnableOcfArrange(m_ocf);
    m_vc->SetArrangeParam(&m_saved);
  }
  ViewCoordinates(const ViewCoordinates&) = delete;
  ViewCoordinates& operator=(const ViewCoordinates&) = delete;

 private:
  CRoViewCtrl* m_vc;
  int m_layer;
  int m_ocf = 0;
  CRoArrangeParam m_saved;
};

}  // namespace RoHatchingDraw_detail

using namespace RoHatchingDraw_detail;
using namespace RoHatchingGrid_detail;

double CRoHatching::ToDrawing(double d) const {
  const _HatchInfo* info = GetInfo();
  if (info->Param().Flags & 1) return d;
  CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
  const double scale = fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetFigScale() : 1.0;
  return scale != 0 ? d / scale : d;
}

int CRoHatching::Draw(CRoViewCtrl* vc, int colour) const {
  const _HatchInfo* info = GetInfo();
  if (vc == nullptr || info->Head == nullptr || info->LoopCount() < 1) return 0;
  const _HatchParam& p = info->Param();
  DRect box;
  box = DrawnExtent();
  if (box.minX > box.maxX) return 0;
  // 1. Hatchings are shown only while the draw mask admits them as a kind.
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  if (fi != nullptr && !(vc->DrawGetMode() & CRoViewCtrl::MODE_IGNORE_MASK)) {
    const CRoElemMask* mask = fi->GetElemMask();
    if (!mask->FindNodeStr("BaseModule::Hatching::*", 0) || !(mask->GetEtcStyle(0) & ELEMMASK_ETC_FILL)) return 0;
  }
  unsigned int mode;
  int view, layer, c, style, width;
  vc->DrawGetModal(&mode, &view, &layer, &c, &style, &width);
  const unsigned int lock = vc->DrawGetLock();
  // 2. The layer drawn on: the transform's when it asks for it or the
  // hatching has none; none at all for paper sizes.
  CRoArrangeParam t;
  vc->GetArrangeParam(&t);
  const CRoArrangeParam saved = t;
  const int own = static_cast<int>(p.LayNo);
  const bool fromTransform = (t.Cond & SMBCOND_ACTIVELAYER) || own == 0xFFFF;
  int drawn = fromTransform ? t.LayNo : own;
  if (t.Cond & SMBCOND_PAPERSIZE) {
    drawn = -2;
  } else if ((fromTransform && own == 0xFFFF) || (t.LayNo == 0xFFFF && t.Level > 0)) {
    // The layer scale applies to the transform's move as well: taken out.
    CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
    const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    const CRoLayer* l = layers != nullptr && drawn >= 0 ? layers->GetLayer(drawn) : nullptr;
    if (l != nullptr) {
      const DPoint s = layers->GetScale(drawn);
      if (s.x > 0 && s.y > 0 && (s.x != 1 || s.y != 1)) {
        const DPoint d{(t.Pos.x - t.Base.x) / s.x, (t.Pos.y - t.Base.y) / s.y};
        t.Pos = DPoint{t.Base.x + d.x, t.Base.y + d.y};
        vc->SetArrangeParam(&t);
      }
    }
  }
  vc->DrawSetLock(lock & ~static_cast<unsigned int>(CRoViewCtrl::LOCK_LAYER));
  vc->DrawSetLayer(drawn);
  // 3. Hatchings wholly beside the view are not drawn.
  if (!vc->IsPathMode(1)) {
    if (const CRoView* v = vc->GetCurrentView()) {
      DPoint q[4];
      Corners(box, q);
      ToView(vc, q, 4);
      unsigned int side = 0xF;
      for (const DPoint& pt : q) side &= v->PointMap(pt.x, pt.y);
      if (side != 0) {
        vc->SetArrangeParam(&saved);
        vc->DrawSetModal(mode, view, layer, c, style, width);
        vc->DrawSetLock(lock);
        return 0;
      }
    }
  }
  // 4. The path: each loop a closed ring.
  vc->SavePath();
  vc->DrawFlush();
  vc->AbortPath(1);
  for (int l = 0; l < info->LoopCount(); ++l) {
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    vc->BeginPath(1);
    vc->Draw(cells, count, 0, 0, 0);
    vc->EndPath(1);
  }
  int result = 0;
  switch (p.Kind) {
    case 0: result = DrawFill(vc, colour); break;
    case 5: result = m_iACFillColor == -2 ? 1 : DrawFill(vc, colour); break;
    case 1: result = DrawLine(vc, colour); break;
    case 2:
    case 4: result = DrawPattern(vc, colour); break;
    case 3: result = DrawSxfLine(vc, colour); break;
    default: break;
  }
  vc->AbortPath(1);
  vc->RestorePath();
  vc->DrawSetModal(mode, view, -1, c, style, width);
  DrawOutlines(vc, colour);
  vc->SetArrangeParam(&saved);
  vc->DrawSetModal(0xFFFFFFFF, -1, layer, -1, -1, -1);
  vc->DrawSetLock(lock);
  return result;
}

int CRoHatching::DrawFill(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 0 && p.Kind != 5) return 0;
  if (p.Fill.Option & 1) return 1;
  if (!vc->IsValidPath(1)) return 0;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) return 1;
  const _HatchAttr a = AttrOf(p.Fill.Attr);
  if (!Admits(vc, FigIntOf(m_pRec, vc), a, false)) return 1;
  int fill = colour >= 0 ? vc->ToFigColor(colour) : vc->ToRecColor(a.Pen, a.ColorNo);
  if (p.Kind == 5 && colour < 0 && m_iACFillColor >= 0) fill = m_iACFillColor;
  vc->DrawSetColor(fill, 0);
  const int type = p.Fill.FillType;
  const int hatch = type >= 1 && type <= 6 ? type - 1 : -1;
  const int alpha = (colour == 0x10000 || (colour >= 0 && (colour & 0x20000))) ? 0 : static_cast<int>(p.Fill.Transparency);
  vc->FillPath(-1, hatch, kAlternate, alpha);
  return 1;
}

void CRoHatching::SweepLines(CRoViewCtrl* vc, const DPoint corners[4], const DPoint& base, double angle,
                             const double* pitches, int n) const {
  double period = 0;
  for (int i = 0; i < n; ++i) period += pitches[i];
  if (n < 1 || !(period > 1e-9)) return;
  // In a frame turned by minus the angle about the base point, the lines are
  // horizontal.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (int k = 0; k < 4; ++k) {
    DPoint q = corners[k];
    roRoteDtPoint(&base, -angle, &q);
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const double nBack = std::trunc(1 + (base.y - y0) / period);
  double y = base.y - nBack * period;
  for (int i = 0; y <= y1; i = (i + 1) % n) {
    if (y >= y0) {
      DPoint a{x0, y}, b{x1, y};
      roRoteDtPoint(&base, angle, &a);
      roRoteDtPoint(&base, angle, &b);
      vc->DrawLine(a.x, a.y, b.x, b.y, -1, -1, -1);
    }
    y += pitches[i];
    if (pitches[i] <= 0) break;
  }
}

// Sweeps of line hatchings: the box's corners and the anchors are mapped into
// the view and the lines drawn there, so that their spacing is that of the
// paper whatever the layer's scale; drawing lengths inside a placed part
// follow the part's transform instead.
void CRoHatching::SweepAll(CRoViewCtrl* vc, const DPoint* anchors, const double* angles, const double* const* pitches,
                           const int* counts, const _HatchAttr* attrs, int sets, int colour) const {
  DRect box;
  box = DrawnExtent();
  DPoint corners[4];
  Corners(box, corners);
  CRoArrangeParam t;
  vc->GetArrangeParam(&t);
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  if ((GetInfo()->Param().Flags & 1) && t.Level > 0) {
    for (int i = 0; i < sets; ++i) {
      if (attrs != nullptr) Begin(vc, fi, attrs[i], colour, true);
      SweepLines(vc, corners, anchors[i], angles[i], pitches[i], counts[i]);
    }
    return;
  }
  ToView(vc, corners, 4);
  std::vector<DPoint> at(anchors, anchors + sets);
  ToView(vc, at.data(), sets);
  const ViewCoordinates scope(vc);
  for (int i = 0; i < sets; ++i) {
    if (attrs != nullptr) Begin(vc, fi, attrs[i], colour, true);
    SweepLines(vc, corners, at[static_cast<size_t>(i)], angles[i], pitches[i], counts[i]);
  }
}

// The colour of lines in the type-draw mode 1 without a colour of their own:
// the colour of inactive layers where the drawing shows them so, else the
// second type colour; -1 when nothing is to be drawn.
int CRoHatching::TypeDrawLineColour(CRoViewCtrl* vc) const {
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
  const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  const int layer = vc->DrawGetLayer();
  if (fi != nullptr && layers != nullptr && layer >= 0 && layer != 65535) {
    DrawInfo draw{};
    fi->GetDrawInfo(&draw);
    const uint32_t opt = draw.flags & (DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
    const CRoLayer* l = layers->GetLayer(layer);
    ColorInfo colours{};
    fi->GetColorInfo(&colours);
    if (opt != 0 && !layers->IsActive(layer) && l != nullptr &&
        l->GetCondition() <= ((opt & DRAWINFO_INACTIVE2) ? 2 : 1) && colours.systemPen[10].color != 0xFFFF)
      return CRoViewCtrl::COLOR_SYSPEN | 10;
  }
  return vc->GetTypeDrawColor(1);
}

// Device pixels of a hatching length: a length of the paper, or a drawing
// length inside a placed part after the part's zoom.
double CRoHatching::LengthPixels(CRoViewCtrl* vc, double length) const {
  CRoArrangeParam t;
  vc->GetArrangeParam(&t);
  if ((GetInfo()->Param().Flags & 1) && t.Level > 0) length *= std::fabs(t.Zoom.x) * vc->GetLayerScale().x;
  return Pixels(vc, length);
}

int CRoHatching::DrawLine(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 1 || !vc->IsValidPath(1)) return 0;
  const _HatchAttr a = AttrOf(p.Line.Attr);
  if (!Admits(vc, FigIntOf(m_pRec, vc), a, true)) return 1;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) {
    colour = TypeDrawLineColour(vc);
    if (colour < 0) return 1;
  }
  const int np = std::clamp(static_cast<int>(p.Line.PitchCount), 0, 4), na = std::clamp(static_cast<int>(p.Line.AngleCount), 0, 4);
  double pitches[4];
  double period = 0;
  for (int i = 0; i < np; ++i) {
    double d;
    std::memcpy(&d, &p.Line.Pitch[i], sizeof d);
    pitches[i] = std::fabs(ToDrawing(d));
    if (pitches[i] < 1e-6) return 1;
    period += pitches[i];
  }
  if (np < 1 || period < 1e-6) return 1;
  const int ink = Begin(vc, FigIntOf(m_pRec, vc), a, colour, true);
  const double px = LengthPixels(vc, period);
  if (px >= 0 && std::lround(px) + (vc->IsOcfArrange() ? 1 : 0) <= 1) {
    // Too dense to show lines: a solid fill in the line colour.
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  DPoint base;
  std::memcpy(&base, &p.Line.Base, sizeof base);
  DPoint anchors[4];
  double angles[4];
  const double* sets[4];
  int counts[4];
  for (int i = 0; i < na; ++i) {
    anchors[i] = base;
    std::memcpy(&angles[i], &p.Line.Angle[i], sizeof angles[i]);
    sets[i] = pitches;
    counts[i] = np;
  }
  vc->SelectClipPath(1, kAlternate, 1);
  SweepAll(vc, anchors, angles, sets, counts, nullptr, na, colour);
  vc->DrawFlush();
  vc->SelectClipPath(0, kAlternate, 1);
  return 1;
}

int CRoHatching::DrawSxfLine(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 3 || !vc->IsValidPath(1)) return 0;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) {
    colour = TypeDrawLineColour(vc);
    if (colour < 0) return 1;
  }
  const int n = std::clamp(static_cast<int>(p.Sxf.Count), 0, 4);
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  // The sets drawn, and the one with the smallest pitch for the density.
  DPoint base;
  std::memcpy(&base, &p.Sxf.Base, sizeof base);
  DPoint anchors[4];
  double angles[4], pitches[4];
  const double* sets[4];
  int counts[4];
  _HatchAttr attrs[4];
  int drawn = 0, densest = -1;
  for (int i = 0; i < n; ++i) {
    _HatchSxfAttr set;
    std::memcpy(&set, &p.Sxf.Set[i], sizeof set);
    const double pitch = std::fabs(ToDrawing(set.Pitch));
    if (pitch < 1e-6 || !Admits(vc, fi, set.Attr, true)) continue;
    anchors[drawn] = DPoint{base.x + ToDrawing(set.Offset.x), base.y + ToDrawing(set.Offset.y)};
    angles[drawn] = set.Angle;
    pitches[drawn] = pitch;
    attrs[drawn] = set.Attr;
    counts[drawn] = 1;
    if (densest < 0 || pitch < pitches[densest]) densest = drawn;
    ++drawn;
  }
  if (drawn == 0) return 1;
  for (int i = 0; i < drawn; ++i) sets[i] = &pitches[i];
  const double px = LengthPixels(vc, pitches[densest]);
  if (px >= 0 && std::lround(px) + (vc->IsOcfArrange() ? 1 : 0) <= 1) {
    const int ink = Begin(vc, fi, attrs[densest], colour, true);
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  vc->SelectClipPath(1, kAlternate, 1);
  SweepAll(vc, anchors, angles, sets, counts, attrs, drawn, colour);
  vc->DrawFlush();
  vc->SelectClipPath(0, kAlternate, 1);
  return 1;
}

int CRoHatching::ReadPatternDef(CRoFig* fig, CRoDtbRecord* def, _HatchPattern* pat, DPoint* zoom, DRect* ext) const {
  const _HatchParam& p = GetInfo()->Param();
  if (fig == nullptr) return 0;
  CRoArrangeCtrl arr(fig);
  if (fig->GetDtbCtrl()->Read(arr.GetArrangeDtbNo(), p.Pattern.PatternId, def) < 0) return 0;
  std::memcpy(pat, &p.Pattern, sizeof *pat);
  *zoom = DPoint{ToDrawing(pat->Zoom.x), ToDrawing(pat->Zoom.y)};
  CRoArrangeParam unit;
  unit.Init(fig, nullptr, nullptr);
  unit.Zoom = *zoom;
  *ext = DRect{1, 1, -1, -1};
  def->GetMaxRect(ext, 0, 0, nullptr, &unit);
  return ext->minX <= ext->maxX ? 1 : 0;
}

int CRoHatching::DrawPattern(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if ((p.Kind != 2 && p.Kind != 4) || !vc->IsValidPath(1) || p.Pattern.PatternId == 0) return 0;
  CRoDtbRecord def;
  _HatchPattern pat;
  DPoint zoom;
  DRect ext;
  if (!ReadPatternDef(m_pRec != nullptr ? m_pRec->GetFig() : nullptr, &def, &pat, &zoom, &ext)) return 0;
  const PatternGrid grid = GridOf(*this, pat, ext);
  if (!grid.Usable()) return 1;
  const _HatchAttr a = AttrOf(pat.Attr);
  if (!Admits(vc, FigIntOf(m_pRec, vc), a, false)) return 1;
  // The copies are drawn through the drawing transform and the layer scale.
  const double ls = vc->GetLayerScale().x;
  const double px1 = Pixels(vc, grid.step * ls), px2 = Pixels(vc, grid.rowSpacing * ls);
  const double least = vc->IsOcfArrange() ? 2 : 3;
  if (px1 >= 0 && !(std::trunc(px1 + 0.5) > least && std::trunc(px2 + 0.5) > least)) {
    const int ink = colour >= 0 ? colour : vc->ToRecColor(a.Pen, a.ColorNo);
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  vc->SelectClipPath(1, kAlternate, 1);
  CRoArrangeParam saved;
  vc->GetArrangeParam(&saved);
  const unsigned int lock = vc->DrawGetLock();
  // A grid pattern is drawn on the hatching's layer whatever its records'.
  const int layer = vc->DrawGetLayer();
  if (p.Kind == 2) vc->DrawSetLock(1, CRoViewCtrl::LOCK_LAYER);
  if ((pat.Option & 1) && !(vc->GetTypeDrawMode() == 1 && colour < 0)) {
    Begin(vc, FigIntOf(m_pRec, vc), a, colour, true);
    vc->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR | CRoViewCtrl::LOCK_WIDTH);
  }
  // Inside placed parts that do not fold into one transform, the placement
  // stack maps every point and the drawing transform places nothing: either
  // the stack places each copy itself (the hatching mode, grid patterns), or
  // the copies are drawn past it under the angle and zoom that the stack
  // gives the hatching's axes.
  CRoOcfArrange* ocf = vc->IsOcfArrange() ? vc->GetOcfArrange() : nullptr;
  // Paper lengths inside a placed part: the grid and the copies keep the
  // paper's axes, laid out where the part puts the hatching.
  const bool paper = saved.Level > 0 && !(p.Flags & 1);
  const bool ocfPlaces = ocf != nullptr && !paper && p.Kind == 2 && CRoViewCtrl::m_nOcfHatchingMode != 0;
  const DPoint layerScale = vc->GetLayerScale();
  // Points of the hatching where the part puts them, before the layer scale.
  auto placed = [&](DPoint* q, int n) {
    if (ocf != nullptr) {
      vc->OcfTranslate(n, q);
      for (int i = 0; i < n; ++i) q[i] = DPoint{q[i].x / layerScale.x, q[i].y / layerScale.y};
    } else {
      for (int i = 0; i < n; ++i) saved.Translate(&q[i], nullptr, 0);
    }
  };
  CRoArrangeParam outer(saved);
  if (paper || (ocf != nullptr && !ocfPlaces)) {
    DPoint u[3] = {{0, 0}, {1, 0}, {0, 1}};
    if (!paper) placed(u, 3);
    const DPoint ux{u[1].x - u[0].x, u[1].y - u[0].y}, uy{u[2].x - u[0].x, u[2].y - u[0].y};
    outer.Pos = u[0];
    outer.Base = DPoint{0, 0};
    outer.Angle = atan2d(ux.y, ux.x);
    outer.Zoom = DPoint{std::hypot(ux.x, ux.y), std::hypot(uy.x, uy.y)};
    if (outer.Level == 0) outer.Level = 1;
  }
  auto copyAt = [&](const DPoint& at) {
    _ArrangeExAttr e;
    std::memset(&e, 0, sizeof e);
    e.Pos = at;
    e.Angle = pat.Angle;
    e.Zoom = zoom;
    // A part free of its enclosing angle or zoom keeps them for itself: its
    // pattern's copies still take the pattern's own.
    constexpr uint32_t kFree = SMBCOND_ANGLEFREE | SMBCOND_ZOOMFREE;
    CRoArrangeParam t(outer);
    t.Cond &= ~kFree;
    CRoArrangeProc::ArrangeParamInc(&t, m_pRec, &e);
    t.Cond |= outer.Cond & kFree;
    // A grid's records are drawn on the hatching's layer, in its scale: the
    // copy's position is not taken into the scale of a record's own layer.
    if (p.Kind == 2 && layer >= 0 && layer < 0xFFFF) {
      t.Cond |= SMBCOND_ACTIVELAYER;
      t.LayNo = static_cast<uint16_t>(layer);
    }
    vc->SetArrangeParam(&t);
    const int was = ocf != nullptr ? vc->EnableOcfArrange(0) : 0;
    vc->DrawChildElem(&def, colour);
    if (ocf != nullptr) vc->EnableOcfArrange(was);
  };
  DPoint base = pat.Base;
  DRect bounds = GridBounds(*this, grid, base);
  if (paper) {
    DRect box;
    box = DrawnExtent();
    DPoint q[4];
    Corners(box, q);
    placed(q, 4);
    placed(&base, 1);
    bounds = GridBounds(q, grid, base);
  }
  if (ocfPlaces) {
    CRoArrangeParam t(saved);
    t.Level = static_cast<uint8_t>(t.Level + 1);
    vc->SetArrangeParam(&t);
    ocf->InitOcfHatching(&zoom, &base, pat.Angle, grid.dir1);
    ForEachGridCell(grid, base, bounds, 100000, [&](const DPoint& at) {
      ocf->PutOcfHatching(&at);
      vc->DrawChildElem(&def, colour);
    });
    ocf->InitOcfHatching(nullptr, nullptr, 0, 0);
  } else if (p.Kind == 4) {
    copyAt(base);
  } else {
    ForEachGridPoint(grid, base, bounds, 100000, copyAt);
  }
  vc->SetArrangeParam(&saved);
  vc->DrawSetLock(lock);
  vc->DrawFlush();
  vc->SelectClipPath(0, kAlternate, 1);
  return 1;
}

void CRoHatching::DrawOutlines(CRoViewCtrl* vc, int colour) const {
  const _HatchInfo* info = GetInfo();
  const _HatchParam& p = info->Param();
  if (p.Kind == 5 && m_iACColor == -2) return;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) return;
  const bool forced = p.Kind == 5 && m_iACColor >= 0;
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  for (int l = 0; l < info->LoopCount(); ++l) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &info->Loops[l], sizeof loop);
    if (!forced && !(loop.Flags & 1)) continue;
    if (!Admits(vc, fi, AttrOf(loop.Attr), true)) continue;
    int ink = colour;
    if (forced && colour < 0) ink = m_iACColor;
    Begin(vc, fi, loop.Attr, ink, true);
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    vc->Draw(cells, count, -1, -1, -1);
  }
}
