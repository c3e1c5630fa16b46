// Tests roManager/Aut/ScriptEngine.cpp.
// The script-file reader against damaged input: hand-written seeds and every
// file of the fuzz target's corpus go through the target's entry. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "ScriptTestKit.h"

int FuzzScriptText(const uint8_t* data, size_t size);

namespace script_test {
namespace {

constexpr const char* kCorpus = "roManager/Aut/fuzz/corpus-script-text";

class ScriptCorpusTest : public ScriptTest {
 protected:
  void Seed(const std::string& name, const std::string& text) {
    brask_test::FeedSeed(FuzzScriptText, kCorpus, name, brask_test::BytesOf(text));
  }
};

TEST_F(ScriptCorpusTest, SeedsAndCorpusGoThroughTheReaderWithoutFault) {
  Seed("plain.js", "var a = 1;\r\nvar b = 2;\n");
  Seed("includes.js", "!include \"inc.js\"\n!INCLUDE \"main.js\"\n!include \"none.js\"\n!include broken\n");
  Seed("encoded.js", "==BT2JqLlRvdWNoKCk7\n==B!!!!\n==B\n==BIWluY2x1ZGUgImluYy5qcyI=\n");
  Seed("long-line.js", "x\n" + std::string(5000, 'y') + "\n");
  Seed("long-include.js", "!include \"" + std::string(300, 'n') + "\"\n");
  Seed("binary.js", std::string("\0\xff\x81\n\r\r\n==B\x82\xa0", 11));
  Seed("empty.js", "");
  brask_test::ReplayCorpus(FuzzScriptText, kCorpus, 7);
}

}  // namespace
}  // namespace script_test
