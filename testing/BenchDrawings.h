// Scratch folders of native drawings for benchmarks: the settings and the
// temporary folder (so the thumbnail catalog) live inside, a large drawing
// of n records, and a folder of many small drawings. Removed when the
// program ends.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LineArcGrid.h"
#include "ScratchFolder.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"

namespace brask_testing {

class BenchFolder {
 public:
  // A folder <temporary folder>/<prefix>-XXXXXX that the settings and catalogs use.
  explicit BenchFolder(const char* prefix) : scratch_(prefix), dir_(scratch_.path()) {
    if (!scratch_.ok()) {
      std::fprintf(stderr, "cannot create a scratch folder\n");
      std::exit(1);
    }
    std::filesystem::create_directories(dir_ + "/settings");
    std::filesystem::create_directories(dir_ + "/tmp");
    ::setenv("BRASK_REGISTRY_DIR", (dir_ + "/settings").c_str(), 1);
    // Qt's own settings (a file dialog's state) stay in the folder too.
    std::filesystem::create_directories(dir_ + "/config");
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    roSetTempPath((dir_ + "/tmp/").c_str());
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& dir() const { return dir_; }

  // A native drawing of n records in a grid; its path.
  std::string Drawing(const std::string& name, int records) {
    CRoFig fig;
    MakeLineArcGridFig(fig, records);
    const std::string path = dir_ + "/" + name;
    fig.Save(path.c_str(), 0, nullptr);
    return path;
  }
  // A subfolder of count copies of one small drawing ("plan00000.zpw", ...); its path.
  std::string ManyDrawings(const std::string& name, int count, int records = 20) {
    const std::string folder = dir_ + "/" + name;
    std::filesystem::create_directories(folder);
    const std::string first = Drawing(name + "/plan00000.zpw", records);
    char file[32];
    for (int i = 1; i < count; ++i) {
      std::snprintf(file, sizeof file, "/plan%05d.zpw", i);
      std::filesystem::copy_file(first, folder + file, std::filesystem::copy_options::overwrite_existing);
    }
    return folder;
  }

 private:
  brask_test::ScratchDir scratch_;
  std::string dir_;
};

}  // namespace brask_testing
