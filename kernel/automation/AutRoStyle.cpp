#include "automation/AutRoStyle.h"

#include <algorithm>

#include "automation/AutRoAttr.h"
#include "automation/AutRoFigLink.h"
#include "automation/AutRoGeometry.h"
#include "database/RoUndoCtrl.h"
#include "elements/RoElem.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

using brask::aut::FindIndexCodes;
using brask::aut::FindIndexOf;
using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::kFindNoTable;
using brask::aut::NoText;
using brask::aut::Text;
using brask::aut::TryNew;

namespace brask::aut {

BSTR Text(const CString& s) { return TypeName(s.GetString()); }
BSTR NoText() { return TypeName(""); }

bool IsOpenDrawing(const CRoFig* pFig) { return FigOpen(pFig); }

VARIANT LongVariant(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT DoubleVariant(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

VARIANT VariantArray(const std::vector<VARIANT>& items) {
  VARIANT result;
  VariantInit(&result);
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(items.size()));
  if (sa == nullptr) return result;
  for (LONG i = 0; i < LONG(items.size()); ++i) SafeArrayPutElement(sa, &i, const_cast<VARIANT*>(&items[size_t(i)]));
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = sa;
  return result;
}

}  // namespace brask::aut

namespace {


// A view of an entry of a table object's working copy, or null when there is
// no such entry.
template <class W, class Table, class Entry>
IDispatch* EntryView(CCmdTarget* pTable, Table* t, brask::aut::CAutEntryKeys<Entry>& views, LONG index,
                     typename CAutBinding<Entry>::Resolver resolve) {
  if (t == nullptr) return nullptr;
  Entry* e = t->GetAt(index);
  if (e == nullptr) return nullptr;
  return HandOutOr503(TryNew<W>(pTable, resolve, views.Remember(e, e->GetStyleNo())));
}

// Add of a table object: a copy of the entry object's style under the number.
template <class W, class Table>
LONG AddEntry(Table* t, IDispatch* d, LONG nStyleNo) {
  if (t == nullptr) return -9;
  W* w = brask::aut::Arg<W>(d);
  const auto* e = w != nullptr ? w->Entry() : nullptr;
  if (e == nullptr) return -8;
  const int number = nStyleNo < 0 || nStyleNo > 255 ? 256 : int(nStyleNo);
  const int index = t->Add(*e, number);
  return index >= 0 ? index : -1;
}

// Writes a working copy back into the drawing's table: with an undo record of
// the whole table, or without.
template <class Table>
bool WriteBack(Table* work, Table* drawing, BOOL bUndoRec) {
  if (work == nullptr || drawing == nullptr) return false;
  if (bUndoRec)
    drawing->Update(*work);
  else
    drawing->Copy(*work);
  return true;
}

}  // namespace

// CAutRoCharStyle

IMPLEMENT_DYNCREATE(CAutRoCharStyle, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoCharStyle, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_RO("StyleNo", GetStyleNo, VT_I4)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_I4)
  DISP_PROPERTY_RO("Info", GetInfo, VT_DISPATCH)
  DISP_PROPERTY("bUsePen", GetbUsePen, SetbUsePen, VT_BOOL)
  DISP_PROPERTY("bUseColor", GetbUseColor, SetbUseColor, VT_BOOL)
  DISP_PROPERTY("bUseHBase", GetbUseHBase, SetbUseHBase, VT_BOOL)
  DISP_PROPERTY("bUseVBase", GetbUseVBase, SetbUseVBase, VT_BOOL)
  DISP_PROPERTY("bUseFont", GetbUseFont, SetbUseFont, VT_BOOL)
  DISP_PROPERTY("bUseHLine", GetbUseHLine, SetbUseHLine, VT_BOOL)
  DISP_PROPERTY("bUseHeight", GetbUseHeight, SetbUseHeight, VT_BOOL)
  DISP_PROPERTY("bUseWidth", GetbUseWidth, SetbUseWidth, VT_BOOL)
  DISP_PROPERTY("bUseDist", GetbUseDist, SetbUseDist, VT_BOOL)
  DISP_PROPERTY("bUseSlope", GetbUseSlope, SetbUseSlope, VT_BOOL)
  DISP_PROPERTY("bUseSlant", GetbUseSlant, SetbUseSlant, VT_BOOL)
  DISP_PROPERTY("bLineDist", GetbLineDist, SetbLineDist, VT_BOOL)
  DISP_FUNCTION("SetInfo", mSetInfo, VT_BOOL, VTS(VT_DISPATCH, VT_BOOL))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoCharStyle::GetTypeName() { return brask::aut::TypeName("AutRoCharStyle"); }
IDispatch* CAutRoCharStyle::mDuplicate() {
  CRoCharStyle* s = Entry();
  return s != nullptr ? HandOut(new CAutRoCharStyle(*s)) : nullptr;
}
BSTR CAutRoCharStyle::GetName() { return Entry() != nullptr ? Text(Entry()->GetName()) : NoText(); }
void CAutRoCharStyle::SetName(const char* v) {
  if (CRoCharStyle* s = Entry()) s->SetName(v);
}
LONG CAutRoCharStyle::GetStyleNo() { return Entry() != nullptr ? LONG(Entry()->GetStyleNo()) : -1; }
LONG CAutRoCharStyle::GetAttr() { return Entry() != nullptr ? LONG(Entry()->GetAttr()) : 0; }
void CAutRoCharStyle::SetAttr(LONG v) {
  if (CRoCharStyle* s = Entry()) s->SetAttr(DWORD(v));
}
IDispatch* CAutRoCharStyle::GetInfo() {
  if (Entry() == nullptr) return nullptr;
  // The settings are found again through this object on every access, so the
  // view shows nothing once a table entry it stood for is gone.
  const auto settings = [](CCmdTarget* owner, LONG) -> ChrInfo* {
    CRoCharStyle* s = static_cast<CAutRoCharStyle*>(owner)->Entry();
    return s != nullptr ? static_cast<ChrInfo*>(*s) : nullptr;
  };
  return HandOutOr503(TryNew<CAutRoChrInfo>(this, settings, 0));
}
BOOL CAutRoCharStyle::Bit(DWORD bit) { return Entry() != nullptr && (Entry()->GetAttr() & bit) != 0 ? TRUE : FALSE; }
void CAutRoCharStyle::SetBit(DWORD bit, BOOL on) {
  if (CRoCharStyle* s = Entry()) s->SetAttr(on ? (s->GetAttr() | bit) : (s->GetAttr() & ~bit));
}
BOOL CAutRoCharStyle::GetbUsePen() { return Bit(CRoCharStyle::USE_PEN); }
void CAutRoCharStyle::SetbUsePen(BOOL v) { SetBit(CRoCharStyle::USE_PEN, v); }
BOOL CAutRoCharStyle::GetbUseColor() { return Bit(CRoCharStyle::USE_COLOR); }
void CAutRoCharStyle::SetbUseColor(BOOL v) { SetBit(CRoCharStyle::USE_COLOR, v); }
BOOL CAutRoCharStyle::GetbUseHBase() { return Bit(CRoCharStyle::USE_HBASE); }
void CAutRoCharStyle::SetbUseHBase(BOOL v) { SetBit(CRoCharStyle::USE_HBASE, v); }
BOOL CAutRoCharStyle::GetbUseVBase() { return Bit(CRoCharStyle::USE_VBASE); }
void CAutRoCharStyle::SetbUseVBase(BOOL v) { SetBit(CRoCharStyle::USE_VBASE, v); }
BOOL CAutRoCharStyle::GetbUseFont() { return Bit(CRoCharStyle::USE_FONT); }
void CAutRoCharStyle::SetbUseFont(BOOL v) { SetBit(CRoCharStyle::USE_FONT, v); }
BOOL CAutRoCharStyle::GetbUseHLine() { return Bit(CRoCharStyle::USE_HLINE); }
void CAutRoCharStyle::SetbUseHLine(BOOL v) { SetBit(CRoCharStyle::USE_HLINE, v); }
BOOL CAutRoCharStyle::GetbUseHeight() { return Bit(CRoCharStyle::USE_HEIGHT); }
void CAutRoCharStyle::SetbUseHeight(BOOL v) { SetBit(CRoCharStyle::USE_HEIGHT, v); }
BOOL CAutRoCharStyle::GetbUseWidth() { return Bit(CRoCharStyle::USE_WIDTH); }
void CAutRoCharStyle::SetbUseWidth(BOOL v) { SetBit(CRoCharStyle::USE_WIDTH, v); }
BOOL CAutRoCharStyle::GetbUseDist() { return Bit(CRoCharStyle::USE_DIST); }
void CAutRoCharStyle::SetbUseDist(BOOL v) { SetBit(CRoCharStyle::USE_DIST, v); }
BOOL CAutRoCharStyle::GetbUseSlope() { return Bit(CRoCharStyle::USE_SLOPE); }
void CAutRoCharStyle::SetbUseSlope(BOOL v) { SetBit(CRoCharStyle::USE_SLOPE, v); }
BOOL CAutRoCharStyle::GetbUseSlant() { return Bit(CRoCharStyle::USE_SLANT); }
void CAutRoCharStyle::SetbUseSlant(BOOL v) { SetBit(CRoCharStyle::USE_SLANT, v); }
BOOL CAutRoCharStyle::GetbLineDist() { return Bit(CRoCharStyle::USE_LINEDIST); }
void CAutRoCharStyle::SetbLineDist(BOOL v) { SetBit(CRoCharStyle::USE_LINEDIST, v); }
BOOL CAutRoCharStyle::mSetInfo(IDispatch* dspInfo, BOOL bUsed) {
  CAutRoChrInfo* info = brask::aut::Arg<CAutRoChrInfo>(dspInfo);
  CRoCharStyle* s = Entry();
  if (info == nullptr || s == nullptr) return FALSE;
  s->SetChrInfo(info->pGetData(), bUsed ? 1 : 0);
  return TRUE;
}

// CAutRoFontStyle

IMPLEMENT_DYNCREATE(CAutRoFontStyle, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFontStyle, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("FaceName", GetFaceName, SetFaceName, VT_BSTR)
  DISP_PROPERTY("bBold", GetbBold, SetbBold, VT_BOOL)
  DISP_PROPERTY("bItalic", GetbItalic, SetbItalic, VT_BOOL)
  DISP_PROPERTY("bUnderLine", GetbUnderLine, SetbUnderLine, VT_BOOL)
  DISP_PROPERTY("bStrikeOut", GetbStrikeOut, SetbStrikeOut, VT_BOOL)
  DISP_PROPERTY("bTwice", GetbTwice, SetbTwice, VT_BOOL)
  DISP_PROPERTY_RO("bShiftJIS", GetbShiftJIS, VT_BOOL)
  DISP_PROPERTY("bTrueType", GetbTrueType, SetbTrueType, VT_BOOL)
  DISP_PROPERTY("bUsed", GetbUsed, SetbUsed, VT_BOOL)
  DISP_PROPERTY("bTwiceSpace", GetbTwiceSpace, SetbTwiceSpace, VT_BOOL)
  DISP_PROPERTY("bDetailed", GetbDetailed, SetbDetailed, VT_BOOL)
  DISP_PROPERTY_RO("bReserved", GetbReserved, VT_BOOL)
  DISP_PROPERTY_RO("StyleNo", GetStyleNo, VT_I4)
  DISP_PROPERTY_RO("Name", GetName, VT_BSTR)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoFontStyle::GetTypeName() { return brask::aut::TypeName("AutRoFontStyle"); }
IDispatch* CAutRoFontStyle::mDuplicate() {
  CRoFontStyle* s = Entry();
  return s != nullptr ? HandOut(new CAutRoFontStyle(*s)) : nullptr;
}
BSTR CAutRoFontStyle::GetFaceName() { return Entry() != nullptr ? Text(Entry()->GetFaceName()) : NoText(); }
void CAutRoFontStyle::SetFaceName(const char* v) {
  if (CRoFontStyle* s = Entry()) s->SetFaceName(v);
}
BOOL CAutRoFontStyle::Bit(DWORD bit) { return Entry() != nullptr && (Entry()->GetFlags() & bit) != 0 ? TRUE : FALSE; }
void CAutRoFontStyle::SetBit(DWORD bit, BOOL on) {
  if (CRoFontStyle* s = Entry()) s->SetFlags(on ? (s->GetFlags() | bit) : (s->GetFlags() & ~bit));
}
BOOL CAutRoFontStyle::GetbBold() { return Bit(CRoFontStyle::FLAG_BOLD); }
void CAutRoFontStyle::SetbBold(BOOL v) { SetBit(CRoFontStyle::FLAG_BOLD, v); }
BOOL CAutRoFontStyle::GetbItalic() { return Bit(CRoFontStyle::FLAG_ITALIC); }
void CAutRoFontStyle::SetbItalic(BOOL v) { SetBit(CRoFontStyle::FLAG_ITALIC, v); }
BOOL CAutRoFontStyle::GetbUnderLine() { return Bit(CRoFontStyle::FLAG_UNDERLINE); }
void CAutRoFontStyle::SetbUnderLine(BOOL v) { SetBit(CRoFontStyle::FLAG_UNDERLINE, v); }
BOOL CAutRoFontStyle::GetbStrikeOut() { return Bit(CRoFontStyle::FLAG_STRIKEOUT); }
void CAutRoFontStyle::SetbStrikeOut(BOOL v) { SetBit(CRoFontStyle::FLAG_STRIKEOUT, v); }
BOOL CAutRoFontStyle::GetbTwice() { return Bit(CRoFontStyle::FLAG_TWICE); }
void CAutRoFontStyle::SetbTwice(BOOL v) { SetBit(CRoFontStyle::FLAG_TWICE, v); }
BOOL CAutRoFontStyle::GetbShiftJIS() { return Bit(CRoFontStyle::FLAG_SHIFTJIS); }
BOOL CAutRoFontStyle::GetbTrueType() { return Entry() != nullptr && Entry()->IsTrueType() ? TRUE : FALSE; }
void CAutRoFontStyle::SetbTrueType(BOOL) {}
BOOL CAutRoFontStyle::GetbUsed() { return Bit(CRoFontStyle::FLAG_USED); }
void CAutRoFontStyle::SetbUsed(BOOL v) { SetBit(CRoFontStyle::FLAG_USED, v); }
BOOL CAutRoFontStyle::GetbTwiceSpace() { return Bit(CRoFontStyle::FLAG_TWICESPACE); }
void CAutRoFontStyle::SetbTwiceSpace(BOOL v) { SetBit(CRoFontStyle::FLAG_TWICESPACE, v); }
BOOL CAutRoFontStyle::GetbDetailed() { return Bit(CRoFontStyle::FLAG_DETAILED); }
void CAutRoFontStyle::SetbDetailed(BOOL v) { SetBit(CRoFontStyle::FLAG_DETAILED, v); }
BOOL CAutRoFontStyle::GetbReserved() { return Entry() != nullptr && Entry()->IsReserved() ? TRUE : FALSE; }
LONG CAutRoFontStyle::GetStyleNo() { return Entry() != nullptr ? LONG(Entry()->GetStyleNo()) : -1; }
BSTR CAutRoFontStyle::GetName() { return Entry() != nullptr ? Text(Entry()->GetName(3)) : NoText(); }

// CAutRoLineStyle

IMPLEMENT_DYNCREATE(CAutRoLineStyle, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoLineStyle, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("StyleNo", GetStyleNo, VT_I4)
  DISP_PROPERTY("BaseNo", GetBaseNo, SetBaseNo, VT_I4)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_RO("Division", GetDivision, VT_I4)
  DISP_METHOD("ClearDivision", mClearDivision, VT_BOOL)
  DISP_FUNCTION("GetPitch", mGetPitch, VT_VARIANT, VTS(VT_I4))
  DISP_FUNCTION("SetPitch", mSetPitch, VT_BOOL, VTS(VT_I4, VT_R8, VT_R8))
  DISP_METHOD("GetUsedCount", mGetUsedCount, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("IsReserved", mIsReserved, VT_BOOL)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoLineStyle::GetTypeName() { return brask::aut::TypeName("AutRoLineStyle"); }
IDispatch* CAutRoLineStyle::mDuplicate() {
  CRoLineStyle* s = Entry();
  return s != nullptr ? HandOut(new CAutRoLineStyle(*s)) : nullptr;
}
LONG CAutRoLineStyle::GetStyleNo() { return Entry() != nullptr ? LONG(Entry()->GetStyleNo()) : -1; }
LONG CAutRoLineStyle::GetBaseNo() { return Entry() != nullptr ? LONG(Entry()->GetBaseNo()) : 0; }
void CAutRoLineStyle::SetBaseNo(LONG v) {
  if (CRoLineStyle* s = Entry()) s->SetBaseNo(WORD(v & 0xFFFF));
}
BSTR CAutRoLineStyle::GetName() { return Entry() != nullptr ? Text(Entry()->GetName()) : NoText(); }
void CAutRoLineStyle::SetName(const char* v) {
  if (CRoLineStyle* s = Entry()) s->SetName(v);
}
LONG CAutRoLineStyle::GetDivision() { return Entry() != nullptr ? LONG(Entry()->GetDivision()) : 0; }
BOOL CAutRoLineStyle::mClearDivision() {
  CRoLineStyle* s = Entry();
  if (s == nullptr) return FALSE;
  static_cast<LinePitch*>(*s)->count = 0;
  return TRUE;
}
VARIANT CAutRoLineStyle::mGetPitch(LONG nIndex) {
  CRoLineStyle* s = Entry();
  if (s == nullptr || nIndex < 0 || nIndex >= s->GetDivision()) {
    VARIANT empty;
    VariantInit(&empty);
    return empty;
  }
  const LinePitchPair pair = static_cast<LinePitch*>(*s)->pair[nIndex];
  return brask::aut::VariantArray({brask::aut::DoubleVariant(pair.dash), brask::aut::DoubleVariant(pair.gap)});
}
BOOL CAutRoLineStyle::mSetPitch(LONG nIndex, double dSolid, double dSpace) {
  CRoLineStyle* s = Entry();
  if (s == nullptr) return FALSE;
  LinePitch& pitch = *static_cast<LinePitch*>(*s);
  const LONG slot = nIndex < 0 ? LONG(pitch.count) : nIndex;
  if (slot >= 8) return FALSE;
  pitch.pair[slot] = LinePitchPair{float(dSolid), float(dSpace)};
  if (nIndex < 0) ++pitch.count;
  return TRUE;
}
LONG CAutRoLineStyle::mGetUsedCount() { return Entry() != nullptr ? LONG(Entry()->GetUsedCount()) : 0; }
BOOL CAutRoLineStyle::mIsReserved() { return Entry() != nullptr && Entry()->IsReserved() ? TRUE : FALSE; }

// CAutRoCharStyleCtrl

IMPLEMENT_DYNCREATE(CAutRoCharStyleCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoCharStyleCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("GetActiveIndex", mGetActiveIndex, VT_I4, VTS(VT_BOOL))
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Apply", mApply, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION_OPT("FindIndex", mFindIndex, VT_I4, VTS(VT_VARIANT), 1)
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetActiveIndex", mSetActiveIndex, VT_BOOL, VTS(VT_I4, VT_BOOL))
  DISP_FUNCTION("CalcTextRect", mCalcTextRect, VT_DISPATCH, VTS(VT_BSTR, VT_DISPATCH))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoCharStyleCtrl::CAutRoCharStyleCtrl(CRoCharStyleCtrl* pDrawing)
    : m_table(brask::aut::CAutTableCopy<CRoCharStyleCtrl>::Copy(pDrawing, &CRoFig::GetCharStyleCtrl)) {
  EnableAutomation();
}

CRoCharStyle* CAutRoCharStyleCtrl::ResolveEntry(CCmdTarget* pOwner, LONG nKey) {
  auto* self = static_cast<CAutRoCharStyleCtrl*>(pOwner);
  return self->m_views.FindStyle(self->m_table.Work(), nKey);
}

BSTR CAutRoCharStyleCtrl::GetTypeName() { return brask::aut::TypeName("AutRoCharStyleCtrl"); }
LONG CAutRoCharStyleCtrl::GetCount() { return m_table.Work() != nullptr ? m_table.Work()->GetCount() : -1; }
IDispatch* CAutRoCharStyleCtrl::mGetAt(LONG index) {
  return EntryView<CAutRoCharStyle>(this, m_table.Work(), m_views, index, &ResolveEntry);
}
LONG CAutRoCharStyleCtrl::mGetActiveIndex(BOOL bDim) {
  CRoCharStyleCtrl* t = m_table.Work();
  if (t == nullptr) return -1;
  const int index = t->GetActiveIndex(bDim ? 1 : 0);
  return t->GetAt(index) != nullptr ? index : -1;
}
LONG CAutRoCharStyleCtrl::mAdd(IDispatch* dspCharStyle, LONG nStyleNo) {
  return AddEntry<CAutRoCharStyle>(m_table.Work(), dspCharStyle, nStyleNo);
}
BOOL CAutRoCharStyleCtrl::mApply(BOOL bUndoRec) {
  CRoCharStyleCtrl* work = m_table.Work();
  if (!WriteBack(work, m_table.Drawing(), bUndoRec)) return FALSE;
  // The texts that name a style take its settings again; on the path without
  // undo their rewrites are not recorded either.
  CRoUndoCtrl* undo = !bUndoRec && m_table.Fig() != nullptr ? m_table.Fig()->GetUndoCtrl() : nullptr;
  const bool pause = undo != nullptr && undo->IsEnable();
  if (pause) undo->Enable(0);
  work->Modify();
  if (pause) undo->Enable(1);
  return TRUE;
}
LONG CAutRoCharStyleCtrl::mFindIndex(const VARIANT& varItem) {
  CRoCharStyleCtrl* t = m_table.Work();
  if (t == nullptr) return kFindNoTable;
  return FindIndexOf(
      varItem, FindIndexCodes{-9, -8, -9}, [t](const char* name) { return LONG(t->GetIndex(name)); },
      [t](LONG no) { return LONG(t->GetIndex(int(no))); },
      [t]() {
        const int index = t->GetActiveIndex(0);
        return t->GetAt(index) != nullptr ? LONG(index) : LONG(-8);
      });
}
BOOL CAutRoCharStyleCtrl::mDeleteAt(LONG nIndex) {
  CRoCharStyleCtrl* t = m_table.Work();
  if (t == nullptr || nIndex < 0 || nIndex >= t->GetCount()) return FALSE;
  m_views.ForgetAt(t, int(nIndex));
  return t->Remove(nIndex) ? TRUE : FALSE;
}
BOOL CAutRoCharStyleCtrl::mSetActiveIndex(LONG nIndex, BOOL bDim) {
  CRoCharStyleCtrl* t = m_table.Work();
  if (t == nullptr || t->GetAt(nIndex) == nullptr) return FALSE;
  return t->SetActiveIndex(nIndex, bDim ? 1 : 0) ? TRUE : FALSE;
}
IDispatch* CAutRoCharStyleCtrl::mCalcTextRect(const char* String, IDispatch* CharInfo) {
  CRoCharStyleCtrl* t = m_table.Work();
  CAutRoChrInfo* info = brask::aut::Arg<CAutRoChrInfo>(CharInfo);
  if (t == nullptr || info == nullptr) return nullptr;
  CRoFig* fig = t->GetFig();
  CRoRecVFont font(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
  CString text;
  CRoViewCtrl::ReplaceKeyword(String != nullptr ? String : "", &text, fig, 1, 0.0);
  const DPoint origin{0.0, 0.0};
  VfParam param{};
  if (!font.ToVfParam(&origin, info->pGetData(), text.GetString(), &param)) return nullptr;
  // The outlines themselves are measured: a layout alone makes none.
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  const double scale = views != nullptr ? views->GetFactor(views->GetActive()) : 0.0;
  if (!font.CRoVFont::MakeData(&param, scale, 1) && !text.IsEmpty()) return nullptr;
  // Every element widens one rectangle, empty (max below min) until the first.
  DRect rect{1.0, 1.0, -1.0, -1.0};
  for (int i = 0; i < font.GetVfCount(); ++i) {
    DtElement e{};
    if (!font.GetVfData(i, &e)) continue;
    CRoElem elem;
    elem.SetDt(e.kind, &e.body);
    elem.GetMaxRect(&rect);
  }
  if (rect.maxX < rect.minX) rect = DRect{0.0, 0.0, 0.0, 0.0};
  return HandOutOr503(TryNew<CAutRoDRect>(rect));
}

// CAutRoFontStyleCtrl

IMPLEMENT_DYNCREATE(CAutRoFontStyleCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFontStyleCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_FUNCTION("Apply", mApply, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION_OPT("FindIndex", mFindIndex, VT_I4, VTS(VT_VARIANT), 1)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFontStyleCtrl::CAutRoFontStyleCtrl(CRoFontStyleCtrl* pDrawing)
    : m_table(brask::aut::CAutTableCopy<CRoFontStyleCtrl>::Copy(pDrawing, &CRoFig::GetFontStyleCtrl)) {
  EnableAutomation();
}

CRoFontStyle* CAutRoFontStyleCtrl::ResolveEntry(CCmdTarget* pOwner, LONG nKey) {
  auto* self = static_cast<CAutRoFontStyleCtrl*>(pOwner);
  return self->m_views.FindStyle(self->m_table.Work(), nKey);
}

BSTR CAutRoFontStyleCtrl::GetTypeName() { return brask::aut::TypeName("AutRoFontStyleCtrl"); }
LONG CAutRoFontStyleCtrl::GetCount() { return m_table.Work() != nullptr ? m_table.Work()->GetCount() : -9; }
BOOL CAutRoFontStyleCtrl::mApply(BOOL bUndoRec) {
  CRoFontStyleCtrl* drawing = m_table.Drawing();
  if (!WriteBack(m_table.Work(), drawing, bUndoRec)) return FALSE;
  drawing->SetUseStyle(1);
  return TRUE;
}
IDispatch* CAutRoFontStyleCtrl::mGetAt(LONG nIndex) {
  return EntryView<CAutRoFontStyle>(this, m_table.Work(), m_views, nIndex, &ResolveEntry);
}
LONG CAutRoFontStyleCtrl::mAdd(IDispatch* dspFontStyle, LONG nStyleNo) {
  return AddEntry<CAutRoFontStyle>(m_table.Work(), dspFontStyle, nStyleNo);
}
BOOL CAutRoFontStyleCtrl::mDeleteAt(LONG nIndex) {
  CRoFontStyleCtrl* t = m_table.Work();
  if (t == nullptr || nIndex >= t->GetCount()) return FALSE;
  m_views.ForgetAt(t, nIndex < 0 ? -1 : int(nIndex));
  return t->Remove(nIndex < 0 ? -1 : nIndex) ? TRUE : FALSE;
}
LONG CAutRoFontStyleCtrl::mFindIndex(const VARIANT& varItem) {
  CRoFontStyleCtrl* t = m_table.Work();
  if (t == nullptr) return kFindNoTable;
  return FindIndexOf(
      varItem, FindIndexCodes{-8, -1, -8}, [t](const char* name) { return LONG(t->GetIndex(name)); },
      [t](LONG no) { return LONG(t->GetIndex(int(no))); }, []() { return LONG(-1); });
}

// CAutRoLineStyleCtrl

IMPLEMENT_DYNCREATE(CAutRoLineStyleCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoLineStyleCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_FUNCTION("Apply", mApply, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION_OPT("FindIndex", mFindIndex, VT_I4, VTS(VT_VARIANT), 1)
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoLineStyleCtrl::CAutRoLineStyleCtrl(CRoLineStyleCtrl* pDrawing)
    : m_table(brask::aut::CAutTableCopy<CRoLineStyleCtrl>::Copy(pDrawing, &CRoFig::GetLineStyleCtrl)) {
  EnableAutomation();
}

CRoLineStyle* CAutRoLineStyleCtrl::ResolveEntry(CCmdTarget* pOwner, LONG nKey) {
  auto* self = static_cast<CAutRoLineStyleCtrl*>(pOwner);
  return self->m_views.FindStyle(self->m_table.Work(), nKey);
}

BSTR CAutRoLineStyleCtrl::GetTypeName() { return brask::aut::TypeName("AutRoLineStyleCtrl"); }
LONG CAutRoLineStyleCtrl::GetCount() { return m_table.Work() != nullptr ? m_table.Work()->GetCount() : -1; }
BOOL CAutRoLineStyleCtrl::mApply(BOOL bUndoRec) {
  CRoLineStyleCtrl* drawing = m_table.Drawing();
  if (!WriteBack(m_table.Work(), drawing, bUndoRec)) return FALSE;
  drawing->Modify();
  return TRUE;
}
IDispatch* CAutRoLineStyleCtrl::mGetAt(LONG nIndex) {
  return EntryView<CAutRoLineStyle>(this, m_table.Work(), m_views, nIndex, &ResolveEntry);
}
LONG CAutRoLineStyleCtrl::mAdd(IDispatch* LineStyle, LONG nStyleNo) {
  return AddEntry<CAutRoLineStyle>(m_table.Work(), LineStyle, nStyleNo);
}
LONG CAutRoLineStyleCtrl::mFindIndex(const VARIANT& varItem) {
  CRoLineStyleCtrl* t = m_table.Work();
  if (t == nullptr) return kFindNoTable;
  return FindIndexOf(
      varItem, FindIndexCodes{-9, -8, -9}, [t](const char* name) { return LONG(t->GetIndex(name)); },
      [t](LONG no) { return LONG(t->GetIndex(int(no))); }, []() { return LONG(-8); });
}
BOOL CAutRoLineStyleCtrl::mDeleteAt(LONG nIndex) {
  CRoLineStyleCtrl* t = m_table.Work();
  if (t == nullptr || nIndex >= t->GetCount()) return FALSE;
  m_views.ForgetAt(t, nIndex < 0 ? -1 : int(nIndex));
  return t->Remove(nIndex < 0 ? -1 : nIndex) ? TRUE : FALSE;
}
