// Tests roManager/command/RoPluginLoader.cpp.
// Application, command and plug-in libraries loaded from the program's
// folders by their version keys, with the refusal report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "gdi/wingdi.h"
#include "win/winattach.h"
#include "win/winmodule.h"

namespace command_test {

// One pixel of a bitmap.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  bmi.bmiHeader.biHeight = -info.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  std::vector<RGBQUAD> px(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
  if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), px.data(), &bmi, DIB_RGB_COLORS) == 0) return 0xFFFFFFFFu;
  const RGBQUAD& q = px[static_cast<size_t>(y) * static_cast<size_t>(info.bmWidth) + static_cast<size_t>(x)];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

namespace fs = std::filesystem;

TEST(PluginVersions, JudgeFitsMajorAndMinorAndTheBuildOnlyWhereItCounts) {
  struct Case {
    int own[4];
    int key[4];
    bool fits;
  } cases[] = {
      {{3, 0, 0, 0}, {3, 0, 9, 9}, true},  {{3, 0, 0, 0}, {3, 1, 0, 0}, false}, {{3, 0, 0, 0}, {2, 0, 0, 0}, false},
      {{4, 7, 2, 0}, {4, 7, 2, 5}, true},  {{4, 7, 2, 0}, {4, 7, 1, 0}, false}, {{4, 7, 2, 0}, {4, 7, 3, 0}, false},
      {{4, 7, 1, 0}, {4, 7, 9, 0}, true},  // the build counts only at 4.7 build 2
      {{5, 1, 2, 0}, {5, 1, 0, 0}, true},  {{5, 1, 3, 0}, {5, 1, 2, 0}, false}, {{5, 1, 3, 0}, {5, 1, 3, 0}, true},
      {{5, 1, 3, 0}, {5, 1, 7, 0}, true},  {{5, 1, 3, 0}, {5, 2, 3, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(roCommandVersionJudge(c.key, c.own) == 0, c.fits)
        << c.own[0] << "." << c.own[1] << "." << c.own[2] << " key " << c.key[0] << "." << c.key[1] << "." << c.key[2];
}

TEST(PluginVersions, VersionText) {
  struct Case {
    int v[4];
    const char* text;
  } cases[] = {{{3, 0, 0, 0}, "3"}, {{3, 1, 0, 0}, "3.1"}, {{4, 7, 2, 0}, "4.72"}, {{5, 1, 3, 1}, "5.13.1"},
               {{5, 0, 0, 2}, "5.00.2"}};
  for (const Case& c : cases) EXPECT_STREQ(roCommandVersionText(c.v), c.text);
}

class PluginTest : public ::testing::Test {
 protected:
  static void Copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
  brask_test::ScratchDir dir_{"plugins"};
};

TEST_F(PluginTest, FoldersLoadByVersionKeysWithTheRefusalReport) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string app = dir_.Path("App"), plugin = dir_.Path("Plugin");
  Copy(built + "/App/CmdTestApp.so", app + "/CmdTestApp.so");
  Copy(built + "/App/CmdTestApp/CmdTestCmds.so", app + "/CmdTestApp/CmdTestCmds.so");
  Copy(built + "/App/CmdTestOld.so", app + "/CmdTestOld.so");
  Copy(built + "/App/CmdTestOld.so", app + "/#CmdTestOld2.so");  // never looked at
  Copy(built + "/App/CmdTestOld.so", app + "/.CmdTestOld3.so");  // hidden: never looked at
  fs::create_directories(app + "/Folder.so");                     // a folder: passed over
  Copy(built + "/Plugin/CmdTestPlugin.so", plugin + "/CmdTestPlugin.so");
  std::ofstream(app + "/Broken.so") << "not a library";
  std::ofstream(plugin + "/Broken.so") << "not a library";

  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  CString report;
  ASSERT_EQ(::setenv("Path", "/opt/base", 1), 0);
  EXPECT_EQ(m->LoadApp(app.c_str(), &report), 1);
  // The application loaded with its command folder in front of "Path", restored after.
  EXPECT_STREQ(std::getenv("Path"), "/opt/base");
  ::unsetenv("Path");
  // Only the library of the wrong version is reported; the file that is not a
  // library carries no key and is passed over silently.
  EXPECT_EQ(std::string(report.GetString()), "OldApp" + std::string(29, ' ') + "\t Ver 4.02 - 4\n");
  EXPECT_EQ(m->GetApp("旧"), nullptr);

  CRoApp* testApp = m->GetApp("試験");
  ASSERT_NE(testApp, nullptr);
  EXPECT_EQ(testApp->GetID(), 46000);
  HMODULE appModule = GetModuleHandleA((app + "/CmdTestApp.so").c_str());
  ASSERT_NE(appModule, nullptr);
  EXPECT_EQ(testApp->GetInstance(), appModule);
  auto chainCalls = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(appModule, "CmdTestAppChainCalls")));
  ASSERT_NE(chainCalls, nullptr);
  EXPECT_EQ(chainCalls(), 1);
  auto pathAtLoad = reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(appModule, "CmdTestAppPathAtLoad")));
  ASSERT_NE(pathAtLoad, nullptr);
  EXPECT_EQ(std::string(pathAtLoad()), app + "/CmdTestApp;/opt/base");

  // The command library in the application's folder is bound to the application.
  CRoCommandRuntime* open = m->GetRuntime("CCmdTestOpen");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetApp(), testApp);
  EXPECT_EQ(open->GetInstance(), GetModuleHandleA((app + "/CmdTestApp/CmdTestCmds.so").c_str()));
  EXPECT_GE(open->GetMenuID(), 40000);
  m->ChangeApp(testApp->GetID(), 0);
  EXPECT_EQ(m->GetRuntime("試験::ファイル::開く"), open);
  EXPECT_EQ(m->GetRuntime("::::表示"), m->GetRuntime("CCmdTestView"));

  // A favourites group named after the first group of the third menu kind.
  CRoGroup* favourites = m->GetGroup(testApp, "@TestGroup::990");
  ASSERT_NE(favourites, nullptr);
  EXPECT_EQ(favourites->GetAttrib(), 0x1404u);
  EXPECT_STREQ(favourites->GetString(0), "お気に入り");

  // Loading the folder again adds nothing.
  CString again;
  int apps = m->GetAppCount(), runtimes = m->GetRuntimeCount();
  const int groups = m->GetGroupCount();
  EXPECT_EQ(m->LoadApp(app.c_str(), &again), 0);
  EXPECT_EQ(m->GetAppCount(), apps);
  EXPECT_EQ(m->GetRuntimeCount(), runtimes);
  // The application has its favourites group now: no second one is made.
  EXPECT_EQ(m->GetGroupCount(), groups);

  EXPECT_EQ(m->LoadPlugin(plugin.c_str()), 1);
  EXPECT_EQ(std::string(CRoPluginRuntime::GetPluginFolder()), plugin + "/");
  CObArray plugins;
  ASSERT_EQ(m->GetPluginRuntimeArray(RUNTIME_CLASS(CObject), plugins, 0x1), 1);
  auto* p = static_cast<CRoPluginRuntime*>(plugins[0]);
  EXPECT_EQ(p->GetInstance(), GetModuleHandleA((plugin + "/CmdTestPlugin.so").c_str()));
  CObject* made = p->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CCmdTestPlugin");
  delete made;
  EXPECT_EQ(m->LoadPlugin(plugin.c_str()), 0);

  // A command's image comes from its library's bitmap resource; a record with
  // its text given directly has none, even with a run-time image.
  CRoCommandRuntime* image = m->GetRuntime("CCmdTestImage");
  ASSERT_NE(image, nullptr);
  EXPECT_STREQ(image->GetString(1), "画像");
  HBITMAP bm = image->GetBitmap();
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectA(bm, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(PixelOf(bm, 0, 0), RGB(255, 0, 255));
  EXPECT_EQ(PixelOf(bm, 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(bm, 5, 2), RGB(1, 2, 3));
  DeleteObject(bm);
  open->m_hBitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  EXPECT_EQ(open->GetBitmap(), nullptr);

  // The command image strip: one 16-pixel slot per image, with its id.
  CUIntArray ids;
  HBITMAP strip = m->GetCommandImage(&ids);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(ids.GetSize(), 1);
  EXPECT_EQ(static_cast<int>(ids[0]), image->GetMenuID());
  ASSERT_NE(GetObjectA(strip, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 16 * (m->GetRuntimeCount() + m->GetAppCount()));
  EXPECT_EQ(info.bmHeight, 15);
  EXPECT_EQ(PixelOf(strip, 2, 0), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(strip, 5, 1), RGB(10, 20, 30));
  DeleteObject(strip);

  // A run-time image replaces the resource.
  HBITMAP given = CreateCompatibleBitmap(nullptr, 2, 2);
  image->m_hBitmap = given;
  bm = image->GetBitmap();
  ASSERT_NE(bm, nullptr);
  EXPECT_NE(bm, given);
  ASSERT_NE(GetObjectA(bm, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  DeleteObject(bm);

  // A loaded command runs like any other.
  EXPECT_EQ(m->Launch("CCmdTestOpen", 0, 0), 1);
  EXPECT_TRUE(m->IsRunningCommand("CCmdTestOpen"));
  m->TerminateAll();
  roDeleteCommandManager();
}

TEST_F(PluginTest, EachApplicationLibraryOfAFolderBindsItsOwnApplication) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string app = dir_.Path("App");
  Copy(built + "/App/CmdTestApp.so", app + "/CmdTestApp.so");
  Copy(built + "/App/CmdTestApp2.so", app + "/CmdTestApp2.so");
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  EXPECT_EQ(m->LoadApp(app.c_str(), nullptr), 2);
  CRoApp* first = m->GetApp("試験");
  CRoApp* second = m->GetApp("第二");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetInstance(), GetModuleHandleA((app + "/CmdTestApp2.so").c_str()));
  EXPECT_GE(second->GetID(), 46000);
  EXPECT_NE(second->GetID(), first->GetID());
  CRoCommandRuntime* own = m->GetRuntime("CCmdTestSecond");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetApp(), second);
  roDeleteCommandManager();
}

// An application library that registers no application is loaded; its
// command and group belong to its own module with no application, and the
// application library loaded after it binds only what it registers itself.
TEST_F(PluginTest, AnApplicationLibraryWithoutAnApplicationKeepsItsRegistrationsToItself) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string app = dir_.Path("App");
  Copy(built + "/App/CmdTestAAnon.so", app + "/CmdTestAAnon.so");  // listed before CmdTestApp.so
  Copy(built + "/App/CmdTestApp.so", app + "/CmdTestApp.so");
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  CString report;
  EXPECT_EQ(m->LoadApp(app.c_str(), &report), 1) << "one application added";
  EXPECT_TRUE(report.IsEmpty()) << report.GetString();
  const HMODULE anon = GetModuleHandleA((app + "/CmdTestAAnon.so").c_str());
  ASSERT_NE(anon, nullptr) << "the library is loaded";
  CRoCommandRuntime* cmd = m->GetRuntime("CCmdTestAnonCmd");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetInstance(), anon);
  EXPECT_EQ(cmd->GetApp(), nullptr);
  CRoApp* testApp = m->GetApp("試験");
  ASSERT_NE(testApp, nullptr);
  EXPECT_EQ(testApp->GetInstance(), GetModuleHandleA((app + "/CmdTestApp.so").c_str()));
  EXPECT_EQ(m->GetGroup(testApp, "@AnonGroup::001"), nullptr) << "the group stays with no application";
  roDeleteCommandManager();
}

