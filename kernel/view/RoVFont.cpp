// Text layout: runs of like characters (escapes, reduced sub-texts, line
// breaks, symbols and frames), their measures in stroke-font cells or
// TrueType extents, their placement by base point, and the area queries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/RoLocaleHelper.h"
#include "base/roCalBase.h"
#include "gdi/winfont.h"
#include "view/RoVFont.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoVFont, CObject)

namespace {

constexpr double kVfPi = 3.14159265358979323846;

unsigned VfUnit(const char* p, bool u16) {
  if (!u16) return static_cast<unsigned char>(*p);
  char16_t c;
  std::memcpy(&c, p, 2);
  return c;
}

DPoint VfRotate(DPoint p, DPoint about, double s, double c) {
  const double dx = p.x - about.x, dy = p.y - about.y;
  return DPoint{about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}

// Nesting depth of reduced sub-texts beyond which an opening lays its text
// out at the same level (a sub-text there is 2^-32 of the text's size).
constexpr int kMaxSubTextLevel = 32;

bool IsFrameMarker(const VlData& r) { return (r.flags & VL_SYMBOL) && (r.flags & VL_KINDMASK) == 0; }

// Built-in texts of the escaped diameter and plus-minus signs.
const char kPhi932[] = "\x83\xD3";
const char kPlusMinus932[] = "\x81\x7D";
const char16_t kPhi16[] = u"\u03C6";
const char16_t kPlusMinus16[] = u"\u00B1";

}  // namespace

CRoVFont::CRoVFont() { m_bMapped = Mapping(); }

CRoVFont::CRoVFont(const CRoVFont& other) : CObject() {
  *this = other;
  m_bMapped = Mapping();
}

CRoVFont& CRoVFont::operator=(const CRoVFont& other) {
  if (this == &other) return *this;
  FlushLfData();
  m_param = other.m_param;
  m_paramFace = other.m_paramFace;
  if (m_param.faceName) m_param.faceName = m_paramFace.GetString();
  m_pParam = other.m_pParam ? &m_param : nullptr;
  m_dScale = other.m_dScale;
  m_area = other.m_area;
  m_dSin = other.m_dSin;
  m_dCos = other.m_dCos;
  m_dSlant = other.m_dSlant;
  m_dGlyphX = other.m_dGlyphX;
  m_dGlyphY = other.m_dGlyphY;
  m_dRunX = other.m_dRunX;
  m_dRunY = other.m_dRunY;
  m_base = other.m_base;
  m_fallbackFace = other.m_fallbackFace;
  m_fallbackCharSet = other.m_fallbackCharSet;
  m_vl = other.m_vl;
  m_vf = other.m_vf;
  // The element pointers follow the copied list; fonts stay with the source.
  int at = 0;
  for (auto& r : m_vl) {
    r.elems = r.elemCount > 0 && at < int(m_vf.size()) ? &m_vf[size_t(at)] : nullptr;
    at += std::max(0, r.elemCount);
  }
  return *this;
}

CRoVFont::~CRoVFont() {
  FlushLfData();
  if (m_bMapped) UnMapping();
}

int CRoVFont::GetVlData(int index, VlData* out) const {
  if (!out || index < 0 || index >= int(m_vl.size())) return 0;
  *out = m_vl[size_t(index)];
  return 1;
}

int CRoVFont::GetVfData(int index, DtElement* out) const {
  if (!out || index < 0 || index >= int(m_vf.size())) return 0;
  *out = m_vf[size_t(index)];
  return 1;
}

const char* CRoVFont::GetFaceName() const {
  if (!m_pParam) return nullptr;
  if (m_pParam->faceName && m_pParam->faceName[0]) return m_pParam->faceName;
  return m_fallbackFace.IsEmpty() ? nullptr : m_fallbackFace.GetString();
}

// ---- fonts ----

HFONT CRoVFont::FindFont(const LOGFONTA& lf) const {
  for (const auto& e : m_lf)
    if (std::memcmp(&e.lf, &lf, sizeof lf) == 0) return e.font;
  return nullptr;
}

HFONT CRoVFont::AddLfData(const LOGFONTA& lf) {
  if (HFONT f = FindFont(lf)) return f;
  HFONT f = CreateFontIndirectA(&lf);
  if (f) m_lf.push_back(LfData{lf, f});
  return f;
}

void CRoVFont::FlushLfData() {
  for (auto& e : m_lf) DeleteObject(e.font);
  m_lf.clear();
}

// ---- preparing and analysing ----

void CRoVFont::ModifyParameter(VfParam* vp, double scale) {
  m_vl.clear();
  m_vf.clear();
  FlushLfData();
  m_area = DRect{0, 0, 0, 0};
  m_pParam = vp;
  m_dSin = std::sin(vp->slope * kVfPi / 180);
  m_dCos = std::cos(vp->slope * kVfPi / 180);
  m_dSlant = vp->slant != 0 ? std::tan((90 - vp->slant) * kVfPi / 180) : 1;
  m_dGlyphX = vp->width > 0 ? vp->width / roVfd::kGrid : 1;
  m_dGlyphY = vp->height > 0 ? vp->height / roVfd::kGrid : 1;
  m_dRunX = m_dRunY = 1;
  if (scale != 0) {
    m_dScale = scale;
  } else {
    const double m = std::max(vp->width, vp->height);
    m_dScale = m > 0 ? 64 / m : 1;
  }
}

// The runs Analyze builds from one text (a sub-text has its own): the text's
// measures and the run being filled.
struct CRoVFont::AnalyzeState {
  CRoVFont& font;
  const VfParam& vp;
  int line, subLine, level;
  DPoint start;
  double ratio;
  bool u16 = false;
  int us = 1;  // bytes of a text unit
  UINT cp = 0;
  bool vert = false, vface = false, varp = false;
  double lsp = 0, subRatio = 0.5;
  bool perChar = false, mixed = false;
  double cw = 0, ch = 0, sp = 0, dcw = 0, dch = 0, dsp = 0;
  uint32_t base = 0;
  VlData cur{};
  bool curSymbol = false;  // cur holds a symbol, which takes no further character
  // Openings met at the deepest level, laid out at that level.
  int flatOpenings = 0;

