#include "file/shell/RoShellSearch.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxtime.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace {

enum : UINT {
  IDS_ADDED_FOLDER = 18142,
  IDS_CHOOSE_CONDITION = 18187,
  IDS_ENTER_NAME = 18188,
  IDS_BAD_NAME_CHARS = 18189,
  IDS_NO_FOLDER = 18190,
  IDS_CHOOSE_PLACE = 18191,
  IDS_NO_CONDITIONS = 18192,
  IDS_NEW_CONDITION = 18193,
  IDS_INVALID_NAME = 18194,
  IDS_MISSING_FILE = 18195,
  IDS_EXISTING_FILE = 18196,
  IDS_ACCESS_FAILED = 18197,
  IDS_TRY_ANOTHER = 18198,
  IDS_BROWSE_FOLDER = 19192,
  IDS_CURRENT = 19202,
  IDS_SHEET_CAPTION = 19211,
};

CString Text(UINT id) { return roManagerString(id); }

CString Formatted(UINT id, const char* arg) {
  CString s;
  s.Format(Text(id), arg);
  return s;
}

bool HasAnyOf(const CString& text, const char* chars) {
  for (const char* c = chars; *c != '\0'; ++c)
    if (text.Find(*c) >= 0) return true;
  return false;
}

CString WithSlash(const char* path) {
  CString s(path != nullptr ? path : "");
  if (s.IsEmpty() || s.Right(1) != "/") s += "/";
  return s;
}

bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Makes the folder and those above it.
void MakeFolders(const CString& folder) {
  for (int at = folder.Find('/', 1); at >= 0; at = folder.Find('/', at + 1)) ::CreateDirectoryA(folder.Left(at), nullptr);
}

DWORD FileError(const CFileException& fe) {
  return fe.m_cause == CFileException::fileNotFound || fe.m_cause == CFileException::badPath ? ERROR_FILE_NOT_FOUND
                                                                                             : ERROR_ACCESS_DENIED;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// Today (or the time's day) at the given hour, minute and second.
int64_t DayAt(const CTime& day, int hour, int minute, int second) {
  return CTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, second).GetTime();
}

}  // namespace

CString roShellNormalizeFileSpec(const char* text) {
  CString in(text != nullptr ? text : ""), out;
  int start = 0;
  while (start <= in.GetLength()) {
    int end = in.Find(';', start);
    if (end < 0) end = in.GetLength();
    CString part = in.Mid(start, end - start);
    part.Trim();
    if (!part.IsEmpty()) {
      if (!out.IsEmpty()) out += ";";
      out += part;
    }
    start = end + 1;
  }
  return out;
}

void roShellAddHistory(CStringArray& list, const char* text, bool fileNames) {
  const CString added(text != nullptr ? text : "");
  const CString key = fileNames ? roShellNormalizeFileSpec(added) : added;
  for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
    const CString entry = fileNames ? roShellNormalizeFileSpec(list[i]) : list[i];
    if (entry.CompareNoCase(key) == 0) list.RemoveAt(i);
  }
  list.InsertAt(0, added);
}

bool roShellIsConditionName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  const CString s(name);
  return s.Find('/') < 0 && s.Find('\\') < 0 && s.Find("..") < 0;
}

CString roShellSavedSearchFolder() { return CRoSystemEnv::GetUserDataFolder() + "SavedSearch/"; }

CString CRoShellSearchTab::ConditionPath(const char* name) const {
  CString path;
  path.Format("%s%04X-%s.sch", static_cast<const char*>(m_strFolder), unsigned(m_dwPluginMask), name);
  return path;
}

int CRoShellSearchTab::Box(const CString& text, UINT type) const {
  return ::MessageBoxA(m_hWnd, text, "", type | MB_SETFOREGROUND);
}

void CRoShellSearchTab::SelectCondition(int row) {
  m_nSelected = ConditionRowValid(row) ? row : -1;
  if (m_nSelected >= 0) m_nChosen = m_nSelected;
}

