#include "file/archive/AspDownLoadDlg.h"

#include <algorithm>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "ui/uiprogress.h"

IMPLEMENT_DYNAMIC(CAspTransferDlg, CWnd)

namespace {

constexpr int kIdUrl = 8101, kIdStep = 8102, kIdBar = 8103, kIdBytes = 8104, kIdStop = 2;

}  // namespace

std::unique_ptr<brask::ui::ProgressWindow> AspMakeTransferWindow(const char* caption) {
  using W = brask::ui::ProgressWindow;
  return std::make_unique<W>(caption, 200, 80,
                             std::vector<W::Control>{{8101, W::kText, 7, 7, 186, 8, ""},
                                                     {8102, W::kText, 7, 20, 186, 8, ""},
                                                     {8103, W::kBar, 7, 33, 186, 10, ""},
                                                     {8104, W::kText, 7, 47, 186, 8, ""},
                                                     {2, W::kButton, 143, 60, 50, 14, roManagerString(17027).GetString()}});
}

CAspTransferDlg::CAspTransferDlg(CWnd* pParent, UINT nByteFormat) : m_pParent(pParent), m_nByteFormat(nByteFormat) {}

// The worker is never left running with the dialog gone.
CAspTransferDlg::~CAspTransferDlg() { StopWorker(); }

void CAspTransferDlg::StopWorker() {
  if (!m_pWorker) return;
  m_bStop = 1;
  JoinWorker();
}

void CAspTransferDlg::JoinWorker() {
  if (!m_pWorker) return;
  if (m_pWorker->joinable()) m_pWorker->join();
  m_pWorker.reset();
}

void CAspTransferDlg::UpdateControls() {
  if (!m_pWindow) return;
  m_pWindow->SetText(kIdUrl, static_cast<const char*>(m_strURLText));
  m_pWindow->SetText(kIdStep, static_cast<const char*>(m_strStepText));
  m_pWindow->SetText(kIdBytes, static_cast<const char*>(m_strByteText));
  m_pWindow->SetPos(kIdBar, m_nProgress);
}

int CAspTransferDlg::DoModal() {
  CRoLocalResource guard(MerrowDLL);
  m_pWindow = AspMakeTransferWindow(roManagerString(17026));
  m_pWindow->onCommand = [this](int id) {
    if (id == kIdStop) OnCancel();
  };
  m_pWindow->Post([this] { OnInitDialog(); });
  const int result = m_pWindow->RunModal();
  if (m_pWorker) OnTransferEnd();  // the loop never ends before the worker, but never leave one running
  m_pWindow.reset();
  return result;
}

void CAspTransferDlg::OnCancel() {
  if (!m_pWorker) {
    if (m_pWindow) m_pWindow->EndModal(IDCANCEL);
    return;
  }
  m_bStop = 1;
  OnDisplayStatus(nullptr);
}

void CAspTransferDlg::OnDisplayStatus(const AspProgress* pRecord) {
  if (pRecord != nullptr) {
    m_strStepText = roManagerString(8200 + static_cast<UINT>(pRecord->step));
    int percent = 0;
    if (pRecord->total > 0) percent = static_cast<int>(int64_t(pRecord->done) * 100 / pRecord->total);
    m_nProgress = std::clamp(percent, 0, 100);
    m_strByteText.Format(roManagerString(m_nByteFormat), pRecord->done, pRecord->total);
  } else {
    m_strStepText = roManagerString(8267);
  }
  UpdateControls();
}

void CAspTransferDlg::Report(int done, int total, int step) {
  AspProgress record{done, total, step, 0};
  if (m_pWindow)
    m_pWindow->Send([this, &record] { OnDisplayStatus(&record); });
  else
    OnDisplayStatus(&record);
}

int CAspTransferDlg::StartWorker(int (*pfnTransfer)(CAspTransferDlg*)) {
  if (m_pWorker) return 0;
  try {
    m_pWorker = std::make_unique<std::thread>(Work, this, pfnTransfer);
  } catch (...) {
    MessageBoxA(m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr, roManagerString(8268), nullptr,
                MB_OK | MB_ICONHAND);
    return 0;
  }
  return 1;
}

void CAspTransferDlg::Work(CAspTransferDlg* pDlg, int (*pfnTransfer)(CAspTransferDlg*)) {
  int code;
  try {
    code = pfnTransfer(pDlg);
  } catch (...) {
    code = ASP_ERR_EXCEPTION;
  }
  pDlg->m_nResult = code;
  if (pDlg->m_pWindow) pDlg->m_pWindow->Post([pDlg] { pDlg->OnTransferEnd(); });
}
