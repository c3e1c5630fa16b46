// Tests kernel/figure/RoLineStyle.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLineStyle.h"
#include "view/RoGdi.h"

namespace fig_linestyle_test {

using brask_test::Bytes;

using brask_test::Load;
using brask_test::Save;

LinePitch Pitch(std::vector<std::pair<float, float>> pairs) {
  LinePitch p;
  memset(&p, 0, sizeof(p));
  p.count = static_cast<uint8_t>(pairs.size());
  for (size_t i = 0; i < pairs.size() && i < 8; ++i) p.pair[i] = LinePitchPair{pairs[i].first, pairs[i].second};
  return p;
}

// Pattern fields copied out of the packed record.
float Dash(const LinePitch& p, int i) {
  const LinePitchPair q = p.pair[i];
  return q.dash;
}
float Gap(const LinePitch& p, int i) {
  const LinePitchPair q = p.pair[i];
  return q.gap;
}

CRoLineStyle Style(const char* name, std::vector<std::pair<float, float>> pairs = {}, WORD base = 0) {
  CRoLineStyle s;
  s.SetName(name);
  const LinePitch p = Pitch(pairs);
  s.SetPitch(&p);
  s.SetBaseNo(base);
  return s;
}

// The pattern bits of a drawing-context style as '1' and '0'.
std::string Bits(const CRoGdi::_DGSTYLE& s) {
  std::string out;
  for (int i = 0; i < s.nBitCount; ++i) out += CRoGdi::IsBit(s.dwPattern, i) ? '1' : '0';
  return out;
}

// ---------------------------------------------------------------------------
// One style.

TEST(FigLineStyleEntry, BaseNumbersAndNames) {
  struct Case {
    WORD number, base, expect;
  };
  for (const Case& c : {Case{3, 0, 3}, Case{3, 5, 3}, Case{0, 6, 0}, Case{12, 4, 4}, Case{12, 9, 0}, Case{7, 6, 6}}) {
    CRoLineStyle s;
    s.SetStyleNo(c.number);
    s.SetBaseNo(c.base);
    EXPECT_EQ(s.GetBaseNo(), c.expect) << c.number << "/" << c.base;
    EXPECT_EQ(s.IsReserved(), c.number < 7);
  }
  const char* names[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "三点鎖線", "補助線"};
  for (int n = 0; n < 7; ++n) EXPECT_STREQ(CRoLineStyle::GetBaseName(n), names[n]);
  EXPECT_TRUE(CRoLineStyle::GetBaseName(7).IsEmpty());
  EXPECT_TRUE(CRoLineStyle::GetBaseName(-1).IsEmpty());
}

TEST(FigLineStyleEntry, PitchLimitsAndSolidity) {
  CRoLineStyle s;
  EXPECT_EQ(s.SetName(""), 0);
  EXPECT_EQ(s.SetName(nullptr), 0);
  const LinePitch full = Pitch({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}});
  s.SetPitch(&full);
  LinePitch many = Pitch({{9, 9}, {9, 9}});
  many.count = 12;
  s.SetPitch(&many);
  EXPECT_EQ(s.GetDivision(), 8);
  LinePitch got;
  ASSERT_EQ(s.GetPitch(&got), 1);
  EXPECT_EQ(Dash(got, 1), 9.0f);
  EXPECT_EQ(Dash(got, 2), 0.0f);  // copied from the source's unused pairs
  const LinePitch two = Pitch({{1, 2}});
  s.SetPitch(&two);
  s.GetPitch(&got);
  EXPECT_EQ(got.count, 1);
  EXPECT_EQ(Dash(got, 1), 9.0f);  // pairs beyond the count keep their values
  EXPECT_EQ(s.GetPitch(nullptr), 0);
  s.SetPitch(nullptr);
  EXPECT_EQ(s.GetDivision(), 0);

  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> pairs;
    int solid;
  };
  const Case cases[] = {
      {"no pairs", {}, 1},
      {"all gaps 0", {{3, 0}, {1, 0}}, 1},
      {"no dash", {{0, 2}}, 1},
      {"dash and gap", {{3, 0}, {1, 1}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Style("x", c.pairs).IsSolid(), c.solid) << c.what;

  s.SetUsed(1);
  s.SetUsed(1);
  EXPECT_TRUE(s.IsUsed());
  EXPECT_EQ(s.GetFlags(), 1u << 12);
  EXPECT_EQ(s.GetUsedCount(), 2u);
  s.SetUsed(0);
  EXPECT_FALSE(s.IsUsed());
  EXPECT_EQ(s.GetUsedCount(), 0u);
}

// ---------------------------------------------------------------------------
// Patterns in the drawing context.

struct GdiCase {
  const char* what;
  std::vector<std::pair<float, float>> pairs;
  double scale;
  int bitCount;
  int unit;
  std::vector<int> setBits;  // every set bit
};

class FigLineStyleGdi : public ::testing::TestWithParam<GdiCase> {};

TEST_P(FigLineStyleGdi, PatternBecomesBits) {
  const GdiCase c = GetParam();
  CRoLineStyleCtrl t;
  ASSERT_GE(t.Add(Style("s", c.pairs), 20), 0);
  CRoGdi gdi;
  ASSERT_EQ(t.UpdateGdi(&gdi, c.scale), 1);
  CRoGdi::_DGSTYLE rec;
  ASSERT_EQ(gdi.GetStyle(20, &rec), 1);
  EXPECT_EQ(rec.nBitCount, c.bitCount) << c.what;
  EXPECT_EQ(rec.nPixelPerBit, c.unit) << c.what;
  std::string want(static_cast<size_t>(c.bitCount), '0');
  for (int b : c.setBits) want[static_cast<size_t>(b)] = '1';
  EXPECT_EQ(Bits(rec), want) << c.what;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, FigLineStyleGdi,
    ::testing::Values(GdiCase{"dash 3 gap 1 at 4 px/mm", {{3.0f, 1.0f}}, 4.0, 16, 1, Range(0, 12)},
                      GdiCase{"chain", {{6.0f, 0.5f}, {0.5f, 0.5f}}, 2.0, 15, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}},
                      GdiCase{"dash 0 keeps one bit", {{0.0f, 1.0f}}, 4.0, 5, 1, {0}},
                      // Pixels 1+2400, 1+2400, 1+197: total 5000, unit 2, cut at 2048.
                      GdiCase{"unit 2", {{0.1f, 600.0f}, {0.1f, 600.0f}, {0.1f, 49.25f}}, 4.0, 2048, 2, {0, 1201}},
                      GdiCase{"no pairs is solid", {}, 4.0, 32, 1, Range(0, 32)},
                      GdiCase{"damaged lengths", {{kNaN, -3.0f}}, 4.0, 1, 1, {0}}));

