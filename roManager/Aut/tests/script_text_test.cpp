// Tests roManager/Aut/ScriptEngine.cpp and ScriptEngineJs.cpp: script files
// with include and encoded lines, the line map, the engine's life, and the
// boxes of failing scripts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "ScriptTestKit.h"
#include "base/roBase64.h"
#include "command/RoCommandManager.h"
#include "ui/uiframe.h"
#include "win/codepage.h"
#include "settings/RoSystemEnv.h"

namespace script_test {
namespace {

std::string Base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = B64_Encode(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                           out.data());
  out.resize(static_cast<size_t>(n));
  return out;
}

class ScriptTextTest : public ScriptTest {
 protected:
  std::string Text() const { return host_.GetScriptText() != nullptr ? host_.GetScriptText() : ""; }
  TestHost host_;
};

TEST_F(ScriptTextTest, ThreeLinesGiveOneRecordAndLineFeeds) {
  const std::string a = Write("a.js", "var x = 1;\r\nvar y = 2;\nvar z = 3;");
  int encoded = -1;
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, &encoded), 3);
  EXPECT_EQ(Text(), "var x = 1;\nvar y = 2;\nvar z = 3;\n");
  EXPECT_EQ(encoded, 0);
  ASSERT_EQ(host_.GetSourceFiles().size(), 1u);
  const auto& r = host_.GetSourceFiles()[0];
  EXPECT_EQ(std::string(r.fileName), a);
  EXPECT_EQ(r.firstLine, 0);
  EXPECT_EQ(r.endLine, 3);
  EXPECT_EQ(r.depth, 0);
}

TEST_F(ScriptTextTest, EncodedLineIsDecodedAndCounted) {
  const std::string a = Write("a.js", "==B" + Base64("Obj.Touch();") + "\nvar k = 2;\n");
  int encoded = 0;
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, &encoded), 2);
  EXPECT_EQ(Text(), "Obj.Touch();\nvar k = 2;\n");
  EXPECT_EQ(encoded, 1);
}

// A script file is read as UTF-8, with or without its byte-order mark, or as
// code page 932; the script text is code page 932 either way.
TEST_F(ScriptTextTest, FilesInUtf8AndCodePage932ReadAlike) {
  const std::string cp932 = "var s = \"スクリプト: レコード数\";\r\nvar n = 1;";
  const std::string utf8 = brask::Cp932ToUtf8(cp932);
  ASSERT_NE(utf8, cp932);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"sjis.js", cp932}, {"utf8.js", utf8}, {"bom.js", "\xEF\xBB\xBF" + utf8}, {"bom-ascii.js", "\xEF\xBB\xBFvar n = 1;"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = Write(f.name, f.bytes);
    TestHost host;
    const bool ascii = std::string(f.name) == "bom-ascii.js";
    EXPECT_EQ(host.AddScriptText(path.c_str(), nullptr, 0, 0, nullptr), ascii ? 1 : 2);
    const std::string text = host.GetScriptText() != nullptr ? host.GetScriptText() : "";
    EXPECT_EQ(text, ascii ? "var n = 1;\n" : "var s = \"スクリプト: レコード数\";\nvar n = 1;\n");
    EXPECT_EQ(host.Parse(text.c_str()), S_OK);
    EXPECT_EQ(host.Run(), S_OK);
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  }
}

