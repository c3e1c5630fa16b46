// Tests roManager/settings/RoRegistry.cpp.
#include <gtest/gtest.h>

#include <string>

#include "SettingsTestEnv.h"
#include "settings/RoRegistry.h"

namespace {

using settings_test::RegistryTest;

const char kKey[] = "software\\Hollex\\Dravelin\\Test";

TEST_F(RegistryTest, TypedValuesReadBackAndMissingOnesLeaveTheVariable) {
  CRoRegistry reg(nullptr, 0);
  EXPECT_FALSE(reg.Open(kKey)) << "Open must not create";
  ASSERT_TRUE(reg.Create(kKey));
  EXPECT_TRUE(reg.Write("I", -5));
  EXPECT_TRUE(reg.Write("D", DWORD{0x80000001u}));
  EXPECT_TRUE(reg.Write("F", 2.5));
  EXPECT_TRUE(reg.Write("S", "表示"));
  EXPECT_TRUE(reg.Write("R", CRect(1, -2, 3, 4)));
  CDWordArray words;
  words.Add(7);
  words.Add(0xFFFFFFFFu);
  EXPECT_TRUE(reg.Write("W", words));
  CStringList list;
  list.AddTail("a");
  list.AddTail("日本");
  EXPECT_TRUE(reg.Write("L", list));
  reg.Close();

  CRoRegistry again;
  ASSERT_TRUE(again.Open(kKey));
  int i = 0;
  DWORD d = 0;
  double f = 0;
  CString s;
  CRect r;
  CDWordArray w;
  CStringList l;
  EXPECT_TRUE(again.Read("I", i));
  EXPECT_EQ(i, -5);
  EXPECT_TRUE(again.Read("D", d));
  EXPECT_EQ(d, 0x80000001u);
  EXPECT_TRUE(again.Read("F", f));
  EXPECT_EQ(f, 2.5);
  EXPECT_TRUE(again.Read("S", s));
  EXPECT_STREQ(s, "表示");
  EXPECT_TRUE(again.Read("R", r));
  EXPECT_EQ(r, CRect(1, -2, 3, 4));
  EXPECT_TRUE(again.Read("W", w));
  ASSERT_EQ(w.GetSize(), 2);
  EXPECT_EQ(w[1], 0xFFFFFFFFu);
  EXPECT_TRUE(again.Read("L", l));
  ASSERT_EQ(l.GetCount(), 2);
  EXPECT_STREQ(l.GetTail(), "日本");

  // Missing values and values of another type leave the variable alone.
  int keep = 42;
  CString keepS = "x";
  EXPECT_FALSE(again.Read("none", keep));
  EXPECT_FALSE(again.Read("S", keep));
  EXPECT_FALSE(again.Read("I", keepS));
  EXPECT_EQ(keep, 42);
  EXPECT_STREQ(keepS, "x");
  EXPECT_TRUE(again.VerifyValue("I"));
  EXPECT_FALSE(again.VerifyValue("none"));
}

TEST_F(RegistryTest, BinaryLongerThanTheBufferOrTheListLimitIsRefused) {
  CRoRegistry reg;
  ASSERT_TRUE(reg.Create(kKey));
  const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(reg.Write("B", bytes, 8));
  char small[4] = {9, 9, 9, 9};
  EXPECT_FALSE(reg.Read("B", small, sizeof small));
  EXPECT_EQ(small[0], 9) << "a refused read writes nothing";
  char exact[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(reg.Read("B", exact, sizeof exact, &got));
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(exact[7], 8);

  CStringList big;
  for (int i = 0; i < 100; ++i) big.AddTail(CString('x', 60));
  ASSERT_TRUE(reg.Write("Big", big));
  CStringList into;
  into.AddTail("kept");
  EXPECT_FALSE(reg.Read("Big", into));
  ASSERT_EQ(into.GetCount(), 1);
  EXPECT_STREQ(into.GetHead(), "kept");

  // A damaged archive fails the object read.
  ASSERT_TRUE(reg.Write("Bad", "\xFF\xFF", 2));
  CDWordArray w;
  w.Add(3);
  EXPECT_FALSE(reg.Read("Bad", w));
  EXPECT_EQ(w.GetSize(), 1);
}

TEST_F(RegistryTest, CopyDeleteAndReadOnlyOnBothRoots) {
  {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create("software\\A\\Src\\Sub"));
    ASSERT_TRUE(reg.Write("v", 3));
  }
  EXPECT_TRUE(CRoRegistry::CopySubKey(HKEY_CURRENT_USER, "software\\A", "Src", HKEY_LOCAL_MACHINE, "software\\B"));
  CRoRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.Open("software\\B\\Src\\Sub"));
  int v = 0;
  EXPECT_TRUE(machine.Read("v", v));
  EXPECT_EQ(v, 3);
  machine.Close();

  EXPECT_EQ(CRoRegistry::GetReadOnly(HKEY_LOCAL_MACHINE, "software\\B"), 0);
  EXPECT_EQ(CRoRegistry::GetReadOnly(HKEY_LOCAL_MACHINE, "software\\New"), 0);
  EXPECT_FALSE(machine.Open("software\\New")) << "the probe key is removed again";

  EXPECT_TRUE(CRoRegistry::DeleteKey(HKEY_LOCAL_MACHINE, "software\\B"));
  EXPECT_FALSE(machine.Open("software\\B\\Src"));
  EXPECT_FALSE(CRoRegistry::DeleteKey(HKEY_LOCAL_MACHINE, ""));
  EXPECT_FALSE(CRoElevReg::CanElevate());
  EXPECT_EQ(CRoElevReg::GetRunning(TRUE, TRUE), nullptr);
  EXPECT_EQ(CRoElevReg::mRegDeleteKeyTree(HKEY_LOCAL_MACHINE, "software"), E_NOINTERFACE);
}

}  // namespace
