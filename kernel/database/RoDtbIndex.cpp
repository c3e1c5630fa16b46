// The spatial index of a record store (see RoDtbIndex.h).
#include "database/RoDtbIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "database/RoDtb.h"
#include "database/roDtbRecord.h"

namespace RoDtbIndex_detail {

constexpr int kMaxLevel = 20;  // 2^20 by 2^20 cells on the finest grid

struct IndexWork {
  DtbRecord rec;
  IndexWork() { roDtbRecordInit(DTB_INIT_NOEXATTR, &rec); }
  ~IndexWork() { roDtbRecordTerm(&rec); }
  IndexWork(const IndexWork&) = delete;
  IndexWork& operator=(const IndexWork&) = delete;
};

bool Meets(const DRect& a, const DRect& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool Finite(const DRect& r) {
  return std::isfinite(r.minX) && std::isfinite(r.minY) && std::isfinite(r.maxX) && std::isfinite(r.maxY);
}

// The box widened by a margin far above rounding, so that bounds computed
// apart from the searches' own arithmetic never fall just outside it.
DRect Widened(const DRect& b) {
  const double m = 1e-9 * (std::max({std::fabs(b.minX), std::fabs(b.minY), std::fabs(b.maxX), std::fabs(b.maxY)}) +
                           (b.maxX - b.minX) + (b.maxY - b.minY) + 1.0);
  return DRect{b.minX - m, b.minY - m, b.maxX + m, b.maxY + m};
}

// How far the drawing of a text may reach from its position, whatever the
// font, font style and turn: every byte advances at most twice the larger
// of the character's width and height plus twice the spacing (doubled
// widths and gaps, proportional faces), and the line is at most twice that
// size across, leaning with the slant. Negative for texts whose drawn
// string is not the stored one (title keywords) or that may hold several
// lines or sub-texts (escapes), and for slants near a right angle.
double TextReach(const ChrInfo& info, const char* text, uint32_t length) {
  if (text == nullptr) return -1;
  const size_t n = strnlen(text, length);
  if (std::memchr(text, '%', n) != nullptr || std::memchr(text, 0x1B, n) != nullptr) return -1;
  const double c = std::cos(info.Slant * (3.14159265358979323846 / 180));
  if (!(std::fabs(c) >= 0.05)) return -1;
  const double lean = std::fabs(std::sqrt(std::max(0.0, 1 - c * c)) / c);
  const double m = std::max(std::fabs(info.Width), std::fabs(info.Height));
  const double along = static_cast<double>(n) * (2 * m + 2 * std::fabs(info.Space));
  const double reach = along + 2 * m * (1 + lean) + 2 * m;
  return std::isfinite(reach) ? reach : -1;
}

}  // namespace RoDtbIndex_detail

using namespace RoDtbIndex_detail;

DPoint CRoDtbIndex::ScaleOf(int layer) const {
  if (layer < 0) return DPoint{1.0, 1.0};
  auto it = std::lower_bound(m_scales.begin(), m_scales.end(), layer,
                             [](const DtbLayerScale& s, int l) { return s.layer < l; });
  return it != m_scales.end() && it->layer == layer ? it->scale : DPoint{1.0, 1.0};
}

CRoDtbIndex::Entry CRoDtbIndex::Classify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork) const {
  Entry e;
  if (a == 0 || a > count) return e;
  const CellRecord* c = dtb.GetCPtr(a);
  if (c == nullptr || (c->head.flags & (DTB_CELL_CONTINUATION | DTB_CELL_DELETED)) != 0 || c->head.level != 0)
    return e;
  e.kind = kAlways;
  if (c->head.etype == DTB_ETYPE_NODE || c->head.segment == 0 || (c->head.condition & DTB_COND_PROCEDURE) != 0)
    return e;
  const DtbRecord* r = reinterpret_cast<const DtbRecord*>(c);
  DRect b{};
  double reach = 0;  // added around the scaled bounds
  auto around = [&b](const DPoint& p, double radius) {
    const double d = std::fabs(radius);
    b = DRect{p.x - d, p.y - d, p.x + d, p.y + d};
  };
  switch (c->head.etype) {
    case DTB_ETYPE_POINT: {
      DPoint p;
      std::memcpy(&p, &r->kind.point.point, sizeof p);
      b = DRect{p.x, p.y, p.x, p.y};
      break;
    }
    case DTB_ETYPE_LINE: {
      DtLine l;
      std::memcpy(&l, &r->kind.line.line, sizeof l);
      b = DRect{std::min(l.start.x, l.end.x), std::min(l.start.y, l.end.y), std::max(l.start.x, l.end.x),
                std::max(l.start.y, l.end.y)};
      break;
    }
    case DTB_ETYPE_ARC: {
      // The whole circle: it holds the arc and the area it may bound.
      DtArc arc;
      std::memcpy(&arc, &r->kind.arc.arc, sizeof arc);
      around(arc.center, arc.radius);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse el;
      std::memcpy(&el, &r->kind.ellipse.ellipse, sizeof el);
      around(el.center, std::max(std::fabs(el.radius1), std::fabs(el.radius2)));
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      if (dtb.GetRecord(a, pWork) < 0) return e;
      const DPoint* pts = pWork->pointBuffer.points;
      const uint32_t n = pWork->pointBuffer.count;
      if (pts == nullptr || n == 0) return e;
      b = DRect{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
      for (uint32_t i = 1; i < n; ++i) {
        b.minX = std::min(b.minX, pts[i].x), b.maxX = std::max(b.maxX, pts[i].x);
        b.minY = std::min(b.minY, pts[i].y), b.maxY = std::max(b.maxY, pts[i].y);
      }
      break;
    }
    case DTB_ETYPE_CHAR: {
      if (dtb.GetRecord(a, pWork) < 0) return e;
      // The head cell holds the text's length first: its position is read.
      const DPoint p = pWork->kind.chr.point;
      b = DRect{p.x, p.y, p.x, p.y};
      reach = TextReach(pWork->kind.chr.info, reinterpret_cast<const char*>(pWork->string.data), pWork->string.length);
      if (!(reach >= 0)) return e;
      break;
    }
    default:
      return e;
  }
  const DPoint s = ScaleOf((c->head.condition & DTB_COND_NOLAYSCALE) != 0 ? -1 : c->head.layer);
  const double x1 = b.minX * s.x, x2 = b.maxX * s.x, y1 = b.minY * s.y, y2 = b.maxY * s.y;
  // A text's size does not follow its layer's scale: only its position does.
  e.box = DRect{std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach, std::max(y1, y2) + reach};
  if (Finite(e.box)) e.kind = kBoxed;
  return e;
}

uint32_t CRoDtbIndex::EntryOf(const CRoDtb& dtb, DWORD a, DWORD count) {
  if (a == 0 || a > count) return kNoRecord;
  const CellRecord* c = dtb.GetCPtr(a);
  if (c == nullptr || (c->head.flags & (DTB_CELL_CONTINUATION | DTB_CELL_DELETED)) != 0 || c->head.level != 0)
    return kNoRecord;
  if (c->head.etype == DTB_ETYPE_NODE) return kAnyLayer;
  uint32_t e = c->head.layer >= kAnyLayer ? kAnyLayer : c->head.layer;
  if ((c->head.condition & DTB_COND_PROCEDURE) != 0) return e;
  switch (c->head.etype) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
      // The kind data begins with the pen.
      return e | kHasPen | uint32_t{c->raw[40]} << 24;
    case DTB_ETYPE_CHAR: return e | kHasPen | uint32_t{c->raw[DTB_HEAD_CHAR_INFO + offsetof(ChrInfo, Attr)]} << 24;
    default: return e;
  }
}

