// Conversion of a stroke font in the LibreCAD font text format (glyphs by
// Unicode code point, polylines with optional bulge arcs) into the system's
// stroke font file through its own writer.
#pragma once

#include <string>

class CRoVFontFile;

namespace lff {

struct Result {
  int glyphs = 0;    // glyphs written
  int skipped = 0;   // code points without a place in the font's index
  std::string notice;  // the font's own header comments (author, licence)
};

// Reads LFF text (UTF-8) into a new font image in `out`; false on unreadable input.
bool Convert(const std::string& lffText, CRoVFontFile* out, Result* result);

}  // namespace lff
