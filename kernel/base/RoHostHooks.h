#pragma once
// What the kernel asks of the window side, which it does not link: the
// program installs the table once at start; each empty entry answers
// "nothing there" (the kernel's own tests run so unless they set one).
#include "win/wintypes.h"

struct RoHostHooks {
  // The pointer's screen position; 0 when unknown.
  int (*pfnGetCursorPos)(POINT* pt) = nullptr;
  // Non-zero when the drawing window's frame is shown maximised.
  int (*pfnIsMaximizedFrame)(HWND hwnd) = nullptr;
  // A new image of the clipboard's format (2 bitmap, 3 metafile picture, 14
  // enhanced metafile) that the caller owns; null when it holds none.
  HGDIOBJ (*pfnGetClipboardData)(UINT nFormat) = nullptr;
  // Puts an image of a format on the clipboard (bEmpty: empty it first; a
  // format 3 metafile's extents are cx and cy). Non-zero when the clipboard
  // took the handle; otherwise it stays the caller's.
  int (*pfnSetClipboardImage)(UINT nFormat, HANDLE hImage, int cx, int cy, int bEmpty) = nullptr;
  // Raises (bBegin 1) or lowers (0) the application's wait count, as its
  // wait cursor does, around work that keeps the user waiting.
  void (*pfnWaitCursor)(int bBegin) = nullptr;
};

// Installs a copy of the table (an empty table removes every hook).
void RoSetHostHooks(const RoHostHooks& hooks);
const RoHostHooks& RoGetHostHooks();

// The application's wait cursor for a scope.
class RoWaitCursor {
 public:
  RoWaitCursor() : m_pfn(RoGetHostHooks().pfnWaitCursor) {
    if (m_pfn != nullptr) m_pfn(1);
  }
  ~RoWaitCursor() {
    if (m_pfn != nullptr) m_pfn(0);
  }
  RoWaitCursor(const RoWaitCursor&) = delete;
  RoWaitCursor& operator=(const RoWaitCursor&) = delete;

 private:
  void (*m_pfn)(int);
};

// Values of the running application's profile: the host installs the reader
// of its settings at start; without one the defaults answer.
typedef int (*RoProfileIntReader)(const char* section, const char* key, int def);
void roSetProfileIntReader(RoProfileIntReader reader);
int roGetProfileInt(const char* section, const char* key, int def);
