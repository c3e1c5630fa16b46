#include "ViewerDoc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "BraskRecentFileList.h"
#include "BraskViewCtrl.h"
#include "MainFrm.h"
#include "MarkupBox.h"
#include "figure/RoConvItem.h"
#include "OcxChildFrame.h"
#include "OcxView.h"
#include "ProgramTexts.h"
#include "ViewerOcxBase.h"
#include "base/RoPathString.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileBrowser.h"
#include "settings/RoSystemEnv.h"
#include "file/dialogs/RoFileTerm.h"
#include "settings/RoUserProperty.h"
#include "ui/uifiletype.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CViewerDoc, CViewerEXEDoc)

namespace {

// Every part of the drawing but the path and the read-only state.
constexpr unsigned kEmptyCopyMask = static_cast<unsigned>(-65);

CString UntitledName(const CRoFig* pFig) {
  CString name;
  name.Format("無題 %d", (pFig ? pFig->GetNo() : 0) + 1);
  return name;
}

// The text of an extra-data block, bounded by its size; empty when missing.
CString ExtraDataText(CRoFig* pFig, LPCSTR lpszName, BOOL* pFound) {
  *pFound = FALSE;
  CRoExtraDataCtrl* ctrl = pFig->GetExtraDataCtrl();
  CRoExtraData* data = ctrl ? ctrl->GetData(lpszName) : nullptr;
  if (data == nullptr) return CString();
  *pFound = TRUE;
  const DWORD size = data->GetSize();
  const char* text = size > 0 ? static_cast<const char*>(data->GetCPtr(0)) : nullptr;
  return text ? CString(text, static_cast<int>(strnlen(text, size))) : CString();
}

void EnsureStandardStore(CRoFig* pFig) {
  CRoDtbCtrl* stores = pFig->GetDtbCtrl();
  if (stores != nullptr && stores->FindName(DTBCTRL_STANDARD_NAME) < 0) stores->Create(DTBCTRL_STANDARD_NAME);
}

void ShowSaveError(LPCSTR lpszText, UINT nType) {
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, lpszText, "保存", nType);
}

// Restores the drawing's read-only state on every way out of a save.
class ReadOnlyKeeper {
 public:
  explicit ReadOnlyKeeper(CRoFig* pFig) : m_pFig(pFig), m_nState(pFig->IsReadOnly()) {}
  ~ReadOnlyKeeper() {
    if (m_pFig->IsReadOnly() != m_nState) m_pFig->SetReadOnly(m_nState);
  }
  ReadOnlyKeeper(const ReadOnlyKeeper&) = delete;
  ReadOnlyKeeper& operator=(const ReadOnlyKeeper&) = delete;

 private:
  CRoFig* m_pFig;
  int m_nState;
};

// Whether to save the changes of the named drawing: IDYES, IDNO or IDCANCEL.
int AskToSave(const CString& name) {
  CString prompt;
  prompt.Format("%s への変更を保存しますか?", name.GetString());
  CWnd* main = AfxGetMainWnd();
  return ::MessageBoxA(main ? main->m_hWnd : nullptr, prompt, dravelin::TextCaption(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}


}  // namespace

// ---------------------------------------------------------------------------
// Construction

CViewerDoc::CViewerDoc() {
  // A pending figure that cannot be listed stays with whoever placed it.
  CRoFig* pending = TakePendingFig();
  CRoFig* fig = pending != nullptr ? pending : new CRoFig();
  CRoFigManager* figs = roGetFigManager();
  if (figs->GetFig(fig->GetNo()) != fig && figs->Add(fig, -1) < 0) {
    if (pending == nullptr) delete fig;
    return;
  }
  AttachFig(fig);
  EnsureStandardStore(fig);
}

CViewerDoc::~CViewerDoc() {
  // Controls keep the document they opened last without owning it.
  for (CBraskViewCtrl* ctrl : CBraskViewCtrl::Instances())
    if (ctrl->m_pDocument == this) ctrl->m_pDocument = nullptr;
}

BOOL CViewerDoc::HasDocument(const CRoFig* pFig) {
  // A document without a window is known only to its template.
  CWinApp* app = AfxGetApp();
  if (app == nullptr || pFig == nullptr) return FALSE;
  for (int t = 0; t < app->GetDocTemplateCount(); ++t) {
    CDocTemplate* pTemplate = app->GetDocTemplate(t);
    for (int i = 0; i < pTemplate->GetDocumentCount(); ++i)
      if (auto* doc = dynamic_cast<CViewerEXEDoc*>(pTemplate->GetDocument(i)); doc != nullptr && doc->GetFig() == pFig)
        return TRUE;
  }
  return FALSE;
}

int CViewerDoc::SetPendingFig(CRoFig* pFig) {
  if (pFig != nullptr && (roGetFigManager()->GetDocument(pFig) != nullptr || HasDocument(pFig))) return 0;
  CViewerEXEDoc::SetPendingFig(pFig);
  return 1;
}

// ---------------------------------------------------------------------------
// Opening and closing

BOOL CViewerDoc::OnNewDocument() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return FALSE;
  if (!fig->GetPathName().IsEmpty()) {
    // A drawing handed over through the pending slot.
    roGetCommandManager()->OnLoadDocument(this, fig->GetPathName());
  } else {
    EnsureStandardStore(fig);
    roGetFigManager()->SetActive(fig);
  }
  return TRUE;
}

