// Working copies of records for the search (internal to the search).
#pragma once

#include <cstring>

#include "database/RoDtb.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"

// A copy of a record that owns its buffers. Records handed out by the store
// walks may be a bare head cell: only its first cell's bytes are read for
// the kinds without variable parts.
struct SchRecCopy {
  DtbRecord r{};
  bool init = false;
  SchRecCopy() = default;
  SchRecCopy(const SchRecCopy&) = delete;
  SchRecCopy& operator=(const SchRecCopy&) = delete;
  ~SchRecCopy() {
    if (init) roDtbRecordTerm(&r);
  }
  DtbRecord* From(const DtbRecord* src) {
    if (!init) {
      roDtbRecordInit(DTB_INIT_NOEXATTR, &r);
      init = true;
    }
    const bool variable = src->etype == DTB_ETYPE_POLYLINE || src->etype == DTB_ETYPE_CHAR;
    std::memcpy(&r, src, variable ? offsetof(DtbRecord, string) : DTB_CELL_SIZE);
    r.pointBuffer.count = 0;
    if (src->etype == DTB_ETYPE_POLYLINE) {
      const DtPolyLine pl = roDtbRecPolyLine(src);
      const DRect b = src->kind.poly.bounds;
      if (pl.count > 0 && pl.points != nullptr) roDtbRecordSetPoints(&r, pl.points, static_cast<uint32_t>(pl.count), &b);
      r.kind.poly.poly.flags = pl.flags;
    }
    if (src->etype == DTB_ETYPE_CHAR && src->string.data != nullptr)
      roDtbRecordSetString(&r, src->string.data, src->string.length);
    return &r;
  }
};