  // Measures of the text's runs from the font's parameter.
  void Measure() {
    cp = vp.codePage ? vp.codePage : brask::GetThreadCodePage();
    vert = vp.mask & VF_VERTICAL;
    vface = vp.style & VFS_VERTICALFACE;
    varp = vp.style & VFS_VARPITCH;
    const double bw = vert ? vp.height : vp.width, bh = vert ? vp.width : vp.height;
    lsp = vp.lineSpace * ratio;
    if (vp.mask & VF_HALFSUB) {
      subRatio = 0.5;
      if (level > 0) lsp = 0;
    } else {
      subRatio = vp.lineSpace + vp.height != 0 ? vp.height / (vp.lineSpace + vp.height) * 0.5 : 0.5;
    }
    const bool face = font.GetFaceName() != nullptr;
    perChar = !face || vert || ((vp.mask & VF_FIT) && !varp);
    mixed = !perChar && (vp.mask & VF_FIT) && varp;
    cw = bw * ratio;
    ch = bh * ratio;
    sp = vp.space * ratio;
    dcw = cw;
    dch = ch;
    dsp = sp;
    if (!(vp.mask & VF_SINGLEWIDTH)) {
      if (!vert || vface) {
        if (!mixed) dcw *= 2;
      } else {
        dch *= 2;
      }
    }
    if (!(vp.mask & VF_SINGLEGAP) && (!vert || vface)) dsp *= 2;
    base = (level > 0 ? uint32_t(VL_SUBTEXT) : 0u) | (u16 ? uint32_t(VL_UTF16) : 0u);
  }

  // Starts a new run at (x, y).
  void Fresh(double x, double y, bool dbl, uint32_t flags, const char* p) {
    VlData n{};
    n.line = line;
    n.subLine = subLine;
    n.level = level;
    n.pos = DPoint{x, y};
    n.charWidth = dbl ? dcw : cw;
    n.charHeight = dbl ? dch : ch;
    n.space = dbl ? dsp : sp;
    n.lineSpace = lsp;
    n.flags = flags | base;
    n.text = p;
    n.anchor = -1;
    cur = n;
    curSymbol = false;
  }

  void Store(bool last) {
    if (cur.bytes > 0 || last) {
      if (!font.AnalyzeAddVlData(&cur, last)) font.AddVlData(cur);
    }
  }

  // Stores the run and starts the next one after it.
  void Next(bool dbl, uint32_t flags, const char* p) {
    const bool had = cur.bytes > 0;
    Store(false);
    Fresh(had ? cur.pos.x + cur.width : cur.pos.x, cur.pos.y, dbl, flags, p);
  }

  // The area of the runs stored for the current line.
  bool LineArea(DRect* r) const {
    bool any = false;
    for (const auto& v : font.m_vl) {
      if (v.line != line) continue;
      const DRect a{v.pos.x, v.pos.y - v.charHeight, v.pos.x + v.width, v.pos.y};
      if (!any) *r = a;
      else *r = DRect{std::min(r->minX, a.minX), std::min(r->minY, a.minY), std::max(r->maxX, a.maxX),
                      std::max(r->maxY, a.maxY)};
      any = true;
    }
    return any;
  }

  // What an escape sequence leaves Analyze to do.
  enum class After { kGoOn, kStop, kReturn };

  // The escape at p (q its second unit, e that unit); p is moved past it.
  After Escape(const char*& p, const char* q, unsigned e) {
    if (e == 0) {
      p = q;
      return After::kStop;
    }
    if (e == '[' && level >= kMaxSubTextLevel) {
      // Deeper sub-texts are far below a pixel; not recursing keeps the stack.
      ++flatOpenings;
      p = q + us;
      return After::kGoOn;
    }
    if (e == ']' && flatOpenings > 0) {
      --flatOpenings;
      p = q + us;
      return After::kGoOn;
    }
    if (e == '[') {
      const bool had = cur.bytes > 0;
      Store(false);
      const DPoint at{had ? cur.pos.x + cur.width : cur.pos.x, cur.pos.y};
      const char* back = font.Analyze(q + us, line, 0, level + 1, at, ratio * subRatio, u16);
      DRect r;
      const double x = LineArea(&r) ? r.maxX : at.x;
      Fresh(x, at.y, false, 0, back);
      p = back;
      return After::kGoOn;
    }
    if (e == ']') {
      Store(false);
      p = q + us;
      return After::kReturn;
    }
    if (e == '_' || e == '~') {
      Store(true);
      const double y = BreakY(e == '_');
      if (level == 0)
        ++line;
      else
        ++subLine;
      Fresh(start.x, y, false, 0, q + us);
      p = q + us;
      return After::kGoOn;
    }
    p = q + EscapedChar(q, e);
    return After::kGoOn;
  }

