// The print commands: CCadPrinterSetup edits and stores the user's printer
// settings, CCadPrinterOut shows them in print mode and then prints or hands
// over to the print preview, and CCadPrinterDirect prints at once with them.
#pragma once

#include "command/RoCadCommand.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoPrinterInfo;

class CCadPrinterSetup : public CRoCommand {
  DECLARE_DYNCREATE(CCadPrinterSetup)

 public:
  int OnRun() override;
};

class CCadPrinterOut : public CCadCommand {
  DECLARE_DYNCREATE(CCadPrinterOut)

 public:
  enum { idPrint = 47999 };
  int OnRun() override;
  void OnSelectSubMenu(UINT nID) override;
};

class CCadPrinterDirect : public CCadCommand {
  DECLARE_DYNCREATE(CCadPrinterDirect)

 public:
  int OnRun() override;
};

// The user's printer settings into *pInfo, with the default printer when they
// name none; 0 after telling the user to install a printer.
int roTakeUserPrinter(CRoPrinterInfo* pInfo);
