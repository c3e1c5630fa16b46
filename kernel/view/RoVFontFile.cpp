// The stroke font file: its two forms, the glyph lookup, the stroke records,
// the process-wide read-only mapping and the editable copy.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "base/KernelInit.h"
#include "base/roCharWidth.h"
#include "elements/RoElemArray.h"
#include "view/RoVFont.h"
#include "win/winfile.h"
#include "win/winhandle.h"
#include "win/winmap.h"
#include "win/winmodule.h"

namespace roVfd {

namespace {

uint16_t U16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }
int16_t I16(const BYTE* p) { return int16_t(U16(p)); }
uint32_t U32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Shift-JIS to JIS X 0208 (rows past 94 included); 0 when the bytes are no double-byte code.
unsigned SjisToJis(unsigned sjis) {
  unsigned hi = sjis >> 8, lo = sjis & 0xFF;
  if (!((hi >= 0x81 && hi <= 0x9F) || (hi >= 0xE0 && hi <= 0xFC))) return 0;
  if (lo < 0x40 || lo > 0xFC || lo == 0x7F) return 0;
  hi = (hi - (hi <= 0x9F ? 0x70 : 0xB0)) << 1;
  if (lo < 0x9F) {
    hi -= 1;
    lo -= lo >= 0x80 ? 0x20 : 0x1F;
  } else {
    lo -= 0x7E;
  }
  return (hi << 8) | lo;
}

}  // namespace

int EntryOf(unsigned int code) {
  code &= 0xFFFF;
  if (code == 0) return -1;
  unsigned sjis;
  if (code < 0x100) {
    char hi = 0, lo = 0;
    if (roHanToZen(int(code), &hi, &lo) == 0) return -1;
    sjis = (unsigned(BYTE(hi)) << 8) | BYTE(lo);
  } else {
    sjis = ((code & 0xFF) << 8) | (code >> 8);
  }
  const unsigned jis = SjisToJis(sjis);
  if (jis == 0) return -1;
  const int r = int(jis >> 8) - 0x20, c = int(jis & 0xFF) - 0x20;
  if (r < 1 || c < 1 || c > 94) return -1;
  return (r - 1) * 94 + (c - 1);
}

unsigned CodeOfEntry(int entry) {
  if (entry < 0) return 0;
  const unsigned j1 = 0x21 + unsigned(entry / 94), j2 = 0x21 + unsigned(entry % 94);
  const unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  const unsigned s2 = j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
  if (s1 > 0xFC) return 0;
  return s1 | (s2 << 8);
}

bool Locate(const BYTE* data, size_t size, Sections* out) {
  if (!data || !out) return false;
  DWORD sizes[3] = {kLegacySizes[0], kLegacySizes[1], kLegacySizes[2]};
  size_t at = 0;
  if (size >= kHeaderSize && std::memcmp(data, "RBVF", 4) == 0 && U32(data + 4) <= kVersion) {
    for (int i = 0; i < 3; ++i) sizes[i] = U32(data + 8 + 4 * i);
    at = kHeaderSize;
  }
  const uint64_t need = uint64_t(at) + sizes[0] + sizes[1] + sizes[2];
  if (need > size) return false;
  for (int i = 0; i < 3; ++i) {
    out->start[i] = data + at;
    out->size[i] = sizes[i];
    at += sizes[i];
  }
  return true;
}

bool FindGlyph(const Sections& s, unsigned int code, GlyphRef* out) {
  const int entry = EntryOf(code);
  if (entry < 0 || !s.start[0]) return false;
  const uint64_t at = uint64_t(entry) * 6;
  if (at + 6 > s.size[0]) return false;
  const BYTE* e = s.start[0] + at;
  const uint16_t width = U16(e);
  const uint32_t loc = U32(e + 2);
  if (width == 0xFFFF || loc == 0xFFFFFFFFu) return false;
  const int sec = (loc & 0x80000000u) ? 2 : 1;
  const uint64_t off = uint64_t(loc & 0x7FFFFFFFu) * 2;
  const uint64_t size = s.size[sec];
  if (off >= size || off + 10 > size) return false;
  const BYTE* g = s.start[sec] + off;
  const int len = I16(g);
  const int words = len > 0 ? len : 0;
  if (off + 10 + uint64_t(words) * 2 > size) return false;
  out->width = width;
  out->start = g;
  out->strokes = g + 10;
  out->words = words;
  out->section = sec;
  out->offset = DWORD(off);
  out->entry = entry;
  return true;
}

