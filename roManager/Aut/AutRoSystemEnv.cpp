#include "AutRoSystemEnv.h"

#include "settings/RoSystemEnv.h"

namespace {

BSTR Text(const char* text) { return brask::aut::TypeName(text != nullptr ? text : ""); }

}  // namespace

IMPLEMENT_DYNCREATE(CAutRoSystemEnv, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSystemEnv, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("bBackFileMake", GetbBackFileMake, SetbBackFileMake, VT_BOOL)
  DISP_PROPERTY("bBackFolderUse", GetbBackFolderUse, SetbBackFolderUse, VT_BOOL)
  DISP_PROPERTY("bRemovable", GetbRemovable, SetbRemovable, VT_BOOL)
  DISP_PROPERTY("bFileExclusive", GetbFileExclusive, SetbFileExclusive, VT_BOOL)
  DISP_PROPERTY("bAutoSave", GetbAutoSave, SetbAutoSave, VT_BOOL)
  DISP_PROPERTY("AutoSaveTime", GetAutoSaveTime, SetAutoSaveTime, VT_I4)
  DISP_PROPERTY("SystemFolder", GetSystemFolder, SetSystemFolder, VT_BSTR)
  DISP_PROPERTY("TemplateFolder", GetTemplateFolder, SetTemplateFolder, VT_BSTR)
  DISP_PROPERTY("TempFolder", GetTempFolder, SetTempFolder, VT_BSTR)
  DISP_PROPERTY("BackFolder", GetBackFolder, SetBackFolder, VT_BSTR)
  DISP_PROPERTY("ScriptFolder", GetScriptFolder, SetScriptFolder, VT_BSTR)
  DISP_PROPERTY("TextEditorPath", GetTextEditorPath, SetTextEditorPath, VT_BSTR)
  DISP_PROPERTY("FilePath", GetFilePath, SetFilePath, VT_BSTR)
  DISP_PROPERTY_RO("DefaultFilePath", GetDefaultFilePath, VT_BSTR)
  DISP_FUNCTION("GetRootPath", mGetRootPath, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("GetBackFilePath", mGetBackFilePath, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("CnvIncPath", mCnvIncPath, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("CnvFullPath", mCnvFullPath, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("GetTempFilePath", mGetTempFilePath, VT_BSTR, VTS(VT_BSTR))
  // Ids 21 to 23 are not used: they keep Load, Save and GetRegistryPath at 24 to 26.
  DISP_DEFVALUE("ObjTypeName")
  DISP_DEFVALUE("ObjTypeName")
  DISP_DEFVALUE("ObjTypeName")
  DISP_FUNCTION("Load", mLoad, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("Save", mSave, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("GetRegistryPath", mGetRegistryPath, VT_BSTR, VTS(VT_BSTR))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSystemEnv::~CAutRoSystemEnv() {
  CAutRoCollection::Remove(this);
  m_pEnv = nullptr;
}

BSTR CAutRoSystemEnv::GetTypeName() { return brask::aut::TypeName("AutRoSystemEnv"); }

// A backup option bit: the settings' own test and switch.
#define AUT_ENV_FLAG(Prop, Fn)                                                                  \
  BOOL CAutRoSystemEnv::Get##Prop() { return m_pEnv != nullptr && m_pEnv->Is##Fn(); }           \
  void CAutRoSystemEnv::Set##Prop(BOOL b) {                                                    \
    if (m_pEnv != nullptr) m_pEnv->Fn(b);                                                      \
  }
AUT_ENV_FLAG(bBackFileMake, BackFileMake)
AUT_ENV_FLAG(bBackFolderUse, BackFolderUse)
AUT_ENV_FLAG(bRemovable, Removable)
// The two words are stored as they come.
BOOL CAutRoSystemEnv::GetbFileExclusive() { return m_pEnv != nullptr ? BOOL(m_pEnv->m_fileExclusive) : FALSE; }
void CAutRoSystemEnv::SetbFileExclusive(BOOL b) {
  if (m_pEnv != nullptr) m_pEnv->m_fileExclusive = DWORD(b);
}
BOOL CAutRoSystemEnv::GetbAutoSave() { return m_pEnv != nullptr ? BOOL(m_pEnv->m_autoSave) : FALSE; }
void CAutRoSystemEnv::SetbAutoSave(BOOL b) {
  if (m_pEnv != nullptr) m_pEnv->m_autoSave = DWORD(b);
}
LONG CAutRoSystemEnv::GetAutoSaveTime() { return m_pEnv != nullptr ? LONG(m_pEnv->m_autoSaveTime) : -1; }
void CAutRoSystemEnv::SetAutoSaveTime(LONG n) {
  if (m_pEnv != nullptr) m_pEnv->m_autoSaveTime = DWORD(n);
}

// A path property: the settings' own getter and setter (which put the path in its stored form).
#define AUT_ENV_PATH(Prop)                                                                     \
  BSTR CAutRoSystemEnv::Get##Prop() { return Text(m_pEnv != nullptr ? m_pEnv->Get##Prop() : nullptr); } \
  void CAutRoSystemEnv::Set##Prop(const char* path) {                                          \
    if (m_pEnv != nullptr) m_pEnv->Set##Prop(path);                                            \
  }
AUT_ENV_PATH(SystemFolder)
AUT_ENV_PATH(TempFolder)
AUT_ENV_PATH(BackFolder)
AUT_ENV_PATH(ScriptFolder)
AUT_ENV_PATH(TextEditorPath)
AUT_ENV_PATH(FilePath)
// The template folder is made full against the settings file's folder; an
// empty path leaves it as it is.
BSTR CAutRoSystemEnv::GetTemplateFolder() { return Text(m_pEnv != nullptr ? m_pEnv->GetTemplateFolder() : nullptr); }
void CAutRoSystemEnv::SetTemplateFolder(const char* path) {
  if (m_pEnv != nullptr && path != nullptr && *path != '\0') m_pEnv->SetTemplateFolder(path);
}
BSTR CAutRoSystemEnv::GetDefaultFilePath() {
  return m_pEnv != nullptr ? Text(CRoSystemEnv::GetDefaultFilePath()) : Text(nullptr);
}

BSTR CAutRoSystemEnv::mGetRootPath(const char* pPath) {
  return m_pEnv != nullptr ? Text(m_pEnv->GetRootPath(pPath)) : Text(nullptr);
}
BSTR CAutRoSystemEnv::mGetBackFilePath(const char* pszOrgFile) {
  return m_pEnv != nullptr ? Text(m_pEnv->GetBackFilePath(pszOrgFile)) : Text(nullptr);
}
BSTR CAutRoSystemEnv::mCnvIncPath(const char* pPath) {
  return m_pEnv != nullptr ? Text(m_pEnv->CnvIncPath(pPath)) : Text(nullptr);
}
BSTR CAutRoSystemEnv::mCnvFullPath(const char* pPath) {
  return m_pEnv != nullptr ? Text(m_pEnv->CnvFullPath(pPath)) : Text(nullptr);
}
BSTR CAutRoSystemEnv::mGetTempFilePath(const char* pszPrefix) {
  return m_pEnv != nullptr ? Text(m_pEnv->GetTempFilePath(pszPrefix)) : Text(nullptr);
}
BOOL CAutRoSystemEnv::mLoad(const char* pPath) { return m_pEnv != nullptr && m_pEnv->ReadFile(pPath); }
BOOL CAutRoSystemEnv::mSave(const char* pPath) { return m_pEnv != nullptr && m_pEnv->WriteFile(pPath, 0, 0); }
BSTR CAutRoSystemEnv::mGetRegistryPath(const char* pszAdd) {
  return m_pEnv != nullptr ? Text(CRoSystemEnv::GetRegistryPath(pszAdd)) : Text(nullptr);
}
