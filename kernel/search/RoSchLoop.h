// The loop-node information that the loop search keeps on its fixed loops:
// a node record with the extra attribute "BaseModule::SchLoopNode".
// Seam: the loop and area search itself (CRoSchLoop's stores, search and
// fixing) is not built yet; this header holds only its node reader.
#pragma once

#include <cstdint>

#include "base/roDValue.h"

class CRoDtbRecord;

// The 56 bytes of the "BaseModule::SchLoopNode" attribute.
struct SchLoopNodeInfo {
  int32_t dir;
  uint32_t flags;  // 0x40000 closed, 0x80000 fixed across the start
  DRect rect;
  double length;
  double area;
};
static_assert(sizeof(SchLoopNodeInfo) == 56, "SchLoopNodeInfo is 56 bytes");

class CRoSchLoop {
 public:
  static constexpr const char* kNodeAttrName = "BaseModule::SchLoopNode";
  static constexpr uint32_t kNodeClosed = 0x40000;

  // 1 when the record carries the loop-node attribute with its data (name
  // compared over 32 characters); each non-null output gets its field.
  static int GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length,
                           double* area);
  static int GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length) {
    return GetNodeInfoEx(rec, dir, flags, rect, length, nullptr);
  }
};
