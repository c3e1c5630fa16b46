// Dravelin: the main program. Starts the modules and managers, shows the main
// frame and opens each drawing named on the command line in its own tab.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>

#include <cstdlib>

#include "ViewerOcxBase.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  int rc = 1;
  {
    CPellisBase app;
    app.ParseCommandLine(argc, argv);
    if (app.InitInstance()) rc = QApplication::exec();
    app.ExitInstance();
  }
  return rc;
}
