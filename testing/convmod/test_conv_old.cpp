// A converter plug-in built for an older kernel: its version key does not fit,
// so it is reported and never loaded (its converter would claim ".old").
#include "figure/RoConverter.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (2, 5, 1, 0), (2, 5, 1, 0), {"ProductName", "Old converter"},
                     {"ProductVersion", "2 , 5 , 1 , 0"}, {"QoConverterVersion", "2 , 9 , 0 , 0"});

namespace {
class CRoTestOldConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoTestOldConv)

 public:
  const char* GetComment() override { return "Old drawing"; }
  const char* GetExtType() override { return ".old"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
};
}  // namespace

IMPLEMENT_DYNAMIC(CRoTestOldConv, CRoConverter)

static CRoTestOldConv g_conv;
