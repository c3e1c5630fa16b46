#include "printer/RoRecHpgl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "afx/afxcoll.h"
#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roWideText.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roCalRecord.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"
#include "view/RoMarkData.h"
#include "view/RoRecVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoRecHpgl, CRoHpgl)

namespace RoRecHpgl_detail {

// The line type and pitch (mm) of each base line style: solid, dashed, dotted,
// one-dot chain, two-dot chain, 5 and auxiliary line.
constexpr CRoRecHpgl::StyleInfo kStyles[7] = {{0, 0.0}, {2, 5.0}, {2, 2.5}, {5, 10.0},
                                               {6, 10.0}, {6, 8.0}, {1, 2.5}};

// The drawing pen of a record of any kind; -1 for nodes and kinds without one.
int RecordPen(const DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: return rec->kind.point.attr.pen;
    case DTB_ETYPE_LINE: return rec->kind.line.attr.pen;
    case DTB_ETYPE_ARC: return rec->kind.arc.attr.pen;
    case DTB_ETYPE_ELLIPSE: return rec->kind.ellipse.attr.pen;
    case DTB_ETYPE_POLYLINE: return rec->kind.poly.attr.pen;
    case DTB_ETYPE_CHAR: return rec->kind.chr.info.Attr.pen;
    default: return -1;
  }
}

DPoint ArcPoint(const DtArc& a, double angle) {
  return DPoint{a.center.x + a.radius * cosd(angle), a.center.y + a.radius * sind(angle)};
}

DPoint EllipsePoint(const DtEllipse& e, double t) {
  const double x = e.radius1 * cosd(t), y = e.radius2 * sind(t);
  const double cr = cosd(e.rotation), sr = sind(e.rotation);
  return DPoint{x * cr - y * sr + e.center.x, y * cr + x * sr + e.center.y};
}

}  // namespace RoRecHpgl_detail

using namespace RoRecHpgl_detail;

// One prepared line-end tip.
struct CRoRecHpgl::Tip {
  int mode = 0;
  bool table = false;  // a tip of the drawing's tip table
  CRoMarkData mark;
  CRoTipInfo info;
};

CRoRecHpgl::CRoRecHpgl() { Construct(); }

CRoRecHpgl::CRoRecHpgl(CRoFig* fig) {
  Construct();
  SetFig(fig);
}

CRoRecHpgl::CRoRecHpgl(const CRoRecHpgl& other) : CRoHpgl() {
  Construct();
  *this = other;
}

CRoRecHpgl& CRoRecHpgl::operator=(const CRoRecHpgl& other) {
  if (this == &other) return *this;
  CRoHpgl::operator=(other);
  CopyOwn(other);
  return *this;
}

CRoRecHpgl::~CRoRecHpgl() = default;

void CRoRecHpgl::CopyOwn(const CRoRecHpgl& o) {
  SetFig(o.m_pFig);
  m_dFactorX = o.m_dFactorX;
  m_dFactorY = o.m_dFactorY;
  m_bPenSort = o.m_bPenSort;
  m_mask = o.m_mask;
  m_nGroups = o.m_nGroups;
  std::copy(std::begin(o.m_groups), std::end(o.m_groups), m_groups);
  std::copy(std::begin(o.m_pens), std::end(o.m_pens), m_pens);
  std::copy(std::begin(o.m_styles), std::end(o.m_styles), m_styles);
}

void CRoRecHpgl::Construct() {
  CRoHpgl::Construct();
  m_pFig = nullptr;
  m_dFactorX = m_dFactorY = 1.0;
  m_bPenSort = 0;
  m_mask = CRoElemMask();
  m_mask.SetBitAllOn(1);
  std::copy(std::begin(kStyles), std::end(kStyles), m_styles);
  for (int i = 0; i < 16; ++i) m_pens[i] = PenInfo{i % 8 + 1, 0, 0};
  std::memset(m_groups, 0, sizeof m_groups);
  m_nGroups = 0;
  m_nPass = -1;
  m_layers.clear();
  m_pLastLayer = nullptr;
  m_bTables = false;
}

