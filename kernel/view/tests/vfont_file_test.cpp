// Tests kernel/view/RoVFontFile.cpp.
// The stroke font file: glyph lookup, the two file forms, decoding and
// encoding every stroke record kind, replacing glyphs, saving, the shared
// mapping, and damaged files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cmath>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "elements/RoElemArray.h"
#include "view/RoVFont.h"
#include "vfont_test_util.h"

namespace vfont_file_test {

using namespace vfont_test;

TEST(VFontLookup, CodesToIndexEntries) {
  struct Case {
    const char* what;
    unsigned code;
    int entry;
  };
  const Case cases[] = {
      {"code 0 has no glyph", 0, -1},
      {"half-width A finds full-width A (row 3)", 'A', 2 * 94 + 32},
      {"half-width space finds the full-width space", ' ', 0},
      {"half-width katakana a finds full-width a (row 5)", 0xB1, 4 * 94 + 1},
      {"double-byte kanji, first byte low", 0x7D90, 30 * 94 + 61},
      {"double-byte full-width A", 0x6082, 2 * 94 + 32},
      {"row past 94 (user area)", 0x40F0, 94 * 94},
      {"bytes that are no double-byte code", 0x4141, -1},
      {"trail byte out of range", 0x3F81, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CRoVFont::CodeToEntry(c.code), c.entry) << c.what;
}

class VFontFileTest : public brask_test::ScratchDir, public ::testing::Test {
 protected:
  VFontFileTest() : brask_test::ScratchDir("vfont") {}
  void TearDown() override { CRoVFont::SetFontFilePath(nullptr); }
};

TEST_F(VFontFileTest, EveryStrokeKindRoundTrips) {
  CRoVFontFile f;
  ASSERT_EQ(f.Create(94 * 4), 1);
  CRoElemArray in;
  AddLine(&in, 10, 20, 300, 20);                                 // polyline of 2 points
  AddPoly(&in, {{10, 100}, {100, 150}, {200, 100}}, true);      // closed: first point repeated
  AddArc(&in, 175, 175, 50, 90, 180, DTARC_CW);                 // move, then clockwise arc
  AddArc(&in, 175, 175, 80, 0, 270, 0);                          // counter-clockwise arc
  AddArc(&in, 100, 250, 30, 45, 405, DTARC_FULL | DTARC_CW);    // clockwise circle
  AddArc(&in, 250, 250, 20, 0, 360, DTARC_FULL);                 // counter-clockwise circle
  ASSERT_EQ(f.AddData('A', &in, 0), 1);
  const std::string path = Path("kinds.vfd");
  ASSERT_EQ(f.Save(path.c_str()), 1);

  CRoVFontFile g;
  ASSERT_EQ(g.Load(path.c_str()), 1);
  CRoElemArray out;
  ASSERT_EQ(g.GetData('A', &out), 1);
  std::vector<int> kinds;
  std::vector<DtElem> els;
  for (int i = 0; i < out.GetCount(); ++i) {
    DtElem e;
    int k = out.GetElem(i, &e);
    if (k == ROELEM_POLYLINE_NEXT) continue;
    kinds.push_back(k);
    els.push_back(e);
  }
  ASSERT_EQ(kinds, (std::vector<int>{ROELEM_POLYLINE, ROELEM_POLYLINE, ROELEM_ARC, ROELEM_ARC, ROELEM_ARC, ROELEM_ARC}));
  EXPECT_EQ(els[1].polyline.count, 4);  // closed polyline written with its first point again
  EXPECT_DOUBLE_EQ(els[1].polyline.points[3].x, 10);
  const struct {
    double cx, cy, r, a0, a1;
    uint16_t flags;
  } arcs[] = {{175, 175, 50, 90, 180, DTARC_CW},
              {175, 175, 80, 0, 270, 0},
              {100, 250, 30, 45, 405, DTARC_CW | DTARC_FULL},
              {250, 250, 20, 0, 360, DTARC_FULL}};
  for (int i = 0; i < 4; ++i) {
    const DtArc& a = els[size_t(i) + 2].arc;
    SCOPED_TRACE(i);
    EXPECT_NEAR(a.center.x, arcs[i].cx, 1.0);
    EXPECT_NEAR(a.center.y, arcs[i].cy, 1.0);
    EXPECT_DOUBLE_EQ(a.radius, arcs[i].r);
    EXPECT_DOUBLE_EQ(a.start, arcs[i].a0);
    EXPECT_DOUBLE_EQ(a.end, arcs[i].a1);
    EXPECT_EQ(a.flags, arcs[i].flags);
  }
  // Width field: the largest x (300, of the line) in tens.
  const BYTE* img = g.GetImage();
  const int entry = CRoVFont::CodeToEntry('A');
  EXPECT_EQ(img[52 + 6 * entry] | img[53 + 6 * entry] << 8, 30);
}

TEST_F(VFontFileTest, EmptyGlyphIsValidAndCellsWithoutGlyphFail) {
  CRoVFontFile f;
  ASSERT_EQ(f.Create(94 * 4), 1);
  CRoElemArray none;
  ASSERT_EQ(f.AddData(' ', &none, 0), 1);
  CRoElemArray out;
  AddLine(&out, 0, 0, 1, 1);
  EXPECT_EQ(f.GetData(' ', &out), 1);
  EXPECT_EQ(out.GetCount(), 0);
  EXPECT_EQ(f.GetData('B', &out), 0);
  EXPECT_EQ(f.GetData(0, &out), 0);
  EXPECT_EQ(f.GetData(0x40F0, &out), 0) << "entry beyond the index";
  CRoElemArray glyph;
  GlyphFor('B', &glyph);
  EXPECT_EQ(f.SetData('B', &glyph), 0) << "a cell without glyph cannot be filled";
}

TEST_F(VFontFileTest, ReplacingAGlyphMovesLaterGlyphsOfItsSectionOnly) {
  // A (entry 220), B (221) in section 2; C (222) in section 3; D (223) in section 2.
  CRoVFontFile f;
  ASSERT_EQ(f.Create(94 * 4), 1);
  CRoElemArray g;
  for (unsigned c : {'A', 'B', 'D'}) {
    GlyphFor(c, &g);
    ASSERT_EQ(f.AddData(c, &g, 0), 1);
  }
  GlyphFor('C', &g);
  ASSERT_EQ(f.AddData('C', &g, 1), 1);
  auto loc = [&](unsigned c) { return Le32(f.GetImage() + 52 + 6 * CRoVFont::CodeToEntry(c) + 2); };
  const uint32_t a0 = loc('A'), b0 = loc('B'), c0 = loc('C'), d0 = loc('D');
  CRoElemArray before[3];
  f.GetData('B', &before[0]);
  f.GetData('C', &before[1]);
  f.GetData('D', &before[2]);

  CRoElemArray longer;
  GlyphFor('A', &longer);
  AddPoly(&longer, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, false);  // 2 + 5 * 4 bytes = 11 words more
  ASSERT_EQ(f.SetData('A', &longer), 1);
  EXPECT_EQ(loc('A'), a0);
  EXPECT_EQ(loc('B'), b0 + 11);
  EXPECT_EQ(loc('D'), d0 + 11);
  EXPECT_EQ(loc('C'), c0);
  const unsigned codes[3] = {'B', 'C', 'D'};
  for (int i = 0; i < 3; ++i) {
    CRoElemArray now;
    ASSERT_EQ(f.GetData(codes[i], &now), 1);
    EXPECT_EQ(Elements(now), Elements(before[i])) << char(codes[i]);
  }
  CRoElemArray got;
  ASSERT_EQ(f.GetData('A', &got), 1);
  EXPECT_EQ(Elements(got), Elements(longer));

  // Shorter again: the others move back.
  CRoElemArray shorter;
  AddLine(&shorter, 0, 0, 100, 0);
  ASSERT_EQ(f.SetData('A', &shorter), 1);
  EXPECT_LT(loc('B'), b0);
  CRoElemArray now;
  ASSERT_EQ(f.GetData('D', &now), 1);
  EXPECT_EQ(Elements(now), Elements(before[2]));
}

TEST_F(VFontFileTest, ChainsBeyondTheRecordLimitsAreRefused) {
  CRoVFontFile f;
  ASSERT_EQ(f.Create(94 * 4), 1);
  CRoElemArray g;
  GlyphFor('A', &g);
  ASSERT_EQ(f.AddData('A', &g, 0), 1);
  CRoElemArray bad;
  AddLine(&bad, 0, 0, 40000, 0);
  EXPECT_EQ(f.SetData('A', &bad), 0) << "coordinate outside 16 bits";
  CRoElemArray big;
  AddArc(&big, 0, 0, 9000, 0, 90, 0);
  EXPECT_EQ(f.SetData('A', &big), 0) << "radius above 8191";
  CRoElemArray many;
  std::vector<DPoint> pts(2048, DPoint{1, 1});
  AddPoly(&many, pts, false);
  EXPECT_EQ(f.SetData('A', &many), 0) << "more than 2047 points";
  CRoElemArray empty;
  EXPECT_EQ(f.SetData('A', &empty), 0);
  CRoElemArray out;
  ASSERT_EQ(f.GetData('A', &out), 1);
  EXPECT_EQ(Elements(out), Elements(g)) << "the glyph is unchanged";
}

TEST_F(VFontFileTest, SaveReportsSuccessAndFailure) {
  CRoVFontFile empty;
  EXPECT_EQ(empty.Save(Path("none.vfd").c_str()), 0) << "nothing loaded";
  EXPECT_EQ(empty.Save(nullptr), 0);
  const std::string path = Path("a.vfd");
  ASSERT_EQ(WriteFont(path, CodesOf("AB")), 1);
  CRoVFontFile f;
  ASSERT_EQ(f.Load(path.c_str()), 1);
  EXPECT_EQ(f.Save(nullptr), 1) << "to the remembered path";
  EXPECT_EQ(f.Save(Path("missing/dir/a.vfd").c_str()), 0);
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(f.GetImage(), f.GetImage() + f.GetImageSize()));
}

// The width field of a replaced glyph comes from the chain's bounding
// rectangle, also where it holds elements that are not written.
TEST_F(VFontFileTest, TheWidthFieldComesFromTheChainsBounds) {
  struct Case {
    const char* what;
    void (*add)(CRoElemArray*);
    int width;
  };
  const Case cases[] = {
      {"lines only", [](CRoElemArray* c) { AddLine(c, 0, 0, 129, 0); }, 12},
      {"an arc over angle 0", [](CRoElemArray* c) { AddArc(c, 100, 100, 57, 300, 60, 0); }, 15},
      {"a rectangle beyond the strokes",
       [](CRoElemArray* c) {
         AddLine(c, 0, 0, 100, 0);
         const DRect r{0, 0, 301, 300};
         c->AddDt(&r);
       },
       30},
      {"a point beyond the strokes",
       [](CRoElemArray* c) {
         AddLine(c, 0, 0, 100, 0);
         const DPoint p{345, 10};
         c->AddDt(&p);
       },
       34},
  };
  const std::string path = Path("w.vfd");
  ASSERT_EQ(WriteFont(path, CodesOf("AB")), 1);
  for (const Case& c : cases) {
    CRoVFontFile f;
    ASSERT_EQ(f.Load(path.c_str()), 1);
    CRoElemArray chain;
    c.add(&chain);
    ASSERT_EQ(f.SetData('A', &chain), 1) << c.what;
    const BYTE* e = f.GetImage() + 52 + 6 * CRoVFont::CodeToEntry('A');
    EXPECT_EQ(e[0] | e[1] << 8, c.width) << c.what;
  }
}

// A cell without location stays without glyph when the installed font has
// the glyph in section 3: taking that location would point the cell at
// whatever lies there in the loaded file.
TEST_F(VFontFileTest, ACellWithoutLocationTakesNoInstalledLocation) {
  const int eB = CRoVFont::CodeToEntry('B');
  ASSERT_EQ(eB % 2, 1) << "written to section 3";
  const std::string shared = Path("shared.vfd"), edited = Path("edited.vfd");
  ASSERT_EQ(WriteFont(shared, CodesOf("AB"), 94 * 4), 1);
  ASSERT_EQ(WriteFont(edited, CodesOf("AD"), 94 * 4), 1);
  std::vector<uint8_t> bytes = ReadBytes(edited);
  uint8_t* e = bytes.data() + 52 + 6 * eB;
  e[0] = 20;  // a width, but no location
  e[1] = 0;
  SetLe32(e + 2, 0xFFFFFFFFu);
  WriteBytes(edited, bytes);
  CRoVFont::SetFontFilePath(shared.c_str());
  CRoVFont font;
  ASSERT_EQ(CRoVFont::IsMapped(), 1);
  CRoVFontFile f;
  ASSERT_EQ(f.Load(edited.c_str()), 1);
  EXPECT_EQ(Le32(f.GetImage() + 52 + 6 * eB + 2), 0xFFFFFFFFu);
  CRoElemArray out;
  EXPECT_EQ(f.GetData('B', &out), 0);
}

// Caps the size of files this process may write, as a full disk would; a
// write past the cap fails with EFBIG instead of raising SIGXFSZ.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = old_;
    cap.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &cap) == 0;
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(VFontFileTest, AFailedSaveKeepsTheOldFile) {
  const std::string path = Path("keep.vfd");
  ASSERT_EQ(WriteFont(path, CodesOf("AB")), 1);
  const std::vector<uint8_t> before = ReadBytes(path);
  CRoVFontFile f;
  ASSERT_EQ(f.Load(path.c_str()), 1);
  CRoElemArray longer;
  AddPoly(&longer, {{0, 0}, {100, 100}, {200, 0}, {300, 100}, {340, 0}}, false);
  ASSERT_EQ(f.SetData('A', &longer), 1);
  ASSERT_GT(f.GetImageSize(), 64u);

  {
    // The write stops part-way, as on a full disk.
    FileSizeCap cap(64);
    ASSERT_TRUE(cap.ok());
    EXPECT_EQ(f.Save(nullptr), 0);
  }
  EXPECT_EQ(ReadBytes(path), before) << "the old file is whole";
  struct stat st;
  EXPECT_NE(stat((path + ".tmp").c_str(), &st), 0) << "no partial file is left";

  // The file cannot be replaced (a folder stands at the target).
  const std::string folder = Path("folder.vfd");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(f.Save(folder.c_str()), 0);
  EXPECT_NE(stat((folder + ".tmp").c_str(), &st), 0) << "the written copy is removed";
  EXPECT_TRUE(stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_EQ(ReadBytes(path), before);

  // Without the cap the same object saves, and the file holds the new glyph.
  ASSERT_EQ(f.Save(nullptr), 1);
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(f.GetImage(), f.GetImage() + f.GetImageSize()));
  CRoVFontFile back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  CRoElemArray saved, now;
  ASSERT_EQ(back.GetData('A', &saved), 1);
  ASSERT_EQ(f.GetData('A', &now), 1);
  EXPECT_EQ(Elements(saved), Elements(now)) << "the replaced glyph is in the file";
}

