// The converter registry and its worker lists.
#include "figure/RoConvItem.h"

#include <algorithm>
#include <cstring>

#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "ole/oleauto.h"

IMPLEMENT_DYNCREATE(CRoConvItem, CObject)
IMPLEMENT_DYNCREATE(CRoConvItemCtrl, CObject)

namespace RoConvItem_detail {

// Converters that write several versions of their format: the filter names
// of their version children, indexed by version (entry 0 a class name).
struct VersionRow {
  const char* cls;
  int children;
  const char* texts[4];
};

const VersionRow kVersionRows[] = {
    {"CRoMvSymbolConv", 2, {"CRoMvConv", "MOLTREVA 9 シンボル(*.sbl)", "MOLTSEVA 10 シンボル (*.sbl)", nullptr}},
    {"CRoMvConv", 2, {"CRoMvConv", "MOLTREVA 9 (*.mv)", "MOLTSEVA 10 (*.mv)", nullptr}},
    {"CRoSfcConv", 3, {"CRoSfcConv", "SXF(SFC) Ver2 (*.sfc)", "SXF(SFC) Ver3 (*.sfc)", "SXF(SFC) Ver3.1 (*.sfc)"}},
    {"CRoP21Conv", 3, {"CRoP21Conv", "SXF(P21) Ver2 (*.p21)", "SXF(P21) Ver3 (*.p21)", "SXF(P21) Ver3.1 (*.p21)"}},
    {"CRoSfzConv",
     3,
     {"CRoSfzConv", "SXF(SFC Zip) Ver2 (*.sfz)", "SXF(SFC Zip) Ver3 (*.sfz)", "SXF(SFC Zip) Ver3.1 (*.sfz)"}},
    {"CRoP2zConv",
     3,
     {"CRoP2zConv", "SXF(P21 Zip) Ver2 (*.p2z)", "SXF(P21 Zip) Ver3 (*.p2z)", "SXF(P21 Zip) Ver3.1 (*.p2z)"}},
};

const VersionRow* FindRow(const char* cls) {
  if (cls == nullptr) return nullptr;
  for (const VersionRow& r : kVersionRows)
    if (std::strcmp(r.cls, cls) == 0) return &r;
  return nullptr;
}

DWORD Capabilities(const CRoConverter* p) {
  return (p->IsLoadEnable(nullptr, 0) ? CRoConvItem::ATTR_LOAD : 0u) |
         (p->IsSaveEnable(nullptr, 0) ? CRoConvItem::ATTR_SAVE : 0u);
}

CRoConverter* ConverterByName(const CString& name) {
  CRoFigManager* pMgr = roPeekFigManager();
  return pMgr != nullptr && !name.IsEmpty() ? pMgr->GetConverter(name) : nullptr;
}

constexpr const char* kSaveVerNo = "SaveVerNo";

// A bound converter that has since left the manager's list (destroyed) is no
// longer reached through the entry.
CRoConverter* Live(CRoConverter* p) {
  if (p == nullptr) return nullptr;
  CRoFigManager* pMgr = roPeekFigManager();
  if (pMgr == nullptr) return nullptr;
  const std::vector<CRoConverter*>& list = pMgr->GetConverterList();
  return std::find(list.begin(), list.end(), p) != list.end() ? p : nullptr;
}

}  // namespace RoConvItem_detail

using namespace RoConvItem_detail;

// ---------------------------------------------------------------------------
// CRoConvItem

CRoConvItem::CRoConvItem(const CRoConvItem& other) : CObject() { *this = other; }

CRoConvItem& CRoConvItem::operator=(const CRoConvItem& other) {
  if (this == &other) return *this;
  m_pConv = other.m_pConv;
  m_strName = other.m_strName;
  m_strFilterName = other.m_strFilterName;
  m_dwAttr = other.m_dwAttr;
  m_nChildCount = other.m_nChildCount;
  m_nVersion = other.m_nVersion;
  m_nLastVersion = other.m_nLastVersion;
  return *this;
}

CRoConvItem::CRoConvItem(CRoConverter* pConv, int nChildren) {
  if (pConv == nullptr) return;
  m_pConv = pConv;
  m_strName = pConv->GetClassStringA();
  m_strFilterName = pConv->GetFilterNameString(0);
  m_dwAttr = Capabilities(pConv);
  if (nChildren > 0) {
    m_dwAttr |= ATTR_CHILD;
    m_nChildCount = nChildren;
  }
}

