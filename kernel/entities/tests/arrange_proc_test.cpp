// Tests kernel/entities/RoArrangeProc.cpp, RoArrangeResolve.cpp.
// The placed-part procedure's editing operations, tests and upgrade step,
// and resolving a styled part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "database/RoUnionProc.h"
#include "entities/RoHatching.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "entities/RoPicture.h"
#include "entities/tests/arrange_fixture.h"
#include "entities/tests/picture_fixture.h"
#include "database/RoElemMask.h"

namespace arrange_proc_test {

using namespace arrange_fixture;

struct Edits : Drawing {
  DWORD def = 0, top = 0, nested = 0, outerDef = 0;
  Edits() {
    def = Define("BaseModule::Figure::D");
    Line(arrNo, {0, 0}, {10, 0});
    End(arrNo);
    outerDef = Define("BaseModule::Figure::O");
    nested = Place(arrNo, def, "BaseModule::Figure::D", {5, 5}, 10, {2, 2});
    End(arrNo);
    const CRoAreaElemArray frame = RectFrame(0, 0, 10, 10, 1);
    top = Place(std, def, "BaseModule::Figure::D", {100, 50}, 30, {2, 3}, 0, &frame);
  }
};

TEST(ArrangeEdit, TopLevelPartsMoveTurnZoomAndMirrorWithTheirFrame) {
  Edits d;
  CRoDtbRecord p = d.Rec(d.std, d.top);
  const DPoint v{10, -5};
  ASSERT_EQ(p.MovePrll(&v), 1);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_DOUBLE_EQ(e->Pos.x, 110);
  EXPECT_DOUBLE_EQ(e->Pos.y, 45);
  CRoAreaElemArray f;
  ASSERT_EQ(CRoArrangeProc::GetAreaElemArray(&p, &f), 1);
  DRect box{1, 1, -1, -1};
  f.GetMaxRect(&box);
  EXPECT_DOUBLE_EQ(box.minX, 10);
  EXPECT_DOUBLE_EQ(box.minY, -5);
  // Rotating turns Pos about the centre and adds to the angle.
  const DPoint o{0, 0};
  ASSERT_EQ(p.MoveRote(&o, 90), 1);
  e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_NEAR(e->Pos.x, -45, 1e-9);
  EXPECT_NEAR(e->Pos.y, 110, 1e-9);
  EXPECT_DOUBLE_EQ(e->Angle, 120);
  // Zooming doubles Pos, Base and Zoom; with the zoom switch on, Zoom stays.
  const DPoint two{2, 2};
  ASSERT_EQ(p.MoveZoom(nullptr, &two, 0), 1);
  e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_NEAR(e->Pos.x, -90, 1e-9);
  EXPECT_DOUBLE_EQ(e->Zoom.x, 4);
  EXPECT_DOUBLE_EQ(e->Zoom.y, 6);
  CRoArrangeProc::SetZoomDisable(1);
  ASSERT_EQ(p.MoveZoom(nullptr, &two, 0), 1);
  e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_NEAR(e->Pos.x, -180, 1e-9);
  EXPECT_DOUBLE_EQ(e->Zoom.x, 4);
  { CRoArrangeProc fresh; }
  EXPECT_EQ(CRoArrangeProc::GetZoomDisable(), 0) << "constructing the procedure turns the switch off";
  // Mirroring in the y axis negates x of Pos only.
  const DtLine axis{{0, 0}, {0, 1}};
  const double angle = e->Angle;
  ASSERT_EQ(p.MoveMirr(&axis, 0), 1);
  e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_NEAR(e->Pos.x, 180, 1e-9);
  EXPECT_DOUBLE_EQ(e->Angle, angle);
  EXPECT_DOUBLE_EQ(e->Zoom.x, 4);
}

TEST(ArrangeEdit, PartsInsideDefinitionsOnlyTurnTheirPosition) {
  Edits d;
  CRoDtbRecord p = d.Rec(d.arrNo, d.nested);
  EXPECT_EQ(CRoArrangeProc::IsTopLevelArrange(&p), 0);
  const DPoint v{10, 10};
  ASSERT_EQ(p.MovePrll(&v), 1);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_DOUBLE_EQ(e->Pos.x, 5);
  const DPoint o{0, 0};
  ASSERT_EQ(p.MoveRote(&o, 90), 1);
  e = CRoArrangeProc::GetArrangeExAttr(&p);
  EXPECT_NEAR(e->Pos.x, -5, 1e-9);
  EXPECT_DOUBLE_EQ(e->Angle, 10);
  const DPoint two{2, 2};
  ASSERT_EQ(p.MoveZoom(nullptr, &two, 0), 1);
  EXPECT_DOUBLE_EQ(CRoArrangeProc::GetArrangeExAttr(&p)->Zoom.x, 2);
}

TEST(ArrangeEdit, LayerMaskValidityAndUpgrade) {
  Edits d;
  CRoDtbRecord p = d.Rec(d.std, d.top);
  CRoEntityProc* proc = p.GetSiEntityProc(0);
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->SetLayNoRecord(&p, 5), 1);
  EXPECT_EQ(p.GetLayNo(), 5);
  p.GetDtbRecordPtr()->etype |= DTB_ETYPE_ATTR;
  EXPECT_EQ(proc->SetLayNoRecord(&p, 5), 1);
  EXPECT_EQ(p.GetLayNo(), 0xFFFF);
  // Validity follows the definition.
  CRoDtbRecord q = d.Rec(d.std, d.top);
  EXPECT_EQ(proc->IsValid(&q), 1);
  ASSERT_EQ(d.arr.Remove(d.def), 1);
  EXPECT_EQ(proc->IsValid(&q), 0);
  // The style pen decides against a mask that excludes it.
  const DWORD styled = d.PlaceStyled(d.std, d.outerDef, "BaseModule::Figure::O", {0, 0}, 3, -1);
  CRoDtbRecord r = d.Rec(d.std, styled);
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  int pass = -1;
  EXPECT_EQ(proc->MaskTest(&r, mask, &pass), 0);
  EXPECT_EQ(pass, 1);
  mask.SetPenOFF(3, 0);
  EXPECT_EQ(proc->MaskTest(&r, mask, &pass), 1);
  EXPECT_EQ(pass, 0);
  // Bounds under a mask that rejects the part: an empty box.
  DRect box{};
  EXPECT_EQ(proc->GetMaxRect(&r, nullptr, 0, &mask, &box), 1);
  EXPECT_GT(box.minX, box.maxX);
  // Older symbol parts take the placement's layer.
  _ArrangeExAttr old = Placement(d.outerDef);
  const DWORD sym = d.arr.WriteBegin(d.std, 0, "BaseModule::Symbol::S", 0, &old, nullptr);
  d.arr.WriteEnd(d.std);
  CRoDtbRecord sr = d.Rec(d.std, sym);
  EXPECT_EQ(proc->TranslateRecord(&sr), 1);
  EXPECT_TRUE(CRoArrangeProc::GetArrangeExAttr(&sr)->Cond & SMBCOND_ACTIVELAYER);
  EXPECT_EQ(proc->TranslateRecord(&r), 0);
}

