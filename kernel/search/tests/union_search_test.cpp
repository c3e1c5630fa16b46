// Tests kernel/search/RoUnionDistCheck.cpp, RoSchElem.cpp.
// Picks on unions: the children are searched under the union's layer, pen
// and colour, found through the masks the union opens, and the search's
// conditions and masks come back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"

namespace union_search_test {

// A drawing with one node holding a line of pen 1 from (10, 10) to (90, 10).
struct Scene {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DWORD node = 0;
  Scene() {
    const DRect area{0, 0, 100, 100};
    fig.GetFigInt()->SetArea(&area, 1);
  }
  void Line() {
    const DtLine l{{10, 10}, {90, 10}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    ASSERT_GT(set->Write(no, 0, &l, &a), 0);
  }
  void Union(int pen, int colour) {
    ASSERT_GE(set->WriteUnionNodeBegin(no, 0, "u", pen, colour, 0, &node), 1);
    Line();
    set->NodeEnd(no, -1);
  }
  void Group() {
    ASSERT_GE(set->WriteNodeBegin(no, 0, "BaseModule::Group::g", 0, &node), 1);
    Line();
    set->NodeEnd(no, -1);
  }
  // The mask as the drawing's display mask, which the search draws from.
  void SetDisplayMask(const CRoElemMask& mask) {
    ElemMask block{};
    mask.GetElemMask(&block);
    fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&block));
  }
  // Top-level records hit by a point pick through the given masks.
  std::vector<DWORD> Pick(DPoint p, const CRoElemMask& mask) {
    SetDisplayMask(mask);
    CRoSch sch(&fig, -1);
    sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
    sch.SetElemMask(mask);
    EXPECT_EQ(sch.SchElem(-1, &p, 0.5, 0xFFFFFFFF), 1);
    std::vector<DWORD> out;
    for (int i = 0; i < sch.GetSchElemCount(); ++i) {
      SchElemRec e{};
      sch.GetSchElem(i, &e);
      out.push_back(e.dwElemNo);
    }
    return out;
  }
};

TEST(UnionSearch, ChildrenAreFoundThroughWhatTheUnionLends) {
  CRoElemMask open;
  open.SetBitAllOn(1);
  CRoElemMask noPen1 = open;
  noPen1.SetPenOFF(1, 0);
  CRoElemMask noColour0 = open;
  noColour0.SetColorNoOFF(0, 0);
  CRoElemMask noPen1Or3 = noPen1;
  noPen1Or3.SetPenOFF(3, 0);
  const struct {
    const char* what;
    bool group;
    int pen, colour;
    const CRoElemMask* mask;
    bool hit;
  } cases[] = {
      {"group", true, 0, 0, &open, true},
      {"union", false, -1, -1, &open, true},
      {"group, child's pen hidden", true, 0, 0, &noPen1, false},
      {"union pen opens the pen sets", false, 3, -1, &noPen1, true},
      {"union lending no pen", false, -1, 5, &noPen1, false},
      {"group, child's colour hidden", true, 0, 0, &noColour0, false},
      {"union colour opens the colour sets", false, -1, 5, &noColour0, true},
      {"union lending no colour", false, 3, -1, &noColour0, false},
      {"union of a hidden pen", false, 3, -1, &noPen1Or3, false},
  };
  for (const auto& c : cases) {
    Scene s;
    if (c.group)
      s.Group();
    else
      s.Union(c.pen, c.colour);
    EXPECT_EQ(s.Pick({50, 10.2}, *c.mask), c.hit ? std::vector<DWORD>{s.node} : std::vector<DWORD>{}) << c.what;
    EXPECT_TRUE(s.Pick({50, 12}, *c.mask).empty()) << c.what << ": away from the line";
  }
}

// What the search holds when the entry check sees the union's child and
// when it sees the union itself.
struct Seen {
  int children = 0, nodes = 0;
  ArrangeParam inside{}, outside{};
  ElemMask draw{}, elem{};
};
Seen g_unionSearchSeen;

int UnionSearchSeenCheck(CRoSch* pSch, CRoDtb*, DWORD, const DtbRecord* pRec) {
  Seen& s = g_unionSearchSeen;
  if (pRec->etype == DTB_ETYPE_NODE) {
    ++s.nodes;
    pSch->GetArrangeParam(&s.outside);
    return 1;
  }
  ++s.children;
  pSch->GetArrangeParam(&s.inside);
  pSch->GetDrawMask(&s.draw);
  pSch->GetElemMask(&s.elem);
  return 1;
}

