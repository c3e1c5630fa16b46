// Cubic rational splines from control points (with knots and weights) or
// from points to pass through (with end tangents), converted into a chain
// of cubic Bezier pieces (3k + 1 points).
#pragma once

#include "afx/afxobject.h"
#include "base/roDValue.h"

class CCalcSpline : public CObject {
 public:
  CCalcSpline();
  ~CCalcSpline() override;
  CCalcSpline(const CCalcSpline&) = delete;
  CCalcSpline& operator=(const CCalcSpline&) = delete;

  void Clear();
  // 0, or -9 when the copy cannot be allocated.
  int SetControlPoints(int n, const DPoint* points);
  int SetFitPoints(int n, const DPoint* points);
  // -1 when n differs from the control count.
  int SetWeight(int n, const double* weights);
  int SetWeight(double w);
  int SetKnotVectors(int n, const double* knots);
  int SetTangentVector(const DPoint* start, const DPoint* end);
  // 0, or a negative code: -1 nothing to build from, -2/-3 knots, -4 no
  // points, -5 control points from fit points, -10 too few samples,
  // -11/-13 memory, -12 sampling.
  int CalcBezier();

  int m_nKnot;
  int m_nCtrl;
  int m_nFit;
  double* m_pKnot;
  DPoint* m_pCtrl;
  double* m_pWeight;
  DPoint* m_pFit;
  int m_nDegree;
  double m_dWeight;
  DPoint m_ptStartTangent;
  DPoint m_ptEndTangent;
  int m_nBezier;
  DPoint* m_pBezier;

 protected:
  int GetNurbsFitPoint(int count, double* xs, double* ys, int perSpan);
  void GetBezierCtrlB(double t, double* b0, double* b1, double* b2, double* b3);
  int MakeKnotVector(int from);
  int MakeCtrlPoint();
  void Dump();

 private:
  double WeightAt(int i) const;
  int m_nWeightCount;  // entries of the weight array
};
