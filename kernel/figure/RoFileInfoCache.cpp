#include "figure/RoFileInfoCache.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "base/KernelInit.h"
#include "base/RoTempFile.h"
#include "base/roZLibBind.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winhandle.h"
#include "win/winmodule.h"
#include "win/winsys.h"
#include "win/wintime.h"

namespace fileinfocache_detail {

const char kSignature[12] = "FigTumbNail";
const char kTagFile[4] = {'F', 'i', 'l', 0};
const char kTagInfo[4] = {'I', 'n', 'f', 0};
const char kTagDeleted[4] = {'D', 'e', 'l', 0};
constexpr uint32_t kHeaderSize = sizeof(_THUMBCAT_FILE_HEADER);
constexpr uint32_t kFileLinkSize = sizeof(_THUMBCAT_LINK);
constexpr uint32_t kInfoLinkSize = sizeof(_THUMBINFO_LINK);
constexpr int kZOk = 0;
constexpr int kZBufError = -5;
// Deflate never packs more than 1032 bytes into one.
constexpr uint64_t kMaxInflateRatio = 1032;

uint64_t Pad16(uint64_t n) { return (n + 15) & ~uint64_t(15); }

bool IsTag(const char* tag, const char* want) { return std::memcmp(tag, want, 4) == 0; }

FILETIME NowUtc() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return ft;
}

uint64_t Ticks(const FILETIME& ft) { return uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }

// The writers' lock of the process: one write at a time, readers wait while
// one is under way. Waits do not time out: a write never runs beside another.
class CatalogLock {
 public:
  void Acquire() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy; });
    m_busy = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_busy = false;
    }
    m_idle.notify_all();
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_idle;
  bool m_busy = false;
};

CatalogLock& TheLock() {
  static CatalogLock lock;
  return lock;
}

struct WriteScope {
  WriteScope() { TheLock().Acquire(); }
  ~WriteScope() { TheLock().Release(); }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
};

std::once_flag g_zlibOnce;

void BindZlib() {
  HMODULE h = LoadLibraryA("LibZLIB.dll");
  if (h == nullptr) {
    // The system's search order has no kernel folder on this system: look there too.
    char path[4096];
    roZLibLibraryPath(_roKernel_GetModuleHandle(), path, sizeof path);
    h = LoadLibraryA(path);
  }
  if (h == nullptr) return;
  auto c = reinterpret_cast<CRoFileInfoCache::ZCompressProc>(reinterpret_cast<void*>(GetProcAddress(h, "compress")));
  auto u = reinterpret_cast<CRoFileInfoCache::ZCompressProc>(reinterpret_cast<void*>(GetProcAddress(h, "uncompress")));
  if (c == nullptr || u == nullptr) {
    FreeLibrary(h);
    return;
  }
  CRoFileInfoCache::m_hInstZlib = h;
  CRoFileInfoCache::zLib_compress = c;
  CRoFileInfoCache::zLib_uncompress = u;
}

bool ZlibReady() { return CRoFileInfoCache::zLib_compress != nullptr && CRoFileInfoCache::zLib_uncompress != nullptr; }

}  // namespace fileinfocache_detail

namespace catd = fileinfocache_detail;

// Frees the catalogs' zlib binding when the kernel library unloads.
class _RoFileInfoCache_zLib_Term {
 public:
  ~_RoFileInfoCache_zLib_Term() {
    CRoFileInfoCache::zLib_compress = nullptr;
    CRoFileInfoCache::zLib_uncompress = nullptr;
    if (CRoFileInfoCache::m_hInstZlib != nullptr) FreeLibrary(CRoFileInfoCache::m_hInstZlib);
    CRoFileInfoCache::m_hInstZlib = nullptr;
  }
};
static _RoFileInfoCache_zLib_Term s_zlibTerm;

HMODULE CRoFileInfoCache::m_hInstZlib = nullptr;
CRoFileInfoCache::ZCompressProc CRoFileInfoCache::zLib_compress = nullptr;
CRoFileInfoCache::ZCompressProc CRoFileInfoCache::zLib_uncompress = nullptr;
int CRoFileInfoCache::m_bzLib_Loaded = 0;
CString CRoFileInfoCache::m_strCatalogFile;

