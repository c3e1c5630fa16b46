// Stored blocks of surface finish mark nodes in the current, older double-precision, single-precision and
// damaged forms, for the dimension tests and the seeds of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DimKindBlocks.h"

namespace brask_test {

inline void DimPutI32(DimBytes& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }

// The 102-byte block of a double-precision version: the kind head of KindBlock (character height 3.5,
// style 2, Fpunder 3, DigitsZero 1 ...), finish size 6, the type code and the count. nSize cuts or pads it.
inline DimBytes FinishBlock(uint32_t version, int32_t type, int32_t count, size_t nSize = 102,
                            uint32_t word = 0x11000) {
  DimBytes b = KindBlock(version, false, 86, word);
  b.resize(102, 0);
  DimPutF64(b, 86, 6.0);
  DimPutI32(b, 94, type);
  DimPutI32(b, 98, count);
  b.resize(nSize, 0);
  return b;
}

// The 78-byte single-precision form of the same settings, cut or padded to nSize.
inline DimBytes FinishFloatBlock(uint32_t version, int32_t type, int32_t count, size_t nSize = 78,
                                 uint32_t word = 0x11000) {
  DimBytes b = KindFloatBlock(version, false, 62, word);
  b.resize(78, 0);
  DimPutF64(b, 62, 6.0);
  DimPutI32(b, 70, type);
  DimPutI32(b, 74, count);
  b.resize(nSize, 0);
  return b;
}

// Seeds of the dimension fuzz target for finish mark nodes: selector 0x98 + the built mark (bits 0-2: open
// V on a line, closed V with a row and the extension line, inscribed circle on an arc, wave mark, row of
// triangles, leader form, corner circle, two roughness texts).
inline std::vector<std::pair<std::string, DimBytes>> DimFinishSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t mark, const DimBytes& block) {
    DimBytes b{static_cast<uint8_t>(0x98 | (mark & 7)), 0};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("finish-v30-open", 0, FinishBlock(30, 0, 1));
  add("finish-v30-row", 1, FinishBlock(30, 3, 3));
  add("finish-v30-circle-arc", 2, FinishBlock(30, 4, 1));
  add("finish-v30-wave", 3, FinishBlock(30, -1, 1));
  add("finish-v30-triangles", 4, FinishBlock(30, -2, 5));
  add("finish-v30-leader", 5, FinishBlock(30, 1, 1));
  add("finish-v30-type7", 6, FinishBlock(30, 7, 200));
  add("finish-v10", 7, FinishBlock(10, 3, 2));
  add("finish-v1", 0, FinishBlock(1, 2, 1));
  add("finish-v25", 1, FinishBlock(25, 0, 1));
  add("finish-v30-short", 2, FinishBlock(30, 0, 1, 90));
  add("finish-invalid", 3, FinishBlock(30, 0, 1, 102, 0x8011000));
  add("finish-float-v20", 4, FinishFloatBlock(20, -2, 4));
  add("finish-float-v12-long", 5, FinishFloatBlock(12, 5, 1, 96));
  add("finish-float-short", 6, FinishFloatBlock(20, 0, 1, 70));
  return out;
}

}  // namespace brask_test
