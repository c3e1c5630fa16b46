// One-pixel lines through the GDI layer against plain QPainter on a 1920x1080 image.
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gdi/wingdi.h"

namespace gdi_lines_bench {

constexpr int kW = 1920, kH = 1080, kLines = 10000;

std::vector<POINT> RandomSegments(int n, int maxLen) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> px(0, kW - 1), py(0, kH - 1), d(-maxLen, maxLen);
  std::vector<POINT> pts;
  for (int i = 0; i < n; ++i) {
    POINT a{px(rng), py(rng)};
    pts.push_back(a);
    pts.push_back(POINT{a.x + d(rng), a.y + d(rng)});
  }
  return pts;
}

void BM_GdiShortLines(benchmark::State& state) {
  HDC dc = brask::CreateMemoryDC(kW, kH);
  auto pts = RandomSegments(kLines, 20);
  for (auto _ : state) {
    for (size_t i = 0; i < pts.size(); i += 2) {
      MoveToEx(dc, pts[i].x, pts[i].y, nullptr);
      LineTo(dc, pts[i + 1].x, pts[i + 1].y);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  DeleteDC(dc);
}
BENCHMARK(BM_GdiShortLines);

void BM_QPainterShortLines(benchmark::State& state) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  auto pts = RandomSegments(kLines, 20);
  std::vector<QLine> lines;
  for (size_t i = 0; i < pts.size(); i += 2) lines.emplace_back(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  for (auto _ : state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.drawLines(lines.data(), int(lines.size()));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_QPainterShortLines);

// Rubber-band cost per mouse move: a polyline of 10^4 segments drawn twice with XOR.
void BM_GdiXorRubberBand(benchmark::State& state) {
  HDC dc = brask::CreateMemoryDC(kW, kH);
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // A random walk of short steps, as a dragged outline would be.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(-20, 20);
  std::vector<POINT> pts{POINT{kW / 2, kH / 2}};
  for (int i = 0; i < kLines; ++i) {
    POINT p = pts.back();
    pts.push_back(POINT{std::clamp(p.x + d(rng), 0, kW - 1), std::clamp(p.y + d(rng), 0, kH - 1)});
  }
  for (auto _ : state) {
    Polyline(dc, pts.data(), int(pts.size()));
    Polyline(dc, pts.data(), int(pts.size()));
  }
  DeleteDC(dc);
}
BENCHMARK(BM_GdiXorRubberBand);

}  // namespace gdi_lines_bench
