// Tests kernel/dimension/RoDimLSerial.cpp, kernel/dimension/RoDimLSerialBuild.cpp,
// kernel/dimension/RoDimLSerialProc.cpp and the split of kernel/dimension/RoDimLineProc.cpp.
// Serial linear dimensions: value elements, building in modes 0-2, shared
// extension lines and joint tips, adding a value element, the settings block
// in every layout, reading back, deleting spans through the store and picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "AfxThrows.h"
#include "DimBlocks.h"
#include "ScratchDir.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoTip.h"
#include "search/RoSch.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_lserial_test {

using dim_fixture::Sheet;

struct SerialSheet : dim_fixture::ChainSheet {
  SerialSheet() : ChainSheet("dimlserial") {}
  CRoDimLSerial* New() {
    auto* d = new CRoDimLSerial(&fig);
    d->SetDimInfo(&info);
    return d;
  }
  // Points along the x axis, built at y = 20.
  CRoDimLSerial* Chain(std::vector<double> xs, int mode = 2, double oblique = 0.0) {
    CRoDimLSerial* d = New();
    for (double x : xs) d->AddElem(DPoint{x, 0});
    EXPECT_EQ(d->MakeDimension(DPoint{0, 20}, 0.0, oblique, mode, nullptr), 1);
    return d;
  }
};

TEST(DimLSerial, ValueElements) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.New());
  EXPECT_EQ(d->AddElem(DPoint{0, 0}), 0);
  EXPECT_EQ(d->AddElem(DPoint{0, 0}), -1);
  EXPECT_EQ(d->AddElem(DtLine{{10, -5}, {10, 5}}), 1);
  EXPECT_EQ(d->AddElem(DPoint{10, 20}), -1);            // on the line's infinite line
  EXPECT_EQ(d->AddElem(DtLine{{20, -5}, {20, 5}}), 2);  // parallel at another offset
  EXPECT_EQ(d->AddElem(DtLine{{10, 7}, {10, 9}}), -1);  // collinear
  EXPECT_EQ(d->AddElem(DtLine{{30, 0}, {40, 5}}), -1);  // not parallel
  EXPECT_EQ(d->AddElem(DtLine{{30, 0}, {30, 0}}), -1);  // no direction
  EXPECT_EQ(d->AddElem(DPoint{5, 3}), 3);
  EXPECT_EQ(d->AddElem(DPoint{5, 8}), 4);  // same position, accepted unsorted
  EXPECT_EQ(d->AddElemAndSort(roDimPointElem(DPoint{5, 9}), 1), -1);
  EXPECT_EQ(d->GetElemCount(), 4);  // sorted: 0, 5, 10, 20
  EXPECT_EQ(roDimElemFirstPoint(d->GetElem(1)).x, 5.0);
  EXPECT_EQ(d->GetElem(-1).kind, -1);
  EXPECT_EQ(d->GetElem(4).kind, -1);
  std::vector<DtElement> one{roDimPointElem({1, 1})};
  EXPECT_EQ(CRoDimLSerial::SortElem(one, 0, 90, nullptr), 0);
  EXPECT_EQ(d->SetElem(9, roDimPointElem({1, 1})), 0);
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { d->RemoveElem(9); }));
}

TEST(DimLSerial, ChainHidesSharedExtensionLines) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50}));
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_TRUE(d->FindExtLine(0, 1)->IsVisible());
  EXPECT_FALSE(d->FindExtLine(1, 0)->IsVisible());
  EXPECT_EQ(d->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr), "30");
  // Both spans carry the settings' tips and no extensions of the dimension line.
  EXPECT_EQ(d->FindDimensionLine(0)->GetTips(), 1);
  EXPECT_EQ(d->FindExtDimensionLine(0, 0), nullptr);
  // Oblique angles.
  std::unique_ptr<CRoDimLSerial> o(s.Chain({0, 20}, 2, 30.0));
  EXPECT_NEAR(o->GetExtAngle(), 60.0, 1e-9);
  std::unique_ptr<CRoDimLSerial> keep(s.Chain({0, 20}, 2, 90.0));
  EXPECT_NEAR(keep->GetExtAngle(), 90.0, 1e-9);
  // Equal elements cannot be built.
  std::unique_ptr<CRoDimLSerial> bad(s.New());
  EXPECT_EQ(bad->MakeDimension(DPoint{3, 3}, DPoint{3, 3}, DPoint{0, 20}, 0.0, nullptr, nullptr), 0);
  EXPECT_EQ(bad->GetEntCount(), 0);
}

TEST(DimLSerial, ModeOneOpensTheChainEnds) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> two(s.Chain({0, 20, 50}, 1));
  EXPECT_NE(two->FindExtDimensionLine(0, 0), nullptr);
  EXPECT_EQ(two->FindExtDimensionLine(0, 1), nullptr);
  EXPECT_NE(two->FindExtDimensionLine(1, 1), nullptr);
  EXPECT_EQ(two->FindDimensionLine(0)->GetTips(), 0);
  std::unique_ptr<CRoDimLSerial> one(s.Chain({0, 20}, 1));
  EXPECT_NE(one->FindExtDimensionLine(0, 0), nullptr);
  EXPECT_NE(one->FindExtDimensionLine(0, 1), nullptr);
  std::unique_ptr<CRoDimLSerial> none(s.Chain({0, 20}, 0));
  EXPECT_EQ(none->FindExtDimensionLine(0, 0), nullptr);
}

