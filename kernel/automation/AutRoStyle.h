// The drawing's style tables as scripts edit them: table objects over a
// working copy of a drawing's character, font or line style table, written
// back by Apply, and the entry objects, each either owning its style or a
// view of an entry of a table object's working copy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/AutRoBinding.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"

namespace brask::aut {

// A text of an entry as a BSTR, and the empty one of an entry that is gone.
BSTR Text(const CString& s);
BSTR NoText();

// Whether the drawing is still open (listed among the live figures; any
// drawing while the kernel keeps no such list).
bool IsOpenDrawing(const CRoFig* pFig);

// The table a table object works on: its own working copy of a drawing's
// table (Copy), or a table it is given to use as it stands (Use). Both
// answer null once the drawing they belong to has closed or no longer holds
// the table, so every member then answers as without a table.
template <class Table>
class CAutTableCopy {
 public:
  using TableOf = Table* (CRoFig::*)() const;

  CAutTableCopy() = default;
  static CAutTableCopy Copy(Table* pDrawing, TableOf part) {
    CAutTableCopy t;
    if (pDrawing == nullptr) return t;
    t.Watch(pDrawing, part);
    t.m_owned = std::make_unique<Table>(*pDrawing);
    t.m_pWork = t.m_owned.get();
    t.m_pDrawing = pDrawing;
    return t;
  }
  static CAutTableCopy Use(Table* pTable, TableOf part) {
    CAutTableCopy t;
    if (pTable == nullptr) return t;
    t.Watch(pTable, part);
    t.m_pWork = pTable;
    return t;
  }

  // The table in use; null without one.
  Table* Work() const { return Open() ? m_pWork : nullptr; }
  // The drawing's table the copy goes back to; null without one.
  Table* Drawing() const { return Open() ? m_pDrawing : nullptr; }
  CRoFig* Fig() const { return Open() ? m_pFig : nullptr; }

 private:
  void Watch(Table* pTable, TableOf part) {
    m_pFig = pTable->GetFig();
    m_part = part;
    m_pWatched = pTable;
  }
  bool Open() const {
    if (m_pWatched == nullptr || m_pFig == nullptr) return m_pWork != nullptr;
    return IsOpenDrawing(m_pFig) && (m_pFig->*m_part)() == m_pWatched;
  }

  std::unique_ptr<Table> m_owned;
  Table* m_pWork = nullptr;
  Table* m_pDrawing = nullptr;
  CRoFig* m_pFig = nullptr;
  Table* m_pWatched = nullptr;
  TableOf m_part = nullptr;
};

// The entries a table object has handed out as views, by key: a view finds
// its entry again only while the table still holds that very entry under
// its number.
template <class Entry>
class CAutEntryKeys {
 public:
  LONG Remember(Entry* p, LONG nNo) {
    const auto found = m_index.find({p, nNo});
    if (found != m_index.end()) return found->second;
    m_keys.emplace_back(p, nNo);
    const LONG key = LONG(m_keys.size() - 1);
    m_index.emplace(m_keys.back(), key);
    return key;
  }
  // The table object removes the entry: its views find nothing from now on,
  // also once a new entry takes the freed address under the same number.
  void Forget(const Entry* p) {
    if (p == nullptr) return;
    for (auto& k : m_keys) {
      if (k.first != p) continue;
      m_index.erase(k);
      k.first = nullptr;
    }
  }
  // Forgets the entry at the index, or every entry for a negative index (the
  // table's Remove takes both).
  template <class Table>
  void ForgetAt(const Table* t, int index) {
    if (index >= 0)
      Forget(t->GetAt(index));
    else
      ForgetAll();
  }
  void ForgetAll() {
    for (auto& k : m_keys) k.first = nullptr;
    m_index.clear();
  }
  // holds(entry, number) tells whether the table still has it.
  template <class Holds>
  Entry* Find(LONG nKey, Holds holds) const {
    if (nKey < 0 || size_t(nKey) >= m_keys.size()) return nullptr;
    const auto& k = m_keys[size_t(nKey)];
    return k.first != nullptr && holds(k.first, k.second) ? k.first : nullptr;
  }
  // The entry of a style table, which holds each entry under its number.
  template <class Table>
  Entry* FindStyle(const Table* t, LONG nKey) const {
    if (t == nullptr) return nullptr;
    return Find(nKey, [t](Entry* p, LONG no) { return t->GetStyle(no) == p; });
  }

