// Tests kernel/search/RoGroupSch.cpp, kernel/database/RoWorkDtb.cpp (CRoInputDtb::Delete).
// Area, single, point and transform selections over a small drawing: which
// records enter the selection store and in what order; the drawing itself
// stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/roCalBase.h"
#include "group_sch_fixture.h"

namespace group_sch_test {

using group_sch_fixture::Drawing;
using group_sch_fixture::Links;

class CGroupSchDimProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CGroupSchDimProc)
};
IMPLEMENT_DYNCREATE(CGroupSchDimProc, CRoEntityProc)

// Lines, a polyline, a circle, a group, a placed part and a dimension-named
// node; the selection shapes cover (0, 0)-(50, 50).
struct Small : Drawing {
  CRoEntityProcRuntime dimProc{RUNTIME_CLASS(CGroupSchDimProc)};
  Small() {
    Line("L1", {10, 10}, {20, 10});
    Line("L2", {40, 20}, {70, 20});  // crosses the shapes
    Poly("P1", {{5, 40}, {15, 45}, {25, 40}});
    Arc("C1", {80, 80}, 5, 0, 360, DTARC_FULL);
    Node("G", "BaseModule::Group::g", {DtLine{{30, 30}, {35, 35}}});
    Part("A", {20, 25});
    Node("D", "BaseModule::Dimension::Linear", {DtLine{{60, 60}, {70, 60}}}, 0, "CGroupSchDimProc");
  }
  std::vector<DWORD> Of(const std::vector<std::string>& names) {
    std::vector<DWORD> v;
    for (const std::string& n : names) v.push_back(at.at(n));
    std::sort(v.begin(), v.end());
    return v;
  }
};

int RefuseEntry(CRoSch*, long) { return 0; }

TEST(GroupSch, AreaSelectionsMergeInRecordOrder) {
  Small d;
  const std::vector<uint8_t> before = d.Cells();
  const DRect rect{0, 0, 50, 50};
  std::vector<DPoint> square{{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  const DtPolyLine poly{4, square.data(), DTPOLY_CLOSED};
  const DtCircle circle{{25, 25}, 30};
  const std::vector<std::string> inside{"L1", "P1", "G", "A"};
  struct Case {
    const char* name;
    int shape;  // 0 rectangle, 1 polygon, 2 circle
    int toggle;
    bool refuse;
    std::vector<std::string> before;
    int result;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"rectangle into an empty selection", 0, 0, false, {}, 1, inside},
      {"polygon merged with L2 and C1", 1, 0, false, {"L2", "C1"}, 1, {"L1", "L2", "P1", "C1", "G", "A"}},
      {"circle toggles L1 out", 2, 1, false, {"L1", "C1"}, 1, {"P1", "C1", "G", "A"}},
      {"refused rectangle changes nothing", 0, 0, true, {"L1"}, 0, {"L1"}},
      {"the polygon does not ask the entry check", 1, 0, true, {"L1"}, 1, inside},
      {"the circle does not ask the entry check", 2, 0, true, {"C1"}, 1, {"L1", "P1", "C1", "G", "A"}},
      {"the same rectangle again", 0, 0, false, inside, 1, inside},
      {"the same rectangle toggled", 0, 1, false, inside, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoGroupSch g;
    for (const std::string& n : c.before) ASSERT_EQ(g.AddElement(&d.fig, d.no, d.at.at(n), 0), 1);
    if (c.refuse) g.SetSchRectEntryCheckFunc(RefuseEntry, 7);
    CRoSch sch;
    sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_INSIDE);
    int r = 0;
    if (c.shape == 0) r = g.SchRect(&sch, &d.fig, -1, &rect, c.toggle);
    if (c.shape == 1) r = g.SchPolygon(&sch, &d.fig, -1, &poly, c.toggle);
    if (c.shape == 2) r = g.SchCircle(&sch, &d.fig, -1, &circle, c.toggle);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(Links(g), d.Of(c.after));
    EXPECT_EQ(sch.GetMode(), SCHMODE_TOPONLY | SCHMODE_INSIDE) << "the search's mode is put back";
  }
  EXPECT_EQ(d.Cells(), before);
}

TEST(GroupSch, SingleElementsJoinInOrderAndToggleOut) {
  Small d;
  CRoGroupSch g;
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["G"], 0), 1);
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["L1"], 0), 1);
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["C1"], 0), 1);
  EXPECT_EQ(Links(g), d.Of({"L1", "C1", "G"}));
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["C1"], 0), 1);
  EXPECT_EQ(Links(g), d.Of({"L1", "C1", "G"})) << "already selected, no toggle";
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["C1"], 1), 1);
  EXPECT_EQ(Links(g), d.Of({"L1", "G"}));
  EXPECT_EQ(g.GetCount() > 0, true);
  // Without a selection store nothing is done.
  CRoWorkDtb* own = g.Detach();
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["P1"], 0), 0);
  EXPECT_EQ(g.GetCount(), 0);
  g.Attach(own);
  EXPECT_EQ(Links(g), d.Of({"L1", "G"}));
}

