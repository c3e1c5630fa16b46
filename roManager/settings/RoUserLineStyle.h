// The user's line-style lists: named sets of line attributes, each part of
// which may be left out ("any").
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "database/roDtbRecord.h"

class CRoFig;
class CArchive;

// Disable bits: the part is not applied and matches any value.
enum : DWORD {
  RO_ULS_PEN = 0x1,
  RO_ULS_COLOR = 0x2,
  RO_ULS_LINESTYLE = 0x4,
  RO_ULS_STARTTIP = 0x8,
  RO_ULS_ENDTIP = 0x10,
  RO_ULS_USED = 0x1000,
};

class CRoUserLineStyle {
 public:
  CRoUserLineStyle() = default;
  CRoUserLineStyle(const char* name, const LinAttr& attr, DWORD flags);

  int IsUsed() const { return (m_flags & RO_ULS_USED) ? 1 : 0; }
  const char* GetUserName() const { return m_name; }
  DWORD GetDisable() const { return m_flags & 0x1F; }
  DWORD GetFlags() const { return m_flags; }
  // The style's attributes over *attr: disabled parts keep the caller's.
  // The line style is the stored number; the drawing is not consulted.
  void GetLineAttr(LinAttr* attr, CRoFig* fig) const;
  const LinAttr& GetAttr() const { return m_attr; }
  // 0 when the attributes do not match; else 1 plus 0x2 (pen), 0x4 (colour),
  // 0x8 (line style), 0x10 (start tip), 0x20 (end tip) for the parts matched
  // only as "any".
  int Compare(const LinAttr& attr, CRoFig* fig) const;

  void Serialize(CArchive& ar);
  bool operator==(const CRoUserLineStyle& o) const;

 private:
  CString m_name;
  LinAttr m_attr{};
  DWORD m_flags = 0;
};

class CRoUserLineStyleList {
 public:
  CString m_name;
  std::vector<CRoUserLineStyle> m_styles;

  int GetCount() const { return static_cast<int>(m_styles.size()); }
  const CRoUserLineStyle* GetAt(int index) const;
  int GetIndex(const char* name) const;
  // The first used entry that matches and whose "any" parts are all allowed
  // by rules (the 0x2-0x20 bits of Compare); -1 when none.
  int Find(const LinAttr& attr, CRoFig* fig, DWORD rules, DWORD flags) const;
  bool operator==(const CRoUserLineStyleList& o) const { return m_name == o.m_name && m_styles == o.m_styles; }
};

// All lists and the index of the current one (-1 none).
class CRoUserLineStyleLists : public CObject {
 public:
  std::vector<CRoUserLineStyleList> m_lists;
  int m_current = -1;

  CRoUserLineStyleLists() = default;
  CRoUserLineStyleLists(const CRoUserLineStyleLists& o) : CObject(), m_lists(o.m_lists), m_current(o.m_current) {}
  CRoUserLineStyleLists& operator=(const CRoUserLineStyleLists& o) {
    m_lists = o.m_lists;
    m_current = o.m_current;
    return *this;
  }
  // The current list, or null.
  const CRoUserLineStyleList* GetCurrent() const;
  void Serialize(CArchive& ar) override;
  bool operator==(const CRoUserLineStyleLists& o) const { return m_current == o.m_current && m_lists == o.m_lists; }
};
