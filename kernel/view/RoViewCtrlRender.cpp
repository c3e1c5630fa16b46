// The renderers of element records: attributes made into the drawing state,
// closed areas filled, line-end tips drawn with the line kept out of them, and
// character records drawn as texts with their title keywords replaced.
#include <cmath>

#include "base/roCalBase.h"
#include "database/RoOcfArrange.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

namespace RoViewCtrlRender_detail {

constexpr unsigned int kKeepMode = 0xFFFFFFFF;

// The width of a pen in the drawing's pen table; 0 for a pen outside it.
double PenWidth(const CRoFigInt* fi, int pen) {
  if (fi == nullptr || pen < 0 || pen >= 16) return 0;
  return fi->GetFigCtrlBlock().colors.pen[pen].width;
}

// Makes a record's colour, style and width current; returns the colour drawn with.
int Begin(CRoViewCtrl* c, uint8_t pen, uint16_t colourNo, int recStyle, int colour, int style, int width) {
  if (colour < 0) colour = c->ToRecColor(pen, colourNo);
  c->DrawSetModal(kKeepMode, -1, -1, colour, style < 0 ? recStyle : style, width);
  if (width < 0) c->DrawSetWidth(PenWidth(c->GetFigInt(), pen), 1, 1, 1);
  return colour;
}

int Begin(CRoViewCtrl* c, const LinAttr& a, int colour, int style, int width) {
  return Begin(c, a.pen, a.color, a.style, colour, style, width);
}

// Fills the outline that draw() makes, in the record's fill colour and hatch.
template <typename F>
void Fill(CRoViewCtrl* c, const LinAttr& a, int givenColour, F draw) {
  if (c->IsPathMode(1)) return;
  c->BeginPath(1);
  draw();
  c->EndPath(1);
  const int fillNo = a.fill & 0xFFF, hatchNo = a.fill >> 12;
  int fill;
  if (c->DrawGetLock() & CRoViewCtrl::LOCK_COLOR) fill = -1;
  else if (givenColour < 0) fill = c->ToReverseColor(fillNo - 1);
  else fill = c->ToFigColor(givenColour);
  c->FillPath(fill, hatchNo - 1, 1, 0);
  c->AbortPath(1);
}

// Draws a line with the tip areas collected in the own path cut out of it.
template <typename F>
int UnderTips(CRoViewCtrl* c, F draw) {
  int drew;
  if (!c->IsValidPath(1)) {
    drew = draw();
    c->AbortPath(1);
    return drew;
  }
  c->SelectClipPath(1, 2, 4);
  drew = draw();
  c->DrawFlush();
  c->SelectClipPath(0, 1, 1);
  c->AbortPath(1);
  return drew;
}

double Factor(const double* tipSizes, int end) { return tipSizes != nullptr ? tipSizes[end] : 1.0; }

}  // namespace RoViewCtrlRender_detail

int CRoViewCtrl::Draw(const DtbRecPoint* rec, int colour, int style) {
  if (rec == nullptr) return 0;
  if (colour < 0) colour = ToRecColor(rec->attr.pen, rec->attr.color);
  return DrawPoint(rec->point.x, rec->point.y, m_iElementMarkerSize, colour, style < 0 ? rec->attr.style : style);
}

int CRoViewCtrl::Draw(const DtbRecLine* rec, int colour, int style, int width, double* tipSizes) {
  using namespace RoViewCtrlRender_detail;
  if (rec == nullptr) return 0;
  colour = Begin(this, rec->attr, colour, style, width);
  const DtLine l = rec->line;
  auto segment = [&] { return DrawLine(l.start.x, l.start.y, l.end.x, l.end.y, colour, -1, -1); };
  if (IsPathMode(1) || (rec->attr.startTip == 0 && rec->attr.endTip == 0)) return segment();
  const double dir = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  DrawTip(rec->attr.startTip, 0, l.start.x, l.start.y, dir, Factor(tipSizes, 0), 1);
  DrawTip(rec->attr.endTip, 1, l.end.x, l.end.y, dir, Factor(tipSizes, 1), 1);
  return UnderTips(this, segment);
}

