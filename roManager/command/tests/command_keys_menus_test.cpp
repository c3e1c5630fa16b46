// Tests roManager/command/RoCommandMenu.cpp.
// Accelerators with the mouse and wheel pseudo-keys, menus built from the
// registrations, and the key and menu files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CommandTestKit.h"
#include "ScratchDir.h"
#include "settings/RoSystemEnv.h"

namespace command_test {

using Strings = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class KeysTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    frame_ = std::make_unique<CFrameWnd>(ui_.CreateWindow());
    M()->AddFrame(frame_.get());
    ui_.ReleaseAllKeys();
    ui_.Drain();
  }
  void TearDown() override {
    M()->RemoveFrame(frame_.get());
    if (frame_->m_hAccelTable) DestroyAcceleratorTable(frame_->m_hAccelTable);
    ManagerTest::TearDown();
  }
  void SetModifiers(BYTE flags) {
    ui_.SetKeyDown(VK_SHIFT, flags & FSHIFT);
    ui_.SetKeyDown(VK_CONTROL, flags & FCONTROL);
    ui_.SetKeyDown(VK_MENU, flags & FALT);
  }
  // The command ids that one message posted to the frame.
  std::vector<WPARAM> Posted(UINT message, WPARAM wParam, int* pResult = nullptr) {
    MSG msg{frame_->m_hWnd, message, wParam, 0, 0, {0, 0}};
    int r = M()->PreTranslateMessage(&msg, 1);
    if (pResult) *pResult = r;
    std::vector<WPARAM> ids;
    for (const auto& p : ui_.Drain())
      if (p.message == WM_COMMAND && p.hwnd == frame_->m_hWnd) ids.push_back(p.wParam);
    return ids;
  }
  std::string Path(const char* name) { return dir_.Path(name); }

  std::unique_ptr<CFrameWnd> frame_;
  brask_test::ScratchDir dir_{"keys"};
};

TEST_F(KeysTest, AcceleratorsMatchKeyAndExactModifiers) {
  // One entry per key kind and modifier set; every other combination posts nothing.
  std::vector<ACCEL> table = AccelTable();
  frame_->m_hAccelTable = CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
  for (const AccelInput& in : AccelInputs()) {
    for (int n = 0; n < 8; ++n) {
      BYTE flags = AccelModifiers(n);
      std::vector<WPARAM> expected = ExpectedAccelIds(in, flags);
      SetModifiers(flags);
      int result = -1;
      EXPECT_EQ(Posted(in.message, in.wParam, &result), expected) << in.message << " key " << in.key << " mods "
                                                                   << int(flags);
      EXPECT_EQ(result, expected.empty() ? 1 : 0);
      Posted(WM_RBUTTONUP, 0);  // clears a pending swallow
    }
  }
}

TEST_F(KeysTest, RightButtonReleaseAfterAButtonAcceleratorIsSwallowedOnce) {
  ACCEL table[] = {{0, 2, 40104}, {0, 'x', 40105}};
  frame_->m_hAccelTable = CreateAcceleratorTableA(table, 2);
  int r = -1;
  Posted(WM_RBUTTONUP, 0, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Posted(WM_RBUTTONDOWN, 0), (std::vector<WPARAM>{40104}));
  Posted(WM_RBUTTONUP, 0, &r);
  EXPECT_EQ(r, 0);
  Posted(WM_RBUTTONUP, 0, &r);
  EXPECT_EQ(r, 1);
  Posted(WM_CHAR, 'x', &r);  // a key accelerator does not arm the swallow
  Posted(WM_RBUTTONUP, 0, &r);
  EXPECT_EQ(r, 1);
}

