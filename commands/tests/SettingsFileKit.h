// What the settings-file tests share: a scratch registry and configuration
// folder, the running settings object kept and put back, the headless window
// system for message boxes, file contents read and written whole, and writes
// made to fail.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScratchDir.h"
#include "ui/uiheadless.h"

namespace settings_file_kit {

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Settings is the running settings' class, Running the accessor of the
// process-wide object.
template <class Settings, Settings* (*Running)()>
class SettingsFileTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    saved_ = *Running();
    previous_ = brask::ui::Install(&windows_);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    *Running() = saved_;
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  // Makes every later write of the file fail: its temporary file's place is taken by a folder.
  void BlockWrites(const std::string& path) { std::filesystem::create_directory(path + ".~sav"); }

  brask::ui::HeadlessWindowSystem windows_;
  brask::ui::WindowSystem* previous_ = nullptr;
  Settings saved_;
};

}  // namespace settings_file_kit
