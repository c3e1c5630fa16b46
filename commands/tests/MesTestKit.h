// The measurement and inquiry commands launched by name on the drawing of a
// headless view: an application that keeps the information lines and status
// texts, the clipboard's text, and a fixture that starts a command, picks and
// clicks, steers it with the operation events and reads its rows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ServerTestKit.h"
#include "command/RoCadCommand.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "settings/RoUserProperty.h"
#include "ui/uiclipboard.h"
#include "win/winglobal.h"

namespace mes_test {

constexpr double kPi = 3.14159265358979323846;

// The information lines: text and kind.
using InfoLines = std::vector<std::pair<std::string, long>>;

// An application that keeps what the commands write to the information and status outputs.
class InfoApp : public command_test::TestApp {
 public:
  using TestApp::TestApp;
  void OnOutputInfoString(LPCSTR lpszText, long lMode) override { lines.emplace_back(lpszText, lMode); }
  void OnOutputStatusString(LPCSTR lpszText, int) override { status.emplace_back(lpszText); }
  InfoLines lines;
  std::vector<std::string> status;
};

inline std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<closed>";
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string text = h != nullptr ? static_cast<const char*>(GlobalLock(h)) : "<none>";
  if (h != nullptr) GlobalUnlock(h);
  CloseClipboard();
  return text;
}

inline void SetClipboardText(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t n = std::strlen(text) + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(h), text, n);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

// A drawing in a headless view with the command classes registered under
// their menu texts; each test draws its own elements.
class MesTest : public server_test::ServerTest {
 protected:
  struct Registration {
    CRuntimeClass* cls;
    const char* text;
    int level = 1;
    UINT attrib = ROCMD_MENU1;
  };
  // The operation commands run on top of the command without putting it to sleep.
  static Registration Operation(CRuntimeClass* cls, const char* text) { return Registration{cls, text, 100, 0x100}; }
  void Register(std::initializer_list<Registration> commands) {
    for (const Registration& r : commands) Add(r.cls, nullptr, -1, r.level, r.attrib, r.text);
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<InfoApp>("情報\n情報\n情報", 0u, 1));
    info_ = static_cast<InfoApp*>(apps_.back().get());
    roGetUserProperty()->SchLoopManual(0);
    roGetUserProperty()->SchLoopTipContinue(0);
    roGetUserProperty()->CmdPropExitSave(0);  // each launch starts afresh
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM | SCHPOINT_CENTER));
  }

  template <class T>
  T* Start(const char* name) {
    EXPECT_EQ(M()->Launch(name, 0, 0), 1);
    cmd_ = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
    return DYNAMIC_DOWNCAST(T, cmd_);
  }
  CRoProperties* Rows() { return cmd_->GetProperties(); }
  CCadCommand* Running() { return Server(cmd_); }
  std::string ServerName() {
    return Running() != nullptr ? Running()->GetRuntimeClass()->m_lpszClassName : std::string("none");
  }
  // Chooses an entry of a list row, as the pane does, and starts the command over.
  void Choose(int row, int entry) {
    Rows()->SetValue(row, entry);
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
  // The event a steering key's operation command delivers.
  void Steer(int event) { cmd_->OnCommunicateEvent(event, 0); }
  // The pointer moves there and clicks, as the user picks.
  void Pick(double x, double y) {
    Move(x, y);
    Click(x, y);
  }
  std::string Row(int index) {
    CString s;
    Rows()->GetValue(index, &s);
    return std::string(s.GetString());
  }
  double Value(int index) {
    double v = 0;
    Rows()->GetValue(index, &v);
    return v;
  }
  InfoLines TakeInfo() {
    InfoLines out;
    out.swap(info_->lines);
    return out;
  }
  std::vector<std::string> TakeStatus() {
    std::vector<std::string> out;
    out.swap(info_->status);
    return out;
  }
  // Whether a status text said so since the last look.
  bool Said(const char* text) {
    for (const std::string& s : TakeStatus())
      if (s == text) return true;
    return false;
  }

  // The view's pixels.
  std::vector<COLORREF> Pixels() {
    HDC dc = GetDC(hwnd_);
    std::vector<COLORREF> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    ReleaseDC(hwnd_, dc);
    return out;
  }

  InfoApp* info_ = nullptr;
  CCadCommand* cmd_ = nullptr;
};

}  // namespace mes_test
