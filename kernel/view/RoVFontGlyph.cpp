// Glyph elements of laid-out runs: strokes of the stroke font, TrueType text
// paths and glyph outlines, frame boxes, and the element list of a text.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/KernelInit.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "geometry/DtPolyLine.h"
#include "gdi/winfont.h"
#include "view/RoVFont.h"
#include "win/codepage.h"
#include "win/winmodule.h"

const roVfd::Sections* roVfdShared();

namespace {

constexpr double kGlyphPi = 3.14159265358979323846;

DPoint GlyphRotate(DPoint p, DPoint about, double s, double c) {
  const double dx = p.x - about.x, dy = p.y - about.y;
  return DPoint{about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}

}  // namespace

// ---- element storage ----

void CRoVFont::AddVfData(const DtElement& e) { m_vf.push_back(e); }

void CRoVFont::AddVfDataPolyLine(const std::vector<DPoint>& pts, int closedKind, uint16_t flags) {
  const size_t n = pts.size();
  if (n == 0) return;
  const size_t nexts = n > 3 ? (n - 3 + 3) / 4 : 0;
  DtElement head{};
  head.kind = closedKind ? 8 : ROELEM_POLYLINE_HEAD;
  DtPolyLine_First first{};
  first.count = uint32_t(n);
  first.slotCount = uint32_t(1 + nexts);
  first.flags = flags;
  for (size_t i = 0; i < std::min<size_t>(n, 3); ++i) first.points[i] = pts[i];
  std::memcpy(&head.body, &first, sizeof first);
  AddVfData(head);
  for (size_t k = 0; k < nexts; ++k) {
    DtElement next{};
    next.kind = ROELEM_POLYLINE_NEXT;
    DtPolyLine_Next body{};
    for (size_t i = 0; i < 4 && 3 + 4 * k + i < n; ++i) body.points[i] = pts[3 + 4 * k + i];
    std::memcpy(&next.body, &body, sizeof body);
    AddVfData(next);
  }
}

int CRoVFont::GetVfDataPolyLine(const DtElement* list, int count, int* index, CDtPolyLine* out) {
  if (!list || !index || !out || *index < 0 || *index >= count) return 0;
  const DtElement& h = list[*index];
  if (h.kind != ROELEM_POLYLINE_HEAD && h.kind != 8) return 0;
  DtPolyLine_First first;
  std::memcpy(&first, &h.body, sizeof first);
  std::vector<DPoint> pts;
  const uint32_t n = first.count;
  for (uint32_t i = 0; i < std::min<uint32_t>(n, 3); ++i) pts.push_back(first.points[i]);
  int at = *index;
  while (pts.size() < n && at + 1 < count && list[at + 1].kind == ROELEM_POLYLINE_NEXT) {
    ++at;
    DtPolyLine_Next next;
    std::memcpy(&next, &list[at].body, sizeof next);
    for (int i = 0; i < 4 && pts.size() < n; ++i) pts.push_back(next.points[i]);
  }
  out->SetDt(pts.data(), int(pts.size()), first.flags & DTPOLY_CLOSED);
  out->SetCondition(first.flags);
  *index = at;
  return 1;
}

// ---- stroke-font glyphs ----

DPoint CRoVFont::Translate(double x, double y, int steps) const {
  const VfParam& vp = *m_pParam;
  if ((steps & 1) && vp.slant != 0 && m_dRunX != 0) x += (y + roVfd::kGrid) / m_dSlant * (m_dRunY / m_dRunX);
  if (steps & 2) {
    x *= m_dRunX * m_dGlyphX;
    y *= m_dRunY * m_dGlyphY;
  }
  if (steps & 4) {
    x += m_base.x;
    y += m_base.y;
  }
  DPoint p{x, y};
  if ((steps & 8) && vp.slope != 0) p = GlyphRotate(p, vp.pt, m_dSin, m_dCos);
  return p;
}

int CRoVFont::CharToVfData(unsigned int code) {
  const roVfd::Sections* s = roVfdShared();
  roVfd::GlyphRef g;
  std::vector<roVfd::Stroke> strokes;
  if (!s || !roVfd::FindGlyph(*s, code, &g) || !roVfd::Decode(g, &strokes)) return 0;
  const double w10 = 10.0 * g.width;
  const double c = w10 < roVfd::kGrid ? (roVfd::kGrid - w10) / 2 : 0;
  auto tp = [&](DPoint p) { return Translate(p.x + c, p.y - roVfd::kGrid, 15); };
  const size_t before = m_vf.size();
  const double kDeg = kGlyphPi / 180;
  for (const auto& st : strokes) {
    if (st.kind == 0) {
      DPoint prev = tp(st.points[0]);
      for (size_t i = 1; i < st.points.size(); ++i) {
        const DPoint q = tp(st.points[i]);
        DtElement e{};
        e.kind = ROELEM_LINE;
        e.body.line = DtLine{prev, q};
        AddVfData(e);
        prev = q;
      }
    } else if (st.kind == 4 || st.kind == 5) {
      const DPoint centre{st.from.x - st.radius * std::cos(st.start * kDeg), st.from.y - st.radius * std::sin(st.start * kDeg)};
      DtElement e{};
      e.kind = ROELEM_ARC;
      e.body.arc.center = tp(centre);
      e.body.arc.radius = st.radius * m_dGlyphX * m_dRunX;
      e.body.arc.start = e.body.arc.end = st.start;
      e.body.arc.flags = st.kind == 4 ? 3 : 2;
      AddVfData(e);
    } else if (st.kind == 2 || st.kind == 3) {
      const DPoint centre{st.from.x - st.radius * std::cos(st.start * kDeg), st.from.y - st.radius * std::sin(st.start * kDeg)};
      double a1 = st.start, a2 = st.end;
      DPoint p0 = st.from, p4 = st.points[0];
      if (st.kind == 2) {
        std::swap(a1, a2);
        std::swap(p0, p4);
      }
      a1 = std::fmod(a1, 360.0);
      if (a1 < 0) a1 += 360;
      a2 = std::fmod(a2, 360.0);
      if (a2 < 0) a2 += 360;
      if (a2 <= a1) a2 += 360;
      DPoint q[5];
      q[0] = tp(p0);
      q[4] = tp(p4);
      for (int k = 1; k <= 3; ++k) {
        const double a = (a1 + k * (a2 - a1) / 4) * kDeg;
        q[k] = tp(DPoint{centre.x + st.radius * std::cos(a), centre.y + st.radius * std::sin(a)});
      }
      for (int half = 0; half < 2; ++half) {
        const DPoint &u = q[2 * half], &v = q[2 * half + 1], &w = q[2 * half + 2];
        DtElement e{};
        DtArc arc{};
        if (roCalArc3p(&u, &v, &w, &arc)) {
          e.kind = ROELEM_ARC;
          e.body.arc = arc;
        } else {
          e.kind = ROELEM_LINE;
          e.body.line = DtLine{u, w};
        }
        AddVfData(e);
      }
    }
  }
  return m_vf.size() > before ? 1 : 0;
}

int CRoVFont::MakeVectorRun(VlData* run) {
  const VfParam& vp = *m_pParam;
  const uint32_t kind = run->flags & VL_KINDMASK;
  if ((kind != VL_SINGLE && kind != VL_DOUBLE) || !run->text) return 0;
  const size_t before = m_vf.size();
  m_base = run->pos;
  m_dRunX = vp.width != 0 ? run->charWidth / vp.width : 1;
  m_dRunY = vp.height != 0 ? run->charHeight / vp.height : 1;
  auto draw = [&](unsigned code) {
    if (code) CharToVfData(code);
    m_base.x += run->charWidth + run->space;
  };
  if (run->flags & VL_UTF16) {
    for (int i = 0; i < run->chars; ++i) {
      char16_t u;
      std::memcpy(&u, run->text + 2 * i, 2);
      const std::string mb = brask::Utf16ToMultiByte(932, std::u16string_view(&u, 1));
      unsigned code = mb.empty() ? 0 : BYTE(mb[0]);
      if (mb.size() > 1) code |= unsigned(BYTE(mb[1])) << 8;
      draw(code);
    }
  } else if (kind == VL_SINGLE) {
    for (int i = 0; i < run->bytes; ++i) draw(BYTE(run->text[i]));
  } else {
    for (int i = 0; i + 1 < run->bytes; i += 2) draw(BYTE(run->text[i]) | unsigned(BYTE(run->text[i + 1])) << 8);
  }
  auto bar = [&](double y) {
    DtElement e{};
    e.kind = ROELEM_LINE;
    DPoint a{run->pos.x, y}, b{run->pos.x + run->width, y};
    if (vp.slope != 0) {
      a = GlyphRotate(a, vp.pt, m_dSin, m_dCos);
      b = GlyphRotate(b, vp.pt, m_dSin, m_dCos);
    }
    e.body.line = DtLine{a, b};
    AddVfData(e);
  };
  if (vp.style & VFS_UNDERLINE) bar(run->pos.y - run->charHeight);
  if (vp.style & VFS_STRIKEOUT) bar(run->pos.y - run->charHeight / 2);
  run->elemCount = int(m_vf.size() - before);
  return run->elemCount;
}

// ---- TrueType glyphs ----

double CRoVFont::TTGetValueFromFixed(FIXED f) { return double(f.value) + double(f.fract) / 65536.0; }

FIXED CRoVFont::TTSetFixedFromDouble(double v) {
  const int32_t raw = int32_t(std::lround(v * 65536.0));
  FIXED f;
  f.value = SHORT(raw >> 16);
  f.fract = WORD(raw & 0xFFFF);
  return f;
}

FIXED CRoVFont::TTfxDiv2(FIXED a, FIXED b) {
  const int32_t ra = int32_t(uint32_t(uint16_t(a.value)) << 16 | a.fract);
  const int32_t rb = int32_t(uint32_t(uint16_t(b.value)) << 16 | b.fract);
  const int32_t m = int32_t((uint32_t(ra) + uint32_t(rb))) / 2;
  FIXED f;
  f.value = SHORT(m >> 16);
  f.fract = WORD(m & 0xFFFF);
  return f;
}

void CRoVFont::TTMakeBezierFromLine(const DPoint& p0, const DPoint& p1, DPoint out[4]) {
  out[0] = p0;
  out[1] = p0;
  out[2] = p1;
  out[3] = p1;
}

void CRoVFont::TTMakeBezierFromQBSpline(const DPoint& p0, const DPoint& b, const DPoint& p2, DPoint out[4]) {
  out[0] = p0;
  out[1] = DPoint{p0.x + 2.0 / 3 * (b.x - p0.x), p0.y + 2.0 / 3 * (b.y - p0.y)};
  out[2] = DPoint{p2.x + 2.0 / 3 * (b.x - p2.x), p2.y + 2.0 / 3 * (b.y - p2.y)};
  out[3] = p2;
}

int CRoVFont::TTCloseContour(std::vector<DPoint>* pts) {
  if (!pts || pts->empty()) return 0;
  const DPoint first = pts->front(), last = pts->back();
  pts->push_back(last);
  pts->push_back(first);
  pts->push_back(first);
  return 3;
}

int CRoVFont::TTAnalizeTTPolygon(double penX, double penY, const uint8_t* buf, DWORD size) {
  int added = 0;
  bool marked = false;
  DWORD at = 0;
  auto fx = [&](const uint8_t* p) {
    FIXED f;
    std::memcpy(&f, p, sizeof f);
    return TTGetValueFromFixed(f);
  };
  while (at + sizeof(TTPOLYGONHEADER) <= size) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buf + at, sizeof h);
    if (h.dwType != TT_POLYGON_TYPE || h.cb < sizeof h || at + h.cb > size) break;
    std::vector<DPoint> pts;
    DPoint p0{fx(buf + at + 8), fx(buf + at + 12)};
    pts.push_back(p0);
    DWORD c = at + sizeof h;
    const DWORD end = at + h.cb;
    while (c + 4 <= end) {
      WORD type, n;
      std::memcpy(&type, buf + c, 2);
      std::memcpy(&n, buf + c + 2, 2);
      if (c + 4 + DWORD(n) * 8 > end) break;
      std::vector<DPoint> q;
      for (WORD i = 0; i < n; ++i) q.push_back(DPoint{fx(buf + c + 4 + 8 * i), fx(buf + c + 8 + 8 * i)});
      if (type == TT_PRIM_LINE) {
        for (const auto& p : q) {
          pts.push_back(pts.back());
          pts.push_back(p);
          pts.push_back(p);
        }
      } else if (type == TT_PRIM_QSPLINE) {
        for (size_t i = 0; i + 1 < q.size(); ++i) {
          const DPoint b = q[i];
          const DPoint e = i + 2 == q.size() ? q[i + 1] : DPoint{(q[i].x + q[i + 1].x) / 2, (q[i].y + q[i + 1].y) / 2};
          DPoint cub[4];
          TTMakeBezierFromQBSpline(pts.back(), b, e, cub);
          pts.push_back(cub[1]);
          pts.push_back(cub[2]);
          pts.push_back(cub[3]);
        }
      } else {
        pts.insert(pts.end(), q.begin(), q.end());
      }
      c += 4 + DWORD(n) * 8;
    }
    if (pts.back().x != pts.front().x || pts.back().y != pts.front().y) {
      TTCloseContour(&pts);
      marked = true;
    }
    if (pts.size() >= 4) {
      for (auto& p : pts) p = DPoint{p.x + penX, p.y - penY};
      const size_t before = m_vf.size();
      AddVfDataPolyLine(pts, 1, marked ? 1 : 0);
      added += int(m_vf.size() - before);
    }
    at += h.cb;
  }
  return added;
}

