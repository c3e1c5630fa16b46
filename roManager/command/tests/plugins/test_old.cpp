// A test application library built for an older manager: refused.
#include "command/RoApp.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (4, 0, 2, 0), (4, 0, 2, 0), {"ProductName", "OldApp"}, {"ProductVersion", "4, 0, 2, 0"},
                     {"QoAppVersion", "4, 0, 0, 0"});

class COldApp : public CRoApp {
  DECLARE_DYNAMIC(COldApp)
 public:
  COldApp() : CRoApp("旧\n旧", 0x1, 0) {}
};
IMPLEMENT_DYNAMIC(COldApp, CRoApp)

static COldApp theApp;
