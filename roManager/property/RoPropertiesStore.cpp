// The stored row values of a command: "Version", "Count", "Item%d" (the
// archived row) and "History%d" (its string list) in the user's key of the
// command; rows are matched by index, or by label when the count changed.
#include <map>
#include <memory>
#include <string>

#include "afx/afxexcept.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFigManager.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"

namespace {

CString StoreValueName(const char* prefix, int index) {
  CString s;
  s.Format("%s%d", prefix, index);
  return s;
}

// Labels of rows: the group prefix, ":" and the title. Group headings,
// rows without a value of their own, buttons and untitled rows get none.
class StoreLabeller {
 public:
  // The label of the next row in order; empty when it has none.
  CString Next(const CRoPropertyItem& row) {
    if (row.GetStatus() & PCS_GROUPEND) m_prefix.Empty();
    const int type = row.GetType();
    if (type == PCT_NOVALUE || type == PCT_BUTTON || row.GetTitle().IsEmpty()) return CString();
    if (type == PCT_GROUP) {
      m_prefix = row.GetTitle();
      return CString();
    }
    return m_prefix.IsEmpty() ? row.GetTitle() : m_prefix + ":" + row.GetTitle();
  }
  // The label a group heading of that title is wanted by (Load_befor_labelchange).
  const CString& Prefix() const { return m_prefix; }

