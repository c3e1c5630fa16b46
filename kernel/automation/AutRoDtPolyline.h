// Polyline and curve wrappers: over their own points, or bound to a drawing
// record (a polyline record, a curve record with its "CRoCurveProc"
// attribute). Points handed out with bRefer are looked up again on every
// access, so they never reach storage that has moved or gone.
#pragma once

#include <vector>

#include "automation/AutRoCollection.h"
#include "base/RoDPointArray.h"
#include "entities/RoCurveRec.h"
#include "geometry/DtPolyLine.h"

class CRoDtbRecord;

class CAutRoDtPolyline : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtPolyline)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoDtPolyline();
  explicit CAutRoDtPolyline(const DtPolyLine& poly);
  // Bound to a record; pOwner (may be null) is the wrapper kept alive meanwhile.
  explicit CAutRoDtPolyline(CRoDtbRecord* pRecord, CCmdTarget* pOwner = nullptr);
  ~CAutRoDtPolyline() override;

  BSTR GetTypeName();
  LONG GetCount();
  LONG GetCondition();
  void SetCondition(LONG v);
  LONG mAdd(double x, double y);
  IDispatch* mGetAt(LONG nIndex, LONG bRefer);
  LONG mSetAt(LONG nIndex, double x, double y);
  IDispatch* mDuplicate();
  BOOL mRemoveAll();
  double mGetLength();
  double mGetArea();
  BOOL mOffset(double dDist, LONG nSide);

  // The polyline in effect: the record's when bound (null when the record
  // holds no polyline), else the own one.
  DtPolyLine* PolyInEffect();
  CRoDtbRecord* pGetData() { return m_pRecord; }
  // Point i of the polyline in effect, or null.
  DPoint* PointAt(LONG i);

 private:
  CRoDtbRecord* m_pRecord = nullptr;
  CDtPolyLine m_poly;
  CCmdTarget* m_pOwner = nullptr;
};

class CAutRoDtSpline : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtSpline)
  DECLARE_DISPATCH_MAP()
 public:
  using CurveAttr = CRoCurveRec::tDTPOLYLINE_EXCURVEATTR;
  static_assert(sizeof(CurveAttr) == 40);

  CAutRoDtSpline();
  // Bound to a record; a curve record's settings and control points are copied.
  explicit CAutRoDtSpline(CRoDtbRecord* pRecord, CCmdTarget* pOwner = nullptr);
  ~CAutRoDtSpline() override;

  BSTR GetTypeName();
  LONG GetCount();
  LONG GetCurveType();
  void SetCurveType(LONG v);
  BOOL GetbClose();
  void SetbClose(BOOL v);
  BOOL GetbSmooth();
  void SetbSmooth(BOOL v);
  double GetPitch();
  void SetPitch(double v);
  IDispatch* mDuplicate();
  IDispatch* mGetDtPolyline();
  LONG mAdd(double x, double y);
  BOOL mRemoveAll();
  IDispatch* mGetAt(LONG nIndex, LONG bRefer);
  LONG mSetAt(LONG nIndex, double x, double y);
  LONG mMakePolyline();
  LONG mRemoveAt(LONG nIndex);
  LONG mInsertAt(LONG nIndex, double x, double y);

  // The curve attribute block for a record: the header from the own
  // settings with the count of the control points, then the points. Owned by
  // the object until the next call.
  const BYTE* BuildCurveBlock(DWORD* pSize);
  const CDtPolyLine& GetPolyline() const { return m_poly; }
  CRoDtbRecord* pGetData() { return m_pRecord; }
  DPoint* PointAt(LONG i);

 private:
  // The record's curve attribute when bound to a curve, else null.
  const CurveAttr* RecordCurve() const;
  // Changes one header field where the settings live (the record's attribute
  // or the own copy).
  template <class F>
  void EditSettings(F edit);
  const CurveAttr& Settings() const;

  CRoDtbRecord* m_pRecord = nullptr;
  CurveAttr m_head{};
  CDPointArray m_points;
  CDtPolyLine m_poly;
  std::vector<BYTE> m_block;
  CCmdTarget* m_pOwner = nullptr;
};
