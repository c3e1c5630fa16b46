// Records built in memory with buffers of their own: for the record-store
// tests, the upgrade tests and the benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/roDtbRecord.h"
#include "win/wintypes.h"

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

}  // namespace dtb_test