TEST(ArrangeResolve, StyledPartResolvesToAUnionWithItsStyle) {
  Edits d;
  const DWORD styled = d.PlaceStyled(d.std, d.def, "BaseModule::Symbol::bolt", {50, 50}, 4, 9);
  // A definition named as a symbol resolves under the part name.
  CRoDtbRecord def = d.Rec(d.arrNo, d.def);
  def.SetDtNode("BaseModule::Symbol::bolt");
  ASSERT_EQ(d.set->Update(def), 1);
  CRoDtbRecord p = d.Rec(d.std, styled);
  CRoArrangeParam t;
  const int before = d.set->GetRecordCount(d.std);
  ASSERT_EQ(p.GetSiEntityProc(0)->Resolve(&p, &t, d.set, d.std), 1);
  CRoDtbRecord node = d.Rec(d.std, static_cast<DWORD>(before + 1));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Union::部品::bolt");
  const _UnionExAttr* u = CRoUnionProc::GetExAttr(&node);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->first, 10u);
  EXPECT_EQ(u->pen, 4);
  EXPECT_EQ(u->color, 9);
  EXPECT_EQ(u->lineStyle, -1);
  // The line inside keeps its own pen.
  CRoDtbRecord line;
  node.LoopChildLink(0,
                     [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                       *reinterpret_cast<CRoDtbRecord*>(l) = *r;
                       return 0;
                     },
                     reinterpret_cast<LONG_PTR>(&line));
  EXPECT_EQ(line.GetPen(), 1);
  DtLine l{};
  ASSERT_TRUE(line.GetDtLine(&l));
  EXPECT_DOUBLE_EQ(l.start.x, 50);
  EXPECT_DOUBLE_EQ(l.end.x, 60);
}

