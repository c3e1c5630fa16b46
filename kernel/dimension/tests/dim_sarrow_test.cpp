// Tests kernel/dimension/RoDimLSerialSArrow.cpp and the one-sided rebuild of
// kernel/dimension/RoDimLSerialEdit.cpp.
// One-sided-arrow dimensions: built from a reference line, a measured element
// and a position point, the measured end found again, the text placed near
// the free end, either end stretched, rebuilt with new settings, written, read
// back and saved unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ScratchDir.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_sarrow_test {

using dim_fixture::Sheet;

struct ArrowSheet : dim_fixture::ChainSheet {
  ArrowSheet() : ChainSheet("dimsarrow") {}
  CRoDimLSerial* New() {
    auto* d = new CRoDimLSerial(&fig);
    d->SetDimInfo(&info);
    return d;
  }
  // Measured point (mx, 0), vertical reference line at x = rx, position point (px, 30).
  std::unique_ptr<CRoDimLSerial> Arrow(double mx, double rx, double px) {
    std::unique_ptr<CRoDimLSerial> d(New());
    EXPECT_EQ(d->MakeDimSArrow(DtLine{{rx, 0}, {rx, 10}}, roDimPointElem(DPoint{mx, 0}), DPoint{px, 30}, 0.0, nullptr,
                               nullptr),
              1);
    return d;
  }
};

DtLine LineOf(CRoDimEntity* e) {
  DtLine l{};
  EXPECT_NE(e, nullptr);
  if (e != nullptr) EXPECT_TRUE(e->GetLine(&l));
  return l;
}

CString TextOf(CRoDimLSerial* d) {
  CRoDimEntity* t = d->FindDimText(0);
  return t != nullptr ? t->GetText(nullptr, nullptr, nullptr, nullptr) : CString("?");
}

int TipsOf(CRoDimEntity* e, int* pEnd) {
  int a = -1;
  *pEnd = -1;
  if (e != nullptr) e->GetTip(&a, pEnd);
  return a;
}

bool Measures(CRoDimEntity* x) {
  return x != nullptr && x->IsVisible() && (x->RefDtbRecord()->GetCondition() & 0x100000);
}

TEST(DimSArrow, BuildsTheArrowAtTheMeasuredEnd) {
  struct Case {
    double mx, rx, px;
    int m;
    const char* text;
    double x0, x1;
  };
  // Measured right of the reference line with the position left of it, and the mirror case.
  for (const Case& c : {Case{100, 40, 20, 1, "60", 20, 100}, Case{20, 70, 120, 0, "50", 20, 120}}) {
    SCOPED_TRACE(c.text);
    ArrowSheet s;
    for (int narrowOff : {0, 1}) {
      CRoDimLine::DisableNarrowProc(narrowOff);
      auto d = s.Arrow(c.mx, c.rx, c.px);
      EXPECT_EQ(CRoDimLine::IsDisableNarrowProc(), narrowOff);
      CRoDimLine::DisableNarrowProc(0);
      EXPECT_TRUE(d->GetDimAttr() & DIMATTR_ONESIDE);
      EXPECT_TRUE(d->FindDimension(0)->GetDimAttr() & DIMATTR_ONESIDE);
      ASSERT_EQ(d->GetDimensionCount(), 1);
      DPoint mp{};
      ASSERT_EQ(d->GetMesPointIndex(&mp), c.m);
      EXPECT_EQ(mp.x, c.mx);
      EXPECT_EQ(mp.y, 0.0);
      EXPECT_STREQ(TextOf(d.get()).GetString(), c.text);
      const DtLine l = LineOf(d->FindDimensionLine(0));
      EXPECT_NEAR(l.start.x, c.x0, 1e-9);
      EXPECT_NEAR(l.end.x, c.x1, 1e-9);
      EXPECT_NEAR(l.start.y, 30.0, 1e-9);
      int e = 0;
      const int st = TipsOf(d->FindDimensionLine(0), &e);
      EXPECT_EQ(st, c.m == 0 ? 1 : 0);
      EXPECT_EQ(e, c.m == 1 ? 1 : 0);
      // The position end: no extension line; the measured end's marks it.
      EXPECT_FALSE(d->FindExtLine(0, 1 - c.m)->IsVisible());
      EXPECT_TRUE(Measures(d->FindExtLine(0, c.m)));
      const DimInfo* di = d->GetDimInfo();
      EXPECT_EQ(c.m == 1 ? di->LineAttr.startTip : di->LineAttr.endTip, 0);
      EXPECT_EQ(c.m == 1 ? di->LineAttr.endTip : di->LineAttr.startTip, 1);
    }
  }
}

