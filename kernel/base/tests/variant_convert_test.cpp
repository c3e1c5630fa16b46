// Tests kernel/base/roVariant.cpp.
// Automation values to and from the kernel's number arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roVariant.h"

namespace variant_convert_test {

// A script array object: its items come through the new-enumerator member.
class ScriptArray final : public IDispatch {
 public:
  explicit ScriptArray(std::vector<VARIANT> items, bool enumerable = true)
      : m_items(std::move(items)), m_enumerable(enumerable) {}
  ~ScriptArray() override {
    for (VARIANT& v : m_items) VariantClear(&v);
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IDispatch) && !IsEqualGUID(riid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id != DISPID_NEWENUM || !(flags & DISPATCH_PROPERTYGET) || lcid != 0x800 || !m_enumerable)
      return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_UNKNOWN;
    result->punkVal = new Items(this);
    return S_OK;
  }

 private:
  class Items final : public IEnumVARIANT {
   public:
    explicit Items(ScriptArray* owner) : m_owner(owner) { m_owner->AddRef(); }
    ~Items() override { m_owner->Release(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      *ppv = nullptr;
      if (!IsEqualGUID(riid, IID_IEnumVARIANT)) return E_NOINTERFACE;
      AddRef();
      *ppv = static_cast<IEnumVARIANT*>(this);
      return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
      const ULONG left = --m_refs;
      if (left == 0) delete this;
      return left;
    }
    HRESULT Next(ULONG celt, VARIANT* out, ULONG* fetched) override {
      ULONG n = 0;
      for (; n < celt && m_pos < m_owner->m_items.size(); ++n, ++m_pos) {
        VariantInit(&out[n]);
        VariantCopy(&out[n], &m_owner->m_items[m_pos]);
      }
      if (fetched) *fetched = n;
      return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
      m_pos += celt;
      return S_OK;
    }
    HRESULT Reset() override {
      m_pos = 0;
      return S_OK;
    }
    HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

   private:
    ScriptArray* m_owner;
    size_t m_pos = 0;
    ULONG m_refs = 1;
  };

