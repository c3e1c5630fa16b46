// The rows that commands create: typed rows that keep their value as a
// number too, know whether the user entered it, check limits, belong to
// radio groups and fetch values from the drawing through the reference
// servers; rows that take a leading special character; lists whose entries
// carry a data word; group headings that switch the rows below them. Also
// the edit context menu of calculation functions, phrases and drawing
// keywords.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxtempl.h"
#include "property/RoPropertyItem.h"

class CCadCommand;
class CDC;
class CMenu;
class CMenuEdit;

// Item types.
enum {
  PIT_INT = 1,
  PIT_DOUBLE = 2,
  PIT_FLOAT = 3,
  PIT_STRING = 4,
  PIT_LENGTH = 5,
  PIT_SIZE = 6,
  PIT_ANGLE = 7,
  PIT_RADIUS = 8,
  PIT_DIAMETER = 9,
  PIT_REFSTRING = 10,
  PIT_BUTTON = 50,
};

// Limit kinds; 0x20 turns the test round.
enum {
  PLK_NONE = 0,
  PLK_GREATER = 1,
  PLK_LESS = 2,
  PLK_EQUAL = 16,
  PLK_GREATEREQUAL = 17,
  PLK_LESSEQUAL = 18,
  PLK_NOT = 0x20,
};

// Condition bits.
constexpr UINT PEX_NOHISTORY = 0x1;
constexpr UINT PEX_REFMODE1 = 0x10;
constexpr UINT PEX_REFMODE2 = 0x20;
// Group headings.
constexpr UINT PEX_GROUP_DISABLE = 0x1;
constexpr UINT PEX_GROUP_CHECK = 0x2;

typedef int (*RoPropertyItemCallback)(CRoPropertyItem* item, long data);

class CRoPropertyItemEx : public CRoPropertyItem {
  DECLARE_DYNCREATE(CRoPropertyItemEx)

 public:
  CRoPropertyItemEx();
  CRoPropertyItemEx(const CRoPropertyItemEx& other);
  explicit CRoPropertyItemEx(int type);
  CRoPropertyItemEx(int type, UINT status, const char* title, const char* comment);
  CRoPropertyItemEx(int type, double lower, int lowerKind, int upperKind, double upper);
  ~CRoPropertyItemEx() override;
  CRoPropertyItemEx& operator=(const CRoPropertyItemEx& other);

  // ---- overrides of the base row
  int SetValue(const char* value) override;
  int SetValue(double value) override;
  int SetValue(int value) override;
  int GetValue(CString* value) const override;
  int GetValue(double* value) const override;
  int GetValue(int* value) const override;
  using CRoPropertyItem::GetValue;
  using CRoPropertyItem::SetValue;

  // ---- added operations
  virtual void SetPExCondition(UINT bits);
  virtual double* GetDouble();
  virtual int* GetInt();
  virtual LPCSTR GetStr() const;
  virtual int SetInitValue(const char* text);
  virtual int SetInitValue(int value);
  virtual int SetInitValue(double value);
  virtual int DeleteValue();
  virtual int LaunchServer(CCadCommand* command, int index);
  virtual int OnServerFixed();
  virtual int CalcDroppedItemSize(CDC* dc, int* width, int* height);
  virtual void DrawItem(void* drawItem);

  int SetValue(const double* values, int count);
  int SetValue(const int* values, int count);
  int GetValue(double* values, int count) const;
  int GetValue(int* values, int count) const;
  int IsEmptyValue() const { return m_bEntered ? 0 : 1; }

  void SetItemType(int type);
  int GetItemType() const { return m_nItemType; }
  void SetItemTypeDefault(int type);
  int SetTitleInit(int type = -1);
  UINT GetPExCondition() const { return m_nCondition; }
  void PExConditionON(UINT bits) { SetPExCondition(m_nCondition | bits); }
  void PExConditionOFF(UINT bits) { SetPExCondition(m_nCondition & ~bits); }
  void SetRadioGroup(int group);
  int GetRadioGroup() const { return m_nRadioGroup; }

  void SetOnPropertyEventUpdateValue(RoPropertyItemCallback fn, long data);
  RoPropertyItemCallback GetOnPropertyEventUpdateValue(long* data) const;
  void SetOnPropertyEventClickButton(RoPropertyItemCallback fn, long data);
  RoPropertyItemCallback GetOnPropertyEventClickButton(long* data) const;

