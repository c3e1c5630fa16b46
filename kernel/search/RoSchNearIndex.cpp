#include "search/RoSchNearIndex.h"

#include <algorithm>
#include <cmath>

#include "base/roGeoRecord.h"
#include "database/RoDtb.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace RoSchNearIndex_detail {

// A record covering more cells than this is visited always.
constexpr long long kMaxCellsPerRecord = 64;

DRect Extent(const DPoint& a, const DPoint& b) {
  return DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

DRect Around(const DPoint& c, double r) { return DRect{c.x - r, c.y - r, c.x + r, c.y + r}; }

bool Finite(const DRect& r) {
  return std::isfinite(r.minX) && std::isfinite(r.minY) && std::isfinite(r.maxX) && std::isfinite(r.maxY) &&
         r.minX <= r.maxX && r.minY <= r.maxY;
}

}  // namespace RoSchNearIndex_detail

bool CRoSchNearIndex::BoundsOf(const DtbRecord* pRec, DRect* pBox) {
  using RoSchNearIndex_detail::Around;
  using RoSchNearIndex_detail::Extent;
  if (pRec == nullptr || (pRec->condition & DTB_COND_PROCEDURE) != 0) return false;
  // Records lie packed in their cells: their parts are copied before use.
  switch (pRec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = pRec->kind.point.point;
      *pBox = Extent(p, p);
      break;
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = pRec->kind.line.line;
      *pBox = Extent(l.start, l.end);
      break;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      *pBox = Around(a.center, std::fabs(a.radius));
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = pRec->kind.ellipse.ellipse;
      *pBox = Around(e.center, std::max(std::fabs(e.radius1), std::fabs(e.radius2)));
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(pRec);
      // A curve is drawn through its points, not inside their bounds.
      if ((pl.flags & DTPOLY_CURVE) != 0 || pl.count < 1 || pl.points == nullptr) return false;
      DRect b = Extent(pl.points[0], pl.points[0]);
      for (int i = 1; i < pl.count; ++i) {
        const DPoint q = pl.points[i];
        b.minX = std::min(b.minX, q.x), b.maxX = std::max(b.maxX, q.x);
        b.minY = std::min(b.minY, q.y), b.maxY = std::max(b.maxY, q.y);
      }
      *pBox = b;
      break;
    }
    default: return false;
  }
  return RoSchNearIndex_detail::Finite(*pBox);
}

int CRoSchNearIndex::Visit(DWORD, CRoDtb*, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  auto* self = reinterpret_cast<CRoSchNearIndex*>(lData);
  DRect box{};
  if (BoundsOf(pRec, &box))
    self->m_items.push_back(Item{dwAddress, box});
  else
    self->m_always.push_back(dwAddress);
  return 0;
}

namespace RoSchNearIndex_detail {

// The cell of a coordinate t cells from the origin, clamped to 0 .. n - 1
// (0 for no number); truncation is the floor of what is not negative.
inline int CellOf(double t, int n) {
  if (!(t > 0)) return 0;
  return t >= n - 1 ? n - 1 : static_cast<int>(t);
}

}  // namespace RoSchNearIndex_detail

int CRoSchNearIndex::Column(double x) const { return RoSchNearIndex_detail::CellOf((x - m_origin.x) / m_cell, m_cols); }

int CRoSchNearIndex::Row(double y) const { return RoSchNearIndex_detail::CellOf((y - m_origin.y) / m_cell, m_rows); }

void CRoSchNearIndex::Begin() {
  Invalidate();
  m_items.clear();
  m_always.clear();
  m_start.clear();
  m_cells.clear();
  m_cols = m_rows = 0;
}

void CRoSchNearIndex::Note(DWORD dwAddress, const DtbRecord* pRec) { Visit(0, nullptr, dwAddress, pRec, reinterpret_cast<LONG_PTR>(this)); }

void CRoSchNearIndex::Finish(CRoDtb* pDtb) {
  if (pDtb == nullptr) {
    Invalidate();
    return;
  }
  m_pDtb = pDtb;
  m_nCount = pDtb->GetRecordCount();
  Layout();
}

void CRoSchNearIndex::Update(CRoDtb* pDtb) {
  if (pDtb == nullptr) {
    Invalidate();
    return;
  }
  if (pDtb == m_pDtb && pDtb->GetRecordCount() == m_nCount) return;
  Begin();
  // Every record head, children included, as the searches walk them.
  pDtb->LoopPtr(0, 0xFFFF, &CRoSchNearIndex::Visit, reinterpret_cast<LONG_PTR>(this), 1);
  Finish(pDtb);
}

