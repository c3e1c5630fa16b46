// Tests kernel/figure/RoFontStyle.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxres.h"
#include "base/KernelInit.h"
#include "base/RoLocaleHelper.h"
#include "figure/RoFontStyle.h"

namespace fig_fontstyle_test {

using brask_test::Bytes;

using brask_test::Load;
using brask_test::Save;

CRoFontStyle Font(const char* face, DWORD flags = 0, WORD codePage = 0, const char* name = "") {
  CRoFontStyle f;
  f.SetName(name);
  f.SetFaceName(face);
  f.SetFlags(flags);
  f.SetCodePage(codePage);
  return f;
}

TEST(FigTableFontName, ComposedNames) {
  struct Case {
    const char* what;
    CRoFontStyle font;
    unsigned flags;
    const char* expect;
  };
  const DWORD all = CRoFontStyle::FLAG_BOLD | CRoFontStyle::FLAG_ITALIC | CRoFontStyle::FLAG_UNDERLINE |
                    CRoFontStyle::FLAG_STRIKEOUT | CRoFontStyle::FLAG_TWICE | CRoFontStyle::FLAG_SHIFTJIS |
                    CRoFontStyle::FLAG_TWICESPACE | CRoFontStyle::FLAG_DETAILED | CRoFontStyle::FLAG_USED;
  const Case cases[] = {
      {"bold italic", Font("Arial", CRoFontStyle::FLAG_BOLD | CRoFontStyle::FLAG_ITALIC), 3, "Arial B･I"},
      {"vector", Font(""), 3, "(Vector)"},
      {"stored name", Font("Arial", CRoFontStyle::FLAG_BOLD, 932, "名前"), 0, "名前"},
      {"letters only, none set", Font("Arial"), 2, ""},
      {"every letter in order", Font("", all), 2, "B･I･U･O･W･S･D"},
      {"face and language", Font("ＭＳ 明朝", 0, 932), 5, "ＭＳ 明朝 Japanese"},
      {"language alone", Font("x", 0, 932), 4, "Japanese"},
      {"no code page", Font("x", CRoFontStyle::FLAG_DETAILED), 7, "x D"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.font.GetName(c.flags), c.expect) << c.what;
  // A name for flags 2 stays empty right after a name for flags 1 of another entry.
  const CRoFontStyle a = Font("Arial"), b = Font("Times");
  EXPECT_STREQ(a.GetName(1), "Arial");
  EXPECT_STREQ(b.GetName(2), "");
}

TEST(FigTableFontEntry, CodePagesEqualityAndFaces) {
  CRoFontStyle vector = Font("", 0, 1252);
  EXPECT_EQ(vector.GetCodePage(), 932);
  EXPECT_FALSE(vector.IsTrueType());
  EXPECT_TRUE(vector.IsValid());
  CRoFontStyle missing = Font("NoSuchFace", 0, 1252);
  EXPECT_EQ(missing.GetCodePage(), 1252);
  EXPECT_TRUE(missing.IsTrueType());
  EXPECT_FALSE(missing.IsFixedPitch());
  EXPECT_FALSE(missing.IsVariablePitch());
  EXPECT_FALSE(missing.IsMBCSFont());

  EXPECT_TRUE(Font("Arial", 1, 932) == Font("Arial", 1, 932, "other name"));
  EXPECT_TRUE(Font("Arial", 1, 932) != Font("Arial", 1, 1252));
  EXPECT_TRUE(Font("Arial", 1, 932) != Font("Arial", 3, 932));
  EXPECT_TRUE(Font("Arial", 1, 932) != Font("Arial2", 1, 932));

  EXPECT_TRUE(Font("@ＭＳ 明朝").IsVertical());
  EXPECT_FALSE(Font("ＭＳ 明朝").IsVertical());
  EXPECT_STREQ(CRoFontStyle::GetSubFaceName("@ＭＳ 明朝"), "@ＭＳ ゴシック");
  EXPECT_STREQ(CRoFontStyle::GetSubFaceName("@"), "ＭＳ ゴシック");
  EXPECT_STREQ(CRoFontStyle::GetSubFaceName("Arial"), "ＭＳ ゴシック");
  EXPECT_STREQ(CRoFontStyle::GetSubFaceName(nullptr), "ＭＳ ゴシック");

  const CRoFontStyle copy(Font("Arial", 9, 932, "n"));
  EXPECT_STREQ(copy.GetFaceName(), "Arial");
  EXPECT_STREQ(copy.GetStoredName(), "n");
  EXPECT_EQ(copy.GetFlags(), 9u);
}

// The faces Japanese drawings name are found as the installed IPA fonts.
TEST(FigTableFontEntry, SystemFontIsTheInstalledFace) {
  struct Case {
    const char* face;
    int valid, vertical, fixed, variable, mbcs;
  };
  const Case cases[] = {
      {"ＭＳ ゴシック", 1, 0, 1, 0, 1},
      {"@ＭＳ 明朝", 1, 1, 1, 0, 1},
      {"ＭＳ Ｐゴシック", 1, 0, 0, 1, 1},
      {"IPAPMincho", 1, 0, 0, 1, 1},
      {"NoSuchFace", 0, 0, 0, 0, 0},
      {"@NoSuchFace", 0, 1, 0, 0, 0},  // vertical by the stored name
      {"", 1, 0, 0, 0, 0},             // the vector font
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CRoFontStyle f = Font(c.face);
    EXPECT_EQ(f.IsValid(), c.valid);
    EXPECT_EQ(f.IsVertical(), c.vertical);
    EXPECT_EQ(f.IsFixedPitch(), c.fixed);
    EXPECT_EQ(f.IsVariablePitch(), c.variable);
    EXPECT_EQ(f.GetCharSet(), c.mbcs ? 128 : 0);
    EXPECT_EQ(f.IsMBCSFont(), c.mbcs);
  }

  // A changed face looks the font up again; a copy and a loaded entry look it up themselves.
  CRoFontStyle f = Font("ＭＳ ゴシック");
  f.SetFaceName("NoSuchFace");
  EXPECT_FALSE(f.IsValid());
  EXPECT_EQ(f.GetCharSet(), 0);
  f.SetFaceName("ＭＳ 明朝");
  const CRoFontStyle copy(f);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_TRUE(copy.IsFixedPitch());
  CRoFontStyleCtrl t;
  t.Add(f, 3);
  CRoFontStyleCtrl r;
  ASSERT_EQ(Load(r, Save(t)), -1);
  ASSERT_NE(r.GetStyle(3), nullptr);
  EXPECT_TRUE(r.GetStyle(3)->IsValid());
  EXPECT_EQ(r.GetStyle(3)->GetCharSet(), 128);
}

// Start-up installs the installed-face test that character sets of faces ask.
TEST(FigTableFontEntry, StartUpInstallsTheFaceTest) {
  ASSERT_EQ(_roKernel_InitInstance(), 0);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(932, "ＭＳ ゴシック"), 128);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(932, "@ＭＳ Ｐ明朝"), 128);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(932, "NoSuchFace"), 1);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(936, "ＭＳ ゴシック"), 1);  // no simplified Chinese glyphs
  CRoLocaleHelper::SetFaceExistsProc(nullptr);
  delete AfxFindDynLinkLibrary(HalcorDLL.hModule);
}

