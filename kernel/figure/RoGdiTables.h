// What a drawing hands to a drawing device: its palette, background colour and
// line styles. The device of a view (CRoGdi) takes them; the figure's tables
// write them through this side only.
#pragma once

#include "win/wintypes.h"

class CRoGdiTables {
 public:
  // One line style: pattern bits (set = ink), pixels per bit, the GDI pen style
  // used with the device's own styles, and whether every bit is set.
  struct _DGSTYLE {
    int nBitCount;
    DWORD dwPattern[64];
    int nPixelPerBit;
    int nPenStyle;
    int bSolid;
  };

  virtual ~CRoGdiTables() = default;

  // Draws what is batched before the tables change.
  virtual int Flush() = 0;
  virtual DWORD SetColor(int number, DWORD rgb) = 0;
  virtual int SetBkColor(int number) = 0;
  virtual int SetStyle(int slot, const _DGSTYLE* style) = 0;

  static void BitOn(DWORD* pattern, int bit) { pattern[bit / 32] |= 1u << (bit % 32); }
  static void BitOff(DWORD* pattern, int bit) { pattern[bit / 32] &= ~(1u << (bit % 32)); }
  static int IsBit(const DWORD* pattern, int bit) { return (pattern[bit / 32] >> (bit % 32)) & 1u; }
};

static_assert(sizeof(CRoGdiTables::_DGSTYLE) == 68 * 4, "a line style is 68 32-bit words");
