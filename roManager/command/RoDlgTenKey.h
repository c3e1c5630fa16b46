// The ten-key pad: a small tool window of number, operator, function and sign
// keys over an edit box, for typing numbers and expressions with the mouse or
// a touch screen. A modeless pad hands its text to its owner (WM_NOTIFY code
// 421) when Enter is pressed; a modal one ends with IDOK. The pad keeps its
// size and key mode in the registry per configuration name. Its window is a
// Qt widget; without a running QApplication it cannot be created.
//
// Positions in the edit box are counted in characters (a double-byte
// character of code page 932 is one).
#pragma once

#include <memory>

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"
#include "ui/uilistview.h"
#include "ui/uimenu.h"

// Control ids of the pad.
#define IDC_TENKEY_EDIT 17101
#define IDC_TENKEY_1 17201
#define IDC_TENKEY_0 17210
#define IDC_TENKEY_00 17211
#define IDC_TENKEY_PAREN 17212
#define IDC_TENKEY_POINT 17220
#define IDC_TENKEY_COMMA 17221
#define IDC_TENKEY_DIV 17222
#define IDC_TENKEY_MUL 17223
#define IDC_TENKEY_SUB 17224
#define IDC_TENKEY_ADD 17225
#define IDC_TENKEY_EQUAL 17226
#define IDC_TENKEY_BS 17227
#define IDC_TENKEY_CLEAR 17228
#define IDC_TENKEY_SIGN 17229
#define IDC_TENKEY_DEGREE 17230
#define IDC_TENKEY_ENTER 17240
#define IDC_TENKEY_EXT 17250  // 17250-17264: functions or signs
#define IDC_TENKEY_EXT_LAST 17264
// The value notification a modeless pad sends its owner.
#define TKN_RESULT 421
// Posted to close the pad (wParam 1 after Enter, 2 on cancel).
#define WM_TENKEY_CLOSE (WM_USER + 700)
// Menu ids of the edit box's context menu.
#define ID_TENKEY_MODE_STANDARD 29697
#define ID_TENKEY_MODE_FUNCTION 29698
#define ID_TENKEY_MODE_SIGN 29699
#define ID_TENKEY_SELECT_ALL 29700
#define ID_TENKEY_EDIT_MENU 29701

class CRoDlgTenKey;
struct TenKeyWindow;

// The pad's edit box as the property panel's edit menu sees it.
class CMenuEdit {
 public:
  virtual ~CMenuEdit() = default;
  virtual CString GetWindowText() const = 0;
  // Characters; end is past the selection.
  virtual void GetSel(int& start, int& end) const = 0;
  virtual void SetSel(int start, int end) = 0;
  // Replaces the selection, onto the undo history when bCanUndo is set.
  virtual void ReplaceSel(const char* text, BOOL bCanUndo = FALSE) = 0;
  virtual BOOL IsReadOnly() const = 0;
  virtual CRoDlgTenKey* GetTenKey() const = 0;
};

class CRoDlgTenKeyBase : public CWnd {
  DECLARE_DYNAMIC(CRoDlgTenKeyBase)
 public:
  explicit CRoDlgTenKeyBase(CWnd* pParent = nullptr);
  CRoDlgTenKeyBase(const char* lpszTemplateName, CWnd* pParent);
  CRoDlgTenKeyBase(UINT nIDTemplate, CWnd* pParent);
  ~CRoDlgTenKeyBase() override = default;

  // Key buttons send their command on press instead of on release.
  static void SetSingleOnCommand(int on);
  static int IsSingleOnCommand();
  // Moves the dialog rectangle beside the reference: alignment 0x8000 below,
  // 0x1000 right, 0x2000 above, 0x4000 left.
  static void Align(CRect& dialog, CRect& reference, int alignment);

 protected:
  CWnd* m_pParentWnd = nullptr;
  CString m_strTemplate;
};

class CRoDlgTenKey : public CRoDlgTenKeyBase {
  DECLARE_DYNCREATE(CRoDlgTenKey)
 public:
  enum { kModeStandard = 0, kModeFunction = 1, kModeSign = 3 };
  enum { kLayouts = 4 };

  explicit CRoDlgTenKey(CWnd* pParent = nullptr);
  ~CRoDlgTenKey() override;
  CRoDlgTenKey(const CRoDlgTenKey&) = delete;
  CRoDlgTenKey& operator=(const CRoDlgTenKey&) = delete;

