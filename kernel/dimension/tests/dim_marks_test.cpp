// Tests kernel/dimension/RoDimMark.cpp, RoDimTextKinds.cpp.
// Marks and arc marks following their records through transforms, mark
// texts keeping their base point, arc texts with their arc symbol, and a
// render of arc texts, marks and an unknown dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "database/RoArrangeParam.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "database/roCalRecord.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_marks_test {

using dim_fixture::Sheet;

CRoDtbRecord MarkRecord(const char* proc, uint32_t version, DPoint base, DPoint dir) {
  CRoDtbRecord rec;
  const DtLine l{{base.x, base.y}, {base.x + 1, base.y + 0.5}};
  rec.SetDtLine(&l);
  DimMarkEntAttr a{};
  a.DimAttr = DIMATTR_MARK;
  a.Version = version;
  a.SetBase(base);
  a.SetDir(dir);
  rec.SetExAttr(proc, &a, sizeof a);
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

DPoint Pt(const DPoint& p) { return p; }

TEST(DimMarkEnt, NewMarkAndBlock) {
  Sheet s;
  CRoDimMarkEnt m(&s.fig);
  EXPECT_EQ(m.GetDimAttr(), DIMATTR_MARK);
  EXPECT_EQ(m.IsModified(), 1);
  DimMarkEntAttr a{};
  m.GetMarkEntAttr(&a);
  EXPECT_EQ(a.Version, 10u);
  EXPECT_EQ(a.DimAttr & DIMATTR_STANDALONE, DIMATTR_STANDALONE);
  m.SetAttrPoints(DPoint{1, 2}, DPoint{3, 4});
  DimMarkEntAttr inv{};
  inv.DimAttr = DIMATTR_INVALID;
  m.SetMarkEntAttr(inv);
  EXPECT_EQ(m.GetBasePoint().x, 1.0);
  CRoDimArcMarkEnt arc(&s.fig);
  EXPECT_EQ(arc.GetDimAttr(), DIMATTR_ARCMARK);
}

// A mark part whose block cannot be read does not read: the damaged part is
// not taken as a valid one with made-up points.
TEST(DimMarkEnt, AnUnreadableBlockFailsTheRead) {
  Sheet s;
  CRoDtbRecord good = MarkRecord("CRoDimMarkEntProc", 10, {1, 2}, {3, 4});
  CRoDimMarkEnt m(&s.fig);
  EXPECT_EQ(m.SetDtbRecord(good), 1);
  EXPECT_EQ(m.GetBasePoint().x, 1.0);
  CRoDtbRecord bad = MarkRecord("CRoDimMarkEntProc", 10, {1, 2}, {3, 4});
  std::vector<uint8_t> head(12);
  std::memcpy(head.data(), bad.GetExAttr("CRoDimMarkEntProc", static_cast<DWORD*>(nullptr)), head.size());
  bad.SetExAttr("CRoDimMarkEntProc", head.data(), static_cast<DWORD>(head.size()));
  CRoDimMarkEnt n(&s.fig);
  EXPECT_EQ(n.SetDtbRecord(bad), 0);
}

TEST(DimMarkEntProc, ZoomMirrorAndDamagedBlocks) {
  CRoDimMarkEntProc proc;
  CRoDtbRecord r = MarkRecord("CRoDimMarkEntProc", 10, {1, 0}, {2, 0});
  const DPoint o{0, 0}, two{2, 2};
  ASSERT_EQ(proc.ZoomRecord(&r, &o, &two, 0), 1);
  DimMarkEntAttr a{};
  ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
  EXPECT_EQ(a.GetBase().x, 2.0);
  EXPECT_EQ(a.GetDir().x, 4.0);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_EQ(l.start.x, 2.0);  // moved by (1, 0), not scaled
  EXPECT_EQ(l.end.x, 3.0);
  CRoDtbRecord r2 = MarkRecord("CRoDimMarkEntProc", 10, {1, 0}, {2, 0});
  proc.ZoomRecord(&r2, &o, &two, 1);
  r2.GetDtLine(&l);
  EXPECT_EQ(l.end.x, 4.0);  // scaled

  CRoDtbRecord m = MarkRecord("CRoDimMarkEntProc", 10, {0, 0}, {0, 1});
  const DtLine xAxis{{0, 0}, {1, 0}};
  proc.MirrRecord(&m, &xAxis, 0);
  proc.GetExAttr(&m, &a);
  EXPECT_NEAR(a.GetDir().y, 1.0, 1e-12);

  CRoDtbRecord v5 = MarkRecord("CRoDimMarkEntProc", 5, {0, 0}, {1, 0});
  const DPoint d{1, 1};
  proc.PrllRecord(&v5, &d);
  EXPECT_NE(proc.GetDimAttr(&v5) & DIMATTR_INVALID, 0u);
  for (DWORD n : {4u, 12u, 40u}) {
    CRoDtbRecord r3 = MarkRecord("CRoDimMarkEntProc", 10, {0, 0}, {1, 0});
    std::vector<uint8_t> head(n);
    std::memcpy(head.data(), r3.GetExAttr("CRoDimMarkEntProc", static_cast<DWORD*>(nullptr)), n);
    r3.SetExAttr("CRoDimMarkEntProc", head.data(), n);
    EXPECT_EQ(proc.GetExAttr(&r3, &a), 0) << n;
  }
}

TEST(DimArcMarkEntProc, RotationsKeepTheReadingSide) {
  CRoDimArcMarkEntProc proc;
  const DPoint o{0, 0};
  CRoDtbRecord r = MarkRecord("CRoDimArcMarkEntProc", 10, {0, 0}, {1, 0});
  const DtLine before{{0, 0}, {1, 0.5}};
  r.SetDtLine(&before);
  ASSERT_EQ(proc.RoteRecord(&r, &o, 180.0), 1);
  DimMarkEntAttr a{};
  proc.GetExAttr(&r, &a);
  EXPECT_NEAR(a.GetDir().x, 1.0, 1e-9);
  EXPECT_NEAR(a.GetDir().y, 0.0, 1e-9);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_NEAR(l.end.x, -1.0, 1e-9);  // rotated to (-1, -0.5), mirrored to (-1, 0.5)
  EXPECT_NEAR(l.end.y, 0.5, 1e-9);

  CRoDtbRecord r45 = MarkRecord("CRoDimArcMarkEntProc", 10, {0, 0}, {1, 0});
  proc.RoteRecord(&r45, &o, 45.0);
  proc.GetExAttr(&r45, &a);
  EXPECT_NEAR(a.GetDir().x, std::sqrt(0.5), 1e-9);

  CRoDtbRecord rm = MarkRecord("CRoDimArcMarkEntProc", 10, {0, 0}, {1, 0});
  rm.SetDtLine(&before);
  const DtLine yAxis{{0, 0}, {0, 1}};
  proc.MirrRecord(&rm, &yAxis, 0);
  proc.GetExAttr(&rm, &a);
  EXPECT_NEAR(a.GetDir().x, 1.0, 1e-9);
  rm.GetDtLine(&l);
  EXPECT_NEAR(l.end.y, 0.5, 1e-9);  // the symbol stays on its side
}

// A zoom without flag bit 0 moves the arc mark with its base point in every
// store (the plain mark scales in the arrangement store); with bit 0 it is
// scaled. A block that cannot be read is marked invalid and the record is
// transformed as a plain one.
TEST(DimArcMarkEntProc, ZoomMovesOrScalesAndDamagedBlocks) {
  struct Case {
    const char* what;
    bool arc, arrange;
    unsigned long flags;
    double endY;  // of the line (0,0)-(1,0.5) with base (1,0) zoomed by 2 about (0,0): 0.5 moved, 1 scaled
  } cases[] = {
      {"arc mark, standard store", true, false, 0, 0.5},  {"arc mark, arrangement store", true, true, 0, 0.5},
      {"arc mark, flag 1", true, false, 1, 1.0},          {"mark, arrangement store", false, true, 0, 1.0},
      {"mark, standard store", false, false, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    const char* name = c.arc ? "CRoDimArcMarkEntProc" : "CRoDimMarkEntProc";
    CRoDtbRecord built = MarkRecord(name, 10, {1, 0}, {2, 0});
    const DtLine l0{{0, 0}, {1, 0.5}};
    built.SetDtLine(&l0);
    const int no = c.arrange ? s.set->Create(DTBCTRL_ARRANGE_NAME) : s.std;
    ASSERT_GE(no, 0);
    CRoDtbRecord r = built;
    r.SetDtb(s.set->GetPtr(no));
    std::unique_ptr<CRoDimMarkEntProc> proc(c.arc ? new CRoDimArcMarkEntProc : new CRoDimMarkEntProc);
    const DPoint o{0, 0}, two{2, 2};
    ASSERT_EQ(proc->ZoomRecord(&r, &o, &two, c.flags), 1);
    DtLine l{};
    r.GetDtLine(&l);
    EXPECT_NEAR(l.end.y, c.endY, 1e-12);
    DimMarkEntAttr a{};
    ASSERT_EQ(proc->GetExAttr(&r, &a), 1);
    EXPECT_NEAR(a.GetBase().x, 2.0, 1e-12);
    EXPECT_NEAR(a.GetDir().x, 4.0, 1e-12);
  }

  CRoDimArcMarkEntProc proc;
  const DPoint o{0, 0}, two{2, 2};
  const DtLine l0{{0, 0}, {1, 0.5}};
  CRoDtbRecord old = MarkRecord("CRoDimArcMarkEntProc", 5, {0, 0}, {1, 0});
  old.SetDtLine(&l0);
  ASSERT_EQ(proc.ZoomRecord(&old, &o, &two, 0), 1);
  EXPECT_NE(proc.GetDimAttr(&old) & DIMATTR_INVALID, 0u);
  DtLine l{};
  old.GetDtLine(&l);
  EXPECT_NEAR(l.end.y, 1.0, 1e-12);  // scaled as a plain record
  ASSERT_EQ(proc.RoteRecord(&old, &o, 180.0), 1);
  old.GetDtLine(&l);
  EXPECT_NEAR(l.end.y, -1.0, 1e-12);  // rotated, not turned over
  EXPECT_NEAR(l.end.x, -2.0, 1e-12);
}

// An arc mark read from its record keeps its block under the arc mark's
// procedure name; its copy keeps the role and both points.
TEST(DimArcMarkEnt, ReadCopiedAndStoredUnderItsName) {
  Sheet s;
  CRoDtbRecord r = MarkRecord("CRoDimArcMarkEntProc", 10, {1, 2}, {3, 4});
  CRoDimArcMarkEntProc proc;
  std::unique_ptr<CRoDimEntity> part(proc.CreateDimObject(&r));
  ASSERT_NE(part, nullptr);
  auto* mark = dynamic_cast<CRoDimArcMarkEnt*>(part.get());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetBasePoint().y, 2.0);
  EXPECT_EQ(mark->GetDirPoint().x, 3.0);
  mark->SetDimAttr(DIMATTR_ARCMARK | DIMATTR_SIDE1);
  CRoDimArcMarkEnt copy(*mark);
  EXPECT_EQ(copy.GetDimAttr(), DIMATTR_ARCMARK | DIMATTR_SIDE1);
  EXPECT_EQ(copy.GetDirPoint().y, 4.0);
  copy.Init(&s.fig);
  EXPECT_EQ(copy.GetDimAttr(), DIMATTR_ARCMARK);
  EXPECT_EQ(copy.GetBasePoint().x, 1.0);  // the points survive Init
  EXPECT_EQ(copy.IsModified(), 1);
  std::unique_ptr<CRoDimEntity> clone(mark->Clone());
  ASSERT_NE(clone, nullptr);
  DWORD size = 0;
  EXPECT_NE(clone->RefDtbRecord()->GetExAttr("CRoDimArcMarkEntProc", &size), nullptr);
  EXPECT_EQ(size, sizeof(DimMarkEntAttr));
}

TEST(DimMarkTextProc, BasePointFollowsTransforms) {
  Sheet s;
  CRoDimMarkText t(&s.fig);
  EXPECT_EQ(t.GetID(), 0);
  t.SetText(DPoint{10, 10}, 0, 0, 0.0, "Ra", DIMATTR_TEXT);
  t.SetBasePoint(DPoint{10, 10});
  t.SetID(7);
  CRoDtbRecord rec;
  std::unique_ptr<CRoDimension> dim(s.Build());
  dim->AddEntTail(new CRoDimMarkText(t), 1);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  CRoDimEntity* tail = dim->GetEntTail();
  rec = s.ReadRec(tail->GetElemNo());
  DWORD size = 0;
  rec.GetExAttr("CRoDimMarkTextProc", &size);
  EXPECT_EQ(size, 80u);
  CRoDimMarkTextProc proc;
  const DPoint o{0, 0};
  proc.RoteRecord(&rec, &o, 180.0);
  DimMarkTextAttr a{};
  ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
  EXPECT_NEAR(a.GetBase().x, -10.0, 1e-9);
  EXPECT_EQ(a.ID, 7);
  ChrInfo info{};
  DPoint p{};
  rec.GetDtChar(&p, &info, nullptr);
  EXPECT_NEAR(info.Slope, 180.0, 1e-9);  // no reading-angle turn
  const DPoint two{2, 2};
  const double h0 = info.Height;
  proc.ZoomRecord(&rec, &o, &two, 0);
  proc.GetExAttr(&rec, &a);
  EXPECT_NEAR(a.GetBase().x, -20.0, 1e-9);
  rec.GetDtChar(&p, &info, nullptr);
  EXPECT_EQ(info.Height, h0);

  // A legacy block converts into both version fields.
  std::vector<uint8_t> legacy(76, 0);
  const uint32_t w = 2, v = 2;
  std::memcpy(&legacy[0], &w, 4);
  std::memcpy(&legacy[8], &v, 4);
  const double bx = 5.0;
  std::memcpy(&legacy[56], &bx, 8);
  CRoDtbRecord old;
  ChrInfo ci{};
  old.SetDtChar(&o, &ci, 0);
  old.SetDtCharString("A");
  old.SetExAttr("CRoDimMarkTextProc", legacy.data(), 76);
  old.ConditionON(DIM_COND_PROCEDURE);
  proc.TranslateRecord(&old);
  ASSERT_EQ(proc.GetExAttr(&old, &a), 1);
  EXPECT_EQ(a.Version, 20u);
  EXPECT_EQ(a.Text.Version, 20u);
  EXPECT_EQ(a.GetBase().x, 5.0);
  std::vector<uint8_t> shortBlock(legacy.begin(), legacy.begin() + 60);
  old.SetExAttr("CRoDimMarkTextProc", shortBlock.data(), 60);
  proc.TranslateRecord(&old);
  EXPECT_NE(proc.GetDimAttr(&old) & DIMATTR_INVALID, 0u);
  // A block that claims the current versions is left as it is, also a short
  // one: its bytes are not taken for the older layout.
  std::vector<uint8_t> current(78, 0);
  const uint32_t twenty = 20;
  std::memcpy(&current[8], &twenty, 4);
  std::memcpy(&current[56], &twenty, 4);
  std::memcpy(&current[60], &bx, 8);
  old.SetExAttr("CRoDimMarkTextProc", current.data(), 78);
  proc.TranslateRecord(&old);
  DWORD kept = 0;
  const auto* stored = static_cast<const uint8_t*>(old.GetExAttr("CRoDimMarkTextProc", &kept));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + kept), current);
}