CRoConvItem::CRoConvItem(CRoConverter* pConv, int nVersion, const char* lpszFilterName) {
  if (pConv == nullptr || !pConv->IsSaveEnable(nullptr, 0)) return;
  m_pConv = pConv;
  m_strName = pConv->GetClassStringA();
  m_strFilterName = lpszFilterName != nullptr ? lpszFilterName : "";
  m_dwAttr = ATTR_SAVE | ATTR_VERFIXED;
  m_nVersion = nVersion;
}

CRoConvItem::~CRoConvItem() = default;

void CRoConvItem::SetConv(const char* lpszName, const char* lpszFilterName, DWORD dwAttr) {
  if (lpszName == nullptr) return;
  m_strName = lpszName;
  if (lpszFilterName != nullptr) {
    m_strFilterName = lpszFilterName;
    m_dwAttr = dwAttr & ATTR_MASK;
  }
}

void CRoConvItem::SetConv(CRoConverter* pConv, const char* lpszFilterName, DWORD dwAttr) {
  if (pConv == nullptr) return;
  m_pConv = pConv;
  m_strName = pConv->GetClassStringA();
  m_strFilterName =
      lpszFilterName != nullptr && *lpszFilterName != 0 ? CString(lpszFilterName) : pConv->GetFilterNameString(m_nVersion);
  m_dwAttr = dwAttr != 0 ? (dwAttr & ATTR_MASK) : Capabilities(pConv);
}

CRoConverter* CRoConvItem::Bind() const {
  m_pConv = Live(m_pConv);
  if (m_pConv == nullptr) {
    CRoConverter* p = ConverterByName(m_strName);
    if (p == nullptr) return nullptr;
    m_pConv = p;
  }
  if (m_strFilterName.IsEmpty()) m_strFilterName = m_pConv->GetFilterNameString(m_nVersion);
  return m_pConv;
}

CString CRoConvItem::GetFilterNameString() const {
  if (m_strName.IsEmpty() || Bind() == nullptr) return CString();
  return m_strFilterName;
}

CString CRoConvItem::GetFileTypeString() const {
  CRoConverter* p = Bind();
  if (p == nullptr) return CString();
  const char* ext = p->GetExtType();
  const int cut = int(ext != nullptr ? std::strlen(ext) : 0) + 3;
  const int keep = m_strFilterName.GetLength() - cut;
  if (keep < 0) return CString();
  CString s = m_strFilterName.Left(keep);
  s.TrimRight();
  return s;
}

CString CRoConvItem::GetFileExtString() const {
  CRoConverter* p = Bind();
  return p != nullptr ? CString(p->GetExtType()) : CString();
}

void CRoConvItem::SetEnable(int bEnable) {
  if (bEnable) {
    m_dwAttr &= ~DWORD(ATTR_DISABLE);
  } else {
    m_dwAttr |= ATTR_DISABLE;
  }
}

int CRoConvItem::SetWriteVersion() {
  CRoConverter* p = Bind();
  if (p == nullptr) return 0;
  if (m_dwAttr & ATTR_VERFIXED) {
    VARIANT v;
    VariantInit(&v);
    if (p->GetProperty(kSaveVerNo, v) && v.vt != VT_EMPTY && v.vt != VT_ERROR) {
      VARIANT n;
      VariantInit(&n);
      if (VariantChangeType(&n, &v, 0, VT_I4) == S_OK) m_nLastVersion = n.lVal;
      VariantClear(&n);
    }
    if (v.vt == VT_BSTR) VariantClear(&v);
    VARIANT set;
    VariantInit(&set);
    set.vt = VT_I4;
    set.lVal = m_nVersion;
    p->SetProperty(kSaveVerNo, set);
  }
  return m_nLastVersion;
}

void CRoConvItem::RestoreWriteVersion() {
  CRoConverter* p = Bind();
  if (p == nullptr || !(m_dwAttr & ATTR_VERFIXED) || m_nLastVersion <= 0) return;
  VARIANT set;
  VariantInit(&set);
  set.vt = VT_I4;
  set.lVal = m_nLastVersion;
  p->SetProperty(kSaveVerNo, set);
  m_nLastVersion = 0;
}

// ---------------------------------------------------------------------------
// CRoConvItemCtrl

CRoConvItemCtrl::~CRoConvItemCtrl() { RemoveAll(); }

void CRoConvItemCtrl::RemoveAll() {
  std::vector<CRoConvItem*> items;
  items.swap(m_items);
  for (CRoConvItem* p : items) delete p;
}