// Many elements added at once end as the same selection, in the same slot
// order, as when added one by one: sorted or unsorted selections, repeats in
// the list, with and without toggling.
TEST(GroupSch, ElementsAddedAtOnceMatchOneByOne) {
  Small d;
  struct Case {
    const char* name;
    std::vector<std::string> start;  // written in this order
    std::vector<std::string> add;
    int toggle;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {"G", "L1", "C1", "L2"}, 0},
      {"empty, repeats toggled", {}, {"G", "L1", "G", "C1", "G"}, 1},
      {"sorted, toggled out and in", {"L1", "C1"}, {"C1", "P1", "L1", "C1"}, 1},
      {"sorted, nothing new", {"L1", "C1"}, {"C1", "L1"}, 0},
      {"sorted, only removals", {"L1", "P1", "C1"}, {"P1"}, 1},
      {"unsorted", {"C1", "L1"}, {"P1", "L1"}, 1},
      {"empty list", {"L1"}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoWorkDtb one, many;
    CRoGroupSch g1, g2;
    for (auto [store, group] : {std::pair{&one, &g1}, std::pair{&many, &g2}}) {
      ASSERT_GE(store->Open(&d.fig), 0);
      for (const std::string& n : c.start) store->Write(d.no, int(d.at.at(n)), 0);
      group->Attach(store);
    }
    std::vector<std::pair<int, DWORD>> list;
    for (const std::string& n : c.add) {
      list.emplace_back(d.no, d.at.at(n));
      EXPECT_EQ(g1.AddElement(&d.fig, d.no, d.at.at(n), c.toggle), 1);
    }
    EXPECT_EQ(g2.AddElements(&d.fig, list, c.toggle), 1);
    EXPECT_EQ(Links(g2), Links(g1));
    g1.Detach();
    g2.Detach();
    one.Close();
    many.Close();
  }
}

