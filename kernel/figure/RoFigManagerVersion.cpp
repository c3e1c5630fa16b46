// The kernel's own version record: converter plug-ins must share its major and minor number.
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (3, 0, 0, 0), (3, 0, 0, 0), {"ProductName", "Halcor"}, {"FileDescription", "Halcor"},
                     {"FileVersion", "3, 0, 0, 0"}, {"ProductVersion", "3, 0, 0, 0"});
