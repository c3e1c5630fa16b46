// Loading of application, command and plug-in libraries from the folders
// beside the program. Libraries are loaded by full path and find their
// neighbours through their own run paths; while the application libraries of
// a folder load, each one's command folder stands in front of "Path", which
// is restored afterwards. A library whose load fails leaves nothing listed.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoApp.h"
#include "RoCommandManager.h"
#include "RoCommandRuntime.h"
#include "RoManagerModule.h"
#include "base/RoFileVersion.h"
#include "base/RoLocalResource.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winsys.h"
#include "win/winversion.h"

namespace {

typedef void (*AddResourceChainProc)(HINSTANCE hLangResource);

constexpr int kFavoritesResID = 17300;
constexpr UINT kFavoritesFlags = 0x1404;

// The libraries of a folder in name order: no folders, no hidden files, none
// whose name begins with "#". The class-library check of Windows images is not
// made: only ELF libraries load here, and they import no class library.
std::vector<std::string> ScanFolder(LPCSTR lpszFolder) {
  std::vector<std::string> out;
  if (!lpszFolder || !*lpszFolder) return out;
  std::error_code ec;
  std::filesystem::path folder(brask::OsPath(lpszFolder));
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || name[0] == '#') continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".so" && ext != ".dll") continue;
    out.push_back(brask::ApiPath(entry.path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// "%d , %d , %d , %d": four numbers separated by commas and blanks; what
// follows the fourth is not looked at.
bool ParseVersion(const CString& text, int v[4]) {
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (i > 0) {
      if (*p != ',') return false;
      ++p;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || n < 0 || n > 0xFFFF) return false;
    v[i] = static_cast<int>(n);
    p = end;
  }
  return true;
}

void OwnVersion(int v[4]) {
  v[0] = v[1] = v[2] = v[3] = 0;
  std::string path = brask::ModuleOsPath(MerrowDLL.hModule);
  CRoFileVersionInfo info(path.c_str());
  VS_FIXEDFILEINFO fixed{};
  if (info.GetFixedInfo(&fixed)) {
    v[0] = HIWORD(fixed.dwFileVersionMS);
    v[1] = LOWORD(fixed.dwFileVersionMS);
    v[2] = HIWORD(fixed.dwFileVersionLS);
    v[3] = LOWORD(fixed.dwFileVersionLS);
  }
}

// The report line of a refused library.
void Refuse(CString* pReport, const CRoFileVersionInfo& info, const std::string& path, const int keyVersion[4]) {
  if (!pReport) return;
  CString name, product;
  if (info.GetValue("ProductName", 0, &name) && !name.IsEmpty()) {
    CString line = name;
    while (line.GetLength() < 35) line += ' ';
    if (info.GetValue("ProductVersion", 0, &product) && !product.IsEmpty()) {
      int pv[4];
      line += "\t Ver ";
      line += ParseVersion(product, pv) ? roCommandVersionText(pv) : product;
      line += " - ";
      line += roCommandVersionText(keyVersion);
    }
    *pReport += line;
  } else {
    *pReport += path.c_str();
  }
  *pReport += "\n";
}

// Reads a key; false when absent. *pFits: the value parses and fits.
bool ReadKey(const CRoFileVersionInfo& info, LPCSTR key, const int own[4], int version[4], bool* pFits) {
  CString value;
  if (!info.GetValue(key, 0, &value)) return false;
  version[0] = version[1] = version[2] = version[3] = 0;
  *pFits = ParseVersion(value, version) && roCommandVersionJudge(version, own) == 0;
  return true;
}

// Loads a library by its full path with its language resources and lets it
// join the resource chain; null when it does not load.
HINSTANCE LoadLibrary(const std::string& path, HINSTANCE* pLang) {
  HINSTANCE h = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!h) return nullptr;
  *pLang = CRoLocalResource::LoadLangResource(path.c_str(), 0);
  if (FARPROC proc = GetProcAddress(h, "AddResourceChain"))
    reinterpret_cast<AddResourceChainProc>(reinterpret_cast<void (*)()>(proc))(*pLang);
  return h;
}

