#include "AutRoFile.h"

#include <cstring>
#include <string>
#include <vector>

#include "automation/AutRoFigManager.h"
#include "automation/AutRoStyle.h"
#include "file/archive/RoVirtualFile.h"
#include "file/dialogs/RoClassicFileDialog.h"
#include "file/dialogs/RoFileBrowser.h"
#include "ui/uiframe.h"
#include "win/winfile.h"

// The standard open and save dialog: the settings it is given and the files
// chosen, with no checks of its own on the chosen names.
class CAutFileDialog : public CRoClassicFileDialog {
 public:
  CAutFileDialog(int bOpen, const char* defExt, const char* fileName, DWORD flags, const char* filter, CWnd* parent)
      : CRoClassicFileDialog(CRoFileTypeFilter::STYLE_EXPLORER, bOpen, defExt, fileName, flags, filter, parent) {}
  int OnFileNameOK(std::vector<CString>&) override { return 0; }
};

namespace {

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

// A text of a fixed-size field that may lack its terminating zero.
CString FieldText(const char* field, size_t size) { return CString(std::string(field, strnlen(field, size)).c_str()); }

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// A member name given as a string (also by reference).
bool NameOf(const VARIANT& v, CString* out) {
  if (v.vt == VT_BSTR) {
    *out = brask::MultiByteFromBstr(v.bstrVal).c_str();
    return true;
  }
  if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal != nullptr) {
    *out = brask::MultiByteFromBstr(*v.pbstrVal).c_str();
    return true;
  }
  return false;
}

