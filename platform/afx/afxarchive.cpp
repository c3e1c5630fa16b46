#include "afx/afxarchive.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxfile.h"
#include "win/codepage.h"

namespace afxarchive_detail {

// Tags of the stored object stream.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;

constexpr int nBufSizeMin = 128;

enum class SlotKind : BYTE { null, klass, object, dead };

struct LoadSlot {
  SlotKind kind;
  void* p;
};

}  // namespace afxarchive_detail

// Storing: object or class -> index. Loading: index -> object or class.
struct CArchive::ObjectMaps {
  std::unordered_map<const void*, DWORD> store;
  std::vector<afxarchive_detail::LoadSlot> load;
  std::unordered_map<const CRuntimeClass*, UINT> schemas;  // stored schema where it differs
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode),
      m_bUserBuf(FALSE),
      m_nBufSize(nBufSize),
      m_pFile(pFile),
      m_lpBufCur(nullptr),
      m_lpBufMax(nullptr),
      m_lpBufStart(nullptr),
      m_nObjectSchema(static_cast<UINT>(-1)),
      m_nMapCount(0),
      m_pMaps(nullptr) {
  if (pFile == nullptr) AfxThrowInvalidArgException();
  try {
    m_strFileName = pFile->GetFilePath();
  } catch (CException* e) {
    e->Delete();
  }
  if (lpBuf != nullptr && nBufSize >= afxarchive_detail::nBufSizeMin) {
    m_bUserBuf = TRUE;
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
  } else {
    if (m_nBufSize < afxarchive_detail::nBufSizeMin) m_nBufSize = afxarchive_detail::nBufSizeMin;
    m_lpBufStart = static_cast<BYTE*>(std::malloc(static_cast<size_t>(m_nBufSize)));
    if (m_lpBufStart == nullptr) AfxThrowMemoryException();
  }
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive() {
  if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
  if (!m_bUserBuf) std::free(m_lpBufStart);
  delete m_pMaps;
}

void CArchive::ThrowArchive(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

UINT CArchive::GetObjectSchema() {
  const UINT nResult = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return nResult;
}

void CArchive::Flush() {
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::genericException);
  if (IsLoading()) {
    // Give the unread bytes back to the file.
    if (m_lpBufMax != m_lpBufCur) m_pFile->Seek(-(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax;
  } else {
    if (m_lpBufCur != m_lpBufStart) {
      const UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
      m_lpBufCur = m_lpBufStart;
      m_pFile->Write(m_lpBufStart, n);
    }
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
  // Any further transfer reaches Flush / FillBuffer and fails there.
  m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

void CArchive::Abort() {
  m_pFile = nullptr;
  m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

void CArchive::FillBuffer(UINT nBytesNeeded) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::genericException);
  const size_t nUnused = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
  if (nUnused > 0 && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, nUnused);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + nUnused;
  // Fill the whole buffer: the file reads short only at its end.
  size_t nFree = static_cast<size_t>(m_nBufSize) - nUnused;
  while (nFree > 0) {
    const UINT nRead = m_pFile->Read(m_lpBufMax, static_cast<UINT>(nFree));
    if (nRead == 0) break;
    m_lpBufMax += nRead;
    nFree -= nRead;
  }
  if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < nUnused + nBytesNeeded)
    ThrowArchive(CArchiveException::endOfFile);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (nMax == 0) return 0;
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::genericException);
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT nLeft = nMax;

  // From the buffer first.
  UINT nTemp = static_cast<UINT>(std::min<size_t>(nLeft, static_cast<size_t>(m_lpBufMax - m_lpBufCur)));
  std::memcpy(out, m_lpBufCur, nTemp);
  m_lpBufCur += nTemp;
  out += nTemp;
  nLeft -= nTemp;

  if (nLeft > 0) {
    // Whole buffer-sized blocks straight from the file.
    const UINT nDirect = nLeft - nLeft % static_cast<UINT>(m_nBufSize);
    UINT nDone = 0;
    while (nDone < nDirect) {
      const UINT n = m_pFile->Read(out + nDone, nDirect - nDone);
      if (n == 0) break;
      nDone += n;
    }
    out += nDone;
    nLeft -= nDone;
    if (nDone == nDirect && nLeft > 0) {
      // The rest through the buffer (which also reads ahead).
      m_lpBufCur = m_lpBufMax = m_lpBufStart;
      size_t nFree = static_cast<size_t>(m_nBufSize);
      while (nFree > 0) {
        const UINT n = m_pFile->Read(m_lpBufMax, static_cast<UINT>(nFree));
        if (n == 0) break;
        m_lpBufMax += n;
        nFree -= n;
      }
      nTemp = static_cast<UINT>(std::min<size_t>(nLeft, static_cast<size_t>(m_lpBufMax - m_lpBufCur)));
      std::memcpy(out, m_lpBufCur, nTemp);
      m_lpBufCur += nTemp;
      nLeft -= nTemp;
    }
  }
  return nMax - nLeft;
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (nMax == 0) return;
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::genericException);
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  UINT nTemp = static_cast<UINT>(std::min<size_t>(nMax, static_cast<size_t>(m_lpBufMax - m_lpBufCur)));
  std::memcpy(m_lpBufCur, in, nTemp);
  m_lpBufCur += nTemp;
  in += nTemp;
  nMax -= nTemp;
  if (nMax > 0) {
    Flush();
    nTemp = nMax - nMax % static_cast<UINT>(m_nBufSize);
    if (nTemp > 0) m_pFile->Write(in, nTemp);
    in += nTemp;
    nMax -= nTemp;
    std::memcpy(m_lpBufCur, in, nMax);
    m_lpBufCur += nMax;
  }
}

void CArchive::CheckAvailable(ULONGLONG nBytes) {
  const ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
  if (nBytes <= nBuffered) return;
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::endOfFile);
  ULONGLONG nLength = 0;
  ULONGLONG nPos = 0;
  try {
    nLength = m_pFile->GetLength();
    nPos = m_pFile->GetPosition();
  } catch (CException* e) {
    // A file that cannot tell its size is read as far as it goes.
    e->Delete();
    return;
  }
  const ULONGLONG nInFile = nLength > nPos ? nLength - nPos : 0;
  if (nBytes - nBuffered > nInFile) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) return;
  Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT nRead = 0;
  bool bAny = false;
  try {
    while (nRead + 1 < nMax) {
      char ch;
      *this >> ch;
      bAny = true;
      if (ch == '\n') break;
      if (ch == '\r') {
        // "\r\n" ends the line; a lone "\r" too, and the byte after it stays unread.
        if (m_lpBufCur == m_lpBufMax) {
          try {
            FillBuffer(1);
          } catch (CArchiveException* e) {
            if (e->m_cause != CArchiveException::endOfFile) throw;
            e->Delete();
            break;
          }
        }
        if (*m_lpBufCur == '\n') ++m_lpBufCur;
        break;
      }
      lpsz[nRead++] = ch;
    }
  } catch (CArchiveException* e) {
    if (e->m_cause != CArchiveException::endOfFile) throw;
    e->Delete();
    if (!bAny) {
      lpsz[0] = '\0';
      return nullptr;
    }
  }
  lpsz[nRead] = '\0';
  return lpsz;
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  bool bAny = false;
  try {
    for (;;) {
      char ch;
      *this >> ch;
      bAny = true;
      if (ch == '\n') break;
      if (ch == '\r') {
        if (m_lpBufCur == m_lpBufMax) {
          try {
            FillBuffer(1);
          } catch (CArchiveException* e) {
            if (e->m_cause != CArchiveException::endOfFile) throw;
            e->Delete();
            break;
          }
        }
        if (*m_lpBufCur == '\n') ++m_lpBufCur;
        break;
      }
      line.push_back(ch);
    }
  } catch (CArchiveException* e) {
    if (e->m_cause != CArchiveException::endOfFile) throw;
    e->Delete();
  }
  rString = CString(line.data(), static_cast<int>(line.size()));
  return bAny ? TRUE : FALSE;
}

