// Property blocks of element geometry: point, line, circle or arc, ellipse,
// polyline, character string, node name and attribute data.
#pragma once

#include <initializer_list>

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

// The arc-like blocks: radii shown as radii or diameters, angles in degrees
// or as degrees, minutes and seconds, and the length rows after the flag rows.
class CRoPropertyDtCurve : public CRoPropertyBlock {
 public:
  void SetAngle60(int on) { m_bAngle60 = on; }

 protected:
  void KeepSettings(int withLength, int diameter, int angleText);
  // The direction, full-circle and area rows, then the length and sweep rows.
  void AppendFlagRows(unsigned int flags);
  // Radius rows as diameters (on) or radii; what they hold is converted.
  void ShowDiameters(int on, std::initializer_list<int> rows);
  void FillAngleRow(int row, double degrees) { FillAngle(row, degrees, m_bAngle60); }
  // The flag rows and, with the length rows, the curve's length and sweep.
  template <class Curve>
  void FillFlagsAndLength(int flagsRow, uint16_t flags, const Curve& curve);

  int m_bLength = 0;
  int m_bDiameter = 0;
  int m_bAngle60 = 0;
};

class CRoPropertyDtArc : public CRoPropertyDtCurve {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter, int angleText);
  int SetValue(const DtArc* arc, int diameter = -1, int angleText = -1);
  int GetValue(DtArc* arc) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetDiameter(int diameter);
  static int OnPropertyEventUpdateValueAngleAs(CRoPropertyItem* item, long block);
  static int OnPropertyEventUpdateValueAngleAe(CRoPropertyItem* item, long block);

 protected:
  int OnAngleLetter(CRoPropertyItem* item, int startRow);

  DtArc m_arc{};
};

class CRoPropertyDtEllipse : public CRoPropertyDtCurve {
 public:
  int Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter, int angleText);
  int SetValue(const DtEllipse* ellipse, int diameter = -1, int angleText = -1);
  int GetValue(DtEllipse* ellipse) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetDiameter(int diameter);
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

class CRoPropertyDtChar : public CRoPropertyFigBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const char* text, const DPoint* point, int styleNo);
  int GetValue(CString* text, DPoint* point, int* styleNo) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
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
