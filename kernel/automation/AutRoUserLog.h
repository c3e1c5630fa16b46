// The user log objects: a drawing's edit history as a working copy that
// reaches the drawing with Apply, and one entry of it (its own, or a view of
// an entry of the working copy that keeps the table object alive).
#pragma once

#include <memory>

#include "automation/AutRoCollection.h"
#include "automation/AutRoEntry.h"
#include "automation/AutRoFigLink.h"
#include "figure/RoUserLogCtrl.h"

class CAutRoUserLogCtrl;

class CAutRoUserLog : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoUserLog)
  DECLARE_DISPATCH_MAP()

 public:
  // No entry.
  CAutRoUserLog();
  // Owns the entry.
  explicit CAutRoUserLog(std::unique_ptr<CRoUserLog> pEntry);
  // A view of an entry of the table object's working copy.
  CAutRoUserLog(CRoUserLog* pEntry, CAutRoUserLogCtrl* pOwner);
  ~CAutRoUserLog() override;

  // The entry; null when there is none or the table no longer holds it.
  CRoUserLog* pGetData();

  BSTR GetTypeName();
  BSTR GetComment();
  void SetComment(const char* text);
  BSTR GetUserName();
  void SetUserName(const char* text);
  BSTR mGetDateString(BOOL bDate, BOOL bTime);

 private:
  CAutEntry<CRoUserLog, CAutRoUserLogCtrl> m_entry;
};

class CAutRoUserLogCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoUserLogCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  // No table.
  CAutRoUserLogCtrl();
  // A working copy of the drawing's user log; pOwner (may be null) is the
  // wrapper that hands it out, kept alive meanwhile.
  explicit CAutRoUserLogCtrl(CRoFig* pFig, CCmdTarget* pOwner = nullptr);
  ~CAutRoUserLogCtrl() override;

  // The working copy; null with no table.
  CRoUserLogCtrl* pGetData() { return m_pCopy.get(); }
  bool Holds(const CRoUserLog* pEntry) const;

  BSTR GetTypeName();
  LONG GetCount();
  IDispatch* mGetAt(LONG nIndex);
  BOOL mApply(BOOL bUndoRec);
  BOOL mDeleteAt(LONG nIndex);
  LONG mAdd(IDispatch* dspUserLog);
  IDispatch* mCreateNewItem();

 private:
  std::unique_ptr<CRoUserLogCtrl> m_pCopy;
  CAutDrawingRef m_fig;
};
