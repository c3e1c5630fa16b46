// Tests kernel/dimension/RoDimKind.cpp: the shared block head of the dimension kinds moved between a
// dimension and its block, the version rules of the typed read and write, the upgrade of single-precision
// blocks, the kind-name test of nodes and the older attribute layouts, on a kind of the test's own with
// the radius layout and one with the leader layout.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "DimKindBlocks.h"
#include "dimension/RoDimKind.h"
#include "dimension/tests/dim_fixture.h"

namespace dim_kind_test {

using brask_test::DimBytes;
using brask_test::KindBlock;
using brask_test::KindFloatBlock;
using dim_fixture::Sheet;

}  // namespace dim_kind_test

// A kind with the 86-byte layout (current 30 and 31) and one with the 94-byte leader layout.
class CTestKindProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CTestKindProc)

 public:
  const DimKindLayout& KindLayout() const override {
    static const DimKindLayout l{86, 30, 31, 1, 20, 62, 84};
    return l;
  }

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5103; }
  int ZoomKindAttr(uint8_t* block, const DPoint& s) const override {
    ZoomHeadChars(block, s);
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CTestKindProc, CRoDimKindProc)

class CTestLeadProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CTestLeadProc)

 public:
  const DimKindLayout& KindLayout() const override {
    static const DimKindLayout l{94, 30, 0, 1, 20, 66, 92};
    return l;
  }

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5105; }
};
IMPLEMENT_DYNCREATE(CTestLeadProc, CRoDimKindProc)

