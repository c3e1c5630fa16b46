// Tests kernel/entities/RoPicture.cpp, RoPictureUndo.cpp.
// The stored picture blocks, reading and upgrading the information, image
// entries (finding, sharing, use counts), writing picture records, and the
// undo bookkeeping of image entries.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureUndo.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "gdi/wingdi.h"
#include "view/RoImageStretch.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace picture_record_test {

using picture_fixture::InfoBlock;
using picture_fixture::PictureRecord;
using picture_fixture::Sheet;
using picture_fixture::V;

TEST(PictureLayout, FieldsLieAtTheirStoredOffsets) {
  EXPECT_EQ(offsetof(_PictureInfo, ExtraID), 4u);
  EXPECT_EQ(offsetof(_PictureInfo, Pos), 16u);
  EXPECT_EQ(offsetof(_PictureInfo, Angle), 48u);
  EXPECT_EQ(offsetof(_PictureInfo, NativeWidth), 56u);
  EXPECT_EQ(offsetof(_PictureInfo, HAnchor), 64u);
  EXPECT_EQ(offsetof(_PictureInfo, Resolution), 68u);
  EXPECT_EQ(offsetof(_PictureInfo, Flags), 72u);
  EXPECT_EQ(offsetof(_PictureInfo, Color0), 80u);
  EXPECT_EQ(offsetof(_PictureInfo, Stretch), 88u);
  EXPECT_EQ(offsetof(_PictureExtraHeader, UseCount), 8u);
  EXPECT_EQ(offsetof(_PictureExtraHeader, Format), 24u);
  EXPECT_EQ(offsetof(_PictureExtraHeader, Flags), 32u);
  EXPECT_EQ(offsetof(_PictureExtraHeader, Name), 36u);
}

