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
#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoPreviewBmp.h"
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

// A drawing loaded and drawn with CRoFig::Preview alone into white 16-bit
// images of the given sizes, the yardstick of the preview makers.
class PreviewAlone {
 public:
  PreviewAlone(const SIZE* sizes, int count) : dc_(CreateCompatibleDC(nullptr)) {
    for (int i = 0; i < count; ++i) {
      sizes_.push_back(sizes[i]);
      sections_.push_back(roPreviewSection(sizes[i].cx, sizes[i].cy, 16));
    }
  }
  ~PreviewAlone() {
    for (HBITMAP b : sections_) DeleteObject(b);
    DeleteDC(dc_);
  }
  PreviewAlone(const PreviewAlone&) = delete;
  PreviewAlone& operator=(const PreviewAlone&) = delete;

  // 1 when every image was drawn.
  int Run(const std::string& path) {
    CRoFig fig;
    if (fig.Load(path.c_str(), 0, 0) <= 0) return 0;
    int drawn = 1;
    for (size_t i = 0; i < sections_.size(); ++i) {
      const RECT rc{0, 0, sizes_[i].cx, sizes_[i].cy};
      HGDIOBJ old = SelectObject(dc_, sections_[i]);
      PatBlt(dc_, 0, 0, rc.right, rc.bottom, WHITENESS);
      if (fig.Preview(dc_, &rc, 1, nullptr) == 0) drawn = 0;
      SelectObject(dc_, old);
    }
    return drawn;
  }

 private:
  HDC dc_;
  std::vector<SIZE> sizes_;
  std::vector<HBITMAP> sections_;
};

}  // namespace brask_testing