void CRoDtbIndex::SetEntry(DWORD a, uint32_t entry) {
  if (a >= m_cellOf.size()) {
    if (entry == kNoRecord) return;
    m_cellOf.resize(static_cast<size_t>(a) + 1, kNoRecord);
  }
  m_cellOf[a] = entry;
}

void CRoDtbIndex::BuildTable(const CRoDtb& dtb) {
  const DWORD count = static_cast<DWORD>(std::max(dtb.GetRecordCount(), 0));
  m_cellOf.assign(static_cast<size_t>(count) + 1, kNoRecord);
  for (DWORD a = 1; a <= count; ++a) m_cellOf[a] = EntryOf(dtb, a, count);
  m_count = count;
  m_lowCount = count;
  m_touched.clear();
  m_bAll = false;
  m_bTable = true;
  // The grids missed the changes just taken in: the next Collect builds them.
  m_bBuilt = false;
}

int CRoDtbIndex::LevelOf(const DRect& r) const {
  const double extent = std::max(r.maxX - r.minX, r.maxY - r.minY);
  int level = 0;
  double cell = m_size;
  while (level + 1 < m_nLevels && cell / 2 >= extent) {
    cell /= 2;
    ++level;
  }
  return level;
}

int CRoDtbIndex::CellOf(double v, double origin, double size, int n) const {
  const double f = std::floor((v - origin) / size);
  if (!(f >= 0)) return 0;  // also NaN
  return f >= n - 1 ? n - 1 : static_cast<int>(f);
}

