// Tests kernel/figure/RoCharStyle.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoCharStyle.h"

namespace fig_table_test {

// Little-endian byte image built by hand, independent of the writer.
using brask_test::Bytes;

using brask_test::Load;
using brask_test::Save;

ChrInfo Info(double h, double w, uint8_t pen, uint16_t color, uint8_t font, uint8_t hline, uint8_t option) {
  ChrInfo c;
  memset(&c, 0, sizeof(c));
  c.Height = h;
  c.Width = w;
  c.Space = 0.5;
  c.Slant = 15.0;
  c.LineSpace = 1.0;
  ChrAttr a;
  memset(&a, 0, sizeof(a));
  a.pen = pen;
  a.ColorNo = color;
  a.Vbase = 1;
  a.Hbase = 2;
  a.Hline = hline;
  a.FontNo = font;
  a.Option = option;
  c.Attr = a;
  return c;
}

CRoCharStyle Style(const char* name, DWORD mask = 0) {
  CRoCharStyle s;
  s.SetName(name);
  s.SetAttr(mask);
  return s;
}

// ---------------------------------------------------------------------------
// Numbering, names and current slots.

struct AddCase {
  const char* what;
  int wanted;
  int expectIndex;
  int expectNo;  // number of the new entry, when added
};

class FigTableAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(FigTableAdd, NumbersOnAnEmptyTable) {
  const AddCase c = GetParam();
  CRoCharStyleCtrl t;
  ASSERT_EQ(t.Add(Style("A"), c.wanted), c.expectIndex) << c.what;
  EXPECT_EQ(t.GetAt(0)->GetStyleNo(), c.expectNo) << c.what;
  EXPECT_EQ(t.GetIndex(c.expectNo), 0);
  EXPECT_STREQ(t.GetStyle(static_cast<WORD>(c.expectNo))->GetName(), "A");
}

INSTANTIATE_TEST_SUITE_P(Cases, FigTableAdd,
                         ::testing::Values(AddCase{"above the range", 300, 0, 1}, AddCase{"negative", -1, 0, 1},
                                           AddCase{"zero is free", 0, 0, 0}, AddCase{"given", 255, 0, 255}));

TEST(FigTableNumbers, RefusalsAndAutomaticNumbers) {
  CRoCharStyleCtrl t;
  ASSERT_EQ(t.Add(Style("一般"), -1), 0);
  EXPECT_EQ(t.Add(Style("一般"), 7), -1);  // same name
  EXPECT_EQ(t.Add(Style("一般 "), -1), 1);
  EXPECT_EQ(t.Add(Style("x"), 1), -1);  // taken number
  EXPECT_EQ(t.GetCount(), 2);
  // Automatic numbers run on from the remembered key.
  EXPECT_EQ(t.GetAt(1)->GetStyleNo(), 2);
  ASSERT_EQ(t.Add(Style("c"), -1), 2);
  EXPECT_EQ(t.GetAt(2)->GetStyleNo(), 3);
  // A removed number is given out again first.
  ASSERT_EQ(t.Remove(1), 1);
  ASSERT_EQ(t.Add(Style("d"), -1), 2);
  EXPECT_EQ(t.GetAt(2)->GetStyleNo(), 2);
  EXPECT_EQ(t.GetIndex(2), 2);
  EXPECT_EQ(t.GetStyle(static_cast<WORD>(3))->GetName(), CString("c"));
  EXPECT_EQ(t.GetIndex("d"), 2);
  EXPECT_EQ(t.GetIndex("D"), -1);  // names compare exactly
  EXPECT_EQ(t.GetStyle("nothing"), nullptr);
  EXPECT_EQ(t.GetIndex(99), -1);
}

TEST(FigTableNumbers, ExhaustedRangeRefusesOnlyAutomaticNumbers) {
  CRoCharStyleCtrl t;
  for (int n = 1; n <= 255; ++n) ASSERT_EQ(t.Add(Style(std::to_string(n).c_str()), -1), n - 1);
  EXPECT_EQ(t.GetAt(254)->GetStyleNo(), 255);
  EXPECT_EQ(t.Add(Style("more"), -1), -1);
  EXPECT_EQ(t.Add(Style("more"), 300), -1);
  EXPECT_EQ(t.Add(Style("zero"), 0), 255);  // 0 lies outside the automatic range
  EXPECT_EQ(t.GetCount(), 256);
}

TEST(FigTableSlots, FirstAddFillsBothSlotsAndSettersCheck) {
  CRoCharStyleCtrl t;
  EXPECT_EQ(t.GetActiveIndex(0), -1);
  EXPECT_EQ(t.GetActiveNo(1), -1);
  ASSERT_EQ(t.Add(Style("一般"), 1), 0);
  ASSERT_EQ(t.Add(Style("寸法文字"), 2), 1);
  EXPECT_EQ(t.GetActiveIndex(0), 0);
  EXPECT_EQ(t.GetActiveIndex(1), 0);
  EXPECT_EQ(t.SetActiveNo(2, 1), 1);
  EXPECT_EQ(t.GetActiveIndex(1), 1);
  EXPECT_EQ(t.GetActiveNo(1), 2);
  EXPECT_EQ(t.GetActiveNo(0), 1);
  EXPECT_EQ(t.SetActiveNo(9, 0), 0);
  EXPECT_EQ(t.SetActiveIndex(2, 0), 0);
  EXPECT_EQ(t.SetActiveIndex(-1, 0), 0);
  // A slot whose entry went away answers -1 and is refilled by the next Add.
  ASSERT_EQ(t.Remove(1), 1);
  EXPECT_EQ(t.GetActiveIndex(1), -1);
  ASSERT_EQ(t.Add(Style("新"), -1), 1);
  EXPECT_EQ(t.GetActiveIndex(1), 1);
  EXPECT_EQ(t.GetActiveIndex(0), 0);
}

TEST(FigTableEdit, RemoveSwapSetStyleAndIndexErrors) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 10);
  t.Add(Style("b"), 20);
  t.Add(Style("c"), 30);
  EXPECT_EQ(t.Remove(3), 0);
  EXPECT_EQ(t.Swap(0, 2), 1);
  EXPECT_STREQ(t.GetAt(0)->GetName(), "c");
  EXPECT_EQ(t.GetAt(0)->GetStyleNo(), 30);  // numbers stay with their entries
  EXPECT_EQ(t.GetIndex(30), 0);
  EXPECT_EQ(t.GetIndex(10), 2);

  CRoCharStyle repl = Style("B2", CRoCharStyle::USE_FONT);
  repl.SetStyleNo(99);
  EXPECT_EQ(t.SetStyle(20, repl), 1);
  EXPECT_STREQ(t.GetStyle(static_cast<WORD>(20))->GetName(), "B2");
  EXPECT_EQ(t.GetStyle(static_cast<WORD>(20))->GetStyleNo(), 20);
  EXPECT_EQ(t.GetStyle(static_cast<WORD>(20))->GetAttr(), CRoCharStyle::USE_FONT);
  EXPECT_EQ(t.SetStyle(21, repl), 0);

  auto invalidArg = [](auto fn) {
    try {
      fn();
    } catch (CInvalidArgException* x) {
      x->Delete();
      return true;
    }
    return false;
  };
  EXPECT_TRUE(invalidArg([&] { t.Swap(0, 3); }));
  EXPECT_TRUE(invalidArg([&] { t.Swap(-1, 0); }));
  EXPECT_TRUE(invalidArg([&] { (void)t[3]; }));
  EXPECT_EQ(t[1], t.GetAt(1));
  EXPECT_EQ(t.GetAt(3), nullptr);

  EXPECT_EQ(t.Remove(-1), 1);
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.GetStyle(static_cast<WORD>(30)), nullptr);
}