void CRoConvItemCtrl::FillIfEmpty() {
  if (m_items.empty() && m_dwKind == KIND_ALL) SetDefault();
}

void CRoConvItemCtrl::ForgetConverter(const CRoConverter* pConv) {
  for (CRoConvItem* p : m_items)
    if (p != nullptr && p->m_pConv == pConv) p->m_pConv = nullptr;
}

int CRoConvItemCtrl::Add(CRoConverter* pConv, int bEnable, int* pAdded) {
  if (pConv == nullptr) return -1;
  const DWORD attr = Capabilities(pConv) | (bEnable ? 0u : DWORD(CRoConvItem::ATTR_DISABLE));
  const int first = GetSize();
  const char* cls = pConv->GetClassStringA();
  if (const VersionRow* row = FindRow(cls)) {
    CString comment = pConv->GetComment();
    CString ext = pConv->GetExtType();
    comment.Trim(',');
    ext.Trim(',');
    auto* parent = new CRoConvItem;
    parent->m_pConv = pConv;
    parent->m_strName = cls;
    parent->m_strFilterName.Format("%s (*%s)", comment.GetString(), ext.GetString());
    parent->m_dwAttr = attr | CRoConvItem::ATTR_CHILD;
    parent->m_nChildCount = row->children;
    m_items.push_back(parent);
    for (int i = 1; i <= row->children; ++i) {
      auto* child = new CRoConvItem;
      child->m_pConv = pConv;
      child->m_strName = cls;
      child->m_dwAttr = CRoConvItem::ATTR_SAVE | CRoConvItem::ATTR_VERFIXED |
                        (bEnable ? 0u : DWORD(CRoConvItem::ATTR_DISABLE));
      child->m_nChildCount = i;
      child->m_nVersion = i;
      child->m_strFilterName = row->texts[i];
      m_items.push_back(child);
    }
  } else {
    CObArray entries;
    pConv->GetConvItem(entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
      CObject* pObj = entries[i];
      auto* item = pObj != nullptr && pObj->IsKindOf(RUNTIME_CLASS(CRoConvItem)) ? static_cast<CRoConvItem*>(pObj)
                                                                                 : nullptr;
      if (item == nullptr) {
        delete pObj;
        continue;
      }
      if (!bEnable) item->m_dwAttr |= CRoConvItem::ATTR_DISABLE;
      m_items.push_back(item);
    }
  }
  const int added = GetSize() - first;
  if (pAdded != nullptr) *pAdded = added;
  return added > 0 ? first : -1;
}

int CRoConvItemCtrl::Add(const CRoConvItem* pItem) {
  if (pItem == nullptr) return -1;
  auto* copy = new CRoConvItem(*pItem);
  copy->m_dwAttr &= ~DWORD(CRoConvItem::ATTR_CHILD | CRoConvItem::ATTR_VERFIXED);
  copy->m_nChildCount = 0;
  m_items.push_back(copy);
  return GetSize() - 1;
}

int CRoConvItemCtrl::AddChild(int nParent, const CRoConvItem* pChild) {
  if (nParent < 0 || nParent >= GetSize() || pChild == nullptr || !(pChild->m_dwAttr & CRoConvItem::ATTR_VERFIXED))
    return -1;
  CRoConvItem* parent = m_items[size_t(nParent)];
  if (parent == nullptr || parent->m_strName != pChild->m_strName) return -1;
  parent->m_dwAttr |= CRoConvItem::ATTR_CHILD;
  const int count = std::max(parent->m_nChildCount, 0) + 1;
  parent->m_nChildCount = count;
  auto* copy = new CRoConvItem(*pChild);
  copy->m_nChildCount = count;
  if (copy->m_strFilterName.IsEmpty()) {
    if (const VersionRow* row = FindRow(copy->m_strName)) {
      if (copy->m_nVersion >= 0 && copy->m_nVersion <= row->children) copy->m_strFilterName = row->texts[copy->m_nVersion];
    } else if (CRoConverter* p = ConverterByName(copy->m_strName)) {
      copy->m_strFilterName = p->GetFilterNameString(copy->m_nVersion);
    }
  }
  const int at = std::min(nParent + count, GetSize());
  m_items.insert(m_items.begin() + at, copy);
  return at;
}

