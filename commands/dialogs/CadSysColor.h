// CCadSysColor: shows the active drawing's eleven display colours (its
// system pens) as rows of the property panel and writes them back when the
// user presses the apply row.
// CCadSxfAreaCtrlDisp: switches the highlighted display of area-control
// hatchings on or off for every open drawing.
#pragma once

#include "command/RoCadCommand.h"

class CCadSysColor : public CCadCommand {
  DECLARE_DYNCREATE(CCadSysColor)

 public:
  static constexpr int kColorRows = 11;
  // The system pen of each colour row, in the rows' order.
  static const int kSystemPens[kColorRows];

  CCadSysColor();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;
  // Writes the rows' colours into the drawing's system pens.
  void Apply();

  int GetApplyRow() const { return m_nRows[0]; }
  int GetColorRow(int n) const { return m_nRows[n + 1]; }

 private:
  // Every colour row takes the drawing's palette and its pen's colour number.
  void ShowColors(CRoFig* pFig, int all);

  int m_nRows[kColorRows + 1];
};

class CCadSxfAreaCtrlDisp : public CCadCommand {
  DECLARE_DYNCREATE(CCadSxfAreaCtrlDisp)

 public:
  // It also runs without an open drawing.
  int Initialize(long lArg) override;
  int OnRun() override;
};
