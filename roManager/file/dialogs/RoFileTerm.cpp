#include "file/dialogs/RoFileTerm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "base/RoLocalResource.h"
#include "base/RoLocaleHelper.h"
#include "base/RoPathString.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigThumbnail.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoDlgArcExtract.h"
#include "file/archive/RoVirtualFile.h"
#include "file/shell/RoShellBrowser.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiprogress.h"
#include "win/winfile.h"
#include "win/winsys.h"

IMPLEMENT_DYNAMIC(CRoFileTerm, CWnd)

namespace {

constexpr UINT kIdsBackupFailed = 18081;
// How long a stop request waits before it looks again.
constexpr DWORD kStopWaitMs = 300;
constexpr int kIdAnimation = 1036, kIdFileName = 1037, kIdStatus = 1038, kIdBar = 1039, kIdButton = 1;
constexpr unsigned kCopyAllButViews = ~0x40u;
constexpr unsigned kCopyForSave = ~(0x40u | 0x8000u);

std::string MerrowString(UINT id) { return CRoLocalResource::ToString(MerrowDLL, id); }

// "IDD_RO_FILE_RW_TERM".
std::unique_ptr<brask::ui::ProgressWindow> MakeWindow() {
  using W = brask::ui::ProgressWindow;
  return std::make_unique<W>("処理中・・・", 219, 93,
                             std::vector<W::Control>{{kIdAnimation, W::kAnimation, 7, 7, 205, 24, ""},
                                                     {kIdFileName, W::kText, 7, 45, 205, 8, "filename"},
                                                     {kIdStatus, W::kText, 7, 60, 205, 8, "処理中・・・"},
                                                     {kIdBar, W::kBar, 7, 72, 150, 14, ""},
                                                     {kIdButton, W::kButton, 162, 72, 50, 14, "キャンセル"}});
}

// A new empty file named "SAVE..." in the folder of the target, so that the
// written file replaces the target by a rename.
CString SaveTempPath(const char* target) {
  std::filesystem::path folder = std::filesystem::path(brask::OsPath(target)).parent_path();
  std::string tmpl = (folder.empty() ? std::string(".") : folder.string()) + "/SAVEXXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return CString();
  ::close(fd);
  return CString(brask::ApiPath(tmpl).c_str());
}

bool SyncFile(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void SyncFolder(const char* path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts the written file in place of the target in one step; the target keeps its permissions.
// Both names are API names (code page 932).
bool ReplaceTarget(const char* apiTemp, const char* apiTarget) {
  const std::string osTemp = brask::OsPath(apiTemp), osTarget = brask::OsPath(apiTarget);
  const char* temp = osTemp.c_str();
  const char* target = osTarget.c_str();
  struct stat st {};
  mode_t mode;
  if (::stat(target, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::chmod(temp, mode);
  if (!SyncFile(temp)) return false;
  if (::rename(temp, target) != 0) return false;
  SyncFolder(target);
  return true;
}

}  // namespace

// ---- FileTermSyncUI ----

struct FileTermRun {
  bool load = true;
  CString target;
  CString work;
  CRoFig* fig = nullptr;
  CRoConverter* conv = nullptr;
  std::shared_ptr<brask::ui::ProgressWindow> window;
  std::atomic<bool> goOn{false};
  std::atomic<bool> ended{false};
  std::atomic<int> exitCode{0};
  // Guards the fields below between the worker and the dialog.
  std::mutex mutex;
  CRoFileTerm* term = nullptr;  // null once the run was given up
  bool finished = false;        // the worker has done all its work
  std::unique_ptr<CRoFig> orphan;  // the work figure of a given-up run
};

namespace {

// Workers of given-up loads that still run.
struct GivenUpRuns {
  std::mutex mutex;
  int count = 0;
};

GivenUpRuns& GivenUp() {
  static GivenUpRuns* runs = new GivenUpRuns;
  return *runs;
}

}  // namespace

int FileTermSyncUI::IsAbort() {
  if (!m_run) return 0;
  return m_run->goOn ? 0 : 1;
}

int FileTermSyncUI::ShowProgress(const char* text, int range) {
  if (!m_run || !m_run->window) return 0;
  auto& w = *m_run->window;
  if (text != nullptr) w.SetText(kIdStatus, text);
  w.ShowControl(kIdBar, true);
  w.SetRange(kIdBar, 0, range);
  return 1;
}

int FileTermSyncUI::HideProgress() {
  if (m_run && m_run->window) m_run->window->ShowControl(kIdBar, false);
  return 1;
}

int FileTermSyncUI::StepProgress(int position) {
  if (!m_run || !m_run->window) return 0;
  auto& w = *m_run->window;
  w.SetPos(kIdBar, position < 0 ? w.GetPos(kIdBar) + 1 : position);
  return 1;
}

CWnd* FileTermSyncUI::GetParentWindow() {
  if (!m_run) return nullptr;
  std::lock_guard<std::mutex> lock(m_run->mutex);
  return m_run->term;
}

void FileTermSyncUI::OutputLog(int, const char* text) {
  if (text == nullptr || !m_run) return;
  // Held while the line is passed on, so that the run is not given up meanwhile.
  std::lock_guard<std::mutex> lock(m_run->mutex);
  CRoFileTerm* term = m_run->term;
  if (term == nullptr) return;  // given up: nobody reads the line any more
  CRoPathString target(m_run->target);
  CString line;
  line.Format("< %s > %s\n", static_cast<const char*>(target.GetFname(1)), text);
  const CString raw = text;
  auto deliver = [term, &line, &raw] {
    if (!term->m_strLog.IsEmpty()) term->m_strLog += "\n";
    term->m_strLog += raw;
    term->OnCommand(ROFILETERM_LOG, line);
  };
  // Only on the dialog's thread: a line that comes after the window's loop
  // ended (a run being given up) is dropped.
  if (m_run->window)
    m_run->window->SendToLoop(deliver);
  else
    deliver();
}

// ---- CRoFileTerm ----

CRoFileTerm::CRoFileTerm(CWnd* pParent) : m_pParent(pParent) {}

CRoFileTerm::~CRoFileTerm() {
  while (!ExitThread(nullptr)) {
    // each look gives the worker time to end
  }
  delete m_pWorkFig;
  ReleaseResolved();
}

int CRoFileTerm::SetUIEnable(int bEnable) {
  const int old = m_bUIEnable;
  m_bUIEnable = bEnable;
  return old;
}

void CRoFileTerm::GetThumbnailSizes(int sizes[7]) {
  const int defaults[7] = {48, 96, 115, 192, 230, 256, -1};
  std::copy(defaults, defaults + 7, sizes);
  SIZE preview{}, list{};
  if (roGetUserProperty()->GetFileSelectType() <= 1 && CRoShellBrowser::GetCommonImageSize(&preview, &list) &&
      preview.cx > 0 && list.cx > 0) {
    sizes[4] = preview.cx;
    sizes[2] = list.cx;
  }
}

int CRoFileTerm::ExitThread(DWORD* pExitCode) {
  if (pExitCode != nullptr) *pExitCode = 0;
  if (!m_pWorker) return 1;
  if (!m_pRun->ended) {
    m_pRun->goOn = false;
    ::Sleep(kStopWaitMs);
    if (!m_pRun->ended) return 0;
  }
  if (m_pWorker->joinable()) m_pWorker->join();
  m_pWorker.reset();
  if (pExitCode != nullptr) *pExitCode = static_cast<DWORD>(m_pRun->exitCode.load());
  return 1;
}

int CRoFileTerm::WaitForGivenUpRuns(DWORD dwMilliseconds) {
  GivenUpRuns& runs = GivenUp();
  std::unique_lock<std::mutex> lock(runs.mutex);
  const ULONGLONG until = GetTickCount64() + dwMilliseconds;
  while (runs.count != 0 && GetTickCount64() < until) {
    lock.unlock();
    ::Sleep(10);
    lock.lock();
  }
  return runs.count == 0 ? 1 : 0;
}

int CRoFileTerm::OnInitDialog() {
  auto& w = *m_pWindow;
  w.SetCaption(MerrowString(m_bLoad ? 18009 : 18010));
  w.ShowControl(kIdBar, false);
  w.SetText(kIdFileName, static_cast<const char*>(m_strTarget));
  m_pRun->goOn = true;
  m_pRun->ended = false;
  // The worker keeps the priority of the program: raising it needs a privilege here.
  try {
    m_pWorker = std::make_unique<std::thread>(Worker, m_pRun);
  } catch (...) {
    m_pRun->ended = true;
    w.EndModal(0);
    return 0;
  }
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) ::SetForegroundWindow(m_pParent->GetSafeHwnd());
  return 1;
}

BOOL CRoFileTerm::OnCommand(int nID, const char* lpszText) {
  switch (nID) {
    case IDOK:
    case IDCANCEL:
      if (m_pWindow) m_pWindow->EnableControl(kIdButton, false);
      if (m_pRun && !m_pRun->ended) {
        m_pRun->goOn = false;  // the worker ends at its next check and reports
        if (!m_bStopAsked) m_ullStopAsked = GetTickCount64();
        m_bStopAsked = true;
        ::Sleep(kStopWaitMs);
      }
      if (nID == IDCANCEL) m_bUserCancel = 1;
      return TRUE;
    case ROFILETERM_DONE:
    case ROFILETERM_FAILED:
      if (m_pWindow) m_pWindow->EndModal(nID == ROFILETERM_DONE ? 1 : 0);
      return TRUE;
    case ROFILETERM_LOG:
      if (lpszText != nullptr) roGetCommandManager()->OnOutputInfoString(lpszText, 0);
      return TRUE;
    default: return FALSE;
  }
}

void CRoFileTerm::Worker(const std::shared_ptr<FileTermRun>& run) {
  int ok = 0;
  try {
    FileTermSyncUI sync(run);
    CRoFigManager* mgr = roGetFigManager();
    CRoFig* fig = run->fig;
    brask::ui::ProgressWindow& window = *run->window;
    if (mgr != nullptr && fig != nullptr) {
      if (fig->GetFigInt() != nullptr) CRoLocaleHelper::InitThreadLocale(fig->GetFigInt()->GetLCID());
      if (run->load) {
        window.SetText(kIdStatus, MerrowString(18007));
        ok = mgr->DoLoad(run->work, fig, run->conv, &sync) != 0 && !sync.IsAbort();
      } else {
        window.SetText(kIdStatus, MerrowString(18008));
        CRoDtbCtrl* dtb = fig->GetDtbCtrl();
        if (dtb != nullptr) {
          dtb->Pack(-1);
          if (dtb->GetLastMemoryError(-1) == 0) CRoArrangeCtrl(fig).Pack();
        }
        // A native drawing carries its thumbnails in the sizes set for the save.
        if (!sync.IsAbort() && run->conv == nullptr) CRoFigThumbnail(fig).MakeThumbNailBlock(0, nullptr);
        if (!sync.IsAbort()) {
          window.SetText(kIdStatus, MerrowString(18007));
          ok = mgr->DoSave(run->work, fig, run->conv, &sync, run->target) != 0 && !sync.IsAbort();
        }
      }
    }
  } catch (CException* e) {
    e->Delete();
    ok = 0;
  } catch (...) {
    ok = 0;
  }
  run->exitCode = ok;
  bool givenUp = false;
  {
    std::lock_guard<std::mutex> lock(run->mutex);
    run->finished = true;
    givenUp = run->term == nullptr;
  }
  if (givenUp) {
    // Nobody waits for this run: its figure goes here, and the count of such runs drops.
    run->orphan.reset();
    GivenUpRuns& runs = GivenUp();
    std::lock_guard<std::mutex> lock(runs.mutex);
    --runs.count;
    return;
  }
  run->ended = true;
  std::weak_ptr<FileTermRun> weak = run;
  run->window->Post([weak, ok] {
    if (auto r = weak.lock())
      if (r->term != nullptr) r->term->OnCommand(ok ? ROFILETERM_DONE : ROFILETERM_FAILED, nullptr);
  });
}

int CRoFileTerm::RunDialog() {
  CRoLocalResource guard(MerrowDLL);
  m_bUserCancel = 0;
  m_bStopAsked = false;
  m_bGivenUp = false;
  m_pWindow = MakeWindow();
  m_pRun = std::make_shared<FileTermRun>();
  m_pRun->load = m_bLoad != 0;
  m_pRun->target = m_strTarget;
  m_pRun->work = m_strWork;
  m_pRun->fig = m_pWorkFig;
  m_pRun->conv = m_pConverter;
  m_pRun->window = m_pWindow;
  m_pRun->term = this;
  m_pWindow->onCommand = [this](int id) { OnCommand(id, nullptr); };
  m_pWindow->onTick = [this] { OnTick(); };
  m_pWindow->Post([this] { OnInitDialog(); });
  int result = m_pWindow->RunModal();
  if (m_bGivenUp) {
    GiveUpRun();
    result = 0;
  }
  // The window ends only after the worker reported; join it before its objects go.
  if (m_pRun) m_pRun->goOn = false;
  while (!ExitThread(nullptr)) {
    // each look gives the worker time to end
  }
  m_pWindow.reset();
  m_pRun.reset();
  return result;
}

void CRoFileTerm::OnTick() {
  if (!m_bLoad || !m_bStopAsked || m_bGivenUp || !m_pRun || m_pRun->ended) return;
  if (GetTickCount64() - m_ullStopAsked < kGiveUpAfterMs) return;
  m_bGivenUp = true;
  m_pWindow->EndModal(0);
}

void CRoFileTerm::GiveUpRun() {
  {
    std::lock_guard<std::mutex> lock(m_pRun->mutex);
    if (m_pRun->finished) return;  // it came back after all: joined as usual
    m_pRun->term = nullptr;
    m_pRun->orphan.reset(m_pWorkFig);
    m_pWorkFig = nullptr;
    GivenUpRuns& runs = GivenUp();
    std::lock_guard<std::mutex> count(runs.mutex);
    ++runs.count;
  }
  if (m_pWorker) {
    m_pWorker->detach();
    m_pWorker.reset();
  }
}

int CRoFileTerm::ResolvePath(const CString& path, CString* pLocal) {
  ReleaseResolved();
  m_pVirtual = CRoVirtualFile::Create();
  if (m_pVirtual == nullptr) return 0;
  m_pVirtual->SetUIEnable(m_bUIEnable);
  m_pVirtual->SetPath(path);
  if (!m_pVirtual->IsVirtualFile()) {
    ReleaseResolved();
    return 0;
  }
  if (m_pVirtual->DoDownload() != 0 || m_pVirtual->GetResultFileCount() <= 0) {
    m_bResolveFailed = 1;
    return 0;
  }
  CString local = m_pVirtual->GetResultFilePath(0);
  // A copy that is itself an archive offers its members, unless the native
  // reader or a converter takes the file as it is (some drawings are ZIP files).
  CRoFigManager* mgr = roGetFigManager();
  const bool drawing =
      CRoFig::IsKindFig(local, nullptr) || (mgr != nullptr && mgr->FindConverter(CRoFigManager::CONV_LOAD, local));
  if (!drawing && CRoArchive::CheckArchiveType(local) > 0) {
    CString member;
    {
      CRoLocalResource guard(MerrowDLL);
      CRoDlgArcExtract dialog(this);
      dialog.SetArchiveFile(local);
      if (dialog.DoModal() == IDOK && dialog.GetSelectedCount() > 0) member = dialog.GetSelectedPath(0);
    }
    CString extracted;
    if (!member.IsEmpty()) {
      m_pArchive = new CRoArchive;
      CWnd* main = AfxGetMainWnd();
      m_pArchive->OpenArchive(main != nullptr ? main->GetSafeHwnd() : nullptr, local, 0);
      CStringArray files;
      if (m_pArchive->IsOpened() && m_pArchive->ExtractFile(member, &files, 99) == 0 && files.GetSize() > 0)
        extracted = files[0];
    }
    local = extracted;
  }
  if (local.IsEmpty()) m_bResolveFailed = 1;
  *pLocal = local;
  return 1;
}

void CRoFileTerm::ReleaseResolved() {
  delete m_pVirtual;
  m_pVirtual = nullptr;
  if (m_pArchive != nullptr) {
    m_pArchive->CloseArchive();
    m_pArchive->RemoveTemporaryFiles(1);
    delete m_pArchive;
    m_pArchive = nullptr;
  }
}

// The loaded drawing goes into the caller's figure, which keeps its views.
// When the caller's standard store is still empty the stores themselves are
// exchanged, so the records move instead of being copied.
void CRoFileTerm::MoveLoaded(CRoFig* pFig, CRoFig* pWork) {
  CRoDtbCtrl* mine = pFig->GetDtbCtrl();
  CRoDtbCtrl* loaded = pWork->GetDtbCtrl();
  CRoDtb* mineStd = mine != nullptr ? mine->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  CRoDtb* loadedStd = loaded != nullptr ? loaded->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  // (Asking for the base pointer would set a store's memory up.)
  if (mineStd == nullptr || loadedStd == nullptr || loadedStd->GetMappingSize() == 0 ||
      mineStd->GetRecordCount() != 0) {
    pFig->Copy(*pWork, kCopyAllButViews);
    return;
  }
  pFig->Copy(*pWork, kCopyAllButViews & ~unsigned(CRoFig::COPY_DTBCTRL));
  mine->SwapStores(*loaded);
  pFig->NotifyFigEvent(CRoFig::EVENT_COPY, 0, 0);
}

int CRoFileTerm::DoLoad(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, int nReserved) {
  if (lpszPath == nullptr || pFig == nullptr) return 0;
  CRoSystemEnv* env = roGetSystemEnv();
  roGetUserProperty();
  int lockMode = env->IsFileExclusive();
  m_bLoad = 1;
  m_strLog.Empty();
  m_strTarget = lpszPath;
  m_strWork = lpszPath;
  delete m_pWorkFig;
  m_pWorkFig = static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject());
  m_pConverter = pConv;
  m_nReserved = nReserved;
  m_bResolveFailed = 0;

  CString local;
  const int resolved = ResolvePath(m_strTarget, &local);
  if (resolved > 0) {
    m_strWork = local;  // empty when no member was chosen: the load fails
    lockMode = 0;
  }
  int result = 0;
  if (RunDialog() == 1) {
    MoveLoaded(pFig, m_pWorkFig);
    pFig->SetLock(lockMode);
    if (resolved > 0) {
      pFig->SetReadOnly(1);
      pFig->SetPathName(m_strTarget);
    }
    result = 1;
  }
  delete m_pWorkFig;
  m_pWorkFig = nullptr;
  ReleaseResolved();
  return result;
}

int CRoFileTerm::DoSave(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, int nReserved) {
  if (lpszPath == nullptr || *lpszPath == '\0' || pFig == nullptr) return 0;
  CRoSystemEnv* env = roGetSystemEnv();
  CRoUserProperty* user = roGetUserProperty();
  m_bLoad = 0;
  m_strLog.Empty();
  m_strTarget = lpszPath;
  m_strWork = SaveTempPath(lpszPath);
  if (m_strWork.IsEmpty()) return 0;  // the target's folder cannot take a file
  delete m_pWorkFig;
  m_pWorkFig = static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject());
  m_pConverter = pConv;
  m_nReserved = nReserved;
  m_pWorkFig->Copy(*pFig, kCopyForSave);
  int result = 0;
  auto cleanUp = [this] {
    delete m_pWorkFig;
    m_pWorkFig = nullptr;
    DeleteFileA(m_strWork);
  };
  if (m_pWorkFig->GetDtbCtrl() == nullptr || m_pWorkFig->GetDtbCtrl()->GetLastMemoryError(-1) != 0) {
    cleanUp();
    return 0;
  }
  m_pWorkFig->SetLock(0);
  m_pWorkFig->SetReadOnly(0);
  CRoFigInt* figInt = m_pWorkFig->GetFigInt();
  double angle = 0;
  DPoint base{};
  if (figInt != nullptr && figInt->GetSlant(&angle, &base)) {
    CRoUndoDisable noUndo(m_pWorkFig);
    const DPoint origin{0, 0};
    figInt->UpdateSlant(0, &origin, 0);
  }
  int sizes[7];
  GetThumbnailSizes(sizes);
  CRoFigThumbnail::SetDefaultSize(7, sizes);

  if (RunDialog() == 1) {
    // Without the backup the settings ask for, the old drawing stays in place.
    const CString backup = env->GetBackFilePath(lpszPath);
    const bool backedUp = backup.IsEmpty() || CopyFileA(m_strTarget, backup, FALSE);
    if (!backedUp) {
      CString line;
      line.Format(MerrowString(kIdsBackupFailed).c_str(), static_cast<const char*>(backup));
      m_strLog += line;
      roGetCommandManager()->OnOutputInfoString(line, 0);
    } else {
      pFig->SetLock(0);
    }
    if (backedUp && ReplaceTarget(m_strWork, lpszPath)) {
      result = 1;
      CRoDtbCtrl* dtb = pFig->GetDtbCtrl();
      bool identity = dtb != nullptr && dtb->GetActiveDtbNo() == dtb->FindName(DTBCTRL_STANDARD_NAME);
      CRoConverter* saved = m_pWorkFig->GetConverter();
      if (saved != nullptr && saved->IsLoadEnable(nullptr, 0) == 0) identity = false;
      if (user->IsExport() && (pConv != nullptr || !pFig->GetPathName().IsEmpty())) identity = false;
      if (identity) {
        pFig->SetPathName(lpszPath);
        pFig->SetConverter(saved);
        pFig->SetReadOnly(0);
        FileAccessLog log{};
        if (m_pWorkFig->GetFigInt() != nullptr && pFig->GetFigInt() != nullptr &&
            m_pWorkFig->GetFigInt()->GetAccessLog(1, &log))
          pFig->GetFigInt()->SetAccessLog(1, &log);
      }
    }
    pFig->SetLock(env->IsFileExclusive());
  }
  cleanUp();
  return result;
}
