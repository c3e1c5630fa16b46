// Tests kernel/entities/RoCurveRec.cpp.
// Curve records: the attribute and its NURBS block (damaged counts refused),
// regeneration, the edits that keep the curve points in step, names and
// resolving into another store.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Ro2DNurbs.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityRegistry.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"

namespace curve_rec_test {

using NurbsAttr = CRoCurveRec::tDTPOLYLINE_NURBSATTR;

// A NURBS block with k knots (and n weights when asked), built by hand.
std::vector<uint8_t> NurbsBlock(int k, int nWeights, DPoint start = {0, 0}, DPoint end = {0, 0}) {
  std::vector<uint8_t> b(56 + 8 * k + 8 * nWeights, 0);
  const uint32_t size = static_cast<uint32_t>(b.size()), flags = nWeights > 0 ? 0x40 : 0, order = 4;
  std::memcpy(&b[0], &size, 4);
  std::memcpy(&b[4], "NRBS", 4);
  std::memcpy(&b[8], &flags, 4);
  std::memcpy(&b[16], &order, 4);
  std::memcpy(&b[20], &k, 4);
  std::memcpy(&b[24], &start, 16);
  std::memcpy(&b[40], &end, 16);
  for (int i = 0; i < k; ++i) {
    const double v = i;
    std::memcpy(&b[56 + 8 * i], &v, 8);
  }
  for (int i = 0; i < nWeights; ++i) {
    const double w = 1;
    std::memcpy(&b[56 + 8 * k + 8 * i], &w, 8);
  }
  return b;
}

const std::vector<DPoint> kPts = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};

TEST(CurveAttr, FreshRecordAndSetCurveAttrLayout) {
  CRoCurveRec r;
  EXPECT_EQ(r.GetEtype(), DTB_ETYPE_POLYLINE);
  EXPECT_EQ(r.GetExAttrSize(), 40u);
  EXPECT_EQ(r.GetCondition() & 0x80000040u, 0x80000040u);
  EXPECT_EQ(r.IsCurveRec(), 1);
  EXPECT_EQ(r.SetCurveAttr(0, kPts.data(), 0, 0, 1, nullptr), -1);
  EXPECT_EQ(r.GetExAttrSize(), 40u);  // unchanged

  EXPECT_EQ(r.SetCurveAttr(4, kPts.data(), 0, 1, 2.5, nullptr), 24 + 64);
  const auto* bytes = static_cast<const uint8_t*>(r.GetExAttr("CRoCurveProc", static_cast<DWORD*>(nullptr)));
  uint32_t v[4];
  std::memcpy(v, bytes, 16);
  EXPECT_EQ(v[0], 100u);
  EXPECT_EQ(v[1], 4u);
  EXPECT_EQ(v[2], 0u);
  EXPECT_EQ(v[3], 1u);
  double x;
  std::memcpy(&x, bytes + 24 + 16 * 3, 8);
  EXPECT_EQ(x, 30);
}

TEST(CurveAttr, NurbsBlockWithoutSignBecomesBezier) {
  CRoCurveRec r;
  std::vector<uint8_t> b = NurbsBlock(8, 0);
  std::memcpy(&b[4], "XXXX", 4);
  EXPECT_EQ(r.SetCurveAttr(4, kPts.data(), 2, 0, 1, reinterpret_cast<const NurbsAttr*>(b.data())), 24 + 64);
  EXPECT_EQ(r.GetCurveType(), 1);
  EXPECT_EQ(r.GetNurbsAttr(), nullptr);
}

// Damaged attributes: counts beyond the stored bytes are refused.
TEST(CurveAttr, DamagedCountsAreRefused) {
  struct Case {
    const char* what;
    int knots, weights, cut;
    bool curveOk, nurbsOk;
  };
  const Case cases[] = {
      {"whole", 8, 4, 0, true, true},
      {"weights cut short", 8, 4, 8, true, false},
      {"knots cut short", 8, 0, 8, true, false},
      {"head of block cut", 0, 0, 40, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> blk = NurbsBlock(c.knots, c.weights);
    CRoCurveRec r;
    ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 2, 0, 1, reinterpret_cast<const NurbsAttr*>(blk.data())), 0);
    if (c.cut > 0) {
      DWORD size = 0;
      const auto* d = static_cast<const uint8_t*>(r.GetExAttr("CRoCurveProc", &size));
      std::vector<uint8_t> shorter(d, d + size - c.cut);
      ASSERT_TRUE(r.SetEntityProc("CRoCurveProc", shorter.data(), static_cast<DWORD>(shorter.size())));
    }
    EXPECT_EQ(r.GetCurveAttr() != nullptr, c.curveOk);
    EXPECT_EQ(r.GetNurbsAttr() != nullptr, c.nurbsOk);
  }
  // A point count beyond the attribute.
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 0, 1, nullptr), 0);
  DWORD size = 0;
  const auto* d = static_cast<const uint8_t*>(r.GetExAttr("CRoCurveProc", &size));
  std::vector<uint8_t> bytes(d, d + size);
  const uint32_t huge = 0x10000000;
  std::memcpy(&bytes[4], &huge, 4);
  ASSERT_TRUE(r.SetEntityProc("CRoCurveProc", bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(r.GetCurveAttr(), nullptr);
  EXPECT_EQ(r.MakePolyline(), -2);
}

TEST(CurveAttr, MakePolylineResults) {
  CRoCurveRec r;
  EXPECT_EQ(r.MakePolyline(), -3);  // fresh record: n = 0
  ASSERT_GT(r.SetCurveAttr(1, kPts.data(), 0, 0, 1, nullptr), 0);
  EXPECT_EQ(r.MakePolyline(), -3);
  CRoDtbRecord plain;
  DtPolyLine pl{static_cast<int32_t>(kPts.size()), const_cast<DPoint*>(kPts.data()), 0};
  plain.SetDtPolyLine(&pl);
  CRoCurveRec view(plain.GetDtbRecordPtr());
  EXPECT_EQ(view.MakePolyline(), -2);

  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    CRoCurveRec c;
    ASSERT_GT(c.SetCurveAttr(4, kPts.data(), type, 0, 0.01, nullptr), 0);
    const int m = c.MakePolyline();
    EXPECT_GT(m, 4);
    EXPECT_EQ(c.GetPolyLineCount(), m);
    DtPolyLine out{};
    ASSERT_TRUE(c.GetDtPolyLine(&out));
    EXPECT_NEAR(out.points[0].x, 0, 1e-9);
    EXPECT_NEAR(out.points[m - 1].x, 30, 1e-9);
  }
}