void CRoDtbIndex::Build(const CRoDtb& dtb, const DtbLayerScales& scales) {
  m_scales = scales;
  const DWORD count = static_cast<DWORD>(std::max(dtb.GetRecordCount(), 0));
  // First pass: the records without bounds and the extent of the others;
  // the second pass places the others (bounds are not kept in between).
  m_always.clear();
  m_cellOf.assign(static_cast<size_t>(count) + 1, kNoRecord);
  IndexWork work;
  DRect all{0, 0, 0, 0};
  size_t nBoxed = 0;
  for (DWORD a = 1; a <= count; ++a) {
    m_cellOf[a] = EntryOf(dtb, a, count);
    const Entry e = Classify(dtb, a, count, &work.rec);
    if (e.kind == kAlways) m_always.push_back(a);
    if (e.kind != kBoxed) continue;
    if (nBoxed++ == 0) {
      all = e.box;
    } else {
      all.minX = std::min(all.minX, e.box.minX), all.minY = std::min(all.minY, e.box.minY);
      all.maxX = std::max(all.maxX, e.box.maxX), all.maxY = std::max(all.maxY, e.box.maxY);
    }
  }
  m_always.shrink_to_fit();

  m_origin = DPoint{all.minX, all.minY};
  const double w = all.maxX - all.minX, h = all.maxY - all.minY;
  m_size = std::max(w, h);
  if (!(m_size > 0) || !std::isfinite(m_size)) m_size = 1.0;
  // The finest cells hold about two records where the records spread
  // evenly over their extent, however long and thin the extent is.
  const double per = 2.0 / static_cast<double>(std::max<size_t>(nBoxed, 1));
  const double finest = std::max(std::sqrt(std::max(w, 0.0) * std::max(h, 0.0) * per), m_size * per);
  m_nLevels = 1;
  while (m_nLevels <= kMaxLevel && m_size / static_cast<double>(uint64_t{1} << m_nLevels) >= finest) ++m_nLevels;
  m_levelBase.assign(static_cast<size_t>(m_nLevels) + 1, 0);
  for (int l = 0; l < m_nLevels; ++l) m_levelBase[l + 1] = m_levelBase[l] + (uint64_t{1} << (2 * l));

  std::vector<std::pair<uint64_t, DWORD>> keyed;
  keyed.reserve(nBoxed);
  for (DWORD a = 1; a <= count && keyed.size() < nBoxed; ++a) {
    const Entry e = Classify(dtb, a, count, &work.rec);
    if (e.kind != kBoxed) continue;
    const DRect& r = e.box;
    const int l = LevelOf(r);
    const int n = 1 << l;
    const double cell = m_size / n;
    keyed.emplace_back(m_levelBase[l] + static_cast<uint64_t>(CellOf(r.minY, m_origin.y, cell, n)) * n +
                           static_cast<uint64_t>(CellOf(r.minX, m_origin.x, cell, n)),
                       a);
  }
  // Sorting by cell keeps the addresses ascending within each cell.
  std::sort(keyed.begin(), keyed.end());
  m_keys.clear();
  m_start.clear();
  m_items.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || keyed[i].first != keyed[i - 1].first) {
      m_keys.push_back(keyed[i].first);
      m_start.push_back(static_cast<uint32_t>(i));
    }
    m_items[i] = keyed[i].second;
  }
  m_start.push_back(static_cast<uint32_t>(keyed.size()));
  m_keys.shrink_to_fit();
  m_start.shrink_to_fit();

  m_builtCount = count;
  m_count = count;
  m_lowCount = count;
  m_stale.assign(count / 64 + 1, 0);
  m_overlay.clear();
  m_touched.clear();
  m_bAll = false;
  m_bBuilt = true;
  m_bTable = true;
  ++m_nBuilds;
}

void CRoDtbIndex::Reclassify(const CRoDtb& dtb, DWORD a, DWORD count, DtbRecord* pWork) {
  if (a == 0) return;
  SetEntry(a, EntryOf(dtb, a, count));
  if (!m_bBuilt) return;
  if (a <= m_builtCount) m_stale[a >> 6] |= uint64_t{1} << (a & 63);
  const Entry e = Classify(dtb, a, count, pWork);
  if (e.kind == kAbsent && a > m_builtCount)
    m_overlay.erase(a);
  else
    m_overlay[a] = e;
}

bool CRoDtbIndex::CatchUp(const CRoDtb& dtb) {
  const DWORD count = static_cast<DWORD>(std::max(dtb.GetRecordCount(), 0));
  const size_t limit = OverlayLimit();
  const DWORD low = std::min({m_lowCount, m_count, count});
  // Cells above the lowest count may have been replaced without being
  // handed out for writing: all of them are classified again.
  const DWORD high = std::max(m_count, count);
  // Without grids only the record table is kept, at little cost per cell.
  if (m_bBuilt && high - low > limit) return false;
  std::vector<DWORD> todo = std::move(m_touched);
  m_touched.clear();
  for (DWORD a = low + 1; a <= high; ++a) todo.push_back(a);
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  IndexWork work;
  for (DWORD a : todo) {
    Reclassify(dtb, a, count, &work.rec);
    // A continuation cell changes the bounds of the record that owns it.
    const CellRecord* c = a <= count ? dtb.GetCPtr(a) : nullptr;
    if (c != nullptr && (c->head.flags & DTB_CELL_CONTINUATION) != 0 && c->cont.owner != a)
      Reclassify(dtb, c->cont.owner, count, &work.rec);
  }
  m_count = count;
  m_lowCount = count;
  return !m_bBuilt || m_overlay.size() <= limit;
}

