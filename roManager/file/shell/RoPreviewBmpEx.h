// The file browser's thumbnails: two image sizes per file (slot 0 the preview,
// slot 1 the list image), made on one idle-priority worker with the visible
// range first, kept in a scratch file of this instance and in the shared
// thumbnail catalogs. Drawings come from their embedded thumbnails, else from
// the kernel's preview drawing; other files from the desktop's thumbnail cache
// or the image readers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

class QObject;
class CRoFig;
class CRoFileInfoCache;

#pragma pack(push, 1)
struct BmpBitsEx {
  char szPath[260];
  WORD wFlags;  // BMPEX_DONE, BMPEX_PROVIDER
  int32_t nItemData;
  char szExt[4];       // the target extension of the rules, "" for none
  uint32_t extractor;  // the shell's extractor slot: always 0 here
  int32_t nOffset[2];
  uint32_t nLength[2];  // 14 or less: no image
};
#pragma pack(pop)
static_assert(sizeof(BmpBitsEx) == 290, "a thumbnail record is 290 bytes");

// What the "FigInfo" catalog block holds of a drawing.
struct RoFigInfo {
  double area[4];  // min x, min y, max x, max y
  double origin[2];
  int32_t scaleNumerator;
  int32_t scaleDenominator;
  double scale;
  int32_t records;
  CString texts[9];  // template name, "Name", "Number", "Designer", "Note[1]".."Note[5]"
};

class CRoPreviewBmpEx : public CObject {
  DECLARE_DYNAMIC(CRoPreviewBmpEx)

 public:
  enum : WORD { BMPEX_DONE = 0x80, BMPEX_PROVIDER = 0x40 };
  enum : int { BLOCK_RECORDS = 1000 };
  // Reports: WM_USER + 752 with a code and a record index.
  enum : UINT { WM_PREVIEW_IMAGE = 0x400 + 752 };
  enum : int { CODE_MAKING = -2, CODE_READY = 0, CODE_NO_IMAGE = 1, CODE_RUN_ENDED = -1, CODE_WORKER_ENDED = -3 };
  enum : int { FIGINFO_VERSION = 101, FIGINFO_FIXED = 84 };
  // Errors of ReadFigInfo.
  enum : int { FIGINFO_SHORT = -1, FIGINFO_TAG = -2, FIGINFO_VERSION_BAD = -3, FIGINFO_TEXTS = -4 };

  CRoPreviewBmpEx();
  ~CRoPreviewBmpEx() override;
  CRoPreviewBmpEx(const CRoPreviewBmpEx&) = delete;
  CRoPreviewBmpEx& operator=(const CRoPreviewBmpEx&) = delete;

  int AddPath(int nFlags, const char* lpszPath, int nItemData);
  CString GetPath(int nIndex) const;
  int GetCount() const;
  int FindPath(const char* lpszPath) const;
  int FindItemData(int nValue) const;
  // A copy of the record, taken under the lock; false outside the list.
  bool GetRecord(int nIndex, BmpBitsEx* pOut) const;

  // Where reports go: posted (queued on the receiver's thread) while a worker
  // runs, sent at once when the work runs on the caller's thread.
  void SetReceiver(QObject* pReceiver, CRoPreviewReport::Handler fn);
  // A non-null window makes a worker; null works on this thread. 0 when empty.
  int Create(HWND hWnd, const RECT* pRect);
  // Stops the worker, waiting a bounded time; 1 when it ended, 0 when not
  // (records then stay, and clearing waits for a later stop).
  int ExitThread(int bClear);
  int IsRunning() const;
  void RemoveAllBmpBits();
  void SetRange(int nEnd, int nStart);
  void RunRange(int nEnd, HWND hWnd, int nStart);
  void SetCacheMode(int bCache) { m_bCacheMode = bCache; }

  HBITMAP GetBitmap(const char* lpszPath, int nSlot);
  HBITMAP ReadBitmap(int nSlot, int nIndex);
  int LoadCacheImages();
  void DeleteCacheImages();

  // Settings the browser gives.
  void SetImageSize(int nSlot, SIZE size);
  SIZE GetImageSize(int nSlot) const;
  void SetShellImage(int bShellImage) { m_bShellImage = bShellImage; }
  void SetAltExt(const char* lpszRules) { m_strAltExt = lpszRules != nullptr ? lpszRules : ""; }
  void SetDefExt(const char* lpszExt) { m_strDefExt = lpszExt != nullptr ? lpszExt : ""; }
  // While set, adding skips the map and the embedded thumbnails; clearing it
  // enters the records added meanwhile into the map.
  void SetAdding(int bAdding);
  // Gives a record a new path (a file renamed in the list); -1 when it has none or the path is unusable.
  int ReplacePath(int nIndex, const char* lpszPath);
  void SetStopWait(DWORD dwMs) { m_dwStopWait = dwMs; }
  // The scratch file of this instance (unique per instance).
  CString GetTempFile() const;

  // The target extension the rules give a file name; empty when none applies.
  static CString MatchAltExt(const char* lpszPath, const char* lpszRules, const char* lpszDefExt);
  static CString InfoName(SIZE size);
  // The "FigInfo" block of a loaded drawing.
  static std::vector<BYTE> BuildFigInfo(CRoFig* pFig);
  // Reads a "FigInfo" block; 0, or a FIGINFO_* error (nothing is kept then).
  static int ReadFigInfo(const BYTE* pData, size_t nSize, RoFigInfo* pOut);
  // Reads the "FigInfo" of a path from the drawing catalog; 0 when found and sound.
  static int ReadCatalogFigInfo(const char* lpszPath, RoFigInfo* pOut);

 protected:
  struct Core;
  friend class PreviewExSyncUI;
  static void Worker(Core& core, bool bThread);
  bool StopWorker();
  void Abandon();

  std::shared_ptr<Core> m_core;
  CRoPreviewWorker m_worker;
  int m_bCacheMode = 0;
  int m_bShellImage = 1;
  int m_bAdding = 0;
  CString m_strAltExt;
  CString m_strDefExt;
  DWORD m_dwStopWait = CRoPreviewBmp::STOP_WAIT_MS;
};
