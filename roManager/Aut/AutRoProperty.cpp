#include "AutRoProperty.h"

#include <algorithm>
#include <cstring>

#include "ComCommandEvent.h"
#include "automation/AutRoStyle.h"
#include "base/RoLocalResource.h"
#include "command/RoCadCommand.h"
#include "figure/RoFig.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "property/RoPropertyItemOwnerDraw.h"

namespace {

constexpr int kSeparatorItemType = 51;
constexpr int kValueKindList = 100;


// The variant as a long, one level of reference followed; false when it does not convert.
bool AsLong(const VARIANT& v, LONG* pOut) {
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  if (FAILED(VariantCopyInd(&in, &v))) return false;
  const bool ok = in.vt != VT_EMPTY && in.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&out, &in, 0, VT_I4));
  if (ok) *pOut = out.lVal;
  VariantClear(&in);
  VariantClear(&out);
  return ok;
}

LONG LongOr(const VARIANT& v, LONG fallback) {
  LONG n = fallback;
  return AsLong(v, &n) ? n : fallback;
}

BSTR Text(const CString& s) { return brask::aut::TypeName(s); }

bool IsListRow(const CRoPropertyItem* p) { return p->IsKindOf(RUNTIME_CLASS(CRoPropertyItemList)) != 0; }

}  // namespace

namespace brask::aut {

void SplitPropertyList(const char* text, CStringList* pOut) {
  CString rest = text != nullptr ? text : "";
  while (!rest.IsEmpty()) {
    const int comma = rest[0] == ',' ? -1 : rest.Find(',', 1);
    if (comma < 0) {
      pOut->AddTail(rest);
      break;
    }
    pOut->AddTail(rest.Left(comma));
    rest = rest.Mid(comma + 1);
  }
}

}  // namespace brask::aut