void CRoRecHpgl::SetFig(CRoFig* fig) {
  m_pFig = fig;
  m_bTables = false;
  if (!fig || !fig->GetTipInfoCtrl()) return;
  DSize size{};
  fig->GetTipInfoCtrl()->GetTipSize(&size);
  SetTipSize(&size);
  const double single = fig->GetTipInfoCtrl()->GetTipSize();
  SetTipSize(single);
  SetMakerSize(single * 2);
}

int CRoRecHpgl::SetPenInfo(int index, int pen, int speed, int force) {
  if (index < 0 || index >= 16) return 0;
  m_pens[index] = PenInfo{pen, speed, force};
  return 1;
}

int CRoRecHpgl::GetPenInfo(int index, int* pen, int* speed, int* force) const {
  if (index < 0 || index >= 16) return 0;
  if (pen) *pen = m_pens[index].pen;
  if (speed) *speed = m_pens[index].speed;
  if (force) *force = m_pens[index].force;
  return 1;
}

int CRoRecHpgl::SetStyleInfo(int index, int type, double pitch) {
  if (index < 0 || index >= 7) return 0;
  m_styles[index] = StyleInfo{type, pitch};
  return 1;
}

int CRoRecHpgl::GetStyleInfo(int index, int* type, double* pitch) const {
  if (index < 0 || index >= 7) return 0;
  if (type) *type = m_styles[index].type;
  if (pitch) *pitch = m_styles[index].pitch;
  return 1;
}

void CRoRecHpgl::SetDrawMask(const CRoElemMask* mask) {
  if (mask) m_mask = *mask;
}

void CRoRecHpgl::GetDrawMask(CRoElemMask* mask) const {
  if (mask) *mask = m_mask;
}

int CRoRecHpgl::IsScaleXY() const { return std::fabs(m_dFactorX - m_dFactorY) > 0.0001; }

double CRoRecHpgl::ScaleA(double angle) const {
  if (!IsScaleXY()) return angle;
  return atan2d(sind(angle) * m_dFactorY / m_dFactorX, cosd(angle));
}

void CRoRecHpgl::ReadTables() {
  const CRoLineStyleCtrl* styles = m_pFig ? m_pFig->GetLineStyleCtrl() : nullptr;
  for (int i = 0; i < 256; ++i) {
    const CRoLineStyle* style = styles ? styles->GetStyle(i) : nullptr;
    m_styleBase[i] = style ? style->GetBaseNo() : 0;
  }
  m_layers.clear();
  m_pLastLayer = nullptr;
  m_bTables = m_pFig != nullptr;
}

const CRoRecHpgl::LayerState& CRoRecHpgl::Layer(int number) {
  // Records of one layer mostly follow each other.
  if (m_pLastLayer && m_nLastLayer == number) return *m_pLastLayer;
  auto found = m_layers.find(number);
  if (found == m_layers.end()) {
    // No layer (65535) hides nothing and scales nothing.
    const CRoLayerCtrl* layers = m_pFig && number < 65535 ? m_pFig->GetLayerCtrl() : nullptr;
    const LayerState state{!layers || layers->IsVisible(number) != 0,
                           layers ? layers->GetScale(number) : DPoint{1, 1}};
    found = m_layers.emplace(number, state).first;
  }
  m_nLastLayer = number;
  m_pLastLayer = &found->second;
  return found->second;
}

int CRoRecHpgl::PlotAttr(int pen, int lineStyle) {
  if (!m_pFig) return 0;
  if (pen >= 0 && pen < 16 && !PlotPen(m_pens[pen].pen, m_pens[pen].speed, m_pens[pen].force)) return 0;
  if (lineStyle > 255) return 1;
  if (!m_bTables) ReadTables();
  // Every style, a drawing's own dash pattern among them, plots as its base.
  const int base = lineStyle >= 0 ? m_styleBase[lineStyle] : 0;
  if (base < 0 || base > 6) return 1;
  return PlotStyle(m_styles[base].type, m_styles[base].pitch);
}

