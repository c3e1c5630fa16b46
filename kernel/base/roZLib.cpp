// The kernel's zlib binding: "LibZLIB.dll" beside the kernel library, bound
// once per process on the first zLib_canuse call and freed at unload.
#include "base/roZLib.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "base/KernelInit.h"
#include "base/roZLibBind.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace roZLib_detail {

// zlib's own signatures (uLongf is unsigned long).
typedef int (*CompressProc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
typedef int (*Compress2Proc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
typedef int (*UncompressProc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
typedef gzFile_s* (*GzOpenProc)(const char*, const char*);
typedef gzFile_s* (*GzDOpenProc)(int, const char*);
typedef int (*GzCloseProc)(gzFile_s*);
typedef int (*GzReadProc)(gzFile_s*, void*, unsigned);
typedef int (*GzWriteProc)(gzFile_s*, const void*, unsigned);

const char kLibraryName[] = "LibZLIB.dll";
const int kZStreamError = -2;

// Guards the library handle and the tried flag; the entry points are read
// without it by the wrappers.
std::mutex g_mutex;
HMODULE g_library = nullptr;
bool g_tried = false;

std::atomic<CompressProc> g_compress{nullptr};
std::atomic<Compress2Proc> g_compress2{nullptr};
std::atomic<UncompressProc> g_uncompress{nullptr};
std::atomic<GzOpenProc> g_gzopen{nullptr};
std::atomic<GzDOpenProc> g_gzdopen{nullptr};
std::atomic<GzCloseProc> g_gzclose{nullptr};
std::atomic<GzReadProc> g_gzread{nullptr};
std::atomic<GzWriteProc> g_gzwrite{nullptr};

template <class Proc>
Proc Lookup(HMODULE h, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

// Caller holds g_mutex.
void ReleaseLocked() {
  g_compress = nullptr;
  g_compress2 = nullptr;
  g_uncompress = nullptr;
  g_gzopen = nullptr;
  g_gzdopen = nullptr;
  g_gzclose = nullptr;
  g_gzread = nullptr;
  g_gzwrite = nullptr;
  if (g_library) FreeLibrary(g_library);
  g_library = nullptr;
  g_tried = false;
}

// Caller holds g_mutex. Tried once: a failure is not retried.
void BindLocked(const char* path) {
  g_tried = true;
  if (!g_library) g_library = LoadLibraryA(path);
  if (!g_library) return;
  CompressProc compress = Lookup<CompressProc>(g_library, "compress");
  Compress2Proc compress2 = Lookup<Compress2Proc>(g_library, "compress2");
  UncompressProc uncompress = Lookup<UncompressProc>(g_library, "uncompress");
  if (!compress || !compress2 || !uncompress) {
    FreeLibrary(g_library);
    g_library = nullptr;
    return;
  }
  g_compress = compress;
  g_compress2 = compress2;
  g_uncompress = uncompress;
  g_gzopen = Lookup<GzOpenProc>(g_library, "gzopen");
  g_gzdopen = Lookup<GzDOpenProc>(g_library, "gzdopen");
  g_gzclose = Lookup<GzCloseProc>(g_library, "gzclose");
  g_gzread = Lookup<GzReadProc>(g_library, "gzread");
  g_gzwrite = Lookup<GzWriteProc>(g_library, "gzwrite");
}

// Frees the library when the kernel library unloads.
struct Terminator {
  ~Terminator() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ReleaseLocked();
  }
};
Terminator g_terminator;

}  // namespace roZLib_detail

char* roZLibLibraryPath(HMODULE kernel, char* buf, size_t size) {
  using namespace roZLib_detail;
  if (!buf || size == 0) return buf;
  char path[4096];
  DWORD n = kernel ? GetModuleFileNameA(kernel, path, sizeof path) : 0;
  // A truncated name cannot be used.
  size_t cut = 0;
  bool found = false;
  if (n > 0 && n < sizeof path) {
    // The last folder separator, skipping the trail bytes of double-byte characters.
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(path[i]);
      if (IsDBCSLeadByteEx(932, c) && i + 1 < n) {
        ++i;
      } else if (c == '/' || c == '\\') {
        cut = i + 1;
        found = true;
      }
    }
  }
  std::string result = found ? std::string(path, cut) + kLibraryName : std::string(kLibraryName);
  size_t len = result.size() < size ? result.size() : size - 1;
  std::memcpy(buf, result.data(), len);
  buf[len] = '\0';
  return buf;
}

void roZLibRelease() {
  std::lock_guard<std::mutex> lock(roZLib_detail::g_mutex);
  roZLib_detail::ReleaseLocked();
}

int roZLibBindFrom(const char* path) {
  {
    std::lock_guard<std::mutex> lock(roZLib_detail::g_mutex);
    roZLib_detail::ReleaseLocked();
    roZLib_detail::BindLocked(path);
  }
  return zLib_canuse();
}

extern "C" int zLib_canuse() {
  using namespace roZLib_detail;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_tried) {
      char path[4096 + sizeof kLibraryName];
      BindLocked(roZLibLibraryPath(_roKernel_GetModuleHandle(), path, sizeof path));
    }
  }
  return g_compress.load() && g_uncompress.load() ? 1 : 0;
}

extern "C" int zLib_compress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                             uint32_t sourceLen) {
  roZLib_detail::CompressProc f = roZLib_detail::g_compress.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" int zLib_compress2(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                              uint32_t sourceLen, int level) {
  roZLib_detail::Compress2Proc f = roZLib_detail::g_compress2.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen, level);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" int zLib_uncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                               uint32_t sourceLen) {
  roZLib_detail::UncompressProc f = roZLib_detail::g_uncompress.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" gzFile_s* zLib_gzopen(const char* path, const char* mode) {
  roZLib_detail::GzOpenProc f = roZLib_detail::g_gzopen.load();
  if (!f) return nullptr;
  // zlib opens the file itself: hand it the OS form of the name.
  return path ? f(brask::OsPath(path).c_str(), mode) : f(path, mode);
}

extern "C" int zLib_gzread(gzFile_s* file, void* buf, uint32_t len) {
  roZLib_detail::GzReadProc f = roZLib_detail::g_gzread.load();
  return f ? f(file, buf, len) : -1;
}

extern "C" int zLib_gzwrite(gzFile_s* file, const void* buf, uint32_t len) {
  roZLib_detail::GzWriteProc f = roZLib_detail::g_gzwrite.load();
  return f ? f(file, buf, len) : -1;
}

extern "C" int zLib_gzclose(gzFile_s* file) {
  roZLib_detail::GzCloseProc f = roZLib_detail::g_gzclose.load();
  return f ? f(file) : -1;
}
