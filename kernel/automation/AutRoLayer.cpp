#include "automation/AutRoLayer.h"

#include "automation/AutRoGeometry.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"

using brask::aut::DoubleVariant;
using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::LongVariant;
using brask::aut::NoText;
using brask::aut::Text;
using brask::aut::TryNew;
using brask::aut::VariantArray;

namespace {

LONG Byte(int v) { return LONG(v & 0xFF); }

// The element kinds of a filter by their key (their bit in a layer's rule
// element types).
struct KindKey {
  LONG key;
  CRoFilter::Kind kind;
};
constexpr KindKey kKindKeys[] = {
    {1, CRoFilter::kPoint},           {2, CRoFilter::kLine},          {4, CRoFilter::kArc},
    {8, CRoFilter::kChar},            {16, CRoFilter::kEllipse},      {32, CRoFilter::kPolyLine},
    {0x10000, CRoFilter::kDimension}, {0x20000, CRoFilter::kSymbol},  {0x40000, CRoFilter::kHatching},
    {0x80000, CRoFilter::kPicture},
};
using KindGet = int (CRoFilter::*)() const;
using KindSet = void (CRoFilter::*)(int);
constexpr KindGet kKindGet[CRoFilter::kKinds] = {
    &CRoFilter::GetPoint,   &CRoFilter::GetLine,      &CRoFilter::GetArc,       &CRoFilter::GetChar,
    &CRoFilter::GetEllipse, &CRoFilter::GetPolyLine,  &CRoFilter::GetDimension, &CRoFilter::GetSymbol,
    &CRoFilter::GetHatching, &CRoFilter::GetPicture};
constexpr KindSet kKindSet[CRoFilter::kKinds] = {
    &CRoFilter::SetPoint,   &CRoFilter::SetLine,      &CRoFilter::SetArc,       &CRoFilter::SetChar,
    &CRoFilter::SetEllipse, &CRoFilter::SetPolyLine,  &CRoFilter::SetDimension, &CRoFilter::SetSymbol,
    &CRoFilter::SetHatching, &CRoFilter::SetPicture};

int KindOf(LONG key) {
  for (const KindKey& k : kKindKeys)
    if (k.key == key) return k.kind;
  return -1;
}

// A rule of a filter: index 0 its test mode (8 bits), index 1 its value.
using RuleGet = int (CRoFilter::*)(int*) const;
using RuleSet = void (CRoFilter::*)(int, int);
LONG GetRule(CRoFilter* f, RuleGet get, LONG nIndex) {
  if (f == nullptr || (nIndex != 0 && nIndex != 1)) return -1;
  int value = 0;
  const int mode = (f->*get)(&value);
  return nIndex == 0 ? Byte(mode) : LONG(value);
}
void SetRule(CRoFilter* f, RuleGet get, RuleSet set, LONG nIndex, LONG v) {
  if (f == nullptr || (nIndex != 0 && nIndex != 1)) return;
  int value = 0;
  const int mode = (f->*get)(&value);
  if (nIndex == 0)
    (f->*set)(int(v & 0xFF), value);
  else
    (f->*set)(mode, int(v));
}

// Moves an entry of a list to a place cut into the list.
template <class Move>
BOOL MoveWithin(int count, bool present, LONG nSource, LONG nDest, Move move) {
  if (nSource < 0 || nSource >= count || !present) return FALSE;
  const LONG dest = nDest < 0 ? 0 : (nDest >= count ? count - 1 : nDest);
  return move(int(nSource), int(dest)) ? TRUE : FALSE;
}

}  // namespace

// CAutRoLayer

