// The stored blocks of pictures: the information a picture record keeps as its
// extended attribute, and the header of an image entry in the drawing's
// "CRoPicture" extra data. Both are file formats: packed, little-endian.
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "win/wintypes.h"

#pragma pack(push, 1)

struct _PictureInfo {
  uint32_t Version;  // 110; 0 in older data
  uint32_t ExtraID;  // image entry number; 0 = none
  uint32_t Format;   // PICTURE_FORMAT_*
  uint32_t LayNo;    // refreshed from the record whenever read
  DPoint Pos;        // reference position
  double Width;
  double Height;
  double Angle;  // degrees, counter-clockwise about Pos
  int32_t NativeWidth;
  int32_t NativeHeight;
  uint16_t HAnchor;    // 0 left, 1 middle, 2 right
  uint16_t VAnchor;    // 0 bottom, 1 middle, 2 top
  int32_t Resolution;  // dots per inch of a TIFF file; 0 = none
  uint32_t Flags;      // PICTINFO_*
  uint32_t Work;
  COLORREF Color0;  // palette entry 0 of a 1-bit image
  COLORREF Color1;  // palette entry 1
  uint8_t Stretch;  // low 4 bits: stretch mode + 1; 0 = the view's default
  uint8_t Reserved[19];
};
static_assert(sizeof(_PictureInfo) == 108, "stored picture information");
using _PictureParam = _PictureInfo;

// The older form: the first 88 bytes of the current one.
constexpr uint32_t PICTINFO_OLD_SIZE = 88;
constexpr uint32_t PICTINFO_VERSION = 110;

struct _PictureExtraHeader {
  uint32_t Version;  // 110
  uint32_t Handle;   // image handle while the drawing is open
  int32_t UseCount;  // users of the handle
  uint8_t Reserved[12];
  uint32_t Format;  // format of the bytes: 0 the source file's, 11, 91, 20, 21
  uint32_t Size;    // image bytes after the header
  uint32_t Flags;   // PICTHEAD_*
  char Name[260];   // source path, or "?Clip::..." / "?Edit::..."
};
static_assert(sizeof(_PictureExtraHeader) == 296, "stored image entry header");

#pragma pack(pop)

constexpr uint32_t PICTHEAD_SIZE = sizeof(_PictureExtraHeader);

// One more user of a stored image entry; a count already at the end of its
// range (a damaged entry) stays there.
inline void PictureEntryUse(_PictureExtraHeader* h) {
  if (h->UseCount < INT32_MAX) h->UseCount += 1;
}

enum : uint32_t {
  PICTURE_FORMAT_JPEG = 10,
  PICTURE_FORMAT_PNG = 11,
  PICTURE_FORMAT_TIFF = 12,  // 1 bit per pixel
  PICTURE_FORMAT_BMP = 13,
  PICTURE_FORMAT_TIFF_COLOR = 15,
  PICTURE_FORMAT_WMF = 20,
  PICTURE_FORMAT_EMF = 21,
  PICTURE_FORMAT_DIP = 91,
};

enum : uint32_t {
  PICTINFO_KEEP_ASPECT = 0x1,
  PICTINFO_COLORS = 0x20,        // Color0 and Color1 hold a 1-bit palette
  PICTINFO_ASPECT_VALID = 0x40,  // PICTINFO_KEEP_ASPECT counts
  PICTINFO_TRANSPARENT = 0x80,
  PICTINFO_TO_EMBED = 0x4000,  // embed a linked image at the next update
};

enum : uint32_t {
  PICTHEAD_KEEP_ASPECT = 0x1,
  PICTHEAD_EMBEDDED = 0x2,
  PICTHEAD_LOADED = 0x4,
  PICTHEAD_CHANGED = 0x10,
  PICTHEAD_HANDLE = 0x8000,  // Handle was made for this entry
};

// The 4-byte handle slot and the live handle.
inline HGDIOBJ PictureHandle(uint32_t h) { return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(h)); }
inline uint32_t PictureHandleSlot(HGDIOBJ h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
