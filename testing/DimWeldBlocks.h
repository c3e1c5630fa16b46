// Stored blocks of welding symbol nodes in the current, version-20, single-precision and damaged forms, for
// the dimension tests and the seeds of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DimBlocks.h"
#include "DimKindBlocks.h"

namespace brask_test {

// A 128-byte welding block: the settings head of KindBlock, weld size 2.5, the type and weld extension
// 1.5 (left zero in version 20, whose frame ends at the type). nSize cuts or pads it.
inline DimBytes WeldBlock(uint32_t version, uint32_t type, size_t nSize = 128, uint32_t word = 0x11000) {
  DimBytes b = KindBlock(version, false, 86, word);
  b.resize(128, 0);
  DimPutF64(b, 86, 2.5);
  DimPut32(b, 94, type);
  if (version != 20) DimPutF64(b, 98, 1.5);
  b.resize(nSize, 0);
  return b;
}

// The single-precision form (versions up to 10): the head of KindFloatBlock, float weld size 2.5 at 62 and
// the type at 66, 70 bytes; nSize cuts or pads it.
inline DimBytes WeldFloatBlock(uint32_t version, uint32_t type, size_t nSize = 70, uint32_t word = 0x11000) {
  DimBytes b = KindFloatBlock(version, false, 62, word);
  b.resize(70, 0);
  DimPutF32At(b, 62, 2.5f);
  DimPut32(b, 66, type);
  b.resize(nSize, 0);
  return b;
}

// Seeds of the dimension fuzz target for welding symbols: selector 0xA0 puts the block on the node of a
// mark alone, 0xA1 on the node of a symbol with a lead line, 0xA2 and 0xA3 on their first part (a mark part
// block); the second byte is the welding type.
inline std::vector<std::pair<std::string, DimBytes>> DimWeldSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, uint8_t type, const DimBytes& block) {
    DimBytes b{selector, type};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("weld-v30", 0xA0, 4, WeldBlock(30, 4));
  add("weld-v30-lead", 0xA1, 10, WeldBlock(30, 10));
  add("weld-v20", 0xA1, 16, WeldBlock(20, 16));
  add("weld-v20-short", 0xA0, 6, WeldBlock(20, 6, 90));
  add("weld-v30-short", 0xA0, 2, WeldBlock(30, 2, 110));
  add("weld-v30-badtype", 0xA1, 3, WeldBlock(30, 77));
  add("weld-v25", 0xA0, 1, WeldBlock(25, 1));
  add("weld-v31", 0xA0, 1, WeldBlock(31, 1));
  add("weld-invalid", 0xA1, 8, WeldBlock(30, 8, 128, 0x8011000));
  add("weld-float-v10", 0xA0, 5, WeldFloatBlock(10, 5));
  add("weld-float-v2-lead", 0xA1, 13, WeldFloatBlock(2, 13));
  add("weld-float-short", 0xA0, 7, WeldFloatBlock(10, 7, 66));
  add("weld-mark-v10", 0xA2, 0, MarkBlock(10));
  DimBytes shortMark = MarkBlock(10);
  DimPut32(shortMark, 0, 0x210);
  shortMark.resize(20);
  add("weld-lead-mark-short", 0xA3, 9, shortMark);
  return out;
}

}  // namespace brask_test
