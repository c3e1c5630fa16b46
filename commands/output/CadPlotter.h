// CCadPlotterSetup: edits the plotter devices and plot settings in the
// plotter setup dialog and stores them (or hands the settings back in a block
// passed by token). CCadPlotterOut: edits them and plots the command's
// drawing, or plots at once with "AutoRun".
#pragma once

#include "command/RoCadCommand.h"
#include "command/RoCommand.h"
#include "printer/RoPlotterInfo.h"

class CCadPlotterSetup : public CRoCommand {
  DECLARE_DYNCREATE(CCadPlotterSetup)

 public:
  const _tagROAUT_PARAM* GetAutParamMap() override;
  // The whole edit cycle; 1 (the command stays) when "@NoExit" is 1, else 0.
  int OnRun() override;
  // The dialog on the settings; IDOK, IDCANCEL or a negative value on failure.
  virtual int DoDialog(CRoPlotterInfo& info);

  int m_nParamAddr = 0;  // a settings-block token, 0 for none
  int m_nExitStatus = 0;
  int m_nNoExit = 0;
};

class CCadPlotterOut : public CCadCommand {
  DECLARE_DYNCREATE(CCadPlotterOut)

 public:
  const _tagROAUT_PARAM* GetAutParamMap() override;
  int OnRun() override;
  virtual int DoDialog(CRoPlotterInfo& info);
  // Plots the drawing with the active device (progress dialog, output path
  // of the device).
  virtual int Plot(CRoPlotterInfo& info);

  int m_nAutoRun = 0;
  int m_nParamAddr = 0;
  CRoPlotterInfo m_info;
  // The settings' values as the parameters read and write them.
  PlotterParam m_param{};
  int m_nExitStatus = 0;
  int m_nNoExit = 0;
};

// The settings block behind a token: null for 0; *pRefused is set when the
// token is not 0 but unknown.
PlotterParam* roPlotterParamOfToken(int token, bool* pRefused);
