// Creating, launching, stacking, sleeping, ending and sweeping commands; the
// launch history; notifications of the applications; the fatal trap.
#include <algorithm>
#include <cstring>

#include "RoApp.h"
#include "RoCadCommand.h"
#include "RoCommand.h"
#include "RoCommandManager.h"
#include "figure/RoFigHold.h"
#include "figure/RoFigManager.h"
#include "ui/uiwnd.h"
#include "win/winhandle.h"
#include "win/winsys.h"
#include "RoCommandRuntime.h"
#include "RoManagerModule.h"
#include "RoCommandGuard.h"

using ro_command::AppIdle;
using ro_command::Guarded;

// ---- creation ----

CRoCommand* CRoCommandManager::CreateCommand(CRoCommandRuntime* pRuntime) {
  if (!pRuntime || !pRuntime->GetCommandRuntime()) return nullptr;
  auto* cmd = DYNAMIC_DOWNCAST(CRoCommand, pRuntime->GetCommandRuntime()->CreateObject());
  if (!cmd) return nullptr;
  cmd->SetCommandRuntime(pRuntime);
  cmd->SetCommandProj(cmd->CreateCommandProj());
  return cmd;
}

CRoCommand* CRoCommandManager::CreateCommand(LPCSTR lpszName) { return CreateCommand(GetRuntime(lpszName)); }

CRoCommand* CRoCommandManager::CreateCommand(int nID) { return CreateCommand(GetRuntime(nID)); }

// ---- launching ----

namespace {

// The drawings of a command whose launch steps run. A step that shows a
// dialog keeps the drawing's objects across the dialog's loop: while a modal
// loop runs the drawing is not given up. Otherwise the command lets go and
// hears of the close as every running command does.
class CLaunchHolds {
 public:
  void Hold(CRoFig* pFig) {
    if (pFig == nullptr || pFig == m_active.GetFig() || pFig == m_own.GetFig()) return;
    CRoFigHold& hold = m_active.GetFig() == nullptr ? m_active : m_own;
    hold.Reset(pFig, [&hold] {
      if (brask::ui::InModalLoop()) return false;
      hold.Reset();
      return true;
    });
  }

 private:
  CRoFigHold m_active, m_own;
};

}  // namespace

bool CRoCommandManager::IsRunning(CRoCommand* pCommand) const {
  return pCommand && std::find(m_running.begin(), m_running.end(), pCommand) != m_running.end();
}

void CRoCommandManager::Unlist(CRoCommand* pCommand) { std::erase(m_running, pCommand); }

int CRoCommandManager::SwitchTo(CRoCommand* pCommand) {
  CRoCommand* active = GetActiveCommand();
  if (!active) return 1;
  if (pCommand->GetMenuLevel() > active->GetMenuLevel()) {
    CRoCommandRuntime* r = pCommand->GetCommandRuntime();
    if (!(r && (r->GetAttrib() & ROCMD_KEEPAWAKE))) active->Sleep(3);
    return 1;
  }
  bool endedOne = false;
  while ((active = GetActiveCommand()) != nullptr) {
    if (active->GetMenuLevel() < pCommand->GetMenuLevel()) break;
    if (!active->CanDoExit()) {
      if (endedOne) Resume(0);
      return 0;
    }
    Terminate(active, 0);
    endedOne = true;
    if (IsRunning(active)) break;  // a command that refused to end stays; stop here
  }
  return 1;
}

int CRoCommandManager::Launch(CRoCommand* pCommand, long lArg) {
  _fpreset();
  RemoveZombis();
  for (CRoCommand* c : m_ended) c->SetKeepAlive(0);
  if (!pCommand) return 0;
  if (roOverlapRunning()) {
    delete pCommand;
    return 0;
  }
  if (!SwitchTo(pCommand)) {
    delete pCommand;
    return 0;
  }
  m_running.push_back(pCommand);
  CLaunchHolds holds;
  holds.Hold(roGetFigActive());
  int init = 0;
  if (!Guarded([&] { init = pCommand->Initialize(lArg); })) {
    OnTrapFatal(pCommand, "Initialize");
    init = 0;
  }
  if (!init) {
    Unlist(pCommand);
    delete pCommand;
    return 1;
  }
  if (CCadCommand::IsCadCommand(pCommand)) holds.Hold(static_cast<CCadCommand*>(pCommand)->GetCadFig());
  if (!pCommand->OnPreRun()) {
    Unlist(pCommand);
    delete pCommand;
    return 1;
  }
  OnLaunchCmd(pCommand);
  if (CRoCommandRuntime* r = pCommand->GetCommandRuntime()) ++r->m_nLaunchCount;
  if (pCommand->GetMenuLevel() < 4 && pCommand->GetMenuID() != ROID_SERVER) AddLaunchHistory(pCommand->GetMenuID());
  int run = 0;
  if (!Guarded([&] { run = pCommand->OnRun(); })) {
    OnTrapFatal(pCommand, "OnRun");
    Terminate(pCommand, 1);
    return 1;
  }
  if (run == 1) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && main->IsWindowVisible()) ::SetFocus(main->m_hWnd);
    return 1;
  }
  if (run < 0) {
    Unlist(pCommand);
    delete pCommand;
    return 1;
  }
  Terminate(pCommand, 1);
  return 1;
}

