// Tests platform/ole/olectl.cpp.
// The property text parser against damaged input: texts the control base
// saves, hand-written forms and every file of the fuzz target's corpus go
// through the target's entry. With BRASK_WRITE_SEEDS set the seeds are
// written into the corpus folder.
#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "ole/olectl.h"

int FuzzPropText(const uint8_t* data, size_t size);

namespace proptext_fuzz_corpus_test {

constexpr const char* kCorpus = "platform/ole/fuzz/corpus-proptext";

void SeedPropText(const std::string& name, const std::string& text) {
  brask_test::FeedSeed(FuzzPropText, kCorpus, name, brask_test::BytesOf(text));
}

TEST(PropTextCorpus, SeedsAndCorpusGoThroughTheParserWithoutFault) {
  brask::CPropertyText saved;
  ASSERT_TRUE(saved.Set("_Version", "65536"));
  ASSERT_TRUE(saved.Set("SRC", "../図面\\a b.zpw"));
  ASSERT_TRUE(saved.Set("URL", std::string("x\0\n\r\x7F", 5)));
  ASSERT_TRUE(saved.Set("ControlOptions", "4099"));
  SeedPropText("saved-control.txt", saved.Format());
  SeedPropText("escapes.txt", "A=\\\\\\n\\r\\x00\\xff\nB=\n");
  SeedPropText("unknown-escape.txt", "A=\\u0041\n");
  SeedPropText("missing-line-end.txt", "A=1\nB=2");
  SeedPropText("duplicate.txt", "A=1\nA=2\n");
  SeedPropText("long-value.txt", "A=" + std::string(brask::kMaxPropValue + 10, 'x') + "\n");
  brask_test::ReplayCorpus(FuzzPropText, kCorpus, 6);
}

}  // namespace proptext_fuzz_corpus_test
