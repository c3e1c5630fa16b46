// The spatial index of a record store: its top-level records bucketed by
// their bounds in a stack of ever finer grids, kept in memory beside the
// store (never written to a file), so that a walk over a small box visits
// only the records whose bounds reach the box and those it cannot bound.
// Beside the grids it keeps the layer and pen of every top-level record, so
// that a walk passes over the records of hidden layers and pens without
// reading them.
//
// The store reports every cell it hands out for writing (Touch) and every
// change of its cell count (NoteCount); the index catches up with those
// changes when it is next asked, in an overlay of changed records, and
// rebuilds itself when the overlay or the list of touched cells grows too
// long, when the layer scales differ from those it was built with, or when
// the store was replaced as a whole (Invalidate).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/roGeoRecord.h"
#include "win/wintypes.h"

class CRoDtb;
struct DtbRecord;

// A layer whose scale is not 1 by 1: records are bounded in layer-scaled
// coordinates, as their segment maps are computed.
struct DtbLayerScale {
  int layer;
  DPoint scale;
  bool operator==(const DtbLayerScale& o) const {
    return layer == o.layer && scale.x == o.scale.x && scale.y == o.scale.y;
  }
};
// Sorted by layer number; layers not listed have the scale 1 by 1.
using DtbLayerScales = std::vector<DtbLayerScale>;

// A set of layer numbers (0-65535).
class DtbLayerSet {
 public:
  DtbLayerSet() : m_bits(1024, 0) {}
  void Add(int layer) {
    if (layer >= 0 && layer <= 65535) m_bits[layer >> 6] |= uint64_t{1} << (layer & 63);
  }
  void AddAll() { std::fill(m_bits.begin(), m_bits.end(), ~uint64_t{0}); }
  bool Has(int layer) const { return layer >= 0 && layer <= 65535 && (m_bits[layer >> 6] >> (layer & 63) & 1) != 0; }

 private:
  std::vector<uint64_t> m_bits;
};

// The top-level records a walk visits: those on the layers of the set
// (nodes, records without a layer and those on layer 65534 whatever their
// layer) and, with bPens, of the records drawn with a pen (points, lines,
// arcs, ellipses, polylines, texts) that name no procedure, only those
// whose pen is in pens (pen n: bit n % 32 of word n / 32).
struct DtbWalkFilter {
  DtbLayerSet layers;
  bool bPens = false;
  uint32_t pens[8] = {};
};

class CRoDtbIndex {
 public:
  // Entries of the record table: the low 16 bits hold the layer, or a cell
  // that is no live top-level record head, or a record visited whatever its
  // layer (nodes, records without a layer or on layer 65534); kHasPen marks
  // records drawn with the pen in the top 8 bits that name no procedure.
  static constexpr uint32_t kNoRecord = 0xFFFF;
  static constexpr uint32_t kAnyLayer = 0xFFFE;
  static constexpr uint32_t kHasPen = 0x10000;

  // Records the cell at the address as possibly changed.
  void Touch(DWORD dwAddress) {
    if (m_bAll) return;
    if (m_touched.size() >= TouchLimit()) {
      m_bAll = true;
      m_touched.clear();
      m_touched.shrink_to_fit();
      return;
    }
    m_touched.push_back(dwAddress);
  }
  // The store's cell count was set to n.
  void NoteCount(DWORD n) {
    if (n < m_lowCount) m_lowCount = n;
  }
  // Every record may have changed.
  void Invalidate() { m_bAll = true; }

  // The top-level records at address dwFirst or above whose bounds may
  // reach the box, and those without bounds (nodes, records naming a
  // procedure, records without segment map, kinds without geometry), in
  // ascending order; the store's cells as they are now. With a filter,
  // only the records it visits.
  void Collect(const CRoDtb& dtb, const DtbLayerScales& scales, const DRect& box, DWORD dwFirst,
               std::vector<DWORD>* pOut, const DtbWalkFilter* pFilter = nullptr);

