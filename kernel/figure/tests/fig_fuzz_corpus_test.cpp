// Tests kernel/figure/RoFigThumbnail.cpp, kernel/figure/RoFileInfoCache.cpp,
// kernel/view/RoFileInfoCacheBitmap.cpp and kernel/figure/RoExtraData.cpp.
// The thumbnail block, the thumbnail catalogs and the extra-data table
// against damaged input: seeds of our own making and every file of the fuzz
// targets' corpora go through the targets' entries, whole and damaged. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/RoTempFile.h"
#include "base/roZLib.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigThumbnail.h"
#include "figure/RoFileInfoCache.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"

int FuzzThumbBlock(const uint8_t* data, size_t size);
int FuzzThumbCatalog(const uint8_t* data, size_t size);
int FuzzExtraData(const uint8_t* data, size_t size);

namespace fig_fuzz_corpus_test {

using brask_test::FeedFuzzEntry;
using brask_test::FeedSeed;
using brask_test::FuzzBytes;
using brask_test::FuzzEntry;

constexpr const char* kThumbCorpus = "kernel/fuzz/corpus-thumbblock";
constexpr const char* kCatalogCorpus = "kernel/fuzz/corpus-thumbcat";
constexpr const char* kExtraCorpus = "kernel/fuzz/corpus-extradata";

void PutU32(FuzzBytes& b, size_t at, uint32_t v) {
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
}
uint32_t U32(const FuzzBytes& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Each input cut short at a spread of lengths and with bytes flipped across
// its first part: damage the targets must take without fault.
void FeedDamaged(FuzzEntry entry, const FuzzBytes& seed) {
  for (size_t cut : {size_t(1), size_t(19), size_t(47), seed.size() / 3, seed.size() / 2, seed.size() - 1})
    if (cut < seed.size()) FeedFuzzEntry(entry, FuzzBytes(seed.begin(), seed.begin() + long(cut)));
  const size_t span = std::min<size_t>(seed.size(), 160);
  for (size_t i = 0; i < span; i += 7) {
    FuzzBytes b = seed;
    b[i] ^= 0xFF;
    FeedFuzzEntry(entry, b);
  }
}

FuzzBytes SavedFigure(CRoFig& fig, const brask_test::ScratchDir& dir, const char* name) {
  const std::string path = dir.Path(name);
  EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  return brask_test::ReadFileBytes(path);
}

// A drawing with two small thumbnails; its block's bytes in *pBlock.
FuzzBytes DrawingWithThumbnails(const brask_test::ScratchDir& dir, FuzzBytes* pBlock) {
  CRoFig fig;
  DRect area{0, 0, 200, 100};
  fig.GetFigInt()->SetArea(&area, 0);
  SIZE sizes[2] = {{16, 8}, {40, 20}};
  CRoFigThumbnail thumbs(&fig);
  EXPECT_EQ(thumbs.MakeThumbNailBlock(2, sizes), 2);
  const CRoExtraData* block = fig.GetExtraDataCtrl()->GetData("FigTumbNail");
  EXPECT_NE(block, nullptr);
  if (block != nullptr) {
    const BYTE* p = static_cast<const BYTE*>(const_cast<CRoExtraData*>(block)->GetBasePtr());
    pBlock->assign(p, p + block->GetSize());
  }
  return SavedFigure(fig, dir, "thumbs.zpw");
}

TEST(FigFuzzCorpus, ThumbnailBlockSeedsAndCorpus) {
  ASSERT_EQ(zLib_canuse(), 1);
  brask_test::ScratchDir dir("thumbseed");
  FuzzBytes block;
  const FuzzBytes drawing = DrawingWithThumbnails(dir, &block);
  ASSERT_GT(block.size(), 20 + 2 * 24u);
  FeedSeed(FuzzThumbBlock, kThumbCorpus, "drawing-two-thumbnails.zpw", drawing);
  FeedSeed(FuzzThumbBlock, kThumbCorpus, "block-two-thumbnails.bin", block);
  // A record that claims the largest thumbnail over a few bytes of data.
  FuzzBytes huge = block;
  const int16_t side = 0x7FFF;
  std::memcpy(huge.data() + 20, &side, 2);
  std::memcpy(huge.data() + 22, &side, 2);
  FeedSeed(FuzzThumbBlock, kThumbCorpus, "block-record-claims-32767-square.bin", huge);
  // A record whose item lies past the block.
  FuzzBytes past = block;
  PutU32(past, 20 + 8, 0x7FFFFFF0u);
  FeedSeed(FuzzThumbBlock, kThumbCorpus, "block-item-past-end.bin", past);
  FeedDamaged(FuzzThumbBlock, block);
  brask_test::ReplayCorpus(FuzzThumbBlock, kThumbCorpus, 4);
}

// A catalog of our own: a drawing entry with plain, compressed and bitmap
// information, a replaced entry left deleted, and an entry of the other kind.
FuzzBytes MadeCatalog(const brask_test::ScratchDir& dir) {
  roSetTempPath((dir.path() + "/").c_str());
  {
    CRoFileInfoCache c;
    EXPECT_EQ(c.Open(1, 0), 0);
    EXPECT_GT(c.AddFileEntry("/d/plan.zpw"), 0);
    const std::string text = "first floor";
    EXPECT_EQ(c.AddInfoEntry("title", long(text.size() + 1), (unsigned char*)text.c_str(), 0), 0);
    std::vector<unsigned char> packed(2000);
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<unsigned char>(i / 50);
    EXPECT_EQ(c.AddInfoEntry("data", long(packed.size()), packed.data(), 1), 0);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 6;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bm, nullptr);
    if (bm != nullptr) {
      std::memset(bits, 0x5A, 4 * 20);
      EXPECT_EQ(c.AddInfoEntry("thumb", bm), 0);
      DeleteObject(bm);
    }
    EXPECT_GT(c.AddFileEntry("/d/old.zpw"), 0);
    EXPECT_EQ(c.AddInfoEntry("title", 4, (unsigned char*)"old", 0), 0);
    EXPECT_GT(c.AddFileEntry("/d/old.zpw"), 0);  // replaces: the first stays as deleted
    EXPECT_EQ(c.AddInfoEntry("title", 4, (unsigned char*)"new", 0), 0);
  }
  roSetTempPath(nullptr);
  return brask_test::ReadFileBytes(dir.Path("FigThumb.db"));
}

TEST(FigFuzzCorpus, ThumbnailCatalogSeedsAndCorpus) {
  brask_test::ScratchDir dir("catseed");
  const FuzzBytes catalog = MadeCatalog(dir);
  ASSERT_GT(catalog.size(), 48u);
  FeedSeed(FuzzThumbCatalog, kCatalogCorpus, "catalog-plain-packed-bitmap-deleted.db", catalog);
  // Chains that come back on themselves, and a packed entry claiming 60 MB.
  FuzzBytes loop = catalog;
  PutU32(loop, 48 + 12, 48);  // the first file entry's next is itself
  FeedSeed(FuzzThumbCatalog, kCatalogCorpus, "catalog-file-chain-loops.db", loop);
  FuzzBytes claims = catalog;
  const uint32_t firstInfo = U32(catalog, 48 + 16);
  PutU32(claims, size_t(firstInfo) + 24, 60u << 20);  // uncompressed length of the first information entry
  PutU32(claims, size_t(firstInfo) + 28, CRoFileInfoCache::INFO_COMPRESSED | CRoFileInfoCache::INFO_PACKED_DIB);
  FeedSeed(FuzzThumbCatalog, kCatalogCorpus, "catalog-info-claims-60mb.db", claims);
  FeedSeed(FuzzThumbCatalog, kCatalogCorpus, "catalog-header-only.db", FuzzBytes(catalog.begin(), catalog.begin() + 48));
  FeedDamaged(FuzzThumbCatalog, catalog);
  brask_test::ReplayCorpus(FuzzThumbCatalog, kCatalogCorpus, 4);
}

// An entry's size comes from the file: a reader sizes its buffer by it, so a
// claim beyond what the stored bytes can give is cut (plain) or refused
// (compressed) instead of sizing megabytes for a few bytes.
TEST(FigFuzzCorpus, CatalogSizeClaimsBeyondTheStoredBytes) {
  brask_test::ScratchDir dir("catclaim");
  FuzzBytes catalog = MadeCatalog(dir);
  const uint32_t firstInfo = U32(catalog, 48 + 16);  // "title", stored plain
  const uint32_t stored = U32(catalog, size_t(firstInfo) + 20);
  ASSERT_EQ(stored, 12u);
  PutU32(catalog, size_t(firstInfo) + 24, 60u << 20);
  const std::string path = dir.Path("FigThumb.db");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(catalog.data()), std::streamsize(catalog.size()));
  }
  roSetTempPath((dir.path() + "/").c_str());
  {
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(0, 0), 0);
    ASSERT_GT(c.FindFileEntry("/d/plan.zpw"), 0);
    ASSERT_GT(c.FindInfoEntry("title"), 0);
    int size = 0;
    EXPECT_EQ(c.ReadInfo(&size, nullptr), 0);
    EXPECT_EQ(size, 12);
    c.Close();
  }
  PutU32(catalog, size_t(firstInfo) + 28, CRoFileInfoCache::INFO_COMPRESSED);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(catalog.data()), std::streamsize(catalog.size()));
  }
  {
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(0, 0), 0);
    ASSERT_GT(c.FindFileEntry("/d/plan.zpw"), 0);
    ASSERT_GT(c.FindInfoEntry("title"), 0);
    int size = 0;
    EXPECT_EQ(c.ReadInfo(&size, nullptr), -3);
    HBITMAP bm = nullptr;
    EXPECT_EQ(c.ReadInfo(&bm), -3);
    EXPECT_EQ(bm, nullptr);
    // The compressed entry stored honestly still reads whole.
    ASSERT_GT(c.FindInfoEntry("data"), 0);
    EXPECT_EQ(c.ReadInfo(&size, nullptr), 0);
    EXPECT_EQ(size, 2000);
  }
  roSetTempPath(nullptr);
}

