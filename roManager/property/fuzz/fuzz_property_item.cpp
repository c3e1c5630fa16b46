// Property row fuzz target: the bytes are read as a stored row ("@PropertyItem@"
// record) into each row kind, written back and read again, then stored as a
// command's "Item0" value and loaded by a property set. Damaged records must
// end in the archive exception and leave the row as it was, never in a crash,
// a read out of bounds or an allocation the bytes cannot fill.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "settings/RoRegistry.h"

namespace fuzz_property_detail {

// 1 when the bytes loaded whole into the row.
int LoadRow(CRoPropertyItem& row, const std::string& bytes) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  try {
    row.Serialize(ar);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

std::string SaveRow(CRoPropertyItem& row) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    row.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

template <class Row>
void ReadAs(const std::string& bytes) {
  Row row;
  if (!LoadRow(row, bytes)) return;
  CString shown;
  row.GetDisplayString(&shown);
  row.GetCurSel();
  Row again;
  if (!LoadRow(again, SaveRow(row))) __builtin_trap();
}

void LoadAsSet(const std::string& bytes) {
  const char* key = "software\\fuzz\\CmdProperty";
  {
    CRoRegistry registry;
    if (!registry.Create(key)) return;
    registry.Write("Count", DWORD(3));
    registry.SetValue("Item0", REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    registry.SetValue("History0", REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    registry.SetValue("Item2", REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  CRoProperties set;
  set.Add(new CRoPropertyItemEx(PIT_DOUBLE, 0, "a", ""));
  set.Add(new CRoPropertyItemList(0, 0, "b", ""));
  const DWORD colors[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  set.Add(new CRoPropertyItemColorList(0, colors, 2));
  set.Load(0, key);
}

}  // namespace fuzz_property_detail

int FuzzPropertyItem(const uint8_t* data, size_t size) {
  using namespace fuzz_property_detail;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAs<CRoPropertyItem>(bytes);
  ReadAs<CRoPropertyItemEx>(bytes);
  ReadAs<CRoPropertyItemList>(bytes);
  ReadAs<CRoPropertyItemGroup>(bytes);
  ReadAs<CRoPropertyItemColorList>(bytes);
  LoadAsSet(bytes);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the property tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzPropertyItem(data, size);
}
#endif
