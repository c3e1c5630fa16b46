#include "output/CadPDF.h"

#include <string>
#include <vector>

#include "base/RoPathString.h"
#include "base/RoTempFile.h"
#include "base/roVariant.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileTerm.h"
#include "ole/oleauto.h"
#include "output/CadOutputFile.h"
#include "settings/RoMapiSession.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "view/CadWaitCursor.h"

IMPLEMENT_DYNCREATE(CCadPDFSetup, CRoCommand)
IMPLEMENT_DYNCREATE(CCadPDFout, CCadCommand)
IMPLEMENT_DYNCREATE(CCadPDFMail, CCadCommand)

// The message boxes' retry button set: an answer other than retry gives up.
#ifndef MB_RETRYCANCEL
#define MB_RETRYCANCEL 0x00000005u
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef MB_ICONSTOP
#define MB_ICONSTOP 0x00000010u
#endif

namespace CadPDF_detail {

enum : UINT {
  pdfIdsNoConverter = 12323,
  pdfIdsExists = 12324,
  pdfIdsReadOnly = 12325,
  pdfIdsEmbedFailed = 12326,
  pdfIdsNothingSaved = 12327,
  pdfIdsWriteFailed = 12328,
  pdfIdsNoMapi = 12329,
  pdfIdsNoElements = 12330,
  pdfIdsLogonError = 12331,
  pdfIdsAttachment = 12332,
  pdfIdsLinkMissing = 12333,
  pdfIdsAttachFailed = 12334,
};
constexpr int pdfKModeSettings = 112, pdfKModeFile = 16, pdfKModeMail = 32;

CWnd* pdfMainWindow() { return AfxGetMainWnd(); }

UINT pdfHelpID(CRoCommand* pCommand) { return static_cast<UINT>(pCommand->GetMenuID() & ~ROCMD_KEEPALIVE_BIT); }

void pdfSetHelp(const char* page) {
  CRoConverter* conv = roGetPDFConverter();
  if (conv == nullptr) return;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_LPSTR;
  v.pszVal = const_cast<char*>(page);
  conv->SetProperty("DoHelp", v);
}

void pdfUpdateChecked(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI, bool enable) {
  CRoCommandManager* manager = roGetCommandManager();
  pCmdUI->SetCheck(manager != nullptr && pRuntime != nullptr && manager->IsRunningCommand(pRuntime->GetMenuID()) ? 1
                                                                                                               : 0);
  pCmdUI->Enable(enable ? TRUE : FALSE);
}

CString pdfFormatted(CRoCommand* pCommand, UINT nID, const char* text) {
  CString s;
  s.Format(roCommandText(pCommand, nID), text);
  return s;
}

CString pdfCounted(CRoCommand* pCommand, UINT nID, int count) {
  CString s;
  s.Format(roCommandText(pCommand, nID), count);
  return s;
}

// A title cut before its first character a file name cannot hold (unless that is the first).
CString pdfFileNameFromTitle(const CString& title) {
  const char* bad = CRoPathString::FindDisableChar(title);
  if (bad == nullptr || bad == title.GetString()) return title;
  return title.Left(int(bad - title.GetString()));
}

CString pdfFolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

// Sets "FileMenuMode" to 1 and back to 0 on every path out.
class pdfMenuMode {
 public:
  explicit pdfMenuMode(CRoConverter* pConv) : m_pConv(pConv) { roPdfSetInt(pConv, "FileMenuMode", 1); }
  ~pdfMenuMode() { roPdfSetInt(m_pConv, "FileMenuMode", 0); }
  pdfMenuMode(const pdfMenuMode&) = delete;
  pdfMenuMode& operator=(const pdfMenuMode&) = delete;

 private:
  CRoConverter* m_pConv;
};

// Hands the areas to the converter for one output and takes them back on
// every path out, so that no later output of any drawing inherits them.
class pdfAreas {
 public:
  pdfAreas(CRoConverter* pConv, const DRect* pAreas, int nCount) : m_pConv(pConv) {
    Clear();
    for (int i = 0; pAreas != nullptr && i < nCount; ++i) {
      CRoVtDoubleArray numbers;
      for (double d : {pAreas[i].minX, pAreas[i].minY, pAreas[i].maxX, pAreas[i].maxY}) numbers.Add(d);
      VARIANT area;
      VariantInit(&area);
      if (vtSetArrayValue(&area, VTARRAY_DOUBLE, &numbers)) m_pConv->SetProperty("SetArea", area);
      VariantClear(&area);
    }
  }
  ~pdfAreas() { Clear(); }
  pdfAreas(const pdfAreas&) = delete;
  pdfAreas& operator=(const pdfAreas&) = delete;

