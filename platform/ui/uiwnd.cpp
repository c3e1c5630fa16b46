#include "ui/uiwnd.h"

#include <cstring>
#include <map>
#include <mutex>

#include "gdi/wingdi.h"
#include "win/codepage.h"
#include "win/winsys.h"
#include "ui/uiheadless.h"
#include "ole/olecall.h"

namespace brask::ui {

namespace {
HeadlessWindowSystem& DefaultSystem() {
  static HeadlessWindowSystem system;
  return system;
}
WindowSystem*& Installed() {
  static WindowSystem* installed = nullptr;
  return installed;
}
}  // namespace

WindowSystem& Current() {
  WindowSystem* s = Installed();
  return s ? *s : DefaultSystem();
}

WindowSystem* Install(WindowSystem* system) {
  WindowSystem* previous = &Current();
  Installed() = system;
  return previous;
}

namespace {
int& ModalDepth() {
  static int depth = 0;
  return depth;
}
int& ProgressDepth() {
  static int depth = 0;
  return depth;
}
std::function<void(LPCSTR)>& NoteSink() {
  static std::function<void(LPCSTR)> sink;
  return sink;
}
std::string& Note() {
  static std::string note;
  return note;
}
}  // namespace

ModalLoopScope::ModalLoopScope() { ++ModalDepth(); }
ModalLoopScope::~ModalLoopScope() { --ModalDepth(); }

bool InModalLoop() { return ModalDepth() > 0 || Current().InModalLoop(); }
bool InDialogLoop() { return ModalDepth() > 0 || Current().InDialogLoop(); }

ProgressLoopScope::ProgressLoopScope() { ++ProgressDepth(); }
ProgressLoopScope::~ProgressLoopScope() { --ProgressDepth(); }
bool InProgressLoop() { return ProgressDepth() > 0; }

void SetNoteSink(std::function<void(LPCSTR)> sink) { NoteSink() = std::move(sink); }

void ShowNote(LPCSTR text) {
  Note() = text != nullptr ? text : "";
  if (NoteSink()) NoteSink()(Note().c_str());
}

const std::string& LastNote() { return Note(); }

namespace {
// Outside clients wait for no dialog: while one is open, a call that would
// change state is refused, and a user who is there is told.
const char* BusyForClients() {
  if (!InDialogLoop()) return nullptr;
  static const char kBusy[] = "ダイアログを表示中のため実行できません。";
  if (AfxIsUserPresent()) ShowNote(kBusy);
  return kBusy;
}
// A load's or save's progress window keeps clients' calls waiting, unless a
// dialog is open over it.
bool WaitForProgress() { return InProgressLoop() && !InDialogLoop(); }
// The probes are constant-initialised pointers: setting them at load is safe.
[[maybe_unused]] const bool kBusyProbe = (brask::SetBusyProbe(&BusyForClients), true);
[[maybe_unused]] const bool kWaitProbe = (brask::SetWaitProbe(&WaitForProgress), true);
}  // namespace

HeadlessWindowSystem::Window* HeadlessWindowSystem::Find(HWND hWnd) {
  auto it = windows_.find(reinterpret_cast<UINT_PTR>(hWnd));
  return it == windows_.end() ? nullptr : &it->second;
}

HWND HeadlessWindowSystem::CreateWindow(int cx, int cy) {
  // The window is its drawing surface: one handle for identity and drawing.
  HWND h = brask::CreateWindowSurface(cx > 0 ? cx : 1, cy > 0 ? cy : 1);
  if (!h) return nullptr;
  Window w;
  w.rect = RECT{0, 0, cx, cy};
  w.order = ++created_;
  windows_[reinterpret_cast<UINT_PTR>(h)] = w;
  return h;
}

void HeadlessWindowSystem::DestroyWindow(HWND hWnd) {
  if (windows_.erase(reinterpret_cast<UINT_PTR>(hWnd))) brask::DestroyWindowSurface(hWnd);
  mdiAreas_.erase(reinterpret_cast<UINT_PTR>(hWnd));
  if (focus_ == hWnd) focus_ = nullptr;
}

std::vector<UINT_PTR> HeadlessWindowSystem::Timers(HWND hWnd) const {
  std::vector<UINT_PTR> ids;
  auto it = windows_.find(reinterpret_cast<UINT_PTR>(hWnd));
  if (it != windows_.end())
    for (const auto& t : it->second.timers) ids.push_back(t.first);
  return ids;
}

UINT_PTR HeadlessWindowSystem::SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  w->timers[nIDEvent] = uElapse;
  return nIDEvent;
}

