// A test command library of the test application, judged by its group key.
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (1, 0, 0, 0), (1, 0, 0, 0), {"QoGroupVersion", "5, 1, 4, 0"});

class CCmdTestOpen : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestOpen)
 public:
  int OnRun() override { return 1; }
};
IMPLEMENT_DYNCREATE(CCmdTestOpen, CRoCommand)

class CCmdTestView : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestView)
};
IMPLEMENT_DYNCREATE(CCmdTestView, CRoCommand)

static CRoGroup fileGroup("@TestGroup::001", "ファイル\nファイル(&F)", 0x1, nullptr);
static CRoCommandRuntime openCmd(RUNTIME_CLASS(CCmdTestOpen), "@TestGroup::001", -1, 1, 0x1, "ファイル-開く\n開く",
                                 0, 0x10000, &CRoCommand::OnUpdateUIStatic, nullptr);
static CRoCommandRuntime viewCmd(RUNTIME_CLASS(CCmdTestView), nullptr, -1, 1, 0x1, "表示\n表示", 0, 0x10000, nullptr,
                                 nullptr);

// A command whose text and image come from the library's resources.
class CCmdTestImage : public CRoCommand {
  DECLARE_DYNCREATE(CCmdTestImage)
};
IMPLEMENT_DYNCREATE(CCmdTestImage, CRoCommand)
static CRoCommandRuntime imageCmd(RUNTIME_CLASS(CCmdTestImage), nullptr, -1, 1, 0, 300, 0, 0x10000, nullptr, nullptr);