TEST_F(KeysTest, WithoutTheAcceleratorFlagOrTableMessagesGoOn) {
  int r = -1;
  EXPECT_TRUE(Posted(WM_KEYDOWN, 'A', &r).empty());
  EXPECT_EQ(r, 1);
  ACCEL table[] = {{FVIRTKEY, 'A', 40100}};
  frame_->m_hAccelTable = CreateAcceleratorTableA(table, 1);
  MSG msg{frame_->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_EQ(M()->PreTranslateMessage(&msg, 0), 1);
  EXPECT_TRUE(ui_.Drain().empty());
}

TEST_F(KeysTest, RegisteredKeysFormTheCommandTable) {
  EXPECT_EQ(M()->GetCommandAccel(), nullptr);
  Add(RUNTIME_CLASS(CmdDeep), nullptr, 40200, 0, 0, "k\nk");  // no key
  runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CmdDeep), nullptr, 40201, 0, 0, "k2\nk2",
                                                          (0x09u << 16) | 'K', 0, nullptr, nullptr));
  runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CmdServer), nullptr, ROCMD_SERVER_ID, 0, 0,
                                                          "s\ns", (0x01u << 16) | 'S', 0, nullptr, nullptr));
  HACCEL h = M()->GetCommandAccel();
  ASSERT_NE(h, nullptr);
  ACCEL out[4];
  ASSERT_EQ(CopyAcceleratorTableA(h, out, 4), 1);
  EXPECT_EQ(out[0].fVirt, 0x09);
  EXPECT_EQ(out[0].key, 'K');
  EXPECT_EQ(out[0].cmd, 40201);
  DestroyAcceleratorTable(h);
}

TEST_F(KeysTest, KeyFileRoundTripIsGoldenText) {
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 0x41, static_cast<WORD>(IdOf("CmdA"))}, {0, 0x71, 40999}, {FVIRTKEY, 0, 40998}};
  HACCEL h = CreateAcceleratorTableA(table, 3);
  std::string path = Path("keys.kmf");
  WriteAll(path, "; keys\n[Other]\n1, 0x01, 0x0042, CmdB\n");
  CString error;
  ASSERT_EQ(M()->SaveCommandAccel(path.c_str(), nullptr, h, &error), 1) << error.GetString();
  ASSERT_EQ(M()->SaveCommandAccel(path.c_str(), nullptr, h, &error), 1);  // the section is replaced, not repeated
  EXPECT_EQ(ReadAll(path),
            "; keys\n[Other]\n1, 0x01, 0x0042, CmdB\n"
            "[Accelerator Key]\n40000, 0x09, 0x0041, CmdA\n40999, 0x00, 0x0071, \n");
  DestroyAcceleratorTable(h);

  HACCEL loaded = M()->LoadCommandAccel(path.c_str(), nullptr, &error);
  ASSERT_NE(loaded, nullptr) << error.GetString();
  ACCEL out[4];
  ASSERT_EQ(CopyAcceleratorTableA(loaded, out, 4), 2);
  EXPECT_EQ(out[0].cmd, 40000);
  EXPECT_EQ(out[0].fVirt, 0x09);
  EXPECT_EQ(out[1].cmd, 40999);
  // Saving what was loaded gives the same text.
  std::string before = ReadAll(path);
  ASSERT_EQ(M()->SaveCommandAccel(path.c_str(), nullptr, loaded, &error), 1);
  EXPECT_EQ(ReadAll(path), before);
  DestroyAcceleratorTable(loaded);

  // Only the section asked for is read; the class name gives the current id.
  HACCEL other = M()->LoadCommandAccel(path.c_str(), "Other", &error);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(CopyAcceleratorTableA(other, out, 4), 1);
  EXPECT_EQ(out[0].cmd, IdOf("CmdB"));
  EXPECT_EQ(out[0].key, 0x42);
  DestroyAcceleratorTable(other);
}

