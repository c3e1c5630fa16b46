// The plain image of one record of a record store, and the attribute records
// carried inside records.
//
// In memory the fixed part is packed and keeps the stored offsets 0-111 (head,
// kind data, character style number); the buffer descriptors behind it hold
// native pointers, so the in-memory struct is larger than the 200-byte stored
// image. roDtbRecordToImage/roDtbRecordFromImage convert between the two; the
// image carries every pointer slot as four zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"

// Record kinds (etype).
constexpr uint16_t DTB_ETYPE_POINT = 0x0001;
constexpr uint16_t DTB_ETYPE_LINE = 0x0002;
constexpr uint16_t DTB_ETYPE_ARC = 0x0004;
constexpr uint16_t DTB_ETYPE_CHAR = 0x0008;
constexpr uint16_t DTB_ETYPE_ELLIPSE = 0x0010;
constexpr uint16_t DTB_ETYPE_POLYLINE = 0x0020;
constexpr uint16_t DTB_ETYPE_ATTR = 0x0100;
constexpr uint16_t DTB_ETYPE_NODE = 0x1000;

// Cell flags copied into the record head.
constexpr uint16_t DTB_CELL_DELETED = 0x4000;
constexpr uint16_t DTB_CELL_CONTINUATION = 0x8000;

// Condition bits.
constexpr uint32_t DTB_COND_NODISP = 0x00000002;
constexpr uint32_t DTB_COND_CURVE = 0x00000040;
constexpr uint32_t DTB_COND_NOLAYSCALE = 0x00000100;
constexpr uint32_t DTB_COND_NOPRLL = 0x00010000;
constexpr uint32_t DTB_COND_NOROTE = 0x00020000;
constexpr uint32_t DTB_COND_NOZOOM = 0x00040000;
constexpr uint32_t DTB_COND_NOMIRR = 0x00080000;
constexpr uint32_t DTB_COND_NOPARM = 0x02000000;
constexpr uint32_t DTB_COND_PROCEDURE = 0x80000000;

// Buffer descriptor flag: the record allocated the memory and frees it.
constexpr uint16_t DTB_BUFFER_OWNED = 0x0001;

// Init and copy flags.
constexpr uint32_t DTB_INIT_NOSTRING = 0x0001;
constexpr uint32_t DTB_INIT_NOEXATTR = 0x0002;

constexpr size_t DTB_EXATTR_NAME_SIZE = 32;
constexpr size_t DTB_RECORD_IMAGE_SIZE = 200;

#pragma pack(push, 1)

// Common first part of PntAttr and LinAttr.
struct ElemAttr {
  uint8_t pen;
  uint16_t color;
  uint8_t style;
};

struct PntAttr {
  uint8_t pen;
  uint16_t color;
  uint8_t style;  // point style
};

struct ChrAttr {
  uint8_t pen;
  uint16_t ColorNo;
  uint8_t Vbase;   // vertical base
  uint8_t Hbase;   // horizontal base
  uint8_t Hline;   // underline
  uint8_t FontNo;
  uint8_t Option;
};

struct ChrInfo {
  double Height;
  double Width;
  double Space;      // character spacing
  double Slope;      // angle of the text line, degrees
  double Slant;      // slant of the characters, degrees
  double LineSpace;
  ChrAttr Attr;
};

// Position and settings of a character record (bytes 40-111).
struct DtbRecChar {
  DPoint point;
  ChrInfo info;
};

// Descriptor of one of the record's variable parts.
struct DtbBuffer {
  uint8_t* data;
  uint32_t capacity;  // bytes
  uint32_t length;    // bytes; a string includes its NUL
  uint16_t flags;     // DTB_BUFFER_OWNED
};

struct DtbPointBuffer {
  uint32_t count;
  DPoint* points;  // array new; always owned
  uint32_t capacity;
};

struct DtbRecPoint {
  PntAttr attr;
  DPoint point;
};

struct DtbRecLine {
  LinAttr attr;
  DtLine line;
};

struct DtbRecArc {
  LinAttr attr;
  DtArc arc;
};

struct DtbRecEllipse {
  LinAttr attr;
  DtEllipse ellipse;
};

struct DtbRecPolyLine {
  LinAttr attr;
  DRect bounds;
  DtPolyLine poly;  // points always the record's point buffer
};

struct DtbRecNode {
  uint32_t child;      // first child address
  uint32_t attribute;  // first attribute-record address
  char* name;          // always the string buffer's pointer
};

struct DtbRecord {
  // Head: bytes 0-39, copied from the record's first cell on read.
  uint16_t cellFlags;  // DTB_CELL_DELETED
  uint16_t cellWord;   // store-owned
  uint32_t cellNext;   // first continuation cell
  uint32_t cellExAttr; // first cell of the ex-attribute chain
  uint32_t cellSpare;  // store-owned
  uint32_t condition;
  uint16_t etype;
  uint8_t level;
  uint8_t reserved1;
  uint16_t layer;
  uint16_t segment;
  uint32_t father;
  uint32_t next;
  uint32_t reserved2;
  // Kind data: bytes 40-111.
  union {
    uint8_t raw[72];
    DtbRecPoint point;
    DtbRecLine line;
    DtbRecArc arc;
    DtbRecEllipse ellipse;
    DtbRecPolyLine poly;
    DtbRecChar chr;
    DtbRecNode node;
  } kind;
  uint16_t charStyle;  // byte 112
  // Variable parts (native pointers: offsets differ from the stored image).
  DtbBuffer string;
  DtbPointBuffer pointBuffer;
  char exAttrName[DTB_EXATTR_NAME_SIZE];
  DtbBuffer exAttr;
  DtbBuffer subExAttr;
};

