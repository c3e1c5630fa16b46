// Tests kernel/automation/AutRoHatching.cpp: the hatching object and its
// parameter objects as a script reaches them through IDispatch, on hatchings
// of their own and on hatching records of a drawing made by the kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoHatching.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "DispatchClient.h"
#include "ScratchDir.h"
#include "ViewSheet.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

Var Create(const char* name) { return Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }
template <class W>
W* Obj(const Var& v) {
  return brask::aut::Arg<W>(v.Dispatch());
}
// A copy of a packed field (the test macros bind references).
template <class T>
T Val(T v) {
  return v;
}
const _HatchParam& ParamOf(const Var& hatching) { return Obj<CAutRoDtHatching>(hatching)->Head()->Param; }

Var LineObj(DPoint a, DPoint b) { return Var::Taken(brask::aut::NewDetached<CAutRoDtLine>(DtLine{a, b})); }

// The square (x0,y0)-(x1,y1) as the next loop of a hatching.
void AddSquare(DispClient& h, double x0, double y0, double x1, double y1) {
  const DPoint c[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.Call("AddLoop", {LineObj(c[i], c[i + 1]), Var(-1), Var(-1)}).Long(), 1);
  h.Call("AddLoop", {Var(), Var(-1), Var(-1)});
}

// A parameter record whose bytes all differ: a round trip that drops or
// moves one shows.
void FillBytes(_HatchParam* p, uint32_t kind, size_t size) {
  auto* b = reinterpret_cast<uint8_t*>(&p->Fill);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 7 + 3);
  p->Kind = kind;
}

TEST(AutHatching, EveryScriptNameAnswersItsTypeTextAndItsMembersById) {
  struct {
    const char* name;
    const char* type;
    const char* member;
    DISPID id;
  } cases[] = {{"AutRoDtHatching", "AutRoDtHatching", "LoopOption", 13},
               {"AutRoHatchAttr", "HATCHATTR", "Duplicate", 5},
               {"AutRoHatchFill", "AutRoHatchFill", "Duplicate", 5},
               {"AutRoHatchSxfArea", "AutRoHatchSxfArea", "Option", 4},
               {"AutRoHatchLine", "AutRoHatchLine", "Angle", 9},
               {"AutRoHatchPattern", "AutRoHatchPattern", "Duplicate", 11},
               {"AutRoHatchSxfLine", "AutRoHatchSxfLine", "Line", 6}};
  for (const auto& k : cases) {
    Var obj = Create(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient c(obj.Dispatch());
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.type);
    EXPECT_EQ(c.Invoke(1, DISPATCH_PROPERTYGET).Text(), k.type);
    EXPECT_EQ(c.Id(k.member), k.id) << k.name;
  }
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoHatchSxfAttr"), nullptr);  // handed out only
}

TEST(AutHatching, TypeTakesTheKnownKindsOnly) {
  Var h = Create("AutRoDtHatching");
  DispClient c(h.Dispatch());
  struct {
    LONG set;
    LONG after;
  } cases[] = {{1, 1}, {4, 1}, {7, 1}, {-1, 1}, {5, 5}, {3, 3}, {6, 3}, {2, 2}, {0, 0}};
  for (const auto& k : cases) {
    c.Invoke(2, DISPATCH_PROPERTYPUT, {Var(k.set)});  // "Type" by its DISPID
    EXPECT_EQ(c.Get("Type").Long(), k.after) << k.set;
  }
}

// ACFrameForceColor is the process-wide override of hatching frames, shared
// by every hatching object and the entity.
TEST(AutHatching, TheFrameColourOverrideIsTheProcesssOwn) {
  const int before = CRoHatching::GetACFrameForceColor();
  Var a = Create("AutRoDtHatching"), b = Create("AutRoDtHatching");
  DispClient(a.Dispatch()).Put("ACFrameForceColor", Var(LONG(5)));
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), 5);
  EXPECT_EQ(DispClient(b.Dispatch()).Get("ACFrameForceColor").Long(), 5);
  CRoHatching::SetACFrameForceColor(before);
  EXPECT_EQ(DispClient(a.Dispatch()).Get("ACFrameForceColor").Long(), before);
}

