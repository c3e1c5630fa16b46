// Owning array of polylines: pieces cut at division points, self-crossing
// division, crossings and the inside test of the region the polylines bound.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "base/RoDPointArray.h"
#include "geometry/DtPolyLine.h"

class CDtPolyLineArray : public CObject {
  DECLARE_DYNCREATE(CDtPolyLineArray)

 public:
  CDtPolyLineArray() = default;
  CDtPolyLineArray(const CDtPolyLineArray&) = delete;
  CDtPolyLineArray& operator=(const CDtPolyLineArray&) = delete;
  ~CDtPolyLineArray() override;

  int GetSize() const { return static_cast<int>(m_arr.size()); }
  CDtPolyLine* GetAt(int i) const;

  int AddDt(const CDtPolyLine& polyline);
  int Add(CDtPolyLine* polyline);
  int GetMaxRect(DRect* rect, int start = 0) const;
  void Destroy(CDtPolyLine* polyline);
  void Remove(int index);
  void RemoveAll();
  void NormalizeAll();
  static int CrossDivide(CDtPolyLineArray* out, CDtPolyLine* polyline, CDPointArray* points, int startInside);
  int SelfCrossDivide(CDtPolyLine* polyline, int startInside);
  int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
  int IsInSide(const DPoint* p) const;

 protected:
  virtual CDtPolyLine* Create();
  CDtPolyLine* FindPolyLineStartPoint(const DPoint* p, int* index = nullptr) const;
  CDtPolyLine* FindPolyLineEndPoint(const DPoint* p, int* index = nullptr) const;
  CDtPolyLine* GetNextPolyLine(const DPoint* p);
  static int AddPoint(CDtPolyLine* polyline, const DPoint* p);

 private:
  std::vector<CDtPolyLine*> m_arr;
};