IMPLEMENT_DYNCREATE(CAutRoProperty, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoProperty, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("AddGroup", mAddGroup, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_I4, VT_I4))
  DISP_FUNCTION("AddEdit", mAddEdit, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_VARIANT))
  DISP_FUNCTION("AddList", mAddList, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_BSTR))
  DISP_FUNCTION("Load", mLoad, VT_BOOL, VTS(VT_I4, VT_BSTR))
  DISP_FUNCTION("Save", mSave, VT_BOOL, VTS(VT_BSTR))
  DISP_METHOD("Modify", mModify, VT_BOOL)
  DISP_FUNCTION("Select", mSelect, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("Remove", mRemove, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetCount", mGetCount, VT_I4)
  DISP_FUNCTION_OPT("LockCheck", mLockCheck, VT_BOOL, VTS(VT_I4, VT_VARIANT, VT_VARIANT), 2)
  DISP_FUNCTION_OPT("GetValue", mGetValue, VT_VARIANT, VTS(VT_I4, VT_VARIANT), 1)
  DISP_FUNCTION("SetValue", mSetValue, VT_BOOL, VTS(VT_I4, VT_VARIANT))
  DISP_FUNCTION("GetColumn", mGetColumn, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetColumn", mSetColumn, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("IsEmpty", mIsEmpty, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetEmpty", mSetEmpty, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("IsCheck", mIsCheck, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetCheck", mSetCheck, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("IsDisable", mIsDisable, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetDisable", mSetDisable, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("IsReadOnly", mIsReadOnly, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetReadOnly", mSetReadOnly, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("IsHide", mIsHide, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetHide", mSetHide, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("SetTitle", mSetTitle, VT_BOOL, VTS(VT_I4, VT_BSTR))
  DISP_FUNCTION("GetTitle", mGetTitle, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("SetComment", mSetComment, VT_BOOL, VTS(VT_I4, VT_BSTR))
  DISP_FUNCTION("GetComment", mGetComment, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("SetList", mSetList, VT_BOOL, VTS(VT_I4, VT_I4, VT_BSTR, VT_I4, VT_I4))
  DISP_FUNCTION("AddStyle", mAddStyle, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_I4, VT_I4))
  DISP_FUNCTION("SetStatus", mSetStatus, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("GetStatus", mGetStatus, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetTextColor", mSetTextColor, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("GetTextColor", mGetTextColor, VT_I4, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("SetBkColor", mSetBkColor, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("GetBkColor", mGetBkColor, VT_I4, VTS(VT_I4, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoProperty::CAutRoProperty(CRoProperties* pProperties)
    : m_lToken(pProperties != nullptr ? pProperties->GetToken() : 0) {
  EnableAutomation();
}

CAutRoProperty::~CAutRoProperty() { CAutRoCollection::Remove(this); }

CRoProperties* CAutRoProperty::pGetData() const { return CRoProperties::FromToken(m_lToken); }

// An empty key names the active script command's file; without one it stays
// empty.
CString CAutRoProperty::DefaultKey(const char* strRegKey) {
  if (strRegKey != nullptr && *strRegKey != '\0') return strRegKey;
  const CComCommandEvent* active = CComCommandEvent::GetActiveObject(FALSE);
  if (active == nullptr) return CString();
  CString name(active->GetVBSFilePath());
  const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
  return slash >= 0 ? name.Mid(slash + 1) : name;
}

CRoPropertyItem* CAutRoProperty::Row(LONG nItem) const {
  CRoProperties* pSet = pGetData();
  return pSet != nullptr ? pSet->GetData(int(nItem)) : nullptr;
}

CRoPropertyItemEx* CAutRoProperty::RowEx(LONG nItem) const {
  CRoProperties* pSet = pGetData();
  return pSet != nullptr ? pSet->GetDataEx(int(nItem)) : nullptr;
}

void CAutRoProperty::Refresh(LONG nItem) const {
  if (CRoProperties* pSet = pGetData()) pSet->Update(int(nItem));
}

void CAutRoProperty::Show() const {
  if (CRoProperties* pSet = pGetData()) pSet->Modify();
}

LONG CAutRoProperty::Add(CRoPropertyItem* pItem) const {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr || pItem == nullptr) {
    delete pItem;
    return -1;
  }
  const int index = pSet->Add(pItem);
  if (index < 0) delete pItem;
  return index;
}

BSTR CAutRoProperty::GetTypeName() { return brask::aut::TypeName("AutRoProperty"); }

LONG CAutRoProperty::mAddGroup(const char* pTitle, const char* pComment, LONG uStatus, LONG PExCondition) {
  if (pGetData() == nullptr) return -1;
  return Add(new CRoPropertyItemGroup(UINT(uStatus), pTitle, pComment, static_cast<unsigned long>(PExCondition)));
}

LONG CAutRoProperty::mAddEdit(const char* pTitle, const char* pComment, LONG uStatus, LONG ExItemType,
                              const VARIANT& vPExCondition) {
  if (pGetData() == nullptr) return -1;
  if (ExItemType == kSeparatorItemType) return Add(new CRoPropertyItem(6, 0));
  auto* pItem = new CRoPropertyItemEx(int(ExItemType), UINT(uStatus), pTitle, pComment);
  const LONG condition = LongOr(vPExCondition, 0);
  if (condition != 0) pItem->SetPExCondition(UINT(condition));
  return Add(pItem);
}

LONG CAutRoProperty::mAddList(const char* pTitle, const char* pComment, LONG uStatus, LONG bBoolType,
                              const char* pStrList) {
  if (pGetData() == nullptr) return -1;
  CStringList entries;
  brask::aut::SplitPropertyList(pStrList, &entries);
  return Add(new CRoPropertyItemList(int(bBoolType), UINT(uStatus), pTitle, pComment, &entries));
}

BOOL CAutRoProperty::mLoad(LONG bNotify, const char* strRegKey) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return FALSE;
  const CString key = DefaultKey(strRegKey);
  return pSet->Load(int(bNotify), key.IsEmpty() ? nullptr : static_cast<const char*>(key)) ? TRUE : FALSE;
}

BOOL CAutRoProperty::mSave(const char* strRegKey) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return FALSE;
  const CString key = DefaultKey(strRegKey);
  return pSet->Save(key.IsEmpty() ? nullptr : static_cast<const char*>(key)) ? TRUE : FALSE;
}

BOOL CAutRoProperty::mModify() {
  if (pGetData() == nullptr) return FALSE;
  Show();
  return TRUE;
}

BOOL CAutRoProperty::mSelect(LONG nItem) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return FALSE;
  pSet->OnNotifyUIControl(0, PN_BEGINEDIT, nItem);
  return TRUE;
}

BOOL CAutRoProperty::mRemove(LONG nItem) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return FALSE;
  pSet->Remove(int(nItem), 1);
  return TRUE;
}

LONG CAutRoProperty::mGetCount() {
  CRoProperties* pSet = pGetData();
  return pSet != nullptr ? pSet->GetCount() : 0;
}

BOOL CAutRoProperty::mLockCheck(LONG nItem, const VARIANT& vtHistory, const VARIANT& vtCheck) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return FALSE;
  pSet->LockItemCheck(int(nItem), int(LongOr(vtHistory, 0)), int(LongOr(vtCheck, 1)));
  return TRUE;
}

VARIANT CAutRoProperty::mGetValue(LONG nItem, const VARIANT& vtHistory) {
  VARIANT result;
  VariantInit(&result);
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return result;
  LONG kind = -1;
  if (!AsLong(vtHistory, &kind) || kind < 0) kind = CRoPropertyItemEx::GetPValueType(pRow->GetItemType());
  if (kind == 2) {
    if (const int* p = pRow->GetInt()) result = brask::aut::LongVariant(*p);
  } else if (kind == 3 || kind == 4) {
    if (const double* p = pRow->GetDouble()) result = brask::aut::DoubleVariant(*p);
  } else if (kind == kValueKindList) {
    const int* p = pRow->GetInt();
    long data = 0;
    CString text;
    if (p != nullptr && IsListRow(pRow) && static_cast<CRoPropertyItemList*>(pRow)->GetListItem(*p, &text, &data))
      result = brask::aut::LongVariant(LONG(data));
  } else {
    const int type = pRow->GetItemType();
    const char* text = nullptr;
    CString entry;
    // A row that keeps no selection gives its text.
    const int* p = type == 3 || type == 4 ? pRow->GetInt() : nullptr;
    if (p != nullptr && pRow->GetListString(*p, &entry)) text = entry;
    else if (p == nullptr) text = pRow->GetStr();
    if (text != nullptr) {
      result.vt = VT_BSTR;
      result.bstrVal = brask::BstrFromMultiByte(text);
    }
  }
  return result;
}

// Answers FALSE whether or not the row took the value: scripts read it back with GetValue.
BOOL CAutRoProperty::mSetValue(LONG nItem, const VARIANT& Value) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return FALSE;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantCopyInd(&v, &Value))) return FALSE;
  bool taken = false;
  switch (v.vt) {
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1: {
      LONG n = 0;
      taken = AsLong(v, &n) && pRow->SetValue(int(n));
      break;
    }
    case VT_R4:
    case VT_R8: {
      VARIANT d;
      VariantInit(&d);
      taken = SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8)) && pRow->SetValue(d.dblVal);
      break;
    }
    case VT_BSTR: {
      const std::string text = brask::MultiByteFromBstr(v.bstrVal);
      const int found = IsListRow(pRow) ? pRow->FindListString(text.c_str()) : -1;
      taken = found >= 0 && pRow->SetValue(found);
      if (!taken) taken = pRow->SetValue(text.c_str()) != 0;
      break;
    }
    default:
      break;
  }
  VariantClear(&v);
  if (taken) Refresh(nItem);
  return FALSE;
}

