// The transparent region of a 4000 x 3000 image with a key colour (row spans
// of a mask), against Qt's region of the same mask as a bitmap.
#include <benchmark/benchmark.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>

#include "view/RoDIB.h"

namespace bench_transparent {

constexpr int kW = 4000, kH = 3000;

// Opaque discs on a key background: several spans per row.
bool Opaque(int x, int y) {
  const int cx = x % 200 - 100, cy = y % 200 - 100;
  return cx * cx + cy * cy < 80 * 80;
}

void BM_MakeTransparentRGN(benchmark::State& state) {
  CRoDIB dib;
  if (dib.CreateNewDIB(24, kW, kH, 0) != 0) state.SkipWithError("no image");
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Opaque(x, y)) dib.sSetPixel(x, y, RGBQUAD{0, 0, 0, 0});
  for (auto _ : state) {
    if (dib.MakeTransparentRGN(RGBQUAD{255, 255, 255, 0}, 0) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(dib.GetTransparentRGN());
  }
}
BENCHMARK(BM_MakeTransparentRGN)->Unit(benchmark::kMillisecond);

void BM_QRegionOfBitmap(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  QImage mask(kW, kH, QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Opaque(x, y)) mask.setPixel(x, y, 1);
  const QBitmap bitmap = QBitmap::fromImage(mask);
  for (auto _ : state) {
    QRegion r(bitmap);
    benchmark::DoNotOptimize(r.rectCount());
  }
}
BENCHMARK(BM_QRegionOfBitmap)->Unit(benchmark::kMillisecond);

}  // namespace bench_transparent
