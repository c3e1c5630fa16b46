// The spatial index of a record store: its top-level records bucketed by
// their bounds in a stack of ever finer grids, kept in memory beside the
// store (never written to a file), so that a walk over a small box visits
// only the records whose bounds reach the box and those it cannot bound.
//
// The store reports every cell it hands out for writing (Touch) and every
// change of its cell count (NoteCount); the index catches up with those
// changes when it is next asked, in an overlay of changed records, and
// rebuilds itself when the overlay or the list of touched cells grows too
// long, when the layer scales differ from those it was built with, or when
// the store was replaced as a whole (Invalidate).
#pragma once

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

class CRoDtbIndex {
 public:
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
  // ascending order; the store's cells as they are now.
  void Collect(const CRoDtb& dtb, const DtbLayerScales& scales, const DRect& box, DWORD dwFirst,
               std::vector<DWORD>* pOut);

  // Bytes held, and the number of full builds so far.
  size_t GetMemoryBytes() const;
  int GetBuildCount() const { return m_nBuilds; }

 private:
  enum Kind : uint8_t { kAbsent, kAlways, kBoxed };
  struct Entry {
    Kind kind = kAbsent;
    DRect box{};
  };

  size_t TouchLimit() const { return 4 * OverlayLimit(); }
  size_t OverlayLimit() const { return m_builtCount / 64 > 1024 ? m_builtCount / 64 : 1024; }
  Entry Classify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork) const;
  DPoint ScaleOf(int layer) const;
  void Build(const CRoDtb& dtb, const DtbLayerScales& scales);
  // False when a rebuild is cheaper.
  bool CatchUp(const CRoDtb& dtb);
  void Reclassify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork);
  bool IsStale(DWORD a) const { return a <= m_builtCount && (m_stale[a >> 6] >> (a & 63) & 1) != 0; }
  int LevelOf(const DRect& r) const;
  int CellOf(double v, double origin, double size, int n) const;

  bool m_bBuilt = false;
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
};
