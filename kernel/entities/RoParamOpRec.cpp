// Parametric operation records: parameters, targets, stored form and the
// marks on target records.
#include "entities/RoParamOpRec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamArchive.h"

IMPLEMENT_SERIAL(CRoParamOpRec, CObject, 0)

namespace RoParamOpRec_detail {

constexpr const char* kOpTag = "@RoParamOpRec@";
constexpr const char* kOpClass = "CRoParamOpRec";
constexpr UINT kOpVersion = 1;

// How an item's value enters the block.
enum class Store { None, Double, Int, Scales, And3, ArcDir };

struct ParamDef {
  int id;
  int reqKind;  // 0: made for any kind
  const char* key;
  const char* title;
  int type;
  int rowKind;
  DWORD flags;
  int storeKind;  // the kind whose block takes the value
  int offset;
  Store store;
};

constexpr ParamDef kParams[] = {
    {1, 1, "DX", "移動量X", 4, 11, 1, 1, 24, Store::Double},
    {2, 1, "DY", "移動量Y", 4, 11, 1, 1, 32, Store::Double},
    {21, 0, "CX", "中心点X", 4, 11, 1, 2, 8, Store::Double},
    {22, 0, "CY", "中心点Y", 4, 11, 1, 2, 16, Store::Double},
    {23, 0, "ANG", "回転角度", 4, 11, 1, 2, 24, Store::Double},
    {41, 0, "BX", "基準点X", 4, 11, 1, 3, 8, Store::Double},
    {42, 0, "BY", "基準点Y", 4, 11, 1, 3, 16, Store::Double},
    {43, 0, "SC", "スケール", 4, 11, 1, 3, 24, Store::Scales},
    {44, 0, "SCX", "スケールX", 4, 11, 1, 3, 24, Store::Double},
    {45, 0, "SCY", "スケールY", 4, 11, 1, 3, 32, Store::Double},
    {46, 3, "FLG", "フラグ", 2, 0, 1, 3, 40, Store::And3},
    {61, 5, "LN", "長さ", 4, 11, 1, 5, 8, Store::Double},
    {62, 5, "DX", "移動量X", 4, 11, 1, 5, 8, Store::Double},
    {63, 5, "DY", "移動量Y", 4, 11, 1, 5, 16, Store::Double},
    {64, 5, "MNX", "最小X", 4, 11, 1, 5, 24, Store::Double},
    {65, 5, "MNY", "最小Y", 4, 11, 1, 5, 32, Store::Double},
    {66, 5, "MXX", "最大X", 4, 11, 1, 5, 40, Store::Double},
    {67, 5, "MXY", "最大Y", 4, 11, 1, 5, 48, Store::Double},
    {68, 5, "FLG", "フラグ", 2, 0, 1, 5, 56, Store::And3},
    {69, 5, "BL", "基準長さ", 4, 11, 0x104, 5, 0, Store::None},
    {70, 5, "BPX", "基準点X", 4, 11, 0x104, 5, 0, Store::None},
    {71, 5, "BPY", "基準点Y", 4, 11, 0x104, 5, 0, Store::None},
    {81, 6, "R", "半径", 4, 11, 1, 6, 8, Store::Double},
    {82, 6, "OPT", "オプション", 2, 0, 1, 6, 16, Store::Int},
    {101, 7, nullptr, nullptr, 4, 0, 1, 7, 8, Store::Double},
    {102, 7, nullptr, nullptr, 4, 0, 1, 7, 16, Store::Double},
    {103, 7, nullptr, nullptr, 2, 0, 1, 7, 24, Store::Int},
    {121, 8, "DEL", "削除", 2, 31, 1, 8, 0, Store::None},
    {351, 9, "CX", "中心点X", 4, 11, 1, 9, 8, Store::Double},
    {352, 9, "CY", "中心点Y", 4, 11, 1, 9, 16, Store::Double},
    {353, 9, "R", "半径", 4, 11, 1, 9, 24, Store::Double},
    {354, 9, "SA", "始角", 4, 11, 1, 9, 32, Store::Double},
    {355, 9, "EA", "終角", 4, 11, 1, 9, 40, Store::Double},
    {356, 9, "DIR", "方向", 2, 0, 1, 9, 48, Store::ArcDir},
    {357, 9, "FLG", "フラグ", 2, 0, 1, 9, 50, Store::Int},
    {358, 9, "SX", "始点X", 4, 11, 1, 9, 54, Store::Double},
    {359, 9, "SY", "始点Y", 4, 11, 1, 9, 62, Store::Double},
    {360, 9, "EX", "終点X", 4, 11, 1, 9, 70, Store::Double},
    {361, 9, "EY", "終点Y", 4, 11, 1, 9, 78, Store::Double},
};

const ParamDef* FindDef(int id) {
  for (const ParamDef& d : kParams)
    if (d.id == id) return &d;
  return nullptr;
}

uint32_t SubExDataSize(uint32_t count) { return 16 + 4 * (count < 1 ? 1 : count); }

}  // namespace RoParamOpRec_detail