void CRoDtbIndex::CollectFiltered(const CRoDtb& dtb, const DtbWalkFilter& filter, DWORD dwFirst,
                                  std::vector<DWORD>* pOut) {
  if (m_bAll || !m_bTable || !CatchUp(dtb)) BuildTable(dtb);
  const size_t first = dwFirst == 0 ? 1 : dwFirst, end = m_cellOf.size();
  pOut->resize(end > first ? end - first : 0);
  DWORD* out = pOut->data();
  size_t n = 0;
  for (size_t a = first; a < end; ++a) {
    out[n] = static_cast<DWORD>(a);
    n += EntryVisits(m_cellOf[a], filter) ? 1 : 0;
  }
  pOut->resize(n);
}

void CRoDtbIndex::Collect(const CRoDtb& dtb, const DtbLayerScales& scales, const DRect& box, DWORD dwFirst,
                          std::vector<DWORD>* pOut, const DtbWalkFilter* pFilter) {
  pOut->clear();
  if (!m_bBuilt || m_bAll || !(scales == m_scales) || !CatchUp(dtb)) Build(dtb, scales);
  const DWORD first = dwFirst == 0 ? 1 : dwFirst;
  const DRect s = Widened(box);
  auto take = [&](DWORD a) {
    if (a >= first && !IsStale(a) && (pFilter == nullptr || Visits(a, *pFilter))) pOut->push_back(a);
  };
  for (int l = 0; l < m_nLevels; ++l) {
    const int n = 1 << l;
    const double cell = m_size / n;
    // A record of this level reaches at most one cell beyond its own.
    const int x1 = std::max(CellOf(s.minX, m_origin.x, cell, n) - 1, 0);
    const int y1 = std::max(CellOf(s.minY, m_origin.y, cell, n) - 1, 0);
    const int x2 = CellOf(s.maxX, m_origin.x, cell, n), y2 = CellOf(s.maxY, m_origin.y, cell, n);
    auto from = [&](uint64_t key) { return std::lower_bound(m_keys.begin(), m_keys.end(), key); };
    const auto lo = from(m_levelBase[l]), hi = from(m_levelBase[l + 1]);
    if (hi - lo < y2 - y1 + 1) {
      // Fewer held cells on this level than rows of the box: each is tested.
      for (auto k = lo; k != hi; ++k) {
        const uint64_t cellNo = *k - m_levelBase[l];
        const int y = static_cast<int>(cellNo / n), x = static_cast<int>(cellNo % n);
        if (y < y1 || y > y2 || x < x1 || x > x2) continue;
        const size_t b = static_cast<size_t>(k - m_keys.begin());
        for (uint32_t i = m_start[b]; i < m_start[b + 1]; ++i) take(m_items[i]);
      }
      continue;
    }
    for (int y = y1; y <= y2; ++y) {
      const uint64_t row = m_levelBase[l] + static_cast<uint64_t>(y) * n;
      const uint64_t last = row + static_cast<uint64_t>(x2);
      for (auto k = from(row + static_cast<uint64_t>(x1)); k != hi && *k <= last; ++k) {
        const size_t b = static_cast<size_t>(k - m_keys.begin());
        for (uint32_t i = m_start[b]; i < m_start[b + 1]; ++i) take(m_items[i]);
      }
    }
  }
  for (DWORD a : m_always) take(a);
  for (const auto& [a, e] : m_overlay)
    if (a >= first && (e.kind == kAlways || (e.kind == kBoxed && Meets(e.box, s))) &&
        (pFilter == nullptr || Visits(a, *pFilter)))
      pOut->push_back(a);
  std::sort(pOut->begin(), pOut->end());
}

size_t CRoDtbIndex::GetMemoryBytes() const {
  return m_items.capacity() * sizeof(DWORD) + m_start.capacity() * sizeof(uint32_t) +
         m_keys.capacity() * sizeof(uint64_t) + m_always.capacity() * sizeof(DWORD) +
         m_stale.capacity() * sizeof(uint64_t) + m_levelBase.capacity() * sizeof(uint64_t) +
         m_touched.capacity() * sizeof(DWORD) + m_overlay.size() * (sizeof(DWORD) + sizeof(Entry) + 2 * sizeof(void*)) +
         m_overlay.bucket_count() * sizeof(void*) + m_scales.capacity() * sizeof(DtbLayerScale) +
         m_cellOf.capacity() * sizeof(uint32_t);
}
