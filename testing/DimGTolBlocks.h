// Stored blocks of geometric tolerance nodes in the current, older double-precision, single-precision and
// damaged forms, for the tolerance tests and the seeds of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DimKindBlocks.h"

namespace brask_test {

// The 90-byte block of a version with the settings of KindBlock and the type at 86; nSize cuts or pads it.
inline DimBytes GTolBlock(uint32_t version, int32_t type, size_t nSize = 90, uint32_t word = 0x11000) {
  DimBytes b = KindBlock(version, false, 86, word);
  b.resize(90, 0);
  DimPut32(b, 86, static_cast<uint32_t>(type));
  b.resize(nSize, 0);
  return b;
}

// The single-precision form: the 62-byte head of KindFloatBlock and the type at 62 (66 bytes), cut or padded.
inline DimBytes GTolFloatBlock(uint32_t version, int32_t type, size_t nSize = 66, uint32_t word = 0x11000) {
  DimBytes b = KindFloatBlock(version, false, 62, word);
  b.resize(66, 0);
  DimPut32(b, 62, static_cast<uint32_t>(type));
  b.resize(nSize, 0);
  return b;
}

// Seeds of the dimension fuzz target for tolerance nodes: selector 0x90 + a frame (0), a datum with a
// triangle (1), a datum target (2) or a bent frame (3).
inline std::vector<std::pair<std::string, DimBytes>> DimGTolSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, const DimBytes& block) {
    DimBytes b{selector, 0x11};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("gtol-v30", 0x90, GTolBlock(30, 9));
  add("gtol-v30-datum", 0x91, GTolBlock(30, 14));
  add("gtol-v30-target", 0x92, GTolBlock(30, 15));
  add("gtol-v30-bent", 0x93, GTolBlock(30, 6));
  add("gtol-v10", 0x90, GTolBlock(10, 2));
  add("gtol-v2", 0x91, GTolBlock(2, 14));
  add("gtol-v25", 0x90, GTolBlock(25, 1));
  add("gtol-v30-type99", 0x90, GTolBlock(30, 99));
  add("gtol-v30-short", 0x93, GTolBlock(30, 3, 80));
  add("gtol-invalid", 0x92, GTolBlock(30, 15, 90, 0x8011000));
  add("gtol-float-v20", 0x90, GTolFloatBlock(20, 13));
  add("gtol-float-short", 0x91, GTolFloatBlock(12, 14, 60));
  return out;
}

}  // namespace brask_test