TEST(FigTableCopy, DeepCopyKeepsOrderNumbersAndSlots) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 5);
  t.Add(Style("b"), 3);
  t.SetActiveIndex(1, 1);
  CRoCharStyleCtrl c(t);
  ASSERT_EQ(c.GetCount(), 2);
  EXPECT_NE(c.GetAt(0), t.GetAt(0));
  EXPECT_EQ(c.GetAt(1)->GetStyleNo(), 3);
  EXPECT_EQ(c.GetIndex(3), 1);
  EXPECT_EQ(c.GetActiveIndex(0), 0);
  EXPECT_EQ(c.GetActiveIndex(1), 1);
  c.GetAt(0)->SetName("changed");
  EXPECT_STREQ(t.GetAt(0)->GetName(), "a");

  CRoCharStyleCtrl d;
  d.Add(Style("old"), 1);
  d = t;
  EXPECT_EQ(d.GetCount(), 2);
  EXPECT_EQ(d.GetIndex("old"), -1);
  EXPECT_EQ(d.Update(c), 1);
  EXPECT_STREQ(d.GetAt(0)->GetName(), "changed");
  d = d;
  EXPECT_EQ(d.GetCount(), 2);
}

TEST(FigTableUndo, NothingIsRecordedWithoutAnUndoControl) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 1);
  EXPECT_EQ(t.PutUndoRecAdd(0), 0);
  EXPECT_EQ(t.PutUndoRecAdd(1), 0);
  EXPECT_EQ(t.PutUndoRecRemove(0), 0);
  EXPECT_EQ(t.PutUndoRecRemove(-1), 0);
  EXPECT_EQ(t.PutUndoRec(RO_FIG_UNDO_ADD, t.GetAt(0), 1), 0);
}

