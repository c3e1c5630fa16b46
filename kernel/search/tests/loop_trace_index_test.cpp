// Tests kernel/search/RoSchLoopTraceIndex.cpp and the crossing check of
// kernel/search/RoSchLoopDtbCheck.cpp through it: the index hands out every
// piece whose bounds reach a box, and a trace meets the same crossings, touches
// and refusals with the index as without it, also when its store is changed
// behind its back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchLoopTraceIndex.h"

namespace loop_trace_index_test {

bool Reaches(const DRect& a, const DRect& b) {
  return !(a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY);
}

// Pieces of every size from a point to far wider than the drawing come,
// change and go, and the index is cleared now and then; every query finds
// exactly the pieces a scan of all finds.
TEST(LoopTraceIndex, CandidatesAreEveryPieceWhoseBoundsReachTheBox) {
  std::mt19937 rng(78);
  std::uniform_real_distribution<double> pos(-500, 500), unit(0, 1);
  struct Held {
    int kind = 0;  // 0 absent, 1 always, 2 boxed
    DRect box{};
  };
  std::vector<Held> held(400);
  CRoSchLoopTraceIndex index;
  auto randomBox = [&] {
    const double x = pos(rng), y = pos(rng);
    const double u = unit(rng);
    const double size = u < 0.1 ? 0 : u < 0.8 ? 20 * unit(rng) : 3000 * unit(rng);
    return DRect{x, y, x + size * unit(rng), y + size * unit(rng)};
  };
  for (int step = 0; step < 4000; ++step) {
    const DWORD a = 1 + static_cast<DWORD>(unit(rng) * (held.size() - 1));
    const double what = unit(rng);
    if (what < 0.6) {
      held[a] = Held{2, randomBox()};
      index.SetBox(a, held[a].box);
    } else if (what < 0.65) {
      held[a] = Held{1, {}};
      index.SetAlways(a);
    } else if (what < 0.95) {
      held[a] = Held{};
      index.Remove(a);
    } else if (what < 0.96) {
      for (DWORD b = a + 1; b < held.size(); ++b) held[b] = Held{};
      index.Truncate(a);
    } else if (what < 0.964) {
      // Cleared cells keep their lists for the pieces that come next.
      std::fill(held.begin(), held.end(), Held{});
      index.Clear();
    }
    if (step % 20 != 0) continue;
    const DRect q = unit(rng) < 0.1 ? DRect{-1e9, -1e9, 1e9, 1e9} : randomBox();
    std::vector<DWORD> want;
    for (DWORD b = 1; b < held.size(); ++b)
      if (held[b].kind == 1 || (held[b].kind == 2 && Reaches(held[b].box, q))) want.push_back(b);
    std::vector<DWORD> got;
    index.Collect(q, &got);
    ASSERT_EQ(got, want) << "step " << step;
    ASSERT_EQ(index.GetCount(), static_cast<int>(std::count_if(held.begin() + 1, held.end(),
                                                               [](const Held& h) { return h.kind != 0; })));
  }
}

// A drawing with a trace open on it.
struct IndexedTrace : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  int was = CRoSchLoopDtb::SetTraceIndex(1);