// One entry of the sub-ex-attribute list; size bytes of data follow it.
struct SubExAttrHead {
  char name[32];
  uint32_t size;
  uint32_t flags;  // bit 31: names a sub-entity procedure
};

#pragma pack(pop)

static_assert(sizeof(ElemAttr) == 4);
static_assert(sizeof(PntAttr) == 4);
static_assert(sizeof(LinAttr) == 8);
static_assert(sizeof(ChrAttr) == 8);
static_assert(sizeof(ChrInfo) == 56);
static_assert(sizeof(DtbRecChar) == 72);
static_assert(sizeof(SubExAttrHead) == 40);
static_assert(sizeof(DtbRecPolyLine) <= 72);
static_assert(offsetof(DtbRecord, condition) == 16);
static_assert(offsetof(DtbRecord, etype) == 20);
static_assert(offsetof(DtbRecord, layer) == 24);
static_assert(offsetof(DtbRecord, father) == 28);
static_assert(offsetof(DtbRecord, kind) == 40);
static_assert(offsetof(DtbRecord, charStyle) == 112);
static_assert(offsetof(DtbRecord, string) == 114);

// Offsets of the stored 200-byte image behind the character style number.
constexpr size_t DTB_IMAGE_STRING = 114;       // u32 pointer, u32 capacity, u32 length, u16 flags
constexpr size_t DTB_IMAGE_POINTS = 128;       // u32 count, u32 pointer, u32 capacity
constexpr size_t DTB_IMAGE_EXATTR_NAME = 140;
constexpr size_t DTB_IMAGE_EXATTR = 172;
constexpr size_t DTB_IMAGE_SUBEXATTR = 186;
constexpr size_t DTB_IMAGE_POLY_COUNT = 80;    // polyline view: s32 count, u32 pointer, u16 flags
constexpr size_t DTB_IMAGE_POLY_FLAGS = 88;

// Buffer capacity that roDtbRecordInit gives each owned buffer.
constexpr uint32_t DTB_INIT_BUFFER_SIZE = 1024;

extern "C" {
// Zero-fills the record; unless flags bit 0 the string buffer, unless bit 1
// the ex- and sub-ex-attribute buffers are owned with 1024 bytes each.
// Returns the last buffer allocated.
void* roDtbRecordInit(uint32_t flags, DtbRecord* rec);
// Frees owned buffers and the point buffer; lengths become 0.
void roDtbRecordTerm(DtbRecord* rec);
// Clears head fields, kind data, style number and ex-attribute name; buffer
// lengths 0; unowned buffers forget their memory. Keeps cell bookkeeping,
// owned memory and the point buffer. Returns 0.
int roDtbRecordClear(DtbRecord* rec);
// Replace the string buffer / ex-attribute data / sub-ex-attribute list.
// An unowned buffer only refers to data. 1, or 0 when growing failed.
int roDtbRecordSetString(DtbRecord* rec, const void* data, uint32_t size);
int roDtbRecordSetExAttr(DtbRecord* rec, const void* data, uint32_t size);
int roDtbRecordSetSubExAttr(DtbRecord* rec, const void* data, uint32_t size);
}

// Copies src into dst. Copy flags: bit 0 leaves dst's text alone, bit 1 its
// ex-attribute name, data and sub-ex-attribute list. Owned buffers take the
// source's capacity; unowned ones take what fits. 1, or 0 when an
// allocation failed (that part is then empty).
int roDtbRecordCopy(DtbRecord* dst, const DtbRecord* src, uint32_t flags);

// Sets the point buffer (count points copied) and the polyline view; bounds
// computed from the points when pBounds is null ((1, 1, -1, -1) for none).
// 1, or 0 when the buffer cannot be allocated.
int roDtbRecordSetPoints(DtbRecord* rec, const DPoint* points, uint32_t count, const DRect* pBounds = nullptr);

// The 200-byte stored image of the fixed part and back. Pointer slots are
// written as zero and ignored on read; FromImage keeps rec's pointers.
void roDtbRecordToImage(const DtbRecord* rec, uint8_t* image);
void roDtbRecordFromImage(const uint8_t* image, DtbRecord* rec);

// Packed record: the image, then the string (padded to 4), the points, the
// ex-attribute data and the sub-ex-attribute list (each padded to 4).
uint32_t roDtbRecordPackSize(const DtbRecord* rec);
// Bytes written, 0 when cap is too small.
uint32_t roDtbRecordPack(const DtbRecord* rec, uint8_t* out, uint32_t cap);
// Bytes consumed; -1 when the lengths in the image run past size, -2 when a
// buffer cannot be allocated. rec must have been initialised.
int roDtbRecordUnpack(DtbRecord* rec, const uint8_t* image, uint32_t size);
