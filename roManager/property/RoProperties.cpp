// A command's property rows: ownership, values and states by index, the
// pane notifications, the grid's events and the stored row values.
#include "property/RoProperties.h"

#include "afx/afxexcept.h"
#include "gdi/winownerdraw.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/winhandle.h"

IMPLEMENT_DYNAMIC(CRoProperties, CObject)

CRoProperties* CRoProperties::m_pActiveProperties = nullptr;

CRoProperties::CRoProperties() : m_lToken(brask::RegisterToken(this, kTokenKindProperties)) {}

CRoProperties::CRoProperties(CCadCommand* command) : CRoProperties() { m_pCommand = command; }

CRoProperties::~CRoProperties() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
  m_items.RemoveAll();
  // A set that gave up the pane: no set is named as shown, so one that took
  // the pane over meanwhile takes it back on its Resume.
  if (m_bActive) {
    m_pActiveProperties = nullptr;
    OnNotifyUIControl(0, PN_ACTIVE, 0);
  }
  brask::ReleaseToken(m_lToken);
}

CRoProperties* CRoProperties::FromToken(long token) {
  return token != 0 ? brask::LookupTokenAs<CRoProperties>(token, kTokenKindProperties) : nullptr;
}

void CRoProperties::OnNotifyUIControl(int target, int code, long data) {
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(target, code, data);
}

int CRoProperties::NotifyItem(PropertyEvent code, CRoPropertyItem* item, int index, void* data, DWORD key,
                              DWORD arrow) {
  if (m_pCommand == nullptr) return 0;
  RoPropertyEvent event{index, item, data, key, arrow};
  try {
    return m_pCommand->OnPropertyEvent(code, &event);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnTrapFatal(m_pCommand, "eventProperty");
  return 0;
}

// ---- rows

int CRoProperties::Add(CRoPropertyItem* item) {
  if (item == nullptr) return -1;
  if (const CRoUserProperty* user = roGetUserProperty()) {
    item->SetDoubleForm(user->GetDialogFigure(), user->IsDialogDispFigure() ? user->GetDialogDispFigure() : -1);
    item->SetHistoryMax(user->GetHistoryMax());
  }
  return static_cast<int>(m_items.Add(item));
}

void CRoProperties::Remove(int index, int count) {
  if (index < 0) {
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
    m_items.RemoveAll();
  } else if (index < GetCount()) {
    // Refused whole before any row goes, so no deleted row stays in the array.
    if (count < 0 || count > GetCount() - index) AfxThrowInvalidArgException();
    for (int i = index; i < index + count; ++i) delete m_items[i];
    m_items.RemoveAt(index, count);
  } else {
    return;
  }
  if (m_bActive) OnNotifyUIControl(0, PN_ACTIVE, m_lToken);
}

CRoPropertyItem* CRoProperties::GetData(int index) const {
  return index >= 0 && index < GetCount() ? m_items[index] : nullptr;
}

CRoPropertyItemEx* CRoProperties::GetDataEx(int index) const {
  return DYNAMIC_DOWNCAST(CRoPropertyItemEx, GetData(index));
}

// ---- values by index

int CRoProperties::GetValue(int index, double* value) const {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoProperties::GetValue(int index, int* value) const {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoProperties::GetValue(int index, CString* value) const {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoProperties::GetValue(int index, double* values, int count) const {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? item->GetValue(values, count) : 0;
}

int CRoProperties::GetValue(int index, int* values, int count) const {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? item->GetValue(values, count) : 0;
}

void CRoProperties::NotifyRow(UINT flags, int index) {
  if ((flags & 1) && m_bActive) OnNotifyUIControl(0, PN_UPDATE, index);
}

int CRoProperties::Notified(int result, int notify, int index) {
  NotifyRow(notify ? 1 : 0, index);
  return result;
}

int CRoProperties::SetValue(int index, double value, int notify) {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? Notified(item->SetValue(value), notify, index) : 0;
}

int CRoProperties::SetValue(int index, int value, int notify) {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? Notified(item->SetValue(value), notify, index) : 0;
}

int CRoProperties::SetValue(int index, const char* value, int notify) {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? Notified(item->SetValue(value), notify, index) : 0;
}

int CRoProperties::SetValue(int index, const double* values, int count, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? Notified(item->SetValue(values, count), notify, index) : 0;
}

int CRoProperties::SetValue(int index, const int* values, int count, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? Notified(item->SetValue(values, count), notify, index) : 0;
}

int CRoProperties::SetInitValue(int index, double value, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? Notified(item->SetInitValue(value), notify, index) : 0;
}

int CRoProperties::SetInitValue(int index, int value, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? Notified(item->SetInitValue(value), notify, index) : 0;
}

int CRoProperties::SetInitValue(int index, const char* value, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? Notified(item->SetInitValue(value), notify, index) : 0;
}

int CRoProperties::DeleteValue(int index, int notify) {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? Notified(item->SetValue(""), notify, index) : 0;
}

double* CRoProperties::GetDouble(int index) const {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? item->GetDouble() : nullptr;
}

int* CRoProperties::GetInt(int index) const {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? item->GetInt() : nullptr;
}

LPCSTR CRoProperties::GetStr(int index) const {
  CRoPropertyItem* item = GetData(index);
  return item != nullptr ? item->GetValue() : nullptr;
}

int CRoProperties::IsEmptyValue(int index) const {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr) return 1;
  if (CRoPropertyItemEx* ex = DYNAMIC_DOWNCAST(CRoPropertyItemEx, item)) return ex->IsEmptyValue();
  return item->GetValue()[0] == '\0' ? 1 : 0;
}

#define RO_PROPERTIES_SET_ITEM(ValueType)                                   \
  int CRoProperties::SetItemValue(int index, ValueType value, UINT flags) { \
    CRoPropertyItem* item = GetData(index);                                 \
    if (item == nullptr || !item->SetValue(value)) return 0;                \
    NotifyRow(flags, index);                                                \
    if (flags & 2) NotifyItem(PE_UPDATEVALUE, item, index);                 \
    return 1;                                                               \
  }
RO_PROPERTIES_SET_ITEM(double)
RO_PROPERTIES_SET_ITEM(int)
RO_PROPERTIES_SET_ITEM(const char*)
#undef RO_PROPERTIES_SET_ITEM

// ---- row states

template <class F>
int CRoProperties::ChangeState(int index, UINT flags, F change) {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr) return 0;
  change(*item);
  NotifyRow(flags, index);
  return 1;
}

int CRoProperties::SetItemCheck(int index, int on, UINT flags) {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr) return 0;
  if (item->GetCheck() == (on ? 1 : 0)) return 1;
  if (!item->SetCheck(on)) return 0;
  NotifyRow(flags, index);
  if (flags & 2) NotifyItem(PE_CLICKCHECK, item, index);
  return 1;
}

int CRoProperties::SetItemPush(int index, int on, UINT flags) {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr) return 0;
  if (item->GetPush() == (on ? 1 : 0)) return 1;
  if (!item->SetPush(on)) return 0;
  NotifyRow(flags, index);
  if (flags & 2) NotifyItem(PE_CLICKBUTTON, item, index);
  return 1;
}

