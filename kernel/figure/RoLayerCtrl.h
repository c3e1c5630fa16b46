// The layer table of a drawing: its layers and layer filters, the active
// layer and filter, the working styles, the selection state of the active
// filter and the visibility, editing and target queries built on it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/RoPtrArray.h"
#include "base/roDValue.h"
#include "database/RoFigBase.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "win/wintypes.h"

class CArchive;
class CRoExtraData;
class CRoExtraDataCtrl;
struct FigCtrl;

// What the layer table needs of its figure's other parts: the figure installs
// its own answers (CRoFig); a table without parts behaves as a table without
// a figure.
class CRoLayerCtrlParts {
 public:
  virtual ~CRoLayerCtrlParts() = default;

  // The figure's header block; null when the figure has none.
  virtual FigCtrl* GetFigCtrl() { return nullptr; }
  // The figure's named extra data table; null when none.
  virtual CRoExtraDataCtrl* GetExtraDataCtrl() { return nullptr; }
  // Record store set: presence, and a visit of the layer number of every
  // record of every store (work and hidden stores and every kind included).
  virtual int HasDtbCtrl() const { return 0; }
  virtual void ForEachRecordLayer(void (*visit)(int layer, void* data), void* data) {
    (void)visit;
    (void)data;
  }
  // Undo controller: recording (exists, enabled, file open) and the two
  // figure undo records of the table.
  virtual int IsUndoRecording() const { return 0; }
  virtual void PutUndoLayerCtrl(const class CRoLayerCtrl& before, const class CRoLayerCtrl& after) {
    (void)before;
    (void)after;
  }
  virtual void PutUndoLayer(int kind, const CRoLayer& layer) {
    (void)kind;
    (void)layer;
  }
};

