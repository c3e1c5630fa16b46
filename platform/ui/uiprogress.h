// A small window that shows the progress of work running on another thread:
// text lines, a progress bar, an animation strip and push buttons, laid out
// in dialog units. Its state lives in the object and may be changed from any
// thread; the user-interface thread shows it. With a QApplication the window
// is a Qt dialog; without one it is headless (tests read its state and press
// its buttons through Press).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brask::ui {

// The dynamic property (true) that marks a shown progress window's Qt dialog:
// the window system does not count it as a dialog that makes clients wait.
inline constexpr char kProgressWindowProperty[] = "braskProgressWindow";

class ProgressWindow {
 public:
  enum Kind { kText, kBar, kButton, kAnimation };
  struct Control {
    int id;
    Kind kind;
    int x, y, cx, cy;  // dialog units
    std::string text;  // code page 932
  };

  ProgressWindow(std::string caption, int cxDialog, int cyDialog, std::vector<Control> controls);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Control state; callable from any thread.
  void SetCaption(const std::string& text);
  std::string GetCaption() const;
  void SetText(int id, const std::string& text);
  std::string GetText(int id) const;
  void ShowControl(int id, bool show);
  bool IsControlVisible(int id) const;
  void EnableControl(int id, bool enable);
  bool IsControlEnabled(int id) const;
  void SetRange(int id, int lo, int hi);
  void GetRange(int id, int* lo, int* hi) const;
  void SetPos(int id, int pos);
  int GetPos(int id) const;

  // Handlers, run on the thread of the modal loop: a button's id (Esc and the
  // close box give 2); a tick every few milliseconds while the loop runs.
  std::function<void(int)> onCommand;
  std::function<void()> onTick;

  // Runs the modal loop on the calling thread until EndModal; onShown runs
  // once the window is up. A window that is not shown (SetHidden) runs the
  // loop without showing anything.
  int RunModal(const std::function<void()>& onShown = {});
  // Ends the modal loop with the result; callable from any thread.
  void EndModal(int result);
  bool IsRunning() const;
  bool IsShown() const;
  void SetHidden(bool hidden);

  // Runs the function on the loop's thread at its next turn (posted).
  void Post(std::function<void()> fn);
  // Runs the function on the loop's thread and waits for it (sent); runs it
  // at once when called on that thread or when no loop runs.
  void Send(const std::function<void()>& fn);
  // As Send, but never on another thread than the loop's: false, and the
  // function not run, when it comes from another thread while no loop runs.
  bool SendToLoop(const std::function<void()>& fn);
  // Queues a press of the button (tests; the headless window's only input).
  void Press(int id);

  // Modeless use on the calling thread: shows the window, then PumpMessages
  // keeps it alive between steps of the caller's work; Close hides it.
  bool Open();
  // Shows a window that was opened hidden (SetHidden before Open).
  void Reveal();
  void PumpMessages();
  void Close();

  // The native widget of a shown Qt window (QWidget*), else null.
  void* NativeWidget() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace brask::ui
