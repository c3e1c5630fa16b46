#include "base/RoVirtualMem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/RoTempFile.h"
#include "win/winfile.h"
#include "win/winhandle.h"
#include "win/winmap.h"

namespace RoVirtualMem_detail {

constexpr uint64_t kMaxBytes = 0xFFFFFFFFu;
// The file cache's large page, and the mapping size from which a view
// reaches on to whole large pages.
constexpr uint64_t kLargePage = uint64_t{2} << 20;
constexpr uint64_t kWholePagesFrom = uint64_t{2} << 20;

void* SystemAlloc(size_t bytes) { return std::malloc(bytes); }
void SystemFree(void* block) { std::free(block); }

// The commit size of a step: records per step clamped so that it fits 32 bits.
DWORD CommitSize(DWORD dwRecordSize, uint64_t nPerStep) {
  if (nPerStep < 1) nPerStep = 1;
  if (nPerStep > kMaxBytes / dwRecordSize) nPerStep = kMaxBytes / dwRecordSize;
  return static_cast<DWORD>(dwRecordSize * nPerStep);
}

}  // namespace RoVirtualMem_detail

const RoVirtualMemCalls& RoVirtualMemCalls::System() {
  static const RoVirtualMemCalls calls = {
      &CreateFileA,         &CreateFileMappingA,
      &::MapViewOfFile,     &::UnmapViewOfFile,
      &::FlushViewOfFile,   &RoVirtualMem_detail::SystemAlloc,
      &RoVirtualMem_detail::SystemFree,
  };
  return calls;
}

IMPLEMENT_DYNCREATE(CRoVirtualMem, CObject)

CRoVirtualMem::CRoVirtualMem()
    : m_szPathName{},
      m_hFile(INVALID_HANDLE_VALUE),
      m_hMapping(nullptr),
      m_pBase(nullptr),
      m_dwCommitSize(512),
      m_dwMappingSize(0),
      m_dwRecordSize(1),
      m_dwOffsetPos(0),
      m_bPermanent(0),
      m_bRemapable(1),
      m_dwSize(0),
      m_nLastMemoryError(0),
      m_dwDirty(0),
      m_pCalls(&RoVirtualMemCalls::System()) {}

CRoVirtualMem::CRoVirtualMem(DWORD dwRecordSize, int nCount) : CRoVirtualMem() {
  m_dwRecordSize = dwRecordSize != 0 ? dwRecordSize : 1;
  m_dwCommitSize = RoVirtualMem_detail::CommitSize(m_dwRecordSize, nCount >= 1 ? static_cast<uint64_t>(nCount) : 100);
}

CRoVirtualMem::CRoVirtualMem(const char* lpszPath, DWORD dwRecordSize, int nCount, DWORD dwOffsetPos,
                             int bRemapable)
    : CRoVirtualMem(dwRecordSize, nCount) {
  m_bPermanent = 1;
  m_bRemapable = bRemapable;
  m_dwOffsetPos = dwOffsetPos;
  // A name that does not fit is not cut (that would name another file): the
  // store then has no file and its first request fails.
  if (lpszPath != nullptr && std::strlen(lpszPath) < sizeof m_szPathName) std::strcpy(m_szPathName, lpszPath);
}

CRoVirtualMem::~CRoVirtualMem() {
  if (m_pBase != nullptr) {
    if (m_hMapping != nullptr) {
      if (m_bPermanent) m_pCalls->FlushViewOfFile(m_pBase, 0);
      m_pCalls->UnmapViewOfFile(m_pBase);
    } else {
      m_pCalls->FreeBlock(m_pBase);
    }
  }
  if (m_hMapping != nullptr) CloseHandle(m_hMapping);
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  if (!m_bPermanent && m_szPathName[0] != 0) DeleteFileA(m_szPathName);
}

void CRoVirtualMem::Serialize(CArchive&) {}
void CRoVirtualMem::AssertValid() const {}
void CRoVirtualMem::Dump(CDumpContext&) const {}

