#include "output/CadOutputFile.h"

#include <cstring>
#include <string>

#include "base/RoPathString.h"
#include "command/RoCommand.h"
#include "figure/RoConvItem.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "file/dialogs/RoFileBrowser.h"
#include "file/dialogs/RoFileTerm.h"
#include "ole/oleauto.h"
#include "settings/RoMapiSession.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"

namespace CadOutputFile_detail {

enum : UINT { outIdsSaveAsk = 12335, outIdsSaveFirst = 12337, outIdsUntitled = 14195, outIdsWriteFailed = 12328 };

CadOutputUi outG_realUi;
CadOutputUi* outG_pUi = nullptr;

CString outFolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

CString outFileNameOf(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

}  // namespace CadOutputFile_detail

using namespace CadOutputFile_detail;

CadOutputUi* CadOutputUi::Get() { return outG_pUi != nullptr ? outG_pUi : &outG_realUi; }

CadOutputUi* CadOutputUi::Set(CadOutputUi* pUi) {
  CadOutputUi* previous = Get();
  outG_pUi = pUi;
  return previous;
}

bool CadOutputUi::ChooseFigFile(CRoFig* pFig, UINT nHelpID, FigFile* pChoice) {
  CRoSystemEnv* env = roGetSystemEnv();
  CRoMultiFolder folders;
  if (env != nullptr) folders = env->GetFileFolders();
  const CString path = pFig->GetPathName();
  CString start = outFolderOf(path);
  if (start.IsEmpty() && folders.GetCount() == 0 && env != nullptr) start = env->GetSystemFolder();
  return roChooseFigSaveFile(folders, start, outFileNameOf(path), nHelpID, pChoice);
}

bool roChooseFigSaveFile(const CRoMultiFolder& folders, const CString& start, const CString& name, UINT nHelpID,
                         CadOutputUi::FigFile* pChoice) {
  CRoFileBrowser browser;
  browser.SetFolderList(&folders, -1);
  browser.SetFolder(start);
  browser.ModifyBrowsCondition(0, 0x1000002);
  browser.SetRegistryKey("FigOpenSave", 1);
  browser.SetFileName(name);
  browser.SetHelpID(nHelpID);
  if (browser.DoModal() != IDOK) return false;
  const char* chosen = browser.GetFilePath();
  if (chosen == nullptr || *chosen == 0) return false;
  pChoice->path = chosen;
  pChoice->pConverter = browser.GetConverter();
  pChoice->pItem = browser.GetConvItem();
  return true;
}

bool CadOutputUi::ChoosePdfFile(CString* pPath, UINT) {
  CRoCommonFileDialog dlg(0, ".pdf", outFileNameOf(*pPath), 6, "PDF Files (*.pdf)|*.pdf||", nullptr);
  dlg.m_strInitialDir = outFolderOf(*pPath);
  if (dlg.m_strInitialDir.IsEmpty())
    if (CRoSystemEnv* env = roGetSystemEnv()) dlg.m_strInitialDir = env->GetSystemFolder();
  if (dlg.DoModal() != IDOK) return false;
  *pPath = dlg.GetPathName();
  return !pPath->IsEmpty();
}

void CadOutputUi::OpenFile(const CString& path) { CRoMapiSession::OpenWithUserProgram(path); }

CRoConverter* roGetPDFConverter() {
  CRoFigManager* manager = roPeekFigManager();
  return manager != nullptr ? manager->GetConverter("CRoPDFConv") : nullptr;
}

void roPdfSetInt(CRoConverter* pConv, const char* lpszName, int nValue) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = nValue;
  pConv->SetProperty(lpszName, v);
}

bool roPdfGetBool(CRoConverter* pConv, const char* lpszName) {
  VARIANT v;
  VariantInit(&v);
  const bool on = pConv->GetProperty(lpszName, v) != 0 && v.vt == VT_BOOL && v.boolVal != 0;
  VariantClear(&v);
  return on;
}

int roPdfGetInt(CRoConverter* pConv, const char* lpszName, int nDefault) {
  VARIANT v;
  VariantInit(&v);
  const int value = pConv->GetProperty(lpszName, v) != 0 && v.vt == VT_I4 ? int(v.lVal) : nDefault;
  VariantClear(&v);
  return value;
}

CString roPdfGetText(CRoConverter* pConv, const char* lpszName) {
  VARIANT v;
  VariantInit(&v);
  CString text;
  if (pConv->GetProperty(lpszName, v) != 0 && v.vt == VT_LPSTR && v.pszVal != nullptr) text = v.pszVal;
  if (v.vt != VT_LPSTR) VariantClear(&v);  // the text of VT_LPSTR stays the converter's
  return text;
}

CString roCommandText(CRoCommand* pCommand, UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(pCommand, nID, s);
  return s;
}

int roSaveFigAs(CRoFig* pFig, const CString& path, CRoConverter* pConv, CRoConvItem* pItem) {
  const bool version = pItem != nullptr && pItem->SetWriteVersion() != 0;
  int ok = 0;
  try {
    CRoFileTerm term;
    ok = term.DoSave(path, pFig, pConv, 1);
  } catch (...) {
    if (version) pItem->RestoreWriteVersion();
    throw;
  }
  if (version) pItem->RestoreWriteVersion();
  if (ok != 1) return 0;
  pFig->SetPathName(path);
  pFig->SetModifiedFlag(0);
  if (CDocument* doc = roGetFigManager()->GetDocument(pFig)) {
    doc->SetModifiedFlag(FALSE);
    doc->SetPathName(path);
    doc->SetTitle(path);
  }
  return 1;
}

int roSaveFigForOutput(CRoCommand* pCommand, CRoFig* pFig, UINT nHelpID, int bAsk) {
  const CString path = pFig->GetPathName();
  const CRoPathString p(path);
  const bool exists = !path.IsEmpty() && p.IsFileExist();
  if (!pFig->IsModified() && exists) return 1;
  CadOutputUi::FigFile choice;
  bool browse = true;
  if (exists) {
    CString text;
    text.Format(roCommandText(pCommand, outIdsSaveAsk), path.GetString());
    const int answer = ::MessageBoxA(nullptr, text, nullptr, MB_YESNOCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) {
      choice.path = path;
      choice.pConverter = pFig->GetConverter();
      browse = false;
    }
  } else if (bAsk) {
    CString name = outFileNameOf(path);
    if (path.IsEmpty()) name.Format(roCommandText(pCommand, outIdsUntitled), pFig->GetNo() + 1);
    CString text;
    text.Format(roCommandText(pCommand, outIdsSaveFirst), name.GetString());
    if (::MessageBoxA(nullptr, text, nullptr, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return 0;
  }
  if (browse && !CadOutputUi::Get()->ChooseFigFile(pFig, nHelpID, &choice)) return 0;
  if (roSaveFigAs(pFig, choice.path, choice.pConverter, choice.pItem)) return 1;
  CString text;
  text.Format(roCommandText(pCommand, outIdsWriteFailed), choice.path.GetString());
  ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
  return 0;
}