TEST(PictureInfo, OldBlocksAreReadAsTheyStandAndUpgradedOnRequest) {
  CRoDtbRecord rec;
  PictureRecord(rec, InfoBlock(88, 0, 11, {5, 6}, 40, 20), 3);
  const _PictureInfo* info = CRoPicture::GetInfo(&rec, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(rec.GetExAttrSize(), 88u);
  EXPECT_EQ(V(info->Version), 0u);
  EXPECT_EQ(V(info->LayNo), 3u) << "the record's layer";

  info = CRoPicture::GetInfo(&rec, 110);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(rec.GetExAttrSize(), 108u);
  EXPECT_EQ(V(info->Version), 110u);
  EXPECT_EQ(V(info->Width), 40.0);
  EXPECT_EQ(V(info->Color1), 0x00445566u);
  EXPECT_EQ(V(info->Stretch), 0u);
  EXPECT_NE(rec.GetCondition() & 0x80000000u, 0u);
  EXPECT_STREQ(rec.GetEntityProcName(), "CRoPictureProc");
}

TEST(PictureInfo, OnlyPictureNodesWithAFullBlockAreRead) {
  CRoDtbRecord rec;
  PictureRecord(rec, InfoBlock(108, 0, 10, {0, 0}, 1, 1));
  const _PictureInfo* info = CRoPicture::GetInfo(&rec, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(V(info->Version), 110u) << "a 108-byte block of version 0";
  struct Case {
    size_t size;
    const char* node;
    const char* proc;
  } cases[] = {
      {100, "BaseModule::Picture::PNG", "CRoPictureProc"},
      {87, "BaseModule::Picture::PNG", "CRoPictureProc"},
      {108, "BaseModule::Hatching::Fill", "CRoPictureProc"},
      {108, "BaseModule::Picture::PNG", "CRoHatchingProc"},
  };
  for (const Case& c : cases) {
    CRoDtbRecord r;
    r.SetDtNode(c.node);
    const auto block = InfoBlock(c.size, 110, 10, {0, 0}, 1, 1);
    r.SetEntityProc(c.proc, block.data(), static_cast<DWORD>(block.size()));
    EXPECT_EQ(CRoPicture::GetInfo(&r, 110), nullptr) << c.size << " " << c.node << " " << c.proc;
  }
  EXPECT_EQ(CRoPicture::GetInfo(nullptr, 0), nullptr);
}

TEST(PictureHeader, FileNamesLeavePastedAndEditedImagesOut) {
  _PictureExtraHeader h{};
  EXPECT_EQ(CRoPicture::GetFileName(&h), nullptr);
  const char* cases[][2] = {{"?Clip::BMP::#2026/12/14 10:00.00", nullptr},
                            {"?Edit::", nullptr},
                            {"?clip::x", "?clip::x"},
                            {"/data/plan.png", "/data/plan.png"}};
  for (const auto& c : cases) {
    std::strcpy(h.Name, c[0]);
    const char* got = CRoPicture::GetFileName(&h);
    if (c[1] == nullptr)
      EXPECT_EQ(got, nullptr) << c[0];
    else
      EXPECT_STREQ(got, c[1]);
  }
}

TEST(PictureHeader, FormatNamesOfTheNode) {
  const std::pair<uint32_t, const char*> cases[] = {{20, "WMF"}, {21, "EMF"}, {10, "JPG"}, {13, "BMP"}, {11, "PNG"},
                                                    {91, "DIP"}, {12, "TIF"}, {15, "TIF"}, {0, "BMP"},  {99, "BMP"}};
  for (const auto& c : cases) EXPECT_STREQ(CRoPicture::GetFormatName(c.first), c.second) << c.first;
}

// A detached picture of a linked file, ready to write.
void Linked(CRoPicture& p, const char* name, uint32_t format = 11, DPoint pos = {10, 20}) {
  _PictureParam param;
  std::memcpy(&param, InfoBlock(108, 110, format, pos, 40, 20).data(), sizeof param);
  param.LayNo = 4;
  p.SetParam(&param);
  _PictureExtraHeader* h = p.GetPictureHeader(1);
  h->Version = 110;
  h->Flags = PICTHEAD_LOADED;
  std::strcpy(h->Name, name);
}

const _PictureExtraHeader* EntryOf(CRoFig& fig, DWORD no) {
  CRoExtraDataVariable var;
  if (!CRoPicture::GetExtraData(&fig, &var)) return nullptr;
  DWORD size = 0;
  auto* h = static_cast<const _PictureExtraHeader*>(var.GetData(no, &size));
  return size >= sizeof(_PictureExtraHeader) ? h : nullptr;
}

TEST(PictureWrite, WritesTheNodeAndAnEntryThatLinkedCopiesShare) {
  Sheet s;
  CRoPicture a, b, c;
  Linked(a, "/img/plan.png");
  Linked(b, "/img/plan.png", 11, {50, 50});
  Linked(c, "/img/other.png");
  const int ra = a.Write(s.set, s.std, 0);
  const int rb = b.Write(s.set, s.std, 0);
  const int rc = c.Write(s.set, s.std, 0);
  ASSERT_GT(ra, 0);
  ASSERT_GT(rb, 0);
  ASSERT_GT(rc, 0);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(ra), &rec), 0);
  EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Picture::PNG");
  EXPECT_EQ(rec.GetCondition(), 0x83E00000u);
  EXPECT_EQ(rec.GetLayNo(), 4);
  EXPECT_EQ(rec.GetExAttrSize(), 108u);
  CRoPicture back(&rec);
  ASSERT_TRUE(back.IsAttached());
  const DWORD entry = back.GetInfo()->ExtraID;
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(V(b.GetInfo()->ExtraID), entry) << "same flags and name: one entry";
  EXPECT_NE(V(c.GetInfo()->ExtraID), entry);
  const _PictureExtraHeader* h = EntryOf(s.fig, entry);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(V(h->UseCount), 1);
  EXPECT_EQ(V(h->Handle), 0u);
  EXPECT_EQ(V(h->Flags), PICTHEAD_LOADED | PICTHEAD_CHANGED);
  EXPECT_STREQ(h->Name, "/img/plan.png");
  EXPECT_EQ(V(back.GetPictureHeader(1)->UseCount), 1) << "the copy holds the handle once";
}

TEST(PictureWrite, MetafilesGetTheirConditionAndStoreNumbersComeFromTheLowBits) {
  Sheet s;
  const int three = s.set->Create("THREE");
  ASSERT_GE(three, 0);
  CRoPicture p;
  Linked(p, "/img/a.emf", 21);
  ASSERT_EQ(p.GetElemNo(), 0);
  const int r = p.Write(s.set, 0x10000 | three, 0);
  ASSERT_GT(r, 0) << "update without a record number writes a new record";
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(three, static_cast<DWORD>(r), &rec), 0);
  EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Picture::EMF");
  EXPECT_EQ(rec.GetCondition(), 0x83E00040u);
  EXPECT_EQ(p.Write(nullptr, s.std, 0), 0);
}