// A UTF-8 character that code page 932 lacks reaches the script as itself.
TEST_F(ScriptTextTest, Utf8CharacterWithoutACodePage932FormKeepsItsValue) {
  // "한" (U+D55C) and "😀" (U+1F600) in UTF-8, beside "図".
  const std::string path = Write("ko.js", brask::Cp932ToUtf8("var k = \"図") + "\xED\x95\x9C\xF0\x9F\x98\x80\";\n");
  EXPECT_EQ(host_.AddScriptText(path.c_str(), nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(Text(), "var k = \"図\\uD55C\\uD83D\\uDE00\";\n");
  ASSERT_EQ(host_.Parse(Text().c_str()), S_OK);
  ASSERT_EQ(host_.Run(), S_OK);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(host_.Parse("k.length * 0x10000 + k.charCodeAt(1)", 0, SCRIPTTEXT_ISEXPRESSION, &v), S_OK);
  ASSERT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 4 * 0x10000 + 0xD55C);
}

TEST_F(ScriptTextTest, IncludeBesideTheFileAndTheLineMap) {
  Write("b.js", "b0\nb1\nb2\n");
  const std::string a = Write("a.js", "!include \"b.js\"\na1\n");
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), 5);
  EXPECT_EQ(Text(), "\r\nb0\nb1\nb2\na1\n");
  ASSERT_EQ(host_.GetSourceFiles().size(), 2u);
  EXPECT_EQ(host_.GetSourceFiles()[0].firstLine, 0);
  EXPECT_EQ(host_.GetSourceFiles()[0].endLine, 5);
  EXPECT_EQ(std::string(host_.GetSourceFiles()[1].fileName), Path("b.js"));
  EXPECT_EQ(host_.GetSourceFiles()[1].firstLine, 1);
  EXPECT_EQ(host_.GetSourceFiles()[1].endLine, 4);
  EXPECT_EQ(host_.GetSourceFiles()[1].depth, 1);
  struct Case {
    int line, record, fileLine, hostLine;
    const char* file;
  } cases[] = {{2, 1, 1, -1, "b.js"}, {4, 0, 4, 1, "a.js"}, {0, 0, 0, 0, "a.js"}};
  for (const Case& c : cases) {
    char name[260];
    int fileLine = 0, hostLine = 0;
    EXPECT_EQ(host_.GetScriptTextLine(c.line, name, &fileLine, &hostLine), c.record) << c.line;
    EXPECT_EQ(std::string(name), Path(c.file)) << c.line;
    EXPECT_EQ(fileLine, c.fileLine) << c.line;
    EXPECT_EQ(hostLine, c.hostLine) << c.line;
  }
  // Outside every file: the current path and the line itself.
  host_.SetCurrentPath("/host.js");
  char name[260];
  int fileLine = 0;
  EXPECT_EQ(host_.GetScriptTextLine(9, name, &fileLine, nullptr), -1);
  EXPECT_STREQ(name, "/host.js");
  EXPECT_EQ(fileLine, 9);
}

TEST_F(ScriptTextTest, IncludeLinesByCaseAndWithoutQuotes) {
  Write("b.js", "b0\n");
  struct Case {
    const char* line;
    int lines;
    const char* text;
  } cases[] = {
      {"!INCLUDE \"b.js\"\n", 2, "\r\nb0\n"},
      {"!Include\t\"b.js\" trailing\n", 2, "\r\nb0\n"},
      {"!include b.js\n", 1, "\r\n"},
      {"!include \"b.js\n", 1, "\r\n"},
  };
  for (const Case& c : cases) {
    const std::string a = Write("a.js", c.line);
    EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), c.lines) << c.line;
    EXPECT_EQ(Text(), c.text) << c.line;
  }
}

TEST_F(ScriptTextTest, IncludeFoundInTheScriptFolder) {
  ASSERT_EQ(::mkdir(Path("scripts").c_str(), 0700), 0);
  Write("scripts/lib.js", "lib\n");
  roGetSystemEnv()->SetScriptFolder(Path("scripts").c_str());
  const std::string a = Write("a.js", "!include \"lib.js\"\n");
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), 2);
  EXPECT_EQ(Text(), "\r\nlib\n");
  roGetSystemEnv()->SetScriptFolder("");
}

TEST_F(ScriptTextTest, MissingAndSelfIncludingFilesEndTheIncludingText) {
  // A missing file ends the including file at its include line, silently.
  const std::string a = Write("a.js", "a0\n!include \"none.js\"\na2\n");
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), 2);
  EXPECT_EQ(Text(), "a0\n\r\n");
  // A file including itself, directly or through another, ends there too.
  const std::string self = Write("self.js", "s0\n!include \"self.js\"\ns2\n");
  EXPECT_EQ(host_.AddScriptText(self.c_str(), nullptr, 0, 0, nullptr), 2);
  EXPECT_EQ(Text(), "s0\n\r\n");
  Write("q.js", "q0\n!include \"p.js\"\n");
  const std::string p = Write("p.js", "!include \"q.js\"\np1\n");
  EXPECT_EQ(host_.AddScriptText(p.c_str(), nullptr, 0, 0, nullptr), 4);
  EXPECT_EQ(Text(), "\r\nq0\n\r\np1\n");
  EXPECT_TRUE(BoxTexts().empty());
  // The loaded file is missing itself.
  EXPECT_EQ(host_.AddScriptText(Path("none.js").c_str(), nullptr, 0, 0, nullptr), -1);
  EXPECT_EQ(host_.AddScriptText(nullptr, "x", 0, 0, nullptr), -1);
  // An empty file gives a record of no lines.
  const std::string empty = Write("empty.js", "");
  EXPECT_EQ(host_.AddScriptText(empty.c_str(), nullptr, 7, 0, nullptr), 7);
  ASSERT_EQ(host_.GetSourceFiles().size(), 1u);
  EXPECT_EQ(host_.GetSourceFiles()[0].endLine, 7);
  EXPECT_EQ(host_.GetScriptText(), nullptr);
}