bool Decode(const GlyphRef& g, std::vector<Stroke>* out) {
  out->clear();
  const BYTE* p = g.strokes;
  const BYTE* end = g.strokes + size_t(g.words) * 2;
  DPoint cur{0, 0};
  while (p + 2 <= end) {
    const uint16_t h = U16(p);
    const int kind = h >> 13;
    Stroke s;
    s.kind = kind;
    s.from = cur;
    if (kind <= 1) {
      const int n = h & 0x7FF;
      if (n < 1 || p + 2 + size_t(n) * 4 > end) return false;
      for (int i = 0; i < n; ++i) s.points.push_back(DPoint{double(I16(p + 2 + 4 * i)), double(I16(p + 4 + 4 * i))});
      cur = s.points.back();
      p += 2 + size_t(n) * 4;
    } else if (kind <= 3) {
      if (p + 10 > end) return false;
      s.radius = h & 0x1FFF;
      s.start = I16(p + 2) / 10.0;
      s.end = I16(p + 4) / 10.0;
      s.points.push_back(DPoint{double(I16(p + 6)), double(I16(p + 8))});
      cur = s.points.back();
      p += 10;
    } else if (kind <= 5) {
      if (p + 4 > end) return false;
      s.radius = h & 0x1FFF;
      s.start = I16(p + 2) / 10.0;
      p += 4;
    } else {
      p += 2;
      continue;
    }
    out->push_back(std::move(s));
  }
  return true;
}

}  // namespace roVfd

// ---- the process-wide mapping ----

namespace {

// Texts are laid out on several threads at once (older drawings' records are
// converted by workers): the mapping's use count and paths change under `lock`.
struct SharedFont {
  std::mutex lock;
  HANDLE file = nullptr;
  HANDLE mapping = nullptr;
  const BYTE* view = nullptr;
  size_t size = 0;
  roVfd::Sections sections;
  int uses = 0;
  CString overridePath;
  bool hasOverride = false;
  // The last path whose file could not be mapped (reported to the user).
  CString failedPath;
  // The path beside the module, found once (every text drawn asks for it).
  CString modulePath;
  bool hasModulePath = false;
};
SharedFont& VfdShared() {
  static SharedFont s;
  return s;
}

void VfdCloseShared(SharedFont& s) {
  if (s.view) UnmapViewOfFile(s.view);
  if (s.mapping) CloseHandle(s.mapping);
  if (s.file && s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.view = nullptr;
  s.mapping = nullptr;
  s.file = nullptr;
  s.size = 0;
  s.sections = roVfd::Sections{};
  s.uses = 0;
}

}  // namespace

const roVfd::Sections* roVfdShared() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.uses > 0 ? &s.sections : nullptr;
}

// The font file's path (the caller holds the lock).
static CString VfdPath(SharedFont& s) {
  if (s.hasOverride) return s.overridePath;
  if (s.hasModulePath) return s.modulePath;
  char module[1024] = {};
  DWORD n = GetModuleFileNameA(_roKernel_GetModuleHandle(), module, sizeof module);
  if (n == 0 || n >= sizeof module) return CString();
  CString path(module);
  const int dot = path.ReverseFind('.');
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  if (dot > slash) path = path.Left(dot);
  s.modulePath = path + ".vfd";
  s.hasModulePath = true;
  return s.modulePath;
}

void CRoVFont::SetFontFilePath(const char* path) {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  s.hasOverride = path != nullptr;
  s.overridePath = path ? path : "";
  s.failedPath.Empty();
}

CString CRoVFont::GetFontFilePath() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  return VfdPath(s);
}

int CRoVFont::IsMapped() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.uses > 0 ? 1 : 0;
}

