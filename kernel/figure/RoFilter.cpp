#include "figure/RoFilter.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "figure/RoLayer.h"

IMPLEMENT_SERIAL(CRoFilter, CObject, 1)

namespace RoFilter_detail {

constexpr uint32_t kVersion = 2;
const char kTag[] = "@Filter@";
constexpr int kKindBits[CRoFilter::kKinds] = {0, 1, 2, 3, 4, 5, 16, 17, 18, 19};
constexpr size_t kNone = std::string_view::npos;

[[noreturn]] void Fail(int cause) { AfxThrowArchiveException(cause, "CRoFilter"); }

void ReadBlock(CArchive& ar, void* to, UINT size) {
  if (ar.Read(to, size) != size) Fail(CArchiveException::endOfFile);
}

// Position of a piece (no "*", may hold "?") in text, or kNone.
size_t PieceSearch(std::string_view text, std::string_view piece) {
  if (text.empty() || piece.empty()) return kNone;
  size_t k = 0;
  while (k < piece.size() && piece[k] == '?') ++k;
  piece.remove_prefix(k);
  if (piece.empty()) return text.size() >= k ? 0 : kNone;
  const size_t q = piece.find('?');
  const std::string_view head = piece.substr(0, q);
  const std::string_view rest = q == kNone ? std::string_view() : piece.substr(q);
  size_t base = 0;  // where the remaining text starts in the given one
  std::string_view remaining = text;
  for (;;) {
    if (remaining.empty() || remaining.size() < head.size()) return kNone;
    const size_t at = remaining.find(head);
    if (at == kNone) return kNone;
    const size_t p = base + at;
    remaining.remove_prefix(at + head.size());
    base += at + head.size();
    if (p < k) continue;
    if (rest.empty() || PieceSearch(remaining, rest) == 0) return p - k;
  }
}

bool MatchName(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return false;
  const bool trailingStar = pattern.size() > 1 && pattern.back() == '*';
  bool leadingStar = false;
  if (pattern.front() == '*') {
    leadingStar = true;
    pattern.remove_prefix(1);
    if (pattern.empty()) return true;
  }
  std::vector<std::string_view> pieces;
  size_t from = 0;
  while (from <= pattern.size()) {
    size_t star = pattern.find('*', from);
    if (star == kNone) star = pattern.size();
    if (star > from) pieces.push_back(pattern.substr(from, star - from));
    from = star + 1;
  }
  std::string_view remaining = name;
  size_t index = 0;
  while (index < pieces.size() && !remaining.empty()) {
    const std::string_view piece = pieces[index];
    const size_t pos = PieceSearch(remaining, piece);
    if (pos == kNone) return false;
    if (index == 0 && !leadingStar && pos != 0) return false;
    remaining.remove_prefix(std::min(remaining.size(), pos + piece.size()));
    if (index + 1 == pieces.size()) {
      if (remaining.empty() || trailingStar) return true;
      continue;  // the last piece again on what is left
    }
    ++index;
  }
  return false;
}

// Print and used criteria: 0 any, 1 needs the flag set, 2 needs it clear.
bool StateCriterion(int criterion, bool set) {
  if (criterion == 1) return set;
  if (criterion == 2) return !set;
  return true;
}

// Element-kind criteria: 0 any, 1 needs the bit clear, 2 needs it set.
bool KindCriterion(int criterion, bool set) {
  if (criterion == 1) return !set;
  if (criterion == 2) return set;
  return true;
}

// 0 any, 1 no rule, 2 a rule, 3 a rule of that value.
bool RuleCriterion(int criterion, bool rule, int ruleValue, int value) {
  switch (criterion) {
    case 1: return !rule;
    case 2: return rule;
    case 3: return rule && ruleValue == value;
    default: return true;
  }
}

}  // namespace RoFilter_detail

CRoFilter::CRoFilter() = default;

CRoFilter::CRoFilter(const CRoFilter& other) : CObject() { *this = other; }

