// Drawing primitives of a view in drawing coordinates.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "base/roCalBase.h"
#include "view/RoVFont.h"
#include <cstring>
#include <string>
#include "gdi/winpdf.h"
#include "view/RoGdi.h"
#include "win/codepage.h"
#include "view/RoPolygon.h"
#include "view/RoView.h"
#include "elements/RoElemArray.h"

namespace RoViewDraw_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFixedPoints = 1024;

inline bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

inline bool BeyondOneSide(unsigned int mask) {
  return mask && ((mask & ~0x700u) == 0 || (mask & ~0x70u) == 0 || (mask & ~0x222u) == 0 ||
                  (mask & ~0x444u) == 0);
}

int ChordCount(double r, double sweep, double step) {
  const double v = r * std::fabs(sweep) * kPi / 180.0 / step;
  int n = v >= 216.0 ? 216 : (v >= 16.0 ? int(v) : 16);
  if (std::fabs(sweep) < 15.0) n /= 2;
  return n;
}

using roViewSlot::GatherInline;

// The cosine and sine of the angle last asked for, kept per thread: the arcs
// of a drawing mostly share their chord angle, and often their start angle.
struct CosSinMemo {
  uint64_t bits = ~uint64_t(0);  // a NaN no angle is kept for
  double c = 1.0, s = 0.0;
  void Get(double a, double* pc, double* ps) {
    const uint64_t b = std::bit_cast<uint64_t>(a);
    if (b != bits) {
      bits = b;
      c = std::cos(a);
      s = std::sin(a);
    }
    *pc = c;
    *ps = s;
  }
};
struct ArcAngles {
  CosSinMemo step, start;
};
thread_local ArcAngles t_arcAngles;

}  // namespace RoViewDraw_detail

int CRoView::DrawPoint(double x, double y, int size, int colour, int kind) {
  if (!IsPassOpen() || !RoViewDraw_detail::Finite(x, y)) return 0;
  if (PointMap(x, y) != 0) return 0;
  int px, py;
  Translate(x, y, &px, &py);
  m_pGdi->Mark(px, py, size, colour, kind);
  return 1;
}

int CRoView::DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) {
  using RoViewDraw_detail::Finite;
  if (!IsPassOpen() || !Finite(x1, y1) || !Finite(x2, y2)) return 0;
  if (!ClipLine(&x1, &y1, &x2, &y2)) return 0;
  int a, b, c, d;
  Translate(x1, y1, &a, &b);
  Translate(x2, y2, &c, &d);
  m_pGdi->Line(a, b, c, d, colour, style, width);
  return 1;
}

int CRoView::DrawPoly(const DPoint* points, int n, int closed, int colour, int style, int width) {
  using namespace RoViewDraw_detail;
  if (!points || n < 2 || !IsPassOpen()) return 0;
  for (int i = 0; i < n; ++i)
    if (!Finite(points[i].x, points[i].y)) return 0;
  const int nv = closed && n >= 3 ? n + 1 : n;
  const bool path = m_pGdi->IsPathMode(1) != 0;
  unsigned int mask = 0;
  if (!path) {
    const DRect r = ClipRect();
    for (int i = 0; i < n; ++i) mask |= 1u << PointMap(&r, points[i].x, points[i].y);
  }
  if (path || mask == 1) {
    POINT fixed[kFixedPoints];
    std::vector<POINT> heap;
    POINT* buf = fixed;
    if (nv > kFixedPoints) {
      heap.resize(size_t(nv));
      buf = heap.data();
    }
    for (int i = 0; i < nv; ++i) Translate(&points[i % n], &buf[i]);
    m_pGdi->Polyline(buf, nv, colour, style, width, 1);
    return 1;
  }
  if (BeyondOneSide(mask)) return 0;
  for (int i = 1; i < nv; ++i) {
    const DPoint a = points[i - 1], b = points[i % n];
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (!ClipLine(&x1, &y1, &x2, &y2)) continue;
    POINT seg[2];
    Translate(x1, y1, &seg[0].x, &seg[0].y);
    Translate(x2, y2, &seg[1].x, &seg[1].y);
    m_pGdi->Polyline(seg, 2, colour, style, width, i == 1 ? 1 : 0);
  }
  return 1;
}

