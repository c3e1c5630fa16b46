// Texts drawn alone by a ViewSheet's view, and the rectangle of drawing units
// their ink covers: for tests that hold a text's frame or cells against what
// the views show. The drawing names itself, so that "%M%" grows into a long
// text, and has font styles: 1 the stroke font at double width, 2 a
// proportional TrueType face.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ViewSheet.h"
#include "database/roDtbRecord.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "view/RoViewCtrl.h"

namespace brask_test {

struct InkBox {
  double minX = 1, minY = 1, maxX = -1, maxY = -1;
  int pixels = 0;
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
};

// The ink of a sheet whose pixels are its drawing units, y upwards: pixel
// (x, row) covers x..x+1 and height-row-1..height-row.
inline InkBox InkExtent(const ViewSheet& sheet, const std::vector<COLORREF>& px) {
  InkBox box;
  for (int row = 0; row < sheet.height; ++row)
    for (int x = 0; x < sheet.width; ++x) {
      if (px[size_t(row) * size_t(sheet.width) + size_t(x)] == 0xFFFFFF) continue;
      const double y0 = sheet.height - row - 1.0;
      if (box.pixels++ == 0) box = InkBox{double(x), y0, x + 1.0, y0 + 1, 1};
      box.minX = std::min(box.minX, double(x));
      box.maxX = std::max(box.maxX, x + 1.0);
      box.minY = std::min(box.minY, y0);
      box.maxY = std::max(box.maxY, y0 + 1);
    }
  return box;
}

// The bounding rectangle of a frame's corners.
inline InkBox CornerBox(const DPoint c[4]) {
  InkBox box{c[0].x, c[0].y, c[0].x, c[0].y, 0};
  for (int i = 1; i < 4; ++i) {
    box.minX = std::min(box.minX, c[i].x);
    box.minY = std::min(box.minY, c[i].y);
    box.maxX = std::max(box.maxX, c[i].x);
    box.maxY = std::max(box.maxY, c[i].y);
  }
  return box;
}

constexpr const char* kInkDrawingName = "ABCDEFGHIJKLMNOP";

// The drawing's name and font styles described above; its view is the
// active one, whose factor lays texts out.
inline void AddTextSettings(ViewSheet& sheet) {
  sheet.vc->SetActive(0);
  sheet.fig.GetFigInt()->SetFigInfoString("Name", kInkDrawingName);
  CRoFontStyleCtrl* fonts = sheet.fig.GetFontStyleCtrl();
  CRoFontStyle twice;
  twice.SetTwice(1);
  fonts->Add(twice, 1);
  CRoFontStyle face;
  face.SetFaceName("IPAPGothic");
  face.SetCodePage(932);
  fonts->Add(face, 2);
}

struct TextCase {
  const char* what;
  const char* text;
  int option;  // bit 0: vertical
  int fontNo;
};

// Horizontal, vertical, keyworded and font-styled texts.
inline const std::vector<TextCase>& InkTextCases() {
  static const std::vector<TextCase> cases = {
      {"horizontal", "ABCD", 0, 0},
      {"vertical", "ABCD", 1, 0},
      {"keyword replaced by the drawing's name", "%M%", 0, 0},
      {"two lines", "AB\x1B_CDEF", 0, 0},
      {"full-width characters", "図面AB", 0, 0},
      {"double-width style", "図面AB", 0, 1},
      {"proportional face", "WWWWiiii", 0, 2},
  };
  return cases;
}

inline DtbRecChar InkTextRecord(const TextCase& c, DPoint at) {
  DtbRecChar rec{};
  rec.point = at;
  rec.info.Height = 20;
  rec.info.Width = 10;
  rec.info.Space = 2;
  rec.info.LineSpace = 4;
  rec.info.Attr.pen = 1;
  rec.info.Attr.Option = uint8_t(c.option);
  rec.info.Attr.FontNo = uint8_t(c.fontNo);
  return rec;
}

// The record drawn by the view as the draw loop draws texts, alone on white.
inline std::vector<COLORREF> DrawTextRecord(ViewSheet& sheet, const DtbRecChar& rec, const char* text) {
  sheet.Clear();
  EXPECT_EQ(sheet.vc->DrawBegin(0, sheet.dc, 0), 1);
  EXPECT_EQ(sheet.vc->Draw(&rec, text, -1, 1), 1);
  sheet.vc->DrawEnd();
  return sheet.Pixels();
}

// A text case drawn alone on a sheet whose drawing lays it out, and its ink.
struct DrawnText {
  ViewSheet sheet;
  DtbRecChar rec;
  std::vector<COLORREF> pixels;
  InkBox ink;
  DrawnText(const TextCase& c, int width, int height, DPoint at) : sheet(width, height), rec(InkTextRecord(c, at)) {
    AddTextSettings(sheet);
    pixels = DrawTextRecord(sheet, rec, c.text);
    ink = InkExtent(sheet, pixels);
  }
};

}  // namespace brask_test
