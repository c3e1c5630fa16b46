// Thread locale and code page of the drawing being read or written: a scoped
// guard that switches and restores them, and static queries for locale ids,
// code pages, language names, character sets and user-interface fonts.
// Numbers keep "." as decimal separator whatever the locale: nothing here
// switches the process's C locale.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

// Code-page information of the system's multi-language component. Font names
// are stored with a leading "@": the vertical form starts at the first byte,
// the plain name at the second.
struct tagRO_MIMECPINFO_A {
  DWORD dwFlags;
  UINT uiCodePage;
  UINT uiFamilyCodePage;
  char szFixedWidthFont[33];
  char szProportionalFont[33];
  BYTE bGDICharset;
};

struct tagRO_CHARSET {
  int nCodePage;
  BYTE nCharSet;
  char szFaceName[32];
};

// A guard switches when its locale (or code page) differs from the thread's
// and restores the previous one at the end of its scope. An int argument
// selects the code-page form: pass locale ids as LCID.
class CRoLocaleHelper {
 public:
  explicit CRoLocaleHelper(LCID lcid);
  explicit CRoLocaleHelper(const char* languageAbbrev);
  explicit CRoLocaleHelper(int codePage);
  CRoLocaleHelper(const CRoLocaleHelper& other);
  CRoLocaleHelper& operator=(const CRoLocaleHelper& other) = default;
  virtual ~CRoLocaleHelper();

  static LCID GetCurrentLCID();
  static LCID GetDefaultLCID();
  static int GetDefaultCP();
  static LCID SetCurrentLCID(LCID lcid);
  static int GetCurrentCP();
  static int SetCurrentCP(int codePage);
  static int InitThreadLocale(LCID lcid);

  static LCID GetLCID(const char* languageAbbrev);
  static LCID GetLCID(int codePage);
  static int GetCP(LCID lcid);
  static int GetCP(const char* languageAbbrev);
  // kind 0: abbreviated language name, 1: English name, 2: localised name.
  static int GetName(LCID lcid, int kind, CString& name);

  static BYTE GetCharSet(int codePage, const char* faceName = nullptr);
  static CString GetFixedWidthFont(int codePage, const char* faceName = nullptr);
  static CString GetProportionalFont(int codePage, const char* faceName = nullptr);

  // A new font like the given one in the character set of the code page; null
  // for a code page below 1, a null font or one whose description cannot be
  // read. The caller deletes it.
  static HFONT CreateSubFont(int codePage, HFONT font);

  static int IsJapan();
  static int GetReleaseCount();

  // The test of whether a face exists in a character set on the screen; the
  // kernel's start-up installs the platform's font lookup. Without one a face
  // is taken to exist.
  typedef BOOL (*FaceExistsProc)(const char* faceName, BYTE charSet);
  static void SetFaceExistsProc(FaceExistsProc proc);

 private:
  DWORD m_savedLcid = 0;
  int m_savedCodePage = 0;
};
