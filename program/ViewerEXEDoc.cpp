#include "ViewerEXEDoc.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "AutDocument.h"
#include "ProgramTexts.h"
#include "ViewerEXEView.h"
#include "command/RoCommandManager.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigHold.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileTerm.h"
#include "ole/olecall.h"
#include "ui/uiole.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CViewerEXEDoc, CDocument)

namespace {
CRoFig*& PendingFigSlot() {
  static CRoFig* fig = nullptr;
  return fig;
}
}  // namespace

void CViewerEXEDoc::SetPendingFig(CRoFig* pFig) { PendingFigSlot() = pFig; }

CRoFig* CViewerEXEDoc::TakePendingFig() {
  CRoFig* fig = PendingFigSlot();
  PendingFigSlot() = nullptr;
  return fig;
}

CViewerEXEDoc::~CViewerEXEDoc() {
  CAutBound::Forget(static_cast<CDocument*>(this));
  if (m_pFig != nullptr) {
    CRoFigManager* manager = roGetFigManager();
    if (manager->Remove(m_pFig) == 0) delete m_pFig;  // never listed: still ours
    m_pFig = nullptr;
  }
}

CString CViewerEXEDoc::GetFrameTitle() const {
  CString title = GetTitle();
  if (IsModified()) title += " *";
  return title;
}

BOOL CViewerEXEDoc::IsModified() const {
  return CDocument::IsModified() || (m_pFig != nullptr && m_pFig->IsModified());
}

void CViewerEXEDoc::SetModifiedFlag(BOOL bModified) {
  CDocument::SetModifiedFlag(bModified);
  if (!bModified && m_pFig != nullptr) m_pFig->SetModifiedFlag(0);
}

BOOL CViewerEXEDoc::SaveModified() {
  if (!IsModified()) return TRUE;
  // Nobody to ask outside a client's call (whose call a box would answer).
  if (!AfxOleGetUserCtrl() && brask::CurrentClientCall() == nullptr) return FALSE;
  CString prompt;
  prompt.Format(dravelin::TextAskToSave(), GetTitle().IsEmpty() ? GetPathName().GetString() : GetTitle().GetString());
  CWnd* main = AfxGetMainWnd();
  switch (::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, prompt, dravelin::TextCaption(),
                        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return DoSave(GetPathName(), TRUE);
    case IDNO:
      SetModifiedFlag(FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

// The folder of recovery copies, made when missing; empty when it cannot be.
std::string RecoveryFolder() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  const std::filesystem::path folder = std::filesystem::path(base) / "Brask" / "recovered";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return {};
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return folder.string();
}

}  // namespace

CString CViewerEXEDoc::SaveRecoveryCopy() {
  if (m_pFig == nullptr) return CString();
  const std::string folder = RecoveryFolder();
  if (folder.empty()) return CString();
  // "<name>-<yyyymmdd>-<hhmmss>.zpw" (a number added when that is taken).
  const std::string title = brask::OsPath(GetTitle().IsEmpty() ? "drawing" : GetTitle().GetString());
  std::string stem = std::filesystem::path(title).filename().string();
  if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  if (stem.empty() || stem == "." || stem == "..") stem = "drawing";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target;
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    target = folder + "/" + stem + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".zpw";
    if (!std::filesystem::exists(target, ec)) break;
    target.clear();
  }
  if (target.empty()) return CString();
  bool lossy = false;
  const std::string api = brask::ApiPath(target, &lossy);
  if (lossy || api == GetPathName().GetString()) return CString();
  CRoFileTerm term(AfxGetMainWnd());
  if (term.DoSave(api.c_str(), m_pFig, nullptr, 1) != 1) return CString();
  return CString(api.c_str());
}

BOOL CViewerEXEDoc::CanFreeFig() {
  if (CRoFigHold::AskToLetGo(m_pFig)) return TRUE;
  CString text;
  text.Format(dravelin::TextDrawingInUse(), GetTitle().IsEmpty() ? GetPathName().GetString() : GetTitle().GetString());
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, text, dravelin::TextCaption(), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CViewerEXEDoc::OnOpenDocument(LPCSTR lpszPathName) {
  CRoFig* fig = TakePendingFig();
  if (fig == nullptr) return FALSE;
  CRoFigManager* manager = roGetFigManager();
  if (manager->Add(fig, -1) < 0) {
    delete fig;
    return FALSE;
  }
  m_pFig = fig;
  manager->SetActive(fig);
  SetPathName(lpszPathName);
  SetTitle(lpszPathName);
  SetModifiedFlag(FALSE);
  roGetCommandManager()->OnLoadDocument(this, lpszPathName);
  return TRUE;
}

void CViewerEXEDoc::OnCloseDocument() {
  // No image of the drawing is drawn any more when it goes.
  for (int i = 0; i < GetViewCount(); ++i)
    if (auto* view = dynamic_cast<CViewerEXEView*>(GetView(i))) view->StopDrawing();
  roGetCommandManager()->OnCloseDocument(this);
}

void CViewerEXEDoc::SetTitle(LPCSTR lpszPath) {
  CString path = lpszPath != nullptr ? lpszPath : "";
  // A drawing split into its layouts, and each layout (which has no file of
  // its own), is named after the file read and its layout's name.
  bool split = false;
  if (CRoExtraDataCtrl* extra = m_pFig != nullptr ? m_pFig->GetExtraDataCtrl() : nullptr) {
    CRoExtraData* org = extra->GetData("Dravelin::DivFigOrgPath");
    const char* text = org != nullptr ? static_cast<const char*>(org->GetBasePtr()) : nullptr;
    if (path.IsEmpty() && text != nullptr && org->GetSize() > 0) {
      path = CString(text, static_cast<int>(strnlen(text, org->GetSize())));
      split = true;
    } else {
      split = extra->GetData("Dravelin::DivFig") != nullptr;
    }
  }
  // An archive member is named by its archive's file name, "|" and the member.
  const int bar = path.Find('|');
  const CString folderPart = bar < 0 ? path : path.Left(bar);
  const int slash = std::max(folderPart.ReverseFind('/'), folderPart.ReverseFind('\\'));
  CString title = slash < 0 ? path : path.Mid(slash + 1);
  const char* layout = split && m_pFig->GetFigInt() != nullptr ? m_pFig->GetFigInt()->GetFigInfoString("Name") : nullptr;
  if (layout != nullptr && *layout != '\0') title += CString("; ") + layout;
  CDocument::SetTitle(title);
  for (int i = 0; i < GetViewCount(); ++i)
    if (auto* view = dynamic_cast<CViewerEXEView*>(GetView(i))) view->UpdateFrameTitle();
}

BOOL CViewerEXEDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) { return SaveFigure(lpszPathName, nullptr, bReplace); }

BOOL CViewerEXEDoc::SaveFigure(LPCSTR lpszPathName, CRoConverter* pConv, BOOL bReplace) {
  if (m_pFig == nullptr) return FALSE;
  const CString path = lpszPathName != nullptr && *lpszPathName != '\0' ? CString(lpszPathName) : GetPathName();
  if (path.IsEmpty() || (m_pFig->IsReadOnly() && path == GetPathName())) return FALSE;
  // Saved as every save is: through a work file, with the backup the settings ask for.
  CRoFileTerm term(AfxGetMainWnd());
  if (term.DoSave(path, m_pFig, pConv, 1) != 1) return FALSE;
  if (bReplace) {
    SetPathName(path);
    SetTitle(path);
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}
