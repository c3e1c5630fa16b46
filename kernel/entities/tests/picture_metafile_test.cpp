// Tests kernel/entities/RoPictureLoad.cpp.
// Metafile pictures: linked and embedded EMF and WMF files, Windows metafiles
// becoming enhanced metafiles, copies from memory and the clipboard, saving,
// damaged files, and undo and redo of a metafile picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "MetafileRecords.h"
#include "ScratchDir.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureUndo.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "gdi/wingdi.h"
#include "HostHooks.h"

namespace picture_metafile_test {

using metafile_records::EmfWriter;
using metafile_records::WmfWriter;
using picture_fixture::Sheet;
using picture_fixture::V;

std::string ShapesEmf() {
  EmfWriter w(100, 80);
  w.Pen(0, 1, RGB(255, 0, 0));
  w.MoveTo(10, 10);
  w.LineTo(90, 10);
  w.Brush(RGB(0, 255, 0));
  w.Ellipse(50, 30, 90, 70);
  return w.Bytes();
}

std::string ShapesWmf(bool translatable) {
  WmfWriter w;
  w.Record(0x0103, {8});
  w.Window(200, 160);
  w.Pen(0, RGB(255, 0, 0));
  w.Rectangle(20, 20, 180, 140);
  if (!translatable) w.Record(0x0F43, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // a bitmap
  return w.Bytes();
}

struct Folder {
  brask_test::ScratchDir scratch{"picture_meta"};
  const std::string dir = scratch.path();
  std::string Write(const char* name, const std::string& bytes) const {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Read(const char* name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::string EmfBits(HGDIOBJ h) {
  std::string b(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), 0, nullptr), '\0');
  GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), static_cast<UINT>(b.size()), reinterpret_cast<BYTE*>(b.data()));
  return b;
}

const _PictureExtraHeader* Block(const CRoPicture& p) { return static_cast<const _PictureExtraHeader*>(p.GetData()); }

TEST(PictureMetafile, LinkedFilesLoadAsEnhancedMetafiles) {
  Folder f;
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    int type;
    uint32_t format;
  } cases[] = {
      {"a.emf", ShapesEmf(), 0, OBJ_ENHMETAFILE, 21},
      {"b.EMF", ShapesEmf(), 0, OBJ_ENHMETAFILE, 21},
      {"c.wmf", ShapesWmf(true), 0, OBJ_ENHMETAFILE, 20},       // translated, the format stays
      {"d.wmf", ShapesWmf(false), 0, OBJ_METAFILE, 20},         // kept as it is
      {"e.emf", ShapesEmf().substr(0, 200), -9, 0, 0},          // cut short
      {"f.emf", "not a metafile at all, just text", -9, 0, 0},  // no header
      {"g.wmf", std::string(40, '\xFF'), -9, 0, 0},             // no header
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = f.Write(c.name, c.bytes);
    CRoPicture p;
    ASSERT_EQ(p.Load(path.c_str(), 0, 1), c.result);
    EXPECT_EQ(GetObjectType(p.GetImage()), c.type);
    if (c.result == 0) EXPECT_EQ(V(p.GetInfo()->Format), c.format);
  }
  CRoPicture missing;
  EXPECT_EQ(missing.Load((f.dir + "/none.emf").c_str(), 0, 0), -9);
  CRoPicture remote;
  EXPECT_EQ(remote.Load("//server/share/a.emf", 0, 0), -9);
}

TEST(PictureMetafile, EmbeddedMetafilesLoadBackFromTheDrawingAndSave) {
  Folder f;
  Sheet s;
  s.set->StopDisplay(s.std);
  const std::string emf = ShapesEmf();
  const std::string path = f.Write("a.emf", emf);
  int rec = 0;
  {
    CRoPicture p;
    ASSERT_EQ(p.Load(path.c_str(), 1, 0), 0);
    EXPECT_EQ(V(Block(p)->Format), 0u) << "a file's own bytes";
    p.GetInfo()->Width = 40;
    p.GetInfo()->Height = 30;
    rec = p.Write(s.set, s.std, 0);
    ASSERT_GT(rec, 0);
  }
  std::remove(path.c_str());
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
  CRoPicture back(&r);
  ASSERT_EQ(back.Load(nullptr, 0, 0), 0);
  ASSERT_EQ(GetObjectType(back.GetImage()), OBJ_ENHMETAFILE);
  EXPECT_EQ(EmfBits(back.GetImage()), emf);
  EXPECT_EQ(back.Save((f.dir + "/out.emf").c_str()), 1);
  EXPECT_EQ(f.Read("out.emf"), emf);
  EXPECT_EQ(back.Save((f.dir + "/out.wmf").c_str()), 0) << "an enhanced metafile is written as EMF only";
  EXPECT_EQ(back.Save((f.dir + "/out.png").c_str()), 0);
}

