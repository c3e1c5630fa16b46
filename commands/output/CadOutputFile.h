// What the PDF and mail commands share: the PDF converter and its named
// options, saving a drawing before it is output or sent, and the file
// choices and shell hand-over, which a test can take over.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoCommand;
class CRoConverter;
class CRoMultiFolder;
class CRoConvItem;
class CRoFig;

// The user's side of the output: the file browser for a drawing, the save
// dialog for a PDF, and opening a written file with the user's program.
class CadOutputUi {
 public:
  struct FigFile {
    CString path;
    CRoConverter* pConverter = nullptr;
    CRoConvItem* pItem = nullptr;
  };
  virtual ~CadOutputUi() = default;
  // The file browser over the data, symbol and pattern folders: false when cancelled.
  virtual bool ChooseFigFile(CRoFig* pFig, UINT nHelpID, FigFile* pChoice);
  // The PDF save dialog, opening at *pPath: false when cancelled.
  virtual bool ChoosePdfFile(CString* pPath, UINT nHelpID);
  // Opens the file with the user's program ("xdg-open", not waited for).
  virtual void OpenFile(const CString& path);

  static CadOutputUi* Get();
  // Installs another side (null: the real one); returns the previous.
  static CadOutputUi* Set(CadOutputUi* pUi);
};

// The file browser for saving a drawing over the folder list, opening at
// start with the file name filled in: false when cancelled.
bool roChooseFigSaveFile(const CRoMultiFolder& folders, const CString& start, const CString& name, UINT nHelpID,
                         CadOutputUi::FigFile* pChoice);

// The loaded converter of class "CRoPDFConv", or null.
CRoConverter* roGetPDFConverter();
// Named options of the converter: set an integer; read a boolean, an integer
// or a text (the default when the converter does not know the name or gives
// another type).
void roPdfSetInt(CRoConverter* pConv, const char* lpszName, int nValue);
bool roPdfGetBool(CRoConverter* pConv, const char* lpszName);
int roPdfGetInt(CRoConverter* pConv, const char* lpszName, int nDefault);
CString roPdfGetText(CRoConverter* pConv, const char* lpszName);

// Saves the drawing to the path through the converter (the conversion item's
// write version applies while it writes). Only when the save succeeded does
// the drawing's document become unmodified with the path as its path name
// and title. 1 on success.
int roSaveFigAs(CRoFig* pFig, const CString& path, CRoConverter* pConv, CRoConvItem* pItem);
// Makes sure the drawing is saved as a file before it goes into a PDF: asks
// to overwrite its file or lets the user choose one (bAsk: tell the user
// first when the drawing has no file). 1 when the drawing's file is current;
// 0 when the user declined or the save failed (reported).
int roSaveFigForOutput(CRoCommand* pCommand, CRoFig* pFig, UINT nHelpID, int bAsk);
// A resource string of the command formatted with the arguments.
CString roCommandText(CRoCommand* pCommand, UINT nID);
