// The view of a drawing window: a widget that shows its window surface (the
// drawing image with the overlay over it), draws the document's figure into
// the surface and hands its input to the command manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "afx/afxgeom.h"
#include "ui/uiframe.h"

class QWidget;
class CChildFrame;
class CRoFig;
class CViewerEXEDoc;
namespace brask::ui {
class QtWindowSystem;
}

class CViewerEXEView : public CView {
  DECLARE_DYNAMIC(CViewerEXEView)
 public:
  CViewerEXEView();
  ~CViewerEXEView() override;
  CViewerEXEView(const CViewerEXEView&) = delete;
  CViewerEXEView& operator=(const CViewerEXEView&) = delete;

  // Makes the view's widget inside the frame's window and attaches it to the window system.
  BOOL Create(CChildFrame* pFrame, QWidget* pParentWidget, brask::ui::QtWindowSystem* pSystem);
  CViewerEXEDoc* GetDocument() const;
  CRoFig* GetFig() const;
  QWidget* GetWidget() const { return m_pWidget; }

  // A view of the figure's view control on this window; 1 when made.
  int AttachToViewCtrl();
  void DetachFromViewCtrl();
  // The view's number in the figure's view control; -1 for none.
  int GetViewNo() const { return m_nViewNo; }
  // The first update: the drawing fitted to the window.
  virtual void OnInitialUpdate();
  // Draws the document into the device context of the window surface.
  virtual void OnDraw(HDC hDC);
  // Printing the drawing of this window: the job's start and end go to the
  // command manager; a page is the drawing drawn for paper (no background,
  // no screen image) into the context given, each pass followed by the
  // overlays of applications and commands.
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  // Redraws the surface now and asks the widget to show it.
  void Redraw();
  // The child frame's title from the document's.
  void UpdateFrameTitle();
  // Called by the widget: the widget goes away, or its size changed.
  void OnWidgetDestroyed() { m_pWidget = nullptr; }
  void OnSize(int cx, int cy);
  // Paints the surface on the widget (the widget's paint event).
  void OnPaintWidget();

  // ---- the window's messages that the widget hands on
  // WM_SETCURSOR: over a view of the active drawing the command framework's
  // pointer shape, else the window's own arrow. Nonzero when the framework set it.
  int OnSetCursor(UINT nHitTest, UINT message);
  // WM_CONTEXTMENU at a screen point ((-1, -1) from the keyboard).
  void OnContextMenu(CPoint ptScreen);
  // WM_KEYDOWN with the WM_CHAR messages of the text it produced; nonzero when
  // nothing took the key and it goes on.
  int OnKeyPress(UINT nVirtKey, LPCWSTR pText, int nLength, UINT nRepCnt, UINT nFlags);

  // Completed paints of the widget; the function runs after each one.
  int GetPaintCount() const { return m_nPaintCount; }
  static void SetPaintObserver(std::function<void(CViewerEXEView*)> observer);

  // ---- drawing off the UI thread
  // With background drawing on, a paint that needs the drawing anew shows at
  // once the last finished image moved and scaled to the view's area and
  // starts drawing the image on a drawing thread; the finished image is shown
  // when it is that of the view as it is then. Off (the default), a paint
  // draws the drawing itself. Printing always draws itself.
  static void SetDrawInBackground(bool bOn);
  static bool IsDrawInBackground();
  // Abandons the image being drawn and waits for its thread; nothing to do
  // when none is drawn.
  void StopDrawing();
  // Whether an image is being drawn for the view.
  bool IsDrawing() const;
  // Finished images the window has shown; the drawings started and abandoned.
  int GetSettledCount() const { return m_nSettledCount; }
  int GetAbandonedCount() const { return m_nAbandonedCount; }
  // Called on the UI thread when the drawing thread of the job ended.
  void OnImageDrawn(uint64_t nJob);
  // Called on the UI thread when the job measuring the fit extent ended.
  void OnExtentMeasured(uint64_t nJob);
  // Whether the fit extent of the drawing is being measured for the view.
  bool IsMeasuringExtent() const;
  // Input that may edit the drawing comes: the image being drawn is
  // abandoned and drawn again when the input is handled.
  void AbandonForInput();
  // Only marks the image and the measurement under way abandoned (from the
  // UI thread, without the turn); AbandonForInput follows.
  void CancelForInput();
  void DrawAgainIfAbandoned();

  CChildFrame* GetParentFrame() const { return m_pFrame; }
  // WM_NCHITTEST for a point of the window: the part of the window it hits
  // (1 the client area); a view that is no client hit gets no mouse input.
  virtual int OnNcHitTest(int nHit) const { return nHit; }

 protected:
  // The figure drawn through its view control; 0 when there is nothing to draw.
  virtual int DrawFigure(HDC hDC, class CDC* pDC);
  // The drawing fitted to the window at its first drawing.
  void FitOnce(class CRoViewCtrl* pViewCtrl);

 private:
  struct DrawState;
  // The figure drawn from the image of the drawing thread: the last finished
  // one, scaled and moved to the view's area until the current one is done.
  int ShowImage(HDC hDC, class CRoViewCtrl* pViewCtrl);
  void StartImage(class CRoViewCtrl* pViewCtrl);
  // Measures the fit extent of the drawing's active store on a drawing
  // thread when it is not known.
  void StartExtent();
  void StopExtent();

  std::unique_ptr<DrawState> m_pDraw;
  int m_nSettledCount = 0;
  int m_nAbandonedCount = 0;
  CChildFrame* m_pFrame = nullptr;
  QWidget* m_pWidget = nullptr;
  int m_nViewNo = -1;
  bool m_bFitted = false;
  bool m_bDirty = true;  // the surface needs drawing before the next paint
  int m_nPaintCount = 0;
};
