#include "figure/RoFigIntExDataRec.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoExtraData.h"
#include "database/RoFigBase.h"

namespace RoFigIntExDataRec_detail {

const char kListTag[] = "@CRoFigIntExDataRecCtrl@";
const char kBlockName[] = "CRoFigInt::ExInfo";

// Truncation toward zero, held inside the int range (NaN gives 0).
int TruncToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

bool IsEmptyKey(const char* lpszKey) { return lpszKey == nullptr || *lpszKey == 0; }

}  // namespace RoFigIntExDataRec_detail

IMPLEMENT_DYNCREATE(CRoFigIntExDataRec, CObject)
IMPLEMENT_DYNCREATE(CRoFigIntExDataRecCtrl, CObject)

// ---------------------------------------------------------------- record

CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, unsigned char value) {
  Construct();
  SetKey(lpszKey);
  SetValue(value);
}
CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, short value) {
  Construct();
  SetKey(lpszKey);
  SetValue(value);
}
CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, int value) {
  Construct();
  SetKey(lpszKey);
  SetValue(value);
}
CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, float value) {
  Construct();
  SetKey(lpszKey);
  SetValue(value);
}
CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, double value) {
  Construct();
  SetKey(lpszKey);
  SetValue(value);
}
CRoFigIntExDataRec::CRoFigIntExDataRec(const char* lpszKey, const char* lpszString) {
  Construct();
  SetKey(lpszKey);
  SetString(lpszString);
}

CRoFigIntExDataRec::CRoFigIntExDataRec(const CRoFigIntExDataRec& other) : CObject() { *this = other; }

CRoFigIntExDataRec& CRoFigIntExDataRec::operator=(const CRoFigIntExDataRec& other) {
  if (this == &other) return *this;
  m_strKey = other.m_strKey;
  m_nType = other.m_nType;
  std::memcpy(m_value, other.m_value, sizeof m_value);
  m_strString = other.m_strString;
  return *this;
}

void CRoFigIntExDataRec::AssertValid() const {}
void CRoFigIntExDataRec::Dump(CDumpContext&) const {}

void CRoFigIntExDataRec::Construct() {
  m_nType = TYPE_NONE;
  std::memset(m_value, 0, sizeof m_value);
}

template <class T>
void CRoFigIntExDataRec::Put(int nType, T value) {
  m_nType = nType;
  std::memset(m_value, 0, sizeof m_value);
  std::memcpy(m_value, &value, sizeof value);
}

template <class T>
int CRoFigIntExDataRec::Get(int nType, T* pValue) const {
  if (m_nType != nType || pValue == nullptr) return 0;
  std::memcpy(pValue, m_value, sizeof(T));
  return 1;
}

int CRoFigIntExDataRec::GetValue(unsigned char* pValue) const { return Get(TYPE_BYTE, pValue); }
int CRoFigIntExDataRec::GetValue(short* pValue) const { return Get(TYPE_SHORT, pValue); }
int CRoFigIntExDataRec::GetValue(int* pValue) const { return Get(TYPE_INT, pValue); }
int CRoFigIntExDataRec::GetValue(float* pValue) const { return Get(TYPE_FLOAT, pValue); }
int CRoFigIntExDataRec::GetValue(double* pValue) const { return Get(TYPE_DOUBLE, pValue); }

const char* CRoFigIntExDataRec::GetString() const { return m_nType == TYPE_STRING ? m_strString.GetString() : nullptr; }

double CRoFigIntExDataRec::GetDouble() const {
  switch (m_nType) {
    case TYPE_BYTE: {
      unsigned char v;
      std::memcpy(&v, m_value, sizeof v);
      return v;
    }
    case TYPE_SHORT: {
      short v;
      std::memcpy(&v, m_value, sizeof v);
      return v;
    }
    case TYPE_INT: {
      int v;
      std::memcpy(&v, m_value, sizeof v);
      return v;
    }
    case TYPE_FLOAT: {
      float v;
      std::memcpy(&v, m_value, sizeof v);
      return v;
    }
    case TYPE_DOUBLE: {
      double v;
      std::memcpy(&v, m_value, sizeof v);
      return v;
    }
    default:
      return 0.0;
  }
}

