// Tests kernel/figure/RoFigInt.cpp, RoFigFile.cpp.
// The display mask block in the figure header: open on a new drawing,
// reopened by a settings block whose first word is 0, and shared with the
// drawing's store set.
#include <gtest/gtest.h>

#include <cstring>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "ArchiveBytes.h"
#include <string>

namespace {

bool AllOnes(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0xFF) return false;
  return true;
}

}  // namespace

TEST(FigDrawMask, NewDrawingLetsEverythingThrough) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  ASSERT_NE(fi, nullptr);
  EXPECT_TRUE(AllOnes(fi->GetDrawMask(), FIGINT_MASK_SIZE));
  DrawInfo info{};
  fi->GetDrawInfo(&info);
  EXPECT_TRUE(AllOnes(info.mask, sizeof(info.mask)));
}

TEST(FigDrawMask, SettingsBlockTakesOrReopensTheMask) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  DrawInfo info{};
  fi->GetDrawInfo(&info);
  ElemMask m{};
  m.etype = 0x2;
  m.pen[0] = 0x5;
  std::memcpy(info.mask, &m, sizeof m);
  ASSERT_EQ(fi->SetDrawInfo(&info), 1);
  EXPECT_EQ(std::memcmp(fi->GetDrawMask(), &m, sizeof m), 0);

  std::memset(info.mask, 0, 4);  // first word 0
  ASSERT_EQ(fi->SetDrawInfo(&info), 1);
  EXPECT_TRUE(AllOnes(fi->GetDrawMask(), FIGINT_MASK_SIZE));
  DrawInfo back{};
  fi->GetDrawInfo(&back);
  EXPECT_TRUE(AllOnes(back.mask, sizeof(back.mask)));
}

TEST(FigDrawMask, StoreSetReadsAndWritesTheHeaderMask) {
  CRoFig fig;
  ASSERT_NE(fig.GetDtbCtrl(), nullptr);
  CRoDtbCtrlParts* parts = fig.GetDtbCtrl()->GetParts();
  ASSERT_NE(parts, nullptr);
  ElemMask m{};
  ASSERT_EQ(parts->GetElemMask(&m), 1);
  EXPECT_TRUE(AllOnes(&m, sizeof m));
  m.colorNo[3] = 0;
  parts->SetElemMask(m);
  EXPECT_EQ(std::memcmp(fig.GetFigInt()->GetDrawMask(), &m, sizeof m), 0);
}

TEST(FigDrawMask, FileWithZeroMaskBlockLoadsOpen) {
  // Files written before the mask applied carry a zero block; loading one
  // must not hide every record.
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  const BYTE zero[FIGINT_MASK_SIZE] = {};
  fi->SetDrawMask(zero);
  const std::string bytes = brask_test::Save(*fi);
  CRoFig other;
  CRoFigInt* back = other.GetFigInt();
  ASSERT_EQ(brask_test::Load(*back, bytes), -1);
  EXPECT_TRUE(AllOnes(back->GetDrawMask(), FIGINT_MASK_SIZE));
  DrawInfo info{};
  back->GetDrawInfo(&info);
  EXPECT_TRUE(AllOnes(info.mask, sizeof(info.mask)));

  // A real mask survives the round trip unchanged.
  ElemMask m{};
  std::memset(&m, 0xFF, sizeof m);
  m.pen[0] = 0x5;
  fi->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  ASSERT_EQ(brask_test::Load(*back, brask_test::Save(*fi)), -1);
  EXPECT_EQ(std::memcmp(back->GetDrawMask(), &m, sizeof m), 0);
}
