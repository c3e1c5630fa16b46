// Dravelin: the main program. Starts the modules and managers, shows the main
// frame and opens each drawing named on the command line in its own tab.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>

#include <cstdlib>

#include "ViewerOcxBase.h"
#include "win/winversion.h"

// The program's version record: automation's GetVersionNo answers 513 from it.
BRASK_VERSION_RECORD(VFT_APP, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "Dravelin"}, {"FileVersion", "5, 1, 3, 0"},
                     {"ProductVersion", "5, 1, 3, 0"});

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
