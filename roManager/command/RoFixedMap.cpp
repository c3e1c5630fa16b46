// Fixed ids of commands, applications and control bars, kept from one run to
// the next in the "FixedMap" registry key with the active application and the
// launch history.
#include <cstring>

#include "RoCommandManager.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtbCtrl.h"
#include "file/archive/RoArchive.h"
#include "ui/uiwnd.h"
#include "win/winhandle.h"
#include "win/winreg.h"

namespace {

constexpr int kBarSearchFirst = 32;   // 0xE800 + 32 = 59424
constexpr int kBarSearchLast = 254;   // 0xE800 + 254 = 59646
constexpr UINT kBarBase = 0xE800;

bool ReadBinary(HKEY key, LPCSTR name, std::vector<BYTE>& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) return false;
  out.resize(size);
  if (size == 0) return true;
  return RegQueryValueExA(key, name, nullptr, &type, out.data(), &size) == ERROR_SUCCESS && size == out.size();
}

void WriteBinary(HKEY key, LPCSTR name, const std::vector<BYTE>& bytes) {
  RegSetValueExA(key, name, 0, REG_BINARY, bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Runs f over an archive of the bytes; false when reading failed.
template <class F>
bool Load(const std::vector<BYTE>& bytes, F&& f) {
  if (bytes.empty()) return false;
  std::vector<BYTE> copy(bytes);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    f(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
  }
  return false;
}

template <class F>
std::vector<BYTE> Store(F&& f) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    f(ar);
    ar.Close();
  }
  std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

}  // namespace

bool CRoCommandManager::ReadMap(const std::vector<BYTE>& bytes, FixedMap& map) {
  FixedMap read;
  if (!Load(bytes, [&](CArchive& ar) {
        DWORD_PTR count = ar.ReadCount();
        for (DWORD_PTR i = 0; i < count; ++i) {
          CString name;
          FixedID value{};
          ar >> name >> value.nID >> value.nCount;
          read[std::string(name.GetString(), static_cast<size_t>(name.GetLength()))] = value;
        }
      }))
    return false;
  map.swap(read);
  return true;
}

std::vector<BYTE> CRoCommandManager::WriteMap(const FixedMap& map) {
  return Store([&](CArchive& ar) {
    ar.WriteCount(map.size());
    for (const auto& [name, value] : map) ar << CString(name.data(), static_cast<int>(name.size())) << value.nID << value.nCount;
  });
}

int CRoCommandManager::GetFixedID(FixedMap& map, LPCSTR lpszName, int nFirst, int nLast) {
  std::string key(lpszName ? lpszName : "");
  auto it = map.find(key);
  if (it != map.end()) {
    ++it->second.nCount;
    return it->second.nID;
  }
  int candidate = nFirst < 0 ? 0 : nFirst;
  for (bool clash = true; clash;) {
    clash = false;
    for (const auto& entry : map)
      if (entry.second.nID == candidate) {
        ++candidate;
        if (nFirst < nLast && candidate > nLast) return -1;
        clash = true;
        break;
      }
  }
  map[key] = FixedID{candidate, 1};
  return candidate;
}

int CRoCommandManager::SetFixedID(FixedMap& map, LPCSTR lpszName, int nID) {
  map[std::string(lpszName ? lpszName : "")] = FixedID{nID, 0};
  return 1;
}

void CRoCommandManager::ModifyFixedID(FixedMap& map, int nMode) {
  if (nMode == 0)
    std::erase_if(map, [](const auto& e) { return e.second.nCount <= 0; });
  else
    for (auto& e : map) e.second.nCount = 0;
}

int CRoCommandManager::SetCmdID(LPCSTR lpszClassName, int nID) {
  if (nID < ROID_COMMAND_FIRST || nID > ROID_COMMAND_LAST) return 0;
  return SetFixedID(m_cmdIDs, lpszClassName, nID);
}

int CRoCommandManager::SetAppID(LPCSTR lpszClassName, int nID) {
  if (nID < ROID_APP_FIRST || nID > ROID_APP_LAST) return 0;
  return SetFixedID(m_cmdIDs, lpszClassName, nID);
}

int CRoCommandManager::IsCmdID(LPCSTR lpszClassName) const {
  return lpszClassName && m_cmdIDs.count(lpszClassName) != 0;
}

