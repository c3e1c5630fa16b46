// Point, line and character attribute wrappers over PntAttr, LinAttr,
// ChrAttr and ChrInfo: each over its own copy or bound to a record elsewhere.
// Integer reads widen the field without sign; writes keep the low bits that
// fit the field.
#pragma once

#include "automation/AutRoBinding.h"
#include "base/roLinAttr.h"
#include "database/roDtbRecord.h"

class CAutRoPntAttr : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPntAttr, PntAttr)
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetStyle();
  void SetStyle(LONG v);
};

class CAutRoLineAttr : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoLineAttr, LinAttr)
  LinAttr& GetData() { return m_bind.Data(); }
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetStyle();
  void SetStyle(LONG v);
  LONG GetTips();
  void SetTips(LONG v);
  LONG GetTipe();
  void SetTipe(LONG v);
  LONG GetFillNo();
  void SetFillNo(LONG v);
  LONG GetFillColorNo();
  void SetFillColorNo(LONG v);
  LONG GetFillStyleNo();
  void SetFillStyleNo(LONG v);
};

class CAutRoChrAttr : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoChrAttr, ChrAttr)
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetVbase();
  void SetVbase(LONG v);
  LONG GetHbase();
  void SetHbase(LONG v);
  LONG GetHline();
  void SetHline(LONG v);
  LONG GetFontNo();
  void SetFontNo(LONG v);
  LONG GetOption();
  void SetOption(LONG v);
};

class CAutRoChrInfo : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoChrInfo, ChrInfo)
  double GetHeight();
  void SetHeight(double v);
  double GetWidth();
  void SetWidth(double v);
  double GetSpace();
  void SetSpace(double v);
  double GetSlope();
  void SetSlope(double v);
  double GetSlant();
  void SetSlant(double v);
  double GetLineSpace();
  void SetLineSpace(double v);
  // A CAutRoChrAttr bound to the attribute part of the record in use.
  IDispatch* GetAttr();
};