TEST(FigLineStyleGdiSlots, EverySlotIsResetAndRefusalsChangeNothing) {
  CRoLineStyleCtrl t;
  t.Add(Style("破線", {{3.0f, 1.0f}}), 1);
  CRoGdi gdi;
  gdi.SetStyle(200, 0x0F0F0F0Fu, 1, 0);
  CRoGdi::_DGSTYLE before;
  gdi.GetStyle(200, &before);

  EXPECT_EQ(t.UpdateGdi(nullptr, 4.0), 0);
  EXPECT_EQ(t.UpdateGdi(&gdi, 0.0), 0);  // no figure to give a resolution
  EXPECT_EQ(t.UpdateGdi(&gdi, -1.0), 0);
  EXPECT_EQ(t.UpdateGdi(&gdi, std::nan("")), 0);
  CRoGdi::_DGSTYLE rec;
  gdi.GetStyle(200, &rec);
  EXPECT_EQ(memcmp(&rec, &before, sizeof(rec)), 0);

  ASSERT_EQ(t.UpdateGdi(&gdi, 4.0), 1);
  gdi.GetStyle(200, &rec);
  EXPECT_EQ(rec.nBitCount, 32);
  EXPECT_EQ(rec.dwPattern[0], 0xFFFFFFFFu);
  EXPECT_EQ(rec.nPixelPerBit, 1);
  gdi.GetStyle(1, &rec);
  EXPECT_EQ(rec.nBitCount, 16);
}

