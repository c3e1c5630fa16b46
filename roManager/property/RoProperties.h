// The property rows of one command: the set shown in the property pane, the
// events the grid reports through the command, and the row values kept in
// the user's registry key of the command between runs.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxtempl.h"
#include "property/RoPropertyItemEx.h"

class CCadCommand;
class CRoValueStore;

// The grid's events.
enum {
  PE_CLICKCHECK = 1,
  PE_CLICKBUTTON = 2,
  PE_SELCHANGE = 3,
  PE_UPDATEVALUE = 4,
  PE_OWNERDRAW = 5,
  PE_BEGINEDIT = 6,
};
typedef int PropertyEvent;

// What the grid reports with an event.
struct RoPropertyEvent {
  int index;
  CRoPropertyItem* item;
  void* data;   // PE_OWNERDRAW, PE_BEGINEDIT: the grid's DRAWITEMSTRUCT
  DWORD key;    // PE_BEGINEDIT: the key that begins the input
  DWORD arrow;  // PE_BEGINEDIT: 1 when the drop-down arrow was pressed
};

// Notification codes sent to the property pane (target 0).
enum {
  PN_SELECT = 0,
  PN_UPDATE = 1,
  PN_BEGINEDIT = 2,
  PN_ACTIVE = 8,
};

// The token kind under which code 8 names a set (brask::RegisterToken).
constexpr const char* kTokenKindProperties = "CRoProperties";

class CRoProperties : public CObject {
  DECLARE_DYNAMIC(CRoProperties)

 public:
  CRoProperties();
  explicit CRoProperties(CCadCommand* command);
  ~CRoProperties() override;
  CRoProperties(const CRoProperties&) = delete;
  CRoProperties& operator=(const CRoProperties&) = delete;

  // The set a code-8 notification names; null for 0 or an unknown token.
  static CRoProperties* FromToken(long token);
  long GetToken() const { return m_lToken; }

  // Notifies the property pane through the command manager.
  virtual void OnNotifyUIControl(int target, int code, long data);
  // Calls the command's OnPropertyEvent; 0 without a command or when it
  // throws. data is the grid's DRAWITEMSTRUCT of PE_OWNERDRAW and PE_BEGINEDIT.
  virtual int NotifyItem(PropertyEvent code, CRoPropertyItem* item, int index, void* data = nullptr, DWORD key = 0,
                         DWORD arrow = 0);

  // ---- rows
  int Add(CRoPropertyItem* item);
  void Remove(int index, int count = 1);
  CCadCommand* GetCommand() const { return m_pCommand; }
  void SetCommand(CCadCommand* command) { m_pCommand = command; }
  int GetCount() const { return static_cast<int>(m_items.GetSize()); }
  CTypedPtrArray<CPtrArray, CRoPropertyItem*>& GetItemArray() { return m_items; }
  CRoPropertyItem* GetData(int index) const;
  CRoPropertyItemEx* GetDataEx(int index) const;

  // ---- values by index
  int GetValue(int index, double* value) const;
  int GetValue(int index, int* value) const;
  int GetValue(int index, CString* value) const;
  int GetValue(int index, double* values, int count) const;
  int GetValue(int index, int* values, int count) const;
  int SetValue(int index, double value, int notify = 1);
  int SetValue(int index, int value, int notify = 1);
  int SetValue(int index, const char* value, int notify = 1);
  int SetValue(int index, const double* values, int count, int notify = 1);
  int SetValue(int index, const int* values, int count, int notify = 1);
  int SetInitValue(int index, double value, int notify = 1);
  int SetInitValue(int index, int value, int notify = 1);
  int SetInitValue(int index, const char* value, int notify = 1);
  double* GetDouble(int index) const;
  int* GetInt(int index) const;
  LPCSTR GetStr(int index) const;
  int IsEmptyValue(int index) const;
  int DeleteValue(int index, int notify = 1);
  int SetItemValue(int index, double value, UINT flags);
  int SetItemValue(int index, int value, UINT flags);
  int SetItemValue(int index, const char* value, UINT flags);

  // ---- row states by index
  int SetItemCheck(int index, int on, UINT flags);
  int SetItemPush(int index, int on, UINT flags);
  int SetItemExpand(int index, int on, UINT flags);
  int SetItemHide(int index, int on, UINT flags);
  int SetItemDisable(int index, int on, UINT flags);
  int SetItemReadOnly(int index, int on, UINT flags);
  int SetItemVisibleColumn(int index, int column, UINT flags);
  int SetItemColor(int index, DWORD color, UINT flags);
  int GetItemCheck(int index) const;
  int GetItemPush(int index) const;
  int GetItemExpand(int index) const;
  int GetItemDisable(int index) const;
  int GetItemReadOnly(int index) const;
  int GetItemHide(int index) const;
  int GetItemVisibleColumn(int index) const;
  DWORD GetItemColor(int index) const;

  // ---- showing the set
  void Modify();
  void Resume();
  void Reset();
  void Update(int index = -1);
  void Select(int index, int mode = 0);
  void BeginEdit(UINT value);
  void Cancel();
  int IsActive() const { return m_bActive; }
  static CRoProperties* m_pActiveProperties;

  // ---- events
  int OnPropertyEventClickCheck(RoPropertyEvent* event);
  int OnPropertyEventClickButton(RoPropertyEvent* event);
  int OnPropertyEventOwnerDraw(RoPropertyEvent* event);
  int OnPropertyEventBeginEdit(RoPropertyEvent* event);
  int OnPropertyEventUpdate(RoPropertyEvent* event);
  int OnPropertyEventUpdateValue(RoPropertyEvent* event);
  int OnPropertyEventUpdateInitOperation(RoPropertyEvent* event);
  int LaunchServerRef(int index, CRoPropertyItemEx* item);
  int OnServerEventExitFixed(int index);
  int OnServerEventExitCancel(int index);
  int OnServerEventExitRestart(int index);
  int GetRadioSelect(int group) const;
  int SetRadioSelect(int index, int notify = 1);
  int LockItemCheck(CRoPropertyItem* item, int force, int clear);
  void LockItemCheck(int index, int force, int clear);

  // ---- persistence
  CString GetRegistryPath(const char* name = nullptr) const;
  int Save(const char* name = nullptr);
  int Load(int notify = 0, const char* name = nullptr);
  int Load_befor_labelchange(const char* group, const char* title, const char* newTitle, int onlyWhenCountDiffers,
                             const char* name = nullptr);

 protected:
  int GroupItemClickCheck(int index, UINT conditions, int checked);

 private:
  // The key of the stored values; empty when there is none to use.
  CString KeyPath(const char* name) const;
  int OpenStored(CRoValueStore& store, const char* name) const;
  int RestoreRow(CRoValueStore& store, int row, int stored, int notify, int labelMatching, int* stop);
  void NotifyRow(UINT flags, int index);
  // Tells the pane of the row when asked; the result passed through.
  int Notified(int result, int notify, int index);
  template <class F>
  int ChangeState(int index, UINT flags, F change);

  CTypedPtrArray<CPtrArray, CRoPropertyItem*> m_items;
  CCadCommand* m_pCommand = nullptr;
  int m_bActive = 0;
  long m_lToken = 0;
};
