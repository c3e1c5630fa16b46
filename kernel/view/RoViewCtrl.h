// CRoViewCtrl: the view controller of one drawing. It holds the drawing's
// views by number, forwards area, zoom, scroll and coordinate operations to
// them, carries the drawing pass and the record draw loop, the current
// drawing state (colour, style, width, layer, locks), the process-wide
// display settings, and the primitives that draw geometry given in drawing
// coordinates through the placement and the layer scale.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxstr.h"
#include "base/RoPtrArray.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "elements/DtElem.h"
#include "database/RoFigBase.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

class CRoView;
class CRoVFont;
class CRoDtb;
class CRoDtbRecord;
class CRoElem;
class CRoElementDtb;
class CRoElemArray;
class CRoLayer;
class CRoOcfArrange;
class CWnd;
struct DtbRecord;
struct DtbLayerScale;
struct DtbWalkFilter;
struct DtbRecPoint;
struct DtbRecLine;
struct DtbRecPolyLine;
struct DtbRecArc;
struct DtbRecEllipse;
struct DtbRecChar;
struct VfParam;

#pragma pack(push, 1)
// One entry of the display pen-width table.
struct DspPenWidth {
  uint8_t dot;    // device pixels the entry stands for
  uint8_t inUse;  // nonzero: the entry is used
  double width;   // pen width in the drawing's pen-width unit
};
#pragma pack(pop)

class CRoViewCtrl;
typedef int (*RoDrawAbortFunc)(CRoViewCtrl* pCtrl, long lParam);
// Title-keyword replacement, same parameters as ReplaceKeyword.
typedef int (*RoReplaceKeywordFunc)(const char* source, CString* result, CRoFig* pFig, int keep, double unit);
class CRoEntityProc;
class CRoElemMask;

