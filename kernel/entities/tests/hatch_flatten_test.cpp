// Tests the flattening helpers of kernel/figure/RoConverter.cpp and
// kernel/entities/RoHatchingConvert.cpp (TranslateHatching, Resolve,
// ResolveCopy) and the filled elements that a placed part's frame clips
// (kernel/entities/RoArrangeResolve.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/roLinAttr.h"
#include "entities/RoHatching.h"
#include "entities/tests/arrange_fixture.h"
#include "figure/RoConverter.h"
#include "figure/RoLayerCtrl.h"
#include "NeedsTool.h"

namespace hatch_flatten_test {

using namespace arrange_fixture;

struct Live {
  DWORD address;
  int etype;
  bool node;
  bool hatching;
  DWORD father;
};

// The live records of a store in address order.
std::vector<Live> LiveRecords(CRoDtbCtrl* set, int no) {
  std::vector<Live> out;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) < 0 || r.IsDelete()) continue;
    _HatchInfo info;
    out.push_back({a, r.GetEtype(), r.IsNodeType() != 0, CRoHatching::GetInfo(&r, 0, &info) != 0, r.GetLinkFather()});
  }
  return out;
}

int CountHatchings(CRoDtbCtrl* set, int no) {
  int n = 0;
  for (const Live& l : LiveRecords(set, no)) n += l.hatching;
  return n;
}

// The kinds of the top-level records in address order: 'L' line, 'C' arc,
// 'P' polyline, 'H' hatching node, 'N' other node.
std::string TopOrder(CRoDtbCtrl* set, int no) {
  std::string s;
  for (const Live& l : LiveRecords(set, no)) {
    if (l.father != 0) continue;
    if (l.hatching)
      s += 'H';
    else if (l.node)
      s += 'N';
    else if (l.etype == DTB_ETYPE_LINE)
      s += 'L';
    else if (l.etype == DTB_ETYPE_ARC)
      s += 'C';
    else if (l.etype == DTB_ETYPE_POLYLINE)
      s += 'P';
    else
      s += '?';
  }
  return s;
}

struct Sheet : Drawing {
  LinAttr filled{1, 2, 0, 0, 0, 0x0003};  // fill colour 3, solid
  void FilledCircle(int no, DPoint c, double r) {
    const DtArc a{c, r, 0, 360, static_cast<uint16_t>(DTARC_FULL | DTARC_AREA)};
    ASSERT_GT(set->Write(no, 0, &a, &filled), 0);
  }
  void FilledSquare(int no, double x0, double y0, double x1, double y1) {
    DPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const DtPolyLine pl{4, p, static_cast<uint16_t>(DTPOLY_CLOSED | DTPOLY_AREA)};
    ASSERT_GT(set->Write(no, 0, &pl, &filled), 0);
  }
};

// A filled disc half inside the frame: its outline is cut at the frame too.
TEST(HatchFlatten, AFrameClipsAFilledDiscAndItsOutline) {
  Sheet d;
  const DWORD def = d.Define("BaseModule::Figure::Disc");
  d.FilledCircle(d.arrNo, {0, 0}, 40);
  d.End(d.arrNo);
  const CRoAreaElemArray frame = RectFrame(140, 60, 200, 180, 0);
  d.Place(d.std, def, "BaseModule::Figure::Disc", {200, 120}, 0, {1, 1}, 0, &frame);
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int arcs = 0;
  for (const Live& l : LiveRecords(d.set, d.std)) {
    if (l.etype != DTB_ETYPE_ARC) continue;
    ++arcs;
    CRoDtbRecord r = d.Rec(d.std, l.address);
    DtArc a;
    std::memcpy(&a, r.RefDtArc(), sizeof a);
    EXPECT_NEAR(std::fmod(a.end - a.start + 720, 360), 180, 1e-6) << "the inner half";
  }
  EXPECT_EQ(arcs, 1);
  const std::vector<COLORREF> img = d.Render();
  int inkLeft = 0, inkRight = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (img[size_t(y) * kW + x] == 0xFFFFFF) continue;
      if (x < 198) ++inkLeft;
      if (x > 202) ++inkRight;
    }
  EXPECT_GT(inkLeft, 1500);
  EXPECT_EQ(inkRight, 0);
}