using namespace RoParamOpRec_detail;

// State -------------------------------------------------------------------------

CRoParamOpRec::CRoParamOpRec() = default;

CRoParamOpRec::CRoParamOpRec(const CRoParamOpRec& other) : CObject() { *this = other; }

CRoParamOpRec& CRoParamOpRec::operator=(const CRoParamOpRec& other) {
  if (this == &other) return *this;
  Clear();
  m_dwNo = other.m_dwNo;
  m_targets.Copy(other.m_targets);
  std::memcpy(m_block, other.m_block, sizeof m_block);
  m_moveLists.SetSize(other.m_moveLists.GetSize());
  for (INT_PTR i = 0; i < other.m_moveLists.GetSize(); ++i) {
    CObject* p = other.m_moveLists[i];
    CDWordArray* pCopy = nullptr;
    if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CDWordArray))) {
      pCopy = new CDWordArray;
      pCopy->Copy(*static_cast<CDWordArray*>(p));
    }
    m_moveLists[i] = pCopy;
  }
  for (INT_PTR i = 0; i < other.m_items.GetSize(); ++i)
    if (other.m_items[i] != nullptr) m_items.Add(new CRoParamPropItem(*other.m_items[i]));
  return *this;
}

CRoParamOpRec::~CRoParamOpRec() { Clear(); }

void CRoParamOpRec::FreeMoveLists() {
  for (INT_PTR i = 0; i < m_moveLists.GetSize(); ++i) delete m_moveLists[i];
  m_moveLists.RemoveAll();
}

void CRoParamOpRec::FreeItems() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
  m_items.RemoveAll();
}

void CRoParamOpRec::Clear() {
  m_dwNo = 0;
  m_targets.RemoveAll();
  std::memset(m_block, 0, sizeof m_block);
  FreeMoveLists();
  FreeItems();
}

void CRoParamOpRec::ClearTargets() {
  m_targets.RemoveAll();
  FreeMoveLists();
}

void CRoParamOpRec::SetParamNo(DWORD dwNo) {
  m_dwNo = dwNo;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i] != nullptr) m_items[i]->m_dwOpNo = dwNo;
}

int CRoParamOpRec::GetKind() const { return GetInt(0); }
void CRoParamOpRec::SetKind(int nKind) { SetInt(0, nKind); }

double CRoParamOpRec::GetDouble(int nOffset) const {
  double d;
  std::memcpy(&d, m_block + nOffset, sizeof d);
  return d;
}

void CRoParamOpRec::SetDouble(int nOffset, double d) { std::memcpy(m_block + nOffset, &d, sizeof d); }

int32_t CRoParamOpRec::GetInt(int nOffset) const {
  int32_t n;
  std::memcpy(&n, m_block + nOffset, sizeof n);
  return n;
}

void CRoParamOpRec::SetInt(int nOffset, int32_t n) { std::memcpy(m_block + nOffset, &n, sizeof n); }

