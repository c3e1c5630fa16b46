// Tests kernel/nurbs/ro2DNurbs.cpp through the kernel's CRo2DNurbs, which
// binds the library built beside the kernel, and the kernel's callers that
// make curves through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/KernelInit.h"
#include "base/Ro2DNurbs.h"
#include "entities/RoCurveRec.h"
#include "geometry/DtPolyLine.h"
#include "nurbs/NurbsMath.h"
#include "win/winmodule.h"

namespace nurbs_library_test {

namespace d = ro2dnurbs_detail;

std::string KernelFolder() {
  HMODULE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&_roKernel_InitInstance));
  char path[1024] = {};
  GetModuleFileNameA(self, path, sizeof path);
  std::string dir = path;
  return dir.substr(0, dir.rfind('/') + 1);
}

double Distance(DPoint a, DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

const std::vector<DPoint> kControl = {{0, 0}, {10, 20}, {25, 25}, {40, 0}, {55, -10}, {70, 15}};

// Every test of this suite works with the library bound into the process.
class Ro2DNurbsLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(CRo2DNurbs::IsEnable(), 1) << "no ro2DNurbs beside " << KernelFolder(); }
};

TEST_F(Ro2DNurbsLibrary, IsBoundBesideTheKernelWithAllEntryPoints) {
  const d::Binding& b = d::ProcessBinding();
  EXPECT_EQ(b.state, d::kBound);
  EXPECT_NE(b.module, nullptr);
  for (void* e : b.entry) EXPECT_NE(e, nullptr);
  EXPECT_EQ(CRo2DNurbs::IsEnable(), 1);
  // A second binding of the same file works alike; a missing file binds nothing.
  d::Binding again{};
  ASSERT_EQ(d::BindLibrary((KernelFolder() + "ro2DNurbs.dll").c_str(), &again), 1);
  FreeLibrary(again.module);
  d::Binding missing{};
  EXPECT_EQ(d::BindLibrary((KernelFolder() + "no/ro2DNurbs.dll").c_str(), &missing), 0);
  EXPECT_EQ(missing.state, d::kLoadFailed);
}

