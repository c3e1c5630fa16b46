// Reading a record's element type through the automation objects, as a
// script engine does it (ReadRecord(n).Head.Etype, each call by DISPID
// through Invoke, its arguments on the stack), beside reading the same field
// from the store directly. Over a
// drawing of 10^5 lines; no wrapper may be left alive afterwards.
#include <benchmark/benchmark.h>

#include <memory>

#include "ole/oleauto.h"
#include "automation/AutRoDtbCtrl.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace bench_aut_store {

constexpr int kRecords = 100000;

struct Lines {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  Lines() {
    const DRect area{0, 0, 1000, 1000};
    fig.GetFigInt()->SetArea(&area, 0);
    CRoUndoDisable off(&fig);
    for (int i = 0; i < kRecords; ++i) {
      const DtLine l{{double(i % 1000), 0}, {double(i % 1000), 10}};
      set->Write(no, 0, &l, nullptr);
    }
  }
};

// Made once; its record memory's temporary file goes with it at exit.
Lines& Drawing() {
  static Lines lines;
  return lines;
}

// DISPIDs: ReadRecord of the store set, Head of the record, Etype of the head.
constexpr DISPID kReadRecord = 18;
constexpr DISPID kHead = 2;
constexpr DISPID kEtype = 4;

// One call by DISPID with its arguments (last first) on the stack, as a
// script engine makes it; the result is the caller's to clear.
VARIANT Call(IDispatch* d, DISPID id, WORD flags, VARIANT* args = nullptr, UINT count = 0) {
  DISPPARAMS dp{args, nullptr, count, 0};
  VARIANT r;
  VariantInit(&r);
  d->Invoke(id, IID_NULL, 0, flags, &dp, &r, nullptr, nullptr);
  return r;
}

void BM_ScriptReadRecordHeadEtype(benchmark::State& state) {
  Lines& d = Drawing();
  const size_t live = CAutRoCollection::GetLiveCount();
  IDispatch* set = brask::aut::HandOut(new CAutRoDtbCtrl(d.set));
  LONG sum = 0;
  for (auto _ : state) {
    for (LONG n = 1; n <= kRecords; ++n) {
      VARIANT args[2];
      args[0].vt = args[1].vt = VT_I4;
      args[0].lVal = n;
      args[1].lVal = d.no;
      VARIANT rec = Call(set, kReadRecord, DISPATCH_METHOD, args, 2);
      if (rec.vt != VT_DISPATCH || rec.pdispVal == nullptr) continue;
      VARIANT head = Call(rec.pdispVal, kHead, DISPATCH_PROPERTYGET);
      if (head.vt == VT_DISPATCH && head.pdispVal != nullptr) {
        VARIANT etype = Call(head.pdispVal, kEtype, DISPATCH_PROPERTYGET);
        if (etype.vt == VT_I4) sum += etype.lVal;
        VariantClear(&etype);
      }
      VariantClear(&head);
      VariantClear(&rec);
    }
  }
  benchmark::DoNotOptimize(sum);
  set->Release();
  if (CAutRoCollection::GetLiveCount() != live) state.SkipWithError("wrappers left alive");
  if (sum != LONG(state.iterations()) * kRecords * 2) state.SkipWithError("wrong element types");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ScriptReadRecordHeadEtype)->Unit(benchmark::kMillisecond);

void BM_StoreReadEtype(benchmark::State& state) {
  Lines& d = Drawing();
  LONG sum = 0;
  for (auto _ : state) {
    CRoDtbRecord rec;
    for (DWORD n = 1; n <= DWORD(kRecords); ++n) {
      if (d.set->Read(d.no, n, &rec) >= 0) sum += rec.GetEtype();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StoreReadEtype)->Unit(benchmark::kMillisecond);

}  // namespace bench_aut_store
