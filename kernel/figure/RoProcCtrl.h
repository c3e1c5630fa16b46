// CRoProcCtrl: the editing control. It applies one edit (shift, rotation,
// zoom, mirror, stretch, layer and attribute exchange, copy or move into
// another store or drawing, deletion) to a selection of records: a search,
// a store with an optional list of addresses, or a work store. Each record
// is changed in memory through its procedures and written back through the
// store set; copies between drawings translate table numbers through the
// embedded attribute converter.
// Releasing links through a search is defined in kernel/search/RoProcCtrlSch.cpp,
// drawing and undo marks in views in kernel/view/RoProcCtrlView.cpp.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFigAttrConv.h"
#include "win/wintypes.h"

class CRoFig;
class CRoDtb;
class CRoDtbRecord;
class CRoSch;
class CRoWorkDtb;
struct SchPointRec;

// Operation flags; bits 16-19 stand where the record condition bits that
// forbid each transform stand.
constexpr DWORD PROC_PRLL = 0x00010000;
constexpr DWORD PROC_ROTE = 0x00020000;
constexpr DWORD PROC_ZOOM = 0x00040000;
constexpr DWORD PROC_MIRR = 0x00080000;
constexpr DWORD PROC_ECHG = 0x00200000;
constexpr DWORD PROC_PARM = 0x00800000;
constexpr DWORD PROC_LAYER = 0x10000000;

// Markers of values not given.
constexpr int PROC_NOINT = -2;
constexpr double PROC_NOSIZE = -1.0;
constexpr double PROC_NOANGLE = 1000.0;

struct PROCPARAM_ECHGLINE {
  int pen;
  int color;
  int style;
  int tips;
  int tipe;
  int fillColor;
  int fillStyle;
};

struct PROCPARAM_ECHGCHAR {
  int style;  // -2: no style chosen, the explicit values apply
  double height;
  double width;
  double space;
  double slope;
  double slant;
  double lineSpace;
  int pen;
  int color;
  int vbase;
  int hbase;
  int hline;
  int font;
  int option1;
  int option2;
};

struct PROCPARAM {
  DWORD flags;
  DPoint prllFrom;
  DPoint prllTo;
  DPoint roteCenter;
  double roteAngle;
  DPoint zoomBase;
  DPoint zoomFactor;
  DWORD zoomFlags;
  DtLine mirrAxis;
  DWORD mirrFlags;
  DPoint parmOffset;
  DRect parmWindow;
  DWORD parmFlags;
  int* layTable;  // owned, C heap: entry 0 for layer 65535, entry n + 1 for layer n
  int layCount;
  int pntPen;
  int pntColor;
  int pntStyle;
  PROCPARAM_ECHGLINE line;
  PROCPARAM_ECHGCHAR chr;
  PROCPARAM_ECHGLINE dimLine;
  PROCPARAM_ECHGCHAR dimChr;
};

// Installed by the element search, which sits above the figure: through
// these a search source gives its figure, its element count and its element
// loop. Without them a search source has no figure and every operation on
// it returns -1.
struct RoProcSchHooks {
  CRoFig* (*getFig)(const CRoSch* pSch);
  int (*getElemCount)(const CRoSch* pSch);
  int (*elemLoopRead)(CRoSch* pSch, unsigned long dwFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData);
};

class CRoProcCtrl : public CObject {
  DECLARE_DYNCREATE(CRoProcCtrl)

 public:
  CRoProcCtrl();
  CRoProcCtrl(const CRoProcCtrl& other);
  ~CRoProcCtrl() override;
  // Parameters (with a table of its own), selection (with a list of its
  // own, linked flag 0), converter and record count.
  CRoProcCtrl& operator=(const CRoProcCtrl& other);

  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // While a copy or move runs: the placement of its destination store.
  static ArrangeParam m_DirDtbArrange;
  static void SetSchHooks(const RoProcSchHooks* pHooks);

  // Parameters to the markers of values not given; tables freed.
  void Reset();

