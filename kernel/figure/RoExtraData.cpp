#include "figure/RoExtraData.h"

#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"

namespace RoExtraData_detail {

const char kBlockTag[] = "@ExtraData@";
const char kBlockTagOld[] = "@CharStyle@";
const char kTableTag[] = "@ExtraDataCtrl@";
const char kVariableMagic[8] = {'V', 'a', 'r', 'i', 'a', 'b', 'l', 'e'};
// A growth step read from a file is kept within this many bytes.
const DWORD kMaxGrowStep = 1u << 20;

}  // namespace RoExtraData_detail

IMPLEMENT_DYNCREATE(CRoExtraData, CRoVirtualMem)
IMPLEMENT_DYNCREATE(CRoExtraDataCtrl, CRoFigEntity)
IMPLEMENT_DYNCREATE(CRoExtraDataVariable, CObject)

// ---------------------------------------------------------------- block

CRoExtraData::CRoExtraData() : CRoVirtualMem(1, 1024) {}

CRoExtraData::CRoExtraData(const CRoExtraData& other) : CRoExtraData() { *this = other; }

CRoExtraData& CRoExtraData::operator=(const CRoExtraData& other) {
  if (this == &other) return *this;
  CRoVirtualMem::operator=(other);
  // The store copies nothing from a block that never had memory.
  if (other.GetSize() == 0) SetSize(0);
  m_dwStoredStepCount = other.m_dwStoredStepCount;
  m_strName = other.m_strName;
  m_dwCondition = other.m_dwCondition;
  return *this;
}

CRoExtraData::~CRoExtraData() = default;

void CRoExtraData::AssertValid() const {}
void CRoExtraData::Dump(CDumpContext&) const {}

int CRoExtraData::SetName(const char* lpszName) {
  if (lpszName == nullptr || *lpszName == 0) return 0;
  m_strName = lpszName;
  return 1;
}

DWORD CRoExtraData::GetStockSize(const CString& str) {
  const DWORD n = static_cast<DWORD>(str.GetLength());
  if (n < 255) return n + 1;
  if (n < 65534) return n + 3;
  return n + 7;
}

BYTE* CRoExtraData::ContentPtr() {
  BYTE* p = static_cast<BYTE*>(GetBasePtr());
  return p != nullptr ? p + m_dwOffsetPos : nullptr;
}

void CRoExtraData::Fail(int nCause) { AfxThrowArchiveException(nCause, GetRuntimeClass()->m_lpszClassName); }

void CRoExtraData::Serialize(CArchive& ar) {
  using namespace RoExtraData_detail;
  if (ar.IsStoring()) {
    m_ullArchiveSeek = 0;
    if (ar.GetFile() != nullptr) {
      ar.Flush();
      m_ullArchiveSeek = ar.GetFile()->GetPosition();
    }
    const bool bCompress = !IsNoCompressOnSave() && zLib_canuse() != 0;
    DWORD dwCond = m_dwCondition & ~COND_COMPRESSED;
    if (bCompress) dwCond |= COND_COMPRESSED;
    DWORD dwCount = m_dwStoredStepCount != 0 ? m_dwStoredStepCount : GetCommitRecordCount();
    if (dwCount < 1) dwCount = 1;
    ar << CString(kBlockTag);
    ar << static_cast<DWORD>(2);
    ar << m_strName;
    ar << static_cast<DWORD>(GetSize());
    ar << dwCond;
    ar << static_cast<DWORD>(GetRecordSize());
    ar << dwCount;
    ar << static_cast<DWORD>(0);
    if (GetSize() != 0) StoreBody(ar, bCompress);
    return;
  }

  CString tag;
  ar >> tag;
  if (tag != kBlockTag && tag != kBlockTagOld) Fail(CArchiveException::badIndex);
  DWORD dwVersion = 0;
  ar >> dwVersion;
  if (dwVersion != 1 && dwVersion != 2) Fail(CArchiveException::badSchema);
  CString name;
  DWORD dwSize = 0, dwCond = 0, dwRecSize = 0, dwRecCount = 0;
  ar >> name >> dwSize;
  if (dwVersion == 2) ar >> dwCond;
  ar >> dwRecSize >> dwRecCount;
  if (dwVersion == 2) {
    ar >> m_dwReserved;
  } else {
    BYTE skip[8];
    ar.EnsureRead(skip, sizeof skip);
    m_dwReserved = 0;
  }
  if (dwRecSize == 0) dwRecSize = 1;
  if (dwRecCount == 0) dwRecCount = 1;
  // The content is a byte store: an absurd layout from a file would only
  // make the store map huge steps.
  if (dwRecSize > kMaxGrowStep) dwRecSize = 1;
  if (static_cast<ULONGLONG>(dwRecSize) * dwRecCount > kMaxGrowStep) dwRecCount = kMaxGrowStep / dwRecSize;
  m_strName = name;
  m_dwCondition = dwCond;
  m_ullArchiveSeek = 0;
  m_dwRecordSize = dwRecSize;
  m_dwCommitSize = dwRecSize * dwRecCount;
  m_dwStoredStepCount = 0;
  SetSize(0);
  if (dwSize == 0) return;
  // The memory grows in steps of the content at most, so that a block and
  // its copies map what it holds, not the step it asks for, which is kept
  // to be written back.
  const ULONGLONG content = (static_cast<ULONGLONG>(dwSize) + dwRecSize - 1) / dwRecSize * dwRecSize;
  if (content != 0 && content < m_dwCommitSize) {
    m_dwStoredStepCount = dwRecCount;
    m_dwCommitSize = static_cast<DWORD>(content);
  }
  LoadBody(ar, dwSize, (dwCond & COND_COMPRESSED) != 0);
}