TEST(FigTableUsage, ScanResetsCountsAndCountsCurrentSlots) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 1);
  t.Add(Style("b"), 2);
  t.GetAt(1)->SetUsed(1);
  t.GetAt(1)->SetUsed(1);
  EXPECT_EQ(t.GetAt(1)->GetUsedCount(), 2u);
  EXPECT_EQ(t.SetUseStyle(0), 1);
  EXPECT_FALSE(t.GetAt(1)->IsUsed());
  // Both slots name entry 0: it gets two uses.
  EXPECT_EQ(t.SetUseStyle(1), 1);
  EXPECT_EQ(t.GetAt(0)->GetUsedCount(), 2u);
  t.SetActiveIndex(1, 1);
  EXPECT_EQ(t.Modify(), 1);
  EXPECT_EQ(t.GetAt(0)->GetUsedCount(), 1u);
  EXPECT_EQ(t.GetAt(1)->GetUsedCount(), 1u);
}

// ---------------------------------------------------------------------------
// One style's settings and use mask.

TEST(FigTableStyle, NamesAndMaskAccessors) {
  CRoCharStyle s;
  EXPECT_EQ(s.SetName(nullptr), 0);
  EXPECT_EQ(s.SetName(""), 0);
  EXPECT_EQ(s.SetName("一般"), 1);
  EXPECT_EQ(s.SetName(""), 0);
  EXPECT_STREQ(s.GetName(), "一般");
  struct Bit {
    void (CRoCharStyle::*set)(int);
    int (CRoCharStyle::*is)() const;
    DWORD bit;
  };
  const Bit bits[] = {
      {&CRoCharStyle::UsePen, &CRoCharStyle::IsUsePen, 1u << 0},
      {&CRoCharStyle::UseColor, &CRoCharStyle::IsUseColor, 1u << 1},
      {&CRoCharStyle::UseVBase, &CRoCharStyle::IsUseVBase, 1u << 3},
      {&CRoCharStyle::UseHBase, &CRoCharStyle::IsUseHBase, 1u << 4},
      {&CRoCharStyle::UseFont, &CRoCharStyle::IsUseFont, 1u << 5},
      {&CRoCharStyle::UseHLine, &CRoCharStyle::IsUseHLine, 1u << 6},
      {&CRoCharStyle::UseDir, &CRoCharStyle::IsUseDir, 1u << 7},
      {&CRoCharStyle::UseHeight, &CRoCharStyle::IsUseHeight, 1u << 16},
      {&CRoCharStyle::UseWidth, &CRoCharStyle::IsUseWidth, 1u << 17},
      {&CRoCharStyle::UseDist, &CRoCharStyle::IsUseDist, 1u << 18},
      {&CRoCharStyle::UseSlope, &CRoCharStyle::IsUseSlope, 1u << 19},
      {&CRoCharStyle::UseSlant, &CRoCharStyle::IsUseSlant, 1u << 20},
      {&CRoCharStyle::UseLineDist, &CRoCharStyle::IsUseLineDist, 1u << 21},
  };
  for (const Bit& b : bits) {
    s.SetAttr(0x4u);  // a bit without meaning stays put
    (s.*b.set)(1);
    EXPECT_EQ(s.GetAttr(), b.bit | 0x4u);
    EXPECT_TRUE((s.*b.is)());
    (s.*b.set)(0);
    EXPECT_EQ(s.GetAttr(), 0x4u);
    EXPECT_FALSE((s.*b.is)());
  }
}