  int SetPrll(const DPoint* pFrom, const DPoint* pTo);
  int GetPrll(DPoint* pFrom, DPoint* pTo) const;
  int SetRote(const DPoint* pCenter, double dAngle);
  int GetRote(DPoint* pCenter, double* pAngle) const;
  int SetZoom(const DPoint* pBase, const DPoint* pFactors, DWORD dwFlags);
  int GetZoom(DPoint* pBase, DPoint* pFactors, DWORD* pFlags) const;
  int SetMirr(const DtLine* pAxis, DWORD dwFlags);
  int GetMirr(DtLine* pAxis, DWORD* pFlags) const;
  int SetParm(const DPoint* pOffset, const DRect* pWindow, DWORD dwFlags);
  int GetParm(DPoint* pOffset, DRect* pWindow, DWORD* pFlags) const;
  int SetEchgLayer(int nNew, int nNewFor65535);
  int SetEchgLayNo(const int* pTable, int nCount);
  const int* GetEchgLayNo(int* pCount) const;
  int SetEchgPoint(int nPen, int nColor, int nStyle);
  int GetEchgPoint(int* pPen, int* pColor, int* pStyle) const;
  int SetEchgLine(int nPen, int nColor, int nStyle, int nTips, int nTipe, int nFillColor, int nFillStyle);
  int GetEchgLine(int* pPen, int* pColor, int* pStyle, int* pTips, int* pTipe, int* pFillColor,
                  int* pFillStyle) const;
  int SetEchgCharAttr(int nPen, int nColor, int nVbase, int nHbase, int nHline, int nFont);
  int GetEchgCharAttr(int* pPen, int* pColor, int* pVbase, int* pHbase, int* pHline, int* pFont) const;
  int SetEchgCharInfo(double dHeight, double dWidth, double dSpace, double dSlope, double dSlant,
                      double dLineSpace);
  int GetEchgCharInfo(double* pHeight, double* pWidth, double* pSpace, double* pSlope, double* pSlant,
                      double* pLineSpace) const;
  int SetEchgCharStyle(int nStyle);
  int GetEchgCharStyle(int* pStyle) const;
  int SetEchgCharAttrOption(int n1, int n2);
  int GetEchgCharAttrOption(int* p1, int* p2) const;
  int SetEchgDimLine(int nPen, int nColor, int nStyle, int nTips, int nTipe, int nFillColor, int nFillStyle);
  int GetEchgDimLine(int* pPen, int* pColor, int* pStyle, int* pTips, int* pTipe, int* pFillColor,
                     int* pFillStyle) const;
  int SetEchgDimCharAttr(int nPen, int nColor, int nVbase, int nHbase, int nHline, int nFont);
  int GetEchgDimCharAttr(int* pPen, int* pColor, int* pVbase, int* pHbase, int* pHline, int* pFont) const;
  int SetEchgDimCharInfo(double dHeight, double dWidth, double dSpace, double dSlope, double dSlant,
                         double dLineSpace);
  int GetEchgDimCharInfo(double* pHeight, double* pWidth, double* pSpace, double* pSlope, double* pSlant,
                         double* pLineSpace) const;
  int SetEchgDimCharStyle(int nStyle);
  int GetEchgDimCharStyle(int* pStyle) const;
  int SetEchgDimCharAttrOption(int n1, int n2);
  int GetEchgDimCharAttrOption(int* p1, int* p2) const;
  DWORD GetOperation() const { return m_param.flags; }

  // Selection.
  int SetData(CRoSch* pSch);
  int SetData(CRoFig* pFig, CRoDtb* pDtb, const int* pAddresses = nullptr, int nCount = 0, int bLinked = 0);
  int SetData(const CRoWorkDtb& work, int bLinked);

  CRoFig* GetFigSrc() const;
  CRoFig* GetFigDir() const;
  CRoDtb* GetDtbDir(int nSrcDtbNo) const;
  CRoFigAttrConv* GetFigAttrConv() { return &m_conv; }
  int GetCountNo() const { return m_nCountNo; }
  DWORD GetElemCondition() const { return m_dwElemCond; }
  void SetRecordCount(int n) { m_nRecordCount = n; }
  int GetRecordCount() const { return m_nRecordCount; }

  // Display of the stores a large operation changes.
  int EraseDtbDispStop(int nDtbNo);
  int EraseDtbDispStart();

