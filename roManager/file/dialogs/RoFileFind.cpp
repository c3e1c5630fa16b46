#include "file/dialogs/RoFileFind.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/roStrHelper.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CRoFileFind, CFileFind)

namespace {

// The default token characters: blanks, brackets, quotes, operators, the
// half-width middle dot, ";" and ":".
const char kDefaultToken[] = " ,()[]{}<>\"'=/*+-%?\xA5;:";

bool IsLead(char c) { return IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) != 0; }

// Upper-cases the single-byte letters; a lead byte's trail byte is left alone.
void UpperCp932(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsLead(s[i])) {
      ++i;
      continue;
    }
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
}

// Byte offsets where the characters of the text begin, and its length last.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

void CopyField(char* dst, BYTE* len, const char* src, bool upper) {
  std::string s = src != nullptr ? std::string(src, strnlen(src, 64)) : std::string();
  // A double-byte character cut in half at the limit is dropped.
  if (!s.empty()) {
    const std::vector<size_t> starts = CharStarts(s);
    if (starts.size() >= 2 && starts[starts.size() - 2] + 1 == s.size() && IsLead(s.back())) s.pop_back();
  }
  if (upper) UpperCp932(s);
  std::memcpy(dst, s.data(), s.size());
  dst[s.size()] = '\0';
  *len = static_cast<BYTE>(s.size());
}

int ApplyOperator(DWORD op, int cmp) {
  // cmp compares the value with the string: below 0, the string is greater.
  switch (op) {
    case 16: return cmp == 0;
    case 32: return cmp != 0;
    case 1: case 50: return cmp < 0;
    case 2: case 49: return cmp > 0;
    case 17: case 34: return cmp <= 0;
    case 18: case 33: return cmp >= 0;
    default: return 1;
  }
}

template <class Ctrl, class Get>
std::vector<CString> Names(Ctrl* ctrl, Get get) {
  std::vector<CString> out;
  if (ctrl == nullptr) return out;
  for (int i = 0; i < ctrl->GetCount(); ++i)
    if (auto* item = ctrl->GetAt(i)) out.push_back(get(item));
  return out;
}

}  // namespace

CRoFileFind::CRoFileFind() { SetTokenCode(kDefaultToken); }

CRoFileFind::CRoFileFind(const CRoFileFind& other) : CFileFind() { *this = other; }

CRoFileFind& CRoFileFind::operator=(const CRoFileFind& other) {
  if (this == &other) return *this;
  for (int g = 0; g < 2; ++g) {
    m_group[g] = other.m_group[g];
    m_bSorted[g] = other.m_bSorted[g];
  }
  m_dwReadLevel = other.m_dwReadLevel;
  std::memcpy(m_szToken, other.m_szToken, sizeof(m_szToken));
  m_bMoreFiles = other.m_bMoreFiles;
  return *this;
}

CRoFileFind::~CRoFileFind() = default;

int CRoFileFind::AddCond(DWORD dwKind, DWORD dwOption, DWORD dwOperator, const char* lpszText,
                         const char* lpszValue, int nGroup) {
  _FindCondition c{};
  c.dwKind = dwKind;
  c.dwOption = dwOption;
  c.dwOperator = dwOperator;
  const bool upper = (dwOption & RO_FIND_NOCASE) != 0;
  CopyField(c.szText, &c.nTextLen, lpszText, upper);
  CopyField(c.szValue, &c.nValueLen, lpszValue, upper);
  const int g = nGroup != 0 ? 1 : 0;
  m_group[g].push_back(c);
  m_bSorted[g] = 0;
  return 1;
}

int CRoFileFind::GetCondCount(int nGroup) const { return static_cast<int>(m_group[nGroup != 0 ? 1 : 0].size()); }