TEST(FigTableFontTable, AddLookupAndUsage) {
  CRoFontStyleCtrl t;
  EXPECT_EQ(t.Add(Font(""), -1), 0);
  EXPECT_EQ(t.GetAt(0)->GetStyleNo(), 0);
  EXPECT_TRUE(t.GetAt(0)->IsReserved());
  EXPECT_EQ(t.Add(Font(""), 500), 1);  // names are not checked
  EXPECT_EQ(t.GetAt(1)->GetStyleNo(), 1);
  EXPECT_EQ(t.Add(Font("Arial"), 1), -1);
  EXPECT_EQ(t.Add(Font("Arial", CRoFontStyle::FLAG_BOLD), 20), 2);
  EXPECT_EQ(t.GetIndex("Arial B"), 2);
  EXPECT_EQ(t.GetIndex("Arial"), -1);  // the composed name, not the face
  EXPECT_EQ(t.GetIndex("(Vector)"), 0);
  EXPECT_EQ(t.GetStyle("Arial B"), t.GetStyle(20));
  EXPECT_EQ(t.SetStyle(20, Font("Times", 0, 1252)), 1);
  EXPECT_STREQ(t.GetStyle(20)->GetFaceName(), "Times");
  EXPECT_EQ(t.GetStyle(20)->GetStyleNo(), 20);
  EXPECT_EQ(t.SetStyle(21, Font("Times")), 0);
  t.GetAt(0)->SetUsed(1);
  EXPECT_EQ(t.Modify(), 1);
  EXPECT_FALSE(t.GetAt(0)->IsUsed());
  CRoFontStyleCtrl c;
  c = t;
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_TRUE(*c.GetAt(2) == *t.GetAt(2));
}

