// Shared set-up of the archive tests: a scratch folder holding the settings
// folder and the extraction folder, archive tools run by name (a test that
// needs a missing tool skips), and files written and read as bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <dlfcn.h>

#include "ArchiveWriters.h"
#include "NeedsTool.h"
#include "ScratchDir.h"
#include "file/archive/RoArcEngine.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoZipExpand.h"

namespace archive_test {

using brask_test::HaveTool;
using brask_test::UnderCi;

// Whether the archiver is there for a row that needs it: a missing one fails
// the test under CI and is reported as skipped otherwise.
inline bool ToolFor(const char* tool, const std::string& row) {
  if (HaveTool(tool)) return true;
  if (UnderCi())
    ADD_FAILURE() << row << ": " << tool << " is not installed (scripts/deps.sh installs it)";
  else
    std::printf("skipping %s: %s is not installed (scripts/deps.sh installs it)\n", row.c_str(), tool);
  return false;
}

// Whether a shared library the row needs can be loaded; as ToolFor otherwise.
inline bool LibraryFor(const char* library, const std::string& row) {
  if (void* handle = ::dlopen(library, RTLD_NOW)) {
    ::dlclose(handle);
    return true;
  }
  if (UnderCi())
    ADD_FAILURE() << row << ": " << library << " is not installed (scripts/deps.sh installs it)";
  else
    std::printf("skipping %s: %s is not installed (scripts/deps.sh installs it)\n", row.c_str(), library);
  return false;
}

#define REQUIRE_TOOL(tool) \
  BRASK_NEEDS(archive_test::HaveTool(tool), tool << " is not installed (scripts/deps.sh installs it)")

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool IsFile(const std::string& path) {
  struct stat st = {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs a shell command in the folder; true when it exits with 0.
inline bool RunIn(const std::string& folder, const std::string& command) {
  return std::system(("cd '" + folder + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

class ArchiveEnvTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
    ::mkdir(Path("reg").c_str(), 0700);
    ::mkdir(Path("tmp").c_str(), 0700);
    ::mkdir(Path("src").c_str(), 0700);
    ::mkdir(Path("src/d").c_str(), 0700);
    WriteFile(Path("src/d/x.zpw"), Drawing());
    WriteFile(Path("src/readme.txt"), "plain text member\n");
    saved_ = roarc::ProcessLimits();
  }
  void TearDown() override {
    roarc::ProcessLimits() = saved_;
    CRoArchive::SetLibraryMask(-1);
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  static std::string Drawing() {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "Brask drawing line " + std::to_string(i) + "\n";
    return s;
  }
  std::string Tmp() const { return Path("tmp"); }

  roarc::Limits saved_;
};

// Tests of the archive's own readers, which may unbind libarchive or zlib:
// both are bound again afterwards.
class ArchiveReaderTest : public ArchiveEnvTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(Path(name), bytes);
    return Path(name);
  }
  void TearDown() override {
    CRoZipExpand::SetZlibLibrary(nullptr);
    roarc::BindLibrary("libarchive.so.13") || roarc::BindLibrary("libarchive.so");
    ArchiveEnvTest::TearDown();
  }
};

}  // namespace archive_test
