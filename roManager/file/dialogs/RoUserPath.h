// The code page 932 form of a path or name the user gives in the file
// system's form (chosen or typed in a dialog, dropped, on the command line,
// typed as a new name in the browser).
#pragma once

#include <string>
#include <string_view>

#include "win/wintypes.h"

// The API form of the name (brask::ApiPath: characters code page 932 lacks
// travel escaped), so every name leads back to its file. False, with a warning
// owned by hOwner (string 18189, the name below it), only when a conversion
// would lose a character; *apiPath is then left untouched.
bool roUserApiPath(std::string_view osPath, std::string* apiPath, HWND hOwner);