int CRoFigIntExDataRec::GetInt() const {
  if (m_nType == TYPE_INT) {
    int v;
    std::memcpy(&v, m_value, sizeof v);
    return v;
  }
  return RoFigIntExDataRec_detail::TruncToInt(GetDouble());
}

float CRoFigIntExDataRec::GetFloat() const {
  if (m_nType == TYPE_FLOAT) {
    float v;
    std::memcpy(&v, m_value, sizeof v);
    return v;
  }
  return static_cast<float>(GetDouble());
}

void CRoFigIntExDataRec::SetValue(unsigned char value) { Put(TYPE_BYTE, value); }
void CRoFigIntExDataRec::SetValue(short value) { Put(TYPE_SHORT, value); }
void CRoFigIntExDataRec::SetValue(int value) { Put(TYPE_INT, value); }
void CRoFigIntExDataRec::SetValue(float value) { Put(TYPE_FLOAT, value); }
void CRoFigIntExDataRec::SetValue(double value) { Put(TYPE_DOUBLE, value); }

void CRoFigIntExDataRec::SetString(const char* lpszString) {
  m_nType = TYPE_STRING;
  m_strString = lpszString != nullptr ? lpszString : "";
}

DWORD CRoFigIntExDataRec::GetStockSize() const {
  return CRoExtraData::GetStockSize(m_strKey) + 4 +
         (m_nType == TYPE_STRING ? CRoExtraData::GetStockSize(m_strString) : 8);
}

void CRoFigIntExDataRec::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strKey << static_cast<DWORD>(m_nType);
    if (m_nType == TYPE_STRING)
      ar << m_strString;
    else
      ar.Write(m_value, sizeof m_value);
    return;
  }
  ar >> m_strKey;
  DWORD dwType = 0;
  ar >> dwType;
  m_nType = static_cast<int>(dwType);
  std::memset(m_value, 0, sizeof m_value);
  if (m_nType == TYPE_STRING) {
    ar >> m_strString;
    return;
  }
  m_strString.Empty();
  if (ar.Read(m_value, sizeof m_value) != sizeof m_value)
    AfxThrowArchiveException(CArchiveException::badIndex, GetRuntimeClass()->m_lpszClassName);
}

// ---------------------------------------------------------------- list

void CRoFigIntExDataRecCtrl::AssertValid() const {}
void CRoFigIntExDataRecCtrl::Dump(CDumpContext&) const {}

CRoFigIntExDataRec* CRoFigIntExDataRecCtrl::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetSize()) return nullptr;
  return static_cast<CRoFigIntExDataRec*>(m_arRec.GetAt(nIndex));
}

int CRoFigIntExDataRecCtrl::GetIndex(const char* lpszKey) const {
  if (RoFigIntExDataRec_detail::IsEmptyKey(lpszKey)) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const CRoFigIntExDataRec* p = GetAt(i);
    if (p != nullptr && std::strcmp(p->GetKey().GetString(), lpszKey) == 0) return i;
  }
  return -1;
}

CRoFigIntExDataRec* CRoFigIntExDataRecCtrl::GetExDataRec(const char* lpszKey) const { return GetAt(GetIndex(lpszKey)); }

int CRoFigIntExDataRecCtrl::Add(const CRoFigIntExDataRec& rec) {
  if (rec.GetKey().IsEmpty() || GetIndex(rec.GetKey()) >= 0) return -1;
  return static_cast<int>(m_arRec.Add(new CRoFigIntExDataRec(rec)));
}