TEST(DimLSerial, NarrowSpansMeetWithAJointTip) {
  SerialSheet s;
  s.info.LineAttr.startTip = 5;
  s.info.LineAttr.endTip = 5;
  s.fig.GetTipInfoCtrl()->SetTipUsedFlag(s.fig.GetTipInfoCtrl()->GetTipUsedFlag() | 8u);
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 2, 4}));
  ASSERT_EQ(d->GetDimensionCount(), 2);
  ASSERT_TRUE(d->FindDimension(0)->GetDimAttr() & DIMATTR_NARROW);
  ASSERT_TRUE(d->FindDimension(1)->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_EQ(d->FindDimensionLine(0)->GetTipe(), 4);
  EXPECT_EQ(d->FindDimensionLine(1)->GetTips(), 0);
  EXPECT_NE(d->FindExtDimensionLine(0, 0), nullptr);  // the chain's ends are extended outwards
  EXPECT_NE(d->FindExtDimensionLine(1, 1), nullptr);
}

// The joint tip looks at the next live span: a narrow span on its way out
// between them does not count.
TEST(DimLSerial, TheJointTipLooksAtTheNextLiveSpan) {
  SerialSheet s;
  s.info.LineAttr.startTip = 5;
  s.info.LineAttr.endTip = 5;
  s.fig.GetTipInfoCtrl()->SetTipUsedFlag(s.fig.GetTipInfoCtrl()->GetTipUsedFlag() | 8u);
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 2, 4, 40}));
  ASSERT_TRUE(d->FindDimension(0)->GetDimAttr() & DIMATTR_NARROW);
  ASSERT_EQ(d->FindDimensionLine(0)->GetTipe(), 4);
  ASSERT_FALSE(d->FindDimension(2)->GetDimAttr() & DIMATTR_NARROW);
  d->FindDimension(1)->SetDeleteNext(1);
  ASSERT_EQ(d->OptimizeDimLine(), 1);
  EXPECT_EQ(d->FindDimensionLine(0)->GetTipe(), 5);
}

// A value element between two others needs the span that runs across it.
TEST(DimLSerial, AddDimensionNeedsTheSpanItSplits) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 40}));
  ASSERT_EQ(d->AddElem(DPoint{80, 0}), 2);
  EXPECT_EQ(d->AddDimension(DPoint{60, 0}, nullptr), 0);
  EXPECT_EQ(d->GetElemCount(), 3);
  EXPECT_EQ(d->GetEntCount(), 1);
}

TEST(DimLSerial, AddDimensionSplitsASpan) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 40}));
  auto* tip = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(0));
  ASSERT_NE(tip, nullptr);
  tip->SetScaleTip(2.0, 3.0, 0);
  EXPECT_EQ(d->AddDimension(DPoint{40, 0}, nullptr), 0);
  EXPECT_EQ(d->GetElemCount(), 2);
  ASSERT_EQ(d->AddDimension(DPoint{15, 0}, nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_EQ(d->GetElemCount(), 3);
  EXPECT_EQ(d->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr), "15");
  EXPECT_EQ(d->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr), "25");
  auto* added = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetScaleTips(), 2.0);
  EXPECT_EQ(added->GetScaleTipe(), 3.0);
  // At both ends too.
  ASSERT_EQ(d->AddDimension(DPoint{-10, 0}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{60, 0}, nullptr), 1);
  EXPECT_EQ(d->GetDimensionCount(), 4);
  EXPECT_EQ(d->GetElemCount(), 5);
  // A refused span leaves elements and spans in step.
  EXPECT_EQ(d->AddDimension(DtLine{{70, 0}, {80, 0}}, nullptr), 0);
  EXPECT_EQ(d->GetElemCount(), 5);
  EXPECT_EQ(d->GetDimensionCount(), 4);
}

TEST(DimLSerial, PointLookups) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50}));
  int code = -1;
  EXPECT_EQ(d->CheckPointPosition(DPoint{-5, 10}, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d->CheckPointPosition(DPoint{60, 10}, &code), 0);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(d->CheckPointPosition(DPoint{30, 10}, &code), 1);
  EXPECT_EQ(code, 2);
  POSITION a = nullptr, b = nullptr;
  EXPECT_EQ(d->FindDimension(DPoint{20, 10}, a, b), 2);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(d->FindDimension(DPoint{10, 10}, a, b), 1);
}

