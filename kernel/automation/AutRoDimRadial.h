// Radius and diameter dimension objects: a dimension of one arc, placed
// through a reference point, with a leader to a second point when asked.
#pragma once

#include "automation/AutRoDimBase.h"

// What the radius and the diameter share: the arc as the one reference
// element, the leader flag that follows the number of reference points and
// the line flag handed to the kernel dimension.
class CAutRoDimRadial : public CAutRoDimBase {
  DECLARE_DYNAMIC(CAutRoDimRadial)

 public:
  CAutRoDimRadial(BOOL bLineFlag, BOOL bLeader) : m_bLineFlag(bLineFlag), m_bLeader(bLeader) {}

  BOOL GetLineFlag() { return m_bLineFlag; }
  void SetLineFlag(BOOL v) { m_bLineFlag = v; }
  BOOL GetLeader() { return m_bLeader; }
  void SetLeader(BOOL v) { m_bLeader = v; }
  // The arc as reference element 0, whatever the index: 1, or 0 for another
  // kind of object.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspArc);
  // The list protocol, then the leader flag set when there are two or more
  // reference points.
  LONG mSetRefPoint(LONG nIndex, IDispatch* dspPoint);

 protected:
  template <class D>
  LONG BuildAs();

 private:
  BOOL m_bLineFlag;
  BOOL m_bLeader;
};

class CAutRoDimDiameter : public CAutRoDimRadial {
  DECLARE_DYNCREATE(CAutRoDimDiameter)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimDiameter();
  BSTR GetTypeName();
  LONG mBuild() override;
};

class CAutRoDimRadius : public CAutRoDimRadial {
  DECLARE_DYNCREATE(CAutRoDimRadius)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimRadius();
  BSTR GetTypeName();
  LONG mBuild() override;
};
