// Tests roManager/settings/RoProfile.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArchiveBytes.h"
#include "ScratchDir.h"
#include "settings/RoProfile.h"

namespace {

using brask_test::Bytes;

CRoProfile Sample() {
  CRoProfile p("CRoUserProperty", 0x10002);
  p.Create("QoProperty");
  p.Write("Option", DWORD{0x800000});
  p.Write("Disp", "\x01\x02", 2);
  p.Create("Empty");
  return p;
}

TEST(RoProfile, HeaderSectionsAndDataBlockAreByteExact) {
  const std::string want = Bytes()
                               .raw("CRoUserProperty", 15)
                               .zeros(60 - 15)
                               .u32(0x10002)
                               .u16(2)  // sections
                               .str("QoProperty")
                               .u16(2)
                               .str("Option").u32(REG_DWORD).u32(0).u32(4)
                               .str("Disp").u32(REG_BINARY).u32(4).u32(2)
                               .str("Empty")
                               .u16(0)
                               .u32(6)  // data block
                               .u32(0x800000)
                               .u8(1).u8(2)
                               .s;
  EXPECT_EQ(Sample().SaveBytes(), want);
  EXPECT_EQ(CRoProfile::kHeaderSize, 64);
}

TEST(RoProfile, LoadsItsOwnBytesAndRefusesForeignOrDamagedOnes) {
  const std::string good = Sample().SaveBytes();
  CRoProfile p("CRoUserProperty", 0x10002);
  ASSERT_EQ(p.LoadBytes(good), 1);
  ASSERT_TRUE(p.Open("qoproperty"));
  DWORD v = 0;
  EXPECT_TRUE(p.Read("Option", v));
  EXPECT_EQ(v, 0x800000u);
  EXPECT_EQ(p.GetLoadedVersion(), 0x10002u);

  CRoProfile other("CRoSystemEnv", 0x10002);
  EXPECT_EQ(other.LoadBytes(good), 0) << "another owner";
  CRoProfile newer("CRoUserProperty", 0x20000);
  EXPECT_EQ(newer.LoadBytes(good), 0) << "another major version";

  // Every truncation is refused and leaves the loaded contents whole.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_EQ(p.LoadBytes(good.substr(0, n)), 0) << n;
    ASSERT_TRUE(p.Open("QoProperty")) << n;
    EXPECT_TRUE(p.Read("Option", v));
  }
  // An offset outside the data block.
  std::string bad = good;
  const size_t at = bad.find("Disp") + 4 + 4;  // the offset field
  bad[at] = 9;
  EXPECT_EQ(p.LoadBytes(bad), 0);
}

TEST(RoProfile, SaveReplacesTheFileWhole) {
  brask_test::ScratchDir dir;
  const std::string path = dir.Path("a.UPF");
  ASSERT_EQ(Sample().Save(path.c_str()), 1);
  CRoProfile p("CRoUserProperty", 0x10002);
  ASSERT_EQ(p.Load(path.c_str()), 1);
  EXPECT_EQ(p.SaveBytes(), Sample().SaveBytes());
  EXPECT_EQ(p.Load(dir.Path("missing").c_str()), 0);
  EXPECT_EQ(Sample().Save(dir.Path("no/such/folder/x").c_str()), 0);
  EXPECT_FALSE(std::ifstream(dir.Path("a.UPF.~sav")).good()) << "no temporary file left";
}

}  // namespace