// Each kind's parameter object copied out of one hatching and into another
// carries every byte of its record, the bytes no member shows included.
TEST(AutHatching, ParameterBlocksRoundTripByteForByte) {
  struct {
    uint32_t kind;
    size_t size;
    const char* type;
  } cases[] = {{0, 47, "AutRoHatchFill"},
               {1, 131, "AutRoHatchLine"},
               {2, 119, "AutRoHatchPattern"},
               {3, 180, "AutRoHatchSxfLine"},
               {5, 47, "AutRoHatchSxfArea"}};
  for (const auto& k : cases) {
    Var from = Create("AutRoDtHatching");
    Var to = Create("AutRoDtHatching");
    FillBytes(&Obj<CAutRoDtHatching>(from)->Head()->Param, k.kind, k.size);
    DispClient src(from.Dispatch()), dst(to.Dispatch());
    Var data = src.Call("GetHatchData");
    ASSERT_NE(data.Dispatch(), nullptr) << k.type;
    DispClient d(data.Dispatch());
    EXPECT_EQ(d.Get("ObjTypeName").Text(), k.type);
    Var copy = d.Call("Duplicate");
    ASSERT_NE(copy.Dispatch(), nullptr) << k.type;
    EXPECT_EQ(dst.Call("SetHatchData", {copy}).Long(), 1) << k.type;
    EXPECT_EQ(dst.Get("Type").Long(), LONG(k.kind));
    EXPECT_EQ(std::memcmp(&ParamOf(from).Fill, &ParamOf(to).Fill, k.size), 0) << k.type;
  }
  Var h = Create("AutRoDtHatching");
  Obj<CAutRoDtHatching>(h)->Head()->Param.Kind = 4;
  EXPECT_EQ(DispClient(h.Dispatch()).Call("GetHatchData").Dispatch(), nullptr);
}

TEST(AutHatching, BoundParameterObjectsChangeTheHatchingAtOnce) {
  Var h = Create("AutRoDtHatching");
  DispClient hc(h.Dispatch());
  hc.Put("Type", Var(1));
  Var line = hc.Call("GetHatchData");
  DispClient lc(line.Dispatch());
  lc.Put("nPitch", Var(9));
  EXPECT_EQ(Val(ParamOf(h).Line.PitchCount), 4);
  lc.Put("nAngle", Var(2));
  EXPECT_EQ(Val(ParamOf(h).Line.AngleCount), 2);
  struct {
    LONG index;
    double write, read;
  } pitches[] = {{0, 1.5, 1.5}, {3, 2.5, 2.5}, {4, 9.0, 0.0}, {-1, 9.0, 0.0}};
  for (const auto& k : pitches) {
    lc.Invoke(lc.Id("Pitch"), DISPATCH_PROPERTYPUT, {Var(k.index), Var(k.write)});
    EXPECT_EQ(lc.Get("Pitch", {Var(k.index)}).Double(), k.read) << k.index;
  }
  EXPECT_EQ(Val(ParamOf(h).Line.Pitch[3]), 2.5);
  // The base point lies unaligned in the packed record.
  Var base = lc.Get("Base");
  DispClient(base.Dispatch()).Put("x", Var(12.25));
  EXPECT_EQ(Val(ParamOf(h).Line.Base.x), 12.25);
  EXPECT_EQ(DispClient(base.Dispatch()).Get("ObjTypeName").Text(), "AutRoDtPoint");
  Var attr = lc.Get("Attr");
  DispClient ac(attr.Dispatch());
  ac.Put("Pen", Var(0x1FF));
  ac.Put("ColorNo", Var(0x12345));
  EXPECT_EQ(Val(ParamOf(h).Line.Attr.Pen), 0xFF);
  EXPECT_EQ(ac.Get("ColorNo").Long(), 0x2345);
  // A detached copy of the attribute keeps pen, colour and style only.
  Obj<CAutRoDtHatching>(h)->Head()->Param.Line.Attr.Reserved[1] = 9;
  Var dup = ac.Call("Duplicate");
  EXPECT_EQ(Obj<CAutRoHatchAttr>(dup)->pGetData()->Reserved[1], 0);
  EXPECT_EQ(DispClient(dup.Dispatch()).Get("Pen").Long(), 0xFF);

  hc.Put("Type", Var(3));
  Var sxf = hc.Call("GetHatchData");
  DispClient sc(sxf.Dispatch());
  EXPECT_EQ(sc.Get("Line", {Var(4)}).Dispatch(), nullptr);
  EXPECT_EQ(sc.Get("Line", {Var(-1)}).Dispatch(), nullptr);
  Var set2 = sc.Get("Line", {Var(2)});
  DispClient s2(set2.Dispatch());
  s2.Put("Pitch", Var(3.75));
  Var offset = s2.Get("Offset");
  DispClient(offset.Dispatch()).Put("y", Var(-4.5));
  EXPECT_EQ(Val(ParamOf(h).Sxf.Set[2].Pitch), 3.75);
  EXPECT_EQ(Val(ParamOf(h).Sxf.Set[2].Offset.y), -4.5);
  // The count is stored as given, beyond the four line slots too.
  for (const LONG given : {17, -3, 2, 4}) {
    sc.Put("nLine", Var(given));
    EXPECT_EQ(Val(ParamOf(h).Sxf.Count), given) << given;
    EXPECT_EQ(sc.Get("nLine").Long(), given) << given;
  }
}