int CRoVFont::MakePolyLine(const POINT* pts, const BYTE* types, int n) {
  std::vector<DPoint> fig;
  const double tol = roCalErrDistGet();
  auto flush = [&] {
    if (fig.size() >= 2) {
      const DPoint a = fig.front(), b = fig.back();
      if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) fig.pop_back();
      CDtPolyLine pl;
      pl.SetDt(fig.data(), int(fig.size()), 1);
      pl.Normalize();
      std::vector<DPoint> kept(size_t(std::max(pl.GetCount(), 0)));
      for (int i = 0; i < int(kept.size()); ++i) pl.GetPoint(i, &kept[size_t(i)]);
      AddVfDataPolyLine(kept, 0, DTPOLY_CLOSED);
    }
    fig.clear();
  };
  for (int i = 0; i < n; ++i) {
    if ((types[i] & PT_MOVETO) == PT_MOVETO) flush();
    fig.push_back(DPoint{double(pts[i].x), -double(pts[i].y)});
  }
  flush();
  return 1;
}

int CRoVFont::MakeTrueTypeRun(VlData* run, HDC dc, int outlineMode) {
  const VfParam& vp = *m_pParam;
  const size_t before = m_vf.size();
  if ((run->flags & VL_FRAME) == VL_FRAME && (run->flags & VL_SYMBOL)) {
    std::vector<DPoint> box;
    for (const auto& p : run->box) box.push_back(DPoint{p.x * m_dScale, p.y * m_dScale});
    AddVfDataPolyLine(box, 0, DTPOLY_CLOSED);
    run->elemCount = int(m_vf.size() - before);
    return 1;
  }
  if (!run->font || (run->flags & VL_NOFONT) || !run->text || run->bytes <= 0) return 1;
  DPoint start = run->cell[0];
  const uint32_t lead = VL_UTF16 | VL_SYMBOL | VL_LINEEND;
  if ((run->flags & lead) == lead) {
    const double dx = run->cell[1].x - run->cell[0].x, dy = run->cell[1].y - run->cell[0].y;
    const double len = std::hypot(dx, dy);
    if (len > 1e-6) start = DPoint{start.x + dx / len * run->space / 2, start.y + dy / len * run->space / 2};
  }
  HGDIOBJ oldFont = SelectObject(dc, run->font);
  const int oldExtra = SetTextCharacterExtra(dc, int(std::trunc(run->space * m_dScale)));
  const UINT oldAlign = SetTextAlign(dc, UINT(run->textAlign));
  // The characters one by one.
  std::vector<std::u16string> chars;
  if (run->flags & VL_UTF16) {
    for (int i = 0; i < run->chars; ++i) {
      char16_t u;
      std::memcpy(&u, run->text + 2 * i, 2);
      if ((run->flags & VL_SYMBOL) && u >= 0xE041 && u <= 0xE0FE) u = char16_t(u - 0xE000);
      chars.emplace_back(1, u);
    }
  } else {
    const UINT cp = vp.codePage ? vp.codePage : brask::GetThreadCodePage();
    for (int i = 0; i < run->bytes;) {
      const int len = (i + 1 < run->bytes && IsDBCSLeadByteEx(cp, BYTE(run->text[i]))) ? 2 : 1;
      chars.push_back(brask::MultiByteToUtf16(cp, std::string_view(run->text + i, size_t(len))));
      i += len;
    }
  }
  int ok = 1;
  if (!outlineMode) {
    int x = int(std::trunc(start.x * m_dScale)), y = int(std::trunc(-start.y * m_dScale));
    for (const auto& ch : chars) {
      BeginPath(dc);
      TextOutW(dc, x, y, ch.data(), int(ch.size()));
      EndPath(dc);
      FlattenPath(dc);
      const int n = GetPath(dc, nullptr, nullptr, 0);
      if (n > 0) {
        try {
          std::vector<POINT> pts(static_cast<size_t>(n));
          std::vector<BYTE> types(static_cast<size_t>(n));
          GetPath(dc, pts.data(), types.data(), n);
          MakePolyLine(pts.data(), types.data(), n);
        } catch (const std::bad_alloc&) {
          ok = 0;
        }
      }
      AbortPath(dc);
      if (!ok) break;
      SIZE sz{0, 0};
      GetTextExtentPoint32W(dc, ch.data(), int(ch.size()), &sz);
      x += int(std::trunc(sz.cx * m_dCos));
      y -= int(std::trunc(sz.cx * m_dSin));
    }
  } else {
    TEXTMETRICA tm{};
    double ratio = 0.859, h = vp.height;
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight >= 1) {
      ratio = double(tm.tmAscent) / tm.tmHeight;
      h = tm.tmHeight;
    }
    double x = std::trunc(start.x * m_dScale) + m_dSin * h * ratio;
    double y = std::trunc(-start.y * m_dScale) + m_dCos * h * ratio;
    MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    for (auto ch : chars) {
      if (ch[0] == u'\uFF08') ch[0] = u'(';
      if (ch[0] == u'\uFF09') ch[0] = u')';
      GLYPHMETRICS gm{};
      const UINT fmt = GGO_BEZIER | GGO_UNHINTED;
      const DWORD size = GetGlyphOutlineW(dc, ch[0], fmt, &gm, 0, nullptr, &identity);
      if (size != GDI_ERROR && size > 0) {
        // An outline that cannot get its memory is passed over whole.
        const size_t made = m_vf.size();
        try {
          std::vector<uint8_t> buf(size);
          if (GetGlyphOutlineW(dc, ch[0], fmt, &gm, size, buf.data(), &identity) != GDI_ERROR)
            TTAnalizeTTPolygon(x, y, buf.data(), size);
        } catch (const std::bad_alloc&) {
          m_vf.resize(made);
        }
      }
      SIZE sz{0, 0};
      GetTextExtentPoint32W(dc, ch.data(), int(ch.size()), &sz);
      x += sz.cx * m_dCos;
      y -= sz.cx * m_dSin;
    }
    auto bar = [&](double bottom) {
      const double t = run->charHeight * 0.05;
      std::vector<DPoint> r = {{run->pos.x, bottom}, {run->pos.x + run->width, bottom},
                               {run->pos.x + run->width, bottom + t}, {run->pos.x, bottom + t}};
      for (auto& p : r) p = GlyphRotate(p, vp.pt, m_dSin, m_dCos);
      AddVfDataPolyLine(r, 0, DTPOLY_CLOSED);
    };
    if (vp.style & VFS_UNDERLINE) bar(run->pos.y - h);
    if (vp.style & VFS_STRIKEOUT) bar(run->pos.y - h / 2 - run->charHeight * 0.025);
  }
  SetTextAlign(dc, oldAlign);
  SetTextCharacterExtra(dc, oldExtra);
  SelectObject(dc, oldFont);
  run->elemCount = int(m_vf.size() - before);
  return ok;
}

