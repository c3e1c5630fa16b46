// Registry import from memory, for callers that build a registry file's text
// themselves rather than hand over a file.
#pragma once

#include <string>

#include "win/winreg.h"

namespace brask {

// As RegImportFile, over the bytes of a registry file held in memory.
LSTATUS RegImportBytes(const std::string& bytes);

}  // namespace brask