int CRoProperties::SetItemExpand(int index, int on, UINT flags) {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr || item->GetType() != PCT_GROUP) return 0;
  if (item->GetExpand() == (on ? 1 : 0)) return 1;
  item->SetExpand(on);
  if (flags & 1) Modify();
  return 1;
}

int CRoProperties::SetItemHide(int index, int on, UINT flags) {
  CRoPropertyItem* item = GetData(index);
  if (item == nullptr) return 0;
  if (item->GetHide() == (on ? 1 : 0)) return 1;
  item->SetHide(on);
  if (flags & 1) Modify();
  return 1;
}

int CRoProperties::SetItemDisable(int index, int on, UINT flags) {
  return ChangeState(index, flags, [on](CRoPropertyItem& i) {
    if (i.GetDisable() != (on ? 1 : 0)) i.SetDisable(on);
  });
}

int CRoProperties::SetItemReadOnly(int index, int on, UINT flags) {
  return ChangeState(index, flags, [on](CRoPropertyItem& i) {
    if (i.GetReadOnly() != (on ? 1 : 0)) i.SetReadOnly(on);
  });
}

int CRoProperties::SetItemVisibleColumn(int index, int column, UINT flags) {
  return ChangeState(index, flags, [column](CRoPropertyItem& i) {
    if (i.GetVisibleColumn() != column) i.SetVisibleColumn(column);
  });
}

