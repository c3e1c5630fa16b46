// Dravelin: the main program. Starts the modules and managers, shows the main
// frame and opens each drawing named on the command line in its own tab.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>

#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "win/winversion.h"

// The program's version record: automation's GetVersionNo answers 513 from it.
BRASK_VERSION_RECORD(VFT_APP, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "Dravelin"}, {"FileVersion", "5, 1, 3, 0"},
                     {"ProductVersion", "5, 1, 3, 0"});

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  // Qt's own dialogs (print, page set-up, file) speak Japanese as the program does.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), "qt", "_",
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  int rc;
  {
    CPellisBase app;
    app.ParseCommandLine(argc, argv);
    // View actions never wait for the drawing: it is drawn on drawing threads.
    CViewerEXEView::SetDrawInBackground(true);
    rc = app.InitInstance() ? QApplication::exec() : app.ExitCode();
    app.ExitInstance();
  }
  return rc;
}
