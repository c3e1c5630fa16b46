// Record stores as older versions wrote them, for the tests and benchmarks of
// the upgrade of older drawings: records given in their current form are
// written cell by cell in the older head-cell layout (kind data from byte 36,
// optionally attributes with 8-bit colours), and the same tree of records is
// written in the current layout through the store set for comparison.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DtbRecordBuilders.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace brask_test {

// A record with the records under it (a node's child chain and its chain of
// attribute records), in chain order.
struct OldTreeRecord {
  OldTreeRecord(const DtbRecord* r, std::vector<OldTreeRecord> c = {}, std::vector<OldTreeRecord> a = {},
                bool del = false)
      : rec(r), children(std::move(c)), attrs(std::move(a)), deleted(del) {}

  const DtbRecord* rec = nullptr;
  std::vector<OldTreeRecord> children;
  std::vector<OldTreeRecord> attrs;
  bool deleted = false;  // written marked deleted (with everything under it)
  std::string oldName;   // a node's name as the older store holds it, when it differs
};

class OldDtbCells {
 public:
  // oldAttrs: attributes in the form of writers below version 2.
  OldDtbCells(CRoDtb& dtb, bool oldAttrs) : m_dtb(dtb), m_oldAttrs(oldAttrs) {}

  // Appends a zeroed cell; its address.
  DWORD Append() {
    const DWORD a = static_cast<DWORD>(m_dtb.GetRecordCount()) + 1;
    // A point takes exactly one cell: it makes the store count the new cell.
    dtb_test::Rec placeholder(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
    placeholder->etype = DTB_ETYPE_POINT;
    if (m_dtb.SetRecord(a, placeholder.get()) != 1) return 0;
    std::memset(Cell(a)->raw, 0, DTB_CELL_SIZE);
    return a;
  }
  CellRecord* Cell(DWORD a) { return m_dtb.GetPtr(a); }
  void Put(DWORD a, size_t at, const void* p, size_t n) { std::memcpy(Cell(a)->raw + at, p, n); }
  template <class T>
  void Put(DWORD a, size_t at, T v) {
    Put(a, at, &v, sizeof v);
  }

  // Continuation cells after the link at linkAt of cell `from` holding len
  // bytes, firstMax in the first cell at firstAt, 92 in each further one.
  void Chain(DWORD owner, DWORD from, size_t linkAt, const uint8_t* p, size_t len) {
    size_t done = 0;
    while (done < len) {
      const DWORD c = Append();
      Put<uint32_t>(from, linkAt, c);
      Cell(c)->cont.flags = DTB_CELL_CONTINUATION;
      Cell(c)->cont.owner = owner;
      const size_t piece = len - done < DTB_CELL_PAYLOAD ? len - done : DTB_CELL_PAYLOAD;
      Put(c, 16, p + done, piece);
      done += piece;
      from = c;
      linkAt = 4;
    }
  }

  // Writes one record (not what is under it) at level and father; its head.
  // A node takes the given name when there is one.
  DWORD Write(const DtbRecord& r, uint8_t level, DWORD father, const char* nodeName = nullptr) {
    const DWORD h = Append();
    CellHead& head = Cell(h)->head;
    head.condition = r.condition;
    head.etype = r.etype;
    head.level = level;
    head.layer = r.layer;
    head.segment = r.segment;
    head.father = father;
    const uint8_t* kind = reinterpret_cast<const uint8_t*>(&r) + 40;
    switch (r.etype) {
      case DTB_ETYPE_POINT:
        Put(h, 40, kind + 4, 16);
        PutAttr(h, kind, 4);
        break;
      case DTB_ETYPE_LINE:
      case DTB_ETYPE_ARC:
      case DTB_ETYPE_ELLIPSE: {
        const size_t end = r.etype == DTB_ETYPE_LINE ? 80 : r.etype == DTB_ETYPE_ARC ? 90 : 106;
        Put(h, 44, kind + 8, end - 48);
        PutAttr(h, kind, 8);
        break;
      }
      case DTB_ETYPE_POLYLINE: {
        Put(h, 44, kind + 8, 32);
        PutAttr(h, kind, 8);
        const uint32_t n = r.pointBuffer.count;
        Put<uint32_t>(h, 76, n);
        uint16_t flags = 0;
        std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&r.kind.poly.poly) + 4 + sizeof(void*), 2);
        Put<uint16_t>(h, 80, flags);
        // Five points of 16 bytes per cell, 80 of the 92 payload bytes.
        DWORD from = h;
        size_t at = 4;
        for (uint32_t i = 0; i < n; i += DTB_POLY_CELL_POINTS) {
          const DWORD c = Append();
          Put<uint32_t>(from, at, c);
          Cell(c)->cont.flags = DTB_CELL_CONTINUATION;
          Cell(c)->cont.owner = h;
          const uint32_t k = n - i < DTB_POLY_CELL_POINTS ? n - i : DTB_POLY_CELL_POINTS;
          Put(c, 16, r.pointBuffer.points + i, k * sizeof(DPoint));
          from = c;
          at = 4;
        }
        break;
      }
      case DTB_ETYPE_CHAR: {
        Put(h, 36, kind, 16);
        double lengths[6];
        std::memcpy(lengths, &r.kind.chr.info, sizeof lengths);  // the record may lie unaligned
        for (int i = 0; i < 6; ++i) Put<float>(h, 52 + 4 * i, static_cast<float>(lengths[i]));
        PutAttr(h, reinterpret_cast<const uint8_t*>(&r.kind.chr.info.Attr), 8, 76);
        Put<uint16_t>(h, 84, r.charStyle);
        const char* text = reinterpret_cast<const char*>(r.string.data);
        const size_t len = text != nullptr ? std::strlen(text) : 0;
        Put<uint32_t>(h, 86, static_cast<uint32_t>(len));
        PutLong(h, 90, 18, reinterpret_cast<const uint8_t*>(text), len);
        break;
      }
      case DTB_ETYPE_ATTR:
        Put<uint32_t>(h, 36, r.string.length);
        PutLong(h, 40, 28, r.string.data, r.string.length);
        break;
      case DTB_ETYPE_NODE: {
        const char* name = nodeName != nullptr ? nodeName : r.kind.node.name != nullptr ? r.kind.node.name : "";
        const size_t len = std::strlen(name);
        if (len > 60) Put<uint32_t>(h, 104, static_cast<uint32_t>(len));
        PutLong(h, 44, 60, reinterpret_cast<const uint8_t*>(name), len);
        break;
      }
      default: break;
    }
    if (r.exAttrName[0] != 0) {
      // Ex-attribute part: name 16-47, length 48, 56 bytes from 52, then 92 per cell.
      const DWORD c = Append();
      Put<uint32_t>(h, 8, c);
      Cell(c)->cont.flags = DTB_CELL_CONTINUATION;
      Cell(c)->cont.owner = h;
      Put(c, 16, r.exAttrName, DTB_EXATTR_NAME_SIZE);
      Put<uint32_t>(c, 48, r.exAttr.length);
      const size_t first = r.exAttr.length < 56 ? r.exAttr.length : 56;
      Put(c, 52, r.exAttr.data, first);
      if (r.exAttr.length > 56) Chain(h, c, 4, r.exAttr.data + 56, r.exAttr.length - 56);
    }
    return h;
  }

  // Writes a tree at level and father, linking chains and node links; the
  // head of its root.
  DWORD WriteTree(const OldTreeRecord& t, uint8_t level = 0, DWORD father = 0) {
    const DWORD h = Write(*t.rec, level, father, t.oldName.empty() ? nullptr : t.oldName.c_str());
    DWORD links[2] = {0, 0};
    const std::vector<OldTreeRecord>* chains[2] = {&t.children, &t.attrs};
    for (int k = 0; k < 2; ++k) {
      DWORD prev = 0;
      for (const OldTreeRecord& c : *chains[k]) {
        const DWORD a = WriteTree(c, static_cast<uint8_t>(level + 1), h);
        if (prev == 0)
          links[k] = a;
        else
          Put<uint32_t>(prev, 32, a);
        prev = a;
      }
    }
    if (t.rec->etype == DTB_ETYPE_NODE) {
      Put<uint32_t>(h, 36, links[0]);
      Put<uint32_t>(h, 40, links[1]);
    }
    if (t.deleted) Cell(h)->head.flags |= DTB_CELL_DELETED;
    return h;
  }

 private:
  // The attribute at the head (default offset 36): in the older form the
  // colour is one byte and the fill is dropped.
  void PutAttr(DWORD h, const uint8_t* attr, size_t size, size_t at = 36) {
    uint8_t out[8] = {};
    std::memcpy(out, attr, size);
    if (m_oldAttrs) {
      uint16_t color = 0;
      std::memcpy(&color, attr + 1, 2);
      out[1] = static_cast<uint8_t>(color);
      std::memmove(out + 2, attr + 3, size - 3);
      out[size - 1] = 0;
      if (size == 8 && at == 36) out[5] = out[6] = out[7] = 0;  // line attribute: no fill
    }
    Put(h, at, out, size);
  }
  // len bytes: inHead at the head's offset, the rest in continuation cells.
  void PutLong(DWORD h, size_t at, size_t inHead, const uint8_t* p, size_t len) {
    const size_t first = len < inHead ? len : inHead;
    if (first != 0) Put(h, at, p, first);
    if (len > inHead) Chain(h, h, 4, p + inHead, len - inHead);
  }

  CRoDtb& m_dtb;
  bool m_oldAttrs;
};