  // The height of the line after a break, from the line's runs where the
  // pitch is not fixed.
  double BreakY(bool down) const {
    DRect r;
    const bool any = LineArea(&r);
    if (down) {
      if ((vert || (level == 0 && !(vp.mask & VF_FIXEDPITCH))) && any) return r.minY - lsp;
      return cur.pos.y - (lsp + cur.charHeight);
    }
    if (level == 0 && !(vp.mask & VF_FIXEDPITCH) && any) return r.maxY + lsp + ch;
    return cur.pos.y + ch + lsp;
  }

  // An escaped character (e, at q): its own run; the bytes it takes from q.
  int EscapedChar(const char* q, unsigned e) {
    const bool had = cur.bytes > 0;
    Store(false);
    const double x = had ? cur.pos.x + cur.width : cur.pos.x;
    if (e == '@' || e == '^') {
      if (!u16 && cp == 932) {
        Fresh(x, cur.pos.y, true, VL_ESCAPED | VL_DOUBLE, e == '@' ? kPhi932 : kPlusMinus932);
        cur.flags &= ~VL_UTF16;
      } else {
        Fresh(x, cur.pos.y, true, VL_ESCAPED | VL_DOUBLE | VL_UTF16,
              reinterpret_cast<const char*>(e == '@' ? kPhi16 : kPlusMinus16));
      }
      cur.bytes = 2;
      cur.chars = 1;
      return us;
    }
    const bool dbl = u16 ? !(e < 0x2100 || (e >= 0xFF61 && e <= 0xFF91))
                         : (IsDBCSLeadByteEx(cp, BYTE(e)) && VfUnit(q + 1, false) != 0);
    Fresh(x, cur.pos.y, dbl, VL_ESCAPED | (dbl ? VL_DOUBLE : VL_SINGLE), q);
    cur.bytes = dbl ? 2 : 1;
    cur.chars = 1;
    return dbl && !u16 ? 2 : us;
  }

  // A plain character c at p: added to the run or starting a new one; the
  // bytes it takes.
  int Char(const char* p, unsigned c) {
    enum { kHalf, kSpace, kDouble, kWideSpace, kSymbol, kFrame } cls;
    int len = us;
    if (u16) {
      if (c == 0x3000 && cp == 932) cls = kWideSpace;
      else if (c == ' ') cls = kSpace;
      else if (c == 0xE0FF) cls = kFrame;
      else if (c >= 0xE041 && c <= 0xE0FE) cls = kSymbol;
      else if (c < 0x2100 || (c >= 0xFF61 && c <= 0xFF91)) cls = kHalf;
      else if (c == 0x3000) cls = kHalf;
      else cls = kDouble;
    } else if (IsDBCSLeadByteEx(cp, BYTE(c)) && VfUnit(p + 1, false) != 0) {
      len = 2;
      cls = (cp == 932 && BYTE(c) == 0x81 && BYTE(p[1]) == 0x40) ? kWideSpace : kDouble;
    } else {
      cls = c == ' ' ? kSpace : kHalf;
    }
    const bool busy =
        (cur.flags & (VL_SPACE | VL_WIDESPACE)) || (cur.flags & VL_SYMBOL) || (cur.flags & VL_ESCAPED) || curSymbol;
    if (cls == kHalf || cls == kSpace) {
      const bool space = cls == kSpace;
      if (perChar || (space && !mixed) || busy || !(cur.flags & VL_SINGLE))
        Next(false, uint32_t(mixed ? VL_MIXED : VL_SINGLE) | (space && !mixed ? uint32_t(VL_SPACE) : 0u), p);
      cur.bytes += 1;
      cur.chars += 1;
    } else if (cls == kDouble || cls == kWideSpace) {
      const bool space = cls == kWideSpace;
      if (perChar || (space && !mixed) || busy || !(cur.flags & VL_DOUBLE))
        Next(true, uint32_t(mixed ? VL_MIXED : VL_DOUBLE) | (space && !mixed ? uint32_t(VL_WIDESPACE) : 0u), p);
      cur.bytes += 2;
      cur.chars += 1;
    } else if (cls == kSymbol) {
      Symbol(p, c);
    } else if (!font.m_vl.empty()) {  // frame marker
      Next(false, VL_SYMBOL | VL_UTF16, p);
      cur.charWidth = cw / 4;
      cur.pos.x += cw / 4 + ((vp.style & VFS_ITALIC) ? 0.3 * ch : 0);
      cur.bytes = 2;
      cur.chars = 1;
    }
    return len;
  }

