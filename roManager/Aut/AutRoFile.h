// The file objects of scripts: the standard open and save dialog, archives
// with their members, the system's file browser and names that may stand for
// archive members or internet files. Each owns the object it forwards to.
#pragma once

#include <memory>

#include "automation/AutRoCollection.h"
#include "file/archive/RoArchive.h"

class CRoFileBrowser;
class CRoVirtualFile;
class CAutFileDialog;

class CAutComFileDialog : public CCmdTarget {
  DECLARE_DYNCREATE(CAutComFileDialog)
  DECLARE_DISPATCH_MAP()

 public:
  CAutComFileDialog();
  ~CAutComFileDialog() override;

  BSTR GetObjTypeName();
  CString GetstrDefExt() { return m_strDefExt; }
  void SetstrDefExt(const char* text) { m_strDefExt = text; }
  CString GetstrFileName() { return m_strFileName; }
  void SetstrFileName(const char* text) { m_strFileName = text; }
  LONG GetdwFlags() { return LONG(m_dwFlags); }
  void SetdwFlags(LONG flags) { m_dwFlags = DWORD(flags); }
  CString GetstrFilter() { return m_strFilter; }
  void SetstrFilter(const char* text) { m_strFilter = text; }
  LONG GetnMaxFile() { return LONG(m_nMaxFile); }
  void SetnMaxFile(LONG n) { m_nMaxFile = DWORD(n); }
  CString GetstrInitialDir() { return m_strInitialDir; }
  void SetstrInitialDir(const char* path);
  CString GetstrTitle() { return m_strTitle; }
  void SetstrTitle(const char* text) { m_strTitle = text; }
  LONG mDoModal(BOOL bOpenFileDialog);
  CString mGetPathName();
  CString mGetFileName();
  CString mGetFileExt();
  CString mGetFileTitle();
  LONG mGetMultiFileCount();
  CString mGetMultiPathName(LONG nIndex);

 private:
  std::unique_ptr<CAutFileDialog> m_pDialog;
  CString m_strDefExt;
  CString m_strFileName;
  CString m_strFilter;
  CString m_strInitialDir;
  DWORD m_dwFlags = 14;
  DWORD m_nMaxFile = 32768;
  CString m_strTitle;
};

class CAutRoArcMember : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoArcMember)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoArcMember();
  explicit CAutRoArcMember(const CRoArchive::_tagINDIVIDUALINFO& info);
  ~CAutRoArcMember() override;

  BSTR GetObjTypeName();
  CString GetstrFileName();
  CString GetstrAttribute();
  CString GetDateTime();
  LONG GetnOriginalSize() { return LONG(m_info.dwOriginalSize); }
  LONG GetnCompressedSize() { return LONG(m_info.dwCompressedSize); }
  CString GetstrMode();

 private:
  CRoArchive::_tagINDIVIDUALINFO m_info;
};

class CAutRoArchive : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoArchive)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoArchive();
  ~CAutRoArchive() override;

  BSTR GetObjTypeName();
  CString mGetHandleExtentions();
  BOOL mIsOpened();
  LONG mCheckArchiveType(const char* strArcFile);
  BOOL mOpen(const char* strArcFile);
  BOOL mClose();
  IDispatch* mFindFile(const char* strPattern);
  IDispatch* mFindNext();
  BOOL mSetExtractFolder(const char* strFolder);
  CString mGetExtractFolder(BOOL bRoot);
  VARIANT mExtract(const VARIANT& Member, LONG iRetryLimit);
  LONG mRemoveTemporaryFiles(BOOL bForceDelete);
  CString mQureyTempFilePath(const VARIANT& Member);
  BOOL mSetPassword(const char* strPassword);

  CRoArchive* GetArchive() const { return m_pArchive.get(); }

 private:
  IDispatch* Member(const char* pattern);

  std::unique_ptr<CRoArchive> m_pArchive;
};

class CAutRoFileBrowser : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFileBrowser)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoFileBrowser();
  ~CAutRoFileBrowser() override;

  BSTR GetObjTypeName();
  void mSetRegistryKey(const char* strRegKey, BOOL bIncHistory);
  CString mGetRegistryKey();
  BOOL mSetBrowserType(LONG nType);
  LONG mModifyBrowsCondition(LONG dwRemove, LONG dwAdd);
  void mSetFolder(const char* strFolder);
  void mSetFilterString(const char* strFilter, LONG iIndex);
  CString mGetFilterString();
  void mSetCaption(const char* strCaption);
  BOOL mSetFileName(const char* strFileName);
  BOOL mSetDefExt(const char* strDefExt);
  void mSetFileTypeFilter(LONG nFTypeFilter);
  LONG mDoModal();
  LONG mGetFilterIndex();
  CString mGetCurrentFolder();
  LONG mGetFileCount();
  CString mGetFilePath(LONG iIndex);
  BOOL mIsForReadOnly();
  BOOL mIsVirtualFolder();
  IDispatch* mGetConverter();
  void mSetPluginMask(LONG dwPluginMask);

  CRoFileBrowser* GetBrowser() const { return m_pBrowser.get(); }

 private:
  std::unique_ptr<CRoFileBrowser> m_pBrowser;
};

class CAutRoVirtualFile : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoVirtualFile)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoVirtualFile();
  ~CAutRoVirtualFile() override;

  BSTR GetObjTypeName();
  BOOL mSetPath(const char* strPath);
  BOOL mIsVirtualFile();
  LONG mDoDownload();
  LONG mGetResultFileCount();
  CString mGetResultFilePath(LONG iIndex);
  BOOL mSetUIEnable(BOOL bEnable);

  CRoVirtualFile* GetVirtualFile() const { return m_pFile.get(); }

 private:
  std::unique_ptr<CRoVirtualFile> m_pFile;
};
