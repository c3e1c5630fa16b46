// The searchable text layer of PDF files that Qt writes: characters as blank
// glyphs of Type 3 fonts of their own, painted without transparency, so that
// readers find and select the text and PostScript converters (the print
// queues' filters among them) keep both the page's vector graphics and the
// text. The layer goes into the finished file as an incremental update.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace brask::gdi {

struct LayerChar {
  char32_t c = 0;
  // Where the character's cell lies on the page (device pixels): its
  // baseline start, the vector along the baseline and the one up the cell.
  double x = 0, y = 0, bx = 0, by = 0, ux = 0, uy = 0;
};

// The area a run is painted in: quadrilaterals (four corners each, device
// pixels), together.
using LayerClip = std::vector<std::array<double, 8>>;

struct LayerRun {
  bool clipped = false;  // painted inside `clip` only
  LayerClip clip;
  std::vector<LayerChar> chars;
};

struct LayerPage {
  double dpi = 0;  // device pixels per inch of the page
  std::vector<LayerRun> runs;
};

using TextLayer = std::vector<LayerPage>;

// True when some page holds a character.
bool HasText(const TextLayer& layer);

// Adds the layer to the PDF file at the UTF-8 path (page i of the layer on
// the file's page i) as an incremental update; true when nothing was to add.
// On failure the file is left as it was.
bool AppendTextLayer(const std::string& utf8Path, const TextLayer& layer);

}  // namespace brask::gdi