int CRoView::DrawPolygon(const DPoint* points, int n, int colour) {
  using namespace RoViewDraw_detail;
  if (!points || n < 2 || !IsPassOpen()) return 0;
  for (int i = 0; i < n; ++i)
    if (!Finite(points[i].x, points[i].y)) return 0;
  POINT fixed[kFixedPoints];
  std::vector<POINT> heap;
  POINT* buf = fixed;
  if (n > kFixedPoints) {
    heap.resize(size_t(n));
    buf = heap.data();
  }
  for (int i = 0; i < n; ++i) Translate(&points[i], &buf[i]);
  return m_pGdi->Polygon(buf, n, colour);
}

int CRoView::DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) {
  const DPoint pts[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
  return DrawPoly(pts, 4, 1, colour, style, width);
}

int CRoView::DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                     int width) {
  using namespace RoViewDraw_detail;
  if (!IsPassOpen() || !Finite(cx, cy) || !Finite(r, a1) || !std::isfinite(a2) || !(r > 0)) return 0;
  double s = ccw ? a1 : a2, e = ccw ? a2 : a1;
  roCalArcAngle360(&s, &e);
  double ranges[6][2];
  int count = 0;
  if (!ClipArc2(cx, cy, r, s, e, ranges, &count)) return 0;
  const double step = double(m_pGdi->GetScaledDivLength()) / m_dFactor;
  // The tolerance angle (an arcsine) only for a range that may be narrower:
  // asin(x) is at most x times 90 degrees.
  const double err = std::fabs(roCalErrDistGet());
  const double bound = r > 0.001 && err <= r ? err / r * 90.0 : err;
  double tol = -1;
  ArcAngles& angles = t_arcAngles;
  for (int k = 0; k < count; ++k) {
    double rs = ranges[k][0], re = ranges[k][1];
    if (re - rs < bound && tol < 0) tol = EPD(r);
    if (re - rs < bound && re - rs < tol) {
      if (rs - tol > s) rs -= tol;
      if (re + tol < e) re += tol;
    }
    const double sweep = ccw ? re - rs : rs - re;
    const double a0 = ccw ? rs : re;
    auto device = [&](double x, double y) {
      POINT p;
      Translate(cx + x, cy + y, &p.x, &p.y);
      return p;
    };
    if (m_pGdi->WantsCurves(colour, style, width)) {
      const std::vector<POINT> curve = roArcCurvePoints(device, r, r, 0.0, a0, sweep);
      if (m_pGdi->Curve(curve.data(), int(curve.size()), colour, style, width)) continue;
    }
    const int n = ChordCount(r, sweep, step);
    POINT pts[217];
    double cd, sd, c0, s0;
    angles.step.Get(sweep / n * kPi / 180.0, &cd, &sd);
    angles.start.Get(a0 * kPi / 180.0, &c0, &s0);
    double vx = r * c0, vy = r * s0;
    Translate(cx + vx, cy + vy, &pts[0].x, &pts[0].y);
    for (int i = 1; i <= n; ++i) {
      const double nx = vx * cd - vy * sd, ny = vx * sd + vy * cd;
      vx = nx;
      vy = ny;
      Translate(cx + vx, cy + vy, &pts[i].x, &pts[i].y);
    }
    m_pGdi->Polyline(pts, n + 1, colour, style, width, 1);
  }
  return 1;
}

