#include "win/winhandle.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "win/winerror.h"

namespace winhandle_detail {

thread_local DWORD tLastError = 0;

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<brask::KernelObject>> objects;
  uintptr_t next = 4;
};

Table& GetTable() {
  static Table* table = new Table;  // outlives static destructors of other modules
  return *table;
}

}  // namespace winhandle_detail

DWORD GetLastError() { return winhandle_detail::tLastError; }
void SetLastError(DWORD dwErrCode) { winhandle_detail::tLastError = dwErrCode; }

namespace brask {

DWORD ErrnoToWin32(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_BUSY;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EFBIG: return ERROR_DISK_FULL;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD SetLastErrorFromErrno() {
  DWORD e = ErrnoToWin32(errno);
  SetLastError(e);
  return e;
}

KernelObject::~KernelObject() = default;

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  auto& t = winhandle_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Values are multiples of 4 below 2^31, reused only after a full wrap.
  for (;;) {
    uintptr_t v = t.next;
    t.next = (t.next + 4 >= 0x7FFFFFF0u) ? 4 : t.next + 4;
    if (t.objects.find(v) == t.objects.end()) {
      t.objects.emplace(v, std::move(object));
      return reinterpret_cast<HANDLE>(v);
    }
  }
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  auto& t = winhandle_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;  // destroyed outside the lock
  auto& t = winhandle_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

namespace {

struct WinTokenTable {
  std::mutex mutex;
  struct Entry {
    void* object;
    std::string kind;
  };
  std::map<long, Entry> entries;
  long next = 0x10000;
};

WinTokenTable& WinTokens() {
  static WinTokenTable table;
  return table;
}

constexpr long kWinFirstToken = 0x10000;
constexpr long kWinLastToken = 0x7FFFFFFF;

}  // namespace

long RegisterToken(void* object, const char* kind) {
  WinTokenTable& t = WinTokens();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Wraps around only after the whole range was handed out; live tokens are skipped.
  while (t.entries.count(t.next)) t.next = t.next >= kWinLastToken ? kWinFirstToken : t.next + 1;
  const long token = t.next;
  t.next = t.next >= kWinLastToken ? kWinFirstToken : t.next + 1;
  t.entries[token] = WinTokenTable::Entry{object, kind ? kind : ""};
  return token;
}

void* LookupToken(long token, const char* kind) {
  WinTokenTable& t = WinTokens();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.entries.find(token);
  if (it == t.entries.end() || it->second.kind != (kind ? kind : "")) return nullptr;
  return it->second.object;
}

bool ReleaseToken(long token) {
  WinTokenTable& t = WinTokens();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.entries.erase(token) > 0;
}

}  // namespace brask

BOOL CloseHandle(HANDLE hObject) {
  std::shared_ptr<brask::KernelObject> doomed = brask::LookupHandle(hObject);
  if (!doomed || !brask::ReleaseHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  doomed.reset();
  return TRUE;
}
