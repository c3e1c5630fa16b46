// The file types a file dialog offers: the filter list built from the host's
// document types, the converters and the user's extensions; the way back from
// the selected entry to a converter; the list of known extensions that says
// where a file name's extension begins; the selected type's extension given
// to a name; and the test made before a file is written.
//
// The custom dialog (STYLE_CUSTOM) and the explorer-style dialog
// (STYLE_EXPLORER) each hold one of these; where they differ, the style says.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "afx/afxstr.h"
#include "figure/RoConvItem.h"
#include "win/wintypes.h"

class CRoConverter;

class CRoFileTypeFilter {
 public:
  enum Style : int { STYLE_CUSTOM = 0, STYLE_EXPLORER = 1 };
  // Converter-list modes asked for an open and a save dialog.
  enum : DWORD { MODE_OPEN = 1, MODE_SAVE = 34 };

  explicit CRoFileTypeFilter(Style style);
  CRoFileTypeFilter(const CRoFileTypeFilter&) = delete;
  CRoFileTypeFilter& operator=(const CRoFileTypeFilter&) = delete;

  Style GetStyle() const { return m_style; }

  // The host program's product name and native drawing extension (".ZPW"
  // form) that the custom dialog adds when the application filter lacks it.
  static void SetHostProduct(const char* lpszName, const char* lpszExt);
  static CString GetHostProductName();
  static CString GetHostNativeExt();
  // The native drawing type as the desktop's file types of this process know
  // it: the MIME type the program's type id gives, "図面ファイル" and
  // "*" + the native extension. Done at start and whenever the host changes.
  static void RegisterNativeType();
  // Registers it once (for callers that may come before the start).
  static void EnsureNativeType();

  // Explorer style: the application's document types as (filter name,
  // filter extension), in the application's order.
  void SetDocTypes(const std::vector<std::pair<CString, CString>>& types) { m_docTypes = types; }
  // The running application's document types: each template's filter name
  // and filter extension, in the application's order; empty without one.
  static std::vector<std::pair<CString, CString>> GetAppDocTypes();
  // A filter of the caller's own ("name|pattern|..."); nothing is built then.
  void SetCallerFilter(const char* lpszFilter, const char* lpszDefExt);

  // Builds the list at the start of a dialog; the initial file name may be
  // cleared and the filter index preselected. 1 when a list was built.
  int BuildFilter(int bSave, CString& fileName);
  // The dialog starts: every "|" of the text becomes a NUL.
  void Activate();
  int IsSave() const { return m_bSave; }

  // The filter text as stored ("|" form before Activate, NUL form after).
  const std::string& GetFilterString() const { return m_filter; }
  int GetConvOffsetCount() const { return m_nLeading; }
  CRoConvItemCtrl& GetConvItems() { return m_items; }
  // The common dialog's 1-based filter index.
  int GetFilterIndex() const { return m_nFilterIndex; }
  void SetFilterIndex(int nIndex) { m_nFilterIndex = nIndex; }
  const std::vector<CString>& GetDocTypeExts() const { return m_docExts; }

  void SetFileTypeFilter(int nMask) { m_nFileTypeMask = nMask; }
  int GetFileTypeFilter() const { return m_nFileTypeMask; }
  void SetUserFileExts(const char* lpszExts) { m_userExts = lpszExts != nullptr ? lpszExts : ""; }
  void SetRegistryKey(const char* lpszKey, int) { m_regKey = lpszKey != nullptr ? lpszKey : ""; }
  const CString& GetRegistryKey() const { return m_regKey; }

  // The converter matching the name in the file-name box, and the one of
  // the selected entry; the current converter is the first, else the second.
  void SetConvByExt(CRoConverter* pConv) { m_pConvByExt = pConv; }
  void SetConvByType(CRoConverter* pConv) { m_pConvByType = pConv; }
  CRoConverter* GetCurrentConverter() const { return m_pConvByExt != nullptr ? m_pConvByExt : m_pConvByType; }

  CRoConverter* GetConvAt(int nIndex, int* pPos);
  CRoConverter* GetConverter(int* pPos);
  CRoConverter* GetConverter(const char* lpszExt);
  CRoConvItem* GetConvItem();
  // The write version the converter was last told to use (its property
  // "SaveVerNo" read as a number); 0 when it has none.
  static int GetStoredWriteVersion(CRoConverter* pConv);

  // Explorer style: the texts and states of the properties and help buttons
  // for the current converter.
  struct ConverterButtons {
    CString properties, help;
    int propertiesEnabled = 0, helpEnabled = 0;
  };
  void OnSelectConverter();
  const ConverterButtons& GetConverterButtons() const { return m_buttons; }

  // Byte position of the dot that starts the name's known extension, or -1.
  int FindKnownExtPos(const char* lpszName);
  // Where the name's extension begins under the user's option 4 (known
  // extensions), or at its last dot; 0 or less: no extension.
  int FindExtPos(const char* lpszName);
  // The known-extension list (".ext.ext." form).
  const CString& GetKnownExts() const { return m_knownExts; }
  // The filter's patterns give their whole extensions, nothing cut at a ")".
  void SetWholePatternExts(bool bWhole) { m_bWholePatternExts = bWhole; }

  // Explorer style: the name given the selected type's extension (save only).
  CString GetFileName2(int bFull, const char* lpszName);
  // Custom style: entry i's pattern as a bare extension ("dxf").
  CString GetTypeExt(int nIndex) const;
  // Custom style: the first entry whose pattern is that extension, or -1.
  int GetTypeIndex(const char* lpszExt) const;

  // 1 when the file may be written; asks before an existing file is replaced.
  int CreateTest(HWND hOwner, const char* lpszPath, const char* lpszCaption);
  // An existing file that may not be replaced: read-only, or (unless it is
  // an open drawing) not to be opened for writing.
  static bool IsWriteBlocked(const char* lpszPath, DWORD dwAttr);
  // Creates the file exclusively and removes it again: 1, or 0 with the
  // system's last error set.
  static int CreationTest(const char* lpszPath);

  // Entries of the filter text as (name, pattern).
  std::vector<std::pair<CString, CString>> GetEntries() const;

 private:
  void BuildLeadingCustom(CString& text);
  void BuildLeadingExplorer(CString& text);
  void PreselectConverter(const CString& fileName);
  void PreselectSaveVersion(int nItem);
  void BuildKnownExts();
  void AddKnownExt(const CString& piece, bool bCutAtParen = true);

  Style m_style;
  int m_bSave = 0;
  std::string m_filter;
  bool m_callerFilter = false;
  CString m_callerDefExt;
  int m_nLeading = 0;
  int m_nFilterIndex = 1;
  int m_nFileTypeMask;
  CRoConvItemCtrl m_items;
  CRoConverter* m_pConvByExt = nullptr;
  CRoConverter* m_pConvByType = nullptr;
  CString m_userExts, m_regKey, m_knownExts;
  bool m_bWholePatternExts = false;
  std::vector<std::pair<CString, CString>> m_docTypes;
  std::vector<CString> m_docExts;
  ConverterButtons m_buttons;
};
