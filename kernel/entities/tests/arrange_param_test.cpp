// Tests kernel/entities/RoArrangeProc.cpp.
// The placement record and the composition of nested placements.
#include <gtest/gtest.h>

#include <cstring>

#include "database/RoArrangeExAttr.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoOcfArrange.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeProc.h"
#include "entities/tests/arrange_fixture.h"

namespace arrange_param_test {

_ArrangeExAttr Record(DPoint pos, double angle, DPoint zoom, uint32_t cond = 0, DPoint base = {0, 0}) {
  _ArrangeExAttr e = arrange_fixture::Placement(1, pos, angle, zoom, cond);
  e.Base = base;
  return e;
}

// A node record naming the placed-part procedure with the record as data.
CRoDtbRecord PlacedNode(const void* data, DWORD size, const char* name = "BaseModule::Figure::part") {
  CRoDtbRecord rec;
  rec.SetDtNode(name);
  rec.SetLayNo(0xFFFF);
  EXPECT_EQ(rec.SetEntityProc(ARRANGE_PROC_NAME, data, size), 1);
  return rec;
}

// The transform of one placement record on its own.
ArrangeParam Single(const _ArrangeExAttr& e) {
  ArrangeParam x;
  CRoArrangeParam::SetIdentity(&x);
  x.Pos = e.Pos;
  x.Angle = e.Angle;
  x.Zoom = e.Zoom;
  return x;
}

DPoint Map(const ArrangeParam& t, DPoint p) {
  CRoArrangeParam(t).Translate(&p, nullptr, 0);
  return p;
}

TEST(ArrangeParamInc, LevelZeroGivesTheRecordsMappingAndBaseDoesNotMoveIt) {
  _ArrangeExAttr e = Record({100, 50}, 90, {2, 2}, 0, {3, 4});
  CRoDtbRecord node = PlacedNode(&e, sizeof e);
  CRoArrangeParam t;
  CRoArrangeProc::ArrangeParamInc(&t, &node, CRoArrangeProc::GetArrangeExAttr(&node));
  EXPECT_EQ(t.Level, 1);
  EXPECT_DOUBLE_EQ(t.Pos.x - t.Base.x, 100);
  EXPECT_DOUBLE_EQ(t.Pos.y - t.Base.y, 50);
  EXPECT_DOUBLE_EQ(t.Angle, 90);
  const DPoint p = Map(t, {1, 0});
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 52, 1e-9);
}

TEST(ArrangeParamInc, NestedPlacementsComposeLikeMappingEachLevel) {
  // Outer: at (100, 0), rotated 90, zoom 2. Inner: at (10, 0) of the outer
  // definition, rotated 30.
  _ArrangeExAttr outer = Record({100, 0}, 90, {2, 2});
  _ArrangeExAttr inner = Record({10, 0}, 30, {1, 1});
  CRoDtbRecord a = PlacedNode(&outer, sizeof outer), b = PlacedNode(&inner, sizeof inner);
  CRoArrangeParam t;
  CRoArrangeProc::ArrangeParamInc(&t, &a, CRoArrangeProc::GetArrangeExAttr(&a));
  const CRoArrangeParam outerOnly = t;
  CRoArrangeProc::ArrangeParamInc(&t, &b, CRoArrangeProc::GetArrangeExAttr(&b));
  EXPECT_EQ(t.Level, 2);
  for (DPoint p : {DPoint{0, 0}, DPoint{1, 0}, DPoint{0, 5}, DPoint{-3, 7}}) {
    // Inner definition point -> outer definition -> drawing.
    const DPoint viaInner = Map(outerOnly, Map(Single(inner), p));
    const DPoint direct = Map(t, p);
    EXPECT_NEAR(direct.x, viaInner.x, 1e-9) << p.x << "," << p.y;
    EXPECT_NEAR(direct.y, viaInner.y, 1e-9) << p.x << "," << p.y;
  }
}

