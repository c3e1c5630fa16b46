// Tests kernel/database/RoDtbIndex.cpp, RoDtb.cpp.
// Picks that walk only the records near the pick (the stores' spatial
// index) give exactly the hits, distances, snap points and order of the walk
// over every record, on random drawings and after every kind of change.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "database/RoUndoCtrl.h"
#include "entities/tests/arrange_fixture.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"

namespace near_pick_test {

using namespace arrange_fixture;

struct Hit {
  int dtb;
  DWORD no;
  double dist;
  bool operator==(const Hit& o) const { return dtb == o.dtb && no == o.no && dist == o.dist; }
};
struct Snap {
  int kind;
  DPoint pt;
  double dist;
  DWORD no1, no2;
  bool operator==(const Snap& o) const {
    return kind == o.kind && pt.x == o.pt.x && pt.y == o.pt.y && dist == o.dist && no1 == o.no1 && no2 == o.no2;
  }
};
struct Answer {
  int result = 0;
  std::vector<Hit> hits;
  std::vector<Snap> snaps;
  bool operator==(const Answer& o) const { return result == o.result && hits == o.hits && snaps == o.snaps; }
};

Answer Collect(const CRoSch& sch, int result) {
  Answer a;
  a.result = result;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElem e{};
    sch.GetSchElem(i, &e);
    a.hits.push_back(Hit{e.pDtb != nullptr ? e.pDtb->GetDtbNo() : -1, e.dwElemNo, e.dDist});
  }
  for (int i = 0; i < sch.GetSchPointCount(); ++i) {
    SchPoint p{};
    sch.GetSchPoint(i, &p);
    a.snaps.push_back(Snap{p.nKind, p.pt, p.dDist, p.elem1.dwElemNo, p.elem2.dwElemNo});
  }
  return a;
}

// One search of the table below.
struct Ask {
  const char* name;
  std::function<int(CRoSch&, DPoint)> run;
};

const DWORD kSnaps = SCHPOINT_TIP | SCHPOINT_CROSS | SCHPOINT_MIDDLE | SCHPOINT_NEAR | SCHPOINT_CENTER;

const std::vector<Ask>& Asks() {
  static const std::vector<Ask> asks = {
      {"point pick and snap", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | kSnaps);
         return s.SchElem(-1, &p, 3.0, 50);
       }},
      {"point pick, top level only", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY | SCHPOINT_NEAR);
         return s.SchElem(-1, &p, 1.5, 0xFFFFFFFF);
       }},
      {"point pick, hit limit 1", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
         return s.SchElem(-1, &p, 4.0, 1);
       }},
      {"point pick, nodes taken whole", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_NODEWHOLE | SCHMODE_TREE | SCHPOINT_NEAR);
         return s.SchElem(-1, &p, 3.0, 50);
       }},
      {"point pick, centre hits", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_CENTERHIT | SCHPOINT_CENTER);
         return s.SchElem(-1, &p, 3.0, 50);
       }},
      {"point pick on the scaled layer", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | kSnaps);
         return s.SchElem(1, &p, 3.0, 50);
       }},
      {"point pick without layer", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHPOINT_NEAR);
         return s.SchElem(-2, &p, 3.0, 50);
       }},
      {"rectangle, inside", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE);
         const DRect r{p.x - 30, p.y - 20, p.x + 30, p.y + 20};
         return s.SchElem(-1, &r, 0.0, 0xFFFFFFFF);
       }},
      {"rectangle, inside and crossing", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_CROSS);
         const DRect r{p.x - 12, p.y - 8, p.x + 12, p.y + 8};
         return s.SchElem(-1, &r, 0.0, 0xFFFFFFFF);
       }},
      {"rectangle, nodes taken whole", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_NODEWHOLE | SCHMODE_INSIDE | SCHMODE_CROSS);
         const DRect r{p.x - 20, p.y - 15, p.x + 20, p.y + 15};
         return s.SchElem(-1, &r, 0.0, 0xFFFFFFFF);
       }},
      {"rectangle, outside", [](CRoSch& s, DPoint p) {
         s.SetMode(0, SCHMODE_ENTRY | SCHMODE_OUTSIDE);
         const DRect r{p.x - 100, p.y - 60, p.x + 100, p.y + 60};
         return s.SchElem(-1, &r, 0.0, 0xFFFFFFFF);
       }},
  };
  return asks;
}

