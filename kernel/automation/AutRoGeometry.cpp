#include "automation/AutRoGeometry.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"

using brask::aut::HandOut;
using brask::aut::NewDetached;
using brask::aut::NewView;
using brask::aut::TryNew;

namespace {

constexpr double kPi = 3.141592653589793;

LONG Condition(uint16_t flags) { return LONG(flags); }
uint16_t ConditionWord(LONG v) { return uint16_t(v & 0xFFFF); }

IDispatch* NewPoint(const DPoint& p) { return NewDetached<CAutRoDtPoint>(p); }

}  // namespace

// CAutPoint

IMPLEMENT_DYNCREATE(CAutPoint, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutPoint, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("x", GetX, SetX, VT_I4)
  DISP_PROPERTY("y", GetY, SetY, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutPoint::GetTypeName() { return brask::aut::TypeName("AutPoint"); }
IDispatch* CAutPoint::mDuplicate() { return NewDetached<CAutPoint>(m_bind.Data()); }
LONG CAutPoint::GetX() { return m_bind.Data().x; }
void CAutPoint::SetX(LONG v) { m_bind.Data().x = v; }
LONG CAutPoint::GetY() { return m_bind.Data().y; }
void CAutPoint::SetY(LONG v) { m_bind.Data().y = v; }

// CAutRect

IMPLEMENT_DYNCREATE(CAutRect, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRect, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("left", GetLeft, SetLeft, VT_I4)
  DISP_PROPERTY("top", GetTop, SetTop, VT_I4)
  DISP_PROPERTY("right", GetRight, SetRight, VT_I4)
  DISP_PROPERTY("bottom", GetBottom, SetBottom, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRect::GetTypeName() { return brask::aut::TypeName("AutRect"); }
IDispatch* CAutRect::mDuplicate() { return NewDetached<CAutRect>(m_bind.Data()); }
LONG CAutRect::GetLeft() { return m_bind.Data().left; }
void CAutRect::SetLeft(LONG v) { m_bind.Data().left = v; }
LONG CAutRect::GetTop() { return m_bind.Data().top; }
void CAutRect::SetTop(LONG v) { m_bind.Data().top = v; }
LONG CAutRect::GetRight() { return m_bind.Data().right; }
void CAutRect::SetRight(LONG v) { m_bind.Data().right = v; }
LONG CAutRect::GetBottom() { return m_bind.Data().bottom; }
void CAutRect::SetBottom(LONG v) { m_bind.Data().bottom = v; }

// CAutRoDRect

IMPLEMENT_DYNCREATE(CAutRoDRect, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDRect, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Min", GetMin, VT_DISPATCH)
  DISP_PROPERTY_RO("Max", GetMax, VT_DISPATCH)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

static_assert(sizeof(DRect) == 2 * sizeof(DPoint) && offsetof(DRect, maxX) == sizeof(DPoint),
              "the corners of a DRect are two DPoints");

BSTR CAutRoDRect::GetTypeName() { return brask::aut::TypeName("AutRoDRect"); }
IDispatch* CAutRoDRect::mDuplicate() { return NewDetached<CAutRoDRect>(m_bind.Data()); }
IDispatch* CAutRoDRect::GetMin() {
  return NewView<CAutRoDtPoint>(reinterpret_cast<DPoint*>(&m_bind.Data().minX), this);
}
IDispatch* CAutRoDRect::GetMax() {
  return NewView<CAutRoDtPoint>(reinterpret_cast<DPoint*>(&m_bind.Data().maxX), this);
}

// CAutRoDtPoint

IMPLEMENT_DYNCREATE(CAutRoDtPoint, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtPoint, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("x", GetX, SetX, VT_R8)
  DISP_PROPERTY("y", GetY, SetY, VT_R8)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_FUNCTION("Set", mSet, VT_BOOL, VTS(VT_DISPATCH))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoDtPoint::GetTypeName() { return brask::aut::TypeName("AutRoDtPoint"); }
IDispatch* CAutRoDtPoint::mDuplicate() {
  const DPoint* p = m_bind.Get();
  return NewPoint(p != nullptr ? *p : DPoint{0, 0});
}
double CAutRoDtPoint::GetX() {
  const DPoint* p = m_bind.Get();
  return p != nullptr ? p->x : 0.0;
}
void CAutRoDtPoint::SetX(double v) {
  if (DPoint* p = m_bind.Get()) p->x = v;
}
double CAutRoDtPoint::GetY() {
  const DPoint* p = m_bind.Get();
  return p != nullptr ? p->y : 0.0;
}
void CAutRoDtPoint::SetY(double v) {
  if (DPoint* p = m_bind.Get()) p->y = v;
}
BOOL CAutRoDtPoint::mSet(IDispatch* dspPoint) {
  CAutRoDtPoint* other = brask::aut::Arg<CAutRoDtPoint>(dspPoint);
  DPoint* mine = m_bind.Get();
  const DPoint* theirs = other != nullptr ? (other->IsBound() ? other->m_bind.Get() : other->Current()) : nullptr;
  if (mine == nullptr || theirs == nullptr) return FALSE;
  *mine = *theirs;
  return TRUE;
}

// CAutRoDtLine

IMPLEMENT_DYNCREATE(CAutRoDtLine, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtLine, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Start", GetStart, VT_DISPATCH)
  DISP_PROPERTY_RO("End", GetEnd, VT_DISPATCH)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("GetLength", mGetLength, VT_R8)
  DISP_METHOD("GetAngle", mGetAngle, VT_R8)
  DISP_FUNCTION("Set", mSet, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("Offset", mOffset, VT_BOOL, VTS(VT_R8, VT_INT))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoDtLine::GetTypeName() { return brask::aut::TypeName("AutRoDtLine"); }
IDispatch* CAutRoDtLine::mDuplicate() { return NewDetached<CAutRoDtLine>(m_bind.Data()); }
IDispatch* CAutRoDtLine::GetStart() { return NewView<CAutRoDtPoint>(&m_bind.Data().start, this); }
IDispatch* CAutRoDtLine::GetEnd() { return NewView<CAutRoDtPoint>(&m_bind.Data().end, this); }
double CAutRoDtLine::mGetLength() {
  const DtLine& l = m_bind.Data();
  return std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
}
double CAutRoDtLine::mGetAngle() {
  const DtLine& l = m_bind.Data();
  const double a = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  return a >= 360.0 ? 0.0 : a;
}
BOOL CAutRoDtLine::mSet(IDispatch* dspLine) {
  CAutRoDtLine* other = brask::aut::Arg<CAutRoDtLine>(dspLine);
  if (other == nullptr) return FALSE;
  m_bind.Data() = other->m_bind.Data();
  return TRUE;
}
BOOL CAutRoDtLine::mOffset(double dDist, LONG nDir) {
  CDtLine line(m_bind.Data());
  const int r = line.Offset(dDist, int(nDir));
  m_bind.Data() = line;
  return r;
}

// CAutRoDtArc

IMPLEMENT_DYNCREATE(CAutRoDtArc, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtArc, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Center", GetCenter, VT_DISPATCH)
  DISP_PROPERTY("R", GetR, SetR, VT_R8)
  DISP_PROPERTY("As", GetAs, SetAs, VT_R8)
  DISP_PROPERTY("Ae", GetAe, SetAe, VT_R8)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("GetStart", mGetStart, VT_DISPATCH)
  DISP_METHOD("GetEnd", mGetEnd, VT_DISPATCH)
  DISP_METHOD("GetLength", mGetLength, VT_R8)
  DISP_FUNCTION("Offset", mOffset, VT_BOOL, VTS(VT_R8, VT_INT))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoDtArc::GetTypeName() { return brask::aut::TypeName("AutRoDtArc"); }
IDispatch* CAutRoDtArc::mDuplicate() { return NewDetached<CAutRoDtArc>(m_bind.Data()); }
IDispatch* CAutRoDtArc::GetCenter() { return NewView<CAutRoDtPoint>(&m_bind.Data().center, this); }
double CAutRoDtArc::GetR() { return m_bind.Data().radius; }
void CAutRoDtArc::SetR(double v) { m_bind.Data().radius = v; }
double CAutRoDtArc::GetAs() { return m_bind.Data().start; }
void CAutRoDtArc::SetAs(double v) { m_bind.Data().start = v; }
double CAutRoDtArc::GetAe() { return m_bind.Data().end; }
void CAutRoDtArc::SetAe(double v) { m_bind.Data().end = v; }
LONG CAutRoDtArc::GetCondition() { return Condition(m_bind.Data().flags); }
void CAutRoDtArc::SetCondition(LONG v) { m_bind.Data().flags = ConditionWord(v); }

namespace {
IDispatch* ArcPoint(const DtArc& a, double degrees) {
  if (a.flags & DTARC_FULL) return nullptr;
  const double t = degrees * kPi / 180.0;
  return NewPoint(DPoint{a.center.x + a.radius * std::cos(t), a.center.y + a.radius * std::sin(t)});
}
IDispatch* EllipsePoint(const DtEllipse& e, int which) {
  if (e.flags & DTARC_FULL) return nullptr;
  DPoint ends[2] = {};
  roCalElpCd(&e, ends);
  return NewPoint(ends[which]);
}
}  // namespace

IDispatch* CAutRoDtArc::mGetStart() { return ArcPoint(m_bind.Data(), m_bind.Data().start); }
IDispatch* CAutRoDtArc::mGetEnd() { return ArcPoint(m_bind.Data(), m_bind.Data().end); }
double CAutRoDtArc::mGetLength() {
  const DtArc a = m_bind.Data();
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return std::fabs(e - s) * (a.radius * 6.283185307179586) / 360.0;
}
BOOL CAutRoDtArc::mOffset(double dDist, LONG nDir) {
  CDtArc arc(m_bind.Data());
  const int r = arc.Offset(dDist, int(nDir));
  m_bind.Data() = arc;
  return r;
}

// CAutRoDtEllipse

IMPLEMENT_DYNCREATE(CAutRoDtEllipse, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtEllipse, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Center", GetCenter, VT_DISPATCH)
  DISP_PROPERTY("Rl", GetRl, SetRl, VT_R8)
  DISP_PROPERTY("Rs", GetRs, SetRs, VT_R8)
  DISP_PROPERTY("Angle", GetAngle, SetAngle, VT_R8)
  DISP_PROPERTY("As", GetAs, SetAs, VT_R8)
  DISP_PROPERTY("Ae", GetAe, SetAe, VT_R8)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("GetStart", mGetStart, VT_DISPATCH)
  DISP_METHOD("GetEnd", mGetEnd, VT_DISPATCH)
  DISP_METHOD("GetLength", mGetLength, VT_R8)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoDtEllipse::GetTypeName() { return brask::aut::TypeName("AutRoDtEllipse"); }
IDispatch* CAutRoDtEllipse::mDuplicate() { return NewDetached<CAutRoDtEllipse>(m_bind.Data()); }
IDispatch* CAutRoDtEllipse::GetCenter() { return NewView<CAutRoDtPoint>(&m_bind.Data().center, this); }
double CAutRoDtEllipse::GetRl() { return m_bind.Data().radius1; }
void CAutRoDtEllipse::SetRl(double v) { m_bind.Data().radius1 = v; }
double CAutRoDtEllipse::GetRs() { return m_bind.Data().radius2; }
void CAutRoDtEllipse::SetRs(double v) { m_bind.Data().radius2 = v; }
double CAutRoDtEllipse::GetAngle() { return m_bind.Data().rotation; }
void CAutRoDtEllipse::SetAngle(double v) { m_bind.Data().rotation = v; }
double CAutRoDtEllipse::GetAs() { return m_bind.Data().start; }
void CAutRoDtEllipse::SetAs(double v) { m_bind.Data().start = v; }
double CAutRoDtEllipse::GetAe() { return m_bind.Data().end; }
void CAutRoDtEllipse::SetAe(double v) { m_bind.Data().end = v; }
LONG CAutRoDtEllipse::GetCondition() { return Condition(m_bind.Data().flags); }
void CAutRoDtEllipse::SetCondition(LONG v) { m_bind.Data().flags = ConditionWord(v); }
IDispatch* CAutRoDtEllipse::mGetStart() { return EllipsePoint(m_bind.Data(), 0); }
IDispatch* CAutRoDtEllipse::mGetEnd() { return EllipsePoint(m_bind.Data(), 1); }
double CAutRoDtEllipse::mGetLength() {
  const DtEllipse e = m_bind.Data();
  double s = 0, t = 0;
  roCalElpArcAngleCCW(&e, &s, &t);
  double result = 0.0;
  CDtEllipse::Simpson(&CDtEllipse::SimpsonLength, e.radius1, e.radius2, s, t, &result);
  return result;
}
