// Costs of the string and conversion paths that file names and drawing texts take.
#include <benchmark/benchmark.h>

#include "afx/afxstr.h"
#include "win/codepage.h"

namespace {

const char* const kPath = "C:\\図面\\表示\\建築\\平面図\\a表-01.zpw";

void BM_CStringPathSplit(benchmark::State& state) {
  const CString path(kPath);
  for (auto _ : state) {
    int last = path.ReverseFind('\\');
    CString name = path.Mid(last + 1);
    CString dir = path.Left(last);
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(dir);
  }
}
BENCHMARK(BM_CStringPathSplit);

void BM_CStringCompareNoCase(benchmark::State& state) {
  const CString a("C:\\図面\\表示\\SAMPLE.ZPW"), b("c:\\図面\\表示\\sample.zpw");
  for (auto _ : state) benchmark::DoNotOptimize(a.CompareNoCase(b));
}
BENCHMARK(BM_CStringCompareNoCase);

void BM_CStringFormat(benchmark::State& state) {
  CString s;
  for (auto _ : state) {
    s.Format("%d:%.6f,%.6f %s", 42, 123.456789, -0.5, "線分");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_CStringFormat);

void BM_Cp932ToUtf8(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += kPath;
  for (auto _ : state) benchmark::DoNotOptimize(brask::Cp932ToUtf8(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Cp932ToUtf8)->Arg(1)->Arg(64);

void BM_AsciiToUtf16(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(brask::MultiByteToUtf16(932, text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AsciiToUtf16)->Arg(32)->Arg(4096);

}  // namespace
