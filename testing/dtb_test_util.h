// Helpers shared by the record-store tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DtbRecordBuilders.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace dtb_test {

// An expected cell built field by field at its stored offsets.
struct Cell {
  std::array<uint8_t, 108> b{};
  Cell& u8(size_t at, uint8_t v) {
    b[at] = v;
    return *this;
  }
  Cell& u16(size_t at, uint16_t v) {
    std::memcpy(&b[at], &v, 2);
    return *this;
  }
  Cell& u32(size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
    return *this;
  }
  Cell& f64(size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
    return *this;
  }
  Cell& bytes(size_t at, const void* p, size_t n) {
    std::memcpy(&b[at], p, n);
    return *this;
  }
};

inline std::array<uint8_t, 108> CellAt(const CRoDtb& dtb, DWORD addr) {
  std::array<uint8_t, 108> out{};
  const CellRecord* c = dtb.GetCPtr(addr);
  if (c != nullptr) std::memcpy(out.data(), c->raw, 108);
  return out;
}

// A line record object on the layer.
inline CRoDtbRecord LineRecord(double x1, double y1, double x2, double y2, int layer = 0) {
  CRoDtbRecord r;
  const DtLine l{{x1, y1}, {x2, y2}};
  r.SetDtLine(&l);
  r.SetLayNo(layer);
  return r;
}

inline DtLine LineOf(const CRoDtbRecord& r) {
  DtLine l{};
  r.GetDtLine(&l);
  return l;
}

// Every cell of store no, in address order.
inline std::vector<uint8_t> StoreCells(CRoDtbCtrl* set, int no) {
  CRoDtb* p = set->GetPtr(no);
  std::vector<uint8_t> out;
  for (int a = 1; a <= p->GetRecordCount(); ++a) {
    const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
    out.insert(out.end(), c->raw, c->raw + DTB_CELL_SIZE);
  }
  return out;
}

}  // namespace dtb_test
