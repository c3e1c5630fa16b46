// Tests kernel/entities/RoPictureProc.cpp, RoPictureDraw.cpp.
// The picture procedure's registration, transforms, extent and mask, the
// drawing-wide hooks over the image entries (load, copy, save, delete), the
// store hooks, drawing pictures into a view and the pixel lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <stdlib.h>

#include "ScratchDir.h"
#include "ViewSheet.h"
#include "afx/afxfile.h"
#include "database/RoArrangeParam.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "database/RoElemMask.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"

namespace picture_proc_test {

using picture_fixture::InfoBlock;
using picture_fixture::PictureRecord;
using picture_fixture::Sheet;
using picture_fixture::V;

// A detached picture named name at pos, w x h, with an optional image.
int WritePicture(CRoDtbCtrl* set, int no, const char* name, DPoint pos, double w, double h, double angle = 0,
                 HBITMAP image = nullptr, uint32_t flags = 0) {
  CRoPicture p;
  _PictureParam param;
  std::memcpy(&param, InfoBlock(108, 110, 11, pos, w, h, angle).data(), sizeof param);
  param.LayNo = 0;
  param.Flags = flags;
  p.SetParam(&param);
  if (image != nullptr) {
    EXPECT_EQ(p.Load(static_cast<HGDIOBJ>(image), 0), 0);
    p.GetInfo()->Format = 11;
  }
  _PictureExtraHeader* hd = p.GetPictureHeader(1);
  hd->Version = 110;
  if (name != nullptr) std::strcpy(hd->Name, name);
  return p.Write(set, no, 0);
}

_PictureExtraHeader* Entry(CRoFig& fig, DWORD no) {
  CRoExtraDataVariable var;
  if (!CRoPicture::GetExtraData(&fig, &var)) return nullptr;
  DWORD size = 0;
  void* d = var.GetData(no, &size);
  return size >= 296 ? static_cast<_PictureExtraHeader*>(d) : nullptr;
}

CRoPictureProc* Proc() {
  return dynamic_cast<CRoPictureProc*>(CRoEntityProcRegistry::Get().GetEntityProc("CRoPictureProc"));
}

TEST(PictureProc, IsRegisteredAndMovesOnlyThePositionUnlessAskedToZoom) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  CRoDtbRecord rec;
  PictureRecord(rec, InfoBlock(108, 110, 11, {1, 1}, 4, 2));
  EXPECT_EQ(proc->IsValid(&rec), 1);
  const DPoint origin{0, 0}, two{2, 2};
  EXPECT_EQ(proc->ZoomRecord(&rec, &origin, &two, 0), 1);
  const _PictureInfo* i = CRoPicture::GetInfo(&rec, 0);
  EXPECT_EQ(V(i->Pos).x, 2.0);
  EXPECT_EQ(V(i->Width), 4.0);
  proc->ZoomRecord(&rec, &origin, &two, 1);
  EXPECT_EQ(V(i->Width), 8.0);
  const DPoint d{1, -1};
  proc->PrllRecord(&rec, &d);
  proc->ParmRecord(&rec, &d, nullptr, 0, 0);
  EXPECT_EQ(V(i->Pos).x, 6.0);
  proc->RoteRecord(&rec, &origin, 90);
  EXPECT_EQ(V(i->Angle), 90.0);
  ArrangeParam a{};
  EXPECT_EQ(proc->Resolve(&rec, &a, nullptr, 0), 0) << "nothing resolvable: the record stays";
  CRoDtbRecord line;
  EXPECT_EQ(proc->IsValid(&line), 0);
}

TEST(PictureProc, MaskAndExtent) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int r = WritePicture(s.set, s.std, "/a.png", {10, 10}, 4, 2, 90);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r), &rec), 0);
  CRoElemMask mask;
  int pass = -1;
  mask.ApendNodeStr("BaseModule::Picture::BMP", 0);
  proc->MaskTest(&rec, mask, &pass);
  EXPECT_EQ(pass, 0);
  DRect box{0, 0, 0, 0};
  EXPECT_EQ(proc->GetMaxRect(&rec, nullptr, 0, &mask, &box), 1);
  EXPECT_EQ(box.minX, 1.0);
  EXPECT_EQ(box.maxX, -1.0);
  mask.ApendNodeStr("BaseModule::Picture::*", 0);
  proc->MaskTest(&rec, mask, &pass);
  EXPECT_EQ(pass, 1);
  box = DRect{1, 0, -1, 0};
  EXPECT_EQ(proc->GetMaxRect(&rec, nullptr, 0, &mask, &box), 1);
  EXPECT_NEAR(box.minX, 8, 1e-9);
  EXPECT_NEAR(box.maxX, 10, 1e-9);
  EXPECT_NEAR(box.minY, 10, 1e-9);
  EXPECT_NEAR(box.maxY, 14, 1e-9);
}