LONG CAutRoProperty::mGetColumn(LONG nItem) {
  CRoPropertyItem* pRow = Row(nItem);
  return pRow != nullptr ? pRow->GetVisibleColumn() : 0;
}

BOOL CAutRoProperty::mSetColumn(LONG nItem, LONG nColumn) {
  CRoPropertyItem* pRow = Row(nItem);
  if (pRow == nullptr) return FALSE;
  if (pRow->GetVisibleColumn() != nColumn) {
    pRow->SetVisibleColumn(int(nColumn));
    Refresh(nItem);
  }
  return TRUE;
}

BOOL CAutRoProperty::mIsEmpty(LONG nItem) {
  CRoProperties* pSet = pGetData();
  return pSet != nullptr && pSet->IsEmptyValue(int(nItem)) ? TRUE : FALSE;
}

BOOL CAutRoProperty::mSetEmpty(LONG nItem) {
  if (pGetData() == nullptr) return FALSE;
  if (CRoPropertyItem* pRow = Row(nItem)) {
    pRow->SetValue("");
    Refresh(nItem);
  }
  return TRUE;
}

BOOL CAutRoProperty::mIsCheck(LONG nItem) {
  CRoPropertyItem* pRow = Row(nItem);
  return pRow != nullptr && pRow->GetCheck() ? TRUE : FALSE;
}

