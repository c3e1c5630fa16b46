#include "win/winglobal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "win/winerror.h"
#include "win/winhandle.h"

namespace winglobal_detail {

// Blocks above this size are refused rather than attempted.
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 32;

class GlobalBlock : public brask::KernelObject {
 public:
  ~GlobalBlock() override { std::free(data); }
  void* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

std::mutex& AddressMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<const void*, HGLOBAL>& AddressMap() {
  static std::unordered_map<const void*, HGLOBAL> map;
  return map;
}

void* AllocateBytes(SIZE_T bytes, bool zero) {
  const SIZE_T n = bytes ? bytes : 1;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

}  // namespace winglobal_detail

using winglobal_detail::GlobalBlock;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes > winglobal_detail::kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_shared<GlobalBlock>();
  block->data = winglobal_detail::AllocateBytes(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = dwBytes;
  block->flags = uFlags;
  HGLOBAL h = brask::RegisterHandle(block);
  std::lock_guard<std::mutex> lock(winglobal_detail::AddressMutex());
  winglobal_detail::AddressMap()[block->data] = h;
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (uFlags & GMEM_MODIFY) {
    block->flags = (block->flags & ~UINT(GMEM_DISCARDABLE)) | (uFlags & GMEM_DISCARDABLE);
    return hMem;
  }
  if (dwBytes > winglobal_detail::kMaxBlock || (block->locks > 0 && dwBytes > block->size)) {
    // A locked block cannot move.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = std::realloc(block->data, dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size)
    std::memset(static_cast<char*>(p) + block->size, 0, dwBytes - block->size);
  std::lock_guard<std::mutex> lock(winglobal_detail::AddressMutex());
  auto& map = winglobal_detail::AddressMap();
  map.erase(block->data);
  block->data = p;
  block->size = dwBytes;
  map[p] = hMem;
  return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((block->flags & GMEM_MOVEABLE) && block->locks < GMEM_LOCKCOUNT) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) return GMEM_INVALID_HANDLE;
  return (block->locks & GMEM_LOCKCOUNT) | (block->flags & GMEM_DISCARDABLE);
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  auto block = brask::LookupHandleAs<GlobalBlock>(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  {
    std::lock_guard<std::mutex> lock(winglobal_detail::AddressMutex());
    winglobal_detail::AddressMap().erase(block->data);
  }
  brask::ReleaseHandle(hMem);
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  std::lock_guard<std::mutex> lock(winglobal_detail::AddressMutex());
  auto& map = winglobal_detail::AddressMap();
  auto it = map.find(pMem);
  return it == map.end() ? nullptr : it->second;
}