TEST(PictureWrite, UpdateReplacesTheInformationOfTheRecord) {
  Sheet s;
  CRoPicture p;
  Linked(p, "/img/a.png");
  const int r = p.Write(s.set, s.std, 0);
  ASSERT_GT(r, 0);
  const int before = s.set->GetRecordCount(s.std);
  DPoint move{5, 0};
  p.Move(&move);
  EXPECT_EQ(p.Write(s.set, 0x10000 | s.std, 0), r);
  EXPECT_EQ(s.set->GetRecordCount(s.std), before);
  CRoDtbRecord rec;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r), &rec), 0);
  const _PictureInfo* info = CRoPicture::GetInfo(&rec, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(V(info->Pos).x, 15.0);
}

TEST(PictureEntry, AttachingCountsTheHandleOnceAndHeaderLookupsRaiseTheCount) {
  Sheet s;
  CRoPicture p;
  Linked(p, "/img/a.png");
  const int r = p.Write(s.set, s.std, 0);
  ASSERT_GT(r, 0);
  CRoDtbRecord first, second;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r), &first), 0);
  {
    CRoPicture q(&first);
    const DWORD entry = q.GetInfo()->ExtraID;
    EXPECT_EQ(V(EntryOf(s.fig, entry)->UseCount), 1);
    ASSERT_NE(q.GetPictureHeader(0), nullptr);
    ASSERT_NE(q.GetPictureHeader(0), nullptr);
    EXPECT_EQ(V(EntryOf(s.fig, entry)->UseCount), 3);
  }
  EXPECT_EQ(V(EntryOf(s.fig, 1)->UseCount), 1) << "the lookups' uses are given back with the object";
  // Re-attaching to another record leaves the first record's block alone.
  CRoPicture q(&first);
  const DPoint d{1, 1};
  q.Move(&d);
  CRoPicture other;
  Linked(other, "/img/b.png");
  const int r2 = other.Write(s.set, s.std, 0);
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r2), &second), 0);
  const _PictureInfo kept = *CRoPicture::GetInfo(&first, 0);
  ASSERT_EQ(q.Attach(&second), 1);
  EXPECT_EQ(std::memcmp(&kept, CRoPicture::GetInfo(&first, 0), sizeof kept), 0);
  EXPECT_EQ(V(q.GetInfo()->ExtraID), V(other.GetInfo()->ExtraID));
  // A record whose entry is missing still attaches, without a header.
  CRoExtraDataVariable var;
  ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
  var.Remove(q.GetInfo()->ExtraID);
  CRoPicture lost(&second);
  EXPECT_TRUE(lost.IsAttached());
  EXPECT_EQ(lost.GetPictureHeader(0), nullptr);
  EXPECT_EQ(V(lost.GetPictureHeader(1)->Version), 0u);
}

HBITMAP SmallBitmap() { return CreateBitmap(4, 4, 1, 24, nullptr); }

TEST(PictureEntry, ClearDeletesAnImageNoOneElseHolds) {
  struct Case {
    int useCount, force;
    bool deleted;
  } cases[] = {{0, 0, true}, {1, 0, false}, {2, 1, true}};
  for (const Case& c : cases) {
    CRoPicture p;
    HBITMAP bm = SmallBitmap();
    ASSERT_EQ(GetObjectType(bm), static_cast<DWORD>(OBJ_BITMAP));
    _PictureExtraHeader* h = p.GetPictureHeader(1);
    h->Handle = PictureHandleSlot(bm);
    h->UseCount = c.useCount;
    h->Flags = PICTHEAD_HANDLE;
    p.GetInfo()->NativeWidth = 4;
    EXPECT_EQ(p.Clear(0, c.force), 0);
    EXPECT_EQ(GetObjectType(bm) == 0, c.deleted) << c.useCount << " " << c.force;
    EXPECT_EQ(V(p.GetInfo()->NativeWidth), 0);
    EXPECT_EQ(V(h->Handle), 0u);
    EXPECT_EQ(V(h->Flags) & PICTHEAD_HANDLE, 0u);
    if (!c.deleted) DeleteObject(bm);
  }
}