TEST_F(ScriptTextTest, OverLongLinesAreRefusedNamingFileAndLine) {
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"plain", std::string(CScriptEngine::kMaxLine + 1, 'x')},
      {"include", "!include \"" + std::string(CScriptEngine::kMaxIncludeLine, 'n') + "\""},
      {"encoded", "==B" + Base64(std::string(CScriptEngine::kMaxEncoded, 'e'))},
  };
  for (const Case& c : cases) {
    ws_.ClearBoxes();
    const std::string a = Write("long.js", "ok\n" + c.line + "\nnext\n");
    EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), -1) << c.what;
    ASSERT_EQ(BoxTexts().size(), 1u) << c.what;
    EXPECT_EQ(BoxTexts()[0], a + " の 2 行目を読み込めません。") << c.what;
  }
  // The longest lines allowed pass.
  ws_.ClearBoxes();
  const std::string a = Write("edge.js", std::string(CScriptEngine::kMaxLine, 'x') + "\n==B" +
                                             Base64(std::string(1149, 'e')) + "\n");
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), 2);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ScriptTextTest, RefusedIncludedLineNamesTheIncludedFile) {
  const std::string b = Write("b.js", "b0\n" + std::string(CScriptEngine::kMaxLine + 1, 'x') + "\n");
  const std::string a = Write("a.js", "a0\n!include \"b.js\"\na2\n");
  // The included file is refused; the including one ends at the include.
  EXPECT_EQ(host_.AddScriptText(a.c_str(), nullptr, 0, 0, nullptr), 2);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], b + " の 2 行目を読み込めません。");
}

// ---- the engine

TEST_F(ScriptTextTest, BoxesWithoutAMainWindowBelongToAServedFrame) {
  ASSERT_EQ(AfxGetMainWnd(), nullptr);
  // Without a main window or a served frame the boxes have no owner, even
  // while another window is in front.
  const HWND front = ws_.CreateWindow();
  ASSERT_TRUE(::SetForegroundWindow(front));
  HWND owner = reinterpret_cast<HWND>(1);
  EXPECT_EQ(host_.OnGetWindow(&owner), S_OK);
  EXPECT_EQ(owner, nullptr);
  // A frame the command manager serves owns the script's boxes.
  CFrameWnd frame;
  frame.m_hWnd = ws_.CreateWindow();
  roGetCommandManager()->AddFrame(&frame);
  EXPECT_EQ(host_.OnGetWindow(&owner), S_OK);
  EXPECT_EQ(owner, frame.m_hWnd);
  // A visible parent comes first.
  const HWND parent = ws_.CreateWindow();
  ::ShowWindow(parent, SW_SHOW);
  host_.SetParentWindow(parent);
  EXPECT_EQ(host_.OnGetWindow(&owner), S_OK);
  EXPECT_EQ(owner, parent);
  host_.SetParentWindow(nullptr);
  roGetCommandManager()->RemoveFrame(&frame);
}

TEST_F(ScriptTextTest, CreateRefusesOtherLanguages) {
  const CLSID vbscript = {0xB54F3741, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};
  // The box is the application's: its name as the caption, its main window as the owner.
  CWinApp app;
  app.m_pszAppName = "Dravelin";
  CFrameWnd main;
  main.m_hWnd = ws_.CreateWindow();
  app.m_pMainWnd = &main;
  EXPECT_EQ(host_.Create(vbscript), 0);
  app.m_pMainWnd = nullptr;
  EXPECT_FALSE(host_.IsCreated());
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Failed to create script engine.");
  EXPECT_EQ(ws_.Boxes()[0].caption, "Dravelin");
  EXPECT_EQ(ws_.Boxes()[0].hwnd, main.m_hWnd);
  EXPECT_EQ(ws_.Boxes()[0].type, UINT(MB_OK));
  EXPECT_EQ(host_.Run(), E_NOINTERFACE);
  EXPECT_EQ(host_.Parse("1"), E_NOINTERFACE);
  EXPECT_EQ(host_.GetScriptState(), SCRIPTSTATE_UNINITIALIZED);
  EXPECT_EQ(host_.GetScriptDispatch(nullptr), nullptr);
  EXPECT_EQ(host_.Close(), S_OK);
  EXPECT_EQ(host_.Create(CLSID_JScript), 1);
  EXPECT_EQ(host_.GetScriptState(), SCRIPTSTATE_INITIALIZED);
}

