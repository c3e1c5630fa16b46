// The preview frames and their views. A frame takes over the main frame for
// the time of the preview: the menu, the docking panes, the tool bars and the
// drawing windows are hidden, a button bar and the preview view take their
// place, and everything comes back when the preview closes. The view draws
// the paper and the drawing as it will come out, zooms in three steps each
// way, pages through the areas and shows a status line. The bar's buttons
// end the preview with the output operation, the area-selection operation or
// none, which the frame hands to the command that opened it.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "command/RoOverlapFrame.h"
#include "ui/uiframe.h"

class CCadCommand;
class CRoConverter;
class CRoFig;
class CRoLayer;
class CRoPlotterInfo;
class CRoPrinterInfo;
class QWidget;

// The bar's control ids.
enum : UINT {
  IDC_PREVIEW_OUTPUT = 8818,
  IDC_PREVIEW_SETUP = 8819,
  IDC_PREVIEW_AREA = 8820,
  IDC_PREVIEW_ZOOMIN = 8821,
  IDC_PREVIEW_ZOOMOUT = 8822,
  IDC_PREVIEW_CLOSE = 8823,
  IDC_PREVIEW_STATUS = 8824,
  IDC_PREVIEW_PREV = 8825,
  IDC_PREVIEW_NEXT = 8826,
  IDC_PREVIEW_PAGE = 8876,
};

class CBraskPreviewFrame;

// What the three views share: the Qt widgets (bar and paper), the zoom, the
// pages and the bar commands. The members lay out, draw and set up.
class CBraskPreview : public CView {
  DECLARE_DYNAMIC(CBraskPreview)

 public:
  ~CBraskPreview() override;
  CBraskPreview(const CBraskPreview&) = delete;
  CBraskPreview& operator=(const CBraskPreview&) = delete;

  // Builds the bar and the paper widget; false when the member cannot show its drawing.
  virtual bool Create();
  // The widget holding the bar over the paper; null before Create.
  QWidget* GetWidget() const;
  QWidget* GetPaperWidget() const;

  // A bar command; false for an id the bar does not have or a disabled one.
  bool OnBarCommand(UINT nID);
  bool IsBarCommandEnabled(UINT nID) const;
  // Zooms one step in (+1), out (-1) or back to the whole paper (0), about a
  // point of the paper widget or its centre.
  void Zoom(int nDirection, const POINT* pPoint = nullptr);
  int GetZoomStep() const { return m_nZoomStep; }
  int GetPage() const { return m_nPage; }
  virtual int GetPageCount() const { return 0; }
  CString GetStatusText() const { return m_strStatus; }
  CString GetPageText() const;
  // The paper's rectangle in the paper widget.
  RECT GetPaperRect() const;
  // Lays out again and repaints; a resize keeps the zoom.
  void Refresh(bool bKeepZoom = false);

  CBraskPreviewFrame* m_pFrame = nullptr;

 protected:
  CBraskPreview();
  // Shows the paper (drawing units) and the printable part of it.
  void SetPaper(const DRect& paper, const DRect& printable);
  // The member's status text; the member's drawing of the content into the
  // paper rectangle (device pixels of the paper widget).
  virtual CString StatusText() = 0;
  virtual void DrawContent(HDC hDC, const RECT& paper, const RECT& clip) = 0;
  virtual void Layout() = 0;
  virtual void OnSetup() = 0;
  virtual bool IsAreaEnabled() const;
  // The part of the paper widget the content is drawn into: the printable part.
  virtual RECT ContentClip() const;
  void UpdateStatus();
  void UpdateBar();
  // The screen rectangle of a drawing-unit rectangle inside the paper.
  RECT ToScreen(const DRect& r) const;
  // Pixels per drawing unit at the present zoom; 0 without room.
  double Scale() const;

  // Output flags: what the output shows of the drawing (1 origin mark,
  // 2 point elements, 4 auxiliary lines, 8 only the layers marked for printing).
  enum : int { kOutOrigin = 1, kOutPoints = 2, kOutAuxLines = 4, kOutPrintLayers = 8 };
  // Draws a copy through one of its views as the output puts it: its display
  // settings narrowed by the output flags for the time of the drawing.
  static void DrawAsOutput(CRoFig* copy, int view, HDC hDC, int flags);
  // The process-wide display settings the PDF and plot previews draw with
  // (texts of any size, no blank-text rectangles, pen widths, detailed pen
  // widths and line pitches shown), saved to be put back at the end.
  struct DisplaySettings {
    int textLimit, spaceRect, penWidth, detailPenWidth, linePitch;
    static DisplaySettings Current();
    void Apply() const;
  };
  static const DisplaySettings kOutputDisplay;

  int m_bInitialised = 0;
  int m_nZoomStep = 0;
  int m_nPage = -1;
  DRect m_paper{0, 0, 1, 1};
  DRect m_printable{0, 0, 1, 1};
  // The paper's middle point under the paper widget's centre at zoom steps other than 0.
  DPoint m_centre{0.5, 0.5};
  CString m_strStatus;
  // The magnifier shown over the paper (cursor 30978 of the resources).
  HCURSOR m_hMagnifier = nullptr;

 public:
  struct Widgets;

 protected:
  std::unique_ptr<Widgets> m_pWidgets;
  friend struct Widgets;
  friend class BraskPreviewPaper;
};

// Draws the source drawing as the printer does, on the printer's paper.
class CBraskPrintPreview : public CBraskPreview {
  DECLARE_DYNAMIC(CBraskPrintPreview)

 public:
  CBraskPrintPreview() = default;
  ~CBraskPrintPreview() override;
  bool Create() override;
  int GetPageCount() const override;