TEST_F(KeysTest, SavingOverAFileKeepsTheBackupTheSettingsAskFor) {
  ACCEL table[] = {{FVIRTKEY, 0x41, static_cast<WORD>(IdOf("CmdA"))}};
  HACCEL h = CreateAcceleratorTableA(table, 1);
  CString error;
  const std::string keys = Path("keys.kmf"), menus = Path("menus.tmf");
  const std::string old = "[Other]\r\n1, 0x01, 0x0042, CmdB\r\n";
  CRoSystemEnv* env = roGetSystemEnv();
  const int wasOn = env->IsBackFileMake();
  struct Restore {
    CRoSystemEnv* e;
    int on;
    ~Restore() { e->BackFileMake(on); }
  } restore{env, wasOn};

  // Without the setting no backup is made.
  env->BackFileMake(0);
  WriteAll(keys, old);
  ASSERT_EQ(M()->SaveCommandAccel(keys.c_str(), nullptr, h, &error), 1) << error.GetString();
  EXPECT_FALSE(std::ifstream(keys + ".bak").good());

  // With it the file as it was before the save is kept beside it; a new file has none.
  env->BackFileMake(1);
  WriteAll(keys, old);
  ASSERT_EQ(M()->SaveCommandAccel(keys.c_str(), nullptr, h, &error), 1);
  EXPECT_EQ(ReadAll(keys + ".bak"), old);
  EXPECT_NE(ReadAll(keys), old);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, IdOf("CmdA"), "開く");
  ASSERT_EQ(M()->SaveCommandMenu(menus.c_str(), nullptr, bar, &error), 1) << error.GetString();
  EXPECT_FALSE(std::ifstream(menus + ".bak").good());
  DestroyMenu(bar);
  DestroyAcceleratorTable(h);
}

TEST_F(KeysTest, DamagedKeyFileLoadsWhatItCanAndSavingLosesNothingElse) {
  std::string path = Path("bad.kmf");
  std::string longLine(5000, 'z');
  std::string text = "[Keep]\n" + longLine + "\n" + "[Accelerator Key]\n" + longLine + "\n" +
                     "99999999999999, 0x01, 0x41, \n"  // number out of range
                     "1, 0x01, zz, CmdA\n"           // bad key
                     "5, 0x01, 0x41\n"               // no class name: kept by id
                     "0, 0x01, 0x42, NoSuchClass\n"  // unknown class and no id
                     "7, 0x01, 0x0, CmdA\n"          // key 0
                     "; comment\n"
                     "' comment\n"
                     "   1, 0x08, 0x43, cmda  \n"    // trimmed, case ignored
                     "57667, 0x10, 0x73, \n"         // the old close id
                     "[After]\n" + longLine + "\n";
  WriteAll(path, text);
  CString error;
  HACCEL h = M()->LoadCommandAccel(path.c_str(), nullptr, &error);
  ASSERT_NE(h, nullptr) << error.GetString();
  ACCEL out[8];
  int n = CopyAcceleratorTableA(h, out, 8);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0].cmd, 5);
  EXPECT_EQ(out[1].cmd, IdOf("CmdA"));
  EXPECT_EQ(out[1].key, 0x43);
  EXPECT_EQ(out[2].cmd, 57670);
  ASSERT_EQ(M()->SaveCommandAccel(path.c_str(), nullptr, h, &error), 1);
  std::string saved = ReadAll(path);
  EXPECT_EQ(saved, "[Keep]\n" + longLine + "\n[After]\n" + longLine + "\n" +
                       "[Accelerator Key]\n5, 0x01, 0x0041, \n40000, 0x08, 0x0043, CmdA\n57670, 0x10, 0x0073, \n");
  DestroyAcceleratorTable(h);
}