int CRoCommandManager::Launch(int nID, long lArg) {
  if (nID >= ROID_APP_FIRST && nID <= ROID_APP_LAST) {
    TerminateAll();
    return ChangeApp(nID, 0);
  }
  CRoCommand* cmd = CreateCommand(nID);
  if (!cmd) return 0;
  return Launch(cmd, lArg);
}

int CRoCommandManager::Launch(LPCSTR lpszName, long lArg, int nID) {
  CRoCommand* cmd = CreateCommand(lpszName);
  if (!cmd) return 0;
  if (nID > 0) cmd->SetMenuID(nID);
  return Launch(cmd, lArg);
}

// ---- ending ----

int CRoCommandManager::Terminate(CRoCommand* pCommand, int bResume) {
  if (!pCommand) pCommand = GetActiveCommand();
  if (!pCommand) return 0;
  int result = 0;
  if (IsRunning(pCommand)) {
    Guarded([&] {
      result = pCommand->Terminate();
      Unlist(pCommand);
      OnTerminateCmd(pCommand);
      if (pCommand->IsKeepAlive())
        m_ended.push_back(pCommand);
      else
        DeleteEnded(pCommand);
    });
  }
  CRoCommand* active = GetActiveCommand();
  if (bResume && active && active->GetSleepLevel() > 2) Guarded([&] { active->Resume(0); });
  return result;
}

int CRoCommandManager::Terminate(int nID, int bResume) {
  for (CRoCommand* c : m_running)
    if (c->GetMenuID() == nID) return Terminate(c, bResume);
  return 0;
}

void CRoCommandManager::ExitCommand(CRoCommand* pCommand) {
  if (!IsRunning(pCommand)) return;
  Guarded([&] { pCommand->Terminate(); });
  Unlist(pCommand);
  OnTerminateCmd(pCommand);
  m_ended.push_back(pCommand);
  CRoCommand* active = GetActiveCommand();
  if (active && active->GetSleepLevel() > 2) active->Resume(0);
}

int CRoCommandManager::TerminateAll() {
  std::vector<CRoCommand*> ended;
  ended.swap(m_ended);
  for (CRoCommand* c : ended) DeleteEnded(c);
  while (CRoCommand* active = GetActiveCommand()) {
    int result = 0;
    Guarded([&] { result = active->Terminate(); });
    Unlist(active);
    OnTerminateCmd(active);
    AppIdle();
    if (!result) {
      // The refusing command is already unlisted; it waits among the ended commands.
      m_ended.push_back(active);
      return 0;
    }
    DeleteEnded(active);
  }
  return 1;
}

void CRoCommandManager::DeleteEnded(CRoCommand* pCommand) {
  if (m_nCommandCalls > 0)
    m_endedInCall.push_back(pCommand);
  else
    delete pCommand;
}

CRoCommandManager::CommandCall::CommandCall() : m_pManager(roGetCommandManager()) {
  if (m_pManager != nullptr) ++m_pManager->m_nCommandCalls;
}

CRoCommandManager::CommandCall::~CommandCall() {
  if (m_pManager == nullptr || --m_pManager->m_nCommandCalls > 0) return;
  std::vector<CRoCommand*> ended;
  ended.swap(m_pManager->m_endedInCall);
  for (CRoCommand* c : ended) delete c;
}

void CRoCommandManager::RemoveZombis() {
  std::vector<CRoCommand*> keep;
  std::vector<CRoCommand*> ended;
  ended.swap(m_ended);
  for (CRoCommand* c : ended) {
    if (c->IsKeepAlive())
      keep.push_back(c);
    else
      delete c;
  }
  m_ended.insert(m_ended.begin(), keep.begin(), keep.end());
}