TEST(FigLineStyleGdiSlots, HugeLengthsStayInRange) {
  CRoLineStyleCtrl t;
  t.Add(Style("s", {{1e30f, 1e30f}}), 3);
  CRoGdi gdi;
  ASSERT_EQ(t.UpdateGdi(&gdi, 1e6), 1);
  CRoGdi::_DGSTYLE rec;
  gdi.GetStyle(3, &rec);
  EXPECT_EQ(rec.nBitCount, 2048);
  EXPECT_TRUE(CRoGdi::IsBit(rec.dwPattern, 0));
  EXPECT_FALSE(CRoGdi::IsBit(rec.dwPattern, 2047));
}

// Without a scale the patterns take the figure's screen resolution: its
// views get them through the figure's colour hand-over.
TEST(FigLineStyleGdiSlots, NoScaleTakesTheFiguresPixelsPerMillimetre) {
  struct Case {
    const char* what;
    double factor;
    int result;
    int bitCount;  // of "破線" (3.0, 1.0) in slot 1; 0: slot untouched
  };
  const Case cases[] = {
      {"4 px/mm", 4.0, 1, 16},
      {"2 px/mm", 2.0, 1, 8},
      {"no resolution", 0.0, 0, 0},
      {"negative", -4.0, 0, 0},
      {"not a number", std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    CRoFig fig;
    fig.GetFigInt()->SetDisplayFactor(c.factor);
    CRoGdi gdi;
    gdi.SetStyle(1, 0x0F0F0F0Fu, 1, 0);
    CRoGdi::_DGSTYLE before;
    gdi.GetStyle(1, &before);
    EXPECT_EQ(fig.GetLineStyleCtrl()->UpdateGdi(&gdi, 0.0), c.result) << c.what;
    CRoGdi::_DGSTYLE rec;
    gdi.GetStyle(1, &rec);
    if (c.bitCount == 0) {
      EXPECT_EQ(memcmp(&rec, &before, sizeof(rec)), 0) << c.what;
      continue;
    }
    EXPECT_EQ(rec.nBitCount, c.bitCount) << c.what;
    EXPECT_EQ(rec.nPixelPerBit, 1) << c.what;
    std::string want(static_cast<size_t>(c.bitCount), '1');
    for (int i = c.bitCount * 3 / 4; i < c.bitCount; ++i) want[static_cast<size_t>(i)] = '0';
    EXPECT_EQ(Bits(rec), want) << c.what;

    // The same patterns through the figure's hand-over with the line-style flag.
    CRoGdi viaFig;
    ASSERT_EQ(fig.GetFigInt()->UpdateGdi(&viaFig, nullptr, FIGINT_GDI_LINESTYLE), 1);
    viaFig.GetStyle(1, &rec);
    EXPECT_EQ(Bits(rec), want) << c.what;
  }
}

// ---------------------------------------------------------------------------
// The table.

TEST(FigLineStyleTable, AddNumbersAndRefusals) {
  CRoLineStyleCtrl t;
  EXPECT_EQ(t.Add(Style("a"), -1), 0);
  EXPECT_EQ(t.GetAt(0)->GetStyleNo(), 0);  // automatic numbers start at 0
  EXPECT_EQ(t.Add(Style("a"), 9), -1);
  EXPECT_EQ(t.Add(Style("b"), 0), -1);
  EXPECT_EQ(t.Add(Style("b"), 256), 1);
  EXPECT_EQ(t.GetAt(1)->GetStyleNo(), 1);
  EXPECT_EQ(t.GetIndex("b"), 1);
  EXPECT_EQ(t.GetStyle(1), t.GetAt(1));
  EXPECT_EQ(t.GetStyle("a"), t.GetAt(0));
  EXPECT_EQ(t.GetStyle(70000), nullptr);

  CRoLineStyle repl = Style("c", {{2, 2}}, 3);
  repl.SetStyleNo(50);
  EXPECT_EQ(t.SetStyle(1, repl), 1);
  EXPECT_EQ(t.GetStyle(1)->GetStyleNo(), 1);
  EXPECT_STREQ(t.GetStyle(1)->GetName(), "c");
  EXPECT_EQ(t.GetStyle(1)->GetDivision(), 1);
  EXPECT_EQ(t.SetStyle(2, repl), 0);

  EXPECT_EQ(t.Swap(0, 1), 1);
  EXPECT_EQ(t.GetIndex(0), 1);
  EXPECT_EQ(t.Remove(0), 1);
  EXPECT_EQ(t.GetIndex(1), -1);
  EXPECT_EQ(t.Add(Style("d"), -1), 1);
  EXPECT_EQ(t.GetAt(1)->GetStyleNo(), 1);  // the freed number comes back

  CRoLineStyleCtrl c(t);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_NE(c.GetAt(0), t.GetAt(0));
  EXPECT_EQ(c.GetIndex(1), 1);
  EXPECT_EQ(t.PutUndoRecRemove(-1), 0);
  EXPECT_EQ(t.SetUseStyle(1), 1);
  EXPECT_EQ(t.Modify(), 1);
}

TEST(FigLineStyleTable, BaseTypesFillOnlyFreeNamesAndNumbers) {
  CRoLineStyleCtrl t;
  ASSERT_EQ(roLineStyleAddBaseTypes(t), 7);
  const float dashes[7][8] = {{}, {3, 1}, {1, 3}, {6, .5f, .5f, .5f}, {6, .5f, .5f, .5f, .5f, .5f},
                              {6, .5f, .5f, .5f, .5f, .5f, .5f, .5f}, {.25f, 2}};
  const int counts[7] = {0, 1, 1, 2, 3, 4, 1};
  for (int n = 0; n < 7; ++n) {
    const CRoLineStyle* s = t.GetStyle(n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), CRoLineStyle::GetBaseName(n));
    LinePitch p;
    s->GetPitch(&p);
    ASSERT_EQ(p.count, counts[n]);
    for (int i = 0; i < counts[n]; ++i) {
      EXPECT_EQ(Dash(p, i), dashes[n][2 * i]) << n;
      EXPECT_EQ(Gap(p, i), dashes[n][2 * i + 1]) << n;
    }
  }
  EXPECT_EQ(roLineStyleAddBaseTypes(t), 0);

  CRoLineStyleCtrl u;
  u.Add(Style("破線"), 40);
  u.Add(Style("mine"), 3);
  EXPECT_EQ(roLineStyleAddBaseTypes(u), 5);
  EXPECT_EQ(u.GetIndex(1), -1);
  EXPECT_STREQ(u.GetStyle(3)->GetName(), "mine");
}