// Settings blocks of every layout.
TEST(DimLSerialProc, BlockLayouts) {
  CRoDimLSerialProc proc;
  auto rec = [](const std::vector<uint8_t>& b) {
    CRoDtbRecord r;
    r.SetDtNode("BaseModule::Dimension::LSerial");
    r.SetExAttr("CRoDimLSerialProc", b.data(), static_cast<DWORD>(b.size()));
    r.ConditionON(DIM_COND_PROCEDURE);
    return r;
  };
  using brask_test::LSerialBlock;
  DimLSerialAttr a;
  CRoDtbRecord v30 = rec(LSerialBlock(30, 0x12000));
  ASSERT_EQ(proc.GetExAttr(&v30, &a), 1);
  EXPECT_EQ(double(a.ELOffset), 1.5);
  EXPECT_EQ(a.DigitsZero, 1);
  CRoDtbRecord v10 = rec(LSerialBlock(10, 0x12000));
  ASSERT_EQ(proc.GetExAttr(&v10, &a), 1);
  EXPECT_EQ(a.Version, 10u);
  ChrInfo ci;
  std::memcpy(&ci, a.CharInfo, sizeof ci);
  EXPECT_EQ(ci.Height, 3.5);
  EXPECT_EQ(int(ci.Attr.ColorNo), 0xC3);
  EXPECT_EQ(ci.Attr.Hbase, 2);
  EXPECT_EQ(proc.SetExAttr(&v10, &a), 1);
  ASSERT_EQ(proc.GetExAttr(&v10, &a), 1);
  EXPECT_EQ(a.Version, 30u);
  CRoDtbRecord v1 = rec(LSerialBlock(1, 0x12000));
  ASSERT_EQ(proc.GetExAttr(&v1, &a), 1);
  EXPECT_EQ(a.DigitsZero, a.Fpunder);
  std::vector<uint8_t> head = LSerialBlock(30, 0x2000);
  head.resize(12);
  CRoDtbRecord sub = rec(head);
  ASSERT_EQ(proc.GetExAttr(&sub, &a), 1);
  EXPECT_EQ(double(a.ELOffset), 0.0);
  std::vector<uint8_t> cut = LSerialBlock(30, 0x12000);
  cut.resize(100);
  CRoDtbRecord damaged = rec(cut);
  EXPECT_EQ(proc.GetExAttr(&damaged, &a), 0);
  EXPECT_EQ(proc.SetExAttr(&damaged, &a), 1);
  EXPECT_TRUE(proc.GetDimAttr(&damaged) & DIMATTR_INVALID);
  CRoDtbRecord v7 = rec(LSerialBlock(7, 0x12000));
  EXPECT_EQ(proc.GetExAttr(&v7, &a), 0);
  EXPECT_EQ(a.Version, 0u);
  // Names.
  EXPECT_STREQ(proc.GetName(&v30), "直列寸法");
  CRoDtbRecord one = rec(LSerialBlock(30, 0x12400));
  EXPECT_STREQ(proc.GetName(&one), "片矢寸法");
}

TEST(DimLSerialProc, TranslateTellsLayoutsBySize) {
  CRoDimLSerialProc proc;
  auto rec = [](const std::vector<uint8_t>& b) {
    CRoDtbRecord r;
    r.SetDtNode("BaseModule::Dimension::LSerial");
    r.SetExAttr("CRoDimLSerialProc", b.data(), static_cast<DWORD>(b.size()));
    return r;
  };
  DimLSerialAttr a;
  CRoDtbRecord f = rec(brask_test::LSerialFloatBlock(20, 0x12000));
  proc.TranslateRecord(&f);
  EXPECT_EQ(f.GetExAttrSize(), 130u);
  ASSERT_EQ(proc.GetExAttr(&f, &a), 1);
  EXPECT_EQ(a.Version, 30u);
  EXPECT_EQ(double(a.ELOffset), 1.5);
  EXPECT_EQ(a.DigitsZero, 1);
  std::vector<uint8_t> shortFloat = brask_test::LSerialFloatBlock(20, 0x12000);
  shortFloat.resize(80);
  CRoDtbRecord s80 = rec(shortFloat);
  proc.TranslateRecord(&s80);
  proc.GetExAttr(&s80, &a);
  EXPECT_EQ(a.DimAttr, DIMATTR_INVALID);
  for (uint32_t v : {1u, 2u, 10u}) {
    CRoDtbRecord old = rec(brask_test::LSerialBlock(v, 0x12000));
    proc.TranslateRecord(&old);
    ASSERT_EQ(proc.GetExAttr(&old, &a), 1) << v;
    EXPECT_EQ(a.Version, 30u);
    EXPECT_EQ(double(a.ELOffset), 1.5) << v;  // read as doubles, not as the float layout
  }
}