CRoFileInfoCache::CRoFileInfoCache() { m_strCatalogFile.Empty(); }

CRoFileInfoCache::~CRoFileInfoCache() { Close(); }

int CRoFileInfoCache::SetCatalogFile(const char* lpszPath) {
  m_strCatalogFile = lpszPath ? lpszPath : "";
  return 0;
}

CString CRoFileInfoCache::CatalogPath(int nKind) {
  CString folder = roGetTempPath();
  if (folder.IsEmpty()) return folder;
  return folder + (nKind == 0 ? "FigThumb.db" : "OtherThumb.db");
}

int CRoFileInfoCache::DeleteCatalogFile() {
  CString a = CatalogPath(0);
  if (a.IsEmpty()) return -1;
  DeleteFileA(a);
  DeleteFileA(CatalogPath(1));
  return 0;
}

bool CRoFileInfoCache::ReadAt(uint32_t pos, void* buf, uint32_t n) {
  if (m_hFile == nullptr) return false;
  LARGE_INTEGER at;
  at.QuadPart = pos;
  DWORD got = 0;
  return SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN) && ReadFile(m_hFile, buf, n, &got, nullptr) &&
         got == n;
}

bool CRoFileInfoCache::WriteAt(uint32_t pos, const void* buf, uint32_t n) {
  if (m_hFile == nullptr) return false;
  LARGE_INTEGER at;
  at.QuadPart = pos;
  DWORD put = 0;
  if (!SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN) || !WriteFile(m_hFile, buf, n, &put, nullptr) ||
      put != n)
    return false;
  if (uint64_t(pos) + n > m_dwFileSize) m_dwFileSize = pos + n;
  return true;
}

bool CRoFileInfoCache::WriteHeader() { return WriteAt(0, &m_header, catd::kHeaderSize); }

void CRoFileInfoCache::RefreshSize() {
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (m_hFile != nullptr && GetFileSizeEx(m_hFile, &size))
    m_dwFileSize = size.QuadPart > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size.QuadPart);
  else
    m_dwFileSize = 0;
}

uint64_t CRoFileInfoCache::AppendPosition() const {
  // A damaged header may place the end far past the file: records then go at
  // the file's end instead of gigabytes beyond it.
  const uint64_t end = std::min<uint64_t>(m_header.endOfData, m_dwFileSize);
  return std::max<uint64_t>(catd::kHeaderSize, end);
}

void CRoFileInfoCache::ResetCurrentFile() {
  std::memset(&m_fileLink, 0, sizeof m_fileLink);
  std::memset(&m_infoLink, 0, sizeof m_infoLink);
  m_strFoundFile.Empty();
  m_strFoundInfo.Empty();
  m_dwNextFile = 0;
  m_dwNextInfo = 0;
  m_seenInfos.clear();
}

int CRoFileInfoCache::Open(int bWritable, int nKind) {
  std::call_once(catd::g_zlibOnce, [] {
    catd::BindZlib();
    m_bzLib_Loaded = 1;
  });
  if (m_hFile != nullptr) return -1;
  const CString path = CatalogPath(nKind);
  if (path.IsEmpty()) return -2;
  // Made without locks first, so that an open refused for sharing never
  // removes a catalog another opener has just created.
  HANDLE made = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_ARCHIVE, nullptr);
  if (made != INVALID_HANDLE_VALUE) CloseHandle(made);

  const DWORD access = bWritable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const DWORD share = bWritable ? 0 : FILE_SHARE_READ;
  const ULONGLONG deadline = GetTickCount64() + OPEN_WAIT_MS;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (;;) {
    h = CreateFileA(path, access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // A catalog replaced by a condense while this open waited is stale: open the new one.
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 0) break;
      CloseHandle(h);
      h = INVALID_HANDLE_VALUE;
    } else if (GetLastError() != ERROR_SHARING_VIOLATION) {
      break;
    }
    // Another opener holds it: try again until it closes, within the open's wait.
    if (GetTickCount64() >= deadline) break;
    Sleep(2);
  }
  std::memset(&m_header, 0, sizeof m_header);
  ResetCurrentFile();
  m_seenFiles.clear();
  if (h == INVALID_HANDLE_VALUE) return -2;
  m_hFile = h;
  m_bWritable = bWritable ? 1 : 0;
  m_nKind = nKind;
  m_nLastKind = nKind;
  m_bLastWritable = m_bWritable;
  m_strPath = path;
  catd::TheLock().WaitIdle();
  RefreshSize();
  if (m_dwFileSize >= catd::kHeaderSize && !ReadAt(0, &m_header, catd::kHeaderSize)) std::memset(&m_header, 0, sizeof m_header);
  return 0;
}

