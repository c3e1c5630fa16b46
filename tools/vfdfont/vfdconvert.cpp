// Converts a LibreCAD stroke font (.lff) into the system's stroke font file and
// writes the font's own licence notice beside it.
//   vfdconvert <input.lff> <output.vfd> [notice.txt]
#include <cstdio>
#include <fstream>
#include <sstream>

#include "LffFont.h"
#include "view/RoVFont.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vfdconvert input.lff output.vfd [notice.txt]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vfdconvert: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  CRoVFontFile font;
  lff::Result result;
  if (!lff::Convert(text.str(), &font, &result)) {
    std::fprintf(stderr, "vfdconvert: no glyphs in %s\n", argv[1]);
    return 1;
  }
  if (!font.Save(argv[2])) {
    std::fprintf(stderr, "vfdconvert: cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc > 3) {
    std::ofstream notice(argv[3], std::ios::trunc);
    notice << "The stroke font " << argv[2] << " is converted from " << argv[1] << ".\n"
           << "Its glyphs keep the licence of the original font:\n"
           << result.notice;
  }
  std::printf("vfdconvert: %d glyphs, %d skipped\n", result.glyphs, result.skipped);
  return 0;
}
