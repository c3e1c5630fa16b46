// Drawings in the stored forms of older writers, made from a drawing of the
// current writer: its stores rewritten in the older head-cell layout, the
// header in the older 2448-byte block or with an older data version, the
// attributes of writers below version 2, the store set and stores of
// version 1 and character styles in their older 32-byte form. For the tests
// and benchmarks of loading and upgrading older drawings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FigBytes.h"
#include "OldDtbCells.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "figure/RoVersionModify.h"
#include "figure/roFigCtrl.h"

namespace brask_test {

// The stored versions of one older drawing.
struct OlderForm {
  DWORD format;          // header block version at 27; below 0x01900000 the older 2448-byte block
  DWORD data;            // data version at 23
  bool setVersion1;      // "@DtbCtrl@" and every "@Dtb@" of version 1
  bool charStyleOlder;   // character styles in their older 32-byte form
  const char* name;
};

// Every stored form the readers take, from the oldest writer to the newest.
inline const std::vector<OlderForm>& OlderForms() {
  static const std::vector<OlderForm> forms = {
      {2, 0, true, true, "format-2-data-0"},
      {2, 1, true, true, "format-2-data-1"},
      {0x00010002, 0x00010002, true, false, "format-10002"},
      {0x01360000, 0x00030002, false, true, "format-1360000-data-30002"},
      {0x01360000, 0x01360000, false, false, "format-1360000"},
      {0x01900000, 0x01360000, false, false, "format-1900000-data-1360000"},
      {0x02260000, 0x02260000, false, false, "format-2260000"},
  };
  return forms;
}

namespace older_detail {

using Bytes = std::vector<uint8_t>;

template <class T>
T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// An archive string's length at p (the short and the 16-bit forms), its
// prefix size through head; false for any other form.
inline bool StringAt(const Bytes& b, size_t p, size_t* head, size_t* len) {
  if (p >= b.size()) return false;
  if (b[p] < 255) {
    *head = 1;
    *len = b[p];
  } else if (p + 3 <= b.size() && Get<uint16_t>(&b[p + 1]) < 0xFFFE) {
    *head = 3;
    *len = Get<uint16_t>(&b[p + 1]);
  } else {
    return false;
  }
  return p + *head + *len <= b.size();
}

inline size_t FindTag(const Bytes& b, const std::string& tag, size_t from) {
  std::string s(1, static_cast<char>(tag.size()));
  s += tag;
  const auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), s.begin(), s.end());
  return it == b.end() ? std::string::npos : static_cast<size_t>(it - b.begin());
}

// A record with everything under it, copied out of its store.
struct Tree {
  std::deque<CRoDtbRecord>* keep;
  OldTreeRecord Read(CRoDtbCtrl& set, int no, DWORD address) {
    keep->emplace_back();
    CRoDtbRecord& rec = keep->back();
    set.Read(no, address, &rec);
    OldTreeRecord t(rec.GetDtbRecordPtr());
    if (rec.IsNodeType()) {
      for (DWORD c = rec.GetLinkChild(); c != 0;) {
        CRoDtbRecord probe;
        const int r = set.Read(no, c, &probe);
        if (r < 0) break;
        if ((r & 1) == 0) t.children.push_back(Read(set, no, c));
        c = probe.GetLinkNext();
      }
      for (DWORD c = rec.GetLinkAttr(); c != 0;) {
        CRoDtbRecord probe;
        const int r = set.Read(no, c, &probe);
        if (r < 0) break;
        if ((r & 1) == 0) t.attrs.push_back(Read(set, no, c));
        c = probe.GetLinkNext();
      }
    }
    return t;
  }
};

