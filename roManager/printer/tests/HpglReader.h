// A small HP-GL reader of its own for the plotter tests: it runs the commands
// of a plot (IN, IP, SC, SP, LT, PU, PD, PA, CI, AA, PM, FP, EP, PG and the
// pen speed and force commands) and keeps what the pen drew as strokes of
// points in plotter units, arcs and circles broken into short chords.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "afx/afxfile.h"

namespace hpgl_test {

// What a memory file holds, its position left at the end.
inline std::string MemBytes(CMemFile& f) {
  const ULONGLONG n = f.GetLength();
  std::string s(size_t(n), '\0');
  f.SeekToBegin();
  if (n) f.Read(s.data(), UINT(n));
  f.SeekToEnd();
  return s;
}

struct Pt {
  double x, y;
};

struct Stroke {
  std::vector<Pt> points;
  int pen;
};

struct Plot {
  std::vector<Stroke> strokes;
  std::vector<Pt> absolute;   // every PA position, in order
  std::vector<std::string> commands;  // mnemonics in order
  std::vector<std::string> unknown;   // mnemonics the reader does not know
  double ip[4] = {0, 0, 0, 0};
  bool hasIp = false;
  int polygons = 0;  // PM0 .. PM2 cycles
  bool ok = true;    // every command well formed
};

// Parses the text; a command is two letters with parameters up to ';'.
// Bytes before the first command (device set-up with escapes) are skipped up
// to the first "IN;".
inline Plot Read(const std::string& text) {
  Plot out;
  size_t pos = text.find("IN;");
  if (pos == std::string::npos) pos = 0;
  bool down = false;
  int pen = 0;
  Pt cur{0, 0};
  long stroke = -1;  // index of the stroke being drawn
  auto lineTo = [&](Pt p) {
    if (stroke < 0) {
      out.strokes.push_back(Stroke{{cur}, pen});
      stroke = long(out.strokes.size()) - 1;
    }
    out.strokes[size_t(stroke)].points.push_back(p);
  };
  auto lift = [&] { stroke = -1; };
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n' || c == '\r' || c == ' ') {
      ++pos;
      continue;
    }
    if (c == 0x1B) {  // an escape sequence up to its terminator
      size_t end = text.find_first_of("JAB;\n", pos + 1);
      pos = end == std::string::npos ? text.size() : end + 1;
      continue;
    }
    if (pos + 2 > text.size()) {
      out.ok = false;
      break;
    }
    const std::string name = text.substr(pos, 2);
    const size_t semi = text.find(';', pos + 2);
    if (semi == std::string::npos) {
      out.ok = false;
      break;
    }
    const std::string args = text.substr(pos + 2, semi - pos - 2);
    pos = semi + 1;
    out.commands.push_back(name);
    std::vector<double> v;
    {
      std::string a = args;
      for (char& ch : a)
        if (ch == ',') ch = ' ';
      std::istringstream is(a);
      double d;
      while (is >> d) v.push_back(d);
      if (!is.eof()) out.ok = false;
    }
    if (name == "IN" || name == "SC" || name == "PG" || name == "VS" || name == "FS" || name == "LT" ||
        name == "FP" || name == "EP") {
      continue;
    }
    if (name == "IP") {
      if (v.size() == 4) {
        for (int i = 0; i < 4; ++i) out.ip[i] = v[i];
        out.hasIp = true;
      }
      continue;
    }
    if (name == "SP") {
      pen = v.empty() ? 0 : int(v[0]);
      lift();
      continue;
    }
    if (name == "PU") {
      down = false;
      lift();
      continue;
    }
    if (name == "PD") {
      // The pen touches the paper: a dot at least.
      if (!down) {
        out.strokes.push_back(Stroke{{cur}, pen});
        stroke = long(out.strokes.size()) - 1;
      }
      down = true;
      continue;
    }
    if (name == "PM") {
      if (!v.empty() && v[0] == 0) ++out.polygons;
      continue;
    }
    if (name == "PA") {
      if (v.size() != 2) {
        out.ok = false;
        continue;
      }
      const Pt p{v[0], v[1]};
      out.absolute.push_back(p);
      if (down) lineTo(p);
      cur = p;
      continue;
    }
    if (name == "CI") {
      if (v.empty()) {
        out.ok = false;
        continue;
      }
      const double r = v[0];
      Stroke s{{}, pen};
      for (int i = 0; i <= 360; ++i)
        s.points.push_back(Pt{cur.x + r * std::cos(i * M_PI / 180), cur.y + r * std::sin(i * M_PI / 180)});
      out.strokes.push_back(s);
      lift();
      continue;
    }
    if (name == "AA") {
      if (v.size() < 3) {
        out.ok = false;
        continue;
      }
      const Pt c{v[0], v[1]};
      const double r = std::hypot(cur.x - c.x, cur.y - c.y);
      const double a0 = std::atan2(cur.y - c.y, cur.x - c.x);
      const int n = std::max(1, int(std::fabs(v[2])));
      Pt p = cur;
      for (int i = 1; i <= n; ++i) {
        const double a = a0 + v[2] * M_PI / 180 * i / n;
        p = Pt{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        if (down) lineTo(p);
      }
      cur = p;
      continue;
    }
    out.unknown.push_back(name);
  }
  return out;
}

// Distance of p from the segment a-b.
inline double SegDist(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance of p from what the plot drew.
inline double DistToPlot(const Plot& plot, Pt p) {
  double best = 1e300;
  for (const Stroke& s : plot.strokes) {
    if (s.points.size() == 1) best = std::fmin(best, std::hypot(p.x - s.points[0].x, p.y - s.points[0].y));
    for (size_t i = 1; i < s.points.size(); ++i) best = std::fmin(best, SegDist(p, s.points[i - 1], s.points[i]));
  }
  return best;
}

}  // namespace hpgl_test