int CRoView::DrawEllipse(double cx, double cy, double rx, double ry, double rotation, double a1, double a2, int ccw,
                         int colour, int style, int width) {
  using namespace RoViewDraw_detail;
  if (!IsPassOpen() || !Finite(cx, cy) || !Finite(rx, ry) || !Finite(a1, a2) || !std::isfinite(rotation))
    return 0;
  double s = ccw ? a1 : a2, e = ccw ? a2 : a1;
  roCalArcAngle360(&s, &e);
  double ranges[6][2];
  int count = 0;
  if (!ClipEllipse(cx, cy, rx, ry, rotation, s, e, ranges, &count)) return 0;
  const double step = double(m_pGdi->GetScaledDivLength()) / m_dFactor;
  const double rho = rotation * kPi / 180.0, cr = std::cos(rho), sr = std::sin(rho);
  for (int k = 0; k < count; ++k) {
    const double rs = ranges[k][0], re = ranges[k][1];
    const double sweep = ccw ? re - rs : rs - re;
    auto device = [&](double x, double y) {
      POINT p;
      Translate(cx + x, cy + y, &p.x, &p.y);
      return p;
    };
    if (m_pGdi->WantsCurves(colour, style, width)) {
      const std::vector<POINT> curve = roArcCurvePoints(device, rx, ry, rotation, ccw ? rs : re, sweep);
      if (m_pGdi->Curve(curve.data(), int(curve.size()), colour, style, width)) continue;
    }
    const int n = ChordCount((rx + ry) / 2.0, sweep, step);
    POINT pts[217];
    double t = ccw ? rs : re;
    const double dt = sweep / n;
    for (int i = 0; i <= n; ++i, t += dt) {
      const double ct = std::cos(t * kPi / 180.0), st = std::sin(t * kPi / 180.0);
      Translate(cx + rx * ct * cr - ry * st * sr, cy + rx * ct * sr + ry * st * cr, &pts[i].x, &pts[i].y);
    }
    m_pGdi->Polyline(pts, n + 1, colour, style, width, 1);
  }
  return 1;
}

int CRoView::DrawBack(int colour) {
  if (!IsPassOpen()) return 0;
  return m_pGdi->FillRect(m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom, colour);
}

// Overloads.

// Draws chain slot i through DrawFunc; continuation slots are drawn with
// their polyline's head.
void CRoView::DrawChainSlot(const CRoElemArray& chain, int i, DrawFuncContext* ctx) {
  DtElem body;
  const int kind = chain.GetElem(i, &body);
  if (kind < ROELEM_POINT || kind > ROELEM_POLYLINE) return;
  DrawFunc(i, kind, &body, reinterpret_cast<long>(ctx));
}

// Draws the n elements from first on (bounded by the chain's end).
int CRoView::Draw(const CRoElemArray& chain, int first, int n, int colour, int style, int width, int size) {
  const int count = chain.GetCount();
  if (n < 1 || first < 0 || first >= count) return 1;
  DrawFuncContext ctx{this, colour, style, width, size};
  const int last = n > count - first ? count : first + n;
  for (int i = first; i < last; ++i) DrawChainSlot(chain, i, &ctx);
  return 1;
}

int CRoView::Draw(const CRoElemArray& chain, const int* indices, int n, int colour, int style, int width, int size) {
  if (n < 0) return 0;
  DrawFuncContext ctx{this, colour, style, width, size};
  const int count = chain.GetCount();
  if (n == 0 || indices == nullptr) {
    for (int i = 0; i < count; ++i) DrawChainSlot(chain, i, &ctx);
    return 1;
  }
  for (int k = 0; k < n; ++k) {
    if (indices[k] >= 0 && indices[k] < count) DrawChainSlot(chain, indices[k], &ctx);
  }
  return 1;
}

namespace RoViewDraw_detail {

// Runs of the stroke font are outlines: devices that keep vector graphics lay
// their text over their cells so that it can be searched (nothing elsewhere).
// The runs of one line go out as one label over their joined cells, each
// run's text starting where its cell starts.
class StrokeLabel {
 public:
  StrokeLabel(const CRoView& view, UINT codePage) : view_(view), codePage_(codePage) {}
  StrokeLabel(const StrokeLabel&) = delete;
  StrokeLabel& operator=(const StrokeLabel&) = delete;
  ~StrokeLabel() { Flush(); }

