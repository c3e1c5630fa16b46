// Binding a file extension to a document type of the program. The type is
// kept in the registry stand-in's classes root, as the program's callers read
// it, and for the desktop in the freedesktop form inside the user's own
// folders: a shared-mime-info package ($XDG_DATA_HOME/mime/packages), a desktop
// entry that opens the file in the running program ($XDG_DATA_HOME/applications)
// and the default association ($XDG_CONFIG_HOME/mimeapps.list).
#pragma once

#include "afx/afxstr.h"
#include "gdi/winicon.h"
#include "win/wintypes.h"

extern "C" {
// 1 when the registration is complete, 0 at the first value that cannot be written.
int roRegisterShellFileTypes(const char* lpszCommand, const char* lpszTypeId, const char* lpszTypeName,
                             const char* lpszExtension, const char* lpszIconFile, int nIconIndex);
// Removes what roRegisterShellFileTypes wrote for the type; the extension is
// unbound only while it names this type. 1 when nothing of it is left.
int roUnregisterShellFileTypes(const char* lpszTypeId, const char* lpszExtension);
}
// The type, its name, program and icon of an extension; every output may be
// null. Returns the type's icon (the caller destroys it) or null.
HICON roGetShellFileTypes(const char* lpszExtension, CString* pTypeId, CString* pTypeName, CString* pProgram,
                          CString* pIconFile, int* pIconIndex);

// The freedesktop names of a type id: its MIME type ("application/x-" and the
// id in lower case) and the file name of its desktop entry.
CString roShellMimeType(const char* lpszTypeId);
CString roShellDesktopFile(const char* lpszTypeId);