int CRoCommandManager::IsBarID(LPCSTR lpszName) const { return lpszName && m_barIDs.count(lpszName) != 0; }

UINT CRoCommandManager::GetInquireToolbarInfoMessage() {
  static const UINT message = ::RegisterWindowMessageA("ROMANAGER_INQUIRETOOLBARINFO");
  return message;
}

int CRoCommandManager::GetBarID(LPCSTR lpszName) {
  if (lpszName) return GetFixedID(m_barIDs, lpszName, ROID_BAR_FIRST, ROID_BAR_LAST);
  CWnd* frame = GetActiveFrame(0);
  if (!frame) return -1;
  // 64 DWORDs, as frames that answer the message expect; ids use the first 8.
  DWORD table[64] = {};
  // The frame keeps no control-bar list of the class library here; it is
  // asked by message, the table passed as a token.
  const brask::ScopedToken token(table, kTokenKindBarIdTable);
  ::SendMessageA(frame->m_hWnd, GetInquireToolbarInfoMessage(), 1000, static_cast<LPARAM>(token.get()));
  for (int i = kBarSearchFirst; i <= kBarSearchLast; ++i)
    if (!(table[i / 32] & (1u << (i % 32)))) return static_cast<int>(kBarBase) + i;
  return -1;
}

int CRoCommandManager::SetBarID(LPCSTR lpszName, int nID) {
  if (nID < ROID_BAR_FIRST || nID > ROID_BAR_LAST) return 0;
  return SetFixedID(m_barIDs, lpszName, nID);
}

int CRoCommandManager::InitInstance() {
  // Record walks that the user may stop ask the window system for Escape.
  CRoDtbCtrl::SetKeyDownFunc([](int nVirtKey) { return (::GetAsyncKeyState(nVirtKey) & 0x8000) != 0 ? 1 : 0; });
  // Archive members that a killed run was extracting are removed at the next start.
  CRoArchive::RemoveAbandonedFolders(nullptr);
  m_cmdIDs.clear();
  m_barIDs.clear();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, roCommandFixedMapRegistryPath(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD type = 0, size = sizeof(DWORD);
    DWORD active = 0;
    if (RegQueryValueExA(key, "ActiveApp", nullptr, &type, reinterpret_cast<BYTE*>(&active), &size) ==
            ERROR_SUCCESS &&
        size == sizeof(DWORD))
      m_nActiveApp = static_cast<int>(active);
    std::vector<BYTE> bytes;
    if (ReadBinary(key, "Cmd", bytes)) ReadMap(bytes, m_cmdIDs);
    if (ReadBinary(key, "Bar", bytes)) ReadMap(bytes, m_barIDs);
    if (ReadBinary(key, "CmdHistory", bytes)) {
      std::vector<int> ids;
      if (Load(bytes, [&](CArchive& ar) {
            DWORD_PTR count = ar.ReadCount();
            for (DWORD_PTR i = 0; i < count; ++i) {
              int id = 0;
              ar >> id;
              if (ids.size() < RO_HISTORY_SIZE) ids.push_back(id);
            }
          })) {
        for (size_t i = 0; i < RO_HISTORY_SIZE; ++i) m_history[i] = HistoryEntry{i < ids.size() ? ids[i] : 0, 0};
      }
    }
    RegCloseKey(key);
  }
  return 1;
}

int CRoCommandManager::ExitInstance() {
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, roCommandFixedMapRegistryPath(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) == ERROR_SUCCESS) {
    DWORD active = static_cast<DWORD>(m_nActiveApp);
    RegSetValueExA(key, "ActiveApp", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active), sizeof(active));
    WriteBinary(key, "Cmd", WriteMap(m_cmdIDs));
    WriteBinary(key, "Bar", WriteMap(m_barIDs));
    std::vector<int> ids;
    for (const HistoryEntry& e : m_history) {
      if (e.nID <= 0 || e.nID > 65535) break;
      ids.push_back(e.nID);
    }
    WriteBinary(key, "CmdHistory", Store([&](CArchive& ar) {
                  ar.WriteCount(ids.size());
                  for (int id : ids) ar << id;
                }));
    RegCloseKey(key);
  }
  return 1;
}
