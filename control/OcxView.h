// The view of a drawing window inside the control: the main program's view,
// which draws the drawing and hands its input to the command manager, with
// what the control adds: activating the control's frame with the view, the
// border hit over drawings that are not active, and no print job of its own.
#pragma once

#include "ViewerEXEView.h"

class CViewerDoc;

class COcxView : public CViewerEXEView {
  DECLARE_DYNCREATE(COcxView)
 public:
  COcxView();
  ~COcxView() override;
  COcxView(const COcxView&) = delete;
  COcxView& operator=(const COcxView&) = delete;

  CViewerDoc* GetDocument() const;
  // The view's own print, direct print and preview start nothing: drawings
  // print through the print commands.
  virtual BOOL OnPreparePrinting();
  // Activation: the control's frame becomes the served one, the view's drawing the active one.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  // The non-client hit test of a point in the client area: a client hit (1)
  // over a drawing that is not the active one is reported as a border hit (18).
  int OnNcHitTest(int nHit) const override;
  // The kind of device a drawing pass draws on.
  enum Target { kScreen, kPrinter, kMetafile, kEnhMetafile, kMemory };
  Target ClassifyTarget(HDC hDC) const;

 protected:
  // The drawing pass of the control: the window's record-store tab decides
  // the store drawn, paper and metafiles get no background and a white
  // background colour, metafiles and memory images no text limit; a second
  // pass (0x8000000) follows the command manager's first overlay.
  int DrawFigure(HDC hDC, CDC* pDC) override;
  // The view never holds embedded items.
  BOOL IsSelected(const CObject* pItem) const { return (void)pItem, FALSE; }
};
