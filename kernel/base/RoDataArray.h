// Named blocks of bytes kept beside a stored object, so that later versions
// and plug-ins can attach data under a name without changing its layout.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

// One item: a name and its bytes.
class CRoNameData {
 public:
  CString m_strName;
  CByteArray m_arData;
};

class CRoDataArray : public CObject {
  DECLARE_DYNCREATE(CRoDataArray)

 public:
  CRoDataArray() = default;
  ~CRoDataArray() override;
  CRoDataArray(const CRoDataArray&) = delete;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // The item's bytes (borrowed until the item changes) and their count; null
  // when no item has that name.
  virtual void* GetAt(const char* lpszName, DWORD* pdwSize = nullptr);
  // Replaces the bytes of the item of that name, or appends a new item; 0 for a null name.
  virtual int SetAt(const char* lpszName, const void* pData, DWORD dwSize);
  // Deletes the item of that name; 0 when there is none.
  virtual int RemoveAt(const char* lpszName);
  virtual void RemoveAll();

  INT_PTR GetSize() const { return m_arItem.GetSize(); }
  INT_PTR GetCount() const { return m_arItem.GetSize(); }
  // Index of the first item of exactly that name (case counts); -1 when none.
  int Find(const char* lpszName) const;
  // The item's name; null for an index outside the items.
  const char* GetName(int nIndex) const;

  // Appends a copy of every item of the other array.
  CRoDataArray& operator=(const CRoDataArray& other);

 protected:
  CPtrArray m_arItem;  // CRoNameData*, owned

 private:
  CRoNameData* Item(INT_PTR nIndex) const { return static_cast<CRoNameData*>(m_arItem.GetAt(nIndex)); }
};