int CRoViewCtrl::Draw(const DtbRecPolyLine* rec, int colour, int style, int width, double* tipSizes) {
  using namespace RoViewCtrlRender_detail;
  if (rec == nullptr || rec->poly.points == nullptr || rec->poly.count < 2) return 0;
  const int given = colour;
  colour = Begin(this, rec->attr, colour, style, width);
  const DPoint* p = rec->poly.points;
  const int n = rec->poly.count;
  const int closed = rec->poly.flags & DTPOLY_CLOSED;
  if (rec->poly.flags & DTPOLY_AREA) Fill(this, rec->attr, given, [&] { DrawPoly(p, n, closed, -1, -1, -1); });
  const LinAttr& a = rec->attr;
  if (IsPathMode(1) || (a.startTip == 0 && a.endTip == 0) || closed) return DrawPoly(p, n, closed, colour, -1, -1);
  const double d0 = atan2d(p[1].y - p[0].y, p[1].x - p[0].x);
  const double d1 = atan2d(p[n - 1].y - p[n - 2].y, p[n - 1].x - p[n - 2].x);
  if (n >= 3 && !(rec->poly.flags & DTPOLY_APPROX)) {
    DrawTip(a.startTip, 0, p[0].x, p[0].y, d0, Factor(tipSizes, 0), 1);
    const int pattern = IsPolyPattern();
    SetPolyPattern(1);
    int drew = UnderTips(this, [&] { return DrawPoly(p, 2, 0, colour, -1, -1); });
    if (n > 3) drew |= DrawPoly(p + 1, n - 2, 0, colour, -1, -1);
    DrawTip(a.endTip, 1, p[n - 1].x, p[n - 1].y, d1, Factor(tipSizes, 1), 1);
    drew |= UnderTips(this, [&] { return DrawPoly(p + n - 2, 2, 0, colour, -1, -1); });
    SetPolyPattern(pattern);
    return drew;
  }
  DrawTip(a.startTip, 0, p[0].x, p[0].y, d0, Factor(tipSizes, 0), 1);
  DrawTip(a.endTip, 1, p[n - 1].x, p[n - 1].y, d1, Factor(tipSizes, 1), 1);
  return UnderTips(this, [&] { return DrawPoly(p, n, closed, colour, -1, -1); });
}

int CRoViewCtrl::Draw(const DtbRecArc* rec, int colour, int style, int width, double* tipSizes) {
  using namespace RoViewCtrlRender_detail;
  if (rec == nullptr) return 0;
  const int given = colour;
  colour = Begin(this, rec->attr, colour, style, width);
  const DtArc arc = rec->arc;
  if (arc.flags & DTARC_AREA) Fill(this, rec->attr, given, [&] { Draw(&arc, -1, -1, -1); });
  const LinAttr& a = rec->attr;
  auto whole = [&] { return Draw(&arc, colour, -1, -1); };
  if (IsPathMode(1) || (a.startTip == 0 && a.endTip == 0) || (arc.flags & DTARC_FULL)) return whole();
  const double turn = (arc.flags & DTARC_CW) ? -90.0 : 90.0;
  const DPoint s{arc.center.x + arc.radius * cosd(arc.start), arc.center.y + arc.radius * sind(arc.start)};
  const DPoint e{arc.center.x + arc.radius * cosd(arc.end), arc.center.y + arc.radius * sind(arc.end)};
  DrawTip(a.startTip, 0, s.x, s.y, arc.start + turn, Factor(tipSizes, 0), 1);
  DrawTip(a.endTip, 1, e.x, e.y, arc.end + turn, Factor(tipSizes, 1), 1);
  return UnderTips(this, whole);
}