Bytes StyleImage(const char* name, unsigned number, uint32_t flags, const LinePitch& p, unsigned base) {
  Bytes b;
  b.str("@LineStyle@").u32(1).str(name).u16(number).u32(flags).u8(p.count);
  for (int i = 0; i < 8; ++i) b.f32(p.pair[i].dash).f32(p.pair[i].gap);
  b.u16(base).zeros(14);
  return b;
}

TEST(FigLineStyleStored, GoldenImageAndRoundTrip) {
  CRoLineStyleCtrl t;
  t.Add(Style("破線", {{3.0f, 1.0f}}), 1);
  CRoLineStyle mine = Style("独自", {{6.0f, 0.5f}, {0.5f, 0.5f}}, 3);
  mine.SetUsed(1);
  t.Add(mine, 12);
  Bytes want;
  want.str("@LineStyleCtrl@").u32(1).u32(2);
  want.s += StyleImage("破線", 1, 0, Pitch({{3.0f, 1.0f}}), 0).s;
  want.s += StyleImage("独自", 12, 1u << 12, Pitch({{6.0f, 0.5f}, {0.5f, 0.5f}}), 3).s;
  const std::string image = Save(t);
  EXPECT_EQ(image, want.s);

  CRoLineStyleCtrl r;
  roLineStyleAddBaseTypes(r);
  ASSERT_EQ(Load(r, image), -1);
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetStyle(12)->GetBaseNo(), 3);
  EXPECT_TRUE(r.GetStyle(12)->IsUsed());
  EXPECT_EQ(r.GetStyle(12)->GetUsedCount(), 0u);  // counts are not stored
  EXPECT_EQ(Save(r), image);
}