// A headerless file of the legacy sizes with one glyph for 'A'.
std::vector<uint8_t> LegacyImage(const char magic[4], uint32_t version) {
  std::vector<uint8_t> b(64356 + 532914 + 690906, 0);
  std::memset(b.data(), 0xFF, 64356);
  if (magic) {
    std::memcpy(b.data(), magic, 4);
    SetLe32(b.data() + 4, version);
  }
  const int e = CRoVFont::CodeToEntry('A');
  b[6 * e] = 20;
  b[6 * e + 1] = 0;
  SetLe32(b.data() + 6 * e + 2, 0);
  uint8_t* g = b.data() + 64356;
  g[0] = 5;  // one polyline of 2 points: 5 words
  const int16_t rec[5] = {2, 0, 0, 200, 350};
  std::memcpy(g + 10, rec, sizeof rec);
  return b;
}

TEST_F(VFontFileTest, LegacyFilesAndNewerVersionsReadWithoutHeader) {
  struct Case {
    const char* what;
    const char* magic;
    uint32_t version;
  };
  const Case cases[] = {{"no magic", nullptr, 0}, {"magic with a newer version", "RBVF", 0x30020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("legacy.vfd");
    const auto bytes = LegacyImage(c.magic, c.version);
    WriteBytes(path, bytes);
    CRoVFontFile f;
    ASSERT_EQ(f.Load(path.c_str()), 1);
    ASSERT_EQ(f.GetImageSize(), bytes.size() + 52);
    const BYTE* h = f.GetImage();
    EXPECT_EQ(std::memcmp(h, "RBVF", 4), 0);
    EXPECT_EQ(Le32(h + 4), 0x3001Fu);
    EXPECT_EQ(Le32(h + 8), 64356u);
    EXPECT_EQ(Le32(h + 12), 532914u);
    EXPECT_EQ(Le32(h + 16), 690906u);
    CRoElemArray out;
    ASSERT_EQ(f.GetData('A', &out), 1);
    EXPECT_EQ(out.GetCount(), 1);

    CRoVFont::SetFontFilePath(path.c_str());
    {
      CRoVFont font;
      EXPECT_EQ(CRoVFont::IsMapped(), 1);
    }
    EXPECT_EQ(CRoVFont::IsMapped(), 0);
  }
}

// The loaded index follows the installed font's: its missing cells become
// cells without glyph, and glyphs both keep in section 3 take its locations.
TEST_F(VFontFileTest, LoadReconcilesItsIndexWithTheMappedFont) {
  const int eA = CRoVFont::CodeToEntry('A'), eB = eA + 1, eC = eA + 2, eD = eA + 3;
  const unsigned before = roVfd::CodeOfEntry(eA - 1);  // an odd entry: section 3, in front of B
  ASSERT_NE(before, 0u);
  auto build = [&](const std::string& path, std::vector<unsigned> codes, int entries) {
    CRoVFontFile f;
    ASSERT_EQ(f.Create(entries), 1);
    CRoElemArray g;
    for (unsigned c : codes) {
      GlyphFor(c, &g);
      ASSERT_EQ(f.AddData(c, &g, CRoVFont::CodeToEntry(c) % 2), 1);
    }
    ASSERT_EQ(f.Save(path.c_str()), 1);
  };
  const std::string shared = Path("shared.vfd"), edited = Path("edited.vfd"), other = Path("other.vfd");
  build(shared, {before, 'A', 'B', 'D'}, 94 * 4);
  build(edited, {'A', 'B', 'C', 'D'}, 94 * 4);
  build(other, {'A', 'B', 'C', 'D'}, 94 * 5);
  const auto entry = [](const BYTE* image, int e) { return std::vector<BYTE>(image + 52 + 6 * e, image + 58 + 6 * e); };
  const auto sharedBytes = ReadBytes(shared), editedBytes = ReadBytes(edited);

  {
    CRoVFontFile f;
    ASSERT_EQ(f.Load(edited.c_str()), 1);
    EXPECT_EQ(std::vector<uint8_t>(f.GetImage(), f.GetImage() + f.GetImageSize()), editedBytes)
        << "nothing mapped: the file as it is";
  }
  CRoVFont::SetFontFilePath(shared.c_str());
  CRoVFont font;
  ASSERT_EQ(CRoVFont::IsMapped(), 1);
  CRoVFontFile f;
  ASSERT_EQ(f.Load(edited.c_str()), 1);
  const BYTE* img = f.GetImage();
  EXPECT_EQ(entry(img, eC), std::vector<BYTE>(6, 0xFF)) << "a cell the installed font lacks";
  CRoElemArray out;
  EXPECT_EQ(f.GetData('C', &out), 0);
  EXPECT_EQ(entry(img, eB), entry(sharedBytes.data(), eB)) << "section 3: the installed location";
  EXPECT_EQ(entry(img, eD), entry(sharedBytes.data(), eD));
  EXPECT_NE(entry(img, eB), entry(editedBytes.data(), eB));
  EXPECT_EQ(entry(img, eA), entry(editedBytes.data(), eA)) << "section 2 keeps its own location";
  EXPECT_EQ(f.GetData('A', &out), 1);

  CRoVFontFile g;
  ASSERT_EQ(g.Load(other.c_str()), 1);
  EXPECT_EQ(std::vector<uint8_t>(g.GetImage(), g.GetImage() + g.GetImageSize()), ReadBytes(other))
      << "an index of another size is kept";
}

TEST_F(VFontFileTest, MappingIsSharedByUseCount) {
  const std::string path = Path("m.vfd");
  ASSERT_EQ(WriteFont(path, CodesOf("A")), 1);
  CRoVFont::SetFontFilePath(Path("absent.vfd").c_str());
  {
    CRoVFont none;
    EXPECT_EQ(CRoVFont::IsMapped(), 0) << "a missing file leaves the mapping closed";
  }
  CRoVFont::SetFontFilePath(path.c_str());
  auto* a = new CRoVFont;
  auto* b = new CRoVFont(*a);
  EXPECT_EQ(CRoVFont::IsMapped(), 1);
  delete a;
  EXPECT_EQ(CRoVFont::IsMapped(), 1);
  delete b;
  EXPECT_EQ(CRoVFont::IsMapped(), 0);
}

// Fonts made and dropped on several threads at once (workers convert the texts
// of older drawings) share the one mapping: open while any of them lives,
// closed with the last.
TEST_F(VFontFileTest, MappingIsSharedAcrossThreads) {
  const std::string path = Path("t.vfd");
  ASSERT_EQ(WriteFont(path, CodesOf("A")), 1);
  CRoVFont::SetFontFilePath(path.c_str());
  constexpr int kThreads = 4, kRounds = 5000;
  {
    const CRoVFont held;
    std::atomic<int> mapped{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
          const CRoVFont font;
          mapped += CRoVFont::IsMapped();
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mapped.load(), kThreads * kRounds);
    EXPECT_EQ(CRoVFont::IsMapped(), 1) << "the font held throughout keeps it open";
  }
  EXPECT_EQ(CRoVFont::IsMapped(), 0) << "closed with the last font";
}

TEST_F(VFontFileTest, EachNewFontObjectTriesAMissingFileAgain) {
  const std::string path = Path("late.vfd");
  CRoVFont::SetFontFilePath(path.c_str());
  {
    CRoVFont none;
    EXPECT_EQ(CRoVFont::IsMapped(), 0);
  }
  ASSERT_EQ(WriteFont(path, CodesOf("A")), 1);
  CRoVFont font;
  EXPECT_EQ(CRoVFont::IsMapped(), 1) << "the file that appeared since is mapped";
}

TEST_F(VFontFileTest, DamagedFilesFailCleanly) {
  const std::string good = Path("good.vfd");
  ASSERT_EQ(WriteFont(good, CodesOf("AB"), 94 * 4), 1);
  const auto base = ReadBytes(good);
  const int eA = CRoVFont::CodeToEntry('A');
  const size_t locA = 52 + 6 * size_t(eA) + 2;
  const uint32_t sec2 = Le32(base.data() + 12);
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&, size_t, uint32_t);
    bool loads;  // the file as a whole is usable
  };
  const Case cases[] = {
      {"empty file", [](std::vector<uint8_t>& b, size_t, uint32_t) { b.clear(); }, false},
      {"shorter than the header", [](std::vector<uint8_t>& b, size_t, uint32_t) { b.resize(30); }, false},
      {"sections longer than the file",
       [](std::vector<uint8_t>& b, size_t, uint32_t) { SetLe32(b.data() + 16, 0x7FFFFFF0u); }, false},
      {"file cut inside a section", [](std::vector<uint8_t>& b, size_t, uint32_t) { b.resize(b.size() - 3); }, false},
      {"location past its section",
       [](std::vector<uint8_t>& b, size_t at, uint32_t s2) { SetLe32(b.data() + at, s2 / 2); }, true},
      {"huge location",
       [](std::vector<uint8_t>& b, size_t at, uint32_t) { SetLe32(b.data() + at, 0x7FFFFFFEu); }, true},
      {"length past its section",
       [](std::vector<uint8_t>& b, size_t at, uint32_t) {
         const uint32_t w = Le32(b.data() + at);
         const size_t g = 52 + Le32(b.data() + 8) + 2 * size_t(w);
         b[g] = 0xFF;
         b[g + 1] = 0x7F;
       },
       true},
      {"polyline record without points",
       [](std::vector<uint8_t>& b, size_t at, uint32_t) {
         const size_t g = 52 + Le32(b.data() + 8) + 2 * size_t(Le32(b.data() + at));
         b[g + 10] = 0;
         b[g + 11] = 0;
       },
       true},
      {"polyline record running past the glyph",
       [](std::vector<uint8_t>& b, size_t at, uint32_t) {
         const size_t g = 52 + Le32(b.data() + 8) + 2 * size_t(Le32(b.data() + at));
         b[g + 10] = 0xFF;
         b[g + 11] = 0x07;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = base;
    c.damage(bytes, locA, sec2);
    const std::string path = Path("bad.vfd");
    WriteBytes(path, bytes);
    CRoVFontFile f;
    const int loaded = f.Load(path.c_str());
    EXPECT_EQ(loaded, c.loads ? 1 : 0);
    CRoElemArray out;
    EXPECT_EQ(f.GetData('A', &out), 0);
    if (c.loads) EXPECT_EQ(f.GetData('B', &out), 1) << "the other glyph still reads";
    CRoVFont::SetFontFilePath(path.c_str());
    CRoVFont font;
    EXPECT_EQ(CRoVFont::IsMapped(), c.loads ? 1 : 0);
  }
}

}  // namespace vfont_file_test
