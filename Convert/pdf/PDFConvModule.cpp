// The PDF converter plug-in: its version key and its one converter, which
// registers with the figure manager while the library loads.
#include "RoPDFConv.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (3, 0, 1, 0), (3, 0, 1, 0), {"ProductName", "CRoPDFConv"},
                     {"ProductVersion", "3, 0, 1, 0"}, {"FileVersion", "3, 0, 1, 0"},
                     {"QoConverterVersion", "3, 0, 1, 0"});

static CRoPDFConv g_conv;

extern "C" __attribute__((visibility("default"))) void AddResourceChain(HINSTANCE) {}
