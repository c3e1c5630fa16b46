// In-place editors over a list control's cell: an edit box (CRoInplaceEdit)
// and a combo box (CRoInplaceCombo). They are child widgets of the list; when
// the input ends (Return, Escape, Tab, Up, Down or a loss of focus) they send
// their notify window the list control's label-edit-end notification and
// delete themselves. Their context menus go to the notify window first
// (IPN_INITMENU, to add items) and then with a chosen command the editor does
// not carry out itself (IPN_MENUCOMMAND).
//
// The end record (NMLVDISPINFOA): item.iItem and item.iSubItem the cell,
// item.pszText the text, or null when the input was cancelled or left
// unchanged without the report-unchanged switch; item.lParam the key that
// ended the input in its low word (0 for a loss of focus or a mouse choice)
// and, for combos, the chosen entry index in its high word (0xFFFF: none).
//
// The widgets need a running QApplication; the decisions below are plain
// logic. Texts are code page 932.
#pragma once

#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "gdi/winownerdraw.h"
#include "ui/uiframe.h"
#include "ui/uilistview.h"
#include "ui/uimenu.h"

class QFont;
class QImage;
class QWidget;

namespace brask::ui {

// A font for device contexts like a widget's font (its family and pixel
// size; a family without Japanese characters gives way to the Japanese UI
// face, so that Japanese entries are no empty boxes); the caller deletes it.
// Null when no such font can be made.
HFONT GdiFontOf(const QFont& font);
// An item its owner draws: a white memory context of that size (with the
// font, when given) goes to draw in the record's hDC, rcItem the whole
// context; what it drew comes back as an image.
QImage OwnerDrawnImage(int width, int height, DRAWITEMSTRUCT record, HFONT font,
                       const std::function<void(DRAWITEMSTRUCT*)>& draw);

}  // namespace brask::ui

// Context-menu notifications of the editors.
#define IPN_INITMENU (0U - 99U)      // the menu is about to open: the owner may add items
#define IPN_MENUCOMMAND (0U - 100U)  // a command of the owner's items was chosen

class CRoInplaceCtrl;

typedef struct tagNMINPLACEMENU {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  HMENU hMenu;              // the menu being built (IPN_INITMENU)
  UINT nCommand;            // the chosen command (IPN_MENUCOMMAND)
  CRoInplaceCtrl* pEditor;  // the editor the menu belongs to
} NMINPLACEMENU, *LPNMINPLACEMENU;

// Edit styles the editors take from their Create style.
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
// Combo kinds and options.
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_HASSTRINGS 0x0200u

// Commands of the editors' own context menu (the edit control's ids).
#define ID_INPLACE_UNDO 0x0304u
#define ID_INPLACE_CUT 0x0300u
#define ID_INPLACE_COPY 0x0301u
#define ID_INPLACE_PASTE 0x0302u
#define ID_INPLACE_CLEAR 0x0303u
#define ID_INPLACE_SELECTALL 0x00B1u

// The input check: 1 accepts the text; otherwise the error range is given
// (the caller sets the start to -1 first). The second argument is unused.
typedef int (*PFNINPLACECHECK)(const char* text, UINT, int* errorStart, int* errorEnd);

namespace brask::ui {

// How an input ends.
enum class InplaceEnd { Return, Escape, Tab, Up, Down, FocusLoss, Choice };

// What an end does: whether the editor closes, and what it reports.
struct InplaceEndDecision {
  bool closes = true;
  bool report = true;    // a label-edit-end notification goes out
  bool withText = true;  // it carries the text (else null)
  WORD key = 0;          // the low word of its parameter
  // The check refused a keyed end: the editor stays open with this range selected.
  int errorStart = -1;
  int errorEnd = -1;
};

// Decides an end from the editor's text and the text it began with.
InplaceEndDecision DecideInplaceEnd(InplaceEnd how, const CString& text, const CString& initial, bool changedChoice,
                                    bool reportUnchanged, PFNINPLACECHECK check);

// The editors' own context-menu items (undo, cut, copy, paste, delete, select all).
void AppendInplaceEditMenu(HMENU hMenu, bool readOnly, bool canUndo, bool hasSelection, bool canPaste);

}  // namespace brask::ui

struct InplaceWidgets;

// The common part of both editors: the cell, the check, the report switch,
// the notify window and the end.
class CRoInplaceCtrl {
 public:
  virtual ~CRoInplaceCtrl();
  CRoInplaceCtrl(const CRoInplaceCtrl&) = delete;
  CRoInplaceCtrl& operator=(const CRoInplaceCtrl&) = delete;

