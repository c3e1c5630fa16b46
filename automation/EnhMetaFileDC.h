// An enhanced metafile's device context, exported by the automation library
// for hosts: drawing is recorded as EMF records, measuring uses a context of
// the display.
#pragma once

#include "ui/uiframe.h"

class CEnhMetaFileDC : public CMetaFileDC {
  DECLARE_DYNAMIC(CEnhMetaFileDC)
 public:
  CEnhMetaFileDC() = default;
  // Creates the metafile (a file name or none: in memory) on the reference
  // context (none: the display) with the bounds (0.01 mm) and description,
  // and a display context as the attribute context; FALSE when any fails.
  BOOL Create(CDC* pDCRef = nullptr, LPCSTR lpszFileName = nullptr, LPCRECT lpBounds = nullptr,
              LPCSTR lpszDescription = nullptr);
  // Deletes the attribute context and closes the metafile: its handle.
  HENHMETAFILE Close();
  // Grayed text on the metafile, with the brush's handle (GrayStringA).
  BOOL GrayString(HBRUSH hBrush, GRAYSTRINGPROC lpfnOutput, LPARAM lpData, int nCount, int x, int y, int nWidth,
                  int nHeight);
};
