// Tests kernel/search/RoUnionMaskTest.cpp.
// The union's own mask test: admitted by name, then by the pen, colour,
// line style and font that the union sets.
#include <gtest/gtest.h>

#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "database/RoElemMask.h"

namespace {

void MakeUnion(CRoDtbRecord& r, int pen, int color, int style, int font) {
  r.SetDtNode("BaseModule::Union::u");
  _UnionExAttr u{};
  u.pen = pen;
  u.color = color;
  u.lineStyle = style;
  u.font = font;
  r.SetEntityProc("CRoUnionProc", &u, sizeof u);
}

TEST(UnionMaskTest, NameThenOwnAttributes) {
  CRoElemMask open;
  open.SetBitAllOn(1);
  CRoElemMask noUnions = open;
  noUnions.SetNodeUniOFF(1);
  CRoElemMask noPen3 = open;
  noPen3.SetPenOFF(3, 0);
  CRoElemMask noFont2 = open;
  noFont2.SetFontOFF(1u << 2, 0);
  const struct {
    const char* what;
    const CRoElemMask* mask;
    int pen, color, style, font;
    int pass;
  } cases[] = {
      {"open", &open, 3, 5, 1, 2, 1},
      {"unions not admitted", &noUnions, -1, -1, -1, -1, 0},
      {"pen excluded", &noPen3, 3, -1, -1, -1, 0},
      {"pen not set", &noPen3, -1, 5, -1, -1, 1},
      {"font modulo 32", &noFont2, -1, -1, -1, 34, 0},
      {"colour above 255", &open, -1, 300, -1, -1, 0},
  };
  CRoUnionProc proc;
  for (const auto& c : cases) {
    CRoDtbRecord rec(0u);
    MakeUnion(rec, c.pen, c.color, c.style, c.font);
    ASSERT_NE(CRoUnionProc::GetExAttr(&rec), nullptr);
    int pass = -1;
    EXPECT_EQ(proc.MaskTest(&rec, *c.mask, &pass), 1) << c.what;
    EXPECT_EQ(pass, c.pass) << c.what;
  }
  CRoDtbRecord line(0u);
  int pass = -1;
  EXPECT_EQ(proc.MaskTest(&line, open, &pass), 0);
  EXPECT_EQ(pass, 0);
}

}  // namespace