CRoFilter& CRoFilter::operator=(const CRoFilter& other) {
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_strFilter = other.m_strFilter;
  m_byPrint = other.m_byPrint;
  m_byUsed = other.m_byUsed;
  m_byScale = other.m_byScale;
  m_nScaleXNum = other.m_nScaleXNum;
  m_nScaleXDen = other.m_nScaleXDen;
  m_nScaleYNum = other.m_nScaleYNum;
  m_nScaleYDen = other.m_nScaleYDen;
  m_dwFlags = other.m_dwFlags;
  m_strComment = other.m_strComment;
  m_byPen = other.m_byPen;
  m_nPen = other.m_nPen;
  m_byColor = other.m_byColor;
  m_nColor = other.m_nColor;
  m_byLineStyle = other.m_byLineStyle;
  m_nLineStyle = other.m_nLineStyle;
  m_byReserved = other.m_byReserved;
  m_nReserved = other.m_nReserved;
  memcpy(m_byKind, other.m_byKind, sizeof(m_byKind));
  m_byNoTarget = other.m_byNoTarget;
  m_wOptionalLink = other.m_wOptionalLink;
  m_optional = other.m_optional;
  return *this;
}

CRoFilter::~CRoFilter() = default;

int CRoFilter::SetName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  m_strName = name;
  return 1;
}

int CRoFilter::SetFilterString(const char* pattern) {
  if (pattern == nullptr) return 0;
  m_strFilter = pattern;
  return 1;
}

void CRoFilter::GetScaleValue(int* nx, int* dx, int* ny, int* dy) const {
  const bool separate = IsScaleXY() != 0;
  if (nx != nullptr) *nx = m_nScaleXNum;
  if (dx != nullptr) *dx = m_nScaleXDen;
  if (ny != nullptr) *ny = separate ? m_nScaleYNum : m_nScaleXNum;
  if (dy != nullptr) *dy = separate ? m_nScaleYDen : m_nScaleXDen;
}

int CRoFilter::SetScaleValue(int nx, int dx, int ny, int dy) {
  if (nx == 0 || dx == 0 || std::fabs(static_cast<double>(nx) / dx) < 1e-6) return 0;
  m_nScaleXNum = nx;
  m_nScaleXDen = dx;
  if (IsScaleXY() && ny != 0 && dy != 0) {
    if (std::fabs(static_cast<double>(ny) / dy) < 1e-6) return 0;
    m_nScaleYNum = ny;
    m_nScaleYDen = dy;
  } else {
    m_nScaleYNum = nx;
    m_nScaleYDen = dx;
  }
  return 1;
}

int CRoFilter::AddOptionalLayer(const CRoLayer* layer) {
  return layer != nullptr ? m_optional.SetON(layer->GetNo()) : 0;
}

int CRoFilter::RemoveOptionalLayer(const CRoLayer* layer) {
  return layer != nullptr ? m_optional.SetOFF(layer->GetNo()) : 0;
}

int CRoFilter::IsOptionalLayer(int number) const { return number >= 0 && m_optional.Get(number) ? 1 : 0; }

int CRoFilter::Filterring(const char* name) const {
  if (name == nullptr) return 0;
  return RoFilter_detail::MatchName(name, std::string_view(m_strFilter.GetString(), m_strFilter.GetLength())) ? 1
                                                                                                              : 0;
}

