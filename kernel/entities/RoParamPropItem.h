// CRoParamPropItem: one parameter of a parametric part (a typed value with its
// title, keyword name, choices, limits and the settings of the property-grid
// row that shows it), and CRoParamPropArray, a non-owning array of items.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "afx/afxtempl.h"
#include "win/wintypes.h"

// Item flags.
constexpr DWORD PRMITEM_DEFAULT = 0x0001;
constexpr DWORD PRMITEM_USER = 0x0002;     // a user parameter
constexpr DWORD PRMITEM_REF = 0x0004;      // measured from the drawing, not entered
constexpr DWORD PRMITEM_NOINPUT = 0x0100;  // evaluated as an expression when applied

// Value types.
constexpr int PRMITEM_CHAR = 1;
constexpr int PRMITEM_INT = 2;
constexpr int PRMITEM_FLOAT = 3;
constexpr int PRMITEM_DOUBLE = 4;
constexpr int PRMITEM_TEXT = 5;

class CRoParamPropItem : public CObject {
  DECLARE_SERIAL(CRoParamPropItem)

 public:
  CRoParamPropItem();
  CRoParamPropItem(int nRowKind, unsigned nRowId, const char* pszTitle, const char* pszComment, unsigned long dwColor);
  CRoParamPropItem(const CRoParamPropItem& other);
  CRoParamPropItem& operator=(const CRoParamPropItem& other);
  ~CRoParamPropItem() override;

  void Serialize(CArchive& ar) override;

  virtual void Init();
  virtual int SetValue(const char* psz);
  virtual int SetValue(double d);
  virtual int SetValue(float f);
  virtual int SetValue(int n);
  virtual int SetValue(char c);
  virtual void SetList(const char* pszText);
  virtual void SetList(const CStringList& list);
  virtual void SetList(const CStringList* pList);
  virtual void SetDoubleForm(int nDecimals, int nKept);
  virtual void GetDoubleForm(int* pDecimals, int* pKept) const;
  virtual void SetColor(unsigned long dwColor, int nColumn);
  virtual unsigned long GetColor(int nColumn) const;
  virtual void SetBkColor(unsigned long dwColor, int nColumn);
  virtual unsigned long GetBkColor(int nColumn) const;
  virtual void SetVisibleColumn(int n);
  virtual int GetVisibleColumn() const;
  virtual void SetDroppedItemSize(int cx, int cy);
  virtual CSize GetDroppedItemSize() const;
  virtual void SetDroppedHeight(int n);
  virtual int GetDroppedHeight() const;

  int SetItemData(int nRowKind, unsigned nRowId, const char* pszTitle, const char* pszComment, unsigned long dwColor);
  // A user parameter whose value text is an expression; 0 for a type outside 1-5.
  int SetValiable(int nType, const char* pszTitle, const char* pszName, const char* pszValue);
  void SetLimit(double dMin, int nMinMode, int nMaxMode, double dMax);

  int IsUserKeyword() const;
  int IsActKeyword() const;
  int IsInputItem() const { return (m_dwFlags & PRMITEM_NOINPUT) == 0 ? 1 : 0; }
  int IsRefItem() const { return (m_dwFlags & PRMITEM_REF) != 0 ? 1 : 0; }

  DWORD m_dwFlags = PRMITEM_DEFAULT;
  DWORD m_dwOpNo = 0;
  short m_nParamId = 0;
  int m_nRowIndex = -1;
  int m_nRowKind = 0;
  DWORD m_dwRowId = 0;
  CString m_strTitle;
  CString m_strName;
  int m_nType = PRMITEM_TEXT;
  int m_nValue = 0;
  double m_dValue = 0.0;
  CString m_strValue;
  int m_nDecimals = 5;
  int m_nKept = 1;
  CString m_strComment;
  CStringList m_choices;
  DWORD m_dwTextColor1 = 0xFFFFFFFF;
  DWORD m_dwTextColor0 = 0xFFFFFFFF;
  DWORD m_dwBkColor1 = 0xFFFFFFFF;
  DWORD m_dwBkColor0 = 0xFFFFFFFF;
  DWORD m_dwReserved = 0;
  int m_nHistoryLimit = 0;
  int m_nVisibleColumn = 0;
  int m_nDroppedWidth = 0;
  int m_nDroppedItemHeight = 0;
  int m_nDroppedHeight = 0;
  int m_bLimit = 0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  int m_nMinMode = 0;
  int m_nMaxMode = 0;

 private:
  void CopyFrom(const CRoParamPropItem& other);
};

class CRoParamPropArray : public CTypedPtrArray<CObArray, CRoParamPropItem*> {
 public:
  virtual int Find(const char* pszName) const;
  virtual CRoParamPropItem* FindItem(const char* pszName) const;
};
