#include "ProgramAutomation.h"

#include <strings.h>

#include <optional>

#include "AutApplication.h"
#include "figure/RoFigChangeWatch.h"
#include "ole/dbus/dbusserver.h"
#include "ole/olecall.h"
#include "ui/uiole.h"

namespace dravelin {

namespace {

// What a client's call changed in the open drawings marks them modified.
std::optional<CRoFigChangeWatch>& ClientCallWatch() {
  static std::optional<CRoFigChangeWatch> watch;
  return watch;
}
void OnClientCallBegin() { ClientCallWatch().emplace(); }
void OnClientCallEnd() {
  if (ClientCallWatch()) ClientCallWatch()->Commit();
  ClientCallWatch().reset();
}

}  // namespace

bool IsAutomationSwitch(const char* arg) {
  return arg != nullptr && (strcasecmp(arg, "--automation") == 0 || strcasecmp(arg, "/Automation") == 0);
}

CProgramAutomation::CProgramAutomation() { brask::SetClientCallObserver(&OnClientCallBegin, &OnClientCallEnd); }
CProgramAutomation::~CProgramAutomation() {
  Withdraw();
  brask::SetClientCallObserver(nullptr, nullptr);
}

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
  // A connected client keeps the program, as one lock; a program the user
  // does not control ends when the last client goes.
  m_server->SetOnFirstClient([this] {
    if (m_bClientLock) return;
    m_bClientLock = true;
    AfxOleLockApp();
  });
  m_server->SetOnLastClient([this] {
    if (!m_bClientLock) return;
    m_bClientLock = false;
    AfxOleUnlockApp();
  });
  return true;
}

void CProgramAutomation::Withdraw() {
  if (m_server) m_server->Stop();
  m_server.reset();
  // The clients' lock goes without closing anything: the program is leaving the bus.
  if (m_bClientLock) AfxOleSetLockCount(AfxOleGetLockCount() - 1);
  m_bClientLock = false;
}

bool CProgramAutomation::IsOnBus() const { return m_server != nullptr && m_server->IsRunning(); }

}  // namespace dravelin