DWORD_PTR CArchive::ReadCount() {
  WORD wCount = 0;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount = 0;
  *this >> dwCount;
  return dwCount;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    if (dwCount > 0xFFFFFFFFu) AfxThrowInvalidArgException();
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
  }
}

// ---------------------------------------------------------------------------
// Objects and classes

void CArchive::CheckCount() {
  if (m_nMapCount >= afxarchive_detail::nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
}

void CArchive::MapObject(const CObject* pOb) {
  using afxarchive_detail::LoadSlot;
  using afxarchive_detail::SlotKind;
  if (m_pMaps == nullptr) {
    m_pMaps = new ObjectMaps;
    if (IsLoading()) m_pMaps->load.push_back(LoadSlot{SlotKind::null, nullptr});
    m_nMapCount = 1;
  }
  if (pOb == nullptr) return;
  CheckCount();
  if (IsStoring()) {
    m_pMaps->store[pOb] = m_nMapCount++;
  } else {
    m_pMaps->load.push_back(LoadSlot{SlotKind::object, const_cast<CObject*>(pOb)});
    ++m_nMapCount;
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  using namespace afxarchive_detail;
  if (pClassRef == nullptr) AfxThrowInvalidArgException();
  if (pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  MapObject(nullptr);
  auto it = m_pMaps->store.find(pClassRef);
  if (it != m_pMaps->store.end()) {
    const DWORD nClassIndex = it->second;
    if (nClassIndex < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | nClassIndex);
    } else {
      *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | nClassIndex);
    }
  } else {
    *this << wNewClassTag;
    pClassRef->Store(*this);
    CheckCount();
    m_pMaps->store[pClassRef] = m_nMapCount++;
  }
}

void CArchive::WriteObject(const CObject* pOb) {
  using namespace afxarchive_detail;
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  MapObject(nullptr);
  if (pOb == nullptr) {
    *this << wNullTag;
    return;
  }
  auto it = m_pMaps->store.find(pOb);
  if (it != m_pMaps->store.end()) {
    const DWORD nObIndex = it->second;
    if (nObIndex < wBigObjectTag) {
      *this << static_cast<WORD>(nObIndex);
    } else {
      *this << wBigObjectTag << nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  m_pMaps->store[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  using namespace afxarchive_detail;
  if (pClassRefRequested != nullptr && pClassRefRequested->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  MapObject(nullptr);

  WORD wTag = 0;
  DWORD obTag = 0;
  *this >> wTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag & 0xFFFF);
  }

  if (!(obTag & dwBigClassTag)) {
    // An object tag where a class was expected.
    if (pObTag == nullptr) ThrowArchive(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    // Unknown names and classes that are not serialisable cannot be read.
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) ThrowArchive(CArchiveException::badClass);
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
      if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA)) ThrowArchive(CArchiveException::badSchema);
      m_pMaps->schemas[pClassRef] = nSchema;
    }
    CheckCount();
    m_pMaps->load.push_back(LoadSlot{SlotKind::klass, pClassRef});
    ++m_nMapCount;
  } else {
    const DWORD nClassIndex = obTag & ~dwBigClassTag;
    if (nClassIndex == 0 || nClassIndex >= m_pMaps->load.size() ||
        m_pMaps->load[nClassIndex].kind != SlotKind::klass) {
      ThrowArchive(CArchiveException::badIndex);
    }
    pClassRef = static_cast<CRuntimeClass*>(m_pMaps->load[nClassIndex].p);
    auto it = m_pMaps->schemas.find(pClassRef);
    nSchema = it != m_pMaps->schemas.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
    ThrowArchive(CArchiveException::badClass);

  if (pSchema != nullptr) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  if (pObTag != nullptr) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  using namespace afxarchive_detail;
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

  if (pClassRef == nullptr) {
    // A reference to an object read before (or the null tag).
    if (obTag >= m_pMaps->load.size()) ThrowArchive(CArchiveException::badIndex);
    const LoadSlot& slot = m_pMaps->load[obTag];
    if (slot.kind == SlotKind::null) return nullptr;
    if (slot.kind != SlotKind::object) ThrowArchive(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(slot.p);
    if (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
      ThrowArchive(CArchiveException::badClass);
    return pOb;
  }

  return ReadCreated(pClassRef, nSchema);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClass, bool* pReference) {
  *pReference = false;
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClass, &nSchema, &obTag);
  if (pClassRef == nullptr) {
    *pReference = obTag != 0;
    return nullptr;
  }
  return ReadCreated(pClassRef, nSchema);
}

CObject* CArchive::ReadCreated(CRuntimeClass* pClassRef, UINT nSchema) {
  using namespace afxarchive_detail;
  if (pClassRef->m_pfnCreateObject == nullptr) ThrowArchive(CArchiveException::badClass);
  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();

  // Entered before reading so that the object's own fields can refer to it.
  CheckCount();
  const size_t nSlot = m_pMaps->load.size();
  m_pMaps->load.push_back(LoadSlot{SlotKind::object, pOb});
  ++m_nMapCount;

  const UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nobody else holds the half-read object: free it, and make later
    // references to it fail instead of reaching freed memory.
    m_nObjectSchema = nSchemaSave;
    m_pMaps->load[nSlot] = LoadSlot{SlotKind::dead, nullptr};
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}

// ---------------------------------------------------------------------------
// Strings

void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode) {
  if (bUnicode) ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  if (nLength < 255) {
    ar << static_cast<BYTE>(nLength);
    return;
  }
  ar << static_cast<BYTE>(0xFF);
  if (nLength < 0xFFFE) {
    ar << static_cast<WORD>(nLength);
    return;
  }
  ar << static_cast<WORD>(0xFFFF);
  if (nLength < 0xFFFFFFFFu) {
    ar << static_cast<DWORD>(nLength);
    return;
  }
  ar << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(nLength);
}

UINT AfxReadStringLength(CArchive& ar, int& nCharSize) {
  nCharSize = 1;
  BYTE bLength = 0;
  ar >> bLength;
  if (bLength < 0xFF) return bLength;
  WORD wLength = 0;
  ar >> wLength;
  if (wLength == 0xFFFE) {
    nCharSize = 2;
    ar >> bLength;
    if (bLength < 0xFF) return bLength;
    ar >> wLength;
  }
  if (wLength < 0xFFFF) return wLength;
  DWORD dwLength = 0;
  ar >> dwLength;
  if (dwLength < 0xFFFFFFFFu) {
    if (dwLength > static_cast<DWORD>(INT_MAX)) ar.ThrowArchive(CArchiveException::genericException);
    return dwLength;
  }
  ULONGLONG qwLength = 0;
  ar >> qwLength;
  // No string of this program can be that long.
  ar.ThrowArchive(CArchiveException::genericException);
}

CArchive& operator<<(CArchive& ar, const CString& str) {
  const int nLen = str.GetLength();
  AfxWriteStringLength(ar, static_cast<UINT_PTR>(nLen), FALSE);
  ar.Write(str.GetString(), static_cast<UINT>(nLen));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  int nCharSize = 1;
  const UINT nLen = AfxReadStringLength(ar, nCharSize);
  const ULONGLONG nBytes = static_cast<ULONGLONG>(nLen) * static_cast<ULONGLONG>(nCharSize);
  // Refuse a length that the rest of the data cannot hold before allocating it.
  ar.CheckAvailable(nBytes);
  if (nCharSize == 1) {
    CString result;
    if (nLen > 0) {
      char* p = result.GetBufferSetLength(static_cast<int>(nLen));
      ar.EnsureRead(p, nLen);
      result.ReleaseBufferSetLength(static_cast<int>(nLen));
    }
    str = std::move(result);
  } else {
    std::u16string wide(nLen, u'\0');
    if (nLen > 0) ar.EnsureRead(wide.data(), static_cast<UINT>(nBytes));
    const std::string narrow = brask::Utf16ToMultiByte(CP_THREAD_ACP, wide);
    str = CString(narrow.data(), static_cast<int>(narrow.size()));
  }
  return ar;
}
