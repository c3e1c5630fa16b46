#include <QMetaObject>
#include <QObject>

#include "file/dialogs/RoPreviewBmp.h"

#include <pthread.h>
#include <sched.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>

#include "base/roFileType.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoFileInfoCache.h"
#include "figure/RoLayerCtrl.h"
#include "ole/oleauto.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

IMPLEMENT_DYNAMIC(CRoPreviewBmp, CObject)

namespace {

constexpr int kNativeDrawing = 32;

}  // namespace

// ---- reports

void CRoPreviewReport::Set(QObject* pReceiver, Handler fn) {
  m_pReceiver = pReceiver;
  m_fn = std::move(fn);
}

void CRoPreviewReport::Post(int nCode, int nIndex) const {
  if (!IsSet()) return;
  Handler fn = m_fn;
  QMetaObject::invokeMethod(m_pReceiver, [fn, nCode, nIndex] { fn(nCode, nIndex); }, Qt::QueuedConnection);
}

void CRoPreviewReport::Send(int nCode, int nIndex) const {
  if (m_fn) m_fn(nCode, nIndex);
}

// ---- the worker thread

std::atomic<bool> CRoPreviewWorker::s_bIdle{true};

CRoPreviewWorker::~CRoPreviewWorker() {
  if (m_thread.joinable()) m_thread.join();
}

bool CRoPreviewWorker::Start(std::function<void()> fn, bool bBackground) {
  if (!Wait(0)) return false;
  {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->running = true;
  }
  try {
    m_thread = std::thread([state = m_state, fn = std::move(fn), bBackground] {
      if (bBackground && s_bIdle) {
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
      } else if (bBackground) {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
      }
      fn();
      std::lock_guard<std::mutex> guard(state->lock);
      state->running = false;
      state->ended.notify_all();
    });
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->running = false;
    return false;
  }
  return true;
}

bool CRoPreviewWorker::Wait(DWORD dwMs) {
  if (!m_thread.joinable()) return true;
  std::unique_lock<std::mutex> guard(m_state->lock);
  if (!m_state->ended.wait_for(guard, std::chrono::milliseconds(dwMs), [&] { return !m_state->running; }))
    return false;
  guard.unlock();
  m_thread.join();
  return true;
}

void CRoPreviewWorker::Detach() {
  if (m_thread.joinable()) m_thread.detach();
  m_state = std::make_shared<State>();
}

bool CRoPreviewWorker::IsRunning() const {
  std::lock_guard<std::mutex> guard(m_state->lock);
  return m_state->running;
}

// ---- bitmaps

