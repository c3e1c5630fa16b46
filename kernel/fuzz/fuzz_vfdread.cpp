// Stroke font fuzz target: the bytes are taken as a stroke font file the way
// the editable copy takes a file it read; every cell of its index is looked up
// and decoded, and the first glyphs are written back and read again. Damaged
// files must end in failed results, never in a crash, a hang or a read out of
// bounds.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "elements/RoElemArray.h"
#include "view/RoVFont.h"

int FuzzVfdRead(const uint8_t* data, size_t size) {
  CRoVFontFile font;
  if (!font.LoadImage(data, size)) return 0;
  roVfd::Sections s;
  if (!roVfd::Locate(font.GetImage(), font.GetImageSize(), &s)) return 0;
  const int entries = int(std::min<uint64_t>(s.size[0] / 6, 12000));
  int rewritten = 0;
  CRoElemArray chain;
  for (int e = 0; e < entries; ++e) {
    const unsigned code = roVfd::CodeOfEntry(e);
    if (code == 0) continue;
    roVfd::GlyphRef g;
    std::vector<roVfd::Stroke> strokes;
    if (roVfd::FindGlyph(s, code, &g)) roVfd::Decode(g, &strokes);
    if (!font.GetData(code, &chain) || rewritten >= 8) continue;
    if (font.SetData(code, &chain)) {
      ++rewritten;
      if (!roVfd::Locate(font.GetImage(), font.GetImageSize(), &s)) return 0;
      font.GetData(code, &chain);
    }
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the view's tests, which replay
// several corpora in one program, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVfdRead(data, size); }
#endif
