// The PDF output commands: CCadPDFSetup opens the PDF converter's settings,
// CCadPDFout writes the command's drawing to a PDF file, CCadPDFMail writes
// open drawings to PDF files in their work folders and mails them with their
// drawing and linked files as asked. The converter is the plug-in
// "CRoPDFConv", reached through its named options.
#pragma once

#include <vector>

#include "command/RoCadCommand.h"

struct DRect;
class CCmdUI;
class CRoCommandRuntime;
class CRoConverter;
class CRoFig;
class CRoMapiMessage;

class CCadPDFSetup : public CRoCommand {
  DECLARE_DYNCREATE(CCadPDFSetup)

 public:
  int OnRun() override;
  // Checked while running, enabled while the converter is loaded.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  static void OnHelpStatic(CRoCommandRuntime* pRuntime);
};

class CCadPDFout : public CCadCommand {
  DECLARE_DYNCREATE(CCadPDFout)

 public:
  int OnRun() override;
  // Checked while running, enabled while the converter is loaded and a drawing is active.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  static void OnHelpStatic(CRoCommandRuntime* pRuntime);

  // The output of a drawing through the converter after its options are set:
  // the file's place and name, the existing and read-only file questions, the
  // write and the result messages. 1 when a PDF with elements was written.
  static int WritePdf(CRoCommand* pCommand, CRoFig* pFig, CRoConverter* pConv);
  // The output of selected areas (minimum x, minimum y, maximum x, maximum y
  // each): the areas handed to the converter in order, the drawing saved
  // first when the converter binds or embeds it, then WritePdf; the
  // converter holds the areas only for this output. Nothing and no message
  // without the converter; 1 when a PDF with elements was written.
  static int WriteAreas(CRoCommand* pCommand, CRoFig* pFig, const DRect* pAreas, int nCount);
};

class CCadPDFMail : public CCadCommand {
  DECLARE_DYNCREATE(CCadPDFMail)

 public:
  int OnRun() override;
  static void OnHelpStatic(CRoCommandRuntime* pRuntime);
};

// Adds a file to the mail under its file name.
void roAttach(CRoMapiMessage* pMessage, const CString& path);
// Adds the linked files of the entries (a path, optionally followed by a line
// break and a description) to the mail, each path once per mail (*pSeen keeps
// the paths handled); a file that does not exist is written to the command's
// information output. The number of missing files.
int roAttachLinkedFiles(CRoCommand* pCommand, const CStringArray& entries, std::vector<CString>* pSeen,
                        CRoMapiMessage* pMessage);