// ---- geometry ----

int CRoRecHpgl::Plot(const DPoint* point, int type, double size) {
  if (!point) return 0;
  return PlotMark(type, ScaleX(point->x), ScaleY(point->y), size);
}

int CRoRecHpgl::Plot(const DtLine* line) {
  if (!line) return 0;
  return PlotLine(ScaleX(line->start.x), ScaleY(line->start.y), ScaleX(line->end.x), ScaleY(line->end.y));
}

int CRoRecHpgl::Plot(const DRect* rect) {
  if (!rect) return 0;
  return PlotRect(ScaleX(rect->minX), ScaleY(rect->minY), ScaleX(rect->maxX), ScaleY(rect->maxY));
}

int CRoRecHpgl::Plot(const DtPolyLine* poly) {
  if (!poly || !poly->points || poly->count < 2) return 1;
  const DPoint* p = poly->points;
  const int n = poly->count;
  for (int i = 0; i + 1 < n; ++i)
    if (!PlotLine(ScaleX(p[i].x), ScaleY(p[i].y), ScaleX(p[i + 1].x), ScaleY(p[i + 1].y))) return 0;
  if ((poly->flags & DTPOLY_CLOSED) &&
      !PlotLine(ScaleX(p[n - 1].x), ScaleY(p[n - 1].y), ScaleX(p[0].x), ScaleY(p[0].y)))
    return 0;
  return 1;
}

int CRoRecHpgl::Plot(const DtArc* arc) {
  if (!arc) return 0;
  const int ccw = (arc->flags & DTARC_CW) ? 0 : 1;
  const bool full = (arc->flags & DTARC_FULL) != 0;
  const double cx = ScaleX(arc->center.x), cy = ScaleY(arc->center.y);
  if (!IsScaleXY()) {
    if (full) return PlotCircle(cx, cy, arc->radius * m_dFactorX);
    return PlotArc(cx, cy, arc->radius * m_dFactorX, arc->start, arc->end, ccw);
  }
  return PlotEllipse(cx, cy, arc->radius * m_dFactorX, arc->radius * m_dFactorY, 0.0, full ? 0.0 : arc->start,
                     full ? 360.0 : arc->end, ccw);
}

int CRoRecHpgl::Plot(const DtEllipse* ellipse) {
  if (!ellipse) return 0;
  DtEllipse e{};
  roEllipseConvLS(ellipse, &e);
  if (!IsScaleXY()) {
    return PlotEllipse(ScaleX(e.center.x), ScaleY(e.center.y), e.radius1 * m_dFactorX, e.radius2 * m_dFactorX,
                       e.rotation, e.start, e.end, (e.flags & DTARC_CW) ? 0 : 1);
  }
  if (!std::isfinite(e.end - e.start)) return 1;
  CDtPolyLine poly;
  const int division = int(std::clamp(std::trunc(std::fabs(e.end - e.start)), 0.0, 3600.0)) + 1;
  if (!poly.SetDt(&e, division)) return 1;
  const DtPolyLine& view = poly.GetDtPolyLine();
  std::vector<DPoint> pts(view.points, view.points + std::max(view.count, 0));
  for (DPoint& p : pts) p = ScaleP(p);
  return PlotPoly(pts.data(), int(pts.size()), 0);
}

int CRoRecHpgl::Plot(const DtElement* list, int count) {
  if (!list) return 1;
  for (int i = 0; i < count; ++i) {
    const DtElement& e = list[i];
    switch (e.kind) {
      case ROELEM_POINT: {
        const DPoint p = roElementBody<DPoint>(e);
        Plot(&p, 0, 1.0);
        break;
      }
      case ROELEM_LINE: {
        const DtLine l = roElementBody<DtLine>(e);
        Plot(&l);
        break;
      }
      case ROELEM_ARC: {
        const DtArc a = roElementBody<DtArc>(e);
        Plot(&a);
        break;
      }
      case ROELEM_RECT: {
        const DRect r = roElementBody<DRect>(e);
        Plot(&r);
        break;
      }
      case ROELEM_ELLIPSE: {
        const DtEllipse el = roElementBody<DtEllipse>(e);
        Plot(&el);
        break;
      }
      case ROELEM_POLYLINE: {
        const DtPolyLine pl = roElementBody<DtPolyLine>(e);
        Plot(&pl);
        break;
      }
      case ROELEM_POLYLINE_HEAD: {
        CDtPolyLine pl;
        if (CRoVFont::GetVfDataPolyLine(list, count, &i, &pl)) Plot(&pl.GetDtPolyLine());
        break;
      }
      default: break;
    }
  }
  return 1;
}