void CRoExtraData::StoreBody(CArchive& ar, bool bCompress) {
  const DWORD dwSize = GetSize();
  const BYTE* pContent = ContentPtr();
  if (pContent == nullptr) AfxThrowMemoryException();
  if (!bCompress) {
    ar.Write(pContent, dwSize);
    return;
  }
  const DWORD nParts = (dwSize + PART_SIZE - 1) / PART_SIZE;
  ar << static_cast<DWORD>(ZCMP_MARKER) << nParts;
  std::vector<BYTE> packed(PART_BUFFER_SIZE), check(PART_BUFFER_SIZE);
  for (DWORD i = 0; i < nParts; ++i) {
    const BYTE* pRaw = pContent + static_cast<size_t>(i) * PART_SIZE;
    const DWORD dwRaw = (i + 1 < nParts) ? PART_SIZE : dwSize - i * PART_SIZE;
    uint32_t nPacked = PART_BUFFER_SIZE;
    bool bKeep = zLib_compress(packed.data(), &nPacked, pRaw, dwRaw) == 0 && nPacked < dwRaw;
    if (bKeep) {
      uint32_t nBack = PART_BUFFER_SIZE;
      bKeep = zLib_uncompress(check.data(), &nBack, packed.data(), nPacked) == 0 && nBack == dwRaw &&
              std::memcmp(check.data(), pRaw, dwRaw) == 0;
    }
    if (bKeep) {
      ar << dwRaw << static_cast<DWORD>(nPacked);
      ar.Write(packed.data(), nPacked);
    } else {
      ar << dwRaw << static_cast<DWORD>(0);
      ar.Write(pRaw, dwRaw);
    }
  }
}

void CRoExtraData::LoadBody(CArchive& ar, DWORD dwSize, bool bCompressed) {
  if (!bCompressed) {
    // Refuse a size that the rest of the data cannot hold before growing.
    ar.CheckAvailable(dwSize);
    if (!SetSize(dwSize)) AfxThrowMemoryException();
    BYTE* p = ContentPtr();
    if (p == nullptr) AfxThrowMemoryException();
    ar.EnsureRead(p, dwSize);
    return;
  }
  if (!zLib_canuse()) {
    SetSize(0);
    Fail(CArchiveException::badIndex);
  }
  DWORD dwMarker = 0, nParts = 0;
  ar >> dwMarker;
  if (dwMarker != ZCMP_MARKER) Fail(CArchiveException::badIndex);
  ar >> nParts;
  // The part count is fixed by the size; each part takes at least its two lengths.
  if (nParts != (static_cast<ULONGLONG>(dwSize) + PART_SIZE - 1) / PART_SIZE) Fail(CArchiveException::badIndex);
  ar.CheckAvailable(static_cast<ULONGLONG>(nParts) * 8);
  // The memory grows with the parts read, not with the size the block claims.
  std::vector<BYTE> packed(PART_BUFFER_SIZE);
  DWORD dwPlace = 0;
  for (DWORD i = 0; i < nParts; ++i) {
    DWORD dwRaw = 0, dwPacked = 0;
    ar >> dwRaw >> dwPacked;
    if (dwRaw > dwSize - dwPlace || dwPacked > PART_BUFFER_SIZE) {
      SetSize(0);
      Fail(CArchiveException::badIndex);
    }
    if (!SetSize(dwPlace + dwRaw)) AfxThrowMemoryException();
    BYTE* p = ContentPtr();
    if (p == nullptr) AfxThrowMemoryException();
    if (dwPacked == 0) {
      ar.EnsureRead(p + dwPlace, dwRaw);
    } else {
      ar.EnsureRead(packed.data(), dwPacked);
      uint32_t nOut = dwRaw;
      if (zLib_uncompress(p + dwPlace, &nOut, packed.data(), dwPacked) != 0 || nOut != dwRaw) {
        SetSize(0);
        Fail(CArchiveException::badIndex);
      }
    }
    dwPlace += dwRaw;
  }
  if (dwPlace != dwSize) {
    SetSize(0);
    Fail(CArchiveException::badIndex);
  }
}

