// Headless window system for tests: windows are entries of a table, posted
// messages wait in one queue the test drains, and key state, focus and the
// answers of message boxes are set by the test.
#pragma once

#include <deque>
#include <map>
#include <string>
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

  // A new live, enabled, visible window.
  HWND CreateWindow();
  void DestroyWindow(HWND hWnd);
  void SetVisible(HWND hWnd, bool visible);
  void SetSendHandler(HWND hWnd, SendHandler handler, void* context);

  // Presses or releases a key (bit 15 of the state).
  void SetKeyDown(int nVirtKey, bool down);
  void ReleaseAllKeys() { keys_.clear(); }
  // What the next message boxes answer (IDOK by default).
  void SetBoxAnswer(int answer) { answer_ = answer; }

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

 private:
  struct Window {
    bool enabled = true;
    bool visible = true;
    SendHandler handler = nullptr;
    void* context = nullptr;
  };
  Window* Find(HWND hWnd);

  std::map<UINT_PTR, Window> windows_;
  UINT_PTR next_ = 1;
  std::map<int, bool> keys_;
  std::deque<Posted> queue_;
  std::vector<Box> boxes_;
  HWND focus_ = nullptr;
  int answer_ = IDOK;
};

}  // namespace brask::ui