// The member names a script hands to Extract: one string or a one-dimensional
// array of strings; false for anything else.
bool MemberNames(const VARIANT& in, CStringArray* names) {
  const VARIANT& v = in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal != nullptr ? *in.pvarVal : in;
  CString one;
  if (NameOf(v, &one)) {
    names->Add(one);
    return true;
  }
  SAFEARRAY* array = nullptr;
  if (v.vt == (VT_ARRAY | VT_VARIANT))
    array = v.parray;
  else if (v.vt == (VT_BYREF | VT_ARRAY | VT_VARIANT) && v.pparray != nullptr)
    array = *v.pparray;
  if (array == nullptr || SafeArrayGetDim(array) != 1) return false;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return false;
  for (LONG i = lower; i <= upper; ++i) {
    VARIANT item;
    VariantInit(&item);
    if (FAILED(SafeArrayGetElement(array, &i, &item))) return false;
    const VARIANT& e = item.vt == (VT_BYREF | VT_VARIANT) && item.pvarVal != nullptr ? *item.pvarVal : item;
    CString name;
    const bool ok = NameOf(e, &name);
    VariantClear(&item);
    if (!ok) return false;
    names->Add(name);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The standard file dialog

IMPLEMENT_DYNCREATE(CAutComFileDialog, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutComFileDialog, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_PROPERTY("strDefExt", GetstrDefExt, SetstrDefExt, VT_BSTR)
  DISP_PROPERTY("strFileName", GetstrFileName, SetstrFileName, VT_BSTR)
  DISP_PROPERTY("dwFlags", GetdwFlags, SetdwFlags, VT_I4)
  DISP_PROPERTY("strFilter", GetstrFilter, SetstrFilter, VT_BSTR)
  DISP_PROPERTY("nMaxFile", GetnMaxFile, SetnMaxFile, VT_I4)
  DISP_PROPERTY("strInitialDir", GetstrInitialDir, SetstrInitialDir, VT_BSTR)
  DISP_PROPERTY("strTitle", GetstrTitle, SetstrTitle, VT_BSTR)
  DISP_FUNCTION("DoModal", mDoModal, VT_I4, VTS(VT_BOOL))
  DISP_FUNCTION("GetPathName", mGetPathName, VT_BSTR, VTS())
  DISP_FUNCTION("GetFileName", mGetFileName, VT_BSTR, VTS())
  DISP_FUNCTION("GetFileExt", mGetFileExt, VT_BSTR, VTS())
  DISP_FUNCTION("GetFileTitle", mGetFileTitle, VT_BSTR, VTS())
  DISP_FUNCTION("GetMultiFileCount", mGetMultiFileCount, VT_I4, VTS())
  DISP_FUNCTION("GetMultiPathName", mGetMultiPathName, VT_BSTR, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutComFileDialog::CAutComFileDialog() { EnableAutomation(); }
CAutComFileDialog::~CAutComFileDialog() { CAutRoCollection::Remove(this); }

BSTR CAutComFileDialog::GetObjTypeName() { return brask::aut::TypeName("AutComFileDialog"); }

void CAutComFileDialog::SetstrInitialDir(const char* path) {
  CString dir(path);
  const DWORD attr = GetFileAttributesA(path);
  if (*path != 0 && attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    const std::string p = path;
    const size_t sep = p.find_last_of("/\\");
    if (sep != std::string::npos && sep > 0) dir = p.substr(0, sep).c_str();
  }
  m_strInitialDir = dir;
}

LONG CAutComFileDialog::mDoModal(BOOL bOpenFileDialog) {
  m_pDialog.reset();
  CWnd* parent = AfxGetMainWnd();
  m_pDialog.reset(brask::aut::TryNew<CAutFileDialog>(bOpenFileDialog ? 1 : 0, m_strDefExt.GetString(),
                                                     m_strFileName.GetString(), m_dwFlags, m_strFilter.GetString(),
                                                     parent));
  if (m_pDialog == nullptr) return -999;
  m_pDialog->m_strTitle = m_strTitle;
  if (!m_strInitialDir.IsEmpty()) m_pDialog->m_strInitialDir = m_strInitialDir;
  return m_pDialog->DoModal();
}

CString CAutComFileDialog::mGetPathName() { return m_pDialog != nullptr ? m_pDialog->GetPathName() : CString(); }

CString CAutComFileDialog::mGetFileName() { return m_pDialog != nullptr ? m_pDialog->GetFileName() : CString(); }

CString CAutComFileDialog::mGetFileExt() {
  const CString name = mGetFileName();
  const int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CAutComFileDialog::mGetFileTitle() {
  const CString name = mGetFileName();
  const int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

LONG CAutComFileDialog::mGetMultiFileCount() {
  if (m_pDialog == nullptr) return -1;
  LONG count = 0;
  for (const CString& path : m_pDialog->GetPathNames()) {
    if (path.IsEmpty()) break;
    ++count;
  }
  return count;
}

CString CAutComFileDialog::mGetMultiPathName(LONG nIndex) {
  if (m_pDialog == nullptr || nIndex < 0 || nIndex >= mGetMultiFileCount()) return CString();
  return m_pDialog->GetPathNames()[size_t(nIndex)];
}

// ---------------------------------------------------------------------------
// Archive members

IMPLEMENT_DYNCREATE(CAutRoArcMember, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoArcMember, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_PROPERTY_RO("strFileName", GetstrFileName, VT_BSTR)
  DISP_PROPERTY_RO("strAttribute", GetstrAttribute, VT_BSTR)
  DISP_PROPERTY_RO("DateTime", GetDateTime, VT_BSTR)
  DISP_PROPERTY_RO("nOriginalSize", GetnOriginalSize, VT_I4)
  DISP_PROPERTY_RO("nCompressedSize", GetnCompressedSize, VT_I4)
  DISP_PROPERTY_RO("strMode", GetstrMode, VT_BSTR)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoArcMember::CAutRoArcMember() : m_info{} { EnableAutomation(); }
CAutRoArcMember::CAutRoArcMember(const CRoArchive::_tagINDIVIDUALINFO& info) : m_info(info) { EnableAutomation(); }
CAutRoArcMember::~CAutRoArcMember() { CAutRoCollection::Remove(this); }

BSTR CAutRoArcMember::GetObjTypeName() { return brask::aut::TypeName("AutRoArcMember"); }
CString CAutRoArcMember::GetstrFileName() { return FieldText(m_info.szFileName, sizeof m_info.szFileName); }
CString CAutRoArcMember::GetstrAttribute() { return FieldText(m_info.szAttribute, sizeof m_info.szAttribute); }
CString CAutRoArcMember::GetstrMode() { return FieldText(m_info.szMode, sizeof m_info.szMode); }

CString CAutRoArcMember::GetDateTime() {
  const unsigned date = m_info.wDate, time = m_info.wTime;
  if (date == 0 && time == 0) return CString();
  const int year = 1980 + int(date >> 9), month = int((date >> 5) & 15), day = int(date & 31);
  const int hour = int(time >> 11), minute = int((time >> 5) & 63), second = int(time & 31) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return CString();
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return CString();
  CString text;
  text.Format("%d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

// ---------------------------------------------------------------------------
// Archives

IMPLEMENT_DYNCREATE(CAutRoArchive, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoArchive, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("GetHandleExtentions", mGetHandleExtentions, VT_BSTR, VTS())
  DISP_FUNCTION("IsOpened", mIsOpened, VT_BOOL, VTS())
  DISP_FUNCTION("CheckArchiveType", mCheckArchiveType, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("Open", mOpen, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("Close", mClose, VT_BOOL, VTS())
  DISP_FUNCTION("FindFile", mFindFile, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("FindNext", mFindNext, VT_DISPATCH, VTS())
  DISP_FUNCTION("SetExtractFolder", mSetExtractFolder, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("GetExtractFolder", mGetExtractFolder, VT_BSTR, VTS(VT_BOOL))
  DISP_FUNCTION("Extract", mExtract, VT_VARIANT, VTS(VT_VARIANT, VT_I4))
  DISP_FUNCTION("RemoveTemporaryFiles", mRemoveTemporaryFiles, VT_I4, VTS(VT_BOOL))
  DISP_FUNCTION("QureyTempFilePath", mQureyTempFilePath, VT_BSTR, VTS(VT_VARIANT))
  DISP_FUNCTION("SetPassword", mSetPassword, VT_BOOL, VTS(VT_BSTR))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoArchive::CAutRoArchive() : m_pArchive(brask::aut::TryNew<CRoArchive>()) { EnableAutomation(); }
CAutRoArchive::~CAutRoArchive() { CAutRoCollection::Remove(this); }

BSTR CAutRoArchive::GetObjTypeName() { return brask::aut::TypeName("AutRoArchive"); }

CString CAutRoArchive::mGetHandleExtentions() { return CString(CRoArchive::CanHandle()); }

BOOL CAutRoArchive::mIsOpened() { return m_pArchive != nullptr && m_pArchive->IsOpened() != 0; }

LONG CAutRoArchive::mCheckArchiveType(const char* strArcFile) { return CRoArchive::CheckArchiveType(strArcFile); }

BOOL CAutRoArchive::mOpen(const char* strArcFile) {
  return m_pArchive != nullptr && m_pArchive->OpenArchive(MainWindow(), strArcFile, 5) != 0;
}

BOOL CAutRoArchive::mClose() { return m_pArchive != nullptr && m_pArchive->CloseArchive() != 0; }

IDispatch* CAutRoArchive::Member(const char* pattern) {
  if (m_pArchive == nullptr) return nullptr;
  CRoArchive::_tagINDIVIDUALINFO info{};
  if (m_pArchive->FindFile(pattern, &info) != 0) return nullptr;
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoArcMember>(info));
}

IDispatch* CAutRoArchive::mFindFile(const char* strPattern) { return Member(strPattern); }
IDispatch* CAutRoArchive::mFindNext() { return Member(nullptr); }

BOOL CAutRoArchive::mSetExtractFolder(const char* strFolder) {
  return m_pArchive != nullptr && m_pArchive->SetExtractFolder(strFolder) != 0;
}

CString CAutRoArchive::mGetExtractFolder(BOOL bRoot) {
  const char* folder = m_pArchive != nullptr ? m_pArchive->GetExtractFolder(bRoot ? 1 : 0) : nullptr;
  return CString(folder != nullptr ? folder : "");
}

VARIANT CAutRoArchive::mExtract(const VARIANT& Member, LONG iRetryLimit) {
  CStringArray names;
  if (m_pArchive == nullptr || !MemberNames(Member, &names)) return Empty();
  CStringArray paths;
  const int code = m_pArchive->ExtractFile(names, &paths, iRetryLimit < 0 ? 0 : int(iRetryLimit));
  if (code != 0) return brask::aut::LongVariant(code);
  if (paths.GetSize() == 0) return brask::aut::LongVariant(0);
  std::vector<VARIANT> items(size_t(paths.GetSize()));
  for (size_t i = 0; i < items.size(); ++i) {
    VariantInit(&items[i]);
    items[i].vt = VT_BSTR;
    items[i].bstrVal = brask::BstrFromMultiByte(paths[INT_PTR(i)].GetString());
  }
  VARIANT v = brask::aut::VariantArray(items);
  for (VARIANT& item : items) VariantClear(&item);
  if (v.vt == VT_EMPTY) brask::aut::Throw503();
  return v;
}

LONG CAutRoArchive::mRemoveTemporaryFiles(BOOL bForceDelete) {
  return m_pArchive != nullptr ? m_pArchive->RemoveTemporaryFiles(bForceDelete ? 1 : 0) : -999;
}

CString CAutRoArchive::mQureyTempFilePath(const VARIANT& Member) {
  const VARIANT& v = Member.vt == (VT_BYREF | VT_VARIANT) && Member.pvarVal != nullptr ? *Member.pvarVal : Member;
  CString name;
  if (m_pArchive == nullptr || !NameOf(v, &name)) return CString();
  const char* path = m_pArchive->QueryTempFilePath(name.GetString());
  return CString(path != nullptr ? path : "");
}

BOOL CAutRoArchive::mSetPassword(const char* strPassword) {
  if (m_pArchive != nullptr) m_pArchive->SetPassword(*strPassword != 0 ? strPassword : nullptr);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The file browser

IMPLEMENT_DYNCREATE(CAutRoFileBrowser, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFileBrowser, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("SetRegistryKey", mSetRegistryKey, VT_EMPTY, VTS(VT_BSTR, VT_BOOL))
  DISP_FUNCTION("GetRegistryKey", mGetRegistryKey, VT_BSTR, VTS())
  DISP_FUNCTION("SetBrowserType", mSetBrowserType, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("ModifyBrowsCondition", mModifyBrowsCondition, VT_I4, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("SetFolder", mSetFolder, VT_EMPTY, VTS(VT_BSTR))
  DISP_FUNCTION("SetFilterString", mSetFilterString, VT_EMPTY, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("GetFilterString", mGetFilterString, VT_BSTR, VTS())
  DISP_FUNCTION("SetCaption", mSetCaption, VT_EMPTY, VTS(VT_BSTR))
  DISP_FUNCTION("SetFileName", mSetFileName, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("SetDefExt", mSetDefExt, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("SetFileTypeFilter", mSetFileTypeFilter, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("DoModal", mDoModal, VT_I4, VTS())
  DISP_FUNCTION("GetFilterIndex", mGetFilterIndex, VT_I4, VTS())
  DISP_FUNCTION("GetCurrentFolder", mGetCurrentFolder, VT_BSTR, VTS())
  DISP_FUNCTION("GetFileCount", mGetFileCount, VT_I4, VTS())
  DISP_FUNCTION("GetFilePath", mGetFilePath, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("IsForReadOnly", mIsForReadOnly, VT_BOOL, VTS())
  DISP_FUNCTION("IsVirtualFolder", mIsVirtualFolder, VT_BOOL, VTS())
  DISP_FUNCTION("GetConverter", mGetConverter, VT_DISPATCH, VTS())
  DISP_FUNCTION("SetPluginMask", mSetPluginMask, VT_EMPTY, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFileBrowser::CAutRoFileBrowser() : m_pBrowser(brask::aut::TryNew<CRoFileBrowser>(nullptr)) { EnableAutomation(); }
CAutRoFileBrowser::~CAutRoFileBrowser() { CAutRoCollection::Remove(this); }

BSTR CAutRoFileBrowser::GetObjTypeName() { return brask::aut::TypeName("AutRoFileBrowser"); }

void CAutRoFileBrowser::mSetRegistryKey(const char* strRegKey, BOOL bIncHistory) {
  if (m_pBrowser != nullptr) m_pBrowser->SetRegistryKey(strRegKey, bIncHistory ? 1 : 0);
}

CString CAutRoFileBrowser::mGetRegistryKey() {
  const char* key = m_pBrowser != nullptr ? m_pBrowser->GetRegistryKey() : nullptr;
  return CString(key != nullptr ? key : "");
}

BOOL CAutRoFileBrowser::mSetBrowserType(LONG nType) {
  return m_pBrowser != nullptr && m_pBrowser->SetBrowserType(int(nType)) != 0;
}

LONG CAutRoFileBrowser::mModifyBrowsCondition(LONG dwRemove, LONG dwAdd) {
  return m_pBrowser != nullptr ? LONG(m_pBrowser->ModifyBrowsCondition(DWORD(dwRemove), DWORD(dwAdd))) : 0;
}

void CAutRoFileBrowser::mSetFolder(const char* strFolder) {
  if (m_pBrowser != nullptr) m_pBrowser->SetFolder(strFolder);
}

void CAutRoFileBrowser::mSetFilterString(const char* strFilter, LONG iIndex) {
  if (m_pBrowser != nullptr) m_pBrowser->SetFilterString(strFilter, int(iIndex));
}

CString CAutRoFileBrowser::mGetFilterString() {
  const char* filter = m_pBrowser != nullptr ? m_pBrowser->GetFilterString() : nullptr;
  return CString(filter != nullptr ? filter : "");
}

void CAutRoFileBrowser::mSetCaption(const char* strCaption) {
  if (m_pBrowser != nullptr) m_pBrowser->SetCaption(strCaption);
}

BOOL CAutRoFileBrowser::mSetFileName(const char* strFileName) {
  return m_pBrowser != nullptr && m_pBrowser->SetFileName(strFileName) != 0;
}

BOOL CAutRoFileBrowser::mSetDefExt(const char* strDefExt) {
  return m_pBrowser != nullptr && m_pBrowser->SetDefExt(*strDefExt != 0 ? strDefExt : nullptr) != 0;
}

void CAutRoFileBrowser::mSetFileTypeFilter(LONG nFTypeFilter) {
  if (m_pBrowser != nullptr) m_pBrowser->SetFileTypeFilter(int(nFTypeFilter));
}

LONG CAutRoFileBrowser::mDoModal() { return m_pBrowser != nullptr ? m_pBrowser->DoModal() : 2; }

LONG CAutRoFileBrowser::mGetFilterIndex() { return m_pBrowser != nullptr ? m_pBrowser->GetFilterIndex() : -1; }

CString CAutRoFileBrowser::mGetCurrentFolder() {
  const char* folder = m_pBrowser != nullptr ? m_pBrowser->GetCurrentFolder() : nullptr;
  return CString(folder != nullptr ? folder : "");
}

LONG CAutRoFileBrowser::mGetFileCount() { return m_pBrowser != nullptr ? m_pBrowser->GetFileCount() : -1; }

CString CAutRoFileBrowser::mGetFilePath(LONG iIndex) {
  // -1 asks for the single path; other negative numbers name no file.
  if (m_pBrowser == nullptr || iIndex < -1) return CString();
  const char* path = m_pBrowser->GetFilePath(int(iIndex));
  return CString(path != nullptr ? path : "");
}

BOOL CAutRoFileBrowser::mIsForReadOnly() { return m_pBrowser != nullptr && m_pBrowser->IsForReadOnly() != 0; }

BOOL CAutRoFileBrowser::mIsVirtualFolder() { return m_pBrowser != nullptr && m_pBrowser->IsVirtualFolder() != 0; }

IDispatch* CAutRoFileBrowser::mGetConverter() {
  CRoConverter* converter = m_pBrowser != nullptr ? m_pBrowser->GetConverter() : nullptr;
  if (converter == nullptr) return nullptr;
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoConverter>(converter));
}

void CAutRoFileBrowser::mSetPluginMask(LONG dwPluginMask) {
  if (m_pBrowser != nullptr) m_pBrowser->SetPluginMask(DWORD(dwPluginMask));
}

// ---------------------------------------------------------------------------
// Virtual files

IMPLEMENT_DYNCREATE(CAutRoVirtualFile, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoVirtualFile, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("SetPath", mSetPath, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("IsVirtualFile", mIsVirtualFile, VT_BOOL, VTS())
  DISP_FUNCTION("DoDownload", mDoDownload, VT_I4, VTS())
  DISP_FUNCTION("GetResultFileCount", mGetResultFileCount, VT_I4, VTS())
  DISP_FUNCTION("GetResultFilePath", mGetResultFilePath, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("SetUIEnable", mSetUIEnable, VT_BOOL, VTS(VT_BOOL))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoVirtualFile::CAutRoVirtualFile() : m_pFile(CRoVirtualFile::Create()) { EnableAutomation(); }
CAutRoVirtualFile::~CAutRoVirtualFile() { CAutRoCollection::Remove(this); }

BSTR CAutRoVirtualFile::GetObjTypeName() { return brask::aut::TypeName("AutRoVirtualFile"); }

BOOL CAutRoVirtualFile::mSetPath(const char* strPath) { return m_pFile != nullptr && m_pFile->SetPath(strPath) != 0; }

BOOL CAutRoVirtualFile::mIsVirtualFile() { return m_pFile != nullptr && m_pFile->IsVirtualFile() != 0; }

LONG CAutRoVirtualFile::mDoDownload() { return m_pFile != nullptr ? m_pFile->DoDownload() : -999; }

LONG CAutRoVirtualFile::mGetResultFileCount() { return m_pFile != nullptr ? m_pFile->GetResultFileCount() : -999; }

CString CAutRoVirtualFile::mGetResultFilePath(LONG iIndex) {
  if (m_pFile == nullptr || iIndex < 0 || iIndex >= m_pFile->GetResultFileCount()) return CString();
  const char* path = m_pFile->GetResultFilePath(int(iIndex));
  return CString(path != nullptr ? path : "");
}

BOOL CAutRoVirtualFile::mSetUIEnable(BOOL bEnable) {
  return m_pFile != nullptr && m_pFile->SetUIEnable(bEnable ? 1 : 0) != 0;
}
