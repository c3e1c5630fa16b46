// Stored blocks of cumulative dimension nodes and their value parts in the current, older and damaged
// forms, for the dimension tests and the seeds of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DimBlocks.h"
#include "DimKindBlocks.h"
#include "DimSRBlocks.h"

namespace brask_test {

// A value part block: the attribute word and the version, cut or padded to nSize.
inline DimBytes SRPartBlock(uint32_t version, uint32_t word = 0x1000, size_t nSize = 12) {
  DimBytes b(12, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  b.resize(nSize, 0);
  return b;
}

// Fuzz seeds: selector 0x88 puts the block on a built cumulative dimension's node, 0x89 on its origin part,
// 0x8A on a value part and 0x8B on a value's leader.
inline std::vector<std::pair<std::string, DimBytes>> DimSRNodeSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, const DimBytes& block) {
    DimBytes b{selector, 0};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("sr-v30", 0x88, KindBlock(30, false, 86, 0x4000));
  add("sr-v1", 0x88, KindBlock(1, false, 86, 0x4000));
  add("sr-v10", 0x88, KindBlock(10, false, 86, 0x4000));
  add("sr-v25", 0x88, KindBlock(25, false, 86, 0x4000));
  add("sr-v30-short", 0x88, KindBlock(30, false, 70, 0x4000));
  add("sr-float-v20", 0x88, KindFloatBlock(20, false, 62, 0x14000));
  add("sr-float-short", 0x88, KindFloatBlock(12, false, 50, 0x4000));
  add("sr-oldstyle", 0x88, KindBlock(30, false, 86, 0x10004000));
  add("sr-invalid", 0x88, KindBlock(30, false, 86, 0x8004000));
  add("srpart-origin-v10", 0x89, SRPartBlock(10, 0x101000));
  add("srpart-origin-lost", 0x89, SRPartBlock(10, 0x1000));
  add("srpart-v5", 0x8A, SRPartBlock(5));
  add("srpart-v10-short", 0x8A, SRPartBlock(10, 0x1000, 9));
  add("srpart-invalid", 0x8A, SRPartBlock(10, 0x8001000));
  add("srpart-leader-float", 0x8B, SRLeaderBlock(10, 0x400010, true));
  add("srpart-leader-v15", 0x8B, SRLeaderBlock(15, 0x400010, false));
  return out;
}

}  // namespace brask_test