  IndexedTrace() {
    const DRect area{-200, -200, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
  }
  ~IndexedTrace() override { CRoSchLoopDtb::SetTraceIndex(was); }

  CRoDtbRecord Stored(DWORD address) {
    CRoDtbRecord r;
    set->Read(no, address, &r);
    return r;
  }
  CRoDtbRecord Line(DPoint a, DPoint b) {
    const DtLine l{a, b};
    return Stored(DWORD(set->Write(no, 0, &l, &ink)));
  }
  CRoDtbRecord Arc(DPoint c, double r, double s, double e) {
    const DtArc a{c, r, s, e, 0};
    return Stored(DWORD(set->Write(no, 0, &a, &ink)));
  }
};

// What a trace did: each step's result and the pieces it kept.
std::vector<std::string> Outcome(CRoSchLoopDtb& loop, const std::vector<int>& results) {
  std::vector<std::string> out;
  for (int r : results) out.push_back(std::to_string(r));
  for (int i = 1; i <= loop.GetCount(); ++i) {
    CRoDtbRecord r;
    const int got = loop.Read(i, &r, nullptr, nullptr, nullptr, nullptr);
    DPoint s{}, e{};
    if (got < 0 || (got & 1) != 0 || !r.GetTipPoint(&s, &e)) continue;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %.9g %.9g %.9g %.9g", i, r.GetEtype(), s.x, s.y, e.x, e.y);
    out.emplace_back(buf);
  }
  return out;
}

// Random walks of lines and arcs, each piece starting where the last ended:
// they cross the trace, end on its corners and run along it. The trace with
// the index refuses and keeps exactly what the trace without it does.
TEST_F(IndexedTrace, RandomTracesMeetTheSameCrossingsAndTouches) {
  int refusals = 0, touches = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Step {
      CRoDtbRecord rec;
      DPoint click;
    };
    std::vector<Step> steps;
    std::vector<DPoint> corners{{0, 0}};
    DPoint at{0, 0};
    for (int i = 0; i < 120; ++i) {
      DPoint to{};
      const double u = unit(rng);
      if (u < 0.15 && corners.size() > 3) {
        // Back onto an earlier corner: the ends touch.
        to = corners[static_cast<size_t>(unit(rng) * (corners.size() - 2))];
        ++touches;
      } else {
        const double a = 2 * M_PI * unit(rng), len = 5 + 40 * unit(rng);
        to = DPoint{std::clamp(at.x + len * std::cos(a), -150.0, 150.0),
                    std::clamp(at.y + len * std::sin(a), -150.0, 150.0)};
      }
      if (std::hypot(to.x - at.x, to.y - at.y) < 1) continue;
      if (unit(rng) < 0.25) {
        // A half circle over the chord.
        const DPoint c{(at.x + to.x) / 2, (at.y + to.y) / 2};
        const double r = std::hypot(to.x - at.x, to.y - at.y) / 2;
        const double s = std::atan2(at.y - c.y, at.x - c.x) * 180 / M_PI;
        const CRoDtbRecord arc = Arc(c, r, s, s + 180);
        const double m = (s + 90) * M_PI / 180;
        steps.push_back(Step{arc, DPoint{c.x + r * std::cos(m), c.y + r * std::sin(m)}});
      } else {
        steps.push_back(Step{Line(at, to), DPoint{(at.x + to.x) / 2, (at.y + to.y) / 2}});
      }
      corners.push_back(to);
      at = to;
    }
    std::vector<std::string> found[2];
    int builds = 0;
    for (int indexed = 0; indexed < 2; ++indexed) {
      CRoSchLoopDtb::SetTraceIndex(indexed);
      CRoSchLoopDtb loop;
      loop.SetFig(&fig);
      loop.Reset();
      std::vector<int> results;
      for (Step s : steps) {
        const int r = loop.ElemAdd(&s.click, &s.rec, 1);
        results.push_back(r);
        if (r == SCHLOOP_ERR_CROSS && indexed == 0) ++refusals;
        if (r == SCHLOOP_CLOSED) break;
      }
      found[indexed] = Outcome(loop, results);
      if (indexed == 1) builds = loop.GetTraceIndexBuilds();
      loop.Close();
    }
    EXPECT_EQ(found[1], found[0]);
    // Stored one by one, the pieces never make the index build again.
    EXPECT_LE(builds, 1);
  }
  // The walks did cross and touch.
  EXPECT_GT(refusals, 10);
  EXPECT_GT(touches, 10);
}

// A piece moved through the store set, not through the trace, is seen where
// it now lies: the next element that crosses it is refused.
TEST_F(IndexedTrace, APieceChangedBehindTheTracesBackIsCheckedWhereItNowLies) {
  for (int indexed = 0; indexed < 2; ++indexed) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    CRoSchLoopDtb::SetTraceIndex(indexed);
    CRoSchLoopDtb loop;
    loop.SetFig(&fig);
    loop.Reset();
    CRoDtbRecord a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 10});
    DPoint pa{5, 0}, pb{10, 5};
    ASSERT_EQ(loop.ElemAdd(&pa, &a, 1), 0);
    ASSERT_EQ(loop.ElemAdd(&pb, &b, 1), 0);
    // The first piece is moved up through the drawing's store set, out of
    // the way of the next element's path and onto the one after it.
    CRoDtbRecord first;
    ASSERT_GE(loop.Read(1, &first, nullptr, nullptr, nullptr, nullptr), 0);
    const DtLine moved{{0, 30}, {10, 30}};
    first.SetDtLine(&moved);
    ASSERT_GE(set->Update(loop.GetDtbTemp()->GetDtbNo(), 1, first), 0);
    // The piece before the current one is checked when the next one comes.
    CRoDtbRecord c = Line({10, 10}, {5, 10}), d = Line({5, 10}, {5, 40}), e = Line({5, 40}, {0, 40});
    DPoint pc{7, 10}, pd{5, 20}, pe{2, 40};
    EXPECT_EQ(loop.ElemAdd(&pc, &c, 1), 0);
    EXPECT_EQ(loop.ElemAdd(&pd, &d, 1), 0);
    EXPECT_EQ(loop.ElemAdd(&pe, &e, 1), SCHLOOP_ERR_CROSS);
    loop.Close();
  }
}

}  // namespace loop_trace_index_test