int CRoViewCtrl::Draw(const DtbRecEllipse* rec, int colour, int style, int width, double* tipSizes) {
  using namespace RoViewCtrlRender_detail;
  if (rec == nullptr) return 0;
  const int given = colour;
  colour = Begin(this, rec->attr, colour, style, width);
  const DtEllipse el = rec->ellipse;
  if (el.flags & DTARC_AREA) Fill(this, rec->attr, given, [&] { Draw(&el, -1, -1, -1); });
  const LinAttr& a = rec->attr;
  auto whole = [&] { return Draw(&el, colour, -1, -1); };
  if (IsPathMode(1) || (a.startTip == 0 && a.endTip == 0) || (el.flags & DTARC_FULL)) return whole();
  const double rho = el.rotation;
  const double q = el.radius1 > 1e-14 ? el.radius2 / el.radius1 : 1.0;
  auto direction = [&](double t) {
    return atan2d(q * cosd(t), -sind(t)) + ((el.flags & DTARC_CW) ? 180.0 : 0.0) + rho;
  };
  auto point = [&](double t) {
    const double x = el.radius1 * cosd(t), y = el.radius2 * sind(t);
    return DPoint{el.center.x + x * cosd(rho) - y * sind(rho), el.center.y + x * sind(rho) + y * cosd(rho)};
  };
  const DPoint s = point(el.start), e = point(el.end);
  DrawTip(a.startTip, 0, s.x, s.y, direction(el.start), Factor(tipSizes, 0), 1);
  DrawTip(a.endTip, 1, e.x, e.y, direction(el.end), Factor(tipSizes, 1), 1);
  return UnderTips(this, whole);
}

int CRoViewCtrl::Draw(const DtbRecChar* rec, const char* text, int colour, int width) {
  using namespace RoViewCtrlRender_detail;
  if (rec == nullptr || text == nullptr) return 0;
  const ChrAttr& attr = rec->info.Attr;
  Begin(this, attr.pen, attr.ColorNo, 0, colour, 0, width);

  ChrInfo info = rec->info;
  const bool vertical = (attr.Option & 0x1) != 0;
  bool lineMapped = false;
  double lineDir = 0;
  if (IsOcfArrange()) {
    double a = vertical ? info.Slope + 270.0 : info.Slope;
    double dir = vertical ? info.Slope : info.Slope - 90.0;
    if (m_pOcfArrange->TranslateAngle(a) && m_pOcfArrange->TranslateAngle(dir)) {
      lineMapped = true;
      lineDir = dir;
      const double angle = vertical ? a + 90.0 : a;
      if (m_arrange.Cond & 0x1) {
        const double s = info.Slope;
        const DPoint o = rec->point;
        auto along = [&](double len, double deg) { return DPoint{o.x + len * cosd(deg), o.y + len * sind(deg)}; };
        DPoint pts[5] = {o,
                         along(info.Width, s),
                         along(info.Height, s + 90.0),
                         along(info.Space, vertical ? s + 90.0 : s),
                         along(info.LineSpace, vertical ? s : s + 90.0)};
        if (OcfTranslate(5, pts)) {
          auto length = [&](int i) { return std::hypot(pts[i].x - pts[0].x, pts[i].y - pts[0].y); };
          auto dirOf = [&](int i) { return atan2d(pts[i].y - pts[0].y, pts[i].x - pts[0].x); };
          info.Width = length(1);
          info.Height = length(2);
          info.Space = length(3);
          info.LineSpace = length(4);
          const double k = std::fabs(sind(dirOf(2) - dirOf(1)));
          if (vertical) {
            info.Width *= k;
            info.Space *= k;
          } else {
            info.Height *= k;
            info.LineSpace *= k;
          }
        }
      }
      info.Slope = angle;
    }
  }
  if (!lineMapped) {
    if (m_arrange.Cond & 0x1) roZoomCharInfo(&m_arrange.Zoom, &info);
    info.Slope += m_arrange.Angle;
  }

  CString replaced;
  const int keep = (m_uDrawMode & MODE_PRINT) ? 0 : 1;
  ReplaceKeyword(text, &replaced, GetFig(), keep, m_arrange.Unit);
  CRoFig* fig = GetFig();
  CRoRecVFont font(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
  VfParam vp;
  // The record's point may lie unaligned in a packed record.
  const DPoint at = rec->point;
  if (!font.ToVfParam(&at, &info, replaced.GetString(), &vp)) return 0;
  if (vertical && lineMapped) vp.symbolAngle = lineDir;
  return Draw(&vp, -1, -1) ? 1 : 0;
}
