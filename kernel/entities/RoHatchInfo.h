// The stored layout of a hatching: its parameters, loop table entries and the
// information block kept as the hatching node's extended attribute data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"
#include "elements/DtElem.h"

#pragma pack(push, 1)

// Pen, colour number (0 = the pen's colour) and line style.
struct _HatchAttr {
  uint8_t Pen;
  uint16_t ColorNo;
  uint8_t LineStyle;
  uint8_t Reserved[3];
};

// One line set of a kind-3 hatching.
struct _HatchSxfAttr {
  _HatchAttr Attr;
  double Pitch;
  double Angle;
  DPoint Offset;
};

struct _HatchFill {
  uint32_t Option;  // bit 0: the fill is not drawn
  _HatchAttr Attr;
  int32_t FillType;  // 0 solid, 1-6 hatch-brush patterns
  uint32_t Transparency;
  uint8_t Reserved[28];
};

struct _HatchLine {
  uint32_t Option;
  _HatchAttr Attr;
  DPoint Base;
  int32_t PitchCount;
  double Pitch[4];
  int32_t AngleCount;
  double Angle[4];
  uint8_t Reserved[32];
};

struct _HatchPitch {
  double Distance;
  double Angle;
};

struct _HatchPattern {
  uint32_t Option;
  _HatchAttr Attr;
  uint32_t PatternId;
  DPoint Base;
  double Angle;
  DPoint Zoom;
  _HatchPitch Pitch[3];
  uint8_t Reserved[16];
};

struct _HatchSxfLine {
  uint32_t Option;
  DPoint Base;
  int32_t Count;
  _HatchSxfAttr Set[4];
};

struct _HatchParam {
  uint32_t Kind;
  uint32_t Flags;  // bit 0: distances in drawing units
  uint32_t LayNo;
  uint8_t Reserved[39];
  union {
    _HatchFill Fill;
    _HatchLine Line;
    _HatchPattern Pattern;
    _HatchSxfLine Sxf;
    uint8_t Bytes[212];
  };
};

struct _HatchLoopNum {
  uint32_t Flags;  // bit 0: the outline is drawn
  int32_t Count;
  _HatchAttr Attr;
  int32_t WorkCount;
  uint8_t Reserved[28];
};

// The 343-byte header; the loop table, boundary cells and work cells follow
// it. The three location slots are stored as 4 zero bytes; readers find the
// tables from the counts.
struct _HatchInfoHead {
  uint32_t Version;  // kHatchVersion
  _HatchParam Param;
  DRect Rect;
  int32_t LoopCount;
  uint32_t LoopSlot;
  uint32_t CellSlot;
  uint32_t WorkSlot;
  uint8_t Reserved[28];
};

#pragma pack(pop)

static_assert(sizeof(_HatchAttr) == 7);
static_assert(sizeof(_HatchSxfAttr) == 39);
static_assert(sizeof(_HatchFill) == 47);
static_assert(sizeof(_HatchLine) == 131);
static_assert(sizeof(_HatchPattern) == 119);
static_assert(sizeof(_HatchSxfLine) == 180);
static_assert(sizeof(_HatchParam) == 263);
static_assert(offsetof(_HatchParam, Fill) == 51);
static_assert(sizeof(_HatchLoopNum) == 47);
static_assert(sizeof(_HatchInfoHead) == 343);
static_assert(offsetof(_HatchInfoHead, Rect) == 267);
static_assert(offsetof(_HatchInfoHead, LoopCount) == 299);

constexpr uint32_t kHatchVersion = 0x0002FFFF;
constexpr size_t kHatchHeadSize = 343;
constexpr size_t kHatchLoopSize = 47;
constexpr size_t kHatchCellSize = 68;

// A cell's data copied out of the packed block, aligned for the geometry
// functions; and written back.
inline DtElem HatchCellBody(const DtElement& c) { return roElementBody<DtElem>(c); }
inline void HatchCellSet(DtElement* c, const DtElem& b) { __builtin_memcpy(c->body.bytes, &b, sizeof b); }

// The information block as the code sees it: the header inside the stored
// bytes and where its tables lie (the locations kept beside the bytes).
struct _HatchInfo {
  _HatchInfoHead* Head = nullptr;
  _HatchLoopNum* Loops = nullptr;  // null without loops
  DtElement* Cells = nullptr;
  DtElement* Work = nullptr;       // null without work cells
  int CellCount = 0;               // sum of the loops' cell counts
  int WorkCount = 0;               // sum of the loops' work-cell counts
  size_t Size = 0;                 // bytes of the whole block

  _HatchParam& Param() const { return Head->Param; }
  int LoopCount() const { return Head->LoopCount; }
  // The cells that drawing uses for loop i: its work cells when it has any.
  const DtElement* LoopCells(int i, int* pCount) const;
  // Loop i's boundary cells as stored, never its work cells.
  const DtElement* StoredLoopCells(int i, int* pCount) const;
};