TEST(HatchFlatten, TranslateHatchingWithoutFlagsOrStoresChangesNothing) {
  Sheet d;
  d.FilledCircle(d.std, {50, 50}, 20);
  EXPECT_EQ(CRoConverter::TranslateHatching(nullptr, -1, 1), 1);
  EXPECT_EQ(CRoConverter::TranslateHatching(d.set, d.std, 0), 1);
  EXPECT_EQ(TopOrder(d.set, d.std), "C");
  EXPECT_EQ(CRoConverter::TranslateHatching(d.set, 999, 1), 0) << "a missing store";
}

TEST(HatchFlatten, FilledElementsBecomeHatchingsInTheirPlaces) {
  Sheet d;
  d.Line(d.std, {0, 0}, {10, 0});
  d.FilledCircle(d.std, {50, 50}, 20);
  d.Line(d.std, {0, 10}, {10, 10});
  d.FilledSquare(d.std, 100, 100, 150, 150);
  const DtArc open{{200, 50}, 10, 0, 360, DTARC_FULL};
  ASSERT_GT(d.set->Write(d.std, 0, &open, &d.ink), 0);
  const std::vector<COLORREF> before = d.Render();

  ASSERT_EQ(CRoConverter::TranslateHatching(d.set, d.std, CRoConverter::HATCH_FILL), 1);
  EXPECT_EQ(TopOrder(d.set, d.std), "LHLHC") << "each hatching stands where its element stood";
  EXPECT_EQ(Differ(before, d.Render()), 0) << "solid fills draw the same as hatchings";
}

TEST(HatchFlatten, FilledElementInsideANodeIsLinkedAfterItUnderTheSameFather) {
  Sheet d;
  DWORD node = 0;
  const int depth = d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::G", 0, &node);
  ASSERT_GE(depth, 1);
  d.Line(d.std, {0, 0}, {10, 0});
  d.FilledSquare(d.std, 20, 20, 60, 60);
  d.Line(d.std, {0, 10}, {10, 10});
  d.set->NodeEnd(d.std, depth);

  ASSERT_EQ(CRoConverter::TranslateHatching(d.set, d.std, CRoConverter::HATCH_FILL), 1);
  CRoDtbRecord group = d.Rec(d.std, node);
  std::string children;
  for (DWORD a = group.GetLinkChild(); a != 0;) {
    CRoDtbRecord c = d.Rec(d.std, a);
    _HatchInfo info;
    if (!c.IsDelete()) children += CRoHatching::GetInfo(&c, 0, &info) ? 'H' : c.GetEtype() == DTB_ETYPE_LINE ? 'L' : '?';
    EXPECT_EQ(c.GetLinkFather(), node);
    a = c.GetLinkNext();
  }
  EXPECT_EQ(children, "LHL");
  EXPECT_EQ(TopOrder(d.set, d.std), "N");
}

TEST(HatchFlatten, AFilledElementBehindADeletedGroupMemberIsReplaced) {
  Sheet d;
  DWORD node = 0;
  const int depth = d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::G", 0, &node);
  ASSERT_GE(depth, 1);
  d.Line(d.std, {0, 0}, {10, 0});
  d.FilledSquare(d.std, 20, 20, 60, 60);
  d.Line(d.std, {0, 10}, {10, 10});
  d.set->NodeEnd(d.std, depth);
  CRoDtbRecord del = d.Rec(d.std, d.Rec(d.std, node).GetLinkChild());
  ASSERT_EQ(d.set->Delete(del), 1);

  ASSERT_EQ(CRoConverter::TranslateHatching(d.set, d.std, CRoConverter::HATCH_FILL), 1);
  std::string children;
  for (DWORD a = d.Rec(d.std, node).GetLinkChild(); a != 0;) {
    CRoDtbRecord c = d.Rec(d.std, a);
    _HatchInfo info;
    if (!c.IsDelete()) children += CRoHatching::GetInfo(&c, 0, &info) ? 'H' : c.GetEtype() == DTB_ETYPE_LINE ? 'L' : '?';
    a = c.GetLinkNext();
  }
  EXPECT_EQ(children, "HL");
}

