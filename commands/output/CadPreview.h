// The preview commands with area selection. The user marks rectangles of the
// drawing (by two corners or a centre and a corner, free, with the paper's
// proportions or exactly the paper at a scale) before a preview frame shows
// the result; the frame's buttons come back to the area input or to the
// output. CCadPrinterPreview keeps a list of areas, drawn numbered over the
// drawing, that can be reordered and deleted, and prints one page per area;
// CCadPlotterPreview keeps one area and plots it. The *SelArea members start
// with the area input instead of the preview.
#pragma once

#include <vector>

#include "figure/RoFigHold.h"
#include "geometry/DtRect.h"
#include "printer/RoPlotterInfo.h"
#include "printer/RoPrinterInfo.h"
#include "view/CadViewCommand.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoOverlapFrame;

// The token kind of the "AreaList" parameter: a caller's std::vector<DRect>,
// registered for as long as the command may start. "AreaCount" takes at
// most as many rectangles as the vector holds.
constexpr const char* kTokenKindAreaList = "DRect[]";

// What both pairs share: the property rows, the rubber band of the two
// corner states, the paper-sized rectangle and the end of the command.
class CCadPreviewCommand : public CCadViewCommand {
  DECLARE_DYNAMIC(CCadPreviewCommand)

 public:
  enum { mouseDiagonal = 0, mouseCentre = 1 };
  enum { rangeFree = 0, rangeRatio = 1, rangePaper = 2 };

  // Holds the drawing while the preview runs: when it is to close, the
  // preview ends first (not while a dialog of the preview runs).
  int Initialize(long lArg) override;
  int Terminate() override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  int GetAreaSelect() const { return m_nAreaSelect; }
  void SetAreaSelect(int bSelect) { m_nAreaSelect = bSelect; }
  int GetMouseMode() const;
  int GetRangeMode() const;
  // The "倍率" row's value, or the calculated scale when it has none.
  double GetMagnification() const;
  int GetScaleRow() const { return m_nRowScale; }
  // The preview frame that runs, or null.
  static CRoOverlapFrame* GetPreviewFrame();

 protected:
  CCadPreviewCommand() = default;
  // The text of the command's resources.
  CString Text(UINT nID);
  // Builds the rows (the clipping row only for the printer), loads and activates them.
  // The property rows; the mouse row alone when bMouseOnly.
  void BuildRows(int nRangeStyle, bool bClipRow, int nClipValue, bool bMouseOnly = false);
  // The scale of the whole drawing on the device.
  virtual double CalcScale() const = 0;
  // The paper the areas take their size from, in millimetres.
  virtual DSize PaperSize() const = 0;
  // State 1's common steps; false when it went on to state 2.
  bool FirstCorner(unsigned long nFlags);
  // State 2's rubber band; nPaperFlags and nFreeFlags are the operation
  // flags of the paper-size and the two-corner forms. False when it returned to state 1.
  bool SecondCorner(unsigned long nPaperFlags, unsigned long nFreeFlags);
  // The rubber band's rectangle in drawing coordinates (scaled by the active
  // layer's scale, normalised); false for one whose diagonal corners coincide.
  bool RubberArea(CDtRect* pArea);
  // A point input: the first corner (state 1 goes on to 2) or the area of
  // the second (true); a refused rubber band asks for the second corner again.
  bool TakeCorner(CDtRect* pArea);
  // The input point in the active layer's coordinates.
  DPoint InputPoint();
  // A changed drawing ends the command, a changed layer restarts the input;
  // the rest as every view command does.
  void PreviewCadEvent(CadEvent event, long lValue);
  // Opens the frame; false after it failed (deleted).
  bool OpenFrame(CRoOverlapFrame* pFrame);

  int m_nAreaSelect = 0;
  int m_nCornerStep = 0;
  DPoint m_ptFirst{0, 0};
  int m_nRowMouse = -1;
  int m_nRowRange = -1;
  int m_nRowScale = -1;
  int m_nRowClip = -1;
  CRoFigHold m_figHold;
};

class CCadPrinterPreview : public CCadPreviewCommand {
  DECLARE_DYNCREATE(CCadPrinterPreview)

