// Preview images of a list of drawing files, all of one size, monochrome or
// 16-bit colour: made on the calling thread, or on a worker that reports each
// finished entry to a receiver on the receiver's thread (queued). The worker
// keeps its images in the thumbnail catalog, so an unchanged file is drawn once.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoSyncUI.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

class QObject;
class CRoFig;
class CRoConverter;
class CRoPreviewBmp;

// Where a preview maker reports (code, index). Posted reports run on the
// receiver object's thread through its event queue and are dropped when the
// receiver is gone; sent reports run at once on the caller's thread.
class CRoPreviewReport {
 public:
  using Handler = std::function<void(int nCode, int nIndex)>;
  void Set(QObject* pReceiver, Handler fn);
  bool IsSet() const { return m_pReceiver != nullptr && m_fn != nullptr; }
  void Post(int nCode, int nIndex) const;
  void Send(int nCode, int nIndex) const;

 private:
  QObject* m_pReceiver = nullptr;
  Handler m_fn;
};

// A bottom-up device-independent section of the size and colour depth; null on failure.
HBITMAP roPreviewSection(int cx, int cy, int nBits);
// A bitmap's pixels as 0xRRGGBB, rows from the bottom; empty on failure.
std::vector<uint32_t> roBitmapPixels(HBITMAP hBitmap, int* pWidth = nullptr, int* pHeight = nullptr);

// Reads a drawing into a new figure for its preview: through the converter
// (asked to show no window while it reads) or as a native drawing. Null when
// it could not be read; the caller deletes the figure.
CRoFig* roLoadPreviewFig(const char* lpszPath, CRoConverter* pConv, CRoSyncUI* pSync);
// The converter that reads a file that is no native drawing; null for a
// native drawing or a file nothing reads. *pbDrawing tells whether either holds.
CRoConverter* roPreviewConverter(const char* lpszPath, int* pbDrawing);

// One worker thread, of idle priority (the scheduling class of an idle Qt
// thread) when it works in the background, whose end can be awaited for a
// bounded time.
class CRoPreviewWorker {
 public:
  CRoPreviewWorker() = default;
  ~CRoPreviewWorker();
  CRoPreviewWorker(const CRoPreviewWorker&) = delete;
  CRoPreviewWorker& operator=(const CRoPreviewWorker&) = delete;
  // False when a worker still runs or no thread could start. A worker that
  // is not in the background keeps the program's priority.
  bool Start(std::function<void()> fn, bool bBackground = true);
  // True when no worker runs any more (it was joined); false after dwMs.
  bool Wait(DWORD dwMs);
  // Lets a worker that did not end run on by itself.
  void Detach();
  bool IsRunning() const;

  // Background workers run in the idle scheduling class; without it at the lowest
  // normal priority. An idle worker waits for as long as other work keeps
  // every processor busy, so tests that wait on workers switch it off.
  static std::atomic<bool> s_bIdle;

 private:
  struct State {
    std::mutex lock;
    std::condition_variable ended;
    bool running = false;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
  std::thread m_thread;
};

// A stop request answered to the kernel's drawing: drawing ends early.
class PreviewSyncUI : public CRoSyncUI {
 public:
  explicit PreviewSyncUI(const std::atomic<bool>* pGoOn) : m_pGoOn(pGoOn) {}
  ~PreviewSyncUI() override = default;
  int IsAbort() override { return m_pGoOn != nullptr && !m_pGoOn->load() ? 1 : 0; }

 private:
  const std::atomic<bool>* m_pGoOn;
};

struct BmpBits {
  char szPath[260];
  WORD wFlags;  // BMP_DONE once dealt with
  DWORD dwSize;
  BYTE* pBits;  // new[]; null without an image
};

class CRoPreviewBmp : public CObject {
  DECLARE_DYNAMIC(CRoPreviewBmp)

 public:
  enum : WORD { BMP_DONE = 0x80 };
  // The report of a finished entry: WM_USER + 0x2F0 with code 0 and the index.
  enum : UINT { WM_PREVIEW_READY = 0x400 + 0x2F0 };
  // How long a stop waits for the worker before it gives up on it.
  static constexpr DWORD STOP_WAIT_MS = 45000;

  CRoPreviewBmp();
  ~CRoPreviewBmp() override;
  CRoPreviewBmp(const CRoPreviewBmp&) = delete;
  CRoPreviewBmp& operator=(const CRoPreviewBmp&) = delete;

  int AddPath(const char* lpszPath);
  CString GetPath(int nIndex) const;
  int GetCount() const;
  // Valid until the entries change; read only after the entry's report.
  BmpBits* GetBmpBits(int nIndex);
  BmpBits* GetBmpBits(const char* lpszPath);
  void RemoveAllBmpBits();

  // Where the worker reports; set before Create with a window.
  void SetReceiver(QObject* pReceiver, CRoPreviewReport::Handler fn);
  // With a null window the images are made at once on this thread (no
  // catalog); otherwise on the worker, which posts WM_PREVIEW_READY to the
  // window unless a receiver is set. 0 when there are no entries.
  int Create(RECT rect, HWND hWnd);
  // On the worker, reporting to the receiver (which then stands for the window).
  int Create(RECT rect, QObject* pReceiver, CRoPreviewReport::Handler fn);
  // Stops the worker; 1 when it ended (or none ran), 0 when it did not end in
  // time. bRemove also removes the entries once it ended.
  int ExitThread(int bRemove);
  int IsRunning() const;

  int DrawImage(HDC hDC, const RECT& rect, const char* lpszPath, CRoSyncUI* pSync, CRoConverter* pConv);
  int SetColorMode(int nMode);
  int SetCacheMode(int nMode);
  int GetColorMode() const;
  // The catalog information names of an image size in the current colour mode.
  CString InfoName(int cx, int cy) const;
  CString FailedInfoName(int cx, int cy) const;
  // Tests shorten the stop's patience.
  void SetStopWait(DWORD dwMs) { m_dwStopWait = dwMs; }

 protected:
  // What the worker shares with its owner; a worker that does not stop in
  // time keeps it alive after the owner let go of it.
  struct Core;
  static void Worker(Core& core);
  // 1 when no worker runs any more.
  int StopWorker(DWORD dwWaitMs);
  // Starts the worker on the entries; 1 when it runs.
  int StartWorker();
  // After a stop that did not end the worker: hand it its state and start afresh.
  void Abandon();

  std::shared_ptr<Core> m_core;
  CRoPreviewWorker m_worker;
  DWORD m_dwStopWait = STOP_WAIT_MS;
};
