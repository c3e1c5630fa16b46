// Stored blocks of dimension part records, as the drawing format holds them,
// in every version and in damaged forms, for the dimension tests and the
// seeds of the dimension fuzz target. Each seed is the fuzz target's input:
// a selector byte (procedure in bits 0-1, 4 and 5: 0 tip arrow, 1 plain part,
// 2 dimension node, 3 text, 0x10 mark, 0x11 mark text, 0x12 arc text, 0x13
// arc mark, 0x20 extension line, 0x21 linear node, 0x22 serial linear node;
// record kind in bits 2-3: line, arc, polyline, text), a
// tips byte (start tip in the low nibble, end tip in the high one), then the
// block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace brask_test {

using DimBytes = std::vector<uint8_t>;

inline void DimPut32(DimBytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
inline void DimPutF64(DimBytes& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

// The 56-byte tip arrow block of a version (20 current, 10 older).
inline DimBytes TipArrowBlock(uint32_t version, uint32_t word, int ds, int de, double ss, double se,
                              uint32_t sizeFlags = 0, double sizeS = 0, double sizeE = 0) {
  DimBytes b(56, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPut32(b, 12, static_cast<uint32_t>(ds));
  DimPut32(b, 16, static_cast<uint32_t>(de));
  DimPutF64(b, 20, ss);
  DimPutF64(b, 28, se);
  DimPut32(b, 36, sizeFlags);
  DimPutF64(b, 40, sizeS);
  DimPutF64(b, 48, sizeE);
  return b;
}

// The 8-byte base block of a part or a dimension node.
inline DimBytes BaseBlock(uint32_t word) {
  DimBytes b(8, 0);
  DimPut32(b, 0, word);
  return b;
}

// The 56-byte text block: value 12.5 (kind 2) or (3, 4) (kind 1).
inline DimBytes TextBlock(uint32_t version, uint32_t kind, uint32_t prefixLen, uint32_t suffixLen) {
  DimBytes b(56, 0);
  DimPut32(b, 0, 2);
  DimPut32(b, 8, version);
  const int16_t d = 2, k = 1;
  std::memcpy(&b[12], &d, 2);
  std::memcpy(&b[14], &k, 2);
  DimPut32(b, 24, 1);
  DimPut32(b, 28, kind);
  DimPutF64(b, 32, kind == 1 ? 3.0 : 12.5);
  DimPutF64(b, 40, kind == 1 ? 4.0 : 0.0);
  DimPut32(b, 48, prefixLen);
  DimPut32(b, 52, suffixLen);
  return b;
}

// The 44-byte mark block with its two points.
inline DimBytes MarkBlock(uint32_t version) {
  DimBytes b(44, 0);
  DimPut32(b, 0, 0x200);
  DimPut32(b, 8, version);
  DimPutF64(b, 12, 10.0);
  DimPutF64(b, 20, 10.0);
  DimPutF64(b, 28, 20.0);
  DimPutF64(b, 36, 10.0);
  return b;
}

// The extension line block from base point (2, -5) with foot point (2, 0),
// overshoot 2 and gap 1: 80 bytes with doubles, or the 72-byte layout of the
// oldest drawings with the two distances as floats at 64.
inline DimBytes ExtLineBlock(uint32_t version, uint32_t word, bool floats) {
  DimBytes b(floats ? 72 : 80, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 16, 2.0);
  DimPutF64(b, 24, -5.0);
  DimPutF64(b, 48, 2.0);
  if (floats) {
    const float f[2] = {2.0f, 1.0f};
    std::memcpy(&b[64], f, sizeof f);
  } else {
    DimPutF64(b, 64, 2.0);
    DimPutF64(b, 72, 1.0);
  }
  return b;
}

// The 116-byte linear dimension node block: points (0, 0) and (10, 0),
// position (0, 5), angles 0 and 90.
inline DimBytes DimLineBlock(uint32_t version, uint32_t word) {
  DimBytes b(116, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 52, 10.0);
  DimPutF64(b, 92, 5.0);
  DimPutF64(b, 108, 90.0);
  return b;
}

// The 130-byte serial linear block: character height 3.5 and width 3, the
// character attribute bytes 1, 0xC3, 0, 2 (pen, colour, bases in the older
// encoding), Fpunder 2, text gap 0.5, overshoot 2, gap 1.5, dimension line
// extension 4, three parts, DigitsZero 1.
inline DimBytes LSerialBlock(uint32_t version, uint32_t word) {
  DimBytes b(130, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  DimPutF64(b, 12, 3.5);
  DimPutF64(b, 20, 3.0);
  b[60] = 1;
  b[61] = 0xC3;
  b[63] = 2;
  b[70] = 2;
  b[72] = 1;
  DimPutF64(b, 84, 0.5);
  DimPutF64(b, 92, 2.0);
  DimPutF64(b, 100, 1.5);
  DimPutF64(b, 108, 4.0);
  DimPut32(b, 124, 3);
  b[128] = 1;
  return b;
}

// The character attribute (60) and line attribute (72) of a serial settings block in their older
// eight-byte forms (8-bit colour numbers), every byte set.
inline void PutOldSerialAttrs(DimBytes& b) {
  const uint8_t chr[8] = {3, 0xC3, 1, 2, 1, 4, 5, 0x99};
  const uint8_t lin[8] = {2, 0xC5, 3, 7, 8, 0x77, 0x66, 0x55};
  std::memcpy(&b[60], chr, sizeof chr);
  std::memcpy(&b[72], lin, sizeof lin);
}
// What they read as: the colour numbers widened to 16 bits, the spare bytes dropped.
inline DimBytes CurrentSerialChrAttr() { return {3, 0xC3, 0, 1, 2, 1, 4, 5}; }
inline DimBytes CurrentSerialLinAttr() { return {2, 0xC5, 0, 3, 7, 8, 0, 0}; }

// The same settings in the 86-byte float layout of the oldest drawings.
inline DimBytes LSerialFloatBlock(uint32_t version, uint32_t word) {
  DimBytes b(86, 0);
  DimPut32(b, 0, word);
  DimPut32(b, 8, version);
  const float ch[6] = {3.5f, 3.0f, 0, 0, 0, 0};
  std::memcpy(&b[12], ch, sizeof ch);
  b[36] = 1;
  b[46] = 2;
  b[48] = 1;
  const float d[5] = {0.5f, 2.0f, 1.5f, 4.0f, 0.0f};
  std::memcpy(&b[60], d, sizeof d);
  DimPut32(b, 80, 3);
  b[84] = 1;
  return b;
}

// Named seeds: every block layout, every older version and the damaged forms.
inline std::vector<std::pair<std::string, DimBytes>> DimSeeds() {
  std::vector<std::pair<std::string, DimBytes>> out;
  auto add = [&](const std::string& name, uint8_t selector, uint8_t tips, const DimBytes& block) {
    DimBytes b{selector, tips};
    b.insert(b.end(), block.begin(), block.end());
    out.emplace_back(name, b);
  };
  add("arrow-v20-plain", 0x00, 0x11, TipArrowBlock(20, 1, 1, 1, 1.0, 1.0));
  add("arrow-v20-reversed-scaled", 0x00, 0x71, TipArrowBlock(20, 1, 2, 2, 1.5, 0.5));
  add("arrow-v20-fixed", 0x04, 0x84, TipArrowBlock(20, 1, 1, 2, 1.0, 1.0, 3, 4.0, 2.5));
  add("arrow-v20-polyline", 0x08, 0xD6, TipArrowBlock(20, 1, 2, 1, 2.0, 1.0));
  add("arrow-v10", 0x00, 0x33, TipArrowBlock(10, 1, 2, 0, 1.5, 3.0));
  add("arrow-v5", 0x00, 0x11, TipArrowBlock(5, 1, 1, 1, 1.0, 1.0));
  add("arrow-v15", 0x00, 0x11, TipArrowBlock(15, 1, 1, 1, 1.0, 1.0));
  add("arrow-v21", 0x00, 0x11, TipArrowBlock(21, 1, 1, 1, 1.0, 1.0));
  add("arrow-invalid", 0x00, 0x11, TipArrowBlock(20, 0x8000001, 2, 2, 9.0, 9.0));
  for (size_t n : {size_t(0), size_t(7), size_t(12), size_t(36)}) {
    DimBytes b = TipArrowBlock(20, 1, 2, 2, 2.0, 2.0);
    b.resize(n);
    add("arrow-short-" + std::to_string(n), 0x00, 0x11, b);
  }
  DimBytes big = TipArrowBlock(20, 1, 2, 2, 2.0, 2.0);
  big.resize(60, 0xEE);
  add("arrow-oversized", 0x00, 0x11, big);
  add("part-line", 0x01, 0x00, BaseBlock(1));
  add("part-text", 0x0D, 0x00, BaseBlock(2));
  add("part-short", 0x01, 0x00, DimBytes(7, 0));
  add("part-invalid", 0x05, 0x00, BaseBlock(0x8000000));
  add("node-nested", 0x02, 0x00, BaseBlock(0x1000));
  add("text-v20", 0x0F, 0x00, TextBlock(20, 2, 1, 0));
  add("text-v1", 0x0F, 0x00, TextBlock(1, 2, 1, 0));
  add("text-v5", 0x0F, 0x00, TextBlock(5, 2, 1, 0));
  add("text-vector-suffix", 0x0F, 0x00, TextBlock(20, 1, 1, 2));
  DimBytes legacy = TextBlock(2, 2, 1, 0);
  legacy.resize(52);
  add("text-legacy-52", 0x0F, 0x00, legacy);
  DimBytes shortText = TextBlock(20, 2, 1, 0);
  shortText.resize(30);
  add("text-short", 0x0F, 0x00, shortText);
  add("mark-v10", 0x10, 0x00, MarkBlock(10));
  add("mark-v5", 0x10, 0x00, MarkBlock(5));
  add("arcmark-v10", 0x17, 0x00, MarkBlock(10));
  DimBytes markText = TextBlock(20, 2, 1, 0);
  markText.resize(80, 0);
  DimPut32(markText, 56, 20);
  add("marktext-v20", 0x1D, 0x00, markText);
  DimBytes markLegacy = TextBlock(2, 2, 1, 0);
  markLegacy.resize(76, 0);
  add("marktext-legacy-76", 0x1D, 0x00, markLegacy);
  add("arctext-v20", 0x1E, 0x00, TextBlock(20, 1, 0, 0));
  add("extline-v20", 0x20, 0x00, ExtLineBlock(20, 0x4100004, false));
  add("extline-v2", 0x20, 0x00, ExtLineBlock(2, 0x4200004, false));
  add("extline-float72", 0x20, 0x00, ExtLineBlock(1, 0x4000004, true));
  add("extline-v5", 0x20, 0x00, ExtLineBlock(5, 0x4000004, false));
  DimBytes extShort = ExtLineBlock(20, 0x4000004, false);
  extShort.resize(40);
  add("extline-short", 0x20, 0x00, extShort);
  add("line-v10", 0x21, 0x00, DimLineBlock(10, 0x11000));
  add("line-v1", 0x21, 0x00, DimLineBlock(1, 0x11000));
  add("line-v7", 0x21, 0x00, DimLineBlock(7, 0x11000));
  DimBytes lineShort = DimLineBlock(11, 0x11000);
  lineShort.resize(90);
  add("line-short", 0x21, 0x00, lineShort);
  add("lserial-v30", 0x22, 0x00, LSerialBlock(30, 0x12000));
  add("lserial-v10", 0x22, 0x00, LSerialBlock(10, 0x12000));
  add("lserial-v2", 0x22, 0x00, LSerialBlock(2, 0x12000));
  add("lserial-v1", 0x22, 0x00, LSerialBlock(1, 0x12000));
  add("lserial-float86", 0x22, 0x00, LSerialFloatBlock(20, 0x12000));
  add("lserial-oneside", 0x22, 0x00, LSerialBlock(30, 0x12400));
  DimBytes serialShort = LSerialBlock(30, 0x12000);
  serialShort.resize(100);
  add("lserial-short", 0x22, 0x00, serialShort);
  return out;
}

}  // namespace brask_test
