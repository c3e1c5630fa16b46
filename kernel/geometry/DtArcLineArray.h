// Owning array of arc-line chains: building pieces point by point, cutting a
// chain at division points into two arrays, and the inside test of the area
// that the chains enclose.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "base/RoDPointArray.h"
#include "geometry/DtArcLine.h"

class CDtArcLineArray : public CObject {
  DECLARE_DYNCREATE(CDtArcLineArray)

 public:
  CDtArcLineArray() = default;
  CDtArcLineArray(const CDtArcLineArray&) = delete;
  CDtArcLineArray& operator=(const CDtArcLineArray&) = delete;
  ~CDtArcLineArray() override;

  int GetSize() const { return static_cast<int>(m_arr.size()); }
  CDtArcLine* GetAt(int i) const;

  int AddDt(const CDtArcLine& chain);
  int Add(CDtArcLine* chain);
  void Destroy(CDtArcLine* chain);
  void Remove(int index);
  void RemoveAll();
  void NormalizeAll();
  int GetMaxRect(DRect* rect, int first = 0) const;
  void Prll(const DPoint* offset);
  void Rote(const DPoint* centre, double angle);
  void Zoom(const DPoint* factor, const DPoint* base = nullptr);
  void Mirr(const StLine* axis);

  static int CrossDivide2(CDtArcLineArray* first, CDtArcLineArray* second, const CDtArcLine* chain,
                          CDPointArray* points);
  static int CrossDivide(CDtArcLineArray* array, const CDtArcLine* chain, CDPointArray* points, int mode);
  int SelfCrossDivide(const CDtArcLine* chain, int mode);
  int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
  int IsInSide(const DPoint* p) const;

 protected:
  virtual CDtArcLine* Create();
  CDtArcLine* GetOnLineArcLine(const DPoint* p, int* chain = nullptr, int* elem = nullptr, int first = 0) const;
  CDtArcLine* FindArcLineStartPoint(const DPoint* p, int* index = nullptr, int skip = -1) const;
  CDtArcLine* FindArcLineEndPoint(const DPoint* p, int* index = nullptr, int skip = -1) const;
  CDtArcLine* GetNextArcLine(const DPoint* p);
  static int AddPoint(CDtArcLine* chain, const DPoint* p, double parameter);
  void Tidy();

 protected:
  // Derived sets keep their own entries (null ones too) in the same slots.
  std::vector<CDtArcLine*> m_arr;
};