TEST_F(KeysTest, KeyFileErrorsAreReportedNotShown) {
  CString error;
  EXPECT_EQ(M()->LoadCommandAccel(Path("missing.kmf").c_str(), nullptr, &error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
  std::string path = Path("empty.kmf");
  WriteAll(path, "[Accelerator Key]\n; nothing\n");
  EXPECT_EQ(M()->LoadCommandAccel(path.c_str(), nullptr, &error), nullptr);
  EXPECT_STREQ(error, "データが存在しません。");
  EXPECT_EQ(M()->LoadCommandAccel(path.c_str(), "Absent", &error), nullptr);
  EXPECT_STREQ(error, "[Absent] セクションが存在しません。");
  EXPECT_EQ(M()->SaveCommandAccel(path.c_str(), nullptr, nullptr, &error), 0);  // no table anywhere
  EXPECT_TRUE(ui_.Boxes().empty());
}

// ---- menus ----

TEST_F(KeysTest, ApplicationMenuFromGroupsAndCommands) {
  CMenu bar;
  bar.CreateMenu();
  int pos = 0;
  EXPECT_EQ(M()->OnAppendMenu(&bar, pos), 1);
  EXPECT_EQ(DumpMenu(bar), "[ベース(&B)]\n  拡大=40002\n  [ファイル(&F)]\n    開く=40000\n    保存=40001\n");
  CMenu custom;
  custom.CreatePopupMenu();
  EXPECT_EQ(M()->OnAppendCustomizeMenu(&custom), 2);
  EXPECT_EQ(DumpMenu(custom),
            "[ベース(&B) - ファイル]\n  開く=40000\n  保存=40001\n"
            "[ベース(&B)]\n  拡大=40002\n  深い=40003\n  起きたまま=40005\n");
}

// A child group flagged for a separator gets one in front of its popup,
// also as the first item of the menu.
TEST_F(KeysTest, AChildGroupsSeparatorComesBeforeItsPopupEvenFirst) {
  CRoGroup outer("@BaseGroup::003", "外\n外(&O)", ROCMD_MENU1, nullptr);
  CRoGroup edit("@BaseGroup::002", "編集\n編集(&E)", ROCMD_MENU1 | ROCMD_SEPARATOR1, "@BaseGroup::003");
  Add(RUNTIME_CLASS(CmdDeep), "@BaseGroup::002", -1, 1, ROCMD_MENU1, "編集-深い\n深い");
  M()->InitCommandGroup(0, module_, app_, nullptr);
  M()->InitCommand(0, module_, app_, nullptr);
  CRoGroup* group = M()->GetGroup(app_, "@BaseGroup::003");
  ASSERT_NE(group, nullptr);
  CMenu menu;
  menu.CreatePopupMenu();
  int pos = 0;
  EXPECT_EQ(app_->AppendGroupMenu(&menu, pos, group, 0), 2);
  EXPECT_EQ(DumpMenu(menu).rfind("---\n[編集(&E)]\n", 0), 0u) << DumpMenu(menu);
}

// An application whose resources are the manager's own.
class ManagerStringsApp : public TestApp {
 public:
  ManagerStringsApp() : TestApp("文字列\n文字列\n文字列", 0, 0) {
    m_hResource = brask::ModuleFromAddress(reinterpret_cast<const void*>(&roGetCommandManager));
  }
};

// The application's strings load into a buffer too, cut to its size.
TEST_F(KeysTest, AnApplicationsStringLoadsIntoABuffer) {
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(CRoAppResource::LoadStringA(nullptr, 18077, buffer, sizeof buffer), 0);
  ManagerStringsApp app;
  CString whole;
  ASSERT_GT(CRoAppResource::LoadStringA(&app, 18077, whole), 0);  // 続行不可能な…
  // Cut within the buffer, never inside a double-byte character.
  const int cut = CRoAppResource::LoadStringA(&app, 18077, buffer, sizeof buffer);
  EXPECT_EQ(cut, 6);
  EXPECT_EQ(std::string(buffer), std::string(whole.GetString()).substr(0, 6));
}

// Menu texts shown as names or titles lose their mnemonic and closing dots.
TEST(PlainMenuText, DropsMnemonicsAndClosingDots) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"カスタマイズ(&C)...", "カスタマイズ"}, {"ベース(&B)", "ベース"}, {"&Open", "Open"},
      {"印刷&&プレビュー", "印刷&プレビュー"},  {"表示マスクALL ON", "表示マスクALL ON"},
      {"(&", "("},                           {"...", ""},
      {"ソ(&S)", "ソ"},                      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(roPlainMenuText(c.text), c.plain) << c.text;
  EXPECT_STREQ(roPlainMenuText(nullptr), "");
}

TEST_F(KeysTest, HistoryMenuListsRegisteredCommandsNewestFirst) {
  M()->AddLaunchHistory(IdOf("CmdA"));
  M()->AddLaunchHistory(44444);  // not registered
  M()->AddLaunchHistory(IdOf("CmdB"));
  CMenu menu;
  menu.CreatePopupMenu();
  int pos = 0;
  EXPECT_EQ(M()->OnAppendHistoryMenu(&menu, pos, 5), 2);
  EXPECT_EQ(DumpMenu(menu), "保存=40001\n開く=40000\n");
  EXPECT_EQ(pos, 2);
}

