// Tests kernel/fuzz/fuzz_metafile.cpp over its corpus kernel/fuzz/corpus-metafile.
// The seeds are enhanced metafiles of lines, polygons, ellipses and text, and
// Windows metafiles, whole and damaged (sizes, counts, record lengths); they
// are rewritten by
//   BRASK_WRITE_SEEDS=1 ctest --test-dir build-test -R MetafileFuzzCorpus
#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "MetafileRecords.h"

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
  brask_test::ReplayCorpus(FuzzMetafile, kCorpus, 7);
}

}  // namespace metafile_fuzz_corpus_test
