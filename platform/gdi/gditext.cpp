// Fonts and text: logical fonts resolved to outline font files through the
// font lookup, metrics, extents and glyph outlines read with FreeType, and text
// output as filled glyph outlines (or into an open path) on every kind of DC.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <unordered_map>

#include "gdi/gdiinternal.h"
#include "gdi/winfont.h"
#include "gdi/winownerdraw.h"
#include "win/codepage.h"

namespace brask::gdi {

// Opening and closing a face change the library's list of faces: a face that
// closes on one thread (with the last font of its file, wherever that is
// deleted) must not interleave with one opening on another.
static std::mutex& FaceListMutex() {
  static std::mutex* m = new std::mutex;  // faces may close during static destruction
  return *m;
}

// One opened font file, shared by every logical font that resolves to it.
struct FontFaceData {
  FT_Face face = nullptr;
  std::string file;
  double unitsPerEm = 1000;
  double ascent = 800, descent = 200;  // font units
  double maxAdvance = 1000;
  ~FontFaceData() {
    if (!face) return;
    std::lock_guard<std::mutex> lock(FaceListMutex());
    FT_Done_Face(face);
  }
};

}  // namespace brask::gdi

namespace gditext_detail {

using brask::gdi::DCObject;
using brask::gdi::FontFaceData;
using brask::gdi::FontObject;

constexpr double kPi = 3.14159265358979323846;

// A measure in whole logical units; beyond the type's range it stops at the
// range's end, one that is no number gives 0.
LONG Units(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return LONG(v);
}

struct Engine {
  std::mutex mutex;  // FreeType objects are not thread-safe
  FT_Library lib = nullptr;
  std::map<std::string, std::weak_ptr<FontFaceData>> faces;
};
Engine& Get() {
  static Engine* e = [] {
    auto* en = new Engine;
    if (FT_Init_FreeType(&en->lib) != 0) en->lib = nullptr;
    return en;
  }();
  return *e;
}

std::shared_ptr<FontFaceData> OpenFace(const std::string& file) {
  Engine& e = Get();
  if (!e.lib || file.empty()) return nullptr;
  auto it = e.faces.find(file);
  if (it != e.faces.end())
    if (auto f = it->second.lock()) return f;
  auto d = std::make_shared<FontFaceData>();
  FT_Error opened;
  {
    std::lock_guard<std::mutex> lock(brask::gdi::FaceListMutex());
    opened = FT_New_Face(e.lib, file.c_str(), 0, &d->face);
  }
  if (opened != 0) {
    d->face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(d->face, FT_ENCODING_UNICODE);
  d->file = file;
  d->unitsPerEm = d->face->units_per_EM > 0 ? d->face->units_per_EM : 1000;
  d->ascent = d->face->ascender;
  d->descent = -d->face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(d->face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      d->ascent = os2->usWinAscent;
      d->descent = os2->usWinDescent;
    }
  }
  if (d->ascent + d->descent <= 0) {
    d->ascent = d->unitsPerEm * 0.88;
    d->descent = d->unitsPerEm * 0.12;
  }
  d->maxAdvance = d->face->max_advance_width > 0 ? d->face->max_advance_width : d->unitsPerEm;
  e.faces[file] = d;
  return d;
}

// The scales and metrics of a logical font on its face.
struct Metrics {
  double sx = 1, sy = 1;  // logical units per font unit
  double ascent = 0, descent = 0, height = 0, avg = 0;
  double shear = 0;  // italic: x grows by shear * (height above the baseline)
  double angle = 0;  // escapement in radians
  bool ok = false;
};

Metrics MetricsOf(const FontObject& f) {
  Metrics m;
  if (!f.face) return m;
  const FontFaceData& d = *f.face;
  const double cell = d.ascent + d.descent;
  if (f.lf.lfHeight < 0)
    m.sy = -double(f.lf.lfHeight) / d.unitsPerEm;
  else if (f.lf.lfHeight > 0)
    m.sy = double(f.lf.lfHeight) / cell;
  else
    m.sy = 16.0 / d.unitsPerEm;
  const double avgUnits = d.unitsPerEm / 2;
  m.sx = f.lf.lfWidth != 0 ? std::abs(double(f.lf.lfWidth)) / avgUnits : m.sy;
  m.ascent = std::round(d.ascent * m.sy);
  m.height = std::round(cell * m.sy);
  m.descent = m.height - m.ascent;
  m.avg = std::round(avgUnits * m.sx);
  m.shear = f.lf.lfItalic ? 0.21 : 0;
  m.angle = double(f.lf.lfEscapement) / 10.0 * kPi / 180.0;
  m.ok = true;
  return m;
}

// Called before taking the FreeType lock: the default font is made under it.
std::shared_ptr<FontObject> FontOf(const DCObject& dc) {
  if (dc.st.font) return dc.st.font;
  auto o = brask::gdi::LookupObject(brask::gdi::DefaultFont());
  return std::static_pointer_cast<FontObject>(o);
}

// A glyph's outline in font units: contours of on-curve and control points.
struct Seg {
  int kind;  // 0 move, 1 line, 2 conic, 3 cubic
  double p[6];
};
struct Glyph {
  std::vector<Seg> segs;
  double advance = 0;
  bool found = false;
};

struct Collect {
  std::vector<Seg>* out;
};
int MoveTo(const FT_Vector* to, void* u) {
  static_cast<Collect*>(u)->out->push_back(Seg{0, {double(to->x), double(to->y)}});
  return 0;
}
int LineTo(const FT_Vector* to, void* u) {
  static_cast<Collect*>(u)->out->push_back(Seg{1, {double(to->x), double(to->y)}});
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* u) {
  static_cast<Collect*>(u)->out->push_back(Seg{2, {double(c->x), double(c->y), double(to->x), double(to->y)}});
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
  static_cast<Collect*>(u)->out->push_back(
      Seg{3, {double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(to->x), double(to->y)}});
  return 0;
}

Glyph LoadGlyph(FontFaceData& d, char32_t c) {
  Glyph g;
  FT_UInt gi = FT_Get_Char_Index(d.face, c);
  if (gi == 0 && c < 0x100) {
    // Symbol fonts keep their characters at U+F000 and above.
    if (FT_Select_Charmap(d.face, FT_ENCODING_MS_SYMBOL) == 0) {
      gi = FT_Get_Char_Index(d.face, 0xF000 + c);
      FT_Select_Charmap(d.face, FT_ENCODING_UNICODE);
    }
  }
  if (FT_Load_Glyph(d.face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return g;
  g.found = gi != 0;
  g.advance = double(d.face->glyph->advance.x);
  if (d.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Funcs f{};
    f.move_to = MoveTo;
    f.line_to = LineTo;
    f.conic_to = ConicTo;
    f.cubic_to = CubicTo;
    Collect col{&g.segs};
    FT_Outline_Decompose(&d.face->glyph->outline, &f, &col);
  }
  return g;
}

// Characters of a text as code points.
std::u32string Chars(const char16_t* s, size_t n) {
  std::u32string out;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}
std::u32string CharsA(const char* s, int n) {
  if (!s || n <= 0) return {};
  std::u16string w = brask::MultiByteToUtf16(brask::GetThreadCodePage(), std::string_view(s, size_t(n)));
  return Chars(w.data(), w.size());
}
std::u32string CharsW(const WCHAR* s, int n) {
  if (!s || n <= 0) return {};
  return Chars(s, size_t(n));
}

// Advances of the characters in logical units (character extra included).
std::vector<double> Advances(const FontObject& f, const Metrics& m, const std::u32string& text, int extra) {
  std::vector<double> adv;
  for (char32_t c : text) {
    Glyph g = LoadGlyph(*f.face, c);
    double a = g.advance * m.sx;
    if (f.lf.lfWeight >= 600) a += 1;
    adv.push_back(std::round(a) + extra);
  }
  return adv;
}

void Flatten(const std::vector<Seg>& segs, const std::function<void(double, double, bool)>& put) {
  double cx = 0, cy = 0;
  for (const Seg& s : segs) {
    if (s.kind == 0 || s.kind == 1) {
      put(s.p[0], s.p[1], s.kind == 0);
      cx = s.p[0];
      cy = s.p[1];
    } else if (s.kind == 2) {
      for (int k = 1; k <= 8; ++k) {
        double t = k / 8.0, u = 1 - t;
        put(u * u * cx + 2 * u * t * s.p[0] + t * t * s.p[2], u * u * cy + 2 * u * t * s.p[1] + t * t * s.p[3], false);
      }
      cx = s.p[2];
      cy = s.p[3];
    } else {
      for (int k = 1; k <= 8; ++k) {
        double t = k / 8.0, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        put(a * cx + b * s.p[0] + c * s.p[2] + d * s.p[4], a * cy + b * s.p[1] + c * s.p[3] + d * s.p[5], false);
      }
      cx = s.p[4];
      cy = s.p[5];
    }
  }
}

BOOL Output(HDC hdc, int x, int y, const std::u32string& text, const INT* dx) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  if (text.empty()) return TRUE;
  auto font = FontOf(*dc);
  std::lock_guard<std::mutex> lock(Get().mutex);
  if (!font || !font->face) return FALSE;
  const Metrics m = MetricsOf(*font);
  std::vector<double> adv = Advances(*font, m, text, dc->st.charExtra);
  if (dx)
    for (size_t i = 0; i < adv.size(); ++i) adv[i] = dx[i];
  double total = 0;
  for (double a : adv) total += a;
  // Pen on the baseline, in the text's own frame (x along the baseline, y down).
  double px = 0, py = 0;
  const UINT align = dc->st.textAlign;
  if ((align & TA_BASELINE) == TA_BASELINE) py = 0;
  else if (align & TA_BOTTOM) py = -m.descent;
  else py = m.ascent;
  if ((align & TA_CENTER) == TA_CENTER) px = -total / 2;
  else if (align & TA_RIGHT) px = -total;
  const double ca = std::cos(m.angle), sa = std::sin(m.angle);
  auto place = [&](double lx, double ly, double* ox, double* oy) {
    // Rotated counter-clockwise as seen on a y-down device, then to device.
    double rx = lx * ca + ly * sa, ry = -lx * sa + ly * ca;
    dc->ToDevice(x + rx, y + ry, ox, oy);
  };
  std::vector<DCObject::PathFigure> figs;
  double pen = px;
  for (size_t i = 0; i < text.size(); ++i) {
    Glyph g = LoadGlyph(*font->face, text[i]);
    Flatten(g.segs, [&](double u, double v, bool move) {
      if (move || figs.empty()) figs.push_back({});
      double lx = pen + u * m.sx + m.shear * v * m.sy, ly = py - v * m.sy;
      double ox, oy;
      place(lx, ly, &ox, &oy);
      figs.back().xy.push_back(ox);
      figs.back().xy.push_back(oy);
      figs.back().closed = true;
    });
    pen += adv[i];
  }
  auto bar = [&](double top, double thick) {
    DCObject::PathFigure f;
    const double xs[4] = {px, px + total, px + total, px};
    const double ys[4] = {top, top, top + thick, top + thick};
    for (int k = 0; k < 4; ++k) {
      double ox, oy;
      place(xs[k], ys[k], &ox, &oy);
      f.xy.push_back(ox);
      f.xy.push_back(oy);
    }
    f.closed = true;
    figs.push_back(f);
  };
  const double thick = std::max(1.0, std::round(m.height / 16));
  if (font->lf.lfUnderline) bar(py + std::max(1.0, m.descent / 2), thick);
  if (font->lf.lfStrikeOut) bar(py - std::round(m.ascent / 3), thick);
  bool asText = false;
  if (dc->vector && dc->pathState != 1) {
    // A recording DC may keep the run as text, in device units.
    double mx[6];
    dc->Matrix(mx);
    const double det = std::fabs(mx[0] * mx[3] - mx[1] * mx[2]);
    const double scale = std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
    brask::gdi::TextRun run;
    place(px, py, &run.x, &run.y);
    double ex, ey;
    place(px + 1, py, &ex, &ey);
    run.angle = std::atan2(-(ey - run.y), ex - run.x);
    run.emHeight = font->face->unitsPerEm * m.sy * scale;
    run.width = font->lf.lfWidth != 0 ? m.avg * scale : 0;
    run.text = text;
    for (double a : adv) run.advances.push_back(a * scale);
    const double xs[4] = {px, px + total, px + total, px};
    const double ys[4] = {py - m.ascent, py - m.ascent, py + m.descent, py + m.descent};
    for (int k = 0; k < 4; ++k) place(xs[k], ys[k], &run.box[2 * k], &run.box[2 * k + 1]);
    run.lf = font->lf;
    run.fontFile = font->face->file;
    if (font->face->face->family_name) run.family = font->face->face->family_name;
    asText = dc->vector->Text(*dc, run);
  }
  if (!asText) {
    brask::gdi::BeginDCAccess(*dc);
    brask::gdi::FillFigures(*dc, figs, dc->st.textColor);
    brask::gdi::EndDCAccess(*dc);
  }
  return TRUE;
}

BOOL Extent(HDC hdc, const std::u32string& text, LPSIZE psizl) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !psizl) return FALSE;
  auto font = FontOf(*dc);
  std::lock_guard<std::mutex> lock(Get().mutex);
  if (!font || !font->face) return FALSE;
  const Metrics m = MetricsOf(*font);
  double total = 0;
  for (double a : Advances(*font, m, text, dc->st.charExtra)) total += a;
  psizl->cx = Units(total);
  psizl->cy = Units(m.height);
  return TRUE;
}