TEST(ArrangeResolve, DefinitionInAnotherUnitResolvesScaled) {
  Edits d;
  CRoDtbRecord def = d.Rec(d.arrNo, d.def);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&def);
  e->Zoom = DPoint{10, 10};
  e->Cond |= SMBCOND_UNIT;
  ASSERT_EQ(d.set->Update(def), 1);
  const DWORD p = d.Place(d.std, d.def, "BaseModule::Figure::D", {0, 0});
  CRoDtbRecord r = d.Rec(d.std, p);
  CRoArrangeParam t;
  t.Init(&d.fig, d.set->GetPtr(d.std), nullptr);
  const int before = d.set->GetRecordCount(d.std);
  ASSERT_EQ(r.GetSiEntityProc(0)->Resolve(&r, &t, d.set, d.std), 1);
  CRoDtbRecord line = d.Rec(d.std, static_cast<DWORD>(before + 2));
  DtLine l{};
  ASSERT_TRUE(line.GetDtLine(&l));
  EXPECT_DOUBLE_EQ(l.end.x, 100) << "a definition in unit 10 in a drawing of unit 1";
}

// A placed part whose own resolving fails is not written as it stands by the
// record's resolve: its link would point into definitions that the target
// store's drawing does not hold.
TEST(ArrangeResolve, APlacedPartThatCannotBeResolvedIsNotWrittenAsItStands) {
  Drawing d;
  CRoLayer layer;
  layer.SetName("plain");
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(layer, 4), 0);
  const DWORD def = d.Define("BaseModule::Figure::F");
  const DtArc huge{{0, 0}, 1e8, 0, 360, DTARC_FULL | DTARC_AREA};
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &huge, &d.ink), 0);
  d.End(d.arrNo);
  const CRoAreaElemArray frame = RectFrame(-10, -10, 10, 10, 0);
  const DWORD p = d.Place(d.std, def, "BaseModule::Figure::F", {0, 0}, 0, {1, 1}, 0, &frame, 4);
  const int other = d.set->Create("OTHER");
  ASSERT_GE(other, 0);
  CRoDtbRecord r = d.Rec(d.std, p);
  CRoArrangeParam t;
  EXPECT_EQ(r.Resolve(d.set, other, &t), 0);
  // Nothing live is left there: no placed part with its link, no part node.
  for (int a = 1; a <= d.set->GetRecordCount(other); ++a) {
    CRoDtbRecord left = d.Rec(other, DWORD(a));
    EXPECT_TRUE(left.IsDelete() != 0 || left.GetSiEntityProc(0) == nullptr) << a;
  }
}

}  // namespace arrange_proc_test

