#include "base/RoMemFile.h"

#include <algorithm>

#include "afx/afxexcept.h"
#include "afx/afxstr.h"
#include "base/RoVirtualMem.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoMemFile, CMemFile)

CRoMemFile::CRoMemFile() : CMemFile(1024), m_pVirtualMem(nullptr) {}

CRoMemFile::CRoMemFile(CRoVirtualMem* pVirtualMem) : CMemFile(1024), m_pVirtualMem(nullptr) { Attach(pVirtualMem); }

CRoMemFile::~CRoMemFile() {
  if (m_pVirtualMem != nullptr) ReleaseStore();
}

void CRoMemFile::Attach(CRoVirtualMem* pVirtualMem) {
  m_pVirtualMem = pVirtualMem;
  if (pVirtualMem == nullptr) return;
  m_nPosition = 0;
  m_nGrowBytes = 1024;
  m_bAutoDelete = FALSE;
  m_lpBuffer = static_cast<BYTE*>(pVirtualMem->GetBasePtr());
  // Never more than the store can reach (a fixed store may report more).
  const SIZE_T nSize = m_lpBuffer != nullptr ? std::min(pVirtualMem->GetSize(), pVirtualMem->GetMappingSize()) : 0;
  m_nBufferSize = nSize;
  m_nFileSize = nSize;
}

void CRoMemFile::ReleaseStore() {
  if (m_nFileSize <= 0xFFFFFFFFu) m_pVirtualMem->SetSize(static_cast<DWORD>(m_nFileSize));
  m_pVirtualMem = nullptr;
  m_lpBuffer = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
}

CRoVirtualMem* CRoMemFile::Detach() {
  CRoVirtualMem* pVirtualMem = m_pVirtualMem;
  if (pVirtualMem != nullptr) ReleaseStore();
  return pVirtualMem;
}

void CRoMemFile::Close() {
  if (m_pVirtualMem != nullptr) {
    ReleaseStore();
    m_nGrowBytes = 0;
    return;
  }
  CMemFile::Close();
}

void CRoMemFile::SetFilePath(LPCTSTR lpszNewName) {
  if (lpszNewName == nullptr) AfxThrowInvalidArgException();
  CMemFile::SetFilePath(lpszNewName);
}

BYTE* CRoMemFile::StoreBuffer(SIZE_T nBytes) {
  if (nBytes > 0xFFFFFFFFu || !m_pVirtualMem->SetSize(static_cast<DWORD>(nBytes))) return nullptr;
  if (m_pVirtualMem->GetMappingSize() < nBytes) return nullptr;
  return static_cast<BYTE*>(m_pVirtualMem->GetBasePtr());
}

BYTE* CRoMemFile::Alloc(SIZE_T nBytes) {
  if (m_pVirtualMem == nullptr) return CMemFile::Alloc(nBytes);
  return StoreBuffer(nBytes);
}

BYTE* CRoMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  if (m_pVirtualMem == nullptr) return CMemFile::Realloc(lpMem, nBytes);
  return StoreBuffer(nBytes);
}

void CRoMemFile::Free(BYTE* lpMem) {
  if (m_pVirtualMem == nullptr) {
    CMemFile::Free(lpMem);
    return;
  }
  m_pVirtualMem->SetSize(0);
}

int CRoMemFile::ReadString(CString& rString, const char** ppPos, const char* pEnd) {
  if (ppPos == nullptr || *ppPos == nullptr || pEnd == nullptr || *ppPos > pEnd) return 0;
  const char* const pStart = *ppPos;
  const char* p = pStart;
  while (p <= pEnd) {
    const BYTE c = static_cast<BYTE>(*p);
    if (IsDBCSLeadByte(c) && p < pEnd) {
      p += 2;
      continue;
    }
    if (c == '\r' || c == '\n') break;
    ++p;
  }
  rString = CString(pStart, static_cast<int>(std::min<ptrdiff_t>(p - pStart, 0x7FFFFFFF)));
  if (p > pEnd)
    *ppPos = nullptr;
  else if (*p == '\r' && p < pEnd && p[1] == '\n')
    *ppPos = p + 2;
  else
    *ppPos = p + 1;
  return 1;
}
