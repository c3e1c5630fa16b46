// The HPGL of a drawing of 10^5 and 10^6 line records against formatting the
// same coordinates with std::to_chars into the same buffered file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <unistd.h>

#include "ScratchFolder.h"
#include "ViewSheet.h"
#include "afx/afxfile.h"
#include "database/RoDtbCtrl.h"
#include "printer/RoRecHpgl.h"

namespace {

// Writes through a buffer of 64 KiB, as a plot's temporary file does.
class BufferedFile : public CFile {
 public:
  void Write(const void* data, UINT count) override {
    if (buffer_.size() + count > kLimit) Drain();
    buffer_.append(static_cast<const char*>(data), count);
  }
  void Close() override {
    Drain();
    CFile::Close();
  }

 private:
  static constexpr size_t kLimit = 1 << 16;
  void Drain() {
    if (!buffer_.empty()) CFile::Write(buffer_.data(), UINT(buffer_.size()));
    buffer_.clear();
  }
  std::string buffer_;
};

struct Lines : brask_test::ViewSheet {
  explicit Lines(int n) : ViewSheet(400, 300) {
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const double t = i * 0.000123;
      const DtLine l{{200 + 150 * std::cos(t), 150 + 100 * std::sin(t)},
                     {200 + 150 * std::cos(t * 3), 150 + 100 * std::sin(t * 5)}};
      set->Write(std, 0, &l, &ink);
    }
  }
};

Lines& Drawing(int n) {
  static std::unique_ptr<Lines> d;
  static int made = 0;
  if (made != n) {
    d.reset();
    d = std::make_unique<Lines>(n);
    made = n;
  }
  return *d;
}

// The output file, in a folder that goes when the program ends.
std::string Scratch() {
  static brask_test::ScratchDir dir("bench_hpgl");
  return dir.Path("out.HGL");
}

void BM_RecordsAsHpgl(benchmark::State& state) {
  Lines& d = Drawing(int(state.range(0)));
  const std::string path = Scratch();
  for (auto _ : state) {
    CRoRecHpgl h(&d.fig);
    h.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 400, 300};
    h.SetArea(&area);
    BufferedFile f;
    f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    h.Begin(&f);
    h.Plot(-1, -1);
    h.End();
    f.Close();
  }
  ::unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

int LineFunc(DWORD, CRoDtb*, DWORD, const DtbRecord* rec, LONG_PTR data) {
  auto* out = reinterpret_cast<std::pair<BufferedFile*, double>*>(data);
  if (rec->etype != DTB_ETYPE_LINE) return 0;
  const DtLine l = rec->kind.line.line;
  char buf[64];
  auto put = [&](const char* head, double x, double y) {
    char* p = buf;
    for (const char* h = head; *h; ++h) *p++ = *h;
    p = std::to_chars(p, buf + sizeof buf, int(std::trunc(x / out->second + 0.5))).ptr;
    *p++ = ',';
    p = std::to_chars(p, buf + sizeof buf, int(std::trunc(y / out->second + 0.5))).ptr;
    *p++ = ';';
    *p++ = '\n';
    out->first->Write(buf, UINT(p - buf));
  };
  put("PU;PA", l.start.x, l.start.y);
  put("PD;PA", l.end.x, l.end.y);
  return 0;
}

void BM_ToCharsBaseline(benchmark::State& state) {
  Lines& d = Drawing(int(state.range(0)));
  const std::string path = Scratch();
  for (auto _ : state) {
    BufferedFile f;
    f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    std::pair<BufferedFile*, double> ctx{&f, 0.025};
    d.fig.GetDtbCtrl()->GetPtr(d.std)->LoopPtr(DTB_LOOP_TOP | DTB_LOOP_FULL, 0xFFFF, &LineFunc, LONG_PTR(&ctx));
    f.Close();
  }
  ::unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RecordsAsHpgl)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ToCharsBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
