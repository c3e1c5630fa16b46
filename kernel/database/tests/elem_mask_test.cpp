// Tests kernel/database/RoElemMask.cpp.
// Element mask: record filtering, the two sets and their setters, name
// patterns and whole-mask operations.
#include <gtest/gtest.h>

#include <cstring>

#include "base/roGeoRecord.h"
#include "database/roDtbRecord.h"
#include "database/RoElemMask.h"

namespace elem_mask_test {

DtbRecord Point(int pen, int color, int style) {
  DtbRecord r{};
  r.etype = DTB_ETYPE_POINT;
  r.level = 1;
  r.kind.point.attr = PntAttr{static_cast<uint8_t>(pen), static_cast<uint16_t>(color), static_cast<uint8_t>(style)};
  return r;
}

DtbRecord Line(int pen = 1, int color = 1, int style = 1) {
  DtbRecord r{};
  r.etype = DTB_ETYPE_LINE;
  r.level = 1;
  r.kind.line.attr.pen = static_cast<uint8_t>(pen);
  r.kind.line.attr.color = static_cast<uint16_t>(color);
  r.kind.line.attr.style = static_cast<uint8_t>(style);
  return r;
}

DtbRecord Arc(uint16_t flags, double start, double end) {
  DtbRecord r = Line();
  r.etype = DTB_ETYPE_ARC;
  r.kind.arc.arc = DtArc{{0, 0}, 5, start, end, flags};
  return r;
}

DtbRecord Ellipse(uint16_t flags) {
  DtbRecord r = Line();
  r.etype = DTB_ETYPE_ELLIPSE;
  r.kind.ellipse.ellipse = DtEllipse{{0, 0}, 5, 3, 0, 0, 90, flags};
  return r;
}

DtbRecord Poly(uint16_t flags) {
  DtbRecord r = Line();
  r.etype = DTB_ETYPE_POLYLINE;
  r.kind.poly.poly.flags = flags;
  return r;
}

DtbRecord Char(int pen, int color, int font, int charStyle) {
  DtbRecord r{};
  r.etype = DTB_ETYPE_CHAR;
  r.level = 1;
  r.kind.chr.info.Attr.pen = static_cast<uint8_t>(pen);
  r.kind.chr.info.Attr.ColorNo = static_cast<uint16_t>(color);
  r.kind.chr.info.Attr.FontNo = static_cast<uint8_t>(font);
  r.charStyle = static_cast<uint16_t>(charStyle);
  return r;
}

DtbRecord Node(const char* name) {
  DtbRecord r{};
  r.etype = DTB_ETYPE_NODE;
  r.kind.node.name = const_cast<char*>(name);
  return r;
}

CRoElemMask Open() {
  CRoElemMask m;
  m.SetBitAllOn(1);
  return m;
}

TEST(ElemMask, FreshMaskRejectsPennedRecordsAndPassesTheRest) {
  const CRoElemMask m;
  const DtbRecord rejected[] = {Point(0, 0, 0), Line(), Arc(DTARC_FULL, 0, 0), Ellipse(0), Poly(0),
                                Char(0, 0, 0, 0)};
  for (const DtbRecord& r : rejected) EXPECT_EQ(m.Test(&r), 0) << r.etype;
  DtbRecord attr{};
  attr.etype = DTB_ETYPE_ATTR;
  const DtbRecord node = Node("BaseModule::Group::A");
  EXPECT_EQ(m.Test(&attr), 1);
  EXPECT_EQ(m.Test(&node), 1);
}

TEST(ElemMask, OpenMaskPassesEveryElementAndOnlyKnownNodeKinds) {
  const CRoElemMask m = Open();
  DtbRecord hidden = Line(255, 255, 255);
  hidden.condition = 0x2 | 0x10 | 0x20 | 0x40;
  const DtbRecord pass[] = {Point(255, 255, 31), hidden, Arc(DTARC_AREA, 0, 90), Ellipse(DTARC_FULL | DTARC_AREA),
                            Poly(DTPOLY_AREA), Char(255, 255, 31, 255)};
  for (const DtbRecord& r : pass) EXPECT_EQ(m.Test(&r), 1) << r.etype;
  const char* kinds[] = {"Group", "Symbol", "Hatching", "Picture", "Dimension", "Figure", "Union"};
  for (const char* k : kinds) {
    const CString name = CString("BaseModule::") + k + "::X";
    const DtbRecord n = Node(name.GetString());
    EXPECT_EQ(m.Test(&n), 1) << k;
  }
  const DtbRecord other = Node("BaseModule::Other::X");
  EXPECT_EQ(m.Test(&other), 0);
  EXPECT_EQ(m.CompInit(), 1);
}

TEST(ElemMask, ConditionBitsExcludeRecords) {
  CRoElemMask m = Open();
  m.SetConditionOFF(0x2, 0);
  DtbRecord r = Line();
  EXPECT_EQ(m.Test(&r), 1);
  r.condition = 0x2;
  EXPECT_EQ(m.Test(&r), 0);
  r.condition = 0x80;  // not one of the tested bits
  EXPECT_EQ(m.Test(&r), 1);
}

TEST(ElemMask, LevelAndTypeTestsUnderOptionBit9) {
  CRoElemMask m = Open();
  m.SetCommonOFF(1);
  DtbRecord top = Line();
  top.level = 0;
  const DtbRecord inside = Line();
  EXPECT_EQ(m.Test(&top), 0);
  EXPECT_EQ(m.Test(&inside), 1);
  m.SetEtypeOFF(DTB_ETYPE_LINE, 0);
  EXPECT_EQ(m.Test(&inside), 0);
  // Without bit 9 neither level nor type is looked at.
  m.SetEtcStyleOFF(ELEMMASK_ETC_TYPE, 0);
  EXPECT_EQ(m.Test(&top), 1);
}

TEST(ElemMask, ArcOptions) {
  struct Case {
    uint32_t etc;
    DtbRecord rec;
    int pass;
  } cases[] = {
      {ELEMMASK_ETC_ARC, Arc(DTARC_FULL, 0, 0), 0},
      {ELEMMASK_ETC_ARC, Arc(0, 0, 90), 1},
      {ELEMMASK_ETC_CIRCLE, Arc(DTARC_FULL, 0, 0), 1},
      {ELEMMASK_ETC_CIRCLE, Arc(0, 0, 90), 0},
      {ELEMMASK_ETC_ARC | ELEMMASK_ETC_CIRCLE, Arc(DTARC_AREA, 0, 90), 0},
      {ELEMMASK_ETC_ARC | ELEMMASK_ETC_FILL, Arc(DTARC_AREA, 0, 90), 1},
      {ELEMMASK_ETC_CIRCLE, Ellipse(DTARC_FULL), 1},
      {ELEMMASK_ETC_CIRCLE, Ellipse(0), 0},
      {ELEMMASK_ETC_ARC, Ellipse(DTARC_AREA), 0},
      {0, Poly(DTPOLY_AREA), 0},
      {0, Poly(DTPOLY_CLOSED), 1},
      {ELEMMASK_ETC_FILL, Poly(DTPOLY_AREA), 1},
  };
  for (const Case& c : cases) {
    CRoElemMask m = Open();
    m.SetEtcStyle(c.etc | ELEMMASK_ETC_COMMON, 1);
    EXPECT_EQ(m.Test(&c.rec), c.pass) << c.rec.etype << " etc " << c.etc;
  }
}

TEST(ElemMask, AttributeSetsPerKind) {
  CRoElemMask m = Open();
  m.SetPenOFF(3, 0);
  m.SetColorNoOFF(4, 0);
  m.SetLineStyleOFF(5, 0);
  m.SetCharStyleOFF(6, 0);
  m.SetPointStyleOFF(1u << 2, 0);
  m.SetFontOFF(1u << 7, 0);
  struct Case {
    DtbRecord rec;
    int pass;
  } cases[] = {
      {Point(3, 0, 0), 0},  {Point(0, 4, 0), 0},         {Point(0, 0, 2), 0},  {Point(0, 0, 34), 0},
      {Point(0, 0, 5), 1},  {Line(1, 1, 5), 0},          {Line(1, 1, 6), 1},   {Char(0, 0, 7, 0), 0},
      {Char(0, 0, 39, 0), 0}, {Char(0, 0, 0, 6), 0},     {Char(0, 0, 0, 5), 1}, {Char(3, 0, 0, 0), 0},
      {Poly(0), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(m.Test(&c.rec), c.pass) << c.rec.etype;
}

// Colour and character-style numbers above 255 fit the record fields but
// lie outside every 256-bit set: they never pass and never touch memory
// beyond the set.
TEST(ElemMask, NumbersAbove255AreOutsideEverySet) {
  const CRoElemMask m = Open();
  const DtbRecord recs[] = {Line(1, 256, 1), Line(1, 4094, 1), Point(1, 0xFFFF, 0), Char(1, 300, 0, 0),
                            Char(1, 0, 0, 256), Char(1, 0, 0, 0xFFFF)};
  for (const DtbRecord& r : recs) EXPECT_EQ(m.Test(&r), 0) << r.etype;
  CRoElemMask n = Open();
  n.SetColorNoON(300, 1);
  n.SetPenOFF(-1, 1);
  n.SetPenOFF(256, 1);
  EXPECT_EQ(n.TestColorNo(300, 0), 0);
  EXPECT_EQ(n.TestPen(-1, 0), 0);
  EXPECT_EQ(n.CompInit(), 1);
  DWORD pens[8];
  n.GetPen(pens, 0);
  for (DWORD w : pens) EXPECT_EQ(w, 0xFFFFFFFFu);
}

TEST(ElemMask, SettersAndTheInitialSet) {
  CRoElemMask m;
  m.SetEtype(DTB_ETYPE_LINE, 1);
  m.SetEtype(DTB_ETYPE_LINE | DTB_ETYPE_ARC, 0);
  EXPECT_EQ(m.GetEtype(0), DWORD{DTB_ETYPE_LINE});  // never above the initial set
  m.SetEtypeON(DTB_ETYPE_ARC, 0);
  EXPECT_EQ(m.TestEtype(DTB_ETYPE_ARC, 0), DWORD{DTB_ETYPE_ARC});
  EXPECT_EQ(m.TestEtype(DTB_ETYPE_ARC, 1), 0u);

  m.SetPenON(9, 0);  // bit sets are not bounded by the initial set
  EXPECT_EQ(m.TestPen(9, 0), 1);
  EXPECT_EQ(m.TestPen(9, 1), 0);
  const DWORD words[8] = {0, 0, 0, 0, 0, 0, 0, 0x80000000u};
  m.SetPen(words, 0);
  EXPECT_EQ(m.TestPen(255, 0), 1);
  EXPECT_EQ(m.TestPen(255, 1), 0);
  m.SetPenOFF(255, 1);
  EXPECT_EQ(m.TestPen(255, 0), 0);

  m.SetCommonON(0);
  EXPECT_EQ(m.TestCommon(0), 1);
  EXPECT_EQ(m.TestCommon(1), 0);
}

TEST(ElemMask, SetBitAllOnWithoutInitCopiesScalarsAndOpensSets) {
  CRoElemMask m;
  m.SetEtype(DTB_ETYPE_LINE, 1);
  m.SetFont(3, 1);
  m.ApendNodeStr("X", 0);
  m.SetBitAllOn(0);
  EXPECT_EQ(m.GetEtype(0), DWORD{DTB_ETYPE_LINE});
  EXPECT_EQ(m.GetFont(0), 3u);
  EXPECT_EQ(m.TestPen(200, 0), 1);
  EXPECT_EQ(m.TestPen(200, 1), 0);
  EXPECT_EQ(m.TestCommon(0), 1);
  EXPECT_EQ(m.FindNodeStr("X", 0), 0);
  EXPECT_EQ(m.TestNodeGrp(0), 1);
  EXPECT_EQ(m.TestNodeGrp(1), 0);
  EXPECT_EQ(m.CompInit(), 0);
}

TEST(ElemMask, AssignmentsAndOperators) {
  CRoElemMask m = Open();
  m.SetPenOFF(1, 1);  // initial set lacks pen 1
  ElemMask ones;
  std::memset(&ones, 0xFF, sizeof ones);
  ElemMask none{};
  m = none;
  EXPECT_EQ(m.TestPen(2, 0), 0);
  m = ones;
  EXPECT_EQ(m.CompInit(), 1);
  EXPECT_EQ(m.TestPen(1, 0), 0);

  const CRoElemMask orred = CRoElemMask(m) & &none;
  EXPECT_EQ(orred.TestPen(2, 0), 0);
  EXPECT_EQ(m.TestPen(2, 0), 1);  // the operand is untouched
  const CRoElemMask restored = orred | &ones;
  EXPECT_EQ(restored.TestPen(2, 0), 1);
  EXPECT_EQ(restored.TestPen(1, 0), 0);
  const CRoElemMask flipped = m ^ &ones;
  EXPECT_EQ(flipped.TestPen(2, 0), 0);

  const ElemMask a = CRoElemMask::ElemMaskXor(&ones, &none);
  EXPECT_EQ(std::memcmp(&a, &ones, sizeof a), 0);
  const ElemMask* current = m;
  EXPECT_EQ(current->pen[0], 0xFFFFFFFDu);
}

int PassEven(const DtbRecord* r, LONG_PTR p) { return (r->kind.line.attr.pen % 2) == p; }
int PassAll(const DtbRecord*, LONG_PTR) { return 1; }

TEST(ElemMask, TestFunctionFinishesAndNarrowingDropsDisagreeingOnes) {
  CRoElemMask m = Open();
  m.SetElemMaskTestFunc(PassEven, 0);
  const DtbRecord even = Line(2, 1, 1);
  const DtbRecord odd = Line(3, 1, 1);
  EXPECT_EQ(m.Test(&even), 1);
  EXPECT_EQ(m.Test(&odd), 0);
  CRoElemMask copy(m);
  EXPECT_EQ(copy & &odd, 0);

  CRoElemMask other = Open();
  other.SetPenOFF(2, 0);
  other.DeleteNodeStr("BaseModule::Symbol::*", 0);
  copy &= other;
  EXPECT_EQ(copy.TestPen(2, 0), 0);
  EXPECT_EQ(copy.TestNodeSym(0), 0);
  EXPECT_EQ(copy.TestNodeGrp(0), 1);
  LONG_PTR p = 7;
  EXPECT_EQ(copy.GetElemMaskTestFunc(&p), nullptr);
  EXPECT_EQ(p, 0);
  other.SetElemMaskTestFunc(PassAll, 5);
  CRoElemMask same = Open();
  same.SetElemMaskTestFunc(PassAll, 9);
  same &= other;
  EXPECT_EQ(same.GetElemMaskTestFunc(&p), &PassAll);
  EXPECT_EQ(p, 9);
}

TEST(ElemMask, NodeNameCompare) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"BaseModule::Group::*", "BaseModule::Group::Door", true},
      {"BaseModule::Group::*", "BaseModule::Group::Door::Inner", true},
      {"BaseModule::Group::*", "BaseModule::Symbol::Door", false},
      {"Bas", "BaseModule::Group::Door", true},
      {"", "anything", true},
      {"", "", true},
      {"A?C", "ABC", true},
      {"A?C", "A", false},
      {"*", "", true},
      {"*:B", "A:B", true},
      {"*:B", "A:C", false},
      {"*", "A:B", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRoElemMask::NodeNameCmpw(c.pattern, c.name) == 0, c.match) << c.pattern << " / " << c.name;
  EXPECT_LT(CRoElemMask::NodeNameCmpw("AB", "AC"), 0);
  EXPECT_GT(CRoElemMask::NodeNameCmpw("\x90", "\x10"), -256);  // signed bytes
  EXPECT_LT(CRoElemMask::NodeNameCmpw("\x90", "\x10"), 0);
}

TEST(ElemMask, ProcedureNamePatterns) {
  CRoElemMask m = Open();
  DtbRecord named = Line();
  named.condition = DTB_COND_PROCEDURE;
  std::memcpy(named.exAttrName, "BaseModule::Door", 17);
  DtbRecord full = named;  // a name filling its slot has no terminator
  std::memset(full.exAttrName, 'Q', DTB_EXATTR_NAME_SIZE);
  const DtbRecord plain = Line();

  m.ApendEntityProcStr("BaseModule::D", 0);
  EXPECT_EQ(m.Test(&named), 1);
  EXPECT_EQ(m.Test(&plain), 0);
  EXPECT_EQ(m.Test(&full), 0);
  m.ApendEntityProcStr("*", 0);
  EXPECT_EQ(m.Test(&plain), 1);
  m.DeleteEntityProcStr("*", 0);
  m.ApendEntityProcStr("", 0);
  EXPECT_EQ(m.Test(&plain), 1);
  EXPECT_EQ(m.FindEntityProcStr("", 0), 1);
  EXPECT_EQ(m.FindEntityProcStr("", 1), 0);
}

TEST(ElemMask, NodeKindListsAreExactAndFreeOfDuplicates) {
  CRoElemMask m;
  m.ApendNodeStr("BaseModule::Group::Door", 0);
  m.ApendNodeStr("BaseModule::Group::Door", 0);
  EXPECT_EQ(m.TestNodeGrp(0), 0);
  EXPECT_EQ(m.TestNodeName("BaseModule::Group::Door", 0), 1);
  m.DeleteNodeStr("BaseModule::Group::Door", 0);
  EXPECT_EQ(m.FindNodeStr("BaseModule::Group::Door", 0), 0);  // it was there once
  EXPECT_EQ(m.TestNodeName("BaseModule::Group::Door", 0), 0);

  m.SetNodeHatON(1);
  EXPECT_EQ(m.TestNodeHat(0), 1);
  EXPECT_EQ(m.TestNodeHat(1), 1);
  m.SetNodeHatOFF(0);
  EXPECT_EQ(m.TestNodeHat(0), 0);
  EXPECT_EQ(m.TestNodeHat(1), 1);
  EXPECT_EQ(m.CompInit(), 0);  // an initial entry missing from the current list
  m.AllNodeON(0);
  m.AllNodeOFF(1);
  EXPECT_EQ(m.TestNodeName("BaseModule::Union::U", 0), 0);
  EXPECT_EQ(m.TestNodeName("BaseModule::Union::U", 1), 0);
}

TEST(ElemMask, ConstructionFromWordsAndFullCopies) {
  ElemMask words{};
  words.pen[0] = 0x2;
  words.colorNo[0] = 0x2;
  words.lineStyle[0] = 0x2;
  const CRoElemMask m(&words);
  const DtbRecord r = Line(1, 1, 1);
  EXPECT_EQ(m.Test(&r), 1);
  EXPECT_EQ(m.CompInit(), 1);

  CRoElemMask a = Open();
  a.ApendEntityProcStr("X", 0);
  CRoElemMask b;
  b.ApendEntityProcStr("Y", 0);
  b = a;
  EXPECT_EQ(b.FindEntityProcStr("X", 0), 1);
  EXPECT_EQ(b.FindEntityProcStr("Y", 0), 0);
  EXPECT_EQ(b.CompInit(), 1);
  ElemMask out{};
  b.GetInitMask(&out);
  EXPECT_EQ(out.etcStyle, 0xFFFFFFFFu);
  b.SetInitMask(&words);
  b.GetInitMask(&out);
  EXPECT_EQ(std::memcmp(&out, &words, sizeof out), 0);
}

}  // namespace elem_mask_test