TEST(HatchFlatten, FillHatchingsBecomeLinesAsTheFlagsAsk) {
  struct Case {
    const char* what;
    unsigned flags;
    int fillType;
    uint32_t kind;
  };
  const Case cases[] = {
      {"without bit 4 a fill stays a fill", 0x1, 3, 0},    {"bit 4 turns a patterned fill into lines", 0x11, 3, 1},
      {"bit 4 turns a solid fill into lines", 0x11, 0, 1}, {"bit 5 keeps a solid fill", 0x31, 0, 0},
      {"bit 5 still turns a patterned fill", 0x31, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet d;
    CRoHatching h;
    _HatchParam p;
    std::memset(&p, 0, sizeof p);
    p.Fill.Attr = _HatchAttr{1, 4, 0, {}};
    p.Fill.FillType = c.fillType;
    h.SetParam(&p);
    const DRect box{10, 10, 90, 90};
    h.AddLoop(&box);
    const int addr = h.Build(d.set, d.std, 0, 1);
    ASSERT_GT(addr, 0);
    ASSERT_EQ(CRoConverter::TranslateHatching(d.set, -1, c.flags), 1);
    CRoDtbRecord rec = d.Rec(d.std, addr);
    _HatchInfo info;
    ASSERT_EQ(CRoHatching::GetInfo(&rec, 0, &info), 1);
    EXPECT_EQ(info.Param().Kind, c.kind);
  }
}

TEST(HatchFlatten, EveryStoreButWorkStoresIsTranslated) {
  Sheet d;
  const DWORD def = d.Define("BaseModule::Figure::Disc");
  d.FilledCircle(d.arrNo, {0, 0}, 5);
  d.End(d.arrNo);
  ASSERT_GT(def, 0u);
  d.FilledCircle(d.std, {50, 50}, 20);
  const int work = d.set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  ASSERT_GE(work, 0);
  d.FilledCircle(work, {50, 50}, 20);

  ASSERT_EQ(CRoConverter::TranslateHatching(d.set, -1, CRoConverter::HATCH_FILL), 1);
  EXPECT_EQ(CountHatchings(d.set, d.std), 1);
  EXPECT_EQ(CountHatchings(d.set, d.arrNo), 1) << "the definition's disc";
  EXPECT_EQ(CountHatchings(d.set, work), 0);
  d.set->Destroy(work);
}

TEST(HatchFlatten, ResolveTurnsPlacedPartsIntoRecordsAndPacks) {
  Parts d;
  d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 100});
  d.Place(d.std, d.L, "BaseModule::Figure::L", {300, 60});
  const std::vector<COLORREF> before = d.Render();
  ASSERT_EQ(d.CountPlaced(d.std), 2);

  EXPECT_EQ(CRoConverter::Resolve(nullptr, nullptr), 0);
  ASSERT_EQ(CRoConverter::Resolve(&d.fig, nullptr), 1);
  EXPECT_EQ(d.CountPlaced(d.std), 0);
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    EXPECT_FALSE(d.set->Read(d.std, a, &r) >= 0 && r.IsDelete()) << "packed: no deleted record remains at " << a;
  }
  EXPECT_EQ(Differ(before, d.Render()), 0);
}

// Records of a procedure named in the list stay as they are; other names
// change nothing, and the list ends with the resolve.
TEST(HatchFlatten, ResolveLeavesTheRecordsOfTheNamedProceduresAsTheyStand) {
  struct Case {
    std::vector<const char*> names;
    int placedAfter;
  } const cases[] = {
      {{"CRoArrangeProc"}, 2},
      {{"CRoDimLineProc", "CRoArrangeProc"}, 2},
      {{"CRoDimLineProc"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    Parts d;
    d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 100});
    d.Place(d.std, d.L, "BaseModule::Figure::L", {300, 60});
    const std::vector<COLORREF> before = d.Render();
    CStringList names;
    for (const char* n : c.names) names.AddTail(n);
    ASSERT_EQ(CRoConverter::Resolve(&d.fig, &names), 1);
    EXPECT_EQ(d.CountPlaced(d.std), c.placedAfter) << c.names.size();
    EXPECT_EQ(Differ(before, d.Render()), 0);
    EXPECT_EQ(CRoArrangeNames::Current(), nullptr);
  }
  // A copy resolved with the list keeps its placed parts; the original is untouched.
  Parts d;
  d.Place(d.std, d.B, "BaseModule::Figure::B", {150, 80});
  CStringList names;
  names.AddTail("CRoArrangeProc");
  std::unique_ptr<CRoFig> copy(CRoConverter::ResolveCopy(&d.fig, &names));
  ASSERT_NE(copy, nullptr);
  CRoDtbCtrl* set = copy->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  int placed = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(std)); ++a) {
    CRoDtbRecord r;
    if (set->Read(std, a, &r) < 0 || r.IsDelete()) continue;
    placed += CRoArrangeProc::GetArrangeExAttr(&r) != nullptr;
  }
  EXPECT_EQ(placed, 1);
}

