// Tests kernel/figure/RoFigInt.cpp, RoFigFile.cpp.
// The display mask in the figure header: open on a new drawing, reopened by a
// settings block whose first word is 0, shared with the drawing's store set,
// kept whole (both sets and lists) beside the header words it stores.
#include <gtest/gtest.h>

#include <cstring>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"
#include "ArchiveBytes.h"
#include <memory>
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

// The drawing keeps the whole mask; the words it stores are the current set's
// and follow every change of the mask, while SetDrawMask leaves the initial
// set and the node lists alone.
TEST(FigDrawMask, WholeMaskStaysInStepWithTheHeaderWords) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  CRoElemMask* mask = fi->GetElemMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(mask->CompInit());
  for (int bInit = 0; bInit < 2; ++bInit) EXPECT_TRUE(mask->TestNodeGrp(bInit) && mask->TestNodeUni(bInit));

  mask->SetNodeSymOFF(0);
  mask->SetPenOFF(3, 0);
  ElemMask words{};
  mask->GetElemMask(&words);
  EXPECT_EQ(std::memcmp(fi->GetDrawMask(), &words, sizeof words), 0);
  DrawInfo info{};
  fi->GetDrawInfo(&info);
  EXPECT_EQ(std::memcmp(info.mask, &words, sizeof words), 0);

  words.etype = 0x2;
  fi->SetDrawMask(reinterpret_cast<const BYTE*>(&words));
  EXPECT_EQ(mask->GetEtype(0), 0x2u);
  EXPECT_EQ(mask->GetEtype(1), 0xFFFFFFFFu) << "the initial set stays";
  EXPECT_FALSE(mask->TestNodeSym(0)) << "the lists stay";
  EXPECT_TRUE(mask->TestNodeSym(1));
  // The block may come from the mask itself.
  fi->SetDrawMask(fi->GetDrawMask());
  EXPECT_EQ(mask->GetEtype(0), 0x2u);
}

TEST(FigDrawMask, CopiesOfTheDrawingCarryTheWholeMask) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  fi->GetElemMask()->SetNodeDimOFF(0);
  fi->GetElemMask()->ApendNodeStr("BaseModule::Group::Door", 0);
  fi->GetElemMask()->SetColorNoOFF(7, 1);

  std::unique_ptr<CRoFig> dup(fig.Duplicate(CRoFig::COPY_ALL));
  ASSERT_NE(dup, nullptr);
  CRoFigInt copy(*fi);
  const CRoFigInt* copies[] = {dup->GetFigInt(), &copy};
  for (const CRoFigInt* other : copies) {
    const CRoElemMask* m = other->GetElemMask();
    EXPECT_FALSE(m->TestNodeDim(0));
    EXPECT_TRUE(m->TestNodeDim(1));
    EXPECT_TRUE(m->FindNodeStr("BaseModule::Group::Door", 0));
    EXPECT_FALSE(m->TestColorNo(7, 1));
    EXPECT_EQ(std::memcmp(other->GetDrawMask(), fi->GetDrawMask(), FIGINT_MASK_SIZE), 0);
  }
  // The copy is its own: changing it leaves the source alone.
  dup->GetFigInt()->GetElemMask()->SetNodeDimON(0);
  EXPECT_FALSE(fi->GetElemMask()->TestNodeDim(0));
}

// The file keeps its format: only the current set's words are stored, and a
// loaded drawing's lists and initial set start open.
TEST(FigDrawMask, FileStoresOnlyTheCurrentWords) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  fi->GetElemMask()->SetPenOFF(2, 0);
  const std::string before = brask_test::Save(*fi);
  fi->GetElemMask()->SetNodeHatOFF(1);
  fi->GetElemMask()->ApendEntityProcStr("CRoHatchingProc", 0);
  EXPECT_EQ(brask_test::Save(*fi), before);

  CRoFig other;
  CRoFigInt* back = other.GetFigInt();
  back->GetElemMask()->SetNodeGrpOFF(1);
  ASSERT_EQ(brask_test::Load(*back, before), -1);
  EXPECT_FALSE(back->GetElemMask()->TestPen(2, 0));
  EXPECT_TRUE(back->GetElemMask()->TestPen(2, 1));
  EXPECT_TRUE(back->GetElemMask()->TestNodeGrp(1));
  EXPECT_TRUE(back->GetElemMask()->TestNodeHat(0));
  EXPECT_EQ(std::memcmp(back->GetDrawMask(), fi->GetDrawMask(), FIGINT_MASK_SIZE), 0);
}

// A store's bounds take the drawing's display mask unless given another one.
TEST(FigDrawMask, StoreBoundsFollowTheDisplayMask) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine near{{10, 10}, {20, 30}};
  ASSERT_GT(set->Write(std, 0xFFFF, &near, &ink), 0);
  DWORD at = 0;
  ASSERT_GT(set->WriteNodeBegin(std, "BaseModule::Symbol::S", 0, &at), 0);
  const DtLine far{{-50, -60}, {70, 80}};
  ASSERT_GT(set->Write(std, 0xFFFF, &far, &ink), 0);
  set->WriteNodeEnd(std, 1);

  CRoElemMask open;
  open.SetBitAllOn(1);
  fig.GetFigInt()->GetElemMask()->SetNodeSymOFF(0);
  const struct {
    const char* what;
    CRoElemMask* mask;
    DRect bounds;
  } cases[] = {
      {"the drawing's mask hides the symbol", nullptr, {10, 10, 20, 30}},
      {"a given mask stands instead", &open, {-50, -60, 70, 80}},
  };
  for (const auto& c : cases) {
    DRect r{};
    ASSERT_EQ(set->GetMaxRect(std, &r, 0, 0, c.mask, nullptr), 1) << c.what;
    EXPECT_DOUBLE_EQ(r.minX, c.bounds.minX) << c.what;
    EXPECT_DOUBLE_EQ(r.minY, c.bounds.minY) << c.what;
    EXPECT_DOUBLE_EQ(r.maxX, c.bounds.maxX) << c.what;
    EXPECT_DOUBLE_EQ(r.maxY, c.bounds.maxY) << c.what;
  }
  // Nothing passes, or no such store: no rectangle.
  fig.GetFigInt()->GetElemMask()->SetPenOFF(1, 0);
  DRect r{};
  EXPECT_EQ(set->GetMaxRect(std, &r, 0, 0, nullptr, nullptr), 0);
  EXPECT_LT(r.maxX, r.minX);
  EXPECT_EQ(set->GetMaxRect(999, &r, 0, 0, &open, nullptr), 0);
}