// A header whose end of data lies far past the file used to place the next
// record gigabytes beyond it, and the condensing then sized its buffers by the
// links it found there.
TEST(FigFuzzCorpus, CatalogWritesStayWithinTheFile) {
  brask_test::ScratchDir dir("catend");
  FuzzBytes catalog = MadeCatalog(dir);
  PutU32(catalog, 28, 0x6C69614Eu);  // end of data: 1.8 GB
  const std::string path = dir.Path("FigThumb.db");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(catalog.data()), std::streamsize(catalog.size()));
  }
  roSetTempPath((dir.path() + "/").c_str());
  {
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(1, 0), 0);
    const int at = c.AddFileEntry("/d/next.zpw");
    EXPECT_EQ(at, int(catalog.size()));
    const std::string text = "next";
    EXPECT_EQ(c.AddInfoEntry("title", long(text.size() + 1), (unsigned char*)text.c_str(), 0), 0);
    EXPECT_EQ(c.Condense(0), 0);
    ASSERT_GT(c.FindFileEntry("/d/next.zpw"), 0);
    ASSERT_GT(c.FindFileEntry("/d/plan.zpw"), 0);
  }
  roSetTempPath(nullptr);
  EXPECT_LT(std::filesystem::file_size(path), 64u << 10);
}

