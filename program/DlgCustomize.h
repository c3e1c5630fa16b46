// The program's customisation of the command keys and of the user's tool bar:
// every registered command with its keys; a key chosen with its modifiers is
// assigned to the selected command (taken from any other command that had it)
// or removed from it; the selected command is added to the user's tool bar or
// a button removed from it. On OK the keys are saved to the key file and the
// tool bar to the menu file through the command manager; the keys become the
// main frame's accelerator table, the tool bar is built with the next frame. The keys are kept here without
// Qt; DoModal shows them as a Qt dialog.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "ui/uimenu.h"

// The key table being edited.
class CCustomizeKeys {
 public:
  struct Command {
    UINT id;
    CString name;
  };

  CCustomizeKeys() = default;
  // A copy of the table's entries; null gives an empty table.
  explicit CCustomizeKeys(HACCEL table);

  // The registered commands, by id.
  static std::vector<Command> Commands();
  // "Ctrl+Shift+F5": the modifiers, then the key's name.
  static CString KeyName(BYTE fVirt, WORD key);

  const std::vector<ACCEL>& Entries() const { return m_entries; }
  std::vector<ACCEL> KeysOf(UINT id) const;
  // The command the key launches; 0 for none.
  UINT CommandOf(BYTE fVirt, WORD key) const;
  // The key launches the command from now on; 0 for a key of 0 or a command id of 0.
  int Assign(UINT id, BYTE fVirt, WORD key);
  // 0 when the command has no such key.
  int Remove(UINT id, BYTE fVirt, WORD key);
  // A new table of the entries (the caller owns it); null when there are none.
  HACCEL Build() const;
  // Saves the entries to the key file; 0 with the reason in *pError.
  int Save(LPCSTR lpszPath, CString* pError) const;

 private:
  std::vector<ACCEL> m_entries;
};

// The user's own tool bar: the commands of its buttons in order (0 for a
// separator), kept as a section of the menu file through the command manager.
class CCustomizeToolBar {
 public:
  static constexpr const char* kSection = "User ToolBar";

  // The buttons of the file's section; 0 (and none) when the file or the section is missing.
  int Load(LPCSTR lpszPath, CString* pError = nullptr);
  // 0 with the reason in *pError.
  int Save(LPCSTR lpszPath, CString* pError) const;
  std::vector<UINT>& Buttons() { return m_buttons; }
  const std::vector<UINT>& Buttons() const { return m_buttons; }

 private:
  std::vector<UINT> m_buttons;
};

// The customisation's files in the system folder ("Default.kmf", "Default.tmf"); empty without a folder.
CString roCustomizeFile(LPCSTR lpszExtension);

class CDlgCustomize {
 public:
  // The table shown first, the key file that OK writes, and the menu file
  // whose user tool bar is shown first and written on OK.
  CDlgCustomize(HACCEL current, LPCSTR lpszKeyFile, LPCSTR lpszMenuFile = nullptr);
  CDlgCustomize(const CDlgCustomize&) = delete;
  CDlgCustomize& operator=(const CDlgCustomize&) = delete;
  ~CDlgCustomize();

  // IDOK once the keys were saved; a save that fails shows its reason and the
  // dialog stays open. IDCANCEL at once without a running QApplication.
  int DoModal();
  // The saved table, owned by the caller from now on; null before a save.
  HACCEL TakeAccel();

  CCustomizeKeys& Keys() { return m_keys; }
  CCustomizeToolBar& ToolBar() { return m_toolBar; }
  // The bars' large icons as the dialog shows them first (the toolkit's
  // setting) and as OK leaves them.
  int GetLargeIcons() const { return m_bLargeIcons; }
  void SetLargeIcons(int on) { m_bLargeIcons = on != 0; }

 private:
  CCustomizeKeys m_keys;
  CCustomizeToolBar m_toolBar;
  int m_bLargeIcons = 0;
  CString m_strKeyFile;
  CString m_strMenuFile;
  HACCEL m_hSaved = nullptr;
};