bool HeadlessWindowSystem::KillTimer(HWND hWnd, UINT_PTR nIDEvent) {
  Window* w = Find(hWnd);
  return w && w->timers.erase(nIDEvent) > 0;
}

UINT HeadlessWindowSystem::ShowPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) {
  popups_.push_back(Popup{hMenu, POINT{x, y}, hOwner});
  return popupChooser_ ? popupChooser_(hMenu) : popupAnswer_;
}

HCURSOR HeadlessWindowSystem::WindowCursor(HWND hWnd) const {
  auto it = windows_.find(reinterpret_cast<UINT_PTR>(hWnd));
  return it == windows_.end() ? nullptr : it->second.cursor;
}

void HeadlessWindowSystem::OnCursorChanged(HCURSOR hCursor) {
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(cursor_);
  if (Window* w = Find(target)) w->cursor = hCursor;
}

bool HeadlessWindowSystem::GetCursorPos(POINT* pt) {
  if (!pt) return false;
  *pt = cursor_;
  return true;
}

HWND HeadlessWindowSystem::WindowFromPoint(POINT pt) {
  HWND found = nullptr;
  unsigned long newest = 0;
  for (const auto& [h, w] : windows_) {
    if (!w.visible || w.order < newest) continue;
    if (pt.x < w.rect.left || pt.x >= w.rect.right || pt.y < w.rect.top || pt.y >= w.rect.bottom) continue;
    found = reinterpret_cast<HWND>(h);
    newest = w.order;
  }
  return found;
}

bool HeadlessWindowSystem::GetWindowRect(HWND hWnd, RECT* rc) {
  Window* w = Find(hWnd);
  if (!w || !rc) return false;
  *rc = w->rect;
  return true;
}

bool HeadlessWindowSystem::SetWindowPos(HWND hWnd, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hWnd);
  if (!w) return false;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (!(flags & SWP_NOSIZE)) {
    width = cx;
    height = cy;
    // The drawing surface follows the size.
    if (cx > 0 && cy > 0) brask::ResizeWindowSurface(hWnd, cx, cy);
  }
  if (!(flags & SWP_NOMOVE)) {
    w->rect.left = x;
    w->rect.top = y;
  }
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
  return true;
}

bool HeadlessWindowSystem::ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = Find(hWnd);
  if (!w) return false;
  bool was = w->visible;
  w->visible = nCmdShow != SW_HIDE;
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED) w->iconic = true;
  if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_MAXIMIZE) w->iconic = false;
  if (nCmdShow == SW_MAXIMIZE && !w->zoomed) {
    // A maximised window covers the screen and keeps its normal rectangle.
    w->normal = w->rect;
    w->rect = screen_;
    w->zoomed = true;
  } else if ((nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) && w->zoomed) {
    w->rect = w->normal;
    w->zoomed = false;
  }
  return was;
}

bool HeadlessWindowSystem::IsIconic(HWND hWnd) {
  Window* w = Find(hWnd);
  return w != nullptr && w->iconic;
}

bool HeadlessWindowSystem::IsZoomed(HWND hWnd) {
  Window* w = Find(hWnd);
  return w != nullptr && w->zoomed;
}

bool HeadlessWindowSystem::GetNormalRect(HWND hWnd, RECT* rc) {
  Window* w = Find(hWnd);
  if (!w || !rc) return false;
  *rc = w->zoomed ? w->normal : w->rect;
  return true;
}

void HeadlessWindowSystem::SetMdiArea(HWND hArea, std::vector<HWND> children) {
  mdiAreas_[reinterpret_cast<UINT_PTR>(hArea)] = MdiArea{std::move(children), true};
}

