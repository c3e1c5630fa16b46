#include "file/dialogs/RoDlgProgress.h"

#include "base/RoLocalResource.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoFileTerm.h"
#include "ui/uiheadless.h"
#include "ui/uiprogress.h"
#include "ui/uiqt.h"
#include "win/winsys.h"

IMPLEMENT_DYNAMIC(CRoDlgProgress, CWnd)

namespace {

constexpr int kIdProgBar = 9087, kIdProgText = 9088, kIdProgButton = 1;
// How long a stop request waits before it looks again.
constexpr DWORD kStopWaitMs = 300;

// "IDD_TERM".
std::unique_ptr<brask::ui::ProgressWindow> MakeTermWindow() {
  using W = brask::ui::ProgressWindow;
  return std::make_unique<W>("", 213, 43,
                             std::vector<W::Control>{{kIdProgText, W::kText, 7, 7, 199, 8, "処理中・・・"},
                                                     {kIdProgBar, W::kBar, 7, 22, 141, 14, ""},
                                                     {kIdProgButton, W::kButton, 156, 22, 50, 14, "キャンセル"}});
}

}  // namespace

// ---- CRoProgressSyncUI ----

void CRoProgressSyncUI::Dispatch() {
  if (m_pDlg == nullptr || m_pDlg->m_bThread || !m_pDlg->m_pWindow) return;
  if (m_pDlg->m_nShowAt != 0 && static_cast<LONG>(::GetTickCount() - m_pDlg->m_nShowAt) >= 0) {
    m_pDlg->m_nShowAt = 0;
    m_pDlg->m_pWindow->Reveal();
    if (m_pDlg->m_hWnd == nullptr) m_pDlg->AttachWindow();
  }
  m_pDlg->m_pWindow->PumpMessages();
}

int CRoProgressSyncUI::IsAbort() {
  if (m_pDlg == nullptr) return 0;
  Dispatch();
  return m_pDlg->m_bGoOn ? 0 : 1;
}

int CRoProgressSyncUI::ShowProgress(const char* text, int range) {
  if (m_pDlg == nullptr || !m_pDlg->m_pWindow) return 0;
  auto& w = *m_pDlg->m_pWindow;
  if (text != nullptr) w.SetText(kIdProgText, text);
  if (range >= 0) {
    w.ShowControl(kIdProgBar, true);
    w.SetRange(kIdProgBar, 0, range);
  }
  Dispatch();
  return 1;
}

int CRoProgressSyncUI::HideProgress() {
  if (m_pDlg != nullptr && m_pDlg->m_pWindow) m_pDlg->m_pWindow->ShowControl(kIdProgBar, false);
  Dispatch();
  return 1;
}

int CRoProgressSyncUI::StepProgress(int position) {
  if (m_pDlg == nullptr || !m_pDlg->m_pWindow) return 0;
  auto& w = *m_pDlg->m_pWindow;
  w.SetPos(kIdProgBar, position < 0 ? w.GetPos(kIdProgBar) + 1 : position);
  Dispatch();
  return 1;
}

CWnd* CRoProgressSyncUI::GetParentWindow() { return m_pDlg; }

void CRoProgressSyncUI::OutputLog(int, const char* text) {
  if (m_pDlg == nullptr) return;
  CRoDlgProgress* dlg = m_pDlg;
  auto deliver = [dlg, text] { dlg->OnCommand(ROFILETERM_LOG, text); };
  if (dlg->m_pWindow)
    dlg->m_pWindow->Send(deliver);
  else
    deliver();
}

// ---- CRoDlgProgress ----

CRoDlgProgress::CRoDlgProgress(CWnd* pParent) : m_pParent(pParent) {}

CRoDlgProgress::~CRoDlgProgress() {
  m_bGoOn = false;
  if (m_pWorker && m_pWorker->joinable()) m_pWorker->join();
}

int CRoDlgProgress::ExitThread(DWORD* pExitCode) {
  if (pExitCode != nullptr) *pExitCode = 0;
  if (!m_pWorker) return 1;
  if (!m_bWorkerEnded) {
    m_bGoOn = false;
    ::Sleep(kStopWaitMs);
    if (!m_bWorkerEnded) return 0;
  }
  if (m_pWorker->joinable()) m_pWorker->join();
  m_pWorker.reset();
  return 1;
}

namespace {

LRESULT ProgressWindowProc(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  return msg == CRoDlgProgress::WM_RO_STEPPROGRESS ? static_cast<CRoDlgProgress*>(context)->OnStepProgress(wParam, lParam)
                                                    : 0;
}

}  // namespace