// ---- sleeping ----

int CRoCommandManager::Sleep(DWORD dwLevel) {
  CRoCommand* active = GetActiveCommand();
  if (active && active->GetSleepLevel() < dwLevel) return active->Sleep(dwLevel);
  return 1;
}

int CRoCommandManager::Resume(DWORD dwLevel) {
  CRoCommand* active = GetActiveCommand();
  if (active && active->GetSleepLevel() > 2) return active->Resume(dwLevel);
  return 1;
}

// ---- queries ----

CRoCommandProj* CRoCommandManager::GetActiveCommandProj() const {
  CRoCommand* active = GetActiveCommand();
  return active ? active->GetCommandProj() : nullptr;
}

CRoCommand* CRoCommandManager::GetPreActive(CRoCommand* pCommand) {
  if (!pCommand) pCommand = GetActiveCommand();
  auto it = std::find(m_running.begin(), m_running.end(), pCommand);
  if (!pCommand || it == m_running.end() || it == m_running.begin()) return nullptr;
  return *(it - 1);
}

CRoCommand* CRoCommandManager::GetRunningCommand(POSITION& pos) {
  INT_PTR index = (pos == BEFORE_START_POSITION) ? 0 : reinterpret_cast<INT_PTR>(pos) - 1;
  if (index < 0 || index >= static_cast<INT_PTR>(m_running.size())) {
    pos = nullptr;
    return nullptr;
  }
  CRoCommand* c = m_running[static_cast<size_t>(index)];
  pos = index + 1 < static_cast<INT_PTR>(m_running.size()) ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return c;
}

int CRoCommandManager::GetRunningCommand(CObArray& arResult, LPCSTR lpszClassName) {
  arResult.RemoveAll();
  for (CRoCommand* c : m_running) {
    if (lpszClassName && CString(c->GetRuntimeClass()->m_lpszClassName).CompareNoCase(lpszClassName) != 0) continue;
    arResult.Add(c);
  }
  return static_cast<int>(arResult.GetSize());
}

int CRoCommandManager::IsRunningCommand(int nID) {
  for (CRoCommand* c : m_running)
    if (c->GetMenuID() == nID) return 1;
  return 0;
}

int CRoCommandManager::IsRunningCommand(LPCSTR lpszName) {
  CRoCommandRuntime* r = GetRuntime(lpszName);
  if (!r) return 0;
  for (CRoCommand* c : m_running)
    if (c->GetCommandRuntime() == r) return 1;
  return 0;
}

// ---- notifications ----

void CRoCommandManager::OnLaunchCmd(CRoCommand* pCommand) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnLaunchCmd(pCommand);
  AppIdle();
}

void CRoCommandManager::OnTerminateCmd(CRoCommand* pCommand) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnTerminateCmd(pCommand);
  AppIdle();
}

void CRoCommandManager::OnNotifyUIControl(int nKind, int nCode, long lValue) {
  // Only active and resident applications take part.
  // Codes 6 and 7 with a token of the caller's DWORD (RO_NOTIFY_ANSWER_TOKEN):
  // each application answers into a DWORD of its own, passed as a token too,
  // and the answers are ORed into the caller's. Other values pass as they are.
  auto* answer = (nCode == 6 || nCode == 7) && lValue >= 65536
                     ? brask::LookupTokenAs<DWORD>(lValue, RO_NOTIFY_ANSWER_TOKEN)
                     : nullptr;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) {
    if (!a->IsActive() && !(a->GetAttrib() & ROAPP_RESIDENT)) continue;
    if (!answer) {
      a->OnNotifyUIControl(nKind, nCode, lValue);
      continue;
    }
    DWORD own = 0;
    {
      brask::ScopedToken token(&own, RO_NOTIFY_ANSWER_TOKEN);
      a->OnNotifyUIControl(nKind, nCode, token.get());
    }
    *answer |= own;
  }
}

void CRoCommandManager::OnOutputStatusString(LPCSTR lpszText, int nMode) {
  lpszText = CRoLocalResource::ToString(lpszText);  // a string id below 65536 is resolved
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnOutputStatusString(lpszText, nMode);
}

void CRoCommandManager::OnOutputInfoString(LPCSTR lpszText, long lMode) {
  lpszText = CRoLocalResource::ToString(lpszText);
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnOutputInfoString(lpszText, lMode);
}

// ---- documents ----

