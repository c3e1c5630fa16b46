// Tests roManager/settings/RoMultiFolder.cpp.
#include <gtest/gtest.h>

#include "afx/afxexcept.h"
#include "settings/RoMultiFolder.h"

namespace {

CString FolderOf(const CRoMultiFolder& f, int i) {
  CString name, folder;
  f.GetFolder(i, &name, &folder);
  return folder;
}

TEST(RoMultiFolder, SetFolderStoresFolderFormAndKeepsNamesUnique) {
  CRoMultiFolder f;
  EXPECT_EQ(f.SetFolder(-1, "A", "C:\\data", 0), 0);
  EXPECT_STREQ(FolderOf(f, 0), "C:\\data\\");
  EXPECT_EQ(f.SetFolder(-1, "B", "C:", 0), 1);
  EXPECT_STREQ(FolderOf(f, 1), "C:");
  EXPECT_EQ(f.SetFolder(-1, "C", "/home/u/work", 1), 2);
  EXPECT_STREQ(FolderOf(f, 2), "/home/u/work/");
  EXPECT_EQ(f.GetSelect(), 2);
  EXPECT_EQ(f.SetFolder(-1, "a", "x", 0), -1) << "name taken without regard to case";
  EXPECT_EQ(f.GetCount(), 3);
  EXPECT_EQ(f.SetFolder(0, "A", "D:\\other", 0), 0) << "its own entry may keep its name";
  EXPECT_STREQ(FolderOf(f, 0), "D:\\other\\");
  CString folder;
  EXPECT_EQ(f.FindFolder("c", &folder), 2);
  EXPECT_STREQ(folder, "/home/u/work/");
  EXPECT_EQ(f.GetFolder("missing", &folder), 0);
}

TEST(RoMultiFolder, InsertRemoveSwapAndSelection) {
  CRoMultiFolder f;
  f.SetFolder(-1, "A", "/a", 0);
  f.SetFolder(-1, "B", "/b", 1);
  EXPECT_EQ(f.InsertFolder(0, "Z", "/z", 0), 0);
  EXPECT_EQ(f.GetSelect(), 1) << "the selected number stays";
  CString name;
  f.GetFolder(-1, &name, nullptr);
  EXPECT_STREQ(name, "A");
  EXPECT_EQ(f.InsertFolder(-1, "z", "/q", 0), -1);

  f.RemoveFolder(1, 1);
  EXPECT_EQ(f.GetSelect(), 0) << "removing the selected entry selects the first";
  EXPECT_EQ(f.SwapFolder(0, 1), 1);
  EXPECT_EQ(f.GetSelect(), 1) << "the selection follows its entry";
  EXPECT_THROW(
      try { f.SwapFolder(0, 2); } catch (CInvalidArgException* e) {
        e->Delete();
        throw 1;
      },
      int);
  f.RemoveFolder(0, 2);
  EXPECT_EQ(f.GetSelect(), -1);
  EXPECT_EQ(f.GetFolder(-1, &name, nullptr), 0);
  EXPECT_EQ(CRoMultiFolder::DivNameFolder("no line feed", &name, nullptr), 0);
}

// Removing entries before the selected one keeps the same entry selected,
// so the default folder never silently becomes another one.
TEST(RoMultiFolder, RemovingEarlierEntriesKeepsTheSelectedEntry) {
  CRoMultiFolder f;
  for (const char* n : {"A", "B", "C", "D"}) f.SetFolder(-1, n, "/x", 0);
  f.SetFolder(3, "D", "/d", 1);
  f.RemoveFolder(0, 2);
  CString name;
  ASSERT_EQ(f.GetFolder(-1, &name, nullptr), 1);
  EXPECT_STREQ(name, "D");
  EXPECT_EQ(f.GetSelect(), 1);
  // Inserting does not move the selected number.
  f.InsertFolder(0, "E", "/e", 0);
  EXPECT_EQ(f.GetSelect(), 1);
}

TEST(RoMultiFolder, CopiesAndAppends) {
  CRoMultiFolder a, b;
  a.SetFolder(-1, "A", "/a", 1);
  b.SetFolder(-1, "B", "/b", 0);
  b.Append(a);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_EQ(b.GetSelect(), -1);
  b = a;
  EXPECT_TRUE(b == a);
}

}  // namespace
