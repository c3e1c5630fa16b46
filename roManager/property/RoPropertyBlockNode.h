// Property blocks of node records whose settings live in an extended
// attribute: a placed symbol or linked drawing, a picture, a union; and the
// curve settings of a polyline.
#pragma once

#include "entities/RoCurveRec.h"
#include "entities/RoPictureInfo.h"
#include "property/RoPropertyBlockAttr.h"

class CRoExtraData;

class CRoPropertyArrange : public CRoPropertyFigBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const CRoDtbRecord& record, const DPoint* base);
  int GetValue(CRoDtbRecord* record, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);

 protected:
  CRoPropertyPenColor m_penColor;
};

class CRoPropertyPicture : public CRoPropertyFigBlock {
 public:
  CRoPropertyPicture();
  virtual int OnPreUpdate(CRoDtbRecord* record);
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const CRoDtbRecord& record, const DPoint* base);
  int GetValue(CRoDtbRecord* record, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
  static constexpr int kRows = 18;

 protected:
  double Factor() const;
  // Rows 12 to 17: the colours, reduction mode and transparency by the
  // colour depth of the last fill.
  void TakeColours(_PictureInfo* info) const;
  // Rows 1 and 12 to 17 from the image: its size, colour depth and palette.
  // full: the record holds the current form of the block (the older, 88-byte
  // one ends before the colours and the stretch mode).
  void ShowColours(_PictureInfo* info, HGDIOBJ image, bool full);

  // The colours the table starts from at each fill.
  static const COLORREF kStandardColours[16];

  CRoExtraData* m_pPictures = nullptr;
  int m_nDepth = 0;
  COLORREF m_colors[16];
};

class CRoPropertyUnion : public CRoPropertyPenColorBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const CRoDtbRecord& record);
  int GetValue(CRoDtbRecord* record) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig) { m_penColor.SetFig(fig, 1); }
};

class CRoPropertyCurve : public CRoPropertyBlock {
 public:
  virtual int OnPreUpdate(CRoDtbRecord*) { return 1; }
  int Add(CRoProperties* properties, unsigned int flags);
  // nurbs: the checked NURBS part of the settings (CRoCurveRec::GetNurbsAttr), or null.
  int SetValue(const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr,
               const CRoCurveRec::tDTPOLYLINE_NURBSATTR* nurbs = nullptr);
  int GetValue(CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr, CRoCurveRec::tDTPOLYLINE_NURBSATTR* nurbs = nullptr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  static int OnPropertyEventUpdateValueCurveType(CRoPropertyItem* item, long block);

 protected:
  void Show(int index, int show);

  int m_nType = -1;
};
