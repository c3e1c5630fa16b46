// A scoped page set-up for printing: points a drawing's view at the printer's
// printable rectangle, sets the part of the drawing to print and switches the
// drawing's and the views' display settings to the print options; the
// destructor puts everything back.
#pragma once

#include "base/roDValue.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"

class CRoFig;
class CDC;
class CRoPrinterInfo;

struct ElemMask;

// Takes the line styles whose base is 6 (auxiliary lines) out of the mask's
// words, as printing and plotting do unless asked to show them.
void roHideAuxLineStyles(const CRoFig* pFig, ElemMask* pWords);

class CRoPrinterConfig {
 public:
  CRoPrinterConfig(CRoFig* fig, int viewNo, CDC* dc, const CRoPrinterInfo* info, const DRect* area);
  virtual ~CRoPrinterConfig();
  CRoPrinterConfig(const CRoPrinterConfig&) = delete;
  CRoPrinterConfig& operator=(const CRoPrinterConfig&) = delete;

  // The printable rectangle the page was set up with, in device pixels.
  const RECT& GetPrintRect() const { return m_print; }

 private:
  void SetUp(const CRoPrinterInfo& info, const DRect* area);

  ColorInfo m_colors{};
  DrawInfo m_drawInfo{};
  RECT m_rect{};
  DRect m_area{};
  int m_textLimit = 0;
  int m_spaceRect = 0;
  double m_displayFactor = 1.0;
  int m_markerSize = 0;
  int m_bkReverse = 0;
  COLORREF m_paperColor = 0;
  int m_syncView = 0;
  CRoFig* m_fig = nullptr;
  int m_view = -1;
  CDC* m_dc = nullptr;
  int m_level = 0;
  RECT m_print{};
};