// Applications and groups registered here, bound as a loaded library's are.
struct HereApp : CRoApp {
  explicit HereApp(LPCSTR text) : CRoApp(text, 0x1, 0) {}
};
struct HereGroup : CRoGroup {
  HereGroup(LPCSTR name, UINT flags, CRoApp* app) : CRoGroup(name, "グループ\nグループ", flags, nullptr) {
    m_pApp = app;
    m_hModule = GetModuleHandleA(nullptr);
  }
};

// Every application with groups of the third menu kind and no favourites
// among them gets one favourites group, whose name stays its own however many
// are made.
TEST_F(PluginTest, FavouritesGroupsForSeveralApplicationsKeepTheirNames) {
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  const std::string empty = dir_.Path("App");
  fs::create_directories(empty);
  {
    HereApp a("甲\n甲"), b("乙\n乙"), c("丙\n丙");
    HereGroup ga("@A::204", ROCMD_MENU3, &a), gb1("@B::1", 0x1, &b), gb("@B::x::204", ROCMD_MENU3, &b),
        gc("@C::204", ROCMD_MENU3, &c), gcFav("@C::990", ROCMD_MENU3 | ROGROUP_FAVORITE, &c);
    const int before = m->GetGroupCount();
    m->LoadApp(empty.c_str(), nullptr);
    EXPECT_EQ(m->GetGroupCount(), before + 2);
    const struct {
      CRoApp* app;
      const char* name;
    } made[] = {{&a, "@A::990"}, {&b, "@B::x::990"}};
    for (const auto& f : made) {
      CRoGroup* g = m->GetGroup(f.app, f.name);
      ASSERT_NE(g, nullptr) << f.name;
      EXPECT_STREQ(g->GetName(), f.name);
      EXPECT_EQ(g->GetAttrib(), 0x1404u) << f.name;
    }
    EXPECT_EQ(m->GetGroup(&c, "@C::990"), &gcFav);
  }
  roDeleteCommandManager();
}