void CRoVirtualMem::SetCalls(const RoVirtualMemCalls* pCalls) {
  m_pCalls = pCalls != nullptr ? pCalls : &RoVirtualMemCalls::System();
}

int CRoVirtualMem::Init(DWORD dwRecordSize, int nCount) {
  const DWORD dwOld = m_dwRecordSize != 0 ? m_dwRecordSize : 1;
  const DWORD dwNew = dwRecordSize != 0 ? dwRecordSize : dwOld;
  const uint64_t nPerStep = nCount >= 1 ? static_cast<uint64_t>(nCount) : m_dwCommitSize / dwOld;
  m_dwRecordSize = dwNew;
  m_dwCommitSize = RoVirtualMem_detail::CommitSize(dwNew, nPerStep);
  NoteDirty(m_dwSize);
  m_dwSize = 0;
  return Mapping(m_dwCommitSize);
}

int CRoVirtualMem::OpenFile() {
  const DWORD dwAccess = m_bRemapable ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
  if (!m_bPermanent) {
    char szFolder[260] = {};
    roGetTempPath(sizeof szFolder, szFolder);
    char szName[MAX_PATH + 1] = {};
    if (GetTempFileNameA(szFolder, "VMEM", 0, szName) == 0) return 0;
    std::strcpy(m_szPathName, szName);
    m_hFile = m_pCalls->CreateFile(m_szPathName, dwAccess, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
      DeleteFileA(m_szPathName);
      m_szPathName[0] = 0;
      return 0;
    }
    const uint64_t n = static_cast<uint64_t>(m_dwOffsetPos) + m_dwCommitSize;
    m_dwMappingSize = static_cast<DWORD>(std::min(n, RoVirtualMem_detail::kMaxBytes));
    return 1;
  }
  if (m_szPathName[0] == 0) return 0;
  m_hFile = m_pCalls->CreateFile(m_szPathName, dwAccess, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_hFile == INVALID_HANDLE_VALUE) return 0;
  DWORD dwHigh = 0;
  const DWORD dwLow = GetFileSize(m_hFile, &dwHigh);
  m_dwMappingSize = (dwLow == INVALID_FILE_SIZE || dwLow == 0 || dwHigh != 0) ? m_dwCommitSize : dwLow;
  m_dwSize = m_dwMappingSize;
  return 1;
}

int CRoVirtualMem::MapFirst(DWORD dwBytes) {
  uint64_t nMap = m_dwMappingSize;
  if (dwBytes > nMap && m_bRemapable) nMap += static_cast<uint64_t>(m_dwCommitSize) * ((dwBytes - nMap) / m_dwCommitSize + 1);
  if (nMap > RoVirtualMem_detail::kMaxBytes || nMap == 0) return 0;
  const DWORD dwMap = static_cast<DWORD>(nMap);
  const DWORD dwView = ViewBytes(dwMap);
  HANDLE hMap = m_pCalls->CreateFileMapping(m_hFile, nullptr, m_bRemapable ? PAGE_READWRITE : PAGE_READONLY, 0,
                                            dwView, nullptr);
  if (hMap == nullptr) {
    m_dwMappingSize = 0;
    m_nLastMemoryError = ERR_MAP_CREATE;
    return 0;
  }
  BYTE* pView = static_cast<BYTE*>(
      m_pCalls->MapViewOfFile(hMap, m_bRemapable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, dwView));
  if (pView == nullptr) {
    CloseHandle(hMap);
    m_dwMappingSize = 0;
    m_nLastMemoryError = ERR_MAP_VIEW;
    return 0;
  }
  AdviseView(pView, dwView);
  if (OnHeap()) {
    if (m_bRemapable) {
      std::memcpy(pView, m_pBase, std::min<DWORD>(HEAP_BLOCK_SIZE, dwMap));
      NoteDirty(std::min<DWORD>(HEAP_BLOCK_SIZE, dwMap));
    }
    m_pCalls->FreeBlock(m_pBase);
  }
  m_hMapping = hMap;
  m_pBase = pView;
  m_dwMappingSize = dwMap;
  if (dwBytes > m_dwSize) m_dwSize = dwBytes;
  return 1;
}