int CRoFileFind::GetCond(int nIndex, DWORD* pKind, DWORD* pOption, DWORD* pOperator, char* lpszText,
                         char* lpszValue, int nGroup) const {
  const auto& group = m_group[nGroup != 0 ? 1 : 0];
  if (nIndex < 0 || nIndex >= static_cast<int>(group.size())) return 0;
  const _FindCondition& c = group[static_cast<size_t>(nIndex)];
  if (pKind != nullptr) *pKind = c.dwKind;
  if (pOption != nullptr) *pOption = c.dwOption;
  if (pOperator != nullptr) *pOperator = c.dwOperator;
  if (lpszText != nullptr) std::memcpy(lpszText, c.szText, sizeof(c.szText));
  if (lpszValue != nullptr) std::memcpy(lpszValue, c.szValue, sizeof(c.szValue));
  return 1;
}

int CRoFileFind::DelCond(int nIndex, int nGroup) {
  auto& group = m_group[nGroup != 0 ? 1 : 0];
  if (nIndex >= static_cast<int>(group.size())) return 0;
  if (nIndex < 0)
    group.clear();
  else
    group.erase(group.begin() + nIndex);
  return 1;
}

void CRoFileFind::SetTokenCode(const char* lpszCodes) {
  std::memset(m_szToken, 0, sizeof(m_szToken));
  if (lpszCodes != nullptr) std::memcpy(m_szToken, lpszCodes, strnlen(lpszCodes, sizeof(m_szToken) - 1));
}

void CRoFileFind::GetTokenCode(char* lpszBuffer) const {
  if (lpszBuffer != nullptr) std::memcpy(lpszBuffer, m_szToken, sizeof(m_szToken));
}

int CRoFileFind::IsTokenCode(const char* lpszText) const {
  if (lpszText == nullptr || *lpszText == '\0' || m_szToken[0] == '\0') return 0;
  return std::strchr(m_szToken, *lpszText) != nullptr ? 1 : 0;
}

