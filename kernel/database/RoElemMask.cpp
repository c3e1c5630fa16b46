#include "database/RoElemMask.h"

#include <cstring>

#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"

IMPLEMENT_DYNAMIC(CRoElemMask, CObject)

namespace RoElemMask_detail {

constexpr int kMaskInit = 0;
constexpr int kMaskCurrent = 1;
constexpr int kMaskWords = static_cast<int>(sizeof(ElemMask) / sizeof(uint32_t));

uint32_t* MaskWords(ElemMask* m) { return reinterpret_cast<uint32_t*>(m); }
const uint32_t* MaskWords(const ElemMask* m) { return reinterpret_cast<const uint32_t*>(m); }

template <typename Op>
ElemMask MaskCombine(const ElemMask* a, const ElemMask* b, Op op) {
  ElemMask out{};
  for (int i = 0; i < kMaskWords; ++i) MaskWords(&out)[i] = op(MaskWords(a)[i], MaskWords(b)[i]);
  return out;
}
uint32_t MaskAnd(uint32_t a, uint32_t b) { return a & b; }
uint32_t MaskOr(uint32_t a, uint32_t b) { return a | b; }
uint32_t MaskXor(uint32_t a, uint32_t b) { return a ^ b; }

// 256-bit sets: numbers outside 0-255 are in no set and change none.
inline int MaskInSet(const uint32_t* set, int n) {
  if (n < 0 || n > 255) return 0;
  return static_cast<int>((set[n / 32] >> (n % 32)) & 1u);
}
void MaskSetBit(uint32_t* set, int n, bool on) {
  if (n < 0 || n > 255) return;
  const uint32_t bit = 1u << (n % 32);
  if (on) {
    set[n / 32] |= bit;
  } else {
    set[n / 32] &= ~bit;
  }
}

// The entity-procedure name that a record stores: its ex-attribute name,
// which fills its slot without a terminator when it is 32 characters long.
CString MaskStoredProcName(const DtbRecord* pRec) {
  char name[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(name, pRec->exAttrName, DTB_EXATTR_NAME_SIZE);
  return CString(name);
}

const char* const kMaskNodeKinds[] = {"Group::", "Symbol::", "Hatching::", "Picture::",
                                  "Dimension::", "Figure::", "Union::"};

CString MaskNodePattern(const char* kind) { return CString("BaseModule::") + kind + "*"; }

}  // namespace RoElemMask_detail

using namespace RoElemMask_detail;

// ---------------------------------------------------------------------------
// Construction and copying

CRoElemMask::CRoElemMask() = default;

CRoElemMask::CRoElemMask(const ElemMask* pMask) {
  if (pMask == nullptr) return;
  m_set[kMaskInit].mask = *pMask;
  m_set[kMaskCurrent].mask = *pMask;
}

CRoElemMask::CRoElemMask(const CRoElemMask& other) : CObject() { *this = other; }

CRoElemMask::~CRoElemMask() = default;

CRoElemMask& CRoElemMask::operator=(const CRoElemMask& other) {
  if (this == &other) return *this;
  for (int i = 0; i < 2; ++i) {
    m_set[i].mask = other.m_set[i].mask;
    CopyList(&m_set[i].nodes, other.m_set[i].nodes);
    CopyList(&m_set[i].procs, other.m_set[i].procs);
  }
  m_pTestFunc = other.m_pTestFunc;
  m_lTestParam = other.m_lTestParam;
  return *this;
}

CRoElemMask& CRoElemMask::operator=(const ElemMask& mask) {
  m_set[kMaskCurrent].mask = ElemMaskAnd(&m_set[kMaskInit].mask, &mask);
  return *this;
}

void CRoElemMask::Serialize(CArchive&) {}

void CRoElemMask::GetInitMask(ElemMask* pOut) const {
  if (pOut != nullptr) *pOut = m_set[kMaskInit].mask;
}
void CRoElemMask::SetInitMask(const ElemMask* pMask) {
  if (pMask != nullptr) m_set[kMaskInit].mask = *pMask;
}
void CRoElemMask::GetElemMask(ElemMask* pOut) const {
  if (pOut != nullptr) *pOut = m_set[kMaskCurrent].mask;
}
void CRoElemMask::SetElemMask(const ElemMask* pMask) {
  if (pMask != nullptr) m_set[kMaskCurrent].mask = *pMask;
}

ElemMask CRoElemMask::ElemMaskAnd(const ElemMask* a, const ElemMask* b) { return MaskCombine(a, b, MaskAnd); }
ElemMask CRoElemMask::ElemMaskOr(const ElemMask* a, const ElemMask* b) { return MaskCombine(a, b, MaskOr); }
ElemMask CRoElemMask::ElemMaskXor(const ElemMask* a, const ElemMask* b) { return MaskCombine(a, b, MaskXor); }

CRoElemMask CRoElemMask::operator&(const ElemMask* pMask) const {
  CRoElemMask out(*this);
  const ElemMask op = ElemMaskAnd(&m_set[kMaskCurrent].mask, pMask);
  out.m_set[kMaskCurrent].mask = ElemMaskAnd(&m_set[kMaskInit].mask, &op);
  return out;
}
CRoElemMask CRoElemMask::operator|(const ElemMask* pMask) const {
  CRoElemMask out(*this);
  const ElemMask op = ElemMaskOr(&m_set[kMaskCurrent].mask, pMask);
  out.m_set[kMaskCurrent].mask = ElemMaskAnd(&m_set[kMaskInit].mask, &op);
  return out;
}
CRoElemMask CRoElemMask::operator^(const ElemMask* pMask) const {
  CRoElemMask out(*this);
  const ElemMask op = ElemMaskXor(&m_set[kMaskCurrent].mask, pMask);
  out.m_set[kMaskCurrent].mask = ElemMaskAnd(&m_set[kMaskInit].mask, &op);
  return out;
}

CRoElemMask& CRoElemMask::operator&=(const CRoElemMask& other) {
  const ElemMask both = ElemMaskAnd(&m_set[kMaskCurrent].mask, &other.m_set[kMaskCurrent].mask);
  m_set[kMaskCurrent].mask = ElemMaskAnd(&m_set[kMaskInit].mask, &both);
  auto narrow = [](CStringList* pList, const CStringList& keep) {
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      const CString& name = pList->GetNext(pos);
      if (!Contains(keep, name.GetString())) pList->RemoveAt(at);
    }
  };
  narrow(&m_set[kMaskCurrent].nodes, other.m_set[kMaskCurrent].nodes);
  narrow(&m_set[kMaskCurrent].procs, other.m_set[kMaskCurrent].procs);
  if (m_pTestFunc != other.m_pTestFunc) {
    m_pTestFunc = nullptr;
    m_lTestParam = 0;
  }
  return *this;
}