  void Add(const VlData& r) {
    if (!text_.empty() && (r.line != line_ || r.subLine != subLine_ || r.level != level_)) Flush();
    std::u16string run;
    if (r.flags & VL_UTF16) {
      run.resize(size_t(std::max(r.chars, 0)));
      std::memcpy(run.data(), r.text, run.size() * 2);
    } else {
      run = brask::MultiByteToUtf16(codePage_ ? codePage_ : brask::GetThreadCodePage(),
                                    std::string_view(r.text, size_t(std::max(r.bytes, 0))));
    }
    std::erase(run, u'\uFEFF');
    if (run.empty()) return;
    if (text_.empty()) {
      line_ = r.line;
      subLine_ = r.subLine;
      level_ = r.level;
      cell_[0] = r.cell[0];
      cell_[3] = r.cell[3];
    }
    cell_[1] = r.cell[1];
    cell_[2] = r.cell[2];
    starts_.push_back(r.cell[0]);
    units_.push_back(run.size());
    text_ += run;
  }

  void Flush() {
    if (text_.empty()) return;
    POINT corners[4];
    for (int k = 0; k < 4; ++k) view_.Translate(&cell_[k], &corners[k]);
    const double dx = cell_[1].x - cell_[0].x, dy = cell_[1].y - cell_[0].y, length2 = dx * dx + dy * dy;
    std::vector<double> at;
    at.reserve(text_.size());
    for (size_t k = 0; k < starts_.size(); ++k) {
      const DPoint& p = starts_[k];
      at.push_back(length2 > 0 ? std::max(0.0, ((p.x - cell_[0].x) * dx + (p.y - cell_[0].y) * dy) / length2) : 0.0);
      at.insert(at.end(), units_[k] - 1, -1.0);
    }
    brask::TextLabel(view_.GetDC(), corners, text_.data(), int(text_.size()), at.data());
    text_.clear();
    starts_.clear();
    units_.clear();
  }

 private:
  const CRoView& view_;
  UINT codePage_;
  std::u16string text_;
  std::vector<DPoint> starts_;  // each run's cell start
  std::vector<size_t> units_;   // and its UTF-16 units
  int32_t line_ = 0, subLine_ = 0, level_ = 0;
  DPoint cell_[4]{};
};

}  // namespace RoViewDraw_detail