 protected:
  CString StatusText() override;
  void DrawContent(HDC hDC, const RECT& paper, const RECT& clip) override;
  void Layout() override;
  void OnSetup() override;
  bool IsAreaEnabled() const override;

 private:
  const DRect* PageArea() const;
  // The layer of the current page when the printer prints one page per
  // layer; null otherwise.
  CRoLayer* PageLayer() const;
  // The layers that print a page each (none without per-layer printing),
  // taken again when the settings change.
  void TakeLayerPages();
  int m_nView = -1;
  std::vector<CRoLayer*> m_layers;
};

// Draws the preview's copy of the drawing black on white on the plotter sheet.
class CBraskPlotPreview : public CBraskPreview {
  DECLARE_DYNAMIC(CBraskPlotPreview)

 public:
  CBraskPlotPreview() = default;
  ~CBraskPlotPreview() override;
  bool Create() override;
  // The plot rectangle (sheet less margins, shifted by the offset), the
  // drawn area (in the copy's coordinates, cut where the sheet ends) and
  // the millimetres per unit it is drawn at, as the plot puts them.
  const DRect& GetSheet() const { return m_paper; }
  const DRect& GetPlotRect() const { return m_plot; }
  // Where the margin lines run: the sheet less the margins above 0.0001 mm.
  const DRect& GetMarginLines() const { return m_printable; }
  const DRect& GetDrawArea() const { return m_drawArea; }
  double GetDrawScale() const { return m_dScale; }
  // The preview's own copy of the drawing.
  CRoFig* GetCopy() const { return m_pCopy; }
  // Whether the copy's placed parts could be resolved (else nothing is laid out).
  bool IsResolved() const { return m_bResolved; }

 protected:
  CString StatusText() override;
  void DrawContent(HDC hDC, const RECT& paper, const RECT& clip) override;
  void Layout() override;
  void OnSetup() override;
  RECT ContentClip() const override;

 private:
  CRoFig* m_pCopy = nullptr;
  bool m_bResolved = false;
  // The display settings before the preview; put back by the destructor.
  DisplaySettings m_savedDisplay{};
  bool m_bDisplaySaved = false;
  DRect m_plot{0, 0, 0, 0};
  DRect m_drawArea{0, 0, 0, 0};
  double m_dScale = 0;
};

// Draws the preview's copy of the drawing on the PDF page of each area.
class CBraskPdfPreview : public CBraskPreview {
  DECLARE_DYNAMIC(CBraskPdfPreview)

 public:
  CBraskPdfPreview() = default;
  ~CBraskPdfPreview() override;
  // Fails without the converter "CRoPDFConv".
  bool Create() override;
  int GetPageCount() const override;
  // The preview's own copy of the drawing.
  CRoFig* GetCopy() const { return m_pCopy; }

 protected:
  CString StatusText() override;
  void DrawContent(HDC hDC, const RECT& paper, const RECT& clip) override;
  void Layout() override;
  void OnSetup() override;

 private:
  // The converter's display options on the copy: colours (monochrome), layers,
  // reversed background and fonts, each time from the drawing.
  void ApplyOptions();

  CRoConverter* m_pConverter = nullptr;
  CRoFig* m_pCopy = nullptr;
  int m_nSavedBkReverse = -1;  // the reversed-background setting before the preview
  DisplaySettings m_savedDisplay{};
  // Output flags from the converter's options (never the origin mark).
  int m_nOutputFlags = kOutOrigin | kOutPoints | kOutAuxLines;
};

// The frame shared part: the hand-over from the command, the take-over of the
// main frame and the report to the command at the close.
class CBraskPreviewFrame : public CRoOverlapFrame {
 public:
  ~CBraskPreviewFrame() override;
  int OnCreateOverlap(CFrameWnd* pFrame) override;
  void OnCloseOverlap(CFrameWnd* pFrame) override;

  CBraskPreview* GetPreview() const { return m_pView; }

  CRoFig* m_pFig = nullptr;
  CCadCommand* m_pCommand = nullptr;
  int m_nAreaOperation = -1;
  int m_nOutputOperation = -1;
  int m_nCloseOperation = -1;
  HACCEL m_hSavedAccel = nullptr;

 protected:
  CBraskPreviewFrame();
  virtual CBraskPreview* NewView() = 0;
  // The output button's text (string id; 0 keeps the bar's).
  virtual UINT OutputTextID() const { return 0; }

 private:
  friend class CBraskPreview;
  CBraskPreview* m_pView = nullptr;
  struct TakeOver;
  std::unique_ptr<TakeOver> m_pTakeOver;
};

class CBraskPrintPreviewFrame : public CBraskPreviewFrame {
 public:
  CRoPrinterInfo* m_pPrinterInfo = nullptr;
  DRect* m_pAreas = nullptr;
  int m_nAreaCount = 0;

 protected:
  CBraskPreview* NewView() override { return new CBraskPrintPreview; }
};

class CBraskPlotPreviewFrame : public CBraskPreviewFrame {
 public:
  // The drawing's active view (the slot the print frame keeps its printer settings in); not read.
  int m_nActiveView = -1;
  CRoPlotterInfo* m_pPlotterInfo = nullptr;
  DRect* m_pArea = nullptr;

 protected:
  CBraskPreview* NewView() override { return new CBraskPlotPreview; }
  UINT OutputTextID() const override { return 12706; }
};

class CBraskPdfPreviewFrame : public CBraskPreviewFrame {
 public:
  DRect* m_pAreas = nullptr;
  int m_nAreaCount = 0;

 protected:
  CBraskPreview* NewView() override { return new CBraskPdfPreview; }
  UINT OutputTextID() const override { return 12764; }
};
