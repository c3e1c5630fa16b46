#include "figure/roFigCtrl.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"

namespace roFigCtrl_detail {

constexpr size_t kHeadSize = 32;

[[noreturn]] void Fail(int cause) { AfxThrowArchiveException(cause, "CRoFigInt"); }

bool IsAcceptedVersion(uint32_t v) {
  return v == 2 || v == 0x00010002 || v == 0x01360000 || v == FIGCTRL_VERSION || v == FIGCTRL_VERSION_NEWER;
}

void ReadExactly(CArchive& ar, void* to, size_t size) {
  if (ar.Read(to, static_cast<UINT>(size)) != size) Fail(CArchiveException::badIndex);
}

// Field moves of the older layout: bytes copied unchanged, and singles that
// become doubles. Offsets are those of the older block, then of the new one.
struct Move {
  size_t from;
  size_t to;
  size_t size;
};
constexpr Move kCopies[] = {
    {32, 32, 664},      // FigInfo
    {696, 696, 12},     // point and line attributes
    {732, 756, 8},      // ChrAttr
    {764, 812, 8},      // dimension ChrAttr
    {772, 820, 2},      // u16 kept with the block
    {774, 822, 8},      // LinAttr
    {782, 830, 2},      // Fpunder
    {788, 840, 66},     // tolerance texts
    {854, 906, 4},      // Attr
    {882, 958, 2},      // DigitsZero
    {910, 1020, 52},    // grid
    {962, 1072, 1216},  // colours
    {2178, 2288, 152},  // display settings
    {2330, 2440, 32},   // slant, its base point and 8 carried bytes
    {2410, 2520, 4},    // status flags
    {2414, 2524, 2},    // error-distance digits
    {2416, 2526, 4},    // maker-used flags
};
struct Widen {
  size_t from;
  size_t to;
  size_t count;
};
constexpr Widen kWidened[] = {
    {708, 708, 6},  // ChrInfo doubles
    {740, 764, 6},  // dimension ChrInfo doubles
    {784, 832, 1},  // TextGapL
    {858, 910, 6},  // ELExtension .. FinishSize
    {884, 960, 1},  // WeldSize
};

void ConvertOlder(const uint8_t* old, uint8_t* block) {
  for (const Move& m : kCopies) memcpy(block + m.to, old + m.from, m.size);
  for (const Widen& w : kWidened) {
    for (size_t i = 0; i < w.count; ++i) {
      float f;
      memcpy(&f, old + w.from + 4 * i, 4);
      double d = f;
      memcpy(block + w.to + 8 * i, &d, 8);
    }
  }
  const uint16_t minute = 39, second = 34;
  memcpy(block + 972, &minute, 2);
  memcpy(block + 976, &second, 2);
  memset(block + 988, 0, 32);
  memset(block + 2538, 0, 8);  // locale and thumbnail position
  memset(block + 2546, 0, 12);
}

}  // namespace roFigCtrl_detail

double roFigCtrlErrorDist(unsigned digits) {
  double result = 1.0, base = 0.1;
  while (digits != 0) {
    if (digits & 1u) result *= base;
    base *= base;
    digits >>= 1;
  }
  return result;
}

void roFigCtrlWrite(CArchive& ar, FigCtrl* block) {
  block->dataVersion = FIGCTRL_VERSION;
  block->version = FIGCTRL_VERSION;
  uint16_t layers[4];
  memcpy(layers, block->workLayer, sizeof(layers));
  for (int i = 0; i < 4; ++i) block->workLayer[i] = static_cast<uint16_t>(layers[i] + 1);  // none wraps to 0
  block->thumbnail = 0;
  try {
    ar.Write(block, FIGCTRL_SIZE);
  } catch (...) {
    memcpy(block->workLayer, layers, sizeof(layers));
    throw;
  }
  memcpy(block->workLayer, layers, sizeof(layers));
}

double roFigCtrlRead(CArchive& ar, FigCtrl* block) {
  using namespace roFigCtrl_detail;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(block);
  ReadExactly(ar, bytes, kHeadSize);
  if (memcmp(block->magic, "Brask", 5) != 0) Fail(CArchiveException::badIndex);
  block->lcid = 0;
  block->thumbnail = 0;
  const uint32_t version = block->version;
  if (!IsAcceptedVersion(version)) Fail(CArchiveException::badSchema);
  const bool older = version < FIGCTRL_VERSION;
  if (!older) {
    ReadExactly(ar, bytes + kHeadSize, FIGCTRL_SIZE - kHeadSize);
  } else {
    uint8_t old[FIGCTRL_OLD_SIZE] = {};
    memcpy(old, bytes, kHeadSize);
    ReadExactly(ar, old + kHeadSize, FIGCTRL_OLD_SIZE - kHeadSize);
    ConvertOlder(old, bytes);
  }

  const double errorDist = roFigCtrlErrorDist(block->errorDigits);
  block->drawInfo.flags |= DRAWINFO_BACK;
  ColorPen* sys = block->colors.systemPen;
  if (sys[10].color == 0xFFFF) {
    sys[10].color = sys[4].color;
    block->drawInfo.flags &= ~(DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
  }
  if (sys[11].color == 0xFFFF) sys[11].color = sys[5].color;
  // Stored values are one more than the layer (0 none). The older layout has
  // no working-style layers: the receiving block keeps its own.
  if (!older)
    for (int i = 0; i < 4; ++i) block->workLayer[i] = static_cast<uint16_t>(block->workLayer[i] - 1);
  if (block->lcid == 0) {
    block->lcid = FIGCTRL_LCID_JAPANESE;
    block->thumbnail = 0;
  }
  return errorDist;
}

int roFigCtrlIsReadVersion(uint32_t version) { return roFigCtrl_detail::IsAcceptedVersion(version) ? 1 : 0; }