TEST(DimSArrow, RefusedForms) {
  ArrowSheet s;
  // The position point on the measured element's extension line.
  std::unique_ptr<CRoDimLSerial> d(s.New());
  CRoDimLine::DisableNarrowProc(0);
  EXPECT_EQ(d->MakeDimSArrow(DtLine{{40, 0}, {40, 10}}, roDimPointElem(DPoint{100, 0}), DPoint{100, 30}, 0.0, nullptr,
                             nullptr),
            0);
  EXPECT_EQ(CRoDimLine::IsDisableNarrowProc(), 0);
  EXPECT_EQ(d->GetEntCount(), 0);  // the parts go before the two ends are ordered
  // A reference line through the measured point measures nothing.
  std::unique_ptr<CRoDimLSerial> z(s.New());
  EXPECT_EQ(z->MakeDimSArrow(DtLine{{100, 0}, {100, 10}}, roDimPointElem(DPoint{100, 0}), DPoint{20, 30}, 0.0, nullptr,
                             nullptr),
            0);
  // Two spans, or one span without the bit: not the form.
  std::unique_ptr<CRoDimLSerial> chain(s.New());
  for (double x : {0.0, 20.0, 40.0}) chain->AddElem(DPoint{x, 0});
  ASSERT_EQ(chain->MakeDimension(DPoint{0, 20}, 0.0, 0.0, 2, nullptr), 1);
  chain->SetDimAttr(chain->GetDimAttr() | DIMATTR_ONESIDE);
  EXPECT_EQ(chain->GetMesPointIndex(nullptr), -1);
  EXPECT_EQ(chain->UpdateTextPosSArrow(), 0);
  EXPECT_EQ(chain->StretchDimSArrow(DPoint{10, 0}, 1), 0);
  // Without a measured end the form is not rebuilt with new settings either: nothing changes.
  std::unique_ptr<CRoDimLSerial> marked(s.New());
  for (double x : {0.0, 20.0, 40.0}) marked->AddElem(DPoint{x, 0});
  ASSERT_EQ(marked->MakeDimension(DPoint{-10, 20}, 0.0, 0.0, 2, nullptr), 1);
  marked->SetDimAttr(marked->GetDimAttr() | DIMATTR_ONESIDE);
  const int parts = marked->GetEntCount();
  EXPECT_EQ(marked->ModifyDimension(s.info, 0), 0);
  EXPECT_EQ(marked->GetEntCount(), parts);
  EXPECT_EQ(marked->GetDimensionCount(), 2);
  auto one = s.Arrow(100, 40, 20);
  one->SetDimAttr(one->GetDimAttr() & ~DIMATTR_ONESIDE);
  EXPECT_EQ(one->GetMesPointIndex(nullptr), -1);
  EXPECT_EQ(one->StretchDimSArrow(DPoint{10, 0}, 1), 0);
}

TEST(DimSArrow, TextNearTheFreeEndOrInTheMiddle) {
  ArrowSheet s;
  struct Case {
    double mx, rx, px;
    bool wide;
  };
  for (const Case& c : {Case{100, 40, 20, true}, Case{24, 0, 20, false}, Case{20, 70, 120, true}}) {
    auto d = s.Arrow(c.mx, c.rx, c.px);
    auto* T = d->FindDimText(0);
    DRect r{};
    double zero = 0.0;
    ASSERT_TRUE(T->GetTextRect(&r, &zero, s.fig.GetFontStyleCtrl()));
    const double W = r.maxX - r.minX;
    DPoint base{};
    T->GetText(&base, nullptr, nullptr, nullptr);
    const double expected = !c.wide ? (c.mx + c.px) / 2 : c.px < c.mx ? c.px + W / 2 : c.px - W / 2;
    EXPECT_GT(W, 1.0);
    EXPECT_NEAR(base.x, expected, 1e-9) << c.mx;
    EXPECT_NEAR(base.y, 30.0, 1e-9);
    EXPECT_EQ(d->UpdateTextPosSArrow(), 1);  // in place already
  }
}

