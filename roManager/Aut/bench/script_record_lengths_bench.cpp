// A script reading the lengths of 10^6 line records through the record store
// object (ReadRecord(no, n).Data.GetLength(), as users write it), beside the
// same loop in C++ over the kernel's store.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../tests/ScriptTestObject.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoDtbCtrl.h"
#include "BenchQtApp.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace {

constexpr int kRecords = 1000000;

struct Lines {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  double expected = 0;
  Lines() {
    const DRect area{0, 0, 1000, 1000};
    fig.GetFigInt()->SetArea(&area, 0);
    CRoUndoDisable off(&fig);
    for (int i = 0; i < kRecords; ++i) {
      const DtLine l{{double(i % 1000), 0}, {double(i % 1000), double(1 + i % 7)}};
      set->Write(no, 0, &l, nullptr);
      expected += 1 + i % 7;
    }
  }
};

// A host that lets the long loop run on past the watchdog's limit.
class PatientHost : public script_test::TestHost {
 public:
  BOOL OnScriptNotResponding() override { return FALSE; }
};

Lines& Drawing() {
  static Lines* lines = new Lines();
  return *lines;
}

void BM_ScriptRecordLengths(benchmark::State& state) {
  EnsureBenchQtApp();
  Lines& d = Drawing();
  const size_t live = CAutRoCollection::GetLiveCount();
  auto host = std::make_unique<PatientHost>();
  IDispatch* set = brask::aut::HandOut(new CAutRoDtbCtrl(d.set));
  host->Name("D", set);
  set->Release();
  host->Parse(
      "function lengths(no, count) { var s = 0;"
      " for (var n = 1; n <= count; ++n) s += D.ReadRecord(no, n).Data.GetLength(); return s; }");
  host->Run();
  IDispatch* script = host->GetScriptDispatch(nullptr);
  BSTR name = brask::BstrFromMultiByte("lengths");
  DISPID id = 0;
  script->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  SysFreeString(name);
  VARIANT args[2];
  args[1].vt = VT_I4;
  args[1].lVal = d.no;
  args[0].vt = VT_I4;
  args[0].lVal = kRecords;
  DISPPARAMS params{args, nullptr, 2, 0};
  for (auto _ : state) {
    VARIANT result;
    VariantInit(&result);
    script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    // A whole sum comes back as an integer.
    if (FAILED(VariantChangeType(&result, &result, 0, VT_R8)) || std::abs(result.dblVal - d.expected) > 1e-6) {
      state.SkipWithError("wrong sum of lengths");
      break;
    }
  }
  script->Release();
  host.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (CAutRoCollection::GetLiveCount() != live) state.SkipWithError("wrappers left alive");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ScriptRecordLengths)->Unit(benchmark::kMillisecond);

void BM_KernelRecordLengths(benchmark::State& state) {
  Lines& d = Drawing();
  for (auto _ : state) {
    double s = 0;
    CRoDtbRecord rec;
    for (DWORD n = 1; n <= DWORD(kRecords); ++n) {
      DtLine l;
      if (d.set->Read(d.no, n, &rec) < 0 || rec.GetDtLine(&l) == 0) continue;
      s += std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
    }
    benchmark::DoNotOptimize(s);
    if (std::abs(s - d.expected) > 1e-6) {
      state.SkipWithError("wrong sum of lengths");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_KernelRecordLengths)->Unit(benchmark::kMillisecond);

}  // namespace
