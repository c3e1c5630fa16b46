// Tests roManager/file/dialogs/RoFileFind.cpp.
// A folder of fixture drawings searched by conditions on their information
// strings, edit history, tables and record texts, with every operator, both
// groups and the three read levels; strings of the search itself (tokens,
// double-byte text, the stored conditions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FigBytes.h"
#include "ScratchDir.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "file/dialogs/RoFileFind.h"

namespace {

struct Drawing {
  const char* file;
  const char* name;
  const char* number;
  const char* designer;
  std::vector<std::pair<const char*, const char*>> history;  // user, comment
  const char* layer;  // name given to layer 0
  const char* text;   // a text record
};

void WriteDrawing(const std::string& path, const Drawing& d) {
  CRoFig fig;
  CRoFigInt* info = fig.GetFigInt();
  info->SetTemplateName("STD-A3");
  info->SetFigInfoString("Name", d.name);
  info->SetFigInfoString("Number", d.number);
  info->SetFigInfoString("Designer", d.designer);
  CRoUserLogCtrl* log = fig.GetUserLogCtrl();
  while (log->GetCount() > 0) log->Remove(0);
  for (const auto& [user, comment] : d.history) {
    CRoUserLog entry;
    FileAccessLog rec{};
    entry.GetAccessLog(&rec);
    std::memset(rec.user, 0, sizeof(rec.user));
    std::strncpy(rec.user, user, sizeof(rec.user) - 1);
    entry.SetAccessLog(&rec);
    entry.SetComment(comment);
    log->Add(entry);
  }
  if (d.layer != nullptr && fig.GetLayerCtrl()->GetAt(0) != nullptr) fig.GetLayerCtrl()->GetAt(0)->SetName(d.layer);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  ChrInfo chr{};
  chr.Height = 3;
  const DPoint at{1, 1};
  set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 0, &at, &chr, d.text);
  const std::vector<uint8_t> bytes = brask_test::SaveFigBytes(fig);
  ASSERT_FALSE(bytes.empty());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class FileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    WriteDrawing(dir_.Path("a.zpw"),
                 {"a.zpw", "PUMP ROOM", "A-100", "山田", {{"tanaka", "first draft"}, {"suzuki", "rev 2"}}, "配管",
                  "pipe AB"});
    WriteDrawing(dir_.Path("b.zpw"), {"b.zpw", "pump house", "B-200", "", {}, "WALL", "xAB"});
    WriteDrawing(dir_.Path("c.zpw"), {"c.zpw", "", "A-050", "佐藤", {{"sato", ""}}, "配管", "(AB) 図面"});
    // Not drawings: a long file without the mark, a short file, a folder.
    std::ofstream(dir_.Path("notes.zpw")) << std::string(4000, 'x');
    std::ofstream(dir_.Path("short.zpw")) << "xxxxBrask";
    std::filesystem::create_directories(dir_.Path("sub.zpw"));
  }

  std::set<std::string> Walk(CRoFileFind& find) {
    std::set<std::string> found;
    find.FindFile((dir_.path() + "/*.zpw").c_str());
    while (find.FindNextFile()) found.insert(find.GetFileName().GetString());
    return found;
  }

  brask_test::ScratchDir dir_{"filefind"};
};

struct Cond {
  DWORD kind, option, op;
  const char* text;
  const char* value;
  int group;
};

struct Case {
  const char* what;
  std::vector<Cond> conds;
  std::set<std::string> expected;
};

using Files = std::set<std::string>;
const Files kAll{"a.zpw", "b.zpw", "c.zpw", "notes.zpw", "short.zpw"};
const Files kDrawings{"a.zpw", "b.zpw", "c.zpw"};