// ---------------------------------------------------------------- table

CRoExtraDataCtrl::CRoExtraDataCtrl() { m_arData.m_bAutoDelete = 1; }

CRoExtraDataCtrl::CRoExtraDataCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { m_arData.m_bAutoDelete = 1; }

CRoExtraDataCtrl::CRoExtraDataCtrl(const CRoExtraDataCtrl& other) : CRoFigEntity(other) {
  m_arData.m_bAutoDelete = 1;
  CopyFrom(other);
}

CRoExtraDataCtrl& CRoExtraDataCtrl::operator=(const CRoExtraDataCtrl& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CRoExtraDataCtrl::~CRoExtraDataCtrl() { m_arData.RemoveAll(); }

void CRoExtraDataCtrl::AssertValid() const {}
void CRoExtraDataCtrl::Dump(CDumpContext&) const {}

void CRoExtraDataCtrl::CopyFrom(const CRoExtraDataCtrl& other) {
  m_arData.RemoveAll();
  for (INT_PTR i = 0; i < other.m_arData.GetSize(); ++i) {
    const CRoExtraData* p = other.m_arData.GetAt(i);
    if (p == nullptr) continue;
    Append(new CRoExtraData(*p));
  }
}

int CRoExtraDataCtrl::Append(CRoExtraData* pData) {
  int nKey = -1;
  if (!m_arData.GetNewKey(&nKey)) {
    delete pData;
    return -1;
  }
  m_arData.m_mapKey.SetAt(nKey, pData);
  return static_cast<int>(m_arData.Add(pData));
}

int CRoExtraDataCtrl::GetIndex(const char* lpszName) const {
  const char* name = lpszName != nullptr ? lpszName : "";
  for (INT_PTR i = 0; i < m_arData.GetSize(); ++i) {
    const CRoExtraData* p = m_arData.GetAt(i);
    if (p != nullptr && std::strcmp(p->GetName().GetString(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

CRoExtraData* CRoExtraDataCtrl::GetData(const char* lpszName) const {
  const int i = GetIndex(lpszName);
  return i >= 0 ? m_arData.GetAt(i) : nullptr;
}

CRoExtraData* CRoExtraDataCtrl::GetDataEx(const char* lpszName) {
  if (lpszName == nullptr || *lpszName == 0) return nullptr;
  CRoExtraData* p = GetData(lpszName);
  if (p != nullptr) return p;
  const int i = Add();
  if (i < 0) return nullptr;
  p = m_arData.GetAt(i);
  p->SetName(lpszName);
  return p;
}

int CRoExtraDataCtrl::Add() {
  CRoExtraData* p = new (std::nothrow) CRoExtraData;
  if (p == nullptr) return -1;
  return Append(p);
}

int CRoExtraDataCtrl::Add(const CRoExtraData& data) {
  if (GetIndex(data.GetName()) >= 0) return -1;
  return Append(new CRoExtraData(data));
}

CRoExtraData& CRoExtraDataCtrl::operator[](INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_arData.GetSize() || m_arData.GetAt(nIndex) == nullptr) AfxThrowInvalidArgException();
  return *m_arData.GetAt(nIndex);
}

void CRoExtraDataCtrl::Remove(INT_PTR nIndex) {
  if (nIndex == -1)
    m_arData.RemoveAll();
  else
    m_arData.RemoveAt(nIndex);
}

void CRoExtraDataCtrl::Serialize(CArchive& ar) {
  using namespace RoExtraData_detail;
  if (ar.IsStoring()) {
    DWORD dwCount = 0;
    for (INT_PTR i = 0; i < m_arData.GetSize(); ++i) {
      const CRoExtraData* p = m_arData.GetAt(i);
      if (p != nullptr && !p->IsNoSave()) ++dwCount;
    }
    ar << CString(kTableTag) << static_cast<DWORD>(1) << dwCount;
    for (INT_PTR i = 0; i < m_arData.GetSize(); ++i) {
      CRoExtraData* p = m_arData.GetAt(i);
      if (p != nullptr && !p->IsNoSave()) p->Serialize(ar);
    }
    return;
  }

  const char* lpszClass = GetRuntimeClass()->m_lpszClassName;
  CString tag;
  ar >> tag;
  if (tag != kTableTag) AfxThrowArchiveException(CArchiveException::badIndex, lpszClass);
  DWORD dwVersion = 0;
  ar >> dwVersion;
  if (dwVersion != 1) AfxThrowArchiveException(CArchiveException::badSchema, lpszClass);
  m_arData.RemoveAll();
  DWORD dwCount = 0;
  ar >> dwCount;
  try {
    // Every block takes bytes, so a count beyond the data ends at a short read.
    for (DWORD i = 0; i < dwCount; ++i) {
      CRoExtraData scratch;
      scratch.Serialize(ar);
      Add(scratch);
    }
  } catch (CException* e) {
    e->Delete();
    m_arData.RemoveAll();
  }
}

// ---------------------------------------------------------------- variable list

void CRoExtraDataVariable::AssertValid() const {}
void CRoExtraDataVariable::Dump(CDumpContext&) const {}

BYTE* CRoExtraDataVariable::Base() const {
  if (m_pData == nullptr) return nullptr;
  BYTE* p = static_cast<BYTE*>(m_pData->GetBasePtr());
  return p != nullptr ? p + m_pData->GetOffsetPos() : nullptr;
}

DWORD CRoExtraDataVariable::UsedSize() const { return m_pData != nullptr ? m_pData->GetSize() : 0; }

void CRoExtraDataVariable::InitHead() {
  m_pData->SetSize(HEAD_SIZE);
  BYTE* p = Base();
  if (p == nullptr) return;
  std::memcpy(p, RoExtraData_detail::kVariableMagic, 8);
  std::memset(p + 8, 0, 8);
  m_dwNextNo = 1;
  m_dwLastOff = 0;
}

void CRoExtraDataVariable::SetLiveCount(DWORD dwCount) {
  BYTE* p = Base();
  if (p != nullptr) std::memcpy(p + 8, &dwCount, 4);
}

int CRoExtraDataVariable::Attach(CRoExtraData* pData) {
  m_pData = nullptr;
  m_dwNextNo = 0;
  m_dwLastOff = 0;
  if (pData == nullptr) return 0;
  m_pData = pData;
  if (pData->GetSize() < HEAD_SIZE) {
    InitHead();
    if (Base() == nullptr || UsedSize() < HEAD_SIZE) {
      m_pData = nullptr;
      return 0;
    }
    return 1;
  }
  const BYTE* p = Base();
  if (p == nullptr || std::memcmp(p, RoExtraData_detail::kVariableMagic, 8) != 0) {
    m_pData = nullptr;
    return 0;
  }
  FindLast();
  return 1;
}

DWORD CRoExtraDataVariable::ValidHead(DWORD dwOff) const {
  const DWORD dwUsed = UsedSize();
  if (dwOff < HEAD_SIZE || dwOff > dwUsed || dwUsed - dwOff < HEAD_SIZE) return 0;
  ExtraRecHead h;
  std::memcpy(&h, Base() + dwOff, sizeof h);
  if (h.dwSize > dwUsed - dwOff - HEAD_SIZE) return 0;
  return dwOff;
}

void CRoExtraDataVariable::FindLast() {
  m_dwLastOff = 0;
  if (Base() == nullptr) return;
  DWORD dwOff = HEAD_SIZE;
  while (ValidHead(dwOff)) {
    m_dwLastOff = dwOff;
    ExtraRecHead h;
    std::memcpy(&h, Base() + dwOff, sizeof h);
    dwOff += HEAD_SIZE + h.dwSize;
  }
}

DWORD CRoExtraDataVariable::NextLive(DWORD dwOff, bool bIncludeSelf) const {
  const BYTE* p = Base();
  if (p == nullptr) return 0;
  bool bFirst = true;
  while (ValidHead(dwOff)) {
    ExtraRecHead h;
    std::memcpy(&h, p + dwOff, sizeof h);
    if ((!bFirst || bIncludeSelf) && (h.dwFlags & ExtraRecHead::FLAG_REMOVED) == 0) return dwOff;
    bFirst = false;
    dwOff += HEAD_SIZE + h.dwSize;
  }
  return 0;
}

DWORD CRoExtraDataVariable::PrevLive(DWORD dwOff, bool bIncludeSelf) const {
  const BYTE* p = Base();
  if (p == nullptr) return 0;
  bool bFirst = true;
  while (ValidHead(dwOff)) {
    ExtraRecHead h;
    std::memcpy(&h, p + dwOff, sizeof h);
    if ((!bFirst || bIncludeSelf) && (h.dwFlags & ExtraRecHead::FLAG_REMOVED) == 0) return dwOff;
    bFirst = false;
    // A back distance must reach an earlier head behind the list head.
    if (h.dwBack == 0 || h.dwBack > dwOff - HEAD_SIZE) return 0;
    dwOff -= h.dwBack;
  }
  return 0;
}

int CRoExtraDataVariable::GetCount() const {
  int n = 0;
  for (DWORD off = NextLive(HEAD_SIZE, true); off != 0; off = NextLive(off, false)) ++n;
  return n;
}

POSITION CRoExtraDataVariable::GetHeadPosition() const {
  return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(NextLive(HEAD_SIZE, true)));
}

POSITION CRoExtraDataVariable::GetTailPosition() const {
  return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(m_dwLastOff ? PrevLive(m_dwLastOff, true) : 0));
}

void* CRoExtraDataVariable::GetNext(POSITION& pos, DWORD* pdwSize) const {
  const DWORD dwOff = ValidHead(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pos)));
  if (dwOff == 0) {
    pos = nullptr;
    return nullptr;
  }
  BYTE* p = Base() + dwOff;
  ExtraRecHead h;
  std::memcpy(&h, p, sizeof h);
  if (pdwSize != nullptr) *pdwSize = h.dwSize;
  pos = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(NextLive(dwOff, false)));
  return p + HEAD_SIZE;
}

