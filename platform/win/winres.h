// Module resources: find, load and lock a module's resources, and load its
// string-table entries as code page 932 text.
//
// A module's resources are the table that rescomp compiled into it from its
// res/ scripts, exported under BRASK_RESOURCE_TABLE_SYMBOL. A library handle
// also resolves symbols of the library's dependencies, so a table is only
// taken as the module's when it lies in the module's own file. A module
// without a table of its own has no resources.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace brask {
struct ResourceTable;
}

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)

// Names and types are either integer ids (MAKEINTRESOURCE, or "#123") or
// strings compared without regard to ASCII case. hModule null is the program.
// The language argument is accepted and ignored: a module holds one language,
// translations live in separate language-resource libraries.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);

// The resource's data handle; null when hResInfo is not a resource of hModule.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
// Read-only bytes of a loaded resource, valid while the module stays loaded.
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources need no freeing; kept for callers. Always FALSE, as on Windows.
BOOL FreeResource(HGLOBAL hResData);

// Copies string uID of the module, converted to code page 932, into lpBuffer
// (at most cchBufferMax - 1 bytes, never cutting a double-byte character,
// always terminated). Returns the bytes copied; 0 when the string is missing
// or empty (the buffer then holds "") or when the buffer is null or has no room.
// (No LoadString/FindResource macros: class members carry those names.)
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

namespace brask {

// The resource table in hModule's own file, or null.
const ResourceTable* FindModuleResourceTable(HMODULE hModule);

// String uID of the module as UTF-16; false when the module has no such
// string block or the block is damaged. A present but empty entry gives true
// and an empty text.
bool FindStringResource(HMODULE hModule, UINT uID, std::u16string* text);

}  // namespace brask