// The serial procedures share one settings block. Blocks of versions 1, 2 and 10 keep their character
// and line attributes in the older eight-byte forms: the reader converts them (version 1 also takes its
// DigitsZero from Fpunder), and so does the upgrade, which stores them as version 30. The 12-byte head of a
// dimension inside another one survives the upgrade.
template <class Proc, class Attr>
void CheckOlderSerialBlocks(const char* pszNode, const char* pszProc) {
  SCOPED_TRACE(pszProc);
  static_assert(sizeof(Attr) == 130);
  Proc proc;
  auto rec = [&](const brask_test::DimBytes& b) {
    CRoDtbRecord r;
    r.SetDtNode(pszNode);
    r.SetExAttr(pszProc, b.data(), static_cast<DWORD>(b.size()));
    r.ConditionON(DIM_COND_PROCEDURE);
    return r;
  };
  auto expectConverted = [](const uint8_t* p, int16_t digits) {
    EXPECT_EQ(brask_test::DimBytes(p + 60, p + 68), brask_test::CurrentSerialChrAttr());
    EXPECT_EQ(brask_test::DimBytes(p + 72, p + 80), brask_test::CurrentSerialLinAttr());
    int16_t fp = 0, dz = 0;
    std::memcpy(&fp, p + 70, 2);
    std::memcpy(&dz, p + 128, 2);
    EXPECT_EQ(fp, 2);
    EXPECT_EQ(dz, digits);
    double gap = 0;
    std::memcpy(&gap, p + 100, 8);
    EXPECT_EQ(gap, 1.5);
  };
  for (uint32_t v : {1u, 2u, 10u}) {
    SCOPED_TRACE(v);
    brask_test::DimBytes b = brask_test::LSerialBlock(v, 0x12000);
    brask_test::PutOldSerialAttrs(b);
    const int16_t digits = v == 1 ? 2 : 1;
    CRoDtbRecord r = rec(b);
    Attr a;
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    const auto* pa = reinterpret_cast<const uint8_t*>(&a);
    uint32_t version = 0;
    std::memcpy(&version, pa + 8, 4);
    EXPECT_EQ(version, v);
    expectConverted(pa, digits);

    ASSERT_EQ(proc.TranslateRecord(&r), 1);
    const DtbBuffer& stored = r.GetDtbRecordPtr()->exAttr;
    ASSERT_EQ(stored.length, 130u);
    std::memcpy(&version, stored.data + 8, 4);
    EXPECT_EQ(version, 30u);
    expectConverted(stored.data, digits);
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    expectConverted(pa, digits);
  }
  brask_test::DimBytes head = brask_test::LSerialBlock(10, 0x2000);
  head.resize(12);
  CRoDtbRecord nested = rec(head);
  ASSERT_EQ(proc.TranslateRecord(&nested), 1);
  const DtbBuffer& kept = nested.GetDtbRecordPtr()->exAttr;
  ASSERT_EQ(kept.length, 12u);
  uint32_t w[3] = {};
  std::memcpy(w, kept.data, 12);
  EXPECT_EQ(w[0], 0x2000u);
  EXPECT_EQ(w[2], 30u);
  // A float block too short to widen is still refused.
  brask_test::DimBytes cut = brask_test::LSerialFloatBlock(20, 0x12000);
  cut.resize(80);
  CRoDtbRecord damaged = rec(cut);
  ASSERT_EQ(proc.TranslateRecord(&damaged), 1);
  std::memcpy(w, damaged.GetDtbRecordPtr()->exAttr.data, 12);
  EXPECT_EQ(w[0], DIMATTR_INVALID);
}

TEST(DimSerialProcs, OlderBlocksConverted) {
  CheckOlderSerialBlocks<CRoDimLSerialProc, DimLSerialAttr>("BaseModule::Dimension::LSerial", "CRoDimLSerialProc");
  CheckOlderSerialBlocks<CRoDimASerialProc, DimASerialAttr>("BaseModule::Dimension::ASerial", "CRoDimASerialProc");
  CheckOlderSerialBlocks<CRoDimALSerialProc, DimASerialAttr>("BaseModule::Dimension::ALSerial",
                                                              "CRoDimALSerialProc");
}

TEST(DimLSerialProc, ZoomScalesTheSettings) {
  CRoDimLSerialProc proc;
  std::vector<uint8_t> b = brask_test::LSerialBlock(30, 0x12000);
  CRoDtbRecord r;
  r.SetDtNode("BaseModule::Dimension::LSerial");
  r.SetExAttr("CRoDimLSerialProc", b.data(), static_cast<DWORD>(b.size()));
  const DPoint o{0, 0}, one{1, 1}, two{2, 2};
  EXPECT_EQ(proc.ZoomRecord(&r, &o, &one, 1), 1);
  proc.ZoomRecord(&r, &o, &two, 1);
  DimLSerialAttr a;
  ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
  ChrInfo ci;
  std::memcpy(&ci, a.CharInfo, sizeof ci);
  EXPECT_EQ(ci.Height, 7.0);
  EXPECT_EQ(double(a.ELOffset), 3.0);
  EXPECT_EQ(double(a.DLExtension), 8.0);
  std::vector<uint8_t> ob = brask_test::LSerialBlock(30, 0x12400);
  CRoDtbRecord os;
  os.SetDtNode("BaseModule::Dimension::LSerial");
  os.SetExAttr("CRoDimLSerialProc", ob.data(), static_cast<DWORD>(ob.size()));
  DPoint s23{2, 3};
  EXPECT_EQ(proc.GetZoomScale(&os, &s23), 0);
  EXPECT_EQ(s23.y, 2.0);
}

