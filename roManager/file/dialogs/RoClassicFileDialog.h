// What the custom file dialog (CRoFileDialog) and the explorer-style dialog
// (CRoFileExplorer) share: the common dialog's settings and results, the file
// types of CRoFileTypeFilter, the drawing-folder list, the frame size kept in
// the registry, and the window they run in (Qt's own file dialog inside a
// resizable dialog with a size grip, RoClassicFileDialogQt.cpp).
#pragma once

#include <memory>
#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "win/wintypes.h"

class CRoMultiFolder;
class CWnd;
class QObject;

// Flags of the common dialog that these dialogs honour.
#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001u
#endif
#ifndef OFN_OVERWRITEPROMPT
#define OFN_OVERWRITEPROMPT 0x00000002u
#endif
#ifndef OFN_HIDEREADONLY
#define OFN_HIDEREADONLY 0x00000004u
#endif
#ifndef OFN_NOCHANGEDIR
#define OFN_NOCHANGEDIR 0x00000008u
#endif
#ifndef OFN_SHOWHELP
#define OFN_SHOWHELP 0x00000010u
#endif
#ifndef OFN_ENABLEHOOK
#define OFN_ENABLEHOOK 0x00000020u
#endif
#ifndef OFN_ALLOWMULTISELECT
#define OFN_ALLOWMULTISELECT 0x00000200u
#endif
#ifndef OFN_EXPLORER
#define OFN_EXPLORER 0x00080000u
#endif
#ifndef OFN_FILEMUSTEXIST
#define OFN_FILEMUSTEXIST 0x00001000u
#endif

// The running dialog window as the dialog logic sees it.
class CRoFileDialogWindow {
 public:
  virtual ~CRoFileDialogWindow() = default;
  // The text of the file-name box.
  virtual CString GetFileNameText() const = 0;
  virtual void SetFileNameText(const char* lpszText) = 0;
  // The longest name the box takes.
  virtual void SetFileNameLimit(int nLength) = 0;
  // The folder shown, ending in "/".
  virtual CString GetFolderPath() const = 0;
  virtual void SetFolder(const char* lpszFolder) = 0;
  // The selected filter entry, 1-based.
  virtual int GetFilterIndex() const = 0;
  // The drawing-folder combo box.
  virtual void SetFolderItems(const std::vector<CString>& items) = 0;
  virtual void SetFolderItem(int nIndex, const char* lpszText) = 0;
  virtual void SelectFolderItem(int nIndex) = 0;
  virtual int GetFolderSelection() const = 0;
  virtual void EnableFolderCombo(bool bEnable) = 0;
  // Additional check boxes 0 and 1: a box with an empty text is hidden.
  virtual void SetCheckBox(int nIndex, const char* lpszText, int nValue) = 0;
  virtual int GetCheckBox(int nIndex) const = 0;
  virtual int GetReadOnly() const = 0;
  // The frame in screen coordinates; sizes below the starting size are refused.
  virtual CRect GetFrameRect() const = 0;
  virtual void SetFrameSize(int cx, int cy) = 0;
  virtual void CenterFrame() = 0;
  // Message-box owner.
  virtual HWND GetSafeHwnd() const = 0;
  // Accepts the name in the file-name box as OK does.
  virtual void PressOk() {}

  // The preview pane of the custom dialog (picture, summary text, their
  // group box and the switch); a window without one ignores these.
  virtual int HasPreviewPane() const { return 0; }
  virtual void ShowPreviewPane(bool /*bShow*/) {}
  // The group box's height, by which the frame grows or shrinks.
  virtual int GetPreviewAreaHeight() const { return 0; }
  // The picture's client rectangle.
  virtual CRect GetPreviewPictureRect() const { return CRect(0, 0, 0, 0); }
  // The picture shows a copy of the bitmap (null: nothing).
  virtual void SetPreviewPicture(HBITMAP /*hBitmap*/) {}
  virtual void SetPreviewText(const char* /*lpszText*/) {}
  virtual CString GetPreviewText() const { return CString(); }
  // The switch's state and image for a shown or hidden pane.
  virtual void SetPreviewSwitch(bool /*bShown*/, HBITMAP /*hImage*/) {}
  // Grows (or with a negative dy shrinks) the frame and its minimum height
  // without moving it.
  virtual void ResizeFrameBy(int /*dy*/) {}
  // The object that previews made on a worker report to.
  virtual QObject* GetReceiver() { return nullptr; }
};

class CRoClassicFileDialog {
 public:
  CRoClassicFileDialog(CRoFileTypeFilter::Style style, int bOpenFileDialog, const char* lpszDefExt,
                       const char* lpszFileName, DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd);
  virtual ~CRoClassicFileDialog();
  CRoClassicFileDialog(const CRoClassicFileDialog&) = delete;
  CRoClassicFileDialog& operator=(const CRoClassicFileDialog&) = delete;