class CRoLayerCtrl : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoLayerCtrl)

 public:
  enum : int { NO_LAYER = 65535, STYLE_COUNT = 4 };
  enum : unsigned { COPY_FILTERS = 0x1, COPY_LAYERS = 0x2 };
  enum : int { UNDO_ADD = 2, UNDO_REMOVE = 5 };

  static int m_gActiveStyle;

  CRoLayerCtrl();
  explicit CRoLayerCtrl(CRoFig* pFig);
  CRoLayerCtrl(const CRoLayerCtrl& other);
  CRoLayerCtrl& operator=(const CRoLayerCtrl& other);
  ~CRoLayerCtrl() override;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // The figure's parts (see above); null for none.
  void SetParts(CRoLayerCtrlParts* pParts) { m_pParts = pParts; }
  CRoLayerCtrlParts* GetParts() const { return m_pParts; }

  // Layers.
  int GetCount() const { return static_cast<int>(m_arLayer.GetSize()); }
  CRoLayer* GetAt(int index) const;
  // Throws CInvalidArgException* outside the list.
  CRoLayer* operator[](int index) const;
  CRoLayer* GetLayer(int number) const;
  int GetIndex(int number) const;
  CRoLayer* GetLayer(const char* name) const;
  int GetIndex(const char* name) const;
  int GetMaxNo() const;
  // A number outside 0..65534 asks for a free one; the new position or -1.
  int Add(const CRoLayer& layer, int number);
  // Negative: every layer. 0 when index is not below the count.
  int Remove(int index);
  int Move(int from, int to);
  int Swap(int i, int j);
  int SetLayer(int number, const CRoLayer& layer);

  // Active layer and working styles.
  int GetActiveIndex() const;
  int SetActiveIndex(int index);
  int GetActive() const;
  int SetActive(int number);
  int IsActive(int number) const;
  int GetActiveStyle() const { return m_nActiveStyle; }
  void SetActiveStyle(int style);
  int GetCurLayer(int style) const;
  int SetCurLayer(int style, int number);

  // Filters.
  int GetFilterCount() const { return static_cast<int>(m_arFilter.GetSize()); }
  int AddFilter(const CRoFilter& filter);
  int RemoveFilter(int index);
  int SwapFilter(int i, int j);
  int MoveFilter(int from, int to);
  CRoFilter* GetFilter(int index) const;
  CRoFilter* GetFilter(const char* name) const;
  int GetFilterIndex(const char* name) const;
  int GetActiveFilter() const { return m_nActiveFilter; }
  int SetActiveFilter(int index);
  void SetUsedFilter(int on) { m_nUsedFilter = on; }
  int IsUsedFilter() const { return m_nUsedFilter; }
  int SetVisibleLockLayer(int number) {
    m_nVisibleLock = number;
    return 1;
  }
  int GetVisibleLockLayer() const { return m_nVisibleLock; }
  void SetPrinting(int on) { m_nPrinting = on; }
  int IsPrinting() const { return m_nPrinting; }

  // Copies and undo.
  void Copy(const CRoLayerCtrl& src, unsigned parts);
  void Update(const CRoLayerCtrl& src, unsigned parts);
  int PutUndoRec(int kind, const CRoLayer& layer, int number);
  int PutUndoRecAdd(int index);
  int PutUndoRecRemove(int index);

  // Selection state, visibility and targets.
  void Modify(int number);
  int IsFiltering(int number) const;
  int GetFilteringCount() const;
  CRoLayer* GetFilteringLayer(int i) const;
  int GetFilteringIndex(int number) const;
  int IsVisible(int number) const;
  // IsVisible of the layer whose entry p the caller has looked up (GetLayer).
  int IsVisible(int number, const CRoLayer* p) const;
  int IsEnabled(int number) const;
  int IsTarget(int number) const;
  DPoint GetScale(int number) const;

  // Target tables: entry 0 for no layer, entry k + 1 for layer k, preceded
  // by a hidden size word.
  int* TargetTableCreate(int mode, const DPoint* scale, DWORD flags);
  void TargetTableReset(int*& table, int mode, const DPoint* scale, DWORD flags);
  static void TargetTableDestroy(int*& table);
  // 1 when the target table takes the layer (layer 0xFFFF reads entry 0): a
  // null table takes every layer, a layer beyond the table none.
  static int TargetTableTest(const int* table, int layer);

  // Visits the layers the filter selects (all for null); used >= 0 also
  // requires the used flag to equal (used != 0).
  int FilterLoop(CRoFilter* filter, int used, int (*visitor)(CRoLayer*, long), long data);

  // Bulk operations over the layers a filter selects.
  int GetCount(CRoFilter* filter, int unused) const;
  int GetCondition(CRoFilter* filter);
  int SetCondition(CRoFilter* filter, int condition);
  int GetPrint(CRoFilter* filter);
  int SetPrint(CRoFilter* filter, int on);
  int GetScaleXY(CRoFilter* filter);
  int SetScaleXY(CRoFilter* filter, int on);
  int SetScale(CRoFilter* filter, int nx, int dx, int ny, int dy);
  int GetScale(CRoFilter* filter, int* nx, int* dx, int* ny, int* dy);

  // Optional-layer sets of the filters in the named extra data.
  int SaveExtraData();
  int LoadExtraData();

 protected:
  CRoExtraData* GetExtraData(int create);
  void SetFilteringMap(int number, int on);

 private:
  FigCtrl* GetFigCtrlPtr() const;
  CRoExtraDataCtrl* GetExtraDataTable() const;
  // Every layer; keepFilterState leaves the map and optional sets alone.
  void RemoveAllLayers(bool keepFilterState);
  void RemoveAllFilters();
  int Selects(const CRoFilter* filter, const CRoLayer* layer) const;

  int m_nPrinting = 0;
  int m_nActiveLayer = -1;
  CRoPtrArray<CRoLayer*> m_arLayer;
  int m_nActiveFilter = -1;
  CRoPtrArray<CRoFilter*> m_arFilter;
  std::vector<uint32_t> m_filterMap;  // one bit per layer number
  int m_nOutsideVisible = 0;
  int m_nVisibleLock = -1;
  int m_nActiveStyle = 0;
  int m_nUsedFilter = 0;
  CRoLayerCtrlParts* m_pParts = nullptr;
};