DtArc CRoParamOpRec::GetArc() const {
  DtArc a;
  std::memcpy(&a, m_block + 8, sizeof a);
  return a;
}

void CRoParamOpRec::SetArc(const DtArc& arc) { std::memcpy(m_block + 8, &arc, sizeof arc); }

// Setting parameters --------------------------------------------------------------

int CRoParamOpRec::SetPrll(double dx, double dy) {
  const DPoint from{0, 0}, to{dx, dy};
  return SetPrll(&from, &to);
}

int CRoParamOpRec::SetPrll(const DPoint* pFrom, const DPoint* pTo) {
  SetKind(PRMOP_PRLL);
  SetDouble(8, pFrom->x);
  SetDouble(16, pFrom->y);
  SetDouble(24, pTo->x);
  SetDouble(32, pTo->y);
  return 1;
}

int CRoParamOpRec::SetRote(const DPoint* pCenter, double dAngle) {
  SetKind(PRMOP_ROTE);
  SetDouble(8, pCenter->x);
  SetDouble(16, pCenter->y);
  SetDouble(24, dAngle);
  return 1;
}

int CRoParamOpRec::SetZoom(const DPoint* pBase, double dScale, DWORD dwFlags) {
  const DPoint s{dScale, dScale};
  return SetZoom(pBase, &s, dwFlags);
}

int CRoParamOpRec::SetZoom(const DPoint* pBase, const DPoint* pScales, DWORD dwFlags) {
  SetKind(PRMOP_ZOOM);
  SetDouble(8, pBase->x);
  SetDouble(16, pBase->y);
  SetDouble(24, pScales != nullptr ? pScales->x : 1.0);
  SetDouble(32, pScales != nullptr ? pScales->y : 1.0);
  SetInt(40, static_cast<int32_t>(dwFlags));
  return 1;
}

int CRoParamOpRec::SetParm(const DPoint* pMove, const DRect* pFrame, DWORD dwFlags) {
  SetKind(PRMOP_PARM);
  SetDouble(8, pMove->x);
  SetDouble(16, pMove->y);
  if (pFrame != nullptr) {
    SetDouble(24, pFrame->minX);
    SetDouble(32, pFrame->minY);
    SetDouble(40, pFrame->maxX);
    SetDouble(48, pFrame->maxY);
  }
  SetInt(56, static_cast<int32_t>(dwFlags));
  return 1;
}

int CRoParamOpRec::SetDelete() {
  SetKind(PRMOP_DELETE);
  return 1;
}

int CRoParamOpRec::SetData(const CDWordArray& targets) {
  m_targets.Copy(targets);
  return 1;
}

// Targets and items ---------------------------------------------------------------

CDWordArray* CRoParamOpRec::GetMoveList(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_moveLists.GetSize()) return nullptr;
  CObject* p = m_moveLists[nIndex];
  return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CDWordArray)) ? static_cast<CDWordArray*>(p) : nullptr;
}

int CRoParamOpRec::SetMoveTarget(DWORD dwTarget, CDWordArray* pList) {
  if (pList == nullptr || dwTarget == 0 || m_targets.GetSize() == 0) return 0;
  const int i = FindTargetIndex(dwTarget);
  if (i < 0) return 0;
  if (m_moveLists[i] != pList) delete m_moveLists[i];
  m_moveLists[i] = pList;
  return 1;
}

int CRoParamOpRec::AddPropItem(CRoParamPropItem* pItem) {
  pItem->m_dwOpNo = m_dwNo;
  return static_cast<int>(m_items.Add(pItem));
}

int CRoParamOpRec::FindTargetIndex(DWORD dwTarget) const {
  if (m_moveLists.GetSize() < m_targets.GetSize()) m_moveLists.SetSize(m_targets.GetSize());
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i)
    if (m_targets[i] == dwTarget) return static_cast<int>(i);
  return -1;
}

