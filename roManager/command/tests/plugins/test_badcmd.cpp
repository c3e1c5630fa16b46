// A test application library whose command key does not fit: refused whole.
#include "command/RoApp.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "BadCmdApp"},
                     {"QoAppVersion", "5, 1, 3, 0"}, {"QoCommandVersion", "4, 0, 0, 0"});

class CBadCmdApp : public CRoApp {
  DECLARE_DYNAMIC(CBadCmdApp)
 public:
  CBadCmdApp() : CRoApp("不適\n不適", 0x1, 0) {}
};
IMPLEMENT_DYNAMIC(CBadCmdApp, CRoApp)

static CBadCmdApp theApp;