int CRoFileInfoCache::Close() {
  if (m_hFile != nullptr) {
    std::this_thread::yield();
    CloseHandle(m_hFile);
  }
  m_hFile = nullptr;
  m_dwNextFile = 0;
  m_dwNextInfo = 0;
  m_seenFiles.clear();
  m_seenInfos.clear();
  m_nKind = -1;
  return 0;
}

int CRoFileInfoCache::OpenLast() { return m_hFile != nullptr ? 0 : Open(m_bLastWritable, m_nLastKind); }

int CRoFileInfoCache::SeekFile(uint32_t start, const char* lpszName, bool bSearching) {
  for (uint32_t pos = start; pos != 0;) {
    // Links stand after the header and inside the file; a chain that comes back ends.
    if (pos < catd::kHeaderSize || uint64_t(pos) + catd::kFileLinkSize > m_dwFileSize) break;
    if (!m_seenFiles.insert(pos).second) break;
    _THUMBCAT_LINK link;
    if (!ReadAt(pos, &link, sizeof link)) break;
    const bool deleted = catd::IsTag(link.tag, catd::kTagDeleted);
    if (!deleted && !catd::IsTag(link.tag, catd::kTagFile)) break;
    if ((deleted && bSearching) || link.pathLength == 0) {
      pos = link.next;
      continue;
    }
    if (uint64_t(link.pathLength) + catd::kFileLinkSize > link.length ||
        uint64_t(pos) + catd::kFileLinkSize + link.pathLength > m_dwFileSize)
      break;
    std::vector<char> path(link.pathLength + 1, 0);
    if (!ReadAt(pos + catd::kFileLinkSize, path.data(), link.pathLength)) break;
    if (lpszName == nullptr || std::strcmp(path.data(), lpszName) == 0) {
      ResetCurrentFile();
      m_fileLink = link;
      m_fileLink.self = pos;  // where it was found, whatever it says
      m_strFoundFile = path.data();
      m_dwNextFile = link.next;
      return static_cast<int>(pos);
    }
    pos = link.next;
  }
  ResetCurrentFile();
  return -1;
}

int CRoFileInfoCache::FindFileEntry(const char* lpszName) {
  if (m_hFile == nullptr && OpenLast() != 0) return -9;
  RefreshSize();
  if (reinterpret_cast<uintptr_t>(lpszName) < 65536) {
    if (m_fileLink.self == 0) return -1;
    return SeekFile(m_dwNextFile, nullptr, false);
  }
  m_seenFiles.clear();
  if (*lpszName == 0) return SeekFile(m_header.firstLink, nullptr, false);
  if (*lpszName == 1) return SeekFile(m_header.firstLink, lpszName + 1, false);
  return SeekFile(m_header.firstLink, lpszName, true);
}

int CRoFileInfoCache::FindFirstFileA(CString& strName) {
  const int r = FindFileEntry("");
  strName = r > 0 ? m_strFoundFile : CString();
  return r;
}

int CRoFileInfoCache::FindNextFileA(CString& strName) {
  const int r = FindFileEntry(nullptr);
  strName = r > 0 ? m_strFoundFile : CString();
  return r;
}

