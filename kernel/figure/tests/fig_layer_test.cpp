// Tests kernel/figure/RoLayer.cpp, RoLayerVisibility.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoLayer.h"

namespace fig_layer_test {

std::string Stored(CRoLayer& obj) { return brask_test::Save(obj); }

int Load(CRoLayer& obj, const std::string& bytes) {
  std::string name;
  const int cause = brask_test::Load(obj, bytes, &name);
  if (cause >= 0) {
    EXPECT_EQ(name, "CRoLayer");
  }
  return cause;
}

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Str(const char* s) { return std::string(1, static_cast<char>(strlen(s))) + s; }

// Items 1 to 7 of a stored layer.
std::string Head(uint32_t version, const char* name, const int32_t scale[4]) {
  std::string b = Str("@Layer@") + U32(version) + Str(name) + std::string("\x05\x00", 2) + U32(1) + U32(0x1001);
  b.append(reinterpret_cast<const char*>(scale), 16);
  return b;
}

TEST(LayerTest, AccessorsKeepTheirInvariants) {
  CRoLayer l;
  EXPECT_EQ(l.GetCondition(), 2);
  EXPECT_TRUE(l.IsPrint());
  EXPECT_TRUE(l.IsReserved());
  EXPECT_EQ(l.SetCondition(7), 1);
  EXPECT_EQ(l.GetCondition(), 2);
  l.SetCondition(1);
  EXPECT_TRUE(l.IsVisible());
  EXPECT_FALSE(l.IsEnabled());
  l.SetName("層1");
  EXPECT_EQ(l.SetName(""), 0);
  EXPECT_EQ(l.SetName(nullptr), 0);
  EXPECT_STREQ(l.GetName(), "層1");
  EXPECT_EQ(l.SetComment(""), 1);
  EXPECT_EQ(l.SetComment(nullptr), 0);
  l.SetUsed(TRUE);
  l.SetUsed(TRUE);
  EXPECT_TRUE(l.IsUsed());
  EXPECT_EQ(l.GetUsedCount(), 2u);
  l.SetUsed(FALSE);
  EXPECT_EQ(l.GetUsedCount(), 0u);
  l.SetScaleXY(TRUE);
  EXPECT_EQ(l.IsScaleXY(), 0x10u);
}

TEST(LayerTest, Scale) {
  CRoLayer l;
  EXPECT_EQ(l.SetScale(0, 5, 1, 1), 0);
  int nx, dx, ny, dy;
  DPoint s = l.GetScale(&nx, &dx, &ny, &dy);
  EXPECT_EQ(s.x, 1.0);
  EXPECT_EQ(nx + dx + ny + dy, 4);
  EXPECT_EQ(l.SetScale(1, 100, 1, 50), 1);
  s = l.GetScale(&nx, &dx, &ny, &dy);
  EXPECT_EQ(s.x, 0.01);
  EXPECT_EQ(s.y, 0.01) << "without the separate-Y flag Y follows X";
  EXPECT_EQ(ny, 1);
  EXPECT_EQ(dy, 100);
  l.SetScaleXY(TRUE);
  l.SetScale(1, 100, 1, 50);
  s = l.GetScale(&nx, &dx, &ny, &dy);
  EXPECT_EQ(s.y, 0.02);
  EXPECT_EQ(dy, 50);
}

TEST(LayerTest, StoredLayerReadsBackEveryField) {
  CRoLayer l;
  l.SetName("Layer-A");
  l.SetNo(12);
  l.SetCondition(1);
  l.SetScaleXY(TRUE);
  l.SetScale(1, 2, 3, 4);
  l.SetComment("コメント");
  l.SetRuleAttr(LAYER_RULE_PEN | LAYER_RULE_COLOR);
  l.SetRulePen(3);
  l.SetRuleColorNo(17);
  l.SetRuleLineStyleNo(2);
  l.SetRuleElemType(0x10002);
  l.SetUsed(TRUE);
  l.SetAttr("Extra", "xyz", 3);
  const std::string bytes = Stored(l);
  EXPECT_EQ(bytes.substr(0, 8), Str("@Layer@"));
  EXPECT_EQ(bytes.substr(8, 4), U32(3));
  EXPECT_EQ(bytes.substr(bytes.size() - 16), std::string(16, '\0'));

  CRoLayer r;
  r.SetAttr("Stale", "1", 1);
  ASSERT_EQ(Load(r, bytes), -1);
  EXPECT_STREQ(r.GetName(), "Layer-A");
  EXPECT_EQ(r.GetNo(), 12);
  EXPECT_EQ(r.GetCondition(), 1);
  int nx, dx, ny, dy;
  const DPoint s = r.GetScale(&nx, &dx, &ny, &dy);
  EXPECT_EQ(s.x, 0.5);
  EXPECT_EQ(s.y, 0.75);
  EXPECT_STREQ(r.GetComment(), "コメント");
  EXPECT_EQ(r.GetRuleAttr(), 3u);
  EXPECT_EQ(r.GetRulePen(), 3);
  EXPECT_EQ(r.GetRuleColorNo(), 17);
  EXPECT_EQ(r.GetRuleLineStyleNo(), 2);
  EXPECT_EQ(r.GetRuleElemType(), 0x10002u);
  EXPECT_TRUE(r.IsUsed()) << "the used flag keeps its stored value";
  EXPECT_EQ(r.GetUsedCount(), 0u);
  DWORD size = 0;
  ASSERT_NE(r.GetAttr("Extra", &size), nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(r.GetAttr("Stale"), nullptr) << "reading empties the attribute list first";
  EXPECT_EQ(Stored(r), bytes);
}

TEST(LayerTest, OlderVersionsAndZeroScales) {
  const int32_t zero[4] = {0, 0, 2, 0};
  CRoLayer v1;
  v1.SetComment("keep");
  ASSERT_EQ(Load(v1, Head(1, "old", zero) + std::string(16, '\0')), -1);
  EXPECT_STREQ(v1.GetName(), "old");
  EXPECT_STREQ(v1.GetComment(), "keep") << "version 1 has no comment";
  int nx, dx, ny, dy;
  const DPoint s = v1.GetScale(&nx, &dx, &ny, &dy);
  EXPECT_EQ(s.x, 1.0);
  EXPECT_EQ(nx, 1);
  EXPECT_EQ(dx, 1);

  const int32_t one[4] = {1, 1, 1, 1};
  std::string v2 = Head(2, "two", one) + Str("c") + U32(4) + U32(1) + U32(2) + U32(3) + U32(0) + U32(0x20) +
                   std::string(16, '\0');
  CRoLayer r2;
  ASSERT_EQ(Load(r2, v2), -1);
  EXPECT_STREQ(r2.GetComment(), "c");
  EXPECT_EQ(r2.GetRuleElemType(), 0x20u);
}

TEST(LayerTest, DamagedLayersFail) {
  const int32_t one[4] = {1, 1, 1, 1};
  std::string badTag = Head(3, "x", one);
  badTag[2] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  };
  const Case cases[] = {
      {"wrong tag", badTag, 5},
      {"version 4", Head(4, "x", one), 7},
      {"version 0", Head(0, "x", one), 7},
      {"short reserved block", Head(1, "x", one) + std::string(5, '\0'), 3},
      {"short scale block", Head(1, "x", one).substr(0, 30), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLayer l;
    EXPECT_EQ(Load(l, c.bytes), c.cause);
  }
}

TEST(LayerTest, CopyReplacesAttributes) {
  CRoLayer a;
  a.SetAttr("One", "1", 1);
  a.SetName("A");
  CRoLayer b;
  b.SetAttr("Two", "2", 1);
  b = a;
  EXPECT_EQ(b.GetAttr("Two"), nullptr);
  EXPECT_NE(b.GetAttr("One"), nullptr);
  CRoLayer c(a);
  EXPECT_STREQ(c.GetName(), "A");
}

}  // namespace fig_layer_test