namespace dim_kind_test {

CRoDtbRecord Rec(const char* proc, const DimBytes& b) {
  CRoDtbRecord r;
  r.SetDtNode("BaseModule::Dimension::Radius");
  r.SetExAttr(proc, b.empty() ? nullptr : b.data(), static_cast<DWORD>(b.size()));
  r.ConditionON(0x80000000u);
  return r;
}

template <class T>
T Stored(CRoDtbRecord& r, const char* proc) {
  T t{};
  DWORD n = 0;
  const void* p = r.GetExAttr(proc, &n);
  EXPECT_GE(n, sizeof t);
  if (p != nullptr && n >= sizeof t) std::memcpy(&t, p, sizeof t);
  return t;
}

TEST(DimKind, HeadWrittenAndTakenBack) {
  Sheet s;
  CRoDimension dim(&s.fig);
  s.info.Ballrad = 7.5;
  s.info.DigitsZero = 1;
  s.info.reserved56 = 4;
  dim.SetDimInfo(&s.info);
  dim.SetDimAttr(0x1000);
  DimLeaderAttr a{};
  const DimKindLayout lead{94, 30, 0, 1, 20, 66, 92};
  EXPECT_EQ(dimkind::FillHead(dim, lead, reinterpret_cast<uint8_t*>(&a)), 1);
  EXPECT_EQ(+a.DimAttr, 0x11000u);  // no parent
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_DOUBLE_EQ(a.CharInfo.Height, 5.0);
  EXPECT_EQ(+a.CharStyle, 4);
  EXPECT_DOUBLE_EQ(a.Ballrad, 7.5);
  EXPECT_EQ(+a.DigitsZero, 1);

  // A part written under a parent clears bit 16.
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(0x1000);
  dim.AddEntTail(sub, 0);
  DimRadiusAttr r{};
  const DimKindLayout rad{86, 30, 31, 1, 20, 62, 84};
  dimkind::FillHead(*sub, rad, reinterpret_cast<uint8_t*>(&r));
  EXPECT_EQ(+r.DimAttr, 0x1000u);
  EXPECT_EQ(+r.DigitsZero, 1);

  // The block's settings win over those the dimension holds.
  a.CharInfo.Height = 9.0;
  a.Ballrad = 2.0;
  DimInfo di;
  EXPECT_EQ(dimkind::HeadSettings(dim, lead, reinterpret_cast<uint8_t*>(&a), &di), 1);
  EXPECT_DOUBLE_EQ(di.CharInfo.Height, 9.0);
  EXPECT_DOUBLE_EQ(di.Ballrad, 2.0);
  EXPECT_DOUBLE_EQ(di.CharInfo.Width, 4.0);
}

TEST(DimKind, WithoutSettingsWritesVersionZero) {
  Sheet s;
  CRoDimension dim(&s.fig);
  DimRadiusAttr a{};
  const DimKindLayout rad{86, 30, 31, 1, 20, 62, 84};
  EXPECT_EQ(dimkind::FillHead(dim, rad, reinterpret_cast<uint8_t*>(&a)), 0);
  EXPECT_EQ(+a.Version, 0u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&a);
  for (int i = 8; i < 86; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Such a block does not read back.
  CTestKindProc proc;
  CRoDtbRecord rec = Rec("CTestKindProc", DimBytes(bytes, bytes + 86));
  DimRadiusAttr back{};
  EXPECT_EQ(proc.ReadKindAttr(&rec, &back), 0);
  EXPECT_EQ(+back.Version, 0u);
  // A readable block gives its settings to a dimension that has none, zero ones too.
  DimRadiusAttr zero{};
  zero.Version = 30;
  DimInfo di;
  EXPECT_EQ(dimkind::HeadSettings(dim, rad, reinterpret_cast<uint8_t*>(&zero), &di), 1);
  EXPECT_DOUBLE_EQ(di.CharInfo.Height, 0.0);
}

TEST(DimKind, VersionsOfTheTypedRead) {
  struct Case {
    uint32_t version;
    size_t size;
    int result;
    uint32_t outVersion;
  } cases[] = {
      {30, 86, 1, 30}, {31, 86, 1, 31}, {1, 86, 1, 10}, {2, 86, 1, 10}, {10, 86, 1, 10}, {0, 86, 0, 0},
      {25, 86, 0, 0},  {40, 86, 0, 40}, {3, 86, 0, 0},  {30, 60, 0, 0},  // a current block shorter than its layout is
                                                                         // not read past its end
      {10, 70, 0, 0},
  };
  CTestKindProc proc;
  for (const Case& c : cases) {
    CRoDtbRecord rec = Rec("CTestKindProc", KindBlock(c.version, false, c.size));
    DimRadiusAttr a{};
    EXPECT_EQ(proc.ReadKindAttr(&rec, &a), c.result) << c.version << "/" << c.size;
    EXPECT_EQ(+a.Version, c.outVersion) << c.version << "/" << c.size;
    if (c.result == 1) {
      EXPECT_DOUBLE_EQ(a.CharInfo.Height, 3.5);
      EXPECT_EQ(+a.CharInfo.Attr.ColorNo, 7);
      EXPECT_EQ(+a.CharInfo.Attr.Hbase, 2);
      EXPECT_EQ(+a.LineAttr.color, 9);
      EXPECT_EQ(+a.LineAttr.startTip, 1);
      EXPECT_EQ(+a.LineAttr.fill, 0);
      EXPECT_EQ(+a.Attr, 0x400u);
      // Version 1 has no DigitsZero: it takes Fpunder's.
      EXPECT_EQ(+a.DigitsZero, c.version == 1 ? 3 : 1);
    }
  }
  // A record of another procedure and a block marked invalid.
  CRoDtbRecord other = Rec("CTestLeadProc", KindBlock(30, false, 86));
  DimRadiusAttr a{};
  EXPECT_EQ(proc.ReadKindAttr(&other, &a), 0);
  CRoDtbRecord bad = Rec("CTestKindProc", KindBlock(30, false, 86, 0x8011000));
  EXPECT_EQ(proc.ReadKindAttr(&bad, &a), 1);
  EXPECT_EQ(+a.DimAttr, 0x8011000u);
  EXPECT_EQ(+a.Version, 0u);
  // A part's block marks its record as a dimension part.
  CRoDtbRecord part = Rec("CTestKindProc", KindBlock(30, false, 86, 0x1000));
  proc.ReadKindAttr(&part, &a);
  EXPECT_TRUE(part.GetCondition() & 0x2000000u);
}

TEST(DimKind, TypedWriteByStoredVersion) {
  CTestKindProc proc;
  DimRadiusAttr in{};
  in.DimAttr = 0x11000;
  in.Version = 30;
  in.CharInfo.Height = 8.0;
  // An older block is replaced by the current form, version 30 whatever version the block written carries.
  for (uint32_t given : {30u, 31u}) {
    in.Version = given;
    CRoDtbRecord old = Rec("CTestKindProc", KindBlock(1, false, 86));
    EXPECT_EQ(proc.WriteKindAttr(&old, &in), 1);
    auto got = Stored<DimRadiusAttr>(old, "CTestKindProc");
    EXPECT_EQ(+got.Version, 30u) << given;
    EXPECT_DOUBLE_EQ(got.CharInfo.Height, 8.0);
  }
  // A current one is overwritten in place; 31 stays 31 when written so.
  in.Version = 31;
  CRoDtbRecord cur = Rec("CTestKindProc", KindBlock(30, false, 86));
  EXPECT_EQ(proc.WriteKindAttr(&cur, &in), 1);
  EXPECT_EQ(+Stored<DimRadiusAttr>(cur, "CTestKindProc").Version, 31u);
  // Another version is marked invalid, and an invalid block is never changed again.
  CRoDtbRecord odd = Rec("CTestKindProc", KindBlock(25, false, 86));
  EXPECT_EQ(proc.WriteKindAttr(&odd, &in), 1);
  EXPECT_EQ(+Stored<DimRadiusAttr>(odd, "CTestKindProc").DimAttr, 0x8011000u);
  EXPECT_EQ(proc.WriteKindAttr(&odd, &in), 1);
  EXPECT_DOUBLE_EQ(Stored<DimRadiusAttr>(odd, "CTestKindProc").CharInfo.Height, 3.5);
  // Nothing to write to.
  CRoDtbRecord none;
  EXPECT_EQ(proc.WriteKindAttr(&none, &in), 0);
  EXPECT_EQ(proc.WriteKindAttr(&cur, nullptr), 0);
  // A part's stored block marks its record as a dimension part, also when nothing is given to write.
  for (const DimRadiusAttr* given : std::initializer_list<const DimRadiusAttr*>{&in, nullptr}) {
    CRoDtbRecord part = Rec("CTestKindProc", KindBlock(30, false, 86, 0x1000));
    ASSERT_EQ(part.GetCondition() & 0x2000000u, 0u);
    proc.WriteKindAttr(&part, given);
    EXPECT_NE(part.GetCondition() & 0x2000000u, 0u) << (given != nullptr);
  }
  EXPECT_EQ(cur.GetCondition() & 0x2000000u, 0u);  // a top-level one does not
}

TEST(DimKind, UpgradeOfOlderBlocks) {
  CTestKindProc rad;
  CTestLeadProc lead;
  // Single precision, full length: widened, version 30.
  CRoDtbRecord f = Rec("CTestKindProc", KindFloatBlock(20, false, 62));
  EXPECT_EQ(rad.TranslateRecord(&f), 1);
  DWORD n = 0;
  f.GetExAttr("CTestKindProc", &n);
  EXPECT_EQ(n, 86u);
  DimRadiusAttr a{};
  EXPECT_EQ(rad.ReadKindAttr(&f, &a), 1);
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_DOUBLE_EQ(a.CharInfo.Height, 3.5);
  EXPECT_DOUBLE_EQ(a.CharInfo.LineSpace, 1.5);
  EXPECT_EQ(+a.CharInfo.Attr.ColorNo, 7);
  EXPECT_EQ(+a.LineAttr.color, 9);
  EXPECT_EQ(+a.Fpunder, 3);
  EXPECT_EQ(+a.DigitsZero, 1);
  EXPECT_TRUE(f.GetCondition() & 0x80000000u);
  // Short: an invalid block of the current version, still under the procedure's name.
  CRoDtbRecord sh = Rec("CTestKindProc", KindFloatBlock(12, false, 60));
  rad.TranslateRecord(&sh);
  auto st = Stored<DimRadiusAttr>(sh, "CTestKindProc");
  EXPECT_EQ(+st.DimAttr, 0x8000000u);
  EXPECT_EQ(+st.Version, 30u);
  // The leader's single-precision form carries Ballrad.
  CRoDtbRecord l = Rec("CTestLeadProc", KindFloatBlock(20, true, 66));
  lead.TranslateRecord(&l);
  DimLeaderAttr la{};
  EXPECT_EQ(lead.ReadKindAttr(&l, &la), 1);
  EXPECT_DOUBLE_EQ(la.Ballrad, 6.0);
  EXPECT_EQ(+la.DigitsZero, 1);
  CRoDtbRecord lshort = Rec("CTestLeadProc", KindFloatBlock(20, true, 65));
  lead.TranslateRecord(&lshort);
  EXPECT_EQ(+Stored<DimLeaderAttr>(lshort, "CTestLeadProc").DimAttr, 0x8000000u);
  // A double-precision older block is converted, a newer one left alone.
  CRoDtbRecord d = Rec("CTestLeadProc", KindBlock(2, true, 94));
  lead.TranslateRecord(&d);
  EXPECT_EQ(lead.ReadKindAttr(&d, &la), 1);
  EXPECT_DOUBLE_EQ(la.Ballrad, 6.0);
  EXPECT_EQ(+la.LineAttr.color, 9);
  CRoDtbRecord c = Rec("CTestLeadProc", KindBlock(30, true, 94));
  c.GetDtbRecordPtr()->exAttr.data[20] = 0x55;
  lead.TranslateRecord(&c);
  EXPECT_EQ(c.GetDtbRecordPtr()->exAttr.data[20], 0x55);
}

// Only the beginning of a node name is compared: a cumulative part's node passes the cumulative kind's test.
TEST(DimKind, KindNodeNamesCompareTheirBeginning) {
  CRoDtbRecord r;
  r.SetDtNode("BaseModule::Dimension::SRPart");
  EXPECT_EQ(dimkind::IsKindNode(r, "SRPart"), 1);
  EXPECT_EQ(dimkind::IsKindNode(r, "SR"), 1);
  EXPECT_EQ(dimkind::IsKindNode(r, "SRPartX"), 0);
  r.SetDtNode("BaseModule::Dimension::SR");
  EXPECT_EQ(dimkind::IsKindNode(r, "SR"), 1);
  r.SetDtNode("BaseModule::Group::SR");
  EXPECT_EQ(dimkind::IsKindNode(r, "SR"), 0);
  CRoDtbRecord line;
  const DtLine seg{{0, 0}, {1, 1}};
  line.SetDtLine(&seg);
  EXPECT_EQ(dimkind::IsKindNode(line, "SR"), 0);
}

TEST(DimKind, NameAndZoomOfTheCharacters) {
  CTestKindProc proc;
  CRoDtbRecord rec = Rec("CTestKindProc", KindBlock(30, false, 86));
  EXPECT_STREQ(proc.GetName(&rec), "半径寸法");
  const DPoint o{0, 0}, z{2, 2};
  EXPECT_EQ(proc.ZoomRecord(&rec, &o, &z, 1), 1);
  auto a = Stored<DimRadiusAttr>(rec, "CTestKindProc");
  EXPECT_DOUBLE_EQ(a.CharInfo.Height, 7.0);
  EXPECT_EQ(+a.CharStyle, 0);
  // Without flag bit 0 the characters stay.
  proc.ZoomRecord(&rec, &o, &z, 0);
  EXPECT_DOUBLE_EQ(Stored<DimRadiusAttr>(rec, "CTestKindProc").CharInfo.Height, 7.0);
  // An unreadable block has the generic name until it is marked invalid; then it is named again.
  CRoDtbRecord odd = Rec("CTestKindProc", KindBlock(25, false, 86));
  EXPECT_STRNE(proc.GetName(&odd), "半径寸法");
  proc.ZoomRecord(&odd, &o, &z, 1);
  EXPECT_EQ(+Stored<DimRadiusAttr>(odd, "CTestKindProc").DimAttr & 0x8000000u, 0x8000000u);
  EXPECT_STREQ(proc.GetName(&odd), "半径寸法");
}

}  // namespace dim_kind_test
