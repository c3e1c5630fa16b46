// CRoArrangeProc: the entity procedure of placed parts and of part
// definitions. A placed part is a node record whose placement record
// (_ArrangeExAttr) links it to a definition in the drawing's "ARRANGE DTB";
// it is edited, copied, bounded, resolved and drawn through this procedure.
// Its static operations read the placement record and compose the placement
// transforms of nested parts.
#pragma once

#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "database/RoEntityProc.h"

class CRoAreaElemArray;
class CRoArrangeCtrl;
class CRoDtbRecord;
struct NodeInfo;

// Nesting depth beyond which placed parts are not entered (a definition that
// holds itself would otherwise be entered without end).
constexpr int kArrangeMaxLevel = 32;

class CRoArrangeProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoArrangeProc)

 public:
  // Every construction switches the zoom switch off.
  CRoArrangeProc();
  ~CRoArrangeProc() override = default;

  // Class-wide switches: the copy check (on at start) and the zoom switch.
  static void SetCopyFigCheck(int bOn);
  static int GetCopyFigCheck();
  static void SetZoomDisable(int bOn);
  static int GetZoomDisable();

  // ---- The placement record ----
  // The record's placement data when its procedure is a CRoArrangeProc (or
  // derived); points into the record object's own copy. Null otherwise, and
  // for data shorter than the record.
  static _ArrangeExAttr* GetArrangeExAttr(CRoDtbRecord* pRec);
  // The same record when it is the extended form with a style; else null.
  // dwSize is the number of bytes behind pExAttr: nothing past them is read.
  static const _ArrangeExAttr2* GetArrangeExAttr2(const _ArrangeExAttr* pExAttr, DWORD dwSize);
  // Loads the clipping frame that follows the record; 1, or 0 without the
  // frame bit or when the length word or the frame runs past the dwSize
  // bytes behind pExAttr (or the record's stored data), or is damaged.
  static int GetAreaElemArray(const _ArrangeExAttr* pExAttr, DWORD dwSize, CRoAreaElemArray* pArea);
  static int GetAreaElemArray(CRoDtbRecord* pRec, CRoAreaElemArray* pArea);
  // Replaces the record's frame (the record object only); SetExAttr's result,
  // 0 when the record is no placed part or the frame yields no data.
  static int SetAreaElemArray(CRoDtbRecord* pRec, const CRoAreaElemArray& area);
  // Composes the placement of the entered node into the enclosing transform.
  // A pExAttr inside pRec's own data is read within that data's length; any
  // other is the caller's whole record (an _ArrangeExAttr2 when it has the
  // style bit).
  static void ArrangeParamInc(ArrangeParam* pParam, CRoDtbRecord* pRec, const _ArrangeExAttr* pExAttr);

  // 1 for a placed part outside the drawing's definition store.
  static int IsTopLevelArrange(CRoDtbRecord* pRec);
  // Open nodes of a store, outermost first; their number.
  static int GetNodeInfoArrayPtr(CRoDtb* pDtb, NodeInfo* pOut, int nMax);

  // Composes the transform under which the definition of placed part P is
  // seen: T from t and P's placement record e; D receives the definition
  // read from the definition store. 0 when the definition cannot be read.
  static int ComposeArrange(CRoDtbRecord* pRec, _ArrangeExAttr* pExAttr, const ArrangeParam* pParam,
                            CRoArrangeParam* pOut, CRoDtbRecord* pDef);
  // Reads the definition of a placement record; 0 when it cannot be read.
  static int ReadDefinition(CRoDtbRecord* pRec, DWORD dwLink, CRoDtbRecord* pDef);

  // ---- Editing ----
  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int Extend(CRoDtbRecord*, const DPoint*, const DPoint*) override { return 1; }
  int Divide(const CRoDtbRecord&, const DPoint*, CRoDtbRecord*, CRoDtbRecord*) override { return 1; }
  int Bind(const CRoDtbRecord&, const CRoDtbRecord&, CRoDtbRecord*, int, int) override { return 1; }
  int SetLayNoRecord(CRoDtbRecord* pRec, int nLayNo) override;
  int SetPointAttrRecord(CRoDtbRecord*, const PntAttr*) override { return 1; }
  int SetLineAttrRecord(CRoDtbRecord*, const LinAttr*) override { return 1; }
  int SetCharStyleRecord(CRoDtbRecord*, int, const ChrInfo*) override { return 1; }
  int CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) override;
  int ChangeEasyNode(CRoDtbRecord*) override { return 1; }
  int DtbWrite(CRoDtbRecord*) override { return 1; }
  int DtbUpdate(CRoDtbRecord*) override { return 1; }
  int DtbDelete(CRoDtbRecord*) override { return 1; }
  int TranslateRecord(CRoDtbRecord* pRec) override;
  int AskModifyType(CRoDtbRecord*, int) override { return 1; }
  int IsValid(CRoDtbRecord* pRec) override;
  int MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) override;
  int TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond) override;
  virtual int ParmRecord(CRoDtbRecord*, const DPoint*, int, DWORD) { return 1; }
  using CRoEntityProc::ParmRecord;

  // Makes sure that the definitions nested in the placed part's definition
  // exist in the destination store; 1 when the definition could be read.
  static int CopyFigRecordChild(CRoDtbRecord* pRec, CRoArrangeCtrl* pDst);

  // ---- Resolving ----
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  // The clipping walk's step; always 0.
  static int ResolveFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

  // ---- Bounds, hit tests, drawing ----
  int GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nMode, CRoElemMask* pMask,
                 DRect* pRect) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  int DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  int DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                   int* pHit) override;
  int DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                        double* pDist, int* pHit) override;
  int DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) override;
  int DistCheck(const void* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                int* pHit);
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;

  static int m_bCopyFigRecord;
};

// The zoom switch through free functions (the same switch).
int roArrangeSetZoomDisable(int bDisable);
int roArrangeGetZoomDisable();