void CRoShellSearchTab::InitControls() {
  m_nPlacesAtOpen = m_places.GetCount();
  m_nPlacesAdded = 0;
  m_arrConditions.RemoveAll();

  for (CRoShellFileSearchPageBase* p : m_arrPages) delete p;
  m_arrPages.clear();
  std::vector<CObject*> made;
  roShellCreateExtensions(RUNTIME_CLASS(CRoShellFileSearchPageBase), m_dwPluginMask, made);
  for (CObject* p : made) {
    auto* page = static_cast<CRoShellFileSearchPageBase*>(p);
    roShellApplySearchPageLabel(page);
    m_arrPages.push_back(page);
  }
  if (m_arrPages.empty()) m_bCondition = 0;

  // Saved searches: "<folder><mask>-<name>.sch", listed by name.
  m_strFolder = roShellSavedSearchFolder();
  if (!m_strFolder.IsEmpty()) {
    CString pattern;
    pattern.Format("%s%04X-*.sch", static_cast<const char*>(m_strFolder), unsigned(m_dwPluginMask));
    std::vector<CString> names;
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
      more = find.FindNextFile();
      if (find.IsDirectory()) continue;
      const CString file = find.GetFileName();
      const int dash = file.Find('-');
      const int dot = file.ReverseFind('.');
      if (dash < 0 || dot <= dash) continue;
      const CString name = file.Mid(dash + 1, dot - dash - 1);
      if (roShellIsConditionName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    for (const CString& n : names) m_arrConditions.Add(n);
  }
  const int rows = int(m_arrConditions.GetSize());
  if (!(m_nChosen > 0 && m_nChosen < rows)) m_nChosen = rows > 0 ? 0 : -1;
  m_nSelected = m_nChosen;

  m_pSheet = std::make_unique<CDlgFileSearchSheet>(Text(IDS_SHEET_CAPTION));
  for (CRoShellFileSearchPageBase* p : m_arrPages) m_pSheet->AddPage(p);

  if (m_arrNameHistory.GetSize() == 0) m_arrNameHistory.Add("*.*");
  m_arrNameCombo.Copy(m_arrNameHistory);
  m_nNameSel = 0;
  m_strName = m_arrNameCombo[0];
  m_arrPlaceCombo.Copy(m_arrPlaceHistory);
  m_nPlaceSel = m_arrPlaceCombo.GetSize() > 0 ? 0 : -1;
  m_strPlace = m_nPlaceSel == 0 ? m_arrPlaceCombo[0] : CString();

  m_arrPlaceChecked.assign(size_t(m_places.GetCount()), 0);

  const CTime today = CTime::GetCurrentTime();
  m_tFirst = m_stFirst.wYear > 1969 ? CTime(m_stFirst).GetTime() : 0;
  m_tLast = m_stLast.wYear > 1969 ? CTime(m_stLast).GetTime() : 0;
  if (m_tFirst == 0) m_tFirst = DayAt(today, 0, 0, 0);
  if (m_tLast == 0) m_tLast = DayAt(today, 23, 59, 59);
  ShowData();
}

void CRoShellSearchTab::SetSearchPlace(const char* path) {
  const CString place = WithSlash(path);
  for (INT_PTR i = 0; i < m_arrPlaceCombo.GetSize(); ++i) {
    if (m_arrPlaceCombo[i].CompareNoCase(place) == 0) {
      m_nPlaceSel = int(i);
      m_strPlace = m_arrPlaceCombo[i];
      ShowData();
      return;
    }
  }
  m_nPlaceSel = -1;
  m_strPlace = place;
  ShowData();
}

void CRoShellSearchTab::SaveResult() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  auto keep = [&now](int64_t t, SYSTEMTIME& out) {
    out = SYSTEMTIME{};
    SYSTEMTIME st{};
    if (t <= 0 || !CTime(time_t(t)).GetAsSystemTime(st)) return;
    if (!SameDay(st, now)) out = st;
  };
  keep(m_tFirst, m_stFirst);
  keep(m_tLast, m_stLast);
  m_arrNameHistory.Copy(m_arrNameCombo);
  m_arrPlaceHistory.Copy(m_arrPlaceCombo);
}