int CRoVirtualMem::Grow(DWORD dwBytes) {
  // The new mapping shares the file's pages with the old view, so nothing is
  // lost without a flush; only a permanent file is written out first. A
  // temporary file dies with the store: flushing it would only cost disk writes.
  if (m_pBase != nullptr && m_bPermanent) m_pCalls->FlushViewOfFile(m_pBase, 0);
  const uint64_t M = m_dwMappingSize;
  const uint64_t U = m_dwCommitSize;
  const uint64_t nGrowth = U * std::max((M / 8) / U, (dwBytes - M) / U + 1);
  // A mapping beyond 32 bits cannot be described: refused, nothing changes.
  if (M + nGrowth > RoVirtualMem_detail::kMaxBytes) return 0;
  const DWORD dwNew = static_cast<DWORD>(M + nGrowth);
  HANDLE hNew = m_pCalls->CreateFileMapping(m_hFile, nullptr, PAGE_READWRITE, 0, ViewBytes(dwNew), nullptr);
  if (hNew == nullptr) {
    m_dwMappingSize = 0;
    m_nLastMemoryError = ERR_GROW_CREATE;
    return 0;
  }
  if (m_pBase != nullptr) m_pCalls->UnmapViewOfFile(m_pBase);
  m_pBase = nullptr;
  CloseHandle(m_hMapping);
  m_hMapping = nullptr;
  BYTE* pView = static_cast<BYTE*>(m_pCalls->MapViewOfFile(hNew, FILE_MAP_WRITE, 0, 0, ViewBytes(dwNew)));
  if (pView == nullptr) {
    CloseHandle(hNew);
    m_dwMappingSize = 0;
    const DWORD dwOld = ViewBytes(static_cast<DWORD>(M));
    HANDLE hOld = M != 0 ? m_pCalls->CreateFileMapping(m_hFile, nullptr, PAGE_READWRITE, 0, dwOld, nullptr) : nullptr;
    if (hOld == nullptr) {
      m_nLastMemoryError = ERR_GROW_RECREATE;
      return 0;
    }
    pView = static_cast<BYTE*>(m_pCalls->MapViewOfFile(hOld, FILE_MAP_WRITE, 0, 0, dwOld));
    if (pView == nullptr) {
      CloseHandle(hOld);
      m_nLastMemoryError = ERR_GROW_REVIEW;
      return 0;
    }
    m_hMapping = hOld;
    m_pBase = pView;
    m_dwMappingSize = static_cast<DWORD>(M);
    AdviseView(m_pBase, dwOld);
    m_nLastMemoryError = ERR_GROW_REMAPPED;
    return 0;
  }
  m_hMapping = hNew;
  m_pBase = pView;
  m_dwMappingSize = dwNew;
  AdviseView(m_pBase, ViewBytes(dwNew));
  if (dwBytes > m_dwSize) m_dwSize = dwBytes;
  return 1;
}

DWORD CRoVirtualMem::ViewBytes(DWORD dwMap) const {
  // A view that ends inside a large page of the file cache cannot map that
  // page whole: each small page of it is faulted in, and made writable, on
  // its own. A large temporary store's view, and so its file, therefore
  // reach on to the next whole large page; the bytes behind the mapping size
  // are not the store's and are never handed out.
  using namespace RoVirtualMem_detail;
  if (m_bPermanent || !m_bRemapable || dwMap < kWholePagesFrom) return dwMap;
  const uint64_t whole = (static_cast<uint64_t>(dwMap) + kLargePage - 1) / kLargePage * kLargePage;
  return whole <= kMaxBytes ? static_cast<DWORD>(whole) : dwMap;
}

