// The property panel of a script's command as an automation object: adding
// rows, showing the set in the panel, reading and writing the rows' values,
// checks, states, titles, comments and colours, loading and saving values.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "automation/AutRoCollection.h"

class CRoProperties;
class CRoPropertyItem;
class CRoPropertyItemEx;

class CAutRoProperty : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoProperty)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoProperty() { EnableAutomation(); }
  explicit CAutRoProperty(CRoProperties* pProperties);
  ~CAutRoProperty() override;

  // The set while it exists; null once its command has ended.
  CRoProperties* pGetData() const;

  // The key used for a key given by a script: the given one, or the script's
  // file name without its folder; empty when there is none.
  static CString DefaultKey(const char* strRegKey);

  BSTR GetTypeName();
  LONG mAddGroup(const char* pTitle, const char* pComment, LONG uStatus, LONG PExCondition);
  LONG mAddEdit(const char* pTitle, const char* pComment, LONG uStatus, LONG ExItemType, const VARIANT& vPExCondition);
  LONG mAddList(const char* pTitle, const char* pComment, LONG uStatus, LONG bBoolType, const char* pStrList);
  BOOL mLoad(LONG bNotify, const char* strRegKey);
  BOOL mSave(const char* strRegKey);
  BOOL mModify();
  BOOL mSelect(LONG nItem);
  BOOL mRemove(LONG nItem);
  LONG mGetCount();
  BOOL mLockCheck(LONG nItem, const VARIANT& vtHistory, const VARIANT& vtCheck);
  VARIANT mGetValue(LONG nItem, const VARIANT& vtHistory);
  BOOL mSetValue(LONG nItem, const VARIANT& Value);
  LONG mGetColumn(LONG nItem);
  BOOL mSetColumn(LONG nItem, LONG nColumn);
  BOOL mIsEmpty(LONG nItem);
  BOOL mSetEmpty(LONG nItem);
  BOOL mIsCheck(LONG nItem);
  BOOL mSetCheck(LONG nItem, LONG bCheck);
  BOOL mIsDisable(LONG nItem);
  BOOL mSetDisable(LONG nItem, LONG bDisable);
  BOOL mIsReadOnly(LONG nItem);
  BOOL mSetReadOnly(LONG nItem, LONG bReadOnly);
  BOOL mIsHide(LONG nItem);
  BOOL mSetHide(LONG nItem, LONG bHide);
  BOOL mSetTitle(LONG nItem, const char* pTitle);
  BSTR mGetTitle(LONG nItem);
  BOOL mSetComment(LONG nItem, const char* pComment);
  BSTR mGetComment(LONG nItem);
  BOOL mSetList(LONG nItem, LONG nInsertPos, const char* pStrList, LONG lParam, LONG bDupCheck);
  LONG mAddStyle(const char* pTitle, const char* pComment, LONG nType, LONG uStatus);
  BOOL mSetStatus(LONG nItem, LONG uStatus);
  LONG mGetStatus(LONG nItem);
  BOOL mSetTextColor(LONG nItem, LONG nRGB, LONG bTitle);
  LONG mGetTextColor(LONG nItem, LONG bTitle);
  BOOL mSetBkColor(LONG nItem, LONG nRGB, LONG bTitle);
  LONG mGetBkColor(LONG nItem, LONG bTitle);

 private:
  CRoPropertyItem* Row(LONG nItem) const;
  CRoPropertyItemEx* RowEx(LONG nItem) const;
  // Redraws the row when the set is the one shown.
  void Refresh(LONG nItem) const;
  // Shows the set in the panel.
  void Show() const;
  LONG Add(CRoPropertyItem* pItem) const;
  using ColorSetter = void (CRoPropertyItem::*)(DWORD, int);
  using ColorGetter = DWORD (CRoPropertyItem::*)(int) const;
  BOOL SetRowColor(LONG nItem, ColorSetter set, LONG nRGB, LONG bTitle);
  LONG GetRowColor(LONG nItem, ColorGetter get, LONG bTitle);

  long m_lToken = 0;  // the set's token: a set that has gone is no longer found
};

namespace brask::aut {
// The entries of a list text: cut at each comma after the first character
// of the rest; a rest that begins with a comma stays one entry.
void SplitPropertyList(const char* text, CStringList* pOut);
}  // namespace brask::aut