TEST_F(ScriptTextTest, RunAnswersFailAfterAnErrorAndZeroAfterACleanRun) {
  EXPECT_EQ(host_.Parse("var ok = 1;"), S_OK);
  EXPECT_EQ(host_.Run(), S_OK);
  EXPECT_EQ(host_.GetScriptState(), SCRIPTSTATE_CONNECTED);
  EXPECT_TRUE(BoxTexts().empty());
  TestHost failing;
  failing.Parse("var a = 1;\nundefinedFunction();\n");
  EXPECT_EQ(failing.Run(), E_FAIL);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // The line as an editor counts it, once.
  EXPECT_EQ(BoxTexts()[0].substr(0, BoxTexts()[0].find('\n')), "スクリプトの 2 行目にエラーがあります。");
  EXPECT_NE(BoxTexts()[0].find("\n行: undefinedFunction();"), std::string::npos) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find("\n内容: ReferenceError"), std::string::npos) << BoxTexts()[0];
  EXPECT_EQ(ws_.Boxes()[0].caption, "スクリプトのエラー");
  EXPECT_EQ(ws_.Boxes()[0].type, UINT(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(host_.Pause(), S_OK);
  EXPECT_EQ(host_.GetScriptState(), SCRIPTSTATE_DISCONNECTED);
  EXPECT_EQ(host_.Close(), S_OK);
  EXPECT_EQ(host_.GetScriptState(), SCRIPTSTATE_CLOSED);
  EXPECT_EQ(host_.Run(), E_UNEXPECTED);
}

TEST_F(ScriptTextTest, FailingScriptBoxNamesTheIncludedFileAndLine) {
  Write("lib.js", "function helper() {\n  return 1;\n}\nfunction broken() {\n  return missing.value;\n}\n");
  const std::string main = Write("main.js", "// main\n!include \"lib.js\"\nhelper();\nbroken();\n");
  host_.SetCurrentPath(main.c_str());
  ASSERT_EQ(host_.AddScriptText(main.c_str(), nullptr, 0, 0, nullptr), 10);
  host_.Parse(host_.GetScriptText());
  EXPECT_EQ(host_.Run(), E_FAIL);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Script-text line 6 is the fifth line of lib.js.
  EXPECT_EQ(BoxTexts()[0].substr(0, BoxTexts()[0].find('\n')), Path("lib.js") + " の 5 行目にエラーがあります。");
  const std::string box = BoxTexts()[0];
  EXPECT_EQ(box.find("行目", box.find("行目") + 1), std::string::npos) << "one line named: " << box;
  EXPECT_NE(BoxTexts()[0].find("行:   return missing.value;"), std::string::npos);
  // A syntax error in the including file after the include.
  ws_.ClearBoxes();
  const std::string bad = Write("bad.js", "!include \"lib.js\"\nvar = ;\n");
  TestHost other;
  ASSERT_EQ(other.AddScriptText(bad.c_str(), nullptr, 0, 0, nullptr), 8);
  other.Parse(other.GetScriptText());
  EXPECT_EQ(other.Run(), E_FAIL);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].substr(0, BoxTexts()[0].find('\n')), bad + " の 2 行目にエラーがあります。");
}

// The states the engine passes through, as a deriving host sees them.
class StateHost : public TestHost {
 public:
  void OnStateChange(SCRIPTSTATE state) override {
    states.push_back(state);
    TestHost::OnStateChange(state);
  }
  std::vector<SCRIPTSTATE> states;
};

TEST_F(ScriptTextTest, CloseDisconnectsAConnectedEngineBeforeClosingIt) {
  StateHost connected;
  connected.Parse("var ok = 1;");
  ASSERT_EQ(connected.Run(), S_OK);
  connected.states.clear();
  EXPECT_EQ(connected.Close(), S_OK);
  EXPECT_EQ(connected.states, (std::vector<SCRIPTSTATE>{SCRIPTSTATE_DISCONNECTED, SCRIPTSTATE_CLOSED}));
  // An engine that never ran is closed at once.
  StateHost idle;
  idle.states.clear();
  EXPECT_EQ(idle.Close(), S_OK);
  EXPECT_EQ(idle.states, std::vector<SCRIPTSTATE>{SCRIPTSTATE_CLOSED});
}

TEST_F(ScriptTextTest, InvalidStateShowsTwoWarnings) {
  host_.OnStateChange(static_cast<SCRIPTSTATE>(9));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Error detected in file ..\\..\\Brask\\roManager\\Aut\\ScriptEngine at line 660.");
  EXPECT_EQ(BoxTexts()[1], "State -> Invalid");
}

}  // namespace
}  // namespace script_test
