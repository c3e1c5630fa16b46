// Menus and accelerators built from the registrations, and the key (".kmf")
// and menu (".tmf") files: text in code page 932, one "[name]" section per
// call, lines read with a bounded length.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RoApp.h"
#include "RoCommand.h"
#include "RoCommandManager.h"
#include "RoCommandRuntime.h"
#include "RoManagerModule.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "gdi/wingdi.h"
#include "settings/RoSystemEnv.h"
#include "win/winprofile.h"

namespace {

constexpr size_t kMaxLine = 1024;     // longer lines are damaged and skipped whole
constexpr UINT kMaxErrorText = 520;
constexpr int kMaxMenuID = 65279;
constexpr int kAppCloseOld = 57667;   // stored close id, read as the current one
constexpr int kAppCloseNew = 57670;

constexpr int kMaxMenuDepth = 32;    // popups within popups

// Depth of the popup being read by this thread.
thread_local int g_menuDepth = 0;
struct DepthScope {
  DepthScope() { ++g_menuDepth; }
  ~DepthScope() { --g_menuDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

const char* const kDefaultAccelSection = "Accelerator Key";
const char* const kDefaultMenuSection = "Default Menu";

std::string TrimLeft(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Trim(const std::string& s) {
  std::string t = TrimLeft(s);
  size_t j = t.find_last_not_of(" \t\r");
  return j == std::string::npos ? std::string() : t.substr(0, j + 1);
}

bool IsComment(const std::string& trimmed) {
  return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '/' || trimmed[0] == '\'';
}

// One line without its line end; a line longer than kMaxLine bytes is read
// to its end and reported as damaged (empty). False at the end of the file.
bool ReadLine(CStdioFile& file, std::string& line, bool& damaged) {
  char buf[512];
  line.clear();
  damaged = false;
  bool any = false;
  while (file.ReadString(buf, sizeof buf)) {
    any = true;
    size_t n = std::strlen(buf);
    bool end = n > 0 && buf[n - 1] == '\n';
    if (!damaged) {
      line.append(buf, end ? n - 1 : n);
      if (line.size() > kMaxLine) {
        damaged = true;
        line.clear();
      }
    }
    if (end) break;
  }
  return any;
}

// The next meaningful line (trimmed on the left), skipping comments, empty
// and damaged lines. *pStart gets the position where the line began.
bool NextLine(CStdioFile& file, std::string& line, ULONGLONG* pStart = nullptr) {
  for (;;) {
    ULONGLONG start = file.GetPosition();
    bool damaged = false;
    std::string raw;
    if (!ReadLine(file, raw, damaged)) return false;
    if (damaged) continue;
    line = Trim(raw);
    if (IsComment(line)) continue;
    if (pStart) *pStart = start;
    return true;
  }
}

void FileError(CException* e, CString* pError) {
  if (pError) {
    char text[kMaxErrorText + 1] = {};
    e->GetErrorMessage(text, sizeof text);
    *pError = text;
  }
  e->Delete();
}

bool OpenRead(CStdioFile& file, LPCSTR path, CString* pError) {
  CFileException error;
  if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) return true;
  if (pError) {
    char text[kMaxErrorText + 1] = {};
    error.GetErrorMessage(text, sizeof text);
    *pError = text;
  }
  return false;
}

// A decimal or hexadecimal field ("0x" allowed) within [lo, hi]; advances p.
bool ParseNumber(const char*& p, int base, long long lo, long long hi, long long& value) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, base);
  if (end == p || errno == ERANGE || v < lo || v > hi) return false;
  value = v;
  p = end;
  return true;
}

bool SkipComma(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != ',') return false;
  ++p;
  return true;
}

CString SectionHeader(LPCSTR section, const char* fallback) {
  CString h("[");
  h += (section && *section) ? section : fallback;
  h += "]";
  return h;
}

CString MissingSection(const CString& header) {
  CString fmt = roManagerString(18080), text;
  text.Format(fmt.IsEmpty() ? "%s" : fmt.GetString(), header.GetString());
  return text;
}