TEST_F(FileFindTest, ConditionsSelectTheDrawingsThatMeetThem) {
  const Case cases[] = {
      {"no condition returns every file, drawings or not", {}, kAll},
      {"equal, case kept", {{RO_FIND_FIG_NAME, 0, RO_FIND_OP_EQ, nullptr, "PUMP ROOM", 0}}, {"a.zpw"}},
      {"equal, case ignored, value stored upper-cased",
       {{RO_FIND_FIG_NAME, RO_FIND_NOCASE, RO_FIND_OP_EQ, nullptr, "pump room", 0}},
       {"a.zpw"}},
      {"not equal", {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_NE, nullptr, "A-100", 0}}, {"b.zpw", "c.zpw"}},
      {"greater", {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_GT, nullptr, "A-100", 0}}, {"b.zpw"}},
      {"greater, alternate code", {{RO_FIND_FIG_NUMBER, 0, 50, nullptr, "A-100", 0}}, {"b.zpw"}},
      {"less", {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_LT, nullptr, "A-100", 0}}, {"c.zpw"}},
      {"greater or equal", {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_GE, nullptr, "A-100", 0}}, {"a.zpw", "b.zpw"}},
      {"less or equal", {{RO_FIND_FIG_NUMBER, 0, 33, nullptr, "A-100", 0}}, {"a.zpw", "c.zpw"}},
      {"empty", {{RO_FIND_FIG_DESIGNER, 0, RO_FIND_OP_EMPTY, nullptr, nullptr, 0}}, {"b.zpw"}},
      {"not empty", {{RO_FIND_FIG_DESIGNER, 0, RO_FIND_OP_NOT_EMPTY, nullptr, nullptr, 0}}, {"a.zpw", "c.zpw"}},
      {"unknown operator always matches", {{RO_FIND_FIG_NUMBER, 0, 7, nullptr, "zzz", 0}}, kDrawings},
      {"pattern", {{RO_FIND_FIG_NUMBER, RO_FIND_PATTERN, RO_FIND_OP_EQ, nullptr, "A-?00", 0}}, {"a.zpw"}},
      {"text occurs", {{RO_FIND_FIG_NAME, RO_FIND_NOCASE, 0, "PUMP", nullptr, 0}}, {"a.zpw", "b.zpw"}},
      {"template name", {{RO_FIND_FIG_TEMPLATE, 0, RO_FIND_OP_EQ, nullptr, "STD-A3", 0}}, kDrawings},
      {"double-byte designer", {{RO_FIND_FIG_DESIGNER, 0, RO_FIND_OP_EQ, nullptr, "佐藤", 0}}, {"c.zpw"}},
      {"all conditions of a group must match",
       {{RO_FIND_FIG_NAME, RO_FIND_NOCASE, 0, "PUMP", nullptr, 0},
        {RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "B-200", 0}},
       {"b.zpw"}},
      {"second group adds what it matches",
       {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "A-100", 0},
        {RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "A-050", 1}},
       {"a.zpw", "c.zpw"}},
      {"an empty first group matches every drawing the second group reads",
       {{RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "B-200", 1}},
       kDrawings},
      {"any history user", {{RO_FIND_LOG_USER_ANY, 0, RO_FIND_OP_EQ, nullptr, "suzuki", 0}}, {"a.zpw"}},
      {"no history user (empty history matches)",
       {{RO_FIND_LOG_USER_NONE, 0, RO_FIND_OP_EQ, nullptr, "suzuki", 0}},
       {"b.zpw", "c.zpw"}},
      {"first history user", {{RO_FIND_LOG_USER_FIRST, 0, RO_FIND_OP_EQ, nullptr, "tanaka", 0}}, {"a.zpw"}},
      {"last history user", {{RO_FIND_LOG_USER_LAST, 0, RO_FIND_OP_EQ, nullptr, "tanaka", 0}}, {}},
      {"first entry of no history matches only the emptiness test",
       {{RO_FIND_LOG_USER_FIRST, 0, RO_FIND_OP_EMPTY, nullptr, nullptr, 0}},
       {"b.zpw"}},
      {"any history comment", {{RO_FIND_LOG_COMMENT_ANY, 0, 0, "draft", nullptr, 0}}, {"a.zpw"}},
      {"last comment empty", {{RO_FIND_LOG_COMMENT_LAST, 0, RO_FIND_OP_EMPTY, nullptr, nullptr, 0}}, {"b.zpw", "c.zpw"}},
      {"layer name", {{RO_FIND_LAYER_ANY, 0, RO_FIND_OP_EQ, nullptr, "配管", 0}}, {"a.zpw", "c.zpw"}},
      {"no layer of that name", {{RO_FIND_LAYER_ANY + 1, 0, RO_FIND_OP_EQ, nullptr, "配管", 0}}, {"b.zpw"}},
      {"record text occurs", {{RO_FIND_RECORD_CHAR, 0, 0, "AB", nullptr, 0}}, kDrawings},
      {"record text as a whole token", {{RO_FIND_RECORD_CHAR, RO_FIND_TOKEN, 0, "AB", nullptr, 0}}, {"a.zpw", "c.zpw"}},
      {"record text equals the value", {{RO_FIND_RECORD_CHAR, 0, 0, nullptr, "xAB", 0}}, {"b.zpw"}},
      {"record store by name", {{RO_FIND_STORE_NAME, 0, 0, nullptr, DTBCTRL_STANDARD_NAME, 0}}, kDrawings},
      {"record store missing", {{RO_FIND_STORE_NAME, 0, 0, "no such store", nullptr, 0}}, {}},
      {"unknown kind is passed over", {{0x0B100001u, 0, RO_FIND_OP_EQ, nullptr, "x", 0}}, kDrawings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFileFind find;
    for (const Cond& k : c.conds) find.AddCond(k.kind, k.option, k.op, k.text, k.value, k.group);
    EXPECT_EQ(Walk(find), c.expected);
  }
}

