// Thumbnail block fuzz target: the bytes are read as a native drawing file by
// the thumbnail reader (file and stream, the way a file dialog previews a
// drawing without loading it), and as the "FigTumbNail" block of an open
// drawing. Every stored thumbnail is decoded and the best one fitted into a
// preview. Damaged blocks must end in null bitmaps, never in a crash, a read
// out of bounds or an allocation the bytes cannot fill.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzScratch.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigThumbnail.h"
#include "gdi/wingdi.h"
#include "ole/olestream.h"

namespace fuzz_thumbblock_detail {

void ReadThumbnails(CRoFigThumbnail& t) {
  _tFigThumbnailRec* recs = nullptr;
  const int n = t.GetThumbNailBlock(&recs);
  for (int i = 0; i < n; ++i)
    if (HBITMAP bm = t.GetThumbNailBitmap(i)) DeleteObject(bm);
  int index = -1;
  if (HBITMAP bm = t.GetThumbNailBitmap(64, 48, CRoFigThumbnail::STORED_COLOR, &index, 0)) DeleteObject(bm);
}

// The drawing whose block the bytes become: made once, a figure is costly to make.
CRoFig& HostFigure() {
  static CRoFig* fig = new CRoFig;
  return *fig;
}

}  // namespace fuzz_thumbblock_detail

int FuzzThumbBlock(const uint8_t* data, size_t size) {
  using namespace fuzz_thumbblock_detail;
  if (size > 0xFFFFFFFFu) return 0;
  const std::string path = brask_fuzz::WriteScratch("thumb.zpw", data, size);
  if (!path.empty()) {
    CRoFigThumbnail file;
    if (file.OpenForFileRead(path.c_str())) ReadThumbnails(file);
  }
  if (IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size))) {
    CRoFigThumbnail fromStream;
    if (fromStream.OpenForStreamRead(stream)) ReadThumbnails(fromStream);
    stream->Release();
  }
  // The same bytes as the block kept in an open drawing.
  CRoFig& fig = HostFigure();
  CRoExtraData* entry = fig.GetExtraDataCtrl()->GetDataEx("FigTumbNail");
  if (entry != nullptr && size > 0 && entry->SetSize(static_cast<DWORD>(size)) && entry->GetBasePtr() != nullptr) {
    std::memcpy(entry->GetBasePtr(), data, size);
    CRoFigThumbnail inFigure(&fig);
    ReadThumbnails(inFigure);
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the figure's tests, which
// replay several corpora in one program, call the reader's function by name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzThumbBlock(data, size); }
#endif
