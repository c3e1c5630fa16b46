// Undo records of a figure's tables and settings: whole-table replacements,
// single items added, changed or removed, and scoped snapshots of the
// header that record one step when they go out of scope.
#pragma once

#include <vector>

#include "database/RoUndoRec.h"

class CObject;
class CRoFigBase;
class CRuntimeClass;

// Value records of the figure attributes: DoUndo applies the before block,
// DoRedo the after block; 0 when the figure or a block is missing.
#define RO_FIG_UNDO_VALUE_CLASS(name)                      \
  class name : public CRoUndoRec {                         \
    DECLARE_DYNCREATE(name)                                \
                                                           \
   public:                                                 \
    name() { SetStatus(UNDOREC_MODIFY); }                  \
    int DoUndo() override { return Apply(true); }          \
    int DoRedo() override { return Apply(false); }         \
                                                           \
   private:                                                \
    int Apply(bool bUndo);                                 \
  };

RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoArea)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoSlant)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoScale)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoUnit)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoColorInfo)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoDimInfo)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoGridInfo)
RO_FIG_UNDO_VALUE_CLASS(CRoFigUndoCurLayer)

#undef RO_FIG_UNDO_VALUE_CLASS

// Puts a value record of the class with the before and after blocks when the
// figure's undo control records; 1 when recorded.
int roFigPutUndoValue(CRoFig* pFig, CRuntimeClass* pClass, const void* before, const void* after, DWORD size);

// The blocks of a scale record.
#pragma pack(push, 4)
struct RoFigUndoScaleBlock {
  int32_t numerator;
  int32_t denominator;
  int32_t zoom;
  DPoint base;
};
// The block of a slant record.
struct RoFigUndoSlantBlock {
  double angle;
  DPoint base;
};
#pragma pack(pop)
static_assert(sizeof(RoFigUndoScaleBlock) == 28);
static_assert(sizeof(RoFigUndoSlantBlock) == 24);

// Whole-table records: a copy of the table before and after a replacement.
class CRoUndoFigEntityRec : public CRoUndoRec {
  DECLARE_DYNCREATE(CRoUndoFigEntityRec)

 public:
  CRoUndoFigEntityRec();
  // The table as it is now (before) and the table that replaces it (after).
  CRoUndoFigEntityRec(const CRoFigBase& table, const CRoFigBase& after);
  CRoUndoFigEntityRec(const CRoUndoFigEntityRec&) = delete;
  CRoUndoFigEntityRec& operator=(const CRoUndoFigEntityRec&) = delete;
  ~CRoUndoFigEntityRec() override;

  void Serialize(CArchive& ar) override;
  void SetFig(CRoFig* pFig) override;

  const CRoFigBase* GetAfter() const { return m_pAfter; }
  const CRoFigBase* GetBefore() const { return m_pBefore; }

 protected:
  explicit CRoUndoFigEntityRec(CRuntimeClass* pClass) : m_pClass(pClass) { SetStatus(UNDOREC_MODIFY); }
  CRoFigBase* Clone(const CRoFigBase& table) const;

  CRoFigBase* m_pAfter = nullptr;
  CRoFigBase* m_pBefore = nullptr;
  CRuntimeClass* m_pClass = nullptr;
};

#define RO_FIG_UNDO_TABLE_CLASS(name)                                                          \
  class name : public CRoUndoFigEntityRec {                                                    \
    DECLARE_DYNCREATE(name)                                                                    \
                                                                                               \
   public:                                                                                     \
    name();                                                                                    \
    name(const CRoFigBase& table, const CRoFigBase& after) : CRoUndoFigEntityRec(table, after) {} \
    int DoUndo() override;                                                                     \
    int DoRedo() override;                                                                     \
                                                                                               \
   private:                                                                                    \
    int Apply(const CRoFigBase* copy);                                                         \
  };

RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoLayerCtrl)
RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoFontStyleCtrl)
RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoCharStyleCtrl)
RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoLineStyleCtrl)
RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoTipInfoCtrl)
RO_FIG_UNDO_TABLE_CLASS(CRoFigUndoUserLogCtrl)

#undef RO_FIG_UNDO_TABLE_CLASS

// Single-item records: the item added or removed (status 2, 5), or for a
// change (status 3) its after-state and its before-state.
class CRoFigUndoItemRec : public CRoUndoRec {
  DECLARE_DYNCREATE(CRoFigUndoItemRec)

