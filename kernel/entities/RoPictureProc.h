// CRoPictureProc: the entity procedure of picture records. Each operation
// binds a CRoPicture to the record it is given; the drawing-wide hooks keep
// the shared image entries of "CRoPicture" in step with the records.
#pragma once

#include "database/RoEntityProc.h"
#include "figure/RoExtraData.h"

class CRoPicture;

class CRoPictureProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoPictureProc)

 public:
  CRoPictureProc() = default;
  ~CRoPictureProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwMode) override;
  int CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) override;
  int CopyDtbRecord(CRoDtbRecord* pRec, CRoDtb* pDtb) override;
  int ChangeEasyNode(CRoDtbRecord* pRec) override;
  int DtbWrite(CRoDtbRecord* pRec) override;
  int DtbUpdate(CRoDtbRecord* pRec) override;
  int DtbDelete(CRoDtbRecord* pRec) override;
  int OnPreFigLoad(CRoFig* pFig, const char* pszPath) override;
  void OnFigLoad(CRoDtbRecord* pRec, const char* pszPath) override;
  void OnFigLoaded(CRoFig* pFig, const char* pszPath) override;
  int OnPreFigSave(CRoFig* pFig, const char* pszPath) override;
  void OnFigSaved(CRoFig* pFig, const char* pszPath) override;
  int OnPreFigDelete(CRoFig* pFig, long lParam) override;
  int OnPreFigCopy(CRoFig* pFig, long lParam) override;
  void OnFigCopy(CRoDtbRecord* pRec, long lParam) override;
  void OnFigCopied(CRoFig* pFig, long lParam) override;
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
  int DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                   int* pHit) override;
  int DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                        int* pHit) override;
  int DistCheckArc(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                   int* pHit) override;
  int DistCheckEllipse(const DtEllipse* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                       int* pHit) override;
  int DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;

 protected:
  // Orders traced pixels by their squared distance from m_pntSortRef.
  static int _SortPointsByDistance(const void* a, const void* b);
  static POINT m_pntSortRef;

 private:
  // Snap points of kind 4096 on the strokes and corners of a bitmap picture.
  void RasterSnap(const DPoint& point, CRoDtbRecord* pRec, CRoPicture& pict, int nLayer, int nOwnLayer, CRoSch* pSch,
                  double dReported);
  // Entries visited by the drawing-wide hooks.
  void SweepEntries(const char* pszFolder);
  CRoExtraDataVariable m_var;
  // The folder names were made relative to by the last save; put back after it.
  CString m_strSavedFolder;
};
