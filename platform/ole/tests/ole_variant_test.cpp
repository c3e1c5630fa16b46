// Tests platform/ole/oleauto.cpp.
#include <gtest/gtest.h>

#include <cstring>

#include "ole/oleauto.h"

namespace {

struct VariantGuard {
  VARIANT v;
  VariantGuard() { VariantInit(&v); }
  ~VariantGuard() { VariantClear(&v); }
};

TEST(OleBstr, AllocLengthAndFree) {
  BSTR b = SysAllocString(u"図面abc");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(SysStringByteLen(b), 10u);
  EXPECT_EQ(b[5], u'\0');
  SysFreeString(b);

  BSTR zeros = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(SysStringLen(zeros), 3u);
  EXPECT_EQ(zeros[0], 0);
  EXPECT_EQ(zeros[3], 0);
  SysFreeString(zeros);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);

  BSTR r = SysAllocString(u"a");
  ASSERT_TRUE(SysReAllocString(&r, u"longer"));
  EXPECT_EQ(SysStringLen(r), 6u);
  SysFreeString(r);
}

TEST(OleBstr, MultiByteRoundTrip) {
  const char* text = "縮尺 1/100";  // code page 932 bytes
  BSTR b = brask::BstrFromMultiByte(text);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[0], u'縮');
  EXPECT_EQ(SysStringLen(b), 8u);
  EXPECT_EQ(brask::MultiByteFromBstr(b), text);
  SysFreeString(b);
  EXPECT_EQ(brask::MultiByteFromBstr(nullptr), "");
}

TEST(OleVariant, CopyDuplicatesStringsAndClearFreesThem) {
  VariantGuard a, b;
  a.v.vt = VT_BSTR;
  a.v.bstrVal = SysAllocString(u"xyz");
  ASSERT_EQ(VariantCopy(&b.v, &a.v), S_OK);
  EXPECT_EQ(b.v.vt, VT_BSTR);
  EXPECT_NE(b.v.bstrVal, a.v.bstrVal);
  EXPECT_EQ(SysStringLen(b.v.bstrVal), 3u);
  // Copying over an owned string frees it (ASan would report the leak).
  ASSERT_EQ(VariantCopy(&b.v, &a.v), S_OK);
  VariantClear(&a.v);
  EXPECT_EQ(a.v.vt, VT_EMPTY);
}

TEST(OleVariant, CopyIndRemovesReference) {
  VariantGuard inner, ref, out;
  inner.v.vt = VT_I4;
  inner.v.lVal = 42;
  ref.v.vt = VT_BYREF | VT_VARIANT;
  ref.v.pvarVal = &inner.v;
  ASSERT_EQ(VariantCopyInd(&out.v, &ref.v), S_OK);
  EXPECT_EQ(out.v.vt, VT_I4);
  EXPECT_EQ(out.v.lVal, 42);
  ref.v.vt = VT_EMPTY;  // not owned
}

struct ChangeCase {
  const char* name;
  VARTYPE from;
  const char16_t* text;  // for VT_BSTR sources
  double number;         // for numeric sources
  VARTYPE to;
  HRESULT hr;
  double expect;
};

TEST(OleVariant, ChangeTypeTable) {
  const ChangeCase cases[] = {
      {"text to double", VT_BSTR, u"2.5", 0, VT_R8, S_OK, 2.5},
      {"text with blanks to int", VT_BSTR, u" 17 ", 0, VT_I4, S_OK, 17},
      {"not a number", VT_BSTR, u"2.5x", 0, VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"empty text", VT_BSTR, u"", 0, VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"double to int rounds", VT_R8, nullptr, 2.6, VT_I4, S_OK, 3},
      {"overflow", VT_R8, nullptr, 1e20, VT_I4, DISP_E_OVERFLOW, 0},
      {"overflow short", VT_I4, nullptr, 40000, VT_I2, DISP_E_OVERFLOW, 0},
      {"bool true to int", VT_BOOL, nullptr, 1, VT_I4, S_OK, -1},
      {"int to bool", VT_I4, nullptr, 5, VT_BOOL, S_OK, -1},
      {"zero to bool", VT_I4, nullptr, 0, VT_BOOL, S_OK, 0},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    VariantGuard src, dst;
    src.v.vt = c.from;
    if (c.from == VT_BSTR) src.v.bstrVal = SysAllocString(c.text);
    if (c.from == VT_R8) src.v.dblVal = c.number;
    if (c.from == VT_I4) src.v.lVal = LONG(c.number);
    if (c.from == VT_BOOL) src.v.boolVal = c.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    const HRESULT hr = VariantChangeType(&dst.v, &src.v, 0, c.to);
    EXPECT_EQ(hr, c.hr);
    if (hr != S_OK) {
      EXPECT_EQ(dst.v.vt, VT_EMPTY);
      continue;
    }
    ASSERT_EQ(dst.v.vt, c.to);
    if (c.to == VT_R8) {
      EXPECT_DOUBLE_EQ(dst.v.dblVal, c.expect);
    } else if (c.to == VT_I4) {
      EXPECT_EQ(dst.v.lVal, LONG(c.expect));
    } else {
      EXPECT_EQ(dst.v.boolVal, VARIANT_BOOL(c.expect));
    }
  }
}

TEST(OleVariant, NumberToTextUsesPoint) {
  VariantGuard src, dst;
  src.v.vt = VT_R8;
  src.v.dblVal = 0.125;
  ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(brask::MultiByteFromBstr(dst.v.bstrVal), "0.125");
}

}  // namespace