Answer AskOnce(Drawing& d, const Ask& ask, DPoint p, bool indexed) {
  const int was = CRoDtb::SetSpatialIndex(indexed ? 1 : 0);
  CRoSch sch(&d.fig, -1);
  sch.SetElemMask(reinterpret_cast<const ElemMask*>(d.fig.GetFigInt()->GetDrawMask()));
  const int r = ask.run(sch, p);
  CRoDtb::SetSpatialIndex(was);
  return Collect(sch, r);
}

// Every search of the table at many places (random ones and the ends of
// records, where snap points gather) gives the same answer with and without
// the index. The number of answers with hits, for a check that the places
// were not all empty.
int ExpectSameAnswers(Drawing& d, unsigned seed, const std::string& step, size_t count = 20) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(-20, kW + 20), y(-20, kH + 20);
  std::vector<DPoint> places;
  for (size_t i = 0; i < count / 2; ++i) places.push_back(DPoint{x(rng), y(rng)});
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)) && places.size() < count; a += 29) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete()) continue;
    // The kind data is packed: copied out before use.
    const DtbRecord* p = r.GetDtbRecordPtr();
    DPoint q{};
    if (p->etype == DTB_ETYPE_LINE) std::memcpy(&q, &p->kind.line.line.end, sizeof q);
    if (p->etype == DTB_ETYPE_ARC) std::memcpy(&q, &p->kind.arc.arc.center, sizeof q);
    if (p->etype == DTB_ETYPE_LINE || p->etype == DTB_ETYPE_ARC) places.push_back(q);
  }
  int found = 0;
  for (const Ask& ask : Asks())
    for (const DPoint& p : places) {
      const Answer full = AskOnce(d, ask, p, false);
      const Answer near = AskOnce(d, ask, p, true);
      EXPECT_EQ(near, full) << step << ": " << ask.name << " at " << p.x << "," << p.y << " (" << full.hits.size()
                            << " hits, " << near.hits.size() << " near)";
      found += full.hits.empty() ? 0 : 1;
    }
  return found;
}