// A catalogued bitmap is made as large as its header says: a header claiming
// more pixels than its entry holds used to make a bitmap of gigabytes, and
// colour masks with a full colour table overran the header area.
TEST(FigFuzzCorpus, CatalogBitmapsClaimingMorePixelsThanStoredAreRefused) {
  brask_test::ScratchDir dir("catbig");
  roSetTempPath((dir.path() + "/").c_str());
  auto dib = [](int width, int height) {
    FuzzBytes b(sizeof(BITMAPINFOHEADER) + 4 * 8, 0x33);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    std::memcpy(b.data(), &h, sizeof h);
    return b;
  };
  {
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(1, 0), 0);
    ASSERT_GT(c.AddFileEntry("/d/a.zpw"), 0);
    FuzzBytes big = dib(30000, 30000), small = dib(2, 4);
    ASSERT_EQ(c.AddInfoEntry("big", long(big.size()), big.data(), 0), 0);
    ASSERT_EQ(c.AddInfoEntry("small", long(small.size()), small.data(), 0), 0);
    // Colour masks with a full colour table: more than the bitmap's header area holds.
    FuzzBytes masks(sizeof(BITMAPINFOHEADER) + 12 + 1024 + 2 * 2 * 4, 0x11);
    BITMAPINFOHEADER mh{};
    mh.biSize = sizeof mh;
    mh.biWidth = 2;
    mh.biHeight = 2;
    mh.biPlanes = 1;
    mh.biBitCount = 32;
    mh.biCompression = BI_BITFIELDS;
    mh.biClrUsed = 256;
    std::memcpy(masks.data(), &mh, sizeof mh);
    ASSERT_EQ(c.AddInfoEntry("masks", long(masks.size()), masks.data(), 0), 0);
    HBITMAP bm = nullptr;
    ASSERT_GT(c.FindInfoEntry("masks"), 0);
    EXPECT_EQ(c.ReadInfo(&bm), 0);
    EXPECT_NE(bm, nullptr);
    if (bm != nullptr) DeleteObject(bm);
    bm = nullptr;
    ASSERT_GT(c.FindInfoEntry("big"), 0);
    EXPECT_EQ(c.ReadInfo(&bm), -3);
    EXPECT_EQ(bm, nullptr);
    ASSERT_GT(c.FindInfoEntry("small"), 0);
    EXPECT_EQ(c.ReadInfo(&bm), 0);
    ASSERT_NE(bm, nullptr);
    BITMAP info{};
    GetObjectA(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 4);
    DeleteObject(bm);
  }
  roSetTempPath(nullptr);
}

