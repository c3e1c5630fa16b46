// One row of the property grid: a title, a value held as text, a comment, a
// string list (drop-down entries or edit history), a control type that tells
// the grid how to show and edit the row, and a word of status bits. A row is
// archived (Serialize) to keep a command's values between runs.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CArchive;
// The grid's image lists; a row only keeps a pointer to one it does not own.
class CImageList;

// Control types.
enum {
  PCT_EDIT = 2,
  PCT_LIST = 3,
  PCT_ONOFF = 4,
  PCT_GROUP = 5,
  PCT_NOVALUE = 6,
  PCT_BUTTON = 7,
};

// Value types.
enum {
  PVT_NONE = 0,
  PVT_CHAR = 1,
  PVT_INT = 2,
  PVT_FLOAT = 3,
  PVT_DOUBLE = 4,
  PVT_STRING = 5,
};

// Status bits.
constexpr UINT PCS_BUTTON = 0x1;
constexpr UINT PCS_ADDCHK = 0x2;
constexpr UINT PCS_OWNERDRAW = 0x4;
constexpr UINT PCS_GROUPEND = 0x8;
constexpr UINT PCS_EXPAND = 0x10;
constexpr UINT PCS_CHECK = 0x20;
constexpr UINT PCS_PUSH = 0x40;
constexpr UINT PCS_DISABLE = 0x80;
constexpr UINT PCS_READONLY = 0x100;
constexpr UINT PCS_IMEOFF = 0x200;
constexpr UINT PCS_TITLEBOLD = 0x400;
constexpr UINT PCS_VALUEBOLD = 0x800;
constexpr UINT PCS_RADIO = 0x4000;
constexpr UINT PCS_HIDE = 0x8000;
constexpr UINT PCS_BUTTONDISABLE = 0x10000;
constexpr UINT PCS_CHECKDISABLE = 0x20000;
constexpr UINT PCS_NOSYSHIDE = 0x10000000;
constexpr UINT PCS_EXEX = 0x20000000;
constexpr UINT PCS_SYSHIDE = 0x80000000;

// The archive tag and versions of a stored row.
constexpr const char* kPropertyItemTag = "@PropertyItem@";
constexpr DWORD kPropertyItemVersion = 0x10001;
constexpr DWORD kPropertyItemVersion1 = 1;

class CRoPropertyItem : public CObject {
  DECLARE_SERIAL(CRoPropertyItem)