// A view of a point packed in a parameter record, handed to another object's
// member after its record changed through a second view: the member takes
// the record's point, and a change it makes lands in the record.
TEST(AutHatching, APackedPointViewHandedToAMemberIsTheRecordsPoint) {
  Var h = Create("AutRoDtHatching");
  DispClient hc(h.Dispatch());
  hc.Put("Type", Var(1));
  Var line = hc.Call("GetHatchData");
  DispClient lc(line.Dispatch());
  Var stale = lc.Get("Base");  // made while the base is (0, 0)
  DispClient(lc.Get("Base").Dispatch()).Put("x", Var(5.0));
  Var calc = Create("AutRoCalc");
  DispClient cc(calc.Dispatch());
  Var origin = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{0, 0}));
  EXPECT_DOUBLE_EQ(cc.Call("DistElem", {stale, origin, Var()}).Double(), 5.0);
  Var copy = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{0, 0}));
  EXPECT_EQ(DispClient(copy.Dispatch()).Call("Set", {stale}).Long(), 1);
  EXPECT_EQ(Obj<CAutRoDtPoint>(copy)->pGetData()->x, 5.0);
  Var pattern = Create("AutRoHatchPattern");
  EXPECT_EQ(DispClient(pattern.Dispatch()).Call("SetPattern", {Var(), Var(0), stale, Var(0)}).Long(), 1);
  EXPECT_EQ(Obj<CAutRoHatchPattern>(pattern)->GetSource().base.x, 5.0);
  EXPECT_EQ(cc.Call("Rotate", {stale, origin, Var(90.0)}).Long(), 1);
  EXPECT_NEAR(Val(ParamOf(h).Line.Base.x), 0.0, 1e-12);
  EXPECT_NEAR(Val(ParamOf(h).Line.Base.y), 5.0, 1e-12);
}

