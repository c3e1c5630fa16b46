// Leader dimensions (a lead line with an arrow, bends and a shelf carrying a text), balloons (an item
// number in the circle at the end of the lead line), the balloon's lead line and their procedures.
#pragma once

#include "dimension/RoDimKind.h"
#include "dimension/RoDimTipArrow.h"

class CDtPolyLine;
class CRoViewCtrl;
class CRoElemMask;
struct ArrangeParam;

class CRoDimLeader : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimLeader)

 public:
  CRoDimLeader();
  explicit CRoDimLeader(CRoFig* pFig);
  CRoDimLeader(const CRoDimLeader& other);
  CRoDimLeader& operator=(const CRoDimLeader& other);
  ~CRoDimLeader() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Move(double dx, double dy) override { return CRoDimension::Move(dx, dy); }
  int Rotate(const DPoint& c, double d) override { return CRoDimension::Rotate(c, d); }
  int Mirror(const DPoint& p1, const DPoint& p2) override { return CRoDimension::Mirror(p1, p2); }
  int Zoom(const DPoint& c, double sx, double sy) override { return CRoDimension::Zoom(c, sx, sy); }
  using CRoDimension::Zoom;
  int AfterReadProc() override;

  virtual int MakeDimension(CDtPolyLine& lead, const DPoint& textPoint, const char* pszText, const DPoint* pScale);
  virtual int AddExtLine(const DPoint& p);

  int GetLeaderAttr(DimLeaderAttr* pAttr);
  int IsBalloon() const { return m_bBalloon; }

 protected:
  virtual int MakeLeadLine(CDtPolyLine& lead, const DPoint* pScale);
  int SetLeaderAttr(const DimLeaderAttr& attr);
  // The settings refreshed from the text part's character record and digits.
  void SettingsFromText();
  int TakeLeaderAttrFromRec(CRuntimeClass* pProcClass);
  int PutLeaderAttrToRec(CRuntimeClass* pProcClass);
  // Builds the lead-line part as the class given; the part is reused when it is of that class.
  int BuildLeadLine(CDtPolyLine& lead, CRuntimeClass* pPartClass);

  int m_bBalloon = 0;
};

class CRoDimBalloon : public CRoDimLeader {
  DECLARE_DYNCREATE(CRoDimBalloon)

 public:
  CRoDimBalloon();
  explicit CRoDimBalloon(CRoFig* pFig);
  CRoDimBalloon(const CRoDimBalloon& other);
  CRoDimBalloon& operator=(const CRoDimBalloon& other);
  ~CRoDimBalloon() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;
  int MakeLeadLine(CDtPolyLine& lead, const DPoint* pScale) override;

 public:
  int AfterReadProc() override;
  // The leader's form with a text point builds nothing in a balloon.
  int MakeDimension(CDtPolyLine&, const DPoint&, const char*, const DPoint*) override { return 0; }
  virtual int MakeDimension(CDtPolyLine& lead, const char* pszText, const DPoint* pScale);
  int ImportDimLeader(const CRoDimLeader& leader);
};

class CRoDimBallLeader : public CRoDimTipArrow {
  DECLARE_DYNCREATE(CRoDimBallLeader)

 public:
  CRoDimBallLeader();
  explicit CRoDimBallLeader(CRoFig* pFig);
  CRoDimBallLeader(const CRoDimBallLeader& other);
  CRoDimBallLeader& operator=(const CRoDimBallLeader& other);
  ~CRoDimBallLeader() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  void SetScaleTipe(double dScale, int) override;
  void SetSizeTipe(double dSize, int) override;
  int SetScaleTipAll(double dScale, int nMode) override;

 private:
  void BallDefaults();
};

class CRoDimLeaderProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimLeaderProc)

 public:
  CRoDimLeaderProc() = default;
  ~CRoDimLeaderProc() override = default;

  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const DimKindLayout& KindLayout() const override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimLeaderAttr* pAttr) const { return ReadKindAttr(pRec, pAttr); }
  using CRoDimKindProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimLeaderAttr* pAttr) { return WriteKindAttr(pRec, pAttr); }
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5105; }
  int ZoomKindAttr(uint8_t* block, const DPoint& scale) const override;
};

class CRoDimBalloonProc : public CRoDimLeaderProc {
  DECLARE_DYNCREATE(CRoDimBalloonProc)

 public:
  CRoDimBalloonProc() = default;
  ~CRoDimBalloonProc() override = default;

  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5106; }
  int ZoomKindAttr(uint8_t* block, const DPoint& scale) const override;
};

class CRoDimBallLeaderProc : public CRoDimTipArrowProc {
  DECLARE_DYNCREATE(CRoDimBallLeaderProc)

 public:
  CRoDimBallLeaderProc() = default;
  ~CRoDimBallLeaderProc() override = default;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  int GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int n, CRoElemMask* pMask, DRect* pRect) override;
  int DistCheckPoint(const DPoint* pPoint, CRoDtbRecord* pRec, const DPoint* pScale, CRoSch* pSch, double* pDist,
                     int* pKind) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int SetScale(CRoDtbRecord* pRec, double dStart, double dEnd) override;

  // The walk of the upgrade that finds a placement of the record's definition.
  static int TranslateRecordFunc(DWORD dwElemNo, CRoDtbRecord* pRec, LONG_PTR lParam);

 protected:
  int ResolvedTipStyle(CRoDtbRecord* pRec, int nEnd, uint32_t dwSizeFlags) override;
  void TrimResolvedLine(CRoDtbRecord* pPlain, int nEndTip, const MarkData& endMark, const DPoint& endAt,
                        const DPoint& layerScale) override;
};
