// The batch output commands: each opens the batch output dialog in its mode
// (print, plot, image, convert) and keeps whether its details were hidden.
#pragma once

#include "command/RoCommand.h"

class CCadMultiPrint : public CRoCommand {
  DECLARE_DYNCREATE(CCadMultiPrint)

 public:
  int OnRun() override;
  // The dialog's mode.
  virtual int GetOutputMode() const { return 0; }
  // Shows the dialog; its simple-list flag in and out.
  virtual void RunDialog(int nMode, int& bSimpleList);
};

class CCadMultiPlot : public CCadMultiPrint {
  DECLARE_DYNCREATE(CCadMultiPlot)

 public:
  int GetOutputMode() const override { return 1; }
};

class CCadMultiImage : public CCadMultiPrint {
  DECLARE_DYNCREATE(CCadMultiImage)

 public:
  int GetOutputMode() const override { return 2; }
};

class CCadMultiConvert : public CCadMultiPrint {
  DECLARE_DYNCREATE(CCadMultiConvert)

 public:
  int GetOutputMode() const override { return 3; }
};
