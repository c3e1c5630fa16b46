// Helpers for ScriptTestKit.h: the test program's Qt application.
#include "QtTestApp.h"

namespace script_test {

void EnsureQtApp() { brask_test::QtTestApp(); }

}  // namespace script_test