int CRoFileInfoCache::IsUpdated(int nMissing) {
  if (m_fileLink.self == 0 || catd::Ticks(m_fileLink.stamp) == 0) return 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(m_strFoundFile, GetFileExInfoStandard, &data)) return nMissing;
  return CompareFileTime(&data.ftLastWriteTime, &m_fileLink.stamp) > 0 ? 1 : 0;
}

int CRoFileInfoCache::UpdateAccessTime(FILETIME* pTime) {
  if (m_fileLink.self == 0) return -1;
  if (!m_bWritable) return -8;
  m_fileLink.stamp = pTime ? *pTime : catd::NowUtc();
  catd::WriteScope lock;
  return WriteAt(m_fileLink.self, &m_fileLink, sizeof m_fileLink) ? 0 : -3;
}

int CRoFileInfoCache::AddFileEntry(const char* lpszPath) {
  if (m_hFile == nullptr || !m_bWritable) return -9;
  if (lpszPath == nullptr || *lpszPath == 0 || reinterpret_cast<uintptr_t>(lpszPath) < 65536) return -1;
  if (FindFileEntry(lpszPath) > 0) DeleteFileEntry();
  RefreshSize();
  const uint64_t pathLength = std::strlen(lpszPath) + 1;
  const bool fresh = m_header.firstLink == 0 || std::memcmp(m_header.signature, catd::kSignature, 12) != 0;
  const uint64_t end = fresh ? catd::kHeaderSize : AppendPosition();
  const uint64_t length = catd::kFileLinkSize + catd::Pad16(pathLength);
  if (end + length > UINT32_MAX) return -3;

  _THUMBCAT_LINK link;
  std::memset(&link, 0, sizeof link);
  std::memcpy(link.tag, catd::kTagFile, 4);
  link.self = static_cast<uint32_t>(end);
  link.length = static_cast<uint32_t>(length);
  link.pathLength = static_cast<uint32_t>(pathLength);
  link.stamp = catd::NowUtc();
  std::vector<BYTE> record(length, 0);
  std::memcpy(record.data(), &link, sizeof link);
  std::memcpy(record.data() + catd::kFileLinkSize, lpszPath, pathLength);

  catd::WriteScope lock;
  if (!WriteAt(link.self, record.data(), link.length)) return -3;
  if (fresh) {
    std::memset(&m_header, 0, sizeof m_header);
    std::memcpy(m_header.signature, catd::kSignature, 12);
    m_header.version = CATALOG_VERSION;
    m_header.firstLink = link.self;
  } else if (m_header.lastLink >= catd::kHeaderSize && uint64_t(m_header.lastLink) + catd::kFileLinkSize <= link.self) {
    if (!WriteAt(m_header.lastLink + 12, &link.self, 4)) return -3;
  }
  m_header.lastLink = link.self;
  m_header.endOfData = link.self + link.length;
  if (!WriteHeader()) return -3;
  ResetCurrentFile();
  m_fileLink = link;
  m_strFoundFile = lpszPath;
  return static_cast<int>(link.self);
}

int CRoFileInfoCache::DeleteFileEntry() {
  if (m_hFile == nullptr || !m_bWritable) return -9;
  if (m_fileLink.self == 0) return -2;
  catd::WriteScope lock;
  if (!WriteAt(m_fileLink.self, catd::kTagDeleted, 4)) return -1;
  std::memcpy(m_fileLink.tag, catd::kTagDeleted, 4);
  uint64_t deleted = m_fileLink.length;
  std::unordered_set<uint32_t> seen;
  for (uint32_t pos = m_fileLink.firstInfo; pos != 0;) {
    if (pos < catd::kHeaderSize || uint64_t(pos) + catd::kInfoLinkSize > m_dwFileSize || !seen.insert(pos).second) break;
    _THUMBINFO_LINK info;
    if (!ReadAt(pos, &info, sizeof info)) break;
    if (catd::IsTag(info.tag, catd::kTagInfo)) {
      if (!WriteAt(pos, catd::kTagDeleted, 4)) return -1;
      deleted += info.length;
    } else if (!catd::IsTag(info.tag, catd::kTagDeleted)) {
      break;
    }
    pos = info.next;
  }
  m_header.deletedBytes = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, m_header.deletedBytes + deleted));
  return WriteHeader() ? 0 : -1;
}