namespace arrange_proc_test {

// Resolving a part clipped by its frame (-10..10 both ways, not shown).
struct Clipped : Drawing {
  std::vector<CRoDtbRecord> out;
  explicit Clipped(const std::function<void(Clipped&)>& content, uint32_t cond = 0) {
    const DWORD def = Define("BaseModule::Figure::C");
    content(*this);
    End(arrNo);
    const CRoAreaElemArray frame = RectFrame(-10, -10, 10, 10, 0);
    const DWORD p = Place(std, def, "BaseModule::Figure::C", {0, 0}, 0, {1, 1}, cond, &frame);
    CRoDtbRecord r = Rec(std, p);
    CRoArrangeParam t;
    const int first = set->GetRecordCount(std) + 1;
    EXPECT_EQ(r.GetSiEntityProc(0)->Resolve(&r, &t, set, std), 1);
    for (int a = first + 1; a <= set->GetRecordCount(std); ++a) {
      CRoDtbRecord x;
      if (set->Read(std, static_cast<DWORD>(a), &x) >= 0 && !x.IsDelete() && x.GetEtype() != 0) out.push_back(x);
    }
  }
};

TEST(ArrangeResolve, ClippingKeepsThePiecesInsideTheFrame) {
  Clipped c([](Clipped& d) {
    LinAttr tipped = d.ink;
    tipped.startTip = 1;
    tipped.endTip = 2;
    const DtLine across{{-50, 0}, {50, 0}};
    d.set->Write(d.arrNo, 0xFFFF, &across, &tipped);
    const DtLine from{{0, 5}, {30, 5}};
    d.set->Write(d.arrNo, 0xFFFF, &from, &tipped);
    const DtLine outside{{-50, 50}, {50, 50}};
    d.set->Write(d.arrNo, 0xFFFF, &outside, &d.ink);
    const PntAttr pa{1, 0, 0};
    const DPoint onEdge{10, 5}, in{0, -5};
    d.set->Write(d.arrNo, 0xFFFF, &onEdge, &pa);
    d.set->Write(d.arrNo, 0xFFFF, &in, &pa);
  });
  ASSERT_EQ(c.out.size(), 3u);
  DtLine l{};
  ASSERT_TRUE(c.out[0].GetDtLine(&l));
  EXPECT_NEAR(std::min(l.start.x, l.end.x), -10, 1e-9);
  EXPECT_NEAR(std::max(l.start.x, l.end.x), 10, 1e-9);
  int s = -1, e = -1;
  c.out[0].GetTip(&s, &e);
  EXPECT_EQ(s, 0) << "the middle stretch carries no tips";
  EXPECT_EQ(e, 0);
  ASSERT_TRUE(c.out[1].GetDtLine(&l));
  EXPECT_NEAR(l.start.x, 0, 1e-9);
  EXPECT_NEAR(l.end.x, 10, 1e-9);
  c.out[1].GetTip(&s, &e);
  EXPECT_EQ(s, 1) << "a stretch that starts at the line's own start keeps its start tip";
  EXPECT_EQ(e, 0);
  DPoint p{};
  ASSERT_TRUE(c.out[2].GetDtPoint(&p)) << "the point on the frame's edge is dropped";
  EXPECT_DOUBLE_EQ(p.y, -5);
}

TEST(ArrangeResolve, ClippingKeepsTextsWholeOrDropsThem) {
  Clipped c([](Clipped& d) {
    ChrInfo info{};
    info.Height = 2;
    info.Width = 2;
    info.Attr.pen = 1;
    const DPoint in{8, 0}, out{40, 40};
    d.set->Write(d.arrNo, 0xFFFF, &in, &info, "ABCDEFGH");
    d.set->Write(d.arrNo, 0xFFFF, &out, &info, "XY");
  });
  ASSERT_EQ(c.out.size(), 1u);
  CString text;
  c.out[0].GetDtCharString(&text);
  EXPECT_STREQ(text, "ABCDEFGH");
}

// A text is judged by the box of the text it shows: a title keyword that
// expands into a long name reaches into the frame and keeps the text.
TEST(ArrangeResolve, ClippingJudgesATextByItsExpandedKeywords) {
  Clipped c([](Clipped& d) {
    d.fig.GetFigInt()->SetFigInfoString("Name", "ABCDEFGHIJKLMNOPQRST");
    ChrInfo info{};
    info.Height = 2;
    info.Width = 2;
    info.Attr.pen = 1;
    const DPoint at{-34, 0};
    d.set->Write(d.arrNo, 0xFFFF, &at, &info, "%M%");
  });
  ASSERT_EQ(c.out.size(), 1u);
  CString text;
  c.out[0].GetDtCharString(&text);
  EXPECT_STREQ(text, "%M%") << "the text is kept as it is stored";
}

// Resolving only the children: nodes are kept whole inside the frame, clipped
// record by record across it and dropped outside it.
TEST(ArrangeResolve, ChildResolvingJudgesNodesByTheirBox) {
  Clipped c(
      [](Clipped& d) {
        DWORD a = 0;
        d.set->WriteNodeBegin(d.arrNo, "BaseModule::Group::in", 0, &a);
        d.Line(d.arrNo, {-5, -5}, {5, -5});
        d.Line(d.arrNo, {-5, 5}, {5, 5});
        d.set->NodeEnd(d.arrNo, -1);
        d.set->WriteNodeBegin(d.arrNo, "BaseModule::Group::across", 0, &a);
        d.Line(d.arrNo, {0, 0}, {40, 0});
        d.Line(d.arrNo, {20, 20}, {40, 20});
        d.set->NodeEnd(d.arrNo, -1);
        d.set->WriteNodeBegin(d.arrNo, "BaseModule::Group::out", 0, &a);
        d.Line(d.arrNo, {50, 50}, {60, 50});
        d.set->NodeEnd(d.arrNo, -1);
      },
      SMBCOND_RESOLVECHILD);
  std::vector<std::string> kinds;
  for (const CRoDtbRecord& r : c.out) {
    DtLine l{};
    if (r.IsNodeType())
      kinds.push_back(r.GetDtNode());
    else if (r.GetDtLine(&l))
      kinds.push_back("line " + std::to_string(int(l.start.x)) + ".." + std::to_string(int(l.end.x)));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"BaseModule::Group::in", "line -5..5", "line -5..5", "line 0..10"}));
}

