// Tests kernel/entities/RoPictureDraw.cpp, RoPictureProc.cpp.
// Metafile pictures resolved into plain line records through an ".emf"
// converter: placement by size, anchors, angle and position, the group node
// on the picture's layer, in-place replacement of the picture record, and the
// failures (no converter, a failing converter, no metafile) that leave the
// picture and the store as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "EmfLineConverter.h"
#include "ScratchDir.h"
#include "MetafileRecords.h"
#include "database/RoArrangeParam.h"
#include "database/RoEntityRegistry.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoLayerCtrl.h"

namespace picture_resolve_test {

using metafile_records::EmfWriter;
using picture_fixture::Sheet;
using picture_fixture::V;

// A 100 x 80 pixel metafile: its top edge and its left edge as two lines.
std::string CornerEmf() {
  EmfWriter w(100, 80);
  w.Pen(0, 1, RGB(0, 0, 0));
  w.MoveTo(100, 0);
  w.LineTo(0, 0);
  w.LineTo(0, 80);
  return w.Bytes();
}

struct EmfFile {
  brask_test::ScratchDir scratch{"picture_resolve"};
  const std::string path = scratch.Path("picture.emf");
  explicit EmfFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

// An embedded metafile picture written into the standard store: its record number.
int WriteMetafilePicture(Sheet& s, const std::string& path, DPoint pos, double w, double h, double angle, int hA,
                         int vA, uint32_t layer = 1) {
  CRoPicture p;
  if (p.Load(path.c_str(), 1, 0) != 0) return -1;
  _PictureInfo* i = p.GetInfo();
  i->Pos = pos;
  i->Width = w;
  i->Height = h;
  i->Angle = angle;
  i->HAnchor = static_cast<uint16_t>(hA);
  i->VAnchor = static_cast<uint16_t>(vA);
  i->LayNo = layer;
  return p.Write(s.set, s.std, 0);
}

struct Seen {
  std::vector<DtLine> lines;
  std::vector<DWORD> fathers;
  std::vector<int> layers;
  int pictures = 0;
  std::vector<std::string> nodes;
};

Seen Contents(Sheet& s) {
  Seen out;
  for (DWORD a = 1; a <= static_cast<DWORD>(s.set->GetRecordCount(s.std)); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(s.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.IsNodeType()) {
      const std::string name = r.GetDtNode() != nullptr ? r.GetDtNode() : "";
      if (name.rfind("BaseModule::Picture::", 0) == 0) ++out.pictures;
      out.nodes.push_back(name);
      continue;
    }
    DtLine l{};
    if (r.GetDtLine(&l)) {
      out.lines.push_back(l);
      out.fathers.push_back(r.GetLinkFather());
      out.layers.push_back(r.GetLayNo());
    }
  }
  return out;
}

void ExpectPoint(const DPoint& got, const DPoint& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

CRoPictureProc* Proc() {
  return dynamic_cast<CRoPictureProc*>(CRoEntityProcRegistry::Get().GetEntityProc("CRoPictureProc"));
}

TEST(PictureResolve, MetafileBecomesLinesPlacedByAnchorsAngleAndPosition) {
  const EmfFile file(CornerEmf());
  // The picture is 40 x 30; its top-left corner C, its top-right T and its
  // bottom-left B (before turning) are where the lines must land.
  struct Case {
    const char* what;
    double angle;
    int hA, vA;
    DPoint c, t, b;
  } cases[] = {
      {"bottom-left anchor", 0, 0, 0, {100, 130}, {140, 130}, {100, 100}},
      {"centre anchor", 0, 1, 1, {80, 115}, {120, 115}, {80, 85}},
      {"top-right anchor", 0, 2, 2, {60, 100}, {100, 100}, {60, 70}},
      {"turned 90 about bottom-left", 90, 0, 0, {70, 100}, {70, 140}, {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    s.set->StopDisplay(s.std);
    CEmfLineConverter conv;
    const int rec = WriteMetafilePicture(s, file.path, {100, 100}, 40, 30, c.angle, c.hA, c.vA);
    ASSERT_GT(rec, 0);
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
    CRoPicture p;
    ASSERT_TRUE(p.Attach(&r));
    const int node = p.Resolve(s.set, s.std, nullptr, 0);
    ASSERT_GT(node, 0);
    EXPECT_EQ(conv.loads, 1);
    EXPECT_EQ(conv.m_cx, 40.0);
    EXPECT_EQ(conv.m_cy, 30.0);
    EXPECT_EQ(conv.m_layer, 1);
    EXPECT_EQ(conv.m_mode, 1);
    EXPECT_EQ(conv.m_offX, 0.0);
    EXPECT_EQ(conv.m_offY, 0.0);
    EXPECT_EQ(conv.m_addFont, 0);
    EXPECT_EQ(conv.m_addPalette, 0);
    EXPECT_TRUE(conv.m_node.IsEmpty());
    EXPECT_NE(conv.m_dbNo, s.std) << "the converter writes into a working store";
    const Seen seen = Contents(s);
    ASSERT_EQ(seen.lines.size(), 2u);
    ExpectPoint(seen.lines[0].start, c.t);
    ExpectPoint(seen.lines[0].end, c.c);
    ExpectPoint(seen.lines[1].start, c.c);
    ExpectPoint(seen.lines[1].end, c.b);
    for (size_t i = 0; i < seen.lines.size(); ++i) {
      EXPECT_EQ(seen.fathers[i], static_cast<DWORD>(node)) << "the lines are the group node's";
      EXPECT_EQ(seen.layers[i], 1);
    }
    CRoDtbRecord group;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(node), &group), 0);
    EXPECT_STREQ(group.GetDtNode(), "BaseModule::Group::Picture::EMF");
    EXPECT_EQ(group.GetLayNo(), 1);
    EXPECT_EQ(seen.pictures, 1) << "the picture itself stays; the procedure replaces it";
    EXPECT_EQ(s.set->GetPtr(conv.m_dbNo), nullptr) << "the working store is closed";
  }
}

TEST(PictureResolve, ProcedureReplacesThePictureRecordInPlace) {
  const EmfFile file(CornerEmf());
  Sheet s;
  s.set->StopDisplay(s.std);
  CEmfLineConverter conv;
  CRoLayerCtrl* layers = s.fig.GetLayerCtrl();
  ASSERT_NE(layers, nullptr);
  const int rec = WriteMetafilePicture(s, file.path, {0, 0}, 40, 30, 0, 0, 0, 0xFFFF);
  ASSERT_GT(rec, 0);
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
  ArrangeParam place{};
  place.Zoom = DPoint{1, 1};
  place.LayNo = 0;
  EXPECT_EQ(Proc()->Resolve(&r, &place, nullptr, -1), 1);
  const Seen seen = Contents(s);
  EXPECT_EQ(seen.pictures, 0) << "the picture record is gone";
  ASSERT_EQ(seen.lines.size(), 2u);
  ExpectPoint(seen.lines[0].end, {0, 30});
  for (int layer : seen.layers) EXPECT_EQ(layer, layers->GetActive()) << "layer 0xFFFF takes the active layer";
  EXPECT_EQ(conv.m_layer, layers->GetActive());
}

TEST(PictureResolve, FailuresKeepThePictureAndTheStoreAsTheyWere) {
  const EmfFile file(CornerEmf());
  enum Kind { kNoConverter, kFailingConverter, kNotAMetafile };
  struct Case {
    const char* what;
    Kind kind;
    int pictureResult;
  } cases[] = {
      {"no converter", kNoConverter, -2},
      {"converter fails after writing", kFailingConverter, -1},
      {"a bitmap picture", kNotAMetafile, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    s.set->StopDisplay(s.std);
    CEmfLineConverter* conv = nullptr;
    if (c.kind != kNoConverter) {
      conv = new CEmfLineConverter;
      conv->fail = c.kind == kFailingConverter;
    }
    const int rec = WriteMetafilePicture(s, file.path, {5, 6}, 40, 30, 30, 1, 1);
    ASSERT_GT(rec, 0);
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(rec), &r), 0);
    if (c.kind == kNotAMetafile) CRoPicture::GetInfo(&r, 0)->Format = PICTURE_FORMAT_PNG;
    const _PictureInfo before = *CRoPicture::GetInfo(&r, 0);
    {
      CRoDtbRecord copy(r);
      CRoPicture p;
      ASSERT_TRUE(p.Attach(&copy));
      EXPECT_EQ(p.Resolve(s.set, s.std, nullptr, 0), c.pictureResult);
    }
    ArrangeParam place{};
    place.Zoom = DPoint{1, 1};
    place.Pos = DPoint{1000, 1000};
    place.LayNo = 0;
    place.Level = 0;
    EXPECT_EQ(Proc()->Resolve(&r, &place, nullptr, -1), 0) << "not resolved: the caller keeps the picture";
    const _PictureInfo* after = CRoPicture::GetInfo(&r, 0);
    EXPECT_EQ(V(after->Pos).x, V(before.Pos).x) << "the record buffer is as before the call";
    EXPECT_EQ(V(after->Pos).y, V(before.Pos).y);
    EXPECT_EQ(V(after->Angle), V(before.Angle));
    const Seen seen = Contents(s);
    EXPECT_EQ(seen.pictures, 1);
    EXPECT_TRUE(seen.lines.empty()) << "nothing half-converted is left behind";
    EXPECT_EQ(seen.nodes.size(), 1u);
    if (conv != nullptr && conv->loads > 0) EXPECT_EQ(s.set->GetPtr(conv->m_dbNo), nullptr) << "no working store stays";
    if (c.kind == kFailingConverter) EXPECT_EQ(conv->loads, 2);
    delete conv;
  }
}

}  // namespace picture_resolve_test