TEST(ArrangeParamInc, FreeAngleZoomPaperSizeAndStyle) {
  _ArrangeExAttr outer = Record({0, 0}, 45, {2, 2}, SMBCOND_PAPERSIZE);
  _ArrangeExAttr inner = Record({0, 0}, 10, {3, 3}, SMBCOND_ANGLEFREE | SMBCOND_ZOOMFREE | SMBCOND_PAPERSIZE);
  _ArrangeExAttr deeper = Record({0, 0}, 20, {5, 5});
  CRoDtbRecord a = PlacedNode(&outer, sizeof outer), b = PlacedNode(&inner, sizeof inner),
               c = PlacedNode(&deeper, sizeof deeper);
  CRoArrangeParam t;
  CRoArrangeProc::ArrangeParamInc(&t, &a, CRoArrangeProc::GetArrangeExAttr(&a));
  EXPECT_TRUE(t.Cond & SMBCOND_PAPERSIZE);
  t.Cond &= ~SMBCOND_PAPERSIZE;
  CRoArrangeProc::ArrangeParamInc(&t, &b, CRoArrangeProc::GetArrangeExAttr(&b));
  EXPECT_FALSE(t.Cond & SMBCOND_PAPERSIZE) << "paper sizing counts for the outermost placement only";
  EXPECT_DOUBLE_EQ(t.Angle, 10);
  EXPECT_DOUBLE_EQ(t.Zoom.x, 3);
  CRoArrangeProc::ArrangeParamInc(&t, &c, CRoArrangeProc::GetArrangeExAttr(&c));
  EXPECT_DOUBLE_EQ(t.Angle, 10) << "inside a free-angle part the angle stays";
  EXPECT_DOUBLE_EQ(t.Zoom.x, 3);

  // A style bit without the signature gives no pen or colour; with it, the
  // outermost style wins.
  _ArrangeExAttr2 s;
  std::memset(&s, 0, sizeof s);
  s.ExAttr = Record({0, 0}, 0, {1, 1}, SMBCOND_STYLE);
  s.PenNo = 3;
  s.ColorNo = 7;
  CRoDtbRecord unsigned_ = PlacedNode(&s, sizeof s);
  CRoArrangeParam u;
  CRoArrangeProc::ArrangeParamInc(&u, &unsigned_, CRoArrangeProc::GetArrangeExAttr(&unsigned_));
  EXPECT_EQ(u.PenNo, -1);
  s.Sign = ARRANGE_EXATTR2_SIGN;
  CRoDtbRecord styled = PlacedNode(&s, sizeof s);
  CRoArrangeParam v;
  CRoArrangeProc::ArrangeParamInc(&v, &styled, CRoArrangeProc::GetArrangeExAttr(&styled));
  EXPECT_EQ(v.PenNo, 3);
  EXPECT_EQ(v.ColorNo, 7);
  s.PenNo = 9;
  CRoDtbRecord inner2 = PlacedNode(&s, sizeof s);
  CRoArrangeProc::ArrangeParamInc(&v, &inner2, CRoArrangeProc::GetArrangeExAttr(&inner2));
  EXPECT_EQ(v.PenNo, 3);
}

TEST(ArrangeExAttr, FrameRoundTripsAndDamagedFramesAreRefused) {
  _ArrangeExAttr e = Record({0, 0}, 0, {1, 1});
  CRoDtbRecord node = PlacedNode(&e, sizeof e);
  CRoAreaElemArray frame, back;
  const DPoint sq[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{sq[i], sq[i + 1]};
    frame.AddDt(&l);
  }
  frame.SetVisible(1);
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(&node, &back), 0) << "no frame bit";
  ASSERT_GT(CRoArrangeProc::SetAreaElemArray(&node, frame), 0);
  EXPECT_TRUE(node.GetCondition() & DTB_COND_PROCEDURE);
  ASSERT_EQ(CRoArrangeProc::GetAreaElemArray(&node, &back), 1);
  EXPECT_EQ(back.GetCount(), 4);
  EXPECT_EQ(back.IsVisible(), 1);
  // The frame bit with bytes cut short: refused, nothing read past the data.
  DWORD size = 0;
  const auto* data = static_cast<const uint8_t*>(node.GetExAttr(ARRANGE_PROC_NAME, &size));
  ASSERT_NE(data, nullptr);
  std::vector<uint8_t> cut(data, data + size - 8);
  CRoDtbRecord shortNode = PlacedNode(cut.data(), static_cast<DWORD>(cut.size()));
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(&shortNode, &back), 0);
  // A frame whose bytes are garbage: refused with the archive's error caught.
  std::vector<uint8_t> junk(data, data + size);
  for (size_t i = sizeof(_ArrangeExAttr) + 4; i < junk.size(); ++i) junk[i] = 0xFF;
  CRoDtbRecord junkNode = PlacedNode(junk.data(), static_cast<DWORD>(junk.size()));
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(&junkNode, &back), 0);
}

}  // namespace arrange_param_test

namespace arrange_param_test {

// A style bit on a record without the extended bytes: no pen or colour, and
// nothing read beyond the record (the sanitizer watches the copy).
TEST(ArrangeParamInc, StyleBitWithoutExtendedBytesGivesNoStyle) {
  arrange_fixture::Parts d;
  CRoDtbRecord def = d.Rec(d.arrNo, d.L);
  _ArrangeExAttr e = Record({100, 100}, 0, {1, 1}, SMBCOND_STYLE);
  e.Link = d.L;
  CRoDtbRecord part;
  part.SetDtNode("BaseModule::Figure::L");
  part.SetEntityProc(ARRANGE_PROC_NAME, &e, sizeof e);
  part.SetFig(&d.fig);
  CRoArrangeParam t, T;
  CRoDtbRecord D;
  ASSERT_EQ(CRoArrangeProc::ComposeArrange(&part, CRoArrangeProc::GetArrangeExAttr(&part), &t, &T, &D), 1);
  EXPECT_EQ(T.PenNo, -1);
  EXPECT_EQ(T.ColorNo, -1);
  EXPECT_DOUBLE_EQ(T.Pos.x - T.Base.x, 100);
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(&part, nullptr), 0);
  (void)def;
}