  std::vector<VARIANT> m_items;
  bool m_enumerable;
  ULONG m_refs = 1;
};

VARIANT I4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

TEST(VariantConvertTest, NumbersThroughReferences) {
  SHORT i2 = 77;
  LONG i4 = 0;
  float r4 = 0;
  double r8 = 0;
  VARIANT_BOOL b = 0;
  VARIANT inner;
  VariantInit(&inner);
  auto ref = [](VARTYPE vt, void* p) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | vt;
    v.byref = p;
    return v;
  };
  struct Case {
    VARTYPE vt;
    void* target;
    double value;
    int ok;
  };
  VARIANT v;
  // The double rules.
  v = ref(VT_I4, &i4);
  EXPECT_EQ(vtSetVariantDouble(&v, 2.9), 1);
  EXPECT_EQ(i4, 2);
  EXPECT_EQ(vtSetVariantDouble(&v, -2.9), 1);
  EXPECT_EQ(i4, -2);
  EXPECT_EQ(vtSetVariantDouble(&v, 1e300), 0);  // no integer holds it: nothing changes
  EXPECT_EQ(vtSetVariantDouble(&v, NAN), 0);
  EXPECT_EQ(i4, -2);
  SHORT pair[2] = {0, 0x1234};
  v = ref(VT_I2, &pair[0]);
  EXPECT_EQ(vtSetVariantDouble(&v, 70000.0), 1);
  EXPECT_EQ(pair[0], 4464);
  EXPECT_EQ(pair[1], 0x1234);  // no more than two bytes written
  v = ref(VT_R4, &r4);
  EXPECT_EQ(vtSetVariantDouble(&v, 0.1), 1);
  EXPECT_EQ(r4, 0.1f);
  v = ref(VT_R8, &r8);
  EXPECT_EQ(vtSetVariantDouble(&v, 0.1), 1);
  EXPECT_EQ(r8, 0.1);
  v = ref(VT_BOOL, &b);
  EXPECT_EQ(vtSetVariantDouble(&v, 0.5), 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(vtSetVariantDouble(&v, -1.5), 1);
  EXPECT_EQ(b, -1);
  v = ref(VT_VARIANT, &inner);
  EXPECT_EQ(vtSetVariantDouble(&v, 3.5), 1);
  EXPECT_EQ(inner.vt, VT_R8);
  EXPECT_EQ(inner.dblVal, 3.5);
  // The int rules.
  v = ref(VT_BOOL, &b);
  EXPECT_EQ(vtSetVariantInt(&v, 5), 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(vtSetVariantInt(&v, 0), 1);
  EXPECT_EQ(b, 0);
  v = ref(VT_I2, &i2);
  EXPECT_EQ(vtSetVariantInt(&v, 70000), 1);
  EXPECT_EQ(i2, 4464);
  v = ref(VT_VARIANT, &inner);
  EXPECT_EQ(vtSetVariantInt(&v, 9), 1);
  EXPECT_EQ(inner.vt, VT_I4);
  EXPECT_EQ(inner.lVal, 9);
  // Refused: not a reference, a wrong type, an array reference, a null reference.
  VARIANT plain = I4(4);
  EXPECT_EQ(vtSetVariantInt(&plain, 8), 0);
  EXPECT_EQ(plain.lVal, 4);
  EXPECT_EQ(vtSetVariantDouble(&plain, 8), 0);
  BSTR s = nullptr;
  v = ref(VT_BSTR, &s);
  EXPECT_EQ(vtSetVariantInt(&v, 1), 0);
  EXPECT_EQ(vtSetVariantDouble(&v, 1), 0);
  SAFEARRAY* sa = nullptr;
  v = ref(VT_ARRAY | VT_I4, &sa);
  EXPECT_EQ(vtSetVariantInt(&v, 1), 0);
  v = ref(VT_I4, nullptr);
  EXPECT_EQ(vtSetVariantInt(&v, 1), 0);
  EXPECT_EQ(vtSetVariantInt(nullptr, 1), 0);
}

TEST(VariantConvertTest, StringsThroughReferences) {
  BSTR s = SysAllocString(u"old");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = &s;
  EXPECT_EQ(vtSetVariantString(v, "表示"), 1);
  EXPECT_EQ(brask::MultiByteFromBstr(s), "表示");
  SysFreeString(s);
  VARIANT inner = I4(3);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = &inner;
  EXPECT_EQ(vtSetVariantString(v, "abc"), 1);
  EXPECT_EQ(inner.vt, VT_BSTR);
  EXPECT_EQ(brask::MultiByteFromBstr(inner.bstrVal), "abc");
  VariantClear(&inner);
  LONG i4 = 5;
  v.vt = VT_BYREF | VT_I4;
  v.plVal = &i4;
  EXPECT_EQ(vtSetVariantString(v, "x"), 0);
  EXPECT_EQ(vtSetVariantString(I4(1), "x"), 0);
}

SAFEARRAY* R8Vector(LONG lb, std::vector<double> values) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_R8, lb, ULONG(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    LONG at = lb + LONG(i);
    SafeArrayPutElement(sa, &at, &values[i]);
  }
  return sa;
}

TEST(VariantConvertTest, ArraysIntoTheKernelsArrays) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = R8Vector(1, {1.9, -2.9, 3.0});
  CRoVtIntArray ints;
  for (int i = 0; i < 5; ++i) ints.Add(100 + i);
  EXPECT_EQ(vtGetArrayValue(&v, 102, &ints), 3);
  ASSERT_EQ(ints.GetSize(), 5);
  EXPECT_EQ(ints[0], 1);
  EXPECT_EQ(ints[1], -2);
  EXPECT_EQ(ints[2], 3);
  EXPECT_EQ(ints[3], 103);  // beyond the count: left alone
  EXPECT_EQ(ints[4], 104);
  CRoVtDoubleArray doubles;
  EXPECT_EQ(vtGetArrayValue(&v, 100, &doubles), 3);
  ASSERT_EQ(doubles.GetSize(), 3);
  EXPECT_EQ(doubles[1], -2.9);
  EXPECT_EQ(vtGetArrayValue(&v, 103, &doubles), -1);
  // Through a reference to the array and a reference to a variant holding it.
  VARIANT byArray;
  VariantInit(&byArray);
  byArray.vt = VT_BYREF | VT_ARRAY | VT_R8;
  byArray.pparray = &v.parray;
  EXPECT_EQ(vtGetArrayValue(&byArray, 101, &doubles), 3);
  VARIANT byVariant;
  VariantInit(&byVariant);
  byVariant.vt = VT_BYREF | VT_VARIANT;
  byVariant.pvarVal = &byArray;
  EXPECT_EQ(vtGetArrayValue(&byVariant, 101, &doubles), 3);
  VariantClear(&v);