TEST(AutHatching, APatternObjectWorksOnItsOwnCopy) {
  Var byName = Create("AutRoHatchPattern");
  DispClient pn(byName.Dispatch());
  EXPECT_EQ(pn.Get("PatternNo").Long(), -1);
  EXPECT_EQ(pn.Get("Angle").Double(), 0.0);
  EXPECT_EQ(pn.Get("PitchDist", {Var(0)}).Double(), -1.0);
  EXPECT_EQ(pn.Get("Base").Dispatch(), nullptr);
  EXPECT_EQ(pn.Call("Duplicate").Dispatch(), nullptr);
  pn.Put("Angle", Var(30.0));
  EXPECT_EQ(pn.Get("Angle").Double(), 0.0);
  Var h = Create("AutRoDtHatching");
  DispClient hc(h.Dispatch());
  EXPECT_EQ(hc.Call("SetHatchData", {byName}).Long(), 0);

  Obj<CAutRoDtHatching>(h)->Head()->Param.Kind = 2;
  Obj<CAutRoDtHatching>(h)->Head()->Param.Pattern.PatternId = 7;
  Obj<CAutRoDtHatching>(h)->Head()->Param.Pattern.Pitch[1].Distance = 2.5;
  Var got = hc.Call("GetHatchData");
  DispClient gc(got.Dispatch());
  gc.Put("Angle", Var(45.0));
  EXPECT_EQ(Val(ParamOf(h).Pattern.Angle), 0.0);  // not until SetHatchData
  Var zoom = gc.Get("Zoom");
  DispClient(zoom.Dispatch()).Put("y", Var(3.0));
  struct {
    LONG index;
    double read;
  } dists[] = {{1, 2.5}, {2, 0.0}, {3, -1.0}, {-1, -1.0}};
  Var dup = gc.Call("Duplicate");
  DispClient dc(dup.Dispatch());
  for (const auto& k : dists) EXPECT_EQ(dc.Get("PitchDist", {Var(k.index)}).Double(), k.read) << k.index;
  EXPECT_EQ(dc.Get("PatternNo").Long(), 7);
  EXPECT_EQ(dc.Get("Angle").Double(), 45.0);
  EXPECT_EQ(hc.Call("SetHatchData", {got}).Long(), 1);
  EXPECT_EQ(Val(ParamOf(h).Pattern.Angle), 45.0);
  EXPECT_EQ(Val(ParamOf(h).Pattern.Zoom.y), 3.0);

  // The source: a drawing object's drawing, its active store, a base point.
  Var figObj = Create("AutRoFig");
  CRoFig* fig = Obj<CAutRoFig>(figObj)->pGetData();
  Var base = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{3, 4}));
  EXPECT_EQ(gc.Call("SetPattern", {figObj, Var(-1), base, Var(1)}).Long(), 1);
  EXPECT_EQ(hc.Call("SetHatchData", {got}).Long(), 1);
  CRoFig* srcFig = nullptr;
  int srcNo = 0, replace = 0;
  DPoint at{};
  Obj<CAutRoDtHatching>(h)->pGetData()->GetPattern(&srcFig, &srcNo, &at, &replace);
  EXPECT_EQ(srcFig, fig);
  EXPECT_EQ(srcNo, fig->GetDtbCtrl()->GetActiveDtbNo());
  EXPECT_EQ(at.y, 4.0);
  EXPECT_EQ(replace, 1);
  // The drawing object goes with its drawing: the hatching lets go of it
  // before it writes itself.
  figObj = Var();
  brask_test::ViewSheet sheet(20, 20);
  Obj<CAutRoDtHatching>(h)->Build(sheet.set, -1);
  Obj<CAutRoDtHatching>(h)->pGetData()->GetPattern(&srcFig, nullptr, nullptr, nullptr);
  EXPECT_EQ(srcFig, nullptr);
  // Not a drawing object: no source drawing.
  EXPECT_EQ(gc.Call("SetPattern", {base, Var(5), Var(), Var(0)}).Long(), 1);
  EXPECT_EQ(Obj<CAutRoHatchPattern>(got)->SourceFig(), nullptr);
  EXPECT_EQ(Obj<CAutRoHatchPattern>(got)->GetSource().nDtbNo, 5);

  EXPECT_EQ(pn.Call("SetPatternFile", {Var(""), Var(), Var(0)}).Long(), 0);
  EXPECT_EQ(gc.Call("SetPatternFile", {Var("/nonexistent/pattern.zpw"), Var(), Var(0)}).Long(), 0);
  EXPECT_EQ(Obj<CAutRoHatchPattern>(got)->GetSource().nDtbNo, 5);  // kept after a failed load
}

