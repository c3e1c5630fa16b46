// Headless window system for tests: windows are entries of a table, posted
// messages wait in one queue the test drains, and key state, focus and the
// answers of message boxes are set by the test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/uiwnd.h"

namespace brask::ui {

class HeadlessWindowSystem : public WindowSystem {
 public:
  struct Posted {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct Box {
    HWND hwnd;
    std::string text;  // code page 932
    std::string caption;
    UINT type;
  };
  // Answers a sent message; the default answers 0.
  using SendHandler = LRESULT (*)(void* context, HWND, UINT, WPARAM, LPARAM);

  // A new live, enabled, visible window with a drawing surface of that client size.
  HWND CreateWindow(int cx = 64, int cy = 48);
  void DestroyWindow(HWND hWnd);
  HWND CreatePopupWindow() override {
    HWND h = CreateWindow(0, 0);
    SetVisible(h, false);
    return h;
  }
  void DestroyPopupWindow(HWND hWnd) override { DestroyWindow(hWnd); }
  void SetVisible(HWND hWnd, bool visible);
  void SetSendHandler(HWND hWnd, SendHandler handler, void* context);

  // Presses or releases a key (bit 15 of the state).
  void SetKeyDown(int nVirtKey, bool down);
  void ReleaseAllKeys() { keys_.clear(); }
  void SetCursorPos(POINT pt) { cursor_ = pt; }
  bool SetCursorPos(int x, int y) override {
    cursor_ = POINT{x, y};
    return true;
  }
  void SetVirtualScreen(RECT rc) { screen_ = rc; }
  // Fixes the input clock at that many milliseconds until ReleaseClock.
  void SetClock(DWORD ms) {
    clock_ = ms;
    clockSet_ = true;
  }
  void ReleaseClock() { clockSet_ = false; }
  DWORD GetTickCount() override { return clockSet_ ? clock_ : WindowSystem::GetTickCount(); }
  // The running timers of a window (ids), and a timer's elapse; 0 when not running.
  std::vector<UINT_PTR> Timers(HWND hWnd) const;
  // What the next message boxes answer (IDOK by default).
  void SetBoxAnswer(int answer) { answer_ = answer; }
  // The popup menus shown, and the id the next ones answer (0: cancelled).
  struct Popup {
    HMENU hMenu;
    POINT pt;
    HWND hOwner;
  };
  void SetPopupAnswer(UINT id) { popupAnswer_ = id; }
  // Answers the next popups in place of the fixed answer: it sees the menu
  // while it is shown and gives the chosen id (0: cancelled). Empty: the fixed answer again.
  void SetPopupChooser(std::function<UINT(HMENU)> chooser) { popupChooser_ = std::move(chooser); }
  const std::vector<Popup>& Popups() const { return popups_; }
  // The pointer shape the window shows (null: its own), as the last SetCursor
  // over it left it: the window holding the capture, else the one under the pointer.
  HCURSOR WindowCursor(HWND hWnd) const;
  void OnCursorChanged(HCURSOR hCursor) override;

  // Takes every posted message, oldest first.
  std::vector<Posted> Drain();
  const std::vector<Box>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

  bool IsWindow(HWND hWnd) override;
  bool IsWindowEnabled(HWND hWnd) override;
  bool EnableWindow(HWND hWnd, bool enable) override;
  bool IsWindowVisible(HWND hWnd) override;
  HWND SetFocus(HWND hWnd) override;
  HWND GetFocus() override { return focus_; }
  bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  SHORT GetKeyState(int nVirtKey) override;
  int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) override;
  UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) override;
  bool KillTimer(HWND hWnd, UINT_PTR nIDEvent) override;
  bool GetCursorPos(POINT* pt) override;
  // The visible window whose rectangle holds the point, the newest when several do.
  HWND WindowFromPoint(POINT pt) override;
  bool GetWindowRect(HWND hWnd, RECT* rc) override;
  bool SetWindowPos(HWND hWnd, int x, int y, int cx, int cy, UINT flags) override;
  bool ShowWindow(HWND hWnd, int nCmdShow) override;
  RECT GetVirtualScreen() override { return screen_; }
  bool GetWindowText(HWND hWnd, std::string* text) override;
  bool SetWindowText(HWND hWnd, LPCSTR text) override;
  UINT ShowPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) override;
  bool IsIconic(HWND hWnd) override;
  // SW_MAXIMIZE gives the window the screen's rectangle until it is restored.
  bool IsZoomed(HWND hWnd) override;
  bool GetNormalRect(HWND hWnd, RECT* rc) override;

  // MDI areas: a window made an area holding the children, in that order, shown as tabs at first.
  void SetMdiArea(HWND hArea, std::vector<HWND> children);
  bool IsMdiTabbed(HWND hArea) const;
  bool GetMdiArea(HWND hWnd, std::vector<HWND>* children, RECT* client) override;
  bool SetMdiTabbed(HWND hWnd, bool tabbed) override;

 private:
  struct Window {
    bool enabled = true;
    bool visible = true;
    SendHandler handler = nullptr;
    void* context = nullptr;
    RECT rect{0, 0, 0, 0};
    std::string text;  // code page 932
    std::map<UINT_PTR, UINT> timers;
    unsigned long order = 0;  // creation order
    bool iconic = false;
    bool zoomed = false;
    RECT normal{};
    HCURSOR cursor = nullptr;
  };
  struct MdiArea {
    std::vector<HWND> children;
    bool tabbed = true;
  };
  Window* Find(HWND hWnd);

  std::map<UINT_PTR, Window> windows_;
  std::map<UINT_PTR, MdiArea> mdiAreas_;
  unsigned long created_ = 0;
  POINT cursor_{0, 0};
  DWORD clock_ = 0;
  bool clockSet_ = false;
  RECT screen_{0, 0, 1920, 1080};
  std::map<int, bool> keys_;
  std::deque<Posted> queue_;
  std::vector<Box> boxes_;
  HWND focus_ = nullptr;
  int answer_ = IDOK;
  std::vector<Popup> popups_;
  UINT popupAnswer_ = 0;
  std::function<UINT(HMENU)> popupChooser_;
};

}  // namespace brask::ui
