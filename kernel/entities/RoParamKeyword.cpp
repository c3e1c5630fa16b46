// Parametric keywords, user parameters and the display order of parameters.
#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>
#include <vector>

#include "base/RoNumString.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpCtrl.h"

namespace RoParamKeyword_detail {

// Replacement ends after this many rounds or once the text outgrows this
// size, so that values which name themselves cannot grow without end.
constexpr int kMaxRounds = 1000;
constexpr int kMaxLength = 65536;

int ReplaceAll(CString& text, const CString& name, const CString& value) {
  if (name.IsEmpty()) return 0;
  std::string s = text.GetString();
  const std::string n = name.GetString(), v = value.GetString();
  int count = 0;
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t f = s.find(n, at);
    if (f == std::string::npos) break;
    out.append(s, at, f - at);
    out += v;
    at = f + n.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(s, at, std::string::npos);
  text = out.c_str();
  return count;
}

bool HasBrace(const CString& text) { return std::strchr(text.GetString(), '{') != nullptr; }

const char* const kRefKeys[] = {"BL", "BPX", "BPY", "BX", "BY", "CX", "CY"};

// The part of a name before its first "_".
CString Prefix(const CString& name) {
  const int i = name.Find('_');
  return i < 0 ? name : name.Left(i);
}

}  // namespace RoParamKeyword_detail

using namespace RoParamKeyword_detail;

// Keywords ------------------------------------------------------------------------

int CRoParamOpCtrl::UpdateKeywordMap(CRoParamPropItem* pItem) {
  if (pItem != nullptr) {
    if (!pItem->m_strName.IsEmpty()) m_keywords.SetAt(pItem->m_strName, pItem->m_strValue);
    return 1;
  }
  m_keywords.RemoveAll();
  auto enter = [this](const CRoParamPropItem* item) {
    if (item == nullptr || item->m_strName.IsEmpty()) return;
    if (item->m_nRowKind == 30 || item->m_nRowKind == 31) {
      CRoNumString n(0, 3, -1);
      n = item->m_nValue;
      m_keywords.SetAt(item->m_strName, CString(n));
    } else {
      m_keywords.SetAt(item->m_strName, item->m_strValue);
    }
  };
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) {
    const CRoParamPropArray& items = m_ops[i]->GetItems();
    for (INT_PTR k = 0; k < items.GetSize(); ++k) enter(items[k]);
  }
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) enter(m_user[i]);
  return 1;
}

void CRoParamOpCtrl::ReplaceKeyword(CString& text, CMapStringToString* pMap) {
  if (pMap == nullptr || !HasBrace(text)) return;
  std::vector<std::pair<CString, CString>> entries;
  for (POSITION pos = pMap->GetStartPosition(); pos != nullptr;) {
    CString k, v;
    pMap->GetNextAssoc(pos, k, v);
    entries.emplace_back(k, v);
  }
  int rounds = 0;
  for (size_t i = 0; i < entries.size();) {
    if (ReplaceAll(text, entries[i].first, entries[i].second) > 0) {
      // A value may hold keywords itself: start again, within bounds.
      if (++rounds >= kMaxRounds || text.GetLength() > kMaxLength) return;
      i = 0;
      continue;
    }
    if (!HasBrace(text)) return;
    ++i;
  }
}

void CRoParamOpCtrl::ReplaceKeyword(CString& text) const { ReplaceKeyword(text, &m_keywords); }

int CRoParamOpCtrl::ReplaceOpKeyword(CRoDtbCtrl* pCtrl, int nDtb) {
  if (pCtrl == nullptr) return 0;
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) {
    CRoParamOpRec* op = m_ops[i];
    const CRoParamPropArray& items = op->GetItems();
    for (INT_PTR k = 0; k < items.GetSize(); ++k) {
      CRoParamPropItem* item = items[k];
      if (item == nullptr || !item->IsRefItem()) continue;
      const char* key = nullptr;
      for (const char* candidate : kRefKeys) {
        char name[64];
        std::snprintf(name, sizeof name, "{A%u_%s}", static_cast<unsigned>(op->GetParamNo() & 0xFFFF), candidate);
        if (item->m_strName == name) {
          key = candidate;
          break;
        }
      }
      if (key == nullptr) continue;
      CRoDtbRecord rec;
      if (std::strcmp(key, "BL") == 0) {
        if (op->GetBaseLineRec(pCtrl, nDtb, &rec, nullptr, nullptr) == 0) continue;
        item->SetValue(rec.GetLength());
      } else {
        int index = 0, mode = 0;
        if (op->GetRefPntRec(pCtrl, nDtb, &rec, &index, &mode, nullptr) == 0) continue;
        DPoint p{};
        if (rec.IsPolyLineType()) {
          if (!op->GetRefPoint(rec, index, mode == 1 ? 1 : 0, &p)) continue;
        } else {
          DPoint s{}, e{};
          if (!rec.GetTipPoint(&s, &e)) continue;
          p = index == 0 ? s : e;
          DPoint q{};
          if (mode == 1 && rec.GetMiddlePoint(&q)) p = q;
          DtArc a;
          DtEllipse el;
          if (mode == 2 && rec.IsArcType() && rec.GetDtArc(&a)) p = a.center;
          if (mode == 2 && rec.IsEllipseType() && rec.GetDtEllipse(&el)) p = el.center;
        }
        const bool x = key[std::strlen(key) - 1] == 'X';
        item->SetValue(x ? p.x : p.y);
      }
      m_keywords.SetAt(item->m_strName, item->m_strValue);
    }
  }
  return 1;
}

// User parameters -------------------------------------------------------------------

CRoParamPropItem* CRoParamOpCtrl::GetUserParamItem(int i) const {
  return i < 0 || i >= m_user.GetSize() ? nullptr : m_user[i];
}

