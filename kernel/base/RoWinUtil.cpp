#include "base/RoWinUtil.h"

#include <atomic>
#include <climits>
#include <vector>

#include "afx/afxstr.h"
#include "base/RoHostHooks.h"
#include "gdi/wingdi.h"
#include "win/winmodule.h"
#include "win/winres.h"
#include "win/winsys.h"

namespace RoWinUtil_detail {

enum BindState : int { kUnbound = 0, kBound = 1, kUnavailable = 2 };

// Process-wide bindings, set on first use without a lock: a second thread
// binding at the same time binds the same entry.
typedef HWND (*HtmlHelpProc)(HWND, LPCSTR, UINT, DWORD_PTR);
std::atomic<int> g_helpState{kUnbound};
std::atomic<HtmlHelpProc> g_htmlHelp{nullptr};

std::atomic<int> g_counterState{kUnbound};
std::atomic<INT64> g_counterFrequency{0};

typedef DWORD (*GetGuiResourcesProc)(HANDLE, DWORD);
std::atomic<GetGuiResourcesProc> g_getGuiResources{nullptr};

typedef HRESULT (*DwmIsCompositionEnabledProc)(BOOL*);
std::atomic<bool> g_dwmTried{false};
std::atomic<DwmIsCompositionEnabledProc> g_dwmIsCompositionEnabled{nullptr};

char g_printBuffer[32];

struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
typedef HRESULT (*DllGetVersionProc)(DLLVERSIONINFO*);

// An entry point of the module as its own function type; null when missing.
template <class Proc>
Proc BindProc(HMODULE h, LPCSTR name) {
  return h ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(h, name))) : nullptr;
}

// The loaded module of that name, else the library loaded now.
HMODULE LoadedOrLoad(LPCSTR name) {
  HMODULE h = GetModuleHandleA(name);
  return h ? h : LoadLibraryA(name);
}

}  // namespace RoWinUtil_detail

HWND roHtmlHelp(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  using namespace RoWinUtil_detail;
  int state = g_helpState.load();
  if (state == kUnbound) {
    HMODULE h = LoadedOrLoad("HHCTRL.OCX");
    auto proc = BindProc<HtmlHelpProc>(h, "HtmlHelpA");
    g_htmlHelp.store(proc);
    state = proc ? kBound : kUnavailable;
    g_helpState.store(state);
  }
  if (state != kBound) return nullptr;
  return g_htmlHelp.load()(hwndCaller, pszFile, uCommand, dwData);
}

int roLoadString(HINSTANCE hInst, UINT uID, CString& str) {
  // Grow the buffer while the text may have been cut. A double-byte character
  // that does not fit is left out whole, so a cut text can end one byte short
  // of the last usable one: both lengths count as full.
  std::vector<char> buf(256);
  int len;
  for (;;) {
    len = LoadStringA(hInst, uID, buf.data(), static_cast<int>(buf.size()));
    if (len < static_cast<int>(buf.size()) - 2) break;
    buf.resize(buf.size() + 256);
  }
  str = CString(buf.data(), len);
  return len > 0 ? 1 : 0;
}

INT64 roGetTickCount() {
  using namespace RoWinUtil_detail;
  int state = g_counterState.load();
  if (state == kUnbound) {
    LARGE_INTEGER count, frequency;
    bool usable = QueryPerformanceCounter(&count) && QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    if (usable) g_counterFrequency.store(frequency.QuadPart);
    state = usable ? kBound : kUnavailable;
    g_counterState.store(state);
  }
  if (state != kBound) return 0;
  LARGE_INTEGER count;
  return QueryPerformanceCounter(&count) ? count.QuadPart : 0;
}

INT64 roDiffTickCount(INT64 end, INT64 start) {
  using namespace RoWinUtil_detail;
  if (g_counterState.load() != kBound) return 0;
  if (end == 0) {
    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count)) return 0;
    end = count.QuadPart;
  }
  double us = (static_cast<double>(end) - static_cast<double>(start)) / static_cast<double>(g_counterFrequency.load()) *
              1000000.0;
  // Truncated toward zero; a span outside the 64-bit range saturates.
  if (us >= 9.2233720368547758e18) return LLONG_MAX;
  if (us <= -9.2233720368547758e18) return LLONG_MIN;
  return static_cast<INT64>(us);
}

char* roPrintI64(char* buf, INT64 value) {
  if (!buf) buf = RoWinUtil_detail::g_printBuffer;
  // Digits of the magnitude, right to left; the smallest value has no positive twin.
  UINT64 magnitude = value < 0 ? 0 - static_cast<UINT64>(value) : static_cast<UINT64>(value);
  char tmp[32];
  int n = 0, digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) tmp[n++] = ',';
    tmp[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude);
  if (value < 0) tmp[n++] = '-';
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  buf[n] = '\0';
  return buf;
}

int roGetGuiResources(HANDLE hProcess, DWORD uiFlags) {
  using namespace RoWinUtil_detail;
  GetGuiResourcesProc proc = g_getGuiResources.load();
  if (!proc) {
    HMODULE h = LoadedOrLoad("USER32.DLL");
    proc = BindProc<GetGuiResourcesProc>(h, "GetGuiResources");
    if (!proc) return -1;  // tried again on the next call
    g_getGuiResources.store(proc);
  }
  // The current-process pseudo handle.
  if (!hProcess) hProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
  return static_cast<int>(proc(hProcess, uiFlags));
}

