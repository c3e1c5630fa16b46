#include "base/RoTempFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "afx/afxstr.h"
#include "base/roFileType.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winsys.h"

namespace RoTempFile_detail {

constexpr size_t kTempPathSize = 260;

struct ConfiguredFolder {
  std::mutex mutex;
  char path[kTempPathSize] = {};
};

ConfiguredFolder& Configured() {
  static ConfiguredFolder* c = new ConfiguredFolder;
  return *c;
}

bool IsFolder(const char* path) {
  if (path == nullptr || *path == 0) return false;
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const DWORD attr = GetFileAttributesA(path);
  SetErrorMode(old);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Value of "Path"; false when the variable does not exist.
bool ReadPath(std::string& value) {
  value.clear();
  SetLastError(ERROR_SUCCESS);
  const DWORD need = GetEnvironmentVariableA("Path", nullptr, 0);
  if (need == 0) return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  std::string buf(need, '\0');
  const DWORD got = GetEnvironmentVariableA("Path", buf.data(), need);
  if (got >= need) return false;
  buf.resize(got);
  value = buf;
  return true;
}

void CopyTruncated(char* dst, size_t dstSize, const char* src) {
  if (dstSize == 0) return;
  std::strncpy(dst, src, dstSize - 1);
  dst[dstSize - 1] = 0;
}

}  // namespace RoTempFile_detail

void roSetTempPath(const char* folder) {
  auto& c = RoTempFile_detail::Configured();
  std::lock_guard<std::mutex> lock(c.mutex);
  RoTempFile_detail::CopyTruncated(c.path, sizeof c.path, folder != nullptr ? folder : "");
}

unsigned long roGetTempPath(unsigned long size, char* buffer) {
  using namespace RoTempFile_detail;
  if (buffer == nullptr || size == 0) return 0;
  {
    auto& c = Configured();
    std::lock_guard<std::mutex> lock(c.mutex);
    CopyTruncated(buffer, size, c.path);
  }
  if (!IsFolder(buffer)) {
    char sys[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof sys, sys);
    if (n > 0 && n < sizeof sys && IsFolder(sys)) {
      CopyTruncated(buffer, size, sys);
    } else {
      // The folder of the kernel library itself.
      char module[1024] = {};
      const HMODULE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&roSetTempPath));
      const DWORD m = GetModuleFileNameA(self, module, sizeof module);
      if (m == 0 || m >= sizeof module) module[0] = 0;
      char* slash = std::strrchr(module, '/');
      if (char* back = std::strrchr(module, '\\'); back != nullptr && (slash == nullptr || back > slash)) slash = back;
      if (slash != nullptr) slash[1] = 0;
      else module[0] = 0;
      CopyTruncated(buffer, size, module);
    }
  }
  size_t len = std::strlen(buffer);
  if (len > 0 && len < size - 1 && buffer[len - 1] != '/' && buffer[len - 1] != '\\') {
    // A folder written with backslashes keeps them.
    const bool back = std::strchr(buffer, '\\') != nullptr && std::strchr(buffer, '/') == nullptr;
    buffer[len++] = back ? '\\' : '/';
    buffer[len] = 0;
  }
  return static_cast<unsigned long>(len);
}

CString roGetTempPath() {
  char buf[RoTempFile_detail::kTempPathSize] = {};
  roGetTempPath(sizeof buf, buf);
  return CString(buf);
}

CString roGetTempFileName(const char* prefix) {
  const CString folder = roGetTempPath();
  char name[MAX_PATH + 1] = {};
  if (GetTempFileNameA(folder.GetString(), prefix != nullptr ? prefix : "Temp", 0, name) == 0) return CString();
  return CString(name);
}

int roRemoveStaleTempFiles() {
  // The prefixes that GetTempFileNameA keeps of "VMEM" and "UNDO", then hexadecimal digits.
  auto ours = [](const std::string& name) {
    if (name.size() < 8 || (name.compare(0, 3, "VME") != 0 && name.compare(0, 3, "UND") != 0)) return false;
    if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
    return std::all_of(name.begin() + 3, name.end() - 4, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  };
  const std::string folder = roGetTempPath().GetString();
  const std::string osFolder = brask::OsPath(folder);
  DIR* dir = ::opendir(osFolder.c_str());
  if (dir == nullptr) return 0;
  const time_t old = ::time(nullptr) - 60;
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!ours(name)) continue;
    struct stat st {};
    if (::lstat((osFolder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > old) continue;
    const std::string path = folder + brask::ApiPath(name);
    if (!brask::IsFileHeld(path) && DeleteFileA(path.c_str())) ++removed;
  }
  ::closedir(dir);
  return removed;
}

CString roAttachEnvPath(const char* folder) {
  std::string old;
  const bool exists = RoTempFile_detail::ReadPath(old);
  const std::string f = folder != nullptr ? folder : "";
  if (!exists)
    SetEnvironmentVariableA("Path", f.c_str());
  else if (!f.empty())
    SetEnvironmentVariableA("Path", (f + ";" + old).c_str());
  return CString(old.c_str());
}

CString roDetachEnvPath(const char* folder) {
  std::string old;
  const bool exists = RoTempFile_detail::ReadPath(old);
  if (exists && folder != nullptr && *folder != 0) {
    const std::string needle = std::string(folder) + ";";
    const size_t at = old.find(needle);
    if (at != std::string::npos) {
      std::string value = old;
      value.erase(at, needle.size());
      SetEnvironmentVariableA("Path", value.c_str());
    }
  }
  return CString(old.c_str());
}

HMODULE roLoadLibrary(const char* file) {
  if (file == nullptr) return nullptr;
  char drive[3] = {}, dir[256] = {};
  roSplitPath(file, drive, dir, nullptr, nullptr);
  const std::string folder = std::string(drive) + dir;
  std::string before;
  const bool existed = RoTempFile_detail::ReadPath(before);
  roAttachEnvPath(folder.c_str());
  _fpreset();
  const HMODULE h = LoadLibraryA(file);
  const DWORD err = GetLastError();
  _fpreset();
  if (existed) roDetachEnvPath(folder.c_str());
  SetLastError(err);
  return h;
}

unsigned roBSearchInsert(const void* key, const void* base, unsigned count, unsigned elementSize,
                         int (*compare)(const void* key, const void* element)) {
  if (base == nullptr || compare == nullptr || count == 0) return 0;
  const char* b = static_cast<const char*>(base);
  unsigned first = 0;
  unsigned n = count;
  while (n > 8) {
    if (compare(key, b + static_cast<size_t>(n - 1) * elementSize) > 0) return first + n;
    const unsigned mid = n / 2;
    if (compare(key, b + static_cast<size_t>(mid) * elementSize) > 0) {
      first += mid;
      b += static_cast<size_t>(mid) * elementSize;
      n -= mid;
    } else {
      n = mid;
    }
  }
  for (unsigned i = 0; i < n; ++i)
    if (compare(key, b + static_cast<size_t>(i) * elementSize) < 0) return first + i;
  return first + n;
}
