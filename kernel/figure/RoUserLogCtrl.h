// A drawing's edit history: the entries in the order they were added.
#pragma once

#include "base/RoPtrArray.h"
#include "database/RoFigBase.h"
#include "figure/RoUserLog.h"

class CArchive;

class CRoUserLogCtrl : public CRoFigEntity {
  DECLARE_SERIAL(CRoUserLogCtrl)

 public:
  CRoUserLogCtrl();
  explicit CRoUserLogCtrl(CRoFig* pFig);
  CRoUserLogCtrl(const CRoUserLogCtrl& other);
  CRoUserLogCtrl& operator=(const CRoUserLogCtrl& other);
  ~CRoUserLogCtrl() override;

  void Serialize(CArchive& ar) override;

  // Deep copies of the other history's entries and its figure link.
  int Copy(const CRoUserLogCtrl& other);
  // One undo record of the whole history, then Copy.
  int Update(const CRoUserLogCtrl& other);

  // Appends a copy; returns its index.
  int Add(const CRoUserLog& entry);
  // Index >= count: 0; negative: empties the history.
  int Remove(int index);

  CRoUserLog* GetAt(int index) const;
  CRoUserLog* operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_aLog.GetSize()); }

  // The entry's index takes the place of a number.
  int PutUndoRec(int kind, const CRoUserLog* entry, int index);
  int PutUndoRecAdd(int index);
  // A negative index records every entry in order.
  int PutUndoRecRemove(int index);

 private:
  CRoPtrArray<CRoUserLog*> m_aLog;
};