// Reports a section that was not found or gave nothing; true when it gave something.
bool SectionRead(bool found, bool gotData, const CString& header, CString* pError) {
  if (found && gotData) return true;
  if (pError) *pError = found ? roManagerString(18079) : MissingSection(header);
  return false;
}

// The system settings' backup path for a file about to be overwritten (empty: no backup).
CString BackFilePath(LPCSTR path) { return roGetSystemEnv()->GetBackFilePath(path); }

// The line end the file uses: that of its first line; "\r\n" for a new or empty file.
std::string FileLineEnd(LPCSTR path) {
  try {
    CFile in(path, CFile::modeRead | CFile::shareDenyNone);
    char buf[4096];
    UINT n = in.Read(buf, sizeof buf);
    for (UINT i = 0; i < n; ++i)
      if (buf[i] == '\n') return (i > 0 && buf[i - 1] == '\r') ? "\r\n" : "\n";
  } catch (CException* e) {
    e->Delete();
  }
  return "\r\n";
}

// Writes text whose lines end in "\n" with the file's line end.
void Put(CStdioFile& file, const std::string& text, const std::string& eol) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += eol;
    else
      out += c;
  }
  file.Write(out.data(), static_cast<UINT>(out.size()));
}

bool EndsWithLineFeed(LPCSTR path) {
  try {
    CFile in(path, CFile::modeRead | CFile::shareDenyNone);
    if (in.GetLength() == 0) return true;
    in.Seek(-1, CFile::end);
    char last = 0;
    in.Read(&last, 1);
    return last == '\n';
  } catch (CException* e) {
    e->Delete();
  }
  return true;
}

// Backs the file up, removes the section and opens the file for appending.
bool OpenForSection(CStdioFile& file, LPCSTR path, LPCSTR sectionName, std::string& eol, CString* pError) {
  CString backup = BackFilePath(path);
  if (!backup.IsEmpty()) {
    CFileStatus status;
    if (CFile::GetStatus(path, status)) {
      try {
        CFile in(path, CFile::modeRead), out(backup, CFile::modeCreate | CFile::modeWrite);
        char buf[8192];
        for (UINT n; (n = in.Read(buf, sizeof buf)) > 0;) out.Write(buf, n);
      } catch (CException* e) {
        FileError(e, pError);
        return false;
      }
    }
  }
  WritePrivateProfileSectionA(sectionName, nullptr, path);
  eol = FileLineEnd(path);
  CFileException error;
  if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary, &error)) {
    if (pError) {
      char text[kMaxErrorText + 1] = {};
      error.GetErrorMessage(text, sizeof text);
      *pError = text;
    }
    return false;
  }
  // Continue on a line of its own.
  try {
    if (file.SeekToEnd() > 0 && !EndsWithLineFeed(path)) Put(file, "\n", eol);
  } catch (CException* e) {
    FileError(e, pError);
    return false;
  }
  return true;
}

std::string SectionName(LPCSTR section, const char* fallback) { return (section && *section) ? section : fallback; }

// A quoted caption ("" inside stands for one quote); advances p.
bool ParseQuoted(const char*& p, std::string& out) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '"') return false;
  ++p;
  out.clear();
  for (;; ++p) {
    if (!*p) return false;
    if (*p == '"') {
      if (p[1] == '"') {
        out += '"';
        ++p;
        continue;
      }
      ++p;
      return true;
    }
    out += *p;
  }
}

std::string Quote(const CString& text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  return out + "\"";
}

// The keyword at the start of a trimmed line, upper-cased; rest gets what follows.
std::string Keyword(const std::string& line, std::string& rest) {
  size_t end = line.find_first_of(" \t\"");
  std::string word = line.substr(0, end);
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  rest = end == std::string::npos ? std::string() : Trim(line.substr(end));
  return word;
}