// The views' placement stack with its own reference: entering a part
// advances the reference into it as ArrangeParamInc does (the pattern copies
// of hatchings read it), and leaving puts the given placement back.
TEST(ArrangeParamInc, PlacementStackAdvancesItsOwnReference) {
  _ArrangeExAttr e = Record({100, 50}, 90, {2, 2}, 0, {3, 4});
  CRoDtbRecord node = PlacedNode(&e, sizeof e);
  CRoArrangeParam ref;
  CRoArrangeParam expected = ref;
  CRoArrangeProc::ArrangeParamInc(&expected, &node, CRoArrangeProc::GetArrangeExAttr(&node));
  const CRoArrangeParam outside = ref;

  CRoOcfArrange stack;
  stack.SetRefArrange(&ref, nullptr);
  ASSERT_EQ(stack.AddTransform(nullptr, &node, CRoArrangeProc::GetArrangeExAttr(&node), 1.0, "part"), 1);
  EXPECT_EQ(ref.Level, 0) << "without the own reference the reference stays";
  stack.RemoveTransform(nullptr);

  stack.SetOwnReference(1);
  ASSERT_EQ(stack.AddTransform(nullptr, &node, CRoArrangeProc::GetArrangeExAttr(&node), 1.0, "part"), 1);
  EXPECT_EQ(ref.Level, expected.Level);
  EXPECT_DOUBLE_EQ(ref.Angle, expected.Angle);
  for (DPoint p : {DPoint{0, 0}, DPoint{1, 0}, DPoint{-2, 5}}) {
    const DPoint a = Map(ref, p), b = Map(expected, p);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
  EXPECT_EQ(stack.GetLevelCount(), 2);
  ArrangeParam back = outside;
  stack.RemoveTransform(&back);
  EXPECT_EQ(std::memcmp(&ref, &outside, sizeof(ArrangeParam)), 0);
}

}  // namespace arrange_param_test

namespace arrange_param_test {

// A placement record taken straight from a record says nothing beyond its
// own bytes: a style bit on a 340-byte record gives no pen or colour, and a
// frame bit whose length word or frame bytes run past the data gives no
// frame. The sanitizer watches every read.
TEST(ArrangeExAttr, StyleAndFrameAreReadOnlyWithinTheRecordsBytes) {
  _ArrangeExAttr e = Record({100, 50}, 0, {1, 1}, SMBCOND_STYLE);
  CRoDtbRecord bare = PlacedNode(&e, sizeof e);
  const _ArrangeExAttr* in = CRoArrangeProc::GetArrangeExAttr(&bare);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(CRoArrangeProc::GetArrangeExAttr2(in, sizeof e), nullptr);
  CRoArrangeParam t;
  CRoArrangeProc::ArrangeParamInc(&t, &bare, in);
  EXPECT_EQ(t.PenNo, -1);
  EXPECT_EQ(t.ColorNo, -1);
  EXPECT_DOUBLE_EQ(t.Pos.x - t.Base.x, 100);

  // The whole styled record, signature and all, gives its pen and colour.
  _ArrangeExAttr2 full;
  std::memset(&full, 0, sizeof full);
  full.ExAttr = e;
  full.Sign = ARRANGE_EXATTR2_SIGN;
  full.PenNo = 3;
  full.ColorNo = 5;
  CRoDtbRecord styled = PlacedNode(&full, sizeof full);
  const _ArrangeExAttr* s = CRoArrangeProc::GetArrangeExAttr(&styled);
  EXPECT_EQ(CRoArrangeProc::GetArrangeExAttr2(s, sizeof full - 1), nullptr);
  ASSERT_NE(CRoArrangeProc::GetArrangeExAttr2(s, sizeof full), nullptr);
  CRoArrangeParam u;
  CRoArrangeProc::ArrangeParamInc(&u, &styled, s);
  EXPECT_EQ(u.PenNo, 3);
  EXPECT_EQ(u.ColorNo, 5);

  // Frame bit on bare bytes: no length word at all, then a length past the end.
  _ArrangeExAttr f = Record({0, 0}, 0, {1, 1}, SMBCOND_ARRANGEAREA);
  CRoAreaElemArray area;
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(&f, sizeof f, &area), 0);
  std::vector<uint8_t> bytes(sizeof f + 4 + 8, 0);
  std::memcpy(bytes.data(), &f, sizeof f);
  const uint32_t tooLong = 4096;
  std::memcpy(bytes.data() + sizeof f, &tooLong, 4);
  EXPECT_EQ(CRoArrangeProc::GetAreaElemArray(reinterpret_cast<const _ArrangeExAttr*>(bytes.data()),
                                             static_cast<DWORD>(bytes.size()), &area),
            0);
  EXPECT_EQ(area.GetCount(), 0);
}

}  // namespace arrange_param_test