// A random drawing: lines, arcs and circles (some bounding areas), ellipses,
// open and closed polylines, texts, groups, placed parts, records on a layer
// scaled 2 by 2 and records reaching out of the drawing area.
struct RandomDrawing : Parts {
  std::mt19937 rng;
  explicit RandomDrawing(unsigned seed) : Parts(true), rng(seed) {
    CRoLayer scaled;
    scaled.SetName("scaled");
    scaled.SetScale(2, 1, 2, 1);
    fig.GetLayerCtrl()->Add(scaled, 1);
    fig.GetLayerCtrl()->GetLayer(1)->SetCondition(2);
    for (int i = 0; i < 250; ++i) Any();
  }
  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int I(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  int Layer() { return I(8) == 0 ? 1 : 0; }
  DWORD LineAt(DPoint p) {
    const DtLine l{p, DPoint{p.x + U(-15, 15), p.y + U(-15, 15)}};
    return static_cast<DWORD>(set->Write(std, Layer(), &l, &ink));
  }
  void Arc(DPoint p) {
    const uint16_t flags = I(3) == 0 ? DTARC_AREA : 0;
    const DtArc a{p, U(1, 20), U(0, 180), U(180, 360), flags};
    set->Write(std, Layer(), &a, &ink);
  }
  void Poly(DPoint p) {
    std::vector<DPoint> pts{p};
    for (int k = I(5) + 1; k > 0; --k) pts.push_back(DPoint{pts.back().x + U(-20, 20), pts.back().y + U(-20, 20)});
    DtPolyLine pl{};
    pl.count = static_cast<int>(pts.size());
    pl.points = pts.data();
    pl.flags = I(3) == 0 ? DTPOLY_CLOSED : 0;
    set->Write(std, Layer(), &pl, &ink);
  }
  // One record of a random kind.
  void Any() {
    const DPoint p{U(-10, kW + 10), U(-10, kH + 10)};
    switch (I(40)) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6:
      case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30:
        LineAt(p);
        break;
      case 7: case 8:
        Arc(p);
        break;
      case 31: case 32: case 33: case 34:
        Arc(p);
        break;
      case 35: case 36: case 37:
        Poly(p);
        break;
      case 9: {
        const DtArc c{p, U(1, 10), 0, 360, static_cast<uint16_t>(DTARC_FULL | (I(2) ? DTARC_AREA : 0))};
        set->Write(std, Layer(), &c, &ink);
        break;
      }
      case 10: {
        const DtEllipse e{p, U(2, 12), U(1, 6), U(0, 180), 0, 360, static_cast<uint16_t>(I(2) ? DTARC_AREA : 0)};
        set->Write(std, 0, &e, &ink);
        break;
      }
      case 11: case 12:
        Poly(p);
        break;
      case 13: {
        ChrInfo info{};
        info.Height = 4, info.Width = 3, info.Space = 0.5;
        info.Attr.pen = 1;
        set->Write(std, 0, &p, &info, "ABC");
        break;
      }
      case 14: case 15: {
        DWORD node = 0;
        set->WriteNodeBegin(std, 0, "BaseModule::Group::g", 0, &node);
        for (int k = I(3) + 1; k > 0; --k) LineAt(DPoint{p.x + U(-10, 10), p.y + U(-10, 10)});
        set->NodeEnd(std, -1);
        break;
      }
      case 16: {
        const DWORD defs[3] = {L, A, B};
        const char* names[3] = {"BaseModule::Figure::L", "BaseModule::Figure::A", "BaseModule::Figure::B"};
        const int k = I(3);
        Place(std, defs[k], names[k], p, U(0, 360), {U(0.5, 1.5), U(0.5, 1.5)});
        break;
      }
      default: {
        const DPoint q{p.x, p.y};
        const PntAttr a{1, 0, 0};
        set->Write(std, Layer(), &q, &a);
        break;
      }
    }
  }
  // A live top-level line, searched from a random address; 0 for none.
  DWORD SomeLine() {
    const DWORD n = static_cast<DWORD>(set->GetRecordCount(std));
    const DWORD from = static_cast<DWORD>(I(static_cast<int>(n))) + 1;
    for (DWORD k = 0; k < n; ++k) {
      const DWORD a = (from + k - 1) % n + 1;
      CRoDtbRecord r;
      if (set->Read(std, a, &r) >= 0 && !r.IsDelete() && r.IsTopLevel() && r.GetDtbRecordPtr()->etype == DTB_ETYPE_LINE)
        return a;
    }
    return 0;
  }
};

const CRoDtbIndex* IndexOf(Drawing& d) { return d.set->GetPtr(d.std)->GetSpatialIndex(); }

TEST(NearPick, RandomDrawingsAnswerAsTheFullWalk) {
  for (unsigned seed : {1u, 2u}) {
    RandomDrawing d(seed);
    EXPECT_GT(ExpectSameAnswers(d, seed, "new drawing"), 40) << "seed " << seed;
    ASSERT_NE(IndexOf(d), nullptr) << "the point picks used the index";
  }
}

