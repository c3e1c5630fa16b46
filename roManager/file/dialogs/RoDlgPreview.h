// The preview dialog: every file of one folder that matches the filter as a
// grid of preview images with their names, four columns by three rows in
// view; the user picks files by sight. Images come from a CRoPreviewBmp
// worker; an item shows a placeholder until its image is ready. The dialog
// reopens at the size and state it was last closed with.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "win/wintypes.h"

class CWnd;
class QDialog;

class CRoPreviewDialog {
 public:
  enum : int { IDC_LIST = 1064, IDC_PROGRESS = 1065, IDC_TEXT = 1066 };
  // Layout flags of the resize table.
  enum : UINT { MOVE_RIGHT = 0x10, MOVE_DOWN = 0x20, GROW_WIDTH = 0x01, GROW_HEIGHT = 0x02 };
  struct LayoutRow {
    int id;
    UINT flags;
    int shareX;  // percent of the size change; 0 stands for 100
    int shareY;
    RECT rect;  // client coordinates
  };

  explicit CRoPreviewDialog(CWnd* pParent = nullptr);
  ~CRoPreviewDialog();
  CRoPreviewDialog(const CRoPreviewDialog&) = delete;
  CRoPreviewDialog& operator=(const CRoPreviewDialog&) = delete;

  // 1 when the folder holds a visible file that one of the patterns finds.
  int SetFolder(const char* lpszFolder, const char* lpszPatterns);
  // IDOK (the selection text then holds the choice) or IDCANCEL.
  int DoModal();
  // Builds the window, fills the list and starts the previews; the modal
  // loop is DoModal's. 0 when no window can be made.
  int Create();
  void OnOK();
  void OnCancel();
  // The result of the last OnOK or OnCancel; 0 while open.
  int GetResult() const { return m_nResult; }

  CRoPreviewBmp& GetPreviews() { return m_previews; }
  const std::vector<CString>& GetNames() const { return m_arrNames; }
  const CString& GetFolder() const { return m_strFolder; }
  QDialog* GetDialog() const;

  // The names a folder listing takes for the patterns, sorted without regard to case.
  static std::vector<CString> ListNames(const char* lpszFolder, const char* lpszPatterns);
  // Whether a file name's extension is one of the ";"-separated patterns.
  static bool MatchPatterns(const char* lpszName, const char* lpszPatterns);
  // Whether a wildcard pattern ("*", "?") finds the file name, in either letter case.
  static bool FindsFile(const char* lpszPattern, const char* lpszName);
  // The selection text of chosen names: one bare, several each in quotes.
  static CString SelectionText(const std::vector<CString>& chosen);
  // Whether a name stands in a selection text (quoted, any letter case).
  static bool InSelection(const char* lpszName, const char* lpszSelection);

  // The template's texts (code page 932).
  static const char* const kCaption;
  static const char* const kCancel;
  static const char* const kFontFace;

  // The last size and state of any preview dialog, for the next one.
  static int s_nLastWidth;
  static int s_nLastHeight;
  static int s_bLastMaximized;
  static std::vector<LayoutRow> s_layout;

  CString m_strSelect;

 private:
  struct Window;
  friend struct Window;
  void OnImageReady(int nIndex);
  // The full path of a listed name, and the preview entry of exactly that path.
  CString NamePath(int nName) const;
  BmpBits* EntryOf(int nName);

  CWnd* m_pParent;
  CString m_strFolder;
  CString m_strPatterns;
  int m_bMultiSelect = 1;
  int m_nResult = 0;
  int m_nReady = 0;
  std::vector<CString> m_arrNames;
  CRoPreviewBmp m_previews;
  std::unique_ptr<Window> m_pWindow;
};