int CRoFigIntExDataRecCtrl::Set(const CRoFigIntExDataRec& rec) {
  if (rec.GetKey().IsEmpty()) return -1;
  CRoFigIntExDataRec* p = GetExDataRec(rec.GetKey());
  if (p != nullptr)
    *p = rec;
  else
    m_arRec.Add(new CRoFigIntExDataRec(rec));
  return 1;
}

int CRoFigIntExDataRecCtrl::Insert(int nIndex, const CRoFigIntExDataRec& rec) {
  if (rec.GetKey().IsEmpty()) return -1;
  if (nIndex < 0) return Add(rec) >= 0 ? 1 : 0;
  if (GetIndex(rec.GetKey()) >= 0) return 0;
  // The list holds no empty slots: an index past the end appends.
  if (nIndex > GetSize()) nIndex = GetSize();
  m_arRec.InsertAt(nIndex, new CRoFigIntExDataRec(rec));
  return 1;
}

const char* CRoFigIntExDataRecCtrl::GetString(const char* lpszKey) const {
  const CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  return p != nullptr ? p->GetString() : nullptr;
}

int CRoFigIntExDataRecCtrl::GetInt(const char* lpszKey) const {
  const CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  return p != nullptr ? p->GetInt() : 0;
}

float CRoFigIntExDataRecCtrl::GetFloat(const char* lpszKey) const {
  const CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  return p != nullptr ? p->GetFloat() : 0.0f;
}

double CRoFigIntExDataRecCtrl::GetDouble(const char* lpszKey) const {
  const CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  return p != nullptr ? p->GetDouble() : 0.0;
}

template <class T>
void CRoFigIntExDataRecCtrl::SetKeyed(const char* lpszKey, T value) {
  if (RoFigIntExDataRec_detail::IsEmptyKey(lpszKey)) return;
  CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  if (p != nullptr) {
    p->SetValue(value);
    return;
  }
  m_arRec.Add(new CRoFigIntExDataRec(lpszKey, value));
}

void CRoFigIntExDataRecCtrl::SetString(const char* lpszKey, const char* lpszString) {
  if (RoFigIntExDataRec_detail::IsEmptyKey(lpszKey)) return;
  CRoFigIntExDataRec* p = GetExDataRec(lpszKey);
  if (p != nullptr) {
    p->SetString(lpszString);
    return;
  }
  m_arRec.Add(new CRoFigIntExDataRec(lpszKey, lpszString));
}

void CRoFigIntExDataRecCtrl::SetValue(const char* lpszKey, int value) { SetKeyed(lpszKey, value); }
void CRoFigIntExDataRecCtrl::SetValue(const char* lpszKey, float value) { SetKeyed(lpszKey, value); }
void CRoFigIntExDataRecCtrl::SetValue(const char* lpszKey, double value) { SetKeyed(lpszKey, value); }

int CRoFigIntExDataRecCtrl::Remove(int nIndex) {
  if (nIndex >= GetSize()) return 0;
  if (nIndex < 0) {
    for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
    m_arRec.RemoveAll();
    return 1;
  }
  delete GetAt(nIndex);
  m_arRec.RemoveAt(nIndex);
  return 1;
}

void CRoFigIntExDataRecCtrl::Copy(const CRoFigIntExDataRecCtrl& other) {
  if (this == &other) return;
  Remove(-1);
  for (int i = 0; i < other.GetSize(); ++i)
    if (const CRoFigIntExDataRec* p = other.GetAt(i)) m_arRec.Add(new CRoFigIntExDataRec(*p));
}

DWORD CRoFigIntExDataRecCtrl::GetStockSize() const {
  DWORD n = CRoExtraData::GetStockSize(CString(RoFigIntExDataRec_detail::kListTag)) + 8;
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoFigIntExDataRec* p = GetAt(i)) n += p->GetStockSize();
  return n;
}