// The lengths of the registration lists before a library loads. When the
// load fails (its entry point refused), what the library registered goes from
// the lists again, so that no later binding takes it.
struct ListMarks {
  std::vector<CRoApp*>& apps;
  std::vector<CRoGroup*>& groups;
  std::vector<CRoCommandRuntime*>& runtimes;
  std::vector<CRoPluginRuntime*>& plugins;
  std::map<std::string, CRoCommandRuntime*>& byName;
  std::map<int, CRoCommandRuntime*>& byID;
  size_t nApps = apps.size(), nGroups = groups.size(), nRuntimes = runtimes.size(), nPlugins = plugins.size();

  void DropAdded() {
    for (size_t i = nRuntimes; i < runtimes.size(); ++i) {
      CRoCommandRuntime* r = runtimes[i];
      std::erase_if(byName, [&](const auto& e) { return e.second == r; });
      std::erase_if(byID, [&](const auto& e) { return e.second == r; });
    }
    if (apps.size() > nApps) apps.resize(nApps);
    if (groups.size() > nGroups) groups.resize(nGroups);
    if (runtimes.size() > nRuntimes) runtimes.resize(nRuntimes);
    if (plugins.size() > nPlugins) plugins.resize(nPlugins);
  }
};

// A library of this file name is loaded already, from whatever folder.
bool FileNameLoaded(const std::string& path) {
  return GetModuleHandleA(std::filesystem::path(path).filename().string().c_str()) != nullptr;
}

std::string WithoutExtension(const std::string& path) {
  std::filesystem::path p(path);
  return (p.parent_path() / p.stem()).string();
}

// The "Path" variable; false when it does not exist.
bool SavedPath(std::string* value) {
  const DWORD size = GetEnvironmentVariableA("Path", nullptr, 0);
  if (size == 0) return false;
  std::string text(size, '\0');
  const DWORD n = GetEnvironmentVariableA("Path", text.data(), size);
  text.resize(n < size ? n : 0);
  *value = text;
  return true;
}

}  // namespace

int roCommandVersionJudge(const int p[4], const int o[4]) {
  int base = 100 * (p[0] - o[0]) + 10 * (p[1] - o[1]);
  if (o[0] == 4 && o[1] == 7 && o[2] == 2) {
    if (p[0] == 4 && p[1] == 7 && p[2] == 2) return 0;
    int r = base + (p[2] - 2);
    return r ? r : 1;
  }
  if (o[0] == 5 && o[1] == 1) {
    if (p[0] == 5 && p[1] == 1) {
      if (o[2] < 3 || p[2] >= 3) return 0;
      return p[2] - o[2];
    }
    return base ? base : 1;
  }
  return (p[0] == o[0] && p[1] == o[1]) ? 0 : (base ? base : 1);
}

CString roCommandVersionText(const int v[4]) {
  CString t;
  t.Format("%d", v[0]);
  if (v[1] || v[2] || v[3]) t.AppendFormat(".%d", v[1]);
  if (v[2] || v[3]) t.AppendFormat("%d", v[2]);
  if (v[3]) t.AppendFormat(".%d", v[3]);
  return t;
}