// The drawing-wide pass as the drawing runs it for one procedure.
void LoadPass(CRoPictureProc* proc, Sheet& s, const char* path) {
  if (proc->OnPreFigLoad(&s.fig, path)) {
    for (DWORD a = 1; a <= static_cast<DWORD>(s.set->GetRecordCount(s.std)); ++a) {
      CRoDtbRecord r;
      if (s.set->Read(s.std, a, &r) >= 0 && !r.IsDelete() && r.IsNodeTypePic()) proc->OnFigLoad(&r, path);
    }
  }
  proc->OnFigLoaded(&s.fig, path);
}

TEST(PictureHooks, LoadingCountsUsersDropsUnusedEntriesAndDeletesPicturesWithoutOne) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int a = WritePicture(s.set, s.std, "/img/a.png", {0, 0}, 4, 2);
  const int b = WritePicture(s.set, s.std, "/img/a.png", {9, 0}, 4, 2);
  const int c = WritePicture(s.set, s.std, "/img/c.png", {0, 9}, 4, 2);
  const int lost = WritePicture(s.set, s.std, "/img/lost.png", {9, 9}, 4, 2);
  CRoDtbRecord rc, rl;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(c), &rc), 0);
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(lost), &rl), 0);
  const DWORD unusedEntry = CRoPicture::GetInfo(&rc, 0)->ExtraID;
  const DWORD lostEntry = CRoPicture::GetInfo(&rl, 0)->ExtraID;
  ASSERT_GE(s.set->Delete(s.std, static_cast<DWORD>(c)), 0);
  CRoExtraDataVariable var;
  ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
  var.Remove(lostEntry);
  LoadPass(proc, s, "/work/plan.drw");
  CRoDtbRecord ra;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &ra), 0);
  const DWORD shared = CRoPicture::GetInfo(&ra, 0)->ExtraID;
  ASSERT_NE(Entry(s.fig, shared), nullptr);
  EXPECT_EQ(V(Entry(s.fig, shared)->UseCount), 2);
  EXPECT_EQ(Entry(s.fig, unusedEntry), nullptr) << "no record uses it";
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(lost), &rl), 0);
  EXPECT_TRUE(rl.IsDelete()) << "a picture whose entry is missing is deleted";
  (void)b;
}

TEST(PictureHooks, NamesAreRelativeOnlyInTheSavedFile) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int a = WritePicture(s.set, s.std, "image\\a.png", {0, 0}, 4, 2);
  const int b = WritePicture(s.set, s.std, "../b.png", {0, 0}, 4, 2);
  const int c = WritePicture(s.set, s.std, "/elsewhere/c.png", {0, 0}, 4, 2);
  auto nameOf = [&](int rec) {
    CRoDtbRecord r;
    EXPECT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
    return std::string(Entry(s.fig, CRoPicture::GetInfo(&r, 0)->ExtraID)->Name);
  };
  LoadPass(proc, s, "/d/work/plan.drw");
  EXPECT_EQ(nameOf(a), "/d/work/image\\a.png");
  EXPECT_EQ(nameOf(b), "/d/b.png");
  EXPECT_EQ(nameOf(c), "/elsewhere/c.png");
  EXPECT_EQ(proc->OnPreFigSave(&s.fig, "/d/work/plan.drw"), 0);
  EXPECT_EQ(nameOf(a), "image\\a.png");
  EXPECT_EQ(nameOf(c), "/elsewhere/c.png");
  proc->OnFigSaved(&s.fig, "/d/work/plan.drw");
  EXPECT_EQ(nameOf(a), "/d/work/image\\a.png") << "absolute again after the save";
}