// Resolving only the children keeps pictures and hatchings, which have no
// children to measure: a picture inside the frame is copied whole, a
// hatching across it is resolved and its lines clipped.
TEST(ArrangeResolve, ChildResolvingKeepsPicturesAndClipsHatchings) {
  Clipped c(
      [](Clipped& d) {
        CRoPicture pic;
        _PictureParam param;
        std::memcpy(&param, picture_fixture::InfoBlock(108, 110, 13, {-8, -8}, 6, 4).data(), sizeof param);
        param.LayNo = 0;
        pic.SetParam(&param);
        pic.GetInfo()->Format = 13;
        ASSERT_GT(pic.Write(d.set, d.arrNo, 0), 0);
        _HatchParam lines;
        std::memset(&lines, 0, sizeof lines);
        lines.Kind = 1;
        lines.Flags = 0;  // pitches in paper units
        lines.Line.PitchCount = 1;
        lines.Line.Pitch[0] = 4;
        lines.Line.AngleCount = 1;
        CRoHatching h;
        h.SetParam(&lines);
        const DRect square{-20, -20, 20, 20};
        h.AddLoop(&square);
        ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
      },
      SMBCOND_RESOLVECHILD);
  int pictures = 0, lines = 0;
  for (const CRoDtbRecord& r : c.out) {
    DtLine l{};
    if (r.IsNodeType() && r.IsNodeTypePic()) ++pictures;
    if (!r.GetDtLine(&l)) continue;
    ++lines;
    for (const DPoint& p : {l.start, l.end}) {
      EXPECT_LE(std::fabs(p.x), 10 + 1e-9);
      EXPECT_LE(std::fabs(p.y), 10 + 1e-9);
    }
  }
  EXPECT_EQ(pictures, 1);
  EXPECT_GE(lines, 4) << "the hatching's lines inside the frame";
}

// A hatching wholly inside the frame is copied whole when only the children
// are resolved: it stays a hatching instead of becoming its lines.
TEST(ArrangeResolve, ChildResolvingCopiesAHatchingInsideTheFrameWhole) {
  Clipped c(
      [](Clipped& d) {
        _HatchParam lines;
        std::memset(&lines, 0, sizeof lines);
        lines.Kind = 1;
        lines.Line.PitchCount = 1;
        lines.Line.Pitch[0] = 2;
        lines.Line.AngleCount = 1;
        CRoHatching h;
        h.SetParam(&lines);
        const DRect square{-5, -5, 5, 5};
        h.AddLoop(&square);
        ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
      },
      SMBCOND_RESOLVECHILD);
  int hatchings = 0, resolved = 0;
  for (const CRoDtbRecord& r : c.out) {
    if (r.IsNodeType() && std::strcmp(r.GetDtNode(), "BaseModule::Hatching::Line") == 0) ++hatchings;
    if (r.IsNodeType() && std::strncmp(r.GetDtNode(), "BaseModule::Group::Hatching::", 29) == 0) ++resolved;
  }
  EXPECT_EQ(hatchings, 1);
  EXPECT_EQ(resolved, 0);
}