int CRoView::Draw(const VfParam* text, int colour) {
  using namespace RoViewDraw_detail;
  if (!text || !m_pVFont) return 0;
  CRoLocaleHelper codePage(int(text->codePage));
  if (!IsPassOpen()) return 0;
  const DRect clip = ClipRect();
  DPoint q[4];
  if (!CRoVFont::GetArea(text, &q[0], &q[1], &q[2], &q[3])) return 0;
  const bool path = m_pGdi->IsPathMode(1) != 0;
  unsigned int mask = 0;
  if (!path) {
    for (const auto& p : q) mask |= 1u << PointMap(&clip, p.x, p.y);
    if (BeyondOneSide(mask)) return 0;
  }
  const bool allInside = path || mask == 1;
  double h = text->height;
  if (text->mask & VF_VERTICAL) h = (text->style & VFS_VERTICALFACE) ? text->width : text->width * 2;
  auto pixels = [&](double v) { return int(std::trunc(v * m_dFactor + 0.5)); };
  // The call borrows the caller's device context and options and gives them back on every way out.
  VfParam* vp = const_cast<VfParam*>(text);
  struct Restore {
    VfParam* vp;
    HDC dc;
    uint32_t mask;
    ~Restore() {
      vp->dc = dc;
      vp->mask = mask;
    }
  } restore{vp, vp->dc, vp->mask};
  if ((m_uDrawFlags & kDrawTextBox) || (m_iTextDrawLimit > 0 && pixels(h) <= m_iTextDrawLimit))
    vp->mask |= VF_LAYOUTONLY;
  if (m_uDrawFlags & kDrawYUp) vp->mask |= VF_MIRRORANGLE;
  vp->dc = GetDC();
  if (!m_pVFont->MakeData(vp, m_dFactor, 0)) return 0;
  m_pGdi->SetModal(colour, -1, -1);
  int current = 0, style = 0, width = 0;
  m_pGdi->GetModal(&current, &style, &width);
  DWORD rgb = m_pGdi->GetColor(current & 0xFF) & 0xFFFFFF;
  if (current & 0x4000) rgb ^= 0xFFFFFF;
  auto outline = [&](const DPoint c[4], int st) { DrawPoly(c, 4, 1, -1, st, 1); };
  if (vp->mask & VF_LAYOUTONLY) {
    const int lines = m_pVFont->GetLineCount();
    for (int i = 0; i < lines; ++i) {
      DPoint c[4];
      if (m_pVFont->GetLineArea(i, &c[0], &c[1], &c[2], &c[3], 1)) DrawPoly(c, 4, 1, -1, 0, 1);
    }
    return 1;
  }
  const double oldFactor = m_dFactor;
  (void)oldFactor;
  const int runs = m_pVFont->GetVlCount();
  const VlData* vl = m_pVFont->RefVlData();
  StrokeLabel label(*this, vp->codePage);
  // Draws one run; true when its text joined the label of its line.
  auto drawRun = [&](const VlData& r) {
    if (!r.text || r.bytes < 1) return false;
    if (!allInside) {
      unsigned int m = 0;
      for (const auto& p : r.cell) m |= 1u << PointMap(&clip, p.x, p.y);
      if (BeyondOneSide(m)) return false;
    }
    const double hr = (vp->mask & VF_VERTICAL) ? r.charWidth : r.charHeight;
    if (r.flags & VL_NOFONT) {
      outline(r.cell, 0x8000);
      return false;
    }
    if (m_iTextDrawLimit >= 1 && pixels(hr) <= m_iTextDrawLimit && !(r.flags & VL_FRAME)) {
      outline(r.cell, 0x8000);
      return false;
    }
    if ((r.flags & VL_SYMBOL) && (r.flags & VL_FRAME) == VL_FRAME) {
      outline(r.box, 0x8000);
      return false;
    }
    if ((r.flags & VL_FRAME) && !(r.flags & VL_SYMBOL) && m_bSpaceDrawRect) {
      outline(r.box, 0x8006);
      return false;
    }
    if (!r.font) {
      if (r.elems && r.elemCount > 0) Draw(r.elems, r.elemCount, -1, 0x8000, -1);
      if ((vp->mask & VF_VERTICAL) || (r.flags & VL_SYMBOL)) return false;
      label.Add(r);
      return true;
    }
    DrawTextRun(r, current, rgb);
    return false;
  };
  for (int i = 0; i < runs; ++i)
    if (!drawRun(vl[i])) label.Flush();
  return 1;
}


