// CCadViewCommand: what the viewer's own drawing commands answer alike: the
// drawing changes and cancel among the CAD events, the property rows' servers
// ending, and the property events the collection handles by itself.
#pragma once

#include "command/RoCadCommand.h"

class CCadViewCommand : public CCadCommand {
  DECLARE_DYNAMIC(CCadViewCommand)

 protected:
  CCadViewCommand() = default;
  // A drawing about to change takes the active layer style along, a closed
  // one leaves it as the default, cancel ends the command when it may; false
  // for the other events.
  bool CommonCadEvent(CadEvent event, long lValue);
  // The same, and the steps of a command of operations: back goes to the step
  // before, a restart, a layer change and a drawing change start step 0.
  bool StepCadEvent(CadEvent event, long lValue);
  // A property row's server ended (fixed, restarted, cancelled or stepped
  // back); a restart the collection does not take starts operation 0, a
  // cancel it does not take ends the command when it may.
  void PropertyServerEvent(ServerEvent event, int nServerID);
  // Check clicks, owner drawing and the start of an input, handled by the collection.
  void CommonPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent);
  // The two corners of a rectangle: the first with the cross-hair when the
  // user settings ask for it, the second with the rectangle rubber band from
  // the first; each shows its prompt.
  void AskFirstCorner(LPCSTR lpszPrompt);
  void AskSecondCorner(const DPoint& first, LPCSTR lpszPrompt);
};