TEST(PictureHooks, CopyingGivesTheRecordAnEntryInTheDestination) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet src, dst;
  const int a = WritePicture(src.set, src.std, "/img/a.png", {0, 0}, 4, 2);
  WritePicture(dst.set, dst.std, "/img/other.png", {0, 0}, 4, 2);
  CRoDtbRecord r;
  ASSERT_GE(src.set->Read(src.std, static_cast<DWORD>(a), &r), 0);
  CRoFigAttrConv conv(&src.fig, &dst.fig, 0);
  EXPECT_EQ(proc->CopyFigRecord(&r, &conv), 0);
  const DWORD there = CRoPicture::GetInfo(&r, 0)->ExtraID;
  ASSERT_NE(Entry(dst.fig, there), nullptr);
  EXPECT_STREQ(Entry(dst.fig, there)->Name, "/img/a.png");
  CRoDtbRecord again;
  ASSERT_GE(src.set->Read(src.std, static_cast<DWORD>(a), &again), 0);
  proc->CopyFigRecord(&again, &conv);
  EXPECT_EQ(V(CRoPicture::GetInfo(&again, 0)->ExtraID), there) << "the matching entry is reused";
}

TEST(PictureHooks, DeletingWithUndoOffLeavesTheHandleAndClosingDeletesIt) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int a = WritePicture(s.set, s.std, "/img/a.png", {0, 0}, 4, 2);
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &r), 0);
  const DWORD no = CRoPicture::GetInfo(&r, 0)->ExtraID;
  HBITMAP bm = CreateBitmap(2, 2, 1, 24, nullptr);
  Entry(s.fig, no)->Handle = PictureHandleSlot(bm);
  Entry(s.fig, no)->Flags |= PICTHEAD_HANDLE;
  s.fig.GetUndoCtrl()->Enable(0);
  EXPECT_EQ(proc->DtbDelete(&r), 1);
  EXPECT_NE(GetObjectType(bm), 0);
  EXPECT_EQ(proc->OnPreFigDelete(&s.fig, 0), 0);
  EXPECT_EQ(GetObjectType(bm), 0);
  EXPECT_EQ(V(Entry(s.fig, no)->Handle), 0u);
}

TEST(PictureHooks, UpdatingMarksTheEntryChangedAndClearsTheWorkWord) {
  CRoPictureProc* proc = Proc();
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int a = WritePicture(s.set, s.std, "/img/a.png", {0, 0}, 4, 2, 0, nullptr, PICTINFO_TO_EMBED);
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &r), 0);
  _PictureInfo* info = CRoPicture::GetInfo(&r, 0);
  info->Work = 77;
  Entry(s.fig, info->ExtraID)->Flags &= ~PICTHEAD_CHANGED;
  EXPECT_EQ(proc->DtbUpdate(&r), 1);
  EXPECT_EQ(V(info->Work), 0u);
  EXPECT_EQ(V(info->Flags) & PICTINFO_TO_EMBED, 0u);
  EXPECT_EQ(V(Entry(s.fig, info->ExtraID)->Flags) & PICTHEAD_CHANGED, PICTHEAD_CHANGED);
}

// Drawing -------------------------------------------------------------------------------------

// A w x h 24-bit section of one colour with a band of another down its left quarter.
HBITMAP Banded(int w, int h, COLORREF fill, COLORREF band) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  const int stride = ((w * 24 + 31) / 32) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = x < w / 4 ? band : fill;
      auto* p = static_cast<uint8_t*>(bits) + y * stride + x * 3;
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return bm;
}

size_t Count(const std::vector<COLORREF>& px, COLORREF c) { return std::count(px.begin(), px.end(), c); }