int CRoView::DrawTextRun(const VlData& r, int current, DWORD rgb) {
  HDC dc = GetDC();
  m_pGdi->Flush();
  DPoint origin = r.refPoint;
  const uint32_t lead = VL_UTF16 | VL_SYMBOL | VL_LINEEND;
  if ((r.flags & lead) == lead) {
    const double dx = r.cell[1].x - r.cell[0].x, dy = r.cell[1].y - r.cell[0].y, len = std::hypot(dx, dy);
    if (len > 1e-6) origin = DPoint{origin.x + dx / len * r.space / 2, origin.y + dy / len * r.space / 2};
  }
  POINT at;
  Translate(&origin, &at);
  const UINT oldAlign = SetTextAlign(dc, UINT(r.textAlign));
  const int oldExtra = SetTextCharacterExtra(dc, int(std::trunc(r.drawSpace * m_dFactor + 0.5)));
  const bool xorPath = (current & 0x8000) != 0;
  if (xorPath) ::BeginPath(dc);
  HGDIOBJ oldFont = SelectObject(dc, r.font);
  const COLORREF oldColour = SetTextColor(dc, rgb);
  const int oldBk = SetBkMode(dc, TRANSPARENT);
  const int oldRop = xorPath ? GetROP2(dc) : SetROP2(dc, R2_COPYPEN);
  if (r.flags & VL_UTF16) {
    std::u16string w(size_t(std::max(r.chars, 0)), u'\0');
    std::memcpy(w.data(), r.text, w.size() * 2);
    if (r.flags & VL_SYMBOL) {
      for (auto& c : w) {
        if (c >= 0xE041 && c <= 0xE0FE) c = char16_t(c - 0xE000);
        else if (c == 0xE0FF) c = u'o';
      }
      TextOutW(dc, at.x, at.y, w.data(), int(w.size()));
    } else {
      ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, nullptr, w.data(), UINT(w.size()), nullptr);
    }
  } else if (r.text[0] == 0x1B) {
    // The escape names one sign; any other second byte draws the byte itself.
    const char16_t c = r.text[1] == '@' ? u'\u03C6' : r.text[1] == '^' ? u'\u00B1' : char16_t(BYTE(r.text[1]));
    ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, nullptr, &c, 1, nullptr);
  } else {
    TextOutA(dc, at.x, at.y, r.text, r.bytes);
  }
  SetBkMode(dc, oldBk);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  if (xorPath) {
    ::EndPath(dc);
    HBRUSH brush = m_pGdi->CreateStockBrush(rgb, -1);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int prev = SetROP2(dc, R2_XORPEN);
    ::StrokeAndFillPath(dc);
    SetROP2(dc, prev);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  } else {
    SetROP2(dc, oldRop);
  }
  SetTextCharacterExtra(dc, oldExtra);
  SetTextAlign(dc, oldAlign);
  return 1;
}

int CRoView::Draw(const DtElement* list, int n, int colour, int style, int width) {
  using namespace roViewSlot;
  if (!list || n < 0) return 0;
  m_pGdi->SetModal(colour, style, width);
  for (int i = 0; i < n; ++i) {
    const DtElement& e = list[i];
    const int32_t kind = e.kind;
    const unsigned char* body = e.body.bytes;
    switch (kind) {
      case 0: {
        const DPoint p = ReadSlot<DPoint>(body);
        Draw(&p, 8, -1, -1);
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
        const DtEllipse el = ReadSlot<DtEllipse>(body);
        Draw(&el, -1, -1, -1);
        break;
      }
      case 5: {
        const DtPolyLine pl = ReadSlot<DtPolyLine>(body);
        Draw(&pl, -1, -1, -1);
        break;
      }
      case 6: {
        const int32_t count = ReadSlot<int32_t>(body);
        const uint16_t flags = ReadSlot<uint16_t>(body + 8);
        // The points may not run past the end of the list.
        const int avail = 3 + 4 * (n - 1 - i);
        const int cnt = std::clamp<int32_t>(count, 0, avail);
        std::vector<DPoint> pts;
        RoViewDraw_detail::GatherInline(reinterpret_cast<const unsigned char*>(&list[i]) + 4, sizeof(DtElement),
                                        cnt, &pts);
        const DtPolyLine pl{cnt, pts.data(), flags};
        Draw(&pl, -1, -1, -1);
        break;
      }
      default: break;
    }
  }
  return 1;
}

int CRoView::Draw(const DtEllipse* ellipse, int colour, int style, int width) {
  if (!ellipse) return 0;
  const DtEllipse e = *ellipse;
  const int ccw = (e.flags & DTARC_CW) ? 0 : 1;
  const bool full = (e.flags & DTARC_FULL) != 0;
  return DrawEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, full ? 0.0 : e.start,
                     full ? 360.0 : e.end, ccw, colour, style, width);
}

int CRoView::Draw(const DtArc* arc, int colour, int style, int width) {
  if (!arc) return 0;
  const DtArc a = *arc;
  const int ccw = (a.flags & DTARC_CW) ? 0 : 1;
  const bool full = (a.flags & DTARC_FULL) != 0;
  return DrawArc(a.center.x, a.center.y, a.radius, full ? 0.0 : a.start, full ? 360.0 : a.end, ccw, colour, style,
                 width);
}