// The arc symbol of a text at angle 0 on an unscaled layer runs through
// (-W/2, 1.25 h), (0, 1.75 h) and (W/2, 1.25 h) beside its base point, W and h
// being the cells of the laid-out text.
TEST(DimArcText, TheSymbolsThreePoints) {
  Sheet s;
  CRoVFont::SetFontFilePath(nullptr);
  CRoDtbRecord text;
  ChrInfo info{};
  info.Height = 5.0;
  info.Width = 4.0;
  const DPoint base{30, 20};
  text.SetDtChar(&base, &info, 0);
  text.SetDtCharString("12");
  text.SetFig(&s.fig);
  CRoDtbRecord arc;
  ASSERT_EQ(CRoDimArcTextProc::GetArcText(text, &arc, nullptr), 1);
  DtArc a{};
  ASSERT_EQ(arc.GetDtArc(&a), 1);
  const double W = 8.0, h = 5.0;
  for (const DPoint& p : {DPoint{-W / 2, 1.25 * h}, DPoint{0, 1.75 * h}, DPoint{W / 2, 1.25 * h}})
    EXPECT_NEAR(std::hypot(base.x + p.x - a.center.x, base.y + p.y - a.center.y), a.radius, 1e-9) << p.x;
  EXPECT_NEAR(a.center.x, base.x, 1e-9);
  // A record that is not a text has no symbol.
  CRoDtbRecord line;
  const DtLine l{{0, 0}, {1, 1}};
  line.SetDtLine(&l);
  EXPECT_EQ(CRoDimArcTextProc::GetArcText(line, &arc, nullptr), 0);
}

