// Value classes over the plain structures of the drawing plane. Each derives
// from CObject (with CObject's run-time class) and serialises its doubles
// without tag or version. Equality compares every component strictly below
// the geometry library's error distance in force at the call.
#pragma once

#include "afx/afxobject.h"
#include "base/roDValue.h"

class CArchive;
class CDumpContext;
struct DtLine;
struct StLine;

class CDSize : public CObject, public DSize {
 public:
  CDSize();
  CDSize(double cx, double cy);
  CDSize(const CDSize& other);
  ~CDSize() override;

  CDSize& operator=(const CDSize& other);
  void SetSize(double cx, double cy);
  void SetSize(const CDSize& other);

  int operator==(const CDSize& other) const;
  CDSize operator*(const double& f) const;
  CDSize operator/(const double& f) const;

  operator DSize*() { return this; }
  operator const DSize*() const { return this; }

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;
};

class CDPoint : public CObject, public DPoint {
 public:
  CDPoint();
  CDPoint(double x, double y);
  CDPoint(const DPoint& p);
  CDPoint(const DPoint* p);
  CDPoint(const CDPoint& other);
  ~CDPoint() override;

  CDPoint& operator=(const DPoint& p);
  CDPoint& operator=(const CDPoint& other);
  CDPoint& operator=(const CDSize& size);  // cx, cy taken as x, y

  int operator==(const DPoint& p) const;
  int operator!=(const DPoint& p) const;
  CDPoint& operator+=(const DPoint& p);
  CDPoint& operator-=(const DPoint& p);
  CDPoint& operator*=(double f);
  CDPoint& operator/=(double f);
  // The distance per axis: |x - p.x|, |y - p.y|.
  CDSize operator-(const DPoint& p) const;

  operator DPoint*() { return this; }
  operator const DPoint*() const { return this; }

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;
};

class CDVector : public CObject, public DVector {
 public:
  CDVector();
  CDVector(const CDVector& other);
  explicit CDVector(const DVector* v);
  explicit CDVector(const DtLine* line);          // end minus start
  CDVector(double angle, double length);          // angle in degrees
  CDVector(const StLine* line, double length);    // along the line's angle
  ~CDVector() override;

  CDVector& operator=(const CDVector& other);
  int operator==(const CDVector& other) const;
  int operator!=(const CDVector& other) const;
  CDVector& operator+=(const CDVector& other);
  CDVector& operator-=(const CDVector& other);
  CDVector& operator*=(double f);
  CDVector& operator/=(double f);
  CDVector& operator*=(const DPoint* f);  // per component
  CDVector& operator/=(const DPoint* f);

  double GetLength() const;
  double GetAngle() const;  // degrees, as atan2d
  int IsParallel(const DVector* v) const;
  int CmpDir(const DVector* v) const;
  static int CmpDir(const DVector* a, const DVector* b);

  operator DVector*() { return this; }
  operator const DVector*() const { return this; }

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;
};

// Rectangle kept as top (largest y), bottom, left, right; the DRect behind
// them is only the buffer of the conversion to a DRect pointer.
class CDRect : public CObject {
 public:
  CDRect();
  CDRect(const CDRect& other);
  CDRect(double top, double bottom, double left, double right);
  explicit CDRect(const DRect* r);
  CDRect(const CDPoint& pt, const CDSize& size);
  CDRect(const CDPoint& a, const CDPoint& b);
  CDRect(const DPoint& a, const DPoint& b);
  ~CDRect() override;

  CDRect& operator=(const CDRect& other);
  int operator==(const CDRect& other) const;

  void SetRect(double top, double bottom, double left, double right);
  void SetRect(const CDPoint& pt, const CDSize& size);
  CDSize Size() const;
  void NormalizeRect();
  CDPoint TopLeft() const;
  CDPoint Min() const;
  CDPoint Max() const;

  // Fills the conversion buffer (left, bottom, right, top) and returns it.
  operator DRect*();
  operator const DRect*() const;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  double top;
  double bottom;
  double left;
  double right;

 private:
  mutable DRect m_rect;
};
