// Pictures on a 1920 x 1080 view: a 20000 x 14000 one-bit scan and a
// 6000 x 4000 24-bit photo, fitted to the view. "first draw" empties the
// view's picture cache before every draw; "cached redraw" draws again with the
// prepared copies in place; "zoom steps" walks the zooms 1, 2, 4, 8 and 16
// times the fit (each step makes its copies anew). Counters: image_MiB the
// picture's own pixel bytes, peak_MiB the process's peak resident memory
// during the benchmark above its resident memory before the picture was
// made, peak_ratio the two divided (goal: below 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "gdi/wingdi.h"
#include "view/RoDIB.h"
#include "view/RoView.h"

namespace bench_raster {

constexpr int kW = 1920, kH = 1080;

// Resident memory now and at its peak, in MiB (/proc/self/status).
double StatusMiB(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0) return std::stod(line.substr(n + 1)) / 1024.0;
  return 0;
}

// Starts a new peak: the kernel forgets the old high-water mark.
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// A scan: white paper with black lines every 50 pixels and text-like noise.
std::unique_ptr<CRoDIB> MakeScan() {
  auto dib = std::make_unique<CRoDIB>();
  if (dib->CreateNewDIB(1, 20000, 14000, 0) != 0) return nullptr;
  BYTE* bits = dib->GetPixelBits();
  const unsigned stride = dib->GetLineBytes();
  std::mt19937 rng(5);
  for (int r = 0; r < 14000; ++r) {
    BYTE* row = bits + size_t(r) * stride;
    if (r % 50 == 0) {
      std::memset(row, 0, stride);
      continue;
    }
    for (unsigned b = 0; b < stride; b += 50) row[b] = 0x7F;
    if (r % 7 == 0)
      for (int k = 0; k < 40; ++k) row[rng() % stride] = BYTE(rng());
  }
  return dib;
}

// A photo: smooth colour gradients with noise.
std::unique_ptr<CRoDIB> MakePhoto() {
  auto dib = std::make_unique<CRoDIB>();
  if (dib->CreateNewDIB(24, 6000, 4000, 0) != 0) return nullptr;
  BYTE* bits = dib->GetPixelBits();
  const unsigned stride = dib->GetLineBytes();
  std::mt19937 rng(9);
  for (int r = 0; r < 4000; ++r) {
    BYTE* row = bits + size_t(r) * stride;
    for (int x = 0; x < 6000; ++x) {
      row[3 * x] = BYTE(x / 24 + (rng() & 7));
      row[3 * x + 1] = BYTE(r / 16);
      row[3 * x + 2] = BYTE((x + r) / 40);
    }
  }
  return dib;
}

struct Scene {
  explicit Scene(bool scan) {
    base = StatusMiB("VmRSS:");
    ResetPeak();
    picture = scan ? MakeScan() : MakePhoto();
    dc = brask::CreateMemoryDC(kW, kH);
    w = picture->GetWidth();
    h = picture->GetHeight();
    imageMiB = double(picture->GetLineBytes()) * h / 1048576.0;
    Fit(1);
  }
  ~Scene() { DeleteDC(dc); }
  // Shows the middle of the picture at a zoom of the fit.
  void Fit(double zoom) {
    const RECT rc{0, 0, kW - 1, kH - 1};
    const double fit = std::max(double(w) / kW, double(h) / kH) / zoom;
    const double cx = w / 2.0, cy = h / 2.0;
    const DRect area{cx - fit * kW / 2, cy - fit * kH / 2, cx + fit * kW / 2, cy + fit * kH / 2};
    view.SetArea(&rc, &area, nullptr, 0);
  }
  void Draw() {
    view.DrawBegin(dc, 0);
    view.DrawPicture(1, 1, 0, 0, w, h, -1, 0, 0, picture->GetBitmapHandle(), 0, 0, nullptr);
    view.DrawEnd();
  }
  void Report(benchmark::State& state) {
    const double peak = StatusMiB("VmHWM:") - base;
    state.counters["image_MiB"] = imageMiB;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_ratio"] = peak / imageMiB;
  }
  double base = 0, imageMiB = 0;
  std::unique_ptr<CRoDIB> picture;
  HDC dc = nullptr;
  CRoView view;
  int w = 0, h = 0;
};

void FirstDraw(benchmark::State& state, bool scan) {
  Scene s(scan);
  for (auto _ : state) {
    s.view.DeleteDispCache(-1, 0);
    s.Draw();
  }
  s.Report(state);
}

void CachedRedraw(benchmark::State& state, bool scan) {
  Scene s(scan);
  s.Draw();
  for (auto _ : state) s.Draw();
  s.Report(state);
}

void ZoomSteps(benchmark::State& state, bool scan) {
  Scene s(scan);
  for (auto _ : state) {
    for (double zoom : {1.0, 2.0, 4.0, 8.0, 16.0}) {
      s.Fit(zoom);
      s.Draw();
    }
  }
  state.counters["steps"] = 5;
  s.Report(state);
}

BENCHMARK_CAPTURE(FirstDraw, scan_1bit_20000x14000, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(CachedRedraw, scan_1bit_20000x14000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomSteps, scan_1bit_20000x14000, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(FirstDraw, photo_24bit_6000x4000, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(CachedRedraw, photo_24bit_6000x4000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomSteps, photo_24bit_6000x4000, false)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace bench_raster
