// Helpers for vfont_file_test.cpp, vfd_corpus_test.cpp, view_render_test.cpp, view_text_test.cpp.
// Small stroke fonts written by the font writer for the tests, and the raw
// bytes of hand-made font images.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "elements/RoElemArray.h"
#include "view/RoVFont.h"

namespace vfont_test {

// Character codes of a code page 932 string: the first byte low, the second high.
inline std::vector<unsigned> CodesOf(const char* s) {
  std::vector<unsigned> out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    if (((p[0] >= 0x81 && p[0] <= 0x9F) || (p[0] >= 0xE0 && p[0] <= 0xFC)) && p[1]) {
      out.push_back(p[0] | unsigned(p[1]) << 8);
      p += 2;
    } else {
      out.push_back(p[0]);
      ++p;
    }
  }
  return out;
}

inline void AddLine(CRoElemArray* c, double x0, double y0, double x1, double y1) {
  DtLine l{{x0, y0}, {x1, y1}};
  c->AddDt(&l);
}
inline void AddArc(CRoElemArray* c, double cx, double cy, double r, double a0, double a1, uint16_t flags) {
  DtArc a{};
  a.center = {cx, cy};
  a.radius = r;
  a.start = a0;
  a.end = a1;
  a.flags = flags;
  c->AddDt(&a);
}
inline void AddPoly(CRoElemArray* c, std::vector<DPoint> pts, bool closed) {
  c->AddDt(pts.data(), static_cast<unsigned long>(pts.size()), closed ? DTPOLY_CLOSED : 0, 0.0f);
}

// A glyph that differs from code to code: a frame, a bar placed by the code,
// and by turns an arc, a full circle and a closed polyline.
inline void GlyphFor(unsigned code, CRoElemArray* c) {
  c->Remove(-1, 0);
  const int k = int(code % 7);
  AddPoly(c, {{40, 20}, {310, 20}, {310, 330}, {40, 330}}, true);
  AddLine(c, 60, 60 + 30 * k, 290, 60 + 30 * k);
  if (k % 3 == 0) AddArc(c, 175, 175, 60, 0, 180, DTARC_CW);
  if (k % 3 == 1) AddArc(c, 175, 175, 50, 30, 390, DTARC_FULL);
  if (k % 3 == 2) AddArc(c, 175, 175, 70, 200, 340, 0);
}

// Writes a font with glyphs for the given codes (alternating sections);
// `entries` index cells. Returns the writer's save result.
inline int WriteFont(const std::string& path, std::vector<unsigned> codes, int entries = 94 * 50) {
  CRoVFontFile f;
  if (!f.Create(entries)) return 0;
  std::map<int, unsigned> byEntry;
  for (unsigned c : codes) {
    const int e = CRoVFont::CodeToEntry(c);
    if (e >= 0 && e < entries) byEntry.emplace(e, c);
  }
  CRoElemArray chain;
  for (const auto& [e, c] : byEntry) {
    GlyphFor(c, &chain);
    if (!f.AddData(c, &chain, e % 2)) return 0;
  }
  return f.Save(path.c_str());
}

// Elements of a chain (continuation slots of polylines not counted).
inline int Elements(const CRoElemArray& c) {
  int n = 0;
  for (int i = 0; i < c.GetCount(); ++i) {
    DtElem e;
    if (c.GetElem(i, &e) != ROELEM_POLYLINE_NEXT) ++n;
  }
  return n;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
inline uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
inline void SetLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace vfont_test