int CRoProperties::SetItemColor(int index, DWORD color, UINT flags) {
  return ChangeState(index, flags, [color](CRoPropertyItem& i) {
    if (i.GetColor(1) != color) i.SetColor(color, 1);
  });
}

int CRoProperties::GetItemCheck(int index) const { return GetData(index) ? GetData(index)->GetCheck() : 0; }
int CRoProperties::GetItemPush(int index) const { return GetData(index) ? GetData(index)->GetPush() : 0; }
int CRoProperties::GetItemExpand(int index) const { return GetData(index) ? GetData(index)->GetExpand() : 0; }
int CRoProperties::GetItemDisable(int index) const { return GetData(index) ? GetData(index)->GetDisable() : 0; }
int CRoProperties::GetItemReadOnly(int index) const { return GetData(index) ? GetData(index)->GetReadOnly() : 0; }
int CRoProperties::GetItemHide(int index) const { return GetData(index) ? GetData(index)->GetHide() : 0; }
int CRoProperties::GetItemVisibleColumn(int index) const {
  return GetData(index) ? GetData(index)->GetVisibleColumn() : 0;
}
DWORD CRoProperties::GetItemColor(int index) const { return GetData(index) ? GetData(index)->GetColor(1) : 0; }

// ---- showing the set

void CRoProperties::Modify() {
  m_bActive = 1;
  m_pActiveProperties = this;
  OnNotifyUIControl(0, PN_ACTIVE, m_lToken);
}

void CRoProperties::Resume() {
  if (m_bActive && m_pActiveProperties != this) Modify();
}

void CRoProperties::Reset() {
  if (m_bActive) {
    m_pActiveProperties = nullptr;
    OnNotifyUIControl(0, PN_ACTIVE, 0);
  }
  m_bActive = 0;
}

void CRoProperties::Update(int index) {
  if (m_bActive) OnNotifyUIControl(0, PN_UPDATE, index);
}

void CRoProperties::Select(int index, int mode) {
  int edit = mode;
  if (mode == 2) {
    const CRoUserProperty* user = roGetUserProperty();
    edit = user != nullptr && user->GetInputPriority() ? 0 : 1;
  }
  OnNotifyUIControl(0, edit ? PN_BEGINEDIT : PN_SELECT, index);
}

void CRoProperties::BeginEdit(UINT value) {
  OnNotifyUIControl(0, PN_BEGINEDIT, static_cast<long>((value << 16) + 0xFFFF));
}

void CRoProperties::Cancel() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->IsWindowVisible()) ::SetFocus(main->GetSafeHwnd());
}

// ---- events

int CRoProperties::OnPropertyEventClickCheck(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  const int group = item->GetRadioGroup();
  if (group > 0 && item->GetCheck()) {
    for (int i = 0; i < GetCount(); ++i) {
      CRoPropertyItemEx* other = GetDataEx(i);
      if (other == nullptr || other == item || other->GetRadioGroup() != group || !other->GetCheck()) continue;
      other->SetCheck(0);
      Update(i);
    }
  }
  if (item->GetType() == PCT_GROUP) GroupItemClickCheck(event->index, item->GetPExCondition(), item->GetCheck());
  return 1;
}

int CRoProperties::GroupItemClickCheck(int index, UINT conditions, int checked) {
  for (int i = index + 1; i < GetCount(); ++i) {
    CRoPropertyItemEx* row = GetDataEx(i);
    if (row == nullptr || row->GetType() == PCT_GROUP) break;
    bool changed = false;
    if (conditions & PEX_GROUP_DISABLE) {
      row->SetDisable(!checked);
      changed = true;
    }
    if ((conditions & PEX_GROUP_CHECK) && row->SetCheck(checked)) {
      changed = true;
      NotifyItem(PE_CLICKCHECK, row, i);
    }
    if (changed) Update(i);
  }
  return 1;
}

int CRoProperties::OnPropertyEventClickButton(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  long data = 0;
  if (RoPropertyItemCallback fn = item->GetOnPropertyEventClickButton(&data)) return fn(item, data);
  return LaunchServerRef(event->index, item);
}

int CRoProperties::LaunchServerRef(int index, CRoPropertyItemEx* item) {
  if (item == nullptr || m_pCommand == nullptr) return 0;
  const int result = item->LaunchServer(m_pCommand, index);
  Cancel();
  return result;
}

