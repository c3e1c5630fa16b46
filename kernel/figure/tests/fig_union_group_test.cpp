// Tests CRoDtbCtrl::UpdateUnionToGroup with the figure's editing operations:
// union nodes become plain groups and their members take the union's layer,
// pen and colour where the unions around them imposed them.
#include <gtest/gtest.h>

#include <string>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace fig_union_group_test {

// A drawing with layers 2, 5 and 6 whose records go into the standard store.
struct UnionDrawing {
  CRoFig fig;
  CRoDtbCtrl* set;
  int no;

  UnionDrawing() : set(fig.GetDtbCtrl()), no(set->FindName(DTBCTRL_STANDARD_NAME)) {
    for (int n : {2, 5, 6}) {
      CRoLayer layer;
      layer.SetName(("L" + std::to_string(n)).c_str());
      fig.GetLayerCtrl()->Add(layer, n);
    }
  }
  // A line on layer 0 with pen 1 and colour 5.
  DWORD Line(int store = -1) {
    CRoDtbRecord rec;
    const DtLine l{{0, 0}, {1, 1}};
    const LinAttr a{1, 5, 0, 0, 0, 0};
    rec.SetDtLine(&l);
    rec.SetLayNo(0);
    rec.SetLineAttr(&a);
    return static_cast<DWORD>(set->Write(store < 0 ? no : store, rec));
  }
  DWORD Union(int layer, const char* name, int pen, int colour, int store = -1) {
    DWORD node = 0;
    EXPECT_GT(set->WriteUnionNodeBegin(store < 0 ? no : store, layer, name, pen, colour, 0, &node), 0);
    return node;
  }
  void End(int store = -1) { set->WriteUnionNodeEnd(store < 0 ? no : store, -1); }
  CRoDtbRecord Get(DWORD a, int store = -1) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(store < 0 ? no : store, a, &r), 0) << a;
    return r;
  }
  std::string Name(DWORD a, int store = -1) {
    const CRoDtbRecord r = Get(a, store);
    return r.GetDtNode() != nullptr ? r.GetDtNode() : "";
  }
};

struct Attr {
  int layer, pen, colour;
};

Attr LineAttrOf(const CRoDtbRecord& r) {
  LinAttr a{};
  EXPECT_TRUE(r.GetLineAttr(&a));
  return {r.GetLayNo(), int{a.pen}, int{a.color}};
}

TEST(UnionToGroup, UnionsBecomeGroupsAndMembersTakeWhatTheUnionsImposed) {
  UnionDrawing d;
  // outer (layer 2, pen 3, no colour)
  //   a
  //   inner (layer 5, pen 7, colour 9): b
  //   sibling (layer 6, no pen, colour 11): f
  // loose (no layer, no pen, colour 4): g
  // a plain group: c; a node whose name only looks like a union: e; h at the top
  const DWORD outer = d.Union(2, "outer", 3, -1);
  const DWORD a = d.Line();
  const DWORD inner = d.Union(5, "inner", 7, 9);
  const DWORD b = d.Line();
  d.End();
  const DWORD sibling = d.Union(6, "sibling", -1, 11);
  const DWORD f = d.Line();
  d.End();
  d.End();
  const DWORD loose = d.Union(65535, "loose", -1, 4);
  const DWORD g = d.Line();
  d.End();
  DWORD group = 0, lookalike = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::plain", 0, &group);
  const DWORD c = d.Line();
  d.set->NodeEnd(d.no, -1);
  d.set->WriteNodeBegin(d.no, "BaseModule::Unions", 0x10, &lookalike);
  const DWORD e = d.Line();
  d.set->NodeEnd(d.no, -1);
  const DWORD h = d.Line();

  d.set->UpdateUnionToGroup(d.no);

  struct NodeRow {
    DWORD address;
    const char* name;
  } nodes[] = {{outer, "BaseModule::Group::outer"},
               {inner, "BaseModule::Group::inner"},
               {sibling, "BaseModule::Group::sibling"},
               {loose, "BaseModule::Group::loose"}};
  for (const NodeRow& n : nodes) {
    const CRoDtbRecord r = d.Get(n.address);
    EXPECT_EQ(d.Name(n.address), n.name);
    EXPECT_TRUE(r.IsExAttrEmpty()) << n.name;
    EXPECT_EQ(r.GetCondition(), 0u) << n.name;
  }
  EXPECT_EQ(d.Name(group), "BaseModule::Group::plain");
  EXPECT_EQ(d.Name(lookalike), "BaseModule::Unions");
  EXPECT_EQ(d.Get(lookalike).GetCondition(), 0x10u);

  struct LineRow {
    const char* what;
    DWORD address;
    Attr expected;
  } lines[] = {
      {"member of the outer union", a, {2, 3, 5}},
      {"inner union fills only the colour", b, {2, 3, 9}},
      {"its sibling fills the colour the same way", f, {2, 3, 11}},
      {"a union without layer and pen gives only its colour", g, {0, 1, 4}},
      {"member of a plain group", c, {0, 1, 5}},
      {"member of a node that is no union", e, {0, 1, 5}},
      {"top-level line", h, {0, 1, 5}},
  };
  for (const LineRow& l : lines) {
    const Attr got = LineAttrOf(d.Get(l.address));
    EXPECT_EQ(got.layer, l.expected.layer) << l.what;
    EXPECT_EQ(got.pen, l.expected.pen) << l.what;
    EXPECT_EQ(got.colour, l.expected.colour) << l.what;
  }
  // The members stay where they were in the chains.
  EXPECT_EQ(d.Get(outer).GetLinkChild(), a);
  EXPECT_EQ(d.Get(inner).GetLinkChild(), b);
}

TEST(UnionToGroup, ANegativeNumberDoesEveryStoreAndANumberOnlyItsOwn) {
  UnionDrawing d;
  const int second = d.set->Create("SECOND DTB");
  ASSERT_GE(second, 0);
  const DWORD first = d.Union(2, "one", 3, 9);
  const DWORD a = d.Line();
  d.End();
  const DWORD other = d.Union(5, "two", 7, 8, second);
  const DWORD b = d.Line(second);
  d.End(second);

  d.set->UpdateUnionToGroup(second);
  EXPECT_EQ(d.Name(first), "BaseModule::Union::one");
  EXPECT_EQ(LineAttrOf(d.Get(a)).pen, 1);
  EXPECT_EQ(d.Name(other, second), "BaseModule::Group::two");
  EXPECT_EQ(LineAttrOf(d.Get(b, second)).colour, 8);

  d.set->UpdateUnionToGroup(-1);
  EXPECT_EQ(d.Name(first), "BaseModule::Group::one");
  const Attr got = LineAttrOf(d.Get(a));
  EXPECT_EQ(got.layer, 2);
  EXPECT_EQ(got.pen, 3);
  EXPECT_EQ(got.colour, 9);
  // A missing store changes nothing and does not fail.
  d.set->UpdateUnionToGroup(99);
}

}  // namespace fig_union_group_test