TEST(PictureMetafile, WindowsMetafilesSaveAsWmfOrTranslatedAsEmf) {
  Folder f;
  const std::string wmf = ShapesWmf(false);
  CRoPicture p;
  ASSERT_EQ(p.Load(f.Write("kept.wmf", wmf).c_str(), 1, 0), 0);
  ASSERT_EQ(GetObjectType(p.GetImage()), OBJ_METAFILE);
  EXPECT_EQ(p.Save((f.dir + "/out.wmf").c_str()), 1);
  EXPECT_EQ(f.Read("out.wmf"), wmf);
  EXPECT_EQ(p.Save((f.dir + "/out.emf").c_str()), 0) << "it cannot be translated";

  // Without a file the bytes are the metafile's own: EMF for a translated one.
  HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(ShapesWmf(true).size()),
                                    reinterpret_cast<const BYTE*>(ShapesWmf(true).data()));
  ASSERT_NE(hmf, nullptr);
  CRoPicture q;
  ASSERT_EQ(q.Load(static_cast<HGDIOBJ>(hmf), 0), 0);
  EXPECT_EQ(GetObjectType(q.GetImage()), OBJ_ENHMETAFILE);
  EXPECT_EQ(V(q.GetInfo()->Format), 20u);
  ASSERT_GE(q.GetDataSize(), static_cast<long>(PICTHEAD_SIZE) + 88);
  EXPECT_EQ(V(Block(q)->Format), 21u);
  EXPECT_EQ(q.Save((f.dir + "/translated.emf").c_str()), 1);
  EXPECT_EQ(f.Read("translated.emf"), EmfBits(q.GetImage()));
  EXPECT_NE(GetObjectType(hmf), 0) << "the caller's metafile stays";
  DeleteMetaFile(hmf);
}

TEST(PictureMetafile, MemoryMetafilesAreCopiedAndEmbedded) {
  const std::string emf = ShapesEmf();
  HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
  ASSERT_NE(h, nullptr);
  CRoPicture p;
  ASSERT_EQ(p.Load(static_cast<HGDIOBJ>(h), 1), 0);
  EXPECT_NE(p.GetImage(), static_cast<HGDIOBJ>(h));
  EXPECT_EQ(V(p.GetInfo()->Format), 21u);
  ASSERT_EQ(p.GetDataSize(), static_cast<long>(PICTHEAD_SIZE + emf.size()));
  EXPECT_EQ(V(Block(p)->Format), 21u);
  EXPECT_EQ(std::string(static_cast<const char*>(p.GetData()) + PICTHEAD_SIZE, emf.size()), emf);
  // A metafile recorded to an SVG file holds no records to copy.
  const std::string svg = testing::TempDir() + "picture_meta_copy.svg";
  HDC dc = CreateEnhMetaFileA(nullptr, svg.c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HENHMETAFILE recorded = CloseEnhMetaFile(dc);
  CRoPicture q;
  EXPECT_EQ(q.Load(static_cast<HGDIOBJ>(recorded), 0), -9);
  DeleteEnhMetaFile(recorded);
  DeleteEnhMetaFile(h);
  std::remove(svg.c_str());
}

// The program's clipboard reader stand-in: metafiles of the test's bytes.
HGDIOBJ ClipMetafiles(UINT format) {
  const std::string emf = ShapesEmf(), wmf = ShapesWmf(true);
  if (format == 14) return SetEnhMetaFileBits(static_cast<UINT>(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
  if (format == 3) return SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()));
  return nullptr;
}

TEST(PictureMetafile, PastedMetafilesAreNamedAfterTheirKindAndEmbedded) {
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, ClipMetafiles);
  struct Case {
    int kind;
    const char* stem;
    uint32_t format, bytesFormat;
  } cases[] = {{1, "?Clip::EMF::#", 21, 21}, {2, "?Clip::WMF::#", 20, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    CRoPicture p;
    ASSERT_EQ(p.LoadClipboard(c.kind, 0), 0);
    const std::string name = p.GetPictureHeader(1)->Name;
    EXPECT_EQ(name.rfind(c.stem, 0), 0u) << name;
    EXPECT_EQ(name.size(), 13u + 19u);
    EXPECT_EQ(GetObjectType(p.GetImage()), OBJ_ENHMETAFILE);
    EXPECT_EQ(V(p.GetInfo()->Format), c.format);
    ASSERT_GE(p.GetDataSize(), static_cast<long>(PICTHEAD_SIZE) + 88);
    EXPECT_EQ(V(Block(p)->Format), c.bytesFormat);
    EXPECT_EQ(std::string(Block(p)->Name), name);
    // A Windows metafile brings its own extent; the enhanced one gives none.
    EXPECT_EQ(V(p.GetInfo()->NativeWidth), c.kind == 2 ? 200 : 0);
    EXPECT_EQ(V(p.GetInfo()->NativeHeight), c.kind == 2 ? 160 : 0);
  }
  CRoPicture bitmap;
  EXPECT_EQ(bitmap.LoadClipboard(0, 0), -9) << "no bitmap offered";
  // A bitmap handed over as a metafile is refused.
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, [](UINT) -> HGDIOBJ { return CreateCompatibleBitmap(nullptr, 4, 4); });
  CRoPicture wrong;
  EXPECT_EQ(wrong.LoadClipboard(1, 0), -9);
  brask_test::SetHostHook(&RoHostHooks::pfnGetClipboardData, nullptr);
}

