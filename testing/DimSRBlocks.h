// Stored blocks of cumulative dimension leaders in the current, older float and damaged forms, for the
// dimension tests and the seeds of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DimBlocks.h"

namespace brask_test {

// A leader block: underline 1, side -1, target (10, -20), extension end and draw point (10, 0), base (0, 0),
// width 4, extension 2 and offset 1 as doubles (108 bytes) or, with bFloats, as the older floats (96
// bytes). nSize cuts it when nonzero.
inline DimBytes SRLeaderBlock(uint32_t version, uint32_t word, bool bFloats, size_t nSize = 0) {
  DimBytes b(bFloats ? 96 : 108, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPut32(b, 12, 1);
  DimPut32(b, 16, static_cast<uint32_t>(-1));
  const double pts[8] = {10, -20, 10, 0, 10, 0, 0, 0};
  for (int i = 0; i < 8; ++i) DimPutF64(b, 20 + 8 * size_t(i), pts[i]);
  const double len[3] = {4, 2, 1};
  for (int i = 0; i < 3; ++i) {
    if (bFloats) {
      const float f = static_cast<float>(len[i]);
      std::memcpy(&b[84 + 4 * size_t(i)], &f, 4);
    } else {
      DimPutF64(b, 84 + 8 * size_t(i), len[i]);
    }
  }
  if (nSize != 0) b.resize(nSize);
  return b;
}

// Fuzz seeds: selector 0x3A puts the block on a polyline record under the cumulative leader's procedure.
inline std::vector<std::pair<std::string, DimBytes>> DimSRSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, const DimBytes& block) {
    DimBytes b{0x3A, 0};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("srleader-v20", SRLeaderBlock(20, 0x400010, false));
  add("srleader-float96-v10", SRLeaderBlock(10, 0xC00010, true));
  add("srleader-float-short90", SRLeaderBlock(10, 0x400010, false, 90));
  add("srleader-v15", SRLeaderBlock(15, 0x400010, false));
  add("srleader-v20-short", SRLeaderBlock(20, 0x400010, false, 60));
  add("srleader-invalid", SRLeaderBlock(20, 0x8400010, false));
  return out;
}

}  // namespace brask_test
