// An image list whose images are found by name: panes render a picture at the
// list's item size once, add it under its name and draw it by name later.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "ui/uiimagelist.h"

class CRoImageList : public CImageList {
  DECLARE_DYNCREATE(CRoImageList)
 public:
  CRoImageList();
  ~CRoImageList() override;

  // Destroys the list and its names; arguments above 0 replace the stored
  // values. 1 when the list was made (with a black background).
  int Create(int cx, int cy, int nInitial, int nGrow);
  // Replaces an image stored under the name. The new index, -1 for a null
  // name, a negative result when the bitmap cannot be added.
  int Add(HBITMAP hBitmap, const char* lpszName);
  // 1 when the name's image was removed; later indexes move down by one.
  int Remove(const char* lpszName);
  // Destroys the list and its names; the next Add makes it again.
  void RemoveAll();
  int Draw(CDC* pDC, const char* lpszName, POINT pt);
  int GetIndex(const char* lpszName) const;
  const CSize& GetItemSize() const { return m_sizeItem; }

 private:
  int CreateList();

  int m_nInitial = 4;
  int m_nGrow = 1;
  CSize m_sizeItem{0, 0};
  CMapStringToPtr m_mapNames;
};
