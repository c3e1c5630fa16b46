// A test command library that carries only a group key, of an older manager.
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 0, 0, 0), (5, 0, 0, 0), {"ProductName", "OldGrp"}, {"ProductVersion", "5, 0, 0, 0"},
                     {"QoGroupVersion", "5, 0, 1, 0"});

class CCmdTestOldGroupCmd : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestOldGroupCmd)
};
IMPLEMENT_DYNCREATE(CCmdTestOldGroupCmd, CRoCommand)

static CRoCommandRuntime oldGroupCmd(RUNTIME_CLASS(CCmdTestOldGroupCmd), nullptr, -1, 1, 0x1, "旧群\n旧群", 0, 0x10000,
                                     nullptr, nullptr);