  int GetItem() const { return m_iItem; }
  int GetSubItem() const { return m_iSubItem; }
  UINT GetDlgCtrlID() const { return m_nID; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetNotifyWnd() const { return m_hNotify; }
  void SetCheckFunc(PFNINPLACECHECK check) { m_pfnCheck = check; }
  PFNINPLACECHECK GetCheckFunc() const { return m_pfnCheck; }
  // Report an unchanged text or choice as well (default off).
  void SetReportUnchanged(BOOL on) { m_bReportUnchanged = on != FALSE; }
  BOOL IsReportUnchanged() const { return m_bReportUnchanged ? TRUE : FALSE; }

  // The text of the edit part (code page 932).
  virtual CString GetWindowText() const = 0;
  virtual void SetWindowText(LPCSTR text) = 0;
  // Selection in characters (a double-byte character is one); end past it.
  virtual void GetSel(int& start, int& end) const = 0;
  virtual void SetSel(int start, int end) = 0;
  // Replaces the selection (typing it).
  virtual void ReplaceSel(LPCSTR text) = 0;
  virtual BOOL IsReadOnly() const = 0;
  // The editor's widget, for placing and events; null before Create.
  virtual QWidget* GetWidget() const = 0;

  // Ends the input as a key or the focus loss would; the editor deletes
  // itself when it closes. Returns whether it closed.
  BOOL EndEdit(brask::ui::InplaceEnd how);
  // Opens the context menu at a screen point: the owner's IPN_INITMENU, the
  // menu, then the own command or the owner's IPN_MENUCOMMAND.
  void ShowContextMenu(int x, int y);

  // The open editor with that control id over the notify window, or null.
  static CRoInplaceCtrl* FromID(HWND hNotify, UINT nID);

 protected:
  CRoInplaceCtrl(int iItem, int iSubItem);
  // Files the editor under its notify window and id (an editor left open there ends first).
  void Enroll(HWND hNotify, UINT nID);
  // Makes the editor's handle: the Qt window system's for the widget, else a hidden one.
  void MakeHandle(QWidget* widget);
  // The chosen entry index (combos), -1 for none; whether it differs from the first one.
  virtual int GetChosenIndex() const { return -1; }
  virtual bool IsChoiceChanged() const { return false; }
  // Carries out an own menu command; false when it is not one.
  virtual bool OnOwnCommand(UINT nID) = 0;
  virtual void AppendOwnMenu(HMENU hMenu) = 0;
  // Sends NMINPLACEMENU with the code.
  void NotifyMenu(UINT code, HMENU hMenu, UINT nCommand);
  // Hides the widget and lets it go (deleted later).
  virtual void Close() = 0;

  int m_iItem;
  int m_iSubItem;
  CString m_strInitial;
  UINT m_nID = 0;
  HWND m_hWnd = nullptr;
  HWND m_hNotify = nullptr;
  bool m_bOwnHandle = false;
  bool m_bEnded = false;
  bool m_bReportUnchanged = false;
  PFNINPLACECHECK m_pfnCheck = nullptr;
};

class CRoInplaceEdit : public CRoInplaceCtrl {
 public:
  // (row, column, text); the last three are not used.
  CRoInplaceEdit(int iItem, int iSubItem, LPCSTR lpszInitText, int = 0, int = 0, int = 0);
  ~CRoInplaceEdit() override;

  // Makes the edit box as a child of the parent widget over the rectangle (the
  // parent's coordinates) and gives it the focus. The notifications go to
  // the notify window. ES_READONLY makes it read only.
  BOOL Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, HWND hNotify, UINT nID);

  CString GetWindowText() const override;
  void SetWindowText(LPCSTR text) override;
  void GetSel(int& start, int& end) const override;
  void SetSel(int start, int end) override;
  void ReplaceSel(LPCSTR text) override;
  BOOL IsReadOnly() const override;
  QWidget* GetWidget() const override;

 protected:
  bool OnOwnCommand(UINT nID) override;
  void AppendOwnMenu(HMENU hMenu) override;
  void Close() override;

 private:
  friend struct InplaceWidgets;
  class QLineEdit* m_pEdit = nullptr;
};

class CRoInplaceCombo : public CRoInplaceCtrl {
 public:
  // (row, column, entries); the last three are not used.
  CRoInplaceCombo(int iItem, int iSubItem, const std::vector<CString>& list, int = 0, int = 0, int = 0);
  ~CRoInplaceCombo() override;

  // CBS_DROPDOWNLIST chooses from the entries only; CBS_DROPDOWN adds an edit part.
  BOOL Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, HWND hNotify, UINT nID);

  int GetCount() const;
  int GetCurSel() const;
  // Selects an entry (and its text); the first selection is the one compared at the end.
  void SetCurSel(int index);
  void ShowDropDown(BOOL show = TRUE);
  BOOL IsDroppedDown() const;
  // Heights of the entries and the selection field, and the list's width.
  void SetItemHeight(int height);
  void SetDroppedWidth(int width);

  CString GetWindowText() const override;
  void SetWindowText(LPCSTR text) override;
  void GetSel(int& start, int& end) const override;
  void SetSel(int start, int end) override;
  void ReplaceSel(LPCSTR text) override;
  BOOL IsReadOnly() const override { return FALSE; }
  QWidget* GetWidget() const override;

 protected:
  int GetChosenIndex() const override;
  bool IsChoiceChanged() const override;
  bool OnOwnCommand(UINT nID) override;
  void AppendOwnMenu(HMENU hMenu) override;
  void Close() override;

 private:
  friend struct InplaceWidgets;
  std::vector<CString> m_list;
  int m_nInitialSel = -1;
  bool m_bInitialSet = false;
  class QComboBox* m_pCombo = nullptr;
};
