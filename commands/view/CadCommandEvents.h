// What the viewer commands do alike with their property set's events and the
// ends of the servers that their rows launched.
#pragma once

#include "command/RoCadCommand.h"
#include "property/RoProperties.h"

// The property events other than a value update go to the set's handler of the same name.
inline void roPassPropertyEvent(CRoProperties* props, PropertyEvent event, RoPropertyEvent* pEvent) {
  switch (event) {
    case PE_CLICKCHECK: props->OnPropertyEventClickCheck(pEvent); break;
    case PE_CLICKBUTTON: props->OnPropertyEventClickButton(pEvent); break;
    case PE_OWNERDRAW: props->OnPropertyEventOwnerDraw(pEvent); break;
    case PE_BEGINEDIT: props->OnPropertyEventBeginEdit(pEvent); break;
    default: break;
  }
}

// A row's server ended: fixed goes to the set; a restart the set does not
// take starts operation 0; a cancel or back it does not take ends the
// command when it may end.
inline void roPassServerExit(CCadCommand* command, ServerEvent event, int id) {
  CRoProperties* props = command->GetProperties();
  switch (event) {
    case eventOperationFixed: props->OnServerEventExitFixed(id); break;
    case eventOperationRestart:
      if (props->OnServerEventExitRestart(id) == 0) command->InitOperation(0);
      break;
    case eventOperationCancel:
    case eventOperationBack:
      if (props->OnServerEventExitCancel(id) == 0 && command->CanDoExit()) command->DoExit();
      break;
    default: break;
  }
}
