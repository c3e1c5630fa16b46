// Closed polygons (rings) of integer points drawn on a device context as a
// filled area, as frames, as a region or as a clip; fills may be translucent.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "gdi/wingdi.h"

class CRoPolygon : public CObject {
  DECLARE_DYNCREATE(CRoPolygon)

 public:
  CRoPolygon();
  CRoPolygon(const CRoPolygon& other);
  CRoPolygon& operator=(const CRoPolygon& other);
  ~CRoPolygon() override;

  // Appends points to the current ring (null closes it); see the .cpp.
  int Add(const POINT* points, int count);
  int Remove();
  int IsValid() const;

  int DrawFill(HDC hdc, int ring, int fillMode, int translucency) const;
  int DrawFrame(HDC hdc, int ring) const;
  HRGN CreateRgn(int fillMode) const;
  int SelectClip(HDC hdc, int on, int fillMode, int combineMode);

  int GetPointCount() const { return m_nCount; }
  int GetRingCount() const { return m_nRing; }
  int GetRingSize(int ring) const;
  const POINT* GetPoints() const { return m_aPoint.data(); }

 private:
  // Offset of a ring's first point in the point array.
  int RingOffset(int ring) const;
  // Region of all complete rings (ring < 0) or one ring, from device points.
  static HRGN MakeRegion(const POINT* points, const int* sizes, int rings, int fillMode);

  int m_bError = 0;
  int m_nCount = 0;
  std::vector<POINT> m_aPoint;
  int m_nRing = 0;
  std::vector<int> m_aRingSize;  // size m_nRing + 1: the last one is the ring being filled
  int m_nSavedClip = 0;
  int m_bNT = 1;
};