TEST(PictureDraw, BitmapsAreDrawnPlacedAndTurned) {
  brask_test::ViewSheet v(200, 200);
  constexpr COLORREF kFill = RGB(10, 120, 30), kBand = RGB(200, 20, 20);
  HBITMAP bm = Banded(40, 20, kFill, kBand);
  WritePicture(v.set, v.std, nullptr, {50, 50}, 80, 40, 0, bm);
  std::vector<COLORREF> px = v.Render();
  const size_t fill = Count(px, kFill), band = Count(px, kBand);
  EXPECT_NEAR(static_cast<double>(fill + band), 80.0 * 40, 300) << "the picture covers 80 x 40 units";
  EXPECT_NEAR(static_cast<double>(band) / static_cast<double>(fill + band), 0.25, 0.05);
  // The band lies at the left: the pixel at (55, 70) of the drawing.
  EXPECT_EQ(px[(200 - 70) * 200 + 55], kBand);

  brask_test::ViewSheet turned(200, 200);
  WritePicture(turned.set, turned.std, nullptr, {100, 50}, 80, 40, 90, bm);
  px = turned.Render();
  EXPECT_NEAR(static_cast<double>(Count(px, kFill) + Count(px, kBand)), 80.0 * 40, 400);
  // Turned a quarter about its lower left corner: the band lies at the bottom, left of x = 100.
  EXPECT_EQ(px[(200 - 60) * 200 + 80], kBand);
  EXPECT_EQ(px[(200 - 120) * 200 + 80], kFill);
  DeleteObject(bm);
}

TEST(PictureDraw, AMissingImageShowsItsCaption) {
  brask_test::ViewSheet v(300, 200);
  WritePicture(v.set, v.std, "/nowhere/gone.png", {20, 20}, 260, 160);
  const std::vector<COLORREF> px = v.Render();
  const size_t ink = px.size() - Count(px, RGB(255, 255, 255));
  EXPECT_GT(ink, 50u) << "the caption (and frame) are drawn where the picture stands";
}

TEST(PictureDraw, PixelLookupUnderADrawingPoint) {
  HBITMAP bm = Banded(40, 20, RGB(1, 2, 3), RGB(4, 5, 6));
  CRoPicture p;
  ASSERT_EQ(p.Load(static_cast<HGDIOBJ>(bm), 0), 0);
  _PictureInfo* i = p.GetInfo();
  i->Pos = DPoint{100, 200};
  i->Width = 80;
  i->Height = 40;
  int inside = -1;
  POINT at = p.ToPixelCoord(&i->Pos, nullptr, &inside);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 19);
  EXPECT_EQ(inside, 1);
  const DPoint mid{141, 221};
  at = p.ToPixelCoord(&mid, nullptr, &inside);
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 9);
  const DPoint out{181, 200};
  p.ToPixelCoord(&out, nullptr, &inside);
  EXPECT_EQ(inside, 0);
  i->Angle = 90;
  const DPoint turned{90, 241};
  at = p.ToPixelCoord(&turned, nullptr, &inside);
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 14);
  EXPECT_EQ(inside, 1);
  CRoPicture none;
  inside = -1;
  at = none.ToPixelCoord(&turned, nullptr, &inside);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(inside, -1);
  DeleteObject(bm);
}

// The layer scale of the lookup is the picture's own layer table's; without
// one the drawing's layer scale does not count.
TEST(PictureDraw, PixelLookupTakesTheLayerScaleOfItsLayerTableOnly) {
  Sheet s;
  CRoLayerCtrl* layers = s.fig.GetLayerCtrl();
  const int layer = layers->GetActive();
  layers->GetLayer(layer)->SetScale(2, 1, 2, 1);
  HBITMAP bm = Banded(40, 20, RGB(1, 2, 3), RGB(4, 5, 6));
  CRoPicture made;
  ASSERT_EQ(made.Load(static_cast<HGDIOBJ>(bm), 0), 0);
  made.GetInfo()->Pos = DPoint{100, 200};
  made.GetInfo()->Width = 80;
  made.GetInfo()->Height = 40;
  made.SetLayNo(layer);
  const int r = made.Write(s.set, s.std, 0);
  ASSERT_GT(r, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r), &rec), 0);
  CRoPicture p(&rec);
  ASSERT_EQ(p.Load(nullptr, 0, 1), 0);
  const DPoint mid{141, 221};
  int inside = -1;
  POINT at = p.ToPixelCoord(&mid, nullptr, &inside);
  EXPECT_EQ(at.x, 20) << "no layer table: scale (1, 1)";
  EXPECT_EQ(at.y, 9);
  EXPECT_EQ(inside, 1);
  p.SetLayerCtrl(layers);
  at = p.ToPixelCoord(&mid, nullptr, &inside);
  EXPECT_EQ(at.x, 41) << "w / sx";
  EXPECT_EQ(inside, 0);
  DeleteObject(bm);
}