int CRoElemMask::operator&(const CRoDtbRecord* pRec) const {
  return pRec != nullptr ? Test(pRec->GetDtbRecordPtr()) : 0;
}

void CRoElemMask::SetElemMaskTestFunc(ElemMaskTestFunc pFunc, LONG_PTR lParam) {
  m_pTestFunc = pFunc;
  m_lTestParam = lParam;
}

ElemMaskTestFunc CRoElemMask::GetElemMaskTestFunc(LONG_PTR* pParam) const {
  if (pParam != nullptr) *pParam = m_lTestParam;
  return m_pTestFunc;
}

// ---------------------------------------------------------------------------
// Field families

#define ROELEMMASK_SCALAR_IMPL(Name, field)                                                          \
  DWORD CRoElemMask::Get##Name(const ElemMask* pMask) { return pMask->field; }                       \
  DWORD CRoElemMask::Test##Name(const ElemMask* pMask, DWORD bits) { return pMask->field & bits; }   \
  void CRoElemMask::Set##Name(ElemMask* pMask, DWORD value) { pMask->field = value; }                \
  void CRoElemMask::Set##Name##ON(ElemMask* pMask, DWORD bits) { pMask->field |= bits; }             \
  void CRoElemMask::Set##Name##OFF(ElemMask* pMask, DWORD bits) { pMask->field &= ~bits; }           \
  DWORD CRoElemMask::Get##Name(int bInit) const { return Get##Name(&m_set[bInit ? kMaskInit : kMaskCurrent].mask); } \
  DWORD CRoElemMask::Test##Name(DWORD bits, int bInit) const {                                       \
    return Test##Name(&m_set[bInit ? kMaskInit : kMaskCurrent].mask, bits);                                  \
  }                                                                                                  \
  void CRoElemMask::Set##Name(DWORD value, int bInit) {                                              \
    if (bInit) {                                                                                     \
      Set##Name(&m_set[kMaskInit].mask, value);                                                          \
      Set##Name(&m_set[kMaskCurrent].mask, value);                                                       \
    } else {                                                                                         \
      Set##Name(&m_set[kMaskCurrent].mask, m_set[kMaskInit].mask.field & value);                             \
    }                                                                                                \
  }                                                                                                  \
  void CRoElemMask::Set##Name##ON(DWORD bits, int bInit) {                                           \
    Set##Name##ON(&m_set[kMaskCurrent].mask, bits);                                                      \
    if (bInit) Set##Name##ON(&m_set[kMaskInit].mask, bits);                                              \
  }                                                                                                  \
  void CRoElemMask::Set##Name##OFF(DWORD bits, int bInit) {                                          \
    Set##Name##OFF(&m_set[kMaskCurrent].mask, bits);                                                     \
    if (bInit) Set##Name##OFF(&m_set[kMaskInit].mask, bits);                                             \
  }

