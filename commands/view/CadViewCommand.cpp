#include "view/CadViewCommand.h"

#include "command/RoNavi.h"
#include "property/RoProperties.h"

IMPLEMENT_DYNAMIC(CCadViewCommand, CCadCommand)

bool CCadViewCommand::CommonCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); return true;
    case eventCloseFigure: KeepActiveStyle(); return true;
    case eventOperationCancel:
      GetNavi()->Reset();
      if (CanDoExit()) DoExit();
      return true;
    default: return false;
  }
}

void CCadViewCommand::PropertyServerEvent(ServerEvent event, int nServerID) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case eventOperationFixed: props->OnServerEventExitFixed(nServerID); break;
    case eventOperationRestart:
      if (props->OnServerEventExitRestart(nServerID) == 0) InitOperation(0);
      break;
    case eventOperationCancel:
    case eventOperationBack:
      if (props->OnServerEventExitCancel(nServerID) == 0 && CanDoExit()) DoExit();
      break;
    default: break;
  }
}

void CCadViewCommand::CommonPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case PE_CLICKCHECK: props->OnPropertyEventClickCheck(pEvent); break;
    case PE_OWNERDRAW: props->OnPropertyEventOwnerDraw(pEvent); break;
    case PE_BEGINEDIT: props->OnPropertyEventBeginEdit(pEvent); break;
    default: break;
  }
}
