// Scratch files of the fuzz targets: readers that take a path get the input
// written to a file in a folder of the process's own, in the temporary folder
// ($TMPDIR) when a test program replays a corpus, in memory where the system
// offers it in a fuzz program. The folder goes with everything in it when the
// process ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace brask_fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string base;
#ifdef BRASK_FUZZ_ENTRY
    if (access("/dev/shm", W_OK) == 0) base = "/dev/shm";
#endif
    std::error_code ec;
    if (base.empty()) base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) return;
    std::string tmpl = base + "/brask-fuzz-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The process's scratch folder; empty when none can be made.
inline const std::string& Scratch() {
  static ScratchFolder folder;
  return folder.path();
}

// Writes the bytes to the scratch file of that name; its path, empty on failure.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  if (Scratch().empty()) return std::string();
  std::string path = Scratch() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !ok) return std::string();
  return path;
}

// Points the registry at the scratch folder unless a registry folder was
// chosen (the test programs choose their own): fuzzed settings never reach
// the user's registry. Called once by the fuzz entries that use the registry.
inline bool UseScratchRegistry() {
  if (std::getenv("BRASK_REGISTRY_DIR") != nullptr || Scratch().empty()) return false;
  return ::setenv("BRASK_REGISTRY_DIR", (Scratch() + "/registry").c_str(), 1) == 0;
}

}  // namespace brask_fuzz
