// Raster snap per mouse move over a one-bit A0 scan at 400 dpi (13244 x 18724
// pixels): a point search with the snap kind 4096 on the picture record, its
// window 1024 x 1024 pixels, the point moving a few pixels each step along
// drawn strokes. The peer, when the bench build finds potrace, traces the same
// 1024 x 1024 window of the scan (copy of the window included). Goal: the snap
// within 2x of the peer and under 30 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "search/RoSch.h"
#include "view/RoDIB.h"

#ifdef BRASK_HAVE_POTRACE
#include <potracelib.h>
#endif

namespace bench_picturesnap {

constexpr int kW = 13244, kH = 18724, kWindow = 1024;

// White paper (bit 1) with black strokes (bit 0): a grid of 3-pixel lines
// every 240 pixels and short text-like dashes between them.
std::unique_ptr<CRoDIB> MakeScan() {
  auto dib = std::make_unique<CRoDIB>();
  if (dib->CreateNewDIB(1, kW, kH, 0) != 0) return nullptr;
  BYTE* bits = dib->GetPixelBits();
  const unsigned stride = dib->GetLineBytes();
  std::memset(bits, 0xFF, size_t(stride) * kH);
  auto ink = [&](int x, int y) { bits[size_t(y) * stride + x / 8] &= BYTE(~(0x80 >> (x % 8))); };
  std::mt19937 rng(7);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (x % 240 < 3 || y % 240 < 3) ink(x, y);
  for (int k = 0; k < 400000; ++k) {
    const int x = int(rng() % (kW - 20)), y = int(rng() % kH), n = int(rng() % 16);
    for (int i = 0; i < n; ++i) ink(x + i, y);
  }
  return dib;
}

struct Scene {
  std::unique_ptr<CRoDIB> scan = MakeScan();
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoDtbRecord rec;
  Scene() {
    set->StopDisplay(std);
    CRoPicture p;
    _PictureParam param{};
    param.Version = 110;
    param.Format = PICTURE_FORMAT_TIFF;
    param.Width = kW;  // one drawing unit per pixel
    param.Height = kH;
    p.SetParam(&param);
    std::strcpy(p.GetPictureHeader(1)->Name, "/scans/a0.tif");
    const int r = p.Write(set, std, 0);
    set->Read(std, static_cast<DWORD>(r), &rec);
    // The entry holds the scan as its image, as after the first drawing.
    CRoExtraDataVariable var;
    CRoPicture::GetExtraData(&fig, &var);
    DWORD size = 0;
    auto* h = static_cast<_PictureExtraHeader*>(var.GetData(CRoPicture::GetInfo(&rec, 0)->ExtraID, &size));
    h->Handle = PictureHandleSlot(scan->GetBitmapHandle());
    h->Flags |= PICTHEAD_HANDLE;
    h->UseCount = 1;
  }
  ~Scene() {
    CRoExtraDataVariable var;
    CRoPicture::GetExtraData(&fig, &var);
    DWORD size = 0;
    auto* h = static_cast<_PictureExtraHeader*>(var.GetData(CRoPicture::GetInfo(&rec, 0)->ExtraID, &size));
    h->Handle = 0;  // the scan object deletes its bitmap
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_RasterSnapPerMove(benchmark::State& state) {
  Scene& s = TheScene();
  CRoDIB::SetPropNaviPixels(kWindow);
  CRoDIB::SetPropNaviThinType(0);
  CRoPictureProc proc;
  const DPoint dist{6, 6};
  int step = 0;
  int64_t found = 0;
  for (auto _ : state) {
    // Along a grid line with a little drift, as a hand moves the mouse.
    const DPoint at{4801.0 + 3 * (step % 200), 7200.0 + 1.5 + (step % 7)};
    ++step;
    CRoSch sch(&s.fig, s.std);
    sch.SetDist(&dist);
    sch.SetMode(0x1000);
    double d = 0;
    int hit = 0;
    proc.DistCheckPoint(&at, &s.rec, nullptr, &sch, &d, &hit);
    found += sch.GetSchPointCount();
  }
  state.counters["points"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RasterSnapPerMove)->Unit(benchmark::kMillisecond);

#ifdef BRASK_HAVE_POTRACE
void BM_PotraceSameWindow(benchmark::State& state) {
  Scene& s = TheScene();
  const BYTE* bits = s.scan->GetPixelBits();
  const unsigned stride = s.scan->GetLineBytes();
  constexpr int words = kWindow / (8 * int(sizeof(potrace_word)));
  std::vector<potrace_word> map(size_t(words) * kWindow);
  potrace_param_t* param = potrace_param_default();
  int step = 0;
  int64_t paths = 0;
  for (auto _ : state) {
    const int left = 4801 + 3 * (step % 200) - kWindow / 2, top = kH - 7200 - kWindow / 2;
    ++step;
    // The window, black (bit 0 in the scan) as potrace's set bits.
    for (int y = 0; y < kWindow; ++y) {
      const BYTE* row = bits + size_t(kH - 1 - (top + y)) * stride;
      for (int w = 0; w < words; ++w) {
        potrace_word v = 0;
        for (int b = 0; b < int(sizeof(potrace_word) * 8); ++b) {
          const int x = left + w * int(sizeof(potrace_word) * 8) + b;
          const bool black = ((row[x / 8] >> (7 - x % 8)) & 1) == 0;
          if (black) v |= potrace_word(1) << (sizeof(potrace_word) * 8 - 1 - b);
        }
        map[size_t(kWindow - 1 - y) * words + w] = v;
      }
    }
    potrace_bitmap_t bm{kWindow, kWindow, words, map.data()};
    potrace_state_t* st = potrace_trace(param, &bm);
    if (st != nullptr && st->status == POTRACE_STATUS_OK)
      for (potrace_path_t* p = st->plist; p != nullptr; p = p->next) ++paths;
    potrace_state_free(st);
  }
  potrace_param_free(param);
  state.counters["paths"] = benchmark::Counter(double(paths), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PotraceSameWindow)->Unit(benchmark::kMillisecond);
#endif

}  // namespace bench_picturesnap