TEST(FigTableStyle, MaskedCopiesTakeOnlySelectedFields) {
  CRoCharStyle s = Style("s", CRoCharStyle::USE_HEIGHT | CRoCharStyle::USE_FONT | CRoCharStyle::USE_HLINE |
                                  CRoCharStyle::USE_DIR);
  const ChrInfo mine = Info(5.0, 4.0, 3, 7, 9, 1, 0x01);
  s.SetChrInfo(&mine, 0);

  ChrInfo target = Info(1.0, 2.0, 4, 8, 2, 0, 0xF0);
  ASSERT_EQ(s.GetChrInfo(&target, 1), 1);
  EXPECT_EQ(+target.Height, 5.0);
  EXPECT_EQ(+target.Width, 2.0);
  const ChrAttr ta = target.Attr;
  EXPECT_EQ(+ta.FontNo, 9);
  EXPECT_EQ(+ta.pen, 4);
  EXPECT_EQ(+ta.Hline, 1);        // masked Get takes the underline
  EXPECT_EQ(+ta.Option, 0xF1);    // only bit 0 replaced
  ASSERT_EQ(s.GetChrInfo(&target, 0), 1);
  EXPECT_EQ(memcmp(&target, &mine, sizeof(ChrInfo)), 0);
  EXPECT_EQ(s.GetChrInfo(nullptr, 0), 0);

  const ChrInfo src = Info(7.0, 6.0, 1, 1, 4, 0, 0x00);
  ASSERT_EQ(s.SetChrInfo(&src, 1), 1);
  ChrInfo now;
  s.GetChrInfo(&now, 0);
  const ChrAttr na = now.Attr;
  EXPECT_EQ(+now.Height, 7.0);
  EXPECT_EQ(+now.Width, 4.0);
  EXPECT_EQ(+na.FontNo, 4);
  EXPECT_EQ(+na.Hline, 1);  // a masked Set never takes the underline
  EXPECT_EQ(+na.Option, 0x00);
  EXPECT_EQ(+na.pen, 3);
  EXPECT_EQ(s.SetChrInfo(nullptr, 1), 0);
}

struct EqualCase {
  const char* what;
  DWORD mask;
  int masked;
  ChrInfo other;
  int expect;
};

TEST(FigTableStyle, IsEqualComparesSelectedFields) {
  const ChrInfo base = Info(5.0, 4.0, 3, 7, 9, 0, 0x01);
  const EqualCase cases[] = {
      {"identical", 0, 0, base, 1},
      {"underline never counts", 0, 0, Info(5.0, 4.0, 3, 7, 9, 1, 0x01), 1},
      {"height within 0.001", 0, 0, Info(5.0009, 4.0, 3, 7, 9, 0, 0x01), 1},
      {"height off by 0.001", 0, 0, Info(5.001, 4.0, 3, 7, 9, 0, 0x01), 0},
      {"pen differs", 0, 0, Info(5.0, 4.0, 4, 7, 9, 0, 0x01), 0},
      {"direction bit differs", 0, 0, Info(5.0, 4.0, 3, 7, 9, 0, 0x00), 0},
      {"other option bits ignored", 0, 0, Info(5.0, 4.0, 3, 7, 9, 0, 0xFF), 1},
      {"masked: direction equal", CRoCharStyle::USE_DIR, 1, Info(1, 1, 0, 0, 0, 0, 0x03), 1},
      {"masked: direction differs", CRoCharStyle::USE_DIR, 1, Info(5.0, 4.0, 3, 7, 9, 0, 0x02), 0},
      {"masked: unselected pen", CRoCharStyle::USE_HEIGHT, 1, Info(5.0, 1.0, 0, 0, 0, 0, 0), 1},
      {"masked: selected colour", CRoCharStyle::USE_COLOR, 1, Info(5.0, 4.0, 3, 8, 9, 0, 0x01), 0},
      {"mask ignored unmasked", CRoCharStyle::USE_HEIGHT, 0, Info(5.0, 1.0, 3, 7, 9, 0, 0x01), 0},
  };
  for (const EqualCase& c : cases) {
    CRoCharStyle s = Style("s", c.mask);
    s.SetChrInfo(&base, 0);
    EXPECT_EQ(s.IsEqual(&c.other, c.masked), c.expect) << c.what;
  }
  EXPECT_EQ(Style("s").IsEqual(nullptr, 0), 0);
}

