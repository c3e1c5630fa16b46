// Image lists of the common controls: images of one size kept as bitmaps,
// added from strips, removed by index and drawn into device contexts, and the
// class library's CImageList that holds one list handle.
#pragma once

#include "afx/afxobject.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFF
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000
#endif

// The list functions keep their plain C names: the kernel binds them at run
// time from the loaded library, as the system's common controls are bound.
extern "C" {

// Null when cx or cy is below 1.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// The strip is cut into images of the list's width (at least one); pixels of
// crMask are transparent. The index of the first image added, or -1.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
// -1 removes every image. FALSE for an index out of range.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// With a background colour, masked pixels take it; with CLR_NONE (or
// ILD_TRANSPARENT) they leave the target alone. FALSE for a null list or DC
// or an index out of range.
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
// Number of image lists alive in the process (for leak checks).
int ImageList_LiveCount();
// A list the process shares, as the system image lists are: ImageList_Destroy
// leaves it alone, and before its images are counted or drawn the filler
// (may be null) brings it up to date, told how many images it holds.
HIMAGELIST ImageList_CreateShared(int cx, int cy, void (*fill)(HIMAGELIST, int));

}  // extern "C"

class CDC;

class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();
  // Takes a list handle without copying it; FALSE when one is held already.
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(HBITMAP hbm, COLORREF crMask) { return ImageList_AddMasked(m_hImageList, hbm, crMask); }
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

  HIMAGELIST m_hImageList = nullptr;
};
