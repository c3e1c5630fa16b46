// The 2558-byte header block at the start of every native drawing, its parts,
// and the block's stored form (current layout and the older 2448-byte one).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"
#include "database/roDtbRecord.h"
#include "win/wintypes.h"

class CArchive;

constexpr uint32_t FIGCTRL_VERSION = 0x01900000;       // written at 23 and 27
constexpr uint32_t FIGCTRL_VERSION_NEWER = 0x02260000; // read as the current layout
constexpr size_t FIGCTRL_SIZE = 2558;
constexpr size_t FIGCTRL_OLD_SIZE = 2448;
constexpr uint16_t FIGCTRL_NO_LAYER = 0xFFFF;
constexpr uint32_t FIGCTRL_LCID_JAPANESE = 1041;

// Display flags (last word of DrawInfo).
constexpr uint32_t DRAWINFO_FRAME = 0x01;
constexpr uint32_t DRAWINFO_ORIGIN = 0x02;
constexpr uint32_t DRAWINFO_GRID = 0x04;
constexpr uint32_t DRAWINFO_BACK = 0x08;
constexpr uint32_t DRAWINFO_INACTIVE1 = 0x10;
constexpr uint32_t DRAWINFO_INACTIVE2 = 0x20;

#pragma pack(push, 1)

struct FileAccessLog {
  SYSTEMTIME time;  // local time; month 0 = empty log
  char user[32];
};

struct FigInfo {
  DRect area;
  DPoint origin;  // paper units
  int32_t scaleNumerator;
  int32_t scaleDenominator;
  double scale;
  double unit;
  char templateName[64];
  char name[42];
  char number[42];
  char designer[42];
  char note[5][42];
  FileAccessLog access[4];  // 0 creation, 1 last save
};

struct DimInfo {
  ChrInfo CharInfo;
  uint16_t reserved56;  // kept with the block; not taken by SetDimInfo
  LinAttr LineAttr;
  int16_t Fpunder;
  double TextGapL;
  char strTolerance[3][22];
  uint32_t Attr;
  double ELExtension;
  double ELOffset;
  double DLExtension;
  double DLOffset;
  double Ballrad;
  double FinishSize;
  int16_t DigitsZero;
  double WeldSize;
  uint32_t setting;
  uint32_t AngleUnit[2];  // character codes of the minute and second signs
  double WeldExtension;
  uint8_t reserved[32];
};

struct tagDtGrid {
  int32_t kind;
  uint16_t flags;
  uint8_t separators[2];
  DPoint origin;
  DPoint pitch;
  double angle;
  int32_t lineStyle;
};

struct ColorPen {
  uint16_t color;  // palette index; 0xFFFF none
  float width;
};

struct ColorInfo {
  COLORREF palette[256];
  ColorPen pen[16];
  ColorPen systemPen[16];
};

struct DrawInfo {
  uint8_t mask[148];  // stored block of the display mask
  uint32_t flags;     // DRAWINFO_*
};

struct FigCtrl {
  uint32_t head;  // kept as read
  char magic[6];  // "Brask"
  uint8_t reserved10[13];
  uint32_t dataVersion;  // 23
  uint32_t version;      // 27: layout of the block
  uint8_t reserved31;
  FigInfo info;
  PntAttr pntAttr;
  LinAttr linAttr;
  ChrInfo chrInfo;
  DimInfo dimInfo;
  tagDtGrid grid;
  ColorInfo colors;
  DrawInfo drawInfo;
  double slant;
  DPoint slantBase;
  uint8_t carried[8];
  uint8_t reserved2472[48];
  uint32_t status;
  uint16_t errorDigits;
  uint32_t makerUsed;
  uint16_t workLayer[4];  // in memory: layer number, 0xFFFF none
  uint32_t lcid;
  uint32_t thumbnail;  // file offset of the thumbnail extra data
  uint8_t reserved2546[12];
};

#pragma pack(pop)

static_assert(sizeof(FileAccessLog) == 48);
static_assert(sizeof(FigInfo) == 664);
static_assert(sizeof(DimInfo) == 256);
static_assert(sizeof(tagDtGrid) == 52);
static_assert(sizeof(ColorInfo) == 1216);
static_assert(sizeof(DrawInfo) == 152);
static_assert(sizeof(FigCtrl) == FIGCTRL_SIZE);
static_assert(offsetof(FigCtrl, dataVersion) == 23);
static_assert(offsetof(FigCtrl, info) == 32);
static_assert(offsetof(FigCtrl, dimInfo) == 764);
static_assert(offsetof(FigCtrl, grid) == 1020);
static_assert(offsetof(FigCtrl, colors) == 1072);
static_assert(offsetof(FigCtrl, drawInfo) == 2288);
static_assert(offsetof(FigCtrl, slant) == 2440);
static_assert(offsetof(FigCtrl, status) == 2520);
static_assert(offsetof(FigCtrl, workLayer) == 2530);
static_assert(offsetof(FigCtrl, lcid) == 2538);
static_assert(offsetof(FigCtrl, thumbnail) == 2542);

// Writes the block: both versions become FIGCTRL_VERSION, the thumbnail
// position 0, the working-style layers are stored plus one (none as 0). The
// block keeps its in-memory working-style layers.
void roFigCtrlWrite(CArchive& ar, FigCtrl* block);

// Reads a block of any accepted layout into *block, converting the older one;
// fields the older layout lacks keep their values in *block. Returns the error
// distance of the block's digits. Throws CArchiveException: 5 for a short block
// or a wrong magic, 7 for a version it does not read (archive name "CRoFigInt").
double roFigCtrlRead(CArchive& ar, FigCtrl* block);

// 1 for a layout version the reader accepts (at offset 27).
int roFigCtrlIsReadVersion(uint32_t version);

// 0.1 to the power digits, by repeated squaring.
double roFigCtrlErrorDist(unsigned digits);