bool HeadlessWindowSystem::IsMdiTabbed(HWND hArea) const {
  auto it = mdiAreas_.find(reinterpret_cast<UINT_PTR>(hArea));
  return it != mdiAreas_.end() && it->second.tabbed;
}

bool HeadlessWindowSystem::GetMdiArea(HWND hWnd, std::vector<HWND>* children, RECT* client) {
  auto it = mdiAreas_.find(reinterpret_cast<UINT_PTR>(hWnd));
  Window* w = Find(hWnd);
  if (it == mdiAreas_.end() || w == nullptr) return false;
  if (children != nullptr) {
    children->clear();
    for (HWND h : it->second.children)
      if (Find(h) != nullptr) children->push_back(h);
  }
  if (client != nullptr) *client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return true;
}

bool HeadlessWindowSystem::SetMdiTabbed(HWND hWnd, bool tabbed) {
  auto it = mdiAreas_.find(reinterpret_cast<UINT_PTR>(hWnd));
  if (it == mdiAreas_.end()) return false;
  it->second.tabbed = tabbed;
  return true;
}

bool HeadlessWindowSystem::GetWindowText(HWND hWnd, std::string* text) {
  Window* w = Find(hWnd);
  if (!w || !text) return false;
  *text = w->text;
  return true;
}

bool HeadlessWindowSystem::SetWindowText(HWND hWnd, LPCSTR text) {
  Window* w = Find(hWnd);
  if (!w) return false;
  w->text = text ? text : "";
  return true;
}

void HeadlessWindowSystem::SetVisible(HWND hWnd, bool visible) {
  if (Window* w = Find(hWnd)) w->visible = visible;
}

void HeadlessWindowSystem::SetSendHandler(HWND hWnd, SendHandler handler, void* context) {
  if (Window* w = Find(hWnd)) {
    w->handler = handler;
    w->context = context;
  }
}

void HeadlessWindowSystem::SetKeyDown(int nVirtKey, bool down) { keys_[nVirtKey & 0xFF] = down; }

std::vector<HeadlessWindowSystem::Posted> HeadlessWindowSystem::Drain() {
  std::vector<Posted> out(queue_.begin(), queue_.end());
  queue_.clear();
  return out;
}

bool HeadlessWindowSystem::IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

bool HeadlessWindowSystem::IsWindowEnabled(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->enabled;
}

bool HeadlessWindowSystem::EnableWindow(HWND hWnd, bool enable) {
  Window* w = Find(hWnd);
  if (!w) return false;
  bool wasDisabled = !w->enabled;
  w->enabled = enable;
  return wasDisabled;
}

bool HeadlessWindowSystem::IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->visible;
}

HWND HeadlessWindowSystem::SetFocus(HWND hWnd) {
  HWND previous = focus_;
  if (hWnd == nullptr || Find(hWnd)) focus_ = hWnd;
  return previous;
}

bool HeadlessWindowSystem::PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && !Find(hWnd)) return false;
  queue_.push_back(Posted{hWnd, msg, wParam, lParam});
  return true;
}

LRESULT HeadlessWindowSystem::SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w || !w->handler) return 0;
  return w->handler(w->context, hWnd, msg, wParam, lParam);
}

SHORT HeadlessWindowSystem::GetKeyState(int nVirtKey) {
  auto it = keys_.find(nVirtKey & 0xFF);
  return (it != keys_.end() && it->second) ? static_cast<SHORT>(0x8000) : 0;
}

int HeadlessWindowSystem::MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  boxes_.push_back(Box{hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "", uType});
  return answer_;
}

DWORD WindowSystem::GetTickCount() { return ::GetTickCount(); }

bool WindowSystem::ScreenToClient(HWND hWnd, POINT* pt) {
  RECT rc{};
  if (!pt || !GetWindowRect(hWnd, &rc)) return false;
  pt->x -= rc.left;
  pt->y -= rc.top;
  return true;
}

