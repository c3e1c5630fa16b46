// A test plug-in library with one plug-in class.
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (1, 0, 0, 0), (1, 0, 0, 0), {"QoPluginVersion", "not judged"});

class CCmdTestPlugin : public CObject {
  DECLARE_DYNCREATE(CCmdTestPlugin)
};
IMPLEMENT_DYNCREATE(CCmdTestPlugin, CObject)

static CRoPluginRuntime plugin(RUNTIME_CLASS(CCmdTestPlugin), 0x1, 0, 3);