#define ROELEMMASK_SET_IMPL(Name, field)                                                             \
  void CRoElemMask::Get##Name(const ElemMask* pMask, DWORD words[8]) {                               \
    std::memcpy(words, pMask->field, sizeof(pMask->field));                                          \
  }                                                                                                  \
  int CRoElemMask::Test##Name(const ElemMask* pMask, int n) { return MaskInSet(pMask->field, n); }       \
  void CRoElemMask::Set##Name(ElemMask* pMask, const DWORD words[8]) {                               \
    std::memcpy(pMask->field, words, sizeof(pMask->field));                                          \
  }                                                                                                  \
  void CRoElemMask::Set##Name##ON(ElemMask* pMask, int n) { MaskSetBit(pMask->field, n, true); }         \
  void CRoElemMask::Set##Name##OFF(ElemMask* pMask, int n) { MaskSetBit(pMask->field, n, false); }       \
  void CRoElemMask::Get##Name(DWORD words[8], int bInit) const {                                     \
    Get##Name(&m_set[bInit ? kMaskInit : kMaskCurrent].mask, words);                                         \
  }                                                                                                  \
  int CRoElemMask::Test##Name(int n, int bInit) const {                                              \
    return Test##Name(&m_set[bInit ? kMaskInit : kMaskCurrent].mask, n);                                     \
  }                                                                                                  \
  void CRoElemMask::Set##Name(const DWORD words[8], int bInit) {                                     \
    Set##Name(&m_set[kMaskCurrent].mask, words);                                                         \
    if (bInit) Set##Name(&m_set[kMaskInit].mask, words);                                                 \
  }                                                                                                  \
  void CRoElemMask::Set##Name##ON(int n, int bInit) {                                                \
    Set##Name##ON(&m_set[kMaskCurrent].mask, n);                                                         \
    if (bInit) Set##Name##ON(&m_set[kMaskInit].mask, n);                                                 \
  }                                                                                                  \
  void CRoElemMask::Set##Name##OFF(int n, int bInit) {                                               \
    Set##Name##OFF(&m_set[kMaskCurrent].mask, n);                                                        \
    if (bInit) Set##Name##OFF(&m_set[kMaskInit].mask, n);                                                \
  }

ROELEMMASK_SCALAR_IMPL(Etype, etype)
ROELEMMASK_SCALAR_IMPL(Condition, condition)
ROELEMMASK_SCALAR_IMPL(PointStyle, pointStyle)
ROELEMMASK_SCALAR_IMPL(Font, font)
ROELEMMASK_SCALAR_IMPL(EtcStyle, etcStyle)
ROELEMMASK_SET_IMPL(Pen, pen)
ROELEMMASK_SET_IMPL(ColorNo, colorNo)
ROELEMMASK_SET_IMPL(LineStyle, lineStyle)
ROELEMMASK_SET_IMPL(CharStyle, charStyle)

