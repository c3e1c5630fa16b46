#include "win/winmodule.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win/winattach.h"
#include "win/winfile.h"
#include "win/winsys.h"

namespace winmodule_detail {

struct Module {
  void* dl = nullptr;
  struct link_map* map = nullptr;
  std::string path;  // real path, OS form
  int loads = 0;     // LoadLibrary calls not yet freed
  bool dataFile = false;
  std::vector<void*> needed;  // dependencies loaded from the folders of "Path"
};

struct Table {
  std::recursive_mutex mutex;
  std::map<uintptr_t, Module> modules;
  uintptr_t next = 0x10;
  uintptr_t program = 0;
};

Table& GetTable() {
  static Table* t = new Table;
  return *t;
}

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

std::string ProgramPath() { return RealPath("/proc/self/exe"); }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// Caller holds the table lock.
uintptr_t ProgramHandle(Table& t) {
  if (t.program) return t.program;
  Module m;
  m.dl = ::dlopen(nullptr, RTLD_LAZY);
  if (m.dl) ::dlinfo(m.dl, RTLD_DI_LINKMAP, &m.map);
  m.path = ProgramPath();
  t.program = t.next;
  t.next += 0x10;
  t.modules[t.program] = m;
  return t.program;
}

// Caller holds the table lock. Finds the module of a dlopen handle or enters it.
uintptr_t Enter(Table& t, void* dl, bool* isNew) {
  *isNew = false;
  for (auto& [h, m] : t.modules)
    if (m.dl == dl) return h;
  Module m;
  m.dl = dl;
  ::dlinfo(dl, RTLD_DI_LINKMAP, &m.map);
  m.path = (m.map && m.map->l_name && *m.map->l_name) ? RealPath(m.map->l_name) : ProgramPath();
  uintptr_t h = t.next;
  t.next += 0x10;
  t.modules[h] = m;
  *isNew = true;
  return h;
}

Module* Find(Table& t, HMODULE h) {
  if (h == nullptr) return &t.modules[ProgramHandle(t)];
  auto it = t.modules.find(reinterpret_cast<uintptr_t>(h));
  return it == t.modules.end() ? nullptr : &it->second;
}

std::string ProgramDir() {
  std::string p = ProgramPath();
  size_t s = p.find_last_of('/');
  return s == std::string::npos ? std::string(".") : p.substr(0, s);
}

// File names to try for a module name, in order.
std::vector<std::string> Candidates(const std::string& osName) {
  std::vector<std::string> names{osName};
  std::string low = Lower(osName);
  if (low.size() > 4 && low.compare(low.size() - 4, 4, ".dll") == 0) {
    std::string stem = osName.substr(0, osName.size() - 4);
    names.push_back(stem + ".so");
    size_t s = stem.find_last_of('/');
    std::string dir = s == std::string::npos ? std::string() : stem.substr(0, s + 1);
    std::string base = s == std::string::npos ? stem : stem.substr(s + 1);
    names.push_back(dir + "lib" + base + ".so");
  }
  std::vector<std::string> out;
  bool hasDir = osName.find('/') != std::string::npos;
  for (const auto& n : names) {
    if (!hasDir) out.push_back(ProgramDir() + "/" + n);
    out.push_back(n);
  }
  return out;
}

bool FileExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The dependency that a failed dlopen could not find ("libX.so: cannot open
// shared object file: ..."), or empty when the failure is another one.
std::string MissingDependency(const char* error) {
  if (error == nullptr) return std::string();
  const char* at = std::strstr(error, ": cannot open shared object file");
  if (at == nullptr) return std::string();
  std::string name(error, static_cast<size_t>(at - error));
  return name.find('/') == std::string::npos ? name : std::string();
}

// The folders of "Path" (";" or ":" between them), OS form.
std::vector<std::string> PathFolders() {
  std::vector<std::string> out;
  const DWORD need = GetEnvironmentVariableA("Path", nullptr, 0);
  if (need == 0) return out;
  std::string value(need, '\0');
  const DWORD got = GetEnvironmentVariableA("Path", value.data(), need);
  if (got == 0 || got >= need) return out;
  value.resize(got);
  size_t from = 0;
  while (from <= value.size()) {
    size_t end = value.find_first_of(";:", from);
    if (end == std::string::npos) end = value.size();
    std::string folder = brask::OsPath(value.substr(from, end - from));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/') out.push_back(folder);
    from = end + 1;
  }
  return out;
}

// dlopen of a library file; when that fails for a dependency that lies in a
// folder of "Path", the dependency is loaded first (its own the same way)
// and the library is tried again, as the system's library search does on
// Windows. The dependencies loaded are added to held.
void* OpenSearchingPath(const std::string& file, int mode, std::vector<void*>& held, int depth) {
  std::vector<std::string> tried;
  for (;;) {
    void* dl = ::dlopen(file.c_str(), mode);
    if (dl != nullptr) return dl;
    const std::string dep = MissingDependency(::dlerror());
    if (dep.empty() || depth >= 8 || tried.size() >= 64) return nullptr;
    for (const std::string& t : tried)
      if (t == dep) return nullptr;  // loaded, yet still not found under that name
    tried.push_back(dep);
    std::string found;
    for (const std::string& folder : PathFolders()) {
      struct stat st;
      const std::string candidate = folder + "/" + dep;
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        found = candidate;
        break;
      }
    }
    if (found.empty()) return nullptr;
    void* d = OpenSearchingPath(found, RTLD_NOW | RTLD_LOCAL, held, depth + 1);
    if (d == nullptr) return nullptr;
    held.push_back(d);
  }
}

void CloseAll(std::vector<void*>& held) {
  for (auto it = held.rbegin(); it != held.rend(); ++it) ::dlclose(*it);
  held.clear();
}

// The entry-point failures of the libraries that a LoadLibrary call of this
// thread is loading (dependencies included); depth 0: no call runs.
thread_local int g_loadDepth = 0;
thread_local bool g_attachFailed = false;

}  // namespace winmodule_detail