void* CRoExtraDataVariable::GetPrev(POSITION& pos, DWORD* pdwSize) const {
  const DWORD dwOff = ValidHead(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pos)));
  if (dwOff == 0) {
    pos = nullptr;
    return nullptr;
  }
  BYTE* p = Base() + dwOff;
  ExtraRecHead h;
  std::memcpy(&h, p, sizeof h);
  if (pdwSize != nullptr) *pdwSize = h.dwSize;
  pos = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(PrevLive(dwOff, false)));
  return p + HEAD_SIZE;
}

DWORD CRoExtraDataVariable::FindLive(DWORD dwNo) const {
  for (DWORD off = NextLive(HEAD_SIZE, true); off != 0; off = NextLive(off, false)) {
    ExtraRecHead h;
    std::memcpy(&h, Base() + off, sizeof h);
    if (h.dwNo == dwNo) return off;
  }
  return 0;
}

void* CRoExtraDataVariable::GetData(DWORD dwNo, DWORD* pdwSize) const {
  const DWORD off = FindLive(dwNo);
  if (off == 0) return nullptr;
  ExtraRecHead h;
  std::memcpy(&h, Base() + off, sizeof h);
  if (pdwSize != nullptr) *pdwSize = h.dwSize;
  return Base() + off + HEAD_SIZE;
}