int CRoParamOpCtrl::AddUserParamItem(CRoParamPropItem* pItem) {
  if (pItem == nullptr) return -1;
  if (pItem->m_strName.IsEmpty()) pItem->m_strName = CreateUserParamItemName();
  if (pItem->m_strName.GetLength() > 3 &&
      (FindUserParamItem(pItem->m_strName.GetString()) >= 0 || pItem->m_strName.Find("{U") < 0))
    return -1;
  pItem->m_dwFlags |= PRMITEM_USER;
  const int i = static_cast<int>(m_user.Add(pItem));
  m_keywords.SetAt(pItem->m_strName, pItem->m_strValue);
  return i;
}

int CRoParamOpCtrl::AddUserParamItem(CRoParamPropItem& item, int bReplace) {
  if (item.m_strName.IsEmpty()) item.m_strName = CreateUserParamItemName();
  if (item.m_strName.GetLength() > 3) {
    const int at = FindUserParamItem(item.m_strName.GetString());
    if (at >= 0) {
      if (bReplace == 0) return -1;
      *m_user[at] = item;
      return at;
    }
  }
  if (item.m_strName.Find("{U") < 0) return -1;
  item.m_dwFlags |= PRMITEM_USER;
  const int i = static_cast<int>(m_user.Add(new CRoParamPropItem(item)));
  m_keywords.SetAt(item.m_strName, item.m_strValue);
  return i;
}

void CRoParamOpCtrl::RemoveUserParamItem(int i) {
  if (i < 0 || i >= m_user.GetSize()) AfxThrowInvalidArgException();
  CRoParamPropItem* item = m_user[i];
  if (item != nullptr) m_keywords.RemoveKey(item->m_strName);
  m_user.RemoveAt(i);
}

int CRoParamOpCtrl::FindUserParamItem(const char* pszName) const {
  if (pszName == nullptr || *pszName == 0) return -1;
  return m_user.Find(pszName);
}

int CRoParamOpCtrl::FindUserParamItemFromTitle(const char* pszTitle, int nStart) const {
  if (pszTitle == nullptr || *pszTitle == 0 || nStart < 0 || nStart >= m_user.GetSize()) return -1;
  for (INT_PTR i = nStart; i < m_user.GetSize(); ++i)
    if (m_user[i] != nullptr && m_user[i]->m_strTitle == pszTitle) return static_cast<int>(i);
  return -1;
}

CString CRoParamOpCtrl::CreateUserParamItemName() const {
  const int count = static_cast<int>(m_user.GetSize());
  for (int n = count + 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "{U%d}", n);
    if (m_user.Find(name) < 0) return CString(name);
  }
}

// Display order -------------------------------------------------------------------

int CRoParamOpCtrl::ApplyDispOrder(CRoParamPropArray* pItems) {
  const bool own = pItems == nullptr;
  if (own) CollectParamItem(0x010F, nullptr);
  CRoParamPropArray& arr = own ? m_collected : *pItems;
  if (!own && arr.GetSize() == 0) return 0;
  std::vector<CRoParamPropItem*> pool;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) pool.push_back(arr[i]);
  arr.RemoveAll();
  std::vector<CRoParamOpRec*> newOps;
  std::vector<CRoParamPropItem*> newUser;
  bool groupOpen = false;
  CString group;
  auto flushGroup = [&]() {
    const CString lead = group + "_";
    while (!pool.empty() && pool.front() != nullptr &&
           std::strncmp(pool.front()->m_strName.GetString(), lead.GetString(), lead.GetLength()) == 0) {
      arr.Add(pool.front());
      pool.erase(pool.begin());
    }
    groupOpen = false;
  };
  for (INT_PTR d = 0; d < m_dispOrder.GetSize(); ++d) {
    const CString& name = m_dispOrder[d];
    if (groupOpen && Prefix(name) != group) flushGroup();
    CRoParamPropItem* item = nullptr;
    for (size_t k = 0; k < pool.size(); ++k)
      if (pool[k] != nullptr && pool[k]->m_strName == name) {
        item = pool[k];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    if (item == nullptr) continue;
    arr.Add(item);
    if (!own) continue;
    const char* n = item->m_strName.GetString();
    if (!groupOpen && std::strncmp(n, "{A", 2) == 0 && item->m_strName.GetLength() >= 3) {
      groupOpen = true;
      group = Prefix(item->m_strName);
      CRoParamOpRec* op = FindOpRec(item);
      if (op != nullptr && std::find(newOps.begin(), newOps.end(), op) == newOps.end()) newOps.push_back(op);
    } else if (std::strncmp(n, "{U", 2) == 0) {
      const int u = FindUserParamItem(n);
      if (u >= 0 && std::find(newUser.begin(), newUser.end(), m_user[u]) == newUser.end()) newUser.push_back(m_user[u]);
    }
  }
  for (CRoParamPropItem* item : pool)
    if (item != nullptr && item->IsInputItem()) arr.Add(item);
  if (own) {
    CRoParamOpRecArray ops;
    for (CRoParamOpRec* op : newOps) ops.Add(op);
    for (INT_PTR i = 0; i < m_ops.GetSize(); ++i)
      if (std::find(newOps.begin(), newOps.end(), m_ops[i]) == newOps.end()) ops.Add(m_ops[i]);
    m_ops.RemoveAll();
    m_ops.Append(ops);
    CRoParamPropArray user;
    for (CRoParamPropItem* u : newUser) user.Add(u);
    for (INT_PTR i = 0; i < m_user.GetSize(); ++i)
      if (std::find(newUser.begin(), newUser.end(), m_user[i]) == newUser.end()) user.Add(m_user[i]);
    m_user.RemoveAll();
    m_user.Append(user);
  }
  return 1;
}
