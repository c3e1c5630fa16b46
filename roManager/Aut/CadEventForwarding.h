// How a drawing command that speaks through events (the script command, the
// control's event command) hands its CAD, server and property-panel
// notifications to its event target. The target is asked for again after
// every event: a handler may end the command, which lets the target go, and
// the command is not touched again then.
//
// A target offers the firing operations of the script command object:
// FireOnCadEventInputCoord(int, const DPoint&), FireOnCadEventInputElement,
// FireOnCadEventChangedFigure, FireOnCadEventOperationRestart/Back/Cancel,
// FireOnCadEventFixed, FireOnCadEventExitYes/No, FireOnCadEventCloseFigure
// (CRoFig*), FireOnCadEventMouseMove and FireOnCadEventRubberDisp (answers),
// FireOnCadEventChangedAttributes and FireOnPropertyEventUpdateValue /
// ClickCheck / ClickButton.
#pragma once

#include "Aut/AutRoServer.h"
#include "command/RoCadCommand.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"

namespace brask::cadevent {

// The active layer of the command's drawing, for the input points.
inline int ActiveLayerOf(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : -1;
}

inline void ResetNavi(CCadCommand* cmd) {
  if (CRoNavi* navi = cmd->GetNavi()) navi->Reset();
}

// The CAD events a target hears of. *pResult is the command's answer; false
// for an event that is not forwarded (the command's own handling follows).
template <class TargetOf>
bool ForwardCadEvent(CCadCommand* cmd, TargetOf target, CadEvent event, long lValue, int* pResult) {
  auto* t = target();
  if (t == nullptr) return false;
  *pResult = 1;
  CRoFig* fig = cmd->GetFig(nullptr);
  CRoInputCoord* input = cmd->GetInputCoord();
  const int layer = ActiveLayerOf(fig);
  switch (event) {
    case eventInputCoord:
      if (input != nullptr)
        t->FireOnCadEventInputCoord(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2));
      return true;
    case eventInputCorner:
      if (input != nullptr)
        t->FireOnCadEventInputCoord(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2));
      return true;
    case eventInputElement: {
      if (input == nullptr) return true;
      CRoNavi* navi = cmd->GetNavi();
      const DWORD elem = navi != nullptr ? navi->GetNaviElemNo() : 0;
      const int dtb = elem != 0 ? navi->GetSchPoint(nullptr) : -1;
      t->FireOnCadEventInputElement(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2), dtb,
                                    elem);
      return true;
    }
    case eventChangedFigure: t->FireOnCadEventChangedFigure(); return true;
    case eventOperationRestart:
      ResetNavi(cmd);
      t->FireOnCadEventOperationRestart(0);
      return true;
    case eventOperationBack:
      ResetNavi(cmd);
      t->FireOnCadEventOperationBack(0);
      return true;
    case eventOperationFixed:
      ResetNavi(cmd);
      t->FireOnCadEventFixed(0);
      return true;
    case eventCloseFigure: t->FireOnCadEventCloseFigure(CCadCommand::FigOfEvent(lValue)); return true;
    case eventMouseMove:
      if (input != nullptr)
        *pResult = t->FireOnCadEventMouseMove(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2));
      return true;
    case eventRubberDisp: {
      CCadCommand::RubberDisp& disp = cmd->RefRubberDisp();
      if (disp.nState == 1) {
        disp.pFig = fig;
        if (input != nullptr) {
          disp.nView = input->GetViewNo();
          disp.pt = input->GetPoint(CRoInputCoord::POINT_INPUT, disp.nLayer, -2);
        }
      } else if (disp.pFig == nullptr) {
        *pResult = 0;
        return true;
      }
      const int state = disp.nState;
      *pResult = t->FireOnCadEventRubberDisp(disp.pFig, disp.nView, disp.nLayer, disp.pt, state);
      if (state == 0 && target() != nullptr) cmd->RefRubberDisp().pFig = nullptr;
      return true;
    }
    case eventChangedLayer:
    case eventChangedAttr:
    case eventChangedSnapMode:
      t->FireOnCadEventChangedAttributes(LONG(event));
      if (event == eventChangedLayer && target() != nullptr) {
        ResetNavi(cmd);
        cmd->InitOperation(0);
      }
      return true;
    case eventOperationCancel:
      ResetNavi(cmd);
      if (cmd->CanDoExit()) cmd->DoExit();
      return true;
    default: return false;
  }
}

// A server the command launched ended: its event with the server id, then
// the property set decides what follows. -1 for an event that is not a
// server's end.
template <class TargetOf>
int ForwardServerEvent(CCadCommand* cmd, TargetOf target, ServerEvent event) {
  auto* t = target();
  if (t == nullptr) return 0;
  const LONG id = cmd->GetServerID();
  switch (event) {
    case eventOperationBack: t->FireOnCadEventOperationBack(id); break;
    case eventOperationFixed: t->FireOnCadEventFixed(id); break;
    case eventOperationRestart: t->FireOnCadEventOperationRestart(id); break;
    case eventOperationCancel: t->FireOnCadEventOperationCancel(id); break;
    case eventOperationYes: t->FireOnCadEventExitYes(id); break;
    case eventOperationNo: t->FireOnCadEventExitNo(id); break;
    default: return -1;
  }
  // A handler that ended the command has decided what follows (and let go
  // of its servers' parameter objects).
  if (target() == nullptr) return 1;
  brask::aut::ReleaseEndedSvCommands(cmd);
  CRoProperties* properties = cmd->GetProperties();
  switch (event) {
    case eventOperationFixed:
      if (properties != nullptr) properties->OnServerEventExitFixed(id);
      break;
    case eventOperationBack:
    case eventOperationCancel:
      if ((properties == nullptr || !properties->OnServerEventExitCancel(id)) && cmd->CanDoExit()) cmd->DoExit();
      break;
    case eventOperationRestart:
      if (properties == nullptr || !properties->OnServerEventExitRestart(id)) cmd->InitOperation(0);
      break;
    default: break;
  }
  return 1;
}

// A property-panel event: the command's property set first, then the target.
template <class TargetOf>
int ForwardPropertyEvent(CCadCommand* cmd, TargetOf target, PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* properties = cmd->GetProperties();
  if (properties != nullptr && pEvent != nullptr) {
    switch (event) {
      case PE_UPDATEVALUE: properties->OnPropertyEventUpdateValue(pEvent); break;
      case PE_CLICKCHECK: properties->OnPropertyEventClickCheck(pEvent); break;
      case PE_CLICKBUTTON: properties->OnPropertyEventClickButton(pEvent); break;
      case PE_OWNERDRAW: properties->OnPropertyEventOwnerDraw(pEvent); break;
      case PE_BEGINEDIT: properties->OnPropertyEventBeginEdit(pEvent); break;
      default: break;
    }
  }
  auto* t = target();
  if (t == nullptr) return 0;
  const LONG item = pEvent != nullptr ? pEvent->index : -1;
  if (event == PE_CLICKCHECK) t->FireOnPropertyEventClickCheck(item);
  if (event == PE_CLICKBUTTON) t->FireOnPropertyEventClickButton(item);
  if (event == PE_UPDATEVALUE) {
    t->FireOnPropertyEventUpdateValue(item);
    if (properties != nullptr && pEvent != nullptr && target() != nullptr)
      properties->OnPropertyEventUpdateInitOperation(pEvent);
  }
  return 1;
}

}  // namespace brask::cadevent
