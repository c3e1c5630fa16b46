// Compiled to an object file only and placed in the converter folder under a
// library's name: it carries a fitting version key but cannot be loaded.
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (3, 0, 0, 0), (3, 0, 0, 0), {"ProductName", "Not a library"},
                     {"QoConverterVersion", "3 , 0 , 0 , 0"});
