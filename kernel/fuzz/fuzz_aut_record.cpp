// Record object fuzz target: the bytes are one packed record (the 200-byte
// image, then its text, points, extended attributes and sub-block list) as a
// record store hands it out. It is read the way the record objects read it:
// its kind data and node name, every sub-block found in its list (typed
// "TQLW" blocks and raw values of every type), values at offsets of its
// attribute-data and extended-attribute blocks; then sub-blocks are written
// and removed. Damaged records must end in neutral answers, never in a
// crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoRecordValue.h"
#include "database/RoDtbRecordObj.h"

namespace fuzz_aut_record_detail {

constexpr int kMaxSubBlocks = 256;

void Drop(VARIANT v) { VariantClear(&v); }

// Releases what a member handed out.
void Release(IDispatch* d) {
  if (d != nullptr) d->Release();
}

// The names in the sub-block list, as far as it holds together.
std::vector<std::string> SubNames(const DtbRecord* r) {
  std::vector<std::string> names;
  const DtbBuffer& b = r->subExAttr;
  size_t at = 0;
  while (b.data != nullptr && at + sizeof(SubExAttrHead) <= b.length && int(names.size()) < kMaxSubBlocks) {
    SubExAttrHead h;
    std::memcpy(&h, b.data + at, sizeof h);
    names.emplace_back(h.name, strnlen(h.name, sizeof h.name));
    if (uint64_t(at) + sizeof h + h.size > b.length) break;
    at += sizeof h + h.size;
  }
  return names;
}

void ReadViews(CAutRoDtbRecord& obj) {
  Release(obj.rGetData());
  Release(obj.GetAttr());
  CAutRoDtNode node(&obj);
  SysFreeString(node.GetName());
  node.GetType();
  node.GetPen();
  CAutRoRecHead head(&obj);
  head.GetDtbNo();
  head.GetLinkChildNo();
  CAutRoDtAttr attr(&obj);
  const LONG n = attr.GetLength();
  for (LONG type : {2, 3, 4, 5, 8, 16, 18, 19})
    for (LONG start : {LONG(0), n - 8, n - 4, n - 1, n}) Drop(attr.mGetData(type, start, 0));
  Drop(attr.mGetBinaryData());
}

void ReadSubBlocks(CAutRoDtbRecord& obj) {
  CAutRoExAttr ex(&obj);
  SysFreeString(ex.GetName());
  const LONG n = ex.GetLength();
  for (LONG type : {2, 3, 4, 5, 8, 16})
    for (LONG start : {LONG(0), n - 8, n - 1}) Drop(ex.mGetData(type, start, 0));
  Drop(ex.mGetBinaryData());
  for (const std::string& name : SubNames(obj.GetData()->GetDtbRecordPtr())) {
    ex.mIsSubData(name.c_str());
    Drop(ex.mGetSubData(name.c_str()));
    for (LONG type : {2, 3, 4, 5, 8, 16}) Drop(ex.mGetSubDataEx(name.c_str(), type));
  }
  // Writing over the damaged list: a typed block, a raw one, then removed.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 7;
  ex.mSetSubData("fuzz", v);
  ex.mSetSubDataEx("fuzz-raw", 0, v);
  Drop(ex.mGetSubData("fuzz"));
  ex.mDeleteSubData("fuzz");
  ex.mDeleteSubData("fuzz-raw");
}

}  // namespace fuzz_aut_record_detail

int FuzzAutRecord(const uint8_t* data, size_t size) {
  using namespace fuzz_aut_record_detail;
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  CRoDtbRecord rec;
  if (roDtbRecordUnpack(rec.GetDtbRecordPtr(), bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size())) <= 0)
    return 0;
  brask::aut::KeepKindPointers(rec.GetDtbRecordPtr());
  auto* obj = new CAutRoDtbRecord(rec);
  try {
    ReadViews(*obj);
    ReadSubBlocks(*obj);
  } catch (CException* e) {
    e->Delete();
  }
  obj->ExternalRelease();
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the automation tests replay
// the corpus through the function by name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzAutRecord(data, size); }
#endif
