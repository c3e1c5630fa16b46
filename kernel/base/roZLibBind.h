// Test-facing control of the kernel's zlib binding.
#pragma once

#include <cstddef>

#include "win/wintypes.h"

// Frees the bound library and forgets that binding was tried, as at unload;
// the next zLib_canuse binds again from beside the kernel library.
void roZLibRelease();
// Releases, then binds from the given library path (marked as tried).
// Returns what zLib_canuse then answers.
int roZLibBindFrom(const char* path);
// The library path used for a kernel module: its file name with the file part
// replaced by "LibZLIB.dll", or the bare name when the file name cannot be read.
// Writes at most size bytes with the NUL; returns buf.
char* roZLibLibraryPath(HMODULE kernel, char* buf, size_t size);