FuzzBytes TableBytes(CRoExtraDataCtrl& table) {
  CMemFile file(4096);
  {
    CArchive ar(&file, CArchive::store);
    table.Serialize(ar);
    ar.Close();
  }
  FuzzBytes out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// A drawing's table: a note, a variable list, the thumbnails, the blocks of
// the drawing's own readers, and a block stored in compressed parts.
FuzzBytes MadeTable(bool compress) {
  CRoFig fig;
  CRoExtraDataCtrl* table = fig.GetExtraDataCtrl();
  CRoExtraData* note = table->GetDataEx("NOTE");
  const char text[] = "first floor, revision B";
  EXPECT_EQ(note->SetSize(sizeof text), 1);
  std::memcpy(note->GetBasePtr(), text, sizeof text);
  note->SetNoCompressOnSave(1);
  CRoExtraDataVariable list(table->GetDataEx("LIST"));
  for (DWORD i = 1; i <= 5; ++i) {
    const std::string rec(i * 3, char('a' + i));
    EXPECT_NE(list.Add(rec.data(), DWORD(rec.size())), 0u);
  }
  list.Remove(2);
  DRect area{0, 0, 50, 50};
  fig.GetFigInt()->SetArea(&area, 0);
  SIZE sizes[1] = {{12, 12}};
  CRoFigThumbnail thumbs(&fig);
  EXPECT_EQ(thumbs.MakeThumbNailBlock(1, sizes), 1);
  // Two compressed parts; a plain copy keeps to one part's worth.
  const DWORD bigSize = compress ? CRoExtraData::PART_SIZE + 300 : 3000;
  CRoExtraData* big = table->GetDataEx("BIG");
  EXPECT_EQ(big->SetSize(bigSize), 1);
  BYTE* p = static_cast<BYTE*>(big->GetBasePtr());
  for (DWORD i = 0; i < bigSize; ++i) p[i] = static_cast<BYTE>(i / 300);
  big->SetNoCompressOnSave(compress ? 0 : 1);
  // The blocks of the drawing's own readers, as a save writes them.
  fig.GetFigInt()->SaveExtraData();
  fig.GetLayerCtrl()->SaveExtraData();
  return TableBytes(*table);
}

TEST(FigFuzzCorpus, ExtraDataSeedsAndCorpus) {
  ASSERT_EQ(zLib_canuse(), 1);
  const FuzzBytes packed = MadeTable(true);
  FeedSeed(FuzzExtraData, kExtraCorpus, "table-note-list-thumbs-packed.bin", packed);
  FeedSeed(FuzzExtraData, kExtraCorpus, "table-note-list-thumbs-plain.bin", MadeTable(false));
  CRoExtraDataCtrl empty;
  FeedSeed(FuzzExtraData, kExtraCorpus, "table-empty.bin", TableBytes(empty));
  FeedDamaged(FuzzExtraData, packed);
  brask_test::ReplayCorpus(FuzzExtraData, kExtraCorpus, 3);
}

}  // namespace fig_fuzz_corpus_test