// A pattern hatching whose source drawing has closed is written by the
// store set object without it.
TEST(AutHatching, AStoreSetWritesAPatternWhoseSourceDrawingHasClosed) {
  brask_test::ViewSheet sheet(20, 20);
  Var set = Var::Taken(brask::aut::HandOut(new CAutRoDtbCtrl(sheet.set)));
  Var h = Create("AutRoDtHatching");
  DispClient hc(h.Dispatch());
  Obj<CAutRoDtHatching>(h)->Head()->Param.Kind = 2;
  AddSquare(hc, 2, 2, 8, 8);
  Var got = hc.Call("GetHatchData");
  DispClient gc(got.Dispatch());
  Var figObj = Create("AutRoFig");
  CRoFig* src = Obj<CAutRoFig>(figObj)->pGetData();
  const DtLine l{{0, 0}, {1, 1}};
  src->GetDtbCtrl()->Write(src->GetDtbCtrl()->GetActiveDtbNo(), 0, &l, nullptr);
  EXPECT_EQ(gc.Call("SetPattern", {figObj, Var(-1), Var(), Var(0)}).Long(), 1);
  ASSERT_EQ(hc.Call("SetHatchData", {got}).Long(), 1);
  figObj = Var();  // the drawing object deletes its drawing
  got = Var();
  DispClient(set.Dispatch()).Call("WriteRecord", {Var(LONG(-1)), h});
  CRoFig* left = nullptr;
  Obj<CAutRoDtHatching>(h)->pGetData()->GetPattern(&left, nullptr, nullptr, nullptr);
  EXPECT_EQ(left, nullptr);
}

// A pattern drawing loaded from a file is used at 1:1 and lives as long as
// a hatching that took it.
TEST(AutHatching, APatternFileIsLoadedAtFullScale) {
  brask_test::ScratchDir dir("hatchpat");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.Path("pattern.zpw");
  {
    CRoFig drawing;
    CRoFig* fig = &drawing;
    const DRect area{0, 0, 100, 50};
    fig->GetFigInt()->SetArea(&area, 1);
    fig->GetFigInt()->SetFigScale(1, 2, 0, nullptr);
    const DtLine l{{0, 0}, {10, 0}};
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    ASSERT_GT(fig->GetDtbCtrl()->Write(fig->GetDtbCtrl()->GetActiveDtbNo(), 0, &l, &ink), 0);
    ASSERT_EQ(roGetFigManager()->DoSave(path.c_str(), fig, nullptr, nullptr, nullptr), 1);
  }
  Var h = Create("AutRoDtHatching");
  Obj<CAutRoDtHatching>(h)->Head()->Param.Kind = 2;
  DispClient hc(h.Dispatch());
  Var pat = hc.Call("GetHatchData");
  DispClient pc(pat.Dispatch());
  Var base = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{1, 2}));
  ASSERT_EQ(pc.Call("SetPatternFile", {Var(path.c_str()), base, Var(1)}).Long(), 1);
  CRoFig* loaded = Obj<CAutRoHatchPattern>(pat)->SourceFig();
  ASSERT_NE(loaded, nullptr);
  EXPECT_DOUBLE_EQ(loaded->GetFigInt()->GetFigScale(), 1.0);
  DRect area{};
  loaded->GetFigInt()->GetArea(&area);
  EXPECT_DOUBLE_EQ(area.maxX, 50.0);
  CRoDtbRecord rec;
  ASSERT_GE(loaded->GetDtbCtrl()->Read(loaded->GetDtbCtrl()->GetActiveDtbNo(), 1, &rec), 0);
  DtLine line{};
  ASSERT_EQ(rec.GetDtLine(&line), 1);
  EXPECT_DOUBLE_EQ(line.end.x, 5.0);
  EXPECT_EQ(Obj<CAutRoHatchPattern>(pat)->GetSource().base.y, 2.0);
  EXPECT_EQ(hc.Call("SetHatchData", {pat}).Long(), 1);
  pat = Var();  // the hatching keeps the drawing
  CRoFig* used = nullptr;
  Obj<CAutRoDtHatching>(h)->pGetData()->GetPattern(&used, nullptr, nullptr, nullptr);
  EXPECT_EQ(used, loaded);
  EXPECT_NE(used->GetDtbCtrl(), nullptr);
}

