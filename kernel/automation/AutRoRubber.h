// The rubber band and the drag feedback of a running command as scripts
// reach them. The objects hold no state of their own: every member forwards
// to the command's kernel object, turning point, arc, ellipse, rectangle and
// drawing objects into the kernel's records. Made by name they hold no kernel
// object and every member is inert. A band or drag whose drawing has closed
// is unbound from it before it is used.
#pragma once

#include <initializer_list>

#include "automation/AutRoCollection.h"

class CRoDrag;
class CRoFig;
class CRoRubber;

namespace brask::aut {

// The token that names a command's band or drag (pObject) as kind for the
// objects handed out over it: *pToken while it still names that object,
// else a new one in its place.
long RenewToken(long* pToken, void* pObject, const char* kind);
// Releases the tokens (the objects over them answer neutrally from then on)
// and sets them to 0.
void ReleaseTokens(std::initializer_list<long*> tokens);

}  // namespace brask::aut

class CAutRoRubber : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoRubber)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoRubber();
  // Over the command's band, which it does not own.
  explicit CAutRoRubber(CRoRubber* pRubber);
  // Over the band that a token of kTokenKind names while the token lives: the
  // owner releases the token when the band goes.
  explicit CAutRoRubber(long lToken);
  ~CAutRoRubber() override;
  static constexpr const char* kTokenKind = "CRoRubber";

  // The band, unbound from a drawing that has closed; null when made by name.
  CRoRubber* pGetData();

  BSTR GetTypeName();
  LONG GetLayNo();
  void SetLayNo(LONG v);
  LONG GetViewNo();
  IDispatch* GetroFig();
  void SetroFig(IDispatch* roFig);
  IDispatch* GetAttr();
  void SetAttr(IDispatch* attr);
  void mReset(BOOL bErase);
  IDispatch* mGetDispData(LONG idx);
  void mSetLine(IDispatch* Point, LONG Mode, double Angle, double Length, double Width, LONG Base);
  void mSetRect(IDispatch* pPoint, double Angle, double FactX, double FactY, LONG BType);
  void mSetArc(IDispatch* pArc, LONG Mode, double Width, LONG Base);
  void mSetArc3p(IDispatch* pPoint1, IDispatch* pPoint2, double Length, double Width, LONG Base);
  void mSetArcTan(IDispatch* pStart, double TanAng, double Length, double Width, LONG Base);
  void mSetEllipse(IDispatch* pEllipse, LONG Mode);
  void mErase();
  void mSetRectArc(IDispatch* pPoint, double Angle, double FactX, double FactY, double dR, LONG BType);
  void mSetArc2p(IDispatch* pPoint, double dR, double As, double Ae, double dWidth, LONG Base);
  void mSetEllipse2p(IDispatch* pEllipse, IDispatch* pPoint, LONG Mode);
  LONG mGetDispDataCount();
  void mSetMultiLine(IDispatch* pCenter, BOOL bCenterPass);
  void mAddLine(IDispatch* Point, LONG Mode, double Angle, double Length);
  void mSetLineEx(IDispatch* Point, LONG Mode, double BaseAngle, double Angle, double Length, double Width, LONG Base);
  void mSetStLine(double BaseAngle, LONG Mode, BOOL bInfinity, BOOL bCross, double Angle);

 private:
  CRoRubber* const m_pRubber = nullptr;
  const long m_lToken = 0;
};

class CAutRoDrag : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDrag)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDrag();
  // Over the command's drag, which it does not own.
  explicit CAutRoDrag(CRoDrag* pDrag);
  // Over the drag that a token of kTokenKind names while the token lives.
  explicit CAutRoDrag(long lToken);
  ~CAutRoDrag() override;
  static constexpr const char* kTokenKind = "CRoDrag";

  // The drag, reset when a drawing it shows or reads has closed; null when
  // made by name.
  CRoDrag* pGetData();
  // Sets the drag's target drawing, when a drag is held.
  void SetFig(CRoFig* pFig);

  BSTR GetTypeName();
  LONG GetColor();
  void SetColor(LONG v);
  LONG GetMode();
  void SetMode(LONG v);
  void mReset(BOOL bErase);
  void mSetRotate(IDispatch* Center, double Angle, double DivAngle);
  void mSetPrll(IDispatch* Point, LONG Mode, double Angle, double Length);
  void mSetZoom(IDispatch* Rect, double FactX, double FactY, LONG BType, BOOL bCSize);
  void mSetElem(IDispatch* roFig, LONG iDbNo, const VARIANT& Elems);
  void mSetFig(IDispatch* roFig);
  void mErase();

 private:
  CRoDrag* const m_pDrag = nullptr;
  const long m_lToken = 0;
};