void WriteMenuBlock(CStdioFile& file, HMENU hMenu, const std::string& indent, CRoCommandManager* mgr,
                    const std::string& eol) {
  Put(file, indent + "BEGIN\n", eol);
  std::string inner = indent + "\t";
  int count = GetMenuItemCount(hMenu);
  for (int i = 0; i < count; ++i) {
    UINT state = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    CString caption;
    CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
    if (state & MF_POPUP) {
      Put(file, inner + "POPUP " + Quote(caption) + "\n", eol);
      WriteMenuBlock(file, GetSubMenu(hMenu, i), inner, mgr, eol);
    } else if (state & MF_SEPARATOR) {
      Put(file, inner + "MENUITEM SEPARATOR\n", eol);
    } else {
      UINT id = GetMenuItemID(hMenu, i);
      if (id > static_cast<UINT>(kMaxMenuID)) continue;
      CRoCommandRuntime* r = mgr->GetRuntime(static_cast<int>(id));
      LPCSTR cls = (r && r->GetClassNameA()) ? r->GetClassNameA() : "";
      CString line;
      line.Format("%s%s %s, %d, %s\n", inner.c_str(), "MENUITEM", Quote(caption).c_str(), static_cast<int>(id), cls);
      Put(file, line.GetString(), eol);
    }
  }
  Put(file, indent + "END\n", eol);
}

}  // namespace

// ---- menus and accelerators from the registrations ----

HACCEL CRoCommandManager::GetCommandAccel() {
  std::vector<ACCEL> entries;
  for (CRoCommandRuntime* r : m_runtimes) {
    if (!r->GetAccel() || r->GetMenuID() == ROID_SERVER || r->GetMenuID() <= 0 || r->GetMenuID() > 0xFFFF) continue;
    entries.push_back(ACCEL{static_cast<BYTE>((r->GetAccel() >> 16) & 0xFF), static_cast<WORD>(r->GetAccel() & 0xFFFF),
                            static_cast<WORD>(r->GetMenuID())});
  }
  return entries.empty() ? nullptr : CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

int CRoCommandManager::OnAppendMenu(CMenu* pMenu, int& nPos) {
  int added = 0;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) added += a->OnAppendMenu(pMenu, nPos);
  return added;
}

int CRoCommandManager::OnAppendPopupMenu(CMenu* pMenu, int& nPos) {
  CRoApp* app = GetActiveApp();
  if (!pMenu || !app) return 0;
  return app->OnAppendPopupMenu(pMenu, nPos);
}

int CRoCommandManager::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  if (!pMenu) return 0;
  auto contribute = [&](auto&& ask) {
    int at = nPos;
    int n = ask();
    if (n > 0) {
      pMenu->InsertMenu(static_cast<UINT>(at), MF_BYPOSITION | MF_SEPARATOR);
      ++nPos;
    }
    return n;
  };
  int commandCount = 0;
  if (CRoCommandProj* proj = GetActiveCommandProj())
    commandCount = contribute([&] { return proj->OnAppendContextMenu(pMenu, nPos); });
  int last = 0;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) last = contribute([&] { return a->OnAppendContextMenu(pMenu, nPos); });
  return commandCount + last;
}

int CRoCommandManager::OnAppendHistoryMenu(CMenu* pMenu, int& nPos, int nMax) {
  int added = 0;
  for (const HistoryEntry& e : m_history) {
    if (added >= nMax) break;
    if (e.nID <= 0) continue;
    CRoCommandRuntime* r = GetRuntime(e.nID);
    if (!r) continue;
    pMenu->InsertMenu(static_cast<UINT>(nPos), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(e.nID), r->GetMenuText());
    ++nPos;
    ++added;
  }
  return added;
}

CString roPlainMenuText(LPCSTR lpszText) {
  std::string out;
  for (const char* p = lpszText != nullptr ? lpszText : ""; *p != '\0'; ++p) {
    // '(' and '&' are never trail bytes of code page 932.
    if (p[0] == '(' && p[1] == '&' && p[2] != '\0' && p[3] == ')') {
      p += 3;
      continue;
    }
    if (*p == '&') {
      if (p[1] == '&') out += *++p;
      continue;
    }
    out += *p;
  }
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
  return CString(out.c_str());
}