HBITMAP roPreviewSection(int cx, int cy, int nBits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(nBits);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

std::vector<uint32_t> roBitmapPixels(HBITMAP hBitmap, int* pWidth, int* pHeight) {
  BITMAP bm{};
  if (hBitmap == nullptr || GetObjectA(hBitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  if (pWidth != nullptr) *pWidth = bm.bmWidth;
  if (pHeight != nullptr) *pHeight = bm.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> out(size_t(bm.bmWidth) * size_t(bm.bmHeight));
  if (GetDIBits(nullptr, hBitmap, 0, UINT(bm.bmHeight), out.data(), &info, DIB_RGB_COLORS) == 0) return {};
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

// ---- loading for a preview

CRoConverter* roPreviewConverter(const char* lpszPath, int* pbDrawing) {
  if (pbDrawing != nullptr) *pbDrawing = 0;
  if (lpszPath == nullptr) return nullptr;
  if (roGetFileType(lpszPath, nullptr, nullptr, 0) == kNativeDrawing) {
    if (pbDrawing != nullptr) *pbDrawing = 1;
    return nullptr;
  }
  CRoConverter* pConv = roGetFigManager()->FindConverter(CRoFigManager::CONV_LOAD, lpszPath);
  if (pConv != nullptr && pbDrawing != nullptr) *pbDrawing = 1;
  return pConv;
}

CRoFig* roLoadPreviewFig(const char* lpszPath, CRoConverter* pConv, CRoSyncUI* pSync) {
  CRoFig* pFig = static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject());
  if (pFig == nullptr) return nullptr;
  int loaded = 0;
  if (pConv != nullptr) {
    VARIANT before;
    VariantInit(&before);
    pConv->GetProperty("DisableUI", before);
    VARIANT quiet;
    VariantInit(&quiet);
    quiet.vt = VT_I4;
    quiet.lVal = 1;
    pConv->SetProperty("DisableUI", quiet);
    try {
      loaded = pConv->DoLoad(lpszPath, pFig, pSync, CRoConverter::LOAD_IMAGE);
    } catch (...) {
      loaded = 0;
    }
    pConv->SetProperty("DisableUI", before);
    VariantClear(&before);
    if (loaded && pFig->GetLayerCtrl() != nullptr) pFig->GetLayerCtrl()->Modify(-1);
  } else {
    loaded = pFig->Load(lpszPath, 0, 0);
  }
  if (!loaded) {
    delete pFig;
    return nullptr;
  }
  return pFig;
}

// ---- the shared state of owner and worker

struct CRoPreviewBmp::Core {
  std::atomic<bool> goOn{false};
  std::atomic<bool> stopping{false};
  std::mutex lock;
  bool abandoned = false;
  std::vector<BmpBits> entries;
  HWND hWnd = nullptr;
  RECT rect{};
  int colorMode = 0;
  int cacheMode = 1;
  CRoPreviewReport report;

  ~Core() {
    for (BmpBits& e : entries) delete[] e.pBits;
  }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  HBITMAP NewImageBitmap() const;
  int DrawImage(HDC hDC, const RECT& rc, const char* lpszPath, CRoSyncUI* pSync, CRoConverter* pConv) const;
  void StoreBits(int nIndex, HBITMAP hBitmap);
  void MarkDone(int nIndex);
  // Posts the entry's report unless the owner let go of this state.
  void Report(int nIndex);
  CString InfoName(int cx, int cy, bool failed) const;
};

HBITMAP CRoPreviewBmp::Core::NewImageBitmap() const {
  const int cx = Width(), cy = Height();
  if (cx <= 0 || cy <= 0) return nullptr;
  return colorMode == 0 ? CreateBitmap(cx, cy, 1, 1, nullptr) : roPreviewSection(cx, cy, 16);
}

int CRoPreviewBmp::Core::DrawImage(HDC hDC, const RECT& rc, const char* lpszPath, CRoSyncUI* pSync,
                                   CRoConverter* pConv) const {
  if (hDC == nullptr || lpszPath == nullptr) return 0;
  if (colorMode == 0 && pConv != nullptr) return pConv->DrawImage(hDC, rc, lpszPath, pSync);
  CRoFig* pFig = roLoadPreviewFig(lpszPath, pConv, pSync);
  if (pFig == nullptr) return 0;
  const int drawn = pFig->Preview(hDC, &rc, colorMode != 0 ? 1 : 0, nullptr);
  delete pFig;
  return drawn;
}

void CRoPreviewBmp::Core::StoreBits(int nIndex, HBITMAP hBitmap) {
  BITMAP bm{};
  if (GetObjectA(hBitmap, sizeof bm, &bm) == 0) return;
  const DWORD size = DWORD(bm.bmWidthBytes) * DWORD(bm.bmHeight) * DWORD(bm.bmPlanes);
  BYTE* bits = new BYTE[size];
  if (GetBitmapBits(hBitmap, LONG(size), bits) <= 0) {
    delete[] bits;
    return;
  }
  std::lock_guard<std::mutex> guard(lock);
  if (nIndex < 0 || nIndex >= int(entries.size())) {
    delete[] bits;
    return;
  }
  delete[] entries[nIndex].pBits;
  entries[nIndex].pBits = bits;
  entries[nIndex].dwSize = size;
}

void CRoPreviewBmp::Core::MarkDone(int nIndex) {
  std::lock_guard<std::mutex> guard(lock);
  if (nIndex >= 0 && nIndex < int(entries.size())) entries[nIndex].wFlags |= BMP_DONE;
}

void CRoPreviewBmp::Core::Report(int nIndex) {
  CRoPreviewReport to;
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (abandoned) return;
    to = report;
    window = hWnd;
  }
  if (to.IsSet())
    to.Post(0, nIndex);
  else if (window != nullptr)
    ::PostMessageA(window, WM_PREVIEW_READY, 0, nIndex);
}

CString CRoPreviewBmp::Core::InfoName(int cx, int cy, bool failed) const {
  CString name;
  if (failed)
    name.Format(colorMode != 0 ? "RoPreviewFailedC::%dx%d" : "RoPreviewFailed::%dx%d", cx, cy);
  else
    name.Format(colorMode != 0 ? "RoPreviewBmpC::%dx%d" : "RoPreviewBmp::%dx%d", cx, cy);
  return name;
}

// ---- the owner

CRoPreviewBmp::CRoPreviewBmp() : m_core(std::make_shared<Core>()) {}

CRoPreviewBmp::~CRoPreviewBmp() {
  if (StopWorker(m_dwStopWait) == 0) Abandon();
  RemoveAllBmpBits();
}

void CRoPreviewBmp::SetReceiver(QObject* pReceiver, CRoPreviewReport::Handler fn) {
  std::lock_guard<std::mutex> guard(m_core->lock);
  m_core->report.Set(pReceiver, std::move(fn));
}

int CRoPreviewBmp::IsRunning() const { return m_worker.IsRunning() ? 1 : 0; }

int CRoPreviewBmp::GetColorMode() const { return m_core->colorMode; }

int CRoPreviewBmp::AddPath(const char* lpszPath) {
  if (lpszPath == nullptr) return -1;
  std::lock_guard<std::mutex> guard(m_core->lock);
  // Exact: names that differ only in letter case are two files here, each
  // with its own image.
  for (const BmpBits& e : m_core->entries)
    if (::strlen(lpszPath) < sizeof e.szPath && ::strcmp(e.szPath, lpszPath) == 0) return -1;
  BmpBits e{};
  ::strncpy(e.szPath, lpszPath, sizeof e.szPath - 1);
  m_core->entries.push_back(e);
  return int(m_core->entries.size()) - 1;
}

CString CRoPreviewBmp::GetPath(int nIndex) const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  if (nIndex < 0 || nIndex >= int(m_core->entries.size())) return CString();
  return CString(m_core->entries[nIndex].szPath);
}

int CRoPreviewBmp::GetCount() const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  return int(m_core->entries.size());
}