// Each change, then the same comparison; "rebuilds" says whether the index
// may be built afresh for it (one-record edits must catch up in place).
TEST(NearPick, ChangesKeepTheAnswers) {
  RandomDrawing d(11);
  CRoUndoCtrl* undo = d.fig.GetUndoCtrl();
  struct Change {
    const char* name;
    bool rebuilds;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"write", false, [&] {
         d.set->StartUndoBlock("write");
         d.LineAt(DPoint{d.U(0, kW), d.U(0, kH)});
         d.set->EndUndoBlock("write");
       }},
      {"move", false, [&] {
         const DWORD a = d.SomeLine();
         ASSERT_GT(a, 0u);
         CRoDtbRecord r = d.Rec(d.std, a);
         const DPoint to{d.U(0, kW), d.U(0, kH)};
         std::memcpy(&r.GetDtbRecordPtr()->kind.line.line.start, &to, sizeof to);
         d.set->StartUndoBlock("move");
         ASSERT_GT(d.set->Update(d.std, a, r), 0);
         d.set->EndUndoBlock("move");
       }},
      {"delete", false, [&] {
         const DWORD a = d.SomeLine();
         ASSERT_GT(a, 0u);
         d.set->StartUndoBlock("delete");
         ASSERT_GT(d.set->Delete(d.std, a), 0);
         d.set->EndUndoBlock("delete");
       }},
      {"write a group", false, [&] {
         d.set->StartUndoBlock("group");
         DWORD node = 0;
         d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::g", 0, &node);
         d.LineAt(DPoint{50, 50});
         d.LineAt(DPoint{300, 200});
         d.set->NodeEnd(d.std, -1);
         d.set->EndUndoBlock("group");
       }},
      {"undo", false, [&] { ASSERT_GT(undo->DoUndo(), 0); }},
      {"undo", false, [&] { ASSERT_GT(undo->DoUndo(), 0); }},
      {"redo", false, [&] { ASSERT_GT(undo->DoRedo(), 0); }},
      {"place a part", false, [&] { d.Place(d.std, d.A, "BaseModule::Figure::A", {120, 80}, 45); }},
      {"pack", true, [&] { ASSERT_GT(d.set->Pack(d.std), 0); }},
      {"unit change", true, [&] {
         const DPoint base{0, 0};
         ASSERT_EQ(d.fig.GetFigInt()->SetUnit(d.fig.GetFigInt()->GetUnit() * 0.5, 1, &base), 1);
       }},
      {"layer scale", true, [&] { d.fig.GetLayerCtrl()->GetLayer(1)->SetScale(1, 2, 1, 2); }},
      {"drawing area", true, [&] {
         const DRect area{-50, -50, kW + 50, kH + 50};
         d.fig.GetFigInt()->SetArea(&area, 1);
       }},
      {"many writes", true, [&] {
         for (int i = 0; i < 1100; ++i) d.LineAt(DPoint{d.U(0, kW), d.U(0, kH)});
       }},
  };
  ExpectSameAnswers(d, 100, "start");
  ASSERT_NE(IndexOf(d), nullptr);
  unsigned seed = 200;
  for (const Change& c : changes) {
    const int builds = IndexOf(d)->GetBuildCount();
    c.apply();
    ExpectSameAnswers(d, ++seed, c.name, 8);
    if (!c.rebuilds) EXPECT_EQ(IndexOf(d)->GetBuildCount(), builds) << c.name << " rebuilt the index";
  }
}

TEST(NearPick, SavedAndLoadedDrawingAnswersTheSame) {
  brask_test::ScratchDir dir("nearpick");
  const std::string path = dir.Path("random.zpw");
  RandomDrawing d(21);
  ExpectSameAnswers(d, 5, "before saving", 12);
  ASSERT_EQ(d.fig.Save(path.c_str(), 0, nullptr), 1);
  // Loading into a drawing whose store already has an index.
  RandomDrawing back(22);
  ExpectSameAnswers(back, 6, "other drawing", 12);
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  back.std = back.set->FindName(DTBCTRL_STANDARD_NAME);
  ExpectSameAnswers(back, 5, "after loading", 12);
  const Ask& pick = Asks()[0];
  for (double x = 10; x < kW; x += 57)
    for (double y = 10; y < kH; y += 43) EXPECT_EQ(AskOnce(back, pick, {x, y}, true), AskOnce(d, pick, {x, y}, true));
}

}  // namespace near_pick_test