// ---- tips ----

int CRoRecHpgl::GetPlotTipInfo(int kind, int atEnd, double x, double y, double angle, double factor,
                               CRoTipInfo* out) const {
  if (!out || !m_pFig || !(factor > 0) || (kind & ~0xC0) == 0) return 0;
  const CRoTipInfoCtrl* tips = m_pFig->GetTipInfoCtrl();
  const CRoTipInfo* entry = tips ? tips->GetTipInfo(kind & ~0xC0) : nullptr;
  if (!entry) return 0;
  *out = *entry;
  out->DelTipDt(atEnd ? 0 : 1);
  if (kind & 0x80) {
    const double s = TranslateLength(CRoView::GetFiexedTipSize());
    DSize tip{};
    GetTipSize(&tip);
    if (out->IsKindArrow()) {
      const double d = std::hypot(tip.cx, tip.cy);
      if (d > 0) factor *= s / d;
    } else if (GetTipSize() > 0) {
      factor *= s * 0.5 / GetTipSize();
    }
  }
  const DPoint origin{0, 0}, zoom{factor, factor}, move{x, y};
  out->Zoom(&origin, &zoom);
  out->Rote(&origin, angle);
  out->Prll(&move);
  return 1;
}

int CRoRecHpgl::PrepareTip(int kind, int atEnd, const DPoint& at, double angle, Tip* tip) const {
  tip->mode = 0;
  if (kind == 0) return 0;
  if ((kind & ~0xC0) < 16) {
    tip->mode = GetPlotTip(kind, atEnd, at.x, at.y, angle, 1.0, &tip->mark);
  } else {
    tip->table = true;
    tip->mode = GetPlotTipInfo(kind, atEnd, at.x, at.y, angle, 1.0, &tip->info) ? 1 : 0;
  }
  return tip->mode;
}

void CRoRecHpgl::PlotPreparedTip(Tip* tip) {
  if (tip->mode <= 0 || !PlotStyle(0, 0)) return;
  if (tip->mode == 2) BeginPath();
  if (tip->table)
    PlotTipData(&tip->info);
  else
    PlotTipData(static_cast<const MarkData*>(&tip->mark));
  if (tip->mode == 2) EndPath(1);
}

// ---- record kinds ----

int CRoRecHpgl::Plot(const DtbRecPoint* rec) {
  if (!m_pFig || !rec) return 0;
  const DPoint p = rec->point;
  return Plot(&p, rec->attr.style, 1.0);
}

