#include "base/RoVariableDtb.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace RoVariableDtb_detail {

constexpr DWORD kMinDataStep = 16;
constexpr DWORD kMinIndexStep = 4;

int StepCount(DWORD dwStep, DWORD dwMin) {
  if (dwStep < dwMin) dwStep = dwMin;
  return dwStep > INT_MAX ? INT_MAX : static_cast<int>(dwStep);
}

}  // namespace RoVariableDtb_detail

IMPLEMENT_DYNCREATE(CRoVariableDtb, CObject)

CRoVariableDtb::CRoVariableDtb() : CRoVariableDtb(RoVariableDtb_detail::kMinDataStep, RoVariableDtb_detail::kMinIndexStep) {}

// Steps below the minimum are raised to it: smaller index steps would not fit a row.
CRoVariableDtb::CRoVariableDtb(DWORD dwDataStep, DWORD dwIndexStep) : m_dwCount(0), m_dwDataLength(0) {
  using namespace RoVariableDtb_detail;
  m_DataDtb.Init(1, StepCount(dwDataStep, kMinDataStep));
  m_IndexDtb.Init(sizeof(VariableRecInfo), StepCount(dwIndexStep, kMinIndexStep));
}

CRoVariableDtb::~CRoVariableDtb() = default;

void CRoVariableDtb::Serialize(CArchive&) {}

VariableRecInfo* CRoVariableDtb::GetVRecInfo(int nIndex) {
  return nIndex < 0 ? nullptr : static_cast<VariableRecInfo*>(m_IndexDtb.GetPtr(nIndex));
}

int CRoVariableDtb::AddVRecInfo(const VariableRecInfo& info) {
  if (m_dwCount >= INT_MAX) return 0;
  VariableRecInfo* p = GetVRecInfo(static_cast<int>(m_dwCount));
  if (p == nullptr) return 0;
  *p = info;
  ++m_dwCount;
  return 1;
}

int CRoVariableDtb::SetVRecInfoConditionON(int nIndex, BYTE flag) {
  if (nIndex < 0 || static_cast<DWORD>(nIndex) >= m_dwCount) return 0;
  VariableRecInfo* p = GetVRecInfo(nIndex);
  if (p == nullptr) return 0;
  p->condition |= flag;
  return 1;
}

VariableRecInfo* CRoVariableDtb::Rows() {
  if (m_dwCount == 0 || m_dwCount > INT_MAX) return nullptr;
  // Every row up to the count must lie inside the index store's mapping.
  if (m_IndexDtb.GetCPtr(static_cast<int>(m_dwCount - 1)) == nullptr) return nullptr;
  return static_cast<VariableRecInfo*>(const_cast<void*>(m_IndexDtb.GetCPtr(0)));
}

BYTE* CRoVariableDtb::Data() {
  if (m_dwDataLength > m_DataDtb.GetMappingSize()) return nullptr;
  return static_cast<BYTE*>(m_DataDtb.GetBasePtr());
}

int CRoVariableDtb::Add(int nKind, const void* pData, DWORD dwSize) {
  if (m_dwCount >= INT_MAX) return 0;
  VariableRecInfo* pRow = GetVRecInfo(static_cast<int>(m_dwCount));
  if (pRow == nullptr) return 0;
  std::memset(pRow, 0, sizeof *pRow);
  if (dwSize > 0xFFFF || (pData == nullptr && dwSize != 0)) return 0;
  const uint64_t nEnd = static_cast<uint64_t>(m_dwDataLength) + dwSize;
  if (nEnd >= INT_MAX) return 0;
  // One spare byte always follows the data.
  if (m_DataDtb.GetPtr(static_cast<int>(nEnd)) == nullptr) return 0;
  BYTE* pBase = static_cast<BYTE*>(m_DataDtb.GetBasePtr());
  if (pBase == nullptr) return 0;
  pRow->kind = static_cast<BYTE>(nKind & 0xFF);
  pRow->size = static_cast<WORD>(dwSize);
  pRow->offset = m_dwDataLength;
  if (dwSize != 0) std::memcpy(pBase + m_dwDataLength, pData, dwSize);
  m_dwDataLength += dwSize;
  ++m_dwCount;
  return 1;
}

void* CRoVariableDtb::GetDt(DWORD nIndex, int* pKind, DWORD* pSize) {
  if (nIndex >= m_dwCount || nIndex > INT_MAX) return nullptr;
  const VariableRecInfo* pRow = static_cast<const VariableRecInfo*>(m_IndexDtb.GetCPtr(static_cast<int>(nIndex)));
  if (pRow == nullptr || (pRow->condition & CONDITION_REMOVED) != 0) return nullptr;
  // A row that points outside the data is refused.
  const uint64_t nEnd = static_cast<uint64_t>(pRow->offset) + pRow->size;
  if (nEnd > m_dwDataLength || nEnd > m_DataDtb.GetMappingSize()) return nullptr;
  BYTE* pBase = Data();
  if (pBase == nullptr) return nullptr;
  if (pKind != nullptr) *pKind = pRow->kind;
  if (pSize != nullptr) *pSize = pRow->size;
  return pBase + pRow->offset;
}

int CRoVariableDtb::Remove(int nIndex) { return SetVRecInfoConditionON(nIndex, CONDITION_REMOVED); }

int CRoVariableDtb::RemoveAt(int nIndex) {
  if (nIndex < 0 || static_cast<DWORD>(nIndex) >= m_dwCount) return 0;
  VariableRecInfo* pRows = Rows();
  BYTE* pData = Data();
  if (pRows == nullptr || pData == nullptr) return 0;
  const VariableRecInfo removed = pRows[nIndex];
  const uint64_t nEnd = static_cast<uint64_t>(removed.offset) + removed.size;
  if (nEnd > m_dwDataLength) return 0;
  std::memmove(pData + removed.offset, pData + nEnd, m_dwDataLength - nEnd);
  m_dwDataLength -= removed.size;
  DWORD dwOffset = removed.offset;
  for (DWORD j = static_cast<DWORD>(nIndex) + 1; j < m_dwCount; ++j) {
    pRows[j - 1] = pRows[j];
    pRows[j - 1].offset = dwOffset;
    dwOffset += pRows[j].size;
  }
  --m_dwCount;
  return 1;
}

int CRoVariableDtb::RemoveAll() {
  if (m_dwCount == 0) return 0;
  m_dwCount = 0;
  m_dwDataLength = 0;
  return 1;
}

int CRoVariableDtb::SetCount(DWORD dwCount) {
  if (dwCount >= m_dwCount) return 0;
  DWORD dwLength = 0;
  if (dwCount != 0) {
    const VariableRecInfo* pRow = static_cast<const VariableRecInfo*>(m_IndexDtb.GetCPtr(static_cast<int>(dwCount)));
    if (pRow == nullptr || pRow->offset > m_dwDataLength) return 0;
    dwLength = pRow->offset;
  }
  m_dwDataLength = dwLength;
  m_dwCount = dwCount;
  return 1;
}

int CRoVariableDtb::Pack() {
  if (m_DataDtb.GetBasePtr() == nullptr) return 0;
  for (DWORD i = m_dwCount; i-- > 0;) {
    const VariableRecInfo* pRow = static_cast<const VariableRecInfo*>(m_IndexDtb.GetCPtr(static_cast<int>(i)));
    if (pRow == nullptr) return 0;
    if ((pRow->condition & CONDITION_REMOVED) != 0 && !RemoveAt(static_cast<int>(i))) return 0;
  }
  return 1;
}
