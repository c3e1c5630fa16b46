// Helpers shared by the record-store tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace dtb_test {

// A record with owned buffers, freed at the end of the scope.
struct Rec {
  DtbRecord r;
  explicit Rec(uint32_t flags = 0) { roDtbRecordInit(flags, &r); }
  ~Rec() { roDtbRecordTerm(&r); }
  Rec(const Rec&) = delete;
  DtbRecord* operator->() { return &r; }
  DtbRecord* get() { return &r; }
};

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

inline void SetName(DtbRecord* r, const char* name) {
  std::memset(r->exAttrName, 0, sizeof(r->exAttrName));
  std::strncpy(r->exAttrName, name, sizeof(r->exAttrName));
}

inline void MakeLine(DtbRecord* r, double x1, double y1, double x2, double y2) {
  roDtbRecordClear(r);
  r->etype = DTB_ETYPE_LINE;
  r->layer = 3;
  r->kind.line.attr = LinAttr{1, 2, 3, 4, 5, 0x1006};
  r->kind.line.line = DtLine{{x1, y1}, {x2, y2}};
}

inline void MakeNode(DtbRecord* r, const std::string& name, DWORD child = 0) {
  roDtbRecordClear(r);
  r->etype = DTB_ETYPE_NODE;
  r->layer = 0xFFFF;
  r->kind.node.child = child;
  roDtbRecordSetString(r, name.c_str(), static_cast<uint32_t>(name.size() + 1));
  r->kind.node.name = reinterpret_cast<char*>(r->string.data);
}

inline void MakeChar(DtbRecord* r, const std::string& text) {
  roDtbRecordClear(r);
  r->etype = DTB_ETYPE_CHAR;
  r->kind.chr.point = DPoint{10, 20};
  r->kind.chr.info.Height = 3.5;
  r->kind.chr.info.Attr.FontNo = 7;
  r->charStyle = 9;
  roDtbRecordSetString(r, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

inline void MakePoly(DtbRecord* r, int n) {
  roDtbRecordClear(r);
  r->etype = DTB_ETYPE_POLYLINE;
  std::vector<DPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back(DPoint{static_cast<double>(i), static_cast<double>(i * i)});
  roDtbRecordSetPoints(r, pts.data(), static_cast<uint32_t>(n));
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