TEST_F(FileFindTest, ReadsNoMoreThanTheConditionsNeed) {
  CRoFileFind find;
  Walk(find);
  EXPECT_EQ(find.GetReadLevel(), 0u);
  find.AddCond(RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "A-100", 0);
  Walk(find);
  EXPECT_EQ(find.GetReadLevel(), RO_FIND_READ_HEADER);
  find.AddCond(RO_FIND_LAYER_ANY, 0, RO_FIND_OP_EQ, nullptr, "配管", 1);
  Walk(find);
  EXPECT_EQ(find.GetReadLevel(), 0x07000000u);
  // A header condition reads only the header: a drawing cut after its
  // header block still answers it, and is skipped once the whole file is read.
  std::ifstream in(dir_.Path("a.zpw"), std::ios::binary);
  std::string head(2558, '\0');
  in.read(head.data(), 2558);
  std::ofstream(dir_.Path("cut.zpw"), std::ios::binary) << head;
  CRoFileFind header;
  header.AddCond(RO_FIND_FIG_NUMBER, 0, RO_FIND_OP_EQ, nullptr, "A-100", 0);
  EXPECT_EQ(Walk(header), (Files{"a.zpw", "cut.zpw"}));
  header.AddCond(RO_FIND_LOG_USER_ANY, 0, 0, nullptr, nullptr, 0);
  EXPECT_EQ(Walk(header), (Files{"a.zpw"}));
  EXPECT_EQ(header.Comp(dir_.Path("cut.zpw").c_str()), 0);
  EXPECT_EQ(header.Comp(dir_.Path("a.zpw").c_str()), 1);
}

