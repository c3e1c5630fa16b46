#include "search/RoSchLoopTraceIndex.h"

#include <algorithm>
#include <cmath>

namespace RoSchLoopTraceIndex_detail {

// Cells from 2^-20 to 2^60 drawing units; a piece larger than that is
// visited always, a smaller one (a point) lies in the finest grid.
constexpr int kMinLevel = -20;
constexpr int kMaxLevel = 60;
// Cell numbers stay exact well inside the doubles' integers.
constexpr double kMaxCellNo = 4503599627370496.0;  // 2^52
// Cells whose lists Clear keeps, over all grids.
constexpr size_t kKeptCells = 1 << 16;

bool Reaches(const DRect& a, const DRect& b) {
  return !(a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY);
}

}  // namespace RoSchLoopTraceIndex_detail

using namespace RoSchLoopTraceIndex_detail;

const std::vector<DWORD>* CRoSchLoopTraceIndex::CellTable::Find(const Cell& c) const {
  if (m_slots.empty()) return nullptr;
  const size_t mask = m_slots.size() - 1;
  for (size_t i = Hash(c) & mask;; i = (i + 1) & mask) {
    const Slot& s = m_slots[i];
    if (s.list == kNone) return nullptr;
    if (s.cell == c) return &m_lists[s.list];
  }
}

std::vector<DWORD>& CRoSchLoopTraceIndex::CellTable::operator[](const Cell& c) {
  // At most half the slots are taken, so that a probe ends soon.
  if (2 * (m_lists.size() + 1) > m_slots.size()) Rehash(std::max<size_t>(64, 2 * m_slots.size()));
  const size_t mask = m_slots.size() - 1;
  size_t i = Hash(c) & mask;
  for (; m_slots[i].list != kNone; i = (i + 1) & mask)
    if (m_slots[i].cell == c) return m_lists[m_slots[i].list];
  m_slots[i] = Slot{c, static_cast<uint32_t>(m_lists.size())};
  m_lists.emplace_back();
  return m_lists.back();
}

void CRoSchLoopTraceIndex::CellTable::Rehash(size_t slots) {
  std::vector<Slot> old(slots, Slot{Cell{}, kNone});
  old.swap(m_slots);
  const size_t mask = m_slots.size() - 1;
  for (const Slot& s : old) {
    if (s.list == kNone) continue;
    size_t i = Hash(s.cell) & mask;
    while (m_slots[i].list != kNone) i = (i + 1) & mask;
    m_slots[i] = s;
  }
}

void CRoSchLoopTraceIndex::Clear() {
  m_entries.clear();
  m_always.clear();
  // A trace visits few cells: their lists keep their room for the next
  // trace, unless they have grown many.
  size_t cells = 0;
  for (const auto& [level, g] : m_grids) cells += g.cells.size();
  if (cells > kKeptCells) {
    m_grids.clear();
  } else {
    for (auto& [level, g] : m_grids) {
      g.members.clear();
      g.cells.ClearLists();
    }
  }
  m_nCount = 0;
}

bool CRoSchLoopTraceIndex::CellRange(const DRect& box, double cell, Cell* lo, Cell* hi) {
  const double x0 = std::floor(box.minX / cell), y0 = std::floor(box.minY / cell);
  const double x1 = std::floor(box.maxX / cell), y1 = std::floor(box.maxY / cell);
  for (double v : {x0, y0, x1, y1})
    if (!(std::fabs(v) < kMaxCellNo)) return false;
  *lo = Cell{static_cast<int64_t>(x0), static_cast<int64_t>(y0)};
  *hi = Cell{static_cast<int64_t>(x1), static_cast<int64_t>(y1)};
  return true;
}

CRoSchLoopTraceIndex::Grid& CRoSchLoopTraceIndex::GridOf(int level) {
  auto [it, made] = m_grids.try_emplace(level);
  if (made) it->second.cell = std::ldexp(1.0, level);
  return it->second;
}

