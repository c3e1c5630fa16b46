// CCadFileProperty: shows the property sheet of the active drawing (after
// listing its SXF title block in the information output) and closes the
// undo step of what the sheet changed.
#pragma once

#include "command/RoCadCommand.h"

class CCadFileProperty : public CCadCommand {
  DECLARE_DYNCREATE(CCadFileProperty)

 public:
  // The size of the stored title block.
  static constexpr DWORD kTitleBlockSize = 2325;

  int OnRun() override;
  // The page the sheet shows first; the last one shown, for the process.
  static int& ActivePage();

 private:
  void OutputTitleBlock(CRoFig* pFig);
};