int CRoProperties::OnPropertyEventOwnerDraw(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  item->DrawItem(event->data);
  return 1;
}

int CRoProperties::OnPropertyEventBeginEdit(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  const bool measured = (item->GetStatus() & PCS_OWNERDRAW) && event->data != nullptr &&
                        (item->GetType() == PCT_LIST || (item->GetType() == PCT_EDIT && item->GetListCount() > 0));
  if (measured) {
    const auto* dis = static_cast<const DRAWITEMSTRUCT*>(event->data);
    CDC dc(dis->hDC);
    const CSize size = item->GetDroppedItemSize();
    int width = size.cx, height = size.cy;
    if (dis->hDC != nullptr && item->CalcDroppedItemSize(&dc, &width, &height)) item->SetDroppedItemSize(width, height);
  }
  return 1;
}

int CRoProperties::OnPropertyEventUpdate(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  if (m_pCommand != nullptr) {
    m_pCommand->InitOperation(-1);
    item->RemoveServerEx(m_pCommand);
  }
  return 1;
}

int CRoProperties::OnPropertyEventUpdateValue(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  if (m_pCommand != nullptr) item->RemoveServerEx(m_pCommand);
  return 1;
}

int CRoProperties::OnPropertyEventUpdateInitOperation(RoPropertyEvent* event) {
  CRoPropertyItemEx* item = event != nullptr ? DYNAMIC_DOWNCAST(CRoPropertyItemEx, event->item) : nullptr;
  if (item == nullptr) return 0;
  if (m_pCommand != nullptr) m_pCommand->InitOperation(-1);
  return 1;
}

int CRoProperties::OnServerEventExitFixed(int index) {
  CRoPropertyItemEx* item = GetDataEx(index);
  if (item == nullptr) return 0;
  if (item->OnServerFixed()) {
    Update(index);
    NotifyItem(PE_UPDATEVALUE, item, index);
  }
  return 1;
}

int CRoProperties::OnServerEventExitCancel(int index) {
  if (GetData(index) == nullptr) return 0;
  if (m_pCommand != nullptr) m_pCommand->InitOperation(-1);
  return 1;
}

int CRoProperties::OnServerEventExitRestart(int index) {
  CRoPropertyItemEx* item = GetDataEx(index);
  return item != nullptr ? LaunchServerRef(index, item) : 0;
}

int CRoProperties::GetRadioSelect(int group) const {
  if (group <= 0) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    CRoPropertyItemEx* row = GetDataEx(i);
    if (row != nullptr && row->GetRadioGroup() == group && row->GetCheck()) return i;
  }
  return -1;
}

int CRoProperties::SetRadioSelect(int index, int notify) {
  CRoPropertyItemEx* item = GetDataEx(index);
  if (item == nullptr || item->GetRadioGroup() <= 0) return 0;
  const int previous = GetRadioSelect(item->GetRadioGroup());
  if (previous == index) return 1;
  if (!item->SetCheck(1)) return 0;
  if (notify) Update(index);
  CRoPropertyItemEx* old = GetDataEx(previous);
  if (old != nullptr && old->SetCheck(0) && notify) Update(previous);
  return 1;
}

int CRoProperties::LockItemCheck(CRoPropertyItem* item, int force, int clear) {
  if (item == nullptr || item->GetType() != PCT_EDIT) return 0;
  const bool hasCheck = (item->GetStatus() & PCS_ADDCHK) != 0;
  if (!force && !hasCheck) return 0;
  CRoPropertyItemEx* ex = DYNAMIC_DOWNCAST(CRoPropertyItemEx, item);
  if (ex == nullptr || (!ex->IsEmptyValue() && !(ex->GetPExCondition() & PEX_NOHISTORY))) item->AddHistory();
  if (clear && hasCheck && !item->GetCheck()) {
    if (ex != nullptr)
      ex->DeleteValue();
    else
      item->SetValue("");
    return 1;
  }
  return 0;
}

void CRoProperties::LockItemCheck(int index, int force, int clear) {
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (LockItemCheck(GetData(i), force, clear)) Update(i);
  } else if (index < GetCount()) {
    if (LockItemCheck(GetData(index), 1, 1)) Update(index);
  }
}