int CRoParamOpRec::AddTarget(DWORD dwTarget) {
  int i = FindTargetIndex(dwTarget);
  if (i >= 0) return i;
  i = static_cast<int>(m_targets.Add(dwTarget));
  m_moveLists.SetSize(m_targets.GetSize());
  if (GetKind() == PRMOP_PARM) m_moveLists[i] = new CDWordArray;
  return i;
}

CRoParamPropItem* CRoParamOpRec::FindParamItem(const char* pszName) const { return m_items.FindItem(pszName); }

CRoParamPropItem* CRoParamOpRec::GetParamItem(int nId) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i] != nullptr && m_items[i]->m_nParamId == nId) return m_items[i];
  const ParamDef* d = FindDef(nId);
  if (d == nullptr || (d->reqKind != 0 && d->reqKind != GetKind())) return nullptr;
  auto* p = new CRoParamPropItem;
  p->m_nParamId = static_cast<short>(nId);
  char name[64];
  if (d->key != nullptr) {
    p->m_strTitle = d->title;
    std::snprintf(name, sizeof name, "{A%u_%s}", static_cast<unsigned>(m_dwNo & 0xFFFF), d->key);
  } else {
    std::snprintf(name, sizeof name, "{A%u_%d}", static_cast<unsigned>(m_dwNo & 0xFFFF), nId);
  }
  p->m_strName = name;
  p->m_nType = d->type;
  p->m_nRowKind = d->rowKind;
  p->m_dwFlags = d->flags;
  if (nId == 121) p->SetList("しない\nする");
  AddPropItem(p);
  return p;
}

int CRoParamOpRec::ExtractParameter(CRoParamPropItem* pItem) {
  if (pItem == nullptr) return 0;
  const int kind = GetKind();
  if (kind < 1 || kind > 9 || kind == PRMOP_DELETE) return 0;
  const ParamDef* d = FindDef(pItem->m_nParamId);
  if (d == nullptr || d->storeKind != kind || d->store == Store::None) return 0;
  switch (d->store) {
    case Store::Double: SetDouble(d->offset, pItem->m_dValue); break;
    case Store::Scales:
      SetDouble(24, pItem->m_dValue);
      SetDouble(32, pItem->m_dValue);
      break;
    case Store::Int: SetInt(d->offset, pItem->m_nValue); break;
    case Store::And3: SetInt(d->offset, pItem->m_nValue & 3); break;
    case Store::ArcDir: {
      uint16_t f;
      std::memcpy(&f, m_block + d->offset, 2);
      f = pItem->m_nValue != 0 ? (f | DTARC_CW) : (f & ~DTARC_CW);
      std::memcpy(m_block + d->offset, &f, 2);
      break;
    }
    case Store::None: return 0;
  }
  return 1;
}

// Stored form ---------------------------------------------------------------------

void CRoParamOpRec::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kOpTag) << kOpVersion << static_cast<UINT>(m_dwNo);
    m_targets.Serialize(ar);
    ar.Write(m_block, sizeof m_block);
    m_moveLists.Serialize(ar);
    m_items.Serialize(ar);
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kOpTag) AfxThrowArchiveException(CArchiveException::badIndex, kOpClass);
  UINT version = 0;
  ar >> version;
  if (version != kOpVersion) AfxThrowArchiveException(CArchiveException::badSchema, kOpClass);
  Clear();
  UINT no = 0;
  ar >> no;
  m_dwNo = no;
  m_targets.Serialize(ar);
  if (ar.Read(m_block, sizeof m_block) != sizeof m_block)
    AfxThrowArchiveException(CArchiveException::badIndex, kOpClass);
  RoParamReadObjects(ar, RUNTIME_CLASS(CDWordArray), kOpClass, m_moveLists);
  CObArray items;
  RoParamReadObjects(ar, RUNTIME_CLASS(CRoParamPropItem), kOpClass, items);
  for (INT_PTR i = 0; i < items.GetSize(); ++i) m_items.Add(static_cast<CRoParamPropItem*>(items[i]));
  // More move lists than targets would never be reached: drop them.
  while (m_moveLists.GetSize() > m_targets.GetSize()) {
    delete m_moveLists[m_moveLists.GetSize() - 1];
    m_moveLists.RemoveAt(m_moveLists.GetSize() - 1);
  }
}

