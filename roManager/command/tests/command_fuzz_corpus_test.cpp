// Tests roManager/command/RoCommandMenu.cpp.
// The key and menu file readers against damaged input: files written by the
// manager itself, hand-written damage and every file of the fuzz target's
// corpus go through the target's entry. With BRASK_WRITE_SEEDS set the seeds
// are written into the corpus folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "CommandTestKit.h"
#include "FuzzCorpus.h"
#include "win/winreg.h"

int FuzzKeyMenu(const uint8_t* data, size_t size);

namespace command_test {

constexpr const char* kCorpus = "roManager/command/fuzz/corpus-keymenu";

class KeyMenuCorpusTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    BindAll();
  }
  void Seed(const std::string& name, const std::string& text) {
    brask_test::FeedSeed(FuzzKeyMenu, kCorpus, name, brask_test::BytesOf(text));
  }
  static std::string Text(const std::string& path) {
    const brask_test::FuzzBytes b = brask_test::ReadFileBytes(path);
    return std::string(b.begin(), b.end());
  }
  brask_test::ScratchDir dir_{"kmseed"};
};

TEST_F(KeyMenuCorpusTest, SeedsAndCorpusGoThroughTheReadersWithoutFault) {
  // Files the manager writes.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 0x41, static_cast<WORD>(IdOf("CmdA"))}, {0, 0x71, 40999}};
  HACCEL accel = CreateAcceleratorTableA(table, 2);
  const std::string keys = dir_.Path("keys.kmf");
  CString error;
  ASSERT_EQ(M()->SaveCommandAccel(keys.c_str(), nullptr, accel, &error), 1) << error.GetString();
  DestroyAcceleratorTable(accel);
  Seed("saved-keys.kmf", Text(keys));
  CMenu bar, file;
  bar.CreateMenu();
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, static_cast<UINT_PTR>(IdOf("CmdA")), "開く(&O)");
  file.AppendMenu(MF_SEPARATOR);
  file.AppendMenu(MF_STRING, 40999, "\"引用\"");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "ファイル(&F)");
  const std::string menus = dir_.Path("menus.tmf");
  ASSERT_EQ(M()->SaveCommandMenu(menus.c_str(), nullptr, bar, &error), 1) << error.GetString();
  Seed("saved-menu.tmf", Text(menus));

  // Both kinds in one file, other sections, comments and damaged lines.
  Seed("keys-and-menu.txt",
       "; both\r\n[Other]\r\n1, 0x01, 0x0042, CmdB\r\n[Accelerator Key]\r\n40000, 0x09, 0x0041, CmdA\r\n"
       "57667, 0x10, 0x0073, \r\n5, 0x1FF, 0x0041, \r\n[Default Menu]\r\nBEGIN\r\n  POPUP \"表示\"\r\n  BEGIN\r\n"
       "    MENUITEM \"拡大\", 1, CmdC\r\n    MENUITEM \"数\", 123456789012, \r\n    MENUITEM SEPARATOR\r\n"
       "    POPUPMENU \"空\"\r\n    BEGIN\r\n    END\r\n  END\r\nEND\r\n");
  Seed("long-lines.tmf", "[Default Menu]\nBEGIN\nMENUITEM \"" + std::string(3000, 'y') + "\", 40001, CmdB\n" +
                             std::string(1500, ';') + "\nMENUITEM \"a\", 40000, \nEND\n");
  Seed("unterminated.tmf", "[Default Menu]\nBEGIN\nPOPUP \"a\nBEGIN\nMENUITEM \"b, 40000\nPOPUP \"c\"\nBEGIN\n");
  std::string nested = "[Default Menu]\nBEGIN\n";
  for (int i = 0; i < 200; ++i) nested += "POPUP \"p\"\nBEGIN\n";
  nested += "MENUITEM \"x\", 40000, \n";
  Seed("nested-popups.tmf", nested);
  // The fixed ids the manager keeps in the registry.
  ASSERT_EQ(M()->SetCmdID("CmdA", 40100), 1);
  ASSERT_EQ(M()->SetBarID("Ribbon", ROID_BAR_FIRST), 1);
  ASSERT_EQ(M()->ExitInstance(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, roCommandFixedMapRegistryPath(), 0, KEY_READ, &key), ERROR_SUCCESS);
  std::string ids(4096, '\0');
  DWORD type = 0, size = DWORD(ids.size());
  ASSERT_EQ(RegQueryValueExA(key, "Cmd", nullptr, &type, reinterpret_cast<BYTE*>(ids.data()), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  ids.resize(size);
  ASSERT_GT(ids.size(), 8u);
  Seed("fixed-ids.bin", ids);
  brask_test::ReplayCorpus(FuzzKeyMenu, kCorpus, 7);
}

int Depth(HMENU menu) {
  int deepest = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (HMENU sub = GetSubMenu(menu, i)) deepest = std::max(deepest, 1 + Depth(sub));
  return deepest;
}

TEST_F(KeyMenuCorpusTest, PopupsNestedPastTheLimitEndTheirMenu) {
  // A hundred thousand popups within popups used to run the reading out of stack.
  std::string text = "[Default Menu]\nBEGIN\n";
  for (int i = 0; i < 100000; ++i) text += "POPUP \"p\"\nBEGIN\nMENUITEM \"x\", 40000, \n";
  const std::string path = dir_.Path("deep.tmf");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  CString error;
  HMENU menu = M()->LoadCommandMenu(path.c_str(), nullptr, &error);
  ASSERT_NE(menu, nullptr) << error.GetString();
  EXPECT_LE(Depth(menu), 33);
  EXPECT_GE(Depth(menu), 1);
  DestroyMenu(menu);
}

}  // namespace command_test
