// Tests kernel/figure/RoFilter.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"

namespace fig_filter_test {

TEST(FilterTest, NamePatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    int match;
  };
  const Case cases[] = {
      {"*", "anything", 1},  {"*", "", 1},         {"**", "A", 0},       {"**", "", 0},
      {"A*", "A", 1},        {"A*", "AB", 1},      {"A*", "ABC", 1},     {"A*", "BA", 0},
      {"*B", "AB", 1},       {"*B", "ABAB", 1},    {"*B", "ABA", 0},     {"A*C", "ABC", 1},
      {"A*C", "ABCBC", 1},   {"A*C", "ABCB", 0},   {"A?C", "ABC", 1},    {"A?C", "AC", 0},
      {"A?C", "ABBC", 0},    {"??*", "XY", 1},     {"??*", "WXYZ", 1},   {"??*", "X", 0},
      {"AB", "AB", 1},       {"AB", "ABAB", 1},    {"AB", "ABA", 0},     {"??", "XY", 1},
      {"??", "WXYZ", 1},     {"??", "XYZ", 0},     {"", "A", 0},         {"a*", "A", 0},
      {"*層", "第1層", 1},   {"A**B", "AxB", 1},   {"*?B", "AB", 1},     {"*?B", "B", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    CRoFilter f;
    f.SetFilterString(c.pattern);
    EXPECT_EQ(f.Filterring(c.name), c.match);
  }
  CRoFilter f;
  f.SetFilterString("*");
  EXPECT_EQ(f.Filterring(static_cast<const char*>(nullptr)), 0);
}

CRoLayer Layer(const char* name, uint16_t no) {
  CRoLayer l;
  l.SetName(name);
  l.SetNo(no);
  return l;
}

TEST(FilterTest, LayerCriteria) {
  CRoLayer plain = Layer("L1", 1);
  CRoLayer ruled = Layer("L2", 2);
  ruled.SetRuleAttr(LAYER_RULE_PEN);
  ruled.SetRulePen(3);
  ruled.SetRuleElemType(0x2);  // lines
  ruled.SetPrint(FALSE);
  ruled.SetUsed(TRUE);

  struct Case {
    const char* what;
    void (*setup)(CRoFilter&);
    int plain, ruled;
  };
  const Case cases[] = {
      {"pattern only", [](CRoFilter&) {}, 1, 1},
      {"prints", [](CRoFilter& f) { f.SetPrint(1); }, 1, 0},
      {"does not print", [](CRoFilter& f) { f.SetPrint(2); }, 0, 1},
      {"used", [](CRoFilter& f) { f.SetUsed(1); }, 0, 1},
      {"no pen rule", [](CRoFilter& f) { f.SetPen(1, 0); }, 1, 0},
      {"pen rule 3", [](CRoFilter& f) { f.SetPen(3, 3); }, 0, 1},
      {"pen rule 4", [](CRoFilter& f) { f.SetPen(3, 4); }, 0, 0},
      {"lines set", [](CRoFilter& f) { f.SetLine(2); }, 1, 1},  // kinds 0 pass every kind criterion
      {"lines clear", [](CRoFilter& f) { f.SetLine(1); }, 1, 0},
      {"arcs set", [](CRoFilter& f) { f.SetArc(2); }, 1, 0},
      {"other name", [](CRoFilter& f) { f.SetFilterString("X*"); }, 0, 0},
      {"reversed", [](CRoFilter& f) { f.SetReverse(TRUE); f.SetPrint(1); }, 0, 1},
      {"reversed empty pattern", [](CRoFilter& f) { f.SetReverse(TRUE); f.SetFilterString(""); }, 0, 0},
      {"equal scale", [](CRoFilter& f) { f.SetScale(1); }, 1, 1},
      {"scale 1/2", [](CRoFilter& f) { f.SetScale(1); f.SetScaleValue(1, 2, 0, 0); }, 0, 0},
      {"other scale", [](CRoFilter& f) { f.SetScale(2); f.SetScaleValue(1, 2, 0, 0); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFilter f;
    f.SetFilterString("L*");
    c.setup(f);
    EXPECT_EQ(f.Filterring(&plain), c.plain);
    EXPECT_EQ(f.Filterring(&ruled), c.ruled);
  }
}

TEST(FilterTest, OptionalLayersAlwaysPass) {
  CRoLayer l = Layer("Other", 40);
  CRoFilter f;
  f.SetFilterString("L*");
  EXPECT_EQ(f.Filterring(&l), 0);
  f.AddOptionalLayer(&l);
  EXPECT_EQ(f.IsOptionalLayer(40), 1);
  EXPECT_EQ(f.IsOptionalLayer(5000), 0);
  EXPECT_EQ(f.Filterring(&l), 1);
  EXPECT_EQ(f.Filterring(&l, 0), 0);
  f.SetReverse(TRUE);
  EXPECT_EQ(f.Filterring(&l), 0);
  f.RemoveOptionalLayer(&l);
  EXPECT_EQ(f.IsOptionalLayer(40), 0);
  EXPECT_EQ(f.PackOptionalLayer(), 2);
}

TEST(FilterTest, ScaleValues) {
  CRoFilter f;
  EXPECT_EQ(f.SetScaleValue(1, 0, 1, 1), 0);
  EXPECT_EQ(f.SetScaleValue(1, 2000000, 1, 1), 0);
  int nx, dx, ny, dy;
  f.GetScaleValue(&nx, &dx, &ny, &dy);
  EXPECT_EQ(nx + dx + ny + dy, 4);
  f.SetScaleXY(TRUE);
  EXPECT_EQ(f.SetScaleValue(1, 2, 1, 3000000), 0);
  f.GetScaleValue(&nx, &dx, &ny, &dy);
  EXPECT_EQ(dx, 2) << "the X pair stays stored";
  EXPECT_EQ(dy, 1);
  EXPECT_EQ(f.SetScaleValue(1, 2, 1, 3), 1);
  f.GetScaleValue(&nx, &dx, &ny, &dy);
  EXPECT_EQ(dy, 3);
}

std::string Stored(CRoFilter& obj) { return brask_test::Save(obj); }

int Load(CRoFilter& obj, const std::string& bytes) {
  std::string name;
  const int cause = brask_test::Load(obj, bytes, &name);
  if (cause >= 0) {
    EXPECT_EQ(name, "CRoFilter");
  }
  return cause;
}

TEST(FilterTest, StoredFilterKeepsItsFieldsButNotItsOptionalLayers) {
  CRoFilter f;
  f.SetName("使用中");
  f.SetFilterString("*");
  f.SetComment("c");
  f.SetUsed(1);
  f.SetReverse(TRUE);
  f.SetScaleXY(TRUE);
  f.SetScaleValue(1, 2, 3, 4);
  f.SetColorNo(3, 17);
  f.SetHatching(2);
  f.SetNoTarget(1);
  f.SetOptionalLink(2);
  CRoLayer l = Layer("x", 9);
  f.AddOptionalLayer(&l);
  const std::string bytes = Stored(f);
  EXPECT_EQ(bytes.substr(0, 9), std::string("\x08@Filter@"));
  EXPECT_EQ(bytes[9], 2);
  EXPECT_EQ(bytes.substr(bytes.size() - 13), std::string(13, '\0'));

  CRoFilter r;
  r.AddOptionalLayer(&l);
  ASSERT_EQ(Load(r, bytes), -1);
  EXPECT_STREQ(r.GetName(), "使用中");
  EXPECT_EQ(r.GetUsed(), 1);
  EXPECT_TRUE(r.IsReverse());
  int color = 0;
  EXPECT_EQ(r.GetColorNo(&color), 3);
  EXPECT_EQ(color, 17);
  EXPECT_EQ(r.GetHatching(), 2);
  EXPECT_EQ(r.GetNoTarget(), 1);
  EXPECT_EQ(r.GetOptionalLink(), 2);
  int nx, dx, ny, dy;
  r.GetScaleValue(&nx, &dx, &ny, &dy);
  EXPECT_EQ(dy, 4);
  EXPECT_EQ(r.IsOptionalLayer(9), 0) << "version 2 leaves the optional layers empty";
  EXPECT_EQ(Stored(r), bytes);
}

// A filter of version 3 carries its optional layers; a set claiming flags
// past the 16-bit layer numbers keeps none of them and costs nothing.
TEST(FilterTest, VersionThreeOptionalLayersAreBoundedByLayerNumbers) {
  CRoFilter f;
  f.SetName("n");
  std::string v3 = Stored(f);
  v3[9] = 3;
  auto withSet = [&](uint32_t lead, uint16_t count, uint32_t word) {
    std::string b = v3;
    b.append(reinterpret_cast<const char*>(&lead), 4);
    b.append(reinterpret_cast<const char*>(&count), 2);
    if (count > 0) b.append(reinterpret_cast<const char*>(&word), 4);
    return b;
  };
  CRoFilter r;
  ASSERT_EQ(Load(r, withSet(0, 1, 1u << 9)), -1);
  EXPECT_EQ(r.IsOptionalLayer(9), 1);
  EXPECT_EQ(r.IsOptionalLayer(8), 0);
  CRoFilter far;
  ASSERT_EQ(Load(far, withSet(0x03FFFFF0u, 1, 1u)), -1);
  EXPECT_TRUE(far.GetOptionalLayers().IsEmpty()) << "no 256 MB of leading zero words";
  CRoFilter edge;
  ASSERT_EQ(Load(edge, withSet(2047, 1, 0x80000000u)), -1);
  EXPECT_EQ(edge.IsOptionalLayer(65535), 1) << "the last layer number is kept";
}

TEST(FilterTest, DamagedFiltersFail) {
  CRoFilter f;
  f.SetName("n");
  const std::string good = Stored(f);
  std::string badTag = good;
  badTag[3] = 'X';
  std::string v4 = good;
  v4[9] = 4;
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  };
  const Case cases[] = {
      {"wrong tag", badTag, 5},
      {"version 4", v4, 7},
      {"short scale block", good.substr(0, 30), 3},
      {"short reserved block", good.substr(0, good.size() - 5), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFilter r;
    EXPECT_EQ(Load(r, c.bytes), c.cause);
  }
}

}  // namespace fig_filter_test