bool WindowSystem::ClientToScreen(HWND hWnd, POINT* pt) {
  RECT rc{};
  if (!pt || !GetWindowRect(hWnd, &rc)) return false;
  pt->x += rc.left;
  pt->y += rc.top;
  return true;
}

}  // namespace brask::ui

using brask::ui::Current;

BOOL IsWindow(HWND hWnd) { return hWnd && Current().IsWindow(hWnd); }
BOOL IsWindowEnabled(HWND hWnd) { return Current().IsWindowEnabled(hWnd); }
BOOL EnableWindow(HWND hWnd, BOOL bEnable) { return Current().EnableWindow(hWnd, bEnable != FALSE); }
BOOL IsWindowVisible(HWND hWnd) { return Current().IsWindowVisible(hWnd); }
HWND SetFocus(HWND hWnd) { return Current().SetFocus(hWnd); }
HWND GetFocus() { return Current().GetFocus(); }
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Current().PostMessage(hWnd, Msg, wParam, lParam);
}
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Current().SendMessage(hWnd, Msg, wParam, lParam);
}
SHORT GetKeyState(int nVirtKey) { return Current().GetKeyState(nVirtKey); }
SHORT GetAsyncKeyState(int nVirtKey) { return static_cast<SHORT>(Current().GetKeyState(nVirtKey) & 0x8000); }
HWND SetCapture(HWND hWnd) { return Current().SetCapture(hWnd); }
HWND GetCapture() { return Current().GetCapture(); }
BOOL ReleaseCapture() { return Current().ReleaseCapture() ? TRUE : FALSE; }
UINT GetDoubleClickTime() { return Current().GetDoubleClickTime(); }
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // During an outside client's call with no user to answer, the text becomes
  // the call's error and the box answers as if cancelled. A box that only
  // informs never keeps a client waiting for a click: with the user there it
  // becomes the call's error too, and a note for the user.
  const bool informs = (uType & 0xFu) == MB_OK;
  if (brask::CurrentClientCall() != nullptr && (informs || !AfxIsUserPresent())) {
    if (informs && AfxIsUserPresent()) brask::ui::ShowNote(lpText);
    brask::DivertToClientCall(lpText);
    switch (uType & 0xFu) {
      case MB_OK:
        return IDOK;
      case MB_YESNO:
        return IDNO;
      default:
        return IDCANCEL;
    }
  }
  return Current().MessageBox(hWnd, lpText, lpCaption, uType);
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*) { return Current().SetTimer(hWnd, nIDEvent, uElapse); }
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) { return Current().KillTimer(hWnd, uIDEvent); }
BOOL GetCursorPos(LPPOINT lpPoint) { return Current().GetCursorPos(lpPoint); }
BOOL SetCursorPos(int X, int Y) { return Current().SetCursorPos(X, Y); }
HWND WindowFromPoint(POINT Point) { return Current().WindowFromPoint(Point); }
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) { return Current().ScreenToClient(hWnd, lpPoint); }
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) { return Current().ClientToScreen(hWnd, lpPoint); }
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) { return Current().GetWindowRect(hWnd, lpRect); }
BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  return Current().SetWindowPos(hWnd, X, Y, cx, cy, uFlags);
}
BOOL ShowWindow(HWND hWnd, int nCmdShow) { return Current().ShowWindow(hWnd, nCmdShow); }
BOOL SetForegroundWindow(HWND hWnd) { return Current().SetForegroundWindow(hWnd); }
HWND GetForegroundWindow() { return Current().GetForegroundWindow(); }
BOOL IsIconic(HWND hWnd) { return Current().IsIconic(hWnd); }
BOOL IsZoomed(HWND hWnd) { return Current().IsZoomed(hWnd); }

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  brask::ui::WindowSystem& ws = brask::ui::Current();
  if (lpwndpl == nullptr || !ws.IsWindow(hWnd)) return FALSE;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(WINDOWPLACEMENT);
  placement.showCmd = ws.IsIconic(hWnd) ? SW_SHOWMINIMIZED : ws.IsZoomed(hWnd) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement.ptMinPosition = placement.ptMaxPosition = POINT{-1, -1};
  if (!ws.GetNormalRect(hWnd, &placement.rcNormalPosition)) return FALSE;
  *lpwndpl = placement;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  brask::ui::WindowSystem& ws = brask::ui::Current();
  if (lpwndpl == nullptr || !ws.IsWindow(hWnd)) return FALSE;
  // A window already maximised or minimised as asked stays so: restoring it
  // on the way would leave the window manager's window and its contents at
  // different sizes until the next resize.
  const bool minimize = lpwndpl->showCmd == SW_SHOWMINIMIZED || lpwndpl->showCmd == SW_MINIMIZE;
  if ((lpwndpl->showCmd == SW_SHOWMAXIMIZED && ws.IsZoomed(hWnd)) || (minimize && ws.IsIconic(hWnd))) return TRUE;
  if (ws.IsIconic(hWnd) || ws.IsZoomed(hWnd)) ws.ShowWindow(hWnd, SW_RESTORE);
  const RECT& r = lpwndpl->rcNormalPosition;
  if (!ws.SetWindowPos(hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE))
    return FALSE;
  if (lpwndpl->showCmd == SW_SHOWMAXIMIZED) ws.ShowWindow(hWnd, SW_MAXIMIZE);
  if (minimize) ws.ShowWindow(hWnd, SW_MINIMIZE);
  return TRUE;
}

