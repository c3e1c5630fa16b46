// Modules: shared libraries loaded with dlopen, named by small-integer module
// handles. Names are code page 932; "\" is taken as "/". A name ending in
// ".dll" that does not exist is also tried as ".so" and "lib<name>.so".
// A name without a folder is looked for beside the program first.
#pragma once

#include <string>

#include "win/winerror.h"
#include "win/wintypes.h"

typedef INT_PTR (*FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020u
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040u

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

// Loading a module twice gives the same handle and counts the loads.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// As a data file the library is mapped without binding its symbols eagerly
// (RTLD_LAZY); its static constructors still run. GetProcAddress refuses such modules.
HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
// Only symbols defined by the module itself (not by libraries it depends on).
// Ordinals are not supported (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Null: the program. Otherwise a module already loaded in the process, by name.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule);
// The real path of the module's file (null: the program). A small buffer gets
// the truncated path with NUL; the result is then nSize and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace brask {

// The module that holds an address (code or data); null when none.
HMODULE ModuleFromAddress(const void* address);
// The dlopen handle of a module; null for an unknown handle.
void* ModuleDlHandle(HMODULE hModule);
// The real path of a module's file, UTF-8 (OS form); empty for an unknown handle.
std::string ModuleOsPath(HMODULE hModule);

}  // namespace brask