  // Refusals.
  VARIANT plain = I4(3);
  EXPECT_EQ(vtGetArrayValue(&plain, 100, &doubles), -1);
  SAFEARRAYBOUND two[2] = {{2, 0}, {3, 0}};
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreate(VT_I4, 2, two);
  EXPECT_EQ(vtGetArrayValue(&v, 100, &doubles), -2);
  EXPECT_EQ(vtGetArrayValue(&v, 103, &doubles), -2);
  VariantClear(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = SafeArrayCreateVector(VT_R8, 0, 0);
  CRoVtDoubleArray none;
  EXPECT_EQ(vtGetArrayValue(&v, 100, &none), 0);
  EXPECT_EQ(none.GetSize(), 0);
  VariantClear(&v);
  EXPECT_EQ(vtGetArrayValue(nullptr, 100, &none), -1);
}

TEST(VariantConvertTest, ElementTypesOfArrays) {
  // Variant elements: doubles by value, others through VT_I4, strings as 0;
  // an element that cannot be converted ends the reading.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 6);
  VARIANT items[6];
  for (VARIANT& x : items) VariantInit(&x);
  items[0].vt = VT_R8, items[0].dblVal = 1.5;
  items[1].vt = VT_R4, items[1].fltVal = 2.5f;
  items[2].vt = VT_BOOL, items[2].boolVal = VARIANT_TRUE;
  items[3].vt = VT_BSTR, items[3].bstrVal = SysAllocString(u"7");
  items[4].vt = VT_BSTR, items[4].bstrVal = SysAllocString(u"x");
  items[5] = I4(9);
  for (LONG i = 0; i < 6; ++i) SafeArrayPutElement(sa, &i, &items[i]);
  for (VARIANT& x : items) VariantClear(&x);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = sa;
  CRoVtDoubleArray d;
  EXPECT_EQ(vtGetArrayValue(&v, 100, &d), 6);
  const double want[6] = {1.5, 2.5, -1, 0, 0, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], want[i]) << i;
  // A dispatch element cannot become a number: it and the rest give 0.
  ScriptArray* object = new ScriptArray({}, false);
  VARIANT disp;
  VariantInit(&disp);
  disp.vt = VT_DISPATCH;
  disp.pdispVal = object;
  LONG at = 1;
  SafeArrayPutElement(sa, &at, &disp);
  VariantClear(&disp);
  d.RemoveAll();
  EXPECT_EQ(vtGetArrayValue(&v, 100, &d), 6);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[5], 0);
  VariantClear(&v);

  struct Case {
    VARTYPE vt;
    double stored;
    double read;
  } cases[] = {{VT_I2, -3, -3}, {VT_I4, 70000, 70000}, {VT_R4, 0.5, 0.5}, {VT_R8, 1e10, 1e10}, {VT_UI1, 5, 0}};
  for (const Case& c : cases) {
    SAFEARRAY* one = SafeArrayCreateVector(c.vt, 0, 1);
    void* data = nullptr;
    SafeArrayAccessData(one, &data);
    switch (c.vt) {
      case VT_I2: *static_cast<SHORT*>(data) = SHORT(c.stored); break;
      case VT_I4: *static_cast<LONG*>(data) = LONG(c.stored); break;
      case VT_R4: *static_cast<float*>(data) = float(c.stored); break;
      case VT_R8: *static_cast<double*>(data) = c.stored; break;
      default: *static_cast<BYTE*>(data) = BYTE(c.stored); break;
    }
    SafeArrayUnaccessData(one);
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_ARRAY | c.vt;
    a.parray = one;
    CRoVtDoubleArray out;
    EXPECT_EQ(vtGetArrayValue(&a, 100, &out), 1) << c.vt;
    EXPECT_EQ(out[0], c.read) << c.vt;
    CRoVtIntArray outInts;
    EXPECT_EQ(vtGetArrayValue(&a, 102, &outInts), 1) << c.vt;
    EXPECT_EQ(outInts[0], c.vt == VT_R8 ? 2147483647 : int(c.read)) << c.vt;  // saturated
    VariantClear(&a);
  }
}