TEST(GroupSch, SettingsAndLifetime) {
  Small d;
  CRoGroupSch g;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.GetDispPointStyle(i), 11);
  g.SetDispPointStyle(6, 3);
  EXPECT_EQ(g.GetDispPointStyle(6), 3);
  long param = 0;
  EXPECT_EQ(g.GetSchRectEntryCheckFunc(&param), nullptr);
  g.SetSchRectEntryCheckFunc(RefuseEntry, 42);
  EXPECT_EQ(g.GetSchRectEntryCheckFunc(&param), &RefuseEntry);
  EXPECT_EQ(param, 42);
  EXPECT_EQ(g.AddElement(&d.fig, d.no, d.at["L1"], 0), 1);
  EXPECT_EQ(g.GetSelDtb()->GetOrder(), 5);
  EXPECT_EQ(g.GetSelDtb()->GetDtbTemp()->GetColorNo(), 0x10002);
  // A copy refers to its own copy of the embedded store.
  CRoGroupSch copy(g);
  EXPECT_EQ(Links(copy), Links(g));
  EXPECT_EQ(g.FigClose(nullptr), 0);
  EXPECT_EQ(g.FigClose(&d.fig), 1);
  EXPECT_EQ(g.GetFig(), nullptr);
  EXPECT_EQ(g.GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Points

SchPoint Picked(int kind, DPoint p, CRoDtb* dtb1 = nullptr, DWORD e1 = 0, CRoDtb* dtb2 = nullptr, DWORD e2 = 0) {
  SchPoint s{};
  s.nKind = kind;
  s.nLayNo = 0;
  s.pt = p;
  s.elem1 = SchElem{dtb1, e1, 0};
  s.elem2 = SchElem{dtb2, e2, 0};
  return s;
}

TEST(GroupSchPoint, FoundBelowTheErrorDistanceNotAtIt) {
  Small d;
  CRoGroupSch g;
  const double tol = roCalErrDistGet();
  // At x 0 the error distance itself is exact in doubles.
  const SchPoint p = Picked(SCHPOINT_TIP, {0, 10});
  ASSERT_EQ(g.AddPoint(&d.fig, &p, 0, 0), 1);
  ASSERT_EQ(g.GetCount() >= 1, true);
  SchPoint back{};
  ASSERT_EQ(g.GetPoint(1, &back), 1);
  EXPECT_EQ(back.nKind, SCHPOINT_TIP);
  EXPECT_EQ(back.pt.x, 0);
  struct Probe {
    double dx;
    int layer;
    bool found;
  };
  for (const Probe& pr : {Probe{0, 0, true}, Probe{tol * 0.5, 0, true}, Probe{-tol * 0.999, 0, true},
                          Probe{tol, 0, false}, Probe{-tol * 1.5, 0, false}, Probe{0, 1, false}}) {
    SchPoint q = Picked(SCHPOINT_TIP, {pr.dx, 10});
    q.nLayNo = pr.layer;
    EXPECT_EQ(g.FindPoint(&q, 0, 1) != 0, pr.found) << pr.dx << " layer " << pr.layer;
  }
  // Picking it again toggles it out; a point of kind 0 is refused.
  SchPoint again = Picked(SCHPOINT_TIP, {tol * 0.5, 10});
  EXPECT_EQ(g.AddPoint(&d.fig, &again, 0, 1), 1);
  EXPECT_EQ(g.FindPoint(&p, 0, 1), 0);
  SchPoint none = Picked(0, {1, 1});
  EXPECT_EQ(g.AddPoint(&d.fig, &none, 0, 0), 0);
}

TEST(GroupSchPoint, PointRecordsLinkTheirElements) {
  Small d;
  CRoGroupSch g;
  CRoWorkDtb elems;
  ASSERT_GE(elems.Open(&d.fig), 0);
  g.AttachPointElemDtb(&elems);
  CRoDtb* std = d.set->GetPtr(d.no);
  const SchPoint one = Picked(SCHPOINT_TIP, {20, 10}, std, d.at["L1"]);
  const SchPoint two = Picked(SCHPOINT_CROSS, {45, 20}, std, d.at["L2"], std, d.at["L1"]);
  ASSERT_EQ(g.AddPoint(&d.fig, &one, 0, 0), 1);
  ASSERT_EQ(g.AddPoint(&d.fig, &two, 0, 0), 1);
  std::vector<std::pair<int, int>> links;
  for (int slot = 1; slot <= g.GetSelDtb()->GetCount(); ++slot) {
    int dtb = 0, address = 0;
    if (g.GetSelDtb()->GetBaseLink(slot, nullptr, &dtb, &address, nullptr)) links.push_back({dtb, address});
  }
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], std::make_pair(d.no, int(d.at["L1"]))) << "one element: linked to it";
  EXPECT_EQ(links[1], std::make_pair(-1, 0)) << "two elements: no link";
  EXPECT_EQ(elems.FindBaseLinkToElemNo(d.no, int(d.at["L2"])) > 0, true);
  // The stored point gives its elements back.
  SchPoint back{};
  ASSERT_EQ(g.GetPoint(g.FindPoint(&two, 0, 1), &back), 1);
  EXPECT_EQ(back.elem1.pDtb, std);
  EXPECT_EQ(back.elem1.dwElemNo, d.at["L2"]);
  EXPECT_EQ(back.elem2.dwElemNo, d.at["L1"]);
  // The same place and layer with other elements is another point.
  const SchPoint other = Picked(SCHPOINT_CROSS, {45, 20}, std, d.at["C1"], std, d.at["P1"]);
  EXPECT_EQ(g.FindPoint(&other, 0, 1), 0);
  const SchPoint swapped = Picked(SCHPOINT_CROSS, {45, 20}, std, d.at["L1"], std, d.at["C1"]);
  EXPECT_NE(g.FindPoint(&swapped, 0, 1), 0) << "shares an element";
  // Deleting the point takes its elements' links out of the element store.
  EXPECT_EQ(g.DeletePoint(g.FindPoint(&two, 0, 1), &two), 1);
  EXPECT_EQ(elems.FindBaseLinkToElemNo(d.no, int(d.at["L2"])), 0);
  g.DetachPointElemDtb();
  elems.Close();
}

