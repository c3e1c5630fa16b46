// Tests platform/gdi/gdifont.cpp.
// Installed font faces: names of drawings to installed fonts.
#include <gtest/gtest.h>

#include <string>

#include "gdi/winfont.h"

namespace gdi_font_test {

struct FaceCase {
  const char* asked;
  BYTE charSet;
  const char* face;  // null: not installed
  BYTE reportedCharSet;
  int pitch;
};

TEST(GdiFont, FacesOfDrawingsMapToInstalledFonts) {
  const FaceCase cases[] = {
      {"ＭＳ ゴシック", DEFAULT_CHARSET, "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH},
      {"ms gothic", SHIFTJIS_CHARSET, "IPAGothic", SHIFTJIS_CHARSET, FIXED_PITCH},
      {"@ＭＳ 明朝", DEFAULT_CHARSET, "@IPAMincho", SHIFTJIS_CHARSET, FIXED_PITCH},
      {"ＭＳ Ｐゴシック", DEFAULT_CHARSET, "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH},
      {"メイリオ", DEFAULT_CHARSET, "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH},
      {"@游明朝", DEFAULT_CHARSET, "@IPAPMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH},
      {"IPAPGothic", DEFAULT_CHARSET, "IPAPGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH},
      // The installed family's own Japanese name finds it too.
      {"IPAゴシック", DEFAULT_CHARSET, "IPAゴシック", SHIFTJIS_CHARSET, FIXED_PITCH},
      {"@IPAゴシック", SHIFTJIS_CHARSET, "@IPAゴシック", SHIFTJIS_CHARSET, FIXED_PITCH},
      // A name cut inside a double-byte character at the face field.
      {"IPAゴシック\x83", DEFAULT_CHARSET, "IPAゴシック", SHIFTJIS_CHARSET, FIXED_PITCH},
      {"ipamincho", ANSI_CHARSET, "IPAMincho", ANSI_CHARSET, FIXED_PITCH},
      {"IPAGothic", GB2312_CHARSET, nullptr, 0, 0},  // no simplified Chinese coverage
      {"NoSuchFace", DEFAULT_CHARSET, nullptr, 0, 0},
      {"@NoSuchFace", DEFAULT_CHARSET, nullptr, 0, 0},
      {"", DEFAULT_CHARSET, nullptr, 0, 0},
      {"@", DEFAULT_CHARSET, nullptr, 0, 0},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.asked);
    brask::FontFace found;
    const bool ok = brask::FindFontFace(c.asked, c.charSet, &found);
    EXPECT_EQ(brask::FindFontFace(c.asked, c.charSet, nullptr), ok);
    if (c.face == nullptr) {
      EXPECT_FALSE(ok);
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_STREQ(found.faceName, c.face);
    EXPECT_EQ(found.charSet, c.reportedCharSet);
    EXPECT_EQ(found.pitchAndFamily & 3, c.pitch);
    EXPECT_NE(found.filePath.find(".tt"), std::string::npos) << found.filePath;
  }
  EXPECT_FALSE(brask::FindFontFace(nullptr, DEFAULT_CHARSET, nullptr));
}

}  // namespace gdi_font_test
