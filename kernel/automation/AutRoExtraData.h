// The extra data objects: the drawing's own table of named blocks (every
// change is at once a change of the drawing) and one block (a free block of
// its own, or a view of a block of the drawing that keeps the table object
// alive and fails once the table no longer holds the block).
#pragma once

#include <memory>

#include "automation/AutRoCollection.h"
#include "automation/AutRoEntry.h"
#include "automation/AutRoFigLink.h"
#include "figure/RoExtraData.h"

class CAutRoExtraDataCtrl;

class CAutRoExtraData : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoExtraData)
  DECLARE_DISPATCH_MAP()

 public:
  // A new, empty, unnamed block of its own.
  CAutRoExtraData();
  // A view of a block of the drawing's table.
  CAutRoExtraData(CRoExtraData* pBlock, CAutRoExtraDataCtrl* pOwner);
  ~CAutRoExtraData() override;

  // The block; null when the drawing's table no longer holds it.
  CRoExtraData* pGetData();

  BSTR GetTypeName();
  BSTR GetName();
  void SetName(const char* name);
  LONG GetLength();
  void SetLength(LONG nLength);
  VARIANT mGetData(LONG nType, LONG nStart, LONG nLength);
  BOOL mSetData(LONG nType, LONG nStart, const VARIANT& value);
  VARIANT mGetBinaryData();
  BOOL mSetBinaryData(const VARIANT& data);

 private:
  CAutEntry<CRoExtraData, CAutRoExtraDataCtrl> m_entry;
};

class CAutRoExtraDataCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoExtraDataCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  // No table.
  CAutRoExtraDataCtrl();
  // Over the drawing's own table; pOwner (may be null) is the wrapper that
  // hands it out, kept alive meanwhile.
  explicit CAutRoExtraDataCtrl(CRoFig* pFig, CCmdTarget* pOwner = nullptr);
  ~CAutRoExtraDataCtrl() override;

  // The drawing's table; null with no drawing or once it has closed.
  CRoExtraDataCtrl* pGetData();
  bool Holds(const CRoExtraData* pBlock);

  BSTR GetTypeName();
  LONG GetCount();
  LONG mFindIndex(const char* name);
  IDispatch* mGetAt(LONG nIndex);
  LONG mAdd(IDispatch* dspData);
  BOOL mDeleteAt(LONG nIndex);

 private:
  CAutDrawingRef m_fig;
};