// Undo records ------------------------------------------------------------------------

struct Entries : Sheet {
  DWORD oldNo = 0, newNo = 0;
  HBITMAP oldBm = SmallBitmap(), newBm = SmallBitmap();
  Entries() {
    CRoExtraDataVariable var(fig.GetExtraDataCtrl()->GetDataEx("CRoPicture"));
    _PictureExtraHeader h{};
    h.Version = 110;
    h.Flags = PICTHEAD_HANDLE;
    h.Handle = PictureHandleSlot(oldBm);
    oldNo = var.Add(&h, sizeof h);
    h.Handle = PictureHandleSlot(newBm);
    newNo = var.Add(&h, sizeof h);
  }
  ~Entries() {
    if (GetObjectType(oldBm)) DeleteObject(oldBm);
    if (GetObjectType(newBm)) DeleteObject(newBm);
  }
  _PictureExtraHeader* E(DWORD no) { return const_cast<_PictureExtraHeader*>(EntryOf(fig, no)); }
};

TEST(PictureUndo, EachKindActsOnceInEachDirection) {
  // kind, redo?, old handle deleted, new handle deleted, old count, new count,
  // old entry's handle flag cleared
  struct Case {
    _RoPictureUndo kind;
    int redo;
    bool oldGone, newGone;
    int oldCount, newCount;
    bool acted;
  } cases[] = {
      {PICTUNDO_UPDATE_BEFORE, 0, false, false, 0, 0, false}, {PICTUNDO_UPDATE_BEFORE, 1, true, false, 0, 1, true},
      {PICTUNDO_UPDATE_AFTER, 0, false, true, 1, 0, true},    {PICTUNDO_UPDATE_AFTER, 1, false, false, 0, 0, false},
      {PICTUNDO_DELETE, 0, false, false, 0, 0, true},         {PICTUNDO_DELETE, 1, true, false, 0, 0, true},
      {PICTUNDO_RELEASE_OLD, 0, false, false, 0, 0, false},   {PICTUNDO_RELEASE_OLD, 1, true, false, 0, 1, true},
      {PICTUNDO_RELEASE_NEW, 0, false, true, 1, 0, true},     {PICTUNDO_RELEASE_NEW, 1, false, false, 0, 0, false},
      {PICTUNDO_NONE, 0, false, false, 0, 0, false},          {PICTUNDO_NONE, 1, false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    Entries e;
    CRoPictureUndo u(&e.fig);
    u.SetKind(c.kind);
    u.SetExtraID(static_cast<int>(e.oldNo), c.kind == PICTUNDO_DELETE ? 0 : static_cast<int>(e.newNo));
    EXPECT_EQ(c.redo ? u.DoRedo() : u.DoUndo(), 1);
    EXPECT_EQ(GetObjectType(e.oldBm) == 0, c.oldGone) << c.kind << "/" << c.redo;
    EXPECT_EQ(GetObjectType(e.newBm) == 0, c.newGone) << c.kind << "/" << c.redo;
    EXPECT_EQ(V(e.E(e.oldNo)->UseCount), c.oldCount) << c.kind << "/" << c.redo;
    EXPECT_EQ(V(e.E(e.newNo)->UseCount), c.newCount) << c.kind << "/" << c.redo;
    EXPECT_EQ((e.E(e.oldNo)->Flags & PICTHEAD_HANDLE) == 0, c.acted) << c.kind << "/" << c.redo;
  }
}

TEST(PictureUndo, NewPicturesReleaseOnUndoAndOnlyForgetTheHandleOnRedo) {
  Entries e;
  CRoPictureUndo u(&e.fig);
  u.SetKind(PICTUNDO_NEW_BEFORE);
  u.SetExtraID(0, static_cast<int>(e.newNo));
  EXPECT_EQ(u.DoRedo(), 1);
  EXPECT_NE(GetObjectType(e.newBm), 0u);
  EXPECT_EQ(V(e.E(e.newNo)->Flags) & PICTHEAD_HANDLE, 0u);
  e.E(e.newNo)->Flags |= PICTHEAD_HANDLE;
  u.SetKind(PICTUNDO_NEW_AFTER);
  EXPECT_EQ(u.DoUndo(), 1);
  EXPECT_EQ(GetObjectType(e.newBm), 0u);
  EXPECT_EQ(V(e.E(e.newNo)->Flags) & PICTHEAD_HANDLE, 0u);
  EXPECT_EQ(V(e.E(e.newNo)->Handle), 0u);
}

// Releasing an entry deletes a bitmap handle only; a metafile keeps its
// handle in the entry (the drawing's close deletes it).
TEST(PictureUndo, MetafileHandlesOutliveTheRelease) {
  Entries e;
  HENHMETAFILE emf = nullptr;
  {
    brask_test::ScratchDir dir("picture_undo");
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.Path("picture_undo_meta.svg");
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    emf = CloseEnhMetaFile(dc);
  }
  ASSERT_NE(emf, nullptr);
  e.E(e.oldNo)->Handle = PictureHandleSlot(emf);
  CRoPictureUndo u(&e.fig);
  u.SetKind(PICTUNDO_DELETE);
  u.SetExtraID(static_cast<int>(e.oldNo), 0);
  u.DoRedo();
  EXPECT_EQ(GetObjectType(emf), static_cast<DWORD>(OBJ_ENHMETAFILE));
  EXPECT_EQ(PictureHandle(V(e.E(e.oldNo)->Handle)), emf);
  EXPECT_EQ(V(e.E(e.oldNo)->Flags) & PICTHEAD_HANDLE, 0u);
  e.E(e.oldNo)->Handle = 0;
  DeleteEnhMetaFile(emf);
}

// The views forget the images made from the released entry's bitmap and the
// record's own display cache; other images stay, also when the entry has no
// handle.
TEST(PictureUndo, ViewsForgetOnlyTheImagesOfTheReleasedEntry) {
  for (const bool withHandle : {true, false}) {
    Entries e;
    CRoViewCtrl* vc = e.fig.GetViewCtrl();
    ASSERT_NE(vc, nullptr);
    CRoView* view = vc->GetAt(vc->Add(nullptr, 1));
    ASSERT_NE(view, nullptr);
    CRoImageStretch* cache = view->GetImageStretch();
    ASSERT_NE(cache, nullptr);
    HBITMAP other = SmallBitmap();
    const RECT src{0, 0, 3, 3};
    const int oldKey = static_cast<int>(PictureHandleSlot(e.oldBm));
    ASSERT_NE(cache->Add(0, &src, 0x10000, oldKey, e.oldBm, 1, 1, 0, 0), nullptr);
    ASSERT_NE(cache->Add(0, &src, 5, 41, other, 1, 1, 0, 0), nullptr);
    ASSERT_NE(cache->Add(0, &src, 9, 9, other, 1, 1, 0, 0), nullptr);
    if (!withHandle) e.E(e.oldNo)->Handle = 0;
    CRoPictureUndo u(&e.fig);
    u.SetKind(PICTUNDO_DELETE);
    u.SetDtbNo(5);
    u.SetElemNo(41);
    u.SetExtraID(static_cast<int>(e.oldNo), 0);
    EXPECT_EQ(u.DoRedo(), 1);
    EXPECT_EQ(cache->Find(0x10000, oldKey) == nullptr, withHandle) << withHandle;
    EXPECT_EQ(cache->Find(5, 41), nullptr) << withHandle;
    EXPECT_NE(cache->Find(9, 9), nullptr) << withHandle;
    DeleteObject(other);
  }
}

TEST(PictureUndo, WithoutPictureDataNothingHappens) {
  Sheet s;
  CRoPictureUndo u(&s.fig);
  u.SetKind(PICTUNDO_DELETE);
  u.SetExtraID(1, 0);
  EXPECT_EQ(u.DoAction(1), 0);
  EXPECT_EQ(u.DoRedo(), 1);
  CRoPictureUndo none;
  EXPECT_EQ(none.DoAction(0), 0);
}

TEST(PictureUndo, SerializeKeepsTheFiveNumbersStoreFirst) {
  CRoPictureUndo u;
  u.SetKind(PICTUNDO_UPDATE_AFTER);
  u.SetElemNo(41);
  u.SetDtbNo(3);
  u.SetExtraID(5, 6);
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    u.Serialize(ar);
    ar.Close();
  }
  const ULONGLONG len = mem.GetLength();
  ASSERT_GE(len, 20u);
  mem.SeekToBegin();
  std::vector<int32_t> tail(5);
  mem.Seek(static_cast<LONGLONG>(len - 20), CFile::begin);
  mem.Read(tail.data(), 20);
  EXPECT_EQ(tail, (std::vector<int32_t>{2, 3, 41, 5, 6}));
  mem.SeekToBegin();
  CRoPictureUndo back;
  {
    CArchive ar(&mem, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(back.GetKind(), 2);
  EXPECT_EQ(back.GetPictDtbNo(), 3);
  EXPECT_EQ(back.GetElemNo(), 41);
  EXPECT_EQ(back.GetOldExtraID(), 5);
  EXPECT_EQ(back.GetNewExtraID(), 6);
}

// Writing with undo on puts the bookkeeping records around the store's own.
TEST(PictureUndo, UndoingANewPictureReleasesItsEntry) {
  Sheet s;
  CRoUndoCtrl* undo = s.fig.GetUndoCtrl();
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->IsEnable());
  s.set->EndUndoBlock(nullptr);
  s.set->StartUndoBlock("picture");
  CRoPicture p;
  Linked(p, "/img/a.png");
  const int r = p.Write(s.set, s.std, 0);
  ASSERT_GT(r, 0);
  s.set->EndUndoBlock("picture");
  const DWORD entry = p.GetInfo()->ExtraID;
  HBITMAP bm = SmallBitmap();
  auto* h = const_cast<_PictureExtraHeader*>(EntryOf(s.fig, entry));
  h->Handle = PictureHandleSlot(bm);
  h->Flags |= PICTHEAD_HANDLE;
  ASSERT_GT(undo->DoUndo(), 0);
  CRoDtbRecord rec;
  EXPECT_TRUE(s.set->Read(s.std, static_cast<DWORD>(r), &rec) < 0 || rec.IsDelete());
  EXPECT_EQ(GetObjectType(bm), 0u) << "the entry's image went with the undo";
  ASSERT_GT(undo->DoRedo(), 0);
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(r), &rec), 0);
  EXPECT_FALSE(rec.IsDelete());
  EXPECT_EQ(V(EntryOf(s.fig, entry)->Flags) & PICTHEAD_HANDLE, 0u);
}

}  // namespace picture_record_test

