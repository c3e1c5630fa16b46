// Drawing a hatching: its loops become an even-odd path of the view
// controller; fills fill it, line sweeps and pattern copies are clipped by
// it, and flagged loops are stroked.
#include <algorithm>
#include <cmath>
#include <cstring>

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

// Device pixels of a drawing length in the current view; -1 without a view.
double Pixels(CRoViewCtrl* vc, double length) {
  CRoView* v = vc->GetCurrentView();
  if (v == nullptr) return -1;
  double sx = 1, sy = 1;
  v->GetScale(&sx, &sy);
  const DPoint ls = vc->GetLayerScale();
  return std::fabs(length * sx * (ls.x != 0 ? ls.x : 1));
}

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
  // Culling by the extent's corners.
  DRect box;
  std::memcpy(&box, &info->Head->Rect, sizeof box);
  if (box.minX > box.maxX) return 0;
  unsigned int mode;
  int view, layer, c, style, width;
  vc->DrawGetModal(&mode, &view, &layer, &c, &style, &width);
  const unsigned int lock = vc->DrawGetLock();
  // The path: each loop a closed ring.
  vc->SavePath();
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
  vc->DrawSetLock(lock);
  vc->DrawSetModal(mode, view, layer, c, style, width);
  DrawOutlines(vc, colour);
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
  int fill = colour >= 0 ? vc->ToFigColor(colour) : vc->ToRecColor(a.Pen, a.ColorNo);
  if (p.Kind == 5 && colour < 0 && m_iACFillColor >= 0) fill = m_iACFillColor;
  vc->DrawSetColor(fill, 0);
  const int type = p.Fill.FillType;
  const int hatch = type >= 1 && type <= 6 ? type - 1 : -1;
  const int alpha = (colour == 0x10000 || (colour >= 0 && (colour & 0x20000))) ? 0 : static_cast<int>(p.Fill.Transparency);
  vc->FillPath(-1, hatch, kAlternate, alpha);
  return 1;
}

void CRoHatching::SweepLines(CRoViewCtrl* vc, const DPoint& base, double angle, const double* pitches, int n) const {
  DRect box;
  std::memcpy(&box, &GetInfo()->Head->Rect, sizeof box);
  double period = 0;
  for (int i = 0; i < n; ++i) period += pitches[i];
  if (n < 1 || !(period > 1e-9)) return;
  // In a frame turned by minus the angle about the base point, the lines are
  // horizontal.
  const DPoint corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (DPoint q : corners) {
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

int CRoHatching::DrawLine(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 1 || !vc->IsValidPath(1)) return 0;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) {
    colour = vc->GetTypeDrawColor(1);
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
  const _HatchAttr a = AttrOf(p.Line.Attr);
  const int ink = Begin(vc, FigIntOf(m_pRec, vc), a, colour, true);
  const double px = Pixels(vc, period);
  if (px >= 0 && std::lround(px) <= 1) {
    // Too dense to show lines: a solid fill in the line colour.
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  DPoint base;
  std::memcpy(&base, &p.Line.Base, sizeof base);
  vc->SelectClipPath(1, kAlternate, 1);
  for (int i = 0; i < na; ++i) {
    double angle;
    std::memcpy(&angle, &p.Line.Angle[i], sizeof angle);
    SweepLines(vc, base, angle, pitches, np);
  }
  vc->DrawFlush();
  vc->SelectClipPath(0, kAlternate, 1);
  return 1;
}

int CRoHatching::DrawSxfLine(CRoViewCtrl* vc, int colour) const {
  const _HatchParam& p = GetInfo()->Param();
  if (p.Kind != 3 || !vc->IsValidPath(1)) return 0;
  if (vc->GetTypeDrawMode() == 1 && colour < 0) {
    colour = vc->GetTypeDrawColor(1);
    if (colour < 0) return 1;
  }
  const int n = std::clamp(static_cast<int>(p.Sxf.Count), 0, 4);
  const CRoFigInt* fi = FigIntOf(m_pRec, vc);
  // Density: the set with the smallest pitch decides.
  int densest = -1;
  double least = 0;
  for (int i = 0; i < n; ++i) {
    double d;
    std::memcpy(&d, &p.Sxf.Set[i].Pitch, sizeof d);
    d = std::fabs(ToDrawing(d));
    if (d < 1e-6) continue;
    if (densest < 0 || d < least) {
      densest = i;
      least = d;
    }
  }
  if (densest < 0) return 1;
  const double px = Pixels(vc, least);
  if (px >= 0 && std::lround(px) <= 1) {
    const int ink = Begin(vc, fi, AttrOf(p.Sxf.Set[densest].Attr), colour, true);
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  DPoint base;
  std::memcpy(&base, &p.Sxf.Base, sizeof base);
  vc->SelectClipPath(1, kAlternate, 1);
  for (int i = 0; i < n; ++i) {
    _HatchSxfAttr set;
    std::memcpy(&set, &p.Sxf.Set[i], sizeof set);
    const double pitch = std::fabs(ToDrawing(set.Pitch));
    if (pitch < 1e-6) continue;
    Begin(vc, fi, set.Attr, colour, true);
    const DPoint anchor{base.x + ToDrawing(set.Offset.x), base.y + ToDrawing(set.Offset.y)};
    SweepLines(vc, anchor, set.Angle, &pitch, 1);
  }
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
  const double px1 = Pixels(vc, grid.step), px2 = Pixels(vc, grid.rowSpacing);
  const _HatchAttr a = AttrOf(pat.Attr);
  if (px1 >= 0 && !(std::trunc(px1 + 0.5) > 3 && std::trunc(px2 + 0.5) > 3)) {
    const int ink = colour >= 0 ? colour : vc->ToRecColor(a.Pen, a.ColorNo);
    vc->FillPath(ink, -1, kAlternate, 0);
    return 1;
  }
  vc->SelectClipPath(1, kAlternate, 1);
  CRoArrangeParam saved;
  vc->GetArrangeParam(&saved);
  const unsigned int lock = vc->DrawGetLock();
  if (pat.Option & 1) {
    const int ink = Begin(vc, FigIntOf(m_pRec, vc), a, colour, true);
    (void)ink;
    vc->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR | CRoViewCtrl::LOCK_WIDTH);
  }
  auto copyAt = [&](const DPoint& at) {
    _ArrangeExAttr e;
    std::memset(&e, 0, sizeof e);
    e.Pos = at;
    e.Angle = pat.Angle;
    e.Zoom = zoom;
    CRoArrangeParam t(saved);
    CRoArrangeProc::ArrangeParamInc(&t, m_pRec, &e);
    vc->SetArrangeParam(&t);
    vc->DrawChildElem(&def, colour);
  };
  if (p.Kind == 4) {
    copyAt(DPoint(pat.Base));
  } else {
    const DPoint base = pat.Base;
    ForEachGridPoint(grid, base, GridBounds(*this, grid, base), 100000, copyAt);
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
    int ink = colour;
    if (forced && colour < 0) ink = m_iACColor;
    Begin(vc, fi, loop.Attr, ink, true);
    int count = 0;
    const DtElement* cells = info->LoopCells(l, &count);
    vc->Draw(cells, count, -1, -1, -1);
  }
}
