// Stored blocks of the radius, diameter, leader and balloon dimension nodes and of balloon leaders, in the
// current, older double-precision, single-precision and damaged forms, for the dimension tests and the seeds
// of the dimension fuzz target.
#pragma once

#include <cstdint>
#include <cstring>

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

}  // namespace brask_test