void CRoConvItemCtrl::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= GetSize()) return;
  CRoConvItem* p = m_items[size_t(nIndex)];
  size_t end = size_t(nIndex) + 1;
  if (p != nullptr && p->HasChild())
    while (end < m_items.size() && m_items[end] != nullptr && m_items[end]->IsWriteVerFixed()) ++end;
  for (size_t i = size_t(nIndex); i < end; ++i) delete m_items[i];
  m_items.erase(m_items.begin() + nIndex, m_items.begin() + long(end));
}

int CRoConvItemCtrl::Copy(const CRoConvItemCtrl& other) {
  if (other.m_dwKind != m_dwKind) return 0;
  if (&other == this) return 1;
  RemoveAll();
  for (const CRoConvItem* p : other.m_items) m_items.push_back(p != nullptr ? new CRoConvItem(*p) : nullptr);
  return 1;
}

CRoConverter* CRoConvItemCtrl::operator[](int nIndex) {
  FillIfEmpty();
  CRoConvItem* p = GetAtConvItem(nIndex);
  if (p == nullptr) return nullptr;
  CRoConverter* bound = Live(p->m_pConv);
  return bound != nullptr ? bound : ConverterByName(p->m_strName);
}

CRoConvItem* CRoConvItemCtrl::GetAtConvItem(int nIndex) {
  FillIfEmpty();
  return nIndex >= 0 && nIndex < GetSize() ? m_items[size_t(nIndex)] : nullptr;
}

void CRoConvItemCtrl::SetAtConvItem(int nIndex, CRoConvItem* pItem) {
  if (pItem == nullptr || nIndex < 0 || nIndex >= GetSize()) return;
  m_items[size_t(nIndex)] = pItem;
}

DWORD CRoConvItemCtrl::GetAttr(int nIndex) {
  CRoConvItem* p = GetAtConvItem(nIndex);
  return p != nullptr ? p->m_dwAttr : 0;
}

CString CRoConvItemCtrl::GetFileTypeString(int nIndex) {
  CRoConvItem* p = GetAtConvItem(nIndex);
  return p != nullptr ? p->GetFileTypeString() : CString();
}

CString CRoConvItemCtrl::GetFileExtString(int nIndex) {
  CRoConvItem* p = GetAtConvItem(nIndex);
  return p != nullptr ? p->GetFileExtString() : CString();
}

CString CRoConvItemCtrl::GetFilterNameString(int nIndex) {
  CRoConvItem* p = GetAtConvItem(nIndex);
  return p != nullptr ? p->m_strFilterName : CString();
}

void CRoConvItemCtrl::SetEnable(int nIndex, int bEnable) {
  if (CRoConvItem* p = GetAtConvItem(nIndex)) p->SetEnable(bEnable);
}

int CRoConvItemCtrl::IsEnable(int nIndex) {
  CRoConvItem* p = GetAtConvItem(nIndex);
  return p != nullptr ? p->IsEnable() : 0;
}

std::vector<CRoConvItem*> CRoConvItemCtrl::TakeGroup(int nIndex) {
  size_t end = size_t(nIndex) + 1;
  while (end < m_items.size() && m_items[end] != nullptr && m_items[end]->IsWriteVerFixed()) ++end;
  std::vector<CRoConvItem*> group(m_items.begin() + nIndex, m_items.begin() + long(end));
  m_items.erase(m_items.begin() + nIndex, m_items.begin() + long(end));
  return group;
}

int CRoConvItemCtrl::MoveUp(int nIndex) {
  if (m_dwKind == KIND_SAVE) return -1;
  if (nIndex < 0) AfxThrowInvalidArgException();
  if (nIndex >= GetSize()) return nIndex;
  const std::vector<CRoConvItem*> group = TakeGroup(nIndex);
  int at = nIndex - 1;
  while (at > 0 && m_items[size_t(at)] != nullptr && m_items[size_t(at)]->IsWriteVerFixed()) --at;
  if (at < 0) at = 0;
  m_items.insert(m_items.begin() + at, group.begin(), group.end());
  return at;
}

int CRoConvItemCtrl::MoveDown(int nIndex) {
  if (m_dwKind == KIND_SAVE) return -1;
  if (nIndex < 0) AfxThrowInvalidArgException();
  if (nIndex >= GetSize()) return nIndex;
  const std::vector<CRoConvItem*> group = TakeGroup(nIndex);
  int at = nIndex + 1;
  while (at < GetSize() && m_items[size_t(at)] != nullptr && m_items[size_t(at)]->IsWriteVerFixed()) ++at;
  if (at > GetSize()) at = GetSize();
  m_items.insert(m_items.begin() + at, group.begin(), group.end());
  return at;
}

