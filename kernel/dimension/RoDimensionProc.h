// Entity procedure of dimension node records: validity, hit tests of whole
// dimensions, exploding placed dimensions and the cleaning pass that runs
// before a drawing is saved.
#pragma once

#include "dimension/RoDimEntityProc.h"

class CRoDimensionProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimensionProc)

 public:
  CRoDimensionProc() = default;
  ~CRoDimensionProc() override = default;

  int ChangeEasyNode(CRoDtbRecord* pRec) override;
  int OnPreFigSave(CRoFig* pFig, const char* pszPath) override;
  int AskModifyType(CRoDtbRecord* pRec, int nType) override;
  int IsValid(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  virtual int ResolveDimChild(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo,
                              int bWithAttr);

  // The point hit test of the serial dimensions (serial linear and angular, leader, cumulative): the
  // children's hit; with command type bit 0x100000 a miss counts as a hit on the node when the node's
  // condition shares a bit of 0x7FFF0000 with the command type, and a hit is checked again against the
  // node as read from its store and reported on the node. Returns 1.
  static int SerialDistCheckPoint(CRoDtbRecord* pRec, CRoSch* pSch, double* pDist, int* pHit);
  static int CheckChildProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int PreFigSaveProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lFig);

  // The stored procedure names of dimension nodes and parts.
  static int IsNodeProcName(const char* pszName);
  static int IsPartProcName(const char* pszName);
};