// Embedding at the next update ----------------------------------------------------------------

std::vector<BYTE> SaveDrawing(CRoFig& fig) {
  CMemFile file(1 << 16);
  EXPECT_EQ(fig.SerializeFile(file, CArchive::store), 1);
  std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

TEST(PictureHooks, UpdatingALinkedPictureMarkedForEmbeddingEmbedsItsImage) {
  brask_test::ScratchDir dir("picture_embed");
  ASSERT_TRUE(dir.ok());
  const std::string image = dir.Path("a.png");
  HBITMAP bm = Banded(8, 6, RGB(250, 250, 250), RGB(0, 0, 200));
  int io[2] = {0, 0};
  ASSERT_EQ(roImageSave(image.c_str(), bm, io), 0);
  DeleteObject(bm);
  std::vector<BYTE> saved;
  int a = 0, b = 0;
  {
    Sheet s;
    s.set->StopDisplay(s.std);
    a = WritePicture(s.set, s.std, image.c_str(), {0, 0}, 4, 2, 0, nullptr, PICTINFO_TO_EMBED);
    b = WritePicture(s.set, s.std, "/img/unmarked.png", {9, 0}, 4, 2);
    for (int no : {a, b}) {
      CRoDtbRecord r;
      ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(no), &r), 0);
      EXPECT_NE(s.set->UpdateRecord(r, 1, 0), 0);
    }
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &r), 0);
    const _PictureInfo* info = CRoPicture::GetInfo(&r, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(V(info->Flags) & PICTINFO_TO_EMBED, 0u);
    EXPECT_DOUBLE_EQ(V(info->Width), 4.0);
    CRoExtraDataVariable var;
    ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
    DWORD size = 0;
    const auto* entry = static_cast<const _PictureExtraHeader*>(var.GetData(info->ExtraID, &size));
    ASSERT_NE(entry, nullptr);
    EXPECT_GT(size, 296u) << "the image bytes are in the entry";
    EXPECT_NE(V(entry->Flags) & PICTHEAD_EMBEDDED, 0u);
    EXPECT_STREQ(entry->Name, "?Edit::");
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(b), &r), 0);
    const _PictureExtraHeader* linked = Entry(s.fig, CRoPicture::GetInfo(&r, 0)->ExtraID);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(V(linked->Flags) & PICTHEAD_EMBEDDED, 0u) << "an unmarked picture stays linked";
    saved = SaveDrawing(s.fig);
  }
  ASSERT_EQ(std::remove(image.c_str()), 0);
  CRoFig fig;
  CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
  ASSERT_NE(fig.SerializeFile(file, CArchive::load), 0);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  CRoDtbRecord r;
  ASSERT_GE(set->Read(set->FindName(DTBCTRL_STANDARD_NAME), static_cast<DWORD>(a), &r), 0);
  CRoPicture back(&r);
  ASSERT_TRUE(back.IsAttached());
  ASSERT_EQ(back.Load(nullptr, 0, 0), 0) << "the reopened drawing shows the image without its file";
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(back.GetImage(), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight == 6 || info.bmHeight == -6, true);
}

TEST(PictureUpdateEmbed, AnEditedBitmapReplacesTheImageKeepingTheAspect) {
  Sheet s;
  s.set->StopDisplay(s.std);
  HBITMAP first = Banded(4, 4, RGB(255, 255, 255), RGB(0, 0, 0));
  const int a = WritePicture(s.set, s.std, nullptr, {0, 0}, 50, 50, 0, first);
  DeleteObject(first);
  CRoPicture detached;
  HBITMAP edit = Banded(200, 100, RGB(10, 20, 30), RGB(200, 0, 0));
  EXPECT_EQ(detached.UpdateEmbed(edit), -8);
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &r), 0);
  CRoPicture p(&r);
  p.GetInfo()->Flags |= PICTINFO_ASPECT_VALID | PICTINFO_KEEP_ASPECT;
  EXPECT_EQ(p.UpdateEmbed(edit), a);
  DeleteObject(edit);
  CRoDtbRecord again;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &again), 0);
  const _PictureInfo* info = CRoPicture::GetInfo(&again, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_DOUBLE_EQ(V(info->Width), 50.0);
  EXPECT_DOUBLE_EQ(V(info->Height), 25.0);
  EXPECT_EQ(V(info->Flags) & PICTINFO_COLORS, 0u);
  EXPECT_EQ(V(info->Stretch) & 0x0F, (CRoDIB::GetPropColorStretchMode() + 1) & 0x0F);
  CRoPicture shown(&again);
  ASSERT_EQ(shown.Load(nullptr, 0, 0), 0);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(shown.GetImage(), sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 200);
}

}  // namespace picture_proc_test

