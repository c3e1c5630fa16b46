// Copying what a drawing view shows: the displayed range, or a rectangle given
// by two corners, rendered with the screen's drawing phases at the pixel size
// the range has on the screen, to the clipboard as a bitmap and an enhanced
// metafile, or to an image file.
#pragma once

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "view/CadViewCommand.h"
#include "gdi/wingdi.h"

class CRoFig;
class CView;

class CCadEditCopy : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadEditCopy)

 public:
  // RenderView's flags.
  enum : int { renderBitmap = 0x1, renderEnhMetaFile = 0x2, renderToClipboard = 0x1000 };
  // The palette row's entries.
  enum : int { paletteColour = 0, paletteMono = 1 };

  CCadEditCopy() = default;

  int OnRun() override;
  int Terminate() override;
  int InitOperation(int nIndex) override;
  void TermOperation() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // Renders the range of the view's window to the clipboard as a bitmap and
  // an enhanced metafile; 1 when something was placed.
  int CopyViewToClipboard(CWnd* pView, const DRect& range);
  // Renders the range (the picked area in area mode) of the view's window in
  // the formats the flags ask for. Without renderToClipboard the first format
  // made is returned and the caller owns it (an HBITMAP or an HENHMETAFILE);
  // with it every format goes to the clipboard and the last handle is returned
  // (the clipboard's to keep). Null when nothing could be rendered.
  HANDLE RenderView(CWnd* pView, int nFlags, const DRect& range);

  int IsAreaMode() const { return m_nAreaMode; }
  int GetPalette() const { return m_nPalette; }
  const DRect& GetArea() const { return m_area; }
  int GetPaletteRow() const { return m_nPaletteRow; }

 protected:
  // The active view when it is a view of the command's drawing; null otherwise.
  CView* ActiveDrawingView() const;
  // The file an image is written to; false when none was chosen.
  virtual bool ChooseImageFile(CString* pPath);

  int m_nAreaMode = 0;
  int m_nPalette = paletteColour;
  DRect m_area{0, 0, 0, 0};
  int m_nPaletteRow = -1;

 private:
  void FirstCorner();
  void SecondCorner();
  void FlashArea(int nView, const DRect& r, bool* pDrawn);
  // Writes the range of the view to the image file; false on failure.
  bool WriteImageFile(CView* pView, const DRect& range, const CString& path);
};

// The same as CCadEditCopy under the name that creates it by class name.
class CCadEditCopyRender : public CCadEditCopy {
  DECLARE_DYNCREATE(CCadEditCopyRender)
};

// Copies a rectangle given by two diagonal corners, with a palette row.
class CCadEditCopyArea : public CCadEditCopy {
  DECLARE_DYNCREATE(CCadEditCopyArea)

 public:
  CCadEditCopyArea() { m_nAreaMode = 1; }
  int OnRun() override;
  int Terminate() override;
};

// Saves the displayed range as an image file (PNG, JPEG, BMP or TIFF by the
// file's extension).
class CCadCopyRenderToFile : public CCadEditCopy {
  DECLARE_DYNCREATE(CCadCopyRenderToFile)
};