int CRoFileFind::CondComp(const void* a, const void* b) {
  const auto ka = static_cast<int32_t>(static_cast<const _FindCondition*>(a)->dwKind);
  const auto kb = static_cast<int32_t>(static_cast<const _FindCondition*>(b)->dwKind);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void CRoFileFind::SortCond() {
  for (int g = 0; g < 2; ++g) {
    if (m_bSorted[g]) continue;
    std::stable_sort(m_group[g].begin(), m_group[g].end(),
                     [](const _FindCondition& a, const _FindCondition& b) { return CondComp(&a, &b) < 0; });
    m_bSorted[g] = 1;
  }
}

BOOL CRoFileFind::FindFile(LPCTSTR pstrName, DWORD dwUnused) {
  SortCond();
  m_dwReadLevel = 0;
  for (const auto& group : m_group)
    for (const _FindCondition& c : group) m_dwReadLevel = std::max(m_dwReadLevel, c.dwKind & RO_FIND_READ_MASK);
  m_bMoreFiles = CFileFind::FindFile(pstrName, dwUnused) ? 1 : 0;
  return m_bMoreFiles;
}

BOOL CRoFileFind::FindNextFile() {
  while (m_bMoreFiles) {
    // The entry just reached is examined even when it is the last one.
    m_bMoreFiles = CFileFind::FindNextFile() ? 1 : 0;
    if (IsDots() || IsDirectory()) continue;
    if (Examine(GetFilePath()) && Accepts()) return TRUE;
  }
  return FALSE;
}

int CRoFileFind::Comp(const char* lpszPath) {
  SortCond();
  DWORD level = 0;
  for (const auto& group : m_group)
    for (const _FindCondition& c : group) level = std::max(level, c.dwKind & RO_FIND_READ_MASK);
  m_dwReadLevel = level;
  return Examine(lpszPath) && Accepts() ? 1 : 0;
}

int CRoFileFind::Examine(const char* lpszPath) {
  if (m_dwReadLevel == 0) return 1;
  if (lpszPath == nullptr || *lpszPath == '\0') return 0;
  if (m_dwReadLevel < RO_FIND_READ_WHOLE) {
    HANDLE h = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FigCtrl ctrl{};
    DWORD got = 0;
    const BOOL ok = ReadFile(h, &ctrl, sizeof(ctrl), &got, nullptr);
    CloseHandle(h);
    if (!ok || got != sizeof(ctrl) || std::memcmp(reinterpret_cast<const char*>(&ctrl) + 4, "Brask", 5) != 0)
      return 0;
    return m_fig.GetFigInt() != nullptr && m_fig.GetFigInt()->SetFigCtrl(&ctrl) ? 1 : 0;
  }
  return m_fig.Load(lpszPath, 0, 1) ? 1 : 0;
}

int CRoFileFind::Accepts() {
  const int n1 = GetCondCount(0), n2 = GetCondCount(1);
  // The first group, or a second one that holds conditions; an empty group matches.
  if (Comp(m_group[0].data(), n1, &m_fig, 0)) return 1;
  return n2 > 0 && Comp(m_group[1].data(), n2, &m_fig, 0) ? 1 : 0;
}

int CRoFileFind::Comp(const _FindCondition* pConds, int nCount, CRoFig* pFig, int bAny) {
  if (nCount <= 0 || pConds == nullptr) return 1;
  for (int i = 0; i < nCount; ++i) {
    const int hit = CompCond(pConds[i], pFig);
    if (bAny && hit) return 1;
    if (!bAny && !hit) return 0;
  }
  return bAny ? 0 : 1;
}

int CRoFileFind::CompAny(const _FindCondition& cond, const std::vector<CString>& strings) const {
  for (const CString& s : strings) {
    std::string copy(s.GetString(), static_cast<size_t>(s.GetLength()));
    if (cond.dwOption & RO_FIND_NOCASE) UpperCp932(copy);
    if (CompStr(&cond, copy.c_str())) return 1;
  }
  return 0;
}

int CRoFileFind::CompCond(const _FindCondition& cond, CRoFig* pFig) const {
  const DWORD kind = cond.dwKind;
  CRoFigInt* info = pFig != nullptr ? pFig->GetFigInt() : nullptr;
  if (pFig == nullptr || info == nullptr) return 0;
  // Information strings of the header block.
  if (kind >= RO_FIND_FIG_TEMPLATE && kind <= 0x02100009u) {
    static const char* const keys[] = {"Name", "Number", "Designer", "Note[1]", "Note[2]",
                                       "Note[3]", "Note[4]", "Note[5]"};
    const char* text = kind == RO_FIND_FIG_TEMPLATE ? info->GetTemplateName()
                                                    : info->GetFigInfoString(keys[kind - RO_FIND_FIG_NAME]);
    CString s;
    if (text != nullptr) s = CString(text, static_cast<int>(strnlen(text, 64)));
    return CompAny(cond, {s});
  }
  // Edit history.
  if (kind >= RO_FIND_LOG_USER_ANY && kind <= RO_FIND_LOG_COMMENT_LAST) {
    std::vector<CString> users, comments;
    if (CRoUserLogCtrl* log = pFig->GetUserLogCtrl()) {
      for (int i = 0; i < log->GetCount(); ++i) {
        const CRoUserLog* entry = log->GetAt(i);
        if (entry == nullptr) continue;
        FileAccessLog rec{};
        entry->GetAccessLog(&rec);
        users.emplace_back(rec.user, static_cast<int>(strnlen(rec.user, sizeof(rec.user))));
        comments.push_back(entry->GetComment());
      }
    }
    const bool comment = kind >= RO_FIND_LOG_COMMENT_ANY;
    const std::vector<CString>& list = comment ? comments : users;
    switch ((kind - RO_FIND_LOG_USER_ANY) % 4) {
      case 0: return CompAny(cond, list);
      case 1: return !CompAny(cond, list);
      case 2:
        return list.empty() ? cond.dwOperator == RO_FIND_OP_EMPTY : CompAny(cond, {list.front()});
      default:
        return list.empty() ? cond.dwOperator == RO_FIND_OP_EMPTY : CompAny(cond, {list.back()});
    }
  }
  // Names of the attribute tables: any entry matches, or (the kind one
  // higher) none does.
  std::vector<CString> names;
  bool isTable = true;
  switch (kind) {
    case 0x04100001u: case 0x04100002u:
      names = Names(pFig->GetLineStyleCtrl(), [](CRoLineStyle* p) { return p->GetName(); });
      break;
    case 0x05100001u: case 0x05100002u:
      names = Names(pFig->GetFontStyleCtrl(), [](CRoFontStyle* p) { return p->GetName(3); });
      break;
    case 0x06100001u: case 0x06100002u:
      names = Names(pFig->GetCharStyleCtrl(), [](CRoCharStyle* p) { return p->GetName(); });
      break;
    case 0x07100001u: case 0x07100002u:
      names = Names(pFig->GetLayerCtrl(), [](CRoLayer* p) { return p->GetName(); });
      break;
    case 0x09100001u: case 0x09100002u:
      names = Names(pFig->GetTipInfoCtrl(), [](CRoTipInfo* p) { return p->GetName(); });
      break;
    case 0x0A100001u: case 0x0A100002u:
      if (CRoExtraDataCtrl* extra = pFig->GetExtraDataCtrl())
        for (INT_PTR i = 0; i < extra->GetSize(); ++i) names.push_back((*extra)[i].GetName());
      break;
    default: isTable = false;
  }
  if (isTable) {
    const int any = CompAny(cond, names);
    return (kind & 1u) != 0 ? any : !any;
  }
  CRoDtbCtrl* dtb = pFig->GetDtbCtrl();
  if (kind == RO_FIND_STORE_NAME) {
    const char* name = cond.szValue[0] != '\0' ? cond.szValue : cond.szText;
    return dtb != nullptr && dtb->GetPtr(name) != nullptr ? 1 : 0;
  }
  if (kind == RO_FIND_RECORD_CHAR || kind == RO_FIND_RECORD_ATTR || kind == RO_FIND_RECORD_NODE ||
      kind == RO_FIND_RECORD_EXATTR || kind == RO_FIND_RECORD_PROC) {
    if (dtb == nullptr) return 0;
    DWORD mask = kind & 0x08101108u;
    if (kind & 0x8000u) mask |= 0x80000000u;
    if (kind & 0x4000u) mask |= 0x40000000u;
    const bool useText = cond.szValue[0] == '\0';
    DWORD options = useText ? 0x10u : 0u;
    if (cond.dwOption & RO_FIND_NOCASE) options |= 0x1u;
    if (cond.dwOption & RO_FIND_PATTERN) options |= 0x2u;
    if (cond.dwOption & RO_FIND_TOKEN) options |= 0x20u;
    return dtb->FindRecordString(dtb->GetActiveDtbNo(), mask, useText ? cond.szText : cond.szValue, options,
                                 nullptr, 0, 1) > 0
               ? 1
               : 0;
  }
  // Another kind neither matches nor fails.
  return 1;
}

int CRoFileFind::CompStr(const _FindCondition* pCond, const char* lpszString) const {
  if (pCond == nullptr) return 0;
  const std::string s = lpszString != nullptr ? lpszString : "";
  const std::string text(pCond->szText, strnlen(pCond->szText, 64));
  if (!text.empty()) {
    // Occurrences count only where a character begins, so a trail byte
    // never starts a match.
    const std::vector<size_t> starts = CharStarts(s);
    bool found = false;
    for (size_t k = 0; k + 1 < starts.size() && !found; ++k) {
      const size_t at = starts[k];
      if (s.compare(at, text.size(), text) != 0) continue;
      if (pCond->dwOption & RO_FIND_TOKEN) {
        const size_t end = at + text.size();
        // The character before must be a single-byte token character.
        const bool before = k == 0 || (starts[k] - starts[k - 1] == 1 && IsTokenCode(s.c_str() + starts[k - 1]));
        const bool endsOnChar = std::binary_search(starts.begin(), starts.end(), end);
        const bool after = end == s.size() || (endsOnChar && IsTokenCode(s.c_str() + end));
        if (!before || !after) continue;
      }
      found = true;
    }
    if (!found) return 0;
  }
  if (pCond->dwOperator & RO_FIND_OP_EMPTY) {
    const bool empty = s.empty();
    return (pCond->dwOperator & 0x20u) ? !empty : empty;
  }
  if (pCond->szValue[0] == '\0') return 1;
  int cmp;
  if (pCond->dwOption & RO_FIND_PATTERN)
    cmp = roStrCompWildcard(pCond->szValue, s.c_str());
  else
    cmp = std::strcmp(pCond->szValue, s.c_str());
  return ApplyOperator(pCond->dwOperator, cmp);
}