bool AllOn(const uint32_t (&words)[8]) {
  return std::all_of(std::begin(words), std::end(words), [](uint32_t w) { return w == 0xFFFFFFFFu; });
}

TEST(UnionSearch, ConditionsDuringTheChildSearchAndAfter) {
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetPenOFF(2, 0);
  mask.SetColorNoOFF(2, 0);
  for (const bool nested : {false, true}) {
    // Nested: an outer union on layer 0 with pen 7 and colour 8 holds the
    // union of pen 3 and colour 5 on layer 4; what the outer one gives stays.
    Scene s;
    DWORD outer = 0;
    if (nested) {
      ASSERT_GE(s.set->WriteUnionNodeBegin(s.no, 0, "outer", 7, 8, 0, &outer), 1);
    }
    ASSERT_GE(s.set->WriteUnionNodeBegin(s.no, nested ? 4 : 0, "u", 3, 5, 0, &s.node), 1);
    s.Line();
    s.set->NodeEnd(s.no, -1);
    if (nested) s.set->NodeEnd(s.no, -1);
    s.SetDisplayMask(mask);
    CRoSch sch(&s.fig, -1);
    sch.SetMode(0, SCHMODE_ENTRY);
    sch.SetElemMask(mask);
    sch.SetSchElemEntryCheckFunc(&UnionSearchSeenCheck);
    g_unionSearchSeen = Seen{};
    const DPoint p{50, 10.25};
    ASSERT_EQ(sch.SchElem(-1, &p, 0.5, 0xFFFFFFFF), 1);
    const Seen& seen = g_unionSearchSeen;
    ASSERT_EQ(seen.children, 1) << nested;
    EXPECT_EQ(seen.nodes, nested ? 2 : 1) << nested;
    EXPECT_EQ(sch.GetSchElemCount(), nested ? 3 : 2) << nested;
    EXPECT_NE(seen.inside.Cond & SMBCOND_ACTIVELAYER, 0u) << nested;
    EXPECT_EQ(seen.inside.LayNo, 0) << nested;
    EXPECT_EQ(seen.inside.PenNo, nested ? 7 : 3) << nested;
    EXPECT_EQ(seen.inside.ColorNo, nested ? 8 : 5) << nested;
    EXPECT_TRUE(AllOn(seen.draw.pen) && AllOn(seen.elem.pen)) << nested;
    EXPECT_TRUE(AllOn(seen.draw.colorNo) && AllOn(seen.elem.colorNo)) << nested;
    // Around the outermost union the search's own conditions and masks.
    EXPECT_EQ(seen.outside.Cond & SMBCOND_ACTIVELAYER, 0u) << nested;
    EXPECT_EQ(seen.outside.PenNo, -1) << nested;
    EXPECT_EQ(seen.outside.ColorNo, -1) << nested;
    ElemMask want{}, draw{}, elem{};
    mask.GetElemMask(&want);
    sch.GetDrawMask(&draw);
    sch.GetElemMask(&elem);
    EXPECT_EQ(std::memcmp(s.fig.GetFigInt()->GetDrawMask(), &draw, sizeof draw), 0) << nested;
    EXPECT_EQ(std::memcmp(&want, &elem, sizeof want), 0) << nested;
  }
}

TEST(UnionSearch, DistanceIsTheNearestChilds) {
  Scene s;
  s.Union(3, 5);
  CRoSch sch(&s.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
  const DPoint p{50, 10.25};
  ASSERT_EQ(sch.SchElem(-1, &p, 0.5, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.GetSchElemCount(), 1);
  SchElemRec e{};
  sch.GetSchElem(0, &e);
  EXPECT_EQ(e.dwElemNo, s.node);
  EXPECT_NEAR(e.dDist, 0.25, 1e-9);
  // A node that is no union is left to the search.
  Scene g;
  g.Group();
  CRoDtbRecord group;
  ASSERT_GE(g.set->Read(g.no, g.node, &group), 0);
  CRoUnionProc proc;
  double dist = 0;
  int flags = 0;
  EXPECT_EQ(proc.DistCheckAll(&group, nullptr, &sch, &dist, &flags), 0);
  EXPECT_EQ(proc.DistCheckAll(nullptr, nullptr, &sch, &dist, &flags), 0);
}

}  // namespace union_search_test
