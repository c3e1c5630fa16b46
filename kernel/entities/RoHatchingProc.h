// CRoHatchingProc: the entity procedure of hatching nodes. Each operation
// binds a CRoHatching to the record it is given and works through it.
#pragma once

#include "database/RoEntityProc.h"

class CRoHatching;

class CRoHatchingProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoHatchingProc)

 public:
  CRoHatchingProc() = default;
  ~CRoHatchingProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwMode) override;
  int ChangeEasyNode(CRoDtbRecord* pRec) override;
  int DtbWrite(CRoDtbRecord* pRec) override;
  int DtbUpdate(CRoDtbRecord* pRec) override;
  int OnPreFigLoad(CRoFig* pFig, const char* pszPath) override;
  void OnFigLoad(CRoDtbRecord* pRec, const char* pszPath) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int CanParm(CRoDtbRecord*) override { return 1; }
  int AskModifyType(CRoDtbRecord*, int) override { return 0; }
  int IsValid(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  int GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nLevel, CRoElemMask* pMask, DRect* pRect) override;
  int MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  int DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  int DistCheckArc(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                   int* pHit) override;
  int DistCheckEllipse(const DtEllipse* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                       int* pHit) override;
  int DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) override;
  int DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                   int* pHit) override;
  int DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                        int* pHit) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;
  int TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond) override;
  int SetUseStyle(CRoDtbRecord* pRec, CRoLineStyleCtrl* pCtrl) override;
  using CRoEntityProc::SetUseStyle;
  int CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) override;

 private:
  // 0 when a fill that is not drawn has no outlined loop: never hit.
  static int FillVisible(const CRoHatching& h);
  // Boundary cells against a circle or a polygon chain (one of them given).
  int DistCheckArea(const DtArc* pCircle, const DtPolyLine* pPolygon, CRoDtbRecord* pRec, const DPoint* pRef,
                    CRoSch* pSch, double* pDist, int* pHit);
};