int CRoCommandManager::OnPreChangeDocument(CDocument* pDoc) {
  if (m_pCurrentDoc && pDoc && !(m_pCurrentDoc->IsKindOf(pDoc->GetRuntimeClass()) &&
                                 pDoc->IsKindOf(m_pCurrentDoc->GetRuntimeClass()))) {
    TerminateAll();
    return 0;
  }
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnPreChangeDocument(pDoc);
  int result = 1;
  std::vector<CRoCommand*> running = m_running;
  for (CRoCommand* c : running)
    if (CRoCommandProj* proj = c->GetCommandProj())
      if (!Guarded([&] { result = proj->OnPreChangeDocument(pDoc); })) return 0;
  return result;
}

int CRoCommandManager::OnChangedDocument(CDocument* pDoc) {
  m_pCurrentDoc = pDoc;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnChangedDocument(pDoc);
  int result = 1;
  std::vector<CRoCommand*> running = m_running;
  for (CRoCommand* c : running) {
    CRoCommandProj* proj = c->GetCommandProj();
    if (proj && !Guarded([&] { result = proj->OnChangedDocument(pDoc); })) {
      OnTrapFatal(c, "OnChangedDocument");
      result = 0;
    }
  }
  return result;
}

int CRoCommandManager::OnCloseDocument(CDocument* pDoc) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnCloseDocument(pDoc);
  std::vector<CRoCommand*> running = m_running;
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    CRoCommand* c = *it;
    CRoCommandProj* proj = c->GetCommandProj();
    if (proj && !Guarded([&] { proj->OnCloseDocument(pDoc); })) OnTrapFatal(c, "OnCloseDocument");
  }
  if (pDoc == m_pCurrentDoc) m_pCurrentDoc = nullptr;
  return 1;
}

// ---- fatal trap ----

int CRoCommandManager::OnTrapFatal(CRoCommand* pCommand, LPCSTR lpszHandler) {
  CWnd* main = AfxGetMainWnd();
  if (main && !main->IsWindowEnabled()) main->EnableWindow(TRUE);
  CString text;
  if (pCommand) {
    CRoCommandRuntime* r = pCommand->GetCommandRuntime();
    text += roManagerString(18075);
    text += (r && r->GetClassNameA()) ? r->GetClassNameA() : "";
    if (lpszHandler) {
      text += "::";
      text += lpszHandler;
    }
    text += roManagerString(18076);
  }
  text += roManagerString(18077);
  text += roManagerString(18078);
  // The message is built in a buffer of 1024 bytes.
  if (text.GetLength() > 1023) text = text.Left(1023);
  ::MessageBoxA(main ? main->m_hWnd : nullptr, text, nullptr, MB_ICONWARNING | MB_OK | MB_SETFOREGROUND);
  return 0;
}

// ---- launch history ----

void CRoCommandManager::AddLaunchHistory(int nID) {
  if (nID < 0) {
    std::fill(std::begin(m_history), std::end(m_history), HistoryEntry{0, 0});
    OnNotifyUIControl(10, 8, 0);
    return;
  }
  if (nID == 0) return;
  CRoCommandRuntime* r = GetRuntime(nID);
  if (r && (r->GetAttrib() & ROCMD_HIDDEN)) return;
  int count = 1;
  int at = RO_HISTORY_SIZE - 1;  // the oldest entry falls out when the id is new
  for (int i = 0; i < RO_HISTORY_SIZE; ++i)
    if (m_history[i].nID == nID) {
      count = m_history[i].nCount + 1;
      at = i;
      break;
    }
  std::move_backward(m_history, m_history + at, m_history + at + 1);
  m_history[0] = HistoryEntry{nID, count};
  OnNotifyUIControl(10, 8, 0);
}

int CRoCommandManager::GetMenuID_History(int nIndex) const {
  if (nIndex < 0) {
    int n = 0;
    while (n < RO_HISTORY_SIZE && m_history[n].nID > 0) ++n;
    return n;
  }
  return nIndex >= RO_HISTORY_SIZE ? -1 : m_history[nIndex].nID;
}

int CRoCommandManager::GetLaunchCount_History(int nIndex) const {
  return (nIndex < 0 || nIndex >= RO_HISTORY_SIZE) ? -1 : m_history[nIndex].nCount;
}

int CRoCommandManager::GetMenuID_FinalLaunch() {
  for (const HistoryEntry& e : m_history) {
    if (e.nID == 0) continue;
    if (!IsRunningCommand(e.nID)) return e.nID;
  }
  return -1;
}
