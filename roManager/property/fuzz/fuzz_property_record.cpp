// Record-level property set fuzz target: the bytes make one drawing record of
// any kind with any extended attribute, which the set shows, whose rows are
// then edited with texts from the bytes, and which is written back. Damaged
// settings must be refused or read within their bytes, never crash or read
// out of bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "property/RoPropertyDtbRecord.h"

namespace fuzz_property_record_detail {

// Reads the bytes front to back; past the end every read gives zeros.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() { return n > 0 ? (--n, *p++) : 0; }
  std::string Text(size_t most) {
    const size_t len = std::min<size_t>(Byte() % (most + 1), n);
    std::string s(reinterpret_cast<const char*>(p), len);
    p += len, n -= len;
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n, n = 0;
    return s;
  }
};

const uint16_t kTypes[] = {0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x1000, 0x40};
const char* const kNodes[] = {"BaseModule::Group::Unit::A", "BaseModule::Dimension::D", "BaseModule::Symbol::S",
                              "BaseModule::Hatching::Line", "BaseModule::Picture::PNG", "BaseModule::Figure::F",
                              "BaseModule::Union::Unit::U", ""};
const char* const kProcs[] = {"CRoHatchingProc", "CRoPictureProc", "CRoUnionProc", "CRoCurveProc",
                              "CRoArrangeProc", ""};

// The drawing and its property set, made once: the set's rows draw the
// images of their pen and colour lists, which takes many times one record's
// pass. Each input shows its record in them as a newly picked record is shown
// in the kept rows of the property pane.
struct Sheet {
  CRoFig fig;
  CRoProperties rows;
  CRoPropertyDtbRecord block;
  Sheet() { block.Add(&rows, 0, &fig, 1); }
};

Sheet& TheSheet() {
  static Sheet sheet;
  return sheet;
}

void Run(Reader in) {
  Sheet& sheet = TheSheet();
  CRoFig& fig = sheet.fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  set->RemoveAll(std);
  CRoDtbRecord record;
  const uint16_t type = kTypes[in.Byte() % (sizeof kTypes / sizeof kTypes[0])];
  DtbRecord* head = record.GetDtbRecordPtr();
  head->etype = type;
  for (uint8_t& b : head->kind.raw) b = in.Byte();
  head->layer = in.Byte();
  // The kind bytes hold native pointers for polylines and nodes: those are
  // made through the record's own setters.
  if (type == DTB_ETYPE_POLYLINE) {
    std::vector<DPoint> points(2 + head->kind.raw[0] % 8);
    for (size_t i = 0; i < points.size(); ++i)
      points[i] = DPoint{double(int8_t(head->kind.raw[1 + 2 * i])), double(int8_t(head->kind.raw[2 + 2 * i]))};
    const uint16_t flags = head->kind.raw[20] & 0x7;
    std::memset(&head->kind.poly.poly, 0, sizeof head->kind.poly.poly);
    DtPolyLine poly{static_cast<int32_t>(points.size()), points.data(), flags};
    record.SetDtPolyLine(&poly);
  }
  if (type == DTB_ETYPE_NODE) {
    std::memset(head->kind.raw, 0, sizeof head->kind.raw);
    record.SetDtNode(kNodes[in.Byte() % (sizeof kNodes / sizeof kNodes[0])]);
  }
  if (type == DTB_ETYPE_CHAR) record.SetDtCharString(in.Text(40).c_str());
  const char* proc = kProcs[in.Byte() % (sizeof kProcs / sizeof kProcs[0])];
  const std::string edits = in.Text(200);
  const std::string data = in.Rest();
  if (*proc != 0) record.SetEntityProc(proc, data.data(), static_cast<DWORD>(data.size()));
  // Written into the drawing, as a picked record is.
  CRoDtbRecord stored;
  const int address = set->Write(std, record);
  if (address > 0 && set->Read(std, static_cast<DWORD>(address), &stored) >= 0) record = stored;
  CRoProperties& rows = sheet.rows;
  CRoPropertyDtbRecord& block = sheet.block;
  const DPoint base{1, 2};
  block.SetValue(record, &base);
  // Each edit: a row (among the shown ones) and a text.
  Reader e{reinterpret_cast<const uint8_t*>(edits.data()), edits.size()};
  while (e.n > 0) {
    const int row = e.Byte();
    const std::string text = e.Text(12);
    int shown = -1;
    for (int i = 0, k = 0; i < rows.GetCount(); ++i)
      if (!rows.GetData(i)->GetHide() && k++ == row) shown = i;
    if (shown >= 0) rows.SetValue(shown, text.c_str());
  }
  CRoDtbRecord back(record);
  block.GetValue(&back, &base);
  block.OnPreUpdate(&back);
  rows.Reset();
  CRoProperties::m_pActiveProperties = nullptr;
}

}  // namespace fuzz_property_record_detail

int FuzzPropertyRecord(const uint8_t* data, size_t size) {
  fuzz_property_record_detail::Run({data, size});
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the property tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
#include "FuzzFlags.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  brask_fuzz::DefaultFlags(argc, argv, {"-entropic=0"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPropertyRecord(data, size); }
#endif