BOOL roTransparentBlt(HDC hdcDest, int xDest, int yDest, int cxDest, int cyDest, HDC hdcSrc, int xSrc, int ySrc,
                      int cxSrc, int cySrc, COLORREF crTransparent) {
  // A plain stretched copy where the target cannot take a masked one: no
  // block transfers, a metafile, or a printer unless the host's profile asks
  // for masked printing.
  const int technology = GetDeviceCaps(hdcDest, TECHNOLOGY);
  const int type = GetObjectType(hdcDest);
  if (!(GetDeviceCaps(hdcDest, RASTERCAPS) & RC_BITBLT) || technology == DT_METAFILE || type == OBJ_METADC ||
      type == OBJ_ENHMETADC ||
      (technology == DT_RASPRINTER && roGetProfileInt("ZID-UserProperty", "PrintUseMaskBlt", 0) == 0))
    return StretchBlt(hdcDest, xDest, yDest, cxDest, cyDest, hdcSrc, xSrc, ySrc, cxSrc, cySrc, SRCCOPY);
  BITMAP bm{};
  HGDIOBJ srcBitmap = GetCurrentObject(hdcSrc, OBJ_BITMAP);
  if (!srcBitmap || !GetObjectA(srcBitmap, sizeof bm, &bm) || bm.bmWidth < 1 || bm.bmHeight == 0) return 0;
  const int cx = cxDest < 0 ? -cxDest : cxDest, cy = cyDest < 0 ? -cyDest : cyDest;
  if (cx == 0 || cy == 0) return 0;
  // The source stretched to the target size, and its mask of transparent pixels.
  HDC copyDC = CreateCompatibleDC(hdcSrc), maskDC = CreateCompatibleDC(hdcSrc);
  HBITMAP copy = CreateCompatibleBitmap(hdcSrc, cx, cy), mask = CreateBitmap(cx, cy, 1, 1, nullptr);
  HGDIOBJ oldCopy = SelectObject(copyDC, copy), oldMask = SelectObject(maskDC, mask);
  SetStretchBltMode(copyDC, COLORONCOLOR);
  StretchBlt(copyDC, cxDest < 0 ? cx - 1 : 0, cyDest < 0 ? cy - 1 : 0, cxDest < 0 ? -cx : cx,
             cyDest < 0 ? -cy : cy, hdcSrc, xSrc, ySrc, cxSrc, cySrc, SRCCOPY);
  SetBkColor(copyDC, crTransparent);
  BitBlt(maskDC, 0, 0, cx, cy, copyDC, 0, 0, SRCCOPY);
  GdiFlush();
  const int x = cxDest < 0 ? xDest + cxDest + 1 : xDest, y = cyDest < 0 ? yDest + cyDest + 1 : yDest;
  BOOL ok = MaskBlt(hdcDest, x, y, cx, cy, copyDC, 0, 0, mask, 0, 0, 0xCCAA0020);
  if (!ok) {
    // Composed in two work images: the target kept under the mask, the copy elsewhere.
    HDC work1 = CreateCompatibleDC(hdcDest), work2 = CreateCompatibleDC(hdcDest);
    HBITMAP b1 = CreateCompatibleBitmap(hdcDest, cx, cy), b2 = CreateCompatibleBitmap(hdcDest, cx, cy);
    HGDIOBJ o1 = SelectObject(work1, b1), o2 = SelectObject(work2, b2);
    PatBlt(work1, 0, 0, cx, cy, WHITENESS);
    BitBlt(work1, 0, 0, cx, cy, hdcDest, x, y, SRCCOPY);
    BitBlt(work1, 0, 0, cx, cy, maskDC, 0, 0, SRCAND);
    BitBlt(work2, 0, 0, cx, cy, copyDC, 0, 0, SRCCOPY);
    BitBlt(work2, 0, 0, cx, cy, maskDC, 0, 0, 0x220326);
    BitBlt(work1, 0, 0, cx, cy, work2, 0, 0, SRCPAINT);
    ok = BitBlt(hdcDest, x, y, cx, cy, work1, 0, 0, SRCCOPY);
    SelectObject(work1, o1);
    SelectObject(work2, o2);
    DeleteObject(b1);
    DeleteObject(b2);
    DeleteDC(work1);
    DeleteDC(work2);
  }
  SelectObject(copyDC, oldCopy);
  SelectObject(maskDC, oldMask);
  DeleteObject(copy);
  DeleteObject(mask);
  DeleteDC(copyDC);
  DeleteDC(maskDC);
  return ok;
}

BOOL roDwmIsCompositionEnabled() {
  using namespace RoWinUtil_detail;
  if (!g_dwmTried.exchange(true)) {
    HMODULE h = LoadLibraryA("dwmapi.dll");
    g_dwmIsCompositionEnabled.store(BindProc<DwmIsCompositionEnabledProc>(h, "DwmIsCompositionEnabled"));
  }
  DwmIsCompositionEnabledProc proc = g_dwmIsCompositionEnabled.load();
  BOOL enabled = FALSE;
  if (!proc || FAILED(proc(&enabled))) return 0;
  return enabled ? 1 : 0;
}

DWORD roGetComDllVersion(LPCSTR lpszDllName) {
  using namespace RoWinUtil_detail;
  HMODULE h = GetModuleHandleA(lpszDllName ? lpszDllName : "Comctl32.dll");
  if (!h) return 0;
  auto proc = BindProc<DllGetVersionProc>(h, "DllGetVersion");
  if (!proc) return 0x40000;
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(proc(&info))) return 0;
  return (static_cast<DWORD>(info.dwMajorVersion & 0xFFFF) << 16) | (info.dwMinorVersion & 0xFFFF);
}
