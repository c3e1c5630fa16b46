// Module initialiser of the manager library.
// Seam: handing the module handle to the kernel and joining the resource chain
// come with the manager's module entry; until then the initialiser only reports success.
#include "ManagerInit.h"

extern "C" int _roManager_InitInstance() { return 0; }