TEST(GroupSchPoint, PointSelectionStartsFromAnEmptySelection) {
  Small d;
  CRoGroupSch g;
  CRoSch sch;
  sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_INSIDE);
  const DRect rect{0, 0, 22, 12};
  ASSERT_EQ(g.SchPointRect(&sch, &d.fig, -1, &rect, SCHPOINT_TIP, 0, 0, 0), 1);
  std::vector<std::pair<double, double>> pts;
  for (int pos = 1; pos <= g.GetCount(); ++pos) {
    SchPoint p{};
    if (g.GetPoint(pos, &p)) pts.push_back({p.pt.x, p.pt.y});
  }
  std::sort(pts.begin(), pts.end());
  EXPECT_EQ(pts, (std::vector<std::pair<double, double>>{{10, 10}, {20, 10}})) << "the tips of L1";
  EXPECT_EQ(g.SchPointRect(&sch, &d.fig, -1, &rect, SCHPOINT_TIP, 0, 0, 0), 0) << "not empty";
}

TEST(GroupSchPoint, DeletedInputPointRedrawsItsElementsWithoutFailing) {
  Small d;
  CRoInputDtb input;
  ASSERT_GE(input.Open(&d.fig), 0);
  SchPointRec pt{};
  pt.kind = SCHPOINT_TIP;
  pt.x = 10;
  pt.y = 10;
  pt.elem[0].dtb = uint32_t(d.no);
  pt.elem[0].address = int32_t(d.at["L1"]);
  pt.elem[1].dtb = 999;  // no such store
  pt.elem[1].address = 1;
  const int slot = input.Add(&pt, 1);
  ASSERT_GE(slot, 1);
  const std::vector<uint8_t> before = d.Cells();
  EXPECT_EQ(input.Delete(slot), 1);
  EXPECT_EQ(input.GetPoint(slot, nullptr, nullptr), 0);
  EXPECT_EQ(d.Cells(), before);
}

// ---------------------------------------------------------------------------
// Transform selection

struct Stretch : Drawing {
  Stretch() {
    Poly("ends in", {{5, 5}, {20, 60}, {35, 5}});
    Line("inside", {10, 20}, {20, 20});
    Poly("one end in", {{30, 30}, {50, 30}, {60, 35}});
    Poly("ends out", {{-10, 10}, {10, 10}, {20, 15}, {50, 15}});
    Line("outside", {60, 60}, {70, 70});
  }
};

struct TransformEntry {
  int kind;  // 0 whole element
  double x, y;
  DWORD elem;
  bool operator==(const TransformEntry& o) const { return kind == o.kind && x == o.x && y == o.y && elem == o.elem; }
};

void PrintTo(const TransformEntry& e, std::ostream* os) {
  *os << "{kind " << e.kind << " (" << e.x << ", " << e.y << ") elem " << e.elem << "}";
}

std::vector<TransformEntry> TransformEntries(CRoGroupSch& g) {
  std::vector<TransformEntry> v;
  for (int pos = 1; pos <= g.GetCount(); ++pos) {
    int dtb = 0, address = 0;
    if (!g.GetSelDtb()->GetBaseLink(pos, nullptr, &dtb, &address, nullptr)) continue;
    SchPoint p{};
    if (g.GetPoint(pos, &p))
      v.push_back({p.nKind, p.pt.x, p.pt.y, p.elem1.dwElemNo});
    else
      v.push_back({0, 0, 0, DWORD(address)});
  }
  return v;
}