inline _ArrangeExAttr* PlacementOf(const DtbRecord* r) {
  if ((r->etype & DTB_ETYPE_NODE) == 0 || (r->condition & DTB_COND_PROCEDURE) == 0) return nullptr;
  if (std::strncmp(r->exAttrName, ARRANGE_PROC_NAME, DTB_EXATTR_NAME_SIZE) != 0) return nullptr;
  if (r->exAttr.data == nullptr || r->exAttr.length < sizeof(_ArrangeExAttr)) return nullptr;
  return reinterpret_cast<_ArrangeExAttr*>(r->exAttr.data);
}

// Rewrites one store in the older cells; the old address of each top-level
// record by its current one.
inline std::map<DWORD, DWORD> RewriteStore(CRoDtbCtrl& set, int no, bool oldAttrs,
                                           const std::map<DWORD, DWORD>& links) {
  std::map<DWORD, DWORD> moved;
  CRoDtb* dtb = set.GetPtr(no);
  if (dtb == nullptr) return moved;
  std::deque<CRoDtbRecord> keep;
  Tree reader{&keep};
  std::vector<std::pair<DWORD, OldTreeRecord>> tops;
  for (DWORD a = 1; a <= static_cast<DWORD>(dtb->GetRecordCount()); ++a) {
    CRoDtbRecord probe;
    const int r = set.Read(no, a, &probe);
    if (r < 0 || (r & 1) != 0 || probe.GetLevel() != 0) continue;
    tops.emplace_back(a, reader.Read(set, no, a));
  }
  // Placed parts name their definition by its old address.
  for (CRoDtbRecord& rec : keep)
    if (_ArrangeExAttr* e = PlacementOf(rec.GetDtbRecordPtr()))
      if (auto it = links.find(e->Link); it != links.end()) e->Link = it->second;
  dtb->RemoveAll();
  OldDtbCells cells(*dtb, oldAttrs);
  for (const auto& [address, tree] : tops) moved[address] = cells.WriteTree(tree);
  return moved;
}

inline void OldAttrForm(uint8_t* attr, size_t size) {
  const uint16_t color = Get<uint16_t>(attr + 1);
  uint8_t out[8] = {};
  out[0] = attr[0];
  out[1] = static_cast<uint8_t>(color);
  std::memcpy(out + 2, attr + 3, size - 3);
  if (size == 8) out[5] = out[6] = out[7] = 0;  // a line attribute loses its fill
  std::memcpy(attr, out, size);
}

}  // namespace older_detail

// Every store of the figure in the older head-cell layout (the definition
// store first, so that placed parts can name their definitions' old
// addresses); with oldAttrs the attributes in the form of writers below 2.
inline void RewriteStoresOlder(CRoFig& fig, bool oldAttrs) {
  using namespace older_detail;
  CRoDtbCtrl& set = *fig.GetDtbCtrl();
  const int arrange = set.FindName(DTBCTRL_ARRANGE_NAME);
  const std::map<DWORD, DWORD> links =
      arrange >= 0 ? RewriteStore(set, arrange, oldAttrs, {}) : std::map<DWORD, DWORD>{};
  for (int no = set.GetNextDtbNo(-1); no >= 0; no = set.GetNextDtbNo(no))
    if (no != arrange && !set.GetPtr(no)->IsWorkDtb()) RewriteStore(set, no, oldAttrs, links);
}

