// Tests testing/PrivateTestEnv.cpp and the runner: a test program's home,
// settings folders and temporary folder are folders of its own, and the
// settings it writes by default land there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "win/winreg.h"

namespace win_test_env_test {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(PrivateTestEnv, HomeSettingsAndTemporaryFolderAreTheTestsOwn) {
  const std::string root = Env("BRASK_TEST_ENV");
  ASSERT_FALSE(root.empty()) << "neither the runner nor the program gave the test its folders";
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "run"},    {"TMPDIR", "tmp"}};
  for (const auto& [name, folder] : folders) {
    EXPECT_EQ(Env(name), root + "/" + folder) << name;
    EXPECT_TRUE(std::filesystem::is_directory(Env(name))) << name;
  }
  // The settings written without a folder of their own go to the test's.
  const char* registry = std::getenv("BRASK_REGISTRY_DIR");
  const std::string saved = registry != nullptr ? registry : "";
  ::unsetenv("BRASK_REGISTRY_DIR");
  EXPECT_EQ(brask::RegistryFolder(), root + "/config/Brask");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TestEnv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(key, "Written", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::exists(root + "/config/Brask"));
  if (!saved.empty()) ::setenv("BRASK_REGISTRY_DIR", saved.c_str(), 1);
  // A file made in the home goes with the test's folder.
  std::ofstream(Env("HOME") + "/.probe") << "home";
}

}  // namespace win_test_env_test