TEST(CurveAttr, BezierConversion) {
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 1, 0, 1, nullptr), 0);
  DPoint* p = nullptr;
  double* w = reinterpret_cast<double*>(1);
  const int n = r.MakeBezeir3(&p, &w);
  EXPECT_GE(n, 4);
  EXPECT_EQ((n - 1) % 3, 0);
  EXPECT_EQ(w, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0].x, 0);
  std::free(p);
  // A closed spline cannot be converted.
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 1, 1, nullptr), 0);
  EXPECT_EQ(r.MakeBezeir3(&p, nullptr), -1);
}

TEST(CurveAttr, NurbsConversionLeavesTheLibraryUnbound) {
  // The NURBS library lies beside the kernel, but only a program that asks
  // for it binds it: open splines and NURBS curves are not converted.
  std::vector<uint8_t> blk = NurbsBlock(8, 0);
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 2, 0, 1, reinterpret_cast<const NurbsAttr*>(blk.data())), 0);
  DPoint* p = nullptr;
  EXPECT_EQ(r.MakeBezeir3(&p, nullptr), -1);
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 0, 1, nullptr), 0);
  EXPECT_EQ(r.MakeBezeir3(&p, nullptr), -1);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ro2dnurbs_detail::ProcessBinding().state, ro2dnurbs_detail::kNotTried);
}

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
};

CRoCurveRec NurbsCurve(DPoint startTangent) {
  std::vector<uint8_t> blk = NurbsBlock(8, 0, startTangent, {1, 0});
  const uint32_t flags = 0x20;
  std::memcpy(&blk[8], &flags, 4);
  CRoCurveRec r;
  EXPECT_GT(r.SetCurveAttr(4, kPts.data(), 2, 0, 1, reinterpret_cast<const NurbsAttr*>(blk.data())), 0);
  DtPolyLine pl{static_cast<int32_t>(kPts.size()), const_cast<DPoint*>(kPts.data()), 0};
  r.SetDtPolyLine(&pl);
  return r;
}

TEST(CurveProc, EditsKeepCurvePointsInStep) {
  CRoCurveProc proc;
  {
    CRoCurveRec r = NurbsCurve({0, 0});
    const DPoint v{5, 1};
    proc.PrllRecord(&r, &v);
    EXPECT_EQ(r.GetCurveAttr()->Points[3].x, 35);
    EXPECT_EQ(r.RefDtPolyLine()->points[3].x, 35);
  }
  {
    CRoCurveRec r = NurbsCurve({0, 0});
    const DPoint c{0, 0};
    proc.RoteRecord(&r, &c, 90);
    EXPECT_NEAR(r.GetCurveAttr()->Points[2].y, 20, 1e-9);
    EXPECT_EQ(r.GetNurbsAttr()->StartTangent.x, 0);  // (0, 0) stays
    EXPECT_EQ(r.GetNurbsAttr()->StartTangent.y, 0);
    EXPECT_NEAR(r.GetNurbsAttr()->EndTangent.y, 1, 1e-9);
  }
  {
    CRoCurveRec r = NurbsCurve({0, 0});
    const DPoint f{2, 3};
    proc.ZoomRecord(&r, nullptr, &f, 0);
    EXPECT_EQ(r.GetNurbsAttr()->Knots[5], 10);
    EXPECT_EQ(r.GetCurveAttr()->Points[1].y, 30);
  }
  {
    CRoCurveRec r = NurbsCurve({0, 0});
    const DtLine axis{{0, 0}, {0, 1}};
    proc.MirrRecord(&r, &axis, 0);
    EXPECT_NEAR(r.GetCurveAttr()->Points[2].x, -20, 1e-9);
  }
}