 public:
  CRoPropertyItem();
  CRoPropertyItem(const CRoPropertyItem& other);
  CRoPropertyItem(int type, UINT status);
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, char value,
                  const CStringList* list = nullptr, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, int value,
                  const CStringList* list = nullptr, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, float value,
                  const CStringList* list = nullptr, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, double value,
                  const CStringList* list = nullptr, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, const char* value,
                  const CStringList* list = nullptr, DWORD titleColor = DWORD(-1));
  CRoPropertyItem(int type, UINT status, const char* title, const char* comment, int value, int count,
                  DWORD titleColor = DWORD(-1));
  ~CRoPropertyItem() override;
  CRoPropertyItem& operator=(const CRoPropertyItem& other);

  // Throws the archive exception (cause 5 for another tag, 7 for another version).
  void Serialize(CArchive& ar) override;

  // ---- values
  virtual int SetValue(const char* value);
  virtual int SetValue(double value);
  virtual int SetValue(float value);
  virtual int SetValue(int value);
  virtual int SetValue(char value);
  virtual LPCSTR GetValue() const;
  virtual int GetValue(CString* value) const;
  virtual int GetValue(double* value) const;
  virtual int GetValue(float* value) const;
  virtual int GetValue(int* value) const;
  virtual int GetValue(char* value) const;
  virtual void SetValueType(int type);
  virtual int GetValueType() const;
  virtual void SetDoubleForm(int decimals, int minDecimals);
  virtual void GetDoubleForm(int* decimals, int* minDecimals) const;

  // ---- list and history
  virtual void SetHistoryMax(int max);
  virtual int GetHistoryMax() const;
  virtual int AddHistory(const char* text = nullptr);
  virtual int SetList(int count);
  virtual int SetList(const char* lines);
  virtual int SetList(const CStringList& list);
  virtual int SetList(const CStringList* list);
  virtual CStringList& GetList();
  virtual int InsertList(int index, const char* text);
  virtual int AddList(const char* text, int unique = 0);
  virtual int AddHead(const char* text, int unique = 0);
  virtual int AddTail(const char* text, int unique = 0);
  virtual int GetListString(int index, CString* text) const;
  virtual int FindListString(const char* text) const;
  virtual int FindList(double value) const;
  virtual int FindList(int value) const;
  virtual int RemoveList(int index);
  virtual int RemoveList(const char* text);
  virtual int GetCurSel() const;

  // ---- state
  virtual void SetParam(long param);
  virtual long GetParam() const;
  virtual int SetExpand(int on);
  virtual int GetExpand() const;
  virtual int SetCheck(int on);
  virtual int GetCheck() const;
  virtual int SetPush(int on);
  virtual int GetPush() const;
  virtual int SetDisable(int on);
  virtual int GetDisable() const;
  virtual int SetReadOnly(int on);
  virtual int GetReadOnly() const;
  // The cell: nonzero the title cell, 0 the value cell.
  virtual void SetColor(DWORD color, int cell = 1);
  virtual DWORD GetColor(int cell = 1) const;
  virtual void SetBkColor(DWORD color, int cell = 1);
  virtual DWORD GetBkColor(int cell = 1) const;
  virtual int SetHide(int on);
  virtual int GetHide() const;
  virtual void SetVisibleColumn(int column);
  virtual int GetVisibleColumn() const;
  virtual void SetDroppedItemSize(int cx, int cy);
  virtual CSize GetDroppedItemSize() const;
  virtual void SetDroppedHeight(int height);
  virtual int GetDroppedHeight() const;
  virtual int SetBold(int on, int cell = 1);
  virtual int GetBold(int cell = 1) const;
  virtual int SetSystemHide(int on);
  virtual int GetSystemHide() const;
  virtual int GetDisplayString(CString* out, int index = -1) const;

  // ---- plain accessors
  void StatusON(UINT bits) { m_nStatus |= bits; }
  void StatusOFF(UINT bits) { m_nStatus &= ~bits; }
  UINT GetStatus() const { return m_nStatus; }
  void SetStatus(UINT bits) { m_nStatus = bits; }
  int GetType() const { return m_nType; }
  void SetType(int type) { m_nType = type; }
  void SetTitle(const char* title);
  CString GetTitle() const { return m_strTitle; }
  void SetComment(const char* comment);
  CString GetComment() const { return m_strComment; }
  int GetListCount() const { return static_cast<int>(m_list.GetCount()); }
  LPCSTR GetExpression() const;
  // Keeps the typed text that gave the value (the grid's expression input).
  int KeepExpression(const char* expression) { return SetExpression(expression); }
  void SetUserIcon(CImageList* images) { m_pUserIcon = images; }
  CImageList* GetUserIcon() const { return m_pUserIcon; }
  void SetUserIconIndex(int place, int image);
  int GetUserIconIndex(int place) const;
  CRuntimeClass* SetTenkeyRuntime(CRuntimeClass* cls);
  CRuntimeClass* GetTenkeyRuntime() const { return m_pTenkeyRuntime; }

  // 1 when the text is empty or reads as numbers separated by ","; else the
  // error's start and end (the caller sets *errorStart to -1 first).
  static int EditStringCheck(const char* text, UINT unused, int* errorStart, int* errorEnd);

 protected:
  void SetString(const char* text);
  int SetExpression(const char* expression);

  int m_nType = 0;
  UINT m_nStatus = 0;
  CString m_strTitle;
  int m_nValueType = PVT_STRING;
  CString m_strValue;
  int m_nDecimals = 5;
  int m_nMinDecimals = 1;
  CString m_strExpression;
  CString m_strComment;
  CStringList m_list{10};
  DWORD m_dwTitleColor = DWORD(-1);
  DWORD m_dwValueColor = DWORD(-1);
  DWORD m_dwTitleBkColor = DWORD(-1);
  DWORD m_dwValueBkColor = DWORD(-1);
  long m_lParam = 0;
  int m_nHistoryMax = 0;
  int m_nVisibleColumn = 0;
  int m_nDroppedItemCx = 0;
  int m_nDroppedItemCy = 0;
  int m_nDroppedHeight = 0;
  CImageList* m_pUserIcon = nullptr;
  int m_nUserIconIndex[3] = {-1, -1, -1};
  CRuntimeClass* m_pTenkeyRuntime = nullptr;

 private:
  void CopyFrom(const CRoPropertyItem& other);
  POSITION FindPosition(const CString& text) const;
};
