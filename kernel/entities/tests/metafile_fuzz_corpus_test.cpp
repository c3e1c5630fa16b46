// Tests kernel/fuzz/fuzz_metafile.cpp over its corpus kernel/fuzz/corpus-metafile.
// The seeds are enhanced metafiles of lines, polygons, ellipses and text, and
// Windows metafiles, whole and damaged (sizes, counts, record lengths), and one
// metafile of each form holding every record kind the player keeps (bitmaps
// among them); they are rewritten by
//   BRASK_WRITE_SEEDS=1 ctest --test-dir build-test -R MetafileFuzzCorpus
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FuzzCorpus.h"
#include "MetafileRecords.h"
#include "gdi/wingdi.h"

int FuzzMetafile(const uint8_t* data, size_t size);

namespace metafile_fuzz_corpus_test {

using metafile_records::EmfWriter;
using metafile_records::Set32;
using metafile_records::WmfWriter;

constexpr const char* kCorpus = "kernel/fuzz/corpus-metafile";

brask_test::FuzzBytes Seed(char kind, const std::string& bytes) { return brask_test::BytesOf(kind + bytes); }

std::string Emf() {
  EmfWriter w(64, 48);
  w.Pen(0, 2, 0x0000FF);
  w.MoveTo(2, 2);
  w.LineTo(60, 40);
  w.Brush(0x00FF00);
  w.Polygon({5, 5, 30, 5, 18, 30});
  w.Ellipse(30, 20, 60, 46);
  w.Polyline({1, 1, 10, 20, 20, 1});
  w.Font(-12, u"IPAGothic");
  w.Text(4, 40, u"Ab");
  w.Record(35, {0x3F000000, 0, 0, 0x3F000000, 0, 0});  // world transform: half size
  w.Rectangle(0, 0, 40, 40);
  return w.Bytes();
}

std::string Wmf() {
  WmfWriter w;
  w.Record(0x0103, {8});
  w.Window(100, 80);
  w.Pen(1, 0x0000FF);
  w.Brush(0x00FF00);
  w.MoveTo(5, 5);
  w.LineTo(90, 70);
  w.Rectangle(10, 10, 50, 40);
  w.Ellipse(40, 30, 90, 75);
  w.Polygon({5, 70, 20, 50, 35, 70});
  return w.Bytes();
}

// Two 16-bit coordinates in one parameter word.
int32_t Pair16(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }
int32_t FloatBits(float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// One record of every kind the player keeps, in a well-formed metafile.
std::string EmfEveryRecord() {
  EmfWriter w(64, 48);
  w.Record(17, {1});             // map mode
  w.Record(9, {64, 48});         // window extent
  w.Record(10, {0, 0});          // window origin
  w.Record(11, {64, 48});        // viewport extent
  w.Record(12, {0, 0});          // viewport origin
  w.Record(13, {0, 0});          // brush origin
  w.Record(31, {1, 1, 1, 1});    // scale viewport extent
  w.Record(32, {1, 1, 1, 1});    // scale window extent
  w.Record(18, {1});             // background mode
  w.Record(19, {2});             // fill mode
  w.Record(20, {13});            // raster operation
  w.Record(21, {3});             // stretch mode
  w.Record(22, {0});             // text alignment
  w.Record(24, {0x000080});      // text colour
  w.Record(25, {0xFFFFFF});      // background colour
  w.Record(33, {});              // save
  const int32_t one = FloatBits(1.0f), zero = FloatBits(0.0f);
  w.Record(35, {one, zero, zero, one, zero, zero});     // world transform
  w.Record(36, {one, zero, zero, one, zero, zero, 1});  // modify: identity
  w.Pen(0, 1, 0x0000FF);
  w.Brush(0x00FF00);
  for (uint32_t type : {2u, 3u, 4u}) w.Poly(type, {1, 1, 10, 20, 20, 1, 30, 10});  // bezier, polygon, polyline
  w.MoveTo(2, 2);
  for (uint32_t type : {5u, 6u}) w.Poly(type, {5, 5, 10, 20, 20, 5});  // bezier to, polyline to
  for (uint32_t type : {7u, 8u}) w.Record(type, {0, 0, 64, 48, 2, 5, 2, 3, 1, 1, 9, 9, 2, 9, 9, 2, 5, 5});
  w.Record(41, {30, 20, 10, zero, FloatBits(90.0f)});  // angle arc
  w.Ellipse(30, 20, 60, 46);
  w.Rectangle(2, 2, 20, 20);
  w.Record(44, {4, 4, 40, 30, 6, 6});                    // round rectangle
  for (uint32_t type : {45u, 46u, 47u, 55u}) w.Record(type, {4, 4, 40, 30, 40, 4, 4, 30});  // arc, chord, pie, arc to
  w.LineTo(60, 40);
  w.Record(57, {2});                                     // arc direction
  w.Record(58, {FloatBits(10.0f)});                      // miter limit
  w.Record(59, {});                                      // begin path
  w.MoveTo(3, 3);
  w.LineTo(30, 30);
  w.Record(61, {});                                      // close figure
  w.Record(60, {});                                      // end path
  w.Record(65, {});                                      // flatten path
  for (uint32_t type : {62u, 63u, 64u}) w.Record(type, {0, 0, 64, 48});  // fill, stroke and fill, stroke path
  w.Record(59, {});
  w.Record(68, {});                                      // abort path
  for (uint32_t type : {85u, 86u, 87u, 88u, 89u})        // 16-bit points
    w.Record(type, {0, 0, 64, 48, 4, Pair16(1, 1), Pair16(10, 20), Pair16(20, 1), Pair16(30, 10)});
  for (uint32_t type : {90u, 91u})
    w.Record(type, {0, 0, 64, 48, 2, 5, 2, 3, Pair16(1, 1), Pair16(9, 9), Pair16(2, 9), Pair16(9, 2), Pair16(5, 5), 0});
  const uint32_t pen = w.NextHandle();                   // a geometric pen with a dash pattern
  w.Record(95, {int32_t(pen), 0, 0, 0, 0, 0x00010000 | 0x7, 2, 0, 0x804020, 0, 2, 3, 1});
  w.Record(37, {int32_t(pen)});
  w.Record(40, {int32_t(pen)});
  w.Font(-12, u"IPAGothic");
  w.Text(4, 40, u"Ab");
  std::string ansi = "AB";                               // the narrow form of the same text
  {
    std::string r;
    metafile_records::Put32(r, 83);
    metafile_records::Put32(r, 80);
    for (int32_t v : {0, 0, -1, -1, 1, 0, 0, 4, 30, 2, 76, 0, 0, 0, -1, -1, 0}) metafile_records::Put32(r, uint32_t(v));
    r += ansi;
    r.append(2, '\0');
    w.Raw(r);
  }
  // A stretched bitmap of 2 x 1 pixels (24 bits) and the same blended by its alpha (32 bits).
  w.Record(81, {0, 0, 39, 19, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 40, 20, 40, 2, 1, 1 | 24 << 16, 0, 8, 0,
                0, 0, 0, int32_t(0xFF), int32_t(0xFF00)});
  w.Record(114, {0, 20, 39, 39, 0, 20, 40, 20, 255 << 16 | 1 << 24, 0, 0, FloatBits(1.0f), 0, 0, FloatBits(1.0f), 0,
                 0, 0, 0, 108, 40, 148, 8, 2, 1, 40, 2, 1, 1 | 32 << 16, 0, 8, 0, 0, 0, 0, int32_t(0x80000080),
                 int32_t(0xFF00FF00)});
  w.Record(34, {-1});                                    // restore
  return w.Bytes();
}

std::string WmfEveryRecord() {
  WmfWriter w;
  w.Record(0x0103, {8});  // map mode
  w.Window(100, 80);
  w.Record(0x020D, {0, 0});    // viewport origin
  w.Record(0x020E, {80, 100}); // viewport extent
  for (uint16_t f : {0x0102, 0x0106, 0x0104, 0x0107}) w.Record(f, {2});  // modes
  w.Record(0x012E, {0});                  // text alignment
  w.Record(0x0209, {0x0080, 0});          // text colour
  w.Record(0x0201, {int16_t(0xFFFF), 0x00FF});  // background colour
  w.Record(0x001E, {});                   // save
  w.Pen(1, 0x0000FF);
  w.Brush(0x00FF00);
  w.MoveTo(5, 5);
  w.LineTo(90, 70);
  w.Rectangle(10, 10, 50, 40);
  w.Ellipse(40, 30, 90, 75);
  w.Record(0x061C, {6, 6, 40, 50, 10, 10});  // round rectangle
  for (uint16_t f : {0x0817, 0x0830, 0x081A}) w.Record(f, {10, 90, 10, 10, 60, 90, 10, 10});  // arc, chord, pie
  w.Polygon({5, 70, 20, 50, 35, 70});
  w.Record(0x0325, {3, 5, 5, 20, 30, 35, 5});             // polyline
  w.Record(0x0538, {2, 3, 3, 1, 1, 9, 9, 2, 9, 20, 20, 30, 30, 20, 30});  // two polygons
  w.Record(0x0416, {70, 90, 2, 2});       // intersect clip
  w.Record(0x0415, {20, 20, 10, 10});     // exclude clip
  // A font: height .. weight, the eight byte fields, then the face.
  w.Record(0x02FB, {-12, 0, 0, 0, 400, 0, int16_t(128 << 8), 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'});
  w.Record(0x012D, {2});                  // select it
  w.Record(0x0521, {2, 'A' | 'b' << 8, 40, 4});           // text out
  w.Record(0x0A32, {50, 4, 2, 0, 'C' | 'd' << 8});        // extended text out
  w.Record(0x0A32, {60, 4, 2, 4, 0, 0, 90, 70, 'E' | 'f' << 8});  // clipped to a rectangle
  for (uint16_t f : {0x0626, 0x0231, 0x0035, 0x0234, 0x0037}) w.Record(f, {0});  // kept, not drawn
  w.Record(0x01F0, {2});                  // delete the font
  w.Record(0x0127, {-1});                 // restore
  return w.Bytes();
}

TEST(MetafileFuzzCorpus, EveryRecordKindIsAccepted) {
  const std::string emf = EmfEveryRecord(), wmf = WmfEveryRecord();
  HENHMETAFILE e = SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
  EXPECT_NE(e, nullptr);
  if (e) {
    // None left out: every kind is one the player keeps.
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(e, sizeof header, &header);
    uint32_t records = 0;
    std::memcpy(&records, emf.data() + 52, 4);
    EXPECT_EQ(header.nRecords, records);
    DeleteEnhMetaFile(e);
  }
  HENHMETAFILE fromWmf = SetWinMetaFileBits(UINT(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()), nullptr, nullptr);
  EXPECT_NE(fromWmf, nullptr);
  if (fromWmf) DeleteEnhMetaFile(fromWmf);
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "emf-every-record.bin", Seed(0, emf));
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "wmf-every-record.bin", Seed(1, wmf));
}

TEST(MetafileFuzzCorpus, SeedsAndTheCorpusRunWithoutHarm) {
  const std::string emf = Emf(), wmf = Wmf();
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "emf-shapes.bin", Seed(0, emf));
  std::string count = emf;
  Set32(count, 52, 0x00FFFFFF);
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "emf-record-count.bin", Seed(0, count));
  std::string length = emf;
  Set32(length, 108 + 4, 0x7FFFFFF0);
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "emf-record-length.bin", Seed(0, length));
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "emf-cut.bin", Seed(2, emf.substr(0, emf.size() / 2)));
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "wmf-shapes.bin", Seed(1, wmf));
  std::string words = wmf;
  Set32(words, 18, 0xFFFF);
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "wmf-record-length.bin", Seed(1, words));
  brask_test::FeedSeed(FuzzMetafile, kCorpus, "wmf-cut.bin", Seed(3, wmf.substr(0, wmf.size() - 9)));
  brask_test::ReplayCorpus(FuzzMetafile, kCorpus, 9);
}

}  // namespace metafile_fuzz_corpus_test