void CRoElemMask::SetCommonON(int bInit) { SetEtcStyleON(ELEMMASK_ETC_COMMON, bInit); }
void CRoElemMask::SetCommonOFF(int bInit) { SetEtcStyleOFF(ELEMMASK_ETC_COMMON, bInit); }
int CRoElemMask::TestCommon(int bInit) const { return TestEtcStyle(ELEMMASK_ETC_COMMON, bInit) ? 1 : 0; }

// ---------------------------------------------------------------------------
// Name lists

void CRoElemMask::CopyList(CStringList* pTo, const CStringList& from) {
  // A list equal to the source is kept as it is: searches copy masks often.
  if (pTo->GetCount() == from.GetCount()) {
    bool same = true;
    for (POSITION a = pTo->GetHeadPosition(), b = from.GetHeadPosition(); same && a != nullptr && b != nullptr;)
      same = std::strcmp(pTo->GetNext(a).GetString(), from.GetNext(b).GetString()) == 0;
    if (same) return;
  }
  pTo->RemoveAll();
  for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) pTo->AddTail(from.GetNext(pos));
}

int CRoElemMask::Contains(const CStringList& list, const char* name) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (std::strcmp(list.GetNext(pos).GetString(), name) == 0) return 1;
  return 0;
}

void CRoElemMask::AppendUnique(CStringList* pList, const char* name) {
  if (name != nullptr && !Contains(*pList, name)) pList->AddTail(CString(name));
}

void CRoElemMask::Remove(CStringList* pList, const char* name) {
  if (name == nullptr) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (std::strcmp(pList->GetNext(pos).GetString(), name) == 0) {
      pList->RemoveAt(at);
      return;
    }
  }
}

int CRoElemMask::MatchAny(const CStringList& list, const char* name) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (NodeNameCmpw(list.GetNext(pos).GetString(), name) == 0) return 1;
  return 0;
}

void CRoElemMask::ApendNodeStr(const char* name, int bInit) {
  AppendUnique(&m_set[bInit ? kMaskInit : kMaskCurrent].nodes, name);
}
void CRoElemMask::DeleteNodeStr(const char* name, int bInit) { Remove(&m_set[bInit ? kMaskInit : kMaskCurrent].nodes, name); }
int CRoElemMask::FindNodeStr(const char* name, int bInit) const {
  return name != nullptr ? Contains(m_set[bInit ? kMaskInit : kMaskCurrent].nodes, name) : 0;
}
int CRoElemMask::TestNodeName(const char* name, int bInit) const {
  return MatchAny(m_set[bInit ? kMaskInit : kMaskCurrent].nodes, name != nullptr ? name : "");
}

void CRoElemMask::ApendEntityProcStr(const char* name, int bInit) {
  AppendUnique(&m_set[bInit ? kMaskInit : kMaskCurrent].procs, name);
}
void CRoElemMask::DeleteEntityProcStr(const char* name, int bInit) {
  Remove(&m_set[bInit ? kMaskInit : kMaskCurrent].procs, name);
}
int CRoElemMask::FindEntityProcStr(const char* name, int bInit) const {
  return name != nullptr ? Contains(m_set[bInit ? kMaskInit : kMaskCurrent].procs, name) : 0;
}
int CRoElemMask::TestEntityProcName(const char* name, int bInit) const {
  return MatchAny(m_set[bInit ? kMaskInit : kMaskCurrent].procs, name != nullptr ? name : "");
}

void CRoElemMask::NodeKindON(const char* kind, int bInit) {
  const CString pattern = MaskNodePattern(kind);
  AppendUnique(&m_set[bInit ? kMaskInit : kMaskCurrent].nodes, pattern.GetString());
  if (bInit) AppendUnique(&m_set[kMaskCurrent].nodes, pattern.GetString());
}

void CRoElemMask::NodeKindOFF(const char* kind, int bInit) {
  const CString pattern = MaskNodePattern(kind);
  Remove(&m_set[bInit ? kMaskInit : kMaskCurrent].nodes, pattern.GetString());
  if (bInit) Remove(&m_set[kMaskCurrent].nodes, pattern.GetString());
}

int CRoElemMask::TestNodeKind(const char* kind, int bInit) const {
  return Contains(m_set[bInit ? kMaskInit : kMaskCurrent].nodes, MaskNodePattern(kind).GetString());
}