int CRoConvItemCtrl::GetWorker(CRoConvItemCtrl& out, DWORD dwKind, DWORD dwFileKinds, int bWithDisabled) {
  if (m_dwKind != KIND_ALL || &out == this) return 0;
  out.RemoveAll();
  CRoFigManager* pMgr = roGetFigManager();
  std::vector<CRoConverter*> work = pMgr->GetConverterList();
  if (work.empty()) return 0;
  FillIfEmpty();
  auto fitsKinds = [&](CRoConverter* p, DWORD caps) {
    if (dwKind != 0 && (dwKind & caps) == 0) return false;
    if (dwFileKinds != 0 && p->GetFileKind(dwFileKinds) == 0) return false;
    return true;
  };

  size_t i = 0;
  while (i < m_items.size()) {
    CRoConvItem* e = m_items[i];
    if (e == nullptr || e->IsWriteVerFixed()) {
      ++i;
      continue;
    }
    CRoConverter* conv = e->m_pConv = Live(e->m_pConv);
    if (conv == nullptr) {
      auto it = std::find_if(work.begin(), work.end(), [&](CRoConverter* p) {
        const char* cls = p->GetClassStringA();
        return cls != nullptr && e->m_strName == cls;
      });
      if (it != work.end()) {
        conv = *it;
        e->m_pConv = conv;
        work.erase(it);
      }
    }
    const DWORD caps = conv != nullptr ? Capabilities(conv) : 0;
    if (conv == nullptr || (!e->IsEnable() && !bWithDisabled) || !fitsKinds(conv, caps)) {
      ++i;
      continue;
    }
    if (e->m_strFilterName.IsEmpty()) e->m_strFilterName = conv->GetFilterNameString(e->m_nVersion);
    e->m_dwAttr = (e->m_dwAttr & ~DWORD(CRoConvItem::ATTR_LOAD | CRoConvItem::ATTR_SAVE | CRoConvItem::ATTR_VERFIXED)) | caps;
    const int idx = out.Add(e);
    size_t next = i + 1;
    if (e->HasChild() && !(dwKind & CRoConvItem::ATTR_LOAD)) {
      out.m_items[size_t(idx)]->m_dwAttr |= CRoConvItem::ATTR_CHILD;
      std::vector<CRoConvItem*> kids;
      size_t j = i + 1;
      for (int k = 0; k < e->m_nChildCount && j < m_items.size(); ++k, ++j) {
        CRoConvItem* c = m_items[j];
        if (c == nullptr || !c->IsWriteVerFixed()) break;
        if (c->IsEnable() || bWithDisabled) kids.push_back(c);
      }
      next = j;
      std::stable_sort(kids.begin(), kids.end(),
                       [](const CRoConvItem* a, const CRoConvItem* b) { return a->m_nVersion > b->m_nVersion; });
      for (CRoConvItem* c : kids) {
        c->m_pConv = conv;
        if (c->m_strFilterName.IsEmpty()) c->m_strFilterName = conv->GetFilterNameString(c->m_nVersion);
        c->m_dwAttr = (c->m_dwAttr & ~DWORD(CRoConvItem::ATTR_LOAD | CRoConvItem::ATTR_SAVE)) |
                      (caps & ~DWORD(CRoConvItem::ATTR_LOAD)) | CRoConvItem::ATTR_VERFIXED;
        out.AddChild(idx, c);
      }
    }
    i = next;
  }

  for (CRoConverter* conv : work) {
    const char* cls = conv->GetClassStringA();
    if (cls == nullptr || out.FindConvItemIndex(cls) >= 0) continue;
    const DWORD caps = Capabilities(conv);
    if (caps == 0 || !fitsKinds(conv, caps)) continue;
    const int reg = FindConvItemIndex(cls);
    CRoConvItem entry;
    if (reg >= 0) {
      if (!m_items[size_t(reg)]->IsEnable() && !bWithDisabled) continue;
      entry = *m_items[size_t(reg)];
    } else {
      entry.m_strName = cls;
      entry.m_strFilterName = conv->GetFilterNameString(0);
      entry.m_dwAttr = caps;
    }
    entry.m_pConv = conv;
    const int idx = out.Add(&entry);
    if (reg >= 0 && m_items[size_t(reg)]->HasChild())
      for (size_t j = size_t(reg) + 1; j < m_items.size(); ++j) {
        CRoConvItem* c = m_items[j];
        if (c == nullptr || !c->IsWriteVerFixed() || c->m_strName != cls) break;
        out.AddChild(idx, c);
      }
  }

  const DWORD drop = dwKind == KIND_SAVE_VERSIONS ? DWORD(CRoConvItem::ATTR_CHILD)
                     : dwKind == KIND_SAVE        ? DWORD(CRoConvItem::ATTR_VERFIXED)
                                                  : 0u;
  if (drop != 0) {
    auto keep = std::stable_partition(out.m_items.begin(), out.m_items.end(),
                                      [drop](CRoConvItem* p) { return (p->m_dwAttr & drop) == 0; });
    for (auto it = keep; it != out.m_items.end(); ++it) delete *it;
    out.m_items.erase(keep, out.m_items.end());
  }
  out.m_dwKind = dwKind;
  return out.m_items.empty() ? 0 : 1;
}