namespace {

// The window's text up to its first null; empty for an unknown window.
std::string WindowText(HWND hWnd) {
  std::string text;
  if (!hWnd || !Current().GetWindowText(hWnd, &text)) return std::string();
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  const std::string text = WindowText(hWnd);
  // A double-byte character that does not fit whole is left out.
  const char* begin = text.data();
  const char* end = begin + text.size();
  size_t n = 0;
  while (n < text.size()) {
    const size_t len = static_cast<size_t>(brask::MbCharLen(begin + n, end));
    if (n + len > static_cast<size_t>(nMaxCount - 1)) break;
    n += len;
  }
  std::memcpy(lpString, begin, n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(WindowText(hWnd).size()); }

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) { return hWnd && Current().SetWindowText(hWnd, lpString); }

namespace {

std::mutex& UiStateLock() {
  static std::mutex lock;
  return lock;
}
HCURSOR& CurrentCursorSlot() {
  static HCURSOR cursor = nullptr;
  return cursor;
}
std::map<HWND, int>& CtrlIDs() {
  static std::map<HWND, int> ids;
  return ids;
}

}  // namespace

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  const UINT id = Current().ShowPopupMenu(hMenu, x, y, hWnd);
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  if (id == 0) return FALSE;
  ::PostMessageA(hWnd, WM_COMMAND, id, 0);
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR previous;
  {
    std::lock_guard<std::mutex> guard(UiStateLock());
    previous = CurrentCursorSlot();
    CurrentCursorSlot() = hCursor;
  }
  // Told every time: the window now under the pointer may still show another shape.
  Current().OnCursorChanged(hCursor);
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> guard(UiStateLock());
  return CurrentCursorSlot();
}

int GetDlgCtrlID(HWND hWnd) {
  std::lock_guard<std::mutex> guard(UiStateLock());
  auto it = CtrlIDs().find(hWnd);
  return it == CtrlIDs().end() ? 0 : it->second;
}

int SetDlgCtrlID(HWND hWnd, int nID) {
  std::lock_guard<std::mutex> guard(UiStateLock());
  int previous = 0;
  auto it = CtrlIDs().find(hWnd);
  if (it != CtrlIDs().end()) {
    previous = it->second;
    CtrlIDs().erase(it);
  }
  if (hWnd && nID) CtrlIDs()[hWnd] = nID;
  return previous;
}

UINT RegisterWindowMessageA(LPCSTR lpString) {
  if (!lpString || !*lpString) return 0;
  static std::mutex lock;
  static std::map<std::string, UINT> names;
  std::string key(lpString);
  for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::lock_guard<std::mutex> guard(lock);
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  UINT id = 0xC000u + static_cast<UINT>(names.size());
  names.emplace(key, id);
  return id;
}
