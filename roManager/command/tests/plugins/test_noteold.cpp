// A test command library of an older manager whose product version and key
// carry a note after their four numbers: refused.
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (1, 0, 0, 0), (1, 0, 0, 0), {"ProductName", "NoteOld"},
                     {"ProductVersion", "5, 0, 2, 0 (test)"}, {"QoCommandVersion", "5, 0, 0, 0 (test)"});

class CCmdTestNoteOld : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestNoteOld)
};
IMPLEMENT_DYNCREATE(CCmdTestNoteOld, CRoCommand)

static CRoCommandRuntime noteOldCmd(RUNTIME_CLASS(CCmdTestNoteOld), nullptr, -1, 1, 0x1, "旧注記\n旧注記", 0, 0x10000,
                                    nullptr, nullptr);