CString CRoVFont::GetMissingFontFilePath() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.uses > 0 ? CString() : s.failedPath;
}

int CRoVFont::Mapping() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.uses > 0) {
    ++s.uses;
    return 1;
  }
  const CString path = VfdPath(s);
  if (path.IsEmpty()) return 0;
  s.file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (s.file == INVALID_HANDLE_VALUE || s.file == nullptr) {
    s.file = nullptr;
    s.failedPath = path;
    return 0;
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(s.file, &high);
  s.size = high ? 0 : low;
  if (s.size > 0) s.mapping = CreateFileMappingA(s.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (s.mapping) s.view = static_cast<const BYTE*>(MapViewOfFile(s.mapping, FILE_MAP_READ, 0, 0, 0));
  if (!s.view || !roVfd::Locate(s.view, s.size, &s.sections)) {
    VfdCloseShared(s);
    s.failedPath = path;
    return 0;
  }
  s.uses = 1;
  return 1;
}

int CRoVFont::UnMapping() {
  SharedFont& s = VfdShared();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.uses > 1) {
    --s.uses;
    return 1;
  }
  VfdCloseShared(s);
  return 1;
}

int CRoVFont::CodeToEntry(unsigned int code) { return roVfd::EntryOf(code); }

// ---- the editable copy ----

IMPLEMENT_DYNCREATE(CRoVFontFile, CRoVirtualMem)

