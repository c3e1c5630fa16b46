// What commands with a property set hand on to it: the grid's events and the
// ends of the servers that its rows launched.
#pragma once

#include "command/RoCadCommand.h"

// The grid's clicks, owner drawing and input starts go to the set's handlers
// of the same name; false for a changed value, which the command handles.
bool roCadPropertyEventToSet(CCadCommand* pCommand, PropertyEvent event, RoPropertyEvent* pEvent);
// The end of a server of the set's rows: fixed goes to the set; a restart the
// set does not take starts operation 0; a cancel or back it does not take
// ends the command when it may end.
void roCadServerEndToSet(CCadCommand* pCommand, ServerEvent event, int nServerID);