TEST(PictureMetafile, UndoAndRedoOfAMetafilePicture) {
  Folder f;
  Sheet s;
  s.set->StopDisplay(s.std);
  s.set->EndUndoBlock(nullptr);
  int rec = 0;
  {
    CRoPicture p;
    ASSERT_EQ(p.Load(f.Write("a.emf", ShapesEmf()).c_str(), 1, 0), 0);
    p.GetInfo()->Width = 40;
    p.GetInfo()->Height = 30;
    rec = p.Write(s.set, s.std, 0);
    ASSERT_GT(rec, 0);
  }
  s.set->EndUndoBlock("picture");
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
  ASSERT_GT(s.fig.GetUndoCtrl()->DoUndo(), 0);
  CRoDtbRecord gone;
  EXPECT_LT(s.set->Read(s.std, static_cast<DWORD>(rec), &gone), 0);
  ASSERT_GT(s.fig.GetUndoCtrl()->DoRedo(), 0);
  CRoDtbRecord again;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &again), 0);
  CRoPicture back(&again);
  ASSERT_EQ(back.Load(nullptr, 0, 0), 0);
  EXPECT_EQ(GetObjectType(back.GetImage()), OBJ_ENHMETAFILE);
  EXPECT_EQ(EmfBits(back.GetImage()), ShapesEmf());
}

// Releasing an entry on undo or redo deletes a bitmap's handle only: a
// metafile keeps its handle, and only the flag that the handle was made for
// the entry is cleared.
TEST(PictureMetafile, UndoKeepsTheHandleOfAMetafileEntry) {
  Folder f;
  Sheet s;
  s.set->StopDisplay(s.std);
  int rec = 0;
  {
    CRoPicture p;
    ASSERT_EQ(p.Load(f.Write("a.emf", ShapesEmf()).c_str(), 1, 0), 0);
    p.GetInfo()->Width = 40;
    p.GetInfo()->Height = 30;
    rec = p.Write(s.set, s.std, 0);
    ASSERT_GT(rec, 0);
  }
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
  CRoPicture shown(&r);
  ASSERT_EQ(shown.Load(nullptr, 0, 0), 0);
  const int id = static_cast<int>(shown.GetInfo()->ExtraID);
  HGDIOBJ handle = shown.GetImage();
  ASSERT_EQ(GetObjectType(handle), OBJ_ENHMETAFILE);
  for (const int kind : {PICTUNDO_UPDATE_AFTER, PICTUNDO_NEW_AFTER}) {
    CRoPictureUndo u(&s.fig);
    u.SetKind(static_cast<_RoPictureUndo>(kind));
    u.SetDtbNo(s.std);
    u.SetElemNo(rec);
    u.SetExtraID(0, id);
    EXPECT_EQ(u.DoUndo(), 1);
    EXPECT_EQ(GetObjectType(handle), OBJ_ENHMETAFILE) << "kind " << kind;
    CRoExtraDataVariable var;
    ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
    DWORD size = 0;
    const auto* h = static_cast<const _PictureExtraHeader*>(var.GetData(static_cast<DWORD>(id), &size));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PictureHandle(h->Handle), handle) << "kind " << kind;
    EXPECT_EQ(h->Flags & PICTHEAD_HANDLE, 0u) << "kind " << kind;
  }
}

}  // namespace picture_metafile_test
