// CRoSchLoopTraceIndex: the pieces of a loop trace by their bounds, so that
// the check of a new piece against the loop meets only the pieces near it.
// Pieces come and go one at a time as the trace grows and steps back. Each
// boxed piece lies in a grid whose square cells are the power of two at or
// above its size, so it covers at most two by two cells; a query looks into
// each grid that holds pieces, or walks that grid's pieces when its box
// covers more cells than the grid holds pieces. Pieces without bounds are
// candidates always.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/roDValue.h"
#include "win/wintypes.h"

class CRoSchLoopTraceIndex {
 public:
  void Clear();
  // The piece at the address has these bounds, or is visited always; Remove
  // forgets it. Each replaces what the index held for the address.
  void SetBox(DWORD dwAddress, const DRect& box);
  void SetAlways(DWORD dwAddress);
  void Remove(DWORD dwAddress);
  // Forgets every address above n.
  void Truncate(DWORD n);

  // The addresses whose bounds reach the box and those visited always,
  // ascending.
  void Collect(const DRect& box, std::vector<DWORD>* pOut) const;
  int GetCount() const { return m_nCount; }

 private:
  enum Kind : uint8_t { kAbsent, kAlways, kBoxed };
  struct Cell {
    int64_t x, y;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
  };
  // The pieces' lists by cell: open addressing over a power-of-two table,
  // cells never taken out (an emptied list keeps its room).
  class CellTable {
   public:
    const std::vector<DWORD>* Find(const Cell& c) const;
    std::vector<DWORD>* Find(const Cell& c) {
      return const_cast<std::vector<DWORD>*>(static_cast<const CellTable*>(this)->Find(c));
    }
    std::vector<DWORD>& operator[](const Cell& c);
    size_t size() const { return m_lists.size(); }
    void ClearLists() {
      for (auto& list : m_lists) list.clear();
    }

   private:
    struct Slot {
      Cell cell;
      uint32_t list;  // kNone for a free slot
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static size_t Hash(const Cell& c) {
      uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
      return static_cast<size_t>(h ^ (h >> 29));
    }
    void Rehash(size_t slots);

    std::vector<Slot> m_slots;
    std::vector<std::vector<DWORD>> m_lists;
  };
  struct Grid {
    double cell = 1;
    CellTable cells;
    std::vector<DWORD> members;
  };
  struct Entry {
    Kind kind = kAbsent;
    int level = 0;
    uint32_t pos = 0;  // in the grid's members or in m_always
    DRect box{};
    Cell lo{}, hi{};
  };

  Grid& GridOf(int level);
  static bool CellRange(const DRect& box, double cell, Cell* lo, Cell* hi);
  static void Erase(std::vector<DWORD>& v, DWORD a);
  void Detach(DWORD a);

  std::vector<Entry> m_entries;  // by address
  std::vector<DWORD> m_always;
  std::unordered_map<int, Grid> m_grids;  // by level: cells of 2^level
  int m_nCount = 0;
};
