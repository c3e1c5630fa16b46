// Stored blocks of arc-length dimension nodes, current and damaged, for the
// dimension tests and the seeds of the dimension fuzz target (selector 0xC0:
// the block of an arc-length dimension node, 0xC1 of a serial arc-length one).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DimArcBlocks.h"
#include "DimBlocks.h"

namespace brask_test {

// DimArcLenAttr: the arc of radius 10 about (0, 0) from 0 to 90 degrees in
// the given mode. nSize cuts or pads the block.
inline DimBytes ArcLenBlock(uint32_t version, size_t nSize = 58, uint32_t word = 0x11000, uint32_t mode = 2) {
  DimBytes b(58, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 28, 10.0);
  DimPutF64(b, 44, 90.0);
  DimPut32(b, 54, mode);
  b.resize(nSize, 0);
  return b;
}

inline std::vector<std::pair<std::string, DimBytes>> DimArcLenSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, const DimBytes& block) {
    DimBytes b{selector, 0x11};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("arclen-v10", 0xC0, ArcLenBlock(10));
  add("arclen-v11-circle", 0xC0, ArcLenBlock(11, 58, 0x11000, 3));
  add("arclen-v10-parallel", 0xC0, ArcLenBlock(10, 58, 0x11000, 1));
  add("arclen-v7", 0xC0, ArcLenBlock(7));
  add("arclen-v12", 0xC0, ArcLenBlock(12));
  add("arclen-v10-short", 0xC0, ArcLenBlock(10, 57));
  add("arclen-invalid", 0xC0, ArcLenBlock(10, 58, 0x8011000));
  add("alserial-v30", 0xC1, ASerialBlock(30));
  add("alserial-v1", 0xC1, ASerialBlock(1));
  DimBytes head = ASerialBlock(30, 0x2000);
  head.resize(12);
  add("alserial-child-head", 0xC1, head);
  DimBytes cut = ASerialBlock(30);
  cut.resize(100);
  add("alserial-v30-short", 0xC1, cut);
  return out;
}

}  // namespace brask_test
