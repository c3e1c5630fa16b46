// Blits on a 1920x1080 surface, and the cost of the bits synchronisation of a DC
// that holds a DIB section (paid at every call on that DC).
#include <benchmark/benchmark.h>

#include "gdi/wingdi.h"

namespace gdi_blit_bench {

constexpr int kW = 1920, kH = 1080;

struct Surface {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  explicit Surface(bool dib) {
    dc = CreateCompatibleDC(nullptr);
    if (dib) {
      BITMAPINFO info{};
      info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
      bm = CreateBitmap(kW, kH, 1, 32, nullptr);
    }
    old = SelectObject(dc, bm);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

void BM_BitBltCopy(benchmark::State& state) {
  Surface a(false), b(false);
  for (auto _ : state) BitBlt(a.dc, 0, 0, kW, kH, b.dc, 0, 0, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltCopy)->Unit(benchmark::kMillisecond);

void BM_StretchBlackOnWhiteQuarter(benchmark::State& state) {
  Surface a(false), b(false);
  for (auto _ : state) StretchBlt(a.dc, 0, 0, kW / 4, kH / 4, b.dc, 0, 0, kW, kH, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_StretchBlackOnWhiteQuarter)->Unit(benchmark::kMillisecond);

// One short line per call: a device bitmap against a DIB section.
void BM_LineOnBitmap(benchmark::State& state) {
  Surface s(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    MoveToEx(s.dc, i % kW, 10, nullptr);
    LineTo(s.dc, i % kW + 5, 20);
    ++i;
  }
}
BENCHMARK(BM_LineOnBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace gdi_blit_bench