TEST_F(PluginTest, ALibraryWhoseEntryPointFailsIsNotLoadedAndLeavesNothingListed) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string app = dir_.Path("App"), plugin = dir_.Path("Plugin");
  // The failing library comes first in the folder; the good one after it binds only its own.
  Copy(built + "/App/CmdTestAFail.so", app + "/CmdTestAFail.so");
  Copy(built + "/App/CmdTestApp.so", app + "/CmdTestApp.so");
  // A file name of its own: an earlier test of this program has loaded CmdTestCmds.so.
  Copy(built + "/App/CmdTestApp/CmdTestCmds.so", app + "/CmdTestApp/CmdTestCmdsAfterFail.so");
  Copy(built + "/App/CmdTestAFail.so", plugin + "/CmdTestAFail.so");

  // Loaded directly, the load fails and the library goes again.
  EXPECT_EQ(LoadLibraryExA((app + "/CmdTestAFail.so").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));

  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  CString report;
  EXPECT_EQ(m->LoadApp(app.c_str(), &report), 1);
  EXPECT_TRUE(report.IsEmpty()) << report.GetString();
  EXPECT_EQ(GetModuleHandleA((app + "/CmdTestAFail.so").c_str()), nullptr);
  EXPECT_EQ(m->GetApp("失敗"), nullptr);
  EXPECT_EQ(m->GetRuntime("CCmdTestFailCmd"), nullptr);
  EXPECT_EQ(m->GetGroup(m->GetApp("試験"), "@FailGroup::001"), nullptr);
  CRoApp* good = m->GetApp("試験");
  ASSERT_NE(good, nullptr);
  CRoCommandRuntime* open = m->GetRuntime("CCmdTestOpen");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetApp(), good);

  EXPECT_EQ(m->LoadPlugin(plugin.c_str()), 0);
  CObArray plugins;
  EXPECT_EQ(m->GetPluginRuntimeArray(RUNTIME_CLASS(CObject), plugins, 0x1), 0);
  roDeleteCommandManager();
}

