#include "EnhMetaFileDC.h"

IMPLEMENT_DYNAMIC(CEnhMetaFileDC, CMetaFileDC)

BOOL CEnhMetaFileDC::Create(CDC* pDCRef, LPCSTR lpszFileName, LPCRECT lpBounds, LPCSTR lpszDescription) {
  HDC metafile = ::CreateEnhMetaFileA(pDCRef != nullptr ? pDCRef->m_hDC : nullptr, lpszFileName, lpBounds,
                                      lpszDescription);
  if (metafile == nullptr) return FALSE;
  Attach(metafile);
  HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (display == nullptr) {
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(Detach()));
    return FALSE;
  }
  SetAttribDC(display);
  return TRUE;
}

HENHMETAFILE CEnhMetaFileDC::Close() {
  ReleaseAttribDC();
  HDC metafile = Detach();
  return metafile != nullptr ? ::CloseEnhMetaFile(metafile) : nullptr;
}

BOOL CEnhMetaFileDC::GrayString(HBRUSH hBrush, GRAYSTRINGPROC lpfnOutput, LPARAM lpData, int nCount, int x, int y,
                                int nWidth, int nHeight) {
  return ::GrayStringA(m_hDC, hBrush, lpfnOutput, lpData, nCount, x, y, nWidth, nHeight);
}