int CRoRecHpgl::Plot(const DtbRecLine* rec) {
  if (!m_pFig || !rec) return 0;
  const LinAttr a = rec->attr;
  if (!PlotAttr(a.pen, a.style)) return 0;
  const DtLine src = rec->line;
  DtLine l{ScaleP(src.start), ScaleP(src.end)};
  // Most lines have no tips: nothing to prepare, no direction to work out.
  if (a.startTip == 0 && a.endTip == 0) return PlotLine(l.start.x, l.start.y, l.end.x, l.end.y) ? 1 : 0;
  const double d = ScaleA(atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  Tip tips[2];
  PrepareTip(a.startTip, 0, l.start, d, &tips[0]);
  PrepareTip(a.endTip, 1, l.end, d, &tips[1]);
  DPoint cut;
  if (tips[0].mode == 3 && tips[0].mark.GetCrossPoint(0, &l, &cut)) l.start = cut;
  if (tips[1].mode == 3 && tips[1].mark.GetCrossPoint(1, &l, &cut)) l.end = cut;
  PlotPreparedTip(&tips[0]);
  const int ok = PlotAttr(a.pen, a.style) && PlotLine(l.start.x, l.start.y, l.end.x, l.end.y);
  PlotPreparedTip(&tips[1]);
  return ok ? 1 : 0;
}

int CRoRecHpgl::Plot(const DtbRecPolyLine* rec) {
  if (!m_pFig || !rec) return 0;
  const LinAttr a = rec->attr;
  if (!PlotAttr(a.pen, a.style)) return 0;
  const DtPolyLine src = rec->poly;
  const int n = src.points ? src.count : 0;
  std::vector<DPoint> pts(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) pts[size_t(i)] = ScaleP(src.points[i]);
  CDtPolyLine poly(pts.data(), n, (src.flags & DTPOLY_CLOSED) ? 1 : 0);
  Tip tips[2];
  if (!(src.flags & DTPOLY_CLOSED) && n > 1) {
    const double d0 = ScaleA(atan2d(pts[1].y - pts[0].y, pts[1].x - pts[0].x));
    const double d1 = ScaleA(atan2d(pts[n - 1].y - pts[n - 2].y, pts[n - 1].x - pts[n - 2].x));
    PrepareTip(a.startTip, 0, pts[0], d0, &tips[0]);
    PrepareTip(a.endTip, 1, pts[n - 1], d1, &tips[1]);
    for (int end = 0; end < 2; ++end) {
      DPoint cut;
      if (tips[end].mode != 3 || !tips[end].mark.GetCrossPoint(end, &poly, &cut)) continue;
      CDtPolyLine first, second;
      if (poly.Divide(&cut, &first, &second)) poly = end == 0 ? second : first;
    }
  }
  PlotPreparedTip(&tips[0]);
  // The points are drawing coordinates already scaled.
  const double fx = m_dFactorX, fy = m_dFactorY;
  m_dFactorX = m_dFactorY = 1.0;
  const int ok = PlotAttr(a.pen, a.style) && Plot(&poly.GetDtPolyLine());
  m_dFactorX = fx;
  m_dFactorY = fy;
  PlotPreparedTip(&tips[1]);
  return ok ? 1 : 0;
}

int CRoRecHpgl::Plot(const DtbRecArc* rec) {
  if (!m_pFig || !rec) return 0;
  const LinAttr a = rec->attr;
  if (!PlotAttr(a.pen, a.style)) return 0;
  CDtArc arc;
  static_cast<DtArc&>(arc) = rec->arc;
  Tip tips[2];
  if (!(arc.flags & DTARC_FULL)) {
    const double s = (arc.flags & DTARC_CW) ? -1.0 : 1.0;
    const DPoint ps = ScaleP(ArcPoint(arc, arc.start)), pe = ScaleP(ArcPoint(arc, arc.end));
    PrepareTip(a.startTip, 0, ps, ScaleA(arc.start + s * 90), &tips[0]);
    PrepareTip(a.endTip, 1, pe, ScaleA(arc.end + s * 90), &tips[1]);
    DPoint cut;
    if (!IsScaleXY()) {
      if (tips[0].mode == 3 && tips[0].mark.GetCrossPoint(0, &arc, &cut)) arc.SetTipPoint(&cut, nullptr);
      if (tips[1].mode == 3 && tips[1].mark.GetCrossPoint(1, &arc, &cut)) arc.SetTipPoint(nullptr, &cut);
    }
  }
  PlotPreparedTip(&tips[0]);
  const int ok = PlotAttr(a.pen, a.style) && Plot(static_cast<const DtArc*>(&arc));
  PlotPreparedTip(&tips[1]);
  return ok ? 1 : 0;
}

int CRoRecHpgl::Plot(const DtbRecEllipse* rec) {
  if (!m_pFig || !rec) return 0;
  const LinAttr a = rec->attr;
  if (!PlotAttr(a.pen, a.style)) return 0;
  CDtEllipse el;
  static_cast<DtEllipse&>(el) = rec->ellipse;
  Tip tips[2];
  if (!(el.flags & DTARC_FULL)) {
    const double q = el.radius1 <= 1e-14 ? 1.0 : el.radius2 / el.radius1;
    const double turn = (el.flags & DTARC_CW) ? 180.0 : 0.0;
    auto direction = [&](double t) { return ScaleA(atan2d(q * cosd(t), -sind(t)) + turn + el.rotation); };
    PrepareTip(a.startTip, 0, ScaleP(EllipsePoint(el, el.start)), direction(el.start), &tips[0]);
    PrepareTip(a.endTip, 1, ScaleP(EllipsePoint(el, el.end)), direction(el.end), &tips[1]);
    DPoint cut;
    if (!IsScaleXY()) {
      if (tips[0].mode == 3 && tips[0].mark.GetCrossPoint(0, &el, &cut)) el.SetTipPoint(&cut, nullptr);
      if (tips[1].mode == 3 && tips[1].mark.GetCrossPoint(1, &el, &cut)) el.SetTipPoint(nullptr, &cut);
    }
  }
  PlotPreparedTip(&tips[0]);
  const int ok = PlotAttr(a.pen, a.style) && Plot(static_cast<const DtEllipse*>(&el));
  PlotPreparedTip(&tips[1]);
  return ok ? 1 : 0;
}

int CRoRecHpgl::Plot(const DtbRecChar* rec, const char* text) {
  if (!m_pFig || !rec || !text) return 0;
  ChrInfo info = rec->info;
  if (!PlotAttr(info.Attr.pen, 0)) return 0;
  info.Slope = ScaleA(info.Slope);
  CRoFontStyleCtrl* fonts = m_pFig->GetFontStyleCtrl();
  const CRoFontStyle* style = fonts ? fonts->GetStyle(info.Attr.FontNo) : nullptr;
  int cp = style ? style->GetCodePage() : 0;
  if (cp == 0 && m_pFig->GetFigInt()) cp = m_pFig->GetFigInt()->GetCP();
  if (cp == 0) cp = 932;
  if (style && style->IsTrueType() && style->IsItalic()) info.Slant = 25.0;

  CString replaced;
  CRoViewCtrl::ReplaceKeyword(text, &replaced, m_pFig, 0, 1.0);
  if (cp != 932) {
    const RoWideString wide = roToWideString(replaced.GetString(), cp);
    std::vector<char> back(wide.size() * 7 + 1, '\0');
    roSetFigStringW(back.data(), reinterpret_cast<const WCHAR*>(wide.c_str()), 0, -1, 932);
    if (!std::strstr(back.data(), "\\U+")) {
      replaced = back.data();
      cp = 932;
    }
  }
  const bool outline = cp != 932 || replaced.Find("\\U+") >= 0;

  CRoRecVFont font(fonts);
  const DPoint at = rec->point;
  VfParam vp{};
  if (!font.ToVfParam(&at, &info, replaced.GetString(), &vp)) return 1;
  if (!outline) vp.codePage = 932;
  bool outlines = outline;
  if (!font.MakeData(&vp, outlines ? 50.0 : 0.0, outlines ? 1 : 0)) return 1;
  int runs = font.GetVlCount();
  const VlData* vl = font.RefVlData();
  const int firstLine = runs > 0 ? vl[0].line : 0;
  // Runs in a system face have strokes only as outlines: without them such
  // a text would be missing from the plot.
  if (!outlines) {
    for (int i = 0; i < runs; ++i)
      if (vl[i].line == firstLine && vl[i].font && vl[i].elemCount <= 0) outlines = true;
    if (outlines) {
      if (!font.ToVfParam(&at, &info, replaced.GetString(), &vp) || !font.MakeData(&vp, 50.0, 1)) return 1;
      runs = font.GetVlCount();
      vl = font.RefVlData();
    }
  }
  // The vector font hands its strokes back in drawing units, outlines too.
  const double e = 1.0;
  const double fx = m_dFactorX, fy = m_dFactorY;
  m_dFactorX = m_dFactorY = 1.0 / e;
  int ok = 1;
  for (int i = 0; i < runs && ok; ++i) {
    if (vl[i].line != firstLine) continue;
    if (vl[i].elems && vl[i].elemCount > 0) ok = Plot(vl[i].elems, vl[i].elemCount);
  }
  m_dFactorX = fx;
  m_dFactorY = fy;
  return ok;
}

// ---- whole records ----

int CRoRecHpgl::Plot(const DtbRecord* rec) {
  if (!m_pFig || !rec) return 0;
  if (rec->cellFlags & (0x0001 | DTB_CELL_DELETED | DTB_CELL_CONTINUATION)) return 0;
  if (rec->condition & DTB_COND_NODISP) return 0;
  if (!(m_mask & rec)) return 0;
  if (!m_bTables) ReadTables();
  const LayerState& layer = Layer(rec->layer < 65535 ? rec->layer : m_nNodeLayer);
  if (!layer.visible) return 0;
  if (m_nPass >= 0 && m_nPass < m_nGroups) {
    // A pen of 16 or more lies in no group: it selects no pen and goes out
    // once, in the first pass, rather than not at all.
    const int pen = RecordPen(rec);
    if (pen >= 16 && m_nPass != 0) return 0;
    if (pen >= 0 && pen < 16 && !(m_groups[m_nPass].bits[pen / 32] & (1u << (pen % 32)))) return 0;
  }
  const DPoint layerScale = layer.scale;
  const double unit = m_pFig->GetFigInt() ? m_pFig->GetFigInt()->GetUnit() : 1.0;
  const DPoint zoom{layerScale.x * unit, layerScale.y * unit};
  const DPoint origin{0, 0};
  m_dFactorX = m_dFactorY = 1.0;
  auto byKind = [&](const DtbRecord* r) {
    switch (r->etype) {
      case DTB_ETYPE_POINT: Plot(&r->kind.point); break;
      case DTB_ETYPE_LINE: Plot(&r->kind.line); break;
      case DTB_ETYPE_ARC: Plot(&r->kind.arc); break;
      case DTB_ETYPE_CHAR:
        Plot(&r->kind.chr, r->string.data ? reinterpret_cast<const char*>(r->string.data) : "");
        break;
      case DTB_ETYPE_ELLIPSE: Plot(&r->kind.ellipse); break;
      case DTB_ETYPE_POLYLINE: Plot(&r->kind.poly); break;
      default: break;
    }
  };
  if (rec->etype == DTB_ETYPE_CHAR) {
    CRoDtbRecord copy(*rec);
    copy.SetFig(m_pFig);
    CArray<CRoDtbRecord*, CRoDtbRecord*> parts;
    CRoConverter::ExpandString(copy, &parts, m_pFig->GetFontStyleCtrl(), 0x700);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
      CRoDtbRecord* part = parts[i];
      DtbRecord* r = part ? part->GetDtbRecordPtr() : nullptr;
      if (r && r->etype == DTB_ETYPE_CHAR) {
        ChrInfo& ci = r->kind.chr.info;
        ci.Height *= layerScale.y;
        ci.LineSpace *= layerScale.y;
        ci.Width *= layerScale.x;
        ci.Space *= layerScale.x;
      }
      if (r) {
        roZoomDtbRecord(&origin, &zoom, 0, r);
        byKind(r);
      }
      delete part;
    }
    return 1;
  }
  const bool unscaled = zoom.x == 1.0 && zoom.y == 1.0;
  if (rec->etype != DTB_ETYPE_POLYLINE) {
    // Points, lines, arcs and ellipses keep nothing outside the fixed part:
    // unscaled they plot from the record itself, scaled from a plain copy.
    if (unscaled) {
      byKind(rec);
      return 1;
    }
    DtbRecord plain;
    std::memcpy(static_cast<void*>(&plain), rec, sizeof plain);
    roZoomDtbRecord(&origin, &zoom, 0, &plain);
    byKind(&plain);
    return 1;
  }
  CRoDtbRecord copy(*rec);
  copy.SetFig(m_pFig);
  DtbRecord* r = copy.GetDtbRecordPtr();
  roZoomDtbRecord(&origin, &zoom, 0, r);
  byKind(r);
  return 1;
}

