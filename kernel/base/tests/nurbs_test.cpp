// Tests kernel/base/Ro2DNurbs.cpp.
// NURBS curve handle: built-in behaviour without the outside library and
// binding of that library (all entry points or none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/KernelInit.h"
#include "base/Ro2DNurbs.h"
#include "win/winmodule.h"

namespace nurbs_test {

using ro2dnurbs_detail::Binding;

TEST(Ro2DNurbs, BuiltInCurveIsItsOwnPoints) {
  // Until a program asks for the library, nothing binds it.
  ASSERT_EQ(ro2dnurbs_detail::ProcessBinding().state, ro2dnurbs_detail::kNotTried);

  CRo2DNurbs n;
  EXPECT_EQ(n.GetOrder(), 0);
  EXPECT_EQ(n.GetType(), -1);
  const DPoint pts[3] = {{0, 0}, {1, 2}, {3, 1}};
  const double w[3] = {1, 2, 1};
  EXPECT_EQ(n.SetControlPoints(3, pts, w), 1);
  const double knots[7] = {0, 0, 0, 1, 1, 1, 1};
  EXPECT_EQ(n.SetKnots(7, knots), 1);
  EXPECT_EQ(n.PassPointsToControlPoints(), 3);
  EXPECT_EQ(n.IsValidNurbs(), 1);
  EXPECT_EQ(n.IsSingleWeight(), 1);
  EXPECT_EQ(n.UpNurbsOrder(4), 0);
  for (int divisions : {0, 4, 64}) {
    DPoint* out = nullptr;
    ASSERT_EQ(n.MakePolyline(divisions, &out), 3);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, n.m_pPoint);
    EXPECT_EQ(std::memcmp(out, pts, sizeof pts), 0);
    std::free(out);
  }
  DPoint* p = nullptr;
  double* d = nullptr;
  EXPECT_EQ(n.MakeBezeir(&p, &d), -1);
  EXPECT_EQ(n.GetControlPoints(&p), -1);
  EXPECT_EQ(n.GetWeights(&d), -1);
  EXPECT_EQ(n.GetKnots(&d), 0);
  DPoint a{}, b{};
  EXPECT_EQ(n.GetTangentVector(&a, &b), 0);
  EXPECT_EQ(CRo2DNurbs::IsCreateLine(3, pts), 0);

  EXPECT_EQ(n.DeleteContents(), 0);
  EXPECT_EQ(n.m_nPoint, 0);
  EXPECT_EQ(n.m_pPoint, nullptr);
}

TEST(Ro2DNurbs, OrderAndEmptyCurves) {
  CRo2DNurbs n;
  EXPECT_EQ(n.SetOrder(4), 0);
  EXPECT_EQ(n.SetOrder(5), 4);
  EXPECT_EQ(n.m_nOrder, 5);

  const DPoint pts[2] = {{0, 0}, {1, 1}};
  EXPECT_EQ(n.SetPassPoints(2, pts, nullptr, nullptr), 1);
  EXPECT_EQ(n.SetPassPoints(0, pts, &pts[0], &pts[1]), 1);
  DPoint sentinel{7, 7};
  DPoint* out = &sentinel;
  EXPECT_EQ(n.MakePolyline(16, &out), 0);
  EXPECT_EQ(out, &sentinel);
  EXPECT_EQ(n.PassPointsToControlPoints(), 0);
  // No output slot: nothing handed out.
  EXPECT_EQ(n.SetPassPoints(2, pts, nullptr, nullptr), 1);
  EXPECT_EQ(n.MakePolyline(16, nullptr), 0);
  // Negative counts empty the curve and still succeed; no points to copy fails.
  EXPECT_EQ(n.SetControlPoints(-3, pts, nullptr), 1);
  EXPECT_EQ(n.m_nPoint, 0);
  EXPECT_EQ(n.SetControlPoints(2, nullptr, nullptr), 0);
  EXPECT_EQ(n.m_nPoint, 0);
}

TEST(Ro2DNurbsBinding, LibraryPathBesideKernel) {
  char out[300];
  ASSERT_EQ(ro2dnurbs_detail::MakeLibraryPath("/opt/app/bin/libHalcor.so", out, sizeof out), 1);
  EXPECT_STREQ(out, "/opt/app/bin/ro2DNurbs.dll");
  ASSERT_EQ(ro2dnurbs_detail::MakeLibraryPath("/opt/app/#Halcor.dll", out, sizeof out), 1);
  EXPECT_STREQ(out, "/opt/app/#ro2DNurbs.dll");
  ASSERT_EQ(ro2dnurbs_detail::MakeLibraryPath("C:\\app\\Halcor.dll", out, sizeof out), 1);
  EXPECT_STREQ(out, "C:\\app\\ro2DNurbs.dll");
  EXPECT_EQ(ro2dnurbs_detail::MakeLibraryPath("Halcor.dll", out, sizeof out), 0);
  EXPECT_EQ(ro2dnurbs_detail::MakeLibraryPath("/a/b/c", out, 8), 0);
}

std::string KernelPath() {
  HMODULE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&_roKernel_InitInstance));
  char path[1024] = {};
  GetModuleFileNameA(self, path, sizeof path);
  return path;
}

TEST(Ro2DNurbsBinding, MissingFileIsNotBound) {
  std::string dir = KernelPath();
  dir.resize(dir.rfind('/') + 1);
  Binding b{};
  EXPECT_EQ(ro2dnurbs_detail::BindLibrary((dir + "missing/ro2DNurbs.dll").c_str(), &b), 0);
  EXPECT_EQ(b.state, ro2dnurbs_detail::kLoadFailed);
  EXPECT_EQ(b.module, nullptr);
  for (void* e : b.entry) EXPECT_EQ(e, nullptr);
}

TEST(Ro2DNurbsBinding, LibraryLackingEntryPointsIsReleased) {
  // The kernel library itself exports every member of the class but not the
  // library's two plain functions: 22 of 24 entry points.
  const std::string kernel = KernelPath();
  ASSERT_FALSE(kernel.empty());
  HMODULE lib = LoadLibraryA(kernel.c_str());
  ASSERT_NE(lib, nullptr);
  int found = 0;
  for (const char* name : ro2dnurbs_detail::kEntryNames)
    if (GetProcAddress(lib, name)) ++found;
  EXPECT_EQ(found, ro2dnurbs_detail::kEntryCount - 2);
  FreeLibrary(lib);

  Binding b{};
  EXPECT_EQ(ro2dnurbs_detail::BindLibrary(kernel.c_str(), &b), 0);
  EXPECT_EQ(b.state, ro2dnurbs_detail::kEntryMissing);
  EXPECT_EQ(b.module, nullptr);
  for (void* e : b.entry) EXPECT_EQ(e, nullptr);

  // Objects keep their built-in behaviour.
  CRo2DNurbs n;
  const DPoint pts[1] = {{5, 6}};
  n.SetControlPoints(1, pts, nullptr);
  DPoint* out = nullptr;
  ASSERT_EQ(n.MakePolyline(8, &out), 1);
  EXPECT_EQ(out[0].y, 6.0);
  std::free(out);
}

}  // namespace nurbs_test