namespace {

void VfdPut16(std::vector<uint8_t>* b, int v) {
  b->push_back(uint8_t(v & 0xFF));
  b->push_back(uint8_t((v >> 8) & 0xFF));
}
void VfdPut32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
uint32_t VfdGet32(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Half away from zero; false outside the i16 range.
bool VfdRound16(double v, int* out) {
  if (!std::isfinite(v)) return false;
  const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
  if (r < -32768 || r > 32767) return false;
  *out = int(r);
  return true;
}

}  // namespace

CRoVFontFile::CRoVFontFile() = default;
CRoVFontFile::~CRoVFontFile() = default;

void CRoVFontFile::SetViews() {
  DWORD at = roVfd::kHeaderSize;
  for (int i = 0; i < 3; ++i) {
    m_size[i] = VfdGet32(m_image.data() + 8 + 4 * i);
    m_sec[i] = at;
    at += m_size[i];
  }
}

int CRoVFontFile::Load(const char* path) {
  if (!path || !*path) return 0;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE || f == nullptr) return 0;
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  std::vector<BYTE> data;
  bool ok = high == 0 && size != 0xFFFFFFFFu;
  if (ok) {
    data.resize(size);
    DWORD got = 0;
    ok = size == 0 || (ReadFile(f, data.data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(f);
  if (!ok || !LoadImage(data.data(), data.size())) return 0;
  m_path = path;
  return 1;
}

int CRoVFontFile::LoadImage(const BYTE* data, size_t size) {
  roVfd::Sections s;
  if (!data || !roVfd::Locate(data, size, &s)) return 0;
  std::vector<BYTE> image;
  if (s.start[0] == data) {
    // Legacy form: a header in front.
    image.assign(roVfd::kHeaderSize, 0);
    std::memcpy(image.data(), "RBVF", 4);
    VfdPut32(image.data() + 4, roVfd::kVersion);
    for (int i = 0; i < 3; ++i) VfdPut32(image.data() + 8 + 4 * i, roVfd::kLegacySizes[i]);
    image.insert(image.end(), data, data + size);
  } else {
    image.assign(data, data + size);
  }
  m_image = std::move(image);
  m_path = "";
  SetViews();
  ReconcileWithShared();
  return 1;
}

// Cells the installed font lacks are cells without glyph here too; glyphs that
// both keep in the secondary section take the installed font's location.
void CRoVFontFile::ReconcileWithShared() {
  const roVfd::Sections* shared = roVfdShared();
  if (!shared || shared->size[0] != m_size[0]) return;
  BYTE* own = m_image.data() + m_sec[0];
  const BYTE* theirs = shared->start[0];
  for (DWORD at = 0; at + 6 <= m_size[0]; at += 6) {
    const uint16_t width = uint16_t(theirs[at] | (theirs[at + 1] << 8));
    const uint32_t loc = VfdGet32(theirs + at + 2);
    if (width == 0xFFFF || loc == 0xFFFFFFFFu) {
      own[at] = own[at + 1] = 0xFF;
      VfdPut32(own + at + 2, 0xFFFFFFFFu);
    } else if (const uint32_t mine = VfdGet32(own + at + 2);
               (loc & 0x80000000u) && (mine & 0x80000000u) && mine != 0xFFFFFFFFu) {
      VfdPut32(own + at + 2, loc);
    }
  }
}

int CRoVFontFile::Create(int entries) {
  if (entries < 1 || entries > 0x7FFFFFFF / 6) return 0;
  m_image.assign(roVfd::kHeaderSize + size_t(entries) * 6, 0xFF);
  std::memset(m_image.data(), 0, roVfd::kHeaderSize);
  std::memcpy(m_image.data(), "RBVF", 4);
  VfdPut32(m_image.data() + 4, roVfd::kVersion);
  VfdPut32(m_image.data() + 8, DWORD(entries) * 6);
  m_path = "";
  SetViews();
  return 1;
}

int CRoVFontFile::Encode(const CRoElemArray& chain, std::vector<uint8_t>* out, double* maxX) {
  out->clear();
  *maxX = -std::numeric_limits<double>::infinity();
  int cx = 0, cy = 0;
  auto point = [&](const DPoint& p, int* x, int* y) {
    *maxX = std::max(*maxX, p.x);
    return VfdRound16(p.x, x) && VfdRound16(p.y, y);
  };
  for (int i = 0; i < chain.GetCount(); ++i) {
    DtElem dt;
    const int kind = chain.GetElem(i, &dt);
    if (kind == ROELEM_LINE) {
      int x0, y0, x1, y1;
      if (!point(dt.line.start, &x0, &y0) || !point(dt.line.end, &x1, &y1)) return 0;
      VfdPut16(out, 2);
      VfdPut16(out, x0);
      VfdPut16(out, y0);
      VfdPut16(out, x1);
      VfdPut16(out, y1);
      cx = x1;
      cy = y1;
    } else if (kind == ROELEM_ARC) {
      const DtArc& a = dt.arc;
      const double kDeg = 3.14159265358979323846 / 180.0;
      int r, sa, ea;
      if (!VfdRound16(a.radius, &r) || r < 0 || r > 0x1FFF) return 0;
      if (!VfdRound16(a.start * 10, &sa) || !VfdRound16(a.end * 10, &ea)) return 0;
      const DPoint s{a.center.x + a.radius * std::cos(a.start * kDeg), a.center.y + a.radius * std::sin(a.start * kDeg)};
      const DPoint e{a.center.x + a.radius * std::cos(a.end * kDeg), a.center.y + a.radius * std::sin(a.end * kDeg)};
      int sx, sy, ex, ey;
      if (!point(s, &sx, &sy) || !point(e, &ex, &ey)) return 0;
      // The rightmost point of the circle when the arc passes angle 0.
      double from = a.start, to = a.end;
      if (a.flags & DTARC_CW) std::swap(from, to);
      double sweep = std::fmod(to - from, 360.0);
      if (sweep <= 0) sweep += 360;
      const double zero = std::fmod(360.0 - std::fmod(from, 360.0), 360.0);
      if ((a.flags & DTARC_FULL) || zero <= sweep) *maxX = std::max(*maxX, a.center.x + a.radius);
      if (sx != cx || sy != cy) {
        VfdPut16(out, 0x2001);
        VfdPut16(out, sx);
        VfdPut16(out, sy);
        cx = sx;
        cy = sy;
      }
      const bool cw = a.flags & DTARC_CW;
      if (a.flags & DTARC_FULL) {
        VfdPut16(out, ((cw ? 4 : 5) << 13) | r);
        VfdPut16(out, sa);
      } else {
        VfdPut16(out, ((cw ? 2 : 3) << 13) | r);
        VfdPut16(out, sa);
        VfdPut16(out, ea);
        VfdPut16(out, ex);
        VfdPut16(out, ey);
        cx = ex;
        cy = ey;
      }
    } else if (kind == ROELEM_POLYLINE) {
      const DtPolyLine& pl = dt.polyline;
      const int n = pl.count + ((pl.flags & DTPOLY_CLOSED) && pl.count > 0 ? 1 : 0);
      if (pl.count < 1) continue;
      if (n > 0x7FF) return 0;
      VfdPut16(out, n);
      int x = 0, y = 0;
      for (int k = 0; k < n; ++k) {
        if (!point(pl.points[k % pl.count], &x, &y)) return 0;
        VfdPut16(out, x);
        VfdPut16(out, y);
      }
      cx = x;
      cy = y;
    }
  }
  if (out->size() > 32767u * 2) return 0;
  return out->empty() ? 0 : 1;
}

int CRoVFontFile::GetData(unsigned int code, CRoElemArray* chain) const {
  if (!chain) return 0;
  chain->Remove(-1, 0);
  if (m_image.empty()) return 0;
  roVfd::Sections s;
  if (!roVfd::Locate(m_image.data(), m_image.size(), &s)) return 0;
  roVfd::GlyphRef g;
  if (!roVfd::FindGlyph(s, code, &g)) return 0;
  std::vector<roVfd::Stroke> strokes;
  if (!roVfd::Decode(g, &strokes)) return 0;
  const double kDeg = 3.14159265358979323846 / 180.0;
  for (const auto& st : strokes) {
    if (st.kind == 0) {
      chain->AddDt(st.points.data(), static_cast<unsigned long>(st.points.size()), 0, 0.0f);
    } else if (st.kind >= 2) {
      DtArc a{};
      a.radius = st.radius;
      a.center = DPoint{st.from.x - st.radius * std::cos(st.start * kDeg), st.from.y - st.radius * std::sin(st.start * kDeg)};
      a.start = st.start;
      if (st.kind <= 3) {
        a.end = st.end;
        a.flags = st.kind == 2 ? DTARC_CW : 0;
      } else {
        a.end = st.start + 360;
        a.flags = st.kind == 4 ? (DTARC_CW | DTARC_FULL) : DTARC_FULL;
      }
      chain->AddDt(&a);
    }
  }
  return 1;
}

int CRoVFontFile::SetData(unsigned int code, const CRoElemArray* chain) {
  if (m_image.empty() || !chain || chain->GetCount() == 0) return 0;
  roVfd::Sections s;
  if (!roVfd::Locate(m_image.data(), m_image.size(), &s)) return 0;
  roVfd::GlyphRef g;
  if (!roVfd::FindGlyph(s, code, &g)) return 0;
  std::vector<uint8_t> enc;
  double maxX = 0;
  if (!Encode(*chain, &enc, &maxX)) return 0;
  if (enc.size() & 1) enc.push_back(0);
  const int sec = g.section;
  const size_t glyphAt = m_sec[sec] + g.offset;
  const size_t entryAt = m_sec[0] + size_t(g.entry) * 6;
  const long newWords = long(enc.size() / 2), oldWords = g.words;
  const long d = newWords - oldWords;
  // Width field: the largest x of the chain's bounds (unwritten elements
  // included) in units of ten, toward zero.
  DRect bounds;
  if (chain->GetMaxRect(&bounds)) maxX = bounds.maxX;
  const double w = std::isfinite(maxX) ? std::trunc(maxX * 0.1) : 0;
  const uint16_t width = uint16_t(std::clamp(w, 0.0, 65534.0));
  m_image[entryAt] = BYTE(width & 0xFF);
  m_image[entryAt + 1] = BYTE(width >> 8);
  if (d != 0) {
    const uint32_t bit = sec == 2 ? 0x80000000u : 0;
    for (size_t e = size_t(g.entry) + 1; (e + 1) * 6 <= m_size[0]; ++e) {
      BYTE* p = m_image.data() + m_sec[0] + e * 6;
      const uint16_t ew = uint16_t(p[0] | (p[1] << 8));
      const uint32_t loc = VfdGet32(p + 2);
      if (ew == 0xFFFF || loc == 0xFFFFFFFFu || (loc & 0x80000000u) != bit) continue;
      VfdPut32(p + 2, bit | ((loc & 0x7FFFFFFFu) + uint32_t(int32_t(d))));
    }
    const size_t tail = glyphAt + 10 + size_t(oldWords) * 2;
    if (d > 0) {
      m_image.insert(m_image.begin() + long(tail), size_t(d) * 2, 0);
    } else {
      m_image.erase(m_image.begin() + long(tail) + 2 * d, m_image.begin() + long(tail));
    }
    VfdPut32(m_image.data() + 8 + 4 * sec, DWORD(long(m_size[sec]) + 2 * d));
  }
  m_image[glyphAt] = BYTE(newWords & 0xFF);
  m_image[glyphAt + 1] = BYTE((newWords >> 8) & 0xFF);
  std::memcpy(m_image.data() + glyphAt + 10, enc.data(), enc.size());
  SetViews();
  return 1;
}

int CRoVFontFile::AddData(unsigned int code, const CRoElemArray* chain, int secondary) {
  if (m_image.empty()) return 0;
  const int entry = roVfd::EntryOf(code);
  if (entry < 0 || (size_t(entry) + 1) * 6 > m_size[0]) return 0;
  const int sec = secondary ? 2 : 1;
  const uint32_t bit = secondary ? 0x80000000u : 0;
  // Only behind every later cell of the section, so that the order holds.
  for (size_t e = 0; (e + 1) * 6 <= m_size[0]; ++e) {
    const BYTE* p = m_image.data() + m_sec[0] + e * 6;
    const uint32_t loc = VfdGet32(p + 2);
    if (loc == 0xFFFFFFFFu) continue;
    if (int(e) == entry) return 0;
    if (int(e) > entry && (loc & 0x80000000u) == bit) return 0;
  }
  std::vector<uint8_t> enc;
  double maxX = 0;
  if (chain && chain->GetCount() > 0 && !Encode(*chain, &enc, &maxX)) return 0;
  if (enc.size() & 1) enc.push_back(0);
  if (m_size[sec] & 1) return 0;
  const uint32_t word = m_size[sec] / 2;
  if (word > 0x7FFFFFFFu) return 0;
  std::vector<uint8_t> glyph(10, 0);
  glyph[0] = uint8_t((enc.size() / 2) & 0xFF);
  glyph[1] = uint8_t((enc.size() / 2) >> 8);
  glyph.insert(glyph.end(), enc.begin(), enc.end());
  const size_t at = m_sec[sec] + m_size[sec];
  m_image.insert(m_image.begin() + long(at), glyph.begin(), glyph.end());
  VfdPut32(m_image.data() + 8 + 4 * sec, DWORD(m_size[sec] + glyph.size()));
  BYTE* p = m_image.data() + m_sec[0] + size_t(entry) * 6;
  const uint16_t width = enc.empty() ? 0 : uint16_t(std::clamp(std::trunc(maxX * 0.1), 0.0, 65534.0));
  p[0] = BYTE(width & 0xFF);
  p[1] = BYTE(width >> 8);
  VfdPut32(p + 2, bit | word);
  SetViews();
  return 1;
}

int CRoVFontFile::Save(const char* path) {
  if (m_image.empty()) return 0;
  CString target = path ? CString(path) : m_path;
  if (target.IsEmpty()) return 0;
  // Written beside the target and renamed over it, so a failed save leaves the old file.
  const CString temp = target + ".tmp";
  HANDLE f = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE || f == nullptr) return 0;
  DWORD done = 0;
  const bool ok = WriteFile(f, m_image.data(), DWORD(m_image.size()), &done, nullptr) && done == m_image.size() &&
                  FlushFileBuffers(f);
  CloseHandle(f);
  if (!ok || !MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp);
    return 0;
  }
  return 1;
}
