// The program's customisation of the command keys: every registered command
// with its keys; a key chosen with its modifiers is assigned to the selected
// command (taken from any other command that had it) or removed from it, and
// on OK the table is saved to the key file through the command manager and
// becomes the main frame's accelerator table. The keys are kept here without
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

class CDlgCustomize {
 public:
  // The table shown first and the key file that OK writes.
  CDlgCustomize(HACCEL current, LPCSTR lpszKeyFile) : m_keys(current), m_strKeyFile(lpszKeyFile) {}
  CDlgCustomize(const CDlgCustomize&) = delete;
  CDlgCustomize& operator=(const CDlgCustomize&) = delete;
  ~CDlgCustomize();

  // IDOK once the keys were saved; a save that fails shows its reason and the
  // dialog stays open. IDCANCEL at once without a running QApplication.
  int DoModal();
  // The saved table, owned by the caller from now on; null before a save.
  HACCEL TakeAccel();

  CCustomizeKeys& Keys() { return m_keys; }

 private:
  CCustomizeKeys m_keys;
  CString m_strKeyFile;
  HACCEL m_hSaved = nullptr;
};
