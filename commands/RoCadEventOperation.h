// The operation commands: each runs on top of the running command, hands one
// CAD event to the command below it and ends at once. "前コマンド" launches the
// newest command of the launch history again.
#pragma once

#include "command/RoCadCommand.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"

class CCadEventOperationFixed : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationFixed)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadEventOperationBack : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationBack)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadEventOperationRestart : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationRestart)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadEventOperationCancel : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationCancel)
 public:
  int OnRun() override;
};

class CCadEventOperationAllRecog : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationAllRecog)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadEventOperationESC : public CCadCommand {
  DECLARE_DYNCREATE(CCadEventOperationESC)
 public:
  int OnRun() override;
};

// Automatic advance first, else the navigation's next candidate.
class CCadEventOperationAutoGo : public CRoCommand {
  DECLARE_DYNCREATE(CCadEventOperationAutoGo)
 public:
  int OnRun() override;
  // Also the callback of CCadEventNaviNext.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// The navigation's next candidate first, else automatic advance.
class CCadEventNaviNext : public CRoCommand {
  DECLARE_DYNCREATE(CCadEventNaviNext)
 public:
  int OnRun() override;
};

class CCadFinalLaunch : public CCadCommand {
  DECLARE_DYNCREATE(CCadFinalLaunch)
 public:
  int OnRun() override;
  int OnCadEvent(CadEvent event, long lValue) override;
};
