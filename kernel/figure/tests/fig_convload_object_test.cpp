// Tests kernel/figure/RoConverter.cpp.
// The converter loader object: a growable store named after its source,
// for the figure being filled; the source file outlives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"

namespace fig_convload_object_test {

TEST(ConvLoad, KeepsPathAndFigureAndNeverRemovesTheSource) {
  brask_test::ScratchDir dir("convload");
  ASSERT_TRUE(dir.ok());
  const std::string source = dir.Path("source.tcv");
  std::ofstream(source) << "drawing";
  CRoFig fig;
  {
    CRoConvLoad load(source.c_str(), &fig);
    EXPECT_STREQ(load.GetFilePath(), source.c_str());
    EXPECT_EQ(load.GetFig(), &fig);
    EXPECT_EQ(load.GetRecordSize(), 1u);
    EXPECT_EQ(load.CheckFormat(), 1);
    EXPECT_EQ(load.DoLoad(), 0);
    // Growing the store beyond its heap block puts it into a file of its own.
    ASSERT_NE(load.GetPtr(20000), nullptr);
    static_cast<char*>(load.GetPtr(0))[0] = 'x';
    CRoConvLoad copy;
    copy = load;
    EXPECT_STREQ(copy.GetFilePath(), source.c_str());
    EXPECT_EQ(copy.GetFig(), &fig);
    EXPECT_EQ(static_cast<char*>(copy.GetPtr(0))[0], 'x');
  }
  EXPECT_TRUE(std::filesystem::exists(source));
  std::ifstream in(source);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "drawing");
  CRoConvLoad empty;
  EXPECT_STREQ(empty.GetFilePath(), "");
  EXPECT_EQ(empty.GetFig(), nullptr);
  CObject* byName = RUNTIME_CLASS(CRoConvLoad)->CreateObject();
  ASSERT_NE(byName, nullptr);
  EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CRoVirtualMem)));
  delete byName;
}

}  // namespace fig_convload_object_test