 public:
  enum { idOrder = 47000, idDelete = 47001, idDeleteAll = 47002 };
  enum { opPreview = 0, opFirst = 1, opSecond = 2, opOrder = 3, opDelete = 4, opOutput = 5 };

  CCadPrinterPreview();
  ~CCadPrinterPreview() override;

  HCURSOR GetCursor() override;
  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  const _tagROAUT_PARAM* GetAutParamMap() override;
  int InitOperation(int nIndex) override;
  void TermOperation() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // Draws the areas (index -1: all) on one view or all (-1) with a colour
  // mode (negative: the normal one; 0x10000 erases).
  void DrawAreas(HDC hDC, int nView, int nIndex, int nMode);
  // The area under the point whose border is nearest; -1 for none.
  int HitArea(const DPoint& pt) const;
  // Toggles the filled highlight of one area.
  void HighlightArea(int nIndex);

  // Takes over a record of printer settings with blocks of its own (they
  // become the command's); its area selection is switched on when asked.
  void TakePrinterInfo(const CRoPrinterInfo& info, int bAreaSelect);
  CRoPrinterInfo& GetPrinterInfo() { return m_info; }
  std::vector<CDtRect>& GetAreas() { return m_areas; }
  int GetOrderPosition() const { return m_nOrderPos; }
  int GetHotArea() const { return m_nHotArea; }

 protected:
  // The PDF member holds no printer settings.
  explicit CCadPrinterPreview(bool bPdf);
  double CalcScale() const override;
  DSize PaperSize() const override;
  // Makes the preview frame; the tests give one of their own.
  virtual CRoOverlapFrame* CreateFrame();
  // How long the deletion flash and the blink hold (milliseconds).
  virtual void Pause(int nMilliseconds);

 private:
  void EraseAll() { DrawAreas(nullptr, -1, -1, 0x10000); }
  void RemoveAllAreas();
  void Fixed();
  void ClickOrder(int nHit);
  void ClickDelete(int nHit);
  void FreeBlocks();
  DPoint CursorPoint();

  CRoPrinterInfo m_info;
  int m_bOwnBlocks = 0;

 protected:
  // The PDF member: no printer settings, free areas only, its own steps back,
  // fixing and restarting.
  bool m_bPdf = false;

 private:
  std::vector<CDtRect> m_areas;
  int m_nOrderPos = 0;
  int m_nHotArea = -1;
  int m_nAreaList = 0;
  int m_nAreaCount = 0;
};

class CCadPrinterPreviewSelArea : public CCadPrinterPreview {
  DECLARE_DYNCREATE(CCadPrinterPreviewSelArea)

 public:
  CCadPrinterPreviewSelArea();
};

// The print preview's area selection whose output writes the areas to PDF.
class CCadPdfPreviewSelArea : public CCadPrinterPreview {
  DECLARE_DYNCREATE(CCadPdfPreviewSelArea)

 public:
  CCadPdfPreviewSelArea();
  int InitOperation(int nIndex) override;
  // The preview commands' menu state: enabled while the command manager
  // enables the command and no embedded item is active, checked while it runs.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);

 protected:
  CRoOverlapFrame* CreateFrame() override;
};

class CCadPlotterPreview : public CCadPreviewCommand {
  DECLARE_DYNCREATE(CCadPlotterPreview)

 public:
  enum { opPreview = 0, opFirst = 1, opSecond = 2, opOutput = 3 };

  CCadPlotterPreview();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  void TermOperation() override;
  int OnCadEvent(CadEvent event, long lValue) override;

  CRoPlotterInfo& GetPlotterInfo() { return m_info; }
  CDtRect& GetArea() { return m_area; }

 protected:
  double CalcScale() const override;
  DSize PaperSize() const override;
  virtual CRoOverlapFrame* CreateFrame();

 private:
  // The plot size (paper less offset and device margins), in millimetres.
  DSize PlotSize() const;
  void TakeScale();

  CRoPlotterInfo m_info;
  CDtRect m_area;
};

class CCadPlotterPreviewSelArea : public CCadPlotterPreview {
  DECLARE_DYNCREATE(CCadPlotterPreviewSelArea)

 public:
  CCadPlotterPreviewSelArea();
  // Forwards to CCadPdfPreviewSelArea's.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};
