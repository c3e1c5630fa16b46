// A test command library whose key carries a note after its four numbers.
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (1, 0, 0, 0), (1, 0, 0, 0), {"QoCommandVersion", "5, 1, 4, 0 (test build)"});

class CCmdTestNote : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestNote)
};
IMPLEMENT_DYNCREATE(CCmdTestNote, CRoCommand)

static CRoCommandRuntime noteCmd(RUNTIME_CLASS(CCmdTestNote), nullptr, -1, 1, 0x1, "注記\n注記", 0, 0x10000, nullptr,
                                 nullptr);