BOOL CViewerDoc::OnOpenDocument(LPCSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') return OnNewDocument();
  CRoFig* fig = GetFig();
  if (fig == nullptr) return FALSE;
  {
    const CRoFig empty;
    fig->Copy(empty, kEmptyCopyMask);
  }
  m_bClosing = 0;
  CRoFileTerm term(nullptr);
  term.SetUIEnable(1);
  if (term.DoLoad(lpszPathName, fig, nullptr, 1) == 0) return FALSE;
  EnsureStandardStore(fig);
  if (CRoViewCtrl* views = fig->GetViewCtrl()) {
    views->ResetArea(-2, nullptr, 1);
    views->Modify(-2);
    views->Redraw(-2, 0, 0);
  }
  SetModifiedFlag(FALSE);
  SetPathName(lpszPathName, TRUE);
  roGetFigManager()->SetActive(fig);
  roGetCommandManager()->OnLoadDocument(this, lpszPathName);
  return TRUE;
}

void CViewerDoc::OnCloseDocument() {
  roGetCommandManager()->TerminateAll();
  m_bClosing = 1;
  CViewerEXEDoc::OnCloseDocument();
}

void CViewerDoc::CloseDocument() {
  roGetCommandManager()->TerminateAll();
  // The frames of the document's views, each once; all but the last close
  // first, the last one takes the document with it.
  std::vector<CChildFrame*> frames;
  for (int i = 0; i < GetViewCount(); ++i)
    if (auto* view = dynamic_cast<CViewerEXEView*>(GetView(i)))
      if (CChildFrame* frame = view->GetParentFrame();
          frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
        frames.push_back(frame);
  for (CChildFrame* frame : frames)
    if (auto* main = dynamic_cast<CMainFrame*>(frame->m_pParentFrame)) main->CloseChild(frame);
  if (!frames.empty()) return;
  // Without a window the document closes by itself.
  OnCloseDocument();
  if (CDocTemplate* t = GetDocTemplate()) t->RemoveDocument(this);
  delete this;
}

void CViewerDoc::DeleteContents() {
  if (m_bClosing) return;
  CRoCommandManager* manager = roGetCommandManager();
  manager->OnChangedDocument(this);
  manager->OnPreChangeDocument(this);
  manager->OnCloseDocument(this);
  if (CRoFig* fig = GetFig()) {
    const CRoFig empty;
    fig->Copy(empty, kEmptyCopyMask);
  }
}

BOOL CViewerDoc::SaveModified() {
  CRoFig* fig = GetFig();
  if (GetPathName().IsEmpty()) {
    // An untitled drawing is always offered for saving.
    switch (AskToSave(UntitledName(fig))) {
      case IDNO:
        return TRUE;
      case IDYES:
        // A save that did not happen keeps the drawing open.
        return OnFileSaveAs();
      default:
        return FALSE;
    }
  }
  CString name = GetPathName();
  int prompt = 1;
  for (CRoApp* app : roGetCommandManager()->GetApps()) {
    if (app == nullptr || !app->IsModified(this)) continue;
    const int answer = app->SaveModified(this, name, prompt);
    if (answer == 2) return FALSE;
    if (answer == 0) prompt = 0;
  }
  if (fig != nullptr && fig->IsModified() && prompt) {
    // The drawing itself changed and no application spoke for it.
    switch (AskToSave(name)) {
      case IDNO:
        return TRUE;
      case IDYES:
        return OnSaveDocument(name);
      default:
        return FALSE;
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Path, title and state

void CViewerDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName ? lpszPathName : "");
  SetTitle(nullptr);
  if (bAddToMRU && lpszPathName != nullptr && *lpszPathName != '\0')
    if (auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp()); app && app->GetRecentFileList())
      app->GetRecentFileList()->Add(lpszPathName);
}

void CViewerDoc::SetTitle(LPCSTR lpszTitle) {
  if (m_bClosing) return;
  CRoFig* fig = GetFig();
  if (fig == nullptr) {
    CDocument::SetTitle(lpszTitle ? lpszTitle : "");
  } else {
    CString name = fig->GetPathName();
    BOOL split = FALSE;
    if (name.IsEmpty()) {
      BOOL found = FALSE;
      const CString original = ExtraDataText(fig, "Dravelin::DivFigOrgPath", &found);
      if (!original.IsEmpty()) {
        name = original;
        split = TRUE;
      }
    } else {
      ExtraDataText(fig, "Dravelin::DivFig", &split);
    }
    int kind = 0;
    CRoFig* father = fig->GetFigFather(nullptr, nullptr, &kind);
    CString title;
    if (name.IsEmpty()) {
      title = UntitledName(fig);
    } else if (!roGetUserProperty()->IsTitleFullPath() || father != nullptr) {
      const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
      title = slash < 0 ? name : name.Mid(slash + 1);
    } else {
      title = name;
    }
    if (split) {
      CRoFigInt* info = fig->GetFigInt();
      const char* drawingName = info ? info->GetFigInfoString("Name") : nullptr;
      title += "; ";
      title += drawingName ? drawingName : "";
    }
    if (fig->IsReadOnly()) title += "(上禁)";
    if (father != nullptr && (kind == 1 || kind == 3)) title = CString("部分図: ") + title;
    if (father != nullptr && kind == 2) title = CString("線端図: ") + title;
    if (IsModified()) title += " *";
    CDocument::SetTitle(title);
  }
  UpdateFrameCounts();
}

CString CViewerDoc::GetFileTypeExtension() const {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return CString();
  CString text;
  if (CRoConverter* converter = fig->GetConverter()) {
    // The converter's extension-type text: its first extension.
    text = converter->GetExtType() != nullptr ? converter->GetExtType() : "";
    const int dot = text.Find('.');
    if (dot < 0) return CString();
    text = text.Mid(dot);
    for (int i = 1; i < text.GetLength(); ++i)
      if (text[i] == ';' || text[i] == ' ' || text[i] == ',' || text[i] == ')' || text[i] == '|') {
        text = text.Left(i);
        break;
      }
    return text;
  }
  text = GetPathName();
  const int slash = std::max(text.ReverseFind('/'), text.ReverseFind('\\'));
  const int dot = text.ReverseFind('.');
  return dot > slash ? text.Mid(dot) : CString();
}

void CViewerDoc::UpdateFrameCounts() {
  // The file type's small icon on every visible window of the drawing.
  const CString extension = GetFileTypeExtension();
  const int icon = extension.IsEmpty() ? -1 : brask::ui::FileTypeIconIndex(static_cast<LPCSTR>(extension));
  for (int i = 0; i < GetViewCount(); ++i) {
    auto* view = dynamic_cast<CViewerEXEView*>(GetView(i));
    if (view == nullptr) continue;
    if (auto* frame = dynamic_cast<COcxChildFrame*>(view->GetParentFrame()); frame != nullptr && icon >= 0)
      frame->SetSmallIcon(icon);
    view->UpdateFrameTitle();
  }
}

BOOL CViewerDoc::IsModified() const {
  auto* self = const_cast<CViewerDoc*>(this);
  for (CRoApp* app : roGetCommandManager()->GetApps())
    if (app != nullptr && app->IsModified(self)) return TRUE;
  return FALSE;
}

void CViewerDoc::OnIdle() {
  const int modified = IsModified() ? 1 : 0;
  if (modified == m_bLastModified) return;
  m_bLastModified = modified;
  SetTitle(nullptr);
}

// ---------------------------------------------------------------------------
// Saving

int& CViewerDoc::LastSaveFilterIndex() {
  static int index = 0;
  return index;
}

BOOL CViewerDoc::OnFileSaveAs() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return FALSE;
  const CString name = fig->GetPathName().IsEmpty() ? UntitledName(fig) : fig->GetPathName();
  CWnd* main = AfxGetMainWnd();
  CRoFileBrowser browser(main);
  // The system settings' data, symbol and pattern folders; the name's own
  // folder, or the system folder when it has none and there is no list.
  CRoSystemEnv* env = roGetSystemEnv();
  CRoMultiFolder folders;
  if (env != nullptr) folders = env->GetFileFolders();
  browser.SetFolderList(&folders, -1);
  const int slash = name.ReverseFind('/');
  if (slash > 0)
    browser.SetFolder(name.Left(slash + 1));
  else if (folders.GetCount() == 0 && env != nullptr)
    browser.SetFolder(env->GetSystemFolder());
  browser.SetBrowsCondition(0x1000002);
  browser.SetPluginMask(1);
  browser.SetRegistryKey("FigOpenSave", LastSaveFilterIndex());
  browser.SetFilterString(nullptr, LastSaveFilterIndex());
  browser.SetFileName(slash < 0 ? name : name.Mid(slash + 1));
  browser.SetHelpID(57604);
  CMarkupBox markup(browser, "マークアップも一緒に保存", "SaveWithFig");
  const int answer = browser.DoModal();
  markup.Keep();
  if (answer != IDOK) return FALSE;
  LastSaveFilterIndex() = browser.GetFilterIndex();
  const char* path = browser.GetPathName();
  return path != nullptr && SaveAs(path, browser.GetConvItem());
}

