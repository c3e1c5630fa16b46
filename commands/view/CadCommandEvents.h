// What the viewer commands do alike with their property set's events; the
// ends of the servers that their rows launched are in CadPropertyServer.h.
#pragma once

#include "command/RoCadCommand.h"
#include "property/RoProperties.h"
#include "view/CadPropertyServer.h"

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
