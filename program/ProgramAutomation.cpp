#include "ProgramAutomation.h"

#include <strings.h>

#include "AutApplication.h"
#include "ole/dbus/dbusserver.h"
#include "ui/uiole.h"

namespace dravelin {

bool IsAutomationSwitch(const char* arg) {
  return arg != nullptr && (strcasecmp(arg, "--automation") == 0 || strcasecmp(arg, "/Automation") == 0);
}

CProgramAutomation::CProgramAutomation() = default;
CProgramAutomation::~CProgramAutomation() { Withdraw(); }

bool CProgramAutomation::Publish() {
  Withdraw();
  // The application object the program registered at start-up.
  CAutApplication* app = CAutApplication::GetActiveApplication();
  if (app == nullptr) return false;
  m_server = std::make_unique<brask::CDBusAutomationServer>();
  if (!m_server->Start(app->GetIDispatch(FALSE))) {
    m_server.reset();
    return true;
  }
  // A program the user does not control ends with its last client.
  m_server->SetOnLastClient([] {
    if (!AfxOleGetUserCtrl()) AfxOleOnReleaseAllObjects();
  });
  return true;
}

void CProgramAutomation::Withdraw() {
  if (m_server) m_server->Stop();
  m_server.reset();
}

bool CProgramAutomation::IsOnBus() const { return m_server != nullptr && m_server->IsRunning(); }

}  // namespace dravelin
