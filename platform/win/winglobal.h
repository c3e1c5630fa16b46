// Global memory blocks (clipboard data, device modes, packed DIBs) as handles
// of the kernel handle table. A block's address is stable while it is locked.
#pragma once

#include "win/wintypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A new block of at least dwBytes (zero-filled with GMEM_ZEROINIT); null on failure.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Resizes the block (its address may change while it is unlocked); null on failure,
// the old block then stays as it was.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// The block's memory; every lock of a movable block counts.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked; FALSE when the count reached 0 (last error
// NO_ERROR) or the handle is bad.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// Lock count in the low byte; GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL hMem);
// Null when freed; the handle itself when it is not a block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// The handle of the block that begins at the address, or null.
HGLOBAL GlobalHandle(LPCVOID pMem);
