// Dimension objects of the symbols that stand at one element point: leaders
// and balloons, surface finish marks and geometric tolerance frames.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "automation/AutRoDimBase.h"

// A leader from the element point through the reference points: type 0 a
// balloon holding the comment, 1 a leader carrying the comment, 2 a leader
// carrying the element point's coordinates.
class CAutRoDimLeader : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimLeader)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimLeader();

  BSTR GetTypeName();
  LONG GetNType() { return m_nType; }
  void SetNType(LONG v) { m_nType = v; }
  BSTR GetStrComment();
  void SetStrComment(const char* v);
  double GetRadBalloon() { return m_dRadBalloon; }
  void SetRadBalloon(double v) { m_dRadBalloon = v; }
  // The point as reference element 0: the number of elements, -8 for
  // another kind of object.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspElem);
  LONG mBuild() override;

  // The text of a type-2 leader: "X %s, Y %s" with the point's coordinates
  // formatted by the settings.
  static CString CoordinateText(const DPoint& p, const DimInfo& info);

 private:
  LONG m_nType = 2;
  CString m_strComment;
  double m_dRadBalloon = -1.0;
};

class CAutRoDimFinish : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimFinish)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimFinish();

  BSTR GetTypeName();
  LONG GetNType() { return m_nType; }
  void SetNType(LONG v) { m_nType = v; }
  LONG GetNCount() { return m_nCount; }
  void SetNCount(LONG v) { m_nCount = v; }
  BSTR GetStrRoughUpper();
  void SetStrRoughUpper(const char* v);
  BSTR GetStrRoughLower();
  void SetStrRoughLower(const char* v);
  BSTR GetStrCutOff();
  void SetStrCutOff(const char* v);
  BSTR GetStrComment();
  void SetStrComment(const char* v);
  // The point as reference element 0: 1, or 0 for another kind of object.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspPoint);
  // The list protocol, then the leader flag set when there are two or more
  // reference points.
  LONG mSetRefPoint(LONG nIndex, IDispatch* dspPoint);
  LONG mBuild() override;

  BOOL HasLeader() const { return m_bLeader; }

 private:
  BOOL m_bLeader = FALSE;
  LONG m_nType = 0;
  LONG m_nCount = 0;
  CString m_strRoughUpper;
  CString m_strRoughLower;
  CString m_strCutOff;
  CString m_strComment;
};

class CAutRoDimGTolerance : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimGTolerance)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimGTolerance();

  BSTR GetTypeName();
  LONG GetNType() { return m_nType; }
  void SetNType(LONG v) { m_nType = v; }
  BSTR GetStrTolerance();
  void SetStrTolerance(const char* v);
  BOOL GetTriangleMark() { return m_bTriangleMark; }
  void SetTriangleMark(BOOL v) { m_bTriangleMark = v; }
  // The datum texts by the list protocol: the count, or -1 for an index
  // below -3.
  LONG mSetDatum(LONG nIndex, const char* strDatum);
  BSTR mGetDatum(LONG nIndex);
  // The point as reference element 0: the number of elements, -8 for
  // another kind of object.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspPoint);
  LONG mBuild() override;

  const std::vector<CString>& Datums() const { return m_datums; }

 private:
  LONG m_nType = 0;
  CString m_strTolerance;
  std::vector<CString> m_datums;
  BOOL m_bTriangleMark = FALSE;
};