class CRoViewCtrl : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoViewCtrl)

 public:
  // Lock word bits.
  enum : unsigned int {
    LOCK_MODE = 0x1,
    LOCK_VIEW = 0x2,
    LOCK_LAYER = 0x4,
    LOCK_STYLE = 0x8,
    LOCK_COLOR = 0x10,
    LOCK_WIDTH = 0x20,
    LOCK_HILITE = 0x40,
    LOCK_PASS = 0x8000,
  };
  // Draw mode bits read here.
  enum : unsigned int { MODE_PRINT = 0x2000000, MODE_IGNORE_MASK = 0x10000000 };
  // Colour number flags.
  enum : int { COLOR_SYSPEN = 0x10000, COLOR_XOR = 0x20000, COLOR_HILITE = 0x40000 };

  // Visit context of the record loops.
  struct DrawContext {
    CRoViewCtrl* ctrl;
    const CRoElemMask* mask;  // the drawing's display mask
    CRoDtbCtrl* dtbCtrl;
    int colour;
    CRoDtbRecord* record;
    CRoDtb* dtb;
    int count;
  };

  CRoViewCtrl();
  explicit CRoViewCtrl(CRoFig* pFig);
  CRoViewCtrl(const CRoViewCtrl&) = delete;
  CRoViewCtrl& operator=(const CRoViewCtrl& other);
  ~CRoViewCtrl() override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // ---- Views by number and position ----
  int Add(CRoView* pView, int number);
  int Add(const CRoView& view, int number);
  int Remove(CRoView* pView);
  int Remove(int index);
  int GetCount() const { return int(m_aView.GetSize()); }
  CRoView* GetAt(int index) const;
  CRoView& operator[](int index) const;
  int GetIndex(int number) const;
  CRoView* GetView(int number) const;
  CRoView* GetView(HWND hWnd) const;
  CRoView* GetView(HDC hDC) const;
  CRoView* GetView(CWnd* pWnd) const;
  int GetNo(HWND hWnd) const;
  int GetNo(CWnd* pWnd) const;
  int GetActive() const { return m_nActive; }
  int SetActive(int number);
  int SetActive(CRoView* pView);
  int SetWindow(int number, HWND hWnd);
  HWND GetWindow(int number) const;
  HDC GetDC(int number) const;

  // ---- Per-view operations ----
  double GetFactor(int number) const;
  int SetArea(int number, const RECT* rect, const DRect* area, const DRect* full, int addInit);
  int GetArea(int number, RECT* rect, DRect* area, DRect* full, int requested) const;
  void SetAreaSpot(int number, const DRect* spot);
  int GetAreaSpot(int number, DRect* spot) const;
  int Zoom(int number, double factor, double x, double y);
  int Zoom(int number, double factor, const DPoint* centre);
  int Scroll(int number, double dx, double dy);
  int Scroll(int number, int dx, int dy);
  int PtInArea(int number, double x, double y) const;
  int PtInArea(int number, const DPoint* p) const;
  int PtInArea(int number, int x, int y) const;
  int PtInArea(int number, const POINT* p) const;
  int Translate(int number, double x, double y, int* px, int* py) const;
  int Translate(int number, const DPoint* p, POINT* out) const;
  int Translate(int number, int px, int py, double* x, double* y) const;
  int Translate(int number, const POINT* p, DPoint* out) const;
  int Translate(int number, double length, int axis) const;
  double Translate(int number, int pixels, int axis) const;
  int Redraw(int number, int a, int b) const;
  HBITMAP GetImage(int number) const;
  int RedrawImage(int number, HDC hDC) const;
  int SaveImage(int number);
  int ResetImage(int number);
  void DeleteDispCache(int a, int b);

  // ---- Other operations ----
  int ResetArea(int number, const DRect* rect, int withArea);
  int Modify(int number);
  int UpdateGdi(unsigned int what, int number);
  void GetArrangeParam(ArrangeParam* p) const;
  void SetArrangeParam(const ArrangeParam* p);
  int PutUndoRecRedraw();
  int PutUndoRec(int whole, int dtbNo, int a, int b);

  // ---- Drawing pass and record draw loop ----
  int DrawBegin(int number, HDC hDC, unsigned int mode);
  int DrawEnd();
  int Draw(int dtbNo, int address, int colour);
  int Draw(CRoDtbRecord* pRecord, int colour);
  int Draw(int dtbNo, const int* addresses, int count, int colour);
  int DrawChildElem(CRoDtbRecord* pRecord, int colour);
  int DrawNodeRec(CRoDtb* pDtb, const DtbRecord* pRecord, int colour);
  // The record gate of one element record.
  int Draw(const DtbRecord* pRecord, int colour, double* tipSizes);
  void SetDrawAbortFunc(RoDrawAbortFunc pFunc, long lParam);
  RoDrawAbortFunc GetDrawAbortFunc(long* pParam) const;
  int IsDrawAbort();
  void TypeDrawBegin(int mode, const int* colours);
  void TypeDrawEnd();
  int GetTypeDrawColor(int index) const;
  int GetTypeDrawMode() const { return m_nTypeDraw; }
  int SetIgnoreDrawMask(int on);
  static int DrawChildElemFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec,
                               LONG_PTR lData);
  static int DrawChildElemFunc2(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec,
                                LONG_PTR lData);
  static int DrawFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData);
  // Segment map of a view: the segments its visible area (or dc's clip box) touches.
  DWORD CalSegmentMap(HDC hDC, const CRoView* pView) const;
  DWORD GetSegmentMap() const { return m_dwSegmap; }

  // ---- Drawing state ----
  int DrawSetModal(unsigned int mode, int view, int layer, int colour, int style, int width);
  int DrawSetMode(unsigned int mode) { return DrawSetModal(mode, -1, -1, -1, -1, -1); }
  int DrawSetView(int view) { return DrawSetModal(0xFFFFFFFF, view, -1, -1, -1, -1); }
  int DrawSetLayer(int layer) { return DrawSetModal(0xFFFFFFFF, -1, layer, -1, -1, -1); }
  int DrawSetStyle(int style) { return DrawSetModal(0xFFFFFFFF, -1, -1, -1, style, -1); }
  int DrawSetColor(int colour, int reverse);
  int DrawSetWidth(int width, int withHighlight);
  int DrawSetWidth(double width, int byPenTable, int display, int withHighlight);
  int DrawGetModal(unsigned int* mode, int* view, int* layer, int* colour, int* style, int* width) const;
  unsigned int DrawGetMode() const { return m_uDrawMode; }
  int DrawGetView() const;
  int DrawGetLayer() const { return m_nLayer; }
  int DrawGetColor() const { return m_nColor; }
  int DrawGetStyle() const { return m_nStyle; }
  int DrawGetWidth() const { return m_nWidth; }
  unsigned int DrawSetLock(int on, unsigned int bits);
  unsigned int DrawSetLock(unsigned int word);
  unsigned int DrawGetLock() const { return m_uLock; }
  int GetDrawDepth() const { return m_nDepth; }
  CRoView* GetCurrentView() const { return m_pCurView; }
  DPoint GetLayerScale() const { return m_layerScale; }

  // ---- Colours and widths ----
  int ToFigColor(int colour) const;
  int ToRecColor(uint8_t pen, uint16_t colourNo) const;
  int ToReverseColor(int colour) const;
  int TranslateDisplay(double width) const;
  static int GetDspPenWidth(double width, const DspPenWidth* table);
  static int IsValidDspPenWidthTbl(const DspPenWidth* table, unsigned long* error);

  // ---- Path operations on the drawing targets ----
  int BeginPath(int kind);
  int EndPath(int kind);
  int SavePath();
  int RestorePath();
  int AbortPath(int kind);
  int IsValidPath(int kind) const;
  int IsPathMode(int kind) const;
  int SelectClipPath(int on, int fillMode, int combine);
  int FillPath(int colour, int hatch, int fillMode, int alpha);
  int FillPath(HBRUSH brush, int fillMode, int alpha);
  int StrokePath(int colour, int width);
  int StrokeAndFillPath(int colour, int width, int fillColour, int hatch);
  int StrokeAndFillPath(int colour, int width, HBRUSH brush);
  int InvalidatePath(int kind);
  int SetPolyPattern(int on);
  int IsPolyPattern() const;
  int DrawFlush();

  // ---- Process-wide display settings ----
  static void SetElementMarkerSize(int n) { m_iElementMarkerSize = n; }
  static int GetElementMarkerSize() { return m_iElementMarkerSize; }
  static void SetOrgStyle(uint16_t style) { m_OrgStyle = style; }
  static uint16_t GetOrgStyle() { return m_OrgStyle; }
  static void SetDisplayPenWidth(int on) { m_bDisplayPenWidth[0] = on; }
  static int IsDisplayPenWidth() { return m_bDisplayPenWidth[0]; }
  static void SetDetailPenWidth(int on) { m_bDisplayPenWidth[1] = on; }
  static int IsDetailPenWidth() { return m_bDisplayPenWidth[1]; }
  static void SetPenWidthInDots(int on) { m_bDisplayPenWidth[2] = on; }
  static int IsPenWidthInDots() { return m_bDisplayPenWidth[2]; }
  static void SetDispBkReverse(int on) { m_bDispBkReverse = on; }
  static int IsDispBkReverse() { return m_bDispBkReverse; }
  static void SetPaperColor(COLORREF c) { m_clrPaper = c; }
  static COLORREF GetPaperColor() { return m_clrPaper; }
  static void SetDisplayLinePitch(int on) { m_bDisplayLinePitch = on; }
  static int IsDisplayLinePitch() { return m_bDisplayLinePitch; }
  static void SetPrintWidthScale(int n) { m_iPrintWidthScale = n < 1 ? 1 : n; }
  static int GetPrintWidthScale() { return m_iPrintWidthScale > 0 ? m_iPrintWidthScale : 1; }
  static int SetDspPenWidthTbl(const DspPenWidth* table);
  static DspPenWidth* GetDspPenWidthTbl() { return m_DspPenWidthTbl; }

  static int m_iElementMarkerSize;
  static uint16_t m_OrgStyle;
  static int m_bDisplayPenWidth[3];
  static int m_bDispBkReverse;
  static COLORREF m_clrPaper;
  static int m_bDisplayLinePitch;
  static int m_iPrintWidthScale;
  static DspPenWidth m_DspPenWidthTbl[16];

  // ---- World-coordinate primitives ----
  static int SetUseOcfArrange(int on);
  static int SetOcfHatchingMode(int mode);
  static int GetOcfHatchingMode() { return m_nOcfHatchingMode; }
  static int m_bUseOcfArrange;
  static int m_nOcfHatchingMode;
  int EnableOcfArrange(int on);
  int IsOcfArrange() const;
  int OcfTranslate(int count, DPoint* points);
  CRoOcfArrange* GetOcfArrange() const { return m_pOcfArrange; }

  int DrawPoint(double x, double y, int size, int colour, int style);
  int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width);
  int DrawPoly(const DPoint* points, int count, int closed, int colour, int style, int width);
  int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width);
  int DrawArc(double cx, double cy, double r, double start, double end, int ccw, int colour, int style, int width);
  int DrawEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end, int ccw,
                  int colour, int style, int width);
  int DrawTip(int kind, int end, double x, double y, double angle, double size, int option);
  int DrawPicture(long a, long b, double x, double y, double w, double h, int colour, unsigned long c, void* data,
                  double angle, unsigned long d, const char* name);

  int Draw(const DPoint* point, int size, int colour, int style);
  int Draw(const DtLine* line, int colour, int style, int width);
  int Draw(const DtPolyLine* poly, int colour, int style, int width);
  int Draw(const DRect* rect, int colour, int style, int width);
  int Draw(const DtArc* arc, int colour, int style, int width);
  int Draw(const DtEllipse* ellipse, int colour, int style, int width);
  int Draw(const DtElement* list, int count, int colour, int style, int width);
  int Draw(const CRoElem& elem, int colour, int style, int width);
  int Draw(const CRoElementDtb& dtb, const int* numbers, int count, int colour, int style, int width);
  int Draw(const CRoElemArray& chain, const int* indices, int count, int colour, int style, int width);
  int Draw(const CRoElemArray& chain, int first, int count, int colour, int style, int width);
  int Draw(const VfParam* text, int colour, int width);
  static int DrawFunc2(unsigned long no, CRoElem* pElem, long lContext);
  static int DrawFunc3(int index, int kind, DtElem* body, long lContext);

  int DrawOrg(int colour);
  int DrawFrame(int colour);
  int DrawGrid(int minorColour, int majorColour);
  int DrawGrid(const DPoint* point, int minorColour, int majorColour);
  int DrawBack(int colour);

  static int ScaleArc(const DtArc* arc, const DPoint* scale, DtEllipse* out);
  static int ScaleEllipse(const DtEllipse* e, const DPoint* scale, DPoint* out);

  // ---- Title-block keywords ----
  static int ReplaceKeyword(const char* source, CString* result, CRoFig* pFig, int keep, double unit);
  static int GetKeyword(int index, const char** keyword, const char** description);
  static void SetReplaceKeywordFunc(RoReplaceKeywordFunc pFunc) { m_pReplaceFunc = pFunc; }
  static RoReplaceKeywordFunc GetReplaceKeywordFunc() { return m_pReplaceFunc; }
  static RoReplaceKeywordFunc m_pReplaceFunc;

  // ---- Element record rendering ----
  int Draw(const DtbRecPoint* rec, int colour, int style);
  int Draw(const DtbRecLine* rec, int colour, int style, int width, double* tipSizes);
  int Draw(const DtbRecPolyLine* rec, int colour, int style, int width, double* tipSizes);
  int Draw(const DtbRecArc* rec, int colour, int style, int width, double* tipSizes);
  int Draw(const DtbRecEllipse* rec, int colour, int style, int width, double* tipSizes);
  int Draw(const DtbRecChar* rec, const char* text, int colour, int width);

 protected:
  void InitState();
  // Resets the placement and the placed-part transforms for the drawing and a store.
  void ResetArrange(CRoDtb* pDtb);
  // Whether the top-level walk of a store may visit only the records near the
  // current view: then the world box beyond which no record of this pass can
  // paint a pixel, and the layer scales the records are drawn with.
  bool DrawWalkBox(DRect* pBox, std::vector<DtbLayerScale>* pScales) const;
  // The top-level records of a store the pass may draw by their layers
  // and pens, when some are certainly not drawn; false otherwise.
  bool DrawWalkFilter(DtbWalkFilter* pFilter) const;
  // Calls fn(view) on each drawing target, opening views that are not in a
  // pass when bOpen; returns the OR of the results (0 without targets).
  template <typename F>
  int ForTargets(int bOpen, F fn) const;
  // Opens and closes a target view for one drawing call (no context, draw mode).
  void BeginTarget(CRoView* pView) const;
  void EndTarget(CRoView* pView) const;
  int IsTarget(const CRoView* pView) const;
  // Inactive-layer colouring of a record's colour.
  int InactiveLayerColor(const DtbRecord* pRec, int colour) const;
  int TestDrawMask(const DtbRecord* pRec) const;
  int IsLayerShown(int layer) const;
  // The same for a layer whose table entry the caller has looked up.
  int IsLayerShown(int layer, const CRoLayer* entry) const;
  int RecordLayer(const DtbRecord* pRec) const;
  int DrawStore(int dtbNo, int colour);
  int IsScaleXY() const;
  double ScaleAngle(double angle) const;
  // Maps points through the placement (zoom, rotation, offset).
  void ArrangePoint(double* x, double* y) const;

  CRoPtrArray<CRoView*, int> m_aView;
  int m_nActive = -1;
  unsigned int m_uLock = 0;
  DWORD m_dwSegmap = 0;
  unsigned int m_uDrawMode = 0;
  int m_nViewNo = -1;
  int m_nColor = 0;
  int m_nStyle = 0;
  int m_nWidth = 0;
  int m_nLayer = -1;
  DPoint m_layerScale{1.0, 1.0};
  CRoView* m_pCurView = nullptr;
  int m_nSaveCP = 0;
  CRoVFont* m_pPassFont = nullptr;  // keeps the vector font file mapped for the pass
  int m_nHilite = 0;
  int m_nDepth = 0;
  int m_nTypeDraw = 0;
  int m_aTypeDrawColor[16] = {};
  RoDrawAbortFunc m_pAbortFunc = nullptr;
  long m_lAbortParam = 0;
  int m_nAbort = 0;
  int m_nPassLayer = -1;  // the one layer a walk in layer order draws; -1 none
  CRoArrangeParam m_arrange;
  CRoOcfArrange* m_pOcfArrange = nullptr;
};

template <typename F>
int CRoViewCtrl::ForTargets(int bOpen, F fn) const {
  if (m_pCurView != nullptr) return fn(m_pCurView);
  int result = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CRoView* v = GetAt(i);
    if (!IsTarget(v)) continue;
    if (bOpen) BeginTarget(v);
    result |= fn(v);
    if (bOpen) EndTarget(v);
  }
  return result;
}

// Sets or clears the ignore-display-mask bit of a controller for a scope.
class CRoIgnoreDrawMask {
 public:
  CRoIgnoreDrawMask(CRoViewCtrl* pCtrl, int on);
  ~CRoIgnoreDrawMask();
  CRoIgnoreDrawMask(const CRoIgnoreDrawMask&) = delete;
  CRoIgnoreDrawMask& operator=(const CRoIgnoreDrawMask&) = delete;

 private:
  CRoViewCtrl* m_pCtrl;
  int m_nPrev = 0;
};
