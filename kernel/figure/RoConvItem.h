// The converter registry: CRoConvItem is one entry (a converter, or one
// write version of a converter that writes several), CRoConvItemCtrl the
// ordered list of entries that serves as the registry and as the worker
// lists the file dialogs take their filter text from.
#pragma once

#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoConverter;

class CRoConvItem : public CObject {
  DECLARE_DYNCREATE(CRoConvItem)

 public:
  enum : DWORD {
    ATTR_LOAD = 0x1,
    ATTR_SAVE = 0x2,
    ATTR_CHILD = 0x10,
    ATTR_VERFIXED = 0x20,
    ATTR_DISABLE = 0x100,
    ATTR_MASK = 0x133,
  };

  CRoConvItem() = default;
  CRoConvItem(const CRoConvItem& other);
  CRoConvItem& operator=(const CRoConvItem& other);
  CRoConvItem(CRoConverter* pConv, int nChildren);
  CRoConvItem(CRoConverter* pConv, int nVersion, const char* lpszFilterName);
  ~CRoConvItem() override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  void SetConv(const char* lpszName, const char* lpszFilterName, DWORD dwAttr);
  void SetConv(CRoConverter* pConv, const char* lpszFilterName, DWORD dwAttr);
  CString GetFilterNameString() const;
  CString GetFileTypeString() const;
  CString GetFileExtString() const;
  void SetEnable(int bEnable);
  int IsEnable() const { return (m_dwAttr & ATTR_DISABLE) ? 0 : 1; }
  int HasChild() const { return (m_dwAttr & ATTR_CHILD) ? 1 : 0; }
  int IsWriteVerFixed() const { return (m_dwAttr & ATTR_VERFIXED) ? 1 : 0; }
  DWORD GetAttr() const { return m_dwAttr; }
  CRoConverter* GetConverter() const { return m_pConv; }
  CString GetConvName() const { return m_strName; }
  int GetChildCount() const { return m_nChildCount; }
  int GetVerNo() const { return m_nVersion; }
  void SetVerNo(int nVersion) { m_nVersion = nVersion; }
  int GetLastVerNo() const { return m_nLastVersion; }
  int SetWriteVersion();
  void RestoreWriteVersion();

  // Binds the converter of the manager's list with the entry's name (when
  // none is bound) and fills an empty filter name from it; the converter.
  CRoConverter* Bind() const;

 private:
  friend class CRoConvItemCtrl;
  mutable CRoConverter* m_pConv = nullptr;
  CString m_strName;
  mutable CString m_strFilterName;
  DWORD m_dwAttr = 0;
  int m_nChildCount = 0;
  int m_nVersion = 0;
  int m_nLastVersion = 0;
};

class CRoConvItemCtrl : public CObject {
  DECLARE_DYNCREATE(CRoConvItemCtrl)

 public:
  enum : DWORD { KIND_ALL = 0, KIND_LOAD = 1, KIND_SAVE = 2, KIND_SAVE_VERSIONS = 0x22 };

  CRoConvItemCtrl() = default;
  CRoConvItemCtrl(const CRoConvItemCtrl&) = delete;
  CRoConvItemCtrl& operator=(const CRoConvItemCtrl&) = delete;
  ~CRoConvItemCtrl() override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  int GetSize() const { return int(m_items.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  DWORD GetKind() const { return m_dwKind; }
  int Add(CRoConverter* pConv, int bEnable, int* pAdded);
  int Add(const CRoConvItem* pItem);
  int AddChild(int nParent, const CRoConvItem* pChild);
  void RemoveAt(int nIndex);
  void RemoveAll();
  void Clear() { RemoveAll(); }
  int Copy(const CRoConvItemCtrl& other);
  CRoConverter* operator[](int nIndex);
  CRoConvItem* GetAtConvItem(int nIndex);
  void SetAtConvItem(int nIndex, CRoConvItem* pItem);
  DWORD GetAttr(int nIndex);
  CString GetFileTypeString(int nIndex);
  CString GetFileExtString(int nIndex);
  CString GetFilterNameString(int nIndex);
  void SetEnable(int nIndex, int bEnable);
  int IsEnable(int nIndex);
  // Throw CInvalidArgException* for a negative index.
  int MoveUp(int nIndex);
  int MoveDown(int nIndex);
  int GetWorker(CRoConvItemCtrl& out, DWORD dwKind = 0, DWORD dwFileKinds = 0, int bWithDisabled = 0);
  int FindConvItemIndex(const char* lpszName) const;
  CRoConvItem* FindConvItem(const char* lpszName) const;
  int SetDefault();
  CString GetFilterString() const;
  void SetDisableConvName(const CStringArray& names);
  void SetDisableConvName(const char* lpszName, int bDisable);
  int GetDisableConvName(CStringArray& names) const;
  void SetDispOrderConvName(const CStringArray& names);
  int GetDispOrderConvName(CStringArray& names) const;

  // Drops the binding of entries to a converter that goes away.
  void ForgetConverter(const CRoConverter* pConv);

 private:
  void FillIfEmpty();
  // Takes the entry at nIndex and the version children behind it out of the list.
  std::vector<CRoConvItem*> TakeGroup(int nIndex);

  std::vector<CRoConvItem*> m_items;
  DWORD m_dwKind = 0;
};
