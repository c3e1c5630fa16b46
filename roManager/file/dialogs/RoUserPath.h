// The code page 932 form of a path or name the user gives in the file
// system's form (chosen or typed in a dialog, dropped, on the command line,
// typed as a new name in the browser).
#pragma once

#include <string>
#include <string_view>

#include "win/wintypes.h"

// False when the name holds a character that code page 932 lacks, so that it
// could not lead back to its file: a warning owned by hOwner says so (string
// 18189, the name below it with "?" for each such character) and *apiPath is
// left untouched. Otherwise *apiPath, when given, takes the converted name.
bool roUserApiPath(std::string_view osPath, std::string* apiPath, HWND hOwner);