int CRoFileInfoCache::SeekInfo(uint32_t start, const char* lpszName, bool bSearching) {
  for (uint32_t pos = start; pos != 0;) {
    if (pos < catd::kHeaderSize || uint64_t(pos) + catd::kInfoLinkSize > m_dwFileSize) break;
    if (!m_seenInfos.insert(pos).second) break;
    _THUMBINFO_LINK link;
    if (!ReadAt(pos, &link, sizeof link)) break;
    const bool deleted = catd::IsTag(link.tag, catd::kTagDeleted);
    if (!deleted && !catd::IsTag(link.tag, catd::kTagInfo)) {
      if (bSearching) {
        ResetCurrentFile();
        return -9;
      }
      break;
    }
    if ((deleted && bSearching) || link.nameLength == 0) {
      pos = link.next;
      continue;
    }
    const uint64_t dataEnd = catd::kInfoLinkSize + catd::Pad16(link.nameLength) + uint64_t(link.stored);
    if (dataEnd > link.length || uint64_t(pos) + dataEnd > m_dwFileSize) break;
    std::vector<char> name(link.nameLength + 1, 0);
    if (!ReadAt(pos + catd::kInfoLinkSize, name.data(), link.nameLength)) break;
    bool match = lpszName == nullptr;
    if (!match) {
      const size_t n = std::strlen(name.data());
      match = n == std::strlen(lpszName);
      for (size_t i = 0; match && i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(lpszName[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        match = a == b;
      }
    }
    if (match) {
      m_infoLink = link;
      m_infoLink.self = pos;  // where it was found, whatever it says
      m_strFoundInfo = name.data();
      m_dwNextInfo = link.next;
      return static_cast<int>(pos);
    }
    pos = link.next;
  }
  std::memset(&m_infoLink, 0, sizeof m_infoLink);
  m_strFoundInfo.Empty();
  m_dwNextInfo = 0;
  return -1;
}

int CRoFileInfoCache::FindInfoEntry(const char* lpszName) {
  if (m_fileLink.self == 0) return -3;
  RefreshSize();
  if (reinterpret_cast<uintptr_t>(lpszName) < 65536) {
    if (m_infoLink.self == 0) return -1;
    return SeekInfo(m_dwNextInfo, nullptr, false);
  }
  m_seenInfos.clear();
  if (*lpszName == 0) return SeekInfo(m_fileLink.firstInfo, nullptr, false);
  if (*lpszName == 1) return SeekInfo(m_fileLink.firstInfo, lpszName + 1, false);
  return SeekInfo(m_fileLink.firstInfo, lpszName, true);
}

int CRoFileInfoCache::FindFirstInfo(CString& strName) {
  const int r = FindInfoEntry("");
  strName = r > 0 ? m_strFoundInfo : CString();
  return r;
}

int CRoFileInfoCache::FindNextInfo(CString& strName) {
  const int r = FindInfoEntry(nullptr);
  strName = r > 0 ? m_strFoundInfo : CString();
  return r;
}

int CRoFileInfoCache::AddInfoEntry(const char* lpszName, long nSize, unsigned char* pData, int bCompress) {
  return AddInfoEntryFlags(lpszName, nSize, pData, bCompress ? uint32_t(INFO_COMPRESSED) : 0u);
}

int CRoFileInfoCache::AddInfoEntryFlags(const char* lpszName, long nSize, const unsigned char* pData,
                                        uint32_t dwFlags) {
  if (m_fileLink.self == 0) return -1;
  if (nSize < 0 || nSize > long(INT32_MAX) || (nSize > 0 && pData == nullptr) || lpszName == nullptr ||
      *lpszName == 0)
    return -2;
  if (m_hFile == nullptr || !m_bWritable) return -9;
  if (FindInfoEntry(lpszName) > 0) DeleteInfoEntry();
  if (m_fileLink.self == 0) return -1;  // the information chain was damaged

  const uint32_t size = static_cast<uint32_t>(nSize);
  const unsigned char* stored = pData;
  uint32_t storedLength = size;
  std::unique_ptr<unsigned char[]> packed;
  const bool wantPacked = (dwFlags & INFO_COMPRESSED) != 0;
  dwFlags &= ~uint32_t(INFO_COMPRESSED);
  if (wantPacked && catd::ZlibReady() && size > 256) {
    const uint64_t room = uint64_t(double(size) * 1.02 + 1) + 18;
    packed.reset(new (std::nothrow) unsigned char[room]);
    unsigned long packedLength = static_cast<unsigned long>(room - 2);
    if (packed && zLib_compress(packed.get() + 2, &packedLength, pData, size) == catd::kZOk && packedLength + 2 < size) {
      packed[0] = 'Z';
      packed[1] = 'L';
      stored = packed.get();
      storedLength = static_cast<uint32_t>(packedLength + 2);
      dwFlags |= INFO_COMPRESSED;
    }
  }

  RefreshSize();
  const size_t nameLength = std::strlen(lpszName) + 1;
  const uint64_t end = AppendPosition();
  const uint64_t length = catd::kInfoLinkSize + catd::Pad16(nameLength) + catd::Pad16(storedLength);
  if (end + length > UINT32_MAX) return -3;
  _THUMBINFO_LINK link;
  std::memset(&link, 0, sizeof link);
  std::memcpy(link.tag, catd::kTagInfo, 4);
  link.self = static_cast<uint32_t>(end);
  link.length = static_cast<uint32_t>(length);
  link.nameLength = static_cast<uint32_t>(nameLength);
  link.stored = storedLength;
  link.uncompressed = size;
  link.flags = dwFlags;
  std::vector<BYTE> record;
  try {
    record.assign(length, 0);
  } catch (const std::bad_alloc&) {
    return -3;
  }
  std::memcpy(record.data(), &link, sizeof link);
  std::memcpy(record.data() + catd::kInfoLinkSize, lpszName, nameLength);
  if (storedLength) std::memcpy(record.data() + catd::kInfoLinkSize + catd::Pad16(nameLength), stored, storedLength);

  catd::WriteScope lock;
  if (!WriteAt(link.self, record.data(), link.length)) return -3;
  m_header.endOfData = link.self + link.length;
  if (!WriteHeader()) return -3;
  if (m_fileLink.lastInfo >= catd::kHeaderSize && m_fileLink.lastInfo < link.self) {
    if (!WriteAt(m_fileLink.lastInfo + 12, &link.self, 4)) return -3;
  } else {
    m_fileLink.firstInfo = link.self;
  }
  m_fileLink.lastInfo = link.self;
  m_fileLink.stamp = catd::NowUtc();
  if (!WriteAt(m_fileLink.self, &m_fileLink, sizeof m_fileLink)) return -3;
  m_infoLink = link;
  m_strFoundInfo = lpszName;
  m_dwNextInfo = 0;
  return 0;
}

int CRoFileInfoCache::ReadInfo(int* pSize, void* pData) {
  if (m_fileLink.self == 0 || m_infoLink.self == 0 || pSize == nullptr) return -2;
  if (pData == nullptr) {
    // The size comes from the file: a plain entry gives no more than it
    // stores, a compressed one no more than its bytes can inflate to.
    uint32_t size = m_infoLink.uncompressed;
    if (!(m_infoLink.flags & INFO_COMPRESSED))
      size = std::min(size, m_infoLink.stored);
    else if (catd::ZlibReady() && uint64_t(size) > uint64_t(m_infoLink.stored) * catd::kMaxInflateRatio)
      return -3;
    *pSize = static_cast<int>(std::min<uint32_t>(INT32_MAX, size));
    return 0;
  }
  const uint32_t want = *pSize < 0 ? 0u : static_cast<uint32_t>(*pSize);
  const uint32_t dataPos = static_cast<uint32_t>(m_infoLink.self + catd::kInfoLinkSize + catd::Pad16(m_infoLink.nameLength));
  if (!(m_infoLink.flags & INFO_COMPRESSED)) {
    const uint32_t n = std::min(want, m_infoLink.stored);
    if (!ReadAt(dataPos, pData, n)) return -3;
    *pSize = static_cast<int>(n);
    return 0;
  }
  if (!catd::ZlibReady()) {
    const uint32_t n = std::min(want, m_infoLink.stored);
    if (!ReadAt(dataPos, pData, n)) return -3;
    *pSize = static_cast<int>(std::min<uint32_t>(INT32_MAX, m_infoLink.uncompressed));
    return -1;
  }
  // The stored length was checked against the file when the entry was found.
  std::unique_ptr<unsigned char[]> packed(new (std::nothrow) unsigned char[m_infoLink.stored + 1]);
  if (!packed || m_infoLink.stored < 2 || !ReadAt(dataPos, packed.get(), m_infoLink.stored)) return -3;
  if (packed[0] != 'Z' || packed[1] != 'L') return -3;
  unsigned long got = std::min(want, m_infoLink.uncompressed);
  const int r = zLib_uncompress(static_cast<unsigned char*>(pData), &got, packed.get() + 2, m_infoLink.stored - 2);
  // A buffer smaller than the data receives its beginning.
  if (r != catd::kZOk && r != catd::kZBufError) return -3;
  *pSize = static_cast<int>(got);
  return 0;
}

int CRoFileInfoCache::DeleteInfoEntry() {
  if (m_hFile == nullptr || !m_bWritable) return -9;
  if (m_fileLink.self == 0 || m_infoLink.self == 0) return -2;
  catd::WriteScope lock;
  if (!WriteAt(m_infoLink.self, catd::kTagDeleted, 4)) return -1;
  std::memcpy(m_infoLink.tag, catd::kTagDeleted, 4);
  m_header.deletedBytes = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, uint64_t(m_header.deletedBytes) + m_infoLink.length));
  return WriteHeader() ? 0 : -1;
}

