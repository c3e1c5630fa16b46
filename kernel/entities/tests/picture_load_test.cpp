// Tests kernel/entities/RoPictureLoad.cpp.
// Loading linked and embedded JPEG, PNG, BMP, DIP and TIFF images, finding
// moved images beside their drawing, embedding, saving back, the temporary
// files and paths naming other machines.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "entities/RoPicture.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "gdi/wingdi.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "HostHooks.h"

namespace picture_load_test {

using picture_fixture::Sheet;
using picture_fixture::V;

// A w x h DIB section of 1 or 24 bits: a dark cross on a light ground.
HBITMAP Cross(int w, int h, int bits) {
  struct {
    BITMAPINFOHEADER hdr;
    RGBQUAD colours[2];
  } bmi{};
  bmi.hdr.biSize = sizeof(BITMAPINFOHEADER);
  bmi.hdr.biWidth = w;
  bmi.hdr.biHeight = h;
  bmi.hdr.biPlanes = 1;
  bmi.hdr.biBitCount = static_cast<WORD>(bits);
  bmi.colours[0] = RGBQUAD{0, 0, 0, 0};
  bmi.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bitsPtr = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
  if (bm == nullptr) return nullptr;
  const int stride = ((w * bits + 31) / 32) * 4;
  auto* p = static_cast<uint8_t*>(bitsPtr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool ink = x == w / 2 || y == h / 2;
      if (bits == 1) {
        if (!ink) p[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      } else {
        uint8_t* px = p + y * stride + x * 3;
        px[0] = ink ? 20 : 240, px[1] = ink ? 40 : 230, px[2] = ink ? 200 : 220;
      }
    }
  return bm;
}

struct Folder {
  brask_test::ScratchDir scratch{"picture_load"};
  const std::string dir = scratch.path();
  std::string Write(const char* name, int bits = 24) {
    const std::string path = dir + "/" + name;
    HBITMAP bm = Cross(12, 8, bits);
    int info[2] = {0, 0};
    EXPECT_EQ(roImageSave(path.c_str(), bm, info), 0) << path;
    DeleteObject(bm);
    return path;
  }
};

int Bits(HGDIOBJ h, int* w = nullptr) {
  BITMAP bm{};
  if (h == nullptr || !GetObjectA(h, sizeof bm, &bm)) return 0;
  if (w != nullptr) *w = bm.bmWidth;
  return bm.bmBitsPixel;
}

std::vector<std::string> TempLeftovers() {
  std::vector<std::string> out;
  const CString folder = roGetTempPath();
  if (DIR* d = opendir(folder.GetString())) {
    while (dirent* e = readdir(d))
      if (std::strstr(e->d_name, "BraskImage") != nullptr) out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

TEST(PictureFormats, ExtensionsGiveTheFormatCodes) {
  const std::pair<const char*, uint32_t> cases[] = {{"a.wmf", 20}, {"a.EMF", 21}, {"a.jpg", 10}, {"C:\\x\\a.JPEG", 10},
                                                    {"a.bmp", 13}, {"a.Png", 11}, {"a.tif", 12}, {"a.TIFF", 12},
                                                    {"a.dip", 91}, {"a.gif", 0},  {"noext", 0},  {"dir.png/a", 0}};
  for (const auto& c : cases) EXPECT_EQ(CRoPicture::GetFormatOfName(c.first), c.second) << c.first;
  EXPECT_TRUE(CRoPicture::IsRemotePath("\\\\server\\share\\a.png"));
  EXPECT_TRUE(CRoPicture::IsRemotePath("//server/share/a.png"));
  EXPECT_FALSE(CRoPicture::IsRemotePath("/data/a.png"));
  EXPECT_FALSE(CRoPicture::IsRemotePath("image\\a.png"));
}

TEST(PictureLoad, LinkedFilesOfEachFormat) {
  Folder f;
  struct Case {
    const char* name;
    int bits;
    uint32_t format;
  } cases[] = {{"a.png", 24, 11}, {"a.bmp", 24, 13}, {"a.JPEG", 24, 10}, {"a.dip", 24, 91},
               {"a.tif", 24, 15}, {"m.TIFF", 1, 12}, {"m.bmp", 1, 13}};
  for (const Case& c : cases) {
    const std::string path = f.Write(c.name, c.bits);
    CRoPicture p;
    ASSERT_EQ(p.Load(path.c_str(), 0, 1), 0) << c.name;
    int w = 0;
    EXPECT_EQ(Bits(p.GetImage(), &w) == 1, c.bits == 1) << c.name;
    EXPECT_EQ(w, 12) << c.name;
    EXPECT_EQ(V(p.GetInfo()->Format), c.format) << c.name;
    EXPECT_EQ(V(p.GetInfo()->Flags) & 0x41u, 0x41u) << "keep aspect, valid";
    EXPECT_STREQ(p.GetFileName(), path.c_str());
    EXPECT_EQ(p.Load(path.c_str(), 0, 1), -1) << "a picture with an image keeps it";
    if (c.bits == 1) {
      EXPECT_EQ(V(p.GetInfo()->Flags) & PICTINFO_COLORS, PICTINFO_COLORS);
      EXPECT_EQ(V(p.GetInfo()->Color1), RGB(255, 255, 255));
    }
  }
  CRoPicture missing;
  EXPECT_EQ(missing.Load((f.dir + "/none.png").c_str(), 0, 0), -9);
  EXPECT_EQ(missing.GetImage(), nullptr);
}

// A TIFF file's resolution is read when its two resolution tags agree;
// other formats and TIFF files without the tags have none.
TEST(PictureLoad, TiffFilesGiveTheirResolution) {
  Folder f;
  struct Case {
    const char* name;
    const char* options;
    int bits, resolution;
  } cases[] = {{"r.tif", "!DPI=300", 24, 300}, {"m.tif", "!DPI=200", 1, 200}, {"n.tif", "", 24, 0},
               {"r.png", "!DPI=300", 24, 0}};
  for (const Case& c : cases) {
    const std::string path = f.dir + "/" + c.name;
    HBITMAP bm = Cross(12, 8, c.bits);
    int io[2] = {0, 0};
    ASSERT_EQ(roImageSave((path + c.options).c_str(), bm, io), 0) << c.name;
    DeleteObject(bm);
    CRoPicture p;
    ASSERT_EQ(p.Load(path.c_str(), 0, 0), 0) << c.name;
    EXPECT_EQ(V(p.GetInfo()->Resolution), c.resolution) << c.name;
  }
}

TEST(PictureLoad, OneBitImagesTakeTheRecordedColours) {
  Folder f;
  const std::string path = f.Write("m.bmp", 1);
  CRoPicture p;
  p.GetInfo()->Flags = PICTINFO_COLORS;
  p.GetInfo()->Color0 = RGB(200, 0, 0);
  p.GetInfo()->Color1 = RGB(0, 0, 90);
  ASSERT_EQ(p.Load(path.c_str(), 0, 0), 0);
  ASSERT_EQ(Bits(p.GetImage()), 1);
  RGBQUAD table[2] = {};
  ASSERT_TRUE(roSectionColours(static_cast<HBITMAP>(p.GetImage()), 1, table));
  EXPECT_EQ(table[0].rgbRed, 200);
  EXPECT_EQ(table[1].rgbBlue, 90);
}

TEST(PictureLoad, PathsNamingAnotherMachineAreNeverOpened) {
  CRoPicture p;
  EXPECT_EQ(p.Load("//localhost/plans/a.png", 0, 0), -9);
  EXPECT_EQ(p.Save("//localhost/plans/b.png"), 0);
}

TEST(PictureEmbed, RasterFilesKeepTheirBytesAndBitmapsAreReEncoded) {
  Folder f;
  const std::string png = f.Write("a.PNG"), bmp = f.Write("b.bmp");
  CRoPicture a;
  ASSERT_EQ(a.Load(png.c_str(), 1, 0), 0);
  ASSERT_GE(a.GetDataSize(), 296 + 5);
  const auto* h = static_cast<const _PictureExtraHeader*>(a.GetData());
  EXPECT_EQ(V(h->Format), 0u) << "the file's own bytes";
  EXPECT_EQ(V(h->Flags) & PICTHEAD_EMBEDDED, PICTHEAD_EMBEDDED);
  EXPECT_STREQ(h->Name, png.c_str());
  FILE* file = std::fopen(png.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  EXPECT_EQ(static_cast<long>(V(h->Size)), std::ftell(file));
  std::fclose(file);

  CRoPicture b;
  ASSERT_EQ(b.Load(bmp.c_str(), 1, 0), 0);
  h = static_cast<const _PictureExtraHeader*>(b.GetData());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(V(h->Format), 11u) << "a bitmap file is stored as PNG";
  EXPECT_EQ(std::memcmp(static_cast<const char*>(b.GetData()) + 296, "\x89PNG", 4), 0);
  EXPECT_STREQ(h->Name, bmp.c_str()) << "a re-encoded file keeps its path";
  ASSERT_NE(b.GetFileName(), nullptr);
  EXPECT_STREQ(b.GetFileName(), bmp.c_str());
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST(PictureEmbed, EmbeddedImagesLoadBackFromTheDrawingAndSaveToFiles) {
  Folder f;
  Sheet s;
  s.set->StopDisplay(s.std);  // no drawing loads the image before the test does
  const std::string path = f.Write("a.tif");
  int rec = 0;
  {
    CRoPicture p;
    ASSERT_EQ(p.Load(path.c_str(), 1, 0), 0);
    p.GetInfo()->Width = 30;
    p.GetInfo()->Height = 20;
    rec = p.Write(s.set, s.std, 0);
    ASSERT_GT(rec, 0);
  }
  std::remove(path.c_str());
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
  CRoPicture back(&r);
  ASSERT_TRUE(back.IsAttached());
  ASSERT_EQ(back.Load(nullptr, 0, 0), 0);
  int w = 0;
  EXPECT_EQ(Bits(back.GetImage(), &w), 24);
  EXPECT_EQ(w, 12);
  CRoExtraDataVariable var;
  ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
  DWORD size = 0;
  const auto* entry = static_cast<const _PictureExtraHeader*>(var.GetData(back.GetInfo()->ExtraID, &size));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(PictureHandle(V(entry->Handle)), back.GetImage()) << "the entry holds the image";
  EXPECT_EQ(V(entry->Flags) & PICTHEAD_HANDLE, PICTHEAD_HANDLE);
  const int held = V(entry->UseCount);
  for (const char* name : {"out.png", "out.jpg", "out.bmp", "out.TIF", "out.dip"}) {
    const std::string out = f.dir + "/" + name;
    EXPECT_EQ(back.Save(out.c_str()), 1) << name;
    CRoPicture again;
    EXPECT_EQ(again.Load(out.c_str(), 0, 0), 0) << name;
  }
  EXPECT_EQ(back.Save((f.dir + "/out.emf").c_str()), 0);
  EXPECT_EQ(back.Save((f.dir + "/out.gif").c_str()), 0);
  EXPECT_EQ(back.Save("a.b"), 0);
  back.Detach();
  entry = static_cast<const _PictureExtraHeader*>(var.GetData(r.GetElemNo() ? 1 : 1, &size));
  EXPECT_EQ(V(entry->UseCount), held - 1) << "the load's use is given back";
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST(PictureLoad, AMovedDrawingFindsItsImagesBesideIt) {
  Folder f;
  ASSERT_EQ(mkdir((f.dir + "/image").c_str(), 0700), 0);
  const std::string inImage = f.Write("image/a.png"), beside = f.Write("b.jpg");
  Sheet s;
  s.set->StopDisplay(s.std);  // no drawing loads the image before the test does
  s.fig.SetPathName((f.dir + "/plan.drw").c_str());
  struct Case {
    const char* stored;
    const char* name;
  } cases[] = {{"D:\\old\\work\\image\\a.png", "image/a.png"}, {"/gone/b.jpg", "b.jpg"}};
  for (const Case& c : cases) {
    CRoPicture p;
    _PictureExtraHeader* h = p.GetPictureHeader(1);
    h->Version = 110;
    std::strcpy(h->Name, c.stored);
    p.GetInfo()->Format = CRoPicture::GetFormatOfName(c.stored);
    p.GetInfo()->Width = p.GetInfo()->Height = 10;
    const int rec = p.Write(s.set, s.std, 0);
    ASSERT_GT(rec, 0);
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
    CRoPicture back(&r);
    ASSERT_EQ(back.Load(nullptr, 0, 0), 0) << c.stored;
    EXPECT_NE(back.GetImage(), nullptr);
    EXPECT_STREQ(back.GetPictureHeader(1)->Name, c.name);
  }
}

TEST(PictureLoad, MemoryBitmapsAreCopiedAndEmbedded) {
  HBITMAP bm = Cross(16, 4, 24);
  CRoPicture p;
  EXPECT_EQ(p.Load(static_cast<HGDIOBJ>(nullptr), 0), -1);
  ASSERT_EQ(p.Load(static_cast<HGDIOBJ>(bm), 1), 0);
  EXPECT_NE(p.GetImage(), static_cast<HGDIOBJ>(bm));
  EXPECT_EQ(V(p.GetInfo()->Format), 13u);
  ASSERT_GE(p.GetDataSize(), 300);
  EXPECT_EQ(V(static_cast<const _PictureExtraHeader*>(p.GetData())->Format), 11u);
  HGDIOBJ pen = CreatePen(PS_SOLID, 1, 0);
  CRoPicture q;
  EXPECT_EQ(q.Load(pen, 0), -1);
  DeleteObject(pen);
  DeleteObject(bm);
}

// The program's clipboard reader stand-in: a 24-bit cross for format 2.
int g_clipReads = 0;
HGDIOBJ ClipCross(UINT format) {
  ++g_clipReads;
  return format == 2 ? static_cast<HGDIOBJ>(Cross(10, 6, 24)) : nullptr;
}

TEST(PictureClipboard, PastedBitmapsAreNamedWithTheTimeAndEmbedded) {
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, ClipCross);
  CRoPicture p;
  ASSERT_EQ(p.LoadClipboard(0, 1), 0);
  const std::string name = p.GetPictureHeader(1)->Name;
  ASSERT_EQ(name.rfind("?Clip::BMP::#", 0), 0u) << name;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  EXPECT_EQ(std::sscanf(name.c_str() + 13, "%4d/%2d/%2d %2d:%2d.%2d", &y, &mo, &d, &h, &mi, &sec), 6) << name;
  EXPECT_EQ(name.size(), 13u + 19u);
  EXPECT_GE(y, 2000);
  EXPECT_EQ(p.GetFileName(), nullptr) << "a pasted image names no file";
  EXPECT_EQ(V(p.GetInfo()->Format), 13u);
  EXPECT_NE(V(p.GetInfo()->Flags) & PICTINFO_KEEP_ASPECT, 0u);
  int w = 0;
  EXPECT_EQ(Bits(p.GetImage(), &w), 24);
  EXPECT_EQ(w, 10);
  ASSERT_GE(p.GetDataSize(), 300) << "embedded";
  EXPECT_NE(V(static_cast<const _PictureExtraHeader*>(p.GetData())->Flags) & PICTHEAD_EMBEDDED, 0u);
  EXPECT_EQ(V(static_cast<const _PictureExtraHeader*>(p.GetData())->Format), 11u);
  EXPECT_EQ(std::string(static_cast<const _PictureExtraHeader*>(p.GetData())->Name), name)
      << "the stored entry keeps the pasting name";
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, nullptr);
}

TEST(PictureClipboard, NothingToPasteGivesNoImageAndChangesNothing) {
  struct Case {
    decltype(RoHostHooks::pfnGetClipboardData) reader;
    int kind;
  } cases[] = {{nullptr, 0}, {[](UINT) -> HGDIOBJ { return nullptr; }, 0}, {ClipCross, 1}, {ClipCross, 2}};
  for (const Case& c : cases) {
    brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, c.reader);
    CRoPicture p;
    EXPECT_EQ(p.LoadClipboard(c.kind, 0), -9) << c.kind;
    EXPECT_EQ(p.GetImage(), nullptr);
    EXPECT_EQ(p.GetPictureHeader(1)->Name[0], 0);
    EXPECT_EQ(p.GetDataSize(), 0);
  }
  // A pen offered as the bitmap is refused and deleted.
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, [](UINT) -> HGDIOBJ { return CreatePen(PS_SOLID, 1, 0); });
  CRoPicture p;
  EXPECT_EQ(p.Load("?clip::bmp::", 0, 0), -9);
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, nullptr);
}

}  // namespace picture_load_test
