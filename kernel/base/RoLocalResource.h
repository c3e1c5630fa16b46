// Language resources: lookups in a module's language-resource library first
// and in the module itself second, a scoped guard that makes a module's
// resources current for the class library, and string ids turned into lasting
// texts through a ring of pooled strings.
#pragma once

#include <vector>

#include "afx/afxres.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoConverter;

class CRoLocalResource {
 public:
  CRoLocalResource();
  CRoLocalResource(HINSTANCE hLocal, HINSTANCE hModule);
  explicit CRoLocalResource(const AFX_EXTENSION_MODULE& module);
  // A converter's resources (its resource handle as local, its instance as
  // module); nothing for null. Defined with the converter class.
  explicit CRoLocalResource(const CRoConverter* converter);
  // Copies the three handles; the copy attaches nothing.
  CRoLocalResource(const CRoLocalResource& other);
  CRoLocalResource& operator=(const CRoLocalResource& other);
  virtual ~CRoLocalResource();

  // Makes hLocal the class library's current resource handle (when not null)
  // and moves hModule's chain entry to the head (when not null and not hLocal).
  void Attach(HINSTANCE hLocal, HINSTANCE hModule);
  // Restores the saved resource handle (when a local one was set) and moves the
  // instance's chain entry back to the head.
  void Detach();

  HINSTANCE GetLocalResource() const { return m_hLocalResource; }
  HINSTANCE GetModule() const { return m_hModule; }

  // Lookups: the local handle first, then the module when not null and not the local one.
  HINSTANCE FindResource(LPCSTR lpszName, LPCSTR lpszType) const;
  HINSTANCE FindStringResource(UINT nID) const;
  int LoadString(UINT nID, CString& str) const;

  static HINSTANCE FindResource(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszName, LPCSTR lpszType);
  static HINSTANCE FindResource(const AFX_EXTENSION_MODULE& module, LPCSTR lpszName, LPCSTR lpszType);
  // The handle holding string nID with a text that is not empty; null when none.
  static HINSTANCE FindStringResource(HINSTANCE hLocal, HINSTANCE hModule, UINT nID);
  static HINSTANCE FindStringResource(const AFX_EXTENSION_MODULE& module, UINT nID);
  // 1 and the text when found, else 0 and an empty string.
  static int LoadString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID, CString& str);
  static int LoadString(const AFX_EXTENSION_MODULE& module, UINT nID, CString& str);
  // Into a buffer of nBufferMax bytes; the length, 0 when not found.
  static int LoadString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID, LPSTR lpBuffer, int nBufferMax);
  static int LoadString(const AFX_EXTENSION_MODULE& module, UINT nID, LPSTR lpBuffer, int nBufferMax);

  // Bitmaps, icons and cursors are searched like FindResource; with
  // LR_LOADFROMFILE or another type the image comes through the local handle.
  static HANDLE LoadImage(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszName, UINT uType, int cxDesired,
                          int cyDesired, UINT fuLoad);
  static HANDLE LoadImage(const AFX_EXTENSION_MODULE& module, LPCSTR lpszName, UINT uType, int cxDesired,
                          int cyDesired, UINT fuLoad);

  // Pooled texts: valid until their slot of the 64-slot ring is reused.
  static LPCSTR ToString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID);
  static LPCSTR ToString(const AFX_EXTENSION_MODULE& module, UINT nID);
  // Null stays null, a pointer above 65535 is returned unchanged, a smaller
  // value is a string id loaded through the current resource chain.
  static LPCSTR ToString(LPCSTR lpszTextOrId);
  // Each "%s" of the format takes the next argument as a string id (UINT) and
  // is filled with that string's text; empty when the format has no "%s".
  static LPCSTR ToString(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, ...);
  static LPCSTR ToString(const AFX_EXTENSION_MODULE& module, LPCSTR lpszFormat, ...);

  // The language folder (empty: beside each module).
  static void SetLangResourceFolder(LPCSTR lpszFolder);
  static LPCSTR GetLangResourceFolder();
  // Loads the module's language library for the locale (0: the thread's) as a
  // data file; null when there is none.
  static HINSTANCE LoadLangResource(LPCSTR lpszModulePath, LCID lcid);
  static HINSTANCE LoadLangResource(HINSTANCE hModule, LCID lcid);
  // Also makes a library found the record's resource handle.
  static HINSTANCE LoadLangResource(AFX_EXTENSION_MODULE& module, LCID lcid);

  static int GetReleaseCount();

 protected:
  typedef std::vector<CString> ArgList;
  static int CreateArgList(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, va_list args, ArgList& list);
  static void FormatArgList(CString& result, LPCSTR lpszFormat, const ArgList& list);
  static void DeleteArgList(ArgList& list);

 private:
  static LPCSTR Pool(const CString& text);
  static LPCSTR FormatV(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, va_list args);

  HINSTANCE m_hSaveResource;
  HINSTANCE m_hLocalResource;
  HINSTANCE m_hModule;
};