TEST(HatchFlatten, ResolveCopyLeavesTheOriginal) {
  Parts d;
  d.Place(d.std, d.B, "BaseModule::Figure::B", {150, 80});
  const std::vector<COLORREF> before = d.Render();
  std::unique_ptr<CRoFig> copy(CRoConverter::ResolveCopy(&d.fig, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(d.CountPlaced(d.std), 1) << "the original keeps its placed part";
  CRoDtbCtrl* set = copy->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  int placed = 0, lines = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(std)); ++a) {
    CRoDtbRecord r;
    if (set->Read(std, a, &r) < 0 || r.IsDelete()) continue;
    placed += CRoArrangeProc::GetArrangeExAttr(&r) != nullptr;
    lines += r.GetEtype() == DTB_ETYPE_LINE;
  }
  EXPECT_EQ(placed, 0);
  EXPECT_GE(lines, 4) << "B's line, A's line and L's two lines";
  EXPECT_EQ(Differ(before, d.Render()), 0);
  EXPECT_EQ(CRoConverter::ResolveCopy(nullptr, nullptr), nullptr);
}

// A filled square half inside a placed part's frame resolves to the
// hatching's records inside the frame: ink on the inner half, none beyond.
TEST(HatchFlatten, AFrameClipsAFilledElementAsAHatching) {
  Sheet d;
  const DWORD def = d.Define("BaseModule::Figure::Square");
  d.FilledSquare(d.arrNo, -40, -40, 40, 40);
  d.End(d.arrNo);
  const CRoAreaElemArray frame = RectFrame(140, 60, 200, 180, 0);
  d.Place(d.std, def, "BaseModule::Figure::Square", {200, 120}, 0, {1, 1}, 0, &frame);
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int filledLeft = 0;
  for (const Live& l : LiveRecords(d.set, d.std)) {
    CRoDtbRecord r = d.Rec(d.std, l.address);
    DPoint s{}, e{};
    if (l.etype == DTB_ETYPE_LINE && r.GetTipPoint(&s, &e)) {
      EXPECT_LE(std::max(s.x, e.x), 200 + 1e-6) << "nothing beyond the frame";
      filledLeft += std::min(s.x, e.x) < 195;
    }
  }
  EXPECT_GT(filledLeft, 20) << "the fill's lines";
  const std::vector<COLORREF> img = d.Render();
  int inkLeft = 0, inkRight = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (img[size_t(y) * kW + x] == 0xFFFFFF) continue;
      if (x < 198) ++inkLeft;
      if (x > 202) ++inkRight;
    }
  EXPECT_GT(inkLeft, 2500) << "the left half square is filled";
  EXPECT_EQ(inkRight, 0);
}

}  // namespace hatch_flatten_test

namespace hatch_flatten_test {

// Pixels of one picture's ink with no ink of the other within r pixels.
// Pixels for which skip says yes are not counted.
int Unmatched(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int r,
              const std::function<bool(int, int)>& skip = nullptr) {
  auto near = [&](const std::vector<COLORREF>& img, int x, int y) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < kW && v < kH && img[size_t(v) * kW + u] != 0xFFFFFF) return true;
      }
    return false;
  };
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      if ((a[i] != 0xFFFFFF && !near(b, x, y)) || (b[i] != 0xFFFFFF && !near(a, x, y)))
        n += skip == nullptr || !skip(x, y);
    }
  return n;
}

// Replaces every text record of the store by what ExpandString makes of it.
int ExpandTexts(CRoFig& fig, int no, unsigned flags) {
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  std::vector<DWORD> texts;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) >= 0 && !r.IsDelete() && r.GetEtype() == DTB_ETYPE_CHAR) texts.push_back(a);
  }
  for (DWORD a : texts) {
    CRoDtbRecord r;
    set->Read(no, a, &r);
    r.SetDtbNo(set, no);
    r.SetElemNo(a);
    CArray<CRoDtbRecord*, CRoDtbRecord*> out;
    if (CRoConverter::ExpandString(r, &out, fig.GetFontStyleCtrl(), flags) < 0) return -1;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
      out[i]->SetElemNo(0);
      set->Write(no, *out[i]);
      delete out[i];
    }
    set->Delete(r);
  }
  return static_cast<int>(texts.size());
}