TEST(AutHatching, LoopsTakeSegmentsArcsEllipsesAndPolylines) {
  Var h = Create("AutRoDtHatching");
  DispClient hc(h.Dispatch());
  AddSquare(hc, 0, 0, 10, 10);
  Var arc = Var::Taken(brask::aut::NewDetached<CAutRoDtArc>(DtArc{{30, 30}, 5, 0, 360, DTARC_FULL}));
  EXPECT_EQ(hc.Call("AddLoop", {arc, Var(-1), Var(-1)}).Long(), 1);
  hc.Call("AddLoop", {Var(), Var(-1), Var(-1)});
  std::vector<DPoint> pts = {{50, 50}, {60, 50}, {60, 60}};
  Var poly = Var::Taken(brask::aut::HandOut(new CAutRoDtPolyline(DtPolyLine{3, pts.data(), DTPOLY_CLOSED})));
  EXPECT_EQ(hc.Call("AddLoop", {poly, Var(-1), Var(-1)}).Long(), 1);
  hc.Call("AddLoop", {Var(), Var(-1), Var(-1)});
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(-1)}).Long(), 3);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(0)}).Long(), 4);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(3)}).Long(), -1);

  struct {
    LONG loop, index;
    const char* type;  // null: an empty dispatch
  } elems[] = {{0, 0, "AutRoDtLine"}, {0, 3, "AutRoDtLine"}, {1, 0, "AutRoDtArc"}, {2, 0, nullptr},
               {0, 4, nullptr},       {3, 0, nullptr},       {-1, 0, nullptr}};
  for (const auto& k : elems) {
    Var e = hc.Call("GetLoopElem", {Var(k.loop), Var(k.index)});
    if (k.type == nullptr) {
      EXPECT_EQ(e.Dispatch(), nullptr) << k.loop << "," << k.index;
    } else {
      ASSERT_NE(e.Dispatch(), nullptr) << k.loop << "," << k.index;
      EXPECT_EQ(DispClient(e.Dispatch()).Get("ObjTypeName").Text(), k.type);
    }
  }
  Var l = hc.Call("GetLoopElem", {Var(0), Var(1)});
  EXPECT_EQ(Obj<CAutRoDtLine>(l)->pGetData()->end.y, 10.0);

  // Objects of another class add nothing.
  Var attr = Create("AutRoHatchAttr");
  EXPECT_EQ(hc.Call("AddLoop", {attr, Var(0), Var(-1)}).Long(), 0);
  EXPECT_EQ(hc.Call("SetHatchData", {attr}).Long(), 0);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(0)}).Long(), 4);

  EXPECT_EQ(hc.Get("LoopAttr", {Var(3)}).Dispatch(), nullptr);
  EXPECT_EQ(hc.Get("LoopAttr", {Var(-1)}).Dispatch(), nullptr);
  hc.Invoke(hc.Id("LoopOption"), DISPATCH_PROPERTYPUT, {Var(7), Var(1)});
  EXPECT_EQ(hc.Get("LoopOption", {Var(7)}).Long(), 0);
  hc.Invoke(hc.Id("LoopOption"), DISPATCH_PROPERTYPUT, {Var(1), Var(5)});
  EXPECT_EQ(hc.Get("LoopOption", {Var(1)}).Long(), 5);
  EXPECT_EQ(hc.Call("RemoveLoop", {Var(1), Var(-1)}).Long(), 1);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(-1)}).Long(), 2);
}

TEST(AutHatching, AViewOutlivesTheHatchingItCameFrom) {
  const size_t before = CAutRoCollection::GetLiveCount();
  Var h = Create("AutRoDtHatching");
  Var loopAttr, line;
  {
    DispClient hc(h.Dispatch());
    AddSquare(hc, 0, 0, 4, 4);
    loopAttr = hc.Get("LoopAttr", {Var(0)});
    hc.Put("Type", Var(1));
    line = hc.Call("GetHatchData");
  }
  Var base = DispClient(line.Dispatch()).Get("Base");
  h = Var();  // the client lets go of the hatching; its views still hold it
  line = Var();
  DispClient la(loopAttr.Dispatch());
  la.Put("Style", Var(3));
  EXPECT_EQ(la.Get("Style").Long(), 3);
  DispClient bc(base.Dispatch());
  bc.Put("y", Var(2.0));
  EXPECT_EQ(bc.Get("y").Double(), 2.0);
  loopAttr = Var();
  base = Var();  // the last view goes, and with it the hatching
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), before);
}

