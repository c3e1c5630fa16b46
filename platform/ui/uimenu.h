// Menus and accelerator tables built at run time. Both are models behind
// small-integer handles; the installed window system shows them (the Qt one
// builds QMenu and QAction from a menu's items).
#pragma once

#include <functional>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CCmdUI;
class CImageList;

// Menu item flags.
#define MF_BYCOMMAND 0x00000000u
#define MF_STRING 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_CHECKED 0x00000008u
#define MFT_RADIOCHECK 0x00000200u  // checked with a bullet, one of a group of choices
#define MF_POPUP 0x00000010u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
// With a null or too small buffer: the entry count (the buffer gets as many as fit).
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
BOOL DestroyAcceleratorTable(HACCEL hAccel);

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL IsMenu(HMENU hMenu);
// Destroys the menu and every popup it holds.
BOOL DestroyMenu(HMENU hMenu);
// With MF_POPUP the id is the popup's HMENU, which the menu then owns.
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Inserts before the item at a position (MF_BYPOSITION; -1 or past the end appends)
// or before the item with that id.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Removes the item; a popup is destroyed with it.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Removes the item; a popup is kept for the caller.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
int GetMenuItemCount(HMENU hMenu);
// The item's id; 0xFFFFFFFF for a popup or no item; 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// The state flags (MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED ...), 0xFFFFFFFF when no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);

// Runs the update once for every command item of the menu (popups included)
// and applies what it asked to the item: enabled or grayed, checked or not, its text.
void UpdateMenuItems(HMENU hMenu, const std::function<void(CCmdUI*)>& update);

// The name of an accelerator's key as menus and the key customisation show
// it: "Ctrl+", "Shift+" and "Alt+" before the key; without FVIRTKEY the keys
// 2, 4 and 58-61 are the mouse's pseudo keys (right and middle press, wheel
// forward and back, middle and right double-click) and any other key is a
// character.
CString AccelKeyName(BYTE fVirt, WORD key);

// The keys shown beside menu items: for each command id the first key of the
// table that launches it (a key that an earlier entry names launches that
// one). The names are copied; a null table drops them.
void SetMenuCommandKeys(HACCEL hAccel);
// The name of the first key of the id in those keys; empty when it has none.
CString GetMenuCommandKey(UINT nID);

// The images shown beside menu items by command id (the command images of the
// frame): a strip of 16 x 15 cells, light grey (192, 192, 192) showing through,
// and the ids of its cells from the left. The strip is copied; a null strip or
// no ids drops them.
void SetMenuCommandImages(HBITMAP hStrip, const UINT* pIDs, int nCount);
// The index of the id's image in the list the images are kept in; -1 when the
// id has none. The list stays the images' own.
int GetMenuCommandImage(UINT nID, CImageList** ppList);

class CMenu {
 public:
  CMenu() = default;
  // Destroys the menu it holds.
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
  BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // A menu object for the popup at that position, valid until the popup is destroyed.
  CMenu* GetSubMenu(int nPos) const;
  // The lasting menu object of a handle (null for null).
  static CMenu* FromHandle(HMENU hMenu);

  HMENU m_hMenu = nullptr;
};
