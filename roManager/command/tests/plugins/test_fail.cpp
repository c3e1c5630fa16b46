// A test application and plug-in library whose entry point fails after its
// registrations were made: the load fails and nothing of it stays listed.
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winattach.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "CmdTestAFail"},
                     {"QoAppVersion", "5, 1, 3, 0"}, {"QoPluginVersion", "not judged"});

class CCmdTestFailApp : public CRoApp {
  DECLARE_DYNAMIC(CCmdTestFailApp)
 public:
  CCmdTestFailApp() : CRoApp("失敗\n失敗(&F)", 0x1, 0) {}
};
IMPLEMENT_DYNAMIC(CCmdTestFailApp, CRoApp)

class CCmdTestFailCmd : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestFailCmd)
};
IMPLEMENT_DYNCREATE(CCmdTestFailCmd, CRoCommand)

class CCmdTestFailPlugin : public CObject {
  DECLARE_DYNCREATE(CCmdTestFailPlugin)
};
IMPLEMENT_DYNCREATE(CCmdTestFailPlugin, CObject)

static CCmdTestFailApp theApp;
static CRoGroup failGroup("@FailGroup::001", "失敗\n失敗(&F)", 0x1, nullptr);
static CRoCommandRuntime failCmd(RUNTIME_CLASS(CCmdTestFailCmd), "@FailGroup::001", -1, 1, 0x1, "失敗\n失敗", 0,
                                 0x10000, nullptr, nullptr);
static CRoPluginRuntime failPlugin(RUNTIME_CLASS(CCmdTestFailPlugin), 0x1, 0, 1);

// The entry point, run after the registrations above.
[[maybe_unused]] static const int g_attached = (brask::FailModuleLoad("CmdTestAFail: entry point failed"), 0);