Bytes EntryImage(unsigned version, const char* name, const char* face, unsigned number, uint32_t flags,
                 unsigned codePage) {
  Bytes b;
  b.str("@FontStyle@").u32(version);
  if (version == 2) b.str(name);
  b.str(face).u16(number).u32(flags).u16(codePage).zeros(14);
  return b;
}

TEST(FigTableFontStored, GoldenRoundTripAndOlderEntries) {
  CRoFontStyleCtrl t;
  t.Add(Font(""), 0);
  t.Add(Font("ＭＳ 明朝", 3, 932, "明朝"), 4);
  Bytes want;
  want.str("@FontStyleCtrl@").u32(1).u32(2);
  want.s += EntryImage(2, "", "", 0, 0, 0).s;
  want.s += EntryImage(2, "明朝", "ＭＳ 明朝", 4, 3, 932).s;
  const std::string image = Save(t);
  EXPECT_EQ(image, want.s);
  CRoFontStyleCtrl r;
  ASSERT_EQ(Load(r, image), -1);
  EXPECT_EQ(Save(r), image);

  // A version-1 entry has no name; two entries under one number keep the first.
  Bytes old;
  old.str("@FontStyleCtrl@").u32(1).u32(2);
  old.s += EntryImage(1, "", "Arial", 7, 1, 1252).s;
  old.s += EntryImage(1, "", "Times", 7, 0, 0).s;
  ASSERT_EQ(Load(r, old.s), -1);
  ASSERT_EQ(r.GetCount(), 1);
  EXPECT_STREQ(r.GetStyle(7)->GetFaceName(), "Arial");
  EXPECT_STREQ(r.GetStyle(7)->GetStoredName(), "");
}

TEST(FigTableFontStored, DamageFailsCleanly) {
  CRoFontStyleCtrl t;
  t.Add(Font("Arial"), 1);
  t.Add(Font("Times"), 2);
  const std::string image = Save(t);
  std::string badTag = image;
  badTag[3] = '?';
  std::string name;
  CRoFontStyleCtrl r;
  EXPECT_EQ(Load(r, badTag, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoFontStyleCtrl");
  const size_t last = image.size() - EntryImage(2, "", "Times", 2, 0, 0).s.size();
  std::string badVersion = image;
  badVersion[last + 12] = 3;
  for (const std::string& bytes : {image.substr(0, image.size() - 4), badVersion}) {
    CRoFontStyleCtrl e;
    e.Add(Font("x"), 5);
    ASSERT_EQ(Load(e, bytes), -1);
    EXPECT_EQ(e.GetCount(), 0);
  }
  CRoFontStyle s;
  EXPECT_EQ(Load(s, image.substr(last, image.size() - last - 1), &name), CArchiveException::endOfFile);
  EXPECT_EQ(name, "CRoFontStyle");
  EXPECT_EQ(Load(s, badVersion.substr(last), &name), CArchiveException::badSchema);
}

}  // namespace fig_fontstyle_test