#define ROELEMMASK_NODE_IMPL(Kind, index)                                                     \
  void CRoElemMask::SetNode##Kind##ON(int bInit) { NodeKindON(kMaskNodeKinds[index], bInit); }   \
  void CRoElemMask::SetNode##Kind##OFF(int bInit) { NodeKindOFF(kMaskNodeKinds[index], bInit); } \
  int CRoElemMask::TestNode##Kind(int bInit) const { return TestNodeKind(kMaskNodeKinds[index], bInit); }

ROELEMMASK_NODE_IMPL(Grp, 0)
ROELEMMASK_NODE_IMPL(Sym, 1)
ROELEMMASK_NODE_IMPL(Hat, 2)
ROELEMMASK_NODE_IMPL(Pic, 3)
ROELEMMASK_NODE_IMPL(Dim, 4)
ROELEMMASK_NODE_IMPL(Fig, 5)
ROELEMMASK_NODE_IMPL(Uni, 6)

void CRoElemMask::AllNodeON(int bInit) {
  for (const char* kind : kMaskNodeKinds) NodeKindON(kind, bInit);
}

void CRoElemMask::AllNodeOFF(int bInit) {
  m_set[kMaskCurrent].nodes.RemoveAll();
  if (bInit) m_set[kMaskInit].nodes.RemoveAll();
}

// ---------------------------------------------------------------------------
// Whole mask

void CRoElemMask::SetBitAllOn(int bInit) {
  ElemMask& cur = m_set[kMaskCurrent].mask;
  ElemMask& init = m_set[kMaskInit].mask;
  if (bInit) {
    std::memset(&init, 0xFF, sizeof(init));
    std::memset(&cur, 0xFF, sizeof(cur));
    m_set[kMaskInit].nodes.RemoveAll();
    m_set[kMaskInit].procs.RemoveAll();
  } else {
    cur.etype = init.etype;
    cur.condition = init.condition;
    cur.pointStyle = init.pointStyle;
    cur.font = init.font;
    cur.etcStyle = init.etcStyle;
    std::memset(cur.pen, 0xFF, sizeof(cur.pen));
    std::memset(cur.colorNo, 0xFF, sizeof(cur.colorNo));
    std::memset(cur.lineStyle, 0xFF, sizeof(cur.lineStyle));
    std::memset(cur.charStyle, 0xFF, sizeof(cur.charStyle));
    m_set[kMaskCurrent].nodes.RemoveAll();
    m_set[kMaskCurrent].procs.RemoveAll();
  }
  SetCommonON(bInit);
  AllNodeON(bInit);
}

int CRoElemMask::CompInit() const {
  const ElemMask& a = m_set[kMaskInit].mask;
  const ElemMask& b = m_set[kMaskCurrent].mask;
  if (a.etype != b.etype || a.condition != b.condition || a.pointStyle != b.pointStyle || a.font != b.font ||
      a.etcStyle != b.etcStyle)
    return 0;
  if (std::memcmp(a.pen, b.pen, sizeof(a.pen)) != 0 || std::memcmp(a.colorNo, b.colorNo, sizeof(a.colorNo)) != 0 ||
      std::memcmp(a.lineStyle, b.lineStyle, sizeof(a.lineStyle)) != 0 ||
      std::memcmp(a.charStyle, b.charStyle, sizeof(a.charStyle)) != 0)
    return 0;
  for (POSITION pos = m_set[kMaskInit].nodes.GetHeadPosition(); pos != nullptr;)
    if (!Contains(m_set[kMaskCurrent].nodes, m_set[kMaskInit].nodes.GetNext(pos).GetString())) return 0;
  return 1;
}

int CRoElemMask::Finish(const DtbRecord* pRec) const {
  if (m_pTestFunc == nullptr) return 1;
  return m_pTestFunc(pRec, m_lTestParam) != 0 ? 1 : 0;
}