int CRoCommandManager::OnAppendCustomizeMenu(CMenu* pMenu) {
  int before = static_cast<int>(pMenu->GetMenuItemCount());
  auto fill = [&](CMenu& popup, CObArray& runtimes) {
    for (INT_PTR i = 0; i < runtimes.GetSize(); ++i) {
      auto* r = static_cast<CRoCommandRuntime*>(runtimes[i]);
      if (r->GetMenuID() == ROID_SERVER || (r->GetAttrib() & ROCMD_HIDDEN)) continue;
      popup.AppendMenu(MF_STRING, static_cast<UINT_PTR>(r->GetMenuID()), r->GetMenuText());
    }
  };
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* app : apps) {
    std::vector<CRoGroup*> groups = m_groups;
    for (CRoGroup* g : groups) {
      if (g->GetApp() != app) continue;
      CObArray runtimes;
      GetRuntime(app, g, runtimes, 0, 1);
      CMenu popup;
      popup.CreatePopupMenu();
      fill(popup, runtimes);
      if (popup.GetMenuItemCount() == 0) continue;
      CString caption = g->GetString(0);
      for (CRoGroup* parent = g->GetParent(); parent; parent = parent->GetParent()) {
        CString p = parent->GetString(0);
        caption = p + " - " + caption;
        if (parent == parent->GetParent()) break;
      }
      caption = CString(app->GetString(1)) + " - " + caption;
      pMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), caption);
    }
    CObArray all, loose;
    GetRuntime(app, nullptr, all, 0, 1);
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
      auto* r = static_cast<CRoCommandRuntime*>(all[i]);
      if (!r->GetGroup()) loose.Add(r);
    }
    CMenu popup;
    popup.CreatePopupMenu();
    fill(popup, loose);
    if (popup.GetMenuItemCount() > 0)
      pMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), app->GetString(1));
  }
  return static_cast<int>(pMenu->GetMenuItemCount()) - before;
}

// ---- key files ----

HACCEL CRoCommandManager::LoadCommandAccel(LPCSTR lpszPath, LPCSTR lpszSection, CString* pError) {
  if (!lpszPath || !*lpszPath) return nullptr;
  CString header = SectionHeader(lpszSection, kDefaultAccelSection);
  CStdioFile file;
  if (!OpenRead(file, lpszPath, pError)) return nullptr;
  std::vector<ACCEL> entries;
  bool found = false;
  try {
    std::string line;
    while (NextLine(file, line)) {
      if (line[0] == '[') {
        if (found) break;
        found = line == header.GetString();
        continue;
      }
      if (!found) continue;
      const char* p = line.c_str();
      long long id = 0, flags = 0, key = 0;
      if (!ParseNumber(p, 10, INT_MIN, INT_MAX, id) || !SkipComma(p) || !ParseNumber(p, 16, 0, 0xFF, flags) ||
          !SkipComma(p) || !ParseNumber(p, 16, 0, 0xFFFF, key))
        continue;
      std::string cls = SkipComma(p) ? Trim(p) : std::string();
      if ((cls.empty() && id < 1) || key == 0) continue;
      if (!cls.empty())
        if (CRoCommandRuntime* r = GetRuntime(cls.c_str())) id = r->GetMenuID();
      if (id <= 0 || id > 0xFFFF) continue;
      if (id == kAppCloseOld) id = kAppCloseNew;
      entries.push_back(ACCEL{static_cast<BYTE>(flags), static_cast<WORD>(key), static_cast<WORD>(id)});
    }
  } catch (CException* e) {
    FileError(e, pError);
    return nullptr;
  }
  if (!SectionRead(found, !entries.empty(), header, pError)) return nullptr;
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

int CRoCommandManager::SaveCommandAccel(LPCSTR lpszPath, LPCSTR lpszSection, HACCEL hAccel, CString* pError) {
  if (pError) pError->Empty();
  if (!lpszPath || !*lpszPath) return 0;
  if (!hAccel) {
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetActiveFrame(0));
    if (!frame || !GetActiveFrame(1)) return 0;
    hAccel = frame->GetDefaultAccelerator();
    if (!hAccel) return 0;
  }
  int count = CopyAcceleratorTableA(hAccel, nullptr, 0);
  if (count <= 0) return 0;
  std::vector<ACCEL> entries(static_cast<size_t>(count));
  CopyAcceleratorTableA(hAccel, entries.data(), count);
  std::string name = SectionName(lpszSection, kDefaultAccelSection);
  CStdioFile file;
  std::string eol;
  if (!OpenForSection(file, lpszPath, name.c_str(), eol, pError)) return 0;
  try {
    Put(file, "[" + name + "]\n", eol);
    for (const ACCEL& a : entries) {
      if (a.key == 0) continue;
      CRoCommandRuntime* r = GetRuntime(static_cast<int>(a.cmd));
      CString line;
      line.Format("%d, 0x%02x, 0x%04x, %s\n", static_cast<int>(a.cmd), static_cast<unsigned>(a.fVirt),
                  static_cast<unsigned>(a.key), (r && r->GetClassNameA()) ? r->GetClassNameA() : "");
      Put(file, line.GetString(), eol);
    }
    file.Close();
  } catch (CException* e) {
    FileError(e, pError);
    return 0;
  }
  return 1;
}