  // A symbol character: its own run, the letters widened by their shapes.
  void Symbol(const char* p, unsigned c) {
    Next(true, mixed ? VL_MIXED : VL_DOUBLE, p);
    curSymbol = true;
    cur.charHeight = dch;
    cur.space = dsp;
    cur.charWidth = dch * (varp ? 1.0 : 1.6);
    const unsigned k = c - 0xE041;
    if (k < 26) {
      cur.flags |= VL_SYMBOL;
      const char l = char('a' + k);
      if (std::strchr("bcdghku", l)) cur.charWidth *= 1.4;
      else if (l == 'v' || l == 'w') cur.charWidth *= 1.8;
      else if (l == 't' || l == 'y' || l == 'z') cur.charWidth *= 2;
      if (std::fabs(cur.pos.x - start.x) < 1e-6) {
        cur.flags |= VL_LINEEND;
        cur.space = dch * 0.5 + dsp;
      } else {
        cur.space = dch * 0.25 + dsp;
      }
    }
    cur.bytes = 2;
    cur.chars = 1;
  }
};

const char* CRoVFont::Analyze(const char* s, int line, int subLine, int level, DPoint start, double ratio,
                              int utf16) {
  VfParam& vp = *m_pParam;
  AnalyzeState st{*this, vp, line, subLine, level, start, ratio};
  st.u16 = utf16 != 0;
  // Only the text's own opening mark makes it UTF-16: a reduced sub-text of a
  // byte text stays in bytes, whatever it opens with.
  if (!st.u16 && level == 0 && static_cast<unsigned char>(s[0]) == 0xFF &&
      static_cast<unsigned char>(s[1]) == 0xFE) {
    st.u16 = true;
    s += 2;
  }
  st.us = st.u16 ? 2 : 1;
  if (st.u16)
    for (const char* q = s; VfUnit(q, true) != 0; q += 2)
      if (VfUnit(q, true) >= 0xE042 && VfUnit(q, true) <= 0xE06F) vp.mask |= VF_FIT;
  st.Measure();
  st.Fresh(start.x, start.y, false, 0, s);

  const char* p = s;
  while (true) {
    const unsigned c = VfUnit(p, st.u16);
    if (c == 0) break;
    if (c == 0x1B) {
      const char* q = p + st.us;
      const AnalyzeState::After after = st.Escape(p, q, VfUnit(q, st.u16));
      if (after == AnalyzeState::After::kStop) break;
      if (after == AnalyzeState::After::kReturn) return p;
      continue;
    }
    p += st.Char(p, c);
  }
  if (st.cur.bytes > 0) st.Store(true);
  return p;
}

namespace {

// A font measure in whole units; one that is no number or out of range gives 0.
LONG FontUnits(double v) {
  const double t = std::trunc(v);
  return std::isfinite(t) && std::fabs(t) <= double(std::numeric_limits<LONG>::max()) ? LONG(t) : 0;
}

// The extent of a run's text in font f with extra space between characters.
double RunExtent(HDC dc, HFONT f, int extra, const VlData& run) {
  HGDIOBJ old = SelectObject(dc, f);
  const int oldExtra = SetTextCharacterExtra(dc, extra);
  SIZE sz{0, 0};
  BOOL ok;
  if (run.flags & VL_UTF16) {
    std::u16string w(size_t(run.chars), u'\0');
    std::memcpy(w.data(), run.text, w.size() * 2);
    ok = GetTextExtentPoint32W(dc, w.data(), int(w.size()), &sz);
  } else {
    ok = GetTextExtentPoint32A(dc, run.text, run.bytes, &sz);
  }
  if (!ok) {
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) sz.cx = tm.tmAveCharWidth * run.bytes;
  }
  SetTextCharacterExtra(dc, oldExtra);
  SelectObject(dc, old);
  return double(sz.cx);
}

// A mixed run split into one run per character, each as wide as its own
// extent in the run's font scaled like the whole run (ratio); the last one
// ends the line when the run does.
std::vector<VlData> CharRuns(const VlData& run, HDC dc, double ratio, double scale, UINT cp, int last) {
  const bool u16 = run.flags & VL_UTF16;
  const bool japanese = CRoLocaleHelper::IsJapan() != 0;
  double x = run.pos.x;
  const char* p = run.text;
  const char* const end = run.text + (u16 ? 2 * run.chars : run.bytes);
  std::vector<VlData> parts;
  while (p < end) {
    VlData c = run;
    c.text = p;
    c.chars = 1;
    unsigned code;
    int len;
    bool dbl;
    if (u16) {
      code = VfUnit(p, true);
      len = 2;
      dbl = !(code < 0x2100 || (code >= 0xFF61 && code <= 0xFF91));
      c.bytes = dbl ? 2 : 1;
    } else {
      code = BYTE(*p);
      dbl = IsDBCSLeadByteEx(cp, BYTE(*p)) && p + 1 < end;
      len = dbl ? 2 : 1;
      c.bytes = len;
    }
    c.flags = (run.flags & ~(VL_KINDMASK | VL_LINEEND)) | (dbl ? VL_DOUBLE : VL_SINGLE);
    if (code == ' ') c.flags |= VL_SPACE;
    if (japanese && ((u16 && code == 0x3000) || (!u16 && dbl && BYTE(p[0]) == 0x81 && BYTE(p[1]) == 0x40)))
      c.flags |= VL_WIDESPACE;
    SIZE sz{0, 0};
    HGDIOBJ old = SelectObject(dc, run.font);
    if (u16) {
      const char16_t w = char16_t(code);
      GetTextExtentPoint32W(dc, &w, 1, &sz);
    } else {
      GetTextExtentPoint32A(dc, p, len, &sz);
    }
    SelectObject(dc, old);
    c.pos.x = x;
    c.charWidth = sz.cx * ratio / scale;
    c.width = c.charWidth;
    p += len;
    if (p >= end && last)
      c.flags |= VL_LINEEND;
    else
      c.width += run.space;
    x += c.width;
    parts.push_back(c);
  }
  return parts;
}

}  // namespace