TEST(DimLSerial, WrittenReadBackAndSavedUnchanged) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50, 65}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  std::vector<std::vector<uint8_t>> before;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord rec = s.ReadRec(a);
    const DtbRecord* r = rec.GetDtbRecordPtr();
    before.emplace_back(r->exAttr.data, r->exAttr.data + r->exAttr.length);
  }
  CRoDimLSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
  dim_fixture::TakeTextCharInfo(&before.front(), 0,
                                *back.FindDimension(0)->FindDimEntity(DIMATTR_TEXT)->RefDtbRecord());
  EXPECT_EQ(back.GetElemCount(), 4);
  EXPECT_EQ(back.GetDimensionCount(), 3);
  EXPECT_FALSE(back.FindExtLine(2, 0)->IsVisible());
  ASSERT_NE(back.GetDimInfo(), nullptr);
  EXPECT_EQ(double(back.GetDimInfo()->ELOffset), 1.0);
  // The settings take the first span's text's character settings whole.
  CRoDimEntity* text = static_cast<CRoDimension*>(back.FindDimension(0))->FindDimEntity(DIMATTR_TEXT);
  ASSERT_NE(text, nullptr);
  ChrInfo chr{};
  ASSERT_EQ(text->RefDtbRecord()->GetDtChar(nullptr, &chr, nullptr), 1);
  EXPECT_EQ(std::memcmp(&back.GetDimInfo()->CharInfo, &chr, sizeof chr), 0);
  back.SetModifiedFlag(1, 1);
  ASSERT_NE(back.Update(s.set), 0);
  size_t i = 0;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord rec = s.ReadRec(a);
    const DtbRecord* r = rec.GetDtbRecordPtr();
    ASSERT_LT(i, before.size());
    const std::vector<uint8_t> now(r->exAttr.data, r->exAttr.data + r->exAttr.length);
    ASSERT_EQ(now.size(), before[i].size()) << a;
    for (size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k], before[i][k]) << "record " << a << " byte " << k;
    ++i;
  }
}

// Spans stored out of their value order are put back in value order at the
// head of the part list when the dimension is read.
TEST(DimLSerial, SpansStoredOutOfOrderAreReadInValueOrder) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50, 60}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // The first span's node goes to the end of the node's children, the second after it.
  for (int i : {0, 1}) {
    ASSERT_NE(s.set->InsertLink(s.std, static_cast<DWORD>(no), static_cast<DWORD>(-1), d->FindDimension(i)->GetElemNo()),
              0);
  }
  ASSERT_EQ(s.ReadRec(static_cast<DWORD>(no)).GetLinkChild(), d->FindDimension(2)->GetElemNo());
  CRoDimLSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
  ASSERT_EQ(back.GetDimensionCount(), 3);
  const char* want[] = {"20", "30", "10"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(back.FindDimText(i)->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), want[i]) << i;
    EXPECT_EQ(back.GetEntAt(back.FindEntIndex(i)), back.FindDimension(i)) << i;
  }
  EXPECT_EQ(back.GetElemCount(), 4);
}

TEST(DimLSerial, DeletingSpansThroughTheStore) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // An extension line is hidden, not deleted.
  CRoDtbRecord ext = s.ReadRec(d->FindExtLine(0, 0)->GetElemNo());
  EXPECT_EQ(s.set->Delete(ext), 0);
  EXPECT_TRUE(s.ReadRec(ext.GetElemNo()).IsNoDisp());

  // Deleting the middle span of three splits the serial dimension.
  std::unique_ptr<CRoDimLSerial> three(s.Chain({100, 120, 150, 170}));
  const int n3 = three->Write(s.set, s.std, 0);
  ASSERT_GT(n3, 0);
  const DWORD middle = three->FindDimension(1)->GetElemNo();
  const DWORD thirdExt = three->FindExtLine(2, 0)->GetElemNo();
  EXPECT_FALSE(s.ReadRec(thirdExt).IsNoDisp() == 0);
  CRoDtbRecord mid = s.ReadRec(middle);
  ASSERT_NE(s.set->Delete(mid), 0);
  std::vector<DWORD> serials;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (r.IsNodeType() && std::strcmp(r.GetDtNode(), "BaseModule::Dimension::LSerial") == 0) serials.push_back(a);
  }
  ASSERT_EQ(serials.size(), 3u);  // the first chain and the two halves
  for (DWORD a : {static_cast<DWORD>(n3), serials.back()}) {
    CRoDimLSerial half(&s.fig);
    ASSERT_EQ(half.Read(s.set, s.std, a), 0);
    EXPECT_EQ(half.GetDimAttr() & DIMATTR_INVALID, 0ul) << a;
    EXPECT_EQ(half.GetDimensionCount(), 1) << a;
  }
  EXPECT_TRUE(s.ReadRec(thirdExt).IsNoDisp() == 0);  // the former third span's first extension line shows
  // Deleting the only span left leaves the serial records alone.
  CRoDimLSerial half(&s.fig);
  ASSERT_EQ(half.Read(s.set, s.std, n3), 0);
  CRoDtbRecord only = s.ReadRec(half.FindDimension(0)->GetElemNo());
  s.set->Delete(only);
  EXPECT_FALSE(s.ReadRec(n3).IsDelete());
}