// A hatching written into a drawing and handed out again over its record.
struct HatchingInDrawing : ::testing::Test {
  brask_test::ViewSheet sheet{100, 100};
  DWORD address = 0;
  CRoDtbRecord rec;

  void SetUp() override {
    Var h = Create("AutRoDtHatching");
    DispClient hc(h.Dispatch());
    hc.Put("Type", Var(1));
    hc.Put("Layer", Var(2));
    Var line = hc.Call("GetHatchData");
    DispClient lc(line.Dispatch());
    lc.Put("nPitch", Var(1));
    lc.Invoke(lc.Id("Pitch"), DISPATCH_PROPERTYPUT, {Var(0), Var(2.0)});
    lc.Put("nAngle", Var(1));
    lc.Invoke(lc.Id("Angle"), DISPATCH_PROPERTYPUT, {Var(0), Var(45.0)});
    AddSquare(hc, 10, 10, 30, 30);
    const int built = Obj<CAutRoDtHatching>(h)->Build(sheet.set, -1);
    ASSERT_GT(built, 0);
    address = DWORD(built);
    sheet.set->EndUndoBlock(nullptr);
    ASSERT_GE(sheet.set->Read(sheet.std, address, &rec), 0);
  }
};

TEST_F(HatchingInDrawing, AnAttachedHatchingShowsAndEditsItsRecord) {
  Var h = Var::Taken(brask::aut::HandOut(new CAutRoDtHatching(&rec)));
  DispClient hc(h.Dispatch());
  EXPECT_EQ(hc.Get("Type").Long(), 1);
  EXPECT_EQ(hc.Get("Layer").Long(), 2);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(-1)}).Long(), 1);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(0)}).Long(), 4);
  EXPECT_EQ(hc.Call("AddLoop", {LineObj({0, 0}, {1, 1}), Var(-1), Var(-1)}).Long(), 0);
  EXPECT_EQ(hc.Call("AddLoop", {Var(), Var(-1), Var(-1)}).Long(), 0);
  EXPECT_EQ(hc.Call("RemoveLoop", {Var(0), Var(-1)}).Long(), 1);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(0)}).Long(), 4);

  // A record object's line joins a hatching of its own.
  const DtLine l{{0, 0}, {9, 0}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const int lineNo = sheet.set->Write(sheet.std, 0, &l, &ink);
  CRoDtbRecord lineRec;
  ASSERT_GE(sheet.set->Read(sheet.std, DWORD(lineNo), &lineRec), 0);
  Var lineObj = Var::Taken(brask::aut::HandOut(new CAutRoDtbRecord(lineRec)));
  EXPECT_EQ(hc.Call("AddLoop", {lineObj, Var(-1), Var(-1)}).Long(), 0);  // attached: refused
  Var own = Create("AutRoDtHatching");
  DispClient oc(own.Dispatch());
  EXPECT_EQ(oc.Call("AddLoop", {lineObj, Var(-1), Var(-1)}).Long(), 1);
  oc.Call("AddLoop", {Var(), Var(-1), Var(-1)});
  Var elem = oc.Call("GetLoopElem", {Var(0), Var(0)});
  ASSERT_NE(elem.Dispatch(), nullptr);
  EXPECT_EQ(Obj<CAutRoDtLine>(elem)->pGetData()->end.x, 9.0);
  Var line = hc.Call("GetHatchData");
  EXPECT_EQ(DispClient(line.Dispatch()).Get("Angle", {Var(0)}).Double(), 45.0);
  DispClient(line.Dispatch()).Invoke(DispClient(line.Dispatch()).Id("Pitch"), DISPATCH_PROPERTYPUT,
                                     {Var(0), Var(5.0)});
  Var loopAttr = hc.Get("LoopAttr", {Var(0)});
  DispClient(loopAttr.Dispatch()).Put("Pen", Var(6));

  // The update is one undo step; undoing it brings the old record back.
  // Through the store set object, as a script updates it (store and number unused).
  Var set = Var::Taken(brask::aut::HandOut(new CAutRoDtbCtrl(sheet.set)));
  sheet.set->StartUndoBlock("hatch");
  EXPECT_GT(DispClient(set.Dispatch()).Call("UpdateRecord", {Var(LONG(7)), Var(LONG(0)), h}).Long(), 0);
  sheet.set->EndUndoBlock("hatch");
  auto stored = [&](double* pitch, int* pen) {
    CRoDtbRecord r;
    ASSERT_GE(sheet.set->Read(sheet.std, address, &r), 0);
    CRoHatching back(&r);
    ASSERT_NE(back.GetInfo()->Head, nullptr);
    *pitch = back.GetInfo()->Param().Line.Pitch[0];
    *pen = back.GetInfo()->Loops[0].Attr.Pen;
  };
  double pitch = 0;
  int pen = 0;
  stored(&pitch, &pen);
  EXPECT_EQ(pitch, 5.0);
  EXPECT_EQ(pen, 6);
  ASSERT_GT(sheet.fig.GetUndoCtrl()->DoUndo(), 0);
  stored(&pitch, &pen);
  EXPECT_EQ(pitch, 2.0);
  EXPECT_NE(pen, 6);
}

