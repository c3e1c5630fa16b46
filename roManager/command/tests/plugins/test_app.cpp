// A test application library: an application with a group of the third menu
// kind, and a resource-chain entry point that counts its calls.
#include <cstdlib>
#include <string>

#include "command/RoApp.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "CmdTestApp"},
                     {"QoAppVersion", "5 , 1 , 3 , 0"}, {"QoCommandVersion", "5, 1, 3, 0"});

class CCmdTestApp : public CRoApp {
  DECLARE_DYNAMIC(CCmdTestApp)
 public:
  CCmdTestApp() : CRoApp("試験\n試験(&T)\n試験アプリ", 0x1, 5) {}
};
IMPLEMENT_DYNAMIC(CCmdTestApp, CRoApp)

static CCmdTestApp theApp;
static CRoGroup favouritesSource("@TestGroup::204", "追加\n追加(&A)", 0x4, nullptr);

static int g_chainCalls = 0;
extern "C" __attribute__((visibility("default"))) void AddResourceChain(HINSTANCE) { ++g_chainCalls; }
extern "C" __attribute__((visibility("default"))) int CmdTestAppChainCalls() { return g_chainCalls; }

// "Path" as the library saw it while it loaded.
static const std::string g_pathAtLoad = std::getenv("Path") != nullptr ? std::getenv("Path") : "(none)";
extern "C" __attribute__((visibility("default"))) const char* CmdTestAppPathAtLoad() { return g_pathAtLoad.c_str(); }