 public:
  CRoFigUndoItemRec() = default;
  CRoFigUndoItemRec(const CRoFigUndoItemRec&) = delete;
  CRoFigUndoItemRec& operator=(const CRoFigUndoItemRec&) = delete;
  ~CRoFigUndoItemRec() override;

  void Serialize(CArchive& ar) override;
  // Takes copies of the item (after) and, for a change, of its before-state.
  void SetItem(const CObject& item, const CObject* pBefore);
  const CObject* GetItem() const { return m_pItem; }
  const CObject* GetBefore() const { return m_pBefore; }

 protected:
  // The class of the items; null in the base.
  virtual CRuntimeClass* ItemClass() const { return nullptr; }
  CObject* NewItem(const CObject* from) const;

  CObject* m_pItem = nullptr;
  CObject* m_pBefore = nullptr;
};

#define RO_FIG_UNDO_ITEM_CLASS(name)                \
  class name : public CRoFigUndoItemRec {           \
    DECLARE_DYNCREATE(name)                         \
                                                    \
   public:                                          \
    name() { SetStatus(UNDOREC_MODIFY); }           \
    int DoUndo() override;                          \
    int DoRedo() override;                          \
                                                    \
   protected:                                       \
    CRuntimeClass* ItemClass() const override;      \
                                                    \
   private:                                         \
    int Run(bool bUndo);                            \
  };

RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoLayer)
RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoFontStyle)
RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoCharStyle)
RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoLineStyle)
RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoTipInfo)
RO_FIG_UNDO_ITEM_CLASS(CRoFigUndoUserLog)

#undef RO_FIG_UNDO_ITEM_CLASS

// Scoped snapshot records: constructed with the figure before a change,
// each records one step with the state before and after when it ends.
// Copies have blocks of their own and are never armed.
class CRoUndoFigScope : public CRoUndoRec {
  DECLARE_DYNAMIC(CRoUndoFigScope)

 public:
  int DoUndo() override { return Apply(GetRecOld(), GetRecOldSize()); }
  int DoRedo() override { return Apply(GetRecNew(), GetRecNewSize()); }

 protected:
  CRoUndoFigScope() { SetStatus(UNDOREC_MODIFY); }
  explicit CRoUndoFigScope(CRoFig* pFig) : CRoUndoRec(pFig) { SetStatus(0); }
  CRoUndoFigScope(const CRoUndoFigScope& other) : CRoUndoRec(other) {}
  // Keeps the before block and arms the record (nothing for an empty one).
  void Arm(const std::vector<BYTE>& before);
  // When armed: keeps the after block and puts the record.
  void Finish(const std::vector<BYTE>& after);
  int IsArmed() const { return m_bArmed; }
  virtual int Apply(const BYTE* /*block*/, DWORD /*size*/) { return 0; }

 private:
  int m_bArmed = 0;
};

#define RO_FIG_UNDO_SCOPE_CLASS(name)                               \
  class name : public CRoUndoFigScope {                             \
    DECLARE_DYNCREATE(name)                                         \
                                                                    \
   public:                                                          \
    name() = default;                                               \
    explicit name(CRoFig* pFig);                                    \
    name(const name& other) : CRoUndoFigScope(other) {}             \
    ~name() override;                                               \
                                                                    \
   protected:                                                       \
    int Apply(const BYTE* block, DWORD size) override;              \
                                                                    \
   private:                                                         \
    std::vector<BYTE> Snapshot() const;                             \
  };

// The maker-used flags of the header.
RO_FIG_UNDO_SCOPE_CLASS(CRoUndoFigMaker)
// The whole header, the saved colour settings and the extra information.
RO_FIG_UNDO_SCOPE_CLASS(CRoUndoFigCtrlRec)
// The tip table's sizes, used flags and every tip's selection mark.
RO_FIG_UNDO_SCOPE_CLASS(CRoUndoFigLineTip)

#undef RO_FIG_UNDO_SCOPE_CLASS

// Puts the record of a table replaced by after (the table's own class);
// 1 when recorded.
int roFigTablePutUndoTable(CRoFigBase* table, const CRoFigBase& after);
// Puts the record of one item of a table: kind 2 added, 5 removed, 3
// changed (item the before-state, pAfter the after-state); the item is
// recorded under number. 1 when recorded.
int roFigTablePutUndoItem(CRoFigBase* table, int kind, const CObject* item, int number, const CObject* pAfter);