// Sub-attributes ------------------------------------------------------------------

CString CRoParamOpRec::GetSubExAttrID(int n) const {
  CString s;
  if (m_dwNo == 0) return s;
  char buf[64];
  if (n < 1 || n > 999)
    std::snprintf(buf, sizeof buf, "%sID=0x%08lx", PRM_REC_PREFIX, static_cast<unsigned long>(m_dwNo));
  else
    std::snprintf(buf, sizeof buf, "%sID=0x%08lx::%04x", PRM_REC_PREFIX, static_cast<unsigned long>(m_dwNo), n);
  s = buf;
  return s;
}

ParamSubExData* CRoParamOpRec::CreateParamSubExData(const CRoParamOpRec& op, DWORD dwTarget) {
  const CDWordArray* pList = nullptr;
  if (op.GetKind() == PRMOP_PARM) pList = op.GetMoveList(op.FindTargetIndex(dwTarget));
  const uint32_t count = pList != nullptr ? static_cast<uint32_t>(pList->GetSize()) : 0;
  const uint32_t size = SubExDataSize(count);
  auto* p = static_cast<ParamSubExData*>(std::calloc(1, size));
  if (p == nullptr) return nullptr;
  p->size = size;
  p->kind = op.GetKind();
  p->count = count;
  for (uint32_t i = 0; i < count; ++i) p->values[i] = (*pList)[i];
  return p;
}

void CRoParamOpRec::DestroyParamSubExData(ParamSubExData* pData) { std::free(pData); }

int CRoParamOpRec::ReadLive(const CRoDtbCtrl* pCtrl, int nDtb, DWORD dwAddress, CRoDtbRecord* pRec) {
  if (pCtrl == nullptr || pRec == nullptr) return 0;
  const int r = pCtrl->Read(nDtb, dwAddress, pRec);
  return r >= 0 && (r & 1) == 0 ? 1 : 0;
}

const ParamSubExData* CRoParamOpRec::FindParamSubExData(const CRoDtbRecord& rec, const char* pszName, DWORD* pSize) {
  DWORD size = 0;
  const auto* p = static_cast<const ParamSubExData*>(rec.GetSubExAttr(pszName, &size));
  if (p == nullptr || size < 16) return nullptr;
  // A count that the data cannot hold is damage.
  if (p->count > (size - 16) / 4) return nullptr;
  if (pSize != nullptr) *pSize = size;
  return p;
}

int CRoParamOpRec::SetRecordSubExAttr(CRoDtbRecord* pRec) const {
  if (pRec == nullptr) return 0;
  ParamSubExData* p = CreateParamSubExData(*this, pRec->GetElemNo());
  if (p == nullptr) return 0;
  const int r = pRec->SetSubExAttr(GetSubExAttrID(0).GetString(), p, p->size);
  DestroyParamSubExData(p);
  return r;
}

int CRoParamOpRec::GetRecordSubExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr || pRec->IsSubExAttrEmpty()) return 0;
  const ParamSubExData* p = FindParamSubExData(*pRec, GetSubExAttrID(0).GetString(), nullptr);
  if (p == nullptr) return 0;
  const int i = AddTarget(pRec->GetElemNo());
  if (GetKind() == PRMOP_PARM) {
    CDWordArray* pList = GetMoveList(i);
    if (pList == nullptr) {
      pList = new CDWordArray;
      delete m_moveLists[i];
      m_moveLists[i] = pList;
    }
    for (uint32_t k = 0; k < p->count; ++k) pList->Add(p->values[k]);
  }
  return 1;
}

int CRoParamOpRec::SetPairSubExAttr(CRoDtbRecord* pRec, int n, int a, int b) const {
  if (pRec == nullptr) return 0;
  const int32_t v[2] = {a, b};
  return pRec->SetSubExAttr(GetSubExAttrID(n).GetString(), v, sizeof v);
}

