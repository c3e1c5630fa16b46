// The program as an automation server on the bus (ProgramAutomation.cpp, the
// switch in ViewerOcxBase.cpp): the switch is seen, and without a session bus
// the registered application object stays registered in the process only.
#include "ProgramTestKit.h"

#include <cstdlib>
#include <optional>

#include "ProgramAutomation.h"
#include "AutApplication.h"
#include "ViewerAutApplication.h"

namespace program_test {
namespace {

TEST(ProgramAutomation, TheSwitchIsSeenInBothForms) {
  const std::pair<const char*, bool> cases[] = {{"--automation", true},  {"/Automation", true},   {"/AUTOMATION", true},
                                                {"--Automation", true},  {"-automation", false},  {"/Automationx", false},
                                                {"automation", false},   {nullptr, false}};
  for (const auto& [arg, seen] : cases) EXPECT_EQ(dravelin::IsAutomationSwitch(arg), seen) << (arg ? arg : "null");
  QtApp();
  std::vector<std::string> args = {"Dravelin", "--automation"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  CPellisBase app;
  EXPECT_FALSE(app.IsAutomation());
  app.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(app.IsAutomation());
  EXPECT_EQ(app.GetCommandLineFiles().GetSize(), 0);
}

TEST(ProgramAutomation, WithoutABusTheApplicationIsRegisteredInTheProcessOnly) {
  QtApp();
  std::optional<std::string> bus;
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus = old;
  std::optional<std::string> runtime;
  if (const char* old = std::getenv("XDG_RUNTIME_DIR")) runtime = old;
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("XDG_RUNTIME_DIR");
  {
    dravelin::CProgramAutomation automation;
    EXPECT_FALSE(automation.Publish()) << "nothing registered yet";
    ASSERT_EQ(dravelin::StartAutomation(), 1);
    ASSERT_TRUE(automation.Publish());
    EXPECT_FALSE(automation.IsOnBus());
    EXPECT_NE(CAutApplication::GetActiveApplication(), nullptr);
    automation.Withdraw();
    EXPECT_NE(CAutApplication::GetActiveApplication(), nullptr) << "leaving the bus keeps the registration";
    dravelin::EndAutomation();
    EXPECT_EQ(CAutApplication::GetActiveApplication(), nullptr);
  }
  if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
  if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
}

}  // namespace
}  // namespace program_test