// Resolving an arc text in its own store leaves a plain text and writes one
// arc beside it in the dimension's node; with the symbol switched off only the
// text. A hidden arc text shows nothing, so it is dropped rather than written
// with a symbol that would show over nothing.
TEST(DimArcText, ResolvedIntoATextAndItsArc) {
  struct Case {
    const char* what;
    uint32_t attr;
    bool hidden;
    int texts, arcs;
  } cases[] = {{"with the symbol", 0, false, 1, 1}, {"symbol off", 0x200, false, 1, 0}, {"hidden", 0, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    CRoVFont::SetFontFilePath(nullptr);
    DimInfo di = s.info;
    di.Attr |= c.attr;
    std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
    dim->SetDimInfo(&di);
    auto* at = new CRoDimArcText(&s.fig);
    at->SetText(DPoint{90, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
    dim->AddEntTail(at, 1);
    at->ModifyDimString(31.4, 0.0, nullptr, nullptr);
    if (c.hidden) at->SetInvisible(1);
    ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
    const size_t before = s.Live().size();
    CRoDtbRecord rec = s.ReadRec(at->GetElemNo());
    CRoArrangeParam ap;
    ap.Init(&s.fig, nullptr, nullptr);
    CRoDimArcTextProc proc;
    ASSERT_EQ(proc.Resolve(&rec, &ap, nullptr, -1), 1);
    int texts = 0, arcs = 0;
    for (DWORD a : s.Live()) {
      const CRoDtbRecord r = s.ReadRec(a);
      if (r.IsCharType()) {
        ++texts;
        EXPECT_EQ(r.GetExAttrSize(), 0u);
      }
      if (r.IsArcType() || r.IsEllipseType()) {
        ++arcs;
        EXPECT_EQ(r.GetLinkFather(), dim->GetElemNo());
      }
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(arcs, c.arcs);
    EXPECT_EQ(s.Live().size(), before + c.arcs - (c.hidden ? 1 : 0));
  }
}

// An arc text drawn directly inside a placed part on a scaled layer gets its
// symbol where the view puts the text: the placement's point is taken in the
// layer's scale, as the view takes it for the text.
TEST(DimArcText, DrawnDirectlyUnderAPlacementOnAScaledLayer) {
  constexpr int kW = 240, kH = 160;
  Sheet s(kW, kH);
  CRoVFont::SetFontFilePath(nullptr);
  CRoLayer half;
  half.SetName("half");
  half.SetScale(1, 2, 1, 2);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(half, 7), 0);
  const DPoint ls = s.fig.GetLayerCtrl()->GetScale(7);
  ASSERT_NE(ls.x, 1.0);
  DimInfo di = s.info;
  di.CharInfo.Height = 10;
  di.CharInfo.Width = 8;
  di.CharInfo.Attr.pen = 1;
  std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
  dim->SetDimInfo(&di);
  auto* at = new CRoDimArcText(&s.fig);
  at->SetText(DPoint{100, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(at, 1);
  at->ModifyDimString(31.4, 0.0, nullptr, nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 7), 0);
  CRoDtbRecord rec = s.ReadRec(at->GetElemNo());
  ASSERT_EQ(rec.GetLayNo(), 7);
  const DPoint move{40, 30};

  s.Clear();
  ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  CRoArrangeParam place;
  s.vc->GetArrangeParam(&place);
  place.Pos = move;
  s.vc->SetArrangeParam(&place);
  CRoDimArcTextProc proc;
  EXPECT_EQ(proc.DrawElem(&rec, s.vc, -1), 0);
  s.vc->DrawEnd();
  const std::vector<COLORREF> got = s.Pixels();

  // The same text moved in the drawing as the view moves it on that layer, its symbol drawn unplaced.
  CRoDtbRecord moved(rec);
  const DPoint d{move.x / ls.x, move.y / ls.y};
  roPrllDtbRecord(&d, moved.GetDtbRecordPtr());
  CRoDtbRecord arc;
  ASSERT_EQ(CRoDimArcTextProc::GetArcText(moved, &arc, nullptr), 1);
  s.Clear();
  ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  s.vc->Draw(arc.GetDtbRecordPtr(), -1, nullptr);
  s.vc->DrawEnd();
  const std::vector<COLORREF> want = s.Pixels();
  EXPECT_GT(brask_test::InkCount(want), 10);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

// An arc text written again keeps the text gap of its settings in its block,
// as a plain dimension text does: storing 0 would lose the gap that the
// record transforms keep the text off its line with.
TEST(DimArcText, WrittenAgainKeepsItsTextGap) {
  Sheet s;
  CRoVFont::SetFontFilePath(nullptr);
  DimInfo di = s.info;
  di.TextGapL = 2.5;
  std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
  dim->SetDimInfo(&di);
  auto* at = new CRoDimArcText(&s.fig);
  at->SetText(DPoint{90, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(at, 1);
  at->ModifyDimString(31.4, 0.0, nullptr, nullptr);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  at->ModifyDimString(12.5, 0.0, nullptr, nullptr);
  dim->SetModifiedFlag(1, 1);
  ASSERT_NE(dim->Update(s.set), 0);
  const CRoDtbRecord rec = s.ReadRec(at->GetElemNo());
  DimTextAttr a{};
  CRoDimArcTextProc proc;
  ASSERT_EQ(proc.GetExAttr(const_cast<CRoDtbRecord*>(&rec), &a), 1);
  EXPECT_EQ(a.TextGap, 2.5);
}

// Arc texts, marks and an unknown dimension drawn through the draw loop
// against their records drawn with the view's own primitives, the arc
// symbol built from the text's box.
TEST(DimArcText, RenderAgainstReference) {
  constexpr int kW = 360, kH = 200;
  brask_test::ScratchDir fontDir("dimarc");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("R0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.CharInfo.Height = 14;
  di.CharInfo.Width = 10;
  di.CharInfo.Attr.pen = 1;
  di.CharInfo.Attr.Hbase = 1;
  std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
  dim->SetDimInfo(&di);
  auto* at = new CRoDimArcText(&s.fig);
  at->SetText(DPoint{90, 60}, 1, 0, 0.0, "", DIMATTR_TEXT);
  dim->AddEntTail(at, 1);
  at->ModifyDimString(31.4, 0.0, nullptr, nullptr);
  auto* turned = new CRoDimArcText(&s.fig);
  turned->SetText(DPoint{250, 40}, 1, 0, 30.0, "", DIMATTR_TEXT);
  dim->AddEntTail(turned, 1);
  turned->ModifyDimString(12.0, 0.0, nullptr, nullptr);
  auto* mark = new CRoDimArcMarkEnt(&s.fig);
  const DtLine ml{{40, 150}, {60, 170}};
  mark->SetLine(&ml, DIMATTR_ARCMARK);
  dim->AddEntTail(mark, 1);
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  // An unknown dimension of plain records beside it.
  std::unique_ptr<CRoDimension> other(s.Build(200, 330, 150));
  const int otherNo = other->Write(s.set, s.std, 0);
  ASSERT_GT(otherNo, 0);
  CRoDtbRecord node = s.ReadRec(otherNo);
  ASSERT_EQ(CRoDimUnknown::ChangeToUnknown(&node, 1), 1);
  const std::vector<COLORREF> got = s.Render();

  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (r.IsNodeType()) continue;
    r.ClearExAttr();
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  for (CRoDimText* t : {static_cast<CRoDimText*>(at), static_cast<CRoDimText*>(turned)}) {
    CRoDtbRecord arc;
    ASSERT_EQ(CRoDimArcTextProc::GetArcText(*t->RefDtbRecord(), &arc, nullptr), 1);
    DtArc a{};
    ASSERT_EQ(arc.GetDtArc(&a), 1);
    EXPECT_GT(a.radius, 1.0);
    ref.vc->Draw(arc.GetDtbRecordPtr(), -1, nullptr);
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/arctext_marks_unknown.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/arctext_marks_unknown_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 300);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

// Under a view placement that zooms without zooming characters, an arc text
// keeps its size and so does its arc symbol: the picture is the one of the
// same text placed where the zoom puts it.
TEST(DimArcText, TheSymbolKeepsTheTextsSizeUnderAZoomingPlacement) {
  constexpr int kW = 240, kH = 160;
  brask_test::ScratchDir fontDir("dimarczoom");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  auto draw = [&](double zoom, const DPoint& at) {
    Sheet s(kW, kH);
    DimInfo di = s.info;
    di.CharInfo.Height = 14;
    di.CharInfo.Width = 10;
    di.CharInfo.Attr.pen = 1;
    std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
    dim->SetDimInfo(&di);
    auto* t = new CRoDimArcText(&s.fig);
    t->SetText(at, 1, 0, 0.0, "", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    t->ModifyDimString(31.4, 0.0, nullptr, nullptr);
    s.Clear();
    EXPECT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    CRoArrangeParam place;
    s.vc->GetArrangeParam(&place);
    place.Zoom = DPoint{zoom, zoom};
    s.vc->SetArrangeParam(&place);
    EXPECT_EQ(t->Draw(s.vc), 1);
    s.vc->DrawEnd();
    return s.Pixels();
  };
  const std::vector<COLORREF> plain = draw(1.0, DPoint{120, 60});
  const std::vector<COLORREF> zoomed = draw(2.0, DPoint{60, 30});
  CRoVFont::SetFontFilePath(nullptr);
  EXPECT_GT(brask_test::InkCount(plain), 100);
  int diff = 0;
  for (size_t i = 0; i < plain.size(); ++i) diff += plain[i] != zoomed[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_marks_test
