// Per-view cache of pictures already stretched (and possibly rotated) to the
// size a view shows them at, keyed by two caller identifiers.
#pragma once

#include <list>

#include "afx/afxobject.h"
#include "base/RoHostHooks.h"
#include "gdi/wingdi.h"

class CRoDIB;

class CRoImageStretch : public CObject {
  DECLARE_DYNCREATE(CRoImageStretch)

 public:
  struct tStrectchImage {
    int nKey1;
    int nKey2;
    HBITMAP hBitmap;  // owned
    HBITMAP hSource;  // not owned
    int nWidth, nHeight;
    RECT rcSource;  // inclusive pixels of the source
    POINT ptOffset;
    int nAngle;  // hundredths of a degree
    COLORREF crBack;
    int nStretchMode;
    COLORREF crColour0, crColour1;  // the colour pair the owner recoloured the copy with
  };

  CRoImageStretch() = default;
  ~CRoImageStretch() override;
  CRoImageStretch(const CRoImageStretch&) = delete;
  CRoImageStretch& operator=(const CRoImageStretch&) = delete;

  tStrectchImage* Add(COLORREF back, const RECT* source, int key1, int key2, HBITMAP bitmap, double scaleX,
                      double scaleY, int angle, DWORD flags);
  tStrectchImage* Find(int key1, int key2);
  int Remove(int key1, int key2);
  // Deletes the entries made from a source bitmap; null deletes every entry.
  int Purge(HBITMAP source);
  int GetCount() const { return int(m_list.size()); }

  // Grey depth of reduced one-bit pictures: the profile value "nMonoToneBits"
  // of the section "Picture" when it is 4 or 8, else 8.
  static int MonoToneBits();

 private:
  std::list<tStrectchImage*> m_list;
};

// Stretches the inclusive source rectangle of an image into a new DIB section
// of width by height pixels with a GDI stretch mode: one bit for a one-bit
// source (grey of greyBits when greyBits is 4 or 8), else 24 bits. The source
// pixels are read straight from the bits; no device context is involved.
HBITMAP roStretchDIB(const CRoDIB& source, const RECT& rect, int width, int height, int mode, int greyBits);