BmpBits* CRoPreviewBmp::GetBmpBits(int nIndex) {
  std::lock_guard<std::mutex> guard(m_core->lock);
  if (nIndex < 0 || nIndex >= int(m_core->entries.size())) return nullptr;
  return &m_core->entries[nIndex];
}

BmpBits* CRoPreviewBmp::GetBmpBits(const char* lpszPath) {
  if (lpszPath == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(m_core->lock);
  for (BmpBits& e : m_core->entries)
    if (::strcmp(e.szPath, lpszPath) == 0) return &e;
  return nullptr;
}

void CRoPreviewBmp::RemoveAllBmpBits() {
  std::lock_guard<std::mutex> guard(m_core->lock);
  for (BmpBits& e : m_core->entries) delete[] e.pBits;
  m_core->entries.clear();
}

int CRoPreviewBmp::SetColorMode(int nMode) {
  const int old = m_core->colorMode;
  m_core->colorMode = nMode;
  return old;
}

int CRoPreviewBmp::SetCacheMode(int nMode) {
  const int old = m_core->cacheMode;
  m_core->cacheMode = nMode;
  return old;
}

CString CRoPreviewBmp::InfoName(int cx, int cy) const { return m_core->InfoName(cx, cy, false); }
CString CRoPreviewBmp::FailedInfoName(int cx, int cy) const { return m_core->InfoName(cx, cy, true); }

int CRoPreviewBmp::DrawImage(HDC hDC, const RECT& rect, const char* lpszPath, CRoSyncUI* pSync,
                             CRoConverter* pConv) {
  return m_core->DrawImage(hDC, rect, lpszPath, pSync, pConv);
}

int CRoPreviewBmp::Create(RECT rect, HWND hWnd) {
  if (GetCount() == 0) return 0;
  if (StopWorker(m_dwStopWait) == 0) return 0;
  Core& core = *m_core;
  core.rect = rect;
  core.hWnd = hWnd;
  if (hWnd == nullptr) {
    // On this thread, without the catalog.
    HBITMAP hBitmap = core.NewImageBitmap();
    HDC hDC = CreateCompatibleDC(nullptr);
    int made = 0;
    if (hBitmap != nullptr && hDC != nullptr) {
      HGDIOBJ old = SelectObject(hDC, hBitmap);
      const RECT image{0, 0, core.Width(), core.Height()};
      for (int i = 0; i < GetCount(); ++i) {
        const CString path = GetPath(i);
        BmpBits* e = GetBmpBits(i);
        if (e == nullptr || (e->wFlags & BMP_DONE) != 0) continue;
        int bDrawing = 0;
        CRoConverter* pConv = roPreviewConverter(path, &bDrawing);
        if (!bDrawing) continue;
        PatBlt(hDC, 0, 0, image.right, image.bottom, WHITENESS);
        if (core.DrawImage(hDC, image, path, nullptr, pConv) == 0) continue;
        core.MarkDone(i);
        GdiFlush();
        core.StoreBits(i, hBitmap);
        made = 1;
      }
      SelectObject(hDC, old);
    }
    if (hDC != nullptr) DeleteDC(hDC);
    if (hBitmap != nullptr) DeleteObject(hBitmap);
    return made;
  }
  return StartWorker();
}

int CRoPreviewBmp::StartWorker() {
  Core& core = *m_core;
  core.stopping = false;
  core.goOn = true;
  std::shared_ptr<Core> keep = m_core;
  if (!m_worker.Start([keep] { Worker(*keep); }, false)) {
    core.goOn = false;
    return 0;
  }
  return 1;
}

int CRoPreviewBmp::Create(RECT rect, QObject* pReceiver, CRoPreviewReport::Handler fn) {
  if (pReceiver == nullptr || GetCount() == 0) return 0;
  if (StopWorker(m_dwStopWait) == 0) return 0;
  SetReceiver(pReceiver, std::move(fn));
  m_core->rect = rect;
  m_core->hWnd = nullptr;
  return StartWorker();
}

int CRoPreviewBmp::StopWorker(DWORD dwWaitMs) {
  if (!m_worker.IsRunning()) return m_worker.Wait(dwWaitMs) ? 1 : 0;
  m_core->stopping = true;
  m_core->goOn = false;
  if (!m_worker.Wait(dwWaitMs)) return 0;
  m_core->stopping = false;
  return 1;
}

void CRoPreviewBmp::Abandon() {
  {
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->abandoned = true;
  }
  m_worker.Detach();
  auto fresh = std::make_shared<Core>();
  fresh->colorMode = m_core->colorMode;
  fresh->cacheMode = m_core->cacheMode;
  m_core = std::move(fresh);
}

int CRoPreviewBmp::ExitThread(int bRemove) {
  if (StopWorker(m_dwStopWait) == 0) return 0;
  if (bRemove) RemoveAllBmpBits();
  return 1;
}

void CRoPreviewBmp::Worker(Core& core) {
  PreviewSyncUI sync(&core.goOn);
  HBITMAP hBitmap = core.NewImageBitmap();
  HBRUSH hWhite = CreateSolidBrush(RGB(255, 255, 255));
  HDC hDC = CreateCompatibleDC(nullptr);
  if (hBitmap != nullptr && hWhite != nullptr && hDC != nullptr) {
    HGDIOBJ old = SelectObject(hDC, hBitmap);
    const int cx = core.Width(), cy = core.Height();
    const RECT image{0, 0, cx, cy};
    const CString info = core.InfoName(cx, cy, false);
    const CString failedInfo = core.InfoName(cx, cy, true);
    for (int i = 0;; ++i) {
      CString path;
      {
        std::lock_guard<std::mutex> guard(core.lock);
        if (i >= int(core.entries.size())) break;
        if ((core.entries[i].wFlags & BMP_DONE) != 0) continue;
        path = core.entries[i].szPath;
      }
      int bDrawing = 0;
      CRoConverter* pConv = roPreviewConverter(path, &bDrawing);
      if (!core.goOn) break;
      if (!bDrawing) {
        core.MarkDone(i);
        if (!core.stopping) core.Report(i);
        continue;
      }
      CRoFileInfoCache cache;
      const bool open = core.cacheMode != 0 && cache.Open(1, 0) == 0;
      HBITMAP hCached = nullptr;
      bool knownFailure = false;
      if (open && cache.FindFileEntry(path) > 0) {
        if (cache.IsUpdated(1) == 1) {
          cache.DeleteFileEntry();
        } else if (cache.FindInfoEntry(info) > 0 && cache.ReadInfo(&hCached) == 0 && hCached != nullptr) {
          cache.UpdateAccessTime(nullptr);
        } else if (cache.FindInfoEntry(failedInfo) > 0) {
          knownFailure = true;
          cache.UpdateAccessTime(nullptr);
        }
      }
      int made = 0;
      FillRect(hDC, &image, hWhite);
      if (hCached != nullptr) {
        made = 1;
      } else if (!knownFailure) {
        made = core.DrawImage(hDC, image, path, &sync, pConv);
      }
      if (!core.goOn) {
        if (hCached != nullptr) DeleteObject(hCached);
        break;
      }
      if (hCached != nullptr) {
        BITMAP bm{};
        GetObjectA(hCached, sizeof bm, &bm);
        HDC hSrc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = SelectObject(hSrc, hCached);
        BitBlt(hDC, (cx - bm.bmWidth) / 2, (cy - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, hSrc, 0, 0, SRCCOPY);
        SelectObject(hSrc, oldSrc);
        DeleteDC(hSrc);
        DeleteObject(hCached);
      } else if (open && !knownFailure) {
        // A failed drawing is remembered as a failure, never as a blank image.
        if (cache.FindFileEntry(path) > 0 || cache.AddFileEntry(path) > 0) {
          GdiFlush();
          if (made) {
            cache.AddInfoEntry(info, hBitmap);
          } else {
            unsigned char none = 0;
            cache.AddInfoEntry(failedInfo, 1, &none, 0);
          }
        }
      }
      if (open) cache.Close();
      if (!core.goOn) break;
      core.MarkDone(i);
      if (made) {
        GdiFlush();
        core.StoreBits(i, hBitmap);
        core.Report(i);
      } else if (!core.stopping) {
        core.Report(i);
      }
    }
    SelectObject(hDC, old);
  }
  core.goOn = false;
  if (hDC != nullptr) DeleteDC(hDC);
  if (hWhite != nullptr) DeleteObject(hWhite);
  if (hBitmap != nullptr) DeleteObject(hBitmap);
}
