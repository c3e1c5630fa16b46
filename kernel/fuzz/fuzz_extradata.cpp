// Extra-data fuzz target: the bytes are read as the table of named blocks a
// drawing keeps ("@ExtraDataCtrl@", its blocks plain or in compressed parts)
// the way the drawing loader reads it. Every block is then walked as a list
// of variable records, and the table is handed to a drawing whose readers of
// named blocks (the drawing's record list, the filters' optional layers, the
// thumbnails) take what they find; the table is written out again. Damaged
// tables must end in an exception of the class library, never in a crash, a
// hang, a read out of bounds or an allocation the bytes cannot fill.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigThumbnail.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"

namespace fuzz_extradata_detail {

constexpr int kMaxRecords = 4096;

bool ReadTable(CRoExtraDataCtrl& table, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    table.Serialize(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
  }
  return false;
}

void WalkVariable(CRoExtraData& data) {
  CRoExtraDataVariable list;
  if (!list.Attach(&data)) return;
  list.GetCount();
  int n = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr && n < kMaxRecords; ++n) {
    DWORD size = 0;
    const void* p = list.GetNext(pos, &size);
    if (p != nullptr) list.GetNo(p);
  }
  n = 0;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr && n < kMaxRecords; ++n) list.GetPrev(pos);
  list.GetData(1);
  // A record added and one removed over the damaged list, then packed.
  const char rec[6] = {'f', 'u', 'z', 'z', 0, 0};
  const DWORD no = list.Add(rec, sizeof rec);
  if (no != 0) list.Remove(no);
  list.Pack();
}

bool ForDrawingReaders(const CRoExtraDataCtrl& table) {
  for (const char* name : {"CRoFigInt::ExInfo", "CRoLayerCtrl::ExFilterInfo", "FigTumbNail"})
    if (table.GetIndex(name) >= 0) return true;
  return false;
}

void WriteTable(CRoExtraDataCtrl& table) {
  CMemFile file(4096);
  try {
    CArchive ar(&file, CArchive::store);
    table.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace fuzz_extradata_detail

int FuzzExtraData(const uint8_t* data, size_t size) {
  using namespace fuzz_extradata_detail;
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<BYTE> bytes(data, data + size);
  CRoExtraDataCtrl table;
  if (!ReadTable(table, bytes)) return 0;
  if (ForDrawingReaders(table)) {
    // The drawing's readers see the blocks as loaded. A figure is costly to
    // make: only tables holding a block of theirs get one.
    CRoFig fig;
    *fig.GetExtraDataCtrl() = table;
    try {
      // A damaged block of the drawing's records fails the load as the loader
      // sees it: with an exception of the class library.
      if (fig.GetFigInt() != nullptr) fig.GetFigInt()->LoadExtraData();
    } catch (CException* e) {
      e->Delete();
    }
    if (fig.GetLayerCtrl() != nullptr) fig.GetLayerCtrl()->LoadExtraData();
    CRoFigThumbnail thumbs(&fig);
    _tFigThumbnailRec* recs = nullptr;
    const int n = thumbs.GetThumbNailBlock(&recs);
    for (int i = 0; i < n; ++i)
      if (HBITMAP bm = thumbs.GetThumbNailBitmap(i)) DeleteObject(bm);
  }
  for (INT_PTR i = 0; i < table.GetSize(); ++i) WalkVariable(table[i]);
  WriteTable(table);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the figure's tests, which
// replay several corpora in one program, call the reader's function by name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzExtraData(data, size); }
#endif
