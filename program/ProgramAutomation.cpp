#include "ProgramAutomation.h"

#include <strings.h>

#include "AutApplication.h"
#include "AutGuids.h"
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
  CAutApplication* app = CAutApplication::CreateApplication();
  // The table takes the creation reference, also when the registration fails.
  if (app == nullptr || !CAutApplication::UpdateRunningObjectTable(app, CLSID_AutApplication)) return false;
  m_registered = true;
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
  if (m_registered) CAutApplication::UpdateRunningObjectTable(nullptr, CLSID_AutApplication);
  m_registered = false;
}

bool CProgramAutomation::IsOnBus() const { return m_server != nullptr && m_server->IsRunning(); }

}  // namespace dravelin