std::shared_ptr<FontObject> MakeFont(const LOGFONTA& lf) {
  auto f = std::make_shared<FontObject>();
  f->lf = lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  brask::FontFace found;
  bool ok = brask::FindFontFace(f->lf.lfFaceName, lf.lfCharSet, &found) ||
            brask::FindFontFace(f->lf.lfFaceName, DEFAULT_CHARSET, &found);
  // An unknown face stands in with the Japanese fixed-pitch font, as the system's substitution does.
  if (!ok && lf.lfCharSet != SYMBOL_CHARSET) ok = brask::FindFontFace("ＭＳ ゴシック", DEFAULT_CHARSET, &found);
  if (ok) {
    std::lock_guard<std::mutex> lock(Get().mutex);
    f->face = OpenFace(found.filePath);
  }
  return f;
}

}  // namespace gditext_detail

HGDIOBJ brask::gdi::DefaultFont() {
  static HGDIOBJ h = [] {
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    auto f = gditext_detail::MakeFont(lf);
    f->stock = true;
    return RegisterObject(f);
  }();
  return h;
}

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) return nullptr;
  auto f = gditext_detail::MakeFont(*lplf);
  if (!f->face) return nullptr;
  return reinterpret_cast<HFONT>(brask::gdi::RegisterObject(f));
}

UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return GDI_ERROR;
  UINT old = dc->st.textAlign;
  dc->st.textAlign = align;
  return old;
}
UINT GetTextAlign(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  return dc ? dc->st.textAlign : GDI_ERROR;
}
int SetTextCharacterExtra(HDC hdc, int extra) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return int(0x80000000);
  int old = dc->st.charExtra;
  dc->st.charExtra = extra;
  return old;
}
int GetTextCharacterExtra(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  return dc ? dc->st.charExtra : int(0x80000000);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !tm) return FALSE;
  auto font = gditext_detail::FontOf(*dc);
  std::lock_guard<std::mutex> lock(gditext_detail::Get().mutex);
  if (!font || !font->face) return FALSE;
  auto m = gditext_detail::MetricsOf(*font);
  std::memset(tm, 0, sizeof *tm);
  using gditext_detail::Units;
  tm->tmHeight = Units(m.height);
  tm->tmAscent = Units(m.ascent);
  tm->tmDescent = Units(m.descent);
  tm->tmInternalLeading = Units(m.height - std::round(font->face->unitsPerEm * m.sy));
  tm->tmAveCharWidth = Units(m.avg);
  tm->tmMaxCharWidth = Units(std::round(font->face->maxAdvance * m.sx));
  tm->tmWeight = font->lf.lfWeight ? font->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font->lf.lfItalic;
  tm->tmUnderlined = font->lf.lfUnderline;
  tm->tmStruckOut = font->lf.lfStrikeOut;
  tm->tmPitchAndFamily = font->lf.lfPitchAndFamily;
  tm->tmCharSet = font->lf.lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR s, int c, LPSIZE psizl) {
  return gditext_detail::Extent(hdc, gditext_detail::CharsA(s, c), psizl);
}
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* s, int c, LPSIZE psizl) {
  return gditext_detail::Extent(hdc, gditext_detail::CharsW(s, c), psizl);
}
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR s, int c) {
  return gditext_detail::Output(hdc, x, y, gditext_detail::CharsA(s, c), nullptr);
}
BOOL GrayStringA(HDC hdc, HBRUSH, GRAYSTRINGPROC lpOutputFunc, LPARAM lpData, int nCount, int x, int y, int, int) {
  if (lpOutputFunc != nullptr) return lpOutputFunc(hdc, lpData, nCount);
  const auto* text = reinterpret_cast<LPCSTR>(lpData);
  if (text == nullptr) return FALSE;
  const int n = nCount > 0 ? nCount : int(std::strlen(text));
  const COLORREF before = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  const BOOL drawn = TextOutA(hdc, x, y, text, n);
  SetTextColor(hdc, before);
  return drawn;
}
BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* s, int c) {
  return gditext_detail::Output(hdc, x, y, gditext_detail::CharsW(s, c), nullptr);
}
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT, const RECT*, LPCSTR s, UINT c, const INT* dx) {
  auto text = gditext_detail::CharsA(s, int(c));
  return gditext_detail::Output(hdc, x, y, text, dx && text.size() == c ? dx : nullptr);
}
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT, const RECT*, const WCHAR* s, UINT c, const INT* dx) {
  auto text = gditext_detail::CharsW(s, int(c));
  return gditext_detail::Output(hdc, x, y, text, dx && text.size() == c ? dx : nullptr);
}

DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT format, LPGLYPHMETRICS gm, DWORD cb, LPVOID buf, const MAT2*) {
  using namespace gditext_detail;
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return GDI_ERROR;
  auto font = FontOf(*dc);
  std::lock_guard<std::mutex> lock(Get().mutex);
  if (!font || !font->face) return GDI_ERROR;
  const Metrics m = MetricsOf(*font);
  Glyph g = LoadGlyph(*font->face, char32_t(uChar));
  const UINT kind = format & ~UINT(GGO_UNHINTED | GGO_GLYPH_INDEX);
  if (kind != GGO_NATIVE && kind != GGO_BEZIER && kind != GGO_METRICS) return GDI_ERROR;
  auto fx = [](double v) {
    FIXED f;
    const int32_t raw = int32_t(std::lround(v * 65536.0));
    f.value = SHORT(raw >> 16);
    f.fract = WORD(raw & 0xFFFF);
    return f;
  };
  auto pt = [&](double u, double v) { return POINTFX{fx(u * m.sx + m.shear * v * m.sy), fx(v * m.sy)}; };
  // Contours as TTPOLYGONHEADER and curve records.
  std::vector<uint8_t> out;
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  size_t header = 0;
  double cx = 0, cy = 0;
  auto closeHeader = [&] {
    if (out.empty()) return;
    DWORD size = DWORD(out.size() - header);
    std::memcpy(out.data() + header, &size, 4);
  };
  for (const Seg& s : g.segs) {
    if (s.kind == 0) {
      closeHeader();
      header = out.size();
      TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, pt(s.p[0], s.p[1])};
      put(&h, sizeof h);
      cx = s.p[0];
      cy = s.p[1];
      continue;
    }
    if (out.empty()) continue;
    std::vector<POINTFX> pts;
    WORD type = TT_PRIM_LINE;
    if (s.kind == 1) {
      pts.push_back(pt(s.p[0], s.p[1]));
    } else if (s.kind == 2 && kind == GGO_NATIVE) {
      type = TT_PRIM_QSPLINE;
      pts.push_back(pt(s.p[0], s.p[1]));
      pts.push_back(pt(s.p[2], s.p[3]));
    } else if (s.kind == 2) {
      type = TT_PRIM_CSPLINE;
      pts.push_back(pt(cx + 2.0 / 3 * (s.p[0] - cx), cy + 2.0 / 3 * (s.p[1] - cy)));
      pts.push_back(pt(s.p[2] + 2.0 / 3 * (s.p[0] - s.p[2]), s.p[3] + 2.0 / 3 * (s.p[1] - s.p[3])));
      pts.push_back(pt(s.p[2], s.p[3]));
    } else {
      type = TT_PRIM_CSPLINE;
      for (int k = 0; k < 3; ++k) pts.push_back(pt(s.p[2 * k], s.p[2 * k + 1]));
    }
    const double* last = s.kind == 1 ? s.p : s.kind == 2 ? s.p + 2 : s.p + 4;
    cx = last[0];
    cy = last[1];
    WORD head[2] = {type, WORD(pts.size())};
    put(head, sizeof head);
    put(pts.data(), pts.size() * sizeof(POINTFX));
  }
  closeHeader();
  if (gm) {
    std::memset(gm, 0, sizeof *gm);
    gm->gmCellIncX = SHORT(std::lround(g.advance * m.sx));
    gm->gmBlackBoxX = UINT(std::max<LONG>(0, Units(m.avg)));
    gm->gmBlackBoxY = UINT(std::max<LONG>(0, Units(m.height)));
    gm->gmptGlyphOrigin = POINT{0, Units(m.ascent)};
  }
  if (kind == GGO_METRICS) return 0;
  if (!buf || cb == 0) return DWORD(out.size());
  if (cb < out.size()) return GDI_ERROR;
  if (!out.empty()) std::memcpy(buf, out.data(), out.size());
  return DWORD(out.size());
}