// A whole element inside the frame is the record itself when only the
// children are resolved, else a new record without the original's attached
// data.
TEST(ArrangeResolve, WholeElementsAreNewRecordsUnlessChildrenAreResolved) {
  for (uint32_t cond : {0u, uint32_t(SMBCOND_RESOLVECHILD)}) {
    Clipped c(
        [](Clipped& d) {
          CRoDtbRecord l;
          const DtLine in{{-5, 0}, {5, 0}};
          l.SetDtLine(&in);
          l.SetLineAttr(&d.ink);
          l.SetLayNo(0xFFFF);
          const char note[] = "note";
          ASSERT_EQ(l.SetSubExAttr("Note", note, sizeof note), 1);
          ASSERT_GT(d.set->Write(d.arrNo, l), 0);
        },
        cond);
    ASSERT_EQ(c.out.size(), 1u) << cond;
    const CRoDtbRecord& r = c.out.back();
    EXPECT_EQ(r.GetSubExAttr("Note", static_cast<DWORD*>(nullptr)) != nullptr, cond != 0) << cond;
  }
}

// A stretch cut by the frame is a new record with the line's attributes, not
// the record itself, also when the children are resolved.
TEST(ArrangeResolve, StretchesAreNewRecords) {
  for (uint32_t cond : {0u, uint32_t(SMBCOND_RESOLVECHILD)}) {
    SCOPED_TRACE(cond);
    Clipped c(
        [](Clipped& d) {
          CRoDtbRecord l;
          const DtLine across{{-50, 0}, {50, 0}};
          l.SetDtLine(&across);
          l.SetLineAttr(&d.ink);
          l.SetLayNo(0xFFFF);
          const char note[] = "note";
          ASSERT_EQ(l.SetSubExAttr("Note", note, sizeof note), 1);
          ASSERT_GT(d.set->Write(d.arrNo, l), 0);
        },
        cond);
    ASSERT_EQ(c.out.size(), 1u);
    const CRoDtbRecord& r = c.out.back();
    DtLine l{};
    ASSERT_TRUE(r.GetDtLine(&l));
    EXPECT_NEAR(std::fabs(l.end.x - l.start.x), 20, 1e-9);
    EXPECT_EQ(r.GetPen(), int(c.ink.pen));
    EXPECT_EQ(r.GetSubExAttr("Note", static_cast<DWORD*>(nullptr)), nullptr);
  }
}

// A clipping that fails (a filled area too large to resolve into scan lines)
// fails the resolve on a scaled layer as on a plain one.
TEST(ArrangeResolve, AFailedClipFailsTheResolveOnAScaledLayerToo) {
  for (bool scaled : {false, true}) {
    Drawing d;
    CRoLayer layer;
    layer.SetName("scaled");
    if (scaled) layer.SetScale(2, 1, 2, 1);
    ASSERT_GE(d.fig.GetLayerCtrl()->Add(layer, 4), 0);
    const DWORD def = d.Define("BaseModule::Figure::F");
    const DtArc huge{{0, 0}, 1e8, 0, 360, DTARC_FULL | DTARC_AREA};
    ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &huge, &d.ink), 0);
    d.End(d.arrNo);
    const CRoAreaElemArray frame = RectFrame(-10, -10, 10, 10, 0);
    const DWORD p = d.Place(d.std, def, "BaseModule::Figure::F", {0, 0}, 0, {1, 1}, 0, &frame, 4);
    CRoDtbRecord r = d.Rec(d.std, p);
    CRoArrangeParam t;
    EXPECT_EQ(r.GetSiEntityProc(0)->Resolve(&r, &t, d.set, d.std), 0) << (scaled ? "scaled" : "plain");
  }
}

}  // namespace arrange_proc_test