int CRoShellSearchTab::AccessCondition(const char* text, const char* op, int row) {
  if (text == nullptr || op == nullptr || *op == '\0') return 0;
  const char code = *op;
  const bool report = code >= 'A' && code <= 'Z';
  const char kind = char(code | 0x20);
  CString oldName(text), newName;
  bool givenNew = false;
  if (kind == 'n') {
    const int eq = oldName.Find('=');
    if (eq >= 0) {
      newName = oldName.Mid(eq + 1);
      oldName = oldName.Left(eq);
      givenNew = true;
    }
  }
  CString lastNew;
  for (int attempt = 0;; ++attempt) {
    ::SetLastError(0);
    bool ok = false;
    CString shownNew = oldName;
    switch (kind) {
      case 'd':
        if (!roShellIsConditionName(oldName)) {
          ::SetLastError(ERROR_INVALID_NAME);
        } else if (::DeleteFileA(ConditionPath(oldName))) {
          ok = true;
          if (ConditionRowValid(row)) {
            m_arrConditions.RemoveAt(row);
            if (m_nSelected >= int(m_arrConditions.GetSize())) m_nSelected = int(m_arrConditions.GetSize()) - 1;
            if (m_nLoaded == row) m_nLoaded = -1;
          }
        }
        break;
      case 'n': {
        if (attempt > 0 || !givenNew) {
          CDlgShellFileRename dlg;
          dlg.m_strOldName = oldName;
          dlg.m_strNewName = lastNew.IsEmpty() ? oldName : lastNew;
          if (dlg.DoModal() != IDOK) return 0;
          newName = dlg.m_strNewName;
        }
        newName.Trim();
        lastNew = newName;
        shownNew = newName;
        const CString from = ConditionPath(oldName);
        const CString to = ConditionPath(newName);
        if (!roShellIsConditionName(oldName) || !roShellIsConditionName(newName)) {
          ::SetLastError(ERROR_INVALID_NAME);
        } else if (!Exists(from)) {
          ::SetLastError(ERROR_FILE_NOT_FOUND);
        } else if (Exists(to)) {
          // Renaming over another condition would lose it.
          ::SetLastError(ERROR_ALREADY_EXISTS);
        } else if (::MoveFileA(from, to) && ConditionRowValid(row)) {
          m_arrConditions[row] = newName;
          ok = true;
        }
        break;
      }
      case 'r': {
        if (m_pSheet) m_pSheet->ResetContents();
        if (!roShellIsConditionName(oldName)) {
          ::SetLastError(ERROR_INVALID_NAME);
          break;
        }
        CFile file;
        CFileException fe;
        if (!file.Open(ConditionPath(oldName), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
          ::SetLastError(FileError(fe));
          break;
        }
        try {
          CArchive ar(&file, CArchive::load);
          if (m_pSheet) m_pSheet->Serialize(ar);
          ar.Close();
          ok = true;
        } catch (CException* e) {
          e->Delete();
          if (m_pSheet) m_pSheet->ResetContents();
        }
        break;
      }
      case 'w': {
        shownNew = oldName;
        if (!roShellIsConditionName(oldName)) {
          ::SetLastError(ERROR_INVALID_NAME);
          break;
        }
        // Written beside the file, then renamed over it: a failed write keeps the old condition.
        MakeFolders(m_strFolder);
        const CString path = ConditionPath(oldName);
        // A new condition never replaces one of the same name.
        if (row >= int(m_arrConditions.GetSize()) && Exists(path)) {
          ::SetLastError(ERROR_FILE_EXISTS);
          break;
        }
        const CString temp = path + ".tmp";
        CFile file;
        CFileException fe;
        if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary, &fe)) {
          ::SetLastError(FileError(fe));
          break;
        }
        bool written = false;
        try {
          CArchive ar(&file, CArchive::store);
          if (m_pSheet) m_pSheet->Serialize(ar);
          ar.Close();
          file.Close();
          written = true;
        } catch (CException* e) {
          e->Delete();
        }
        if (file.m_hFile != CFile::hFileNull) file.Abort();
        if (written && ::MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) {
          ok = true;
          if (row >= int(m_arrConditions.GetSize())) m_arrConditions.Add(oldName);
        } else {
          ::DeleteFileA(temp);
          if (::GetLastError() == 0) ::SetLastError(ERROR_ACCESS_DENIED);
        }
        break;
      }
      default: return 0;
    }
    if (ok) {
      ShowData();
      return 1;
    }
    if (!report) return 0;
    const DWORD err = ::GetLastError();
    CString message;
    if (err == ERROR_INVALID_NAME)
      message = Formatted(IDS_INVALID_NAME, shownNew);
    else if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
      message = Formatted(IDS_MISSING_FILE, oldName);
    else if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
      message = Formatted(IDS_EXISTING_FILE, shownNew);
    else
      message = Formatted(IDS_ACCESS_FAILED, shownNew);
    if (kind == 'n' || kind == 'w') message += Text(IDS_TRY_ANOTHER);
    const int answer = Box(message, MB_OKCANCEL | MB_ICONWARNING);
    if (kind == 'n' && answer == IDOK) continue;
    return 0;
  }
}