int CRoElemMask::Test(const DtbRecord* pRec) const {
  if (pRec == nullptr) return 0;
  const ElemMask& m = m_set[kMaskCurrent].mask;
  const uint32_t cond = pRec->condition;
  for (const uint32_t bit : {0x2u, 0x10u, 0x20u, 0x40u})
    if ((cond & bit) != 0 && (m.condition & bit) == 0) return 0;

  if (!m_set[kMaskCurrent].procs.IsEmpty()) {
    const CString name = (cond & DTB_COND_PROCEDURE) != 0 ? MaskStoredProcName(pRec) : CString();
    if (!TestEntityProcName(name.GetString(), 0)) return 0;
  }

  const uint16_t etype = pRec->etype;
  if ((m.etcStyle & ELEMMASK_ETC_TYPE) != 0) {
    if ((etype & DTB_ETYPE_NODE) != 0) {
      const char* name = pRec->kind.node.name;
      return TestNodeName(name != nullptr ? name : "", 0) ? Finish(pRec) : 0;
    }
    if (pRec->level == 0 && (m.etcStyle & ELEMMASK_ETC_COMMON) == 0) return 0;
    if ((etype & m.etype) == 0) return 0;
  }

  // Arcs and ellipses: closed area needs the fill option; full and partial
  // curves need their own option unless both are admitted.
  auto curve = [&](int area, int full) {
    if (area && (m.etcStyle & ELEMMASK_ETC_FILL) == 0) return 0;
    const uint32_t both = ELEMMASK_ETC_ARC | ELEMMASK_ETC_CIRCLE;
    if ((m.etcStyle & both) == both) return Finish(pRec);
    if ((m.etcStyle & (full ? ELEMMASK_ETC_CIRCLE : ELEMMASK_ETC_ARC)) == 0) return 0;
    return Finish(pRec);
  };
  auto lineAttr = [&](const LinAttr& a) {
    return MaskInSet(m.pen, a.pen) && MaskInSet(m.colorNo, a.color) && MaskInSet(m.lineStyle, a.style);
  };

  switch (etype) {
    case DTB_ETYPE_POINT: {
      const PntAttr a = pRec->kind.point.attr;
      if (!MaskInSet(m.pen, a.pen) || !MaskInSet(m.colorNo, a.color) || (m.pointStyle & (1u << (a.style % 32))) == 0)
        return 0;
      return Finish(pRec);
    }
    case DTB_ETYPE_LINE:
      return lineAttr(pRec->kind.line.attr) ? Finish(pRec) : 0;
    case DTB_ETYPE_ARC: {
      if (!lineAttr(pRec->kind.arc.attr)) return 0;
      const CDtArc arc(pRec->kind.arc.arc);
      return curve(arc.IsArea(), arc.IsCircle());
    }
    case DTB_ETYPE_ELLIPSE: {
      if (!lineAttr(pRec->kind.ellipse.attr)) return 0;
      const CDtEllipse ellipse(pRec->kind.ellipse.ellipse);
      return curve(ellipse.IsArea(), ellipse.IsFull());
    }
    case DTB_ETYPE_POLYLINE: {
      if (!lineAttr(pRec->kind.poly.attr)) return 0;
      if ((pRec->kind.poly.poly.flags & DTPOLY_AREA) != 0 && (m.etcStyle & ELEMMASK_ETC_FILL) == 0) return 0;
      return Finish(pRec);
    }
    case DTB_ETYPE_CHAR: {
      const ChrAttr a = pRec->kind.chr.info.Attr;
      if (!MaskInSet(m.pen, a.pen) || !MaskInSet(m.colorNo, a.ColorNo) || (m.font & (1u << (a.FontNo % 32))) == 0 ||
          !MaskInSet(m.charStyle, pRec->charStyle))
        return 0;
      return Finish(pRec);
    }
    default:
      return Finish(pRec);
  }
}

int CRoElemMask::NodeNameCmpw(const char* pattern, const char* name) {
  if (pattern == nullptr || *pattern == 0) return 0;
  if (name == nullptr) name = "";
  const char* p = pattern;
  const char* n = name;
  while (*p != 0) {
    if (*p == '?') {
      if (*n == 0) return static_cast<signed char>(*p);
      ++p;
      ++n;
    } else if (*p == '*') {
      const char* colon = std::strchr(n, ':');
      if (colon == nullptr || colon[1] == ':') return 0;
      const char* pColon = std::strchr(p, ':');
      if (pColon == nullptr) return 0;
      n = colon + 1;
      p = pColon + 1;
    } else {
      if (*p != *n) return static_cast<signed char>(*p) - static_cast<signed char>(*n);
      ++p;
      ++n;
    }
  }
  return 0;
}
