#include "win/winfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win/codepage.h"
#include "win/winobjects.h"

namespace winfile_detail {

// Share locks live on single bytes far beyond any real file length.
constexpr off_t kShareBase = 0x7FFFFFFF00000000LL;
constexpr off_t kAccRead = kShareBase + 1;
constexpr off_t kAccWrite = kShareBase + 2;
constexpr off_t kDenyRead = kShareBase + 3;
constexpr off_t kDenyWrite = kShareBase + 4;

enum LockResult { kLocked, kConflict, kNoLocks };

// File systems without lock support open without sharing checks.
LockResult LockByte(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return kLocked;
  return errno == EAGAIN || errno == EACCES ? kConflict : kNoLocks;
}

void UnlockByte(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another open file description holds a lock on the byte.
bool OthersHold(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

std::atomic<UINT> gErrorMode{0};

DWORD AttributesOf(const struct stat& st, std::string_view name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (!S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_ARCHIVE;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= FILE_ATTRIBUTE_DEVICE;
  return a;
}

std::string BaseName(const std::string& osPath) {
  size_t s = osPath.find_last_of('/');
  return s == std::string::npos ? osPath : osPath.substr(s + 1);
}

// Sets the error for a missing entry: the file or, when its folder is missing, the path.
DWORD NotFoundError(const std::string& osPath) {
  size_t s = osPath.find_last_of('/');
  if (s != std::string::npos && s > 0) {
    struct stat st;
    std::string dir = osPath.substr(0, s);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_FILE_NOT_FOUND;
}

void SetErrorFromErrnoFor(const std::string& osPath) {
  int e = errno;
  if (e == ENOENT)
    SetLastError(NotFoundError(osPath));
  else
    SetLastError(brask::ErrnoToWin32(e));
}

class FindObject : public brask::KernelObject {
 public:
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

bool FoldEq(unsigned char a, unsigned char b) {
  if (a >= 'A' && a <= 'Z') a = a - 'A' + 'a';
  if (b >= 'A' && b <= 'Z') b = b - 'A' + 'a';
  return a == b;
}

size_t Utf8Len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Windows wildcard match on UTF-8 names: "*" any run, "?" one character,
// ASCII letters without case; a pattern ending in ".*" also matches names without a dot.
bool WildMatch(std::string_view pat, std::string_view name) {
  if (pat.empty()) return name.empty();
  if (pat[0] == '*') {
    std::string_view rest = pat.substr(1);
    if (rest == ".*" || rest.empty()) return true;
    for (size_t i = 0; i <= name.size(); i += (i < name.size() ? Utf8Len((unsigned char)name[i]) : 1))
      if (WildMatch(rest, name.substr(i))) return true;
    return false;
  }
  if (pat == ".*" && name.empty()) return true;
  if (name.empty()) return false;
  if (pat[0] == '?') return WildMatch(pat.substr(1), name.substr(Utf8Len((unsigned char)name[0])));
  if (!FoldEq((unsigned char)pat[0], (unsigned char)name[0])) return false;
  return WildMatch(pat.substr(1), name.substr(1));
}

bool FillFindData(const std::string& dir, const std::string& name, WIN32_FIND_DATAA* fd) {
  struct stat st;
  std::string full = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  if (lstat(full.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (stat(full.c_str(), &target) == 0) st = target;
  }
  std::string api = brask::ApiPath(name);
  if (api.size() >= MAX_PATH) return false;
  std::memset(fd, 0, sizeof(*fd));
  fd->dwFileAttributes = AttributesOf(st, name);
  fd->ftCreationTime = brask::UnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  fd->ftLastAccessTime = brask::UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  fd->ftLastWriteTime = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (!S_ISDIR(st.st_mode)) {
    fd->nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
    fd->nFileSizeLow = (DWORD)((uint64_t)st.st_size & 0xFFFFFFFFu);
  }
  std::memcpy(fd->cFileName, api.c_str(), api.size() + 1);
  return true;
}

// Copies text into a caller buffer with Windows' length rules: the length
// without NUL on success, the size needed with NUL when it does not fit.
DWORD CopyOut(const std::string& s, LPSTR buf, DWORD size) {
  if (buf == nullptr || s.size() + 1 > size) return (DWORD)s.size() + 1;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return (DWORD)s.size();
}

std::string LexicalNormalize(const std::string& abs) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= abs.size()) {
    size_t j = abs.find('/', i);
    if (j == std::string::npos) j = abs.size();
    std::string part = abs.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  if (out.empty()) out = "/";
  if (abs.size() > 1 && abs.back() == '/' && out != "/") out += "/";
  return out;
}

}  // namespace winfile_detail

namespace brask {

FileObject::~FileObject() {
  if (lockFd >= 0) ::close(lockFd);
  if (fd >= 0) ::close(fd);
  if (deleteOnClose && !osPath.empty()) ::unlink(osPath.c_str());
}

std::string OsPath(std::string_view cp932Name) {
  std::string s = Cp932PathToUtf8(cp932Name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string ApiPath(std::string_view utf8Name, bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  return Utf8ToCp932Path(utf8Name);
}

FILETIME UnixTimeToFileTime(int64_t seconds, int64_t nanoseconds) {
  uint64_t t = (uint64_t)(seconds + 11644473600LL) * 10000000ULL + (uint64_t)(nanoseconds / 100);
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)(t & 0xFFFFFFFFu);
  ft.dwHighDateTime = (DWORD)(t >> 32);
  return ft;
}

bool AcquireShareLocks(int lockFd, DWORD access, DWORD share) {
  using namespace winfile_detail;
  bool rd = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | GENERIC_EXECUTE)) != 0;
  bool wr = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  bool denyR = (rd || wr) && !(share & FILE_SHARE_READ);
  bool denyW = (rd || wr) && !(share & FILE_SHARE_WRITE);
  std::vector<off_t> taken;
  bool supported = true;
  auto take = [&](bool want, off_t at) {
    if (!want || !supported) return true;
    LockResult r = LockByte(lockFd, at);
    if (r == kNoLocks) {
      supported = false;
      return true;
    }
    if (r == kConflict) return false;
    taken.push_back(at);
    return true;
  };
  // Take first, then look: of two racing opens at least the later one sees the other.
  bool ok = take(rd, kAccRead) && take(wr, kAccWrite) && take(denyR, kDenyRead) && take(denyW, kDenyWrite);
  if (ok && supported) {
    if ((rd && OthersHold(lockFd, kDenyRead)) || (wr && OthersHold(lockFd, kDenyWrite)) ||
        (denyR && OthersHold(lockFd, kAccRead)) || (denyW && OthersHold(lockFd, kAccWrite)))
      ok = false;
  }
  if (!ok || !supported) {
    for (off_t at : taken) UnlockByte(lockFd, at);
  }
  if (!ok) SetLastError(ERROR_SHARING_VIOLATION);
  return ok;
}

bool IsFileHeld(std::string_view cp932Path) {
  using namespace winfile_detail;
  const int fd = ::open(OsPath(cp932Path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  bool held = false;
  for (const off_t at : {kAccRead, kAccWrite, kDenyRead, kDenyWrite}) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK) {
      held = true;
      break;
    }
  }
  ::close(fd);
  return held;
}

int FileHandleFd(HANDLE hFile) {
  auto f = LookupHandleAs<FileObject>(hFile);
  return f ? f->fd : -1;
}

}  // namespace brask

HANDLE CreateFileA(LPCSTR lpFileName, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
  using namespace winfile_detail;
  if (lpFileName == nullptr || *lpFileName == '\0') {
    SetLastError(lpFileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool rd = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | GENERIC_EXECUTE)) != 0;
  bool wr = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  int oflags = O_CLOEXEC | (wr ? (rd ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  std::string path = brask::OsPath(lpFileName);
  bool existed = false;
  bool isDir = false;
  {
    struct stat st;
    existed = ::stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
      if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || wr) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      oflags = O_CLOEXEC | O_RDONLY | O_DIRECTORY;
      isDir = true;
    }
  }
  mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = -1;
  if ((oflags & O_CREAT) && !(oflags & O_EXCL) && !existed) {
    // Learn exactly whether the file is new: another process can create it
    // between the stat above and this open.
    fd = ::open(path.c_str(), oflags | O_EXCL, mode);
    if (fd < 0 && errno == EEXIST) existed = true;
  }
  // A pipe or a device opens without waiting for its other end.
  if (fd < 0) fd = ::open(path.c_str(), oflags | O_NONBLOCK, mode);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd < 0) {
    if (errno == EEXIST && disposition == CREATE_NEW)
      SetLastError(ERROR_FILE_EXISTS);
    else
      SetErrorFromErrnoFor(path);
    return INVALID_HANDLE_VALUE;
  }
  auto obj = std::make_shared<brask::FileObject>();
  obj->fd = fd;
  obj->osPath = path;
  obj->access = (rd ? GENERIC_READ : 0) | (wr ? GENERIC_WRITE : 0);
  int lockFd = fd;
  if (!rd && (wr || access != 0)) {
    obj->lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    lockFd = obj->lockFd;
  }
  if (lockFd >= 0 && !isDir && (rd || wr) && !brask::AcquireShareLocks(lockFd, access, share)) {
    // Even a file this call created is left in place: whoever holds it
    // opened it after its creation and it is theirs now.
    obj.reset();
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if ((disposition == CREATE_ALWAYS && existed) || disposition == TRUNCATE_EXISTING) {
    if (::ftruncate(fd, 0) != 0) {
      brask::SetLastErrorFromErrno();
      return INVALID_HANDLE_VALUE;
    }
  }
  obj->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE h = brask::RegisterHandle(obj);
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID buf, DWORD n, LPDWORD got, LPOVERLAPPED ov) {
  if (got) *got = 0;
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (ov != nullptr || (n > 0 && buf == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(f->access & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD total = 0;
  while (total < n) {
    ssize_t r = ::read(f->fd, static_cast<char*>(buf) + total, n - total);
    if (r < 0) {
      if (errno == EINTR) continue;
      brask::SetLastErrorFromErrno();
      if (got) *got = total;
      return FALSE;
    }
    if (r == 0) break;
    total += (DWORD)r;
  }
  if (got) *got = total;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID buf, DWORD n, LPDWORD put, LPOVERLAPPED ov) {
  if (put) *put = 0;
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (ov != nullptr || (n > 0 && buf == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(f->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD total = 0;
  while (total < n) {
    ssize_t r = ::write(f->fd, static_cast<const char*>(buf) + total, n - total);
    if (r < 0) {
      if (errno == EINTR) continue;
      brask::SetLastErrorFromErrno();
      if (put) *put = total;
      return FALSE;
    }
    total += (DWORD)r;
  }
  if (put) *put = total;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (::fsync(f->fd) != 0 && errno != EINVAL) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER size) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f || size == nullptr) {
    SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD high) {
  LARGE_INTEGER li;
  if (!GetFileSizeEx(hFile, &li)) return INVALID_FILE_SIZE;
  if (high) *high = (DWORD)((uint64_t)li.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)((uint64_t)li.QuadPart & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER dist, PLARGE_INTEGER newPos, DWORD method) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? cur : ::lseek(f->fd, 0, SEEK_END);
  ::lseek(f->fd, cur, SEEK_SET);
  if (base < 0 || (dist.QuadPart < 0 && base + dist.QuadPart < 0)) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  off_t r = ::lseek(f->fd, base + dist.QuadPart, SEEK_SET);
  if (r < 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  if (newPos) newPos->QuadPart = r;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG dist, PLONG high, DWORD method) {
  LARGE_INTEGER d;
  if (high)
    d.QuadPart = (LONGLONG)(((uint64_t)(uint32_t)*high << 32) | (uint32_t)dist);
  else
    d.QuadPart = dist;
  LARGE_INTEGER np;
  if (!SetFilePointerEx(hFile, d, &np, method)) return INVALID_SET_FILE_POINTER;
  if (high) {
    *high = (LONG)(np.QuadPart >> 32);
  } else if (np.QuadPart > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  SetLastError(ERROR_SUCCESS);
  return (DWORD)(np.QuadPart & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(f->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME c, LPFILETIME a, LPFILETIME w) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  if (c) *c = brask::UnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  if (a) *a = brask::UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (w) *w = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION info) {
  auto f = brask::LookupHandleAs<brask::FileObject>(hFile);
  if (!f || info == nullptr) {
    SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  info->dwFileAttributes = winfile_detail::AttributesOf(st, winfile_detail::BaseName(f->osPath));
  info->ftCreationTime = brask::UnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  info->ftLastAccessTime = brask::UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  info->ftLastWriteTime = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  info->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  info->nFileSizeLow = static_cast<DWORD>(st.st_size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_ino) >> 32);
  info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = brask::OsPath(name);
  struct stat st;
  if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p.c_str()) != 0) {
    winfile_detail::SetErrorFromErrnoFor(p);
    return FALSE;
  }
  return TRUE;
}

namespace winfile_detail {

bool CopyData(const std::string& from, const std::string& to, bool failIfExists) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetErrorFromErrnoFor(from);
    return false;
  }
  struct stat st;
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                   st.st_mode & 0777);
  if (out < 0) {
    if (errno == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      SetErrorFromErrnoFor(to);
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) break;
    ssize_t off = 0;
    while (off < r) {
      ssize_t w = ::write(out, buf + off, r - off);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        ok = false;
        break;
      }
      off += w;
    }
    if (!ok) break;
  }
  int err = errno;
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());
    SetLastError(brask::ErrnoToWin32(err));
  }
  return ok;
}

}  // namespace winfile_detail

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return winfile_detail::CopyData(brask::OsPath(from), brask::OsPath(to), failIfExists != 0) ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string src = brask::OsPath(from), dst = brask::OsPath(to);
  struct stat st;
  if (::lstat(src.c_str(), &st) != 0) {
    winfile_detail::SetErrorFromErrnoFor(src);
    return FALSE;
  }
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    // Atomic refusal to replace: a hard link fails when the target exists.
    if (!S_ISDIR(st.st_mode) && ::link(src.c_str(), dst.c_str()) == 0) {
      ::unlink(src.c_str());
      return TRUE;
    }
    struct stat dt;
    if (::lstat(dst.c_str(), &dt) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  if (::rename(src.c_str(), dst.c_str()) == 0) return TRUE;
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(st.st_mode)) {
    if (!winfile_detail::CopyData(src, dst, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    ::unlink(src.c_str());
    return TRUE;
  }
  if (errno == ENOENT)
    SetLastError(ERROR_PATH_NOT_FOUND);
  else
    brask::SetLastErrorFromErrno();
  return FALSE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

DWORD GetFileAttributesA(LPCSTR name) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExA(name, GetFileExInfoStandard, &d)) return INVALID_FILE_ATTRIBUTES;
  return d.dwFileAttributes;
}

BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (name == nullptr || info == nullptr || level != GetFileExInfoStandard) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = brask::OsPath(name);
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    winfile_detail::SetErrorFromErrnoFor(p);
    return FALSE;
  }
  auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  std::string base = winfile_detail::BaseName(p.size() > 1 && p.back() == '/' ? p.substr(0, p.size() - 1) : p);
  d->dwFileAttributes = winfile_detail::AttributesOf(st, base);
  d->ftCreationTime = brask::UnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  d->ftLastAccessTime = brask::UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  d->ftLastWriteTime = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : (uint64_t)st.st_size;
  d->nFileSizeHigh = (DWORD)(size >> 32);
  d->nFileSizeLow = (DWORD)(size & 0xFFFFFFFFu);
  return TRUE;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attrs) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = brask::OsPath(name);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    winfile_detail::SetErrorFromErrnoFor(p);
    return FALSE;
  }
  mode_t m = st.st_mode & 07777;
  if (attrs & FILE_ATTRIBUTE_READONLY)
    m &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    m |= S_IWUSR;
  if (::chmod(p.c_str(), m) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string p = brask::OsPath(name);
  if (::mkdir(p.c_str(), 0777) != 0) {
    if (errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryExA(LPCSTR, LPCSTR name, LPSECURITY_ATTRIBUTES sa) { return CreateDirectoryA(name, sa); }

BOOL RemoveDirectoryA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = brask::OsPath(name);
  if (::rmdir(p.c_str()) != 0) {
    if (errno == ENOTDIR)
      SetLastError(ERROR_DIRECTORY);
    else
      winfile_detail::SetErrorFromErrnoFor(p);
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  using namespace winfile_detail;
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string p = brask::OsPath(pattern);
  size_t slash = p.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : (slash == 0 ? "/" : p.substr(0, slash));
  std::string pat = slash == std::string::npos ? p : p.substr(slash + 1);
  if (pat.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto obj = std::make_shared<FindObject>();
  if (pat.find_first_of("*?") == std::string::npos) {
    WIN32_FIND_DATAA d;
    if (FillFindData(dir, pat, &d)) obj->entries.push_back(d);
  } else {
    DIR* dp = ::opendir(dir.empty() ? "." : dir.c_str());
    if (dp == nullptr) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : brask::ErrnoToWin32(errno));
      return INVALID_HANDLE_VALUE;
    }
    while (struct dirent* de = ::readdir(dp)) {
      std::string name = de->d_name;
      if (!WildMatch(pat, name)) continue;
      WIN32_FIND_DATAA d;
      if (FillFindData(dir, name, &d)) obj->entries.push_back(d);
    }
    ::closedir(dp);
  }
  if (obj->entries.empty()) {
    struct stat st;
    SetLastError(dir.empty() || (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                                        : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = obj->entries[0];
  obj->next = 1;
  return brask::RegisterHandle(obj);
}

BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
  auto f = brask::LookupHandleAs<winfile_detail::FindObject>(h);
  if (!f || data == nullptr) {
    SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = f->entries[f->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  if (!brask::LookupHandleAs<winfile_detail::FindObject>(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(h);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf) {
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) {
    brask::SetLastErrorFromErrno();
    return 0;
  }
  std::string api = brask::ApiPath(cwd);
  ::free(cwd);
  return winfile_detail::CopyOut(api, buf, size);
}

BOOL SetCurrentDirectoryA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(brask::OsPath(name).c_str()) != 0) {
    if (errno == ENOENT) SetLastError(ERROR_FILE_NOT_FOUND);
    else if (errno == ENOTDIR) SetLastError(ERROR_DIRECTORY);
    else brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buf, LPSTR* filePart) {
  if (filePart) *filePart = nullptr;
  if (name == nullptr || *name == '\0') {
    SetLastError(name ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string p = brask::OsPath(name);
  if (p[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) {
      brask::SetLastErrorFromErrno();
      return 0;
    }
    p = std::string(cwd) + "/" + p;
    ::free(cwd);
  }
  std::string api = brask::ApiPath(winfile_detail::LexicalNormalize(p));
  DWORD r = winfile_detail::CopyOut(api, buf, size);
  if (r == api.size() && filePart) {
    size_t s = api.find_last_of('/');
    if (s != std::string::npos && s + 1 < api.size()) *filePart = buf + s + 1;
  }
  return r;
}

DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD size) {
  if (shortPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  struct stat st;
  std::string p = brask::OsPath(shortPath);
  if (::stat(p.c_str(), &st) != 0) {
    winfile_detail::SetErrorFromErrnoFor(p);
    return 0;
  }
  return winfile_detail::CopyOut(shortPath, longPath, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buf) {
  const char* env = ::getenv("TMPDIR");
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return winfile_detail::CopyOut(brask::ApiPath(dir), buf, size);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
  if (path == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = path;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::string pre;
  if (prefix) {
    const char* e = prefix + std::strlen(prefix);
    const char* q = prefix;
    for (int chars = 0; chars < 3 && q < e; ++chars) q += brask::MbCharLen(q, e);
    pre.assign(prefix, q);
  }
  auto makeName = [&](UINT n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", n);
    return base + pre + hex + ".tmp";
  };
  if (base.size() + pre.size() + 4 + 4 >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (unique != 0) {
    unique &= 0xFFFF;
    if (unique == 0) unique = 1;
    std::string n = makeName(unique);
    std::memcpy(out, n.c_str(), n.size() + 1);
    return unique;
  }
  std::string osDir = brask::OsPath(base);
  struct stat st;
  if (::stat(osDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  uint16_t start = 0;
  if (::getrandom(&start, sizeof start, 0) != sizeof start) start = (uint16_t)(::getpid() ^ ::time(nullptr));
  UINT n = start ? start : 1;
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    std::string name = makeName(n);
    int fd = ::open(brask::OsPath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(out, name.c_str(), name.size() + 1);
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    if (errno != EEXIST) {
      brask::SetLastErrorFromErrno();
      return 0;
    }
    n = (n & 0xFFFF) + 1;
    if (n > 0xFFFF) n = 1;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

UINT SetErrorMode(UINT mode) { return winfile_detail::gErrorMode.exchange(mode); }
UINT GetErrorMode() { return winfile_detail::gErrorMode.load(); }