void CRoSchNearIndex::Layout() {
  if (m_items.empty()) return;
  DRect all = m_items[0].box;
  for (const Item& it : m_items) {
    all.minX = std::min(all.minX, it.box.minX), all.maxX = std::max(all.maxX, it.box.maxX);
    all.minY = std::min(all.minY, it.box.minY), all.maxY = std::max(all.maxY, it.box.maxY);
  }
  // About one cell a record, square cells.
  const double w = std::max(all.maxX - all.minX, 1e-9), h = std::max(all.maxY - all.minY, 1e-9);
  m_cell = std::max(std::sqrt(w * h / static_cast<double>(m_items.size())), std::max(w, h) / 4096);
  m_origin = DPoint{all.minX, all.minY};
  m_cols = std::max(1, static_cast<int>(std::ceil(w / m_cell)));
  m_rows = std::max(1, static_cast<int>(std::ceil(h / m_cell)));
  std::vector<uint32_t> counts(static_cast<size_t>(m_cols) * m_rows + 1, 0);
  std::vector<bool> spread(m_items.size(), false);
  auto each = [&](size_t i, auto&& visit) {
    const DRect& b = m_items[i].box;
    const int c0 = Column(b.minX), c1 = Column(b.maxX), r0 = Row(b.minY), r1 = Row(b.maxY);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) visit(static_cast<size_t>(r) * m_cols + c);
  };
  for (size_t i = 0; i < m_items.size(); ++i) {
    const DRect& b = m_items[i].box;
    const long long cells =
        static_cast<long long>(Column(b.maxX) - Column(b.minX) + 1) * (Row(b.maxY) - Row(b.minY) + 1);
    if (cells > RoSchNearIndex_detail::kMaxCellsPerRecord) {
      spread[i] = true;
      m_always.push_back(m_items[i].address);
      continue;
    }
    each(i, [&](size_t cell) { ++counts[cell + 1]; });
  }
  std::sort(m_always.begin(), m_always.end());
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  m_start = counts;
  m_cells.resize(m_start.back());
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!spread[i]) each(i, [&](size_t cell) { m_cells[counts[cell]++] = static_cast<uint32_t>(i); });
}

void CRoSchNearIndex::Collect(const DRect& box, DWORD dwFirst, std::vector<int>* pOut) const {
  pOut->clear();
  for (DWORD a : m_always)
    if (a >= dwFirst) pOut->push_back(static_cast<int>(a));
  if (m_cols > 0 && box.maxX >= m_origin.x && box.maxY >= m_origin.y && box.minX <= m_origin.x + m_cols * m_cell &&
      box.minY <= m_origin.y + m_rows * m_cell) {
    const int c0 = Column(box.minX), c1 = Column(box.maxX), r0 = Row(box.minY), r1 = Row(box.maxY);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const size_t cell = static_cast<size_t>(r) * m_cols + c;
        for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
          const Item& it = m_items[m_cells[k]];
          if (it.address < dwFirst || it.box.maxX < box.minX || it.box.minX > box.maxX || it.box.maxY < box.minY ||
              it.box.minY > box.maxY)
            continue;
          pOut->push_back(static_cast<int>(it.address));
        }
      }
    }
  }
  std::sort(pOut->begin(), pOut->end());
  pOut->erase(std::unique(pOut->begin(), pOut->end()), pOut->end());
}

void CRoSchNearIndex::LayerScales(CRoFig* pFig, DtbLayerScales* pOut) {
  pOut->clear();
  const CRoLayerCtrl* lc = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  if (lc == nullptr) return;
  for (int i = 0; i < lc->GetCount(); ++i) {
    const CRoLayer* l = lc->GetAt(i);
    if (l == nullptr) continue;
    const DPoint s = lc->GetScale(l->GetNo());
    if (s.x != 1.0 || s.y != 1.0) pOut->push_back(DtbLayerScale{l->GetNo(), s});
  }
  std::sort(pOut->begin(), pOut->end(),
            [](const DtbLayerScale& a, const DtbLayerScale& b) { return a.layer < b.layer; });
}

void CRoSchNearIndex::TopRecordsNear(CRoDtb* pDtb, const DRect& box, const DtbLayerScales& scales,
                                     std::vector<DWORD>* pOut) {
  pOut->clear();
  auto collect = [](DWORD, CRoDtb*, DWORD dwAddress, const DtbRecord*, LONG_PTR lData) {
    reinterpret_cast<std::vector<DWORD>*>(lData)->push_back(dwAddress);
    return 0;
  };
  pDtb->LoopPtrInBox(DTB_LOOP_TOP, 0xFFFF, box, scales, 0, nullptr, collect, reinterpret_cast<LONG_PTR>(pOut));
}
