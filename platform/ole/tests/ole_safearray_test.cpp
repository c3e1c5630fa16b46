// Tests platform/ole/oleauto.cpp.
// SAFEARRAY: bounds, element addressing, owned elements and copies.
#include <gtest/gtest.h>

#include "ole/oleauto.h"

namespace ole_safearray_test {

TEST(SafeArrayTest, BoundsAndElementsOfTwoDimensions) {
  SAFEARRAYBOUND b[2] = {{2, 1}, {3, -1}};  // rows 1..2, columns -1..1
  SAFEARRAY* sa = SafeArrayCreate(VT_I4, 2, b);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(sa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(sa), 4u);
  LONG lo = 0, hi = 0;
  EXPECT_EQ(SafeArrayGetLBound(sa, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(sa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  EXPECT_EQ(SafeArrayGetLBound(sa, 2, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(sa, 2, &hi), S_OK);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(SafeArrayGetLBound(sa, 3, &lo), DISP_E_BADINDEX);
  // Indices rightmost dimension first.
  for (LONG r = 1; r <= 2; ++r)
    for (LONG c = -1; c <= 1; ++c) {
      LONG idx[2] = {c, r};
      LONG v = r * 10 + c;
      ASSERT_EQ(SafeArrayPutElement(sa, idx, &v), S_OK);
    }
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(sa, &data), S_OK);
  EXPECT_EQ(static_cast<LONG*>(data)[0], 9);   // (1, -1)
  EXPECT_EQ(static_cast<LONG*>(data)[1], 19);  // (2, -1): the first dimension varies fastest
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(sa);
  LONG outside[2] = {2, 1};
  LONG v = 0;
  EXPECT_EQ(SafeArrayGetElement(sa, outside, &v), DISP_E_BADINDEX);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(sa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
  EXPECT_EQ(SafeArrayCreate(VT_LPSTR, 1, b), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, b), nullptr);
}

TEST(SafeArrayTest, StringsAndVariantsAreOwnedAndCopied) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  BSTR s = SysAllocString(u"abc");
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(sa, &i, s), S_OK);
  SysFreeString(s);  // the array holds its own copy
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = sa;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  EXPECT_NE(copy.parray, v.parray);
  VariantClear(&v);
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
  EXPECT_EQ(brask::MultiByteFromBstr(got), "abc");
  SysFreeString(got);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);
}

}  // namespace ole_safearray_test
