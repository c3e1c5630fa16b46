// The system settings as an automation object: folders, backups, automatic
// saving and the settings file. It works on the settings in memory; Save
// writes them out.
#pragma once

#include "automation/AutRoCollection.h"

class CRoSystemEnv;

class CAutRoSystemEnv : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSystemEnv)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoSystemEnv() { EnableAutomation(); }
  // Not owned.
  explicit CAutRoSystemEnv(CRoSystemEnv* pEnv) : m_pEnv(pEnv) { EnableAutomation(); }
  ~CAutRoSystemEnv() override;

  CRoSystemEnv* pGetData() { return m_pEnv; }

  BSTR GetTypeName();
  BOOL GetbBackFileMake();
  void SetbBackFileMake(BOOL b);
  BOOL GetbBackFolderUse();
  void SetbBackFolderUse(BOOL b);
  BOOL GetbRemovable();
  void SetbRemovable(BOOL b);
  BOOL GetbFileExclusive();
  void SetbFileExclusive(BOOL b);
  BOOL GetbAutoSave();
  void SetbAutoSave(BOOL b);
  LONG GetAutoSaveTime();
  void SetAutoSaveTime(LONG n);
  BSTR GetSystemFolder();
  void SetSystemFolder(const char* path);
  BSTR GetTemplateFolder();
  void SetTemplateFolder(const char* path);
  BSTR GetTempFolder();
  void SetTempFolder(const char* path);
  BSTR GetBackFolder();
  void SetBackFolder(const char* path);
  BSTR GetScriptFolder();
  void SetScriptFolder(const char* path);
  BSTR GetTextEditorPath();
  void SetTextEditorPath(const char* path);
  BSTR GetFilePath();
  void SetFilePath(const char* path);
  BSTR GetDefaultFilePath();
  BSTR mGetRootPath(const char* pPath);
  BSTR mGetBackFilePath(const char* pszOrgFile);
  BSTR mCnvIncPath(const char* pPath);
  BSTR mCnvFullPath(const char* pPath);
  BSTR mGetTempFilePath(const char* pszPrefix);
  BOOL mLoad(const char* pPath);
  BOOL mSave(const char* pPath);
  BSTR mGetRegistryPath(const char* pszAdd);

 private:
  CRoSystemEnv* m_pEnv = nullptr;
};