// A split whose new node cannot be written (a full store) moves nothing: the
// spans on both sides of the deleted one stay in the serial dimension
// instead of being cut out of it and linked to no node.
TEST(DimLSerial, ASplitThatCannotWriteItsNodeKeepsEverySpan) {
  SerialSheet s;
  auto* store = new dim_fixture::FullStore("FULL");
  const int full = s.set->Add(store);
  ASSERT_GE(full, 0);
  std::unique_ptr<CRoDimLSerial> d(s.Chain({100, 120, 150, 170}));
  const int no = d->Write(s.set, full, 0);
  ASSERT_GT(no, 0);
  const DWORD first = d->FindDimension(0)->GetElemNo();
  const DWORD middle = d->FindDimension(1)->GetElemNo();
  const DWORD last = d->FindDimension(2)->GetElemNo();
  CRoDtbRecord mid;
  ASSERT_GE(s.set->Read(full, middle, &mid), 0);
  store->full = true;
  CRoDimLineProc proc;
  std::unique_ptr<CRoDimLSerial> serial(new CRoDimLSerial(&s.fig));
  ASSERT_EQ(serial->Read(s.set, full, no), 0);
  EXPECT_EQ(proc.DeleteNode(serial.get(), middle, nullptr), 0);
  EXPECT_NE(s.set->Delete(mid), 0);
  store->full = false;
  for (DWORD span : {first, last}) {
    CRoDtbRecord r;
    ASSERT_GE(s.set->Read(full, span, &r), 0);
    EXPECT_FALSE(r.IsDelete()) << span;
    EXPECT_EQ(r.GetLinkFather(), static_cast<DWORD>(no)) << span;
  }
  CRoDimLSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, full, no), 0);
  EXPECT_EQ(back.GetDimensionCount(), 2);
}

// A split passes over a hidden span after the first one it moves: that span
// leaves the serial node as well, so the first half keeps only the spans
// before the deleted one.
TEST(DimLSerial, ASplitLeavesNoSpanFromBeyondItInTheFirstHalf) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({100, 120, 150, 170, 200}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const DWORD middle = d->FindDimension(1)->GetElemNo();
  const DWORD hidden = d->FindDimension(3)->GetElemNo();
  CRoDtbRecord h = s.ReadRec(hidden);
  h.ConditionON(DTB_COND_NODISP);
  ASSERT_NE(s.set->UpdateRecord(h, 0, 0), 0);
  CRoDtbRecord mid = s.ReadRec(middle);
  ASSERT_NE(s.set->Delete(mid), 0);
  EXPECT_NE(s.ReadRec(hidden).GetLinkFather(), static_cast<DWORD>(no));
  CRoDimLSerial first(&s.fig);
  ASSERT_EQ(first.Read(s.set, s.std, no), 0);
  EXPECT_EQ(first.GetDimAttr() & DIMATTR_INVALID, 0ul);
  EXPECT_EQ(first.GetDimensionCount(), 1);
  EXPECT_EQ(first.GetElemCount(), 2);
}

// Deleting the last span of three leaves the shared lines of the others as
// they are; deleting the first shows the line that lay hidden under it. The
// serial keeps the other two spans either way.
TEST(DimLSerial, DeletingTheFirstOrLastOfThreeSpans) {
  struct Case {
    const char* what;
    bool first;
  } cases[] = {{"first", true}, {"last", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerialSheet s;
    std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50, 60}));
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    const DWORD node = d->FindDimension(c.first ? 0 : 2)->GetElemNo();
    const DWORD middleFirstExt = d->FindExtLine(1, 0)->GetElemNo();
    const DWORD middleSecondExt = d->FindExtLine(1, 1)->GetElemNo();
    const DWORD lastFirstExt = d->FindExtLine(2, 0)->GetElemNo();
    ASSERT_TRUE(s.ReadRec(middleFirstExt).IsNoDisp());
    ASSERT_FALSE(s.ReadRec(middleSecondExt).IsNoDisp());
    CRoDtbRecord rec = s.ReadRec(node);
    ASSERT_NE(s.set->Delete(rec), 0);
    EXPECT_TRUE(s.ReadRec(node).IsDelete());
    EXPECT_EQ(s.ReadRec(middleFirstExt).IsNoDisp() == 0, c.first);
    EXPECT_FALSE(s.ReadRec(middleSecondExt).IsNoDisp());
    if (c.first) EXPECT_TRUE(s.ReadRec(lastFirstExt).IsNoDisp());
    CRoDimLSerial back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, no), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
    EXPECT_EQ(back.GetDimensionCount(), 2);
  }
}

TEST(DimLSerialProc, PointAndWindowPicks) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint near{30.0, 20.2};
  sch.SetPoint(&near);
  CRoDtbRecord node = s.ReadRec(no);
  CRoEntityProc* proc = CRoDtbRecord::GetSiEntityProc(node.GetDtbRecordPtr());
  ASSERT_NE(proc, nullptr);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc->DistCheckPoint(&near, &node, &near, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  const DRect window{-10, -10, 100, 100};
  sch.SetCmdType(0x2000000);
  hit = 0;
  EXPECT_EQ(proc->DistCheckRect(&window, &node, nullptr, &sch, &dist, &hit), 1);
}

}  // namespace dim_lserial_test