TEST(CurveProc, StretchMovesOnlyPointsInsideTheWindow) {
  CRoCurveProc proc;
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 0, 1, nullptr), 0);
  DtPolyLine pl{static_cast<int32_t>(kPts.size()), const_cast<DPoint*>(kPts.data()), 0};
  r.SetDtPolyLine(&pl);
  const DPoint v{0, 5};
  const DRect none{100, 100, 90, 90};
  EXPECT_EQ(proc.ParmRecord(&r, &v, &none, 0, 0), 1);
  EXPECT_EQ(r.GetPolyLineCount(), 4);  // not regenerated
  const DRect corner{35, 15, 25, 5};  // corners in either order
  EXPECT_EQ(proc.ParmRecord(&r, &v, &corner, 0, 0), 1);
  EXPECT_EQ(r.GetCurveAttr()->Points[3].y, 15);
  EXPECT_EQ(r.GetCurveAttr()->Points[2].y, 0);
  EXPECT_GT(r.GetPolyLineCount(), 4);
}

TEST(CurveProc, NamesAndValidity) {
  CRoCurveProc proc;
  const struct {
    int type;
    const char* name;
  } cases[] = {{0, "スプライン"}, {1, "ベジェ"}, {7, "曲線"}};
  for (const auto& c : cases) {
    CRoCurveRec r;
    ASSERT_GT(r.SetCurveAttr(4, kPts.data(), c.type == 7 ? 0 : c.type, 0, 1, nullptr), 0);
    if (c.type == 7) r.GetCurveAttr()->CurveType = 7;
    ASSERT_NE(proc.GetName(&r), nullptr);
    EXPECT_STREQ(proc.GetName(&r), c.name);
    EXPECT_EQ(proc.IsValid(&r), 1);
  }
  CRoCurveRec n = NurbsCurve({0, 0});
  EXPECT_STREQ(proc.GetName(&n), "ナーブス");
  CRoDtbRecord line;
  const DtLine l{{0, 0}, {1, 1}};
  line.SetDtLine(&l);
  EXPECT_EQ(proc.IsValid(&line), 0);
  EXPECT_STREQ(proc.GetName(&line), "線");
  EXPECT_NE(CRoEntityProcRegistry::Get().GetEntityProc("CRoCurveProc"), nullptr);
}

TEST(CurveProc, ResolveIntoAnotherStoreWritesAPlainPolyline) {
  Sheet s;
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 0, 1, nullptr), 0);
  ASSERT_GT(r.MakePolyline(), 0);
  const int addr = s.set->Write(s.std, r);
  ASSERT_GT(addr, 0);
  CRoDtbRecord src;
  ASSERT_GE(s.set->Read(s.std, addr, &src), 0);
  const int other = s.set->Create("OTHER");
  ASSERT_GE(other, 0);
  CRoArrangeParam t;
  t.Init(&s.fig, s.set->GetPtr(other), nullptr);
  CRoCurveProc proc;
  EXPECT_EQ(proc.Resolve(&src, &t, s.set, other), 1);
  EXPECT_EQ(src.GetCondition() & 0x80000040u, 0x80000040u);
  EXPECT_GT(s.set->GetRecordCount(other), 0);
  CRoDtbRecord out;
  ASSERT_GE(s.set->Read(other, 1, &out), 0);
  EXPECT_EQ(out.GetEtype(), DTB_ETYPE_POLYLINE);
  EXPECT_EQ(out.GetCondition() & 0x80000040u, 0u);
  EXPECT_EQ(out.GetSiEntityProc(0), nullptr);
}

// Resolved in place, the record itself loses the curve procedure and its
// curve bit and is updated in its store as a plain polyline.
TEST(CurveProc, ResolveInPlaceDropsTheCurveProcedure) {
  Sheet s;
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(4, kPts.data(), 0, 0, 1, nullptr), 0);
  ASSERT_GT(r.MakePolyline(), 0);
  const int addr = s.set->Write(s.std, r);
  ASSERT_GT(addr, 0);
  CRoDtbRecord src;
  ASSERT_GE(s.set->Read(s.std, addr, &src), 0);
  const int before = s.set->GetRecordCount(s.std);
  CRoArrangeParam t;
  t.Init(&s.fig, s.set->GetPtr(s.std), nullptr);
  CRoCurveProc proc;
  EXPECT_EQ(proc.Resolve(&src, &t, s.set, s.std), 1);
  EXPECT_EQ(src.GetSiEntityProc(0), nullptr);
  EXPECT_EQ(src.GetCondition() & 0x40u, 0u);
  EXPECT_EQ(s.set->GetRecordCount(s.std), before);
  CRoDtbRecord out;
  ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(addr), &out), 0);
  EXPECT_EQ(out.GetEtype(), DTB_ETYPE_POLYLINE);
  EXPECT_EQ(out.GetCondition() & 0x40u, 0u);
  EXPECT_EQ(out.GetSiEntityProc(0), nullptr);
}

}  // namespace curve_rec_test