namespace picture_proc_test {

// Keep aspect: the information's flag once it is marked valid, else the
// image entry's.
TEST(PictureUpdateEmbed, TheInformationsAspectFlagCountsOnceMarkedValid) {
  struct Case {
    bool entryKeeps;
    uint32_t infoFlags;
    double height;
  } cases[] = {
      {true, PICTINFO_ASPECT_VALID, 50.0},
      {true, 0, 25.0},
      {false, PICTINFO_ASPECT_VALID | PICTINFO_KEEP_ASPECT, 25.0},
      {false, PICTINFO_KEEP_ASPECT, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entryKeeps << ", information 0x" << std::hex << c.infoFlags);
    Sheet s;
    s.set->StopDisplay(s.std);
    HBITMAP first = Banded(4, 4, RGB(255, 255, 255), RGB(0, 0, 0));
    const int a = WritePicture(s.set, s.std, nullptr, {0, 0}, 50, 50, 0, first);
    DeleteObject(first);
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &r), 0);
    CRoPicture p(&r);
    _PictureExtraHeader* entry = p.GetPictureHeader(0);
    ASSERT_NE(entry, nullptr);
    if (c.entryKeeps)
      entry->Flags |= PICTHEAD_KEEP_ASPECT;
    else
      entry->Flags &= ~PICTHEAD_KEEP_ASPECT;
    _PictureInfo* info = p.GetInfo();
    info->Flags = (info->Flags & ~(PICTINFO_ASPECT_VALID | PICTINFO_KEEP_ASPECT)) | c.infoFlags;
    HBITMAP edit = Banded(200, 100, RGB(10, 20, 30), RGB(200, 0, 0));
    EXPECT_EQ(p.UpdateEmbed(edit), a);
    DeleteObject(edit);
    CRoDtbRecord again;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(a), &again), 0);
    ASSERT_NE(CRoPicture::GetInfo(&again, 0), nullptr);
    EXPECT_DOUBLE_EQ(V(CRoPicture::GetInfo(&again, 0)->Height), c.height);
  }
}

}  // namespace picture_proc_test

namespace picture_proc_test {

// Two embedded images of equal name but different sizes keep an entry each;
// two pictures linked to the same file share one.
TEST(PictureWrite, EqualNamesShareAnEntryOnlyWhenLinked) {
  Sheet s;
  HBITMAP small = Banded(4, 4, RGB(255, 255, 255), RGB(0, 0, 0));
  HBITMAP large = Banded(8, 6, RGB(255, 255, 255), RGB(0, 0, 0));
  const int a = WritePicture(s.set, s.std, "/img/same.png", {0, 0}, 4, 4, 0, small);
  const int b = WritePicture(s.set, s.std, "/img/same.png", {9, 0}, 8, 6, 0, large);
  DeleteObject(small);
  DeleteObject(large);
  const int c = WritePicture(s.set, s.std, "/img/linked.png", {0, 9}, 4, 2);
  const int e = WritePicture(s.set, s.std, "/img/linked.png", {9, 9}, 4, 2);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(c, 0);
  ASSERT_GT(e, 0);
  auto entry = [&](int at) {
    CRoDtbRecord r;
    EXPECT_GE(s.set->Read(s.std, static_cast<DWORD>(at), &r), 0);
    const _PictureInfo* info = CRoPicture::GetInfo(&r, 0);
    return info != nullptr ? V(info->ExtraID) : 0u;
  };
  EXPECT_NE(entry(a), entry(b));
  EXPECT_EQ(entry(c), entry(e));
  EXPECT_NE(entry(a), 0u);
}

}  // namespace picture_proc_test
