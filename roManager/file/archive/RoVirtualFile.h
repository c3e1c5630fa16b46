// Names that are not plain local files: "archive|member" (or "archive/member"
// after an existing archive file) and HTTP or HTTPS addresses, resolved into
// local files the loaders can read. An extracted copy lives as long as the
// object that extracted it.
#pragma once

#include <memory>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"

class CRoArchive;

class CRoVirtualFile : public CObject {
  DECLARE_DYNCREATE(CRoVirtualFile)

 public:
  // Kinds of name.
  enum { kNone = -1, kFile = 1, kFolder = 2, kArchiveMember = 10, kHttp = 11, kHttps = 12 };

  CRoVirtualFile();
  ~CRoVirtualFile() override;
  CRoVirtualFile(const CRoVirtualFile&) = delete;
  CRoVirtualFile& operator=(const CRoVirtualFile&) = delete;

  virtual int SetPath(const char* name);
  // Classifies the name; outputs as the kinds describe (each may be null).
  virtual int ParseProtcolString(CString* first, CString* second, int* port);
  virtual int IsVirtualFile();
  // Resolves the name: 0 with results, else -1, an archive code or the
  // download's result.
  virtual int DoDownload();
  virtual int GetResultFileCount();
  virtual const char* GetResultFilePath(int index);
  virtual int SetUIEnable(int enable);
  virtual int IsInternetFile();

  static int SetRuntimeClass(CRuntimeClass* pClass);
  static CRoVirtualFile* Create();

  // The error text of the last failed resolution (empty when none).
  const CString& GetErrorText() const { return m_strError; }

 protected:
  int m_bUIEnable = 0;
  CString m_strPath;
  CRoArchive* m_pArchive = nullptr;
  CStringArray m_results;
  CStringArray m_archiveResults;
  CString m_strError;

  static CRuntimeClass* m_pRuntimeClass;
};

// Splits an HTTP or HTTPS address: 11 or 12 with server, object (path and
// query, "/" when empty) and port; -1 for any other address.
int roParseHttpUrl(const char* url, CString* server, CString* object, int* port);