BOOL CViewerDoc::SaveAs(LPCSTR lpszPathName, CRoConvItem* pItem) {
  // A format item with a fixed version writes that version this once.
  if (pItem != nullptr) pItem->SetWriteVersion();
  const BOOL saved = OnSaveDocument(lpszPathName);
  if (pItem != nullptr) pItem->RestoreWriteVersion();
  return saved;
}

BOOL CViewerDoc::OnSaveDocument(LPCSTR lpszPathName) {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return FALSE;
  const BOOL exportMode = roGetUserProperty()->IsExport();
  CRoDtbCtrl* stores = fig->GetDtbCtrl();
  const BOOL standardActive = stores != nullptr && stores->GetActiveDtbNo() >= 0 &&
                              stores->GetActiveDtbNo() == stores->FindName(DTBCTRL_STANDARD_NAME);
  const BOOL follows = (!exportMode && standardActive) || fig->GetPathName().IsEmpty();
  const BOOL saved = DoSave(lpszPathName, nullptr, follows);
  if (saved && follows && !exportMode) SetPathName(lpszPathName, TRUE);
  return saved;
}

BOOL CViewerDoc::DoSave(LPCSTR lpszPathName, CRoConverter* pConverter, BOOL bNameFollows) {
  CRoFig* fig = GetFig();
  if (fig == nullptr || lpszPathName == nullptr || *lpszPathName == '\0') return FALSE;
  ReadOnlyKeeper keeper(fig);
  CRoFigManager* figs = roGetFigManager();
  // Another open drawing under this name.
  if (CDocument* other = figs->GetOpenDocument(lpszPathName); other != nullptr && other != this) {
    auto* otherDoc = dynamic_cast<CViewerEXEDoc*>(other);
    if (otherDoc == nullptr || otherDoc->GetFig() != fig) {
      ShowSaveError("開いている図面と同じファイル名は指定できません。", MB_ICONHAND);
      return FALSE;
    }
  }
  const BOOL own = !fig->GetPathName().IsEmpty() && CRoPathString::CompareUNC(fig->GetPathName(), lpszPathName) != 0;
  const DWORD attrib = ::GetFileAttributesA(lpszPathName);
  const BOOL targetReadOnly = attrib != INVALID_FILE_ATTRIBUTES && (attrib & FILE_ATTRIBUTE_READONLY) != 0;
  if ((own && fig->IsReadOnly()) || (!own && targetReadOnly)) {
    ShowSaveError("図面を更新することはできません。", MB_ICONHAND);
    return FALSE;
  }
  CRoConverter* converter = pConverter;
  if (converter == nullptr)
    converter = own ? fig->GetConverter() : figs->FindConverter(CRoFigManager::CONV_SAVE, lpszPathName);
  const BOOL hadPath = !fig->GetPathName().IsEmpty();
  CRoSettingFigStream stream(fig, CRoFig::STREAM_WRITE);
  CRoCommandManager* manager = roGetCommandManager();
  manager->OnPreSaveDocument(this);
  CRoFileTerm term(nullptr);
  term.SetUIEnable(1);
  if (term.DoSave(lpszPathName, fig, converter, 1) == 0) {
    CString text;
    text.Format("[%s]\nへの書き込みに失敗しました", lpszPathName);
    ShowSaveError(text, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return FALSE;
  }
  CRoFig* father = fig->GetFigFather();
  if ((converter != nullptr || hadPath) && roGetUserProperty()->IsExport()) {
    if (converter != nullptr || father != nullptr) {
      fig->SetPathName(GetPathName());
    } else {
      SetModifiedFlag(FALSE);
      if (bNameFollows && father == nullptr) CDocument::SetPathName(fig->GetPathName());
    }
  } else if (father == nullptr) {
    SetModifiedFlag(FALSE);
    if (bNameFollows) CDocument::SetPathName(lpszPathName);
  }
  SetTitle(nullptr);
  manager->OnSaveDocument(this, lpszPathName);
  stream.Flush();
  return TRUE;
}