// The same tree written in the current layout through the store set (no
// procedure hooks), as the upgrade writes it; the root's address.
inline int WriteCurrentTree(CRoDtbCtrl& set, CRoDtb* dtb, const OldTreeRecord& t) {
  if (t.deleted) return 0;
  CRoDtbRecord rec(*t.rec);
  const int at = set.WriteRecord(dtb, rec, 0);
  if (at < 1 || t.rec->etype != DTB_ETYPE_NODE) return at;
  const int depth = dtb->BeginNode(static_cast<DWORD>(at));
  for (const OldTreeRecord& c : t.children) WriteCurrentTree(set, dtb, c);
  for (const OldTreeRecord& c : t.attrs) WriteCurrentTree(set, dtb, c);
  dtb->EndNode(depth);
  return at;
}

// Makes saved drawing bytes those of an older writer: its version at header
// offset 23; a writer below 2 wrote no tip table. False when the tables
// cannot be found.
inline bool MakeOlderDrawing(std::vector<uint8_t>& bytes, DWORD version) {
  if (bytes.size() < 27) return false;
  std::memcpy(bytes.data() + 23, &version, 4);
  if (version >= 2) return true;
  static const char tip[] = "\x0d@TipInfoCtrl@";
  static const char extra[] = "\x0f@ExtraDataCtrl@";
  const auto from = std::search(bytes.begin(), bytes.end(), tip, tip + sizeof(tip) - 1);
  const auto to = std::search(bytes.begin(), bytes.end(), extra, extra + sizeof(extra) - 1);
  if (from == bytes.end() || to == bytes.end() || to < from) return false;
  bytes.erase(from, to);
  return true;
}

}  // namespace brask_test