BOOL CAutRoProperty::mSetCheck(LONG nItem, LONG bCheck) {
  CRoPropertyItem* pRow = Row(nItem);
  if (pRow == nullptr) return FALSE;
  if (pRow->GetCheck() == bCheck) return TRUE;
  if (!pRow->SetCheck(int(bCheck))) return FALSE;
  Refresh(nItem);
  // The command hears of it as of a click on the check box; it may end the set.
  if (CRoProperties* pSet = pGetData()) pSet->NotifyItem(PE_CLICKCHECK, pRow, int(nItem));
  return TRUE;
}

// A state that changes only when it differs; the row is redrawn (a hidden row: the panel rebuilt).
#define AUT_PROPERTY_STATE(Name, GetFn, SetFn, Redraw)              \
  BOOL CAutRoProperty::mIs##Name(LONG nItem) {                      \
    CRoPropertyItem* pRow = Row(nItem);                             \
    return pRow != nullptr && pRow->GetFn() ? TRUE : FALSE;         \
  }                                                                 \
  BOOL CAutRoProperty::mSet##Name(LONG nItem, LONG bOn) {           \
    CRoPropertyItem* pRow = Row(nItem);                             \
    if (pRow == nullptr) return FALSE;                              \
    if (pRow->GetFn() != bOn) {                                     \
      pRow->SetFn(int(bOn));                                        \
      Redraw;                                                       \
    }                                                               \
    return TRUE;                                                    \
  }
AUT_PROPERTY_STATE(Disable, GetDisable, SetDisable, Refresh(nItem))
AUT_PROPERTY_STATE(ReadOnly, GetReadOnly, SetReadOnly, Refresh(nItem))
AUT_PROPERTY_STATE(Hide, GetHide, SetHide, Show())
#undef AUT_PROPERTY_STATE

BOOL CAutRoProperty::mSetTitle(LONG nItem, const char* pTitle) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return FALSE;
  pRow->SetTitle(CRoLocalResource::ToString(pTitle != nullptr ? pTitle : ""));
  Refresh(nItem);
  return TRUE;
}

BSTR CAutRoProperty::mGetTitle(LONG nItem) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  return pRow != nullptr ? Text(pRow->GetTitle()) : nullptr;
}

BOOL CAutRoProperty::mSetComment(LONG nItem, const char* pComment) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return FALSE;
  pRow->SetComment(CRoLocalResource::ToString(pComment != nullptr ? pComment : ""));
  Refresh(nItem);
  return TRUE;
}

BSTR CAutRoProperty::mGetComment(LONG nItem) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  return pRow != nullptr ? Text(pRow->GetComment()) : nullptr;
}

BOOL CAutRoProperty::mSetList(LONG nItem, LONG nInsertPos, const char* pStrList, LONG lParam, LONG bDupCheck) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr || pStrList == nullptr) return FALSE;
  // List rows keep the integer item kind of their selection; they take lists all the same.
  const int type = pRow->GetItemType();
  const bool list = IsListRow(pRow);
  if (!list && (type < 2 || type > 4)) return FALSE;
  if (type == 2) pRow->SetPExCondition(1);
  auto* pList = list ? static_cast<CRoPropertyItemList*>(pRow) : nullptr;
  switch (nInsertPos) {
    case 0: {
      CStringList entries;
      brask::aut::SplitPropertyList(pStrList, &entries);
      pRow->RemoveList(-1);
      pRow->SetList(entries);
      break;
    }
    case 1:
      if (bDupCheck && pRow->FindListString(pStrList) >= 0) return FALSE;
      if (!(list ? pList->InsertListItem(0, pStrList, lParam) : pRow->InsertList(0, pStrList))) return FALSE;
      break;
    case 2:
      if (bDupCheck && pRow->FindListString(pStrList) >= 0) return FALSE;
      if (!(list ? pList->AddListItem(pStrList, lParam) : pRow->AddTail(pStrList, int(bDupCheck)))) return FALSE;
      break;
    default:
      return FALSE;
  }
  Refresh(nItem);
  return TRUE;
}

