// Helpers for property_set_test.cpp and property_store_test.cpp.
// A drawing command with an application and a registration version, whose
// property events are logged (and may throw), and a set that logs what it
// tells the property pane.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "ManagerInit.h"
#include "ScratchDir.h"
#include "afx/afxexcept.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandRuntime.h"
#include "property/RoProperties.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"

namespace property_test {

// Joins the manager's strings to the resource chain once, so that rows
// titled by string id show their texts.
inline void JoinManagerResources() {
  static const int joined = _roManager_InitInstance();
  (void)joined;
}

class PropTestApp : public CRoApp {
  DECLARE_DYNAMIC(PropTestApp)
};

class PropTestCommand : public CCadCommand {
  DECLARE_DYNCREATE(PropTestCommand)
 public:
  CRoApp* GetApp() override { return app; }
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override {
    events.push_back(std::to_string(event) + "@" + std::to_string(pEvent->index));
    if (throwEvents) AfxThrowInvalidArgException();
    return answer;
  }
  int InitOperation(int nIndex) override {
    events.push_back("init" + std::to_string(nIndex));
    return 1;
  }
  CRoApp* app = nullptr;
  std::vector<std::string> events;
  bool throwEvents = false;
  int answer = 7;
};

// A set that logs its pane notifications.
class LoggedProperties : public CRoProperties {
 public:
  using CRoProperties::CRoProperties;
  void OnNotifyUIControl(int target, int code, long data) override {
    notes.push_back(std::to_string(target) + "," + std::to_string(code) + "," + std::to_string(data));
  }
  std::vector<std::string> notes;
};

// A command bound to an application and a registration of that version; the
// registry in a scratch folder, exit saving on.
class PropertyTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    previousUi_ = brask::ui::Install(&ui_);
    UseScratchSettings();
    user_ = roGetUserProperty();
    exitSave_ = user_->IsCmdPropExitSave();
    user_->CmdPropExitSave(1);
    command_.app = &app_;
    command_.SetCommandRuntime(&runtime_);
  }
  void TearDown() override {
    user_->CmdPropExitSave(exitSave_);
    CRoProperties::m_pActiveProperties = nullptr;
    brask::ui::Install(previousUi_);
    ScratchDirTest::TearDown();
  }
  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previousUi_ = nullptr;
  CRoUserProperty* user_ = nullptr;
  int exitSave_ = 0;
  PropTestApp app_;
  CRoCommandRuntime runtime_{RUNTIME_CLASS(PropTestCommand), nullptr, -1, 1, 0, "テスト", 0, 0x10002, nullptr, nullptr};
  PropTestCommand command_;
};

}  // namespace property_test
