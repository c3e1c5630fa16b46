// Scratch folders in the temporary folder, removed with everything in them
// at the end, and environment variables set for a while: for tests,
// benchmarks and fuzz targets alike (no GoogleTest).
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brask_test {

// The temporary folder of the test run: $TMPDIR (the test runner gives every
// entry its own), else the system's; empty when $TMPDIR names no folder.
inline std::string TempRoot() {
  std::error_code ec;
  std::string root = std::filesystem::temp_directory_path(ec).string();
  if (ec) return std::string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// A new folder <temporary folder>/<tag>-XXXXXX; its path, empty on failure.
inline std::string MakeTempDir(const char* tag) {
  const std::string root = TempRoot();
  if (root.empty()) return std::string();
  std::string tmpl = root + "/" + tag + "-XXXXXX";
  return ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
}

// Removes a folder with everything in it, first giving back the permissions a
// test took from its files and folders.
inline void RemoveTree(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  std::error_code ec;
  if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

class ScratchDir {
 public:
  explicit ScratchDir(const char* tag = "brask") : path_(MakeTempDir(tag)) {}
  ~ScratchDir() { RemoveTree(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Removes the folder now; for a process that ends without running destructors.
  void Remove() {
    RemoveTree(path_);
    path_.clear();
  }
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

// Sets environment variables for a while (a test pointing XDG_CONFIG_HOME at
// its scratch folder); their earlier values come back when it goes.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const char* name, const char* value) { Set(name, value); }
  ~ScopedEnv() { Restore(); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Sets the variable, or removes it when value is null.
  void Set(const char* name, const char* value) {
    bool known = false;
    for (const auto& s : saved_) known = known || s.first == name;
    if (!known) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  void Set(const char* name, const std::string& value) { Set(name, value.c_str()); }
  // Gives every variable set its earlier value back.
  void Restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    saved_.clear();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Points XDG_CONFIG_HOME (the registry stand-in's and Qt's settings) at a
// scratch folder of the process, removed when the program ends, so that a
// program run outside the test runner keeps off the user's settings too.
inline bool UseScratchConfigHome() {
  static ScratchDir config("brask-config");
  static const bool set = config.ok() && ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1) == 0;
  return set;
}

}  // namespace brask_test
