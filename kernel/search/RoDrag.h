// CRoDrag: the drag feedback of a move, rotation or scaling. The selected
// records (of a record store, a work store, a search result or an element
// chain) are drawn transformed by the current cursor with exclusive-or, and
// erased by drawing the same image again; a long display gives way to the
// next mouse move. Records of one drawing can be dragged over the view of
// another through a work drawing holding a copy of the selection. The drag is
// a rubber band: a move or rotation sets it up as a line from the base point
// or centre, a scaling as a rectangle from the first corner, and its fixing
// of the cursor (with the graduated scales of a semi-automatic rounding) is
// shown and erased with the records.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxgeom.h"
#include "base/roGeoRecord.h"
#include "view/RoRubber.h"
#include "win/wintypes.h"

class CRoDtb;
class CRoDtbRecord;
class CRoElemArray;
class CRoFig;
class CRoSch;
class CRoViewCtrl;
class CRoWorkDtb;
struct DtbRecord;

class CRoDrag : public CRoRubber {
  DECLARE_DYNCREATE(CRoDrag)

 public:
  // Drag types.
  enum { DRAG_NONE = 0, DRAG_PRLL = 1, DRAG_ROTE = 2, DRAG_ZOOM = 3 };
  // Mode bits.
  enum : unsigned int { MODE_REPAINT = 0x10, MODE_IGNORE_MASK = 0x20, MODE_TRANSFORM_LAYER = 0x40 };
  // Records drawn between two looks at the cursor.
  static constexpr int kBreakStep = 500;

  CRoDrag();
  CRoDrag(const CRoDrag&) = delete;
  CRoDrag& operator=(const CRoDrag&) = delete;
  ~CRoDrag() override;

  void Reset(int bErase) override;
  int FigClose(CRoFig* pFig) override;

  // Set-up.
  void SetPrll(CRoFig* pTarget, const DPoint* pBase, int nMode, double dAngle, double dLength);
  void SetRote(CRoFig* pTarget, const DPoint* pCenter, double dStartAngle, double dStep);
  void SetZoom(CRoFig* pTarget, const DRect* pRect, double dFactX, double dFactY, int nRectType, int nZoomOption);
  void SetElem(CRoFig* pFig, CRoDtb* pDtb, int* pNumbers, int nCount);
  // As above, with numbers the drag keeps for as long as they are its source.
  void SetElem(CRoFig* pFig, CRoDtb* pDtb, std::vector<int> numbers);
  void SetElem(CRoWorkDtb& work, int bReadLinks);
  void SetElem(CRoSch* pSch);
  void SetElem(CRoElemArray* pChain, int bUseElemAttr);

  // Accessors.
  CRoFig* GetFigTarget() const { return m_pFigTarget; }
  void SetFigTarget(CRoFig* pFig) { m_pFigTarget = pFig; }
  CRoFig* GetFigSrc() const;
  CRoFig* GetDispFig() const { return m_pDispFig; }
  // The layer of the last display (-1 for a rotation or scaling); the view
  // of the last display is the rubber band's (GetViewNo).
  int GetLayNo() const { return m_nDragLayNo; }
  // The drag type (DRAG_*); the rubber band's kind is a line or a rectangle.
  int GetDispType() const { return m_nDragType; }
  DWORD GetColor() const { return m_dwColor; }
  void SetColor(DWORD dwColor) { m_dwColor = dwColor; }
  DWORD GetMode() const { return m_dwMode; }
  void SetMode(DWORD dwMode) { m_dwMode = dwMode; }
  int GetDrawCount() const { return m_nDrawCount; }
  int IncDrawCount() { return ++m_nDrawCount; }
  int GetShownCount() const { return m_nShownCount; }
  CPoint& RefCursorOld() { return m_ptCursorOld; }
  // The fixed cursor of the last display, in layer units.
  DPoint GetFixedCursor() const { return m_ptFixed; }
  // The factors of the last scaling display.
  DPoint GetZoomFactor() const { return m_zoomFact; }
  // The turn of the last rotation display (degrees).
  double GetRoteAngle() const { return m_dRoteAngle; }

  // Display.
  int Disp(CRoFig* pFig, int nViewNo, int nLayNo, DPoint* pCursor, int bErase);
  int Disp(int bErase);
  int Erase() { return Disp(1); }
  int Draw();
  int IsBreak();

 protected:
  CRoFig* OpenWork(CRoFig* pDispFig);
  void CloseWork();

  // Record callbacks of a record store, of a work store's links and of a chain.
  static int PrllFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  static int RoteFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  static int ZoomFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  static int PrllFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int RoteFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int ZoomFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int PrllElemFunc(int nIndex, CRoDrag* pDrag);
  static int RoteElemFunc(int nIndex, CRoDrag* pDrag);
  static int ZoomElemFunc(int nIndex, CRoDrag* pDrag);

 private:
  struct Walk;
  int Disp2(CRoFig* pFig, CRoViewCtrl* pVc, int nViewNo, int nLayNo, DPoint* pCursor, int bErase, HDC hDC,
            CRoFig* pShowFig, int nShowView);
  int FixCursor(CRoFig* pShowFig, int nShowView, DPoint* p);
  void EraseRubber();
  // Records or the rubber band's scales on screen.
  int IsShown() const { return m_nShownCount > 0 || !m_aOps.empty() ? 1 : 0; }
  int WalkSource(Walk& w);
  int WalkSource2(Walk& w);
  int DrawRecord(Walk& w, CRoDtbRecord* pRec);
  int DrawPlain(Walk& w, CRoDtb* pDtb, const DtbRecord* pRec);
  int DrawElem(Walk& w, int nIndex);
  int Transform(Walk& w, DtbRecord* pRec, CRoDtbRecord* pProcRec);
  static int StoreFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  static int RecordFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  void ClearDrag();
  void ClearSource();
  int HasSource() const;

  CRoFig* m_pFigTarget = nullptr;
  int m_nDragLayNo = -1;
  int m_nArgLayNo = -1;  // the layer handed to the last display
  DPoint m_layScale{1, 1};
  DPoint m_ptCursor{0, 0};
  DWORD m_dwColor = 0x30001;
  DWORD m_dwMode = 0;
  CRoFig* m_pDispFig = nullptr;
  DPoint m_ptFixed{0, 0};
  int m_nDragType = DRAG_NONE;
  // Move: base point; rotation: centre and start angle; scaling: the rectangle
  // and the zoom option word; then the factors of the last display.
  DPoint m_ptBase{0, 0};
  double m_dStartAngle = 0;
  DRect m_rect{};
  int m_nZoomOption = 0;
  DPoint m_zoomFact{1, 1};
  double m_dRoteAngle = 0;
  // Sources (one kind set).
  CRoFig* m_pSrcFig = nullptr;
  CRoDtb* m_pSrcDtb = nullptr;
  int* m_pNumbers = nullptr;
  int m_nNumbers = 0;
  std::vector<int> m_keptNumbers;  // the numbers m_pNumbers shows when the drag keeps them
  CRoWorkDtb* m_pWork = nullptr;
  int m_bReadLinks = 0;
  CRoSch* m_pSch = nullptr;
  CRoElemArray* m_pChain = nullptr;
  int m_bUseElemAttr = 0;
  int m_nDrawCount = 0;
  int m_nShownCount = 0;
  CPoint m_ptCursorOld{-1, -1};
  int m_bErasing = 0;
  Walk* m_pWalk = nullptr;  // the walk in progress
  std::unique_ptr<CRoDtbRecord> m_pWorkRec;
  CRoFig* m_pWorkFig = nullptr;
};