// ---------------------------------------------------------------------------
// Stored forms.

Bytes StyleImage(const char* name, unsigned number, uint32_t mask, const ChrInfo& c) {
  const ChrAttr a = c.Attr;
  Bytes b;
  b.str("@CharStyle@").u32(2).str(name).u16(number).u32(mask);
  b.f64(c.Height).f64(c.Width).f64(c.Space).f64(c.Slope).f64(c.Slant).f64(c.LineSpace);
  b.u8(a.pen).u16(a.ColorNo).u8(a.Vbase).u8(a.Hbase).u8(a.Hline).u8(a.FontNo).u8(a.Option);
  b.zeros(16);
  return b;
}

TEST(FigTableStored, GoldenTableImage) {
  const ChrInfo c = Info(3.5, 3.0, 2, 0x0102, 3, 1, 1);
  CRoCharStyleCtrl t;
  CRoCharStyle s = Style("一般", 0x10001);
  s.SetChrInfo(&c, 0);
  t.Add(s, 1);
  t.Add(Style("寸法文字"), 2);
  t.SetActiveIndex(1, 1);

  Bytes want;
  want.str("@CharStyleCtrl@").u32(1).u32(2).u32(0).u32(1);
  want.s += StyleImage("一般", 1, 0x10001, c).s;
  ChrInfo zero;
  memset(&zero, 0, sizeof(zero));
  want.s += StyleImage("寸法文字", 2, 0, zero).s;
  EXPECT_EQ(Save(t), want.s);
}

TEST(FigTableStored, RoundTripKeepsEntriesAndSlots) {
  CRoCharStyleCtrl t;
  const ChrInfo c = Info(3.5, 3.0, 2, 300, 3, 1, 1);
  CRoCharStyle s = Style("一般", CRoCharStyle::USE_PEN | CRoCharStyle::USE_SLANT);
  s.SetChrInfo(&c, 0);
  t.Add(Style("x"), 40);
  t.Add(s, 7);
  t.SetActiveNo(7, 0);
  const std::string image = Save(t);

  CRoCharStyleCtrl r;
  r.Add(Style("stale"), 1);
  ASSERT_EQ(Load(r, image), -1);
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetIndex("stale"), -1);
  EXPECT_EQ(r.GetIndex(40), 0);
  const CRoCharStyle* back = r.GetStyle(static_cast<WORD>(7));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetName(), "一般");
  EXPECT_EQ(back->GetAttr(), s.GetAttr());
  ChrInfo got;
  back->GetChrInfo(&got, 0);
  EXPECT_EQ(memcmp(&got, &c, sizeof(c)), 0);
  EXPECT_EQ(r.GetActiveNo(0), 7);
  EXPECT_EQ(r.GetActiveNo(1), 40);
  EXPECT_EQ(Save(r), image);
}

TEST(FigTableStored, VersionOneStyleWidensItsFloats) {
  Bytes b;
  b.str("@CharStyle@").u32(1).str("古").u16(4).u32(0x20);
  b.f32(2.5f).f32(2.0f).f32(0.25f).f32(90.0f).f32(-10.0f).f32(1.5f);
  b.u8(5).u16(12).u8(1).u8(2).u8(1).u8(6).u8(1);
  b.zeros(16);
  CRoCharStyle s;
  ASSERT_EQ(Load(s, b.s), -1);
  EXPECT_STREQ(s.GetName(), "古");
  EXPECT_EQ(s.GetStyleNo(), 4);
  EXPECT_EQ(s.GetAttr(), 0x20u);
  ChrInfo c;
  s.GetChrInfo(&c, 0);
  EXPECT_EQ(+c.Height, 2.5);
  EXPECT_EQ(+c.Space, 0.25);
  EXPECT_EQ(+c.Slant, -10.0);
  EXPECT_EQ(+c.LineSpace, 1.5);
  const ChrAttr a = c.Attr;
  EXPECT_EQ(+a.pen, 5);
  EXPECT_EQ(+a.ColorNo, 12);
  EXPECT_EQ(+a.FontNo, 6);
  EXPECT_EQ(+a.Option, 1);
}