int CRoRecHpgl::Plot(CRoDtbRecord* rec) {
  if (!m_pFig || !rec || !rec->GetDtbRecordPtr()) return 0;
  if (rec->IsNodeType()) {
    CRoDtb* dtb = rec->GetDtb();
    if (!dtb) return 0;
    return PlotChildren(dtb, rec->GetDtbRecordPtr()) == 0 ? 1 : 0;
  }
  return Plot(rec->GetDtbRecordPtr());
}

int CRoRecHpgl::PlotChildren(CRoDtb* dtb, const DtbRecord* node) {
  const int outer = m_nNodeLayer;
  if (node->layer < 65535) m_nNodeLayer = node->layer;
  const int result = dtb->LoopPtrChildLink(0x401, 0xFFFF, node, &CRoRecHpgl::PlotFunc, LONG_PTR(this));
  m_nNodeLayer = outer;
  return result;
}

int CRoRecHpgl::PlotFunc(DWORD flags, CRoDtb* dtb, DWORD, const DtbRecord* rec, LONG_PTR data) {
  CRoRecHpgl* self = reinterpret_cast<CRoRecHpgl*>(data);
  if (!self || !rec) return 0;
  // A walk of the top level descends into visible nodes itself; a walk of
  // a node's children descends on its own.
  if ((rec->etype & DTB_ETYPE_NODE) && !(flags & DTB_LOOP_NODE) && dtb &&
      !(rec->cellFlags & DTB_CELL_DELETED) && !(rec->condition & DTB_COND_NODISP)) {
    self->PlotChildren(dtb, rec);
    return 0;
  }
  self->Plot(rec);
  return 0;
}