namespace dim_lserial_test {

// A serial dimension inside another one is hit as a whole node too, when the search takes whole dimensions.
TEST(DimLSerialProc, NestedNodeHitAsAWhole) {
  SerialSheet s;
  CRoDimension parent(&s.fig);
  parent.SetDimInfo(&s.info);
  CRoDimLSerial* d = s.Chain({0, 20, 50});
  parent.AddEntTail(d, 0);
  ASSERT_GT(parent.Write(s.set, s.std, 0), 0);
  CRoDtbRecord node = s.ReadRec(d->GetElemNo());
  CRoEntityProc* proc = CRoDtbRecord::GetSiEntityProc(node.GetDtbRecordPtr());
  ASSERT_NE(proc, nullptr);
  ASSERT_TRUE(proc->IsKindOf(RUNTIME_CLASS(CRoDimLSerialProc)));
  CRoSch sch(&s.fig, s.std);
  struct Row {
    DPoint at;
    DWORD cmdType;
    int node;
  } rows[] = {
      {{30.0, 20.2}, 0x100000, 0x1000},  // near a span
      {{30.0, 20.2}, 0, 0},              // no whole-dimension picks
  };
  for (const Row& r : rows) {
    sch.SetCmdType(r.cmdType);
    sch.SetPoint(&r.at);
    double dist = -1;
    int hit = 0;
    ASSERT_EQ(proc->DistCheckPoint(&r.at, &node, &r.at, &sch, &dist, &hit), 1);
    EXPECT_EQ(hit & 0x1000, r.node) << r.at.y << " " << r.cmdType;
    EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  }
}

TEST(DimLSerialEdit, StretchSwallowsAndShifts) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 40, 60}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // The first span's second end beyond the second span's end: the second span goes, the third starts there.
  ASSERT_EQ(d->StretchDimension(d->GetEntHeadPosition(), DPoint{50, 0}, 0, 0), 1);
  EXPECT_EQ(d->GetDimensionCount(), 2);
  EXPECT_EQ(d->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr), "50");
  EXPECT_EQ(d->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr), "10");
  EXPECT_EQ(d->GetElemCount(), 3);  // the value elements follow the spans
  EXPECT_EQ(roDimElemFirstPoint(d->GetElem(1)).x, 50.0);
  ASSERT_NE(d->Update(s.set), 0);
  CRoDimLSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimensionCount(), 2);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);

  // With the shift flag the later spans move along.
  std::unique_ptr<CRoDimLSerial> sh(s.Chain({0, 20, 40}));
  ASSERT_EQ(sh->StretchDimension(sh->GetEntHeadPosition(), DPoint{25, 0}, 0, 1), 1);
  EXPECT_EQ(sh->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr), "25");
  EXPECT_EQ(sh->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr), "20");
  DtLine l{};
  sh->FindDimensionLine(1)->GetLine(&l);
  EXPECT_NEAR(l.end.x, 45.0, 1e-9);
  // A line not parallel to the extension direction is refused and nothing changes.
  EXPECT_EQ(sh->StretchDimension(sh->GetEntHeadPosition(), DtLine{{0, 0}, {5, 5}}, 0, 0), 0);
  EXPECT_EQ(sh->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr), "25");
}

// Stretching a span's first end toward the head: when no live span is left
// before it, its first extension line, hidden beside its old neighbour, is
// drawn again (also when the span before it was already on its way out).
TEST(DimLSerialEdit, StretchTowardTheHeadShowsTheFirstExtensionLine) {
  struct Case {
    const char* what;
    double to;
    bool headGoing;
  } cases[] = {{"the head swallowed", -5, false}, {"the head already going", 15, true}};
  for (const Case& c : cases) {
    SerialSheet s;
    std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 40}));
    CRoDimension* second = d->FindDimension(1);
    ASSERT_FALSE(second->FindDimEntity(DIMATTR_SIDE1 | DIMATTR_EXTLINE)->IsVisible()) << c.what;
    if (c.headGoing) d->FindDimension(0)->SetDeleteNext(1);
    ASSERT_EQ(d->StretchDimension(d->FindEnt(second), DPoint{c.to, 0}, 1, 0), 1) << c.what;
    EXPECT_TRUE(second->FindDimEntity(DIMATTR_SIDE1 | DIMATTR_EXTLINE)->IsVisible()) << c.what;
  }
}

TEST(DimLSerialEdit, ModifyMovesAndRebuilds) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 40}));
  ASSERT_EQ(d->ModifyDimension(DPoint{10, 35}), 1);
  DtLine l{};
  d->FindDimensionLine(1)->GetLine(&l);
  EXPECT_NEAR(l.start.y, 35.0, 1e-9);
  EXPECT_EQ(d->GetDrawPoint().y, 35.0);
  EXPECT_EQ(d->GetKindWord(), static_cast<unsigned long>(d->GetEntCount()));
  // New settings, arrows carried over.
  auto* tip = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(0));
  ASSERT_NE(tip, nullptr);
  tip->SetScaleTip(2.0, 2.0, 0);
  DimInfo di = s.info;
  di.ELOffset = 3.0;
  ASSERT_EQ(d->ModifyDimension(di, 1), 1);
  EXPECT_EQ(d->GetDimensionCount(), 2);
  auto* again = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(0));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, tip);
  EXPECT_EQ(again->GetScaleTips(), 2.0);
  d->FindExtLine(0, 0)->GetLine(&l);
  EXPECT_NEAR(l.start.y, 3.0, 1e-9);
  // The settings kept are the rebuilt dimension's: a text gap that follows
  // the characters is computed, not copied.
  di.Attr |= 0x100;
  di.TextGapL = 99.0;
  ASSERT_EQ(d->ModifyDimension(di, 0), 1);
  ASSERT_NE(d->GetDimInfo(), nullptr);
  EXPECT_DOUBLE_EQ(d->GetDimInfo()->TextGapL, di.CharInfo.Height + di.CharInfo.LineSpace);
}

