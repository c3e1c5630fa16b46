#include "property/RoPropertyEntity.h"

#include "afx/afxcoll.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemOwnerDraw.h"

namespace RoPropertyEntity_detail {

// Item types of the extended rows of kinds 2 to 9.
int ItemTypeOfKind(int kind) {
  static const int types[] = {PIT_STRING, PIT_INT, 3, 2, 5, 7, 8, 9};
  return kind >= 2 && kind <= 9 ? types[kind - 2] : -1;
}

bool IsPenOrColour(const CRoPropertyItem* row) {
  return dynamic_cast<const CRoPropertyItemPenList*>(row) != nullptr ||
         dynamic_cast<const CRoPropertyItemColorList*>(row) != nullptr;
}

unsigned int StatusOf(const CRoPropertyItem& row) {
  return (row.GetDisable() ? RO_PROPERTY_DISABLE : 0u) | (row.GetReadOnly() ? RO_PROPERTY_READONLY : 0u) |
         (row.GetHide() ? RO_PROPERTY_HIDE : 0u) | (row.GetCheck() ? RO_PROPERTY_CHECK : 0u);
}

}  // namespace RoPropertyEntity_detail

using namespace RoPropertyEntity_detail;

// ---- ExPropertyItemList

ExPropertyItemList::ExPropertyItemList(const char* title, int onOff, CRoPropertyEntityRecord* block)
    : CRoPropertyItemList(onOff, 0, title, ""), m_pBlock(block) {}

void ExPropertyItemList::DrawItem(void* drawItem) {
  if (m_pBlock == nullptr) return;
  m_pBlock->Call(m_pBlock->GetRecord(), CRoPropertyEntityRecord::phaseDraw, static_cast<int>(GetParam()), drawItem);
}

// ---- CRoPropertyEntityRecord

int CRoPropertyEntityRecord::Call(CRoDtbRecord* record, int phase, int id, void* drawItem) {
  ExProperty adapter(this, phase, m_nMode);
  adapter.SetDrawItemStruct(static_cast<tagDRAWITEMSTRUCT*>(drawItem));
  const int result = m_pProc->DoProperty(record, &adapter, phase, id);
  if (phase != phaseDeclare) {
    int index = -1;
    m_nError = adapter.GetErrorID() > 0 && FindRow(adapter.GetErrorID(), &index) != nullptr ? index : -1;
  }
  if (adapter.IsRedraw() && m_pProperties != nullptr && m_pProperties->IsActive())
    m_pProperties->OnNotifyUIControl(0, PN_UPDATE, -1);
  return result;
}

CRoPropertyItemEx* CRoPropertyEntityRecord::FindRow(int id, int* index) const {
  if (id <= 0 || m_pProperties == nullptr) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    CRoPropertyItemEx* row = m_pProperties->GetDataEx(m_nFirst + i);
    if (row != nullptr && row->GetParam() == id) {
      if (index != nullptr) *index = m_nFirst + i;
      return row;
    }
  }
  return nullptr;
}

int CRoPropertyEntityRecord::Add(CRoProperties* properties, CRoFig* fig) {
  if (m_pProc == nullptr) return -1;
  Begin(properties);
  m_pFig = fig;
  m_nError = -1;
  // Rows the procedure appended stay even when it then reports failure.
  if (!Call(nullptr, phaseDeclare, -1)) return 0;
  return m_nCount;
}

int CRoPropertyEntityRecord::SetValue(const CRoDtbRecord& record) {
  if (m_pProc == nullptr || record.GetSiEntityProc(0) != m_pProc) return 0;
  m_pRecord = const_cast<CRoDtbRecord*>(&record);
  Call(m_pRecord, phaseFill, -1);
  return 1;
}

int CRoPropertyEntityRecord::GetValue(CRoDtbRecord* record) {
  if (m_pProc == nullptr || record == nullptr || record->GetSiEntityProc(0) != m_pProc) return 0;
  Call(record, phaseTake, -1);
  return 1;
}

