// CRoDtbRecord: conversion between records and tagged geometric elements.
#include <cstring>

#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"
#include "geometry/DtPolyLine.h"

namespace RoDtbRecordElem_detail {

// Sets the record's geometry from the element; rectangles only when bRect.
bool SetGeometry(CRoDtbRecord* pRec, const CRoElem& elem, bool bRect) {
  switch (elem.GetType()) {
    case ROELEM_POINT: return pRec->SetDtPoint(static_cast<const DPoint*>(elem)) != 0;
    case ROELEM_LINE: return pRec->SetDtLine(static_cast<const DtLine*>(elem)) != 0;
    case ROELEM_ARC: return pRec->SetDtArc(static_cast<const DtArc*>(elem)) != 0;
    case ROELEM_ELLIPSE: return pRec->SetDtEllipse(static_cast<const DtEllipse*>(elem)) != 0;
    case ROELEM_POLYLINE: return pRec->SetDtPolyLine(static_cast<const DtPolyLine*>(elem)) != 0;
    case ROELEM_RECT: {
      if (!bRect) return false;
      CDtPolyLine poly(static_cast<const DRect*>(elem));
      return pRec->SetDtPolyLine(poly) != 0;
    }
    default: return false;
  }
}

int GetGeometry(const CRoDtbRecord* pRec, CRoElem* pElem) {
  switch (pRec->GetEtype()) {
    case DTB_ETYPE_POINT: {
      DPoint p;
      pRec->GetDtPoint(&p);
      pElem->SetDt(&p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l;
      pRec->GetDtLine(&l);
      pElem->SetDt(&l);
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a;
      pRec->GetDtArc(&a);
      pElem->SetDt(&a);
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e;
      pRec->GetDtEllipse(&e);
      pElem->SetDt(&e);
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine poly;
      pRec->GetDtPolyLine(&poly, nullptr);
      pElem->SetDt(poly);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace RoDtbRecordElem_detail

int CRoDtbRecord::SetElem(const CRoElem& elem, const ElemAttr* pAttr) {
  if (!RoDtbRecordElem_detail::SetGeometry(this, elem, false)) return 0;
  if (pAttr != nullptr) SetElemAttr(pAttr);
  return 1;
}

int CRoDtbRecord::SetDtElem(const CRoElem& elem, const ElemAttr* pAttr) {
  if (!RoDtbRecordElem_detail::SetGeometry(this, elem, true)) return 0;
  if (pAttr != nullptr && SetElemAttr(pAttr) != 0) {
    SetTip(0, 0);
    SetFillNo(0);
  }
  return 1;
}

int CRoDtbRecord::GetElem(CRoElem* pElem, ElemAttr* pAttr) const {
  if (pElem == nullptr || RoDtbRecordElem_detail::GetGeometry(this, pElem) == 0) return 0;
  if (pAttr != nullptr) GetElemAttr(pAttr);
  return 1;
}

int CRoDtbRecord::GetDtElem(CRoElem* pElem, ElemAttr* pAttr) const { return GetElem(pElem, pAttr); }