void CRoFigIntExDataRecCtrl::Serialize(CArchive& ar) {
  using RoFigIntExDataRec_detail::kListTag;
  if (ar.IsStoring()) {
    DWORD dwCount = 0;
    for (int i = 0; i < GetSize(); ++i)
      if (GetAt(i) != nullptr) ++dwCount;
    ar << CString(kListTag) << static_cast<DWORD>(1) << dwCount;
    for (int i = 0; i < GetSize(); ++i)
      if (CRoFigIntExDataRec* p = GetAt(i)) p->Serialize(ar);
    return;
  }
  const char* lpszClass = GetRuntimeClass()->m_lpszClassName;
  CString tag;
  ar >> tag;
  if (tag != kListTag) AfxThrowArchiveException(CArchiveException::badIndex, lpszClass);
  DWORD dwVersion = 0;
  ar >> dwVersion;
  if (dwVersion != 1) AfxThrowArchiveException(CArchiveException::badSchema, lpszClass);
  Remove(-1);
  try {
    DWORD dwCount = 0;
    ar >> dwCount;
    // Every record takes bytes, so a count beyond the data ends at a short read.
    for (DWORD i = 0; i < dwCount; ++i) {
      CRoFigIntExDataRec scratch;
      scratch.Serialize(ar);
      m_arRec.Add(new CRoFigIntExDataRec(scratch));
    }
  } catch (CException* e) {
    e->Delete();
    Remove(-1);
  }
}

void* CRoFigIntExDataRecCtrl::MemSerialize(void* pBuffer, DWORD dwSize, int bLoading) {
  CMemFile file(static_cast<BYTE*>(pBuffer), dwSize, 0);
  CArchive ar(&file, bLoading ? CArchive::load : CArchive::store, 4096);
  Serialize(ar);
  ar.Close();
  return pBuffer;
}

CRoExtraData* CRoFigIntExDataRecCtrl::GetExtraData(CRoExtraDataCtrl* pTable) {
  using RoFigIntExDataRec_detail::kBlockName;
  if (pTable == nullptr) return nullptr;
  CRoExtraData* p = pTable->GetData(kBlockName);
  if (p != nullptr) return p;
  p = pTable->GetDataEx(kBlockName);
  if (p != nullptr) p->SetNoSave(1);
  return p;
}

int CRoFigIntExDataRecCtrl::SaveExtraData(CRoFigEntity* pEntity) {
  return SaveExtraDataTo(pEntity != nullptr ? pEntity->GetExtraDataCtrl() : nullptr);
}

int CRoFigIntExDataRecCtrl::LoadExtraData(CRoFigEntity* pEntity) {
  return LoadExtraDataFrom(pEntity != nullptr ? pEntity->GetExtraDataCtrl() : nullptr);
}

int CRoFigIntExDataRecCtrl::SaveExtraDataTo(CRoExtraDataCtrl* pTable) {
  if (GetSize() == 0) {
    if (pTable != nullptr)
      if (CRoExtraData* p = pTable->GetData(RoFigIntExDataRec_detail::kBlockName)) p->SetNoSave(1);
    return 1;
  }
  CRoExtraData* p = GetExtraData(pTable);
  if (p == nullptr) return 0;
  const DWORD dwSize = GetStockSize();
  if (!p->SetSize(dwSize) || p->GetBasePtr() == nullptr) return 0;
  p->SetNoSave(0);
  MemSerialize(static_cast<BYTE*>(p->GetBasePtr()) + p->GetOffsetPos(), dwSize, 0);
  return 1;
}

int CRoFigIntExDataRecCtrl::LoadExtraDataFrom(CRoExtraDataCtrl* pTable) {
  CRoExtraData* p = GetExtraData(pTable);
  if (p == nullptr) return 0;
  if (p->IsNoSave()) return 1;
  BYTE* pBase = static_cast<BYTE*>(p->GetBasePtr());
  if (pBase == nullptr) return 0;
  // Read over the content only: a list that claims more than the block holds
  // ends at a short read instead of running into unused memory.
  MemSerialize(pBase + p->GetOffsetPos(), p->GetSize(), 1);
  return 1;
}
