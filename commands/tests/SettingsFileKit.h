// What the settings-file tests share: a scratch registry and configuration
// folder, the running settings object kept and put back, the headless window
// system for message boxes, file contents read and written whole, and writes
// made to fail.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <cstdint>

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

// The damaged forms of a good settings file's bytes, written under the path prefix as
// "truncated", "foreign" and "big" (one byte over maxSize) with the extension.
inline void PutDamagedCopies(const std::string& prefix, const std::string& ext, const std::string& good,
                             std::uintmax_t maxSize) {
  Put(prefix + "truncated" + ext, good.substr(0, good.size() / 2));
  Put(prefix + "foreign" + ext, "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n");
  Put(prefix + "big" + ext, good);
  std::filesystem::resize_file(prefix + "big" + ext, maxSize + 1);
}

// Plays the file dialog of a settings command from a script of names: the
// next name becomes the command's last path; an empty name or an empty
// script is a cancel.
template <class Path>
int PlayFileDialog(std::deque<std::string>& files, Path& last) {
  if (files.empty()) return 2;  // IDCANCEL
  const std::string path = files.front();
  files.pop_front();
  if (path.empty()) return 2;
  last = path.c_str();
  return 1;  // IDOK
}

// Settings is the running settings' class, Running the accessor of the
// process-wide object.
template <class Settings, Settings* (*Running)()>
class SettingsFileTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    UseScratchSettings();
    saved_ = *Running();
    previous_ = brask::ui::Install(&windows_);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    *Running() = saved_;
  }
  // Makes every later write of the file fail: its temporary file's place is taken by a folder.
  void BlockWrites(const std::string& path) { std::filesystem::create_directory(path + ".~sav"); }

  brask::ui::HeadlessWindowSystem windows_;
  brask::ui::WindowSystem* previous_ = nullptr;
  Settings saved_;
};

}  // namespace settings_file_kit