int CRoRecHpgl::Begin(CFile* file) {
  if (!m_pFig) return 0;
  ReadTables();
  std::memset(m_groups, 0, sizeof m_groups);
  m_nGroups = 0;
  if (m_bPenSort) {
    for (int i = 0; i < 16; ++i) {
      int g = 0;
      while (g < m_nGroups && m_groups[g].pen != m_pens[i].pen) ++g;
      if (g == m_nGroups) m_groups[m_nGroups++].pen = m_pens[i].pen;
      m_groups[g].bits[i / 32] |= 1u << (i % 32);
    }
    for (int a = 0; a < m_nGroups; ++a)
      for (int b = a + 1; b < m_nGroups; ++b)
        if (m_groups[a].pen > m_groups[b].pen) std::swap(m_groups[a], m_groups[b]);
  }
  return CRoHpgl::Begin(file);
}

int CRoRecHpgl::End() {
  if (!m_pFig) return 0;
  return CRoHpgl::End();
}

int CRoRecHpgl::Plot(int, int) {
  if (!m_pFig) return 0;
  CRoDtbCtrl* set = m_pFig->GetDtbCtrl();
  if (!set) return 0;
  const int passes = (m_bPenSort && m_nGroups > 0) ? m_nGroups : 1;
  for (int pass = 0; pass < passes; ++pass) {
    m_nPass = (m_bPenSort && m_nGroups > 0) ? pass : -1;
    for (int no = set->GetNextDispOrderDtbNo(-1); no >= 0; no = set->GetNextDispOrderDtbNo(no)) {
      CRoDtb* dtb = set->GetPtr(no);
      if (!dtb) continue;
      dtb->LoopPtr(DTB_LOOP_TOP | DTB_LOOP_FULL, 0xFFFF, &CRoRecHpgl::PlotFunc, LONG_PTR(this));
    }
  }
  m_nPass = -1;
  // Records that fail are passed over; a failed write fails the plot.
  return GetWriteErrors() == 0 ? 1 : 0;
}