int CRoVFont::MakeGlyphs(int outline) {
  VfParam& vp = *m_pParam;
  const bool lone = m_vl.size() == 1 && m_vl[0].font;
  int ok = 1;
  if (GetFaceName() || lone) {
    if (outline) {
      HDC own = nullptr;
      HDC dc = vp.dc;
      if (!dc) dc = own = CreateCompatibleDC(nullptr);
      if (dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int oldBk = SetBkMode(dc, TRANSPARENT);
        for (auto& r : m_vl)
          if (!MakeTrueTypeRun(&r, dc, (vp.mask & VF_OUTLINE) ? 1 : 0)) {
            ok = 0;
            break;
          }
        SetBkMode(dc, oldBk);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        if (own) DeleteDC(own);
      }
    }
  } else {
    for (auto& r : m_vl) MakeVectorRun(&r);
  }
  int at = 0;
  for (auto& r : m_vl) {
    r.elems = r.elemCount > 0 && at < int(m_vf.size()) ? &m_vf[size_t(at)] : nullptr;
    at += std::max(0, r.elemCount);
  }
  return ok;
}

// ---- the symbol font ----

namespace {
int g_symbolFontState = -1;  // -1 not asked yet, else the answer
}  // namespace

void CRoVFont::SetSymbolFontReady(int state) { g_symbolFontState = state < 0 ? -1 : state ? 1 : 0; }

int CRoVFont::SymbolFontReady() {
  int& state = g_symbolFontState;
  if (state >= 0) return state;
  state = brask::FindFontFace("doRizeviZED", SYMBOL_CHARSET, nullptr) ? 1 : 0;
  if (!state) {
    char module[1024] = {};
    const DWORD n = GetModuleFileNameA(_roKernel_GetModuleHandle(), module, sizeof module);
    if (n > 0 && n < sizeof module) {
      std::string path(module, n);
      const size_t slash = path.find_last_of("/\\");
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "doRizeviZED.ttf";
      if (AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr) > 0)
        state = brask::FindFontFace("doRizeviZED", SYMBOL_CHARSET, nullptr) ? 1 : 0;
    }
  }
  return state;
}
