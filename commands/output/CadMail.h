// The mail commands: CCadMailSend mails the active drawing, CCadMailSendAll
// every open drawing that is not part of another, each as its file (saved
// first when it has changes or no file) with the data files the applications
// keep for its document.
#pragma once

#include "command/RoCadCommand.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoFig;

class CCadMailSend : public CCadCommand {
  DECLARE_DYNCREATE(CCadMailSend)

 public:
  int OnRun() override;
  // Enabled when a drawing is active and it is not part of another.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadMailSendAll : public CCadMailSend {
  DECLARE_DYNCREATE(CCadMailSendAll)

 public:
  int OnRun() override;
};

// The files that go with a drawing into a mail: its file, then one data file
// per application that has data for its document. A drawing with changes or
// without a file is saved first through the file browser. 1 when the list is
// ready, 0 when the user declined the save or it failed (reported).
int roCollectMailFiles(CRoCommand* pCommand, CRoFig* pFig, UINT nHelpID, CStringArray* pList);