int CRoFileInfoCache::RemoveOldEntrys(int nKind, DWORD dwMinimum, DWORD dwBudget) {
  if (m_hFile != nullptr && !m_bWritable) Close();
  if (m_hFile == nullptr && Open(1, nKind) != 0) return -9;
  RefreshSize();
  if (m_dwFileSize == 0 || m_dwFileSize < dwMinimum) return -1;

  struct Kept {
    _THUMBCAT_LINK link;
    std::vector<BYTE> pathArea;
    std::vector<_THUMBINFO_LINK> infos;
    uint64_t infoBytes = 0;
  };
  std::vector<Kept> entries;
  std::unordered_set<uint32_t> seen;
  for (uint32_t pos = m_header.firstLink; pos != 0;) {
    if (pos < catd::kHeaderSize || uint64_t(pos) + catd::kFileLinkSize > m_dwFileSize || !seen.insert(pos).second) break;
    Kept k;
    if (!ReadAt(pos, &k.link, sizeof k.link)) break;
    const bool deleted = catd::IsTag(k.link.tag, catd::kTagDeleted);
    if (!deleted && !catd::IsTag(k.link.tag, catd::kTagFile)) break;
    // Where the link was found counts, not where it says it stands.
    k.link.self = pos;
    pos = k.link.next;
    if (deleted || k.link.pathLength == 0 || k.link.length < catd::kFileLinkSize + uint64_t(k.link.pathLength) ||
        uint64_t(k.link.self) + k.link.length > m_dwFileSize)
      continue;
    k.pathArea.resize(k.link.length - catd::kFileLinkSize);
    if (!ReadAt(k.link.self + catd::kFileLinkSize, k.pathArea.data(), static_cast<uint32_t>(k.pathArea.size()))) continue;
    for (uint32_t ip = k.link.firstInfo; ip != 0;) {
      if (ip < catd::kHeaderSize || uint64_t(ip) + catd::kInfoLinkSize > m_dwFileSize || !seen.insert(ip).second) break;
      _THUMBINFO_LINK info;
      if (!ReadAt(ip, &info, sizeof info)) break;
      const bool gone = catd::IsTag(info.tag, catd::kTagDeleted);
      if (!gone && !catd::IsTag(info.tag, catd::kTagInfo)) break;
      info.self = ip;
      if (!gone && info.length >= catd::kInfoLinkSize + catd::Pad16(info.nameLength) + uint64_t(info.stored) &&
          uint64_t(ip) + info.length <= m_dwFileSize) {
        k.infos.push_back(info);
        k.infoBytes += info.length;
      }
      ip = info.next;
    }
    if (k.infoBytes > 0) entries.push_back(std::move(k));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Kept& a, const Kept& b) { return catd::Ticks(a.link.stamp) > catd::Ticks(b.link.stamp); });
  size_t keep = entries.size();
  if (dwBudget != 0) {
    uint64_t total = catd::kHeaderSize;
    for (keep = 0; keep < entries.size(); ++keep) {
      const uint64_t add = entries[keep].link.length + entries[keep].infoBytes;
      if (total + add > dwBudget) break;
      total += add;
    }
  }

  const CString temp = m_strPath + ".$$$";
  int result = 0;
  {
    catd::WriteScope lock;
    HANDLE out = CreateFileA(temp, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE,
                             nullptr);
    if (out == INVALID_HANDLE_VALUE) return -3;
    auto put = [&](uint64_t at, const void* buf, uint64_t n) {
      LARGE_INTEGER p;
      p.QuadPart = static_cast<LONGLONG>(at);
      DWORD done = 0;
      return SetFilePointerEx(out, p, nullptr, FILE_BEGIN) && WriteFile(out, buf, DWORD(n), &done, nullptr) &&
             done == n;
    };
    bool ok = true;
    uint64_t at = catd::kHeaderSize;
    uint32_t last = 0;
    std::vector<BYTE> record;
    for (size_t i = 0; ok && i < keep; ++i) {
      Kept& k = entries[i];
      const uint64_t self = at;
      const uint64_t infoStart = self + k.link.length;
      k.link.self = static_cast<uint32_t>(self);
      k.link.next = i + 1 < keep ? static_cast<uint32_t>(infoStart + k.infoBytes) : 0;
      k.link.firstInfo = static_cast<uint32_t>(infoStart);
      uint64_t ip = infoStart;
      for (size_t j = 0; ok && j < k.infos.size(); ++j) {
        _THUMBINFO_LINK info = k.infos[j];
        record.assign(info.length, 0);
        ok = ReadAt(info.self, record.data(), info.length);
        info.self = static_cast<uint32_t>(ip);
        info.next = j + 1 < k.infos.size() ? static_cast<uint32_t>(ip + info.length) : 0;
        std::memcpy(record.data(), &info, sizeof info);
        ok = ok && put(ip, record.data(), record.size());
        k.link.lastInfo = info.self;
        ip += info.length;
      }
      ok = ok && put(self, &k.link, sizeof k.link) && put(self + catd::kFileLinkSize, k.pathArea.data(), k.pathArea.size());
      last = static_cast<uint32_t>(self);
      at = ip;
    }
    _THUMBCAT_FILE_HEADER header = m_header;
    std::memcpy(header.signature, catd::kSignature, 12);
    header.version = CATALOG_VERSION;
    header.firstLink = keep > 0 ? catd::kHeaderSize : 0;
    header.lastLink = last;
    header.deletedBytes = 0;
    header.endOfData = static_cast<uint32_t>(at);
    header.condensed = static_cast<int64_t>((catd::Ticks(catd::NowUtc()) - 116444736000000000ULL) / 10000000ULL);
    ok = ok && put(0, &header, sizeof header) && FlushFileBuffers(out);
    CloseHandle(out);
    // The new catalog takes the old one's name in one step, while the old one
    // is still held: no opener ever finds the catalog missing or half written.
    if (!ok || !MoveFileExA(temp, m_strPath, MOVEFILE_REPLACE_EXISTING)) {
      DeleteFileA(temp);
      result = -3;
    }
  }
  const int writable = m_bWritable;
  Close();
  if (Open(writable, nKind) != 0) return -9;
  return result;
}