  // Operations: the last loop result, negative on failure, -1 without a source.
  int Copy(CRoFig* pDstFig, CRoDtb* pDstDtb, int nRepeat);
  int Move(CRoFig* pDstFig, CRoDtb* pDstDtb);
  int Parm();
  int Delete();
  // Trims the base records by the pieces of the work store: 0 after the
  // walk, -1 without a figure.
  int CutDelete(const CRoWorkDtb& work);
  // Links the work store's base records in the node's store behind the
  // node's last child: 1 done, 0 failed.
  int LinkAppend(CRoFig* pFig, CRoDtbRecord& node, CRoWorkDtb& work);
  // Releases the node links of the records the search found, each with the
  // operation word as its release mode (the third argument is not used):
  // 1 done, 0 without a search or when a release failed. Defined beside the
  // search, which sits above the figure.
  int LinkRelease(CRoFig* pFig, CRoSch* pSch, int nMode);
  // Resolves the selected records into the store under the placement: 1 when
  // records were added and the walk succeeded, else 0.
  int Resolve(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb);
  // Resolves every record of the store that has an entity procedure.
  static int ResolveDtb(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb);
  // Records whose resolution failed in the last Resolve.
  int GetResolveFailed() const { return m_nResolveFailed; }

  // Per-record steps.
  virtual int pMoveRecord(CRoDtbRecord* pRec, CRoProcCtrl* pCtrl);
  virtual int pEchgRecord(CRoDtbRecord* pRec, CRoProcCtrl* pCtrl);
  virtual int pParmRecord(CRoDtbRecord* pRec, const SchPointRec* pPoint, CRoProcCtrl* pCtrl);
  virtual int CopyProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  virtual int MoveProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  virtual int ParmProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  virtual int DeleteProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);

  static int pCopyProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pMoveProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pParmProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pDeleteProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pResolveProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pLinkReleaseProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static int pCopyDtbProc(CRoDtb* pDtb, LONG_PTR lCtrl);
  static int pMoveDtbProc(CRoDtb* pDtb, LONG_PTR lCtrl);

 protected:
  // Walks the selection with the callback; the last callback result.
  int LoopData(RoDtbCtrlRecordProc pProc);

 private:
  void FreeParam();
  void FreeList();
  // The parameters of repetition k from the kept ones.
  void RepeatParam(const PROCPARAM& kept, int k);
  // The new layer through the exchange table; 0 when the table has no entry.
  int ExchangeLayer(int nLayer, int* pOut) const;
  // Whether the converter works between two different drawings.
  int IsConvActive() const;
  // Stops and restarts the display of one store of a set around a step.
  int StopStore(CRoDtbCtrl* pSet, int nDtbNo);
  void StartStore(CRoDtbCtrl* pSet, int nDtbNo, int bStopped);
  // Erases or draws a record in the figure's views (defined beside the views).
  static int ViewDraw(CRoFig* pFig, int nDtbNo, int nAddress, int nColor);
  // Puts an undo entry that redraws a record in the figure's views.
  static int ViewPutUndo(CRoFig* pFig, int bNew, int nDtbNo, int nAddress, int nColor);
  int EchgAttr(CRoDtbRecord* pRec, CRoFigAttrConv& conv, CRoFig* pDst);
  int MoveNodeChildren(CRoDtbRecord* pRec, unsigned long dwFlags, int bIntoNode, CRoDtb* pDst);
  static int StoreLoopFunc(CRoDtb* pDtb, LONG_PTR lData);
  // Notes the cell count of every source store before an operation.
  void MarkLoopLast();
  // Passes over records beyond the cell counts noted before the operation:
  // records it wrote are not walked again.
  static int LimitFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);

  PROCPARAM m_param{};
  CRoSch* m_pSch = nullptr;
  CRoFig* m_pFigSrc = nullptr;
  CRoDtb* m_pDtbSrc = nullptr;
  int m_nLinked = 0;
  int* m_pList = nullptr;
  int m_nList = 0;
  CRoFig* m_pFigDir = nullptr;
  CRoDtb* m_pDtbDir = nullptr;
  int m_nRepeat = 1;
  int m_nCountNo = 1;
  CRoFigAttrConv m_conv;
  DWORD m_dwElemCond = 0;
  int m_nRecordCount = 0;
  std::vector<std::pair<CRoDtbCtrl*, int>> m_dispStop;
  RoDtbCtrlRecordProc m_pLoopProc = nullptr;
  RoDtbCtrlRecordProc m_pRecordProc = nullptr;
  // Per source store number: the cell count before the operation.
  std::vector<int> m_loopLast;
  // While a resolve runs: its placement and the records it failed on.
  const ArrangeParam* m_pResolveParam = nullptr;
  int m_nResolveFailed = 0;
};