TEST(FileFindStrings, WholeTokensAndDoubleByteText) {
  CRoFileFind find;
  auto cond = [](DWORD option, const char* text) {
    _FindCondition c{};
    c.dwOption = option;
    std::strcpy(c.szText, text);
    c.nTextLen = static_cast<BYTE>(std::strlen(text));
    return c;
  };
  const _FindCondition token = cond(RO_FIND_TOKEN, "AB");
  const struct {
    const char* s;
    int hit;
  } tokens[] = {{"AB cd", 1}, {"x,AB", 1}, {"pipe AB", 1}, {"xAB", 0}, {"xAB AB", 1}, {"xAB ABx", 0}, {"AB", 1}};
  for (const auto& t : tokens) EXPECT_EQ(find.CompStr(&token, t.s), t.hit) << t.s;
  // Without token characters only the whole string counts.
  find.SetTokenCode("");
  EXPECT_EQ(find.CompStr(&token, "AB"), 1);
  EXPECT_EQ(find.CompStr(&token, "AB cd"), 0);
  // "\x5B" ("[") is a token character and the trail byte of "ボ" (0x83 0x7B is
  // "ボ"; 0x83 0x5B is "ー"): a text after a double-byte character whose
  // trail byte looks like a token character is not a token.
  find.SetTokenCode("[ ");
  EXPECT_EQ(find.CompStr(&token, "\x83\x5B" "AB"), 0);
  EXPECT_EQ(find.CompStr(&token, "[AB"), 1);
  // A text never matches from a trail byte: "\x5C" in "表" (0x95 0x5C).
  const _FindCondition backslash = cond(0, "\\");
  EXPECT_EQ(find.CompStr(&backslash, "\x95\x5C"), 0);
  EXPECT_EQ(find.CompStr(&backslash, "a\\b"), 1);
}

TEST(FileFindConditions, StoredUpperCasedAndKeptPerGroup) {
  CRoFileFind find;
  // Upper-casing leaves the trail bytes of double-byte characters alone:
  // "ａ" is 0x82 0x81 and "ピ" 0x83 0x73, whose trail byte is "s".
  ASSERT_EQ(find.AddCond(RO_FIND_FIG_NAME, RO_FIND_NOCASE, RO_FIND_OP_EQ, "ab\x83sc", "\x83\x73x\x82\x81y", 0), 1);
  DWORD kind = 0, option = 0, op = 0;
  char text[65], value[65];
  ASSERT_EQ(find.GetCond(0, &kind, &option, &op, text, value, 0), 1);
  EXPECT_EQ(kind, RO_FIND_FIG_NAME);
  EXPECT_STREQ(text, "AB\x83sC");
  EXPECT_STREQ(value, "\x83\x73X\x82\x81Y");
  EXPECT_EQ(find.GetCond(1, &kind, &option, &op, text, value, 0), 0);
  EXPECT_EQ(find.GetCond(0, &kind, &option, &op, text, value, 1), 0);
  // Texts are kept to 64 bytes without a half double-byte character.
  std::string longText(63, 'a');
  longText += "\x88\x9F";
  find.AddCond(RO_FIND_FIG_NAME, 0, 0, longText.c_str(), std::string(80, 'v').c_str(), 1);
  ASSERT_EQ(find.GetCond(0, &kind, &option, &op, text, value, 1), 1);
  EXPECT_EQ(std::string(text), std::string(63, 'a'));
  EXPECT_EQ(std::string(value), std::string(64, 'v'));
  EXPECT_EQ(find.GetCondCount(1), 1);
  // Copies keep the conditions and the token characters.
  find.SetTokenCode(" ;");
  CRoFileFind copy(find);
  EXPECT_EQ(copy.GetCondCount(0), 1);
  EXPECT_EQ(copy.GetCondCount(1), 1);
  EXPECT_STREQ(copy.GetTokenCode(), " ;");
  EXPECT_EQ(find.DelCond(1, 0), 0);
  EXPECT_EQ(find.DelCond(-1, 1), 1);
  EXPECT_EQ(find.GetCondCount(1), 0);
  EXPECT_EQ(find.DelCond(0, 0), 1);
  EXPECT_EQ(find.GetCondCount(0), 0);
  // The default token characters.
  CRoFileFind fresh;
  EXPECT_EQ(std::strlen(fresh.GetTokenCode()), 22u);
  char tokens[32];
  fresh.GetTokenCode(tokens);
  EXPECT_STREQ(tokens, " ,()[]{}<>\"'=/*+-%?\xA5;:");
  fresh.SetTokenCode(std::string(40, ',').c_str());
  EXPECT_EQ(std::strlen(fresh.GetTokenCode()), 31u);
}

}  // namespace