// ---- menu files ----

int CRoCommandManager::LoadSubMenu(CStdioFile* pFile, CMenu* pMenu) {
  int before = static_cast<int>(pMenu->GetMenuItemCount());
  CRoCommandManager* mgr = roGetCommandManager();
  bool open = false;
  std::string line, rest;
  ULONGLONG start = 0;
  while (NextLine(*pFile, line, &start)) {
    if (line[0] == '[') {
      pFile->Seek(static_cast<LONGLONG>(start), CFile::begin);  // the caller sees the header
      break;
    }
    std::string word = Keyword(line, rest);
    if (word == "BEGIN") {
      if (open) break;
      open = true;
      continue;
    }
    if (word == "END") break;
    bool item = word == "MENUITEM", popup = word == "POPUP" || word == "POPUPMENU";
    if (!open && (item || popup)) break;
    if (item) {
      const char* p = rest.c_str();
      std::string caption, cls;
      long long id = 0;
      int fields = 0;
      if (ParseQuoted(p, caption)) {
        ++fields;
        if (SkipComma(p) && ParseNumber(p, 10, INT_MIN, INT_MAX, id)) {
          ++fields;
          if (SkipComma(p)) cls = Trim(p);
          if (!cls.empty()) ++fields;
        }
      }
      if (fields < 2 || (cls.empty() && id <= 0)) {
        std::string after;
        if (Keyword(rest, after) == "SEPARATOR" && after.empty()) pMenu->AppendMenu(MF_SEPARATOR);
        continue;
      }
      if (!cls.empty())
        if (CRoCommandRuntime* r = mgr->GetRuntime(cls.c_str())) id = r->GetMenuID();
      if (id >= 1 && id <= kMaxMenuID) pMenu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), caption.c_str());
      continue;
    }
    if (popup) {
      const char* p = rest.c_str();
      std::string caption;
      if (!ParseQuoted(p, caption)) continue;
      // Popups nested deeper than any menu needs end the menu they stand in,
      // so that a damaged file never runs the reading out of stack.
      if (g_menuDepth >= kMaxMenuDepth) break;
      DepthScope scope;
      CMenu sub;
      sub.CreatePopupMenu();
      if (LoadSubMenu(pFile, &sub)) pMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), caption.c_str());
    }
  }
  // Separators at the end of what this call added go.
  while (static_cast<int>(pMenu->GetMenuItemCount()) > before &&
         (pMenu->GetMenuState(pMenu->GetMenuItemCount() - 1, MF_BYPOSITION) & MF_SEPARATOR))
    pMenu->DeleteMenu(pMenu->GetMenuItemCount() - 1, MF_BYPOSITION);
  return static_cast<int>(pMenu->GetMenuItemCount()) > before ? 1 : 0;
}

