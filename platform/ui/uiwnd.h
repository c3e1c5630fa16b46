// USER stand-in: windows as handles, messages with their Win32 numbers, key
// state, focus and message boxes, all through one window-system interface.
// Kernel and manager code call the free functions below; the installed
// window system (headless for tests, Qt for the program) answers them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/wingdi.h"  // system colours
#include "win/wintypes.h"

// Messages (Win32 numbers).
#define WM_SIZE 0x0005
#define WM_SETCURSOR 0x0020
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_USER 0x0400
#define WM_CLOSE 0x0010
#define WM_SYSCOMMAND 0x0112
#define WM_MDIACTIVATE 0x0222
#define WM_MDIMAXIMIZE 0x0225

// WM_SYSCOMMAND commands.
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_RESTORE 0xF120

// Mouse key flags of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

// Message box styles and answers.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_SETFOREGROUND 0x00010000u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// ShowWindow commands and SetWindowPos flags.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u

#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))

#define HWND_TOP ((HWND)0)

// A window's shown state and the rectangle it takes when neither maximised
// nor minimised (screen coordinates).
typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;


// The header of a WM_NOTIFY notification.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

// Tooltip text requests.
#define TTN_NEEDTEXTA (0U - 520U)
#define TTN_NEEDTEXTW (0U - 530U)
#define TTF_IDISHWND 0x0001u
typedef struct tagTOOLTIPTEXTA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} TOOLTIPTEXTA, *LPTOOLTIPTEXTA;
typedef struct tagTOOLTIPTEXTW {
  NMHDR hdr;
  WCHAR* lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} TOOLTIPTEXTW, *LPTOOLTIPTEXTW;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

namespace brask::ui {

// What the framework asks of the window system. Texts are code page 932.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Window identity: "still alive".
  virtual bool IsWindow(HWND hWnd) = 0;
  virtual bool IsWindowEnabled(HWND hWnd) = 0;
  virtual bool EnableWindow(HWND hWnd, bool enable) = 0;  // the previous disabled state
  virtual bool IsWindowVisible(HWND hWnd) = 0;
  virtual HWND SetFocus(HWND hWnd) = 0;  // the window that had the focus
  virtual HWND GetFocus() = 0;

  // Messages: posted ones go to the window's queue; sent ones are answered at once.
  virtual bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;

  // Key and button state: bit 15 set while down, bit 0 toggled.
  virtual SHORT GetKeyState(int nVirtKey) = 0;

  virtual int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) = 0;

  // Timers: WM_TIMER with the id reaches the window every elapse milliseconds.
  virtual UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) = 0;
  virtual bool KillTimer(HWND hWnd, UINT_PTR nIDEvent) = 0;

  // The pointer in screen coordinates.
  virtual bool GetCursorPos(POINT* pt) = 0;
  // Moves the pointer; false where the system cannot.
  virtual bool SetCursorPos(int x, int y) {
    (void)x, (void)y;
    return false;
  }
  // The window of the system under a screen point; null for none.
  virtual HWND WindowFromPoint(POINT pt) {
    (void)pt;
    return nullptr;
  }
  // Screen and client coordinates of a window; false for an unknown window.
  // The default takes the window rectangle's corner as the client origin.
  virtual bool ScreenToClient(HWND hWnd, POINT* pt);
  virtual bool ClientToScreen(HWND hWnd, POINT* pt);
  // Window rectangles in screen coordinates; placing and showing.
  virtual bool GetWindowRect(HWND hWnd, RECT* rc) = 0;
  virtual bool SetWindowPos(HWND hWnd, int x, int y, int cx, int cy, UINT flags) = 0;
  virtual bool ShowWindow(HWND hWnd, int nCmdShow) = 0;
  // The rectangle that all screens together cover.
  virtual RECT GetVirtualScreen() = 0;
  // The window's text (caption or title); false for an unknown window.
  virtual bool GetWindowText(HWND hWnd, std::string* text) = 0;
  // Gives the window its text (null: none); false for an unknown window.
  virtual bool SetWindowText(HWND hWnd, LPCSTR text) = 0;

  // The window brought to the front and given the input; false for an unknown window.
  virtual bool SetForegroundWindow(HWND hWnd) {
    if (!IsWindow(hWnd)) return false;
    foreground_ = hWnd;
    return true;
  }
  virtual HWND GetForegroundWindow() { return foreground_; }
  // Whether the window is minimised; never where the system does not say.
  virtual bool IsIconic(HWND hWnd) {
    (void)hWnd;
    return false;
  }
  // Whether the window is maximised; never where the system does not say.
  virtual bool IsZoomed(HWND hWnd) {
    (void)hWnd;
    return false;
  }
  // The rectangle the window takes when restored; the window rectangle by default.
  virtual bool GetNormalRect(HWND hWnd, RECT* rc) { return GetWindowRect(hWnd, rc); }

  // MDI areas; hWnd is the area or a window that holds one. The child frames
  // in their order and the rectangle they are placed in (origin 0, 0);
  // false where hWnd holds no area.
  virtual bool GetMdiArea(HWND hWnd, std::vector<HWND>* children, RECT* client) {
    (void)hWnd, (void)children, (void)client;
    return false;
  }
  // Shows the children as tabs, or as windows of their own that SetWindowPos
  // places in the area's rectangle; false where hWnd holds no area.
  virtual bool SetMdiTabbed(HWND hWnd, bool tabbed) {
    (void)hWnd, (void)tabbed;
    return false;
  }

  // The pointer's shape was set (SetCursor): the window holding the capture,
  // else the one under the pointer, shows it until it is set again (null: the
  // window's own shape).
  virtual void OnCursorChanged(HCURSOR hCursor) { (void)hCursor; }
  // Mouse capture: the window that keeps the pointer's messages while it holds it.
  virtual HWND SetCapture(HWND hWnd) {
    HWND old = capture_;
    capture_ = hWnd;
    return old;
  }
  virtual HWND GetCapture() { return capture_; }
  virtual bool ReleaseCapture() {
    capture_ = nullptr;
    return true;
  }
  // A borderless tip window that is not activated when shown (hidden at
  // first); null where the system cannot make one.
  virtual HWND CreatePopupWindow() { return nullptr; }
  virtual void DestroyPopupWindow(HWND hWnd) { (void)hWnd; }
  // Milliseconds between the clicks of a double click.
  virtual UINT GetDoubleClickTime() { return 500; }
  // The clock of input (milliseconds); the system's tick count unless a test sets it.
  virtual DWORD GetTickCount();
  // Shows a menu model as a popup at a screen point until the user chooses or
  // cancels; the chosen command id, 0 when nothing was chosen.
  virtual UINT ShowPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) {
    (void)hMenu, (void)x, (void)y, (void)hOwner;
    return 0;
  }
  // Whether a modal dialog, a message box or a pop-up menu runs its own loop now.
  virtual bool InModalLoop() { return false; }
  // The same, without counting a progress window's loop.
  virtual bool InDialogLoop() { return InModalLoop(); }

 private:
  HWND capture_ = nullptr;
  HWND foreground_ = nullptr;
};