TEST(FigLineStyleStored, DuplicatesAreDroppedAndLongPatternsCut) {
  LinePitch wide = Pitch({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  wide.count = 200;
  Bytes b;
  b.str("@LineStyleCtrl@").u32(1).u32(4);
  b.s += StyleImage("a", 5, 0, Pitch({{1, 2}}), 0).s;
  b.s += StyleImage("a", 6, 0, Pitch({}), 0).s;  // same name
  b.s += StyleImage("b", 5, 0, Pitch({}), 0).s;  // same number
  b.s += StyleImage("c", 7, 0, wide, 0).s;
  CRoLineStyleCtrl r;
  ASSERT_EQ(Load(r, b.s), -1);
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetStyle(5)->GetDivision(), 1);
  EXPECT_EQ(r.GetIndex("b"), -1);
  EXPECT_EQ(r.GetStyle(7)->GetDivision(), 8);
  CRoGdi gdi;
  EXPECT_EQ(r.UpdateGdi(&gdi, 1.0), 1);
}

TEST(FigLineStyleStored, MoreEntriesThanNumbersKeepWhatAddTakes) {
  // 257 styles under 0 to 256: 256 is no style number, so Add drops it.
  Bytes b;
  b.str("@LineStyleCtrl@").u32(1).u32(257);
  for (unsigned n = 0; n <= 256; ++n) b.s += StyleImage(("s" + std::to_string(n)).c_str(), n, 0, Pitch({}), 0).s;
  CRoLineStyleCtrl r;
  ASSERT_EQ(Load(r, b.s), -1);
  EXPECT_EQ(r.GetCount(), 256);
  EXPECT_EQ(r.GetIndex("s256"), -1);
  EXPECT_EQ(r.GetIndex("s255"), 255);
}

TEST(FigLineStyleStored, DamageFailsCleanly) {
  CRoLineStyleCtrl t;
  roLineStyleAddBaseTypes(t);
  const std::string image = Save(t);
  struct HeadCase {
    const char* what;
    std::string bytes;
    int cause;
  };
  std::string badTag = image;
  badTag[2] = 'X';
  std::string badVersion = image;
  badVersion[16] = 7;
  for (const HeadCase& c : {HeadCase{"tag", badTag, CArchiveException::badIndex},
                            HeadCase{"version", badVersion, CArchiveException::badSchema},
                            HeadCase{"cut head", image.substr(0, 20), CArchiveException::endOfFile}}) {
    CRoLineStyleCtrl r;
    std::string name;
    EXPECT_EQ(Load(r, c.bytes, &name), c.cause) << c.what;
    EXPECT_EQ(name, "CRoLineStyleCtrl") << c.what;
  }

  const std::string last = StyleImage("補助線", 6, 0, Pitch({{0.25f, 2.0f}}), 0).s;
  const size_t at = image.size() - last.size();
  std::string badEntryVersion = image;
  badEntryVersion[at + 12] = 2;
  // A count far beyond the entries that follow.
  Bytes huge;
  huge.str("@LineStyleCtrl@").u32(1).u32(100000);
  huge.s += last;
  for (const std::string& bytes :
       {image.substr(0, image.size() - 10), image.substr(0, at + 40), badEntryVersion, huge.s}) {
    CRoLineStyleCtrl r;
    r.Add(Style("old"), 9);
    ASSERT_EQ(Load(r, bytes), -1);
    EXPECT_EQ(r.GetCount(), 0);
  }

  // A name whose stored length runs far past the data.
  Bytes longName;
  longName.str("@LineStyleCtrl@").u32(1).u32(1).str("@LineStyle@").u32(1).u8(255).u16(0xFFFF).u32(0xFFFFFFF0u);
  CRoLineStyleCtrl r;
  ASSERT_EQ(Load(r, longName.s), -1);
  EXPECT_EQ(r.GetCount(), 0);

  CRoLineStyle s;
  std::string name;
  EXPECT_EQ(Load(s, last.substr(0, 40), &name), CArchiveException::endOfFile);
  EXPECT_EQ(name, "CRoLineStyle");
  std::string v2 = last;
  v2[12] = 2;
  EXPECT_EQ(Load(s, v2, &name), CArchiveException::badSchema);
}

}  // namespace fig_linestyle_test