// Rebuilding with new settings carries a zero arrow scale over as 1 and gives
// each new span the prefix and suffix of the old span at its place.
TEST(DimLSerialEdit, RebuildKeepsPrefixesAndMendsZeroScales) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 40}));
  auto* tip = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(1));
  ASSERT_NE(tip, nullptr);
  DimTipArrowAttr a{};
  ASSERT_EQ(tip->GetTipArrowAttr(&a), 1);
  a.ScaleS = 0.0;
  a.ScaleE = 2.5;
  tip->SetTipArrowAttr(a);
  auto* t1 = dynamic_cast<CRoDimText*>(d->FindDimText(1));
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t1->ModifyPrefix("R"), 0);
  ASSERT_NE(t1->ModifySuffix("mm"), 0);
  ASSERT_EQ(d->ModifyDimension(s.info, 1), 1);
  auto* again = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine(1));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetScaleTips(), 1.0);
  EXPECT_EQ(again->GetScaleTipe(), 2.5);
  EXPECT_STREQ(d->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), "R20mm");
  EXPECT_STREQ(d->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), "20");
}

// Moving the dimension lines is refused when a span cannot follow, and then
// no span moves: the chain is not left half moved under a success.
TEST(DimLSerialEdit, ARefusedMoveMovesNoSpan) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 40}));
  auto* last = dynamic_cast<CRoDimLine*>(d->FindDimension(1));
  ASSERT_NE(last, nullptr);
  last->SetElem(1, roDimLineElem(DtLine{{40, 0}, {50, 0}}));
  std::vector<DtLine> before;
  for (int i = 0; i < 2; ++i) {
    DtLine l{};
    d->FindDimensionLine(i)->GetLine(&l);
    before.push_back(l);
  }
  std::vector<CRoDimension*> held{d->FindDimension(0), d->FindDimension(1)};
  CRoDimEntity* heldLine = d->FindDimensionLine(0);
  EXPECT_EQ(d->ModifyDimension(DPoint{10, 35}), 0);
  for (int i = 0; i < 2; ++i) {
    DtLine l{};
    d->FindDimensionLine(i)->GetLine(&l);
    EXPECT_EQ(std::memcmp(&l, &before[i], sizeof l), 0) << i;
  }
  EXPECT_EQ(d->GetDrawPoint().y, 20.0);
  // The refusal keeps the very objects a caller holds.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(d->FindDimension(i), held[i]) << i;
  EXPECT_EQ(d->FindDimensionLine(0), heldLine);
  DtLine still{};
  EXPECT_EQ(heldLine->GetLine(&still), 1);
}

TEST(DimLSerialEdit, LineToPointAndLeaders) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.New());
  d->AddElem(DtLine{{0, -10}, {0, -5}});
  d->AddElem(DPoint{30, 0});
  ASSERT_EQ(d->MakeDimension(DPoint{0, 20}, 0.0, 0.0, 2, nullptr), 1);
  CRoDimLSerial::LineToPoint(d.get());
  EXPECT_EQ(d->GetElem(0).kind, 0);
  EXPECT_EQ(roDimElemFirstPoint(d->GetElem(0)).y, -5.0);  // the nearer end of the segment
  ASSERT_EQ(d->AddLeader(d->GetEntHeadPosition(), DPoint{60, 40}, 1), 1);
  EXPECT_NE(d->FindDimEntity(0, DIMATTR_LEADER), nullptr);
  ASSERT_EQ(d->RemoveLeader(d->GetEntHeadPosition()), 1);
  EXPECT_EQ(d->FindDimEntity(0, DIMATTR_LEADER), nullptr);
  EXPECT_EQ(d->AddLeader(nullptr, DPoint{60, 40}, 1), 0);
}

}  // namespace dim_lserial_test

namespace dim_lserial_test {

TEST(DimLSerial, DeletingAnEndSpanShowsTheSharedLine) {
  SerialSheet s;
  std::unique_ptr<CRoDimLSerial> d(s.Chain({0, 20, 50}));
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const DWORD shared = d->FindExtLine(1, 0)->GetElemNo();
  ASSERT_TRUE(s.ReadRec(shared).IsNoDisp());
  CRoDtbRecord first = s.ReadRec(d->FindDimension(0)->GetElemNo());
  ASSERT_NE(s.set->Delete(first), 0);
  EXPECT_FALSE(s.ReadRec(shared).IsNoDisp());
  CRoDimLSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimensionCount(), 1);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
}

}  // namespace dim_lserial_test
