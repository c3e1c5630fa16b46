// Stored blocks of the radius, diameter, leader and balloon dimension nodes and of balloon leaders, in the
// current, older double-precision, single-precision and damaged forms, for the dimension tests and the seeds
// of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DimBlocks.h"

namespace brask_test {

inline void DimPut16(DimBytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
inline void DimPutF32At(DimBytes& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

// The 86-byte (bLeader false) or 94-byte head block of a kind in a double-precision version: character
// height 3.5, width 3, line spacing 1.5, an older or current character attribute (colour 7), style 2,
// Fpunder 3, line attribute pen 1 colour 9 tips 1/0, attribute bits 0x400, Ballrad 6 and DigitsZero 1.
// nSize cuts or pads it.
inline DimBytes KindBlock(uint32_t version, bool bLeader, size_t nSize, uint32_t word = 0x11000) {
  DimBytes b(bLeader ? 94 : 86, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 12, 3.5);
  DimPutF64(b, 20, 3.0);
  DimPutF64(b, 52, 1.5);
  const bool old = version == 1 || version == 2 || version == 10;
  b[60] = 1;  // pen
  if (old) {
    b[61] = 7;  // 8-bit colour, then the bases
    b[62] = 1;
    b[63] = 2;
  } else {
    DimPut16(b, 61, 7);
    b[63] = 1;
    b[64] = 2;
  }
  DimPut16(b, 68, 2);
  DimPut16(b, 70, 3);
  b[72] = 1;
  if (old) {
    b[73] = 9;
    b[75] = 1;  // start tip
  } else {
    DimPut16(b, 73, 9);
    b[76] = 1;
  }
  DimPut32(b, 80, 0x400);
  if (bLeader) {
    DimPutF64(b, 84, 6.0);
    DimPut16(b, 92, 1);
  } else {
    DimPut16(b, 84, 1);
  }
  b.resize(nSize, 0);
  return b;
}

// The single-precision form of the same settings: 62 bytes (66 with Ballrad), cut or padded to nSize.
inline DimBytes KindFloatBlock(uint32_t version, bool bLeader, size_t nSize, uint32_t word = 0x11000) {
  DimBytes b(bLeader ? 66 : 62, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF32At(b, 12, 3.5f);
  DimPutF32At(b, 16, 3.0f);
  DimPutF32At(b, 32, 1.5f);
  b[36] = 1;
  DimPut16(b, 37, 7);
  DimPut16(b, 44, 2);
  DimPut16(b, 46, 3);
  b[48] = 1;
  DimPut16(b, 49, 9);
  b[52] = 1;
  DimPut32(b, 56, 0x400);
  if (bLeader) {
    DimPutF32At(b, 60, 6.0f);
    DimPut16(b, 64, 1);
  } else {
    DimPut16(b, 60, 1);
  }
  b.resize(nSize, 0);
  return b;
}

// A balloon leader block of an older version: the first 36 bytes of the tip arrow block (directions 1,
// scales 1 and nEndScale), cut or padded to nSize.
inline DimBytes BallLeaderOldBlock(uint32_t version, double nEndScale, size_t nSize = 36, uint32_t word = 0x10) {
  DimBytes b(36, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPut32(b, 12, 1);
  DimPut32(b, 16, 1);
  DimPutF64(b, 20, 1.0);
  DimPutF64(b, 28, nEndScale);
  b.resize(nSize, 0);
  return b;
}

// Seeds of the dimension fuzz target for the radius, diameter, leader and balloon nodes (selector 0x80 +
// kind) and the balloon's lead line (0x87): every version, the single-precision forms and damaged blocks.
inline std::vector<std::pair<std::string, DimBytes>> DimKindSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, const DimBytes& block) {
    DimBytes b{selector, 0x11};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  const char* kinds[] = {"radius", "diameter", "leader", "balloon"};
  for (uint8_t k = 0; k < 4; ++k) {
    const bool lead = k >= 2;
    const size_t full = lead ? 94 : 86, single = lead ? 66 : 62;
    const std::string n = kinds[k];
    add(n + "-v30", 0x80 | k, KindBlock(30, lead, full));
    add(n + "-v31", 0x80 | k, KindBlock(31, lead, full));
    add(n + "-v1", 0x80 | k, KindBlock(1, lead, full));
    add(n + "-v2", 0x80 | k, KindBlock(2, lead, full));
    add(n + "-v10", 0x80 | k, KindBlock(10, lead, full));
    add(n + "-v25", 0x80 | k, KindBlock(25, lead, full));
    add(n + "-v30-short", 0x80 | k, KindBlock(30, lead, full - 10));
    add(n + "-invalid", 0x80 | k, KindBlock(30, lead, full, 0x8011000));
    add(n + "-float-v20", 0x80 | k, KindFloatBlock(20, lead, single));
    add(n + "-float-short", 0x80 | k, KindFloatBlock(12, lead, single - 2));
  }
  add("ballleader-v20", 0x87, TipArrowBlock(20, 0x10, 1, 1, 1.0, 2.0, 0x402, 0.0, 6.0));
  add("ballleader-v10", 0x87, BallLeaderOldBlock(10, 2.5));
  add("ballleader-v10-short", 0x87, BallLeaderOldBlock(10, 2.5, 20));
  add("ballleader-v5-long", 0x87, BallLeaderOldBlock(5, 0.0, 56));
  add("ballleader-invalid", 0x87, TipArrowBlock(20, 0x8000010, 2, 2, 1.0, 1.0));
  return out;
}

}  // namespace brask_test
