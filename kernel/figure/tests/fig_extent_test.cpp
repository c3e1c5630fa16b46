// Tests kernel/figure/RoFigExtent.cpp.
// The fit extent kept between fits: after every kind of change it depends on
// (records added, moved, deleted; layers off, scaled, made active; the
// display mask; an emptied store) it is the extent a fresh walk measures, and
// it is known without a walk only for stores of plain shapes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoElemMask.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigExtent.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace {

void PutLine(CRoDtb* dtb, DWORD address, int layer, double x1, double y1, double x2, double y2) {
  DtbRecord r;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &r);
  roDtbRecordClear(&r);
  r.etype = DTB_ETYPE_LINE;
  r.layer = static_cast<WORD>(layer);
  r.kind.line.line = DtLine{{x1, y1}, {x2, y2}};
  ASSERT_EQ(dtb->SetRecord(address, &r), 1);
  roDtbRecordTerm(&r);
}

struct Measured {
  int found = 0;
  DRect rect{};
};

// What a walk of the records measures now, without anything kept.
Measured Walked(CRoFig& fig) {
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  DRect r{1.0, 1.0, -1.0, -1.0};
  Measured m;
  m.found = set->GetMaxRect(set->GetActiveDtbNo(), &r, 1, 1, nullptr, nullptr) != 0 && r.maxX >= r.minX ? 1 : 0;
  if (m.found) m.rect = r;
  return m;
}

Measured Fitted(CRoFig& fig) {
  DRect r{1.0, 1.0, -1.0, -1.0};
  Measured m;
  m.found = roFitExtent(&fig, fig.GetDtbCtrl()->GetActiveDtbNo(), &r);
  if (m.found == 1) m.rect = r;
  return m;
}

void ExpectSame(const Measured& got, const Measured& want) {
  EXPECT_EQ(got.found, want.found);
  if (got.found != 1 || want.found != 1) return;
  EXPECT_DOUBLE_EQ(got.rect.minX, want.rect.minX);
  EXPECT_DOUBLE_EQ(got.rect.minY, want.rect.minY);
  EXPECT_DOUBLE_EQ(got.rect.maxX, want.rect.maxX);
  EXPECT_DOUBLE_EQ(got.rect.maxY, want.rect.maxY);
}

class FigFitExtent : public ::testing::Test {
 protected:
  void SetUp() override {
    CRoLayerCtrl* layers = fig_.GetLayerCtrl();
    for (int l = 0; l < 4; ++l)
      if (layers->GetLayer(l) == nullptr) {
        CRoLayer layer;
        layer.SetName(CString("L") + char('0' + l));
        layers->Add(layer, l);
      }
    for (int l = 0; l < 4; ++l) ASSERT_NE(layers->GetLayer(l), nullptr);
    layers->SetActive(0);
    dtb_ = fig_.GetDtbCtrl()->GetPtr(fig_.GetDtbCtrl()->GetActiveDtbNo());
    ASSERT_NE(dtb_, nullptr);
    PutLine(dtb_, 1, 1, 0, 0, 10, 10);
    PutLine(dtb_, 2, 1, 5, 5, 20, 8);
    PutLine(dtb_, 3, 2, -30, 2, -25, 40);  // the left and top edges, on layer 2
  }
  CRoFig fig_;
  CRoDtb* dtb_ = nullptr;
};

TEST_F(FigFitExtent, KeptExtentFollowsEveryChangeItDependsOn) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  CRoLayerCtrl* layers = fig_.GetLayerCtrl();
  CRoElemMask* mask = fig_.GetFigInt()->GetElemMask();
  ASSERT_NE(mask, nullptr);
  const Change changes[] = {
      {"nothing", [] {}},
      {"a record added outside", [&] { PutLine(dtb_, 4, 1, 100, -50, 120, -40); }},
      {"the outermost record moved in", [&] { PutLine(dtb_, 4, 1, 1, 1, 2, 2); }},
      {"the outermost record deleted", [&] { ASSERT_GE(fig_.GetDtbCtrl()->Delete(dtb_->GetDtbNo(), 3), 0); }},
      {"a record written again over a deleted one", [&] { PutLine(dtb_, 3, 2, -30, 2, -25, 40); }},
      {"its layer switched off", [&] { layers->GetLayer(2)->SetCondition(0); }},
      {"the layer made active", [&] { layers->SetActive(2); }},
      {"another layer active again", [&] { layers->SetActive(0); }},
      {"the layer on again", [&] { layers->GetLayer(2)->SetCondition(1); }},
      {"the layer scaled", [&] { layers->GetLayer(2)->SetScale(3, 1, 2, 1); }},
      {"lines masked out", [&] { mask->SetEtypeOFF(DTB_ETYPE_LINE, 0); }},
      {"lines shown again", [&] { mask->SetEtypeON(DTB_ETYPE_LINE, 0); }},
      {"every record deleted", [&] { ASSERT_GE(fig_.GetDtbCtrl()->DeleteAll(dtb_->GetDtbNo()), 0); }},
      {"a record in the empty store", [&] { PutLine(dtb_, 1, 1, 7, 7, 9, 9); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    const Measured want = Walked(fig_);
    ExpectSame(Fitted(fig_), want);
    // Known now, and the kept answer is the same.
    EXPECT_TRUE(roFitExtentKnown(&fig_, dtb_->GetDtbNo()));
    ExpectSame(Fitted(fig_), want);
  }
}

// A text's extent depends on its fonts and the view: a store that holds one
// is measured at every fit.
TEST_F(FigFitExtent, StoresOfMoreThanPlainShapesAreMeasuredEachTime) {
  DtbRecord r;
  roDtbRecordInit(DTB_INIT_NOEXATTR, &r);
  roDtbRecordClear(&r);
  r.etype = DTB_ETYPE_CHAR;
  r.layer = 1;
  ASSERT_EQ(dtb_->SetRecord(4, &r), 1);
  roDtbRecordTerm(&r);
  const Measured want = Walked(fig_);
  ExpectSame(Fitted(fig_), want);
  EXPECT_FALSE(roFitExtentKnown(&fig_, dtb_->GetDtbNo()));
}

// A walk told to stop keeps nothing and says so.
TEST_F(FigFitExtent, AStoppedWalkKeepsNothing) {
  DRect r{1.0, 1.0, -1.0, -1.0};
  EXPECT_EQ(roFitExtent(&fig_, dtb_->GetDtbNo(), &r, [](LONG_PTR) { return 1; }, 0), -1);
  EXPECT_FALSE(roFitExtentKnown(&fig_, dtb_->GetDtbNo()));
  ExpectSame(Fitted(fig_), Walked(fig_));
}

// Change counts never repeat between stores: a store made where another
// was, holding other records, is never taken for it.
TEST(FigStoreChanges, CountsOfDifferentStoresNeverMeet) {
  auto first = std::make_unique<CRoFig>();
  CRoDtb* a = first->GetDtbCtrl()->GetPtr(first->GetDtbCtrl()->GetActiveDtbNo());
  PutLine(a, 1, 1, 0, 0, 1, 1);
  const uint64_t counted = a->GetChangeCount();
  first.reset();
  CRoFig second;
  CRoDtb* b = second.GetDtbCtrl()->GetPtr(second.GetDtbCtrl()->GetActiveDtbNo());
  PutLine(b, 1, 1, 50, 50, 60, 70);
  EXPECT_NE(b->GetChangeCount(), counted);
}

}  // namespace
