#include "ui/uibars.h"

#include <algorithm>
#include <cmath>

int RoLayoutBar(const std::vector<RoBarItem>& items, int height, int spacing, int barWidth, int stretch,
                std::vector<RECT>* out) {
  int fixed = 0;
  for (size_t i = 0; i < items.size(); ++i) fixed += items[i].width + (i > 0 ? spacing : 0);
  const int extra = std::max(0, barWidth - fixed);
  if (out != nullptr) {
    out->clear();
    int x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      int w = items[i].width + (static_cast<int>(i) == stretch ? extra : 0);
      out->push_back(RECT{x, 0, x + w, height});
      x += w + spacing;
    }
  }
  return fixed;
}

void RoScaleBar(std::vector<RoBarItem>* items, int oldHeight, int newHeight) {
  if (items == nullptr || oldHeight <= 0 || newHeight <= 0) return;
  for (auto& item : *items)
    if ((item.style & RBS_GAP) == 0)
      item.width = static_cast<int>(std::lround(static_cast<double>(item.width) * newHeight / oldHeight));
}

int RoBarButtonHeight(int largeIcons, double largeRatio) {
  return largeIcons ? static_cast<int>(std::lround(21 * largeRatio)) : 21;
}

namespace {
int g_largeIcons = 0;  // bars live on the user-interface thread only
}  // namespace

int RoGetLargeIcons() { return g_largeIcons; }

void RoSetLargeIcons(int on) { g_largeIcons = on != 0 ? 1 : 0; }

double RoGetLargeImageRatio() { return 1.5; }

int RoPopupGeometry::TotalRows() const {
  const int cols = std::max(1, columns);
  return count <= 0 ? 0 : (count + cols - 1) / cols;
}

int RoPopupGeometry::VisibleColumns() const { return std::max(1, std::min(count, std::max(1, columns))); }

int RoPopupGeometry::VisibleRows() const {
  const int total = TotalRows();
  return rows > 0 ? std::min(rows, total) : total;
}

SIZE RoPopupGeometry::ClientSize() const {
  return SIZE{VisibleColumns() * cellWidth, std::max(1, VisibleRows()) * cellHeight};
}

RECT RoPopupGeometry::ItemRect(int item, int firstRow) const {
  const int cols = std::max(1, columns);
  const int row = item / cols - firstRow;
  const int col = item % cols;
  return RECT{col * cellWidth, row * cellHeight, (col + 1) * cellWidth, (row + 1) * cellHeight};
}

int RoPopupGeometry::HitTest(POINT pt, int firstRow) const {
  if (pt.x < 0 || pt.y < 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
  const int col = pt.x / cellWidth;
  const int row = pt.y / cellHeight;
  if (col >= VisibleColumns() || row >= std::max(1, VisibleRows())) return -1;
  const int item = (row + firstRow) * std::max(1, columns) + col;
  return item < count ? item : -1;
}

int RoPopupGeometry::ScrollToShow(int item, int firstRow) const {
  if (item < 0 || item >= count) return firstRow;
  const int row = item / std::max(1, columns);
  const int visible = std::max(1, VisibleRows());
  if (row < firstRow) return row;
  if (row >= firstRow + visible) return row - visible + 1;
  return firstRow;
}
