// Settings files in the INI form ("[section]" headers, "key=value" lines),
// code page 932 text. Section and key names compare without regard to ASCII
// case. A file name without a folder lies in the settings folder (the
// registry's). Changes replace the file only when it is completely written.
#pragma once

#include "win/winerror.h"
#include "win/wintypes.h"

// Null section: the section names; null key: the key names of the section
// (each with NUL, the list ending in a second NUL). Returns the bytes copied
// without the final NUL (size - 1 or, for lists, size - 2 when cut short).
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// The "key=value" lines of a section, each with NUL, ending in a second NUL.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Null key removes the section, null value removes the key.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Replaces the section's lines with the "key=value" list; a null or empty
// list removes the section with its header.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

// The same on "win.ini" in the settings folder.
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
