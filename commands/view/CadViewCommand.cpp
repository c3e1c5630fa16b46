#include "view/CadViewCommand.h"

#include "command/RoNavi.h"
#include "property/RoProperties.h"
#include "settings/RoUserProperty.h"
#include "view/CadCommandEvents.h"
#include "view/RoRubber.h"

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

bool CCadViewCommand::StepCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationBack:
      GetNavi()->Reset();
      StepBack();
      return true;
    case eventOperationRestart:
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      return true;
    case eventChangedFigure: InitOperation(0); return true;
    default: return CommonCadEvent(event, lValue);
  }
}

void CCadViewCommand::PropertyServerEvent(ServerEvent event, int nServerID) {
  roPropertyServerExit(this, event, nServerID, 0);
}

void CCadViewCommand::CommonPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  roPassPropertyEvent(GetProperties(), event, pEvent);
}

void CCadViewCommand::AskFirstCorner(LPCSTR lpszPrompt) {
  Reset();
  if (roGetUserProperty()->IsRect1Cross()) {
    const StLine none{{0, 0}, 0};
    GetRubber()->SetStLine(GetCadFig(), &none, 1, 1, 4, 0.0);
  }
  SetOperation(0x601, 0, 0);
  SetStatusString(lpszPrompt);
}

void CCadViewCommand::AskSecondCorner(const DPoint& first, LPCSTR lpszPrompt) {
  SetOperation(0x651, 0, 0);
  SetStatusString(lpszPrompt);
  CRoRubber* rubber = GetRubber();
  rubber->SetRect(GetCadFig(), &first, 0.0, 0.0, 0.0, 0);
  rubber->SetDtbNo(-1);
}