void CRoSchLoopTraceIndex::Erase(std::vector<DWORD>& v, DWORD a) {
  auto it = std::find(v.begin(), v.end(), a);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

void CRoSchLoopTraceIndex::Detach(DWORD a) {
  if (a >= m_entries.size()) return;
  Entry& e = m_entries[a];
  auto unlist = [&](std::vector<DWORD>& list) {
    const DWORD moved = list.back();
    list[e.pos] = moved;
    m_entries[moved].pos = e.pos;
    list.pop_back();
  };
  if (e.kind == kAlways) {
    unlist(m_always);
  } else if (e.kind == kBoxed) {
    Grid& g = m_grids[e.level];
    for (int64_t y = e.lo.y; y <= e.hi.y; ++y) {
      for (int64_t x = e.lo.x; x <= e.hi.x; ++x) {
        // An emptied cell keeps its list's room for the pieces to come.
        if (std::vector<DWORD>* list = g.cells.Find(Cell{x, y})) Erase(*list, a);
      }
    }
    unlist(g.members);
  } else {
    return;
  }
  e.kind = kAbsent;
  --m_nCount;
}

void CRoSchLoopTraceIndex::SetAlways(DWORD a) {
  Detach(a);
  if (a >= m_entries.size()) m_entries.resize(static_cast<size_t>(a) + 1);
  Entry& e = m_entries[a];
  e.kind = kAlways;
  e.pos = static_cast<uint32_t>(m_always.size());
  m_always.push_back(a);
  ++m_nCount;
}

void CRoSchLoopTraceIndex::SetBox(DWORD a, const DRect& box) {
  // A piece stored again with the same bounds stays where it is.
  if (a < m_entries.size()) {
    const Entry& e = m_entries[a];
    if (e.kind == kBoxed && e.box.minX == box.minX && e.box.minY == box.minY && e.box.maxX == box.maxX &&
        e.box.maxY == box.maxY)
      return;
  }
  const double size = std::max(box.maxX - box.minX, box.maxY - box.minY);
  if (!(size >= 0) || !std::isfinite(size)) {
    SetAlways(a);
    return;
  }
  int level = kMinLevel;
  if (size > 0) std::frexp(size, &level);  // 2^level >= size
  level = std::max(level, kMinLevel);
  Cell lo{}, hi{};
  if (level > kMaxLevel || !CellRange(box, std::ldexp(1.0, level), &lo, &hi)) {
    SetAlways(a);
    return;
  }
  Detach(a);
  if (a >= m_entries.size()) m_entries.resize(static_cast<size_t>(a) + 1);
  Grid& g = GridOf(level);
  Entry& e = m_entries[a];
  e.kind = kBoxed;
  e.level = level;
  e.box = box;
  e.lo = lo;
  e.hi = hi;
  e.pos = static_cast<uint32_t>(g.members.size());
  g.members.push_back(a);
  for (int64_t y = lo.y; y <= hi.y; ++y)
    for (int64_t x = lo.x; x <= hi.x; ++x) g.cells[Cell{x, y}].push_back(a);
  ++m_nCount;
}

void CRoSchLoopTraceIndex::Remove(DWORD a) { Detach(a); }

void CRoSchLoopTraceIndex::Truncate(DWORD n) {
  for (DWORD a = static_cast<DWORD>(m_entries.size()); a-- > n + 1;) Detach(a);
  if (m_entries.size() > static_cast<size_t>(n) + 1) m_entries.resize(static_cast<size_t>(n) + 1);
}

void CRoSchLoopTraceIndex::Collect(const DRect& box, std::vector<DWORD>* pOut) const {
  pOut->assign(m_always.begin(), m_always.end());
  for (const auto& [level, g] : m_grids) {
    Cell lo{}, hi{};
    const bool ranged = CellRange(box, g.cell, &lo, &hi);
    // Looking into more cells than the grid holds pieces costs more than
    // walking its pieces.
    const double cells = ranged ? (static_cast<double>(hi.x - lo.x) + 1) * (static_cast<double>(hi.y - lo.y) + 1) : 0;
    if (!ranged || cells > static_cast<double>(g.members.size())) {
      for (DWORD a : g.members)
        if (Reaches(m_entries[a].box, box)) pOut->push_back(a);
      continue;
    }
    for (int64_t y = lo.y; y <= hi.y; ++y) {
      for (int64_t x = lo.x; x <= hi.x; ++x) {
        const std::vector<DWORD>* list = g.cells.Find(Cell{x, y});
        if (list == nullptr) continue;
        for (DWORD a : *list)
          if (Reaches(m_entries[a].box, box)) pOut->push_back(a);
      }
    }
  }
  std::sort(pOut->begin(), pOut->end());
  pOut->erase(std::unique(pOut->begin(), pOut->end()), pOut->end());
}
