// Helpers for the hatch_*_test.cpp tests: hatching blocks built byte by byte
// from the stored layout (not through the code under test), and records
// that carry them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/roDValue.h"
#include "database/RoDtbRecordObj.h"

namespace hatch_fixture {

// A copy of a field of a packed structure (gtest binds references).
template <typename T>
T V(T v) {
  return v;
}

struct Bytes {
  std::vector<uint8_t> b;
  explicit Bytes(size_t n) : b(n, 0) {}
  template <typename T>
  void Put(size_t at, T v) {
    if (b.size() < at + sizeof v) b.resize(at + sizeof v, 0);
    std::memcpy(&b[at], &v, sizeof v);
  }
  template <typename T>
  T Get(size_t at) const {
    T v;
    std::memcpy(&v, &b[at], sizeof v);
    return v;
  }
};

// A 68-byte segment cell.
inline std::vector<uint8_t> SegCell(DPoint a, DPoint c) {
  Bytes x(68);
  x.Put<int32_t>(0, 1);
  x.Put(4, a);
  x.Put(20, c);
  return x.b;
}

// The square (0,0)-(w,h) as four segment cells.
inline std::vector<std::vector<uint8_t>> Square(double x0, double y0, double x1, double y1) {
  const DPoint p[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  std::vector<std::vector<uint8_t>> out;
  for (int i = 0; i < 4; ++i) out.push_back(SegCell(p[i], p[i + 1]));
  return out;
}

// A line hatching (kind 1) block of the current layout: loops of cells,
// pitch 2 at 45 degrees, pen 3, colour 5, line style 2; loop 0 outlined.
inline std::vector<uint8_t> LineBlock(const std::vector<std::vector<std::vector<uint8_t>>>& loops) {
  Bytes x(343);
  x.Put<uint32_t>(0, 0x0002FFFF);
  x.Put<uint32_t>(4, 1);                 // kind
  x.Put<uint32_t>(8, 1);                 // flags: drawing lengths
  x.Put<uint8_t>(4 + 55, 3);             // pen
  x.Put<uint16_t>(4 + 56, 5);            // colour
  x.Put<uint8_t>(4 + 58, 2);             // line style
  x.Put(4 + 62, DPoint{1, 1});           // base point
  x.Put<int32_t>(4 + 78, 1);             // pitch count
  x.Put<double>(4 + 82, 2.0);
  x.Put<int32_t>(4 + 114, 1);            // angle count
  x.Put<double>(4 + 118, 45.0);
  x.Put(267, DRect{0, 0, 10, 10});
  x.Put<int32_t>(299, static_cast<int32_t>(loops.size()));
  size_t at = 343;
  for (size_t i = 0; i < loops.size(); ++i, at += 47) {
    x.Put<uint32_t>(at, i == 0 ? 1 : 0);
    x.Put<int32_t>(at + 4, static_cast<int32_t>(loops[i].size()));
    x.Put<uint8_t>(at + 8, 4);  // outline pen
  }
  x.b.resize(343 + 47 * loops.size(), 0);
  for (const auto& loop : loops)
    for (const auto& cell : loop) {
      x.b.insert(x.b.end(), cell.begin(), cell.end());
      at += 68;
    }
  return x.b;
}

// The same hatching in the older 339-byte layout with packed cells: the
// segments take 36 bytes each.
inline std::vector<uint8_t> OldLineBlock(const std::vector<std::vector<std::vector<uint8_t>>>& loops) {
  Bytes x(339);
  x.Put<uint32_t>(0, 1);           // kind
  x.Put<uint32_t>(4, 1);           // outline flag of the loops
  x.Put<uint8_t>(12, 4);           // packed outline attribute: pen 4
  x.Put<uint8_t>(51 + 4, 3);       // packed attribute: pen, colour, line style
  x.Put<uint8_t>(51 + 5, 5);
  x.Put<uint8_t>(51 + 6, 2);
  x.Put(51 + 11, DPoint{1, 1});
  x.Put<int32_t>(51 + 27, 1);
  x.Put<double>(51 + 31, 2.0);
  x.Put<int32_t>(51 + 63, 1);
  x.Put<double>(51 + 67, 45.0);
  x.Put<int32_t>(295, static_cast<int32_t>(loops.size()));
  x.Put<uint32_t>(307, 0);  // packed cells
  for (size_t i = 0; i < loops.size(); ++i) x.Put<int32_t>(339 + 4 * i, static_cast<int32_t>(loops[i].size()));
  for (const auto& loop : loops)
    for (const auto& cell : loop) {
      const size_t size = cell[0] == 1 ? 36 : cell[0] == 2 ? 46 : cell[0] == 4 ? 62 : 68;
      x.b.insert(x.b.end(), cell.begin(), cell.begin() + size);
    }
  return x.b;
}

// A hatching node record (no drawing) carrying the block.
inline CRoDtbRecord NodeWith(const std::vector<uint8_t>& block, const char* name = "BaseModule::Hatching::Line") {
  CRoDtbRecord r;
  r.SetDtNode(name);
  r.SetEntityProc("CRoHatchingProc", block.data(), static_cast<DWORD>(block.size()));
  return r;
}

}  // namespace hatch_fixture