  // ---- limits
  void SetLimit(double lower, int lowerKind, int upperKind, double upper);
  int GetLimit(double* lower, int* lowerKind, int* upperKind, double* upper) const;
  int IsLimitCheck() const { return m_bLimitCheck; }
  void LimitCheck(int on) { m_bLimitCheck = on ? 1 : 0; }
  int SetLimitInit(int type = -1);
  int LimitTest(double value) const;
  int LimitTest(int value) const;
  // The length of the text in bytes.
  int LimitTest(const char* text) const;

  // ---- reference input
  // Ends the command's running server when it is this row's server class.
  int RemoveServerEx(CCadCommand* command);
  // The server class of a type; null for types without reference input.
  static LPCSTR GetServerClass(int type);

  static int GetPValueType(int type);
  static int GetPCtrlType(int type);
  static UINT GetPCtrlStatus(int type);

  // ---- the edit context menu
  // Appends the calculation functions (flags bit 1) as a popup "関数一覧";
  // the first id not used.
  static int AppendEditMenu(CMenuEdit* edit, CMenu* menu, int firstId, UINT flags);
  // Carries out a chosen id: the 17 functions (flags bit 1), the user's
  // phrases (bit 2), the 22 drawing keywords (bit 4), counted in that order.
  static int OnEditMenu(CMenuEdit* edit, int id, int firstId, UINT flags);
  // The drawing keyword of that place and its menu label; 0 past the 22.
  static int GetKeyword(int index, LPCSTR* keyword, LPCSTR* label);

 protected:
  static int LimitTest(double limit, int kind, double value);
  int SetInitNumber(double value);
  void RunUpdateCallback();

  int m_nItemType = 0;
  UINT m_nCondition = 0;
  int m_nRadioGroup = 0;
  int m_bLimitCheck = 0;
  double m_dLower = 0;
  double m_dUpper = 0;
  int m_nLowerKind = 0;
  int m_nUpperKind = 0;
  int m_bEntered = 0;
  double m_dNumber = 0;
  int m_nNumber = 0;
  CString m_strRef;
  RoPropertyItemCallback m_pfnUpdate = nullptr;
  long m_lUpdateData = 0;
  RoPropertyItemCallback m_pfnClick = nullptr;
  long m_lClickData = 0;

 private:
  // An angle row's leading-letter entry sets the row's number while the row
  // takes the typed text.
  friend class CRoPropertyDtArc;
  void CopyEx(const CRoPropertyItemEx& other);
  // The launch record of the running reference server and its token.
  struct RefLaunch;
  RefLaunch* m_pLaunch = nullptr;
};

class CRoPropertyItemExEx : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemExEx)

 public:
  CRoPropertyItemExEx();
  CRoPropertyItemExEx(const CRoPropertyItemExEx& other);
  CRoPropertyItemExEx(int type, UINT status, const char* title, const char* comment);
  CRoPropertyItemExEx& operator=(const CRoPropertyItemExEx& other);

  int SetValue(const char* value) override;
  using CRoPropertyItemEx::SetValue;

  void SetSpCode(const char* characters);
  LPCSTR GetSpCode() const { return m_strSpCode; }
  // The offset of the first special character at or after start; -1 when none.
  int FindSpCode(const char* text, int start = 0) const;

 protected:
  CString m_strSpCode;
};

class CRoPropertyItemList : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemList)

 public:
  CRoPropertyItemList();
  CRoPropertyItemList(const CRoPropertyItemList& other);
  CRoPropertyItemList(int onOff, UINT status, const char* title, const char* comment,
                      const CStringList* entries = nullptr);
  CRoPropertyItemList& operator=(const CRoPropertyItemList& other);

  int SetList(const char* lines) override;
  int InsertList(int index, const char* text) override;
  int AddList(const char* text, int unique = 0) override;
  int AddHead(const char* text, int unique = 0) override;
  int AddTail(const char* text, int unique = 0) override;
  int RemoveList(int index) override;
  using CRoPropertyItem::RemoveList;
  using CRoPropertyItem::SetList;

  virtual int AddListItem(const char* text, long data);
  virtual int InsertListItem(int index, const char* text, long data);
  virtual int GetListItem(int index, CString* text, long* data) const;
  int GetCount() const { return GetListCount(); }

 protected:
  CArray<long, long> m_data;
};

class CRoPropertyItemGroup : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemGroup)

 public:
  CRoPropertyItemGroup();
  CRoPropertyItemGroup(const CRoPropertyItemGroup& other);
  CRoPropertyItemGroup(UINT status, const char* title, const char* comment, unsigned long conditions = 0);

  void SetPExCondition(UINT bits) override;
};