void CRoDlgProgress::AttachWindow() {
  brask::ui::WindowSystem& ws = brask::ui::Current();
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&ws)) {
    if (auto* widget = static_cast<QWidget*>(m_pWindow->NativeWidget())) {
      m_hWnd = qt->Attach(widget);
      qt->SetSendHandler(m_hWnd, &ProgressWindowProc, this);
      qt->SetPostHandler(m_hWnd, &ProgressWindowProc, this);
    }
  } else if (auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&ws)) {
    m_hWnd = headless->CreateWindow(0, 0);
    headless->SetVisible(m_hWnd, false);
    headless->SetSendHandler(m_hWnd, &ProgressWindowProc, this);
  }
}

void CRoDlgProgress::DetachWindow() {
  if (m_hWnd == nullptr) return;
  brask::ui::WindowSystem& ws = brask::ui::Current();
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&ws)) {
    qt->SetPostHandler(m_hWnd, nullptr, nullptr);
    qt->SetSendHandler(m_hWnd, nullptr, nullptr);
  } else if (auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&ws)) {
    headless->DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

LRESULT CRoDlgProgress::OnStepProgress(WPARAM wParam, LPARAM) {
  if (m_pWindow && wParam <= 100 && static_cast<int>(wParam) != m_pWindow->GetPos(kIdProgBar))
    m_pWindow->SetPos(kIdProgBar, static_cast<int>(wParam));
  return 0;
}

int CRoDlgProgress::OnInitDialog() {
  m_pWindow->ShowControl(kIdProgBar, false);
  if (!m_strCaption.IsEmpty()) m_pWindow->SetCaption(static_cast<const char*>(m_strCaption));
  return 1;
}

BOOL CRoDlgProgress::OnCommand(int nID, const char* lpszText) {
  switch (nID) {
    case IDOK:
    case IDCANCEL:
      if (m_pWindow) m_pWindow->EnableControl(kIdProgButton, false);
      if (!m_bThread || !m_bWorkerEnded) {
        m_bGoOn = false;
        ::Sleep(kStopWaitMs);  // the function's time to see the stop
      }
      return TRUE;
    case ROFILETERM_DONE:
      if (m_pWindow) m_pWindow->EndModal(m_nResult);
      return TRUE;
    case ROFILETERM_LOG:
      if (lpszText != nullptr) roGetCommandManager()->OnOutputInfoString(lpszText, 0);
      return TRUE;
    case ROFILETERM_START:
      m_bGoOn = true;
      if (m_bThread && !m_pWorker) {
        m_bWorkerEnded = false;
        try {
          m_pWorker = std::make_unique<std::thread>([this] { Body(); });
        } catch (...) {
          m_bWorkerEnded = true;
          if (m_pWindow) m_pWindow->EndModal(0);
        }
      }
      return TRUE;
    default: return FALSE;
  }
}

void CRoDlgProgress::Body() {
  CRoProgressSyncUI sync(this);
  if (!m_bThread) m_pWindow->PumpMessages();
  int result = m_pfn(&sync, m_lData);
  if (result != 0) {
    if (!m_bThread) m_pWindow->PumpMessages();
    if (!m_bGoOn) result = 0;
  }
  m_nResult = result;
  if (m_bThread) {
    m_bWorkerEnded = true;
    m_pWindow->Post([this] { OnCommand(ROFILETERM_DONE, nullptr); });
  }
}

int CRoDlgProgress::DoModal(const char* lpszCaption, RoProgressProc pfn, long lData, int bThread) {
  if (pfn == nullptr) return 0;
  CRoLocalResource guard(MerrowDLL);
  m_nResult = 0;
  m_strCaption = lpszCaption != nullptr ? lpszCaption : "";
  m_pfn = pfn;
  m_lData = lData;
  m_bThread = bThread;
  m_bGoOn = false;
  m_pWindow = MakeTermWindow();
  m_pWindow->onCommand = [this](int id) { OnCommand(id, nullptr); };
  if (bThread) {
    OnInitDialog();
    m_pWindow->RunModal([this] {
      AttachWindow();
      m_pWindow->Post([this] { OnCommand(ROFILETERM_START, nullptr); });
    });
    while (!ExitThread(nullptr)) {
      // each look gives the worker time to end
    }
    DetachWindow();
    if (m_nResult != 0 && !m_bGoOn) m_nResult = 0;
  } else {
    CWnd* main = AfxGetMainWnd();
    HWND hMain = main != nullptr ? main->GetSafeHwnd() : nullptr;
    if (hMain != nullptr) ::EnableWindow(hMain, FALSE);
    m_nShowAt = 0;
    if (m_nShowDelay > 0) {
      m_pWindow->SetHidden(true);
      m_nShowAt = ::GetTickCount() + m_nShowDelay;
      if (m_nShowAt == 0) m_nShowAt = 1;
    }
    if (m_pWindow->Open()) {
      OnInitDialog();
      AttachWindow();
      m_pWindow->Post([this] { OnCommand(ROFILETERM_START, nullptr); });
      Body();
      DetachWindow();
      m_pWindow->Close();
    }
    if (hMain != nullptr) ::EnableWindow(hMain, TRUE);
  }
  m_pWindow.reset();
  return m_nResult;
}