int CRoParamOpRec::GetPairSubExAttr(CRoDtbRecord* pRec, int n, int* pA, int* pB) const {
  if (pRec == nullptr || pRec->IsSubExAttrEmpty()) return 0;
  DWORD size = 0;
  const void* p = pRec->GetSubExAttr(GetSubExAttrID(n).GetString(), &size);
  if (p == nullptr || size < 8) return 0;
  int32_t v[2];
  std::memcpy(v, p, sizeof v);
  if (pA != nullptr) *pA = v[0];
  if (pB != nullptr) *pB = v[1];
  return 1;
}

int CRoParamOpRec::SetSubExAttrBaseLine(CRoDtbRecord* pRec, int nDirection, int nSegment) const {
  return SetPairSubExAttr(pRec, 1, nDirection, nSegment);
}

int CRoParamOpRec::GetSubExAttrBaseLine(CRoDtbRecord* pRec, int* pDirection, int* pSegment) const {
  return GetPairSubExAttr(pRec, 1, pDirection, pSegment);
}

int CRoParamOpRec::SetSubExAttrRefPnt(CRoDtbRecord* pRec, int nIndex, int nMode) const {
  return SetPairSubExAttr(pRec, 2, nIndex, nMode);
}

int CRoParamOpRec::GetSubExAttrRefPnt(CRoDtbRecord* pRec, int* pIndex, int* pMode, DPoint* pPoint) const {
  int index = 0, mode = 0;
  if (!GetPairSubExAttr(pRec, 2, &index, &mode)) return 0;
  if (pIndex != nullptr) *pIndex = index;
  if (pMode != nullptr) *pMode = mode;
  if (pPoint != nullptr && !GetRefPoint(*pRec, index, mode, pPoint)) return 0;
  return 1;
}

int CRoParamOpRec::SetFixedSubExAttr(CRoDtbRecord* pRec, const char* pszName, DWORD dwValue) {
  if (pRec == nullptr) return 0;
  const uint32_t v = dwValue;
  return pRec->SetSubExAttr(pszName, &v, sizeof v);
}

int CRoParamOpRec::GetFixedSubExAttr(CRoDtbRecord* pRec, const char* pszName, DWORD* pValue) {
  if (pRec == nullptr || pRec->IsSubExAttrEmpty()) return 0;
  DWORD size = 0;
  const void* p = pRec->GetSubExAttr(pszName, &size);
  if (p == nullptr || size < 4) return 0;
  uint32_t v;
  std::memcpy(&v, p, 4);
  if (pValue != nullptr) *pValue = v;
  return 1;
}

int CRoParamOpRec::SetSubExAttrCArcTarget(CRoDtbRecord* pRec, DWORD dwValue) const {
  return SetFixedSubExAttr(pRec, PRM_REC_CARC_TARGET, dwValue);
}
int CRoParamOpRec::SetSubExAttrCArcConnected(CRoDtbRecord* pRec, DWORD dwValue) const {
  return SetFixedSubExAttr(pRec, PRM_REC_CARC_CONNECTED, dwValue);
}
int CRoParamOpRec::GetSubExAttrCArcTarget(CRoDtbRecord* pRec, DWORD* pValue) const {
  return GetFixedSubExAttr(pRec, PRM_REC_CARC_TARGET, pValue);
}
int CRoParamOpRec::GetSubExAttrCArcConnected(CRoDtbRecord* pRec, DWORD* pValue) const {
  return GetFixedSubExAttr(pRec, PRM_REC_CARC_CONNECTED, pValue);
}
int CRoParamOpRec::SetSubExAttrModifyTarget(CRoDtbRecord* pRec, DWORD dwValue) const {
  return SetFixedSubExAttr(pRec, PRM_REC_MODIFY_TARGET, dwValue);
}
int CRoParamOpRec::SetSubExAttrModifyTip(CRoDtbRecord* pRec, DWORD dwValue) const {
  return SetFixedSubExAttr(pRec, PRM_REC_MODIFY_TIP, dwValue);
}
int CRoParamOpRec::GetSubExAttrModifyTarget(CRoDtbRecord* pRec, DWORD* pValue) const {
  return GetFixedSubExAttr(pRec, PRM_REC_MODIFY_TARGET, pValue);
}
int CRoParamOpRec::GetSubExAttrModifyTip(CRoDtbRecord* pRec, DWORD* pValue) const {
  return GetFixedSubExAttr(pRec, PRM_REC_MODIFY_TIP, pValue);
}