int CRoConvItemCtrl::FindConvItemIndex(const char* lpszName) const {
  if (lpszName == nullptr) return -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] != nullptr && m_items[i]->m_strName == lpszName) return int(i);
  return -1;
}

CRoConvItem* CRoConvItemCtrl::FindConvItem(const char* lpszName) const {
  const int i = FindConvItemIndex(lpszName);
  return i < 0 ? nullptr : m_items[size_t(i)];
}

int CRoConvItemCtrl::SetDefault() {
  RemoveAll();
  const std::vector<CRoConverter*> list = roGetFigManager()->GetConverterList();
  if (list.empty()) return 0;
  for (CRoConverter* p : list) {
    const char* cls = p->GetClassStringA();
    if (Capabilities(p) != 0 && cls != nullptr && FindConvItemIndex(cls) < 0) Add(p, 1, nullptr);
  }
  return 1;
}

CString CRoConvItemCtrl::GetFilterString() const {
  CString s, part;
  for (const CRoConvItem* p : m_items) {
    if (p == nullptr) continue;
    part.Format("%s|*%s|", p->m_strFilterName.GetString(), p->GetFileExtString().GetString());
    s += part;
  }
  return s;
}

void CRoConvItemCtrl::SetDisableConvName(const CStringArray& names) {
  for (CRoConvItem* p : m_items) {
    if (p == nullptr) continue;
    bool listed = false;
    for (INT_PTR i = 0; i < names.GetSize() && !listed; ++i) listed = p->m_strName == names[i];
    p->SetEnable(listed ? 0 : 1);
  }
}

void CRoConvItemCtrl::SetDisableConvName(const char* lpszName, int bDisable) {
  if (lpszName == nullptr) return;
  for (CRoConvItem* p : m_items)
    if (p != nullptr && p->m_strName == lpszName) p->SetEnable(bDisable ? 0 : 1);
}

int CRoConvItemCtrl::GetDisableConvName(CStringArray& names) const {
  names.RemoveAll();
  for (const CRoConvItem* p : m_items)
    if (p != nullptr && !p->IsEnable() && !p->IsWriteVerFixed() && !p->m_strName.IsEmpty()) names.Add(p->m_strName);
  return int(names.GetSize());
}

void CRoConvItemCtrl::SetDispOrderConvName(const CStringArray& names) {
  if (names.GetSize() == 0) return;
  FillIfEmpty();
  std::vector<CRoConvItem*> work;
  for (const CRoConvItem* p : m_items)
    if (p != nullptr) work.push_back(new CRoConvItem(*p));
  std::vector<CRoConvItem*> order;
  for (INT_PTR n = 0; n < names.GetSize(); ++n) {
    auto it = std::find_if(work.begin(), work.end(), [&](CRoConvItem* p) { return p->m_strName == names[n]; });
    if (it == work.end()) continue;
    auto end = it + 1;
    if ((*it)->HasChild())
      for (int k = 0; k < (*it)->m_nChildCount && end != work.end() && (*end)->IsWriteVerFixed(); ++k) ++end;
    order.insert(order.end(), it, end);
    work.erase(it, end);
  }
  order.insert(order.end(), work.begin(), work.end());
  RemoveAll();
  m_items = std::move(order);
}

int CRoConvItemCtrl::GetDispOrderConvName(CStringArray& names) const {
  names.RemoveAll();
  for (const CRoConvItem* p : m_items)
    if (p != nullptr && !p->IsWriteVerFixed() && !p->m_strName.IsEmpty()) names.Add(p->m_strName);
  return int(names.GetSize());
}