 private:
  CString m_prefix;
};

// A colour list is read over the active drawing's colours and as many
// leading entries as the row has, so that its stored colour can be chosen.
void StorePrepareColors(CRoPropertyItem* fresh, const CRoPropertyItem* row) {
  auto* colors = DYNAMIC_DOWNCAST(CRoPropertyItemColorList, fresh);
  auto* rowColors = DYNAMIC_DOWNCAST(CRoPropertyItemColorList, const_cast<CRoPropertyItem*>(row));
  if (colors == nullptr || rowColors == nullptr) return;
  CRoFigManager* figures = roGetFigManager();
  colors->SetColorList(figures != nullptr ? figures->GetActive() : nullptr, 1);
  for (int i = 0; i < rowColors->GetStringCount(); ++i) colors->InsertListItem(0, "未使用", 0);
}

// A stored row read into a fresh object of that class; null when the value
// is missing or damaged (bad tag, version, truncation).
std::unique_ptr<CRoPropertyItem> StoreReadRow(const CRoValueStore& store, int index, CRuntimeClass* cls,
                                              const CRoPropertyItem* row = nullptr) {
  CObject* object = cls != nullptr ? cls->CreateObject() : nullptr;
  std::unique_ptr<CRoPropertyItem> item(DYNAMIC_DOWNCAST(CRoPropertyItem, object));
  if (item == nullptr) {
    delete object;
    return nullptr;
  }
  if (row != nullptr) StorePrepareColors(item.get(), row);
  try {
    if (!store.Read(StoreValueName("Item", index), *item)) return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return item;
}

}  // namespace

CString CRoProperties::GetRegistryPath(const char* name) const {
  CString path;
  if (m_pCommand != nullptr) {
    CRoApp* app = m_pCommand->GetApp();
    const char* appClass = app != nullptr ? app->GetRuntimeClass()->m_lpszClassName : nullptr;
    path = CRoUserProperty::GetCommandRegistryPath(appClass, m_pCommand->GetRuntimeClass()->m_lpszClassName, nullptr);
  }
  path += "CmdProperty\\";
  if (name != nullptr && *name != '\0') path += CString(name) + "\\";
  return path;
}

CString CRoProperties::KeyPath(const char* name) const {
  const bool named = name != nullptr && *name != '\0';
  if (m_pCommand == nullptr) return named ? CString(name) : CString();
  // A set of a command needs the running application object.
  CRoApp* app = m_pCommand->GetApp();
  if (app == nullptr) return CString();
  const CString sub = named ? CString(name) + "\\CmdProperty" : CString("CmdProperty");
  return CRoUserProperty::GetCommandRegistryPath(app->GetRuntimeClass()->m_lpszClassName,
                                                 m_pCommand->GetRuntimeClass()->m_lpszClassName, sub);
}

int CRoProperties::OpenStored(CRoValueStore& store, const char* name) const {
  const CString path = KeyPath(name);
  if (path.IsEmpty() || !store.Open(path)) return 0;
  if (m_pCommand != nullptr) {
    DWORD version = 0;
    CRoCommandRuntime* runtime = m_pCommand->GetCommandRuntime();
    if (runtime == nullptr || !store.Read("Version", version) || version != runtime->GetVersion()) return 0;
  }
  return 1;
}

int CRoProperties::Save(const char* name) {
  const CString path = KeyPath(name);
  CRoRegistry store;
  if (path.IsEmpty() || !store.Create(path)) return 0;
  if (m_pCommand != nullptr) {
    CRoCommandRuntime* runtime = m_pCommand->GetCommandRuntime();
    store.Write("Version", runtime != nullptr ? runtime->GetVersion() : DWORD(0));
  }
  int oldCount = 0;
  store.Read("Count", oldCount);
  store.Write("Count", static_cast<DWORD>(GetCount()));
  const CRoUserProperty* user = roGetUserProperty();
  const bool exitSave = user != nullptr && user->IsCmdPropExitSave();
  for (int i = 0; i < GetCount(); ++i) {
    CRoPropertyItem* row = m_items[i];
    // Without exit saving no value is kept, and none of an earlier run either:
    // a stale value would come back at the next load.
    if (exitSave)
      store.Write(StoreValueName("Item", i), *row);
    else
      store.DeleteValue(StoreValueName("Item", i));
    if (row->GetListCount() > 0)
      store.Write(StoreValueName("History", i), row->GetList());
    else
      store.DeleteValue(StoreValueName("History", i));
  }
  for (int i = GetCount(); i < oldCount; ++i) {
    store.DeleteValue(StoreValueName("Item", i));
    store.DeleteValue(StoreValueName("History", i));
  }
  return 1;
}

int CRoProperties::RestoreRow(CRoValueStore& store, int row, int stored, int notify, int labelMatching, int* stop) {
  CRoPropertyItem* item = m_items[row];
  std::unique_ptr<CRoPropertyItem> saved = StoreReadRow(store, stored, item->GetRuntimeClass(), item);
  // A damaged value leaves its row at its default; the others still load.
  if (saved == nullptr) return 0;
  if (saved->GetType() != item->GetType()) {
    if (!labelMatching) *stop = 1;
    return 0;
  }
  item->SetSystemHide(saved->GetSystemHide());
  item->SetExpand(saved->GetExpand());
  if (item->SetCheck(saved->GetCheck()) && notify) NotifyItem(PE_CLICKCHECK, item, row);
  if (item->SetPush(saved->GetPush()) && notify && saved->GetPush()) NotifyItem(PE_CLICKBUTTON, item, row);
  const int valueType = item->GetValueType();
  auto* colors = DYNAMIC_DOWNCAST(CRoPropertyItemColorList, item);
  if (colors == nullptr) {
    item->SetValue(saved->GetValue());
  } else {
    // By colour, not by position; a colour the drawing lacks keeps the row's choice.
    auto* savedColors = static_cast<CRoPropertyItemColorList*>(saved.get());
    int chosen = -1;
    DWORD color = 0;
    const bool read = savedColors->CRoPropertyItem::GetValue(&chosen) && chosen >= 0;
    if (read && chosen < colors->GetStringCount())
      colors->SetValue(chosen);
    else if (read && savedColors->GetColor(&color))
      colors->SetColor(color);
  }
  item->SetValueType(valueType);
  if (notify) NotifyItem(PE_UPDATEVALUE, item, row);
  return 1;
}

namespace {

// An edit row's history; kept as it is when the stored list is missing or
// larger than a list read takes.
void StoreRestoreHistory(const CRoValueStore& store, CRoPropertyItem* item, int stored) {
  if (item->GetType() != PCT_EDIT) return;
  CStringList history;
  if (store.Read(StoreValueName("History", stored), history)) item->SetList(history);
}

}  // namespace

int CRoProperties::Load(int notify, const char* name) {
  CRoRegistry store;
  if (!OpenStored(store, name)) return 0;
  int storedCount = -1;
  const bool byIndex = store.Read("Count", storedCount) && storedCount == GetCount();
  int restored = 0;
  if (byIndex) {
    int stop = 0;
    // Histories are kept whether or not values are (exit saving off).
    for (int i = 0; i < GetCount() && !stop; ++i) {
      restored += RestoreRow(store, i, i, notify, 0, &stop);
      if (!stop) StoreRestoreHistory(store, m_items[i], i);
    }
  } else {
    // Every stored row by its label; a later one replaces an earlier one.
    std::map<std::string, int> labels;
    StoreLabeller storedLabels;
    for (int i = 0; store.VerifyValue(StoreValueName("Item", i)); ++i) {
      std::unique_ptr<CRoPropertyItem> saved = StoreReadRow(store, i, RUNTIME_CLASS(CRoPropertyItem));
      if (saved == nullptr) continue;
      const CString label = storedLabels.Next(*saved);
      if (!label.IsEmpty()) labels[label.GetString()] = i;
    }
    if (labels.empty()) return 0;
    StoreLabeller rowLabels;
    int stop = 0;
    for (int i = 0; i < GetCount(); ++i) {
      const CString label = rowLabels.Next(*m_items[i]);
      auto found = label.IsEmpty() ? labels.end() : labels.find(label.GetString());
      if (found == labels.end() || !RestoreRow(store, i, found->second, notify, 1, &stop)) continue;
      ++restored;
      StoreRestoreHistory(store, m_items[i], found->second);
    }
  }
  LockItemCheck(-1, 0, 1);
  return restored > 0 ? 1 : 0;
}

int CRoProperties::Load_befor_labelchange(const char* group, const char* title, const char* newTitle,
                                          int onlyWhenCountDiffers, const char* name) {
  CRoRegistry store;
  if (!OpenStored(store, name)) return 0;
  int storedCount = -1;
  if (onlyWhenCountDiffers && store.Read("Count", storedCount) && storedCount == GetCount()) return 0;
  CString wanted = group != nullptr ? group : "";
  if (title != nullptr) wanted = wanted.IsEmpty() ? CString(title) : wanted + ":" + title;
  StoreLabeller labels;
  for (int i = 0; store.VerifyValue(StoreValueName("Item", i)); ++i) {
    std::unique_ptr<CRoPropertyItem> saved = StoreReadRow(store, i, RUNTIME_CLASS(CRoPropertyItem));
    if (saved == nullptr) continue;
    const CString label = labels.Next(*saved);
    const bool heading = title == nullptr && saved->GetType() == PCT_GROUP && saved->GetTitle() == wanted;
    if (!heading && (label.IsEmpty() || label != wanted)) continue;
    saved->SetTitle(newTitle);
    return store.Write(StoreValueName("Item", i), *saved) ? 1 : 0;
  }
  return 0;
}