void CRoVirtualMem::AdviseView(BYTE* pView, DWORD dwBytes) {
  // A temporary file's records are written in long runs (a loaded drawing
  // fills every cell): large pages fault a whole stretch of them at once.
  // Asked before the view is first touched, so that the file's cache is
  // made of large pages from its start.
  if (!m_bPermanent && m_bRemapable) brask::PreferLargePages(pView, dwBytes);
}

int CRoVirtualMem::Mapping(DWORD dwBytes) {
  // The heap block: a store without a file, or one whose first mapping failed
  // and still holds its records in the block.
  if (!m_bPermanent && m_hMapping == nullptr && dwBytes <= HEAP_BLOCK_SIZE &&
      (m_hFile == INVALID_HANDLE_VALUE || OnHeap())) {
    if (m_pBase == nullptr) {
      m_pBase = static_cast<BYTE*>(m_pCalls->AllocBlock(HEAP_BLOCK_SIZE));
      if (m_pBase == nullptr) return 0;
      std::memset(m_pBase, 0, HEAP_BLOCK_SIZE);
    }
    m_dwMappingSize = HEAP_BLOCK_SIZE;
    if (dwBytes > m_dwSize) m_dwSize = dwBytes;
    return 1;
  }
  if (m_hMapping == nullptr) {
    // First mapping of the file, or a new attempt after a failed one.
    if (m_hFile == INVALID_HANDLE_VALUE) {
      if (!OpenFile()) return 0;
    } else {
      DWORD dwHigh = 0;
      const DWORD dwLow = GetFileSize(m_hFile, &dwHigh);
      const bool bKnown = dwLow != INVALID_FILE_SIZE && dwLow != 0 && dwHigh == 0;
      if (m_bPermanent) {
        m_dwMappingSize = bKnown ? dwLow : m_dwCommitSize;
      } else {
        const uint64_t n = static_cast<uint64_t>(m_dwOffsetPos) + m_dwCommitSize;
        m_dwMappingSize = static_cast<DWORD>(std::min(std::max<uint64_t>(n, bKnown ? dwLow : 0),
                                                      RoVirtualMem_detail::kMaxBytes));
      }
    }
    return MapFirst(dwBytes);
  }
  if (dwBytes <= m_dwMappingSize) {
    if (dwBytes > m_dwSize) m_dwSize = dwBytes;
    return 1;
  }
  if (!m_bRemapable) return 0;
  return Grow(dwBytes);
}

void* CRoVirtualMem::GetBasePtr() {
  if (!Mapping(0)) return nullptr;
  // The caller may write anywhere in the view.
  NoteDirty(m_dwMappingSize);
  return m_pBase;
}

void* CRoVirtualMem::RecordAt(int nIndex, bool bGrow) {
  if (nIndex < 0) return nullptr;
  const uint64_t nEnd = m_dwOffsetPos + static_cast<uint64_t>(m_dwRecordSize) * (static_cast<uint64_t>(nIndex) + 1);
  if (nEnd > RoVirtualMem_detail::kMaxBytes) return nullptr;
  if (bGrow && !Mapping(static_cast<DWORD>(nEnd))) return nullptr;
  // A store that cannot grow may report success for bytes its mapping does not reach.
  if (m_pBase == nullptr || nEnd > m_dwMappingSize) return nullptr;
  return m_pBase + (nEnd - m_dwRecordSize);
}

void* CRoVirtualMem::GetPtr(int nIndex) { return RecordAt(nIndex, true); }

const void* CRoVirtualMem::GetCPtr(int nIndex) const {
  return const_cast<CRoVirtualMem*>(this)->RecordAt(nIndex, false);
}

int CRoVirtualMem::GetRecord(int nIndex, void* pBuffer) {
  const void* p = GetPtr(nIndex);
  if (p == nullptr || pBuffer == nullptr) return 0;
  std::memcpy(pBuffer, p, m_dwRecordSize);
  return 1;
}

