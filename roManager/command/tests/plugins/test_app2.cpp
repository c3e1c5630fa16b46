// A second test application library with a command of its own.
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "CmdTestApp2"},
                     {"QoAppVersion", "5, 1, 3, 0"});

class CCmdTestApp2 : public CRoApp {
  DECLARE_DYNAMIC(CCmdTestApp2)
 public:
  CCmdTestApp2() : CRoApp("第二\n第二(&S)", 0x1, 6) {}
};
IMPLEMENT_DYNAMIC(CCmdTestApp2, CRoApp)

class CCmdTestSecond : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestSecond)
};
IMPLEMENT_DYNCREATE(CCmdTestSecond, CRoCommand)

static CCmdTestApp2 theApp;
static CRoCommandRuntime secondCmd(RUNTIME_CLASS(CCmdTestSecond), nullptr, -1, 1, 0x1, "第二\n第二", 0, 0x10000,
                                   nullptr, nullptr);