TEST_F(Ro2DNurbsLibrary, ControlPointsBecomeTheSampledCurve) {
  CRo2DNurbs n;
  EXPECT_EQ(n.SetOrder(4), 1);
  EXPECT_EQ(n.GetOrder(), 4);
  EXPECT_EQ(n.SetControlPoints(int(kControl.size()), kControl.data(), nullptr), 1);
  EXPECT_EQ(n.SetKnots(0, nullptr), 1);
  EXPECT_EQ(n.IsValidNurbs(), 1);
  EXPECT_EQ(n.GetType(), 0);
  EXPECT_EQ(n.IsSingleWeight(), 1);
  DPoint* out = nullptr;
  ASSERT_EQ(n.MakePolyline(16, &out), 17);
  nurbsmath::Curve ref;
  ASSERT_TRUE(nurbsmath::MakeCurve(int(kControl.size()), kControl.data(), nullptr, 3, 0, nullptr, &ref));
  const std::vector<DPoint> expect = nurbsmath::Sample(ref, 16);
  for (int i = 0; i <= 16; ++i) EXPECT_LT(Distance(out[i], expect[size_t(i)]), 1e-12);
  EXPECT_LT(Distance(out[0], kControl.front()), 1e-12);
  EXPECT_LT(Distance(out[16], kControl.back()), 1e-12);
  std::free(out);

  double* knots = nullptr;
  ASSERT_EQ(n.GetKnots(&knots), 10);
  EXPECT_EQ(std::vector<double>(knots, knots + 10), nurbsmath::ClampedUniformKnots(6, 3));
  std::free(knots);
  DPoint first{}, last{};
  ASSERT_EQ(n.GetTangentVector(&first, &last), 1);
  EXPECT_NEAR(first.y / first.x, 2.0, 1e-12);  // along the first leg of the polygon

  // Weights and explicit knots are used; bad ones make the curve invalid.
  const double w[6] = {1, 3, 1, 1, 1, 1};
  ASSERT_EQ(n.SetControlPoints(int(kControl.size()), kControl.data(), w), 1);
  EXPECT_EQ(n.IsSingleWeight(), 0);
  ASSERT_EQ(n.MakePolyline(16, &out), 17);
  EXPECT_GT(Distance(out[4], expect[4]), 0.5);  // pulled towards the heavy point
  std::free(out);
  const double falling[10] = {0, 0, 0, 0, 0.6, 0.3, 1, 1, 1, 1};
  EXPECT_EQ(n.SetKnots(10, falling), 1);
  EXPECT_EQ(n.IsValidNurbs(), 0);
  out = nullptr;
  EXPECT_EQ(n.MakePolyline(16, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(n.DeleteContents(), 1);
  EXPECT_EQ(n.GetType(), -1);
  EXPECT_EQ(n.IsValidNurbs(), 0);
}

TEST_F(Ro2DNurbsLibrary, PassPointsBecomeControlPointsOfACurveThroughThem) {
  const std::vector<DPoint> pass = {{0, 0}, {10, 10}, {20, 5}, {30, 15}, {45, 0}};
  const DPoint start{0, 1}, end{1, 0};
  CRo2DNurbs n;
  n.SetOrder(4);
  ASSERT_EQ(n.SetPassPoints(int(pass.size()), pass.data(), &start, &end), 1);
  EXPECT_EQ(n.GetType(), 1);
  ASSERT_EQ(n.PassPointsToControlPoints(), 7);
  EXPECT_EQ(n.GetType(), 0);
  DPoint* control = nullptr;
  double* knots = nullptr;
  ASSERT_EQ(n.GetControlPoints(&control), 7);
  const int k = n.GetKnots(&knots);
  ASSERT_EQ(k, 11);
  nurbsmath::Curve c;
  ASSERT_TRUE(nurbsmath::MakeCurve(7, control, nullptr, 3, k, knots, &c));
  std::free(control);
  std::free(knots);
  double total = 0;
  std::vector<double> u{0};
  for (size_t i = 1; i < pass.size(); ++i) u.push_back(total += Distance(pass[i], pass[i - 1]));
  for (size_t i = 0; i < pass.size(); ++i) EXPECT_LT(Distance(nurbsmath::Evaluate(c, u[i] / total), pass[i]), 1e-9);
  DPoint t0{}, t1{};
  ASSERT_EQ(n.GetTangentVector(&t0, &t1), 1);
  EXPECT_NEAR(t0.x, 0, 1e-9);
  EXPECT_GT(t0.y, 0);
  EXPECT_NEAR(t1.y, 0, 1e-9);
  EXPECT_GT(t1.x, 0);

  const DPoint same[3] = {{0, 0}, {0, 0}, {5, 5}};
  ASSERT_EQ(n.SetPassPoints(3, same, nullptr, nullptr), 1);
  EXPECT_EQ(n.PassPointsToControlPoints(), -1);
  EXPECT_EQ(CRo2DNurbs::IsCreateLine(2, same), 0);
  EXPECT_EQ(CRo2DNurbs::IsCreateLine(3, same), 1);
}

TEST_F(Ro2DNurbsLibrary, RaisedOrderAndCubicBezierPiecesKeepTheCurve) {
  CRo2DNurbs n;
  n.SetOrder(3);
  ASSERT_EQ(n.SetControlPoints(int(kControl.size()), kControl.data(), nullptr), 1);
  nurbsmath::Curve before;
  ASSERT_TRUE(nurbsmath::MakeCurve(int(kControl.size()), kControl.data(), nullptr, 2, 0, nullptr, &before));
  ASSERT_EQ(n.UpNurbsOrder(4), 1);
  EXPECT_EQ(n.GetOrder(), 4);
  DPoint* out = nullptr;
  ASSERT_EQ(n.MakePolyline(50, &out), 51);
  const std::vector<DPoint> expect = nurbsmath::Sample(before, 50);
  for (int i = 0; i <= 50; ++i) EXPECT_LT(Distance(out[i], expect[size_t(i)]), 1e-9);
  std::free(out);
  EXPECT_EQ(n.UpNurbsOrder(2), 0);

  double* w = nullptr;
  const int count = n.MakeBezeir(&out, &w);
  ASSERT_EQ(count, 3 * 4 + 1);  // four cubic pieces of the quadratic curve's four spans
  EXPECT_LT(Distance(out[0], kControl.front()), 1e-12);
  EXPECT_LT(Distance(out[count - 1], kControl.back()), 1e-12);
  for (int i = 0; i < count; ++i) EXPECT_NEAR(w[i], 1.0, 1e-12);
  std::free(out);
  std::free(w);
}

TEST_F(Ro2DNurbsLibrary, CurveRecordsAndPolylinesDrawTheCurve) {
  // The polyline approximation of kind 2 samples the curve, not the polygon.
  CDtPolyLine p;
  ASSERT_EQ(p.MakeApproximatePolyline(int(kControl.size()), kControl.data(), 0, -20, 2, 0, 4, 0, nullptr, nullptr,
                                      nullptr, nullptr),
            1);
  ASSERT_EQ(p.GetCount(), 21);
  const DPoint* made = p;
  nurbsmath::Curve ref;
  ASSERT_TRUE(nurbsmath::MakeCurve(int(kControl.size()), kControl.data(), nullptr, 3, 0, nullptr, &ref));
  const std::vector<DPoint> expect = nurbsmath::Sample(ref, 20);
  for (int i = 0; i < 21; ++i) EXPECT_LT(Distance(made[i], expect[size_t(i)]), 1e-12);

  // A curve record of control-point form converts to cubic Bezier points.
  std::vector<uint8_t> block(CRoCurveRec::kNurbsHeadSize, 0);
  auto* b = reinterpret_cast<CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(block.data());
  b->Size = uint32_t(block.size());
  std::memcpy(b->Sign, "NRBS", 4);
  b->Order = 4;
  CRoCurveRec r;
  ASSERT_GT(r.SetCurveAttr(int(kControl.size()), kControl.data(), 2, 0, -20, b), 0);
  ASSERT_GT(r.MakePolyline(), 0);
  EXPECT_EQ(r.GetPolyLineCount(), 21);
  DPoint* bez = nullptr;
  const int m = r.MakeBezeir3(&bez, nullptr);
  ASSERT_EQ(m, 3 * 3 + 1);
  EXPECT_LT(Distance(bez[m - 1], kControl.back()), 1e-12);
  std::free(bez);
}

}  // namespace nurbs_library_test