HMENU CRoCommandManager::LoadCommandMenu(LPCSTR lpszPath, LPCSTR lpszSection, CString* pError) {
  if (!lpszPath || !*lpszPath) return nullptr;
  CString header = SectionHeader(lpszSection, kDefaultMenuSection);
  CStdioFile file;
  if (!OpenRead(file, lpszPath, pError)) return nullptr;
  CMenu bar;
  bar.CreateMenu();
  bool found = false;
  try {
    std::string line;
    ULONGLONG start = 0;
    while (NextLine(file, line, &start)) {
      if (!found) {
        if (line[0] == '[' && line == header.GetString()) {
          found = true;
          LoadSubMenu(&file, &bar);
        }
        continue;
      }
      if (line[0] == '[') break;
      file.Seek(static_cast<LONGLONG>(start), CFile::begin);
      LoadSubMenu(&file, &bar);
    }
  } catch (CException* e) {
    FileError(e, pError);
    return nullptr;
  }
  if (!SectionRead(found, bar.GetMenuItemCount() > 0, header, pError)) return nullptr;
  return bar.Detach();
}

int CRoCommandManager::SaveCommandMenu(LPCSTR lpszPath, LPCSTR lpszSection, HMENU hMenu, CString* pError) {
  if (pError) pError->Empty();
  if (!lpszPath || !*lpszPath) return 0;
  if (!hMenu) {
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetActiveFrame(0));
    if (!frame || !GetActiveFrame(1)) return 0;
    hMenu = frame->GetMenu() ? frame->GetMenu() : frame->m_hMenuDefault;
    if (!hMenu) return 0;
  }
  if (!IsMenu(hMenu)) return 0;
  std::string name = SectionName(lpszSection, kDefaultMenuSection);
  CStdioFile file;
  std::string eol;
  if (!OpenForSection(file, lpszPath, name.c_str(), eol, pError)) return 0;
  try {
    Put(file, "[" + name + "]\n", eol);
    WriteMenuBlock(file, hMenu, "", this, eol);
    file.Close();
  } catch (CException* e) {
    FileError(e, pError);
    return 0;
  }
  return 1;
}

HBITMAP CRoCommandManager::GetCommandImage(CUIntArray* pIDs) {
  if (pIDs) pIDs->RemoveAll();
  const int count = static_cast<int>(m_runtimes.size() + m_apps.size());
  if (count == 0) return nullptr;
  constexpr int kSlot = 16, kHeight = 15;
  HBITMAP strip = ::CreateCompatibleBitmap(nullptr, kSlot * count, kHeight);
  if (!strip) return nullptr;
  HDC dst = ::CreateCompatibleDC(nullptr), src = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldDst = ::SelectObject(dst, strip);
  int slot = 0;
  auto put = [&](HBITMAP image, UINT id) {
    HGDIOBJ oldSrc = ::SelectObject(src, image);
    ::BitBlt(dst, slot * kSlot, 0, kSlot, kHeight, src, 0, 0, SRCCOPY);
    ::SelectObject(src, oldSrc);
    ::DeleteObject(image);
    if (pIDs) pIDs->Add(id);
    ++slot;
  };
  for (CRoCommandRuntime* r : m_runtimes)
    if (!(r->GetAttrib() & ROCMD_HIDDEN))
      if (HBITMAP image = r->GetBitmap()) put(image, static_cast<UINT>(r->GetMenuID()));
  for (CRoApp* a : m_apps)
    if (a->GetResID() > 0)
      if (HBITMAP image = a->GetBitmap()) put(image, static_cast<UINT>(a->GetID()));
  ::SelectObject(dst, oldDst);
  ::DeleteDC(dst);
  ::DeleteDC(src);
  return strip;
}