// The plotter's sequence: a copy without the view control, fills turned
// into hatchings, placed parts resolved, texts broken into plottable pieces.
void PlotterSequence(CRoFig& fig) {
  ASSERT_EQ(CRoConverter::TranslateHatching(fig.GetDtbCtrl(), -1, CRoConverter::HATCH_FILL), 1);
  ASSERT_EQ(CRoConverter::Resolve(&fig, nullptr), 1);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) ASSERT_GE(ExpandTexts(fig, no, 0x700), 0);
}

TEST(HatchFlatten, PlotterSequenceOnTheEveryKindDrawingDrawsLikeTheOriginal) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const std::string path = std::string(src) + "/kernel/fuzz/corpus/hatchings-every-kind.zpw";
  Drawing original;
  ASSERT_EQ(original.fig.Load(path.c_str(), 0, 1), 1);
  const std::vector<COLORREF> before = original.Render();
  ASSERT_GT(Ink(before), 5000);

  Drawing plot;
  plot.fig.Copy(original.fig, static_cast<unsigned>(-65));
  PlotterSequence(plot.fig);
  int placed = 0, hatchings = 0;
  CRoDtbCtrl* set = plot.fig.GetDtbCtrl();
  for (const Live& l : LiveRecords(set, set->GetActiveDtbNo())) {
    CRoDtbRecord r = plot.Rec(set->GetActiveDtbNo(), l.address);
    placed += CRoArrangeProc::GetArrangeExAttr(&r) != nullptr;
    hatchings += l.hatching;
  }
  EXPECT_EQ(placed, 0);
  EXPECT_EQ(hatchings, 0) << "resolved into plain records";
  // Resolved records and the device's clip path may part along the loops;
  // along a curve-bounded loop by more, since drawing clips by the curve's
  // points and resolving follows the curve.
  std::vector<std::vector<DPoint>> rings;
  std::vector<double> reach;
  CRoDtbCtrl* from = original.fig.GetDtbCtrl();
  const int no = from->GetActiveDtbNo();
  for (const Live& l : LiveRecords(from, no)) {
    if (!l.hatching) continue;
    CRoDtbRecord r = original.Rec(no, l.address);
    r.SetDtbNo(from, no);
    r.SetElemNo(l.address);
    CRoHatching h(&r);
    const std::vector<std::vector<DPoint>> own = h.GetRings();
    for (size_t k = 0; k < own.size(); ++k) {
      DtElement first{};
      const bool curve = h.GetLoopElem(static_cast<int>(k), 0, &first) && first.kind == ROELEM_POLYLINE_HEAD &&
                         (first.body.first.flags & DTPOLY_CURVE) != 0;
      rings.push_back(own[k]);
      reach.push_back(curve ? 10.0 : 2.5);
    }
  }
  ASSERT_GE(rings.size(), 8u);
  auto nearEdge = [&](int x, int y) {
    const double px = x + 0.5, py = kH - (y + 0.5);
    for (size_t k = 0; k < rings.size(); ++k)
      for (size_t i = 0; i < rings[k].size(); ++i) {
        const auto& ring = rings[k];
        const DPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(a.x + t * dx - px, a.y + t * dy - py) <= reach[k]) return true;
      }
    return false;
  };
  EXPECT_EQ(Unmatched(before, plot.Render(), 1, nearEdge), 0);
}

TEST(HatchFlatten, ExpandedTextsDrawWhereTheTextDrew) {
  for (double slope : {0.0, 30.0}) {
    SCOPED_TRACE(slope);
    Drawing d;
    ChrInfo info{};
    info.Height = 12;
    info.Width = 8;
    info.Space = 2;
    info.Slope = slope;
    info.Attr.pen = 1;
    const DPoint at{60, 100};
    CRoDtbRecord text;
    text.SetDtChar(&at, &info, 0);
    text.SetDtCharString("AB\\U+E0FFCD");
    text.SetLayNo(0);
    ASSERT_GT(d.set->Write(d.std, text), 0);
    const std::vector<COLORREF> before = d.Render();
    ASSERT_EQ(ExpandTexts(d.fig, d.std, 0x700), 1);
    const std::vector<COLORREF> after = d.Render();
    EXPECT_GT(Ink(after), 100);
    EXPECT_LT(Unmatched(before, after, 1), 10);
  }
}

}  // namespace hatch_flatten_test
