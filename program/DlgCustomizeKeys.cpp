// The key table of the customisation, without its window.
#include <algorithm>

#include "DlgCustomize.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "settings/RoSystemEnv.h"
#include "ui/uibars.h"
#include "ui/uiwnd.h"

namespace DlgCustomizeKeys_detail {

bool SameKey(const ACCEL& a, BYTE fVirt, WORD key) { return a.key == key && (a.fVirt | FVIRTKEY) == (fVirt | FVIRTKEY); }

}  // namespace DlgCustomizeKeys_detail

using namespace DlgCustomizeKeys_detail;

CCustomizeKeys::CCustomizeKeys(HACCEL table) {
  const int n = table != nullptr ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
  if (n <= 0) return;
  m_entries.resize(static_cast<size_t>(n));
  CopyAcceleratorTableA(table, m_entries.data(), n);
}

std::vector<CCustomizeKeys::Command> CCustomizeKeys::Commands() {
  std::vector<Command> out;
  CRoCommandManager* manager = roGetCommandManager();
  for (int id = ROID_COMMAND_FIRST; id <= ROID_COMMAND_LAST; ++id) {
    CRoCommandRuntime* r = manager->GetRuntime(id);
    if (r == nullptr || r->GetClassNameA() == nullptr) continue;
    // A command without a name (a script host's class) is not one to bind a key to.
    const LPCSTR name = r->GetString(0);
    if (name == nullptr || *name == '\0') continue;
    out.push_back(Command{static_cast<UINT>(id), roPlainMenuText(name)});
  }
  return out;
}

CString CCustomizeKeys::KeyName(BYTE fVirt, WORD key) { return AccelKeyName(fVirt, key); }

std::vector<ACCEL> CCustomizeKeys::KeysOf(UINT id) const {
  std::vector<ACCEL> out;
  for (const ACCEL& a : m_entries)
    if (a.cmd == id) out.push_back(a);
  return out;
}

UINT CCustomizeKeys::CommandOf(BYTE fVirt, WORD key) const {
  for (const ACCEL& a : m_entries)
    if (SameKey(a, fVirt, key)) return a.cmd;
  return 0;
}

int CCustomizeKeys::Assign(UINT id, BYTE fVirt, WORD key) {
  if (id == 0 || id > 0xFFFF || key == 0) return 0;
  std::erase_if(m_entries, [&](const ACCEL& a) { return SameKey(a, fVirt, key); });
  m_entries.push_back(ACCEL{static_cast<BYTE>(fVirt | FVIRTKEY), key, static_cast<WORD>(id)});
  return 1;
}

int CCustomizeKeys::Remove(UINT id, BYTE fVirt, WORD key) {
  const size_t before = m_entries.size();
  std::erase_if(m_entries, [&](const ACCEL& a) { return a.cmd == id && SameKey(a, fVirt, key); });
  return m_entries.size() != before ? 1 : 0;
}

HACCEL CCustomizeKeys::Build() const {
  if (m_entries.empty()) return nullptr;
  std::vector<ACCEL> copy = m_entries;
  return CreateAcceleratorTableA(copy.data(), static_cast<int>(copy.size()));
}

int CCustomizeKeys::Save(LPCSTR lpszPath, CString* pError) const {
  if (pError != nullptr) pError->Empty();
  if (lpszPath == nullptr || *lpszPath == '\0') {
    if (pError != nullptr) *pError = "キーファイルの場所がありません。";
    return 0;
  }
  HACCEL table = Build();
  if (table == nullptr) {
    if (pError != nullptr) *pError = "割り当てたキーがありません。";
    return 0;
  }
  CString error;
  const int saved = roGetCommandManager()->SaveCommandAccel(lpszPath, nullptr, table, &error);
  DestroyAcceleratorTable(table);
  if (!saved && pError != nullptr) *pError = error.IsEmpty() ? CString("キーファイルを保存できません。") : error;
  return saved;
}

CString roCustomizeFile(LPCSTR lpszExtension) {
  const LPCSTR folder = roGetSystemEnv() != nullptr ? roGetSystemEnv()->GetSystemFolder() : nullptr;
  if (folder == nullptr || folder[0] == '\0') return CString();
  return CString(folder) + "Default" + lpszExtension;
}

int CCustomizeToolBar::Load(LPCSTR lpszPath, CString* pError) {
  m_buttons.clear();
  CString error;
  HMENU bar = lpszPath != nullptr && *lpszPath != '\0' && GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES
                  ? roGetCommandManager()->LoadCommandMenu(lpszPath, kSection, &error)
                  : nullptr;
  if (pError != nullptr) *pError = error;
  if (bar == nullptr) return 0;
  HMENU buttons = GetMenuItemCount(bar) > 0 ? GetSubMenu(bar, 0) : nullptr;
  for (int i = 0; buttons != nullptr && i < GetMenuItemCount(buttons); ++i) {
    const UINT id = GetMenuItemID(buttons, i);
    m_buttons.push_back(id == UINT(-1) ? 0 : id);
  }
  DestroyMenu(bar);
  return 1;
}

int CCustomizeToolBar::Save(LPCSTR lpszPath, CString* pError) const {
  if (pError != nullptr) pError->Empty();
  if (lpszPath == nullptr || *lpszPath == '\0') {
    if (pError != nullptr) *pError = "メニューファイルの場所がありません。";
    return 0;
  }
  CRoCommandManager* manager = roGetCommandManager();
  HMENU bar = CreateMenu();
  HMENU buttons = CreatePopupMenu();
  for (UINT id : m_buttons) {
    CRoCommandRuntime* r = id != 0 ? manager->GetRuntime(static_cast<int>(id)) : nullptr;
    if (r == nullptr)
      AppendMenuA(buttons, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuA(buttons, MF_STRING, id, r->GetMenuText());
  }
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(buttons), "ユーザー");
  CString error;
  const int saved = manager->SaveCommandMenu(lpszPath, kSection, bar, &error);
  DestroyMenu(bar);
  if (!saved && pError != nullptr) *pError = error.IsEmpty() ? CString("メニューファイルを保存できません。") : error;
  return saved;
}

CDlgCustomize::CDlgCustomize(HACCEL current, LPCSTR lpszKeyFile, LPCSTR lpszMenuFile)
    : m_keys(current), m_strKeyFile(lpszKeyFile), m_strMenuFile(lpszMenuFile), m_bLargeIcons(RoGetLargeIcons()) {
  m_toolBar.Load(m_strMenuFile);
}

CDlgCustomize::~CDlgCustomize() {
  if (m_hSaved != nullptr) DestroyAcceleratorTable(m_hSaved);
}

HACCEL CDlgCustomize::TakeAccel() {
  HACCEL table = m_hSaved;
  m_hSaved = nullptr;
  return table;
}