TEST_F(HatchingInDrawing, ARecordThatIsNoHatchingGivesNeutralValues) {
  CRoDtbRecord plain;
  const DtLine l{{0, 0}, {5, 5}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const int a = sheet.set->Write(sheet.std, 0, &l, &ink);
  ASSERT_GT(a, 0);
  ASSERT_GE(sheet.set->Read(sheet.std, DWORD(a), &plain), 0);
  Var h = Var::Taken(brask::aut::HandOut(new CAutRoDtHatching(&plain)));
  DispClient hc(h.Dispatch());
  EXPECT_EQ(hc.Get("Type").Long(), -1);
  hc.Put("Type", Var(1));
  EXPECT_EQ(hc.Call("GetHatchData").Dispatch(), nullptr);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(-1)}).Long(), -1);
  EXPECT_EQ(hc.Call("GetLoopElem", {Var(0), Var(0)}).Dispatch(), nullptr);
  EXPECT_EQ(hc.Get("LoopAttr", {Var(0)}).Dispatch(), nullptr);
  EXPECT_EQ(Obj<CAutRoDtHatching>(h)->Update(), 0);
}

}  // namespace

namespace {

// Once the drawing of an attached hatching has closed, the hatching answers
// with neutral values and writes nothing.
TEST(AutHatching, AnAttachedHatchingOfAClosedDrawingGivesNeutralValues) {
  auto* fig = new CRoFig;
  Var own = Create("AutRoDtHatching");
  DispClient oc(own.Dispatch());
  oc.Put("Type", Var(0));
  AddSquare(oc, 0, 0, 5, 5);
  const int built = Obj<CAutRoDtHatching>(own)->Build(fig->GetDtbCtrl(), -1);
  ASSERT_GT(built, 0);
  CRoDtbRecord rec;
  ASSERT_GE(fig->GetDtbCtrl()->Read(fig->GetDtbCtrl()->GetActiveDtbNo(), DWORD(built), &rec), 0);
  Var h = Var::Taken(brask::aut::HandOut(new CAutRoDtHatching(&rec)));
  DispClient hc(h.Dispatch());
  Var attr = hc.Get("LoopAttr", {Var(0)});
  EXPECT_EQ(hc.Get("Type").Long(), 0);
  delete fig;
  EXPECT_EQ(hc.Get("Type").Long(), -1);
  EXPECT_EQ(hc.Get("Layer").Long(), -1);
  EXPECT_EQ(hc.Call("GetHatchData").Dispatch(), nullptr);
  EXPECT_EQ(hc.Call("GetLoopCount", {Var(-1)}).Long(), -1);
  EXPECT_EQ(hc.Get("LoopAttr", {Var(0)}).Dispatch(), nullptr);
  EXPECT_EQ(Obj<CAutRoDtHatching>(h)->Update(), 0);
  DispClient(attr.Dispatch()).Put("Pen", Var(9));  // reaches only its copy
  EXPECT_EQ(Obj<CAutRoDtHatching>(own)->Build(nullptr, -1), -1);
}

}  // namespace
