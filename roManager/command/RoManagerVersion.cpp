// The manager library's version record: plug-in libraries are judged against it.
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "Merrow"}, {"FileVersion", "5, 1, 3, 0"},
                     {"ProductVersion", "5, 1, 3, 0"});