// The installed window system; the headless one until another is installed.
WindowSystem& Current();
// Installs a window system (null: the headless default) and returns the previous one.
WindowSystem* Install(WindowSystem* system);

// A modal loop of the platform's own that shows no modal window, while the
// scope lives.
class ModalLoopScope {
 public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};
// Whether a modal loop runs: the window system's or a ModalLoopScope.
bool InModalLoop();
// Whether a modal loop other than a progress window's runs: a dialog, a
// message box, a menu or a ModalLoopScope. While one runs, the program is busy
// for outside clients: their calls that would change state are refused
// (ole/olecall.h).
bool InDialogLoop();

// A progress window's loop (a load, a save) while the scope lives. It is not
// a dialog: outside clients' calls that arrive meanwhile wait their turn.
class ProgressLoopScope {
 public:
  ProgressLoopScope();
  ~ProgressLoopScope();
  ProgressLoopScope(const ProgressLoopScope&) = delete;
  ProgressLoopScope& operator=(const ProgressLoopScope&) = delete;
};
bool InProgressLoop();

// A short text (code page 932) for the user that asks for no answer: the
// program shows it in its main frame's status line. Without a sink it is
// only kept, for LastNote.
void SetNoteSink(std::function<void(LPCSTR)> sink);
void ShowNote(LPCSTR text);
const std::string& LastNote();

}  // namespace brask::ui

BOOL IsWindow(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowVisible(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
SHORT GetKeyState(int nVirtKey);
// The key held down now (bit 15), as the window system reports it.
SHORT GetAsyncKeyState(int nVirtKey);
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
UINT GetDoubleClickTime();
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Whether a user is there to answer a box: the main window is shown and no
// outside client's call runs, or the user has control (AfxOleGetUserCtrl).
BOOL AfxIsUserPresent();
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void* lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
HWND WindowFromPoint(POINT Point);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
// The shown state and normal rectangle; false for an unknown window.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Puts the window back at the normal rectangle, then in the shown state.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
// The window's text in the buffer, cut to nMaxCount - 1 bytes before a whole
// character and ended by a null; its length in bytes (0 for an unknown window).
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
// The length in bytes of the window's text; 0 for an unknown window.
int GetWindowTextLengthA(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
// TrackPopupMenu flags.
#define TPM_LEFTALIGN 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u
// Shows the popup menu; with TPM_RETURNCMD the chosen id is returned (0: none),
// else a chosen item posts WM_COMMAND with its id to the owner and the result is nonzero.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
// The pointer's shape: the last one set (null: the window's own), shown by the
// window under the pointer. Returns the previous one.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// The control id of a child window; 0 when none was given.
int GetDlgCtrlID(HWND hWnd);
// Gives a window its control id (0 removes it); the previous id.
int SetDlgCtrlID(HWND hWnd, int nID);
// The colours of the standard scheme.
// The same number for the same name (case ignored) during the process; from 0xC000 up; 0 for an empty name.
UINT RegisterWindowMessageA(LPCSTR lpString);
