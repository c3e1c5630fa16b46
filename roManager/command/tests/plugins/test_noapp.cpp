// A test application library that registers a command and a group but no
// application: it is loaded, and what it registers belongs to it alone.
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "CmdTestAAnon"},
                     {"QoAppVersion", "5, 1, 3, 0"});

class CCmdTestAnonCmd : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestAnonCmd)
};
IMPLEMENT_DYNCREATE(CCmdTestAnonCmd, CRoCommand)

static CRoGroup anonGroup("@AnonGroup::001", "匿名\n匿名(&N)", 0x1, nullptr);
static CRoCommandRuntime anonCmd(RUNTIME_CLASS(CCmdTestAnonCmd), "@AnonGroup::001", -1, 1, 0x1, "匿名\n匿名", 0,
                                 0x10000, nullptr, nullptr);
