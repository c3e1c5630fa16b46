// Tests kernel/entities/RoSymbolCtrl.cpp.
// Symbol nodes opened and closed on a store, the prefix test of the open
// symbol, attribute strings written into an open symbol and read back through
// a placed part, and the refusals when no symbol is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrange_fixture.h"
#include "entities/RoSymbolCtrl.h"
#include "win/winsys.h"

namespace symbol_ctrl_test {

using arrange_fixture::Drawing;
using arrange_fixture::Placement;

std::vector<std::string>& Traces() {
  static std::vector<std::string> lines;
  return lines;
}
void Capture(const char* text) { Traces().emplace_back(text); }

struct Symbols : Drawing {
  CRoSymbolCtrl sym{&fig};
  CRoDtb* dtb = set->GetPtr(std);
  // A symbol node without a placement, opened on store no.
  DWORD Begin(int no, const char* name, int layer = 0) {
    return sym.WriteSymbolBegin(no, layer, name, 0, static_cast<const _ArrangeExAttr*>(nullptr));
  }
};

TEST(SymbolCtrl, SymbolNodeOpensAndClosesOnItsStore) {
  Symbols d;
  const int before = d.dtb->GetNodeBeginLevel();
  const DWORD node = d.Begin(d.std, "BaseModule::Symbol::Valve", 2);
  ASSERT_GT(node, 0u);
  EXPECT_EQ(d.dtb->GetNodeBeginLevel(), before + 1);
  EXPECT_EQ(d.dtb->GetNodeInfoLinkFather(-1), node);
  d.Line(d.std, {0, 0}, {1, 1});
  CRoDtbRecord rec;
  ASSERT_GE(d.set->Read(d.std, node, &rec), 0);
  EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Symbol::Valve");
  EXPECT_EQ(rec.GetLayNo(), 2);
  EXPECT_NE(rec.GetLinkChild(), 0u);
  EXPECT_EQ(d.sym.WriteSymbolEnd(d.std), 1);
  EXPECT_EQ(d.dtb->GetNodeBeginLevel(), before);

  // A store number that names no store.
  EXPECT_EQ(d.Begin(99, "BaseModule::Symbol::X"), 0u);
  EXPECT_EQ(d.sym.WriteSymbolEnd(99), 1);
}

// The open node's symbol name is matched as a prefix; a group of the same
// name is no symbol.
TEST(SymbolCtrl, OpenSymbolIsTestedByPrefix) {
  Symbols d;
  struct Case {
    const char* node;
    const char* asked;
    int open;
  };
  const Case cases[] = {
      {"BaseModule::Symbol::ValveLarge", "Valve", 1}, {"BaseModule::Symbol::ValveLarge", nullptr, 1},
      {"BaseModule::Symbol::Valve", "ValveLarge", 0}, {"BaseModule::Symbol::Pump", "Valve", 0},
      {"BaseModule::Group::Valve", "Valve", 0},       {"BaseModule::Group::Valve", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node << " / " << (c.asked ? c.asked : "(null)"));
    ASSERT_GT(d.set->WriteNodeBegin(d.std, 0, c.node, 0, nullptr), 0);
    EXPECT_EQ(d.sym.IsSymbolBegin(d.std, c.asked), c.open);
    d.set->NodeEnd(d.std, -1);
  }
  EXPECT_EQ(d.sym.IsSymbolBegin(d.std, nullptr), 0);
}

TEST(SymbolCtrl, EndAndAttributeWithoutOpenSymbolRefuseAndTrace) {
  Symbols d;
  Traces().clear();
  const brask::DebugOutputSink before = brask::SetDebugOutputSink(&Capture);
  EXPECT_EQ(d.sym.WriteSymbolEnd(d.std), 0);
  EXPECT_EQ(d.sym.WriteSymbolAttrString(d.std, 1, "x"), 0);
  ASSERT_GT(d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::G", 0, nullptr), 0);
  const int depth = d.dtb->GetNodeBeginLevel();
  EXPECT_EQ(d.sym.WriteSymbolEnd(d.std), 0);
  EXPECT_EQ(d.dtb->GetNodeBeginLevel(), depth);
  brask::SetDebugOutputSink(before);
  const std::vector<std::string> want = {"CRoSymbolCtrl::WriteSymbolEnd  Error !\n",
                                         "CRoSymbolCtrl::WriteSymbolAttrString  Error !\n",
                                         "CRoSymbolCtrl::WriteSymbolEnd  Error !\n"};
  EXPECT_EQ(Traces(), want);
}

// With a symbol open the attribute string lands in it as in a placed part;
// a placed part reads the string of its definition.
TEST(SymbolCtrl, AttributeStringsOfOpenSymbolsAndPlacedParts) {
  Symbols d;
  const DWORD node = d.Begin(d.std, "BaseModule::Symbol::Tag");
  ASSERT_GT(node, 0u);
  EXPECT_EQ(d.sym.WriteSymbolAttrString(d.std, 3, "弁"), 1);
  EXPECT_EQ(d.sym.WriteSymbolEnd(d.std), 1);
  CString s;
  EXPECT_EQ(d.sym.ReadSymbolAttrString(d.std, node, 3, &s), 1);
  EXPECT_STREQ(s, "弁");
  EXPECT_EQ(d.sym.ReadSymbolAttrString(d.std, node, 4, &s), 0);

  const DWORD def = d.Define("BaseModule::Symbol::Def");
  EXPECT_EQ(d.sym.WriteSymbolAttrString(d.arrNo, 1, "definition"), 1);
  d.End(d.arrNo);
  EXPECT_EQ(d.sym.ReadSymbolAttrString(def, 1, &s), 1);
  EXPECT_STREQ(s, "definition");
  const DWORD part = d.Place(d.std, def, "BaseModule::Symbol::Def", {5, 5});
  s.Empty();
  EXPECT_EQ(d.sym.ReadSymbolAttrString(d.std, part, 1, &s), 1);
  EXPECT_STREQ(s, "definition");
  // A plain record has none of its own and links nowhere.
  d.Line(d.std, {0, 0}, {2, 2});
  EXPECT_EQ(d.sym.ReadSymbolAttrString(d.std, static_cast<DWORD>(d.dtb->GetRecordCount()), 1, &s), 0);
}

TEST(SymbolCtrl, AddSymbolMakesADefinitionFromAStore) {
  Symbols d;
  d.Line(d.std, {0, 0}, {3, 0});
  _ArrangeExAttr e = Placement(0);
  const DWORD def = d.sym.AddSymbol(&d.fig, d.std, "BaseModule::Symbol::Copy", 0, &e);
  ASSERT_GT(def, 0u);
  CRoDtbRecord rec;
  ASSERT_GE(d.set->Read(d.arrNo, def, &rec), 0);
  EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Symbol::Copy");
  EXPECT_NE(rec.GetLinkChild(), 0u);
}

}  // namespace symbol_ctrl_test
