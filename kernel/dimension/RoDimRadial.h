// Radius and diameter dimensions of an arc or circle: a dimension line from the centre (across the circle)
// with its arrows, an optional leader from the arc point and a shelf or a polyline leader for the text;
// and the procedures of their node records.
#pragma once

#include "dimension/RoDimKind.h"
#include "elements/DtElem.h"

class CRoDimParamText;
class CRoDimText;

constexpr uint32_t DIMRADIUS_VERSION_LEADER3 = 31;

class CRoDimRadius : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimRadius)

 public:
  CRoDimRadius();
  explicit CRoDimRadius(CRoFig* pFig);
  CRoDimRadius(const CRoDimRadius& other);
  CRoDimRadius& operator=(const CRoDimRadius& other);
  ~CRoDimRadius() override;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Move(double dx, double dy) override;
  int Rotate(const DPoint& center, double dDegrees) override;
  int Mirror(const DPoint& p1, const DPoint& p2) override;
  int Zoom(const DPoint& center, double sx, double sy) override;
  using CRoDimension::Zoom;
  int AfterReadProc() override;

  int SetTarget(const DtArc* pArc);
  int SetTarget(CRoDtbRecord& rec);
  int GetTarget(DtArc* pArc) const;
  DPoint GetDrawPoint() const { return m_drawPoint; }
  void SetRadiusLine(int b) { m_bRadLine = b; }
  int GetRadiusLine() const { return m_bRadLine; }
  void SetLineArrow(int b) { m_bLineArrow = b; }
  int GetLineArrow() const { return m_bLineArrow; }

  int MakeDimension(const DPoint& pick, const DPoint* pScale, CRoDimParamText* pParam);
  int MakeDimension(const DPoint& bend, const DPoint& shelf, const DPoint* pScale, CRoDimParamText* pParam);
  int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint* pScale,
                    CRoDimParamText* pParam);
  int ModifyDimension(const DimInfo& info, int bKeepArrows);
  int ModifyDimension(const DPoint& point);

  int GetRadiusAttr(DimRadiusAttr* pAttr);

 protected:
  int SetRadiusAttr(const DimRadiusAttr& attr);
  int MakeRadLine(const DPoint& q);
  int MakeLeadLine(const DPoint& q);
  int MakeLeadLine2(const DPoint& q);

  // What the radius and the diameter share.
  virtual int IsDiameter() const { return 0; }
  // The first part whose attribute word holds the bits (entries without an object dropped); *pNew tells
  // whether a new part was made for the caller to append.
  CRoDimEntity* ReusePart(unsigned long dwBits, int bTipArrow, bool* pNew);
  // The arc point P of a point Q: along Q's direction from the centre, else the opposite one; 0 for none.
  int ArcPoint(const DPoint& q, DPoint* pOut, bool* pOpposite, double* pAngle) const;
  // The text string of a value with the default prefix and the parameters.
  CString TextString(CRoDimText* pText, double dValue, const char* pszPrefix, CRoDimParamText* pParam);
  // Sets the text part at a point with the bases and angle (made or reused); 0 when it cannot be appended.
  CRoDimText* PlaceText(const DPoint& at, unsigned char hbase, double angle, double dValue, const char* pszPrefix,
                        CRoDimParamText* pParam);
  // The text at a carrier's end, read upright along the carrier, then the carrier lengthened to the text.
  int TextOnCarrier(CRoDimEntity* pCarrier, double dValue, const char* pszPrefix, CRoDimParamText* pParam,
                    int bLengthen);
  void Lengthen(CRoDimEntity* pCarrier, CRoDimText* pText);
  int TextAngleMode() const;
  double TextWidth(CRoDimEntity* pText);
  CRoDimEntity* LiveCarrier();
  void PlaceMovedText(CRoDimEntity* k, CRoDimEntity* text, const DPoint& b, const DPoint& l0s, const DPoint& l0e);
  // The direction perpendicular to a line as drawn at the dimension's scale, in drawing coordinates.
  double Perpendicular(double a);
  int ModifyBuild(CRoDimRadius& tmp, const DimInfo& info, CRoDimParamText* pParam);
  // Whether a leader from ls to le points straight at the centre c.
  static int LeaderAtCentre(const DPoint& c, const DPoint& ls, const DPoint& le);
  // The draw point taken from the text as it stands on its carrier; 0 when
  // there is no live carrier.
  int DrawPointFromText();
  // A finished build (1) takes its draw point from its text, so that a
  // rebuild before any reading picks where the text stands; the result.
  int Built(int result);
  void TakeRebuilt(CRoDimRadius& tmp, int bKeepArrows);
  int ArcTarget(DtArc* pArc) const;
  void Defaults();
  void CopyOwn(const CRoDimRadius& other);

  int m_bRadLine = 0;
  int m_bLineArrow = 0;
  CRoDtbRecord* m_pTarget = nullptr;
  DPoint m_drawPoint{0.0, 0.0};
};

class CRoDimDiameter : public CRoDimRadius {
  DECLARE_DYNCREATE(CRoDimDiameter)

 public:
  CRoDimDiameter();
  explicit CRoDimDiameter(CRoFig* pFig);
  CRoDimDiameter(const CRoDimDiameter& other);
  CRoDimDiameter& operator=(const CRoDimDiameter& other);
  ~CRoDimDiameter() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int AfterReadProc() override;

  void SetOutsideArrow(int b) { m_bOutside = b; }
  int GetOutsideArrow() const { return m_bOutside; }
  void SetMark(int b) { m_bMark = b; }
  int GetMark() const { return m_bMark; }

  int MakeDimension(const DPoint& pick, const DPoint* pScale, CRoDimParamText* pParam);
  int MakeDimension(const DPoint& bend, const DPoint& shelf, const DPoint* pScale, CRoDimParamText* pParam);
  int ModifyDimension(const DimInfo& info, int bKeepArrows);
  int ModifyDimension(const DPoint& point);

  int GetDiameterAttr(DimDiameterAttr* pAttr);

 protected:
  int SetDiameterAttr(const DimDiameterAttr& attr);
  int MakeDiaLine(const DPoint& q);
  int MakeExtDimLine();
  int IsDiameter() const override { return 1; }

  int m_bOutside = 1;
  int m_bMark = 1;
};

class CRoDimRadiusProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimRadiusProc)

 public:
  CRoDimRadiusProc() = default;
  ~CRoDimRadiusProc() override = default;

  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const DimKindLayout& KindLayout() const override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimRadiusAttr* pAttr) const { return ReadKindAttr(pRec, pAttr); }
  using CRoDimKindProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimRadiusAttr* pAttr) { return WriteKindAttr(pRec, pAttr); }
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5103; }
  int ZoomKindAttr(uint8_t* block, const DPoint& scale) const override;
};

class CRoDimDiameterProc : public CRoDimRadiusProc {
  DECLARE_DYNCREATE(CRoDimDiameterProc)

 public:
  CRoDimDiameterProc() = default;
  ~CRoDimDiameterProc() override = default;

  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const DimKindLayout& KindLayout() const override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimDiameterAttr* pAttr) const { return ReadKindAttr(pRec, pAttr); }
  using CRoDimRadiusProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimDiameterAttr* pAttr) { return WriteKindAttr(pRec, pAttr); }
  using CRoDimRadiusProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5104; }
};

// Keeps a radius dimension node in step with the arc it measures after a parametric operation changed the
// arc: 1 when the dimension was rewritten.
int roDimRadiusFollowArc(CRoFig* pFig, CRoDtbCtrl* pCtrl, int nDtb, DWORD dwNode, const DtArc& oldArc,
                         const DtArc& newArc);