int CRoPropertyEntityRecord::OnPropertyEventUpdateValue(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyEntityRecord*>(block);
  // Before any record was shown there is nothing to write into.
  if (self == nullptr || item == nullptr || self->m_pProc == nullptr || self->m_pRecord == nullptr) return 0;
  self->Call(self->m_pRecord, phaseTake, static_cast<int>(item->GetParam()));
  return 0;
}

int CRoPropertyEntityRecord::SetFig(CRoFig* fig) {
  if (m_pProc == nullptr) return 0;
  m_pFig = fig;
  for (int i = 0; i < m_nCount && m_pProperties != nullptr; ++i) {
    CRoPropertyItem* row = m_pProperties->GetData(m_nFirst + i);
    if (auto* pens = dynamic_cast<CRoPropertyItemPenList*>(row))
      pens->SetPenList(fig);
    else if (auto* colours = dynamic_cast<CRoPropertyItemColorList*>(row))
      colours->SetColorList(fig, 1);
    else if (auto* lines = dynamic_cast<CRoPropertyItemLineStyle*>(row))
      lines->ChangeList(fig != nullptr ? fig->GetLineStyleCtrl() : nullptr, 0);
    else if (auto* tips = dynamic_cast<CRoPropertyItemTipStyle*>(row))
      tips->ChangeList(fig != nullptr ? fig->GetTipInfoCtrl() : nullptr, 0);
    else if (auto* fonts = dynamic_cast<CRoPropertyItemFontList*>(row))
      fonts->ChangeList(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
    else if (auto* chars = dynamic_cast<CRoPropertyItemCharStyleList*>(row))
      chars->ChangeList(fig != nullptr ? fig->GetCharStyleCtrl() : nullptr);
  }
  return 1;
}

// ---- ExProperty

ExProperty::ExProperty(CRoPropertyEntityRecord* block, int phase, int mode) : m_nPhase(phase), m_pBlock(block) {
  SetOperationMode(mode);
}

int ExProperty::LimitCode(int mode) {
  static const int codes[] = {0, 1, 2, 16, 32, 17, 18, 33, 34, 49, 50};
  return mode >= 0 && mode <= 10 ? codes[mode] : 0;
}

CRoPropertyItemEx* ExProperty::NewRow(int kind, const char* title) {
  const char* text = title != nullptr ? title : "";
  CRoFig* fig = m_pBlock->GetFig();
  switch (kind) {
    case 1: return new CRoPropertyItemGroup(PCS_EXPAND, text, "");
    case 10: return new ExPropertyItemList(text, 1, m_pBlock);
    case 11: return new ExPropertyItemList(text, 0, m_pBlock);
    case 12: {
      auto* row = new CRoPropertyItemPenList(0, fig);
      if (title != nullptr) row->SetTitle(title);
      return row;
    }
    case 13: {
      auto* row = new CRoPropertyItemColorList(0, fig, 1);
      row->SetTitle(text);
      return row;
    }
    case 14:
      return new CRoPropertyItemLineStyle(fig != nullptr ? fig->GetLineStyleCtrl() : nullptr, 1, 0, text, "");
    case 15:
    case 16:
      return new CRoPropertyItemTipStyle(fig != nullptr ? fig->GetTipInfoCtrl() : nullptr,
                                         static_cast<unsigned short>(kind - 14), 0, text, "");
    case 17: return new CRoPropertyItemFontList(fig, 0, text, "");
    case 18: return new CRoPropertyItemCharStyleList(fig, 0, text, "");
    case 19:
    case 20: return new CRoPropertyItemPointStyle(fig, 0, text, "", 0, kind - 19);
    default: {
      const int type = ItemTypeOfKind(kind);
      return type >= 0 ? new CRoPropertyItemEx(type, 0, text, "") : nullptr;
    }
  }
}

int ExProperty::Add(int nID, int nKind, const char* pszLabel, unsigned int nFlags) {
  if (m_nPhase != CRoPropertyEntityRecord::phaseDeclare || nID <= 0) return 0;
  CRoPropertyItemEx* row = NewRow(nKind & 0xFFFF, pszLabel);
  if (row == nullptr) return 0;
  row->SetParam(nID);
  if (nKind & 0x10000)
    row->PExConditionON(PEX_REFMODE1);
  else if (nKind & 0x20000)
    row->PExConditionON(PEX_REFMODE2);
  if (nFlags & 0x1) row->StatusON(PCS_ADDCHK);
  if (nFlags & 0x2) row->StatusON(PCS_BUTTON);
  if (GetOperationMode() == 2) {
    row->StatusOFF(PCS_BUTTON);
    const int type = row->GetType();
    if (type >= 2 && type <= 4) row->StatusON(PCS_READONLY);
  } else {
    row->SetOnPropertyEventUpdateValue(&CRoPropertyEntityRecord::OnPropertyEventUpdateValue,
                                       reinterpret_cast<long>(m_pBlock));
  }
  m_pBlock->Append(row);
  return 1;
}

int ExProperty::GetValue(int nID, CString* pText) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->GetValue(pText) : 0;
}

