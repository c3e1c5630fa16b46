// Texts laid out and drawn on a view: 10^4 texts per iteration, the stroke
// font against a TrueType face, above and below the tiny-text limit (drawn as
// characters or as boxes). Items per second give the time per text.
#include <benchmark/benchmark.h>

#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"

namespace bench_vfont {

constexpr int kTexts = 10000;

void BM_DrawTexts(benchmark::State& state) {
  const bool trueType = state.range(0) != 0;
  const double height = double(state.range(1));  // device pixels (one unit is one pixel)
  HDC dc = brask::CreateMemoryDC(800, 600);
  CRoView view;
  const RECT rc{0, 0, 800, 600};
  const DRect area{0, 0, 800, 600};
  view.SetArea(&rc, &area, nullptr, 0);
  view.GetGdi()->SetColor(1, RGB(0, 0, 0));
  VfParam p{};
  p.width = height / 2;
  p.height = height;
  p.space = height / 8;
  p.lineSpace = height / 4;
  p.codePage = 932;
  p.mask = VF_HALFSUB;
  p.text = "図面 A-12";
  if (trueType) {
    p.faceName = "ＭＳ ゴシック";
    p.charSet = 128;
  }
  for (auto _ : state) {
    view.DrawBegin(dc, 0);
    for (int i = 0; i < kTexts; ++i) {
      p.pt = DPoint{double((i * 37) % 700), double((i * 53) % 560 + 20)};
      benchmark::DoNotOptimize(view.Draw(&p, 1));
    }
    view.DrawEnd();
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.SetLabel(std::string(trueType ? "TrueType" : "stroke font") + (height <= 4 ? ", boxes" : ", characters"));
  DeleteDC(dc);
}
BENCHMARK(BM_DrawTexts)->Args({0, 3})->Args({0, 16})->Args({1, 3})->Args({1, 16})->Unit(benchmark::kMillisecond);

void BM_LayoutOnly(benchmark::State& state) {
  CRoVFont font;
  VfParam p{};
  p.width = 2;
  p.height = 4;
  p.codePage = 932;
  p.mask = VF_HALFSUB | VF_LAYOUTONLY;
  p.text = "図面の文字 ABC 123\x1B[sub\x1B]\x1B_第二行";
  for (auto _ : state)
    for (int i = 0; i < kTexts; ++i) benchmark::DoNotOptimize(font.MakeData(&p, 1, 0));
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);

}  // namespace bench_vfont
