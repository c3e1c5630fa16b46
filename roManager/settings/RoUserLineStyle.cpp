#include "RoUserLineStyle.h"

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"

CRoUserLineStyle::CRoUserLineStyle(const char* name, const LinAttr& attr, DWORD flags)
    : m_name(name != nullptr ? name : ""), m_attr(attr), m_flags(flags) {}

void CRoUserLineStyle::GetLineAttr(LinAttr* attr, CRoFig*) const {
  if (attr == nullptr) return;
  const DWORD off = GetDisable();
  if (!(off & RO_ULS_PEN)) attr->pen = m_attr.pen;
  if (!(off & RO_ULS_COLOR)) attr->color = m_attr.color;
  if (!(off & RO_ULS_LINESTYLE)) attr->style = m_attr.style;
  if (!(off & RO_ULS_STARTTIP)) attr->startTip = m_attr.startTip;
  if (!(off & RO_ULS_ENDTIP)) attr->endTip = m_attr.endTip;
}

int CRoUserLineStyle::Compare(const LinAttr& attr, CRoFig*) const {
  const DWORD off = GetDisable();
  struct Part {
    DWORD bit;
    bool same;
  } parts[] = {{RO_ULS_PEN, attr.pen == m_attr.pen},
               {RO_ULS_COLOR, attr.color == m_attr.color},
               {RO_ULS_LINESTYLE, attr.style == m_attr.style},
               {RO_ULS_STARTTIP, attr.startTip == m_attr.startTip},
               {RO_ULS_ENDTIP, attr.endTip == m_attr.endTip}};
  int result = 1;
  for (const Part& p : parts) {
    if (off & p.bit)
      result |= static_cast<int>(p.bit << 1);
    else if (!p.same)
      return 0;
  }
  return result;
}

void CRoUserLineStyle::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << static_cast<UINT>(m_flags) << static_cast<BYTE>(m_attr.pen) << static_cast<WORD>(m_attr.color)
       << static_cast<BYTE>(m_attr.style) << static_cast<BYTE>(m_attr.startTip) << static_cast<BYTE>(m_attr.endTip)
       << static_cast<WORD>(m_attr.fill);
  } else {
    UINT flags;
    BYTE pen, style, startTip, endTip;
    WORD color, fill;
    ar >> m_name >> flags >> pen >> color >> style >> startTip >> endTip >> fill;
    m_flags = flags;
    m_attr = LinAttr{pen, color, style, startTip, endTip, fill};
  }
}

bool CRoUserLineStyle::operator==(const CRoUserLineStyle& o) const {
  return m_name == o.m_name && m_flags == o.m_flags && m_attr.pen == o.m_attr.pen && m_attr.color == o.m_attr.color &&
         m_attr.style == o.m_attr.style && m_attr.startTip == o.m_attr.startTip &&
         m_attr.endTip == o.m_attr.endTip && m_attr.fill == o.m_attr.fill;
}

const CRoUserLineStyle* CRoUserLineStyleList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &m_styles[index];
}

int CRoUserLineStyleList::GetIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (m_styles[i].IsUsed() && CString(m_styles[i].GetUserName()) == name) return i;
  return -1;
}

int CRoUserLineStyleList::Find(const LinAttr& attr, CRoFig* fig, DWORD rules, DWORD) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (!m_styles[i].IsUsed()) continue;
    const int r = m_styles[i].Compare(attr, fig);
    if (r != 0 && (static_cast<DWORD>(r) & 0x3E & ~rules) == 0) return i;
  }
  return -1;
}

const CRoUserLineStyleList* CRoUserLineStyleLists::GetCurrent() const {
  if (m_current < 0 || m_current >= static_cast<int>(m_lists.size())) return nullptr;
  return &m_lists[m_current];
}

void CRoUserLineStyleLists::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_current);
    ar.WriteCount(m_lists.size());
    for (CRoUserLineStyleList& l : m_lists) {
      ar << l.m_name;
      ar.WriteCount(l.m_styles.size());
      for (CRoUserLineStyle& s : l.m_styles) s.Serialize(ar);
    }
    return;
  }
  int current;
  ar >> current;
  std::vector<CRoUserLineStyleList> lists;
  const DWORD_PTR n = ar.ReadCount();
  for (DWORD_PTR i = 0; i < n; ++i) {
    CRoUserLineStyleList l;
    ar >> l.m_name;
    const DWORD_PTR m = ar.ReadCount();
    for (DWORD_PTR j = 0; j < m; ++j) {
      CRoUserLineStyle s;
      s.Serialize(ar);
      l.m_styles.push_back(std::move(s));
    }
    lists.push_back(std::move(l));
  }
  m_lists = std::move(lists);
  m_current = current;
}