int CRoFilter::Filterring(const CRoLayer* layer, int useOptional) const {
  using namespace RoFilter_detail;
  if (layer == nullptr) return 0;
  const int pass = IsReverse() ? 0 : 1;
  const int fail = 1 - pass;
  if (useOptional != 0 && IsOptionalLayer(layer->GetNo())) return pass;
  if (m_strFilter.IsEmpty()) return 0;
  if (!Filterring(layer->GetName())) return fail;
  if (!StateCriterion(m_byPrint, layer->IsPrint() != 0)) return fail;
  if (!StateCriterion(m_byUsed, layer->IsUsed() != 0)) return fail;
  if (m_byScale == 1 || m_byScale == 2) {
    int l[4], f[4];
    layer->GetScale(&l[0], &l[1], &l[2], &l[3]);
    GetScaleValue(&f[0], &f[1], &f[2], &f[3]);
    const bool equal = (layer->IsScaleXY() != 0) == (IsScaleXY() != 0) && memcmp(l, f, sizeof(l)) == 0;
    if (equal != (m_byScale == 1)) return fail;
  }
  if (!RuleCriterion(m_byPen, layer->IsRulePen() != 0, layer->GetRulePen(), m_nPen)) return fail;
  if (!RuleCriterion(m_byColor, layer->IsRuleColorNo() != 0, layer->GetRuleColorNo(), m_nColor)) return fail;
  if (!RuleCriterion(m_byLineStyle, layer->IsRuleLineStyle() != 0, layer->GetRuleLineStyleNo(), m_nLineStyle))
    return fail;
  const uint32_t kinds = layer->GetRuleElemType();
  if (kinds != 0) {
    for (int i = 0; i < kKinds; ++i) {
      if (!KindCriterion(m_byKind[i], (kinds >> kKindBits[i]) & 1u)) return fail;
    }
  }
  return pass;
}

void CRoFilter::Serialize(CArchive& ar) {
  using namespace RoFilter_detail;
  if (ar.IsStoring()) {
    ar << CString(kTag);
    ar << static_cast<DWORD>(kVersion);
    ar << m_strName << m_strFilter;
    ar << m_byPrint << m_byUsed << m_byScale;
    ar << static_cast<DWORD>(m_dwFlags);
    const int32_t scale[4] = {m_nScaleXNum, m_nScaleXDen, m_nScaleYNum, m_nScaleYDen};
    ar.Write(scale, sizeof(scale));
    ar << m_strComment;
    ar << m_byPen << static_cast<DWORD>(m_nPen);
    ar << m_byColor << static_cast<DWORD>(m_nColor);
    ar << m_byLineStyle << static_cast<DWORD>(m_nLineStyle);
    ar << m_byReserved << static_cast<DWORD>(m_nReserved);
    ar.Write(m_byKind, sizeof(m_byKind));
    ar << m_byNoTarget;
    ar << static_cast<WORD>(m_wOptionalLink);
    const uint8_t zeros[13] = {};
    ar.Write(zeros, sizeof(zeros));
    return;
  }

  CString tag;
  ar >> tag;
  if (tag != kTag) Fail(CArchiveException::badIndex);
  DWORD version = 0;
  ar >> version;
  if (version > 3) Fail(CArchiveException::badSchema);
  ar >> m_strName >> m_strFilter;
  ar >> m_byPrint >> m_byUsed >> m_byScale;
  DWORD flags = 0;
  ar >> flags;
  m_dwFlags = flags;
  int32_t scale[4];
  ReadBlock(ar, scale, sizeof(scale));
  m_nScaleXNum = scale[0];
  m_nScaleXDen = scale[1];
  m_nScaleYNum = scale[2];
  m_nScaleYDen = scale[3];
  if (version == 1) {
    uint8_t block[16];
    ReadBlock(ar, block, sizeof(block));
    memcpy(m_reserved, block + 3, sizeof(m_reserved));
    m_byNoTarget = 0;
    return;  // version 1 keeps its optional layers
  }
  if (version >= 2) {
    DWORD value = 0;
    ar >> m_strComment;
    ar >> m_byPen >> value;
    m_nPen = static_cast<int32_t>(value);
    ar >> m_byColor >> value;
    m_nColor = static_cast<int32_t>(value);
    ar >> m_byLineStyle >> value;
    m_nLineStyle = static_cast<int32_t>(value);
    ar >> m_byReserved >> value;
    m_nReserved = static_cast<int32_t>(value);
    ReadBlock(ar, m_byKind, sizeof(m_byKind));
    WORD link = 0;
    ar >> m_byNoTarget >> link;
    m_wOptionalLink = link;
    ReadBlock(ar, m_reserved, sizeof(m_reserved));
  }
  m_optional.Empty();
  // Layer numbers are 16-bit: a set claiming flags past them keeps none of those.
  if (version == 3) m_optional.LoadBelow(ar, 65536);
}
