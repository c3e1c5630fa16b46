#include "output/CadMail.h"

#include "base/RoPathString.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "output/CadOutputFile.h"
#include "output/CadPDF.h"
#include "property/RoProperties.h"
#include "settings/RoMapiSession.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "view/CadWaitCursor.h"

IMPLEMENT_DYNCREATE(CCadMailSend, CCadCommand)
IMPLEMENT_DYNCREATE(CCadMailSendAll, CCadMailSend)

#ifndef MB_ICONSTOP
#define MB_ICONSTOP 0x00000010u
#endif

namespace CadMail_detail {

enum : UINT { mailIdsWriteFailed = 12328, mailIdsNoMapi = 12329, mailIdsLogonError = 12331 };
constexpr int mailKSaveAppData = 12;

UINT mailHelpID(CRoCommand* pCommand) { return static_cast<UINT>(pCommand->GetMenuID() & ~ROCMD_KEEPALIVE_BIT); }

// The session when a mail program can be reached; otherwise the user is told.
bool mailMailReady(CRoCommand* pCommand, const CRoMapiSession& session) {
  if (session.MapiInstalled()) return true;
  ::MessageBoxA(nullptr, roCommandText(pCommand, mailIdsNoMapi), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
  return false;
}

// The command's stored property values, its set made the panel's.
void mailShowProperties(CCadCommand* pCommand) {
  if (CRoProperties* props = pCommand->GetProperties()) {
    props->Load(1, nullptr);
    props->Modify();
  }
}

void mailAttachAll(CRoMapiMessage* pMessage, const CStringArray& files) {
  for (INT_PTR i = 0; i < files.GetSize(); ++i) roAttach(pMessage, files[i]);
}

}  // namespace CadMail_detail

using namespace CadMail_detail;

int roCollectMailFiles(CRoCommand* pCommand, CRoFig* pFig, UINT nHelpID, CStringArray* pList) {
  if (pList != nullptr) pList->RemoveAll();
  if (pFig == nullptr) return 0;
  CString path = pFig->GetPathName();
  if (pFig->IsModified() || path.IsEmpty() || !CRoPathString(path).IsFileExist()) {
    CadOutputUi::FigFile choice;
    if (!CadOutputUi::Get()->ChooseFigFile(pFig, nHelpID, &choice)) return 0;
    if (!roSaveFigAs(pFig, choice.path, choice.pConverter, choice.pItem)) {
      CString text;
      text.Format(roCommandText(pCommand, mailIdsWriteFailed), choice.path.GetString());
      ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
      return 0;
    }
    path = choice.path;
  } else if (pList == nullptr) {
    return 1;
  }
  if (pList == nullptr) return 1;
  pList->Add(path);
  CDocument* doc = roGetFigManager()->GetDocument(pFig);
  CRoCommandManager* manager = roGetCommandManager();
  if (doc == nullptr || manager == nullptr) return 1;
  CObArray apps;
  manager->GetApp(apps);
  for (INT_PTR i = 0; i < apps.GetSize(); ++i) {
    auto* app = static_cast<CRoApp*>(apps[i]);
    if (app == nullptr || !app->HaveAppData(doc)) continue;
    CString data;
    if (app->IsModified(doc) == 0)
      if (LPCSTR p = app->GetAppDataPath(doc)) data = p;
    if (!data.IsEmpty() && CRoPathString(data).IsFileExist()) {
      pList->Add(data);
      continue;
    }
    CString saved = path;
    if (app->SaveModified(doc, saved, mailKSaveAppData) == 0) pList->Add(saved);
  }
  return 1;
}

// ---- CCadMailSend

void CCadMailSend::OnUpdateUIStatic(CRoCommandRuntime*, CCmdUI* pCmdUI) {
  CRoFigManager* figs = roPeekFigManager();
  CRoFig* active = figs != nullptr ? figs->GetActive() : nullptr;
  pCmdUI->Enable(active != nullptr && active->GetFigFather() == nullptr ? TRUE : FALSE);
}

int CCadMailSend::OnRun() {
  mailShowProperties(this);
  CRoMapiSession session;
  if (!mailMailReady(this, session)) return 0;
  {
    CadWaitCursor wait;
    if (!session.Logon("", "", nullptr)) {
      if (session.GetLastError() != CRoMapiSession::kMapiUserAbort)
        ::MessageBoxA(nullptr, roCommandText(this, mailIdsLogonError), GetCommandName(), MB_OK | MB_ICONSTOP);
      return 0;
    }
  }
  CStringArray files;
  if (!roCollectMailFiles(this, roGetFigActive(), mailHelpID(this), &files)) return 0;
  CRoMapiMessage message;
  mailAttachAll(&message, files);
  session.Send(message, CRoMapiSession::kMapiLogonUI | CRoMapiSession::kMapiDialog);
  return 0;
}

// ---- CCadMailSendAll

int CCadMailSendAll::OnRun() {
  mailShowProperties(this);
  CRoMapiSession session;
  if (!mailMailReady(this, session)) return 0;
  {
    CadWaitCursor wait;
    session.Logon("", "", nullptr);
  }
  CWinApp* app = AfxGetApp();
  CDocTemplate* docs = app != nullptr ? app->GetDocTemplate(0) : nullptr;
  if (docs == nullptr) return 0;
  CRoFigManager* figs = roGetFigManager();
  CRoMapiMessage message;
  int collected = 0;
  for (int i = 0; i < docs->GetDocumentCount(); ++i) {
    CRoFig* fig = figs->GetFig(docs->GetDocument(i));
    if (fig == nullptr || fig->GetFigFather() != nullptr) continue;
    CStringArray files;
    if (!roCollectMailFiles(this, fig, mailHelpID(this), &files)) return 0;
    mailAttachAll(&message, files);
    ++collected;
  }
  if (collected > 0) session.Send(message, CRoMapiSession::kMapiDialog);
  return 0;
}