TEST(DimSArrow, StretchEitherEnd) {
  ArrowSheet s;
  // The position point follows.
  auto d = s.Arrow(100, 40, 20);
  ASSERT_EQ(d->StretchDimSArrow(DPoint{10, 50}, 1), 1);
  DtLine l = LineOf(d->FindDimensionLine(0));
  EXPECT_NEAR(l.start.x, 10.0, 1e-9);
  EXPECT_NEAR(l.end.x, 100.0, 1e-9);
  EXPECT_EQ(d->GetDrawPoint().x, 10.0);
  EXPECT_EQ(roDimElemFirstPoint(d->GetElem(0)).x, 10.0);
  EXPECT_EQ(d->GetMesPointIndex(nullptr), 1);
  EXPECT_STREQ(TextOf(d.get()).GetString(), "60");
  EXPECT_TRUE(Measures(d->FindExtLine(0, 1)));
  DtLine x = LineOf(d->FindExtLine(0, 1));
  EXPECT_NEAR(x.start.x, 100.0, 1e-9);  // the measured side stays
  // The crossing point on the position point: nothing to do.
  EXPECT_EQ(d->StretchDimSArrow(DPoint{10, 70}, 1), 0);
  // Past the measured end the position point may not go; with bit 2 the measured element follows instead.
  EXPECT_EQ(d->StretchDimSArrow(DPoint{130, 0}, 1), 0);
  ASSERT_EQ(d->StretchDimSArrow(DPoint{130, 0}, 5), 1);
  EXPECT_EQ(d->GetDimensionCount(), 1);
  EXPECT_GT(d->GetEntCount(), 1);  // the old span waits for the store update
  DPoint mp{};
  ASSERT_EQ(d->GetMesPointIndex(&mp), 1);
  EXPECT_EQ(mp.x, 130.0);
  EXPECT_STREQ(TextOf(d.get()).GetString(), "90");  // still from the reference line at 40
  l = LineOf(d->FindDimensionLine(0));
  EXPECT_NEAR(l.start.x, 10.0, 1e-9);
  EXPECT_NEAR(l.end.x, 130.0, 1e-9);
  // The measured element may not pass the position point.
  EXPECT_EQ(d->StretchDimSArrow(DPoint{0, 0}, 0), 0);
  ASSERT_EQ(d->StretchDimSArrow(DPoint{80, 0}, 0), 1);
  EXPECT_STREQ(TextOf(d.get()).GetString(), "40");
}

TEST(DimSArrow, RebuiltWithNewSettingsKeepsTheForm) {
  ArrowSheet s;
  auto d = s.Arrow(100, 40, 20);
  DimInfo di = s.info;
  di.ELOffset = 3.0;
  ASSERT_EQ(d->ModifyDimension(di, 1), 1);
  ASSERT_EQ(d->GetDimensionCount(), 1);
  EXPECT_TRUE(d->GetDimAttr() & DIMATTR_ONESIDE);
  DPoint mp{};
  EXPECT_EQ(d->GetMesPointIndex(&mp), 1);
  EXPECT_EQ(mp.x, 100.0);
  EXPECT_STREQ(TextOf(d.get()).GetString(), "60");
  EXPECT_NEAR(LineOf(d->FindExtLine(0, 1)).start.y, 3.0, 1e-9);
  EXPECT_FALSE(d->FindExtLine(0, 0)->IsVisible());
}

// In any direction the rebuild with new settings and the stretch of the
// measured element find the reference line again at the shown distance.
TEST(DimSArrow, TheReferenceLineIsFoundAgainInAnyDirection) {
  for (const double a : {0.0, 90.0, 45.0, 150.0}) {
    SCOPED_TRACE(a);
    ArrowSheet s;
    const DPoint u{std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)}, n{-u.y, u.x};
    auto at = [&](double along, double across) {
      return DPoint{along * u.x + across * n.x, along * u.y + across * n.y};
    };
    std::unique_ptr<CRoDimLSerial> d(s.New());
    ASSERT_EQ(d->MakeDimSArrow(DtLine{at(40, 0), at(40, 10)}, roDimPointElem(at(100, 0)), at(20, 30), a, nullptr,
                               nullptr),
              1);
    EXPECT_STREQ(TextOf(d.get()).GetString(), "60");
    DimInfo di = s.info;
    di.ELOffset = 3.0;
    ASSERT_EQ(d->ModifyDimension(di, 0), 1);
    EXPECT_STREQ(TextOf(d.get()).GetString(), "60");
    ASSERT_EQ(d->StretchDimSArrow(at(130, 0), 0), 1);
    EXPECT_STREQ(TextOf(d.get()).GetString(), "90");
    DPoint mp{};
    ASSERT_EQ(d->GetMesPointIndex(&mp), 1);
    EXPECT_NEAR(mp.x, at(130, 0).x, 1e-9);
    EXPECT_NEAR(mp.y, at(130, 0).y, 1e-9);
  }
}

TEST(DimSArrow, WrittenReadBackAndSavedUnchanged) {
  ArrowSheet s;
  auto d = s.Arrow(100, 40, 20);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimLSerialProc proc;
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(proc.GetName(&node), "片矢寸法");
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
  DPoint mp{};
  EXPECT_EQ(back.GetMesPointIndex(&mp), 1);
  EXPECT_EQ(mp.x, 100.0);
  EXPECT_FALSE(back.FindExtLine(0, 0)->IsVisible());
  back.SetModifiedFlag(1, 1);
  ASSERT_NE(back.Update(s.set), 0);
  size_t i = 0;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord rec = s.ReadRec(a);
    const DtbRecord* r = rec.GetDtbRecordPtr();
    ASSERT_LT(i, before.size());
    EXPECT_EQ(std::vector<uint8_t>(r->exAttr.data, r->exAttr.data + r->exAttr.length), before[i]) << a;
    ++i;
  }
  EXPECT_EQ(i, before.size());
}

}  // namespace dim_sarrow_test