// An application library whose command key does not fit is not loaded and is
// named by its path; a command library with only a group key is judged by it.
TEST_F(PluginTest, RefusedCommandAndGroupKeysAreReportedAndNothingLoads) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string app = dir_.Path("App"), cmds = dir_.Path("Cmds");
  Copy(built + "/App/CmdTestBadCmd.so", app + "/CmdTestBadCmd.so");
  Copy(built + "/App/CmdTestApp/CmdTestOldGroup.so", cmds + "/CmdTestOldGroup.so");
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  CString report;
  EXPECT_EQ(m->LoadApp(app.c_str(), &report), 0);
  EXPECT_EQ(std::string(report.GetString()), app + "/CmdTestBadCmd.so\n");
  EXPECT_EQ(GetModuleHandleA((app + "/CmdTestBadCmd.so").c_str()), nullptr);
  EXPECT_EQ(m->GetApp("不適"), nullptr);

  CString lines;
  EXPECT_EQ(m->LoadCommand(cmds.c_str(), nullptr, &lines), 0);
  EXPECT_EQ(std::string(lines.GetString()), "OldGrp" + std::string(29, ' ') + "\t Ver 5 - 5.01\n");
  EXPECT_EQ(GetModuleHandleA((cmds + "/CmdTestOldGroup.so").c_str()), nullptr);
  EXPECT_EQ(m->GetRuntime("CCmdTestOldGroupCmd"), nullptr);
  roDeleteCommandManager();
}

