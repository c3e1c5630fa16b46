// Helpers for ScriptTestKit.h: the test program's Qt application.
#include <QCoreApplication>
#include <QTimer>

#include "QtTestApp.h"

namespace script_test {

void EnsureQtApp() { brask_test::QtTestApp(); }

void PostToEventLoop(int ms, int* counter) {
  QTimer::singleShot(ms, [counter] { ++*counter; });
  QMetaObject::invokeMethod(QCoreApplication::instance(), [counter] { ++*counter; }, Qt::QueuedConnection);
}

}  // namespace script_test