DWORD CRoExtraDataVariable::GetNo(const void* pData) const {
  for (DWORD off = NextLive(HEAD_SIZE, true); off != 0; off = NextLive(off, false)) {
    if (Base() + off + HEAD_SIZE == pData) {
      ExtraRecHead h;
      std::memcpy(&h, Base() + off, sizeof h);
      return h.dwNo;
    }
  }
  return 0;
}

DWORD CRoExtraDataVariable::LowestFreeNo(DWORD dwFrom) const {
  std::set<DWORD> used;
  for (DWORD off = NextLive(HEAD_SIZE, true); off != 0; off = NextLive(off, false)) {
    ExtraRecHead h;
    std::memcpy(&h, Base() + off, sizeof h);
    used.insert(h.dwNo);
  }
  for (DWORD n = dwFrom < 1 ? 1 : dwFrom; n != 0; ++n)
    if (used.find(n) == used.end()) return n;
  return 0;
}

DWORD CRoExtraDataVariable::Allocate(void*& pData, DWORD dwSize, DWORD dwNo) {
  pData = nullptr;
  if (m_pData == nullptr || Base() == nullptr) return 0;
  const bool bNew = dwNo == 0;
  if (bNew) {
    dwNo = (m_dwNextNo != 0 && FindLive(m_dwNextNo) == 0) ? m_dwNextNo : LowestFreeNo(1);
    if (dwNo == 0) return 0;
  }
  const DWORD dwOff = UsedSize();
  const ULONGLONG nEnd = static_cast<ULONGLONG>(dwOff) + HEAD_SIZE + dwSize;
  if (nEnd > 0xFFFFFFFFull) return 0;
  // Growing keeps the content; only the used size moves.
  if (!m_pData->SetSize(static_cast<DWORD>(nEnd)) || Base() == nullptr) return 0;
  ExtraRecHead h = {dwNo, dwSize, 0, m_dwLastOff != 0 ? dwOff - m_dwLastOff : 0};
  BYTE* p = Base();
  std::memcpy(p + dwOff, &h, sizeof h);
  std::memset(p + dwOff + HEAD_SIZE, 0, dwSize);
  m_dwLastOff = dwOff;
  DWORD dwLive = 0;
  std::memcpy(&dwLive, p + 8, 4);
  SetLiveCount(dwLive + 1);
  m_dwNextNo = bNew ? LowestFreeNo(dwNo + 1) : 0;
  pData = Base() + dwOff + HEAD_SIZE;
  return dwNo;
}

