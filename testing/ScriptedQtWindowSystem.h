// The Qt window system of a test program whose message boxes are scripted:
// each box is recorded (texts in code page 932) and answered at once with
// the answer set, as the headless system does. Include Qt headers before
// platform ones.
#pragma once

#include <string>
#include <vector>

#include "ui/uiqt.h"

namespace brask_test {

class ScriptedQtWindowSystem : public brask::ui::QtWindowSystem {
 public:
  struct Box {
    std::string text;
    std::string caption;
    UINT type;
    QWidget* owner;  // the window the box belongs to; null for none
  };
  int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) override {
    boxes_.push_back(
        Box{lpText != nullptr ? lpText : "", lpCaption != nullptr ? lpCaption : "", uType, Widget(hWnd)});
    return answer_;
  }
  // What the next boxes answer (IDOK by default).
  void SetBoxAnswer(int answer) { answer_ = answer; }
  const std::vector<Box>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

 private:
  std::vector<Box> boxes_;
  int answer_ = IDOK;
};

}  // namespace brask_test
