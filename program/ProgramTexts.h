// The program's own shown texts (code page 932) and fixed ids.
#pragma once

// Class-library command ids the frames handle.
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
// The items of the recent files and recent folders in the file menu.
#define ID_FILE_MRU_FILE1 57616
#define ID_FILE_MRU_FILE_COUNT 16
#define ID_FILE_MRU_FOLDER1 59200
#define ID_FILE_MRU_FOLDER_COUNT 20

// The built-in command classes pinned to fixed command ids at start-up.
#define ID_CMD_PRINTER_DIRECT 44939
#define ID_CMD_PRINTER_SETUP 44940
#define ID_CMD_PRINTER_OUT 44942
#define ID_CMD_PLOTTER_OUT 44947
#define ID_CMD_PLOTTER_SETUP 44948
#define ID_CMD_CUSTOMIZE 44959

namespace dravelin {

struct FixedCommand {
  const char* className;
  int id;
};
// Every pinned command class with its id.
const FixedCommand* FixedCommands(int* count);

// Texts shown by the program.
const char* TextProductName();
const char* TextCaption();            // message-box caption
// The drawing document template's strings: window title, document name,
// new-file name, filter name, filter extension, registry type id and name.
const char* TextDocStrings();
const char* TextLoadFailed();         // "%s" the path, then the loader's reason
const char* TextLoadFailedNoReason(); // the reason when the loader gave none
// The reason shown for a path the loader gave none for: a missing file or a
// folder says so, anything else cannot be read as a drawing.
const char* TextLoadFailedReason(const char* path);
const char* TextAskToSave();  // "%s" the drawing's title
// The program's log when nobody could be asked about a change: "%s" the
// drawing, then (saved) "%s" the recovery copy.
const char* TextRecoveryCopySaved();
const char* TextRecoveryCopyFailed();
const char* TextDrawingInUse();  // "%s" the drawing's title
const char* TextWorkFolderMissing();  // "%s" the folder
const char* TextRecordStoreFailed();
const char* TextAboutTitle();
const char* TextAboutVersion();       // "%s" the product, "%s" the version
const char* TextMenuFile();
const char* TextMenuOpen();
const char* TextMenuClose();
const char* TextMenuExit();
// The greyed items standing for empty recent lists.
const char* TextMenuRecentFiles();
const char* TextMenuRecentFolders();
// The direct print command, whose own name is the print command's.
const char* TextMenuPrintDirect();
const char* TextMenuHelp();
const char* TextMenuAbout();
const char* TextStatusReady();
const char* TextStrokeFontMissing();  // "%s" the font file looked for
const char* TextLibrariesRefused();   // "%s" the loader's report, a line a library

}  // namespace dravelin