 private:
  void Clear() {
    VARIANT empty;
    VariantInit(&empty);
    m_pConv->SetProperty("SetArea", empty);
  }
  CRoConverter* m_pConv;
};

// Writes the PDF through the converter; the drawing keeps its own path name.
int pdfSavePdf(CRoFig* pFig, CRoConverter* pConv, const CString& path) {
  const CString own = pFig->GetPathName();
  int ok = 0;
  {
    CRoFileTerm term;
    ok = term.DoSave(path, pFig, pConv, 1);
  }
  pFig->SetPathName(own);
  return ok == 1 ? 1 : 0;
}

}  // namespace CadPDF_detail

using namespace CadPDF_detail;

// ---- CCadPDFSetup

void CCadPDFSetup::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  pdfUpdateChecked(pRuntime, pCmdUI, roGetPDFConverter() != nullptr);
}

void CCadPDFSetup::OnHelpStatic(CRoCommandRuntime*) { pdfSetHelp("PDFSettings.htm"); }

int CCadPDFSetup::OnRun() {
  CRoConverter* conv = roGetPDFConverter();
  if (conv == nullptr) return 0;
  pdfMenuMode mode(conv);
  conv->DoProperty(pdfMainWindow(), pdfKModeSettings);
  return 0;
}

// ---- CCadPDFout

void CCadPDFout::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  CRoFigManager* figs = roPeekFigManager();
  pdfUpdateChecked(pRuntime, pCmdUI, roGetPDFConverter() != nullptr && figs != nullptr && figs->GetActive() != nullptr);
}

void CCadPDFout::OnHelpStatic(CRoCommandRuntime*) { pdfSetHelp("PDFFileOut.htm"); }

