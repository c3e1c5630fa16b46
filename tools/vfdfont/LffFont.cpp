#include "LffFont.h"

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "elements/RoElemArray.h"
#include "view/RoVFont.h"
#include "win/codepage.h"

namespace lff {

namespace {

// LFF units (cap height about 9) to the 350-unit design grid.
constexpr double kScale = 35.0;
constexpr double kOffset = 3.0;
constexpr double kPi = 3.14159265358979323846;
// Index cells of the legacy font: 114 rows of 94.
constexpr int kEntries = 64356 / 6;

struct Vertex {
  double x, y;
  double bulge;  // of the segment ending here
  bool arc;
};

DPoint Grid(double x, double y) { return DPoint{x * kScale + kOffset, y * kScale + kOffset}; }

void AddArc(CRoElemArray* chain, const Vertex& a, const Vertex& b) {
  const DPoint p = Grid(a.x, a.y), q = Grid(b.x, b.y);
  const double dx = q.x - p.x, dy = q.y - p.y, c = std::hypot(dx, dy);
  if (c <= 0 || b.bulge == 0) return;
  const double theta = 4 * std::atan(std::fabs(b.bulge));
  const double r = c / 2 / std::sin(theta / 2);
  const double d = r * std::cos(theta / 2);
  const double side = b.bulge > 0 ? 1 : -1;
  const DPoint centre{(p.x + q.x) / 2 - dy / c * d * side, (p.y + q.y) / 2 + dx / c * d * side};
  DtArc arc{};
  arc.center = centre;
  arc.radius = r;
  arc.start = std::atan2(p.y - centre.y, p.x - centre.x) * 180 / kPi;
  arc.end = std::atan2(q.y - centre.y, q.x - centre.x) * 180 / kPi;
  arc.flags = b.bulge < 0 ? DTARC_CW : 0;
  chain->AddDt(&arc);
}

void AddStroke(CRoElemArray* chain, const std::vector<Vertex>& vs) {
  std::vector<DPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) chain->AddDt(run.data(), static_cast<unsigned long>(run.size()), 0, 0.0f);
    run.clear();
  };
  for (size_t i = 0; i < vs.size(); ++i) {
    if (i > 0 && vs[i].arc) {
      flush();
      AddArc(chain, vs[i - 1], vs[i]);
    }
    if (run.empty() || i == 0 || vs[i].arc) run.clear();
    run.push_back(Grid(vs[i].x, vs[i].y));
  }
  flush();
}

std::vector<Vertex> ParseStroke(const std::string& line) {
  std::vector<Vertex> out;
  std::stringstream ss(line);
  std::string item;
  while (std::getline(ss, item, ';')) {
    Vertex v{0, 0, 0, false};
    std::stringstream vs(item);
    std::string f;
    int k = 0;
    while (std::getline(vs, f, ',')) {
      if (!f.empty() && f[0] == 'A') {
        v.bulge = std::strtod(f.c_str() + 1, nullptr);
        v.arc = true;
      } else if (k == 0) {
        v.x = std::strtod(f.c_str(), nullptr);
        ++k;
      } else {
        v.y = std::strtod(f.c_str(), nullptr);
        ++k;
      }
    }
    if (k == 2) out.push_back(v);
  }
  return out;
}

// The character code of a code point (first byte low), 0 when code page 932 has none.
unsigned CodeOf(char32_t cp) {
  if (cp == 0 || cp > 0xFFFF) return 0;
  const char16_t u = char16_t(cp);
  bool lossy = false;
  const std::string mb = brask::Utf16ToMultiByte(932, std::u16string_view(&u, 1), &lossy);
  if (lossy || mb.empty() || mb.size() > 2) return 0;
  unsigned code = static_cast<unsigned char>(mb[0]);
  if (mb.size() == 2) code |= unsigned(static_cast<unsigned char>(mb[1])) << 8;
  return code;
}

}  // namespace

bool Convert(const std::string& text, CRoVFontFile* out, Result* result) {
  if (!out || !result) return false;
  struct Glyph {
    unsigned code;
    bool wide;  // a double-byte character of its own (preferred over a half-width stand-in)
    std::vector<std::vector<Vertex>> strokes;
  };
  std::map<int, Glyph> byEntry;
  std::stringstream in(text);
  std::string line;
  Glyph* cur = nullptr;
  Glyph pending;
  bool inGlyph = false;
  auto finish = [&] {
    if (!inGlyph) return;
    inGlyph = false;
    const int entry = CRoVFont::CodeToEntry(pending.code);
    if (entry < 0 || entry >= kEntries) {
      ++result->skipped;
      return;
    }
    auto it = byEntry.find(entry);
    if (it != byEntry.end() && (it->second.wide || !pending.wide)) return;
    byEntry[entry] = pending;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    if (line[0] == '#') {
      if (line.find("License") != std::string::npos || line.find("Author") != std::string::npos ||
          line.find("Name") != std::string::npos || line.find("Creator") != std::string::npos)
        result->notice += line.substr(1) + "\n";
      continue;
    }
    if (line[0] == '[') {
      finish();
      const char32_t cp = char32_t(std::strtoul(line.c_str() + 1, nullptr, 16));
      pending = Glyph{CodeOf(cp), false, {}};
      pending.wide = pending.code > 0xFF;
      inGlyph = true;
      if (pending.code == 0) {
        inGlyph = false;
        ++result->skipped;
      }
      continue;
    }
    if (inGlyph) {
      auto vs = ParseStroke(line);
      if (vs.size() >= 2) pending.strokes.push_back(std::move(vs));
    }
  }
  finish();
  (void)cur;
  if (!out->Create(kEntries)) return false;
  CRoElemArray chain;
  for (const auto& [entry, g] : byEntry) {
    chain.Remove(-1, 0);
    for (const auto& s : g.strokes) AddStroke(&chain, s);
    // Kanji (rows 16 and below) in the secondary section, the rest in the primary one.
    if (out->AddData(g.code, &chain, entry >= 15 * 94 ? 1 : 0))
      ++result->glyphs;
    else
      ++result->skipped;
  }
  return result->glyphs > 0;
}

}  // namespace lff
