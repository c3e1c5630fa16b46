#include "win/winmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "win/winobjects.h"

namespace winmap_detail {

constexpr uint64_t kGranularity = 65536;

class MappingObject : public brask::KernelObject {
 public:
  ~MappingObject() override {
    if (ownFd >= 0) ::close(ownFd);
  }
  std::shared_ptr<brask::FileObject> file;  // null for a page-file-backed mapping
  int ownFd = -1;                           // memfd of a page-file-backed mapping
  uint64_t size = 0;
  bool writable = false;
  int Fd() const { return file ? file->fd : ownFd; }
};

struct View {
  std::shared_ptr<MappingObject> mapping;
  size_t length = 0;
};

struct Views {
  std::mutex mutex;
  std::map<uintptr_t, View> byBase;
};

Views& GetViews() {
  static Views* v = new Views;
  return *v;
}

}  // namespace winmap_detail

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name) {
  using namespace winmap_detail;
  if (name != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  DWORD prot = protect & 0xFFu;
  bool writable = prot == PAGE_READWRITE || prot == PAGE_EXECUTE_READWRITE || prot == PAGE_WRITECOPY;
  if (prot != PAGE_READONLY && prot != PAGE_READWRITE && prot != PAGE_WRITECOPY && prot != PAGE_EXECUTE_READ &&
      prot != PAGE_EXECUTE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uint64_t size = ((uint64_t)sizeHigh << 32) | sizeLow;
  auto m = std::make_shared<MappingObject>();
  m->writable = prot == PAGE_READWRITE || prot == PAGE_EXECUTE_READWRITE;
  if (hFile == INVALID_HANDLE_VALUE) {
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    m->ownFd = ::memfd_create("brask-mapping", MFD_CLOEXEC);
    if (m->ownFd < 0 || ::ftruncate(m->ownFd, (off_t)size) != 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  } else {
    m->file = brask::LookupHandleAs<brask::FileObject>(hFile);
    if (!m->file) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (!(m->file->access & GENERIC_READ) || (m->writable && !(m->file->access & GENERIC_WRITE))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    struct stat st;
    if (::fstat(m->file->fd, &st) != 0) {
      brask::SetLastErrorFromErrno();
      return nullptr;
    }
    uint64_t fileSize = (uint64_t)st.st_size;
    if (size == 0) {
      if (fileSize == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
      }
      size = fileSize;
    } else if (size > fileSize) {
      // A writable mapping larger than its file extends the file; a read-only one cannot.
      if (!writable || prot == PAGE_WRITECOPY) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      if (::ftruncate(m->file->fd, (off_t)size) != 0) {
        brask::SetLastErrorFromErrno();
        return nullptr;
      }
    }
  }
  (void)writable;
  m->size = size;
  HANDLE h = brask::RegisterHandle(m);
  SetLastError(ERROR_SUCCESS);
  return h;
}

LPVOID MapViewOfFile(HANDLE hMap, DWORD access, DWORD offHigh, DWORD offLow, SIZE_T bytes) {
  using namespace winmap_detail;
  auto m = brask::LookupHandleAs<MappingObject>(hMap);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t off = ((uint64_t)offHigh << 32) | offLow;
  if (off % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (off >= m->size || (bytes != 0 && bytes > m->size - off)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t len = bytes ? bytes : (size_t)(m->size - off);
  bool copy = (access & FILE_MAP_COPY) && !(access & FILE_MAP_WRITE);
  bool write = (access & FILE_MAP_WRITE) != 0 || access == FILE_MAP_ALL_ACCESS;
  if (write && !m->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
  void* p = ::mmap(nullptr, len, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->Fd(), (off_t)off);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto& v = GetViews();
  std::lock_guard<std::mutex> lock(v.mutex);
  v.byBase[(uintptr_t)p] = View{m, len};
  return p;
}

BOOL UnmapViewOfFile(LPCVOID base) {
  using namespace winmap_detail;
  View doomed;
  {
    auto& v = GetViews();
    std::lock_guard<std::mutex> lock(v.mutex);
    auto it = v.byBase.find((uintptr_t)base);
    if (it == v.byBase.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    doomed = std::move(it->second);
    v.byBase.erase(it);
  }
  ::munmap(const_cast<void*>(base), doomed.length);
  return TRUE;
}

BOOL FlushViewOfFile(LPCVOID addr, SIZE_T bytes) {
  using namespace winmap_detail;
  uintptr_t a = (uintptr_t)addr;
  uintptr_t base = 0;
  size_t len = 0;
  {
    auto& v = GetViews();
    std::lock_guard<std::mutex> lock(v.mutex);
    auto it = v.byBase.upper_bound(a);
    if (it == v.byBase.begin()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    if (a >= it->first + it->second.length) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    base = it->first;
    len = it->second.length;
  }
  uintptr_t page = (uintptr_t)::sysconf(_SC_PAGESIZE);
  uintptr_t start = a & ~(page - 1);
  uintptr_t end = bytes ? a + bytes : base + len;
  if (end > base + len) end = base + len;
  if (::msync((void*)start, end - start, MS_SYNC) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

bool brask::PrefaultForWrite(void* address, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (address == nullptr || bytes == 0) return false;
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(address) + bytes;
  return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
  (void)address;
  (void)bytes;
  return false;
#endif
}

bool brask::PreferLargePages(void* view, size_t bytes) {
#ifdef MADV_HUGEPAGE
  using namespace winmap_detail;
  if (view == nullptr || bytes == 0) return false;
  {
    auto& v = GetViews();
    std::lock_guard<std::mutex> lock(v.mutex);
    const auto it = v.byBase.find(reinterpret_cast<uintptr_t>(view));
    if (it == v.byBase.end() || bytes > it->second.length) return false;
  }
  return ::madvise(view, bytes, MADV_HUGEPAGE) == 0;
#else
  (void)view;
  (void)bytes;
  return false;
#endif
}
