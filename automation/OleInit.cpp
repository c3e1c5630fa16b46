// Module initialiser of the automation library.
// Seam: joining the resource chain and the class factories come with the
// automation object model; until then the initialiser only reports success.
#include "OleInit.h"

extern "C" int _roOle_InitInstance() { return 0; }
