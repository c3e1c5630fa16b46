// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <string>

namespace brask_test {

class ScratchDir {
 public:
  // Inside $TMPDIR (the test's private folder), /tmp without one.
  explicit ScratchDir(const char* tag = "brask") {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/" + tag + "-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The path of a file inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // True when the folder holds nothing.
  bool IsEmpty() const {
    std::error_code ec;
    return std::filesystem::is_empty(path_, ec);
  }

 private:
  std::string path_;
};

// A test fixture that owns a scratch folder.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()) << "cannot create a scratch folder"; }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  ScratchDir scratch_;
};

}  // namespace brask_test
