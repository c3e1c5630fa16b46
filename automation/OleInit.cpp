// Module initialiser of the automation library.
#include "OleInit.h"

#include "DunmoreModule.h"

extern "C" int _roOle_InitInstance() {
  // One chain entry for the life of the module record; a second start-up adds none.
  if (AfxFindDynLinkLibrary(DunmoreDLL.hModule) == nullptr) new CDynLinkLibrary(DunmoreDLL, FALSE);
  return 0;
}