 private:
  std::vector<std::pair<Entry*, LONG>> m_keys;
  std::map<std::pair<Entry*, LONG>, LONG> m_index;
};

// A long and a double as variants, and a one-dimensional array of variants
// with lower bound 0 holding them (an empty variant when none can be made).
VARIANT LongVariant(LONG n);
VARIANT DoubleVariant(double d);
VARIANT VariantArray(const std::vector<VARIANT>& items);

// Variants kept until the list goes, however its building ends (an object
// handed out before a later one fails is let go).
class CVariantList {
 public:
  explicit CVariantList(size_t nExpected) { m_items.reserve(nExpected); }
  CVariantList(const CVariantList&) = delete;
  CVariantList& operator=(const CVariantList&) = delete;
  ~CVariantList() {
    for (VARIANT& v : m_items) VariantClear(&v);
  }
  void Add(const VARIANT& v) { m_items.push_back(v); }
  // An array of copies, as VariantArray.
  VARIANT Array() const { return VariantArray(m_items); }

 private:
  std::vector<VARIANT> m_items;
};

// The common answers of FindIndex, which differ between the tables.
struct FindIndexCodes {
  LONG empty;     // an empty or missing variant
  LONG notFound;  // a name or number not in the table
  LONG badValue;  // a value that is no integer
};
constexpr LONG kFindNoTable = -999;
// A string looks up by name (an empty one gives 0), anything else by style
// number; a negative number gives negative(). byName and byNumber give an
// index or a negative value.
template <class ByName, class ByNumber, class Negative>
LONG FindIndexOf(const VARIANT& varItem, const FindIndexCodes& codes, ByName byName, ByNumber byNumber,
                 Negative negative);

}  // namespace brask::aut

class CAutRoCharStyle : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoCharStyle, CRoCharStyle)
  // The style in effect; null for a view whose entry is gone.
  CRoCharStyle* Entry() { return m_bind.Get(); }
  BSTR GetName();
  void SetName(const char* v);
  LONG GetStyleNo();
  LONG GetAttr();
  void SetAttr(LONG v);
  IDispatch* GetInfo();
  BOOL GetbUsePen();
  void SetbUsePen(BOOL v);
  BOOL GetbUseColor();
  void SetbUseColor(BOOL v);
  BOOL GetbUseHBase();
  void SetbUseHBase(BOOL v);
  BOOL GetbUseVBase();
  void SetbUseVBase(BOOL v);
  BOOL GetbUseFont();
  void SetbUseFont(BOOL v);
  BOOL GetbUseHLine();
  void SetbUseHLine(BOOL v);
  BOOL GetbUseHeight();
  void SetbUseHeight(BOOL v);
  BOOL GetbUseWidth();
  void SetbUseWidth(BOOL v);
  BOOL GetbUseDist();
  void SetbUseDist(BOOL v);
  BOOL GetbUseSlope();
  void SetbUseSlope(BOOL v);
  BOOL GetbUseSlant();
  void SetbUseSlant(BOOL v);
  BOOL GetbLineDist();
  void SetbLineDist(BOOL v);
  BOOL mSetInfo(IDispatch* dspInfo, BOOL bUsed);

 private:
  BOOL Bit(DWORD bit);
  void SetBit(DWORD bit, BOOL on);
};

class CAutRoFontStyle : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoFontStyle, CRoFontStyle)
  CRoFontStyle* Entry() { return m_bind.Get(); }
  BSTR GetFaceName();
  void SetFaceName(const char* v);
  BOOL GetbBold();
  void SetbBold(BOOL v);
  BOOL GetbItalic();
  void SetbItalic(BOOL v);
  BOOL GetbUnderLine();
  void SetbUnderLine(BOOL v);
  BOOL GetbStrikeOut();
  void SetbStrikeOut(BOOL v);
  BOOL GetbTwice();
  void SetbTwice(BOOL v);
  BOOL GetbShiftJIS();
  BOOL GetbTrueType();
  void SetbTrueType(BOOL v);
  BOOL GetbUsed();
  void SetbUsed(BOOL v);
  BOOL GetbTwiceSpace();
  void SetbTwiceSpace(BOOL v);
  BOOL GetbDetailed();
  void SetbDetailed(BOOL v);
  BOOL GetbReserved();
  LONG GetStyleNo();
  BSTR GetName();

 private:
  BOOL Bit(DWORD bit);
  void SetBit(DWORD bit, BOOL on);
};

class CAutRoLineStyle : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoLineStyle, CRoLineStyle)
  CRoLineStyle* Entry() { return m_bind.Get(); }
  LONG GetStyleNo();
  LONG GetBaseNo();
  void SetBaseNo(LONG v);
  BSTR GetName();
  void SetName(const char* v);
  LONG GetDivision();
  BOOL mClearDivision();
  VARIANT mGetPitch(LONG nIndex);
  BOOL mSetPitch(LONG nIndex, double dSolid, double dSpace);
  LONG mGetUsedCount();
  BOOL mIsReserved();
};

class CAutRoCharStyleCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoCharStyleCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  // Made by script name: no table.
  CAutRoCharStyleCtrl() { EnableAutomation(); }
  // Over a working copy of the drawing's table.
  explicit CAutRoCharStyleCtrl(CRoCharStyleCtrl* pDrawing);
  ~CAutRoCharStyleCtrl() override { CAutRoCollection::Remove(this); }

  BSTR GetTypeName();
  LONG GetCount();
  IDispatch* mGetAt(LONG index);
  LONG mGetActiveIndex(BOOL bDim);
  LONG mAdd(IDispatch* dspCharStyle, LONG nStyleNo);
  BOOL mApply(BOOL bUndoRec);
  LONG mFindIndex(const VARIANT& varItem);
  BOOL mDeleteAt(LONG nIndex);
  BOOL mSetActiveIndex(LONG nIndex, BOOL bDim);
  IDispatch* mCalcTextRect(const char* String, IDispatch* CharInfo);

  CRoCharStyleCtrl* GetWorkTable() const { return m_table.Work(); }

 private:
  static CRoCharStyle* ResolveEntry(CCmdTarget* pOwner, LONG nKey);

  brask::aut::CAutTableCopy<CRoCharStyleCtrl> m_table;
  brask::aut::CAutEntryKeys<CRoCharStyle> m_views;
};

class CAutRoFontStyleCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFontStyleCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoFontStyleCtrl() { EnableAutomation(); }
  explicit CAutRoFontStyleCtrl(CRoFontStyleCtrl* pDrawing);
  ~CAutRoFontStyleCtrl() override { CAutRoCollection::Remove(this); }

  BSTR GetTypeName();
  LONG GetCount();
  BOOL mApply(BOOL bUndoRec);
  IDispatch* mGetAt(LONG nIndex);
  LONG mAdd(IDispatch* dspFontStyle, LONG nStyleNo);
  BOOL mDeleteAt(LONG nIndex);
  LONG mFindIndex(const VARIANT& varItem);

  CRoFontStyleCtrl* GetWorkTable() const { return m_table.Work(); }

 private:
  static CRoFontStyle* ResolveEntry(CCmdTarget* pOwner, LONG nKey);

  brask::aut::CAutTableCopy<CRoFontStyleCtrl> m_table;
  brask::aut::CAutEntryKeys<CRoFontStyle> m_views;
};

class CAutRoLineStyleCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoLineStyleCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoLineStyleCtrl() { EnableAutomation(); }
  explicit CAutRoLineStyleCtrl(CRoLineStyleCtrl* pDrawing);
  ~CAutRoLineStyleCtrl() override { CAutRoCollection::Remove(this); }

  BSTR GetTypeName();
  LONG GetCount();
  BOOL mApply(BOOL bUndoRec);
  IDispatch* mGetAt(LONG nIndex);
  LONG mAdd(IDispatch* LineStyle, LONG nStyleNo);
  LONG mFindIndex(const VARIANT& varItem);
  BOOL mDeleteAt(LONG nIndex);

  CRoLineStyleCtrl* GetWorkTable() const { return m_table.Work(); }

 private:
  static CRoLineStyle* ResolveEntry(CCmdTarget* pOwner, LONG nKey);

  brask::aut::CAutTableCopy<CRoLineStyleCtrl> m_table;
  brask::aut::CAutEntryKeys<CRoLineStyle> m_views;
};

// ---------------------------------------------------------------------------

template <class ByName, class ByNumber, class Negative>
LONG brask::aut::FindIndexOf(const VARIANT& varItem, const FindIndexCodes& codes, ByName byName, ByNumber byNumber,
                             Negative negative) {
  const VARIANT* v = &varItem;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  if (v->vt == VT_EMPTY || v->vt == VT_NULL || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND))
    return codes.empty;
  if (v->vt == VT_BSTR || v->vt == (VT_BYREF | VT_BSTR)) {
    const BSTR b = v->vt == VT_BSTR ? v->bstrVal : (v->pbstrVal != nullptr ? *v->pbstrVal : nullptr);
    const std::string name = MultiByteFromBstr(b);
    if (name.empty()) return 0;
    const LONG index = byName(name.c_str());
    return index >= 0 ? index : codes.notFound;
  }
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, v, 0, VT_I4))) return codes.badValue;
  if (n.lVal < 0) return negative();
  const LONG index = byNumber(n.lVal);
  return index >= 0 ? index : codes.notFound;
}