int CRoVFont::AnalyzeAddVlData(VlData* run, int last) {
  VfParam& vp = *m_pParam;
  const uint32_t kind = run->flags & VL_KINDMASK;
  if (kind == VL_MIXED)
    run->width = run->bytes * run->charWidth + run->chars * run->space;
  else
    run->width = (run->charWidth + run->space) * run->bytes / (kind == VL_DOUBLE ? 2.0 : 1.0);
  if (last) {
    run->flags |= VL_LINEEND;
    if (run->chars > 0) run->width -= run->space;
  }
  const bool symbol = (run->flags & VL_SYMBOL) && kind != 0;
  if ((!GetFaceName() && !symbol) || (vp.mask & VF_LAYOUTONLY) || run->bytes <= 0) return 0;
  if (IsFrameMarker(*run)) return 0;

  const bool vert = vp.mask & VF_VERTICAL, vface = vp.style & VFS_VERTICALFACE;
  double cellH = run->charHeight, cellW = run->charWidth;
  double angle = vp.slope;
  if (vert) {
    if (vp.mask & VF_SYMBOLANGLE) angle = vp.symbolAngle;
    if (!vface)
      std::swap(cellH, cellW);
    else
      angle -= 90;
  }
  if (vp.mask & VF_MIRRORANGLE) angle = 360 - angle;
  // A slope that is no number (a damaged record) draws level.
  if (!std::isfinite(angle)) angle = 0;
  if (std::fabs(angle) > 360) angle = std::fmod(angle, 360);
  LOGFONTA lf{};
  lf.lfEscapement = lf.lfOrientation = FontUnits(angle * 10);
  lf.lfWeight = (vp.style & VFS_BOLD) ? 700 : 400;
  lf.lfItalic = (vp.style & VFS_ITALIC) ? 1 : 0;
  lf.lfUnderline = (vp.style & VFS_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (vp.style & VFS_STRIKEOUT) ? 1 : 0;
  const double half = kind == VL_DOUBLE ? 0.5 : 1.0;
  if (symbol) {
    if (!SymbolFontReady()) {
      run->flags |= VL_NOFONT;
      return 0;
    }
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfHeight = FontUnits(cellH * -1.3 * m_dScale);
    lf.lfWidth = FontUnits(cellW * 3 * m_dScale * half);
    std::strcpy(lf.lfFaceName, "doRizeviZED");
  } else {
    const bool own = vp.faceName && vp.faceName[0];
    lf.lfCharSet = own ? vp.charSet : m_fallbackCharSet;
    lf.lfHeight = -FontUnits(cellH * m_dScale);
    lf.lfWidth = FontUnits(cellW * m_dScale * half);
    std::strncpy(lf.lfFaceName, GetFaceName(), sizeof lf.lfFaceName - 1);
  }
  if (lf.lfHeight == 0 || lf.lfWidth == 0) {
    run->flags |= VL_NOFONT;
    return 0;
  }
  HFONT font = AddLfData(lf);
  if (!font) {
    run->flags |= VL_NOFONT;
    return 0;
  }
  run->font = font;
  HDC own = nullptr;
  HDC dc = vp.dc;
  if (!dc) dc = own = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  const bool fitting = vert || (vp.mask & VF_FIT);
  if (!fitting) {
    run->width = RunExtent(dc, font, FontUnits(run->space * m_dScale), *run) / m_dScale;
    if (last && run->chars > 0) run->width -= run->space;
  } else {
    const double expected = (kind == VL_MIXED ? run->bytes * run->charWidth : cellW) * m_dScale;
    const double measured = RunExtent(dc, font, 0, *run);
    double ratio = 1;
    if (measured > 0 && std::fabs(expected - measured) > roCalErrDistGet()) {
      double f = expected / measured;
      ratio = f;
      if (vert && (vp.style & VFS_ITALIC) && run->bytes == 2) f *= 0.87;
      LOGFONTA fitted = lf;
      fitted.lfWidth = FontUnits(lf.lfWidth * f);
      if (fitted.lfWidth != lf.lfWidth && fitted.lfWidth != 0) {
        if (HFONT g = AddLfData(fitted)) {
          run->font = g;
          // The split characters are measured in the fitted font.
          const double again = RunExtent(dc, g, 0, *run);
          if (again > 0) ratio = expected / again;
        }
      }
    }
    if (kind == VL_MIXED && run->chars >= 1) {
      const UINT cp = vp.codePage ? vp.codePage : brask::GetThreadCodePage();
      const std::vector<VlData> parts = CharRuns(*run, dc, ratio, m_dScale, cp, last);
      run->width = parts.empty() ? 0 : parts.back().pos.x + parts.back().width - run->pos.x;
      if (own) DeleteDC(own);
      for (const auto& c : parts) AddVlData(c);
      return 1;
    }
  }
  if (own) DeleteDC(own);
  return 0;
}

void CRoVFont::AddVlData(const VlData& run) {
  if (!IsFrameMarker(run)) {
    m_vl.push_back(run);
    return;
  }
  if (m_vl.empty() || m_vl.back().line != run.line) return;
  VlData r = run;
  r.anchor = 0;
  for (int i = int(m_vl.size()) - 1; i >= 0; --i) {
    const VlData& v = m_vl[size_t(i)];
    if (v.bytes <= 0) continue;
    if (v.line != run.line) {
      r.anchor = i + 1;
      break;
    }
    if (IsFrameMarker(v)) {
      r.anchor = i;
      break;
    }
  }
  r.flags |= VL_FRAME;
  m_vl.push_back(r);
}

// ---- placement ----

void CRoVFont::CalOffsetLine(int line, double dx, double dy) {
  for (auto& r : m_vl)
    if (line < 0 || r.line == line) {
      r.pos.x += dx;
      r.pos.y += dy;
    }
}

int CRoVFont::GetLineCount() const {
  if (m_vl.empty()) return -1;
  int n = 0;
  for (const auto& r : m_vl) n = std::max(n, r.line);
  return n + 1;
}

int CRoVFont::GetLineArea(int line, DRect* rect, int withGap) const {
  if (!rect || !m_pParam) return 0;
  const VfParam& vp = *m_pParam;
  const bool grow = !(vp.style & VFS_VERTICALFACE) && !(vp.mask & VF_SINGLEWIDTH) && (vp.mask & VF_FIXEDPITCH) &&
                    (vp.mask & VF_HALFSUB) && (vp.mask & VF_VERTICAL) && GetLineCount() == 1;
  bool any = false;
  DRect a{0, 0, 0, 0};
  for (const auto& r : m_vl) {
    if (line >= 0 && r.line != line) continue;
    double x0 = r.pos.x, x1 = r.pos.x + r.width;
    if (grow && std::fabs(r.charWidth - vp.width) <= roCalErrDistGet()) {
      x0 -= vp.width / 2;
      x1 += vp.width / 2;
    }
    const DRect b{std::min(x0, x1), r.pos.y - r.charHeight, std::max(x0, x1), r.pos.y};
    if (!any) a = b;
    else a = DRect{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
    any = true;
  }
  if (!any) return 0;
  if (withGap && line < 0) {
    const double g = vp.lineSpace;
    if (vp.mask & VF_VERTICAL) {
      if (vp.hbase == 0) a.minX -= g;
      else if (vp.hbase == 2) a.maxX += g;
    } else {
      if (vp.vbase == 0) a.minY -= g;
      else if (vp.vbase == 2) a.maxY += g;
    }
  }
  *rect = a;
  return 1;
}

int CRoVFont::GetLineArea(int line, DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4, int withGap) const {
  DRect r;
  if (!p1 || !p2 || !p3 || !p4 || !GetLineArea(line, &r, withGap)) return 0;
  *p1 = VfRotate({r.minX, r.minY}, m_pParam->pt, m_dSin, m_dCos);
  *p2 = VfRotate({r.minX, r.maxY}, m_pParam->pt, m_dSin, m_dCos);
  *p3 = VfRotate({r.maxX, r.maxY}, m_pParam->pt, m_dSin, m_dCos);
  *p4 = VfRotate({r.maxX, r.minY}, m_pParam->pt, m_dSin, m_dCos);
  return 1;
}

int CRoVFont::GetLineSize(int line, DPoint* size) const {
  DRect r;
  if (!size || !GetLineArea(line, &r, 1)) return 0;
  *size = DPoint{r.maxX - r.minX, r.maxY - r.minY};
  return 1;
}

int CRoVFont::GetArea(DRect* rect, double* slope) const {
  if (m_vl.empty() || !rect) return 0;
  *rect = m_area;
  if (slope) *slope = m_pParam ? m_pParam->slope : 0;
  return 1;
}

int CRoVFont::GetArea(DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4) const {
  if (m_vl.empty() || !p1 || !p2 || !p3 || !p4) return 0;
  const DRect& r = m_area;
  *p1 = VfRotate({r.minX, r.minY}, m_pParam->pt, m_dSin, m_dCos);
  *p2 = VfRotate({r.minX, r.maxY}, m_pParam->pt, m_dSin, m_dCos);
  *p3 = VfRotate({r.maxX, r.maxY}, m_pParam->pt, m_dSin, m_dCos);
  *p4 = VfRotate({r.maxX, r.minY}, m_pParam->pt, m_dSin, m_dCos);
  return 1;
}

int CRoVFont::GetArea(const VfParam* vp, DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4) {
  if (!vp || !vp->text || !p1 || !p2 || !p3 || !p4) return 0;
  const char* s = vp->text;
  bool u16 = static_cast<unsigned char>(s[0]) == 0xFF && static_cast<unsigned char>(s[1]) == 0xFE;
  if (u16) s += 2;
  const int us = u16 ? 2 : 1;
  const UINT cp = vp->codePage ? vp->codePage : brask::GetThreadCodePage();
  const bool vert = vp->mask & VF_VERTICAL, vface = vp->style & VFS_VERTICALFACE;
  double units = 0, chars = 0, maxUnits = 0, maxChars = 0, columns = 0;
  int lines = 1;
  bool lineDouble = false;
  int depth = 0;
  auto endLine = [&] {
    if (units > maxUnits) {
      maxUnits = units;
      maxChars = chars;
    }
    columns += (vert && vface) ? 1 : (lineDouble ? 2 : 1);
    units = chars = 0;
    lineDouble = false;
  };
  for (const char* p = s; VfUnit(p, u16) != 0;) {
    const unsigned c = VfUnit(p, u16);
    const double f = depth > 0 ? 0.5 : 1.0;
    if (c == 0x1B) {
      const unsigned e = VfUnit(p + us, u16);
      if (e == 0) break;
      if (e == '[') ++depth;
      else if (e == ']') depth = std::max(0, depth - 1);
      else if (e == '_' && depth == 0) {
        endLine();
        ++lines;
      } else if (e != '_') {
        // The escaped character is skipped.
        const bool dbl = !u16 && IsDBCSLeadByteEx(cp, BYTE(e)) && VfUnit(p + us + 1, false) != 0;
        p += us + (dbl ? 2 : us);
        continue;
      }
      p += 2 * us;
      continue;
    }
    bool dbl;
    int len = us;
    if (u16) {
      dbl = c >= 0x2100 && c <= 0xFF60;
    } else {
      dbl = IsDBCSLeadByteEx(cp, BYTE(c)) && VfUnit(p + 1, false) != 0;
      if (dbl) len = 2;
    }
    if (dbl) {
      lineDouble = true;
      units += f * (((vp->mask & VF_SINGLEWIDTH) || (vert && !vface)) ? 1 : 2);
    } else {
      units += f;
    }
    chars += f;
    p += len;
  }
  endLine();
  double W, H;
  if (!vert) {
    W = vp->space * (maxChars - 1) + vp->width * maxUnits;
    H = (vp->lineSpace + vp->height) * lines;
  } else {
    W = lines * vp->lineSpace + vp->width * columns;
    H = vp->space * (maxChars - 1) + vp->height * maxUnits;
  }
  const double left = vp->hbase == 1 ? -W / 2 : vp->hbase == 2 ? -W : 0;
  const double low = vp->vbase == 1 ? -H / 2 : vp->vbase == 2 ? -H : 0;
  const double s0 = std::sin(vp->slope * kVfPi / 180), c0 = std::cos(vp->slope * kVfPi / 180);
  auto put = [&](double x, double y) { return DPoint{vp->pt.x + x * c0 - y * s0, vp->pt.y + x * s0 + y * c0}; };
  *p1 = put(left, low);
  *p2 = put(left, low + H);
  *p3 = put(left + W, low + H);
  *p4 = put(left + W, low);
  return 1;
}

int CRoVFont::PtInRect(const DPoint* pt, double* dist) const {
  if (m_vl.empty() || !pt || !m_pParam) {
    if (dist) *dist = 1e14;
    return 0;
  }
  const DPoint q = VfRotate(*pt, m_pParam->pt, -m_dSin, m_dCos);
  double best = 1e14;
  for (const auto& r : m_vl) {
    const double x0 = std::min(r.pos.x, r.pos.x + r.width), x1 = std::max(r.pos.x, r.pos.x + r.width);
    const double y0 = r.pos.y - r.charHeight, y1 = r.pos.y;
    const double dx = q.x < x0 ? x0 - q.x : q.x > x1 ? q.x - x1 : 0;
    const double dy = q.y < y0 ? y0 - q.y : q.y > y1 ? q.y - y1 : 0;
    if (dx == 0 && dy == 0) {
      if (dist) *dist = 0;
      return 1;
    }
    best = std::min(best, std::hypot(dx, dy));
  }
  if (dist) *dist = best;
  return 0;
}

void CRoVFont::ModifyRect(VlData* run) const {
  const VfParam& vp = *m_pParam;
  double x0 = run->pos.x, y0 = run->pos.y, w = run->width, h = run->charHeight, gap = 0;
  const bool frame = IsFrameMarker(*run) && (run->flags & VL_FRAME) == VL_FRAME && run->anchor >= 0 &&
                     run->anchor < int(m_vl.size());
  if (frame) {
    x0 = m_vl[size_t(run->anchor)].pos.x;
    y0 = m_vl[size_t(run->anchor)].pos.y;
    w = run->pos.x - x0;
    gap = run->lineSpace / 2;
  }
  const DPoint c[4] = {{x0, y0 + gap}, {x0 + w, y0 + gap}, {x0 + w, y0 - h - gap}, {x0, y0 - h - gap}};
  for (int i = 0; i < 4; ++i) run->cell[i] = run->box[i] = c[i];
  if (!frame && !(run->flags & VL_LINEEND)) {
    if (vp.mask & VF_VERTICAL) {
      run->box[2].y += run->space;
      run->box[3].y += run->space;
    } else {
      run->box[1].x -= run->space;
      run->box[2].x -= run->space;
    }
  }
  run->textAlign = ((vp.mask & VF_VERTICAL) && (vp.style & VFS_VERTICALFACE)) ? 8 : 0;
  run->refPoint = run->pos;
  run->drawSpace = run->space;
  if (vp.slope != 0) {
    run->refPoint = VfRotate(run->refPoint, vp.pt, m_dSin, m_dCos);
    for (int i = 0; i < 4; ++i) {
      run->cell[i] = VfRotate(run->cell[i], vp.pt, m_dSin, m_dCos);
      run->box[i] = VfRotate(run->box[i], vp.pt, m_dSin, m_dCos);
    }
  }
}

void CRoVFont::KeepParameter(const VfParam& vp) {
  m_pParam = &m_param;
  if (&vp == &m_param) return;
  m_param = vp;
  m_paramFace = vp.faceName ? vp.faceName : "";
  if (vp.faceName) m_param.faceName = m_paramFace.GetString();
}

int CRoVFont::MakeData(VfParam* vp, double scale, int outline) {
  if (!vp || !vp->text) {
    m_vl.clear();
    m_vf.clear();
    return 0;
  }
  CRoLocaleHelper codePage(int(vp->codePage));
  ModifyParameter(vp, scale);
  struct Keep {
    CRoVFont* font;
    VfParam* vp;
    ~Keep() { font->KeepParameter(*vp); }
  } keep{this, vp};
  // Without the stroke font a text meant for it takes the fixed-width face of
  // its code page, so that it is measured and drawn rather than left blank.
  // A font object made before the file could be mapped joins a mapping that
  // a newer one opened.
  if (!m_bMapped && IsMapped()) m_bMapped = Mapping();
  m_fallbackFace.Empty();
  if (!m_bMapped && !(vp->faceName && vp->faceName[0])) {
    const int cp = vp->codePage ? int(vp->codePage) : CRoLocaleHelper::GetCurrentCP();
    m_fallbackFace = CRoLocaleHelper::GetFixedWidthFont(cp, nullptr);
    m_fallbackCharSet = CRoLocaleHelper::GetCharSet(cp, m_fallbackFace);
  }
  Analyze(vp->text, 0, 0, 0, DPoint{0, 0}, 1, 0);
  const bool vert = vp->mask & VF_VERTICAL;
  if (vert) {
    for (auto& r : m_vl) {
      const double x = r.pos.y - r.charHeight, y = -r.pos.x;
      const double cw = r.charWidth;
      r.pos = DPoint{x, y};
      r.width = r.charWidth = r.charHeight;
      r.charHeight = cw;
    }
    const int lines = GetLineCount();
    for (int i = 0; i < lines; ++i) {
      DRect la;
      if (!GetLineArea(i, &la, 1)) continue;
      for (auto& r : m_vl)
        if (r.line == i) r.pos.x -= ((la.maxX - la.minX) - r.charWidth) / 2;
    }
  }
  DRect area;
  if (GetLineArea(-1, &area, 0)) {
    const int lines = GetLineCount();
    if (vp->hline == 1 || vp->hline == 2) {
      const double k = vp->hline == 1 ? 0.5 : 1.0;
      for (int i = 0; i < lines; ++i) {
        DRect la;
        if (!GetLineArea(i, &la, 0)) continue;
        if (vert)
          CalOffsetLine(i, 0, -k * ((area.maxY - area.minY) - (la.maxY - la.minY)));
        else
          CalOffsetLine(i, k * ((area.maxX - area.minX) - (la.maxX - la.minX)), 0);
      }
    }
    double ox = vp->pt.x, oy = vp->pt.y;
    if (vp->hbase == 0) ox -= area.minX;
    else if (vp->hbase == 1) ox -= (area.minX + area.maxX) / 2;
    else if (vp->hbase == 2) ox -= area.maxX;
    if (vp->vbase == 0) oy -= area.minY;
    else if (vp->vbase == 1) oy -= (area.minY + area.maxY) / 2;
    else if (vp->vbase == 2) oy -= area.maxY;
    if (vp->hbase != 0 && (vp->mask & VF_SYMBOLANGLE) && vert) {
      const double h = vp->hbase * 0.5 * (area.maxX - area.minX);
      const double a = (vp->slope - vp->symbolAngle) * kVfPi / 180;
      oy += h * std::sin(a);
      ox += (1 - std::cos(a)) * h;
    }
    if (!vert) {
      if (vp->vbase == 0) oy += vp->lineSpace;
      else if (vp->vbase == 2) oy -= vp->lineSpace;
    } else {
      if (vp->hbase == 0) ox += vp->lineSpace;
      else if (vp->hbase == 2) ox -= vp->lineSpace;
    }
    CalOffsetLine(-1, ox, oy);
    GetLineArea(-1, &m_area, 1);
    for (auto& r : m_vl) ModifyRect(&r);
  }
  if (vp->mask & VF_LAYOUTONLY) return m_vl.empty() ? 0 : 1;
  if (!MakeGlyphs(outline)) return 0;
  return (!m_vl.empty() || !m_vf.empty()) ? 1 : 0;
}

int CRoVFont::GetLogFont(const char* faceName, LOGFONTA* out, int charSet) {
  if (!faceName || !out) return 0;
  char face[LF_FACESIZE] = {};
  std::strncpy(face, faceName, LF_FACESIZE - 1);
  const BYTE cs = charSet == 0 ? CRoLocaleHelper::GetCharSet(CRoLocaleHelper::GetCurrentCP()) : BYTE(charSet);
  brask::FontFace found;
  if (!brask::FindFontFace(face, cs, &found)) return 0;
  std::memset(out, 0, sizeof *out);
  out->lfCharSet = found.charSet;
  out->lfPitchAndFamily = found.pitchAndFamily;
  std::memcpy(out->lfFaceName, found.faceName, sizeof out->lfFaceName);
  return 1;
}