int CCadPDFout::OnRun() {
  CRoCommandResource resource(this);
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return 0;
  CRoConverter* conv = roGetPDFConverter();
  if (conv == nullptr) {
    ::MessageBoxA(nullptr, roCommandText(this, pdfIdsNoConverter), nullptr,
                  MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return 0;
  }
  if (roGetFigManager()->GetDocument(fig) == nullptr) return 0;
  pdfMenuMode mode(conv);
  if (!roPdfGetBool(conv, "FileNoDialog") && conv->DoProperty(pdfMainWindow(), pdfKModeFile) == 0) return 0;
  if (roPdfGetBool(conv, "BindFigFile") || roPdfGetBool(conv, "EmbedFigFile"))
    if (!roSaveFigForOutput(this, fig, pdfHelpID(this), 0)) return 0;
  WritePdf(this, fig, conv);
  return 0;
}

int CCadPDFout::WriteAreas(CRoCommand* pCommand, CRoFig* pFig, const DRect* pAreas, int nCount) {
  CRoConverter* conv = roGetPDFConverter();
  if (conv == nullptr || pFig == nullptr) return 0;
  pdfMenuMode mode(conv);
  const pdfAreas areas(conv, pAreas, nCount);
  if (roPdfGetBool(conv, "BindFigFile") || roPdfGetBool(conv, "EmbedFigFile"))
    if (!roSaveFigForOutput(pCommand, pFig, pdfHelpID(pCommand), 0)) return 0;
  return WritePdf(pCommand, pFig, conv);
}

int CCadPDFout::WritePdf(CRoCommand* pCommand, CRoFig* pFig, CRoConverter* pConv) {
  CRoPathString path(pFig->GetPathName());
  if (path.IsEmpty())
    if (CDocument* doc = roGetFigManager()->GetDocument(pFig)) path = pdfFileNameFromTitle(doc->GetTitle());
  path.SetExt(".PDF");

  const CString target = roPdfGetText(pConv, "TargetFolder.P");
  const int overwrite = roPdfGetInt(pConv, "OverWrite", 0);
  const int folderMode = roPdfGetInt(pConv, "FolderSpecify", 0);
  const bool launch = roPdfGetBool(pConv, "ShellLaunch");
  bool browse = roPdfGetBool(pConv, "FileBrowse");
  if (folderMode == 0) {
    const CRoPathString folder(pdfFolderOf(path));
    if (folder.IsEmpty() || !folder.IsFolderExist()) browse = true;
  } else if (folderMode == 1) {
    const CRoPathString folder(target);
    if (!target.IsEmpty() && folder.IsFolderExist()) path.SetDir(target, 1);
    else browse = true;
  }

  // The file's place; an existing file is replaced only by a complete write.
  bool browsed = false;
  for (;;) {
    if (browse) {
      CString chosen = path;
      if (!CadOutputUi::Get()->ChoosePdfFile(&chosen, pdfHelpID(pCommand))) return 0;
      path = chosen;
      browsed = true;
      browse = false;
    }
    if (!path.IsFileExist()) break;
    if (!browsed && overwrite == 0) {
      const CString text = [&] {
        CString s;
        s.Format(roCommandText(pCommand, pdfIdsExists), path.GetString(), "");
        return s;
      }();
      const int answer = ::MessageBoxA(nullptr, text, nullptr, MB_YESNOCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND);
      if (answer == IDNO) {
        browse = true;
        continue;
      }
      if (answer != IDYES && answer != IDOK) return 0;
    } else if (overwrite == 2) {
      return 0;
    }
    break;
  }
  while (path.IsFileExist() && path.IsReadOnly()) {
    CString text;
    text.Format(roCommandText(pCommand, pdfIdsReadOnly), path.GetString(), "");
    if (::MessageBoxA(nullptr, text, nullptr, MB_RETRYCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND) != IDRETRY)
      return 0;
  }

  const int saved = pdfSavePdf(pFig, pConv, path);
  const int failed = roPdfGetInt(pConv, "EmbedFailed", 0);
  const int count = roPdfGetInt(pConv, "EntityCount", 0);
  if (saved && count > 0) {
    // Where the file went, in the information output beside the failures.
    CString done;
    done.Format("[%s]\nへ保存しました。", path.GetString());
    pCommand->OutputInfoString(done + "\r\n", 0);
    if (launch) CadOutputUi::Get()->OpenFile(path);
    if (failed > 0)
      ::MessageBoxA(nullptr, pdfCounted(pCommand, pdfIdsEmbedFailed, failed), nullptr, MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  const CString text = pdfFormatted(pCommand, saved ? pdfIdsNothingSaved : pdfIdsWriteFailed, path);
  pCommand->OutputInfoString(text + "\r\n", 0);
  ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
  // An empty PDF goes; a failed write has left any earlier file as it was.
  if (saved && path.IsFileExist()) path.FileDelete();
  return 0;
}

// ---- CCadPDFMail

void roAttach(CRoMapiMessage* pMessage, const CString& path) {
  pMessage->m_Attachments.Add(path);
  pMessage->m_AttachmentTitles.Add(path.Mid(path.ReverseFind('/') + 1));
}

int roAttachLinkedFiles(CRoCommand* pCommand, const CStringArray& entries, std::vector<CString>* pSeen,
                        CRoMapiMessage* pMessage) {
  int missing = 0;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CString entry = entries[i], description;
    const int br = entry.Find('\n');
    if (br >= 0) {
      description = entry.Mid(br + 1);
      entry = entry.Left(br);
    }
    if (entry.IsEmpty() || entry[entry.GetLength() - 1] == '/') continue;
    bool seen = false;
    for (const CString& s : *pSeen) seen = seen || s == entry;
    if (seen) continue;
    pSeen->push_back(entry);
    if (CRoPathString(entry).IsFileExist()) {
      roAttach(pMessage, entry);
      continue;
    }
    CString text;
    text.Format(roCommandText(pCommand, pdfIdsLinkMissing),
                description.IsEmpty() ? roCommandText(pCommand, pdfIdsAttachment).GetString() : description.GetString(),
                entry.GetString());
    pCommand->OutputInfoString(text, 0);
    ++missing;
  }
  return missing;
}

void CCadPDFMail::OnHelpStatic(CRoCommandRuntime*) { pdfSetHelp("PDFFileMail.htm"); }

int CCadPDFMail::OnRun() {
  CRoCommandResource resource(this);
  CRoMapiSession session;
  if (!session.MapiInstalled()) {
    ::MessageBoxA(nullptr, roCommandText(this, pdfIdsNoMapi), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return 0;
  }
  CRoConverter* conv = roGetPDFConverter();
  if (conv == nullptr) {
    ::MessageBoxA(nullptr, roCommandText(this, pdfIdsNoConverter), nullptr,
                  MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return 0;
  }
  CRoFigManager* figs = roGetFigManager();
  pdfMenuMode mode(conv);
  const int confirmed = conv->DoProperty(pdfMainWindow(), pdfKModeMail);
  const bool bindFig = roPdfGetBool(conv, "BindFigFile");
  const bool bindLinked = roPdfGetBool(conv, "BindLinkedFile");
  const bool mustSave = bindFig || roPdfGetBool(conv, "EmbedFigFile");

  bool cancelled = confirmed == 0;
  std::vector<CRoFig*> list;
  if (!cancelled) {
    const int n = roPdfGetInt(conv, "GetFigNo:-1", 0);
    for (int i = 0; i < n && !cancelled; ++i) {
      CString name;
      name.Format("GetFigNo:%d", i);
      CRoFig* fig = figs->GetFig(roPdfGetInt(conv, name, -1));
      if (fig == nullptr) continue;
      if (mustSave && !roSaveFigForOutput(this, fig, pdfHelpID(this), n > 1 ? 1 : 0)) cancelled = true;
      else list.push_back(fig);
    }
  }

  CadWaitCursor wait;
  struct Kept {
    CString pdf;
    CRoFig* fig;
  };
  std::vector<Kept> kept;
  int failedFiles = 0, missing = 0;
  for (CRoFig* fig : list) {
    if (cancelled) break;
    CDocument* doc = figs->GetDocument(fig);
    if (doc == nullptr) continue;
    CRoPathString title(doc->GetTitle());
    const CString ext = title.GetExt();
    CString name = pdfFileNameFromTitle(ext.IsEmpty() ? CString(title) : title.Left(title.GetLength() - ext.GetLength()));
    CString folder = fig->GetFigTempFolder(1);
    if (folder.IsEmpty() || !CRoPathString(folder).IsFolderExist()) folder = roGetTempPath();
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    CRoPathString pdf(folder + name + ".PDF");
    if (pdf.IsFileExist()) pdf.FileDelete();
    const int saved = pdfSavePdf(fig, conv, pdf);
    if (roPdfGetBool(conv, "bAbort")) {
      cancelled = true;
      break;
    }
    if (roPdfGetInt(conv, "EntityCount", 0) == 0) {
      const CString text = pdfFormatted(this, pdfIdsNoElements, doc->GetTitle());
      OutputInfoString(text + "\r\n", 0);
      if (pdf.IsFileExist()) pdf.FileDelete();
      if (::MessageBoxA(nullptr, text, nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
        cancelled = true;
        break;
      }
      continue;
    }
    failedFiles += roPdfGetInt(conv, "EmbedFailed", 0);
    if (saved && pdf.IsFileExist()) kept.push_back({pdf, fig});
  }

  if (!cancelled && !kept.empty()) {
    if (!session.Logon("", "", nullptr)) {
      if (session.GetLastError() != CRoMapiSession::kMapiUserAbort) {
        ::MessageBoxA(nullptr, roCommandText(this, pdfIdsLogonError), GetCommandName(), MB_OK | MB_ICONSTOP);
      }
    } else {
      CRoMapiMessage message;
      auto attach = [&message](const CString& path) { roAttach(&message, path); };
      std::vector<CString> linkedSeen;
      for (const Kept& k : kept) {
        attach(k.pdf);
        if (bindFig && !k.fig->GetPathName().IsEmpty()) attach(k.fig->GetPathName());
        if (!bindLinked) continue;
        CStringArray linked;
        k.fig->GetLinkedFiles(0, linked);
        missing += roAttachLinkedFiles(this, linked, &linkedSeen, &message);
      }
      session.Send(message, CRoMapiSession::kMapiLogonUI | CRoMapiSession::kMapiDialog);
    }
  }

  CString text;
  if (failedFiles > 0) text = pdfCounted(this, pdfIdsEmbedFailed, failedFiles);
  if (missing > 0) {
    if (!text.IsEmpty()) text += "\r\n";
    text += pdfCounted(this, pdfIdsAttachFailed, missing);
  }
  if (!text.IsEmpty()) ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONINFORMATION);
  return 0;
}
