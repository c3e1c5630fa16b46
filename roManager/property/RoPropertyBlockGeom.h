// Property blocks of element geometry: point, line, circle or arc, ellipse,
// polyline, character string, node name and attribute data.
#pragma once

#include "base/roGeoRecord.h"
#include "property/RoPropertyBlock.h"

class CDtPolyLine;
class CRoFig;
class CRoFigInt;

class CRoPropertyDtPoint : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags);
  int SetValue(const DPoint* point);
  int GetValue(DPoint* point) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
};

class CRoPropertyDtLine : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength);
  int SetValue(const DtLine* line);
  int GetValue(DtLine* line) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;

 protected:
  int m_bLength = 0;
};

class CRoPropertyDtArc : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter, int angleText);
  int SetValue(const DtArc* arc, int diameter = -1, int angleText = -1);
  int GetValue(DtArc* arc) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetDiameter(int diameter);
  void SetAngle60(int on) { m_bAngle60 = on; }
  static int OnPropertyEventUpdateValueAngleAs(CRoPropertyItem* item, long block);
  static int OnPropertyEventUpdateValueAngleAe(CRoPropertyItem* item, long block);

 protected:
  int OnAngleLetter(CRoPropertyItem* item, int startRow);
  // An angle row's value; the angle a leading letter computed while the row
  // still shows it.
  int TakeAngle(int index, double* value) const;

  int m_bLength = 0;
  int m_bDiameter = 0;
  int m_bAngle60 = 0;
  DtArc m_arc{};
  int m_nLetterRow = -1;
  double m_dLetterAngle = 0;
  CString m_strLetterText;
};

class CRoPropertyDtEllipse : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter, int angleText);
  int SetValue(const DtEllipse* ellipse, int diameter = -1, int angleText = -1);
  int GetValue(DtEllipse* ellipse) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetDiameter(int diameter);
  void SetAngle60(int on) { m_bAngle60 = on; }

 protected:
  int m_bLength = 0;
  int m_bDiameter = 0;
  int m_bAngle60 = 0;
};

class CRoPropertyDtPolyLine : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength);
  int SetValue(const CDtPolyLine& polyline);
  int GetValue(CDtPolyLine* polyline) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;

 protected:
  int m_bLength = 0;
};

class CRoPropertyDtChar : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const char* text, const DPoint* point, int styleNo);
  int GetValue(CString* text, DPoint* point, int* styleNo) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_pFig; }

 protected:
  CRoFig* m_pFig = nullptr;
};

class CRoPropertyDtNode : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags);
  int SetValue(const char* nodeName);
  int GetValue(CString* nodeName) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFigInt(CRoFigInt* figInt) { m_pFigInt = figInt; }
  static int OnPropertyEventUpdateValueDataName(CRoPropertyItem* item, long block);

 protected:
  int m_bNameFixed = 0;
  CRoFigInt* m_pFigInt = nullptr;
};

class CRoPropertyDtAttr : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags);
  int SetValue(const void* data, unsigned long size);
  using CRoPropertyBlock::SetValue;
};
