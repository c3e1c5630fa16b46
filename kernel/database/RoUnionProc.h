// Union records: node records whose children are drawn, searched and
// filtered as one element under the union's layer, pen, colour, line style
// and font. Their procedure is CRoUnionProc; its data is _UnionExAttr.
// The procedure's members that need the layers above are defined there: styles
// in kernel/figure/RoUnionProcStyle.cpp, search and mask tests in
// kernel/search/RoUnionDistCheck.cpp and RoUnionMaskTest.cpp, drawing in
// kernel/view/RoUnionDraw.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/RoEntityProc.h"

#pragma pack(push, 1)
struct _UnionExAttr {
  uint32_t first;       // not read by the procedure
  int32_t pen;          // negative: none
  int32_t color;        // negative: none
  int32_t lineStyle;    // negative: none
  int32_t font;         // negative: none
  uint8_t reserved[16]; // not read by the procedure
};
#pragma pack(pop)

static_assert(sizeof(_UnionExAttr) == 36);
static_assert(offsetof(_UnionExAttr, font) == 16);

class CRoUnionProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoUnionProc)

 public:
  CRoUnionProc() = default;
  ~CRoUnionProc() override = default;

  // The union data of a record whose procedure is a CRoUnionProc; null for
  // any other record and for data shorter than the union's.
  static _UnionExAttr* GetExAttr(CRoDtbRecord* pRec);

  // The editing operations move the children: the node itself stays.
  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  // Takes pen, colour number and line style into the union data.
  int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) override;
  int SetUseStyle(CRoDtbRecord* pRec, CRoFontStyleCtrl* pCtrl) override;
  int SetUseStyle(CRoDtbRecord* pRec, CRoLineStyleCtrl* pCtrl) override;
  using CRoEntityProc::SetUseStyle;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int CanParm(CRoDtbRecord* pRec) override;
  int MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  int DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                        double* pDist, int* pHit) override;
  int DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;
  // Lends the union's layer, pen and colour to the conditions; 0 always.
  int TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond) override;

  // The search of the union's children under its attributes; 1 for a union.
  int DistCheck(const void* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                int* pHit);
};