// What a writer below version 2 kept in the header: attributes with 8-bit
// colours and the tip table's sizes at 2440 (the arrow as one length).
inline void OldHeaderForm(CRoFig& fig, float arrowLength, float circle) {
  using namespace older_detail;
  FigCtrl* c = fig.GetFigInt()->GetFigCtrlBlock();
  OldAttrForm(reinterpret_cast<uint8_t*>(&c->pntAttr), 4);
  OldAttrForm(reinterpret_cast<uint8_t*>(&c->linAttr), 8);
  OldAttrForm(reinterpret_cast<uint8_t*>(&c->chrInfo.Attr), 8);
  OldAttrForm(reinterpret_cast<uint8_t*>(&c->dimInfo.LineAttr), 8);
  OldAttrForm(reinterpret_cast<uint8_t*>(&c->dimInfo.CharInfo.Attr), 8);
  uint8_t* b = reinterpret_cast<uint8_t*>(c);
  const CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
  Put<float>(b + 2440, arrowLength);
  Put<uint32_t>(b + 2444, tips != nullptr ? tips->GetTipUsedFlag() : 0xFFFF);
  Put<float>(b + 2448, circle);
  std::memset(b + 2452, 0, 2520 - 2452);
  for (int i = 0; fig.GetCharStyleCtrl() != nullptr && i < fig.GetCharStyleCtrl()->GetCount(); ++i)
    if (CRoCharStyle* style = fig.GetCharStyleCtrl()->GetAt(i))
      OldAttrForm(reinterpret_cast<uint8_t*>(&static_cast<ChrInfo*>(*style)->Attr), 8);
}

// The header block as the older 2448-byte layout of the given format version.
inline bool ToOlderHeader(std::vector<uint8_t>& b, DWORD format) {
  using namespace older_detail;
  if (b.size() < FIGCTRL_SIZE) return false;
  const uint8_t* n = b.data();
  std::vector<uint8_t> o(2448, 0);
  std::memcpy(o.data(), n, 708);
  Put<uint32_t>(o.data() + 27, format);
  auto singles = [&](size_t to, size_t from, int count) {
    for (int i = 0; i < count; ++i) Put<float>(&o[to + 4 * i], static_cast<float>(Get<double>(n + from + 8 * i)));
  };
  singles(708, 708, 6);
  std::memcpy(&o[732], n + 756, 8);
  singles(740, 764, 6);
  std::memcpy(&o[764], n + 812, 8);
  std::memcpy(&o[772], n + 820, 2);
  std::memcpy(&o[774], n + 822, 8);
  std::memcpy(&o[782], n + 830, 2);
  singles(784, 832, 1);
  std::memcpy(&o[788], n + 840, 66);
  std::memcpy(&o[854], n + 906, 4);
  singles(858, 910, 6);
  std::memcpy(&o[882], n + 958, 2);
  singles(884, 960, 1);
  std::memcpy(&o[910], n + 1020, 52);
  std::memcpy(&o[962], n + 1072, 1216);
  std::memcpy(&o[2178], n + 2288, 152);
  std::memcpy(&o[2330], n + 2440, 32);
  std::memcpy(&o[2410], n + 2520, 4);
  std::memcpy(&o[2414], n + 2524, 2);
  std::memcpy(&o[2416], n + 2526, 4);
  b.erase(b.begin(), b.begin() + FIGCTRL_SIZE);
  b.insert(b.begin(), o.begin(), o.end());
  return true;
}

// Character styles in the older 32-byte form (six floats and the attribute).
inline bool CharStylesOlder(std::vector<uint8_t>& b) {
  using namespace older_detail;
  for (size_t at = FindTag(b, "@CharStyle@", 0); at != std::string::npos; at = FindTag(b, "@CharStyle@", at + 1)) {
    size_t p = at + 12;
    if (p + 4 > b.size() || Get<uint32_t>(&b[p]) != 2) return false;
    Put<uint32_t>(&b[p], 1);
    p += 4;
    size_t head = 0, len = 0;
    if (!StringAt(b, p, &head, &len)) return false;
    p += head + len + 2 + 4;
    if (p + 56 > b.size()) return false;
    uint8_t older[32];
    for (int i = 0; i < 6; ++i) Put<float>(older + 4 * i, static_cast<float>(Get<double>(&b[p + 8 * i])));
    std::memcpy(older + 24, &b[p + 48], 8);
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + 56));
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(p), older, older + 32);
  }
  return true;
}