  // A modeless pad over the owner, which receives its value notifications
  // (null: a pad without owner). FALSE without a running QApplication.
  virtual BOOL Create(CWnd* pOwner);
  // Places the pad beside the reference rectangle (screen coordinates) on the
  // side that the alignment names (a dock-bar id 0xE81B-0xE81F or the side
  // bits), shows it, and puts the text (null: unchanged) into the edit box
  // with the selection (low word start, high word end; equal: all). 0 when
  // the pad has no window.
  virtual int Init(int nAlign, CRect& rcReference, const char* lpszText, const char* lpszTitle, unsigned long dwSel,
                   long lParam);
  virtual CString GetResultString() const;
  virtual void SetDoubleFormat(int nDigits, int nDecimals);
  virtual void SetConfigName(const char* lpszName);
  virtual CString GetConfigName() const;
  // A modal pad: IDOK (the result holds the text) or IDCANCEL.
  virtual int DoModal();
  // Ends the window; the settings are written first.
  virtual void DestroyWindow();

  // Commands of the keys (the control ids above).
  virtual BOOL OnCommand(UINT nID);
  virtual void OnOK();
  virtual void OnCancel();

  void SetTitle(const char* lpszTitle);
  void SetEditString(const char* lpszText);
  CString GetEditString() const { return GetResultString(); }
  void SetExtKey(int nMode);
  int GetExtKey() const { return m_nExtKey; }
  // Refreshes the sign lists from the user settings; *pChanged (when given)
  // tells whether a string changed. 0 without user settings.
  int GetSignStringList(int* pChanged);
  const CStringArray& GetSignStrings() const { return m_arSign; }
  const CStringArray& GetSignCaptions() const { return m_arSignCaption; }
  // The layout that arranges the keys in the current mode, and the minimum
  // size of the window (the layout rectangle numbered like the mode).
  int GetArrangeLayout() const;
  CRect GetLayoutRect(int nLayout) const;
  // The rectangle of a control as the template places it.
  CRect GetTemplateRect(UINT nID) const;
  BOOL IsEvaluated() const { return m_bEvaluated; }
  // The expression the pad's own evaluation replaced; empty when none did.
  CString GetEvaluatedExpression() const { return m_bEvaluated ? m_strBeforeEval : CString(); }
  BOOL IsClosing() const { return m_bClosing; }
  BOOL IsModal() const { return m_bModal; }
  CMenuEdit* GetEdit() const;
  // True when the text holds ":" or "ﾟ".
  static BOOL bIsValidDegreeString(const char* lpszText);

 protected:
  // Reads (0) or writes (1) "WindowPos" and "ExtKey"; 1 on success.
  int Settings(int bSave);
  void ModifyExtKeyString();
  // The text after the last comma outside parentheses (tail) and before it
  // (head); skipSpaces drops the tail's leading spaces. The tail's offset in
  // characters.
  int GetExpressionString(CString& head, CString& tail, int skipSpaces) const;
  virtual void OnNotifyResult();

 private:
  friend struct TenKeyWindow;
  void OnNumberKey(UINT nID);
  void OnEvaluate();
  void OnPlusMinus();
  void OnParentheses();
  void OnDegrees();
  void OnExtKey(UINT nID);
  void OnEnter(BOOL bShift);
  void OnClose(int nCode);
  void PostClose(int nCode);
  void ArrangeControls(BOOL bForce);
  CString RegistryKey() const;

 protected:
  CWnd* m_pNotify = nullptr;
  CString m_strResult;
  CString m_strTitle;
  CString m_strBeforeEval;
  BOOL m_bEvaluated = FALSE;
  int m_nDigits = 6;
  int m_nDecimals = -1;
  int m_nExtKey = kModeStandard;
  CRect m_rcLayout[kLayouts];
  CString m_strConfig;
  CStringArray m_arSign;
  CStringArray m_arSignCaption;
  BOOL m_bClosing = FALSE;
  BOOL m_bModal = FALSE;
  BOOL m_bShiftEnter = FALSE;

 private:
  std::unique_ptr<TenKeyWindow> m_pWindow;
};

// The pad for editing a list-control cell: Enter ends the cell's label edit.
class CRoListCtrlTenKey : public CRoDlgTenKey {
  DECLARE_DYNCREATE(CRoListCtrlTenKey)
 public:
  explicit CRoListCtrlTenKey(CWnd* pParent = nullptr) : CRoDlgTenKey(pParent) {}

  CWnd* m_pNotifyWnd = nullptr;  // null: the pad's owner
  CWnd* m_pSenderWnd = nullptr;  // null: the pad itself
  int m_nItem = -1;
  int m_nSubItem = -1;

 protected:
  void OnNotifyResult() override;
  // The reflected value notification: ends the cell's label edit; 0.
  LRESULT OnNotifyTenkeyResult();
};

