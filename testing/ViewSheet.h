// A drawing with one view that shows its drawing units as the pixels of a
// memory bitmap (y upwards), for tests that draw and look at the pixels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace brask_test {

struct ViewSheet {
  const int width, height;
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  HDC dc;

  ViewSheet(int w, int h) : width(w), height(h), dc(brask::CreateMemoryDC(w, h)) {
    const DRect area{0, 0, double(w), double(h)};
    fig.GetFigInt()->SetArea(&area, 1);
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, w, h};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
  }
  ~ViewSheet() { DeleteDC(dc); }
  ViewSheet(const ViewSheet&) = delete;
  ViewSheet& operator=(const ViewSheet&) = delete;

  // White paper.
  void Clear() {
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, white);
    DeleteObject(white);
  }
  // The bitmap's colours, row by row from the top.
  std::vector<COLORREF> Pixels() const {
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + size_t(width) * size_t(height));
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  // Every store drawn on white paper in one pass (colour -1: the records'
  // own colours).
  std::vector<COLORREF> Render(int colour = -1, unsigned int mode = 0) {
    Clear();
    EXPECT_EQ(vc->DrawBegin(0, dc, mode), 1);
    vc->Draw(-1, -1, colour);
    vc->DrawEnd();
    return Pixels();
  }
};

// Pixels that are not white.
inline int InkCount(const std::vector<COLORREF>& img) {
  int n = 0;
  for (COLORREF c : img) n += c != 0xFFFFFF;
  return n;
}

}  // namespace brask_test