  // 1 (OK) or 2 (cancelled; also without a running QApplication).
  virtual int DoModal();

  // The common dialog's settings.
  int m_bOpenFileDialog;
  DWORD m_dwFlags;
  CString m_strDefExt, m_strFileName, m_strInitialDir, m_strTitle;
  // A caller's own filter ("name|pattern|..."); empty: the list is built.
  CString m_strFilter;
  UINT m_nHelpID = 0;

  // Results: the chosen paths, the first one, the read-only choice.
  CString GetPathName() const { return m_paths.empty() ? CString() : m_paths[0]; }
  const std::vector<CString>& GetPathNames() const { return m_paths; }
  CString GetFileName() const;
  int GetReadOnlyPref() const { return m_bReadOnly; }
  int GetFilterIndex() const { return m_types.GetFilterIndex(); }
  void SetFilterIndex(int nIndex) { m_types.SetFilterIndex(nIndex); }

  // The file types.
  CRoFileTypeFilter& GetTypes() { return m_types; }
  CRoConverter* GetConvAt(int nIndex, int* pPos) { return m_types.GetConvAt(nIndex, pPos); }
  CRoConverter* GetConverter(int* pPos = nullptr) { return m_types.GetConverter(pPos); }
  CRoConverter* GetConverter(const char* lpszExt) { return m_types.GetConverter(lpszExt); }
  CRoConvItem* GetConvItem() { return m_types.GetConvItem(); }
  int GetConvOffsetCount() const { return m_types.GetConvOffsetCount(); }
  int FindKnownExtPos(const char* lpszName) { return m_types.FindKnownExtPos(lpszName); }
  int CreateTest(const char* lpszPath);
  void SetFileTypeFilter(int nMask) { m_types.SetFileTypeFilter(nMask); }
  int GetFileTypeFilter() const { return m_types.GetFileTypeFilter(); }
  void SetUserFileExts(const char* lpszExts) { m_types.SetUserFileExts(lpszExts); }
  void SetRegistryKey(const char* lpszKey, int nValue) { m_types.SetRegistryKey(lpszKey, nValue); }
  const char* GetRegistryKey() const { return m_types.GetRegistryKey(); }

  // The drawing folders (not owned; null: the system settings' list).
  void SetFolderList(CRoMultiFolder* pList) { m_pFolderList = pList; }
  CRoMultiFolder* pGetFolderList() const { return m_pFolderList; }
  // 1 saves, 0 restores the frame size ("DialogRect" below the dialog's
  // key); 1 when the key could be opened or created.
  int Settings(int bSave);

  // The window while the dialog runs, else null.
  CRoFileDialogWindow* GetWindow() const { return m_pWnd; }
  // The dialog's class name, also the window's object name.
  const char* GetClassName() const { return m_pszClass; }
  int IsExplorerStyle() const { return m_types.GetStyle() == CRoFileTypeFilter::STYLE_EXPLORER; }

  // Notifications from the window.
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  // A drawing folder chosen in the combo box (item index).
  virtual void OnFolderItemChosen(int nIndex) {}
  // The chosen paths before the dialog closes; they may be rewritten.
  // Nonzero keeps the dialog open.
  virtual int OnFileNameOK(std::vector<CString>& paths) = 0;
  // The window is closing (after OK or cancel).
  virtual void OnDestroy() { Settings(1); }
  // Help asked for (F1): the main window is sent the command-help message
  // with the dialog's help id.
  void OnHelp();
  // The window is made and shown; the result is taken.
  void AttachWindow(CRoFileDialogWindow* pWnd) { m_pWnd = pWnd; }
  void SetResult(const std::vector<CString>& paths, int bReadOnly) {
    m_paths = paths;
    m_bReadOnly = bReadOnly;
  }
  // Whether the two additional check boxes are part of the window.
  virtual int HasCheckBoxes() const { return 0; }

 protected:
  // The folder list in use.
  CRoMultiFolder* FolderList() const;
  // The texts of the folder list's entries as (name, folder).
  std::vector<std::pair<CString, CString>> FolderEntries() const;
  // Runs the window.
  int RunWindow();

  CRoFileTypeFilter m_types;
  CRoMultiFolder* m_pFolderList = nullptr;
  CRoFileDialogWindow* m_pWnd = nullptr;
  CWnd* m_pParent;
  const char* m_pszClass;
  const char* m_pszSection;
  std::vector<CString> m_paths;
  int m_bReadOnly = 0;
};

// Runs the Qt window of a dialog; 1 (OK) or 2.
int roRunClassicFileDialog(CRoClassicFileDialog& dlg);
