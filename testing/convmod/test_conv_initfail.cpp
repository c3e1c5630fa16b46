// A converter plug-in whose converter fails to initialise: it is loaded, its
// converter registers and is then dropped from the list.
#include <cstring>

#include "figure/RoConverter.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (3, 0, 1, 0), (3, 0, 1, 0), {"ProductName", "Failing converter"},
                     {"QoConverterVersion", "3 , 0 , 1 , 0"});

namespace {
class CRoTestFailConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoTestFailConv)

 public:
  int Initialize() override { return 0; }
  const char* GetComment() override { return "Failing drawing"; }
  const char* GetExtType() override { return ".tfl"; }
  int IsLoadEnable(const char* path, int) const override {
    return path == nullptr || (std::strlen(path) > 4 && std::strcmp(path + std::strlen(path) - 4, ".tfl") == 0);
  }
};
}  // namespace

IMPLEMENT_DYNAMIC(CRoTestFailConv, CRoConverter)

static CRoTestFailConv g_conv;