int CRoCommandManager::LoadApp(LPCSTR lpszFolder, CString* pReport) {
  int own[4];
  OwnVersion(own);
  InitCommandGroup(0, MerrowDLL.hModule, nullptr, MerrowDLL.hResource);
  InitCommand(0, MerrowDLL.hModule, nullptr, MerrowDLL.hResource);
  size_t appsBefore = m_apps.size();
  // While an application library loads, its command folder leads "Path".
  std::string savedPath;
  const bool hasPath = SavedPath(&savedPath);
  for (const std::string& path : ScanFolder(lpszFolder)) {
    CRoFileVersionInfo info(path.c_str());
    int version[4];
    bool fits = false;
    if (!ReadKey(info, "QoAppVersion", own, version, &fits)) continue;
    if (!fits) {
      Refuse(pReport, info, path, version);
      continue;
    }
    int cmdVersion[4];
    bool cmdFits = true;
    if (ReadKey(info, "QoCommandVersion", own, cmdVersion, &cmdFits) && !cmdFits) {
      if (pReport) *pReport += (path + "\n").c_str();
      continue;
    }
    if (GetModuleHandleA(path.c_str())) continue;
    // The application this library registers, if any, is listed after these.
    const size_t listed = m_apps.size();
    ListMarks marks{m_apps, m_groups, m_runtimes, m_plugins, m_byName, m_byID};
    if (hasPath) SetEnvironmentVariableA("Path", (WithoutExtension(path) + ";" + savedPath).c_str());
    HINSTANCE lang = nullptr;
    HINSTANCE module = LoadLibrary(path, &lang);
    if (!module) {
      marks.DropAdded();
      continue;
    }
    CRoApp* app = m_apps.size() > listed ? m_apps[listed] : nullptr;
    if (app && !app->m_hModule) {
      app->m_hModule = module;
      app->m_hResource = lang;
      if (app->m_nID <= 0) app->m_nID = GetAppID(app->GetRuntimeClass()->m_lpszClassName);
    }
    InitCommandGroup(0, module, app, lang);
    InitCommand(0, module, app, lang);
    LoadCommand(WithoutExtension(path).c_str(), app, pReport);
  }
  if (hasPath) SetEnvironmentVariableA("Path", savedPath.c_str());

  // Favourites groups for applications with groups of the third menu kind.
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* app : apps) {
    CRoGroup* first = nullptr;
    bool hasFavorites = false;
    for (CRoGroup* g : m_groups) {
      if (g->GetApp() != app || !(g->GetAttrib() & ROCMD_MENU3)) continue;
      if (!first) first = g;
      if (g->GetAttrib() & ROGROUP_FAVORITE) hasFavorites = true;
    }
    if (!first || hasFavorites) continue;
    CString name = first->GetName();
    int colon = name.ReverseFind(':');
    name = name.Left(colon + 1) + "990";
    m_ownedGroupNames.Add(name);
    auto* g = new CRoGroup(m_ownedGroupNames[m_ownedGroupNames.GetSize() - 1], kFavoritesResID, kFavoritesFlags, nullptr);
    g->m_pApp = app;
    g->m_hModule = MerrowDLL.hModule;
    g->m_hResource = MerrowDLL.hResource;
    m_ownedGroups.push_back(g);
    // The array may have moved its strings as it grew: the groups take their
    // names from where they are now.
    for (size_t i = 0; i < m_ownedGroups.size(); ++i)
      m_ownedGroups[i]->m_lpszName = m_ownedGroupNames[static_cast<INT_PTR>(i)];
  }
  SortLists();
  return static_cast<int>(m_apps.size() - appsBefore);
}

int CRoCommandManager::LoadCommand(LPCSTR lpszFolder, CRoApp* pApp, CString* pReport) {
  int own[4];
  OwnVersion(own);
  int bound = 0;
  for (const std::string& path : ScanFolder(lpszFolder)) {
    CRoFileVersionInfo info(path.c_str());
    int version[4];
    bool fits = false;
    if (!ReadKey(info, "QoCommandVersion", own, version, &fits) &&
        !ReadKey(info, "QoGroupVersion", own, version, &fits))
      continue;
    if (!fits) {
      Refuse(pReport, info, path, version);
      continue;
    }
    if (FileNameLoaded(path)) continue;
    int groupsBefore = GetGroupCount(), runtimesBefore = GetRuntimeCount();
    ListMarks marks{m_apps, m_groups, m_runtimes, m_plugins, m_byName, m_byID};
    HINSTANCE lang = nullptr;
    HINSTANCE module = LoadLibrary(path, &lang);
    if (!module) {
      marks.DropAdded();
      continue;
    }
    InitCommandGroup(groupsBefore, module, pApp, lang);
    bound += InitCommand(runtimesBefore, module, pApp, lang);
  }
  return bound;
}

int CRoCommandManager::LoadPlugin(LPCSTR lpszFolder) {
  CString folder(lpszFolder ? lpszFolder : "");
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
  CRoPluginRuntime::m_strPluginFolder = folder;
  int added = 0;
  for (const std::string& path : ScanFolder(lpszFolder)) {
    CRoFileVersionInfo info(path.c_str());
    if (!info.GetValue("QoPluginVersion", 0, nullptr)) continue;
    if (FileNameLoaded(path)) continue;
    size_t before = m_plugins.size();
    ListMarks marks{m_apps, m_groups, m_runtimes, m_plugins, m_byName, m_byID};
    HINSTANCE lang = nullptr;
    HINSTANCE module = LoadLibrary(path, &lang);
    if (!module) {
      marks.DropAdded();
      continue;
    }
    for (size_t i = before; i < m_plugins.size(); ++i) {
      m_plugins[i]->SetInstance(module);
      m_plugins[i]->SetResourceHandle(lang);
    }
    added += static_cast<int>(m_plugins.size() - before);
  }
  return added;
}
