#include "view/CadPropertySet.h"

#include "property/RoProperties.h"

bool roCadPropertyEventToSet(CCadCommand* pCommand, PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = pCommand->GetProperties();
  switch (event) {
    case PE_CLICKCHECK: props->OnPropertyEventClickCheck(pEvent); return true;
    case PE_CLICKBUTTON: props->OnPropertyEventClickButton(pEvent); return true;
    case PE_OWNERDRAW: props->OnPropertyEventOwnerDraw(pEvent); return true;
    case PE_BEGINEDIT: props->OnPropertyEventBeginEdit(pEvent); return true;
    default: return false;
  }
}

void roCadServerEndToSet(CCadCommand* pCommand, ServerEvent event, int nServerID) {
  CRoProperties* props = pCommand->GetProperties();
  switch (event) {
    case eventOperationFixed: props->OnServerEventExitFixed(nServerID); break;
    case eventOperationRestart:
      if (props->OnServerEventExitRestart(nServerID) == 0) pCommand->InitOperation(0);
      break;
    case eventOperationCancel:
    case eventOperationBack:
      if (props->OnServerEventExitCancel(nServerID) == 0 && pCommand->CanDoExit()) pCommand->DoExit();
      break;
    default: break;
  }
}
