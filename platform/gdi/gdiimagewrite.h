// Writing pixels as an image file through the toolkit's image writers
// (JPEG, PNG, BMP, TIFF).
#pragma once

#include <cstdint>

namespace brask::gdi {

// 1 when the writers can write the format ("jpeg", "png", "bmp", "tiff").
int CanWriteImageFormat(const char* format);

// Writes width x height pixels (0x00RRGGBB, top row first) under the path
// (code page 932) in the format; with mono set the image is reduced to black
// and white, with dpi above 0 it carries that resolution. 0 when written, 1
// when the writer failed (an existing file may then be gone), -1 for bad
// arguments (no pixels, a size of 0 or less, an unknown format).
int WriteImageFile(const uint32_t* pixels, int width, int height, const char* format, bool mono, int dpi,
                   const char* path);

}  // namespace brask::gdi