int ExProperty::GetValue(int nID, double* pValue) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->GetValue(pValue) : 0;
}

int ExProperty::GetValue(int nID, int* pValue) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->GetValue(pValue) : 0;
}

int ExProperty::SetLimit(int nID, double dMin, int n1, int n2, double dMax) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  if (row == nullptr) return 0;
  row->SetLimit(dMin, LimitCode(n1), LimitCode(n2), dMax);
  row->LimitCheck(1);
  return 1;
}

int ExProperty::SetList(int nID, int n1, int n2, int n3, int n4) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  auto* list = dynamic_cast<CRoPropertyItemList*>(row);
  if (list == nullptr || IsPenOrColour(list)) return 0;
  list->StatusON(PCS_OWNERDRAW);
  list->SetList(n1);
  list->SetDroppedItemSize(n2, n3);
  list->SetDroppedHeight(n4);
  return 0;
}

int ExProperty::SetList(int nID, const CStringList& list, int nFirst) {
  auto* row = dynamic_cast<CRoPropertyItemList*>(m_pBlock->FindRow(nID));
  if (row == nullptr) return 0;
  if (!IsPenOrColour(row)) return row->SetList(list), 1;
  int at = nFirst < 0 ? row->GetCount() : nFirst;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) row->InsertListItem(at++, list.GetNext(pos), 0);
  return 1;
}

int ExProperty::SetValue(int nID, const char* pszText) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->SetValue(pszText) : 0;
}

int ExProperty::SetValue(int nID, double dValue) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->SetValue(dValue) : 0;
}

int ExProperty::SetValue(int nID, int nValue) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  return row != nullptr ? row->SetValue(nValue) : 0;
}

int ExProperty::SetStatus(int nID, unsigned int nStatus) {
  int index = -1;
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID, &index);
  if (row == nullptr) return 0;
  const unsigned int before = StatusOf(*row);
  row->SetDisable((nStatus & RO_PROPERTY_DISABLE) ? 1 : 0);
  row->SetReadOnly((nStatus & RO_PROPERTY_READONLY) ? 1 : 0);
  row->SetHide((nStatus & RO_PROPERTY_HIDE) ? 1 : 0);
  row->SetCheck((nStatus & RO_PROPERTY_CHECK) ? 1 : 0);
  const unsigned int after = StatusOf(*row);
  if (after == before) return 1;
  CRoProperties* props = m_pBlock->GetProperties();
  if ((after ^ before) & RO_PROPERTY_HIDE)
    m_bRedraw = 1;
  else if (props != nullptr && props->IsActive())
    props->OnNotifyUIControl(0, PN_UPDATE, index);
  return 1;
}

int ExProperty::GetStatus(int nID, unsigned int* pStatus) {
  CRoPropertyItemEx* row = m_pBlock->FindRow(nID);
  if (row == nullptr || pStatus == nullptr) return 0;
  *pStatus = StatusOf(*row);
  return 1;
}
