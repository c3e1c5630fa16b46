// The program as an automation server: its application object, registered
// in the running-object table, is published on the session bus under
// org.brask.Dravelin so that other processes attach to the running program.
// Started with "--automation" (or "/Automation", as the bus's activation
// file starts it), the program keeps its main frame hidden and ends when
// its last client goes, unless a client gave the user control (Visible).
#pragma once

#include <memory>

namespace brask {
class CDBusAutomationServer;
}

namespace dravelin {

// "--automation" or "/Automation", without regard to case.
bool IsAutomationSwitch(const char* arg);

class CProgramAutomation {
 public:
  CProgramAutomation();
  ~CProgramAutomation();
  // Publishes the registered application object on the session bus;
  // without a reachable bus, or with the name taken by another program, it
  // stays registered in this process only. False when none is registered.
  bool Publish();
  // Leaves the bus.
  void Withdraw();
  bool IsOnBus() const;

 private:
  std::unique_ptr<brask::CDBusAutomationServer> m_server;
  bool m_bClientLock = false;
};

}  // namespace dravelin
