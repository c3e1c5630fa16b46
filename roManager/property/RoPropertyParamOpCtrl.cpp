#include "property/RoPropertyParamOpCtrl.h"

#include "entities/RoParamOpCtrl.h"
#include "property/RoPropertyEntity.h"

namespace {

constexpr int kFirstEntryKind = 10;
constexpr int kLastEntryKind = 18;
constexpr int kDropDownKind = 30;
constexpr int kOnOffKind = 31;
constexpr int kButtonKind = 34;

bool IsEntryKind(int kind) { return kind >= kFirstEntryKind && kind <= kLastEntryKind; }

// Number form, value, colours, history and limits of an entry row.
void FillEntryRow(CRoPropertyItemEx* row, const CRoParamPropItem& param) {
  row->SetDoubleForm(param.m_nDecimals, param.m_nKept);
  row->SetValue(param.m_strValue.GetString());
  row->SetColor(param.m_dwTextColor1, 1);
  row->SetColor(param.m_dwTextColor0, 0);
  row->SetBkColor(param.m_dwBkColor1, 1);
  row->SetBkColor(param.m_dwBkColor0, 0);
  if (param.m_nHistoryLimit > 0 && param.m_nHistoryLimit >= param.m_choices.GetCount()) {
    row->SetHistoryMax(param.m_nHistoryLimit);
    for (POSITION pos = param.m_choices.GetHeadPosition(); pos != nullptr;)
      row->AddHistory(param.m_choices.GetNext(pos).GetString());
  }
  if (param.m_bLimit) {
    row->SetLimit(param.m_dMin, ExProperty::LimitCode(param.m_nMinMode), ExProperty::LimitCode(param.m_nMaxMode),
                  param.m_dMax);
    row->LimitCheck(1);
  }
}

}  // namespace

CRoPropertyItemEx* CRoPropertyParamOpCtrl::NewRow(const CRoParamPropItem& param) {
  const UINT status = static_cast<UINT>(param.m_dwRowId);
  const char* title = param.m_strTitle.GetString();
  const char* comment = param.m_strComment.GetString();
  const int kind = param.m_nRowKind;
  if (IsEntryKind(kind)) {
    return new CRoPropertyItemEx(kind - (kFirstEntryKind - 1), status, title, comment);
  }
  if (kind == kDropDownKind || kind == kOnOffKind) {
    auto* row = new CRoPropertyItemList(kind == kOnOffKind ? 1 : 0, status, title, comment, &param.m_choices);
    if (param.m_nValue > 0 && param.m_nValue < row->GetCount()) row->SetValue(param.m_nValue);
    return row;
  }
  if (kind == kButtonKind) return new CRoPropertyItemEx(PIT_BUTTON, status, title, comment);
  return nullptr;
}

int CRoPropertyParamOpCtrl::Add(CRoProperties* properties, CRoParamOpCtrl* controller) {
  if (properties == nullptr || controller == nullptr) return -1;
  Begin(properties);
  m_pCtrl = controller;
  const CRoParamPropArray& params = controller->GetCollected();
  for (INT_PTR i = 0; i < params.GetSize(); ++i) {
    CRoParamPropItem* param = params[i];
    if (param == nullptr || !param->IsInputItem() || param->m_nRowIndex >= 0) continue;
    CRoPropertyItemEx* row = NewRow(*param);
    if (row == nullptr) continue;
    const int index = AddItem(row);
    if (index < 0) continue;
    ++m_nCount;
    param->m_nRowIndex = index;
    // The collection gives a new row the user's number form and history
    // size; the parameter's own settings come after it.
    if (IsEntryKind(param->m_nRowKind)) FillEntryRow(row, *param);
    // Callbacks come last, so that the initial values do not report as edits.
    if (param->m_nRowKind == kButtonKind)
      row->SetOnPropertyEventClickButton(&OnPropertyEventMyClickButton, reinterpret_cast<long>(this));
    else
      row->SetOnPropertyEventUpdateValue(&OnPropertyEventMyUpdateValue, reinterpret_cast<long>(this));
  }
  return m_nCount;
}

CRoParamPropItem* CRoPropertyParamOpCtrl::FindParam(const CRoPropertyItem* row) const {
  if (m_pCtrl == nullptr || m_pProperties == nullptr || row == nullptr) return nullptr;
  const CRoParamPropArray& params = m_pCtrl->GetCollected();
  for (INT_PTR i = 0; i < params.GetSize(); ++i) {
    CRoParamPropItem* param = params[i];
    if (param != nullptr && param->IsInputItem() && param->m_nRowIndex >= 0 &&
        m_pProperties->GetData(param->m_nRowIndex) == row)
      return param;
  }
  return nullptr;
}

int CRoPropertyParamOpCtrl::OnPropertyEventMyUpdateValue(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyParamOpCtrl*>(block);
  auto* row = dynamic_cast<CRoPropertyItemEx*>(item);
  if (self == nullptr || row == nullptr) return 0;
  CRoParamPropItem* param = self->FindParam(row);
  if (param == nullptr) return 1;
  const int type = param->m_nType;
  if (type == PRMITEM_INT || type == PRMITEM_FLOAT || type == PRMITEM_DOUBLE || type == PRMITEM_TEXT) {
    int number = 0;
    double real = 0;
    if (type == PRMITEM_INT && row->GetValue(&number)) param->m_nValue = number;
    if ((type == PRMITEM_FLOAT || type == PRMITEM_DOUBLE) && row->GetValue(&real)) param->m_dValue = real;
    CString text;
    row->GetValue(&text);
    param->m_strValue = text;
  }
  self->m_pCtrl->UpdateKeywordMap(param);
  return 1;
}

int CRoPropertyParamOpCtrl::OnPropertyEventMyClickButton(CRoPropertyItem*, long block) { return block != 0 ? 1 : 0; }
