// CRoSchNearIndex: the records of one store near a box, for the searches
// that the area walk repeats along a boundary. A grid over the bounds of the
// store's plain elements (in their own coordinates) gives the candidates;
// records without such bounds (nodes, texts, records naming a procedure,
// curves) are candidates always. The candidates are a superset of the
// records whose bounds reach the box, in ascending order, so a walk over
// them meets the same records as a walk over the whole store.
#pragma once

#include <cstdint>
#include <vector>

#include "base/roDValue.h"
#include "database/RoDtbIndex.h"
#include "win/wintypes.h"

class CRoDtb;
class CRoFig;
struct DtbRecord;

class CRoSchNearIndex {
 public:
  // Builds the index for the store unless it is up to date: the same store
  // with the same cell count, and not invalidated since.
  void Update(CRoDtb* pDtb);
  // The store's records changed: the next Update builds again.
  void Invalidate() { m_pDtb = nullptr; }
  // A build from the records as they are written into an empty store, in
  // place of the walk of Update: Begin, Note for every record head written,
  // Finish when the store holds them all.
  void Begin();
  void Note(DWORD dwAddress, const DtbRecord* pRec);
  void Finish(CRoDtb* pDtb);
  CRoDtb* GetDtb() const { return m_pDtb; }

  // The candidates at address dwFirst or above for the box, ascending.
  void Collect(const DRect& box, DWORD dwFirst, std::vector<int>* pOut) const;

  // The bounds of a record in its own coordinates; false for a record that
  // must always be visited.
  static bool BoundsOf(const DtbRecord* pRec, DRect* pBox);

  // The drawing's layers whose scale is not 1 by 1, by number, as the
  // stores' spatial indexes take them.
  static void LayerScales(CRoFig* pFig, DtbLayerScales* pOut);
  // The top-level records of the store whose bounds may reach the box,
  // through the store's spatial index, ascending.
  static void TopRecordsNear(CRoDtb* pDtb, const DRect& box, const DtbLayerScales& scales, std::vector<DWORD>* pOut);

 private:
  struct Item {
    DWORD address;
    DRect box;
  };
  void Layout();
  static int Visit(DWORD, CRoDtb*, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  int Column(double x) const;
  int Row(double y) const;

  CRoDtb* m_pDtb = nullptr;
  int m_nCount = -1;
  // Records in build order; the grid's cells hold their indexes.
  std::vector<Item> m_items;
  std::vector<DWORD> m_always;
  DPoint m_origin{0, 0};
  double m_cell = 1;
  int m_cols = 0, m_rows = 0;
  std::vector<uint32_t> m_start;  // per cell, into m_cells; one more than the cells
  std::vector<uint32_t> m_cells;
};