// The store set and its stores of version 1: no placements, store
// attributes or active store's name.
inline bool StoreSetVersion1(std::vector<uint8_t>& b) {
  using namespace older_detail;
  size_t p = FindTag(b, "@DtbCtrl@", FIGCTRL_SIZE - 110);
  if (p == std::string::npos) return false;
  p += 10;
  Put<uint32_t>(&b[p], 1);
  const uint32_t stores = Get<uint32_t>(&b[p + 4]);
  p += 8;
  for (uint32_t s = 0; s < stores; ++s) {
    if (b[p] != 5 || std::memcmp(&b[p + 1], "@Dtb@", 5) != 0) return false;
    p += 6;
    Put<uint32_t>(&b[p], 1);
    p += 4;
    size_t head = 0, len = 0;
    if (!StringAt(b, p, &head, &len)) return false;
    p += head + len;
    const uint32_t cells = Get<uint32_t>(&b[p]);
    const bool packed = std::memcmp(&b[p + 16], "ZCmp", 4) == 0;
    p += 4 * 5 + 12;
    if (cells > 0) {
      if (!packed) {
        p += size_t(cells) * DTB_CELL_SIZE;
      } else {
        const uint32_t blocks = Get<uint32_t>(&b[p]);
        p += 4;
        for (uint32_t k = 0; k < blocks; ++k) {
          const uint32_t raw = Get<uint32_t>(&b[p]), packedLen = Get<uint32_t>(&b[p + 4]);
          p += 8 + (packedLen != 0 ? packedLen : raw);
        }
      }
    }
    // The placement and the store attributes ("@DataArray@", version, count, values).
    size_t q = p + 84;
    if (b[q] != 11 || std::memcmp(&b[q + 1], "@DataArray@", 11) != 0) return false;
    q += 12 + 4;
    const uint32_t values = Get<uint32_t>(&b[q]);
    q += 4;
    for (uint32_t v = 0; v < values; ++v) {
      q += 4 + 128;
      if (!StringAt(b, q, &head, &len)) return false;
      q += head + len;
      q += 4 + Get<uint32_t>(&b[q]);
    }
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(q));
  }
  size_t head = 0, len = 0;
  if (!StringAt(b, p, &head, &len)) return false;
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + head + len));
  return true;
}

// The stored bytes of the drawing as the writer of the form left it. The
// drawing's copy is rewritten; the drawing itself stays as it is. Empty
// when the bytes cannot be made.
//
// olderRecords, when given, puts the records of the copy into what that
// writer stored before their cells are laid out (for writers below the
// current version).
inline std::vector<uint8_t> OlderDrawingBytes(const CRoFig& scene, const OlderForm& form,
                                              void (*olderRecords)(CRoFig&) = nullptr) {
  CRoFig fig(scene);
  if (form.data < VERMOD_VERSION_CURRENT) {
    if (olderRecords != nullptr) olderRecords(fig);
    RewriteStoresOlder(fig, form.data < VERMOD_VERSION_ATTR);
  }
  if (form.data < VERMOD_VERSION_ATTR) {
    // The arrow as one length whose converted size is the scene's own.
    DSize arrow{};
    fig.GetTipInfoCtrl()->GetTipSize(&arrow);
    const double length = arrow.cx / 0.96592582628906831;  // cos 15 degrees
    OldHeaderForm(fig, static_cast<float>(length), static_cast<float>(fig.GetTipInfoCtrl()->GetTipSize()));
  }
  std::vector<uint8_t> bytes = SaveFigBytes(fig);
  if (bytes.empty() || !MakeOlderDrawing(bytes, form.data)) return {};
  if (form.charStyleOlder && !CharStylesOlder(bytes)) return {};
  if (form.setVersion1 && !StoreSetVersion1(bytes)) return {};
  if (form.format < FIGCTRL_VERSION && !ToOlderHeader(bytes, form.format)) return {};
  if (form.format >= FIGCTRL_VERSION) std::memcpy(bytes.data() + 27, &form.format, 4);
  return bytes;
}

}  // namespace brask_test
