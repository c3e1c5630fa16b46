// The kernel's temporary folder (one setting for every component that writes
// scratch files), unique temporary file names, library loading with the
// library's folder on "Path", and the insertion index of a sorted array.
#pragma once

#include "win/wintypes.h"

class CString;

// Sets the configured temporary folder (at most 260 bytes are kept).
void roSetTempPath(const char* folder);
// The temporary folder with a final separator: the configured folder when it
// exists, else the system's temporary path when it exists, else the folder of
// the kernel library. Returns the length of the text in buffer.
unsigned long roGetTempPath(unsigned long size, char* buffer);
CString roGetTempPath();
// A unique file in the temporary folder, created empty (prefix null: "Temp");
// empty when the file cannot be created.
CString roGetTempFileName(const char* prefix);

// Removes the record stores' and undo histories' temporary files ("VME…",
// "UND…") that a program which ended without closing them left in the
// temporary folder: files no open of any program holds and that were last
// written at least a minute ago. Returns how many it removed.
int roRemoveStaleTempFiles();

// Puts folder in front of "Path"; returns the previous value (empty when none).
CString roAttachEnvPath(const char* folder);
// Removes the first "folder;" from "Path"; returns the value before the removal.
CString roDetachEnvPath(const char* folder);
// Loads a library with its own folder on "Path" and the floating-point
// environment reset around the load; null when it cannot be loaded.
HMODULE roLoadLibrary(const char* file);

// Index at which key is to be inserted into the sorted array base.
unsigned roBSearchInsert(const void* key, const void* base, unsigned count, unsigned elementSize,
                         int (*compare)(const void* key, const void* element));
