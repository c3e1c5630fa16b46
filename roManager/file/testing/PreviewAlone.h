// The preview makers' yardstick: a drawing drawn by the figure alone.
#pragma once

#include <string>
#include <vector>

#include "figure/RoFig.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "gdi/wingdi.h"

namespace brask_testing {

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