void CRoShellSearchTab::OnConditionNew() {
  if (m_arrPages.empty() || !m_pSheet) {
    Box(Text(IDS_NO_CONDITIONS), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const int row = int(m_arrConditions.GetSize());
  m_pSheet->m_strName.Format(Text(IDS_NEW_CONDITION), row);
  m_pSheet->ResetContents();
  if (m_pSheet->DoModal() != IDOK) return;
  CString name = m_pSheet->m_strName;
  name.Trim();
  if (AccessCondition(name, "W", row) == 0) return;
  SelectCondition(int(m_arrConditions.GetSize()) - 1);
  m_nLoaded = m_nSelected;
  ShowData();
}

void CRoShellSearchTab::OnConditionEdit(int row) {
  if (m_arrPages.empty() || !m_pSheet) {
    Box(Text(IDS_NO_CONDITIONS), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!ConditionRowValid(row)) return;
  const CString oldName = m_arrConditions[row];
  if (AccessCondition(oldName, "r", row) == 0) return;
  m_pSheet->m_strName = oldName;
  if (m_pSheet->DoModal() != IDOK) return;
  if (AccessCondition(oldName, "w", row) == 0) return;
  CString name = m_pSheet->m_strName;
  name.Trim();
  if (name != oldName) AccessCondition(oldName + "=" + name, "N", row);
}

void CRoShellSearchTab::OnConditionDelete(int row) {
  if (m_arrPages.empty()) {
    Box(Text(IDS_NO_CONDITIONS), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (ConditionRowValid(row)) AccessCondition(m_arrConditions[row], "d", row);
}

void CRoShellSearchTab::OnConditionRename(int row) {
  if (m_arrPages.empty()) {
    Box(Text(IDS_NO_CONDITIONS), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (ConditionRowValid(row)) AccessCondition(m_arrConditions[row], "N", row);
}

void CRoShellSearchTab::AddPlace(const char* folder) {
  if (folder == nullptr || *folder == '\0') return;
  CString name;
  name.Format(Text(IDS_ADDED_FOLDER), ++m_nPlacesAdded);
  if (m_places.SetFolder(-1, name, WithSlash(folder), 0) < 0) return;
  m_arrPlaceChecked.resize(size_t(m_places.GetCount()), 0);
  m_arrPlaceChecked.back() = 1;
  ShowData();
}

void CRoShellSearchTab::OnAddPlace() {
  // Starts in the folder of this library's file.
  char buffer[261] = {};
  const std::string library = brask::Utf8ToCp932(brask::ModuleOsPath(MerrowDLL.hModule));
  const size_t slash = library.find_last_of('/');
  if (slash != std::string::npos && slash < sizeof(buffer) - 1) library.copy(buffer, slash);
  if (roBrowseForFolder(m_hWnd, Text(IDS_BROWSE_FOLDER), buffer, 0) != 0) AddPlace(buffer);
}

int CRoShellSearchTab::OnRun() {
  m_nLoaded = -1;
  m_nChosen = -1;
  if (m_bCondition) {
    if (m_nSelected < 0 || !ConditionRowValid(m_nSelected)) {
      Box(Text(IDS_CHOOSE_CONDITION), MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    m_nChosen = m_nSelected;
    if (AccessCondition(m_arrConditions[m_nChosen], "r", m_nChosen) != 0) m_nLoaded = m_nChosen;
  }

  m_nPatternChoice = m_nNameSel;
  const CString patterns = roShellNormalizeFileSpec(m_strName);
  if (patterns.IsEmpty() || HasAnyOf(patterns, ":<>|\"")) {
    Box(Text(patterns.IsEmpty() ? IDS_ENTER_NAME : IDS_BAD_NAME_CHARS), MB_OK | MB_ICONINFORMATION);
    FocusName();
    return 0;
  }
  roShellAddHistory(m_arrNameCombo, m_strName, true);
  m_nNameSel = 0;
  m_strPatterns = patterns;
  m_runPlaces.RemoveAll();

  if (m_bPlace && !m_strPlace.IsEmpty()) {
    if (!Exists(m_strPlace)) {
      Box(Formatted(IDS_NO_FOLDER, m_strPlace), MB_OK | MB_ICONWARNING);
      return 0;
    }
    const CString place = m_strPlace;
    roShellAddHistory(m_arrPlaceCombo, place, false);
    m_nPlaceSel = 0;
    m_runPlaces.SetFolder(-1, Text(IDS_CURRENT), place, 0);
  }
  for (int i = 0; i < m_places.GetCount(); ++i) {
    if (size_t(i) >= m_arrPlaceChecked.size() || m_arrPlaceChecked[size_t(i)] == 0) continue;
    CString name, path;
    m_places.GetFolder(i, &name, &path);
    m_runPlaces.SetFolder(-1, name, path, 0);
  }
  ShowData();
  if (m_runPlaces.GetCount() == 0) {
    Box(Text(IDS_CHOOSE_PLACE), MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  ::PostMessageA(m_hNotifyWnd, WM_COMMAND, IDC_SEARCH_RUN, 0);
  return 1;
}