// Lookups among the targets -------------------------------------------------------

DWORD CRoParamOpRec::GetRecordRefParam(CRoDtbCtrl* pCtrl, int nDtb, const char* pszName, CRoDtbRecord* pFound) const {
  if (pCtrl == nullptr || pszName == nullptr) return 0;
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    CRoDtbRecord rec;
    if (!CRoParamOpRec::ReadLive(pCtrl, nDtb, m_targets[i], &rec)) continue;
    DWORD size = 0;
    if (rec.GetSubExAttr(pszName, &size) == nullptr || size == 0) continue;
    if (pFound != nullptr) *pFound = rec;
    return m_targets[i];
  }
  return 0;
}

DWORD CRoParamOpRec::GetBaseLineRec(CRoDtbCtrl* pCtrl, int nDtb, CRoDtbRecord* pFound, int* pDirection,
                                    int* pSegment) const {
  if (pCtrl == nullptr || GetKind() != PRMOP_PARM) return 0;
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    CRoDtbRecord rec;
    if (!CRoParamOpRec::ReadLive(pCtrl, nDtb, m_targets[i], &rec)) continue;
    if (!GetSubExAttrBaseLine(&rec, pDirection, pSegment)) continue;
    if (pFound != nullptr) *pFound = rec;
    return m_targets[i];
  }
  return 0;
}

DWORD CRoParamOpRec::GetRefPntRec(CRoDtbCtrl* pCtrl, int nDtb, CRoDtbRecord* pFound, int* pIndex, int* pMode,
                                  DPoint* pPoint) const {
  if (pCtrl == nullptr) return 0;
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    CRoDtbRecord rec;
    if (!CRoParamOpRec::ReadLive(pCtrl, nDtb, m_targets[i], &rec)) continue;
    int index = 0, mode = 0;
    if (!GetSubExAttrRefPnt(&rec, &index, &mode, nullptr)) continue;
    if (pIndex != nullptr) *pIndex = index;
    if (pMode != nullptr) *pMode = mode;
    if (pPoint != nullptr && !GetRefPoint(rec, index, mode, pPoint)) return 0;
    if (pFound != nullptr) *pFound = rec;
    return m_targets[i];
  }
  return 0;
}

int CRoParamOpRec::GetRefPoint(CRoDtbRecord& rec, int nIndex, int nMode, DPoint* pPoint) const {
  DPoint p{0, 0};
  if (rec.IsPolyLineType()) {
    const DtPolyLine* pl = rec.RefDtPolyLine();
    if (pl == nullptr || pl->points == nullptr || nIndex < 0 || nIndex >= pl->count) return 0;
    if (nMode == 1) {
      const DPoint& a = pl->points[nIndex];
      const DPoint& b = pl->points[nIndex + 1 < pl->count ? nIndex + 1 : 0];
      p = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    } else {
      p = pl->points[nIndex];
    }
  } else if (nMode == 0) {
    DPoint s, e;
    if (!rec.GetTipPoint(&s, &e)) return 0;
    p = nIndex == 0 ? s : e;
  } else if (nMode == 1) {
    if (!rec.GetMiddlePoint(&p)) return 0;
  } else if (nMode == 2) {
    DtArc a;
    DtEllipse e;
    if (rec.IsArcType() && rec.GetDtArc(&a))
      p = a.center;
    else if (rec.IsEllipseType() && rec.GetDtEllipse(&e))
      p = e.center;
    else
      return 0;
  } else {
    return 0;
  }
  if (pPoint != nullptr) *pPoint = p;
  return 1;
}