LONG CAutRoProperty::mAddStyle(const char* pTitle, const char* pComment, LONG nType, LONG uStatus) {
  CRoProperties* pSet = pGetData();
  if (pSet == nullptr) return -1;
  CCadCommand* pCommand = pSet->GetCommand();
  CRoFig* pFig = pCommand != nullptr ? pCommand->GetFig(nullptr) : nullptr;
  if (pFig == nullptr) return 0;
  const UINT status = UINT(uStatus);
  CRoPropertyItem* pItem = nullptr;
  switch (nType) {
    case 0: {
      auto* pPens = new CRoPropertyItemPenList(status, pTitle, pComment);
      pPens->SetPenList(pFig);
      pItem = pPens;
      break;
    }
    case 1: {
      auto* pColors = new CRoPropertyItemColorList(status, pFig, 1);
      pColors->SetTitle(pTitle);
      pColors->SetComment(pComment);
      pItem = pColors;
      break;
    }
    case 2:
      pItem = new CRoPropertyItemPointStyle(pFig, status, pTitle, pComment);
      break;
    case 3:
      pItem = new CRoPropertyItemLineStyle(pFig->GetLineStyleCtrl(), 1, status, pTitle, pComment);
      break;
    case 4:
    case 5:
      pItem = new CRoPropertyItemTipStyle(pFig->GetTipInfoCtrl(), static_cast<unsigned short>(nType - 3), status,
                                          pTitle, pComment);
      break;
    case 6:
      pItem = new CRoPropertyItemCharStyleList(pFig, status, pTitle, pComment);
      break;
    case 7:
      pItem = new CRoPropertyItemFontList(pFig, status, pTitle, pComment);
      break;
    default:
      return -1;
  }
  return Add(pItem);
}

BOOL CAutRoProperty::mSetStatus(LONG nItem, LONG uStatus) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return FALSE;
  pRow->SetStatus(UINT(uStatus));
  Refresh(nItem);
  return TRUE;
}

LONG CAutRoProperty::mGetStatus(LONG nItem) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  return pRow != nullptr ? LONG(pRow->GetStatus()) : 0;
}

// The title's or the value's colours of a row.
BOOL CAutRoProperty::SetRowColor(LONG nItem, ColorSetter set, LONG nRGB, LONG bTitle) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  if (pRow == nullptr) return FALSE;
  (pRow->*set)(DWORD(nRGB), int(bTitle));
  Refresh(nItem);
  return TRUE;
}
LONG CAutRoProperty::GetRowColor(LONG nItem, ColorGetter get, LONG bTitle) {
  CRoPropertyItemEx* pRow = RowEx(nItem);
  return pRow != nullptr ? LONG((pRow->*get)(int(bTitle))) : 0;
}
BOOL CAutRoProperty::mSetTextColor(LONG nItem, LONG nRGB, LONG bTitle) {
  return SetRowColor(nItem, &CRoPropertyItem::SetColor, nRGB, bTitle);
}
LONG CAutRoProperty::mGetTextColor(LONG nItem, LONG bTitle) {
  return GetRowColor(nItem, &CRoPropertyItem::GetColor, bTitle);
}
BOOL CAutRoProperty::mSetBkColor(LONG nItem, LONG nRGB, LONG bTitle) {
  return SetRowColor(nItem, &CRoPropertyItem::SetBkColor, nRGB, bTitle);
}
LONG CAutRoProperty::mGetBkColor(LONG nItem, LONG bTitle) {
  return GetRowColor(nItem, &CRoPropertyItem::GetBkColor, bTitle);
}
