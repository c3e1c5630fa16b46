// Pictures of formats the kernel does not read itself (GIF, ICO, and the other
// formats the image plug-ins of the toolkit know), loaded as 32-bit DIB sections.
#pragma once

#include "win/wintypes.h"

namespace brask {

// The first image of the file (code page 932 name) as a new bottom-up 32-bit
// DIB section; null when the file cannot be read.
HBITMAP LoadPictureFile(const char* path);

}  // namespace brask