void brask::FailModuleLoad(const char* lpszWhy) {
  using namespace winmodule_detail;
  std::fprintf(stderr, "%s\n", lpszWhy != nullptr ? lpszWhy : "library entry point failed");
  if (g_loadDepth > 0) {
    g_attachFailed = true;
    return;
  }
  std::fflush(stderr);
  std::_Exit(127);
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
  using namespace winmodule_detail;
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool dataFile = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                            LOAD_LIBRARY_AS_IMAGE_RESOURCE | DONT_RESOLVE_DLL_REFERENCES)) != 0;
  std::string osName = brask::OsPath(name);
  bool anyFile = false;
  void* dl = nullptr;
  std::vector<void*> needed;
  for (const auto& c : Candidates(osName)) {
    bool bare = c.find('/') == std::string::npos;
    if (!bare && !FileExists(c)) continue;
    anyFile = anyFile || !bare;
    // A library whose entry point fails while it loads is unloaded again.
    const bool outerFailed = g_attachFailed;
    g_attachFailed = false;
    ++g_loadDepth;
    const int mode = (dataFile ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL;
    dl = bare ? ::dlopen(c.c_str(), mode) : OpenSearchingPath(c, mode, needed, 0);
    --g_loadDepth;
    const bool failed = g_attachFailed;
    g_attachFailed = outerFailed;
    if (dl && failed) {
      ::dlclose(dl);
      CloseAll(needed);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
    if (dl) break;
    CloseAll(needed);
  }
  if (!dl) {
    SetLastError(anyFile ? ERROR_BAD_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto& t = GetTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  bool isNew;
  uintptr_t h = Enter(t, dl, &isNew);
  Module& m = t.modules[h];
  if (!isNew && m.loads > 0) {
    ::dlclose(dl);  // one dlopen reference per module is enough
    CloseAll(needed);
  } else {
    m.needed.insert(m.needed.end(), needed.begin(), needed.end());
  }
  if (isNew) m.dataFile = dataFile;
  else if (!dataFile) m.dataFile = false;
  ++m.loads;
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

BOOL FreeLibrary(HMODULE h) {
  using namespace winmodule_detail;
  auto& t = GetTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.modules.find(reinterpret_cast<uintptr_t>(h));
  if (h == nullptr || it == t.modules.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->first == t.program || it->second.loads == 0) return TRUE;
  if (--it->second.loads == 0) {
    ::dlclose(it->second.dl);
    CloseAll(it->second.needed);
    // A library the program still holds keeps its handle; an unloaded one loses it.
    void* still = ::dlopen(it->second.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (still) {
      ::dlclose(still);
    } else {
      t.modules.erase(it);
    }
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE h, LPCSTR name) {
  using namespace winmodule_detail;
  if (name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000) {
    SetLastError(name ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* dl;
  struct link_map* map;
  {
    auto& t = GetTable();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Module* m = Find(t, h);
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (m->dataFile) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    dl = m->dl;
    map = m->map;
  }
  void* sym = ::dlsym(dl, name);
  if (sym) {
    Dl_info info;
    struct link_map* owner = nullptr;
    if (::dladdr1(sym, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) && owner != map) sym = nullptr;
  }
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  HMODULE h = nullptr;
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &h) ? h : nullptr;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* out) {
  using namespace winmodule_detail;
  if (out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = nullptr;
  auto& t = GetTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  void* dl = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info;
    struct link_map* owner = nullptr;
    if (!::dladdr1(name, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (owner->l_name == nullptr || *owner->l_name == '\0') {
      *out = reinterpret_cast<HMODULE>(ProgramHandle(t));
      return TRUE;
    }
    dl = ::dlopen(owner->l_name, RTLD_LAZY | RTLD_NOLOAD);
  } else if (name == nullptr) {
    *out = reinterpret_cast<HMODULE>(ProgramHandle(t));
    return TRUE;
  } else {
    std::string osName = brask::OsPath(name);
    // Modules entered already, by file name or path, without regard to case.
    std::string want = Lower(osName);
    for (auto& [h, m] : t.modules) {
      std::string p = Lower(m.path);
      std::string base = p.substr(p.find_last_of('/') + 1);
      for (const auto& c : Candidates(want)) {
        std::string cb = c.substr(c.find_last_of('/') + 1);
        if (p == c || (want.find('/') == std::string::npos && base == cb)) {
          *out = reinterpret_cast<HMODULE>(h);
          return TRUE;
        }
      }
    }
    for (const auto& c : Candidates(osName)) {
      dl = ::dlopen(c.c_str(), RTLD_LAZY | RTLD_NOLOAD);
      if (dl) break;
    }
  }
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  bool isNew;
  uintptr_t h = Enter(t, dl, &isNew);
  Module& m = t.modules[h];
  bool keepRef = !(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  if (keepRef && m.loads > 0) {
    ++m.loads;
    ::dlclose(dl);
  } else if (keepRef) {
    m.loads = 1;
  } else {
    ::dlclose(dl);  // the handle stays valid while the library is loaded by others
  }
  *out = reinterpret_cast<HMODULE>(h);
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE h, LPSTR buf, DWORD size) {
  using namespace winmodule_detail;
  std::string path;
  {
    auto& t = GetTable();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Module* m = Find(t, h);
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = brask::ApiPath(m->path);
  }
  if (buf == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() + 1 > size) {
    std::memcpy(buf, path.data(), size - 1);
    buf[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buf, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)path.size();
}

namespace brask {

HMODULE ModuleFromAddress(const void* address) {
  HMODULE h = nullptr;
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &h)
             ? h
             : nullptr;
}

void* ModuleDlHandle(HMODULE h) {
  auto& t = winmodule_detail::GetTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto* m = winmodule_detail::Find(t, h);
  return m ? m->dl : nullptr;
}

std::string ModuleOsPath(HMODULE h) {
  auto& t = winmodule_detail::GetTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto* m = winmodule_detail::Find(t, h);
  return m ? m->path : std::string();
}

}  // namespace brask