int CRoVirtualMem::SetRecord(int nIndex, const void* pBuffer) {
  void* p = GetPtr(nIndex);
  if (p == nullptr || pBuffer == nullptr) return 0;
  if (m_hMapping != nullptr && !m_bRemapable) return 0;  // a read-only view
  std::memcpy(p, pBuffer, m_dwRecordSize);
  return 1;
}

int CRoVirtualMem::SetSize(DWORD dwBytes) {
  NoteDirty(m_dwSize);
  m_dwSize = 0;
  return Mapping(dwBytes);
}

int CRoVirtualMem::SetMappingSize(DWORD dwBytes) {
  if (m_dwMappingSize <= HEAP_BLOCK_SIZE && m_pBase != nullptr) return 1;
  NoteDirty(m_dwSize);
  m_dwSize = 0;
  m_dwMappingSize = 0;
  return Mapping(std::max(dwBytes, m_dwRecordSize));
}

CRoVirtualMem& CRoVirtualMem::operator=(const CRoVirtualMem& other) {
  if (this == &other) return *this;
  m_dwRecordSize = other.m_dwRecordSize;
  m_dwCommitSize = other.m_dwCommitSize;
  m_dwOffsetPos = other.m_dwOffsetPos;
  if (Mapping(other.m_dwMappingSize) && m_pBase != nullptr && other.m_pBase != nullptr &&
      other.m_dwMappingSize != 0 && (m_bRemapable || OnHeap())) {
    const DWORD copied = std::min(other.m_dwMappingSize, m_dwMappingSize);
    std::memcpy(m_pBase, other.m_pBase, copied);
    NoteDirty(copied);
    m_dwSize = other.m_dwSize;
  }
  return *this;
}

int CRoVirtualMem::MoveMemoryTo(CRoVirtualMem& to) {
  if (&to == this || m_bPermanent || !m_bRemapable || m_hMapping == nullptr || m_pBase == nullptr) return 0;
  if (to.m_bPermanent || !to.m_bRemapable || to.m_pBase != nullptr || to.m_hMapping != nullptr ||
      to.m_hFile != INVALID_HANDLE_VALUE || to.m_szPathName[0] != 0)
    return 0;
  if (to.m_dwRecordSize != m_dwRecordSize || to.m_dwCommitSize != m_dwCommitSize ||
      to.m_dwOffsetPos != m_dwOffsetPos || to.m_pCalls != m_pCalls)
    return 0;
  // A file longer than the view (a view made smaller) would show its old
  // bytes again when the view grows: it is cut to the view first. The view
  // may reach behind the mapping size; what was written there is cleared
  // with the rest.
  const DWORD dwView = ViewBytes(m_dwMappingSize);
  LARGE_INTEGER fileSize{};
  if (!GetFileSizeEx(m_hFile, &fileSize)) return 0;
  if (fileSize.QuadPart > static_cast<LONGLONG>(dwView)) {
    LARGE_INTEGER end{};
    end.QuadPart = dwView;
    if (!SetFilePointerEx(m_hFile, end, nullptr, FILE_BEGIN) || !SetEndOfFile(m_hFile)) return 0;
  }
  std::memset(m_pBase, 0, std::min(dwView, std::max(m_dwDirty, m_dwSize)));
  std::memcpy(to.m_szPathName, m_szPathName, sizeof m_szPathName);
  to.m_hFile = m_hFile;
  to.m_hMapping = m_hMapping;
  to.m_pBase = m_pBase;
  to.m_dwMappingSize = m_dwMappingSize;
  to.m_dwSize = 0;
  to.m_dwDirty = 0;
  to.m_nLastMemoryError = 0;
  m_szPathName[0] = 0;
  m_hFile = INVALID_HANDLE_VALUE;
  m_hMapping = nullptr;
  m_pBase = nullptr;
  m_dwMappingSize = 0;
  m_dwSize = 0;
  m_dwDirty = 0;
  return 1;
}
