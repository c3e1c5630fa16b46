// Stored blocks of angular and serial angular dimension nodes, in every
// version and in damaged forms, for the dimension tests and the seeds of the
// dimension fuzz target (selector 0x40 and up: the block of a dimension node
// of the kind in bit 0, 0 angular, 1 serial angular).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DimBlocks.h"

namespace brask_test {

// DimArcAttr: legs (10, 0) and (0, 10) as points about the vertex (0, 0); a
// reference mode makes the second leg a line. nSize cuts or pads the block.
inline DimBytes ArcBlock(uint32_t version, uint32_t ref, size_t nSize, uint32_t word = 0x11000) {
  DimBytes b(104, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPut32(b, 12, 0);
  DimPutF64(b, 16, 10.0);
  DimPutF64(b, 24, 0.0);
  DimPut32(b, 48, ref != 0 ? 1 : 0);
  DimPutF64(b, 52, 0.0);
  DimPutF64(b, 60, 10.0);
  DimPutF64(b, 68, ref != 0 ? 0.0 : 0.0);
  DimPutF64(b, 76, ref != 0 ? 20.0 : 0.0);
  DimPutF64(b, 84, 0.0);
  DimPutF64(b, 92, 0.0);
  DimPut32(b, 100, ref);
  b.resize(nSize, 0);
  return b;
}

inline void DimPutF32(DimBytes& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

// DimASerialAttr in the 130-byte layout (versions 1, 2, 10 and 30): character
// height 3.5, TextGapL 1, ELExtension 2, ELOffset 1.5, DLExtension 4,
// DLOffset 0.5, count 2, digits kept 1; byte 70 holds 3 (a version-1 block
// keeps its kept digits there).
inline DimBytes ASerialBlock(uint32_t version, uint32_t word = 0x12000) {
  DimBytes b(130, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 12, 3.5);
  DimPutF64(b, 20, 3.0);
  b[70] = 3;
  DimPut32(b, 80, 0x3);
  DimPutF64(b, 84, 1.0);
  DimPutF64(b, 92, 2.0);
  DimPutF64(b, 100, 1.5);
  DimPutF64(b, 108, 4.0);
  DimPutF64(b, 116, 0.5);
  DimPut32(b, 124, 2);
  b[128] = 1;
  return b;
}

// The older 86-byte float layout of the same settings.
inline DimBytes ASerialFloatBlock(uint32_t version, uint32_t word = 0x12000) {
  DimBytes b(86, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF32(b, 12, 3.5f);
  DimPutF32(b, 16, 3.0f);
  b[46] = 2;
  DimPut32(b, 56, 0x3);
  DimPutF32(b, 60, 1.0f);
  DimPutF32(b, 64, 2.0f);
  DimPutF32(b, 68, 1.5f);
  DimPutF32(b, 72, 4.0f);
  DimPutF32(b, 76, 0.5f);
  DimPut32(b, 80, 2);
  b[84] = 1;
  return b;
}

inline std::vector<std::pair<std::string, DimBytes>> DimArcSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, const DimBytes& block) {
    DimBytes b{selector, 0x11};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("arc-v11-ref", 0x40, ArcBlock(11, 1, 104));
  add("arc-v10", 0x40, ArcBlock(10, 0, 100));
  add("arc-v1", 0x40, ArcBlock(1, 0, 100));
  add("arc-v5", 0x40, ArcBlock(5, 0, 100));
  add("arc-v11-short", 0x40, ArcBlock(11, 1, 100));
  add("arc-v10-short", 0x40, ArcBlock(10, 0, 60));
  add("arc-invalid", 0x40, ArcBlock(11, 0, 104, 0x8011000));
  add("aserial-v30", 0x41, ASerialBlock(30));
  add("aserial-v1", 0x41, ASerialBlock(1));
  add("aserial-v2", 0x41, ASerialBlock(2));
  add("aserial-v10", 0x41, ASerialBlock(10));
  add("aserial-float-v1", 0x41, ASerialFloatBlock(1));
  add("aserial-float-v10", 0x41, ASerialFloatBlock(10));
  DimBytes cut = ASerialFloatBlock(2);
  cut.resize(80);
  add("aserial-float-short", 0x41, cut);
  DimBytes head = ASerialBlock(30, 0x2000);
  head.resize(12);
  add("aserial-child-head", 0x41, head);
  DimBytes shortTop = ASerialBlock(30);
  shortTop.resize(100);
  add("aserial-v30-short", 0x41, shortTop);
  return out;
}

}  // namespace brask_test