namespace picture_record_test {

// The base-point group: a node of condition 2 on the picture's layer holding
// one point at the reference position in the drawing's current pen and
// colour, point style 1.
TEST(PictureBasePoint, WriteRectWritesTheGroupWithItsPoint) {
  Sheet s;
  LinAttr current{};
  ASSERT_TRUE(s.fig.GetFigInt()->GetAttr(&current));
  current.pen = 3;
  current.color = 6;
  ASSERT_TRUE(s.fig.GetFigInt()->SetAttr(&current));
  ASSERT_TRUE(s.fig.GetFigInt()->GetAttr(&current));
  _PictureInfo info{};
  info.LayNo = 4;
  info.Pos = DPoint{12.5, -3};
  info.Width = 8;
  info.Height = 6;
  const int before = s.set->GetRecordCount(s.std);
  ASSERT_EQ(CRoPicture::WriteRect(s.set, s.std, &info), 1);
  ASSERT_EQ(s.set->GetRecordCount(s.std), before + 2);
  CRoDtbRecord node, point;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(before + 1), &node), 0);
  ASSERT_TRUE(node.IsNodeType());
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Group::BasePoint");
  EXPECT_EQ(node.GetCondition() & 0xFFFF, 2u);
  EXPECT_EQ(node.GetLayNo(), 4);
  ASSERT_NE(node.GetLinkChild(), 0u);
  ASSERT_GE(s.set->Read(s.std, node.GetLinkChild(), &point), 0);
  DPoint at{};
  ASSERT_TRUE(point.GetDtPoint(&at));
  EXPECT_EQ(at.x, 12.5);
  EXPECT_EQ(at.y, -3.0);
  EXPECT_EQ(point.GetLayNo(), 4);
  EXPECT_EQ(point.GetCondition() & 0xFFFF, 2u);
  PntAttr attr{};
  ASSERT_TRUE(point.GetPointAttr(&attr));
  EXPECT_EQ(attr.pen, 3);
  EXPECT_EQ(attr.color, current.color);
  EXPECT_EQ(attr.style, 1);
  EXPECT_EQ(CRoPicture::WriteRect(s.set, s.std, nullptr), 0);
}

}  // namespace picture_record_test