TEST(VariantConvertTest, KernelArraysIntoVariants) {
  CRoVtIntArray ints;
  ints.Add(1);
  ints.Add(2);
  VARIANT v = I4(99);
  ASSERT_EQ(vtSetArrayValue(&v, 102 | 0x1000, &ints), 1);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
  LONG lb = -1, ub = -1;
  SafeArrayGetLBound(v.parray, 1, &lb);
  SafeArrayGetUBound(v.parray, 1, &ub);
  EXPECT_EQ(lb, 0);
  EXPECT_EQ(ub, 1);
  for (LONG i = 0; i < 2; ++i) {
    VARIANT e;
    VariantInit(&e);
    ASSERT_EQ(SafeArrayGetElement(v.parray, &i, &e), S_OK);
    EXPECT_EQ(e.vt, VT_I4);
    EXPECT_EQ(e.lVal, i + 1);
  }
  VariantClear(&v);
  CRoVtDoubleArray doubles;
  doubles.Add(0.25);
  ASSERT_EQ(vtSetArrayValue(&v, 100, &doubles), 1);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
  // The output is taken as uninitialised: what it held is the caller's to clear.
  VariantClear(&v);
  ASSERT_EQ(vtSetArrayValue(&v, 101 | 0x1000, &doubles), 1);
  LONG zero = 0;
  VARIANT e;
  VariantInit(&e);
  SafeArrayGetElement(v.parray, &zero, &e);
  EXPECT_EQ(e.vt, VT_R8);
  EXPECT_EQ(e.dblVal, 0.25);
  // Round trip.
  CRoVtDoubleArray back;
  EXPECT_EQ(vtGetArrayValue(&v, 100, &back), 1);
  EXPECT_EQ(back[0], 0.25);
  VariantClear(&v);

  CRoVtIntArray empty;
  v = I4(5);
  EXPECT_EQ(vtSetArrayValue(&v, 102, &empty), 0);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v = I4(5);
  EXPECT_EQ(vtSetArrayValue(&v, 103, &ints), 0);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(VariantConvertTest, ScriptArrays) {
  // [1, [2, 3]]
  std::vector<VARIANT> inner{I4(2), I4(3)};
  VARIANT nested;
  VariantInit(&nested);
  nested.vt = VT_DISPATCH;
  nested.pdispVal = new ScriptArray(inner);
  ScriptArray* outer = new ScriptArray({I4(1), nested});
  SAFEARRAY* sa = vtJsArrayToSafeArray(outer);
  ASSERT_NE(sa, nullptr);
  LONG ub = -1;
  SafeArrayGetUBound(sa, 1, &ub);
  EXPECT_EQ(ub, 1);
  VARIANT e;
  VariantInit(&e);
  LONG i = 0;
  SafeArrayGetElement(sa, &i, &e);
  EXPECT_EQ(e.vt, VT_I4);
  EXPECT_EQ(e.lVal, 1);
  i = 1;
  SafeArrayGetElement(sa, &i, &e);
  ASSERT_EQ(e.vt, VT_ARRAY | VT_VARIANT);
  SafeArrayGetUBound(e.parray, 1, &ub);
  EXPECT_EQ(ub, 1);
  VariantClear(&e);
  SafeArrayDestroy(sa);

  // Through vtGetArrayValue: a dispatch value is read as a script array.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = new ScriptArray({I4(4), I4(5), I4(6)});
  CRoVtIntArray ints;
  EXPECT_EQ(vtGetArrayValue(&v, 102, &ints), 3);
  EXPECT_EQ(ints[2], 6);
  VariantClear(&v);
  // An object without an enumerator, none at all, and an empty array.
  ScriptArray* plain = new ScriptArray({I4(1)}, false);
  EXPECT_EQ(vtJsArrayToSafeArray(plain), nullptr);
  plain->Release();
  EXPECT_EQ(vtJsArrayToSafeArray(nullptr), nullptr);
  ScriptArray* empty = new ScriptArray({});
  sa = vtJsArrayToSafeArray(empty);
  ASSERT_NE(sa, nullptr);
  SafeArrayGetUBound(sa, 1, &ub);
  EXPECT_EQ(ub, -1);
  SafeArrayDestroy(sa);
  empty->Release();
  outer->Release();
}

}  // namespace variant_convert_test