IMPLEMENT_DYNCREATE(CAutRoLayer, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoLayer, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("Comment", GetComment, SetComment, VT_BSTR)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_PROPERTY("Print", GetPrint, SetPrint, VT_BOOL)
  DISP_PROPERTY("Used", GetUsed, SetUsed, VT_BOOL)
  DISP_PROPERTY("ScaleXY", GetScaleXY, SetScaleXY, VT_BOOL)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_I4)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("LineStyle", GetLineStyle, SetLineStyle, VT_I4)
  DISP_PROPERTY("ElemType", GetElemType, SetElemType, VT_I4)
  DISP_METHOD("GetNo", mGetNo, VT_I4)
  DISP_METHOD("GetScale", mGetScale, VT_VARIANT)
  DISP_FUNCTION("SetScale", mSetScale, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_METHOD("GetUsedCount", mGetUsedCount, VT_I4)
  DISP_METHOD("IsVisible", mIsVisible, VT_BOOL)
  DISP_METHOD("IsEnabled", mIsEnabled, VT_BOOL)
  DISP_METHOD("IsReserved", mIsReserved, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("IsNoTarget", mIsNoTarget, VT_BOOL)
  DISP_FUNCTION("SetNoTarget", mSetNoTarget, VT_EMPTY, VTS(VT_BOOL))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoLayer::GetTypeName() { return brask::aut::TypeName("AutRoLayer"); }
IDispatch* CAutRoLayer::mDuplicate() {
  CRoLayer* l = Entry();
  return l != nullptr ? HandOut(new CAutRoLayer(*l)) : nullptr;
}
BSTR CAutRoLayer::GetName() { return Entry() != nullptr ? Text(Entry()->GetName()) : NoText(); }
void CAutRoLayer::SetName(const char* v) {
  if (CRoLayer* l = Entry()) l->SetName(v);
}
BSTR CAutRoLayer::GetComment() { return Entry() != nullptr ? Text(Entry()->GetComment()) : NoText(); }
void CAutRoLayer::SetComment(const char* v) {
  if (CRoLayer* l = Entry()) l->SetComment(v);
}
LONG CAutRoLayer::GetCondition() { return Entry() != nullptr ? LONG(Entry()->GetCondition()) : 0; }
void CAutRoLayer::SetCondition(LONG v) {
  if (CRoLayer* l = Entry()) l->SetCondition(int(v));
}
BOOL CAutRoLayer::GetPrint() { return Entry() != nullptr && Entry()->IsPrint() ? TRUE : FALSE; }
void CAutRoLayer::SetPrint(BOOL v) {
  if (CRoLayer* l = Entry()) l->SetPrint(v);
}
BOOL CAutRoLayer::GetUsed() { return Entry() != nullptr && Entry()->IsUsed() ? TRUE : FALSE; }
void CAutRoLayer::SetUsed(BOOL v) {
  if (CRoLayer* l = Entry()) l->SetUsed(v);
}
BOOL CAutRoLayer::GetScaleXY() { return Entry() != nullptr && Entry()->IsScaleXY() != 0 ? TRUE : FALSE; }
void CAutRoLayer::SetScaleXY(BOOL v) {
  if (CRoLayer* l = Entry()) l->SetScaleXY(v);
}
LONG CAutRoLayer::GetAttr() { return Entry() != nullptr ? LONG(Entry()->GetRuleAttr()) : 0; }
void CAutRoLayer::SetAttr(LONG v) {
  if (CRoLayer* l = Entry()) l->SetRuleAttr(uint32_t(v));
}
LONG CAutRoLayer::GetPen() { return Entry() != nullptr ? LONG(Entry()->GetRulePen()) : 0; }
void CAutRoLayer::SetPen(LONG v) {
  if (CRoLayer* l = Entry()) l->SetRulePen(int(v));
}
LONG CAutRoLayer::GetColorNo() { return Entry() != nullptr ? LONG(Entry()->GetRuleColorNo()) : 0; }
void CAutRoLayer::SetColorNo(LONG v) {
  if (CRoLayer* l = Entry()) l->SetRuleColorNo(int(v));
}
LONG CAutRoLayer::GetLineStyle() { return Entry() != nullptr ? LONG(Entry()->GetRuleLineStyleNo()) : 0; }
void CAutRoLayer::SetLineStyle(LONG v) {
  if (CRoLayer* l = Entry()) l->SetRuleLineStyleNo(int(v));
}
LONG CAutRoLayer::GetElemType() { return Entry() != nullptr ? LONG(Entry()->GetRuleElemType()) : 0; }
void CAutRoLayer::SetElemType(LONG v) {
  if (CRoLayer* l = Entry()) l->SetRuleElemType(uint32_t(v));
}
LONG CAutRoLayer::mGetNo() { return Entry() != nullptr ? LONG(Entry()->GetNo()) : -1; }
VARIANT CAutRoLayer::mGetScale() {
  CRoLayer* l = Entry();
  if (l == nullptr) {
    VARIANT empty;
    VariantInit(&empty);
    return empty;
  }
  int nx = 1, dx = 1, ny = 1, dy = 1;
  const DPoint ratio = l->GetScale(&nx, &dx, &ny, &dy);
  return VariantArray({LongVariant(nx), LongVariant(dx), LongVariant(ny), LongVariant(dy), DoubleVariant(ratio.x),
                       DoubleVariant(ratio.y)});
}
BOOL CAutRoLayer::mSetScale(LONG nNumeratorX, LONG nDenominatorX, LONG nNumeratorY, LONG nDenominatorY) {
  CRoLayer* l = Entry();
  return l != nullptr && l->SetScale(nNumeratorX, nDenominatorX, nNumeratorY, nDenominatorY) ? TRUE : FALSE;
}
LONG CAutRoLayer::mGetUsedCount() { return Entry() != nullptr ? LONG(Entry()->GetUsedCount()) : 0; }
BOOL CAutRoLayer::mIsVisible() { return Entry() != nullptr && Entry()->IsVisible() ? TRUE : FALSE; }
BOOL CAutRoLayer::mIsEnabled() { return Entry() != nullptr && Entry()->IsEnabled() ? TRUE : FALSE; }
LONG CAutRoLayer::mIsReserved() { return Entry() != nullptr && Entry()->IsReserved() ? 1 : 0; }
BOOL CAutRoLayer::mIsNoTarget() { return Entry() != nullptr && Entry()->IsNoTarget() ? TRUE : FALSE; }
void CAutRoLayer::mSetNoTarget(BOOL bNoTarget) {
  if (CRoLayer* l = Entry()) l->SetNoTarget(bNoTarget);
}

// CAutRoFilter

IMPLEMENT_DYNCREATE(CAutRoFilter, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFilter, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("Comment", GetComment, SetComment, VT_BSTR)
  DISP_PROPERTY("String", GetString, SetString, VT_BSTR)
  DISP_PROPERTY("Print", GetPrint, SetPrint, VT_I4)
  DISP_PROPERTY("Used", GetUsed, SetUsed, VT_I4)
  DISP_PROPERTY("Scale", GetScale, SetScale, VT_I4)
  DISP_PROPERTY("ScaleXY", GetScaleXY, SetScaleXY, VT_BOOL)
  DISP_PROPERTY("Reverse", GetReverse, SetReverse, VT_BOOL)
  DISP_PROPERTY("Outside", GetOutside, SetOutside, VT_BOOL)
  DISP_PROPERTY_PARAM("Pen", GetPen, SetPen, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("ColorNo", GetColorNo, SetColorNo, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("LineStyle", GetLineStyle, SetLineStyle, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("ElemType", GetElemType, SetElemType, VT_I4, VTS(VT_I4))
  DISP_METHOD("GetScaleValue", mGetScaleValue, VT_VARIANT)
  DISP_FUNCTION("SetScaleValue", mSetScaleValue, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("GetNoTarget", mGetNoTarget, VT_I4)
  DISP_FUNCTION("SetNoTarget", mSetNoTarget, VT_EMPTY, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoFilter::GetTypeName() { return brask::aut::TypeName("AutRoFilter"); }
IDispatch* CAutRoFilter::mDuplicate() {
  CRoFilter* f = Entry();
  return f != nullptr ? HandOut(new CAutRoFilter(*f)) : nullptr;
}
BSTR CAutRoFilter::GetName() { return Entry() != nullptr ? Text(Entry()->GetName()) : NoText(); }
void CAutRoFilter::SetName(const char* v) {
  if (CRoFilter* f = Entry()) f->SetName(v);
}
BSTR CAutRoFilter::GetComment() { return Entry() != nullptr ? Text(Entry()->GetComment()) : NoText(); }
void CAutRoFilter::SetComment(const char* v) {
  if (CRoFilter* f = Entry()) f->SetComment(v);
}
BSTR CAutRoFilter::GetString() { return Entry() != nullptr ? Text(Entry()->GetFilterString()) : NoText(); }
void CAutRoFilter::SetString(const char* v) {
  if (CRoFilter* f = Entry()) f->SetFilterString(v);
}
LONG CAutRoFilter::GetPrint() { return Entry() != nullptr ? Byte(Entry()->GetPrint()) : 0; }
void CAutRoFilter::SetPrint(LONG v) {
  if (CRoFilter* f = Entry()) f->SetPrint(int(v & 0xFF));
}
LONG CAutRoFilter::GetUsed() { return Entry() != nullptr ? Byte(Entry()->GetUsed()) : 0; }
void CAutRoFilter::SetUsed(LONG v) {
  if (CRoFilter* f = Entry()) f->SetUsed(int(v & 0xFF));
}
LONG CAutRoFilter::GetScale() { return Entry() != nullptr ? Byte(Entry()->GetScale()) : 0; }
void CAutRoFilter::SetScale(LONG v) {
  if (CRoFilter* f = Entry()) f->SetScale(int(v & 0xFF));
}
BOOL CAutRoFilter::GetScaleXY() { return Entry() != nullptr && Entry()->IsScaleXY() != 0 ? TRUE : FALSE; }
void CAutRoFilter::SetScaleXY(BOOL v) {
  if (CRoFilter* f = Entry()) f->SetScaleXY(v);
}
BOOL CAutRoFilter::GetReverse() { return Entry() != nullptr && Entry()->IsReverse() != 0 ? TRUE : FALSE; }
void CAutRoFilter::SetReverse(BOOL v) {
  if (CRoFilter* f = Entry()) f->SetReverse(v);
}
BOOL CAutRoFilter::GetOutside() { return Entry() != nullptr && Entry()->IsOutsideVisible() != 0 ? TRUE : FALSE; }
void CAutRoFilter::SetOutside(BOOL v) {
  if (CRoFilter* f = Entry()) f->SetOutsideVisible(v);
}
LONG CAutRoFilter::GetPen(LONG nIndex) { return GetRule(Entry(), &CRoFilter::GetPen, nIndex); }
void CAutRoFilter::SetPen(LONG nIndex, LONG v) { SetRule(Entry(), &CRoFilter::GetPen, &CRoFilter::SetPen, nIndex, v); }
LONG CAutRoFilter::GetColorNo(LONG nIndex) { return GetRule(Entry(), &CRoFilter::GetColorNo, nIndex); }
void CAutRoFilter::SetColorNo(LONG nIndex, LONG v) {
  SetRule(Entry(), &CRoFilter::GetColorNo, &CRoFilter::SetColorNo, nIndex, v);
}
LONG CAutRoFilter::GetLineStyle(LONG nIndex) { return GetRule(Entry(), &CRoFilter::GetLineStyleNo, nIndex); }
void CAutRoFilter::SetLineStyle(LONG nIndex, LONG v) {
  SetRule(Entry(), &CRoFilter::GetLineStyleNo, &CRoFilter::SetLineStyleNo, nIndex, v);
}
LONG CAutRoFilter::GetElemType(LONG nIndex) {
  CRoFilter* f = Entry();
  const int kind = KindOf(nIndex);
  if (f == nullptr || kind < 0) return 0;
  // The member pointer is taken out of the table first: calling through the
  // subscript directly draws a spurious bounds report from the sanitizer.
  const KindGet get = kKindGet[kind];
  return Byte((f->*get)());
}
void CAutRoFilter::SetElemType(LONG nIndex, LONG v) {
  CRoFilter* f = Entry();
  if (f == nullptr) return;
  const int kind = KindOf(nIndex);
  for (int k = 0; k < CRoFilter::kKinds; ++k) {
    if (nIndex != -1 && k != kind) continue;
    const KindSet set = kKindSet[k];
    (f->*set)(int(v & 0xFF));
  }
}
VARIANT CAutRoFilter::mGetScaleValue() {
  CRoFilter* f = Entry();
  if (f == nullptr) {
    VARIANT empty;
    VariantInit(&empty);
    return empty;
  }
  int nx = 1, dx = 1, ny = 1, dy = 1;
  f->GetScaleValue(&nx, &dx, &ny, &dy);
  return VariantArray({LongVariant(nx), LongVariant(dx), LongVariant(ny), LongVariant(dy)});
}
BOOL CAutRoFilter::mSetScaleValue(LONG nNumeratorX, LONG nDenominatorX, LONG nNumeratorY, LONG nDenominatorY) {
  CRoFilter* f = Entry();
  return f != nullptr && f->SetScaleValue(nNumeratorX, nDenominatorX, nNumeratorY, nDenominatorY) ? TRUE : FALSE;
}
LONG CAutRoFilter::mGetNoTarget() { return Entry() != nullptr ? Byte(Entry()->GetNoTarget()) : 0; }
void CAutRoFilter::mSetNoTarget(LONG nNoTarget) {
  if (CRoFilter* f = Entry()) f->SetNoTarget(int(nNoTarget & 0xFF));
}

// CAutRoLayerCtrl

IMPLEMENT_DYNCREATE(CAutRoLayerCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoLayerCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY_RO("MaxNo", GetMaxNo, VT_I4)
  DISP_PROPERTY_RO("FilterCount", GetFilterCount, VT_I4)
  DISP_METHOD("GetActive", mGetActive, VT_I4)
  DISP_FUNCTION("GetName", mGetName, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("GetEntityCount", mGetEntityCount, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetActive", mSetActive, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION_OPT("GetLayer", mGetLayer, VT_DISPATCH, VTS(VT_VARIANT), 1)
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION_OPT("FindIndex", mFindIndex, VT_I4, VTS(VT_VARIANT), 1)
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("Apply", mApply, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION("Translate", mTranslate, VT_DISPATCH, VTS(VT_I4, VT_I4, VT_DISPATCH))
  DISP_METHOD("GetActiveFilter", mGetActiveFilter, VT_I4)
  DISP_FUNCTION("SetActiveFilter", mSetActiveFilter, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("GetAtFilter", mGetAtFilter, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("DeleteAtFilter", mDeleteAtFilter, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("AddFilter", mAddFilter, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("FindFilterIndex", mFindFilterIndex, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("Swap", mSwap, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("Move", mMove, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("SwapFilter", mSwapFilter, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("MoveFilter", mMoveFilter, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("GetCurLayer", mGetCurLayer, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetCurLayer", mSetCurLayer, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoLayerCtrl::CAutRoLayerCtrl(CRoLayerCtrl* pTable, BOOL bCopy)
    : m_table(bCopy ? brask::aut::CAutTableCopy<CRoLayerCtrl>::Copy(pTable, &CRoFig::GetLayerCtrl)
                    : brask::aut::CAutTableCopy<CRoLayerCtrl>::Use(pTable, &CRoFig::GetLayerCtrl)) {
  EnableAutomation();
  if (CRoLayerCtrl* t = m_table.Work()) t->Modify(-1);
}

CRoLayer* CAutRoLayerCtrl::ResolveLayer(CCmdTarget* pOwner, LONG nKey) {
  auto* self = static_cast<CAutRoLayerCtrl*>(pOwner);
  CRoLayerCtrl* t = self->m_table.Work();
  if (t == nullptr) return nullptr;
  return self->m_layerViews.Find(nKey, [t](CRoLayer* p, LONG no) { return t->GetLayer(int(no)) == p; });
}

CRoFilter* CAutRoLayerCtrl::ResolveFilter(CCmdTarget* pOwner, LONG nKey) {
  auto* self = static_cast<CAutRoLayerCtrl*>(pOwner);
  CRoLayerCtrl* t = self->m_table.Work();
  if (t == nullptr) return nullptr;
  // Filters carry no number: the view's filter must still be in the list.
  return self->m_filterViews.Find(nKey, [t](CRoFilter* p, LONG) {
    for (int i = 0; i < t->GetFilterCount(); ++i)
      if (t->GetFilter(i) == p) return true;
    return false;
  });
}

BSTR CAutRoLayerCtrl::GetTypeName() { return brask::aut::TypeName("AutRoLayerCtrl"); }
LONG CAutRoLayerCtrl::GetCount() { return m_table.Work() != nullptr ? m_table.Work()->GetCount() : -999; }
LONG CAutRoLayerCtrl::GetMaxNo() { return m_table.Work() != nullptr ? m_table.Work()->GetMaxNo() : -999; }
LONG CAutRoLayerCtrl::GetFilterCount() {
  return m_table.Work() != nullptr ? m_table.Work()->GetFilterCount() : -1;
}
LONG CAutRoLayerCtrl::mGetActive() { return m_table.Work() != nullptr ? m_table.Work()->GetActive() : -2; }
BSTR CAutRoLayerCtrl::mGetName(LONG nLayerNo) {
  CRoLayerCtrl* t = m_table.Work();
  const CRoLayer* l = t != nullptr && nLayerNo >= 0 ? t->GetLayer(int(nLayerNo)) : nullptr;
  return l != nullptr ? Text(l->GetName()) : NoText();
}
LONG CAutRoLayerCtrl::mGetEntityCount(LONG nLayerNo) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return -2;
  if (nLayerNo >= CRoLayerCtrl::NO_LAYER) return -1;
  if (nLayerNo >= 0) {
    if (t->GetLayer(int(nLayerNo)) == nullptr) return -1;
    t->Modify(-1);
    return LONG(t->GetLayer(int(nLayerNo))->GetUsedCount());
  }
  CRoFig* fig = m_table.Fig();
  const CRoDtbCtrl* stores = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const CRoDtb* active = stores != nullptr ? stores->GetPtr(stores->GetActiveDtbNo()) : nullptr;
  return active != nullptr ? LONG(active->GetRecordCount()) : 0;
}
BOOL CAutRoLayerCtrl::mSetActive(LONG nLayerNo) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr && nLayerNo >= 0 && t->SetActive(int(nLayerNo)) ? TRUE : FALSE;
}
IDispatch* CAutRoLayerCtrl::mGetLayer(const VARIANT& vtArg) {
  const LONG index = mFindIndex(vtArg);
  return index >= 0 ? mGetAt(index) : nullptr;
}
LONG CAutRoLayerCtrl::mAdd(IDispatch* dspLayer, LONG nLayNo) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return -999;
  CAutRoLayer* w = brask::aut::Arg<CAutRoLayer>(dspLayer);
  const CRoLayer* l = w != nullptr ? w->Entry() : nullptr;
  if (l == nullptr) return -1;
  const int index = t->Add(*l, int(nLayNo));
  return index >= 0 ? index : -1;
}
BOOL CAutRoLayerCtrl::mDeleteAt(LONG nIndex) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr || nIndex >= t->GetCount()) return FALSE;
  m_layerViews.ForgetAt(t, int(nIndex));
  return t->Remove(int(nIndex)) ? TRUE : FALSE;
}
LONG CAutRoLayerCtrl::mFindIndex(const VARIANT& varItem) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return brask::aut::kFindNoTable;
  return brask::aut::FindIndexOf(
      varItem, brask::aut::FindIndexCodes{-9, -8, -9}, [t](const char* name) { return LONG(t->GetIndex(name)); },
      [t](LONG no) { return LONG(t->GetIndex(int(no))); },
      [t]() {
        const int index = t->GetActiveIndex();
        return index >= 0 ? LONG(index) : LONG(-8);
      });
}
IDispatch* CAutRoLayerCtrl::mGetAt(LONG nIndex) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return nullptr;
  CRoLayer* l = t->GetAt(nIndex < 0 ? t->GetActiveIndex() : int(nIndex));
  if (l == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoLayer>(this, &ResolveLayer, m_layerViews.Remember(l, l->GetNo())));
}
BOOL CAutRoLayerCtrl::mApply(BOOL bUndoRec) {
  CRoLayerCtrl* work = m_table.Work();
  if (work == nullptr) return FALSE;
  CRoLayerCtrl* drawing = m_table.Drawing();
  if (drawing == nullptr) {
    work->Modify(-1);
    return TRUE;
  }
  const unsigned parts = CRoLayerCtrl::COPY_FILTERS | CRoLayerCtrl::COPY_LAYERS;
  if (bUndoRec)
    drawing->Update(*work, parts);
  else
    drawing->Copy(*work, parts);
  if (CRoDtbCtrl* stores = m_table.Fig() != nullptr ? m_table.Fig()->GetDtbCtrl() : nullptr) stores->ResetSegmap();
  drawing->Modify(-1);
  return TRUE;
}
IDispatch* CAutRoLayerCtrl::mTranslate(LONG nSrcLayNo, LONG nDstLayNo, IDispatch* dspSrcPoint) {
  CRoLayerCtrl* t = m_table.Work();
  CAutRoDtPoint* p = brask::aut::Arg<CAutRoDtPoint>(dspSrcPoint);
  if (t == nullptr || p == nullptr) return nullptr;
  const DPoint from = *p->Current();
  const DPoint src = t->GetScale(int(nSrcLayNo));
  const DPoint dst = t->GetScale(int(nDstLayNo));
  return HandOutOr503(TryNew<CAutRoDtPoint>(DPoint{from.x * src.x / dst.x, from.y * src.y / dst.y}));
}
LONG CAutRoLayerCtrl::mGetActiveFilter() {
  return m_table.Work() != nullptr ? m_table.Work()->GetActiveFilter() : -1;
}
BOOL CAutRoLayerCtrl::mSetActiveFilter(LONG nIndex) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr && t->SetActiveFilter(int(nIndex)) ? TRUE : FALSE;
}
IDispatch* CAutRoLayerCtrl::mGetAtFilter(LONG nIndex) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return nullptr;
  CRoFilter* f = t->GetFilter(nIndex < 0 ? t->GetActiveFilter() : int(nIndex));
  if (f == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoFilter>(this, &ResolveFilter, m_filterViews.Remember(f, 0)));
}
BOOL CAutRoLayerCtrl::mDeleteAtFilter(LONG nIndex) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr || nIndex >= t->GetFilterCount()) return FALSE;
  if (nIndex >= 0)
    m_filterViews.Forget(t->GetFilter(int(nIndex)));
  else
    m_filterViews.ForgetAll();
  return t->RemoveFilter(int(nIndex)) ? TRUE : FALSE;
}
LONG CAutRoLayerCtrl::mAddFilter(IDispatch* dspFilter) {
  CRoLayerCtrl* t = m_table.Work();
  CAutRoFilter* w = brask::aut::Arg<CAutRoFilter>(dspFilter);
  const CRoFilter* f = w != nullptr ? w->Entry() : nullptr;
  if (t == nullptr || f == nullptr) return -1;
  return t->AddFilter(*f);
}
LONG CAutRoLayerCtrl::mFindFilterIndex(const char* Name) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr ? t->GetFilterIndex(Name) : -1;
}
BOOL CAutRoLayerCtrl::mSwap(LONG nIndex1, LONG nIndex2) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr && t->Swap(int(nIndex1), int(nIndex2)) ? TRUE : FALSE;
}
BOOL CAutRoLayerCtrl::mMove(LONG nSource, LONG nDest) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return FALSE;
  return MoveWithin(t->GetCount(), t->GetAt(int(nSource)) != nullptr, nSource, nDest,
                    [t](int from, int to) { return t->Move(from, to); });
}
BOOL CAutRoLayerCtrl::mSwapFilter(LONG nIndex1, LONG nIndex2) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr && t->SwapFilter(int(nIndex1), int(nIndex2)) ? TRUE : FALSE;
}
BOOL CAutRoLayerCtrl::mMoveFilter(LONG nSource, LONG nDest) {
  CRoLayerCtrl* t = m_table.Work();
  if (t == nullptr) return FALSE;
  return MoveWithin(t->GetFilterCount(), t->GetFilter(int(nSource)) != nullptr, nSource, nDest,
                    [t](int from, int to) { return t->MoveFilter(from, to); });
}
LONG CAutRoLayerCtrl::mGetCurLayer(LONG ActiveStyle) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr ? t->GetCurLayer(int(ActiveStyle)) : -1;
}
BOOL CAutRoLayerCtrl::mSetCurLayer(LONG ActiveStyle, LONG nLayNo) {
  CRoLayerCtrl* t = m_table.Work();
  return t != nullptr && t->SetCurLayer(int(ActiveStyle), int(nLayNo)) ? TRUE : FALSE;
}