int CRoView::Draw(const DRect* rect, int colour, int style, int width) {
  if (!rect) return 0;
  return DrawRect(rect->minX, rect->minY, rect->maxX, rect->maxY, colour, style, width);
}

int CRoView::Draw(const DtPolyLine* poly, int colour, int style, int width) {
  if (!poly) return 0;
  const DtPolyLine p = *poly;
  return DrawPoly(p.points, p.count, p.flags & DTPOLY_CLOSED, colour, style, width);
}

int CRoView::Draw(const DtLine* line, int colour, int style, int width) {
  if (!line) return 0;
  return DrawLine(line->start.x, line->start.y, line->end.x, line->end.y, colour, style, width);
}

int CRoView::Draw(const DPoint* point, int size, int colour, int kind) {
  if (!point) return 0;
  return DrawPoint(point->x, point->y, size, colour, kind);
}

template <typename F>
void CRoView::FillOutline(F draw) {
  m_pGdi->Flush();
  m_pGdi->BeginPath(1);
  draw();
  m_pGdi->EndPath(1);
  if (m_pGdi->IsValidPath(1)) {
    m_pGdi->SetModal(-1, -1, -1);
    int colour = 0;
    m_pGdi->GetModal(&colour, nullptr, nullptr);
    DWORD rgb = m_pGdi->GetColor(-1);
    if (colour & 0x4000) rgb = CRoGdi::ReverseColor(rgb);
    m_pGdi->StrokeAndFillPath(-1, -1, m_pGdi->CreateStockBrush(rgb, -1), -1);
  }
  m_pGdi->GetPathPolygon()->Remove();
}

int CRoView::DrawFunc(int, int kind, DtElem* body, long context) {
  using namespace roViewSlot;
  auto* ctx = reinterpret_cast<DrawFuncContext*>(context);
  if (!ctx || !ctx->view || !body) return 0;
  CRoView* v = ctx->view;
  const unsigned char* b = body->bytes;
  switch (kind) {
    case 0: {
      const DPoint p = ReadSlot<DPoint>(b);
      v->Draw(&p, ctx->size, ctx->colour, 0);
      break;
    }
    case 1: {
      const DtLine l = ReadSlot<DtLine>(b);
      v->Draw(&l, ctx->colour, ctx->style, ctx->width);
      break;
    }
    case 3: {
      const DRect r = ReadSlot<DRect>(b);
      v->Draw(&r, ctx->colour, ctx->style, ctx->width);
      break;
    }
    case 2: {
      const DtArc a = ReadSlot<DtArc>(b);
      if (a.flags & DTARC_AREA)
        v->FillOutline([&] { v->Draw(&a, ctx->colour, ctx->style, ctx->width); });
      else
        v->Draw(&a, ctx->colour, ctx->style, ctx->width);
      break;
    }
    case 4: {
      const DtEllipse e = ReadSlot<DtEllipse>(b);
      if (e.flags & DTARC_AREA)
        v->FillOutline([&] { v->Draw(&e, ctx->colour, ctx->style, ctx->width); });
      else
        v->Draw(&e, ctx->colour, ctx->style, ctx->width);
      break;
    }
    case 5:
    case 6: {
      DtPolyLine pl;
      std::vector<DPoint> pts;
      if (kind == 5) {
        pl = ReadSlot<DtPolyLine>(b);
      } else {
        const int32_t count = std::max<int32_t>(ReadSlot<int32_t>(b), 0);
        RoViewDraw_detail::GatherInline(b, sizeof(DtElem), count, &pts);
        pl = DtPolyLine{count, pts.data(), ReadSlot<uint16_t>(b + 8)};
      }
      const uint16_t flags = pl.flags;
      if (flags & DTPOLY_AREA)
        v->FillOutline([&] { v->Draw(&pl, ctx->colour, ctx->style, ctx->width); });
      else
        v->Draw(&pl, ctx->colour, ctx->style, ctx->width);
      break;
    }
    default: break;
  }
  return 0;
}