TEST(FigTableStored, DamagedHeadsFailWithTheirCause) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 1);
  const std::string image = Save(t);
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  };
  std::string badTag = image;
  badTag[1] = '#';
  std::string badVersion = image;
  badVersion[16] = 2;
  const Case cases[] = {
      {"tag", badTag, CArchiveException::badIndex},
      {"version", badVersion, CArchiveException::badSchema},
      {"head cut", image.substr(0, 24), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    CRoCharStyleCtrl r;
    r.Add(Style("kept?"), 3);
    std::string name;
    EXPECT_EQ(Load(r, c.bytes, &name), c.cause) << c.what;
    EXPECT_EQ(name, "CRoCharStyleCtrl") << c.what;
  }
}

TEST(FigTableStored, DamagedEntryEmptiesTheTableAndLoadingGoesOn) {
  CRoCharStyleCtrl t;
  t.Add(Style("a"), 1);
  t.Add(Style("b"), 2);
  t.Add(Style("c"), 3);
  const std::string image = Save(t);
  const std::string entry = StyleImage("c", 3, 0, Info(0, 0, 0, 0, 0, 0, 0)).s;
  const size_t third = image.size() - entry.size();
  std::string badEntryTag = image;
  badEntryTag[third + 1] = '#';
  std::string badEntryTagAtEnd = badEntryTag + "more";
  // A count far beyond the entries that follow.
  Bytes huge;
  huge.str("@CharStyleCtrl@").u32(1).u32(0xFFFFFFFFu).u32(0).u32(0);
  huge.s += entry;
  for (const std::string& bytes : {image.substr(0, image.size() - 5), image.substr(0, third + 20), badEntryTag,
                                   badEntryTagAtEnd, huge.s}) {
    CRoCharStyleCtrl r;
    ASSERT_EQ(Load(r, bytes), -1);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.GetActiveIndex(0), -1);
    EXPECT_EQ(r.Add(Style("new"), -1), 0);  // the emptied table still works
  }
  // A name whose stored length runs far past the data.
  Bytes longName;
  longName.str("@CharStyleCtrl@").u32(1).u32(1).u32(0).u32(0).str("@CharStyle@").u32(2).u8(255).u16(0xFFFF).u32(
      0xFFFFFFF0u);
  CRoCharStyleCtrl r;
  ASSERT_EQ(Load(r, longName.s), -1);
  EXPECT_EQ(r.GetCount(), 0);

  // The entry's own error names the entry class.
  CRoCharStyle s;
  std::string name;
  EXPECT_EQ(Load(s, entry.substr(0, entry.size() - 3), &name), CArchiveException::endOfFile);
  EXPECT_EQ(name, "CRoCharStyle");
  EXPECT_EQ(Load(s, "\x03@X@", &name), CArchiveException::badIndex);
}

TEST(FigTableStored, MoreEntriesThanNumbersLoadAsStored) {
  // 257 entries, the last one under 256, which Add would never give out.
  Bytes b;
  b.str("@CharStyleCtrl@").u32(1).u32(257).u32(0).u32(256);
  for (unsigned n = 0; n <= 256; ++n) b.s += StyleImage(("s" + std::to_string(n)).c_str(), n, 0, Info(0, 0, 0, 0, 0, 0, 0)).s;
  CRoCharStyleCtrl r;
  ASSERT_EQ(Load(r, b.s), -1);
  EXPECT_EQ(r.GetCount(), 257);
  EXPECT_EQ(r.GetIndex(256), 256);
  EXPECT_EQ(r.GetActiveNo(1), 256);
}

TEST(FigTableStored, LoadingTakesEntriesAsStored) {
  // Two entries under one number and a slot beyond the table: read as they are.
  Bytes b;
  b.str("@CharStyleCtrl@").u32(1).u32(2).u32(5).u32(0);
  b.s += StyleImage("a", 9, 0, Info(0, 0, 0, 0, 0, 0, 0)).s;
  b.s += StyleImage("a", 9, 0, Info(0, 0, 0, 0, 0, 0, 0)).s;
  CRoCharStyleCtrl r;
  ASSERT_EQ(Load(r, b.s), -1);
  EXPECT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetActiveIndex(0), -1);
  EXPECT_EQ(r.GetActiveIndex(1), 0);
  EXPECT_EQ(r.GetIndex(9), 1);
  EXPECT_EQ(r.Remove(0), 1);
  EXPECT_EQ(r.Remove(0), 1);
  EXPECT_EQ(r.GetCount(), 0);
}

}  // namespace fig_table_test
