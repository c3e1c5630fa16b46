// Tests kernel/dimension/RoDimText.cpp, RoDimTextProc.cpp.
// Dimension texts: value formatting, pieces of the string, the stored block
// in every version and damaged form, the upkeep of prefix and suffix
// lengths, text-aware transforms and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"
#include "database/RoArrangeParam.h"
#include "dimension/RoDimText.h"
#include "dimension/tests/dim_fixture.h"

namespace dim_text_test {

using dim_fixture::Sheet;

std::string Str(const CRoDtbRecord& r) {
  CString s;
  r.GetDtCharString(&s);
  return s.GetString();
}

DimInfo Settings(int16_t d, int16_t k, uint32_t attr) {
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  di.Fpunder = d;
  di.DigitsZero = k;
  di.Attr = attr;
  return di;
}

// A text record carrying a block of the given bytes.
CRoDtbRecord TextRecord(const char* text, const void* block, DWORD size) {
  CRoDtbRecord rec;
  ChrInfo info{};
  info.Height = 5;
  info.Width = 4;
  const DPoint p{10, 10};
  rec.SetDtChar(&p, &info, 0);
  rec.SetDtCharString(text);
  rec.SetExAttr("CRoDimTextProc", block, size);
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

DimTextAttr Block(uint32_t version, uint32_t kind, double x, double y, uint32_t pl, uint32_t sl) {
  DimTextAttr a;
  std::memset(&a, 0, sizeof a);
  a.DimAttr = DIMATTR_TEXT;
  a.Version = version;
  a.Fpunder = 2;
  a.DigitsZero = 2;
  a.TextAttr = 1;
  a.ValueKind = kind;
  a.ValueX = x;
  a.ValueY = y;
  a.PrefixLen = pl;
  a.SuffixLen = sl;
  return a;
}

// The formatting table: decimals, trimmed zeros, degrees, DMS with unit
// texts, integers.
TEST(DimTextFormat, Table) {
  struct Case {
    double v;
    int kind;
    int16_t d, k;
    uint32_t attr;
    const char* deg;
    const char* out;
  } cases[] = {
      {12.5, 2, 2, 2, 0, "d", "12.50d"},
      {12.5, 2, 2, 2, 0x2, "d", "12.5d"},
      {12.0, 2, 2, 2, 0x2, "d", "12d"},
      {2.5, 1, 3, 1, 0, "", "2.5"},
      {2.5, 1, 3, 3, 0, "", "2.500"},
      {1.005, 1, 2, 2, 0, "", "1.01"},
      {7.6, 1, -1, 0, 0, "", "8"},
      {30.5, 2, 2, 0, 0x10, "\x81\x8B",
       "30\x81\x8B"
       "30m0s"},
      {-0.5, 2, 2, 0, 0x10, "d", "0d30m0s"},
      {12.5, 3, 2, 2, 0, "d", ""},
      // The tolerance is added only where it lies below the rounded place.
      {0.0049996, 1, 2, 2, 0, "", "0.01"},
      {2.0000004, 1, 6, 6, 0, "", "2.000000"},
  };
  for (const Case& c : cases) {
    DimInfo di = Settings(c.d, c.k, c.attr);
    std::memcpy(&di.setting, c.deg, std::strlen(c.deg));
    std::memcpy(&di.AngleUnit[0], "m", 1);
    std::memcpy(&di.AngleUnit[1], "s", 1);
    EXPECT_STREQ(CRoDimText::DimValueToString(c.v, c.kind, di).GetString(), c.out) << c.v << " " << c.kind;
  }
  // An empty degree unit takes the kernel's text; empty minute and second
  // units drop their marks.
  DimInfo di = Settings(2, 0, 0x10);
  EXPECT_STREQ(CRoDimText::DimValueToString(1.5, 2, di).GetString(),
               "1\xDF"
               "300");
}

TEST(DimTextFormat, DegreesMinutesSeconds) {
  struct Case {
    double v;
    const char* out;
  } cases[] = {{30.5, "30:30'0\""},      {-1.5, "-1:30'0\""},     {12.9999, "12:59'59\""},
               {0.999999999, "1:0'0\""}, {0.99999999, "1:0'0\""}, {-0.5, "0:30'0\""},
               {1e10, "10000000000:0'0\""}, {-3e9, "-3000000000:0'0\""}};
  for (const Case& c : cases) {
    CString s;
    CRoDimText::DoubleToString60(c.v, s);
    EXPECT_STREQ(s.GetString(), c.out) << c.v;
  }
}

// Pieces of the string: values of each kind, prefixes in code page 932.
TEST(DimText, PiecesAndValues) {
  Sheet s;
  CRoDimText t(&s.fig);
  EXPECT_EQ(t.GetDimAttr(), DIMATTR_TEXT);
  EXPECT_EQ(t.IsModified(), 1);
  EXPECT_EQ(t.GetTextAttrWord(), 1u);
  EXPECT_EQ(t.GetValueKind(), 0u);
  EXPECT_STREQ(t.MakeDimString(3.0, 4.0, "R", nullptr).GetString(), "R5.00");
  EXPECT_EQ(t.GetValueKind(), 1u);
  t.SetDimScale(2.0);
  EXPECT_STREQ(t.MakeDimString(3.0, 4.0, "\x83\xD3", "mm").GetString(),
               "\x83\xD3"
               "10.00mm");
  t.SetDimScale(-2.0);
  t.SetDimScale(1e-9);
  EXPECT_EQ(t.GetDimScale(), 2.0);
  EXPECT_STREQ(t.MakeDimString("TYP", nullptr, nullptr).GetString(), "TYP");
  EXPECT_EQ(t.GetValue(), 5.0);

  CRoDimText n(&s.fig);
  n.SetText(DPoint{0, 0}, 0, 0, 0.0, "x", DIMATTR_TEXT);
  ASSERT_NE(n.ModifyDimString(7, nullptr, nullptr), 0);
  ASSERT_NE(n.ModifyPrefix("n="), 0);
  EXPECT_EQ(n.GetValueKind(), 3u);
  EXPECT_STREQ(n.GetDimString(0).GetString(), "n=7");

  // The block splits the record's string back into its pieces.
  CRoDimText back(&s.fig);
  back.SetText(DPoint{0, 0}, 0, 0, 0.0, "R12.50mm", DIMATTR_TEXT);
  back.SetTextAttr(Block(20, 2, 12.5, 0, 1, 2));
  EXPECT_STREQ(back.GetPrefix().GetString(), "R");
  EXPECT_STREQ(back.GetDimString(1).GetString(), "12.50");
  EXPECT_STREQ(back.GetSuffix().GetString(), "mm");
  back.SetTextAttr(Block(20, 2, 12.5, 0, 5, 3));
  EXPECT_STREQ(back.GetPrefix().GetString(), "");
  EXPECT_STREQ(back.GetDimString(1).GetString(), "R12.50mm");

  CRoDimParamText p;
  p.SetDimScale(0);
  EXPECT_EQ(p.IsValidDimScale(), 0);
  EXPECT_EQ(p.GetDimScale(), 1.0);
  DSize out{9, 9};
  EXPECT_EQ(p.GetDimValue(&out), 0.0);
  EXPECT_EQ(out.cx, 9.0);
  EXPECT_EQ(t.CheckCharStyle(0, 5), 0);
  EXPECT_EQ(t.CheckCharStyle(77, 5), 5);  // no such style
}

// A text written in a dimension and read back with the same block; a scale
// of its own travels in its sub-block.
TEST(DimText, BlockRoundTrip) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  auto* t = new CRoDimText(&s.fig);
  t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT | DIMATTR_OWNSCALE);
  t->SetDimScale(2.0);
  dim->AddEntTail(t, 1);
  t->ModifyDimString(30.0, 40.0, "L=", nullptr);
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  CRoDimEntity* tail = back.GetEntTail();
  ASSERT_TRUE(tail->IsKindOf(RUNTIME_CLASS(CRoDimText)));
  auto* bt = static_cast<CRoDimText*>(tail);
  EXPECT_STREQ(bt->GetDimString(0).GetString(), "L=100");
  EXPECT_STREQ(bt->GetPrefix().GetString(), "L=");
  EXPECT_EQ(bt->GetDimScale(), 2.0);
  DimTextAttr a{}, b{};
  t->GetTextAttr(&a);
  bt->GetTextAttr(&b);
  a.TextGap = b.TextGap;
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// Older versions are read or converted; damaged blocks are refused or
// marked invalid without reading past them.
TEST(DimTextProc, OlderAndDamagedBlocks) {
  CRoDimTextProc proc;
  DimTextAttr got{};
  DimTextAttr v1 = Block(1, 2, 12.5, 0, 0, 0);
  v1.Fpunder = 3;
  v1.DigitsZero = 0;
  CRoDtbRecord r1 = TextRecord("12.500", &v1, sizeof v1);
  ASSERT_EQ(proc.GetExAttr(&r1, &got), 1);
  EXPECT_EQ(got.Version, 10u);
  EXPECT_EQ(got.DigitsZero, 3);
  DimTextAttr changed = got;
  changed.ValueX = 99.0;
  changed.TextAttr = 0x3;
  changed.Fpunder = 7;
  ASSERT_EQ(proc.SetExAttr(&r1, &changed), 1);
  DWORD size = 0;
  const auto* raw = static_cast<const uint8_t*>(r1.GetExAttr("CRoDimTextProc", &size));
  int16_t fp;
  std::memcpy(&fp, raw + 12, 2);
  EXPECT_EQ(fp, 3);  // a version-1 block takes the value and the attribute word only
  double vx;
  std::memcpy(&vx, raw + 32, 8);
  EXPECT_EQ(vx, 99.0);

  // A version-2 block reads as version 10; written back by a transform it
  // keeps its stored version and stays readable.
  DimTextAttr v2 = Block(2, 1, 30.0, 40.0, 0, 0);
  CRoDtbRecord r2 = TextRecord("50.00", &v2, sizeof v2);
  const DPoint origin{0, 0};
  ASSERT_EQ(proc.RoteRecord(&r2, &origin, 90.0, 1), 1);
  raw = static_cast<const uint8_t*>(r2.GetExAttr("CRoDimTextProc", &size));
  uint32_t storedVersion;
  std::memcpy(&storedVersion, raw + 8, 4);
  EXPECT_EQ(storedVersion, 2u);
  ASSERT_EQ(proc.GetExAttr(&r2, &got), 1);
  EXPECT_NEAR(got.ValueX, -40.0, 1e-9);
  EXPECT_EQ(proc.GetDimAttr(&r2) & DIMATTR_INVALID, 0u);
  std::unique_ptr<CRoDimEntity> part(proc.CreateDimObject(&r2));
  EXPECT_NE(part, nullptr);

  DimTextAttr v5 = Block(5, 2, 1, 0, 0, 0);
  CRoDtbRecord r5 = TextRecord("1", &v5, sizeof v5);
  EXPECT_EQ(proc.GetExAttr(&r5, &got), 0);
  EXPECT_EQ(got.Version, 0u);
  // An unreadable block makes no text part, so its dimension does not read.
  EXPECT_EQ(proc.CreateDimObject(&r5), nullptr);
  CRoDimText unread;
  EXPECT_EQ(unread.SetDtbRecord(r5), 0);

  // The legacy 52-byte layout with a float gap.
  std::vector<uint8_t> legacy(52, 0);
  const uint32_t word = DIMATTR_TEXT, ver = 2, attr = 3, kind = 2, pl = 1, sl = 0;
  const int16_t d = 2, k = 1;
  const float gap = 1.5f;
  const double val = 25.0, zero = 0;
  std::memcpy(&legacy[0], &word, 4);
  std::memcpy(&legacy[8], &ver, 4);
  std::memcpy(&legacy[12], &d, 2);
  std::memcpy(&legacy[14], &k, 2);
  std::memcpy(&legacy[16], &gap, 4);
  std::memcpy(&legacy[20], &attr, 4);
  std::memcpy(&legacy[24], &kind, 4);
  std::memcpy(&legacy[28], &val, 8);
  std::memcpy(&legacy[36], &zero, 8);
  std::memcpy(&legacy[44], &pl, 4);
  std::memcpy(&legacy[48], &sl, 4);
  CRoDtbRecord rl = TextRecord("R25.0", legacy.data(), 52);
  ASSERT_EQ(proc.TranslateRecord(&rl), 1);
  ASSERT_EQ(proc.GetExAttr(&rl, &got), 1);
  EXPECT_EQ(got.Version, 20u);
  EXPECT_EQ(+got.TextGap, 1.5);
  EXPECT_EQ(+got.ValueX, 25.0);
  EXPECT_EQ(got.PrefixLen, 1u);
  EXPECT_EQ(got.TextAttr, 3u);

  // Whole 56-byte blocks of versions 1 and 2 are upgraded as the reader takes them, not as the legacy
  // layout; version 1 keeps no decimals of its own.
  for (uint32_t v : {1u, 2u}) {
    DimTextAttr whole = Block(v, 2, 12.5, 0, 1, 0);
    whole.Fpunder = 3;
    whole.DigitsZero = 1;
    whole.TextGap = 0.75;
    CRoDtbRecord rw = TextRecord("R12.500", &whole, sizeof whole);
    ASSERT_EQ(proc.TranslateRecord(&rw), 1);
    ASSERT_EQ(proc.GetExAttr(&rw, &got), 1) << v;
    EXPECT_EQ(got.Version, 20u);
    EXPECT_EQ(+got.TextGap, 0.75) << v;
    EXPECT_EQ(+got.ValueX, 12.5) << v;
    EXPECT_EQ(got.ValueKind, 2u) << v;
    EXPECT_EQ(got.PrefixLen, 1u) << v;
    EXPECT_EQ(got.DigitsZero, v == 1 ? 3 : 1) << v;
  }

  for (DWORD n : {1u, 7u, 12u, 48u, 55u}) {
    std::vector<uint8_t> bytes(legacy.begin(), legacy.begin() + std::min<DWORD>(n, 52));
    bytes.resize(n, 0);
    if (n >= 12) std::memcpy(&bytes[8], &ver, 4);
    CRoDtbRecord r = TextRecord("9", bytes.data(), n);
    EXPECT_EQ(proc.GetExAttr(&r, &got), 0) << n;
    proc.TranslateRecord(&r);
    // Too short for the legacy layout: only the invalid mark is kept; a
    // 55-byte block holds the legacy layout and converts.
    EXPECT_EQ(proc.GetDimAttr(&r) & DIMATTR_INVALID, n >= 52 ? 0u : DIMATTR_INVALID) << n;
  }
  // Version 20 cut short, and oversized: the short one is refused.
  DimTextAttr v20 = Block(20, 2, 1, 0, 0, 0);
  for (DWORD n : {20u, 60u}) {
    std::vector<uint8_t> bytes(n, 0);
    std::memcpy(bytes.data(), &v20, std::min<size_t>(n, sizeof v20));
    CRoDtbRecord r = TextRecord("1", bytes.data(), n);
    EXPECT_EQ(proc.GetExAttr(&r, &got), n >= 56 ? 1 : 0) << n;
    EXPECT_EQ(proc.SetExAttr(&r, &v20), 1);
    if (n < 56) EXPECT_NE(proc.GetDimAttr(&r) & DIMATTR_INVALID, 0u);
  }
  DimTextAttr inv = Block(20, 2, 1, 0, 0, 0);
  inv.DimAttr = DIMATTR_INVALID;
  CRoDtbRecord ri = TextRecord("1", &inv, sizeof inv);
  EXPECT_EQ(proc.GetExAttr(&ri, &got), 1);
  EXPECT_EQ(+got.ValueX, 0.0);
}

// Prefix and suffix lengths never split an escape group and follow edits.
TEST(DimTextProc, PrefixAndSuffixUpkeep) {
  Sheet s;
  CRoDimTextProc proc;
  DimTextAttr fixed = Block(20, 0, 0, 0, 2, 0);
  CRoDtbRecord g = TextRecord("\x1B[R\x1B]10", &fixed, sizeof fixed);
  DimTextAttr got{};
  ASSERT_EQ(proc.GetExAttr(&g, &got), 1);
  EXPECT_EQ(got.PrefixLen, 5u);
  CRoDtbRecord open = TextRecord("\x1B[R10", &fixed, sizeof fixed);
  proc.GetExAttr(&open, &got);
  EXPECT_EQ(got.PrefixLen, 0u);
  EXPECT_EQ(got.SuffixLen, 0u);
  DimTextAttr all = Block(20, 0, 0, 0, 2, 3);
  CRoDtbRecord whole = TextRecord("R10mm", &all, sizeof all);
  proc.GetExAttr(&whole, &got);
  EXPECT_EQ(got.PrefixLen + got.SuffixLen, 0u);

  // The value moved by an edit: found again in the string.
  DimTextAttr moved = Block(20, 1, 25.0, 0, 1, 0);
  moved.Fpunder = 1;
  moved.DigitsZero = 1;
  CRoDtbRecord mv = TextRecord("xR25.0", &moved, sizeof moved);
  proc.GetExAttr(&mv, &got);
  EXPECT_EQ(got.PrefixLen, 2u);

  DimTextAttr fx = Block(20, 0, 0, 0, 1, 0);
  CRoDtbRecord f = TextRecord("R25.0", &fx, sizeof fx);
  ASSERT_EQ(proc.SetFixdString(&f, "\x83\xD3", nullptr), 1);
  EXPECT_EQ(Str(f),
            "\x83\xD3"
            "25.0");
  proc.GetExAttr(&f, &got);
  EXPECT_EQ(got.PrefixLen, 2u);

  // A text command turns R10 into (R10): the prefix grows by the new byte.
  std::unique_ptr<CRoDimension> dim(s.Build());
  auto* t = new CRoDimText(&s.fig);
  t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(t, 1);
  t->ModifyDimString("10", "R", nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  CRoDtbRecord rec = s.ReadRec(t->GetElemNo());
  rec.SetDtCharString("(R10)");
  ASSERT_GT(s.set->UpdateRecord(rec, 1, 0), 0);
  proc.GetExAttr(&rec, &got);
  CRoDtbRecord stored = s.ReadRec(t->GetElemNo());
  proc.GetExAttr(&stored, &got);
  EXPECT_EQ(got.PrefixLen, 2u);
  EXPECT_EQ(got.SuffixLen, 0u);
}

// An automatic value is found again in the string only for the value kinds
// that format one (1 a vector, 2 a value, 3 a whole number); any other kind
// leaves the stored lengths as they are.
TEST(DimTextProc, ReanchoringFormatsOnlyTheValueKinds) {
  CRoDimTextProc proc;
  CRoDimText scratch;
  scratch.SetFormat(2, 2, 1);
  const std::string v = scratch.MakeDimString(10.0, 0.0, nullptr, nullptr).GetString();
  const std::string a = scratch.MakeDimString(10.0, nullptr, nullptr).GetString();
  const std::string n = scratch.MakeDimString(10, nullptr, nullptr).GetString();
  struct Case {
    uint32_t kind;
    double x, y;
    std::string value;
    uint32_t pl, sl;
  } cases[] = {
      {1, 6.0, 8.0, v, 1, 2}, {2, 10.0, 0, a, 1, 2}, {3, 10.7, 0, n, 1, 2},
      {0, 10.0, 0, v, 0, 0},  {4, 10.0, 0, n, 0, 0}, {7, 10.0, 0, v, 0, 0},
  };
  for (const Case& c : cases) {
    DimTextAttr b = Block(20, c.kind, c.x, c.y, 0, 0);
    const std::string text = "R" + c.value + "mm";
    CRoDtbRecord r = TextRecord(text.c_str(), &b, sizeof b);
    DimTextAttr got{};
    ASSERT_EQ(proc.GetExAttr(&r, &got), 1) << c.kind;
    EXPECT_EQ(got.PrefixLen, c.pl) << c.kind;
    EXPECT_EQ(got.SuffixLen, c.sl) << c.kind;
  }
}

// A text command rewrites the whole string of a text whose prefix is "R" and
// suffix "mm": the lengths follow where the old string is found once in the
// new one (or the new in the old), and stay where it is not.
TEST(DimTextProc, TextCommandShiftsPrefixAndSuffix) {
  struct Case {
    const char* after;
    uint32_t pl, sl;
  } cases[] = {
      {"R10mmX", 1, 3},      // longer, the old string at 0: the suffix grows
      {"(R10mm)", 2, 3},     // longer, found at 1: both grow
      {"R10m", 1, 1},        // shorter, the new string at 0: the suffix shrinks
      {"10mm", 0, 2},        // shorter, found at 1: the prefix shrinks
      {"R20mm", 1, 2},       // equal length: nothing to follow
      {"R10mmR10mm", 1, 2},  // found twice: nothing to follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Sheet s;
    std::unique_ptr<CRoDimension> dim(s.Build());
    auto* t = new CRoDimText(&s.fig);
    t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    t->ModifyDimString("10", "R", "mm");
    ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
    CRoDimTextProc proc;
    DimTextAttr got{};
    CRoDtbRecord rec = s.ReadRec(t->GetElemNo());
    ASSERT_EQ(proc.GetExAttr(&rec, &got), 1);
    ASSERT_EQ(got.PrefixLen, 1u);
    ASSERT_EQ(got.SuffixLen, 2u);
    rec.SetDtCharString(c.after);
    ASSERT_GT(s.set->UpdateRecord(rec, 1, 0), 0);
    CRoDtbRecord stored = s.ReadRec(t->GetElemNo());
    ASSERT_EQ(proc.GetExAttr(&stored, &got), 1);
    EXPECT_EQ(got.PrefixLen, c.pl);
    EXPECT_EQ(got.SuffixLen, c.sl);
  }
}

// A text command that changes only a trail byte changes the string: the
// prefix that would end inside the new character is dropped. Trail bytes
// 0x41 and 0x61 differ; only single-byte letters compare without case.
TEST(DimTextProc, UpdateComparesDoubleByteCharactersExactly) {
  struct Case {
    const char* after;
    uint32_t prefix;
  } cases[] = {{"\x83\x61" "10", 0u}, {"\x83\x41" "10", 1u}};
  for (const Case& c : cases) {
    Sheet s;
    std::unique_ptr<CRoDimension> dim(s.Build());
    auto* t = new CRoDimText(&s.fig);
    t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    t->ModifyDimString("\x41" "10", "\x83", nullptr);  // a prefix that cuts the first character
    ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
    CRoDimTextProc proc;
    DimTextAttr got{};
    CRoDtbRecord rec = s.ReadRec(t->GetElemNo());
    ASSERT_EQ(proc.GetExAttr(&rec, &got), 1);
    ASSERT_EQ(got.PrefixLen, 1u);
    rec.SetDtCharString(c.after);
    ASSERT_GT(s.set->UpdateRecord(rec, 1, 0), 0);
    CRoDtbRecord stored = s.ReadRec(t->GetElemNo());
    ASSERT_EQ(proc.GetExAttr(&stored, &got), 1);
    EXPECT_EQ(got.PrefixLen, c.prefix) << c.after;
  }
}

// Deleting a dimension's text takes the text-carrier bit off its siblings.
TEST(DimTextProc, DeleteClearsTextCarrier) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  dim->FindDimensionLine()->SetDimAttr(DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  auto* t = new CRoDimText(&s.fig);
  t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(t, 1);
  t->ModifyDimString(100.0, nullptr, nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  const DWORD line = dim->FindDimensionLine()->GetElemNo();
  CRoDtbRecord before = s.ReadRec(line);
  CRoDimEntityProc plain;
  EXPECT_NE(plain.GetDimAttr(&before) & DIMATTR_TEXTCARRIER, 0u);
  CRoDtbRecord text = s.ReadRec(t->GetElemNo());
  CRoDimTextProc proc;
  EXPECT_EQ(proc.DtbDelete(&text), 1);
  CRoDtbRecord after = s.ReadRec(line);
  EXPECT_EQ(plain.GetDimAttr(&after) & DIMATTR_TEXTCARRIER, 0u);
  EXPECT_EQ(plain.GetDimAttr(&after) & DIMATTR_DIMLINE, DIMATTR_DIMLINE);
}

// The store's own deletion of a dimension's text reaches the procedure: the
// text goes, the part that carried it loses the bit, and the other parts
// keep their blocks as they were.
TEST(DimTextProc, DeletingTheTextFromTheStoreClearsTheCarrier) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  dim->FindDimensionLine()->SetDimAttr(DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  auto* t = new CRoDimText(&s.fig);
  t->SetText(DPoint{70, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(t, 1);
  t->ModifyDimString(100.0, nullptr, nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  const DWORD line = dim->FindDimensionLine()->GetElemNo();
  const DWORD ext = dim->FindExtLine(1)->GetElemNo();
  auto block = [&](DWORD a) {
    CRoDtbRecord r = s.ReadRec(a);
    DWORD size = 0;
    const auto* p = static_cast<const uint8_t*>(r.GetExAttr(r.GetDtbRecordPtr()->exAttrName, &size));
    return p != nullptr ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
  };
  const std::vector<uint8_t> extBefore = block(ext);
  ASSERT_FALSE(extBefore.empty());
  CRoDtbRecord text = s.ReadRec(t->GetElemNo());
  EXPECT_NE(s.set->Delete(text), 0);
  EXPECT_TRUE(s.ReadRec(t->GetElemNo()).IsDelete());
  CRoDimEntityProc plain;
  CRoDtbRecord after = s.ReadRec(line);
  EXPECT_EQ(plain.GetDimAttr(&after) & DIMATTR_TEXTCARRIER, 0u);
  EXPECT_EQ(block(ext), extBefore);
}

// Transforms keep texts readable: the reading angle, swapped alignment, the
// gap kept off the line and the value following the transform.
TEST(DimTextProc, TransformsKeepTextsReadable) {
  CRoDimTextProc proc;
  DimTextAttr b = Block(20, 1, 30.0, 40.0, 0, 0);
  CRoDtbRecord r = TextRecord("50.00", &b, sizeof b);
  const DPoint o{0, 0};
  ASSERT_EQ(proc.RoteRecord(&r, &o, 180.0, 1), 1);
  ChrInfo info{};
  DPoint p{};
  r.GetDtChar(&p, &info, nullptr);
  EXPECT_NEAR(info.Slope, 0.0, 1e-9);
  EXPECT_EQ(info.Attr.Hbase, 2);
  DimTextAttr got{};
  proc.GetExAttr(&r, &got);
  EXPECT_NEAR(got.ValueX, -30.0, 1e-9);
  EXPECT_NEAR(std::hypot(got.ValueX, got.ValueY), 50.0, 1e-9);

  CRoDtbRecord r0 = TextRecord("50.00", &b, sizeof b);
  proc.RoteRecord(&r0, &o, 180.0, 0);
  r0.GetDtChar(&p, &info, nullptr);
  EXPECT_NEAR(info.Slope, 180.0, 1e-9);
  EXPECT_EQ(info.Attr.Hbase, 0);

  for (double angle : {0.0, 45.0, 91.0, 270.0}) {
    CRoDtbRecord t = TextRecord("50.00", &b, sizeof b);
    proc.RoteRecord(&t, &o, angle, 1);
    t.GetDtChar(&p, &info, nullptr);
    int flipped = 0;
    EXPECT_NEAR(info.Slope, CRoDimEntity::GetTextAngle(angle, &flipped), 1e-9) << angle;
  }

  // The gap is removed along the old normal and put back along the new one.
  DimTextAttr g = Block(20, 1, 30.0, 40.0, 0, 0);
  g.DimAttr |= DIMATTR_NARROW;
  g.TextAttr |= 0x4;
  g.TextGap = 2.0;
  CRoDtbRecord tg = TextRecord("50.00", &g, sizeof g);
  const DPoint c{10, 8};  // the text's line passes through here
  proc.RoteRecord(&tg, &c, 90.0, 1);
  tg.GetDtChar(&p, &info, nullptr);
  EXPECT_NEAR(p.x, 8.0, 1e-9);
  EXPECT_NEAR(p.y, 8.0, 1e-9);
  // Without the reading adjustment the text turns with its line as a whole:
  // the gap goes back along the normal of the angle the text now has, so an
  // upside-down text stays off its line instead of lying across it.
  CRoDtbRecord rigid = TextRecord("50.00", &g, sizeof g);
  proc.RoteRecord(&rigid, &c, 180.0, 0);
  rigid.GetDtChar(&p, &info, nullptr);
  EXPECT_NEAR(info.Slope, 180.0, 1e-9);
  EXPECT_NEAR(p.x, 10.0, 1e-9);
  EXPECT_NEAR(p.y, 6.0, 1e-9);

  // Zooming an automatic vector text with flag 2 rewrites its value.
  CRoDtbRecord z = TextRecord("50.00", &b, sizeof b);
  const DPoint two{2.0, 2.0};
  proc.ZoomRecord(&z, &o, &two, 0x2, 1);
  EXPECT_EQ(Str(z), "100.00");
  CRoDtbRecord z2 = TextRecord("50.00", &b, sizeof b);
  proc.ZoomRecord(&z2, &o, &two, 0, 1);
  EXPECT_EQ(Str(z2), "50.00");
  proc.GetExAttr(&z2, &got);
  EXPECT_EQ(got.TextAttr & 1u, 0u);

  DPoint q{3, 4};
  const DPoint bad{0, 5};
  CRoDimTextProc::SetTextGap(&q, 30.0, 1.5, &bad, 0);
  CRoDimTextProc::SetTextGap(&q, 30.0, 1.5, &bad, 1);
  EXPECT_NEAR(q.x, 3.0, 1e-12);
  EXPECT_NEAR(q.y, 4.0, 1e-12);
}

// A mirror reflects the kept vector, turns the text to read and swaps its
// alignment; unadjusted it keeps the alignment bytes the text had.
TEST(DimTextProc, MirrorKeepsTheTextReadable) {
  CRoDimTextProc proc;
  const DtLine axis{{0, 0}, {0, 10}};  // the y axis
  for (int adjust : {1, 0}) {
    DimTextAttr b = Block(20, 1, 30.0, 40.0, 0, 0);
    CRoDtbRecord r = TextRecord("50.00", &b, sizeof b);
    ASSERT_EQ(proc.MirrRecord(&r, &axis, 0, adjust), 1);
    DPoint p{};
    ChrInfo info{};
    r.GetDtChar(&p, &info, nullptr);
    EXPECT_NEAR(p.x, -10.0, 1e-9);
    EXPECT_NEAR(p.y, 10.0, 1e-9);
    EXPECT_EQ(info.Attr.Hbase, adjust ? 2 : 0) << adjust;
    EXPECT_EQ(info.Attr.Hline, adjust ? 2 : 0) << adjust;
    if (adjust) EXPECT_NEAR(info.Slope, 0.0, 1e-9);
    DimTextAttr got{};
    ASSERT_EQ(proc.GetExAttr(&r, &got), 1);
    EXPECT_NEAR(got.ValueX, -30.0, 1e-9);
    EXPECT_NEAR(got.ValueY, 40.0, 1e-9);
  }
}

// A text of the store that shows placed parts is turned like any text record;
// resolving a text into its own store rewrites it as a plain text.
TEST(DimTextProc, PlacedStoreAndResolveInPlace) {
  Sheet s;
  int arrange = s.set->FindName(DTBCTRL_ARRANGE_NAME);
  if (arrange < 0) arrange = s.set->Create(DTBCTRL_ARRANGE_NAME);
  ASSERT_GE(arrange, 0);
  for (int store : {s.std, arrange}) {
    std::unique_ptr<CRoDimension> dim(s.Build());
    auto* t = new CRoDimText(&s.fig);
    t->SetText(DPoint{70, 60}, 0, 0, 0.0, "", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    t->ModifyDimString(100.0, nullptr, nullptr);
    ASSERT_GT(dim->Write(s.set, store, 0), 0);
    CRoDtbRecord rec;
    ASSERT_GE(s.set->Read(store, t->GetElemNo(), &rec), 0);
    CRoDimTextProc proc;
    const DPoint o{0, 0};
    ASSERT_EQ(proc.RoteRecord(&rec, &o, 180.0, 1), 1);
    ChrInfo info{};
    rec.GetDtChar(nullptr, &info, nullptr);
    EXPECT_NEAR(info.Slope, store == arrange ? 180.0 : 0.0, 1e-9) << store;
    EXPECT_EQ(info.Attr.Hbase, store == arrange ? 0 : 2) << store;
  }

  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimEntity* text = dim->FindDimText();
  auto* t = new CRoDimText(&s.fig);
  t->SetText(DPoint{70, 60}, 0, 0, 0.0, "", DIMATTR_TEXT);
  dim->InsertEntAfter(dim->FindEnt(text), t, 1);
  t->ModifyDimString(100.0, 0.0, "R", nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  CRoDtbRecord rec = s.ReadRec(t->GetElemNo());
  ASSERT_GT(rec.GetExAttrSize(), 0u);
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  CRoDimTextProc proc;
  ASSERT_EQ(proc.Resolve(&rec, &ap, s.set, s.std), 1);
  const CRoDtbRecord after = s.ReadRec(t->GetElemNo());
  EXPECT_EQ(after.GetExAttrSize(), 0u);
  EXPECT_EQ(after.GetCondition() & DIM_COND_KINDBITS, 0u);
  EXPECT_EQ(Str(after), "R100");
}

// Texts at 0, 45, 91 and 270 degrees as a dimension places them, drawn
// through the draw loop against the view's own text drawing.
TEST(DimText, RenderAgainstReference) {
  constexpr int kW = 400, kH = 200;
  // A small stroke font with the characters drawn.
  brask_test::ScratchDir fontDir("dimtext");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("R0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
  DimInfo di = s.info;
  di.CharInfo.Height = 14;
  di.CharInfo.Width = 10;
  di.CharInfo.Attr.pen = 1;
  dim->SetDimInfo(&di);
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const double angles[] = {0.0, 45.0, 91.0, 270.0};
  for (int i = 0; i < 4; ++i) {
    int flipped = 0;
    const double a = CRoDimEntity::GetTextAngle(angles[i], &flipped);
    auto* t = new CRoDimText(&s.fig);
    t->SetText(DPoint{50.0 + i * 95, 100}, flipped ? 2 : 0, 0, a, "", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    t->ModifyDimString(123.45, "R", nullptr);
    DtbRecChar c{};
    t->RefDtbRecord()->GetDtChar(&c.point, &c.info, nullptr);
    ref.vc->Draw(&c, t->GetDimString(0).GetString(), -1, -1);
  }
  ref.vc->DrawEnd();
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/texts_0_45_91_270.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/texts_0_45_91_270_reference.png", want.data(), kW, kH);
  CRoVFont::SetFontFilePath(nullptr);
  EXPECT_GT(brask_test::InkCount(got), 200);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_text_test