DWORD CRoExtraDataVariable::Add(const void* pData, DWORD dwSize, DWORD dwNo) {
  void* pDest = nullptr;
  const DWORD n = Allocate(pDest, dwSize, dwNo);
  if (n != 0 && pData != nullptr && dwSize != 0) std::memcpy(pDest, pData, dwSize);
  return n;
}

int CRoExtraDataVariable::Remove(DWORD dwNo) {
  const DWORD off = FindLive(dwNo);
  if (off == 0) return 0;
  return RemoveRec(reinterpret_cast<ExtraRecHead*>(Base() + off));
}

int CRoExtraDataVariable::RemoveRec(ExtraRecHead* pHead) {
  BYTE* p = Base();
  if (p == nullptr || pHead == nullptr) return 0;
  const BYTE* q = reinterpret_cast<const BYTE*>(pHead);
  if (q < p || ValidHead(static_cast<DWORD>(q - p)) == 0) return 0;
  ExtraRecHead h;
  std::memcpy(&h, q, sizeof h);
  if (h.dwFlags & ExtraRecHead::FLAG_REMOVED) return 0;
  h.dwFlags |= ExtraRecHead::FLAG_REMOVED;
  std::memcpy(p + (q - p), &h, sizeof h);
  DWORD dwLive = 0;
  std::memcpy(&dwLive, p + 8, 4);
  SetLiveCount(dwLive > 0 ? dwLive - 1 : 0);
  return 1;
}

void CRoExtraDataVariable::Pack() {
  BYTE* p = Base();
  if (p == nullptr) return;
  DWORD dwWrite = HEAD_SIZE, dwPrev = 0, dwLive = 0;
  DWORD off = NextLive(HEAD_SIZE, true);
  while (off != 0) {
    ExtraRecHead h;
    std::memcpy(&h, p + off, sizeof h);
    // Found before the move: records only move toward the head, so the
    // records behind this one stay in place.
    const DWORD dwNext = NextLive(off, false);
    const DWORD dwLen = HEAD_SIZE + h.dwSize;
    h.dwBack = dwPrev != 0 ? dwWrite - dwPrev : 0;
    std::memmove(p + dwWrite, p + off, dwLen);
    std::memcpy(p + dwWrite, &h, sizeof h);
    dwPrev = dwWrite;
    dwWrite += dwLen;
    ++dwLive;
    off = dwNext;
  }
  if (dwLive == 0) {
    InitHead();
    return;
  }
  m_pData->SetSize(dwWrite);
  SetLiveCount(dwLive);
  FindLast();
}
