#include "view/CadViewCommand.h"

#include "command/RoNavi.h"
#include "property/RoProperties.h"
#include "view/CadCommandEvents.h"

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
  roPropertyServerExit(this, event, nServerID, 0);
}

void CCadViewCommand::CommonPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  roPassPropertyEvent(GetProperties(), event, pEvent);
}