TEST_F(KeysTest, MenuFileRoundTripIsGoldenText) {
  CMenu bar;
  bar.CreateMenu();
  CMenu file;
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, static_cast<UINT_PTR>(IdOf("CmdA")), "開く(&O)");
  file.AppendMenu(MF_SEPARATOR);
  file.AppendMenu(MF_STRING, 40999, "\"引用\"");
  file.AppendMenu(MF_STRING, 65280, "system");  // above 65279: left out
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, static_cast<UINT_PTR>(IdOf("CmdB")), "保存");
  file.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "その他");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "ファイル(&F)");
  std::string path = Path("menu.tmf");
  CString error;
  ASSERT_EQ(M()->SaveCommandMenu(path.c_str(), nullptr, bar, &error), 1) << error.GetString();
  // A new file gets "\r\n" line ends.
  const std::string golden = Crlf(
      "[Default Menu]\n"
      "BEGIN\n"
      "\tPOPUP \"ファイル(&F)\"\n"
      "\tBEGIN\n"
      "\t\tMENUITEM \"開く(&O)\", 40000, CmdA\n"
      "\t\tMENUITEM SEPARATOR\n"
      "\t\tMENUITEM \"\"\"引用\"\"\", 40999, \n"
      "\t\tPOPUP \"その他\"\n"
      "\t\tBEGIN\n"
      "\t\t\tMENUITEM \"保存\", 40001, CmdB\n"
      "\t\tEND\n"
      "\tEND\n"
      "END\n");
  EXPECT_EQ(ReadAll(path), golden);
  HMENU loaded = M()->LoadCommandMenu(path.c_str(), nullptr, &error);
  ASSERT_NE(loaded, nullptr) << error.GetString();
  EXPECT_EQ(DumpMenu(loaded), "[ファイル(&F)]\n  開く(&O)=40000\n  ---\n  \"引用\"=40999\n  [その他]\n    保存=40001\n");
  ASSERT_EQ(M()->SaveCommandMenu(path.c_str(), nullptr, loaded, &error), 1);
  EXPECT_EQ(ReadAll(path), golden);
  DestroyMenu(loaded);
}

TEST_F(KeysTest, DamagedMenuFileLoadsWhatItCan) {
  std::string longLine(3000, 'y');
  std::string path = Path("bad.tmf");
  WriteAll(path,
           "[Default Menu]\n"
           "begin\n"
           "  popup \"空\"\n"
           "  BEGIN\n"
           "    MENUITEM SEPARATOR\n"
           "  END\n"
           "  POPUPMENU \"表示\"\n"
           "  BEGIN\n"
           "    MENUITEM \"拡大\", 1, CmdC\n"
           "    MENUITEM \"" + longLine + "\", 40001, CmdB\n"
           "    MENUITEM \"数\", 123456789012, \n"
           "    MENUITEM \"不明\", 0, NoSuchClass\n"
           "    MENUITEM \"大\", 65280, \n"
           "    MENUITEM \"閉じる\", 57602, \n"
           "    MENUITEM SEPARATOR\n"
           "  END\n"
           "END\n"
           "[Other]\n"
           "BEGIN\n"
           "  MENUITEM \"他\", 40000, CmdA\n"
           "END\n");
  CString error;
  HMENU loaded = M()->LoadCommandMenu(path.c_str(), nullptr, &error);
  ASSERT_NE(loaded, nullptr) << error.GetString();
  EXPECT_EQ(DumpMenu(loaded), "[表示]\n  拡大=40002\n  閉じる=57602\n");
  DestroyMenu(loaded);
  HMENU other = M()->LoadCommandMenu(path.c_str(), "Other", &error);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(DumpMenu(other), "他=40000\n");
  DestroyMenu(other);
}

}  // namespace command_test
