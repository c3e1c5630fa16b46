// A test entity procedure that resolves its node into two plain lines,
// written where it is told, and deletes the node. Include from one source of
// a test program only (it defines the class's run-time information).
#pragma once

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "geometry/DtLine.h"

class CResolveTwoLinesProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CResolveTwoLinesProc)

 public:
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam*, CRoDtbCtrl* pDst, int nDstNo) override {
    for (int i = 0; i < 2; ++i) {
      CRoDtbRecord line;
      const DtLine l{{0, double(i)}, {5, double(i)}};
      line.SetDtLine(&l);
      if (pDst->Write(nDstNo, line) < 1) return 0;
    }
    pDst->Delete(*pRec);
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CResolveTwoLinesProc, CRoEntityProc)
