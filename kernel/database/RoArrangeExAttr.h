// The placement record of a placed part or a part definition, stored as the
// record's ex-attribute under the name of the placed-part procedure, and its
// extended form with a pen and colour of its own. A clipping frame may follow
// the record (SMBCOND_ARRANGEAREA): a u32 length, then the frame's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"
#include "database/RoArrangeParam.h"
#include "win/wintypes.h"

// Name of the placed-part procedure, under which the record is stored.
constexpr const char* ARRANGE_PROC_NAME = "CRoArrangeProc";
// "AG2" and a zero byte: the signature of the extended record.
constexpr uint32_t ARRANGE_EXATTR2_SIGN = 0x00324741;

#pragma pack(push, 1)
struct _ArrangeExAttr {
  DPoint Pos;        // 0: origin of the part in the enclosing coordinates
  DPoint Base;       // 16: base point, definition coordinates
  double Angle;      // 32: degrees, counter-clockwise
  DPoint Zoom;       // 40: in a definition with SMBCOND_UNIT: its unit (both)
  uint32_t Cond;     // 56: SMBCOND_* bits
  uint32_t Link;     // 60: definition's record number; 0 in a definition
  SYSTEMTIME Time;   // 64: when the definition's source was saved
  char Path[260];    // 80: the source drawing's path
};

struct _ArrangeExAttr2 {
  _ArrangeExAttr ExAttr;   // 0: Cond has SMBCOND_STYLE
  uint32_t Sign;           // 340: ARRANGE_EXATTR2_SIGN
  uint32_t reserved1;      // 344
  int32_t PenNo;           // 348
  int32_t ColorNo;         // 352
  uint8_t reserved2[40];   // 356
};
#pragma pack(pop)

static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(_ArrangeExAttr) == 340);
static_assert(offsetof(_ArrangeExAttr, Cond) == 56);
static_assert(offsetof(_ArrangeExAttr, Link) == 60);
static_assert(offsetof(_ArrangeExAttr, Time) == 64);
static_assert(offsetof(_ArrangeExAttr, Path) == 80);
static_assert(sizeof(_ArrangeExAttr2) == 396);
static_assert(offsetof(_ArrangeExAttr2, PenNo) == 348);
static_assert(offsetof(_ArrangeExAttr2, ColorNo) == 352);

// One placed-part definition of the definition store while it is packed or
// an older drawing's store is rewritten: its name, a use count and its
// address before and after.
struct _ArrangeDtbPackInfo {
  const char* name;
  DWORD reserved;
  int count;
  DWORD oldNo;
  DWORD newNo;
};

// The zoom switch of placed parts: while on, zooming a placed part moves it
// but keeps its own zoom. The drawing's unit and scale changes set it around
// their work. Kept here so that the drawing can reach it.
int roArrangeSetZoomDisable(int bDisable);
int roArrangeGetZoomDisable();
