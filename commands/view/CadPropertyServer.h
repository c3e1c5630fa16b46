// The end of a reference server launched from a row of a command's property
// set, as the commands with a property panel answer it.
#pragma once

#include "command/RoCadCommand.h"
#include "property/RoProperties.h"

// Fixed hands the server's value to its row; Restart starts the command over
// at nRestart unless the row takes it; Cancel and Back end the command unless
// the row takes them and when it may end.
inline void roPropertyServerExit(CCadCommand* pCommand, int nEvent, int nServerID, int nRestart) {
  CRoProperties* props = pCommand->GetProperties();
  switch (nEvent) {
    case eventOperationFixed: props->OnServerEventExitFixed(nServerID); break;
    case eventOperationRestart:
      if (props->OnServerEventExitRestart(nServerID) == 0) pCommand->InitOperation(nRestart);
      break;
    case eventOperationCancel:
    case eventOperationBack:
      if (props->OnServerEventExitCancel(nServerID) == 0 && pCommand->CanDoExit()) pCommand->DoExit();
      break;
    default: break;
  }
}