TEST(GroupSchTransform, PolylinesGiveTheirVerticesInsideAsPoints) {
  Stretch d;
  const std::vector<uint8_t> before = d.Cells();
  CRoGroupSch g;
  CRoSch sch;
  sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_INSIDE);
  const DRect rect{0, 0, 40, 40};
  ASSERT_EQ(g.SchRectTransform(&sch, &d.fig, -1, &rect, 0), 1);
  const std::vector<TransformEntry> want{
      {SCHPOINT_TIP, 5, 5, d.at["ends in"]},       // start with the element
      {SCHPOINT_TIP, 35, 5, 0},                    // inside vertex, no element
      {0, 0, 0, d.at["inside"]},                   // whole
      {SCHPOINT_TIP, 30, 30, d.at["one end in"]},  // the inside end
      {SCHPOINT_TIP, 10, 10, d.at["ends out"]},    // first inside vertex carries it
      {SCHPOINT_TIP, 20, 15, 0},
  };
  EXPECT_EQ(TransformEntries(g), want);
  EXPECT_EQ(g.SchRectTransform(&sch, &d.fig, -1, &rect, 0), 0) << "only on an empty selection";
  EXPECT_EQ(d.Cells(), before);
}

TEST(GroupSchTransform, SingleElementsAndToggling) {
  Stretch d;
  CRoGroupSch g;
  EXPECT_EQ(g.AddElemTransform(&d.fig, d.no, d.at["inside"], 0), 1);
  EXPECT_EQ(Links(g), (std::vector<DWORD>{d.at["inside"]}));
  EXPECT_EQ(g.AddElemTransform(&d.fig, d.no, d.at["inside"], 1), 1);
  EXPECT_EQ(Links(g), std::vector<DWORD>{}) << "toggled out";
  const SchPoint tip = Picked(SCHPOINT_TIP, {5, 5}, d.set->GetPtr(d.no), d.at["ends in"]);
  EXPECT_EQ(g.AddPointTransform(&d.fig, &tip, 0), 1);
  ASSERT_EQ(TransformEntries(g).size(), 1u);
  const SchPoint middle = Picked(SCHPOINT_MIDDLE, {5, 5}, d.set->GetPtr(d.no), d.at["ends in"]);
  EXPECT_EQ(g.AddPointTransform(&d.fig, &middle, 0), 0) << "only end points";
}

// A stretch point on an element of a symbol or picture takes the enclosing
// node whole, so the node moves as one; a group is transparent and keeps the
// point on its element.
TEST(GroupSchTransform, PointInsideASymbolOrPictureTakesTheNodeWhole) {
  struct Case {
    const char* kind;
    bool whole;
  };
  // A union node can be changed parametrically, so its child takes the point.
  for (const Case& c : {Case{"BaseModule::Symbol::s", true}, Case{"BaseModule::Picture::p", true},
                        Case{"BaseModule::Group::g", false}, Case{"BaseModule::Union::u", false}}) {
    SCOPED_TRACE(c.kind);
    Stretch d;
    const DtLine line{{80, 80}, {90, 80}};
    DWORD node = 0;
    if (std::string(c.kind) == "BaseModule::Union::u") {
      ASSERT_GE(d.set->WriteUnionNodeBegin(d.no, 0, "u", 1, 1, 0, &node), 1);
      d.set->Write(d.no, 0, &line, &d.ink);
      d.set->NodeEnd(d.no, -1);
    } else {
      node = d.Node("node", c.kind, {line});
    }
    CRoDtbRecord rec(DTB_LOOP_FULL);
    ASSERT_GE(d.set->Read(d.no, node, &rec), 0);
    const DWORD child = rec.GetLinkChild();
    ASSERT_GE(d.set->Read(d.no, child, &rec), 0);
    ASSERT_EQ(rec.GetLinkFather(), node);
    CRoGroupSch g;
    const SchPoint tip = Picked(SCHPOINT_TIP, {80, 80}, d.set->GetPtr(d.no), child);
    EXPECT_EQ(g.AddPointTransform(&d.fig, &tip, 0), 1);
    const std::vector<TransformEntry> want{c.whole ? TransformEntry{0, 0, 0, node}
                                                   : TransformEntry{SCHPOINT_TIP, 80, 80, child}};
    EXPECT_EQ(TransformEntries(g), want);
  }
}

}  // namespace group_sch_test