  // The top-level records at address dwFirst or above that the filter
  // visits, in ascending order; the store's cells as they are now. Brings
  // only the record table up to date when the grids are not built.
  void CollectFiltered(const CRoDtb& dtb, const DtbWalkFilter& filter, DWORD dwFirst, std::vector<DWORD>* pOut);

  // Bytes held, and the number of full builds so far.
  size_t GetMemoryBytes() const;
  int GetBuildCount() const { return m_nBuilds; }

 private:
  enum Kind : uint8_t { kAbsent, kAlways, kBoxed };
  struct Entry {
    Kind kind = kAbsent;
    DRect box{};
  };

  size_t TouchLimit() const {
    const size_t cells = std::max<size_t>(m_builtCount, m_cellOf.size());
    return 4 * (cells / 64 > 1024 ? cells / 64 : 1024);
  }
  size_t OverlayLimit() const { return m_builtCount / 64 > 1024 ? m_builtCount / 64 : 1024; }
  Entry Classify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork) const;
  static uint32_t EntryOf(const CRoDtb& dtb, DWORD a, DWORD count);
  void SetEntry(DWORD a, uint32_t entry);
  static bool EntryVisits(uint32_t entry, const DtbWalkFilter& f) {
    const uint32_t l = entry & 0xFFFF;
    if (l == kNoRecord) return false;
    if (l != kAnyLayer && !f.layers.Has(static_cast<int>(l))) return false;
    if (!f.bPens || (entry & kHasPen) == 0) return true;
    const uint32_t pen = entry >> 24;
    return (f.pens[pen >> 5] >> (pen & 31) & 1) != 0;
  }
  bool Visits(DWORD a, const DtbWalkFilter& f) const { return a >= m_cellOf.size() || EntryVisits(m_cellOf[a], f); }
  void BuildTable(const CRoDtb& dtb);
  DPoint ScaleOf(int layer) const;
  void Build(const CRoDtb& dtb, const DtbLayerScales& scales);
  // False when a rebuild is cheaper.
  bool CatchUp(const CRoDtb& dtb);
  void Reclassify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork);
  bool IsStale(DWORD a) const { return a <= m_builtCount && (m_stale[a >> 6] >> (a & 63) & 1) != 0; }
  int LevelOf(const DRect& r) const;
  int CellOf(double v, double origin, double size, int n) const;

  bool m_bBuilt = false;  // grids and record table
  bool m_bTable = false;  // the record table
  bool m_bAll = true;
  int m_nBuilds = 0;
  DtbLayerScales m_scales;
  DWORD m_builtCount = 0;  // cell count of the last build
  DWORD m_count = 0;       // cell count the index has caught up with
  DWORD m_lowCount = 0;    // lowest cell count set since then
  std::vector<DWORD> m_touched;

  // Grids: level l has 2^l by 2^l cells over the square m_origin + m_size;
  // a record sits in the cell of its minimum corner on the finest level
  // whose cells are no smaller than its bounds. Only cells that hold
  // records are kept: cell number (levels one after the other, rows of
  // cells within a level) m_keys[i] holds m_items[m_start[i] .. m_start[i + 1]).
  DPoint m_origin{0, 0};
  double m_size = 1.0;
  int m_nLevels = 0;
  std::vector<uint64_t> m_levelBase;  // number of the first cell of each level
  std::vector<uint64_t> m_keys;       // ascending
  std::vector<uint32_t> m_start;
  std::vector<DWORD> m_items;         // addresses, ascending in each cell
  std::vector<DWORD> m_always;        // addresses without bounds, ascending
  std::vector<uint64_t> m_stale;      // built entries overridden by the overlay
  std::unordered_map<DWORD, Entry> m_overlay;
  // Layer and pen of each top-level record by address; addresses at or
  // beyond its size have no entry.
  std::vector<uint32_t> m_cellOf;
};
