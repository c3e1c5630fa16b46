// One drawing surface of a drawing: the shown part of the drawing plane on a
// window or a device context, its transforms, clipping, drawing passes, the
// off-screen image, and the drawing primitives in drawing coordinates.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "gdi/wingdi.h"
#include "view/roViewSlot.h"

class CRoGdi;
class CRoVFont;
class CRoImageStretch;
class CRoElemArray;
struct VfParam;
struct MarkData;

class CRoView : public CObject {
  DECLARE_DYNCREATE(CRoView)

 public:
  // Drawing-pass flags.
  static constexpr unsigned int kDrawOffScreen = 0x10000;
  static constexpr unsigned int kDrawTextBox = 0x20000;
  static constexpr unsigned int kDrawYUp = 0x1000000;

  CRoView();
  CRoView(const CRoView& other);
  CRoView& operator=(const CRoView& other);
  ~CRoView() override;

  // Primitives (virtual slots, in this order).
  virtual int DrawTip(int kind, int reverse, double x, double y, double angle, const DSize* size, double radius,
                      int fill);
  virtual int DrawPoint(double x, double y, int size, int colour, int kind);
  virtual int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width);
  virtual int DrawPoly(const DPoint* points, int n, int closed, int colour, int style, int width);
  virtual int DrawPolygon(const DPoint* points, int n, int colour);
  virtual int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width);
  virtual int DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                      int width);
  virtual int DrawEllipse(double cx, double cy, double rx, double ry, double rotation, double a1, double a2, int ccw,
                          int colour, int style, int width);
  virtual int DrawPicture(long id, long sub, double x, double y, double w, double h, int frame, int colour,
                          unsigned long options, HANDLE picture, double angle, unsigned long transparent,
                          const char* name);
  virtual int DrawBack(int colour);
  // Drops prepared picture copies: id 0x10000 those made from the picture whose
  // handle is sub (all for 0), -1 all, another id of 0 or more that id's (and sub's).
  void DeleteDispCache(int id, int sub);
  CRoImageStretch* GetImageStretch() const { return m_pImageStretch; }
  virtual int Draw(const CRoElemArray& chain, int first, int n, int colour, int style, int width, int size);
  virtual int Draw(const CRoElemArray& chain, const int* indices, int n, int colour, int style, int width, int size);
  virtual int Draw(const VfParam* text, int colour);
  virtual int Draw(const DtElement* list, int n, int colour, int style, int width);
  virtual int Draw(const DtEllipse* ellipse, int colour, int style, int width);
  virtual int Draw(const DtArc* arc, int colour, int style, int width);
  virtual int Draw(const DRect* rect, int colour, int style, int width);
  virtual int Draw(const DtPolyLine* poly, int colour, int style, int width);
  virtual int Draw(const DtLine* line, int colour, int style, int width);
  virtual int Draw(const DPoint* point, int size, int colour, int kind);

  // Element-chain callback; context is a DrawFuncContext.
  struct DrawFuncContext {
    CRoView* view;
    int colour, style, width, size;
  };
  static int DrawFunc(int index, int kind, DtElem* body, long context);
  void DrawChainSlot(const CRoElemArray& chain, int i, DrawFuncContext* ctx);

  // Identity and parts.
  int GetNo() const { return m_nNo; }
  void SetNo(int no) { m_nNo = no; }
  CRoGdi* GetGdi() const { return m_pGdi; }
  CRoVFont* GetVFont() const { return m_pVFont; }
  HWND GetWindow() const { return m_hWnd; }
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  double GetFactor() const { return m_dFactor; }

  // Areas.
  int SetArea(const RECT* rect, const DRect* area, const DRect* full, int addInit);
  int GetArea(RECT* rect, DRect* area, DRect* full, int requested) const;
  void SetAreaSpot(const DRect* spot);
  int GetAreaSpot(DRect* spot) const;
  int AddInitArea(const DRect* area);
  int SetInitArea(int i, const DRect* area);
  int GetInitArea(int i, DRect* area) const;
  int GetInitAreaCount() const { return m_nInitAreaCount; }
  int GetInitAreaCurIndex() const { return m_nInitAreaCur; }
  void SetInitAreaCurIndex(int i);
  void RemoveInitArea(int i);
  int Zoom(double factor, double cx, double cy);
  int Zoom(double factor, const DPoint* centre);
  int Scroll(double dx, double dy);
  int Scroll(int dx, int dy);
  void SetScale(double sx, double sy);
  void GetScale(double* sx, double* sy) const;

  // Transforms and tests.
  void Translate(double x, double y, int* px, int* py) const;
  void Translate(const DPoint* p, POINT* out) const;
  void Translate(int px, int py, double* x, double* y) const;
  void Translate(const POINT* p, DPoint* out) const;
  int Translate(double length, int axis) const;
  double Translate(int pixels, int axis) const;
  int IsYaxisPositive() const { return (m_uDrawFlags & kDrawYUp) ? 1 : 0; }
  unsigned int PointMap(double x, double y) const;
  int PtInArea(double x, double y) const;
  int PtInArea(const DPoint* p) const;
  int PtInArea(int px, int py) const;
  int PtInArea(const POINT* p) const;
  int ClipLine(double* x1, double* y1, double* x2, double* y2) const;
  int ClipLine(const DtLine* in, DtLine* out) const;

  // Arc and ellipse clipping: ranges receive up to six (start, end) pairs.
  int ClipArc2(double cx, double cy, double r, double a1, double a2, double ranges[][2], int* count) const;
  int ClipArc(double cx, double cy, double r, double a1, double a2, double ranges[][2], int* count) const;
  int ClipArc(const DtArc* in, DtArc* out, int* count) const;
  int ClipEllipse(double cx, double cy, double rx, double ry, double rot, double a1, double a2, double ranges[][2],
                  int* count) const;
  int ClipEllipse(const DtEllipse* in, DtEllipse* out, int* count) const;

  // Drawing passes and the off-screen image.
  int DrawBegin(HDC hdc, unsigned int flags);
  int DrawEnd();
  HDC GetDC() const { return m_hMemDC ? m_hMemDC : m_hDC; }
  int DrawModal(int colour, int style, int width);
  int DrawFlush();
  HBITMAP GetImage() const { return m_hImage; }
  int RedrawImage(HDC hdc) const;
  int ResetImage();
  int SaveImage();
  int Redraw(int update, int erase) const;

  // Synchronised views: a ring of views that follow each other's area
  // changes and redraws.
  int SetSyncView(CRoView* view, int redraw);
  CRoView* GetSyncView() const { return m_pSyncView; }
  int IsSyncView(const CRoView* view) const;
  int RemoveSyncView(int redraw);
  static int RemoveAllSyncView(CRoView* view, int redraw);
  static void EnableSyncView(int enable, int redraw);
  static int IsEnableSyncView(int any);
  // The frame of a synchronised view on hdc (null: the window's own device
  // context); a colour of 0xFFFFFFFF is yellow. 0 when disabled or windowless.
  int DrawSyncView(HDC hdc, COLORREF colour) const;
  // The view of a window or of a device context among every open drawing.
  static CRoView* GetView(HWND hwnd);
  static CRoView* GetView(HDC hdc);

  // Paths: polygon 1 is the device's own polygon path, 0 a GDI path.
  int BeginPath(int polygon);
  int EndPath(int polygon);
  int SavePath();
  int RestorePath();
  int AbortPath(int polygon);
  int IsValidPath(int polygon) const;
  int IsPathMode(int polygon) const;
  int SelectClipPath(int on, int fillMode, int combineMode);
  int FillPath(int colour, int hatch, int ring, int fillMode, int alpha);
  int FillPath(HBRUSH brush, int ring, int fillMode, int alpha);
  int StrokePath(int colour, int width, int ring);
  int StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int ring);
  int StrokeAndFillPath(int colour, int width, HBRUSH brush, int ring);
  int InvalidatePath(int erase);
  int SetPolyPattern(int on);
  int IsPolyPattern() const;

  // Tip marks.
  static int GetTipData(int kind, int reverse, double x, double y, double angle, int fill, const DSize* size,
                        double radius, MarkData* out);
  static void SetFiexedTipSize(int size) { m_iFiexedTipSize = size; }
  static int GetFiexedTipSize() { return m_iFiexedTipSize; }

  // Texts at most this many pixels high are drawn as boxes (0 or less: never).
  static void SetTextDrawLimit(int pixels) { m_iTextDrawLimit = pixels; }
  static int GetTextDrawLimit() { return m_iTextDrawLimit; }
  // Spaces drawn as dotted rectangles.
  static void SetSpaceDrawRect(int on) { m_bSpaceDrawRect = on; }
  static int IsSpaceDrawRect() { return m_bSpaceDrawRect; }

  static int m_iTextDrawLimit;
  static int m_iFiexedTipSize;
  static int m_bSpaceDrawRect;
  static int m_bSyncEnable;
  static CRoView* m_pSyncBreak;
  // Whether a window is a view in a maximised frame (its neighbours hidden),
  // as the host hooks answer; without an answer no frame counts as maximised.
  static int IsMaximizedFrame(HWND hwnd);
  // Passes an area change of this view on to its ring.
  void SyncArea(const DRect* area);

 protected:
  void Init();
  unsigned int PointMap(const DRect* rect, double x, double y) const;
  // The visible area divided by the anisotropic factors.
  DRect ClipRect() const;
  int IsPassOpen() const { return GetDC() != nullptr; }
  int DrawTipData(const MarkData* data);
  // GDI text output of one laid-out run in the current colour number and its RGB.
  int DrawTextRun(const struct VlData& run, int current, DWORD rgb);
  // Fills the outline that draw() puts into the device's polygon path.
  template <typename F>
  void FillOutline(F draw);
  // Ends the pass's hold on its context, giving back one taken from the window.
  void ReleasePassDC();

  int m_nNo = -1;
  CRoGdi* m_pGdi = nullptr;
  CRoVFont* m_pVFont = nullptr;
  unsigned int m_uDrawFlags = 0;
  HDC m_hDC = nullptr;
  HDC m_hMemDC = nullptr;
  HWND m_hWnd = nullptr;
  RECT m_rcClient{0, 0, 0, 0};
  DRect m_drRequest{0, 0, 0, 0};
  DRect m_drArea{0, 0, 0, 0};
  DRect m_drFull{0, 0, 0, 0};
  double m_dFactor = 0.0;
  double m_dScaleX = 1.0;
  double m_dScaleY = 1.0;
  int m_bReleaseDC = 0;
  int m_nDrawDepth = 0;
  HBITMAP m_hImage = nullptr;
  DRect m_drSpot{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  std::vector<DRect> m_aInitArea;
  int m_nInitAreaCount = 0;
  int m_nInitAreaCur = -1;
  CRoImageStretch* m_pImageStretch = nullptr;
  CRoView* m_pSyncView = nullptr;

 private:
  HGDIOBJ m_hOldMemBitmap = nullptr;
};
