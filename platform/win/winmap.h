// File mappings over mmap: page-file-backed (INVALID_HANDLE_VALUE) and
// file-backed mapping objects, views, flushing. A mapping object keeps its
// file open (and a delete-on-close file present) until the mapping and every
// view of it are gone. A larger mapping of the same file is a new object whose
// views may lie at other addresses.
#pragma once

#include "win/winfile.h"

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u
#define SEC_COMMIT 0x08000000u
#define SEC_RESERVE 0x04000000u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// Named mappings (shared between processes by name) are not offered: a name
// fails with ERROR_NOT_SUPPORTED.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
// The offset must be a multiple of the allocation granularity (65536).
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush);

namespace brask {
// Makes the pages of a writable view ready for writing ahead of use, so that
// threads writing into them later do not each fault them in. A hint: false
// when the system cannot do it, and nothing else changes.
bool PrefaultForWrite(void* address, size_t bytes);
// Asks for large pages behind a view of a file mapping (bytes from its base):
// where the system offers them, each fault then maps a large page of the
// file's cache instead of one small page. A hint: false when the system
// cannot do it or the address is no view's base, and nothing else changes.
bool PreferLargePages(void* view, size_t bytes);
}  // namespace brask