// A key's four numbers may be followed by a note: the numbers are judged, and
// a product version with a note is shown by its numbers too.
TEST_F(PluginTest, AVersionKeyIsJudgedByItsFourNumbersWhateverFollowsThem) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string cmds = dir_.Path("Cmds");
  Copy(built + "/App/CmdTestApp/CmdTestNoteCmds.so", cmds + "/CmdTestNoteCmds.so");
  Copy(built + "/App/CmdTestApp/CmdTestNoteOld.so", cmds + "/CmdTestNoteOld.so");
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  CString report;
  EXPECT_EQ(m->LoadCommand(cmds.c_str(), nullptr, &report), 1);
  EXPECT_NE(m->GetRuntime("CCmdTestNote"), nullptr);
  EXPECT_EQ(m->GetRuntime("CCmdTestNoteOld"), nullptr);
  EXPECT_EQ(std::string(report.GetString()), "NoteOld" + std::string(28, ' ') + "\t Ver 5.02 - 5\n");
  roDeleteCommandManager();
}

// Command and plug-in libraries go by file name: a library of a name that is
// loaded already, from another folder, is passed over.
TEST_F(PluginTest, ALibraryOfAFileNameLoadedAlreadyIsPassedOver) {
  const std::string built = CMDTEST_PLUGIN_DIR;
  const std::string first = dir_.Path("First"), second = dir_.Path("Second");
  for (const std::string& folder : {first, second}) {
    Copy(built + "/Plugin/CmdTestPlugin.so", folder + "/Plugin/CmdTestPluginOnce.so");
    Copy(built + "/App/CmdTestApp/CmdTestCmds.so", folder + "/Cmds/CmdTestCmdsOnce.so");
  }
  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  EXPECT_EQ(m->LoadPlugin((first + "/Plugin").c_str()), 1);
  EXPECT_EQ(m->LoadPlugin((second + "/Plugin").c_str()), 0);
  EXPECT_EQ(GetModuleHandleA((second + "/Plugin/CmdTestPluginOnce.so").c_str()), nullptr);

  const int runtimes = m->LoadCommand((first + "/Cmds").c_str(), nullptr, nullptr);
  EXPECT_GT(runtimes, 0);
  const int listed = m->GetRuntimeCount();
  EXPECT_EQ(m->LoadCommand((second + "/Cmds").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(m->GetRuntimeCount(), listed);
  EXPECT_EQ(GetModuleHandleA((second + "/Cmds/CmdTestCmdsOnce.so").c_str()), nullptr);
  roDeleteCommandManager();
}

}  // namespace command_test