int AddFontResourceExA(LPCSTR name, DWORD, void*) {
  if (!name) return 0;
  return brask::AddPrivateFontFile(brask::Cp932ToUtf8(name).c_str());
}
BOOL RemoveFontResourceExA(LPCSTR name, DWORD, void*) {
  if (!name) return FALSE;
  return brask::RemovePrivateFontFile(brask::Cp932ToUtf8(name).c_str()) ? TRUE : FALSE;
}

namespace gditext_detail {

bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int TextWidth(HDC hdc, const std::string& s) {
  SIZE size{};
  return s.empty() || !GetTextExtentPoint32A(hdc, s.data(), int(s.size()), &size) ? 0 : int(size.cx);
}

// The lines of a text broken to a width: after spaces, between double-byte
// characters and at line feeds; a piece wider than the width is broken where
// it reaches it. Spaces at a break are dropped.
std::vector<std::string> BreakLines(HDC hdc, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t lastBreak = std::string::npos;  // in `line`: where it may be cut
  auto finish = [&](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    lines.push_back(std::move(s));
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\n') {
      finish(line);
      line.clear();
      lastBreak = std::string::npos;
      ++i;
      continue;
    }
    const size_t n = LeadByte(c) && i + 1 < text.size() ? 2 : 1;
    const std::string unit = text.substr(i, n);
    if (line.empty() && unit == " ") {  // no line starts with the space of its break
      ++i;
      continue;
    }
    if (n == 2 && !line.empty()) lastBreak = line.size();  // before a double-byte character
    if (!line.empty() && TextWidth(hdc, line + unit) > width) {
      const size_t cut = lastBreak != std::string::npos && lastBreak > 0 ? lastBreak : line.size();
      std::string rest = line.substr(cut);
      finish(line.substr(0, cut));
      line = rest;
      size_t skip = 0;
      while (skip < line.size() && line[skip] == ' ') ++skip;
      line.erase(0, skip);
      lastBreak = std::string::npos;
      if (line.empty() && unit == " ") {
        i += n;
        continue;
      }
    }
    line += unit;
    if (unit == " " || n == 2) lastBreak = line.size();  // after a space or a double-byte character
    i += n;
  }
  if (!line.empty() || lines.empty()) finish(line);
  return lines;
}

}  // namespace gditext_detail

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (!hdc || !lpchText || !lprc) return 0;
  std::string text(lpchText, cchText < 0 ? std::strlen(lpchText) : size_t(cchText));
  if (!(format & DT_NOPREFIX)) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '&') {
        if (i + 1 < text.size() && text[i + 1] == '&') shown += text[++i];
        continue;
      }
      shown += text[i];
      // A lead byte carries its trail byte, which may be 0x26.
      if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size()) shown += text[++i];
    }
    text = shown;
  }
  SIZE size{};
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(hdc, &tm)) return 0;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    const std::vector<std::string> lines =
        gditext_detail::BreakLines(hdc, text, std::max(1, int(lprc->right - lprc->left)));
    const int total = tm.tmHeight * int(lines.size());
    if (format & DT_CALCRECT) {
      int widest = 0;
      for (const std::string& l : lines) widest = std::max(widest, gditext_detail::TextWidth(hdc, l));
      lprc->right = lprc->left + widest;
      lprc->bottom = lprc->top + total;
      return total;
    }
    const int saved = SaveDC(hdc);
    if (!(format & DT_NOCLIP)) IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (size_t k = 0; k < lines.size(); ++k) {
      const int w = gditext_detail::TextWidth(hdc, lines[k]);
      int x = lprc->left;
      if (format & DT_CENTER)
        x = lprc->left + (lprc->right - lprc->left - w) / 2;
      else if (format & DT_RIGHT)
        x = lprc->right - w;
      if (!lines[k].empty())
        TextOutA(hdc, x, lprc->top + tm.tmHeight * int(k), lines[k].data(), int(lines[k].size()));
    }
    RestoreDC(hdc, saved);
    return total;
  }
  if (!text.empty() && !GetTextExtentPoint32A(hdc, text.data(), int(text.size()), &size)) return 0;
  if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT) && size.cx > lprc->right - lprc->left) {
    // The longest run of whole characters that fits with "..." after it.
    const int room = lprc->right - lprc->left;
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
      i += gditext_detail::LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
      ends.push_back(i);
    }
    std::string shown = "...";
    for (size_t k = ends.size(); k-- > 0;) {
      std::string cut = text.substr(0, ends[k]) + "...";
      if (gditext_detail::TextWidth(hdc, cut) <= room) {
        shown = std::move(cut);
        break;
      }
    }
    text = std::move(shown);
    if (!GetTextExtentPoint32A(hdc, text.data(), int(text.size()), &size)) return 0;
  }
  const int height = tm.tmHeight;
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + size.cx;
    lprc->bottom = lprc->top + height;
    return height;
  }
  int x = lprc->left, y = lprc->top;
  if (format & DT_CENTER)
    x = lprc->left + (lprc->right - lprc->left - size.cx) / 2;
  else if (format & DT_RIGHT)
    x = lprc->right - size.cx;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = lprc->top + (lprc->bottom - lprc->top - height) / 2;
    else if (format & DT_BOTTOM)
      y = lprc->bottom - height;
  }
  if (text.empty()) return height;
  const int saved = SaveDC(hdc);
  if (!(format & DT_NOCLIP)) IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  TextOutA(hdc, x, y, text.data(), int(text.size()));
  RestoreDC(hdc, saved);
  return height;
}
