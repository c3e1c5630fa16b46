// CRoCArcProc: keeps a filleted corner between two elements (a line, an arc
// or a polyline on each side) and the arc record that joins them: brings the
// elements back to their sharp corner, computes the tangent arc of a radius,
// cuts the elements to it and writes the corner into the record store.
#pragma once

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CRoDtbRecord;
class CDtLine;
class CDtArc;
class CDtPoint;

class CRoCArcProc : public CObject {
  DECLARE_DYNCREATE(CRoCArcProc)

 public:
  CRoCArcProc() = default;

  // Brings the two elements' tips to their common corner (in memory; polylines
  // are written back); 0 when they do not cross.
  int UpdateCheckCornerElem(CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second);
  // The full circle of the radius tangent to both elements on the corner's side.
  int GenerateCircle(CRoDtbRecord& first, CRoDtbRecord& second, double dRadius, DtArc* pCircle);
  static int GetCornerVector(const DPoint& point, const DtLine& line, DtLine* pOut);
  static int GetCornerVector(const DPoint& point, const DtArc& arc, DtLine* pOut);
  static int GetCornerVector(const DPoint& point, const CRoDtbRecord& element, DtLine* pOut);
  // The new corner in memory: 2 when it runs from the second element through
  // the arc to the first, 1 for another, 0 on failure.
  int GetCornerArc(int nMode, CRoDtbRecord& first, CRoDtbRecord& second, double dRadius, CRoDtbRecord* pArc,
                   int nOption);
  // Computes and writes the corner into the store (negative: the active one).
  int WriteCornerArc(int nMode, CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second, double dRadius, int nDtb,
                     int bKeepElements, int nUnused);

  int m_nTip1 = 0;
  int m_nTip2 = 0;
  DPoint m_arcStart{0, 0};
  DPoint m_arcEnd{0, 0};
  int m_nVertex = -1;
  DPoint m_corner{0, 0};
  int m_bSharp = 0;

 private:
  int UpdateCheckPolyCorner(CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second);
};
