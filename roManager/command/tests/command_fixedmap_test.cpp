// Tests roManager/command/RoFixedMap.cpp.
// Fixed ids of commands, applications and control bars, and "FixedMap" kept
// across a restart of the manager.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "CommandTestKit.h"
#include "win/winhandle.h"
#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "win/winreg.h"

namespace command_test {

class FixedMapTest : public ManagerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
    ManagerTest::SetUp();
  }
  void TearDown() override {
    ManagerTest::TearDown();
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  // Deletes the manager and registers everything again, as a new run of the program does.
  void Restart() {
    M()->ExitInstance();
    runtimes_.clear();
    groups_.clear();
    apps_.clear();
    roDeleteCommandManager();
    brask::ui::WindowSystem* previous = previousUi_;
    ManagerTest::SetUp();
    previousUi_ = previous;
    M()->InitInstance();
  }
  void SetValue(LPCSTR name, DWORD type, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, roCommandFixedMapRegistryPath(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  static std::vector<BYTE> Ids(int count, int first) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteCount(static_cast<DWORD_PTR>(count));
      for (int i = 0; i < count; ++i) ar << (first + i);
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
  }

  brask_test::ScratchDir dir_{"fixedmap"};
};

TEST_F(FixedMapTest, IdsAndHistorySurviveARestartWhateverTheLoadOrder) {
  M()->SetCmdID("CmdPinned", 40000);
  BindAll();
  M()->ChangeApp(app_->GetID(), 0);
  M()->Launch("CmdB", 0, 0);
  M()->Launch("CmdC", 0, 0);
  int a = IdOf("CmdA"), b = IdOf("CmdB"), c = IdOf("CmdC");
  EXPECT_EQ(a, 40001);  // 40000 is pinned
  EXPECT_EQ(M()->GetBarID("Toolbar1"), ROID_BAR_FIRST);
  M()->TerminateAll();
  Restart();
  // The next run registers a new command first: the stored ids still hold.
  Add(RUNTIME_CLASS(CmdDeep), nullptr, -1, 0, 0, "新\n新");
  std::rotate(runtimes_.begin(), runtimes_.end() - 1, runtimes_.end());
  BindAll();
  EXPECT_EQ(IdOf("CmdA"), a);
  EXPECT_EQ(IdOf("CmdB"), b);
  EXPECT_EQ(IdOf("CmdC"), c);
  EXPECT_EQ(app_->GetID(), 46000);
  EXPECT_EQ(M()->GetActiveAppID(), 46000);
  EXPECT_TRUE(M()->IsCmdID("CmdPinned"));
  EXPECT_TRUE(M()->IsBarID("Toolbar1"));
  EXPECT_EQ(M()->GetBarID("Toolbar1"), ROID_BAR_FIRST);
  EXPECT_EQ(M()->GetMenuID_History(0), c);
  EXPECT_EQ(M()->GetMenuID_History(1), b);
  EXPECT_EQ(M()->GetLaunchCount_History(0), 0);
}

TEST_F(FixedMapTest, FreeIdSearchAndRanges) {
  M()->SetCmdID("X0", 40000);
  M()->SetCmdID("X1", 40001);
  EXPECT_EQ(M()->GetCmdID("New"), 40002);
  EXPECT_EQ(M()->GetCmdID("New"), 40002);  // the same class keeps its id
  EXPECT_EQ(M()->SetCmdID("S", ROID_SERVER), 0);
  EXPECT_FALSE(M()->IsCmdID("S"));
  EXPECT_EQ(M()->SetAppID("App", 45999), 0);
  EXPECT_EQ(M()->SetAppID("App", 46005), 1);
  EXPECT_EQ(M()->GetAppID("App"), 46005);
  EXPECT_EQ(M()->GetCmdID("App"), 46005);  // one map for commands and applications
  EXPECT_EQ(M()->SetBarID("Bar", 59423), 0);
  EXPECT_EQ(M()->SetBarID("Bar", 59647), 1);
}

TEST_F(FixedMapTest, ExhaustedCommandRangeGivesMinusOne) {
  for (int id = ROID_COMMAND_FIRST; id <= ROID_COMMAND_LAST; ++id) M()->SetCmdID(("C" + std::to_string(id)).c_str(), id);
  EXPECT_EQ(M()->GetCmdID("OneTooMany"), -1);
  EXPECT_FALSE(M()->IsCmdID("OneTooMany"));
}

TEST_F(FixedMapTest, FreeBarIdAsksTheActiveFrame) {
  EXPECT_EQ(M()->GetBarID(nullptr), -1);  // no frame
  CFrameWnd frame(ui_.CreateWindow());
  M()->AddFrame(&frame);
  static int marks = 0;
  marks = 0;
  ui_.SetSendHandler(frame.m_hWnd, [](void*, HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg != CRoCommandManager::GetInquireToolbarInfoMessage() || w != 1000) return 0;
    // The table comes as a token, never as an address.
    auto* table = brask::LookupTokenAs<DWORD>(static_cast<long>(l), CRoCommandManager::kTokenKindBarIdTable);
    if (table == nullptr) return 0;
    for (int i = 0; i < marks; ++i) table[i / 32] |= 1u << (i % 32);
    return 0;
  }, nullptr);
  EXPECT_EQ(M()->GetBarID(nullptr), 0xE800 + 32);
  marks = 40;
  EXPECT_EQ(M()->GetBarID(nullptr), 0xE800 + 40);
  marks = 256;
  EXPECT_EQ(M()->GetBarID(nullptr), -1);
  // A frame may mark the whole table of 64 DWORDs.
  marks = 64 * 32;
  EXPECT_EQ(M()->GetBarID(nullptr), -1);
  M()->RemoveFrame(&frame);
}

TEST_F(FixedMapTest, StoredHistoryFillsAtMostFiftyEntries) {
  SetValue("CmdHistory", REG_BINARY, Ids(60, 41000));
  M()->InitInstance();
  EXPECT_EQ(M()->GetMenuID_History(-1), 50);
  EXPECT_EQ(M()->GetMenuID_History(49), 41049);
}

TEST_F(FixedMapTest, DamagedValuesAreIgnored) {
  M()->SetCmdID("Kept", 40007);
  M()->ExitInstance();
  // A history that claims more ids than it holds, and a map cut short.
  std::vector<BYTE> shortHistory = Ids(3, 41000);
  shortHistory.resize(shortHistory.size() - 2);
  SetValue("CmdHistory", REG_BINARY, shortHistory);
  SetValue("Bar", REG_BINARY, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  SetValue("ActiveApp", REG_BINARY, {1});
  M()->InitInstance();
  EXPECT_TRUE(M()->IsCmdID("Kept"));
  EXPECT_EQ(M()->GetMenuID_History(-1), 0);
  EXPECT_FALSE(M()->IsBarID("anything"));
  EXPECT_EQ(M()->GetActiveAppID(), -1);
}

}  // namespace command_test
